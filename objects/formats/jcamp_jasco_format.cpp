/*
 * Reads JCAMP-DX and JASCO text files into a spectrum. Both readers scan the header into local
 * variables up to the data marker, then gather the y values in a local vector. They write to the
 * spectrum only after the last check that can fail. The x values of the data lines are passed
 * over, because the header gives the grid. The import functions wrap a reader and run
 * remove_nan_data on the spectrum whether or not the read succeeded.
 */
#include "objects/formats/jcamp_jasco_format.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/data_lines.h"
#include "objects/formats/spectrum_reading.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
namespace jcamp_jasco_format_unit {

// Where the next separator of a trimmed 4.24 data line stands, from begin on: the first "+",
// "-", tab or blank after the first character; -1 when there is none. (A sign that opens the
// text belongs to its value.)
qsizetype find_next(const QString& text, qsizetype begin)
{
    for (qsizetype i = begin + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'+' || c == u'-' || c == u'\t' || c == u' ')
            return i;
    }
    return -1;
}

// Passes blanks and control characters from begin on.
qsizetype skip_blanks(const QString& text, qsizetype begin)
{
    while (begin < text.size() && text[begin].unicode() <= 32)
        ++begin;
    return begin;
}

// The text after the first "=" of a header line.
QString header_value(const QString& line)
{
    // Later "=" signs stay in the value; a line without one gives an empty string.
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.mid(equals + 1);
}

QString version_text(QString value)
{
    // Each mark cuts what the one before it left, so "4.24 $$ export" becomes "4.24". read_jcamp
    // compares the result exactly.
    for (const QString& end : {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("$$")}) {
        const qsizetype at = value.indexOf(end);
        if (at >= 0)
            value.truncate(at);
    }
    return trim_blanks_and_controls(value);
}

// The values of a data line in the forms other than 4.24: the text after the first blank, cut
// before every "+"; nothing for a line without blank.
QStringList plus_separated_values(const QString& line)
{
    const QString head = line.left(longest_data_line);
    const qsizetype blank = head.indexOf(u' ');
    if (blank < 0)
        return {};
    const QString rest = head.mid(blank + 1);
    QStringList values;
    qsizetype start = 0;
    while (start < rest.size()) {
        // The search starts one past the piece's first character, so a leading "+" stays with its
        // value: "400 +12+13" gives "+12" and "+13".
        const qsizetype next = rest.indexOf(u'+', start + 1);
        values << rest.mid(start, next < 0 ? -1 : next - start);
        if (next < 0)
            break;
        start = next;
    }
    return values;
}

// The JASCO messages end with a line feed, the control character 19 and the request for help.
void show_jasco_error(const QString& text)
{
    show_message(text + QStringLiteral("\n\u0013Please ask Halvik Hard- and Software for help."));
}

template <class Field>
bool read_jcamp(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return false;
    float y_factor = 1;
    // Grid entries the header does not mention keep the spectrum's present values.
    float min = spectrum.min;
    float max = spectrum.max;
    int32_t points = spectrum.no_points;
    QString version;
    std::optional<QString> x_units;
    std::optional<QString> y_units;
    qsizetype line = 0;
    for (; line < lines.size(); ++line) {
        const QString head = lines[line].left(longest_data_line);
        // Eight characters cut "##YFACTOR=" to "##YFACTO", while "##LASTX=" needs its "=" to reach
        // that length.
        const QString key = head.left(8);
        if (key == QStringLiteral("##XYDATA"))
            break;
        const QString value = header_value(head);
        const QString number = trim_blanks_and_controls(value);
        if (key == QStringLiteral("##YFACTO"))
            number_from_string(number, y_factor);
        else if (key == QStringLiteral("##FIRSTX"))
            number_from_string(number, min);
        else if (key == QStringLiteral("##LASTX="))
            number_from_string(number, max);
        else if (key == QStringLiteral("##NPOINT"))
            integer_from_string(number, points);
        else if (key == QStringLiteral("##JCAMP-"))
            version = version_text(value);
        else if (key == QStringLiteral("##XUNITS"))
            x_units = value;
        else if (key == QStringLiteral("##YUNITS"))
            y_units = value;
    }
    if (line >= lines.size() || points < 1) {
        show_message(not_enough_points_message);
        return false;
    }
    // Must come before the resize below, which takes the announced count as its size.
    if (!announced_points_fit(points))
        return false;
    const bool form_424 = version == QStringLiteral("4.24");
    // Starts from the present values because, outside version 4.24, a piece that does not convert
    // leaves its point alone. Points beyond the old length start at 0.
    std::vector<float> values = spectrum.y_data;
    values.resize(static_cast<size_t>(points));
    size_t count = 0;
    // A 4.24 file keeps looping past its last line: the empty text yields one empty piece per
    // round, which stores 0 and advances count until all points are filled. The other forms get no
    // piece from an empty text, so they must stop at the end of the lines.
    for (++line; count < values.size() && (form_424 || line < lines.size()); ++line) {
        const QString text = line < lines.size() ? lines[line] : QString();
        for (const QString& piece : form_424 ? jcamp_424_values(text) : plus_separated_values(text)) {
            // Values beyond the announced number are dropped.
            if (count == values.size())
                break;
            float value = 0;
            if (number_from_string(trim_blanks_and_controls(piece), value) || form_424)
                values[count] = static_cast<float>(value * y_factor);
            // Counts pieces that did not convert as well, so the values after them keep their grid
            // positions.
            ++count;
        }
    }
    // Only the forms other than 4.24 can get here short of values.
    if (count < values.size()) {
        show_message(not_enough_points_message);
        return false;
    }
    // With FIRSTX 4000 and LASTX 400 the range becomes 400 to 4000, and the reversal keeps the
    // first value read at 4000.
    if (min > max) {
        std::swap(min, max);
        std::reverse(values.begin(), values.end());
    }
    // The first write to the spectrum; every failing return lies above it.
    take_grid_values(spectrum, {min, max, std::move(values)});
    // The optionals tell a missing line from an empty one: an empty unit line clears the text, a
    // missing one does not touch it here.
    if (x_units)
        spectrum.plotpara.x_axis.unit_str = *x_units;
    if (y_units)
        spectrum.plotpara.y_axis.text = *y_units;
    return true;
}

template <class Field>
bool read_jasco(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    QStringList lines;
    if (!readable_lines(file_name, lines))
        return false;
    float delta_x = 0;
    float first_x = 0;
    float last_x = 0;
    int32_t points = 0;
    spec_unit_type unit = spectrum.spectral_unit;
    // Tells a file without a DELTAX line from one whose step came out as 0; only the former gets
    // the message about missing points below.
    bool delta_x_line = false;
    qsizetype line = 0;
    for (; line < lines.size() && !lines[line].startsWith(QStringLiteral("XYDATA")); ++line) {
        const QString& text = lines[line];
        const auto rest = [&text](const char* key) { return trim_blanks_and_controls(text.mid(qstrlen(key))); };
        if (text.startsWith(QStringLiteral("DELTAX"))) {
            delta_x_line = true;
            if (!number_from_string(rest("DELTAX"), delta_x))
                show_jasco_error(QStringLiteral("Error: DELTA not recognized!"));
        } else if (text.startsWith(QStringLiteral("FIRSTX"))) {
            if (!number_from_string(rest("FIRSTX"), first_x))
                show_jasco_error(QStringLiteral("Error: FIRSTX not recognized!"));
        } else if (text.startsWith(QStringLiteral("LASTX"))) {
            number_from_string(rest("LASTX"), last_x);
        } else if (text.startsWith(QStringLiteral("NPOINTS"))) {
            // A repeated NPOINTS line starts from 0 again instead of keeping the earlier count.
            points = 0;
            if (!integer_from_string(rest("NPOINTS"), points))
                show_jasco_error(QStringLiteral("Error: NPOINTS not recognized!"));
        } else if (text.startsWith(QStringLiteral("XUNITS")) && rest("XUNITS") == QStringLiteral("NANOMETERS")) {
            unit = spec_unit_type::nanometer;
        }
    }
    if (line >= lines.size()) {
        show_message(not_enough_points_message);
        return false;
    }
    if (!announced_points_fit(points))
        return false;
    // Without a step the file gives no values.
    if (delta_x == 0) {
        if (!delta_x_line)
            show_message(not_enough_points_message);
        return false;
    }
    // Without a positive NPOINTS the spectrum's present number of points is used.
    const int32_t n = points > 0 ? points : spectrum.no_points;
    std::vector<float> values(static_cast<size_t>(std::max(n, 0)));
    {
        line_tokens numbers(lines, line + 1);
        for (size_t read = 0; read < values.size(); ++read) {
            // The x token is taken only to reach the y token behind it.
            const std::optional<QString> x = numbers.next();
            const std::optional<QString> y = x ? numbers.next() : std::nullopt;
            if (!y) {
                show_message(not_enough_points_message);
                return false;
            }
            // Leaves the rest of the line, so that further columns are not taken for the next
            // pair.
            numbers.next_line();
            float value = 0;
            number_from_string(*y, value);
            // With five points and a negative step, the first value read goes to index 4 and the
            // last to index 0.
            values[delta_x > 0 ? read : values.size() - 1 - read] = value;
        }
    }
    spectrum.spectral_unit = unit;
    // For a falling file LASTX is the low end, so the bounds change places to match the reversed
    // filling above.
    if (delta_x > 0)
        spectrum.set_range(first_x, last_x, n, unit);
    else
        spectrum.set_range(last_x, first_x, n, unit);
    spectrum.y_data = std::move(values);
    return true;
}

}  // namespace jcamp_jasco_format_unit
}  // namespace

QStringList jcamp_424_values(const QString& line)
{
    using namespace jcamp_jasco_format_unit;
    const QString text = trim_blanks_and_controls(line);
    qsizetype begin = 0;
    qsizetype at = find_next(text, begin);
    // Drops the x value. Without a separator begin stays 0 and the whole line becomes one value.
    // For "400.0 +12-7 5" the pieces are "+12", "-7" and "5".
    if (at >= 0)
        begin = skip_blanks(text, at);
    QStringList values;
    while ((at = find_next(text, begin)) >= 0) {
        values << text.mid(begin, at - begin);
        begin = skip_blanks(text, at);
    }
    // Appended even when empty, so the result has at least one entry; the 4.24 loop in read_jcamp
    // needs this to end.
    values << text.mid(begin);
    return values;
}

template <class Field>
bool import_jcamp(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const wait_cursor hourglass;
    const bool read = jcamp_jasco_format_unit::read_jcamp(spectrum, file_name);
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool import_jasco(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const wait_cursor hourglass;
    const bool read = jcamp_jasco_format_unit::read_jasco(spectrum, file_name);
    spectrum.remove_nan_data();
    return read;
}

// The template bodies are in this source file, so a further field type needs its own
// instantiations here to link.
template bool import_jcamp(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_jcamp(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_jasco(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_jasco(generic_y_field_impl<nv_generic_field>&, const QString&);
