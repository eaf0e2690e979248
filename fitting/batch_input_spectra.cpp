// A sample's spectra into the model, from the source "Input options" row 2 chooses: one file per
// input row, cell blocks of the engine-wide workbook, one outside file holding every position, or
// the sheet "Input spectra"; and the acquisition of spectra into the files the batch names.

#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "foundation/bulk_analysis.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "layers/measured_layers.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/exsitu_formats.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/report_window_service.h"
#include "spectra/ellipsometry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

using namespace batch_sheets;

namespace {
namespace batch_input_spectra_unit {

// Rounds a cell number with nearbyint, so in the default rounding mode halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. NaN, infinities and magnitudes from 2e9 up give 0, which
// keeps the cast inside the int32 range.
int32_t rounded(long double value)
{
    return std::isfinite(value) && std::fabs(value) < 2e9L ? int32_t(std::nearbyint(value)) : 0;
}

// The file itself, else a file whose name differs only in letter case, else the name as given.
QString existing_file(const QString& name)
{
    // The exact name is tried first, so a file with the given spelling wins over one that differs
    // in case. The result may still name no file; callers that must know test it again with
    // exist().
    if (exist(name))
        return name;
    const QString other_case = path_with_existing_case(name);
    return exist(other_case) ? other_case : name;
}

// Runs a reader; a reader that raises leaves its reason on the message board. True when it ran.
bool read_guarded(const QString& file_name, const std::function<void()>& read)
{
    // Catches what derives from std::exception and turns it into a board message with the file
    // name, so one bad file does not end the loading of the other rows. The false result lets
    // load_from_whole_file stop early.
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        message_board_message(QStringLiteral("Error reading ") + file_name + QStringLiteral(": ") +
                              QString::fromLocal8Bit(error.what()));
        return false;
    }
}

}  // namespace batch_input_spectra_unit
}  // namespace

using namespace batch_input_spectra_unit;

// Gets the name as the batch asked for it, not the case-corrected one, so the user sees what the
// workbook led to. The board is brought up where it exists.
void batch_control::report_missing_file(const QString& file_name)
{
    message_board_message(QStringLiteral("File ") + file_name + QStringLiteral(" could not be found. No valid data!"));
    if (message_board)
        message_board->show_in_new_window();
}

// Builds the file name of input row r, counted from 1: folder and extension come from row r + 1 of
// the options sheet, the name from row r + 5 of the sample's results column. Folder "C:\data",
// cell "a7" and extension "txt" give "C:\data\a7.txt"; the dot is added here, so the extension
// cell holds none.
QString batch_control::input_file_name(int32_t r, int32_t column, bool full_path_allowed, bool trim_extension)
{
    QString path = book.read_cell_text(input_options_sheet, r + 1, 2);
    QString extension = book.read_cell_text(input_options_sheet, r + 1, 5);
    const QString cell = book.read_cell_text(results_sheet, r + 5, column);
    // With "-3" as folder, and a caller that allows it, the results cell already holds the
    // complete file name, so neither folder nor extension is applied.
    if (full_path_allowed && path.trimmed() == QLatin1String("-3"))
        return cell;
    // The mark counts only at the very start of the folder. It must be replaced before the test
    // for an absolute path below, which has to see the real folder.
    if (path.startsWith(user_data_folder_mark))
        path.replace(0, user_data_folder_mark.size(), GetRoamingUserAppDataPath());
    // An empty folder gets no separator, since one added here would turn it into a path from the
    // root and keep the configuration folder from being put in front.
    if (!path.isEmpty() && !path.endsWith(u'\\') && !path.endsWith(u'/'))
        path += separator_of(path);
    // A folder with neither a colon nor a leading slash counts as relative and is taken from the
    // folder of the batch configuration.
    if (!path.contains(u':') && !path.startsWith(u'/'))
        path = (engine ? engine->batch_configuration_folder() : QString()) + path;
    if (trim_extension)
        extension = extension.trimmed();
    return path + cell + (extension.isEmpty() ? QString() : u'.' + extension);
}

// Format and option of input row r, from columns 3 and 4. Imports, plates and the export during
// acquisition read the same two cells, so an acquired file is written with the settings it is
// later read with.
std::pair<int32_t, int32_t> batch_control::import_settings(int32_t r)
{
    return {rounded(book.read_cell_number(input_options_sheet, r + 1, 3)),
            rounded(book.read_cell_number(input_options_sheet, r + 1, 4))};
}

void batch_control::smooth(TSpectrum_simulation& spectrum, int32_t r)
{
    // Ranges stand in groups of three cells from column 6: lower limit, upper limit, number of
    // passes. Cells 400, 800, 3 followed by an empty column 9 give one smoothing call; the first
    // empty lower limit ends the list, so a gap hides the groups after it.
    for (int32_t c = 6; !book.cell_is_empty(input_options_sheet, r + 1, c); c += 3) {
        // The smoothing settings are members of the spectrum, so they must be set before the call,
        // and the last group's values stay in the object afterwards.
        spectrum.smooth_wn_min = float(book.read_cell_number(input_options_sheet, r + 1, c));
        spectrum.smooth_wn_max = float(book.read_cell_number(input_options_sheet, r + 1, c + 1));
        spectrum.smooth_times = rounded(book.read_cell_number(input_options_sheet, r + 1, c + 2));
        spectrum.do_data_smoothing();
    }
}

// Loads one sample, the column of the results sheet, into the model. Row 2 of the options sheet
// alone picks the source for the whole batch: an empty cell means the sheet with stored spectra,
// "workbook" means cell blocks, and -1 or -2 in column 3 means one file for all positions.
// Anything else is read as one file per input row.
void batch_control::loadspectra_at(int32_t column)
{
    if (!engine)
        return;
    engine->batch_set_sample_description(book.read_cell_text(results_sheet, 2, column));
    const QString source = book.read_cell_text(input_options_sheet, 2, 2);
    const int32_t whole_file = rounded(book.read_cell_number(input_options_sheet, 2, 3));
    if (book.cell_is_empty(input_options_sheet, 2, 2))
        engine->import_all_spectra_from_batch_control_column(column);
    else if (source.trimmed() == QLatin1String("workbook"))
        load_from_workbook(column);
    else if (whole_file == -1 || whole_file == -2)
        load_from_whole_file(column, whole_file == -2);
    else
        load_from_files(column);
    // The script runs after the loading, whichever source was used, so it finds the new spectra in
    // place. Selecting the results sheet last undoes any sheet change made while loading.
    engine->batch_run_pre_fit_script();
    book.select_sheet(results_sheet);
}

// Reads one file per input row. The walk stops at the first row without a spectrum; plates are
// left to load_plates, which goes through the rows again with its own count.
void batch_control::load_from_files(int32_t column)
{
    int32_t r = 0;
    for (const input_row& input : input_rows()) {
        // r is raised before any skip, so it stays the row's number in both sheets. Moving it
        // below a continue would pair later rows with the wrong file names and settings.
        ++r;
        if (!input.spectrum)
            break;
        const auto [format, option] = import_settings(r);
        TSpectrum_simulation& spectrum = *input.spectrum;
        if (input.kind == input_kind::spectrum) {
            const QString name = input_file_name(r, column, true, true);
            const QString file = existing_file(name);
            if (exist(file)) {
                if (format == 17)
                    spectrum.prepare_wvase32_import();
                // A file its reader refuses has been reported by the reader; only a raising read is tried
                // again.
                import_with_retries(*spectrum.experiment,
                                    [&] { return import_data_from_file(*spectrum.experiment, file, format, option); });
            } else {
                report_missing_file(name);
            }
            // These two steps also follow a missing file or a failed read, so they then work on
            // the data the spectrum already holds. Smoothing comes last because it is meant for
            // the data as it stands after the import.
            spectrum.after_import_action();
            smooth(spectrum, r);
            continue;
        }
        auto* ellipsometry = dynamic_cast<TEllipsometry*>(&spectrum);
        const QString file = existing_file(input_file_name(r, column, true, false));
        // A row that is no ellipsometry object, or whose file is absent, is passed over without a
        // message, unlike the plain spectra above.
        if (!ellipsometry || !exist(file))
            continue;
        read_guarded(file, [&] {
            // The format numbers have a meaning of their own here, separate from those given to
            // import_data_from_file. A number other than 1 to 3 reads nothing.
            switch (format) {
            case 1: ellipsometry->import_standard(file); break;
            case 2: ellipsometry->import_xy(file, 1); break;
            case 3: ellipsometry->import_sopra_ascii(file); break;
            default: break;
            }
        });
    }
    load_plates(column);
}

// Reads the spectra from blocks of the engine-wide workbook. Each results cell holds a reference
// of sheet, row, column and a fourth number, separated by commas, in place of a file name.
void batch_control::load_from_workbook(int32_t column)
{
    int32_t r = 0;
    for (const input_row& input : input_rows()) {
        ++r;
        if (!input.spectrum)
            break;
        // Delta rows have no reading of their own here. Without the report window there is no
        // workbook to read from, so the spectra are left as they are.
        if (input.kind == input_kind::delta || !report_window)
            continue;
        const QString reference = book.read_cell_text(results_sheet, r + 5, column);
        const QStringList items = reference.split(u',');
        int32_t row = 0, col = 0, fourth = 0;
        // The sheet is selected last in this chain, so a malformed reference leaves the selected
        // sheet alone. Numbers may have blanks around them, the sheet name is used exactly as
        // written, and items after the fourth are ignored.
        if (items.size() < 4 || !integer_from_string(items.at(1).trimmed(), row) ||
            !integer_from_string(items.at(2).trimmed(), col) || !integer_from_string(items.at(3).trimmed(), fourth) ||
            !report_window->select_sheet(items.at(0))) {
            report_missing_file(reference);
            continue;
        }
        if (auto* ellipsometry = dynamic_cast<TEllipsometry*>(input.spectrum)) {
            // For ellipsometry the selection is just the start cell, and the fourth number chooses
            // the reader, 1 or 2, instead of giving a width.
            report_window->set_selection(col, row, col, row);
            if (fourth == 1)
                ellipsometry->import_workbook(*report_window);
            else if (fourth == 2)
                ellipsometry->import_psidelta_from_workbook_and_convert_to_tancos(*report_window);
            continue;
        }
        // set_selection takes the column before the row, the reverse of the order in the
        // reference. "Data,3,2,10" selects row 3 from column 2 to column 12, eleven cells. It has
        // to come before import_workbook, which is handed no range.
        report_window->set_selection(col, row, col + fourth, row);
        import_workbook(*input.spectrum->experiment);
        input.spectrum->after_import_action();
    }
    load_plates(column);
}

// Reads all rows of one sample from a single file whose full name stands in the options sheet,
// with the flag choosing between two layouts. Data are found by the spectrum's own name and the
// sample's position.
void batch_control::load_from_whole_file(int32_t column, bool von_ardenne)
{
    const QString file = existing_file(book.read_cell_text(input_options_sheet, 2, 2));
    // Samples start in column 2, so the first sample has index 0 and column 5 has index 3.
    const int32_t sample_index = column - 2;
    int32_t position_row = 0, first_position_column = 0;
    // The first position is looked up once for all rows. A file without it is turned into an
    // exception so that read_guarded reports it like other read errors; the function then returns
    // before any spectrum or plate is touched.
    if (von_ardenne && !read_guarded(file, [&] {
            if (!von_ardenne_exsitu_find_first_position(file, position_row, first_position_column))
                throw std::runtime_error("no line \"Measurement position\"");
        }))
        return;
    for (const input_row& input : input_rows()) {
        if (!input.spectrum || input.kind == input_kind::delta)
            continue;
        Tgeneric_y_field& experiment = *input.spectrum->experiment;
        const QString name = input.spectrum->name();
        // Stays false when the reader raises, so after_import_action runs only for spectra that
        // took new data.
        bool read = false;
        read_guarded(file, [&] {
            read = import_or_keep(experiment, [&] {
                return von_ardenne
                           ? vonardenne_exsitu_import(experiment, file, name, first_position_column, sample_index)
                           : optoplex_exsitu_import(experiment, file, name, sample_index);
            });
        });
        if (read)
            input.spectrum->after_import_action();
    }
    load_plates(column);
}

// Called at the end of each of the three loaders here, so plates come from files of their own
// whichever of these sources the spectra had. Rows without a plate still count in r, which keeps r
// in step with the sheets.
void batch_control::load_plates(int32_t column)
{
    int32_t r = 0;
    for (const input_row& input : input_rows()) {
        ++r;
        if (!input.plate)
            continue;
        const auto [format, option] = import_settings(r);
        const QString name = input_file_name(r, column, false, false);
        const QString file = existing_file(name);
        if (!exist(file)) {
            report_missing_file(name);
            continue;
        }
        Tmeasured_coating_data& data = *input.plate->my_data;
        read_guarded(file, [&] {
            // The row's kind decides which measured quantity of the plate is filled; a plate row
            // that is neither of the first two kinds goes to the bottom side.
            switch (input.kind) {
            case input_kind::plate_t: data.import_t(file, format, option); break;
            case input_kind::plate_r_top: data.import_r_top(file, format, option); break;
            default: data.import_r_bottom(file, format, option); break;
            }
        });
    }
}

// ---- Acquisition ----

bool batch_control::acquire_spectra_at(int32_t column)
{
    // A failed acquisition returns before any file is written. The caller takes false as the
    // signal to end the series.
    if (!engine || !engine->batch_acquire_spectra())
        return false;
    int32_t r = 0;
    bool saved = true;
    for (const input_row& input : input_rows()) {
        ++r;
        if (input.kind != input_kind::spectrum)
            continue;
        const auto [format, option] = import_settings(r);
        const QString file = input_file_name(r, column, false, false);
        // The series' folder is made on its first sample; one that cannot be made is refused by the export.
        QDir().mkpath(QFileInfo(local_path(file)).absolutePath());
        // The export stands left of && on purpose: with the operands swapped, one failed file
        // would keep the remaining spectra of this sample from being written.
        saved = input.spectrum->export_original_experiment(file, format, option) && saved;
        // Smoothing follows the export, so the file gets the data as acquired and the smoothed
        // data stay in the model.
        smooth(*input.spectrum, r);
    }
    book.select_sheet(results_sheet);
    engine->batch_update_data();
    engine->batch_update_plot();
    return saved;
}

void batch_control::acquire_series_of_spectra()
{
    if (!engine)
        return;
    prepare_sample_series();
    // Anything but a yes, including a closed dialog, keeps the prompts on.
    user_prompt = dialogs().message_box(QStringLiteral("Acquire spectra without user prompts?"), QString(),
                                        dialog_buttons::yes_no, dialog_icon::question) != dialog_answer::yes;
    if (!user_prompt) {
        QString text = QStringLiteral("0");
        int32_t milliseconds = -1;
        // Asks until the text is a whole number of 0 or more; the rejected text stays in the box
        // for correction. Cancelling leaves the function before a sheet or a sample is touched by
        // the loop below.
        do {
            if (!dialogs().input_box(QStringLiteral("Data acquisition"),
                                     QStringLiteral("Enter delay between measurements [ms]: "), text))
                return;
        } while (!integer_from_string(text.trimmed(), milliseconds) || milliseconds < 0);
        delay = uint32_t(milliseconds);
        show_message(QStringLiteral("Press OK when ready for automatic data acquisition!\r\n\r\nThis message will "
                                    "disappear when all measurements have been preformed."));
    }
    show_batch_window();
    const std::vector<input_row> rows = input_rows();
    // The rows' spectra and plates take every sample's data, and the waits between the samples
    // let the user reach them.
    running_work series(QStringLiteral("the batch window's data acquisition"));
    for (const input_row& row : rows) {
        if (row.spectrum)
            series.hold(static_cast<const generic_keldo_object*>(row.spectrum));
        if (row.plate)
            series.hold(static_cast<const generic_keldo_object*>(row.plate));
    }
    for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column) {
        // The file names are written into the sample's input rows before acquiring, because
        // acquire_spectra_at reads them back through input_file_name. Sample "A7" with the row
        // label "R" gives "A7_R".
        const QString name = book.read_cell_text(results_sheet, 2, column);
        for (size_t i = 0; i < rows.size(); ++i)
            book.write_cell_text(results_sheet, first_input_row + int32_t(i), column, name + u'_' + rows[i].label);
        book.write_cell_number(results_sheet, 3, column, column - 1);
        if (user_prompt)
            show_message(QStringLiteral("Prepare sample ") + name +
                         QStringLiteral(" for data acquisition. Press OK when ready!"));
        // One failed sample ends the series; later columns keep their cells as they are.
        if (!acquire_spectra_at(column)) {
            show_message(QStringLiteral("Data acquisition stopped at sample ") + name +
                         u'.');
            return;
        }
        // The wait applies with prompts too, using whatever delay is already set. The unsigned
        // value is capped at the largest int32 so that the cast cannot turn negative.
        Delay(int32_t(std::min<uint32_t>(delay, 2147483647u)));
    }
    show_message(QStringLiteral("All spectra have been measured!"));
}

// ---- The sheet "Input spectra" ----

void batch_control::store_spectra_to_input_spectra_page_column(int32_t column)
{
    if (!engine)
        return;
    // The sheet is made on first use, so it is there before the engine writes the column.
    if (!book.select_sheet(input_spectra_sheet))
        book.create_sheet(input_spectra_sheet);
    engine->export_all_spectra_to_batch_control_column(column);
}

void batch_control::store_spectra_to_input_spectra_page()
{
    if (!engine)
        return;
    // visit_samples has loaded the sample's spectra by the time the lambda runs, so this copies
    // them from whichever source is set into the sheet. Returning true keeps the walk going to the
    // last sample.
    visit_samples([this](int32_t column, const QString&) {
        store_spectra_to_input_spectra_page_column(column);
        return true;
    });
}
