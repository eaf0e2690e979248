#pragma once

// The electroluminescence spectra ("Electroluminescence spectrum" and "EL spectrum 2"): light
// generated inside one emitting layer of the stack, with emitters spread over its depth by a
// density profile, each radiating with the shape of the internal efficiency. The spectrum is the
// intensity leaving the stack into the top halfspace ("Reflectance") or the bottom halfspace
// ("Transmittance") at the observation angle. Emission from a layer of a coherent group is
// coherent inside that group and incoherent across the incoherent layers outside it; emission
// from an incoherent layer is incoherent throughout.
//
// Here the stack's prepared list is not flipped: entry 0 is the bottom halfspace, groups and
// incoherent layers are numbered from the bottom.

#include "layers/concentration_gradient.h"
#include "spectra/el_spectrum_access.h"
#include "spectra/pl_spectrum.h"

#include <memory>
#include <vector>

class TEL_Spectrum_Simulation : public TPL_Spectrum_Simulation, public el_spectrum_access {
    Q_OBJECT

public:
    explicit TEL_Spectrum_Simulation(QWidget* owner = nullptr);
    ~TEL_Spectrum_Simulation() override;

    // The constants of the density's formula, then the emitter density over the relative depth 0
    // (top) ... 1 of the emitting layer.
    profile_constants emitter_constants;
    std::unique_ptr<Tgradient_definition> spatial_distribution;
    // "Distribution", beside the efficiency's button ("Int. efficiency"); the excitation's
    // controls and "Abs." are hidden, as is "Absorbance in active layer".
    window_part<QPushButton> distribution_button{parts_builder()};
    // "Spatial distribution of emitters" in "Objects".
    window_part<QAction> distribution_item{parts_builder()};

    void recalc() override;
    // The emitting layer's place in the prepared list, its coherent group or incoherent layer and
    // the group's position; a warning when neither is found.
    void analyze_layer_stack();
    // The angle inside the emitting layer (degrees); 90 beyond the critical angle.
    float get_internal_angle(bool refl, float wavenumber);
    // The emission of the emitting layer's coherent group through its upper and its lower
    // boundary, for the polarization.
    double coherent_emission_in_reflection(int32_t lpol, float wavenumber);
    double coherent_emission_in_transmission(int32_t lpol, float wavenumber);
    // "Distribution" and "Spatial distribution of emitters": the emitter distribution's window.
    void show_distribution();

    // The spectrum's parameters, then C1 ... C6 of the emitter distribution.
    int32_t no_of_fit_parameters() override;

    // The photoluminescence spectrum's stream, then the emitter distribution's.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    QString emission_angle_text() const override { return out_angle_text; }
    void set_emission_angle_text(const QString& text) override { out_angle_text = text; }
    const Tgeneric_y_field& internal_efficiency() const override;

protected:
    float calc_PL_intensity(int32_t lpol, float wavenumber) override;
    bool own_parameter_name(int32_t k, QString& name) override;
    bool get_own_parameter(int32_t k, int32_t& decimals, float& value) override;
    bool set_own_parameter(int32_t k, float value) override;

    // "EL spectrum 2": the list always prepared, the lower correction factor's layers exchanged
    // and every intensity times the factor of the excitation direction.
    bool second_form = false;

    // The working values of one computation.
    bool refl = true;
    int32_t emitting_interface_index = -1;
    int32_t emitting_space_index = -1;
    // 0 the only group, 1 the top group, 2 the bottom group, 3 a middle group.
    int32_t position_emitting_layer = 0;
    float internal_angle = 0.0f;
    bool emitter_found = false;
    // Per emitter its depth below the layer's upper boundary (cm) and its density.
    std::vector<double> emitter_depth_;
    std::vector<double> emitter_density_;

private:
    // Hides the excitation's controls and adds those of the distribution.
    void build_distribution_controls();
    // What both coherent emissions start from: the layers bounding the emitting layer's group
    // (upper above it, lower below it), the amplitudes of the parts above (a) and below (b) as
    // seen from inside the emitting layer, i k0 q of the layer, its thickness (cm) and the
    // denominator of the multiple reflections inside it.
    struct group_amplitudes {
        int32_t upper = 0;
        int32_t lower = 0;
        Tcomplex r_a, t_a, r_b, t_b, ik0q;
        double d = 0;
        Tcomplex denominator;
    };
    group_amplitudes coherent_amplitudes(int32_t lpol, float wavenumber);
    double incoherent_emission(int32_t lpol, float wavenumber);
    double coherent_emission(int32_t lpol, float wavenumber);
    // T and R of the groups a ... b at the angle.
    struct partial_stack {
        double t;
        double r;
    };
    partial_stack partial(int32_t a, int32_t b, float angle, int32_t lpol, float wavenumber);
    // The attenuation in incoherent layer k over the distance (cm); its full thickness when the
    // distance is negative.
    double decay(int32_t k, double distance, float wavenumber);
    void prepare_emitters();
};

class TEL_Spectrum_Simulation2 : public TEL_Spectrum_Simulation {
    Q_OBJECT

public:
    explicit TEL_Spectrum_Simulation2(QWidget* owner = nullptr);
};
