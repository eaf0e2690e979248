#pragma once

// Spectra over the angle of incidence at one spectral point: the angle scan ("Angle scan") computes
// its stack's quantity at every angle of its grid, and the X-ray reflectometry scan ("XRR") does
// the same over the grazing angle (measured from the surface), with measured scans read from
// xrdml files. The grid, the measured spectrum and the reference are on the angle axis (unit
// none).

#include "spectra/spectrum_simulation.h"

class Tangle_scan : public TSpectrum_simulation {
    Q_OBJECT

public:
    explicit Tangle_scan(QWidget* owner = nullptr);

    // The spectral position of the scan, in spectral_point_unit.
    float spectral_point = 500.0f;
    spec_unit_type spectral_point_unit = spec_unit_type::nanometer;

    void recalc() override;
    // Mode 0 (the "Range" command): the spectral point (mode 3), then the angle range (mode 2).
    bool do_range_dialog(int32_t mode) override;

    // 1 the spectral point, named after its unit ("Wavelength [nm]"), 2 ... 7 C1 ... C6.
    QString name_of_fit_parameter(int32_t n) override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t n, float value) override;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The angle of incidence at which grid position a is computed.
    virtual float computed_angle(float position) const { return position; }
    // The grid of the kind (and of its measured spectrum and reference) from 0 to last_angle, and
    // its plot axes.
    void set_scan_defaults(float last_angle, const axis_scale& x_axis, const axis_scale& y_axis);
};

class TXRR : public Tangle_scan {
    Q_OBJECT

public:
    explicit TXRR(QWidget* owner = nullptr);

    // The import dialog with "xrdml file" added for this call.
    void Import1Click() override;
    // The Omega scan of the file into the measured spectrum, normalised to its largest intensity;
    // a file without the expected tags or with a non-integer intensity changes nothing.
    void import_data_reading_xrdml_file(const QString& file_name);

protected:
    float computed_angle(float position) const override { return 90.0f - position; }
};
