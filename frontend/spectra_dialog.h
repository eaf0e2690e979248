#pragma once

// The dialog of the Spectra page's display groups: four rows per group (the header with the group's
// name, then "VN", "Spectrum" and "Display mode" of each channel in columns 2 and up), 30 rows.

#include "frontend/dialog_prototype.h"

class Tspectra_dialog : public Tdialog_prototype {
public:
    explicit Tspectra_dialog(QWidget* owner = nullptr);
};
