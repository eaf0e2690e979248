// The object commands of a simulated spectrum and its outputs to the workbook window, the
// clipboard and files of other formats.

#include "spectra/spectrum_simulation.h"

#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/report_window_service.h"
#include "spectra/spectra_main_window.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cmath>

namespace {
namespace spectrum_commands_unit {

// The arguments of the workbook column commands: comma items 2 to 7.
struct column_arguments {
    QString sheet;
    int32_t row;
    int32_t column;
    float start;
    float step;
    int32_t count;

    // Item 1 is the command text itself, so the arguments start at 2. "write simulated values to
    // workbook,S,2,3,400,10,5" means sheet S, row 2, column 3 and the positions 400, 410, 420, 430
    // and 440 in rows 2 to 6.
    explicit column_arguments(const QString& command)
        : sheet(item_from_string_comma(command, 2)),
          row(integer_from_string_minus_one_as_default(item_from_string_comma(command, 3))),
          column(integer_from_string_minus_one_as_default(item_from_string_comma(command, 4))),
          start(single_from_string_nan(item_from_string_comma(command, 5))),
          step(single_from_string_nan(item_from_string_comma(command, 6))),
          count(integer_from_string_minus_one_as_default(item_from_string_comma(command, 7)))
    {
    }
    // A NaN step fails the comparison as well, so it is refused like zero or a negative step. The
    // count needs no test: with zero or less the writing loops make no pass.
    bool usable() const { return row >= 0 && column >= 0 && step > 0.0f; }
};

// The four series headers above row in the column: date, product, sample and the last text.
void write_series_headers(report_window_service& workbook, const QString& sheet, int32_t row, int32_t column,
                          const spectra_main_window& window, const QString& last)
{
    const QString headers[] = {make_date_string(), window.measurement_series_product(),
                               window.measurement_series_sample(), last};
    // The headers fill the rows row - 4 to row - 1, and those that would lie above the sheet are
    // left out. With row 5 the date goes to row 1 and the last text to row 4; with row 2 only the
    // sample (row 0) and the last text (row 1) are written.
    for (int32_t k = 0; k < 4; ++k)
        if (row - 4 + k >= 0 && column >= 0)
            workbook.write_cell_text(sheet, row - 4 + k, column, headers[k]);
}

// The k-th word of the text, counted from 1; a run of blanks or tabs counts as one separator. A k
// outside the words gives an empty text instead of reading past the list.
QString blank_item(const QString& text, int32_t k)
{
    const QStringList items = text.trimmed().split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    return k >= 1 && k <= items.size() ? items[k - 1] : QString();
}

}  // namespace spectrum_commands_unit
}  // namespace

// The result tells only whether the name matched. An unknown command, or one whose numbers cannot
// be read, also returns true and changes nothing.
bool TSpectrum_simulation::object_command(const QString& object_name, const QString& command)
{
    using namespace spectrum_commands_unit;
    if (object_name.compare(name(), Qt::CaseInsensitive) != 0)
        return false;
    const QString lower = command.toLower();
    // Keeps the letter case of the command: the branches that compare it directly take lower case
    // only, whereas those that use the lowered text accept any case.
    const QString first_item = item_from_string_comma(command, 1);
    // Tests the start of the command only, for keywords that arguments may follow; the branches
    // that compare with == need the whole text to match.
    const auto begins = [&lower](const char* keyword) {
        const QString text = QString::fromLatin1(keyword);
        return lower.left(text.size()) == text;
    };
    // Runs an import with the measured spectrum's range dialog switched off.
    const auto without_range_dialog = [this](const auto& import) {
        // The former setting is put back rather than cleared, so a standing "skip range dialog
        // after import" outlasts the import.
        const bool skipped = experiment->skip_range_dialog_after_import;
        experiment->skip_range_dialog_after_import = true;
        import();
        experiment->skip_range_dialog_after_import = skipped;
    };

    if (lower == QStringLiteral("acquire")) {
        get_acquired_spectrum();
    } else if (begins("automatic export of measured spectrum to excel file")) {
        const QString file = filename_for_automatic_spectrum_export(QStringLiteral("xlsx"));
        if (!file.isEmpty())
            experiment->export_xlsx(file);
    } else if (begins("data smoothing")) {
        float from = 0.0f;
        float to = 0.0f;
        float times = 0.0f;
        // The two words of the keyword are items 1 and 2, so the numbers start at 3: "data
        // smoothing 400 800 3" smooths from 400 to 800, three times. All three must be readable,
        // or nothing is smoothed.
        if (number_from_string(blank_item(command, 3), from) && number_from_string(blank_item(command, 4), to) &&
            number_from_string(blank_item(command, 5), times)) {
            // do_data_smoothing takes no arguments, so the command lends its values to the members
            // for this one call and then gives the spectrum its own settings back.
            const float saved_min = smooth_wn_min;
            const float saved_max = smooth_wn_max;
            const int32_t saved_times = smooth_times;
            smooth_wn_min = from;
            smooth_wn_max = to;
            // Rounded and limited before the cast, because converting a float outside the
            // integer's range is undefined. 2.7 becomes 3, -4 becomes 0.
            smooth_times = int32_t(std::clamp(std::nearbyint(times), 0.0f, 1e6f));
            do_data_smoothing();
            smooth_wn_min = saved_min;
            smooth_wn_max = saved_max;
            smooth_times = saved_times;
        }
    } else if (lower == QStringLiteral("divide by 100")) {
        experiment->divide_by_100();
    } else if (lower == QStringLiteral("subtract average")) {
        subtract_average();
    } else if (lower == QStringLiteral("do range dialog")) {
        Range1Click();
    } else if (lower == QStringLiteral("do range dialog after import")) {
        // Changes the setting for good, unlike the import commands, which switch the dialog off
        // only for their own run.
        experiment->skip_range_dialog_after_import = false;
    } else if (begins("export measured spectrum to workbook")) {
        ::export_data_to_workbook(*experiment);
    } else if (lower == QStringLiteral("export simulated spectrum")) {
        Export1Click();
    } else if (first_item.toLower() == QStringLiteral("export measured spectrum to spc file")) {
        const QString file = item_from_string_comma(command, 2);
        experiment->export_spc(file.isEmpty() ? view_dialog_temporary_filename : file);
    } else if (lower == QStringLiteral("import from clipboard")) {
        import_measured_from_clipboard();
    } else if (lower == QStringLiteral("import from workbook")) {
        // Carries the result out of the import, since the wrapper around it returns nothing.
        bool read = false;
        without_range_dialog([&] { read = import_workbook(*experiment); });
        // A refused read leaves the measured data as they were, which must not be corrected again.
        if (read)
            after_import_action();
    } else if (lower == QStringLiteral("import measured spectrum")) {
        without_range_dialog([this] { Import1Click(); });
    } else if (lower == QStringLiteral("import measured spectrum ignoring reference")) {
        // Calls the measured field's own import, not the spectrum's as the branch above does; that
        // is the whole difference between the two commands.
        without_range_dialog([this] { experiment->Import1Click(); });
    } else if (first_item == QStringLiteral("measurement series write measured average to workbook") ||
               first_item == QStringLiteral("measurement series write simulated average to workbook")) {
        // Measured and simulated averages share one path: the average is taken from the cells
        // already in the workbook, whichever values they hold.
        write_series_average_to_workbook(command);
    } else if (first_item == QStringLiteral("measurement series write measured values to workbook")) {
        // The first argument chooses the column's content: 0 the positions, 1 the simulated
        // values, 2 the measured values. The last one asks for the series' column shift and
        // headers.
        write_column_to_workbook(2, command, true);
    } else if (first_item == QStringLiteral("measurement series write simulated values to workbook")) {
        write_column_to_workbook(1, command, true);
    } else if (begins("power spectrum get global peaks averaged")) {
        // This branch must stay ahead of the next one, whose keyword is the beginning of this one
        // and would catch these commands too.
        float values[4];
        int32_t sort_option = 0;
        int32_t pixels = 0;
        bool all = integer_from_string(item_from_string_comma(command, 6), sort_option) &&
                   integer_from_string(item_from_string_comma(command, 7), pixels);
        // Items 2 to 5 are the four numbers, item 6 the sort option and item 7 the pixels. The
        // array has no start values, so it may be used only when all items were read.
        for (int32_t k = 0; k < 4; ++k)
            all = number_from_string(item_from_string_comma(command, k + 2), values[k]) && all;
        if (all)
            power_spectrum->get_global_peaks_averaged(values[0], values[1], values[2], values[3], sort_option, pixels);
    } else if (begins("power spectrum get global peaks")) {
        float values[4];
        int32_t sort_option = 0;
        // Same items as in the averaged command, without the pixels in item 7.
        bool all = integer_from_string(item_from_string_comma(command, 6), sort_option);
        for (int32_t k = 0; k < 4; ++k)
            all = number_from_string(item_from_string_comma(command, k + 2), values[k]) && all;
        if (all)
            power_spectrum->get_global_peaks(values[0], values[1], values[2], values[3], sort_option);
    } else if (lower == QStringLiteral("skip range dialog after import")) {
        experiment->skip_range_dialog_after_import = true;
    } else if (first_item == QStringLiteral("write measured values to workbook")) {
        write_column_to_workbook(2, command, false);
    } else if (first_item == QStringLiteral("write simulated values to workbook")) {
        write_column_to_workbook(1, command, false);
    } else if (first_item == QStringLiteral("write spectral positions to workbook")) {
        write_column_to_workbook(0, command, false);
    }
    return true;
}

// ---- Workbook ----

void TSpectrum_simulation::write_column_to_workbook(int32_t what, const QString& arguments, bool series)
{
    using namespace spectrum_commands_unit;
    if (!report_window)
        return;
    column_arguments to(arguments);
    // Without a series, or for a spectrum whose owner is not one of the main window's objects, the
    // window is null: the column stays as given and no headers are written.
    if (spectra_main_window* window = series ? main_window_of(*this) : nullptr) {
        // Each measurement of a series gets its own column: with column 4 given, measurement 1
        // goes to column 5 and measurement 3 to column 7. The average relies on this layout.
        to.column += window->measurement_series_count();
        write_series_headers(*report_window, to.sheet, to.row, to.column, *window,
                             QString::number(window->measurement_series_count()));
    }
    if (!to.usable())
        return;
    const int32_t decimals = plotpara.y_axis.decimals + 3;
    for (int32_t d = 0; d < to.count; ++d) {
        // Computed from the start for each row rather than added up, so rounding errors do not
        // pile up down the column.
        const float x = to.start + to.step * float(d);
        // The positions are written as they are. For the values, each field turns x into a
        // wavenumber by its own conversion before interpolating, so the measured and the simulated
        // branch must not share one.
        if (what == 0)
            report_window->write_cell_number(to.sheet, to.row + d, to.column, x);
        else if (what == 1)
            report_window->write_cell_number_and_format(to.sheet, to.row + d, to.column, interpol(wavenumber_from_x(x)),
                                                        decimals);
        else
            report_window->write_cell_number_and_format(to.sheet, to.row + d, to.column,
                                                        experiment->interpol(experiment->wavenumber_from_x(x)),
                                                        decimals);
    }
}

void TSpectrum_simulation::write_series_average_to_workbook(const QString& arguments)
{
    using namespace spectrum_commands_unit;
    spectra_main_window* window = main_window_of(*this);
    if (!report_window || !window)
        return;
    const int32_t n = window->measurement_series_n();
    // The average is due only at the last measurement of the series; earlier calls leave the
    // workbook alone. Refusing n <= 0 also keeps the division below valid.
    if (n <= 0 || window->measurement_series_count() != n)
        return;
    const column_arguments to(arguments);
    // The column right after those of the series: with column 4 and n = 3 the values are in
    // columns 5 to 7 and the average goes to column 8. The command must therefore name the same
    // column as the commands that wrote the values.
    const int32_t average_column = to.column + n + 1;
    write_series_headers(*report_window, to.sheet, to.row, average_column, *window, QStringLiteral("Average"));
    if (!to.usable())
        return;
    const int32_t decimals = plotpara.y_axis.decimals + 3;
    for (int32_t k = 0; k < to.count; ++k) {
        // Starts anew for each row and adds in extended precision; the value is rounded only when
        // it is written.
        long double sum = 0;
        for (int32_t j = 1; j <= n; ++j)
            sum += report_window->read_cell_number(to.sheet, to.row + k, to.column + j);
        report_window->write_cell_number_and_format(to.sheet, to.row + k, average_column, sum / n, decimals);
    }
}

void TSpectrum_simulation::export_data_to_workbook()
{
    ::export_data_to_workbook(*this);
    // The measured data follow the simulated ones. The call above needs its leading colons, as the
    // plain name would find this member function instead of the free one.
    export_to_worksheet(*experiment, name(), 1, 5);
}

void TSpectrum_simulation::workbook_export()
{
    if (!report_window)
        return;
    const QString sheet = report_window->active_sheet_name();
    const int32_t r = report_window->row();
    const int32_t c = report_window->col();
    // The smaller of the two counts, so that a number of points ahead of the stored values does
    // not lead past their end.
    const int32_t n = std::min(no_points, int32_t(y_data.size()));
    // Output starts one row below and one column to the right of the workbook's current position:
    // from row 2, column 0, the first point fills columns 1 to 3 of row 3.
    for (int32_t i = 0; i < n; ++i) {
        report_window->write_cell_number_and_format(sheet, r + 1 + i, c + 1, xval(i), 2);
        report_window->write_cell_number_and_format(sheet, r + 1 + i, c + 2, yval(i), 4);
        // The measured value is interpolated at the wavenumber of the simulated point, so the
        // three cells of a row belong together even when the measured data have other positions.
        report_window->write_cell_number_and_format(sheet, r + 1 + i, c + 3,
                                                    experiment->interpol(wavenumber_from_point(i)), 4);
    }
    // One redraw after all cells are written, and none while the window is hidden.
    if (report_window->is_visible())
        report_window->grid_update();
}

void TSpectrum_simulation::workbook_export_row()
{
    export_workbook_row(*this);
    if (report_window && report_window->is_visible())
        report_window->grid_update();
}

// ---- Clipboard and files ----

void TSpectrum_simulation::export_data_to_clipboard()
{
    Ty_field::export_data_to_clipboard();
    QString text;
    const int32_t n = std::min(no_points, int32_t(y_data.size()));
    // One line per point, position and value parted by a comma and ended by CR LF; a spectrum
    // without points gives an empty text.
    for (int32_t i = 0; i < n; ++i)
        text += single_to_string(xval(i), 12, -1) + u',' + single_to_string(yval(i), 12, -1) + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

bool TSpectrum_simulation::export_original_experiment(const QString& file_name, int32_t format, int32_t)
{
    if (format != 1 && format != 2 && format != 4) {
        show_message(name() + QStringLiteral(":  Export action failed. Unsupported file format!"));
        return false;
    }
    const QString file = file_name.left(255);
    // The writers only note a failed write on the message board: a destination that cannot be
    // written is refused here, where the caller learns of it.
    const QFileInfo destination(local_path(file));
    // The file itself need not exist, but its folder must, and the name must not be that of a
    // folder.
    if (destination.isDir() || !QFileInfo(destination.absolutePath()).isDir()) {
        show_message(name() + QStringLiteral(":  Export action failed. ") + file + QStringLiteral(" cannot be written."));
        return false;
    }
    // The writers called below return no result, so success is read from this counter: a message
    // box shown before the end makes the export count as failed.
    const uint64_t said_before = message_boxes_shown();
    // The values as read are written, and the measured data are given back exactly as they were.
    const std::vector<float> kept = experiment->y_data;
    // This changes the measured values in place, hence the copy taken before it. It is left out
    // when the combining formula contains REFERENCE in capitals.
    if (!combining_formula.contains(QStringLiteral("REFERENCE")))
        apply_reference_to_measured(false);
    if (format == 1)
        experiment->export_standard_2(file);
    else if (format == 2)
        experiment->export_xy_2(file);
    else
        experiment->export_spc(file);
    // Must follow the writer, which takes its values from the field. Only y_data was kept, so the
    // steps in between must leave the rest of the measured field as it is.
    experiment->y_data = kept;
    return message_boxes_shown() == said_before;
}

void TSpectrum_simulation::export_wvase32(const QString& file_name, const QString& spectrum_type)
{
    // The base class's writer gets the angle of incidence as an argument, which the spectrum
    // supplies from its own member.
    Ty_field::export_wvase32(file_name, spectrum_type, incidence_angle);
}
