/*
 * Runs set_timer_parameters with scripted steps in place of a user. answer_with installs a modal
 * runner that hands each opened dialog to the next step; the step edits the widgets and its return
 * value becomes the dialog's result. The steps must be in place before set_timer_parameters is
 * called, since that call returns only when the dialog has been answered. Afterwards the tests
 * compare the window's automation members, and shown tells how often the dialog came up.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/automation_dialog.h"
#include "foundation/modal_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

class automation_dialog_test : public engine_window_test {
protected:
    using step = std::function<int(Tautomation_dialog&)>;

    void answer_with(std::vector<step> steps)
    {
        steps_ = std::move(steps);
        // A test may call this more than once; the count starts again so that the new list is used
        // from its first step.
        shown = 0;
        // A dialog beyond the last step fails the test and is rejected, so a dialog that keeps
        // reopening ends instead of reading past the vector. The cast to a reference throws
        // std::bad_cast if another kind of dialog appears.
        previous_ = install_modal_runner([this](QDialog& dialog) {
            EXPECT_LT(shown, steps_.size());
            return shown < steps_.size() ? steps_[shown++](dynamic_cast<Tautomation_dialog&>(dialog))
                                         : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        install_modal_runner(previous_);
        engine_window_test::TearDown();
    }
    size_t shown = 0;

private:
    std::vector<step> steps_;
    modal_runner previous_;
};

TEST_F(automation_dialog_test, clear_and_ok_store_an_empty_log_file_and_the_values)
{
    window->automation_log_file = QStringLiteral("/tmp/some.log");
    window->automation_time_interval = 1000;
    answer_with({[](Tautomation_dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Automation"));
        EXPECT_EQ(d.description_label->text(), QStringLiteral("Automation parameters"));
        // The number is shown with a leading blank, so the comparison includes it.
        EXPECT_EQ(d.interval_edit->text(), QStringLiteral(" 1000"));
        EXPECT_EQ(d.log_file_label->text(), QStringLiteral("/tmp/some.log"));
        // click() runs the connected slots before it returns, so the file name is already cleared
        // when the step accepts the dialog.
        d.clear_log_file_button->click();
        d.interval_edit->setText(QStringLiteral("250"));
        d.time_edit->setText(QStringLiteral("60000"));
        d.cycle_check->setChecked(true);
        d.clear_logfile_checkbox->setChecked(true);
        return int(QDialog::Accepted);
    }});
    window->set_timer_parameters();
    EXPECT_TRUE(window->automation_log_file.isEmpty());
    EXPECT_EQ(window->automation_time_interval, 250);
    EXPECT_EQ(window->automation_maximum_time, 60000);
    EXPECT_TRUE(window->automation_cycle);
    EXPECT_TRUE(window->automation_clear_log_file);
}

TEST_F(automation_dialog_test, an_interval_that_is_no_whole_number_keeps_the_dialog_open)
{
    // "abc" and "0" each bring one warning and the dialog again, and "500" ends the loop, which
    // makes three showings. Zero is turned down with the same message as text that is no number.
    answer_with({[](Tautomation_dialog& d) {
                     d.interval_edit->setText(QStringLiteral("abc"));
                     return int(QDialog::Accepted);
                 },
                 [](Tautomation_dialog& d) {
                     d.interval_edit->setText(QStringLiteral("0"));
                     return int(QDialog::Accepted);
                 },
                 [](Tautomation_dialog& d) {
                     d.interval_edit->setText(QStringLiteral("500"));
                     return int(QDialog::Accepted);
                 }});
    window->set_timer_parameters();
    EXPECT_EQ(shown, 3u);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: abc could not be converted to a number."),
                           QStringLiteral("Warning: 0 could not be converted to a number.")}));
    EXPECT_EQ(window->automation_time_interval, 500);

    // Cancel keeps everything.
    answer_with({[](Tautomation_dialog& d) {
        // 70 would be a valid interval, so the 500 that remains shows that the result code
        // decides, not the content of the field.
        d.interval_edit->setText(QStringLiteral("70"));
        return int(QDialog::Rejected);
    }});
    window->set_timer_parameters();
    EXPECT_EQ(window->automation_time_interval, 500);
}

}  // namespace
