/*
 * Imports one spectrum each from four text layouts of measuring instruments into a y field. Each
 * import function reads the file's lines, picks the row or the lines that hold the spectrum and
 * turns their text into numbers. Layouts with a fixed wavelength range hand their values straight
 * to take_grid_values; where the wavelengths stand in the file, ordered_pairs_on_grid first sorts
 * the pairs and puts them on a grid. After that the unit is nanometer, and remove_nan_data runs as
 * the last step on the field. The result tells whether a spectrum was taken.
 */
#include "objects/formats/colour_and_thickness_formats.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/data_lines.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/ultra_scan_dialog.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
namespace colour_and_thickness_formats_unit {

// 39 values from 360 to 740 lie 10 apart: 380 / 38. The count and the range given to
// take_grid_values belong together and must be changed together.
constexpr int32_t minolta_points = 39;
constexpr int32_t minolta_header_items = 29;
// 40 values from 360 to 750, again 10 apart: 390 / 39.
constexpr int32_t ultrascan_points = 40;

// A pair the reader could not take apart: three messages; its slot stays at 0, 0.
void report_bad_line(const QString& text, qsizetype index)
{
    show_message(QStringLiteral("The file format is different from the expected one. Please report the problem "
                                "to Halvik Hard- and Software!"));
    show_message(QStringLiteral("The following string caused the problem: ") + text);
    // The index counts from 0 within the lines handed to take_line_pairs, so header lines that
    // were cut off before are not included.
    show_message(QStringLiteral("Data point ") + QString::number(index));
}

// Each line gives its pair, or the text to report: then its pair stays at 0, 0. The pairs, sorted
// by x, onto a grid of as many points.
template <class Field, class Pair_of_line>
void take_line_pairs(generic_y_field_impl<Field>& spectrum, const QStringList& lines, const Pair_of_line& pair_of_line)
{
    // Both arrays start filled with zeros and have one slot per line, so a line that gives no pair
    // still occupies its place. An empty result from pair_of_line means success; a text means
    // failure, even if that text is empty.
    std::vector<float> x(static_cast<size_t>(lines.size()));
    std::vector<float> y(x.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const std::optional<QString> problem =
                pair_of_line(lines[i], x[static_cast<size_t>(i)], y[static_cast<size_t>(i)]))
            report_bad_line(*problem, i);
    take_grid_values(spectrum,
                     ordered_pairs_on_grid(std::move(x), std::move(y), pair_ordering::reversal_and_sorting));
}

// The comma-separated items of an UltraScan line without their double quotes, trimmed.
QStringList ultrascan_items(const QString& line)
{
    // The quotes go before the trimming, so that blanks just inside them are removed as well: the
    // item " 360 nm" in quotes becomes "360 nm".
    QStringList items = items_of(line, u',');
    for (QString& item : items)
        item = trim_blanks_and_controls(item.remove(u'"'));
    return items;
}

// The wavelengths of an UltraScan header line and the item that holds the first of them (counted
// from 0); none when the line does not contain " nm".
struct wavelength_header {
    std::vector<float> wavelengths;
    int32_t first_column = 0;
};

// For "Name,360 nm,370 nm" the first item has no unit and is passed over; the next two give the
// wavelengths 360 and 370, and first_column is 1. An item that contains " nm" without a number
// before it is passed over too.
wavelength_header ultrascan_header(const QString& line)
{
    wavelength_header header;
    if (!line.contains(QStringLiteral(" nm")))
        return header;
    const QStringList items = ultrascan_items(line);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype unit = items[i].indexOf(QStringLiteral(" nm"));
        float wavelength = 0;
        if (unit >= 0 && number_from_string(trim_blanks_and_controls(items[i].left(unit)), wavelength)) {
            if (header.wavelengths.empty())
                header.first_column = static_cast<int32_t>(i);
            header.wavelengths.push_back(wavelength);
        }
    }
    return header;
}

}  // namespace colour_and_thickness_formats_unit
}  // namespace

// Expects tab-separated lines: a header with the column names, then one spectrum per line. The
// column named "360nm" marks the first of the 39 values, which are read from there to the right.
template <class Field>
bool import_minolta(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number)
{
    using namespace colour_and_thickness_formats_unit;
    const wait_cursor hourglass;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        const QString header = lines.value(0);
        // Items are counted from 1, so 0 can stand for "not found" and also ends the search loop
        // at the first match. An empty file gives an empty header and ends in the same message.
        int32_t first_column = 0;
        for (int32_t n = 1; n <= minolta_header_items && first_column == 0; ++n)
            if (item_from_string_tab(header, n) == QStringLiteral("360nm"))
                first_column = n;
        const qsizetype spectra = lines.size() - 1;
        if (first_column == 0) {
            show_message(QStringLiteral("Error reading Minolta data: Could not identify data column"));
        } else {
            // The selection is offered only for number 0 and more than one spectrum; a file with a
            // single spectrum is read without a question.
            qsizetype chosen = std::max(spectrum_number, 1);
            if (spectra > 1 && spectrum_number == 0) {
                QStringList entries;
                for (qsizetype i = 1; i <= spectra; ++i) {
                    QStringList items;
                    // The first five items of a line serve as its entry in the selection list.
                    for (int32_t n = 1; n <= 5; ++n)
                        items << item_from_string_tab(lines[i], n);
                    entries << items.join(QStringLiteral("  "));
                }
                chosen = selected_spectrum(entries, QStringLiteral("Select Minolta spectrum")) + 1;
            }
            if (chosen > spectra) {
                show_message(not_enough_points_message);
            } else {
                // The items are separated by tabs, so a comma can be taken for a decimal sign:
                // "0,5" becomes "0.5" before the conversion.
                const QString line = replace_commas_by_periods(lines[chosen]);
                std::vector<float> values(minolta_points);
                bool any_failed = false;
                QString failed;
                for (int32_t k = 0; k < minolta_points; ++k) {
                    const QString item = item_from_string_tab(line, first_column + k);
                    if (!number_from_string(item, values[static_cast<size_t>(k)])) {
                        any_failed = true;
                        failed = item;
                    }
                }
                // One message after the loop instead of up to 39; it shows the last item that
                // failed. The import goes on with the values it has and still counts as read.
                if (any_failed)
                    show_message(QStringLiteral("Error reading Minolta file - the following string could not be "
                                                "converted to a number:\n\r") +
                                 failed);
                take_grid_values(spectrum, {360, 740, std::move(values)});
                spectrum.spectral_unit = spec_unit_type::nanometer;
                read = true;
            }
        }
    }
    spectrum.data_changed = true;
    spectrum.remove_nan_data();
    return read;
}

// Reads comma-separated lines in two layouts. If the first line names wavelengths, it is the
// header and supplies the x-values; otherwise that line is already a spectrum and the fixed range
// applies.
template <class Field>
bool import_ultrascan(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number)
{
    using namespace colour_and_thickness_formats_unit;
    const wait_cursor hourglass;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        const wavelength_header header = ultrascan_header(lines.value(0));
        const bool with_header = !header.wavelengths.empty();
        const QStringList spectra = with_header ? lines.mid(1) : lines;
        // Counted from 1, while spectra is indexed from 0, hence the - 1 further down. A number of
        // 0 or less asks the user, even for a single spectrum.
        qsizetype chosen = spectrum_number;
        if (chosen <= 0 && !spectra.isEmpty()) {
            QStringList entries;
            for (const QString& line : spectra) {
                const QStringList items = ultrascan_items(line);
                QStringList shown;
                // QStringList::value gives an empty string for a missing item, so a line with
                // fewer than four items can be listed too.
                for (qsizetype i = 0; i < 4; ++i)
                    shown << items.value(i);
                entries << shown.join(QStringLiteral(" | "));
            }
            chosen = selected_spectrum(entries, QString()) + 1;
        }
        const size_t points = with_header ? header.wavelengths.size() : ultrascan_points;
        // This one test covers an empty file, a number beyond the last spectrum and a header with
        // a single wavelength. It has to precede the access to spectra[chosen - 1].
        read = chosen >= 1 && chosen <= spectra.size() && points >= 2;
        if (!read) {
            show_message(not_enough_points_message);
        } else if (!with_header) {
            const QStringList items = ultrascan_items(spectra[chosen - 1]);
            std::vector<float> values;
            // Item 0 is left out; the values are items 1 to 40. A short line supplies empty
            // strings for the missing ones.
            for (qsizetype i = 1; i <= ultrascan_points; ++i)
                values.push_back(number_or_zero(items.value(i)));
            take_grid_values(spectrum, {360, 750, std::move(values)});
            spectrum.spectral_unit = spec_unit_type::nanometer;
        } else {
            const QStringList items = ultrascan_items(spectra[chosen - 1]);
            std::vector<float> values;
            // Value k belongs to wavelength k, which requires the wavelength columns to stand next
            // to each other from first_column on. With first_column 3, the third value is item 5.
            for (size_t k = 0; k < points; ++k)
                values.push_back(number_or_zero(items.value(header.first_column + static_cast<qsizetype>(k))));
            take_grid_values(spectrum, ordered_pairs_on_grid(header.wavelengths, std::move(values),
                                                             pair_ordering::sorting));
            spectrum.spectral_unit = spec_unit_type::nanometer;
        }
    }
    spectrum.remove_nan_data();
    return read;
}

// Each data line holds four fields, each ended by a single blank: the second is x, the fourth is
// y. The first two lines of the file are skipped, so the minimum of five lines guarantees three
// pairs.
template <class Field>
bool import_nanospec(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace colour_and_thickness_formats_unit;
    const wait_cursor hourglass;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        read = lines.size() >= 5;
        if (!read) {
            show_message(not_enough_points_message);
        } else {
            take_line_pairs(spectrum, lines.mid(2), [](const QString& line, float& x, float& y) {
                // In "1 400 7 0.5" the blanks are at 1, 5 and 7: x is the text between the first
                // two, "400", and y is what follows the third, "0.5". Two blanks in a row would
                // enclose an empty field and shift the others.
                const QString text = without_leading(line, u' ');
                const qsizetype after_first = text.indexOf(u' ');
                const qsizetype after_wavelength = after_first < 0 ? -1 : text.indexOf(u' ', after_first + 1);
                // Without a second blank x has no end, and the line is reported with the text
                // after its first blank. A missing third blank is no error: y is then 0.
                if (after_wavelength < 0)
                    return std::optional<QString>(after_first < 0 ? QString() : text.mid(after_first + 1));
                x = number_or_zero(text.mid(after_first + 1, after_wavelength - after_first - 1));
                const qsizetype after_third = text.indexOf(u' ', after_wavelength + 1);
                y = after_third < 0 ? 0.0f : number_or_zero(text.mid(after_third + 1));
                return std::optional<QString>();
            });
        }
    }
    spectrum.spectral_unit = spec_unit_type::nanometer;
    spectrum.remove_nan_data();
    return read;
}

// The data begins after a line that consists of exactly "[data]"; whatever stands before it is
// ignored. Without that line the list stays empty, and the file is treated like one with too few
// points.
template <class Field>
bool import_nanocalc(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace colour_and_thickness_formats_unit;
    const wait_cursor hourglass;
    bool read = false;
    QStringList lines;
    if (readable_lines(file_name, lines)) {
        const qsizetype marker = lines.indexOf(QStringLiteral("[data]"));
        const QStringList data = marker < 0 ? QStringList() : lines.mid(marker + 1);
        read = data.size() >= 2;
        if (!read) {
            show_message(not_enough_points_message);
        } else {
            // The first comma splits the line: "400.5,0.12" gives x = 400.5 and y = 0.12. A line
            // without a comma is reported with its trimmed text.
            take_line_pairs(spectrum, data, [](const QString& line, float& x, float& y) {
                const QString text = trim_blanks_and_controls(line);
                const qsizetype comma = text.indexOf(u',');
                if (comma < 0)
                    return std::optional<QString>(text);
                x = number_or_zero(trim_blanks_and_controls(text.left(comma)));
                y = number_or_zero(trim_blanks_and_controls(text.mid(comma + 1)));
                return std::optional<QString>();
            });
        }
    }
    spectrum.spectral_unit = spec_unit_type::nanometer;
    spectrum.remove_nan_data();
    return read;
}

// The templates are defined in this source file, so each import function needs one instance per
// field type here for other sources to link to.
template bool import_minolta(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_minolta(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_ultrascan(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_ultrascan(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_nanospec(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_nanospec(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_nanocalc(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_nanocalc(generic_y_field_impl<nv_generic_field>&, const QString&);
