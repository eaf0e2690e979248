#pragma once

// The two graphs of a complex field, real parts and imaginary parts, each with its own plot
// parameters, and the windows that show them. The imaginary graph's frame mode says how the two
// relate: 0 draws it into the real graph's frame (it takes the real graph's axes at every
// drawing), 10 gives it a second y axis on the right of that frame (it takes the x axis and the y
// axis' place, and keeps its own y range), any other mode makes it a graph of its own.
//
// Scaling, panning and zooming act on the real graph, and on the imaginary graph's axes too when
// it has a right axis of its own (frame mode 10). Axes with negative decimals are logarithmic:
// their steps and ranges are taken on log10 of the limits.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/complex_field_files.h"
#include "objects/fields/generic_field.h"

#include <QString>

#include <cstdint>

class QAction;
class QMenu;
class QMenuBar;
class xy_plotparameter_object;

inline constexpr int16_t imaginary_in_real_frame = 0;
inline constexpr int16_t imaginary_on_right_axis = 10;

struct complex_graphs {
    xy_plotparameter_object& real;
    xy_plotparameter_object& imag;
};

// What the imaginary graph takes over from the real graph before it is drawn (by its frame mode).
void take_over_for_drawing(complex_graphs graphs);

// Automatic scaling. The x axis (when asked) to the grid ends with a margin of 5 % (logarithmic:
// x 0.95 and x 1.05). With a right axis the y axes (when asked) each to their own values;
// otherwise the real graph's y axis to both parts together, and the imaginary graph becomes a copy
// of the real one drawn into its frame in pen 2. Equal extremes give a range of 1; axis lengths
// below 5 mm become 5 mm; scaled axes get automatic ticks.
void auto_scale_complex_graphs(complex_graphs graphs, const complex_field_values& values, bool scale_x_axis,
                               bool scale_y_axis);
// Moves each limit of a y axis that a value of its curves lies on outwards by the automatic-scaling
// margin (5 % of the range; x 0.95 or x 1.05 on a logarithmic axis), so that no curve runs hidden
// along the frame's top or bottom edge. The imaginary part belongs to the real graph's y axis when
// it is drawn into its frame, otherwise to its own; an empty part has no values.
void keep_curves_off_the_frame_edges(complex_graphs graphs, const complex_field_values& values);
// Each axis of the real graph set to scale percent of its range around the point move percent of
// the range above its minimum (automatic ticks); the imaginary graph follows as after automatic
// scaling (a right axis is rescaled with the y percentages).
void rescale_complex_graphs(complex_graphs graphs, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move);
// Moves the view by quarter ranges: horizontal -1 left, 1 right; vertical -1 down, 1 up.
void pan_complex_graphs(complex_graphs graphs, int32_t horizontal, int32_t vertical);
// Halves (zoom_in) or doubles the range of the x axes (x_axes) or the y axes about its centre;
// zooming in and a linear x axis get automatic ticks.
void key_zoom_complex_graphs(complex_graphs graphs, bool x_axes, bool zoom_in);
// Whether the point lies strictly between the graph's limits on both axes.
bool inside_graph_limits(const xy_plotparameter_object& graph, float x, float y);
// Half (zoom_in) or twice the ranges, centred on the point (x, y) of the real graph; a right axis
// is centred on imag_y, the same point in its own scale.
void zoom_complex_graphs_about(complex_graphs graphs, float x, float y, float imag_y, bool zoom_in);
// Where a mouse zoom at a screen point met the graphs: without Ctrl (or the tablet's Ctrl) nothing
// happens; at a point inside the real graph's limits the ranges are zoomed about it as
// zoom_complex_graphs_about, a right axis about the same point in its own scale.
enum class mouse_zoom_place { no_ctrl, outside, inside };
mouse_zoom_place mouse_zoom_complex_graphs(complex_graphs graphs, int32_t x, int32_t y, Qt::KeyboardModifiers shift,
                                           bool zoom_in);
// "x,y" of the page point (mm) in the real graph when it lies inside, else in the imaginary graph,
// else empty; each value with width 6 and its axis' decimals + 2.
QString complex_cursor_text(const xy_plotparameter_object& real, const xy_plotparameter_object& imag, float x_mm,
                            float y_mm);

// The menus both complex field windows add to those of the field: "Import" and "Export" on the
// menu bar (they open their dialogs), "Real part plot parameters", "Imaginary part plot
// parameters" and a separator at the end of "Graphics" (the older window adds "Automatic
// scaling"), and "Workbook".
struct complex_field_menus {
    explicit complex_field_menus(window_builder& builder) : menus_builder(builder) {}

    window_builder& menus_builder;
    window_part<QAction> import{menus_builder};
    window_part<QAction> export_{menus_builder};
    window_part<QMenu> graphics{menus_builder};
    window_part<QAction> real_plot_parameters{menus_builder};
    window_part<QAction> imag_plot_parameters{menus_builder};
    // Null in the view.
    window_part<QAction> automatic_scaling{menus_builder};
    // The field's own scaling submenu of "Graphics", when it has one ("Autoscale graphics").
    window_part<QMenu> scaling_submenu{menus_builder};
    window_part<QMenu> workbook{menus_builder};
    window_part<QAction> import_workbook{menus_builder};
    window_part<QAction> export_workbook{menus_builder};
    window_part<QAction> open_workbook{menus_builder};
};
// Adds the menus in front of the action before (the help menu). The items go to the end of the
// field's "Graphics" menu, which is made in front of before when the window has none yet.
void add_complex_field_menus(QMenuBar& bar, QAction* before, bool with_automatic_scaling, complex_field_menus& menus);
// The captions from the word table, when it exists. "Automatic scaling" goes to the window's own
// item, or in the view to the field's scaling submenu.
void translate_complex_field_menus(const complex_field_menus& menus);

class nv_generic_complex_field;

// The view of a newer-model complex field: the field view with the complex field's menus. After
// activation, clicks, keys and mouse presses no control keeps the focus, so that keys keep
// reaching the window's key handling.
class Tv_generic_complex_field : public Tv_generic_field {
    Q_OBJECT

public:
    Tv_generic_complex_field();

    complex_field_menus menus;

    // The shown object's automatic scaling of both axes, and its restoring of the plot
    // parameters, when it is a complex field.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    void restore_graphics_parameters() override;
    void translate_controls() override;
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;

protected:
    bool event(QEvent* event) override;

private:
    // The complex field shown, or null.
    nv_generic_complex_field* field() const;
};
