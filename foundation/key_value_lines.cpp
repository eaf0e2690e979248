#include "foundation/key_value_lines.h"

#include "foundation/folders.h"
#include "foundation/string_list_file.h"

#include <QFileInfo>

namespace {
namespace key_value_lines_unit {

// The position of the '=' that ends the key of a line of that key; -1 for a line of another key or
// of none.
qsizetype equals_of_key(const QString& line, const QString& key)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return -1;
    const QString own = line.left(equals).trimmed();
    return !own.isEmpty() && own.compare(key.trimmed(), Qt::CaseInsensitive) == 0 ? equals : -1;
}

}  // namespace key_value_lines_unit
}  // namespace

QString value_of_key(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype equals = key_value_lines_unit::equals_of_key(line, key);
        if (equals >= 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

void set_key_value(QStringList& lines, const QString& key, const QString& value)
{
    const QString v = value.trimmed();
    bool found = false;
    for (qsizetype i = 0; i < lines.size();) {
        const QString& line = lines[i];
        const qsizetype equals = key_value_lines_unit::equals_of_key(line, key);
        if (equals < 0) {
            ++i;
            continue;
        }
        found = true;
        if (v.isEmpty()) {
            lines.removeAt(i);
            continue;
        }
        // The blanks between '=' and the old value stay, so that only the value changes.
        qsizetype start = equals + 1;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        lines[i] = line.left(start) + v;
        ++i;
    }
    if (!found && !v.isEmpty())
        lines << key.trimmed() + u'=' + v;
}

bool update_key_value_file(const QString& file_name, const std::map<QString, QString>& values)
{
    QStringList lines;
    if (QFileInfo::exists(local_path(file_name)) && !load_string_list(file_name, lines))
        return false;
    const QStringList before = lines;
    for (const auto& [key, value] : values)
        set_key_value(lines, key, value);
    return lines == before || save_string_list(lines, file_name);
}
