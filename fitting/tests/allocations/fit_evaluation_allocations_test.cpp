// One evaluation of a fit of the one-layer model (trial values sent, materials and spectra updated,
// the spectra list's deviation): once the first evaluations have sized the model's arrays, later
// ones allocate nothing, whether the spectrum reads one polarization's R or both polarizations' T.
#include "bench/allocation_counter.h"
#include "bench/one_layer_model.h"

#include <gtest/gtest.h>

namespace fit_evaluation_allocations_test {

struct spectrum_case {
    uint8_t type;
    uint8_t polarization;
    float angle;
};

TEST(fit_evaluation, allocates_nothing_after_the_first)
{
    one_layer::engine_model model;
    const double at_known = model.deviation(one_layer::known);
    EXPECT_GT(model.deviation(one_layer::start), 1e6 * at_known);
    for (const spectrum_case& c :
         {spectrum_case{reflectance, 0, 0.0f}, spectrum_case{transmittance, 2, 45.0f}}) {
        SCOPED_TRACE(int(c.type));
        TSpectrum_simulation& spectrum = *model.spectrum;
        spectrum.spectrum_type = c.type;
        spectrum.polarization_type = c.polarization;
        spectrum.incidence_angle = c.angle;
        spectrum.parameters_to_controls();
        one_layer::parameters x = one_layer::start;
        model.deviation(x);
        const long before = heap_allocations();
        double previous = -1.0;
        for (int k = 0; k < 40; ++k) {
            x[size_t(k % 4)] *= k % 2 ? 1.0 + 1e-3 * double(k % 7 + 1) : 1.0 / (1.0 + 1e-3 * double(k % 5 + 1));
            const double deviation = model.deviation(x);
            EXPECT_GT(deviation, 0.0);
            EXPECT_NE(deviation, previous);
            previous = deviation;
        }
        EXPECT_EQ(heap_allocations() - before, 0);
    }
}

}  // namespace fit_evaluation_allocations_test
