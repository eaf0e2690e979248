/*
 * Measures transmittance and reflectance with an integrating sphere in numbered steps, where a
 * lamp channel is recorded beside the sample or the reference. A step acquires raw data, lets the
 * channel windows turn it into dark or emission spectra, and copies the emission spectra into
 * numbered buffers that outlast the windows' contents. The compute methods then form ratios of
 * these buffers, using two lamp readings to cancel a change of the lamp between steps. The steps a
 * ratio depends on must run before it, or compute_ratio refuses.
 */
#include "acquire/avantes_integrating_sphere.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QTableWidget>

#include <functional>

namespace {
namespace avantes_sphere_unit {

// Buffers 1 and 2 hold the open beam and the sample at the transmittance port, 3 and 4 the lamp
// during those. Buffers 5 and 6 hold the reference and the sample at the reflectance port, 7 the
// lamp beside 5, and 9 the straylight. The two-channel class uses 4 to 7 and 9 in the same way.
constexpr size_t number_of_buffers = 10;
const QString line_break = QStringLiteral("\n\r");
const QString warning = QStringLiteral("Warning: No Avantes spectrometer found!");
// What the lamp monitor and an empty transmittance port show: the lamp's light, as a reference
// standard returns it.
constexpr measured_scene lamp = measured_scene::reference;
constexpr measured_scene open_beam = measured_scene::reference;

void dark_of(Tmain& window)
{
    window.typ = measurement_kind::dark;
    window.take_raw_data();
}

void emission_of(Tmain& window)
{
    window.typ = measurement_kind::emission;
    window.take_raw_data();
}

// Copies the spectrum the window holds now, so it must follow emission_of for that window; a later
// step replaces y_data while the copy stays.
void fill_buffer(generic_spectrometer& device, size_t n, const Tmain& window)
{
    if (device.spectrum_buffer.size() <= n)
        device.spectrum_buffer.resize(n + 1);
    device.spectrum_buffer[n] = window.y_data;
}

// One point of a ratio: false when a denominator is 0 there.
using point_ratio = std::function<bool(size_t i, float& value)>;

// The ratio over the points of the range source's raw spectrum into the result window; refused as
// a whole, with one message, when a used buffer does not cover those points or a denominator is 0.
void compute_ratio(const generic_spectrometer& device, Tmain& result, const Tgeneric_y_field& range,
                   std::initializer_list<size_t> used, const point_ratio& ratio)
{
    // A negative point count is treated as 0, which asks nothing of the buffer lengths.
    const size_t n = size_t(std::max(range.no_points, 0));
    bool refused = false;
    // This test comes before the first call of ratio, because ratio indexes the buffers unchecked;
    // a buffer it reads must therefore be listed in used.
    for (size_t b : used)
        refused = refused || b >= device.spectrum_buffer.size() || device.spectrum_buffer[b].size() < n;
    // The result is collected apart from the window, so a zero denominator halfway leaves the old
    // range and spectrum in place.
    std::vector<float> values(n, 0.0f);
    for (size_t i = 0; i < n && !refused; ++i)
        refused = !ratio(i, values[i]);
    if (refused) {
        show_message(QStringLiteral("Integrating sphere ratios not computed: the spectrum buffers of the steps must "
                                    "cover every point of the spectrum, with no zero denominator."));
        return;
    }
    result.set_range(range.min, range.max, range.no_points, range.spectral_unit);
    result.y_data = std::move(values);
}

// R = (B6 - B9) B7 / B4 / (B5 - B9), the three-channel order of the factors.
bool straylight_three_channel(const std::vector<std::vector<float>>& b, size_t i, float& value)
{
    // Straylight is part of both port readings and is taken off each before dividing. With B6 =
    // 35, B9 = 5, B7 = 200, B4 = 250 and B5 = 65 the result is 30 x 200 / 250 / 60 = 0.4. B5 equal
    // to B9 leaves no reference light and is refused.
    const float reference = b[5][i] - b[9][i];
    if (b[4][i] == 0.0f || reference == 0.0f)
        return false;
    value = (b[6][i] - b[9][i]) * b[7][i] / b[4][i] / reference;
    return true;
}

// R = B6 B7 / B5 / B4, the sample over the reference, times the lamp at the reference over the
// lamp at the sample. With 30, 200, 60 and 250 this is 0.5 x 0.8 = 0.4, so a lamp grown brighter
// by the sample step does not raise the result.
bool reflectance(const std::vector<std::vector<float>>& b, size_t i, float& value)
{
    if (b[5][i] == 0.0f || b[4][i] == 0.0f)
        return false;
    value = b[6][i] * b[7][i] / b[5][i] / b[4][i];
    return true;
}

}  // namespace avantes_sphere_unit
}  // namespace

// ---- Three channels: transmittance port, lamp, reflectance port ----

avantes_ethernet_integrating_sphere::avantes_ethernet_integrating_sphere(QWidget* parent_window)
    : avantes_ethernet_integrating_sphere({QStringLiteral("Avantes Ethernet (int. sphere)"), avs_port_ethernet, {}},
                                          parent_window)
{
}

avantes_ethernet_integrating_sphere::avantes_ethernet_integrating_sphere(const avantes_member& member,
                                                                         QWidget* parent_window)
    : avantes_ethernet_triple(member, parent_window)
{
    required_object_generation = 4.64f;
    // Ten empty buffers make the indices 0 to 9 valid from the start; being empty, they make
    // compute_ratio refuse a spectrum until the steps have filled them.
    spectrum_buffer.assign(avantes_sphere_unit::number_of_buffers, {});
}

void avantes_ethernet_integrating_sphere::acquire_1()
{
    using namespace avantes_sphere_unit;
    acquire_raw_data({{1, measured_scene::dark}, {2, measured_scene::dark}, {3, measured_scene::dark}});
    for (int32_t k = 1; k <= 3; ++k)
        dark_of(*channel_window(k));
    debug_info();
}

// Channel 1 sees the transmitted light, channel 2 the lamp in every step, channel 3 the reflected
// light: the open beam (2), the reference standard (3), then the sample (4).
void avantes_ethernet_integrating_sphere::acquire_2()
{
    using namespace avantes_sphere_unit;
    // The port of channel 3 is dark in this step, so its spectrum is taken as a dark one and gets
    // no buffer.
    acquire_raw_data({{1, open_beam}, {2, lamp}, {3, measured_scene::dark}});
    emission_of(*channel_window(1));
    emission_of(*channel_window(2));
    fill_buffer(*this, 1, *channel_window(1));
    fill_buffer(*this, 3, *channel_window(2));
    dark_of(*channel_window(3));
    debug_info();
}

void avantes_ethernet_integrating_sphere::acquire_3()
{
    using namespace avantes_sphere_unit;
    acquire_raw_data({{3, measured_scene::reference}, {2, lamp}});
    emission_of(*channel_window(3));
    emission_of(*channel_window(2));
    fill_buffer(*this, 5, *channel_window(3));
    fill_buffer(*this, 7, *channel_window(2));
    debug_info();
}

// One acquisition serves transmittance and reflectance, so the lamp reading in buffer 4 belongs to
// both 2 and 6.
void avantes_ethernet_integrating_sphere::acquire_4()
{
    using namespace avantes_sphere_unit;
    acquire_raw_data({{1, measured_scene::sample}, {2, lamp}, {3, measured_scene::sample}});
    for (int32_t k = 1; k <= 3; ++k)
        emission_of(*channel_window(k));
    fill_buffer(*this, 2, *channel_window(1));
    fill_buffer(*this, 4, *channel_window(2));
    fill_buffer(*this, 6, *channel_window(3));
    debug_info();
}

// T = B2 B3 / B1 / B4, the sample over the open beam, corrected by the lamp: 50 x 200 / 100 / 250
// = 0.4. Needs acquire_2 and acquire_4 first. The result replaces the spectrum in the window of
// channel 1, while buffers 1 and 2 keep the measured ones.
void avantes_ethernet_integrating_sphere::compute_integrating_sphere_transmittance()
{
    const auto& b = spectrum_buffer;
    avantes_sphere_unit::compute_ratio(*this, *channel_window(1), *channel_window(1)->raw, {1, 2, 3, 4}, [&b](size_t i, float& value) {
        if (b[1][i] == 0.0f || b[4][i] == 0.0f)
            return false;
        value = b[2][i] * b[3][i] / b[1][i] / b[4][i];
        return true;
    });
}

void avantes_ethernet_integrating_sphere::compute_integrating_sphere_reflectance()
{
    const auto& b = spectrum_buffer;
    avantes_sphere_unit::compute_ratio(*this, *channel_window(3), *channel_window(3)->raw, {4, 5, 6, 7}, [&b](size_t i, float& value) {
        return avantes_sphere_unit::reflectance(b, i, value);
    });
}

void avantes_ethernet_integrating_sphere::compute_integrating_sphere_reflectance_subtract_straylight()
{
    const auto& b = spectrum_buffer;
    avantes_sphere_unit::compute_ratio(*this, *channel_window(3), *channel_window(3)->raw, {4, 5, 6, 7, 9},
                                       [&b](size_t i, float& value) {
                                           return avantes_sphere_unit::straylight_three_channel(b, i, value);
                                       });
}

avantes_avaspec_usb_integrating_sphere::avantes_avaspec_usb_integrating_sphere(QWidget* parent_window)
    : avantes_ethernet_integrating_sphere(
          {QStringLiteral("Avantes Avaspec USB (int. sphere)"), avs_port_usb, avantes_sphere_unit::warning},
          parent_window)
{
}

// ---- Two channels: sample spectrometer and lamp monitor ----

avantes_ethernet_integrating_sphere_R_only::avantes_ethernet_integrating_sphere_R_only(QWidget* parent_window)
    : avantes_ethernet_integrating_sphere_R_only(
          {QStringLiteral("Avantes Ethernet (R, int. sphere)"), avs_port_both, avantes_sphere_unit::warning},
          parent_window)
{
}

avantes_ethernet_integrating_sphere_R_only::avantes_ethernet_integrating_sphere_R_only(const avantes_member& member,
                                                                                       QWidget* parent_window)
    : avantes_ethernet_double(member, parent_window)
{
    required_object_generation = 4.64f;
    spectrum_buffer.assign(avantes_sphere_unit::number_of_buffers, {});
    serial_number[0] = grid_text(avaspec_column::detector, 1);
    serial_number[1] = grid_text(avaspec_column::detector, 2);
    message_board_message(serial_number[0]);
    message_board_message(serial_number[1]);
    message_board_message(reverse_spectrometer_order() ? QStringLiteral("Spectrometer order must be reversed!")
                                                       : QStringLiteral("Original spectrometer order is correct"));
}

// Compares the serial texts of rows 1 and 2 as text, not as numbers: "A1" before "A2" means
// reversed, and "9" stands after "10". Equal texts count as the original order.
bool avantes_ethernet_integrating_sphere_R_only::reverse_spectrometer_order() const
{
    return QString::compare(grid_text(avaspec_column::serial, 1), grid_text(avaspec_column::serial, 2),
                            Qt::CaseSensitive)
           < 0;
}

int32_t avantes_ethernet_integrating_sphere_R_only::monitor_channel() const
{
    return reverse_spectrometer_order() ? 2 : 1;
}

int32_t avantes_ethernet_integrating_sphere_R_only::sample_channel() const
{
    return 3 - monitor_channel();
}

Tavantes_slave& avantes_ethernet_integrating_sphere_R_only::monitor() const
{
    return *channel_window(monitor_channel());
}

Tavantes_slave& avantes_ethernet_integrating_sphere_R_only::sample_spectrometer() const
{
    return *channel_window(sample_channel());
}

// In either order the monitor gets row 1 and the sample spectrometer row 2: reversed, the monitor
// is channel 2 and 3 - 2 = 1.
int32_t avantes_ethernet_integrating_sphere_R_only::settings_row(int32_t channel) const
{
    return reverse_spectrometer_order() ? 3 - channel : channel;
}

bool avantes_ethernet_integrating_sphere_R_only::dynamic_dark() const
{
    return channel_window(1)->dynamic_dark_correction;
}

// Records the sample with its lamp reading and computes reflectance at once, so acquire_3 and
// acquire_9 must have filled buffers 5, 7 and 9 before.
bool avantes_ethernet_integrating_sphere_R_only::acquire()
{
    if (the_avantes_spectrometers->measurement_in_progress_flag) {
        message_board_message(QStringLiteral("Avantes measurement requeste while measurement is still going on ..."));
        return false;
    }
    if (!monitor_and_sample())
        return false;
    compute_integrating_sphere_reflectance_subtract_straylight();
    return true;
}

// With dynamic dark correction no separate darks are taken; the step records straylight in their
// place.
void avantes_ethernet_integrating_sphere_R_only::acquire_1()
{
    if (dynamic_dark()) {
        acquire_9();
        return;
    }
    acquire_raw_data({{1, measured_scene::dark}, {2, measured_scene::dark}});
    avantes_sphere_unit::dark_of(*channel_window(1));
    avantes_sphere_unit::dark_of(*channel_window(2));
}

// The monitor sees the lamp in every step, the sample spectrometer the port: the reference
// standard (3), the sample (4), or nothing but straylight (9).
void avantes_ethernet_integrating_sphere_R_only::acquire_3()
{
    using namespace avantes_sphere_unit;
    acquire_raw_data({{sample_channel(), measured_scene::reference}, {monitor_channel(), lamp}});
    emission_of(*channel_window(2));
    emission_of(*channel_window(1));
    fill_buffer(*this, 5, sample_spectrometer());
    fill_buffer(*this, 7, monitor());
    debug_info();
}

void avantes_ethernet_integrating_sphere_R_only::acquire_4()
{
    monitor_and_sample();
}

// Windows and buffers are changed after a successful acquisition alone; false tells acquire to
// leave the ratio out.
bool avantes_ethernet_integrating_sphere_R_only::monitor_and_sample()
{
    using namespace avantes_sphere_unit;
    if (!acquire_raw_data({{monitor_channel(), avantes_sphere_unit::lamp}, {sample_channel(), measured_scene::sample}}))
        return false;
    emission_of(*channel_window(1));
    emission_of(*channel_window(2));
    fill_buffer(*this, 4, monitor());
    fill_buffer(*this, 6, sample_spectrometer());
    debug_info();
    return true;
}

// The port is dark, yet the spectrum is taken as emission: buffer 9 is subtracted from buffers 5
// and 6 and must be of the same kind.
void avantes_ethernet_integrating_sphere_R_only::acquire_9()
{
    using namespace avantes_sphere_unit;
    acquire_raw_data({{sample_channel(), measured_scene::dark}});
    emission_of(sample_spectrometer());
    fill_buffer(*this, 9, sample_spectrometer());
}

// The points come from the raw spectrum of channel 2 and the result goes to the window of channel
// 1, whichever channel is the monitor.
void avantes_ethernet_integrating_sphere_R_only::compute_integrating_sphere_reflectance()
{
    const auto& b = spectrum_buffer;
    avantes_sphere_unit::compute_ratio(*this, *channel_window(1), *channel_window(2)->raw, {4, 5, 6, 7}, [&b](size_t i, float& value) {
        return avantes_sphere_unit::reflectance(b, i, value);
    });
}

void avantes_ethernet_integrating_sphere_R_only::compute_integrating_sphere_reflectance_subtract_straylight()
{
    using avantes_sphere_unit::line_break;
    const auto& b = spectrum_buffer;
    avantes_sphere_unit::compute_ratio(*this, *channel_window(1), *channel_window(2)->raw, {4, 5, 6, 7, 9}, [&b](size_t i, float& value) {
        const float reference = b[5][i] - b[9][i];
        if (reference == 0.0f || b[4][i] == 0.0f)
            return false;
        value = (b[6][i] - b[9][i]) * b[7][i] / reference / b[4][i];
        // Prints B6, B7, B5, B4, B9 and then the ratio for two points; point 1000 needs a spectrum
        // of at least 1001 points.
        if (debug_info_in_message_board && (i == 5 || i == 1000)) {
            QString text = QStringLiteral("Point ") + line_break + QString::number(i);
            for (float term : {b[6][i], b[7][i], b[5][i], b[4][i], b[9][i]})
                text += line_break + float_to_text_general(term, 15);
            message_board_message(text + line_break + line_break + float_to_text_general(value, 15));
        }
        return true;
    });
}

// With dynamic dark correction the channel number is ignored, and one step stands for a request on
// either channel. The next two methods switch in the same way, to steps 3 and 4.
void avantes_ethernet_integrating_sphere_R_only::acquire_dark_by_channel(int32_t channel)
{
    if (dynamic_dark())
        acquire_9();
    else
        avantes_ethernet_double::acquire_dark_by_channel(channel);
}

void avantes_ethernet_integrating_sphere_R_only::acquire_background_by_channel(int32_t channel)
{
    if (dynamic_dark())
        acquire_3();
    else
        avantes_ethernet_double::acquire_background_by_channel(channel);
}

void avantes_ethernet_integrating_sphere_R_only::acquire_sample_by_channel(int32_t channel)
{
    if (dynamic_dark())
        acquire_4();
    else
        avantes_ethernet_double::acquire_sample_by_channel(channel);
}

avantes_avaspec_usb_integrating_sphere_r_only::avantes_avaspec_usb_integrating_sphere_r_only(QWidget* parent_window)
    : avantes_ethernet_integrating_sphere_R_only(
          {QStringLiteral("Avantes USB (int. sphere R only)"), avs_port_usb,
           QStringLiteral("No spectrometers found - check hardware!")},
          parent_window)
{
}
