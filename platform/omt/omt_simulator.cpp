/*
 * Plays one spectrometer whose acquisition runs on the tick clock. Every call first goes through
 * enter, which logs it and may end it with an error. Acquire stamps the start, GetStatus compares
 * the elapsed ticks with the integration time and averages, and the first GetAcquisition
 * afterwards computes the counts and keeps them for later reads. GetAcquisition does not itself
 * wait for the finish, so callers poll GetStatus first.
 */
#include "platform/omt/omt_simulator.h"

#include "foundation/timing.h"

#include <algorithm>

omt_simulator::omt_simulator(int32_t pixels, double first_nm, double last_nm)
{
    // At least one pixel, so there is a wavelength even for a count of zero or less; a single
    // pixel sits at first_nm.
    wavelengths.resize(size_t(std::max(pixels, 1)));
    for (size_t i = 0; i < wavelengths.size(); ++i)
        wavelengths[i] = pixels > 1 ? first_nm + (last_nm - first_nm) * double(i) / double(pixels - 1) : first_nm;
    scene_start_ms_ = my_gettickcount();
}

int32_t omt_simulator::enter(const QString& call, uint32_t called_device, const QString& arguments)
{
    const QString device_first =
        QString::number(called_device) + (arguments.isEmpty() ? QString() : QStringLiteral(", ") + arguments);
    // Logging comes before the device check, so calls to a wrong device are logged too and an
    // injected error wins over osp_error_no_device.
    if (const auto injected = log_call(call, device_first))
        return *injected;
    return called_device == device ? 0 : osp_error_no_device;
}

int32_t omt_simulator::SetIntTime(uint32_t called_device, uint32_t milliseconds)
{
    if (const int32_t error = enter(QStringLiteral("osp_SetIntTime"), called_device, QString::number(milliseconds)))
        return error;
    // With the minimum of 3, a request for 2 stores 3 and returns osp_error_time_adjusted,
    // although the setting has been made.
    integration_ms = std::max(milliseconds, minimum_integration_ms);
    return milliseconds < minimum_integration_ms ? osp_error_time_adjusted : 0;
}

int32_t omt_simulator::SetAverage(uint32_t called_device, uint32_t spectra)
{
    if (const int32_t error = enter(QStringLiteral("osp_SetAverage"), called_device, QString::number(spectra)))
        return error;
    averages = std::max(spectra, 1u);
    return 0;
}

int32_t omt_simulator::GetPixels(uint32_t called_device, int32_t& pixels)
{
    if (const int32_t error = enter(QStringLiteral("osp_GetPixels"), called_device, QString()))
        return error;
    pixels = int32_t(wavelengths.size());
    return 0;
}

int32_t omt_simulator::GetWlArray(uint32_t called_device, std::span<double> values, int32_t& pixels)
{
    if (const int32_t error = enter(QStringLiteral("osp_GetWlArray"), called_device, QString::number(values.size())))
        return error;
    if (values.size() < wavelengths.size())
        return osp_error_array_too_small;
    std::copy(wavelengths.begin(), wavelengths.end(), values.begin());
    pixels = int32_t(wavelengths.size());
    return 0;
}

int32_t omt_simulator::Acquire(uint32_t called_device, int32_t value)
{
    if (const int32_t error = enter(QStringLiteral("osp_Acquire"), called_device, QString::number(value)))
        return error;
    acquiring_ = true;
    acquire_start_ms_ = my_gettickcount();
    return 0;
}

int32_t omt_simulator::GetStatus(uint32_t called_device, int32_t& status)
{
    if (const int32_t error = enter(QStringLiteral("osp_GetStatus"), called_device, QString()))
        return error;
    // 10 ms with 4 averages finishes 40 ms after Acquire. With nothing pending the status is
    // finished as well. The cast makes the product 64 bits wide.
    const bool finished = !acquiring_ || my_gettickcount() - acquire_start_ms_ >= int64_t(integration_ms) * averages;
    status = finished ? osp_status_finished : 1;
    return 0;
}

int32_t omt_simulator::GetAcquisition(uint32_t called_device, std::span<double> counts, int32_t& pixels)
{
    if (const int32_t error = enter(QStringLiteral("osp_GetAcquisition"), called_device, QString::number(counts.size())))
        return error;
    // No data means neither a pending acquisition nor counts kept from an earlier one.
    if (!acquiring_ && acquired_.empty())
        return osp_error_no_data;
    // Checked before acquiring_ is cleared, so a call with too small an array leaves the
    // acquisition pending and can be repeated with a larger one.
    if (counts.size() < wavelengths.size())
        return osp_error_array_too_small;
    if (acquiring_) {
        acquiring_ = false;
        acquired_.resize(wavelengths.size());
        // The fixed counts are taken when there is one per pixel; otherwise the model computes
        // them.
        if (fixed_counts.size() == wavelengths.size())
            acquired_ = fixed_counts;
        else
            simulator.scan(wavelengths, double(integration_ms), int32_t(averages),
                           double(acquire_start_ms_ - scene_start_ms_), acquired_);
    }
    std::copy(acquired_.begin(), acquired_.end(), counts.begin());
    pixels = int32_t(wavelengths.size());
    return 0;
}

int32_t omt_simulator::GetIntTime(uint32_t called_device, float& milliseconds)
{
    if (const int32_t error = enter(QStringLiteral("osp_GetIntTime"), called_device, QString()))
        return error;
    milliseconds = float(integration_ms);
    return 0;
}
