#include "integral_quantities/emissivity.h"

#include "integral_quantities/tests/quantity_fixture.h"
#include "spectra/spectrum_simulation.h"

#include <algorithm>

namespace emissivity_test {

class EmissivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        spectrum.set_range(2, 60, 581, spec_unit_type::micron);
    }
    void TearDown() override { destroy_message_board(); }

    TSpectrum_simulation spectrum;
};

TEST_F(EmissivityTest, ConstantReflectances)
{
    struct expected {
        float reflectance;
        double normal;
        double effective;
    };
    for (const expected& e : {expected{1, 0, 0}, expected{0.9f, 0.1, 0.114}, expected{0.95f, 0.05, 0.059},
                              expected{0, 1, 0.92778}}) {
        SCOPED_TRACE(e.reflectance);
        std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), e.reflectance);
        emissivity_n n;
        emissivity_e eff;
        for (integral_quantity* q : {static_cast<integral_quantity*>(&n), static_cast<integral_quantity*>(&eff)}) {
            q->the_spectrum_object = &spectrum;
            q->compute();
            EXPECT_TRUE(q->valid_result);
        }
        EXPECT_NEAR(n.thevalue, e.normal, 1e-6);
        EXPECT_NEAR(eff.thevalue, e.effective, 5e-6);
    }
}

TEST_F(EmissivityTest, OnlyTheThirtyWavelengthsCount)
{
    // Reflectance 1 except a dip at 10 um, between 9.7 and 10.2: no point of the method there.
    std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), 1.0f);
    spectrum.y_data[static_cast<size_t>(spectrum.closest_point(10.0f))] = 0.0f;
    // A reflectance of 0 at 50 um and beyond counts once.
    std::fill(spectrum.y_data.begin() + spectrum.closest_point(50.0f), spectrum.y_data.end(), 0.0f);
    emissivity_n n;
    n.the_spectrum_object = &spectrum;
    n.compute();
    EXPECT_NEAR(n.thevalue, 1.0 / 30, 1e-6);
}

TEST_F(EmissivityTest, WithoutSpectrumTheValueStaysUnconverted)
{
    emissivity_e eff;
    eff.thevalue = 0.2f;
    eff.valid_result = true;
    eff.compute();
    EXPECT_FALSE(eff.valid_result);
    EXPECT_EQ(eff.thevalue, 0.2f);
}

}  // namespace emissivity_test
