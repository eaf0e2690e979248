/*
 * Imports tab-separated spectrometer text by loading the lines first and then choosing between two
 * layouts, depending on whether the spectra marker is present. Both branches only collect x and y,
 * and a shared ending puts the pairs on a grid and hands them to the spectrum. An empty x at that
 * point means that nothing is imported.
 */
#include "objects/formats/tec5_format.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/spectrum_reading.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
namespace tec5_format_unit {

constexpr qsizetype header_lines = 4;
// Far beyond any file's columns, and small enough to count columns without overflow.
constexpr int32_t largest_spectrum_number = 1 << 20;

float item_value(const QString& line, int32_t n)
{
    // The comma is replaced before the conversion, so "0,52" is read as 0.52.
    return number_or_zero(replace_commas_by_periods(item_from_string_tab(line, n)));
}

// Gives the index of the marker line or -1. The trimmed line must equal the marker as a whole;
// from_the_end finds its last occurrence instead of the first.
qsizetype marker_line(const QStringList& lines, const QString& marker, bool from_the_end)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const qsizetype i = from_the_end ? lines.size() - 1 - k : k;
        if (trim_blanks_and_controls(lines[i]) == marker)
            return i;
    }
    return -1;
}

QString reference_file_name(const QString& file_name)
{
    // completeBaseName drops only the last extension: "run.1.txt" leads to "run.1.t5r".
    const QFileInfo info(file_name);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".t5r");
}

}  // namespace tec5_format_unit
}  // namespace

template <class Field>
bool import_tec5_textfile(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number)
{
    using namespace tec5_format_unit;
    const wait_cursor hourglass;
    const QStringList lines = lines_or_raise(file_name);
    const QString reference_name = reference_file_name(file_name);
    const QStringList reference = QFileInfo::exists(reference_name) ? lines_or_raise(reference_name) : QStringList();
    std::vector<float> x;
    std::vector<float> y;
    const qsizetype spectra = marker_line(lines, QStringLiteral("*** Spectra data ***"), false);
    if (spectra >= 0) {
        const qsizetype results = marker_line(lines, QStringLiteral("*** Result data ***"), true);
        // A number below 1 means the first spectrum; spectrum 3 is read from columns 5 and 6.
        const int32_t k = std::clamp(spectrum_number, 1, largest_spectrum_number);
        // A missing result marker gives -1, so the loop does not run and the check below reports
        // too few points.
        for (qsizetype i = spectra + 3; i < results; ++i) {
            x.push_back(item_value(lines[i], 2 * k - 1));
            y.push_back(item_value(lines[i], 2 * k));
        }
        // A single point is discarded, so that read becomes false below.
        if (x.size() < 2) {
            show_message(not_enough_points_message);
            x.clear();
        }
    } else if (lines.size() < header_lines + 2) {
        show_message(QStringLiteral("Error: tec5 file does not contain enough lines to be processed. No data "
                                    "imported."));
    } else {
        for (qsizetype i = header_lines; i < lines.size() - 1; ++i) {
            x.push_back(item_value(lines[i], 1));
            float value = item_value(lines[i], 2);
            // Data and reference are matched by line index, not by wavelength. Lines beyond the
            // end of the reference stay undivided, as do all lines when there is no reference
            // file.
            if (i < reference.size()) {
                const float divisor = item_value(reference[i], 2);
                if (divisor != 0)
                    value /= divisor;
            }
            y.push_back(value);
        }
    }
    // Settled here because x and y are moved from in the next step.
    const bool read = !x.empty();
    if (read) {
        take_grid_values(spectrum,
                         ordered_pairs_on_grid(std::move(x), std::move(y), pair_ordering::reversal_and_sorting));
        spectrum.spectral_unit = spec_unit_type::nanometer;
    }
    spectrum.remove_nan_data();
    return read;
}

template bool import_tec5_textfile(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_tec5_textfile(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
