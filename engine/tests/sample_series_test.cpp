/*
 * Checks how the main window numbers its samples, formats positions, runs a series of measurements
 * and waits for a fit, on a tick source that stands in for real time. The fixture installs that
 * source, replaces the base fixture's window with a recording one and hands it the clock, so an
 * acquisition moves time forward instead of taking it. The tests then compare elapsed ticks, the
 * descriptions noted at each acquisition and the status texts. Answers to dialogs must be queued
 * before the call that shows them.
 */
#include "engine/tests/engine_window_fixture.h"

#include "foundation/timing.h"

namespace {

// A window whose acquisitions take acquisition_ms on the manual tick source and note the sample.
class series_window : public TKELDO_98_main {
public:
    bool acquire_new_spectra() override
    {
        // The description has to be noted during the call, because the series puts the plain
        // sample name back when it ends.
        acquired << sample_description_text;
        clock->now += acquisition_ms;
        return true;
    }
    void set_view_label(const QString& label, const QString& text) override
    {
        // Other labels are dropped, so the count of statuses is not disturbed by them.
        if (label == QStringLiteral("status"))
            statuses << text;
    }
    // Borrowed from the installed tick source and null until SetUp assigns it; an acquisition
    // before that would dereference null.
    manual_tick_source* clock = nullptr;
    uint32_t acquisition_ms = 0;
    QStringList acquired, statuses;
};

class sample_series_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        auto source = std::make_unique<manual_tick_source>();
        // The raw pointer is taken before the move, since source is empty afterwards.
        clock = source.get();
        previous = install_tick_source(std::move(source));
        // Destroys the base fixture's window before the next one is constructed, so that two main
        // windows do not exist at once.
        window.reset();
        series = new series_window;
        window.reset(series);
        window->FormCreate();
        series->clock = clock;
    }
    void TearDown() override
    {
        install_tick_source(std::move(previous));
        engine_window_test::TearDown();
    }
    manual_tick_source* clock = nullptr;
    std::unique_ptr<tick_source> previous;
    series_window* series = nullptr;
};

TEST_F(sample_series_test, sample_index_at_the_end_of_the_description)
{
    struct index_case {
        const char* description;
        int32_t index;
        const char* name;
        const char* increased;
    };
    // Fewer than six trailing digits are dropped, not read: Sample12 gives index 0 and the name
    // Sample, and the next index makes it Sample000001.
    const index_case cases[] = {
        {"Glass A000017", 17, "Glass A", "Glass A000018"},
        {"Sample12", 0, "Sample", "Sample000001"},
        {"000000", 0, "", "000001"},
        {"Run 7-000123", 123, "Run 7-", "Run 7-000124"},
        {"S", 0, "S", "S000001"},
    };
    window->merge_sample_name_and_index = true;
    for (const index_case& each : cases) {
        SCOPED_TRACE(each.description);
        window->sample_description_text = QString::fromLatin1(each.description);
        EXPECT_EQ(window->get_sample_index(), each.index);
        EXPECT_EQ(window->sample_name_without_index(), QString::fromLatin1(each.name));
        window->increase_sample_index();
        EXPECT_EQ(window->sample_description_text, QString::fromLatin1(each.increased));
        window->reset_sample_index();
        EXPECT_EQ(window->sample_description_text, QString::fromLatin1(each.name) + QStringLiteral("000000"));
    }
    // Seven digits read back as the last six.
    window->sample_description_text = QStringLiteral("Glass 999999");
    // 999999 + 1 widens the index to seven digits instead of wrapping to 000000.
    window->increase_sample_index();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass 1000000"));
    window->sample_description_text = QStringLiteral("Glass ");
    window->generate_sample_description(1000000);
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass 1000000"));
    // The last six digits of 1000000 are 000000, hence 0.
    EXPECT_EQ(window->get_sample_index(), 0);

    // With merging off the digits belong to the name: the index reads 0 and none of the three
    // index operations may touch the text.
    window->merge_sample_name_and_index = false;
    window->sample_description_text = QStringLiteral("Glass A000017");
    EXPECT_EQ(window->get_sample_index(), 0);
    window->increase_sample_index();
    window->reset_sample_index();
    window->get_sample_index_from_workbook();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass A000017"));
}

TEST_F(sample_series_test, sample_index_from_the_fit_results_sheet)
{
    window->merge_sample_name_and_index = true;
    window->sample_description_text = QStringLiteral("Pane000009");
    Treport_window& book = *engine_report_window();
    const QString sheet = QStringLiteral("Fit results");
    // The sheet does not exist yet, which gives index 0 instead of keeping the 9.
    window->get_sample_index_from_workbook();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane000000"));
    book.make_sure_sheet_exists(sheet);
    // Four filled cells in row 1 lead to index 3, one less than the filled columns.
    for (int col = 1; col <= 4; ++col)
        book.write_cell_text(sheet, 1, col, QStringLiteral("x"));
    window->get_sample_index_from_workbook();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane000003"));
}

TEST_F(sample_series_test, positions_as_text)
{
    // As a float this is about 12.3450003, so two decimals round it up to 12.35.
    window->sample_x = 12.345f;
    window->sample_y = -3.0f;
    window->sample_z = 1234567.0f;
    EXPECT_EQ(window->sample_position_x_as_string(), QStringLiteral("12.35"));
    EXPECT_EQ(window->sample_position_y_as_string(), QStringLiteral("-3.00"));
    EXPECT_EQ(window->sample_position_z_as_string(), QStringLiteral("1234567.00"));
}

TEST_F(sample_series_test, a_series_names_each_measurement_and_keeps_the_start_to_start_delay)
{
    EXPECT_EQ(window->data_acquisition_series_no_points, 10);
    EXPECT_EQ(window->data_acquisition_series_delay_ms, 2000);
    window->sample_description_text = QStringLiteral("S");
    window->data_acquisition_series_no_points = 3;
    struct timing_case {
        uint32_t acquisition_ms;
        uint32_t total_ms;
    };
    // Short acquisitions wait out the delay; one longer than the delay is followed at once.
    for (const timing_case each : {timing_case{500, 4500}, timing_case{3000, 9000}}) {
        SCOPED_TRACE(each.acquisition_ms);
        series->acquired.clear();
        series->statuses.clear();
        series->acquisition_ms = each.acquisition_ms;
        const uint32_t start = clock->now;
        window->data_acquisition_do_it();
        // With 500 ms the starts lie at 0, 2000 and 4000 and the last acquisition ends at 4500,
        // with no wait after it. With 3000 ms there is nothing left to wait for, so 3 * 3000 =
        // 9000.
        EXPECT_EQ(clock->now - start, each.total_ms);
        EXPECT_EQ(series->acquired, (QStringList{QStringLiteral("S.1"), QStringLiteral("S.2"), QStringLiteral("S.3")}));
        EXPECT_EQ(window->sample_description_text, QStringLiteral("S"));
        EXPECT_EQ(series->statuses.first(), QStringLiteral("Measuring - S.1"));
        EXPECT_EQ(series->statuses[1], QStringLiteral("Waiting for next measurement ..."));
        EXPECT_EQ(series->statuses.last(), QStringLiteral("Idle ..."));
        // Three Measuring texts, two Waiting texts between them and the closing Idle make six.
        EXPECT_EQ(series->statuses.size(), 6);
    }
    // Each acquisition is exported to the workbook, one column per measurement.
    Treport_window& book = *engine_report_window();
    EXPECT_EQ(book.read_cell_text(QStringLiteral("Data acquisition results"), 2, 2), QStringLiteral("S.1"));
}

TEST_F(sample_series_test, series_dialogs_ask_again_until_valid)
{
    // Each message box takes its answer from the queue too.
    scripted_dialogs().queue_text(QStringLiteral("0"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("4"));
    window->data_acquisition_edit_no_points();
    EXPECT_EQ(window->data_acquisition_series_no_points, 4);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Error! 0 could not be converted to a number of measurements. Try again!"),
                           QStringLiteral("Error! abc could not be converted to a number of measurements. Try again!")}));

    // Empties the log as well, so that front() below is the delay dialog and messages() holds one
    // error.
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("-1"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("1.25"));
    window->data_acquisition_edit_delay();
    // The entry is in seconds and may have a fraction: 1.25 s is kept as 1250 ms.
    EXPECT_EQ(window->data_acquisition_series_delay_ms, 1250);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error! -1 could not be converted to a delay. Try again!")});
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Data acquisition series"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Set delay in seconds: "));

    // Cancel keeps the value.
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    window->data_acquisition_edit_no_points();
    EXPECT_EQ(window->data_acquisition_series_no_points, 4);
}

TEST_F(sample_series_test, waiting_for_a_fit_in_half_seconds)
{
    window->global_fitting = true;
    const uint32_t start = clock->now;
    window->continue_if_fit_stopped(1.2f);
    // After two steps 1000 ms is still short of 1200, so a third step is taken.
    EXPECT_EQ(clock->now - start, 1500u);
    // A fit that ends meanwhile ends the wait at the next step.
    clock->moved = [this] { window->global_fitting = false; };
    const uint32_t second = clock->now;
    // The hook ends the fit during the first step, so 500 ms pass and not 60000.
    window->continue_if_fit_stopped(60.0f);
    EXPECT_EQ(clock->now - second, 500u);
    // The hook reaches the window through this, so it is removed once the wait it was meant for is
    // over.
    clock->moved = nullptr;
}

}  // namespace
