#pragma once

// The simulated newer Eta-Optik spectrometer: one device of a serial number on the USB port (1),
// its pixels evenly spread over a wavelength range, counts from a spectrometer_simulator or fixed
// by the test. Errors can be injected per call; every call is logged.

#include "platform/eta/specdrv.h"
#include "platform/spectrometer_simulator/simulated_calls.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class specdrv_simulator final : public specdrv_library, public simulated_calls {
public:
    static constexpr int16_t handle_of_device = 2;

    QString serial_number = QStringLiteral("000000");
    int32_t port = 1;
    int32_t pixels = 512;
    double first_nm = 380.0;
    double last_nm = 1000.0;
    std::vector<double> fixed_counts;
    spectrometer_simulator simulator;

    int16_t ScanDevices(int32_t port) override;
    int16_t GetNumDevices() override;
    int16_t InitParams2(int32_t port, const char16_t* serial_number) override;
    int32_t LoadParametersEEPROM(int16_t handle) override;
    int32_t GetNumberOfPixel(int16_t handle, int32_t& count) override;
    int32_t GetWavelengths(int16_t handle, std::span<double> wavelengths) override;
    int32_t SetIntegrationTime(int16_t handle, double milliseconds) override;
    int32_t SetAveraging(int16_t handle, uint32_t scans) override;
    int32_t Measurement(int16_t handle, int32_t mode) override;
    int32_t GetSpectrum(int16_t handle, int32_t mode, std::span<double> data) override;
    void Close(int16_t handle) override;

private:
    int32_t enter(const QString& call, const QString& arguments, int16_t handle);
    double wavelength(int32_t pixel) const;

    double integration_ms_ = 1.0;
    uint32_t scans_ = 1;
    std::vector<double> measured_;
};
