/*
 * Checks the lookups of colour coordinates and observers by name and the conversions from XYZ and
 * L*a*b* to screen components. The first three tests pass literal values to free functions and
 * share no state. The last test builds the tables itself and lends them to the conversion through
 * the global pointer the_color_factors.
 */
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"

#include <gtest/gtest.h>

namespace {

TEST(colour_names, coordinates_and_observers_by_exact_name)
{
    struct named {
        const char16_t* name;
        int32_t index;
    };
    // x (6) and X (3) differ in case alone, so a lookup that ignored case would mix them up.
    for (const named n : {named{u"L*", 0}, named{u"X", 3}, named{u"Z", 5}, named{u"x", 6}, named{u"z", 8},
                          named{u"C*", 12}, named{u"u'", 14}, named{u"sB", 18}, named{u"l*", -1}, named{u"", -1},
                          named{u" L*", -1}})
        EXPECT_EQ(colorcoordinate(QString::fromUtf16(n.name)), n.index) << QString::fromUtf16(n.name).toStdString();
    for (int32_t i = 0; i < 19; ++i)
        EXPECT_EQ(colorcoordinate(colorcoordinate_string(i)), i);
    EXPECT_TRUE(colorcoordinate_string(19).isEmpty());
    // This count is 12 although 0 to 18 have names, so it is no bound for the loop above.
    EXPECT_EQ(no_colorcoordinates(), 12);

    EXPECT_EQ(observation_angle(QString::fromUtf16(u"2\u00B0")), 0);
    EXPECT_EQ(observation_angle(QString::fromUtf16(u"10\u00B0")), 1);
    EXPECT_EQ(observation_angle(QStringLiteral("10")), -1);
    EXPECT_EQ(observation_angle(QString::fromUtf16(u"10\u00BA")), -1); // masculine ordinal, not the degree sign
}

TEST(colour_conversions, rounding_to_screen_components)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. 255.5 would round to 256 and is
    // held at 255.
    const std::pair<float, int32_t> cases[] = {{254.5f, 254}, {255.5f, 255}, {300, 255}, {-0.4f, 0},
                                               {2.5f, 2},     {3.5f, 4},     {0.5f, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(force_to_0_255(value), expected) << value;
}

TEST(colour_conversions, srgb_components)
{
    EXPECT_EQ(sR_from_XYZ(95.04f, 100, 108.89f, 0), 255);
    EXPECT_EQ(sG_from_XYZ(95.04f, 100, 108.89f, 0), 255);
    EXPECT_EQ(sB_from_XYZ(95.04f, 100, 108.89f, 0), 255);
    EXPECT_EQ(sR_from_XYZ(0, 0, 0, 0), 0);
    // Mid grey Y = 20 under D65: linear 0.2 companded to 0.4845, 123.5 -> 124 on both observers' matrices.
    EXPECT_EQ(sG_from_XYZ(19.008f, 20, 21.778f, 0), 124);
    EXPECT_EQ(sR_from_XYZ(18.962f, 20, 21.467f, 1), 124);
    // A linear green of 0.002 takes the linear branch: 12.92 * 0.002 * 255 = 6.59 (the power would give 6.2).
    EXPECT_EQ(sG_from_XYZ(0, 0.2f / 1.8758f, 0, 0), 7);
    EXPECT_EQ(sR_from_XYZ(0, 100, 0, 0), 0); // a negative linear value
    EXPECT_EQ(sR_from_XYZ(95.04f, 100, 108.89f, 2), 0);
}

TEST(colour_conversions, lab_white_under_d65_is_white_on_screen)
{
    color_factors tables;
    tables.create();
    the_color_factors = &tables;
    int32_t r = -1, g = -1, b = -1;
    convert_lstar_astar_bstar_to_rgb(100, 0, 0, 1, 0, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 253);
    // The outputs still hold 255, 255 and 253, so a sum of 0 shows that the illuminant 99 clears
    // them.
    convert_lstar_astar_bstar_to_rgb(100, 0, 0, 99, 0, r, g, b);
    EXPECT_EQ(r + g + b, 0);
    // tables is a local of this test, so the pointer must not outlive it.
    the_color_factors = nullptr;
}

} // namespace
