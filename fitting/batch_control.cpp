/*
 * Lays out and reads the workbook sheets of a batch fit, in which inputs are rows and samples are
 * columns. The rows follow from input_rows, the configuration's spectra and measured plates in a
 * fixed order, together with the number of fit steps and fit parameters. The prepare methods write
 * labels and default options, the scan and file methods enter file names, and the accessors find a
 * sample's column by its name in row 2 of the results sheet. Layout and accessors compute their
 * rows separately, so an offset changed in one place has to be changed in the others. Public calls
 * do nothing or return an empty value without an engine, while the private writers rely on their
 * callers for that check.
 */
#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "foundation/basics_extension.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "objects/report_window_service.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"

#include <QLatin1String>

using namespace batch_sheets;

batch_control::batch_control(report_window_service& book, batch_engine* engine) : book(book), engine(engine)
{
    // Only the interval is set here; the timer is not started.
    thetimer.setInterval(200);
    QObject::connect(&thetimer, &QTimer::timeout, [this] { thetimerTimer(); });
}

batch_control::~batch_control() = default;

// The book's cursor counts from 0, its cell calls from 1.
int32_t batch_control::current_column() const
{
    return book.col() + 1;
}

// Column 1 holds the labels, so a cursor there gives the message and 0, which callers must treat
// as no sample.
int32_t batch_control::current_sample_column() const
{
    const int32_t column = current_column();
    if (column >= 2)
        return column;
    show_message(QStringLiteral("Please select a cell in a sample column first!"));
    return 0;
}

// ---- Counts ----

std::vector<batch_control::input_row> batch_control::input_rows() const
{
    // The order in which entries are added is the row order on the results and input options
    // sheets. An ellipsometry spectrum takes two rows and a measured plate three, so one plain
    // spectrum, one ellipsometry spectrum and one plate give 1 + 2 + 3 = 6 rows. Spectra that do
    // not import measured data get none.
    std::vector<input_row> rows;
    if (!engine)
        return rows;
    if (Tspectra_list* spectra = engine->batch_spectra())
        for (int32_t i = 0; i < spectra->count(); ++i) {
            TSpectrum_simulation* spectrum = spectra->spectrum(i);
            if (!spectrum || !spectrum->import_measured_data)
                continue;
            if (dynamic_cast<TEllipsometry*>(spectrum)) {
                rows.push_back({input_kind::psi, spectrum, nullptr, spectrum->name() + QStringLiteral(": Psi")});
                rows.push_back({input_kind::delta, spectrum, nullptr, spectrum->name() + QStringLiteral(": Delta")});
            } else {
                rows.push_back({input_kind::spectrum, spectrum, nullptr, spectrum->name()});
            }
        }
    if (Tlayer_stack_list* stacks = engine->batch_layer_stacks())
        for (int32_t s = 0; s < stacks->count(); ++s) {
            const Tlayer_controller* stack = stacks->stack(s);
            for (int32_t e = 0; stack && e < stack->count(); ++e) {
                auto* plate = dynamic_cast<Plate_measured*>(stack->entry(e));
                // The cast also accepts classes derived from Plate_measured; the type number
                // narrows it to the plain kind.
                if (!plate || plate->type_id != layer_type::plate_measured)
                    continue;
                rows.push_back({input_kind::plate_t, nullptr, plate, plate->coating_name + QStringLiteral(": T")});
                rows.push_back(
                    {input_kind::plate_r_top, nullptr, plate, plate->coating_name + QStringLiteral(": R top")});
                rows.push_back(
                    {input_kind::plate_r_bottom, nullptr, plate, plate->coating_name + QStringLiteral(": R bottom")});
            }
        }
    return rows;
}

// Counted afresh from the configuration on each call, so it can differ from the labels on a sheet
// written earlier; number_of_spectra counts those.
int32_t batch_control::n() const
{
    return int32_t(input_rows().size());
}

int32_t batch_control::m() const
{
    const nv_fp_set_list* steps = engine ? engine->batch_fit_steps() : nullptr;
    return steps ? steps->no_items() : 0;
}

// 0 when there is no engine or no parameter list, so loops bounded by it never touch a missing
// list.
int32_t batch_control::k() const
{
    const Tfit_parameter_list* parameters = engine ? engine->batch_fit_parameters() : nullptr;
    return parameters ? parameters->no_fit_parameters() : 0;
}

// ---- Preparation ----

void batch_control::write_pre_fit_sheet()
{
    // Rewrites the sheet with the present parameter values as its one set; sets entered before are
    // cleared.
    select_or_create(book, pre_fit_sheet);
    book.clear_sheet();
    book.write_cell_text(pre_fit_sheet, 1, 1, QStringLiteral("Parameter set name"));
    book.write_cell_text(pre_fit_sheet, 1, 2, QStringLiteral("Set 1"));
    const Tfit_parameter_list* parameters = engine->batch_fit_parameters();
    for (int32_t i = 0; i < k(); ++i) {
        // Parameters count from 0 here and start in row 3, below the title row and an empty row 2.
        book.write_cell_text(pre_fit_sheet, i + 3, 1, parameters->fit_parameter_name(i));
        book.write_cell_number(pre_fit_sheet, i + 3, 2, parameters->fit_parameter_value(i));
    }
}

// One row per input in the order of input_rows, the first in row 2. Spectrum inputs get the folder
// of their last import and default format, option and extension; a plate gets just its label. The
// data smoothing column has only its title.
void batch_control::write_input_options()
{
    select_or_create(book, input_options_sheet);
    book.clear_sheet();
    const QStringList titles{QStringLiteral("Spectrum"), QStringLiteral("Path"), QStringLiteral("Input format"),
                             QStringLiteral("Input option"), QStringLiteral("Extension"),
                             QStringLiteral("Data smoothing")};
    for (int32_t c = 0; c < titles.size(); ++c)
        book.write_cell_text(input_options_sheet, 1, c + 1, titles.at(c));
    int32_t row = 2;
    for (const input_row& input : input_rows()) {
        book.write_cell_text(input_options_sheet, row, 1, input.label);
        if (input.spectrum) {
            const bool ellipsometry = input.kind != input_kind::spectrum;
            const QString& last_import = input.spectrum->experiment->import_dialog.file_name;
            book.write_cell_text(input_options_sheet, row, 2, folder_of(last_import));
            book.write_cell_number(input_options_sheet, row, 3, ellipsometry ? 1 : 2);
            book.write_cell_number(input_options_sheet, row, 4, input.kind == input_kind::delta ? 2 : 1);
            book.write_cell_text(input_options_sheet, row, 5, ellipsometry ? QStringLiteral("std") : QString());
        }
        // Counted for plates as well, so that input number i stays in row i + 1, where
        // set_input_path and get_input_path look for it.
        ++row;
    }
}

// Places the blocks of labels one below the other, with an empty row between them. With 4 inputs,
// 2 fit steps and 3 parameters the inputs are in rows 6 to 9, "Fit" in 11, the pre-fit set in 12,
// the deviation in 13, the steps in 16 and 17, the parameters in 20 to 22 and "Functions" in 24.
void batch_control::write_result_labels(bool whole_page)
{
    const int32_t rows = n();
    const int32_t steps = m();
    const int32_t parameters = k();
    select_or_create(book, results_sheet);
    // Without whole_page the sheet is not cleared, so the sample names and input files in the
    // upper rows survive and just the labels below the inputs are written again.
    if (whole_page) {
        book.clear_sheet();
        book.write_cell_text(results_sheet, 1, 1, QStringLiteral("Sample"));
        book.write_cell_text(results_sheet, 2, 1, QStringLiteral("Name"));
        book.write_cell_text(results_sheet, 3, 1, QStringLiteral("Parameter"));
        book.write_cell_text(results_sheet, 5, 1, QStringLiteral("Spectra"));
        int32_t row = first_input_row;
        for (const input_row& input : input_rows())
            book.write_cell_text(results_sheet, row++, 1, input.label);
    }
    book.write_cell_text(results_sheet, rows + 7, 1, QStringLiteral("Fit"));
    book.write_cell_text(results_sheet, rows + 8, 1, QStringLiteral("Pre-fit set"));
    book.write_cell_text(results_sheet, rows + 9, 1, QStringLiteral("Fit deviation"));
    book.write_cell_text(results_sheet, rows + 11, 1, QStringLiteral("Fit parameter sets"));
    const nv_fp_set_list* sequence = engine->batch_fit_steps();
    for (int32_t i = 1; i <= steps; ++i)
        book.write_cell_text(results_sheet, rows + 11 + i, 1, sequence->fp_set_name(i));
    book.write_cell_text(results_sheet, rows + steps + 13, 1, QStringLiteral("Parameters"));
    const Tfit_parameter_list* list = engine->batch_fit_parameters();
    // The loop counts from 1 to match the rows, the parameter list from 0; the step names above
    // are asked for from 1.
    for (int32_t i = 1; i <= parameters; ++i)
        book.write_cell_text(results_sheet, rows + steps + 13 + i, 1, list->fit_parameter_name(i - 1));
    book.write_cell_text(results_sheet, rows + steps + parameters + 15, 1, QStringLiteral("Functions"));
    book.grid_update();
}

void batch_control::prepare_new_batch()
{
    if (!engine)
        return;
    write_pre_fit_sheet();
    write_input_options();
    write_result_labels(true);
}

void batch_control::prepare_results_page()
{
    if (engine)
        write_result_labels(true);
}

// For a changed fit on the same measurements: the input options sheet and the upper part of the
// results sheet stay as they are.
void batch_control::prepare_new_batch_fit_keeping_spectra()
{
    if (!engine)
        return;
    write_pre_fit_sheet();
    write_result_labels(false);
}

// Reads the acquisition sheet in report_window and writes to book. Without that sheet nothing is
// prepared and the present pages remain.
void batch_control::generate_batch_control_results_page_using_workbook_spectra()
{
    if (!engine || !report_window || !report_window->select_sheet(acquisition_sheet))
        return;
    prepare_new_batch();
    book.write_cell_text(input_options_sheet, 2, 2, QStringLiteral("workbook"));
    // Stays 1 when the acquisition sheet has no samples, and the loop over the columns below then
    // writes nothing.
    int32_t last_column = 1;
    for (int32_t c = 2; !report_window->cell_is_empty(acquisition_sheet, 2, c); ++c) {
        book.write_cell_text(results_sheet, 2, c, report_window->read_cell_text(acquisition_sheet, 2, c));
        last_column = c;
    }
    // Each input cell gets a reference instead of a file name: the sheet name followed by the
    // input's number + 4, a 1 and the sample's number. The first input of the first sample ends in
    // ",5,1,1", the third input in column 4 in ",7,1,3". The loop ends at the empty row below the
    // input labels.
    for (int32_t i = 0; !book.cell_is_empty(results_sheet, i + first_input_row, 1); ++i)
        for (int32_t c = 2; c <= last_column; ++c)
            book.write_cell_text(results_sheet, i + first_input_row, c,
                                 acquisition_sheet + u',' + QString::number(i + 5) + QStringLiteral(",1,") +
                                     QString::number(c - 1));
    book.grid_update();
}

void batch_control::load_data_acquisition_file_and_generate_results_page()
{
    if (!engine || !report_window)
        return;
    int filter_index = 1;
    const QString file = dialogs().open_file_name(QStringLiteral("Open"), QString(), workbook_filter, filter_index);
    if (file.isEmpty())
        return;
    // The file is loaded into report_window, where the method called below looks for the
    // acquisition sheet. After a failed load the batch sheets are left alone.
    if (!report_window->loadfromfile(file, QStringLiteral("2007"))) {
        show_message(QStringLiteral("Error: ") + file + QStringLiteral(" could not be opened!"));
        return;
    }
    generate_batch_control_results_page_using_workbook_spectra();
}

void batch_control::prepare_sample_series()
{
    if (!engine)
        return;
    const QString caption = QStringLiteral("Acquire a series of spectra");
    int32_t samples = 0;
    QString text = QStringLiteral("1");
    // Asks again until the text is a whole number above 0. Cancelling here leaves the sheets
    // unchanged.
    do {
        if (!dialogs().input_box(caption, QStringLiteral("Enter number of samples: "), text))
            return;
    } while (!integer_from_string(text.trimmed(), samples) || samples <= 0);
    // From here on the old results are gone: cancelling the question for the name leaves a
    // labelled page without samples.
    prepare_results_page();
    QString basic_name = QStringLiteral("Sample");
    if (!dialogs().input_box(caption, QStringLiteral("Basic sample name: "), basic_name))
        return;
    for (int32_t i = 1; i <= samples; ++i)
        book.write_cell_text(results_sheet, 2, i + 1, series_sample_name(basic_name, i));
    book.grid_update();
}

// Pads to at least five digits: "Sample" and 7 give "Sample00007". A longer number such as 123456
// is kept whole.
QString series_sample_name(const QString& basic_name, int32_t number)
{
    return basic_name + QString::number(number).rightJustified(5, u'0');
}

void batch_control::prepare_optoplex_ngq_batch_fit()
{
    prepare_whole_file_batch(false);
}

void batch_control::prepare_von_ardenne_exsitu_batch_fit()
{
    prepare_whole_file_batch(true);
}

// One file holds the spectra of many positions, and each position becomes a sample.
void batch_control::prepare_whole_file_batch(bool von_ardenne)
{
    if (!engine)
        return;
    make_sure_sheets_exist();
    QString file;
    // The import comes before the results page is rewritten, so a failed or cancelled one leaves
    // the earlier results in place.
    std::vector<float> positions;
    if (!engine->import_outside_positions(von_ardenne ? batch_engine::outside_file::von_ardenne_exsitu
                                                      : batch_engine::outside_file::optoplex_ngq,
                                          file, positions))
        return;
    prepare_results_page();
    for (size_t i = 0; i < positions.size(); ++i) {
        const QString name = QString::number(i + 1);
        // The page was just cleared and has its label in column 1, so the samples land in columns
        // 2, 3 and so on. The name must be entered first, because set_sample_parameter finds the
        // column by it.
        add_sample(name);
        set_sample_parameter(name, positions[i]);
    }
    const Tspectra_list* spectra = engine->batch_spectra();
    for (int32_t j = 1; spectra && j <= spectra->count(); ++j) {
        book.write_cell_text(input_options_sheet, j + 1, 2, file);
        // The same file goes into each of these rows; the format entry tells the two kinds of file
        // apart.
        book.write_cell_text(input_options_sheet, j + 1, 3, von_ardenne ? QStringLiteral("-2") : QStringLiteral("-1"));
    }
    book.grid_update();
}

void batch_control::new_batch_fit_for_optoplex_51_files()
{
    if (!engine)
        return;
    prepare_results_page();
    int32_t pane_id = 0;
    QString text = QString::number(engine->current_optoplex_51_pane_id());
    // Starts from the engine's current pane and repeats until a whole number is entered. The
    // results page has already been rewritten by then.
    do {
        if (!dialogs().input_box(QStringLiteral("Optoplex pane ID"), QStringLiteral("Enter pane ID: "), text))
            return;
    } while (!integer_from_string(text.trimmed(), pane_id));
    engine->batch_set_view_label(QStringLiteral("optoplex 51 pane id"), QString::number(pane_id));
    QString folder;
    if (!engine->extract_optoplex_51_pane(pane_id, folder))
        return;
    // Set before the scan, which without its dialog searches last_scan_folder.
    last_scan_folder = folder;
    scan_directory(false, true);
}

// False when that part of the name is missing or not a whole number; the caller then leaves the
// position cell unwritten.
bool position_from_file_name(const QString& file_name, int32_t& position)
{
    return integer_from_string(item_from_string_user_separator(file_name, QStringLiteral("___"), 3).trimmed(),
                               position);
}

// Searches one folder for the files of each input and enters them along that input's row. File j
// goes to column j + 1 whatever its name, so the inputs of one sample line up only when their file
// lists have the same order and no gaps.
void batch_control::scan_directory(bool show_dialog, bool positions)
{
    if (!engine)
        return;
    make_sure_sheets_exist();
    if (show_dialog) {
        const QString folder =
            dialogs().folder_name(QStringLiteral("Select folder to be searched for spectra"), last_scan_folder);
        if (folder.isEmpty())
            return;
        last_scan_folder = check_path_for_backslash(folder);
    }
    // make_sure_sheets_exist may leave the other sheet selected, hence the selection here.
    select_or_create(book, results_sheet);
    int32_t counter = 0;
    for (const input_row& input : input_rows()) {
        QString part;
        switch (input.kind) {
        case input_kind::spectrum: part = input.spectrum->name(); break;
        case input_kind::psi: part = input.spectrum->name() + QStringLiteral("_psi_"); break;
        case input_kind::delta: part = input.spectrum->name() + QStringLiteral("_delta_"); break;
        case input_kind::plate_t: part = input.plate->coating_name + QStringLiteral("_T_"); break;
        case input_kind::plate_r_top: part = input.plate->coating_name + QStringLiteral("_R_top_"); break;
        case input_kind::plate_r_bottom: part = input.plate->coating_name + QStringLiteral("_R_bottom_"); break;
        }
        ++counter;
        QStringList files;
        // The name may stand anywhere in the file name: the psi row of a spectrum called "A" looks
        // for "*A_psi_*.*".
        get_filenames(last_scan_folder, u'*' + part + QStringLiteral("*.*"), files);
        for (int32_t j = 1; j <= files.size(); ++j) {
            const QString& file = files.at(j - 1);
            book.write_cell_text(results_sheet, counter + 5, j + 1, file);
            // Sample numbers, and positions where wanted, are taken from the files of the first
            // input alone; the other inputs add just their names.
            if (counter != 1)
                continue;
            book.write_cell_number(results_sheet, 2, j + 1, j);
            int32_t position = 0;
            if (positions && input.kind == input_kind::spectrum && position_from_file_name(file, position))
                book.write_cell_number(results_sheet, 3, j + 1, position);
        }
        if (input.spectrum) {
            book.write_cell_text(input_options_sheet, counter + 1, 2, last_scan_folder);
            book.write_cell_text(input_options_sheet, counter + 1, 5, QString());
        }
    }
    book.select_sheet(results_sheet);
    book.grid_update();
}

void batch_control::add_multiple_files(bool full_paths)
{
    if (!engine)
        return;
    // From the cursor's count from 0 to the sheet's row numbers, which the test below compares
    // with the input rows.
    const int32_t r = book.row() + 1;
    if (book.active_sheet_name().compare(results_sheet, Qt::CaseInsensitive) != 0 || r < first_input_row ||
        r >= first_input_row + n()) {
        show_message(QStringLiteral("Please select a cell in an input row of the sheet \"Results\" first!"));
        return;
    }
    int filter_index = 1;
    const QStringList files =
        dialogs().open_file_names(QStringLiteral("Add multiple files"), QString(), all_files_filter, filter_index);
    if (files.isEmpty())
        return;
    make_sure_sheets_exist();
    int32_t column = 1;
    // The label fills column 1, so new files are appended behind those already in this row.
    while (!book.cell_is_empty(results_sheet, r, column))
        ++column;
    for (int32_t i = 0; i < files.size(); ++i, ++column) {
        // A sample name that is already there is kept. New ones are numbered within this
        // selection, beginning with 1 at its first file.
        if (book.cell_is_empty(results_sheet, 2, column))
            book.write_cell_number(results_sheet, 2, column, i + 1);
        book.write_cell_text(results_sheet, r, column, full_paths ? files.at(i) : extract_filename(files.at(i)));
    }
    // Input rows start at 6 on the results sheet and at 2 on the options sheet, hence the
    // difference of 4.
    const int32_t option_row = r - 4;
    if (full_paths) {
        book.write_cell_text(input_options_sheet, option_row, 2, QStringLiteral("-3"));
        book.write_cell_text(input_options_sheet, option_row, 5, QString());
    } else {
        // An input has one folder for its whole row. A different one therefore also applies to the
        // file names entered before, which is why a warning is shown.
        const QString folder = folder_of(files.first());
        if (book.read_cell_text(input_options_sheet, option_row, 2) != folder) {
            show_message(QStringLiteral("Warning! File path is replaced!"));
            book.write_cell_text(input_options_sheet, option_row, 2, folder);
            book.write_cell_text(input_options_sheet, option_row, 5, QString());
        }
    }
    book.select_sheet(results_sheet);
    book.grid_update();
}

void batch_control::create_input_spectra_page()
{
    if (!engine)
        return;
    if (!book.select_sheet(input_spectra_sheet))
        book.create_sheet(input_spectra_sheet);
    // Carries the sample names from row 2 of the results sheet to row 1 here, in the same columns,
    // up to the first empty one.
    for (int32_t c = 2; !book.cell_is_empty(results_sheet, 2, c); ++c)
        book.write_cell_text(input_spectra_sheet, 1, c, book.read_cell_text(results_sheet, 2, c));
    book.select_sheet(input_spectra_sheet);
    book.grid_update();
}

void batch_control::show_start_value_page()
{
    if (!engine)
        return;
    // Labels and sample names are copied only when the sheet is new, so start values already
    // entered are kept.
    if (!book.select_sheet(start_values_sheet)) {
        book.create_sheet(start_values_sheet);
        // The row of "Functions" in write_result_labels, the last label it writes; the two
        // formulas belong together.
        const int32_t last_label_row = n() + m() + k() + 15;
        for (int32_t row = 1; row <= last_label_row; ++row)
            book.write_cell_text(start_values_sheet, row, 1, book.read_cell_text(results_sheet, row, 1));
        for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column)
            book.write_cell_text(start_values_sheet, 2, column, book.read_cell_text(results_sheet, 2, column));
    }
    book.select_sheet(start_values_sheet);
    book.grid_update();
}

void batch_control::save_template()
{
    if (engine && !book.savetofile(template_file(), QStringLiteral("2007")))
        show_message(QStringLiteral("Error: ") + template_file() + QStringLiteral(" could not be written!"));
}

void batch_control::load_template()
{
    if (!engine)
        return;
    if (!book.loadfromfile(template_file(), QStringLiteral("2007")))
        show_message(QStringLiteral("Error: ") + template_file() + QStringLiteral(" could not be read!"));
    book.grid_update();
}

// ---- The sample table ----

int32_t batch_control::add_sample(const QString& name)
{
    if (!engine)
        return 0;
    make_sure_sheets_exist();
    // The search begins at the label column, so row 2 needs its label first; prepare_results_page
    // writes it. A name already in use is not refused.
    int32_t column = 1;
    while (!book.cell_is_empty(results_sheet, 2, column))
        ++column;
    book.write_cell_text(results_sheet, 2, column, name);
    return column;
}

// The first column with this name wins, so a later duplicate is not reached. The search ends at
// the first empty cell of row 2, and 0 means not found.
int32_t batch_control::sample_column(const QString& name)
{
    for (int32_t column = 1; !book.cell_is_empty(results_sheet, 2, column); ++column)
        if (book.read_cell_text(results_sheet, 2, column) == name)
            return column;
    return 0;
}

void batch_control::set_sample_parameter(const QString& name, float value)
{
    if (!engine)
        return;
    if (const int32_t column = sample_column(name))
        book.write_cell_number(results_sheet, 3, column, value);
}

// The index counts inputs from 1, and input 1 is in row 2 below the titles.
void batch_control::set_input_path(int32_t index, const QString& path)
{
    if (!engine)
        return;
    make_sure_sheets_exist();
    book.write_cell_text(input_options_sheet, index + 1, 2, path);
}

void batch_control::set_input_format(int32_t index, int32_t format)
{
    if (!engine)
        return;
    make_sure_sheets_exist();
    book.write_cell_number(input_options_sheet, index + 1, 3, format);
}

// Selecting a sheet doubles as the test for its existence, so the active sheet may have changed
// afterwards.
void batch_control::make_sure_sheets_exist()
{
    for (const QString& sheet : {results_sheet, input_options_sheet})
        if (!book.select_sheet(sheet))
            book.create_sheet(sheet);
}

void batch_control::compute_max_column()
{
    if (!engine)
        return;
    // The number of the last filled column, label column included: the label and three samples
    // give 4.
    max_column = 0;
    while (!book.cell_is_empty(results_sheet, 2, max_column + 1))
        ++max_column;
}

// Counts labels downwards from the given row to the first empty cell. It relies on the empty row
// that write_result_labels leaves after each block.
int32_t batch_control::filled_labels_from(int32_t row)
{
    int32_t count = 0;
    while (!book.cell_is_empty(results_sheet, row + count, 1))
        ++count;
    return count;
}

// An unknown sample gives 0, which cannot be told from a stored 0.
float batch_control::get_sample_parameter(const QString& name)
{
    const int32_t column = engine ? sample_column(name) : 0;
    return column ? float(book.read_cell_number(results_sheet, 3, column)) : 0.0f;
}

float batch_control::get_sample_deviation(const QString& name)
{
    const int32_t column = engine ? sample_column(name) : 0;
    // Row 9 after the inputs is "Fit deviation". The inputs are counted from the labels on the
    // sheet, so the value is still found when the configuration has changed since.
    return column ? float(book.read_cell_number(results_sheet, number_of_spectra() + 9, column)) : 0.0f;
}

QString batch_control::get_prefit_result(const QString& name)
{
    const int32_t column = engine ? sample_column(name) : 0;
    return column ? book.read_cell_text(results_sheet, number_of_spectra() + 8, column) : QString();
}

QString batch_control::get_sample_spectrumfile(const QString& name, int32_t r)
{
    const int32_t column = engine ? sample_column(name) : 0;
    // r counts inputs from 1, and input 1 is in row 6. A row without a label is no input and gives
    // an empty text.
    if (!column || book.cell_is_empty(results_sheet, r + 5, 1))
        return QString();
    return book.read_cell_text(results_sheet, r + 5, column);
}

void batch_control::set_sample_spectrumfile(const QString& name, int32_t r, const QString& file)
{
    const int32_t column = engine ? sample_column(name) : 0;
    if (column && !book.cell_is_empty(results_sheet, r + 5, 1))
        book.write_cell_text(results_sheet, r + 5, column, file);
}

QString batch_control::get_fitparameter_name(int32_t index)
{
    // Index 1 is the first parameter, one row below the "Parameters" label. Inputs and steps are
    // counted from the present configuration, so the sheet has to be labelled for that same
    // configuration.
    return engine ? book.read_cell_text(results_sheet, n() + m() + 13 + index, 1) : QString();
}

float batch_control::get_fitparameter_value(const QString& name, int32_t index)
{
    const int32_t column = engine ? sample_column(name) : 0;
    return column ? float(book.read_cell_number(results_sheet, n() + m() + 13 + index, column)) : 0.0f;
}

int32_t batch_control::number_of_fitparameters()
{
    // Starts at the first parameter row, 14 after inputs and steps, and ends at the empty row
    // above "Functions".
    return engine ? filled_labels_from(n() + m() + 14) : 0;
}

QString batch_control::get_input_path(int32_t index)
{
    return engine ? book.read_cell_text(input_options_sheet, index + 1, 2) : QString();
}

int32_t batch_control::number_of_spectra()
{
    return engine ? filled_labels_from(first_input_row) : 0;
}

QString batch_control::name_of_spectrum(int32_t i)
{
    return engine ? book.read_cell_text(results_sheet, i + 5, 1) : QString();
}
