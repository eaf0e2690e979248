#pragma once

// The colorimetric tables that the colour of a spectrum is computed from. The integral-quantity
// subsystem builds the process-wide tables at start-up (its table object derives from this class or
// fills one) and installs them in the_color_factors; the value fields only read them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The weighting tables, each compiled in from one file of data/colour_tables when that file is shipped.
enum class weighting_table {
    cmf_2deg,
    cmf_10deg,
    illuminants,
    light_d65,
    solar_en410,
    uv_en410_1998,
    uv_en410_2011,
    solar_din67507,
    pmoon,
    test_colour_samples,
    iso9050_solar,
    iso9050_uv,
    iso9050_cie_damage,
    iso9050_skin_damage,
    iso13837_uv_a,
    iso13837_solar_a,
    iso13837_uv_b,
    iso13837_solar_b,
    nen2675,
    astm_g173,
    astm_e891,
    nfrc_vtc,
    count
};

// The file a table is compiled from, which is also the name it is reported by.
std::string_view weighting_table_file(weighting_table table);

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

    // Whether the table was compiled in.
    static bool installed(weighting_table table);
    // Whether the table was compiled in; when it was not, the first call per table writes
    // "Weighting table not installed: " and the table's name to the message board.
    bool require(weighting_table table) const;

private:
    mutable std::bitset<static_cast<size_t>(weighting_table::count)> reported_missing;
};

// The process-wide tables; null until they are installed.
extern color_factors* the_color_factors;
