#pragma once

// The simulated NIR instrument program: a scan is complete scan_ms after it started on the tick
// source (my_gettickcount), or never while the instrument is busy; its arrays span first_nm to
// last_nm over points, the counts from the physical model. Every call is logged.

#include "platform/nir_instrument/nir_instrument.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QStringList>

class nir_instrument_simulator final : public nir_instrument_object {
public:
    nir_instrument_simulator();

    int64_t scan_ms = 1000;
    bool busy = false;
    int32_t points = 256;
    double first_nm = 900.0;
    double last_nm = 1700.0;
    double integration_ms = 50.0;
    QString configuration_file = QStringLiteral("nir_standard.stp");
    spectrometer_simulator simulator;
    QStringList call_log;

    void Scan() override;
    int32_t status() override;
    int32_t getarrays(std::vector<double>& wavelengths, std::vector<double>& counts) override;
    void CDefaults(QString& file) override;

private:
    int64_t scan_started_ms_ = 0;
    int64_t scene_start_ms_ = -1;
};
