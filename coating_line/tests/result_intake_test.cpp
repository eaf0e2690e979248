#include "coating_line/result_file.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tests/result_files.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <cmath>

namespace {

class result_intake_test : public product_folders_test {
protected:
    results_store store;
    result_intake intake{store, nullptr, nullptr};
    recording_intake_steps steps;

    void SetUp() override
    {
        product_folders_test::SetUp();
        QDir().mkpath(result_intake::results_path());
        store.poi_results.add_parameter("Rs");
        store.poi_results.add_parameter("Thickness");
        intake.steps = &steps;
    }
    void drop(const QString& name, const QStringList& lines, int age_seconds = 2) const
    {
        write_result_file(result_intake::results_path() + name, lines, age_seconds);
    }
    static QStringList folder_entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // The exchange folder's files but the claimed ones, which wait there for the store's save.
    static QStringList files_not_claimed()
    {
        QStringList names = folder_entries(result_intake::results_path());
        names.removeIf([](const QString& name) { return name.endsWith(".tmp"); });
        return names;
    }
};

TEST_F(result_intake_test, result_files_become_records_as_their_lines_say)
{
    struct file_case {
        const char* what;
        QStringList lines;
        QString status;
        QString rs;  // the record's Rs as text, "nan" for none
        QString thickness;
        int32_t x, y, z;
        QString quality_string;
    };
    const QStringList tail = {"0.5", "OK", result_time_text(), "VN1", "17", "100", "200", "300"};
    const file_case cases[] = {
        {"separator and eight lines, no parameters", QStringList{"---"} + tail, "OK", "nan", "nan", 100, 200, 300, "OK"},
        {"parameters by trimmed name in any case, unknown ones ignored",
         QStringList{"Rs", "12.5", " thickness ", "101", "unknown", "3", "---"} + tail, "OK", "12.5", "101", 100, 200,
         300, "OK"},
        {"a value that is no number stays empty", QStringList{"Rs", "abc", "---"} + tail, "OK", "nan", "nan", 100, 200,
         300, "OK"},
        {"ends after the pane line", QStringList{"---"} + tail.mid(0, 5), "Error reading results", "nan", "nan", 0, 0, 0,
         "OK"},
        {"no z line", QStringList{"---"} + tail.mid(0, 7), "OK", "nan", "nan", 100, 200, 0, "OK"},
        {"Invalid data", QStringList{"---", "0.5", "Invalid data"} + tail.mid(2), "No analysis", "nan", "nan", 100,
         200, 300, "Invalid data"},
        {"invalid data in other case", QStringList{"---", "0.5", "invalid data"} + tail.mid(2), "OK", "nan", "nan", 100,
         200, 300, "invalid data"},
        {"empty x", QStringList{"---"} + tail.mid(0, 5) + QStringList{"", "200", "300"}, "OK", "nan", "nan",
         no_position, 200, 300, "OK"},
        {"x of 12.5", QStringList{"---"} + tail.mid(0, 5) + QStringList{"12.5", "200", "300"}, "OK", "nan", "nan", 0,
         200, 300, "OK"},
    };
    int age = 100;
    for (const file_case& c : cases) {
        drop(QStringLiteral("%1.txt").arg(age), c.lines, age);
        --age;
    }
    intake.max_number_of_imported_records = 100;
    EXPECT_EQ(intake.process_new_results(), int32_t(std::size(cases)));
    ASSERT_EQ(store.poi_results.no_results(), int32_t(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const file_case& c = cases[i];
        const poi_tovra_result& record = *store.poi_results.results[i];
        EXPECT_EQ(record.result_id, int64_t(i)) << c.what;
        EXPECT_EQ(record.status, c.status) << c.what;
        EXPECT_EQ(QString::number(record.parameter_value[0]), c.rs) << c.what;
        EXPECT_EQ(QString::number(record.parameter_value[1]), c.thickness) << c.what;
        EXPECT_EQ(record.position_x, c.x) << c.what;
        EXPECT_EQ(record.position_y, c.y) << c.what;
        EXPECT_EQ(record.position_z, c.z) << c.what;
        EXPECT_EQ(record.quality_string, c.quality_string) << c.what;
        EXPECT_EQ(record.vn, "VN1") << c.what;
        EXPECT_EQ(record.quality_number, 0.5f) << c.what;
    }
    EXPECT_FALSE(QDir(result_intake::rejected_folder()).exists());
    EXPECT_EQ(board_lines().filter("12.5"),
              QStringList{"Result file " + result_intake::results_path() +
                          "92.txt: the position x = 12.5 is no whole number of mm; the record holds 0."});
    EXPECT_EQ(steps.calls.size(), std::size(cases) * 4 + 1) << steps.calls.join('|').toStdString();

    // Saved as at the end of the run: no claimed file is left.
    ASSERT_TRUE(intake.save_and_release());
    EXPECT_EQ(folder_entries(result_intake::results_path()), QStringList());
    results_store read;
    read.poi_results.readfromfile(results_file());
    ASSERT_EQ(read.poi_results.state, 0);
    EXPECT_EQ(read.poi_results.no_results(), int32_t(std::size(cases)));
    EXPECT_EQ(QFileInfo(result_intake::journal_file()).size(), 0);
}

TEST_F(result_intake_test, time_of_a_result_in_days_since_1899)
{
    const QString saved = program_format_settings.short_date_format;
    program_format_settings.short_date_format = "yyyy-MM-dd";
    drop("a.txt", {"---", "1", "OK", "2020-01-01 00:00:00", "VN1", "3", "0", "0", "0"});
    intake.process_new_results();
    program_format_settings.short_date_format = saved;
    ASSERT_EQ(store.poi_results.no_results(), 1);
    EXPECT_EQ(store.poi_results.results[0]->time, 43831.0);
}

TEST_F(result_intake_test, bad_files_are_rejected_whole_with_their_reason)
{
    const QStringList good_tail = {"VN1", "3", "0", "0", "0"};
    struct bad_case {
        const char* name;
        QStringList lines;
        const char* reason;
    };
    const bad_case cases[] = {
        {"no_separator.txt", {"Rs", "1", "0.5", "OK"}, "no separator \"---\" after the name and value lines"},
        {"odd_separator.txt", {"Rs", "---", "1"}, "no separator \"---\" after the name and value lines"},
        {"quality.txt", QStringList{"---", "x1", "OK", result_time_text()} + good_tail,
         "the quality number \"x1\" is no number"},
        {"empty_vn.txt", {"---", "1", "OK", "01.01.2020", "", "3"}, "the measuring head line is empty"},
        {"time.txt", QStringList{"Rs", "5", "---", "1", "OK", "32.13.2020"} + good_tail,
         "the time \"32.13.2020\" is no date and time"},
    };
    for (const bad_case& c : cases)
        drop(c.name, c.lines);
    drop("rejected/no_separator.txt", {"an older rejected file"});
    EXPECT_EQ(intake.process_new_results(), 0);
    EXPECT_EQ(store.poi_results.no_results(), 0) << "nothing half-filled";
    EXPECT_EQ(files_not_claimed(), QStringList());
    EXPECT_EQ(folder_entries(result_intake::rejected_folder()),
              (QStringList{"empty_vn.txt", "no_separator (2).txt", "no_separator.txt", "odd_separator.txt",
                           "quality.txt", "time.txt"}));
    for (const bad_case& c : cases) {
        const QString full = result_intake::results_path() + c.name;
        EXPECT_TRUE(board_lines().contains("Result file " + full + " could not be renamed - it is not processed up to now."))
            << c.name;
        EXPECT_EQ(board_lines().filter(c.reason).filter(QString(c.name).chopped(4)).size(), 1) << c.name;
    }
}

TEST_F(result_intake_test, a_file_written_in_two_steps_is_taken_whole_after_it_settles)
{
    // The writer closes the file after its first half and opens it again 300 ms later.
    const QString file = result_intake::results_path() + "two_steps.txt";
    const QStringList lines = result_lines(7.0f);
    const QString first = lines.mid(0, 4).join("\r\n") + "\r\n";
    const QString second = lines.mid(4).join("\r\n") + "\r\n";
    QProcess writer;
    writer.start("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$0\"; sleep 0.3; printf '%s' \"$2\" >> \"$0\"", file,
                             first, second});
    ASSERT_TRUE(writer.waitForStarted());
    // Passes as fast as they come while it writes: none takes the half.
    while (!writer.waitForFinished(20))
        EXPECT_EQ(intake.process_new_results(), 0);
    EXPECT_EQ(intake.process_new_results(), 0);
    ASSERT_EQ(writer.exitCode(), 0);
    // Passes a second apart, as the tick makes them: the second after the last write takes it.
    int passes = 0;
    while (store.poi_results.no_results() == 0 && passes < 5) {
        intake.process_new_results();
        ++passes;
        if (store.poi_results.no_results() == 0)
            QThread::msleep(1000);
    }
    EXPECT_LE(passes, 2);
    ASSERT_EQ(store.poi_results.no_results(), 1);
    EXPECT_EQ(store.poi_results.results[0]->parameter_value[0], 7.0f);
    EXPECT_TRUE(QDir(result_intake::rejected_folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(board_lines().filter("could not be renamed").isEmpty());
}

TEST_F(result_intake_test, limit_per_tick_in_time_order)
{
    for (int i = 0; i < 6; ++i)
        drop(QStringLiteral("z%1.txt").arg(i), result_lines(float(i)), 100 - i);
    // The mask ignores letter case; other endings are not results.
    drop("A_LAST.TXT", result_lines(6.0f), 2);
    drop("other.csv", result_lines(8.0f), 2);
    intake.max_number_of_imported_records = 3;
    std::vector<int32_t> per_tick;
    for (int tick = 0; tick < 4; ++tick)
        per_tick.push_back(intake.process_new_results());
    EXPECT_EQ(per_tick, (std::vector<int32_t>{3, 3, 1, 0}));
    EXPECT_EQ(recorded_values(store), (std::vector<float>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(files_not_claimed(), QStringList{"other.csv"});
    EXPECT_EQ(steps.calls.filter("changed").size(), 4) << "one refresh per pass";
}

TEST_F(result_intake_test, a_file_its_writer_holds_open_waits_until_closed)
{
    const QString held = result_intake::results_path() + "held.txt";
    drop("held.txt", result_lines(9.0f), 200);
    drop("free.txt", result_lines(1.0f), 100);
    QProcess holder;
    holder.start("/bin/sh", {"-c", "exec 3<\"$0\"; read line", held});
    ASSERT_TRUE(holder.waitForStarted());
    for (int i = 0; i < 500 && file_is_closed(held); ++i)
        QThread::msleep(10);
    ASSERT_FALSE(file_is_closed(held));
    EXPECT_EQ(intake.process_new_results(), 1);
    EXPECT_EQ(intake.process_new_results(), 0);
    EXPECT_EQ(files_not_claimed(), QStringList{"held.txt"});

    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_EQ(intake.process_new_results(), 1);
    EXPECT_EQ(recorded_values(store), (std::vector<float>{1, 9}));
    EXPECT_EQ(files_not_claimed(), QStringList());
    EXPECT_TRUE(board_lines().filter("held.txt").isEmpty()) << "a file that is being written is no fault";
}

TEST_F(result_intake_test, an_error_of_a_later_step_keeps_the_record_and_goes_on)
{
    drop("a.txt", result_lines(1.0f), 20);
    drop("b.txt", result_lines(2.0f), 10);
    steps.historian_fails = true;
    EXPECT_EQ(intake.process_new_results(), 2);
    EXPECT_EQ(recorded_values(store), (std::vector<float>{1, 2}));
    EXPECT_EQ(board_lines().filter("could not be renamed").size(), 2);
    EXPECT_EQ(steps.calls.filter("statistics").size(), 0) << "the steps after the error are left out";
    EXPECT_EQ(files_not_claimed(), QStringList());
}

TEST_F(result_intake_test, a_journal_left_by_a_kill_is_completed)
{
    const QString folder = result_intake::results_path();
    // Saved store: one record, id 4.
    store.poi_results.highest_result_id = 3;
    store.poi_results.append_result();
    ASSERT_TRUE(store.save());
    // a.tmp: filed as 4 and saved; b.tmp: given id 5 and historian counter 7, not saved; c.tmp:
    // claimed, no id yet;
    // d.tmp: claimed, its rename never happened; e.tmp: not in the journal.
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "e.tmp"})
        write_result_file(folder + name, result_lines(float(name[0])), 0);
    // f.tmp: claimed, and its writer still holds it: given back under its name.
    write_result_file(folder + "f.tmp", result_lines(6.0f), 0);
    QProcess holder;
    holder.start("/bin/sh", {"-c", "exec 3<\"$0\"; read line", folder + "f.tmp"});
    ASSERT_TRUE(holder.waitForStarted());
    for (int i = 0; i < 500 && file_is_closed(folder + "f.tmp"); ++i)
        QThread::msleep(10);
    // A line naming a file outside the folder is never followed.
    write_result_file(folders.product_folder() + "outside.tmp", result_lines(1.0f), 0);
    write_journal({"claim\ta.tmp\ta.txt", "id\ta.tmp\t4", "claim\tb.tmp\tb.txt", "id\tb.tmp\t5\t7",
                   "claim\tc.tmp\tc.txt", "claim\td.tmp\td.txt", "claim\tf.tmp\tf.txt", "claim\t../../outside.tmp\tx.txt",
                   "id\t../../outside.tmp\t4", "id\td.t"});
    intake.complete_journal();
    EXPECT_EQ(folder_entries(folder), (QStringList{"e.tmp", "f.txt"}));
    holder.write("\n");
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(folders.product_folder() + "outside.tmp"));
    ASSERT_EQ(store.poi_results.no_results(), 3);
    EXPECT_EQ(store.poi_results.results[1]->result_id, 5);
    EXPECT_EQ(store.poi_results.results[2]->result_id, 6);
    EXPECT_EQ(store.poi_results.results[1]->parameter_value[0], float('b'));
    EXPECT_EQ(store.poi_results.results[2]->parameter_value[0], float('c'));
    EXPECT_TRUE(steps.calls.contains("filed 5 repeat"));
    EXPECT_TRUE(steps.calls.contains("historian 7 repeat")) << "the tags of its first filing";
    EXPECT_TRUE(steps.calls.contains("filed 6"));
    EXPECT_TRUE(steps.calls.contains("historian 1"));
    EXPECT_EQ(QFileInfo(result_intake::journal_file()).size(), 0);
    results_store saved;
    saved.poi_results.readfromfile(results_file());
    EXPECT_EQ(saved.poi_results.no_results(), 3);
}

TEST_F(result_intake_test, an_unwritable_journal_claims_nothing_until_it_is_repaired)
{
    // A folder where the journal belongs.
    ASSERT_TRUE(QDir().mkpath(result_intake::journal_file()));
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QStringLiteral("r%1.txt").arg(i);
        drop(names.back(), result_lines(float(i)), 100 - i);
    }
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(intake.process_new_results(), 0);
    EXPECT_EQ(store.poi_results.no_results(), 0);
    EXPECT_EQ(folder_entries(result_intake::results_path()), names) << "every file waits under its own name";
    EXPECT_EQ(board_lines().filter("The intake journal " + result_intake::journal_file() + " cannot be written").size(),
              1)
        << board_lines().join('\n').toStdString();

    // Repaired, and a new run: every file filed once.
    ASSERT_TRUE(QDir(result_intake::journal_file()).removeRecursively());
    results_store restarted_store;
    restarted_store.poi_results.add_parameter("Rs");
    result_intake restarted{restarted_store, nullptr, nullptr};
    restarted.complete_journal();
    EXPECT_EQ(restarted.process_new_results(), 10);
    ASSERT_TRUE(restarted.save_and_release());
    ASSERT_EQ(restarted_store.poi_results.no_results(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(restarted_store.poi_results.results[size_t(i)]->parameter_value[0], float(i));
    EXPECT_EQ(folder_entries(result_intake::results_path()), QStringList());
}

TEST_F(result_intake_test, start_names_unknown_claims_and_removes_what_killed_writes_left)
{
    const QString folder = result_intake::results_path();
    // A claim the journal knows, one it does not, and temporaries of other shapes.
    for (const char* name : {"1_22_333.tmp", "4_5_6.tmp", "other.tmp", "1_2_3_4.tmp"})
        write_result_file(folder + name, result_lines(1.0f), 0);
    write_journal({"claim\t1_22_333.tmp\tknown.txt", ""});
    // What a killed save of the store and a killed rewrite of the journal left in the product folder.
    const QString product_folder = folders.product_folder();
    for (const QString& name : {QStringLiteral("results.brs.12_34_56.tmp"), QStringLiteral("result_intake.journal.7_8_9.tmp"),
                                QStringLiteral("9_9_9.tmp")})
        folders.write_bytes(product_folder + name, "left");
    results_store::remove_killed_saves();
    intake.complete_journal();
    const QStringList named = board_lines().filter("intake journal does not know it");
    ASSERT_EQ(named.size(), 1) << board_lines().join('\n').toStdString();
    EXPECT_TRUE(named[0].contains(folder + "4_5_6.tmp"));
    EXPECT_TRUE(QFileInfo::exists(folder + "4_5_6.tmp")) << "named, not taken";
    EXPECT_EQ(QDir(product_folder).entryList({"*.tmp"}, QDir::Files), QStringList{"9_9_9.tmp"})
        << "only the temporaries of the store and the journal are removed";
}

TEST_F(result_intake_test, maximum_number_of_imported_records_menu)
{
    scripted_dialogs().queue_text("0");
    scripted_dialogs().queue_text("many");
    scripted_dialogs().queue_text("7");
    intake.Maximumnumberofimportedrecords1Click();
    EXPECT_EQ(intake.max_number_of_imported_records, 7);
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, "Import of results");
    EXPECT_EQ(scripted_dialogs().log[0].text, "Maximum number of imported result records in one step: ");
    scripted_dialogs().queue_cancel();
    intake.Maximumnumberofimportedrecords1Click();
    EXPECT_EQ(intake.max_number_of_imported_records, 7);
}

}  // namespace
