/*
 * Drives tec5 spectrometers through the SDPROC32 driver calls and turns their recordings into
 * spectra, ratios and exports. The single kind works on one window; the multichannel kinds reach
 * their windows through a controller and share a common base. Their acquisition steps go through
 * run_step, which makes one recording, evaluates channels from it and copies spectra into
 * spectrum_buffer. The compute methods then divide buffer entries point by point, so the steps
 * that fill the entries of a formula have to run first. Text commands and requests are matched by
 * their words and end in driver calls or in the windows.
 */
#include "acquire/tec5_devices.h"

#include "acquire/device_kinds.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <map>

namespace {
namespace tec5_devices_unit {

using buffers = std::vector<std::vector<float>>;
using buffer_term = std::function<float(const buffers&, size_t)>;

// Entries 0 to 9. The formulas that subtract entry 9 need this size, and the sphere kinds start
// with it.
constexpr size_t sphere_buffer_entries = 10;

QString line_break()
{
    return QStringLiteral("\n\r");
}

// Case and surrounding blanks do not count, so " Tec5 A" addresses a device named "tec5 a".
bool addressed_to(const generic_spectrometer& device, const QString& object)
{
    return object.trimmed().toLower() == device.name().trimmed().toLower();
}

// Compares only the beginning, so the arguments behind the command word do not disturb the match.
// The word has to be given in lower case because the command is lowered first.
bool word_is(const QString& command, const char* word)
{
    return command.trimmed().toLower().startsWith(QLatin1String(word));
}

QString item(const QString& command, int32_t n)
{
    return item_from_string_comma(command, n).trimmed();
}

// The library is bound for these calls; otherwise the message that it is not available.
bool library_available(std::initializer_list<const char*> entry_points)
{
    // Callers list the entry points they are about to call, so that a partly bound library is
    // caught before the first of them is used.
    if (tec5_bound(entry_points))
        return true;
    show_message(tec5_not_available_message());
    return false;
}

// Asks in the box until the answer is a number (of the kind the check accepts).
QString ask_until_valid(const QString& caption, const QString& prompt, const QString& current,
                        const std::function<bool(const QString&)>& valid)
{
    // The answer keeps the current value, so each new round offers that value again and not the
    // rejected text. The loop is left only with a text the check accepts, which is why callers can
    // convert the result without testing it again.
    QString answer = current;
    for (;;) {
        QString text = answer;
        dialogs().input_box(caption, prompt, text);
        if (valid(text))
            return text;
        show_message(text + QStringLiteral(" is not a valid choice. Please try again."));
    }
}

// The command words of every tec5 kind; true when one was taken.
bool library_command(generic_spectrometer& device, const QString& command)
{
    // The channel is item 2 of the comma-separated command and a value to set is item 3. A
    // recognised word returns true even when the library is missing or an argument is not a
    // number: the command is then used up without a driver call, and the caller tries no other
    // meaning for it.
    int32_t channel = 0;
    const bool channel_given = integer_from_string(item(command, 2), channel);
    if (word_is(command, "set integration time")) {
        float ms = 0.0f;
        // The library is tested first, so its message appears even when the arguments are unusable
        // as well.
        if (library_available({"SDPROC32_Set_Inttime"}) && channel_given && number_from_string(item(command, 3), ms))
            SDPROC32_Set_Inttime(channel, double(ms));
        return true;
    }
    if (word_is(command, "set averaging")) {
        int32_t scans = 0;
        if (library_available({"SDPROC32_Set_AverageNumber"}) && channel_given &&
            integer_from_string(item(command, 3), scans))
            SDPROC32_Set_AverageNumber(channel, scans);
        return true;
    }
    if (word_is(command, "edit integration time")) {
        double ms = 0.0;
        // Both entry points are required before anything is asked; otherwise the user could type a
        // value that cannot be set.
        if (library_available({"SDPROC32_Get_Inttime", "SDPROC32_Set_Inttime"}) && channel_given) {
            // The driver's present value becomes the text proposed in the box.
            SDPROC32_Get_Inttime(channel, ms);
            const QString answer = ask_until_valid(
                QStringLiteral("Set integration time"), QStringLiteral("Enter integration time [ms]: "),
                QString::number(ms), [](const QString& text) {
                    float value = 0.0f;
                    return number_from_string(text.trimmed(), value);
                });
            // The check above parsed into its own local variable, so the accepted text is
            // converted once more here.
            float value = 0.0f;
            number_from_string(answer.trimmed(), value);
            SDPROC32_Set_Inttime(channel, double(value));
        }
        return true;
    }
    if (word_is(command, "edit averaging")) {
        int32_t scans = 0;
        if (library_available({"SDPROC32_Get_AverageNumber", "SDPROC32_Set_AverageNumber"}) && channel_given) {
            SDPROC32_Get_AverageNumber(channel, scans);
            const QString answer = ask_until_valid(
                QStringLiteral("Set averaging"), QStringLiteral("Enter number of averages: "), QString::number(scans),
                [](const QString& text) {
                    int32_t value = 0;
                    return integer_from_string(text.trimmed(), value);
                });
            // Overwrites the count read from the driver with the accepted answer.
            integer_from_string(answer.trimmed(), scans);
            SDPROC32_Set_AverageNumber(channel, scans);
        }
        return true;
    }
    if (word_is(command, "export spectrum buffer")) {
        device.export_spectrum_buffer_data_to_workbook();
        return true;
    }
    return false;
}

// trunc(averaging x integration time) + 1 of the channel; 0 while the library is not bound.
int32_t channel_milliseconds(int32_t channel)
{
    // Both calls are tested silently, without the usual message, because this is only an estimate.
    if (!tec5_bound({"SDPROC32_Get_AverageNumber", "SDPROC32_Get_Inttime"}))
        return 0;
    int32_t scans = 0;
    double ms = 0.0;
    SDPROC32_Get_AverageNumber(channel, scans);
    SDPROC32_Get_Inttime(channel, ms);
    // 10 scans of 12.5 ms give 125, so 126 is returned. The added 1 makes up for the fraction that
    // trunc cuts off: 3 scans of 2.5 ms are 7.5, and the result is 8.
    return int32_t(std::trunc(double(scans) * ms)) + 1;
}

// numerator / denominator at the first n points into result; false, with one message and result
// untouched, when a buffer used holds fewer points or a denominator is 0.
bool write_buffer_ratio(std::vector<float>& result, size_t n, const buffers& b, std::initializer_list<size_t> used,
                        const buffer_term& numerator, const buffer_term& denominator)
{
    // The entry number is compared with the buffer count before the entry is looked at, so a
    // number beyond the end counts as incomplete instead of being read.
    const bool complete = std::all_of(used.begin(), used.end(), [&](size_t e) { return e < b.size() && b[e].size() >= n; });
    // The denominators are evaluated only once all lengths are known to suffice, since the terms
    // index the buffers without checks of their own. The loop stops at the first zero.
    bool refused = !complete || result.size() < n;
    for (size_t k = 0; !refused && k < n; ++k)
        refused = denominator(b, k) == 0.0f;
    if (refused) {
        show_message(QStringLiteral("The integrating sphere computation is refused: every spectrum buffer used must hold "
                                    "the points of the spectrum, and no denominator may be zero."));
        return false;
    }
    // Writing starts only after every denominator has passed. Doing both in one loop would leave a
    // half-written spectrum when a zero turns up late.
    for (size_t k = 0; k < n; ++k)
        result[k] = numerator(b, k) / denominator(b, k);
    return true;
}

// Hands out range, unit and values of a window. Without values, data still gets the length of the
// spectrum, but only elements added by the resize are zero; elements the caller already had keep
// their content.
void export_window_spectrum(const Tgeneric_y_field& window, float& first_x, float& last_x, int32_t& number_of_points,
                            spec_unit_type& unit, std::vector<float>& data, bool with_values)
{
    first_x = window.min;
    last_x = window.max;
    number_of_points = window.no_points;
    unit = window.spectral_unit;
    // A negative point count is treated as 0, because converted directly to size_t it would become
    // a huge length.
    data.resize(size_t(std::max(window.no_points, 0)));
    // The shorter of the two lengths limits the copy, so a window whose y_data does not match
    // no_points is neither read nor written past an end.
    if (with_values)
        std::copy_n(window.y_data.begin(), std::min(data.size(), window.y_data.size()), data.begin());
}

}  // namespace tec5_devices_unit
}  // namespace

// ---- tec5 USB (single) ----

tec5_USB_single::tec5_USB_single(QWidget* parent_window) : generic_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("tec5 USB (single)"));
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 3.41f;
    // The window has to exist before tec5_init, which is called on it. The destructor makes the
    // matching tec5_de_init call.
    the_tec5_spectrometer = std::make_unique<Ttec5_main>(parent);
    the_tec5_spectrometer->tec5_init();
}

tec5_USB_single::~tec5_USB_single()
{
    // The body of the destructor runs before the members are destroyed, so the window is still
    // there for this call.
    the_tec5_spectrometer->tec5_de_init();
}

// The common part comes first, then the window's part. load_config reads in the same order;
// changing one without the other would misread the stream.
void tec5_USB_single::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    the_tec5_spectrometer->store_config(stream);
}

void tec5_USB_single::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_tec5_spectrometer->load_config(stream);
}

void tec5_USB_single::edit()
{
    the_tec5_spectrometer->show();
    the_tec5_spectrometer->raise();
}

// The window title follows the text only when the base class has accepted it.
bool tec5_USB_single::accept_value(int32_t column, const QString& text)
{
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_tec5_spectrometer->setWindowTitle(text);
    return true;
}

QString tec5_USB_single::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Channel 1") : QString();
}

bool tec5_USB_single::acquire()
{
    // The result is what delivers reports about the click it is given to run, not merely that the
    // click was made.
    Ttec5_main& window = *the_tec5_spectrometer;
    return window.delivers([&window] { window.ReflectanceClick(); });
}

void tec5_USB_single::acquire_emission()
{
    // The kind is set before recording, so that the window records under it.
    the_tec5_spectrometer->typ = measurement_kind::emission;
    the_tec5_spectrometer->record_data();
}

void tec5_USB_single::acquire_spectrum_buffer(int32_t n)
{
    if (n < 0)
        return;
    // The recording goes through the window's own y_data, so the displayed spectrum is replaced as
    // well as the buffer entry. A negative n returns before anything is recorded.
    acquire_emission();
    // Grows on demand: n = 5 on an empty buffer makes 6 entries, of which 0 to 4 stay empty. A
    // ratio that uses such an empty entry is refused for any spectrum with points.
    if (spectrum_buffer.size() <= size_t(n))
        spectrum_buffer.resize(size_t(n) + 1);
    spectrum_buffer[size_t(n)] = the_tec5_spectrometer->y_data;
}

// Gives entry n as many zeros as the window has points, which is long enough for the ratio check
// when y_data has that length. With entry 9 zeroed, the formulas that subtract it work on the
// plain signals.
void tec5_USB_single::set_spectrum_buffer_to_zero(int32_t n)
{
    if (n < 0)
        return;
    if (spectrum_buffer.size() <= size_t(n))
        spectrum_buffer.resize(size_t(n) + 1);
    spectrum_buffer[size_t(n)].assign(size_t(std::max(the_tec5_spectrometer->no_points, 0)), 0.0f);
}

void tec5_USB_single::compute_integrating_sphere_transmittance()
{
    using namespace tec5_devices_unit;
    std::vector<float>& result = the_tec5_spectrometer->y_data;
    // Entry 4 is the highest one used, hence 5 entries. Too few entries give zeros here, whereas a
    // short entry or a zero denominator leaves the previous spectrum in place.
    if (spectrum_buffer.size() < 5) {
        std::fill(result.begin(), result.end(), 0.0f);
        return;
    }
    // With B1 = 1000, B2 = 450, B3 = 800 and B4 = 720 at a point, the result is 450 x 800 / (1000
    // x 720) = 0.5.
    write_buffer_ratio(
        result, result.size(), spectrum_buffer, {1, 2, 3, 4},
        [](const buffers& b, size_t k) { return b[2][k] * b[3][k]; },
        [](const buffers& b, size_t k) { return b[1][k] * b[4][k]; });
}

void tec5_USB_single::compute_integrating_sphere_reflectance()
{
    using namespace tec5_devices_unit;
    Ttec5_main& window = *the_tec5_spectrometer;
    std::vector<float>& result = window.y_data;
    if (spectrum_buffer.size() < sphere_buffer_entries) {
        std::fill(result.begin(), result.end(), 0.0f);
        return;
    }
    // Entry 9 is taken off each of the four signals before they are combined. With c = 1, B5 =
    // 110, B6 = 60, B7 = B8 = 210 and B9 = 10 the result is 50 x 200 / (100 x 200) = 0.5.
    write_buffer_ratio(
        result, result.size(), spectrum_buffer, {5, 6, 7, 8, 9},
        [&window](const buffers& b, size_t k) {
            // The correction spectrum is looked up by wavenumber, not by index, so it need not
            // have the same points as the measured spectrum.
            const float c = window.corr->interpol(window.wavenumber_from_point(int32_t(k)));
            return c * (b[6][k] - b[9][k]) * (b[7][k] - b[9][k]);
        },
        [](const buffers& b, size_t k) { return (b[5][k] - b[9][k]) * (b[8][k] - b[9][k]); });
}

// Shared by the four public pairs. For the pair 1 and 2 with B1 = 60, B2 = 110 and B9 = 10 the
// result is 50 / 100 = 0.5. A point where entry m equals entry 9 makes the denominator zero and
// refuses the whole spectrum.
void tec5_USB_single::compute_k_9_m_9(size_t k_entry, size_t m_entry)
{
    using namespace tec5_devices_unit;
    std::vector<float>& result = the_tec5_spectrometer->y_data;
    if (spectrum_buffer.size() < sphere_buffer_entries) {
        std::fill(result.begin(), result.end(), 0.0f);
        return;
    }
    write_buffer_ratio(
        result, result.size(), spectrum_buffer, {k_entry, m_entry, 9},
        [k_entry](const buffers& b, size_t k) { return b[k_entry][k] - b[9][k]; },
        [m_entry](const buffers& b, size_t k) { return b[m_entry][k] - b[9][k]; });
}

void tec5_USB_single::compute_1_9_2_9()
{
    compute_k_9_m_9(1, 2);
}

void tec5_USB_single::compute_3_9_4_9()
{
    compute_k_9_m_9(3, 4);
}

void tec5_USB_single::compute_5_9_6_9()
{
    compute_k_9_m_9(5, 6);
}

void tec5_USB_single::compute_7_9_8_9()
{
    compute_k_9_m_9(7, 8);
}

void tec5_USB_single::save_spectrum()
{
    the_tec5_spectrometer->Export1Click();
}

void tec5_USB_single::dark_spectrum()
{
    the_tec5_spectrometer->DarkSpectrumClick();
}

void tec5_USB_single::reference_spectrum()
{
    the_tec5_spectrometer->BackgroundClick();
}

// Range, unit and length are filled in for any recording number, but values are copied only for
// recording 1, the single one this kind has.
void tec5_USB_single::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                                      std::vector<float>& data, int32_t recording)
{
    tec5_devices_unit::export_window_spectrum(*the_tec5_spectrometer, first_x, last_x, number_of_points, unit, data,
                                              recording == 1);
}

float tec5_USB_single::get_value(float wavenumber)
{
    return the_tec5_spectrometer->interpol(wavenumber);
}

float tec5_USB_single::count_maximum()
{
    return the_tec5_spectrometer->raw_maximum();
}

float tec5_USB_single::count_minimum()
{
    return the_tec5_spectrometer->raw_minimum();
}

float tec5_USB_single::count_average()
{
    return the_tec5_spectrometer->raw_average();
}

QWidget* tec5_USB_single::get_subobject()
{
    return the_tec5_spectrometer.get();
}

void tec5_USB_single::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    the_tec5_spectrometer->import_correction_spectrum(file_name, format, option, factor);
}

bool tec5_USB_single::object_command(const QString& object, const QString& command)
{
    using namespace tec5_devices_unit;
    // The base class sees every command, whatever the object; its answer is not used. Only
    // commands addressed to this device go further, first to the words shared with the other
    // kinds, then to the hdr words.
    generic_spectrometer::object_command(object, command);
    if (!addressed_to(*this, object))
        return false;
    if (library_command(*this, command))
        return true;
    Ttec5_main& window = *the_tec5_spectrometer;
    if (word_is(command, "hdr dark"))
        window.hdr_dark_all();
    else if (word_is(command, "hdr reference"))
        window.hdr_reference_all();
    else if (word_is(command, "hdr sample"))
        window.hdr_sample_all();
    else
        return false;
    return true;
}

int32_t tec5_USB_single::milliseconds_for_data_acquisition()
{
    // This kind has one channel, so the estimate is for driver channel 1.
    return tec5_devices_unit::channel_milliseconds(1);
}

// ---- The kinds with a controller ----

tec5_multichannel::tec5_multichannel(QWidget* parent_window, std::unique_ptr<Ttec5_spectrometer_controller> controller,
                                     const QString& kind, float required_generation)
    : generic_spectrometer(parent_window), the_controller(std::move(controller))
{
    // The constructor's parameter has been moved from in the initializer list, so the body must
    // use the_controller. The controller type passed in decides the number of channels, and
    // no_spectra limits the channel loops of this class.
    type_spec.assign(kind);
    no_spectra = int32_t(the_controller->channel_count());
    ellipsometry = false;
    required_object_generation = required_generation;
    // A plain back pointer to this object; ownership runs the other way, from the device to the
    // controller.
    the_controller->my_boss = this;
}

bool tec5_multichannel::take_all_spectra()
{
    using tec5_devices_unit::line_break;
    const int64_t start = my_gettickcount();
    if (!tec5_devices_unit::library_available({"SDPROC32_Take_Spectra"}))
        return false;
    const int32_t result = SDPROC32_Take_Spectra(0);
    // A warning is shown but the recording still counts as made; only the error code makes the
    // method return false.
    if (result == tec5_take_spectra_warning)
        show_message(QStringLiteral("Trying to record spectra,a warning from tec5 drivers has been received!") +
                     line_break() + line_break() + QStringLiteral("Warning code: ") + QString::number(result));
    else if (result == tec5_take_spectra_error)
        show_message(QStringLiteral("Trying to record spectra,an error from tec5 drivers has been received!") +
                     line_break() + line_break() + QStringLiteral("Error code: ") + QString::number(result));
    message_board_message_if_visible(QStringLiteral("Time for data acquisition [ms]: ") +
                                     QString::number(my_gettickcount() - start));
    return result != tec5_take_spectra_error;
}

void tec5_multichannel::run_step(std::initializer_list<step_action> actions)
{
    // The scenes have to be known before the recording, so the list is walked twice: here for the
    // channels to be evaluated, later for the actions themselves. Copy actions announce nothing.
    // An explicit scene wins over the one derived from the kind, and a channel listed twice keeps
    // its last scene.
    std::map<QString, measured_scene> in_front;
    for (const step_action& action : actions)
        if (action.buffer == 0)
            in_front[QString::number(channel(action.channel).my_channel)] =
                action.scene.value_or(scene_of_measurement_kind(action.kind));
    {
        // The object lives for this block only, so the announcement covers the recording and ends
        // before the evaluation starts.
        const measuring_channel_scenes announced(std::move(in_front));
        take_all_spectra();
    }
    // The list order matters: a copy takes what y_data holds at that moment. A channel must
    // therefore be evaluated earlier in the list than it is copied, or the entry receives its
    // previous spectrum.
    for (const step_action& action : actions) {
        Ttec5_slave& window = channel(action.channel);
        // For copies the kind is not read, which is why the steps write 0 there: {2, 0, 3} copies
        // the spectrum of channel 2 into entry 3.
        if (action.buffer > 0) {
            if (spectrum_buffer.size() <= size_t(action.buffer))
                spectrum_buffer.resize(size_t(action.buffer) + 1);
            spectrum_buffer[size_t(action.buffer)] = window.y_data;
            continue;
        }
        // The channel first fetches its part of the common recording and gets its kind, and only
        // then evaluates the data.
        window.extract_raw_spectrum();
        window.typ = action.kind;
        window.take_raw_data();
    }
    debug_info();
}

void tec5_multichannel::buffer_ratio(int32_t k, std::initializer_list<size_t> used,
                                     const std::function<float(const std::vector<std::vector<float>>&, size_t)>& numerator,
                                     const std::function<float(const std::vector<std::vector<float>>&, size_t)>& denominator)
{
    const Ttec5_slave& first = channel(1);
    Ttec5_slave& target = channel(k);
    const size_t n = size_t(std::max(first.no_points, 0));
    // The ratio is built in a local vector, so a refusal leaves both the range and the values of
    // the target channel as they were.
    std::vector<float> result(n, 0.0f);
    if (!tec5_devices_unit::write_buffer_ratio(result, n, spectrum_buffer, used, numerator, denominator))
        return;
    // The target takes over the range of channel 1 because the result has that channel's points.
    // The values are assigned last, so they stand whatever set_range does to the data.
    target.set_range(first.min, first.max, first.no_points, first.spectral_unit);
    target.y_data = std::move(result);
}

void tec5_multichannel::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    the_controller->store_config(stream);
}

void tec5_multichannel::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_controller->load_config(stream);
}

void tec5_multichannel::edit()
{
    the_controller->show();
    the_controller->raise();
}

void tec5_multichannel::view_edit()
{
    // The window flag makes the controller a window of its own even when it has a parent. Qt hides
    // a widget when its flags change, so show has to follow.
    the_controller->setWindowFlag(Qt::Window);
    the_controller->show();
}

bool tec5_multichannel::accept_value(int32_t column, const QString& text)
{
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_controller->setWindowTitle(text);
    // A device named "A" gives its channel windows the titles "A channel 1", "A channel 2" and so
    // on.
    for (int32_t k = 1; k <= no_spectra; ++k)
        channel(k).setWindowTitle(text + QStringLiteral(" channel ") + QString::number(k));
    return true;
}

QString tec5_multichannel::name_of_spectrum(int32_t recording) const
{
    return recording >= 1 && recording <= no_spectra ? QStringLiteral("Channel ") + QString::number(recording)
                                                      : QString();
}

void tec5_multichannel::save_spectrum()
{
    for (int32_t k = 1; k <= no_spectra; ++k)
        channel(k).Export1Click();
}

// The channels are taken one after the other, each announced by a message first, so the user can
// set up the light path for that channel.
void tec5_multichannel::dark_spectrum()
{
    for (int32_t k = 1; k <= no_spectra; ++k) {
        show_message(QStringLiteral("Prepare dark spectrum recording of channel ") + QString::number(k));
        channel(k).DarkSpectrumClick();
    }
}

void tec5_multichannel::reference_spectrum()
{
    for (int32_t k = 1; k <= no_spectra; ++k) {
        show_message(QStringLiteral("Prepare reference spectrum recording of channel ") + QString::number(k));
        channel(k).BackgroundClick();
    }
}

void tec5_multichannel::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                                        std::vector<float>& data, int32_t recording)
{
    // With a recording number outside the channels, all output arguments keep the values the
    // caller gave them.
    if (recording < 1 || recording > no_spectra)
        return;
    tec5_devices_unit::export_window_spectrum(channel(recording), first_x, last_x, number_of_points, unit, data, true);
}

float tec5_multichannel::get_value(float wavenumber)
{
    // A request without a channel is answered by channel 1; the correction import goes there too.
    return channel(1).interpol(wavenumber);
}

void tec5_multichannel::create_treeview_item(QTreeWidgetItem* parent_node)
{
    if (!use_treeview || !parent_node || !parent_node->treeWidget())
        return;
    // The device's own node must be made first, since my_tree_node serves as the parent of the
    // channel nodes.
    nv_generic_keldo_object::create_treeview_item(parent_node);
    for (int32_t k = 1; k <= no_spectra; ++k) {
        Ttec5_slave& window = channel(k);
        window.create_treeview_item(my_tree_node);
        if (window.my_tree_node)
            window.my_tree_node->setText(0, name_of_spectrum(k));
    }
}

QWidget* tec5_multichannel::get_subobject()
{
    return the_controller.get();
}

void tec5_multichannel::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option,
                                                   float factor)
{
    channel(1).import_correction_spectrum(file_name, format, option, factor);
}

bool tec5_multichannel::object_command(const QString& object, const QString& command)
{
    using namespace tec5_devices_unit;
    generic_spectrometer::object_command(object, command);
    // The address is tested first, so a command for another object cannot reach the driver.
    return addressed_to(*this, object) && library_command(*this, command);
}

bool tec5_multichannel::evaluate_request(const QString& request, float& number)
{
    const QString trimmed = request.trimmed();
    // These requests must match exactly, including case, apart from surrounding blanks. They are
    // answered from the values held by the channel windows, without a driver call.
    if (answers_settings_requests) {
        for (int32_t k = 1; k <= 2; ++k) {
            if (trimmed == QStringLiteral("integration time ") + QString::number(k)) {
                number = float(channel(k).int_time);
                return true;
            }
            if (trimmed == QStringLiteral("averaging ") + QString::number(k)) {
                number = float(channel(k).averaging);
                return true;
            }
        }
    }
    // "count average ", "count maximum " and "count minimum " have 14 characters each, so 15
    // include one channel digit. "Count Maximum 2" is answered by channel 2. The request is not
    // trimmed here, so a leading blank prevents the match.
    const QString first_15 = request.left(15).toLower();
    for (int32_t k = 1; k <= no_spectra; ++k) {
        const QString digit = QString::number(k);
        if (first_15 == QStringLiteral("count average ") + digit)
            number = channel(k).raw_average();
        else if (first_15 == QStringLiteral("count maximum ") + digit)
            number = channel(k).raw_maximum();
        else if (first_15 == QStringLiteral("count minimum ") + digit)
            number = channel(k).raw_minimum();
        else
            continue;
        return true;
    }
    // The lengths 30 and 27 are those of the two texts, so further text behind them is accepted.
    // Other requests return false without being passed to the base class.
    if (request.left(30).toLower() == QStringLiteral("seconds since last calibration") ||
        request.left(27).toLower() == QStringLiteral("seconds to next calibration"))
        return generic_spectrometer::evaluate_request(request, number);
    return false;
}

int32_t tec5_multichannel::milliseconds_for_data_acquisition()
{
    // The channels record at the same time, so the slowest one decides: 126 ms and 51 ms give 126,
    // not 177. The result is 0 while the library is not bound.
    int32_t longest = 0;
    for (int32_t k = 1; k <= no_spectra; ++k)
        longest = std::max(longest, tec5_devices_unit::channel_milliseconds(k));
    return longest;
}

tec5_USB_double::tec5_USB_double(QWidget* parent_window)
    : tec5_USB_double(parent_window, QStringLiteral("tec5 USB (double)"), 3.41f)
{
}

tec5_USB_double::tec5_USB_double(QWidget* parent_window, const QString& kind, float required_generation)
    : tec5_multichannel(parent_window, std::make_unique<Ttec5_spectrometer_controller>(parent_window), kind,
                        required_generation)
{
    // Set in the constructor that the derived sphere kind uses too, so that kind answers these
    // requests as well.
    answers_settings_requests = true;
}

bool tec5_USB_double::acquire()
{
    // Both results are stored before they are combined. Writing the calls directly around && would
    // skip channel 2 whenever channel 1 delivers nothing.
    const bool first = channel(1).delivers([this] { channel(1).ReflectanceClick(); });
    const bool second = channel(2).delivers([this] { channel(2).ReflectanceClick(); });
    return first && second;
}

generic_keldo_object* tec5_USB_double::default_field()
{
    return the_controller.get();
}

tec5_USB_triple::tec5_USB_triple(QWidget* parent_window)
    : tec5_USB_triple(parent_window, QStringLiteral("tec5 USB (triple)"), 4.21f)
{
}

tec5_USB_triple::tec5_USB_triple(QWidget* parent_window, const QString& kind, float required_generation)
    : tec5_multichannel(parent_window, std::make_unique<Ttec5_triple_spectrometer_controller>(parent_window), kind,
                        required_generation)
{
}

// The channels take what the recording left in the driver; a recording refused by the driver
// (after its message) delivers nothing.
bool tec5_USB_triple::acquire()
{
    if (!take_all_spectra())
        return false;
    // One channel that cannot be read makes the result false, but the remaining channels are still
    // evaluated.
    bool read = true;
    for (int32_t k = 1; k <= no_spectra; ++k) {
        Ttec5_slave& window = channel(k);
        if (!window.extract_raw_spectrum()) {
            read = false;
            continue;
        }
        window.typ = measurement_kind::emission;
        window.take_raw_data();
    }
    return read;
}

// The four steps overlap the channels. Run in order, they give channel 3 its dark, background and
// transmittance in steps 1, 2 and 4, and channels 1 and 2 their dark, background and reflectance
// in steps 2, 3 and 4.
void tec5_USB_triple::acquire_1()
{
    run_step({{3, measurement_kind::dark}});
}

void tec5_USB_triple::acquire_2()
{
    run_step({{3, measurement_kind::background}, {1, measurement_kind::dark}, {2, measurement_kind::dark}});
}

void tec5_USB_triple::acquire_3()
{
    run_step({{1, measurement_kind::background}, {2, measurement_kind::background}});
}

void tec5_USB_triple::acquire_4()
{
    run_step({{1, measurement_kind::reflectance}, {2, measurement_kind::reflectance},
              {3, measurement_kind::transmittance}});
}

void tec5_USB_triple::debug_info()
{
    // run_step calls this after every step, so the work is skipped unless the message board is
    // open as a visible window.
    if (!message_board || !message_board->isVisible() || !message_board->isWindow())
        return;
    QStringList lines{QString(), name(), make_time_string(), QString()};
    // The spectrum is chosen by a pointer to member, so one lambda serves both the dark and the
    // raw data of each channel.
    const auto extremes = [&](const char* what, std::unique_ptr<Tgeneric_y_field> Tmain::*spectrum) {
        for (int32_t k = 1; k <= 3; ++k) {
            const std::vector<float>& values = (channel(k).*spectrum)->y_data;
            const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
            const QString head = QStringLiteral("spectrometer %1, %2 signal ").arg(k).arg(QLatin1String(what));
            // For an empty spectrum both iterators are the end and must not be dereferenced; 0 is
            // printed instead.
            const bool none = values.empty();
            lines << head + QStringLiteral("minimum: ") + QString::number(none ? 0 : round_to_int32(*smallest))
                  << head + QStringLiteral("maximum: ") + QString::number(none ? 0 : round_to_int32(*largest));
        }
    };
    extremes("dark", &Tmain::dark);
    extremes("raw", &Tmain::raw);
    lines << QString();
    for (const QString& line : lines)
        message_board_message(line);
}

bool tec5_USB_triple::object_command(const QString& object, const QString& command)
{
    if (tec5_multichannel::object_command(object, command))
        return true;
    // A false from the base class may mean a foreign object or just an unknown word, so the
    // address has to be tested again.
    if (!tec5_devices_unit::addressed_to(*this, object) || !tec5_devices_unit::word_is(command, "debug info"))
        return false;
    debug_info();
    return true;
}

// ---- Integrating spheres ----

tec5_integrating_sphere::tec5_integrating_sphere(QWidget* parent_window)
    : tec5_USB_triple(parent_window, QStringLiteral("tec5 (integrating sphere)"), 4.21f)
{
    // All entries exist from the start but are empty until a step fills them; the ratio check
    // refuses empty ones as long as channel 1 has points.
    spectrum_buffer.resize(tec5_devices_unit::sphere_buffer_entries);
}

void tec5_integrating_sphere::acquire_1()
{
    run_step({{1, measurement_kind::dark}, {2, measurement_kind::dark}, {3, measurement_kind::dark}});
}

// Channel 1 sees the transmitted light, channel 2 the lamp in every step, channel 3 the reflected
// light: the open beam (2), the reference standard (3), then the sample (4).
void tec5_integrating_sphere::acquire_2()
{
    using namespace measurement_kind;
    constexpr measured_scene open_beam = measured_scene::reference;
    constexpr measured_scene lamp = measured_scene::reference;
    // Leaves the open beam in entry 1 and the lamp in entry 3. The scenes are spelled out because
    // emission alone does not say that a reference is in place. Channel 3 is evaluated as dark
    // from the same recording.
    run_step({{1, emission, 0, open_beam}, {2, emission, 0, lamp}, {1, 0, 1}, {2, 0, 3}, {3, dark}});
}

void tec5_integrating_sphere::acquire_3()
{
    using namespace measurement_kind;
    constexpr measured_scene lamp = measured_scene::reference;
    // Leaves the standard in entry 5 and the lamp at that moment in entry 7.
    run_step({{3, emission, 0, measured_scene::reference}, {2, emission, 0, lamp}, {3, 0, 5}, {2, 0, 7}});
}

void tec5_integrating_sphere::acquire_4()
{
    using namespace measurement_kind;
    constexpr measured_scene lamp = measured_scene::reference;
    // One recording of the sample serves both results: entry 2 for transmission, entry 6 for
    // reflection, and entry 4 for the lamp they share. Only the lamp channel needs an explicit
    // scene.
    run_step({{1, emission}, {2, emission, 0, lamp}, {3, emission}, {1, 0, 2}, {2, 0, 4}, {3, 0, 6}});
}

void tec5_integrating_sphere::compute_integrating_sphere_transmittance()
{
    // B3 / B4 corrects for lamp drift between the steps. If the lamp falls from 800 to 720 while
    // the signal goes from 1000 to 450, the plain ratio is 0.45 and the corrected one 0.5.
    buffer_ratio(
        1, {1, 2, 3, 4}, [](const auto& b, size_t k) { return b[2][k] * b[3][k]; },
        [](const auto& b, size_t k) { return b[1][k] * b[4][k]; });
}

void tec5_integrating_sphere::compute_integrating_sphere_reflectance()
{
    // The same drift correction with the lamp of step 3: B6 = 270, B5 = 1000, B7 = 800 and B4 =
    // 720 give 0.3. Writing to channel 3 leaves a transmittance in channel 1 untouched.
    buffer_ratio(
        3, {4, 5, 6, 7}, [](const auto& b, size_t k) { return b[6][k] * b[7][k]; },
        [](const auto& b, size_t k) { return b[5][k] * b[4][k]; });
}

tec5_integrating_sphere_R_only::tec5_integrating_sphere_R_only(QWidget* parent_window)
    : tec5_USB_double(parent_window, QStringLiteral("tec5 (integrating sphere, R)"), 4.36f)
{
    spectrum_buffer.resize(tec5_devices_unit::sphere_buffer_entries);
}

void tec5_integrating_sphere_R_only::acquire_1()
{
    run_step({{1, measurement_kind::dark}, {2, measurement_kind::dark}});
}

// Channel 1 sees the lamp in every step, channel 2 the port: the reference standard (3), the
// sample (4), or nothing but straylight (9).
void tec5_integrating_sphere_R_only::acquire_3()
{
    using namespace measurement_kind;
    constexpr measured_scene lamp = measured_scene::reference;
    // The entry numbers are those of the three-channel sphere, though the lamp is on channel 1 and
    // the port on channel 2 here.
    run_step({{2, emission, 0, measured_scene::reference}, {1, emission, 0, lamp}, {1, 0, 7}, {2, 0, 5}});
}

void tec5_integrating_sphere_R_only::acquire_4()
{
    using namespace measurement_kind;
    constexpr measured_scene lamp = measured_scene::reference;
    run_step({{1, emission, 0, lamp}, {2, emission}, {1, 0, 4}, {2, 0, 6}});
}

void tec5_integrating_sphere_R_only::acquire_9()
{
    using namespace measurement_kind;
    // Recorded as emission with a dark scene, so the straylight becomes a signal in entry 9 and
    // not the channel's dark spectrum. The lamp is not stored in this step.
    run_step({{2, emission, 0, measured_scene::dark}, {2, 0, 9}});
}

void tec5_integrating_sphere_R_only::compute_integrating_sphere_reflectance()
{
    // The result replaces the spectrum of channel 2, but the entries are copies, so the
    // computation can be repeated.
    buffer_ratio(
        2, {4, 5, 6, 7}, [](const auto& b, size_t k) { return b[6][k] * b[7][k]; },
        [](const auto& b, size_t k) { return b[5][k] * b[4][k]; });
}

void tec5_integrating_sphere_R_only::compute_integrating_sphere_reflectance_subtract_straylight()
{
    // Straylight is taken off the two port signals only, not off the lamp. With B4 = B7 = 800, B5
    // = 1020, B6 = 320 and B9 = 20 the result is 300 / 1000 = 0.3, against about 0.314 without the
    // subtraction. Entry 9 must have been filled by acquire_9.
    buffer_ratio(
        2, {4, 5, 6, 7, 9}, [](const auto& b, size_t k) { return (b[6][k] - b[9][k]) * b[7][k]; },
        [](const auto& b, size_t k) { return b[4][k] * (b[5][k] - b[9][k]); });
}

void provide_tec5_kinds()
{
    // The keys are the class names, not the type_spec texts. Each call of a maker creates a new
    // device without a parent window.
    provide_device_kind(QStringLiteral("tec5_USB_single"), [] { return std::make_unique<tec5_USB_single>(); });
    provide_device_kind(QStringLiteral("tec5_USB_double"), [] { return std::make_unique<tec5_USB_double>(); });
    provide_device_kind(QStringLiteral("tec5_USB_triple"), [] { return std::make_unique<tec5_USB_triple>(); });
    provide_device_kind(QStringLiteral("tec5_integrating_sphere"),
                        [] { return std::make_unique<tec5_integrating_sphere>(); });
    provide_device_kind(QStringLiteral("tec5_integrating_sphere_R_only"),
                        [] { return std::make_unique<tec5_integrating_sphere_R_only>(); });
}
