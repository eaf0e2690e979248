#pragma once

// Pieces shared by the readers and writers of instrument spectrum files: the whole file as bytes,
// counts and offsets taken from a file checked against the bytes that are there, values taken to
// the integer fields of a file without wrapping.

#include "foundation/byte_stream.h"
#include "objects/formats/spectrum_reading.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The bytes of the file; a file that does not open or read raises std::runtime_error.
QByteArray binary_file_bytes(const QString& file_name);

// Runs read over the bytes of the file. An empty file, or one that ends before a field read takes
// from it (stream_read_error), shows its message (spectrum_reading.h) and gives the empty result
// at once; a file that does not open or read still raises, for the retrying import.
template <class Read>
auto read_binary_file(const QString& format, const QString& file_name, Read read)
    -> decltype(read(std::declval<QByteArray&>()))
{
    QByteArray bytes = binary_file_bytes(file_name);
    if (bytes.isEmpty()) {
        report_empty_file(format, file_name);
        return {};
    }
    try {
        return read(bytes);
    } catch (const stream_read_error&) {
        report_cut_file(format, file_name);
        return {};
    }
}

// Raises stream_read_error unless count bytes (count >= 0) remain after the stream's position.
void require_bytes(const QIODevice& stream, int64_t count);
// Moves the position count bytes on, within the stream (else stream_read_error).
void skip_bytes(QIODevice& stream, int64_t count);
// Moves the position to the offset from the start, within the stream (else stream_read_error).
void seek_to(QIODevice& stream, int64_t offset);
// The count, when that many items of bytes_each bytes remain after the position; else
// stream_read_error.
int32_t checked_count(const QIODevice& stream, int64_t count, int64_t bytes_each);

// The nearest integer (ties to even) when its magnitude stays within 2147483647; false for a
// value beyond that and for NaN.
bool nearest_int32(long double value, int32_t& result);

// The values of the spectrum's points.
template <class Spectrum>
std::span<const float> point_values(const Spectrum& spectrum)
{
    const size_t points = spectrum.no_points > 0 ? static_cast<size_t>(spectrum.no_points) : 0;
    return std::span<const float>(spectrum.y_data).first(std::min(points, spectrum.y_data.size()));
}

// The values reversed when min lies above max, the two ends swapped.
void put_grid_upward(grid_values& read);
