#include "integral_quantities/iq_function.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "test_support/scripted_user_dialogs.h"

namespace iq_function_test {

class IqFunctionTest : public ::testing::Test {
protected:
    void SetUp() override { create_message_board(); }
    void TearDown() override
    {
        file_object_version = program_object_version;
        destroy_message_board();
    }
    static void ok_base_dialog(QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); }

    iq_function q;
    scripted_modal_runner runner;
};

TEST_F(IqFunctionTest, NewQuantityAndFormulas)
{
    EXPECT_EQ(q.required_object_generation, 2.86f);
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_EQ(q.thevalue, 1.0f);
    q.the_function = QStringLiteral("2*3+X");
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_FLOAT_EQ(q.thevalue, 6.0f);
    q.the_function = QStringLiteral("2*(3");
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0.0f);
}

TEST_F(IqFunctionTest, EditRepeatsThePromptUntilTheFormulaParses)
{
    scripted_dialogs().clear();
    runner.queue(ok_base_dialog);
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
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_EQ(back.the_function, q.the_function);
    EXPECT_EQ(back.nickname, q.nickname);
}

}  // namespace iq_function_test
