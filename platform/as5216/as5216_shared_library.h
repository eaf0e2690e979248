#pragma once

// The older Avantes USB library's calls answered by a maker's library file, each entry point looked up
// by its name in as5216_entry_point_names(). A window handle the library posts its messages to is
// passed as our callback and the window (avaspec_shared_library.h).

#include "platform/as5216/as5216_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

class as5216_shared_library final : public avs_calls {
public:
    explicit as5216_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    void Register(QObject* window) override;
    int32_t Done() override;
    int32_t Init(int32_t port) override;
    int32_t GetNrOfDevices() override;
    int32_t GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list) override;
    int32_t Activate(const AvsIdentityType& identity) override;
    int32_t Deactivate(int32_t handle) override;
    int32_t SetSyncMode(int32_t handle, uint8_t enable) override;
    int32_t SetPrescanMode(int32_t handle, bool prescan) override;
    int32_t GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config) override;
    int32_t PrepareMeasure(int32_t handle, const MeasConfigType& config) override;
    int32_t Measure(int32_t handle, QObject* window, int16_t scans) override;
    int32_t GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values) override;
    int32_t GetLambda(int32_t handle, std::span<double> wavelengths) override;
    int32_t StopMeasure(int32_t handle) override;
    int32_t GetNumPixels(int32_t handle, uint16_t& pixels) override;

private:
    template <typename function>
    function* entry(as5216_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<as5216_entry, as5216_entry_point_count> entry_points_;
    bool config_size_reported_ = false;
};
