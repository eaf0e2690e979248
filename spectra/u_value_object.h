#pragma once

// The U-value computation bound to a spectrum, which the integral quantities provide: the
// spectrum owns one and stores it in its stream. The integral quantities register the factory at
// start-up; tests register a stand-in of their own.

#include <QIODevice>
#include <QString>

#include <memory>

class generic_keldo_object;

class spectrum_u_value {
public:
    virtual ~spectrum_u_value() = default;

    virtual void store_config(QIODevice& stream) = 0;
    virtual void load_config(QIODevice& stream) = 0;
    // Sets the emissivity at the position (text as the user gives it).
    virtual void set_emissivity(const QString& position, float value) = 0;
    // The U-value object's edit dialog, without the edit actions it inherits.
    virtual void edit_parameters() = 0;
};

class u_value_factory {
public:
    virtual ~u_value_factory() = default;

    // A U-value object bound to the spectrum, without a spectra list and without the button that
    // takes the emissivity settings from the spectrum.
    virtual std::unique_ptr<spectrum_u_value> create(generic_keldo_object& spectrum) = 0;
};

// The registered factory, or null: spectra then have no U-value object and refuse to store or
// read the generations that hold one.
inline u_value_factory* the_u_value_factory = nullptr;
