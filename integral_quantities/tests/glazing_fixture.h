#pragma once

// Glazings for the thermal quantities, built through the layer-stack controller as a user builds
// them: panes of 4 mm "Glass" whose uncoated faces reflect 11 % in the infrared (normal emissivity
// 0.89, effective 0.8366), gas gaps of air, argon or krypton with their stored properties, opaque
// metal films of a chosen infrared reflectance as coatings, and a simulated spectrum on the stack.
// The shipped colour tables are installed.

#include "integral_quantities/tests/quantity_fixture.h"
#include "layers/tests/controller_fixture.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"

#include <cmath>
#include <memory>
#include <vector>

namespace glazing_fixture {

// n of a glass face reflecting 11 % at normal incidence.
inline const double glass_index = (1 + std::sqrt(0.11)) / (1 - std::sqrt(0.11));
inline constexpr float pane_cm = 0.4f;

struct ply {
    QString kind;
    QString material;
    float thickness_cm;
};

inline ply pane(const QString& material = QStringLiteral("Glass"))
{
    return {QStringLiteral("Thick layer"), material, pane_cm};
}
inline ply gap(const QString& gas, float mm)
{
    return {QStringLiteral("Thick layer"), gas, mm * 0.1f};
}
inline ply coating(const QString& material)
{
    return {QStringLiteral("Thin film"), material, 1e-4f};
}

// n = k of a metal that reflects r at normal incidence from air: ((n-1)^2 + n^2) / ((n+1)^2 + n^2) = r.
inline double metal_index_for(double r)
{
    const double a = 2 - 2 * r;
    const double b = -2 - 2 * r;
    const double c = 1 - r;
    return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
}

}  // namespace glazing_fixture

class glazing_test : public controller_test {
protected:
    void SetUp() override
    {
        controller_test::SetUp();
        tables.create();
        the_color_factors = &tables;
        materials.add_index(QStringLiteral("Glass"), glazing_fixture::glass_index);
        add_gas(QStringLiteral("Air"), 1.232f, 1.761e-5f, 0.02496f, 1008.0f);
        add_gas(QStringLiteral("Argon"), 1.699f, 2.164e-5f, 0.01684f, 519.0f);
        add_gas(QStringLiteral("Krypton"), 3.56f, 2.4e-5f, 0.0090f, 245.0f);
        for (const double r : {0.9, 0.97}) {
            const double n = glazing_fixture::metal_index_for(r);
            materials.add_index(QStringLiteral("Metal ") + QString::number(r), n, n);
        }
    }
    void TearDown() override
    {
        the_color_factors = nullptr;
        file_object_version = program_object_version;
        controller_test::TearDown();
    }

    void add_gas(const QString& name, float density, float viscosity, float conductivity, float heat)
    {
        nv_dielectric_function& gas = materials.add_index(name, 1.0, 0.0, density);
        gas.dynamic_viscosity = viscosity;
        gas.thermal_conductivity = conductivity;
        gas.specific_heat = heat;
    }

    // The stack of the plies between two vacuum halfspaces, outside at the top; the spectrum
    // computes from it.
    Tlayer_controller& glazing(const std::vector<glazing_fixture::ply>& plies)
    {
        QStringList kinds{QStringLiteral("Halfspace")};
        for (const auto& ply : plies)
            kinds << ply.kind;
        kinds << QStringLiteral("Halfspace");
        stack = stack_of(kinds);
        for (size_t i = 0; i < plies.size(); ++i) {
            stack->assign_material_to_layer(plies[i].material, int32_t(i + 1));
            layer_at(*stack, int32_t(i + 1)).thickness = plies[i].thickness_cm;
        }
        spectrum.layer_stack = stack.get();
        return *stack;
    }

    // A quantity of the class bound to the spectrum.
    template <class Quantity, class... Arguments>
    std::unique_ptr<Quantity> bound(Arguments&&... arguments)
    {
        auto quantity = std::make_unique<Quantity>(std::forward<Arguments>(arguments)...);
        quantity->the_spectrum_object = &spectrum;
        return quantity;
    }

    color_factors tables;
    std::unique_ptr<Tlayer_controller> stack;
    TSpectrum_simulation spectrum;
};
