#pragma once

// One stored spectrum filed against a parameter value: the item of a collector. It holds
// equidistant values from min to max in its own spectral unit and answers its value at any
// wavenumber by linear interpolation. An object without values names an engine object from which
// the collector's list fetches the data when it needs them.

#include "foundation/spectral_unit.h"
#include "objects/type_name.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class Tspectrum_object {
public:
    Tspectrum_object() = default;
    virtual ~Tspectrum_object() = default;
    Tspectrum_object(const Tspectrum_object&) = delete;
    Tspectrum_object& operator=(const Tspectrum_object&) = delete;

    // Always the length of y_data.
    int32_t no_points = 0;
    // Copied from the source of the data; not stored.
    QString comment;
    QString name;
    // A file path, "Dropped", "Workbook", "from clipboard", or the engine object's name.
    QString filename;
    type_name type_spec{QStringLiteral("Spectrum")};
    spec_unit_type spectral_unit = spec_unit_type::nanometer;
    float min = 300.0f;
    float max = 2500.0f;
    std::vector<float> y_data;
    // Pen number and line mode of the curve.
    int16_t color = 1;
    int16_t line_type = 1;
    float parameter = 0.0f;
    bool active = true;

    // Sets no_points; existing values are kept, new ones are 0.
    void change_no_points(int32_t n);
    bool has_data() const { return no_points > 0; }
    // A wavenumber (1/cm) as position in the object's unit (constants 8065.452 and 0.02997925).
    float x_from_wavenumber(float wavenumber) const;
    // A position in the unit as wavenumber (constants 8065 and 0.02998, so the two conversions are
    // no exact inverses for eV and THz).
    static float convert_to_wavenumber(spec_unit_type unit, float x);
    // The value at a wavenumber: linear between grid points; less than one step below min
    // extrapolated from the first two values, further below the first value, at or above max the
    // last value; a single value everywhere, 0 without values.
    float interpol(float wavenumber) const;
    // The values of two objects at one wavenumber; one conversion and one search serve both when they
    // share unit and grid.
    static void interpol_pair(const Tspectrum_object& a, const Tspectrum_object& b, float wavenumber, float& value_a,
                              float& value_b);
    // np values from minimum to maximum in unit (one value: at minimum), each interpol at that
    // position's wavenumber.
    void give_field(int32_t np, float minimum, float maximum, spec_unit_type unit, std::vector<float>& field) const;
    // Points, unit, range and values of another object; the rest stays.
    void take_data(int32_t points, spec_unit_type unit, float minimum, float maximum, const std::vector<float>& values);

    // Up to generation 2.13 inclusive the two names are 51-byte short strings (50 characters),
    // above it stream strings. The reader refuses a count the stream cannot hold (stream_read_error).
    virtual void store_config(QIODevice& stream);
    virtual void load_config(QIODevice& stream);

protected:
    // The value at a position in the object's unit.
    float value_at(float x) const;
};

// A spectrum object whose x values are angles in degrees (an angular distribution), with two more
// numbers that its user gives a meaning.
class Tspectrum_scatterer_object : public Tspectrum_object {
public:
    float WK = 0.0f;
    float WS = 0.0f;

    // The value at an angle in the object's own units, with the index rule of interpol; hides the
    // wavenumber interpolation, which makes no sense for angles.
    float interpol(float x) const;

    // The base stream, then WK and WS.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
