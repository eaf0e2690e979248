/*
 * Checks the supervisor's password on its way between the file, the window and the login box, and
 * what a login opens: the Overview and Zoom pages and the Settings menu. Where a test needs files,
 * it writes them before creating the window, which reads them at its start. Dialog answers are
 * queued ahead of the click that uses them. The last two tests turn to the product's vocabulary
 * and when it is used for translation.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/operator_vocabulary.h"
#include "engine/password_files.h"
#include "foundation/language_editor_form.h"
#include "foundation/sprachen.h"
#include "test_support/password_typing.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <sys/stat.h>

namespace {

class supervisor_login_test : public operator_window_test {
protected:
    QString password_path() const { return folders.base() + "tovra_pswd.bin"; }
    // Reads the file afresh at each call, so a comparison shows what is on disk and not what the
    // window holds in tovra_password.
    QString stored_password() const
    {
        QString text;
        read_password_from_file(text, password_path());
        return text;
    }
    // True when both pages and the Settings menu are visible and enabled. False means that at
    // least one of them is not.
    static bool tabs_and_menu_shown(const Tfrontend_tovra& w)
    {
        bool all = true;
        for (QWidget* page : {w.Overview, w.Zoom}) {
            const int i = w.PageControl->indexOf(page);
            all = all && w.PageControl->isTabVisible(i) && w.PageControl->isTabEnabled(i);
        }
        const QAction* settings = w.menu_named("Settings")->menuAction();
        return all && settings->isVisible() && settings->isEnabled();
    }
};

TEST_F(supervisor_login_test, the_built_in_password_reaches_the_file_at_the_first_close)
{
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(w.tovra_password, "7k8w2p9d4x");
    EXPECT_EQ(w.password_file(), password_path());
    end_window();
    EXPECT_EQ(stored_password(), "7k8w2p9d4x");
}

TEST_F(supervisor_login_test, an_unreadable_password_file_keeps_the_built_in_password_and_is_reported)
{
    // The length is passed because the bytes begin with a zero, at which a plain C string would
    // end and leave the file empty.
    folders.write_bytes(password_path(), QByteArray("\x00\x00\x80\x40\x01", 5));
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(w.tovra_password, "7k8w2p9d4x");
    EXPECT_TRUE(messages().contains("Could not read password from file " + password_path()));
}

TEST_F(supervisor_login_test, login_needs_the_exact_password_goes_offline_and_logout_stays_offline)
{
    write_password_to_file("Secret1", password_path());
    folders.write_settings("tovra.ini", {{"Start online", "1"}});
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    ASSERT_TRUE(w.is_online());
    EXPECT_FALSE(tabs_and_menu_shown(w));

    scripted_dialogs().queue_text("secret1");
    w.Modifyproduct1Click();
    // A cancelled box counts as a wrong password and gives the same message, hence two equal
    // entries below.
    scripted_dialogs().queue_cancel();
    w.Modifyproduct1Click();
    EXPECT_EQ(messages(), QStringList({"Password incorrect!", "Password incorrect!"}));
    EXPECT_FALSE(tabs_and_menu_shown(w));
    EXPECT_TRUE(w.is_online());

    scripted_dialogs().queue_text("Secret1");
    w.menu_entry("Actions/Login to modify product")->trigger();
    EXPECT_TRUE(tabs_and_menu_shown(w));
    EXPECT_FALSE(w.is_online());
    // Twice in a row is the same as once.
    scripted_dialogs().queue_text("Secret1");
    w.Modifyproduct1Click();
    EXPECT_TRUE(tabs_and_menu_shown(w));

    w.menu_entry("Actions/Logout after modifying product")->trigger();
    EXPECT_FALSE(tabs_and_menu_shown(w));
    // tabs_and_menu_shown is already false when one part is hidden, so the Overview tab is checked
    // by itself.
    EXPECT_FALSE(w.PageControl->isTabVisible(w.PageControl->indexOf(w.Overview)));
    EXPECT_FALSE(w.is_online());
}

// Through the program's own window, typed key by key: the login box shows none of the characters,
// and the password file the window writes at its close is its owner's alone.
TEST_F(supervisor_login_test, the_login_shows_no_character_of_the_password_and_its_file_is_owner_only)
{
    write_password_to_file("geheim", password_path());
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    {
        password_typing typed("geheim");
        w.menu_entry("Actions/Login to modify product")->trigger();
        ASSERT_EQ(typed.boxes.size(), 1u);
        EXPECT_EQ(typed.boxes[0].echo, QLineEdit::Password);
        EXPECT_EQ(typed.boxes[0].displayed.size(), 6);
        for (const QChar character : QStringLiteral("geheim"))
            EXPECT_FALSE(typed.boxes[0].displayed.contains(character)) << typed.boxes[0].displayed.toStdString();
    }
    EXPECT_TRUE(tabs_and_menu_shown(w));
    // The file exists from the set-up and is opened to 0644 on purpose: closing the window has to
    // narrow an existing file, not just create a new one.
    ASSERT_EQ(::chmod(QFile::encodeName(password_path()).constData(), 0644), 0);
    // With an umask of 0 no permission bits are removed by the process, so the 0600 below must
    // come from the code that writes the file.
    const mode_t kept = ::umask(0);
    end_window();
    ::umask(kept);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(password_path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(stored_password(), "geheim");
}

TEST_F(supervisor_login_test, an_empty_stored_password_passes_every_check_without_a_dialog)
{
    write_password_to_file("", password_path());
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    EXPECT_TRUE(w.tovra_password.isEmpty());
    w.Modifyproduct1Click();
    EXPECT_TRUE(tabs_and_menu_shown(w));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(supervisor_login_test, change_password_rewrites_the_file_also_when_nothing_changed)
{
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    // Without this, the file read below might stem from the start-up rather than from the
    // attempted change.
    ASSERT_FALSE(QFile::exists(password_path()));
    // The answers are current password, new password and repetition. The last two differ in one
    // character, letter o against digit 0, so the change is refused, yet the file is written with
    // the old password.
    for (const char* entry : {"7k8w2p9d4x", "new one", "new 0ne"})
        scripted_dialogs().queue_text(QString::fromLatin1(entry));
    w.menu_entry("Actions/Change password")->trigger();
    EXPECT_EQ(messages(), QStringList{"No agreement! Password is not changed!"});
    EXPECT_EQ(stored_password(), "7k8w2p9d4x");

    scripted_dialogs().clear();
    for (const char* entry : {"7k8w2p9d4x", "new one", "new one"})
        scripted_dialogs().queue_text(QString::fromLatin1(entry));
    w.Changepassword1Click();
    EXPECT_EQ(messages(), QStringList{"Success!   Password has been changed!"});
    EXPECT_EQ(stored_password(), "new one");
}

TEST_F(supervisor_login_test, change_lyrics_saves_the_vocabulary_and_translates_only_when_it_holds_words)
{
    folders.write_objects({});
    folders.write("database/current_product/glass_a", {"glass_a"});
    Tfrontend_tovra& w = create_window();
    const QString lyrics = folders.product_folder() + "lyrics.bin";
    bool add_word = false;
    // Runs in place of the editor's modal loop. add_word is captured by reference, so the same
    // function leaves the vocabulary empty at the first opening and adds a word at the second.
    const scoped_modal_answers answers([&](QDialog& dialog) {
        auto& editor = dynamic_cast<Tlanguage_editor_form&>(dialog);
        EXPECT_EQ(editor.windowTitle(), "Language editor");
        if (add_word) {
            editor.words().new_word("Status");
            editor.words().meine_liste.back()[1] = "Zustand";
        }
        // Closed with Cancel: saved all the same.
        return int(QDialog::Rejected);
    });

    w.Changelyrics1Click();
    EXPECT_TRUE(QFile::exists(lyrics));
    EXPECT_FALSE(w.translate_it) << "a vocabulary without words";
    EXPECT_EQ(translate_this("Status"), "Status");

    add_word = true;
    w.menu_entry("Settings/Change lyrics")->trigger();
    EXPECT_TRUE(w.translate_it);
    EXPECT_EQ(translate_this("Status"), "Zustand");
    EXPECT_EQ(translate_this("Time"), "Time");
    // A fresh object loaded from the file shows that the word was saved and not just kept in
    // memory.
    sprachen stored;
    stored.load_from_file(lyrics);
    EXPECT_EQ(stored.translation("Status", 1, {}), "Zustand");
}

// The vocabulary saved here has no words. The editor leaves translate_it off in that case, while
// change_product turns it on because lyrics.bin exists.
TEST_F(supervisor_login_test, a_product_switch_uses_the_vocabulary_whenever_its_file_exists)
{
    folders.write("database/products/P2/objects.txt", {});
    sprachen empty;
    empty.clear();
    ASSERT_TRUE(empty.save_to_file(folders.base() + "database/products/P2/lyrics.bin"));
    Tfrontend_tovra& w = create_window();
    EXPECT_FALSE(w.translate_it);
    w.change_product("P2");
    EXPECT_TRUE(w.translate_it);
}

}  // namespace
