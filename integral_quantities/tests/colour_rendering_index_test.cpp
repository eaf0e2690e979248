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

// The shipped test colour samples agree at every point with the CIE data set, yet against the
// fixed references under D65 a clear glazing scores 99.9586 rather than 100: sample 5 lands 0.054
// away from its reference, the others within 0.005. A neutral grey scores the same.
TEST_F(ColourRenderingIndexTest, ClearAndGreyGlazingAgainstTheFixedReferences)
{
    const float clear = computed(1.0f);
    EXPECT_NEAR(clear, 99.9586, 1e-3);
    const r_a::references own = q.coordinates();
    const r_a::references& fixed = r_a::reference();
    for (size_t k = 0; k < own.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const double delta_e =
            std::hypot(own[k].u - fixed[k].u, own[k].v - fixed[k].v, own[k].w - fixed[k].w);
        if (k == 4)
            EXPECT_NEAR(delta_e, 0.054, 0.001);
        else
            EXPECT_LE(delta_e, 0.005);
    }
    EXPECT_NEAR(computed(0.5f), clear, 1e-4);
}

TEST_F(ColourRenderingIndexTest, BlueGlazingScoresAsTheMethodComputedOutsideTheProgram)
{
    // 0.9 below 500 nm, 0.1 from 500 nm on. Ra 10.677 is the method worked through in double
    // precision on the shipped tables, with the fixed references.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = spectrum.xval(i) < 500 ? 0.9f : 0.1f;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_NEAR(q.thevalue, 10.677, 0.01);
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
