/*
 * Picks the chromaticity points of the spectral locus out of a table of colour-matching functions.
 * The array is built on the first call of spectral_locus() and the same one is returned
 * afterwards.
 */
#include "objects/fields/spectral_locus.h"

#include "objects/fields/weighting_table_data.h"

#include <cmath>

namespace {

constexpr const char* table = "cmf_cie1931_2deg_1nm.csv";

double four_decimals(double v)
{
    return std::round(v * 1e4) / 1e4;
}

std::array<chromaticity_point, 65> built_locus()
{
    std::array<chromaticity_point, 65> locus{};
    const auto wavelength = weighting_table_values(table, "wavelength_nm");
    const auto x = weighting_table_values(table, "xbar");
    const auto y = weighting_table_values(table, "ybar");
    const auto z = weighting_table_values(table, "zbar");
    size_t point = 0;
    for (size_t i = 0; i < wavelength.size() && point < locus.size(); ++i) {
        const float nm = wavelength[i];
        // Keeps 380, 385, 390 and so on and skips 383, for example. The 65th point is 380 + 64 * 5
        // = 700, where the full array ends the loop.
        if (nm < 380 || std::fmod(nm - 380, 5.0f) != 0)
            continue;
        const double sum = static_cast<double>(x[i]) + y[i] + z[i];
        // Dividing by the sum of all three leaves x + y + z = 1, so z need not be stored.
        locus[point++] = {nm, four_decimals(x[i] / sum), four_decimals(y[i] / sum)};
    }
    return locus;
}

} // namespace

const std::array<chromaticity_point, 65>& spectral_locus()
{
    static const std::array<chromaticity_point, 65> locus = built_locus();
    return locus;
}
