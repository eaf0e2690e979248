// The measured spectra written into and read back from one sample column of the batch control.

#include "engine/tests/engine_window_fixture.h"

#include "objects/fields/generic_y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"

#include <cmath>

namespace {

// Works on the demo configuration, whose spectrum 0 is R and spectrum 1 is T. Each test starts
// with the sheets "Results" and "Input options" but without "Input spectra", so the export has to
// make that one itself.
class batch_column_exchange_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        batch().create_sheet(QStringLiteral("Results"));
        // Row 1 holds the sample name of a column; the export copies it to the same place in the
        // input sheet.
        batch().write_cell_text(QStringLiteral("Results"), 1, 3, QStringLiteral("Sample 7"));
        batch().create_sheet(QStringLiteral("Input options"));
    }
    Tbatch_control& batch() { return *window->the_batch_control; }
    TSpectrum_simulation& spectrum(int32_t i) { return *window->the_spectra->spectrum(i); }
    // Changes the measured values in place and leaves the number of points alone, so an import can
    // be seen to undo it.
    static void scale(TSpectrum_simulation& changed, float factor)
    {
        for (float& y : changed.experiment->y_data)
            y *= factor;
    }
};

const QString input_spectra = QStringLiteral("Input spectra");

TEST_F(batch_column_exchange_test, an_exported_column_reads_back_into_the_spectra_taking_part)
{
    // A copy, because the measured data is scaled further down.
    const std::vector<float> r_data = spectrum(0).experiment->y_data;
    const int32_t points = spectrum(0).experiment->no_points;
    ASSERT_TRUE(window->export_all_spectra_to_batch_control_column(3));
    EXPECT_EQ(batch().read_cell_text(input_spectra, 1, 3), QStringLiteral("Sample 7"));
    EXPECT_EQ(batch().read_cell_text(input_spectra, 3, 1), QStringLiteral("R"));
    EXPECT_EQ(batch().read_cell_number(input_spectra, 4, 1), 300.0L);
    // A block is a name row, then one row per point with x in column 1 and the value in the sample
    // column, then an empty row. With 100 points, R is named in row 3, fills rows 4 to 103 and
    // leaves 104 empty, and T is named in row 105.
    EXPECT_TRUE(batch().cell_is_empty(input_spectra, 4 + points, 1));
    EXPECT_EQ(batch().read_cell_text(input_spectra, 5 + points, 1), QStringLiteral("T"));

    scale(spectrum(0), 2.0f);
    // Takes T out of the import, so its tripled values must remain while R gets its old ones back.
    spectrum(1).import_measured_data = false;
    scale(spectrum(1), 3.0f);
    const std::vector<float> t_changed = spectrum(1).experiment->y_data;
    ASSERT_TRUE(window->import_all_spectra_from_batch_control_column(3));
    ASSERT_EQ(spectrum(0).experiment->no_points, points);
    for (size_t i = 0; i < r_data.size(); ++i)
        EXPECT_NEAR(spectrum(0).experiment->y_data[i], r_data[i], 5e-5f) << i;
    EXPECT_EQ(spectrum(1).experiment->y_data, t_changed);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Now T takes part and R does not: the counter still passes R's block.
    spectrum(0).import_measured_data = false;
    spectrum(1).import_measured_data = true;
    ASSERT_TRUE(window->import_all_spectra_from_batch_control_column(3));
    // T was tripled before, so the value read back times 3 must match the changed one, within
    // rounding.
    EXPECT_NEAR(spectrum(1).experiment->y_data[10] * 3.0f, t_changed[10], 2e-4f);
}

TEST_F(batch_column_exchange_test, missing_sheets_and_short_blocks_keep_the_measured_data)
{
    const std::vector<float> r_data = spectrum(0).experiment->y_data;
    // No input sheet exists yet: the import reports an error, returns false and touches no data.
    ASSERT_FALSE(window->import_all_spectra_from_batch_control_column(3));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: No input spectra found in batch control workbook!")});
    EXPECT_EQ(spectrum(0).experiment->y_data, r_data);

    // R's block holds two numbers only.
    scripted_dialogs().clear();
    batch().create_sheet(input_spectra);
    batch().write_cell_text(input_spectra, 3, 1, QStringLiteral("R"));
    batch().write_cell_number(input_spectra, 4, 1, 400.0L);
    batch().write_cell_number(input_spectra, 4, 3, 0.5L);
    batch().write_cell_number(input_spectra, 5, 1, 500.0L);
    batch().write_cell_number(input_spectra, 5, 3, 0.6L);
    // The sheet has no block for T, so T is left out and the one warning can only come from R.
    spectrum(1).import_measured_data = false;
    // A block that is too short gives a warning and is not taken over, yet the import returns
    // true, unlike with a missing sheet.
    ASSERT_TRUE(window->import_all_spectra_from_batch_control_column(3));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(spectrum(0).experiment->y_data, r_data);
}

}  // namespace
