/*
 * Checks the text commands a spectrum takes through object_command, and its exports to a workbook
 * and the clipboard. The fixture puts a map-backed workbook behind the global report_window, so a
 * command's effect is read from the cells it wrote, while the return value tells only whether the
 * spectrum was addressed. The test spectra have simulated and measured curves that are simple
 * multiples of the wavelength, which lets expected cells be worked out by hand.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/number_text.h"
#include "objects/tests/quiet_report_window.h"
#include "spectra/tests/spectra_stand_ins.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace {

// A workbook window that keeps the cells written to it, with their decimals.
class cell_window final : public quiet_report_window {
public:
    // decimals stays -1 for text and for numbers written without a format, so a test can tell a
    // formatted write from a plain one.
    struct cell {
        QString text;
        long double number = 0;
        int decimals = -1;
    };
    std::map<std::tuple<QString, int, int>, cell> cells;
    int selected_row = 0;
    int selected_col = 0;

    bool select_sheet(const QString&) override { return true; }
    QString active_sheet_name() const override { return QStringLiteral("Sheet1"); }
    int row() const override { return selected_row; }
    int col() const override { return selected_col; }
    void write_cell_text(const QString& sheet, int r, int c, const QString& text) override
    {
        cells[{sheet, r, c}] = {text, 0, -1};
    }
    void write_cell_number(const QString& sheet, int r, int c, long double number) override
    {
        cells[{sheet, r, c}] = {QString(), number, -1};
    }
    void write_cell_number_and_format(const QString& sheet, int r, int c, long double number, int decimals) override
    {
        cells[{sheet, r, c}] = {QString(), number, decimals};
    }
    // A cell that was not written reads as 0, the same as a text cell; at() tells the two apart by
    // returning null for the first.
    long double read_cell_number(const QString& sheet, int r, int c) override
    {
        const auto found = cells.find({sheet, r, c});
        return found == cells.end() ? 0 : found->second.number;
    }
    const cell* at(const char* sheet, int r, int c) const
    {
        const auto found = cells.find({QString::fromLatin1(sheet), r, c});
        return found == cells.end() ? nullptr : &found->second;
    }
};

class SpectrumCommands : public spectrum_test {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so report_window points at the
        // workbook only while the base is in place.
        spectrum_test::SetUp();
        report_window = &workbook;
    }
    void TearDown() override
    {
        report_window = nullptr;
        spectrum_test::TearDown();
    }
    // Simulated x / 1000 (the formula's X is the wavenumber) and measured x / 100 on 400 ... 600 nm.
    TSpectrum_simulation& spectrum()
    {
        TSpectrum_simulation& made = new_spectrum(400.0f, 600.0f, 5);
        made.change_name(QStringLiteral("Sample R"));
        // With no optical quantity the formula alone sets the curve: 400 nm is 25000 per cm, and
        // 1E4/25000 gives 0.4.
        made.spectrum_type = no_quantity;
        made.set_formula(QStringLiteral("1E4/X"));
        made.recalc();
        made.experiment->set_range(400.0f, 600.0f, 5, spec_unit_type::nanometer);
        made.experiment->y_data = {4, 4.5f, 5, 5.5f, 6};
        return made;
    }
    cell_window workbook;
};

}  // namespace

TEST_F(SpectrumCommands, AcceptanceAndKeywordComparisons)
{
    TSpectrum_simulation& s = spectrum();
    stand_in_device device;
    s.my_spectrometer = &device;
    EXPECT_FALSE(s.object_command(QStringLiteral("Other"), QStringLiteral("acquire")));
    EXPECT_EQ(device.exported_index, -1);
    // The name matches, so the answer is true although nothing is run: the keyword must match
    // whole, and exported_index shows that it did not.
    EXPECT_TRUE(s.object_command(QStringLiteral("Sample R"), QStringLiteral("acquire now")));
    EXPECT_EQ(device.exported_index, -1);
    EXPECT_TRUE(s.object_command(QStringLiteral("Sample R"), QStringLiteral("no such command")));
    EXPECT_TRUE(s.object_command(QStringLiteral("SAMPLE r"), QStringLiteral("ACQUIRE")));
    EXPECT_EQ(device.exported_index, 0);

    TSpectrum_simulation& m = spectrum();
    EXPECT_TRUE(m.object_command(QStringLiteral("Sample R"), QStringLiteral("Divide By 100")));
    EXPECT_FLOAT_EQ(m.experiment->y_data[0], 0.04f);
    EXPECT_TRUE(m.object_command(QStringLiteral("sample r"), QStringLiteral("skip range dialog after import")));
    EXPECT_TRUE(m.experiment->skip_range_dialog_after_import);
    EXPECT_TRUE(m.object_command(QStringLiteral("sample r"), QStringLiteral("do range dialog after import")));
    EXPECT_FALSE(m.experiment->skip_range_dialog_after_import);

    // Smoothing with its own range, the settings restored afterwards; nothing unless all three convert.
    m.experiment->y_data = {0, 3, 0, 3, 0};
    m.object_command(QStringLiteral("sample r"), QStringLiteral("data smoothing x 450 550"));
    EXPECT_EQ(m.experiment->y_data, (std::vector<float>{0, 3, 0, 3, 0}));
    // On the grid 400, 450 ... 600 only the points at 450, 500 and 550 are smoothed, and
    // neighbours outside the range are left out: 450 gets (3 + 0) / 2 = 1.5, 500 gets (3 + 0 + 3)
    // / 3 = 2.
    m.object_command(QStringLiteral("sample r"), QStringLiteral("Data Smoothing 450 550 1"));
    EXPECT_EQ(m.experiment->y_data, (std::vector<float>{0, 1.5f, 2, 1.5f, 0}));
    // The 450 given in the command is gone again and the spectrum's own lower limit is back.
    EXPECT_EQ(m.smooth_wn_min, 500.0f);
    EXPECT_EQ(m.smooth_times, 1);

    // The measured spectrum to an SPC file, named or the view dialogs' temporary file.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("measured.spc"));
    m.object_command(QStringLiteral("sample r"), QStringLiteral("Export measured spectrum to SPC file, ") + file);
    // The new spectrum starts with 4 ... 6 as measured data, so equality with the smoothed values
    // can come only from the file.
    TSpectrum_simulation& read = spectrum();
    read.experiment->import_spc(file);
    EXPECT_EQ(read.experiment->y_data, m.experiment->y_data);
}

TEST_F(SpectrumCommands, ColumnCommands)
{
    TSpectrum_simulation& s = spectrum();
    s.plotpara.y_axis.decimals = 1;
    // After the sheet come row, column, first position, step and count: 400, 450 and 500 nm go to
    // rows 3, 4 and 5 of column 2.
    s.object_command(QStringLiteral("Sample R"), QStringLiteral("write simulated values to workbook,S,3,2,400,50,3"));
    for (int d = 0; d < 3; ++d) {
        const auto* cell = workbook.at("S", 3 + d, 2);
        ASSERT_NE(cell, nullptr) << d;
        EXPECT_NEAR(double(cell->number), (400 + 50 * d) / 1000.0, 1e-6);
        // Three more decimals than the axis has: 1 + 3 = 4 here, and 0 + 3 = 3 in the series test.
        EXPECT_EQ(cell->decimals, 4);
    }
    EXPECT_EQ(workbook.cells.size(), 3u);
    // 425 nm lies midway between the measured points 400 and 450, so 4.25 is interpolated between
    // 4 and 4.5.
    s.object_command(QStringLiteral("Sample R"), QStringLiteral("write measured values to workbook,M,1,1,425,100,2"));
    EXPECT_NEAR(double(workbook.at("M", 1, 1)->number), 4.25, 1e-6);
    EXPECT_NEAR(double(workbook.at("M", 2, 1)->number), 5.25, 1e-6);
    s.object_command(QStringLiteral("Sample R"), QStringLiteral("write spectral positions to workbook,P,0,0,1,0.5,2"));
    EXPECT_NEAR(double(workbook.at("P", 1, 0)->number), 1.5, 1e-6);

    // Step 0, negative or missing rows and columns, a keyword in other letter case: nothing.
    workbook.cells.clear();
    // Each line still returns true, as the spectrum is addressed; only the empty workbook shows
    // the rejection. Unlike acquire, this keyword is matched by letter case.
    for (const char* nothing : {"write simulated values to workbook,S,3,2,400,0,3",
                                "write simulated values to workbook,S,-1,2,400,50,3",
                                "write simulated values to workbook,S,x,2,400,50,3",
                                "write simulated values to workbook,S,3,2,400,y,3",
                                "Write simulated values to workbook,S,3,2,400,50,3"})
        EXPECT_TRUE(s.object_command(QStringLiteral("Sample R"), QString::fromLatin1(nothing))) << nothing;
    EXPECT_TRUE(workbook.cells.empty());
}

TEST_F(SpectrumCommands, MeasurementSeries)
{
    TSpectrum_simulation& s = spectrum();
    s.plotpara.y_axis.decimals = 0;
    // Without the main window the plain column, no headers, and no average.
    s.object_command(QStringLiteral("Sample R"),
                     QStringLiteral("measurement series write simulated values to workbook,S,5,2,400,100,3"));
    EXPECT_EQ(workbook.cells.size(), 3u);
    EXPECT_NE(workbook.at("S", 5, 2), nullptr);
    workbook.cells.clear();

    installed_main_window main(spectra);
    main.window.series_n = 2;
    // Each run goes to the given column plus its number, 2 + 1 and 2 + 2, and the average to the
    // column after the last run, 2 + 2 + 1 = 5. The headers sit above the data, in rows 1 to 4.
    for (int32_t count = 1; count <= 2; ++count) {
        main.window.series_count = count;
        // Doubling the second run gives 0.4 and 0.8 at 400 nm, so the average of 0.6 differs from
        // either run.
        s.set_formula(QStringLiteral("1E4/X*") + QString::number(count));
        s.recalc();
        s.object_command(QStringLiteral("Sample R"),
                         QStringLiteral("measurement series write simulated values to workbook,S,5,2,400,100,3"));
        s.object_command(QStringLiteral("Sample R"),
                         QStringLiteral("measurement series write simulated average to workbook,S,5,2,400,100,3"));
        if (count == 1) {
            EXPECT_EQ(workbook.at("S", 4, 5), nullptr) << "average before the series is complete";
        }
    }
    // Data in columns 3 and 4 with their headers, the average in column 5.
    EXPECT_EQ(workbook.at("S", 1, 3)->text, make_date_string());
    EXPECT_EQ(workbook.at("S", 2, 3)->text, QStringLiteral("Product"));
    EXPECT_EQ(workbook.at("S", 3, 4)->text, QStringLiteral("Sample"));
    EXPECT_EQ(workbook.at("S", 4, 4)->text, QStringLiteral("2"));
    EXPECT_EQ(workbook.at("S", 4, 5)->text, QStringLiteral("Average"));
    for (int k = 0; k < 3; ++k) {
        const double x = 400 + 100 * k;
        EXPECT_NEAR(double(workbook.at("S", 5 + k, 3)->number), x / 1000, 1e-6);
        EXPECT_NEAR(double(workbook.at("S", 5 + k, 4)->number), 2 * x / 1000, 1e-6);
        EXPECT_NEAR(double(workbook.at("S", 5 + k, 5)->number), 1.5 * x / 1000, 1e-6);
        EXPECT_EQ(workbook.at("S", 5 + k, 5)->decimals, 3);
    }
}

TEST_F(SpectrumCommands, WindowExportAndClipboard)
{
    TSpectrum_simulation& s = spectrum();
    workbook.selected_row = 2;
    workbook.selected_col = 1;
    // Writing starts one row and one column past the selected values, at (3, 2). Five points with
    // position, simulated and measured value make 15 cells, which leaves no room for a header.
    s.workbook_export();
    EXPECT_NEAR(double(workbook.at("Sheet1", 3, 2)->number), 400, 1e-3);
    EXPECT_EQ(workbook.at("Sheet1", 3, 2)->decimals, 2);
    EXPECT_NEAR(double(workbook.at("Sheet1", 7, 3)->number), 0.6, 1e-6);
    EXPECT_NEAR(double(workbook.at("Sheet1", 4, 4)->number), 4.5, 1e-6);
    EXPECT_EQ(workbook.at("Sheet1", 4, 4)->decimals, 4);
    EXPECT_EQ(workbook.cells.size(), 15u);

    s.export_data_to_clipboard();
    // The text has one line for each point; an empty part, such as one after a closing line break,
    // is dropped and does not disturb the count of 5.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], single_to_string(450.0f, 12, -1) + u',' + single_to_string(0.45f, 12, -1));
}
