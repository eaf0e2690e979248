/*
 * Pins down how the engine window turns text and one-based numbers into values, on a small
 * demonstration configuration rebuilt for each fixture window. Object(argument) terms go through
 * function_evaluation, which reports separately whether it answered and with what value.
 * value_from_name adds plain numbers, formulas, master parameters and fit parameters around those
 * terms, and formulas reach them through the optical functions. The later tests move, edit and
 * create parameters by name, with a manual clock and scripted dialogs standing in for time and the
 * user. The peak globals live outside the window, so the fixture clears them after each test.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "foundation/message_board.h"
#include "foundation/numerics/equation.h"
#include "foundation/timing.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "objects/fields/spectrum_processing.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"

#include <cmath>

namespace {

class names_and_values_test : public engine_window_test {
protected:
    // The base fixture has to run first, because the demonstration is built into the window it
    // provides.
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
    void TearDown() override
    {
        // These are globals that outlive the window; left set, they would give the next test a
        // peak it never defined.
        global_peak_number_of = 0;
        global_peak_position.clear();
        engine_window_test::TearDown();
    }
    // The answer and whether there was one; the value starts as -1.
    std::pair<bool, float> evaluated(const QString& text)
    {
        // A term that is not answered leaves this -1 in place, so the pair (false, -1) also proves
        // that the output argument was not written.
        float value = -1.0f;
        const bool answered = window->function_evaluation(text, value);
        return {answered, value};
    }
};

TEST_F(names_and_values_test, object_argument_names_are_answered_in_their_fixed_order)
{
    window->sample_x = 12.5f;
    window->sample_z = -3.0f;
    // The object before the last "(", the argument up to the first ")", both trimmed.
    EXPECT_EQ(evaluated(QStringLiteral("sample (position_x)")), std::make_pair(true, 12.5f));
    // Letter case is ignored, and a space serves as well as the underscore used in the term above.
    EXPECT_EQ(evaluated(QStringLiteral(" SAMPLE( Position Z )")), std::make_pair(true, -3.0f));
    // A known object with an unknown argument is refused just like text without brackets: no
    // answer, and the value stays untouched.
    EXPECT_EQ(evaluated(QStringLiteral("sample(position w)")), std::make_pair(false, -1.0f));
    EXPECT_EQ(evaluated(QStringLiteral("global(FIT DEVIATION)")), std::make_pair(true, window->fit_deviation()));
    EXPECT_EQ(evaluated(QStringLiteral("global(sample position x)")), std::make_pair(true, 12.5f));
    EXPECT_EQ(evaluated(QStringLiteral("global(no such value)")), std::make_pair(false, -1.0f));
    EXPECT_EQ(evaluated(QStringLiteral("no brackets")), std::make_pair(false, -1.0f));
    // The sample index ends the sample description while name and index are merged.
    window->sample_description_text = QStringLiteral("Glass A000017");
    // With merging on, the digits at the end of the description give the index, "A000017" becoming
    // 17. With it off, the same text is ignored and the term is still answered, with 0.
    window->merge_sample_name_and_index = true;
    EXPECT_EQ(evaluated(QStringLiteral("global(sample index)")), std::make_pair(true, 17.0f));
    window->merge_sample_name_and_index = false;
    EXPECT_EQ(evaluated(QStringLiteral("global(sample index)")), std::make_pair(true, 0.0f));
    // The batch window's last named column of "Results", column 1 counted: the demonstration's batch
    // is prepared, its page naming column 1 only.
    EXPECT_EQ(evaluated(QStringLiteral("global(batch control number of samples)")), std::make_pair(true, 1.0f));
    // The page has to be prepared before samples are added. Column 1 counts as one, so two samples
    // give 3.
    window->the_batch_control->prepare_results_page();
    window->the_batch_control->add_sample(QStringLiteral("first"));
    window->the_batch_control->add_sample(QStringLiteral("second"));
    EXPECT_EQ(evaluated(QStringLiteral("global(batch control number of samples)")), std::make_pair(true, 3.0f));

    // Count and positions are separate globals, and both have to be set for one peak to exist.
    global_peak_number_of = 1;
    global_peak_position = {540.0f};
    EXPECT_EQ(evaluated(QStringLiteral("global(global peak position 1)")), std::make_pair(true, 540.0f));
    // Peak numbers start at 1. A number past the count, or one that is not a number, is answered
    // with 0, unlike an unknown global name, which gets no answer.
    EXPECT_EQ(evaluated(QStringLiteral("global(global peak position 2)")), std::make_pair(true, 0.0f));
    EXPECT_EQ(evaluated(QStringLiteral("global(global peak position x)")), std::make_pair(true, 0.0f));
    EXPECT_EQ(evaluated(QStringLiteral("global(number of global peaks)")), std::make_pair(true, 1.0f));

    // Only the workbook objects reach the workbooks, and the whole argument is handed on.
    Treport_window& book = *engine_report_window();
    // The two cells lie in the block 1,1 to 2,1, so the average is (2 + 4) / 2 = 3. The sheet name
    // is read from the book, so the test does not depend on what it is called.
    book.write_cell_number(book.active_sheet_name(), 1, 1, 2.0L);
    book.write_cell_number(book.active_sheet_name(), 2, 1, 4.0L);
    const QString block = QStringLiteral("(average,") + book.active_sheet_name() + QStringLiteral(",1,1,2,1)");
    EXPECT_EQ(evaluated(QStringLiteral("Workbook") + block), std::make_pair(true, 3.0f));
    EXPECT_EQ(evaluated(QStringLiteral("workbooks") + block), std::make_pair(false, -1.0f));
    // The batch control has a workbook of its own, where the 2 and 4 were not written, so only the
    // fact of an answer is checked.
    EXPECT_EQ(evaluated(QStringLiteral("batch control(average,Sheet1,1,1,2,1)")).first, true);
}

TEST_F(names_and_values_test, workbook_functions_answer_their_block_and_nan_for_an_unknown_name)
{
    Treport_window& book = *engine_report_window();
    // The terms below spell out the sheet name, so the sheet must carry exactly this one.
    book.rename_active_sheet(QStringLiteral("Sheet1"));
    book.write_cell_number(QStringLiteral("Sheet1"), 1, 1, 1.0L);
    book.write_cell_number(QStringLiteral("Sheet1"), 1, 2, 2.0L);
    book.write_cell_number(QStringLiteral("Sheet1"), 2, 1, 3.0L);
    float value = -1.0f;
    EXPECT_TRUE(window->function_evaluation(QStringLiteral("workbook(average,Sheet1,1,1,2,2)"), value));
    // The block 1,1 to 2,2 has four cells, of which three were written: (1 + 2 + 3) / 4 = 1.5. The
    // empty cell counts in the divisor; leaving it out would give 2.
    EXPECT_EQ(value, 1.5f);
    // An unknown name is answered with NaN, so that no caller takes it for a result, and the board
    // names it; no cell takes the NaN.
    EXPECT_TRUE(window->function_evaluation(QStringLiteral("workbook(median,Sheet1,1,1,2,2)"), value));
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(message_board->lines().last(), QStringLiteral("Unknown workbook function: median"));
    // Writing the NaN is ignored, and the cell keeps the 1 it had.
    book.write_cell_number(QStringLiteral("Sheet1"), 1, 1, value);
    EXPECT_EQ(book.read_cell_number(QStringLiteral("Sheet1"), 1, 1), 1.0L);
    // The unknown name is reported on the message board alone; a dialog would halt a calculation
    // that runs unattended.
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(names_and_values_test, value_from_name_tries_number_formula_master_fit_parameter_and_term)
{
    fit_parameter& parameter = *window->fit_parameters->item_at(0);
    parameter.best_value = 9.0f;
    parameter.short_name = QStringLiteral("Film");
    const QString fit_name = parameter.name();
    window->sample_y = 4.5f;

    EXPECT_EQ(window->value_from_name(QStringLiteral("3.5")), 3.5L);
    EXPECT_EQ(window->value_from_name(QStringLiteral("2*3")), 6.0L);
    EXPECT_EQ(window->value_from_name(fit_name.toUpper()), 9.0L);
    EXPECT_EQ(window->value_from_name(QStringLiteral("sample(position y)")), 4.5L);
    // A name that nothing resolves gives 0, which a caller cannot tell from a genuine zero.
    EXPECT_EQ(window->value_from_name(QStringLiteral("nothing of that name")), 0.0L);
    // A master and a fit parameter of one name: the master's value.
    window->masters->create_master_parameter(fit_name.toLower(), 1.25f, 2);
    EXPECT_EQ(window->value_from_name(fit_name), 1.25L);
}

TEST_F(names_and_values_test, accessors_by_number_count_from_one)
{
    const int32_t count = window->no_fit_parameters();
    // The checks below index items 1 and 2 directly, so a different count has to end the test
    // here.
    ASSERT_EQ(count, 2);
    // Number 0 and the number after the last are both outside the list and give 0 or an empty
    // name, not an error.
    EXPECT_EQ(window->fitparameter(0), 0.0f);
    EXPECT_EQ(window->fitparameter(count + 1), 0.0f);
    EXPECT_EQ(window->fitparameter_name(0), QString());
    EXPECT_EQ(window->fitparameter_name(1), window->fit_parameters->cell_name(1, 2));
    EXPECT_EQ(window->fitparameter(1), window->fit_parameters->item_at(0)->best_value);
    window->set_fit_parameter(1, 0.75f);
    EXPECT_EQ(window->fitparameter(1), 0.75f);

    window->sample_x = 2.0f;
    window->the_functions->new_function(QStringLiteral("sample(position_x)"));
    window->the_functions->new_function(QStringLiteral("nobody(answers)"));
    window->the_functions->item_at(1)->the_value = 5.0f;
    EXPECT_EQ(window->no_optical_functions(), 2);
    // The number arrives as a float and 0.6 selects function 1 instead of being cut down to 0. The
    // result is the freshly evaluated sample_x, 2.
    EXPECT_EQ(window->function_evaluation_by_number(0.6f), 2.0L);
    EXPECT_EQ(window->function_evaluation_by_number(2.0f), 0.0L);
    // The 5 placed in function 2 is gone: the evaluation just above found no answer and left 0
    // behind. This check therefore depends on coming after that one.
    EXPECT_EQ(window->optical_function(2), 0.0f);
    window->the_functions->item_at(0)->the_value = 8.0f;
    EXPECT_EQ(window->function_evaluation_by_number(0.0f), 0.0L);
    EXPECT_EQ(window->function_evaluation_by_number(3.0f), 0.0L);
    // optical_function gives back the stored 8 without evaluating the term, which would give 2.
    EXPECT_EQ(window->optical_function(1), 8.0f);
    EXPECT_EQ(window->optical_function_name(1), QStringLiteral("sample(position_x)"));
    EXPECT_EQ(window->function_text_by_number(3.0f), QString());
    EXPECT_EQ(window->optical_function_decimals(9), 0);

    // Formulas reach the object(argument) terms through the optical functions.
    const formula_tree formula = FunktionsAnalyse(QStringLiteral("OF(1)*10+FP(1)"));
    ASSERT_TRUE(formula);
    // OF(1) in a formula evaluates the term anew: 2 * 10 + 0.75 = 20.75. The stored 8 would have
    // given 80.75.
    EXPECT_EQ(float(FunktionsBerechnung(formula.get(), 0, 0, 0, 0, 0)), 20.75f);
}

// Records the master's value at every recomputation and every wait.
class master_moving_window : public TKELDO_98_main {
public:
    QStringList events;
    void update_data() override
    {
        // The value is read before the base class recomputes, so the event shows what the
        // recomputation will work with.
        float value = 0.0f;
        int32_t decimals = 0;
        get_master_parameter_by_name(QStringLiteral("m"), value, decimals);
        events << QStringLiteral("update %1").arg(value);
        TKELDO_98_main::update_data();
    }
};

TEST_F(names_and_values_test, moving_a_master_parameter_recomputes_and_waits_after_each_step)
{
    // A window of its own is needed here, since the fixture's window does not have the recording
    // update_data.
    master_moving_window moving;
    moving.FormCreate({QStringLiteral("-Embedding")});
    moving.create_master_parameter_by_name(QStringLiteral("M"), 5.0f, 2);
    auto ticks = std::make_unique<manual_tick_source>();
    // The reference is taken before ownership passes to install_tick_source, so the clock can
    // still be read while it is installed.
    manual_tick_source& clock = *ticks;
    clock.moved = [&] { moving.events << QStringLiteral("wait %1").arg(clock.now); };
    auto previous = install_tick_source(std::move(ticks));

    // An unknown name returns false. Zero steps on a known name returns true but does nothing: no
    // recomputation, no wait, and the master stays at 5 instead of jumping to the start value.
    EXPECT_FALSE(moving.move_master_parameter_by_name(QStringLiteral("unknown"), 0.0f, 1.0f, 4.0f));
    EXPECT_TRUE(moving.move_master_parameter_by_name(QStringLiteral("m"), 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(moving.events.isEmpty());
    float value = 0.0f;
    int32_t decimals = 0;
    ASSERT_TRUE(moving.get_master_parameter_by_name(QStringLiteral("M"), value, decimals));
    EXPECT_EQ(value, 5.0f);

    EXPECT_TRUE(moving.move_master_parameter_by_name(QStringLiteral("m"), 0.0f, 1.0f, 4.0f));
    // Four steps from 0 to 1 advance by 0.25 each. The start value itself is never recomputed, the
    // last step lands on the end value, and a wait follows that one too.
    EXPECT_EQ(moving.events, (QStringList{"update 0.25", "wait 25", "update 0.5", "wait 50", "update 0.75",
                                          "wait 75", "update 1", "wait 100"}));
    // The manual clock's callback refers to locals of this test, so the earlier source goes back
    // before they are destroyed.
    install_tick_source(std::move(previous));
}

TEST_F(names_and_values_test, edit_dialogs_ask_until_the_answer_is_a_number)
{
    window->masters->create_master_parameter(QStringLiteral("Rate"), 1.5f, 3);
    // The scripted answers are used in order: the bad text, OK on the complaint about it, then the
    // good number. That makes the three log entries checked below.
    scripted_dialogs().queue_text(QStringLiteral("fast"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("2.25"));
    window->edit_master_parameter(QStringLiteral("RATE"));
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Master parameter value"));
    // The prompt shows the name as the caller wrote it, not the stored "Rate".
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("RATE: "));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("fast could not be converted to a number. Please try again!")});
    float value = 0.0f;
    int32_t decimals = 0;
    ASSERT_TRUE(window->get_master_parameter_by_name(QStringLiteral("rate"), value, decimals));
    EXPECT_EQ(value, 2.25f);

    // A cancelled box keeps the value.
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    window->edit_fit_parameter(window->fit_parameters->item_at(0)->name());
    EXPECT_EQ(scripted_dialogs().log.at(0).caption, QStringLiteral("Fit parameter value"));
    // Cancelling ends the asking at once; it is not treated as text that failed to convert.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    scripted_dialogs().clear();
    window->edit_fit_parameter(QStringLiteral("ghost"));
    window->edit_master_parameter(QStringLiteral("ghost"));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error: Fit parameter ghost could not be found.",
                           "Error: Master parameter ghost could not be found."}));
}

TEST_F(names_and_values_test, fit_parameters_are_created_from_positions_and_from_names)
{
    Tfit_parameter_list& list = *window->fit_parameters;
    window->masters->create_master_parameter(QStringLiteral("Rate"), 1.5f, 3);
    // The demonstration already holds fit parameters, so counts are compared with this starting
    // number.
    const int32_t before = list.no_items();
    // Outside the lists nothing is made.
    window->create_fit_parameter(4, 2, 0, 0, 0);
    window->create_fit_parameter(2, 1, 9, 0, 1);
    window->create_fit_parameter(3, 0, 0, 0, 1);
    window->create_fit_parameter(7, 1, 1, 0, 1);
    window->create_fit_parameter_by_name(QStringLiteral("layers stack"), demo_ito_name, "", "", "");
    // The material exists, but with the remaining names left empty nothing is made.
    window->create_fit_parameter_by_name(QStringLiteral("Material"), demo_ito_name, "", "", "");
    window->create_fit_parameter_by_name(QStringLiteral("material"), QStringLiteral("unobtainium"), "", "", "");
    EXPECT_EQ(list.no_items(), before);

    window->create_fit_parameter(4, 1, 0, 0, 0);
    ASSERT_EQ(list.no_items(), before + 1);
    // Position 1 is the list's item 0, and the new fit parameter refers to the master itself.
    EXPECT_EQ(list.items.back()->master, window->masters->item_at(0));

    // The ITO model's first term by its name, in another letter case.
    const auto& ito = dynamic_cast<nv_df_model&>(*window->the_df_list->item(window->the_df_list->count() - 1));
    const QString term_name = ito.suscept_list->term(0)->name();
    window->create_fit_parameter_by_name(QStringLiteral("material"), demo_ito_name.toLower(), term_name.toUpper(),
                                         QStringLiteral("ignored"), QStringLiteral("any"));
    ASSERT_EQ(list.no_items(), before + 2);
    const fit_parameter& made = *list.items.back();
    EXPECT_EQ(made.df, &ito);
    EXPECT_EQ(made.suscept, ito.suscept_list->term(0));
    // An unknown term name makes nothing, even though the material is found; there is no falling
    // back to another term.
    window->create_fit_parameter_by_name(QStringLiteral("material"), demo_ito_name, QStringLiteral("no term"), "",
                                         QStringLiteral("any"));
    EXPECT_EQ(list.no_items(), before + 2);
}

}  // namespace
