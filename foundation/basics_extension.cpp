/*
 * Cuts text lines into numbers or entries and takes file names apart into drive, folder and name.
 * evaluate_line strips the comment through remove_comment before it scans for items, while
 * split_line breaks at tabs and leaves "#" alone. The path routines work on text without touching
 * the disk.
 */
#include "foundation/basics_extension.h"

#include "foundation/text_items.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <cmath>

conversion_error::conversion_error(const QString& text)
    : std::invalid_argument(QString("'%1' is not a valid floating point value").arg(text).toStdString())
{
}

namespace {

bool is_blank_or_tab(QChar c)
{
    return c == ' ' || c == '\t';
}

bool is_separator(QChar c)
{
    return c == '\\' || c == '/';
}

}  // namespace

bool remove_comment(QString& line)
{
    const auto hash = line.indexOf('#');
    if (hash >= 0)
        line.truncate(hash);
    return !line.isEmpty();
}

// The line comes by value, so cutting its comment leaves the caller's text whole.
int evaluate_line(QString line, line_values& values)
{
    // Clearing first means slots without a number read 0 rather than a value from the previous
    // line.
    values.fill(0.0);
    remove_comment(line);
    int count = 0;
    qsizetype i = 0;
    while (true) {
        while (i < line.size() && is_blank_or_tab(line.at(i)))
            ++i;
        if (i >= line.size())
            return count;
        const qsizetype start = i;
        while (i < line.size() && !is_blank_or_tab(line.at(i)))
            ++i;
        const QString item = replace_comma_by_point(line.mid(start, i - start));
        const long double value = float_from_text(item, NAN);
        if (std::isnan(value)) {
            show_message(QString("Not able to read line!") + QChar(10) + QChar(13) + item);
            continue;
        }
        // Numbers beyond the capacity are counted but not stored, so the result can exceed the
        // array size and callers must bound their loops.
        if (count < line_values_capacity)
            values[count] = double(value);
        ++count;
    }
}

int split_line(const QString& line, QStringList& list)
{
    const QString rest_of_line = line.trimmed();
    list.clear();
    list.append(QString());
    int filled = 0;
    qsizetype i = 0;
    while (true) {
        // Skipping also swallows repeated tabs, so empty columns vanish: "a", two tabs, "b" gives
        // 2 and the list "a", "b", "".
        while (i < rest_of_line.size() && rest_of_line.at(i) <= ' ')
            ++i;
        if (i >= rest_of_line.size())
            return filled;
        const qsizetype tab = rest_of_line.indexOf('\t', i);
        const qsizetype end = tab < 0 ? rest_of_line.size() : tab;
        list.last() += rest_of_line.mid(i, end - i);
        list.append(QString());
        ++filled;
        i = end;
    }
}

double reduce_valid_digits(int n, double x)
{
    // Characters are counted, not digits, so sign and point use up places: 12.345 with n = 4
    // becomes "12.3". A negative n counts as 0.
    const QString cut = float_to_text_general(x, 15).left(std::max(n, 0));
    const long double value = float_from_text(cut, NAN);
    if (std::isnan(value))
        throw conversion_error(cut);
    return double(value);
}

bool legal_filename(const QString& name)
{
    return !name.contains('\\');
}

QString remove_extension(const QString& name)
{
    const auto dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

QString get_extension(const QString& name)
{
    // The dot stays with the extension, so "a.b.txt" splits into "a.b" and ".txt", which join back
    // to the name.
    const auto dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

QChar extract_drive(const QString& path)
{
    if (path.isEmpty())
        return QChar(0);
    return path.indexOf(':') == 1 ? path.at(0) : QChar('-');
}

QString extract_directory(const QString& path)
{
    // Drops three characters, drive, colon and separator: "C:\data\a.txt" gives "data\a.txt", file
    // name included.
    if (path.size() > 2 && path.at(1) == ':')
        return path.mid(3);
    return path;
}

QString extract_filename(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (is_separator(path.at(i)))
            return path.mid(i + 1);
    return path;
}

QString convert_to_complete_filename(QChar drive, const QString& folder, const QString& name)
{
    QString result;
    // Matches the '-' that extract_drive returns for a path without a drive.
    if (drive != '-')
        result = QString(drive) + ":\\";
    result += folder;
    if (!folder.isEmpty() && !is_separator(folder.back()))
        result += '\\';
    return result + name;
}

void nothing() {}
