/*
 * Computes the imaginary susceptibility of the interband absorption terms and connects each term's
 * numbers with texts, fit, dialog and stream. Free kernel functions hold the formulas; a term's
 * calc evaluates one wavenumber and add_to adds over a grid, with a real part of zero in both.
 * Parameters are reached by a number from 1 through parameter_field, in the order of the term's
 * text table. The OJL terms also keep derived values (gamma_c, the ratio and two y constants),
 * which have to be renewed after a width or the ratio changes and before the next calculation.
 */
#include "materials/interband_terms.h"

#include "foundation/byte_stream.h"
#include "foundation/numerics/instruction_sets.h"
#include "foundation/number_text.h"
#include "materials/interband_dialogs.h"

#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
namespace interband_terms_unit {

// The rows follow the numbering of parameter_field, row 0 describing parameter 1, so the two have
// to change together.
constexpr term_parameter_text tauc_lorentz_texts[] = {
    {": resonance frequency", "Pos.", 1},
    {": strength", "Str.", 2},
    {": damping", "Damp.", 3},
    {": gap", "Gap", 1},
};
constexpr term_parameter_text campi_texts[] = {
    {": resonance frequency", "Pos.", 1},
    {": oscillator strength", "Str.", 1},
    {": damping", "Damp.", 3},
    {": gap", "Gap", 1},
};
constexpr term_parameter_text ojl_texts[] = {
    {": Mass", "Mass", 3},
    {": E0", "E0", 1},
    {": gamma_v", "gamma_v", 3},
    {": Ratio gamma_c/gamma_v", "Ratio", 3},
    {": Decay", "Decay", 1},
};
// The ratio has no row, which makes Decay the fourth entry, as in ojl2::parameter_field.
constexpr term_parameter_text ojl2_texts[] = {
    {": Strength", "Strength", 3},
    {": Gap energy", "Gap energy", 1},
    {": Gamma", "Gamma", 3},
    {": Decay", "Decay", 1},
};

// Tails closer than this in their ratio count as equal.
constexpr float equal_tails_tolerance = 0.0001f;

// Numbers count from 1: with four fields, 1 to 4 give a field and 0 or 5 give null, which callers
// have to test. The array may be a temporary, since the pointer returned is the term's own field.
template <size_t N>
float* field_of(const std::array<float*, N>& fields, int32_t n)
{
    return n >= 1 && n <= int32_t(N) ? fields[size_t(n - 1)] : nullptr;
}

// The OJL parameters a calculation reads.
struct ojl_parameters {
    long double m;
    long double e0;
    long double gamma_v;
    long double gamma_c;
    float gc_div_gv;
    // y(gamma_v / (2 gamma_c)) and, below, y(gamma_c / (2 gamma_v)), worked out once by
    // ojl::update_constants because they do not depend on nu.
    long double y_v_c;
    long double y_c_v;
    long double decay;
    bool weighted_valence_tail;
};

// chi'' of the OJL transition at nu.
float ojl_value(float nu, const ojl_parameters& p)
{
    using interband_kernels::t;
    using interband_kernels::y;
    const long double e = std::numbers::e_v<long double>;
    const long double gv = p.gamma_v;
    const long double gc = p.gamma_c;
    const long double x = static_cast<long double>(nu) - p.e0;
    // The general form divides by gv - gc, so nearly equal widths need a form of their own. A
    // ratio of 1.00005 counts as equal, 1.001 does not.
    const bool equal_tails = std::fabs(p.gc_div_gv - 1.0f) < equal_tails_tolerance;
    // The threshold lies half of each tail width above the gap: with e0 = 10000 and gc = gv = 200
    // it is at 10200.
    const bool below = static_cast<long double>(nu) < p.e0 + gc / 2 + gv / 2;
    long double f;
    if (equal_tails) {
        // Equal widths merge the two y terms of the general form: 2 gc^2 / sqrt(2e) is gc^2 /
        // sqrt(e / 2).
        const long double c = gc * gc / std::sqrt(e / 2);
        if (below) {
            // The flag decides whether the second term carries the factor gv; with gv = 100 the
            // weighted term is 100 times the other.
            const long double tail = p.weighted_valence_tail ? 0.5L * gv / e : 0.5L / e;
            f = c * std::exp(x / gc) * p.y_v_c + tail * std::exp(x / gv) * (gv - x);
        } else {
            // Zero at the threshold, so the Gaussian starts at 1 there and has fallen to 1/e one
            // decay length above it.
            const long double d = (x - gc / 2 - gv / 2) / p.decay;
            // From the threshold up, x / gc - 0.5 is at least gv / (2 gc), so y never takes the
            // root of a negative number. At the threshold y equals the stored y_v_c and t is 0:
            // with gc = gv = x = 200, t(0.5, 0.5) integrates from 0.5 to 0.5.
            f = (c * std::exp(x / gc) * y(x / gc - 0.5L) + t(gc / (2 * x), gv / (2 * x)) * x * x) * std::exp(-d * d);
        }
    } else {
        const long double root_2e = std::sqrt(2 * e);
        if (below) {
            // The outer two terms use the stored y constants; the middle one holds the difference
            // of the two exponentials over gv - gc, which stays finite because nearly equal widths
            // went to the other branch.
            f = gc * gc / root_2e * std::exp(x / gc) * p.y_v_c +
                (std::exp((x - gc / 2) / gv) - std::exp((x - gv / 2) / gc)) * (0.5L / std::sqrt(e)) * gv * gc /
                    (gv - gc) * std::sqrt(gv * gc) +
                gv * gv / root_2e * std::exp(x / gv) * p.y_c_v;
        } else {
            const long double d = x / p.decay;
            f = (gc * gc / root_2e * std::exp(x / gc) * y(x / gc - 0.5L) + t(gc / (2 * x), gv / (2 * x)) * x * x +
                 gv * gv / root_2e * std::exp(x / gv) * y(x / gv - 0.5L)) *
                std::exp(-d * d);
        }
    }
    // The 10 in the divisor keeps the result finite at nu = 0. For nu = 20000 the scaled value is
    // 2 and the divisor 2 * 2 + 10 = 14.
    const long double scaled_nu = static_cast<long double>(nu) / 1e4L;
    return static_cast<float>(p.m / 1e6L * static_cast<float>(f) / (scaled_nu * scaled_nu + 10));
}

}  // namespace interband_terms_unit
}  // namespace

// ---- Kernels ----

namespace interband_kernels {

namespace {

// Computed everywhere and chosen afterwards, with divisors of 1 where nothing is absorbed, so that
// the loop over a grid runs in vectors.
[[gnu::always_inline]] inline float tauc_lorentz_value(float nu, float omega_0, float strength, float omega_tau,
                                                       float gap)
{
    const double v = nu;
    const double w = double(nu) * nu - double(omega_0) * omega_0;
    // The products are formed in double, then d is narrowed to single. The zero test below and the
    // exact product v * d both rely on the narrowed value.
    const float d = static_cast<float>(w * w + (v * omega_tau) * (v * omega_tau));
    // A zero d occurs, for example, at nu = omega_0 without damping. The comparison also turns a
    // NaN wavenumber into 0. With nu = 3, omega_0 = 2, gap = 1 and strength and damping 1, d is 25
    // + 9 = 34 and the result 8 / 102, about 0.078.
    const bool absorbs = nu > gap && d != 0.0f;
    const double above = v - gap;
    // nu d, a product of two singles, is exact in double: one division in place of two.
    const auto value = static_cast<float>(double(strength) * strength * omega_0 * omega_tau * above * above
                                          / (absorbs ? v * d : 1.0));
    return absorbs ? value : 0.0f;
}

void add_tauc_lorentz_values(std::size_t n, const float* __restrict nu, float* __restrict re, float* __restrict im,
                             float omega_0, float strength, float omega_tau, float gap)
{
    // The arrays go in as arguments so that the lambda's own parameters carry __restrict, while
    // the scalars are captured by value.
    run_with_instruction_set(
        [=](const float* __restrict nu, float* __restrict re, float* __restrict im) {
            // vectorised in basic avx2 avx512f
            for (std::size_t i = 0; i < n; ++i) {
                // Adds the term's zero real part as calc defines it; the one value this alters is
                // -0, which becomes +0.
                re[i] += 0.0f;
                im[i] += tauc_lorentz_value(nu[i], omega_0, strength, omega_tau, gap);
            }
        },
        nu, re, im);
}

}  // namespace

float tauc_lorentz(float nu, float omega_0, float strength, float omega_tau, float gap)
{
    return tauc_lorentz_value(nu, omega_0, strength, omega_tau, gap);
}

void add_tauc_lorentz(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_0,
                      float strength, float omega_tau, float gap)
{
    // The shortest span sets the count, so a longer one keeps its remaining elements unchanged.
    add_tauc_lorentz_values(std::min({nu.size(), re.size(), im.size()}), nu.data(), re.data(), im.data(), omega_0,
                            strength, omega_tau, gap);
}

// Here omega_0 counts from the gap, not from zero: the resonance is where nu - gap equals omega_0.
// With gap = 1, omega_0 = 2 and nu = 3, w is 0 and the result is omega_p^2 / (3 omega_tau).
float campi(float nu, float omega_0, float omega_p, float omega_tau, float gap)
{
    // Written as a negation so that a NaN wavenumber also gives 0.
    if (!(nu > gap))
        return 0.0f;
    const double v = nu;
    const double above_2 = (v - gap) * (v - gap);
    const double w = above_2 - double(omega_0) * omega_0;
    const float d = static_cast<float>(double(omega_tau) * omega_tau * above_2 + w * w);
    if (d == 0.0f)
        return 0.0f;
    return static_cast<float>(double(omega_p) * omega_p * omega_tau * above_2 / v / d);
}

// Complementary error function from a polynomial fit in t, good to roughly seven digits. The fit
// holds for |x|; negative arguments use erfc(-x) = 2 - erfc(x). At x = 0, t is 1, the exponent
// nearly cancels to 0 and the result is about 1.
long double erfcc(long double x)
{
    const double z = std::fabs(static_cast<double>(x));
    const long double t = 1.0L / (1.0L + z / 2.0L);
    const long double r =
        t * std::exp(-static_cast<long double>(z) * z - 1.26551223L +
                     t * (1.00002368L +
                          t * (0.37409196L +
                               t * (0.09678418L +
                                    t * (-0.18628806L +
                                         t * (0.27886807L +
                                              t * (-1.13520398L +
                                                   t * (1.48851587L + t * (-0.82215223L + t * 0.17087277L)))))))));
    return x >= 0 ? r : 2.0L - r;
}

// The integral of sqrt(s) exp(-s) from x to infinity, in closed form. x must not be negative; y(0)
// is sqrt(pi) / 2, about 0.886.
long double y(long double x)
{
    const long double root = std::sqrt(x);
    return root * std::exp(-x) + std::sqrt(std::numbers::pi) / 2 * erfcc(root);
}

// An antiderivative of sqrt(x - x^2), valid for x from 0 to 1. The atan expression is the arcsine
// of u; at the ends the division gives an infinity, which atan maps to pi/2 in magnitude.
long double root_integral(long double x)
{
    const long double u = 1 - 2 * x;
    return -u * std::sqrt(x - x * x) / 4 - std::atan(u / std::sqrt(1 - u * u)) / 8;
}

// The integral of sqrt(x - x^2) from a to 1 - b. t(0, 0) is the half circle's area pi / 8; a + b =
// 1 gives 0.
long double t(long double a, long double b)
{
    return root_integral(1 - b) - root_integral(a);
}

}  // namespace interband_kernels

// ---- tauc_lorentz ----

tauc_lorentz::tauc_lorentz() : plain_parameter_term(susceptibility_kind_named("Tauc-Lorentz model"))
{
    take_defaults(susceptibility_kind_named("Tauc-Lorentz model"));
}

std::span<const term_parameter_text> tauc_lorentz::parameter_texts() const
{
    return interband_terms_unit::tauc_lorentz_texts;
}

float* tauc_lorentz::parameter_field(int32_t n)
{
    return interband_terms_unit::field_of(std::array{&omega_0, &strength, &omega_tau, &gap}, n);
}

void tauc_lorentz::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = interband_kernels::tauc_lorentz(wavenumber, omega_0, strength, omega_tau, gap);
}

void tauc_lorentz::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                          std::span<float> imaginary_part)
{
    // Uses the same value function as calc, so a change to the formula reaches both.
    interband_kernels::add_tauc_lorentz(wavenumbers, real_part, imaginary_part, omega_0, strength, omega_tau, gap);
}

void tauc_lorentz::make_display()
{
    compose_display(QStringLiteral("Tauc-Lorentz [1/cm]:"));
}

void tauc_lorentz::edit(QWidget* parent)
{
    Ttauc_lorentz_dialog dialog(parent);
    const dialog_number numbers[] = {{dialog.omega_0_editor, &omega_0, 10, 1},
                                     {dialog.strength_editor, &strength, 10, 2},
                                     {dialog.omega_tau_editor, &omega_tau, 10, 3},
                                     {dialog.gap_editor, &gap, 10, 3}};
    edit_in_dialog(dialog, numbers, false);
}

void tauc_lorentz::store_config(QIODevice& stream)
{
    store_parameters(stream);
}

void tauc_lorentz::load_config(QIODevice& stream)
{
    load_parameters(stream);
}

// ---- campi ----

campi::campi() : plain_parameter_term(susceptibility_kind_named("Campi-Coriasso model"))
{
    take_defaults(susceptibility_kind_named("Campi-Coriasso model"));
}

std::span<const term_parameter_text> campi::parameter_texts() const
{
    return interband_terms_unit::campi_texts;
}

float* campi::parameter_field(int32_t n)
{
    return interband_terms_unit::field_of(std::array{&omega_0, &omega_p, &omega_tau, &gap}, n);
}

void campi::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = interband_kernels::campi(wavenumber, omega_0, omega_p, omega_tau, gap);
}

void campi::add_to(std::span<const float> wavenumbers, std::span<float> real_part, std::span<float> imaginary_part)
{
    // Local copies let the lambda capture plain values; through this, the members would have to be
    // read again after each write to a float span.
    const float w0 = omega_0, p = omega_p, tau = omega_tau, eg = gap;
    add_over_grid(wavenumbers, real_part, imaginary_part,
                  [=](float nu) { return chi_value{0.0f, interband_kernels::campi(nu, w0, p, tau, eg)}; });
}

void campi::make_display()
{
    compose_display(QStringLiteral("Campi [1/cm]:"));
}

void campi::edit(QWidget* parent)
{
    Tcampi_dialog dialog(parent);
    const dialog_number numbers[] = {{dialog.omega_0_editor, &omega_0, 10, 1},
                                     {dialog.omega_p_editor(), &omega_p, 10, 1},
                                     {dialog.omega_tau_editor, &omega_tau, 10, 3},
                                     {dialog.gap_editor, &gap, 10, 3}};
    edit_in_dialog(dialog, numbers, false);
}

void campi::store_config(QIODevice& stream)
{
    store_parameters(stream);
}

void campi::load_config(QIODevice& stream)
{
    load_parameters(stream);
}

// ---- ojl ----

ojl::ojl(const susceptibility_kind& kind) : plain_parameter_term(kind) {}

ojl::ojl() : ojl(susceptibility_kind_named("OJL interband transition"))
{
    // The defaults do not settle gamma_c and the y constants, so they are derived right after.
    take_defaults(susceptibility_kind_named("OJL interband transition"));
    derive_from_ratio();
}

std::span<const term_parameter_text> ojl::parameter_texts() const
{
    return interband_terms_unit::ojl_texts;
}

float* ojl::parameter_field(int32_t n)
{
    return interband_terms_unit::field_of(std::array{&m, &e0, &gamma_v, &gc_div_gv, &decay_const}, n);
}

// Takes the two widths as given and renews everything that follows from them. With gamma_v = 100
// and gamma_c = 200 the ratio becomes 2 and the constants y(0.25) and y(1). The limits come first
// because the widths and decay_const are divisors; raising a width therefore also changes the
// ratio.
void ojl::update_constants()
{
    const float minimum = ojl_model_minimum_gamma;
    if (gamma_v < minimum)
        gamma_v = minimum;
    if (gamma_c < minimum)
        gamma_c = minimum;
    if (decay_const < 1.0f)
        decay_const = 1.0f;
    gc_div_gv = gamma_c / gamma_v;
    y_const_v_c = static_cast<float>(interband_kernels::y(0.5L * gamma_v / gamma_c));
    y_const_c_v = static_cast<float>(interband_kernels::y(0.5L * gamma_c / gamma_v));
}

// Takes the ratio as given, the opposite direction to update_constants. After a change of ratio or
// gamma_v, update_constants alone would undo it from the old gamma_c: with both widths 100 and a
// new ratio of 2, it would set the ratio back to 1.
void ojl::derive_from_ratio()
{
    gamma_c = gc_div_gv * gamma_v;
    update_constants();
}

void ojl::set_fit_parameter(int32_t n, float value)
{
    // An unknown number changes nothing and derives nothing.
    if (float* field = parameter_field(n)) {
        *field = value;
        derive_from_ratio();
    }
}

bool ojl::accept_value(int32_t n, const QString& text)
{
    // A refused text returns before anything is derived.
    if (!plain_parameter_term::accept_value(n, text))
        return false;
    derive_from_ratio();
    return true;
}

// Stores the value and nothing else: unlike set_fit_parameter it leaves gamma_c and the y
// constants as they were, so derive_from_ratio has to follow.
void ojl::set_parameter_value(int32_t n, float value)
{
    if (float* field = parameter_field(n))
        *field = value;
}

void ojl::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    // Renews gamma_c but not the y constants, which must already fit the current widths.
    gamma_c = gamma_v * gc_div_gv;
    real_part = 0.0f;
    imaginary_part = interband_terms_unit::ojl_value(
        wavenumber, {m, e0, gamma_v, gamma_c, gc_div_gv, y_const_v_c, y_const_c_v, decay_const, weights_valence_tail()});
}

void ojl::add_to(std::span<const float> wavenumbers, std::span<float> real_part, std::span<float> imaginary_part)
{
    gamma_c = gamma_v * gc_div_gv;
    // One parameter set serves the whole grid. The lambda refers to this local, so it must not
    // outlive the call.
    const interband_terms_unit::ojl_parameters p{
        m, e0, gamma_v, gamma_c, gc_div_gv, y_const_v_c, y_const_c_v, decay_const, weights_valence_tail()};
    add_over_grid(wavenumbers, real_part, imaginary_part,
                  [&p](float nu) { return chi_value{0.0f, interband_terms_unit::ojl_value(nu, p)}; });
}

void ojl::make_display()
{
    set_display(QStringLiteral("OJL interband transition: ") + single_to_string(m, 10, 3) +
                single_to_string(e0, 10, 1) + single_to_string(gamma_v, 10, 1) + single_to_string(gc_div_gv, 10, 4) +
                single_to_string(decay_const, 10, 4) + QStringLiteral("  ") + name());
}

void ojl::edit(QWidget* parent)
{
    Tojl_dialog dialog(parent);
    const dialog_number numbers[] = {{dialog.m_editor, &m, 10, 3},
                                     {dialog.e0_editor, &e0, 10, 1},
                                     {dialog.gamma_v_editor, &gamma_v, 10, 3},
                                     {dialog.Ratio_editor, &gc_div_gv, 10, 3},
                                     {dialog.Decay_editor, &decay_const, 10, 1}};
    edit_in_dialog(dialog, numbers, false);
}

// Writes gamma_c in place of the ratio, which load_config works out again. The order of the five
// values is the stream format and has to match load_config.
void ojl::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    for (float value : {m, e0, gamma_v, gamma_c, decay_const})
        write_single(stream, value);
}

void ojl::load_config(QIODevice& stream)
{
    // Everything is read before any member is assigned, which keeps the stream order separate from
    // the update of the term.
    const base_section base = read_base_section(stream);
    std::array<float, 5> values;
    for (float& value : values)
        value = read_single(stream);
    take_base_section(base);
    m = values[0];
    e0 = values[1];
    gamma_v = values[2];
    gamma_c = values[3];
    decay_const = values[4];
    // Not derive_from_ratio: the ratio still belongs to the old values and would overwrite the
    // gamma_c just loaded.
    update_constants();
}

// ---- ojl2 ----

ojl2::ojl2() : ojl(susceptibility_kind_named("OJL2 interband transition"))
{
    // The base constructor used here neither takes defaults nor derives, so both steps are done
    // for this kind.
    take_defaults(susceptibility_kind_named("OJL2 interband transition"));
    derive_from_ratio();
}

std::span<const term_parameter_text> ojl2::parameter_texts() const
{
    return interband_terms_unit::ojl2_texts;
}

float* ojl2::parameter_field(int32_t n)
{
    // Number 4 is the decay here but the ratio in ojl, and 5 gives null; the ratio cannot be
    // reached by number.
    return interband_terms_unit::field_of(std::array{&m, &e0, &gamma_v, &decay_const}, n);
}

void ojl2::make_display()
{
    set_display(QStringLiteral("OJL2 interband transition: ") + single_to_string(m, 10, 3) +
                single_to_string(e0, 10, 1) + single_to_string(gamma_v, 10, 1) +
                single_to_string(decay_const, 10, 4) + QStringLiteral("  ") + name());
}

void ojl2::edit(QWidget* parent)
{
    Tojl2_dialog dialog(parent);
    // The hidden Ratio editor is left out, so it is tied to no field.
    const dialog_number numbers[] = {{dialog.m_editor, &m, 10, 3},
                                     {dialog.e0_editor, &e0, 10, 1},
                                     {dialog.gamma_v_editor, &gamma_v, 10, 3},
                                     {dialog.Decay_editor, &decay_const, 10, 1}};
    edit_in_dialog(dialog, numbers, false);
}
