/*
 * Builds the coating line of a product from its text files and passes drawing, clicks, workbook
 * transfer and parameter queries on to the objects on it. the_objects owns every object and sets
 * the order for everything else. deposition_devices() and heads() filter it by type on each call
 * and hand out borrowed pointers, which last until clear_objects or the next initialize. Parameter
 * numbers are positions counted across the devices, so they too hold only for the loaded product.
 * initialize must therefore run before the queries and before initialize_statistics, which copies
 * the parameter names into the heads.
 */
#include "coating_line/coating_line.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>

namespace {

// color_ref keeps red in its lowest byte, so 0x0000FF is red and not blue.
constexpr color_ref red = 0x0000FF;
constexpr color_ref white = 0xFFFFFF;
constexpr color_ref light_green = 0x64FF64;

// The object an "objects.txt" line names by its first two characters (letter case counts).
std::unique_ptr<base_object> object_of_kind(const QString& line)
{
    // A line shorter than two characters is taken whole and matches no kind. "DD1" gives a
    // deposition device, "dd1" gives nothing.
    const QString kind = line.left(2);
    if (kind == QStringLiteral("DD"))
        return std::make_unique<deposition_device>();
    if (kind == QStringLiteral("VN") || kind == QStringLiteral("MK"))
        return std::make_unique<varnel>();
    // initialize keeps the entry of such a line with a null object, so loops over the_objects have
    // to test the pointer.
    return nullptr;
}

}  // namespace

// Start values for a line whose info.txt has not been loaded. A loaded file that lacks a key uses
// the fallbacks in initialize instead, such as Top 50 rather than 40.
coating_line::coating_line()
{
    name = QStringLiteral("Coating line");
    bk_color = rgb_color(255, 255, 0);
    edge_color = rgb_color(255, 255, 0);
    left = 0.0f;
    top = 40.0f;
    width = 100.0f;
    height = 9.0f;
}

void coating_line::initialize(const QString& product_name)
{
    base_object::initialize(product_name);
    // This picture does not depend on the product. When the file is missing, load_picture leaves
    // whatever the base initialize loaded.
    load_picture(tovra_file(QStringLiteral("database/factory/coating_line_image.emf")));

    QStringList names;
    if (load_string_list(product_file(QStringLiteral("objects.txt"), product_name), names)) {
        clear_objects();
        // All entries are made before any object is, so the_objects no longer grows while an
        // object's initialize runs.
        for (const QString& line : names)
            the_objects.emplace_back(line, nullptr);
        for (auto& [line, object] : the_objects) {
            object = object_of_kind(line);
            if (!object)
                continue;
            // The name must be set before initialize, because the base version derives the
            // picture's file name from it. The head's folders are named after it as well.
            object->name = line;
            object->initialize(product_name);
            if (const auto* measuring_head = dynamic_cast<const varnel*>(object.get()))
                create_head_folders(*measuring_head, product_name);
        }
    } else {
        show_message(QStringLiteral("No coating line object information found for the product ") + product_name +
                     QStringLiteral("!"));
        // The previous product's objects would be saved into this product's folders.
        clear_objects();
    }

    QStringList settings;
    // If info.txt cannot be loaded, all six values stay as they were. In a loaded file, a missing
    // rectangle key falls back to a fixed number, while a missing speed or pane distance keeps the
    // value held so far.
    if (load_string_list(product_file(QStringLiteral("info.txt"), product_name), settings)) {
        left = get_single_from_strings(QStringLiteral("Left"), settings, 0.0f);
        top = get_single_from_strings(QStringLiteral("Top"), settings, 50.0f);
        height = get_single_from_strings(QStringLiteral("Height"), settings, 20.0f);
        width = get_single_from_strings(QStringLiteral("Width"), settings, 100.0f);
        speed = get_single_from_strings(QStringLiteral("Speed"), settings, speed);
        distance_between_panes = get_single_from_strings(QStringLiteral("Distance between panes"), settings,
                                                         distance_between_panes);
    }
}

void coating_line::create_head_folders(const varnel& head, const QString& product_name) const
{
    // The head's own folder stands first in the list because the other three lie inside it. A
    // failure is reported for that path and the loop goes on with the next.
    const QString folder = product_file(QStringLiteral("measurements/") + head.name, product_name);
    for (const QString& path : {folder, folder + QStringLiteral("/new"), folder + QStringLiteral("/in progress"),
                                folder + QStringLiteral("/analyzed")})
        if (!create_folder(path))
            show_message(path + QStringLiteral(" could not be created!"));
}

// Destroys the objects, so pointers obtained earlier from parameter(), head() or heads() must not
// be used afterwards.
void coating_line::clear_objects()
{
    the_objects.clear();
}

void coating_line::give_info(QStringList& lines)
{
    lines << name;
    for (const auto& [line, object] : the_objects)
        if (object)
            object->give_info(lines);
    lines << QStringLiteral("Total number of parameters: ") + integer_to_string(no_parameters(), 0) << QString();
}

void coating_line::update_status(const QString& product_name)
{
    for (const auto& [line, object] : the_objects)
        if (object)
            object->update_status(product_name);
}

// Skips entries without an object, so the callback can take a reference. The virtual call inside
// it then selects the drawing of the actual type.
template <class Draw>
void coating_line::draw_each(Draw draw)
{
    for (const auto& [line, object] : the_objects)
        if (object)
            draw(*object);
}

void coating_line::draw_objects(drawing_target& canvas)
{
    draw_each([&](base_object& o) { o.draw(canvas); });
}

void coating_line::zoom_draw_objects(drawing_target& canvas)
{
    draw_each([&](base_object& o) { o.zoom_draw(canvas); });
}

void coating_line::draw_objects_2(drawing_target& canvas)
{
    draw_each([&](base_object& o) { o.draw_2(canvas); });
}

void coating_line::zoom_draw_objects_2(drawing_target& canvas)
{
    draw_each([&](base_object& o) { o.zoom_draw_2(canvas); });
}

bool coating_line::mouse_down_processed(int32_t x, int32_t y, drawing_target& canvas)
{
    bool processed = false;
    // The loop does not stop at the first hit, so overlapping objects open their dialogs one after
    // another. An edit must not add or remove entries of the_objects while this loop runs.
    for (const auto& [line, object] : the_objects)
        if (object && object->hit(x, y, canvas)) {
            object->edit();
            processed = true;
        }
    if (processed)
        return true;
    // Tested only after all objects have missed, since a hit also runs click_action and would
    // trigger the line's own action on a click meant for an object.
    if (!hit(x, y, canvas))
        return false;
    edit();
    return true;
}

// Covers the deposition devices alone; the heads and the line's own settings are not saved here.
void coating_line::save_deposition_devices()
{
    for (deposition_device* device : deposition_devices())
        device->save_settings(QStringLiteral("---"));
}

void coating_line::write_to_workbook(const QString& sheet, int32_t row, int32_t col)
{
    // k counts deposition devices only, so heads between them leave no gap. With row 5 and the
    // objects DD1, VN1, DD2, the devices start at rows 5 and 15.
    int32_t k = 0;
    for (deposition_device* device : deposition_devices())
        device->write_to_workbook(sheet, row + 10 * k++, col);
}

// Blocks are matched to devices by position, not by name. The devices must stand in the same order
// as when the sheet was written, or values go to another device.
void coating_line::read_from_workbook(const QString& sheet, int32_t row, int32_t col)
{
    int32_t k = 0;
    for (deposition_device* device : deposition_devices())
        device->read_from_workbook(sheet, row + 10 * k++, col);
}

std::vector<deposition_device*> coating_line::deposition_devices() const
{
    std::vector<deposition_device*> devices;
    // A dynamic_cast of a null pointer gives null, so entries of unknown kind drop out without a
    // test of their own.
    for (const auto& [line, object] : the_objects)
        if (auto* device = dynamic_cast<deposition_device*>(object.get()))
            devices.push_back(device);
    return devices;
}

std::vector<varnel*> coating_line::heads() const
{
    std::vector<varnel*> found;
    for (const auto& [line, object] : the_objects)
        if (auto* measuring_head = dynamic_cast<varnel*>(object.get()))
            found.push_back(measuring_head);
    return found;
}

// ---- Parameters ----

int32_t coating_line::no_parameters() const
{
    int32_t n = 0;
    for (const deposition_device* device : deposition_devices())
        n += int32_t(device->the_parameters.size());
    return n;
}

// Takes each device's count off the index until the rest falls inside a device. With devices of 3
// and 4 parameters, index 5 becomes 2 in the second device, while index 7 runs past both and gives
// null.
a_parameter* coating_line::parameter(int32_t index) const
{
    // A negative index would pass the test against count and turn into a huge size_t.
    if (index < 0)
        return nullptr;
    for (const deposition_device* device : deposition_devices()) {
        const auto count = int32_t(device->the_parameters.size());
        if (index < count)
            return device->the_parameters[size_t(index)].get();
        index -= count;
    }
    return nullptr;
}

QString coating_line::parameter_name(int32_t index) const
{
    const a_parameter* p = parameter(index);
    return p ? p->name : QString();
}

// The 0 returned for an index out of range looks the same as a real value of 0; parameter() tells
// them apart.
float coating_line::parameter_value_optical(int32_t index) const
{
    const a_parameter* p = parameter(index);
    return p ? p->optical_value : 0.0f;
}

float coating_line::parameter_value_target(int32_t index) const
{
    const a_parameter* p = parameter(index);
    return p ? p->target_value() : 0.0f;
}

// The first match in line order wins, also when names differ only in case.
a_parameter* coating_line::parameter_by_name(const QString& name) const
{
    for (const deposition_device* device : deposition_devices())
        for (const auto& p : device->the_parameters)
            if (p->name.compare(name, Qt::CaseInsensitive) == 0)
                return p.get();
    return nullptr;
}

// Stricter than parameter_by_name: a name in the wrong case still gets its colour from
// parameter_color, but is_parameter rejects it and the target and limits come back as 0.
a_parameter* coating_line::parameter_by_exact_name(const QString& name) const
{
    for (const deposition_device* device : deposition_devices())
        for (const auto& p : device->the_parameters)
            if (p->name == name)
                return p.get();
    return nullptr;
}

bool coating_line::is_parameter(const QString& name) const
{
    if (name.isEmpty())
        return false;
    // Accepted without a lookup, so a true result does not promise that parameter_by_exact_name
    // finds an object for the name.
    if (name.toLower() == QStringLiteral("quality_number"))
        return true;
    return parameter_by_exact_name(name) != nullptr;
}

float coating_line::parameter_value_target_by_name(const QString& name) const
{
    const a_parameter* p = parameter_by_exact_name(name);
    return p ? p->target_value() : 0.0f;
}

float coating_line::parameter_value_max_by_name(const QString& name) const
{
    const a_parameter* p = parameter_by_exact_name(name);
    return p ? p->tolerated_max : 0.0f;
}

float coating_line::parameter_value_min_by_name(const QString& name) const
{
    const a_parameter* p = parameter_by_exact_name(name);
    return p ? p->tolerated_min : 0.0f;
}

color_ref coating_line::parameter_color(const QString& name, float value) const
{
    return parameter_color(parameter_by_name(name), value);
}

color_ref coating_line::parameter_color(const a_parameter* p, float value) const
{
    if (!p)
        return red;
    // Comes before the schemes, so a value of exactly 0 is white even where the tolerance excludes
    // it.
    if (value == 0.0f)
        return white;
    if (color_scheme == 1) {
        // Both limits count as inside. The test is negated so that a NaN, for which each
        // comparison is false, shows as red.
        const bool outside = !(value <= p->tolerated_max && value >= p->tolerated_min);
        return outside ? red : light_green;
    }
    if (color_scheme == 2) {
        const float target = p->target_value();
        // Without a target (or without a number) there is no deviation to show.
        if (target == 0.0f || std::isnan(value))
            return white;
        // The clamp keeps the channels below within 1 to 255, and full colour is reached at about
        // a quarter of the target. With target 100, the value 110 gives 102 and the bluish (153,
        // 153, 255); 90 gives -102 and the reddish (255, 153, 153).
        const double d = std::clamp(double(value - target) * 1020.0 / double(target), -254.0, 254.0);
        const int32_t k = round_to_int32(d);
        return k >= 0 ? rgb_color(uint8_t(255 - k), uint8_t(255 - k), 255)
                      : rgb_color(255, uint8_t(255 + k), uint8_t(255 + k));
    }
    // Any other color_scheme gives black.
    return 0;
}

int32_t coating_line::temporary_target_selection_proposal() const
{
    const std::vector<deposition_device*> devices = deposition_devices();
    // all_of is true for an empty list, so a line without devices has three empty sets and the
    // proposal is 0. If set 2 is filled on just one device and sets 1 and 3 on none, the result is
    // 2; two filled sets give 0.
    const auto empty_everywhere = [&](bool (deposition_device::*set_empty)() const) {
        return std::all_of(devices.begin(), devices.end(), [&](const deposition_device* d) { return (d->*set_empty)(); });
    };
    const bool e1 = empty_everywhere(&deposition_device::temporary_target_value_set1_empty);
    const bool e2 = empty_everywhere(&deposition_device::temporary_target_value_set2_empty);
    const bool e3 = empty_everywhere(&deposition_device::temporary_target_value_set3_empty);
    if (!e1 && e2 && e3)
        return 1;
    if (!e2 && e1 && e3)
        return 2;
    if (!e3 && e1 && e2)
        return 3;
    return 0;
}

// Must run again after each initialize, which creates new heads. Clearing first keeps a repeated
// call from adding the names twice.
void coating_line::initialize_statistics()
{
    for (varnel* measuring_head : heads()) {
        measuring_head->the_statistics_parameters.clear();
        for (int32_t i = 0; i < no_parameters(); ++i)
            measuring_head->add_statistics_parameter(parameter_name(i));
        measuring_head->add_statistics_parameter(QStringLiteral("Quality_number"));
    }
}
