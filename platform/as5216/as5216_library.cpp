#include "platform/as5216/as5216_library.h"

#include "platform/as5216/as5216_shared_library.h"
#include "platform/avaspec/avaspec_simulator.h"
#include "platform/avaspec/no_avaspec_devices.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {
namespace as5216_unit {

std::unique_ptr<avs_calls>& installed()
{
    static std::unique_ptr<avs_calls> library;
    return library;
}

// The library file set for the layer; a file that does not load or lacks an entry point is refused
// with a message, and no device is found.
std::unique_ptr<avs_calls> library_file(const QString& file)
{
    auto library = std::make_unique<as5216_shared_library>(file);
    if (!library->library().report_unusable(QStringLiteral("AS5216")))
        return std::make_unique<no_avaspec_devices>();
    return library;
}

// The process's own library: the library file set for the layer, one simulated USB spectrometer of
// 2048 pixels looking at the reference standard, or none.
std::unique_ptr<avs_calls> chosen_library()
{
    const instrument_source source = instrument_source_of(QStringLiteral("as5216"));
    if (source.kind == instrument_source_kind::library)
        return library_file(source.file);
    if (source.kind == instrument_source_kind::none)
        return std::make_unique<no_avaspec_devices>();
    auto simulator = std::make_unique<avaspec_simulator>();
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("0903027U1"), 2048, 300.0, 1100.0));
    return simulator;
}

}  // namespace as5216_unit
}  // namespace

const std::array<const char*, as5216_entry_point_count>& as5216_entry_point_names()
{
    static const std::array<const char*, as5216_entry_point_count> names{
        "AVS_Init",           "AVS_Register",       "AVS_Done",           "AVS_GetNrOfDevices",
        "AVS_GetList",        "AVS_Activate",       "AVS_GetNumPixels",   "AVS_SetSyncMode",
        "AVS_GetParameter",   "AVS_SetPrescanMode", "AVS_PrepareMeasure", "AVS_Measure",
        "AVS_GetScopeData",   "AVS_GetLambda",      "AVS_StopMeasure",    "AVS_Deactivate"};
    return names;
}

avs_calls& as5216()
{
    using as5216_unit::installed;
    if (!installed())
        installed() = as5216_unit::chosen_library();
    return *installed();
}

std::unique_ptr<avs_calls> install_as5216_library(std::unique_ptr<avs_calls> library)
{
    std::swap(as5216_unit::installed(), library);
    return library;
}
