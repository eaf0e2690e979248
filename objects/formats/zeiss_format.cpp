/*
 * Parses a text header and reads the binary singles behind it into spectra on an equidistant grid.
 * read_prolog passes each line to take_key until the data line and leaves in the header the offset
 * at which the binary part begins. From there the x block, if there is one, and the spectra are
 * read strictly in stream order, so x_positions must run before the first spectrum is read.
 * import_zeiss stores one chosen spectrum with its axis texts in a field, while read_zeiss_spectra
 * returns all of them with one shared x.
 */
#include "objects/formats/zeiss_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/instrument_file.h"
#include "objects/formats/number_question.h"

#include <QBuffer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {
namespace zeiss_format_unit {

constexpr int32_t x_block_type = 4;
constexpr qint64 bytes_after_x_block = 10;

// The defaults decide what a missing key means: no NPOINT leaves 0 points, which both readers
// refuse. The optional members tell a missing key from a real 0 or an empty text.
struct zeiss_header {
    // Bytes of the header lines, each counted with CR LF.
    qint64 size = 0;
    // Set by the data line alone; it stays false when the bytes end before one is found.
    bool complete = false;
    int32_t type = 0;
    int32_t spectra = 1;
    int32_t points = 0;
    std::optional<float> first_x;
    std::optional<float> last_x;
    std::optional<QString> x_units;
    std::optional<QString> y_units;
};

QString after_equals(const QString& line)
{
    // Without "=" indexOf gives -1, so mid(0) returns the whole line.
    return line.mid(line.indexOf(u'=') + 1);
}

// value starts at the default, so a text from which nothing is stored gives the default back.
int32_t integer_or(const QString& text, int32_t default_value)
{
    int32_t value = default_value;
    integer_from_string(trim_blanks_and_controls(text), value);
    return value;
}

std::optional<float> number_of(const QString& text)
{
    float value = 0.0f;
    if (!number_from_string(trim_blanks_and_controls(text), value))
        return std::nullopt;
    return value;
}

// FIRSTX, NPOINT, XUNITS and YUNITS match without "=", since text may stand between key and sign.
// A repeated key overwrites the earlier one; an unreadable FIRSTX or LASTX then clears the
// position.
void take_key(zeiss_header& header, const QString& line)
{
    if (line.startsWith(QLatin1String("TYP=")))
        header.type = integer_or(line.mid(4), header.type);
    else if (line.startsWith(QLatin1String("NCYCL=")))
        header.spectra = integer_or(line.mid(6), header.spectra);
    else if (line.startsWith(QLatin1String("FIRSTX")))
        header.first_x = number_of(after_equals(line));
    else if (line.startsWith(QLatin1String("LASTX=")))
        header.last_x = number_of(line.mid(6));
    else if (line.startsWith(QLatin1String("NPOINT")))
        header.points = integer_or(after_equals(line), header.points);
    else if (line.startsWith(QLatin1String("XUNITS")))
        header.x_units = after_equals(line);
    else if (line.startsWith(QLatin1String("YUNITS")))
        header.y_units = after_equals(line);
}

zeiss_header read_prolog(const QByteArray& bytes)
{
    zeiss_header header;
    qsizetype position = 0;
    while (position < bytes.size() && !header.complete) {
        qsizetype end = position;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QString line = from_ansi(bytes.mid(position, end - position));
        // "TYP=4" has 5 characters and adds 7. The offset thus rests on the CR LF line ends of the
        // format, while position follows the bytes actually found.
        header.size += end - position + 2;
        // CR LF, a single CR and a single LF each end one line. Passing at least one of them also
        // moves position past an empty line, so the loop comes to an end.
        if (end < bytes.size() && bytes[end] == '\r')
            ++end;
        if (end < bytes.size() && bytes[end] == '\n')
            ++end;
        position = end;
        take_key(header, line);
        // Tested after the line was added to size, so the offset points behind the data line.
        header.complete = line.startsWith(QLatin1String("XYDATA")) || line.startsWith(QLatin1String("XDATA="));
    }
    return header;
}

int32_t select_wanted_spectrum(int32_t spectra)
{
    if (spectra <= 1)
        return 1;
    const QString count = QString::number(spectra);
    return ask_for_number_up_to(
        QStringLiteral("Zeiss import"),
        QStringLiteral("The file has ") + count + QStringLiteral(" spectra. Import spectrum #:"), count, spectra);
}

// The x positions of the points, or nothing when the file gives none.
std::optional<std::vector<float>> x_positions(QIODevice& in, const zeiss_header& header)
{
    // The points must be checked beforehand: at least 2, because of the division by points - 1
    // below, and no more than the stream can hold, because of this allocation.
    std::vector<float> x(static_cast<size_t>(header.points));
    // This branch leaves the stream at the first spectrum. The other one reads nothing, as the
    // spectra then follow the header directly.
    if (header.type == x_block_type) {
        checked_count(in, header.points, 4);
        for (float& position : x)
            position = read_single(in);
        skip_bytes(in, bytes_after_x_block);
        return x;
    }
    // Equal ends would put all points on one x. A first x above the last is accepted, as the
    // ordering reverses such pairs later.
    if (!header.first_x || !header.last_x || !(*header.first_x != *header.last_x))
        return std::nullopt;
    const long double first = *header.first_x;
    const long double last = *header.last_x;
    // From 400 to 800 with 5 points, i = 1 gives 400 + 400 * 1 / 4 = 500.
    for (int32_t i = 0; i < header.points; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(first + (last - first) * i / (header.points - 1));
    return x;
}

std::optional<grid_values> read_binary_data(const QByteArray& file_bytes, const zeiss_header& header)
{
    // QBuffer needs a modifiable array; the copy shares its bytes as long as nothing writes to it.
    QByteArray bytes = file_bytes;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    seek_to(in, header.size);
    checked_count(in, header.points, 4);
    std::optional<std::vector<float>> x = x_positions(in, header);
    if (!x)
        return std::nullopt;

    // Counted in 64 bits, since 4 bytes times a large point count can exceed the 32-bit range.
    const int64_t spectrum_size = 4 * static_cast<int64_t>(header.points);
    // An NCYCL of 0 or less counts as one spectrum. The count is checked before the question is
    // asked.
    const int32_t chosen = select_wanted_spectrum(checked_count(in, std::max(header.spectra, 1), spectrum_size));
    // Spectrum 3 of 1000 points lies behind 2 * 4000 = 8000 bytes.
    skip_bytes(in, (chosen - 1) * spectrum_size);
    std::vector<float> y(x->size());
    for (float& value : y)
        value = read_single(in);

    return ordered_pairs_on_grid(std::move(*x), std::move(y), pair_ordering::reversal_and_sorting);
}

// What a file gives: its header and the chosen spectrum on its grid.
struct zeiss_contents {
    zeiss_header header;
    grid_values values;
};

}  // namespace zeiss_format_unit
}  // namespace

// Each false return sets reason and leaves read as it was, because read is cleared only after the
// header and the counts have been checked.
bool read_zeiss_spectra(const QString& file_name, zeiss_spectra& read, QString& reason)
{
    using namespace zeiss_format_unit;
    const QByteArray bytes = binary_file_bytes(file_name);
    const zeiss_header header = read_prolog(bytes);
    if (!header.complete) {
        reason = QStringLiteral("the file has no line \"XYDATA\" or \"XDATA=\"");
        return false;
    }
    if (header.points < 2) {
        reason = QStringLiteral("the file holds fewer than 2 points");
        return false;
    }
    if (header.type != x_block_type) {
        reason = QStringLiteral("the file holds no x values (type ") + QString::number(header.type) + u')';
        return false;
    }
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    seek_to(in, header.size);
    checked_count(in, header.points, 4);
    // The type was tested above, and for an x block x_positions does return values, so the
    // optional is not empty here.
    const std::vector<float> x = *x_positions(in, header);
    const int32_t spectra = checked_count(in, std::max(header.spectra, 1), 4 * static_cast<int64_t>(header.points));
    read.x.clear();
    read.spectra.clear();
    for (int32_t c = 0; c < spectra; ++c) {
        std::vector<float> y(x.size());
        for (float& value : y)
            value = read_single(in);
        // x is passed as a copy, since the next spectrum needs it again in its stored order.
        grid_values grid = ordered_pairs_on_grid(x, std::move(y), pair_ordering::reversal_and_sorting);
        // The grid depends on the shared x only, so the first spectrum's grid serves for all. This
        // must come before the values are moved away below.
        if (read.x.empty())
            for (size_t i = 0; i < grid.values.size(); ++i)
                read.x.push_back(static_cast<float>(grid.min + (static_cast<long double>(grid.max) - grid.min) * i /
                                                                   (grid.values.size() - 1)));
        read.spectra.push_back(std::move(grid.values));
    }
    return true;
}

template <class Field>
bool import_zeiss(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace zeiss_format_unit;
    // The last condition of the chain does the reading, so it runs only with a complete header and
    // at least 2 points. An empty result leaves the field unchanged.
    std::optional<zeiss_contents> read =
        read_binary_file(QStringLiteral("Zeiss"), file_name, [](QByteArray& bytes) -> std::optional<zeiss_contents> {
            const zeiss_header header = read_prolog(bytes);
            std::optional<grid_values> values;
            if (!header.complete)
                show_message(QStringLiteral("Zeiss import: the file has no line \"XYDATA\" or \"XDATA=\"!"));
            else if (header.points < 2)
                show_message(QStringLiteral("Zeiss import: the file holds fewer than 2 points!"));
            else if (!(values = read_binary_data(bytes, header)))
                show_message(QStringLiteral("Zeiss import: the file gives no x values (FIRSTX, LASTX)!"));
            if (!values)
                return std::nullopt;
            return zeiss_contents{header, std::move(*values)};
        });
    if (!read)
        return false;
    take_grid_values(spectrum, std::move(read->values));
    // A missing key keeps the axis text, whereas a key with nothing behind "=" empties it.
    if (read->header.x_units)
        spectrum.plotpara.x_axis.text = *read->header.x_units;
    if (read->header.y_units)
        spectrum.plotpara.y_axis.text = *read->header.y_units;
    spectrum.remove_nan_data();
    return true;
}

template bool import_zeiss(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_zeiss(generic_y_field_impl<nv_generic_field>&, const QString&);
