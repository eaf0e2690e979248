/*
 * Finds the main window for a spectrum through its parent widget; no registered window, another
 * kind of parent or a foreign owner gives null.
 */
#include "spectra/spectra_main_window.h"

#include "spectra/spectrum_simulation.h"

spectra_main_window* main_window_of(const TSpectrum_simulation& spectrum)
{
    const auto* owner = dynamic_cast<const generic_keldo_object*>(spectrum.parentWidget());
    return the_spectra_main_window && owner && the_spectra_main_window->owns(*owner) ? the_spectra_main_window
                                                                                      : nullptr;
}
