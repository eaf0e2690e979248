/*
 * Presents an Avantes USB2 driver window as a spectrometer device: recordings, text commands,
 * requests and configuration are passed on to the window, which holds the spectra and settings.
 * export_spectrum and get_value read the window's evaluated spectrum, while the count statistics
 * read its raw spectrum. Settings that arrive as text or are computed here are written to the
 * window's members and then shown with set_dialog_editor_text, so a new way to change them needs
 * that call as well. For an integrating sphere, emission spectra are first gathered in a buffer
 * and then combined into a ratio.
 */
#include "acquire/avantes_usb2.h"

#include "acquire/device_kinds.h"
#include "acquire/engine_main_window.h"
#include "foundation/bulk_analysis.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QDateTime>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
namespace avantes_usb2_device {

// Tests the form only and drops the number: 1 and 7 both pass, and both lead to the same window.
bool integer_channel(const QString& channel)
{
    int32_t value = 0;
    return integer_from_string(channel.trimmed(), value);
}

float number_of(const QString& text)
{
    // With the main window present the text may also be a name it can resolve. Without it only a
    // plain number is read, with 0 as the starting value.
    if (the_engine_main_window)
        return float(the_engine_main_window->value_from_name(text.trimmed()));
    float value = 0.0f;
    number_from_string(text.trimmed(), value);
    return value;
}

// Only text is turned to lower case, so word must be given in lower case. It is a prefix test:
// "Set averaging, 5" begins with "set averaging".
bool begins_with(const QString& text, const QString& word)
{
    return text.trimmed().toLower().startsWith(word);
}

QString line_break()
{
    return QStringLiteral("\n\r");
}

}  // namespace avantes_usb2_device
}  // namespace

avantes_usb2::avantes_usb2(QWidget* parent_window) : channel_window_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Avantes USB2"));
    no_spectra = 1;
    ellipsometry = false;
    the_avantes_spectrometer = std::make_unique<Tavantes_main_usb2>(parent);
    the_avantes_spectrometer->setWindowTitle(object_name);
    // The window gets a plain pointer back to its device. It cannot outlive its target, because
    // the window is a member and is destroyed before the base part the pointer refers to.
    the_avantes_spectrometer->my_avantes->device = static_cast<const generic_keldo_object*>(this);
}

avantes_usb2::~avantes_usb2() = default;

// The channel number is ignored, as one window serves them all.
Tmain* avantes_usb2::channel_window(int32_t) const
{
    return the_avantes_spectrometer.get();
}

bool avantes_usb2::window_setting(const QString& number, float& value) const
{
    // Accepts plain numbers only, without the lookup of names that number_of does for commands.
    return number_from_string(number.trimmed(), value);
}

void avantes_usb2::store_config(QIODevice& stream)
{
    // The base's part comes first and the window's second; load_config reads them in this same
    // order.
    generic_spectrometer::store_config(stream);
    the_avantes_spectrometer->store_config(stream);
}

void avantes_usb2::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    // The title is set after the base has loaded, so that it shows the object's name as it stands
    // then.
    the_avantes_spectrometer->setWindowTitle(object_name);
    the_avantes_spectrometer->load_config(stream);
}

void avantes_usb2::edit()
{
    the_avantes_spectrometer->show();
    the_avantes_spectrometer->raise();
}

bool avantes_usb2::accept_value(int32_t column, const QString& text)
{
    // A refused value leaves the title alone. An accepted one may have been the name, so the title
    // is set again.
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_avantes_spectrometer->setWindowTitle(object_name);
    return true;
}

QString avantes_usb2::name_of_spectrum(int32_t recording) const
{
    // Only recording 1 has a name, just as export_spectrum copies values for recording 1 alone.
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool avantes_usb2::acquire()
{
    Tavantes_main_usb2& window = *the_avantes_spectrometer;
    return window.delivers([&window] { window.acquire_for_device(); });
}

void avantes_usb2::acquire_emission()
{
    // The measurement kind is not set back here afterwards.
    the_avantes_spectrometer->typ = measurement_kind::emission;
    the_avantes_spectrometer->record_data();
}

void avantes_usb2::acquire_spectrum_buffer(int32_t i)
{
    // Tested before anything is recorded: a negative index would turn into a huge size in the
    // conversions below.
    if (i < 0)
        return;
    acquire_emission();
    // The buffer only grows. Recording into index 3 first makes four entries, of which 0 to 2 stay
    // empty until they are recorded themselves.
    if (spectrum_buffer.size() < size_t(i) + 1)
        spectrum_buffer.resize(size_t(i) + 1);
    spectrum_buffer[size_t(i)] = the_avantes_spectrometer->y_data;
}

void avantes_usb2::compute_integrating_sphere_transmittance()
{
    // Uses the buffer as it stands, so the spectra have to be recorded with
    // acquire_spectrum_buffer beforehand. The flag selects the ratio: false here for
    // transmittance, true below for reflectance.
    the_avantes_spectrometer->compute_integrating_sphere_ratio(spectrum_buffer, false);
}

void avantes_usb2::compute_integrating_sphere_reflectance()
{
    the_avantes_spectrometer->compute_integrating_sphere_ratio(spectrum_buffer, true);
}

void avantes_usb2::save_spectrum()
{
    the_avantes_spectrometer->Export1Click();
}

void avantes_usb2::dark_spectrum()
{
    // Clicks the window's own button, so a call from a program takes the same path as the user.
    // debug_info then lists the counts the window holds.
    the_avantes_spectrometer->DarkSpectrum->click();
    debug_info();
}

void avantes_usb2::reference_spectrum()
{
    the_avantes_spectrometer->Background->click();
    debug_info();
}

void avantes_usb2::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                                   std::vector<float>& data, int32_t recording)
{
    const Tavantes_main_usb2& window = *the_avantes_spectrometer;
    first_x = window.min;
    last_x = window.max;
    number_of_points = window.no_points;
    unit = window.spectral_unit;
    // A negative number of points gives an empty vector instead of a huge size.
    data.resize(size_t(std::max(window.no_points, 0)));
    // The shorter length limits the copy, in case the number of points and the stored values
    // differ. Other recordings get a vector of the right size but no values from the window.
    if (recording == 1)
        std::copy_n(window.y_data.begin(), std::min(data.size(), window.y_data.size()), data.begin());
}

float avantes_usb2::get_value(float wavenumber)
{
    return the_avantes_spectrometer->interpol(wavenumber);
}

float avantes_usb2::count_maximum()
{
    const std::vector<float>& raw = the_avantes_spectrometer->raw->y_data;
    // An empty spectrum gives 0, which adjust_data_acquisition_parameters takes as a sign that
    // there is nothing to scale by.
    return raw.empty() ? 0.0f : *std::max_element(raw.begin(), raw.end());
}

float avantes_usb2::count_minimum()
{
    const std::vector<float>& raw = the_avantes_spectrometer->raw->y_data;
    return raw.empty() ? 0.0f : *std::min_element(raw.begin(), raw.end());
}

float avantes_usb2::count_average()
{
    const std::vector<float>& raw = the_avantes_spectrometer->raw->y_data;
    float sum = 0.0f;
    for (float value : raw)
        sum += value;
    // The test for an empty spectrum avoids a division by zero.
    return raw.empty() ? 0.0f : sum / float(raw.size());
}

QWidget* avantes_usb2::get_subobject()
{
    return the_avantes_spectrometer.get();
}

void avantes_usb2::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    the_avantes_spectrometer->import_correction_spectrum(file_name, format, option, factor);
}

bool avantes_usb2::object_command(const QString& object, const QString& command)
{
    using namespace avantes_usb2_device;
    // The base sees each command first, whatever the object; its result is not used. The name test
    // below then ignores case and outer blanks.
    generic_spectrometer::object_command(object, command);
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    Tavantes_main_usb2& window = *the_avantes_spectrometer;
    // In "set integration time, 250" this is the 250. Commands without a number do not use it.
    const QString second_item = item_from_string_comma(command, 2);
    // Tells whether the command was recognised, not whether it succeeded: "find next pane" gives
    // true even when no sample is found.
    bool matched = false;
    if (begins_with(command, QStringLiteral("set integration time"))) {
        // The number is rounded to the nearest whole one, so 99.6 becomes 100.
        window.integration_time = int32_t(std::lround(number_of(second_item)));
        window.set_dialog_editor_text();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("set averaging"))) {
        window.no_averages = int32_t(std::lround(number_of(second_item)));
        window.set_dialog_editor_text();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("start gap learning"))) {
        // The floating background is reset only if the gap was learned; after a failure its data
        // stay.
        if (window.learn_glass_gap())
            window.ring_buffer->floating_background_reset_data();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("find next pane"))) {
        // The mode changes to measuring only once a sample has been found; otherwise it stays as
        // it was.
        if (window.find_next_sample())
            window.my_avantes->operation_mode = avaspec_mode::measuring;
        matched = true;
    }
    if (begins_with(command, QStringLiteral("start external learning"))) {
        window.start_external_learn();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("start external scanning"))) {
        window.start_external_scan();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("stop learning"))) {
        window.stop_learn();
        matched = true;
    }
    if (begins_with(command, QStringLiteral("export to clipboard"))) {
        window.data_to_clipboard();
        matched = true;
    }
    return matched;
}

bool avantes_usb2::evaluate_request(const QString& request, float& number)
{
    using namespace avantes_usb2_device;
    const Tavantes_main_usb2& window = *the_avantes_spectrometer;
    // The first matching prefix decides. The two calibration requests are answered by the base,
    // and an unknown request returns false with number untouched, so the caller must test the
    // result before using it.
    if (begins_with(request, QStringLiteral("avantes average")))
        number = window.avantes_average();
    else if (begins_with(request, QStringLiteral("count average")))
        number = count_average();
    else if (begins_with(request, QStringLiteral("count maximum")))
        number = count_maximum();
    else if (begins_with(request, QStringLiteral("count minimum")))
        number = count_minimum();
    else if (begins_with(request, QStringLiteral("integration time")))
        number = float(window.integration_time);
    else if (begins_with(request, QStringLiteral("averaging")))
        number = float(window.no_averages);
    else if (begins_with(request, QStringLiteral("operation mode")))
        number = float(window.my_avantes->operation_mode);
    else if (begins_with(request, QStringLiteral("stability class")))
        number = float(window.stability_check_classification);
    else if (begins_with(request, QStringLiteral("seconds since last calibration"))
             || begins_with(request, QStringLiteral("seconds to next calibration")))
        return generic_spectrometer::evaluate_request(request, number);
    else
        return false;
    return true;
}

void avantes_usb2::debug_info()
{
    // Leaves before any statistics are computed, so a hidden board costs nothing.
    if (!message_board || !message_board->isVisible())
        return;
    const Tavantes_main_usb2& window = *the_avantes_spectrometer;
    const std::vector<float>& raw = window.raw->y_data;
    // Index of the largest count; among equal maxima the first one is taken.
    const int64_t position = raw.empty() ? 0 : int64_t(std::max_element(raw.begin(), raw.end()) - raw.begin());
    // Places the index on an even grid between min and max. With 301 points from 400 to 1000,
    // index 150 lies at 400 + 600 * 150 / 300 = 700. The lower limit of 1 avoids a division by
    // zero for a single point.
    const float position_x = raw.empty() ? 0.0f
                                         : window.raw->min + (window.raw->max - window.raw->min) * float(position)
                                                                  / float(std::max<int32_t>(window.raw->no_points - 1, 1));
    for (const QString& line :
         {QString(), name(), QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), QString(),
          QStringLiteral("Integration time: ") + QString::number(window.integration_time),
          QStringLiteral("Count min: ") + QString::number(std::lround(count_minimum())),
          QStringLiteral("Count max: ") + QString::number(std::lround(count_maximum())),
          QStringLiteral("Position max: ") + QString::number(std::lround(position_x)), QString()})
        message_board_message(line);
}

void avantes_usb2::adjust_data_acquisition_parameters(int32_t channel, int32_t wanted_maximum,
                                                      int32_t measuring_time_ms)
{
    using avantes_usb2_device::line_break;
    Tavantes_main_usb2& window = *the_avantes_spectrometer;
    // Comes from the last raw spectrum, so a recording with the present settings has to precede
    // this call for the scaling to fit.
    const float current_maximum = count_maximum();
    // Without counts there is nothing to scale by: the settings stay.
    if (current_maximum > 0.0f) {
        // Assumes that counts grow in proportion to the integration time: 100 ms with a maximum of
        // 20000 and a wanted 50000 give 250 ms. The lower limit of 1 also keeps the division below
        // from dividing by zero.
        window.integration_time = std::max<int32_t>(
            int32_t(std::lround(float(window.integration_time) * float(wanted_maximum) / current_maximum)), 1);
        // Whole scans that fit into the measuring time, rounded down: 900 ms at 250 ms each give 3
        // scans, 750 ms in all. An integration time longer than the measuring time still gives one
        // scan.
        window.no_averages = std::max(measuring_time_ms / window.integration_time, 1);
        window.set_dialog_editor_text();
    }
    // Reported even when the settings stayed as they were. The channel appears only in this text
    // and has no influence on the result.
    message_board_message_if_visible(
        QStringLiteral("Adjust data acquisition parameters:") + line_break() + QStringLiteral("Channel: ")
        + QString::number(channel) + line_break() + QStringLiteral("Wanted count maxiumum: ")
        + QString::number(wanted_maximum) + line_break() + QStringLiteral("Total measuring time [ms]: ")
        + QString::number(measuring_time_ms) + line_break() + QStringLiteral("New integration time [ms]: ")
        + QString::number(window.integration_time) + line_break() + QStringLiteral("New averaging: ")
        + QString::number(window.no_averages) + line_break() + QStringLiteral("New measuring time [ms]: ")
        + QString::number(window.integration_time * window.no_averages));
}

// Shared by both setters below; the member pointer says which setting of the window is written. A
// channel that is no whole number leaves everything unchanged.
void avantes_usb2::set_acquisition_setting(const QString& channel, const QString& number,
                                           int32_t Tavantes_main_usb2::*field)
{
    if (!avantes_usb2_device::integer_channel(channel))
        return;
    // unique_ptr offers no ->* operator, hence the plain pointer from get().
    the_avantes_spectrometer.get()->*field = int32_t(std::lround(avantes_usb2_device::number_of(number)));
    the_avantes_spectrometer->set_dialog_editor_text();
}

void avantes_usb2::set_integration_time_using_strings(const QString& channel, const QString& number)
{
    set_acquisition_setting(channel, number, &Tavantes_main_usb2::integration_time);
}

void avantes_usb2::set_averaging_using_strings(const QString& channel, const QString& number)
{
    set_acquisition_setting(channel, number, &Tavantes_main_usb2::no_averages);
}

float avantes_usb2::get_integration_time_using_strings(const QString& channel)
{
    if (!avantes_usb2_device::integer_channel(channel))
        return 0.0f;
    // Reads the cell of the settings table, not the window's integration_time member, so the
    // result is what the table shows. Rows count from 0, so this is the second one. A missing cell
    // or unreadable text gives 0.
    const QTableWidgetItem* item = the_avantes_spectrometer->my_avantes->settings_grid->item(1, avaspec_column::integration_time);
    float value = 0.0f;
    return item && number_from_string(item->text().trimmed(), value) ? value : 0.0f;
}

int32_t avantes_usb2::get_averaging_using_strings(const QString& channel)
{
    if (!avantes_usb2_device::integer_channel(channel))
        return 0;
    // Taken from the same table row as the integration time; a missing cell gives 0 here too.
    const QTableWidgetItem* item = the_avantes_spectrometer->my_avantes->settings_grid->item(1, avaspec_column::averages);
    return item ? integer_from_string_null_as_default(item->text().trimmed()) : 0;
}

int32_t avantes_usb2::raw_signal_check(int32_t)
{
    // The signal is not examined: the answer is -1 for each channel.
    return -1;
}

QString avantes_usb2::status()
{
    return the_avantes_spectrometer->status_text();
}

void avantes_usb2::store_position_dependent_reference(int32_t, float x, float y, float z)
{
    try {
        // The position is kept only in the file name, so loading needs the same three coordinates.
        // An exception from the export ends as a message and does not reach the caller.
        the_avantes_spectrometer->ref->export_spc(position_dependent_reference_filename(x, y, z));
    } catch (const std::exception& error) {
        show_message(QString::fromLocal8Bit(error.what()));
    }
}

void avantes_usb2::load_position_dependent_reference(int32_t, float x, float y, float z)
{
    try {
        Tgeneric_y_field& ref = *the_avantes_spectrometer->ref;
        // Loads straight into the window's reference spectrum, the one that the storing function
        // exports.
        import_or_keep(ref, [&] { return ref.import_spc(position_dependent_reference_filename(x, y, z)); });
    } catch (const std::exception& error) {
        show_message(QString::fromLocal8Bit(error.what()));
    }
}

QVariant avantes_usb2::raw_data(int32_t) const
{
    return raw_values(*the_avantes_spectrometer);
}

QVariant avantes_usb2::spectral_positions(int32_t) const
{
    // Takes the same window as raw_data, so positions and values belong together as long as no
    // recording comes between the two calls.
    return raw_positions(*the_avantes_spectrometer);
}

void provide_avantes_usb2_kind()
{
    // The driver window is made in the device's constructor, so it comes into being when the maker
    // runs, not at this registration.
    provide_device_kind(QStringLiteral("avantes_usb2"), [] { return std::make_unique<avantes_usb2>(); });
}
