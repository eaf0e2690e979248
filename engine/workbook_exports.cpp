// The two result exports into the engine-wide workbook: one column per sample behind a header
// column that must still match the configuration.

#include "engine/keldo_98_main.h"

#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"

namespace {
namespace workbook_exports_unit {

// Both names serve twice, as the sheet's name and as the text of its cell (1, 1), which the header
// checks compare. A changed name therefore no longer matches sheets written before.
const QString acquisition_sheet = QStringLiteral("Data acquisition results");
const QString fit_sheet = QStringLiteral("Fit results");
// Rows 1 to 5 of the header column of "Fit results".
QStringList fit_results_labels()
{
    // Entry i belongs in row i + 1. Row 6 stays empty, as the spectra start in row 7.
    return {fit_sheet, QStringLiteral("Sample"), QStringLiteral("Parameter"), QStringLiteral("Deviation"),
            QStringLiteral("Info")};
}

const QString mismatch_question =
    QStringLiteral("Worksheet format does not match the present configuration! Erase the worksheet?");

// Empty list entries are left out, so a position in the result need not be the index in the list.
// Header, check and data go through this function alike, which keeps their rows in step.
std::vector<TSpectrum_simulation*> spectra_of(const Tspectra_list& list)
{
    std::vector<TSpectrum_simulation*> found;
    for (int32_t i = 0; i < list.count(); ++i)
        if (TSpectrum_simulation* each = list.spectrum(i))
            found.push_back(each);
    return found;
}

// The sheet selected, made first when it is missing.
Treport_window& sheet_selected(const QString& sheet)
{
    // The engine-wide workbook must exist by now: the pointer is used without a test.
    Treport_window& book = *engine_report_window();
    book.make_sure_sheet_exists(sheet);
    book.select_sheet(sheet);
    return book;
}

// From column 2 on, the first column whose row 2 is empty.
int32_t free_column(Treport_window& book, const QString& sheet)
{
    // Row 2 holds the sample name and so marks a column as taken. With columns 2 and 3 filled the
    // result is 4; a gap in the row is where the search ends.
    int32_t col = 2;
    while (!book.cell_is_empty(sheet, 2, col))
        ++col;
    return col;
}

}  // namespace workbook_exports_unit
}  // namespace

// ---- Data acquisition results ----

bool TKELDO_98_main::acquisition_header_ok()
{
    using namespace workbook_exports_unit;
    // Compares the title, "Sample" and the names of the final numbers. The unit and x value rows
    // further down take no part in the check.
    Treport_window& book = *engine_report_window();
    if (book.read_cell_text(acquisition_sheet, 1, 1) != acquisition_sheet ||
        book.read_cell_text(acquisition_sheet, 2, 1) != QStringLiteral("Sample"))
        return false;
    // Final numbers count from 1, so number 1 is in row 3, where write_acquisition_header starts
    // their names.
    for (int32_t i = 1; i <= final_numbers->no_final_numbers(); ++i)
        if (book.read_cell_text(acquisition_sheet, 2 + i, 1) != final_numbers->final_number_name(i))
            return false;
    return true;
}

// Clearing the sheet removes the sample columns along with the old header, so callers that must
// keep data have to ask first.
void TKELDO_98_main::write_acquisition_header()
{
    using namespace workbook_exports_unit;
    Treport_window& book = *engine_report_window();
    book.select_sheet(acquisition_sheet);
    book.clear_sheet();
    book.write_cell_text(acquisition_sheet, 1, 1, acquisition_sheet);
    book.write_cell_text(acquisition_sheet, 2, 1, QStringLiteral("Sample"));
    final_numbers->export_names_to_workbook_vertical(&book, acquisition_sheet, 3, 1);
    // The first row after the names. With 4 final numbers these take rows 3 to 6 and the first
    // spectrum begins in row 7: its unit there, then, for 100 points, x values in rows 8 to 107,
    // and the next spectrum's unit in row 108.
    int32_t row = 3 + final_numbers->no_final_numbers();
    for (TSpectrum_simulation* each : spectra_of(*the_spectra)) {
        const Tgeneric_y_field& measured = *each->experiment;
        book.write_cell_text(acquisition_sheet, row++, 1, unitstring_from_unit(measured.spectral_unit));
        for (int32_t i = 0; i < measured.no_points; ++i)
            book.write_cell_number_and_format(acquisition_sheet, row++, 1, measured.xval(i),
                                              each->plotpara.x_axis.decimals);
    }
}

// Goes down the same rows as write_acquisition_header: the spectrum's name stands beside the unit
// and the y values beside the x values. A change to the row order has to be made in both methods.
void TKELDO_98_main::write_acquisition_data(int32_t col)
{
    using namespace workbook_exports_unit;
    Treport_window& book = *engine_report_window();
    book.write_cell_text(acquisition_sheet, 2, col, sample_description_text);
    final_numbers->export_functions_to_workbook_vertical(&book, acquisition_sheet, 3, col);
    int32_t row = 3 + final_numbers->no_final_numbers();
    for (TSpectrum_simulation* each : spectra_of(*the_spectra)) {
        const Tgeneric_y_field& measured = *each->experiment;
        book.write_cell_text(acquisition_sheet, row++, col, default_name_of_spectrum_object(*each));
        // The loop ends at the shorter of the point count and the stored y values.
        const int32_t n = std::min(measured.no_points, int32_t(measured.y_data.size()));
        for (int32_t i = 0; i < n; ++i)
            book.write_cell_number_and_format(acquisition_sheet, row++, col, measured.yval(i),
                                              each->plotpara.y_axis.decimals);
    }
}

// Option 0 writes the header alone. Options 1 and 2 add a sample column; on a header that does not
// match, 1 asks before erasing and 2 erases at once. Other values write no cells, though the sheet
// has been made and selected by then.
void TKELDO_98_main::export_data_acquisition_results_to_workbook(int32_t option)
{
    using namespace workbook_exports_unit;
    Treport_window& book = sheet_selected(acquisition_sheet);
    if (option == 0) {
        write_acquisition_header();
        return;
    }
    if (option != 1 && option != 2)
        return;
    if (!acquisition_header_ok()) {
        if (option == 1 && !ask_yes_no(mismatch_question)) {
            show_message(QStringLiteral("No data written to the worksheet!"));
            return;
        }
        write_acquisition_header();
    }
    // The column is looked up after the header may have been rewritten: on the cleared sheet it is
    // 2 again, not the one behind the erased samples.
    write_acquisition_data(free_column(book, acquisition_sheet));
    book.grid_update();
}

// ---- Fit results ----

bool TKELDO_98_main::fit_results_header_ok()
{
    using namespace workbook_exports_unit;
    // Compares the five labels, the spectrum names from row 7 and the fit parameter names; the
    // functions below them are not compared. With 2 spectra and 3 parameters the names are in rows
    // 7 and 8, row 9 is empty and the parameters are in rows 10 to 12.
    Treport_window& book = *engine_report_window();
    const QStringList labels = fit_results_labels();
    for (qsizetype i = 0; i < labels.size(); ++i)
        if (book.read_cell_text(fit_sheet, int(i + 1), 1) != labels[i])
            return false;
    const std::vector<TSpectrum_simulation*> spectra = spectra_of(*the_spectra);
    const auto s = int32_t(spectra.size());
    for (int32_t i = 0; i < s; ++i)
        if (book.read_cell_text(fit_sheet, 7 + i, 1) != spectra[size_t(i)]->name())
            return false;
    for (int32_t n = 1; n <= no_fit_parameters(); ++n)
        if (book.read_cell_text(fit_sheet, 7 + s + n, 1) != fitparameter_name(n))
            return false;
    return true;
}

void TKELDO_98_main::write_fit_results_header()
{
    using namespace workbook_exports_unit;
    Treport_window& book = *engine_report_window();
    book.select_sheet(fit_sheet);
    book.clear_sheet();
    const QStringList labels = fit_results_labels();
    for (qsizetype i = 0; i < labels.size(); ++i)
        book.write_cell_text(fit_sheet, int(i + 1), 1, labels[i]);
    const std::vector<TSpectrum_simulation*> spectra = spectra_of(*the_spectra);
    const auto s = int32_t(spectra.size());
    for (int32_t i = 0; i < s; ++i)
        book.write_cell_text(fit_sheet, 7 + i, 1, spectra[size_t(i)]->name());
    for (int32_t n = 1; n <= no_fit_parameters(); ++n)
        book.write_cell_text(fit_sheet, 7 + s + n, 1, fitparameter_name(n));
    // One empty row follows the parameters, so 2 spectra and 3 parameters put the functions at row
    // 9 + 2 + 3 = 14. This call takes the column before the row, whereas the export of the final
    // numbers takes the row first.
    the_functions->export_functions_to_workbook_vertical(&book, fit_sheet, 1, 9 + s + no_fit_parameters());
}

void TKELDO_98_main::write_fit_results_data(int32_t col)
{
    using namespace workbook_exports_unit;
    Treport_window& book = *engine_report_window();
    // A running sample number: column 2 holds sample 1.
    book.write_cell_number(fit_sheet, 1, col, col - 1);
    book.write_cell_text(fit_sheet, 2, col, sample_description_text);
    book.write_cell_text(fit_sheet, 3, col, QStringLiteral("---"));
    book.write_cell_number_and_format(fit_sheet, 4, col, fit_deviation(), 7);
    const std::vector<TSpectrum_simulation*> spectra = spectra_of(*the_spectra);
    const auto s = int32_t(spectra.size());
    // The header has the spectrum's name in this row, the sample column the file its measured data
    // were last imported from.
    for (int32_t i = 0; i < s; ++i)
        book.write_cell_text(fit_sheet, 7 + i, col, spectra[size_t(i)]->experiment->last_import_file);
    const int32_t p = no_fit_parameters();
    for (int32_t n = 1; n <= p; ++n)
        book.write_cell_number_and_format(fit_sheet, 7 + s + n, col, fitparameter(n), fitparameter_decimals(n));
    the_functions->export_to_workbook_vertical(&book, fit_sheet, col, 9 + s + p);
    // The final numbers follow directly below the function values, hence the offset by
    // no_optical_functions().
    final_numbers->export_functions_to_workbook_vertical(&book, fit_sheet, 9 + s + p + no_optical_functions(), col);
    setWindowTitle(sample_description_text);
}

// The option numbers differ from those of the acquisition export: here 2 writes the header alone,
// 0 asks before erasing a sheet that does not match, and 1 erases it without asking. After a "no"
// nothing is written.
void TKELDO_98_main::export_fit_results_to_workbook(int32_t option)
{
    using namespace workbook_exports_unit;
    Treport_window& book = sheet_selected(fit_sheet);
    if (option == 2) {
        write_fit_results_header();
        return;
    }
    if (option != 0 && option != 1)
        return;
    if (!fit_results_header_ok()) {
        if (option == 0 && !ask_yes_no(mismatch_question))
            return;
        write_fit_results_header();
    }
    write_fit_results_data(free_column(book, fit_sheet));
    book.grid_update();
}

void TKELDO_98_main::the_export_buttonClick()
{
    // Option 0, so that a click on the button never erases a sheet without the question.
    export_fit_results_to_workbook(0);
}
