/*
 * Checks the undo history of a configuration window. A snapshot writes a numbered file into the
 * undo folder and adds a line to the history list, and undo loads an earlier file again.
 * undo_count is the number of the snapshot the window stands on, not the length of the list, so
 * the two part after an undo. The tests tell states apart by the names of their master parameters.
 * Windows share the undo folder, so the fixture empties it before and after each test.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"

#include <QDir>

namespace {

// Reads the single at the start of a configuration file, which holds its version. A file that
// cannot be opened gives 0, which equals none of the expected versions.
float stored_generation(const QString& file)
{
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return 0.0f;
    return read_single(stream);
}

class undo_snapshots_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // Comes before the window is made, because files left in the folder raise the next
        // snapshot's number and the tests count from 1.
        clear_undo_directory();
        engine_window_test::SetUp();
    }
    void TearDown() override
    {
        engine_window_test::TearDown();
        clear_undo_directory();
    }
    // The masters' names of the window, in order.
    static QStringList master_names(const TKELDO_98_main& shown)
    {
        QStringList names;
        for (int32_t i = 0; i < shown.masters->no_items(); ++i)
            names << shown.masters->item_at(i)->name;
        return names;
    }
    void snapshot_with_master(const QString& name)
    {
        window->create_master_parameter_by_name(name, 1.0f, 2);
        // A failed assertion leaves only this helper, and the calling test goes on. Masters add up
        // over the calls, so the third snapshot holds three names.
        ASSERT_TRUE(window->history_snapshot());
    }
};

TEST_F(undo_snapshots_test, the_start_file_leaves_snapshot_one_and_its_history_line)
{
    // The file has to be in the program folder before FormCreate runs, which loads it and takes
    // the first snapshot.
    write_file_bytes(path("start.kq2"), file_bytes(shipped_demo_path()));
    window.reset();
    program_folder_window started(folder.path());
    started.FormCreate();
    EXPECT_EQ(started.undo_count, 1);
    ASSERT_EQ(started.configuration_history_list.size(), 1);
    const QString line = started.configuration_history_list.front();
    EXPECT_TRUE(line.startsWith(QStringLiteral("1  "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("   ") + started.start_file())) << line.toStdString();
    // The parts are the digit 1, two blanks, the time, three blanks and the file name.
    EXPECT_EQ(line.size(), 1 + 2 + make_time_string().size() + 3 + started.start_file().size());
    EXPECT_TRUE(QFileInfo::exists(undo_file(1)));
    EXPECT_EQ(stored_generation(undo_file(1)), current_program_object_version);
    EXPECT_EQ(started.OpenDialog1.file_name, started.start_file());
    EXPECT_EQ(started.ObjectSaveDialog.file_name, started.start_file());
    EXPECT_TRUE(started.windowTitle().endsWith(QStringLiteral(" ") + started.start_file()));

    // Undo at the first snapshot reloads it and stays there.
    started.create_master_parameter_by_name(QStringLiteral("later"), 1.0f, 2);
    // There is no earlier snapshot to go to, yet the call succeeds: it drops the master added
    // since and leaves the history line alone.
    EXPECT_TRUE(started.undo_configuration_change());
    EXPECT_EQ(started.undo_count, 1);
    EXPECT_TRUE(master_names(started).isEmpty());
    EXPECT_EQ(started.OpenDialog1.file_name, started.start_file());
    EXPECT_EQ(started.configuration_history_list.size(), 1);
}

TEST_F(undo_snapshots_test, undo_steps_back_and_numbers_never_repeat)
{
    // Before the first snapshot there is nothing to load, so undo reports false.
    EXPECT_FALSE(window->undo_configuration_change());
    window->OpenDialog1.file_name = path("mine.kq2");
    snapshot_with_master(QStringLiteral("one"));
    snapshot_with_master(QStringLiteral("two"));
    snapshot_with_master(QStringLiteral("three"));
    EXPECT_EQ(window->undo_count, 3);

    // The window stands on snapshot 3, whose state it already shows, so the first undo loads file
    // 2.
    EXPECT_TRUE(window->undo_configuration_change());
    EXPECT_EQ(window->undo_count, 2);
    EXPECT_EQ(master_names(*window), (QStringList{"one", "two"}));
    EXPECT_TRUE(window->undo_configuration_change());
    EXPECT_EQ(window->undo_count, 1);
    EXPECT_EQ(master_names(*window), (QStringList{"one"}));

    // The next snapshot is a new file; the history still names what the others hold.
    snapshot_with_master(QStringLiteral("four"));
    // The window stood on 1, but files 2 and 3 are taken, so the new number is 4 and not 2.
    EXPECT_EQ(window->undo_count, 4);
    ASSERT_EQ(window->configuration_history_list.size(), 4);
    EXPECT_TRUE(window->configuration_history_list.back().startsWith(QStringLiteral("4  ")));
    // Undo from there goes back to the state it continued from.
    EXPECT_TRUE(window->undo_configuration_change());
    // Counting down from 4 would load 3. Each snapshot has to remember the number it was taken
    // from, here 1.
    EXPECT_EQ(window->undo_count, 1);
    EXPECT_EQ(master_names(*window), (QStringList{"one"}));
    // Snapshot 3 is still what its line says.
    window->OpenDialog1.file_name = undo_file(3);
    ASSERT_TRUE(window->load_configuration());
    EXPECT_EQ(master_names(*window), (QStringList{"one", "two", "three"}));

    // During a fit there is no undo.
    window->fitting_flag = true;
    EXPECT_FALSE(window->undo_ok());
    EXPECT_FALSE(window->undo_configuration_change());
    // Put back so that the tear-down does not meet a window that seems to be fitting.
    window->fitting_flag = false;
}

TEST_F(undo_snapshots_test, save_goes_to_the_users_file_in_the_type_shown_before)
{
    window->OpenDialog1.take(path("mine.kq2"));
    window->ObjectSaveDialog.take(path("mine.kq2"));
    // The chosen type makes the user's file an older version, while the snapshot is still written
    // in the current one. Taking a snapshot must therefore not leave its own name or type in the
    // save dialog.
    window->ObjectSaveDialog.filter_index = 2;
    window->Save1Click();
    ASSERT_EQ(window->configuration_history_list.size(), 1);
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path("mine.kq2"));
    EXPECT_EQ(window->ObjectSaveDialog.filter_index, 2);
    EXPECT_EQ(stored_generation(undo_file(1)), current_program_object_version);
    // The second click shows that the first left the dialog's file and type usable: the user's
    // file has the older version, and a second snapshot was added.
    window->Save1Click();
    EXPECT_EQ(stored_generation(path("mine.kq2")), 2.20001f);
    EXPECT_EQ(window->configuration_history_list.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(undo_file(2)));
}

TEST_F(undo_snapshots_test, a_snapshot_that_cannot_be_saved_adds_no_line)
{
    // A file where the undo folder should be: nothing can be written into it.
    const QString undo_folder = QDir::cleanPath(undo_directory());
    ASSERT_TRUE(QDir(undo_folder).removeRecursively());
    write_file_bytes(undo_folder, "in the way");
    // Answers the message box that the failing snapshot brings up.
    scripted_dialogs().queue_button(dialog_answer::ok);
    EXPECT_FALSE(window->history_snapshot());
    EXPECT_TRUE(window->configuration_history_list.isEmpty());
    // A failed snapshot uses up no number, so the next one that succeeds is still 1.
    EXPECT_EQ(window->undo_count, 0);
    QFile::remove(undo_folder);
    ASSERT_TRUE(create_startup_folders());
    EXPECT_TRUE(window->history_snapshot());
    EXPECT_EQ(window->undo_count, 1);
}

TEST_F(undo_snapshots_test, numbers_go_on_after_the_highest_file_left_when_the_folder_was_emptied)
{
    ASSERT_TRUE(window->history_snapshot());
    ASSERT_TRUE(window->history_snapshot());
    EXPECT_EQ(window->undo_count, 2);
    clear_undo_directory();
    // Only the file's name matters here, as its content is no configuration. The window's own
    // count would give 2 + 1 = 3, but the highest file gives 5 + 1 = 6.
    write_file_bytes(undo_file(5), "left behind");
    ASSERT_TRUE(window->history_snapshot());
    EXPECT_EQ(window->undo_count, 6);
    EXPECT_EQ(file_bytes(undo_file(5)), QByteArray("left behind"));
    ASSERT_TRUE(window->history_snapshot());
    EXPECT_EQ(window->undo_count, 7);
}

TEST_F(undo_snapshots_test, windows_of_one_process_keep_their_snapshots_apart)
{
    auto second = make_window();
    window->create_master_parameter_by_name(QStringLiteral("first"), 1.0f, 2);
    second->create_master_parameter_by_name(QStringLiteral("second"), 1.0f, 2);
    ASSERT_TRUE(window->history_snapshot());
    ASSERT_TRUE(second->history_snapshot());
    EXPECT_EQ(window->undo_count, 1);
    // The second window has taken no snapshot yet, but file 1 of the first window is in the shared
    // folder, so it gets 2.
    EXPECT_EQ(second->undo_count, 2);
    // With the masters gone, the name "first" can only come back from file 1. Loading the other
    // window's file would show "second".
    window->masters->clear();
    EXPECT_TRUE(window->undo_configuration_change());
    EXPECT_EQ(master_names(*window), (QStringList{"first"}));
}

}  // namespace
