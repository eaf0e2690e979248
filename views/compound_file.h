#pragma once

// The compound file: the container format of Excel 97 workbooks (a small file system of sectors
// in one file), written with 512-byte sectors.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A compound file that cannot be read; what() says why.
class compound_file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a compound file whose root storage holds one stream of that name (at most 31
// characters). A stream shorter than 4096 bytes is stored padded with zero bytes to 4096 bytes, so
// that it lies in ordinary sectors; the formats kept in such streams end with a record of their
// own and ignore what follows it.
QByteArray compound_file_with_stream(const QString& stream_name, const QByteArray& stream);

// The bytes of the stream of that name (compared without regard to case) in the root storage of a
// compound file, with sectors of 512 or 4096 bytes and streams in the mini stream. Raises
// compound_file_error for a damaged file or a missing stream.
QByteArray compound_file_stream(const QByteArray& file, const QString& stream_name);
