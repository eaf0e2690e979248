#include "acquire/window_device.h"

#include "objects/fields/generic_y_field.h"

void window_device::edit()
{
    window().show();
}

void window_device::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                                    std::vector<float>& data, int32_t recording)
{
    const Tgeneric_y_field& shown = window();
    first_x = shown.min;
    last_x = shown.max;
    number_of_points = shown.no_points;
    unit = shown.spectral_unit;
    data.resize(size_t(std::max(number_of_points, 0)));
    if (recording != 1)
        return;
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = i < shown.y_data.size() ? shown.y_data[i] : 0.0f;
}

float window_device::get_value(float wavenumber)
{
    return window().interpol(wavenumber);
}

QWidget* window_device::get_subobject()
{
    return &window();
}

void window_device::set_new_name(const QString& new_name)
{
    generic_spectrometer::set_new_name(new_name);
    window().setWindowTitle(new_name);
}
