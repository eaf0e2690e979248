// Spectra and workbooks: the cell imports and exports of a spectrum through the engine's workbook
// window, and the Excel 2007 spectrum files written, read back, read by LibreOffice and read from
// files made here.
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/csv_xlsx_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/tests/qstring_printing.h"
#include "views/xlsx_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace spectrum_workbook_test {

template <class spectrum>
void fill(spectrum& field, float min, float max, std::vector<float> values,
          spec_unit_type unit = spec_unit_type::nanometer)
{
    // The point count is read from values before the move on the next line empties the vector;
    // swapping the two lines would set the range with a wrong count.
    field.set_range(min, max, static_cast<int32_t>(values.size()), unit);
    field.y_data = std::move(values);
}

// Rows of cells from the top-left cell on: numbers as numbers, other texts (and texts after an
// apostrophe) as texts, "" empty.
void put_rows(Treport_window& book, int row, int col, const std::vector<QStringList>& rows)
{
    // An empty list writes nothing but still moves on by one row, which is how the cases put a
    // blank row between filled ones.
    for (const QStringList& cells : rows) {
        for (int c = 0; c < cells.size(); ++c) {
            bool is_number = false;
            const double number = cells[c].toDouble(&is_number);
            if (is_number)
                book.write_cell_number(book.active_sheet_name(), row, col + c, number);
            else if (cells[c].startsWith(u'\''))
                book.write_cell_text(book.active_sheet_name(), row, col + c, cells[c].mid(1));
            else if (!cells[c].isEmpty())
                book.write_cell_text(book.active_sheet_name(), row, col + c, cells[c]);
        }
        ++row;
    }
}

// Installs a report window before each test and removes it afterwards. The imports and exports
// that take no window argument work on this installed one, so tests prepare cells and selection
// through book and then call them with the spectrum alone.
class spectrum_workbook : public ::testing::Test {
protected:
    void SetUp() override { book = install_report_window(nullptr); }
    void TearDown() override { remove_report_window(); }

    // Selects the block of cells (columns and rows from 1).
    void select(int left, int top, int right, int bottom) { book->set_selection(left, top, right, bottom); }
    // Takes the row first, whereas select() takes the column first: after select(4, 10, 4, 10) the
    // chosen cell is text(10, 4). Both count from 1.
    QString text(int row, int col) const { return book->read_cell_text(book->active_sheet_name(), row, col); }

    Treport_window* book = nullptr;
};

// One import to try: the cells, the call that selects and imports, and the spectrum expected
// afterwards. An empty values list doubles as the mark for a refusal, so a case can't expect a
// successful import of no points.
struct import_case {
    const char* what;
    std::vector<QStringList> rows;  // from A1
    std::function<bool(Tgeneric_y_field&, Treport_window&)> run;
    std::vector<float> values;  // empty: refused, spectrum unchanged
    // The defaults suit the usual data at 400, 402 and 403. A case with another range has to give
    // both limits, as the one ending at 404 does.
    float min = 400;
    float max = 403;
};

// Most cases hold the pairs 400/1, 402/3 and 403/4. The import turns these uneven positions into
// an even grid with a step of 1, so 401 is filled in halfway between 1 and 3 and the result is 1,
// 2, 3, 4.
const std::vector<import_case> import_cases = {
    {"columns from a single selected cell",
     {{"400", "1"}, {"402", "3"}, {"403", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         b.set_selection(1, 1, 1, 1);
         return import_workbook(s);
     },
     {1, 2, 3, 4}},
    {"columns in descending order give the same spectrum",
     {{"403", "4"}, {"402", "3"}, {"400", "1"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // The selected cell now holds the largest x. The values must still come out in ascending
         // order of x, with min 400 and max 403.
         b.set_selection(1, 1, 1, 1);
         return import_workbook(s);
     },
     {1, 2, 3, 4}},
    {"a selection of three columns takes y from the third",
     {{"400", "9", "1"}, {"402", "9", "3"}, {"403", "9", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // The width of the selection picks the y column; its height doesn't limit the reading,
         // since one selected row still yields all three pairs. The 9s in the second column would
         // show up in the result if the wrong column were read.
         b.set_selection(1, 1, 3, 1);
         return import_workbook(s);
     },
     {1, 2, 3, 4}},
    {"a selection of two columns takes y from the second",
     {{"400", "1", "9"}, {"402", "3", "9"}, {"403", "4", "9"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // Here the 9s stand outside the selection, in the third column, so taking the last filled
         // column instead of the last selected one would fail.
         b.set_selection(1, 1, 2, 3);
         return import_workbook(s);
     },
     {1, 2, 3, 4}},
    {"the column offset skips columns whatever the selection",
     {{"400", "9", "1"}, {"402", "9", "3"}, {"403", "9", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // With two columns selected, y would come from column 2. The offset of 1 skips that
         // column, so y comes from column 3 instead.
         b.set_selection(1, 1, 2, 1);
         return import_workbook_offset(s, 1);
     },
     {1, 2, 3, 4}},
    {"reading starts at the selected cell and ends at the first empty one",
     {{"title", "x"}, {"400", "1"}, {"402", "3"}, {"403", "4"}, {}, {"500", "7"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // Selects column 1, row 2, below the titles. The blank row 5 ends the reading, so the
         // pair 500/7 under it must not stretch the range beyond 403.
         b.set_selection(1, 2, 1, 2);
         return import_workbook(s);
     },
     {1, 2, 3, 4}},
    {"a text cell among the pairs reads as 0",
     {{"400", "1"}, {"402", "three"}, {"404", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // A text in the y column neither ends the reading nor drops its row. The positions 400,
         // 402 and 404 are already even, so the step stays 2 and the three values arrive without
         // interpolation.
         b.set_selection(1, 1, 1, 1);
         return import_workbook(s);
     },
     {1, 0, 4},
     400,
     404},
    {"rows from a single selected cell",
     {{"400", "402", "403"}, {"1", "3", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // The same data lying on its side: x runs to the right from the selected cell and y
         // stands in the row below.
         b.set_selection(1, 1, 1, 1);
         return import_workbook_row(s);
     },
     {1, 2, 3, 4}},
    {"a selection of three rows takes y from the third",
     {{"400", "402", "403"}, {"9", "9", "9"}, {"1", "3", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // For rows it is the height of the selection that picks y: one column by three rows means
         // the third row.
         b.set_selection(1, 1, 1, 3);
         return import_workbook_row(s);
     },
     {1, 2, 3, 4}},
    {"the row offset",
     {{"400", "402", "403"}, {"9", "9", "9"}, {"1", "3", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // From a single cell y would be in row 2; the offset of 1 moves it to row 3, past the 9s.
         b.set_selection(1, 1, 1, 1);
         return import_workbook_row_offset(s, 1);
     },
     {1, 2, 3, 4}},
    {"two filled cells are refused",
     {{"400", "1"}, {"402", "3"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // Two pairs would define a line, yet the import asks for at least three.
         b.set_selection(1, 1, 1, 1);
         return import_workbook(s);
     },
     {}},
    {"two filled cells in a row are refused",
     {{"400", "402"}, {"1", "3"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         b.set_selection(1, 1, 1, 1);
         return import_workbook_row(s);
     },
     {}},
    {"the arbitrary workbook skips rows whose x is no number",
     {{"", "", "400", "", "1"}, {"", "", "n/a", "", "8"}, {"", "", "402", "", "3"}, {"", "", "403", "", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // The selection is set to A1 to show that it plays no part: the arguments name row 1, x
         // in column 3 and an offset of 1, which puts y in column 5. The "n/a" row is left out
         // together with its 8, so 401 is interpolated as usual.
         b.set_selection(1, 1, 1, 1);
         return import_from_arbitrary_workbook_with_offset(s, b, b.active_sheet_name(), 1, 3, 1);
     },
     {1, 2, 3, 4}},
    {"the arbitrary workbook counts only numbers",
     {{"400", "1"}, {"x", "3"}, {"403", "4"}},
     [](Tgeneric_y_field& s, Treport_window& b) {
         // Three rows are filled, but only two have a number for x, and that is below the minimum
         // of three. No selection is made because the start cell comes from the arguments.
         return import_from_arbitrary_workbook_with_offset(s, b, b.active_sheet_name(), 1, 1, 0);
     },
     {}},
};

TEST_F(spectrum_workbook, cell_imports)
{
    for (const import_case& c : import_cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the loop, so they are dropped here; otherwise a refusal in one
        // case would be counted against the next.
        scripted_dialogs().clear();
        // All cases share one sheet. Cells left by a longer case would otherwise be read as
        // further pairs of a shorter one.
        book->clear_sheet();
        put_rows(*book, 1, 1, c.rows);
        Tgeneric_y_field spectrum;
        // The starting spectrum shares no limits with any expected result, so an import that left
        // it untouched can't pass for a successful one, and a refusal can be checked field by
        // field.
        fill(spectrum, 1000, 1020, {5, 6, 7}, spec_unit_type::wavenumber);
        // The returned flag must agree with the outcome: true where values are expected, false for
        // a refusal.
        EXPECT_EQ(c.run(spectrum, *book), !c.values.empty());
        if (c.values.empty()) {
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: not enough data points!"});
            EXPECT_EQ(spectrum.y_data, (std::vector<float>{5, 6, 7}));
            EXPECT_EQ(spectrum.min, 1000);
            EXPECT_EQ(spectrum.max, 1020);
            EXPECT_EQ(spectrum.no_points, 3);
        } else {
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
            EXPECT_EQ(spectrum.y_data, c.values);
            EXPECT_EQ(spectrum.no_points, static_cast<int32_t>(c.values.size()));
            EXPECT_EQ(spectrum.min, c.min);
            EXPECT_EQ(spectrum.max, c.max);
        }
        // Holds for both outcomes, since cells carry only numbers and the import leaves the unit
        // as it was.
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::wavenumber);
    }
}

// The positions 400, 401 and 402 are even, so no value is interpolated and the middle cell can be
// checked on its own.
TEST_F(spectrum_workbook, the_newer_model_imports_alike_and_repairs_missing_values)
{
    put_rows(*book, 1, 1, {{"400", "1"}, {"401", "nan"}, {"402", "3"}});
    select(1, 1, 1, 1);
    nv_generic_y_field spectrum(QStringLiteral("s"));
    import_workbook(spectrum);
    // The text reads as 0, which the NaN repair leaves alone.
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 0, 3}));
    EXPECT_EQ(spectrum.min, 400);
}

// With x at 400 three times there is no step from which to build a grid. The import reports this
// with its own message, different from the one for too few points.
TEST_F(spectrum_workbook, repeated_positions_report_a_zero_interval)
{
    put_rows(*book, 1, 1, {{"400", "1"}, {"400", "3"}, {"400", "4"}});
    select(1, 1, 1, 1);
    Tgeneric_y_field spectrum;
    import_workbook(spectrum);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Problem with xy-import: data interval is zero!"});
    EXPECT_EQ(spectrum.no_points, 3);
}

TEST_F(spectrum_workbook, exports_into_cells)
{
    Tgeneric_y_field spectrum;
    spectrum.setWindowTitle(QStringLiteral("Sample 1"));
    fill(spectrum, 400, 402, {0.5f, 0.25f, NAN});

    // Selects column 4, row 10, to show that this export ignores the selection: it writes from A1,
    // and the selected cell stays empty.
    select(4, 10, 4, 10);
    export_workbook(spectrum);
    // The first row is a heading with the unit over x and the window title over y, so the data
    // start in row 2.
    EXPECT_EQ(text(1, 1), "nm");
    EXPECT_EQ(text(1, 2), "Sample 1");
    // The sheet's cell() counts from 0, so cell(1, 0) is the same place as text(2, 1). Formatted
    // text shows the fixed decimals, while text() gives the plain number, such as 402.
    EXPECT_EQ(formatted_text(book->active_sheet().cell(1, 0)), "400.00");
    EXPECT_EQ(formatted_text(book->active_sheet().cell(2, 1)), "0.2500");
    EXPECT_EQ(text(4, 1), "402");
    // A NaN value is left as an empty cell; its position is still written.
    EXPECT_EQ(text(4, 2), "");
    EXPECT_EQ(text(10, 4), "");

    book->clear_sheet();
    // The last two arguments are the first row and the y column: x goes to column 1 from row 2 on,
    // y to column 3, and column 2 stays free. The row of the NaN is counted too, hence 3.
    EXPECT_EQ(rows_written_exporting_to_arbitrary_workbook(spectrum, *book, book->active_sheet_name(), 2, 3), 3);
    EXPECT_EQ(text(2, 1), "400");
    EXPECT_EQ(text(3, 3), "0.25");
    EXPECT_EQ(text(2, 2), "");

    // Writes to a sheet named after the window title, creating it if needed and making it the
    // active one. The second export below goes into the same sheet, so the book ends with two
    // sheets and not three.
    export_data_to_workbook(spectrum);
    EXPECT_EQ(book->active_sheet_name(), "Sample 1");
    EXPECT_EQ(text(1, 2), "Sample 1");
    EXPECT_EQ(text(2, 1), "400");
    export_data_to_workbook(spectrum);
    EXPECT_EQ(book->express_book.sheets.size(), 2u);

    // The export above left the other sheet active, and the calls that follow work on the active
    // sheet.
    book->select_sheet(QStringLiteral("Sheet1"));
    book->clear_sheet();
    select(2, 3, 2, 3);
    // Unlike the column export, this one starts at the selected cell, column 2 and row 3, and
    // writes no heading: x fills row 3 from column 2 on, and y fills row 4.
    export_workbook_row(spectrum);
    EXPECT_EQ(text(3, 2), "400");
    EXPECT_EQ(text(3, 4), "402");
    EXPECT_EQ(text(4, 3), "0.25");

    nv_generic_y_field view_spectrum(QStringLiteral("v"));
    fill(view_spectrum, 1, 3, {7, 8, 9});
    book->clear_sheet();
    select(2, 3, 2, 3);
    // For this type the column export does follow the selection and writes no heading, so x starts
    // at row 3, column 2, and A1 stays empty.
    export_workbook(view_spectrum);
    EXPECT_EQ(text(3, 2), "1");
    EXPECT_EQ(text(5, 3), "9");
    EXPECT_EQ(text(1, 1), "");
}

TEST_F(spectrum_workbook, number_arrays_of_the_automation_interface)
{
    Tgeneric_y_field spectrum;
    fill(spectrum, 1000, 1020, {5, 6, 7}, spec_unit_type::wavenumber);
    // Positions and values come as two parallel arrays, here descending. They are sorted and put
    // on an even grid like cells, and the named unit replaces the former wavenumber.
    import_data_via_variants(spectrum, 0, {403.0, 402.0, 400.0}, {4.0, 3.0, 1.0}, QStringLiteral("micron"));
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::micron);
    // Two pairs are too few here as well, so the four points of the call before remain.
    import_data_via_variants(spectrum, 0, {1.0, 2.0}, {1.0, 2.0}, QStringLiteral("nm"));
    EXPECT_EQ(spectrum.no_points, 4);

    QVariant positions;
    QVariant values;
    QString unit;
    export_data_via_variants(spectrum, 0, positions, values, unit);
    EXPECT_EQ(unit, "micron");
    ASSERT_EQ(positions.toList().size(), 4);
    // Index 1 is the interpolated position 401, which shows that the export hands out the grid and
    // not the three positions that were passed in.
    EXPECT_EQ(positions.toList()[1].toFloat(), 401.0f);
    EXPECT_EQ(values.toList()[3].toFloat(), 4.0f);

    scripted_dialogs().clear();
    nv_generic_y_field view_spectrum(QStringLiteral("v"));
    fill(view_spectrum, 1, 3, {7, 8, 9}, spec_unit_type::electronvolt);
    // Limits 10 to 20 and 3 points are announced, but 4 values follow. The mismatch is refused
    // before anything is changed.
    import_spectrum_via_variant(view_spectrum, 10, 20, 3, QString(), {1.0, 2.0, 3.0, 4.0});
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Inconsistent data found: Number of array data points and specified number of points do "
                          "not match. No data are imported ..."});
    EXPECT_EQ(view_spectrum.y_data, (std::vector<float>{7, 8, 9}));
    // An empty unit name keeps the unit the spectrum has, electronvolt in this case.
    import_spectrum_via_variant(view_spectrum, 10, 20, 3, QString(), {1.0, 2.0, 3.0});
    EXPECT_EQ(view_spectrum.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(view_spectrum.max, 20);
    EXPECT_EQ(view_spectrum.spectral_unit, spec_unit_type::electronvolt);
    // Two points are enough in this form, because limits and count are given and no step has to be
    // found from pairs.
    import_spectrum_via_variant(view_spectrum, 1, 2, 2, QStringLiteral("THz"), {5.0, 6.0});
    EXPECT_EQ(view_spectrum.spectral_unit, spec_unit_type::terahertz);
    EXPECT_EQ(view_spectrum.no_points, 2);
}

// ---- Excel 2007 spectrum files ----

class spectrum_xlsx_files : public spectrum_workbook {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes a workbook whose first sheet holds the rows from A1.
    void write_book(const QString& name, const std::vector<QStringList>& rows)
    {
        // A separate window, so the rows that become the file never touch the installed book.
        Treport_window writer;
        put_rows(writer, 1, 1, rows);
        // A failed ASSERT leaves only this helper; the calling test carries on and would then fail
        // at its import.
        ASSERT_TRUE(writer.savetofile(path(name), QStringLiteral("2007")));
    }

    // Created anew for each test and deleted with its files when the fixture goes, so tests may
    // reuse file names.
    QTemporaryDir dir;
};

TEST_F(spectrum_xlsx_files, written_with_axis_decimals_and_empty_nan_cells)
{
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 403, {1.25f, NAN, 3.5f, -4});
    spectrum.plotpara.x_axis.decimals = 1;
    spectrum.plotpara.y_axis.decimals = 3;
    ASSERT_TRUE(export_xlsx(spectrum, path("s.xlsx")));
    // The target must be the only file in the folder, so the export may leave no temporary file
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"s.xlsx"});

    const workbook read = read_xlsx_file(path("s.xlsx"));
    ASSERT_EQ(read.sheets.size(), 1u);
    const workbook_sheet& sheet = read.sheets.front();
    // Rows count from 0 here: four points end at row 3, which also shows that the file has no
    // heading row.
    EXPECT_EQ(sheet.last_row(), 3);
    EXPECT_EQ(formatted_text(sheet.cell(0, 0)), "400.0");
    EXPECT_EQ(formatted_text(sheet.cell(0, 1)), "1.250");
    EXPECT_EQ(formatted_text(sheet.cell(1, 0)), "401.0");
    // The NaN gives no cell at all, rather than a cell with an empty text.
    EXPECT_EQ(sheet.cell(1, 1), nullptr);
    EXPECT_EQ(sheet.cell(3, 1)->number, -4.0);

    // Read back: the empty cell ends the rows after the first, too few to take.
    Tgeneric_y_field again;
    fill(again, 1, 3, {7, 8, 9});
    import_xlsx(again, path("s.xlsx"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: not enough data points!\n\r" + path("s.xlsx")});
    EXPECT_EQ(again.y_data, (std::vector<float>{7, 8, 9}));
}

TEST_F(spectrum_xlsx_files, written_and_read_back)
{
    nv_generic_y_field spectrum(QStringLiteral("s"));
    std::vector<float> values;
    for (int i = 0; i < 200; ++i)
        values.push_back(std::sin(i * 0.1f) * 50);
    // 200 points from 1000 to 1199 give a step of exactly 1, so reading back needs no
    // interpolation.
    fill(spectrum, 1000, 1199, values, spec_unit_type::wavenumber);
    ASSERT_TRUE(export_xlsx(spectrum, path("s.xlsx")));
    nv_generic_y_field again(QStringLiteral("a"));
    import_xlsx(again, path("s.xlsx"));
    EXPECT_EQ(again.min, 1000);
    EXPECT_EQ(again.max, 1199);
    // Compared for exact equality: the file must hold the full numbers, since values rounded to
    // the displayed decimals would differ.
    EXPECT_EQ(again.y_data, values);
}

TEST_F(spectrum_xlsx_files, read_from_workbooks_of_others)
{
    struct file_case {
        const char* what;
        std::vector<QStringList> rows;
        std::vector<float> values;  // empty: refused
    };
    // Reading starts at the first row and stops at the first one without a pair of numbers. A
    // title row therefore ends it at once, although three good rows follow, and the lone 404 hides
    // the 405 below it.
    const std::vector<file_case> cases = {
        {"pairs in descending order", {{"403", "4"}, {"402", "3"}, {"400", "1"}}, {1, 2, 3, 4}},
        {"a title row: nothing is read", {{"x", "y"}, {"400", "1"}, {"402", "3"}, {"403", "4"}}, {}},
        {"a row without value ends the reading",
         {{"400", "1"}, {"402", "3"}, {"403", "4"}, {"404"}, {"405", "8"}},
         {1, 2, 3, 4}},
        {"two rows are too few", {{"400", "1"}, {"402", "3"}}, {}},
        {"numbers held as texts count as numbers", {{"'400", "'1"}, {"402", "3"}, {"403", "' 4"}}, {1, 2, 3, 4}},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted_dialogs().clear();
        // Every case writes to the same name, so saving has to replace the file of the case
        // before.
        write_book(QStringLiteral("in.xlsx"), c.rows);
        Tgeneric_y_field spectrum;
        fill(spectrum, 1000, 1020, {5, 6, 7});
        import_xlsx(spectrum, path("in.xlsx"));
        if (c.values.empty()) {
            EXPECT_EQ(scripted_dialogs().messages(),
                      QStringList{"Warning: not enough data points!\n\r" + path("in.xlsx")});
            EXPECT_EQ(spectrum.y_data, (std::vector<float>{5, 6, 7}));
            EXPECT_EQ(spectrum.min, 1000);
        } else {
            EXPECT_EQ(spectrum.y_data, c.values);
            EXPECT_EQ(spectrum.min, 400);
            EXPECT_EQ(spectrum.max, 403);
        }
    }
}

TEST_F(spectrum_xlsx_files, failures)
{
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 402, {1, 2, 3});
    // A file that opens but holds no workbook is refused at once; only one that does not open raises,
    // for the retrying import.
    ASSERT_TRUE(QFile(path("no.xlsx")).open(QIODevice::WriteOnly));
    QFile text(path("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name: the file isn't empty, so it has to get the other message.
    text.write("400;1\r\n");
    text.close();
    scripted_dialogs().clear();
    EXPECT_FALSE(import_xlsx(spectrum, path("no.xlsx")));
    EXPECT_FALSE(import_xlsx(spectrum, path("text.xlsx")));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Excel import: the file is empty!\n\r" + path("no.xlsx"),
                           "Excel import: the file holds no workbook!\n\r" + path("text.xlsx")}));
    // Only here does the import throw instead of returning false, as the file can't be opened.
    EXPECT_THROW(import_xlsx(spectrum, path("missing.xlsx")), std::runtime_error);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3}));

    // A destination that cannot be replaced keeps what it holds.
    QDir().mkpath(path("folder.xlsx/inner"));
    // The destination name is taken by a folder with something in it. The export must return false
    // and leave the folder and its content in place.
    EXPECT_FALSE(export_xlsx(spectrum, path("folder.xlsx")));
    EXPECT_TRUE(QFileInfo(path("folder.xlsx/inner")).isDir());
    // A missing parent folder is not created; the export just reports failure.
    EXPECT_FALSE(export_xlsx(spectrum, path("missing/s.xlsx")));
}

TEST_F(spectrum_xlsx_files, reached_by_format_numbers)
{
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 402, {1, 2, 3});
    // Two export functions with the numbers 7 and 27 must both lead to an Excel 2007 file, which
    // the import then reads under 27 in both cases.
    export_data_to_file(spectrum, path("seven.xlsx"), 7);
    export_to_file_2(spectrum, path("twenty-seven.xlsx"), 27);
    nv_generic_y_field again(QStringLiteral("again"));
    import_data_from_file(again, path("seven.xlsx"), 27, 0);
    EXPECT_EQ(again.y_data, (std::vector<float>{1, 2, 3}));
    // Replaces the values just read with two zeros; without this the second check would pass even
    // if nothing were imported.
    fill(again, 1, 2, {0, 0});
    import_data_from_file(again, path("twenty-seven.xlsx"), 27, 0);
    EXPECT_EQ(again.y_data, (std::vector<float>{1, 2, 3}));

    // A cut workbook is refused at once, not tried again.
    ASSERT_TRUE(QFile::copy(path("seven.xlsx"), path("cut.xlsx")) && QFile::resize(path("cut.xlsx"), 100));
    scripted_dialogs().clear();
    // The lambda returns false and doesn't throw, so it runs once: a repeated attempt would add a
    // second copy of the message.
    EXPECT_FALSE(import_with_retries(again, [&] { return import_data_from_file(again, path("cut.xlsx"), 27, 0); }));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Excel import: the file holds no workbook!\n\r" + path("cut.xlsx")});
    EXPECT_EQ(again.y_data, (std::vector<float>{1, 2, 3}));
}

TEST_F(spectrum_xlsx_files, libreoffice_reads_the_numbers)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    // Without LibreOffice the test fails; it is not skipped.
    ASSERT_FALSE(office.isEmpty()) << "LibreOffice (soffice) is not installed";

    Tgeneric_y_field spectrum;
    // 12345.6789 has no exact float; the nearest is about 12345.67871, which is why the text
    // expected further down ends in 6787.
    fill(spectrum, 400, 404, {0.125f, NAN, -2.5f, 1e-3f, 12345.6789f});
    spectrum.plotpara.x_axis.decimals = 2;
    spectrum.plotpara.y_axis.decimals = 4;
    ASSERT_TRUE(export_xlsx(spectrum, path("s.xlsx")));

    // The cells as LibreOffice shows them and as the numbers it holds.
    const auto converted = [&](const QString& filter, const QString& folder) {
        // A fresh profile folder for each run keeps the conversion apart from the user's settings
        // and from an instance that is already running.
        const QTemporaryDir profile;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(office, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                               QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), path(folder),
                               path("s.xlsx")});
        // Waits up to 300000 ms, five minutes, because the first start with an empty profile can
        // be slow.
        EXPECT_TRUE(process.waitForFinished(300000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        // The converter names its result after the source file, so both runs produce s.csv;
        // separate output folders keep them from being mixed up.
        QFile csv(path(folder + "/s.csv"));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts))
            lines.append(line.trimmed());
        return lines;
    };
    EXPECT_EQ(converted(QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true"),
                        QStringLiteral("shown")),
              (QStringList{"400.00,0.1250", "401.00,", "402.00,-2.5000", "403.00,0.0010", "404.00,12345.6787"}));
    // The second conversion must carry more digits than the display: its cells are compared as
    // floats with the spectrum, which rounding to four decimals would spoil for 12345.6789.
    const QStringList held = converted(QStringLiteral("csv"), QStringLiteral("held"));
    ASSERT_EQ(held.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QStringList cells = held[i].split(u',');
        ASSERT_EQ(cells.size(), 2);
        EXPECT_EQ(cells[0].toFloat(), spectrum.xval(i));
        // The NaN at index 1 must arrive as an empty field; converting it would give 0 and hide
        // the difference.
        if (i == 1)
            EXPECT_TRUE(cells[1].isEmpty());
        else
            EXPECT_EQ(cells[1].toFloat(), spectrum.y_data[size_t(i)]);
    }
}

}  // namespace spectrum_workbook_test
