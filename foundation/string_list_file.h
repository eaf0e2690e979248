#pragma once

#include <QString>
#include <QStringList>

// Text files as lists of lines. Reading follows a byte-order mark (UTF-8, UTF-16LE or UTF-16BE) and
// takes a file without one as single-byte text (code page 1252); lines end at CR LF, LF or CR, and a
// line break at the very end starts no further line. Writing puts CR LF after every line and replaces
// the file safely (temporary name in its folder, then rename). File names may use "\" or "/".

enum class string_list_encoding {
    // Single-byte text; a list holding characters without a single-byte form is written as UTF-8
    // with a byte-order mark instead, so that nothing is lost.
    ansi,
    // UTF-16LE with a byte-order mark.
    utf16le_with_bom,
};

// false, with lines empty, when the file cannot be opened.
bool load_string_list(const QString& file_name, QStringList& lines);
// The bytes save_string_list writes: each line ended by CR LF, in the encoding.
QByteArray string_list_file_bytes(const QStringList& lines, string_list_encoding encoding = string_list_encoding::ansi);
// false when the file cannot be written; an existing file then stays as it was.
bool save_string_list(const QStringList& lines, const QString& file_name,
                      string_list_encoding encoding = string_list_encoding::ansi);

// The text of a file in the same way (byte-order mark, otherwise code page 1252).
QString text_from_file_bytes(const QByteArray& bytes);
