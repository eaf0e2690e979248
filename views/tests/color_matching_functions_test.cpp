#include "views/color_matching_functions.h"

#include "objects/fields/weighting_table_data.h"

#include <gtest/gtest.h>

namespace {

// The 1 nm tables keep their published digits: every triple is the double of the file's text
// (the compiled doubles are checked against the text with the other tables), and many differ
// from their single-precision roundings.
TEST(color_matching_functions, triples_are_the_full_precision_values)
{
    const std::pair<TCIEStandardObserver, const char*> observers[] = {
        {CIEStandardObserver1931, "cmf_cie1931_2deg_1nm.csv"}, {CIESTandardObserver1964, "cmf_cie1964_10deg_1nm.csv"}};
    for (const auto& [observer, file] : observers) {
        SCOPED_TRACE(file);
        const std::span<const double> wavelength = weighting_table_precise_values(file, "wavelength_nm");
        const std::span<const double> x = weighting_table_precise_values(file, "xbar");
        const std::span<const double> y = weighting_table_precise_values(file, "ybar");
        const std::span<const double> z = weighting_table_precise_values(file, "zbar");
        ASSERT_EQ(wavelength.size(), 471u);
        int finer_than_single = 0;
        for (size_t i = 0; i < wavelength.size(); ++i) {
            const TColorMatch m = GetColorMatchTriple(observer, static_cast<int>(wavelength[i]));
            EXPECT_EQ(m.x, x[i]) << wavelength[i];
            EXPECT_EQ(m.y, y[i]) << wavelength[i];
            EXPECT_EQ(m.z, z[i]) << wavelength[i];
            if (m.x != static_cast<double>(static_cast<float>(m.x)))
                ++finer_than_single;
        }
        EXPECT_GT(finer_than_single, 400);
        // Outside 360 ... 830 nm the ends hold.
        EXPECT_EQ(GetColorMatchTriple(observer, 300).y, y.front());
        EXPECT_EQ(GetColorMatchTriple(observer, 900).y, y.back());
    }
}

}  // namespace
