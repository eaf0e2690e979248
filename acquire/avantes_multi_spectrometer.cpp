/*
 * Drives two or three spectrometer channels through one shared device window and evaluates each
 * channel on its own. The constructor opens the hardware and creates a Tavantes_slave per channel,
 * which holds that channel's raw, dark, background and result spectra. acquire_raw_data starts one
 * run for all channels, waits for it and resamples each kept scan onto a fixed grid; text commands
 * then turn raw spectra into dark, background or results. The device window's settings grid holds
 * the live settings, and the vectors here are filled from it for storing and written back after
 * loading. Channels count from 1, spectrometers from 0.
 */
#include "acquire/avantes_multi_spectrometer.h"

#include "acquire/device_kinds.h"
#include "acquire/avantes_integrating_sphere.h"
#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <map>

namespace {
namespace avantes_multi_unit {

// The grid of each channel's raw spectrum. Its step is 800 / 2047, about 0.39 nm, so point 1 lies
// near 300.39 nm and point 2047 at 1100 nm.
constexpr float grid_first_nm = 300.0f;
constexpr float grid_last_nm = 1100.0f;
constexpr int32_t grid_points = 2048;
// The highest channel number the text setters accept. It follows the device window's capacity, not
// the number of channels of this object.
constexpr int32_t last_grid_row = avaspec_max_devices;

const QString line_break = QStringLiteral("\n\r");

// Makes names and commands compare without regard to case and outer blanks: " Dark All " becomes
// "dark all". Blanks inside the text stay and have to match.
QString command_text(const QString& text)
{
    return text.trimmed().toLower();
}

// The channel as a number; false when the text is not an integer.
bool channel_number(const QString& channel, int32_t& k)
{
    return integer_from_string(channel.trimmed(), k);
}

}  // namespace avantes_multi_unit
}  // namespace

// Has no parent window, so its lifetime rests solely with the unique_ptr in slaves.
Tavantes_slave::Tavantes_slave() : Tmain(nullptr)
{
    setObjectName(QStringLiteral("avantes_slave"));
    setWindowTitle(QStringLiteral("Avantes spectrometer"));
}

// The per-channel vectors get their full size first, as the later code indexes them by channel - 1
// without a check. The device window must exist before the hardware is connected, since the
// connection is made through its buttons.
avantes_multi_spectrometer::avantes_multi_spectrometer(int32_t number_of_channels, const avantes_member& member,
                                                       QWidget* parent_window)
    : channel_window_spectrometer(parent_window),
      integration_time(size_t(number_of_channels), 0.0f),
      averaging(size_t(number_of_channels), 0),
      smooth_pixels(size_t(number_of_channels), 0),
      serial_number(size_t(number_of_channels)),
      port_(member.port),
      no_device_warning_(member.no_device_warning)
{
    using namespace avantes_multi_unit;
    type_spec.assign(member.kind_name);
    set_new_name(QStringLiteral("Avantes"));
    no_spectra = number_of_channels;
    ellipsometry = false;
    the_avantes_spectrometers = std::make_unique<Tavaspec_multi_form_hv>(parent);
    the_avantes_spectrometers->setWindowTitle(object_name);
    connect_to_spectrometer_hardware();
    for (int32_t k = 0; k < number_of_channels; ++k) {
        // The device range is set before initialize_subobjects, so that the channel's spectra
        // start out on the same grid that resample uses later.
        auto channel = std::make_unique<Tavantes_slave>();
        // Dark zero and background one over the grid until the commands set them.
        channel->dev_min = grid_first_nm;
        channel->dev_max = grid_last_nm;
        channel->dev_nop = grid_points;
        channel->dev_spec = spec_unit_type::nanometer;
        channel->initialize_subobjects();
        slaves.push_back(std::move(channel));
    }
    required_object_generation = 4.64f;
}

// Closes the library's communication first for a double, then removes the channels from last to
// first and the device window at the end.
avantes_multi_spectrometer::~avantes_multi_spectrometer()
{
    if (is_double())
        AVS_Done();
    while (!slaves.empty())
        slaves.pop_back();
    the_avantes_spectrometers.reset();
}

// Turns the channel number from 1 into the index from 0 and yields null for a number out of range.
// Callers that take a number from outside rely on this null to do nothing.
Tavantes_slave* avantes_multi_spectrometer::channel_window(int32_t channel) const
{
    return channel >= 1 && channel <= channels() ? slaves[size_t(channel - 1)].get() : nullptr;
}

// Channels beyond the number of devices share the last one. With two devices, channels 1, 2 and 3
// give 0, 1 and 1; without a device the result is -1, which callers must test before indexing.
int32_t avantes_multi_spectrometer::spectrometer_of(int32_t channel) const
{
    return std::min(channel, the_avantes_spectrometers->records.m_NrOfDevices) - 1;
}

// Takes the column before the row, the reverse of Qt's item(row, column). A cell without an item
// reads as an empty text.
QString avantes_multi_spectrometer::grid_text(int32_t column, int32_t row) const
{
    const QTableWidgetItem* item = the_avantes_spectrometers->settings_grid->item(row, column);
    return item ? item->text() : QString();
}

void avantes_multi_spectrometer::set_grid_text(int32_t column, int32_t row, const QString& text)
{
    QTableWidget* grid = the_avantes_spectrometers->settings_grid;
    // A row outside the grid is ignored without a message, because a setting may be addressed to a
    // device row that the window does not have.
    if (row < 0 || row >= grid->rowCount())
        return;
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The port has to be chosen before the communication button is clicked, and the communication
// opened before the activation.
void avantes_multi_spectrometer::connect_to_spectrometer_hardware()
{
    Tavaspec_multi_form_hv& window = *the_avantes_spectrometers;
    window.setWindowTitle(object_name);
    (port_ == avs_port_usb        ? window.connect_usb
     : port_ == avs_port_ethernet ? window.connect_ethernet
                                  : window.connect_both)
        ->setChecked(true);
    window.btnCommunicationClick();
    // The enabled Activate button serves as the sign that a device was found. A member without a
    // warning text clicks it in either case and reports nothing here; one with a text skips the
    // activation and both logs and shows the text.
    if (no_device_warning_.isEmpty() || window.btnActivate->isEnabled()) {
        window.btnActivateClick();
        return;
    }
    error_messages_add(1, 1, no_device_warning_);
    show_message(no_device_warning_);
}

void avantes_multi_spectrometer::edit()
{
    the_avantes_spectrometers->show();
    the_avantes_spectrometers->raise();
}

void avantes_multi_spectrometer::create_treeview_item(QTreeWidgetItem* parent_node)
{
    create_treeview_item_with_channels(parent_node, channels());
}

QWidget* avantes_multi_spectrometer::get_subobject()
{
    return the_avantes_spectrometers.get();
}

bool avantes_multi_spectrometer::accept_value(int32_t column, const QString& text)
{
    // The base class decides first; a refused text leaves the window title alone. After an
    // accepted one the title is set again, as the edit may have changed the name.
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_avantes_spectrometers->setWindowTitle(object_name);
    return true;
}

// An empty text stands for a recording number without a channel.
QString avantes_multi_spectrometer::name_of_spectrum(int32_t recording) const
{
    return channel_window(recording) ? QStringLiteral("Spectrometer ") + QString::number(recording) : QString();
}

void avantes_multi_spectrometer::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                                 spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    // Hands out the channel's evaluated spectrum, not its raw one. For an unknown recording number
    // the caller's variables stay untouched.
    const Tavantes_slave* channel = channel_window(recording);
    if (!channel)
        return;
    first_x = channel->min;
    last_x = channel->max;
    number_of_points = channel->no_points;
    unit = channel->spectral_unit;
    data = channel->y_data;
}

// ---- Acquisition ----

void resample_scan(const std::vector<double>& wavelengths, const std::vector<double>& values, int32_t count,
                   float first, float last, std::vector<float>& target)
{
    // The smallest of the three lengths bounds each access below, and a negative count becomes 0.
    // With no samples the target keeps its content.
    const size_t n = std::min({size_t(std::max(count, 0)), wavelengths.size(), values.size()});
    if (n == 0)
        return;
    const int32_t points = int32_t(target.size());
    // j is not reset between points, so scan and grid are walked through once together. This needs
    // ascending wavelengths and first not above last.
    size_t j = 0;
    for (int32_t i = 0; i < points; ++i) {
        // A target of one point would divide by zero, so it sits at first.
        const float x = points > 1 ? first + (last - first) * float(i) / float(points - 1) : first;
        // Points at or before the start of the scan take its first value, and a scan of a single
        // sample fills the whole target with it.
        if (n == 1 || double(x) <= wavelengths[0]) {
            target[size_t(i)] = float(values[0]);
            continue;
        }
        // Stops at the first wavelength not below x, or at the last sample. A point past the end
        // of the scan therefore continues the line through the last two samples.
        while (wavelengths[j] < double(x) && j + 1 < n)
            ++j;
        // j >= 1 here, as x lies beyond the first wavelength.
        const double span = wavelengths[j] - wavelengths[j - 1];
        // Linear interpolation between the neighbours: with 10 at 500 nm and 20 at 502 nm, x = 501
        // gives 10 + 10 * 1 / 2 = 15. Two equal wavelengths would divide by zero, so the later
        // value is taken.
        target[size_t(i)] = span == 0.0 ? float(values[j])
                                        : float(values[j - 1] + (values[j] - values[j - 1])
                                                                    * (double(x) - wavelengths[j - 1]) / span);
    }
}

// Expects a channel number in range, as the window is used without a null test; acquire_raw_data
// passes 1 to channels().
void avantes_multi_spectrometer::resample(int32_t channel)
{
    using namespace avantes_multi_unit;
    Tavantes_slave& window = *channel_window(channel);
    const int32_t p = spectrometer_of(channel);
    // A double leaves the channel window's own range alone here; it follows the raw spectrum when
    // evaluate makes a result.
    if (!is_double()) {
        window.set_range(grid_first_nm, grid_last_nm, grid_points, spec_unit_type::nanometer);
        window.take_window_range_as_device_range();
    }
    Tgeneric_y_field& raw = *window.raw;
    raw.set_range(grid_first_nm, grid_last_nm, grid_points, spec_unit_type::nanometer);
    // A spectrometer that kept no scan leaves the raw spectrum as it was.
    if (p >= 0) {
        // The scan is looked up by spectrometer, not by channel, so channels sharing the last
        // device get the same data.
        const Tavaspec_multi_form_hv& devices = *the_avantes_spectrometers;
        resample_scan(devices.my_wavelengths[size_t(p)], devices.my_spectral_data[size_t(p)],
                      devices.my_np[size_t(p)], raw.min, raw.max, raw.y_data);
    }
    if (!is_double() && debug_info_in_message_board)
        message_board_message(window.objectName() + line_break + QStringLiteral("Max counts") + line_break
                              + float_to_text_general(raw.maximum_of_interval(grid_first_nm, grid_last_nm), 15)
                              + line_break);
}

bool avantes_multi_spectrometer::acquire_raw_data()
{
    Tavaspec_multi_form_hv& window = *the_avantes_spectrometers;
    window.do_a_measurement();
    // One run covers all devices, so there is one wait for all channels. The limit is
    // time_out_check_ms times time_out_check_repetitions, which after load_config is 30 polls of
    // 100 ms, about 3 s.
    int32_t polls = 0;
    do {
        Delay(time_out_check_ms);
        ++polls;
    } while (window.measurement_in_progress_flag && polls < time_out_check_repetitions);
    // A run that completes during the last poll counts as no answer.
    if (window.measurement_in_progress_flag || polls >= time_out_check_repetitions) {
        show_message(QStringLiteral("No response from spectrometer hardware!"));
        // Lowered by hand, so that the abandoned run no longer counts as in progress, before the
        // device window is told to stop.
        window.measurement_in_progress_flag = false;
        window.btnStopMeasurementClick();
        return false;
    }
    // Resampling begins only after the run has ended, so after a timeout the raw spectra of all
    // channels are still the earlier ones.
    for (int32_t k = 1; k <= channels(); ++k)
        resample(k);
    return true;
}

bool avantes_multi_spectrometer::acquire_raw_data(std::initializer_list<std::pair<int32_t, measured_scene>> in_front)
{
    // The spectrometers answer to their serial numbers.
    std::map<QString, measured_scene> scenes;
    // p counts from 0 and the device rows of the grid from 1, hence p + 1. Channels without a
    // device are skipped. If two channels share a spectrometer they have the same serial number,
    // and the scene listed last wins.
    for (const auto& [channel, scene] : in_front)
        if (const int32_t p = spectrometer_of(channel); p >= 0)
            scenes[grid_text(avaspec_column::serial, p + 1)] = scene;
    // The named object lives until the function returns and so spans the whole measurement. An
    // unnamed temporary would be gone before acquire_raw_data started.
    const measuring_channel_scenes announced(std::move(scenes));
    return acquire_raw_data();
}

bool avantes_multi_spectrometer::acquire()
{
    // Delivers raw spectra only; dark, background and results are made from them by separate
    // commands, so one run can serve several evaluations.
    return acquire_raw_data();
}

// ---- Evaluations ----

void avantes_multi_spectrometer::evaluate(int32_t channel, int32_t kind)
{
    Tavantes_slave* window = channel_window(channel);
    if (!window)
        return;
    const Tgeneric_y_field& raw = *window->raw;
    const std::vector<float>& r = raw.y_data;
    // Both references are stored as measured. The background keeps its dark part, which is why the
    // ratios below subtract the dark from numerator and denominator alike.
    if (kind == measurement_kind::dark || kind == measurement_kind::background) {
        Tgeneric_y_field& target = kind == measurement_kind::dark ? *window->dark : *window->ref;
        target.set_range(raw.min, raw.max, raw.no_points, raw.spectral_unit);
        target.y_data = r;
        return;
    }
    const std::vector<float>& d = window->dark->y_data;
    const std::vector<float>& b = window->ref->y_data;
    const size_t n = r.size();
    const bool ratio = kind != measurement_kind::emission;
    // The lengths are tested first, since the loop that follows reads both spectra up to n.
    // Emission needs no background and is never refused because of it.
    bool refused = d.size() < n || (ratio && b.size() < n);
    // A single point with background equal to dark would divide by zero, so it refuses the whole
    // spectrum and the previous result stays.
    for (size_t i = 0; ratio && !refused && i < n; ++i)
        refused = b[i] - d[i] == 0.0f;
    if (refused) {
        show_message(QStringLiteral("Spectrometer ") + QString::number(channel)
                     + QStringLiteral(" not evaluated: the dark and background spectra must cover the raw spectrum, "
                                      "with background and dark apart at every point."));
        return;
    }
    // The range has to be set before the loop, because wavenumber_from_point reads the position of
    // each point from the window's own grid.
    window->set_range(raw.min, raw.max, raw.no_points, raw.spectral_unit);
    window->y_data = r;
    // Raw 600, dark 100 and background 1100 give an emission of 500 and a transmittance of 500 /
    // 1000 = 0.5. With a correction of 0.9 at that position the reflectance is 0.45.
    for (size_t i = 0; i < n; ++i) {
        float y = r[i] - d[i];
        if (ratio)
            y = kind == measurement_kind::reflectance
                    ? y * window->corr->interpol(window->wavenumber_from_point(int32_t(i))) / (b[i] - d[i])
                    : y / (b[i] - d[i]);
        window->y_data[i] = y;
    }
}

// This and the four methods below share one signature, so that object_command can list them in a
// table of member pointers.
void avantes_multi_spectrometer::raw_to_dark(int32_t channel)
{
    evaluate(channel, measurement_kind::dark);
}

void avantes_multi_spectrometer::raw_to_background(int32_t channel)
{
    evaluate(channel, measurement_kind::background);
}

void avantes_multi_spectrometer::raw_to_emission(int32_t channel)
{
    evaluate(channel, measurement_kind::emission);
}

void avantes_multi_spectrometer::raw_to_transmittance(int32_t channel)
{
    evaluate(channel, measurement_kind::transmittance);
}

void avantes_multi_spectrometer::raw_to_reflectance(int32_t channel)
{
    evaluate(channel, measurement_kind::reflectance);
}

// ---- Commands and requests ----

bool avantes_multi_spectrometer::object_command(const QString& object, const QString& command)
{
    using namespace avantes_multi_unit;
    // The base class has the first say, and a command it handles is not looked at again here.
    if (generic_spectrometer::object_command(object, command))
        return true;
    // A command addressed to another object returns false, which tells the caller that it was not
    // handled.
    if (command_text(object) != command_text(name()))
        return false;
    const QString c = command_text(command);
    bool matched = false;
    // Compared by its first 20 characters, because the channel and the value follow. They are cut
    // from the original command, not from the lower-case copy.
    if (c.left(20) == QStringLiteral("set integration time")) {
        set_integration_time_using_strings(item_from_string_comma(command, 2), item_from_string_comma(command, 3));
        matched = true;
    }
    if (c.left(13) == QStringLiteral("set averaging")) {
        set_averaging_using_strings(item_from_string_comma(command, 2), item_from_string_comma(command, 3));
        matched = true;
    }
    // Each channel takes its own raw spectrum as dark, without a new measurement.
    if (c == QStringLiteral("dark all")) {
        for (int32_t k = 1; k <= channels(); ++k)
            raw_to_dark(k);
        matched = true;
    }
    const std::vector<std::pair<QString, void (avantes_multi_spectrometer::*)(int32_t)>> evaluations{
        {QStringLiteral("dark "), &avantes_multi_spectrometer::raw_to_dark},
        {QStringLiteral("background "), &avantes_multi_spectrometer::raw_to_background},
        {QStringLiteral("emission "), &avantes_multi_spectrometer::raw_to_emission},
        {QStringLiteral("transmittance "), &avantes_multi_spectrometer::raw_to_transmittance},
        {QStringLiteral("reflectance "), &avantes_multi_spectrometer::raw_to_reflectance}};
    // The whole command must match, so "dark 2" calls raw_to_dark(2), while "dark 12" does not
    // pass for channel 1. "dark all" ends in no number and falls through here.
    for (const auto& [word, evaluation] : evaluations)
        for (int32_t k = 1; k <= channels(); ++k)
            if (c == word + QString::number(k)) {
                (this->*evaluation)(k);
                matched = true;
            }
    if (c.left(22) == QStringLiteral("export spectrum buffer")) {
        export_spectrum_buffer_data_to_workbook();
        matched = true;
    }
    if (is_double() && c.left(18) == QStringLiteral("show serial number")) {
        show_message(grid_text(avaspec_column::serial, 1) + line_break + grid_text(avaspec_column::serial, 2));
        matched = true;
    }
    return matched;
}

bool avantes_multi_spectrometer::evaluate_request(const QString& request, float& number)
{
    const QString r = request.toLower();
    // Each word is 14 characters long including its blank, so the comparison of 15 characters
    // below takes in one channel digit: "count maximum 2" asks for the largest raw count of
    // channel 2.
    const std::vector<std::pair<QString, float (*)(std::span<const float>, int32_t)>> counts{
        {QStringLiteral("count average "), &average_of_field},
        {QStringLiteral("count maximum "), &max_of_field},
        {QStringLiteral("count minimum "), &min_of_field}};
    for (const auto& [word, statistic] : counts)
        for (int32_t k = 1; k <= channels(); ++k)
            if (r.left(15) == word + QString::number(k)) {
                const Tgeneric_y_field& raw = *channel_window(k)->raw;
                // The point count is limited to the values really stored, so the statistic never
                // reads past the end. k lies within 1 to channels(), so the window is not null.
                number = statistic(raw.y_data, std::min(raw.no_points, int32_t(raw.y_data.size())));
                return true;
            }
    if (r.left(30) == QStringLiteral("seconds since last calibration")) {
        number = float(seconds_since_last_calibration());
        return true;
    }
    if (r.left(27) == QStringLiteral("seconds to next calibration")) {
        number = float(seconds_to_next_calibration());
        return true;
    }
    // Tells the caller that the request is unknown; number is then unchanged.
    return false;
}

// ---- Settings by text ----

void avantes_multi_spectrometer::set_integration_time_using_strings(const QString& channel, const QString& number)
{
    int32_t k = 0;
    // The text goes into the grid as it is, without a conversion. integration_time follows only
    // when take_settings_from_grid reads the grid, so a text that is no number is reported there.
    if (avantes_multi_unit::channel_number(channel, k) && k >= 1 && k <= avantes_multi_unit::last_grid_row)
        set_grid_text(avaspec_column::integration_time, settings_row(k), number);
}

void avantes_multi_spectrometer::set_averaging_using_strings(const QString& channel, const QString& number)
{
    int32_t k = 0;
    if (avantes_multi_unit::channel_number(channel, k) && k >= 1 && k <= avantes_multi_unit::last_grid_row)
        set_grid_text(avaspec_column::averages, settings_row(k), number);
}

float avantes_multi_spectrometer::get_integration_time_using_strings(const QString& channel)
{
    int32_t k = 0;
    // A channel that is no integer gives 0. For a number without a grid row the cell text is
    // empty, and the result is what the conversion makes of that.
    if (!avantes_multi_unit::channel_number(channel, k))
        return 0.0f;
    return single_from_string_nan(grid_text(avaspec_column::integration_time, settings_row(k)));
}

int32_t avantes_multi_spectrometer::get_averaging_using_strings(const QString& channel)
{
    int32_t k = 0;
    if (!avantes_multi_unit::channel_number(channel, k))
        return 0;
    return integer_from_string_null_as_default(grid_text(avaspec_column::averages, settings_row(k)));
}

// ---- Per-channel operations of the channel windows ----

QVariant avantes_multi_spectrometer::raw_data(int32_t channel)
{
    const Tavantes_slave* window = channel_window(channel);
    // An unknown channel gives an invalid QVariant, which a caller can tell from an empty
    // spectrum.
    return window ? QVariant(raw_values(*window)) : QVariant();
}

QVariant avantes_multi_spectrometer::spectral_positions(int32_t channel)
{
    const Tavantes_slave* window = channel_window(channel);
    return window ? QVariant(raw_positions(*window)) : QVariant();
}

// ---- Settings stream ----

void avantes_multi_spectrometer::take_settings_from_grid()
{
    const auto not_converted = [](const QString& text) {
        show_message(QStringLiteral("Check Avantes parameters: ") + text
                     + QStringLiteral(" could not be converted to a number."));
    };
    for (int32_t k = 1; k <= channels(); ++k) {
        const size_t c = size_t(k - 1);
        // Filled from the detector column, the same one check_sequence compares with; the two have
        // to stay in step.
        serial_number[c] = grid_text(avaspec_column::detector, k);
        const QString time = grid_text(avaspec_column::integration_time, k);
        float time_value = 0.0f;
        // A text that cannot be converted is reported, and the time from before stays in place, so
        // storing goes on with a usable number.
        if (number_from_string(time.trimmed(), time_value))
            integration_time[c] = time_value;
        else
            not_converted(time);
        // Averages and smoothing pixels are both integers and run through the same conversion,
        // each pair naming the grid column and the element to fill.
        for (const auto& [column, target] : {std::pair{avaspec_column::averages, &averaging[c]},
                                             std::pair{avaspec_column::smoothing_pixels, &smooth_pixels[c]}}) {
            const QString text = grid_text(column, k);
            if (!integer_from_string(text.trimmed(), *target))
                not_converted(text);
        }
    }
}

void avantes_multi_spectrometer::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    // Done before the first setting is written, so that values typed into the device window are
    // saved and not those of the last loading.
    take_settings_from_grid();
    write_int32(stream, time_out_check_ms);
    write_int32(stream, time_out_check_repetitions);
    // Written setting by setting, not channel by channel: for two channels time 1, time 2,
    // averages 1, averages 2 and so on. load_config depends on this order and on the number of
    // channels, as no count is stored.
    for (float time : integration_time)
        write_single(stream, time);
    for (int32_t averages : averaging)
        write_int32(stream, averages);
    for (int32_t pixels : smooth_pixels)
        write_int32(stream, pixels);
    for (const QString& serial : serial_number)
        save_string_to_stream(serial, stream);
    for (const std::unique_ptr<Tavantes_slave>& channel : slaves)
        channel->store_config(stream);
}

void avantes_multi_spectrometer::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_avantes_spectrometers->setWindowTitle(object_name);
    // The two stored timeout values are read only to move the stream on. Fixed values of 100 ms
    // and 30 polls apply after loading.
    read_int32(stream);
    read_int32(stream);
    time_out_check_ms = 100;
    time_out_check_repetitions = 30;
    for (float& time : integration_time)
        time = read_single(stream);
    for (int32_t& averages : averaging)
        averages = read_int32(stream);
    for (int32_t& pixels : smooth_pixels)
        pixels = read_int32(stream);
    for (QString& serial : serial_number)
        load_string_from_stream(serial, stream);
    if (is_double()) {
        read_debug_info_message(QStringLiteral("Avantes double spectrometer: 1st spectrometer is ") + serial_number[0]);
        read_debug_info_message(QStringLiteral("Avantes double spectrometer: 2nd spectrometer is ") + serial_number[1]);
    }
    // The channels come last in the stream, so everything is read before the hardware is touched.
    for (const std::unique_ptr<Tavantes_slave>& channel : slaves)
        channel->load_config(stream);
    // Opened before check_sequence, which compares the loaded detector names with what the grid
    // shows after the activation.
    if (initizaliz_hardware_components_when_loading) {
        the_avantes_spectrometers->btnCommunicationClick();
        the_avantes_spectrometers->btnActivateClick();
    }
    // A double compares and fills the grid even when the hardware is not opened on loading. The
    // check only reads the detector column, and the write that follows leaves that column alone.
    if (initizaliz_hardware_components_when_loading || is_double()) {
        check_sequence();
        write_parameters_to_form();
    }
    if (is_double())
        read_debug_info_message(QStringLiteral("Avantes double spectrometer: reading finished!"));
}

// Warns once per channel whose detector differs from the stored one and changes nothing. The
// loaded settings are applied by row all the same, so after a swap of devices they reach the other
// spectrometer.
void avantes_multi_spectrometer::check_sequence()
{
    using avantes_multi_unit::line_break;
    for (int32_t k = 1; k <= channels(); ++k) {
        const QString now = grid_text(avaspec_column::detector, k);
        if (serial_number[size_t(k - 1)] != now)
            show_message(QStringLiteral("Warning: Current Avantes configuration contains a different spectrometer!")
                         + line_break + line_break + QStringLiteral("Now it is ") + now + line_break
                         + QStringLiteral("When the configuration was made it was ") + serial_number[size_t(k - 1)]);
    }
}

void avantes_multi_spectrometer::write_parameters_to_form()
{
    // The format switch is global and shared with the rest of the program. It is put back by hand
    // at the end, so a return added in between would leave it on.
    const bool country_format = use_country_specific_number_format;
    use_country_specific_number_format = true;
    for (int32_t k = 1; k <= channels(); ++k) {
        const size_t c = size_t(k - 1);
        set_grid_text(avaspec_column::integration_time, k, single_to_string_cs(integration_time[c], 7, 2));
        set_grid_text(avaspec_column::averages, k, QString::number(averaging[c]));
        set_grid_text(avaspec_column::smoothing_pixels, k, QString::number(smooth_pixels[c]));
    }
    use_country_specific_number_format = country_format;
}

// ---- The members ----

avantes_ethernet_triple::avantes_ethernet_triple(QWidget* parent_window)
    : avantes_ethernet_triple({QStringLiteral("Avantes Ethernet triple"), avs_port_ethernet, {}}, parent_window)
{
}

// Takes the member description from outside, so that a derived kind can reuse the three channels
// with another name and port.
avantes_ethernet_triple::avantes_ethernet_triple(const avantes_member& member, QWidget* parent_window)
    : avantes_multi_spectrometer(3, member, parent_window)
{
}

// Differs from the Ethernet triple in kind name and port only. Both pass an empty warning text, so
// connect_to_spectrometer_hardware goes on to the activation without a test.
avantes_avaspec_usb_triple::avantes_avaspec_usb_triple(QWidget* parent_window)
    : avantes_ethernet_triple({QStringLiteral("Avantes Avaspec USB triple"), avs_port_usb, {}}, parent_window)
{
}

// Searches both ports and brings a warning text, so without an enabled Activate button the
// activation is left out and the user is told.
avantes_ethernet_double::avantes_ethernet_double(QWidget* parent_window)
    : avantes_ethernet_double({QStringLiteral("Avantes Ethernet double"), avs_port_both,
                               QStringLiteral("Warning: No Avantes spectrometer found!")},
                              parent_window)
{
}

avantes_ethernet_double::avantes_ethernet_double(const avantes_member& member, QWidget* parent_window)
    : avantes_multi_spectrometer(2, member, parent_window)
{
}

// Each key is paired with a lambda that builds the object when called. This matters because the
// constructors open the hardware at once. Objects made this way get the default parent window.
void provide_avantes_multi_spectrometer_kinds()
{
    provide_device_kind(QStringLiteral("avantes_ethernet_triple"), [] { return std::make_unique<avantes_ethernet_triple>(); });
    provide_device_kind(QStringLiteral("avantes_avaspec_usb_triple"), [] { return std::make_unique<avantes_avaspec_usb_triple>(); });
    provide_device_kind(QStringLiteral("avantes_ethernet_double"), [] { return std::make_unique<avantes_ethernet_double>(); });
    provide_device_kind(QStringLiteral("avantes_ethernet_integrating_sphere"),
                        [] { return std::make_unique<avantes_ethernet_integrating_sphere>(); });
    provide_device_kind(QStringLiteral("avantes_avaspec_usb_integrating_sphere"),
                        [] { return std::make_unique<avantes_avaspec_usb_integrating_sphere>(); });
    // This key is spelled with a capital R, the matching USB key below with a small one.
    provide_device_kind(QStringLiteral("avantes_ethernet_integrating_sphere_R_only"),
                        [] { return std::make_unique<avantes_ethernet_integrating_sphere_R_only>(); });
    provide_device_kind(QStringLiteral("avantes_avaspec_usb_integrating_sphere_r_only"),
                        [] { return std::make_unique<avantes_avaspec_usb_integrating_sphere_r_only>(); });
}
