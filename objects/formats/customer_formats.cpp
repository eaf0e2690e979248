/*
 * Reads five text layouts into a spectrum. Each import fetches the lines, finds its data by a
 * fixed line count or a keyword, and collects the numbers in local containers. The spectrum gets
 * its new range and values only when that has succeeded, so a refused or cancelled import changes
 * nothing but what the closing remove_nan_data repairs. The result is true only when new values
 * were stored. The fourth and fifth import can choose among several spectra and ask the user when
 * the given number does not settle it.
 */
#include "objects/formats/customer_formats.h"

#include "foundation/number_text.h"
#include "foundation/numerics/spline.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/equidistant_grid.h"
#include "objects/formats/data_lines.h"
#include "objects/formats/spectrum_reading.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
namespace customer_formats_unit {

// These lines are skipped whatever they hold; data start at index 15, so a file needs at least 17
// lines to give two points.
constexpr qsizetype format_1_header_lines = 15;
// The spectra stand side by side: item 1 of a line is x, items 2 to 7 are spectra 1 to 6.
constexpr int32_t format_5_spectra = 6;
constexpr int32_t format_5_lines = 32;
constexpr int32_t format_5_points = 500;

// The first line from start on whose beginning, upper-cased, is the key.
std::optional<qsizetype> key_line(const QStringList& lines, const QString& key, qsizetype start = 0)
{
    // Only the line is upper-cased, so the key must be passed in capitals; "Filename" matches
    // "FILE". A line shorter than the key does not match.
    for (qsizetype i = start; i < lines.size(); ++i)
        if (lines[i].left(key.size()).toUpper() == key)
            return i;
    return std::nullopt;
}

// Asks "Select input spectrum" until the answer is a whole number from 1 to last; nothing when the
// box is cancelled.
std::optional<int32_t> ask_spectrum(const QString& prompt, int32_t last)
{
    // An answer outside the range, such as 7 with last 6, brings the box back with "1" filled in
    // again. Only cancelling leaves without a number.
    for (;;) {
        QString answer = QStringLiteral("1");
        if (!dialogs().input_box(QStringLiteral("Select input spectrum"), prompt, answer))
            return std::nullopt;
        const int32_t chosen = integer_from_string_null_as_default(answer);
        if (chosen >= 1 && chosen <= last)
            return chosen;
    }
}

}  // namespace customer_formats_unit
}  // namespace

QString unexpected_structure_message()
{
    return QStringLiteral("Unexpected file structure - please report problem to ") + support_address + u'!';
}

template <class Field>
bool import_special_1(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace customer_formats_unit;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        if (lines.size() < format_1_header_lines + 2) {
            show_message(not_enough_points_message);
        } else {
            // There is one slot for each line after the header, addressed by line number, so a
            // line without a separator keeps its pair at 0, 0.
            std::vector<float> x(static_cast<size_t>(lines.size() - format_1_header_lines));
            std::vector<float> y(x.size());
            for (qsizetype i = format_1_header_lines; i < lines.size(); ++i) {
                // Leading blanks must go first, because a blank is also a separator and would
                // leave x empty. "  400, 0.5" becomes "400, 0.5" with the separator at 3, which
                // gives 400 and 0.5.
                const QString text = without_leading(lines[i].left(longest_data_line), u' ');
                const qsizetype at = first_separator(text, QStringLiteral(", \t"));
                if (at < 0)
                    continue;
                const size_t slot = static_cast<size_t>(i - format_1_header_lines);
                x[slot] = number_or_zero(trim_blanks_and_controls(text.left(at)));
                y[slot] = number_or_zero(trim_blanks_and_controls(text.mid(at + 1)));
            }
            take_grid_values(spectrum,
                             ordered_pairs_on_grid(std::move(x), std::move(y), pair_ordering::reversal_and_sorting));
            read = true;
        }
    }
    // Placed outside the branches, so the repair also runs after a file that could not be read or
    // was refused.
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool import_special_2(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace customer_formats_unit;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        const std::optional<qsizetype> file_line = key_line(lines, QStringLiteral("FILE"));
        // Without a "FILE" line the reader starts behind the last line and finds no numbers; the
        // test below then reports all missing parts with a single message.
        line_tokens header(lines, file_line.value_or(lines.size()) + 1);
        const std::optional<float> first_x = header.next_number();
        const std::optional<float> last_x = header.next_number();
        // The third number has to be present to reach the count behind it, but its value is not
        // used.
        const std::optional<float> unused = header.next_number();
        const std::optional<float> count = header.next_number();
        // The search starts behind the line the header reader has reached, so the four numbers
        // must be read first and an earlier "INTENSITY" line is not taken.
        const std::optional<qsizetype> intensity =
            key_line(lines, QStringLiteral("INTENSITY"), header.line() + 1);
        if (!file_line || !first_x || !last_x || !unused || !count || !intensity) {
            show_message(unexpected_structure_message());
        } else if (*count < 2 || std::trunc(*count) != *count) {
            // A count of 1 or 100.5 ends here, and so does NaN, because it compares unequal to
            // itself.
            show_message(not_enough_points_message);
        } else if (announced_points_fit(*count)) {
            // The conversion to an integer relies on the tests above: the count is whole, at least
            // 2 and accepted by announced_points_fit.
            const auto n = static_cast<int32_t>(*count);
            std::vector<float> values;
            for (qsizetype i = *intensity + 1; i < lines.size() && static_cast<int32_t>(values.size()) < n; ++i) {
                line_tokens line(lines, i);
                const std::optional<QString> piece = line.next();
                float value = 0;
                // Each value has to be the first item of its own line. If the reader finds its
                // piece only on a later line, line i was blank and the data end there. Lines
                // behind the n-th value are not looked at.
                if (!piece || line.line() != i || !number_from_string(*piece, value))
                    break;
                values.push_back(value);
            }
            if (static_cast<int32_t>(values.size()) < n) {
                show_message(not_enough_points_message);
            } else {
                // The range is set for n points and the vector holds exactly n values, so grid and
                // data agree in size.
                spectrum.set_range(*first_x, *last_x, n, spec_unit_type::nanometer);
                spectrum.y_data = std::move(values);
                read = true;
            }
        }
    }
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool import_special_3(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace customer_formats_unit;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        qsizetype lambda = 0;
        while (lambda < lines.size() && !lines[lambda].startsWith(QStringLiteral("Lambda")))
            ++lambda;
        // The "Lambda" line and the one after it are not data: "Lambda" at index 10 of 60 lines
        // leaves 48 points, at index 12 to 59. If the key is not found n is -2, which is why
        // lambda is tested first.
        const qsizetype n = lines.size() - lambda - 2;
        if (lambda >= lines.size()) {
            show_message(unexpected_structure_message());
        } else if (n < 2) {
            show_message(not_enough_points_message);
        } else {
            line_tokens numbers(lines, lambda + 2);
            std::vector<float> x;
            std::vector<float> y;
            while (static_cast<qsizetype>(x.size()) < n) {
                std::optional<float> row[6];
                for (std::optional<float>& number : row)
                    number = numbers.next_number();
                // The value is the sixth number of a row, so a row without it ends the reading,
                // and the count test below then refuses the file.
                if (!row[5])
                    break;
                x.push_back(row[0].value_or(0.0f));
                y.push_back(*row[5]);
                // Moves past whatever follows the sixth number, so the next row begins on a fresh
                // line.
                numbers.next_line();
            }
            if (static_cast<qsizetype>(x.size()) < n) {
                show_message(not_enough_points_message);
            } else {
                // The ends are those of the first and last row, without sorting, so the order of
                // the file decides the direction of the grid.
                const float min = x.front();
                const float max = x.back();
                take_grid_values(spectrum, {min, max, pairs_on_grid(x, y, min, max, static_cast<int32_t>(n))});
                read = true;
            }
        }
    }
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool import_special_4(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number)
{
    using namespace customer_formats_unit;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        // Holds the index of each line starting with "NM" in either case; its position in this
        // list, counted from 1, is the number of the spectrum.
        std::vector<qsizetype> blocks;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].left(2).toUpper() == QStringLiteral("NM"))
                blocks.push_back(i);
        const auto block_count = static_cast<int32_t>(blocks.size());
        // Stays empty both without blocks and after a cancelled box. The test of blocks.empty()
        // below tells the two apart: the first gives a message, the second ends silently. A number
        // passed by the caller is not asked about but checked: 4 with three blocks is refused.
        std::optional<int32_t> chosen;
        if (!blocks.empty())
            chosen = spectrum_number != 0 ? spectrum_number
                                          : ask_spectrum(QStringLiteral("Select from the range 1 ... %1: ")
                                                             .arg(block_count),
                                                         block_count);
        if (blocks.empty() || (chosen && (*chosen < 1 || *chosen > block_count))) {
            show_message(unexpected_structure_message());
        } else if (chosen) {
            // Choice 2 takes blocks[1], and the data begin on the line below it. They end before
            // the next line starting with "U" or at the end of the file.
            const qsizetype first = blocks[static_cast<size_t>(*chosen - 1)] + 1;
            qsizetype end = first;
            while (end < lines.size() && lines[end].left(1).toUpper() != QStringLiteral("U"))
                ++end;
            std::vector<float> values;
            std::vector<float> wavelengths;
            bool readable = end - first > 1;
            for (qsizetype i = first; i < end && readable; ++i) {
                float wavelength = 0;
                float value = 0;
                // Wavelength and value are items 2 and 4. One item that does not convert stops the
                // loop and refuses the whole block, so the half-filled vectors are dropped.
                readable = number_from_string(item_from_string(lines[i], 2), wavelength) &&
                           number_from_string(item_from_string(lines[i], 4), value);
                wavelengths.push_back(wavelength);
                values.push_back(value);
            }
            if (!readable) {
                show_message(unexpected_structure_message());
            } else {
                // Only the first and last wavelength are handed on and the values are not
                // resampled, so the lines must be evenly spaced, such as 400, 410, 420.
                take_grid_values(spectrum, {wavelengths.front(), wavelengths.back(), std::move(values)});
                spectrum.spectral_unit = spec_unit_type::nanometer;
                read = true;
            }
        }
    }
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool import_special_5(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number)
{
    using namespace customer_formats_unit;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        qsizetype channel = 0;
        while (channel < lines.size() && !without_leading(lines[channel], u'\t').startsWith(QStringLiteral("Kanal 1")))
            ++channel;
        std::optional<int32_t> chosen = spectrum_number;
        if (channel >= lines.size()) {
            show_message(QStringLiteral("Unexpected file structure - no data imported!"));
            chosen = std::nullopt;
        } else if (lines.size() < channel + 2 + format_5_lines) {
            // Nothing to choose from: the user is not asked.
            show_message(not_enough_points_message);
            chosen = std::nullopt;
        } else if (spectrum_number < 1 || spectrum_number > format_5_spectra) {
            // Any number outside 1 to 6 leads to the question here, not only 0. The line below
            // "Kanal 1" is shown in the prompt to help with the choice.
            chosen = ask_spectrum(QStringLiteral("Select spectrum (1 ... 6) from \n\r") +
                                      without_leading(lines.value(channel + 1), u'\t') + u':',
                                  format_5_spectra);
        }
        if (chosen) {
            spline_array x{};
            spline_array y{};
            for (int32_t i = 0; i < format_5_lines; ++i) {
                // Decimal commas have to become periods before the items are converted. The index
                // stays inside the list because of the size test above: with "Kanal 1" at index 5
                // the file has at least 39 lines, and the last one read is index 38.
                const QString line = replace_commas_by_periods(lines[channel + 2 + i]);
                // Spectrum 3 is item 4. A line that fails is shown and the loop goes on, so
                // several such lines give several messages.
                if (!number_from_string(item_from_string(line, 1), x[static_cast<size_t>(i)]) ||
                    !number_from_string(item_from_string(line, *chosen + 1), y[static_cast<size_t>(i)]))
                    show_message(QStringLiteral("Error occured in line ") + line);
            }
            spline_array a{};
            spline_array b{};
            spline_array c{};
            spline_array d{};
            int32_t error = 0;
            // Fills the coefficients a to d that splinewert needs below; with a nonzero error they
            // are not used and the spectrum keeps its values.
            Spline_nat(x, y, format_5_lines, a, b, c, d, error);
            if (error != 0) {
                show_message(QStringLiteral("Error in spline interpolation ..."));
            } else {
                // The 32 nodes become 500 points between the first and last x: 390 to 700 gives
                // steps of 310 / 499, about 0.62.
                const equidistant_grid grid{x[0], x[format_5_lines - 1], format_5_points};
                std::vector<float> values(format_5_points);
                for (int32_t i = 0; i < format_5_points; ++i)
                    values[static_cast<size_t>(i)] = splinewert(grid.x(i), format_5_lines, x, a, b, c, d);
                take_grid_values(spectrum, {grid.min, grid.max, std::move(values)});
                read = true;
            }
        }
    }
    spectrum.remove_nan_data();
    return read;
}

// Each import needs a line for both field types, since callers see only the declarations.
template bool import_special_1(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_special_1(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_special_2(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_special_2(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_special_3(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_special_3(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_special_4(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_special_4(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_special_5(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_special_5(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
