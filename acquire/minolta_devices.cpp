/*
 * Ties the two Minolta driver windows to the device list. Each public constructor hands a maker
 * for its window to the protected template constructor, so a CM-2002 device creates only its own
 * window. acquire works for both kinds because raw_spectrum is virtual and leaves its outcome in
 * spectrum_received.
 */
#include "acquire/minolta_devices.h"

#include "acquire/device_kinds.h"

minolta_spectrometer::minolta_spectrometer(QWidget* parent_window)
    : minolta_spectrometer(parent_window, QStringLiteral("Minolta CM-2600d"),
                           [](QWidget* owner) { return std::make_unique<Tminolta_main>(owner); })
{
}

// The window has said why when no spectrum came.
bool minolta_spectrometer::acquire()
{
    the_spectrometer->raw_spectrum();
    return the_spectrometer->spectrum_received;
}

minolta_2_spectrometer::minolta_2_spectrometer(QWidget* parent_window)
    : minolta_spectrometer(parent_window, QStringLiteral("Minolta CM-2002"),
                           [](QWidget* owner) { return std::make_unique<Tminolta_main_2>(owner); })
{
}

void provide_minolta_kinds()
{
    // The key names the class, not the caption the device shows. A maker opens the port dialog as
    // soon as it runs.
    provide_device_kind(QStringLiteral("minolta_spectrometer"), [] { return std::make_unique<minolta_spectrometer>(); });
    provide_device_kind(QStringLiteral("minolta_2_spectrometer"),
                        [] { return std::make_unique<minolta_2_spectrometer>(); });
}
