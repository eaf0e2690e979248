#pragma once

// Text files of ellipsometry software that hold several spectra in one file: every data line
// carries a spectrum type (polarisation and quantity, such as "uT" or "pR"), the spectral position,
// the angle of incidence and the value. Lines that read "nm", "eV", "um", "1/cm" or "Angstroms"
// name the unit of the positions; without one they are ångström.

#include "objects/fields/generic_y_field.h"

#include <QByteArray>
#include <QString>

#include <span>

// Reads the lines of the spectrum type at the angle (a negative angle: the angle of the first
// matching line). The type is compared over its own length without regard to letter case, so "uR"
// also takes "uRb" and "uRr"; an empty type is asked for ("Import WVASE32 data", preset "uT", which
// a cancelled box gives too). Items are separated by runs of blanks and tabs. Fewer than 2
// matching lines give "Error: Not enough data points were found." and leave the spectrum as it
// was. An adopted angle goes to wvase32_file_angle and sets wvase32_angle_detected; without one
// the line "Error: No angle detected in WVase32 file." goes to the message board.
template <class Field>
bool import_wvase32(generic_y_field_impl<Field>& spectrum, const QString& file_name, QString spectrum_type,
                    float angle);

// The file of the spectrum: the date and time, the unit line (1/cm, nm, eV and um only), then per
// point the type, x (5:3), the angle (4:1), the value (8:5) and "0", separated by tabs, each line
// ending in CR LF.
QByteArray wvase32_file_contents(const QString& spectrum_type, float angle, spec_unit_type unit, float min,
                                 float max, std::span<const float> values);

// Writes the file, replacing the destination safely (safe_file_replacement.h).
template <class Field>
void export_wvase32(generic_y_field_impl<Field>& spectrum, const QString& file_name, const QString& spectrum_type,
                    float angle);
