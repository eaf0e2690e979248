/*
 * Drives the main window by mouse presses, queued view commands, page steps and button handlers,
 * and compares the state they leave with expected values. Pages holding probe elements are
 * appended to the window's views; a click reaches a probe, the probe may queue a command, and the
 * counting window records what the command set off. Answers to dialogs are queued before the call
 * that asks for them, and reading the messages empties the log, so the order of these steps
 * matters. The toolbar tests use the same fixture with a shown window because they compare control
 * positions.
 */
#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/main_view_probe.h"

#include "engine/config_db_window.h"
#include "engine/toolbar_dialog.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/modal_dialog.h"
#include "spectra/spectra_list.h"
#include "views/view_list.h"
#include "views/views_list.h"
#include "test_support/mariadb_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Collects the steps the tests repeat. Pages and probes are owned by the window's lists; the
// references handed out by the helpers are borrowed and end with the page or probe they refer to.
class main_view_test : public counting_window_test {
protected:
    void TearDown() override
    {
        // The tablet modifiers are globals and outlive the window. Left on, tablet_ctrl_down would
        // make the plain presses of the next test count as Ctrl presses.
        tablet_shift_down = tablet_shift_alt_down = tablet_ctrl_down = false;
        counting_window_test::TearDown();
    }

    // A page appended to the views, the current one when it is the first.
    TView_list& add_page(const QString& caption = QString())
    {
        auto page = std::make_unique<TView_list>();
        // The page goes straight into the list, so its link to the window is set by hand before it
        // is appended.
        page->the_boss = window.get();
        // Without a caption the page keeps the name it was constructed with.
        if (!caption.isEmpty())
            page->change_name(caption);
        // Taken before the move: moving the unique_ptr hands over ownership but leaves the page at
        // its address, so the reference stays valid even when the list grows.
        TView_list& made = *page;
        window->views->the_list.push_back(std::move(page));
        return made;
    }
    // The name matters where elements are looked up by it, as with the scale bars, which reach
    // only the element named in the window. The hit area stays at its default, x below 100.
    static probe_element& add_probe(TView_list& page, const QString& name = QStringLiteral("probe"))
    {
        auto probe = std::make_unique<probe_element>();
        probe->object_name = name;
        probe_element& made = *probe;
        page.the_list.push_back(std::move(probe));
        return made;
    }

    // One full click at height 10: press and release at the same point, handed directly to the
    // window's handlers and not through the event loop.
    void press(int x, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt counts the button that causes a press among the buttons held, hence the button is
        // given twice here.
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(x, 10), QPointF(x, 10), button, button, keys);
        window->Image1MouseDown(down);
        // On release the button is no longer held, so the set of held buttons is empty. The
        // modifiers stay the same for both halves of the click.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(x, 10), QPointF(x, 10), button, Qt::NoButton, keys);
        window->Image1MouseUp(up);
    }

    // The texts of the message boxes shown since the last call.
    QStringList take_messages()
    {
        // Copied before the log is cleared, so a later call returns only what was shown in
        // between.
        const QStringList shown = scripted_dialogs().messages();
        scripted_dialogs().clear();
        return shown;
    }

    // Fills all three parts of the queue before processing it. With texts in the parameter and the
    // info, an empty queue afterwards shows that they were cleared too and had not merely been
    // empty from the start.
    void run_command(const QString& command)
    {
        window->view_command = command;
        window->view_command_parameter = QStringLiteral("parameter");
        window->view_command_info = QStringLiteral("info");
        window->process_view_command();
    }
};

// A processed queue has all three strings empty, whether the command was known, unknown or failed.
// A leftover part would otherwise travel along with the next command.
void expect_queue_empty(const TKELDO_98_main& window)
{
    EXPECT_TRUE(window.view_command.isEmpty());
    EXPECT_TRUE(window.view_command_parameter.isEmpty());
    EXPECT_TRUE(window.view_command_info.isEmpty());
}

// ---- The command queue ----

TEST_F(main_view_test, commands_match_exactly_and_leave_the_queue_empty)
{
    // One command with the number of acquisitions and fit starts it must cause and the messages it
    // must show.
    struct command_case {
        const char* command;
        int acquisitions;
        int starts;
        QStringList messages;
    };
    // Case and trailing blanks count: "Acquire" acquires, while "Acquire " and "acquire" do
    // nothing. For the commands with a target, the blank belongs to the command; with nothing
    // behind it, the two load commands stay silent and only Shellexecute reports an error.
    const command_case cases[] = {
        {"Acquire", 1, 0, {}},
        {"Acquire ", 0, 0, {}},
        {"acquire", 0, 0, {}},
        {"Start button action", 0, 1, {}},
        {"load start.kq2", 0, 0, {}},
        {"Load ", 0, 0, {}},
        {"SQL_load ", 0, 0, {}},
        {"Shellexecute ", 0, 0, {QStringLiteral("Error processing the command below:\n\rShellexecute ")}},
        {"Unknown command", 0, 0, {}},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.command);
        // Zeroed for each case, so the expected numbers are those of a single command and not
        // running totals.
        w().acquisitions = w().global_starts = 0;
        run_command(QString::fromLatin1(c.command));
        EXPECT_EQ(w().acquisitions, c.acquisitions);
        EXPECT_EQ(w().global_starts, c.starts);
        EXPECT_EQ(take_messages(), c.messages);
        expect_queue_empty(*window);
    }
    // The start command is a toggle: during a global fit it stops the fit. The stop counter was
    // never reset, so the 1 also shows that no command of the table stopped anything; the start
    // counter is still 0 from the last round of the loop.
    window->global_fitting = true;
    run_command(QStringLiteral("Start button action"));
    EXPECT_EQ(w().global_stops, 1);
    EXPECT_EQ(w().global_starts, 0);
    window->global_fitting = false;
}

// Two probes share the page and split it at x = 100: a press at 20 hits only the left one, a press
// at 150 only the right one.
TEST_F(main_view_test, each_click_runs_its_own_command_before_the_next_click)
{
    TView_list& page = add_page();
    probe_element& left = add_probe(page, QStringLiteral("left"));
    probe_element& right = add_probe(page, QStringLiteral("right"));
    right.left_side = false;
    // Filled inside the click handlers, so the vectors show the state at the moment of each click,
    // before the command of that click has run.
    std::vector<int> acquisitions_seen;
    std::vector<QString> commands_seen;
    for (probe_element* element : {&left, &right})
        element->on_click = [&] {
            // The first click sees 0 acquisitions, the second sees 1. If commands were held back
            // until both clicks were over, the second would see 0 as well.
            acquisitions_seen.push_back(w().acquisitions);
            commands_seen.push_back(window->view_command);
            // Queued from within the click, the way a view element asks the window for an action;
            // the window runs it once the click has been handled.
            window->view_command = QStringLiteral("Acquire");
        };
    window->view_command = QStringLiteral("Acquire");  // left over from elsewhere: never runs
    press(20);
    press(150);
    // Two and not three: the command left in the queue is dropped before the click reaches the
    // element, which is also why both handlers find the command empty.
    EXPECT_EQ(w().acquisitions, 2);
    EXPECT_EQ(acquisitions_seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(commands_seen, (std::vector<QString>{QString(), QString()}));
    expect_queue_empty(*window);
}

// The stored name and the wanted one differ only in letter case, so on a file system that tells
// cases apart the load must search the folder for the match.
TEST_F(main_view_test, load_finds_the_file_in_other_letter_case_and_takes_a_snapshot)
{
    const QString stored = path(QStringLiteral("Demo_Config.kq2"));
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), stored));
    // Counted beforehand because the window may already hold snapshots; the load has to add
    // exactly one.
    const qsizetype snapshots = window->configuration_history_list.size();
    window->view_command = QStringLiteral("Load ") + path(QStringLiteral("demo_config.KQ2"));
    // The info of a load command becomes the window title, here in place of a title made from the
    // file name.
    window->view_command_info = QStringLiteral("Demonstration");
    window->process_view_command();
    EXPECT_TRUE(take_messages().isEmpty());
    // The dialog's file name takes the spelling found on disk, Demo_Config.kq2, and not the
    // spelling of the command.
    EXPECT_EQ(window->OpenDialog1.file_name, stored);
    EXPECT_EQ(window->configuration_history_list.size(), snapshots + 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Demonstration"));
    EXPECT_EQ(window->the_spectra->count(), 2);
    expect_queue_empty(*window);

    // A missing file: the message, and the configuration stays.
    const QString missing = path(QStringLiteral("missing.kq2"));
    // The failed load leaves the two spectra and adds no snapshot, but the queue is still emptied.
    run_command(QStringLiteral("Load ") + missing);
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Error: the wanted configuration file \n\r") + missing +
                                           QStringLiteral("\n\rcould not be found.")});
    EXPECT_EQ(window->the_spectra->count(), 2);
    EXPECT_EQ(window->configuration_history_list.size(), snapshots + 1);
    expect_queue_empty(*window);
}

// The command is given a working copy because it deletes its file after loading; the shipped demo
// has to survive for the other tests.
TEST_F(main_view_test, sql_load_loads_the_temporary_copy_and_removes_it)
{
    const QString copy = path(QStringLiteral("___sql_configuration.kq2"));
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), copy));
    run_command(QStringLiteral("SQL_load ") + copy);
    // The configuration is in place although the record could not be taken over: that failure
    // comes after the load and only adds a message.
    EXPECT_EQ(window->the_spectra->count(), 2);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The record of the SQL window cannot be taken over without that window.
    const QStringList said = take_messages();
    // Asserted before front() is called, which is undefined on an empty list.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(QStringLiteral("Taking over the configuration record")));
    expect_queue_empty(*window);

    // Gone already: passed over in silence.
    run_command(QStringLiteral("SQL_load ") + copy);
    EXPECT_TRUE(take_messages().isEmpty());
    expect_queue_empty(*window);
}

// Here an SQL window exists and shows a record, so the same command also fills the database fields
// of the main window.
TEST_F(main_view_test, sql_load_takes_over_the_record_the_sql_window_shows)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    // Nothing passes this window to the main window; it only has to exist while the command runs.
    Tconfig_db_window database;
    ASSERT_TRUE(database.mysql_connect(server.fresh_database(QStringLiteral("sql_load"))))
        << database.last_error().toStdString();
    // The name holds double quotes, so the title and name checks further down also show that they
    // come through the database unchanged.
    ASSERT_TRUE(database.MySQL_Connection.exec(
        QStringLiteral("insert into zuna (filename, description, tag, material, generation) values (?, ?, ?, ?, 2)"),
        {QStringLiteral("Low-E \"A\""), QStringLiteral("double glazing"), QStringLiteral("silver"),
         QStringLiteral("Ag")}));
    // The first record in a fresh database gets index 59, so 60 does not exist yet. The refused
    // choice comes first so that 59 is the record shown when the command runs.
    EXPECT_FALSE(database.select_configuration(60));
    ASSERT_TRUE(database.select_configuration(59));

    const QString copy = path(QStringLiteral("___sql_configuration.kq2"));
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), copy));
    run_command(QStringLiteral("SQL_load ") + copy);
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The caption is the application name, three blanks, the kind of import and the record name.
    // The next checks cover the other columns: tag goes to the tags and material to the materials.
    EXPECT_EQ(window->windowTitle(), application_name() + QStringLiteral("   SQL import: Low-E \"A\""));
    EXPECT_EQ(window->sql_database_name, QStringLiteral("Low-E \"A\""));
    EXPECT_EQ(window->sql_database_description, QStringLiteral("double glazing"));
    EXPECT_EQ(window->sql_database_tags, QStringLiteral("silver"));
    EXPECT_EQ(window->sql_database_materials, QStringLiteral("Ag"));
    EXPECT_EQ(window->database_configuration_idx, 59);
    expect_queue_empty(*window);
}

// By index on MySQL: loaded here with its caption; a record without content loads nothing.
TEST_F(main_view_test, a_configuration_record_loads_by_its_index)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    Tconfig_db_window database;
    ASSERT_TRUE(database.mysql_connect(server.fresh_database(QStringLiteral("by_index"))))
        << database.last_error().toStdString();
    // No record 59 exists yet: the load fails without a message, unlike a record that exists but
    // has no content.
    EXPECT_FALSE(window->load_sql_database_configuration_by_index(59));
    EXPECT_TRUE(take_messages().isEmpty());
    QFile demo(shipped_demo_path());
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The order of insertion fixes the indices: "empty" becomes 59 and "demo" 60. Only 60 gets a
    // row with content below.
    for (const char* name : {"empty", "demo"})
        ASSERT_TRUE(database.MySQL_Connection.exec(
            QStringLiteral("insert into zuna (filename, tag, generation) values (?, ?, 3.28)"),
            {QString::fromLatin1(name), QStringLiteral("t")}));
    ASSERT_TRUE(database.MySQL_Connection.exec(
        QStringLiteral("insert into zuna_blob (configuration_idx, data) values (60, ?)"), {demo.readAll()}));

    EXPECT_FALSE(window->load_sql_database_configuration_by_index(59));
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Problem: No configuration content found in database.")});
    // A record without content leaves the index at -1, so the window does not claim to show a
    // record it could not load.
    EXPECT_EQ(window->database_configuration_idx, -1);

    ASSERT_TRUE(window->load_sql_database_configuration_by_index(60));
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_EQ(window->the_spectra->count(), 2);
    EXPECT_EQ(window->windowTitle(), application_name() + QStringLiteral("   MySQL import: demo"));
    EXPECT_EQ(window->database_configuration_idx, 60);
    EXPECT_EQ(window->sql_database_tags, QStringLiteral("t"));
    // The content passes through a file in the application directory; none with this name pattern
    // may be left over after the load.
    EXPECT_TRUE(QDir(application_directory()).entryList({QStringLiteral("sql_configuration_*")}).isEmpty());
}

// The handler takes over both schemes, so the addresses are recorded and no program is opened on
// the machine running the tests.
TEST_F(main_view_test, shellexecute_hands_the_target_to_the_desktop)
{
    recorded_addresses handler;
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &handler, "open");
    const QString document = path(QStringLiteral("manual.pdf"));
    // A local target needs a file behind its path; the few bytes only make it exist.
    write_file_bytes(document, "%PDF");
    run_command(QStringLiteral("Shellexecute ") + document);
    // The address contains a blank. Everything behind the first blank of the command is the
    // target, so "page.html" must not be cut off.
    run_command(QStringLiteral("Shellexecute https://example.org/help page.html"));
    // The desktop services keep a pointer to the handler, which is a local object, so it is taken
    // out again before the test ends.
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // A plain path arrives as a file address, a web address as it was written, both in the order
    // of the commands.
    EXPECT_EQ(handler.urls, (QList<QUrl>{QUrl::fromLocalFile(document),
                                         QUrl(QStringLiteral("https://example.org/help page.html"))}));
    EXPECT_TRUE(take_messages().isEmpty());
}

// ---- Presentation pages ----

TEST_F(main_view_test, presentation_pages_step_within_the_list_and_always_update)
{
    // Each line of the_show.txt becomes one entry of the page list, hence the count of 3.
    write_file_bytes(path(QStringLiteral("the_show.txt")), "intro\nresults\nend\n");
    scripted_dialogs().queue_text(folder.path());
    window->Showpresentation1Click();
    EXPECT_EQ(window->presentation_path, folder.path());
    EXPECT_FALSE(window->presentation_pages->isHidden());
    EXPECT_FALSE(window->presentation_next->isHidden());
    ASSERT_EQ(window->presentation_pages->count(), 3);
    EXPECT_EQ(window->presentation_pages->currentIndex(), 0);
    // Opening the presentation already updates it once; the later counts build on this 1.
    EXPECT_EQ(w().presentations, 1);
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Select presentation folder"));

    window->presentation_previousClick();  // on the first page: stays
    EXPECT_EQ(window->presentation_pages->currentIndex(), 0);
    EXPECT_EQ(w().presentations, 2);
    run_command(QStringLiteral("Next presentation page"));
    run_command(QStringLiteral("Next presentation page"));
    window->presentation_nextClick();  // on the last page: stays
    EXPECT_EQ(window->presentation_pages->currentIndex(), 2);
    EXPECT_EQ(window->last_presentation_index, 2);
    // 2 so far plus three steps gives 5. The step on the last page counts too, although the index
    // stays at 2.
    EXPECT_EQ(w().presentations, 5);
    run_command(QStringLiteral("Previous presentation page"));
    EXPECT_EQ(window->presentation_pages->currentIndex(), 1);
    // Stepping back moves the current page from 2 to 1 but leaves this index at 2.
    EXPECT_EQ(window->last_presentation_index, 2);
    run_command(QStringLiteral("Presentation start"));
    EXPECT_EQ(window->presentation_pages->currentIndex(), 0);
    // The step back and the jump to the start add one update each: 5 + 2 = 7.
    EXPECT_EQ(w().presentations, 7);

    // A cancelled folder choice keeps the presentation.
    window->Showpresentation1Click();
    EXPECT_EQ(window->presentation_path, folder.path());
    EXPECT_EQ(w().presentations, 7);
}

// ---- Paging through the view pages ----

TEST_F(main_view_test, next_and_previous_view_go_round_and_respect_protected_pages)
{
    // Three pages, numbered from 1 by grid_row. Going on from 3 leads to 1 and going back from 1
    // leads to 3.
    add_page(QStringLiteral("one"));
    add_page(QStringLiteral("two"));
    add_page(QStringLiteral("three"));
    window->views->grid_row = 3;
    window->show_next_view();
    EXPECT_EQ(window->views->grid_row, 1);
    window->show_previous_view();
    EXPECT_EQ(window->views->grid_row, 3);
    window->show_previous_view();
    EXPECT_EQ(window->views->grid_row, 2);

    // A protected page refused: the current one stays and no further page is tried.
    window->views->page(2)->password = QStringLiteral("secret");
    // page() counts from 0, so page(2) is the page of row 3, the next one here. No answer is
    // queued, which amounts to cancelling the password box.
    window->show_next_view();
    EXPECT_EQ(window->views->grid_row, 2);
    // A single question shows that the refusal ended the search; trying further would have led on
    // to row 1.
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Password protection"));
    scripted_dialogs().queue_text(QStringLiteral("secret"));
    // The toolbar's view button takes the same step forward; with the right password it now enters
    // the protected page.
    window->view_buttonClick();
    EXPECT_EQ(window->views->grid_row, 3);

    // Without a current page nothing happens.
    window->views->grid_row = 7;
    // Row 7 lies beyond the three pages. The step must not turn it into a valid row.
    window->show_next_view();
    EXPECT_EQ(window->views->grid_row, 7);
}

TEST_F(main_view_test, one_page_stays_current_in_both_directions)
{
    add_page(QStringLiteral("only"));
    window->views->grid_row = 1;
    // Going round from the only page leads back to it, yet this still counts as a change of page:
    // the name of the selected graph is cleared.
    window->set_view_object_name(QStringLiteral("graph"));
    window->show_next_view();
    EXPECT_EQ(window->views->grid_row, 1);
    EXPECT_TRUE(window->view_object_name->text().isEmpty());
    window->show_previous_view();
    EXPECT_EQ(window->views->grid_row, 1);
}

// ---- Toolbar ----

class toolbar_test : public main_view_test {
protected:
    // Positions depend on the real panel width, so the window gets a fixed size and is shown.
    // Every switch is turned off, and each test turns on just the buttons it is about.
    void SetUp() override
    {
        main_view_test::SetUp();
        window->resize(1000, 700);
        window->show();
        // Lets the resize and show events arrive; before that the panel may still report an older
        // width.
        QApplication::processEvents();
        for (bool* flag : {&window->toolbar_method, &window->toolbar_acquire, &window->toolbar_import,
                           &window->toolbar_start, &window->toolbar_export, &window->toolbar_workbook,
                           &window->toolbar_view, &window->toolbar_autoscale, &window->toolbar_menu})
            *flag = false;
    }
    // The toolbar's controls that show.
    QList<QWidget*> shown_controls() const
    {
        // Only direct children count, because a combo box has inner widgets of its own. isHidden()
        // looks at the control itself and does not depend on whether its parents are on screen.
        QList<QWidget*> shown;
        for (QWidget* control : window->Panel2->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!control->isHidden())
                shown.append(control);
        return shown;
    }
    // The first position behind the control, so a neighbour without a gap starts exactly here.
    // QRect::right() would be one less.
    static int right(const QWidget* control) { return control->x() + control->width(); }
};

TEST_F(toolbar_test, only_the_menu_button_shows_beside_the_exit_button_at_the_right_end)
{
    window->toolbar_menu = true;
    window->arrange_toolbar_buttons();
    const QList<QWidget*> shown = shown_controls();
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.contains(window->SpeedButton1));
    EXPECT_TRUE(shown.contains(window->menu_button));
    const int width = window->Panel2->width();
    // These two are placed from the right end: in a panel 1000 wide the exit button ends at 995,
    // and the menu button ends 5 before the exit button begins.
    EXPECT_EQ(right(window->SpeedButton1), width - 5);
    EXPECT_EQ(right(window->menu_button), window->SpeedButton1->x() - 5);

    window->toolbar_menu = false;
    window->arrange_toolbar_buttons();
    // The exit button has no switch and stays when everything else is off.
    EXPECT_EQ(shown_controls(), QList<QWidget*>{window->SpeedButton1});
}

// The gaps are 5 before the first button, 10 behind the open button, none between acquire, import
// and start, 10 before the workbook and 5 before the view button. A hidden button takes no room,
// as the missing export button shows.
TEST_F(toolbar_test, buttons_follow_each_other_with_their_gaps)
{
    window->toolbar_method = window->toolbar_acquire = window->toolbar_import = window->toolbar_start = true;
    window->toolbar_workbook = window->toolbar_view = true;
    window->arrange_toolbar_buttons();
    EXPECT_EQ(window->openbutton->x(), 5);
    EXPECT_EQ(window->acquire_button->x(), right(window->openbutton) + 10);
    EXPECT_EQ(window->import_button->x(), right(window->acquire_button));
    EXPECT_EQ(window->start_button->x(), right(window->import_button));
    EXPECT_TRUE(window->the_export_button->isHidden());
    EXPECT_EQ(window->workbook_button->x(), right(window->start_button) + 10);
    EXPECT_EQ(window->view_button->x(), right(window->workbook_button) + 5);
    EXPECT_TRUE(window->autoscale_button->isHidden());
}

TEST_F(toolbar_test, the_presentation_controls_start_at_half_the_width_or_after_the_buttons)
{
    // No presentation is loaded in this test, so the controls are shown by hand.
    for (QWidget* control : std::initializer_list<QWidget*>{window->presentation_previous, window->presentation_pages,
                                                            window->presentation_next})
        control->show();
    window->toolbar_view = true;
    window->arrange_toolbar_buttons();
    const int half = window->Panel2->width() / 2;
    // With a single button on the left, half the width decides: in a panel 1000 wide the first
    // control starts at 510, and the other two follow with a gap of 1.
    EXPECT_EQ(window->presentation_previous->x(), half + 10);
    EXPECT_EQ(window->presentation_pages->x(), right(window->presentation_previous) + 1);
    EXPECT_EQ(window->presentation_next->x(), right(window->presentation_pages) + 1);

    // A narrow toolbar: the running position after the last button (its gap included) wins.
    window->resize(300, 600);
    QApplication::processEvents();
    for (bool* flag : {&window->toolbar_method, &window->toolbar_acquire, &window->toolbar_import,
                       &window->toolbar_start, &window->toolbar_export, &window->toolbar_workbook,
                       &window->toolbar_autoscale})
        *flag = true;
    window->arrange_toolbar_buttons();
    // Makes sure the buttons really reach past the middle; otherwise the check below would test
    // the first rule again.
    ASSERT_GT(right(window->autoscale_button) + 5, window->Panel2->width() / 2);
    // The 5 is the gap that belongs to the last button, the 10 the distance kept before the
    // presentation controls in both cases.
    EXPECT_EQ(window->presentation_previous->x(), right(window->autoscale_button) + 5 + 10);
}

TEST_F(toolbar_test, the_toolbar_dialog_is_taken_over_only_on_ok)
{
    window->toolbar_view = true;
    // Stands in for the user: it changes the check boxes and closes the dialog with Cancel. The
    // cast is to a reference, so a different dialog raises an exception. The runner in use before
    // is kept for putting back later.
    const modal_runner previous = install_modal_runner([](QDialog& shown) {
        auto& dialog = dynamic_cast<TToolbar_dialog&>(shown);
        dialog.view_check->setChecked(false);
        dialog.export_check->setChecked(true);
        return int(QDialog::Rejected);
    });
    window->Toobar1Click();
    EXPECT_TRUE(window->toolbar_view);
    EXPECT_FALSE(window->toolbar_export);
    // The same changes closed with OK. The returned runner is the one installed above and is not
    // needed again.
    install_modal_runner([](QDialog& shown) {
        auto& dialog = dynamic_cast<TToolbar_dialog&>(shown);
        dialog.view_check->setChecked(false);
        dialog.export_check->setChecked(true);
        return int(QDialog::Accepted);
    });
    window->Toobar1Click();
    // Put back before the checks, so that later dialogs meet the usual runner again.
    install_modal_runner(previous);
    EXPECT_FALSE(window->toolbar_view);
    EXPECT_TRUE(window->toolbar_export);
    EXPECT_TRUE(window->view_button->isHidden());
    EXPECT_FALSE(window->the_export_button->isHidden());

    // The menu item flips the switch and arranges the toolbar at once, so the button shows without
    // a further call.
    window->Viewbutton1Click();
    EXPECT_TRUE(window->toolbar_view);
    EXPECT_FALSE(window->view_button->isHidden());
}

TEST_F(toolbar_test, the_menu_comes_back_only_with_the_configuration_password)
{
    window->keldo_password = QStringLiteral("pass");
    window->menu_buttonClick();
    EXPECT_TRUE(window->MainMenu1->isHidden());
    EXPECT_TRUE(scripted_dialogs().log.empty());  // hiding asks nothing
    // The lock covers only the way back: hiding was free, showing asks each time, and a wrong
    // answer leaves the menu hidden.
    scripted_dialogs().queue_text(QStringLiteral("wrong"));
    window->menu_buttonClick();
    EXPECT_TRUE(window->MainMenu1->isHidden());
    scripted_dialogs().queue_text(QStringLiteral("pass"));
    window->menu_buttonClick();
    EXPECT_FALSE(window->MainMenu1->isHidden());
}

TEST_F(main_view_test, import_asks_for_the_sample_description)
{
    // Turned off for every spectrum, so the click is about the sample question and not about
    // measured files. The cast throws if a spectrum is not a simulation.
    for (int32_t i = 0; i < window->the_spectra->count(); ++i)
        dynamic_cast<TSpectrum_simulation&>(*window->the_spectra->item(i)).import_measured_data = false;
    scripted_dialogs().queue_text(QStringLiteral("Pane 17"));
    window->import_buttonClick();
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Sample ID"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Enter the sample description"));
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 17"));
    EXPECT_EQ(window->sample_label->text(), QStringLiteral("Pane 17"));
}

// ---- Tablet panel and user lock ----

TEST_F(main_view_test, at_most_one_tablet_modifier_is_on_and_captioned_red)
{
    window->shift_buttonClick();
    EXPECT_TRUE(tablet_shift_down);
    // Switching one modifier on switches the others off, and the red caption moves along with it.
    // A second click on the same button switches it off, leaving none on.
    window->ctrl_buttonClick();
    EXPECT_TRUE(tablet_ctrl_down);
    EXPECT_FALSE(tablet_shift_down);
    EXPECT_FALSE(tablet_shift_alt_down);
    EXPECT_TRUE(window->ctrl_button->styleSheet().contains(QStringLiteral("color: red")));
    EXPECT_TRUE(window->shift_button->styleSheet().contains(QStringLiteral("color: white")));
    window->ctrl_buttonClick();
    EXPECT_FALSE(tablet_ctrl_down);
    EXPECT_TRUE(window->ctrl_button->styleSheet().contains(QStringLiteral("color: white")));

    // The tablet's key buttons reach the window's key table.
    window->f_buttonClick();
    EXPECT_TRUE(take_messages().isEmpty());
    // The button ends in the same step as the F key, which starts a global fit while none is
    // running.
    EXPECT_EQ(w().global_starts, 1);

    window->flip_tablet_panel_state();
    EXPECT_FALSE(window->tablet_panel->isHidden());
    EXPECT_EQ(window->tablet_panel->width(), 75);
}

// Hit at any point, so a press always reaches it; edits counts how often the window let the
// editing step through.
class editing_probe final : public generic_view {
public:
    int edits = 0;
    bool selected(int32_t, int32_t) override { return true; }
    void edit() override { ++edits; }
};

TEST_F(main_view_test, the_user_lock_stops_moves_and_asks_before_editing)
{
    TView_list& page = add_page();
    auto probe = std::make_unique<editing_probe>();
    editing_probe& element = *probe;
    // A value far from the drag below, so any shift of the element by the mouse would show.
    element.left = 1000;
    page.the_list.push_back(std::move(probe));
    window->view_update();
    window->keldo_password = QStringLiteral("lock");

    QMouseEvent down(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    // Shift and the left button would begin a move. With a password set, shift_action stays false
    // and the following movement has nothing to act on.
    window->Image1MouseDown(down);
    EXPECT_FALSE(window->shift_action);
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 60), QPointF(80, 60), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    window->Image1MouseMove(move);
    // The movement event also serves as the release, at the same end point (80, 60).
    window->Image1MouseUp(move);
    EXPECT_EQ(element.left, 1000);

    scripted_dialogs().queue_text(QStringLiteral("wrong"));
    press(20, Qt::ControlModifier);
    EXPECT_EQ(element.edits, 0);
    scripted_dialogs().queue_text(QStringLiteral("lock"));
    // The tablet's Ctrl replaces the key: this press carries no modifier and still asks for the
    // password and edits.
    tablet_ctrl_down = true;
    press(20);
    EXPECT_EQ(element.edits, 1);
    // Two questions, one for each attempt to edit; the refused move asked none.
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Password Dialog"));
}

// ---- Scaling of the selected graph ----

TEST_F(main_view_test, the_bars_rescale_the_named_graph_and_a_resets_them)
{
    TView_list& page = add_page();
    probe_element& graph = add_probe(page, QStringLiteral("graph"));
    probe_element& other = add_probe(page, QStringLiteral("other"));
    window->set_view_object_name(QStringLiteral("graph"));
    window->x_scale_bar->setValue(40);
    window->y_move_bar->setValue(70);
    // One call for each bar that changed. The first carries only the new x scale; the second
    // carries both changes.
    ASSERT_EQ(graph.rescaled.size(), 2u);
    // The order is x scale, x move, y scale, y move. Bars left alone report their defaults, 100
    // for a scale and 50 for a move.
    EXPECT_EQ(graph.rescaled.back(), (std::array<int32_t, 4>{40, 50, 100, 70}));
    EXPECT_TRUE(other.rescaled.empty());

    window->auto_buttonClick();
    EXPECT_EQ(window->x_scale_bar->value(), 100);
    EXPECT_EQ(window->y_scale_bar->value(), 100);
    EXPECT_EQ(window->x_move_bar->value(), 50);
    EXPECT_EQ(window->y_move_bar->value(), 50);
    // Resetting moves two bars back but sends no rescaling to the graph, so the count stays at 2.
    EXPECT_EQ(graph.rescaled.size(), 2u);
}

}  // namespace
