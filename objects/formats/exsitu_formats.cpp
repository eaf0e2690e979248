/*
 * Turns text exports of measuring stations into a spectrum on an even grid. The Optoplex ex-situ
 * entry points differ only in the layout they hand to one block search, which passes the block it
 * finds to read_optoplex_block; the Von Ardenne ones each find the name line their own way and
 * share read_vonardenne_block. Readers that collect x and y pairs pass them through
 * take_stepped_pairs, which orders them and derives the grid, while an Optoplex ex-situ value line
 * is taken as it stands between two end wavelengths. A false result means that no values were
 * handed to the spectrum.
 */
#include "objects/formats/exsitu_formats.h"

#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/spectrum_reading.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {
namespace exsitu_formats_unit {

constexpr qsizetype optoplex_p_least_lines = 9;
constexpr int32_t optoplex_blocks = 4;
constexpr float fixed_first_wavelength = 380;
constexpr float fixed_step = 5;
constexpr qsizetype vonardenne_newer_search_start = 29;
constexpr int32_t vonardenne_newer_first_position_column = 4;

void show_optoplex_p_error(const QString& text)
{
    show_message(QStringLiteral("Error reading Optoplex P file:\n\r") + text);
}

// The sorted pairs onto the grid of their smallest step; without a positive step the message and
// the spectrum's own number of points.
template <class Field>
void take_stepped_pairs(generic_y_field_impl<Field>& spectrum, std::vector<float>& x, std::vector<float>& y,
                        pair_ordering ordering, const std::function<void()>& zero_step)
{
    // Ordering has to come first: the first and last x are used below as the ends of the grid.
    order_pairs(x, y, ordering);
    int32_t points = grid_points_of_pairs(x, resampling_limit);
    // A count of 0 stands for a step that is not positive. The caller's message is shown, yet the
    // pairs are still taken, on as many points as the spectrum had before.
    if (points == 0) {
        zero_step();
        points = spectrum.no_points;
    }
    const float min = x.front();
    const float max = x.back();
    take_grid_values(spectrum, {min, max, pairs_on_grid(x, y, min, max, points)});
}

// The values of an Optoplex ex-situ value line: its items up to the first empty one or the first
// that does not convert.
std::vector<float> value_line(const QString& line)
{
    std::vector<float> values;
    for (const QString& item : items_of(line, u';')) {
        // Stops at the gap instead of skipping it, because a value's wavelength follows from its
        // place in the line: "1;2;;4" gives 1 and 2, and the 4 never moves into third place.
        float value = 0;
        if (item.isEmpty() || !number_from_string(item, value))
            break;
        values.push_back(value);
    }
    return values;
}

enum class optoplex_layout { exsitu, iic };

bool read_optoplex_block(Tgeneric_y_field& spectrum, const QStringList& lines, qsizetype block,
                         optoplex_layout layout, int32_t position)
{
    // QStringList::value gives an empty string past the end, so a block opened by the last line
    // also lands here; its value line is then empty too and ends in the message below.
    const bool with_wavelengths =
        layout == optoplex_layout::exsitu && trim_blanks_and_controls(lines.value(block + 1)).isEmpty();
    // Distance from the "spectrum" line to the values of position 0. For a block at index 10 these
    // stand at 14 with a wavelength line (itself at 12), at 11 without one, and at 12 in the IIC
    // layout; each further position is one line lower.
    const qsizetype offset = with_wavelengths ? 4 : (layout == optoplex_layout::exsitu ? 1 : 2);
    std::vector<float> values = value_line(lines.value(block + position + offset));
    const int32_t n = static_cast<int32_t>(values.size());
    if (n < 2) {
        show_message(not_enough_points_message);
        return false;
    }
    float min = fixed_first_wavelength;
    // The same as 380 + 5 * (n - 1): 81 values give 5 * 81 + 375 = 780.
    float max = fixed_step * static_cast<float>(n) + (fixed_first_wavelength - fixed_step);
    if (with_wavelengths) {
        const QString wavelengths = lines.value(block + 2);
        min = single_from_string_nan(remove_commas(item_from_string_semicolon(wavelengths, 1)));
        // The last wavelength is picked by the number of values read, so a value line that breaks
        // off early also ends the range early.
        max = single_from_string_nan(remove_commas(item_from_string_semicolon(wavelengths, n)));
    }
    take_grid_values(spectrum, {min, max, std::move(values)});
    spectrum.spectral_unit = spec_unit_type::nanometer;
    return true;
}

bool optoplex_exsitu(Tgeneric_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                     int32_t position, optoplex_layout layout)
{
    const QStringList lines = lines_or_raise(file_name);
    // Empty until a block's name fits. A block that fits but cannot be read sets it to false,
    // which ends the search just as success does.
    std::optional<bool> read;
    qsizetype line = 0;
    // Counts the blocks passed, whether their names fit or not; a fifth block is not looked at.
    for (int32_t search = 0; search < optoplex_blocks && !read; ++search) {
        while (line < lines.size() && lines[line].left(8).toLower() != QStringLiteral("spectrum"))
            ++line;
        if (line >= lines.size())
            break;
        // The name stands above the block, so a "spectrum" line at index 0 has none and is passed
        // over. A part of the name is enough: "T1" also finds "T10" if that block comes first.
        const QString name = line > 0 ? item_from_string_semicolon(lines[line - 1], 3) : QString();
        if (line > 0 && name.contains(spectrum_name))
            read = read_optoplex_block(spectrum, lines, line, layout, position);
        // Without this step the inner loop would stop at the same line again.
        ++line;
    }
    spectrum.remove_nan_data();
    return read.value_or(false);
}

// The index of the first line from start on (the last line excluded) that equals the name in any
// letter case, after trimming when asked.
std::optional<qsizetype> name_line(const QStringList& lines, const QString& name, qsizetype start, bool trimmed)
{
    for (qsizetype i = start; i + 1 < lines.size(); ++i) {
        const QString line = trimmed ? trim_blanks_and_controls(lines[i]) : lines[i];
        if (line.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

template <class Field>
bool read_vonardenne_block(generic_y_field_impl<Field>& spectrum, const QStringList& lines, qsizetype name_line,
                           int32_t value_column)
{
    std::vector<float> x;
    std::vector<float> y;
    // Two lines on skips the name and the column header. The first blank line or the end of the
    // file closes the block.
    for (qsizetype i = name_line + 2; i < lines.size() && !trim_blanks_and_controls(lines[i]).isEmpty(); ++i) {
        x.push_back(number_or_zero(item_from_string_comma(lines[i], 1)));
        y.push_back(number_or_zero(item_from_string_comma(lines[i], value_column)));
    }
    const bool read = x.size() >= 3;
    if (!read) {
        show_message(not_enough_points_message);
    } else {
        // A zero interval only shows the message; the values are still taken and the result stays
        // true.
        take_stepped_pairs(spectrum, x, y, pair_ordering::reversal_and_sorting, [] {
            show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
        });
        spectrum.spectral_unit = spec_unit_type::nanometer;
    }
    spectrum.remove_nan_data();
    return read;
}

}  // namespace exsitu_formats_unit
}  // namespace

template <class Field>
bool import_optoplex_p(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace exsitu_formats_unit;
    const wait_cursor hourglass;
    const QStringList lines = lines_or_raise(file_name);
    QString wavelengths;
    QString values;
    get_string_from_strings(QStringLiteral("Wavelength;"), lines, QString(), wavelengths);
    get_string_from_strings(QStringLiteral("Spectrum;"), lines, QString(), values);
    // The number of points comes from the semicolons of the wavelength line, so "400;410;420;"
    // counts as 3.
    const int32_t n = number_of_semicolons(wavelengths);
    bool read = false;
    // The checks form one chain, so a file shows at most one of these three messages.
    if (lines.size() < optoplex_p_least_lines) {
        show_optoplex_p_error(QStringLiteral("File must contain at least 9 rows"));
    } else if (n < 1) {
        show_optoplex_p_error(QStringLiteral("Number of spectral points must be larger than 1"));
    } else if (values.isEmpty()) {
        show_optoplex_p_error(QStringLiteral("Spectral data could not be read."));
    } else {
        read = true;
        const QStringList wavelength_items = items_of(wavelengths, u';');
        const QStringList value_items = items_of(values, u';');
        std::vector<float> x;
        std::vector<float> y;
        for (int32_t k = 0; k < n; ++k) {
            // The count belongs to the wavelength line. Reading through value() keeps a shorter
            // "Spectrum;" line from being read past its end.
            x.push_back(number_or_zero(wavelength_items.value(k)));
            y.push_back(number_or_zero(value_items.value(k)));
        }
        take_stepped_pairs(spectrum, x, y, pair_ordering::sorting, [] {
            show_optoplex_p_error(QStringLiteral("Problem with wavelength data: interval is zero!"));
        });
    }
    spectrum.remove_nan_data();
    return read;
}

bool optoplex_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                            int32_t position)
{
    return exsitu_formats_unit::optoplex_exsitu(spectrum, file_name, spectrum_name, position,
                                         exsitu_formats_unit::optoplex_layout::exsitu);
}

bool optoplex_IIC_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name,
                                const QString& spectrum_name, int32_t position)
{
    return exsitu_formats_unit::optoplex_exsitu(spectrum, file_name, spectrum_name, position,
                                         exsitu_formats_unit::optoplex_layout::iic);
}

bool vonardenne_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                              int32_t first_position_column, int32_t position)
{
    using namespace exsitu_formats_unit;
    const wait_cursor hourglass;
    const QStringList lines = lines_or_raise(file_name);
    const std::optional<qsizetype> first = name_line(lines, spectrum_name, 0, true);
    // The search goes on below the first hit, and this time without trimming: blanks around the
    // name make a line count the first time but not the second. With a first column of 4, position
    // 2 is then read from column 6.
    const std::optional<qsizetype> second = first ? name_line(lines, spectrum_name, *first + 1, false) : std::nullopt;
    if (second)
        return read_vonardenne_block(spectrum, lines, *second, first_position_column + position);
    return false;
}

bool vonardenne_exsitu_import(nv_generic_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                              int32_t position)
{
    using namespace exsitu_formats_unit;
    const wait_cursor hourglass;
    const QStringList lines = lines_or_raise(file_name);
    // Index 29 is the 30th line, so the same name higher up is ignored. Position 0 reads column 4.
    if (const std::optional<qsizetype> found = name_line(lines, spectrum_name, vonardenne_newer_search_start, false))
        return read_vonardenne_block(spectrum, lines, *found, position + vonardenne_newer_first_position_column);
    return false;
}

// The template bodies stand in this source file, so each field type that other sources use has to
// be instantiated here.
template bool import_optoplex_p(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_optoplex_p(generic_y_field_impl<nv_generic_field>&, const QString&);
