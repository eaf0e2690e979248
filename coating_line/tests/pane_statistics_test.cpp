/*
 * Feeds result files one by one through the intake and reads back what the pane statistics write:
 * a row of figures for each finished pane and, with specifications, a row with its verdict.
 * start() plays a program start on the same product folder, so calling it again is a restart, and
 * an open pane must then be rebuilt from the saved store and the kept values. A pane ends when it
 * reaches the maximum number of positions or when a result of another pane arrives. The tests
 * cover which results count, how limits are judged, and how columns, ids and open panes carry
 * over.
 */
#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/intake_resume.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tests/result_files.h"
#include "foundation/string_list_file.h"

#include <memory>

namespace {

// The members are declared in the order they depend on each other, so destruction runs from the
// intake back to the line; the intake holds a plain pointer to the steps.
class pane_statistics_test : public product_folders_test {
protected:
    std::unique_ptr<coating_line> line;
    results_store store;
    std::unique_ptr<pane_statistics> statistics;
    std::unique_ptr<statistics_intake_steps> steps;
    std::unique_ptr<result_intake> intake;
    int files = 0;

    void SetUp() override
    {
        product_folders_test::SetUp();
        folders.write_in_product("DD1/info.txt", {"Number of parameters", "1", "Parameter 1", "Rs", "8", "10", "12",
                                                  "My VN", "VN1"});
        // With three positions at most, the third counted value of a pane finishes it at once,
        // without waiting for the next pane.
        folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Maximum number of positions", "3"});
        folders.write_objects({"DD1", "VN1"});
        folders.make_head_folders("VN1");
    }
    void TearDown() override
    {
        // The base class destroys the message board, so the intake goes while the board still
        // exists.
        intake.reset();
        product_folders_test::TearDown();
    }
    // The program as it ends (the store saved) and starts: line, store, specifications, tables,
    // open panes, intake.
    void start()
    {
        // Saving happens only while an intake exists. A test that resets the intake first
        // therefore starts from the results file as it lies on disk.
        if (intake)
            intake->save_and_release();
        // Released from user to used, and before the line they were built on is replaced below.
        intake.reset();
        steps.reset();
        statistics.reset();
        line = std::make_unique<coating_line>();
        line->initialize(product);
        line->initialize_statistics();
        // The first start of a test finds no results file and lays out a new store from the line;
        // a later one connects the store to the existing file.
        if (QFileInfo::exists(results_file()))
            store.connect_database(*line);
        else
            store.generate_results_object_structure(*line);
        statistics = std::make_unique<pane_statistics>();
        // The specifications are read before the tables are built because they decide whether the
        // check table is opened and which columns it has.
        statistics->read_statistical_specifications();
        statistics->re_build_statistics_database(*line);
        steps = std::make_unique<statistics_intake_steps>(*statistics, *line, store);
        intake = std::make_unique<result_intake>(store, line.get(), nullptr);
        // The steps are attached before the resume, so they are in place before any further result
        // is taken in.
        intake->steps = steps.get();
        resume_result_intake(*intake, store, *statistics, *line, 1);
    }
    void specifications(const QString& quantity, const QString& critical)
    {
        folders.write_settings("database/products/glass_a/statistical_target_specifications.ini",
                               {{"Number of target specifications", "1"},
                                {"Name of specification 1", "Rs range"},
                                {"VN 1", "VN1"},
                                {"Parameter name 1", "Rs"},
                                {"Quantity (avg, range, sigma) 1", quantity},
                                {"Tolerated minimum 1", "0"},
                                {"Tolerated maximum 1", "2"},
                                {"Display: Decimals 1", "3"},
                                {"Critical quantity (yes/no) 1", critical}});
    }
    // One result file of VN1, filed at once.
    void result(const QString& pane, float rs, int y = 500, const QString& quality = "OK")
    {
        QStringList lines = result_lines(rs);
        lines[4] = quality;
        lines[7] = pane;
        lines[9] = QString::number(y);
        write_result_file(result_intake::results_path() + QStringLiteral("f%1.txt").arg(files++), lines, 2);
        intake->process_new_results();
    }
    // VN, pane and the four Rs figures of every statistics row, oldest first.
    QStringList statistics_rows() const
    {
        QStringList rows;
        results_table& table = statistics->tovra_statistics;
        table.set_index("");
        for (const auto& row : table.rows()) {
            QStringList cells{row[1].toString(), row[2].toString()};
            // Columns 7 to 10 are minimum, maximum, average and sigma of the first parameter.
            // QString::number() keeps six significant digits, so an average of 2.0000333 reads
            // 2.00003.
            for (size_t f = 7; f < 11; ++f)
                cells << QString::number(row[f].toFloat());
            rows << cells.join(u' ');
        }
        return rows;
    }
    QStringList check_rows() const
    {
        QStringList rows;
        statistics->tovra_statistics_checks.set_index("");
        // Column 3 holds the checked figure of the first specification; figures of further
        // specifications do not appear in these rows.
        for (const auto& row : statistics->tovra_statistics_checks.rows())
            rows << row[1].toString() + u' ' + row[2].toString() + u' ' + QString::number(row[3].toFloat());
        return rows;
    }
};

TEST_F(pane_statistics_test, a_completed_pane_gives_its_row_and_its_verdict)
{
    specifications("range", "Ja");
    start();
    ASSERT_TRUE(statistics->statistics_specs.target_checks[0].parameter_critical_for_rejection) << "Ja";
    ASSERT_EQ(statistics->tovra_statistics.fields()[7].name, "Rs_min");
    // The range 3 - 1 = 2 lies on the upper limit and passes; for pane 2 below, 3.0001 - 1 =
    // 2.0001 exceeds it.
    for (float rs : {1.0f, 2.0f, 3.0f})
        result("1", rs);
    for (float rs : {1.0f, 3.0001f, 2.0f})
        result("2", rs);
    // A range of 0 equals the lower limit and passes as well.
    for (float rs : {1.0f, 1.0f, 1.0f})
        result("3", rs);
    EXPECT_EQ(statistics_rows(), QStringList({"VN1 1 1 3 2 1", "VN1 2 1 3.0001 2.00003 1.00005", "VN1 3 1 1 1 0"}));
    EXPECT_EQ(check_rows(), QStringList({"1 Good 2", "2 Bad 2.0001", "3 Good 0"}));
    // good() excludes the limits while the verdict includes them, so the same 2 is Good in the
    // table and not good here. Changing one to match the other breaks this test.
    EXPECT_EQ(statistics->statistics_specs.good("Rs range", 2.0f), false) << "the check grid colours 2 red";
}

TEST_F(pane_statistics_test, which_results_count_and_when_a_pane_ends)
{
    start();
    EXPECT_FALSE(statistics->tovra_statistics_checks.is_open()) << "no specifications, no check table";
    // Of pane 1 only 4 and 6 count: the Bad and REJECTED results are left out, and so is the one
    // at position -100000, while Invalid data does count. The average is 5 and sigma sqrt((1 + 1)
    // / 1) = 1.41421.
    result("1", 1.0f, 500, "Bad");
    result("1", 5.0f, 500, "REJECTED");
    result("1", 2.0f, -100000);
    result("1", 4.0f, 500, "Invalid data");
    result("1", 6.0f);
    result("2", 7.0f);  // the new pane finishes pane 1 with the values 4 and 6
    result("3", 8.0f);  // pane 2 had one value: no row, and the head starts afresh
    // Pane 3 consists of 8 and 10; had the 7 of pane 2 stayed in the sums, the minimum would be 7.
    // The result of pane 4 finishes it.
    result("3", 10.0f);
    result("4", 1.0f);
    EXPECT_EQ(statistics_rows(), QStringList({"VN1 1 4 6 5 1.41421", "VN1 3 8 10 9 1.41421"}));
}

TEST_F(pane_statistics_test, specifications_file_written_in_key_order_and_read_by_key)
{
    std::vector<specification_texts> texts(2);
    // 8 and 12 are the tolerated limits of the average. The blanks and the capital letter in the
    // second quantity come back unchanged after reading, as checked below.
    texts[0] = {"Rs avg", "VN1", "Rs", "avg", "10", "8", "12", "0", "20", "5", "2", "Yes"};
    texts[1] = {"Rs sigma", "VN1", "Rs", " Sigma ", "0", "0", "1", "0", "2", "1", "3", "No"};
    const QStringList lines = pane_statistics::specification_file_lines(texts, "    -500", "     500");
    // Two lines for the count, twelve key and value pairs for each specification and two pairs for
    // the position range: 2 + 48 + 4 = 54. So the second specification begins at 2 + 24 = 26 and
    // the range at 2 + 48 = 50.
    ASSERT_EQ(lines.size(), 2 + 2 * 24 + 4);
    EXPECT_EQ(lines.mid(0, 6), QStringList({"Number of target specifications", "2", "Name of specification 1",
                                            "Rs avg", "VN 1", "VN1"}));
    EXPECT_EQ(lines[26], "Name of specification 2");
    EXPECT_EQ(lines.mid(50), QStringList({"Position range minimum", "    -500", "Position range maximum", "     500"}));
    ASSERT_TRUE(save_string_list(lines, pane_statistics::specifications_file()));
    start();
    const auto& specs = statistics->statistics_specs;
    ASSERT_EQ(specs.target_checks.size(), 2u);
    EXPECT_EQ(specs.target_checks[1].checked_quantity, " Sigma ");
    EXPECT_EQ(specs.target_checks[0].tolerated_max, 12.0f);
    EXPECT_EQ(specs.target_checks[1].decimals, 3);
    EXPECT_TRUE(specs.target_checks[0].parameter_critical_for_rejection);
    EXPECT_FALSE(specs.target_checks[1].parameter_critical_for_rejection);
    EXPECT_EQ(statistics_position_range_minimum, -500.0f);
    EXPECT_EQ(statistics_position_range_maximum, 500.0f);
    ASSERT_TRUE(statistics->tovra_statistics_checks.is_open());
    // Each specification gets a column named after it, in file order, so the last column belongs
    // to the second one.
    EXPECT_EQ(statistics->tovra_statistics_checks.fields().back().name, "Rs sigma");
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        "Please note: Creating new statistics checks database table. Press OK to continue."));

    // A sigma checked against limits 0 .. 1; a value outside the position range counts not.
    for (float rs : {1.0f, 2.0f, 3.0f})
        result("1", rs, 499);
    result("2", 9.0f, 500);
    EXPECT_EQ(check_rows(), QStringList({"1 Bad 2"})) << "the average 2 lies below 8";
    EXPECT_EQ(statistics_rows().size(), 1);

    // Without the file a start keeps nothing of the former specifications: the check table stays
    // closed, and the range minimum, a global, falls back to -100000.
    QFile::remove(pane_statistics::specifications_file());
    start();
    EXPECT_TRUE(statistics->statistics_specs.target_checks.empty());
    EXPECT_FALSE(statistics->tovra_statistics_checks.is_open());
    EXPECT_EQ(statistics_position_range_minimum, -100000.0f);
}

TEST_F(pane_statistics_test, columns_of_later_parameters_and_specifications_are_added)
{
    specifications("avg", "yes");
    start();
    // Pane 1 stays open with one value while the line and the specifications grow.
    result("1", 1.0f);
    folders.write_in_product("DD1/info.txt", {"Number of parameters", "2", "Parameter 1", "Rs", "8", "10", "12",
                                              "Parameter 2", "Tvis", "0", "1", "2", "My VN", "VN1"});
    QStringList spec_lines;
    load_string_list(pane_statistics::specifications_file(), spec_lines);
    spec_lines[1] = "2";
    spec_lines << "Name of specification 2" << "Tvis avg";
    save_string_list(spec_lines, pane_statistics::specifications_file());
    message_board->clear();
    start();
    const QStringList board = board_lines();
    EXPECT_TRUE(board.filter("gets the new columns Tvis_min, Tvis_max, Tvis_avg, Tvis_sigma.").size() == 1)
        << board.join('\n').toStdString();
    EXPECT_TRUE(board.filter("gets the new columns Tvis avg.").size() == 1);
    // The open pane goes on with 1 and 3: average 2, sigma sqrt(2). The result of pane 2 then
    // finishes it, though no Tvis value ever came.
    result("1", 3.0f);
    result("2", 3.0f);
    EXPECT_EQ(statistics_rows(), QStringList({"VN1 1 1 3 2 1.41421"})) << "the row is written all the same";
    EXPECT_EQ(check_rows(), QStringList({"1 Good 2"})) << "the limits are tolerated";
}

TEST_F(pane_statistics_test, a_restart_keeps_the_open_pane_and_writes_no_finish_twice)
{
    // Pane 1 ends with two values when pane 2 starts. Pane 2 ends at its third value, 5; its 6
    // then starts afresh and gives no row. Pane 3 ends when pane 4 starts.
    const std::vector<std::pair<QString, float>> sequence{{"1", 1}, {"1", 2}, {"2", 3}, {"2", 4}, {"2", 5},
                                                          {"2", 6}, {"3", 7}, {"3", 8}, {"4", 9}};
    specifications("avg", "yes");
    start();
    for (const auto& [pane, rs] : sequence)
        result(pane, rs);
    const QStringList uninterrupted = statistics_rows();
    const QStringList uninterrupted_checks = check_rows();
    EXPECT_EQ(uninterrupted.size(), 3) << "pane 2 completed at 3 positions, its fourth value ends alone";

    // The second run begins from nothing: with the intake gone, start() saves no results of the
    // first run, the statistics go with their tables before the folder is deleted, and the results
    // in memory are replaced by an empty object.
    intake.reset();
    statistics.reset();
    store.poi_results = poi_tovra_results();
    QDir(folders.product_folder()).removeRecursively();
    SetUp();
    specifications("avg", "yes");
    start();
    // Restarting after each result covers a break inside a pane as well as one right after a
    // finish.
    for (const auto& [pane, rs] : sequence) {
        result(pane, rs);
        start();
    }
    EXPECT_EQ(statistics_rows(), uninterrupted);
    EXPECT_EQ(check_rows(), uninterrupted_checks);

    // A finish already marked in both tables is not written again: id 2 started pane 2.
    result("4", 10);
    // Result ids count from 0, so id 2 is the value 3, which started pane 2 and thereby finished
    // pane 1.
    statistics->save_statistics(*line, "VN1", 2, pane_statistics::finish_kind::new_pane);
    EXPECT_EQ(statistics_rows(), uninterrupted);
    EXPECT_EQ(check_rows(), uninterrupted_checks);
    // Pane 4 had the values 9 and 10 and would give a row here, had save_statistics() not reset
    // the head.
    result("5", 1);
    EXPECT_EQ(statistics_rows(), uninterrupted) << "the head was reset all the same";
}

TEST_F(pane_statistics_test, a_store_started_beside_an_unreadable_one_continues_above_the_ids_the_tables_know)
{
    specifications("avg", "yes");
    start();
    for (const char* pane : {"1", "2"})
        for (float rs : {1.0f, 2.0f, 3.0f})
            result(pane, rs);
    ASSERT_EQ(statistics_rows().size(), 2);
    // The program ends with its store saved, and the store is damaged before the next start.
    ASSERT_TRUE(intake->save_and_release());
    // Dropping the intake first keeps start() from saving over the damaged file.
    intake.reset();
    store.poi_results = poi_tovra_results();
    folders.write_bytes(results_file(), "damaged");
    start();
    EXPECT_EQ(store.poi_results.no_results(), 0);
    EXPECT_EQ(board_lines().filter(" continue at 6,").size(), 1) << board_lines().join('\n').toStdString();

    for (const char* pane : {"3", "4"})
        for (float rs : {4.0f, 5.0f, 6.0f})
            result(pane, rs);
    // The six results before the damage had the ids 0 to 5. Counting from 0 again would give the
    // new panes ids that the tables already know.
    EXPECT_EQ(store.poi_results.results.front()->result_id, 6);
    EXPECT_EQ(statistics_rows(), QStringList({"VN1 1 1 3 2 1", "VN1 2 1 3 2 1", "VN1 3 4 6 5 1", "VN1 4 4 6 5 1"}));
    EXPECT_EQ(check_rows().size(), 4);
}

TEST_F(pane_statistics_test, a_restart_collects_again_the_parameters_the_store_keeps_no_column_for)
{
    // The store was made before the line had the parameter Haze.
    start();
    // Written after the first start, so the store keeps its single column Rs while the line now
    // has Haze too.
    folders.write_in_product("DD1/info.txt", {"Number of parameters", "2", "Parameter 1", "Rs", "8", "10", "12",
                                              "Parameter 2", "Haze", "0", "1", "2", "My VN", "VN1"});
    folders.write_settings("database/products/glass_a/statistical_target_specifications.ini",
                           {{"Number of target specifications", "1"},
                            {"Name of specification 1", "Haze avg"},
                            {"VN 1", "VN1"},
                            {"Parameter name 1", "Haze"},
                            {"Quantity (avg, range, sigma) 1", "avg"},
                            {"Tolerated minimum 1", "0.65"},
                            {"Tolerated maximum 1", "0.75"},
                            {"Critical quantity (yes/no) 1", "yes"}});
    const auto haze_result = [&](const QString& pane, float rs, float haze) {
        QStringList lines = result_lines(rs);
        // The two inserted lines push the later ones down by two, so pane and y position stand at
        // 9 and 11 rather than at 7 and 9.
        lines.insert(2, "Haze");
        lines.insert(3, QString::number(haze));
        lines[9] = pane;
        lines[11] = "500";
        write_result_file(result_intake::results_path() + QStringLiteral("f%1.txt").arg(files++), lines, 2);
        intake->process_new_results();
    };
    // A pane's row: Rs average, Haze average (empty when the field is), verdict.
    const auto pane_rows = [&] {
        QStringList rows;
        results_table& table = statistics->tovra_statistics;
        table.set_index("");
        const auto& fields = table.fields();
        // Finds a column by name, not by a fixed place as statistics_rows() does. A name without a
        // column gives fields.size(), an index outside the row, so the column must exist.
        const auto field = [&](const QString& name) {
            return size_t(std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; }) -
                          fields.begin());
        };
        for (const auto& row : table.rows())
            rows << row[2].toString() + u' ' + QString::number(row[field("Rs_avg")].toFloat()) + u' ' +
                        (row[field("Haze_avg")].isNull() ? QString("empty") : QString::number(row[field("Haze_avg")].toFloat()));
        return rows;
    };
    start();
    ASSERT_EQ(store.poi_results.parameter_name, QStringList{"Rs"});
    for (const auto& [rs, haze] : {std::pair{1.0f, 0.6f}, {2.0f, 0.7f}, {3.0f, 0.8f}})
        haze_result("1", rs, haze);
    ASSERT_EQ(pane_rows(), QStringList{"1 2 0.7"});
    EXPECT_EQ(check_rows(), QStringList{"1 Good 0.7"});

    // Pane 2 with a restart after its second result: both parameters as without the restart.
    haze_result("2", 1.0f, 0.6f);
    haze_result("2", 2.0f, 0.7f);
    // The store can give back only the Rs values 1 and 2; 0.6 and 0.7 come from the file of open
    // pane values. With 0.9 the average is 2.2 / 3 = 0.733333, still below the limit 0.75.
    start();
    haze_result("2", 3.0f, 0.9f);
    EXPECT_EQ(pane_rows(), QStringList({"1 2 0.7", "2 2 0.733333"}));
    EXPECT_EQ(check_rows(), QStringList({"1 Good 0.7", "2 Good 0.733333"}));
    EXPECT_FALSE(QFileInfo::exists(pane_statistics::open_pane_values_file())) << "nothing kept for finished panes";

    // Pane 4 begun before the values were kept (the file lost): Haze is left empty and not judged.
    haze_result("4", 1.0f, 0.6f);
    haze_result("4", 2.0f, 0.7f);
    // The assertion also shows that the values of an open pane are on disk before the program
    // ends. With the file gone, Rs is still complete from the store, but of Haze only the third
    // value would be seen.
    ASSERT_TRUE(QFile::remove(pane_statistics::open_pane_values_file()));
    start();
    EXPECT_EQ(board_lines().filter("The statistics of Haze in pane 4 of VN1 cannot be collected again").size(), 1)
        << board_lines().join('\n').toStdString();
    haze_result("4", 3.0f, 0.8f);
    EXPECT_EQ(pane_rows().back(), "4 2 empty");
    // A pane whose critical figure is missing is filed as Good, and the figure reads as 0.
    EXPECT_EQ(check_rows().back(), "4 Good 0") << "no verdict from the one value after it";

    // The next pane is judged whole again.
    for (const auto& [rs, haze] : {std::pair{1.0f, 0.9f}, {2.0f, 0.9f}, {3.0f, 0.9f}})
        haze_result("5", rs, haze);
    // The gap in pane 4 does not stick to the head: the average 0.9 is filed again and, above
    // 0.75, gives Bad.
    EXPECT_EQ(pane_rows().back(), "5 2 0.9");
    EXPECT_EQ(check_rows().back(), "5 Bad 0.9");
}

}  // namespace
