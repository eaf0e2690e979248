#pragma once

// The pure peak fit ("Pure peak fit"): a measured spectrum modelled directly as the imaginary part
// of a sum of peak terms, optionally passed through the combining formula. No layer stack, angle
// or polarization enters; the terms' parameters are fit parameters.

#include "spectra/spectrum_simulation.h"

#include <memory>

class TPL_transition_controller;

class TPure_peak_fit : public TSpectrum_simulation {
    Q_OBJECT

public:
    explicit TPure_peak_fit(QWidget* owner = nullptr);
    ~TPure_peak_fit() override;

    std::unique_ptr<TPL_transition_controller> peaks;

    // The imaginary sum of the peaks at every point, the combining formula, the resolution
    // smoothing and the deviation with weight and penalty shape.
    void recalc() override;

    // The peaks' parameters (named after the spectrum), then C1 ... C6.
    int32_t no_of_fit_parameters() override;
    QString name_of_fit_parameter(int32_t n) override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t n, float value) override;
    // The list colour at draw level 1; the peak's colour for a peak parameter, light grey else.
    color_ref parameter_color(int32_t parameter, int32_t draw_level) override;

    void create_treeview_item(QTreeWidgetItem* parent) override;
    // The simulated spectrum's stream, then the peaks'.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
