#pragma once

// Our layer for the older Eta-Optik library "spec32", whose entry points the program reaches by
// ordinal; the calls carry the names the driver declares for them. Every argument is a 32-bit
// value; arrays are passed with their length. Without a library eta_init finds no device (0) and
// the other calls answer spec32_not_loaded.

#include <cstdint>
#include <memory>
#include <span>

inline constexpr int32_t spec32_not_loaded = -1;

// The ordinals the calls are bound by.
namespace spec32_ordinal {
inline constexpr int32_t eta_close = 1;
inline constexpr int32_t eta_setcompression = 2;
inline constexpr int32_t eta_get_no_pixels = 4;
inline constexpr int32_t eta_getwavelengths = 7;
inline constexpr int32_t eta_init = 8;
inline constexpr int32_t eta_loadparameterseprom = 11;
inline constexpr int32_t eta_measurement = 12;
inline constexpr int32_t eta_setstartpixel = 18;
}  // namespace spec32_ordinal

class spec32_library {
public:
    virtual ~spec32_library() = default;
    // The handle, 0 on failure.
    virtual int16_t init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                         uint32_t integration_ms, uint32_t scans, uint32_t reserved) = 0;
    virtual int32_t get_no_pixels(uint32_t handle) = 0;
    // 0 on success.
    virtual int32_t loadparameterseprom(uint32_t handle) = 0;
    // Nonzero on success.
    virtual int32_t setstartpixel(uint32_t handle, uint32_t pixel) = 0;
    virtual int32_t setcompression(uint32_t handle, uint32_t compression) = 0;
    // One wavelength (nm) per pixel; 0 on success.
    virtual int32_t getwavelengths(uint32_t handle, std::span<double> wavelengths) = 0;
    // One count per pixel; 0 on success, otherwise an error code.
    virtual int32_t measurement(uint32_t handle, std::span<double> data, uint32_t mode) = 0;
    virtual void close(uint32_t handle) = 0;
};

// Installs a library (tests) and returns the one it replaces; null goes back to the choice for the
// layer "spec32" (instrument_libraries.h): a library file, bound by the calls' names, the
// simulator, or none.
std::unique_ptr<spec32_library> install_spec32_library(std::unique_ptr<spec32_library> library);

int16_t eta_init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                 uint32_t integration_ms, uint32_t scans, uint32_t reserved);
int32_t eta_get_no_pixels(uint32_t handle);
int32_t eta_loadparameterseprom(uint32_t handle);
int32_t eta_setstartpixel(uint32_t handle, uint32_t pixel);
int32_t eta_setcompression(uint32_t handle, uint32_t compression);
int32_t eta_getwavelengths(uint32_t handle, std::span<double> wavelengths);
int32_t eta_measurement(uint32_t handle, std::span<double> data, uint32_t mode);
void eta_close(uint32_t handle);
