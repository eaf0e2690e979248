/*
 * Tests the fit dialog and the rating dialog as the main window opens them, with nobody at the
 * screen. A replaced modal runner hands each dialog shown to the next step of a list, which reads
 * or fills the controls and returns Accepted or Rejected. The window then takes the values over,
 * or shows the dialog again when it refuses one, which uses up the next step. The number of steps
 * run, the messages and the window's fields together tell how an answer was handled.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/fit_dialogs.h"
#include "fitting/fit_parameter.h"
#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// Each showing of a dialog is answered by the next step: it fills the controls and gives the answer.
class fit_dialogs_test : public engine_window_test {
protected:
    using step = std::function<int(QDialog&)>;

    // Takes one step for each expected showing, a repeated one after a refused value included. A
    // further call brings a new list and counts from 0 again.
    void answer_with(std::vector<step> steps)
    {
        steps_ = std::move(steps);
        shown = 0;
        previous_ = install_modal_runner([this](QDialog& dialog) {
            // A showing beyond the list fails the test and is answered with Rejected, so that a
            // dialog that keeps reopening cannot hang the run or read past the last step.
            EXPECT_LT(shown, steps_.size());
            // The count goes up before the step runs, so a dialog opened from within a step would
            // get the following one.
            return shown < steps_.size() ? steps_[shown++](dialog) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        install_modal_runner(previous_);
        // The slider range is a setting outside the window, and a test here changes it; without
        // this the next test would start with 7.5.
        thickness_slider_range = saved_slider_range_;
        reset_honey_mode_settings();
        engine_window_test::TearDown();
    }
    // A cast to a reference throws std::bad_cast on a dialog of another class, so a step cannot go
    // on with the wrong one.
    static Tfit_dialog& fit(QDialog& dialog) { return dynamic_cast<Tfit_dialog&>(dialog); }
    static TRATING_DIALOG& rating(QDialog& dialog) { return dynamic_cast<TRATING_DIALOG&>(dialog); }

    size_t shown = 0;

private:
    std::vector<step> steps_;
    modal_runner previous_;
    // Read when the fixture object is made, before SetUp creates a window, so it is the value from
    // before the test.
    float saved_slider_range_ = thickness_slider_range;
};

TEST_F(fit_dialogs_test, a_tolerance_in_exponent_form_is_taken_and_shown_in_fixed_form)
{
    QString shown_again;
    QString caption;
    answer_with({[&](QDialog& d) {
                     caption = d.windowTitle();
                     fit(d).tolerance_edit->setText(QStringLiteral("1e-6"));
                     fit(d).restart_editor->setText(QStringLiteral("3"));
                     fit(d).skip_window_update_checkbox->setChecked(true);
                     return int(QDialog::Accepted);
                 },
                 [&](QDialog& d) {
                     shown_again = fit(d).tolerance_edit->text();
                     // Typed and then rejected: the tolerance must still be 1e-6 afterwards, not
                     // 0.5.
                     fit(d).tolerance_edit->setText(QStringLiteral("0.5"));
                     return int(QDialog::Rejected);
                 }});
    window->edit_fit_parameters();
    EXPECT_EQ(caption, QStringLiteral("Fit dialog"));
    EXPECT_FLOAT_EQ(window->tolerance, 1e-6f);
    EXPECT_EQ(window->no_fit_restarts, 3);
    EXPECT_TRUE(window->skip_window_update_during_fit);
    window->edit_fit_parameters();
    // With eight decimals 1e-6 is 0.00000100, ten characters, which two leading blanks fill up to
    // twelve.
    EXPECT_EQ(shown_again, QStringLiteral("  0.00000100"));
    EXPECT_FLOAT_EQ(window->tolerance, 1e-6f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// The two fit choices of Options > Fit are marked as the flags stand, and the fit dialog's boxes
// show the choice made there; a choice made in the dialog marks the menu when it next opens.
TEST_F(fit_dialogs_test, the_fit_choices_show_their_state_in_the_menu_and_the_dialog)
{
    QAction* spectra_only = nullptr;
    QAction* quantities = nullptr;
    for (QAction* item : window->MainMenu1->findChildren<QAction*>()) {
        if (item->text() == QStringLiteral("Fit spectra, do not compute optical functions and integral quantities"))
            spectra_only = item;
        if (item->text() == QStringLiteral("Optimize integral quantities, ignore measured spectra"))
            quantities = item;
    }
    ASSERT_NE(spectra_only, nullptr);
    ASSERT_NE(quantities, nullptr);
    ASSERT_TRUE(spectra_only->isCheckable() && quantities->isCheckable());
    // The state a new window starts with: integral quantities are optimized, and the choice of
    // spectra only is off.
    EXPECT_FALSE(spectra_only->isChecked());
    EXPECT_TRUE(quantities->isChecked());

    struct boxes {
        bool fit_spectra, no_optical_functions, no_integral_quantities;
        // Lets one check compare all three boxes at once.
        bool operator==(const boxes&) const = default;
    };
    boxes seen{};
    const auto read_boxes = [&seen](QDialog& d) {
        seen = {fit(d).fit_spectra_ignore_iq_optimization_check->isChecked(), fit(d).exclude_opt_func_check->isChecked(),
                fit(d).exclude_int_quant_check->isChecked()};
    };
    // Chosen twice: the second choice keeps the mark rather than taking it away.
    for (int i = 0; i < 2; ++i)
        spectra_only->trigger();
    EXPECT_TRUE(spectra_only->isChecked());
    EXPECT_FALSE(quantities->isChecked());
    answer_with({[&](QDialog& d) {
        // The boxes are read before the step changes one, so the values seen are those the menu
        // choice produced.
        read_boxes(d);
        fit(d).fit_spectra_ignore_iq_optimization_check->setChecked(false);
        return int(QDialog::Accepted);
    }});
    window->edit_fit_parameters();
    EXPECT_EQ(seen, (boxes{true, true, true}));
    QMenu* fit_menu = qobject_cast<QMenu*>(spectra_only->parent());
    ASSERT_NE(fit_menu, nullptr);
    // The marks are refreshed when the menu is about to open. Raising the signal directly does
    // this without showing a menu, and the connected code has run before the next line.
    QMetaObject::invokeMethod(fit_menu, "aboutToShow", Qt::DirectConnection);
    EXPECT_FALSE(spectra_only->isChecked());
    EXPECT_TRUE(quantities->isChecked());

    quantities->trigger();
    answer_with({[&](QDialog& d) {
        read_boxes(d);
        return int(QDialog::Rejected);
    }});
    window->edit_fit_parameters();
    // Only the first box was cleared in the dialog and the other two were left ticked, so the menu
    // choice must clear all three. The last reading was all true, so these values come from this
    // showing.
    EXPECT_EQ(seen, (boxes{false, false, false}));
    EXPECT_TRUE(quantities->isChecked());
}

TEST_F(fit_dialogs_test, only_a_bad_slider_range_keeps_the_fit_dialog_open)
{
    // A value to recognize: the unreadable "soon" must leave it as it is.
    window->time_threshold = 2.0f;
    answer_with({[](QDialog& d) {
                     fit(d).time_threshold_edit->setText(QStringLiteral("soon"));
                     fit(d).slider_range_editor->setText(QStringLiteral("wide"));
                     return int(QDialog::Accepted);
                 },
                 [](QDialog& d) {
                     // Only the slider range is corrected. "soon" stays in its box, and the dialog
                     // closes all the same.
                     fit(d).slider_range_editor->setText(QStringLiteral("7.5"));
                     return int(QDialog::Accepted);
                 }});
    window->edit_fit_parameters();
    EXPECT_EQ(shown, 2u);
    EXPECT_FLOAT_EQ(thickness_slider_range, 7.5f);
    EXPECT_FLOAT_EQ(window->time_threshold, 2.0f);
    // The first showing warns about both texts, the second only about "soon" again, which makes
    // three messages in this order.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: soon could not be converted to a number."),
                           QStringLiteral("Warning: wide could not be converted to a number."),
                           QStringLiteral("Warning: soon could not be converted to a number.")}));
}

TEST_F(fit_dialogs_test, the_rating_dialog_refuses_a_decimal_comma_and_copies_back_on_ok)
{
    // The dialog's controls are numbered from 1, so element 0 stays unused.
    std::array<QString, 5> thresholds_shown;
    QString start_text;
    answer_with({[&](QDialog& d) {
                     for (size_t k = 1; k <= 4; ++k)
                         thresholds_shown[k] = rating(d).threshold_edit[k]->text();
                     start_text = rating(d).description_edit[5]->text();
                     rating(d).threshold_edit[4]->setText(QStringLiteral("0,02"));
                     // Entered only in the first showing; it must survive the refusal, as the
                     // second step corrects nothing but the threshold.
                     rating(d).description_edit[4]->setText(QStringLiteral("Poor"));
                     return int(QDialog::Accepted);
                 },
                 [](QDialog& d) {
                     rating(d).threshold_edit[4]->setText(QStringLiteral("0.02"));
                     return int(QDialog::Accepted);
                 }});
    window->Rating1Click();
    EXPECT_EQ(start_text, QStringLiteral("Rejected"));
    // Seven decimals in ten characters: 0.00001 becomes 0.0000100 with one leading blank.
    EXPECT_EQ(thresholds_shown[1], QStringLiteral(" 0.0000100"));
    EXPECT_EQ(thresholds_shown[4], QStringLiteral(" 0.0100000"));
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: 0,02 could not be converted to a number.")});
    // Control 4 belongs to table entry 3, as the table counts from 0. Entry 4 is checked below to
    // show that the neighbouring row was not touched.
    EXPECT_FLOAT_EQ(window->rating_table[3].threshold, 0.02f);
    EXPECT_EQ(window->rating_table[3].text, QStringLiteral("Poor"));
    EXPECT_FLOAT_EQ(window->rating_table[4].threshold, 0.1f);

    answer_with({[](QDialog& d) {
        rating(d).description_edit[1]->setText(QStringLiteral("Perfect"));
        return int(QDialog::Rejected);
    }});
    window->Rating1Click();
    // The new text was typed into control 1, but the dialog was rejected, so entry 0 keeps its old
    // text.
    EXPECT_EQ(window->rating_table[0].text, QStringLiteral("Excellent"));
}

}  // namespace
