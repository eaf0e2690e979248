#pragma once

// The absorbed power per micron of depth through a whole layer stack, coherent groups and
// incoherent layers alike, lit by a plane wave from the top (angle below 90) or the bottom. Unlike
// the absorption distribution it builds no matrices of its own: it reads the partial waves and the
// incoherent intensities that the stack's own computation leaves (compute_waves,
// compute_intensity_flow). Depths run upward from the bottom halfspace's boundary (0).

#include "spectra/absorption_distribution.h"

#include <span>

struct flattened_stack;

class TLocal_absorption : public TAbsorption_distribution {
    Q_OBJECT

public:
    explicit TLocal_absorption(QWidget* owner = nullptr);

    // The series over the stack; nothing without a stack or when it does not flatten.
    void recalc() override;
    // 0 below 0; otherwise the first layer from 1 up whose upper boundary lies at or above z (a
    // depth on a boundary belongs to the lower layer), the top halfspace beyond all layers.
    int32_t calc_index_of_layer(double z) override;
    // The first incoherent layer (space) that covers z, else -1.
    int32_t calc_index_of_space(double z);
    // The first coherent group whose layers include calc_index_of_layer(z), else -1.
    int32_t calc_index_of_interface(double z);
    // The values of the depth grid at one wavenumber into values (no_points of them), for the
    // stack as prepare_layer_list_new left it; a depth without a value keeps its entry. Files
    // nothing and allocates nothing once the stack's arrays have their size.
    void depth_values(float wavenumber, std::span<float> values);

protected:
    // The two partial waves at a depth (E1 the wave travelling away from the incidence side) and
    // those of the opposite direction of light; single_wave where a halfspace carries E1 only.
    struct local_waves {
        Tcomplex e1{0, 0};
        Tcomplex e2{0, 0};
        Tcomplex r1{0, 0};
        Tcomplex r2{0, 0};
        bool single_wave = false;
    };
    // Light from the bottom halfspace.
    bool from_bottom() const { return angle >= 90.0f; }
    const flattened_stack& stack() const;
    local_waves waves_at(int32_t layer, double z, double wavenumber) const;
    // The value at depth z (cm) in the layer for the point the stack was computed at; false where
    // none is defined (the point keeps its previous value).
    virtual bool local_value(int32_t layer, double z, double wavenumber, float& value);
    // The space k of the incoherent layer, or -1 when the layer is coherent.
    int32_t space_of_layer(int32_t layer) const;
};
