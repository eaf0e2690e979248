#pragma once

// The windows a material can be dragged onto from the materials grid. A drop target is the widget
// under the mouse when the drag ends; it takes part by implementing one of these interfaces (the
// parameter window of a mixture by holding labels named "matrix_label" and "particle_label"). The
// materials list decides what the drop does (Tdf_list::gridEndDrag). Positions are in the
// target's own pixels.

#include "materials/engine_main_window_service.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>

class generic_keldo_object;

// The formats of the drags' data, for targets that accept drags by their format: the dragged
// material's name (UTF-8), a term row of a material's term list and a row of the fit-parameter list
// (the grid row as text).
inline constexpr const char* material_drag_format = "application/x-keldo-material";
inline constexpr const char* term_drag_format = "application/x-keldo-term";
inline constexpr const char* fit_parameter_drag_format = "application/x-keldo-fit-parameter";

// The grid of a layer stack.
class layer_stack_grid_drop_target {
public:
    virtual ~layer_stack_grid_drop_target() = default;
    // The entry of the stack row under the point becomes of that material when it is a simple
    // layer (or a descendant); other entries and points outside the rows stay as they are.
    virtual void set_simple_layer_material_at(int32_t x, int32_t y, generic_keldo_object& material) = 0;
    virtual void repaint_stack_grid() = 0;
};

// The grid of the engine's fit-parameter list.
class fit_parameter_grid_drop_target {
public:
    virtual ~fit_parameter_grid_drop_target() = default;
    virtual fit_parameter_list_service& fit_parameter_list() = 0;
};

// The grid of a view page.
class view_page_drop_target {
public:
    virtual ~view_page_drop_target() = default;
    // The element whose row is under the point (0-based); -1 on the header row and below the last
    // element.
    virtual int32_t element_at(int32_t x, int32_t y) = 0;
    // True when the element is a field view; its source then becomes the material.
    virtual bool set_field_view_source(int32_t element, generic_keldo_object& material) = 0;
    // Appends an element of that type as the page's last.
    virtual void new_item(const QString& element_type) = 0;
    // The last element's set_df_parameter (material position, parameter number from 1) when it is
    // a parameter view; false otherwise.
    virtual bool set_df_parameter_of_last(int32_t material_position, int32_t parameter) = 0;
    // The last element's set_suscept_parameter (material position, term position, parameter
    // number from 1) when it is a parameter view; false otherwise.
    virtual bool set_suscept_parameter_of_last(int32_t material_position, int32_t term_position,
                                               int32_t parameter) = 0;
    // The last element's set_layer_parameter (global layer number, parameter number from 1) when
    // it is a parameter view; false otherwise.
    virtual bool set_layer_parameter_of_last(int32_t layer_number, int32_t parameter) = 0;
    // The last element bound to the special computation at that position (from 0) of the engine's
    // list when it is a special computation view; false otherwise.
    virtual bool set_special_computation_of_last(int32_t) { return false; }
    // The last element bound to the item at that position (from 0) of the engine's optical
    // functions or final numbers when it is a view of that list; false otherwise.
    virtual bool set_value_item_of_last(int32_t) { return false; }
    virtual void repaint_view_grid() = 0;
};

// The window of an optical function list (either model); drops land on its grid.
class function_list_drop_target {
public:
    virtual ~function_list_drop_target() = default;
    // Appends an optical function with that formula.
    virtual void new_function(const QString& formula) = 0;
};

// The parameter window of a two-material mixture (either model), or the material holder of an
// anisotropic layer; the drop lands on its label "matrix_label" or "particle_label".
class mixture_parameter_drop_target {
public:
    virtual ~mixture_parameter_drop_target() = default;
    // The matrix (or particle) reference becomes the material and its assignment flag is set.
    virtual void assign_matrix(generic_keldo_object& material) = 0;
    virtual void assign_particle(generic_keldo_object& material) = 0;
    // The window shows the assignments.
    virtual void update_window() = 0;
};

// The grid of the material database browser.
class database_browser_drop_target {
public:
    virtual ~database_browser_drop_target() = default;
    // The browser reads its folder anew.
    virtual void reread_folder() = 0;
};

// The view image of the engine main window: a dropped material becomes a "Field view" there
// (the main window's create_view_element), and the main window redraws.
class engine_view_image_drop_target {
public:
    virtual ~engine_view_image_drop_target() = default;
};

// A spectrum window: a term's parameter or a fit-parameter row dropped on it gets a slider at the
// drop point (place_slider_at_drop).
class spectrum_window_drop_target {
public:
    virtual ~spectrum_window_drop_target() = default;
};

// A slider window of a fit parameter: a term's parameter or a fit-parameter row dropped on it gets
// a slider beside it (place_slider_beside).
class slider_window_drop_target {
public:
    virtual ~slider_window_drop_target() = default;
};

// The widget of the Target the drag ended on: the target or its nearest ancestor that is one; null
// when neither is. The point (the target's pixels) becomes one in the pixels of that widget.
template <class Target>
QWidget* drop_window(QObject* target, QPoint& at)
{
    auto* widget = qobject_cast<QWidget*>(target);
    for (QWidget* window = widget; window; window = window->parentWidget())
        if (dynamic_cast<Target*>(window)) {
            at = widget->mapTo(window, at);
            return window;
        }
    return nullptr;
}

// The slider's top-left corner 3 screen pixels left of and 4 above the drop point (the window's
// pixels).
void place_slider_at_drop(QWidget& slider, const QWidget& window, QPoint at);
// The slider right of the other slider (its left edge one pixel beyond the other's right edge, tops
// level) or below it (its top one pixel below, left edges level).
void place_slider_beside(QWidget& slider, const QWidget& other, bool right);
