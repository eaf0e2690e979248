#pragma once

// The collector window of the spectra subsystem, as the materials and layers use it: a set of
// spectra, each filed against a parameter, that gives values interpolated in the parameter (the
// interpolated n and k tables keep their tables in one). The spectra subsystem implements it and
// registers make_collector at start-up; tests register a small implementation of their own.

#include "foundation/spectral_unit.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class nv_dielectric_function;

class collector_service {
public:
    virtual ~collector_service() = default;

    // Removes every spectrum.
    virtual void clearlist() = 0;
    // Appends a spectrum named and filed as name, on the source's grid (point count, minimum,
    // maximum, spectral unit, comment), y[i] = n (or k) of the source at its i-th wavenumber,
    // colour 1, line type 1, active, filed against the parameter.
    virtual void add_external_nv_dielectric_function_n_only(nv_dielectric_function& source, const QString& name,
                                                            float parameter) = 0;
    virtual void add_external_nv_dielectric_function_k_only(nv_dielectric_function& source, const QString& name,
                                                            float parameter) = 0;
    // Orders the spectra by ascending parameter.
    virtual void sort() = 0;
    // The number of spectra.
    virtual int32_t count() const = 0;
    // 0 without spectra; the only spectrum's value; the first (last) spectrum's value for a
    // parameter not above the first (at or above the last); otherwise linear in the parameter
    // between the first spectrum whose parameter is at least the requested one and its
    // predecessor. The wavenumber is in 1/cm.
    virtual float get_interpolated_value(float wavenumber, float parameter) = 0;
    virtual void change_name(const QString& new_name) = 0;
    // Shows the collector's window, where the user edits, adds and removes spectra.
    virtual void show_collector() = 0;
    virtual void set_range(float minimum, float maximum, int32_t points, spec_unit_type unit) = 0;
    virtual void store_config(QIODevice& stream) = 0;
    virtual void load_config(QIODevice& stream) = 0;
};

// Makes a new collector, hidden and without owner; unset until the spectra subsystem registers
// it.
inline std::function<std::unique_ptr<collector_service>()> make_collector;
