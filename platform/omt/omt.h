#pragma once

// Our OMT spectrometer library: the eight calls the OMT driver window makes, by their names,
// answered by the process's omt_library. Every call takes the device number first and returns an
// error number, 0 for success; arrays are passed with their highest index.

#include <cstdint>
#include <memory>
#include <span>

// osp_GetStatus: the acquisition has finished.
inline constexpr int32_t osp_status_finished = 17;
// osp_SetIntTime: the device took a nearby integration time instead (not a failure).
inline constexpr int32_t osp_error_time_adjusted = 21;
// Calls on a device number the library does not know.
inline constexpr int32_t osp_error_no_device = 1;
// osp_GetAcquisition before any osp_Acquire.
inline constexpr int32_t osp_error_no_data = 7;
// An array too small for the device's pixels.
inline constexpr int32_t osp_error_array_too_small = 9;

class omt_library {
public:
    virtual ~omt_library() = default;
    virtual int32_t SetIntTime(uint32_t device, uint32_t milliseconds) = 0;
    virtual int32_t SetAverage(uint32_t device, uint32_t spectra) = 0;
    virtual int32_t GetPixels(uint32_t device, int32_t& pixels) = 0;
    virtual int32_t GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels) = 0;
    virtual int32_t Acquire(uint32_t device, int32_t value) = 0;
    virtual int32_t GetStatus(uint32_t device, int32_t& status) = 0;
    virtual int32_t GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels) = 0;
    virtual int32_t GetIntTime(uint32_t device, float& milliseconds) = 0;
};

// Whether a library answers the calls: an installed one, else the library file or the simulator
// set for the layer "omt" (instrument_libraries.h). Without one the driver works without hardware.
bool omt_library_present();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<omt_library> install_omt_library(std::unique_ptr<omt_library> library);

// Without a library every call answers osp_error_no_device.
int32_t osp_SetIntTime(uint32_t device, uint32_t milliseconds);
int32_t osp_SetAverage(uint32_t device, uint32_t spectra);
int32_t osp_GetPixels(uint32_t device, int32_t& pixels);
int32_t osp_GetWlArray(uint32_t device, double* wavelengths, int32_t highest_index, int32_t& pixels);
int32_t osp_Acquire(uint32_t device, int32_t value);
int32_t osp_GetStatus(uint32_t device, int32_t& status);
int32_t osp_GetAcquisition(uint32_t device, double* counts, int32_t highest_index, int32_t& pixels);
int32_t osp_GetIntTime(uint32_t device, float& milliseconds);
