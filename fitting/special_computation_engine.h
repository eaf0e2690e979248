#pragma once

// The engine main window as the parameter studies (colour box, fluctuations, parameter variations)
// use it: the recomputation without its last steps, so that no study triggers itself, the
// fluctuating quantities of layer stacks and master parameters, the status label of its views, its
// broadcast, and the lists a study reads. A special computation counts as owned by the engine when
// its main window implements this as well; tests implement it with a small engine of their own.

#include <QString>

#include <cstdint>

class Tfit_parameter_list;
class Tspectra_list;
class nv_special_computations_list;

class special_computation_engine {
public:
    virtual ~special_computation_engine() = default;

    // The recomputation chain without the special computations, and without integral quantities
    // and special computations.
    virtual void update_data_without_special_computations() = 0;
    virtual void update_data_without_integral_quantities_and_special_computations() = 0;

    // ---- The fluctuating quantities, counted from 1: those of the layer stacks first ----
    virtual int32_t no_fluctuating_quantities() = 0;
    virtual void fl_backup_values() = 0;
    virtual void fl_restore_values() = 0;
    virtual void fl_random_values() = 0;
    virtual void fl_hi_value(int32_t i) = 0;
    virtual void fl_lo_value(int32_t i) = 0;
    virtual void fl_original_value(int32_t i) = 0;

    // The text to every listener of the engine.
    virtual void broadcast(const QString& message) = 0;
    // The text of every view label of that name on every view page.
    virtual void set_view_label(const QString& label, const QString& text) = 0;
    // A special computation view at (x, y) pixels of the current view page, bound to the special
    // computation at that position (from 0) of the engine's list; then a redraw.
    virtual void create_special_computation_view(int32_t position, int32_t x, int32_t y) = 0;

    virtual Tspectra_list* spectra_list() = 0;
    virtual Tfit_parameter_list* fit_parameter_list() = 0;
    virtual nv_special_computations_list* special_computations() = 0;
};
