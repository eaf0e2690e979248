/*
 * Checks the terms that add up to a dielectric function, from their formulas to their texts,
 * streams and dialogs. Formula tests compare chi at chosen wavenumbers with hand-derived values,
 * limiting cases and independent references such as a numerical average and a sum rule. Tests
 * across several kinds work through the common susceptibility base, with factories that make a
 * fresh term for each case. Many expected numbers rest on the default parameters of the terms, so
 * changing a default changes expectations in several tests. Dialog tests queue their actions
 * first, because edit() runs the dialog and returns only when it is closed.
 */
#include "materials/oscillator_terms.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/constant_terms.h"
#include "materials/oscillator_dialogs.h"
#include "materials/tests/term_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace oscillator_terms_test {

// An evenly spaced grid from first to last.
std::vector<float> grid(double first, double last, double step)
{
    std::vector<float> nu;
    // The half step of tolerance keeps the last point when the sum of steps rounds slightly high.
    // It also lets the grid overshoot when the range is not a whole number of steps: 50 to 40000
    // by 397.5 ends at 40197.5, still below the limit 40198.75.
    for (double x = first; x <= last + step / 2; x += step)
        nu.push_back(float(x));
    return nu;
}

// The Gaussian average of the harmonic oscillator over its resonance positions, by the trapezoidal
// rule over +-8 sigma.
std::complex<double> gaussian_average(double nu, double nu0, double wp, double gamma, double sigma)
{
    const int steps = 20000;
    // The range is 16 sigma wide, so h is sigma / 1250. For sigma 10 that is 0.008, far finer than
    // the damping of 50 that sets the width of the integrand.
    const double h = 16 * sigma / steps;
    std::complex<double> sum = 0;
    for (int i = 0; i <= steps; ++i) {
        const double x = nu0 - 8 * sigma + i * h;
        // The normal density with unit area. With this normalisation the average keeps the
        // strength wp^2 of a single oscillator.
        const double weight =
            std::exp(-(x - nu0) * (x - nu0) / (2 * sigma * sigma)) / (std::sqrt(2 * std::numbers::pi) * sigma);
        // The trapezoidal rule counts the two end points half. At 8 sigma their weight is
        // practically zero.
        const double end_factor = i == 0 || i == steps ? 0.5 : 1.0;
        // With -i*nu*gamma in the denominator, absorption comes out as a positive imaginary part,
        // the sign convention chi is compared in.
        sum += end_factor * weight * wp * wp / std::complex<double>(x * x - nu * nu, -nu * gamma);
    }
    return sum * h;
}

}  // namespace oscillator_terms_test

using namespace oscillator_terms_test;

// ---- Formulas ----

TEST(oscillator_terms, drude_values)
{
    // Without damping the Drude term is -omega_p^2 / nu^2. With omega_p = 10000 the numerator is
    // 1e8, so nu = 100 gives -10000.
    drude_model drude;
    drude.omega_p = 10000;
    drude.omega_tau = 0;
    for (float nu : {100.0f, 2500.0f, 40000.0f}) {
        const auto v = chi(drude, nu);
        EXPECT_FLOAT_EQ(float(v.real()), float(-1e8 / (double(nu) * nu))) << nu;
        EXPECT_EQ(v.imag(), 0.0) << "no damping, no absorption";
    }
    drude.omega_tau = 300;
    // With damping 300, nu^2 + tau^2 is 2250000 + 90000 = 2340000. The real part is about -42.7
    // and the imaginary part about 8.55, their ratio being 300 / 1500.
    const double nu = 1500;
    const auto v = chi(drude, float(nu));
    EXPECT_NEAR(v.real(), -1e8 / (nu * nu + 300.0 * 300), 1e-6 * std::abs(v.real()));
    EXPECT_NEAR(v.imag(), 1e8 * 300 / (nu * (nu * nu + 300.0 * 300)), 1e-6 * v.imag());
}

TEST(oscillator_terms, debye_at_its_relaxation_frequency_is_half_the_strength_in_both_parts)
{
    // The defaults are strength 10 and relaxation frequency 100. At nu = 100 the value is 10 / (1
    // - i) = 5 + 5i, and at nu = 0 the full strength remains without loss.
    debye_relaxation debye;
    const auto v = chi(debye, 100.0f);
    EXPECT_FLOAT_EQ(float(v.real()), 5.0f);
    EXPECT_FLOAT_EQ(float(v.imag()), 5.0f);
    EXPECT_FLOAT_EQ(float(chi(debye, 0.0f).real()), 10.0f);
    EXPECT_EQ(chi(debye, 0.0f).imag(), 0.0);
}

TEST(oscillator_terms, harmonic_oscillator_at_resonance_is_purely_imaginary)
{
    damp_harm_osc harmonic;  // 1000, 500, 50
    // At the resonance the real part of the denominator cancels exactly, leaving 500^2 / (1000 *
    // 50) = 5 in the imaginary part.
    const auto v = chi(harmonic, 1000.0f);
    EXPECT_EQ(v.real(), 0.0);
    EXPECT_FLOAT_EQ(float(v.imag()), 5.0f);
    // Far below the resonance the static value omega_p^2 / omega_to^2.
    EXPECT_NEAR(chi(harmonic, 0.001f).real(), 0.25, 1e-6);
}

TEST(oscillator_terms, brendel_value_at_resonance_and_gaussian_average)
{
    brendel_osc brendel;  // 1000, 500, 50, sigma 10
    const auto v = chi(brendel, 1000.0f);
    // The averaging lowers the peak: 4.44 instead of the 5 that the harmonic oscillator reaches
    // with the same three parameters.
    EXPECT_NEAR(v.real(), 0.00324, 0.00001);
    EXPECT_NEAR(v.imag(), 4.4409, 0.0001);

    // The closed form follows the exact average to about one percent of the peak of its
    // imaginary part, for widths below and above the damping. Its weights carry 1.1 % more strength
    // than the average (the real parts of c_k times sqrt(pi) sum to 1.0114), so the bound is 1.5 %.
    for (float sigma : {10.0f, 40.0f, 120.0f}) {
        brendel.sigma = sigma;
        // The peak of the exact average is found first, on a finer grid, because it sets the scale
        // of the error bound. A bound relative to the local value would be far too strict in the
        // wings, where the absorption is small.
        double peak = 0;
        for (double nu = 700; nu <= 1300; nu += 5)
            peak = std::max(peak, gaussian_average(nu, 1000, 500, 50, sigma).imag());
        for (double nu = 700; nu <= 1300; nu += 25) {
            const auto exact = gaussian_average(nu, 1000, 500, 50, sigma);
            // The modulus of the complex difference is compared, so real and imaginary parts share
            // the one bound.
            const auto approx = chi(brendel, float(nu));
            EXPECT_LT(std::abs(approx - exact), 0.015 * peak) << "sigma " << sigma << " at " << nu;
        }
    }

    // A width far below the damping gives the harmonic oscillator, to the same accuracy.
    brendel.sigma = 0.5f;
    // The factor 5 in the bound below is the peak of this harmonic oscillator at 1000, so the
    // permitted deviation is 0.075.
    damp_harm_osc harmonic;
    for (float nu : {500.0f, 950.0f, 1000.0f, 1100.0f, 3000.0f})
        EXPECT_LT(std::abs(chi(brendel, nu) - chi(harmonic, nu)), 0.015 * 5) << nu;
}

TEST(oscillator_terms, kim_oscillator_limits)
{
    kim_osc kim;  // 1000, 500, 50, s 0.01
    damp_harm_osc harmonic;
    const auto at_resonance = chi(kim, 1000.0f);
    EXPECT_EQ(at_resonance, chi(harmonic, 1000.0f)) << "at the resonance the damping is the harmonic one";

    // Near-Gaussian: far from the resonance the damping has died away.
    EXPECT_LT(chi(kim, 1200.0f).imag(), 1e-6);
    // The harmonic oscillator with the same parameters still absorbs about 0.076 at 1200. The tiny
    // value of the Kim oscillator there is therefore due to its switch and not to the distance
    // from the line.
    EXPECT_GT(chi(harmonic, 1200.0f).imag(), 0.01);

    // A large switch makes it Lorentzian everywhere.
    kim.sigma = 1e4f;
    // The points lie on both sides of the resonance, and the bound is relative to the harmonic
    // value at each of them.
    for (float nu : {200.0f, 900.0f, 1050.0f, 2000.0f})
        EXPECT_LT(std::abs(chi(kim, nu) - chi(harmonic, nu)), 1e-4 * std::abs(chi(harmonic, nu))) << nu;
}

TEST(oscillator_terms, extended_drude_damping_steps_across_the_crossover)
{
    ext_drude_model edr;  // low 2000, high 100, crossover 3000, width 1000
    float re, im;
    // calc leaves the damping it used in omega_tau, and the checks read it from there. At the
    // crossover of 3000 it is the mean of the two, 1050.
    edr.calc(3000, re, im);
    EXPECT_FLOAT_EQ(edr.omega_tau, (2000.0f + 100.0f) / 2);
    edr.calc(1e7f, re, im);
    EXPECT_NEAR(edr.omega_tau, 100.0f, 0.1f);
    edr.calc(1.0f, re, im);
    // The lower end of the axis lies only three widths below the crossover, so the damping has not
    // fully reached 2000. Hence the wide tolerance, tightened from below by the next line.
    EXPECT_NEAR(edr.omega_tau, 2000.0f, 700.0f);
    EXPECT_GT(edr.omega_tau, 1500.0f);

    // With equal dampings it is the Drude model of that damping.
    edr.omega_tau_low = edr.omega_tau_high = 250;
    // Both models have the default omega_p of 1000, so only the damping had to be matched. The
    // results must be equal to the last bit, not merely close.
    drude_model drude;
    drude.omega_tau = 250;
    for (float nu : {10.0f, 2999.0f, 3000.0f, 12000.0f})
        EXPECT_EQ(chi(edr, nu), chi(drude, nu)) << nu;

    // After a grid evaluation the damping of the last point remains.
    edr.omega_tau_low = 2000;
    edr.omega_tau_high = 100;
    // The grid ends on the crossover, so the value left in omega_tau must be the mean of 2000 and
    // 100. A value left from the first point, 500, would be different.
    const std::vector<float> nu{500, 3000};
    std::vector<float> r(2, 0), i(2, 0);
    edr.add_to(nu, r, i);
    EXPECT_FLOAT_EQ(edr.omega_tau, 1050.0f);
}

TEST(oscillator_terms, leng_stays_finite_towards_zero_energy_and_peaks_at_the_critical_point)
{
    leng_osc leng;
    std::complex<double> previous;
    for (float nu : {100.0f, 10.0f, 1.0f, 0.1f}) {
        const auto v = chi(leng, nu);
        ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << nu;
        // The first wavenumber has no predecessor to compare with. From then on each step down by
        // a factor of ten may move the value by only about a thousandth.
        if (nu < 100.0f) {
            EXPECT_LT(std::abs(v - previous), 1e-3 * (1 + std::abs(v))) << "converges at " << nu;
        }
        previous = v;
    }
    // At E = Eg a smaller broadening raises the critical-point structure (mu < 0).
    const float at_gap = 3.38f * 8065.0f;
    // at_gap is the default Eg of 3.38 eV as a wavenumber, 3.38 * 8065 = 27259.7. The broadening
    // then falls a hundredfold between the two evaluations, and more than a tenfold rise is
    // required.
    leng.gamma_ = 0.1f;
    const double broad = std::abs(chi(leng, at_gap));
    leng.gamma_ = 0.001f;
    const double sharp = std::abs(chi(leng, at_gap));
    EXPECT_GT(sharp, 10 * broad);
}

TEST(oscillator_terms, gervais_product_form)
{
    gervais_osc gervais;
    gervais.Eps_inf = 2.5f;
    // With no name set, the product has no factors and the background is returned alone, also at
    // the default TO position 1000.
    for (float nu : {0.0f, 800.0f, 1000.0f, 5000.0f}) {
        const auto v = chi(gervais, nu);
        EXPECT_EQ(v, std::complex<double>(2.5, 0)) << "no named oscillator: the background alone";
    }
    EXPECT_EQ(gervais.no_of_fit_parameters(), 1);
    EXPECT_EQ(gervais.name_of_fit_parameter(1), QStringLiteral("Dielectric background"));

    // One oscillator: eps(0) = eps_inf * lo^2 / to^2, absorption at the TO position, eps = 0 at the
    // LO position without damping.
    gervais.osc_name[2] = QStringLiteral("SiO");
    // Rebuilds take_this, the flags of the active oscillators, from the names. The tests call it
    // after naming a slot directly and before evaluating.
    gervais.update_take_this();
    // Zero LO damping makes the numerator vanish exactly at 1200. With the default TO 1000, LO
    // 1200 and background 2.5 the static value is 2.5 * 1.44 = 3.6.
    gervais.omega_lo_tau[2] = 0;
    EXPECT_FLOAT_EQ(float(chi(gervais, 0.0f).real()), 2.5f * 1200 * 1200 / (1000 * 1000));
    EXPECT_GT(chi(gervais, 1000.0f).imag(), 10.0);
    EXPECT_LT(std::abs(chi(gervais, 1200.0f)), 1e-3);

    // Two oscillators multiply.
    gervais_osc one, other, both;
    one.osc_name[0] = QStringLiteral("a");
    other.osc_name[5] = QStringLiteral("b");
    both.osc_name[0] = QStringLiteral("a");
    both.osc_name[5] = QStringLiteral("b");
    // The second oscillator moves to 400 and 450, away from the default 1000 and 1200 of the
    // first, so that the two factors differ.
    other.omega_to[5] = both.omega_to[5] = 400;
    other.omega_lo[5] = both.omega_lo[5] = 450;
    for (gervais_osc* g : {&one, &other, &both})
        g->update_take_this();
    for (float nu : {300.0f, 420.0f, 1100.0f}) {
        // This holds only because all three terms have the default background 1. Any other value
        // would enter the product of one and other twice, but both only once.
        const auto product = chi(one, nu) * chi(other, nu);
        EXPECT_LT(std::abs(chi(both, nu) - product), 1e-5 * std::abs(product)) << nu;
    }
}

TEST(oscillator_terms, gervais_parameters_follow_the_named_oscillators)
{
    gervais_osc gervais;
    gervais.osc_name[2] = QStringLiteral("TO3");
    gervais.omega_to[2] = 1080;
    gervais.omega_to_tau[2] = 12.5f;
    gervais.omega_lo[2] = 1250;
    gervais.omega_lo_tau[2] = 20;
    // One parameter for the background plus four for each named oscillator: 1 + 4 = 5.
    ASSERT_EQ(gervais.no_of_fit_parameters(), 5);

    struct expected {
        QString name;
        int32_t decimals;
        float value;
    };
    const expected parameters[] = {{QStringLiteral("Dielectric background"), 4, 1.0f},
                                   {QStringLiteral("TO3: TO"), 1, 1080.0f},
                                   {QStringLiteral("TO3: TO damping"), 4, 12.5f},
                                   {QStringLiteral("TO3: LO"), 1, 1250.0f},
                                   {QStringLiteral("TO3: LO damping"), 4, 20.0f}};
    // Parameter numbers start at 1 and the table at 0, hence n - 1.
    for (int32_t n = 1; n <= 5; ++n) {
        int32_t decimals = -1;
        float value = -1;
        gervais.get_fit_parameter(n, decimals, value);
        EXPECT_EQ(gervais.name_of_fit_parameter(n), parameters[n - 1].name);
        EXPECT_EQ(decimals, parameters[n - 1].decimals);
        EXPECT_EQ(value, parameters[n - 1].value);
    }
    // The marker -1 shows that a number past the end leaves the outputs untouched.
    int32_t decimals = -1;
    float value = -1;
    gervais.get_fit_parameter(6, decimals, value);
    EXPECT_EQ(decimals, -1);
    EXPECT_EQ(value, -1.0f);

    // A second named oscillator before it moves its parameters back by four.
    gervais.osc_name[0] = QStringLiteral("first");
    // Numbers follow the slot order, not the order of naming. Slot 0 now takes 2 to 5, and slot 2
    // moves from 2 to 5 up to 6 to 9.
    ASSERT_EQ(gervais.no_of_fit_parameters(), 9);
    EXPECT_EQ(gervais.name_of_fit_parameter(2), QStringLiteral("first: TO"));
    EXPECT_EQ(gervais.name_of_fit_parameter(9), QStringLiteral("TO3: LO damping"));
    // Number 8 is the third value of the block 6 to 9: TO, TO damping, LO, LO damping. It
    // therefore reaches omega_lo of slot 2.
    gervais.set_fit_parameter(8, 1300);
    EXPECT_EQ(gervais.omega_lo[2], 1300.0f);
    gervais.set_fit_parameter(1, 3.5f);
    EXPECT_EQ(gervais.Eps_inf, 3.5f);
    // Number 10 is one past the end and must be ignored.
    gervais.set_fit_parameter(10, 99);
    EXPECT_EQ(gervais.no_of_fit_parameters(), 9);

    // The sum of LO damping minus TO damping over the named oscillators: 7.5 from slot 2 and 0
    // from slot 0, which still has its defaults of 10 and 10.
    EXPECT_FLOAT_EQ(gervais.check_sum(), (20.0f - 12.5f) + (10.0f - 10.0f));
    EXPECT_EQ(gervais.explanation_string(1), QString()) << "edited in its dialog only";
    EXPECT_FALSE(gervais.accept_value(1, QStringLiteral("2")));
}

// The oscillator-strength sum rule: the integral of nu Im chi over all wavenumbers is
// (pi/2) omega_p^2 for every causal line shape. The Kim oscillator is causal only in its Lorentzian
// limit (its Gaussian damping is not), and the Brendel closed form carries 1.1 % excess strength.
TEST(oscillator_terms, oscillator_strengths_obey_the_sum_rule)
{
    struct sum_case {
        const char* kind;
        std::function<std::unique_ptr<susceptibility>()> make;
        // Repeats the default strength of the term made by the factory, because the base class
        // offers no access to it. It has to follow any change of that default.
        float omega_p;
        double tolerance;
    };
    const sum_case cases[] = {
        {"Drude", [] { return std::make_unique<drude_model>(); }, 1000, 0.01},
        {"harmonic", [] { return std::make_unique<damp_harm_osc>(); }, 500, 0.01},
        {"Brendel", [] { return std::make_unique<brendel_osc>(); }, 500, 0.015},
        {"Kim, Lorentzian",
         [] {
             auto kim = std::make_unique<kim_osc>();
             kim->sigma = 1e4f;
             return kim;
         },
         500, 0.01},
    };
    // Fine steps across the lines, coarse ones in the wings.
    std::vector<float> nu = grid(0.25, 5000, 0.25);
    // The coarse part starts one coarse step after 5000, so no point occurs twice. The whole grid
    // starts at 0.25 and not at 0, where the Drude term would divide by zero.
    for (float x : grid(5010, 2e5, 10))
        nu.push_back(x);
    for (const sum_case& c : cases) {
        std::unique_ptr<susceptibility> term = c.make();
        std::vector<float> re(nu.size(), 0.0f), im(nu.size(), 0.0f);
        term->add_to(nu, re, im);
        // The trapezoidal rule with the actual spacing of each interval, which the change of step
        // size requires. For omega_p = 500 the target is pi/2 * 250000, about 392699.
        double integral = 0;
        for (size_t i = 1; i < nu.size(); ++i)
            integral += 0.5 * (double(nu[i]) * im[i] + double(nu[i - 1]) * im[i - 1]) * (double(nu[i]) - nu[i - 1]);
        const double expected = std::numbers::pi / 2 * double(c.omega_p) * c.omega_p;
        EXPECT_NEAR(integral, expected, c.tolerance * expected) << c.kind;
    }
}

// The grid evaluation adds exactly what calc gives at every point, on top of what is there.
TEST(oscillator_terms, grid_evaluation_adds_calc_point_by_point)
{
    // Handled after the loop in both sums. Single-precision addition depends on the order, so the
    // two sides must add the terms in the same sequence to come out equal.
    gervais_osc gervais;
    gervais.osc_name[4] = QStringLiteral("x");
    gervais.update_take_this();
    std::vector<std::unique_ptr<susceptibility>> terms;
    terms.push_back(std::make_unique<drude_model>());
    terms.push_back(std::make_unique<ext_drude_model>());
    terms.push_back(std::make_unique<debye_relaxation>());
    terms.push_back(std::make_unique<damp_harm_osc>());
    terms.push_back(std::make_unique<brendel_osc>());
    terms.push_back(std::make_unique<kim_osc>());
    terms.push_back(std::make_unique<leng_osc>());
    auto background = std::make_unique<dielectric_background>();
    background->real_p = 2.25f;
    background->imag_p = -0.125f;
    terms.push_back(std::move(background));
    auto index = std::make_unique<const_refr_index>();
    index->the_value = 1.7f;
    terms.push_back(std::move(index));
    const std::vector<float> nu = grid(50, 40000, 397.5);
    std::vector<float> re(nu.size(), 0.0f), im(nu.size(), 0.0f);
    std::vector<float> re_sum(nu.size(), 0.0f), im_sum(nu.size(), 0.0f);
    // The arrays are not cleared between terms, which shows that add_to adds to what it finds.
    // re_sum repeats the same additions from calc, and that makes an exact comparison possible.
    for (auto& term : terms) {
        term->add_to(nu, re, im);
        for (size_t i = 0; i < nu.size(); ++i) {
            // Left uninitialised on purpose of use: calc assigns its outputs, while add_to adds to
            // them.
            float r, m;
            term->calc(nu[i], r, m);
            re_sum[i] += r;
            im_sum[i] += m;
        }
    }
    gervais.add_to(nu, re, im);
    for (size_t i = 0; i < nu.size(); ++i) {
        float r, m;
        gervais.calc(nu[i], r, m);
        re_sum[i] += r;
        im_sum[i] += m;
    }
    EXPECT_EQ(re, re_sum);
    EXPECT_EQ(im, im_sum);
}

// ---- Parameters and texts ----

TEST(oscillator_terms, fit_parameter_names_and_grid_texts)
{
    struct text_case {
        std::function<std::unique_ptr<susceptibility>()> make;
        QStringList suffixes;
        QStringList labels;
        QStringList values;
    };
    // Suffixes, labels and value texts run in the order of the parameter numbers. The value texts
    // are the defaults in each term's own width and number of decimals.
    const text_case cases[] = {
        {[] { return std::make_unique<drude_model>(); },
         {": plasma frequency", ": damping"},
         {"Str.", "Damp."},
         {"  1000.0", " 100.000"}},
        {[] { return std::make_unique<ext_drude_model>(); },
         {": Plasma frequency", ": Damping (low)", ": Damping (high)", ": Crossover", ": Width"},
         {"Str.", "Damp. low", "Damp. high", "Crossover", "Width"},
         {"  1000.0", "2000.000", " 100.000", "3000.000", "1000.000"}},
        {[] { return std::make_unique<debye_relaxation>(); },
         {": Strength", ": Relaxation frequency"},
         {"Str.", "Rel. freq."},
         {"   10.00", " 100.000"}},
        {[] { return std::make_unique<damp_harm_osc>(); },
         {": resonance frequency", ": oscillator strength", ": damping"},
         {"Pos.", "Str.", "Damp."},
         {"  1000.0", "   500.0", "  50.000"}},
        {[] { return std::make_unique<brendel_osc>(); },
         {": resonance frequency", ": oscillator strength", ": damping", ": distribution width"},
         {"Pos.", "Str.", "Damp.", "Width"},
         {"  1000.0", "   500.0", "  50.000", "  10.000"}},
        {[] { return std::make_unique<kim_osc>(); },
         {": resonance frequency", ": oscillator strength", ": damping", ": Gauss-Lorentz-switch"},
         {"Pos.", "Str.", "Damp.", "GL-switch"},
         {"  1000.0", "   500.0", "  50.000", "   0.010"}},
        {[] { return std::make_unique<leng_osc>(); },
         {": C0", ": beta", ": Eg", ": Gamma", ": mu"},
         {"C0", "beta", "Eg", "Gamma", "mu"},
         {" 56.3200", " -0.4589", "  3.3800", "  0.1150", " -0.8241"}},
    };
    for (const text_case& c : cases) {
        std::unique_ptr<susceptibility> term = c.make();
        SCOPED_TRACE(term->type_spec.text().toStdString());
        const int32_t count = term->no_of_fit_parameters();
        // An ASSERT, because the loop below indexes the three lists by the parameter number and a
        // different count would run past their ends.
        ASSERT_EQ(count, c.suffixes.size());
        for (int32_t n = 1; n <= count; ++n) {
            EXPECT_EQ(term->name_of_fit_parameter(n), term->name() + c.suffixes[n - 1]);
            EXPECT_EQ(term->explanation_string(n), c.labels[n - 1]);
            EXPECT_EQ(term->parameter_string(n), c.values[n - 1]);
            int32_t decimals = 0;
            float value = 0;
            term->get_fit_parameter(n, decimals, value);
            EXPECT_EQ(decimals, 4);
        }
        // Outside the parameters nothing is answered or changed.
        for (int32_t n : {0, count + 1}) {
            // The markers of -5 must survive both number 0 and the first number past the end.
            int32_t decimals = -5;
            float value = -5;
            term->get_fit_parameter(n, decimals, value);
            EXPECT_EQ(decimals, -5);
            EXPECT_EQ(value, -5.0f);
            EXPECT_EQ(term->name_of_fit_parameter(n), QString());
            EXPECT_EQ(term->explanation_string(n), QString());
            EXPECT_EQ(term->parameter_string(n), QString());
            EXPECT_FALSE(term->accept_value(n, QStringLiteral("1")));
        }

        // Grid input: numbers with '.' only; fit and grid numbering agree.
        EXPECT_TRUE(term->accept_value(count, QStringLiteral("12.5")));
        int32_t decimals;
        float value;
        // The text went in through the grid input and is read back through the fit interface, on
        // the last parameter. This fails if the two number the parameters differently.
        term->get_fit_parameter(count, decimals, value);
        EXPECT_EQ(value, 12.5f);
        EXPECT_FALSE(term->accept_value(count, QStringLiteral("12,5")));
        EXPECT_FALSE(term->accept_value(count, QStringLiteral("abc")));
        // Both rejected texts must leave the earlier 12.5 in place, not 0 or the 12 in front of
        // the comma.
        term->get_fit_parameter(count, decimals, value);
        EXPECT_EQ(value, 12.5f);
        term->set_fit_parameter(1, 7);
        term->get_fit_parameter(1, decimals, value);
        EXPECT_EQ(value, 7.0f);
        // A second way to set a value, which must reach the same field as set_fit_parameter. The
        // new number 8 tells the two calls apart.
        term->set_parameter_value(1, 8);
        term->get_fit_parameter(1, decimals, value);
        EXPECT_EQ(value, 8.0f);
    }
}

TEST(oscillator_terms, display_texts_default_names_and_distances)
{
    drude_model drude;
    drude.make_display();
    EXPECT_EQ(drude.display, QStringLiteral("Drude model [1/cm]:   1000.00    100.00  DR"));
    ext_drude_model edr;
    edr.make_display();
    // The display keeps 60 characters. The heading has 19 and the five numbers ten each, 69 in
    // total, so the fifth number and the name after it are cut off.
    EXPECT_EQ(edr.display,
              QStringLiteral("Drude model [1/cm]:   1000.00   2000.00    100.00   3000.00   1000.00").left(60));
    debye_relaxation debye;
    debye.make_display();
    EXPECT_EQ(debye.display, QStringLiteral("Debye relaxation [1/cm]:     10.00    100.00  "));
    damp_harm_osc harmonic;
    harmonic.make_display();
    EXPECT_EQ(harmonic.display, QStringLiteral("DHO [1/cm]:   1000.00    500.00     50.00  DHO"));
    kim_osc kim;
    kim.make_display();
    EXPECT_EQ(kim.display, QStringLiteral("DHO [1/cm]:   1000.00    500.00     50.00      0.01  KO"));
    leng_osc leng;
    leng.make_display();
    // This kind keeps the general text of the base and shows none of its parameters.
    EXPECT_EQ(leng.display, QStringLiteral("Empty susceptibility"));
    gervais_osc gervais;
    gervais.change_name(QStringLiteral("quartz"));
    gervais.make_display();
    EXPECT_EQ(gervais.display, QStringLiteral("Gervais osc.  quartz"));

    // The default name is the position rounded to a whole number and padded to eight characters:
    // 1234.6 becomes 1235 after four spaces.
    harmonic.omega_to = 1234.6f;
    harmonic.set_default_name();
    EXPECT_EQ(harmonic.name(), QStringLiteral("    1235"));
    kim.set_default_name();
    EXPECT_EQ(kim.name(), QStringLiteral("    1000"));
    // An earlier name must give way to the default, so one is set first.
    drude.change_name(QStringLiteral("x"));
    drude.set_default_name();
    EXPECT_EQ(drude.name(), QStringLiteral("DR"));
    edr.set_default_name();
    EXPECT_EQ(edr.name(), QStringLiteral("EDR"));
    debye.set_default_name();
    EXPECT_EQ(debye.name(), QStringLiteral("Noname"));

    struct distance_case {
        susceptibility* term;
        bool oscillator;
        float distance;
    };
    brendel_osc brendel;
    // The first distance uses the position 1234.6 set above, the others the default 1000, which
    // lies below 1100. The distance is therefore unsigned, and -1 marks a term that is no
    // oscillator.
    const distance_case distances[] = {{&harmonic, true, 1234.6f - 1100.0f}, {&brendel, true, 100.0f},
                                       {&kim, true, 100.0f},                {&drude, false, -1.0f},
                                       {&debye, false, -1.0f},              {&leng, false, -1.0f},
                                       {&gervais, false, -1.0f}};
    for (const distance_case& d : distances) {
        EXPECT_EQ(d.term->is_oscillator(), d.oscillator);
        EXPECT_FLOAT_EQ(d.term->distance_to_wavenumber(1100.0f), d.distance);
    }
}

// ---- Streams ----

TEST(oscillator_terms, own_sections_round_trip)
{
    drude_model drude;
    drude.omega_p = 12345.5f;
    drude.omega_tau = 321.25f;
    drude.effective_mass = 0.26f;
    ext_drude_model edr;
    // Every field gets its own value, so two fields swapped between writing and reading would show
    // up in the comparison below.
    edr.omega_p = 1;
    edr.omega_tau_low = 2;
    edr.omega_tau_high = 3;
    edr.omega_crossover = 4;
    edr.width = 5;
    edr.effective_mass = 6;
    debye_relaxation debye;
    debye.delta_eps = 3.5f;
    debye.omega_tau = 0.75f;
    damp_harm_osc harmonic;
    harmonic.omega_to = 455;
    harmonic.omega_p = 66;
    harmonic.omega_tau = 7;
    kim_osc kim;
    kim.omega_to = 1;
    kim.omega_p = 2;
    kim.omega_tau = 3;
    kim.sigma = 4;
    leng_osc leng;
    leng.c0 = 1;
    leng.beta = 2;
    leng.Eg = 3;
    leng.gamma_ = 4;
    leng.mu = 5;
    gervais_osc gervais;
    gervais.Eps_inf = 2.25f;
    for (size_t k = 0; k < 10; ++k) {
        gervais.omega_to[k] = float(100 * k + 1);
        gervais.omega_to_tau[k] = float(k + 2);
        gervais.omega_lo[k] = float(100 * k + 3);
        gervais.omega_lo_tau[k] = float(k + 4);
    }
    // A name outside ASCII and one in the last slot cover the text encoding and the end of the
    // table.
    gervais.osc_name[1] = QString::fromUtf8("\xce\xb1-quartz");
    gervais.osc_name[9] = QStringLiteral("last");
    gervais.update_take_this();

    const std::pair<susceptibility*, std::function<std::unique_ptr<susceptibility>()>> cases[] = {
        {&drude, [] { return std::make_unique<drude_model>(); }},
        {&edr, [] { return std::make_unique<ext_drude_model>(); }},
        {&debye, [] { return std::make_unique<debye_relaxation>(); }},
        {&harmonic, [] { return std::make_unique<damp_harm_osc>(); }},
        {&kim, [] { return std::make_unique<kim_osc>(); }},
        {&leng, [] { return std::make_unique<leng_osc>(); }},
        {&gervais, [] { return std::make_unique<gervais_osc>(); }},
    };
    for (const auto& [original, make] : cases) {
        SCOPED_TRACE(original->type_spec.text().toStdString());
        original->change_name(QStringLiteral("stored term"));
        const QByteArray bytes = stream_of(*original, 5.24f);
        std::unique_ptr<susceptibility> copy = make();
        read_into(*copy, bytes, 5.24f);
        // Writing the copy again must give the same bytes, which also covers fields that do not
        // enter chi, such as the effective mass.
        EXPECT_EQ(stream_of(*copy, 5.24f), bytes);
        EXPECT_EQ(copy->name(), QStringLiteral("stored term"));
        const std::vector<float> nu{10, 400, 1000, 30000};
        for (float x : nu)
            EXPECT_EQ(chi(*copy, x), chi(*original, x));
    }
    // 47 bytes come before the term's own single-precision fields with this name. After them come
    // four bytes a field: three for harmonic and Drude, six for the extended Drude with its mass,
    // four for Kim.
    EXPECT_EQ(stream_of(harmonic, 5.24f).size(), 47 + 12);
    EXPECT_EQ(stream_of(drude, 5.24f).size(), 47 + 12);
    EXPECT_EQ(stream_of(edr, 5.24f).size(), 47 + 24);
    EXPECT_EQ(stream_of(kim, 5.24f).size(), 47 + 16);

    gervais_osc gervais_copy;
    read_into(gervais_copy, stream_of(gervais, 5.24f), 5.24f);
    EXPECT_EQ(gervais_copy.osc_name, gervais.osc_name);
    // Slots 1 and 9 were named. Two active oscillators also explain the parameter count below, 1 +
    // 2 * 4 = 9.
    const std::array<bool, 10> active{false, true, false, false, false, false, false, false, false, true};
    EXPECT_EQ(gervais_copy.take_this, active) << "rebuilt from the names";
    EXPECT_EQ(gervais_copy.no_of_fit_parameters(), 9);
}

TEST(oscillator_terms, drude_streams_before_generation_2_7_hold_no_mass)
{
    for (bool extended : {false, true}) {
        std::unique_ptr<susceptibility> term, copy;
        if (extended) {
            auto edr = std::make_unique<ext_drude_model>();
            edr->effective_mass = 0.4f;
            term = std::move(edr);
            copy = std::make_unique<ext_drude_model>();
        } else {
            auto drude = std::make_unique<drude_model>();
            drude->effective_mass = 0.4f;
            term = std::move(drude);
            copy = std::make_unique<drude_model>();
        }
        const QByteArray old = stream_of(*term, 2.5f);
        const QByteArray current = stream_of(*term, 2.7001f);
        // The newer layout is longer by exactly the one four-byte mass.
        EXPECT_EQ(current.size(), old.size() + 4);

        // The base class has no mass, so the two concrete types are tried in turn. The reference
        // cast throws if the term is neither.
        auto mass = [](susceptibility& t) {
            if (auto* d = dynamic_cast<drude_model*>(&t))
                return d->effective_mass;
            return dynamic_cast<ext_drude_model&>(t).effective_mass;
        };
        // The newer stream comes first and puts 0.4 into the copy. Reading the old stream into the
        // same object must then set the mass back to 1, not merely leave it alone.
        read_into(*copy, current, 2.7001f);
        EXPECT_EQ(mass(*copy), 0.4f);
        read_into(*copy, old, 2.5f);
        EXPECT_EQ(mass(*copy), 1.0f);
    }
}

// ---- Dialogs ----

// Each dialog shows the term's numbers in its own format and takes typed values back.
TEST(oscillator_dialogs, fields_are_filled_in_their_formats_and_read_back)
{
    scripted_modal_runner runner;
    QStringList seen;

    // Queued before edit is called, because edit runs the dialog and returns only after the click.
    // The callback fills seen by reference, and it is compared once the dialog has closed.
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Text_drude_dialog&>(d);
        seen = field_texts(d, {dialog.plasma_freq_editor, dialog.damping_editor, dialog.damping_high_editor,
                               dialog.damping_crossover_editor, dialog.width_editor, dialog.effective_mass_editor});
        type_into(dialog.width_editor, QStringLiteral("250"));
        click(dialog.OKBtn);
    });
    ext_drude_model edr;
    edr.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"   1000.00", "   2000.00", "    100.00", "   3000.00", "   1000.00", "    1.0000"}));
    EXPECT_EQ(edr.width, 250.0f);

    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tdebye_relaxation_dialog&>(d);
        seen = field_texts(d, {dialog.plasma_freq_editor, dialog.damping_editor, dialog.name_editor});
        // Sign and exponent are both accepted in a typed number: -2.5e1 arrives as -25.
        type_into(dialog.plasma_freq_editor, QStringLiteral("-2.5e1"));
        click(dialog.OKBtn);
    });
    debye_relaxation debye;
    debye.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"     10.00", "    100.00", ""}));
    EXPECT_EQ(debye.delta_eps, -25.0f);

    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tkim_dialog&>(d);
        seen = field_texts(d, {dialog.omega_to_editor, dialog.omega_p_editor, dialog.omega_tau_editor,
                               dialog.width_editor});
        type_into(dialog.width_editor, QStringLiteral("3"));
        click(dialog.OKBtn);
    });
    kim_osc kim;
    kim.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"    1000.0", "     500.0", "    50.000", "     0.010"}));
    EXPECT_EQ(kim.sigma, 3.0f);

    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tleng_dialog&>(d);
        seen = field_texts(d, {dialog.omega_to_editor, dialog.omega_p_editor, dialog.omega_tau_editor,
                               dialog.width_editor, dialog.mu_editor});
        type_into(dialog.mu_editor, QStringLiteral("-0.5"));
        click(dialog.OKBtn);
    });
    leng_osc leng;
    leng.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"   56.3200", "   -0.4589", "    3.3800", "    0.1150", "   -0.8241"}));
    EXPECT_EQ(leng.mu, -0.5f);

    // One entry for each dialog in the order opened, which also shows that none of the four was
    // shown a second time.
    EXPECT_EQ(runner.shown, (QStringList{"Extended Drude model", "Debye relaxation", "Kim oscillator",
                                         "Leng oscillator parameters"}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST(oscillator_dialogs, the_dialogs_look_tidy)
{
    std::vector<std::unique_ptr<susceptibility_dialog>> all;
    all.push_back(std::make_unique<Tdrude_dialog>());
    all.push_back(std::make_unique<Text_drude_dialog>());
    all.push_back(std::make_unique<Tdebye_relaxation_dialog>());
    all.push_back(std::make_unique<Tharm_osc_dialog>());
    all.push_back(std::make_unique<Tbrendel_dialog>());
    all.push_back(std::make_unique<Tkim_dialog>());
    all.push_back(std::make_unique<Tleng_dialog>());
    all.push_back(std::make_unique<Tgervais_dialog>(QStringLiteral("quartz")));
    for (auto& dialog : all) {
        // The dialog has to be shown first, since isVisible is false for a child of a hidden
        // window.
        dialog->show();
        EXPECT_EQ(layout_problems(*dialog), QStringList()) << dialog->windowTitle().toStdString();
        EXPECT_TRUE(dialog->HelpBtn->isVisible());
        dialog->hide();
    }
}

TEST(oscillator_dialogs, naming_an_oscillator_in_the_gervais_dialog_activates_it)
{
    scripted_modal_runner runner;
    QStringList seen;
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tgervais_dialog&>(d);
        seen = field_texts(d, {dialog.db, dialog.to[0], dialog.tod[0], dialog.lo[0], dialog.lod[0], dialog.n[0]});
        // This dialog has no field for the term's own name, unlike the Debye dialog above; the
        // name serves as the window title instead.
        EXPECT_EQ(dialog.name_editor, nullptr);
        type_into(dialog.n[3], QStringLiteral("main"));
        type_into(dialog.to[3], QStringLiteral("1075.5"));
        type_into(dialog.db, QStringLiteral("2.1"));
        click(dialog.OKBtn);
    });
    gervais_osc gervais;
    gervais.change_name(QStringLiteral("quartz"));
    gervais.edit(nullptr);
    EXPECT_EQ(runner.shown, QStringList{"quartz"});
    EXPECT_EQ(seen, (QStringList{"     1.0", "  1000.0", " 10.0000", "  1200.0", " 10.0000", ""}));
    // The dialog itself must bring take_this up to date on OK, as nothing here calls
    // update_take_this.
    EXPECT_TRUE(gervais.take_this[3]);
    EXPECT_EQ(gervais.Eps_inf, 2.1f);
    EXPECT_EQ(gervais.omega_to[3], 1075.5f);
    EXPECT_EQ(gervais.no_of_fit_parameters(), 5);
    EXPECT_EQ(gervais.name_of_fit_parameter(2), QStringLiteral("main: TO"));
    EXPECT_NE(chi(gervais, 1000.0f), std::complex<double>(2.1f, 0.0f));

    // Clearing the name takes it out of the product and the parameters, even when the numbers
    // were wrong and the dialog was then cancelled.
    runner.queue([](QDialog& d) {
        auto& dialog = dynamic_cast<Tgervais_dialog&>(d);
        type_into(dialog.n[3], QString());
        type_into(dialog.lo[7], QStringLiteral("x"));
        // OK with the unreadable number raises one message and the dialog comes up again, which is
        // why a second callback is queued to cancel it.
        click(dialog.OKBtn);
    });
    runner.queue([](QDialog& d) { click(dynamic_cast<Tgervais_dialog&>(d).CancelBtn); });
    gervais.edit(nullptr);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Incorrect values"});
    // The cleared name has been taken over although the numbers were refused and the dialog was
    // cancelled. Only the background 2.1 from the first edit remains in the product.
    EXPECT_FALSE(gervais.take_this[3]);
    EXPECT_EQ(gervais.no_of_fit_parameters(), 1);
    EXPECT_EQ(chi(gervais, 1000.0f), std::complex<double>(2.1f, 0.0f));
}

namespace oscillator_terms_test {

// The Brendel formula step by step with the double-precision complex routines of the foundation
// (extended precision inside, the root at half the single-precision phase).
std::complex<double> brendel_by_the_routines(float nu, float omega_to, float omega_p, float omega_tau, float sigma)
{
    const double nu2 = double(nu) * nu;
    const double nu_gamma = double(nu) * omega_tau;
    double a_re, a_im;
    // The root of nu^2 - i*nu*gamma. The whole evaluation works with this sign, the conjugate of
    // the convention of chi, and the last line turns the imaginary part round again.
    cd_sqrt(nu2, -nu_gamma, a_re, a_im);
    // The rows of t and c belong together by index: t shifts the resonance by a complex multiple
    // of sigma, and c is the weight of that shifted oscillator.
    const double t[6][2] = {{1.460839, 0.843416}, {-1.460839, 0.843416}, {0.0, 1.68683},
                            {-0.66317, 0.66317},  {0.66317, 0.66317},    {0.0, 0.361855}};
    const double c[6][2] = {{0.076655, -0.132771}, {0.076655, 0.132771}, {0.153246, 0.0},
                            {0.116131, 0.116131},  {0.116131, -0.116131}, {0.031805, 0.0}};
    double s1_re = 0, s1_im = 0;
    for (int k = 0; k < 6; ++k) {
        const double z_re = omega_to + double(sigma) * t[k][0];
        const double z_im = double(sigma) * t[k][1];
        double z2_re, z2_im, q_re, q_im;
        cd_mult(z_re, z_im, z_re, z_im, z2_re, z2_im);
        // Divides the weight by z^2 - nu^2 + i*nu*gamma, one harmonic oscillator at the complex
        // position z.
        cd_div(c[k][0], c[k][1], z2_re - nu2, z2_im + nu_gamma, q_re, q_im);
        cd_add(s1_re, s1_im, q_re, q_im, s1_re, s1_im);
    }
    double s2_re = 0, s2_im = 0;
    const double weights[3] = {0.1243, 0.4953, 0.3856};
    const double factors[3] = {0.361855, 0.937864, 2.06507};
    for (int k = 0; k < 3; ++k) {
        const double d = factors[k] * sigma;
        const double u_re = (a_re - omega_to) / d, u_im = a_im / d;
        double p_re, p_im, u2_re, u2_im;
        // The three terms need 1 + u^2, 1 + u^4 and 1 + u^6. The square serves k = 0 as it is, k =
        // 1 squares it again, and k = 2 forms u * u^2 = u^3 and squares that.
        cd_mult(u_re, u_im, u_re, u_im, u2_re, u2_im);
        p_re = u2_re;
        p_im = u2_im;
        if (k == 1)
            cd_mult(u2_re, u2_im, u2_re, u2_im, p_re, p_im);
        if (k == 2) {
            double u3_re, u3_im;
            cd_mult(u_re, u_im, u2_re, u2_im, u3_re, u3_im);
            cd_mult(u3_re, u3_im, u3_re, u3_im, p_re, p_im);
        }
        double q_re, q_im;
        cd_div(weights[k], 0, 1 + p_re, p_im, q_re, q_im);
        cd_add(s2_re, s2_im, q_re, q_im, s2_re, s2_im);
    }
    const double f = 1.0 / (sigma * std::sqrt(2.0));
    double b_re, b_im;
    // Multiplying the sum by i*f turns (re, im) into (-f*im, f*re), which is then divided by the
    // root a.
    cd_div(-f * s2_im, f * s2_re, a_re, a_im, b_re, b_im);
    const auto strength = float(std::sqrt(std::numbers::pi) * (double(omega_p) * omega_p));
    // The first sum is rounded to single before the second is added in extended precision, and the
    // product is rounded once more. The test below allows a deviation of only about a millionth,
    // so these roundings are part of the reference.
    return {float((float(s1_re) + (long double)b_re) * strength), float(-(float(s1_im) + (long double)b_im) * strength)};
}

TEST(oscillator_terms, brendel_over_a_grid_keeps_the_singles_of_the_step_by_step_formula)
{
    struct parameters {
        float to, p, tau, sigma;
    };
    // The sets have sigma below the damping (10 against 50, 300 against 800, 0.5 against 1) and
    // far above it (120 against 5).
    for (const parameters& c : {parameters{1000, 500, 50, 10}, parameters{1000, 500, 5, 120},
                                parameters{3500, 12000, 800, 300}, parameters{400, 80, 1, 0.5f}}) {
        brendel_osc brendel;
        brendel.omega_to = c.to;
        brendel.omega_p = c.p;
        brendel.omega_tau = c.tau;
        brendel.sigma = c.sigma;
        std::vector<float> nu;
        // The steps grow with the wavenumber, 1.3 percent plus 1, so that low wavenumbers are
        // sampled densely: 10 is followed by 11.13.
        for (float x = 10; x < 12000; x = x * 1.013f + 1)
            nu.push_back(x);
        std::vector<float> re(nu.size(), 0.0f);
        std::vector<float> im(nu.size(), 0.0f);
        brendel.add_to(nu, re, im);
        for (size_t i = 0; i < nu.size(); ++i) {
            const std::complex<double> expected = brendel_by_the_routines(nu[i], c.to, c.p, c.tau, c.sigma);
            // The tolerance is relative to the modulus, so a small real or imaginary part is
            // measured against the whole value. The tiny constant keeps it above zero if the
            // expected value is 0.
            const double scale = std::abs(expected) * 1e-6 + 1e-30;
            ASSERT_NEAR(re[i], expected.real(), scale) << nu[i];
            ASSERT_NEAR(im[i], expected.imag(), scale) << nu[i];
            // One term at one point gives the same as over the grid.
            EXPECT_EQ(chi(brendel, nu[i]).imag(), double(im[i])) << nu[i];
        }
    }
}

}  // namespace oscillator_terms_test
