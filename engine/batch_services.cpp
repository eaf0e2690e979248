// What the batch fit window asks of the engine main window.

#include "engine/keldo_98_main.h"

#include "fitting/batch_sheets.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_coating_data.h"
#include "layers/measured_layers.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/views_list.h"

#include <QImage>
#include <QPushButton>

#include <algorithm>

// Answers the batch fit window's requests to the engine: scripts, pictures, and spectra moved
// between the model and the batch workbook. Requests that need acquisition devices, integral
// quantities or a PDF report do nothing or return false. Import and export treat the input sheet
// as blocks stacked downward, with a sample's values in its own column and column 1 telling the
// import where a block ends. The row runs on from one block to the next, so the order of spectra
// and layers must match the order of the blocks.
bool TKELDO_98_main::batch_integral_quantities(QStringList&, std::vector<float>&)
{
    return false;
}

bool TKELDO_98_main::batch_view_page_shown() const
{
    // isHidden asks about the button itself, so a minimized window does not change the answer.
    return main_view_button && !main_view_button->isHidden();
}

QString TKELDO_98_main::batch_configuration_folder() const
{
    return batch_sheets::folder_of(OpenDialog1.file_name);
}

void TKELDO_98_main::batch_run_pre_fit_script()
{
    if (!pre_fit_script.isEmpty())
        views->execute_script_by_name(pre_fit_script);
}

bool TKELDO_98_main::batch_save_view_picture(const QString& file_name)
{
    // At least 640 by 480: a window of 500 by 900 gives a picture of 640 by 900. The fill is
    // needed because a new QImage holds undefined pixels.
    QImage picture(std::max(width(), 640), std::max(height(), 480), QImage::Format_RGB32);
    picture.fill(Qt::white);
    external_view_update(picture);
    if (picture.save(file_name, "JPG"))
        return true;
    show_message(QStringLiteral("The picture of the current view could not be written to ") + file_name +
                 QStringLiteral("."));
    return false;
}

// The engine main window keeps no PDF report; the coating-design window adds the page to its own.
void TKELDO_98_main::batch_add_view_to_pdf_report()
{
}

bool TKELDO_98_main::batch_acquire_spectra()
{
    refuse(QStringLiteral("Acquiring spectra without acquisition devices"));
    return false;
}

// Looks at column 1 and starts one row below the given one, whose own cell is not tested: from row
// 3, with rows 4 to 9 filled, the result is 10.
int32_t TKELDO_98_main::first_empty_input_row_below(int32_t row)
{
    const QString& sheet = batch_sheets::input_spectra_sheet;
    do
        ++row;
    while (!the_batch_control->cell_is_empty(sheet, row, 1));
    return row;
}

// True means that the sheet was found, not that every block could be read.
bool TKELDO_98_main::import_all_spectra_from_batch_control_column(int32_t column)
{
    using namespace batch_sheets;
    Tbatch_control& book = *the_batch_control;
    if (!book.select_sheet(input_spectra_sheet)) {
        show_message(QStringLiteral("Error: No input spectra found in batch control workbook!"));
        update_plot();
        return false;
    }
    int32_t row = 2;
    for (int32_t i = 0; i < the_spectra->count(); ++i) {
        // The first block is read from row 3. Later ones start two rows below the empty row that
        // ended the block before: an empty row 10 leads to row 12.
        row += i == 0 ? 1 : 2;
        TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
        if (spectrum && spectrum->import_measured_data) {
            Tgeneric_y_field& measured = *spectrum->experiment;
            if (import_or_keep(measured, [&] {
                    return import_from_arbitrary_workbook_with_offset(measured, book, input_spectra_sheet, row, 1,
                                                                      column - 2);
                })) {
                spectrum->after_import_action();
                apply_batch_smoothing(*spectrum, i + 2);
            }
        }
        // Runs for spectra that take no import too, so that their block is passed over.
        row = first_empty_input_row_below(row);
    }
    if (stacks->number_of_measured_plates() > 0)
        for (int32_t k = 0; k < stacks->count(); ++k) {
            Tlayer_controller& stack = *stacks->stack(k);
            for (int32_t j = 0; j < stack.count(); ++j) {
                auto* plate = dynamic_cast<Plate_measured*>(stack.entry(j));
                // Skipped plates do not move the row, so the sheet must hold no blocks for them.
                if (!plate || dynamic_cast<Glass_coating*>(plate) || !plate->my_data)
                    continue;
                Tmeasured_coating_data& data = *plate->my_data;
                // Each remaining plate uses up three blocks, t, r_top and r_bottom, in this order.
                for (auto import : {&Tmeasured_coating_data::import_t_from_arbitrary_workbook_with_offset,
                                    &Tmeasured_coating_data::import_r_top_from_arbitrary_workbook_with_offset,
                                    &Tmeasured_coating_data::import_r_bottom_from_arbitrary_workbook_with_offset}) {
                    row += 2;
                    (data.*import)(book, QStringLiteral("Input data"), row, 1, column - 2);
                    row = first_empty_input_row_below(row);
                }
                update_data();
                update_plot();
            }
        }
    update_plot();
    return true;
}

bool TKELDO_98_main::export_all_spectra_to_batch_control_column(int32_t column)
{
    using namespace batch_sheets;
    Tbatch_control& book = *the_batch_control;
    // Writing into a batch workbook without the sheet would overwrite its active sheet.
    select_or_create(book, input_spectra_sheet);
    book.write_cell_text(input_spectra_sheet, 1, column, book.read_cell_text(results_sheet, 1, column));
    int32_t row = 3;
    for (int32_t i = 0; i < the_spectra->count(); ++i) {
        TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
        if (!spectrum)
            continue;
        book.write_cell_text(input_spectra_sheet, row, 1, spectrum->name());
        ++row;
        // One empty row stays between blocks: with the name in row 3 and 10 rows reported from row
        // 4 on, the next name goes to row 15.
        row += rows_written_exporting_to_arbitrary_workbook(*spectrum->experiment, book, input_spectra_sheet, row,
                                                            column) +
               1;
    }
    return true;
}
