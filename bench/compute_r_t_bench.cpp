// Reflectance and transmittance of coherent stacks, the innermost loop of every simulation and fit:
// the group-based engine point by point and over a whole spectrum, the stack's controller
// preparing and computing a spectrum, and the plain older engine, next to a textbook 2x2
// characteristic-matrix loop over the wavenumbers in structure-of-arrays form, run over the same
// stack in the same process.
#include "bench/bench_application.h"
#include "bench/characteristic_matrix_reference.h"
#include "layers/compute_r_t.h"
#include "layers/flattened_stack.h"
#include "layers/layer_controller.h"
#include "layers/layer_kinds.h"
#include "layers/plain_engine.h"
#include "layers/stack_spectrum.h"
#include "layers/tests/material_fixture.h"
#include "objects/model_flags.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

using complex = std::complex<double>;

// The spectrum runs from 10000 to 24985 1/cm, which is 1000 nm down to about 400 nm.
constexpr int wavenumbers = 1000;
constexpr float first_wavenumber = 10000;
constexpr float wavenumber_step = 15;
// In degrees. The reference converts it to radians itself.
constexpr float angle = 30;

// Films alternately of n 2.3 + 0.01i and 1.46, 50 to 150 nm, top-down.
complex index_of_film(int i)
{
    return i % 2 == 0 ? complex(2.3, 0.01) : complex(1.46, 0);
}

double thickness_nm_of_film(int i, int films)
{
    // A single film is treated apart because films - 1 would be zero. Otherwise the thickness
    // rises evenly from the top: of 20 films, film 0 has 50 nm and film 19 has 150 nm.
    return films == 1 ? 100 : 50 + 100.0 * i / (films - 1);
}

std::vector<float> spectrum_wavenumbers()
{
    std::vector<float> values(wavenumbers);
    // The point-by-point benchmarks repeat this expression instead of reading the vector. Keep
    // them alike, or they time other wavenumbers than the whole-spectrum ones.
    for (int i = 0; i < wavenumbers; ++i)
        values[static_cast<size_t>(i)] = first_wavenumber + wavenumber_step * static_cast<float>(i);
    return values;
}

flattened_layer layer_with_index(int32_t type, complex n, double thickness_cm)
{
    flattened_layer layer;
    layer.type_id = type;
    // The engines take the dielectric function, not the index: 2.3 + 0.01i becomes 5.2899 +
    // 0.046i. The values are rounded to float here, and reference_of starts from the rounded ones,
    // so both sides compute the same stack.
    const complex epsilon = n * n;
    layer.re_epsilon = static_cast<float>(epsilon.real());
    layer.im_epsilon = static_cast<float>(epsilon.imag());
    layer.thickness = static_cast<float>(thickness_cm);
    return layer;
}

// The films on glass, air above; bottom-up as the engines take it, with the layers' values at
// every wavenumber of the spectrum. Dispersive, each film's dielectric function grows by 2 % over
// the spectrum.
flattened_stack coating_on_glass(int films, bool dispersive = false)
{
    flattened_stack stack;
    stack.layers.push_back(layer_with_index(layer_type::halfspace, 1.52, 0));
    // The films are numbered top-down but stored bottom-up, so the loop runs backwards. Glass
    // becomes layer 0, film i becomes layer films - i, and air comes last. The factor 1e-7 turns
    // nanometres into centimetres.
    for (int i = films - 1; i >= 0; --i)
        stack.layers.push_back(
            layer_with_index(layer_type::thin_film, index_of_film(i), thickness_nm_of_film(i, films) * 1e-7));
    stack.layers.push_back(layer_with_index(layer_type::halfspace, 1.0, 0));
    // Called once the list of layers is complete, both half-spaces included.
    form_groups_and_spaces(stack);
    // One row per layer, each as long as the spectrum: the value of layer j at point i sits at j *
    // wavenumbers + i, so layer 2 at point 5 is element 2005.
    stack.spectrum.resize(stack.layers.size(), wavenumbers);
    stack.spectrum.wavenumbers = spectrum_wavenumbers();
    for (size_t j = 0; j < stack.layers.size(); ++j) {
        const bool film = dispersive && stack.layers[j].type_id == layer_type::thin_film;
        for (size_t i = 0; i < wavenumbers; ++i) {
            // The factor goes from 1 at the first point to 1.02 at the last. Half-spaces keep the
            // factor 1 even in a dispersive stack, since the reference holds just one index for
            // each of them.
            const double scale = film ? 1 + 0.02 * double(i) / (wavenumbers - 1) : 1;
            stack.spectrum.re_epsilon[j * wavenumbers + i] = float(stack.layers[j].re_epsilon * scale);
            stack.spectrum.im_epsilon[j * wavenumbers + i] = float(stack.layers[j].im_epsilon * scale);
        }
    }
    return stack;
}

characteristic_matrix_reference reference_of(const flattened_stack& stack)
{
    characteristic_matrix_reference reference;
    const auto index_of = [](const flattened_layer& layer) {
        // The principal root undoes the squaring in layer_with_index. For the non-negative
        // imaginary parts used here it yields an index whose imaginary part is not negative
        // either.
        return std::sqrt(complex(layer.re_epsilon, layer.im_epsilon));
    };
    // The last layer is the incidence side. The reference takes a real index there, which loses
    // nothing for air.
    reference.incidence_index = index_of(stack.layers.back()).real();
    reference.substrate_index = index_of(stack.layers.front());
    // Walks from below the air down to just above the glass, because the reference wants its films
    // top-down. The stack must hold both half-spaces: the index is unsigned, and size() - 2 would
    // wrap around for a shorter list.
    for (size_t j = stack.layers.size() - 2; j >= 1; --j) {
        reference.film_index.push_back(index_of(stack.layers[j]));
        reference.film_thickness.push_back(stack.layers[j].thickness);
    }
    return reference;
}

// The reference of a dispersive stack: the films' dielectric functions at every wavenumber.
characteristic_matrix_reference dispersive_reference_of(const flattened_stack& stack)
{
    // Half-spaces and thicknesses come from the constant stack. The film indices are filled too,
    // but compute_both ignores them once the dielectric functions are set, whereas compute still
    // uses them. A dispersive reference must therefore be run through compute_both.
    characteristic_matrix_reference reference = reference_of(stack);
    const spectral_layer_values& values = stack.spectrum;
    // Same order as in reference_of, since the reference pairs the dielectric functions with the
    // thicknesses by position.
    for (size_t j = stack.layers.size() - 2; j >= 1; --j) {
        const auto row = values.re_epsilon.begin() + std::ptrdiff_t(j * values.points());
        const auto im_row = values.im_epsilon.begin() + std::ptrdiff_t(j * values.points());
        // The row is copied, so the reference stays valid after the stack is gone. The benchmarks
        // build it from a temporary stack.
        reference.film_epsilon_re.emplace_back(row, row + std::ptrdiff_t(values.points()));
        reference.film_epsilon_im.emplace_back(im_row, im_row + std::ptrdiff_t(values.points()));
    }
    return reference;
}

// The engine and the reference must agree before their times mean anything.
bool engine_matches_reference(flattened_stack& stack)
{
    // Fits constant films only, because compute reads one index per film. The dispersive benchmark
    // makes its own comparison.
    const characteristic_matrix_reference reference = reference_of(stack);
    const std::vector<float> nu = spectrum_wavenumbers();
    std::vector<double> refl(nu.size());
    std::vector<double> trans(nu.size());
    r_t_spectrum spectrum;
    compute_r_t_spectrum(stack, angle, spectrum);
    for (int polarization : {0, 1}) {
        reference.compute(nu, angle, polarization, refl, trans);
        for (size_t i = 0; i < nu.size(); ++i) {
            float r = 0;
            float t = 0;
            compute_r_t(stack, nu[i], angle, static_cast<uint8_t>(polarization), r, t);
            const float r_spectrum = polarization == 0 ? spectrum.refl_s[i] : spectrum.refl_p[i];
            const float t_spectrum = polarization == 0 ? spectrum.trans_s[i] : spectrum.trans_p[i];
            // Two different demands: the single-point engine may differ from the double-precision
            // reference by 1e-6, but it must equal the whole-spectrum engine exactly, bit rounding
            // included.
            if (std::abs(r - refl[i]) > 1e-6 || std::abs(t - trans[i]) > 1e-6 || r != r_spectrum || t != t_spectrum)
                return false;
        }
    }
    return true;
}

// Seconds per wavenumber and per film and computed point (wavenumber and polarization).
void report(benchmark::State& state, int points_per_wavenumber, int films)
{
    // Call this after the timed loop, when iterations() holds the full count. Rate and invert
    // together give seconds divided by the count: an iteration of 2 ms is 2 us per wavenumber, and
    // with 2 polarizations and 20 films 50 ns per layer point.
    const auto points = static_cast<double>(state.iterations()) * wavenumbers;
    const auto per_item = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_wavenumber"] = benchmark::Counter(points, per_item);
    state.counters["per_layer_point"] = benchmark::Counter(points * points_per_wavenumber * films, per_item);
}

void BM_compute_r_t_20_layers_s_and_p(benchmark::State& state)
{
    flattened_stack stack = coating_on_glass(20);
    if (!engine_matches_reference(stack)) {
        state.SkipWithError("the engine and the reference disagree");
        return;
    }
    for (auto _ : state) {
        // One iteration makes 2000 calls, with both polarizations of a wavenumber directly after
        // each other.
        for (int i = 0; i < wavenumbers; ++i)
            for (uint8_t polarization : {0, 1}) {
                float r;
                float t;
                compute_r_t(stack, first_wavenumber + wavenumber_step * static_cast<float>(i), angle, polarization, r,
                            t);
                // Marks the results as used, so that the compiler cannot drop the calls.
                benchmark::DoNotOptimize(r);
                benchmark::DoNotOptimize(t);
            }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_compute_r_t_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

// The argument: the number of films. Per layer-point a thin stack pays for the work at every
// wavenumber besides its films (half-spaces, the combination of the groups, the transmittance
// factor), which a stack of twenty films spreads over them.
void BM_spectrum_s_and_p(benchmark::State& state)
{
    const auto films = static_cast<int>(state.range(0));
    flattened_stack stack = coating_on_glass(films);
    if (!engine_matches_reference(stack)) {
        state.SkipWithError("the engine and the reference disagree");
        return;
    }
    // Declared outside the loop, so constructing the result object is not timed in each iteration.
    r_t_spectrum spectrum;
    for (auto _ : state) {
        compute_r_t_spectrum(stack, angle, spectrum);
        // Handing out the pointer makes the buffer visible to the outside, and the clobber then
        // forces the values to be really written to it.
        benchmark::DoNotOptimize(spectrum.refl_s.data());
        benchmark::ClobberMemory();
    }
    report(state, 2, films);
}
// One film takes the special case of 100 nm. The same argument sets the divisor in report, so the
// per-layer figures of both runs can be compared.
BENCHMARK(BM_spectrum_s_and_p)->ArgName("films")->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_characteristic_matrix_reference_20_layers_s_and_p(benchmark::State& state)
{
    const characteristic_matrix_reference reference = reference_of(coating_on_glass(20));
    const std::vector<float> nu = spectrum_wavenumbers();
    std::vector<double> refl(nu.size());
    std::vector<double> trans(nu.size());
    for (auto _ : state) {
        // Each polarization is a separate pass that computes the films' phase factors again. The
        // next benchmark shows what sharing them saves.
        for (int polarization : {0, 1}) {
            reference.compute(nu, angle, polarization, refl, trans);
            benchmark::DoNotOptimize(refl.data());
            benchmark::ClobberMemory();
        }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_characteristic_matrix_reference_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

// The reference with s and p sharing the films' phase factors, as the engine's blocks share them.
void BM_characteristic_matrix_reference_20_layers_shared_phase(benchmark::State& state)
{
    const characteristic_matrix_reference reference = reference_of(coating_on_glass(20));
    const std::vector<float> nu = spectrum_wavenumbers();
    // In the order of compute_both's arguments: reflectance and transmittance for s, then the same
    // for p.
    std::vector<double> values[4];
    for (std::vector<double>& row : values)
        row.resize(nu.size());
    std::vector<double> refl(nu.size());
    std::vector<double> trans(nu.size());
    // The check covers p, whose admittance differs from the generalized index. The tolerance can
    // be as tight as 1e-12 because both paths do the same arithmetic in double precision.
    reference.compute(nu, angle, 1, refl, trans);
    reference.compute_both(nu, angle, values[0], values[1], values[2], values[3]);
    for (size_t i = 0; i < nu.size(); ++i)
        if (std::abs(values[2][i] - refl[i]) > 1e-12 || std::abs(values[3][i] - trans[i]) > 1e-12) {
            state.SkipWithError("the shared computation differs from the one of each polarization");
            return;
        }
    for (auto _ : state) {
        reference.compute_both(nu, angle, values[0], values[1], values[2], values[3]);
        benchmark::DoNotOptimize(values[0].data());
        benchmark::ClobberMemory();
    }
    report(state, 2, 20);
}
BENCHMARK(BM_characteristic_matrix_reference_20_layers_shared_phase)->Unit(benchmark::kMicrosecond);

// Twenty films whose dielectric functions change with the wavenumber: every film's generalized
// index, admittances and boundaries at every point, by the engine and by the reference.
void BM_spectrum_20_dispersive_films_s_and_p(benchmark::State& state)
{
    flattened_stack stack = coating_on_glass(20, true);
    const characteristic_matrix_reference reference = dispersive_reference_of(stack);
    const std::vector<float> nu = spectrum_wavenumbers();
    std::vector<double> values[4];
    for (std::vector<double>& row : values)
        row.resize(nu.size());
    // These values serve the comparison with the engine only. The timed loop runs the engine
    // alone.
    reference.compute_both(nu, angle, values[0], values[1], values[2], values[3]);
    r_t_spectrum spectrum;
    compute_r_t_spectrum(stack, angle, spectrum);
    for (size_t i = 0; i < nu.size(); ++i)
        if (std::abs(spectrum.refl_s[i] - values[0][i]) > 1e-6 || std::abs(spectrum.trans_s[i] - values[1][i]) > 1e-6
            || std::abs(spectrum.refl_p[i] - values[2][i]) > 1e-6
            || std::abs(spectrum.trans_p[i] - values[3][i]) > 1e-6) {
            state.SkipWithError("the engine and the reference disagree");
            return;
        }
    for (auto _ : state) {
        compute_r_t_spectrum(stack, angle, spectrum);
        benchmark::DoNotOptimize(spectrum.refl_s.data());
        benchmark::ClobberMemory();
    }
    report(state, 2, 20);
}
BENCHMARK(BM_spectrum_20_dispersive_films_s_and_p)->Unit(benchmark::kMicrosecond);

void BM_characteristic_matrix_reference_20_dispersive_films_s_and_p(benchmark::State& state)
{
    // The agreement of this reference with the engine is checked in the benchmark before, on a
    // stack built the same way.
    const characteristic_matrix_reference reference = dispersive_reference_of(coating_on_glass(20, true));
    const std::vector<float> nu = spectrum_wavenumbers();
    std::vector<double> values[4];
    for (std::vector<double>& row : values)
        row.resize(nu.size());
    for (auto _ : state) {
        reference.compute_both(nu, angle, values[0], values[1], values[2], values[3]);
        benchmark::DoNotOptimize(values[0].data());
        benchmark::ClobberMemory();
    }
    report(state, 2, 20);
}
BENCHMARK(BM_characteristic_matrix_reference_20_dispersive_films_s_and_p)->Unit(benchmark::kMicrosecond);

// The same stack built through its controller, each film of its own material as a user enters it.
void BM_controller_spectrum_20_layers_s_and_p(benchmark::State& state)
{
    bench_application();
    // Declared before the controller, which keeps a pointer to it, and therefore destroyed after
    // it.
    test_materials materials;
    Tlayer_controller stack;
    stack.the_df_list = &materials;
    constexpr int films = 20;
    // Each entry appended below the ones before.
    const auto add = [&stack](const char* kind) {
        stack.grid_row = 0;
        stack.new_item(QString::fromLatin1(kind));
    };
    // The controller's list runs top-down, unlike the flattened stack: entry 0 is the upper
    // half-space, entries 1 to 20 are the films and entry 21 is the lower half-space. Film i is
    // therefore entry i + 1 below.
    add("Halfspace");
    for (int i = 0; i < films; ++i)
        add("Thin film");
    add("Halfspace");
    // The indices repeat those of coating_on_glass and index_of_film. Changing one side alone
    // makes the comparison below fail.
    materials.add_index("Glass", 1.52);
    materials.add_index("High", 2.3, 0.01);
    materials.add_index("Low", 1.46);
    stack.assign_material_to_bottom_halfspace("Glass");
    for (int i = 0; i < films; ++i) {
        stack.assign_material_to_layer(i % 2 == 0 ? "High" : "Low", i + 1);
        // The cast to a reference throws if the entry is of another kind. The thickness is formed
        // and rounded to float just as in coating_on_glass, which the exact comparison below
        // needs.
        dynamic_cast<simple_layer&>(*stack.entry(i + 1)).thickness =
            static_cast<float>(thickness_nm_of_film(i, films) * 1e-7);
    }
    // The flag lives outside this function, so it is set here and not taken as earlier code left
    // it.
    configuration_still_ok = true;
    if (!stack.prepare_layer_list_new()) {
        state.SkipWithError("the stack does not flatten");
        return;
    }
    const std::vector<float> nu = spectrum_wavenumbers();
    r_t_spectrum spectrum;
    // The controller must compute the stack the other benchmarks compute.
    flattened_stack same = coating_on_glass(films);
    r_t_spectrum expected;
    compute_r_t_spectrum(same, angle, expected);
    // The controller is prepared for the same wavenumbers and angle before it computes.
    stack.prepare_spectrum(nu, angle);
    stack.compute_r_t_spectrum(angle, spectrum);
    // Compared without tolerance, element by element, so the smallest difference in an input
    // shows. The reflectance for s and the transmittance for p stand for both polarizations and
    // both quantities.
    if (spectrum.refl_s != expected.refl_s || spectrum.trans_p != expected.trans_p) {
        state.SkipWithError("the controller computes another stack");
        return;
    }
    for (auto _ : state) {
        // The preparation is timed along with the computation, since new wavenumbers or materials
        // call for both. Building and flattening the stack stay outside.
        stack.prepare_spectrum(nu, angle);
        stack.compute_r_t_spectrum(angle, spectrum);
        benchmark::DoNotOptimize(spectrum.refl_s.data());
        benchmark::ClobberMemory();
    }
    report(state, 2, films);
}
BENCHMARK(BM_controller_spectrum_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

void BM_plain_engine_20_layers_s_and_p(benchmark::State& state)
{
    // Same stack and same 2000 points as the point-by-point benchmark of the group-based engine,
    // so the two times compare directly. The results are not compared here.
    flattened_stack stack = coating_on_glass(20);
    for (auto _ : state) {
        for (int i = 0; i < wavenumbers; ++i)
            for (uint8_t polarization : {0, 1}) {
                float r;
                float t;
                plain_multilayer_calculation(stack, first_wavenumber + wavenumber_step * static_cast<float>(i), angle,
                                             polarization, r, t);
                benchmark::DoNotOptimize(r);
                benchmark::DoNotOptimize(t);
            }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_plain_engine_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

}  // namespace
