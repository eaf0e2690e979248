#pragma once

// The interband terms: absorption across a band gap by the Tauc-Lorentz model, the
// Campi-Coriasso model and two forms of the OJL transition (parabolic bands with exponential band
// tails). They give only an imaginary part; their real part comes from the Kramers-Kronig
// transformation of a KKR material. Wavenumbers, positions, dampings and gaps in 1/cm.

#include "materials/oscillator_terms.h"

#include <span>

namespace interband_kernels {

// A^2 omega_0 Gamma (nu - Eg)^2 / nu / D with D = (nu^2 - omega_0^2)^2 + (nu Gamma)^2 taken as
// single; 0 at and below the gap and where D vanishes.
float tauc_lorentz(float nu, float omega_0, float strength, float omega_tau, float gap);
// The Tauc-Lorentz model added over a grid as add_over_grid adds it (0 to re), the loop built for
// several instruction sets; spans of different lengths are taken as long as the shortest.
void add_tauc_lorentz(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_0,
                      float strength, float omega_tau, float gap);
// omega_p^2 Gamma (nu - Eg)^2 / nu / D with D = Gamma^2 (nu - Eg)^2 + ((nu - Eg)^2 - omega_0^2)^2
// taken as single; 0 at and below the gap and where D vanishes.
float campi(float nu, float omega_0, float omega_p, float omega_tau, float gap);

// The OJL support functions, in extended precision.
// The complementary error function by its rational Chebyshev approximation.
long double erfcc(long double x);
// sqrt(x) exp(-x) + sqrt(pi)/2 erfcc(sqrt(x)).
long double y(long double x);
// -(1 - 2x) sqrt(x - x^2) / 4 - arctan((1 - 2x) / sqrt(1 - (1 - 2x)^2)) / 8.
long double root_integral(long double x);
// root_integral(1 - b) - root_integral(a).
long double t(long double a, long double b);

}  // namespace interband_kernels

// chi'' of the Tauc-Lorentz model; chi' = 0.
class tauc_lorentz : public plain_parameter_term {
public:
    tauc_lorentz();

    float omega_0 = 0.0f;
    float strength = 0.0f;
    float omega_tau = 0.0f;
    float gap = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// chi'' of the Campi-Coriasso model; chi' = 0.
class campi : public plain_parameter_term {
public:
    campi();

    float omega_0 = 0.0f;
    float omega_p = 0.0f;
    float omega_tau = 0.0f;
    float gap = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// chi'' of the OJL transition with valence-band tail gamma_v and conduction-band tail gamma_c =
// gamma_v gc_div_gv; chi' = 0. The tails are at least ojl_model_minimum_gamma as it was at the
// last update_constants.
class ojl : public plain_parameter_term {
public:
    ojl();

    float m = 0.0f;
    float e0 = 0.0f;
    float gamma_v = 0.0f;
    float gamma_c = 0.0f;
    float gc_div_gv = 1.0f;
    float y_const_v_c = 0.0f;
    float y_const_c_v = 0.0f;
    float decay_const = 0.0f;

    // Raises the tails to the minimum damping and the decay to 1, then derives gc_div_gv and the
    // two constants from them.
    virtual void update_constants();

    // Sets the parameter, then gamma_c from the ratio, then update_constants.
    void set_fit_parameter(int32_t n, float value) override;
    bool accept_value(int32_t n, const QString& text) override;
    // Sets the parameter only: the derived constants stay as they are.
    void set_parameter_value(int32_t n, float value) override;

    // Sets gamma_c from the ratio (the constants stay).
    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    // The dialog sets the fields only.
    void edit(QWidget* parent) override;
    // Behind the base section: m, e0, gamma_v, gamma_c, decay_const; reading ends with
    // update_constants.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The kind's flags; the most derived class takes its defaults and derives the constants.
    explicit ojl(const susceptibility_kind& kind);

    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
    // The OJL2 form weights the second term of the equal-tails region below the gap with gamma_v.
    virtual bool weights_valence_tail() const { return false; }
    // gamma_c := gamma_v gc_div_gv, then update_constants.
    void derive_from_ratio();
};

// The OJL transition without the ratio parameter (gc_div_gv keeps its value), differing from it
// only below the gap with equal tails.
class ojl2 : public ojl {
public:
    ojl2();

    void make_display() override;
    void edit(QWidget* parent) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
    bool weights_valence_tail() const override { return true; }
};
