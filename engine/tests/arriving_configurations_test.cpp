/*
 * Checks that a configuration from elsewhere runs its script and automation only with the user's
 * consent, and how the program remembers which files have that consent. The fixture saves one
 * configuration whose script shows a message; copies of it under other names are unknown files.
 * Dialogs are answered from queues filled in advance and recorded in a log, from which the tests
 * count questions and script runs. The first test sends the copies through a table of arrival
 * ways; the others examine the remembered files directly: a refused file saved again, undo
 * snapshots, and the permissions of the list on disk.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/cloud_access_dialog.h"
#include "engine/config_db_window.h"
#include "engine/known_configurations.h"
#include "objects/generic_list.h"
#include "test_support/drop_events.h"
#include "test_support/mariadb_server.h"
#include "test_support/transfer_servers.h"
#include "views/action_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>

#include <sys/stat.h>

namespace {

// A configuration that arrives from elsewhere, by every way one arrives, asks once before anything
// it runs by itself (its after-loading script, its automation) and runs nothing before the answer;
// "Open without running" is not taken for a known file: a later Reload asks again, an undo runs
// nothing, and only a file the user saved or let run loads without the question.
class arriving_configurations_test : public engine_window_test {
protected:
    static inline const QString question_caption = QStringLiteral("Scripts of a configuration");
    // The text holds no comma, which would split it into a second argument of the script command.
    static inline const QString script_ran = QStringLiteral("after-loading script ran");

    void SetUp() override
    {
        engine_window_test::SetUp();
        window->views->new_item(QString());
        TView_list& page = *window->views->page(window->views->count() - 1);
        auto* script = dynamic_cast<script_view*>(page.create_element(QStringLiteral("Script")));
        ASSERT_NE(script, nullptr);
        rename_object(*script, QStringLiteral("After"));
        script->the_script = {QStringLiteral("/ prepares the sample"), QStringLiteral("show message dialog, ") + script_ran};
        window->after_loading_script = QStringLiteral("After");
        window->automation_autostart = true;
        // No automation step comes while a row runs.
        window->automation_time_interval = 100000000;
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("written"))));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("received"))));
        // The dialog is given the name in advance, so the save goes to this path. The save also
        // makes the file one that the user saved, which later loads without a question.
        window->ObjectSaveDialog.take(path(QStringLiteral("written/made.kq2")));
        window->Save1Click();
        ASSERT_TRUE(QFileInfo::exists(saved()));
        // The arrival test reads this timer to see whether a load started the automation, so it
        // has to be off beforehand.
        window->stop_automation_timer();
    }
    void TearDown() override
    {
        // The timers and the cloud dialog, whose my_boss may point to the window, go while the
        // window still exists, before the base class clears up.
        end_timers(*window);
        release_cloud_access_dialog();
        engine_window_test::TearDown();
    }

    QString saved() const { return path(QStringLiteral("written/made.kq2")); }
    // A copy of the saved configuration in another folder, a file of its own.
    QString received(const QString& name) const
    {
        const QString copy = path(QStringLiteral("received/") + name);
        // QFile::copy does not overwrite an existing file, so each name can be used once within a
        // test.
        EXPECT_TRUE(QFile::copy(saved(), copy));
        return copy;
    }
    // Each question must name every script the configuration would run.
    static int questions()
    {
        int asked = 0;
        for (const scripted_user_dialogs::shown& shown : scripted_dialogs().log)
            if (shown.caption == question_caption) {
                ++asked;
                // The question has to quote the script under its name with its lines as written,
                // the skipped "/" line included.
                EXPECT_TRUE(shown.text.contains(QStringLiteral("\"After\":\n/ prepares the sample\nshow message dialog")))
                    << shown.text.toStdString();
                EXPECT_TRUE(shown.text.contains(QStringLiteral("automation"))) << shown.text.toStdString();
            }
        return asked;
    }
    // The runs of the after-loading script; none of them before a question.
    static int runs()
    {
        int ran = 0;
        bool asked = false;
        for (const scripted_user_dialogs::shown& shown : scripted_dialogs().log) {
            // The log is walked in the order shown, so asked is true only from the first question
            // on. A run before that fails, unless no question was asked at all, as with a known
            // file.
            asked = asked || shown.caption == question_caption;
            if (shown.text == script_ran) {
                ++ran;
                EXPECT_TRUE(asked || questions() == 0) << "the script ran before the answer";
            }
        }
        return ran;
    }
};

TEST_F(arriving_configurations_test, every_arrival_asks_once_and_a_refusal_holds)
{
    const auto run = dialog_answer::yes;
    const auto refuse = dialog_answer::no;
    const QString first = received(QStringLiteral("first.kq2"));
    const auto file_open = [this](const QString& file, dialog_answer answer) {
        // The inner lambda runs after file_open has returned, so it holds copies of file and
        // answer. Both are queued before the trigger, because the dialogs take them while the menu
        // item is at work.
        return [this, file, answer] {
            scripted_dialogs().queue_file(file);
            scripted_dialogs().queue_button(answer);
            menu_bar_item(*window, {QStringLiteral("&File"), QStringLiteral("&Open...")})->trigger();
        };
    };
    const auto reload = [this](dialog_answer answer) {
        return [this, answer] {
            scripted_dialogs().queue_button(answer);
            menu_bar_item(*window, {QStringLiteral("&File"), QStringLiteral("Reload configuration")})->trigger();
        };
    };
    transfer_servers& servers = transfer_servers::shared();
    mariadb_server& sql_server = mariadb_server::shared();
    std::unique_ptr<Tconfig_db_window> database;
    struct arrival {
        const char* how;
        std::function<void()> load;
        // Where a script is expected to run with 0 questions, the queued answer is a refusal: an
        // unwanted question would then be counted and would also keep the script from running.
        int questions;
        bool runs;
    };
    // The rows run in this order and build on each other: the three after the first need a file
    // that was opened but not run, and "Reload of a file let run" needs the row before it. A row
    // put in between can change what the next ones test.
    const arrival arrivals[] = {
        {"File > Open, not run", file_open(first, refuse), 1, false},
        {"Reload after not running asks again", reload(refuse), 1, false},
        {"an undo after not running runs nothing", [this] { window->undo_configuration_change(); }, 0, false},
        {"the history window after not running",
         [this] {
             scripted_dialogs().queue_button(refuse);
             window->load_history_file(window->configuration_history_list.back());
         },
         1, false},
        {"File > Open of the same file, run", file_open(first, run), 1, true},
        {"Reload of a file let run", reload(refuse), 0, true},
        {"File > Open of the file the user saved", file_open(saved(), refuse), 0, true},
        {"a recent file",
         [this] {
             window->insert_old_filename(received(QStringLiteral("recent.kq2")));
             scripted_dialogs().queue_button(refuse);
             window->recent_file_items[size_t(window->filenames.size() - 1)]->trigger();
         },
         1, false},
        {"a dropped file",
         [this] {
             const QString dropped = received(QStringLiteral("dropped.kq2"));
             scripted_dialogs().queue_button(refuse);
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(dropped)});
             // A failed ASSERT leaves only this row's function; the checks in the loop below still
             // run for the row.
             ASSERT_TRUE(takes_drop(*window, data, window->rect().center()));
             // The load may come after the drop has been accepted, so the event loop runs until
             // the file name arrives, for at most 10 seconds.
             EXPECT_TRUE(QTest::qWaitFor([&] { return window->OpenDialog1.file_name == dropped; }, 10000));
         },
         1, false},
        {"the command line",
         [this] {
             scripted_dialogs().queue_button(run);
             // The old window is destroyed before the new one is made, so the two do not exist
             // together. Later rows reach the new one because they read the member when they run.
             window.reset();
             window = std::make_unique<TKELDO_98_main>();
             window->FormCreate({received(QStringLiteral("command line.kq2"))});
         },
         1, true},
        {"a view element's jump",
         [this] {
             scripted_dialogs().queue_button(refuse);
             window->view_command = QStringLiteral("Load ") + received(QStringLiteral("jumped.kq2"));
             window->process_view_command();
         },
         1, false},
        {"Cloud access > Download this configuration",
         [&] {
             ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
             // The server is shared, and the copy on the next line would fail on a file already
             // there.
             QFile::remove(servers.ftp_root() + QStringLiteral("/cloud.kq2"));
             ASSERT_TRUE(QFile::copy(saved(), servers.ftp_root() + QStringLiteral("/cloud.kq2")));
             create_cloud_access_dialog();
             cloud_access_dialog->my_boss = window.get();
             cloud_access_dialog->find_cloud_file(servers.ftp_server(), servers.user(), QStringLiteral("cloud.kq2"),
                                                  servers.password());
             scripted_dialogs().queue_button(refuse);
             cloud_access_dialog->download_button->click();
             EXPECT_TRUE(window->cloud_configuration());
         },
         1, false},
        {"the SQL configuration database",
         [&] {
             ASSERT_TRUE(sql_server.running()) << sql_server.failure().toStdString();
             database = std::make_unique<Tconfig_db_window>(window.get());
             ASSERT_TRUE(database->mysql_connect(sql_server.fresh_database(QStringLiteral("arriving"))))
                 << database->last_error().toStdString();
             ASSERT_TRUE(database->MySQL_Connection.exec(QStringLiteral(
                 "insert into zuna (filename, description, tag, material, generation) values ('sql', 'd', 't', 'm', 3)")));
             // The blob holds the bytes of the saved configuration, so the script and the question
             // are the same as in the file rows.
             ASSERT_TRUE(database->MySQL_Connection.exec(
                 QStringLiteral("insert into zuna_blob (configuration_idx, data) values (59, ?)"), {file_bytes(saved())}));
             ASSERT_TRUE(database->show_all());
             scripted_dialogs().queue_button(run);
             ASSERT_TRUE(database->load_from_record());
             EXPECT_EQ(window->sql_database_name, QStringLiteral("sql"));
         },
         1, true},
    };
    for (const arrival& a : arrivals) {
        SCOPED_TRACE(a.how);
        // Emptied so that the check after the load proves that the configuration brought the name
        // back; the value left by the previous row would pass as well.
        window->after_loading_script.clear();
        scripted_dialogs().clear();
        a.load();
        EXPECT_EQ(window->after_loading_script, QStringLiteral("After")) << "the configuration was loaded";
        EXPECT_EQ(questions(), a.questions);
        EXPECT_EQ(runs(), a.runs ? 1 : 0);
        EXPECT_EQ(window->automation_timer_is_on(), a.runs) << "the automation starts by itself only when let run";
        // A row that runs leaves the automation on, which would spoil the check of a following row
        // that must not start it.
        window->stop_automation_timer();
    }
}

TEST_F(arriving_configurations_test, a_refused_configuration_saved_again_stays_unknown)
{
    const QString first = received(QStringLiteral("first.kq2"));
    scripted_dialogs().queue_file(first);
    scripted_dialogs().queue_button(dialog_answer::no);
    window->Open1Click();
    // Saving makes a file known, as it did for saved() in SetUp; after a refused open it must not
    // do so for the refused file.
    window->Save1Click();
    EXPECT_FALSE(known_configuration(first)) << "the save would let its scripts run unasked";
    EXPECT_TRUE(known_configuration(saved()));
}

// Snapshots are taken on every load and save and deleted with the process's undo folder: kept in
// the list on disk they would push the user's own files out of it.
TEST_F(arriving_configurations_test, snapshots_are_known_to_the_process_and_stay_out_of_the_known_list)
{
    const QString list = file_in_application_directory(QStringLiteral("known configurations.txt"));
    const QByteArray listed = file_bytes(list);
    ASSERT_TRUE(window->history_snapshot());
    const QString snapshot = undo_file(window->undo_count);
    EXPECT_TRUE(known_configuration(snapshot));
    EXPECT_EQ(file_bytes(list), listed);

    // A snapshot changed after it was taken is no longer the one that was let run.
    write_file_bytes(snapshot, file_bytes(snapshot) + "changed");
    EXPECT_FALSE(known_configuration(snapshot));

    // The numbers start again in an emptied undo folder: the new snapshot under the first one's name
    // takes its place, and the first one's content is no longer known there.
    clear_undo_directory();
    ASSERT_TRUE(window->history_snapshot());
    const QString first = undo_file(window->undo_count);
    const QByteArray first_content = file_bytes(first);
    clear_undo_directory();
    // Makes the second snapshot differ from the first under the same name; with equal content the
    // last check could not tell them apart.
    window->sample_description_text = QStringLiteral("changed since");
    ASSERT_TRUE(window->history_snapshot());
    // The checks below prove something only if the numbering did start again and both names agree,
    // hence an ASSERT.
    ASSERT_EQ(undo_file(window->undo_count), first);
    EXPECT_TRUE(known_configuration(first));
    write_file_bytes(first, first_content);
    EXPECT_FALSE(known_configuration(first));
}

TEST_F(arriving_configurations_test, the_known_list_is_its_owners_alone_whatever_the_umask)
{
    const QString list = file_in_application_directory(QStringLiteral("known configurations.txt"));
    const auto mode = [&list] {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(list).constData(), &status), 0);
        // The mask drops the file type and keeps the permission bits, so that the result can be
        // compared with 0600.
        return status.st_mode & 07777;
    };
    QFile::remove(list);
    // With umask 0 nothing is taken away from the mode a file is created with, so one created with
    // 0666 would keep it and fail the check. The umask belongs to the whole process and is
    // therefore put back right after the call.
    const mode_t saved_umask = ::umask(0);
    remember_configuration(saved());
    ::umask(saved_umask);
    EXPECT_EQ(mode(), mode_t(0600));

    // This is mode 0666. The list must still be read for the answer, and the reading itself has to
    // set the mode back.
    ASSERT_TRUE(QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(known_configuration(saved()));
    EXPECT_EQ(mode(), mode_t(0600)) << "a list another user could write is made the owner's again when read";
}

}  // namespace
