/*
 * Holds what the program's objects have in common: a register of live objects, the base section of
 * object files, reports, drawing helpers and the refusal of actions while running work holds an
 * object. The register maps serial numbers to objects; tree nodes store the serial, so live_object
 * can tell whether the object behind a node still exists. store_config and load_config handle the
 * same fields in the same order, with the optional ones decided by the object generation.
 * Questions about deletion and view go up the chain of forwarding owners. Tgeneric_keldo_object
 * adds the window and supplies its geometry, name and files to the base.
 */
#include "objects/generic_keldo_object.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/shell.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_printing.h"
#include "objects/object_ref.h"
#include "objects/report_window_service.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidgetItem>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
namespace generic_keldo_object_unit {

// Generations from which the optional fields of the base section are present.
constexpr long double list_colour_from = 2.23L;
constexpr long double name_as_stream_string_from = 3.19L;
constexpr long double fit_parameter_names_from = 4.9L;

// The size of the type name at the head of a stream; changing it would shift each field behind it.
constexpr int type_bytes = 31;
constexpr int short_name_characters = 100;
constexpr uint8_t end_mark = 1;

// The tree-node data role under which a node carries its object's serial number.
constexpr int object_node_role = Qt::UserRole + 2;

// Counts up and is not reset, so a serial kept after its object's end does not lead to a newer
// object. The first object gets 1, and 0 belongs to none.
uint64_t last_serial = 0;

// Empty by default, which makes screen_size ask for the real screen.
QSize assumed_screen_size;

// Created at the first call, so an object built during static initialization finds the map ready.
// Access takes no lock.
std::unordered_map<uint64_t, generic_keldo_object*>& live_objects()
{
    static std::unordered_map<uint64_t, generic_keldo_object*> objects;
    return objects;
}

QPoint to_device(float x, float y)
{
    return {round_to_int32(xs(x)), round_to_int32(ys(y))};
}

// The bound comes from the palette type itself and follows a change of its size.
bool is_palette_index(int32_t index)
{
    return index >= 0 && index < int32_t(std::tuple_size_v<keldo_palette>);
}

// Must be asked before grey, whose cast to a byte would turn 256 into 0.
bool is_grey_level(int32_t level)
{
    return level >= 0 && level <= 255;
}

color_ref grey(int32_t level)
{
    return rgb_color(uint8_t(level), uint8_t(level), uint8_t(level));
}

// Starts from the current pen, so width and style stay as they are.
void set_pen_colour(drawing_target& canvas, color_ref colour)
{
    logical_pen pen = canvas.pen();
    pen.color = colour;
    canvas.select_pen(pen);
}

// One pixel, leaving pen and brush as they were: a rectangle without outline ends one pixel
// before its right and bottom edges.
void draw_pixel(drawing_target& canvas, QPoint at, color_ref colour)
{
    const logical_pen pen = canvas.pen();
    const logical_brush brush = canvas.brush();
    canvas.select_pen({ps_null, 0, 0, colour});
    canvas.select_brush({false, colour});
    // At (10, 20) the corners 10, 20 and 12, 22 fill just that pixel.
    canvas.rectangle(at.x(), at.y(), at.x() + 2, at.y() + 2);
    canvas.select_pen(pen);
    canvas.select_brush(brush);
}

void write_short_name(QIODevice& stream, const QString& name)
{
    // The record has a fixed size of 101 bytes: the length, the text, then zeros. "abc" gives 3,
    // three letters and 97 zeros. The byte count is limited again after the conversion so that the
    // copy stays inside the array.
    const QByteArray ansi = to_ansi(name.left(short_name_characters));
    std::array<char, short_name_characters + 1> bytes{};
    const auto n = std::min<qsizetype>(ansi.size(), short_name_characters);
    bytes[0] = static_cast<char>(n);
    std::memcpy(bytes.data() + 1, ansi.constData(), size_t(n));
    write_bytes(stream, bytes.data(), qint64(bytes.size()));
}

QString read_short_name(QIODevice& stream)
{
    std::array<char, short_name_characters + 1> bytes{};
    read_bytes(stream, bytes.data(), qint64(bytes.size()));
    // Read as unsigned, since a length byte above 127 could otherwise come out negative. The limit
    // keeps a damaged length inside the record.
    const int n = std::min<int>(static_cast<unsigned char>(bytes[0]), short_name_characters);
    return from_ansi(bytes.data() + 1, n);
}

// A count read from a stream, refused when negative or when the rest of the stream cannot hold
// that many entries of at least entry_bytes each (a damaged stream).
int32_t read_count(QIODevice& stream, qint64 entry_bytes)
{
    const int32_t count = read_int32(stream);
    // With 40 bytes left and entries of 4 bytes, 10 passes and 11 throws. Dividing the rest avoids
    // the overflow that multiplying the count could bring, and callers can size their vectors by
    // the result.
    if (count < 0 || count > bytes_left(stream) / entry_bytes)
        throw stream_read_error();
    return count;
}

// Level numbers are not written, only the order. An empty level therefore writes its count of 0,
// or the levels behind it would move up when loaded.
void write_fit_parameter_names(QIODevice& stream, const std::vector<std::vector<QString>>& levels)
{
    write_int32(stream, int32_t(levels.size()));
    for (const std::vector<QString>& level : levels) {
        write_int32(stream, int32_t(level.size()));
        for (const QString& parameter_name : level)
            save_string_to_stream(parameter_name, stream);
    }
}

std::vector<std::vector<QString>> read_fit_parameter_names(QIODevice& stream)
{
    // Each level takes at least its count, each name at least its length.
    std::vector<std::vector<QString>> levels(size_t(read_count(stream, 4)));
    for (std::vector<QString>& level : levels) {
        level.resize(size_t(read_count(stream, 4)));
        for (QString& parameter_name : level)
            load_string_from_stream(parameter_name, stream);
    }
    return levels;
}

}  // namespace generic_keldo_object_unit
}  // namespace


// In Qt pos includes the window frame, while width and height leave it out. move and resize take
// them in the same sense, so a stored geometry can be set again unchanged.
window_geometry window_geometry_of(const QWidget& window)
{
    const QPoint position = window.pos();
    return {position.x(), position.y(), window.width(), window.height()};
}

// Moves the corner only and leaves the size alone. A left of -5 becomes 1.
void keep_on_screen(window_geometry& geometry, QSize screen)
{
    if (geometry.left < 0)
        geometry.left = 1;
    if (geometry.top < 0)
        geometry.top = 1;
    // At least 20 pixels must remain to the right of the corner: on a width of 1920 a left of 1900
    // stays, 1901 becomes 192.
    if (screen.width() < geometry.left + 20)
        geometry.left = screen.width() / 10;
    // On a height of 1080 a top below 1000 pixels, such as 1050, is set to 1000.
    if (screen.height() - 80 < geometry.top)
        geometry.top = screen.height() - 80;
}

// An assumed size goes before the real one. Without any screen the result is empty, and
// check_position_on_screen then leaves the window where it is.
QSize screen_size()
{
    if (!generic_keldo_object_unit::assumed_screen_size.isEmpty())
        return generic_keldo_object_unit::assumed_screen_size;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void assume_screen_size(QSize size)
{
    generic_keldo_object_unit::assumed_screen_size = size;
}

// ---- generic_keldo_object ----

generic_keldo_object::generic_keldo_object() : serial_(++generic_keldo_object_unit::last_serial)
{
    // The object is found from here on, although the parts of derived classes are not built yet.
    generic_keldo_object_unit::live_objects().emplace(serial_, this);
}

generic_keldo_object::~generic_keldo_object()
{
    // The base destructor runs after those of the derived classes, so until this line the register
    // still names an object whose derived parts are gone.
    generic_keldo_object_unit::live_objects().erase(serial_);
    // A pure count: the relaxed order promises readers nothing about other memory.
    destroyed_objects.fetch_add(1, std::memory_order_relaxed);
}

// Reads the type from the first 31 bytes without using this object's own state. A shorter head
// gives no kind.
std::optional<QString> generic_keldo_object::kind_at_stream_head(const QByteArray& stream_head) const
{
    if (stream_head.size() < generic_keldo_object_unit::type_bytes)
        return std::nullopt;
    type_name kind;
    std::memcpy(kind.bytes.data(), stream_head.constData(), generic_keldo_object_unit::type_bytes);
    return kind.text();
}

void generic_keldo_object::store_config(QIODevice& stream)
{
    // Runs before the first byte is written and before the values below are read from the object.
    before_store();
    // A warning only; the file is still written.
    if (!generation_at_least(program_object_version, required_object_generation))
        show_message(QStringLiteral("Warning! Unsafe file created.\n\r") + name() +
                     QStringLiteral(" requires at least object generation ") +
                     single_to_string(required_object_generation, 10, 5) + QStringLiteral(" for proper file saving."));

    write_bytes(stream, type_spec.bytes.data(), generic_keldo_object_unit::type_bytes);
    // Writing goes by program_object_version, loading by file_object_version. A field added here
    // needs the same generation test at the same place in load_config, or the fields behind it are
    // misread.
    if (generation_at_least(program_object_version, generic_keldo_object_unit::name_as_stream_string_from))
        save_string_to_stream(name(), stream);
    else
        generic_keldo_object_unit::write_short_name(stream, name());
    const window_geometry geometry = object_geometry();
    // Positions and sizes must lie within -32768 to 32767 to come back unchanged from their 16
    // bits.
    write_int16(stream, static_cast<int16_t>(geometry.left));
    write_int16(stream, static_cast<int16_t>(geometry.top));
    write_int16(stream, static_cast<int16_t>(geometry.width));
    write_int16(stream, static_cast<int16_t>(geometry.height));
    write_bool(stream, stored_visibility());
    write_bool(stream, direct_plot_on_paint);
    if (generation_at_least(program_object_version, generic_keldo_object_unit::list_colour_from))
        write_uint32(stream, color_in_list);
    if (generation_at_least(program_object_version, generic_keldo_object_unit::fit_parameter_names_from))
        generic_keldo_object_unit::write_fit_parameter_names(stream, fitparameter_by_level);
    write_uint8(stream, generic_keldo_object_unit::end_mark);
}

void generic_keldo_object::load_config(QIODevice& stream)
{
    type_name stored_type;
    // Serves the debug message below; it is not compared with the object's own type.
    read_bytes(stream, stored_type.bytes.data(), generic_keldo_object_unit::type_bytes);
    QString stored_name;
    if (generation_at_least(file_object_version, generic_keldo_object_unit::name_as_stream_string_from))
        load_string_from_stream(stored_name, stream);
    else
        stored_name = generic_keldo_object_unit::read_short_name(stream);
    take_stored_name(stored_name);
    if (read_debug_info)
        message_board_message(make_time_string() + u' ' + float_to_text_general(file_object_version, 15) +
                              QStringLiteral("  Type: ") + stored_type.text() + QStringLiteral("    Current object:") +
                              stored_name);

    window_geometry geometry;
    geometry.left = read_int16(stream);
    geometry.top = read_int16(stream);
    geometry.width = read_int16(stream);
    geometry.height = read_int16(stream);
    // How name and geometry are used is left to the derived class, but the bytes are read in any
    // case to keep the stream in step.
    take_stored_geometry(geometry);
    vis = read_bool(stream);
    // Looks at the object's current geometry and so must follow take_stored_geometry.
    check_position_on_screen();
    direct_plot_on_paint = read_bool(stream);
    if (generation_at_least(file_object_version, generic_keldo_object_unit::list_colour_from))
        color_in_list = read_uint32(stream);
    // An older file has no names; without the clearing, those held before loading would remain.
    if (generation_at_least(file_object_version, generic_keldo_object_unit::fit_parameter_names_from))
        fitparameter_by_level = generic_keldo_object_unit::read_fit_parameter_names(stream);
    else
        fitparameter_by_level.clear();
    // The end mark is read to place the stream behind the base section; its value is not tested.
    read_uint8(stream);
    after_load();
}

bool generic_keldo_object::savetofile(const QString& path)
{
    // The path travels through the derived class: take_save_file keeps it, and save_configuration
    // finds it there. Loading works the same way.
    take_save_file(path);
    return save_configuration();
}

bool generic_keldo_object::loadfromfile(const QString& path)
{
    take_load_file(path);
    return load_configuration();
}

void generic_keldo_object::check_position_on_screen()
{
    window_geometry geometry = object_geometry();
    if (debug_info_in_message_board)
        message_board_message(integer_to_string(geometry.left, 0) + u' ' + integer_to_string(geometry.top, 0) + u' ' +
                              integer_to_string(geometry.width, 0) + u' ' + integer_to_string(geometry.height, 0));
    const QSize screen = screen_size();
    if (screen.isEmpty())
        return;
    // Kept for the comparison, so that a window already in place is not moved or resized again.
    const window_geometry before = geometry;
    keep_on_screen(geometry, screen);
    if (geometry != before)
        set_object_geometry(geometry);
}

QString generic_keldo_object::name_of_fit_parameter(int32_t)
{
    return QStringLiteral("noname");
}

// The defaults for an object without fit parameters: three decimals and the value 0.
void generic_keldo_object::get_fit_parameter(int32_t, int32_t& decimals, float& value)
{
    decimals = 3;
    value = 0.0f;
}

// Levels count from 1. Adding to level 3 of an empty list creates levels 1 and 2 without names; a
// level below 1 is ignored.
void generic_keldo_object::add_fitparameter_by_level(int32_t level, const QString& parameter_name)
{
    if (level < 1)
        return;
    if (fitparameter_by_level.size() < size_t(level))
        fitparameter_by_level.resize(size_t(level));
    fitparameter_by_level[size_t(level) - 1].push_back(parameter_name);
}

// Empties the level but keeps its place, so higher levels keep their numbers. A level that does
// not exist is ignored.
void generic_keldo_object::fitparameters_by_level_clear_level(int32_t level)
{
    if (level >= 1 && size_t(level) <= fitparameter_by_level.size())
        fitparameter_by_level[size_t(level) - 1].clear();
}

// Tries to select, creates the sheet if that fails, then selects again, since only the second
// selection proves that it is there. No window at all also ends in the message.
bool generic_keldo_object::select_object_info_sheet(report_window_service* window)
{
    const QString sheet = QStringLiteral("Object info");
    bool found = window && window->select_sheet(sheet);
    if (window && !found) {
        window->create_sheet(sheet);
        found = window->select_sheet(sheet);
    }
    if (!found)
        show_message(QStringLiteral("Worksheet Object info not found"));
    return found;
}

void generic_keldo_object::write_report(report_window_service* window, uint8_t level)
{
    // The sheet is selected before the level is tested, so it is in front for other levels too,
    // although the text below is for level 1 alone.
    if (!select_object_info_sheet(window) || level != 1)
        return;
    Report_line(QStringLiteral("_____ KELDO object report _____"));
    Report_line(QString());
    Report_line(QStringLiteral("Name: ") + name());
    Report_line(QStringLiteral("Type: ") + type_spec.text());
}

void generic_keldo_object::print()
{
    print_through_do_plot(*this);
}

void generic_keldo_object::Report_line(const QString& text)
{
    // Without a report window the line is dropped silently.
    if (report_window)
        report_window->line(text);
}

void generic_keldo_object::generate_workbook_page()
{
    // Creates the sheet only when selecting it fails, so a second call for the same name finds the
    // first one.
    if (report_window && !report_window->select_sheet(name()))
        report_window->create_sheet(name());
}

bool generic_keldo_object::can_this_object_be_deleted(generic_keldo_object* the_object)
{
    // The question climbs from owner to owner, and the topmost one decides with its delete_ok
    // about the object first asked for.
    if (generic_keldo_object* above = forwarding_owner())
        return above->can_this_object_be_deleted(the_object);
    return delete_ok(the_object);
}

bool generic_keldo_object::may_be_replaced(const QString& action)
{
    return refuse_while_object_or_part_held(*this, action);
}

// True means that the action may go on; false comes after the user has been told which work stands
// in the way. Parts of the object count as well.
bool refuse_while_object_or_part_held(const generic_keldo_object& object, const QString& action)
{
    const QString what = work_holding_object_or_part(object);
    if (what.isEmpty())
        return true;
    show_message(refused_while_running_text(action, what));
    return false;
}

QString work_holding_object_or_part(const generic_keldo_object& object)
{
    if (QString what = work_holding_object(object); !what.isEmpty())
        return what;
    // Climbs from the part through its owners and stops at the object itself or at something the
    // object holds. A part of a held part thus counts too.
    const auto part_of_object = [&object](const generic_keldo_object* part) {
        for (const generic_keldo_object* above = part; above; above = above->forwarding_owner())
            if (above == &object || object.holds(above))
                return true;
        return false;
    };
    // The object itself was asked above and is skipped. The map has no fixed order, so with
    // several parts held it is open whose work is named.
    for (const auto& [serial, other] : generic_keldo_object_unit::live_objects())
        if (other != &object && part_of_object(other))
            if (QString what = work_holding_object(*other); !what.isEmpty())
                return what;
    return QString();
}

// Work may be registered under either of two addresses. With several base classes the address of
// the generic_keldo_object part can differ from that of the complete object, which the cast to
// const void* gives, so both are looked up.
QString work_holding_object(const generic_keldo_object& object)
{
    const QString by_base = work_holding(&object);
    return by_base.isEmpty() ? work_holding(dynamic_cast<const void*>(&object)) : by_base;
}

// Asks for the object alone; use refuse_while_object_or_part_held when its parts matter as well.
bool refuse_while_object_held(const generic_keldo_object& object, const QString& action)
{
    const QString what = work_holding_object(object);
    if (what.isEmpty())
        return true;
    show_message(refused_while_running_text(action, what));
    return false;
}

// The base has no view of its own: it passes the call up, and without an owner nothing happens.
void generic_keldo_object::show_view()
{
    if (generic_keldo_object* above = forwarding_owner())
        above->show_view();
}

// The default for objects without a function: false, with value set to 0 rather than left
// undefined.
bool generic_keldo_object::function_evaluation(const QString&, float& value)
{
    value = 0.0f;
    return false;
}

// The default fills nothing and leaves the vector as it was passed.
bool generic_keldo_object::fill_field(const QString&, int32_t, float, float, spec_unit_type, std::vector<float>&)
{
    return false;
}

void generic_keldo_object::create_treeview_item(QTreeWidgetItem* parent)
{
    // A parent outside a tree widget gets no node, and my_tree_node stays unchanged.
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(parent, QStringList{name()});
    // The serial is stored instead of a pointer, so a node that outlives its object leads to null
    // and not to freed memory.
    my_tree_node->setData(0, generic_keldo_object_unit::object_node_role, QVariant::fromValue(qulonglong(serial_)));
}

void generic_keldo_object::change_name(const QString& new_name)
{
    // The name must be assigned first, as the node takes its text from name().
    assign_name(new_name);
    update_my_tree_node();
}

void generic_keldo_object::update_my_tree_node()
{
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, name());
}

void generic_keldo_object::get_online_help()
{
    if (online_help_link.trimmed().isEmpty()) {
        show_message(QStringLiteral("No web address set."));
        return;
    }
    const QUrl address(online_help_link);
    const QString scheme = address.scheme().toLower();
    // The scheme is compared in lower case. Anything else, such as a file path or an address
    // without a scheme, goes to the shell.
    if (scheme == u"http" || scheme == u"https")
        QDesktopServices::openUrl(address);
    else
        shell_open(online_help_link);
}

// ---- Drawing primitives ----

void generic_keldo_object::Q99_set_pen_color(drawing_target& canvas, int32_t colour_index)
{
    // An index outside the palette leaves the pen as it is, so the drawing methods then go on in
    // the current colour.
    if (generic_keldo_object_unit::is_palette_index(colour_index))
        generic_keldo_object_unit::set_pen_colour(canvas, col_def[size_t(colour_index)]);
}

void generic_keldo_object::Q99_set_brush_color(drawing_target& canvas, int32_t colour_index)
{
    if (!generic_keldo_object_unit::is_palette_index(colour_index))
        return;
    logical_brush brush = canvas.brush();
    // Only the colour changes; a hollow brush stays hollow.
    brush.color = col_def[size_t(colour_index)];
    canvas.select_brush(brush);
}

void generic_keldo_object::Q99_set_pen_grey(drawing_target& canvas, int32_t level)
{
    if (generic_keldo_object_unit::is_grey_level(level))
        generic_keldo_object_unit::set_pen_colour(canvas, generic_keldo_object_unit::grey(level));
}

void generic_keldo_object::Q99_set_brush_grey(drawing_target& canvas, int32_t level)
{
    // Unlike the palette version this also makes the brush solid, which the filled grey box relies
    // on.
    if (generic_keldo_object_unit::is_grey_level(level))
        canvas.select_brush({false, generic_keldo_object_unit::grey(level)});
}

void generic_keldo_object::Q99_line(drawing_target& canvas, float x1, float y1, float x2, float y2,
                                    int32_t colour_index)
{
    // The colour stays selected after the line is drawn.
    Q99_set_pen_color(canvas, colour_index);
    const QPoint from = generic_keldo_object_unit::to_device(x1, y1);
    const QPoint to = generic_keldo_object_unit::to_device(x2, y2);
    canvas.move_to(from.x(), from.y());
    canvas.line_to(to.x(), to.y());
}

void generic_keldo_object::Q99_frame_box(drawing_target& canvas, float x1, float y1, float x2, float y2,
                                         int32_t colour_index)
{
    // The sides run around the box, each starting at the corner where the one before ended, so the
    // outline closes at x1, y1.
    Q99_line(canvas, x1, y1, x2, y1, colour_index);
    Q99_line(canvas, x2, y1, x2, y2, colour_index);
    Q99_line(canvas, x2, y2, x1, y2, colour_index);
    Q99_line(canvas, x1, y2, x1, y1, colour_index);
}

void generic_keldo_object::Q99_filled_grey_box(drawing_target& canvas, float x1, float y1, float x2, float y2,
                                               uint8_t level)
{
    // Pen and brush get the same grey, so the outline does not stand out from the filling. A byte
    // as level is within the grey range by its type.
    Q99_set_pen_grey(canvas, level);
    Q99_set_brush_grey(canvas, level);
    const QPoint a = generic_keldo_object_unit::to_device(x1, y1);
    const QPoint b = generic_keldo_object_unit::to_device(x2, y2);
    canvas.rectangle(a.x(), a.y(), b.x(), b.y());
}

void generic_keldo_object::Q99_point(drawing_target& canvas, float x, float y, int32_t colour_index)
{
    Q99_set_pen_color(canvas, colour_index);
    // The colour is taken back from the pen, so an index outside the palette draws the point in
    // the current pen colour.
    generic_keldo_object_unit::draw_pixel(canvas, generic_keldo_object_unit::to_device(x, y), canvas.pen().color);
}

void generic_keldo_object::Q99_point_RGB(drawing_target& canvas, float x, float y, color_ref colour)
{
    // Takes the colour directly and, as draw_pixel restores pen and brush, changes nothing on the
    // canvas but the pixel.
    generic_keldo_object_unit::draw_pixel(canvas, generic_keldo_object_unit::to_device(x, y), colour);
}

void generic_keldo_object::use_colours(drawing_target& canvas, int32_t pen_index, int32_t brush_index,
                                       brush_style style)
{
    Q99_set_pen_color(canvas, pen_index);
    logical_brush brush = canvas.brush();
    if (generic_keldo_object_unit::is_palette_index(brush_index))
        brush.color = col_def[size_t(brush_index)];
    // Set whatever the brush index is: an index outside the palette keeps the old colour but still
    // takes the new style.
    brush.hollow = style == brush_style::clear;
    canvas.select_brush(brush);
}

void generic_keldo_object::Q99_circle(drawing_target& canvas, float x, float y, float radius, int32_t pen_index,
                                      int32_t brush_index, brush_style style)
{
    use_colours(canvas, pen_index, brush_index, style);
    const QPoint centre = generic_keldo_object_unit::to_device(x, y);
    // The radius is in device pixels and is not transformed like the centre: 4.6 becomes 5 pixels
    // at whatever scale.
    const int32_t r = round_to_int32(radius);
    canvas.ellipse(centre.x() - r, centre.y() - r, centre.x() + r, centre.y() + r);
}

void generic_keldo_object::Q99_circle_2_points(drawing_target& canvas, float x1, float y1, float x2, float y2,
                                               int32_t pen_index, int32_t brush_index, brush_style style)
{
    use_colours(canvas, pen_index, brush_index, style);
    const QPoint centre = generic_keldo_object_unit::to_device(x1, y1);
    const QPoint through = generic_keldo_object_unit::to_device(x2, y2);
    // Measured between the transformed points, so the circle passes through the second one even
    // when x and y have different scales. Distances of 3 and 4 pixels give a radius of 5.
    const int32_t r = round_to_int32(std::hypot(double(through.x() - centre.x()), double(through.y() - centre.y())));
    canvas.ellipse(centre.x() - r, centre.y() - r, centre.x() + r, centre.y() + r);
}

void generic_keldo_object::Q99_filled_poly4(drawing_target& canvas, float x1, float y1, float x2, float y2, float x3,
                                            float y3, float x4, float y4, int32_t pen_index, int32_t brush_index,
                                            brush_style style)
{
    const std::array<float, 4> x{x1, x2, x3, x4};
    const std::array<float, 4> y{y1, y2, y3, y4};
    Q99_filled_poly_many(canvas, x, y, 4, pen_index, brush_index, style);
}

void generic_keldo_object::Q99_filled_poly_many(drawing_target& canvas, std::span<const float> x,
                                                std::span<const float> y, int32_t n, int32_t pen_index,
                                                int32_t brush_index, brush_style style)
{
    // Only 3, 4 or 16 corners are drawn. The test of n comes first, so the casts to size_t see no
    // negative number. A refused call leaves pen and brush unchanged.
    if ((n != 3 && n != 4 && n != 16) || x.size() < size_t(n) || y.size() < size_t(n))
        return;
    use_colours(canvas, pen_index, brush_index, style);
    QPolygon corners;
    for (size_t i = 0; i < size_t(n); ++i)
        corners << generic_keldo_object_unit::to_device(x[i], y[i]);
    canvas.polygon(corners);
}

// Gives null for no node, for a node without a serial and for one whose object has been destroyed,
// so callers must test the result.
generic_keldo_object* object_of_tree_node(const QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    const QVariant serial = node->data(0, generic_keldo_object_unit::object_node_role);
    if (!serial.isValid())
        return nullptr;
    return live_object(serial.toULongLong());
}

std::atomic<uint64_t> destroyed_objects{0};

generic_keldo_object* live_object(uint64_t serial)
{
    const auto found = generic_keldo_object_unit::live_objects().find(serial);
    return found == generic_keldo_object_unit::live_objects().end() ? nullptr : found->second;
}

// ---- Tgeneric_keldo_object ----

Tgeneric_keldo_object::Tgeneric_keldo_object(QWidget* owner)
    : QWidget(owner, Qt::Window), object_form(*this, object_form_kind::object_window)
{
    setWindowTitle(QStringLiteral("Generic keldo object"));
    // The size is set before the position check, which works on the current geometry. Inside this
    // constructor the virtual calls reach this class's own versions, even for a derived object.
    resize(584, 348 + new_menu_bar_height());
    direct_plot_on_paint = true;
    check_position_on_screen();
}

Tgeneric_keldo_object::~Tgeneric_keldo_object() = default;

window_geometry Tgeneric_keldo_object::object_geometry() const
{
    return window_geometry_of(*this);
}

void Tgeneric_keldo_object::set_object_geometry(const window_geometry& geometry)
{
    move(geometry.left, geometry.top);
    resize(geometry.width, geometry.height);
}

generic_keldo_object* Tgeneric_keldo_object::forwarding_owner() const
{
    // An owner of another kind, or none, gives null and ends the chain on which deletion, view and
    // the search for running work climb.
    return dynamic_cast<Tgeneric_keldo_object*>(owner_widget());
}

QWidget* Tgeneric_keldo_object::object_window() const
{
    // The method is const but hands out a window that the caller may change.
    return const_cast<Tgeneric_keldo_object*>(this);
}

void Tgeneric_keldo_object::take_save_file(const QString& path)
{
    ObjectSaveDialog.take(path);
}

void Tgeneric_keldo_object::take_load_file(const QString& path)
{
    OpenDialog1.take(path);
}

bool Tgeneric_keldo_object::load_configuration()
{
    return load_object_file(*this, OpenDialog1.file_name, object_file_protocol::form);
}

bool Tgeneric_keldo_object::save_configuration()
{
    return save_object_file(*this, ObjectSaveDialog.file_name, object_file_protocol::form);
}

void Tgeneric_keldo_object::show_view()
{
    // The base call goes up through the forwarding owner; owner_object is a separate link and is
    // asked in addition.
    generic_keldo_object::show_view();
    if (owner_object)
        owner_object->show_view();
}

void Tgeneric_keldo_object::free_resources()
{
    // Hides the window before its system resources go. The object and its data stay, and
    // restore_resources creates the window again.
    hide();
    destroy();
}

void Tgeneric_keldo_object::restore_resources()
{
    create();
    show();
}

generic_keldo_object* Tgeneric_keldo_object::shown_object() const
{
    return const_cast<Tgeneric_keldo_object*>(this);
}

void Tgeneric_keldo_object::Exit2Click()
{
    // A window with a parent is only hidden and can be shown again; one without a parent is
    // closed.
    if (parentWidget())
        hide();
    else
        close();
}

void Tgeneric_keldo_object::show_in_new_window()
{
    apply_border_style(*this, border_style::sizeable);
    show();
}

void Tgeneric_keldo_object::showEvent(QShowEvent*)
{
    restore_resources();
    paint_mode = 10;
    update_plot();
}

void Tgeneric_keldo_object::resizeEvent(QResizeEvent*)
{
    // Only requests the redraw instead of drawing within the resize event.
    request_redraw();
}

void Tgeneric_keldo_object::take_stored_name(const QString& stored_name)
{
    // An empty stored name keeps the current one. change_name also updates the text of the tree
    // node.
    if (!stored_name.isEmpty())
        change_name(stored_name);
}

void Tgeneric_keldo_object::take_stored_geometry(const window_geometry& geometry)
{
    // Without position_update the window stays where it is; load_config has already read the four
    // numbers by then.
    if (position_update)
        set_object_geometry(geometry);
}
