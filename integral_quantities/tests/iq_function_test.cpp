/*
 * Exercises a quantity whose value comes from a typed formula: its evaluation, its share in the
 * fit of a list, the prompts of edit and the stream. The fixture supplies one quantity and a
 * runner that answers modal dialogs, while text prompts and message boxes take their answers from
 * the separate scripted_dialogs queue. Both have to be filled before edit is called.
 */
#include "integral_quantities/iq_function.h"

#include "integral_quantities/int_quant_list.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <cmath>

namespace iq_function_test {

class IqFunctionTest : public ::testing::Test {
protected:
    void SetUp() override { create_message_board(); }
    void TearDown() override
    {
        // read_at leaves this global at the generation it read, so it is put back before the next
        // test runs.
        file_object_version = program_object_version;
        destroy_message_board();
    }
    static void ok_base_dialog(QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); }

    iq_function q;
    scripted_modal_runner runner;
};

TEST_F(IqFunctionTest, FormulasThatFailGiveZeroAndInvalid)
{
    EXPECT_EQ(q.required_object_generation, 2.86f);
    struct expected {
        const char* formula;
        float value;
        bool valid;
    };
    // A single ends near 3.4e38, so 10^38 still fits while 10^39 does not.
    const expected cases[] = {
        {"1.0", 1.0f, true},     // the formula of a new quantity
        {"2*3", 6.0f, true},
        {"2*3+X", 6.0f, true},   // X is 0
        {"2*(3", 0.0f, false},   // does not parse
        {"1/0", 0.0f, false},    // fails in evaluation
        {"10^39", 0.0f, false},  // beyond the single range
        {"-10^39", 0.0f, false},
        {"10^38", 1e38f, true},
    };
    for (const expected& e : cases) {
        SCOPED_TRACE(e.formula);
        q.the_function = QString::fromUtf8(e.formula);
        // The old value 7 and the opposite flag make sure that compute writes both members; a
        // leftover from the previous case cannot pass.
        q.thevalue = 7.0f;
        q.valid_result = !e.valid;
        q.compute();
        EXPECT_EQ(q.valid_result, e.valid);
        EXPECT_FLOAT_EQ(q.thevalue, e.value);
    }
}

// A failed formula counts in the fit as the value 0.
TEST_F(IqFunctionTest, FailedFormulaEntersTheFitAsZero)
{
    Tint_quant_list list;
    list.new_item(QStringLiteral("Function of int. quant."));
    ASSERT_EQ(list.count(), 1);
    auto& made = dynamic_cast<iq_function&>(*list.quantity(0));
    made.the_function = QStringLiteral("1/0");
    made.optimization = true;
    ASSERT_TRUE(made.process_target_definition(QStringLiteral("0.3")));
    made.weight = 1.0f;
    made.compute();
    EXPECT_FALSE(made.valid_result);
    EXPECT_TRUE(std::isfinite(list.fit_deviation()));
    // The one quantity, of weight 1, contributes its squared distance from the target: (0 - 0.3)^2
    // = 0.09.
    EXPECT_FLOAT_EQ(list.fit_deviation(), 0.09f);
}

TEST_F(IqFunctionTest, EditRepeatsThePromptUntilTheFormulaParses)
{
    scripted_dialogs().clear();
    runner.queue(ok_base_dialog);
    // The answers follow the course of edit: a bad formula, OK on the message, then a good
    // formula. That gives the three log entries checked below.
    scripted_dialogs().queue_text(QStringLiteral("1+"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("4/2"));
    q.edit();
    EXPECT_EQ(q.the_function, QStringLiteral("4/2"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("1+\n\ris not a valid function!")});
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Integral quantity function"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter formula: "));
}

TEST_F(IqFunctionTest, CancelKeepsTheFormula)
{
    q.the_function = QStringLiteral("3");
    scripted_dialogs().clear();
    runner.queue(ok_base_dialog);
    scripted_dialogs().queue_cancel();
    q.edit();
    EXPECT_EQ(q.the_function, QStringLiteral("3"));
    // Cancel in the base dialog ends edit before the formula prompt, so the log stays empty.
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).Cancel_button); });
    scripted_dialogs().clear();
    q.edit();
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(IqFunctionTest, FormulaFollowsTheBaseStream)
{
    q.the_function = QStringLiteral("SQRT(16)");
    q.nickname = QStringLiteral("root");
    iq_function back;
    // A formula read out of step with the base fields would garble one of the two strings or leave
    // bytes over.
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_EQ(back.the_function, q.the_function);
    EXPECT_EQ(back.nickname, q.nickname);
}

}  // namespace iq_function_test
