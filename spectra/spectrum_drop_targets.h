#pragma once

// What a spectrum dragged from the spectra list does on the windows that take part in
// material_drop_targets.h (fit-parameter grid, view page, optical function list, the engine's
// drawing area), and the one operation a view page needs beyond them for spectra.

#include "materials/material_drop_targets.h"

#include <cstdint>

// The format of the drag's data (the dragged spectrum's name, UTF-8).
inline constexpr const char* spectrum_drag_format = "application/x-keldo-spectrum";

// The grid of a view page that shows parameters of spectra.
class spectrum_view_page_drop_target {
public:
    virtual ~spectrum_view_page_drop_target() = default;
    // The last element's set_spectrum_parameter (spectrum position, parameter number from 1) when
    // it is a parameter view; false otherwise.
    virtual bool set_spectrum_parameter_of_last(int32_t spectrum_position, int32_t parameter) = 0;
};
