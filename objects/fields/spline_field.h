#pragma once

// The drawn spectrum: an equidistant field whose values are the natural cubic spline through up to
// 200 knots that the user adds, drags and deletes with the mouse in the field's graph. Each knot
// is held twice: as a filled circle in page millimetres (for drawing and hit tests) and as a data
// pair in g_x, g_y; recalc goes from the circles to the pairs, update_point_list back.

#include "foundation/numerics/spline.h"
#include "foundation/plot/vector_graphics.h"
#include "objects/fields/generic_y_field.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;

class Tspline_field : public Tgeneric_y_field {
    Q_OBJECT

public:
    explicit Tspline_field(QWidget* owner = nullptr);
    ~Tspline_field() override;

    // The "Points" menu.
    window_part<QMenu> Points1{parts_builder()};
    window_part<QAction> AddPoint1{parts_builder()};
    window_part<QAction> MovePoint1{parts_builder()};
    window_part<QAction> DeletePoint1{parts_builder()};
    window_part<QAction> DeletePoint2{parts_builder()};
    window_part<QAction> N6{parts_builder()};
    window_part<QAction> ContinuusUpdate1{parts_builder()};

    bool running = false;
    // The knots in page millimetres, radius 1.5.
    std::vector<tfullcircle> point_list;
    // Mouse mode: 1 add, 2 move, 3 delete.
    int16_t action = 1;
    float cursor_x = 0;
    float cursor_y = 0;
    int32_t point_modus = -1;
    int32_t selected = 0;
    bool button_down = false;
    // The knots in data units, ascending in x after recalc, and the spline between them.
    spline_array g_x{};
    spline_array g_y{};
    spline_array spline_a{};
    spline_array spline_b{};
    spline_array spline_c{};
    spline_array spline_d{};
    // Knots less one.
    int32_t number_intervals = 2;

    // Page millimetres of a pixel of the last drawing.
    float calc_cursor_x(int32_t x) const;
    float calc_cursor_y(int32_t y) const;
    // The circles from the knots.
    void update_point_list();
    // The values from the spline through the knots (0 outside them). When the spline cannot be
    // made (fewer than three knots, two at one position) the status line says so and the values
    // stay.
    void update_spline_field();
    // The knots from the circles (sorted by x), then the values; data_changed set.
    void recalc() override;

    // The mouse actions at a pixel of the drawing.
    void Add_Point(int32_t x, int32_t y);
    void Move_Point(int32_t x, int32_t y);
    // Keeps the last three knots (the spline needs them) and says so in the status line.
    void Delete_Point(int32_t x, int32_t y);
    // Button down, mouse move and button up on the drawing.
    void mouse_down(Qt::MouseButton button, int32_t x, int32_t y, Qt::KeyboardModifiers shift);
    void mouse_move(int32_t x, int32_t y);
    virtual void mouse_up(int32_t x, int32_t y);

    // "Delete all Points": the three knots of a new field, then "Move Point".
    void delete_all_points();
    // Sets the mouse mode and checks only its entry.
    void set_action(int16_t new_action);

    // The values, then the circles inside the plot frame (while running).
    void do_plot(drawing_target& canvas) override;
    // The base dialog, then the circles anew and a redraw.
    void edit_plotparameters() override;
    // x to [min, max], y to the extremes of the values (equal: maximum + 1) without margins,
    // lengths of at least 5 mm, automatic y ticks; the arguments are not used.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // As the spectrum, then automatic ticks on the x axis.
    void key_dezoom() override;
    // Reached with Shift and the mouse buttons, so no Ctrl is asked for.
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;

    // The spectrum's section, int32 knots less one, float32 x and y of each knot, byte 1. A count
    // of no knots or more than 200 raises stream_read_error and keeps the knots.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // Page millimetres to data and back; logarithmic where the axis is.
    virtual void page_to_data(float x_mm, float y_mm, float& x, float& y) const;
    virtual void data_to_page(float x, float y, float& x_mm, float& y_mm) const;
    // The three knots of a new field.
    void default_knots();
    // Whether a page point lies inside the plot frame.
    bool inside_frame(float x_mm, float y_mm) const;
    // The knots from the circles, sorted.
    void knots_from_points();
    // The status line, in the window whether it is built or not.
    void show_status(const QString& text);

private:
    void build_points_menu();
    // Checks the entry of the mouse mode only.
    void show_action();
    void move_selected_to_cursor(int32_t x, int32_t y);

    // The status line's text, shown by a window built later.
    QString status_text_;
};
