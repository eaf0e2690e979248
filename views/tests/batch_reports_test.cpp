// What the batch window makes of a finished batch: statistics, best and worst fit, reference
// results, the Word report, the PDF loop and the cell functions over the batch workbook.

#include "foundation/folders.h"
#include "views/docx_report.h"
#include "views/tests/batch_fixture.h"
#include "views/workbook.h"
#include "views/zip_archive.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

using namespace batch_fixture;

// Starts each report test with two fit parameters and the samples s1 to s3 in columns 2 to 4. The
// deviation row depends on the number of spectra: with n at 1 it is row 10.
class batch_reports_test : public batch_control_test {
protected:
    void SetUp() override
    {
        batch_control_test::SetUp();
        add_fit_parameters(2);
        name_samples({"s1", "s2", "s3"});
        deviation_row = window.n() + 9;
    }
    const workbook_cell* cell_of(const QString& sheet, int row, int col)
    {
        // Selecting the sheet changes the window's active sheet, so a test that checks which sheet
        // was left active must do so before calling this. The sheet counts from 0 while the tests
        // count from 1: row 4, column 2 is read as 3, 1.
        window.select_sheet(sheet);
        return window.active_sheet().cell(row - 1, col - 1);
    }
    int32_t deviation_row = 0;
};

TEST_F(batch_reports_test, statistics_rows_hold_the_formulas_and_their_results)
{
    // n = 1, m = 0, k = 2: the parameters in rows 15 and 16, "Functions" in row 18.
    ASSERT_EQ(window.n() + window.m() + window.k(), 3);
    // The three numbers have the mean 9 / 3 = 3. Their squared distances 4, 1 and 9 add up to 14,
    // and divided by 3 - 1 this gives 7, hence the square root of 7 expected below.
    for (auto [col, value] : {std::pair{2, 1.0}, {3, 2.0}, {4, 6.0}})
        window.write_cell_number(results_sheet, 15, col, value);
    // Lies inside the averaged range and must not count: the mean stays 3.
    window.write_cell_text(results_sheet, 15, 5, QStringLiteral("no number"));
    window.write_cell_number(results_sheet, 16, 2, 5.0);
    EXPECT_EQ(cell(results_sheet, 18, 1), "Functions");
    window.write_cell_text(results_sheet, 19, 1, QStringLiteral("f1"));
    window.write_cell_text(results_sheet, 20, 1, QStringLiteral("f2"));
    // Row 21 stays empty, which separates the two blocks of functions; the gap has to survive in
    // the statistics.
    window.write_cell_text(results_sheet, 22, 1, QStringLiteral("optical"));

    window.statistics();

    EXPECT_EQ(window.active_sheet_name(), "Statistics");
    EXPECT_EQ(cell("Statistics", 1, 1), "Statistics of batch fit results");
    EXPECT_EQ(cell("Statistics", 3, 3), "Standard deviation");
    EXPECT_EQ(cell("Statistics", 4, 1), fits.fit_parameter_name(0));
    const QStringList functions{"AVERAGE", "STDEV", "MIN", "MAX"};
    for (int i = 0; i < 4; ++i) {
        // The range covers the whole row from A to IV, the 256th column, so it also takes in the
        // label in column A. As text the label adds nothing to the results.
        EXPECT_EQ(cell_of("Statistics", 4, i + 2)->formula, functions[i] + "(Results!A15:IV15)");
        EXPECT_EQ(cell_of("Statistics", 5, i + 2)->formula, functions[i] + "(Results!A16:IV16)");
    }
    EXPECT_DOUBLE_EQ(cell_of("Statistics", 4, 2)->number, 3.0);
    EXPECT_NEAR(cell_of("Statistics", 4, 3)->number, std::sqrt(7.0), 1e-12);
    EXPECT_DOUBLE_EQ(cell_of("Statistics", 4, 4)->number, 1.0);
    EXPECT_DOUBLE_EQ(cell_of("Statistics", 4, 5)->number, 6.0);
    // One number has no standard deviation: the formula stands without result.
    EXPECT_EQ(cell_of("Statistics", 5, 3)->kind, value_kind::none);
    // Function rows sit 12 rows higher, both blocks.
    EXPECT_EQ(cell("Statistics", 7, 1), "f1");
    // Rows 19 to 22 turn into rows 7 to 10, the empty one included. The parameter rows move by 11
    // instead, from 15 and 16 to 4 and 5.
    EXPECT_EQ(cell("Statistics", 8, 1), "f2");
    EXPECT_EQ(cell("Statistics", 9, 1), "");
    EXPECT_EQ(cell("Statistics", 10, 1), "optical");
    EXPECT_EQ(cell_of("Statistics", 10, 5)->formula, "MAX(Results!A22:IV22)");
}

TEST_F(batch_reports_test, best_and_worst_fit_and_reference)
{
    window.write_cell_text(results_sheet, 2, 5, QStringLiteral("s4"));
    // Columns 3 and 5 share the smallest value. The expected message names s2, so of equal
    // deviations the one further left wins.
    for (auto [col, value] : {std::pair{2, 0.5}, {3, 0.25}, {4, 0.75}, {5, 0.25}})
        window.write_cell_number(results_sheet, deviation_row, col, value);
    // Written as text with trailing zeros, so that the comparison with the reference sheet shows
    // whether the copy keeps the text or reformats it as a number.
    window.write_cell_text(results_sheet, 15, 3, QStringLiteral("1.2500"));

    window.find_best_fit();
    window.find_worst_fit();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Sample with smallest fit deviation: s2\n\rSmallest fit deviation: 0.25\n\rColumn: 3",
                           "Sample with largest fit deviation: s3\n\rLargest fit deviation: 0.75Column: 4"}));

    // Switched on beforehand, so that the check after the call proves the window left the view
    // page.
    engine.view_page = true;
    window.store_results_as_reference();
    EXPECT_FALSE(engine.view_page);
    EXPECT_EQ(scripted_dialogs().messages().back(), "Batch control: Generation of reference data finished!");
    EXPECT_EQ(cell("Reference", 2, 1), "Name");
    EXPECT_EQ(cell("Reference", 10, 1), "Fit deviation");
    EXPECT_EQ(cell("Reference", 18, 1), "Functions");
    // Row 1 numbers the samples, one less than their column: column 3 holds 2 and column 5 holds
    // 4. Column 6 lies past the last sample and stays empty.
    EXPECT_EQ(cell("Reference", 1, 3), "2");
    EXPECT_EQ(cell("Reference", 2, 5), "s4");
    EXPECT_EQ(cell("Reference", 15, 3), "1.2500");
    EXPECT_EQ(cell("Reference", 1, 5), "4");
    EXPECT_DOUBLE_EQ(double(window.read_cell_number("Reference", deviation_row, 4)), 0.75);
    EXPECT_EQ(cell("Reference", 1, 6), "");
}

TEST_F(batch_reports_test, cell_functions_over_the_batch_workbook)
{
    // Columns 2 to 13 hold 1 to 12, and column 14 holds a far larger number. The ranges below end
    // at column 9, so the maximum is 8, and a range read too far would stand out.
    for (int col = 2; col <= 14; ++col)
        window.write_cell_number(results_sheet, 3, col, col == 14 ? 100 : col - 1);
    window.write_cell_number(results_sheet, 10, 14, 1000);
    for (int col = 2; col <= 13; ++col)
        window.write_cell_number(results_sheet, 10, col, col - 1);
    // The percentages of the result average refer to this column count. From 0 to 100 the columns
    // 2 to 13 are averaged, 78 / 12 = 6.5, and the 1000 in column 14 stays out. The bounds 50 and
    // 0 come in reverse order and give 4, the mean of the values 1 to 7. An empty row with letters
    // as bounds gives 0.
    window.max_column = 11;
    const std::vector<std::pair<QString, float>> cases{
        {"MAXIMUM,Results,3,2,3,9", 8.0f},
        {"Minimum,Results,3,2,3,9", 1.0f},
        {"median,Results,3,2,3,9", 42.0f},
        {"result average,10,0,100", 6.5f},
        {"result average,10,50,0", 4.0f},
        {"result average,,x,y", 0.0f},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ(window.evaluate_function(text), expected) << text.toStdString();
    // Called directly, the function takes the same arguments without its name in front and gives
    // the same result.
    EXPECT_FLOAT_EQ(window.result_average(QStringLiteral("10,0,100")), 6.5f);
}

// The report test creates its template below the executable's directory, where it would outlast
// the test. TearDown removes the whole database folder there, even after a failed assertion, since
// the test begins by expecting that no template exists.
class batch_word_report_test : public batch_reports_test {
protected:
    void TearDown() override
    {
        QDir(file_in_executable_directory(QStringLiteral("database"))).removeRecursively();
        batch_reports_test::TearDown();
    }
    QString template_file = file_in_executable_directory(QStringLiteral("database/templates/word_report_batch_fit.docx"));
};

// Passed to zip_archive as its error handler. It leaves by an exception, so an unreadable report
// ends the test with the path and the reason as its message.
[[noreturn]] void fail_test_read(const QString& path, const QString& reason)
{
    throw std::runtime_error((path + ": " + reason).toStdString());
}

TEST_F(batch_word_report_test, one_picture_per_sample_last_sample_first)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.docx"));
    // Without a template the window shows one message and gives up before any view is saved as a
    // picture.
    window.generate_word_report();
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().contains("does not exist")) << scripted_dialogs().messages().front().toStdString();
    EXPECT_TRUE(engine.saved_pictures.isEmpty());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(template_file).path()));
    // The smallest body that shows where pictures land: they have to follow the paragraph and stay
    // ahead of the section properties, which WordprocessingML wants as the last element of the
    // body.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>Batch report</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
    // The template declares no picture type and holds no relationships, so whatever the checks
    // below find of either was added by the report.
    ASSERT_TRUE(write_zip_file(
        template_file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"word/document.xml", document},
         {"word/_rels/document.xml.rels",
          "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"}}));

    // The message about the absent template is dropped, so the check after the second call sees
    // just new ones. The queued file answers the question for the report's name.
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(report);
    window.generate_word_report();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
    EXPECT_EQ(engine.saved_pictures, (QStringList{"s3", "s2", "s1"}));
    // The pictures pass through one file in the application directory, which must be gone once the
    // report is written.
    EXPECT_FALSE(QFile::exists(file_in_application_directory(QStringLiteral("temporary_transfer_file.jpg"))));

    const zip_archive written(report, fail_test_read);
    const QString body = QString::fromUtf8(written.entry("word/document.xml"));
    // If the report held no picture, indexOf would return -1 and this comparison would fail too.
    EXPECT_TRUE(body.indexOf("Batch report") < body.indexOf("<wp:inline"));
    EXPECT_LT(body.lastIndexOf("<wp:inline"), body.indexOf("<w:sectPr"));
    const QString relations = QString::fromUtf8(written.entry("word/_rels/document.xml.rels"));
    QStringList widths;
    const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]+)\""));
    // Follows each picture the way a reader of the document would: from the id in the body,
    // through the relationship with that id, to the packed file. The matches come in document
    // order, so the widths do as well. The second expression needs Id to stand before Target
    // within the same element.
    for (auto match = embed.globalMatch(body); match.hasNext();) {
        const QString id = match.next().captured(1);
        const QRegularExpression target(QStringLiteral("Id=\"%1\"[^>]*Target=\"([^\"]+)\"").arg(id));
        const QString part = target.match(relations).captured(1);
        QImage picture;
        // Targets are relative to the folder of the document part, hence the prefix.
        ASSERT_TRUE(picture.loadFromData(written.entry("word/" + part), "JPG")) << part.toStdString();
        widths << QString::number(picture.width());
    }
    // The first picture in the document is the first taken: the last sample's.
    EXPECT_EQ(widths, (QStringList{"30", "40", "50"}));
    EXPECT_TRUE(written.entry("[Content_Types].xml").contains("Extension=\"jpeg\""));
}

TEST_F(batch_reports_test, pdf_loop_asks_for_every_sample)
{
    engine.view_page = true;
    // One answer for each of the three samples, in their order: s2 is declined, so the pages hold
    // s1 and s3.
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::no);
    scripted_dialogs().queue_button(dialog_answer::yes);
    window.batch_loop_through_results_and_generate_PDF();
    EXPECT_FALSE(engine.view_page);
    EXPECT_EQ(engine.pdf_pages, (QStringList{"s1", "s3"}));
    // Asserted rather than expected because the entries are indexed next. A declined sample is
    // still asked about, so the log has three entries although just two pages were added.
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[1].caption, "s2");
    EXPECT_EQ(scripted_dialogs().log[1].text, "Add this to PDF report?");
}

}  // namespace
