#pragma once

// The older Avantes library for up to 16 spectrometers on USB, with the AvaSpec records and messages
// (platform/avaspec). What answers its calls: the library file set for the layer "as5216"
// (instrument_libraries.h), the simulated AvaSpec spectrometers, or, without either, a library that
// finds no device. The setting decides unless a library was installed.

#include "platform/avaspec/avs_calls.h"

#include <array>
#include <cstddef>
#include <memory>

// The library's entry points, in the order of as5216_entry_point_names().
enum class as5216_entry : size_t {
    Init,
    Register,
    Done,
    GetNrOfDevices,
    GetList,
    Activate,
    GetNumPixels,
    SetSyncMode,
    GetParameter,
    SetPrescanMode,
    PrepareMeasure,
    Measure,
    GetScopeData,
    GetLambda,
    StopMeasure,
    Deactivate,
};
inline constexpr size_t as5216_entry_point_count = 16;

const std::array<const char*, as5216_entry_point_count>& as5216_entry_point_names();

// The library that answers the calls now.
avs_calls& as5216();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<avs_calls> install_as5216_library(std::unique_ptr<avs_calls> library);
