#pragma once

// The colorimetric tables that the colour of a spectrum is computed from. The integral-quantity
// subsystem builds the process-wide tables at start-up (its table object derives from this class or
// fills one) and installs them in the_color_factors; the value fields only read them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class color_factors {
public:
    // The sample points of every colour computation.
    static constexpr int32_t sample_points = 81;
    // Observer 0 is the 2-degree, observer 1 the 10-degree observer.
    static constexpr int32_t observers = 2;

    virtual ~color_factors() = default;

    // Wavenumbers (1/cm) of the sample points.
    std::array<float, sample_points> c_wavenumber{};
    // Colour-matching functions; observer a at sample point i stands at a * 81 + i.
    std::array<float, observers * sample_points> x{};
    std::array<float, observers * sample_points> y{};
    std::array<float, observers * sample_points> z{};
    // Relative spectral power of illuminant u at sample point i: entry u * 81 + i.
    std::vector<float> illuminant;
    // White point of illuminant u for observer a: entry u * 2 + a.
    std::vector<float> xn;
    std::vector<float> yn;
    std::vector<float> zn;

    // The illuminants with a complete power table and white points.
    int32_t illuminant_count() const;
    // Whether illu_type and angle address an illuminant and an observer of the tables.
    bool holds(int32_t illu_type, int32_t angle) const;
};

// The process-wide tables; null until they are installed.
extern color_factors* the_color_factors;
