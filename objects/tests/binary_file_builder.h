/*
 * Appends fields to a byte array in memory and reads single fields back out of such arrays. Every
 * writer returns the builder, so a whole file can be written as one chain of calls, in file order.
 * The write position doubles as the file offset, from which at() works out its padding: at(16)
 * after 10 bytes adds 6 zeros.
 */
#pragma once

// Little-endian files of the binary spectrum formats built field by field for the tests.

#include "foundation/byte_stream.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>

class binary_file_builder {
public:
    binary_file_builder() { out_.open(QIODevice::WriteOnly); }
    // The buffer holds a pointer to this object's own bytes_, which a copy would go on sharing.
    binary_file_builder(const binary_file_builder&) = delete;
    binary_file_builder& operator=(const binary_file_builder&) = delete;

    binary_file_builder& u8(uint8_t v)
    {
        write_uint8(out_, v);
        return *this;
    }
    binary_file_builder& u16(uint16_t v)
    {
        write_uint16(out_, v);
        return *this;
    }
    binary_file_builder& i16(int16_t v)
    {
        write_int16(out_, v);
        return *this;
    }
    binary_file_builder& i32(int32_t v)
    {
        write_int32(out_, v);
        return *this;
    }
    binary_file_builder& f32(float v)
    {
        write_single(out_, v);
        return *this;
    }
    binary_file_builder& f64(double v)
    {
        write_double(out_, v);
        return *this;
    }
    // Writes the bare bytes, with neither a length nor a terminator.
    binary_file_builder& text(const QByteArray& bytes)
    {
        write_bytes(out_, bytes.constData(), bytes.size());
        return *this;
    }
    // Zeros up to the offset.
    binary_file_builder& at(qint64 offset) { return text(QByteArray(offset - out_.pos(), '\0')); }
    // Writes only append, so the position is also the length.
    qint64 size() const { return out_.pos(); }
    const QByteArray& bytes() const { return bytes_; }

private:
    // Declared before the buffer that points at it, so that it is destroyed after it.
    QByteArray bytes_;
    QBuffer out_{&bytes_};
};

// A little-endian field of the bytes.
inline int32_t int32_at(const QByteArray& bytes, qsizetype offset)
{
    // mid copies at most what is there, so an offset closer than 4 bytes to the end gives a short
    // field.
    QByteArray field = bytes.mid(offset, 4);
    QBuffer in(&field);
    in.open(QIODevice::ReadOnly);
    return read_int32(in);
}

inline int16_t int16_at(const QByteArray& bytes, qsizetype offset)
{
    QByteArray field = bytes.mid(offset, 2);
    QBuffer in(&field);
    in.open(QIODevice::ReadOnly);
    return read_int16(in);
}

inline double double_at(const QByteArray& bytes, qsizetype offset)
{
    QByteArray field = bytes.mid(offset, 8);
    QBuffer in(&field);
    in.open(QIODevice::ReadOnly);
    return read_double(in);
}
