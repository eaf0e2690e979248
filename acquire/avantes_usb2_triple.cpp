/*
 * Runs three spectrometer channels behind one driver window. A measurement is started there and
 * polled until it ends, then each scan is resampled into the raw spectrum of its channel's slave
 * window. Text commands copy raw into that slave's dark or background spectrum, or combine the
 * three into the slave's own spectrum, which is the one exported. Dark and background must
 * therefore be recorded before a ratio is asked for. Acquisition settings live in rows 1 to 3 of
 * the driver window's grid; the member fields are brought up to date from it only when the
 * configuration is stored.
 */
#include "acquire/avantes_usb2_triple.h"

#include "acquire/device_kinds.h"
#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QMenu>
#include <QTableWidget>

#include <algorithm>

namespace {
namespace avantes_triple {

// Channel numbers and grid rows both run from 1 to this count; arrays indexed by channel use the
// number minus one.
constexpr int32_t channels = 3;
// With the 30 repetitions below, a measurement has to be over by the 29th check, about 2.9 s after
// its start, or it counts as no response.
constexpr int32_t default_check_ms = 100;
constexpr int32_t default_check_repetitions = 30;

QString lower_trimmed(const QString& text)
{
    return text.trimmed().toLower();
}

// Leading characters of a command or request, compared in lower case.
bool starts(const QString& text, const QString& word, qsizetype characters)
{
    // The count has to equal the length of the word, and the word has to be in lower case already.
    // Text after the word is ignored, so "Set averaging,2,10" matches "set averaging" with 13
    // characters.
    return lower_trimmed(text).left(characters) == word.left(characters);
}

}  // namespace avantes_triple
}  // namespace

// Builds the driver window and the three slave windows, which this object owns. The name is set
// before the window title, because the title is taken from object_name.
avantes_USB2_triple::avantes_USB2_triple(QWidget* parent_window) : channel_window_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Avantes USB2 triple"));
    change_name(QStringLiteral("Avantes"));
    no_spectra = avantes_triple::channels;
    ellipsometry = false;
    the_avantes_spectrometers = std::make_unique<Tavsmain_hv_5216_multi>(parent);
    the_avantes_spectrometers->setWindowTitle(object_name);
    // A plain back pointer: the window is owned by this object and must not use it after this
    // object is gone.
    the_avantes_spectrometers->my_boss = this;
    slave_1 = std::make_unique<Tavantes_slave>();
    slave_2 = std::make_unique<Tavantes_slave>();
    slave_3 = std::make_unique<Tavantes_slave>();
    // The timer and test menus are hidden in the slave windows, while the range menu stays usable
    // because a slave's range decides the points its scans are resampled to.
    for (Tavantes_slave* slave : {slave_1.get(), slave_2.get(), slave_3.get()}) {
        slave->Timer1->menuAction()->setVisible(false);
        slave->Test1->menuAction()->setVisible(false);
        slave->Range1->setEnabled(true);
        slave->Range1->setVisible(true);
    }
    required_object_generation = 4.22f;
}

avantes_USB2_triple::~avantes_USB2_triple() = default;

// Doubles as the range check for channel numbers: anything outside 1 to 3 gives null, and callers
// treat that as "no such channel". The returned window stays owned by this object.
Tavantes_slave* avantes_USB2_triple::channel_window(int32_t channel) const
{
    switch (channel) {
    case 1:
        return slave_1.get();
    case 2:
        return slave_2.get();
    case 3:
        return slave_3.get();
    default:
        return nullptr;
    }
}

// Copies the grid into the member fields first, so that what the user sees is what gets stored. A
// cell that does not convert brings up a message, but storing goes on, which keeps the stream
// complete.
void avantes_USB2_triple::store_config(QIODevice& stream)
{
    QTableWidget* grid = the_avantes_spectrometers->settings_grid;
    // A cell that was never filled has no item, and reads as empty text.
    const auto text_of = [grid](int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    };
    const auto refuse = [](const QString& cell) {
        show_message(QStringLiteral("Check Avantes parameters: ") + cell + QStringLiteral(" could not be converted to a number."));
    };
    // Pointers to the fields let one loop serve the three channels: row 2 fills index 1, that is
    // serial_number_2, integration_time_2 and so on.
    const std::array<QString*, 3> serials{&serial_number_1, &serial_number_2, &serial_number_3};
    const std::array<float*, 3> times{&integration_time_1, &integration_time_2, &integration_time_3};
    const std::array<int32_t*, 3> averages{&averaging_1, &averaging_2, &averaging_3};
    const std::array<int32_t*, 3> smoothing{&smooth_pixels_1, &smooth_pixels_2, &smooth_pixels_3};
    for (int row = 1; row <= avantes_triple::channels; ++row) {
        const size_t i = size_t(row - 1);
        *serials[i] = text_of(row, avaspec_column::detector);
        const QString time = text_of(row, avaspec_column::integration_time);
        if (!number_from_string(time.trimmed(), *times[i]))
            refuse(time);
        for (const auto& [column, field] : {std::pair{avaspec_column::averages, averages[i]},
                                            std::pair{avaspec_column::smoothing_pixels, smoothing[i]}}) {
            const QString cell = text_of(row, column);
            // Converted into a local first, so a cell that is refused leaves the field at its old
            // value.
            int32_t value = 0;
            if (integer_from_string(cell.trimmed(), value))
                *field = value;
            else
                refuse(cell);
        }
    }
    // From here on the order is the stream format: base settings, two wait values, three times,
    // three averages, three smoothing widths, three serial numbers, three slave windows.
    // load_config reads in the same order, so a change has to be made in both.
    generic_spectrometer::store_config(stream);
    write_int32(stream, time_out_check_ms);
    write_int32(stream, time_out_check_repetitions);
    for (float time : {integration_time_1, integration_time_2, integration_time_3})
        write_single(stream, time);
    for (int32_t value : {averaging_1, averaging_2, averaging_3, smooth_pixels_1, smooth_pixels_2, smooth_pixels_3})
        write_int32(stream, value);
    for (const QString* serial : serials)
        save_string_to_stream(*serial, stream);
    for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel)
        channel_window(channel)->store_config(stream);
}

// Reads the fields in the order store_config wrote them, connects to the hardware, and then puts
// the loaded settings into the grid.
void avantes_USB2_triple::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_avantes_spectrometers->setWindowTitle(object_name);
    // The two stored wait values are read and dropped only to move the stream on to the
    // integration times.
    read_int32(stream);
    read_int32(stream);
    // The wait is always the fixed one, whatever was stored.
    time_out_check_ms = avantes_triple::default_check_ms;
    time_out_check_repetitions = avantes_triple::default_check_repetitions;
    for (float* time : {&integration_time_1, &integration_time_2, &integration_time_3})
        *time = read_single(stream);
    for (int32_t* value : {&averaging_1, &averaging_2, &averaging_3, &smooth_pixels_1, &smooth_pixels_2, &smooth_pixels_3})
        *value = read_int32(stream);
    const std::array<QString*, 3> serials{&serial_number_1, &serial_number_2, &serial_number_3};
    for (QString* serial : serials)
        load_string_from_stream(*serial, stream);
    for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel)
        channel_window(channel)->load_config(stream);

    Tavsmain_hv_5216_multi& window = *the_avantes_spectrometers;
    // These two steps come before the grid is used: the serial numbers compared below are the ones
    // it shows afterwards, and the loaded settings are written last so that they are what remains
    // in it.
    window.btnCommunicationClick();
    window.btnActivateClick();
    QTableWidget* grid = window.settings_grid;
    const std::array<float, 3> times{integration_time_1, integration_time_2, integration_time_3};
    const std::array<int32_t, 3> averages{averaging_1, averaging_2, averaging_3};
    const std::array<int32_t, 3> smoothing{smooth_pixels_1, smooth_pixels_2, smooth_pixels_3};
    // The table has no item for an unfilled cell, so one is created; setItem hands its ownership
    // to the table.
    const auto set = [grid](int row, int column, const QString& text) {
        if (QTableWidgetItem* item = grid->item(row, column))
            item->setText(text);
        else
            grid->setItem(row, column, new QTableWidgetItem(text));
    };
    for (int row = 1; row <= avantes_triple::channels; ++row) {
        const size_t i = size_t(row - 1);
        const QTableWidgetItem* item = grid->item(row, avaspec_column::detector);
        const QString current = item ? item->text() : QString();
        // A different serial number only gives a warning. The settings of that row are applied
        // anyway, so they then belong to whatever spectrometer now sits in that row.
        if (current != *serials[i])
            error_messages_add(1, -1,
                               QStringLiteral("Warning: Current Avantes configuration contains a different spectrometer!  Now it is ")
                                   + current + QStringLiteral(".    When the configuration was made it was ") + *serials[i]
                                   + QStringLiteral("."));
        set(row, avaspec_column::integration_time, single_to_string(times[i], 7, 2));
        set(row, avaspec_column::averages, QString::number(averages[i]));
        set(row, avaspec_column::smoothing_pixels, QString::number(smoothing[i]));
    }
}

// Returns at once without waiting for the window to close. Edits stay in the grid, and reach the
// member fields when store_config next runs.
void avantes_USB2_triple::edit()
{
    the_avantes_spectrometers->show();
    the_avantes_spectrometers->raise();
}

// An accepted value may have been a new name, so the window title is refreshed from object_name.
bool avantes_USB2_triple::accept_value(int32_t column, const QString& text)
{
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_avantes_spectrometers->setWindowTitle(object_name);
    return true;
}

QString avantes_USB2_triple::name_of_spectrum(int32_t recording) const
{
    return recording >= 1 && recording <= avantes_triple::channels ? QStringLiteral("Spectrometer ") + QString::number(recording)
                                                                   : QString();
}

// Starts a measurement and waits for the window's progress flag to drop, then moves the scans into
// the raw spectra. On a time-out it returns false without calling take_scans, so no scan is
// copied.
bool avantes_USB2_triple::acquire()
{
    Tavsmain_hv_5216_multi& window = *the_avantes_spectrometers;
    window.do_a_measurement();
    int32_t count = 0;
    // The loop only watches the flag, which is cleared elsewhere. At least one wait is made, even
    // if the measurement ends at once.
    do {
        Delay(time_out_check_ms);
        ++count;
    } while (window.measurement_in_progress_flag && count < time_out_check_repetitions);
    // A run that ends only at the last check is not waited for either.
    if (count >= time_out_check_repetitions) {
        show_message(QStringLiteral("No response from spectrometer hardware!"));
        // The flag is dropped by hand because the measurement never reported its end; otherwise
        // the window would still look busy.
        window.measurement_in_progress_flag = false;
        window.btnStopMeasurementClick();
        return false;
    }
    take_scans();
    return true;
}

// Fills the raw spectrum of each channel from the window's latest scans; dark, background and
// computed spectra are left alone.
void avantes_USB2_triple::take_scans()
{
    const Tavsmain_hv_5216_multi& window = *the_avantes_spectrometers;
    for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel) {
        // Channels beyond the number of devices share the last device's scan: with two devices,
        // channels 1, 2 and 3 use scans 0, 1 and 1. With no device the index is -1 and the raw
        // spectra stay as they were.
        const int32_t scan_index = std::min(channel, window.records.m_NrOfDevices) - 1;
        if (scan_index < 0)
            return;
        Tavantes_slave& slave = *channel_window(channel);
        const std::vector<double>& wavelengths = window.my_wavelengths[size_t(scan_index)];
        // Raw takes over the slave's range before it is filled, so that the resampled values and
        // the x axis describe the same points.
        slave.raw->set_range(slave.min, slave.max, slave.no_points, slave.spectral_unit);
        resample_scan(wavelengths, window.my_spectral_data[size_t(scan_index)], int32_t(wavelengths.size()), slave.min,
                      slave.max, slave.raw->y_data);
        slave.raw->redraw();
    }
}

// Keeps a copy of the current raw spectrum as the dark one. The range is copied along with the
// values, so the point counts agree until raw gets a different range. An unknown channel does
// nothing.
void avantes_USB2_triple::dark_from_raw(int32_t channel)
{
    if (Tavantes_slave* slave = channel_window(channel)) {
        slave->dark->set_range(slave->raw->min, slave->raw->max, slave->raw->no_points, slave->raw->spectral_unit);
        slave->dark->y_data = slave->raw->y_data;
        slave->dark->redraw();
    }
}

// Same copy as for dark, but into ref, which ratio_from_raw uses as the background.
void avantes_USB2_triple::background_from_raw(int32_t channel)
{
    if (Tavantes_slave* slave = channel_window(channel)) {
        slave->ref->set_range(slave->raw->min, slave->raw->max, slave->raw->no_points, slave->raw->spectral_unit);
        slave->ref->y_data = slave->raw->y_data;
        slave->ref->redraw();
    }
}

// Writes raw minus dark into the slave's own spectrum, point by point, without using background or
// correction.
void avantes_USB2_triple::emission_from_raw(int32_t channel)
{
    Tavantes_slave* slave = channel_window(channel);
    if (!slave)
        return;
    const std::vector<float>& r = slave->raw->y_data;
    const std::vector<float>& d = slave->dark->y_data;
    // The counts differ when, for example, the range was changed after the dark spectrum was
    // recorded and raw was then measured anew. Indexing dark by raw's points would then run past
    // its end.
    if (d.size() != r.size()) {
        show_message(QStringLiteral("Spectrometer ") + QString::number(channel)
                     + QStringLiteral(": the dark spectrum does not match the raw spectrum; record it again."));
        return;
    }
    // Has to come before the loop, which writes as many points as raw has.
    slave->set_range(slave->raw->min, slave->raw->max, slave->raw->no_points, slave->raw->spectral_unit);
    for (size_t k = 0; k < r.size(); ++k)
        slave->y_data[k] = r[k] - d[k];
    slave->redraw();
}

// Computes (raw - dark) * c / (background - dark), with c from the correction spectrum or 1. With
// raw 600, dark 100 and background 1100 the result is 500 / 1000 = 0.5; a correction of 0.9 makes
// it 0.45.
void avantes_USB2_triple::ratio_from_raw(int32_t channel, bool with_correction)
{
    Tavantes_slave* slave = channel_window(channel);
    if (!slave)
        return;
    const std::vector<float>& r = slave->raw->y_data;
    const std::vector<float>& d = slave->dark->y_data;
    const std::vector<float>& b = slave->ref->y_data;
    bool usable = d.size() == r.size() && b.size() == r.size();
    // A single point where background equals dark would divide by zero, so it refuses the whole
    // computation. This is checked before anything is written, which leaves the previous result
    // intact.
    for (size_t k = 0; usable && k < r.size(); ++k)
        usable = b[k] != d[k];
    if (!usable) {
        show_message(QStringLiteral("Spectrometer ") + QString::number(channel)
                     + QStringLiteral(": no ratio computed. Dark and background spectra must match the raw spectrum and "
                                      "differ at every point."));
        return;
    }
    slave->set_range(slave->raw->min, slave->raw->max, slave->raw->no_points, slave->raw->spectral_unit);
    for (size_t k = 0; k < r.size(); ++k) {
        // The correction is interpolated at raw's x position, so it needs no matching point count,
        // unlike dark and background.
        const float c = with_correction ? slave->corr->interpol(slave->raw->wavenumber_from_point(int32_t(k))) : 1.0f;
        slave->y_data[k] = (r[k] - d[k]) * c / (b[k] - d[k]);
    }
    slave->redraw();
}

void avantes_USB2_triple::transmittance_from_raw(int32_t channel)
{
    ratio_from_raw(channel, false);
}

// The same ratio as the transmittance, multiplied by the slave's correction spectrum.
void avantes_USB2_triple::reflectance_from_raw(int32_t channel)
{
    ratio_from_raw(channel, true);
}

// Hands out the slave's computed spectrum, not the raw one. For an unknown channel the arguments
// are left untouched, so the caller should set them beforehand.
void avantes_USB2_triple::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                          spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    const Tavantes_slave* slave = channel_window(recording);
    if (!slave)
        return;
    first_x = slave->min;
    last_x = slave->max;
    number_of_points = slave->no_points;
    unit = slave->spectral_unit;
    data = slave->y_data;
}

void avantes_USB2_triple::create_treeview_item(QTreeWidgetItem* parent_node)
{
    create_treeview_item_with_channels(parent_node, avantes_triple::channels);
}

// The window is still owned by this object; the caller must not delete it.
QWidget* avantes_USB2_triple::get_subobject()
{
    return the_avantes_spectrometers.get();
}

// Handles a command only if the object name matches, ignoring case and outer spaces. The result
// says that the command was recognised, not that it succeeded: "acquire" gives true even after a
// time-out.
bool avantes_USB2_triple::object_command(const QString& object, const QString& command)
{
    using avantes_triple::lower_trimmed;
    using avantes_triple::starts;
    if (lower_trimmed(object) != lower_trimmed(name()))
        return false;
    const QString word = lower_trimmed(command);
    bool matched = false;
    if (word == QStringLiteral("acquire")) {
        acquire();
        matched = true;
    }
    // Channel and value are items 2 and 3 of the comma-separated command. They are passed on as
    // text, and a bad channel is ignored further down.
    if (starts(command, QStringLiteral("set integration time"), 20)) {
        set_integration_time_using_strings(item_from_string_comma(command, 2), item_from_string_comma(command, 3));
        matched = true;
    }
    if (starts(command, QStringLiteral("set averaging"), 13)) {
        set_averaging_using_strings(item_from_string_comma(command, 2), item_from_string_comma(command, 3));
        matched = true;
    }
    if (word == QStringLiteral("dark all")) {
        for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel)
            dark_from_raw(channel);
        matched = true;
    }
    // The trailing space in each prefix is part of the match: "dark " plus "2" gives exactly "dark
    // 2". With three channels this makes 15 commands; "dark 4" matches none of them and is
    // reported as not recognised.
    const std::array<std::pair<const char*, void (avantes_USB2_triple::*)(int32_t)>, 5> per_channel{{
        {"dark ", &avantes_USB2_triple::dark_from_raw},
        {"background ", &avantes_USB2_triple::background_from_raw},
        {"emission ", &avantes_USB2_triple::emission_from_raw},
        {"transmittance ", &avantes_USB2_triple::transmittance_from_raw},
        {"reflectance ", &avantes_USB2_triple::reflectance_from_raw},
    }};
    for (const auto& [prefix, operation] : per_channel)
        for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel)
            if (word == QString::fromLatin1(prefix) + QString::number(channel)) {
                (this->*operation)(channel);
                matched = true;
            }
    if (starts(command, QStringLiteral("export spectrum buffer"), 22)) {
        export_spectrum_buffer_data_to_workbook();
        matched = true;
    }
    return matched;
}

// Answers count statistics from a channel's raw spectrum, so they follow the latest acquisition,
// not dark or computed data. Unknown requests return false and leave number unchanged.
bool avantes_USB2_triple::evaluate_request(const QString& request, float& number)
{
    using avantes_triple::starts;
    // 15 characters is the length of "count average 1"; the maximum and minimum requests are
    // equally long, so one cut serves the three comparisons.
    const QString head = avantes_triple::lower_trimmed(request).left(15);
    for (int32_t channel = 1; channel <= avantes_triple::channels; ++channel) {
        const std::vector<float>& raw = channel_window(channel)->raw->y_data;
        const QString suffix = QStringLiteral(" ") + QString::number(channel);
        if (head == QStringLiteral("count average") + suffix) {
            // Summed in double precision, because adding many values in single precision would
            // lose digits.
            double sum = 0.0;
            for (float value : raw)
                sum += value;
            // An empty spectrum gives 0 instead of a division by zero; the maximum and minimum
            // below likewise avoid reading from an empty list.
            number = raw.empty() ? 0.0f : float(sum / double(raw.size()));
            return true;
        }
        if (head == QStringLiteral("count maximum") + suffix) {
            number = raw.empty() ? 0.0f : *std::max_element(raw.begin(), raw.end());
            return true;
        }
        if (head == QStringLiteral("count minimum") + suffix) {
            number = raw.empty() ? 0.0f : *std::min_element(raw.begin(), raw.end());
            return true;
        }
    }
    // Only these two calibration requests are passed to the base class.
    if (starts(request, QStringLiteral("seconds since last calibration"), 30)
        || starts(request, QStringLiteral("seconds to next calibration"), 27))
        return generic_spectrometer::evaluate_request(request, number);
    return false;
}

// Puts the text into the grid as it is. Whether it is a number is only checked when store_config
// converts the cell. A channel that is not an integer from 1 to 3 is ignored without a message.
void avantes_USB2_triple::set_grid_cell(const QString& channel, int column, const QString& text)
{
    int32_t row = 0;
    if (!integer_from_string(channel.trimmed(), row) || !channel_window(row))
        return;
    QTableWidget* grid = the_avantes_spectrometers->settings_grid;
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Gives empty text both for an unknown channel and for an unfilled cell, so callers cannot tell
// the two apart.
QString avantes_USB2_triple::grid_cell(const QString& channel, int column) const
{
    int32_t row = 0;
    if (!integer_from_string(channel.trimmed(), row) || !channel_window(row))
        return QString();
    const QTableWidgetItem* item = the_avantes_spectrometers->settings_grid->item(row, column);
    return item ? item->text() : QString();
}

// Changes the grid cell only; integration_time_1 to integration_time_3 keep their old values until
// the configuration is stored.
void avantes_USB2_triple::set_integration_time_using_strings(const QString& channel, const QString& number)
{
    set_grid_cell(channel, avaspec_column::integration_time, number);
}

void avantes_USB2_triple::set_averaging_using_strings(const QString& channel, const QString& number)
{
    set_grid_cell(channel, avaspec_column::averages, number);
}

// Reads what the grid shows now, not the stored field. The channel is checked here as well, so
// that an unknown one gives 0 instead of the conversion of an empty text.
float avantes_USB2_triple::get_integration_time_using_strings(const QString& channel)
{
    if (!channel_window(channel))
        return 0.0f;
    return single_from_string_nan(grid_cell(channel, avaspec_column::integration_time).trimmed());
}

// Has no channel check of its own: an unknown channel arrives as empty text and gets whatever the
// conversion gives for that.
int32_t avantes_USB2_triple::get_averaging_using_strings(const QString& channel)
{
    return integer_from_string_null_as_default(grid_cell(channel, avaspec_column::averages).trimmed());
}

// An unknown channel gives an empty list, not an invalid QVariant, so a caller can loop over the
// result either way.
QVariant avantes_USB2_triple::raw_data(int32_t channel)
{
    const Tavantes_slave* slave = channel_window(channel);
    return slave ? raw_values(*slave) : QVariantList();
}

QVariant avantes_USB2_triple::spectral_positions(int32_t channel)
{
    const Tavantes_slave* slave = channel_window(channel);
    return slave ? raw_positions(*slave) : QVariantList();
}

// Has to run before a device of this kind can be made by its name. Each call of the maker builds a
// new object, without a parent window.
void provide_avantes_usb2_triple_kind()
{
    provide_device_kind(QStringLiteral("avantes_USB2_triple"), [] { return std::make_unique<avantes_USB2_triple>(); });
}
