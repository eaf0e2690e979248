/*
 * Declares a spec32_library that owns a loaded file together with one typed function pointer per
 * call. The chooser constructs it, checks library() and calls the virtual methods only after that
 * check has passed.
 */
#pragma once

// The spec32 calls answered by a maker's library file, each by the name the driver declares for it
// (no ordinals on this platform).

#include "platform/eta/spec32.h"
#include "platform/spectrometer_simulator/maker_library.h"

class spec32_shared_library final : public spec32_library {
public:
    explicit spec32_shared_library(const QString& file);

    // Lets the chooser ask whether the file is usable before it installs this object.
    const maker_library& library() const { return library_; }

    int16_t init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                 uint32_t integration_ms, uint32_t scans, uint32_t reserved) override;
    int32_t get_no_pixels(uint32_t handle) override;
    int32_t loadparameterseprom(uint32_t handle) override;
    int32_t setstartpixel(uint32_t handle, uint32_t pixel) override;
    int32_t setcompression(uint32_t handle, uint32_t compression) override;
    int32_t getwavelengths(uint32_t handle, std::span<double> wavelengths) override;
    int32_t measurement(uint32_t handle, std::span<double> data, uint32_t mode) override;
    void close(uint32_t handle) override;

private:
    // Declared ahead of the pointers, so it is constructed before them and destroyed after them.
    maker_library library_;
    // These signatures must agree with the functions in the file, as calls go straight through
    // them. Text is wchar_t here but char16_t in the interface, and each array takes a separate
    // uint32_t length.
    int16_t (*init_)(uint32_t, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    int32_t (*get_no_pixels_)(uint32_t) = nullptr;
    int32_t (*loadparameterseprom_)(uint32_t) = nullptr;
    int32_t (*setstartpixel_)(uint32_t, uint32_t) = nullptr;
    int32_t (*setcompression_)(uint32_t, uint32_t) = nullptr;
    int32_t (*getwavelengths_)(uint32_t, double*, uint32_t) = nullptr;
    int32_t (*measurement_)(uint32_t, double*, uint32_t, uint32_t) = nullptr;
    void (*close_)(uint32_t) = nullptr;
};
