#pragma once

#include "foundation/plot/drawing_target.h"
#include "foundation/redraw_request.h"
#include "foundation/spectral_unit.h"
#include "objects/object_file.h"
#include "objects/object_form.h"
#include "objects/type_name.h"

#include <QDateTime>
#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QTreeWidgetItem;
class nv_generic_keldo_object;
class report_window_service;

// The platform's system colour "button face": the row colour of an object in lists until it gets
// one of its own.
inline constexpr color_ref button_face_colour = 0xFF00000F;

// The colours the drawing primitives select by index.
using keldo_palette = std::array<color_ref, 33>;
inline constexpr keldo_palette default_palette{
    0x00000000, 0x00000000, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF,
    0x00FFFF00, 0x00FF00FF, 0x00FFFFFF, 0x00646464, 0x00C0C0C0,
};

// A window's left, top, width and height in pixels.
struct window_geometry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const window_geometry&, const window_geometry&) = default;
};

// The position of a window as move places it (its frame's top left corner) and its size. (QWidget's
// x() and y() leave out a frame the window does not have yet.)
window_geometry window_geometry_of(const QWidget& window);

// Keeps a window on a screen of the given size: negative left or top become 1, a left beyond
// the screen's width less 20 becomes a tenth of the width, a top below the screen's height less
// 80 becomes that height less 80.
void keep_on_screen(window_geometry& geometry, QSize screen);
// The size of the screen the windows are placed on: the primary screen's (empty without one),
// unless another size was assumed.
QSize screen_size();
// Places the windows on a screen of this size from now on; an empty size returns to the primary
// screen's.
void assume_screen_size(QSize size);

enum class brush_style : uint8_t { solid, clear };

// What both object models share: the state, the configuration stream section, owner forwarding,
// the fit-parameter names by level, the tree entry, the default report, requests and commands with
// their default answers, and the drawing primitives.
//
// Tgeneric_keldo_object (the older model, an object that is its own window) and
// nv_generic_keldo_object (the newer model, a plain object with a view window while shown) derive
// from it and supply only what differs: where the name, the geometry and the visibility live, and
// whom requests are forwarded to. Descendant twins put their logic once into a mixin template over
// the two roots:
//
//     template <class Root> class generic_field_impl : public Root { ... };
//     class Tgeneric_field : public generic_field_impl<Tgeneric_keldo_object> { ... };
//     class nv_generic_field : public generic_field_impl<nv_generic_keldo_object> { ... };
//
// A mixin reaches everything it needs through this class, and tells the models apart, where a
// twin's section differs, by Root::old_model.
class generic_keldo_object {
public:
    generic_keldo_object();
    virtual ~generic_keldo_object();
    generic_keldo_object(const generic_keldo_object&) = delete;
    generic_keldo_object& operator=(const generic_keldo_object&) = delete;

    // ---- State, as stored and shown ----
    // Read from a stream and kept; the object does not act on it.
    bool vis = false;
    keldo_palette col_def = default_palette;
    bool direct_plot_on_paint = false;
    color_ref color_in_list = button_face_colour;
    type_name type_spec{QStringLiteral("Keldo object")};
    // Set and cleared by descendants when their data changed.
    bool data_changed = false;
    // The lowest generation that can store the object completely.
    float required_object_generation = 1.0f;
    QTreeWidgetItem* my_tree_node = nullptr;
    // The object's help page; empty while there is none.
    QString online_help_link;
    // The names the fit-parameter list registers, per level; level n is element n - 1.
    std::vector<std::vector<QString>> fitparameter_by_level;

    // ---- Where the two models differ ----
    virtual QString name() const = 0;
    // The geometry of the window: the form's own in the older model, the fields in the newer.
    virtual window_geometry object_geometry() const = 0;
    virtual void set_object_geometry(const window_geometry& geometry) = 0;
    // The owner that answers forwarded deletion requests; null for a topmost object.
    virtual generic_keldo_object* forwarding_owner() const = 0;
    // The window showing the object: the form itself, or the view while one exists; else null.
    virtual QWidget* object_window() const = 0;
    // The file the next save_configuration writes, and the one load_configuration reads.
    virtual void take_save_file(const QString& path) = 0;
    virtual void take_load_file(const QString& path) = 0;

    // ---- Configuration stream and files ----
    // The base section; descendants call these first and add their own section behind.
    virtual void store_config(QIODevice& stream);
    virtual void load_config(QIODevice& stream);
    virtual bool load_configuration() = 0;
    virtual bool save_configuration() = 0;
    // Whether load_configuration takes a file of an older layout that begins with this head (the
    // first 35 bytes or fewer) instead of a generation and the stored type name.
    virtual bool reads_headless_file(const QByteArray&) const { return false; }
    // The kind that a stream beginning with these bytes (what store_config writes first, at most
    // the 31 bytes of a type name) holds: the stored type name; empty when the head names no kind
    // the object knows; none when it is too short to tell.
    virtual std::optional<QString> kind_at_stream_head(const QByteArray& stream_head) const;
    bool savetofile(const QString& path);
    bool loadfromfile(const QString& path);

    virtual void showhint_in_panel() {}
    virtual void check_position_on_screen();
    virtual void update_after_loading() {}
    virtual void update_data() {}
    virtual void update_plot() {}
    virtual void update_lists() {}
    virtual void restore_graphics_parameters() {}

    // ---- Fit parameters ----
    virtual int32_t no_of_fit_parameters() { return 0; }
    virtual QString name_of_fit_parameter(int32_t index);
    virtual void get_fit_parameter(int32_t index, int32_t& decimals, float& value);
    virtual void set_fit_parameter(int32_t, float) {}
    // Levels count from 1; empty levels are appended until the level exists. Levels below 1 are
    // ignored.
    void add_fitparameter_by_level(int32_t level, const QString& parameter_name);
    // Empties the level when it exists.
    void fitparameters_by_level_clear_level(int32_t level);

    // ---- Reports and workbooks ----
    virtual void write_report(report_window_service* window, uint8_t level);
    // Selects the window's sheet "Object info", created when missing; false (with the message
    // "Worksheet Object info not found") when it cannot be selected.
    static bool select_object_info_sheet(report_window_service* window);
    virtual void Report_line(const QString& text);
    virtual void export_data_to_workbook() { generate_workbook_page(); }
    virtual void generate_workbook_page();

    // ---- Drawing and navigation ----
    virtual void do_plot(drawing_target&) {}
    // Prints the object's drawing on one page of the program's printer (print_through_do_plot).
    virtual void print();
    virtual void move_graphic_view_up() {}
    virtual void move_graphic_view_down() {}
    virtual void move_graphic_view_left() {}
    virtual void move_graphic_view_right() {}
    virtual void move_graphic_view_left_up() {}
    virtual void move_graphic_view_left_down() {}
    virtual void move_graphic_view_right_up() {}
    virtual void move_graphic_view_right_down() {}
    virtual void auto_scale_graphics(bool, bool) {}
    virtual void key_zoom() {}
    virtual void key_dezoom() {}
    virtual void mouse_zoom(int32_t, int32_t, Qt::KeyboardModifiers) {}
    virtual void mouse_dezoom(int32_t, int32_t, Qt::KeyboardModifiers) {}
    virtual void rescale_graph(int32_t, int32_t, int32_t, int32_t) {}
    virtual void edit_plotparameters() {}
    virtual QString cursor_position(float, float) { return QString(); }
    virtual float reasonable_field_width() { return 297.0f; }
    virtual float reasonable_field_height() { return 210.0f; }

    // ---- Owner forwarding ----
    // A deletion request climbs to the topmost owner, which answers for the whole model with its
    // delete_ok; an object without owner answers with its own.
    virtual bool can_this_object_be_deleted(generic_keldo_object* the_object);
    virtual bool delete_ok(generic_keldo_object*) { return true; }
    // Whether the action (a file opened into the object) may replace what the object holds now:
    // false, with the user told, while a running work holds the object or one of its parts (a
    // material's terms). A list asks for each of its items as their deletion does.
    virtual bool may_be_replaced(const QString& action);
    // Whether the object holds the part without being its forwarding owner (a Kramers-Kronig term
    // holds its inner material, whose owner is the term list): deleting the object frees the part.
    virtual bool holds(const generic_keldo_object*) const { return false; }
    // A request to show the model's views climbs to the topmost owner, which answers it.
    virtual void show_view();

    // ---- Requests and commands ----
    // From the engine, scripts, formulas, views and the automation timer; the default answers mean
    // "not handled by this object".
    virtual bool function_evaluation(const QString& text, float& value);
    virtual long double function_evaluation_by_number(float) { return 0.0L; }
    virtual long double int_value(int32_t) { return 0.0L; }
    virtual void process_automation_step(const QDateTime&, int32_t, int32_t) {}
    virtual bool object_command(const QString&, const QString&) { return false; }
    virtual void broadcast(const QString&) {}
    virtual bool fill_field(const QString& field_name, int32_t number_of_points, float minimum, float maximum,
                            spec_unit_type unit, std::vector<float>& values);
    virtual generic_keldo_object* object_from_name(const QString&) { return nullptr; }
    virtual QString name_from_object(generic_keldo_object*) { return QString(); }

    // ---- Tree entries (only while use_treeview is on) ----
    // Adds a child node under a parent that belongs to a tree, named after the object and carrying
    // it (object_of_tree_node).
    virtual void create_treeview_item(QTreeWidgetItem* parent);
    // Renames the object and its tree node.
    virtual void change_name(const QString& new_name);
    virtual void update_my_tree_node();

    // Opens online_help_link: web addresses in the browser, files with their handler.
    virtual void get_online_help();

    // ---- Drawing primitives ----
    // Positions are page millimetres (xs, ys), rounded to whole device pixels; colour indices
    // select entries of col_def, and an index outside it leaves that colour as it is.
    void Q99_set_pen_color(drawing_target& canvas, int32_t colour_index);
    void Q99_set_brush_color(drawing_target& canvas, int32_t colour_index);
    // Levels 0 to 255; other levels change nothing.
    void Q99_set_pen_grey(drawing_target& canvas, int32_t level);
    void Q99_set_brush_grey(drawing_target& canvas, int32_t level);
    void Q99_line(drawing_target& canvas, float x1, float y1, float x2, float y2, int32_t colour_index);
    void Q99_frame_box(drawing_target& canvas, float x1, float y1, float x2, float y2, int32_t colour_index);
    void Q99_filled_grey_box(drawing_target& canvas, float x1, float y1, float x2, float y2, uint8_t level);
    void Q99_point(drawing_target& canvas, float x, float y, int32_t colour_index);
    void Q99_point_RGB(drawing_target& canvas, float x, float y, color_ref colour);
    // The radius is in device pixels.
    void Q99_circle(drawing_target& canvas, float x, float y, float radius, int32_t pen_index, int32_t brush_index,
                    brush_style style);
    // Centred on the first point, through the second.
    void Q99_circle_2_points(drawing_target& canvas, float x1, float y1, float x2, float y2, int32_t pen_index,
                             int32_t brush_index, brush_style style);
    void Q99_filled_poly4(drawing_target& canvas, float x1, float y1, float x2, float y2, float x3, float y3,
                          float x4, float y4, int32_t pen_index, int32_t brush_index, brush_style style);
    // The first n points; drawn only for n = 3, 4 or 16 and when both arrays hold them.
    void Q99_filled_poly_many(drawing_target& canvas, std::span<const float> x, std::span<const float> y,
                              int32_t n, int32_t pen_index, int32_t brush_index, brush_style style);

protected:
    // Gives the object a name read from a stream.
    virtual void take_stored_name(const QString& stored_name) = 0;
    // Gives the object a geometry read from a stream.
    virtual void take_stored_geometry(const window_geometry& geometry) = 0;
    // The visibility written to a stream.
    virtual bool stored_visibility() const = 0;
    // Sets the name alone; change_name adds the tree node.
    virtual void assign_name(const QString& new_name) = 0;
    // Runs before the base section is written.
    virtual void before_store() {}
    // Runs after the base section was read.
    virtual void after_load() {}

public:
    // Identifies the object in tree nodes and weak handles (object_ref.h), which may outlive it; never
    // reused within a run.
    uint64_t serial() const { return serial_; }

private:
    void use_colours(drawing_target& canvas, int32_t pen_index, int32_t brush_index, brush_style style);

    uint64_t serial_;
};

// The object with this serial while it exists, or null.
generic_keldo_object* live_object(uint64_t serial);

// The object attached to a tree node while it exists, or null.
generic_keldo_object* object_of_tree_node(const QTreeWidgetItem* node);
// The innermost running work that holds the object, by its base or by its whole object; empty when
// none does.
QString work_holding_object(const generic_keldo_object& object);
// The innermost running work that holds the object or one of its parts (an object whose owners
// lead to it, or that it holds); empty when none does.
QString work_holding_object_or_part(const generic_keldo_object& object);
// As refuse_while_held, for the works that hold the object or one of its parts.
bool refuse_while_object_or_part_held(const generic_keldo_object& object, const QString& action);
// As refuse_while_held, for the works that hold the object by either address.
bool refuse_while_object_held(const generic_keldo_object& object, const QString& action);

// The older object model: the object is its own window, named by its caption and placed by its
// geometry, with the menus, tool bar and status panel of object_form. An owner given at creation
// is the window's Qt parent; when it is an object of this model, view and deletion requests are
// forwarded to it.
class Tgeneric_keldo_object : public QWidget, public generic_keldo_object, public object_form {
    Q_OBJECT

public:
    static constexpr bool old_model = true;

    // Captioned "Generic keldo object", with a client area of 584 x 348 below the menu bar.
    explicit Tgeneric_keldo_object(QWidget* owner = nullptr);
    ~Tgeneric_keldo_object() override;

    // A non-visual owner that view requests are forwarded to as well.
    nv_generic_keldo_object* owner_object = nullptr;
    // Loading a stream moves and sizes the window.
    bool position_update = true;

    QString name() const override { return windowTitle(); }
    window_geometry object_geometry() const override;
    void set_object_geometry(const window_geometry& geometry) override;
    // The owner: the parent widget, or while the window is shown inside another window (whose
    // area is its parent then) the owner it had before.
    QWidget* owner_widget() const { return embedded_owner_ ? embedded_owner_.data() : parentWidget(); }
    // Shown inside another window, the window keeps owner as its owner; null when it leaves.
    void set_embedded_owner(QWidget* owner) { embedded_owner_ = owner; }
    generic_keldo_object* forwarding_owner() const override;
    QWidget* object_window() const override;
    void take_save_file(const QString& path) override;
    void take_load_file(const QString& path) override;

    bool load_configuration() override;
    bool save_configuration() override;
    void show_view() override;
    void restore_graphics_parameters() override { generic_keldo_object::restore_graphics_parameters(); }

    // The redraw after a resize, run once in the next turn of the event loop.
    virtual void dopaint() { update_plot(); }
    // Asks for dopaint in the next turn of the event loop.
    void request_redraw() { redraw_.ask(); }
    // Releases the native window and hides the form; restore_resources brings both back.
    virtual void free_resources();
    virtual void restore_resources();
    virtual long double fit_parameter_value(int32_t) { return 0.0L; }
    void data_to_clipboard() override {}
    void data_from_clipboard() override {}
    virtual bool process_command(const QString&) { return false; }
    virtual color_ref parameter_color(int32_t, int32_t) { return 0x00FFFFFF; }

    generic_keldo_object* shown_object() const override;
    void vk_f4_action() override {}
    void vk_f5_action() override {}
    void vk_f7_action() override { show_view(); }
    // The object's online help.
    void Help1Click() override { get_online_help(); }
    // A window with an owner hides, one without closes.
    void Exit2Click() override;
    // Makes the border sizeable and shows the window.
    void show_in_new_window();

protected:
    // Showing brings the native window back and redraws from a cleared area; resizing redraws.
    // A paint event shows what the last redraw drew.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void take_stored_name(const QString& stored_name) override;
    void take_stored_geometry(const window_geometry& geometry) override;
    bool stored_visibility() const override { return isVisible(); }
    void assign_name(const QString& new_name) override { setWindowTitle(new_name); }
    void after_load() override { change_name(name()); }

private:
    redraw_request redraw_{*this, [this] { dopaint(); }};
    QPointer<QWidget> embedded_owner_;
};
