#pragma once

// The prediction model of the demonstration installation ("prediction.mvd" of its product): the
// engine's demonstration of ITO on glass as a coating-design configuration, its spectra R and T over
// the visible range the line simulator measures (in per cent, so divided by 100 on import), its
// film thickness named after the line's parameter "Ag_thickness", so that every result of VN5 at
// the trigger position moves the film.

#include <QByteArray>

// The bytes of the configuration file, as the coating-design window saves it.
QByteArray demo_prediction_model_bytes();
