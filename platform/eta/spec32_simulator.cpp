/*
 * Plays a spec32 device in memory. init fixes the detector, exposure settings and pixel
 * wavelengths, and later reads use that state to fill the caller's arrays. Calls are logged before
 * their arguments are checked, so refused ones appear in call_log too.
 */
#include "platform/eta/spec32_simulator.h"

#include <QString>

#include <algorithm>

namespace {

// Error codes of the simulated device.
constexpr int32_t no_device = 3;
constexpr int32_t buffer_too_small = 9;

}  // namespace

int32_t spec32_simulator::pixels() const
{
    // An explicit count wins over the detector type: with reported_pixels 256, detector 1 gives
    // 256 instead of 1024.
    if (reported_pixels > 0)
        return reported_pixels;
    return detector_ == 1 ? 1024 : 512;
}

double spec32_simulator::wavelength(int32_t pixel) const
{
    // A list shorter than the detector covers its first pixels, and the rest fall back to the even
    // spread. The cast turns a negative pixel into a huge index, which also falls through.
    if (size_t(pixel) < wavelengths.size())
        return wavelengths[size_t(pixel)];
    const int32_t n = pixels();
    // Dividing by n - 1 puts the last pixel exactly on last_nm: with 512 pixels from 380 to 1000
    // nm, pixel 0 gives 380 and pixel 511 gives 380 + 620 * 511 / 511 = 1000. A single pixel would
    // divide by zero, so it gets first_nm.
    return n > 1 ? first_nm + (last_nm - first_nm) * pixel / (n - 1) : first_nm;
}

int16_t spec32_simulator::init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag,
                               uint32_t pixel_count, uint32_t integration_ms, uint32_t scans, uint32_t reserved)
{
    call_log.append(QStringLiteral("eta_init(%1, %2, %3, %4, %5, %6, %7, %8)")
                        .arg(detector)
                        .arg(controller)
                        .arg(port ? QString::fromUtf16(port) : QString())
                        .arg(flag)
                        .arg(pixel_count)
                        .arg(integration_ms)
                        .arg(scans)
                        .arg(reserved));
    // A failed init leaves the settings and wavelengths of an earlier one in place.
    if (init_fails)
        return 0;
    // Must be stored before pixels() is called below, which reads it. The caller's pixel_count is
    // logged but does not set the size.
    detector_ = detector;
    integration_ms_ = std::max(integration_ms, 1u);
    scans_ = std::max(scans, 1u);
    // Wavelengths are fixed here, so later changes to first_nm, last_nm or wavelengths show up
    // after the next init.
    pixel_wavelengths_.resize(size_t(pixels()));
    for (int32_t i = 0; i < pixels(); ++i)
        pixel_wavelengths_[size_t(i)] = wavelength(i);
    counts_.resize(pixel_wavelengths_.size());
    return handle_of_device;
}

int32_t spec32_simulator::get_no_pixels(uint32_t handle)
{
    call_log.append(QStringLiteral("eta_get_no_pixels(%1)").arg(handle));
    // This call returns a count, so a foreign handle gets 0 rather than an error code.
    return handle == uint32_t(handle_of_device) ? pixels() : 0;
}

int32_t spec32_simulator::loadparameterseprom(uint32_t handle)
{
    call_log.append(QStringLiteral("eta_loadparameterseprom(%1)").arg(handle));
    return handle == uint32_t(handle_of_device) ? eprom_result : no_device;
}

int32_t spec32_simulator::setstartpixel(uint32_t handle, uint32_t pixel)
{
    call_log.append(QStringLiteral("eta_setstartpixel(%1, %2)").arg(handle).arg(pixel));
    // The start pixel is logged but has no effect on reads; 1 is success.
    return handle == uint32_t(handle_of_device) ? 1 : 0;
}

int32_t spec32_simulator::setcompression(uint32_t handle, uint32_t compression)
{
    call_log.append(QStringLiteral("eta_setcompression(%1, %2)").arg(handle).arg(compression));
    return handle == uint32_t(handle_of_device) ? 1 : 0;
}

int32_t spec32_simulator::getwavelengths(uint32_t handle, std::span<double> values)
{
    call_log.append(QStringLiteral("eta_getwavelengths(%1)").arg(handle));
    if (handle != uint32_t(handle_of_device))
        return no_device;
    // A longer span is accepted and its tail left untouched; 1023 entries for 1024 pixels are
    // refused.
    if (values.size() < pixel_wavelengths_.size())
        return buffer_too_small;
    std::copy(pixel_wavelengths_.begin(), pixel_wavelengths_.end(), values.begin());
    return 0;
}

int32_t spec32_simulator::measurement(uint32_t handle, std::span<double> data, uint32_t mode)
{
    call_log.append(QStringLiteral("eta_measurement(%1, %2)").arg(handle).arg(mode));
    if (handle != uint32_t(handle_of_device))
        return no_device;
    // One queued code is used up per read with the right handle, even if the buffer then proves
    // too small. With {0, 5} the first read goes on normally, the second returns 5 and the third
    // is normal again.
    if (!read_results.empty()) {
        const int32_t result = read_results.front();
        read_results.pop_front();
        if (result != 0)
            return result;
    }
    if (data.size() < pixel_wavelengths_.size())
        return buffer_too_small;
    // Fixed counts of any other length are ignored and a scan is made instead.
    if (fixed_counts.size() == pixel_wavelengths_.size())
        std::copy(fixed_counts.begin(), fixed_counts.end(), data.begin());
    else {
        simulator.scan(pixel_wavelengths_, double(integration_ms_), int32_t(scans_), 0.0, counts_);
        std::copy(counts_.begin(), counts_.end(), data.begin());
    }
    return 0;
}

void spec32_simulator::close(uint32_t handle)
{
    // Closing is only logged; the handle is still accepted afterwards.
    call_log.append(QStringLiteral("eta_close(%1)").arg(handle));
}
