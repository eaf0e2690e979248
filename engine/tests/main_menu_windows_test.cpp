// The window, tool and help items of the main menu: windows made once, the tool programs of the
// program folder, the help file and the boards.

#include "engine/external_main_view.h"
#include "engine/tests/movrel_designer_fixture.h"
#include "engine/tests/main_view_probe.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"
#include "objects/data_factory.h"
#include "objects/object_form.h"
#include "spectra/distribution_list.h"
#include "spectra/optoplex_sql_access_form.h"
#include "views/batch_control_window.h"
#include "views/generic_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QGuiApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QThread>

namespace {

// The main window runs on a program folder of the test's own, into which the tests put tools, help
// files and settings. Most of them find a menu item by its captions, trigger it and compare the
// recorded dialogs, the child windows or the addresses that would have gone to the desktop. Those
// addresses are caught by a recorded_addresses object registered for a URL scheme, and the
// registration has to be removed before that local object goes. The window saves its settings when
// it is destroyed, so the moment of a reset matters wherever a test reads or writes the settings
// file.
class main_menu_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works in an
        // invalid folder.
        ASSERT_TRUE(folder.isValid());
        // The window of the base fixture is destroyed before its replacement is made, so the two
        // do not exist side by side.
        window.reset();
        auto made = std::make_unique<program_folder_window>(folder.path() + u'/');
        made->FormCreate();
        build_demo_configuration(*made);
        window = std::move(made);
        // Drops whatever start-up and the demo configuration recorded, so that the tests can
        // compare the whole list of messages.
        scripted_dialogs().clear();
    }

    // The item of that caption in the menu of that caption of the main menu.
    QAction* item(const QString& menu_caption, const QString& caption) const
    {
        // findChildren searches all levels, so submenus are found as well as the menus of the bar.
        // Captions are compared exactly, including any "&", and the first match wins.
        for (QMenu* menu : window->MainMenu1->findChildren<QMenu*>())
            if (menu->title() == menu_caption)
                for (QAction* action : menu->actions())
                    if (action->text() == caption)
                        return action;
        // Callers that trigger the result without a check rely on the item being there.
        return nullptr;
    }

    // A shell script in the program folder that writes "started" into its marker file.
    QString write_tool(const QString& name)
    {
        const QString program = path(name);
        // The marker's path is quoted for the shell, so a space in the folder name does not split
        // it. encodeName gives the bytes the file system uses for the name.
        write_file_bytes(program, "#!/bin/sh\necho started > \"" + QFile::encodeName(path(name + ".marker")) + "\"\n");
        // A newly written file is normally not executable, and the system would refuse to start
        // the script without this permission.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }

    // The tool runs as a process of its own, so its marker may appear some time after the menu
    // item has returned. The file is polled every 10 ms for up to 10 s; after that the result is
    // empty and the caller's comparison fails.
    QByteArray wait_for_marker(const QString& name) const
    {
        QElapsedTimer waited;
        waited.start();
        const QString marker = path(name + ".marker");
        // Waits for content and not just for the file, because the shell creates the marker for
        // the redirection before echo writes to it.
        while (file_bytes(marker).isEmpty() && waited.elapsed() < 10000)
            QThread::msleep(10);
        return file_bytes(marker);
    }
};

TEST_F(main_menu_windows_test, tools_start_from_the_program_folder_or_are_reported_missing)
{
    // Catches file addresses handed to the desktop. The list has to be empty at the end, which
    // shows that the tools were started as programs and not opened as documents.
    recorded_addresses desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    // The pointer to member lets one loop read the program name from the setting that belongs to
    // each item.
    struct tool {
        const char* caption;
        QString TKELDO_98_main::* program;
    };
    for (const tool& each : {tool{"Collect", &TKELDO_98_main::collect_program},
                             tool{"Convert", &TKELDO_98_main::convert_program},
                             tool{"Permivo", &TKELDO_98_main::permivo_program}}) {
        QAction* action = item(QStringLiteral("Tools"), QString::fromLatin1(each.caption));
        ASSERT_NE(action, nullptr) << each.caption;
        const QString name = window.get()->*each.program;
        // The program folder does not hold the tool yet, so this first trigger has to report it by
        // its name.
        action->trigger();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Tool ") + name + QStringLiteral(" not found in program directory!")})
            << each.caption;
        // The missing-tool message has to go, or the check after the successful start would still
        // find it.
        scripted_dialogs().clear();

        write_tool(name);
        action->trigger();
        EXPECT_EQ(wait_for_marker(name), "started\n") << each.caption;
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << each.caption;
    }
    // The name is a setting; an empty one names the program folder itself, which is no tool.
    window->collect_program = QStringLiteral("my_collect");
    // The script is written under the new name only, so its marker shows that the changed setting
    // was used.
    write_tool(QStringLiteral("my_collect"));
    item(QStringLiteral("Tools"), QStringLiteral("Collect"))->trigger();
    EXPECT_EQ(wait_for_marker(QStringLiteral("my_collect")), "started\n");
    window->collect_program.clear();
    item(QStringLiteral("Tools"), QStringLiteral("Collect"))->trigger();
    // The empty name stands between the two fixed parts of the message, which leaves two spaces
    // after "Tool".
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Tool  not found in program directory!")});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(desktop.urls.isEmpty());
}

TEST_F(main_menu_windows_test, the_data_factory_and_the_external_view_are_made_once)
{
    item(QStringLiteral("Tools"), QStringLiteral("Data Factory"))->trigger();
    // A QPointer turns null when its object is deleted. If the second call replaced the form with
    // a new one, the comparison below would fail, even if the new form got the same memory
    // address.
    const QPointer<Ty_field1> factory = window->data_factory;
    ASSERT_NE(factory, nullptr);
    window->DataFactory1Click();
    EXPECT_EQ(window->data_factory, factory);
    EXPECT_TRUE(factory->isVisible());
    EXPECT_EQ(factory->parentWidget(), window.get());
    EXPECT_EQ(window->findChildren<Ty_field1*>().size(), 1);

    window->resize(900, 700);
    // Drawing sets the global pixel factors for the size of the main view. They are kept here to
    // be compared after the external view has drawn.
    window->update_plot();
    const float main_x = pixel_factor_x;
    const float main_y = pixel_factor_y;
    window->Openexternalview1Click();
    window->Openexternalview1Click();
    // Two calls may leave only one view. The assertion comes before external_main_view is
    // dereferenced.
    ASSERT_EQ(window->findChildren<Texternal_main_view*>().size(), 1);
    Texternal_main_view& view = *window->external_main_view;
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Main view"));
    // The page is drawn at the external window's size; the main view keeps its pixel factors.
    view.resize(300, 200);
    // Lets the waiting resize and paint events run, so that the picture has the new size before it
    // is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.picture().size(), QSize(300, 200));
    // One pixel that is not white is enough as proof of drawing, and both loops stop at the first
    // one.
    bool drawn = false;
    for (int y = 0; y < 200 && !drawn; ++y)
        for (int x = 0; x < 300 && !drawn; ++x)
            drawn = view.picture().pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
    // Compared exactly: the main view has to get back the very same factors and not merely similar
    // ones.
    EXPECT_EQ(pixel_factor_x, main_x);
    EXPECT_EQ(pixel_factor_y, main_y);
}

TEST_F(main_menu_windows_test, list_windows_open_only_with_the_password)
{
    window->keldo_password = QStringLiteral("secret");
    scripted_dialogs().queue_text(QStringLiteral("wrong"));
    // The refusal is tried through the menu item and the admission through the handler.
    // Distributions stay hidden until the right text is given.
    menu_bar_item(*window, {QStringLiteral("&Objects"), QStringLiteral("Distributions")})->trigger();
    EXPECT_FALSE(window->distributions->visible());
    scripted_dialogs().queue_text(QStringLiteral("secret"));
    window->Distributions1Click();
    EXPECT_TRUE(window->distributions->visible());
    window->distributions->hide();
}

TEST_F(main_menu_windows_test, graphics_help_needs_a_file_with_content)
{
    recorded_addresses desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    // A successful call changes this global, so the former value is kept to be put back.
    const QString former = application_help_file;
    const QString help = path(QStringLiteral("graphics.hlp"));
    // The file does not exist at this call and is empty at the next one, which gives the two
    // different messages in this order.
    window->Graphicshelp1Click();
    write_file_bytes(help, QByteArray());
    window->Graphicshelp1Click();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Help file ") + help + QStringLiteral(" not found."),
                           QStringLiteral("Help file ") + help + QStringLiteral(" is empty.")}));
    // Neither refusal may touch the global or send an address to the desktop.
    EXPECT_EQ(application_help_file, former);
    EXPECT_TRUE(desktop.urls.isEmpty());

    write_file_bytes(help, "contents");
    window->Graphicshelp1Click();
    EXPECT_EQ(application_help_file, help);
    application_help_file = former;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The contents page is addressed as the local help file with the fragment "context-0". The
    // list must hold this one address, so the two refused calls have added none.
    QUrl contents = QUrl::fromLocalFile(help);
    contents.setFragment(QStringLiteral("context-0"));
    EXPECT_EQ(desktop.urls, QList<QUrl>{contents});
}

TEST_F(main_menu_windows_test, help_pages_open_their_addresses_and_none_is_set_at_first)
{
    // Ties the caption of a menu item to the setting its address comes from, so one loop can set
    // the address and trigger the item.
    struct page {
        const char* caption;
        QString TKELDO_98_main::* address;
    };
    const page pages[] = {
        {"News", &TKELDO_98_main::news_address},
        {"First steps (flash animation, internet connection required)", &TKELDO_98_main::first_steps_address},
        {"Video tutorials (internet connection required)", &TKELDO_98_main::video_tutorials_address},
        {"FAQ (internet connection required)", &TKELDO_98_main::faq_address},
        {"KELDO online manual (internet connection required)", &TKELDO_98_main::keldo_manual_address},
        {"ZUNA online manual (internet connection required)", &TKELDO_98_main::zuna_manual_address},
        {"Things to read ... (internet connection required)", &TKELDO_98_main::reading_list_address},
    };
    recorded_addresses web;
    // Only https is caught, so the addresses set below have to use that scheme to be recorded.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    QList<QUrl> expected;
    for (const page& each : pages) {
        QAction* action = menu_bar_item(*window, {QStringLiteral("&?"), QString::fromLatin1(each.caption)});
        ASSERT_NE(action, nullptr) << each.caption;
        scripted_dialogs().clear();
        action->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No web address set.")}) << each.caption;
        // The address ends in the item's own caption, so no two pages share one and an item that
        // opened another page's address would show in the final comparison.
        window.get()->*each.address = QStringLiteral("https://pages.test/") + QString::fromLatin1(each.caption);
        expected.append(QUrl(window.get()->*each.address));
        scripted_dialogs().clear();
        action->trigger();
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << each.caption;
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The order counts too: each item has to open one address, in the order of the table.
    EXPECT_EQ(web.urls, expected);
}

TEST_F(main_menu_windows_test, help_of_a_list_without_a_page_says_so)
{
    recorded_addresses desktop;
    // Both schemes are caught, so neither a local help file nor a web page could be opened without
    // the final check seeing it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    // The two lists have different types, and the braces need one common type. The casts bring
    // both to the base class that declares get_online_help.
    for (generic_keldo_object* list : {static_cast<generic_keldo_object*>(window->distributions.get()),
                                       static_cast<generic_keldo_object*>(window->views.get())}) {
        scripted_dialogs().clear();
        list->get_online_help();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No web address set.")});
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_TRUE(desktop.urls.isEmpty());
}

TEST_F(main_menu_windows_test, boards_batch_and_database_windows)
{
    window->Show2Click();
    ASSERT_NE(message_board, nullptr);
    EXPECT_TRUE(message_board->isVisible());
    window->Hide1Click();
    EXPECT_FALSE(message_board->isVisible());

    // The error messages are kept outside the window, so entries from earlier work are removed
    // before the empty case is tried.
    error_messages_clear();
    window->Showerrormessages1Click();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("There are no error messages.")});

    window->Showbatchcontrol1Click();
    EXPECT_TRUE(window->the_batch_control->isVisible());
    // QWIDGETSIZE_MAX is Qt's own default for the maximum size, so this says that no upper limit
    // is set on the window.
    EXPECT_EQ(window->the_batch_control->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window->the_batch_control->hide();

    // The second call has to find the form made by the first, which the count of children shows.
    window->ShowSQLtable1Click();
    window->ShowSQLtable1Click();
    ASSERT_EQ(window->findChildren<Toptoplex_sql_access_form*>().size(), 1);
    Toptoplex_sql_access_form& access = *window->findChildren<Toptoplex_sql_access_form*>().front();
    EXPECT_TRUE(access.isVisible());
    EXPECT_EQ(access.windowTitle(), QStringLiteral("DevuRiraded SQL database access"));
    access.hide();

    scripted_dialogs().clear();
    item(QStringLiteral("ZIMPA"), QStringLiteral("Hide all"))->trigger();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("There is no outside instance.")});
}

TEST_F(main_menu_windows_test, web_addresses_and_tool_names_are_settings_the_window_keeps)
{
    const QString settings = file_in_application_directory(QStringLiteral("additional_default_values.ini"));
    // The window writes its settings when it is destroyed. If it went after the file was written,
    // it would overwrite the lines prepared here.
    window.reset();
    // The file alternates between a line with the name of a setting and a line with its value.
    ASSERT_TRUE(save_string_list({QStringLiteral("address of the news page"), QStringLiteral("https://news.example/"),
                                  QStringLiteral("program of the tool Collect"), QStringLiteral("gather")},
                                 settings));
    auto made = std::make_unique<program_folder_window>(folder.path() + u'/');
    made->FormCreate();
    window = std::move(made);

    recorded_addresses web;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    menu_bar_item(*window, {QStringLiteral("&?"), QStringLiteral("News")})->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(web.urls, QList<QUrl>{QUrl(QStringLiteral("https://news.example/"))});
    item(QStringLiteral("Tools"), QStringLiteral("Collect"))->trigger();
    // The name in the message comes from the file: "gather" has taken the place of the default
    // program.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Tool gather not found in program directory!")});

    // The window writes them back when it goes, beside the settings it has not been given.
    const QString manual = window->keldo_manual_address;
    // The file is written during this reset and can only be read afterwards. The manual's address
    // had to be copied first, since the window is gone from here on.
    window.reset();
    QStringList lines;
    ASSERT_TRUE(load_string_list(settings, lines));
    for (const QStringList& pair : {QStringList{"address of the news page", "https://news.example/"},
                                    QStringList{"program of the tool Collect", "gather"},
                                    QStringList{"address of the online manual", manual}}) {
        const qsizetype at = lines.indexOf(pair[0]);
        ASSERT_GE(at, 0) << pair[0].toStdString();
        EXPECT_EQ(lines.value(at + 1), pair[1]);
    }
}

TEST_F(main_menu_windows_test, both_pdf_items_write_every_view_into_one_document)
{
    struct pdf_item {
        const char* menu;
        const char* caption;
    };
    for (const pdf_item& c : {pdf_item{"View", "Save all views in one PDF"}, pdf_item{"Export", "views to PDF file"}}) {
        QAction* action = item(QString::fromLatin1(c.menu), QString::fromLatin1(c.caption));
        ASSERT_NE(action, nullptr) << c.caption;
        // Each item writes to a file named after its menu, View.pdf or Export.pdf, so the second
        // cannot pass on the document left by the first.
        const QString document = path(QString::fromLatin1(c.menu) + QStringLiteral(".pdf"));
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(document);
        action->trigger();
        // The file dialog has to be the only dialog shown, so a warning or a second question would
        // fail here.
        ASSERT_EQ(scripted_dialogs().log.size(), 1u) << c.caption;
        // Both items show the same dialog caption, although their own captions differ.
        EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Save all views in one PDF")) << c.caption;
        EXPECT_TRUE(file_bytes(document).startsWith("%PDF")) << c.caption;
    }
}

TEST_F(main_menu_windows_test, elements_are_added_to_the_current_page)
{
    TView_list* page = window->views->selected_page();
    ASSERT_NE(page, nullptr);
    const size_t before = page->the_list.size();
    // Each new element opens its editor; the editors are cancelled.
    int edited = 0;
    // The runner takes the place of showing a modal dialog: it counts the call and answers with
    // Rejected at once. It refers to the local counter, so the previous runner has to be back
    // before the test ends.
    const modal_runner previous = install_modal_runner([&edited](QDialog&) {
        ++edited;
        return int(QDialog::Rejected);
    });
    window->text1Click();
    EXPECT_EQ(edited, 1);
    window->workbookdisplaycolumns1Click();
    window->workbookdisplayrows1Click();
    install_modal_runner(previous);
    // Cancelling the editor does not take the element back. The new ones stand at the end of the
    // page in the order of the calls.
    ASSERT_EQ(page->the_list.size(), before + 3);
    EXPECT_EQ(page->the_list[before]->type_spec.text(), QStringLiteral("Text view"));
    EXPECT_EQ(page->the_list[before + 1]->type_spec.text(), QStringLiteral("Workbook graph (columns)"));
    EXPECT_EQ(page->the_list[before + 2]->type_spec.text(), QStringLiteral("Workbook graph (rows)"));
}

TEST_F(main_menu_windows_test, new_configurations_and_the_clipboard_sit_in_the_file_menu_of_both_windows)
{
    // Emptied before and after the test, so that it neither finds undo files of earlier work nor
    // leaves its own.
    clear_undo_directory();
    // The color factors are global and may already exist from an earlier test, so they are made
    // only when missing.
    if (!the_color_factors)
        create_the_color_factors();
    auto designer = std::make_unique<designer_in_folder>(folder.path());
    designer->FormCreate({QStringLiteral("-Embedding")});
    build_demo_configuration(*designer);
    write_file_bytes(path(QStringLiteral("start.kq2")), file_bytes(shipped_demo_path()));
    // Counts how often the question about a new configuration stands in the log since the last
    // clear().
    const auto questions = [] {
        return int(std::count_if(scripted_dialogs().log.begin(), scripted_dialogs().log.end(),
                                 [](const auto& shown) { return shown.text == new_configuration_question; }));
    };
    // Lets the same steps run on the main window and on the designer, which differ in the
    // extension of their files. The pointer only borrows; the unique_ptrs keep the windows.
    struct shown_window {
        TKELDO_98_main* window;
        QString extension;
    };
    for (const shown_window& each : {shown_window{window.get(), QStringLiteral("kq2")},
                                     shown_window{designer.get(), QStringLiteral("mvd")}}) {
        SCOPED_TRACE(each.extension.toStdString());
        TKELDO_98_main& shown = *each.window;
        // An ASSERT inside a lambda leaves only the lambda: a missing item is recorded as a
        // failure and not triggered, while the test itself goes on.
        const auto trigger = [&shown](const QStringList& path) {
            QAction* action = menu_bar_item(shown, path);
            ASSERT_NE(action, nullptr) << path.join(QStringLiteral(" > ")).toStdString();
            action->trigger();
        };
        // Cancelled, the start and the empty configuration ask and load nothing.
        write_file_bytes(path(QStringLiteral("new.") + each.extension), "not loaded");
        scripted_dialogs().clear();
        trigger({QStringLiteral("&File"), QStringLiteral("&New"), QStringLiteral("Start configuration")});
        trigger({QStringLiteral("&File"), QStringLiteral("&New"), QStringLiteral("Empty configuration")});
        // Each of the two items has to ask once. No answer was queued, so both questions count as
        // cancelled and the two spectra of the demo stay.
        EXPECT_EQ(questions(), 2);
        EXPECT_EQ(shown.the_spectra->count(), 2);

        scripted_dialogs().clear();
        trigger({QStringLiteral("&File"), QStringLiteral("&New"), QStringLiteral("From database template")});
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No templates found in database!")});

        // Without settings the template overview comes with the program.
        scripted_dialogs().clear();
        scripted_dialogs().queue_button(dialog_answer::yes);
        trigger({QStringLiteral("&File"), QStringLiteral("&New"), QStringLiteral("From Halvik website template")});
        EXPECT_EQ(questions(), 1);
        // The name carries the extension of the window in turn: "kq2" in the first pass, "mvd" in
        // the second.
        EXPECT_EQ(shown.OpenDialog1.file_name,
                  file_in_application_directory(QStringLiteral("___configuration_download.") + each.extension));
        EXPECT_EQ(shown.the_spectra->count(), 2);

        // Without this the second pass could find the copy made by the first window and pass
        // although nothing was copied.
        QGuiApplication::clipboard()->clear();
        trigger({QStringLiteral("&File"), QStringLiteral("&Copy to clipboard")});
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        EXPECT_FALSE(copied->formats().isEmpty());

        for (const QStringList& item : {QStringList{QStringLiteral("&Objects"), QStringLiteral("Distributions")},
                                        QStringList{QStringLiteral("&?"), QStringLiteral("FAQ (internet connection required)")},
                                        QStringList{QStringLiteral("&?"), QStringLiteral("Graphics help")}})
            EXPECT_NE(menu_bar_item(shown, item), nullptr) << item.join(QStringLiteral(" > ")).toStdString();
        // Looks only at the top level of the menu bar, where help belongs under "&?" and a
        // separate "&Help" must not appear.
        bool second_help_menu = false;
        for (const QAction* menu : shown.MainMenu1->actions())
            second_help_menu = second_help_menu || menu->text() == QStringLiteral("&Help");
        EXPECT_FALSE(second_help_menu);
    }
    EXPECT_EQ(designer->the_report->the_list.size(), 1u);
    // These items are looked up in the designer alone, after the loop has covered what both
    // windows share.
    for (const QStringList& item : {QStringList{QStringLiteral("&Objects"), QStringLiteral("Integral quantities")},
                                    QStringList{QStringLiteral("&Objects"), QStringLiteral("Final numbers")},
                                    QStringList{QStringLiteral("&?"), QStringLiteral("Zuna help")},
                                    QStringList{QStringLiteral("&?"), QStringLiteral("Download latest version")}})
        EXPECT_NE(menu_bar_item(*designer, item), nullptr) << item.join(QStringLiteral(" > ")).toStdString();
    // The designer goes before the directory is emptied, so that nothing it does on its way out
    // can leave files behind there.
    designer.reset();
    clear_undo_directory();
}

TEST_F(main_menu_windows_test, the_batch_window_follows_the_main_window_right_or_below)
{
    window->setGeometry(20, 30, 300, 200);
    window->show();
    // The frame around a window is known only once it is really on the screen, and the positions
    // below are taken from frameGeometry().
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen_area = window->screen()->geometry();
    const QStringList batch_menu{QStringLiteral("Options"), QStringLiteral("Batch control window")};
    menu_bar_item(*window, batch_menu + QStringList{QStringLiteral("Synchronize batch control window: Right side")})
        ->trigger();
    window->update_plot();
    Tbatch_control& batch = *window->the_batch_control;
    QRect main = window->frameGeometry();
    EXPECT_TRUE(batch.isVisible());
    // The main window's least width reaches past the offscreen screen: the batch window's width to
    // the screen's edge is no size a window can take there.
    EXPECT_EQ(batch.frameGeometry().topLeft(), QPoint(main.left() + main.width(), main.top()));
    EXPECT_EQ(batch.frameGeometry().height(), main.height());

    menu_bar_item(*window, batch_menu + QStringList{QStringLiteral("Synchronize batch control window: Bottom")})
        ->trigger();
    EXPECT_FALSE(window->synchronize_batch_right);
    window->update_plot();
    // Read again after the update, so the expected place is worked out from where the main window
    // is now.
    main = window->frameGeometry();
    // Below the main window, the batch window takes the main window's width and the height that is
    // left. On a screen 600 high, a frame at top 30 with height 200 leaves 600 - 30 - 200 = 370.
    EXPECT_EQ(batch.frameGeometry(), QRect(main.left(), main.top() + main.height(), main.width(),
                                           screen_area.height() - main.top() - main.height()));
    batch.hide();
}

}  // namespace
