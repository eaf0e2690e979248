/*
 * Moves fixed-width values between memory and a Qt device by copying their bytes as they lie in
 * memory. The typed functions pass through write_value and read_value, or straight to write_bytes
 * and read_bytes, where a short transfer turns into an exception. Fields carry no tags or lengths,
 * so a reader must ask for the same types in the same order as the writer put them.
 */
#include "foundation/byte_stream.h"

#include <QtEndian>

#include <bit>
#include <cstring>

// Values are copied without swapping bytes, so a big-endian machine would produce a different
// format; the build stops there instead.
static_assert(std::endian::native == std::endian::little, "streams are written in the machine's byte order");
// Ten bytes are copied out of and into a long double, which must be at least that large.
static_assert(sizeof(long double) >= 10, "the extended format needs the 80-bit long double");

stream_read_error::stream_read_error() : std::runtime_error("Stream read error") {}

stream_write_error::stream_write_error() : std::runtime_error("Stream write error") {}

namespace {

// Suits plain fixed-size types only: a pointer or an owning object would store its address, not
// its content.
template <typename T>
void write_value(QIODevice& stream, T value)
{
    write_bytes(stream, &value, sizeof(T));
}

template <typename T>
T read_value(QIODevice& stream)
{
    // Left unset on purpose: read_bytes either fills it completely or throws before it is
    // returned.
    T value;
    read_bytes(stream, &value, sizeof(T));
    return value;
}

}  // namespace

void write_bytes(QIODevice& stream, const void* data, qint64 size)
{
    // A device error (-1) and a partial write both differ from size and raise. Sizes of 0 or less
    // write nothing.
    if (size > 0 && stream.write(static_cast<const char*>(data), size) != size)
        throw stream_write_error();
}

void write_uint8(QIODevice& stream, uint8_t value) { write_value(stream, value); }
// Fixes the stored form to one byte, 0 or 1, whatever the size of bool.
void write_bool(QIODevice& stream, bool value) { write_uint8(stream, value ? 1 : 0); }
void write_int16(QIODevice& stream, int16_t value) { write_value(stream, value); }
void write_uint16(QIODevice& stream, uint16_t value) { write_value(stream, value); }
void write_int32(QIODevice& stream, int32_t value) { write_value(stream, value); }
void write_uint32(QIODevice& stream, uint32_t value) { write_value(stream, value); }
void write_int64(QIODevice& stream, int64_t value) { write_value(stream, value); }
void write_single(QIODevice& stream, float value) { write_value(stream, value); }
void write_double(QIODevice& stream, double value) { write_value(stream, value); }

void write_singles(QIODevice& stream, const float* values, size_t count)
{
    if (count == 0)
        return;
    // Collected in one buffer, 4 bytes per value, so 1000 values cost one device call of 4000
    // bytes.
    QByteArray bytes(qsizetype(count * sizeof(float)), Qt::Uninitialized);
    qToLittleEndian<float>(values, qsizetype(count), bytes.data());
    write_bytes(stream, bytes.constData(), bytes.size());
}

void write_extended(QIODevice& stream, long double value)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof(long double));
    // The number occupies the first 10 bytes; the rest of the variable is padding and stays out of
    // the stream.
    write_bytes(stream, bytes, 10);
}

void read_bytes(QIODevice& stream, void* data, qint64 size)
{
    if (size <= 0)
        return;
    const qint64 got = stream.read(static_cast<char*>(data), size);
    if (got != size)
        throw stream_read_error();
}

uint8_t read_uint8(QIODevice& stream) { return read_value<uint8_t>(stream); }
bool read_bool(QIODevice& stream) { return read_uint8(stream) != 0; }
int16_t read_int16(QIODevice& stream) { return read_value<int16_t>(stream); }
uint16_t read_uint16(QIODevice& stream) { return read_value<uint16_t>(stream); }
int32_t read_int32(QIODevice& stream) { return read_value<int32_t>(stream); }
uint32_t read_uint32(QIODevice& stream) { return read_value<uint32_t>(stream); }
int64_t read_int64(QIODevice& stream) { return read_value<int64_t>(stream); }
float read_single(QIODevice& stream) { return read_value<float>(stream); }
double read_double(QIODevice& stream) { return read_value<double>(stream); }

long double read_extended(QIODevice& stream)
{
    // Zeroed so that the padding behind the 10 bytes read has a defined value when the whole
    // variable is copied.
    unsigned char bytes[sizeof(long double)] = {};
    read_bytes(stream, bytes, 10);
    long double value;
    std::memcpy(&value, bytes, sizeof(long double));
    return value;
}

qint64 bytes_left(const QIODevice& stream)
{
    // A position beyond the end gives 0 rather than a negative count.
    const qint64 left = stream.size() - stream.pos();
    return left > 0 ? left : 0;
}
