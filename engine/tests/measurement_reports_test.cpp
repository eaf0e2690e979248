/*
 * Follows the report of one sample through its forms: the CSV file that each update extends, its
 * copy in a transfer folder, the workbook made from a JSON file, and a workbook saved beside them.
 * The sample description names the files, so "Pane 12" leads to Pane 12.csv, Pane 12.json and Pane
 * 12.xlsx in the report folder. Results are read back from disk, and refusals are checked through
 * the scripted dialogs or the message board, depending on where the call reports.
 */
#include "engine/tests/engine_window_fixture.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"
#include "views/tests/libreoffice.h"
#include "views/xlsx_file.h"

namespace {

class measurement_reports_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        window->set_measurement_report_folder(folder.path());
        window->sample_description_text = QStringLiteral("Pane 12");
    }

    // Reads the file anew at each call, so call it after the update whose result is wanted.
    QStringList report_lines()
    {
        QStringList lines;
        load_string_list(path(QStringLiteral("Pane 12.csv")), lines);
        return lines;
    }

    void write_text(const QString& name, const QByteArray& text) { write_file_bytes(path(name), text); }
};

TEST_F(measurement_reports_test, updates_share_one_header_and_one_spectra_block)
{
    // The folder was set without a trailing separator and is kept with a backslash; the expected
    // names below are built on that.
    EXPECT_EQ(window->measurement_report_folder, folder.path() + u'\\');
    // A fixed clock makes the header's time predictable. The second update gets another time, so
    // that the header shows which update wrote it.
    install_date_time_source([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    ASSERT_TRUE(window->update_measurement_report());
    std::vector<float>& measured = window->the_spectra->spectrum(0)->experiment->y_data;
    // Copied before the next line overwrites it through the reference, since the first update must
    // still show the old value.
    const float first_value = measured[0];
    measured[0] = 0.5f;
    install_date_time_source([] { return QDateTime(QDate(2026, 1, 3), QTime(4, 5, 6)); });
    ASSERT_TRUE(window->update_measurement_report());
    // Hands over an empty source once both updates are written, so that the fixed time does not
    // outlast them.
    install_date_time_source({});

    const QStringList lines = report_lines();
    EXPECT_EQ(lines[0], QStringLiteral("[sample],Pane 12"));
    EXPECT_EQ(lines[1], QStringLiteral("[last update],") + make_time_string(QDateTime(QDate(2026, 1, 3), QTime(4, 5, 6))));
    EXPECT_EQ(lines.filter(QStringLiteral("[sample]")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("[last update]")).size(), 1);
    EXPECT_EQ(lines.count(QStringLiteral("[spectra]")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("[end spectra]")), 1);
    // Two spectra per update, the older update first.
    QStringList first_values;
    // The line after each marker holds a spectrum's first point; what follows its first comma is
    // the value. Two updates of two spectra give four entries, with "R" at 0 (first update) and 2
    // (second).
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i] == QStringLiteral("[spectral values]"))
            first_values.append(lines[i + 1].section(u',', 1).trimmed());
    ASSERT_EQ(first_values.size(), 4);
    EXPECT_NEAR(first_values[0].toDouble(), first_value, 1e-4);
    EXPECT_NEAR(first_values[2].toDouble(), 0.5, 1e-6);
    // The second update must go in before the closing line, not behind it.
    EXPECT_GT(lines.indexOf(QStringLiteral("[end spectra]")), lines.lastIndexOf(QStringLiteral("[spectral values]")));
}

TEST_F(measurement_reports_test, a_first_line_of_other_content_stays_behind_the_new_header)
{
    write_text(QStringLiteral("Pane 12.csv"), "kept line\r\n[last update],old\r\n");
    ASSERT_TRUE(window->update_measurement_report());
    const QStringList lines = report_lines();
    EXPECT_EQ(lines[0], QStringLiteral("[sample],Pane 12"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[last update],")));
    EXPECT_EQ(lines[2], QStringLiteral("kept line"));
    EXPECT_EQ(lines[3], QStringLiteral("[last update],old"));
}

TEST_F(measurement_reports_test, a_sample_that_names_no_file_is_refused_with_the_message)
{
    // The slash turns the description into a path through a folder that does not exist, so the
    // report cannot be written.
    window->sample_description_text = QStringLiteral("no such folder/x");
    EXPECT_FALSE(window->update_measurement_report());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{window->measurement_report_folder +
                          QStringLiteral("no such folder/x.csv  is not a valide filename. Change your sample description.")});
}

TEST_F(measurement_reports_test, transfer_copies_but_never_replaces)
{
    // The copy needs a report to start from.
    ASSERT_TRUE(window->update_measurement_report());
    EXPECT_FALSE(window->copy_measurement_report_to_transfer_folder(path(QStringLiteral("missing"))));
    EXPECT_EQ(scripted_dialogs().messages().back(), QStringLiteral("The transfer folder ") +
                                                        path(QStringLiteral("missing")) +
                                                        QStringLiteral(" does not exist - report is not copied."));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("transfer")));
    const QString transfer = path(QStringLiteral("transfer"));
    // A trailing slash on the folder name is accepted; the call further down passes the same
    // folder without one.
    EXPECT_TRUE(window->copy_measurement_report_to_transfer_folder(transfer + u'/'));
    EXPECT_EQ(file_bytes(transfer + QStringLiteral("/Pane 12.csv")), file_bytes(path(QStringLiteral("Pane 12.csv"))));

    write_file_bytes(transfer + QStringLiteral("/Pane 12.csv"), "waiting");
    // This refusal adds one line to the message board, unlike the missing folder above, which is
    // reported in a dialog.
    const qsizetype lines = message_board->lines().size();
    EXPECT_FALSE(window->copy_measurement_report_to_transfer_folder(transfer));
    EXPECT_EQ(file_bytes(transfer + QStringLiteral("/Pane 12.csv")), QByteArray("waiting"));
    // The report must not be stored under a second name either.
    EXPECT_EQ(QDir(transfer).entryList(QDir::Files), QStringList{"Pane 12.csv"});
    EXPECT_EQ(message_board->lines().size(), lines + 1);
}

TEST_F(measurement_reports_test, the_json_report_becomes_a_workbook)
{
    // The entries cover the edge cases: "R, Y" is split at its comma and keeps the blank in " Y",
    // "alone" has no comma and leaves the second column empty, "x" is no number, and the point
    // count "two" is read as 0.
    write_text(QStringLiteral("Pane 12.json"),
               R"({"sample": "Pane 12", "last update": "02.01.2026  03:04:05",
                   "integral quantities": {"R, Y": "12.34567", "T,a*": "x", "alone": "3"},
                   "spectra": {"R": {"unit": "nm", "n": "2", "min": "400", "max": "500",
                                     "values": {"400": "0.25", "500": "0.5"}},
                               "T": {"unit": "nm", "n": "two", "min": "1", "max": "2", "values": {}}}})");
    ASSERT_TRUE(window->export_measurement_report_to_excel());
    const workbook book = read_xlsx_file(path(QStringLiteral("Pane 12.xlsx")));
    QStringList names;
    for (const workbook_sheet& sheet : book.sheets)
        names.append(sheet.name);
    EXPECT_EQ(names, (QStringList{"General info", "Integral quantities", "R", "T"}));
    // Rows and columns count from 1 here, as a spreadsheet shows them, and are shifted to the
    // 0-based cell(); the sheet index stays 0-based.
    auto text = [&](int sheet, int row, int col) { return plain_text(book.sheets[size_t(sheet)].cell(row - 1, col - 1)); };
    EXPECT_EQ(text(0, 1, 1), QStringLiteral("Sample:"));
    EXPECT_EQ(text(0, 1, 2), QStringLiteral("Pane 12"));
    EXPECT_EQ(text(0, 3, 2), QStringLiteral("02.01.2026  03:04:05"));
    // The 3 and the 2 below match the three integral quantities and two spectra of the JSON text.
    EXPECT_EQ(text(0, 5, 2), QStringLiteral("3"));
    EXPECT_EQ(text(0, 7, 2), QStringLiteral("2"));
    EXPECT_EQ(text(0, 9, 5), QStringLiteral("Points"));
    EXPECT_EQ(text(0, 10, 1), QStringLiteral("R"));
    EXPECT_EQ(text(0, 10, 3), QStringLiteral("500"));
    EXPECT_EQ(text(0, 10, 4), QStringLiteral("nm"));
    EXPECT_EQ(text(0, 10, 5), QStringLiteral("2"));
    EXPECT_EQ(text(0, 11, 5), QStringLiteral("0"));
    EXPECT_EQ(text(1, 2, 1), QStringLiteral("R"));
    EXPECT_EQ(text(1, 2, 2), QStringLiteral(" Y"));
    // Called directly, so 0-based: this is row 2, column 3. The format shows 12.34567 with four
    // decimals.
    EXPECT_EQ(formatted_text(book.sheets[1].cell(1, 2)), QStringLiteral("12.3457"));
    EXPECT_EQ(text(1, 3, 3), QString()) << "no number: NaN, not written";
    EXPECT_EQ(text(1, 4, 1), QStringLiteral("alone"));
    EXPECT_EQ(text(1, 4, 2), QString());
    EXPECT_EQ(text(2, 1, 1), QStringLiteral("Spectral position"));
    EXPECT_EQ(text(2, 3, 2), QStringLiteral("0.5"));

    // LibreOffice reads the same.
    libreoffice_test::office libreoffice;
    // Without a usable LibreOffice the test fails here instead of skipping the comparison.
    ASSERT_TRUE(libreoffice.missing().isEmpty()) << libreoffice.missing().toStdString();
    const QString out = path(QStringLiteral("csv"));
    QDir().mkpath(out);
    // Returns the reason for a failure, empty on success. Each sheet becomes its own CSV file,
    // named after the workbook and the sheet.
    const QString failure =
        libreoffice.convert({path(QStringLiteral("Pane 12.xlsx"))}, libreoffice_test::csv_of_all_sheets, out);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const auto general = libreoffice_test::csv_rows(out + QStringLiteral("/Pane 12-General info.csv"));
    ASSERT_GE(general.size(), 11u);
    // Only the leading columns are compared, because the table further down makes the rows wider.
    EXPECT_EQ(general[0].mid(0, 2), (QStringList{"Sample:", "Pane 12"}));
    EXPECT_EQ(general[9].mid(0, 5), (QStringList{"R", "400", "500", "nm", "2"}));
    const auto quantities = libreoffice_test::csv_rows(out + QStringLiteral("/Pane 12-Integral quantities.csv"));
    // One heading row and three quantities. The CSV holds the displayed text, so "3" comes back as
    // 3.0000.
    ASSERT_EQ(quantities.size(), 4u);
    EXPECT_EQ(quantities[1], (QStringList{"R", " Y", "12.3457"}));
    EXPECT_EQ(quantities[3], (QStringList{"alone", "", "3.0000"}));
    const auto spectrum = libreoffice_test::csv_rows(out + QStringLiteral("/Pane 12-R.csv"));
    ASSERT_EQ(spectrum.size(), 3u);
    EXPECT_EQ(spectrum[1], (QStringList{"400.00", "0.2500"}));

    // Anything but one object converts nothing.
    QFile::remove(path(QStringLiteral("Pane 12.xlsx")));
    // An array, an object cut off before its closing brace, and two objects in a row.
    for (const QByteArray& bad : {QByteArray("[1, 2]"), QByteArray("{\"sample\": \"x\""), QByteArray("{} {}")}) {
        // Emptied in each round, so that the count of one belongs to this input alone.
        scripted_dialogs().clear();
        write_text(QStringLiteral("Pane 12.json"), bad);
        EXPECT_FALSE(window->export_measurement_report_to_excel()) << bad.constData();
        EXPECT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Pane 12.xlsx"))));
    }
    // A missing JSON file is refused silently, whereas an unreadable one brings a message.
    QFile::remove(path(QStringLiteral("Pane 12.json")));
    scripted_dialogs().clear();
    EXPECT_FALSE(window->export_measurement_report_to_excel());
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(measurement_reports_test, the_workbook_saved_into_the_report_folder)
{
    engine_report_window()->write_cell_text("Sheet1", 1, 1, "kept");
    // The last argument chooses where success is reported: "Message Board" adds a line to the
    // board, "confirm" shows a dialog.
    EXPECT_TRUE(window->save_workbook_to_measurement_report_folder(QStringLiteral("book"), QString(),
                                                                   QStringLiteral("Message Board")));
    // The folder already ends in a backslash, so with an empty subfolder the reported name has two
    // in a row; with "sub" below there is one on each side.
    const QString file = window->measurement_report_folder + QStringLiteral("\\book.xlsx");
    EXPECT_EQ(message_board->lines().last(), file + QStringLiteral(" has been saved."));
    // The reported name uses backslashes, so local_path converts it before the file is opened.
    // Cell (0, 0) is the cell written as 1, 1 above.
    EXPECT_EQ(plain_text(read_xlsx_file(local_path(file)).sheets.front().cell(0, 0)), QStringLiteral("kept"));
    EXPECT_TRUE(window->save_workbook_to_measurement_report_folder(QStringLiteral("book"), QStringLiteral("sub"),
                                                                   QStringLiteral("confirm")));
    EXPECT_EQ(scripted_dialogs().messages().back(),
              window->measurement_report_folder + QStringLiteral("sub\\book.xlsx has been saved."));
}

}  // namespace
