#pragma once

// The AVS_* calls answered by a maker's library file, each entry point looked up by its name in
// avaspec_entry_point_names(). A window the library posts its messages to is passed as our callback
// and the window's id (library_windows.h): the callback posts each message as an avaspec_message to
// the window while it lives, from whatever thread the library calls it.

#include "platform/avaspec/avaspec_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <array>
#include <cstddef>

// The library's entry points, in the order of avaspec_entry_point_names().
enum class avaspec_entry : size_t {
    Register,
    Done,
    Init,
    GetNrOfDevices,
    GetList,
    GetIpConfig,
    Activate,
    Deactivate,
    UseHighResAdc,
    SetSyncMode,
    SetPrescanMode,
    GetParameter,
    SetParameter,
    PrepareMeasure,
    Measure,
    GetScopeData,
    GetLambda,
    StopMeasure,
    SetAnalogOut,
    GetAnalogIn,
    SetDigOut,
    SetPwmOut,
    GetDigIn,
};
inline constexpr size_t avaspec_entry_point_count = 23;

const std::array<const char*, avaspec_entry_point_count>& avaspec_entry_point_names();

extern "C" {
// What the library calls for every message to a window (message 1025, 1027 or 537).
using avs_message_callback = void (*)(void* window, int32_t message, int32_t w_param, int64_t l_param);
// Our callback: posts the message to the window whose id it is given, while that window lives.
void avs_post_to_window(void* window, int32_t message, int32_t w_param, int64_t l_param);
}
// What the library is given for the window: its id, never its address.
void* avs_window_for_library(QObject* window);

extern "C" {
using avs_get_parameter = int32_t(int32_t handle, uint32_t size, uint32_t* required_size, DeviceConfigType* config);
}
// AVS_GetParameter of a library file, which fills a record of the size it answers: the library is
// asked for that size first (size 0), and our record is passed only when the sizes agree. A library
// of another record size is refused with avs_error_invalid_size, and named with its file and the
// sizes in one message (size_reported remembers it was).
int32_t get_device_config(avs_get_parameter* get, const maker_library& library, bool& size_reported, int32_t handle,
                          uint32_t size, uint32_t& required_size, DeviceConfigType& config);

class avaspec_shared_library final : public avaspec_library {
public:
    explicit avaspec_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    void Register(QObject* window) override;
    int32_t Done() override;
    int32_t Init(int32_t port) override;
    int32_t GetNrOfDevices() override;
    int32_t GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list) override;
    int32_t GetIpConfig(int32_t handle, avs_ip_config& settings) override;
    int32_t Activate(const AvsIdentityType& identity) override;
    int32_t Deactivate(int32_t handle) override;
    int32_t UseHighResAdc(int32_t handle, bool enable) override;
    int32_t SetSyncMode(int32_t handle, uint8_t enable) override;
    int32_t SetPrescanMode(int32_t handle, bool prescan) override;
    int32_t GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config) override;
    int32_t SetParameter(int32_t handle, const DeviceConfigType& config) override;
    int32_t PrepareMeasure(int32_t handle, const MeasConfigType& config) override;
    int32_t Measure(int32_t handle, QObject* window, int16_t scans) override;
    int32_t GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values) override;
    int32_t GetLambda(int32_t handle, std::span<double> wavelengths) override;
    int32_t StopMeasure(int32_t handle) override;
    int32_t SetAnalogOut(int32_t handle, uint8_t port, float volts) override;
    int32_t GetAnalogIn(int32_t handle, uint8_t id, float& volts) override;
    int32_t SetDigOut(int32_t handle, uint8_t port, uint8_t value) override;
    int32_t SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent) override;
    int32_t GetDigIn(int32_t handle, uint8_t port, uint8_t& value) override;

private:
    template <typename function>
    function* entry(avaspec_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<avaspec_entry, avaspec_entry_point_count> entry_points_;
    bool config_size_reported_ = false;
};
