// Result records and the results table: ids, the cursor, parameters by name, the table file, the
// result text files and the SQL table script.
#include "foundation/basics_extension.h"
#include "foundation/date_time_value.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "objects/exchange/poi_tovra_results.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

// Helpers and tests live in a namespace of the file, as the test files are compiled together.
namespace poi_tovra_results_test {

namespace {

// Known date and time formats for the time of the test.
class fixed_formats {
public:
    // The formats are program-wide settings, so a test that compares date texts needs this object
    // alive through its last comparison, as a first local variable does.
    fixed_formats()
    {
        program_format_settings.short_date_format = "dd.MM.yyyy";
        program_format_settings.long_time_format = "HH:mm:ss";
        program_format_settings.short_time_format = "HH:mm";
    }
    // Puts the number and date globals back, so that the formats do not leak into tests run later
    // in the same process.
    ~fixed_formats() { reset_number_text_globals(); }
};

// Gives the ids in list order, unsorted, so that a comparison checks the order of the records as
// well as their presence.
std::vector<int64_t> ids_of(const poi_tovra_results& table)
{
    std::vector<int64_t> ids;
    for (const auto& record : table.results)
        ids.push_back(record->result_id);
    return ids;
}

// Passes a table through a file and gives back what was read. The writing is done by a copy, so
// the state it leaves does not touch the caller's table. The checks are EXPECT and not ASSERT
// because ASSERT can only be used in functions that return void. The folder is removed on return,
// so the table given back must not depend on the file.
poi_tovra_results reloaded(const poi_tovra_results& table)
{
    QTemporaryDir dir;
    poi_tovra_results copy = table;
    copy.writetofile(dir.filePath("results.brs"));
    EXPECT_EQ(copy.state, 0);
    poi_tovra_results read;
    read.readfromfile(dir.filePath("results.brs"));
    EXPECT_EQ(read.state, 0);
    return read;
}

// Splits a result file into lines and insists on a line end after the last one. Splitting
// "a\r\nb\r\n" gives "a", "b" and an empty text, which is why the last entry is dropped. A file
// that does not open gives an empty list, so the caller's comparison fails instead of the read.
QStringList text_file_lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    return lines;
}

}  // namespace

TEST(poi_tovra_results, ids_grow_and_are_never_given_twice_after_a_reload)
{
    poi_tovra_results table;
    EXPECT_EQ(table.highest_result_id, -1);
    table.append_result();
    table.append_result();
    table.append_result();
    EXPECT_EQ(ids_of(table), (std::vector<int64_t>{0, 1, 2}));

    // Removes the record with the highest id. The remaining ids 0 and 1 alone would lead to 2 as
    // the next id, so the file has to carry the highest id given as well.
    table.delete_single_record(2);
    poi_tovra_results read = reloaded(table);
    EXPECT_EQ(ids_of(read), (std::vector<int64_t>{0, 1}));
    read.append_result();
    EXPECT_EQ(read.current_record->result_id, 3) << "the id of the deleted newest record is not given again";

    poi_tovra_results out_of_order;
    for (const int64_t id : {10, 3, 4}) {
        out_of_order.append_result();
        // Writing the id straight into the record does not move highest_result_id, which only
        // counts the appends here and stands at 2 after the loop.
        out_of_order.current_record->result_id = id;
    }
    poi_tovra_results read_again = reloaded(out_of_order);
    // The table read back must stand above each id it holds. Here it is expected at exactly 12,
    // past the largest id 10, and the next append gives 13.
    EXPECT_EQ(read_again.highest_result_id, 12);
    read_again.append_result();
    EXPECT_EQ(read_again.current_record->result_id, 13);

    poi_tovra_results newest_highest;
    newest_highest.append_result();
    newest_highest.current_record->result_id = 50;
    // highest_result_id is still 0 in this table, so the 50 can only come from the record itself.
    EXPECT_EQ(reloaded(newest_highest).highest_result_id, 50);
    // An empty table keeps -1 through the file, so its first record still gets id 0.
    EXPECT_EQ(reloaded(poi_tovra_results()).highest_result_id, -1);
}

TEST(poi_tovra_results, records_and_names_read_back_equal)
{
    fixed_formats formats;
    poi_tovra_results table;
    table.add_parameter("d");
    // The euro sign is no ASCII character, so the comparison of the names also covers how the file
    // encodes text. No value is set for this name, which makes it the NaN checked below.
    table.add_parameter("Rsq €");
    table.append_result();
    table.set_Time_from_string("05.03.2024 14:07:09");
    table.set_VN("VN 2");
    table.set_Pane_index("P7");
    table.set_Status("ok");
    // The fractions used here, 0.5 and 61.25, are exact in binary, so the values read back can be
    // compared for equality.
    table.set_Quality_number(0.5f);
    table.set_Quality_string("good");
    table.set_parameter_value_by_name("d", 61.25f);
    table.set_Position_x(100);
    table.set_Position_y(-1);
    table.set_Position_z(7);
    table.set_analysis_method(3);
    // A second record follows so that a reader taking too few or too many bytes for the first
    // would show up in the id of the second.
    table.append_result();

    const poi_tovra_results read = reloaded(table);
    EXPECT_EQ(read.poi_type, 11);
    EXPECT_EQ(read.parameter_name, table.parameter_name);
    ASSERT_EQ(read.no_results(), 2);
    const poi_tovra_result& first = *read.results[0];
    EXPECT_EQ(first.poi_type, 10);
    EXPECT_EQ(date_time_to_string(first.time), "05.03.2024 14:07:09");
    EXPECT_EQ(first.vn, "VN 2");
    EXPECT_EQ(first.pane_index, "P7");
    EXPECT_EQ(first.status, "ok");
    EXPECT_EQ(first.quality_number, 0.5f);
    EXPECT_EQ(first.quality_string, "good");
    ASSERT_EQ(first.no_parameters(), 2);
    EXPECT_EQ(first.parameter_value[0], 61.25f);
    // NaN is unequal to itself, so an unset value needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan(first.parameter_value[1]));
    EXPECT_EQ(first.position_x, 100);
    EXPECT_EQ(first.position_y, -1);
    EXPECT_EQ(first.position_z, 7);
    EXPECT_EQ(first.analysis_method, 3);
    EXPECT_EQ(read.results[1]->result_id, 1);
}

TEST(poi_tovra_results, record_stream_starts_with_type_10_and_the_id)
{
    poi_tovra_result record;
    // The id needs five bytes, so a stream that kept only 32 bits of it would fail. Stored low
    // byte first in eight bytes it reads 05 04 03 02 01 00 00 00, after the four bytes 0a 00 00 00
    // of type 10.
    record.result_id = 0x0102030405;
    record.set_no_parameters(2);
    const program_generation_scope generation(exchange_file_object_generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    record.store_config(buffer);
    EXPECT_EQ(buffer.data().left(12).toHex(' '), "0a 00 00 00 05 04 03 02 01 00 00 00");
    // The texts are empty, so the record has its minimum size plus four bytes for each of the two
    // parameter values.
    EXPECT_EQ(buffer.data().size(), poi_tovra_result::minimum_stream_size + 2 * 4);

    poi_tovra_result copy;
    // The content goes from the record the method is called on into the argument.
    record.copy_content(copy);
    EXPECT_EQ(copy.result_id, record.result_id);
    EXPECT_EQ(copy.no_parameters(), 2);
}

TEST(poi_tovra_results, damaged_table_files_leave_the_table_as_it_was)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("results.brs");
    poi_tovra_results good;
    good.add_parameter("d");
    for (int i = 0; i < 3; ++i)
        good.append_result();
    good.writetofile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // Overwrites four bytes of a fresh copy of the good file and leaves its length alone, so each
    // case has exactly one damage. The value goes in with the byte order of the machine.
    const auto with_int32_at = [&bytes](int offset, int32_t value) {
        QByteArray changed = bytes;
        changed.replace(offset, 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
        return changed;
    };
    // version 4, type 4, highest id 8, name count at 16, name "d" 4 + 2, record count at 26,
    // first record at 30: its texts from 50 on (all empty), its value count at 70.
    const struct {
        // Names the damage in the message of a failed check, as all cases run through the same
        // lines.
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in the middle of a record", bytes.left(bytes.size() - 30)},
        {"name count beyond the file", with_int32_at(16, 100000000)},
        {"record count beyond the file", with_int32_at(26, 100000000)},
        {"negative record count", with_int32_at(26, -2)},
        {"text length beyond the file", with_int32_at(50, 1000000)},
        {"value count beyond the file", with_int32_at(70, 0x40000000)},
    };
    manual_ticks ticks;
    // The counts are chosen to catch a reader that reserves memory or multiplies before it
    // compares with the file size. For example, 0x40000000 values of four bytes make 2 to the
    // power of 32 bytes, which is 0 in 32-bit arithmetic and would seem to fit.
    for (const auto& c : cases) {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        poi_tovra_results table;
        // The table starts with a name and a record that the file does not have. A reader that
        // cleared or filled the table before it met the damage would lose "kept" or change the
        // ids.
        table.add_parameter("kept");
        table.append_result();
        table.readfromfile(path);
        EXPECT_EQ(table.state, -1) << c.what;
        EXPECT_EQ(table.parameter_name, QStringList{"kept"}) << c.what;
        EXPECT_EQ(ids_of(table), std::vector<int64_t>{0}) << c.what;
    }
}

TEST(poi_tovra_results, cursor)
{
    poi_tovra_results table;
    // With no records the cursor has nothing to stand on: eof is set and current_record is null.
    // Code that uses current_record has to check for this.
    table.first();
    EXPECT_TRUE(table.eof);
    EXPECT_EQ(table.current_record, nullptr);
    table.delete_single_record(0);
    EXPECT_EQ(table.no_results(), 0);

    for (int i = 0; i < 4; ++i)
        table.append_result();
    // The new record takes the next id, 4, but stands first. The cursor stays on the record with
    // id 3, although the place of that record in the list moves from 3 to 4.
    table.insert_result_at_top_of_list();
    EXPECT_EQ(ids_of(table), (std::vector<int64_t>{4, 0, 1, 2, 3}));
    EXPECT_EQ(table.current_record->result_id, 3) << "inserting at the top leaves the cursor";

    std::vector<int64_t> walked;
    // Going back past the first record sets eof, which ends the loop. The ids come out as the list
    // 4, 0, 1, 2, 3 read from its end.
    for (table.last(); !table.eof; table.previous())
        walked.push_back(table.result_index());
    EXPECT_EQ(walked, (std::vector<int64_t>{3, 2, 1, 0, 4}));
    EXPECT_EQ(table.current_record->result_id, 4) << "previous past the start keeps the record";

    // An id that no record has leaves the list unchanged.
    table.delete_single_record(77);
    EXPECT_EQ(table.no_results(), 5);
    // The walk ended at the top of the list, yet the cursor is expected near its end afterwards:
    // it goes with the deletion. The record stood at index 4, the shortened list ends at index 3,
    // and so the cursor lands on the record with id 2. Callers cannot count on keeping their
    // record across a deletion.
    table.delete_single_record(3);
    EXPECT_EQ(ids_of(table), (std::vector<int64_t>{4, 0, 1, 2}));
    EXPECT_EQ(table.current_record_index, 3) << "the index moves back into the list";
    EXPECT_EQ(table.result_index(), 2);
    table.first();
    // Deleting the record with id 4 at index 0 brings the next one, id 0, under the cursor.
    table.delete_record();
    EXPECT_EQ(table.result_index(), 0);

    // Clearing drops records and parameter names but keeps highest_result_id at 4, so ids given
    // before are not used again.
    table.clear();
    EXPECT_TRUE(table.eof);
    EXPECT_EQ(table.no_parameters(), 0);
    EXPECT_EQ(table.highest_result_id, 4);
    // Without a current record the getter answers NaN, and the setter, the deletion and the step
    // back do nothing.
    EXPECT_TRUE(std::isnan(table.quality_number()));
    table.set_VN("nothing to set");
    table.delete_record();
    table.previous();
    EXPECT_EQ(table.no_results(), 0);

    // Ids beyond the 32-bit range are found and deleted by their full value.
    table.highest_result_id = int64_t(1) << 32;
    table.append_result();
    table.append_result();
    EXPECT_EQ(table.result_index(), (int64_t(1) << 32) + 2);
    // The two records have the ids 2 to the power of 32 plus 1 and plus 2. The lower 32 bits of
    // the first are 1, so a search with a shortened id would delete it here.
    table.delete_single_record(1);
    EXPECT_EQ(table.no_results(), 2) << "an id equal to a record's lower 32 bits is no match";
    table.delete_single_record((int64_t(1) << 32) + 1);
    EXPECT_EQ(ids_of(table), std::vector<int64_t>{(int64_t(1) << 32) + 2});
}

TEST(poi_tovra_results, parameters_by_name)
{
    poi_tovra_results table;
    table.add_parameter("d");
    table.add_parameter("n");
    table.append_result();
    // Names are matched without regard to case or surrounding blanks, so " D " reaches the
    // parameter "d".
    table.set_parameter_value_by_name(" D ", 12.5f);
    EXPECT_EQ(table.parameter_index_from_name(" D "), 0);
    EXPECT_EQ(table.parameter_value_by_name("d"), 12.5f);
    EXPECT_TRUE(table.parameter_has_value("d"));
    EXPECT_FALSE(table.parameter_has_value("n"));
    EXPECT_TRUE(std::isnan(table.parameter_value_by_name("unknown")));
    EXPECT_FALSE(table.parameter_exists("unknown"));
    // Setting an unknown name is passed over without an exception, while reading one gives NaN.
    table.set_parameter_value_by_name("unknown", 1.0f);

    table.set_parameter_value_by_name_from_string("n", "1.5e1");
    EXPECT_EQ(table.parameter_value_by_name("N"), 15.0f);
    // A decimal comma is not accepted. The text does not leave the earlier 15 in place but turns
    // the value into NaN.
    table.set_parameter_value_by_name_from_string("n", "1,5");
    EXPECT_TRUE(std::isnan(table.parameter_value_by_name("n")));
    table.set_parameter_value_by_name_to_NAN("d");
    EXPECT_FALSE(table.parameter_has_value("d"));

    // A record gets its places for values when it is appended. The current one has two, so index 2
    // of the new name lies beyond them and the value is dropped. Add parameters before the records
    // that should hold them.
    table.add_parameter("late");
    table.set_parameter_value_by_name("late", 3.0f);
    EXPECT_TRUE(std::isnan(table.parameter_value_by_name("late"))) << "a record made before the name has no place";
    table.append_result();
    table.set_parameter_value_by_name("late", 3.0f);
    EXPECT_EQ(table.parameter_value_by_name("late"), 3.0f);

    table.set_Quality_number_from_string("x");
    EXPECT_TRUE(std::isnan(table.quality_number()));
    table.set_Position_x_from_string("12");
    // A text that is no number gives 0 for a whole-number field, as there is no NaN for it,
    // whereas the quality number above becomes NaN.
    table.set_Position_y_from_string("twelve");
    // A leading dollar sign marks a hexadecimal number, so "$10" is 16.
    table.set_analysis_method_from_string("$10");
    EXPECT_EQ(table.position_x(), 12);
    EXPECT_EQ(table.position_y(), 0);
    EXPECT_EQ(table.analysis_method(), 16);
}

TEST(poi_tovra_results, time_texts)
{
    fixed_formats formats;
    poi_tovra_results table;
    table.append_result();
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"05.03.2024 14:07:09", "05.03.2024 14:07:09"},
        {" 5.3.2024 4:07 ", "05.03.2024 04:07:00"},
        {"31.12.1899", "31.12.1899"},
    };
    // The cases show that blanks around the text and missing leading zeros are accepted and that
    // missing seconds count as 00. A time of midnight is left out of the text, so "31.12.1899"
    // comes back without one.
    for (const auto& c : cases) {
        table.set_Time_from_string(c.text);
        EXPECT_EQ(date_time_to_string(table.time()), c.shown) << c.text;
    }
    // A time is a number of days from 30.12.1899, with the fraction as the time of day, so 0.5 is
    // noon on that date.
    EXPECT_EQ(date_time_to_string(0.5), "30.12.1899 12:00:00");
    // For negative values the whole part counts days backwards but the fraction still counts
    // forwards from midnight. So -1.25 is one day back, 29.12.1899, at a quarter of a day, 06:00,
    // and not 18:00 on the 28th.
    EXPECT_EQ(date_time_to_string(-1.25), "29.12.1899 06:00:00");
    EXPECT_DOUBLE_EQ(date_time_from_string("29.12.1899 06:00:00"), -1.25);

    // Unlike the number setters above, a time text that cannot be read throws. The list covers an
    // impossible day, an impossible hour and a date in another order of its parts.
    for (const char* bad : {"", "yesterday", "32.01.2024", "05.03.2024 25:00", "2024-03-05"}) {
        EXPECT_THROW(table.set_Time_from_string(bad), conversion_error) << bad;
    }
    EXPECT_EQ(date_time_to_string(table.time()), "31.12.1899") << "a failed conversion changes nothing";
}

TEST(poi_tovra_results, result_text_file_of_a_record)
{
    fixed_formats formats;
    QTemporaryDir dir;
    poi_tovra_results table;
    table.add_parameter("d");
    table.add_parameter("n");
    table.append_result();
    table.set_parameter_value_by_name("d", 61.25f);
    table.set_parameter_value_by_name("n", 2.0f);
    table.set_Quality_number(0.5f);
    table.set_Quality_string("good");
    table.set_Time_from_string("05.03.2024 14:07:09");
    table.set_VN("VN1");
    table.set_Pane_index("P7");
    table.set_Position_x(12);
    table.set_Position_y(-1);
    table.set_Position_z(-1);
    // This record gets no parameter values, time or VN, to show what the file says for fields left
    // unset.
    table.append_result();
    table.set_Pane_index("P8");
    table.set_Quality_string("Invalid data");
    table.set_Position_x(1);
    table.set_Position_y(2);
    table.set_Position_z(3);

    // An older file of the same name is replaced.
    QFile old(dir.filePath("P7_12.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // Positions equal to the last argument are left out of the file name. The first record has 12,
    // -1, -1 and becomes P7_12.txt, the second has 1, 2, 3 and becomes P8_1_2_3.txt. The positions
    // still appear inside the file.
    table.generate_result_files(dir.path() + "/", "_", -1);
    EXPECT_EQ(text_file_lines(dir.filePath("P7_12.txt")),
              QStringList({"d", "61.25", "n", "2", "---", "0.5", "good", "05.03.2024 14:07:09", "VN1", "P7", "12", "-1",
                           "-1", "Modul updates in fit routine: 0"}));
    // Unset values appear as NAN, the unset quality number as 0, the unset time as the day zero
    // 30.12.1899 and the empty VN as an empty line, so the number of lines before the positions
    // does not change.
    EXPECT_EQ(text_file_lines(dir.filePath("P8_1_2_3.txt")),
              QStringList({"d", "NAN", "n", "NAN", "---", "0", "Invalid data", "30.12.1899", "", "P8", "1", "2", "3"}));
    // The listing is complete, so a temporary file left behind would fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"P7_12.txt", "P8_1_2_3.txt"}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(poi_tovra_results, result_file_names_stay_in_their_folder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("results"));
    const QString folder = dir.filePath("results") + "/";
    poi_tovra_results table;
    // The first three names hold a path separator and the fourth two dots. The harmless one comes
    // last, so its file also shows that the run goes on after a refusal.
    for (const char* pane : {"../P1", "sub/P2", "..\\P3", "P4..", "P5"}) {
        table.append_result();
        table.set_Pane_index(pane);
        table.set_Position_x(1);
    }
    // With -100000 no position matches the value to leave out, so the zeros stay in the name:
    // P5_1_0_0.txt.
    table.generate_result_files(folder, "_", -100000);
    // Folders are listed too, because a name such as sub/P2 could leave a new folder behind
    // instead of a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"P5_1_0_0.txt"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(scripted_dialogs().messages().size(), 4);
    EXPECT_EQ(scripted_dialogs().messages().first(), "Error: Result file name ../P1_1_0_0.txt refused!");
}

TEST(poi_tovra_results, records_of_equal_names_each_get_a_file_in_list_order)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    poi_tovra_results table;
    table.add_parameter("Rs");
    for (const char* pane : {"7", "7", "7_1", "7"}) {
        table.append_result();
        table.set_Pane_index(pane);
        // The value is the number of records so far, 1 to 4, and later tells which record went
        // into which file.
        table.set_parameter_value_by_name("Rs", float(table.no_results()));
    }
    // The third record now has pane 7 and position 1, which also makes the name 7_1. Only the
    // other three share the name 7 and need the numbers (2) and (3).
    table.results[2]->pane_index = "7";
    table.results[2]->position_x = 1;
    ASSERT_TRUE(table.generate_result_files(folder, "_", 0));
    const QStringList in_order = {"7.txt", "7 (2).txt", "7_1.txt", "7 (3).txt"};
    // Seconds come first, then nanoseconds, then the name. With equal times the names would decide
    // and put "7 (2).txt" before "7.txt", so the expected order only comes out if the times really
    // differ.
    std::vector<std::pair<std::pair<int64_t, int64_t>, QString>> times;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(folder + name).constData(), &status), 0);
        times.push_back({{status.st_mtim.tv_sec, status.st_mtim.tv_nsec}, name});
    }
    std::sort(times.begin(), times.end());
    QStringList by_time;
    for (const auto& [time, name] : times)
        by_time << name;
    EXPECT_EQ(by_time, in_order) << "each later than the one before";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text_file_lines(folder + in_order[i]).value(1), QString::number(i + 1)) << i;

    // A folder that is not there: nothing written, and said so.
    EXPECT_FALSE(table.generate_result_files(folder + "missing/", "_", 0));
}

TEST(poi_tovra_results, failed_move_of_a_result_file_is_retried_and_reported)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // A folder that is not empty takes the name of the result file, so the finished file cannot be
    // moved there.
    ASSERT_TRUE(QDir(dir.path()).mkpath("P1_5.txt/inside"));
    poi_tovra_results table;
    table.append_result();
    table.set_Pane_index("P1");
    table.set_Position_x(5);
    // Has to exist before the start is read, so that both readings come from the same clock. The
    // waits between the tries then advance it without the test really waiting.
    manual_ticks ticks;
    const int64_t start = my_gettickcount();
    table.generate_result_files(folder, "_", 0);
    // The tries together take 200 ticks before the error is reported, and the single message shows
    // that the tries in between stay silent.
    EXPECT_EQ(my_gettickcount() - start, 200);
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_EQ(messages.size(), 1);
    // The name of the temporary file is not fixed, so only the text before and after it is
    // compared.
    EXPECT_TRUE(messages[0].startsWith("Error renaming file " + folder)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(".tmp to " + folder + "P1_5.txt")) << messages[0].toStdString();
}

TEST(poi_tovra_results, sql_table_script)
{
    poi_tovra_results table;
    table.add_parameter("d");
    // A closing bracket inside a bracketed SQL name must be doubled, or the name would end early.
    // The script has to show [x]]y] for this column.
    table.add_parameter("x]y");
    const QString expected =
        "USE [TOVRA]\nGO\nSET ANSI_NULLS ON\nGO\nSET QUOTED_IDENTIFIER ON\nGO\n"
        "CREATE TABLE [dbo].[Low E]]1](\n"
        "[ID] [int] IDENTITY(1,1) NOT NULL,\n"
        "[Time] [datetime] NULL,\n"
        "[VN] [nvarchar](50) NULL,\n"
        "\t[Pane_index] [nvarchar](50) NULL,\n"
        "\t[Status] [nvarchar](50) NULL,\n"
        "\t[Quality_number] [float] NULL,\n"
        "[Quality_string] [nvarchar](50) NULL,\n"
        "[d] [float] NULL,\n"
        "[x]]y] [float] NULL,\n"
        "\t[Position_x] [int] NULL,\n"
        "\t[Position_y] [int] NULL,\n"
        "\t[Position_z] [int] NULL,\n"
        "\t[Analysis_method] [int] NULL,\n"
        " CONSTRAINT [PK_Result_Low E]]1] PRIMARY KEY CLUSTERED\n"
        "(\n"
        "\t[ID] ASC\n"
        ")WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, IGNORE_DUP_KEY = OFF, ALLOW_ROW_LOCKS  = ON, "
        "ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]\n"
        ") ON [PRIMARY]\n"
        "GO";
    // The table name appears twice, in CREATE TABLE and in the name of the primary key, and its
    // bracket must be doubled in both. The whole text is compared, including which lines start
    // with a tab and the missing line end after the last GO.
    EXPECT_EQ(table.sql_table_script("Low E]1"), expected);
}

TEST(poi_tovra_results, info_texts)
{
    fixed_formats formats;
    poi_tovra_results table;
    // Eleven names are one more than a line takes: the text breaks after the tenth, and p11 starts
    // a new line with its own tab.
    for (int i = 1; i <= 11; ++i)
        table.add_parameter(QString("p%1").arg(i));
    table.append_result();
    EXPECT_EQ(table.info(),
              "POI TOVRA result\n\rNumber of results: 1\n\rNumber of parameters: 11\n\r"
              "\tp1\tp2\tp3\tp4\tp5\tp6\tp7\tp8\tp9\tp10\n\r\tp11");

    poi_tovra_result record;
    record.result_id = 7;
    record.time = 1.5;
    record.vn = "VN";
    record.pane_index = "P";
    record.status = "s";
    record.quality_number = 0.25f;
    record.quality_string = "q";
    // The number of parameters in the text follows from the length of this list, here 2.
    record.parameter_value = {1.0f, 2.5f};
    record.position_x = 1;
    record.position_y = 2;
    record.position_z = 3;
    record.analysis_method = 4;
    EXPECT_EQ(record.info(),
              "POI fit parameter correction data\n\r7\n\r31.12.1899 12:00:00\n\rVN\n\rP\n\rs\n\r0.25\n\rq"
              "\n\rNumber of parameters: 2\n\r1\n\r2.5\n\r1\n\r2\n\r3\n\r4");
}

}  // namespace poi_tovra_results_test
