/*
 * Turns ellipsometric data from text files, text lines or variant lists into an
 * ellipsometric_grid, two quantities over one range from min to max. Most readers collect triples
 * of abscissa and two values, put them in order of the abscissa and resample both quantities onto
 * a common grid. Formats whose header states the range fill the grid directly instead. An empty
 * optional means that there is nothing to take over. Where a reader has a read_failed flag, it
 * separates a failure of the input from content that was refused.
 */
#include "spectra/ellipsometry_formats.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/complex_field_files.h"
#include "objects/formats/number_question.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/spectrum_text.h"
#include "objects/formats/xy_resampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
namespace ellipsometry_formats_unit {

constexpr float degree = std::numbers::pi_v<float> / 180.0f;

// n lines of count numbers each from the reader's current line on, a line at a time; stops at the
// first failure (the reader keeps it).
ellipsometric_points read_number_lines(text_number_reader& in, int32_t lines)
{
    ellipsometric_points points;
    for (int32_t k = 0; k < lines && !in.failed(); ++k) {
        float x = 0.0f, p = 0.0f, d = 0.0f;
        in.read_number(x);
        in.read_number(p);
        in.read_number(d);
        in.skip_line();
        // A line enters the points only when all its three numbers were read, so a failure never
        // leaves half a triple behind. The callers test in.failed() afterwards and then drop the
        // points already read.
        if (!in.failed())
            points.add(x, p, d);
    }
    return points;
}

void skip_lines(text_number_reader& in, qsizetype lines)
{
    // The end test keeps the loop from running on in a file shorter than the lines to be skipped.
    for (qsizetype k = 0; k < lines && !in.at_end(); ++k)
        in.skip_line();
}

// The resampled points of the formats read number by number, with Delta raised for type 1.
std::optional<ellipsometric_grid> resampled_with_delta_step(ellipsometric_points points,
                                                            const ellipsometry_reading& spectrum)
{
    // The negative values are raised after the resampling, so neighbours of -1 and 1 are resampled
    // as such and not as 359 and 1, which would put the values between them near 180.
    std::optional<ellipsometric_grid> grid = resample_ellipsometric_points(std::move(points));
    if (grid && spectrum.spectrum_type == 1)
        raise_negative_delta(grid->second);
    return grid;
}

// The value after the first colon, trimmed.
QString header_value(const QString& line)
{
    // Only the first colon separates, so any later colon stays in the value: "a: 12:30" gives
    // "12:30". A line without a colon gives an empty text.
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : trim_blanks_and_controls(line.mid(colon + 1));
}

QString trimmed_left(const QString& text)
{
    // Everything up to the blank in character order is dropped, so tabs and other control
    // characters go as well. The right end stays as it is.
    qsizetype start = 0;
    while (start < text.size() && text[start] <= QChar(u' '))
        ++start;
    return text.mid(start);
}

// The index of the first line containing (or beginning with) the text; -1 without one.
qsizetype first_line_with(const QStringList& lines, const QString& text, bool at_start)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (at_start ? lines[i].startsWith(text) : lines[i].contains(text))
            return i;
    return -1;
}

// Item 1 of the line after the marker's line as a number above 0; nothing when the marker, the
// line or the number is missing.
std::optional<float> number_after_marker(const QStringList& lines, const QString& marker)
{
    const qsizetype at = first_line_with(lines, marker, false);
    float value = 0.0f;
    // The index tests must stand before the access to the following line. Writing the last test as
    // !(value > 0) refuses NaN along with 0 and negative numbers. A following line "250 nm" gives
    // 250.
    if (at < 0 || at + 1 >= lines.size() ||
        !number_from_string(item_from_string_blank(trim_blanks_and_controls(lines[at + 1]), 1), value) ||
        !(value > 0))
        return std::nullopt;
    return value;
}

// The unit a WVASE32 unit line names.
std::optional<spec_unit_type> wvase32_unit(const QString& word)
{
    if (word == QStringLiteral("nm"))
        return spec_unit_type::nanometer;
    if (word == QStringLiteral("eV"))
        return spec_unit_type::electronvolt;
    if (word == QStringLiteral("um"))
        return spec_unit_type::micron;
    if (word == QStringLiteral("1/cm"))
        return spec_unit_type::wavenumber;
    return std::nullopt;
}

float number_of_variant(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return single_from_string_nan(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? static_cast<float>(number) : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace ellipsometry_formats_unit
}  // namespace

// ---- Resampling ----

void order_ellipsometric_points(ellipsometric_points& points)
{
    // The order is worked out once, before any array is moved, and then applied to all three.
    // Sorting the arrays one by one would tear the triples apart.
    const std::vector<size_t> order = pair_order(points.x, points.size(), pair_ordering::reversal_and_sorting);
    apply_pair_order(points.x, order);
    apply_pair_order(points.first, order);
    apply_pair_order(points.second, order);
}

std::optional<ellipsometric_grid> ellipsometric_points_on_grid(const ellipsometric_points& points,
                                                               int32_t grid_points)
{
    ellipsometric_grid grid;
    // The start values lie outside any usual abscissa, so the first number replaces both. A NaN
    // abscissa loses both comparisons and leaves the range alone.
    grid.min = 1e30f;
    grid.max = -1e30f;
    for (const float x : points.x) {
        grid.min = std::min(grid.min, x);
        grid.max = std::max(grid.max, x);
    }
    // At least two points and a range above zero are needed to have a grid at all. Points that
    // share one abscissa, such as three at 500, end here with the message, whatever grid_points
    // says.
    if (points.size() < 2 || !(grid.max > grid.min)) {
        show_message(zero_interval_message);
        return std::nullopt;
    }
    // Both quantities get the same range and the same number of points, so equal indices in the
    // two arrays belong to the same abscissa.
    grid.first = pairs_on_grid(points.x, points.first, grid.min, grid.max, grid_points);
    grid.second = pairs_on_grid(points.x, points.second, grid.min, grid.max, grid_points);
    return grid;
}

std::optional<ellipsometric_grid> resample_ellipsometric_points(ellipsometric_points points)
{
    order_ellipsometric_points(points);
    // The grid gets as many points as were read: abscissas 400, 410 and 500 become a grid of three
    // points from 400 to 500.
    return ellipsometric_points_on_grid(points, static_cast<int32_t>(points.size()));
}

void raise_negative_delta(std::vector<float>& delta)
{
    // Whole turns are added until the value is no longer negative: -30 needs one and becomes 330,
    // -400 needs two and becomes 320, and -360 becomes 0. Infinite values are left out because the
    // sum would turn them into NaN. A tiny negative value can round to 360 itself.
    for (float& d : delta)
        if (d < 0 && std::isfinite(d))
            d += 360.0f * std::ceil(-d / 360.0f);
}

void convert_psi_delta_to_type(uint8_t spectrum_type, float& p, float& d)
{
    using ellipsometry_formats_unit::degree;
    // Both angles come in degrees and are copied before p and d are overwritten. Psi 45 and Delta
    // 60 become 1 and 0.5 for type 0, 0.5 and 0.866 for type 2, and 0 and 0.5 for type 3. Type 1
    // has no case because it keeps the degrees.
    const float psi = p * degree;
    const float delta = d * degree;
    switch (spectrum_type) {
    case 0:
        p = std::tan(psi);
        d = std::cos(delta);
        break;
    case 2:
        p = std::sin(2 * psi) * std::cos(delta);
        d = std::sin(2 * psi) * std::sin(delta);
        break;
    case 3:
        p = -std::cos(2 * psi);
        d = std::sin(2 * psi) * std::cos(delta);
        break;
    case 4:
        p = std::tan(psi);
        d = std::sin(delta);
        break;
    default:
        break;
    }
}

// ---- Standard and xy ----

std::optional<ellipsometric_grid> read_ellipsometry_standard(const QString& file_name,
                                                             const ellipsometry_reading& spectrum, bool& read_failed)
{
    read_failed = false;
    text_number_reader in(file_name);
    float minimum = 0.0f, maximum = 0.0f;
    int32_t count = 0, columns = 0;
    // The header has minimum and maximum on a line each, then the number of points and of columns
    // on the third line; the fourth line is passed over. Failures are not tested in between: they
    // skip the questions and the data loop and are reported once after it.
    in.read_number(minimum);
    in.skip_line();
    in.read_number(maximum);
    in.skip_line();
    in.read_integer(count);
    in.read_integer(columns);
    in.skip_line();
    in.skip_line();
    // This refusal leaves read_failed false, since the file could be read and only its content
    // does not fit.
    if (!in.failed() && (count < 2 || columns < 2)) {
        warning(incorrect_file_message, spectrum.caption);
        return std::nullopt;
    }
    int32_t psi_column = 1, delta_column = 2;
    if (!in.failed() && columns >= 3) {
        const QString caption = QStringLiteral("Import from standard format");
        const QString count_text = QString::number(columns);
        psi_column = ask_for_number_up_to(caption, count_text + QStringLiteral(" columns in the file. Read Psi from column "),
                                          QStringLiteral("1"), columns);
        delta_column = ask_for_number_up_to(
            caption, count_text + QStringLiteral(" columns in the file. Read Delta from column "), QStringLiteral("2"),
            columns);
    }
    const int32_t per_line = columns < 3 ? 2 : columns;
    // Equal limits in the header mean that the abscissa stands at the start of each data line.
    // Limits of 400 and 800 mean that the lines hold quantities only, spread evenly over that
    // range. The column count does not include the abscissa.
    const bool equidistant = minimum != maximum;
    ellipsometric_points points;
    for (int32_t k = 0; k < count && !in.failed(); ++k) {
        float x = 0.0f, p = 0.0f, d = 0.0f;
        if (!equidistant)
            in.read_number(x);
        // All columns of the line are read in turn, also those not wanted, to reach the chosen
        // ones. The 64-bit counter can step past the largest 32-bit column count without overflow.
        for (int64_t c = 1; c <= per_line && !in.failed(); ++c) {
            float value = 0.0f;
            in.read_number(value);
            // Two separate tests, not an else, let the same column serve both quantities when the
            // user names it twice.
            if (c == psi_column)
                p = value;
            if (c == delta_column)
                d = value;
        }
        in.skip_line();
        if (!in.failed())
            points.add(x, p, d);
    }
    if (in.failed()) {
        read_failed = true;
        warning(input_failed_message, spectrum.caption);
        return std::nullopt;
    }
    if (!equidistant)
        return resample_ellipsometric_points(std::move(points));
    // The data are on an even grid already, so they are handed over in file order without
    // resampling, and the zeros collected as abscissas are dropped.
    return ellipsometric_grid{minimum, maximum, std::move(points.first), std::move(points.second)};
}

// Reads the line as a row of a complex table, with the real part as the first quantity and the
// imaginary part as the second. On a fault the three outputs stay untouched.
bool ellipsometry_xy_line(const QString& line, float& x, float& p, float& d)
{
    const complex_table_line read = read_complex_table_line(line, imaginary_piece::rest_of_line);
    if (read.fault != table_line_fault::none)
        return false;
    x = read.x;
    p = read.re;
    d = read.im;
    return true;
}

std::optional<ellipsometric_grid> read_ellipsometry_xy(const QString& file_name, const ellipsometry_reading& spectrum)
{
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return std::nullopt;
    ellipsometric_points points;
    for (const QString& line : lines) {
        float x = 0.0f, p = 0.0f, d = 0.0f;
        // Lines that do not parse are passed over without a message, which lets headings and
        // remarks stand anywhere in the file.
        if (ellipsometry_xy_line(line, x, p, d))
            points.add(x, p, d);
    }
    if (points.size() < 2) {
        warning(QStringLiteral("Incorrect data file!  Not enough lines of data points."), spectrum.caption);
        return std::nullopt;
    }
    return resample_ellipsometric_points(std::move(points));
}

// ---- Instruments ----

std::optional<ellipsometry_file_data> read_sopra_ascii(const QString& file_name, const std::vector<float>& old_first,
                                                       const std::vector<float>& old_second)
{
    using namespace ellipsometry_formats_unit;
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return std::nullopt;
    for (QString& line : lines)
        line.truncate(255);
    // Yields an empty text past the end of the file, so the header can be read before the number
    // of lines has been checked.
    const auto header = [&lines](qsizetype i) { return i < lines.size() ? header_value(lines[i]) : QString(); };
    int32_t count = 0;
    if (!integer_from_string(header(0), count) || count < 2) {
        show_message(QStringLiteral("Error determining number of data points"));
        return std::nullopt;
    }
    // Four header lines come before the data. This test is what keeps lines[4 + j] within the list
    // in the loop below; a count of 100 needs at least 104 lines.
    if (lines.size() < 4 + qsizetype(count)) {
        show_message(QStringLiteral("Error during data import!"));
        return std::nullopt;
    }
    ellipsometry_file_data read;
    // A bad limit or angle is reported, but the import goes on. Only the number of points and the
    // number of lines can stop it.
    const auto header_number = [&](qsizetype i, float& value, const char* message) {
        if (!number_from_string(header(i), value))
            show_message(QString::fromLatin1(message));
    };
    header_number(1, read.grid.min, "Error determining the minimum of the spectral range!");
    header_number(2, read.grid.max, "Error determining the maximum of the spectral range!");
    float angle = 0.0f;
    if (number_from_string(header(3), angle))
        read.incidence_angle = angle;
    else
        show_message(QStringLiteral("Error determining the angle of incidence!"));
    // The former values seed the arrays, cut off or filled up with 0 to the new count. Three old
    // values and a count of 5 leave two zeros at the end.
    read.grid.first = old_first;
    read.grid.second = old_second;
    read.grid.first.resize(size_t(count), 0.0f);
    read.grid.second.resize(size_t(count), 0.0f);
    for (int32_t j = 0; j < count; ++j) {
        // The abscissa of the row is dropped, as the range comes from the header. From "300 12.5
        // 170.2" remains "12.5 170.2", which is split at its first blank into 12.5 for Psi and
        // 170.2 for Delta.
        QString rest = trimmed_left(lines[4 + j]);
        const qsizetype after_x = rest.indexOf(u' ');
        rest = after_x < 0 ? QString() : trimmed_left(rest.mid(after_x + 1));
        const qsizetype after_p = rest.indexOf(u' ');
        const QString p_text = after_p < 0 ? rest : rest.left(after_p);
        const QString d_text = after_p < 0 ? QString() : trim_blanks_and_controls(rest.mid(after_p + 1));
        if (!number_from_string(p_text, read.grid.first[size_t(j)]))
            show_message(QStringLiteral("Error determining psi data!"));
        if (!number_from_string(d_text, read.grid.second[size_t(j)]))
            show_message(QStringLiteral("Error determining delta data!"));
    }
    return read;
}

std::optional<ellipsometric_grid> read_mm302(const QString& file_name, const ellipsometry_reading& spectrum,
                                             bool& read_failed)
{
    using namespace ellipsometry_formats_unit;
    read_failed = false;
    constexpr qsizetype header_lines = 6;
    QStringList lines;
    if (!readable_lines(file_name, lines)) {
        read_failed = true;
        warning(input_failed_message, spectrum.caption);
        return std::nullopt;
    }
    const qsizetype count = lines.size() - 1;
    if (count <= header_lines) {
        warning(incorrect_file_message, spectrum.caption);
        return std::nullopt;
    }
    // The lines above served for counting only; the numbers come from a second pass with a reader
    // of its own, which starts again at the top of the file.
    text_number_reader in(file_name);
    skip_lines(in, header_lines);
    ellipsometric_points points = read_number_lines(in, int32_t(count - header_lines));
    if (in.failed()) {
        read_failed = true;
        warning(input_failed_message, spectrum.caption);
        return std::nullopt;
    }
    return resampled_with_delta_step(std::move(points), spectrum);
}

std::optional<ellipsometry_file_data> read_wvase32_ellipsometry(const QString& file_name,
                                                                const ellipsometry_reading& spectrum)
{
    using ellipsometry_formats_unit::wvase32_unit;
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return std::nullopt;
    for (QString& line : lines)
        line = trim_blanks_and_controls(line);
    // A data line at the spectrum's angle; its abscissa and quantities.
    const auto data_line = [&spectrum](const QString& line, float& x, float& p, float& d) {
        // The angle must equal that of the spectrum exactly, as a float, so 70.01 does not match
        // 70. The tests stop at the first failure, which can leave some outputs already set;
        // callers use them only after true.
        float angle = 0.0f;
        return number_from_string(item_from_string(line, 1), x) &&
               number_from_string(item_from_string(line, 2), angle) && angle == spectrum.incidence_angle &&
               number_from_string(item_from_string(line, 3), p) && number_from_string(item_from_string(line, 4), d);
    };
    qsizetype counted = 0;
    for (const QString& line : lines) {
        float x = 0.0f, p = 0.0f, d = 0.0f;
        if (item_from_string(line, 1) == QStringLiteral("E") || data_line(line, x, p, d))
            ++counted;
    }
    if (counted == 0)
        return std::nullopt;
    ellipsometry_file_data read;
    spec_unit_type unit = spec_unit_type::nanometer;
    bool angstrom = true;
    ellipsometric_points points;
    for (qsizetype i = 0; i < lines.size() && qsizetype(points.size()) < counted; ++i) {
        const QString first = item_from_string(lines[i], 1);
        // A unit line holds for all points, also for those before it, and the last one met wins.
        // Without any unit line the abscissa is taken as Angstroms.
        if (const std::optional<spec_unit_type> named = wvase32_unit(first)) {
            unit = *named;
            angstrom = false;
        } else if (first == QStringLiteral("Angstroms")) {
            angstrom = true;
        }
        float x = 0.0f, p = 0.0f, d = 0.0f;
        if (data_line(lines[i], x, p, d))
            points.add(x, p, d);
    }
    if (qsizetype(points.size()) < counted) {
        show_message(QStringLiteral("Error: Not enough data points were found."));
        return std::nullopt;
    }
    std::optional<ellipsometric_grid> grid = resample_ellipsometric_points(std::move(points));
    if (!grid)
        return std::nullopt;
    read.grid = std::move(*grid);
    // Scaling the two limits is enough because the grid between them is even: 4000 to 8000
    // Angstroms becomes 400 to 800 nm.
    if (angstrom) {
        unit = spec_unit_type::nanometer;
        read.grid.min /= 10.0f;
        read.grid.max /= 10.0f;
    }
    read.unit = unit;
    return read;
}

std::optional<ellipsometric_grid> read_jasco_m_150(const QString& file_name, const ellipsometry_reading& spectrum,
                                                   bool& read_failed)
{
    using namespace ellipsometry_formats_unit;
    read_failed = false;
    QStringList lines;
    if (!readable_lines(file_name, lines)) {
        read_failed = true;
        warning(input_failed_message, spectrum.caption);
        return std::nullopt;
    }
    // The whole line must equal the marker; a line that merely contains it does not count. With
    // the marker at index 19 of 120 lines, 20 lines are skipped and 100 are read.
    const qsizetype marker = lines.indexOf(QStringLiteral("XYDATA"));
    const qsizetype count = marker < 0 ? 0 : lines.size() - marker - 1;
    if (count <= 0) {
        warning(incorrect_file_message, spectrum.caption);
        return std::nullopt;
    }
    text_number_reader in(file_name);
    skip_lines(in, marker + 1);
    ellipsometric_points points = read_number_lines(in, int32_t(count));
    if (in.failed()) {
        read_failed = true;
        warning(input_failed_message, spectrum.caption);
        return std::nullopt;
    }
    return resampled_with_delta_step(std::move(points), spectrum);
}

std::optional<ellipsometric_grid> read_sopra_pae(const QString& file_name, const ellipsometry_reading& spectrum)
{
    using namespace ellipsometry_formats_unit;
    QStringList lines;
    // A file without this word is turned down without a message, unlike one that has it but lacks
    // a usable data section.
    if (!readable_lines(file_name, lines) || first_line_with(lines, QStringLiteral("Ellipsometry"), false) < 0)
        return std::nullopt;
    const qsizetype heading = first_line_with(lines, QStringLiteral("Energy (eV)"), true);
    const qsizetype end = first_line_with(lines, QStringLiteral("********* End of Data"), true);
    const qsizetype first = heading + 1;
    const qsizetype last = end - 1;
    if (heading < 0 || end < 0 || last - first + 1 < 2) {
        warning(incorrect_file_message, spectrum.caption);
        return std::nullopt;
    }
    ellipsometric_points points;
    // One line that does not parse refuses the whole file, while the xy reader would pass over it.
    // Items are separated by tabs, and the second one is not used.
    for (qsizetype i = first; i <= last; ++i) {
        float x = 0.0f, p = 0.0f, d = 0.0f;
        if (!number_from_string(item_from_string_tab(lines[i], 1), x) ||
            !number_from_string(item_from_string_tab(lines[i], 3), p) ||
            !number_from_string(item_from_string_tab(lines[i], 4), d)) {
            warning(incorrect_file_message, spectrum.caption);
            return std::nullopt;
        }
        points.add(x, p, d);
    }
    return resampled_with_delta_step(std::move(points), spectrum);
}

std::optional<ellipsometry_file_data> read_horiba_spe(const QString& file_name)
{
    using namespace ellipsometry_formats_unit;
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return std::nullopt;
    const std::optional<float> first = number_after_marker(lines, QStringLiteral("# FIRST POINT"));
    if (!first) {
        show_message(QStringLiteral("No miminum for wavelength range found in file."));
        return std::nullopt;
    }
    const std::optional<float> last = number_after_marker(lines, QStringLiteral("# LAST POINT"));
    if (!last) {
        show_message(QStringLiteral("No maximum for wavelength range found in file."));
        return std::nullopt;
    }
    if (first_line_with(lines, QStringLiteral("# NUMBER OF POINTS"), false) < 0) {
        show_message(QStringLiteral("No information about number of points found in file."));
        return std::nullopt;
    }
    // The marker is known to exist here, so an empty result means that its number could not be
    // used; this case ends without a message.
    const std::optional<float> announced = number_after_marker(lines, QStringLiteral("# NUMBER OF POINTS"));
    if (!announced)
        return std::nullopt;
    const qsizetype data = first_line_with(lines, QStringLiteral("# DATA"), false);
    if (data < 0) {
        show_message(QStringLiteral("No data section found in file"));
        return std::nullopt;
    }
    // The count stays a double until it has been compared with the lines at hand, because a huge
    // announced number would not fit an integer. One line after the data marker is skipped: with
    // the marker at index 20 of 122 lines, up to 100 points are accepted.
    const double count = std::nearbyint(double(*announced));
    if (count > double(lines.size() - data - 2)) {
        show_message(QStringLiteral("Error: Not enough data points were found."));
        return std::nullopt;
    }
    ellipsometry_file_data read;
    read.grid.min = *first;
    read.grid.max = *last;
    read.unit = spec_unit_type::nanometer;
    for (qsizetype j = 0; j < qsizetype(count); ++j) {
        const QString line = trim_blanks_and_controls(lines[data + 2 + j]);
        // An unreadable value becomes NaN instead of being left out. The range comes from the
        // header, so a dropped entry would shift all later points to a wrong wavelength.
        read.grid.first.push_back(single_from_string_nan(item_from_string_blank(line, 4)));
        read.grid.second.push_back(single_from_string_nan(item_from_string_blank(line, 5)));
    }
    return read;
}

// ---- Lines and arrays handed over ----

std::optional<ellipsometric_grid> read_woollam_lines(const QStringList& lines, const ellipsometry_reading& spectrum)
{
    const double angle = std::nearbyint(double(spectrum.incidence_angle));
    ellipsometric_points points;
    for (const QString& text : lines) {
        const QString line = trim_blanks_and_controls(text);
        // Angles are compared as whole degrees, so 69.9 and 70.2 both belong to a spectrum at 70.
        // An item that is no number gives NaN, which differs from any angle, and headings fall out
        // here.
        if (std::nearbyint(double(single_from_string_nan(item_from_string(line, 3)))) != angle)
            continue;
        points.add(single_from_string_nan(item_from_string(line, 2)), single_from_string_nan(item_from_string(line, 4)),
                   single_from_string_nan(item_from_string(line, 5)));
    }
    if (points.size() < 2) {
        message_board_message(spectrum.caption + QStringLiteral(": nothing to import for me!"));
        return std::nullopt;
    }
    order_ellipsometric_points(points);
    // The conversion precedes the resampling, so the grid is built from the quantities of the
    // type. For type 0, Delta values of 359 and 1 are then two nearly equal cosines and not two
    // distant angles.
    for (size_t k = 0; k < points.size(); ++k)
        convert_psi_delta_to_type(spectrum.spectrum_type, points.first[k], points.second[k]);
    return ellipsometric_points_on_grid(points, int32_t(points.size()));
}

std::optional<ellipsometric_grid> read_ellipsometry_variants(const QVariantList& x, const QVariantList& p,
                                                             const QVariantList& d, int32_t conversion_option)
{
    using ellipsometry_formats_unit::degree;
    using ellipsometry_formats_unit::number_of_variant;
    // The shortest list sets the number of points, and surplus entries of the others are ignored.
    // At least three points are required.
    const qsizetype n = std::min({x.size(), p.size(), d.size()});
    if (n <= 2) {
        show_message(not_enough_points_message);
        return std::nullopt;
    }
    ellipsometric_points points;
    for (qsizetype k = 0; k < n; ++k)
        points.add(number_of_variant(x[k]), number_of_variant(p[k]), number_of_variant(d[k]));
    order_ellipsometric_points(points);
    // Option 1 takes the two values as Psi and Delta in degrees and makes tan Psi and cos Delta of
    // them; 45 and 60 become 1 and 0.5. Any other option keeps the numbers as given.
    if (conversion_option == 1) {
        for (size_t k = 0; k < points.size(); ++k) {
            points.first[k] = std::tan(points.first[k] * degree);
            points.second[k] = std::cos(points.second[k] * degree);
        }
    }
    // Comparing the two ends is enough because the points are in order by now. When all abscissas
    // are equal the count stays 0, and ellipsometric_points_on_grid() refuses the points with its
    // own message, so the one below is not shown as well.
    const bool all_equal = !(points.x.back() > points.x.front());
    int32_t grid_points = all_equal ? 0 : grid_points_of_pairs(points.x, resampling_limit);
    // When no grid size was found although the abscissas differ, the user is told and the import
    // goes on with as many grid points as there are triples.
    if (grid_points == 0 && !all_equal) {
        show_message(zero_interval_message);
        grid_points = int32_t(n);
    }
    return ellipsometric_points_on_grid(points, grid_points);
}
