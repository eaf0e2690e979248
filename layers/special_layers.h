#pragma once

// Layers with more than one material or more than a material: the scattering layer (an incoherent
// layer with Kubelka-Munk scattering properties) and the anisotropic layer (one material for the x
// and y directions, one for z).

#include "layers/layer.h"
#include "materials/km_scatterer.h"
#include "materials/mixture_parameters.h"

#include <memory>

class scattering_layer : public simple_layer {
public:
    // Incoherent, required generation 3.56, with the scatterer "KM scatterer".
    explicit scattering_layer(const QString& name);

    std::unique_ptr<nv_KM_scatterer> scattering_properties;
    // The scatterer's absorption and scattering coefficients at the current point, 1/cm.
    float km_absorption = 0;
    float km_scattering = 0;

    // The material's dielectric function and the scatterer's coefficients.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;

    // Column 2 (coherence) is refused with a message; column 3 as the simple layer. Always true.
    bool accept_value(int32_t n, const QString& value) override;
    // The scatterer's view.
    void edit() override;

    // The simple layer's stream, then the scatterer's kind name and stream.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
};

class anisotropic_layer : public simple_layer {
public:
    // The stack gives the layer its material holder (set_data) when it creates it by name.
    explicit anisotropic_layer(const QString& name);

    // The z material's dielectric function at the current point.
    float re_epsilon2 = 0;
    float im_epsilon2 = 0;
    // The material holder: matrix slot x and y, particle slot z. Owned by the layer.
    std::unique_ptr<Tanisotropic_data> aniso_data;

    // x, y into re_epsilon, im_epsilon; z into re_epsilon2, im_epsilon2.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    bool ok() override;
    // Refuses the deletion of either material.
    bool delete_ok(generic_keldo_object* the_object) override;
    // The last vacuum material of the list becomes both materials.
    void get_vacuum() override;
    void edit() override;
    QString string_out(int32_t n) override;

    // After the simple layer's stream the list positions of both materials (-1 none), each
    // followed by the material's kind name when there is one. A kind name that differs from the
    // material found is reported and the material kept; a position outside the list leaves the
    // slot empty.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
};
