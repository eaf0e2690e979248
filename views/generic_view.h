#pragma once

// The base of every view element: a frame on a view page with a name, a comment, optional position
// formulas, a visibility flag and a lock against moving. Elements are plain objects of the newer
// model without a window of their own; the page owns them, writes each as its type name followed
// by its stream, and hands them its mouse actions, drawing and commands.
//
// Page units: every position and size is an int32 in 1/10000 of the drawing surface's client width
// (horizontal values) or height (vertical values). Whoever draws a page sets pixel_factor_x and
// pixel_factor_y for the surface right before; a page value v is the pixel Round(v * factor), a
// pixel p the page value p / factor.

#include "foundation/numerics/equation.h"
#include "foundation/plot/drawing_target.h"
#include "objects/nv_generic_keldo_object.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>

class QWidget;
class running_work;

// Client width and height of the surface drawn last, in pixels, times 0.0001. Both 0 until a
// surface is drawn: hit tests then answer false.
extern float pixel_factor_x;
extern float pixel_factor_y;
void reset_pixel_factors();
// Sets both factors for a surface of that client size.
void set_pixel_factors(int32_t client_width, int32_t client_height);

// What snapping needs of a grid element besides its frame: its number of columns and rows.
class view_grid_cells {
public:
    virtual ~view_grid_cells() = default;
    virtual int32_t cells_x() const = 0;
    virtual int32_t cells_y() const = 0;
};

// The edge sectors of a frame: the four triangles between its diagonals.
enum view_sector : int32_t { no_sector = 0, left_sector = 1, top_sector = 2, right_sector = 3, bottom_sector = 4 };

class generic_view : public nv_generic_keldo_object {
public:
    // Frame (1000, 1000, 2000, 2000), type "Generic view", name "Dummy name", button-face colour,
    // no formulas, visible, not fixed, required generation 1.0. The element's name is its
    // object_name.
    generic_view();
    ~generic_view() override;

    // The frame is nv_generic_keldo_object's left, top, width and height, in page units.
    // Hit area of kinds whose visible extent differs from the frame; the base does not use it.
    int32_t select_top = 0;
    int32_t select_width = 0;
    int32_t select_height = 0;
    QString comment;
    // Position formulas in percent of the page; empty means none.
    QString left_formula;
    QString top_formula;
    QString width_formula;
    QString height_formula;
    formula_tree left_func;
    formula_tree top_func;
    formula_tree width_func;
    formula_tree height_func;
    // The owner main window (not owned); set by the page right after construction.
    QWidget* the_boss = nullptr;
    // Drawn only while set. (Hides nv_generic_keldo_object::visible(), which asks for a window
    // that elements never have.)
    bool visible = true;
    // Moving, sizing and snapping leave the frame alone while set.
    bool position_fixed = false;

    // ---- Streams ----
    // Name, top, left, width, height, then the blocks of later generations (colour from 2.27,
    // formulas from 2.7, comment from 3.36, lock from 3.37, visibility from 3.71). Writing below
    // required_object_generation warns and writes all the same.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // ---- The page's element table ----
    // 1 the name; 2 to 5 the frame in percent; 7 the type name; others empty.
    virtual QString column_name(int32_t column);
    // 1 renames; 2 to 5 take a decimal-point number in percent (the whole text); others refuse.
    virtual bool accept_value(int32_t column, const QString& text);

    // ---- Operations kinds replace; the base does nothing unless said ----
    // translate.
    virtual void edit();
    virtual void paste_action(int32_t, int32_t) {}
    virtual void paste_from_stream_action(int32_t, int32_t, QIODevice&) {}
    virtual void copy_action() {}
    virtual void export_action() {}
    virtual void update_data_before_drawing() {}
    // While visible, the frame outline with page units taken directly as canvas coordinates.
    virtual void draw(drawing_target& canvas);
    // The base draw; the page calls it instead of draw while it draws comments.
    virtual void draw_with_comment(drawing_target& canvas);
    virtual void update_pointers() {}
    virtual void update_int_quant_pointers() {}
    virtual void autoscale_fields() {}
    // Strictly inside the frame (pixel position); false while the pixel factors are not positive.
    virtual bool selected(int32_t x, int32_t y);
    // The edge sector under the point; no_sector outside the frame.
    virtual int32_t sector(int32_t x, int32_t y);
    // Moves the frame by the mouse's travel from (x, y) to (xe, ye), or with shift_sector the edge
    // of the sector of (x, y). Nothing clamps the width or height.
    virtual void shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector);
    // Scales width and height by one percent per pixel of vertical travel; below 0.1 by 0.01.
    virtual void size_action(int32_t x, int32_t y, int32_t ye);
    virtual void click(int32_t, int32_t, bool) {}
    // The text the cursor label shows for the pixel position; empty in the base.
    virtual QString cursor_position(int32_t, int32_t) { return QString(); }
    virtual void rescale(int32_t, int32_t, int32_t, int32_t) {}
    virtual void take_source(generic_keldo_object*) {}
    // Work of the element's that lets the event loop run (its script, a download, a slide),
    // announced as running work what that holds the element and its page: neither goes meanwhile.
    running_work announce(const QString& what) const;
    // Evaluates the position formulas.
    void process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step) override;
    virtual void repair() {}
    virtual void translate() {}
    // Moves every edge to the nearest line of the grid element; nothing for other elements.
    virtual void snap_to_grid(generic_view* this_grid);
    virtual void set_keep_aspect_ratio(bool) {}
    virtual void set_string(const QString&, const QString&) {}
    virtual void handle_broadcast_message(const QString&) {}
    // "show" and "hide" in any letter case; true when the command was one of them.
    virtual bool execute_command(const QString& the_command);
    virtual void stop_touch_action(int32_t, int32_t) {}

    // The type name, the name and the frame a kind's constructor gives.
    void set_kind(const char* type, const char* name, int32_t new_left, int32_t new_top, int32_t new_width,
                  int32_t new_height);

    // Parses the four formulas (a text that does not parse leaves no tree).
    void update_formulas();
    // update_formulas, then evaluates them.
    void update_position();

protected:
    // Strictly inside the area from left and top, hit_width wide and height high (pixel position);
    // false while the pixel factors are not positive.
    bool hit(int32_t x, int32_t y, int32_t hit_width) const;
    // The edge sector of that area under the point; no_sector outside it.
    int32_t hit_sector(int32_t x, int32_t y, int32_t hit_width) const;
    // Moves the frame by the mouse's travel from (x, y) to (xe, ye), or with shift_sector the edge
    // of the sector of (x, y); moving the top edge keeps the height when top_keeps_height, the
    // bottom edge moves only when bottom_sizes. Nothing while the pixel factors are not positive.
    void shift_frame(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector, bool top_keeps_height,
                     bool bottom_sizes);
    // The same for the area from left and area_top, area_width wide and area_height high.
    bool hit_area(int32_t x, int32_t y, int32_t area_top, int32_t area_width, int32_t area_height) const;
    int32_t hit_area_sector(int32_t x, int32_t y, int32_t area_top, int32_t area_width, int32_t area_height) const;
    // Moves left and the right edge to the grid element's nearest columns (a width of 0 becomes one
    // cell) and top to its nearest row; the height stays, and position_fixed is not consulted.
    // The grid's cell height; nothing when this_grid is no grid with cells (nothing moves then).
    std::optional<float> snap_columns_and_top(generic_view* this_grid);
    // Lets the object draw its graph into the frame: the canvas becomes the plot target, the
    // frame its pixel rectangle, paint mode 10, the page size the object's reasonable size (unless
    // reasonable_size is off); the page size is restored and pen 1 selected afterwards. Without an
    // object, or with plot off, only the target and the rectangle are set and pen 1 selected.
    // Without foreign_rectangle the paint mode is left as it is and no pen is selected.
    void plot_object_in_frame(drawing_target& canvas, generic_keldo_object* object, bool reasonable_size = true,
                              bool plot = true, bool foreign_rectangle = true);
};

// The whole number nearest to x (ties to even) when it is an int32; nothing for failed, infinite
// or out-of-range values.
std::optional<int32_t> int32_nearest(long double x);
// One edge snapped to the grid lines origin + k * cell; nothing when a value has no int32 form.
std::optional<int32_t> snapped_to_cells(int32_t edge, int32_t origin, float cell);

// The object's window shown (the form of the older model, the view of the newer); nothing for null.
void show_object_window(generic_keldo_object* object);

// True when the object to delete is none of the objects an element shows and owns or holds none of
// them (a stack owns its layers, a Kramers-Kronig term holds its inner material); otherwise the
// element says it shows it, since it would be left pointing at a freed object.
bool not_shown_in_view(const generic_keldo_object* the_object_to_delete,
                       std::initializer_list<const generic_keldo_object*> shown);

// The canvas's font with the face font_string, the height in pixels and no rotation is selected, and
// the text colour set.
void select_upright_font(drawing_target& canvas, int32_t height, color_ref colour);

// A rectangle in floating pixels, rounded: a dot (pen colour) when both sizes round to 0, a line
// when one does, otherwise a rectangle with the current pen and brush.
void draw_canvas_rectangle_floats(drawing_target& canvas, float left, float top, float width, float height);
