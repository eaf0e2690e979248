/*
 * Reads two kinds of text file into a spectrum. The Hitachi reader walks the header in its fixed
 * order, since each value is found only by its line, and takes the announced number of values as
 * an even grid between the two ends. The WINDOW reader tests each line with window_pair, collects
 * the pairs that pass and resamples them between their smallest and largest wavelength. Both
 * gather into local vectors first and touch the spectrum's values only once enough of them are
 * there.
 */
#include "objects/formats/hitachi_window_format.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/data_lines.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/spectrum_text.h"

#include <algorithm>
#include <vector>

namespace {
namespace hitachi_window_format_unit {

constexpr int32_t hitachi_nanometre_unit = 3;

// The line test of the WINDOW reader.
bool window_pair(const QString& line, int32_t spectrum_index, float& x, float& y)
{
    // Columns that begin after the 255th character are not seen.
    const QString head = line.left(longest_data_line);
    if (trim_blanks_and_controls(head).isEmpty() || head.startsWith(u'{'))
        return false;
    float micrometres = 0;
    // Item 1 is the wavelength, so a spectrum_index of 2 reads item 3. A line where either item
    // does not convert is dropped as a whole.
    if (!number_from_string(item_from_string_blank(head, 1), micrometres) ||
        !number_from_string(item_from_string_blank(head, 1 + spectrum_index), y))
        return false;
    // Micrometres to nanometres: 0.55 becomes 550.
    x = micrometres * 1000.0f;
    return true;
}

}  // namespace hitachi_window_format_unit
}  // namespace

template <class Field>
bool import_hitachi(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace hitachi_window_format_unit;
    const wait_cursor hourglass;
    bool imported = false;
    if (file_opens(file_name)) {
        text_number_reader file(file_name);
        int32_t n = 0;
        float a = 0;
        float b = 0;
        int32_t unit = 0;
        file.read_integer(n);
        file.skip_line();
        file.read_number(a);
        file.skip_line();
        file.read_number(b);
        file.skip_line();
        file.read_integer(unit);
        // The first skip finishes the line of the unit number, the other two pass the unused
        // lines, so that the next read meets the first value.
        for (int line = 0; line < 3; ++line)
            file.skip_line();
        // Only a notice: the reading goes on, and take_unit then leaves the spectrum's unit alone.
        if (unit != hitachi_nanometre_unit)
            show_message(QStringLiteral("Hitachi ASCII format: Unexpected file content.\n\rPlease send the file "
                                        "that caused this error to ") +
                         support_address + u'.');
        const auto take_unit = [&spectrum, unit] {
            if (unit == hitachi_nanometre_unit)
                spectrum.spectral_unit = spec_unit_type::nanometer;
        };
        if (n < 2) {
            // With too few points the unit is still set although no values are taken; when the
            // values stop early further down, it is not.
            take_unit();
            show_message(QStringLiteral("Number of data points<1. No data imported!"));
        } else if (announced_points_fit(n)) {
            std::vector<float> values;
            float value = 0;
            // Ends at the count or at the first value that cannot be read. What follows a value on
            // its line is ignored.
            while (static_cast<int32_t>(values.size()) < n && file.read_number(value)) {
                values.push_back(value);
                file.skip_line();
            }
            if (static_cast<int32_t>(values.size()) < n) {
                show_message(not_enough_points_message);
            } else {
                take_unit();
                // The grid runs upward. For a = 800 and b = 400 the first value in the file
                // belongs to 800 and has to end up last.
                if (a > b)
                    std::reverse(values.begin(), values.end());
                take_grid_values(spectrum, {std::min(a, b), std::max(a, b), std::move(values)});
                imported = true;
            }
        }
    }
    // Set on every path, also when the file did not open or nothing was imported.
    spectrum.data_changed = true;
    spectrum.remove_nan_data();
    return imported;
}

template <class Field>
bool import_window(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_index)
{
    using namespace hitachi_window_format_unit;
    const wait_cursor hourglass;
    bool imported = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        std::vector<float> x;
        std::vector<float> y;
        for (const QString& line : lines) {
            float wavelength = 0;
            float value = 0;
            if (window_pair(line, spectrum_index, wavelength, value)) {
                x.push_back(wavelength);
                y.push_back(value);
            }
        }
        if (x.size() < 3) {
            show_message(not_enough_points_message + QStringLiteral("\n\r") + file_name);
        } else {
            // The lines may come in any order, so the ends are searched for, not taken from the
            // first and last pair. The size check above guarantees that there is an element to
            // point to.
            const auto [low, high] = std::minmax_element(x.begin(), x.end());
            grid_values read{*low, *high, {}};
            read.values = resample_xy_pairs(x, y, read.min, read.max, pair_ordering::reversal_and_sorting,
                                            resampling_limit);
            take_grid_values(spectrum, std::move(read));
            spectrum.spectral_unit = spec_unit_type::nanometer;
            imported = true;
        }
    }
    spectrum.remove_nan_data();
    return imported;
}

template bool import_hitachi(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_hitachi(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_window(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_window(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
