#pragma once

// The terms that give constants or stored data: the dielectric background (a constant complex
// value), the constant refractive index (n giving n^2) and imported data (a dielectric function
// owned by the term and interpolated).

#include "materials/dielectric_function.h"
#include "materials/oscillator_terms.h"

#include <memory>

// chi = real_p + i imag_p at every wavenumber.
class dielectric_background : public plain_parameter_term {
public:
    dielectric_background();

    float real_p = 0.0f;
    float imag_p = 0.0f;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    // Both parts in the fixed form 10:7; the imaginary part under the label "  + i".
    QString parameter_string(int32_t n) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// chi = n^2 + 0i.
class const_refr_index : public plain_parameter_term {
public:
    const_refr_index();

    float the_value = 0.0f;

    // The term's name alone, 7 decimals.
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    // The value in the fixed form 10:7.
    QString parameter_string(int32_t n) override;
    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                std::span<float> imaginary_part) override;
    void make_display() override;
    // "n0".
    void set_default_name() override;
    // 1, whatever the text.
    int32_t parameter_index_by_name(const QString&) override { return 1; }
    // The term has no dialog.
    void edit(QWidget*) override {}
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    std::span<const term_parameter_text> parameter_texts() const override;
    float* parameter_field(int32_t n) override;
};

// chi = the owned material's eps, interpolated at the wavenumber.
class imported : public susceptibility {
public:
    // The material is named "Subobject of " and the term's name.
    imported();
    ~imported() override;

    std::unique_ptr<nv_dielectric_function> the_df;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    // The name.
    void make_display() override;
    // Shows the material's view, where its data are imported.
    void edit(QWidget* parent) override;
    // Behind the base section: the material's complete stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
