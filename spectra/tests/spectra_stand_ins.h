/*
 * Gives the spectra a main window and a spectrometer that run without the engine or any hardware.
 * Tests set the public fields, run a spectrum's command and read the fields back, so the window
 * answers from its fields or with constants and the device keeps what it was given. The spectra
 * reach the window through the global the_spectra_main_window, which the scope object at the end
 * sets and clears.
 */
#pragma once

// Stand-ins for the engine main window and an acquisition device, as the spectra see them.

#include "objects/generic_keldo_object.h"
#include "spectra/spectra_main_window.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"

#include <QString>

#include <vector>

struct stand_in_main_window : spectra_main_window {
    const generic_keldo_object* list = nullptr;
    const spectrometer_device* device = nullptr;
    QString sample = QStringLiteral("S7");
    float x = 12.4f;
    float y = -3.5f;
    float z = 0.0f;
    QString folder;
    int32_t series_count = 1;
    int32_t series_n = 3;

    // Ownership is decided by address, so with list still null every object counts as foreign.
    bool owns(const generic_keldo_object& object) const override { return &object == list; }
    // The null test comes first: without it a null d would match the null default of device and
    // get position 2.
    int32_t spectrometer_position(const spectrometer_device* d) const override { return d && d == device ? 2 : 0; }
    QString sample_description() const override { return sample; }
    float sample_position_x() const override { return x; }
    float sample_position_y() const override { return y; }
    float sample_position_z() const override { return z; }
    QString path_for_automatic_spectrum_export() override { return folder; }
    int32_t measurement_series_count() const override { return series_count; }
    int32_t measurement_series_n() const override { return series_n; }
    QString measurement_series_product() const override { return QStringLiteral("Product"); }
    QString measurement_series_sample() const override { return QStringLiteral("Sample"); }
    QString default_name_of_spectrum_object(const TSpectrum_simulation& spectrum) const override
    {
        return QStringLiteral("Default ") + spectrum.name();
    }
};

// A device with one recording: 3 points from 400 to 600 nm; or, as the device that returns a given
// spectrum, the spectrum it was given.
struct stand_in_device : spectrometer_device {
    bool returns_given = false;
    float given_min = 0.0f;
    float given_max = 0.0f;
    spec_unit_type given_unit = spec_unit_type::none;
    std::vector<float> given;
    // Stays -1 until an export, since 0 is itself a valid recording index.
    int32_t exported_index = -1;

    QString name() const override { return QStringLiteral("Device"); }
    QString name_of_spectrum(int32_t index) const override { return QStringLiteral("Recording %1").arg(index); }
    int32_t recording_count() const override { return 2; }
    void export_spectrum(float& minimum, float& maximum, int32_t& points, spec_unit_type& unit,
                         std::vector<float>& values, int32_t index) override
    {
        exported_index = index;
        if (returns_given) {
            minimum = given_min;
            maximum = given_max;
            unit = given_unit;
            values = given;
        } else {
            minimum = 400.0f;
            maximum = 600.0f;
            unit = spec_unit_type::nanometer;
            values = {0.1f, 0.2f, 0.3f};
        }
        // The count follows the vector, so it fits both branches: 3 for the recording, the length
        // of given otherwise. That is why acquire_given_spectrum can ignore its own count.
        points = int32_t(values.size());
    }
    bool returns_given_spectrum() const override { return returns_given; }
    void acquire_given_spectrum(float minimum, float maximum, int32_t, spec_unit_type unit,
                                const std::vector<float>& values) override
    {
        given_min = minimum;
        given_max = maximum;
        given_unit = unit;
        given = values;
    }
};

// Installs the main window for the scope of a test.
struct installed_main_window {
    stand_in_main_window window;
    explicit installed_main_window(const generic_keldo_object& list)
    {
        window.list = &list;
        // The global points into this object, so a copy that is destroyed would clear it for the
        // original too; hence the deleted copies below.
        the_spectra_main_window = &window;
    }
    // Writes null instead of the previous pointer, so scopes must not be nested.
    ~installed_main_window() { the_spectra_main_window = nullptr; }
    installed_main_window(const installed_main_window&) = delete;
    installed_main_window& operator=(const installed_main_window&) = delete;
};
