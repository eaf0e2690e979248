#include "layers/rough_interface.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "layers/gradient_parameter_dialog.h"

#include <cmath>

namespace rough_interface_unit {
// The formula is a stream string from this generation on, and the constants C3 .. C6 with the
// names follow the first two from the second.
constexpr long double stream_string_from = 1.62L;
constexpr long double six_constants_from = 3.04L;
}  // namespace rough_interface_unit

using rough_interface_unit::six_constants_from;
using rough_interface_unit::stream_string_from;

roughness_layer::roughness_layer(const QString& name) : generic_layer(name)
{
    type_id = layer_type::rough_interface;
    type_spec = QStringLiteral("Rough interface");
    set_formula(formula);
}

void roughness_layer::set_formula(const QString& text)
{
    formula = text;
    func = FunktionsAnalyse(formula);
}

void roughness_layer::update_dielectric_functions(float wavenumber, float angle_of_incidence)
{
    float factor = 1;
    if (func) {
        c1 = p[0];
        c2 = p[1];
        c3 = p[2];
        c4 = p[3];
        c5 = p[4];
        c6 = p[5];
        factor = static_cast<float>(FunktionsBerechnung(func.get(), wavenumber, angle_of_incidence, 0, 0, 0));
    }
    rho_correction = factor;
    tau_correction = factor;
}

QString roughness_layer::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return type_spec.text();
    case 6:
        return single_to_string(p[0], 10, 4);
    case 7:
        return single_to_string(p[1], 10, 4);
    case 8:
        return formula;
    default:
        return QString();
    }
}

bool roughness_layer::accept_value(int32_t n, const QString& value)
{
    bool accepted = false;
    float number = 0;
    if ((n == 6 || n == 7) && number_from_string(value, number)) {
        p[static_cast<size_t>(n - 6)] = number;
        accepted = true;
    } else if (n == 8) {
        set_formula(value.toUpper());
        accepted = func != nullptr;
    }
    name_update();
    return accepted;
}

void roughness_layer::edit()
{
    Tgradient_parameter_dialog dialog;
    dialog.explanation3->clear();
    formula_parameters parameters{formula, p, names};
    if (!edit_formula_parameters(dialog, parameters))
        return;
    p = parameters.values;
    names = parameters.names;
    set_formula(parameters.formula);
}

void roughness_layer::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n < 1 || n > 6) {
        generic_layer::get_fit_parameter(n, decimals, value);
        return;
    }
    decimals = 4;
    value = p[static_cast<size_t>(n - 1)];
}

QString roughness_layer::name_of_fit_parameter(int32_t n)
{
    if (n < 1 || n > 6)
        return generic_layer::name_of_fit_parameter(n);
    return fit_parameter_prefix() + QStringLiteral(":  Roughness parameter C") + QString::number(n);
}

void roughness_layer::set_fit_parameter(int32_t n, float value)
{
    if (n >= 1 && n <= 6)
        p[static_cast<size_t>(n - 1)] = value;
}

void roughness_layer::store_config(QIODevice& stream)
{
    generic_layer::store_config(stream);
    if (generation_at_least(program_object_version, stream_string_from))
        save_string_to_stream(formula, stream);
    else
        save_short_string(formula, stream);
    write_single(stream, p[0]);
    write_single(stream, p[1]);
    if (generation_at_least(program_object_version, six_constants_from)) {
        for (size_t k = 2; k < 6; ++k)
            write_single(stream, p[k]);
        for (const QString& name : names)
            save_string_to_stream(name, stream);
        return;
    }
    const QString upper = formula.toUpper();
    for (const char* constant : {"C3", "C4", "C5", "C6"})
        if (upper.contains(QLatin1String(constant))) {
            show_message(QStringLiteral("Problem saving rough interface object:\n\rYou use more than 2 parameters, "
                                        "but this file format ") +
                         single_to_string(program_object_version, 5, 2) +
                         QStringLiteral(" cannot save more than 2 parameters!") + QStringLiteral("\n") +
                         QStringLiteral("\r") + QStringLiteral("Please use file format 3.04 or higher."));
            return;
        }
}

void roughness_layer::load_config(QIODevice& stream)
{
    generic_layer::load_config(stream);
    QString text;
    if (generation_at_least(file_object_version, stream_string_from))
        load_string_from_stream(text, stream);
    else
        text = load_short_string(stream);
    p[0] = read_single(stream);
    p[1] = read_single(stream);
    if (generation_at_least(file_object_version, six_constants_from)) {
        for (size_t k = 2; k < 6; ++k)
            p[k] = read_single(stream);
        for (QString& name : names)
            load_string_from_stream(name, stream);
    }
    set_formula(text);
}
