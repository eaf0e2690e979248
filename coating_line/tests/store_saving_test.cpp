#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tests/result_files.h"
#include "test_support/manual_ticks.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>

namespace {

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class store_saving_test : public product_folders_test {
protected:
    manual_ticks ticks;
    results_store store;

    void SetUp() override
    {
        product_folders_test::SetUp();
        QDir().mkpath(result_intake::results_path());
        store.poi_results.add_parameter("Rs");
    }
    void add_record(float rs)
    {
        store.poi_results.append_result();
        store.poi_results.current_record->parameter_value[0] = rs;
        store.poi_results.current_record->vn = "VN1";
    }
    // What the store writes as a whole exchange file.
    QByteArray whole_file_bytes() const
    {
        const QString path = folders.base() + "whole.brs";
        poi_tovra_results copy = store.poi_results;
        copy.writetofile(path);
        return file_bytes(path);
    }
    void advance_a_minute() const { ticks.source().now += 60000; }
};

// The bytes kept for the file follow every kind of change of the records: appended ones are
// added, any other change builds them anew; the file written is the store's whole file.
TEST_F(store_saving_test, the_file_written_is_the_whole_store_after_every_kind_of_change)
{
    store.save_interval_ms = 0;
    struct change_case {
        const char* what;
        std::function<void()> change;
    };
    const change_case cases[] = {
        {"records appended", [&] { for (int i = 0; i < 5; ++i) add_record(float(i)); }},
        {"a record in the middle deleted", [&] { store.poi_results.delete_single_record(2); }},
        {"the last record deleted and one appended",
         [&] {
             store.poi_results.delete_single_record(store.poi_results.highest_result_id);
             add_record(40.0f);
         }},
        {"the oldest record trimmed",
         [&] {
             store.poi_results.first();
             store.poi_results.delete_record();
         }},
        {"a record put before the oldest, as an import does",
         [&] {
             store.poi_results.insert_result_at_top_of_list();
             store.poi_results.results.front()->vn = "VN9";
         }},
        {"a parameter added, then a record", [&] {
             store.poi_results.add_parameter("Tv");
             add_record(7.0f);
         }},
        {"every record deleted", [&] { store.poi_results.delete_all_results(); }},
        {"records appended to the empty store", [&] { for (int i = 0; i < 3; ++i) add_record(float(i)); }},
    };
    for (const change_case& c : cases) {
        c.change();
        store.save_when_due(QString());
        store.finish_saving();
        EXPECT_EQ(file_bytes(results_file()), whole_file_bytes()) << c.what;
    }
    const int64_t saves = store.saved_number();
    store.save_when_due(QString());
    store.finish_saving();
    EXPECT_EQ(store.saved_number(), saves) << "an unchanged store is not written again";
}

// A pass files its records and leaves the saving to a background save a minute after the last;
// until that save is on the disk the claimed files and their journal lines stay, so that a kill
// loses nothing. A save that fails is said once and tried again; nothing is lost meanwhile.
TEST_F(store_saving_test, records_are_saved_a_minute_later_and_a_failed_save_is_tried_again)
{
    result_intake intake(store, nullptr, nullptr);
    const QString folder = result_intake::results_path();
    ASSERT_TRUE(store.save());
    const QByteArray empty_store = file_bytes(results_file());
    const auto drop = [&](const QString& name, float rs) { write_result_file(folder + name, ::result_lines(rs), 5); };

    drop("a.txt", 1.0f);
    drop("b.txt", 2.0f);
    EXPECT_EQ(intake.process_new_results(), 2);
    ticks.source().now += 59999;
    EXPECT_EQ(intake.process_new_results(), 0);
    store.finish_saving();
    EXPECT_EQ(file_bytes(results_file()), empty_store) << "no save within the minute";
    EXPECT_EQ(files_in(folder).size(), 2u) << "the claimed files wait for the save";
    EXPECT_EQ(folders.read_lines(result_intake::journal_file()).filter("id\t").size(), 2);

    // The save fails: "results.brs" cannot be replaced by a file.
    QFile::remove(results_file());
    QDir().mkpath(results_file() + "/in_the_way");
    for (int minute = 0; minute < 3; ++minute) {
        drop(QStringLiteral("c%1.txt").arg(minute), 3.0f + float(minute));
        advance_a_minute();
        intake.process_new_results();
        store.finish_saving();
    }
    EXPECT_EQ(board_lines().filter("could not be saved").size(), 1) << board_lines().join('\n').toStdString();
    EXPECT_EQ(files_in(folder).size(), 5u);
    EXPECT_EQ(folders.read_lines(result_intake::journal_file()).filter("id\t").size(), 5);

    // The way is free again: the next save takes every record.
    QDir(results_file()).removeRecursively();
    advance_a_minute();
    intake.process_new_results();
    store.finish_saving();
    results_store saved;
    saved.poi_results.readfromfile(results_file());
    ASSERT_EQ(saved.poi_results.state, 0);
    EXPECT_EQ(recorded_values(saved), (std::vector<float>{1, 2, 3, 4, 5}));

    // A record filed in the pass that starts the next save: the claims of the saved ones go, its
    // own stays; the end of the run waits for the save in progress and saves again.
    drop("d.txt", 9.0f);
    advance_a_minute();
    intake.process_new_results();
    EXPECT_EQ(files_in(folder).size(), 1u);
    EXPECT_EQ(folders.read_lines(result_intake::journal_file()).filter("id\t").size(), 1);
    ASSERT_TRUE(intake.save_and_release());
    EXPECT_EQ(files_in(folder), QStringList());
    EXPECT_EQ(QFileInfo(result_intake::journal_file()).size(), 0);
    saved.poi_results.readfromfile(results_file());
    EXPECT_EQ(recorded_values(saved), (std::vector<float>{1, 2, 3, 4, 5, 9}));
}

// A pass costs the same whatever the size of the store. Two products run side by side, one with
// 1,000 records, one with 1,000,000, their passes taking turns so that the machine's load falls on
// both alike: each second of the tick source brings each a pass of 2 files, and the background
// saves fall among the passes. The slowest pass of the large store takes at most twice the
// slowest of the small one (in one of three rounds of 120 passes, against the machine's hiccups).
TEST(store_saving_cost_test, the_slowest_pass_is_as_fast_with_a_million_records_as_with_a_thousand)
{
    temporary_base_folder folders(QStringLiteral("small"));
    manual_ticks ticks;
    struct side {
        QString product;
        int records;
        results_store store;
        std::unique_ptr<result_intake> intake;
        qint64 slowest_ns = 0;
    };
    side sides[2] = {{"small", 1000, {}, {}}, {"large", 1000000, {}, {}}};
    const QString vn = QStringLiteral("VN1");
    const QString status = QStringLiteral("OK");
    for (side& s : sides) {
        product = s.product;
        QDir().mkpath(result_intake::results_path());
        s.store.poi_results.add_parameter("Rs");
        s.store.poi_results.results.reserve(size_t(s.records) + 2000);
        for (int r = 0; r < s.records; ++r) {
            s.store.poi_results.append_result();
            poi_tovra_result& record = *s.store.poi_results.current_record;
            record.vn = vn;
            record.pane_index = vn;
            record.status = status;
            record.quality_string = status;
            record.parameter_value[0] = float(r);
        }
        QElapsedTimer whole;
        whole.start();
        ASSERT_TRUE(s.store.save());
        std::cout << "whole save of " << s.records << " records: " << whole.elapsed() << " ms" << std::endl;
        s.intake = std::make_unique<result_intake>(s.store, nullptr, nullptr);
    }

    int file = 0;
    bool held = false;
    for (int round = 0; round < 3 && !held; ++round) {
        for (side& s : sides)
            s.slowest_ns = 0;
        for (int pass = 0; pass < 120; ++pass) {
            ticks.source().now += 1000;
            for (side& s : sides) {
                product = s.product;
                for (int f = 0; f < 2; ++f, ++file)
                    write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(file),
                                      ::result_lines(float(file)), 5);
                QElapsedTimer timer;
                timer.start();
                ASSERT_EQ(s.intake->process_new_results(), 2);
                s.slowest_ns = std::max(s.slowest_ns, timer.nsecsElapsed());
            }
            // Half way the saves of the minute are let end, so that the passes that release
            // their files are among those measured.
            if (pass == 60)
                for (side& s : sides)
                    s.store.finish_saving();
        }
        std::cout << "slowest pass with " << sides[0].records << " records: " << sides[0].slowest_ns / 1000
                  << " us, with " << sides[1].records << ": " << sides[1].slowest_ns / 1000 << " us" << std::endl;
        held = sides[1].slowest_ns <= 2 * sides[0].slowest_ns;
    }
    EXPECT_TRUE(held);

    // Nothing was lost on the way: the small store's file holds every record once saved.
    product = sides[0].product;
    ASSERT_TRUE(sides[0].intake->save_and_release());
    EXPECT_EQ(files_in(result_intake::results_path()), QStringList());
    results_store saved;
    saved.poi_results.readfromfile(results_file());
    EXPECT_EQ(saved.poi_results.no_results(), sides[0].store.poi_results.no_results());
    EXPECT_EQ(saved.poi_results.results.back()->parameter_value[0],
              sides[0].store.poi_results.results.back()->parameter_value[0]);
}

}  // namespace
