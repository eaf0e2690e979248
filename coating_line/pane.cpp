/*
 * Gives a pane its default look and size, replaces the size with the one in the substrate
 * dimensions file, and fills its parameter list from the line. Ids of results are collected as
 * they are reported. Drawing is left to the base object, with a name label added in the normal
 * view.
 */
#include "coating_line/pane.h"

#include "coating_line/coating_line.h"
#include "coating_line/object_settings.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

pane::pane()
{
    name = QStringLiteral("Pane");
    bk_color = rgb_color(0, 128, 0);
    left = 20.0f;
    top = 20.0f;
    width = 6.0f;
    height = 6.0f;
}

void pane::initialize(const QString&)
{
    const QString path = tovra_file(QStringLiteral("database/products/substrates/dimensions.txt"));
    QStringList lines;
    // A missing file and an unreadable one end alike: one message, and the pane keeps the size it
    // had, 6 by 6 after construction.
    if (!exist(path) || !load_string_list(path, lines)) {
        show_message(QStringLiteral("File ") + path + QStringLiteral(" not found!"));
        return;
    }
    height = get_single_from_strings(QStringLiteral("Height"), lines, 8.0f);
    width = get_single_from_strings(QStringLiteral("Width"), lines, 5.0f);
}

void pane::give_info(QStringList& lines)
{
    lines << name << QStringLiteral("Number of parameters: ") + integer_to_string(int32_t(the_paras.size()), 0);
    for (const auto& p : the_paras)
        lines << p->name
              << QStringLiteral("    Actual value: ") + single_to_string(p->production_value, 8, 3) +
                     QStringLiteral("    Target value: ") + single_to_string(p->target_value(), 8, 3);
}

// Meant for a fresh pane: it appends without clearing, so a second call would list the parameters
// twice. The copies belong to the pane.
void pane::copy_parameters(const coating_line& line)
{
    for (int32_t i = 0; i < line.no_parameters(); ++i) {
        const a_parameter* source = line.parameter(i);
        auto p = std::make_unique<a_parameter>();
        p->name = source->name;
        p->permanent_target_value = source->permanent_target_value;
        p->production_value = 0.0f;
        the_paras.push_back(std::move(p));
    }
}

void pane::new_result(int64_t result_id)
{
    // Kept in step with the size of pane_results.
    ++no_results;
    pane_results.push_back(result_id);
}

void pane::draw(drawing_target& canvas)
{
    base_object::draw(canvas);
    draw_name_label(canvas);
}

void pane::zoom_draw(drawing_target& canvas)
{
    base_object::draw(canvas);
}
