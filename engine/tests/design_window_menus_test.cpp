// The coating-design window's own menu items, reached through the menu bar as the user does.

#include "engine/about_box.h"
#include "engine/quality_check_window.h"
#include "engine/tests/main_view_probe.h"
#include "engine/tests/movrel_designer_fixture.h"
#include "fitting/final_number_list.h"
#include "objects/object_form.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "layers/layer_stack_list.h"
#include "test_support/transfer_servers.h"
#include "views/report_list.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The item of the bar, or of its submenus, with that caption; null when there is none.
QAction* menu_item_captioned(const QList<QAction*>& actions, const QString& caption)
{
    // Depth first in menu order: an action's own text is compared before its submenu is entered,
    // so the first match wins if a caption occurs twice. The comparison is exact and takes the
    // mnemonic's ampersand as part of the text: "&About ..." is found, "About ..." is not.
    for (QAction* action : actions) {
        if (action->text() == caption)
            return action;
        // A submenu without a match must not end the search; the loop goes on with the next
        // sibling.
        if (action->menu())
            if (QAction* found = menu_item_captioned(action->menu()->actions(), caption))
                return found;
    }
    return nullptr;
}

// Each test starts from a designer holding a model and one integral quantity, with no dialogs
// logged. Tests queue their dialog answers first, then click, then compare the logged messages and
// the state of the window.
class design_window_menus_test : public movrel_designer_test {
protected:
    void SetUp() override
    {
        // The base comes first because the next line already dereferences designer.
        movrel_designer_test::SetUp();
        add_model_and_quantity(*designer);
        // Cleared last, so that nothing logged while the model was built counts in tests that
        // compare the whole message list.
        scripted_dialogs().clear();
    }
    // Triggers the item as a click would; fails the test when the window has no such item.
    void click(const QString& caption)
    {
        QAction* item = menu_item_captioned(designer->MainMenu1->actions(), caption);
        // A fatal assertion in a helper returns from the helper only: the failure is recorded, but
        // the calling test carries on with its next line.
        ASSERT_NE(item, nullptr) << caption.toStdString();
        item->trigger();
    }
    // The configuration shown saved under the name with that many integral quantities.
    void save_with_quantities(const QString& name, int32_t quantities)
    {
        // Clearing first makes the saved number exact whatever the list held before. The
        // quantities stay in the window after saving, so callers empty or refill the list before
        // they check a load.
        designer->int_quants->clear();
        for (int32_t i = 0; i < quantities; ++i)
            designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        save_as(*designer, path(name));
    }
    int32_t questions() const
    {
        // Counts the messages equal to the whole question, so other messages logged since the last
        // clear do not disturb the number.
        return int32_t(scripted_dialogs().messages().count(new_configuration_question));
    }
};

// The number of quantities tells which file was loaded last: 2 for start.mvd, 0 for start.kq2, and
// 1, put in before each click, when nothing was loaded.
TEST_F(design_window_menus_test, start_configuration_asks_for_the_engine_start_file_then_for_start_mvd)
{
    save_with_quantities(QStringLiteral("start.kq2"), 1);
    save_with_quantities(QStringLiteral("start.mvd"), 2);
    struct answers_case {
        dialog_answer first, second;
        const char* loaded;
        int32_t quantities;
    };
    // With two yeses the second file is loaded over the first, so start.mvd remains. The last case
    // shows that declining the first file still brings the question for the second.
    for (const answers_case& c : {answers_case{dialog_answer::yes, dialog_answer::yes, "start.mvd", 2},
                                  answers_case{dialog_answer::yes, dialog_answer::no, "start.kq2", 0},
                                  answers_case{dialog_answer::no, dialog_answer::yes, "start.mvd", 2}}) {
        SCOPED_TRACE(c.loaded);
        // One quantity is a number no case expects, so neither a skipped load nor the previous
        // round's result can pass.
        designer->int_quants->clear();
        designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        // A file name no case expects: the check below passes only if the click itself changed it.
        designer->OpenDialog1.take(path(QStringLiteral("other.mvd")));
        scripted_dialogs().clear();
        // Answers are used in the order queued, so this one goes to the engine's start file and
        // the next to start.mvd.
        scripted_dialogs().queue_button(c.first);
        scripted_dialogs().queue_button(c.second);
        click(QStringLiteral("Start configuration"));
        EXPECT_EQ(questions(), 2);
        EXPECT_EQ(designer->OpenDialog1.file_name, path(QString::fromLatin1(c.loaded)));
        // An engine configuration brings no integral quantities.
        EXPECT_EQ(designer->int_quants->count(), c.quantities);
    }
}

// Three clicks: with no new.mvd, with the file but a no, and with the file and a yes.
TEST_F(design_window_menus_test, empty_configuration_loads_new_mvd_only_when_it_is_there)
{
    click(QStringLiteral("Empty configuration"));
    // The log as a whole is checked, not just the messages, so a dialog of another kind would fail
    // here too. The one quantity from the set-up must survive.
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(designer->int_quants->count(), 1);

    save_with_quantities(QStringLiteral("new.mvd"), 3);
    // From 0, a refusal leaves 0 and a load gives the 3 saved in the file, so the two outcomes
    // cannot be confused.
    designer->int_quants->clear();
    scripted_dialogs().queue_button(dialog_answer::no);
    click(QStringLiteral("Empty configuration"));
    EXPECT_EQ(designer->int_quants->count(), 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    click(QStringLiteral("Empty configuration"));
    // One question for each click made while the file existed; the first click of the test added
    // none.
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(designer->OpenDialog1.file_name, path(QStringLiteral("new.mvd")));
    EXPECT_EQ(designer->int_quants->count(), 3);
}

// The template address is pointed at the local test server, whose folder first lacks the template
// and then holds one with two quantities.
TEST_F(design_window_menus_test, the_template_comes_from_the_coating_design_folder_of_the_template_site)
{
    transfer_servers& servers = transfer_servers::shared();
    ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
    // Kept so that the address can be put back after the last click; otherwise the test server's
    // address would stay set.
    const QString saved_address = configuration_template_address;
    configuration_template_address = servers.http_address();
    const QString download = file_in_application_directory(QStringLiteral("___configuration_download.mvd"));
    // A download left by an earlier run could otherwise pass for the result of this one.
    QFile::remove(download);

    // Nothing on the site: the download says so, and nothing is asked.
    QDir().mkpath(servers.http_root() + QStringLiteral("/zuna"));
    // The server is shared, so its folder may still hold a template from an earlier run.
    QFile::remove(servers.http_root() + QStringLiteral("/zuna/template_overview.mvd"));
    designer->Fromwebsitetemplate1Click();
    // Exactly one message means that the error was not followed by the question. The assertion
    // also guards the index 0 below.
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].startsWith(QStringLiteral("Error: The download")));

    save_with_quantities(QStringLiteral("overview.mvd"), 2);
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("overview.mvd")),
                            servers.http_root() + QStringLiteral("/zuna/template_overview.mvd")));
    // The list still holds the two quantities just saved; emptied, it can only get back to two
    // through the downloaded file.
    designer->int_quants->clear();
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    click(QStringLiteral("From Halvik website template"));
    configuration_template_address = saved_address;
    // Comparing the whole list shows both that the question came once and that no download error
    // was reported.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{new_configuration_question});
    EXPECT_EQ(designer->OpenDialog1.file_name, download);
    EXPECT_EQ(designer->int_quants->count(), 2);
    QFile::remove(download);
}

// Here the source is a file beside the executable, but it takes the same way as a download: it
// ends up under the download name, and that file is the one opened.
TEST_F(design_window_menus_test, with_no_template_address_set_the_template_is_the_one_shipped_with_the_program)
{
    const QString saved_address = configuration_template_address;
    configuration_template_address.clear();
    const QString download = file_in_application_directory(QStringLiteral("___configuration_download.mvd"));
    QFile::remove(download);
    // The final check expects 0 quantities, which would prove nothing if the window had none to
    // begin with.
    ASSERT_GT(designer->int_quants->count(), 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    click(QStringLiteral("From Halvik website template"));
    configuration_template_address = saved_address;
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{new_configuration_question});
    QFile shipped(file_in_executable_directory(QStringLiteral("templates/zuna/template_overview.mvd")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile downloaded(download);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    // Byte for byte equal, so the file is handed on without being converted or saved anew.
    EXPECT_EQ(downloaded.readAll(), shipped.readAll());
    EXPECT_EQ(designer->OpenDialog1.file_name, download);
    // The demonstration's model, which has no integral quantities, in place of the one shown before.
    EXPECT_EQ(designer->int_quants->count(), 0);
    // No quantities would also fit an empty window; a stack shows that a model really was loaded.
    EXPECT_GT(designer->stacks->count(), 0);
    QFile::remove(download);
}

// Each of the two items must do both things: append one page to the report and leave an image on
// the clipboard.
TEST_F(design_window_menus_test, copy_to_clipboard_and_add_page_to_pdf_report_both_add_a_report_page)
{
    for (const QString& caption : {QStringLiteral("&Copy to clipboard"), QStringLiteral("Add page to PDF report")}) {
        SCOPED_TRACE(caption.toStdString());
        // Taken anew in each round, as the second starts with the page added by the first.
        const int32_t pages = designer->the_report->count();
        // Without this the second round would pass on the image left by the first.
        QApplication::clipboard()->clear();
        click(caption);
        EXPECT_EQ(designer->the_report->count(), pages + 1);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        EXPECT_TRUE(copied->hasImage());
    }
}

TEST_F(design_window_menus_test, integral_quantities_and_final_numbers_open_only_with_the_password)
{
    designer->keldo_password = QStringLiteral("secret");
    // The two lists report their visibility through different calls, so the caption picks the
    // right one.
    const auto shown = [this](const QString& caption) {
        return caption == QStringLiteral("Integral quantities") ? designer->int_quants->isVisible()
                                                                 : designer->final_numbers->visible();
    };
    for (const QString& caption : {QStringLiteral("Integral quantities"), QStringLiteral("Final numbers")}) {
        SCOPED_TRACE(caption.toStdString());
        // The wrong password goes first, while the list is still hidden. The right one afterwards
        // also shows that a refused entry does not block the next try.
        scripted_dialogs().queue_text(QStringLiteral("wrong"));
        click(caption);
        EXPECT_FALSE(shown(caption));
        scripted_dialogs().queue_text(QStringLiteral("secret"));
        click(caption);
        EXPECT_TRUE(shown(caption));
    }
    // The final numbers' view goes with the list; hidden now, it would outlive the list until the
    // next event loop.
    designer->int_quants->hide();
}

TEST_F(design_window_menus_test, help_items_open_the_files_of_the_program_folder)
{
    // The engine's online-help item is this window's help.
    EXPECT_EQ(menu_item_captioned(designer->MainMenu1->actions(), QStringLiteral("KELDO &help")), nullptr);
    // None of these files is in the test's folder yet, so each click must name the full path it
    // looked for.
    for (const auto& [caption, file] : {std::pair{"Zuna help", "mvd.chm"}, std::pair{"KELDO help", "keldo3.chm"},
                                        std::pair{"Graphics help", "graphics.chm"}}) {
        SCOPED_TRACE(caption);
        scripted_dialogs().clear();
        click(QString::fromLatin1(caption));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Help file ") + path(QString::fromLatin1(file)) +
                              QStringLiteral(" not found.")});
    }
    // Present, "mvd.chm" becomes the application's help file and opens with the shell.
    recorded_addresses desktop;
    // While this handler is set, opening a file address calls the recorder's slot instead of
    // starting a viewer. It is unset before the local recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const QString former = application_help_file;
    write_file_bytes(path(QStringLiteral("mvd.chm")), "contents");
    scripted_dialogs().clear();
    click(QStringLiteral("Zuna help"));
    // The new value is copied and the former one put back before the checks, so the changed help
    // file does not outlast this test.
    const QString help_file = application_help_file;
    application_help_file = former;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(help_file, path(QStringLiteral("mvd.chm")));
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("mvd.chm")))});

    scripted_dialogs().clear();
    // With the address empty, the item must report that instead of opening a page.
    designer->download_page_address.clear();
    click(QStringLiteral("Download latest version"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No web address set.")});
}

TEST_F(design_window_menus_test, about_box_shows_both_generations_between_separators)
{
    QString caption;
    QString text;
    // The runner stands in for the modal loop, so the click returns without a user. Title and text
    // are copied here, while the dialog is at hand. The cast holds because the about box is the
    // dialog this click opens.
    const modal_runner before = install_modal_runner([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        text = static_cast<TAboutBox&>(dialog).Memo1->toPlainText();
        return int(QDialog::Accepted);
    });
    // A float does not hold 3.28 exactly; with four decimals it must still read 3.2800.
    designer->last_file_object_version = 3.28f;
    click(QStringLiteral("&About ..."));
    // The lambda refers to local strings, so it must not stay installed after the test.
    install_modal_runner(before);
    EXPECT_EQ(caption, QStringLiteral("About ..."));
    const QString dashes(61, u'-');
    // Splitting gives one entry per line, so an additional line, even an empty one at the end,
    // would fail the comparison.
    EXPECT_EQ(text.split(u'\n'),
              (QStringList{QStringLiteral("ZUNA"),
                           QStringLiteral("Object generation ") + single_to_string(program_object_version, 6, 4),
                           dashes, dashes, QStringLiteral("File object generation 3.2800"), dashes}));
}

TEST_F(design_window_menus_test, two_running_copies_for_this_user_count_twice)
{
    // Two copies of a small program under a name no other process has.
    const QString name = QStringLiteral("zuna_copy_") + QString::number(QCoreApplication::applicationPid());
    const QString copy = path(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    // The owner's execute right is what lets the copy be started below.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    // A baseline of 0 shows that the 2 found later are the copies started here. The separator is
    // line feed, then carriage return, in that order.
    EXPECT_EQ(TMovrel_designer::running_instances_info(name),
              QStringLiteral("Instances: 0\n\rInstances for this user: 0"));
    QProcess first, second;
    for (QProcess* copy_run : {&first, &second}) {
        // The argument makes the copy sleep for 30 seconds: long enough to be counted, and it ends
        // by itself if it is never killed.
        copy_run->start(copy, {QStringLiteral("30")});
        // Counting before both processes have really started could give a smaller number.
        ASSERT_TRUE(copy_run->waitForStarted());
    }
    EXPECT_EQ(TMovrel_designer::running_instances_info(name),
              QStringLiteral("Instances: 2\n\rInstances for this user: 2"));
    for (QProcess* copy_run : {&first, &second}) {
        copy_run->kill();
        // Waiting after the kill lets each process end before its QProcess object is destroyed.
        copy_run->waitForFinished();
    }

    click(QStringLiteral("Show info on running instances"));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    // Other copies may be running on the machine, so the pattern asks for at least 1 in both
    // places and leaves the number open.
    EXPECT_TRUE(scripted_dialogs().messages()[0].contains(
        QRegularExpression(QStringLiteral("^Instances: [1-9][0-9]*\n\rInstances for this user: [1-9][0-9]*$"))));
}

TEST_F(design_window_menus_test, memory_test_reports_three_changes)
{
    click(QStringLiteral("test delete_stringlist"));
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0], QStringLiteral("stop"));
    const QStringList prefixes{QStringLiteral("0 iterations: after - before: "),
                               QStringLiteral("1 iteration: after - before: "),
                               QStringLiteral("100 iterations: after - before: ")};
    // Message 0 is "stop", hence the shift by one: prefix 0 belongs to message 1.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(messages[i + 1].startsWith(prefixes[i])) << messages[i + 1].toStdString();
        bool number = false;
        // What follows the prefix must be one whole number: "1 iteration: after - before: 128"
        // leaves "128". A minus sign is accepted, and the value is not checked because memory use
        // differs from run to run.
        messages[i + 1].mid(prefixes[i].size()).toLongLong(&number);
        EXPECT_TRUE(number) << messages[i + 1].toStdString();
    }
}

TEST_F(design_window_menus_test, test_items_show_the_order_and_refuse_an_entry_that_is_no_number)
{
    click(QStringLiteral("test strings"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("normal order")});
    struct value_case {
        const char* entry;  // null: the box is cancelled
        QStringList said;
    };
    // An empty entry and a cancelled box are different cases: the first is refused with nothing
    // after "Error: ", the second says nothing at all.
    for (const value_case& c : {value_case{"abc", {QStringLiteral("Error: abc")}}, value_case{"2.5", {}},
                                value_case{"", {QStringLiteral("Error: ")}}, value_case{nullptr, {}}}) {
        scripted_dialogs().clear();
        if (c.entry)
            scripted_dialogs().queue_text(QString::fromLatin1(c.entry));
        else
            scripted_dialogs().queue_cancel();
        click(QStringLiteral("test val"));
        // The input box is logged itself, so even a cancelled round has an entry 0 to look at.
        ASSERT_FALSE(scripted_dialogs().log.empty());
        EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("test val"));
        EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter text: "));
        EXPECT_EQ(scripted_dialogs().messages(), c.said) << (c.entry ? c.entry : "cancelled");
    }
}

TEST_F(design_window_menus_test, actions_hold_the_quality_check_and_the_hidden_protection_tool)
{
    // The search goes by caption and does not ask about visibility, so it finds the hidden item
    // too.
    QAction* protection = menu_item_captioned(designer->MainMenu1->actions(), QStringLiteral("Protect stored stacks in folder"));
    ASSERT_NE(protection, nullptr);
    EXPECT_FALSE(protection->isVisible());
    EXPECT_NE(menu_item_captioned(designer->MainMenu1->actions(),
                      QStringLiteral("Import all spectra from a VON ARDENNE exsitu file")),
              nullptr);
    click(QStringLiteral("ZUNA quality check"));
    ASSERT_NE(designer->quality_check_window, nullptr);
    EXPECT_TRUE(designer->quality_check_window->isVisible());
    // Hidden again so that the window does not stay on the screen when the test ends.
    designer->quality_check_window->hide();
}

}  // namespace
