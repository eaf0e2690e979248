// Outside engine instances as real engine processes started with "-Embedding": how many run, what
// they answer, and two of them sharing the jobs of one sample.

#include "engine/tests/engine_window_fixture.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "fitting/fit_parameter_list.h"
#include "objects/generic_list.h"
#include "platform/outside_instances/keldo_server_creator.h"
#include "views/action_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <set>

namespace {

// Runs the engine program as separate processes and checks them from outside: generate_ole_servers
// sets how many the window holds, batch_outside_instance reaches one by its number from 1, and
// read, assign and invoke carry the calls. Process ids are collected while the instances live,
// because they are needed after the window has dropped its instance objects. The probe sends
// signal 0, which delivers nothing, and takes every error but ESRCH as alive. A process that has
// ended but has not been reaped still answers that probe, so the checks for absence demand that
// the ended engine was reaped too.
bool process_exists(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// The instances' own processes are watched by their ids: other programs of the same name may come
// and go on the machine meanwhile.
class outside_engine_processes_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // Set before the test body runs, so a test can still point it elsewhere before it makes
        // its first instance.
        outside_instance_program = QStringLiteral(KELDO_PROGRAM);
    }
    void TearDown() override
    {
        // The window goes first, since its end also ends the instances it still holds; the program
        // path and the base fixture stay in place until then. A test that has already reset the
        // window loses nothing, as a second reset does nothing.
        window.reset();
        outside_instance_program.clear();
        engine_window_test::TearDown();
    }
    std::vector<qint64> instance_processes() const
    {
        std::vector<qint64> pids;
        // Instances count from 1 but the vector from 0: pids[0] belongs to instance 1. With no
        // instances the result is empty.
        for (int32_t i = 1; i <= window->external_ole_servers_number_of; ++i)
            pids.push_back(window->batch_outside_instance(i)->process_id());
        return pids;
    }
};

TEST_F(outside_engine_processes_test, from_two_to_three_instances_and_to_none)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    // Kept to compare after the growth to three: the window must go on with the same object, not
    // make an equal one in its place.
    outside_engine_instance* first = window->batch_outside_instance(1);
    const std::vector<qint64> two = instance_processes();
    window->generate_ole_servers(3, nullptr, 50, 50, 20);
    const std::vector<qint64> three = instance_processes();
    ASSERT_EQ(three.size(), 3u);
    // Growing adds a process at the end and restarts none: the first two ids must be the old ones
    // in the old order.
    EXPECT_EQ(std::vector<qint64>(three.begin(), three.begin() + 2), two);
    // A set drops duplicates, so a size of 3 means that no two instances share a process.
    EXPECT_EQ(std::set<qint64>(three.begin(), three.end()).size(), 3u);
    for (const qint64 pid : three)
        EXPECT_TRUE(process_exists(pid)) << pid;
    EXPECT_EQ(window->batch_outside_instance(1), first);
    // The number is read from the instance itself, which shows that each one was told its own
    // place and that the calls reach the right process.
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(window->batch_outside_instance(i)->read(QStringLiteral("my_zimpa_index")).toInt(), i);

    // A member the instance does not have reaches the caller as an error.
    EXPECT_THROW(window->batch_outside_instance(2)->invoke(QStringLiteral("no_such_member")), outside_instance_error);

    window->generate_ole_servers(0, nullptr, 50, 50, 20);
    EXPECT_EQ(window->external_ole_servers_number_of, 0);
    // No wait comes before this check, so the processes must be gone by the time
    // generate_ole_servers returns.
    for (const qint64 pid : three)
        EXPECT_FALSE(process_exists(pid)) << pid;
}

// A member call waits for as long as the instance's work takes, while the caller's timers run,
// and fails at once when the instance's process is killed, before a call or during one.
TEST_F(outside_engine_processes_test, a_long_call_is_waited_for_and_a_killed_instance_fails_at_once)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    const std::vector<qint64> pids = instance_processes();
    ASSERT_EQ(pids.size(), 2u);
    int32_t ticks = 0;
    QTimer ticker;
    // The timer fires only while this thread handles events. A count above zero after the call
    // therefore shows that the wait inside it kept the event loop running.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(window->send_script_line_to_external_server(1, QStringLiteral("delay, 5000")));
    // The lower bound leaves 100 ms of the 5000 for differences between the clocks of the two
    // processes; a call that returned without waiting would stay far below it.
    EXPECT_GE(clock.elapsed(), 4900);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(window->batch_outside_instance(1)->read(QStringLiteral("my_zimpa_index")).toInt(), 1);

    // SIGKILL cannot be caught, so the engine has no chance to say goodbye and the caller must
    // notice the loss by itself. Instance 2 stays alive for the second case.
    ASSERT_EQ(::kill(pid_t(pids[0]), SIGKILL), 0);
    clock.restart();
    EXPECT_THROW(window->batch_outside_instance(1)->read(QStringLiteral("my_zimpa_index")), outside_instance_error);
    EXPECT_LT(clock.elapsed(), 10000);

    // The kill comes about 1 s into a delay of 120 s and is itself run by the caller's event loop.
    // Were events not handled during the call, it would not come in time and the 30 s limit below
    // would be missed.
    QTimer::singleShot(1000, [pid = pids[1]] { ::kill(pid_t(pid), SIGKILL); });
    clock.restart();
    EXPECT_THROW(window->send_script_line_to_external_server(2, QStringLiteral("delay, 120000")), outside_instance_error);
    EXPECT_LT(clock.elapsed(), 30000);

    // The window's end passes over the instances that cannot be told any more.
    window.reset();
    for (const qint64 pid : pids)
        EXPECT_FALSE(process_exists(pid)) << pid;
}

// Every item of the instances' menu says the error of an instance that has ended, and the window
// goes on; setting the number again replaces the ended instance.
TEST_F(outside_engine_processes_test, the_instance_items_say_the_error_of_an_ended_instance)
{
    window->show();
    // Follows a path of captions: the first is compared with the titles in the menu bar, the later
    // ones with the action texts of the menu reached so far. For ZIMPA, Show, first instance, step
    // 1 enters the menu of Show and step 2 returns the action. A caption that is not found, or one
    // on the way without a submenu, leaves the menu null and gives nullptr.
    const auto item = [this](const QStringList& path) {
        QMenu* menu = nullptr;
        for (QAction* action : window->MainMenu1->actions())
            if (action->menu() && action->menu()->title() == path.front())
                menu = action->menu();
        for (qsizetype i = 1; menu && i < path.size(); ++i) {
            QMenu* inner = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text() != path.at(i))
                    continue;
                if (i + 1 == path.size())
                    return action;
                inner = action->menu();
            }
            menu = inner;
        }
        return static_cast<QAction*>(nullptr);
    };
    // The configuration as bytes, so that two states of the window can be compared whole.
    const auto stream = [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        window->store_config(buffer);
        return bytes;
    };
    const QString zimpa = QStringLiteral("ZIMPA");
    // The answer is queued before the trigger, because the dialog asks for it while trigger is
    // still running.
    scripted_dialogs().queue_text(QStringLiteral("2"));
    item({zimpa, QStringLiteral("Set number of instances")})->trigger();
    const std::vector<qint64> pids = instance_processes();
    ASSERT_EQ(pids.size(), 2u);
    ASSERT_EQ(::kill(pid_t(pids[0]), SIGKILL), 0);

    // Taken after the kill and before any item is tried. It serves twice: as the state most items
    // must leave unchanged and as the content of a valid method file.
    const QByteArray before = stream();
    QTemporaryDir folder;
    const QString method = folder.filePath(QStringLiteral("method.kq2"));
    QFile method_file(method);
    ASSERT_TRUE(method_file.open(QIODevice::WriteOnly) && method_file.write(before) == before.size());
    // Closing flushes the buffered bytes, so the items that load the file find it complete.
    method_file.close();
    // The items that give the instances a method set it in the window's configuration as well.
    const struct {
        QStringList path;
        QString answer;
        bool sets_method;
    } items[] = {
        {{zimpa, QStringLiteral("Show"), QStringLiteral("first instance")}, {}, false},
        {{zimpa, QStringLiteral("Show"), QStringLiteral("all instances")}, {}, false},
        {{zimpa, QStringLiteral("Show"), QStringLiteral("specific instance")}, QStringLiteral("1"), false},
        {{zimpa, QStringLiteral("Hide all")}, {}, false},
        {{zimpa, QStringLiteral("Copy batch control content to all instances")}, {}, false},
        {{zimpa, QStringLiteral("Copy client configuration to all instances")}, {}, true},
        {{zimpa, QStringLiteral("Method file")}, method, true},
        {{zimpa, QStringLiteral("Select method and copy to all instances")}, method, true},
    };
    for (const auto& c : items) {
        const std::string caption = c.path.join(u'>').toStdString();
        QAction* action = item(c.path);
        ASSERT_NE(action, nullptr) << caption;
        // Each item starts with an empty record, so the one message expected below is its own.
        scripted_dialogs().clear();
        // The answer's value picks the dialog: the method path goes to a file dialog, other text
        // to a text prompt, and an empty answer queues nothing.
        if (c.answer == method)
            scripted_dialogs().queue_file(c.answer);
        else if (!c.answer.isEmpty())
            scripted_dialogs().queue_text(c.answer);
        EXPECT_NO_THROW(action->trigger()) << caption;
        // Exactly one message, also for the items that address all instances while only the first
        // has ended.
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << caption;
        EXPECT_TRUE(window->isVisible()) << caption;
        if (!c.sets_method) {
            EXPECT_EQ(stream(), before) << caption;
        }
    }

    // Going through 0 drops both instances, so the two that follow are new. That is why the
    // process of the second, alive until then, must be gone at the end.
    for (const char* number : {"0", "2"}) {
        scripted_dialogs().queue_text(QString::fromLatin1(number));
        EXPECT_NO_THROW(item({zimpa, QStringLiteral("Set number of instances")})->trigger());
    }
    ASSERT_EQ(window->external_ole_servers_number_of, 2);
    for (int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(window->batch_outside_instance(i)->read(QStringLiteral("my_zimpa_index")).toInt(), i);
    EXPECT_FALSE(process_exists(pids[1]));
}

// Without the engine program beside the caller no instance is made, and no process started.
TEST_F(outside_engine_processes_test, without_the_engine_program_no_instance_starts)
{
    QTemporaryDir empty;
    // The folder exists but is empty, so the start fails on the missing program file alone.
    outside_instance_program = empty.path() + QStringLiteral("/keldo");
    try {
        Cokeldoole::Create();
        ADD_FAILURE() << "an instance was made";
    } catch (const outside_instance_error& error) {
        EXPECT_EQ(error.text(), QStringLiteral("The automation server ") + keldo_class_name +
                                    QStringLiteral(" could not be started (") + outside_instance_program +
                                    QStringLiteral(")."));
    }
}

// A method whose script after loading works for 3 s loads into every instance: the caller waits for
// each load to its end, and each instance ran the script through.
TEST_F(outside_engine_processes_test, a_method_with_a_slow_after_loading_script_loads_into_every_instance)
{
    // The demonstration that comes with the engine program.
    ASSERT_TRUE(window->load_old_configuration(QFileInfo(QStringLiteral(KELDO_PROGRAM)).dir().filePath(QStringLiteral("start.kq2"))));
    // Without fit parameters at the start, the empty text read from the instances at the end would
    // prove nothing.
    ASSERT_FALSE(window->fit_parameters->fpv_as_text().isEmpty());
    window->views->new_item(QString());
    TView_list& page = *window->views->page(window->views->count() - 1);
    auto* script = dynamic_cast<script_view*>(page.create_element(QStringLiteral("Script")));
    ASSERT_NE(script, nullptr);
    // The name is what after_loading_script refers to below, so the two strings must stay equal.
    rename_object(*script, QStringLiteral("Slow start"));
    // The delay comes first: the parameters are gone only if the script ran on past it to its last
    // line.
    script->the_script = {QStringLiteral("delay, 3000"), QStringLiteral("delete all fit parameters")};
    window->after_loading_script = QStringLiteral("Slow start");
    QTemporaryDir folder;
    const QString method = folder.filePath(QStringLiteral("slow_method.kq2"));
    window->ObjectSaveDialog.take(method);
    ASSERT_TRUE(window->save_configuration());

    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    window->external_ole_servers_method = method;
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(window->external_ole_servers_load_default_method());
    // Two loads of 3 s one after the other take about 6 s, and 5.8 s are demanded. Loads side by
    // side, or a return before the last script's end, would fall short.
    EXPECT_GE(clock.elapsed(), 2 * 2900);
    for (int32_t i = 1; i <= 2; ++i) {
        outside_engine_instance& instance = *window->batch_outside_instance(i);
        EXPECT_EQ(instance.read(QStringLiteral("my_zimpa_index")).toInt(), i);
        EXPECT_EQ(instance.read(QStringLiteral("fit_parameter_values_as_text")).toString(), QString()) << i;
    }
}

TEST_F(outside_engine_processes_test, two_engines_share_one_job)
{
    QTemporaryDir root;
    // The slash at the end is needed, as folder names are appended directly.
    bulk_analysis_path = root.path() + u'/';
    const QString sample_folder = bulk_analysis_path + QStringLiteral("S/");
    const QString method_folder = sample_folder + QStringLiteral("M/");
    ASSERT_TRUE(QDir().mkpath(method_folder));
    ASSERT_TRUE(save_string_list({}, method_folder + QStringLiteral("a.fit")));
    QStringList spectrum{QStringLiteral("#DATA")};
    // Twenty points from 400 to 590 in steps of 10, all with the value 0.5.
    for (int k = 0; k < 20; ++k)
        spectrum << QString::number(400 + 10 * k) + QStringLiteral("\t0.5");
    ASSERT_TRUE(save_string_list(spectrum, sample_folder + QStringLiteral("a.asc")));
    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    // Both engines get their mode and method before either is started in the next loop, so neither
    // takes up the job while the other is still being set up.
    for (int32_t i = 1; i <= 2; ++i) {
        outside_engine_instance& instance = *window->batch_outside_instance(i);
        instance.assign(QStringLiteral("bulk_analysis_file_processing_mode"), int32_t(2));
        instance.invoke(QStringLiteral("execute_scriptline"), {QStringLiteral("bulk analysis command, set method, M")});
    }
    for (int32_t i = 1; i <= 2; ++i)
        window->batch_outside_instance(i)->invoke(QStringLiteral("bulk_analysis_start_remote_fit"),
                                                  {bulk_analysis_path, QStringLiteral("S"), QStringLiteral("M")});
    // A watchdog only: the engines take what their fits take on a busy machine.
    const QDeadlineTimer deadline(300000);
    // The result in the sample folder is not enough: a temporary file in the method folder means
    // that work there is still going on. If the time runs out, the loop ends and the checks below
    // report what is missing.
    while (!deadline.hasExpired() && !(QFile::exists(sample_folder + QStringLiteral("a.res")) &&
                                       QDir(method_folder).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty()))
        sleep_without_events(50);
    window->batch_outside_instance(1)->invoke(QStringLiteral("bulk_analysis_stop_remote_fit"));

    // The job's a.fit must have gone and only its result remain, with no temporary file left by
    // either engine.
    EXPECT_EQ(QDir(method_folder).entryList(QDir::Files), QStringList{QStringLiteral("a.res")});
    EXPECT_EQ(QDir(sample_folder).entryList(QDir::Files), (QStringList{QStringLiteral("a.asc"), QStringLiteral("a.res")}));
    QStringList lines;
    ASSERT_TRUE(load_string_list(method_folder + QStringLiteral("a.res"), lines));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("fit deviation: \t")));
    // The caption with its blank and tab is 16 characters long and the value takes 10, so the line
    // has 26.
    EXPECT_EQ(lines.front().size(), 16 + 10);
}

}  // namespace
