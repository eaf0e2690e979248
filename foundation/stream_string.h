#pragma once

#include <QIODevice>
#include <QString>

// Strings of every configuration stream. Up to generation 3.18 a character count and 256-byte
// blocks of single-byte text (form A); above it a byte count and UTF-16LE text (form B). The
// writer follows program_object_version, the reader file_object_version.
void save_string_to_stream(const QString& text, QIODevice& stream);
void load_string_from_stream(QString& text, QIODevice& stream);

// The short string of the oldest streams: a length byte and capacity bytes of single-byte text
// (255 at most), the text cut to capacity characters; a stored length beyond the capacity reads
// as the capacity.
void save_short_string(const QString& text, QIODevice& stream, int capacity = 255);
QString load_short_string(QIODevice& stream, int capacity = 255);
