// The outside engine instances as the window drives them: tiles, creation and release, the
// methods and the waits of a creation that never comes up.

#include "engine/tests/engine_window_fixture.h"
#include "platform/outside_instances/tests/thread_instance.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "views/lines_kinds.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <utility>

namespace {

// On a screen of 1920 by 1080 a tile is 1920 / 4 = 480 wide and starts at 1920 - 480 = 1440. One
// or two tiles get a height of 360, a third of the screen, and four get 269. Positions count from
// 1, so tile 3 of 4 starts at 2 * 269 = 538.
TEST(ole_server_tiles, column_along_the_right_edge)
{
    struct tile_case {
        int32_t count, height;
    } cases[] = {{4, 269}, {2, 360}, {1, 360}};
    for (const tile_case& c : cases)
        for (int32_t i = 1; i <= c.count; ++i)
            EXPECT_EQ(ole_server_tile(1920, 1080, c.count, i), QRect(1440, (i - 1) * c.height, 480, c.height))
                << c.count << " " << i;
}

// Signal 0 delivers nothing and just checks the process. A failure other than ESRCH, such as
// missing permission, still means that it exists. Ids of 0 or less are kept out because kill would
// take them for process groups. An ended child that has not been waited for still counts as
// existing.
bool process_exists(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// Instances served by threads of the test, made one by one as the window asks for them.
class thread_instances_window : public TKELDO_98_main {
public:
    // Releases here, while the log and the serving threads still exist: members are destroyed
    // after this body, and the base class after them.
    ~thread_instances_window() override { release_all_ole_servers(); }
    // Names the instances i1, i2 and so on in the order of their making, and these names open the
    // lines of the log. The window gets the calling end; the serving end stays in made, where a
    // test can end an instance by resetting its entry.
    std::unique_ptr<outside_engine_instance> new_ole_server_instance() override
    {
        made.push_back(std::make_unique<thread_instance>(QStringLiteral("i") + QString::number(made.size() + 1), log));
        return made.back()->caller();
    }
    // Shared by the instances, so it shows the order of calls across them. Declared before made so
    // that it is destroyed after the instances that write to it.
    call_log log;
    std::vector<std::unique_ptr<thread_instance>> made;
};

// Replaces the window of the base fixture by one whose instances are threads, and the program's
// clock by one moved by hand, so that waits of several seconds take no real time.
class outside_instances_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The installed source owns the clock; the plain pointer kept here is valid until TearDown
        // puts the former source back.
        auto source = std::make_unique<manual_tick_source>();
        clock = source.get();
        previous = install_tick_source(std::move(source));
        // The window pointer of the base class takes ownership. This one serves to reach made and
        // log, and is stale once a test resets the window.
        instances = new thread_instances_window;
        window.reset(instances);
        window->FormCreate();
        create_message_board();
        message_board->clear();
    }
    void TearDown() override
    {
        // The base class is torn down with the manual clock still in place; the former source
        // returns last.
        engine_window_test::TearDown();
        install_tick_source(std::move(previous));
    }
    manual_tick_source* clock = nullptr;
    std::unique_ptr<tick_source> previous;
    thread_instances_window* instances = nullptr;
};

TEST_F(outside_instances_test, creation_release_and_the_positions)
{
    EXPECT_TRUE(window->generate_ole_servers(2, nullptr, 50, 50, 20));
    // Remembered to show that raising the number from 2 to 3 keeps the instances already there:
    // the pointer stays the same and three are made in total, not five.
    outside_engine_instance* first = window->batch_outside_instance(1);
    instances->log.clear();
    message_board->clear();
    window->generate_ole_servers(3, nullptr, 50, 50, 20);
    EXPECT_EQ(instances->made.size(), 3u);
    EXPECT_EQ(window->batch_outside_instance(1), first);
    // The two older instances are told their index again along with the new one.
    EXPECT_EQ(instances->log.lines(),
              (QStringList{"i1 my_zimpa_index 1", "i2 my_zimpa_index 2", "i3 my_zimpa_index 3"}));
    EXPECT_EQ(message_board->lines(), (QStringList{"Generate 1 new instances ...", "New instance finished ..."}));
    // Each new instance answered after the first one-second step.
    EXPECT_EQ(clock->now, 3000u);

    instances->log.clear();
    window->generate_ole_servers(0, nullptr, 50, 50, 20);
    // The release runs from the last position down to the first.
    EXPECT_EQ(instances->log.lines(),
              (QStringList{"i3 prepare_shutdown", "i2 prepare_shutdown", "i1 prepare_shutdown"}));
    EXPECT_EQ(window->external_ole_servers_number_of, 0);
    // One entry remains with no instances left, in keeping with positions that count from 1.
    EXPECT_EQ(window->external_ole_servers.size(), 1u);
}

// The number of instances is asked until it is a whole number of 0 or more; each question offers
// the current number, so that Cancel after a wrong answer keeps the instances there are.
TEST_F(outside_instances_test, the_number_asked_until_valid_and_cancel_keeps_the_current_one)
{
    // answers queues the replies in the order in which the questions take them; questions and
    // instances are the expected number of dialogs and the number of instances afterwards.
    struct number_case {
        const char* name;
        std::function<void()> answers;
        int32_t questions;
        int32_t instances;
    };
    const std::vector<number_case> cases = {
        {"a number", [] { scripted_dialogs().queue_text(QStringLiteral("3")); }, 1, 3},
        {"wrong answers first",
         [] {
             scripted_dialogs().queue_text(QStringLiteral("many"));
             scripted_dialogs().queue_text(QStringLiteral("-1"));
             scripted_dialogs().queue_text(QStringLiteral("1"));
         },
         3, 1},
        {"cancel after a wrong answer",
         [] {
             scripted_dialogs().queue_text(QStringLiteral("start.kq2"));
             scripted_dialogs().queue_cancel();
         },
         2, 2},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the number back to 2 whatever the case before has left, which is also the number
        // that Cancel has to keep.
        window->generate_ole_servers(2, nullptr, 50, 50, 20);
        scripted_dialogs().clear();
        c.answers();
        window->edit_number_of_ole_servers();
        const auto& shown = scripted_dialogs().log;
        // Counted by caption, so that other dialogs in the log do not disturb the number of
        // questions.
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const auto& dialog) { return dialog.caption == QStringLiteral("OLE servers"); }),
                  c.questions);
        EXPECT_EQ(window->external_ole_servers_number_of, c.instances);
    }
}

TEST_F(outside_instances_test, methods_showing_and_script_lines)
{
    // Without instances nothing is loaded or reported. The second call below finds two instances
    // but no method name, and is silent as well.
    window->external_ole_servers_load_default_method();
    EXPECT_EQ(message_board->lines(), QStringList());
    window->generate_ole_servers(2, nullptr, 50, 50, 0);
    message_board->clear();
    window->external_ole_servers_load_default_method();
    EXPECT_EQ(message_board->lines(), QStringList());
    window->external_ole_servers_method = QStringLiteral("m.kq2");
    instances->log.clear();
    window->external_ole_servers_load_default_method();
    EXPECT_EQ(message_board->lines(),
              (QStringList{"Loading method into server 1", "Loading method into server 2"}));

    // Positions 0 and 3 lie outside 1 to 2 and are passed over; the log below holds just the line
    // for instance 2.
    window->send_script_line_to_external_server(0, QStringLiteral("update data"));
    window->send_script_line_to_external_server(3, QStringLiteral("update data"));
    window->send_script_line_to_external_server(2, QStringLiteral("update data, 1"));
    // Asked until the answer is in range.
    scripted_dialogs().queue_text(QStringLiteral("3"));
    // Neither 3, which is out of range, nor x, which is no number, is accepted. The third answer,
    // 2, shows instance 2.
    scripted_dialogs().queue_text(QStringLiteral("x"));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    window->external_ole_servers_show_specific();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Worked out from the real screen of the test run, so the expected positions hold on screens
    // of other sizes.
    const QRect tile = ole_server_tile(screen.width(), screen.height(), 2, 2);
    window->external_ole_servers_show_all();
    const QStringList lines = instances->log.lines();
    // Two loads, one script line and one show fill entries 0 to 3. Showing all then adds five
    // lines per instance, entries 4 to 8 for i1 and 9 to 13 for i2.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"i1 configuration_file m.kq2", "i2 configuration_file m.kq2",
                                            "i2 execute_scriptline update data, 1", "i2 show",
                                            "i1 main_window_left " + QString::number(tile.left())}));
    // Taken to the end of the log, so a further call after the last show would fail here too.
    EXPECT_EQ(lines.mid(9), (QStringList{"i2 main_window_left " + QString::number(tile.left()),
                                         "i2 main_window_width " + QString::number(tile.width()),
                                         "i2 main_window_top " + QString::number(tile.top()),
                                         "i2 main_window_height " + QString::number(tile.height()), "i2 show"}));
}

TEST_F(outside_instances_test, the_client_configuration_copy_asks_for_no_instances_and_reaches_every_instance)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 0);
    // Gives the window a file name of its own, which must still be there, also in the title, after
    // the copy has been saved under another name.
    window->ObjectSaveDialog.file_name = path(QStringLiteral("mine.kq2"));
    instances->log.clear();
    window->copy_client_configuration_to_all_instances();
    // The copy's path becomes the method of the instances, which is how the test learns it.
    const QString copy = window->external_ole_servers_method;
    EXPECT_EQ(instances->log.lines(),
              (QStringList{"i1 configuration_file " + copy, "i2 configuration_file " + copy}));
    EXPECT_EQ(window->external_ole_servers_number_of, 2);
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path(QStringLiteral("mine.kq2")));
    EXPECT_EQ(window->windowTitle(), application_name() + u' ' + path(QStringLiteral("mine.kq2")));

    // The copy, loaded by an instance, makes no instances of its own.
    const std::unique_ptr<TKELDO_98_main> loaded = make_window();
    ASSERT_TRUE(loaded->load_old_configuration(copy));
    // The copying window has two instances, yet the copy asks for 0. Otherwise an instance that
    // loads it would start instances itself.
    EXPECT_EQ(loaded->external_ole_servers_wanted_number_of, 0);
    EXPECT_EQ(loaded->external_ole_servers_number_of, 0);
    // The instances keep the copy as their method; the test's folder does not.
    EXPECT_TRUE(QFile::remove(copy));
}

TEST_F(outside_instances_test, the_batch_control_workbook_lives_until_the_last_instance_has_it)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 0);
    instances->log.clear();
    window->copy_batch_control_to_all_instances();
    const QStringList lines = instances->log.lines();
    ASSERT_EQ(lines.size(), 2);
    // Takes all from the third word on, so a path with blanks in it stays whole.
    const QString file = lines.front().section(u' ', 2);
    EXPECT_EQ(lines, (QStringList{"i1 batch_fit_load_excel_file " + file, "i2 batch_fit_load_excel_file " + file}));
    EXPECT_FALSE(file.isEmpty());
    // The file is gone when the call returns, and by then both instances have been told to load
    // it.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(outside_instances_test, nothing_to_show_without_instances)
{
    window->external_ole_servers_show_specific();
    window->external_ole_servers_show_all();
    window->external_ole_servers_show_first();
    // Without an instance there is no position to ask for, so no question appears.
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(instances->log.lines().isEmpty());
}

TEST_F(outside_instances_test, the_alive_check_lists_every_instance_and_the_batch_tests_reach_the_first)
{
    // The text is returned and also shown as a message, which is why the list below begins with
    // it. With no instances it is the heading alone.
    EXPECT_EQ(window->check_if_servers_are_alive(), QStringLiteral("Index   Server respone"));
    window->test_batch_control();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Index   Server respone", "There is no outside instance."}));

    window->generate_ole_servers(2, nullptr, 50, 50, 0);
    instances->log.clear();
    window->test_batch_control();
    EXPECT_EQ(instances->log.lines(), QStringList{"i1 batch_fit_single_sample 5"});
    // The second instance has ended: it is listed, and the check goes on.
    instances->made[1].reset();
    scripted_dialogs().clear();
    EXPECT_EQ(window->check_if_servers_are_alive(),
              QStringLiteral("Index   Server respone\n1      \n2      not answering"));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST_F(outside_instances_test, the_external_fit_view_reads_every_instance_and_passes_over_a_silent_one)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 0);
    instances->made[1].reset();
    instances->log.clear();
    external_fit_view view;
    // The view reads the instances through this pointer, so it must be set before the update.
    view.the_boss = window.get();
    view.update_data_before_drawing();
    // The lines of the instances begin at index 10, so two instances make 12. The ASSERT keeps the
    // accesses below inside the list.
    ASSERT_EQ(view.the_text.size(), 12);
    EXPECT_EQ(view.the_text[0], QStringLiteral("Number of external OLE servers: 2"));
    const QString idle = QStringLiteral(": timer is not running, server is not fitting");
    EXPECT_EQ(view.the_text.mid(10), (QStringList{"Server 1" + idle, "Server 2" + idle}));
    // The silent instance has no entry here, yet its line in the view reads the same as that of an
    // idle one.
    EXPECT_EQ(instances->log.lines(), (QStringList{"i1 fitting", "i1 automation_timer_state"}));
}

// A launcher whose program ends at once without listening: asked again after 2, 5, 10 and 15 s,
// given up at 20 s.
class ending_launcher_window : public TKELDO_98_main {
public:
    // Notes the time on the test's clock and the process id before waiting, so attempts holds the
    // moment of the launch. program and clock must be set before the first call.
    std::unique_ptr<outside_engine_instance> new_ole_server_instance() override
    {
        auto instance = outside_engine_instance::launch(program);
        attempts.push_back(clock->now);
        pids.push_back(instance->process_id());
        // The one-second steps take no time on the test's clock: the program has ended before the
        // first of them looks.
        const QDeadlineTimer watchdog(60000);
        // This wait runs in real time and leaves the test's clock alone; the watchdog ends it
        // after 60 s if the program does not end.
        while (instance->alive() && !watchdog.hasExpired())
            QThread::msleep(10);
        return instance;
    }
    QString program;
    manual_tick_source* clock = nullptr;
    std::vector<uint32_t> attempts;
    std::vector<qint64> pids;
};

TEST_F(outside_instances_test, a_creation_that_never_comes_up_is_given_up)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("ending"));
    write_file_bytes(script, "#!/bin/sh\nexit 0\n");
    // The script must be executable by its owner to be launched.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto* ending = new ending_launcher_window;
    // Destroys the window that SetUp made, so instances must not be used from here on.
    window.reset(ending);
    window->FormCreate();
    ending->program = script;
    ending->clock = clock;

    EXPECT_NO_THROW(window->generate_ole_servers(1, nullptr, 50, 50, 20));
    // The gaps between the launches are 2, 3, 5 and 5 s. Another 5 s after the last one the
    // creation is given up, without an exception.
    EXPECT_EQ(ending->attempts, (std::vector<uint32_t>{0, 2000, 5000, 10000, 15000}));
    EXPECT_EQ(clock->now, 20000u);
    ASSERT_EQ(ending->pids.size(), 5u);
    for (size_t i = 0; i < ending->pids.size(); ++i)
        EXPECT_FALSE(process_exists(ending->pids[i])) << i;
    // The position keeps the last one, which cannot be told anything.
    EXPECT_EQ(window->external_ole_servers_number_of, 1);
    // The position still holds an object, so the call reaches it and fails with the exception
    // instead of a null pointer.
    EXPECT_THROW(window->batch_outside_instance(1)->invoke(QStringLiteral("show")), outside_instance_error);
}

TEST_F(outside_instances_test, while_instances_are_being_created_the_number_cannot_be_changed_again)
{
    QAction* set_number = menu_bar_item(*window, {QStringLiteral("ZIMPA"), QStringLiteral("Set number of instances")});
    ASSERT_NE(set_number, nullptr);
    bool tried = false;
    // The first wait of the creation lets the menu and a configuration load's change in.
    clock->moved = [&] {
        if (std::exchange(tried, true))
            return;
        set_number->trigger();
        EXPECT_FALSE(window->generate_ole_servers(0, nullptr, 50, 70, 20));
    };
    EXPECT_TRUE(window->generate_ole_servers(2, nullptr, 50, 50, 20));
    // The hook refers to local variables of this test, and the clock lives on until TearDown.
    clock->moved = {};
    ASSERT_TRUE(tried);
    EXPECT_EQ(window->external_ole_servers_number_of, 2);
    EXPECT_EQ(instances->made.size(), 2u);
    const QString creation = QStringLiteral("the creation of outside engine instances");
    // Both refusals name the work in progress; the menu's comes first because it was triggered
    // first.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{refused_while_running_text(QStringLiteral("Setting the number of instances"), creation),
                           refused_while_running_text(QStringLiteral("Changing the number of outside engine instances"), creation)}));
    // Once it is over the number changes again.
    EXPECT_TRUE(window->generate_ole_servers(1, nullptr, 50, 50, 20));
    EXPECT_EQ(window->external_ole_servers_number_of, 1);
}

TEST_F(outside_instances_test, an_instance_in_a_call_stays_while_the_call_waits_for_its_answer)
{
    ASSERT_TRUE(window->generate_ole_servers(1, nullptr, 50, 50, 20));
    outside_engine_instance* first = window->batch_outside_instance(1);
    scripted_dialogs().clear();
    bool tried = false;
    // The call handles the program's events while it waits: a timer that would release the instances.
    QTimer::singleShot(20, window.get(), [&] {
        tried = true;
        EXPECT_FALSE(window->generate_ole_servers(0, nullptr, 50, 70, 20));
    });
    // The call must get its answer although the release was tried during it. Had the instance been
    // released, the call would have lost the object it runs on.
    EXPECT_NO_THROW(first->invoke(QStringLiteral("sleep"), {300}));
    ASSERT_TRUE(tried);
    EXPECT_EQ(window->external_ole_servers_number_of, 1);
    EXPECT_EQ(window->batch_outside_instance(1), first);
    // The refusal names the member being called, here sleep.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Changing the number of outside engine instances"),
                                                     QStringLiteral("the call of an outside engine instance (member sleep)"))});
    // Once the call has returned, the same change is accepted.
    EXPECT_TRUE(window->generate_ole_servers(0, nullptr, 50, 50, 20));
    EXPECT_EQ(window->external_ole_servers_number_of, 0);
}

}  // namespace
