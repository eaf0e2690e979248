/*
 * Keeps the shared state and behaviour of a quantity computed from a spectrum: value, target,
 * weight, display settings, stream storage, editing and its contribution to a fit. A computation
 * starts with begin_computation(), which drops the previous result and hands out the spectrum
 * data, and may ask require_table() for weighting data; valid_result then decides whether
 * shown_value() prints a number. Value and target are kept unscaled, with factor applied when text
 * is made for display. The spectrum is identified by its position in spec_list, so stepping,
 * saving and loading depend on that list.
 */
#include "integral_quantities/integral_quantity.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/integral_quantity_dialog.h"
#include "integral_quantities/main_window_service.h"
#include "objects/generic_list.h"
#include "objects/report_window_service.h"
#include "spectra/spectrum_simulation.h"

#include <QRandomGenerator>
#include <QTreeWidgetItem>

#include <array>
#include <cmath>

namespace {
namespace integral_quantity_unit {

// Generations above which the stream holds these fields.
constexpr long double display_fields_above = 2.14L;
constexpr long double penalty_shape_above = 3.57L;
constexpr long double internal_quantity_above = 4.61L;
constexpr long double target_interval_above = 5.02L;

// The spectrum index stored for a spectrum set without a spectra list.
constexpr int32_t spectrum_without_list = -2;

// Separates the two ends of a typed target interval, as in "0.3 ... 0.5";
// target_value_definition() writes the same three dots, so its interval text can be parsed back.
const QString interval_mark = QStringLiteral("...");

// A target number as the target definition writes it.
QString target_number_text(float value, uint8_t decimals)
{
    return single_to_string(value, 10, decimals).trimmed();
}

}  // namespace integral_quantity_unit
}  // namespace

integral_quantity::integral_quantity() : nv_generic_keldo_object(QString())
{
    type_spec.assign(QStringLiteral("Null"));
    build_penalty_shape_func();
}

integral_quantity::~integral_quantity()
{
    // The tree node belongs to this object only when use_treeview is set; otherwise it is left
    // alone.
    if (use_treeview)
        delete my_tree_node;
}

// The nickname wins over the kind's own text, so callers get a label even when the user has given
// none.
QString integral_quantity::name() const
{
    return nickname.isEmpty() ? quantity() : nickname;
}

// ---- The operations of every kind ----

void integral_quantity::compute()
{
    // 24 random bits: the single is below 1 for certain.
    thevalue = float(QRandomGenerator::global()->bounded(1u << 24)) / float(1u << 24);
}

QString integral_quantity::generation_too_low_message() const
{
    const QString line_break = QStringLiteral("\n\r");
    return full_name() + line_break + QStringLiteral("Integral quantity reports error!!") + line_break +
           QStringLiteral("Object generation of file is too low to save the object.") + line_break +
           QStringLiteral("Required object generation: ") + single_to_string(required_object_generation, 6, 4);
}

// Order and types of the writes must match the reads in load_config(), because the stream carries
// no field names. The conditions here test program_object_version, while loading tests
// file_object_version. With generation 4.0, for example, the display fields and the penalty
// formula are written, but neither the internal quantity nor the target interval.
void integral_quantity::store_config(QIODevice& stream)
{
    using namespace integral_quantity_unit;
    if (program_object_version < required_object_generation)
        show_message(generation_too_low_message());

    // -1 stands for no spectrum, and spectrum_index() also gives it for a spectrum that is not in
    // the list. A spectrum held without any list gets its own mark, so that loading does not take
    // it for "none".
    int32_t stored_index = -1;
    if (the_spectrum_object)
        stored_index = spec_list ? spectrum_index() : spectrum_without_list;
    write_single(stream, thevalue);
    write_single(stream, target_value);
    write_int32(stream, stored_index);
    write_int32(stream, spectrum_internal);
    write_bool(stream, optimization);
    write_single(stream, weight);
    if (generation_above(program_object_version, display_fields_above)) {
        write_single(stream, factor);
        write_uint8(stream, decimals);
        save_string_to_stream(nickname, stream);
        save_string_to_stream(the_unit, stream);
    }
    if (generation_above(program_object_version, penalty_shape_above))
        save_string_to_stream(penalty_shape_function, stream);
    if (generation_above(program_object_version, internal_quantity_above))
        save_string_to_stream(my_internal_quantity, stream);
    if (generation_above(program_object_version, target_interval_above)) {
        // The flag goes first because it tells the reader whether two more singles follow.
        write_bool(stream, target_value_interval_defined);
        if (target_value_interval_defined) {
            write_single(stream, target_value_min);
            write_single(stream, target_value_max);
        }
    }
}

// Reads the fields in the order store_config() wrote them. spec_list must already be filled, since
// the stored index is turned into an object at once.
void integral_quantity::load_config(QIODevice& stream)
{
    using namespace integral_quantity_unit;
    thevalue = read_single(stream);
    target_value = read_single(stream);
    const int32_t stored_index = read_int32(stream);
    // Only -1 clears the spectrum. The mark for a spectrum without a list, or an index outside the
    // list, leaves the_spectrum_object as it was before the call.
    if (stored_index == -1)
        the_spectrum_object = nullptr;
    else if (spec_list && stored_index >= 0 && stored_index < spec_list->count())
        the_spectrum_object = spec_list->item(stored_index);
    spectrum_internal = read_int32(stream);
    optimization = read_bool(stream);
    weight = read_single(stream);
    if (generation_above(file_object_version, display_fields_above)) {
        factor = read_single(stream);
        decimals = read_uint8(stream);
        load_string_from_stream(nickname, stream);
        load_string_from_stream(the_unit, stream);
    }
    if (generation_above(file_object_version, penalty_shape_above))
        load_string_from_stream(penalty_shape_function, stream);
    // Cleared before the version test, so that an older file without this field cannot leave the
    // text of an earlier load in place. The interval fields below are reset for the same reason.
    my_internal_quantity.clear();
    if (generation_above(file_object_version, internal_quantity_above))
        load_string_from_stream(my_internal_quantity, stream);
    target_value_interval_defined = false;
    target_value_min = 0.0f;
    target_value_max = 0.0f;
    if (generation_above(file_object_version, target_interval_above)) {
        target_value_interval_defined = read_bool(stream);
        if (target_value_interval_defined) {
            target_value_min = read_single(stream);
            target_value_max = read_single(stream);
        }
    }
    // The stream holds only the formula text, so the parsed form has to be rebuilt once that text
    // has been read.
    build_penalty_shape_func();
}

// Applies an edit made in one column and returns whether it was accepted. The nickname, target and
// weight columns use the text; the spectrum, simulation/experiment and optimize columns ignore it
// and move on to their next state.
bool integral_quantity::accept_value(int32_t column, const QString& text)
{
    switch (column) {
    case type_column:
        nickname = text;
        update_my_tree_node();
        return true;
    case spectrum_column:
        step_spectrum(1);
        return true;
    case sim_exp_column:
        step_spectrum_internal(1);
        return true;
    case optimize_column:
        optimization = !optimization;
        return true;
    case target_column:
        return process_target_definition(text);
    case weight_column: {
        // Parsing into a local keeps the old weight when the text is not a number.
        float typed = 0.0f;
        if (!number_from_string(text, typed))
            return false;
        weight = typed;
        return true;
    }
    default:
        return false;
    }
}

QString integral_quantity::quantity() const
{
    return type_spec.text();
}

QString integral_quantity::name_plus_unit() const
{
    const QString shown = nickname.isEmpty() ? full_name() : nickname;
    return the_unit.isEmpty() ? shown : shown + QStringLiteral(" [") + the_unit + u']';
}

// Vetoes the deletion of the spectrum this quantity refers to, and tells the user which quantity
// holds it. Null and unrelated objects pass.
bool integral_quantity::delete_ok(generic_keldo_object* the_object)
{
    if (!the_object || the_object != the_spectrum_object)
        return true;
    show_message(QStringLiteral("Object cannot be deleted - it is used by the integral quantity ") + name() + u'!');
    return false;
}

// Picks the data to evaluate. For the experiment setting it is the experiment held inside a
// TSpectrum_simulation, so another kind of object yields null; for other settings it is the object
// itself, if it is a Tgeneric_y_field. The pointer is borrowed from the spectrum object and must
// not be deleted by the caller.
const Tgeneric_y_field* integral_quantity::spectrum_data() const
{
    if (spectrum_internal == spectrum_experiment) {
        const auto* simulation = dynamic_cast<const TSpectrum_simulation*>(the_spectrum_object.get());
        return simulation ? simulation->experiment.get() : nullptr;
    }
    return dynamic_cast<const Tgeneric_y_field*>(the_spectrum_object.get());
}

// Invalidates the old result first, so a computation that stops early shows "---" instead of an
// outdated number. The computation has to set valid_result itself when it succeeds, and must
// handle a null return.
const Tgeneric_y_field* integral_quantity::begin_computation()
{
    valid_result = false;
    missing_table.clear();
    return the_spectrum_object ? spectrum_data() : nullptr;
}

// Returns whether the table is available. On a failed request the table's file name is kept in
// missing_table, from which edit_in_base_dialog() later builds its note.
bool integral_quantity::require_table(weighting_table table)
{
    if (!the_color_factors)
        return false;
    if (the_color_factors->require(table)) {
        missing_table.clear();
        return true;
    }
    // A string_view need not end in a zero byte, so its length is passed along explicitly.
    const std::string_view file = weighting_table_file(table);
    missing_table = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    return false;
}

// Finds the table again from its file name by trying the values from 0 up to
// weighting_table::count, which therefore must be contiguous. A name that matches no table is
// returned unchanged.
QString missing_table_message(const QString& file)
{
    for (size_t t = 0; t < static_cast<size_t>(weighting_table::count); ++t) {
        const auto table = static_cast<weighting_table>(t);
        if (QString::fromUtf8(weighting_table_file(table)) == file)
            return missing_weighting_table_message(table);
    }
    return file;
}

// Adds the spectrum's name and the simulation/experiment choice to the kind's text, giving for
// example "Q (Sample, Simulation) ". Those two forms end in a blank, which callers trim where it
// would show.
QString integral_quantity::full_name() const
{
    QString text = quantity();
    if (!the_spectrum_object)
        return text;
    text += QStringLiteral(" (") + the_spectrum_object->name();
    switch (spectrum_internal) {
    case spectrum_simulation:
        return text + QStringLiteral(", Simulation) ");
    case spectrum_experiment:
        return text + QStringLiteral(", Experiment) ");
    default:
        return text + u')';
    }
}

QString integral_quantity::value_string_no_unit() const
{
    // The factor changes only the displayed text; thevalue itself stays unscaled, and that is what
    // fit_contribution() compares with the target.
    return single_to_string_cs(factor * thevalue, 10, decimals);
}

QString integral_quantity::value_string() const
{
    const QString number = value_string_no_unit();
    return the_unit.isEmpty() ? number : number + QStringLiteral("  ") + the_unit;
}

QString integral_quantity::shown_value() const
{
    return valid_result ? value_string() : QStringLiteral("---");
}

QString integral_quantity::target_value_string() const
{
    if (target_value_interval_defined)
        return target_value_definition();
    const QString number = single_to_string_cs(factor * target_value, 10, decimals);
    return the_unit.isEmpty() ? number : number + QStringLiteral("  ") + the_unit;
}

QString integral_quantity::target_value_string_no_unit() const
{
    // Gives the target without the factor, in the form process_target_definition() stores it. With
    // factor 100 and target 0.5, target_value_string() shows 50 while this text shows 0.5.
    return target_value_definition();
}

void integral_quantity::edit()
{
    edit_cancelled = !edit_in_base_dialog(true);
}

// The dialog works on copies, so cancelling leaves the quantity untouched and returns false. With
// with_internal_quantity false, the internal quantity is neither offered nor copied back.
bool integral_quantity::edit_in_base_dialog(bool with_internal_quantity)
{
    TIntegral_quantity_dialog dialog;
    dialog.my_caption = QStringLiteral("Change integral quantity parameters");
    dialog.my_description = QStringLiteral("Modify ") + full_name();
    dialog.nickname = nickname;
    if (with_internal_quantity)
        dialog.internal_quantity = my_internal_quantity;
    dialog.unit = the_unit;
    dialog.factor = factor;
    dialog.decimals = decimals;
    if (!missing_table.isEmpty())
        dialog.missing_table_note = missing_table_message(missing_table);
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return false;
    nickname = dialog.nickname;
    if (with_internal_quantity)
        my_internal_quantity = dialog.internal_quantity;
    the_unit = dialog.unit;
    factor = dialog.factor;
    decimals = dialog.decimals;
    update_my_tree_node();
    return true;
}

void integral_quantity::export_data_to_workbook()
{
    show_message(full_name().trimmed() + QStringLiteral(": no data series to export."));
}

// Returns an empty string when no file was chosen. last_file changes only after a real choice, so
// the previous suggestion survives a cancelled dialog.
QString integral_quantity::chosen_export_file(QString& last_file)
{
    int filter = 1;
    const QString file = dialogs().save_file_name(QStringLiteral("Export"), last_file,
                                                  QStringLiteral("Comma separated text file|*.csv"), filter);
    if (!file.isEmpty())
        last_file = file;
    return file;
}

// Returns the report window with the named sheet selected and emptied, creating the sheet if it
// cannot be selected. Clearing keeps rows of an earlier, longer export from remaining below the
// new ones. Callers must check for null, which means there is no window and the user has been
// told.
report_window_service* integral_quantity::cleared_sheet(const QString& sheet_name)
{
    if (!report_window) {
        show_message(QStringLiteral("No workbook window to export to."));
        return nullptr;
    }
    if (!report_window->select_sheet(sheet_name)) {
        report_window->create_sheet(sheet_name);
        report_window->select_sheet(sheet_name);
    }
    report_window->clear_sheet();
    return report_window;
}

void integral_quantity::export_data_to_csv_file()
{
    export_data_to_workbook();
}

float integral_quantity::get_internal_quantity(const QString&)
{
    return 0.0f;
}

// ---- Targets and the fit ----

QString integral_quantity::target_value_definition() const
{
    using integral_quantity_unit::target_number_text;
    if (target_value_interval_defined)
        return QStringLiteral("  ") + target_number_text(target_value_min, decimals) + QStringLiteral(" ... ") +
               target_number_text(target_value_max, decimals);
    return QStringLiteral("  ") + target_number_text(target_value, decimals);
}

// Accepts a single number or an interval and returns false for other text, leaving the stored
// target unchanged. In "0.3 ... 0.5" the mark is at position 4, so the left part is "0.3 " and the
// right part, from position 7, is " 0.5"; both are trimmed before parsing.
bool integral_quantity::process_target_definition(const QString& text)
{
    float single = 0.0f;
    if (number_from_string(text, single)) {
        target_value = single;
        target_value_interval_defined = false;
        return true;
    }
    const qsizetype mark = text.indexOf(integral_quantity_unit::interval_mark);
    if (mark < 0)
        return false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // Both ends must parse before a member is written, so a half-valid interval cannot replace the
    // old target.
    if (!number_from_string(text.left(mark).trimmed(), minimum) ||
        !number_from_string(text.mid(mark + integral_quantity_unit::interval_mark.size()).trimmed(), maximum))
        return false;
    target_value_interval_defined = true;
    target_value_min = minimum;
    target_value_max = maximum;
    return true;
}

// Must run after each change of penalty_shape_function, or the fit goes on using the old formula.
// Empty text gives a null function, which makes fit_contribution() use the weighted square.
void integral_quantity::build_penalty_shape_func()
{
    penalty_shape_func = penalty_shape_function.isEmpty() ? nullptr : FunktionsAnalyse(penalty_shape_function);
}

// Returns what this quantity adds to the fit's sum. A penalty formula takes precedence and
// receives the value and its difference from target_value; without one, or when it fails, the
// weighted squared distance is used.
long double integral_quantity::fit_contribution() const
{
    const long double v = thevalue;
    const long double w = weight;
    if (penalty_shape_func) {
        const long double f = FunktionsBerechnung(penalty_shape_func.get(), 0.0L, v, v - target_value, 0.0L, 0.0L);
        // The product is tested as a single, so a result that is finite in long double but too
        // large for a float also falls back to the squared distance.
        if (f != formula_failure_value && std::isfinite(float(w * f)))
            return w * f;
        message_board_message(QStringLiteral("The penalty shape ") + penalty_shape_function + QStringLiteral(" of ") +
                              full_name() + QStringLiteral(" could not be evaluated; the quantity counts without it."));
    }
    long double distance = v - target_value;
    // Inside the interval the distance is zero, outside it is measured to the nearer end. With
    // limits 2 and 4 and weight 3, a value of 5 contributes 3 * 1 * 1 = 3 and a value of 3
    // contributes nothing.
    if (target_value_interval_defined) {
        if (v > target_value_max)
            distance = v - target_value_max;
        else if (v < target_value_min)
            distance = v - target_value_min;
        else
            distance = 0.0L;
    }
    return w * distance * distance;
}

QString integral_quantity::name_using_default_spectrum_name() const
{
    if (!the_spectrum_object)
        return name();
    // The main window can supply default names only for spectra in a list it owns; for other lists
    // the object's own name is used.
    const QString spectrum_name = owned_by_main_window(spec_list)
                                      ? the_main_window->default_name_of_spectrum_object(the_spectrum_object)
                                      : the_spectrum_object->name();
    return spectrum_name + u',' + name();
}

// Compares object identity, not names, so spectra with equal names stay distinct. Returns -1 when
// there is no list, no spectrum or no match.
int32_t integral_quantity::spectrum_index() const
{
    if (!spec_list || !the_spectrum_object)
        return -1;
    for (int32_t i = 0; i < spec_list->count(); ++i)
        if (spec_list->item(i) == the_spectrum_object)
            return i;
    return -1;
}

void integral_quantity::step_spectrum(int32_t step)
{
    const int32_t n = spec_list ? spec_list->count() : 0;
    if (n == 0) {
        the_spectrum_object = nullptr;
        return;
    }
    const int32_t current = spectrum_index();
    // Adding n before the remainder keeps a backward step from going negative. With three spectra,
    // a step of 1 from index 2 gives 6 % 3 = 0, and a step of -1 from index 0 gives 2 % 3 = 2. A
    // spectrum not in the list restarts at the first entry.
    the_spectrum_object = spec_list->item(current < 0 ? 0 : (current + step + n) % n);
}

// Wraps around at both ends of the range from spectrum_simulation to spectrum_experiment. An
// overshoot lands on the opposite end, however large the step was.
void integral_quantity::step_spectrum_internal(int32_t step)
{
    const int32_t next = spectrum_internal + step;
    if (next > spectrum_experiment)
        spectrum_internal = spectrum_simulation;
    else if (next < spectrum_simulation)
        spectrum_internal = spectrum_experiment;
    else
        spectrum_internal = next;
}

// ---- Emissivity ----

float effective_emissivity(float normal_emissivity)
{
    // Both tables are read with the same index and must keep equal length; the normal emissivities
    // must rise strictly, because the search and the division by their difference rely on it.
    constexpr std::array<long double, 11> normal{0.03L, 0.05L, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L, 0.6L, 0.7L, 0.8L, 0.89L};
    constexpr std::array<long double, 11> ratio{1.22L, 1.18L, 1.14L, 1.10L, 1.06L, 1.03L,
                                                1.00L, 0.98L, 0.96L, 0.95L, 0.94L};
    const long double e = normal_emissivity;
    // Below the table the first segment continues, from its last point on the last one.
    size_t i = 0;
    if (e >= normal.back())
        i = normal.size() - 2;
    else
        while (i + 2 < normal.size() && e >= normal[i + 1])
            ++i;
    // Interpolates the ratio linearly within segment i. For 0.15 the search stops at i = 2,
    // between 0.1 and 0.2, so the ratio is 1.14 - 0.04 * 0.05 / 0.1 = 1.12 and the result is
    // 0.168. From 0.89 upwards the last segment is extended: 0.95 gives a ratio of about 0.933.
    const long double r = ratio[i] + (ratio[i + 1] - ratio[i]) * (e - normal[i]) / (normal[i + 1] - normal[i]);
    return normal_emissivity * float(r);
}
