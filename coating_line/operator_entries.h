#pragma once

// The operator's own entries for the results store: a comment or a value measured by hand, each
// written as a result file into the product's exchange folder, so that the next intake pass files
// it like a result of the analysis programs. Comments carry the measuring head "COM".

#include <QString>
#include <QStringList>

// The entries of a manual value as typed.
struct manual_value_entries {
    QString time;
    QString vn;
    QString parameter_name;
    QString value;
    QString position_x;
    QString position_y;
    QString position_z;
    QString pane_id;
};

// The eleven lines of a comment file; the comment stands where a result has its pane index.
QStringList comment_file_lines(const QString& comment, const QString& time_text);
// "manual___" + head + "___" + pane + "___", then "___" + x, "___" + y, "___" + z as long as the
// positions are given from x on, then ".txt".
QString manual_value_file_name(const manual_value_entries& entries);
QStringList manual_value_file_lines(const manual_value_entries& entries);
// The checks before a manual value is sent: the value a decimal number, each given position an
// integer. Empty when they pass, else the message of the first that fails.
QString manual_value_refusal(const manual_value_entries& entries);

// Writes the lines (CR LF after each) under a temporary name in the folder, then moves the file to
// the first free name of file_name, file_name with "_1", "_2", ... before its extension: an entry
// never replaces one the intake has not taken in yet. The final path, or empty after a message
// when the file could not be written or its name holds a folder separator.
QString write_operator_entry(const QString& folder, const QString& file_name, const QStringList& lines);
