#include "integral_quantities/el_emission.h"

#include "foundation/modal_window.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/y_field.h"
#include "spectra/el_spectrum_access.h"
#include "spectra/spectrum_simulation.h"

#include <cmath>
#include <numbers>

el_emission::el_emission() : the_window(std::make_unique<Ty_field>())
{
    type_spec.assign(QStringLiteral("EL emission"));
    the_window->hide();
    the_window->setWindowTitle(QStringLiteral("Input spectrum"));
    the_window->plotpara.title = QStringLiteral("Input spectrum");
    the_window->plotpara.y_axis.text = QStringLiteral("Value");
}

el_emission::~el_emission()
{
    the_window->hide();
}

void el_emission::compute()
{
    valid_result = false;
    if (!the_spectrum_object) {
        thevalue = 0.0f;
        return;
    }
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    auto* el = dynamic_cast<el_spectrum_access*>(the_spectrum_object.get());
    if (!spectrum || !el) {
        show_message(QStringLiteral("Error: No EL spectrum is assigned to the EL emission object!"));
        thevalue = 0.0f;
        valid_result = true;
        return;
    }
    const user_function_unit::angle_distribution& angles = the_angle_distribution;
    if (angles.np < 2)
        return;
    const QString remembered = el->emission_angle_text();
    const float step = (angles.max - angles.min) / static_cast<float>(angles.np - 1);
    const auto sine = [&](int32_t i) {
        return std::sin((angles.min + static_cast<float>(i) * step) * std::numbers::pi_v<float> / 180.0f);
    };
    Ty_field& input = *the_window;
    const int32_t n = std::min<int32_t>(input.no_points, static_cast<int32_t>(input.y_data.size()));
    float acc = 0.0f;
    for (int32_t i = 1; i < angles.np; ++i) {
        const float theta = angles.min + (static_cast<float>(i) - 0.5f) * step;
        el->set_emission_angle_text(single_to_string(theta, 6, 3));
        spectrum->recalc();
        const float band = sine(i) - sine(i - 1);
        const Tgeneric_y_field& eta = el->internal_efficiency();
        for (int32_t j = 0; j < n; ++j) {
            const float wavenumber = input.wavenumber_from_point(j);
            const float efficiency = eta.interpol(wavenumber);
            if (efficiency != 0)
                acc += spectrum->interpol(wavenumber) / efficiency * input.y_data[static_cast<size_t>(j)] * band;
        }
    }
    el->set_emission_angle_text(remembered);
    spectrum->recalc();
    thevalue = acc * 2.0f * std::numbers::pi_v<float>;
    valid_result = true;
}

void el_emission::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    the_angle_distribution.edit();
    show_window_modally(*the_window);
}

void el_emission::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    the_angle_distribution.store_config(stream);
    the_window->store_config(stream);
}

void el_emission::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    the_angle_distribution.load_config(stream);
    the_window->load_config(stream);
}
