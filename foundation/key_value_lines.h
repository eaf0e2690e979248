#pragma once

// Settings files of "key=value" lines, e.g. "COM6=/dev/ttyUSB0". A line's key is the text before its
// first '=', trimmed and compared without regard to letter case; its value is the text after it,
// trimmed. Lines without a key (comments, blank lines, text without '=') belong to no key. Files are
// changed key by key: every other line stays as it stands. Lists are read from and written to files
// with string_list_file.h.

#include <QString>
#include <QStringList>

#include <map>

// The value of the first line of the key; empty when no line has it.
QString value_of_key(const QStringList& lines, const QString& key);
// Gives the key that value: every line of the key keeps its text up to the value and gets the new
// value, and a key that no line has is appended as "key=value". An empty value removes every line of
// the key.
void set_key_value(QStringList& lines, const QString& key, const QString& value);
// Sets the keys of `values` in the file, one by one as set_key_value does; a missing file is created,
// a file that this leaves unchanged is not written. false when it cannot be written or an existing
// file cannot be read; the file then stays as it was.
bool update_key_value_file(const QString& file_name, const std::map<QString, QString>& values);
