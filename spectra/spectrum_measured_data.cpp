// The measured spectrum of a simulated spectrum: imports and what follows them (division by 100,
// smoothing, the reference factor, validation, the WVASE32 angle), smoothing, acquisition, the
// target-spectrum copies and the automatic export of the simulated values.

#include "spectra/spectrum_simulation.h"

#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/memo_dialog.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/fields/spectrum_clipboard.h"
#include "objects/fields/spectrum_processing.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_exchange.h"
#include "spectra/spectra_main_window.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_questions.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <span>

namespace {
namespace spectrum_measured_data_unit {

const QString line_break = QStringLiteral("\n\r");
const QString validation_error = QStringLiteral("Error in validation of measured data");

// The point of a position on the measured spectrum: the integer part of
// (x - min) (n - 1) / (max - min), within the points.
int32_t measured_index(const Tgeneric_y_field& measured, float x)
{
    // With 101 points from 400 to 500, last is 100 and x = 450.7 gives r = 50.7, hence index 50.
    // With one point or none, last is 0 and so is every result.
    const int32_t last = std::max(measured.no_points - 1, 0);
    // A range that runs downwards works as well, because numerator and denominator change sign
    // together: from 500 to 400, x = 475 lies at a quarter of the way.
    const long double r = (static_cast<long double>(x) - measured.min) * last /
                          (static_cast<long double>(measured.max) - measured.min);
    // Written as a negation so that NaN, which an empty range yields for x = min, also ends at
    // index 0. Both limits are tested before the cast, since converting an infinite or too large
    // value to int32_t is undefined.
    if (!(r > 0))
        return 0;
    if (r >= last)
        return last;
    return static_cast<int32_t>(r);
}

std::span<float> stored_values(Tgeneric_y_field& measured)
{
    // The smaller of no_points and the vector's length bounds the span, so loops over it stay
    // inside y_data even if the two disagree. The span is a view: writing to it changes the
    // measurement, and resizing y_data invalidates it.
    const auto n = size_t(std::clamp(measured.no_points, 0, int32_t(measured.y_data.size())));
    return std::span<float>(measured.y_data).first(n);
}

// The rule's operator: the first "<", else the first ">", else the first "="; -1 without one.
qsizetype operator_position(const QString& rule)
{
    // The order of the operators decides, not their position in the text: "a>1<2" is split at "<",
    // although ">" comes first.
    for (const QChar op : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('=')}) {
        const qsizetype at = rule.indexOf(op);
        if (at >= 0)
            return at;
    }
    return -1;
}

// Which file a name stands for and when it was last written; the writers replace a file by a new
// one, so a successful write changes the inode or at least the modification time.
struct file_stamp {
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};

    // A missing file is no error here: exists stays false and the other fields keep their zeros,
    // which written_since takes into account.
    explicit file_stamp(const QString& file_name)
    {
        struct stat status {};
        exists = ::stat(QFile::encodeName(file_name).constData(), &status) == 0;
        if (exists) {
            inode = status.st_ino;
            modified = status.st_mtim;
        }
    }
    bool written_since(const file_stamp& before) const
    {
        // A file that did not exist before counts as written as soon as it exists. The nanoseconds
        // are compared too, because two writes can fall into the same second.
        return exists && (!before.exists || inode != before.inode || modified.tv_sec != before.modified.tv_sec ||
                          modified.tv_nsec != before.modified.tv_nsec);
    }
};

// Copies one spectrum into another through a private temporary SPC file, which holds range and
// values; the unit is carried over as well. False, the destination unchanged, when the export
// refused (it has said why: values the file cannot hold).
template <class From, class To>
bool copy_through_spc(From& from, To& to)
{
    const QString file = temporary_filename_in_user_folder();
    // The export reports nothing back, so the presence of the file afterwards is the test for
    // success. The destination is touched only after that test.
    from.export_spc(file);
    if (!QFile::exists(local_path(file)))
        return false;
    to.import_spc(file);
    QFile::remove(local_path(file));
    // Range and point count are handed back just as the import left them; only the unit is taken
    // from the source.
    to.set_range(to.min, to.max, to.no_points, from.spectral_unit);
    return true;
}

// Common answer of set_emissivity and edit_u_value_parameters when my_u_value is null.
void refuse_u_value()
{
    show_error_message(QStringLiteral("Error: The U-value computation is not available!"));
}

}  // namespace spectrum_measured_data_unit
}  // namespace

// ---- Imports ----

void TSpectrum_simulation::Import1Click()
{
    experiment->import_dialog.title = name() + QStringLiteral(" data import");
    // Has to run before the dialog: it sets the spectrum type and angle to look for and clears the
    // detection flag that after_import_action reads.
    prepare_wvase32_import();
    // The global function of the same name does the reading; without the leading colons the member
    // would be meant. Leaving here when nothing was read keeps the old values from being corrected
    // twice, for instance from 50 to 0.5 and then to 0.005.
    if (!::Import1Click(*experiment, experiment->import_dialog))
        return;
    after_import_action();
    // The simulation is computed again because after_import_action may have taken over a new angle
    // of incidence from the file.
    recalc();
    update_data();
}

// A refused read leaves the measured data as they were, which must not be corrected again.
void TSpectrum_simulation::import_measured_from_workbook()
{
    if (!import_workbook(*experiment))
        return;
    after_import_action();
    update_plot();
}

void TSpectrum_simulation::import_measured_from_workbook_row()
{
    if (!import_workbook_row(*experiment))
        return;
    // No redraw is needed here, since after_import_action ends with one.
    after_import_action();
}

void TSpectrum_simulation::import_measured_from_clipboard()
{
    if (!::data_from_clipboard(*experiment))
        return;
    after_import_action();
    recalc();
    update_data();
}

void TSpectrum_simulation::prepare_wvase32_import()
{
    // A search string entered by the user takes precedence, together with the angle entered for
    // it. Only without one are type and angle derived from the simulation's own settings.
    if (!wvase32_search_string.isEmpty()) {
        experiment->wvase32_spectrum_type = wvase32_search_string;
        experiment->wvase32_search_angle = wvase32_search_angle;
    } else {
        // At normal incidence the polarization setting is ignored and "u" is used, from the front
        // (0) as well as from the back (180).
        const bool normal = incidence_angle == 0.0f || incidence_angle == 180.0f;
        QString type = normal ? QStringLiteral("u")
                              : QString(QLatin1Char(polarization_type == 0   ? 's'
                                                    : polarization_type == 1 ? 'p'
                                                                             : 'u'));
        // Angles above 90 degrees mean light from the back side, and the search angle is then
        // measured from that side. Reflectance with s polarization at 120 degrees looks for "sRr"
        // at 60 degrees; transmittance with p polarization at 30 degrees looks for "pT" at 30.
        const bool back_side = incidence_angle > 90.0f;
        experiment->wvase32_search_angle = back_side ? 180.0f - incidence_angle : incidence_angle;
        switch (spectrum_type) {
        case reflectance:
        case atr:
        case reflection_absorbance:
            type += back_side ? QStringLiteral("Rr") : QStringLiteral("Rb");
            break;
        case transmittance:
        case absorbance:
            type += back_side ? QStringLiteral("Tr") : QStringLiteral("T");
            break;
        // Other spectrum types add nothing, so the search text is the polarization letter alone.
        default:
            break;
        }
        experiment->wvase32_spectrum_type = type;
    }
    // Cleared in both cases, so that an angle found in an earlier file is not taken for one found
    // by the coming import.
    experiment->wvase32_angle_detected = false;
}

// Changes the measured values in place: multiplying turns values relative to the reference into
// absolute ones, dividing reverses this. A measured 0.8 with a reference of 0.9 becomes 0.72. Each
// call applies the factor once more, so it must run once per set of data.
void TSpectrum_simulation::apply_reference_to_measured(bool multiply)
{
    const std::span<float> values = spectrum_measured_data_unit::stored_values(*experiment);
    for (size_t i = 0; i < values.size(); ++i) {
        // The reference is read at the wavenumber of the measured point, not at the same index, so
        // the two spectra may have different grids and units.
        const float reference = reference_field->interpol(experiment->wavenumber_from_point(int32_t(i)));
        values[i] = multiply ? values[i] * reference : values[i] / reference;
    }
}

// Common last stage of file, workbook, clipboard and spectrometer input. It expects freshly read
// values, because the division, the smoothing and the reference factor all overwrite them; a
// second call on the same data would apply them again.
void TSpectrum_simulation::after_import_action()
{
    if (divide_by_100)
        experiment->divide_by_100();
    // Smoothing comes before the reference factor and therefore acts on the measured values alone,
    // leaving the structure of the reference as it is.
    if (smooth_after_import)
        do_data_smoothing();
    // A combining formula that mentions REFERENCE, in capitals and at any position, switches this
    // multiplication off.
    if (!combining_formula.contains(QStringLiteral("REFERENCE")))
        apply_reference_to_measured(true);
    // Only a warning: the data stay and the remaining steps are carried out.
    if (experiment->spectral_unit != spectral_unit)
        show_error_message(QStringLiteral("Warning: Spectral unit of experiment does not match that of the simulation!"));
    // Placed after the corrections so that the rules judge the values as they will be used, not as
    // they were read.
    measured_data_validation_ok = measured_data_validation();
    if (experiment->wvase32_angle_detected) {
        incidence_angle = experiment->wvase32_file_angle;
        // The text is rewritten together with the number so that both show the same angle, before
        // update_angles is called.
        angle_text = single_to_string(incidence_angle, 6, 2);
        update_angles();
    }
    paint_mode = 10;
    update_plot();
}

// ---- Smoothing ----

void TSpectrum_simulation::do_data_smoothing()
{
    using spectrum_measured_data_unit::measured_index;
    // The limits are looked up on the measured grid, so they count in the unit of the measured
    // spectrum. Limits outside the data move to the first or last point.
    smooth_range(spectrum_measured_data_unit::stored_values(*experiment), measured_index(*experiment, smooth_wn_min),
                 measured_index(*experiment, smooth_wn_max), smooth_times);
}

// Leaves the deviation of each measured value from its smoothed curve. The smoothing works on a
// copy, as the unsmoothed values are still needed for the subtraction. The plot is not redrawn
// here.
void TSpectrum_simulation::subtract_average()
{
    const std::span<float> values = spectrum_measured_data_unit::stored_values(*experiment);
    // A single value has no neighbours to average with and stays as it is.
    if (values.size() < 2)
        return;
    std::vector<float> average(values.begin(), values.end());
    // Two points are handled separately by their mean: 2 and 4 have the average 3 and become -1
    // and 1. One pass already makes both equal, so further passes would change nothing.
    if (average.size() == 2) {
        if (smooth_times > 0)
            average[0] = average[1] = static_cast<float>((static_cast<long double>(average[0]) + average[1]) / 2);
    } else {
        // Covers the whole spectrum; the limits smooth_wn_min and smooth_wn_max do not apply here.
        smooth_range(average, 0, int32_t(average.size()) - 1, smooth_times);
    }
    for (size_t i = 0; i < values.size(); ++i)
        values[i] -= average[i];
}

void TSpectrum_simulation::Smoothexperimentaldata1Click()
{
    // The answers are collected in local copies, and the settings change only after all three
    // questions have been answered. Cancelling any of them ends the chain and leaves the settings
    // alone. As the questions are evaluated from left to right, the check of the maximum already
    // sees the new minimum. The last check accepts positive whole numbers only: 3 passes, 2.5 is
    // asked again.
    float minimum = smooth_wn_min;
    float maximum = smooth_wn_max;
    float times = float(smooth_times);
    if (!ask_number_until_valid(QStringLiteral("Spectral range for smooting operation"), QStringLiteral("Minimum: "),
                                single_to_string(minimum, 0, 2), [](float v) { return v > 0.0f; }, minimum) ||
        !ask_number_until_valid(QStringLiteral("Spectral range for smoothing operation"), QStringLiteral("Maximum: "),
                                single_to_string(maximum, 0, 2), [minimum](float v) { return v > minimum; },
                                maximum) ||
        !ask_number_until_valid(QStringLiteral("Data smoothing operation"),
                                QStringLiteral("Number of 3-point smoothing operations: "),
                                integer_to_string(smooth_times, 0),
                                [](float v) { return v > 0.0f && v == float(int32_t(v)); }, times))
        return;
    smooth_wn_min = minimum;
    smooth_wn_max = maximum;
    smooth_times = int32_t(times);
    Repeatdatasmooting1Click();
}

void TSpectrum_simulation::Repeatdatasmooting1Click()
{
    // Works on the values as they now stand, so each call smooths the result of the previous one
    // further. The unsmoothed data are not kept.
    do_data_smoothing();
    paint_mode = 10;
    update_plot();
}

// ---- Validation ----

bool TSpectrum_simulation::measured_data_validation()
{
    using namespace spectrum_measured_data_unit;
    // An empty list of rules counts as passed. After a failure the loop goes on, so that one run
    // reports every rule that cannot be evaluated.
    bool all_hold = true;
    for (const QString& rule : validate_measured_spectra_rules) {
        const qsizetype at = operator_position(rule);
        if (at < 0) {
            show_message(QStringLiteral("Validation rule without operator (<, > or =): ") + rule);
            all_hold = false;
            continue;
        }
        // The rule "F < 0.5" is split into the request "F" and the limit "0.5"; blanks around both
        // are dropped.
        const QString request = rule.left(at).trimmed();
        const QString limit_text = rule.mid(at + 1).trimmed();
        float value = 0.0f;
        if (!evaluate_request(request, value)) {
            message_board_message(validation_error + line_break + QStringLiteral("The function ") + request +
                                  QStringLiteral(" could not be evaluated!"));
            all_hold = false;
            continue;
        }
        float limit = 0.0f;
        if (!number_from_string(limit_text, limit)) {
            message_board_message(validation_error + line_break + limit_text +
                                  QStringLiteral(" could not be converted to a number!"));
            all_hold = false;
            continue;
        }
        const QChar op = rule[at];
        // The limit itself does not satisfy "<" or ">": for "F < 0.5" a value of 0.4 holds and 0.5
        // does not. "=" demands exact equality of the two floats, and a NaN value fails with all
        // three operators.
        const bool holds = op == QLatin1Char('<') ? value < limit : op == QLatin1Char('>') ? value > limit : value == limit;
        all_hold = all_hold && holds;
    }
    return all_hold;
}

void TSpectrum_simulation::edit_validation_rules()
{
    QStringList rules = validate_measured_spectra_rules;
    if (!edit_lines_in_memo_dialog(QStringLiteral("Validation rules for measured spectrum"), rules))
        return;
    // The new rules are applied at once to the present measured data, so the stored result belongs
    // to the rules now in force.
    validate_measured_spectra_rules = rules;
    measured_data_validation_ok = measured_data_validation();
    show_message(measured_data_validation_ok ? QStringLiteral("Validation ok") : QStringLiteral("Validation failed!"));
}

// ---- Acquisition ----

void TSpectrum_simulation::get_acquired_spectrum()
{
    if (!my_spectrometer)
        return;
    // A device of this sort hands back a spectrum it was given, so it must receive the simulated
    // values before export_spectrum asks for the result.
    if (my_spectrometer->returns_given_spectrum()) {
        const auto n = size_t(std::clamp(no_points, 0, int32_t(y_data.size())));
        my_spectrometer->acquire_given_spectrum(min, max, no_points, spectral_unit,
                                                std::vector<float>(y_data.begin(), y_data.begin() + long(n)));
    }
    // The present measured range is the starting point; whatever export_spectrum leaves in these
    // variables becomes the new range of the measurement.
    float minimum = experiment->min;
    float maximum = experiment->max;
    int32_t points = experiment->no_points;
    spec_unit_type unit = experiment->spectral_unit;
    std::vector<float> values;
    my_spectrometer->export_spectrum(minimum, maximum, points, unit, values, spectrometer_spectrum_index);
    // Brings the values to the announced number of points: missing ones become 0, surplus ones are
    // cut off, and a negative count gives none. The measured y_data thus agrees with the point
    // count set next.
    values.resize(size_t(std::max(points, 0)), 0.0f);
    experiment->set_range(minimum, maximum, points, unit);
    experiment->y_data = std::move(values);
    // Acquired values go through the same corrections and validation as imported ones.
    after_import_action();
}

void TSpectrum_simulation::show_spectrometer_assignment()
{
    if (!my_spectrometer) {
        show_message(QStringLiteral("No spectrometer assigned."));
        return;
    }
    show_message(QStringLiteral("Spectrometer assignment:\n\r\n\rSpectrometer: ") + my_spectrometer->name() +
                 QStringLiteral("\n\r    Spectrum: ") + my_spectrometer->name_of_spectrum(spectrometer_spectrum_index));
}

// ---- Measured values ----

void TSpectrum_simulation::delete_measurement()
{
    // The measurement is not left empty: one point with the value 0 remains, over the range and in
    // the unit of the simulation.
    experiment->set_range(min, max, 1, spectral_unit);
    experiment->y_data.assign(1, 0.0f);
    update_data();
    update_plot();
}

void TSpectrum_simulation::set_experimental_values(float value)
{
    // The former measured grid is given up for that of the simulation, so the constant has one
    // value per simulated point.
    experiment->set_range(min, max, no_points, spectral_unit);
    experiment->y_data.assign(size_t(std::max(no_points, 0)), value);
    update_data();
    update_plot();
}

void TSpectrum_simulation::show_the_target_spectrum()
{
    show_target_spectrum = true;
    update_plot();
}

void TSpectrum_simulation::hide_the_target_spectrum()
{
    show_target_spectrum = false;
    update_plot();
}

void TSpectrum_simulation::save_simulated_spectrum_as_measured_spectrum()
{
    // The copy bypasses after_import_action: simulated values need neither the division by 100 nor
    // the reference factor. If the export refuses, the old measurement stays.
    spectrum_measured_data_unit::copy_through_spc(*this, *experiment);
}

void TSpectrum_simulation::save_simulated_spectrum_as_target_spectrum()
{
    // The target is switched on only after a successful copy; otherwise its visibility remains
    // unchanged.
    if (spectrum_measured_data_unit::copy_through_spc(*this, *target_spectrum))
        show_target_spectrum = true;
}

void TSpectrum_simulation::flip_measured_and_target_spectrum()
{
    using spectrum_measured_data_unit::copy_through_spc;
    // Holds the measured spectrum while the target overwrites it. The chain stops at the first
    // refused copy, so a target that cannot be exported leaves both spectra as they were.
    nv_y_field measured_copy(QStringLiteral("measured copy"));
    // The measured values went through a file already: copied back they fit.
    if (copy_through_spc(*experiment, measured_copy) && copy_through_spc(*target_spectrum, *experiment))
        copy_through_spc(measured_copy, *target_spectrum);
}

void TSpectrum_simulation::set_emissivity(const QString& position, float value)
{
    if (my_u_value)
        my_u_value->set_emissivity(position, value);
    else
        spectrum_measured_data_unit::refuse_u_value();
}

void TSpectrum_simulation::edit_u_value_parameters()
{
    if (my_u_value)
        my_u_value->edit_parameters();
    else
        spectrum_measured_data_unit::refuse_u_value();
}

// ---- WVASE32 and resolution dialogs ----

void TSpectrum_simulation::edit_wvase32_search_string()
{
    // Confirming an empty text is allowed and makes prepare_wvase32_import derive the type from
    // the simulation again.
    QString answer = wvase32_search_string;
    if (my_inputbox(QStringLiteral("Import WVASE32 data"),
                    QStringLiteral("Enter spectrum type to search for (pT, sT, uT, pR, sR, uR, pRb, sRb, uRb, pRr, "
                                   "sRr, uRr):"),
                    answer))
        wvase32_search_string = answer;
}

void TSpectrum_simulation::edit_wvase32_search_angle()
{
    QString answer = single_to_string(wvase32_search_angle, 0, 3);
    // Repeats until the text is a number or the user cancels. The rejected text stays in the input
    // box for correction, and the stored angle changes only after a successful conversion.
    for (;;) {
        if (!my_inputbox(QStringLiteral("Import WVASE32 data"), QStringLiteral("Enter angle of incidence:"), answer))
            return;
        float angle = 0.0f;
        if (number_from_string(answer, angle)) {
            wvase32_search_angle = angle;
            return;
        }
        show_message(QStringLiteral("Error converting this string to a number: ") + answer);
    }
}

void TSpectrum_simulation::edit_resolution()
{
    QString answer = single_to_string(resolution, 10, 4);
    const QString prompt = QStringLiteral("Resolution [") + unitstring_from_unit(spectral_unit) + QStringLiteral("]");
    for (;;) {
        if (!my_inputbox(QStringLiteral("Change spectral resolution"), prompt, answer))
            return;
        if (number_from_string(answer, resolution))
            break;
    }
    // Reached only with a valid number; cancelling returns earlier and saves the recalculation.
    recalc();
    update_plot();
}

// ---- Automatic export ----

void TSpectrum_simulation::set_export_filename_and_format()
{
    // The format number counts the filters below from 1, and process_automation_step chooses its
    // writer by the same number: 3 stands for *.spc in both. The order of the filters must
    // therefore not be changed on one side alone.
    int filter_index = automation_export_format;
    const QString file = dialogs().save_file_name(
        name() + QStringLiteral(": Save spectrum"), automation_export_file,
        QStringLiteral("KELDO standard format|*.std|xy-format (spreadsheet)|*.xy|SpectraCalc format|*.spc|"
                       "Perkin-Elmer format|*.sp|Comma separated text file|*.csv|Woollam text file|*.dat|"
                       "Excel file|*.xlsx"),
        filter_index);
    // Without a file name both the old name and the old format are kept, so the two continue to
    // match.
    if (file.isEmpty())
        return;
    automation_export_file = file;
    automation_export_format = filter_index;
}

void TSpectrum_simulation::process_automation_step(const QDateTime&, int32_t, int32_t)
{
    if (!automation_export)
        return;
    // The writer is chosen once and then called through this pointer, so all formats share the
    // loop with its repetitions and its check.
    void (generic_y_field_impl<Tgeneric_field>::*writer)(const QString&) = nullptr;
    switch (automation_export_format) {
    case 1:
        writer = &generic_y_field_impl<Tgeneric_field>::export_standard_2;
        break;
    case 2:
        writer = &generic_y_field_impl<Tgeneric_field>::export_xy_2;
        break;
    case 3:
        writer = &generic_y_field_impl<Tgeneric_field>::export_spc;
        break;
    case 4:
        writer = &generic_y_field_impl<Tgeneric_field>::export_sp;
        break;
    default:
        message_board_message(name() + QStringLiteral(": automatic export writes nothing in format ") +
                              QString::number(automation_export_format) + u'.');
        return;
    }
    constexpr int attempts = 5;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The writers return nothing, so success is read from the file itself. The stamp is taken
        // anew before each attempt, to compare the file with its state just before that attempt.
        const spectrum_measured_data_unit::file_stamp before(automation_export_file);
        (this->*writer)(automation_export_file);
        if (spectrum_measured_data_unit::file_stamp(automation_export_file).written_since(before))
            return;
        // The pause after a failed attempt, split into five short delays, gives whatever blocks
        // the file time to release it.
        for (int wait = 0; wait < 5; ++wait)
            Delay(100);
    }
    show_message(QStringLiteral("Exporting data failed 5 times - I have given up!"));
}

QString TSpectrum_simulation::filename_for_automatic_spectrum_export(const QString& extension)
{
    spectra_main_window* window = main_window_of(*this);
    // Without a main window there is neither a folder nor a sample description to build from, and
    // the caller gets an empty name.
    if (!window)
        return QString();
    // The dot is added here, so the extension is passed without it: "spc", not ".spc".
    return automatic_spectrum_file_name(window->path_for_automatic_spectrum_export(), window->sample_description(),
                                        name(), window->sample_position_x(), window->sample_position_y(),
                                        window->sample_position_z(), u'.' + extension);
}
