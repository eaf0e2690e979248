#include "coating_line/results_exports.h"
#include "coating_line/results_table.h"
#include "coating_line/statistics_test.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/date_time_value.h"
#include "foundation/string_list_file.h"
#include "objects/exchange/poi_tovra_results.h"
#include "views/report_w.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

const QStringList parameters{"Rs", "Tvis"};

class results_exports_test : public product_folders_test {
protected:
    poi_tovra_results results;

    void SetUp() override
    {
        product_folders_test::SetUp();
        for (const QString& name : parameters)
            results.add_parameter(name);
    }
    // Record n (from 1): pane "P<n / 3>", Rs = n + 0.1, Tvis = n / 1e7, at 1 March 2024 n hours after
    // 0:00 and n seconds.
    void add_records(int count)
    {
        for (int n = results.no_results() + 1; count > 0; ++n, --count) {
            results.append_result();
            poi_tovra_result& r = *results.current_record;
            r.time = date_time_value(QDateTime(QDate(2024, 3, 1), QTime(0, 0))) + (n - 1) / 24.0 + (n - 1) / 86400.0;
            r.vn = QStringLiteral("VN1");
            r.pane_index = QStringLiteral("P%1").arg(n / 3);
            r.status = QStringLiteral("OK");
            r.quality_number = 0.1f;
            r.quality_string = QStringLiteral("Good");
            r.position_x = n;
            r.position_y = -100000;
            r.position_z = 7;
            r.analysis_method = 1;
            r.parameter_value = {float(n) + 0.1f, float(n) / 1e7f};
        }
    }
    QString file(const QString& name) const { return folders.base() + name; }
    static QByteArray bytes_of(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(results_exports_test, numbers_and_times_in_the_export_format)
{
    const std::pair<long double, const char*> numbers[] = {
        {0.1f, "0.100000001490116"}, {1e-6L, "1E-6"}, {0.00001L, "0.00001"}, {1.5e-7L, "1.5E-7"},
        {123456789012345.0L, "123456789012345"}, {1234567890123456.0L, "1.23456789012346E15"},
        {-2.5L, "-2.5"}, {100.0L, "100"}, {NAN, "NAN"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(export_number_text(value), QString::fromLatin1(text)) << double(value);
    const double midnight = date_time_value(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(export_time_text(midnight), QDate(2024, 3, 7).toString(program_format_settings.short_date_format));
    EXPECT_EQ(export_time_text(midnight + 1.0 / 86400), export_time_text(midnight) + u' ' +
                                                            QTime(0, 0, 1).toString(program_format_settings.long_time_format));
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv_field("say \"x\""), "\"say \"\"x\"\"\"");
    EXPECT_EQ(csv_field("two\r\nlines"), "\"two\r\nlines\"");
    EXPECT_EQ(csv_field("plain"), "plain");
}

TEST_F(results_exports_test, results_text_newest_first_in_code_page_1252_with_cr_lf)
{
    ASSERT_TRUE(database_export_csv(results, parameters, file("empty.csv"), 0));
    EXPECT_EQ(bytes_of(file("empty.csv")),
              "Result ID,Time,VN,Pane_index,Status,Quality_number,Quality_string,Position_x,Position_y,Position_z,"
              "Analysis method,Rs,Tvis,\r\n");
    add_records(3);
    results.results[0]->quality_string = QStringLiteral("Größe, \"gut\"");
    ASSERT_TRUE(database_export_csv(results, parameters, file("three.csv"), 5));
    const QByteArray bytes = bytes_of(file("three.csv"));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5) << "header, 3 records, nothing after the last CR LF";
    const QString midnight = export_time_text(results.results[0]->time);
    EXPECT_FALSE(midnight.contains(u':')) << "the first record lies at midnight";
    EXPECT_EQ(QString::fromLatin1(lines[3]), QString::fromLatin1(QByteArray("0,") + midnight.toLatin1() + ",VN1,P0,OK,0.100000001490116,\"Gr\xF6\xDF" "e, "
                                                                    "\"\"gut\"\"\",1,-100000,7,1,1.10000002384186,1.0000000116861E-7,\r"));
    EXPECT_TRUE(lines[1].startsWith("2,")) << "newest first";

    add_records(5);
    const QStringList five = results_csv_lines(results, parameters, 5);
    ASSERT_EQ(five.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(five[i + 1].startsWith(QString::number(7 - i) + u',')) << "records 8 to 4: ids 7 to 3";
}

TEST_F(results_exports_test, export_then_import_restores_order_and_values_with_new_ids)
{
    add_records(4);
    results.results[1]->quality_string = QStringLiteral("with, comma and \"quote\"\r\nand a line break");
    results.results[2]->parameter_value[1] = NAN;
    ASSERT_TRUE(database_export_csv(results, parameters, file("all.csv"), 0));

    poi_tovra_results imported;
    for (const QString& name : parameters)
        imported.add_parameter(name);
    imported.append_result();
    imported.current_record->vn = QStringLiteral("existing");
    QString refusal;
    ASSERT_TRUE(database_import_csv(imported, parameters, file("all.csv"), refusal)) << refusal.toStdString();
    ASSERT_EQ(imported.no_results(), 5);
    EXPECT_EQ(imported.results[4]->vn, "existing") << "inserted at the top";
    for (int i = 0; i < 4; ++i) {
        const poi_tovra_result& a = *results.results[size_t(i)];
        const poi_tovra_result& b = *imported.results[size_t(i)];
        EXPECT_EQ(b.time, a.time) << "times hold whole seconds";
        EXPECT_EQ(b.pane_index, a.pane_index);
        EXPECT_EQ(b.quality_string, a.quality_string);
        EXPECT_EQ(b.quality_number, a.quality_number);
        EXPECT_EQ(b.position_x, a.position_x);
        EXPECT_EQ(b.position_y, a.position_y);
        EXPECT_EQ(b.analysis_method, a.analysis_method);
        EXPECT_EQ(b.parameter_value[0], a.parameter_value[0]);
        EXPECT_EQ(std::isnan(b.parameter_value[1]), std::isnan(a.parameter_value[1]));
        if (!std::isnan(a.parameter_value[1])) {
            EXPECT_EQ(b.parameter_value[1], a.parameter_value[1]);
        }
        EXPECT_GE(b.result_id, 1) << "new ids";
    }
}

TEST_F(results_exports_test, a_bad_file_imports_nothing_and_names_its_first_bad_line)
{
    add_records(3);
    ASSERT_TRUE(database_export_csv(results, parameters, file("good.csv"), 0));
    QStringList lines = results_csv_lines(results, parameters, 0);
    const struct {
        int line;
        QString text;
        const char* fault;
    } cases[] = {
        {2, lines[2].replace("OK,0.100000001490116", "OK,zero"), "the quality number \"zero\" is no number"},
        {3, lines[3].replace(",1,-100000", ",1.5,-100000"), "\"1.5\" is no whole number"},
        {2, lines[2].left(lines[2].indexOf(',')) + ",yesterday,VN1,P0,OK,0.1,a,1,1,1,1,1,1,", "the time"},
        {4, lines[3].left(lines[3].size() - 1), "fields instead of"},
    };
    for (const auto& c : cases) {
        QStringList bad = results_csv_lines(results, parameters, 0);
        bad[c.line - 1] = c.text;
        ASSERT_TRUE(save_string_list(bad, file("bad.csv")));
        poi_tovra_results target;
        target.add_parameter("Rs");
        QString refusal;
        EXPECT_FALSE(database_import_csv(target, parameters, file("bad.csv"), refusal));
        EXPECT_EQ(target.no_results(), 0);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Line %1 of the file ").arg(c.line))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String(c.fault))) << refusal.toStdString();
    }
    QString refusal;
    EXPECT_FALSE(database_import_csv(results, parameters, file("missing.csv"), refusal));
    EXPECT_EQ(results.no_results(), 3);
}

TEST_F(results_exports_test, viewer_file_holds_the_newest_uninterrupted_run_of_the_pane)
{
    add_records(3);
    const QString viewer = folders.base() + QStringLiteral("viewer/");
    EXPECT_TRUE(database_export_csv_last_pane_to_viewer_folder(results, parameters, viewer, false));
    EXPECT_FALSE(QFileInfo::exists(viewer)) << "no folder, no file";
    QDir().mkpath(viewer);
    // Panes by record: P0 P0 P1, then P1 of another head, P0 again, P0.
    add_records(3);
    results.results[4]->pane_index = QStringLiteral("P0");
    results.results[5]->pane_index = QStringLiteral("P0");
    results.results[3]->pane_index = QStringLiteral("P1");
    ASSERT_TRUE(database_export_csv_last_pane_to_viewer_folder(results, parameters, viewer, false));
    QStringList lines = temporary_base_folder::read_lines(viewer + "P0.csv");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("5,"));
    EXPECT_TRUE(lines[2].startsWith("4,"));
    ASSERT_TRUE(database_export_csv_last_pane_to_viewer_folder(results, parameters, viewer, true));
    EXPECT_EQ(temporary_base_folder::read_lines(viewer + "P0.csv").size(), 2) << "from the record before the newest";
    results.results[5]->pane_index = QStringLiteral("../escape");
    EXPECT_FALSE(database_export_csv_last_pane_to_viewer_folder(results, parameters, viewer, false));
    EXPECT_FALSE(QFileInfo::exists(folders.base() + "escape.csv"));
}

TEST_F(results_exports_test, workbook_has_one_sheet_with_number_cells)
{
    Treport_window* window = install_report_window();
    add_records(2);
    ASSERT_TRUE(database_export_excel(results, parameters, file("book.xlsx"), "2007", 0));
    remove_report_window();
    install_report_window();
    Treport_window book;
    ASSERT_TRUE(book.loadfromfile(file("book.xlsx"), "2007"));
    EXPECT_EQ(book.first_sheet_name(), "TOVRA results");
    const QString sheet = "TOVRA results";
    EXPECT_EQ(book.read_cell_text(sheet, 1, 11), "Analysis method");
    EXPECT_EQ(book.read_cell_text(sheet, 1, 12), "Rs");
    EXPECT_TRUE(book.cell_contains_number(sheet, 2, 1));
    EXPECT_EQ(double(book.read_cell_number(sheet, 2, 1)), 1.0) << "newest first";
    EXPECT_FALSE(book.cell_contains_number(sheet, 2, 3));
    EXPECT_EQ(book.read_cell_text(sheet, 2, 3), "VN1");
    EXPECT_FLOAT_EQ(float(book.read_cell_number(sheet, 3, 12)), 1.1f);
    EXPECT_TRUE(book.cell_is_empty(sheet, 4, 1));
    ASSERT_TRUE(database_export_excel(results, parameters, file("book.xls"), "97", 1));
    Treport_window old_format;
    ASSERT_TRUE(old_format.loadfromfile(file("book.xls"), "97"));
    EXPECT_EQ(old_format.read_cell_text(sheet, 2, 3), "VN1");
    EXPECT_TRUE(old_format.cell_is_empty(sheet, 3, 1)) << "one record";
    remove_report_window();
    (void)window;
}

TEST_F(results_exports_test, statistics_tables_as_text_xml_and_copy)
{
    results_table table;
    std::vector<results_table::field> fields{{"Time", results_table::field_type::date_time, 0, true},
                                             {"Pane_index", results_table::field_type::string, 30, true},
                                             {"Specification", results_table::field_type::string, 30, true},
                                             {"Rs avg", results_table::field_type::floating, 0, false}};
    table.define(fields, {{"bytime", {"Time"}}});
    ASSERT_TRUE(table.create(file("checks.cds")));
    ASSERT_TRUE(table.open(file("checks.cds")));
    const double midnight = date_time_value(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    ASSERT_TRUE(table.post({{midnight, "7", "Good", 0.1f}, {midnight + 0.5, "8, a", "Bad", QVariant()}}));
    statistics_test specs;
    specs.set_new_length(2);
    specs.target_checks[0].target_name = "Rs avg";
    specs.target_checks[1].target_name = "Unknown";
    table.set_index("bytime");
    ASSERT_TRUE(database_export_statistics_checks_csv(table, specs, file("checks.csv")));
    EXPECT_EQ(bytes_of(file("checks.csv")),
              "Time,Pane_index,Specification,Rs avg,Unknown,\r\n" + export_time_text(midnight + 0.5).toLatin1() +
                  ",\"8, a\",Bad,,,\r\n" + export_time_text(midnight).toLatin1() + ",7,Good,0.100000001490116,,\r\n");

    ASSERT_TRUE(save_table_xml(table, file("checks.xml")));
    ASSERT_TRUE(save_table_binary(table, file("copy.cds")));
    results_table back;
    back.define(fields, {});
    ASSERT_TRUE(back.create(file("back.cds")));
    ASSERT_TRUE(back.open(file("back.cds")));
    ASSERT_TRUE(post_table_xml(back, file("checks.xml")));
    results_table copy;
    ASSERT_TRUE(copy.open(file("copy.cds")));
    copy.set_index("bytime");
    back.set_index("bytime");
    EXPECT_EQ(back.rows(), table.rows());
    EXPECT_EQ(copy.rows(), table.rows());
}

}  // namespace
