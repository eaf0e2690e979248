/*
 * Guards for reading binary files: sizes and offsets are compared with what the stream holds
 * before the position moves, and a misfit raises stream_read_error.
 */
#include "objects/formats/instrument_file.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "objects/formats/xy_resampling.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

QByteArray binary_file_bytes(const QString& file_name)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot open " + file_name + ": " + file.errorString()).toStdString());
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a broken
    // read from a short file.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(("cannot read " + file_name + ": " + file.errorString()).toStdString());
    return bytes;
}

void require_bytes(const QIODevice& stream, int64_t count)
{
    if (count < 0 || count > bytes_left(stream))
        throw stream_read_error();
}

void skip_bytes(QIODevice& stream, int64_t count)
{
    require_bytes(stream, count);
    stream.seek(stream.pos() + count);
}

void seek_to(QIODevice& stream, int64_t offset)
{
    // An offset equal to the size is allowed and leaves nothing to read.
    if (offset < 0 || offset > stream.size())
        throw stream_read_error();
    stream.seek(offset);
}

int32_t checked_count(const QIODevice& stream, int64_t count, int64_t bytes_each)
{
    // Dividing avoids the overflow that count * bytes_each could cause: 10 bytes left at 4 each
    // allow 2 items.
    if (count < 0 || count > INT32_MAX || count > bytes_left(stream) / bytes_each)
        throw stream_read_error();
    return static_cast<int32_t>(count);
}

bool nearest_int32(long double value, int32_t& result)
{
    const long double nearest = std::nearbyint(value);
    // Written as a negated comparison because NaN fails every comparison and so is refused too.
    if (!(std::fabs(nearest) <= INT32_MAX))
        return false;
    result = static_cast<int32_t>(nearest);
    return true;
}

void put_grid_upward(grid_values& read)
{
    if (read.min <= read.max)
        return;
    std::swap(read.min, read.max);
    std::reverse(read.values.begin(), read.values.end());
}

