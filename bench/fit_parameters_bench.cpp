// A 4-parameter fit of a one-layer model to 311 reflectance points (380 to 1000 nm in 2 nm steps,
// normal incidence): air, a film whose material is a dielectric-function model (background 2.25,
// a harmonic oscillator at 625 nm and a weak Drude term), glass of n 1.52. The thickness and the oscillator's
// resonance, strength and damping are fitted from 5 to 8 % off, by one plain downhill simplex
// (tolerance 1e-5), driving either the engine (fit-parameter list, then the update calls of the
// materials and the spectra list) or the reference: the same model written out as in a textbook
// (per evaluation the dielectric function and a 2x2 characteristic matrix per point in
// std::complex<double>, allocating freely). Both must come back to the values the measured data
// were simulated with.
//
// Two starts before the simplex: a 10 x 20 grid over thickness and resonance (the fit-parameter
// list's multidimensional grid fit through the main window's recomputation, against the same grid
// evaluated on the textbook model), and the best of five pre-fit sets (the list's pre-fit, against
// five textbook evaluations). "per_grid_evaluation" and "per_evaluation" compare the cost of one
// grid evaluation with one simplex evaluation.
#include "bench/bench_application.h"
#include "bench/one_layer_model.h"
#include "foundation/message_board.h"
#include "materials/engine_main_window_service.h"
#include "objects/model_flags.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using namespace one_layer;

constexpr double tolerance = 1e-5;
constexpr int most_evaluations = 5000;

// The plain downhill simplex: reflection 1, expansion 2, contraction and shrinking 1/2; the first
// steps are 5 % of the start values. Stops when the values of the vertices or their positions
// agree within the tolerance (relative); the number of evaluations is counted.
struct simplex_result {
    parameters best;
    int evaluations = 0;
};

simplex_result downhill_simplex(const std::function<double(const parameters&)>& f, const parameters& from)
{
    constexpr size_t n = 4;
    std::array<parameters, n + 1> p;
    std::array<double, n + 1> y;
    simplex_result result;
    const auto evaluate = [&](const parameters& x) {
        ++result.evaluations;
        return f(x);
    };
    for (size_t i = 0; i <= n; ++i) {
        p[i] = from;
        if (i > 0)
            p[i][i - 1] *= 1.05;
        y[i] = evaluate(p[i]);
    }
    while (result.evaluations < most_evaluations) {
        std::array<size_t, n + 1> order{0, 1, 2, 3, 4};
        std::sort(order.begin(), order.end(), [&y](size_t a, size_t b) { return y[a] < y[b]; });
        const size_t lo = order[0], hi = order[n], next = order[n - 1];
        double spread = 0.0;
        for (size_t i = 0; i <= n; ++i)
            for (size_t k = 0; k < n; ++k)
                spread = std::max(spread, std::fabs(p[i][k] - p[lo][k]) / std::fabs(p[lo][k]));
        if (std::fabs(y[hi] - y[lo]) <= tolerance * (std::fabs(y[hi]) + std::fabs(y[lo])) || spread <= tolerance)
            break;
        parameters centre{};
        for (size_t i = 0; i <= n; ++i)
            if (i != hi)
                for (size_t k = 0; k < n; ++k)
                    centre[k] += p[i][k] / double(n);
        const auto along = [&](double t) {
            parameters x;
            for (size_t k = 0; k < n; ++k)
                x[k] = centre[k] + t * (p[hi][k] - centre[k]);
            return x;
        };
        const parameters reflected = along(-1.0);
        const double y_reflected = evaluate(reflected);
        if (y_reflected < y[lo]) {
            const parameters expanded = along(-2.0);
            const double y_expanded = evaluate(expanded);
            std::tie(p[hi], y[hi]) =
                y_expanded < y_reflected ? std::pair(expanded, y_expanded) : std::pair(reflected, y_reflected);
        } else if (y_reflected < y[next]) {
            std::tie(p[hi], y[hi]) = std::pair(reflected, y_reflected);
        } else {
            const parameters contracted = y_reflected < y[hi] ? along(-0.5) : along(0.5);
            const double y_contracted = evaluate(contracted);
            if (y_contracted < std::min(y_reflected, y[hi])) {
                std::tie(p[hi], y[hi]) = std::pair(contracted, y_contracted);
            } else {
                for (size_t i = 0; i <= n; ++i) {
                    if (i == lo)
                        continue;
                    for (size_t k = 0; k < n; ++k)
                        p[i][k] = p[lo][k] + 0.5 * (p[i][k] - p[lo][k]);
                    y[i] = evaluate(p[i]);
                }
            }
        }
    }
    result.best = p[size_t(std::min_element(y.begin(), y.end()) - y.begin())];
    return result;
}


// The textbook model: n = sqrt(eps) per point, one characteristic matrix, R = |r|^2.
struct reference_model {
    std::vector<double> measured;

    reference_model() { measured = reflectance(known); }

    static std::vector<double> reflectance(const parameters& x)
    {
        using complex = std::complex<double>;
        std::vector<double> wavenumbers;
        for (int32_t i = 0; i < points; ++i)
            wavenumbers.push_back(1e7 / (first_nm + (last_nm - first_nm) * i / (points - 1)));
        std::vector<complex> eps;
        for (const double nu : wavenumbers)
            eps.push_back(2.25 + x[2] * x[2] / complex(x[1] * x[1] - nu * nu, -nu * x[3]) +
                          double(drude_plasma_frequency) * drude_plasma_frequency /
                              complex(-nu * nu, -nu * drude_damping));
        std::vector<double> r;
        const complex substrate = 1.52;
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            const complex n = std::sqrt(eps[i]);
            const complex delta = 2 * std::numbers::pi * n * (x[0] * 1e-7) * wavenumbers[i];
            // With n + ik (k >= 0) the phase turns the other way than in n - ik.
            const complex minus_i(0, -1);
            const complex m11 = std::cos(delta), m12 = minus_i * std::sin(delta) / n;
            const complex m21 = minus_i * n * std::sin(delta), m22 = std::cos(delta);
            const complex b = m11 + m12 * substrate;
            const complex c = m21 + m22 * substrate;
            r.push_back(std::norm((b - c) / (b + c)));
        }
        return r;
    }

    double deviation(const parameters& x) const
    {
        const std::vector<double> computed = reflectance(x);
        double sum = 0.0;
        for (size_t i = 0; i < computed.size(); ++i)
            sum += (computed[i] - measured[i]) * (computed[i] - measured[i]);
        return sum;
    }
};

// Fits the model from the start values as often as the benchmark asks.
template <class Model>
void fit_repeatedly(benchmark::State& state, Model& model)
{
    simplex_result last;
    int64_t evaluations = 0;
    for (auto _ : state) {
        last = downhill_simplex([&model](const parameters& x) { return model.deviation(x); }, start);
        evaluations += last.evaluations;
    }
    if (!reached_known_values(last.best))
        state.SkipWithError("the fit did not reach the known values");
    state.counters["evaluations"] = double(last.evaluations);
    state.counters["per_evaluation"] =
        benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["evaluations_per_second"] = benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}

void fit_4_parameters_engine(benchmark::State& state)
{
    engine_model model;
    const std::vector<double> textbook = reference_model::reflectance(known);
    for (size_t i = 0; i < textbook.size(); ++i)
        if (std::fabs(model.spectrum->experiment->y_data[i] - textbook[i]) > 1e-4) {
            state.SkipWithError("the engine and the textbook model disagree");
            return;
        }
    fit_repeatedly(state, model);
}
BENCHMARK(fit_4_parameters_engine)->Unit(benchmark::kMillisecond);

void fit_4_parameters_reference(benchmark::State& state)
{
    const reference_model model;
    fit_repeatedly(state, model);
}
BENCHMARK(fit_4_parameters_reference)->Unit(benchmark::kMillisecond);

// The engine main window as the grid fit and the pre-fit use it: a recomputation of the model in
// the engine's order and the spectra list's deviation.
class bench_main_window final : public engine_main_window_service {
public:
    explicit bench_main_window(engine_model& model) : model_(model), former_(the_boss) { the_boss = this; }
    ~bench_main_window() override { the_boss = former_; }
    bench_main_window(const bench_main_window&) = delete;
    bench_main_window& operator=(const bench_main_window&) = delete;

    fit_parameter_list_service& the_fit_parameters() override { return model_.fits; }
    QString username() const override { return QString(); }
    void update_data() override
    {
        for (int32_t i = 0; i < model_.materials.count(); ++i)
            model_.materials.item(i)->update_data();
        model_.spectra.update_data();
    }
    void update_plot() override {}
    float fit_deviation() override { return float(model_.spectra.deviation()); }
    void create_view_element(const QString&, generic_keldo_object*, int32_t, int32_t) override {}
    void apply_fit_option_to_last_fitparameter(const QString&) override {}
    QString select_material_from_database() override { return {}; }
    void show_fit_label(const QString&) override {}
    void grid_test(float, float, int32_t, int32_t) override {}
    void start_fit() override {}
    bool fit_running() override { return false; }
    bool fit_stopped_by_user() override { return false; }
    void set_model_errors() override {}
    float violation_of_confidence_limits() override { return 0.0f; }
    bool function_evaluation(const QString&, float&) override { return false; }

private:
    engine_model& model_;
    engine_main_window_service* former_;
};

// The grid: thickness 190 ... 235 nm in 10 points, resonance 15500 ... 17400 1/cm in 20 points;
// the other two parameters stay at their start values.
constexpr std::array<double, 2> grid_low{190.0, 15500.0};
constexpr std::array<double, 2> grid_high{235.0, 17400.0};
constexpr std::array<int32_t, 2> grid_points_of{10, 20};

// The five pre-fit sets: the start, three others off the known values, and one near them.
constexpr std::array<parameters, 5> prefit_candidates{
    start, parameters{180.0, 15000.0, 7000.0, 1300.0}, parameters{230.0, 17000.0, 9000.0, 1700.0},
    parameters{203.0, 16100.0, 8200.0, 1530.0}, parameters{220.0, 15600.0, 7600.0, 1400.0}};

// Seconds since the moment.
double seconds_since(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - moment).count();
}

// The simplex from the start values, its time and evaluations added to the totals.
template <class Model>
simplex_result timed_fit(Model& model, const parameters& from, double& seconds, int64_t& evaluations)
{
    const auto begin = std::chrono::steady_clock::now();
    simplex_result result = downhill_simplex([&model](const parameters& x) { return model.deviation(x); }, from);
    seconds += seconds_since(begin);
    evaluations += result.evaluations;
    return result;
}

// The simplex's and the grid's time per evaluation, each measured apart.
void report_fit(benchmark::State& state, const simplex_result& last, double simplex_seconds,
                int64_t simplex_evaluations, double grid_seconds, int64_t grid_evaluations)
{
    if (!reached_known_values(last.best))
        state.SkipWithError("the fit did not reach the known values");
    state.counters["evaluations"] = double(last.evaluations);
    state.counters["per_evaluation"] = simplex_seconds / double(std::max<int64_t>(simplex_evaluations, 1));
    if (grid_evaluations > 0)
        state.counters["per_grid_evaluation"] = grid_seconds / double(grid_evaluations);
}

void grid_then_fit_engine(benchmark::State& state)
{
    engine_model model;
    bench_main_window boss(model);
    model.fits.gridfit_multidimensional = true;
    for (size_t g = 0; g < 2; ++g) {
        fit_parameter& fp = *model.fits.items[g];
        fp.var_mode = grid_points_of[g] == 10 ? 2 : 3;
        fp.range_min = float(grid_low[g]);
        fp.range_max = float(grid_high[g]);
    }
    simplex_result last;
    int64_t evaluations = 0;
    int64_t grid_evaluations = 0;
    double grid_seconds = 0.0;
    double simplex_seconds = 0.0;
    for (auto _ : state) {
        model.deviation(start);
        const auto begin = std::chrono::steady_clock::now();
        grid_evaluations += model.fits.do_all_grid_fits() + 1;
        grid_seconds += seconds_since(begin);
        parameters from = start;
        for (size_t k = 0; k < from.size(); ++k)
            from[k] = model.fits.items[k]->best_value;
        last = timed_fit(model, from, simplex_seconds, evaluations);
    }
    report_fit(state, last, simplex_seconds, evaluations, grid_seconds, grid_evaluations);
}
BENCHMARK(grid_then_fit_engine)->Unit(benchmark::kMillisecond);

void grid_then_fit_reference(benchmark::State& state)
{
    const reference_model model;
    simplex_result last;
    int64_t evaluations = 0;
    int64_t grid_evaluations = 0;
    double grid_seconds = 0.0;
    double simplex_seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        parameters best = start;
        double smallest = model.deviation(best);
        for (int32_t k = 0; k < grid_points_of[0] * grid_points_of[1]; ++k) {
            parameters x = start;
            for (size_t g = 0; g < 2; ++g) {
                const int32_t index = g == 0 ? k % grid_points_of[0] : k / grid_points_of[0];
                x[g] = grid_low[g] + index * (grid_high[g] - grid_low[g]) / (grid_points_of[g] - 1);
            }
            if (const double d = model.deviation(x); d <= smallest) {
                smallest = d;
                best = x;
            }
        }
        grid_evaluations += grid_points_of[0] * grid_points_of[1] + 1;
        grid_seconds += seconds_since(begin);
        last = timed_fit(model, best, simplex_seconds, evaluations);
    }
    report_fit(state, last, simplex_seconds, evaluations, grid_seconds, grid_evaluations);
}
BENCHMARK(grid_then_fit_reference)->Unit(benchmark::kMillisecond);

void prefit_then_fit_engine(benchmark::State& state)
{
    engine_model model;
    bench_main_window boss(model);
    for (const parameters& candidate : prefit_candidates) {
        model.deviation(candidate);
        model.fits.prefit_set_new();
    }
    model.fits.prefit_use_in_fit = true;
    simplex_result last;
    int64_t evaluations = 0;
    double simplex_seconds = 0.0;
    for (auto _ : state) {
        model.fits.prefit();
        parameters from;
        for (size_t k = 0; k < from.size(); ++k)
            from[k] = model.fits.items[k]->best_value;
        last = timed_fit(model, from, simplex_seconds, evaluations);
    }
    if (model.fits.best_prefit_set_index != 4)
        state.SkipWithError("the pre-fit did not pick the set nearest the known values");
    report_fit(state, last, simplex_seconds, evaluations, 0.0, 0);
}
BENCHMARK(prefit_then_fit_engine)->Unit(benchmark::kMillisecond);

void prefit_then_fit_reference(benchmark::State& state)
{
    const reference_model model;
    simplex_result last;
    int64_t evaluations = 0;
    double simplex_seconds = 0.0;
    for (auto _ : state) {
        parameters best = prefit_candidates[0];
        double smallest = model.deviation(best);
        for (const parameters& candidate : prefit_candidates)
            if (const double d = model.deviation(candidate); d < smallest) {
                smallest = d;
                best = candidate;
            }
        last = timed_fit(model, best, simplex_seconds, evaluations);
    }
    report_fit(state, last, simplex_seconds, evaluations, 0.0, 0);
}
BENCHMARK(prefit_then_fit_reference)->Unit(benchmark::kMillisecond);

}  // namespace
