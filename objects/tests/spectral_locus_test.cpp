/*
 * Pins down the table that spectral_locus() returns: its two end wavelengths, the chromaticities
 * at three indexes and an even step.
 */
#include "objects/fields/spectral_locus.h"

#include <gtest/gtest.h>

namespace {

TEST(spectral_locus, chromaticities_of_the_1nm_observer_every_5nm)
{
    const auto& locus = spectral_locus();
    EXPECT_EQ(locus.front().wavelength, 380.0f);
    EXPECT_EQ(locus.back().wavelength, 700.0f);
    struct expected_point {
        size_t index;
        double x;
        double y;
    };
    // 380 nm has y = 0.0050 here; the four-decimal 5 nm table would give 0 (ybar rounds to 0.0000).
    for (const expected_point p : {expected_point{0, 0.1741, 0.0050}, expected_point{34, 0.3016, 0.6923},
                                   expected_point{64, 0.7347, 0.2653}}) {
        EXPECT_DOUBLE_EQ(locus[p.index].x, p.x) << locus[p.index].wavelength;
        EXPECT_DOUBLE_EQ(locus[p.index].y, p.y) << locus[p.index].wavelength;
    }
    // With the ends fixed at 380 and 700 nm, steps of 5 force 65 points, so index 34 is 550 nm and
    // index 64 the last point.
    for (size_t i = 1; i < locus.size(); ++i)
        EXPECT_EQ(locus[i].wavelength - locus[i - 1].wavelength, 5.0f);
}

} // namespace
