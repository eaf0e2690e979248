#pragma once

// The engine main window and its fit-parameter list, as the materials, their windows and the
// layers above them use them. The engine main window implements both and registers itself in
// the_boss when it is created; tests register a small implementation of their own.

#include <QString>

class QWidget;

#include <cstdint>

class generic_keldo_object;

// How a fit parameter is bound to the model.
enum fit_parameter_mode : int32_t {
    // A whole-material parameter: object = the material's position in the materials list.
    material_parameter = 0,
    // A term parameter: object = the material's position, sub-object = the term's position in the
    // model's term list.
    term_parameter = 1,
    // A layer parameter: object = the global layer number.
    layer_parameter = 2,
};

// The engine's fit-parameter list.
class fit_parameter_list_service {
public:
    virtual ~fit_parameter_list_service() = default;

    // Appends a fit parameter bound to the object and its parameter (numbered from 1); positions
    // that do not apply are -1. The list's grid grows by a row when needed; the caller repaints it.
    virtual void new_fit_parameter(int32_t mode, int32_t object, int32_t sub_object, int32_t sub_sub_object,
                                   int32_t parameter) = 0;
    virtual void repaint_grid() = 0;
    // Brings the list's window up to date, selects its last row and opens a slider window for
    // that parameter: the slider window, or null when none could be opened.
    virtual QWidget* open_slider_for_last() = 0;
};

// The engine main window, owner of the materials list, the layer-stack list and the fit-parameter
// list.
class engine_main_window_service {
public:
    virtual ~engine_main_window_service() = default;

    virtual fit_parameter_list_service& the_fit_parameters() = 0;
    // The author of database entries; empty when none is set.
    virtual QString username() const = 0;
    // Recompute the whole model in the engine's fixed order, and redraw.
    virtual void update_data() = 0;
    virtual void update_plot() = 0;
    // The deviation of the current fit.
    virtual float fit_deviation() = 0;
    // Creates a view element of the kind ("Field view", "Layer stack view") showing the object at
    // that place of the current view page.
    virtual void create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y) = 0;
    // Applies the option text (variation mode, minimum and maximum, separated by commas) to the
    // newest fit parameter.
    virtual void apply_fit_option_to_last_fitparameter(const QString& option) = 0;
    // Lets the user pick a material in the material database and imports it; its name, or empty
    // when the user cancelled.
    virtual QString select_material_from_database() = 0;

    // ---- The fit ----
    // The text of the fit's status label.
    virtual void show_fit_label(const QString& text) = 0;
    // Evaluates fit parameter number para (1-based list position) at no_points points from minimum
    // to maximum and leaves it at the point of the smallest deviation.
    virtual void grid_test(float minimum, float maximum, int32_t para, int32_t no_points) = 0;
    // Starts one fit in the fit thread (nothing while one runs); fit_running tells whether one runs.
    virtual void start_fit() = 0;
    virtual bool fit_running() = 0;
    // Whether the last fit that ended was ended by the user's Stop.
    virtual bool fit_stopped_by_user() = 0;
    // Lets every spectrum set its model errors; the violation is above 0 when the model leaves the
    // experimental limits and below 1 inside them.
    virtual void set_model_errors() = 0;
    virtual float violation_of_confidence_limits() = 0;
    // The value of a text of the form object(argument), offered in turn to the engine's objects:
    // true with the value when one answered.
    virtual bool function_evaluation(const QString& text, float& value) = 0;
};

// The engine main window while it exists, else null.
inline engine_main_window_service* the_boss = nullptr;
