// The element dialogs: the mode chooser, the jump dialog's relative paths and flags, the multi-line
// editor's picture buttons and checks, and the colour buttons.
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "test_support/layout_check.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/jump_to_configuration_dialog.h"
#include "views/mode_dialog.h"
#include "views/stringlist_editor.h"
#include "views/text_view_dialog.h"
#include "views/view_grid_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs every modal dialog through the function and restores the previous runner afterwards.
class modal_script {
public:
    // Installing a runner hands back the one it replaces, which is kept for the destructor.
    // Lambdas passed in mostly capture locals by reference, so the guard has to be declared after
    // those locals and go before them.
    explicit modal_script(modal_runner runner) : previous_(install_modal_runner(std::move(runner))) {}
    // Runs on every way out of the scope, including a failed ASSERT, so a later test does not call
    // a lambda whose captured variables are gone.
    ~modal_script() { install_modal_runner(previous_); }

private:
    modal_runner previous_;
};

// Sets up a dialog in which positions and modes differ, so that mixing up the two shows in the
// result.
void prepare_modes(Tmode_dialog& dialog, int selected)
{
    dialog.my_caption = QStringLiteral("View of integral quantity");
    dialog.my_description = QStringLiteral("Select display mode from the options below:");
    dialog.selected_mode = selected;
    dialog.number_of_modes = 3;
    // Runs parallel to the options: position 0 is mode 0, position 1 is mode 10 and position 2 is
    // mode 1. The count above has to match both lists.
    dialog.assigned_mode = {0, 10, 1};
    dialog.options = {QStringLiteral("Value"), QStringLiteral("Value and target"), QStringLiteral("Name")};
}

TEST(element_dialogs, picking_an_option_shows_its_mode_and_ok_returns_it)
{
    Tmode_dialog dialog;
    prepare_modes(dialog, 1);
    QString label_while_shown;
    // Neither a valid position nor the -1 a combo box uses for no selection, so a script that
    // never ran cannot pass as a real answer.
    int index_while_shown = -2;
    {
        const modal_script script([&](QDialog& shown) {
            index_while_shown = dialog.mode_selection->currentIndex();
            dialog.mode_selection->setCurrentIndex(1);
            // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the
            // script has to send it to trigger the dialog's handler.
            emit dialog.mode_selection->activated(1);
            label_while_shown = dialog.selected_mode_label->text();
            // done() stores the result and hides the dialog; the value returned afterwards is what
            // the code that opened the dialog receives from the runner.
            shown.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        dialog.user_interaction();
    }
    // Mode 1 was preset and sits at position 2, so the dialog looked the position up and did not
    // use the mode as an index.
    EXPECT_EQ(index_while_shown, 2);
    EXPECT_EQ(label_while_shown, QStringLiteral("Selected mode: 10"));
    EXPECT_EQ(dialog.mode_selection->count(), 3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("View of integral quantity"));
    // Position 1 carries mode 10; the mode is returned, not the position.
    EXPECT_EQ(dialog.selected_mode, 10);
}

TEST(element_dialogs, a_mode_no_option_carries_selects_nothing_and_ok_keeps_it)
{
    Tmode_dialog dialog;
    prepare_modes(dialog, 7);
    // A marker text: if the dialog rewrote the label for a mode it cannot find, the check after
    // the interaction would see the change.
    dialog.selected_mode_label->setText(QStringLiteral("before"));
    const modal_script script([&](QDialog& shown) {
        EXPECT_EQ(dialog.mode_selection->currentIndex(), -1);
        shown.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    dialog.user_interaction();
    EXPECT_EQ(dialog.selected_mode_label->text(), QStringLiteral("before"));
    EXPECT_EQ(dialog.selected_mode, 7);
}

TEST(element_dialogs, the_jump_dialog_makes_program_folder_paths_relative_ignoring_case)
{
    const QString folder = executable_directory();
    // With an empty folder the typed paths would already be relative and the cases below would
    // prove nothing.
    ASSERT_FALSE(folder.isEmpty());
    struct path {
        QString typed;
        QString after;
    };
    // The second path has the folder in capitals but the file name in mixed case: the prefix is
    // compared without regard to case, while the rest keeps its spelling. A path outside the
    // folder stays as it is.
    for (const path& p : {path{folder + QStringLiteral("configs/line.mvd"), QStringLiteral("configs/line.mvd")},
                          path{folder.toUpper() + QStringLiteral("Line.kq2"), QStringLiteral("Line.kq2")},
                          path{QStringLiteral("/elsewhere/line.mvd"), QStringLiteral("/elsewhere/line.mvd")}})
    {
        Tjump_to_configuration_dialog dialog;
        dialog.file_edit->setText(p.typed);
        // The conversion happens on this button's click; setting the text alone does not trigger
        // it here.
        dialog.Button2->click();
        EXPECT_EQ(dialog.file_edit->text(), p.after) << p.typed.toStdString();
    }
}

TEST(element_dialogs, the_jump_dialog_runs_its_own_copy_in_and_check_and_its_flags_exclude_each_other)
{
    Tjump_to_configuration_dialog dialog;
    dialog.my_caption = QStringLiteral("Jump");
    dialog.my_filename = QStringLiteral("a.mvd");
    dialog.my_database_check = true;
    bool database_unchecked = false;
    // The script runs inside execute(), after the my_ fields were copied into the widgets and
    // before they are copied back, so it can check the first step and prepare the second.
    const modal_script script([&](QDialog& shown) {
        EXPECT_EQ(dialog.file_edit->text(), QStringLiteral("a.mvd"));
        EXPECT_TRUE(dialog.database_flag->isChecked());
        dialog.ftp_flag->setChecked(true);
        // Noted right after ticking the ftp flag, because the later clicks change the state again.
        database_unchecked = !dialog.database_flag->isChecked();
        // Switching the flag off and on again ends with ftp set and database clear, which the
        // copied-back fields have to show.
        dialog.ftp_flag->setChecked(false);
        dialog.ftp_flag->setChecked(true);
        dialog.file_edit->setText(QStringLiteral("b.mvd"));
        shown.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dialog.execute());
    EXPECT_TRUE(database_unchecked);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Jump"));
    EXPECT_EQ(dialog.my_filename, QStringLiteral("b.mvd"));
    EXPECT_FALSE(dialog.my_database_check);
    EXPECT_TRUE(dialog.my_ftp_check);

    // "Select" puts the chosen file into the edit.
    scripted_dialogs().queue_file(QStringLiteral("/data/c.zqp"));
    // The answer queued before the click takes the place of a real file dialog, which would block
    // the test.
    dialog.Button1->click();
    EXPECT_EQ(dialog.file_edit->text(), QStringLiteral("/data/c.zqp"));
}

TEST(element_dialogs, the_jump_dialog_widens_to_the_whole_database_folder)
{
    const QString deep = GetRoamingUserAppDataPath() + u'/' + application_name()
                         + QStringLiteral("/database/config_templates/of_the_coating_line_of_hall_2/");
    // Three lengths: a short folder, the long one under the user's data path, and a longer one
    // with blanks in it. Each gets a fresh dialog so an earlier widening cannot help a later case.
    for (const QString& text : {QStringLiteral("Folder: /data/base/config_templates/"), QStringLiteral("Folder: ") + deep,
                                QStringLiteral("Folder: ") + deep + QStringLiteral("and one more folder with blanks/")}) {
        SCOPED_TRACE(text.toStdString());
        Tjump_to_configuration_dialog dialog;
        dialog.show_database_folder(text);
        dialog.show();
        // Qt settles the layout when the window is shown, so sizes measured before exposure could
        // be out of date.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.database_label->text(), text);
        // Compared with an empty list instead of testing a flag, so a failure prints the faults
        // found.
        EXPECT_EQ(layout_faults(dialog), QStringList());
    }
}

TEST(element_dialogs, the_editor_picture_buttons_act_only_with_a_metafile)
{
    const QByteArray offered = QByteArray::fromHex("0100000058000000") + QByteArray(80, 'e');
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/emf"), offered);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);

    Tstringlist_editor editor;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Dialog"));
    // No picture is attached yet, so none of the three buttons may act: no file dialog is opened,
    // and the clipboard keeps the offered bytes.
    editor.past_image_button->click();
    editor.copy_image_button->click();
    editor.load_image_button->click();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/emf")), offered);

    QByteArray picture("old");
    // The editor works on the caller's array through this pointer, so the buttons change or read
    // it directly and it has to outlive their clicks.
    editor.my_metafile = &picture;
    editor.past_image_button->click();
    EXPECT_EQ(picture, offered);
    // Changed behind the editor's back: the copy button has to read the array at the click and not
    // an earlier copy.
    picture = "mine";
    editor.copy_image_button->click();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/emf")), QByteArray("mine"));
    // The queued cancel lets the load button reach its file dialog, which leaves one log entry,
    // while the picture must stay unchanged.
    scripted_dialogs().queue_cancel();
    editor.load_image_button->click();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_TRUE(scripted_dialogs().log[0].text.endsWith(QStringLiteral("pictures/*.emf")));
    EXPECT_EQ(picture, QByteArray("mine"));
}

TEST(element_dialogs, the_editor_background_and_picture_checks_exclude_each_other)
{
    Tstringlist_editor editor;
    editor.back_color_check->setChecked(true);
    editor.use_image_check->setChecked(true);
    EXPECT_FALSE(editor.back_color_check->isChecked());
    editor.back_color_check->setChecked(true);
    EXPECT_FALSE(editor.use_image_check->isChecked());
    // Clearing one check does not tick the other, so having neither set is a valid state.
    editor.back_color_check->setChecked(false);
    EXPECT_FALSE(editor.use_image_check->isChecked());
}

TEST(element_dialogs, colour_buttons_take_a_chosen_colour_and_keep_theirs_on_cancel)
{
    bool accept = true;
    QColor preset;
    const modal_script script([&](QDialog& shown) {
        // The cast to a reference throws if some other dialog is opened, so a wrong dialog cannot
        // pass unnoticed.
        auto& chooser = dynamic_cast<QColorDialog&>(shown);
        // Read before the new colour is set, to see the colour the dialog was opened with.
        preset = chooser.currentColor();
        chooser.setCurrentColor(QColor(0x12, 0x34, 0x56));
        shown.done(accept ? QDialog::Accepted : QDialog::Rejected);
        return shown.result();
    });
    Ttext_view_dialog text;
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Text view paramters"));
    // Red sits in the lowest byte: 0x0000FF opens as Qt red, and the choice (0x12, 0x34, 0x56)
    // comes back as 0x563412.
    text.this_color = 0x0000FF;
    text.Button1->click();
    EXPECT_EQ(preset, QColor(Qt::red));
    EXPECT_EQ(text.this_color, 0x563412u);

    Tview_grid_dialog grid;
    grid.my_line_color = 0x00FF00;
    // The script holds this variable by reference, so the same runner now rejects the dialog
    // although it still changes the colour first.
    accept = false;
    grid.line_color_button->click();
    EXPECT_EQ(grid.my_line_color, 0x00FF00u);
    EXPECT_EQ(grid.color_scheme_selection->count(), 7);
    EXPECT_FALSE(grid.color_scheme_checkbox->isChecked());
    // Picking a scheme ticks its checkbox. The signal is sent by hand because it stands for a
    // user's choice.
    emit grid.color_scheme_selection->activated(3);
    EXPECT_TRUE(grid.color_scheme_checkbox->isChecked());
}

}  // namespace
