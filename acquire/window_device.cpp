/*
 * Forwards the device interface to a window that holds the spectrum itself. The general class
 * takes range, values and caption through window(); the driver variant answers window() with
 * driver() and passes the measurements on to the window's own click handlers. No copy of the
 * spectrum is kept here, so an export gives what the window holds at that moment.
 */
#include "acquire/window_device.h"

#include "acquire/main_unit.h"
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
    // A negative count gives an empty array instead of wrapping to a huge size. Sizing comes
    // before the check of the recording, so that other recordings also get an array of the
    // announced length.
    data.resize(size_t(std::max(number_of_points, 0)));
    if (recording != 1)
        return;
    // The values may be fewer than the points: with 5 points and 3 values, the last two are
    // exported as 0.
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

// ---- driver_window_device ----

Tgeneric_y_field& driver_window_device::window() const
{
    return driver();
}

void driver_window_device::store_config(QIODevice& stream)
{
    // The base block goes first, and load_config reads in the same order; both must change
    // together.
    window_device::store_config(stream);
    driver().store_config(stream);
}

void driver_window_device::load_config(QIODevice& stream)
{
    window_device::load_config(stream);
    driver().load_config(stream);
    driver().spectrometer_ready = true;
}

QString driver_window_device::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool driver_window_device::acquire()
{
    Tmain& window = driver();
    return window.delivers([&window] { window.ReflectanceClick(); });
}

void driver_window_device::dark_spectrum()
{
    driver().DarkSpectrumClick();
}

void driver_window_device::reference_spectrum()
{
    driver().BackgroundClick();
}

void driver_window_device::save_spectrum()
{
    driver().Export1Click();
}
