/*
 * Checks the results, statistics and check pages of the operator window, from result files on disk
 * to the text and colour of single grid cells. Simple tests put records or rows straight into the
 * store and tables; the others write result files, go online and let the intake carry them through
 * the store into the statistics and then the checks. Folders and settings must be written before
 * the window is created, and dialog answers queued before the click that opens the dialog. Two
 * fixtures describe a line whose panes finish with their third result, one with a store older than
 * the line's parameters, one for long tables and hidden pages.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_exports.h"
#include "coating_line/results_tab.h"
#include "coating_line/tests/result_files.h"
#include "views/report_w.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <limits>
#include <map>

namespace {

// Counts the rows the model holds at the moment. For a long table that is less than the table has,
// as further rows are read only when the grid scrolls to them.
int shown_rows(const QTableView* grid)
{
    return grid->model()->rowCount();
}

QString cell_text(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QColor cell_colour(const QTableView* grid, int row, int column)
{
    // The model gives the background as a brush, so the colour has to be taken out of it; a
    // QVariant of another type would yield a default brush.
    return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
}

class statistics_pages_test : public operator_window_test {
protected:
    // The records get pane indices 0 to count - 1 in the order they are appended, so the last one
    // is the newest. With a count of 0 the caller gets a window with nothing added to its store.
    Tfrontend_tovra& window_with_records(int count)
    {
        Tfrontend_tovra& w = create_window();
        product = QStringLiteral("glass_a");
        for (int i = 0; i < count; ++i) {
            w.store.poi_results.append_result();
            w.store.poi_results.current_record->vn = QStringLiteral("VN1");
            w.store.poi_results.current_record->pane_index = QString::number(i);
        }
        return w;
    }
};

TEST_F(statistics_pages_test, the_pane_box_keeps_all_and_the_20_latest_panes)
{
    Tfrontend_tovra& w = window_with_records(0);
    for (int pane = 1; pane <= 30; ++pane) {
        // Each pane is reported twice, as happens when a pane has several results, and must still
        // appear once. Of 30 panes the box then keeps 11 to 30, which with "All" makes 21 entries.
        w.update_pane_selection_dropdown_items_statistics(QString::number(pane));
        w.update_pane_selection_dropdown_items_statistics(QString::number(pane));
    }
    QComboBox* box = w.pane_selection_statistics;
    ASSERT_EQ(box->count(), 21);
    EXPECT_EQ(box->itemText(0), "All");
    EXPECT_EQ(box->itemText(1), "11");
    EXPECT_EQ(box->itemText(20), "30");

    w.step_statistics_pane(1);
    EXPECT_EQ(box->currentText(), "All") << "no stepping from All";
    box->setCurrentText("12");
    w.step_statistics_pane(-1);
    EXPECT_EQ(box->currentText(), "11");
    // Text that is neither a number nor an entry of the list gives nothing to step from, so it has
    // to stay as typed.
    box->setCurrentText("pane a");
    w.step_statistics_pane(1);
    EXPECT_EQ(box->currentText(), "pane a");
}

TEST_F(statistics_pages_test, data_export_of_the_results_page_by_the_chosen_filter)
{
    Tfrontend_tovra& w = window_with_records(3);
    const QString csv = folders.base() + "results.CSV";
    // The second argument is the file filter chosen in the dialog, and the filter decides the
    // format: 1 writes a workbook, 2 writes CSV.
    scripted_dialogs().queue_file(csv, 2);
    w.results->db_export->click();
    const QStringList lines = temporary_base_folder::read_lines(csv);
    // One header line and three records. Ids count from 0, so the newest of the three has id 2 and
    // comes directly after the header.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("2,")) << "newest first";

    // The workbook is written through the report window, which therefore has to be there for this
    // export and is taken away again afterwards.
    install_report_window();
    const QString book = folders.base() + "results.XLSX";
    scripted_dialogs().queue_file(book, 1);
    w.db_exportClick();
    EXPECT_TRUE(QFileInfo::exists(book));
    remove_report_window();
    // With the file dialog cancelled the click has to return without asking for anything more.
    scripted_dialogs().queue_cancel();
    w.db_exportClick();
}

TEST_F(statistics_pages_test, statistics_page_exports_xml_text_and_table_copy)
{
    Tfrontend_tovra& w = window_with_records(0);
    // Makes the statistics table for the line as it is. This line has no parameters, so the fields
    // are just time, VN and pane, and the posted row needs only three values.
    w.statistics.re_build_statistics_database(*w.the_coating_line);
    ASSERT_TRUE(w.statistics.tovra_statistics.post({{45000.5, "VN1", "7"}}));
    const QString base = folders.base();
    // Here filter 1 is XML, 2 is text and 3 is a copy of the table in its own format.
    scripted_dialogs().queue_file(base + "s.xml", 1);
    w.Button6Click();
    scripted_dialogs().queue_file(base + "s.csv", 2);
    w.Button6Click();
    scripted_dialogs().queue_file(base + "s.cds", 3);
    w.Button6Click();
    const QStringList text = temporary_base_folder::read_lines(base + "s.csv");
    ASSERT_EQ(text.size(), 2);
    // Header and rows both end with a comma after the last field; a reader that splits at commas
    // gets one empty field more.
    EXPECT_EQ(text[0], "Time,VN,Pane_index,");
    EXPECT_EQ(text[1], export_time_text(45000.5) + ",VN1,7,");
    // Opening the copy as a table of its own shows that it is complete without the original.
    results_table copy;
    ASSERT_TRUE(copy.open(base + "s.cds"));
    EXPECT_EQ(copy.rows().size(), 1u);
    QFile xml(base + "s.xml");
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("Pane_index"));

    w.PageControl->setCurrentWidget(w.Statistics);
    ASSERT_EQ(shown_rows(w.DBGrid_statistics), 1);
    EXPECT_EQ(cell_text(w.DBGrid_statistics, 0, 2), "7");
    EXPECT_EQ(cell_colour(w.DBGrid_statistics, 0, 2), QColor(160, 160, 255));
    // The only row belongs to VN1, so choosing another VN must leave the grid empty.
    w.vn_selection_statistics->setCurrentText("VN2");
    EXPECT_EQ(shown_rows(w.DBGrid_statistics), 0);
}

TEST_F(statistics_pages_test, check_grid_colours_the_verdict_and_the_critical_values)
{
    Tfrontend_tovra& w = window_with_records(0);
    // The first specification is critical with limits 0 and 2 and two decimals; the second has
    // only a name and so shows what the defaults are: not critical and no decimals.
    folders.write_settings("database/products/glass_a/statistical_target_specifications.ini",
                           {{"Number of target specifications", "2"},
                            {"Name of specification 1", "Rs range"},
                            {"Tolerated minimum 1", "0"},
                            {"Tolerated maximum 1", "2"},
                            {"Display: Decimals 1", "2"},
                            {"Critical quantity (yes/no) 1", "yes"},
                            {"Name of specification 2", "Tvis avg"}});
    w.load_product_settings();
    ASSERT_TRUE(w.statistics.tovra_statistics_checks.is_open());
    // The values follow the order of the fields: time, pane, verdict, then one for each
    // specification. The null stands for a quantity that was not determined for pane 2.
    ASSERT_TRUE(w.statistics.tovra_statistics_checks.post(
        {{45000.0, "1", "Good", 2.0, 5.0}, {45000.5, "2", "Bad", 1.0, QVariant()}}));
    w.PageControl->setCurrentWidget(w.TabSheet2);
    const QTableView* grid = w.DBGrid3;
    ASSERT_EQ(shown_rows(grid), 2);
    // Newest first: pane 2, then pane 1 whose range 2 is "Good" but lies on the limit.
    EXPECT_EQ(cell_colour(grid, 0, 2), QColor(255, 0, 0)) << "Bad";
    // The verdict cell is coloured by its stored text and a value cell by its own limits, so one
    // row can be green in column 2 and red in column 3. The value 2.0 equals the tolerated maximum
    // and already counts as outside, while 1.0 in the row above is inside.
    EXPECT_EQ(cell_colour(grid, 1, 2), QColor(0, 128, 0)) << "Good";
    EXPECT_EQ(cell_colour(grid, 1, 3), QColor(255, 0, 0)) << "limits excluded";
    EXPECT_EQ(cell_colour(grid, 0, 3), QColor(0, 128, 0));
    // Numbers are padded on the left to ten characters, six blanks before "2.00" and nine before
    // "5".
    EXPECT_EQ(cell_text(grid, 1, 3), "      2.00");
    EXPECT_EQ(cell_colour(grid, 1, 4), QColor(180, 180, 255)) << "not critical";
    EXPECT_EQ(cell_text(grid, 0, 4), "") << "0 is not written";
    EXPECT_EQ(cell_text(grid, 1, 4), "         5") << "its decimals default to 0";
}

TEST_F(statistics_pages_test, import_names_a_bad_file_and_keeps_the_store)
{
    Tfrontend_tovra& w = window_with_records(2);
    const QString file = folders.base() + "r.csv";
    ASSERT_TRUE(w.database_export_csv(file, 0));
    ASSERT_TRUE(w.database_import_csv(file));
    // Importing adds to the store and does not look for records it already has: the two that were
    // exported come back as two more.
    EXPECT_EQ(w.store.poi_results.no_results(), 4);
    // The second line has text where the time belongs. The import has to refuse the file, name
    // that line and leave the count at 4.
    folders.write("bad.csv", {"header", "1,not a time,VN1,1,OK,1,Good,0,0,0,0,"});
    EXPECT_FALSE(w.database_import_csv(folders.base() + "bad.csv"));
    EXPECT_EQ(w.store.poi_results.no_results(), 4);
    EXPECT_TRUE(messages().join('\n').contains("Line 2 of the file"));
}

TEST_F(statistics_pages_test, generate_new_database_re_imports_the_results_as_result_files)
{
    Tfrontend_tovra& w = window_with_records(2);
    w.statistics.re_build_statistics_database(*w.the_coating_line);
    ASSERT_TRUE(QFileInfo::exists(folders.product_folder() + "tovra_statistics.cds"));
    // The dialogs open one after another inside the trigger: two confirmations, then the password.
    // All three answers must be waiting before it.
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(w.tovra_password);
    w.menu_entry("Actions/Generate new database")->trigger();
    EXPECT_EQ(w.store.poi_results.no_results(), 0);
    EXPECT_FALSE(QFileInfo::exists(folders.product_folder() + "___previous_results.poi"));
    // Each of the two records has been written out as a result file, ready for the intake to read
    // again, which is why the store can be empty at this point without the results being lost.
    EXPECT_EQ(QDir(result_intake::results_path()).entryList({"*.txt"}, QDir::Files).size(), 2);
    EXPECT_TRUE(w.statistics.tovra_statistics.is_open()) << "made anew";

    // Refusing must stop the deletion before the tables are touched.
    scripted_dialogs().queue_button(dialog_answer::no);
    scripted_dialogs().queue_button(dialog_answer::no);
    w.Deletedatabase1Click();
    EXPECT_TRUE(w.statistics.tovra_statistics.is_open()) << "No ends it";
}

// A store made when the line had Rs only; the device has gained Tv since, checked critically on its
// mean over the three positions of a pane.
class statistics_of_a_grown_line_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        folders.write_in_product("DD1/info.txt", {"Number of parameters", "2", "Parameter 1", "Rs", "8", "10", "12",
                                                  "Parameter 2", "Tv", "0", "1", "2", "My VN", "VN1"});
        // With three positions, a pane is finished by its third result; the tests write three
        // files a pane for that reason.
        folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Maximum number of positions", "3"});
        folders.write_objects({"DD1", "VN1"});
        folders.make_head_folders("VN1");
        folders.write("database/products/products.ini", {"glass_a"});
        folders.write("database/current_product/glass_a", {"glass_a"});
        folders.write_settings("database/products/glass_a/statistical_target_specifications.ini",
                               {{"Number of target specifications", "1"},
                                {"Name of specification 1", "Tv avg"},
                                {"VN 1", "VN1"},
                                {"Parameter name 1", "Tv"},
                                {"Quantity (avg, range, sigma) 1", "avg"},
                                {"Tolerated minimum 1", "0.5"},
                                {"Tolerated maximum 1", "0.9"},
                                {"Critical quantity (yes/no) 1", "yes"}});
        // Tv in three decimals; Rs has no entry.
        folders.write("database/products/glass_a/tovra_decimals.ini", {"Tv\t3"});
        // The store is written with Rs as its only parameter and has to be in the product folder
        // before the window opens, otherwise the window would not find it and the case would not
        // arise.
        poi_tovra_results made_before;
        made_before.add_parameter("Rs");
        made_before.writetofile(folders.product_folder() + "results.brs");
    }
    // Three result files of the pane, Tv taking the values in turn; older files first.
    void pane_files(const QString& pane, std::initializer_list<const char*> tv_values)
    {
        // The number of files so far goes into the name and is taken off the age, so that names
        // stay unique and later files are newer, also across several calls. The count has to stay
        // well below 100, or the age would run down to nothing.
        for (const char* tv : tv_values) {
            const QStringList lines = {"Rs", "10", "Tv", tv, "---", "1", "OK", result_time_text(), "VN1", pane,
                                       "0", "0", "0"};
            ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("f%1.txt").arg(files_),
                                          lines, 100 - files_));
            ++files_;
        }
    }
    // The value of the field in every row of the table, oldest row first.
    static QVariantList column(const results_table& table, const QString& name)
    {
        // There is one value for each row, so the lists of two columns can be read side by side by
        // index. An unknown name runs the search to the end and gives null values instead of an
        // error.
        QVariantList values;
        size_t f = 0;
        while (f < table.fields().size() && table.fields()[f].name != name)
            ++f;
        for (const results_table::row& row : table.rows())
            values << (f < row.size() ? row[f] : QVariant());
        return values;
    }

private:
    int files_ = 0;
};

TEST_F(statistics_of_a_grown_line_test, a_parameter_the_store_has_no_column_for_is_collected_and_checked)
{
    // 35 characters long, 5 more than the pane field of the tables takes.
    const QString long_pane = "P2345678901234567890123456789012345";
    pane_files("1", {"0.6", "0.7", "0.8"});
    pane_files("2", {"0.95", "0.95", "0.95"});
    pane_files(long_pane, {"0.7", "0.7", "0.7"});
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.store.poi_results.parameter_name, QStringList{"Rs"});
    w.go_online();
    // The checks are the last step, so three rows there mean that the intake and the statistics
    // are through with all nine files. The text after the macro is printed only if the time runs
    // out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.statistics.tovra_statistics_checks.rows().size() == 3; }, 30000))
        << w.store.poi_results.no_results() << " records, " << w.statistics.tovra_statistics.rows().size()
        << " statistics rows\n"
        << board_lines().join('\n').toStdString();
    w.go_offline();

    const QVariantList panes = column(w.statistics.tovra_statistics, "Pane_index");
    ASSERT_EQ(panes.size(), 3);
    std::map<QString, size_t> row_of;
    // The panes are looked up by name, since the order in which their rows were posted is not what
    // this test is about.
    for (size_t i = 0; i < 3; ++i)
        row_of[panes[qsizetype(i)].toString()] = i;
    // Needed before the lookups below: operator[] of a map adds a missing pane with index 0 and
    // would silently point to the first row.
    ASSERT_EQ(row_of.count("1") + row_of.count("2") + row_of.count(long_pane.left(30)), 3u);
    EXPECT_NEAR(column(w.statistics.tovra_statistics, "Tv_avg")[qsizetype(row_of["1"])].toDouble(), 0.7, 1e-6);

    const QVariantList check_panes = column(w.statistics.tovra_statistics_checks, "Pane_index");
    const QVariantList verdicts = column(w.statistics.tovra_statistics_checks, "Specification");
    std::map<QString, QString> verdict_of;
    for (qsizetype i = 0; i < check_panes.size(); ++i)
        verdict_of[check_panes[i].toString()] = verdicts[i].toString();
    // The means are 0.7 for pane 1, inside 0.5 to 0.9, and 0.95 for pane 2, above it.
    EXPECT_EQ(verdict_of["1"], "Good");
    EXPECT_EQ(verdict_of["2"], "Bad");
    EXPECT_EQ(verdict_of[long_pane.left(30)], "Good") << "the long pane keeps both rows, cut to the field";
    // Three result files carry the long name, yet it is reported once.
    EXPECT_EQ(board_lines().filter("is longer than 30 characters").size(), 1) << board_lines().join('\n').toStdString();

    w.PageControl->setCurrentWidget(w.Statistics);
    // The table holds the cut name, so only the cut name finds the row.
    w.pane_selection_statistics->setCurrentText(long_pane.left(30));
    ASSERT_EQ(shown_rows(w.DBGrid_statistics), 1);
    EXPECT_EQ(cell_text(w.DBGrid_statistics, 0, 2), long_pane.left(30));

    // The statistics read in the decimals of their parameters, as the Results page shows the
    // parameters, not as the doubles they are stored in.
    w.pane_selection_statistics->setCurrentText("1");
    ASSERT_EQ(shown_rows(w.DBGrid_statistics), 1);
    const QAbstractItemModel& grid = *w.DBGrid_statistics->model();
    std::map<QString, QString> shown;
    // Collected by header, so the checks do not depend on where a statistic has its column; the
    // padding of the numbers is trimmed off.
    for (int c = 0; c < grid.columnCount(); ++c)
        shown[grid.headerData(c, Qt::Horizontal).toString()] = cell_text(w.DBGrid_statistics, 0, c).trimmed();
    EXPECT_EQ(shown["Tv_avg"], "0.700");
    // The deviations of 0.6, 0.7 and 0.8 from their mean are -0.1, 0 and 0.1. Divided by n - 1,
    // the squares give 0.02 / 2 = 0.01 and so a sigma of 0.1.
    EXPECT_EQ(shown["Tv_sigma"], "0.100");
    EXPECT_EQ(shown["Tv_min"], "0.600");
    // Without an entry in the decimals file a parameter is shown with eight decimals.
    EXPECT_EQ(shown["Rs_avg"], "10.00000000");
}

TEST_F(statistics_of_a_grown_line_test, a_restart_in_the_middle_of_a_pane_gives_the_rows_of_a_run_without_it)
{
    pane_files("1", {"1.0", "0.95"});
    // A pointer, because the test goes on with a second window after end_window() and a reference
    // could not be moved to it.
    Tfrontend_tovra* w = &create_window();
    w->go_online();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->store.poi_results.no_results() == 2; }, 30000));
    w->go_offline();
    // Two of three results are in, so the pane is unfinished and must not have a row yet.
    ASSERT_TRUE(w->statistics.tovra_statistics.rows().empty());
    end_window();

    pane_files("1", {"0.9"});
    w = &create_window();
    // The store still has no column for Tv, so its Rs records alone cannot supply the two Tv
    // values read before the restart.
    ASSERT_EQ(w->store.poi_results.parameter_name, QStringList{"Rs"});
    w->go_online();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->statistics.tovra_statistics_checks.rows().size() == 1; }, 30000))
        << board_lines().join('\n').toStdString();
    w->go_offline();
    // The mean of 1.0, 0.95 and 0.9 is 0.95 and sigma is 0.05. Had the restart dropped the first
    // two values, the mean would be 0.9.
    EXPECT_NEAR(column(w->statistics.tovra_statistics, "Tv_avg")[0].toDouble(), 0.95, 1e-6);
    EXPECT_NEAR(column(w->statistics.tovra_statistics, "Tv_sigma")[0].toDouble(), 0.05, 1e-6);
    EXPECT_NEAR(column(w->statistics.tovra_statistics, "Rs_avg")[0].toDouble(), 10.0, 1e-6);
    EXPECT_NEAR(column(w->statistics.tovra_statistics_checks, "Tv avg")[0].toDouble(), 0.95, 1e-6);
    EXPECT_EQ(column(w->statistics.tovra_statistics_checks, "Specification")[0].toString(), "Bad");
    EXPECT_TRUE(board_lines().filter("cannot be collected again").isEmpty()) << board_lines().join('\n').toStdString();
}

}  // namespace

namespace {

// A line whose measuring head measures three positions a pane, each pane finished with its third
// result, and a store of records of that head.
class pages_of_a_long_production_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        folders.write_in_product("DD1/info.txt", {"Number of parameters", "1", "Parameter 1", "Rs", "8", "10", "12",
                                                  "My VN", "VN1"});
        folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Maximum number of positions", "3"});
        folders.write_objects({"DD1", "VN1"});
        folders.make_head_folders("VN1");
        folders.write("database/products/products.ini", {"glass_a"});
        folders.write("database/current_product/glass_a", {"glass_a"});
    }
    // Result files of the pane, one per position; written long ago, so that the intake takes them.
    void pane_files(const QString& pane, int positions)
    {
        // The position in the pane goes into the file as its second coordinate. Unlike the age,
        // which is the same for all files, the number in the name keeps rising.
        for (int i = 0; i < positions; ++i) {
            const QStringList lines = {"Rs", "10", "---", "1", "OK", result_time_text(), "VN1", pane,
                                       "0", QString::number(i), "0"};
            ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("f%1.txt").arg(files_++),
                                          lines, 100));
        }
    }
    // Statistics rows of panes finished before, older than any the window finishes.
    static void post_old_panes(results_table& table, int first, int count)
    {
        std::vector<results_table::row> rows;
        rows.reserve(size_t(count));
        // The steps are so small that even row 199999 stays below 40002, and a higher number is
        // always newer. Only time, VN and pane are given, as the page is checked by pane name.
        for (int i = first; i < first + count; ++i)
            rows.push_back({40000.0 + i * 1e-5, "VN1", QStringLiteral("old %1").arg(i)});
        ASSERT_TRUE(table.post(rows));
    }
    // The ticks a pane takes from its files to row 1 of the Statistics page, in milliseconds: the
    // shortest of five panes, so that a busy machine's pauses fall on some of them only.
    double fastest_pane_to_row_1(Tfrontend_tovra& w)
    {
        double fastest = std::numeric_limits<double>::infinity();
        for (int round = 0; round < 5; ++round) {
            const QString pane = QStringLiteral("new %1").arg(panes_++);
            pane_files(pane, 3);
            QElapsedTimer clock;
            // The clock starts after the files are written, so writing them does not count.
            clock.start();
            // Timer1Timer is called directly instead of waiting for the timer, so the waiting time
            // between ticks is not measured. Five ticks are the limit, which keeps a pane that
            // never arrives from looping for ever.
            for (int tick = 0; tick < 5 && cell_text(w.DBGrid_statistics, 0, 2) != pane; ++tick) {
                w.Timer1Timer();
                QCoreApplication::processEvents();
            }
            // Fails for a pane that did not arrive, whose time would mean nothing. It cannot be an
            // ASSERT, since those need a function returning void.
            EXPECT_EQ(cell_text(w.DBGrid_statistics, 0, 2), pane);
            fastest = std::min(fastest, double(clock.nsecsElapsed()) / 1e6);
        }
        return fastest;
    }

private:
    int files_ = 0;
    int panes_ = 0;
};

TEST_F(pages_of_a_long_production_test, a_finished_pane_reaches_the_statistics_page_as_fast_with_years_of_panes)
{
    Tfrontend_tovra& w = create_window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.go_online();
    w.PageControl->setCurrentWidget(w.Statistics);
    ASSERT_TRUE(w.statistics.tovra_statistics.is_open());
    post_old_panes(w.statistics.tovra_statistics, 0, 200);
    // The result is dropped on purpose, but the five panes it finishes stay in the table and count
    // among the fifteen below.
    fastest_pane_to_row_1(w);  // the first passes set up what later passes reuse
    const double with_200 = fastest_pane_to_row_1(w);
    post_old_panes(w.statistics.tovra_statistics, 200, 199800);
    const double with_200000 = fastest_pane_to_row_1(w);
    // A pass that read the old rows would take a thousand times as long; the bound leaves room for a
    // busy machine's pauses, which the shortest of five passes does not always escape.
    EXPECT_LE(with_200000, 20 * with_200) << with_200 << " ms with 200 rows, " << with_200000 << " ms with 200,000";

    // The rows further down are read as the grid scrolls to them.
    QTableView* grid = w.DBGrid_statistics;
    const int first_read = shown_rows(grid);
    // Only a first part of the more than 200,000 rows may be in the model before the grid is
    // scrolled.
    EXPECT_LT(first_read, 1000);
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(shown_rows(grid), first_read);
    // first_read is the index of the first row added by scrolling. Rows 0 to 14 are the new panes;
    // if 100 rows had been read, row 100 would be the 86th old pane from the newest, "old 199914".
    EXPECT_EQ(cell_text(grid, first_read, 2), QStringLiteral("old %1").arg(200000 - (first_read - 15) - 1))
        << "fifteen new panes, then the old ones newest first";
}

TEST_F(pages_of_a_long_production_test, a_hidden_filtered_results_grid_is_refreshed_when_its_page_is_shown)
{
    // Two of three positions, so the pane is still open when the page is hidden.
    pane_files("1", 2);
    Tfrontend_tovra& w = create_window();
    w.go_online();
    w.PageControl->setCurrentWidget(w.results);
    // Stops as soon as both results are in and after five ticks at the latest; the ASSERT below
    // tells the two apart.
    for (int tick = 0; tick < 5 && w.store.poi_results.no_results() < 2; ++tick)
        w.Timer1Timer();
    ASSERT_EQ(w.store.poi_results.no_results(), 2);
    w.results->vn_selection->setCurrentText("VN1");
    w.results->filter_box->setChecked(true);
    // Both records are of VN1, so the filter lets them all through and any later difference to the
    // store comes from a missing refresh, not from the filter.
    ASSERT_EQ(w.store.filtered_poi_results.no_results(), 2);

    w.PageControl->setCurrentWidget(w.Statistics);
    pane_files("1", 1);
    for (int tick = 0; tick < 5 && w.store.poi_results.no_results() < 3; ++tick)
        w.Timer1Timer();
    ASSERT_EQ(w.store.poi_results.no_results(), 3);
    EXPECT_EQ(w.store.filtered_poi_results.no_results(), 2) << "the pass left the filtered list alone";

    // Showing the page is what brings the filtered list up to date; no further tick is run in
    // between.
    w.PageControl->setCurrentWidget(w.results);
    EXPECT_EQ(w.store.filtered_poi_results.no_results(), 3);
    EXPECT_EQ(w.results->model.rowCount(), 3);
    // Ids count from 0, so the third record has id 2.
    EXPECT_EQ(w.results->model.results_grid_cell_name(3, 1), "2") << "the newest record's id";
}

}  // namespace
