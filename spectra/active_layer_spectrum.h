#pragma once

// What the spectra of one active layer inside a layer stack share (the photoluminescence and
// electroluminescence spectra and the layer absorption): the excitation and observation settings
// with the texts of their editors, the active layer chosen with the layer arrows, the owned
// internal efficiency whose transitions lead the fit parameters, and the stream of these settings
// around the kind's own absorption engine. The window shows the excitation (angle and polarization
// of the spectrum window, the wavelength), the conversion in the active layer and the emission.

#include "spectra/spectrum_simulation.h"

#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TElectric_field_distribution;
class TPL_internal_efficiency;

// The controls the window adds to the spectrum window's head panel and "Objects" menu, built with it.
struct active_layer_controls {
    explicit active_layer_controls(window_builder& window) : builder(window) {}

    window_builder& builder;
    window_part<QLabel> excitation_caption{builder};
    window_part<QLabel> wavelength_caption{builder};
    window_part<QLineEdit> wl_edit{builder};
    window_part<QLabel> conversion_caption{builder};
    window_part<QLabel> layer_caption{builder};
    // The layer arrows (previous, next) around the active-layer label.
    window_part<QToolButton> layer_previous{builder};
    window_part<QLabel> active_label{builder};
    window_part<QToolButton> layer_next{builder};
    window_part<QLabel> sources_caption{builder};
    window_part<QLineEdit> sources_box{builder};
    // "Abs." and "Eff.".
    window_part<QPushButton> absorption_button{builder};
    window_part<QPushButton> efficiency_button{builder};
    window_part<QLabel> emission_caption{builder};
    window_part<QLabel> out_angle_caption{builder};
    window_part<QLineEdit> angle_out_editor{builder};
    window_part<QToolButton> out_angle_up{builder};
    window_part<QToolButton> out_angle_down{builder};
    window_part<QLabel> out_polarization_caption{builder};
    window_part<QComboBox> polarization_out_editor{builder};
    // "Absorbance in active layer" and "Internal efficiency".
    window_part<QAction> absorbance_item{builder};
    window_part<QAction> efficiency_item{builder};
};

class Tactive_layer_spectrum : public TSpectrum_simulation {
    Q_OBJECT

public:
    explicit Tactive_layer_spectrum(QWidget* owner = nullptr);
    ~Tactive_layer_spectrum() override;

    // The layer shown by the layer arrows (-1 none).
    int32_t sel = -1;
    // Excitation wavelength (nm) and observation angle (degrees).
    float excite = 633.0f;
    float out_angle = 45.0f;
    // Stored only.
    uint32_t delta_det_angle = 0;
    int32_t sources = 10;
    // Every source holds its depth and its absorption: more than these would ask for memory in
    // gigabytes and compute for hours.
    static constexpr int32_t most_sources = 100000;
    static void refuse_too_many_sources();
    int32_t active_layer = -1;
    // 0 s, 1 p, 2 mixed.
    uint8_t polarization_out_type = 0;
    std::unique_ptr<TPL_internal_efficiency> ie;

    // The texts of the window's observation-angle, wavelength and source-count editors and of the
    // active-layer label.
    QString out_angle_text;
    QString excite_text;
    QString sources_text;
    QString active_label_text;

    active_layer_controls layer_controls{parts_builder()};
    // The spectrum window's settings, then those of the added controls.
    void show_settings() override;
    // "Abs.": the absorption engine's window, captioned after the spectrum.
    virtual void show_absorption() = 0;
    // "Eff." and "Internal efficiency": the internal efficiency's window.
    void show_efficiency();

    // The simulated spectrum's, then the active layer from sel and the editors' values; texts that
    // do not convert are reported and keep the value (the observation angle becomes 0).
    void controls_to_parameters() override;
    void parameters_to_controls() override;
    // The label for entry k of the stack's list: "Layer k: " and the layer's text for an inner
    // entry, else "No layer available!" and sel -1.
    void Refresh_active_label(int32_t k);
    // The layer arrows, wrapping over the inner entries.
    void active_layer_up();
    void active_layer_down();
    // 5 degrees up (below 85) or down (from 5) for the angle of incidence and the observation
    // angle, then a recomputation.
    void angle_upClick() override;
    void angle_downClick() override;
    void out_angle_upClick();
    void out_angle_downClick();

    // The transitions' parameters, then "Angle of incidence", "Observation angle", C1 ... C6.
    int32_t no_of_fit_parameters() override;
    QString name_of_fit_parameter(int32_t n) override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t n, float value) override;

    // The simulated spectrum's stream, the settings, the absorption engine's stream (read with the
    // spectrum's stacks), a byte 1 and the internal efficiency's stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Hands the stack and the excitation settings to the absorption engine.
    virtual void update_dependencies() = 0;
    // The spectrum's plot, then those of the absorption engine and the efficiency when their
    // windows are shown; nothing while drawing is blocked.
    void update_plot() override;

protected:
    // Only "Reflectance" and "Transmittance" in the type box; "New", "Polarization", "Reference"
    // and "Angle of incidence distribution" hidden; the ATR constant hidden.
    void build_active_layer_controls();
    // The kind's absorption engine, owned by the kind.
    virtual TElectric_field_distribution& absorption_engine() = 0;
    // What every kind hands its engine: the stacks (the stack's name in its label, or "Layer
    // stack undefined in PL spectrum simulation!"), the angle of incidence, the observation
    // polarization, one spectral position in the unit and a depth point per source.
    void hand_settings_to_absorption(spec_unit_type unit);
    // What loading does after the streams: the stack's list prepared as the kind wants it.
    virtual void after_loading() = 0;
    // The text of the label for an inner entry.
    virtual QString layer_text(int32_t k);
    // The number of transition parameters.
    int32_t transition_parameters();
    // The name, value and setter of the own parameters after the transitions (k from 1); false
    // beyond them.
    virtual bool own_parameter_name(int32_t k, QString& name);
    virtual bool get_own_parameter(int32_t k, int32_t& decimals, float& value);
    virtual bool set_own_parameter(int32_t k, float value);
    static constexpr int32_t own_parameters = 8;
    // The transition parameters are named after the spectrum ("<name>: <parameter>").
    bool transition_names_after_spectrum = false;
};
