/*
 * Extracts one spectrum from a text file that mixes several, and writes a spectrum in the same
 * line form. On import each trimmed line goes first to a unit_reading and, if it names no unit, to
 * a line_matcher that filters by type and angle; both carry state from line to line, so the lines
 * must pass in file order. The collected pairs are put on a grid and converted from ångström where
 * needed before the spectrum receives them. Export builds the complete text in memory and leaves
 * the writing to replace_file_safely.
 */
#include "objects/formats/wvase32_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_reading.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {
namespace wvase32_format_unit {

const QString not_enough_lines = QStringLiteral("Error: Not enough data points were found.");

// Remembers the unit of the positions. The initial state stands for a file without a unit line.
// Both ångström and nm files end as nanometer, so angstrom has to tell which positions still need
// the division by 10. A later unit line replaces an earlier one, and the last one holds for all
// points.
struct unit_reading {
    spec_unit_type unit = spec_unit_type::nanometer;
    bool angstrom = true;

    // Takes a unit line; false for any other line.
    bool take(const QString& line)
    {
        static const std::array<std::pair<const char*, spec_unit_type>, 4> units{{
            {"nm", spec_unit_type::nanometer},
            {"eV", spec_unit_type::electronvolt},
            {"um", spec_unit_type::micron},
            {"1/cm", spec_unit_type::wavenumber},
        }};
        if (line == QStringLiteral("Angstroms")) {
            unit = spec_unit_type::nanometer;
            angstrom = true;
            return true;
        }
        // These words are compared exactly, including letter case, so the caller has to trim the
        // line first.
        for (const auto& [word, named] : units) {
            if (line == QLatin1String(word)) {
                unit = named;
                angstrom = false;
                return true;
            }
        }
        return false;
    }
};

// The search for the lines of one type at one angle; a negative angle adopts the first one found.
class line_matcher {
public:
    line_matcher(const QString& spectrum_type, float angle) : type_(spectrum_type), angle_(angle) {}

    // The items of a matching line, or nothing.
    std::optional<QStringList> match(const QString& line)
    {
        if (line.left(type_.size()).compare(type_, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
        const QStringList items = line.split(separators, Qt::SkipEmptyParts);
        float x = 0;
        float line_angle = 0;
        // Items 1 and 2 must be numbers, so a text line that merely begins with the letters of the
        // type is passed over and cannot fix the angle.
        if (items.size() < 3 || !number_from_string(items[1], x) || !number_from_string(items[2], line_angle))
            return std::nullopt;
        // With a negative angle_ and lines at 65, 70 and 65, the first line sets 65, the second is
        // refused and the third matches.
        if (angle_ < 0 && !adopted_)
            adopted_ = line_angle;
        // The comparison is exact: a given angle has to equal the file's number as a float,
        // without tolerance.
        if (line_angle != (angle_ < 0 ? *adopted_ : angle_))
            return std::nullopt;
        return items;
    }
    std::optional<float> adopted() const { return adopted_; }

private:
    QString type_;
    float angle_;
    // Stays empty when an angle was given, and until the first match otherwise.
    std::optional<float> adopted_;
};

}  // namespace wvase32_format_unit
}  // namespace

template <class Field>
bool import_wvase32(generic_y_field_impl<Field>& spectrum, const QString& file_name, QString spectrum_type,
                    float angle)
{
    using namespace wvase32_format_unit;
    if (spectrum_type.isEmpty()) {
        spectrum_type = QStringLiteral("uT");
        // The box works on a copy, so a cancelled entry cannot change the type.
        QString answer = spectrum_type;
        if (dialogs().input_box(QStringLiteral("Import WVASE32 data"),
                                QStringLiteral("Enter spectrum type to search for (pT, sT, uT, pR, sR, uR, pRb, sRb, "
                                               "uRb, pRr, sRr, uRr):"),
                                answer))
            spectrum_type = answer;
    }
    const wait_cursor hourglass;
    QStringList lines;
    load_string_list(file_name, lines);
    unit_reading unit;
    line_matcher matcher(spectrum_type, angle);
    std::vector<float> x;
    std::vector<float> y;
    for (const QString& raw : lines) {
        const QString line = trim_blanks_and_controls(raw);
        if (unit.take(line))
            continue;
        float position = 0;
        float value = 0;
        // Type, position, angle and value are items 0 to 3: "uT 4000 70 0.85 0" gives the position
        // 4000 and the value 0.85. A line with only three items can still fix the angle in match
        // but adds no point.
        if (const std::optional<QStringList> items = matcher.match(line);
            items && items->size() > 3 && number_from_string((*items)[1], position) &&
            number_from_string((*items)[3], value)) {
            x.push_back(position);
            y.push_back(value);
        }
    }
    // Kept as a flag because x is moved from before the function returns.
    const bool enough = x.size() >= 2;
    if (!enough) {
        show_message(not_enough_lines);
    } else {
        // An angle is adopted only when the caller passed a negative one; a given angle takes the
        // other branch and leaves both fields of the spectrum alone.
        if (const std::optional<float> adopted = matcher.adopted()) {
            spectrum.wvase32_file_angle = *adopted;
            spectrum.wvase32_angle_detected = true;
        } else {
            message_board_message(QStringLiteral("Error: No angle detected in WVase32 file."));
        }
        grid_values read = ordered_pairs_on_grid(std::move(x), std::move(y), pair_ordering::reversal_and_sorting);
        // Ten ångström are one nanometre. The grid is equidistant, so scaling its two ends
        // converts every position: 4000 to 8000 becomes 400 to 800.
        if (unit.angstrom) {
            read.min /= 10;
            read.max /= 10;
        }
        take_grid_values(spectrum, std::move(read));
        spectrum.spectral_unit = unit.unit;
    }
    // Runs after a failed import as well.
    spectrum.remove_nan_data();
    return enough;
}

QByteArray wvase32_file_contents(const QString& spectrum_type, float angle, spec_unit_type unit, float min,
                                 float max, std::span<const float> values)
{
    const QString line_end = QStringLiteral("\r\n");
    QString text = make_time_string() + line_end;
    switch (unit) {
    case spec_unit_type::wavenumber:
        text += QStringLiteral("1/cm") + line_end;
        break;
    case spec_unit_type::nanometer:
        text += QStringLiteral("nm") + line_end;
        break;
    case spec_unit_type::electronvolt:
        text += QStringLiteral("eV") + line_end;
        break;
    case spec_unit_type::micron:
        text += QStringLiteral("um") + line_end;
        break;
    default:
        break;
    }
    // The angle is the same on every line, so its text is made once.
    const QString angle_text = single_to_string(angle, 4, 1);
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        // Each x is computed from its index, so rounding errors do not add up: 3 points from 400
        // to 800 give 400, 600 and 800. A single point takes min, because n - 1 would be a
        // division by 0.
        const float x = n > 1 ? static_cast<float>((static_cast<long double>(max) - min) / (n - 1) * i + min) : min;
        text += spectrum_type + u'\t' + single_to_string(x, 5, 3) + u'\t' + angle_text + u'\t' +
                single_to_string(values[i], 8, 5) + QStringLiteral("\t0") + line_end;
    }
    return to_ansi(text);
}

template <class Field>
void export_wvase32(generic_y_field_impl<Field>& spectrum, const QString& file_name, const QString& spectrum_type,
                    float angle)
{
    // Limited to what y_data holds, since first(points) requires a count not above the size.
    const size_t points = std::min(static_cast<size_t>(std::max(spectrum.no_points, 0)), spectrum.y_data.size());
    replace_file_safely(file_name,
                        wvase32_file_contents(spectrum_type, angle, spectrum.spectral_unit, spectrum.min, spectrum.max,
                                              std::span<const float>(spectrum.y_data).first(points)));
}

// The field types for which other sources can link against these templates.
template bool import_wvase32(generic_y_field_impl<Tgeneric_field>&, const QString&, QString, float);
template bool import_wvase32(generic_y_field_impl<nv_generic_field>&, const QString&, QString, float);
template void export_wvase32(generic_y_field_impl<Tgeneric_field>&, const QString&, const QString&, float);
template void export_wvase32(generic_y_field_impl<nv_generic_field>&, const QString&, const QString&, float);
