/*
 * Plays a spectrometer whose measurement is only a stored start time, integration time and number
 * of averages. Starting a measurement records these, the status call compares them with the tick
 * source, and the two reading calls compute the counts when asked. Every JETI call first passes
 * through enter(), which logs it and may end it with an error before any state changes. The
 * expected order is open, start, poll the status until 0, then read.
 */
#include "platform/jeti/jeti_simulator.h"

#include "foundation/timing.h"

#include <algorithm>
#include <cmath>

// Logs before checking, so calls with a bad handle appear in the log too, and an injected error
// wins over the handle check. A null handle pointer marks calls that need no open device;
// otherwise even the right number is refused while the device is closed.
int32_t jeti_simulator::enter(const QString& call, const QStringList& arguments, const uint32_t* handle)
{
    if (const auto injected = log_call(call, arguments.join(QStringLiteral(", "))))
        return *injected;
    return handle && (!open || *handle != handle_of_device) ? invalid_handle : 0;
}

bool jeti_simulator::exports(const QString& entry_point) const
{
    return !missing_entry_points.contains(entry_point);
}

int32_t jeti_simulator::GetNumSpectroEx(int32_t& count)
{
    if (const int32_t error = enter(QStringLiteral("JETI_GetNumSpectroEx"), {}, nullptr))
        return error;
    count = devices;
    return 0;
}

int32_t jeti_simulator::OpenSpectroEx(uint32_t device_index, uint32_t& handle)
{
    if (const int32_t error = enter(QStringLiteral("JETI_OpenSpectroEx"), {QString::number(device_index)}, nullptr))
        return error;
    // The clamp comes before the cast because a negative device count would turn into a huge
    // unsigned number and admit nearly every index. With one device only index 0 passes.
    if (device_index >= uint32_t(std::max(devices, 0)))
        return invalid_handle;
    open = true;
    handle = handle_of_device;
    // Scene time counts from the opening; measure() passes the start of a measurement relative to
    // it.
    scene_start_ms = my_gettickcount();
    return 0;
}

int32_t jeti_simulator::CloseSpectroEx(uint32_t handle)
{
    if (const int32_t error = enter(QStringLiteral("JETI_CloseSpectroEx"), {QString::number(handle)}, &handle))
        return error;
    open = false;
    return 0;
}

int32_t jeti_simulator::StartLightEx(uint32_t handle, float integration_ms, uint16_t averages)
{
    if (const int32_t error = enter(QStringLiteral("JETI_StartLightEx"),
                                    {QString::number(handle), QString::number(double(integration_ms)),
                                     QString::number(averages)},
                                    &handle))
        return error;
    started_ = true;
    start_ms_ = my_gettickcount();
    integration_ms_ = std::max(integration_ms, 0.0f);
    // Zero averages count as one, otherwise the measurement would be finished at once.
    averages_ = std::max<uint16_t>(averages, 1);
    return 0;
}

int32_t jeti_simulator::SpectroStatusEx(uint32_t handle, int32_t& status)
{
    if (const int32_t error = enter(QStringLiteral("JETI_SpectroStatusEx"), {QString::number(handle)}, &handle))
        return error;
    // With 100 ms and 5 averages the status is 1 at 499 ms and 0 from 500 ms on. Before the first
    // start it reports finished, though reading then still gives no_data.
    const bool finished = !started_ || double(my_gettickcount() - start_ms_) >= double(integration_ms_) * averages_;
    status = finished ? 0 : 1;
    return 0;
}

int32_t jeti_simulator::PixelCountEx(uint32_t handle, int32_t& count)
{
    if (const int32_t error = enter(QStringLiteral("JETI_PixelCountEx"), {QString::number(handle)}, &handle))
        return error;
    count = pixels;
    return 0;
}

void jeti_simulator::measure(std::span<const double> wavelengths, std::span<double> counts)
{
    simulator.scan(wavelengths, double(integration_ms_), averages_, double(start_ms_ - scene_start_ms), counts);
}

// Reads without testing whether the measurement time has passed; waiting is left to the caller's
// status polling. Elements beyond the pixel count stay as they were.
int32_t jeti_simulator::LightPixEx(uint32_t handle, std::span<int32_t> counts)
{
    if (const int32_t error =
            enter(QStringLiteral("JETI_LightPixEx"), {QString::number(handle), QString::number(counts.size())}, &handle))
        return error;
    if (!started_ || counts.size() < size_t(pixels))
        return no_data;
    std::vector<double> wavelengths(static_cast<size_t>(pixels));
    // Spreads the pixels evenly with both ends included: 1024 pixels from 190 to 1010 nm lie
    // 820/1023, about 0.80 nm, apart. A single pixel takes first_nm, which avoids dividing by
    // zero.
    for (int32_t i = 0; i < pixels; ++i)
        wavelengths[size_t(i)] = pixels > 1 ? first_nm + (last_nm - first_nm) * i / (pixels - 1) : first_nm;
    std::vector<double> values(wavelengths.size());
    measure(wavelengths, values);
    for (size_t i = 0; i < values.size(); ++i)
        counts[i] = int32_t(std::lround(values[i]));
    return 0;
}

int32_t jeti_simulator::LightWaveEx(uint32_t handle, int32_t first, int32_t last, float step, std::span<float> values)
{
    if (const int32_t error = enter(QStringLiteral("JETI_LightWaveEx"),
                                    {QString::number(handle), QString::number(first), QString::number(last),
                                     QString::number(double(step))},
                                    &handle))
        return error;
    // Written as a negated comparison so that a step that is NaN is refused as well.
    if (!started_ || !(step > 0.0f) || last < first)
        return no_data;
    // The small addition rescues quotients that rounding leaves just below a whole number. From
    // 400 to 401 in float steps of 0.1 the quotient is about 9.99999985, which would give 10
    // points instead of 11. A step that does not divide the range stops short of its end: 400 to
    // 410 by 4 gives 400, 404 and 408.
    const auto points = size_t(std::floor(double(last - first) / double(step) + 1e-6)) + 1;
    if (points > values.size())
        return no_data;
    std::vector<double> wavelengths(points);
    // Computes each wavelength from its index, so rounding errors do not add up along the grid.
    for (size_t k = 0; k < points; ++k)
        wavelengths[k] = first + double(step) * double(k);
    std::vector<double> counts(points);
    measure(wavelengths, counts);
    std::copy(counts.begin(), counts.end(), values.begin());
    return 0;
}
