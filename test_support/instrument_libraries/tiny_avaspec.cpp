// A tiny AvaSpec library of one USB spectrometer "TINY00001" with 256 pixels from 400 to 800 nm. Each
// scan of a run is taken on a thread of the library and announced through the window's callback;
// its counts are 1000 + 30000 x the level tiny_avaspec_set_level chose (0 at the start).
// tiny_library_calls counts the calls of its AVS_* entry points; tiny_avaspec_set_record_size makes
// it a library whose device configuration record has another size (0: ours). Built
// without AVS_GetDigIn when LEAVE_OUT_ENTRY_POINT is defined. With TINY_AS5216 it is the older USB
// library instead: without the AvaSpec-only calls, with AVS_GetNumPixels (left out by
// LEAVE_OUT_ENTRY_POINT).

#include "platform/avaspec/avaspec_types.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using message_callback = void (*)(void*, int32_t, int32_t, int64_t);

constexpr int32_t pixels = 256;
constexpr int32_t handle = 7;
std::atomic<int32_t> calls{0};
uint32_t record_size = 0;

struct spectrometer {
    std::mutex lock;
    bool initialized = false;
    bool active = false;
    MeasConfigType prepared;
    std::vector<std::vector<double>> unread;
    std::atomic<double> level{0.0};
    std::atomic<bool> stop{false};
    std::atomic<bool> measuring{false};
    std::thread run;
    int32_t measure_calls = 0;

    void end_run()
    {
        stop = true;
        if (run.joinable())
            run.join();
        stop = false;
    }
    ~spectrometer() { end_run(); }
};

spectrometer& device()
{
    static spectrometer s;
    return s;
}

double wavelength(int32_t pixel)
{
    return 400.0 + 400.0 * pixel / (pixels - 1);
}

}  // namespace

extern "C" {

int32_t tiny_library_calls()
{
    return calls;
}

void tiny_avaspec_set_record_size(uint32_t size)
{
    record_size = size;
}

void tiny_avaspec_set_level(double level)
{
    device().level = level;
}

int32_t tiny_avaspec_measure_calls()
{
    return device().measure_calls;
}

// Whether a run is taking scans now (an endless one until AVS_StopMeasure).
int32_t tiny_avaspec_measuring()
{
    return device().measuring ? 1 : 0;
}

int32_t AVS_Register(message_callback, void*)
{
    ++calls;
    return 1;
}

int32_t AVS_Done()
{
    ++calls;
    device().end_run();
    device().initialized = false;
    device().active = false;
    return 0;
}

int32_t AVS_Init(int32_t port)
{
    ++calls;
    device().initialized = port == avs_port_usb || port == avs_port_both;
    return device().initialized ? 1 : 0;
}

int32_t AVS_GetNrOfDevices()
{
    ++calls;
    return device().initialized ? 1 : 0;
}

int32_t AVS_GetList(int32_t list_size, uint32_t* required_size, AvsIdentityType* list)
{
    ++calls;
    *required_size = device().initialized ? uint32_t(avs_identity_size) : 0;
    if (!device().initialized)
        return 0;
    if (list_size < avs_identity_size)
        return avs_error_invalid_size;
    *list = AvsIdentityType{};
    std::memcpy(list->SerialNumber.data(), "TINY00001", 9);
    std::memcpy(list->UserFriendlyName.data(), "tiny", 4);
    list->Status = device().active ? USB_IN_USE_BY_APPLICATION : USB_AVAILABLE;
    return 1;
}

#ifndef TINY_AS5216
int32_t AVS_GetIpConfig(int32_t, avs_ip_config*)
{
    ++calls;
    return avs_error_invalid_device_id;
}
#endif

int32_t AVS_Activate(const AvsIdentityType* identity)
{
    ++calls;
    if (!device().initialized || device().active || std::strncmp(identity->SerialNumber.data(), "TINY00001", 9) != 0)
        return avs_no_device;
    device().active = true;
    return handle;
}

int32_t AVS_Deactivate(int32_t h)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    device().end_run();
    device().active = false;
    return 0;
}

#ifndef TINY_AS5216
int32_t AVS_UseHighResAdc(int32_t h, uint8_t)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}
#endif

int32_t AVS_SetSyncMode(int32_t h, uint8_t)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}

int32_t AVS_SetPrescanMode(int32_t, uint8_t)
{
    ++calls;
    return avs_error_operation_not_supported;
}

int32_t AVS_GetParameter(int32_t h, uint32_t size, uint32_t* required_size, DeviceConfigType* config)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    *required_size = record_size != 0 ? record_size : sizeof(DeviceConfigType);
    if (size < *required_size)
        return avs_error_invalid_size;
    if (record_size != 0) {
        // A record of another layout: whatever the caller's buffer is, this many bytes are written.
        std::memset(static_cast<void*>(config), 0x5a, record_size);
        return 0;
    }
    *config = DeviceConfigType{};
    config->m_Detector_SensorType = 3;
    config->m_Detector_NrPixels = pixels;
    config->m_Detector_aFit = {400.0f, 400.0f / (pixels - 1), 0.0f, 0.0f, 0.0f};
    config->m_StandAlone_Meas.m_StopPixel = pixels - 1;
    config->m_StandAlone_Meas.m_IntegrationTime = 10.0f;
    config->m_StandAlone_Meas.m_NrAverages = 1;
    std::memcpy(config->m_aUserFriendlyId.data(), "tiny", 4);
    return 0;
}

#ifndef TINY_AS5216
int32_t AVS_SetParameter(int32_t h, const DeviceConfigType*)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}
#endif

int32_t AVS_PrepareMeasure(int32_t h, const MeasConfigType* config)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    if (config->m_StartPixel > config->m_StopPixel || config->m_StopPixel >= pixels)
        return avs_error_invalid_measurement_data;
    device().prepared = *config;
    return 0;
}

int32_t AVS_Measure(int32_t h, message_callback callback, void* window, int16_t scans)
{
    ++calls;
    if (h != handle || !device().active)
        return avs_error_invalid_device_id;
    if (scans == 0 || scans < -1)
        return avs_error_invalid_parameter;
    device().end_run();
    ++device().measure_calls;
    {
        const std::lock_guard<std::mutex> guard(device().lock);
        device().unread.clear();
    }
    device().run = std::thread([callback, window, scans] {
        spectrometer& s = device();
        s.measuring = true;
        const size_t count = size_t(s.prepared.m_StopPixel - s.prepared.m_StartPixel + 1);
        for (int32_t k = 0; (scans == -1 || k < scans) && !s.stop; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            {
                const std::lock_guard<std::mutex> guard(s.lock);
                s.unread.emplace_back(count, 1000.0 + 30000.0 * s.level);
            }
            callback(window, avs_message_data_ready, 0, handle);
        }
        s.measuring = false;
    });
    return 0;
}

int32_t AVS_GetScopeData(int32_t h, uint32_t* time_label, double* values, uint32_t capacity)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    const std::lock_guard<std::mutex> guard(device().lock);
    if (device().unread.empty())
        return avs_error_invalid_measurement_data;
    const std::vector<double>& scan = device().unread.front();
    if (capacity < scan.size())
        return avs_error_invalid_size;
    std::memcpy(values, scan.data(), scan.size() * sizeof(double));
    *time_label = 0;
    device().unread.erase(device().unread.begin());
    return 0;
}

int32_t AVS_GetLambda(int32_t h, double* wavelengths, uint32_t capacity)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    for (uint32_t p = 0; p < capacity && p < uint32_t(pixels); ++p)
        wavelengths[p] = wavelength(int32_t(p));
    return 0;
}

int32_t AVS_StopMeasure(int32_t h)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    device().end_run();
    return 0;
}

#ifdef TINY_AS5216
#ifndef LEAVE_OUT_ENTRY_POINT
int32_t AVS_GetNumPixels(int32_t h, uint16_t* count)
{
    ++calls;
    if (h != handle)
        return avs_error_invalid_device_id;
    *count = uint16_t(pixels);
    return 0;
}
#endif
#else
int32_t AVS_SetAnalogOut(int32_t h, uint8_t, float)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}

int32_t AVS_GetAnalogIn(int32_t h, uint8_t, float* volts)
{
    ++calls;
    *volts = 0.0f;
    return h == handle ? 0 : avs_error_invalid_parameter;
}

int32_t AVS_SetDigOut(int32_t h, uint8_t, uint8_t)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}

int32_t AVS_SetPwmOut(int32_t h, uint8_t, uint32_t, uint8_t)
{
    ++calls;
    return h == handle ? 0 : avs_error_invalid_device_id;
}

#ifndef LEAVE_OUT_ENTRY_POINT
int32_t AVS_GetDigIn(int32_t h, uint8_t, uint8_t* value)
{
    ++calls;
    *value = 0;
    return h == handle ? 0 : avs_error_invalid_device_id;
}
#endif
#endif

}  // extern "C"
