/*
 * Exports fit results and data acquisition results to the workbook and checks the layout of the
 * two sheets, the questions asked and the meaning of the option numbers. Scripted dialogs answer
 * the questions, and their log shows how many were asked. Both tests rely on the sheet keeping its
 * state between exports: a matching header lets the next export add a column, while a changed
 * configuration makes the header stale.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"

namespace {

class workbook_exports_test : public engine_window_test {
protected:
    // Adds one final number to the demonstration. Its formula 2+3 and its stored value 5 agree, so
    // the exported value is 5 whether or not an export recalculates it.
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        book = engine_report_window();
        window->final_numbers->new_user_function();
        window->final_numbers->item_at(0)->name = QStringLiteral("Thickness");
        window->final_numbers->item_at(0)->formula = QStringLiteral("2+3");
        window->final_numbers->item_at(0)->the_value = 5.0f;
    }

    QString fit(int row, int col) { return book->read_cell_text(QStringLiteral("Fit results"), row, col); }
    QString acquired(int row, int col) { return book->read_cell_text(QStringLiteral("Data acquisition results"), row, col); }

    Treport_window* book = nullptr;
};

TEST_F(workbook_exports_test, fit_results_go_into_one_column_per_export)
{
    window->sample_description_text = QStringLiteral("Pane 7");
    // The file name is set by hand because nothing is imported here; the export shows it in the
    // spectrum's row, row 7.
    window->the_spectra->spectrum(0)->experiment->last_import_file = QStringLiteral("r.dat");
    for (int k = 0; k < 3; ++k)
        window->the_export_buttonClick();
    // Each export finds an empty sheet: it asks before writing the header.
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log.front().text,
              QStringLiteral("Worksheet format does not match the present configuration! Erase the worksheet?"));
    // ... and, answered No, wrote nothing; answered Yes, three columns follow.
    EXPECT_TRUE(fit(1, 1).isEmpty());
    scripted_dialogs().clear();
    // One Yes is enough for three exports: the first one writes the header, and the other two find
    // it matching and do not ask.
    scripted_dialogs().queue_button(dialog_answer::yes);
    for (int k = 0; k < 3; ++k)
        window->export_fit_results_to_workbook(0);
    EXPECT_EQ(scripted_dialogs().log.size(), 1u);
    // The sixth label is empty: row 6 separates the general rows from the spectra, which start in
    // row 7.
    const QStringList labels{"Fit results", "Sample", "Parameter", "Deviation", "Info", ""};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(fit(r, 1), labels[r - 1]);
    EXPECT_EQ(fit(7, 1), window->the_spectra->spectrum(0)->name());
    EXPECT_EQ(fit(10, 1), window->fitparameter_name(1));
    // Column 1 holds the labels, so export n stands in column n + 1 and carries n in row 1. The
    // two fit parameters take rows 10 and 11, row 12 stays empty, and the final number comes in
    // row 13.
    for (int col = 2; col <= 4; ++col) {
        EXPECT_EQ(fit(1, col), QString::number(col - 1));
        EXPECT_EQ(fit(2, col), QStringLiteral("Pane 7"));
        EXPECT_EQ(fit(3, col), QStringLiteral("---"));
        EXPECT_EQ(fit(7, col), QStringLiteral("r.dat"));
        EXPECT_FLOAT_EQ(float(book->read_cell_number("Fit results", 10, col)), window->fitparameter(1));
        // No optical functions: the final numbers follow the fit parameters after one empty row.
        EXPECT_EQ(fit(13, col), QStringLiteral("5"));
    }
    // One digit, the decimal point and 7 decimals make 9 characters.
    EXPECT_EQ(book->read_cell_text_with_format("Fit results", 4, 2).size(), 9);  // 7 decimals
    EXPECT_TRUE(fit(1, 5).isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pane 7"));

    // A column whose sample cell was emptied is found again.
    book->write_cell_text("Fit results", 2, 3, QString());
    window->export_fit_results_to_workbook(0);
    EXPECT_EQ(fit(2, 3), QStringLiteral("Pane 7"));
    EXPECT_TRUE(fit(2, 5).isEmpty());

    // Another fit parameter: option 0 asks (No keeps the sheet), option 1 starts again in column 2.
    auto added = std::make_unique<fit_parameter>();
    added->short_name = QStringLiteral("Extra");
    // The list takes over ownership. A third parameter no longer fits the header written for two,
    // which is what the next exports have to notice.
    window->fit_parameters->items.push_back(std::move(added));
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::no);
    window->export_fit_results_to_workbook(0);
    EXPECT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(fit(2, 4), QStringLiteral("Pane 7"));
    window->export_fit_results_to_workbook(1);
    // The count is still 1, so option 1 replaced the sheet without a question. The new parameter
    // follows the first two in row 12.
    EXPECT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(fit(12, 1), window->fitparameter_name(3));
    EXPECT_EQ(fit(1, 2), QStringLiteral("1"));
    // Column 3 held an earlier export; its empty sample cell shows that the old columns were
    // erased and not just overwritten.
    EXPECT_TRUE(fit(2, 3).isEmpty());
    // Option 2 writes the header alone.
    window->export_fit_results_to_workbook(2);
    EXPECT_TRUE(fit(2, 2).isEmpty());
    EXPECT_EQ(fit(1, 1), QStringLiteral("Fit results"));
}

TEST_F(workbook_exports_test, acquisition_results_with_their_own_options)
{
    window->sample_description_text = QStringLiteral("S1");
    // Option 1 on a sheet that does not match asks; No says so and writes nothing.
    window->export_data_acquisition_results_to_workbook(1);
    EXPECT_EQ(scripted_dialogs().messages().back(), QStringLiteral("No data written to the worksheet!"));
    EXPECT_TRUE(acquired(1, 1).isEmpty());
    // Option 2 writes the header without asking, then the data.
    scripted_dialogs().clear();
    window->export_data_acquisition_results_to_workbook(2);
    // The sheet matches after the option 2 export, so option 1 now adds column 3 without asking.
    window->export_data_acquisition_results_to_workbook(1);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(acquired(1, 1), QStringLiteral("Data acquisition results"));
    EXPECT_EQ(acquired(2, 1), QStringLiteral("Sample"));
    EXPECT_EQ(acquired(3, 1), QStringLiteral("Thickness"));
    EXPECT_EQ(acquired(4, 1), QStringLiteral("nm"));
    // Column 1 holds the x values and each export column the y values. The first point is in row 5
    // and the last in row 4 + no_points, so the next spectrum's unit row follows with no gap.
    const Tgeneric_y_field& measured = *window->the_spectra->spectrum(0)->experiment;
    EXPECT_FLOAT_EQ(float(book->read_cell_number("Data acquisition results", 5, 1)), measured.xval(0));
    for (int col = 2; col <= 3; ++col) {
        EXPECT_EQ(acquired(2, col), QStringLiteral("S1"));
        EXPECT_EQ(acquired(3, col), QStringLiteral("5"));
        EXPECT_EQ(acquired(4, col), window->default_name_of_spectrum_object(*window->the_spectra->spectrum(0)));
        EXPECT_FLOAT_EQ(float(book->read_cell_number("Data acquisition results", 5, col)), measured.yval(0));
    }
    // The second spectrum's block follows the first one's points.
    EXPECT_EQ(acquired(5 + measured.no_points, 1), QStringLiteral("nm"));
    // Option 0 writes a new header only.
    window->export_data_acquisition_results_to_workbook(0);
    // The empty sample cell shows the data gone, while the label in column 1 shows that the header
    // was written anew.
    EXPECT_TRUE(acquired(2, 2).isEmpty());
    EXPECT_EQ(acquired(3, 1), QStringLiteral("Thickness"));
}

}  // namespace
