#pragma once

// Tavantes_spectrometer: the driver window of an AS161 spectrometer. It owns the AS161 device window
// (Tavantes_parameters), asks it for measurements, reads the master spectrum from the last-spectrum
// file and evaluates it itself, in place of the base's recording cycle. The device kinds of the
// older Avantes instruments around their driver windows: "Avantes Vis" (this window), "Avantes NIR"
// (avantes_nir.h) and the form-less "Avantes Ethernet".

#include "acquire/avantes_parameters.h"
#include "acquire/main_unit.h"
#include "acquire/window_device.h"

#include <memory>

class Tavantes_spectrometer : public Tmain {
    Q_OBJECT

public:
    explicit Tavantes_spectrometer(QWidget* owner = nullptr);
    ~Tavantes_spectrometer() override;

    std::unique_ptr<Tavantes_parameters> the_parameters;

    // The device range from the AS161 window's master channel, or the fallback range after
    // "Hardware check failed!". The spectrometer is ready afterwards in either case; the result
    // is whether a device was found.
    virtual bool Initialize_spectrometer();

    void record_data() override;
    // A measurement of the AS161 window, evaluated, then smoothed three times.
    void raw_spectrum() override;
    // The integration time and the number of scans, each in its input box.
    void edit_parameters() override;
    // The base's action, then the AS161 window.
    void Parameters1Click() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The last-spectrum file into raw, evaluated by the measurement kind.
    void take_avantes_data();

private:
    // Reflectance, transmittance, emission and background need dark (and background) on the grid
    // of raw; false after a message otherwise.
    bool references_match_raw();
    void edit_whole_number(const QString& caption, const QString& prompt, int32_t& value, QLineEdit& field);
};

// The adapter of an older Avantes driver window, Driver being Tavantes_spectrometer or
// Tavantes_nir_main: the window is created with the device's parent as owner, and loading ends
// with the window's Initialize_spectrometer.
template <class Driver>
class avantes_driver_device : public driver_window_device {
public:
    avantes_driver_device(const QString& kind, QWidget* parent_window) : driver_window_device(parent_window)
    {
        type_spec.assign(kind);
        no_spectra = 1;
        ellipsometry = false;
        the_avantes_spectrometer = std::make_unique<Driver>(parent);
        set_new_name(QStringLiteral("Dummy name"));
    }

    std::unique_ptr<Driver> the_avantes_spectrometer;

    Tmain& driver() const override { return *the_avantes_spectrometer; }
    void load_config(QIODevice& stream) override
    {
        window_device::load_config(stream);
        the_avantes_spectrometer->load_config(stream);
        the_avantes_spectrometer->Initialize_spectrometer();
    }
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override
    {
        the_avantes_spectrometer->import_correction_spectrum(file_name, format, option, factor);
    }
};

class avantes_vis : public avantes_driver_device<Tavantes_spectrometer> {
public:
    explicit avantes_vis(QWidget* parent_window = nullptr);
};

// The kind without a window of its own: every operation is the base's.
class avantes_ethernet : public generic_spectrometer {
public:
    explicit avantes_ethernet(QWidget* parent_window = nullptr);
};

// Gives "Avantes Vis", "Avantes NIR" and "Avantes Ethernet" their makers in the device list.
void provide_older_avantes_kinds();
