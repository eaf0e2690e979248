/*
 * Checks how the collector moves spectra between its list and a workbook, as blocks in columns or
 * rows, with or without a header, and as single x-y pairs. The fixture installs a report window as
 * the workbook before each test and removes it afterwards. A test writes cells, selects the corner
 * of the block, triggers a menu action and compares the objects in the list or the cells written.
 * The last test runs without the fixture, so that the same actions meet no workbook at all.
 */
#include "spectra/collector_main.h"

#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace collector_workbook_test {

class collector_workbook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the window is installed, so each test sees just the messages of its own
        // run.
        scripted_dialogs().clear();
        book = install_report_window(nullptr);
        sheet = book->active_sheet_name();
    }
    void TearDown() override { remove_report_window(); }

    // Rows of cells from (row, col) on: numbers as numbers, other texts as texts, "" empty.
    void put_rows(int row, int col, const std::vector<QStringList>& rows)
    {
        for (const QStringList& cells : rows) {
            for (int c = 0; c < cells.size(); ++c) {
                // An empty text also fails the conversion to a number, so it falls through both
                // branches and its cell stays empty. Gaps in a block are made this way.
                bool is_number = false;
                const double number = cells[c].toDouble(&is_number);
                if (is_number)
                    book->write_cell_number(sheet, row, col + c, number);
                else if (!cells[c].isEmpty())
                    book->write_cell_text(sheet, row, col + c, cells[c]);
            }
            // row is the function's own copy, so it can serve as the running row without
            // disturbing the caller.
            ++row;
        }
    }
    // Selects the single cell (row, col).
    void select(int row, int col) { book->set_selection(col, row, col, row); }

    static std::vector<float> values(const Tspectrum_object& item) { return item.y_data; }

    // Valid from SetUp to TearDown; the window is removed through remove_report_window and not by
    // deleting this pointer.
    Treport_window* book = nullptr;
    QString sheet;
};

TEST_F(collector_workbook, ColumnsDownwardsBecomeSpectraOfTheirOwn)
{
    struct block_case {
        const char* what;
        std::vector<QStringList> rows;
    };
    // Both blocks hold the same two spectra, once with rising and once with falling x, so a single
    // set of expected values serves both.
    const block_case cases[] = {
        {"ascending", {{"400", "1", "3"}, {"500", "2", "2"}, {"600", "3", "1"}}},
        {"descending", {{"600", "3", "1"}, {"500", "2", "2"}, {"400", "1", "3"}}},
    };
    for (const block_case& c : cases) {
        book->clear_sheet();
        put_rows(2, 2, c.rows);
        select(2, 2);
        Tcollector_main collector;
        // The unit of the imported x values is taken from the window title. Without a unit in the
        // title the spectra get spec_unit_type::none, as the next test shows.
        collector.setWindowTitle(QStringLiteral("nm"));
        collector.Import_block_downwards1->trigger();
        ASSERT_EQ(collector.count(), 2) << c.what;
        for (int k = 0; k < 2; ++k) {
            const Tspectrum_object& item = *collector.list->spectra[size_t(k)];
            EXPECT_EQ(item.filename, QStringLiteral("Column ") + QString::number(k + 1)) << c.what;
            EXPECT_EQ(item.name, QStringLiteral("no name"));
            EXPECT_EQ(item.no_points, 3);
            EXPECT_EQ(item.min, 400.0f);
            EXPECT_EQ(item.max, 600.0f);
            EXPECT_EQ(item.color, k + 1);
            EXPECT_EQ(item.spectral_unit, spec_unit_type::nanometer);
        }
        // For the descending block the y values must be turned round together with x; otherwise
        // this would read 3, 2, 1.
        EXPECT_EQ(values(*collector.list->spectra[0]), (std::vector<float>{1, 2, 3})) << c.what;
        EXPECT_EQ(values(*collector.list->spectra[1]), (std::vector<float>{3, 2, 1})) << c.what;
        // The collector grid comes back.
        EXPECT_EQ(collector.no_points, 200);
    }
}

TEST_F(collector_workbook, UnevenXResampledAndBadColumnsLeftOut)
{
    // Column 2: uneven x; column 3: two values only; column 4: fine again.
    put_rows(1, 1, {{"0", "0", "5", "7"}, {"1", "1", "6", "8"}, {"3", "3", "", "9"}});
    select(1, 1);
    Tcollector_main collector;
    collector.Import_block_downwards1->trigger();
    ASSERT_EQ(collector.count(), 2);
    // The values equal x at 0, 1 and 3. Three evenly spaced points over the same range lie at 0,
    // 1.5 and 3, so linear interpolation gives 1.5 in the middle.
    EXPECT_EQ(values(*collector.list->spectra[0]), (std::vector<float>{0, 1.5f, 3}));
    // The number counts the value columns of the block, including the one left out, so the
    // surviving spectrum is still traceable to its place in the sheet.
    EXPECT_EQ(collector.list->spectra[1]->filename, QStringLiteral("Column 3"));
    EXPECT_EQ(collector.list->spectra[1]->spectral_unit, spec_unit_type::none);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: not enough data points!"});

    // Repeated x values give no spectrum.
    book->clear_sheet();
    // 400 appears twice, which leaves no unique value at that x, so the column is refused rather
    // than resampled.
    put_rows(1, 1, {{"400", "1"}, {"400", "2"}, {"500", "3"}});
    collector.clearlist();
    scripted_dialogs().clear();
    collector.Import_block_downwards1->trigger();
    EXPECT_EQ(collector.count(), 0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: repeated x values - spectrum not imported!"});
}

// Reads a block whose first row holds parameters. The corner cell names the parameter axis, a
// number becomes a spectrum's parameter, and any other text becomes its name.
TEST_F(collector_workbook, ParameterHeadersAreSortedAndNameUnnumberedSpectra)
{
    put_rows(3, 2,
             {{"Thickness", "10", "30", "20", "sample"},
              {"400", "1", "3", "2", "9"},
              {"500", "1", "3", "2", "9"},
              {"600", "1", "3", "2", "9"}});
    select(3, 2);
    Tcollector_main collector;
    collector.Import_p_block_downwards1->trigger();
    ASSERT_EQ(collector.count(), 4);
    std::vector<float> parameters;
    for (const auto& item : collector.list->spectra)
        parameters.push_back(item->parameter);
    // "sample" is no number and gets parameter 0, which sorts it in front of 10, 20 and 30
    // although it stands last in the sheet.
    EXPECT_EQ(parameters, (std::vector<float>{0, 10, 20, 30}));
    EXPECT_EQ(collector.list->spectra[0]->name, QStringLiteral("sample"));
    // Parameter 20 stands in the third value column. The name is given before sorting, so it still
    // says 3 at index 2, and the values 2 have moved with it.
    EXPECT_EQ(collector.list->spectra[2]->name, QStringLiteral("Column 3"));
    EXPECT_EQ(values(*collector.list->spectra[2]), (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(collector.p_axis.text, QStringLiteral("Thickness"));
    // The mode goes from its default 1 to 2 here. In the row test below, where the corner cell is
    // empty, it stays at 1.
    EXPECT_EQ(collector.parameter.mode, 2);
}

TEST_F(collector_workbook, RowExportReadsBackAsTheSameSpectra)
{
    Tcollector_main source;
    source.set_range(400.0f, 600.0f, 3, spec_unit_type::nanometer);
    for (const auto& [parameter, base] : {std::pair{5.0f, 1.0f}, std::pair{7.5f, 10.0f}}) {
        source.y_data = {base, base + 1.0f, base + 2.0f};
        source.copy_to_new_object(QStringLiteral("f"))->parameter = parameter;
    }
    // Row 4, column 3 becomes the corner of the block: x runs to the right from column 4 and the
    // parameters run down from row 5, so the second parameter, 7.5, lands in row 6.
    select(4, 3);
    source.Export_p_block_left_to_right1->trigger();
    EXPECT_TRUE(book->cell_is_empty(sheet, 4, 3));
    EXPECT_EQ(book->read_cell_number(sheet, 4, 4), 400.0L);
    EXPECT_EQ(book->read_cell_number(sheet, 6, 3), 7.5L);

    Tcollector_main read;
    read.setWindowTitle(QStringLiteral("Collector in nm"));
    read.p_axis.text = QStringLiteral("kept");
    // No new selection is made, so the import starts from the corner that was selected for the
    // export.
    read.Import_p_block_left_to_right1->trigger();
    ASSERT_EQ(read.count(), 2);
    for (int k = 0; k < 2; ++k) {
        const Tspectrum_object& a = *source.list->spectra[size_t(k)];
        const Tspectrum_object& b = *read.list->spectra[size_t(k)];
        EXPECT_EQ(b.parameter, a.parameter);
        EXPECT_EQ(b.y_data, a.y_data);
        EXPECT_EQ(b.min, 400.0f);
        EXPECT_EQ(b.max, 600.0f);
        EXPECT_EQ(b.filename, QStringLiteral("Row ") + QString::number(k + 1));
    }
    EXPECT_EQ(read.parameter.mode, 1);
    // The corner cell was exported empty, and an empty corner must not overwrite the text of the
    // axis.
    EXPECT_EQ(read.p_axis.text, QStringLiteral("kept"));
}

TEST_F(collector_workbook, ColumnExportsWithHeaderOfParametersOrNames)
{
    Tcollector_main collector;
    collector.set_range(1.0f, 2.0f, 3, spec_unit_type::electronvolt);
    collector.y_data = {1.0f, 2.0f, 4.0f};
    Tspectrum_object& item = *collector.copy_to_new_object(QStringLiteral("f"));
    item.parameter = 2.25f;
    item.name = QStringLiteral("first");
    // An object without data takes up a column of its own: its cells stay empty and a warning is
    // given, but the export goes on.
    collector.list->new_item(QStringLiteral("Spectrum"));
    collector.list->spectra[1]->name = QStringLiteral("data-less");
    collector.list->the_boss = nullptr;
    collector.export_workbook();
    EXPECT_TRUE(book->cell_is_empty(sheet, 1, 1));
    // Decimals of the axes + 3: x 0 + 3, parameter 1 + 3, values 1 + 3; the value at 2 eV is read at
    // 2 x 8065 / 8065.452 eV.
    EXPECT_EQ(book->read_cell_text_with_format(sheet, 2, 1), QStringLiteral("1.000"));
    EXPECT_EQ(book->read_cell_text_with_format(sheet, 3, 1), QStringLiteral("1.500"));
    EXPECT_EQ(book->read_cell_text_with_format(sheet, 1, 2), QStringLiteral("2.2500"));
    // 2 x 8065 / 8065.452 is about 1.99989 eV. Between 1.5 and 2 eV the values rise from 2 to 4, a
    // slope of 4, so the result is 4 - 4 * 0.00011, which prints as 3.9996.
    EXPECT_EQ(book->read_cell_text_with_format(sheet, 4, 2), QStringLiteral("3.9996"));
    EXPECT_TRUE(book->cell_is_empty(sheet, 2, 3));
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("Warning collector list: no valid data!")));

    book->clear_sheet();
    collector.export_workbook_using_spectrumnames();
    // With names in the header the corner holds the unit, and the object without data is listed by
    // name too.
    EXPECT_EQ(book->read_cell_text(sheet, 1, 1), QStringLiteral("eV"));
    EXPECT_EQ(book->read_cell_text(sheet, 1, 2), QStringLiteral("first"));
    EXPECT_EQ(book->read_cell_text(sheet, 1, 3), QStringLiteral("data-less"));

    // One spectrum at the selection, x and values in two columns.
    book->clear_sheet();
    put_rows(1, 1, {{"400", "1"}, {"500", "2"}, {"600", "3"}});
    select(1, 1);
    collector.clearlist();
    collector.Importxy1->trigger();
    ASSERT_EQ(collector.count(), 1);
    EXPECT_EQ(collector.list->spectra[0]->filename, QStringLiteral("Workbook"));
    EXPECT_EQ(collector.list->spectra[0]->max, 600.0f);
    // The unit is still the eV set at the start, so importing a single spectrum also restores the
    // collector's grid.
    EXPECT_EQ(collector.spectral_unit, spec_unit_type::electronvolt);
}

TEST_F(collector_workbook, UpdateReReadsTheBlockAtTheCellOrigin)
{
    put_rows(2, 3, {{"_", "1", "2"}, {"400", "5", "6"}, {"500", "5", "6"}, {"600", "5", "6"}});
    Tcollector_main collector;
    collector.copy_to_new_object(QStringLiteral("old"));
    collector.read_data_from_workbook = true;
    collector.worksheet = sheet;
    // C2 is the corner holding "_", in row 2 and column 3. A range is accepted as well as a single
    // cell.
    collector.cell_origin = QStringLiteral("C2:E5");
    collector.Update1Click();
    // The update replaces the list, so "old" is gone and only the two columns of the block remain.
    ASSERT_EQ(collector.count(), 2);
    EXPECT_EQ(collector.list->spectra[1]->parameter, 2.0f);
    // A number in the origin reads the block without header.
    collector.cell_origin = QStringLiteral("C3");
    collector.Update1Click();
    ASSERT_EQ(collector.count(), 2);
    // C3 holds 400, so the header row above is not read, and the names count columns again.
    EXPECT_EQ(collector.list->spectra[0]->filename, QStringLiteral("Column 1"));
    EXPECT_EQ(collector.list->spectra[0]->no_points, 3);
    collector.cell_origin = QStringLiteral("3C");
    collector.Update1Click();
    // A text that is not a cell address is reported and leaves the spectra of the last update in
    // place.
    EXPECT_EQ(collector.count(), 2);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Cannot read from workbook - cell origin 3C is no cell."});
}

TEST(CollectorWithoutWorkbook, NothingIsReadOrWritten)
{
    scripted_dialogs().clear();
    Tcollector_main collector;
    collector.copy_to_new_object(QStringLiteral("f"));
    collector.Import_block_downwards1->trigger();
    collector.Export_p_block_downwards1->trigger();
    collector.Importxy1->trigger();
    EXPECT_EQ(collector.count(), 1);
    collector.open_workbook();
    // The three menu actions above do nothing and say nothing; the single message comes from
    // open_workbook.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"No workbook found!"});
}

}  // namespace collector_workbook_test
