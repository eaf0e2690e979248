/*
 * Provides two kinds of serial spectrometer, a plain one and a customer variant derived from it.
 * Each constructor hands its base a factory for the window that does the measuring, and the device
 * methods pass their work on to that window. The variant also names, saves and exports three
 * recordings kept in its own window. provide_miniscan_kinds must run before either kind can be
 * created by name.
 */
#include "acquire/miniscan_devices.h"

#include "acquire/device_kinds.h"

miniscan_spectrometer::miniscan_spectrometer(QWidget* parent_window)
    : serial_line_device(parent_window, QStringLiteral("MiniScan"), 1,
                         [](QWidget* owner) { return std::make_unique<Tminiscan_data>(owner); })
{
}

// The window has said why when no measurement came.
bool miniscan_spectrometer::acquire()
{
    return the_spectrometer->acquire_data();
}

// ---- miniscan_spectrometer_c1 ----

miniscan_spectrometer_c1::miniscan_spectrometer_c1(QWidget* parent_window)
    : miniscan_spectrometer(parent_window, QStringLiteral("MiniScan (customer 1)"), 3,
                            [](QWidget* owner) { return std::make_unique<Tminiscan_special1>(owner); })
{
}

// The cast is unchecked. It holds because the constructor's factory makes a Tminiscan_special1; a
// derived class passing another window type would break it.
Tminiscan_special1& miniscan_spectrometer_c1::customer_window() const
{
    return static_cast<Tminiscan_special1&>(*the_spectrometer);
}

// The numbers 1 to 3 must stay in step with the order of the recordings in export_spectrum. Any
// other number gives an empty name.
QString miniscan_spectrometer_c1::name_of_spectrum(int32_t recording) const
{
    switch (recording) {
    case 1: return QStringLiteral("RF");
    case 2: return QStringLiteral("T");
    case 3: return QStringLiteral("RG");
    default: return QString();
    }
}

void miniscan_spectrometer_c1::save_spectrum()
{
    customer_window().save_spectra();
}

void miniscan_spectrometer_c1::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                               spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    // The base export comes first, with recording 0, and sets the range, the unit and the length
    // of data. For a number outside 1 to 3 that result stands.
    serial_line_device::export_spectrum(first_x, last_x, number_of_points, unit, data, 0);
    if (recording < 1 || recording > 3)
        return;
    const Tminiscan_special1& w = customer_window();
    const Tminiscan_special1::values* recorded[] = {&w.rf, &w.t, &w.rg};
    // Recordings count from 1 and the array from 0, so recording 2 picks index 1, w.t.
    const Tminiscan_special1::values& values = *recorded[recording - 1];
    // Stops at the shorter of the two. With 100 exported points and 80 recorded values, the last
    // 20 points keep what the base export wrote.
    for (size_t i = 0; i < data.size() && i < values.size(); ++i)
        data[i] = values[i];
}

void provide_miniscan_kinds()
{
    // Only the factory is handed over here; no device or window is made until it is called.
    provide_device_kind(QStringLiteral("miniscan_spectrometer"), [] { return std::make_unique<miniscan_spectrometer>(); });
    provide_device_kind(QStringLiteral("miniscan_spectrometer_c1"),
                        [] { return std::make_unique<miniscan_spectrometer_c1>(); });
}
