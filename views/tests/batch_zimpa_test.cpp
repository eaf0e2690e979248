// The parallel batch loop against two outside engine instances, each a child process answering
// over its local socket, whose fits end after a given number of polls.

#include "views/tests/batch_fixture.h"

namespace {

using namespace batch_fixture;

class batch_zimpa_test : public batch_control_test {
protected:
    static void SetUpTestSuite()
    {
        for (auto*& instance : started)
            instance = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE)).release();
    }
    static void TearDownTestSuite()
    {
        for (auto*& instance : started) {
            delete instance;
            instance = nullptr;
        }
    }
    void SetUp() override
    {
        batch_control_test::SetUp();
        for (outside_engine_instance* instance : started)
            ASSERT_NE(instance, nullptr);
        add_fit_parameters(2);
        fits.item_at(0)->short_name = QStringLiteral("first");
        fits.item_at(1)->short_name = QStringLiteral("second");
        // Values arrive as shown: factor x value.
        fits.item_at(0)->factor = 2.0f;
        engine.instances = {started[0], started[1]};
        for (outside_engine_instance* instance : started) {
            instance->assign(QStringLiteral("fit_ticks"), 1);
            instance->assign(QStringLiteral("fit_parameter_names"),
                             QStringList{fits.fit_parameter_name(0), fits.fit_parameter_name(1)});
        }
        name_samples({"s1", "s2", "s3", "s4", "s5"});
        // The spectra come through the engine's transfer from "Input spectra".
        window.write_cell_text(input_options_sheet, 2, 2, QString());
        deviation_row = window.n() + 9;
        parameter_row = window.n() + window.m() + 14;
    }
    QStringList calls(int index) { return started[index]->read(QStringLiteral("calls")).toStringList(); }
    // Row 4 of the sample's column: the instance it went to.
    QString instance_of(int32_t sample) { return cell(results_sheet, 4, sample + 1); }
    float value(int32_t row, int32_t column) { return float(window.read_cell_number(results_sheet, row, column)); }
    bool collected(int32_t sample) { return !window.cell_is_empty(results_sheet, deviation_row, sample + 1); }

    static outside_engine_instance* started[2];
    int32_t deviation_row = 0;
    int32_t parameter_row = 0;
};

outside_engine_instance* batch_zimpa_test::started[2] = {nullptr, nullptr};

TEST_F(batch_zimpa_test, samples_go_to_free_instances_and_come_back_once)
{
    started[0]->assign(QStringLiteral("fit_ticks"), 6);
    started[0]->assign(QStringLiteral("fit_parameter_names"),
                       QStringList{fits.fit_parameter_name(0), fits.fit_parameter_name(1)});
    // Results of an earlier run are cleared first.
    window.write_cell_number(results_sheet, deviation_row, 4, 0.25);

    window.go_zimpa();
    EXPECT_TRUE(window.batch_operation);
    EXPECT_TRUE(window.thetimer.isActive());
    EXPECT_EQ(instance_of(1), "1");
    EXPECT_EQ(instance_of(2), "2");
    EXPECT_EQ(instance_of(3), "");
    EXPECT_FALSE(collected(3));
    EXPECT_EQ(window.zimpa_lowest_sample_index_active, 1);
    EXPECT_EQ(window.zimpa_highest_sample_index_active, 2);

    // Instance 2 finishes first: sample 2 comes back, sample 1 still runs.
    window.thetimerTimer();
    EXPECT_FALSE(collected(1));
    EXPECT_TRUE(collected(2));
    EXPECT_EQ(window.zimpa_lowest_sample_index_active, 1);
    EXPECT_FLOAT_EQ(value(parameter_row, 3), 21.0f);
    EXPECT_EQ(engine.transfers, QStringList{"import 3"});

    // The next round gives sample 3 to instance 2.
    window.thetimerTimer();
    EXPECT_EQ(instance_of(3), "2");

    EXPECT_LT(run_ticks(), 20);
    EXPECT_FALSE(window.batch_operation);
    EXPECT_FALSE(window.thetimer.isActive());
    EXPECT_EQ(window.zimpa_lowest_sample_index_active, 6);
    for (int32_t sample = 1; sample <= 5; ++sample) {
        EXPECT_TRUE(collected(sample)) << sample;
        // The first value was divided by its factor on the way in, so it shows as sent.
        EXPECT_FLOAT_EQ(value(parameter_row, sample + 1), float(10 * sample + 1)) << sample;
        EXPECT_FLOAT_EQ(value(parameter_row + 1, sample + 1), float(10 * sample + 2)) << sample;
    }
    // Every sample went out once and came back once.
    QStringList starts;
    int32_t collections = 0;
    for (int index : {0, 1})
        for (const QString& call : calls(index)) {
            if (call.startsWith(QLatin1String("batch_fit_single_sample")))
                starts << call.section(u' ', 1);
            collections += call == QLatin1String("fit_parameter_values_as_text") ? 1 : 0;
        }
    starts.sort();
    EXPECT_EQ(starts, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(collections, 5);
    EXPECT_EQ(engine.transfers.size(), 5);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
}

TEST_F(batch_zimpa_test, a_failing_or_disconnecting_instance_halts_the_run_before_anything_is_written)
{
    started[1]->assign(QStringLiteral("fail_next"), QStringLiteral("fit_parameter_values_as_text"));
    window.go_zimpa();
    window.thetimerTimer();
    EXPECT_FALSE(window.thetimer.isActive());
    EXPECT_TRUE(window.batch_operation);
    EXPECT_TRUE(collected(1));
    EXPECT_FALSE(collected(2));
    EXPECT_EQ(engine.transfers, QStringList{"import 2"});
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().endsWith("The instance failed on purpose."));

    // Stopped and started again, the run goes on; an instance that drops its connection instead of
    // answering halts it.
    window.stop();
    started[0]->assign(QStringLiteral("drop_next"), QStringLiteral("fitting"));
    window.go_zimpa();
    EXPECT_FALSE(window.thetimer.isActive());
    EXPECT_TRUE(scripted_dialogs().messages().back().endsWith("the connection was closed."));
    EXPECT_FALSE(collected(1));
}

TEST_F(batch_zimpa_test, a_sample_naming_no_instance_and_other_starts_are_refused)
{
    window.go_zimpa();
    window.write_cell_number(results_sheet, 4, 2, 7);
    window.thetimerTimer();
    EXPECT_FALSE(window.batch_operation);
    EXPECT_FALSE(window.thetimer.isActive());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Batch control: sample 1 names no outside engine instance (row 4: 7)."});

    // With the parallel mode on, the other starts are refused instead of polling what no one started.
    window.fit_missing_samples();
    EXPECT_FALSE(window.batch_operation);
    EXPECT_EQ(scripted_dialogs().messages().back(),
              "Batch control: with \"Use ZIMPA\" on, a batch starts only with \"Go ZIMPA!\".");
}

}  // namespace
