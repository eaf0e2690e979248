#include "layers/concentration_gradient.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/gradient_parameter_dialog.h"
#include "materials/dielectric_function.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace concentration_gradient_unit {

constexpr int name_length = 30;

// A length byte and 30 bytes of single-byte text.
void write_name(QIODevice& stream, const QString& name)
{
    QByteArray bytes = name.left(name_length).toLatin1();
    write_uint8(stream, static_cast<uint8_t>(bytes.size()));
    bytes.resize(name_length, '\0');
    write_bytes(stream, bytes.constData(), name_length);
}

QString read_name(QIODevice& stream)
{
    const int length = std::min<int>(read_uint8(stream), name_length);
    QByteArray bytes(name_length, '\0');
    read_bytes(stream, bytes.data(), name_length);
    return QString::fromLatin1(bytes.left(length));
}

// Halves to the even neighbour, within 0 .. max_sublayers.
int32_t sublayers_from(float value)
{
    if (!(value >= 0))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::min(value, float(concentration_gradient::max_sublayers))));
}

}  // namespace concentration_gradient_unit

using concentration_gradient_unit::read_name;
using concentration_gradient_unit::sublayers_from;
using concentration_gradient_unit::write_name;

// ---- Profile ----

profile_constants::profile_constants()
{
    names.fill(QStringLiteral("Noname"));
}

Tgradient_definition::Tgradient_definition(profile_constants& constants, QWidget* owner)
    : Ty_field(owner), constants(constants)
{
    min = 0;
    max = 1;
    spectral_unit = spec_unit_type::none;
    set_spectrum_axis();
    plotpara.title = QStringLiteral("Concentration profile");
    for (axis_object* axis : {&plotpara.x_axis, &plotpara.y_axis}) {
        axis->data_min = 0;
        axis->data_max = 1;
        axis->tick_length = 0.2f;
        axis->decimals = 1;
    }
    plotpara.x_axis.text = QStringLiteral("Total layer");
    plotpara.y_axis.text = QStringLiteral("Volume fraction");
    setWindowTitle(QStringLiteral("Gradient definition"));
    add_window_step([this] {
        Parameters1 = MainMenu1->addAction(QStringLiteral("Parameters"));
        connect(Parameters1, &QAction::triggered, this, [this] { edit_parameters(); });
    });
}

void Tgradient_definition::recalc()
{
    const QString text = formula();
    if (!text.isEmpty())
        func = FunktionsAnalyse(text);
    if (!func) {
        show_message(QStringLiteral("Error in formula"));
        return;
    }
    const equidistant_grid points = grid();
    const int32_t n = std::min(no_points, static_cast<int32_t>(y_data.size()));
    for (int32_t i = 0; i < n; ++i) {
        float& value = y_data[static_cast<size_t>(i)];
        value = static_cast<float>(
            function_call_complete(func.get(), points.x(i), value, 0, 0, 0, 0, 0, constants.d[0], constants.d[1],
                                   constants.d[2], constants.d[3], constants.d[4], constants.d[5]));
        if (!(value >= 0))
            value = 0;
        else if (value > 1)
            value = 1;
    }
    data_changed = true;
}

bool Tgradient_definition::has_formula() const
{
    return func || !formula().isEmpty();
}

void Tgradient_definition::edit_parameters()
{
    Tgradient_parameter_dialog dialog;
    dialog.explanation1->setText(QStringLiteral("Enter your formula for the concentration vs. depth below."));
    dialog.formula_label->setText(QStringLiteral("Y(X,C1,...,C6)="));
    dialog.explanation2->setText(
        QStringLiteral("The symbol X represents the relative position inside the gradient layer."));
    dialog.explanation3->setText(QStringLiteral("X=0 is at the top, X=1 at the bottom of the layer."));
    formula_parameters parameters{formula(), constants.d, constants.names};
    if (!edit_formula_parameters(dialog, parameters, 30))
        return;
    set_formula(parameters.formula);
    constants.d = parameters.values;
    constants.names = parameters.names;
}

void Tgradient_definition::store_config(QIODevice& stream)
{
    Ty_field::store_config(stream);
    for (float constant : constants.d)
        write_single(stream, constant);
    for (const QString& name : constants.names)
        write_name(stream, name);
}

void Tgradient_definition::load_config(QIODevice& stream)
{
    Ty_field::load_config(stream);
    for (float& constant : constants.d)
        constant = read_single(stream);
    for (QString& name : constants.names)
        name = read_name(stream);
}

// ---- Gradient ----

concentration_gradient::concentration_gradient(const QString& name)
    : simple_layer(name)
{
    type_id = layer_type::concentration_gradient;
    type_spec = QStringLiteral("Concentration gradient");
    thickness = 0;
    thickness_unit.clear();
    coherent = false;
    incoherent_reflection_factors.fill(0);
    incoherent_all_reflections = false;
    my_color = 0;
    my_text.clear();
    required_object_generation = 0;
    external_thermal_conductivity = 0;
    shows_coherence = false;
}

concentration_gradient::~concentration_gradient() = default;

Tgradient_definition& concentration_gradient::gradient_definition()
{
    if (!profile_window)
        profile_window = std::make_unique<Tgradient_definition>(constants);
    return *profile_window;
}

float concentration_gradient::volume_fraction(int32_t i)
{
    if (no_sublayers <= 0)
        return 0.5f;
    return gradient_definition().interpol((static_cast<float>(i) - 0.5f) / static_cast<float>(no_sublayers));
}

template <class F>
void concentration_gradient::with_fraction_varied(F&& f)
{
    with_material(df_ptr, [&f](auto& material) {
        int32_t decimals = 0;
        float remembered = 0;
        material.get_fit_parameter(1, decimals, remembered);
        f(material);
        material.set_fit_parameter(1, remembered);
        return 0;
    });
}

color_ref concentration_gradient::layer_color(int32_t i)
{
    if (no_sublayers <= 0)
        return 0xC0C0C0;
    const float fraction = volume_fraction(i);
    if (with_material(df_ptr, [](auto&) { return true; })) {
        color_ref colour = 0;
        with_fraction_varied([&](auto& material) {
            material.set_fit_parameter(1, fraction);
            material.update_color();
            colour = material.color_in_list;
        });
        return colour;
    }
    const auto g = static_cast<color_ref>(std::trunc(255 - 255 * fraction));
    return g + 256 * g + 65536 * g;
}

void concentration_gradient::set_sublayers(int32_t n)
{
    no_sublayers = std::clamp(n, 0, max_sublayers);
}

void concentration_gradient::update_no_of_sublayers()
{
    const int32_t n = no_sublayers;
    const float d = n > 0 ? thickness / static_cast<float>(n) : 0.0f;
    if (sub_stack.size() != static_cast<size_t>(std::max(n, 0))) {
        sub_stack.clear();
        for (int32_t b = 1; b <= n; ++b)
            sub_stack.push_back(std::make_unique<simple_layer>(name()));
    }
    const QString text = string_out(2);
    for (int32_t b = 1; b <= n; ++b) {
        simple_layer& sublayer = *sub_stack[static_cast<size_t>(b) - 1];
        sublayer.my_text = text;
        sublayer.my_color = layer_color(b);
        sublayer.thickness = d;
    }
}

void concentration_gradient::update_dielectric_functions(float wavenumber, float)
{
    if (sub_stack.size() == static_cast<size_t>(std::max(no_sublayers, 0)))
        update_no_of_sublayers();
    const auto n = static_cast<int32_t>(sub_stack.size());
    with_fraction_varied([&](auto& material) {
        const float x = material.x_from_wavenumber(wavenumber);
        for (int32_t b = 1; b <= n; ++b) {
            simple_layer& sublayer = *sub_stack[static_cast<size_t>(b) - 1];
            material.set_fit_parameter(1, volume_fraction(b));
            material.calculate_explicitly(x, sublayer.re_epsilon, sublayer.im_epsilon);
        }
    });
}

void concentration_gradient::edit()
{
    gradient_definition().show();
}

QString concentration_gradient::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return type_spec.text();
    case 2:
        return df_ptr ? material_name() : QStringLiteral("Not linked");
    case 3:
        return single_to_string(thickness * 1e4f, 12, 4) + QStringLiteral(" micron");
    case 6:
        return integer_to_string(no_sublayers, 6);
    default:
        return QString();
    }
}

bool concentration_gradient::accept_value(int32_t n, const QString& value)
{
    if (n == 3) {
        float number = 0;
        if (!number_from_string(value, number))
            return false;
        thickness = number * 1e-4f;
        return true;
    }
    if (n == 6) {
        int32_t number = 0;
        if (!integer_from_string(value.trimmed(), number) || number < 0 || number > max_sublayers)
            return false;
        no_sublayers = number;
        return true;
    }
    return false;
}

void concentration_gradient::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        simple_layer::get_fit_parameter(1, decimals, value);
    } else if (n >= 2 && n <= 7) {
        decimals = 6;
        value = constants.d[static_cast<size_t>(n - 2)];
    } else if (n == 8) {
        simple_layer::get_fit_parameter(2, decimals, value);
    } else if (n == 9) {
        decimals = 0;
        value = static_cast<float>(no_sublayers);
    } else {
        simple_layer::get_fit_parameter(n, decimals, value);
    }
}

QString concentration_gradient::name_of_fit_parameter(int32_t n)
{
    QString suffix;
    if (n == 1)
        suffix = QStringLiteral(": Thickness");
    else if (n >= 2 && n <= 7)
        suffix = QStringLiteral(": ") + constants.names[static_cast<size_t>(n - 2)];
    else if (n == 8)
        suffix = QStringLiteral(": Thickness fluctuation");
    else if (n == 9)
        suffix = QStringLiteral(": Number of sublayers");
    else
        return simple_layer::name_of_fit_parameter(n);
    return fit_parameter_prefix() + suffix;
}

void concentration_gradient::set_fit_parameter(int32_t n, float value)
{
    if (n == 1) {
        simple_layer::set_fit_parameter(1, value);
    } else if (n >= 2 && n <= 7) {
        constants.d[static_cast<size_t>(n - 2)] = value;
        Tgradient_definition& profile = gradient_definition();
        profile.recalc();
        if (profile.isVisible())
            profile.redraw();
    } else if (n == 8) {
        simple_layer::set_fit_parameter(2, value);
    } else if (n == 9) {
        set_sublayers(sublayers_from(value));
    }
}

void concentration_gradient::store_config(QIODevice& stream)
{
    simple_layer::store_config(stream);
    write_int32(stream, no_sublayers);
    gradient_definition().store_config(stream);
}

void concentration_gradient::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    set_sublayers(read_int32(stream));
    gradient_definition().load_config(stream);
}
