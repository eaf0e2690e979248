/*
 * Checks compute_r_t_spectrum, which computes a whole row of wavenumbers in one call, against
 * compute_r_t at single wavenumbers, against characteristic matrices, and against itself under
 * other instruction sets, requests and data layouts. A test builds a stack from a top-down list
 * that is stored bottom-up, spreads its layer records over a spectrum, may then flatten or alter
 * single points, and compares last. That order matters, because filling the spectrum overwrites
 * such changes and the point comparison overwrites the layer records. The chosen instruction set
 * and the formula state live outside the stacks, so the tests that touch them set them again
 * before they end.
 */
#include "layers/stack_spectrum.h"

#include "bench/characteristic_matrix_reference.h"
#include "foundation/numerics/equation.h"
#include "foundation/numerics/instruction_sets.h"
#include "layers/compute_r_t.h"
#include "layers/tests/stack_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>

using namespace stack_fixture;

namespace {

// A layer's dielectric function at a wavenumber: a mild dispersion around its own value, so that
// every point of a spectrum differs.
void fill_spectrum(flattened_stack& stack, const std::vector<float>& wavenumbers)
{
    // The values lie layer by layer: layer j occupies the indices from j * points up to (j + 1) *
    // points - 1. With 131 points, layer 2 at point 127 is index 2 * 131 + 127 = 389. The helpers
    // and tests below that write or read single points rely on this layout.
    const size_t layers = stack.layers.size();
    const size_t points = wavenumbers.size();
    stack.spectrum.resize(layers, points);
    stack.spectrum.wavenumbers = wavenumbers;
    for (size_t j = 0; j < layers; ++j) {
        const flattened_layer& layer = stack.layers[j];
        for (size_t i = 0; i < points; ++i) {
            const float nu = wavenumbers[i];
            const size_t k = j * points + i;
            // The factor is 1 at 15000 and moves slowly away from it: at 9000 it is 1 - 1.2e-5.
            // That is small optically but well above the rounding of a single, so a value taken
            // from a distant point shows up in a comparison.
            stack.spectrum.re_epsilon[k] = layer.re_epsilon * (1 + 2e-6f * (nu - 15000) / 1000);
            // The change is a factor and not an offset, so a layer with a zero imaginary part
            // keeps exactly zero at every wavenumber. The lossless test depends on this.
            stack.spectrum.im_epsilon[k] = layer.im_epsilon * (1 + 1e-5f * (nu - 15000) / 1000);
            stack.spectrum.rho_correction[k] = layer.rho_correction * (1 - nu * 1e-6f);
            stack.spectrum.tau_correction[k] = layer.tau_correction * (1 - nu * 5e-7f);
            stack.spectrum.measured_transmittance[k] = layer.measured_transmittance * (1 - nu * 1e-6f);
            stack.spectrum.measured_reflectance_top[k] = layer.measured_reflectance_top;
            stack.spectrum.measured_reflectance_bottom[k] = layer.measured_reflectance_bottom * (1 + nu * 1e-6f);
            stack.spectrum.re_epsilon2[k] = layer.re_epsilon2 * (1 - 3e-6f * (nu - 15000) / 1000);
            stack.spectrum.im_epsilon2[k] = layer.im_epsilon2;
            stack.spectrum.km_absorption[k] = layer.km_absorption * (1 + nu * 1e-6f);
            stack.spectrum.km_scattering[k] = layer.km_scattering * (1 - nu * 1e-6f);
        }
    }
}

// Layer j's dielectric function takes its own value at every point of the spectrum.
void without_dispersion(flattened_stack& stack, size_t j)
{
    // The row length comes from the spectrum itself, so fill_spectrum has to run first; a later
    // fill would bring the dispersion back. Only the dielectric function is flattened: the
    // corrections, measured values and km values keep changing from point to point.
    const size_t points = stack.spectrum.points();
    std::fill_n(stack.spectrum.re_epsilon.begin() + std::ptrdiff_t(j * points), points, stack.layers[j].re_epsilon);
    std::fill_n(stack.spectrum.im_epsilon.begin() + std::ptrdiff_t(j * points), points, stack.layers[j].im_epsilon);
}

// The records take the spectrum's values at point i, as a preparation for that point leaves them.
void load_point(flattened_stack& stack, size_t i)
{
    // This overwrites the layer records, so after a loop over the points they hold the values of
    // the last one. A test that needs the original records has to copy them or build the stack
    // again.
    const size_t points = stack.spectrum.points();
    for (size_t j = 0; j < stack.layers.size(); ++j) {
        flattened_layer& layer = stack.layers[j];
        const size_t k = j * points + i;
        layer.re_epsilon = stack.spectrum.re_epsilon[k];
        layer.im_epsilon = stack.spectrum.im_epsilon[k];
        layer.rho_correction = stack.spectrum.rho_correction[k];
        layer.tau_correction = stack.spectrum.tau_correction[k];
        layer.measured_transmittance = stack.spectrum.measured_transmittance[k];
        layer.measured_reflectance_top = stack.spectrum.measured_reflectance_top[k];
        layer.measured_reflectance_bottom = stack.spectrum.measured_reflectance_bottom[k];
        layer.re_epsilon2 = stack.spectrum.re_epsilon2[k];
        layer.im_epsilon2 = stack.spectrum.im_epsilon2[k];
        layer.km_absorption = stack.spectrum.km_absorption[k];
        layer.km_scattering = stack.spectrum.km_scattering[k];
    }
}

// Within one unit in the last place of a single.
::testing::AssertionResult same_single(float spectrum, float point)
{
    // nextafter moves one representable step from the first value towards the second, so
    // neighbours pass and anything further apart fails. A NaN on either side fails too, even when
    // both are NaN, because it compares unequal to everything.
    if (spectrum == point || std::nextafter(spectrum, point) == point)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << spectrum << " from the spectrum, " << point << " at the point";
}

// Every point of the spectrum the stack holds against compute_r_t at that point, for s and p.
void expect_filled_points_agree(flattened_stack& stack, const std::vector<float>& wavenumbers, float angle)
{
    // The spectrum is computed before the first load_point, while the records are still as the
    // caller left them. A failing ASSERT returns from this helper only; the loops of the calling
    // test go on with their next combination.
    r_t_spectrum spectrum;
    ASSERT_EQ(compute_r_t_spectrum(stack, angle, spectrum), 0);
    ASSERT_EQ(spectrum.refl_s.size(), wavenumbers.size());
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        load_point(stack, i);
        for (uint8_t polarization : {0, 1}) {
            // Minus one is no possible reflectance or transmittance, so an output that compute_r_t
            // left unwritten while returning 0 would not match the spectrum.
            float r = -1;
            float t = -1;
            ASSERT_EQ(compute_r_t(stack, wavenumbers[i], angle, polarization, r, t), 0);
            const std::vector<float>& refl = polarization == 0 ? spectrum.refl_s : spectrum.refl_p;
            const std::vector<float>& trans = polarization == 0 ? spectrum.trans_s : spectrum.trans_p;
            ASSERT_TRUE(same_single(refl[i], r)) << "point " << i << " polarization " << int(polarization);
            ASSERT_TRUE(same_single(trans[i], t)) << "point " << i << " polarization " << int(polarization);
        }
    }
}

// Fills from the current records and then compares, which leaves the last point's values in them.
// A second call on the same stack therefore starts from slightly shifted values; the comparison
// still holds, since both computations read the same spectrum.
void expect_points_agree(flattened_stack& stack, const std::vector<float>& wavenumbers, float angle)
{
    fill_spectrum(stack, wavenumbers);
    expect_filled_points_agree(stack, wavenumbers, angle);
}

std::vector<float> wavenumbers_from(float first, float step, size_t count)
{
    // Each value comes from its index rather than from the one before, so rounding does not pile
    // up along the row. A negative step gives a descending spectrum: from 23000 by -90.25, 67
    // values end at 17043.5.
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = first + step * static_cast<float>(i);
    return values;
}

// Films alternately of n 1.46 and 2.3 + 0.01i, 50 to 150 nm, on glass under air.
flattened_stack twenty_layers_on_glass()
{
    // The thickness grows by 5 nm per film, so no two films are alike: i = 0 is the absorbing 2.3
    // film of 50 nm under the air, i = 19 the 1.46 film of 145 nm on the glass.
    std::vector<flattened_layer> top_down{medium(1.0)};
    for (int i = 0; i < 20; ++i)
        top_down.push_back(film(i % 2 == 0 ? complex(2.3, 0.01) : complex(1.46, 0), 50 + 5.0 * i));
    top_down.push_back(medium(1.52));
    return stack_top_down(top_down);
}

flattened_stack measured_plate_on_coated_glass()
{
    // The two reflectances differ, so a computation that mixed up the sides of the plate would
    // disagree with the other one. Either side leaves a loss: 1 - 0.3 - 0.5 = 0.2 from the top and
    // 1 - 0.1 - 0.5 = 0.4 from the bottom.
    flattened_layer plate = medium(1.5);
    plate.type_id = layer_type::plate_measured;
    plate.measured_reflectance_top = 0.3f;
    plate.measured_reflectance_bottom = 0.1f;
    plate.measured_transmittance = 0.5f;
    return stack_top_down({medium(1.0), film(2.0, 80), thick(1.52, 4), plate, thick(1.33, 1), medium(1.0)});
}

flattened_stack rough_stack()
{
    flattened_stack stack =
        stack_top_down({medium(1.0), film({2.0, 0.3}, 40), film(1.46, 100), thick(1.52, 3), film(2.2, 60),
                        medium(1.52)});
    // Counted bottom-up these are the substrate, the thick layer and the absorbing top film, so
    // rough and smooth layers alternate. fill_spectrum later scales both corrections with the
    // wavenumber: 0.8 becomes 0.7928 at 9000, which makes the factors of these boundaries change
    // from point to point.
    for (size_t j : {0, 2, 4}) {
        stack.layers[j].has_rough_interface = true;
        stack.layers[j].rho_correction = 0.8f;
        stack.layers[j].tau_correction = 0.95f;
    }
    return stack;
}

// Every kind of group and boundary the computation knows, with the formula the scattering-loss
// stack reads (kept by the caller while the stacks are computed).
struct stack_row {
    const char* name;
    // A function rather than a finished stack, so that each combination of angle and spectrum can
    // start from fresh records.
    std::function<flattened_stack()> stack;
};

std::vector<stack_row> stacks_of_every_kind(const formula_tree& formula)
{
    // The lambda keeps a reference to the caller's formula and runs only when the caller asks for
    // the stack, after this function has returned. The argument must therefore be a variable that
    // outlives the returned rows, not a temporary.
    const auto with_formula = [&formula] {
        flattened_stack stack = rough_stack();
        stack.use_scattering_loss_formula = true;
        stack.scattering_loss_formula = formula.get();
        stack.scattering_loss_parameter_value = {100, 1, 1, 1, 1, 1};
        return stack;
    };
    return {
        {"20 layers", twenty_layers_on_glass},
        {"incoherent layers",
         [] {
             // Thick layers split the films into a pair, a single absorbing film and a single
             // clear one. Two thick layers also touch with no film between them, and the light
             // leaves into an absorbing substrate.
             return stack_top_down({medium(1.0), film(2.35, 57), film(1.46, 95), thick({1.52, 1e-6}, 4),
                                    film({1.7, 0.02}, 80), thick(1.33, 0.5), thick(1.52, 2), film(2.35, 30),
                                    medium({1.46, 0.1})});
         }},
        {"measured plate", measured_plate_on_coated_glass},
        {"rough interfaces", rough_stack},
        {"scattering-loss formula", with_formula},
        // Phase angles beyond the range of the vector kernels.
        {"huge coherent layer", [] { return stack_top_down({medium(1.0), film(1.5, 2e10), medium(1.52)}); }},
    };
}

// Angles above 90 degrees mean light from below, at 180 minus the value from the normal: 180 is
// normal incidence from the substrate side and 125 is 55 degrees from that side.
constexpr float angles_of_every_kind[] = {0.0f, 35.0f, 70.0f, 180.0f, 125.0f};

// Block boundaries and the vector loops' remainders fall on different points in each; the spectra
// of a few points compute both polarizations side by side, in vectors partly filled.
std::vector<std::vector<float>> spectra_of_every_length()
{
    // A block holds 128 points, so 131 points make one full block and a second of three points,
    // while the other lengths stay within one block. The second spectrum descends, and the third
    // is a single point, for which the step does not matter.
    return {wavenumbers_from(9000, 113.5f, 131), wavenumbers_from(23000, -90.25f, 67), wavenumbers_from(15000, 0, 1),
            wavenumbers_from(19000, 57.0f, 6), wavenumbers_from(11000, 211.0f, 29)};
}

}  // namespace

// Runs each kind of stack at each angle through the five spectra. One stack serves all five, so
// the fills after the first start from the records that the last compared point left.
TEST(StackSpectrum, EveryPointAgreesWithThePointComputationWhereverItStands)
{
    const formula_tree formula = FunktionsAnalyse("EXP(0-Z/C1)*(1-X/1E6)");
    ASSERT_TRUE(formula);
    for (const stack_row& r : stacks_of_every_kind(formula))
        for (float angle : angles_of_every_kind) {
            SCOPED_TRACE(testing::Message() << r.name << " at " << angle);
            flattened_stack stack = r.stack();
            for (const std::vector<float>& wavenumbers : spectra_of_every_length())
                expect_points_agree(stack, wavenumbers, angle);
        }
    // Comes after the last stack that reads the formula has been computed.
    reset_formula_state();
}

// The computation built for each instruction set the processor offers gives the values of the
// basic one.
TEST(StackSpectrum, EveryInstructionSetGivesTheValuesOfTheBasicSet)
{
    const instruction_set best = best_instruction_set();
    if (best == instruction_set::basic)
        GTEST_SKIP() << "the processor offers no instruction set beyond the basic one";
    const formula_tree formula = FunktionsAnalyse("EXP(0-Z/C1)*(1-X/1E6)");
    ASSERT_TRUE(formula);
    // Equal values give 0 at once, which also avoids 0 / 0 when both are zero, as for a
    // transmittance that vanishes. The difference is taken in doubles, so forming it adds no
    // rounding of singles. A NaN on one side yields NaN, which fails the ASSERT_LE below.
    const auto relative_difference = [](float a, float b) {
        return a == b ? 0.0 : std::fabs(double(a) - double(b)) / std::max(std::fabs(double(a)), std::fabs(double(b)));
    };
    for (const stack_row& r : stacks_of_every_kind(formula))
        for (float angle : angles_of_every_kind)
            for (const std::vector<float>& wavenumbers : spectra_of_every_length()) {
                flattened_stack stack = r.stack();
                fill_spectrum(stack, wavenumbers);
                // The choice stays in force after the call, and the loop below ends with the best
                // set chosen. The basic set therefore has to be chosen again for each combination,
                // or the reference values would come from the wrong kernels.
                choose_instruction_set(instruction_set::basic);
                r_t_spectrum basic;
                ASSERT_EQ(compute_r_t_spectrum(stack, angle, basic), 0);
                // Steps through the sets by their numeric value. The enumerators from avx2 up to
                // the best one must therefore be consecutive and ordered by capability; a gap
                // would make the cast produce a set that does not exist.
                for (instruction_set set = instruction_set::avx2; set <= best;
                     set = instruction_set(uint8_t(set) + 1)) {
                    SCOPED_TRACE(testing::Message() << r.name << " at " << angle << ", " << wavenumbers.size()
                                                    << " points, instruction set " << int(set));
                    choose_instruction_set(set);
                    // Makes sure the choice was taken. If the request fell back to another set,
                    // the comparison could pass without ever running the kernels named in the
                    // trace.
                    ASSERT_EQ(chosen_instruction_set(), set);
                    r_t_spectrum computed;
                    ASSERT_EQ(compute_r_t_spectrum(stack, angle, computed), 0);
                    // The four result rows are visited through pointers to members, so reflectance
                    // and transmittance of both polarizations share one check. The limit of 1e-6
                    // allows about 8 to 17 steps of a single, more than same_single does.
                    for (auto row : {&r_t_spectrum::refl_s, &r_t_spectrum::trans_s, &r_t_spectrum::refl_p,
                                     &r_t_spectrum::trans_p})
                        for (size_t i = 0; i < wavenumbers.size(); ++i)
                            ASSERT_LE(relative_difference((computed.*row)[i], (basic.*row)[i]), 1e-6)
                                << "point " << i;
                }
            }
    // Leaves the best set in force for the tests that run afterwards in the same process.
    choose_instruction_set(best);
    reset_formula_state();
}

// Layers of the same value at every point of a block share one generalized index and, between two
// such media, one transmittance factor; a single point that differs (in the middle of a block, at
// its first or last point) takes the computation of its own.
TEST(StackSpectrum, LayersOfOneValueAtEveryPointAgreeWithThePointComputation)
{
    // With blocks of 128 points, the 131 points split into 0 to 127 and 128 to 130. The cases
    // below place their odd point by these limits.
    const std::vector<float> wavenumbers = wavenumbers_from(9000, 113.5f, 131);
    const size_t points = wavenumbers.size();
    struct row {
        const char* name;
        size_t layer;  // bottom-up
        size_t point;
        // Parts of the dielectric function, not of the refractive index. A zero real part marks
        // the case in which no point is changed.
        float re;
        float im;
    };
    // The stack bottom-up: glass, a film, a thick layer, a film, air.
    const row cases[] = {
        {"none differs", 0, 0, 0, 0},
        {"substrate, middle of a block", 0, 70, 2.4f, 0.1f},
        {"incidence medium, first point of a block", 4, 128, 1.2f, 0},
        {"thick layer, last point of a block", 2, 127, 1.52f * 1.52f, 1e-3f},
        {"film, last point", 3, 130, 4.0f, 0.5f},
    };
    for (const row& c : cases)
        for (float angle : {0.0f, 50.0f, 130.0f}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << angle);
            flattened_stack stack = stack_top_down(
                {medium(1.0), film(2.35, 57), thick({1.52, 1e-6}, 3), film({1.7, 0.02}, 80), medium(1.52)});
            fill_spectrum(stack, wavenumbers);
            // Layer 1, the film of 1.7 + 0.02i on the glass, keeps its dispersion, so layers of
            // one value and a layer that varies meet at the same boundaries.
            for (size_t j = 0; j < stack.layers.size(); ++j)
                if (j != 1)
                    without_dispersion(stack, j);
            if (c.re != 0) {
                // Has to follow without_dispersion, which would write over the odd point. Layer 4
                // at point 128 is index 4 * 131 + 128 = 652.
                stack.spectrum.re_epsilon[c.layer * points + c.point] = c.re;
                stack.spectrum.im_epsilon[c.layer * points + c.point] = c.im;
            }
            expect_filled_points_agree(stack, wavenumbers, angle);
        }
}

// Between layers without dispersion a boundary is solved once per block for each polarization;
// boundaries whose factors change from point to point (rough, scattering-loss formula) and the
// small blocks that hold s and p side by side are solved at every point.
TEST(StackSpectrum, LayersWithoutDispersionAgreeWithThePointComputationWhereverTheyStand)
{
    const formula_tree formula = FunktionsAnalyse("EXP(0-Z/C1)*(1-X/1E6)");
    ASSERT_TRUE(formula);
    for (const stack_row& r : stacks_of_every_kind(formula))
        for (float angle : angles_of_every_kind)
            for (const std::vector<float>& wavenumbers : spectra_of_every_length()) {
                SCOPED_TRACE(testing::Message() << r.name << " at " << angle << ", " << wavenumbers.size()
                                                << " points");
                flattened_stack stack = r.stack();
                fill_spectrum(stack, wavenumbers);
                // Flattens all layers, but only their dielectric functions. The roughness
                // corrections set by fill_spectrum still vary, so boundaries that can be solved
                // once per block and boundaries that cannot occur in the same stack.
                for (size_t j = 0; j < stack.layers.size(); ++j)
                    without_dispersion(stack, j);
                expect_filled_points_agree(stack, wavenumbers, angle);
            }
    reset_formula_state();
}

// All indices are real, so nothing can be absorbed and reflectance plus transmittance must be 1 at
// each point. This check needs no second computation, so it would also reveal an error that the
// spectrum and the point computation have in common.
TEST(StackSpectrum, LosslessStacksKeepAllLightAtEveryAngle)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(2.35, 57), film(1.46, 95), thick(1.52, 4),
                                            film(1.7, 80), thick(1.33, 0.5), film(2.35, 30), medium(1.46)});
    fill_spectrum(stack, wavenumbers_from(10000, 250, 61));
    r_t_spectrum spectrum;
    // Ends at 89 degrees on both sides, short of grazing incidence at 90, where light would run
    // along the surface. From below the angles passed are 180 down to 91.
    for (int angle = 0; angle <= 89; ++angle)
        for (bool from_below : {false, true}) {
            ASSERT_EQ(compute_r_t_spectrum(stack, from_below ? 180.0f - angle : float(angle), spectrum), 0);
            for (size_t i = 0; i < spectrum.refl_s.size(); ++i) {
                // The combination through the incoherent layers keeps singles.
                ASSERT_NEAR(spectrum.refl_s[i] + spectrum.trans_s[i], 1.0, 2e-6) << angle << " s " << i;
                ASSERT_NEAR(spectrum.refl_p[i] + spectrum.trans_p[i], 1.0, 2e-6) << angle << " p " << i;
            }
        }
}

TEST(StackSpectrum, AbsorbingStacksMatchTheCharacteristicMatrices)
{
    characteristic_matrix_reference reference;
    reference.incidence_index = 1.0;
    reference.substrate_index = {1.52, 0.001};
    std::vector<flattened_layer> top_down{medium(1.0)};
    for (int i = 0; i < 20; ++i) {
        // Three materials take turns: i = 3 gives 2.3 + 0.01i with 65 nm, i = 4 gives 1.46 with 70
        // nm, and i = 5 gives 0.2 + 3i with 8 nm. The strongly absorbing films are kept thin so
        // that light still gets through the whole stack and the transmittance is worth comparing.
        const complex n = i % 3 == 0 ? complex(2.3, 0.01) : (i % 3 == 1 ? complex(1.46, 0) : complex(0.2, 3.0));
        const double nm = i % 3 == 2 ? 8 : 50 + 5.0 * i;
        top_down.push_back(film(n, nm));
        reference.film_index.push_back(n);
        // Nanometres become centimetres, which matches wavenumbers per centimetre: 50 nm is 5e-6
        // cm.
        reference.film_thickness.push_back(nm * 1e-7);
    }
    top_down.push_back(medium(reference.substrate_index));
    flattened_stack stack = stack_top_down(top_down);
    const std::vector<float> wavenumbers = wavenumbers_from(8000, 37.5f, 400);
    // The spectrum is filled by hand and without dispersion, because the reference holds one index
    // per film for all wavenumbers. Only the dielectric functions are set, which is all that plain
    // films and media read.
    stack.spectrum.resize(stack.layers.size(), wavenumbers.size());
    stack.spectrum.wavenumbers = wavenumbers;
    for (size_t j = 0; j < stack.layers.size(); ++j)
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            stack.spectrum.re_epsilon[j * wavenumbers.size() + i] = stack.layers[j].re_epsilon;
            stack.spectrum.im_epsilon[j * wavenumbers.size() + i] = stack.layers[j].im_epsilon;
        }
    // The reference takes the indices exactly, the stack as singles of the dielectric function.
    for (size_t j = 0; j < reference.film_index.size(); ++j) {
        // The reference lists its films from the top, the stack stores them from the bottom with
        // the air last. With 22 layers, film 0 is layer 20 and film 19 is layer 1.
        const flattened_layer& layer = stack.layers[stack.layers.size() - 2 - j];
        // The principal root gives back the index with positive real and imaginary parts: 0.2 + 3i
        // squares to -8.96 + 1.2i, whose principal root is 0.2 + 3i again. What remains is the
        // rounding to singles, which both sides now share.
        reference.film_index[j] = std::sqrt(complex(layer.re_epsilon, layer.im_epsilon));
    }
    reference.substrate_index = std::sqrt(complex(stack.layers[0].re_epsilon, stack.layers[0].im_epsilon));

    r_t_spectrum spectrum;
    std::vector<double> refl(wavenumbers.size());
    std::vector<double> trans(wavenumbers.size());
    for (float angle : {0.0f, 30.0f, 60.0f, 85.0f}) {
        ASSERT_EQ(compute_r_t_spectrum(stack, angle, spectrum), 0);
        for (int polarization : {0, 1}) {
            reference.compute(wavenumbers, angle, polarization, refl, trans);
            const std::vector<float>& r = polarization == 0 ? spectrum.refl_s : spectrum.refl_p;
            const std::vector<float>& t = polarization == 0 ? spectrum.trans_s : spectrum.trans_p;
            for (size_t i = 0; i < wavenumbers.size(); ++i) {
                ASSERT_NEAR(r[i], refl[i], 1e-6) << angle << " " << polarization << " " << wavenumbers[i];
                ASSERT_NEAR(t[i], trans[i], 1e-6) << angle << " " << polarization << " " << wavenumbers[i];
            }
        }
    }
}

// Between two films of one dispersive material there is no boundary: from either side, for s and
// p, the pair reflects and transmits as one film of their summed thickness.
TEST(StackSpectrum, TwoFilmsOfOneDispersiveMaterialActAsOneFilm)
{
    // Both stacks start from the same record for n and are filled with the same wavenumbers, so
    // the 40 nm, 60 nm and 100 nm films have identical values at each point. The results are
    // compared with a tolerance, since two phases computed separately round differently from one.
    const complex n(2.1, 0.05);
    flattened_stack pair = stack_top_down({medium(1.0), film(n, 40), film(n, 60), film(1.46, 90), medium(1.52)});
    flattened_stack one = stack_top_down({medium(1.0), film(n, 100), film(1.46, 90), medium(1.52)});
    const std::vector<float> wavenumbers = wavenumbers_from(9000, 61.5f, 150);
    fill_spectrum(pair, wavenumbers);
    fill_spectrum(one, wavenumbers);
    for (float angle : {0.0f, 40.0f, 140.0f}) {
        r_t_spectrum of_pair;
        r_t_spectrum of_one;
        ASSERT_EQ(compute_r_t_spectrum(pair, angle, of_pair), 0);
        ASSERT_EQ(compute_r_t_spectrum(one, angle, of_one), 0);
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            ASSERT_NEAR(of_pair.refl_s[i], of_one.refl_s[i], 1e-6) << angle << " " << wavenumbers[i];
            ASSERT_NEAR(of_pair.trans_s[i], of_one.trans_s[i], 1e-6) << angle << " " << wavenumbers[i];
            ASSERT_NEAR(of_pair.refl_p[i], of_one.refl_p[i], 1e-6) << angle << " " << wavenumbers[i];
            ASSERT_NEAR(of_pair.trans_p[i], of_one.trans_p[i], 1e-6) << angle << " " << wavenumbers[i];
        }
    }
}

TEST(StackSpectrum, IncidenceMediumCanBeReplacedForAttenuatedTotalReflection)
{
    // A prism of n 1.5 replaces the air above a thin absorbing film on water.
    flattened_stack stack = stack_top_down({medium(1.0), film({2.0, 0.5}, 10), medium(1.33)});
    // The replacement passed below is a dielectric function, not an index: n 1.5 becomes 1.5 * 1.5
    // = 2.25.
    const std::vector<float> wavenumbers = wavenumbers_from(12000, 500, 9);
    fill_spectrum(stack, wavenumbers);
    r_t_spectrum replaced;
    ASSERT_EQ(compute_r_t_spectrum(stack, 70, replaced, Tcomplex{2.25, 0}), 0);

    // The expected values come from a copy whose top row, the last one stored, holds 2.25 at each
    // point. Both ways must lead to the same arithmetic, so the reflectances are compared exactly.
    flattened_stack prism = stack;
    const size_t top = prism.layers.size() - 1;
    std::fill_n(prism.spectrum.re_epsilon.begin() + static_cast<std::ptrdiff_t>(top * wavenumbers.size()),
                wavenumbers.size(), 2.25f);
    std::fill_n(prism.spectrum.im_epsilon.begin() + static_cast<std::ptrdiff_t>(top * wavenumbers.size()),
                wavenumbers.size(), 0.0f);
    r_t_spectrum expected;
    ASSERT_EQ(compute_r_t_spectrum(prism, 70, expected), 0);
    EXPECT_EQ(replaced.refl_s, expected.refl_s);
    EXPECT_EQ(replaced.refl_p, expected.refl_p);
    // Beyond the critical angle of the water nothing passes; the film absorbs part of the light.
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        // 1.5 * sin 70 is about 1.41 and exceeds the 1.33 of the water; the critical angle is
        // about 62.5 degrees. The wave in the water is evanescent, and the transmittance has to be
        // exactly zero, not merely small.
        EXPECT_EQ(replaced.trans_s[i], 0.0f);
        EXPECT_GT(replaced.refl_s[i], 0.1f);
        EXPECT_LT(replaced.refl_s[i], 1.0f);
    }
    // Without the prism the air side reflects little.
    r_t_spectrum in_air;
    // The same stack again without the argument: sin 70 is about 0.94, below 1.33, so light
    // reaches the water. If the replacement had stayed in the stack after the first call, the
    // transmittance here would be zero.
    ASSERT_EQ(compute_r_t_spectrum(stack, 70, in_air), 0);
    EXPECT_GT(in_air.trans_s[0], 0.1f);
}

TEST(StackSpectrum, ValuesPreparedForAnotherSequenceAreRefused)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(1.46, 100), medium(1.52)});
    fill_spectrum(stack, wavenumbers_from(10000, 100, 5));
    // Flattened anew with one more layer after the preparation.
    stack.layers.insert(stack.layers.begin() + 1, film(2.3, 50));
    // The grouping has to fit the new list of layers, so that the only mismatch left is the
    // spectrum: it holds 3 * 5 = 15 values per quantity where four layers need 20.
    form_groups_and_spaces(stack);
    r_t_spectrum spectrum;
    EXPECT_EQ(compute_r_t_spectrum(stack, 0, spectrum), 2);
    // The size is checked first because all_of is true for an empty range, so a result that was
    // never sized would otherwise pass as all NaN.
    ASSERT_EQ(spectrum.refl_s.size(), 5u);
    EXPECT_TRUE(std::all_of(spectrum.refl_s.begin(), spectrum.refl_s.end(), [](float v) { return std::isnan(v); }));
}

TEST(StackSpectrum, StacksComputedGroupByGroupRunPointByPoint)
{
    flattened_layer averaged = film(1.46, 100);
    averaged.type_id = layer_type::thickness_averaging;
    // In centimetres, like the film thicknesses: 20 nm around the 100 nm of the film.
    averaged.thickness_variation = 20e-7f;
    flattened_layer uniaxial = film({2.1, 0.02}, 80);
    uniaxial.type_id = layer_type::anisotropic_layer;
    // Differs from the first real part, which is 2.1 * 2.1 - 0.02 * 0.02 = 4.4096, so the two
    // dielectric functions of the layer cannot stand in for each other unnoticed.
    uniaxial.re_epsilon2 = 4.8f;
    flattened_layer scattering = thick({1.5, 1e-7}, 1);
    scattering.type_id = layer_type::scattering_layer;
    scattering.km_absorption = 0.2f;
    scattering.km_scattering = 5;
    flattened_stack scattering_stack = stack_top_down({medium(1.0), film(2.0, 60), scattering, medium(1.0)});
    scattering_stack.no_channels = 2;
    // Each stack is taken by value, because the elements of the braced list are const while
    // filling and comparing change the stack.
    for (flattened_stack stack : {stack_top_down({medium(1.0), averaged, medium(1.52)}),
                                  stack_top_down({medium(1.0), uniaxial, film(1.46, 90), medium(1.52)}),
                                  scattering_stack}) {
        // These stacks are computed one point at a time, which can load a point's values into the
        // records. At 10000 the filled real part differs from the record by a factor of 1 - 1e-5,
        // so a record not put back would show. The check has to come before expect_points_agree,
        // which changes the records itself.
        const std::vector<flattened_layer> before = stack.layers;
        fill_spectrum(stack, wavenumbers_from(10000, 100, 5));
        r_t_spectrum spectrum;
        EXPECT_EQ(compute_r_t_spectrum(stack, 30, spectrum), 0);
        // The records are as they were.
        for (size_t j = 0; j < before.size(); ++j)
            EXPECT_EQ(stack.layers[j].re_epsilon, before[j].re_epsilon);
        expect_points_agree(stack, wavenumbers_from(10000, 100, 5), 30);
        expect_points_agree(stack, wavenumbers_from(10000, 100, 5), 150);
    }
}

// What a request asks for has the full computation's values bit for bit, except one film's
// reflectance alone, which runs a computation of its own (one_film_reflectance.h) and agrees to
// rounding: within one unit in the last place of a single.
TEST(StackSpectrum, RequestsGiveTheFullComputationsValues)
{
    // The single film must stay first: the comparison below recognises the stack with a
    // computation of its own by k == 0.
    const std::function<flattened_stack()> stacks[] = {
        [] { return stack_top_down({medium(1.0), film({2.0, 0.05}, 120), medium(1.52)}); },
        twenty_layers_on_glass,
        [] {
            return stack_top_down({medium(1.0), film(2.35, 57), thick({1.52, 1e-6}, 4), film({1.7, 0.02}, 80),
                                   thick(1.33, 0.5), film(2.35, 30), medium({1.46, 0.1})});
        },
        measured_plate_on_coated_glass,
        rough_stack,
        [] {
            flattened_layer averaged = film(1.46, 100);
            averaged.type_id = layer_type::thickness_averaging;
            averaged.thickness_variation = 20e-7f;
            return stack_top_down({medium(1.0), averaged, medium(1.52)});
        },
    };
    // These are eight of the nine combinations of polarization and intensity; the ninth, both of
    // both, is the full computation they are compared with.
    const r_t_request requests[] = {
        {polarizations::s, intensities::both},          {polarizations::p, intensities::both},
        {polarizations::both, intensities::reflectance}, {polarizations::s, intensities::reflectance},
        {polarizations::p, intensities::reflectance},    {polarizations::both, intensities::transmittance},
        {polarizations::s, intensities::transmittance},  {polarizations::p, intensities::transmittance},
    };
    // A row that was asked for is compared with the full one, and a row left out must be NaN at
    // each point. Both must have full length either way, so a caller can index a row without
    // knowing what was requested.
    const auto same_or_left_out = [](const std::vector<float>& asked, const std::vector<float>& full, bool read,
                                     bool own_computation) {
        ASSERT_EQ(asked.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i)
            if (!read)
                ASSERT_TRUE(std::isnan(asked[i])) << "point " << i;
            else if (own_computation)
                ASSERT_TRUE(same_single(asked[i], full[i])) << "point " << i;
            else
                ASSERT_EQ(asked[i], full[i]) << "point " << i;
    };
    for (size_t k = 0; k < std::size(stacks); ++k)
        for (float angle : {0.0f, 35.0f, 125.0f, 180.0f})
            // Block boundaries, vector remainders, and both polarizations side by side in the small ones.
            for (size_t count : {1, 6, 29, 67, 131}) {
                flattened_stack stack = stacks[k]();
                fill_spectrum(stack, wavenumbers_from(9000, 113.5f, count));
                r_t_spectrum full;
                ASSERT_EQ(compute_r_t_spectrum(stack, angle, full), 0);
                // One result for every request, a value of one row changed in between: a row left
                // out holds NaN whatever it held before.
                r_t_spectrum asked;
                for (const r_t_request& request : requests) {
                    SCOPED_TRACE(testing::Message() << "stack " << k << " at " << angle << ", " << count
                                                    << " points, polarizations " << int(request.polarization)
                                                    << ", intensities " << int(request.quantity));
                    // Empty only before the first request. Afterwards 0.5 is planted in the last
                    // transmittance for p, so a request that leaves this row out has to write NaN
                    // again instead of relying on what an earlier request left there.
                    if (!asked.trans_p.empty())
                        asked.trans_p.back() = 0.5f;
                    ASSERT_EQ(compute_r_t_spectrum(stack, angle, asked, std::nullopt, request), 0);
                    const bool s = request.polarization != polarizations::p;
                    const bool p = request.polarization != polarizations::s;
                    const bool r = request.quantity != intensities::transmittance;
                    const bool t = request.quantity != intensities::reflectance;
                    // Only here is a difference of one step allowed: the single film, more than
                    // one point, reflectance alone and one polarization. A single point, or both
                    // polarizations together, must still match bit for bit.
                    const bool one_film = k == 0 && count > 1 && !t && request.polarization != polarizations::both;
                    same_or_left_out(asked.refl_s, full.refl_s, s && r, one_film);
                    same_or_left_out(asked.trans_s, full.trans_s, s && t, false);
                    same_or_left_out(asked.refl_p, full.refl_p, p && r, one_film);
                    same_or_left_out(asked.trans_p, full.trans_p, p && t, false);
                }
            }
}

// One film between two half-spaces whose reflectance alone is asked for runs a computation of its
// own: it gives the full computation's values to rounding (within one unit in the last place of a
// single), whichever layers are the same at every point (a single point of the film differing),
// with a replaced incidence medium, and for phase angles beyond the vector kernels' range, which
// the full computation serves.
TEST(StackSpectrum, OneFilmsReflectanceAloneGivesTheFullComputationsValues)
{
    struct row {
        const char* name;
        double nm;
        bool dispersive_film;
        bool dispersive_media;
        bool one_point_differs;
        bool prism;
    };
    const row cases[] = {
        {"all dispersive", 120, true, true, false, false},
        {"media without dispersion", 120, true, false, false, false},
        {"nothing dispersive", 120, false, false, false, false},
        {"film without dispersion", 120, false, true, false, false},
        {"one point of the film differs", 120, false, false, true, false},
        {"prism", 120, true, false, false, true},
        {"huge film", 2e10, true, false, false, false},
    };
    for (const row& c : cases)
        for (float angle : {0.0f, 35.0f, 125.0f, 180.0f})
            for (size_t count : {67, 131, 300}) {
                flattened_stack stack = stack_top_down({medium(1.0), film({2.0, 0.05}, c.nm), medium(1.52)});
                const std::vector<float> wavenumbers = wavenumbers_from(9000, 37.5f, count);
                fill_spectrum(stack, wavenumbers);
                // Layer 1 is the film, layers 0 and 2 are the glass and the air, so the two flags
                // choose separately which rows become constant.
                for (size_t j = 0; j < 3; ++j)
                    if (j == 1 ? !c.dispersive_film : !c.dispersive_media)
                        without_dispersion(stack, j);
                // Point 130 of the film is index count + 130, which exists only when the row has
                // more than 130 points. With 67 points the index 197 would fall into the row of
                // the air, so that length runs without an odd point. For 131 points it is the last
                // one, for 300 the third of the second block.
                if (c.one_point_differs && count > 130) {
                    stack.spectrum.re_epsilon[count + 130] = 4.1f;
                    stack.spectrum.im_epsilon[count + 130] = 0.3f;
                }
                // The full and the reduced computation receive the same optional medium, so the
                // replacement is tested together with the request.
                const std::optional<Tcomplex> prism =
                    c.prism ? std::optional<Tcomplex>(Tcomplex{2.25, 0}) : std::nullopt;
                r_t_spectrum full;
                ASSERT_EQ(compute_r_t_spectrum(stack, angle, full, prism), 0);
                for (polarizations polarization : {polarizations::s, polarizations::p}) {
                    SCOPED_TRACE(testing::Message() << c.name << " at " << angle << ", " << count
                                                    << " points, polarization " << int(polarization));
                    r_t_spectrum asked;
                    ASSERT_EQ(compute_r_t_spectrum(stack, angle, asked, prism, {polarization, intensities::reflectance}),
                              0);
                    const std::vector<float>& expected = polarization == polarizations::s ? full.refl_s : full.refl_p;
                    const std::vector<float>& computed =
                        polarization == polarizations::s ? asked.refl_s : asked.refl_p;
                    for (size_t i = 0; i < count; ++i)
                        ASSERT_TRUE(same_single(computed[i], expected[i])) << "point " << i;
                }
            }
}

TEST(StackSpectrum, WorkLeftOutIsNotDone)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(2.35, 57), thick(1.52, 4), film(1.46, 95),
                                            medium(1.52)});
    fill_spectrum(stack, wavenumbers_from(10000, 25, 400));
    // The counters live in the stack and keep growing over calls. The lambda below copies them
    // before each computation and returns the differences, so the order of the requests does not
    // affect the expected numbers.
    const spectral_work_counts& work = stack.spectral_scratch.work;
    r_t_spectrum spectrum;
    const auto done = [&](r_t_request request) {
        const spectral_work_counts before = work;
        EXPECT_EQ(compute_r_t_spectrum(stack, 30, spectrum, std::nullopt, request), 0);
        return std::array<uint64_t, 3>{work.polarization_blocks[0] - before.polarization_blocks[0],
                                       work.polarization_blocks[1] - before.polarization_blocks[1],
                                       work.transmittance_factor_blocks - before.transmittance_factor_blocks};
    };
    // 400 points: four blocks per polarization.
    EXPECT_EQ(done({}), (std::array<uint64_t, 3>{4, 4, 8}));
    // 400 points fill three blocks of 128 and leave 16 for a fourth. The third number counts
    // transmittance factors over both polarizations, 4 + 4 = 8 for the full request and 4 for s
    // alone.
    EXPECT_EQ(done({polarizations::s, intensities::both}), (std::array<uint64_t, 3>{4, 0, 4}));
    EXPECT_EQ(done({polarizations::p, intensities::transmittance}), (std::array<uint64_t, 3>{0, 4, 4}));
    // Both polarizations still run their four blocks, but without a transmittance to return no
    // block computes its factors.
    EXPECT_EQ(done({polarizations::both, intensities::reflectance}), (std::array<uint64_t, 3>{4, 4, 0}));
    EXPECT_EQ(done({polarizations::s, intensities::reflectance}), (std::array<uint64_t, 3>{4, 0, 0}));
}

TEST(StackSpectrum, DielectricFunctionsAloneServePlainLayers)
{
    flattened_stack full = stack_top_down({medium(1.0), film({2.1, 0.03}, 90), thick(1.52, 2), film(1.46, 70),
                                           medium(1.33)});
    fill_spectrum(full, wavenumbers_from(9000, 77.0f, 150));
    flattened_stack lean = full;
    // Resizes the copy for dielectric functions alone. The order of layers and points stays that
    // of the full spectrum, so both rows can be assigned whole: 5 * 150 = 750 values each.
    lean.spectrum.resize_dielectric_functions(lean.layers.size(), 150);
    lean.spectrum.re_epsilon = full.spectrum.re_epsilon;
    lean.spectrum.im_epsilon = full.spectrum.im_epsilon;
    r_t_spectrum expected;
    r_t_spectrum computed;
    for (float angle : {0.0f, 40.0f, 140.0f}) {
        ASSERT_EQ(compute_r_t_spectrum(full, angle, expected), 0);
        ASSERT_EQ(compute_r_t_spectrum(lean, angle, computed), 0);
        // Exact equality, because for plain films, thick layers and media the absent rows must not
        // enter the arithmetic at all.
        EXPECT_EQ(computed.refl_s, expected.refl_s);
        EXPECT_EQ(computed.trans_s, expected.trans_s);
        EXPECT_EQ(computed.refl_p, expected.refl_p);
        EXPECT_EQ(computed.trans_p, expected.trans_p);
    }
    // A layer that reads more than its dielectric function: refused rather than read out of range.
    lean.layers[1].has_rough_interface = true;
    // Roughness needs the rho and tau corrections, which this spectrum does not hold. The call
    // returns 2, as it does for a changed layer sequence. The result object still held valid
    // values from the last angle, so the NaN shows that a refusal overwrites them.
    EXPECT_EQ(compute_r_t_spectrum(lean, 30, computed), 2);
    EXPECT_TRUE(std::isnan(computed.refl_s[0]));
}
