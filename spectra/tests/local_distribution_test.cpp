/*
 * Checks the depth curves of absorption and local field in a layer stack against independent
 * results: the matrix based distributions, the stack's own reflectance and transmittance, and the
 * sum of partial waves. The fixture adds an absorbing material, and its template helper ties a
 * distribution to the stack, sets one wavelength and a depth range and computes it before handing
 * it over. The tests then compare the curve point by point or integrate it over depth. The clock
 * behind the field snapshot is shared static state, so it is saved before a test and put back
 * after it.
 */
#include "spectra/local_field.h"
#include "spectra/tests/spectrum_fixture.h"

#include <QComboBox>

#include <cmath>
#include <complex>

namespace local_distribution_test {

using field_test_support::generation_guard;

class LocalDistribution : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        scripted_dialogs().clear();
        // The root turns the permittivity 4 + 0.4i into a refractive index of about 2.0025 +
        // 0.0999i, because add_index takes the real and imaginary parts of the index.
        const std::complex<double> index = std::sqrt(std::complex<double>(4.0, 0.4));
        materials.add_index(QStringLiteral("Absorber"), index.real(), index.imag());
        saved_clock_ = TLocal_field::time_of_day;
    }
    void TearDown() override
    {
        TLocal_field::time_of_day = saved_clock_;
        spectrum_test::TearDown();
    }

    template <class Distribution>
    std::unique_ptr<Distribution> distribution(float wavelength, float z_min, float z_max, int32_t depths,
                                               float angle = 0.0f)
    {
        // The list of stacks is assigned before a stack is chosen, and recalc comes last so that
        // it sees the finished settings. Equal limits with one point give a single curve, the one
        // values() reads as spectrum 0. A setting changed on the returned object needs another
        // recalc.
        auto made = std::make_unique<Distribution>();
        made->layer_stacks = &stacks;
        made->use_layer_stack(stack());
        made->spec_min = made->spec_max = wavelength;
        made->spec_points = 1;
        made->angle = angle;
        made->min = z_min;
        made->max = z_max;
        made->no_points = depths;
        made->parameters_to_controls();
        made->recalc();
        return made;
    }

    static const std::vector<float>& values(const TElectric_field_distribution& made)
    {
        // The result refers into the distribution, so it must not outlive it; callers that
        // recalculate or drop the object take a copy first.
        return made.list->spectrum(0)->y_data;
    }

    // The trapezoid sum of the curve over its depth grid (micron).
    static double integral(const TElectric_field_distribution& made)
    {
        const std::vector<float>& y = values(made);
        // There is one interval less than there are points, so the curve needs at least two of
        // them: 2001 points over 0.1 micron give a step of 0.00005 micron.
        const double step = double(made.max - made.min) / double(y.size() - 1);
        double sum = 0;
        for (size_t i = 1; i < y.size(); ++i)
            sum += 0.5 * step * (double(y[i]) + double(y[i - 1]));
        return sum;
    }


private:
    std::function<double()> saved_clock_;
};

TEST_F(LocalDistribution, CoherentStackAgreesWithTheOwnMatrixDistributions)
{
    materials.add_index(QStringLiteral("Low"), 1.38);
    // Thicknesses are in centimetres, so 60e-7 is 60 nm. A layer added later lies below the
    // earlier ones: Low fills 0 to 0.09 micron above the glass and the absorber 0.09 to 0.15
    // micron.
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 60e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Low"), 90e-7f);
    // Depths between the boundaries (0, 0.09, 0.15 micron), where both agree on the layer.
    const auto local = distribution<TLocal_absorption>(500.0f, -0.2f, 0.3f, 51, 30.0f);
    const auto own = distribution<TAbsorption_distribution>(500.0f, -0.2f, 0.3f, 51, 30.0f);
    const auto field = distribution<TLocal_field>(500.0f, -0.2f, 0.3f, 51, 30.0f);
    const auto own_field = distribution<TElectric_field_distribution>(500.0f, -0.2f, 0.3f, 51, 30.0f);
    for (size_t i = 0; i < 51; ++i) {
        EXPECT_NEAR(values(*local)[i], values(*own)[i], 1e-4 + 1e-4 * values(*own)[i]) << i;
        EXPECT_NEAR(values(*field)[i], values(*own_field)[i], 1e-5) << i;
    }
    // The 51 depths lie 0.01 micron apart from -0.2 micron upwards, so index 32 is 0.12 micron and
    // index 5 is -0.15 micron.
    EXPECT_GT(values(*local)[32], 0.0f);  // inside the absorber (0.09 .. 0.15 micron)
    EXPECT_EQ(values(*local)[5], 0.0f);   // in the glass
    // From the bottom (0.09 + 0.06 micron of stack): interface heights from the bottom.
    ASSERT_EQ(local->interface_positions.size(), 4u);
    EXPECT_NEAR(local->interface_positions[1], 0.09f, 1e-6);
    EXPECT_NEAR(local->interface_positions[2], 0.15f, 1e-6);
}

TEST_F(LocalDistribution, DepthsOnBoundariesBelongToTheLowerLayer)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 50e-7f);
    auto made = distribution<TLocal_absorption>(500.0f, 0.0f, 0.1f, 3);
    struct depth_case {
        double z;
        int32_t layer;
    };
    // Bottom-up: 0 the glass halfspace, 1 the 50 nm film, 2 the absorber, 3 the top halfspace.
    const double lower_top = double(50e-7f);
    // Both sums start from the rounded float thicknesses, because a boundary written as a double
    // literal could fall just beside the layer's own. A depth exactly on a boundary counts for the
    // layer beneath it: lower_top gives 1, and 51e-7 gives 2. Depth 0.0 is the exception, as it
    // belongs to the film and not to the glass halfspace.
    const double upper_top = lower_top + double(100e-7f);
    for (const depth_case& c : {depth_case{-1e-6, 0}, depth_case{0.0, 1}, depth_case{lower_top, 1},
                                depth_case{51e-7, 2}, depth_case{upper_top, 2}, depth_case{151e-7, 3}})
        EXPECT_EQ(made->calc_index_of_layer(c.z), c.layer) << c.z;
    // Thin films alone leave no incoherent space in the stack, hence -1, and the depth falls into
    // the one coherent group, number 0.
    EXPECT_EQ(made->calc_index_of_space(10e-7), -1);
    EXPECT_EQ(made->calc_index_of_interface(10e-7), 0);
}

TEST_F(LocalDistribution, AbsorbedFractionsBalanceReflectionAndTransmission)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    for (const float wavelength : {400.0f, 633.0f}) {
        // The depth range is exactly the film. The curve is absorption per micron, so its integral
        // is the absorbed fraction that completes r + t to 1.
        const auto made = distribution<TLocal_absorption>(wavelength, 0.0f, 0.1f, 2001);
        const auto [r, t] = r_t(wavelength);
        EXPECT_NEAR(r + t + integral(*made), 1.0, 1e-3) << wavelength;
    }
}

TEST_F(LocalDistribution, IncoherentPlateUnderTheFilmCarriesItsIntensities)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    // The index is about 1.5 + 6.7e-6i. At 550 nm that gives an absorption of about 1.5 per cm, so
    // one pass through 0.1 cm loses roughly 14 percent, enough to matter in the balance.
    const std::complex<double> glass = std::sqrt(std::complex<double>(2.25, 2e-5));
    materials.add_index(QStringLiteral("Grey glass"), glass.real(), glass.imag());
    add_layer(QStringLiteral("Thick layer"), QStringLiteral("Grey glass"), 0.1f);  // 1 mm
    ASSERT_TRUE(stack().prepare_layer_list_new());
    ASSERT_EQ(stack().simple_layer_list.space_list.size(), 1u);
    const float wavelength = 550.0f;
    // The plate spans 0 .. 1000 micron, the film 1000 .. 1000.1 micron.
    const auto plate = distribution<TLocal_absorption>(wavelength, 0.0f, 1000.0f, 2001);
    // Near 1000 a float moves in steps of about 0.00006, so 1000.1f makes the range 0.09998 micron
    // instead of 0.1. The loss is far below the margin of the balance.
    const auto film = distribution<TLocal_absorption>(wavelength, 1000.0f, 1000.1f, 2001);
    const double in_plate = integral(*plate);
    const double in_film = integral(*film);
    EXPECT_GT(in_plate, 0.0);
    EXPECT_GT(in_film, 0.1);
    for (const float value : values(*plate))
        EXPECT_GT(value, 0.0f);
    const auto [r, t] = r_t(wavelength);
    EXPECT_NEAR(r + t + in_plate + in_film, 1.0, 1e-3);
}

TEST_F(LocalDistribution, LocalFieldQuantities)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    TLocal_field::time_of_day = [] { return 0.25; };
    const auto reflected = [&](float angle) {
        // The quantity must be set before recalc, and distribution() has already computed when it
        // returns, so the object is built by hand here.
        auto made = std::make_unique<TLocal_field>();
        made->layer_stacks = &stacks;
        made->use_layer_stack(stack());
        made->spec_min = made->spec_max = 500.0f;
        made->spec_points = 1;
        made->angle = angle;
        made->min = -0.3f;
        made->max = 0.4f;
        made->no_points = 8;
        made->set_computed_quantity(3);
        made->parameters_to_controls();
        made->recalc();
        return values(*made);
    };
    // From the top the glass below carries only the transmitted wave, from the bottom the air above.
    const std::vector<float> from_top = reflected(0.0f);
    const std::vector<float> from_bottom = reflected(180.0f);
    // The eight depths are 0.1 micron apart from -0.3 micron: indexes 0 to 2 lie in the glass, 6
    // and 7 at 0.3 and 0.4 micron in the air above the film.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(from_top[i], 0.0f) << i;
        EXPECT_NE(from_bottom[i], 0.0f) << i;
    }
    for (size_t i = 6; i < 8; ++i) {
        EXPECT_NE(from_top[i], 0.0f) << i;
        EXPECT_EQ(from_bottom[i], 0.0f) << i;
    }

    // The snapshot moves with the time of day; both waves together make quantity 1.
    auto made = distribution<TLocal_field>(500.0f, 0.01f, 0.09f, 5);
    const auto at = [&](int32_t quantity, double time) {
        // The stored clock outlives this call, so it must hold the time by value.
        TLocal_field::time_of_day = [time] { return time; };
        made->set_computed_quantity(quantity);
        made->recalc();
        return values(*made);
    };
    const std::vector<float> both = at(1, 0.1);
    const std::vector<float> transmitted = at(2, 0.1);
    const std::vector<float> back = at(3, 0.1);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(both[i], transmitted[i] + back[i], 1e-6);
    EXPECT_NE(at(1, 0.1), at(1, 0.1000001));
}

TEST_F(LocalDistribution, QuantityIsStoredFromGenerationAbove37)
{
    const generation_guard generations;
    auto made = std::make_unique<TLocal_field>();
    made->layer_stacks = &stacks;
    made->set_computed_quantity(2);
    EXPECT_EQ(made->quantity_selection->currentIndex(), 2);
    const QByteArray current = stored(*made, current_program_object_version);
    const QByteArray at_37 = stored(*made, 3.7f);
    const QByteArray at_36 = stored(*made, 3.6f);

    for (const auto& [bytes, generation, quantity] :
         {std::tuple{current, current_program_object_version, 2}, std::tuple{at_37, 3.7f, 2},
          std::tuple{at_36, 3.6f, 0}}) {
        TLocal_field loaded;
        loaded.layer_stacks = &stacks;
        // The object starts at 1, which no stream is expected to give, so both the stored 2 and
        // the fallback 0 for generation 3.6 must come from the load.
        loaded.set_computed_quantity(1);
        EXPECT_EQ(load(loaded, bytes, generation), 0) << generation;
        EXPECT_EQ(loaded.computed_quantity, quantity) << generation;
        EXPECT_EQ(loaded.quantity_selection->currentIndex(), quantity);
    }
    EXPECT_EQ(made->type_spec.text(), QStringLiteral("Local field"));
    EXPECT_EQ(made->windowTitle(), QStringLiteral("Local_field"));
}

}  // namespace local_distribution_test
