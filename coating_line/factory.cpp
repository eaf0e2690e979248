#include "coating_line/factory.h"

#include "coating_line/object_settings.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/key_line_settings.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"



factory::factory()
{
    name = QStringLiteral("Factory");
    load_picture(tovra_file(QStringLiteral("database/factory/") + name + QStringLiteral(".emf")));
    read_info();
}

void factory::read_info()
{
    QStringList lines;
    if (load_string_list(tovra_file(QStringLiteral("database/factory/info.txt")), lines))
        info = lines;
}

void factory::initialize(const QString& file_name)
{
    base_object::initialize(file_name);
    read_info();
    const QString path = tovra_file(QStringLiteral("database/factory/") + file_name);
    QStringList lines;
    if (!exist(path) || !load_string_list(path, lines)) {
        show_message(QStringLiteral("Factory: File ") + path + QStringLiteral(" not found!"));
        return;
    }
    height = get_single_from_strings(QStringLiteral("Height"), lines, 50.0f);
    width = get_single_from_strings(QStringLiteral("Width"), lines, 100.0f);
    bk_color = colour_from_settings(QStringLiteral("BKcolor"), lines, 200);
    edge_color = colour_from_settings(QStringLiteral("Edgecolor"), lines, 100);
    info_file = path;
}

void factory::save_settings(const QString& info_text)
{
    base_object::save_settings(info_text);
    if (info_file.isEmpty())
        return;
    QStringList lines;
    write_single_to_strings(QStringLiteral("Height"), lines, height);
    write_single_to_strings(QStringLiteral("Width"), lines, width);
    write_colours_to_strings(*this, lines);
    save_settings_file(lines, info_file);
}
