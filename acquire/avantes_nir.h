#pragma once

// Tavantes_nir_main: the driver window of the "Avantes NIR" kind. It drives the NIR spectrometer
// through the automation object of the instrument-control program (platform/nir_instrument) and
// only supplies the raw spectrum and the spectral range; the base's recording cycle stays. Every
// initialisation asks the instrument for a fresh scan and takes the range from it.

#include "acquire/avantes_spectrometer.h"
#include "platform/nir_instrument/nir_instrument.h"

#include <memory>

class Tavantes_nir_main : public Tmain {
    Q_OBJECT

public:
    static constexpr int32_t poll_ms = 200;
    static constexpr int32_t scan_timeout_ms = 8000;

    explicit Tavantes_nir_main(QWidget* owner = nullptr);
    ~Tavantes_nir_main() override;

    // Null when the instrument program's object could not be created.
    std::unique_ptr<nir_instrument_object> the_spectrometer;
    QString the_config_file;

    // A fresh scan gives the device range; not ready when none completes.
    virtual bool Initialize_spectrometer();
    void raw_spectrum() override;
    void edit_parameters() override;
    // "Conf.": the instrument program's configuration file, then a new initialisation.
    void SpeedButton2Click();
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // Starts a scan and waits for its completion; false after scan_timeout_ms.
    bool wait_for_scan();
    // The arrays of the completed scan; the point count, 0 when the arrays do not hold it.
    int32_t received_arrays(std::vector<double>& wavelengths, std::vector<double>& counts);
};

class avantes_nir : public avantes_driver_device<Tavantes_nir_main> {
public:
    explicit avantes_nir(QWidget* parent_window = nullptr);
};
