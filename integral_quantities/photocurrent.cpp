/*
 * Sums the product of the assigned spectrum and the input spectrum, divided by the wavenumber, and
 * scales it to the illumination power. The normalisation is taken in the edit and stored with the
 * object, so a computation uses the stored figure and does not sum the input again.
 */
#include "integral_quantities/photocurrent.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/y_field.h"

photocurrent::photocurrent()
{
    type_spec.assign(QStringLiteral("Photocurrent"));
}

void photocurrent::compute()
{
    const Tgeneric_y_field* data = begin_computation();
    nv_y_field& input = *the_window;
    const int32_t n = input_points();
    if (!data || n < 1 || normalization_constant == 0)
        return;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // A point at wavenumber 0 is skipped, since the term divides by it.
        const float wavenumber = input.wavenumber_from_point(i);
        if (wavenumber != 0)
            sum += data->interpol(wavenumber) * input.y_data[static_cast<size_t>(i)] / wavenumber;
    }
    thevalue = sum * 1e7f / normalization_constant * illumination_power * 806116.0f * 1e-9f / 10.0f;
    valid_result = true;
}

void photocurrent::edit()
{
    spectrum_product::edit();
    if (edit_cancelled)
        return;
    const QString caption = full_name() + QStringLiteral("    ") + nickname;
    QString text = float_to_text_general(illumination_power, 7);
    float power = 0.0f;
    // The rejected text is offered again, and illumination_power changes only after a number has
    // been read.
    for (;;) {
        dialogs().input_box(caption, QStringLiteral("Illumination power: "), text);
        if (number_from_string(text, power))
            break;
        show_message(text + QStringLiteral(" is not a valid number for the illumination power!"));
    }
    illumination_power = power;
    // The sum has to be taken after the window closes, so that it includes changes made there.
    the_window->showmodal();
    normalization_constant = the_window->total_sum();
}

void photocurrent::store_config(QIODevice& stream)
{
    spectrum_product::store_config(stream);
    write_single(stream, illumination_power);
    write_single(stream, normalization_constant);
}

void photocurrent::load_config(QIODevice& stream)
{
    spectrum_product::load_config(stream);
    illumination_power = read_single(stream);
    normalization_constant = read_single(stream);
}
