/*
 * Checks that the toolbar dialog fills its check boxes from its bool fields when it is run and
 * writes the boxes back to the fields afterwards, whichever way it was closed. A modal runner
 * takes the place of the user: it works the boxes and returns the result code. What happens to the
 * boxes is therefore checked inside the step, and the fields after the run.
 */
#include "engine/toolbar_dialog.h"

#include "foundation/modal_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the dialog once, answering with what the step does to it.
void run(TToolbar_dialog& dialog, const std::function<int(TToolbar_dialog&)>& step)
{
    int shown = 0;
    // The runner holds references to locals of this function, so the previous one must be back in
    // place before returning.
    const modal_runner previous = install_modal_runner([&](QDialog& shown_dialog) {
        ++shown;
        return step(dynamic_cast<TToolbar_dialog&>(shown_dialog));
    });
    dialog.user_interaction();
    install_modal_runner(previous);
    // Without this count, a dialog that was never shown would skip the checks inside the step
    // unnoticed.
    EXPECT_EQ(shown, 1);
}

TEST(toolbar_dialog, all_off_clears_the_buttons_and_leaves_the_toolbar_visible)
{
    TToolbar_dialog dialog;
    // Two fields start off and the others keep their defaults, so the step can see a ticked and an
    // unticked box.
    dialog.acquire = false;
    dialog.menu = false;
    run(dialog, [](TToolbar_dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Toolbar dialog"));
        EXPECT_EQ(d.method_check->text(), QStringLiteral("Method  button"));
        EXPECT_EQ(d.import_check->text(), QStringLiteral("Inport button"));
        EXPECT_TRUE(d.method_check->isChecked());
        EXPECT_FALSE(d.acquire_check->isChecked());
        d.alloff_button->click();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (bool button : {dialog.method, dialog.acquire, dialog.import_, dialog.start_, dialog.export_, dialog.workbook,
                        dialog.view, dialog.autoscale, dialog.menu})
        EXPECT_FALSE(button);
    EXPECT_TRUE(dialog.toolbarvisible);

    // "All on" with the toolbar hidden: the buttons on, the toolbar still hidden.
    dialog.toolbarvisible = false;
    // The same dialog runs again, so the boxes have to be filled anew from the fields, including
    // the toolbar field changed in between.
    run(dialog, [](TToolbar_dialog& d) {
        d.allon_button->click();
        return int(QDialog::Accepted);
    });
    for (bool button : {dialog.method, dialog.acquire, dialog.import_, dialog.start_, dialog.export_, dialog.workbook,
                        dialog.view, dialog.autoscale, dialog.menu})
        EXPECT_TRUE(button);
    EXPECT_FALSE(dialog.toolbarvisible);
}

TEST(toolbar_dialog, the_boxes_are_read_back_also_after_cancel)
{
    TToolbar_dialog dialog;
    run(dialog, [](TToolbar_dialog& d) {
        d.view_check->setChecked(false);
        d.toolbarvisible_check->setChecked(false);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Rejecting does not restore the old values: the unticked box still reaches the field.
    EXPECT_FALSE(dialog.view);
    EXPECT_FALSE(dialog.toolbarvisible);
    EXPECT_TRUE(dialog.method);
}

}  // namespace
