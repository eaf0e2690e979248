/*
 * Runs the program's input windows with a scripted user and checks what they show and what they
 * leave in the caller's values. A scripted_modal_runner takes queued steps, each run while a
 * dialog is shown modally, and scripted_dialogs answers the standard dialogs and logs them. Steps
 * and answers must therefore be queued before the call that opens the window. The rule behind most
 * of the tests is that OK stores the input and that leaving in another way changes nothing. The
 * texts and the layout of the windows are checked too, also with German words.
 */
#include "foundation/basic_dialog.h"
#include "foundation/comment_dialog.h"
#include "foundation/editor.h"
#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/touch_input_dialog.h"
#include "foundation/touch_keyboard.h"
#include "foundation/tests/dialog_test_support.h"
#include "foundation/tests/file_fixture.h"
#include "test_support/layout_check.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace basic_dialog_cases {

// A parameter dialog whose value passes only when it reads "good".
class checked_dialog : public TBasic_dialog {
public:
    // The field is a child of the frame, so its position is relative to the frame and not to the
    // window.
    checked_dialog() : value_edit(new QLineEdit(Bevel1)) { value_edit->setGeometry(16, 16, 200, 24); }

    // Fills the field from the value. Doing this again after a refusal would wipe out what the
    // user typed, which the loop test would notice as a wrong text in the field.
    void copy_original_values_to_dialog() override
    {
        TBasic_dialog::copy_original_values_to_dialog();
        value_edit->setText(value);
    }

    // Takes over the value only when it passes, so a refused text never reaches value. The counter
    // shows whether the dialog asked at all: it must after OK and must not after Cancel or the
    // close box.
    bool user_values_are_ok() override
    {
        ++asked;
        if (value_edit->text() != QLatin1String("good"))
            return false;
        value = value_edit->text();
        return true;
    }

    QLineEdit* value_edit;
    QString value = QStringLiteral("start");
    int asked = 0;
};

enum class user_action { ok, cancel, close_box, return_key, escape_key };

struct user_step {
    QString typed;  // typed before the action; empty types nothing
    user_action action;
};

struct loop_case {
    const char* name;
    std::vector<user_step> steps;
    int result;
    int asked;
    QString value;
};

TEST(BasicDialog, ShowsAgainWithTheInputUntilAcceptedOrLeft)
{
    // Each step is one showing of the dialog, followed by the result, the number of checks and the
    // value at the end. In "refused twice, then cancelled", "bad" and "worse" are each checked
    // once, Cancel is not, so asked is 2 and the value is still "start".
    const std::vector<loop_case> cases = {
        {"accepted at once", {{"good", user_action::ok}}, QDialog::Accepted, 1, "good"},
        {"refused, then accepted", {{"bad", user_action::ok}, {"good", user_action::ok}}, QDialog::Accepted, 2, "good"},
        {"refused twice, then cancelled",
         {{"bad", user_action::ok}, {"worse", user_action::ok}, {"", user_action::cancel}},
         QDialog::Rejected,
         2,
         "start"},
        {"refused, then closed by the close box", {{"bad", user_action::ok}, {"good", user_action::close_box}},
         QDialog::Rejected, 1, "start"},
        {"closed by the close box at once", {{"good", user_action::close_box}}, QDialog::Rejected, 0, "start"},
        {"Return presses OK", {{"bad", user_action::return_key}, {"good", user_action::return_key}}, QDialog::Accepted,
         2, "good"},
        {"Escape cancels", {{"good", user_action::escape_key}}, QDialog::Rejected, 0, "start"},
    };
    for (const loop_case& c : cases) {
        SCOPED_TRACE(c.name);
        checked_dialog dialog;
        dialog.my_caption = "Check";
        scripted_modal_runner runner;
        // The text expected in the field at the next showing. The steps share it by reference and
        // bring it up to date, so it must outlive user_interaction.
        QString in_the_field = dialog.value;
        for (const user_step& step : c.steps) {
            // The steps are only stored here and run later, inside user_interaction; step is
            // copied into each of them.
            runner.queue([&, step](QDialog&) {
                // The field still holds what the user typed before.
                EXPECT_EQ(dialog.value_edit->text(), in_the_field);
                if (!step.typed.isEmpty()) {
                    type_into(dialog.value_edit, step.typed);
                    in_the_field = step.typed;
                }
                switch (step.action) {
                case user_action::ok: click(dialog.OK_button); break;
                case user_action::cancel: click(dialog.Cancel_button); break;
                case user_action::close_box: dialog.close(); break;
                case user_action::return_key: QTest::keyClick(dialog.value_edit, Qt::Key_Return); break;
                case user_action::escape_key: QTest::keyClick(dialog.value_edit, Qt::Key_Escape); break;
                }
            });
        }
        // Fills the field, shows the dialog and shows it again after each refusal; it returns once
        // the input is accepted or the dialog is left.
        dialog.user_interaction();
        EXPECT_TRUE(runner.all_steps_taken());
        // As many showings as steps: a refusal opened the dialog once more, and an accepted or
        // cancelled one did not.
        EXPECT_EQ(runner.shown.size(), qsizetype(c.steps.size()));
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.asked, c.asked);
        EXPECT_EQ(dialog.value, c.value);
    }
}

TEST(BasicDialog, BaseDialogAcceptsUnlessCancelled)
{
    for (const bool ok : {true, false}) {
        TBasic_dialog dialog;
        dialog.my_caption = "Parameters";
        dialog.my_description = "Some values";
        scripted_modal_runner runner;
        runner.queue([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), "Parameters");
            EXPECT_EQ(dialog.description_label->text(), "Some values");
            click(ok ? dialog.OK_button : dialog.Cancel_button);
        });
        dialog.user_interaction();
        EXPECT_EQ(runner.shown, QStringList{"Parameters"});
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // The base dialog has no values of its own to check, so its answer follows from how it was
        // closed.
        EXPECT_EQ(dialog.user_values_are_ok(), ok);
    }
}

TEST(BasicDialog, WindowLayout)
{
    TBasic_dialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Basic dialog");
    EXPECT_EQ(dialog.description_label->text(), "This is a short description");
    EXPECT_EQ(dialog.size(), QSize(381, 232));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.Bevel1->geometry(), QRect(8, 32, 368, 145));
    EXPECT_EQ(dialog.description_label->pos(), QPoint(8, 8));
    EXPECT_EQ(dialog.description_label->font().family(), "Tahoma");
    EXPECT_EQ(dialog.description_label->font().pixelSize(), 13);
    EXPECT_EQ(dialog.OK_button->geometry(), QRect(60, 192, 75, 25));
    EXPECT_EQ(dialog.Cancel_button->geometry(), QRect(244, 192, 75, 25));
    EXPECT_EQ(dialog.OK_button->text(), "OK");
    EXPECT_EQ(dialog.Cancel_button->text(), "Cancel");
    EXPECT_TRUE(dialog.OK_button->isDefault());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    dialog.show();
    // Checked after show, when the widgets have their final sizes.
    EXPECT_EQ(layout_problems(dialog), QStringList());
}

// A dialog whose fields need more height than the screen has: it opens inside the screen with its
// buttons, and its frame scrolls to the last field.
class tall_dialog : public TBasic_dialog {
public:
    explicit tall_dialog(int rows)
    {
        auto* form = new QFormLayout(Bevel1);
        for (int i = 0; i < rows; ++i) {
            fields.push_back(new QLineEdit(QString::number(i), Bevel1));
            form->addRow(QStringLiteral("Field %1:").arg(i), fields.back());
        }
        // Comes after the rows, since the height that the frame needs depends on them.
        fit_client_to_bevel();
    }
    std::vector<QLineEdit*> fields;
};

TEST(BasicDialog, AFrameTallerThanTheScreenScrollsInsideIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Three rows fit on the screen and must not get a scroll area; eighty do not fit and must get
    // one.
    for (const int rows : {3, 80}) {
        SCOPED_TRACE(rows);
        tall_dialog dialog(rows);
        dialog.show();
        // The sizes below count only once the window is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* scroller = dialog.findChild<QScrollArea*>();
        EXPECT_EQ(scroller != nullptr, rows > 3);
        EXPECT_LE(dialog.height(), screen.height());
        for (QPushButton* button : {dialog.OK_button, dialog.Cancel_button})
            EXPECT_TRUE(dialog.rect().contains(button->geometry()));
        QLineEdit* last = dialog.fields.back();
        if (scroller) {
            // The scroll area ends above the buttons, so they stay in reach wherever the frame is
            // scrolled to.
            EXPECT_LE(scroller->geometry().bottom(), dialog.OK_button->geometry().top());
            scroller->ensureWidgetVisible(last);
            // Lets the scrolling take effect before the position of the field is read.
            QApplication::processEvents();
        }
        // The field sits inside the frame, and perhaps inside the scroll area, so its corner is
        // converted to the window's coordinates before it is compared with the window.
        const QRect shown(last->mapTo(&dialog, QPoint()), last->size());
        EXPECT_TRUE(dialog.rect().contains(shown)) << shown.y() << " in " << dialog.height();
        EXPECT_EQ(layout_faults(dialog), QStringList());
    }
}

// ---- One-line input ----

TEST(InputDialogs, InputboxSetsTheValueOnlyOnOk)
{
    struct input_case {
        const char* name;
        std::function<void()> answer;
        bool result;
        QString value;
    };
    // Confirming without typing counts as success and keeps the old text; only the return value
    // tells it from a cancelled box.
    const std::vector<input_case> cases = {
        {"typed", [] { scripted_dialogs().queue_text("new text"); }, true, "new text"},
        {"confirmed as it was", [] { scripted_dialogs().queue_button(dialog_answer::ok); }, true, "old"},
        {"cancelled", [] { scripted_dialogs().queue_cancel(); }, false, "old"},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the answers and log entries of the case before, as the test expects exactly one
        // entry in the log.
        scripted_dialogs().clear();
        c.answer();
        QString value = "old";
        EXPECT_EQ(my_inputbox("Caption", "Hint:", value), c.result);
        EXPECT_EQ(value, c.value);
        ASSERT_EQ(scripted_dialogs().log.size(), 1u);
        EXPECT_EQ(scripted_dialogs().log[0].kind, "input");
        EXPECT_EQ(scripted_dialogs().log[0].caption, "Caption");
        EXPECT_EQ(scripted_dialogs().log[0].text, "Hint:");
    }
}

// Sets the global tablet_mode for one test and puts it back at the end of the scope, also when an
// ASSERT leaves the test early. Otherwise the tests that follow would open the other kind of input
// window.
class tablet_mode_as {
public:
    explicit tablet_mode_as(bool on) : before_(tablet_mode) { tablet_mode = on; }
    ~tablet_mode_as()
    {
        tablet_mode = before_;
        reset_input_dialog_globals();
    }

private:
    bool before_;
};

TEST(InputDialogs, TemporaryStringWithoutTabletMode)
{
    // Without tablet mode the input goes through the standard input dialog, which scripted_dialogs
    // answers.
    tablet_mode_as keyboard(false);
    enum class answer { typed, confirmed, cancelled };
    struct temporary_case {
        const char* name;
        QString start;
        answer given;
        bool result;
        QString temporary;
    };
    // The field holds "last" for an empty start and for "null", the start otherwise; confirming
    // without typing shows which.
    const std::vector<temporary_case> cases = {
        {"empty start, typed", "", answer::typed, true, "typed"},
        {"empty start, confirmed", "", answer::confirmed, true, "last"},
        {"null, confirmed", "null", answer::confirmed, true, "last"},
        {"null, cancelled", "null", answer::cancelled, false, "last"},
        {"start, confirmed", "abc", answer::confirmed, true, "abc"},
        {"start, typed", "abc", answer::typed, true, "typed"},
        {"start, cancelled", "abc", answer::cancelled, false, "last"},
    };
    for (const temporary_case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_dialogs().clear();
        // Set anew for each case, because a confirmed case replaces it and the next one expects
        // "last" again.
        view_dialog_temporary_string = "last";
        if (c.given == answer::typed)
            scripted_dialogs().queue_text("typed");
        else if (c.given == answer::confirmed)
            scripted_dialogs().queue_button(dialog_answer::ok);
        else
            scripted_dialogs().queue_cancel();
        EXPECT_EQ(edit_temporary_string("Name", "Enter the name:", c.start), c.result);
        // Cancelling leaves the global as it was: with the start "abc" it still holds "last", so
        // the start is not stored there before the user confirms.
        EXPECT_EQ(view_dialog_temporary_string, c.temporary);
        ASSERT_EQ(scripted_dialogs().log.size(), 1u);
        EXPECT_EQ(scripted_dialogs().log[0].caption, "Name");
        EXPECT_EQ(scripted_dialogs().log[0].text, "Enter the name:");
    }
}

TEST(InputDialogs, TemporaryStringOnTheTouchScreen)
{
    tablet_mode_as touch(true);
    struct touch_case {
        const char* name;
        QString start;
        QString field;
        bool ok;
        QString temporary;
    };
    // Here "null" opens an empty field, whereas the standard dialog above shows the last text for
    // it. The steps type one "!" at the end, so "abc" becomes "abc!" when confirmed and the global
    // stays "last" when cancelled.
    const std::vector<touch_case> cases = {
        {"empty start shows the last text", "", "last", true, "last!"},
        {"null starts empty", "null", "", true, "!"},
        {"a start shows the start", "abc", "abc", true, "abc!"},
        {"cancelled", "abc", "abc", false, "last"},
    };
    for (const touch_case& c : cases) {
        SCOPED_TRACE(c.name);
        view_dialog_temporary_string = "last";
        scripted_modal_runner runner;
        runner.queue([&](QDialog& shown) {
            // A cast to a reference throws if another kind of dialog is shown, so the test fails
            // instead of reading a wrong object.
            auto& dialog = dynamic_cast<Ttouch_input_dialog&>(shown);
            EXPECT_EQ(dialog.explanation_label->text(), "Enter the name:");
            EXPECT_EQ(dialog.text_editor->text(), c.field);
            EXPECT_EQ(dialog.focusWidget(), dialog.text_editor);
            // Puts the cursor at the end without selecting, so that the "!" is added to the text
            // and does not replace it.
            dialog.text_editor->end(false);
            QTest::keyClick(dialog.text_editor, Qt::Key_Exclam);
            click(c.ok ? dialog.OKBtn : dialog.CancelBtn);
        });
        EXPECT_EQ(edit_temporary_string("Name", "Enter the name:", c.start), c.ok);
        EXPECT_EQ(runner.shown, QStringList{"Name"});
        EXPECT_EQ(view_dialog_temporary_string, c.temporary);
        // The touch window takes the place of the standard input dialog, so nothing may have been
        // asked there.
        EXPECT_TRUE(scripted_dialogs().log.empty());
    }
}

TEST(InputDialogs, TouchKeyboardTypesIntoTheField)
{
    Ttouch_input_dialog dialog;
    dialog.setWindowTitle("Name");
    dialog.explanation_label->setText("Enter the name of the sample:");
    dialog.show();
    dialog.text_editor->setFocus();
    // The keys are looked up by the caption they show at that moment, so "A" is found only after
    // Shift. The clicks give "hiA", a blank, "12" with the 2 taken back, then "3-"; the double
    // Shift cancels itself, and q stays small.
    for (const char* key : {"h", "i", "Shift", "A", "Space", "1", "2", "Backspace", "3", "-", "Shift", "Shift", "q"})
        click(dialog.key(key));
    EXPECT_EQ(dialog.text_editor->text(), "hiA 13-q");
    // Shift shows capitals until the next character or the next Shift.
    EXPECT_EQ(dialog.key("A"), nullptr);
    click(dialog.key("Shift"));
    EXPECT_NE(dialog.key("A"), nullptr);
    click(dialog.key("Shift"));
    EXPECT_EQ(dialog.key("A"), nullptr);
    // A key that took the focus would take it from the text field, and the cursor there would be
    // lost at the first click.
    for (QPushButton* key : dialog.keyboard->keys)
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->text().toStdString();
    EXPECT_EQ(layout_problems(dialog), QStringList());
}

// ---- Comment and text windows ----

TEST(InputDialogs, MemoStringEditsTheLines)
{
    // Runs the same edits with both ways out, so the two results differ by the button alone.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        scripted_modal_runner runner;
        runner.queue([&](QDialog& shown) {
            auto& dialog = dynamic_cast<Tcomment_dialog&>(shown);
            EXPECT_EQ(dialog.memo->toPlainText(), "first\nsecond\nthird");
            dialog.memo->moveCursor(QTextCursor::End);
            QTest::keyClick(dialog.memo, Qt::Key_Return);
            QTest::keyClicks(dialog.memo, "fourth");
            EXPECT_EQ(layout_problems(dialog), QStringList());
            click(ok ? dialog.OKBtn : dialog.CancelBtn);
        });
        // Mixed line breaks on purpose: the window shows three lines for them, and OK joins all
        // lines with CR LF, while Cancel leaves even the lone CR in place.
        QString text = "first\r\nsecond\rthird";
        edit_memo_string("Edit script", text);
        // The runner lists window titles; the title is the comment window's own and not the
        // caption passed in.
        EXPECT_EQ(runner.shown, QStringList{"Change object comment"});
        EXPECT_EQ(text, ok ? "first\r\nsecond\r\nthird\r\nfourth" : "first\r\nsecond\rthird");
    }
}

TEST(TextEditor, SavesTheLinesAsSingleByteText)
{
    file_fixture::scratch_folder folder;
    Teditor editor;
    EXPECT_EQ(editor.windowTitle(), "Text Editor");
    ASSERT_EQ(editor.MainMenu1->actions().size(), 1);
    EXPECT_EQ(editor.MainMenu1->actions().front()->text(), "SaveAs");
    // UTF-8 bytes for the umlauts, which have a single-byte form, and an empty line in the middle
    // that must not get lost.
    editor.thelines->setPlainText(QString::fromUtf8("Zeile 1\n\xC3\x84 und \xC3\xBC\n\nlast"));

    const QString saved = folder.file("lines.txt");
    scripted_dialogs().queue_file(saved);
    editor.SaveAs1->trigger();
    // Each umlaut is one byte, C4 and FC, and the last line ends with CR LF although the text in
    // the window has no break there.
    EXPECT_EQ(file_fixture::read_file(saved), QByteArray("Zeile 1\r\n\xC4 und \xFC\r\n\r\nlast\r\n"));

    const QString cancelled = folder.file("cancelled.txt");
    scripted_dialogs().queue_cancel();
    editor.SaveAs1->trigger();
    EXPECT_FALSE(QFile::exists(cancelled));
    // The folder still holds the first file alone, so cancelling wrote nothing under another name
    // either.
    EXPECT_EQ(file_fixture::entries_of(folder.path()), QStringList{"lines.txt"});
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // The folder does not exist, so the file cannot be created, and the user must be told with one
    // message. The list of messages was empty just before.
    scripted_dialogs().queue_file(folder.file("missing/folder/x.txt"));
    editor.SaveAs1->trigger();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // Shown modally like every dialog window.
    scripted_modal_runner runner;
    runner.queue([](QDialog& shown) { EXPECT_EQ(layout_problems(shown), QStringList()); });
    run_modal(editor);
    EXPECT_EQ(runner.shown, QStringList{"Text Editor"});
}

TEST(InputDialogs, TextsGoThroughTheWordTable)
{
    // The table must be in place before the windows are built, since the tests read their texts
    // right after construction.
    german_words words({{"Basic dialog", "Basisdialog"},
                        {"This is a short description", "Kurze Beschreibung"},
                        {"Cancel", "Abbrechen"},
                        {"Change object comment", "Kommentar ändern"},
                        {"Text Editor", "Texteditor"},
                        {"SaveAs", "Speichern unter"},
                        {"Space", "Leertaste"}});
    TBasic_dialog basic;
    EXPECT_EQ(basic.windowTitle(), "Basisdialog");
    EXPECT_EQ(basic.description_label->text(), "Kurze Beschreibung");
    EXPECT_EQ(basic.Cancel_button->text(), "Abbrechen");
    // A word without an entry in the table is shown as it is.
    EXPECT_EQ(basic.OK_button->text(), "OK");
    Tcomment_dialog comment;
    EXPECT_EQ(comment.windowTitle(), "Kommentar ändern");
    EXPECT_EQ(comment.CancelBtn->text(), "Abbrechen");
    Teditor editor;
    EXPECT_EQ(editor.windowTitle(), "Texteditor");
    EXPECT_EQ(editor.SaveAs1->text(), "Speichern unter");
    Ttouch_input_dialog touch;
    // The keyboard's captions are translated too, so its blank key is found under the German word.
    EXPECT_NE(touch.key("Leertaste"), nullptr);
    basic.show();
    touch.show();
    // The German texts have other lengths than the English ones, and the layout must hold them as
    // well.
    EXPECT_EQ(layout_problems(basic), QStringList());
    EXPECT_EQ(layout_problems(touch), QStringList());
}

}  // namespace basic_dialog_cases
