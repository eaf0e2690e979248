#pragma once

// The simulated AvaSpec spectrometers: devices on the USB or Ethernet port, each with its pixels,
// wavelength fit, stand-alone settings, sensor type, status and a spectrometer_simulator for its
// counts. A started run delivers a scan every integration time x averages on the tick source
// (my_gettickcount), so manual ticks make long runs instant; devices triggered by a master scan
// right after it. Errors, resets and device changes can be injected; every call is logged.

#include "platform/avaspec/avaspec_library.h"
#include "platform/spectrometer_simulator/simulated_calls.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <map>
#include <vector>

struct simulated_avaspec_device {
    int32_t port = avs_port_usb;
    QString serial;
    QString friendly_name;
    uint8_t status = USB_AVAILABLE;
    DeviceConfigType config;
    uint32_t ip_address = 0;
    spectrometer_simulator simulator;

    // Run state.
    bool active = false;
    bool high_res_adc = false;
    uint8_t sync_mode = 0;
    bool prescan = false;
    MeasConfigType prepared;
    bool prepared_ok = false;
    QPointer<QObject> receiver;
    int32_t scans_left = 0;  // -1: endless
    int64_t next_due_ms = 0;
    // Scans delivered and not read yet, oldest first, each with its time stamp.
    std::deque<std::pair<uint32_t, std::vector<double>>> unread;

    // A device of that many pixels over a linear wavelength range.
    static simulated_avaspec_device make(int32_t port, const QString& serial, int32_t pixels, double first_nm,
                                         double last_nm, uint8_t sensor_type = 3);
    double wavelength(int32_t pixel) const;
};

class avaspec_simulator final : public QObject, public avaspec_library, public simulated_calls {
public:
    avaspec_simulator();

    std::vector<simulated_avaspec_device> devices;
    // When the scene scripts started; the scenes run on from there.
    int64_t scene_start_ms = 0;

    // Adds a device and returns it.
    simulated_avaspec_device& add_device(simulated_avaspec_device device);
    // Starts every device's scene script now.
    void restart_scenes();
    // Posts a reset indication of the device to its run's receiver, or the registered window.
    void inject_reset(size_t device, int32_t reasons);
    // Posts a device change to the registered window; header_device_type 0: no header.
    void inject_device_change(int32_t change, int64_t header_device_type);
    // Delivers every scan that is due by now (also driven by a zero timer while a run is on).
    void deliver_due_scans();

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
    // Logs the call and answers an injected error for it, if any (nonzero).
    int32_t enter(const QString& call, const QString& arguments);
    simulated_avaspec_device* device_of(int32_t handle);
    void take_scan(simulated_avaspec_device& device, int64_t at_ms);
    void post(QObject* receiver, int32_t message, int32_t w_param, int64_t l_param);

    QPointer<QObject> registered_;
    int32_t initialized_port_ = 0;
    bool initialized_ = false;
    // The devices seen by the last AVS_Init, as indexes into devices.
    std::vector<size_t> seen_;
    QTimer pump_;
};
