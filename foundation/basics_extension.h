#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

// Small line and file-name routines of the line-oriented readers. File names are handled in the
// drive / folder / name form; both "\" and "/" separate folders.

inline constexpr int line_values_capacity = 501;
using line_values = std::array<double, line_values_capacity>;

// Raised by reduce_valid_digits when the shortened text is no number.
class conversion_error : public std::invalid_argument {
public:
    explicit conversion_error(const QString& text);
};

// The numbers of one line (comment cut, items at blanks and tabs, ',' read as '.'); returns their
// count. Unreadable items are reported and skipped.
int evaluate_line(QString line, line_values& values);
// Cuts the line from the first "#" on; true when text remains.
bool remove_comment(QString& line);
// The tab-separated entries of the line; the list ends with one extra empty entry.
int split_line(const QString& line, QStringList& list);
// x in the general number format ('.' separator, 15 significant digits) cut after n characters.
double reduce_valid_digits(int n, double x);

bool legal_filename(const QString& name);
QString remove_extension(const QString& name);
QString get_extension(const QString& name);
// '-' stands for no drive, the character 0 for an empty path.
QChar extract_drive(const QString& path);
QString extract_directory(const QString& path);
QString extract_filename(const QString& path);
QString convert_to_complete_filename(QChar drive, const QString& folder, const QString& name);
void nothing();
