#include "materials/constant_terms.h"

#include "foundation/number_text.h"
#include "materials/background_formula_dialogs.h"

namespace {
namespace constant_terms_unit {

constexpr term_parameter_text background_texts[] = {
    {": real part", "", 7},
    {": imaginary part", "  + i", 7},
};
constexpr term_parameter_text refractive_index_texts[] = {{"", "", 7}};

}  // namespace constant_terms_unit
}  // namespace

// ---- dielectric_background ----

dielectric_background::dielectric_background()
    : plain_parameter_term(susceptibility_kind_named("Dielectric background"))
{
    take_defaults(susceptibility_kind_named("Dielectric background"));
}

std::span<const term_parameter_text> dielectric_background::parameter_texts() const
{
    return constant_terms_unit::background_texts;
}

float* dielectric_background::parameter_field(int32_t n)
{
    return n == 1 ? &real_p : n == 2 ? &imag_p : nullptr;
}

QString dielectric_background::parameter_string(int32_t n)
{
    const float* field = parameter_field(n);
    return field ? single_to_string(*field, 10, 7) : QString();
}

void dielectric_background::calc(float, float& real_part, float& imaginary_part)
{
    real_part = real_p;
    imaginary_part = imag_p;
}

void dielectric_background::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                                   std::span<float> imaginary_part)
{
    oscillator_kernels::add_constant(wavenumbers, real_part, imaginary_part, {real_p, imag_p});
}

void dielectric_background::make_display()
{
    set_display(name() + single_to_string(real_p, 10, 7) + QStringLiteral(" + i ") + single_to_string(imag_p, 10, 7));
}

void dielectric_background::edit(QWidget* parent)
{
    Tdielectric_background_dialog dialog(parent);
    const dialog_number numbers[] = {{dialog.real_part_editor, &real_p, 10, 7},
                                     {dialog.imaginary_part_editor, &imag_p, 10, 7}};
    edit_in_dialog(dialog, numbers, true);
}

void dielectric_background::store_config(QIODevice& stream)
{
    store_parameters(stream);
}

void dielectric_background::load_config(QIODevice& stream)
{
    load_parameters(stream);
}

// ---- const_refr_index ----

const_refr_index::const_refr_index() : plain_parameter_term(susceptibility_kind_named("Constant refractive index"))
{
    take_defaults(susceptibility_kind_named("Constant refractive index"));
}

std::span<const term_parameter_text> const_refr_index::parameter_texts() const
{
    return constant_terms_unit::refractive_index_texts;
}

float* const_refr_index::parameter_field(int32_t n)
{
    return n == 1 ? &the_value : nullptr;
}

void const_refr_index::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = 7;
        value = the_value;
    }
}

QString const_refr_index::name_of_fit_parameter(int32_t n)
{
    return n == 1 ? name() : QString();
}

QString const_refr_index::parameter_string(int32_t n)
{
    return n == 1 ? single_to_string(the_value, 10, 7) : QString();
}

void const_refr_index::calc(float, float& real_part, float& imaginary_part)
{
    const long double n = the_value;
    real_part = static_cast<float>(n * n);
    imaginary_part = 0.0f;
}

void const_refr_index::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                              std::span<float> imaginary_part)
{
    chi_value v;
    calc(0.0f, v.re, v.im);
    oscillator_kernels::add_constant(wavenumbers, real_part, imaginary_part, v);
}

void const_refr_index::make_display()
{
    set_display(name() + single_to_string(the_value, 10, 7));
}

void const_refr_index::set_default_name()
{
    change_name(QStringLiteral("n0"));
}

void const_refr_index::store_config(QIODevice& stream)
{
    store_parameters(stream);
}

void const_refr_index::load_config(QIODevice& stream)
{
    load_parameters(stream);
}

// ---- imported ----

imported::imported()
    : susceptibility(susceptibility_kind_named("Imported data")),
      the_df(std::make_unique<nv_dielectric_function>(QStringLiteral("Subobject of ") + name()))
{
    the_df->owner = this;
}

imported::~imported() = default;

void imported::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    the_df->interpol(wavenumber, real_part, imaginary_part);
}

void imported::make_display()
{
    set_display(name());
}

void imported::edit(QWidget*)
{
    the_df->show();
}

void imported::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    the_df->store_config(stream);
}

void imported::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    the_df->load_config(stream);
    take_base_section(base);
}
