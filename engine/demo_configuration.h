#pragma once

// The demonstration configuration shipped as "start.kq2": vacuum, "Glass" (n 1.52), "ITO" (a
// background, a Drude term and an oscillator); the stack "Standard" air | ITO 80 nm | 4 mm
// incoherent glass | air; the spectra "R" (8 degrees) and "T" (0 degrees) from 300 to 2500 nm in
// 221 points, whose measured data are the model with 85 nm of ITO; the fit parameters ITO
// thickness (50 to 120 nm) and plasma frequency; one page of the spectra; a batch whose series
// saves the measured spectra as xy files in demo_series_folder. The device layer adds
// the demonstration's acquisition device and writes the file (acquire/demonstration_device.h).

#include "fitting/batch_sheets.h"
#include "foundation/spectral_unit.h"

#include <QString>

#include <cstdint>

class TKELDO_98_main;

// Builds the demonstration model in a window just created (FormCreate done, no file loaded).
void build_demo_configuration(TKELDO_98_main& window);
// The generation the demonstration is written in: the user-defined version 3.28, the newest
// before spectra carry their U-value computation, so that the file reads without it.
inline constexpr float demo_generation = 3.28f + 1e-5f;
// Every spectrum over np points from minimum to maximum in the unit, its measured data what the
// model computes there.
void take_simulated_as_measured(TKELDO_98_main& window, float minimum, float maximum, int32_t np,
                                spec_unit_type unit);

// The names the demonstration uses.
inline const QString demo_ito_name = QStringLiteral("ITO");
inline const QString demo_glass_name = QStringLiteral("Glass");
inline constexpr float demo_ito_thickness_nm = 80.0f;
inline constexpr float demo_measured_ito_thickness_nm = 85.0f;
inline constexpr double demo_glass_index = 1.52;
// The folder of the batch series' files: "Acquired spectra" in the engine program's folder in the
// user's data folder, made on the series' first sample.
inline const QString demo_series_folder = batch_sheets::user_data_folder_mark + QStringLiteral("/KELDO/Acquired spectra");
