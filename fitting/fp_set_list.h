#pragma once

// The fit-step sequence ("Fit parameter list" in configurations): the steps of a staged fit, which
// the engine main window runs one after another, and the pool of named fit-parameter sets the
// list creates and owns. The current row (grid_row, from 1) is the number of the step that runs.

#include "fitting/fp_set.h"
#include "fitting/fp_set_pool.h"
#include "fitting/plain_item_list.h"
#include "objects/nv_generic_list.h"

#include <QString>

#include <memory>

class engine_main_window_service;

class nv_fp_set_list : public plain_item_list<fp_set, nv_generic_list> {
public:
    explicit nv_fp_set_list(const QString& name);

    // The engine main window when it owns the list; set by the engine.
    engine_main_window_service* the_boss = nullptr;
    // "Pool of fit parameter sets".
    std::unique_ptr<nv_fp_set_pool> fp_set_pool;

    // Appends a step with the defaults.
    virtual void new_fp_set();
    void new_item(const QString&) override { new_fp_set(); }

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;

    // The stop reason into the step of the current row; nothing when the row holds none.
    void fit_stop_reason(const QString& text);
    // By 1-based index; empty outside the list.
    QString reason_to_stop(int32_t index) const;
    QString fp_set_name(int32_t index) const;
    // The sum of the steps' time limits in single precision; 0 (no limit) when any step's is 0.
    float time_limit_fit_in_seconds() const;
    // "Pick file": with the engine main window as owner an ".fps" file chosen becomes the file name
    // of the current row's step (empty when cancelled); otherwise "Error: KELDO not found as owner
    // of this list!".
    void pick_file();

protected:
    std::unique_ptr<fp_set> new_plain_item() override;
    Tv_generic_keldo_object* create_view() override;
};

// The window of the sequence: the five columns, "Pick file" and "Show pool".
class Tv_fp_set_list : public Tv_generic_list {
    Q_OBJECT

public:
    Tv_fp_set_list();

    QAction* Pickfile1;
    QAction* Showpool1;
};
