/*
 * Plays a specdrv device in memory. Most calls with a handle go through enter(), which logs them,
 * lets a test inject a result and checks the handle. Measurement stores a spectrum in measured_
 * and GetSpectrum copies it out, so the two must run in that order. Settings made between them
 * affect the next measurement, not the stored one.
 */
#include "platform/eta/specdrv_simulator.h"

#include <algorithm>

namespace {

constexpr int32_t specdrv_no_device = 4;
constexpr int32_t specdrv_buffer_too_small = 9;

}  // namespace

double specdrv_simulator::wavelength(int32_t pixel) const
{
    // Spreads the pixels evenly with both ends included: 5 pixels from 400 to 800 nm put pixel 1
    // at 400 + 400 * 1 / 4 = 500. One pixel gets first_nm, avoiding a division by zero.
    return pixels > 1 ? first_nm + (last_nm - first_nm) * pixel / (pixels - 1) : first_nm;
}

int32_t specdrv_simulator::enter(const QString& call, const QString& arguments, int16_t handle)
{
    // An injected result is returned before the handle is checked, so an injected 0 lets a call
    // with a foreign handle go ahead.
    if (const auto injected = log_call(call, arguments))
        return *injected;
    return handle == handle_of_device ? 0 : specdrv_no_device;
}

int16_t specdrv_simulator::ScanDevices(int32_t scanned_port)
{
    call_log.append(QStringLiteral("ETASpec_ScanDevices(%1)").arg(scanned_port));
    // Finds one device on the simulated port and none on others. The call bypasses enter(), so no
    // result can be injected.
    return int16_t(scanned_port == port ? 1 : 0);
}

int16_t specdrv_simulator::GetNumDevices()
{
    call_log.append(QStringLiteral("ETASpec_GetNumDevices()"));
    // Does not depend on an earlier scan or on its port.
    return 1;
}

int16_t specdrv_simulator::InitParams2(int32_t called_port, const char16_t* serial)
{
    const QString asked = serial ? QString::fromUtf16(serial) : QString();
    call_log.append(QStringLiteral("ETASpec_InitParams2(%1, %2)").arg(called_port).arg(asked));
    // Port and serial number must both match, otherwise the caller gets handle 0.
    return called_port == port && asked == serial_number ? handle_of_device : int16_t(0);
}

int32_t specdrv_simulator::LoadParametersEEPROM(int16_t handle)
{
    return enter(QStringLiteral("ETASpec_LoadParametersEEPROM"), QString::number(handle), handle);
}

int32_t specdrv_simulator::GetNumberOfPixel(int16_t handle, int32_t& count)
{
    if (const int32_t error = enter(QStringLiteral("ETASpec_GetNumberOfPixel"), QString::number(handle), handle))
        return error;
    // Written on success only; after an error the caller's variable is unchanged.
    count = pixels;
    return 0;
}

int32_t specdrv_simulator::GetWavelengths(int16_t handle, std::span<double> values)
{
    if (const int32_t error = enter(QStringLiteral("ETASpec_GetWavelengths"), QString::number(handle), handle))
        return error;
    // Checked before the loop, so a short span is refused without being partly filled.
    if (values.size() < size_t(pixels))
        return specdrv_buffer_too_small;
    for (int32_t i = 0; i < pixels; ++i)
        values[size_t(i)] = wavelength(i);
    return 0;
}

int32_t specdrv_simulator::SetIntegrationTime(int16_t handle, double milliseconds)
{
    if (const int32_t error = enter(QStringLiteral("ETASpec_SetIntegrationTime"),
                                    QStringLiteral("%1, %2").arg(handle).arg(milliseconds), handle))
        return error;
    // Times below 1 ms are raised to it: 0.25 becomes 1.0.
    integration_ms_ = std::max(milliseconds, 1.0);
    return 0;
}

int32_t specdrv_simulator::SetAveraging(int16_t handle, uint32_t scans)
{
    if (const int32_t error =
            enter(QStringLiteral("ETASpec_SetAveraging"), QStringLiteral("%1, %2").arg(handle).arg(scans), handle))
        return error;
    // 0 becomes 1, so at least one scan is made.
    scans_ = std::max(scans, 1u);
    return 0;
}

int32_t specdrv_simulator::Measurement(int16_t handle, int32_t mode)
{
    if (const int32_t error =
            enter(QStringLiteral("ETASpec_Measurement"), QStringLiteral("%1, %2").arg(handle).arg(mode), handle))
        return error;
    // One entry per pixel, the size GetSpectrum later checks against. An error above returns
    // before this, keeping the previous spectrum.
    measured_.resize(size_t(pixels));
    // A list of another length is passed over in favour of a scan.
    if (fixed_counts.size() == size_t(pixels)) {
        measured_ = fixed_counts;
        return 0;
    }
    // Wavelengths are worked out anew for each measurement, so a changed range applies at once.
    std::vector<double> wavelengths(measured_.size());
    for (int32_t i = 0; i < pixels; ++i)
        wavelengths[size_t(i)] = wavelength(i);
    simulator.scan(wavelengths, integration_ms_, int32_t(scans_), 0.0, measured_);
    return 0;
}

int32_t specdrv_simulator::GetSpectrum(int16_t handle, int32_t mode, std::span<double> data)
{
    if (const int32_t error =
            enter(QStringLiteral("ETASpec_GetSpectrum"), QStringLiteral("%1, %2").arg(handle).arg(mode), handle))
        return error;
    // Compares with the stored spectrum rather than the current pixel count. Before any
    // measurement it is empty, so the call succeeds and copies nothing.
    if (data.size() < measured_.size())
        return specdrv_buffer_too_small;
    std::copy(measured_.begin(), measured_.end(), data.begin());
    return 0;
}

void specdrv_simulator::Close(int16_t handle)
{
    // The stored spectrum and settings survive a close.
    call_log.append(QStringLiteral("ETASpec_Close(%1)").arg(handle));
}
