// The exchange file: its head, the safe write, the tolerant read with its retry, damaged files,
// and a writer in another process replacing the file while it is read.
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/timing.h"
#include "objects/exchange/poi.h"
#include "objects/exchange/poi_rt_spectra.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

// Helpers and tests live in a namespace of the file, as the test files are compiled together.
namespace poi_exchange_test {

namespace {

// The tests write R and T objects numbered by a generation g, damage or replace the bytes on disk,
// read them back and let generation_of decide whether the result is one complete object. A state
// of 0 stands for success, -1 for a failed read or load and -2 for a failed write. A failed read
// must leave the earlier content alone, so such tests start from an object of another generation.
// The concurrency test starts this executable a second time as the writer and steers it by two
// environment variables and a stop file.
const QString version_message = QStringLiteral("Error: File version younger than current POI version!");

// A file that cannot be opened gives the same empty array as an empty file, so a test learns of it
// by comparing content or size.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The return type has to be void because the ASSERT macros leave the function by a plain return. A
// failure here ends the helper, not the test that called it. The file closes on return, so a
// reader opened next finds all the bytes.
void write_bytes_to(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An R and T object whose content follows from one number g, so that a reader can tell a
// complete object of any generation of the writer from a torn one.
poi_rt_spectra rt_of_generation(int g)
{
    // The length depends on g as well: g = 5 gives 1000 + 185 = 1185 points, g = 6 gives 1222. As
    // 37 and 4000 share no factor, 4000 successive generations all differ in length, so bytes
    // mixed from two files show up in the size too.
    poi_rt_spectra rt;
    rt.set_spectral_range(float(g), float(g) + 1.0f, 1000 + (g * 37) % 4000, 1);
    // set_spectral_range has to come first, since it sets no_points and the size of r and t that
    // this loop relies on. The opposite signs of r and t reveal a swap of the two.
    for (int i = 0; i < rt.no_points; ++i) {
        rt.r[size_t(i)] = float(g + i);
        rt.t[size_t(i)] = -float(g + i);
    }
    return rt;
}

// The generation of a complete object; -1 when the object is not one rt_of_generation makes.
int generation_of(const poi_rt_spectra& rt)
{
    // g is taken from min alone and the rest is checked against it. Comparing floats exactly works
    // because whole numbers up to 2^24 are held in a single without rounding.
    const int g = int(rt.min);
    if (rt.max != float(g) + 1.0f || rt.no_points != 1000 + (g * 37) % 4000 || rt.spectral_unit != 1)
        return -1;
    for (int i = 0; i < rt.no_points; ++i)
        if (rt.r[size_t(i)] != float(g + i) || rt.t[size_t(i)] != -float(g + i))
            return -1;
    return g;
}

// Hidden files are listed too, so a temporary file with a leading dot would be noticed. Folders
// are left out, which failed_move_removes_the_temporary_file depends on.
QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(poi_type_string, gives_the_table_text_and_not_defined_outside)
{
    EXPECT_EQ(poi_type_string(0), "POI");
    EXPECT_EQ(poi_type_string(5), "POI tanPsi cosDelta spectra");
    EXPECT_EQ(poi_type_string(10), "POI fit parameter correction data");
    EXPECT_EQ(poi_type_string(13), "POI spectrum ring buffer");
    EXPECT_EQ(poi_type_string(14), "Not defined");
    EXPECT_EQ(poi_type_string(-1), "Not defined");
}

TEST(poi_exchange_file, starts_with_version_1_03_and_the_type_and_reads_back_equal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rt.poi");
    const float generation_before = program_object_version;
    poi_rt_spectra written = rt_of_generation(5);
    written.writetofile(path);
    ASSERT_EQ(written.state, 0);
    // program_object_version is shared by everything that stores objects, so the write has to
    // leave it with the value it had before.
    EXPECT_EQ(program_object_version, generation_before);

    const QByteArray bytes = file_bytes(path);
    // The bytes are little-endian: 0a d7 83 3f is 1.03 as a single and 03 00 00 00 is the type 3
    // as an int32.
    EXPECT_EQ(bytes.left(8).toHex(' '), "0a d7 83 3f 03 00 00 00");
    // After the 4 version bytes come 17 for type, min, max, point count and a one-byte unit, then
    // two singles for each point. Generation 5 has 1185 points, so the file has 21 + 9480 = 9501
    // bytes.
    EXPECT_EQ(bytes.size(), 4 + 17 + 8 * written.no_points);
    EXPECT_EQ(files_in(dir.path()), QStringList{"rt.poi"});

    poi_rt_spectra read;
    read.readfromfile(path);
    EXPECT_EQ(read.state, 0);
    EXPECT_EQ(generation_of(read), 5);
    EXPECT_EQ(file_poi_generation, 1.03f);
}

TEST(poi_exchange_file, replaces_an_existing_file_and_accepts_backslashes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rt.poi");
    rt_of_generation(1).writetofile(path);
    poi_rt_spectra second = rt_of_generation(2);
    // Both spellings have to reach the same file: the read through the original path below must
    // find generation 2, not the first object.
    second.writetofile(QString(path).replace('/', '\\'));
    EXPECT_EQ(second.state, 0);
    EXPECT_EQ(files_in(dir.path()), QStringList{"rt.poi"});
    poi_rt_spectra read;
    read.readfromfile(path);
    EXPECT_EQ(generation_of(read), 2);
}

TEST(poi_exchange_file, younger_version_is_refused_twice_100_ms_apart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("young.poi");
    rt_of_generation(3).writetofile(path);
    QByteArray bytes = file_bytes(path);
    const float younger = 1.04f;
    // The version alone is exchanged and the object behind it stays complete, so the refusal can
    // have no other cause.
    bytes.replace(0, 4, QByteArray(reinterpret_cast<const char*>(&younger), 4));
    write_bytes_to(path, bytes);

    manual_ticks ticks;
    poi_rt_spectra read = rt_of_generation(8);
    const int64_t start = my_gettickcount();
    read.readfromfile(path);
    // One wait of 100 ms lies between the two attempts and none follows the second, otherwise the
    // difference would be 200.
    EXPECT_EQ(my_gettickcount() - start, 100);
    EXPECT_EQ(read.state, -1);
    // Each attempt reports the young version, hence the same message twice. Damaged files, in the
    // tests below, fail without a message.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList({version_message, version_message}));
    EXPECT_EQ(generation_of(read), 8) << "a refused file leaves the object as it was";
}

TEST(poi_exchange_file, second_attempt_reads_a_file_repaired_meanwhile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("late.poi");
    // Six bytes: the version 1.03 and half of the four-byte type, so the first attempt has to
    // fail.
    write_bytes_to(path, QByteArray::fromHex("0ad7833f0300"));
    manual_ticks ticks;
    // Runs while the reader waits before its second attempt.
    QTimer::singleShot(0, [&] { rt_of_generation(4).writetofile(path); });
    poi_rt_spectra read;
    // The timer above can fire only while events are processed, so this read succeeds only if its
    // wait keeps the event loop running.
    read.readfromfile(path);
    EXPECT_EQ(read.state, 0);
    EXPECT_EQ(generation_of(read), 4);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(poi_exchange_file, short_or_damaged_files_fail_and_leave_the_object_as_it_was)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.poi");
    rt_of_generation(6).writetofile(path);
    const QByteArray good = file_bytes(path);

    QByteArray huge_count = good;
    const int32_t points = 0x7fffffff;
    // In the file the point count stands at offset 16, after version, type, min and max of 4 bytes
    // each. At 8 bytes a point the count 0x7fffffff would ask for about 16 GB, so it has to be
    // refused by comparison with the bytes present.
    huge_count.replace(16, 4, QByteArray(reinterpret_cast<const char*>(&points), 4));
    QByteArray negative_count = good;
    const int32_t minus_one = -1;
    negative_count.replace(16, 4, QByteArray(reinterpret_cast<const char*>(&minus_one), 4));

    // The head ends at byte 21. A cut at 14 falls inside max, which fills bytes 12 to 15, and a
    // cut at 25 leaves the first r without its t.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"version only", good.left(4)},
        {"cut in the axis", good.left(14)},
        {"cut after the axis", good.left(25)},
        {"one byte short", good.left(good.size() - 1)},
        {"point count beyond the file", huge_count},
        {"negative point count", negative_count},
    };
    manual_ticks ticks;
    for (const auto& c : cases) {
        write_bytes_to(path, c.bytes);
        // A fresh object of generation 9 for each case, so that a partly applied read of the
        // file's generation 6 would be seen.
        poi_rt_spectra read = rt_of_generation(9);
        read.readfromfile(path);
        EXPECT_EQ(read.state, -1) << c.what;
        EXPECT_EQ(generation_of(read), 9) << c.what;
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(poi_exchange_file, missing_file_or_folder)
{
    QTemporaryDir dir;
    // The user folder has to exist before it is listed, so that the list taken here can be
    // compared with the one after the failures.
    ASSERT_TRUE(create_startup_folders());
    const QString user_folder = application_directory();
    const QStringList user_files = files_in(user_folder);
    manual_ticks ticks;

    poi_rt_spectra object = rt_of_generation(2);
    object.writetofile(dir.filePath("no such folder/rt.poi"));
    EXPECT_EQ(object.state, -2);
    object.readfromfile(dir.filePath("no such file.poi"));
    EXPECT_EQ(object.state, -1);
    // Neither the failed write nor the failed read touches the content; they change the state from
    // -2 to -1 and nothing else checked here.
    EXPECT_EQ(generation_of(object), 2);
    EXPECT_EQ(files_in(user_folder), user_files) << "no temporary file is left in the user folder";
    EXPECT_TRUE(files_in(dir.path()).isEmpty());
}

TEST(poi_exchange_file, failed_move_removes_the_temporary_file)
{
    QTemporaryDir dir;
    // A folder of the destination's name cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkpath("rt.poi/inside"));
    poi_rt_spectra object = rt_of_generation(2);
    object.writetofile(dir.filePath("rt.poi"));
    EXPECT_EQ(object.state, -2);
    EXPECT_TRUE(files_in(dir.path()).isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("rt.poi/inside")).exists());
}

TEST(poi_exchange_file, stream_load_is_all_or_nothing)
{
    poi_rt_spectra source = rt_of_generation(7);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    source.store_config(buffer);
    QByteArray bytes = buffer.data();

    poi_rt_spectra target = rt_of_generation(3);
    // Generation 7 has 1259 points, and dropping 4 bytes removes just the last t. A loader that
    // filled the object while reading would already have overwritten nearly all of generation 3.
    QByteArray cut = bytes.left(bytes.size() - 4);
    QBuffer short_stream(&cut);
    short_stream.open(QIODevice::ReadOnly);
    target.load_config(short_stream);
    EXPECT_EQ(target.state, -1);
    EXPECT_EQ(generation_of(target), 3);

    QBuffer full_stream(&bytes);
    full_stream.open(QIODevice::ReadOnly);
    target.load_config(full_stream);
    EXPECT_EQ(target.state, 0);
    EXPECT_EQ(generation_of(target), 7);
}

// The writer side of the concurrency test below: started as a second process of this executable,
// it replaces the exchange file with one generation after the other until told to stop. Disabled,
// so that only the child runs it.
TEST(poi_exchange_writer_process, DISABLED_rewrites_the_file)
{
    const char* path = std::getenv("TOVRA_POI_WRITER_FILE");
    const char* stop = std::getenv("TOVRA_POI_WRITER_STOP");
    // Both variables are checked before use, as getenv returns null for one that is not set, for
    // instance when someone runs the disabled tests by hand.
    ASSERT_TRUE(path && stop) << "runs only as the writer process of poi_exchange_file.concurrent_writer";
    // The limit ends the process even if the stop file never appears. It is longer than the 60
    // seconds the reader allows itself.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int g = 1;
    for (; !QFile::exists(QString::fromLocal8Bit(stop)) && std::chrono::steady_clock::now() < give_up; ++g) {
        poi_rt_spectra object = rt_of_generation(g);
        object.writetofile(QString::fromLocal8Bit(path));
        ASSERT_EQ(object.state, 0) << "generation " << g;
    }
    // g has already moved on to the generation not written, so the count is g - 1; a stop before
    // the first write prints 0.
    std::printf("generations written: %d\n", g - 1);
}

TEST(poi_exchange_file, concurrent_writer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(create_startup_folders());
    const QString path = dir.filePath("shared.poi");
    const QString stop = dir.filePath("stop");
    // Generation 0 is in place before the writer starts with 1, so the first read cannot meet a
    // missing file.
    rt_of_generation(0).writetofile(path);

    QProcess writer;
    // setProcessEnvironment replaces the whole environment of the child, so the two variables are
    // added to a copy of the current one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOVRA_POI_WRITER_FILE", path);
    environment.insert("TOVRA_POI_WRITER_STOP", stop);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=poi_exchange_writer_process.*"});
    ASSERT_TRUE(writer.waitForStarted());

    // Reads through the exchange-file protocol and, as a check that the name never stands without
    // a complete file, straight from the file without any retry.
    std::set<int> seen;
    int reads = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both goals must be met: 200 reads and 20 different generations. When the deadline comes
    // first the loop just ends, and the checks on reads and seen after it report the shortfall.
    while ((reads < 200 || seen.size() < 20) && std::chrono::steady_clock::now() < deadline) {
        poi_rt_spectra read;
        read.readfromfile(path);
        ASSERT_EQ(read.state, 0) << "read " << reads;
        const int g = generation_of(read);
        ASSERT_GE(g, 0) << "read " << reads;
        seen.insert(g);

        QFile direct(path);
        ASSERT_TRUE(direct.open(QIODevice::ReadOnly)) << "read " << reads;
        QByteArray bytes = direct.readAll();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The version has to be taken off the stream first, because load_config expects to start
        // at the object's type.
        ASSERT_EQ(read_single(stream), 1.03f);
        poi_rt_spectra straight;
        {
            // load_config depends on the shared file_object_version. It is restored before the
            // assertions below, so a failure that leaves the test cannot leave the changed value
            // behind.
            const float saved = file_object_version;
            file_object_version = exchange_file_object_generation;
            straight.load_config(stream);
            file_object_version = saved;
        }
        ASSERT_EQ(straight.state, 0) << "read " << reads;
        ASSERT_GE(generation_of(straight), 0) << "read " << reads;
        ++reads;
    }

    // Opening for writing creates the empty stop file, and the writer looks for its existence
    // alone. It is removed after the writer has ended, so that the folder check below finds
    // nothing but shared.poi.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(60000));
    QFile::remove(stop);
    const QString output = QString::fromLocal8Bit(writer.readAllStandardOutput());
    EXPECT_EQ(writer.exitCode(), 0) << output.toStdString();
    // The exit code can also be 0 when the filter matches no test, so the output has to show that
    // the writer test itself ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_GE(reads, 200);
    EXPECT_GE(seen.size(), 20u) << "the writer replaced the file while it was read";
    EXPECT_EQ(files_in(dir.path()), QStringList{"shared.poi"}) << "no temporary file is left behind";
    EXPECT_TRUE(files_in(application_directory()).filter(".tmp").isEmpty()) << "local copies are removed";
}

}  // namespace poi_exchange_test
