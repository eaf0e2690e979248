/*
 * Loads, saves, copies and draws a device with its list of parameters. initialize reads the
 * settings file by key lines and save_settings writes the same keys, so the key helpers below
 * serve both directions. update_status fills the optical values from the measuring head named in
 * my_vn, and zoom_draw_2 and give_info show them. edit passes the device through a dialog and
 * saves it when accepted.
 */
#include "coating_line/deposition_device.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/object_dialogs.h"
#include "coating_line/object_settings.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFile>

#include <algorithm>

namespace {

// In bytes. A larger table file makes save_decimals_table start over with an empty dictionary.
constexpr int64_t decimals_table_size_limit = 5000;

QString parameter_key(int32_t i)
{
    return QStringLiteral("Parameter ") + integer_to_string(i, 0);
}

// For parameter 2 and set 1 the key is "Parameter 2 Take temporary target value set 1 from".
// Changing the wording makes existing settings files lose these entries on loading.
QString set_key(int32_t i, int32_t set)
{
    return parameter_key(i) + QStringLiteral(" Take temporary target value set ") + integer_to_string(set, 0) +
           QStringLiteral(" from");
}

QString temporary_target_key(int32_t i)
{
    return parameter_key(i) + QStringLiteral(" Temporary target value");
}

// The member pointer selects which of the three set names is tested, so one helper serves all
// sets. A device without parameters also gives true.
bool no_parameter_names_a_head(const parameter_list& parameters, QString a_parameter::*set)
{
    return std::all_of(parameters.begin(), parameters.end(), [set](const auto& p) { return (*p.*set).isEmpty(); });
}

QString shortest_text(float value)
{
    return float_to_text_general(value, 15);
}

}  // namespace

deposition_device::deposition_device()
{
    name = QStringLiteral("Deposition device");
    bk_color = rgb_color(200, 200, 255);
    left = 10.0f;
    top = 20.0f;
    width = 1.0f;
    height = 5.0f;
}

void deposition_device::initialize(const QString& product_name)
{
    base_object::initialize(product_name);
    const QString path = product_file(name + QStringLiteral("/info.txt"), product_name);
    QStringList lines;
    // Leaves before the_parameters is cleared, so parameters already in the device survive a
    // missing file.
    if (!exist(path) || !load_string_list(path, lines)) {
        show_message(QStringLiteral("File ") + path + QStringLiteral(" not found!"));
        info_file.clear();
        return;
    }
    // Set only after a successful load, so a non-empty info_file names a file that could be read.
    info_file = path;
    read_geometry_from_strings(*this, lines, 10.0f, 10.0f, 8.0f, 5.0f);
    the_parameters.clear();
    // No more parameters than the file has lines for.
    const int32_t n = std::min(get_integer_from_strings(QStringLiteral("Number of parameters"), lines, 0),
                               int32_t(lines.size() / 2));
    // A damaged count cannot run away: 1000000 in a file of 40 lines is cut to 20. Zero or a
    // negative count leaves the list empty.
    for (int32_t i = 1; i <= n; ++i) {
        auto p = std::make_unique<a_parameter>();
        float target = 1.0f;
        // Without an entry in the file the parameter gets tolerated minimum 0, target 1 and
        // tolerated maximum 2.
        get_name_and_numbers_from_strings(parameter_key(i), lines, 0.0f, 1.0f, 2.0f, p->name, p->tolerated_min,
                                          target, p->tolerated_max);
        p->permanent_target_value = target;
        // Runs before the set names and the temporary value are read, so production starts from
        // the target the parameter has with those fields still as constructed.
        p->production_value = p->target_value();
        get_string_from_strings(set_key(i, 1), lines, QString(), p->temporary_target_set1_vn);
        get_string_from_strings(set_key(i, 2), lines, QString(), p->temporary_target_set2_vn);
        get_string_from_strings(set_key(i, 3), lines, QString(), p->temporary_target_set3_vn);
        p->temporary_target_value = get_single_from_strings(temporary_target_key(i), lines, 0.0f);
        the_parameters.push_back(std::move(p));
    }
    get_string_from_strings(QStringLiteral("My VN"), lines, QStringLiteral("---"), my_vn);
}

void deposition_device::update_status(const QString& product_name)
{
    const QString last = product_file(QStringLiteral("measurements/") + my_vn + QStringLiteral("/analyzed/last.txt"),
                                      product_name);
    // With my_vn at "---" the path leads into a folder of that name; unless it holds such a file,
    // the optical values stay as they are.
    if (!exist(last))
        return;
    // The values are parsed from a private copy, so a last.txt rewritten in the meantime cannot
    // change halfway through the reading. Each path after the copy attempt removes the temporary
    // file.
    const QString copy = tempfile();
    if (copy.isEmpty())
        return;
    if (!copy_file(last, copy)) {
        QFile::remove(local_path(copy));
        return;
    }
    QStringList lines;
    load_string_list(copy, lines);
    QFile::remove(local_path(copy));
    // Looked up by the parameter's name, so the name has to match the one used in last.txt.
    for (const auto& p : the_parameters)
        p->optical_value = get_single_from_strings(p->name, lines, 0.0f);
}

void deposition_device::give_info(QStringList& lines)
{
    lines << name;
    // Uses the current target, not the permanent one, and general number format instead of the
    // parameter's decimals.
    for (const auto& p : the_parameters)
        lines << p->name + QStringLiteral("    ") + shortest_text(p->target_value()) + QStringLiteral("    ") +
                     shortest_text(p->optical_value);
    lines << QStringLiteral("Controlled by ") + my_vn;
}

void deposition_device::save_settings(const QString& info)
{
    // info is used only by the base class; the path of the settings file below does not depend on
    // it.
    base_object::save_settings(info);
    QStringList lines;
    write_geometry_to_strings(*this, lines);
    write_colours_to_strings(*this, lines);
    write_integer_to_strings(QStringLiteral("Number of parameters"), lines, int32_t(the_parameters.size()));
    int32_t i = 0;
    for (const auto& p : the_parameters) {
        // Five lines per parameter: key, name, minimum, target, maximum, in the order initialize
        // takes them. The permanent target is written, so a temporary target in effect does not
        // replace it in the file.
        lines << parameter_key(++i) << p->name << parameter_number_text(p->tolerated_min, p->decimals)
              << parameter_number_text(p->permanent_target_value, p->decimals)
              << parameter_number_text(p->tolerated_max, p->decimals);
    }
    write_string_to_strings(QStringLiteral("My VN"), lines, my_vn);
    // Numbering starts again at 1, so both loops give the same parameter the same number and
    // initialize can join the two parts.
    i = 0;
    for (const auto& p : the_parameters) {
        ++i;
        lines << set_key(i, 1) << p->temporary_target_set1_vn << set_key(i, 2) << p->temporary_target_set2_vn
              << set_key(i, 3) << p->temporary_target_set3_vn << temporary_target_key(i)
              << parameter_number_text(p->temporary_target_value, p->decimals);
    }
    // Built from the current name, so a renamed device is saved under its new name, whatever
    // info_file says.
    save_settings_file(lines, product_file(name + QStringLiteral("/info.txt")));
    save_decimals_table();
}

void deposition_device::save_decimals_table() const
{
    const QString table_file = product_file(QStringLiteral("tovra_decimals.ini"));
    // The table is only updated, not created: a product without the file goes on without one.
    if (!exist(table_file))
        return;
    if (file_size_in_byte(table_file) > decimals_table_size_limit)
        decimals_lookup = dictionary_type();
    for (const auto& p : the_parameters) {
        const QString decimals = integer_to_string(p->decimals, 0);
        // Adding only after modifying failed keeps a known name from being entered a second time.
        if (!decimals_lookup.modify_vocabulary(p->name, decimals))
            decimals_lookup.add_vocabulary(p->name, decimals);
    }
    if (!decimals_lookup.save_to_file(table_file))
        show_message(QStringLiteral("File ") + table_file + QStringLiteral(" could not be written!"));
}

void deposition_device::copy_to(deposition_device& other) const
{
    other.name = name;
    other.info_file = info_file;
    other.the_metafile = the_metafile;
    other.bk_color = bk_color;
    other.edge_color = edge_color;
    other.left = left;
    other.top = top;
    other.width = width;
    other.height = height;
    // Emptied before the source list is read, so other must be a different device; copying onto
    // itself would lose all parameters.
    other.the_parameters.clear();
    for (const auto& p : the_parameters) {
        // The list owns its parameters, so each one is copied into a new object and later changes
        // to one device do not reach the other.
        auto copy = std::make_unique<a_parameter>();
        p->copy_to(*copy);
        other.the_parameters.push_back(std::move(copy));
    }
    other.my_vn = my_vn;
}

bool deposition_device::temporary_target_value_set1_empty() const
{
    return no_parameter_names_a_head(the_parameters, &a_parameter::temporary_target_set1_vn);
}

bool deposition_device::temporary_target_value_set2_empty() const
{
    return no_parameter_names_a_head(the_parameters, &a_parameter::temporary_target_set2_vn);
}

bool deposition_device::temporary_target_value_set3_empty() const
{
    return no_parameter_names_a_head(the_parameters, &a_parameter::temporary_target_set3_vn);
}

void deposition_device::draw(drawing_target& canvas)
{
    base_object::draw(canvas);
    draw_name_label(canvas);
}

void deposition_device::zoom_draw(drawing_target& canvas)
{
    draw(canvas);
    draw_parameter_lines(canvas, false);
}

void deposition_device::zoom_draw_2(drawing_target& canvas)
{
    draw(canvas);
    draw_parameter_lines(canvas, true);
}

void deposition_device::draw_parameter_lines(drawing_target& canvas, bool optical) const
{
    const int32_t h = canvas.text_extent(QStringLiteral("M")).height();
    // y advances before each text, which leaves the first line at the top free. With h = 10 and
    // top = 100 the first parameter's three texts are drawn at 117, 129 and 141, and the next
    // parameter starts at 153.
    int32_t y = pixel_rect().top;
    for (const auto& p : the_parameters) {
        y += h + 2;
        draw_centred_text(canvas, y + 5, p->name);
        y += h + 2;
        draw_centred_text(canvas, y + 5, parameter_number_text(p->target_value(), 2));
        y += h + 2;
        draw_centred_text(canvas, y + 5, parameter_number_text(optical ? p->optical_value : p->production_value, 2));
    }
}

void deposition_device::edit()
{
    TDD_dialog dialog(*this);
    // Any other answer leaves both the device and its file unchanged.
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    // Has to come before saving, because save_settings writes the device's own fields.
    dialog.give_to_device(*this);
    save_settings(info_file);
}
