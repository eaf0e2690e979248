#pragma once

// The engine main window (and its coating-design variant) as the integral quantities and the view
// pages use it: its object lists, its recomputation and drawing, the parameter fluctuation, formula
// lookups and view elements. The engine main window implements it and registers itself in
// the_main_window when it is created; tests register a small implementation of their own.
//
// Whether an object belongs to the engine main window, or to the coating-design window, is asked
// here (owns, is_coating_design_window), never found out from window classes.

#include <QString>

#include <cstdint>

class generic_keldo_object;
class generic_list;

// The object lists the main window owns.
enum class engine_list {
    materials,
    layer_stacks,
    spectra,
    master_parameters,
    fit_parameters,
    fit_parameter_sets,
    distributions,
    special_computations,
    spectrometers,
    optical_functions,
    final_numbers,
    views,
    batch_control,
    // Only the coating-design window has one.
    integral_quantities,
};

class main_window_service {
public:
    virtual ~main_window_service() = default;

    // ---- The window and its lists ----
    // The list, or null when the window has none of that kind.
    virtual generic_list* object_list(engine_list which) = 0;
    // Whether the list is one of this window's own lists.
    virtual bool owns(const generic_list& list) const = 0;
    // Whether the window is the coating-design variant.
    virtual bool is_coating_design_window() const = 0;

    // ---- Recomputation and drawing ----
    // The whole recomputation and redrawing of the model (in the coating-design window integral
    // quantities included).
    virtual void update_data() = 0;
    // Redraws the current view.
    virtual void update_plot() = 0;
    // Recomputes fit-parameter formulas, slave parameters, materials, spectra, distributions,
    // optical functions, slaves again and final numbers; an exception during it gives "An error
    // occurred during the computation!".
    virtual void update_data_without_integral_quantities_and_special_computations() = 0;
    // Recomputes what depends on the spectrum; caller is the object that changed it.
    virtual void update_objects_depending_on_spectrum(generic_keldo_object* spectrum, generic_keldo_object* caller) = 0;
    // The figure of merit of the fit.
    virtual float fit_deviation() = 0;

    // ---- Formulas ----
    // A term object(argument) answered by the first part of the model that knows the object; false
    // when none does.
    virtual bool function_evaluation(const QString& text, float& value) = 0;

    // ---- Parameter fluctuation; quantities count from 1: layers first, then master parameters ----
    virtual int32_t no_fluctuating_quantities() = 0;
    virtual void fl_backup_values() = 0;
    virtual void fl_restore_values() = 0;
    virtual void fl_random_values() = 0;
    virtual void fl_hi_value(int32_t i) = 0;
    virtual void fl_lo_value(int32_t i) = 0;
    virtual void fl_original_value(int32_t i) = 0;
    virtual QString fl_variation_ID(int32_t i) = 0;

    // ---- Views ----
    // A view element of the kind ("Field view", "Integral quantity view", ...) bound to the source,
    // at (x, y) pixels of the current view page.
    virtual void create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y) = 0;
    // The default caption of a reflectance or transmittance simulation (with its rounded angle of
    // incidence); other spectra give their caption.
    virtual QString default_name_of_spectrum_object(generic_keldo_object* spectrum) = 0;
    // The text of the view label of that name on every page.
    virtual void set_view_label(const QString& label, const QString& text) = 0;

    // ---- The coating-design window ----
    // Hands the tilt angle (degrees) to the integral quantity list and shows it in the view label.
    virtual void set_window_tilt_angle(int32_t angle) = 0;
};

// The main window while it exists, else null.
inline main_window_service* the_main_window = nullptr;

// Whether the list belongs to the registered main window.
inline bool owned_by_main_window(const generic_list* list)
{
    return list && the_main_window && the_main_window->owns(*list);
}
