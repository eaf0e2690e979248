// The measured data of the ellipsometry spectrum from files, lines, the workbook window and arrays:
// each source is read completely first (ellipsometry_formats.h) and taken over only when it was
// read without failure.

#include "spectra/ellipsometry.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/range_dialog.h"
#include "objects/formats/spc_format.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/report_window_service.h"

#include <array>
#include <cmath>
#include <exception>
#include <numbers>

namespace {
namespace ellipsometry_imports_unit {

// Shown by the two importers that let a spectrum object read the file (OPUS and the multi-spectrum
// spc file) and therefore catch its exceptions here.
const QString import_error = QStringLiteral("Error during data import!");

// Both members point to string literals, which lets the table below be constexpr; import_filter
// turns them into QStrings.
struct import_format {
    const char* filter;
    const char* mask;
};

// The formats of the import dialog, by filter index from 1.
constexpr std::array<import_format, 10> import_formats{{
    {"KELDO standard format", "*.std"},
    {"xy-format (spreadsheet)", "*.xy"},
    {"SOPRA (ASCII)", "*.asc"},
    {"OPUS format (Psi)", "*.*"},
    {"OPUS format (Delta)", "*.*"},
    {"mm302 format", "*.dat"},
    {"WVASE32 format", "*.dat"},
    {"JASCO_M-150 (ASCII)", "*.txt"},
    {"SOPRA PAE format", "*.pae"},
    {"Horiba format", "*.spe"},
}};

// Label and mask alternate, all joined by bars: "KELDO standard format|*.std|xy-format
// (spreadsheet)|*.xy|...". The dialog counts these pairs from 1, so a format inserted into the
// table shifts the case numbers in Import1Click.
QString import_filter()
{
    QStringList parts;
    for (const import_format& format : import_formats)
        parts << QString::fromLatin1(format.filter) << QString::fromLatin1(format.mask);
    return parts.join(u'|');
}

// The block at the current cell of the active sheet: abscissae in the current column, the two
// quantities in the next two, downward to the first empty abscissa; Psi and Delta in degrees become
// tan Psi and cos Delta when asked. Nothing, after the warning, for fewer than 3 rows.
std::optional<ellipsometric_points> workbook_block(report_window_service& window, bool psi_delta_in_degrees)
{
    constexpr float degree = std::numbers::pi_v<float> / 180.0f;
    const QString sheet = window.active_sheet_name();
    const int col = window.col() + 1;
    const int last_row = window.last_row() + 1;
    ellipsometric_points points;
    // Only the abscissa cell ends the block; an empty quantity cell is still read. The bound on
    // last_row stops a column that is filled to its end.
    for (int row = window.row() + 1; row <= last_row && !window.cell_is_empty(sheet, row, col); ++row) {
        auto p = float(window.read_cell_number(sheet, row, col + 1));
        auto d = float(window.read_cell_number(sheet, row, col + 2));
        // Converted before the points are ordered and resampled, so the interpolation runs on the
        // converted quantities: Psi 45 and Delta 60 enter as 1 and 0.5.
        if (psi_delta_in_degrees) {
            p = std::tan(p * degree);
            d = std::cos(d * degree);
        }
        points.add(float(window.read_cell_number(sheet, row, col)), p, d);
    }
    if (points.size() < 3) {
        show_message(not_enough_points_message);
        return std::nullopt;
    }
    return points;
}

}  // namespace ellipsometry_imports_unit
}  // namespace

// The readers get this small copy instead of the spectrum, so they cannot change it while a file
// is still being read.
ellipsometry_reading TEllipsometry::reading() const
{
    return {name(), spectrum_type, incidence_angle};
}

// Takes over a complete grid by moving its arrays. The number of points comes from the first
// quantity alone, so both arrays must have the same length.
void TEllipsometry::take_measured(ellipsometric_grid&& data)
{
    exp_min = data.min;
    exp_max = data.max;
    // Has to come before the move below, after which data.first no longer holds the points.
    no_exp_points = int32_t(data.first.size());
    psi_exp = std::move(data.first);
    delta_exp = std::move(data.second);
    data_changed = true;
}

// The file importers that use this call it after a refused file too; the plot is then updated with
// the data the spectrum already had.
void TEllipsometry::finish_import()
{
    data_changed = true;
    paint_mode = 10;
    update_plot();
}

// ---- The import dialog ----

void TEllipsometry::Import1Click()
{
    int filter_index = 1;
    const QString file = dialogs().open_file_name(name() + QStringLiteral(" data import"), QString(),
                                                  ellipsometry_imports_unit::import_filter(), filter_index);
    bool read = false;
    // A cancelled dialog gives an empty name: nothing is read, but the range dialog below still
    // opens for the present data.
    if (!file.isEmpty()) {
        switch (filter_index) {
        case 1: read = import_standard(file); break;
        case 2: read = import_xy(file, 0); break;
        case 3: read = import_sopra_ascii(file); break;
        case 4: read = import_opus_ellipsometry(file, true); break;
        case 5: read = import_opus_ellipsometry(file, false); break;
        case 6: read = import_mm302(file); break;
        case 7: read = import_wvase32_elli(file); break;
        case 8: read = import_jasco_m_150_ascii(file); break;
        case 9: read = import_sopra_pae_format(file); break;
        case 10: read = import_horiba_spe_format(file); break;
        default: show_message(QStringLiteral("Error: Unknown import format!")); break;
        }
    }
    // A file that was not read shows its reader's message instead of the range.
    if (file.isEmpty() || read)
        exp_range_dialog();
    update_plot();
}

// The unit is kept aside before the dialog runs, so that a unit chosen there can be told from the
// spectrum's own; a difference leads only to the warning.
void TEllipsometry::exp_range_dialog()
{
    range_entries entries{exp_min, exp_max, no_exp_points, spectral_unit};
    const spec_unit_type own_unit = spectral_unit;
    if (!execute_range_dialog(1, plotpara.x_axis.decimals + 2, false, entries))
        return;
    if (entries.unit != own_unit)
        show_message(QStringLiteral("Warning!\n\rSpectral units of experimental data and simulation do not match!"));
}

// ---- Files ----

bool TEllipsometry::import_standard(const QString& file_name)
{
    const wait_cursor hourglass;
    bool read_failed = false;
    std::optional<ellipsometric_grid> read = read_ellipsometry_standard(file_name, reading(), read_failed);
    // The failure flag is tested separately from the grid, so the comment is marked whether or not
    // the reader returned data.
    if (read)
        take_measured(std::move(*read));
    if (read_failed)
        comment = bad_data_comment;
    finish_import();
    return read.has_value();
}

// The second parameter has no name and no effect; the 0 passed by Import1Click is only a filler.
bool TEllipsometry::import_xy(const QString& file_name, int32_t)
{
    std::optional<ellipsometric_grid> read = read_ellipsometry_xy(file_name, reading());
    if (read)
        take_measured(std::move(*read));
    finish_import();
    return read.has_value();
}

bool TEllipsometry::import_sopra_ascii(const QString& file_name)
{
    // The reader also gets the present arrays, which are still intact here because take_measured
    // replaces them only after the reader has returned.
    std::optional<ellipsometry_file_data> read = read_sopra_ascii(file_name, psi_exp, delta_exp);
    if (read) {
        // A file without an angle leaves both the angle and its text as they were; the two are
        // changed together so that they agree.
        if (read->incidence_angle) {
            incidence_angle = *read->incidence_angle;
            angle_text = single_to_string(incidence_angle, 6, 2);
        }
        take_measured(std::move(read->grid));
    }
    finish_import();
    return read.has_value();
}

// Reads one quantity per file through the helper spectrum ty. The other quantity is not assigned,
// so a full measurement takes two imports, one for Psi and one for Delta, and the range is that of
// the file read last. There is no finish_import here; Import1Click updates the plot itself.
bool TEllipsometry::import_opus_ellipsometry(const QString& file_name, bool first_quantity)
{
    // The helper is emptied first, so that points left from an earlier import cannot pass the
    // check after the reading.
    ty->set_range(0, 0, 0, ty->spectral_unit);
    ty->y_data.clear();
    bool read = false;
    try {
        read = ty->import_opus(file_name);
    } catch (const std::exception&) {
        show_message(ellipsometry_imports_unit::import_error);
        return false;
    }
    // Besides a refused file, this rejects an empty one and one whose announced number of points
    // differs from the values present; the measured data are still untouched at this point.
    if (!read || ty->no_points < 1 || ty->y_data.size() != size_t(ty->no_points))
        return false;
    change_no_exp_points(ty->no_points);
    (first_quantity ? psi_exp : delta_exp) = ty->y_data;
    exp_min = ty->min;
    exp_max = ty->max;
    data_changed = true;
    return true;
}

bool TEllipsometry::import_mm302(const QString& file_name)
{
    bool read_failed = false;
    std::optional<ellipsometric_grid> read = read_mm302(file_name, reading(), read_failed);
    if (read)
        take_measured(std::move(*read));
    if (read_failed)
        comment = bad_data_comment;
    finish_import();
    return read.has_value();
}

bool TEllipsometry::import_wvase32_elli(const QString& file_name)
{
    std::optional<ellipsometry_file_data> read = read_wvase32_ellipsometry(file_name, reading());
    if (read) {
        // The unit is taken without a test, so the reader must set it whenever it returns data. It
        // has to be set before set_spectrum_axis, which builds the axis texts from it.
        spectral_unit = *read->unit;
        set_spectrum_axis();
        take_measured(std::move(read->grid));
    }
    finish_import();
    return read.has_value();
}

bool TEllipsometry::import_jasco_m_150_ascii(const QString& file_name)
{
    bool read_failed = false;
    std::optional<ellipsometric_grid> read = read_jasco_m_150(file_name, reading(), read_failed);
    if (read)
        take_measured(std::move(*read));
    if (read_failed)
        comment = bad_data_comment;
    finish_import();
    return read.has_value();
}

bool TEllipsometry::import_sopra_pae_format(const QString& file_name)
{
    std::optional<ellipsometric_grid> read = read_sopra_pae(file_name, reading());
    if (read)
        take_measured(std::move(*read));
    finish_import();
    return read.has_value();
}

bool TEllipsometry::import_horiba_spe_format(const QString& file_name)
{
    std::optional<ellipsometry_file_data> read = read_horiba_spe(file_name);
    if (read) {
        // Unit first, then axis, as for the WVASE32 files: the axis texts are derived from
        // spectral_unit.
        spectral_unit = *read->unit;
        set_spectrum_axis();
        take_measured(std::move(read->grid));
    }
    finish_import();
    return read.has_value();
}

// Collects the sub-spectra whose parameter, written as text, equals this spectrum's name. Odd ones
// give the first quantity and even ones the second: for a spectrum named "70", sub-spectra 3 and 4
// with parameter 70 fill first and second. Each is read through the helper spectrum experiment,
// and a failure at any of them leaves the measured data unchanged.
bool TEllipsometry::import_from_spectraray_spc_file(const QString& file_name)
{
    // The measured state as the sub-spectra change it, taken over when every sub-spectrum was read.
    ellipsometric_grid taken{exp_min, exp_max, psi_exp, delta_exp};
    bool matched = false;
    try {
        // The real number is known only after the first sub-spectrum was read; starting at 1 gets
        // the loop that far, and the bound is raised inside it.
        int32_t subfiles = 1;
        for (int32_t j = 1; j <= subfiles; ++j) {
            // The reader has said why it refused the file.
            if (!experiment->import_multi_spc(file_name, j))
                return false;
            if (j == 1)
                subfiles = spectracalc_no_subfiles;
            if (single_to_string(spectracalc_subfile_parameter, 2, 0) != name())
                continue;
            const auto points = size_t(std::max(experiment->no_points, 0));
            taken.min = experiment->min;
            taken.max = experiment->max;
            // Both quantities get the new length, not only the one just read, so that they stay
            // equally long; added points are zero until their own sub-spectrum comes.
            taken.first.resize(points, 0.0f);
            taken.second.resize(points, 0.0f);
            std::vector<float>& values = j % 2 == 1 ? taken.first : taken.second;
            // The smaller of the two counts keeps the copy inside both arrays.
            std::copy_n(experiment->y_data.begin(), std::min(points, experiment->y_data.size()), values.begin());
            matched = true;
        }
    } catch (const std::exception&) {
        show_message(ellipsometry_imports_unit::import_error);
        return false;
    }
    if (matched)
        take_measured(std::move(taken));
    return matched;
}

// ---- Lines, workbook and arrays ----

void TEllipsometry::import_from_woollam_lines(const QStringList& lines)
{
    // Unlike the file importers, this drops the old measurement before reading, so refused lines
    // do not bring it back.
    delete_measurement();
    if (std::optional<ellipsometric_grid> read = read_woollam_lines(lines, reading()))
        take_measured(std::move(*read));
    data_changed = true;
    update_plot();
}

// Takes the two quantities as they stand in the sheet. Too few rows or a zero interval end it
// without a change, and the plot is not updated here.
void TEllipsometry::import_workbook(report_window_service& window)
{
    if (std::optional<ellipsometric_points> points = ellipsometry_imports_unit::workbook_block(window, false))
        if (std::optional<ellipsometric_grid> read = resample_ellipsometric_points(std::move(*points)))
            take_measured(std::move(*read));
}

void TEllipsometry::import_psidelta_from_workbook_and_convert_to_tancos(report_window_service& window)
{
    if (std::optional<ellipsometric_points> points = ellipsometry_imports_unit::workbook_block(window, true))
        if (std::optional<ellipsometric_grid> read = resample_ellipsometric_points(std::move(*points)))
            take_measured(std::move(*read));
    // Runs even when the block was refused, in contrast to import_workbook.
    update_data();
    update_plot();
}

void TEllipsometry::import_measured_data_via_variants(int32_t, const QVariantList& x, const QVariantList& p,
                                                      const QVariantList& d, const QString& unit_text,
                                                      int32_t conversion_option)
{
    // Unit and axis are changed only after the arrays were accepted, so refused arrays leave the
    // spectrum wholly as it was. The plot is not updated here.
    std::optional<ellipsometric_grid> read = read_ellipsometry_variants(x, p, d, conversion_option);
    if (!read)
        return;
    take_measured(std::move(*read));
    spectral_unit = unit_from_string(unit_text);
    set_spectrum_axis();
}
