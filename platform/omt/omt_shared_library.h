/*
 * Declares an omt_library backed by a library file, with one function pointer per call.
 * Construction does not report failure itself: the owner asks library() whether the file is usable
 * before making calls.
 */
#pragma once

// The osp_* calls answered by a maker's library file, each by the entry point of its name.

#include "platform/omt/omt.h"
#include "platform/spectrometer_simulator/maker_library.h"

class omt_shared_library final : public omt_library {
public:
    explicit omt_shared_library(const QString& file);

    // Lets omt.cpp test the file before it hands the object out.
    const maker_library& library() const { return library_; }

    int32_t SetIntTime(uint32_t device, uint32_t milliseconds) override;
    int32_t SetAverage(uint32_t device, uint32_t spectra) override;
    int32_t GetPixels(uint32_t device, int32_t& pixels) override;
    int32_t GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels) override;
    int32_t Acquire(uint32_t device, int32_t value) override;
    int32_t GetStatus(uint32_t device, int32_t& status) override;
    int32_t GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels) override;
    int32_t GetIntTime(uint32_t device, float& milliseconds) override;

private:
    maker_library library_;
    // The signatures must match the file's entry points exactly, since a symbol looked up by name
    // carries no types for the compiler to check.
    int32_t (*set_int_time_)(uint32_t, uint32_t) = nullptr;
    int32_t (*set_average_)(uint32_t, uint32_t) = nullptr;
    int32_t (*get_pixels_)(uint32_t, int32_t*) = nullptr;
    int32_t (*get_wl_array_)(uint32_t, double*, int32_t, int32_t*) = nullptr;
    int32_t (*acquire_)(uint32_t, int32_t) = nullptr;
    int32_t (*get_status_)(uint32_t, int32_t*) = nullptr;
    int32_t (*get_acquisition_)(uint32_t, double*, int32_t, int32_t*) = nullptr;
    int32_t (*get_int_time_)(uint32_t, float*) = nullptr;
};
