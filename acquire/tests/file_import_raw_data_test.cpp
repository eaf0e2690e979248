#include "acquire/tests/main_unit_fixture.h"

#include "acquire/file_import_raw_data.h"
#include "acquire/hand_over_folder.h"
#include "foundation/object_generation.h"
#include "test_support/manual_ticks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A raw-data file of the x-y table format: five points from 400 to 800 nm.
void write_raw_file(const QString& path, float level)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5; ++i)
        file.write(QStringLiteral("%1 %2\n").arg(400 + 100 * i).arg(level + float(i)).toUtf8());
}

// The blocking wait on a clock of the test: a hand-over file appears once the clock passes its time.
class raw_data_test : public main_unit_test {
protected:
    raw_data_test()
    {
        ticks.source().moved = [this] {
            elapsed += int32_t(ticks.source().now - counted);
            counted = ticks.source().now;
            ++sleeps;
            if (arrival_ms >= 0 && elapsed > arrival_ms && !arrived) {
                arrived = true;
                write_raw_file(folder.path() + QStringLiteral("/next.txt"), 10);
            }
        };
        window.the_path = folder.path() + QStringLiteral("/");
        window.the_filter_index = 2;
        window.spectrometer_ready = true;
    }

    const manual_ticks ticks;
    uint32_t counted = 0;
    QTemporaryDir folder;
    Tfile_import_raw_data_spectrometer window;
    int32_t elapsed = 0;
    int32_t sleeps = 0;
    int32_t arrival_ms = -1;
    bool arrived = false;
};

TEST_F(raw_data_test, each_measurement_empties_the_folder_and_imports_the_next_file)
{
    write_raw_file(folder.path() + QStringLiteral("/old_1.txt"), 1);
    write_raw_file(folder.path() + QStringLiteral("/old_2"), 2);
    QDir(folder.path()).mkdir(QStringLiteral("kept"));
    arrival_ms = 2500;
    window.raw_spectrum();
    EXPECT_EQ(sleeps, 3);
    EXPECT_EQ(window.the_filename, folder.path() + QStringLiteral("/next.txt"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("next.txt")});
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/kept")).exists());
    ASSERT_EQ(window.raw->no_points, 5);
    EXPECT_EQ(window.raw->y_data.front(), 10.0f);
    EXPECT_EQ(window.raw->y_data.back(), 14.0f);
}

TEST_F(raw_data_test, a_file_is_waited_for_eleven_polls_at_most)
{
    struct arrival_case {
        int32_t arrival_ms;
        bool found;
    };
    for (const arrival_case& c : {arrival_case{10500, true}, arrival_case{11000, false}}) {
        elapsed = 0;
        sleeps = 0;
        arrived = false;
        arrival_ms = c.arrival_ms;
        window.the_filename.clear();
        window.raw_spectrum();
        EXPECT_EQ(sleeps, 11) << c.arrival_ms;
        EXPECT_EQ(!window.the_filename.isEmpty(), c.found) << c.arrival_ms;
    }
}

TEST_F(raw_data_test, protected_folders_are_never_emptied)
{
    for (const QString& folder_text : {QString(), QStringLiteral("/"), QDir::homePath()}) {
        scripted_dialogs().clear();
        window.the_path = folder_text;
        window.raw_spectrum();
        EXPECT_EQ(sleeps, 0);
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("The files in the folder")));
    }
}

TEST_F(raw_data_test, initialization_and_loading_warn_of_the_deletions)
{
    const QString example = folder.path() + QStringLiteral("/example.txt");
    write_raw_file(example, 3);
    window.skip_range_dialog_after_import = true;
    window.spectrometer_ready = false;
    scripted_dialogs().queue_file(example, 2);
    window.edit_parameters();
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.dev_nop, 5);
    EXPECT_EQ(window.dev_min, 400.0f);
    EXPECT_EQ(window.dev_max, 800.0f);
    EXPECT_EQ(window.the_path, folder.path() + QStringLiteral("/"));
    EXPECT_EQ(window.the_filter_index, 2);
    const QString warning = QStringLiteral("      !!! Attention !!!\n\r\n\rAcquiring a new spectrum will delete all files in the folder ") +
                            window.the_path + QStringLiteral("!");
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{warning});

    window.the_filename = QStringLiteral("last.txt");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    window.store_config(buffer);
    buffer.seek(0);
    file_object_version = program_object_version;
    scripted_dialogs().clear();
    Tfile_import_raw_data_spectrometer read;
    read.load_config(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.the_path, window.the_path);
    EXPECT_EQ(read.the_filename, QStringLiteral("last.txt"));
    EXPECT_EQ(read.the_filter_index, 2);
    EXPECT_TRUE(read.spectrometer_ready);
    EXPECT_EQ(read.import_dialog.file_name, window.the_path + QStringLiteral("*.*"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{warning});

    // A cancelled example leaves the spectrometer not ready.
    Tfile_import_raw_data_spectrometer fresh;
    fresh.edit_parameters();
    EXPECT_FALSE(fresh.spectrometer_ready);
}

}  // namespace
