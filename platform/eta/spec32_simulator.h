#pragma once

// The simulated spec32 spectrometer: a controller with one detector whose pixel count follows the
// detector type (1024 for type 1, 512 otherwise), pixel wavelengths evenly spread unless the test
// sets them, and counts from a spectrometer_simulator (or fixed by the test). Reads can be made to
// fail in turn; every call is logged.

#include "platform/eta/spec32.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QStringList>

#include <deque>
#include <vector>

class spec32_simulator final : public spec32_library {
public:
    static constexpr int16_t handle_of_device = 7;

    double first_nm = 380.0;
    double last_nm = 1000.0;
    // When not empty, the pixel wavelengths instead of the even spread.
    std::vector<double> wavelengths;
    // When not empty, every read's counts (one per pixel).
    std::vector<double> fixed_counts;
    // The pixels the device reports; 0: those of its detector type.
    int32_t reported_pixels = 0;
    spectrometer_simulator simulator;
    // The codes the next reads answer, in turn (0: success).
    std::deque<int32_t> read_results;
    bool init_fails = false;
    int32_t eprom_result = 0;
    QStringList call_log;

    int32_t pixels() const;

    int16_t init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                 uint32_t integration_ms, uint32_t scans, uint32_t reserved) override;
    int32_t get_no_pixels(uint32_t handle) override;
    int32_t loadparameterseprom(uint32_t handle) override;
    int32_t setstartpixel(uint32_t handle, uint32_t pixel) override;
    int32_t setcompression(uint32_t handle, uint32_t compression) override;
    int32_t getwavelengths(uint32_t handle, std::span<double> values) override;
    int32_t measurement(uint32_t handle, std::span<double> data, uint32_t mode) override;
    void close(uint32_t handle) override;

private:
    double wavelength(int32_t pixel) const;

    uint32_t detector_ = 0;
    uint32_t integration_ms_ = 1;
    uint32_t scans_ = 1;
    std::vector<double> pixel_wavelengths_;
    std::vector<double> counts_;
};
