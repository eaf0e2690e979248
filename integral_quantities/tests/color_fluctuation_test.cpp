/*
 * Checks a quantity that tells how far a colour moves when parameters of a model fluctuate. The
 * quantity backs up the model, sets variations, has the data recomputed, asks for L*, a* and b* as
 * formula texts and turns the shifts from the design colour into distances whose mean is its
 * value. Modes 0 and 1 vary one parameter at a time, modes 2 and 3 go through all combinations,
 * and the odd modes leave L* out of the distance. A small model with known colour formulas takes
 * the place of the main window, so expected numbers can be worked out by hand.
 */
#include "integral_quantities/color_fluctuation.h"

#include "foundation/basic_dialog.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "integral_quantities/tests/recording_workbook.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace color_fluctuation_test {

// A model of fluctuating quantities, each at its upper (+1), unvaried (0) or lower (-1) value; the
// spectrum "Sim A" has the colour the formulas give for the current settings.
class fluctuating_model : public main_window_double {
public:
    using colour_formula = std::function<float(const std::vector<int>&)>;

    // The tests never hand the model to the quantity: constructing it is enough for compute() to
    // find it, and without one the result is invalid.
    fluctuating_model(const generic_list* spectra, int quantities) : main_window_double(spectra), state(quantities, 0)
    {
    }

    // One entry per quantity, 1, 0 or -1. The formulas below read it directly, so a colour always
    // belongs to the settings of the moment.
    std::vector<int> state;
    std::vector<int> saved;
    // The first quantity shifts L* by 2 and the second shifts a* by 3, while b* stays at 4.
    // Further quantities change no colour.
    colour_formula l = [](const std::vector<int>& s) { return s.empty() ? 50.0f : 50.0f + 2.0f * static_cast<float>(s[0]); };
    colour_formula a = [](const std::vector<int>& s) { return s.size() > 1 ? 3.0f * static_cast<float>(s[1]) : 0.0f; };
    colour_formula b = [](const std::vector<int>&) { return 4.0f; };
    // Records backup, restore and recompute in the order they arrive. The setting of single values
    // is not recorded.
    QStringList calls;
    bool evaluation_fails = false;
    int recomputations = 0;

    int32_t no_fluctuating_quantities() override { return static_cast<int32_t>(state.size()); }
    void fl_backup_values() override
    {
        saved = state;
        calls << QStringLiteral("backup");
    }
    void fl_restore_values() override
    {
        state = saved;
        calls << QStringLiteral("restore");
    }
    // Quantities are numbered from 1, the vector from 0.
    void fl_hi_value(int32_t i) override { state[static_cast<size_t>(i - 1)] = 1; }
    void fl_lo_value(int32_t i) override { state[static_cast<size_t>(i - 1)] = -1; }
    void fl_original_value(int32_t i) override { state[static_cast<size_t>(i - 1)] = 0; }
    QString fl_variation_ID(int32_t i) override { return QStringLiteral("Layer ") + QString::number(i); }
    void update_data_without_integral_quantities_and_special_computations() override
    {
        ++recomputations;
        calls << QStringLiteral("recompute");
    }
    bool function_evaluation(const QString& text, float& value) override
    {
        // A failure returns before value is written, so the caller keeps what it had.
        if (evaluation_fails)
            return false;
        // The keys must match the query text exactly, with spectrum name, coordinate, illuminant
        // and observer. The map holds pointers to the members, so a formula exchanged by a test
        // would take effect.
        const std::map<QString, colour_formula*> terms{{QStringLiteral("Sim A(L* D65 2°)"), &l},
                                                       {QStringLiteral("Sim A(a* D65 2°)"), &a},
                                                       {QStringLiteral("Sim A(b* D65 2°)"), &b}};
        const auto found = terms.find(text);
        if (found == terms.end())
            return false;
        value = (*found->second)(state);
        return true;
    }
};

class ColorFluctuationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        q.spec_list = &spectra.list;
        q.the_spectrum_object = spectra[0];
        q.spectrum_internal = integral_quantity::spectrum_simulation;
    }
    void TearDown() override
    {
        // Tests that store in older generations must not leave this global changed for the next
        // test.
        file_object_version = program_object_version;
        destroy_message_board();
    }

    // The name has to be "Sim A", since it becomes part of the texts the model answers.
    stand_in_spectra spectra{{QStringLiteral("Sim A")}};
    color_fluctuation q;
    QTemporaryDir dir;
};

TEST_F(ColorFluctuationTest, OneQuantityFastAndDetailed)
{
    fluctuating_model model(&spectra.list, 1);
    q.compute();
    ASSERT_TRUE(q.valid_result);
    EXPECT_EQ(q.l_star, 50);
    EXPECT_EQ(q.b_star, 4);
    ASSERT_EQ(q.de_max.size(), 1u);
    EXPECT_EQ(q.l_star_max[0], 52);
    EXPECT_EQ(q.l_star_min[0], 48);
    // The distance is the root of 2² + 0² + 0² = 2, the same on both sides.
    EXPECT_EQ(q.de_max[0], 2);
    EXPECT_EQ(q.de_min[0], 2);
    EXPECT_EQ(q.variation_ID_min[0], QStringLiteral("Layer 1"));
    EXPECT_EQ(q.thevalue, 2);
    // Restored and recomputed at the end.
    EXPECT_EQ(model.state, std::vector<int>{0});
    // The order matters: recomputing before restoring would leave the model's data at the last
    // variation.
    EXPECT_EQ(model.calls.mid(model.calls.size() - 2), (QStringList{"restore", "recompute"}));

    q.computation_mode = 2;
    q.compute();
    ASSERT_TRUE(q.valid_result);
    // One quantity with three settings gives three entries: upper, unvaried and lower, with
    // distances 2, 0 and 2. The unvaried one counts in the mean, which is 4 / 3 and not 2.
    ASSERT_EQ(q.de_max.size(), 3u);
    EXPECT_EQ(q.de_max[1], 0);
    EXPECT_FLOAT_EQ(q.thevalue, (2 + 0 + 2) / 3.0f);
    EXPECT_EQ(model.state, std::vector<int>{0});
}

TEST_F(ColorFluctuationTest, TwoQuantitiesGiveNineCombinationsInOrder)
{
    fluctuating_model model(&spectra.list, 2);
    q.computation_mode = 2;
    q.compute();
    ASSERT_TRUE(q.valid_result);
    ASSERT_EQ(q.variation_ID_max.size(), 9u);
    // The last quantity changes fastest. With upper, unvaried and lower counted as 0, 1 and 2, the
    // index is 3 * first + second, so index 3 is unvaried and upper.
    EXPECT_EQ(q.variation_ID_max[0], QStringLiteral("Layer 1 upper, Layer 2 upper"));
    EXPECT_EQ(q.variation_ID_max[1], QStringLiteral("Layer 1 upper, Layer 2 unvaried"));
    EXPECT_EQ(q.variation_ID_max[2], QStringLiteral("Layer 1 upper, Layer 2 lower"));
    EXPECT_EQ(q.variation_ID_max[3], QStringLiteral("Layer 1 unvaried, Layer 2 upper"));
    EXPECT_EQ(q.variation_ID_max[8], QStringLiteral("Layer 1 lower, Layer 2 lower"));
    const float expected_l[9] = {52, 52, 52, 50, 50, 50, 48, 48, 48};
    const float expected_a[9] = {3, 0, -3, 3, 0, -3, 3, 0, -3};
    float sum = 0;
    for (size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(q.l_star_max[c], expected_l[c]) << c;
        EXPECT_EQ(q.a_star_max[c], expected_a[c]) << c;
        // The b* term is missing because b* does not vary. The four corners give √13 = 3.606, the
        // others 3, 3, 2, 2 and 0, so the mean is about 2.714.
        const float d = std::sqrt((50 - expected_l[c]) * (50 - expected_l[c]) + expected_a[c] * expected_a[c]);
        EXPECT_FLOAT_EQ(q.de_max[c], d);
        sum += q.de_max[c];
    }
    EXPECT_FLOAT_EQ(q.thevalue, sum / 9);
    EXPECT_EQ(model.state, (std::vector<int>{0, 0}));

    // After the detailed run both exports write one row per combination.
    const QString path = dir.filePath(QStringLiteral("fluctuation.csv"));
    scripted_dialogs().queue_file(path);
    q.export_data_to_csv_file();
    QStringList lines;
    ASSERT_TRUE(load_string_list(path, lines));
    // The header, the design and one more line come before the nine combinations, which fill
    // indices 3 to 11. The mode stands last, at index 13.
    ASSERT_EQ(lines.size(), 2 + 1 + 9 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("Variation;L*;a*;b*;Delta E"));
    EXPECT_EQ(lines[1], QStringLiteral("Design;  50.000;   0.000;   4.000;0"));
    EXPECT_EQ(lines[3], QStringLiteral("Layer 1 upper, Layer 2 upper;  52.000;   3.000;   4.000;   3.606"));
    EXPECT_EQ(lines[13], QStringLiteral("Computation mode: 2"));
}

TEST_F(ColorFluctuationTest, ModesWithoutLightnessAndWithoutQuantities)
{
    fluctuating_model model(&spectra.list, 1);
    // Only L* moves: mode 1 sees no distance.
    q.computation_mode = 1;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0);
    // The shifted L* is still recorded in mode 1; it is just left out of the distance.
    EXPECT_EQ(q.l_star_max[0], 52);

    // The model constructed last is the one asked. The earlier one has a quantity and would have
    // changed the value.
    fluctuating_model none(&spectra.list, 0);
    // With nothing to vary there is no mean to form, and a value given beforehand shows that
    // compute() leaves it alone in both the fast and the detailed mode.
    q.thevalue = 0.75f;
    for (int32_t mode : {0, 2}) {
        q.computation_mode = mode;
        q.compute();
        EXPECT_TRUE(q.valid_result);
        EXPECT_EQ(q.thevalue, 0.75f);
    }
}

TEST_F(ColorFluctuationTest, FailingEvaluationsAreReportedAndKeepThePreviousColour)
{
    fluctuating_model model(&spectra.list, 1);
    q.compute();
    model.evaluation_fails = true;
    q.compute();
    // Three colour values are asked for the design, the upper and the lower setting: 3 * 3 = 9
    // messages.
    EXPECT_EQ(scripted_dialogs().messages().count(QStringLiteral("Error in function evaluation!")), 9);
    EXPECT_EQ(q.l_star, 50);
    // The failed run does not keep the 52 of the run before. The varied colour equals the design
    // colour, so the distance is 0.
    EXPECT_EQ(q.l_star_max[0], 50);
    EXPECT_EQ(q.thevalue, 0);
}

TEST_F(ColorFluctuationTest, OutsideTheMainWindowOnlyHeaderDesignAndMode)
{
    q.thevalue = 3;
    // No model exists in this test. Unlike the case without quantities, the value is set to 0 and
    // marked invalid.
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0);
    const QString path = dir.filePath(QStringLiteral("none.csv"));
    // Queued before the export, which asks for the file name.
    scripted_dialogs().queue_file(path);
    q.export_data_to_csv_file();
    QStringList lines;
    ASSERT_TRUE(load_string_list(path, lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Variation;L*;a*;b*;Delta E"),
                                  QStringLiteral("Design;   0.000;   0.000;   0.000;0"), QString(),
                                  QStringLiteral("Computation mode: 0")}));
    EXPECT_EQ(q.full_name(), QStringLiteral("Color fluctuation of Sim A, Simulation"));
    q.the_spectrum_object = nullptr;
    EXPECT_EQ(q.full_name(), QStringLiteral("Color fluctuation of "));
}

TEST_F(ColorFluctuationTest, WorkbookRowsOfTheFastComputation)
{
    fluctuating_model model(&spectra.list, 2);
    recording_workbook book;
    report_window_service* former = report_window;
    // The global pointer is set back right after the export because the workbook lives only as
    // long as this test.
    report_window = &book;
    // No compute() comes before this: the export runs the computation itself.
    q.export_data_to_workbook();
    report_window = former;
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Color fluctuation results")});
    EXPECT_EQ((book.cells[{1, 5}]), QStringLiteral("Delta E"));
    EXPECT_EQ((book.cells[{2, 1}]), QStringLiteral("Design"));
    // Each quantity takes two rows, the lower value first: rows 4 and 5 for the first, 7 and 8 for
    // the second. Row 4 holds 50 - 2 = 48.
    EXPECT_EQ((book.cells[{4, 1}]), QStringLiteral("Layer 1"));
    EXPECT_EQ((book.cells[{4, 2}]), QStringLiteral("48"));
    EXPECT_EQ((book.cells[{5, 2}]), QStringLiteral("52"));
    EXPECT_EQ((book.cells[{7, 3}]), QStringLiteral("-3"));
    EXPECT_EQ((book.cells[{8, 3}]), QStringLiteral("3"));
    EXPECT_EQ((book.cells[{10, 1}]), QStringLiteral("Computation mode:"));
    EXPECT_EQ((book.cells[{10, 2}]), QStringLiteral("0"));
}

TEST_F(ColorFluctuationTest, ManyCombinationsAskFirst)
{
    fluctuating_model model(&spectra.list, 9);
    q.computation_mode = 3;
    q.thevalue = 0.5f;
    // Nine quantities with three settings make 3⁹ = 19683 combinations, and the prompt is answered
    // with no.
    scripted_dialogs().queue_button(dialog_answer::no);
    q.compute();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_TRUE(scripted_dialogs().log[0].text.startsWith(QStringLiteral("19683 combinations")));
    // The question comes before the backup, so refusing leaves the model untouched.
    EXPECT_TRUE(model.calls.isEmpty());
    EXPECT_EQ(q.thevalue, 0.5f);
}

TEST_F(ColorFluctuationTest, DetailedModeStoredOnlyFrom475)
{
    q.computation_mode = 3;
    integral_quantity base;
    // Generation 4.5 has room for the mode but accepts no detailed one: 0 is written with a
    // message, and the object itself keeps 3.
    const QByteArray old_bytes = stored_at(q, 4.5f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Inconsistent data storage for color fluctuation object: \n\r"
                                         "You cannot save a computation mode > 1 with this object generation!\n\r"
                                         "Mode 0 saved instead.")});
    EXPECT_EQ(q.computation_mode, 3);
    color_fluctuation loaded;
    // Set to something other than 0, so that the 0 found afterwards must come from the stream.
    loaded.computation_mode = 2;
    ASSERT_TRUE(read_at(loaded, old_bytes, 4.5f));
    EXPECT_EQ(loaded.computation_mode, 0);

    scripted_dialogs().clear();
    ASSERT_TRUE(read_at(loaded, stored_at(q, 4.75f), 4.75f));
    EXPECT_EQ(loaded.computation_mode, 3);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    loaded.computation_mode = 1;
    const QByteArray oldest = stored_at(q, 4.0f);
    // At 4.0 the mode is not stored at all, which the equal size shows. Reading then has to reset
    // it, or the 1 set above would remain.
    EXPECT_EQ(oldest.size(), stored_at(base, 4.0f).size());
    ASSERT_TRUE(read_at(loaded, oldest, 4.0f));
    EXPECT_EQ(loaded.computation_mode, 0);
}

TEST_F(ColorFluctuationTest, ModePromptRepeatsUntilInRange)
{
    fluctuating_model model(&spectra.list, 1);
    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); });
    // A number outside the range and a text that is no number are both refused. Each brings a
    // message that needs its own button answer before the prompt returns.
    scripted_dialogs().queue_text(QStringLiteral("4"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("two"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("2"));
    q.edit();
    EXPECT_EQ(q.computation_mode, 2);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Invalid user input: 4\n\rComputation mode must be in the range [0,3]"),
                           QStringLiteral("Invalid user input: two\n\rComputation mode must be in the range [0,3]")}));
    const auto& first = scripted_dialogs().log[0];
    EXPECT_EQ(first.caption, QStringLiteral("Color fluctuation of Sim A, Simulation"));
    EXPECT_EQ(first.text, QStringLiteral("Enter computation mode\n\r0 : use L*,a*,b* (fast computation)\n\r"
                                         "1 : use a*,b* only (fast computation)\n\r"
                                         "2 : use L*,a*,b* (detailed computation)\n\r"
                                         "3 : use a*,b* only (detailed computation)  :"));
    // Computed afterwards, in the detailed mode.
    EXPECT_EQ(q.de_max.size(), 3u);
}

}  // namespace color_fluctuation_test
