#pragma once

// The free-carrier, relaxation and oscillator terms: Drude, extended Drude, Debye, harmonic,
// Brendel, Kim, Leng and Gervais. Wavenumbers, positions, dampings and widths in 1/cm.

#include "materials/oscillator_kernels.h"
#include "materials/susceptibility.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

// The fit-parameter suffix and the term-grid texts of one parameter.
struct term_parameter_text {
    // Follows the term's name in the fit-parameter name.
    const char* suffix;
    const char* grid_label;
    // The grid shows the value with 8 characters and these decimals.
    int32_t grid_decimals;
};

// A term whose parameters are fields of its own, numbered alike in the fit and in the grid; fit
// values are shown with 4 decimals.
class plain_parameter_term : public susceptibility {
public:
    int32_t no_of_fit_parameters() override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    QString explanation_string(int32_t n) override;
    QString parameter_string(int32_t n) override;
    void set_parameter_value(int32_t n, float value) override;
    bool accept_value(int32_t n, const QString& text) override;

protected:
    using susceptibility::susceptibility;

    virtual std::span<const term_parameter_text> parameter_texts() const = 0;
    // The field of parameter n (from 1); null outside the parameters.
    virtual float* parameter_field(int32_t n) = 0;
    // Gives the parameters the kind's values of a new term.
    void take_defaults(const susceptibility_kind& kind);
    // display := prefix, each parameter with 10 characters and 2 decimals, two blanks, the name.
    void compose_display(const QString& prefix);
    // The base section, then every parameter in order; reading takes them only when all were
    // read.
    void store_parameters(QIODevice& stream);
    void load_parameters(QIODevice& stream);
};

// chi = omega_p^2 / (-nu^2 - i nu omega_tau): free carriers.
class drude_model : public plain_parameter_term {
public:
    drude_model();

    float omega_p = 0.0f;
    float omega_tau = 0.0f;
    // Carrier mass relative to the free-electron mass; only the model's electrical values use it.
    float effective_mass = 1.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    void set_default_name() override;
    void edit(QWidget* parent) override;
    // Behind the base section: omega_p, omega_tau, from generation 2.7 effective_mass (older
    // streams give 1).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// The Drude model with a damping that steps from omega_tau_low below omega_crossover to
// omega_tau_high above it, over the given width.
class ext_drude_model : public plain_parameter_term {
public:
    ext_drude_model();

    float omega_p = 0.0f;
    // The damping at the wavenumber evaluated last.
    float omega_tau = 100.0f;
    float omega_tau_low = 0.0f;
    float omega_tau_high = 0.0f;
    float omega_crossover = 0.0f;
    float width = 0.0f;
    float effective_mass = 1.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    void set_default_name() override;
    void edit(QWidget* parent) override;
    // Behind the base section: omega_p, omega_tau_low, omega_tau_high, omega_crossover, width,
    // from generation 2.7 effective_mass (older streams give 1).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// chi = delta_eps / (1 - i nu / omega_tau).
class debye_relaxation : public plain_parameter_term {
public:
    debye_relaxation();

    float delta_eps = 0.0f;
    float omega_tau = 0.0f;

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

// chi = omega_p^2 / (omega_to^2 - nu^2 - i nu omega_tau).
class damp_harm_osc : public plain_parameter_term {
public:
    damp_harm_osc();

    float omega_to = 0.0f;
    float omega_p = 0.0f;
    float omega_tau = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    // The resonance position with 8 characters and no decimals.
    void set_default_name() override;
    void edit(QWidget* parent) override;
    // |nu - omega_to|.
    float distance_to_wavenumber(float wavenumber) override;
    bool is_oscillator() override { return true; }
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// The harmonic oscillator averaged over a Gaussian distribution of resonance positions of width
// sigma.
class brendel_osc : public plain_parameter_term {
public:
    brendel_osc();

    float omega_to = 0.0f;
    float omega_p = 0.0f;
    float omega_tau = 0.0f;
    float sigma = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    // The resonance position with 8 characters and no decimals.
    void set_default_name() override;
    void edit(QWidget* parent) override;
    // |nu - omega_to|.
    float distance_to_wavenumber(float wavenumber) override;
    bool is_oscillator() override { return true; }
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    explicit brendel_osc(const susceptibility_kind& kind);

    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// A harmonic oscillator whose damping falls off with the distance from the resonance; sigma is
// the Gauss-Lorentz switch s: small s gives a nearly Gaussian line, large s a Lorentzian one.
class kim_osc : public brendel_osc {
public:
    kim_osc();

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void edit(QWidget* parent) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
};

// The critical-point form on the energy scale: amplitude c0, phase beta (radians), critical-point
// energy Eg and broadening gamma_ (eV), exponent mu.
class leng_osc : public plain_parameter_term {
public:
    leng_osc();

    float c0 = 0.0f;
    float beta = 0.0f;
    float Eg = 0.0f;
    float gamma_ = 0.0f;
    float mu = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void edit(QWidget* parent) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// The factorized form: Eps_inf times, over the named oscillators, (omega_lo^2 - nu^2 -
// i nu omega_lo_tau) / (omega_to^2 - nu^2 - i nu omega_to_tau). It gives a complete dielectric
// function. Oscillator k of the user's numbering 1..10 is element k - 1 of the arrays.
class gervais_osc : public susceptibility {
public:
    static constexpr int32_t oscillator_count = 10;

    gervais_osc();

    std::array<float, oscillator_count> omega_to{};
    std::array<float, oscillator_count> omega_to_tau{};
    std::array<float, oscillator_count> omega_lo{};
    std::array<float, oscillator_count> omega_lo_tau{};
    // Oscillator k takes part when its name is not empty; follows the names.
    std::array<bool, oscillator_count> take_this{};
    std::array<QString, oscillator_count> osc_name;
    float Eps_inf = 0.0f;

    // 1 + 4 per named oscillator: "Dielectric background", then per named oscillator in index
    // order its name with ": TO", ": TO damping", ": LO", ": LO damping".
    int32_t no_of_fit_parameters() override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    // Behind the base section: Eps_inf, the four arrays of ten values, the ten names as stream
    // strings.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The sum over the named oscillators of omega_lo_tau - omega_to_tau.
    float check_sum() const;
    // take_this from the names.
    void update_take_this();

private:
    // The field of parameter n (from 2) with its decimals; null outside.
    float* oscillator_parameter(int32_t n, int32_t& decimals, QString& name);
    // The oscillators that take part, in index order.
    struct active_modes {
        std::array<oscillator_kernels::gervais_mode, oscillator_count> modes;
        size_t count = 0;
        std::span<const oscillator_kernels::gervais_mode> span() const { return {modes.data(), count}; }
    };
    active_modes taking_part() const;
};
