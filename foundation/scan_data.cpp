/*
 * Holds the spectra of a scan in one flat array ordered by position, spectrum and point, and
 * writes and reads them as a binary file. The layout is format number, three counts, positions,
 * sheet resistances if the format has them, a table of range and point count per spectrum, the
 * values, and possibly a time. Saving whole or in parts goes through write_positions; loading
 * checks the counts against the file size, fills a separate object and takes it over only when
 * complete.
 */
#include "foundation/scan_data.h"

#include "foundation/byte_stream.h"
#include "foundation/date_time_value.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/timing.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <new>

namespace {
namespace scan_data_unit {

constexpr long double sheet_resistance_format = 1.2L;
constexpr long double time_format = 1.1L;

bool has_sheet_resistances(float format)
{
    return generation_at_least(format, sheet_resistance_format);
}

bool has_time(float format)
{
    return generation_at_least(format, time_format);
}

// Arrays go through the stream helpers' byte order, which is the machine's.
template <typename T>
void write_array(QIODevice& stream, const T* data, int64_t count)
{
    write_bytes(stream, data, count * int64_t(sizeof(T)));
}

// The vector's size decides how many bytes are read, so it must be set beforehand, as set_size
// does.
template <typename T>
void read_array(QIODevice& stream, std::vector<T>& values)
{
    read_bytes(stream, values.data(), int64_t(values.size() * sizeof(T)));
}

// Whether the bytes left hold the positions, sheet resistances, spectrum table and values that
// the counts announce, without forming a product that could overflow.
bool counts_fit(int64_t bytes, float format, int32_t n, int32_t s, int32_t m)
{
    if (n < 0 || s < 0 || m < 0)
        return false;
    // Each position takes 4 bytes, or 8 with its sheet resistance; each spectrum takes 12 for two
    // floats and a point count.
    const int64_t per_position = has_sheet_resistances(format) ? 8 : 4;
    const int64_t fixed = per_position * n + 12 * int64_t(s);
    if (fixed > bytes)
        return false;
    bytes -= fixed;
    // Dividing replaces the product n * s * m * 4. With n = 2, s = 1, m = 100 and 800 bytes left,
    // 800 / 4 / 100 = 2 is just enough; 799 bytes give 1 and are refused.
    return m == 0 || int64_t(n) * s <= bytes / 4 / m;
}

// Returns false in every case, so a caller can show the message and fail in one statement.
bool report(const QString& text, const QString& file_name)
{
    show_error_message(text + file_name);
    return false;
}

}  // namespace scan_data_unit
}  // namespace

bool scan_data::set_size(int32_t n, int32_t s, int32_t m)
{
    int64_t values = 0;
    // The product of two 32-bit counts fits into 64 bits; multiplying by the third may not, hence
    // the checked multiplication.
    if (n < 0 || s < 0 || m < 0 || __builtin_mul_overflow(int64_t(n) * s, int64_t(m), &values))
        return false;
    try {
        // The large array is allocated before any member changes, so when it cannot be had the
        // object keeps its old counts and data.
        std::vector<float> new_values(static_cast<size_t>(values));
        spectral_data.swap(new_values);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    no_positions = n;
    no_spectra = s;
    max_no_points = m;
    positions.assign(n, 0);
    sheet_resistance.assign(n, 0.0f);
    x_min.assign(s, 0.0f);
    x_max.assign(s, 0.0f);
    no_points.assign(s, 0);
    return true;
}

// With 2 spectra of at most 100 points, p = 3, k = 1, j = 5 gives (3 * 2 + 1) * 100 + 5 = 705. The
// indices are not checked.
int64_t scan_data::the_index(int32_t p, int32_t k, int32_t j) const
{
    return (int64_t(p) * no_spectra + k) * max_no_points + j;
}

// A negative count is treated as 0, since converted to size_t it would become a huge number.
bool scan_data::arrays_match_counts() const
{
    const auto n = size_t(std::max(no_positions, 0));
    const auto s = size_t(std::max(no_spectra, 0));
    return positions.size() == n && sheet_resistance.size() == n && x_min.size() == s && x_max.size() == s &&
           no_points.size() == s && spectral_data.size() == n * s * size_t(std::max(max_no_points, 0));
}

bool scan_data::write_positions(const QString& file_name, int32_t first, int32_t count, bool with_time) const
{
    using namespace scan_data_unit;
    // The writes below take raw pointers into the arrays, so sizes that differ from the counts
    // would read past their ends.
    if (!arrays_match_counts())
        return report(QStringLiteral("Error - scan data do not match their counts, not saved: "), file_name);
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    write_single(stream, file_format);
    write_int32(stream, count);
    write_int32(stream, no_spectra);
    write_int32(stream, max_no_points);
    write_array(stream, positions.data() + first, count);
    if (has_sheet_resistances(file_format))
        write_array(stream, sheet_resistance.data() + first, count);
    for (int32_t k = 0; k < no_spectra; ++k) {
        write_single(stream, x_min[k]);
        write_single(stream, x_max[k]);
        write_int32(stream, no_points[k]);
    }
    // The values of one position lie together, so a range of positions is a single block. first
    // and count must lie within the positions; both callers see to that.
    const int64_t values_per_position = int64_t(no_spectra) * max_no_points;
    write_array(stream, spectral_data.data() + first * values_per_position, count * values_per_position);
    if (with_time && has_time(file_format))
        write_double(stream, time_of_measurement);

    // QSaveFile writes to a temporary file and puts it under the name on commit, so a failed save
    // leaves an earlier file as it was.
    QSaveFile file(local_path(file_name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return report(QStringLiteral("Error - scan file could not be written: "), file_name);
    return true;
}

bool scan_data::savetofile(const QString& file_name) const
{
    return write_positions(file_name, 0, no_positions, true);
}

bool scan_data::save_partially_to_file(const QString& file_name, int32_t part, int32_t number_of_parts) const
{
    if (part < 1 || number_of_parts < 1 || no_positions < 0)
        return scan_data_unit::report(QStringLiteral("Error - no such part of the scan: "), file_name);
    // Rounded up, so the last parts may be shorter or empty: 10 positions in 4 parts give a size
    // of 3 and counts of 3, 3, 3 and 1. A part number beyond the last one writes a file with 0
    // positions.
    const int64_t size = (int64_t(no_positions) + number_of_parts - 1) / number_of_parts;
    const int64_t first = std::min<int64_t>((part - 1) * size, no_positions);
    const int64_t count = std::min<int64_t>(size, no_positions - first);
    return write_positions(file_name, int32_t(first), int32_t(count), false);
}

bool scan_data::loadfromfile(const QString& file_name)
{
    using namespace scan_data_unit;
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly))
        return report(QStringLiteral("Error - scan file could not be read: "), file_name);
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);

    scan_data read;
    try {
        const float format = read_single(stream);
        const int32_t n = read_int32(stream);
        const int32_t s = read_int32(stream);
        const int32_t m = read_int32(stream);
        // The size test comes first, so that damaged counts cannot ask for more values than the
        // file holds.
        if (!counts_fit(bytes_left(stream), format, n, s, m) || !read.set_size(n, s, m))
            return report(QStringLiteral("Error - scan file is incomplete: "), file_name);
        read_array(stream, read.positions);
        if (has_sheet_resistances(format))
            read_array(stream, read.sheet_resistance);
        for (int32_t k = 0; k < s; ++k) {
            read.x_min[k] = read_single(stream);
            read.x_max[k] = read_single(stream);
            read.no_points[k] = read_int32(stream);
        }
        read_array(stream, read.spectral_data);
        // The time of loading stands in for files that carry none.
        read.time_of_measurement = date_time_value(current_date_time());
        // Part files hold no time even where their format number has one.
        if (has_time(format) && bytes_left(stream) >= int64_t(sizeof(double)))
            read.time_of_measurement = read_double(stream);
    } catch (const stream_read_error&) {
        return report(QStringLiteral("Error - scan file is incomplete: "), file_name);
    }
    // The file's format number only steers the reading; the object keeps its own, which decides
    // the layout of the next save.
    read.file_format = file_format;
    *this = std::move(read);
    return true;
}
