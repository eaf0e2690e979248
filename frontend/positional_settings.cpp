/*
 * Reads values from settings files by line number and builds and writes such lines. Reading
 * tolerates short files: a line out of range comes back empty, which the count reader turns into
 * 0, and a count can be cut to what the file has room for.
 */
#include "frontend/positional_settings.h"

#include "coating_line/product_folders.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <algorithm>

QString line_at(const QStringList& lines, int64_t i)
{
    return i >= 0 && i < lines.size() ? lines[qsizetype(i)] : QString();
}

int32_t count_at(const QStringList& lines, int64_t i)
{
    int32_t value = 0;
    return integer_from_string(line_at(lines, i), value) ? std::max(value, 0) : 0;
}

// Rounds up, so a last item with some lines missing still counts. With 10 lines, first 3 and 2
// lines per item, 7 lines remain and room is 4: 6 wanted items become 4.
int32_t limited_count(int32_t wanted, int64_t size, int64_t first, int64_t per_item)
{
    const int64_t room = first < size ? (size - first + per_item - 1) / per_item : 0;
    return int32_t(std::clamp<int64_t>(wanted, 0, room));
}

uint8_t settings_color_component(const QString& line)
{
    int32_t value = 255;
    integer_from_string(line, value);
    return uint8_t(std::clamp(value, 0, 255));
}

void append_group_lines(QStringList& lines, const QString& group_number, const QString& name, color_ref color)
{
    lines << QStringLiteral("Name group ") + group_number << name;
    const int shifts[] = {0, 8, 16};
    const char* components[] = {" R", " G", " B"};
    // The red component is the lowest byte: 0x0000FF is written as 255, 0, 0.
    for (int k = 0; k < 3; ++k)
        lines << QStringLiteral("Background color group ") + group_number + QLatin1String(components[k])
              << QString::number(color >> shifts[k] & 0xFF);
}

void save_display_settings(const QString& file_name, const QStringList& lines)
{
    const QString file = product_file(file_name);
    if (!save_string_list(lines, file))
        show_message(QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
}
