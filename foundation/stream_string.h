#pragma once

#include <QIODevice>
#include <QString>

// Strings of every configuration stream. Up to generation 3.18 a character count and 256-byte
// blocks of single-byte text (form A); above it a byte count and UTF-16LE text (form B). The
// writer follows program_object_version, the reader file_object_version.
void save_string_to_stream(const QString& text, QIODevice& stream);
void load_string_from_stream(QString& text, QIODevice& stream);

// The short string of the oldest streams: a length byte and 255 bytes of single-byte text, the
// text cut to 255 characters.
void save_short_string(const QString& text, QIODevice& stream);
QString load_short_string(QIODevice& stream);
// The same for a string field of `capacity` characters (at most 255): a length byte and capacity
// bytes, the text cut to capacity characters. A stored length beyond the capacity reads as the
// capacity.
void save_short_string(const QString& text, int capacity, QIODevice& stream);
QString load_short_string(int capacity, QIODevice& stream);
