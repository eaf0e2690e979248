/*
 * Answers the AS161 calls from memory, without a device. A call is first logged through enter,
 * which may yield an injected error; then the open state, the password and the arguments are
 * checked before the EEPROM image is read or changed, and the per-channel calls share this path in
 * on_channel. Init must succeed before anything but the DLL version can be read. Measure computes
 * the counts of the enabled channels at once and stores them in the channels, where GetScopeData
 * and GetSaturatedPixels find them, while the data-ready message travels separately through
 * deliver_scan.
 */
#include "platform/as161/as161_simulator.h"

#include "foundation/timing.h"

#include <QCoreApplication>

#include <cstring>
#include <stdexcept>

// Evaluates the fourth-degree polynomial from the innermost term outwards, in double although the
// coefficients are floats. With coefficients 300, 0.6, 0.00001, 0, 0 and pixel 100 this is 300 +
// 100 * (0.6 + 100 * 0.00001) = 360.1. The pixel is counted from the start of the detector, not
// from the start of the selected range.
double simulated_as161_channel::wavelength(int32_t pixel) const
{
    const double p = pixel;
    const as161::wavelength_coefficients& c = coefficients;
    return c[0] + p * (c[1] + p * (c[2] + p * (c[3] + p * c[4])));
}

as161_simulator::as161_simulator()
{
    // Seeds the whole array, not just the enabled channels, so a channel that SetNumChannels
    // enables later already has its own fixed seed.
    for (size_t k = 0; k < eeprom.channel.size(); ++k)
        eeprom.channel[k].simulator.seed(k + 1);
}

// Returns 0 when no error is injected, so callers can treat any nonzero value as the answer to
// give back. The call is logged even if it is refused afterwards.
int32_t as161_simulator::enter(const QString& call, const QStringList& arguments)
{
    return log_call(call, arguments.join(QStringLiteral(", "))).value_or(0);
}

simulated_as161_channel* as161_simulator::channel_of(uint8_t channel)
{
    // The limit is the enabled channel count, not the array size: with 2 channels, index 2 is
    // refused although the array has room for it. As a closed device gives null too, a read
    // through on_channel then answers error_invalid_channel, whereas a write has already been
    // stopped by check_write with error_no_device.
    return opened && channel < eeprom.channels ? &eeprom.channel[channel] : nullptr;
}

int32_t as161_simulator::check_write(const char* password) const
{
    if (!opened)
        return as161::error_no_device;
    // The null test must come first, since strcmp may not be given a null pointer. A missing
    // password therefore counts as a wrong one.
    return password && std::strcmp(password, as161::write_password) == 0 ? 0 : as161::error_wrong_password;
}

bool as161_simulator::deliver_scan()
{
    if (!scan_held_)
        return false;
    // Cleared before posting, so each scan is announced at most once and a second call returns
    // false.
    scan_held_ = false;
    // The QPointer turns null when the window is destroyed, so a scan held past the window's life
    // is dropped without a message, yet still counts as delivered. postEvent takes ownership of
    // the new message and only queues it: the window sees it when its event loop runs, never from
    // inside Measure.
    if (held_receiver_)
        QCoreApplication::postEvent(held_receiver_, new as161::message(as161::message_data_ready, held_result_));
    return true;
}

int32_t as161_simulator::Init(int16_t port)
{
    enter(QStringLiteral("AVS_Init"), {QString::number(port)});
    // Throwing comes before the scripted results and uses none of them: with thrown_inits 1 and
    // results -1, 3, the calls throw, then return -1, 3 and from then on 0. opened keeps its value
    // when the call throws.
    if (thrown_inits > 0) {
        --thrown_inits;
        throw std::runtime_error("as161: access violation while opening the device");
    }
    int32_t result = 0;
    if (!init_results.empty()) {
        result = init_results.front();
        init_results.pop_front();
    }
    // Any result from 0 up opens the device, so 3 does as well. A negative one also closes a
    // device that was open before.
    opened = result >= 0;
    // Scene time starts anew here; Measure takes its elapsed time from this moment.
    scene_start_ms = my_gettickcount();
    return result;
}

int32_t as161_simulator::Done()
{
    enter(QStringLiteral("AVS_Done"), {});
    opened = false;
    return 0;
}

int32_t as161_simulator::GetNumPixels(uint16_t& pixels)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetNumPixels"), {}))
        return error;
    if (!opened)
        return as161::error_no_device;
    pixels = eeprom.pixels;
    return 0;
}

int32_t as161_simulator::GetDetectorType(uint8_t& type, QString& name)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetDetectorType"), {}))
        return error;
    if (!opened)
        return as161::error_no_device;
    type = eeprom.detector_type;
    // The name is cut to 20 characters, the serial number and version in the calls below to 10,
    // however long the texts set in the EEPROM image are.
    name = eeprom.detector_name.left(20);
    return 0;
}

int32_t as161_simulator::GetSerialNumber(QString& serial)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetSerialNumber"), {}))
        return error;
    if (!opened)
        return as161::error_no_device;
    serial = eeprom.serial_number.left(10);
    return 0;
}

int32_t as161_simulator::GetDLLVersion(QString& version)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetDLLVersion"), {}))
        return error;
    // The version belongs to the library rather than to the device, so it is answered before Init
    // as well.
    version = eeprom.dll_version.left(10);
    return 0;
}

int32_t as161_simulator::GetNumChannels(uint8_t& channels)
{
    if (const int32_t error = enter(QStringLiteral("AVS_GetNumChannels"), {}))
        return error;
    if (!opened)
        return as161::error_no_device;
    channels = eeprom.channels;
    return 0;
}

int32_t as161_simulator::SetNumChannels(uint8_t channels, const char* password)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetNumChannels"), {QString::number(channels)}))
        return error;
    if (const int32_t refused = check_write(password))
        return refused;
    // This range keeps channel_of and the loop in Measure inside the channel array. Lowering the
    // count leaves the data of the disabled channels in place, so they reappear unchanged when it
    // is raised again.
    if (channels < 1 || channels > as161::max_channels)
        return as161::error_invalid_parameter;
    eeprom.channels = channels;
    return 0;
}

int32_t as161_simulator::GetGain(uint8_t channel, float& gain)
{
    return on_channel(QStringLiteral("AVS_GetGain"), {QString::number(channel)}, channel,
                      [&gain](simulated_as161_channel& c) {
                          gain = c.gain;
                          return 0;
                      });
}

int32_t as161_simulator::SetGain(uint8_t channel, float gain, const char* password)
{
    return on_channel(
        QStringLiteral("AVS_SetGain"), {QString::number(channel), QString::number(gain)}, channel,
        [gain](simulated_as161_channel& c) {
            c.gain = gain;
            return 0;
        },
        true, password);
}

int32_t as161_simulator::GetOffset(uint8_t channel, float& offset)
{
    return on_channel(QStringLiteral("AVS_GetOffset"), {QString::number(channel)}, channel,
                      [&offset](simulated_as161_channel& c) {
                          offset = c.offset;
                          return 0;
                      });
}

int32_t as161_simulator::SetOffset(uint8_t channel, float offset, const char* password)
{
    return on_channel(
        QStringLiteral("AVS_SetOffset"), {QString::number(channel), QString::number(offset)}, channel,
        [offset](simulated_as161_channel& c) {
            c.offset = offset;
            return 0;
        },
        true, password);
}

int32_t as161_simulator::GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop)
{
    return on_channel(QStringLiteral("AVS_GetStartStopPixel"), {QString::number(channel)}, channel,
                      [&start, &stop](simulated_as161_channel& c) {
                          start = c.start_pixel;
                          stop = c.stop_pixel;
                          return 0;
                      });
}

int32_t as161_simulator::SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password)
{
    return on_channel(
        QStringLiteral("AVS_SetStartStopPixel"),
        {QString::number(channel), QString::number(start), QString::number(stop)}, channel,
        [this, start, stop](simulated_as161_channel& c) {
            // Both ends are inclusive and count from 0: with 1024 pixels the highest stop is 1023,
            // and start equal to stop selects one pixel. Start needs no limit of its own, since it
            // can't exceed stop. The range stored here is only EEPROM data; scans follow the one
            // set by SetPixelSelection.
            if (start > stop || stop >= eeprom.pixels)
                return as161::error_invalid_parameter;
            c.start_pixel = start;
            c.stop_pixel = stop;
            return 0;
        },
        true, password);
}

int32_t as161_simulator::GetLambda(uint8_t channel, std::span<double> wavelengths)
{
    return on_channel(QStringLiteral("AVS_GetLambda"), {QString::number(channel)}, channel,
                      [this, wavelengths](simulated_as161_channel& c) {
                          // Wavelengths are given for the whole detector, whatever range is
                          // selected for scans. A longer span is accepted and its tail left
                          // untouched.
                          if (wavelengths.size() < eeprom.pixels)
                              return as161::error_invalid_size;
                          for (size_t p = 0; p < eeprom.pixels; ++p)
                              wavelengths[p] = c.wavelength(int32_t(p));
                          return 0;
                      });
}

int32_t as161_simulator::GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients)
{
    return on_channel(QStringLiteral("AVS_GetWLCoef"), {QString::number(channel)}, channel,
                      [&coefficients](simulated_as161_channel& c) {
                          coefficients = c.coefficients;
                          return 0;
                      });
}

int32_t as161_simulator::SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                                   const char* password)
{
    QStringList arguments{QString::number(channel)};
    for (float c : coefficients)
        arguments.append(QString::number(c));
    return on_channel(
        QStringLiteral("AVS_SetWLCoef"), arguments, channel,
        [&coefficients](simulated_as161_channel& c) {
            c.coefficients = coefficients;
            return 0;
        },
        true, password);
}

int32_t as161_simulator::SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop)
{
    return on_channel(QStringLiteral("AVS_SetPixelSelection"),
                      {QString::number(channel), QString::number(start), QString::number(stop)}, channel,
                      [this, start, stop](simulated_as161_channel& c) {
                          // Measure relies on this check: it keeps the pixel count of a scan at 1
                          // or more and within the detector. No password is needed, as this is a
                          // setting for scans and not an EEPROM write.
                          if (start > stop || stop >= eeprom.pixels)
                              return as161::error_invalid_parameter;
                          c.selected_start = start;
                          c.selected_stop = stop;
                          return 0;
                      });
}

int32_t as161_simulator::SetDigOut(uint8_t port, uint8_t value)
{
    if (const int32_t error = enter(QStringLiteral("AVS_SetDigOut"), {QString::number(port), QString::number(value)}))
        return error;
    return opened ? 0 : as161::error_no_device;
}

int32_t as161_simulator::Measure(int32_t integration_ms, int32_t averages, QObject* window)
{
    if (const int32_t error = enter(QStringLiteral("AVS_Measure"),
                                    {QString::number(integration_ms), QString::number(averages)}))
        return error;
    if (!opened)
        return as161::error_no_device;
    // Tested before anything is stored, so a refused Measure leaves the previous scan and
    // next_scan_result as they were.
    if (integration_ms < 1 || averages < 1)
        return as161::error_invalid_parameter;
    const double elapsed = double(my_gettickcount() - scene_start_ms);
    std::vector<double> wavelengths;
    for (uint8_t k = 0; k < eeprom.channels; ++k) {
        simulated_as161_channel& c = eeprom.channel[k];
        // The 16-bit values are widened to int before the arithmetic, so nothing wraps. Pixels 100
        // to 199 give 199 - 100 + 1 = 100 counts.
        const size_t count = size_t(c.selected_stop - c.selected_start + 1);
        wavelengths.resize(count);
        for (size_t i = 0; i < count; ++i)
            wavelengths[i] = c.wavelength(int32_t(c.selected_start + i));
        c.counts.resize(count);
        c.simulator.scan(wavelengths, integration_ms, averages, elapsed, c.counts);
        c.saturated.assign(count, 0);
        const double top = c.simulator.detector.adc_maximum();
        for (size_t i = 0; i < count; ++i) {
            // Forced pixels are named by detector position, while counts start at the selected
            // range: with a start of 100, pixel 105 is at index 5. Lifting the count to the
            // maximum lets the comparison below flag forced and clipped pixels alike.
            if (c.saturated_pixels.contains(uint16_t(c.selected_start + i)))
                c.counts[i] = top;
            c.saturated[i] = c.counts[i] >= top ? 1 : 0;
        }
    }
    // The message details are stored before delivery, because deliver_scan reads them. A Measure
    // made while a scan is still held replaces it, leaving one message for both. The result code
    // is used up here, so the next scan reports 0 unless it is set again.
    held_receiver_ = window;
    held_result_ = next_scan_result;
    next_scan_result = 0;
    scan_held_ = true;
    if (!hold_scans)
        deliver_scan();
    return 0;
}

namespace {
namespace as161_simulator_unit {

// The last scan's values of the channel into out, when it holds them all.
template <class Value>
int32_t copy_scan(const std::vector<Value>& scan, std::span<Value> out)
{
    // The size is that of the last scan, not of the range selected now, since a new selection
    // takes effect with the next Measure. A channel not scanned yet has an empty vector, so the
    // call succeeds and writes nothing.
    if (out.size() < scan.size())
        return as161::error_invalid_size;
    std::copy(scan.begin(), scan.end(), out.begin());
    return 0;
}

}  // namespace as161_simulator_unit
}  // namespace

int32_t as161_simulator::GetScopeData(uint8_t channel, std::span<double> counts)
{
    return on_channel(QStringLiteral("AVS_GetScopeData"), {QString::number(channel)}, channel,
                      [counts](simulated_as161_channel& c) { return as161_simulator_unit::copy_scan(c.counts, counts); });
}

int32_t as161_simulator::GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags)
{
    return on_channel(QStringLiteral("AVS_GetSaturatedPixels"), {QString::number(channel)}, channel,
                      [flags](simulated_as161_channel& c) { return as161_simulator_unit::copy_scan(c.saturated, flags); });
}
