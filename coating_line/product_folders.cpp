#include "coating_line/product_folders.h"

#include "coating_line/coating_line_globals.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// The first line of the file; empty when it cannot be read.
QString first_line_of(const QString& file_name)
{
    QStringList lines;
    load_string_list(file_name, lines);
    return lines.value(0);
}

}  // namespace

QString settings_file_beside(const QString& executable_folder, const QString& name)
{
    if (QFileInfo(local_path(executable_folder)).isWritable())
        return executable_folder + name;
    return file_in_application_directory(name);
}

QString product_name_refusal(const QString& name)
{
    const auto refused = [&name](const QString& reason) {
        return QStringLiteral("The product name \"") + name + QStringLiteral("\" cannot be used: ") + reason;
    };
    if (name.trimmed().isEmpty())
        return refused(QStringLiteral("it is empty."));
    if (name == QStringLiteral(".") || name.contains(QStringLiteral("..")))
        return refused(QStringLiteral("it holds \"..\"."));
    for (const QChar character : name) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7F)
            return refused(QStringLiteral("it holds a control character."));
        // The programs of the installation share the product folders with Windows.
        if (QStringLiteral("\\/<>:\"|?*").contains(character))
            return refused(QStringLiteral("it holds \"") + character + QStringLiteral("\"."));
    }
    return {};
}

void get_tovra_path()
{
    get_tovra_path(QCoreApplication::applicationFilePath());
}

void get_tovra_path(const QString& executable_file)
{
    const QString local = local_path(executable_file);
    const QString folder = local.left(local.lastIndexOf(u'/') + 1);
    const QString executable_name = local.mid(folder.size());
    tovra_path = folder;
    QString line;
    if (executable_name.contains(QStringLiteral("demo_production"))) {
        const QString ini = settings_file_beside(folder, QStringLiteral("tovra_path_demo_production.ini"));
        if (!exist(ini))
            return;
        line = first_line_of(ini);
        show_message(QStringLiteral("Demo production tovra path: ") + line);
    } else {
        const QString ini = settings_file_beside(folder, QStringLiteral("tovra_path.ini"));
        if (!exist(ini))
            return;
        line = first_line_of(ini);
    }
    if (line.isEmpty())
        return;
    add_backslash_if_nececcary(line);
    tovra_path = line;
}

QString tovra_file(const QString& relative)
{
    QString base = local_path(tovra_path);
    add_backslash_if_nececcary(base);
    return path_with_existing_case(base + relative, base.size());
}

QString product_file(const QString& relative, const QString& product_name)
{
    return tovra_file(QStringLiteral("database/products/") + product_name + u'/' + relative);
}

QString product_file(const QString& relative)
{
    return product_file(relative, product);
}

QString results_file()
{
    return product_file(QStringLiteral("results.brs"));
}

bool position_in_position_range(const QString& range, float x)
{
    const qsizetype points = range.indexOf(QStringLiteral("..."));
    if (points >= 0) {
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (!number_from_string(range.left(points).trimmed(), minimum) ||
            !number_from_string(range.mid(points + 3).trimmed(), maximum))
            return false;
        return minimum <= x && x <= maximum;
    }
    float position = 0.0f;
    if (!number_from_string(range.trimmed(), position))
        return false;
    return std::fabs(x - position) < 10.0f;
}

bool positions_from_position_string(const QString& the_string, int32_t& min, int32_t& max)
{
    min = no_position;
    max = no_position;
    const qsizetype points = the_string.indexOf(QStringLiteral("..."));
    if (points < 0)
        return integer_from_string(the_string, min);
    if (!integer_from_string(the_string.left(points).trimmed(), min))
        return false;
    return integer_from_string(the_string.mid(points + 3).trimmed(), max);
}

QString position_info_string_from_positions(int32_t min, int32_t max)
{
    if (max == no_position)
        return integer_to_string(min, 10);
    return integer_to_string(min, 0) + QStringLiteral(" ... ") + integer_to_string(max, 0);
}

QString position_cell_text(int32_t position)
{
    return position == no_position ? QString() : QString::number(position);
}

color_ref color_fading(int32_t n)
{
    switch (n) {
    case 2:
        return rgb_color(0, 128, 0);
    case 3:
        return rgb_color(0, 0, 0);
    default:
        if (n <= 1)
            return rgb_color(255, 255, 255);
        return rgb_color(255, 255, uint8_t(255 / n));
    }
}

int32_t get_decimals_from_parameter_name(const QString& name)
{
    for (qsizetype i = 0; i < decimals_lookup.original_names.size(); ++i)
        if (decimals_lookup.original_names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            int32_t decimals = 8;
            return integer_from_string(decimals_lookup.translations.value(i), decimals) ? decimals : 8;
        }
    return 8;
}

QString parameter_value_text(const QString& parameter, float value)
{
    return std::isnan(value) ? QString() : single_to_shown_string(value, 10, get_decimals_from_parameter_name(parameter));
}
