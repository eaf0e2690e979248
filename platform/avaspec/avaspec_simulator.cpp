/*
 * Simulates AvaSpec spectrometers behind the avaspec_library calls. Init collects the indices of
 * the matching devices in seen_, Activate turns one of them into a handle, PrepareMeasure stores a
 * checked configuration, and Measure sets the first due time and starts the timer pump_. From then
 * on deliver_due_scans makes the scans that are due, queues their values and posts a message for
 * each, and GetScopeData takes them from the queue, oldest first. Scans thus need a running event
 * loop. Each call goes through enter first, which logs it and may replace its result by an error.
 */
#include "platform/avaspec/avaspec_simulator.h"

#include "foundation/timing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Builds a device that is ready to be added, with a straight wavelength scale from first_nm to
// last_nm and a stand-alone measurement over all its pixels.
simulated_avaspec_device simulated_avaspec_device::make(int32_t port, const QString& serial, int32_t pixels,
                                                        double first_nm, double last_nm, uint8_t sensor_type)
{
    simulated_avaspec_device device;
    device.port = port;
    device.serial = serial;
    device.friendly_name = QStringLiteral("Simulated ") + serial;
    device.status = port == avs_port_ethernet ? ETH_AVAILABLE : USB_AVAILABLE;
    device.ip_address = 0x0201A8C0;
    device.config.m_Detector_SensorType = sensor_type;
    // The field has 16 bits and a device needs at least one pixel: 0 becomes 1 and 70000 becomes
    // 65535.
    device.config.m_Detector_NrPixels = uint16_t(std::clamp(pixels, 1, 65535));
    // There is one step fewer than there are pixels: 2048 pixels from 300 to 1100 nm give steps of
    // 800 / 2047, about 0.3908 nm. The lower limit of 1 keeps a single pixel from dividing by
    // zero.
    device.config.m_Detector_aFit = {float(first_nm), float((last_nm - first_nm) / std::max(pixels - 1, 1)), 0.0f,
                                     0.0f, 0.0f};
    MeasConfigType& stand_alone = device.config.m_StandAlone_Meas;
    stand_alone.m_StartPixel = 0;
    // The stop pixel is included in the measurement, hence 2047 for 2048 pixels.
    stand_alone.m_StopPixel = uint16_t(device.config.m_Detector_NrPixels - 1);
    stand_alone.m_IntegrationTime = 10.0f;
    stand_alone.m_NrAverages = 1;
    return device;
}

// Evaluates the polynomial of the configuration from its highest coefficient down, without
// computing powers. With 300 and 0.3908 as the first two coefficients and zeros after them, pixel
// 1000 lies at about 690.8 nm.
double simulated_avaspec_device::wavelength(int32_t pixel) const
{
    const auto& c = config.m_Detector_aFit;
    const double p = pixel;
    return c[0] + p * (c[1] + p * (c[2] + p * (c[3] + p * c[4])));
}

avaspec_simulator::avaspec_simulator()
{
    // With an interval of 0 the timer fires whenever the event loop has dealt with its pending
    // events, so the scans follow the clock and not a timer period. It runs only between Measure
    // and the last scan or Done.
    pump_.setInterval(0);
    connect(&pump_, &QTimer::timeout, this, &avaspec_simulator::deliver_due_scans);
}

// The devices lie in one block of memory, so adding another may move them. Use the returned
// reference before the next add_device, and add the devices before measuring.
simulated_avaspec_device& avaspec_simulator::add_device(simulated_avaspec_device device)
{
    devices.push_back(std::move(device));
    return devices.back();
}

// Sets the zero of the scene's time; take_scan passes each scan's time relative to it.
void avaspec_simulator::restart_scenes()
{
    scene_start_ms = my_gettickcount();
}

// A value from log_call becomes the result of the simulated call, while 0 or no value lets the
// call go on. Callers do this before checking their arguments, so refused calls are logged as
// well.
int32_t avaspec_simulator::enter(const QString& call, const QString& arguments)
{
    return log_call(call, arguments).value_or(0);
}

// A handle is the index into devices and counts only while the device is active. Negative handles,
// handles past the end and handles of deactivated devices all give null.
simulated_avaspec_device* avaspec_simulator::device_of(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= devices.size() || !devices[size_t(handle)].active)
        return nullptr;
    return &devices[size_t(handle)];
}

void avaspec_simulator::post(QObject* receiver, int32_t message, int32_t w_param, int64_t l_param)
{
    // The event queue takes ownership of the event and deletes it after delivery. Without a
    // receiver no event is created.
    if (receiver)
        QCoreApplication::postEvent(receiver, new avaspec_message(message, w_param, l_param));
}

void avaspec_simulator::inject_reset(size_t device, int32_t reasons)
{
    // The window that measures with the device gets the message; an index past the end, or a
    // device whose window is unset or gone, falls back to the registered window.
    QObject* receiver = device < devices.size() && devices[device].receiver ? devices[device].receiver.data()
                                                                             : registered_.data();
    post(receiver, avs_message_device_reset, reasons, int64_t(device));
}

void avaspec_simulator::inject_device_change(int32_t change, int64_t header_device_type)
{
    post(registered_, avs_message_device_change, change, header_device_type);
}

void avaspec_simulator::Register(QObject* window)
{
    // The result is ignored, since Register has none to give: the window is registered even when
    // log_call supplies an error.
    enter(QStringLiteral("AVS_Register"), QString());
    registered_ = window;
}

int32_t avaspec_simulator::Done()
{
    if (const int32_t error = enter(QStringLiteral("AVS_Done"), QString()))
        return error;
    // Only devices from the last Init are released, so this loop must run before seen_ is cleared.
    for (size_t i : seen_) {
        simulated_avaspec_device& device = devices[i];
        device.active = false;
        device.scans_left = 0;
        // The free status follows from the port, so a device that was in use can be activated
        // again after the next Init.
        device.status = device.port == avs_port_ethernet ? ETH_AVAILABLE : USB_AVAILABLE;
    }
    seen_.clear();
    initialized_ = false;
    pump_.stop();
    return 0;
}

// Returns the number of devices found, and their indices stay in seen_. With devices on USB,
// Ethernet and USB, a call for USB gives seen_ = {0, 2} and returns 2.
int32_t avaspec_simulator::Init(int32_t port)
{
    if (const int32_t error = enter(QStringLiteral("AVS_Init"), QString::number(port)))
        return error;
    seen_.clear();
    for (size_t i = 0; i < devices.size(); ++i)
        if (port == avs_port_both || devices[i].port == port)
            seen_.push_back(i);
    initialized_ = !seen_.empty();
    initialized_port_ = port;
    return int32_t(seen_.size());
}

int32_t avaspec_simulator::GetNrOfDevices()
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetNrOfDevices"), QString()))
        return error;
    return initialized_ ? int32_t(seen_.size()) : 0;
}

int32_t avaspec_simulator::GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetList"), QString::number(list_size)))
        return error;
    // Answered before the room is checked, so that a caller with a list too small can come back
    // with the right size.
    required_size = uint32_t(seen_.size()) * uint32_t(avs_identity_size);
    // Both the stated bytes and the real length of the span must suffice, as the loop below writes
    // one identity for each seen device.
    if (list_size < int32_t(required_size) || list.size() < seen_.size())
        return avs_error_invalid_size;
    for (size_t k = 0; k < seen_.size(); ++k) {
        const simulated_avaspec_device& device = devices[seen_[k]];
        AvsIdentityType& identity = list[k];
        identity = AvsIdentityType{};
        const QByteArray serial = device.serial.toLatin1();
        const QByteArray name = device.friendly_name.toLatin1();
        // A serial may fill its whole field and then has no closing zero, which Activate allows
        // for. The friendly name always keeps its last byte zero.
        std::copy_n(serial.constData(), std::min<size_t>(size_t(serial.size()), identity.SerialNumber.size()),
                    identity.SerialNumber.begin());
        std::copy_n(name.constData(), std::min<size_t>(size_t(name.size()), identity.UserFriendlyName.size() - 1),
                    identity.UserFriendlyName.begin());
        identity.Status = device.status;
    }
    return int32_t(seen_.size());
}

int32_t avaspec_simulator::GetIpConfig(int32_t handle, avs_ip_config& settings)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetIpConfig"), QString::number(handle)))
        return error;
    const simulated_avaspec_device* device = device_of(handle);
    // A USB device has no network settings and is refused like an unknown handle.
    if (!device || device->port != avs_port_ethernet)
        return avs_error_invalid_device_id;
    settings.m_IpAddr = device->ip_address;
    return 0;
}

int32_t avaspec_simulator::Activate(const AvsIdentityType& identity)
{
    // Reads up to the first zero or, for a serial that fills the field, to its end.
    const QString serial = QString::fromLatin1(identity.SerialNumber.data(),
                                               qsizetype(std::find(identity.SerialNumber.begin(), identity.SerialNumber.end(), '\0')
                                                         - identity.SerialNumber.begin()));
    // The result of this call is a handle, so whatever error enter returns is reported as
    // avs_no_device.
    if (enter(QStringLiteral("AVS_Activate"), serial) != 0)
        return avs_no_device;
    for (size_t i : seen_) {
        simulated_avaspec_device& device = devices[i];
        // Compares at most ten characters of the device's serial: one of twelve characters is
        // found by an identity that holds just its first ten.
        if (device.serial.left(10) != serial)
            continue;
        // An active device has an in-use status, so a second Activate fails until Deactivate or
        // Done frees it.
        if (device.status != USB_AVAILABLE && device.status != ETH_AVAILABLE)
            return avs_no_device;
        device.active = true;
        device.status = device.status == USB_AVAILABLE ? USB_IN_USE_BY_APPLICATION : ETH_IN_USE_BY_APPLICATION;
        // The handle is the index in devices, not the place in seen_: with seen_ = {0, 2} the
        // second device gets handle 2.
        return int32_t(i);
    }
    return avs_no_device;
}

int32_t avaspec_simulator::Deactivate(int32_t handle)
{
    if (const int32_t error = enter(QStringLiteral("AVS_Deactivate"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // From here on device_of no longer accepts the handle, and the cleared scan count keeps a
    // later activation from resuming the old measurement.
    device->active = false;
    device->scans_left = 0;
    device->status = device->port == avs_port_ethernet ? ETH_AVAILABLE : USB_AVAILABLE;
    return 0;
}

int32_t avaspec_simulator::UseHighResAdc(int32_t handle, bool enable)
{
    if (const int32_t error = enter(QStringLiteral("AVS_UseHighResAdc"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    device->high_res_adc = enable;
    // The simulated detector then resolves 65536 levels instead of 16384.
    device->simulator.detector.adc_bits = enable ? 16 : 14;
    return 0;
}

int32_t avaspec_simulator::SetSyncMode(int32_t handle, uint8_t enable)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetSyncMode"), QString::number(handle) + QLatin1Char(',') + QString::number(enable)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // The value 1 makes this device lead: deliver_due_scans then lets triggered devices scan along
    // with it.
    device->sync_mode = enable;
    return 0;
}

int32_t avaspec_simulator::SetPrescanMode(int32_t handle, bool prescan)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetPrescanMode"), QString::number(handle) + QLatin1Char(',') + QString::number(prescan)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // Only devices made with sensor type 5 accept the call; for others the setting stays as it
    // was.
    if (device->config.m_Detector_SensorType != 5)
        return avs_error_operation_not_supported;
    device->prescan = prescan;
    return 0;
}

int32_t avaspec_simulator::GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetParameter"), QString::number(handle) + QLatin1Char(',') + QString::number(size)))
        return error;
    const simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // Set before the comparison, so a call with size 0 serves to ask for the size.
    required_size = uint32_t(avs_device_config_size);
    if (size < required_size)
        return avs_error_invalid_size;
    config = device->config;
    return 0;
}

int32_t avaspec_simulator::SetParameter(int32_t handle, const DeviceConfigType& config)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetParameter"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // The whole record is replaced, so GetLambda and later scans use its wavelength coefficients
    // from now on.
    device->config = config;
    return 0;
}

int32_t avaspec_simulator::PrepareMeasure(int32_t handle, const MeasConfigType& config)
{
    if (const int32_t error = enter(QStringLiteral("AVS_PrepareMeasure"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // Cleared first, so that a refused configuration also ends the validity of the one before and
    // Measure fails until a good one is prepared.
    device->prepared_ok = false;
    // The stop pixel is included, so 2047 is the highest for 2048 pixels. Writing the time check
    // as a negated comparison also refuses a NaN.
    if (config.m_StartPixel > config.m_StopPixel || config.m_StopPixel >= device->config.m_Detector_NrPixels
        || !(config.m_IntegrationTime > 0.0f) || config.m_NrAverages < 1)
        return avs_error_invalid_measurement_data;
    device->prepared = config;
    device->prepared_ok = true;
    return 0;
}

int32_t avaspec_simulator::Measure(int32_t handle, QObject* window, int16_t scans)
{
    if (const int32_t error = enter(QStringLiteral("AVS_Measure"), QString::number(handle) + QLatin1Char(',') + QString::number(scans)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // A positive number counts scans and -1 runs until stopped; 0 and anything below -1 are
    // refused.
    if (!device->prepared_ok || scans == 0 || scans < -1)
        return avs_error_invalid_parameter;
    device->receiver = window;
    device->scans_left = scans;
    // Scans left over from an earlier measurement would otherwise be read as the first ones of
    // this one.
    device->unread.clear();
    // The first scan is due after one full period: 10 ms with 5 averages gives 50 ms. At least 1
    // ms is used, as a time of 0.2 ms would round to 0.
    device->next_due_ms = my_gettickcount() + std::max<int64_t>(
        1, std::llround(double(device->prepared.m_IntegrationTime) * double(device->prepared.m_NrAverages)));
    pump_.start();
    return 0;
}

// Computes one scan for the time it was due, queues it and tells the window. The values are queued
// before the message is posted, so the receiver finds them when it calls GetScopeData.
void avaspec_simulator::take_scan(simulated_avaspec_device& device, int64_t at_ms)
{
    const MeasConfigType& prepared = device.prepared;
    // Both ends count: pixels 100 to 199 give 100 values.
    const size_t count = size_t(prepared.m_StopPixel - prepared.m_StartPixel + 1);
    std::vector<double> wavelengths(count);
    for (size_t k = 0; k < count; ++k)
        wavelengths[k] = device.wavelength(int32_t(prepared.m_StartPixel + k));
    std::vector<double> values(count);
    device.simulator.scan(wavelengths, prepared.m_IntegrationTime, int32_t(prepared.m_NrAverages),
                          double(at_ms - scene_start_ms), values, device.serial);
    // The stamp counts 10 microsecond ticks, so 1234 ms become 123400. In 32 bits it starts again
    // from 0 after about 11.9 hours.
    device.unread.emplace_back(uint32_t(at_ms * 100), std::move(values));
    // Only a positive count goes down; -1 stays and keeps the device running.
    if (device.scans_left > 0)
        --device.scans_left;
    // The handle comes from the element's position, so device must be a reference into devices and
    // not a copy.
    post(device.receiver, avs_message_data_ready, 0, int64_t(&device - devices.data()));
}

void avaspec_simulator::deliver_due_scans()
{
    // Read once, so that the catch-up loop below has a fixed end even if the scans take long to
    // compute.
    const int64_t now = my_gettickcount();
    const auto running = [](const simulated_avaspec_device& device) {
        return device.active && device.scans_left != 0;
    };
    // Such a device does not scan by its own clock, only together with a running device whose
    // sync_mode is 1.
    const auto triggered = [](const simulated_avaspec_device& device) {
        return device.prepared.m_Trigger_Mode == 1;
    };
    bool any_running = false;
    for (simulated_avaspec_device& device : devices) {
        if (!running(device) || triggered(device))
            continue;
        const int64_t period = std::max<int64_t>(
            1, std::llround(double(device.prepared.m_IntegrationTime) * double(device.prepared.m_NrAverages)));
        // Makes up for every period missed since the last timer event. Due at 100 ms with a period
        // of 10 ms and now at 125 ms, it takes scans for 100, 110 and 120 ms and leaves 130 ms as
        // the next.
        while (running(device) && device.next_due_ms <= now) {
            take_scan(device, device.next_due_ms);
            // The triggered devices get the leader's due time, so scans taken together carry the
            // same stamp.
            if (device.sync_mode == 1)
                for (simulated_avaspec_device& slave : devices)
                    if (&slave != &device && running(slave) && triggered(slave))
                        take_scan(slave, device.next_due_ms);
            device.next_due_ms += period;
        }
    }
    // Looked at only after all scans are taken, since these may have used up the last counts. A
    // triggered device that still waits counts as running and keeps the timer going.
    for (const simulated_avaspec_device& device : devices)
        any_running = any_running || running(device);
    if (!any_running)
        pump_.stop();
}

int32_t avaspec_simulator::GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetScopeData"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    if (device->unread.empty())
        return avs_error_invalid_measurement_data;
    const auto& [stamp, scan] = device->unread.front();
    // A span that is too small leaves the scan in the queue, so the caller can try again with more
    // room.
    if (values.size() < scan.size())
        return avs_error_invalid_size;
    std::copy(scan.begin(), scan.end(), values.begin());
    time_label = stamp;
    // The scan is removed last, because stamp and scan refer into the queue's front element.
    device->unread.pop_front();
    return 0;
}

int32_t avaspec_simulator::GetLambda(int32_t handle, std::span<double> wavelengths)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetLambda"), QString::number(handle)))
        return error;
    const simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // A shorter span gets the first pixels and still succeeds; in a longer one the rest is left
    // untouched.
    const size_t count = std::min<size_t>(wavelengths.size(), device->config.m_Detector_NrPixels);
    for (size_t p = 0; p < count; ++p)
        wavelengths[p] = device->wavelength(int32_t(p));
    return 0;
}

int32_t avaspec_simulator::StopMeasure(int32_t handle)
{
    if (const int32_t error = enter(QStringLiteral("AVS_StopMeasure"), QString::number(handle)))
        return error;
    simulated_avaspec_device* device = device_of(handle);
    if (!device)
        return avs_error_invalid_device_id;
    // Scans already queued stay readable and messages already posted still arrive; only new scans
    // end here.
    device->scans_left = 0;
    return 0;
}

int32_t avaspec_simulator::SetAnalogOut(int32_t handle, uint8_t port, float volts)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetAnalogOut"), QString::number(handle) + QLatin1Char(',') + QString::number(port) + QLatin1Char(',') + QString::number(volts)))
        return error;
    // Ports 0 and 1 are accepted. The voltage is logged but not kept.
    return device_of(handle) && port <= 1 ? 0 : avs_error_invalid_parameter;
}

int32_t avaspec_simulator::GetAnalogIn(int32_t handle, uint8_t id, float& volts)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetAnalogIn"), QString::number(handle) + QLatin1Char(',') + QString::number(id)))
        return error;
    // An unknown handle gives the parameter error here, not the device error that GetDigIn
    // returns.
    if (!device_of(handle))
        return avs_error_invalid_parameter;
    volts = 0.0f;
    return 0;
}

int32_t avaspec_simulator::SetDigOut(int32_t handle, uint8_t port, uint8_t value)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetDigOut"), QString::number(handle) + QLatin1Char(',') + QString::number(port) + QLatin1Char(',') + QString::number(value)))
        return error;
    // The value must be 0 or 1, while the port number is only logged.
    return device_of(handle) && value <= 1 ? 0 : avs_error_invalid_parameter;
}

int32_t avaspec_simulator::SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetPwmOut"), QString::number(handle) + QLatin1Char(',') + QString::number(port) + QLatin1Char(',') + QString::number(frequency_hz) + QLatin1Char(',') + QString::number(duty_percent)))
        return error;
    // A duty cycle from 0 to 100 percent is accepted, both ends included; port and frequency are
    // only logged.
    return device_of(handle) && duty_percent <= 100 ? 0 : avs_error_invalid_parameter;
}

int32_t avaspec_simulator::GetDigIn(int32_t handle, uint8_t port, uint8_t& value)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetDigIn"), QString::number(handle) + QLatin1Char(',') + QString::number(port)))
        return error;
    if (!device_of(handle))
        return avs_error_invalid_device_id;
    // Inputs read as low, whichever port is asked for.
    value = 0;
    return 0;
}
