#pragma once

// What the workbook and batch-control view elements need of the engine main window that owns
// them; the engine main window implements it.

#include <cstdint>

class Tbatch_control;

class workbook_view_owner {
public:
    virtual ~workbook_view_owner() = default;
    virtual int32_t get_sample_index() const = 0;
    virtual int32_t no_fit_parameters() const = 0;
    virtual Tbatch_control* batch_control_window() const = 0;
};
