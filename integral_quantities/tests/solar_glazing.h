#pragma once

// Absorbing panes for the solar quantities and their values by hand: an uncoated pane of 4 mm
// green glass (n 1.52, k 2e-6) as an incoherent slab, and two panes with the interreflections
// between them, as EN 410 writes them.

#include "integral_quantities/tests/glazing_fixture.h"

#include <cmath>
#include <numbers>
#include <span>

namespace solar_glazing {

inline constexpr double green_n = 1.52;
inline constexpr double green_k = 2e-6;

struct slab {
    double r = 0;
    double t = 0;
    double a() const { return 1 - r - t; }
};

// The 4 mm green pane at the wavenumber: faces of Fresnel reflectance, internal transmittance
// exp(-4 pi k nu d), all multiple reflections.
inline slab green_pane(double wavenumber)
{
    const double face = std::pow((green_n - 1) / (green_n + 1), 2);
    const double inside = std::exp(-4 * std::numbers::pi * green_k * wavenumber * glazing_fixture::pane_cm);
    const double l = 1 - face * face * inside * inside;
    return {face + (1 - face) * (1 - face) * inside * inside * face / l, (1 - face) * (1 - face) * inside / l};
}

// Solar weighted values of a single or double green glazing.
struct solar_values {
    double tau = 0;
    double rho = 0;
    double alpha_1 = 0;
    double alpha_2 = 0;
};

inline solar_values green_glazing(std::span<const float> wavenumbers, std::span<const float> weights, int panes)
{
    solar_values v;
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        const slab p = green_pane(wavenumbers[i]);
        const double w = weights[i];
        if (panes == 1) {
            v.tau += w * p.t;
            v.rho += w * p.r;
            v.alpha_1 += w * p.a();
            continue;
        }
        const double f = 1 / (1 - p.r * p.r);
        v.tau += w * p.t * p.t * f;
        v.rho += w * (p.r + p.t * p.t * p.r * f);
        v.alpha_1 += w * (p.a() + p.a() * p.t * p.r * f);
        v.alpha_2 += w * p.a() * p.t * f;
    }
    return v;
}

}  // namespace solar_glazing

class solar_glazing_test : public glazing_test {
protected:
    void SetUp() override
    {
        glazing_test::SetUp();
        materials.add_index(QStringLiteral("Green"), solar_glazing::green_n, solar_glazing::green_k);
    }
    static glazing_fixture::ply green() { return glazing_fixture::pane(QStringLiteral("Green")); }

    // Fills a weighting of the tables with points evenly spread from 300 to 2500 nm, equal weights
    // summing to 1, and marks it filled.
    void install_even_table(weighting_table table, std::span<float> wavenumbers, std::span<float> weights)
    {
        const auto points = wavenumbers.size();
        for (size_t i = 0; i < points; ++i) {
            const double nm = 300 + 2200.0 * double(i) / double(points - 1);
            wavenumbers[i] = float(1e7 / nm);
            weights[i] = 1.0f / float(points);
        }
        tables.mark_filled(table);
    }
};
