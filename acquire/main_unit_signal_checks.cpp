// Tmain: the signal checks after every cycle, the logs of the average raw signal, the dynamic dark
// and straylight corrections, the settings the drivers apply themselves (nonlinearity, glass gap
// detection) and the Options menu with its input boxes.

#include "acquire/main_unit.h"

#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <functional>

namespace {
namespace main_unit_checks {

// The captions live at file level because the static table in edit_check_setting keeps references
// to them.
const QString signal_check_caption = QStringLiteral("Signal check: Spectral interval");
const QString dark_check_caption = QStringLiteral("Signal check: Dark spectrum");
const QString background_check_caption = QStringLiteral("Signal check: Background spectrum");
const QString nonlinearity_caption = QStringLiteral("Nonlinearity correction");
const QString dynamic_dark_caption = QStringLiteral("Dynamic dark correction");
const QString glass_gap_caption = QStringLiteral("Glass gap detection");
const QString straylight_caption = QStringLiteral("Straylight correction");

// Used for input boxes, the straylight message and the log lines, so that they write a value in
// the same form.
QString number_text(float value)
{
    return float_to_text_general(value, 7);
}

// Boxes whose bad or empty answer leaves the value as it was.
void ask_ignoring(const QString& caption, const QString& prompt, float& value, const QString& shown)
{
    // The box starts with the shown text, and confirming it unchanged stores what that text
    // converts to, which can be a rounded value. The separate variable keeps a failed conversion
    // away from the setting.
    QString answer = shown;
    float entered = 0.0f;
    if (dialogs().input_box(caption, prompt, answer) && number_from_string(answer.trimmed(), entered))
        value = entered;
}

// Whole-number variant of the box above. Cancelling, or text that is no integer, leaves the value
// alone and gives no message.
void ask_ignoring(const QString& caption, const QString& prompt, int32_t& value)
{
    QString answer = QString::number(value);
    int32_t entered = 0;
    if (dialogs().input_box(caption, prompt, answer) && integer_from_string(answer.trimmed(), entered))
        value = entered;
}

// Boxes asked again, after the answer and the complaint, until the answer converts. A cancelled
// box answers the value shown, which converts.
template <class number>
void ask_until_converted(const QString& caption, const QString& prompt, number& value, const QString& complaint,
                         const std::function<bool(const QString&, number&)>& convert)
{
    // Each round starts again from the stored value, not from the rejected text. The converter
    // therefore has to leave the value as it was when it answers false.
    for (;;) {
        // Both branches are compiled for either number type, hence the cast to float in the branch
        // that integers do not take.
        QString answer = std::is_integral_v<number> ? QString::number(value) : number_text(float(value));
        dialogs().input_box(caption, prompt, answer);
        if (convert(answer.trimmed(), value))
            return;
        show_message(answer + complaint);
    }
}

void ask_scans(const QString& prompt, int32_t& value)
{
    ask_until_converted<int32_t>(glass_gap_caption, prompt, value,
                                 QStringLiteral(" could not be converted to a number of scans. Try again!"),
                                 [](const QString& text, int32_t& v) { return integer_from_string(text, v); });
}

void ask_real(const QString& caption, const QString& prompt, float& value, const QString& complaint)
{
    // The detour through a local variable keeps the setting intact on failure, which the repeated
    // question relies on to show the old value again.
    ask_until_converted<float>(caption, prompt, value, complaint, [](const QString& text, float& v) {
        float entered = 0.0f;
        if (!number_from_string(text, entered))
            return false;
        v = entered;
        return true;
    });
}

// The file is opened for one line and closed when the function returns, so nothing is held open
// between cycles. A line is the average, a tab and the time. A failed open skips the write, and
// either failure goes to the message board without telling the caller.
void append_log_line(const QString& path, float average)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)
        || file.write((number_text(average) + QLatin1Char('\t') + make_time_string() + QLatin1Char('\n')).toUtf8())
               < 0) {
        message_board_message(QStringLiteral("Signal log could not be written: ") + path);
    }
}

// The handler hangs on triggered, which Qt emits for a user's choice but not for setChecked. The
// toggle methods can therefore set the check mark themselves without being called a second time.
QAction* check_item(QMenu& menu, const QString& caption, QObject& context, const std::function<void()>& handler)
{
    QAction* item = menu.addAction(caption);
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, &context, handler);
    return item;
}

// Passing the window as context ends the connection when the window is destroyed, so the handler's
// captured pointer is not used after that.
void item(QMenu& menu, const QString& caption, QObject& context, const std::function<void()>& handler)
{
    QObject::connect(menu.addAction(caption), &QAction::triggered, &context, handler);
}

}  // namespace main_unit_checks
}  // namespace

// ---- Checks ----

float Tmain::check_range_average(const Tgeneric_y_field& spectrum) const
{
    // The limits are entered in separate boxes and may stand in reverse order, so they are sorted
    // here instead of being rejected.
    const float low = std::min(check_range_minimum, check_range_maximum);
    const float high = std::max(check_range_minimum, check_range_maximum);
    const auto value_at = [&spectrum](float x) { return interpolate_on_grid(spectrum.y_data, spectrum.grid(), x); };
    // A range without width would divide by zero below, so the interpolated value at that position
    // stands for the average.
    if (!(high > low))
        return value_at(low);
    // The average is the area over the width, independent of how the grid points are spaced: a
    // constant 5 from 400 to 1000 has the area 3000, and 3000 / 600 is 5 again.
    return integrated_area_of(value_at, spectrum.grid(), low, high) / (high - low);
}

// Either extreme above the threshold marks an overload; a value equal to it still passes. The two
// calls at the end are made for the flags and labels they set, and their return codes are not
// needed here.
void Tmain::check_signal(float a, float b)
{
    signal_ok = !(a > overload_threshold) && !(b > overload_threshold);
    signal_ok_label->setText(signal_ok ? QString() : QStringLiteral("Overload!"));
    dark_signal_check();
    background_signal_check();
}

int32_t Tmain::dark_signal_check()
{
    const float average = check_range_average(*dark);
    dark_ok = !(average < tolerated_dark_average_minimum) && !(average > tolerated_dark_average_maximum);
    dark_ok_label->setText(dark_ok ? QString() : QStringLiteral("Check dark spectrum!"));
    return average < tolerated_dark_average_minimum ? 2 : average > tolerated_dark_average_maximum ? 1 : 0;
}

// Same codes as dark_signal_check, taken from ref. With the default band of 10 to 1000 an average
// of 8 answers 2 and shows the warning.
int32_t Tmain::background_signal_check()
{
    const float average = check_range_average(*ref);
    background_ok =
        !(average < tolerated_background_average_minimum) && !(average > tolerated_background_average_maximum);
    background_ok_label->setText(background_ok ? QString() : QStringLiteral("Check background spectrum!"));
    return average < tolerated_background_average_minimum   ? 2
           : average > tolerated_background_average_maximum ? 1
                                                            : 0;
}

// Looks at the average over the check range, not at the extremes as check_signal does, so a narrow
// peak alone may not count. Both write the same label, so the later call decides what it shows;
// signal_ok is left unchanged here. True means overload.
bool Tmain::raw_signal_check()
{
    const bool overload = check_range_average(*raw) > overload_threshold;
    signal_ok_label->setText(overload ? QStringLiteral("Signal overload!") : QString());
    return overload;
}

// The average is kept whether or not logging is on; the switch only decides about the line in the
// file. Kinds other than plain dark and background fall into the last branch, which includes the
// HDR kinds: 101 would be noted as a sample.
void Tmain::note_check_range_average()
{
    const float average = check_range_average(*raw);
    if (typ == measurement_kind::dark) {
        average_dark_signal = average;
        if (log_dark_signal)
            main_unit_checks::append_log_line(dark_log_file(), average);
    } else if (typ == measurement_kind::background) {
        average_background_signal = average;
        if (log_background_signal)
            main_unit_checks::append_log_line(background_log_file(), average);
    } else {
        average_sample_signal = average;
        if (log_sample_signal)
            main_unit_checks::append_log_line(sample_log_file(), average);
    }
}

// The name follows the window title at the time of the call, so a changed title starts another
// file and windows with the same title write to the same one. This holds for the two names below
// as well.
QString Tmain::dark_log_file() const
{
    return file_in_application_directory(windowTitle() + QStringLiteral(" dark signal.txt"));
}

QString Tmain::background_log_file() const
{
    return file_in_application_directory(windowTitle() + QStringLiteral(" background raw signal.txt"));
}

QString Tmain::sample_log_file() const
{
    return file_in_application_directory(windowTitle() + QStringLiteral(" sample raw signal.txt"));
}

// Sets the state instead of flipping it, so repeated calls do no harm, and keeps the menu's check
// mark in step.
void Tmain::sample_logging_on()
{
    log_sample_signal = true;
    log_sample_item->setChecked(true);
}

void Tmain::sample_logging_off()
{
    log_sample_signal = false;
    log_sample_item->setChecked(false);
}

// ---- Corrections ----

void Tmain::compute_dark_signal_factor()
{
    // Set before anything else, so that the early return and a dark sum of 0 both leave the
    // neutral factor instead of the one from the previous spectrum.
    dark_signal_factor = 1.0f;
    if (!dynamic_dark_correction || dark_signal_correction_range < 0)
        return;
    // With an empty raw or dark this becomes -1, the loop below does not run and the factor stays
    // 1.
    const auto last_common = int32_t(std::min(raw->y_data.size(), dark->y_data.size())) - 1;
    // The window reaches the range to both sides of the center and is clipped to the points both
    // spectra have: center 3 with range 5 covers points 0 to 8.
    const int32_t first = std::max(dark_signal_correction_center_point - dark_signal_correction_range, 0);
    const int32_t last = std::min(dark_signal_correction_center_point + dark_signal_correction_range, last_common);
    double raw_sum = 0.0;
    double dark_sum = 0.0;
    for (int32_t i = first; i <= last; ++i) {
        raw_sum += raw->y_data[size_t(i)];
        dark_sum += dark->y_data[size_t(i)];
    }
    // The quotient of the sums is used, not the mean of single quotients, so one dark point of 0
    // does not matter. Sums of 1210 for raw and 1100 for dark give 1.1.
    if (dark_sum != 0.0)
        dark_signal_factor = float(raw_sum / dark_sum);
}

void Tmain::subtract_straylight_from_raw_signal()
{
    // Factor 0 is the default and means no correction.
    if (straylight_factor == 0.0f)
        return;
    // The amount is fixed before the loop because the loop changes the very data it is averaged
    // from. An average of 200 with factor 0.05 takes 10 from each point; results are not held at
    // 0, so 4 becomes -6.
    const float amount = raw->average_of_interval(straylight_min, straylight_max) * straylight_factor;
    for (float& value : raw->y_data)
        value -= amount;
}

// Only tells the amount, worked out from raw as it stands, and changes no data. The sign is that
// of the change, so a subtraction of 10 appears as -10.
void Tmain::show_straylight_correction()
{
    show_message(QStringLiteral("Straylight correction: ")
                 + main_unit_checks::number_text(-straylight_factor
                                                 * raw->average_of_interval(straylight_min, straylight_max)));
}

// Sets fields only. The check marks of the log items are brought in line by
// follow_loaded_switches.
void Tmain::signal_check_set_default_values()
{
    overload_threshold = 64000.0f;
    check_range_minimum = 400.0f;
    check_range_maximum = 1000.0f;
    tolerated_dark_average_minimum = 0.0f;
    tolerated_dark_average_maximum = 1.0f;
    tolerated_background_average_minimum = 10.0f;
    tolerated_background_average_maximum = 1000.0f;
    log_dark_signal = log_background_signal = log_sample_signal = false;
    average_dark_signal = average_background_signal = average_sample_signal = 0.0f;
}

// With the factor at 0 the interval has no effect until a factor is entered.
void Tmain::straylight_set_default_values()
{
    straylight_min = 300.0f;
    straylight_max = 1000.0f;
    straylight_factor = 0.0f;
}

void Tmain::nonlinearity_coefficients_set_default_values()
{
    apply_nonlinearity_correction = false;
    nonlinearity_coefficient_1 = 0.0213261f;
    nonlinearity_coefficient_2 = 0.1552717f;
    nonlinearity_coefficient_3 = 0.05972628f;
}

// Center 6 and range 5 select points 1 to 11, which leaves out point 0.
void Tmain::dynamic_dark_correction_set_default_values()
{
    dynamic_dark_correction = false;
    dark_signal_correction_center_point = 6;
    dark_signal_correction_range = 5;
    dark_signal_factor = 1.0f;
}

void Tmain::glass_gap_set_default_values()
{
    glass_gap_training_scans = 100;
    glass_gap_max_reference_scans = 100;
    glass_gap_max_sample_scans = 100;
    glass_gap_avg_signal_threshold = 0.02f;
}

// ---- Input boxes and toggles ----

void Tmain::edit_overload_threshold()
{
    main_unit_checks::ask_ignoring(QStringLiteral("Overload threshold"),
                                   QStringLiteral("Set threshold for overload warning: "), overload_threshold,
                                   single_to_string(overload_threshold, 0, 2).trimmed());
}

void Tmain::edit_check_setting(check_setting setting)
{
    using namespace main_unit_checks;
    // The pointer to member names a field without naming a window, so one static table can serve
    // all windows.
    struct box {
        const QString& caption;
        const char16_t* prompt;
        float Tmain::*value;
    };
    // The rows are picked by the number of the check_setting value, so their order has to match
    // that enumeration; a new setting needs its row at the same place.
    static const box boxes[] = {
        {signal_check_caption, u"Set minimum of spectral interval for signal check: ", &Tmain::check_range_minimum},
        {signal_check_caption, u"Set maximum of spectral interval for signal check: ", &Tmain::check_range_maximum},
        {dark_check_caption, u"Set minimum of tolerated dark signal average: ", &Tmain::tolerated_dark_average_minimum},
        {dark_check_caption, u"Set maximum of tolerated dark signal average: ", &Tmain::tolerated_dark_average_maximum},
        {background_check_caption, u"Set minimum of tolerated background signal average: ",
         &Tmain::tolerated_background_average_minimum},
        {background_check_caption, u"Set maximum of tolerated background signal average: ",
         &Tmain::tolerated_background_average_maximum},
    };
    const box& chosen = boxes[size_t(setting)];
    float& value = this->*chosen.value;
    ask_ignoring(chosen.caption, QString::fromUtf16(chosen.prompt), value, number_text(value));
}

void Tmain::edit_nonlinearity_coefficient(int32_t number)
{
    float* coefficients[] = {&nonlinearity_coefficient_1, &nonlinearity_coefficient_2, &nonlinearity_coefficient_3};
    // The number comes from the menu and counts from 1; anything outside 1 to 3 would index past
    // the array.
    if (number < 1 || number > 3)
        return;
    float& coefficient = *coefficients[number - 1];
    main_unit_checks::ask_ignoring(main_unit_checks::nonlinearity_caption,
                                   QStringLiteral("Coefficient %1: ").arg(number), coefficient,
                                   single_to_string(coefficient, 0, 8).trimmed());
}

// The center is an index into the data points, not a wavelength. It is stored as entered and
// clipped only in compute_dark_signal_factor; a window lying wholly beyond the data gives factor
// 1.
void Tmain::edit_dark_correction_center_point()
{
    main_unit_checks::ask_ignoring(main_unit_checks::dynamic_dark_caption, QStringLiteral("Center point: "),
                                   dark_signal_correction_center_point);
}

// Range 0 uses the center point alone, and a negative range makes compute_dark_signal_factor stop
// at factor 1.
void Tmain::edit_dark_correction_range()
{
    main_unit_checks::ask_ignoring(main_unit_checks::dynamic_dark_caption, QStringLiteral("Range: "),
                                   dark_signal_correction_range);
}

void Tmain::edit_glass_gap_training_scans()
{
    main_unit_checks::ask_scans(QStringLiteral("Number of training scans: "), glass_gap_training_scans);
}

void Tmain::edit_glass_gap_max_reference_scans()
{
    main_unit_checks::ask_scans(QStringLiteral("Maximum number of scans when searching glass gap: "),
                                glass_gap_max_reference_scans);
}

void Tmain::edit_glass_gap_max_sample_scans()
{
    main_unit_checks::ask_scans(QStringLiteral("Maximum number of scans when searching sample: "),
                                glass_gap_max_sample_scans);
}

void Tmain::edit_glass_gap_threshold()
{
    using namespace main_unit_checks;
    ask_real(glass_gap_caption, QStringLiteral("Threshold for average signal to separate gaps and samples: "),
             glass_gap_avg_signal_threshold, QStringLiteral(" could not be converted to a number. Try again!"));
}

void Tmain::edit_straylight_correction()
{
    using namespace main_unit_checks;
    const QString complaint = QStringLiteral(" could not be converted to a number. Try again.");
    // Each box stores its value at once. Cancelling one keeps that value but does not end the
    // sequence, so the remaining boxes and the closing message still appear.
    ask_real(straylight_caption, QStringLiteral("Enter range minimum: "), straylight_min, complaint);
    ask_real(straylight_caption, QStringLiteral("Enter range maximum: "), straylight_max, complaint);
    ask_real(straylight_caption, QStringLiteral("Enter factor: "), straylight_factor, complaint);
    show_straylight_correction();
}

// The field is the master and the check mark is set from it, so the two agree whether the call
// comes from the menu, where Qt has already flipped the mark, or from code. The four toggles below
// work the same way.
void Tmain::toggle_nonlinearity_correction()
{
    apply_nonlinearity_correction = !apply_nonlinearity_correction;
    nonlinearity_item->setChecked(apply_nonlinearity_correction);
}

void Tmain::toggle_dynamic_dark_correction()
{
    dynamic_dark_correction = !dynamic_dark_correction;
    dynamic_dark_item->setChecked(dynamic_dark_correction);
}

void Tmain::toggle_log_dark_signal()
{
    log_dark_signal = !log_dark_signal;
    log_dark_item->setChecked(log_dark_signal);
}

void Tmain::toggle_log_background_signal()
{
    log_background_signal = !log_background_signal;
    log_background_item->setChecked(log_background_signal);
}

void Tmain::toggle_log_sample_signal()
{
    log_sample_signal = !log_sample_signal;
    log_sample_item->setChecked(log_sample_signal);
}

// Copies the switches to the menu after the fields were changed directly. The items must exist by
// then, so build_options_menu has to run first.
void Tmain::follow_loaded_switches()
{
    nonlinearity_item->setChecked(apply_nonlinearity_correction);
    dynamic_dark_item->setChecked(dynamic_dark_correction);
    log_dark_item->setChecked(log_dark_signal);
    log_background_item->setChecked(log_background_signal);
    log_sample_item->setChecked(log_sample_signal);
}

void Tmain::build_options_menu()
{
    using namespace main_unit_checks;
    Options1 = new QMenu(QStringLiteral("Options"), this);
    // Inserted in front of the Help menu, so the menu bar and Help1 must already exist.
    MainMenu1->insertMenu(Help1, Options1);
    QMenu& options = *Options1;

    QMenu& quality = *options.addMenu(QStringLiteral("Signal quality"));
    item(quality, QStringLiteral("Overload threshold"), *this, [this] { edit_overload_threshold(); });
    const std::pair<const char*, check_setting> settings[] = {
        {"Check range: Minimum", check_setting::range_minimum},
        {"Check range: Maximum", check_setting::range_maximum},
        {"Dark signal: Tolerated average value minimum", check_setting::dark_minimum},
        {"Dark signal: Tolerated average value maximum", check_setting::dark_maximum},
        {"Background signal: Tolerated average value minimum", check_setting::background_minimum},
        {"Background signal: Tolerated average value maximum", check_setting::background_maximum},
    };
    // The setting is captured by value because the table is local and gone by the time an item is
    // chosen.
    for (const auto& [caption, setting] : settings)
        item(quality, QString::fromLatin1(caption), *this, [this, setting] { edit_check_setting(setting); });

    QMenu& logs = *options.addMenu(QStringLiteral("Log ..."));
    // The three log items are kept in members because the toggles, follow_loaded_switches and the
    // sample logging calls set their check marks later.
    log_dark_item = check_item(logs, QStringLiteral("Dark signal"), *this, [this] { toggle_log_dark_signal(); });
    log_background_item =
        check_item(logs, QStringLiteral("Background signal"), *this, [this] { toggle_log_background_signal(); });
    log_sample_item = check_item(logs, QStringLiteral("Sample signal"), *this, [this] { toggle_log_sample_signal(); });

    dynamic_dark_item = check_item(options, QStringLiteral("Dynamic dark signal correction"), *this,
                                   [this] { toggle_dynamic_dark_correction(); });
    QMenu& dark_parameters = *options.addMenu(QStringLiteral("Dynamic dark correction parameters"));
    item(dark_parameters, QStringLiteral("Center point"), *this, [this] { edit_dark_correction_center_point(); });
    item(dark_parameters, QStringLiteral("Range"), *this, [this] { edit_dark_correction_range(); });

    nonlinearity_item = check_item(options, QStringLiteral("Apply nonlinearity correction"), *this,
                                   [this] { toggle_nonlinearity_correction(); });
    QMenu& coefficients = *options.addMenu(QStringLiteral("Nonlinearity coefficients"));
    // The captured number runs from 1 to 3, as edit_nonlinearity_coefficient expects, and is also
    // the item's caption.
    for (int32_t number = 1; number <= 3; ++number)
        item(coefficients, QString::number(number), *this, [this, number] { edit_nonlinearity_coefficient(number); });

    item(options, QStringLiteral("Floating background: Set number of spectra to be averaged"), *this,
         [this] { floating_background_dialog(); });

    QMenu& glass_gap = *options.addMenu(glass_gap_caption);
    item(glass_gap, QStringLiteral("set number of training scans"), *this, [this] { edit_glass_gap_training_scans(); });
    item(glass_gap, QStringLiteral("set maximum number of scans to find glass gap"), *this,
         [this] { edit_glass_gap_max_reference_scans(); });
    item(glass_gap, QStringLiteral("set maximum number of scans to find sample"), *this,
         [this] { edit_glass_gap_max_sample_scans(); });
    item(glass_gap, QStringLiteral("set average signal threshold to separate gaps and samples"), *this,
         [this] { edit_glass_gap_threshold(); });
    item(options, straylight_caption, *this, [this] { edit_straylight_correction(); });

    // Items appear in the order they are added, so this call places the stability entries between
    // the straylight and HDR items.
    build_stability_menu(options);
    item(options, QStringLiteral("HDR parameters"), *this, [this] { edit_hdr_parameters(); });
}
