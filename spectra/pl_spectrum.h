#pragma once

// The photoluminescence spectrum ("Photoluminescence spectrum"): light of one excitation
// wavelength falls on the stack from the top halfspace, is absorbed over the depth of the active
// layer, and every absorbing slice re-emits with the spectral shape of the internal efficiency.
// The spectrum is the emission that leaves the stack into the top halfspace ("Reflectance") or the
// bottom halfspace ("Transmittance") at the observation angle.
//
// The active layer is an index into the stack's flipped list (entry 0 the top halfspace); depths
// are measured in micron upwards from the bottom halfspace.

#include "spectra/active_layer_spectrum.h"

#include <memory>
#include <vector>

class TPL_Absorption_distribution;

class TPL_Spectrum_Simulation : public Tactive_layer_spectrum, public photoluminescence_stack_drop_target {
    Q_OBJECT

public:
    explicit TPL_Spectrum_Simulation(QWidget* owner = nullptr);
    ~TPL_Spectrum_Simulation() override;

    // Not used here; the electroluminescence spectra set it.
    int32_t active_layer_in_simple_layer_list = -1;
    std::unique_ptr<TPL_Absorption_distribution> absorption;

    // The excitation profile, then the emission at every point times the internal efficiency, the
    // combining formula, the smoothing and the deviation; "Check parameters !" when check fails.
    void recalc() override;
    // Whether the settings allow a computation; the active-layer message where it applies.
    virtual bool check();
    void update_dependencies() override;
    void parameters_to_controls() override { Tactive_layer_spectrum::parameters_to_controls(); }
    void absorption_use_layer_stack(Tlayer_controller& stack) override;
    // Sources, interfaces and thickness of the active layer in micron; without an active layer or
    // a stack the layer counts as 1 micron thick from 0.
    void calc_boundaries_active_layer(float& lbottom_source, float& ltop_source, float& lbottom_interface,
                                      float& ltop_interface, float& lthickness);
    // The position of source s between the lowest and the highest.
    float z_position_source(float lz_b, float lz_t, int32_t s) const;

    // "observation angle" (the first 17 characters, any letter case) answers out_angle.
    bool evaluate_request(const QString& argument, float& number) override;
    // The six commands of the spectrum; true for any command addressed to it.
    bool object_command(const QString& object_name, const QString& command) override;
    void show_absorption() override;
    // Below the spectrum's node: its companions, the internal efficiency and the absorption
    // distribution.
    void create_treeview_item(QTreeWidgetItem* parent) override;

protected:
    TElectric_field_distribution& absorption_engine() override;
    void after_loading() override;
    QString layer_text(int32_t k) override;
    // The absorbed fraction of every source slice for the excitation polarization.
    void calc_absorption();
    void calc_prob_abs(int32_t pol);
    // The emission at the wavenumber summed over the sources, for polarization 0 s or 1 p.
    virtual float calc_PL_intensity(int32_t lpol, float wavenumber);
    // The emission of the observation polarization at the wavenumber: mixed averages s and p.
    float observed_intensity(float wavenumber);
    // The final steps every luminescence kind shares: combining formula, smoothing, deviation
    // (weighted, no penalty shape) and the axis title.
    void finish_luminescence_spectrum(const QString& intensity_title);

    // The working values of one computation, kept between computations for their storage.
    std::vector<float> prob_abs;
    float z_b = 0, z_t = 0, z_bi = 0, z_ti = 0, z_thick = 0;
    bool refl_type = true;
};
