/*
 * Makes a JETI spectrometer window usable as a device for scripts and the device list. Nearly all
 * state lives in the window: the methods set its measurement kind or settings, let it run a cycle
 * and read the results from its fields. The window reads its editors again at the start of each
 * measurement, so code that changes integration_time or no_averages here also rewrites the
 * editors. Emission spectra can be collected in spectrum_buffer, from which the integrating-sphere
 * ratios are computed. The library has to be loaded before a device is made, because the window
 * opens the spectrometer in its constructor.
 */
#include "acquire/jeti_devices.h"

#include "acquire/device_kinds.h"
#include "acquire/engine_main_window.h"
#include "acquire/jeti/jeti_spectro_ex.h"
#include "foundation/bulk_analysis.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {
namespace jeti_devices {

// Only text is trimmed and lowered, so word must be passed in lower case. Whatever follows the
// word is ignored, which lets a command carry its arguments behind it.
bool begins_with(const QString& text, const QString& word)
{
    return text.trimmed().toLower().startsWith(word);
}

// A number as it stands, otherwise the engine's value of the name.
int32_t rounded_value_of(const QString& text)
{
    float number = 0.0f;
    double value = 0.0;
    if (number_from_string(text.trimmed(), number))
        value = number;
    else if (the_engine_main_window)
        value = double(the_engine_main_window->value_from_name(text.trimmed()));
    // The clamp precedes the conversion because a value beyond int32_t could not be converted
    // meaningfully: 5e9 becomes 2000000000, while 12.6 becomes 13. Infinity and NaN give 0, and so
    // does a name when there is no main window to look it up.
    return std::isfinite(value) ? int32_t(std::lround(std::clamp(value, -2.0e9, 2.0e9))) : 0;
}

float largest(const std::vector<float>& values)
{
    // An empty field answers 0, because max_element would return the end iterator, which must not
    // be dereferenced.
    return values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
}

float smallest(const std::vector<float>& values)
{
    return values.empty() ? 0.0f : *std::min_element(values.begin(), values.end());
}

float average(const std::vector<float>& values)
{
    // Summed in double, so that small counts are not lost against a large float total.
    double sum = 0.0;
    for (float v : values)
        sum += v;
    return values.empty() ? 0.0f : float(sum / double(values.size()));
}

}  // namespace jeti_devices
}  // namespace

jeti_spectrometer::jeti_spectrometer(QWidget* parent_window) : driver_window_device(parent_window)
{
    type_spec.assign(QStringLiteral("Jeti spectrometer"));
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 5.07f;
    the_jeti_spectrometer = std::make_unique<Tjeti_main>(parent);
    set_new_name(QStringLiteral("Dummy name"));
}

jeti_spectrometer::~jeti_spectrometer() = default;

Tmain& jeti_spectrometer::driver() const
{
    return *the_jeti_spectrometer;
}

void jeti_spectrometer::load_config(QIODevice& stream)
{
    // The stream holds the device's part before the window's, so the two calls cannot be swapped.
    // The qualified name goes straight to window_device, past driver_window_device.
    window_device::load_config(stream);
    the_jeti_spectrometer->load_config(stream);
}

bool jeti_spectrometer::acquire()
{
    Tjeti_main& window = *the_jeti_spectrometer;
    if (!window.stability_check)
        return window.delivers([&window] { window.ReflectanceClick(); });
    // record_data returns after the whole cycle, including the window's evaluate, which sets OK
    // and hands it to the stability check. A cycle not classified as a sample ends in false,
    // before anything is copied or redrawn here.
    window.record_data();
    if (!window.OK || window.stability_check_classification != stability_class::sample)
        return false;
    window.copy_spectrum_to_y_data();
    window.redraw();
    return true;
}

void jeti_spectrometer::acquire_emission()
{
    // Set before the measurement because evaluate chooses its formula by typ; the window stays on
    // emission afterwards. The result, raw counts less the scaled dark spectrum, lands in the
    // window's y_data.
    the_jeti_spectrometer->typ = measurement_kind::emission;
    the_jeti_spectrometer->record_data();
}

void jeti_spectrometer::acquire_spectrum_buffer(int32_t k)
{
    // A negative index is refused before measuring, so neither typ nor the current spectrum
    // changes.
    if (k < 0)
        return;
    acquire_emission();
    // The buffer list only grows. With an empty list, k = 4 creates five entries, of which 0 to 3
    // stay empty until they are measured themselves.
    if (spectrum_buffer.size() < size_t(k) + 1)
        spectrum_buffer.resize(size_t(k) + 1);
    spectrum_buffer[size_t(k)] = the_jeti_spectrometer->y_data;
}

void jeti_spectrometer::compute_integrating_sphere_transmittance()
{
    the_jeti_spectrometer->compute_integrating_sphere_ratio(spectrum_buffer, false);
}

void jeti_spectrometer::compute_integrating_sphere_reflectance()
{
    the_jeti_spectrometer->compute_integrating_sphere_ratio(spectrum_buffer, true);
}

void jeti_spectrometer::dark_spectrum()
{
    the_jeti_spectrometer->DarkSpectrumClick();
    debug_info();
}

void jeti_spectrometer::reference_spectrum()
{
    the_jeti_spectrometer->BackgroundClick();
    debug_info();
}

void jeti_spectrometer::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option,
                                                   float factor)
{
    the_jeti_spectrometer->import_correction_spectrum(file_name, format, option, factor);
}

float jeti_spectrometer::count_maximum()
{
    return the_jeti_spectrometer->raw_maximum();
}

float jeti_spectrometer::count_minimum()
{
    return the_jeti_spectrometer->raw_minimum();
}

float jeti_spectrometer::count_average()
{
    return the_jeti_spectrometer->raw_average();
}

QString jeti_spectrometer::status()
{
    return the_jeti_spectrometer->status_text();
}

void jeti_spectrometer::store_position_dependent_reference(int32_t, float x, float y, float z)
{
    try {
        // The file name depends on the position alone; the channel is ignored. What is saved is
        // the background as evaluate stored it, with the dark signal already subtracted.
        the_jeti_spectrometer->ref->export_spc(position_dependent_reference_filename(x, y, z));
    } catch (const std::exception& error) {
        show_message(QString::fromLocal8Bit(error.what()));
    }
}

void jeti_spectrometer::load_position_dependent_reference(int32_t, float x, float y, float z)
{
    try {
        Tgeneric_y_field& ref = *the_jeti_spectrometer->ref;
        // The loaded spectrum takes the place of the measured background for the samples that
        // follow. Its grid may differ from the raw one, since evaluate interpolates in that case.
        import_or_keep(ref, [&] { return ref.import_spc(position_dependent_reference_filename(x, y, z)); });
    } catch (const std::exception& error) {
        show_message(QString::fromLocal8Bit(error.what()));
    }
}

void jeti_spectrometer::adjust_data_acquisition_parameters(int32_t channel, int32_t wanted_maximum,
                                                           int32_t measuring_time_ms)
{
    Tjeti_main& window = *the_jeti_spectrometer;
    const float current_maximum = count_maximum();
    // Counts are taken as proportional to the integration time: 200 ms with a maximum of 10000 and
    // 40000 wanted gives 800 ms. Without positive counts the result is 0, which the next check
    // rejects.
    const double scaled = current_maximum > 0.0f
                              ? std::round(double(window.integration_time) * wanted_maximum / double(current_maximum))
                              : 0.0;
    // Written as a negated range so that NaN is rejected too. It also guarantees a divisor of at
    // least 1 for the averages and a value that fits int32_t.
    if (!(scaled >= 1.0 && scaled <= 2.0e9)) {
        message_board_message(QStringLiteral("Adjust data acquisition parameters: not possible with a count maximum "
                                             "of ") + QString::number(double(current_maximum)) +
                              QStringLiteral("; the settings stay."));
        return;
    }
    window.integration_time = int32_t(scaled);
    // Integer division drops the remainder, so the averages stay within the time: 4500 ms at 800
    // ms each gives 5 averages, and 4000 ms is reported as the new measuring time.
    window.no_averages = measuring_time_ms / window.integration_time;
    // Without this the next measurement would read the old texts back from the editors and undo
    // both new values.
    window.set_dialog_editor_text();
    const QString line_break = QStringLiteral("\n\r");
    message_board_message_if_visible(
        QStringLiteral("Adjust data acquisition parameters:") + line_break + QStringLiteral("Channel: ") +
        QString::number(channel) + line_break + QStringLiteral("Wanted count maxiumum: ") +
        QString::number(wanted_maximum) + line_break + QStringLiteral("Total measuring time [ms]: ") +
        QString::number(measuring_time_ms) + line_break + line_break + QStringLiteral("New integration time [ms]: ") +
        QString::number(window.integration_time) + line_break + QStringLiteral("New averaging: ") +
        QString::number(window.no_averages) + line_break + QStringLiteral("New measuring time [ms]: ") +
        QString::number(int64_t(window.integration_time) * window.no_averages));
}

void jeti_spectrometer::debug_info()
{
    if (!message_board || !message_board->isVisible() || !message_board->isWindow())
        return;
    const Tjeti_main& window = *the_jeti_spectrometer;
    const std::vector<float>& raw = window.raw->y_data;
    // With several equal maxima this is the first one.
    const int64_t position = raw.empty() ? 0 : int64_t(std::max_element(raw.begin(), raw.end()) - raw.begin());
    // Turns the index into a position on the raw axis: index 100 of 401 points from 380 to 780
    // gives 480. The divisor is kept at 1 or more for a field with a single point.
    const float position_x =
        raw.empty() ? 0.0f
                    : window.raw->min + (window.raw->max - window.raw->min) * float(position) /
                                            float(std::max<int32_t>(window.raw->no_points - 1, 1));
    for (const QString& line :
         {QString(), name(), make_time_string(), QString(),
          QStringLiteral("Integration time: ") + QString::number(window.integration_time),
          QStringLiteral("Count min: ") + QString::number(double(count_minimum())),
          QStringLiteral("Count max: ") + QString::number(double(count_maximum())),
          QStringLiteral("Position max: ") + QString::number(std::lround(position_x)), QString()})
        message_board_message(line);
}

bool jeti_spectrometer::object_command(const QString& object, const QString& command)
{
    using namespace jeti_devices;
    // The base class sees the command first, whatever object it names, and its answer is not used;
    // the return value speaks only for the commands handled below.
    generic_spectrometer::object_command(object, command);
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    Tjeti_main& window = *the_jeti_spectrometer;
    bool handled = false;
    // Takes the editor's text rather than the field, so it includes an entry that no measurement
    // has read yet.
    if (begins_with(command, QStringLiteral("write integration time to temporary string")))
        view_dialog_temporary_string = window.integration_time_editor->text();
    if (begins_with(command, QStringLiteral("write averaging to temporary string")))
        view_dialog_temporary_string = window.averaging_editor->text();
    // Evaluated only when a set command calls it. An empty second item falls back to the temporary
    // string, so a value written there earlier can be set again.
    const auto value = [&command] {
        const QString item = item_from_string_comma(command, 2);
        return rounded_value_of(item.trimmed().isEmpty() ? view_dialog_temporary_string : item);
    };
    if (begins_with(command, QStringLiteral("set integration time"))) {
        window.integration_time = value();
        window.set_dialog_editor_text();
        handled = true;
    }
    if (begins_with(command, QStringLiteral("set averaging"))) {
        window.no_averages = value();
        window.set_dialog_editor_text();
        handled = true;
    }
    if (begins_with(command, QStringLiteral("start external learning"))) {
        window.start_external_learn();
        handled = true;
    }
    if (begins_with(command, QStringLiteral("start external scanning"))) {
        window.start_external_scan();
        handled = true;
    }
    if (begins_with(command, QStringLiteral("stop learning"))) {
        window.stop_learn();
        handled = true;
    }
    if (begins_with(command, QStringLiteral("export to clipboard"))) {
        window.data_to_clipboard();
        handled = true;
    }
    return handled;
}

bool jeti_spectrometer::evaluate_request(const QString& request, float& number)
{
    using namespace jeti_devices;
    const Tjeti_main& window = *the_jeti_spectrometer;
    // The first matching beginning wins, so the longer words must stand before the shorter ones:
    // with "count average" first, "count average dark" would be answered from the raw spectrum.
    // The background answers are dark-corrected counts, the plain ones raw counts.
    const struct {
        const char* word;
        std::function<float()> answer;
    } requests[] = {
        {"count average dark", [&window] { return average(window.dark->y_data); }},
        {"count average background", [&window] { return average(window.ref->y_data); }},
        {"count average", [&window] { return average(window.raw->y_data); }},
        {"count maximum dark", [&window] { return largest(window.dark->y_data); }},
        {"count maximum background", [&window] { return largest(window.ref->y_data); }},
        {"count maximum", [&window] { return largest(window.raw->y_data); }},
        {"count minimum dark", [&window] { return smallest(window.dark->y_data); }},
        {"count minimum background", [&window] { return smallest(window.ref->y_data); }},
        {"count minimum", [&window] { return smallest(window.raw->y_data); }},
        {"integration time", [&window] { return float(window.integration_time); }},
        {"averaging", [&window] { return float(window.no_averages); }},
    };
    for (const auto& r : requests)
        if (begins_with(request, QLatin1String(r.word))) {
            number = r.answer();
            return true;
        }
    // These two are left to the base class; other unknown requests return false and leave number
    // untouched.
    if (begins_with(request, QStringLiteral("seconds since last calibration")) ||
        begins_with(request, QStringLiteral("seconds to next calibration")))
        return generic_spectrometer::evaluate_request(request, number);
    return false;
}

void provide_jeti_kind()
{
    // Comes before the maker is registered, so that the window of a new device finds the library
    // bound when it tries to open the spectrometer.
    provide_jeti_library();
    provide_device_kind(QStringLiteral("jeti_spectrometer"), [] { return std::make_unique<jeti_spectrometer>(); });
}
