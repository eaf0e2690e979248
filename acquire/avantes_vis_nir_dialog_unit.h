#pragma once

// The settings dialog of the Avantes Vis/NIR driver window: output grid, integration time and
// averaging of both spectrometers, number of scans, transition wavelength and the scan time-out.

#include "foundation/basic_dialog.h"

#include <cstdint>

class QLineEdit;

class Tavantes_vis_nir_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tavantes_vis_nir_dialog(QWidget* owner = nullptr);

    float my_wl_min = 0.0f;
    float my_wl_max = 0.0f;
    float my_it_vis = 0.0f;
    float my_it_nir = 0.0f;
    float my_transition_wl = 0.0f;
    int32_t my_np = 0;
    int32_t my_avg_vis = 0;
    int32_t my_avg_nir = 0;
    int32_t my_scans = 0;
    int32_t my_time_out_ms = 0;
    int32_t my_time_out_repetitions = 0;

    QLineEdit* wl_min;
    QLineEdit* wl_max;
    QLineEdit* np;
    QLineEdit* it_vis;
    QLineEdit* avg_vis;
    QLineEdit* it_nir;
    QLineEdit* avg_nir;
    QLineEdit* scans;
    QLineEdit* wl_transition;
    QLineEdit* time_out_ms;
    QLineEdit* time_out_repetitions;

    void copy_original_values_to_dialog() override;
    // Every edit is tried; each one that does not convert is named in a warning.
    bool user_values_are_ok() override;
};
