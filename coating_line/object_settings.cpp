#include "coating_line/object_settings.h"

#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

color_ref colour_from_settings(const QString& prefix, const QStringList& lines, int32_t default_value)
{
    const auto component = [&](const char* suffix) {
        return uint8_t(std::clamp(get_integer_from_strings(prefix + QLatin1String(suffix), lines, default_value), 0, 255));
    };
    return rgb_color(component("_R"), component("_G"), component("_B"));
}

void write_colours_to_strings(const base_object& object, QStringList& lines)
{
    const auto write = [&](const QString& prefix, color_ref colour) {
        write_integer_to_strings(prefix + QStringLiteral("_R"), lines, int32_t(colour & 0xFF));
        write_integer_to_strings(prefix + QStringLiteral("_G"), lines, int32_t(colour >> 8 & 0xFF));
        write_integer_to_strings(prefix + QStringLiteral("_B"), lines, int32_t(colour >> 16 & 0xFF));
    };
    write(QStringLiteral("BKcolor"), object.bk_color);
    write(QStringLiteral("Edgecolor"), object.edge_color);
}

void read_geometry_from_strings(base_object& object, const QStringList& lines, float left, float top, float height,
                                float width)
{
    object.left = get_single_from_strings(QStringLiteral("Left"), lines, left);
    object.top = get_single_from_strings(QStringLiteral("Top"), lines, top);
    object.height = get_single_from_strings(QStringLiteral("Height"), lines, height);
    object.width = get_single_from_strings(QStringLiteral("Width"), lines, width);
}

void write_geometry_to_strings(const base_object& object, QStringList& lines)
{
    write_single_to_strings(QStringLiteral("Left"), lines, object.left);
    write_single_to_strings(QStringLiteral("Top"), lines, object.top);
    write_single_to_strings(QStringLiteral("Height"), lines, object.height);
    write_single_to_strings(QStringLiteral("Width"), lines, object.width);
}

QString parameter_number_text(float value, int32_t decimals)
{
    return single_to_string(value, 10, decimals);
}

bool save_settings_file(const QStringList& lines, const QString& path)
{
    QDir().mkpath(QFileInfo(local_path(path)).path());
    if (save_string_list(lines, path))
        return true;
    show_message(QStringLiteral("File ") + path + QStringLiteral(" could not be written!"));
    return false;
}
