#include "integral_quantities/colour_rendering_index.h"

#include "integral_quantities/tests/colour_fixture.h"

#include <cmath>

namespace colour_rendering_index_test {

class ColourRenderingIndexTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        q.the_spectrum_object = &spectrum;
    }
    float computed(float level)
    {
        set_constant(spectrum, level);
        q.valid_result = false;
        q.compute();
        EXPECT_TRUE(q.valid_result);
        return q.thevalue;
    }

    r_a q;
};

TEST_F(ColourRenderingIndexTest, ClearAndGreyGlazingRenderPerfectly)
{
    EXPECT_NEAR(computed(1.0f), 100, 1e-4);
    EXPECT_NEAR(computed(0.5f), 100, 1e-4);
}

TEST_F(ColourRenderingIndexTest, DerivedReferencesOfTheShippedTables)
{
    r_a::references reference;
    ASSERT_TRUE(r_a::derived_references(tables, reference));
    struct expected {
        int sample;
        float u, v, w;
    };
    for (const expected& e : {expected{1, 31.946f, 8.410f, 60.489f}, expected{5, -26.782f, -6.555f, 61.405f},
                              expected{8, 28.876f, -16.192f, 61.842f}}) {
        SCOPED_TRACE(e.sample);
        const r_a::uvw& r = reference[static_cast<size_t>(e.sample - 1)];
        EXPECT_NEAR(r.u, e.u, 0.002);
        EXPECT_NEAR(r.v, e.v, 0.002);
        EXPECT_NEAR(r.w, e.w, 0.002);
    }
}

// The published references of the samples under D65 do not match the shipped tables exactly:
// against them a clear glazing scores about 99.959, mostly through sample 5.
TEST_F(ColourRenderingIndexTest, PublishedReferencesMissTheShippedTables)
{
    const r_a::references published{{{31.94352722f, 8.409745216f, 60.48844528f},
                                     {15.21598244f, 23.79101372f, 59.73307037f},
                                     {-8.225852013f, 36.32929611f, 61.0796051f},
                                     {-33.24279022f, 18.64572144f, 60.24731827f},
                                     {-26.76174736f, -6.599323273f, 61.38145828f},
                                     {-18.70149231f, -28.77596283f, 60.5177269f},
                                     {9.852310181f, -26.55160713f, 60.14030457f},
                                     {28.87475967f, -16.19239235f, 61.84199524f}}};
    computed(1.0f);
    EXPECT_NEAR(q.index_against(published), 99.959, 0.001);
    const r_a::references own = q.coordinates();
    const auto delta_e = [&](size_t k) {
        return std::hypot(own[k].u - published[k].u, own[k].v - published[k].v, own[k].w - published[k].w);
    };
    EXPECT_NEAR(delta_e(4), 0.054, 0.001);
    for (size_t k : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_LE(delta_e(k), 0.005) << k + 1;
}

TEST_F(ColourRenderingIndexTest, ColouredGlazingLowersTheIndex)
{
    // Blue glass: only below 500 nm.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = spectrum.xval(i) < 500 ? 0.9f : 0.1f;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_LT(q.thevalue, 90);
}

TEST_F(ColourRenderingIndexTest, DarkOrMissingSpectrumLeavesTheValue)
{
    q.thevalue = 42.0f;
    set_constant(spectrum, 0.0f);
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 42.0f);
    q.the_spectrum_object = nullptr;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 42.0f);
}

TEST_F(ColourRenderingIndexTest, MeasuredDataOnlyWhenChosen)
{
    set_constant(spectrum, 1.0f);
    spectrum.experiment->set_range(380, 780, 81, spec_unit_type::nanometer);
    set_constant(*spectrum.experiment, 0.0f);
    q.spectrum_internal = integral_quantity::spectrum_experiment;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    q.spectrum_internal = integral_quantity::spectrum_not_chosen;
    q.compute();
    EXPECT_TRUE(q.valid_result);
}

}  // namespace colour_rendering_index_test
