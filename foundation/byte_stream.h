#pragma once

#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Little-endian, fixed-width fields on a byte stream (a QBuffer over memory or a QFile). Readers
// raise stream_read_error when fewer bytes remain than the field needs; the stream then stands
// behind the bytes that were there, and no value is made up of bytes that were not read.

class stream_read_error : public std::runtime_error {
public:
    stream_read_error();
};

class stream_write_error : public std::runtime_error {
public:
    stream_write_error();
};

void write_bytes(QIODevice& stream, const void* data, qint64 size);
void write_uint8(QIODevice& stream, uint8_t value);
void write_bool(QIODevice& stream, bool value);
void write_int16(QIODevice& stream, int16_t value);
void write_uint16(QIODevice& stream, uint16_t value);
void write_int32(QIODevice& stream, int32_t value);
void write_uint32(QIODevice& stream, uint32_t value);
void write_int64(QIODevice& stream, int64_t value);
void write_single(QIODevice& stream, float value);
void write_double(QIODevice& stream, double value);
// count singles one after the other, in one write.
void write_singles(QIODevice& stream, const float* values, size_t count);
// The 10-byte x87 extended format.
void write_extended(QIODevice& stream, long double value);

void read_bytes(QIODevice& stream, void* data, qint64 size);
uint8_t read_uint8(QIODevice& stream);
// Any byte but 0 is true.
bool read_bool(QIODevice& stream);
int16_t read_int16(QIODevice& stream);
uint16_t read_uint16(QIODevice& stream);
int32_t read_int32(QIODevice& stream);
uint32_t read_uint32(QIODevice& stream);
int64_t read_int64(QIODevice& stream);
float read_single(QIODevice& stream);
double read_double(QIODevice& stream);
long double read_extended(QIODevice& stream);

// Bytes between the stream's position and its end.
qint64 bytes_left(const QIODevice& stream);
