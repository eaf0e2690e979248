#pragma once

// What other subsystems use of an electroluminescence spectrum simulation besides its values:
// the text of its emission-angle editor (written, then the spectrum recomputed, to evaluate it at
// another angle) and its internal-efficiency spectrum. The EL spectrum simulation implements it.

#include <QString>

class Tgeneric_y_field;

class el_spectrum_access {
public:
    virtual ~el_spectrum_access() = default;

    virtual QString emission_angle_text() const = 0;
    virtual void set_emission_angle_text(const QString& text) = 0;
    // The internal efficiency eta by wavenumber.
    virtual const Tgeneric_y_field& internal_efficiency() const = 0;
};
