#pragma once

// The dialog of the Profiles tab's groups: seven rows per group (the header with the group's name,
// then "VN", "Parameter", "Samples displayed", "Range minimum", "Range maximum" and "Direction" of
// each channel in columns 2 and up), 70 rows, and the switch that reverses every position axis of
// the profile displays.

#include "frontend/dialog_prototype.h"

#include <cstdint>

class QCheckBox;

class Tprofiles_dialog : public Tdialog_prototype {
public:
    static constexpr int32_t rows_per_group = 7;
    static constexpr int32_t grid_row_count = 70;

    explicit Tprofiles_dialog(QWidget* owner = nullptr);

    QCheckBox* reverse_option;

    // The number of panes shown of group g (from 1): the first channel's "Samples displayed", 0
    // when that is no integer.
    int32_t no_samples(int32_t g) const;
};
