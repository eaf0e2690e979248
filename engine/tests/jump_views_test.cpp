// The action and jump elements on a page of the engine main window: the commands they leave for
// the window by the load, launch and database rules, the template downloads from a real HTTP
// server and the FTP jump from a real FTP server loaded to the end, the script element's click,
// drag and busy flag, the view jump and the start/stop command.
#include "engine_window_fixture.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/sprachen.h"
#include "materials/df_list.h"
#include "test_support/transfer_servers.h"
#include "views/action_views.h"
#include "views/jump_views.h"
#include "views/list_views.h"
#include "views/views_list.h"

#include <set>

#include <QDir>

namespace {

// Runs a window whose program folder, database and template address all lie in the test's own
// folders and on local servers. Most tests click an element and read the command it left in the
// window, without carrying it out. database_path, configuration_template_address and
// doing_something are globals, which TearDown resets for the tests that follow.
class jump_views : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // Other tests of this program put test doubles in the place of some element classes.
        register_view_elements();
        ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
        // The closing slash belongs to the value: the expected commands are formed by putting a
        // file name straight behind it.
        program = path(QStringLiteral("program")) + u'/';
        QDir().mkpath(program);
        QDir().mkpath(path(QStringLiteral("database/config_templates")));
        kept_database = database_path;
        kept_address = configuration_template_address;
        QDir().mkpath(servers.http_root() + QStringLiteral("/config_templates/web"));
        // The base fixture's window is destroyed before its replacement is made, so the two do not
        // exist at the same time.
        window.reset();
        window = std::make_unique<program_folder_window>(program);
        window->FormCreate();
        // Assigned after FormCreate, so the values of the test are the last ones written.
        database_path = path(QStringLiteral("database"));
        configuration_template_address = servers.http_address() + QStringLiteral("config_templates/");
        new_page();
        // Forgets dialogs recorded while the window started, as several tests demand an empty
        // message list.
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        database_path = kept_database;
        configuration_template_address = kept_address;
        // A test that stops half-way could leave the flag set, and script elements ignore clicks
        // while it is.
        doing_something = false;
        engine_window_test::TearDown();
    }
    // A new page of the window's, where add puts its elements.
    void new_page()
    {
        // The pages are compared with those of before, so the new one is found wherever the window
        // inserts it.
        std::set<TView_list*> before;
        for (int32_t i = 0; i < window->views->count(); ++i)
            before.insert(window->views->page(i));
        window->views->new_item(QString());
        for (int32_t i = 0; i < window->views->count(); ++i)
            if (!before.contains(window->views->page(i)))
                page = window->views->page(i);
    }
    // The type text decides what is made, and Element what the test sees of it, which may be a
    // base class. The target is stored for elements with an external file; for others it is
    // dropped.
    template <class Element>
    Element& add(const char* type, const QString& target = QString())
    {
        auto* made = dynamic_cast<Element*>(page->create_element(QString::fromLatin1(type)));
        EXPECT_NE(made, nullptr) << type;
        EXPECT_EQ(made->the_boss, window.get());
        if constexpr (std::is_base_of_v<external_action_view, Element>)
            made->the_external_file = target;
        return *made;
    }
    // The command the element leaves after a click, the window's field set to "untouched" before.
    QString command_after_click(generic_view& element)
    {
        // The marker tells an element that gave no command from one that cleared it: the first
        // leaves "untouched", the second an empty text.
        window->view_command = QStringLiteral("untouched");
        element.click(0, 0, false);
        return window->view_command;
    }
    // The name is appended as written, backslashes included, which is what the expected commands
    // need.
    QString database_file(const QString& name) const
    {
        return database_path + QStringLiteral("/config_templates/") + name;
    }

    transfer_servers& servers = transfer_servers::shared();
    QString program;
    QString kept_database;
    QString kept_address;
    TView_list* page = nullptr;
};

// The load rule does not ask whether the file exists: this test creates none of the files, yet
// each link gives a command and no dialog appears.
TEST_F(jump_views, the_load_rules_use_absolute_links_as_written_and_bare_names_from_the_program_folder)
{
    struct rule_case {
        const char* link;
        bool database;
        QString command;
        bool refers_to_database;
        QString presentation_path;
    };
    // A drive letter, a double backslash or a leading slash marks a link as absolute. Without the
    // database flag the presentation path stays as it was; with it, the path becomes the folder
    // part of the link, so "sub\a.kq2" gives "sub\" and "a.kq2" an empty text.
    const rule_case cases[] = {
        {"c:\\a.kq2", false, "Load c:\\a.kq2", false, "kept"},
        {"\\\\srv\\a.kq2", false, "Load \\\\srv\\a.kq2", false, "kept"},
        {"/configs/a.kq2", false, "Load /configs/a.kq2", false, "kept"},
        {"sub\\a.kq2", false, "Load " + program + "sub\\a.kq2", false, "kept"},
        {"", false, "Load " + program, false, "kept"},
        {"sub\\a.kq2", true, "Load " + database_file("sub\\a.kq2"), true, "sub\\"},
        {"a.kq2", true, "Load " + database_file("a.kq2"), true, ""},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.database ? " in the database" : ""));
        auto& jump = add<jump_to_configuration>("Jump to configuration", QString::fromLatin1(c.link));
        jump.database_check = c.database;
        // Both fields start at values the click has to deal with: the path shows whether it was
        // replaced, and the website flag must fall back to false.
        window->presentation_path = QStringLiteral("kept");
        window->presentation_path_refers_to_website = true;
        EXPECT_EQ(command_after_click(jump), c.command);
        EXPECT_EQ(window->presentation_path_refers_to_database, c.refers_to_database);
        EXPECT_FALSE(window->presentation_path_refers_to_website);
        EXPECT_EQ(window->presentation_path, c.presentation_path);
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Only the engine main window gets a command.
    QWidget stranger;
    // The element still sits on the window's page, but its boss is a plain widget, so the window's
    // command must stay untouched.
    auto& jump = add<jump_to_configuration>("Jump to configuration", QStringLiteral("a.kq2"));
    jump.the_boss = &stranger;
    EXPECT_EQ(command_after_click(jump), QStringLiteral("untouched"));
}

TEST_F(jump_views, a_template_from_the_website_is_downloaded_beside_the_user_with_the_links_extension)
{
    // The text is 28 bytes long and 472 are added, which makes the 500 it speaks of; the size and
    // content are compared after the download.
    const QByteArray content = "a configuration of 500 bytes" + QByteArray(472, 'x');
    write_file_bytes(servers.http_root() + QStringLiteral("/config_templates/web/a.kq2"), content);
    auto& jump = add<jump_to_configuration>("Jump to configuration", QStringLiteral("web/a.kq2"));
    jump.ftp_check = true;
    // The local name is fixed except for the extension, which is taken from the link.
    const QString local = file_in_application_directory(QStringLiteral("___configuration_download.kq2"));
    EXPECT_EQ(command_after_click(jump), QStringLiteral("Load ") + local);
    EXPECT_EQ(file_bytes(local), content);
    EXPECT_TRUE(window->presentation_path_refers_to_website);
    EXPECT_FALSE(window->presentation_path_refers_to_database);
    EXPECT_EQ(window->presentation_path, QStringLiteral("web/"));

    // A template that is not there: both messages, and no command remains.
    jump.the_external_file = QStringLiteral("web/missing.kq2");
    const QString address = configuration_template_address + QStringLiteral("web/missing.kq2");
    // The result is empty and not "untouched": the web jump clears the command when its download
    // fails, so the window has nothing to load.
    EXPECT_EQ(command_after_click(jump), QString());
    ASSERT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_EQ(scripted_dialogs().messages().back(), QStringLiteral("Error: Download failed ...\n\r") + address);

    // "Download configuration" keeps the extension of its own file.
    scripted_dialogs().clear();
    auto& halvik = add<jump_to_halvik_configuration>("Download configuration", QStringLiteral("web/a.kq2"));
    // The link ends in .kq2, but this element saves under .mvd whatever the link says.
    const QString halvik_local = file_in_application_directory(QStringLiteral("___configuration_download.mvd"));
    EXPECT_EQ(command_after_click(halvik), QStringLiteral("Load ") + halvik_local);
    EXPECT_EQ(file_bytes(halvik_local), content);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Unlike the load rule above, these elements look for a relative file first and stay silent if it
// is absent. A launch link with a drive letter or a double backslash is passed on unchecked.
TEST_F(jump_views, launch_and_database_jumps_give_a_command_only_for_files_that_exist)
{
    write_file_bytes(program + QStringLiteral("there.txt"), "x");
    write_file_bytes(database_file(QStringLiteral("d.txt")), "x");
    struct launch_case {
        const char* type;
        const char* link;
        bool database;
        QString command;
    };
    // The two files lie in different folders, so the same name succeeds or fails with the flag:
    // there.txt is found in the program folder and not in the database, d.txt the other way round.
    const launch_case cases[] = {
        {"Launch external file", "there.txt", false, "Shellexecute " + program + "there.txt"},
        {"Launch external file", "gone.txt", false, "untouched"},
        {"Launch external file", "c:\\gone.txt", false, "Shellexecute c:\\gone.txt"},
        {"Launch external file", "\\\\srv\\gone.txt", false, "Shellexecute \\\\srv\\gone.txt"},
        {"Launch external file", "d.txt", true, "Shellexecute " + database_file("d.txt")},
        {"Launch external file", "there.txt", true, "untouched"},
        {"Jump to database configuration", "there.txt", false, "Load " + program + "there.txt"},
        {"Jump to database configuration", "gone.txt", false, "untouched"},
        {"Jump to database configuration", "d.txt", true, "Load " + database_file("d.txt")},
        {"Jump to database configuration", "gone.txt", true, "untouched"},
    };
    for (const launch_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.link);
        auto& jump = add<external_action_view>(c.type, QString::fromLatin1(c.link));
        // The flags sit in a second base class that external_action_view does not know of, so the
        // cast goes across through the object's real type.
        dynamic_cast<jump_source_flags&>(jump).database_check = c.database;
        window->presentation_path = QStringLiteral("kept");
        EXPECT_EQ(command_after_click(jump), c.command);
        // Even a file from the database leaves the presentation path alone here, in contrast to
        // the plain jump to a configuration.
        EXPECT_EQ(window->presentation_path, QStringLiteral("kept"));
    }
}

TEST_F(jump_views, an_ftp_jump_downloads_beside_the_program_and_the_window_loads_it)
{
    // A real configuration is served, because this test goes on to load what it has downloaded.
    write_file_bytes(servers.ftp_root() + QStringLiteral("/remote.kq2"), file_bytes(shipped_demo_path()));
    // Loading replaces the pages: each round clicks an element of a new page.
    const auto new_jump = [&](const QString& file_name) -> jump_to_ftp_configuration& {
        new_page();
        auto& jump = add<jump_to_ftp_configuration>("Jump to FTP configuration");
        jump.website = servers.ftp_server();
        jump.user = servers.user();
        jump.password = servers.password();
        jump.filename = file_name;
        return jump;
    };
    const QString local = program + QStringLiteral("___ftp_download.kq2");
    const QString caption =
        QStringLiteral("Downloaded from ") + servers.ftp_server() + QStringLiteral("    File: remote.kq2");
    // The second round finds the local file of the first in place and has to replace it without
    // asking.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A marker that loading overwrites; if it survives process_view_command, the configuration
        // was not read.
        window->sample_description_text = QStringLiteral("before");
        EXPECT_EQ(command_after_click(new_jump(QStringLiteral("remote.kq2"))), QStringLiteral("Load ") + local)
            << "an old download is replaced";
        EXPECT_EQ(window->view_command_info, caption);
        EXPECT_EQ(window->ftp_last_filename, QStringLiteral("remote.kq2"));
        EXPECT_EQ(window->ftp_last_password, servers.password());
        // The click leaves the command and the caption waiting; here the window carries the
        // command out and puts the caption into its title.
        window->process_view_command();
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_NE(window->sample_description_text, QStringLiteral("before")) << "the configuration was loaded";
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
    }
    // A failed FTP download leaves the command as it was, whereas a failed web download empties
    // it, and it gives one message instead of two.
    EXPECT_EQ(command_after_click(new_jump(QStringLiteral("not there.kq2"))), QStringLiteral("untouched"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("The download of not there.kq2 from ") + servers.ftp_server() +
                                                          QStringLiteral(" failed: Remote file not found.")});
}

TEST_F(jump_views, a_script_element_runs_once_per_press_and_never_while_busy)
{
    auto& script = add<script_view>("Script");
    script.the_script = QStringList{QStringLiteral("set sample description, clicked")};
    // The script's single line changes the description, so the text tells whether it ran. It is
    // reset before each action, or an earlier run would count for the next.
    const auto ran = [&](auto&& action) {
        window->sample_description_text = QStringLiteral("idle");
        action();
        return window->sample_description_text == QStringLiteral("clicked");
    };
    EXPECT_TRUE(ran([&] { script.click(0, 0, false); }));
    EXPECT_FALSE(doing_something);
    EXPECT_FALSE(ran([&] { script.click(0, 0, true); })) << "the calls while the mouse is dragged";
    doing_something = true;
    EXPECT_FALSE(ran([&] { script.click(0, 0, false); })) << "a click while a script runs";
    // The ignored click must not lower the flag either, since it belongs to the script taken to be
    // running.
    EXPECT_TRUE(doing_something);
    doing_something = false;
    EXPECT_TRUE(ran([&] { script.execute_command(QStringLiteral("execute")); }));
    // The command word is compared with its case, so the capitals do nothing.
    EXPECT_FALSE(ran([&] { script.execute_command(QStringLiteral("EXECUTE")); }));
    // Hiding the element switches off both ways of starting the script, the click and the command.
    script.visible = false;
    EXPECT_FALSE(ran([&] { script.click(0, 0, false); }));
    EXPECT_FALSE(ran([&] { script.execute_command(QStringLiteral("execute")); }));
}

TEST_F(jump_views, a_view_jump_selects_its_page_and_the_start_stop_text_leaves_the_start_command)
{
    rename_object(*page, QStringLiteral("First"));
    window->views->new_item(QString());
    TView_list* second = window->views->page(window->views->count() - 1);
    rename_object(*second, QStringLiteral("Second"));
    // Moves the selection to the first row before the jump; otherwise the last check could pass
    // because the new page was selected already.
    window->views->grid_row = 1;
    // The element lies on the first page and names its target in capitals, which shows that page
    // names are matched without regard to case.
    auto& jump = add<jump_to_view>("Jump to view", QStringLiteral("SECOND"));
    jump.click(0, 0, false);
    EXPECT_EQ(window->views->selected_page(), second);

    auto& start_stop = add<start_stop_action_view>("Start/Stop action text");
    EXPECT_EQ(command_after_click(start_stop), QStringLiteral("Start button action"));
    auto& link = add<project_page_link>("Presentation page link", QStringLiteral("Page"));
    EXPECT_EQ(command_after_click(link), QStringLiteral("untouched")) << "only the coating-design window";
}

}  // namespace

namespace {

// The pixel row of the middle of entry line m of a list at the default place and size on a
// 1000-pixel surface (header line at 48, 28 apart).
int32_t entry_row(int32_t m)
{
    // Entry 0 is hit at 62, entry 1 at 90 and entry 7 at 258.
    return 48 + 28 * m + 14;
}

// Each case is a row of one list, clicked in turn, so the flags set by one entry must be reset by
// the next: a plain file name after a database entry has to lower the database flag again.
TEST_F(jump_views, a_configuration_list_takes_website_and_database_markers_only_as_written)
{
    // The odd name is needed by the first case: one character after the marker is skipped,
    // normally the space, so "(website)x.mvd" asks the server for ".mvd".
    write_file_bytes(servers.http_root() + QStringLiteral("/config_templates/.mvd"), "nameless");
    write_file_bytes(servers.http_root() + QStringLiteral("/config_templates/a.kq2"), "named");
    auto& configurations = add<jump_to_configuration_list>("Jump to configuration list");
    struct entry_case {
        const char* target;
        QString command;
        bool database, website;
    };
    const QString downloaded = file_in_application_directory(QStringLiteral("___configuration_download"));
    // The markers count in small letters, so "(DATABASE)a" is a plain file name in the program
    // folder. Blanks and tabs around a name are cut off, and an empty target gives the bare
    // folder.
    const entry_case cases[] = {
        {"(website)x.mvd", "Load " + downloaded + ".mvd", false, true},
        {"(website) a.kq2", "Load " + downloaded + ".kq2", false, true},
        {"(database) sub\\a.kq2", "Load " + database_file("sub\\a.kq2"), true, false},
        {"(DATABASE)a", "Load " + program + "(DATABASE)a", false, false},
        {"c:\\a.kq2", "Load c:\\a.kq2", false, false},
        {"\\\\srv\\a.kq2", "Load \\\\srv\\a.kq2", false, false},
        {" \tb.kq2 ", "Load " + program + "b.kq2", false, false},
        {"", "Load " + program, false, false},
    };
    sprachen& table = *configurations.targets;
    for (const entry_case& c : cases) {
        // This appends an empty row, which back() then fills: column 1 is the text shown and
        // column 2 the target.
        table.anzahl_vokabeln_plus();
        table.meine_liste.back()[1] = QStringLiteral("shown");
        table.meine_liste.back()[2] = QString::fromLatin1(c.target);
    }
    // The list turns the mouse position into a row with these factors. Nothing has drawn the page
    // here, so the test sets the surface that entry_row reckons with.
    set_pixel_factors(1000, 1000);
    for (int32_t m = 0; m < int32_t(std::size(cases)); ++m) {
        const entry_case& c = cases[m];
        SCOPED_TRACE(c.target);
        // Checks the geometry before the click, so a shifted row is reported as such and not as a
        // wrong command.
        ASSERT_EQ(configurations.object_index(entry_row(m)), m);
        window->view_command = QStringLiteral("untouched");
        configurations.click(0, entry_row(m), false);
        EXPECT_EQ(window->view_command.toStdString(), c.command.toStdString());
        EXPECT_EQ(window->presentation_path_refers_to_database, c.database);
        EXPECT_EQ(window->presentation_path_refers_to_website, c.website);
    }
    // The two website entries have different extensions, so both downloads are still there at the
    // end and can be compared.
    EXPECT_EQ(file_bytes(downloaded + QStringLiteral(".mvd")), QByteArray("nameless")) << "the x was skipped";
    EXPECT_EQ(file_bytes(downloaded + QStringLiteral(".kq2")), QByteArray("named"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(configurations.display_mode, 0) << "entries never fold the list";
}

TEST_F(jump_views, with_no_template_address_set_a_website_entry_loads_the_template_shipped_with_the_program)
{
    // TearDown puts the address back.
    configuration_template_address.clear();
    auto& configurations = add<jump_to_configuration_list>("Jump to configuration list");
    sprachen& table = *configurations.targets;
    table.anzahl_vokabeln_plus();
    table.meine_liste.back()[1] = QStringLiteral("overview");
    table.meine_liste.back()[2] = QStringLiteral("(website) keldo/template_overview.kq2");
    set_pixel_factors(1000, 1000);
    const QString downloaded = file_in_application_directory(QStringLiteral("___configuration_download.kq2"));
    // Other tests download to the same file; removing it first means that the content compared
    // below comes from this click.
    QFile::remove(downloaded);
    configurations.click(0, entry_row(0), false);
    EXPECT_EQ(window->view_command, QStringLiteral("Load ") + downloaded);
    EXPECT_TRUE(window->presentation_path_refers_to_website);
    const QByteArray shipped = file_bytes(file_in_executable_directory(QStringLiteral("templates/keldo/template_overview.kq2")));
    // Without this check two files that could not be read would both give no bytes and count as
    // equal.
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(file_bytes(downloaded), shipped);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
}

// Column 2 holds the script here instead of a file. It runs during the click, so the window is
// left without a command.
TEST_F(jump_views, a_script_collection_runs_the_lines_of_the_entry_clicked)
{
    auto& scripts = add<script_collection>("Script collection");
    EXPECT_EQ(scripts.required_object_generation, 4.72f);
    sprachen& table = *scripts.targets;
    table.anzahl_vokabeln_plus();
    table.meine_liste.back()[2] = QStringLiteral("set sample description, one");
    table.anzahl_vokabeln_plus();
    // Both lines set the same text, so "three" at the end shows that the entry was split at the
    // line break and run as far as its last line.
    table.meine_liste.back()[2] = QStringLiteral("set sample description, two\r\nset sample description, three");
    set_pixel_factors(1000, 1000);
    scripts.click(0, entry_row(0), false);
    EXPECT_EQ(window->sample_description_text, QStringLiteral("one"));
    // The script redraws the window, which leaves the factors of its own surface.
    set_pixel_factors(1000, 1000);
    scripts.click(0, entry_row(1), false);
    EXPECT_EQ(window->sample_description_text, QStringLiteral("three"));
    EXPECT_TRUE(window->view_command.isEmpty());
}

TEST_F(jump_views, a_list_view_binds_by_name_and_opens_the_window_under_the_mouse)
{
    // Loading replaces the pages, so the page for the element has to be made afterwards.
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    new_page();
    auto& list = add<list_view>("List view");
    Tdf_list& materials = *window->the_df_list;
    ASSERT_GT(materials.count(), 0);
    // Taking a source sets the pointer and also the name the window knows the list by; the name is
    // what a stored page can use to find the list again.
    list.take_source(&materials);
    EXPECT_EQ(list.my_list, &materials);
    EXPECT_EQ(list.my_list_name, window->name_from_object(&materials));
    EXPECT_EQ(list.column_name(6), materials.windowTitle());

    // The page read back binds its copy by the name.
    const QByteArray bytes = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        page->store_config(buffer);
        return buffer.data();
    }();
    TView_list copy;
    // The boss must be set before the load, because the stored name is looked up among the lists
    // of that window.
    copy.the_boss = window.get();
    {
        QByteArray readable = bytes;
        QBuffer buffer(&readable);
        buffer.open(QIODevice::ReadOnly);
        // Tells the reading code that the bytes were written by the present program version, for
        // as long as this block lasts.
        const file_generation_scope stored(program_object_version);
        copy.load_config(buffer);
    }
    // The list view is the one element put on the page, so it is element 0 of the copy.
    auto* bound = dynamic_cast<list_view*>(copy.element(0));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->my_list, &materials);

    set_pixel_factors(1000, 1000);
    // Hidden first, so that being visible afterwards can be put down to the click. The same is
    // done with the item's view below.
    materials.hide();
    bound->click(0, 48, false);
    EXPECT_TRUE(materials.isVisible()) << "the header line shows the list's own window";
    auto* first = dynamic_cast<nv_generic_keldo_object*>(materials.item(0));
    ASSERT_NE(first, nullptr);
    first->hide();
    // The rows are 28 apart: 48 is the header line, and 48 + 28 = 76 the first row under it.
    bound->click(0, 76, false);
    EXPECT_TRUE(first->visible()) << "the first row shows the first item's view";
    first->hide();
    materials.hide();

    // A name that no longer names a list leaves the element unbound: no drawing, no click.
    bound->my_list_name = QStringLiteral("renamed meanwhile");
    // The pointer is looked up again from the name, and a name without a match clears it. The
    // list's window was hidden just before, so if it stays hidden the click on the header did
    // nothing.
    bound->update_pointers();
    EXPECT_EQ(bound->my_list, nullptr);
    bound->click(0, 48, false);
    EXPECT_FALSE(materials.isVisible());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
}

}  // namespace
