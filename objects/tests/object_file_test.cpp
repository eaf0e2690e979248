// Object files: what they hold, replacing an existing file, failures that must leave it alone, the
// generation checks of both load protocols with their retry, the export in an older generation
// and the file commands of both windows.
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/timing.h"
#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_file.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace object_file_test {

using namespace spectrum_file_test_support;

// Counts loads, paints and plots; can fail its next loads as a file still being written would.
template <class Root>
class probe_impl : public Root {
public:
    using Root::Root;

    // Counts each call of load_config, including those that throw and the one by which a refused
    // load puts the old state back.
    int loads = 0;
    // How many of the next loads throw. The count goes down with each, so 1 fails the first
    // attempt and lets the retry through.
    int failing_loads = 0;
    int plots = 0;

    void load_config(QIODevice& stream) override
    {
        ++loads;
        if (failing_loads > 0) {
            --failing_loads;
            // Thrown before the root reads anything, so neither the object nor the stream position
            // has changed.
            throw stream_read_error();
        }
        Root::load_config(stream);
    }
    // Only counts; the root's update_plot is not run.
    void update_plot() override { ++plots; }
};

class form_probe final : public probe_impl<Tgeneric_keldo_object> {
public:
    // Only update_plot calls count, not the paint events of the window.
    void dopaint() override {}
};

class plain_probe final : public probe_impl<nv_generic_keldo_object> {
public:
    // Tests that load a file made by object_file_with_head look for this name to tell that the
    // contents arrived.
    plain_probe() : probe_impl(QStringLiteral("Probe")) {}
};

// A save first writes a local temporary file. TearDown uses this list to check that none is left
// behind, whether the save succeeded or failed; hidden files are included.
QStringList user_folder_temporaries()
{
    return QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// The object's stream as the program writes it now.
QByteArray stream_of(generic_keldo_object& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// An object file is the four raw bytes of the generation as a float, followed by the object's
// stream. The tests build expected files as head(5.24f) + stream_of(object).
QByteArray head(float generation)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &generation, 4);
    return bytes;
}

// The newer model's text for a head above the program generation. It is shown at each attempt, so
// a refused file gives it twice; the older model shows a longer text once.
const QString short_version_message = QStringLiteral("Error: Object version in file younger than program version!");

// Every test gets its own folder and starts at the current program generation. Loading and
// exporting change the two global generations, so TearDown resets both and then checks that no
// local temporary file has stayed.
class object_file : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(create_startup_folders());
        // All paths of the tests are built on this folder, so nothing may run without it.
        ASSERT_TRUE(scratch.isValid());
        folder = scratch.path();
        program_object_version = current_program_object_version;
    }
    void TearDown() override
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
        EXPECT_TRUE(user_folder_temporaries().isEmpty()) << user_folder_temporaries().join(' ').toStdString();
    }

    QString file(const QString& name) const { return folder + u'/' + name; }

    // A file of the probe object under the given head generation.
    QString object_file_with_head(float generation)
    {
        plain_probe source;
        source.set_object_geometry({30, 40, 300, 200});
        // The name is fixed: a second call replaces the first file, and a path kept from the first
        // call then leads to the new head.
        const QString path = file(QStringLiteral("headed.q98"));
        // The stream is written in the program's generation whatever the head claims, so only the
        // check of the head can make a difference.
        EXPECT_TRUE(write_file(path, head(generation) + stream_of(source)));
        return path;
    }

    // The tests compare my_gettickcount for equality, such as start + 100, which a clock running
    // on by itself would not allow.
    manual_ticks ticks;
    // The X's are replaced to give a unique name, and the folder is removed with its contents when
    // the fixture is destroyed.
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/object-files-XXXXXX")};
    QString folder;
};

TEST_F(object_file, saved_and_loaded_by_both_models)
{
    form_probe form;
    form.change_name(QStringLiteral("Form object"));
    form.set_object_geometry({10, 20, 400, 300});
    // Level names are part of the stream from generation 4.9 on, so they must survive a save at
    // 5.24.
    form.fitparameter_by_level = {{QStringLiteral("d")}};
    const QString form_path = file(QStringLiteral("form.qzo"));
    ASSERT_TRUE(form.savetofile(form_path));
    // The older model keeps the path of a save in its save dialog, the newer one in
    // configuration_filename.
    EXPECT_EQ(form.ObjectSaveDialog.file_name, form_path);
    EXPECT_EQ(form.ObjectSaveDialog.initial_dir, folder);
    EXPECT_EQ(file_bytes(form_path), head(5.24f) + stream_of(form));

    plain_probe plain;
    plain.object_name = QStringLiteral("Plain object");
    plain.set_object_geometry({11, 21, 401, 301});
    // Paths written with "\" work as well.
    const QString plain_path = QString(file(QStringLiteral("plain.q98"))).replace(u'/', u'\\');
    ASSERT_TRUE(plain.savetofile(plain_path));
    // The path is kept as it was given, with its backslashes, while the file itself is found under
    // the path with slashes.
    EXPECT_EQ(plain.configuration_filename, plain_path);
    EXPECT_EQ(file_bytes(file(QStringLiteral("plain.q98"))), head(5.24f) + stream_of(plain));

    form_probe form_read;
    ASSERT_TRUE(form_read.loadfromfile(form_path));
    EXPECT_EQ(form_read.OpenDialog1.file_name, form_path);
    EXPECT_EQ(form_read.name(), QStringLiteral("Form object"));
    EXPECT_EQ(form_read.object_geometry(), (window_geometry{10, 20, 400, 300}));
    EXPECT_EQ(form_read.fitparameter_by_level, form.fitparameter_by_level);
    // Loading leaves the generation of the file's head in the global.
    EXPECT_EQ(file_object_version, 5.24f);

    plain_probe plain_read;
    ASSERT_TRUE(plain_read.loadfromfile(plain_path));
    EXPECT_EQ(plain_read.name(), QStringLiteral("Plain object"));
    EXPECT_EQ(plain_read.object_geometry(), (window_geometry{11, 21, 401, 301}));
    // A readable file is read once; the second attempt belongs to failures only.
    EXPECT_EQ(plain_read.loads, 1);
    // Only the two final names are in the folder, so no temporary file of the copy step stays
    // beside them.
    EXPECT_EQ(entries(folder), (QStringList{"form.qzo", "plain.q98"}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(object_file, saving_over_an_existing_file_leaves_one_complete_file)
{
    form_probe form;
    plain_probe plain;
    for (generic_keldo_object* object : {static_cast<generic_keldo_object*>(&form),
                                         static_cast<generic_keldo_object*>(&plain)}) {
        const QString target = file(QStringLiteral("replaced.q98"));
        // The old file is far longer than the new one. Writing over it in place without cutting it
        // would leave a tail of old bytes, which the comparison below would show.
        ASSERT_TRUE(write_file(target, QByteArray(5000, 'o')));
        // The first round replaces foreign contents, the second a file the object wrote itself.
        for (int round = 0; round < 2; ++round) {
            object->change_name(QStringLiteral("Round ") + QString::number(round));
            ASSERT_TRUE(object->savetofile(target));
            EXPECT_EQ(file_bytes(target), head(5.24f) + stream_of(*object));
            EXPECT_EQ(entries(folder), QStringList{"replaced.q98"});
        }
    }
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(object_file, a_failed_copy_into_the_folder_leaves_the_old_file)
{
    const QString target = file(QStringLiteral("kept.q98"));
    ASSERT_TRUE(write_file(target, "old contents"));
    // The file has to be written before the folder is locked. The lock is a local object, so it
    // goes before the fixture removes the scratch folder.
    const immutable_folder locked(folder);
    // Where the lock has no effect, the saves below would succeed and the test would say nothing
    // about a failed copy.
    if (!locked.applied())
        GTEST_SKIP() << "the file system cannot make a folder immutable";

    form_probe form;
    plain_probe plain;
    EXPECT_FALSE(form.savetofile(target));
    EXPECT_FALSE(plain.savetofile(target));
    // One message for each save, in the order of the calls: the older model names the step that
    // failed, the newer one has a single text for it.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error saving file:\n\r\n\rCopying local temporary file to destination folder failed.",
                           "Error - file not created!"}));
    EXPECT_EQ(file_bytes(target), QByteArray("old contents"));
    EXPECT_EQ(entries(folder), QStringList{"kept.q98"});
}

TEST_F(object_file, a_failed_rename_removes_nothing)
{
    // The target is a folder holding a file: the new file cannot take its place.
    const QString target = file(QStringLiteral("occupied.q98"));
    // A folder that is not empty cannot be replaced by renaming a file onto it. Writing the local
    // file and copying it still work, so the save gets as far as its last step.
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(write_file(target + QStringLiteral("/inside"), "inside"));

    form_probe form;
    plain_probe plain;
    EXPECT_FALSE(form.savetofile(target));
    EXPECT_FALSE(plain.savetofile(target));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error saving file:\n\r\n\rRenaming temporary file in destination folder failed.",
                           "Error - file not created!"}));
    // The copy already made beside the target has to be gone again after the failed rename.
    EXPECT_EQ(entries(folder), QStringList{"occupied.q98"});
    EXPECT_EQ(file_bytes(target + QStringLiteral("/inside")), QByteArray("inside"));
}

TEST_F(object_file, a_failed_write_of_the_local_file_leaves_the_old_file)
{
    const QString target = file(QStringLiteral("kept.q98"));
    ASSERT_TRUE(write_file(target, "old contents"));
    form_probe form;
    plain_probe plain;
    // A name takes 4 bytes plus 2 for each character at this generation: 500 characters make 1004
    // bytes, far over the limit of 200 set below.
    form.change_name(QString(500, u'n'));
    plain.object_name = QString(500, u'n');
    {
        // The limit holds for this block only, so the checks after it work without it.
        const file_size_limit limit(200);
        EXPECT_FALSE(form.savetofile(target));
        EXPECT_FALSE(plain.savetofile(target));
    }
    // The newer model reports no failure of this step.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error saving file:\n\r\n\rSaving to local temporary file failed."});
    EXPECT_EQ(file_bytes(target), QByteArray("old contents"));
    EXPECT_EQ(entries(folder), QStringList{"kept.q98"});
}

TEST_F(object_file, a_head_just_above_the_program_generation)
{
    // This head is 0.00009 above the program's 5.24. The older model's first attempt tolerates
    // that much, the newer model does not.
    const QString path = object_file_with_head(5.24009f);
    // The older model reads it at the first attempt, without pause.
    form_probe form;
    const int64_t start = my_gettickcount();
    EXPECT_TRUE(form.loadfromfile(path));
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(my_gettickcount(), start);
    EXPECT_EQ(form.name(), QStringLiteral("Probe"));
    EXPECT_EQ(file_object_version, 5.24009f);

    // The newer model refuses it twice, 100 ms apart.
    plain_probe plain;
    EXPECT_FALSE(plain.loadfromfile(path));
    // The head is checked before load_config is called, so a refused file never reaches the
    // object.
    EXPECT_EQ(plain.loads, 0);
    // Two attempts with one pause between them: there is no further wait after the second refusal.
    EXPECT_EQ(my_gettickcount(), start + 100);
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{short_version_message, short_version_message}));

    // The older model's retry has no tolerance: when the first attempt failed for another reason,
    // the same file is refused without a message.
    scripted_dialogs().clear();
    form_probe retried;
    // The first attempt passes the tolerant check and then throws while reading. After the pause
    // the strict check refuses 5.24009 before anything is read.
    retried.failing_loads = 1;
    EXPECT_FALSE(retried.loadfromfile(path));
    // The failed read and the one that puts the object back.
    EXPECT_EQ(retried.loads, 2);
    // The clock already stood at start + 100 after the newer model's attempts; this retry adds one
    // more pause.
    EXPECT_EQ(my_gettickcount(), start + 200);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    const QString current = object_file_with_head(5.24f);
    form_probe recovered;
    recovered.failing_loads = 1;
    // With a head of exactly 5.24 the strict check of the retry passes. The two loads counted here
    // are the failed read and the good one, not a read that restores the object.
    EXPECT_TRUE(recovered.loadfromfile(current));
    EXPECT_EQ(recovered.loads, 2);
    EXPECT_EQ(recovered.name(), QStringLiteral("Probe"));
}

TEST_F(object_file, a_head_of_a_younger_generation)
{
    const QString path = object_file_with_head(6.0f);
    form_probe form;
    EXPECT_FALSE(form.loadfromfile(path));
    // The older model gives up after one message, which states both generations with five
    // decimals.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: Object version in file younger than program version!\n\r"
                          "You need object generation 6.00000 to read the file.\n\r"
                          "Unfortunately you have version 5.24000 only.\n\r\n\r"
                          "Possible solutions:\n\r"
                          " - update to the latest program version\n\r"
                          " - ask the author of the configuration to save it in your format"});

    scripted_dialogs().clear();
    plain_probe plain;
    plain.object_name = QStringLiteral("Untouched");
    EXPECT_FALSE(plain.loadfromfile(path));
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{short_version_message, short_version_message}));
    // Neither model called load_config: both refuse the file by its head alone.
    EXPECT_EQ(form.loads + plain.loads, 0);
    EXPECT_EQ(plain.name(), QStringLiteral("Untouched"));
}

TEST_F(object_file, files_that_cannot_be_read)
{
    plain_probe source;
    // Nine characters, so the name takes 4 + 18 bytes in the stream. It lies whole before the cut,
    // and the check for "Before" below shows that it does not remain in the object.
    source.object_name = QStringLiteral("Truncated");
    const QByteArray complete = head(5.24f) + stream_of(source);
    const QString truncated = file(QStringLiteral("truncated.q98"));
    // Cut within the geometry, behind the name.
    ASSERT_TRUE(write_file(truncated, complete.left(4 + 31 + 4 + 18 + 3)));
    const QString tiny = file(QStringLiteral("tiny.q98"));
    // Two bytes are fewer than the four of the head.
    ASSERT_TRUE(write_file(tiny, "ab"));
    const QString missing = file(QStringLiteral("missing.q98"));

    const QString empty = file(QStringLiteral("empty.q98"));
    ASSERT_TRUE(write_file(empty, QByteArray()));
    const QString text = file(QStringLiteral("notes.q98"));
    // On a little-endian machine the first four bytes, "Note", read as a float of about 7e22. That
    // is far above the program generation, yet the file must be refused as a foreign one and not
    // as a younger one.
    ASSERT_TRUE(write_file(text, "Notes, not a configuration"));
    // Heads whose first four bytes read as a small number: a line of text and a table row.
    const QString run = file(QStringLiteral("run.q98"));
    ASSERT_TRUE(write_file(run, "Run 1 of the ITO series\r\n"));
    const QString table = file(QStringLiteral("table.q98"));
    ASSERT_TRUE(write_file(table, "400,0.2500,0.7100\r\n410,0.2480,0.7130\r\n"));

    // The truncated file has a valid head, so both attempts reach load_config and a third read
    // restores the object. The other files are refused before any read. Even with two attempts,
    // each model gives its message only once.
    const struct {
        QString path;
        // What each of the two models says, once; empty for a file that cannot be opened.
        QString message;
        // Reads before the object is put back: both attempts and the restoring one.
        int loads;
    } refused[] = {
        {truncated, QStringLiteral("Error: The file ") + truncated + QStringLiteral(" is cut short at byte ") +
                        QString::number(4 + 31 + 4 + 18 + 3) + u'.', 3},
        {tiny, QStringLiteral("Error: The file ") + tiny + QStringLiteral(" is not a \"Keldo object\" file."), 0},
        {empty, QStringLiteral("Error: The file ") + empty + QStringLiteral(" is empty."), 0},
        {text, QStringLiteral("Error: The file ") + text + QStringLiteral(" is not a \"Keldo object\" file."), 0},
        {run, QStringLiteral("Error: The file ") + run + QStringLiteral(" is not a \"Keldo object\" file."), 0},
        {table, QStringLiteral("Error: The file ") + table + QStringLiteral(" is not a \"Keldo object\" file."), 0},
        {missing, QString(), 0},
    };
    // Every row gets new probes and an empty log, so counts and messages belong to one file alone.
    for (const auto& each : refused) {
        SCOPED_TRACE(each.path.toStdString());
        scripted_dialogs().clear();
        form_probe form;
        plain_probe plain;
        form.change_name(QStringLiteral("Before"));
        plain.object_name = QStringLiteral("Before");
        EXPECT_FALSE(form.loadfromfile(each.path));
        EXPECT_FALSE(plain.loadfromfile(each.path));
        EXPECT_EQ(form.loads, each.loads);
        EXPECT_EQ(plain.loads, each.loads);
        // Whatever was read before the file failed is undone.
        EXPECT_EQ(form.name(), QStringLiteral("Before"));
        EXPECT_EQ(plain.name(), QStringLiteral("Before"));
        // Both models say the same, the older one first, so the text is expected twice; a file
        // that does not exist gives no message at all.
        EXPECT_EQ(scripted_dialogs().messages(),
                  each.message.isEmpty() ? QStringList{} : (QStringList{each.message, each.message}));
    }
}

TEST_F(object_file, export_in_an_older_generation)
{
    form_probe form;
    form.change_name(QStringLiteral("Exported"));
    const QString target = file(QStringLiteral("old.qzo"));
    // The answers are taken in the order queued. "abc" is no number and "0" is not accepted, so
    // the box for the generation comes up three times before 3.1 is taken.
    scripted_dialogs().queue_file(target);
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_text(QStringLiteral("0"));
    scripted_dialogs().queue_text(QStringLiteral("3.1"));
    form.exportusingoldfileformat1Click();
    // The program generation is 3.1 only while the file is written.
    EXPECT_EQ(program_object_version, 5.24f);
    EXPECT_EQ(form.OpenDialog1.file_name, target);
    const QByteArray bytes = file_bytes(target);
    // 3.1 writes the name in the 101-byte form and the list colour, no level names.
    ASSERT_EQ(bytes.size(), 4 + 147);
    EXPECT_EQ(bytes.left(4), head(3.1f));
    const auto& log = scripted_dialogs().log;
    // One save dialog and three input boxes; no message follows a successful export.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, QStringLiteral("save"));
    EXPECT_EQ(log[0].caption, QStringLiteral("Save configuration to"));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(log[i].kind, QStringLiteral("input"));
        EXPECT_EQ(log[i].caption, QStringLiteral("KELDO object version"));
        EXPECT_EQ(log[i].text, QStringLiteral("Enter KELDO object version for saving the configuration: "));
    }

    // From the view of a newer-model object, the file becomes the object's; a cancelled box
    // answers 2.0.
    plain_probe plain;
    Tv_generic_keldo_object view;
    // The view reaches the object through this pointer. The object is declared before the view and
    // so outlives it.
    view.my_nv_object = &plain;
    const QString plain_target = file(QStringLiteral("plain_old.q98"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(plain_target);
    scripted_dialogs().queue_cancel();
    view.Exportusingoldfileformat1Click();
    EXPECT_EQ(plain.configuration_filename, plain_target);
    EXPECT_EQ(view.OpenDialog1.file_name, plain_target);
    // At 2.0 the list colour is left out as well, which makes the stream 4 bytes shorter than the
    // 147 at 3.1.
    EXPECT_EQ(file_bytes(plain_target).size(), 4 + 143);
    EXPECT_EQ(file_bytes(plain_target).left(4), head(2.0f));
    EXPECT_EQ(program_object_version, 5.24f);

    // The generation comes back after a failed save as well.
    const QString occupied = file(QStringLiteral("occupied.qzo"));
    // A folder in the target's place lets the save fail at its last step, after the older
    // generation has been set.
    ASSERT_TRUE(QDir().mkdir(occupied));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(occupied);
    scripted_dialogs().queue_text(QStringLiteral("4.5"));
    form.exportusingoldfileformat1Click();
    EXPECT_EQ(program_object_version, 5.24f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error saving file:\n\r\n\rRenaming temporary file in destination folder failed."});
}

TEST_F(object_file, file_commands_of_the_form)
{
    form_probe form;
    form.change_name(QStringLiteral("Commanded"));
    // Save names no existing file yet: it runs "Save as", which adds the default extension.
    scripted_dialogs().queue_file(file(QStringLiteral("chosen")));
    form.Save1Click();
    const QString chosen = file(QStringLiteral("chosen.q98"));
    // Only the dialog was shown: "Save as" does not report the path, unlike a direct Save.
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("save"));
    EXPECT_EQ(form.ObjectSaveDialog.file_name, chosen);
    // From now on Save writes to this name, because "Save as" has entered it in the open dialog
    // too.
    EXPECT_EQ(form.OpenDialog1.file_name, chosen);
    EXPECT_EQ(file_bytes(chosen), head(5.24f) + stream_of(form));

    // Now it saves to that file and shows where.
    scripted_dialogs().clear();
    form.change_name(QStringLiteral("Saved again"));
    // A different name in the save dialog shows that Save takes its target from the open dialog;
    // the list of the folder at the end holds no such file.
    form.ObjectSaveDialog.file_name = file(QStringLiteral("elsewhere.q98"));
    form.Save1Click();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{chosen});
    EXPECT_EQ(file_bytes(chosen), head(5.24f) + stream_of(form));

    // The save button saves to the chosen file without naming it for loading.
    scripted_dialogs().clear();
    const QString button_target = file(QStringLiteral("button.q98"));
    scripted_dialogs().queue_file(button_target);
    form.savebuttonClick();
    // The next Save would therefore still go to the earlier file.
    EXPECT_EQ(form.OpenDialog1.file_name, chosen);
    EXPECT_TRUE(QFile::exists(button_target));

    // Open loads the chosen file; update_plot runs also when the dialog is cancelled.
    form_probe opened;
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(chosen);
    opened.Open1Click();
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Load configuration from"));
    EXPECT_EQ(opened.name(), QStringLiteral("Saved again"));
    // Opening a file also presets the save dialog with its path.
    EXPECT_EQ(opened.ObjectSaveDialog.file_name, chosen);
    EXPECT_EQ(opened.loads, 1);
    EXPECT_EQ(opened.plots, 1);
    // No answer is queued, which counts as cancelling: nothing is loaded, so loads stays at 1
    // while plots goes to 2.
    opened.Open1Click();
    EXPECT_EQ(opened.loads, 1);
    EXPECT_EQ(opened.plots, 2);
    EXPECT_EQ(entries(folder), (QStringList{"button.q98", "chosen.q98"}));
}

TEST_F(object_file, file_commands_of_the_view)
{
    plain_probe plain;
    plain.object_name = QStringLiteral("Viewed");
    Tv_generic_keldo_object view;
    view.my_nv_object = &plain;

    const QString first = file(QStringLiteral("first.q98"));
    scripted_dialogs().queue_file(first);
    view.Save1Click();
    // With no file named yet, Save asks for one. The path then goes both to the object and to the
    // view's open dialog.
    EXPECT_EQ(plain.configuration_filename, first);
    EXPECT_EQ(view.OpenDialog1.file_name, first);
    EXPECT_EQ(file_bytes(first), head(5.24f) + stream_of(plain));

    // Save writes to the object's file once the open dialog names an existing one.
    scripted_dialogs().clear();
    plain.object_name = QStringLiteral("Changed");
    view.Save1Click();
    // Unlike the form, the view saves without showing the path.
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(file_bytes(first), head(5.24f) + stream_of(plain));

    const QString second = file(QStringLiteral("second.q98"));
    scripted_dialogs().queue_file(second);
    view.savebuttonClick();
    // The two names now differ: the object has taken the new file, while the open dialog still
    // holds the first.
    EXPECT_EQ(plain.configuration_filename, second);
    EXPECT_EQ(view.OpenDialog1.file_name, first);

    plain_probe opened;
    Tv_generic_keldo_object opened_view;
    opened_view.my_nv_object = &opened;
    scripted_dialogs().queue_file(first);
    opened_view.Open1Click();
    EXPECT_EQ(opened.configuration_filename, first);
    // Opening sets the object's own file name and presets the view's save dialog.
    EXPECT_EQ(opened_view.ObjectSaveDialog.file_name, first);
    EXPECT_EQ(opened.name(), QStringLiteral("Changed"));
    EXPECT_EQ(opened.plots, 1);

    // A view without its object does nothing.
    Tv_generic_keldo_object orphan;
    scripted_dialogs().clear();
    orphan.Open1Click();
    orphan.SaveAs1Click();
    // Not even a dialog appears, so the object is looked for before the user is asked anything.
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

}  // namespace object_file_test
