/*
 * Carries the list's dealings with the main window, formulas, reports and the user. Climates and
 * tilt angles are handed to the quantities of a family, found by dynamic_cast over the whole list.
 * Values go out by index, nickname, search text or formula term, either raw (thevalue) or
 * multiplied by factor, and callers must know which of the two they get. The report and export
 * methods write the same quantities in list order to JSON, text lines or workbook sheets, and
 * gridEndDrag finishes a drag begun in the grid. Setting a climate, angle or target recomputes
 * nothing by itself.
 */
#include "integral_quantities/int_quant_list.h"

#include "foundation/input_dialogs.h"
#include "foundation/key_line_settings.h"
#include "foundation/number_text.h"
#include "foundation/ordered_json.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/main_window_service.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/temperature_settings_dialog.h"
#include "integral_quantities/u_value.h"
#include "materials/material_drop_targets.h"
#include "objects/fields/color_factors.h"
#include "objects/grid_drag.h"
#include "objects/report_window_service.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
namespace int_quant_list_services_unit {

// A long double, so a conversion is rounded once, on the way back to float.
constexpr long double celsius_offset = 273.15L;
// The two markers are found by how a line starts, so text after a marker on its line does no harm.
const QString report_start = QStringLiteral("[integral quantities]");
const QString report_end = QStringLiteral("[end integral quantities]");

// The window that owns the list is the coating-design main window.
bool in_coating_design_window(const Tint_quant_list& list)
{
    // The ownership test stands first, so the main window is not asked unless the list belongs to
    // it.
    return owned_by_main_window(&list) && the_main_window->is_coating_design_window();
}

// The nickname, or without one the quantity text.
QString short_name(const integral_quantity& q)
{
    return q.nickname.isEmpty() ? q.quantity() : q.nickname;
}

// With the flag 20 becomes 293.15; without it the temperature is taken as kelvin and comes back
// unchanged.
float in_kelvin(float temperature, bool celsius)
{
    return static_cast<float>(temperature + (celsius ? celsius_offset : 0.0L));
}

// The inverse of in_kelvin: 293.15 gives about 20 with the flag, within float rounding.
float from_kelvin(float temperature, bool celsius)
{
    return static_cast<float>(temperature - (celsius ? celsius_offset : 0.0L));
}

// The first quantity of the family in list order; null when the list holds none.
template <class Family>
const Family* first_of(const Tint_quant_list& list)
{
    // dynamic_cast also accepts classes derived from Family, so a derived quantity earlier in the
    // list wins over one of the exact class.
    for (int32_t i = 0; i < list.count(); ++i)
        if (const auto* member = dynamic_cast<const Family*>(list.quantity(i)))
            return member;
    return nullptr;
}

// The word of the quantity's data: "simulation", "experiment" or "-".
QString kind_word(int32_t spectrum_internal)
{
    // The words are lower case because evaluate_string compares them with a lowered argument;
    // write_report capitalises them for its cells.
    if (spectrum_internal == integral_quantity::spectrum_simulation)
        return QStringLiteral("simulation");
    if (spectrum_internal == integral_quantity::spectrum_experiment)
        return QStringLiteral("experiment");
    return QStringLiteral("-");
}

// The sheet selected, created first when missing.
void select_or_create(report_window_service& book, const QString& sheet)
{
    // Creating a sheet is not taken to select it, hence the second select_sheet.
    if (!book.select_sheet(sheet)) {
        book.create_sheet(sheet);
        book.select_sheet(sheet);
    }
}

}  // namespace int_quant_list_services_unit
}  // namespace

// ---- Climates and tilt ----

void Tint_quant_list::temperature_settings(float new_ti, float new_ta, float new_hi, float new_he, float new_power,
                                           float iso52022_new_ti, float iso52022_new_ta, float iso52022_new_hi,
                                           float iso52022_new_he, float iso52022_new_power, bool celsius_flag)
{
    using int_quant_list_services_unit::in_kelvin;
    // Every quantity of both families gets its climate, whatever it held before; others are passed
    // over.
    for (int32_t i = 0; i < count(); ++i) {
        integral_quantity* q = quantity(i);
        if (auto* pane = dynamic_cast<first_pane_temperature*>(q)) {
            pane->input_power = new_power;
            pane->hi = new_hi;
            pane->he = new_he;
            // Kept in kelvin whichever unit came in; flag_kelvin just remembers the unit for
            // showing. A ta of 30 with celsius_flag set is held as 303.15.
            pane->ta = in_kelvin(new_ta, celsius_flag);
            pane->ti = in_kelvin(new_ti, celsius_flag);
            pane->flag_kelvin = !celsius_flag;
        } else if (auto* iso = dynamic_cast<pane_1_temperature_ISO52022_3*>(q)) {
            // Here the temperatures go on unconverted together with the flag, so they must not be
            // passed through in_kelvin first.
            iso->take_climate(iso52022_new_ti, iso52022_new_ta, iso52022_new_hi, iso52022_new_he, iso52022_new_power,
                              celsius_flag);
        }
    }
}

void Tint_quant_list::get_temperature_settings(float& new_ti, float& new_ta, float& new_hi, float& new_he,
                                               float& new_power, float& iso52022_new_ti, float& iso52022_new_ta,
                                               float& iso52022_new_hi, float& iso52022_new_he,
                                               float& iso52022_new_power, bool& celsius_flag) const
{
    using int_quant_list_services_unit::first_of;
    using int_quant_list_services_unit::from_kelvin;
    if (const auto* pane = first_of<first_pane_temperature>(*this)) {
        // The flag has to be set first, since the two temperature conversions below depend on it.
        celsius_flag = !pane->flag_kelvin;
        new_power = pane->input_power;
        new_hi = pane->hi;
        new_he = pane->he;
        new_ta = from_kelvin(pane->ta, celsius_flag);
        new_ti = from_kelvin(pane->ti, celsius_flag);
    }
    if (const auto* iso = first_of<pane_1_temperature_ISO52022_3>(*this)) {
        celsius_flag = !iso->flag_kelvin;
        iso52022_new_power = iso->solar_power;
        iso52022_new_hi = iso->h_c_i;
        iso52022_new_he = iso->h_c_e;
        iso52022_new_ta = from_kelvin(iso->ta, celsius_flag);
        iso52022_new_ti = from_kelvin(iso->ti, celsius_flag);
    }
}

// Fills the dialog from the first quantity of each family, hands accepted values to
// temperature_settings for all of them, and then passes the chosen names to the main window's
// labels. Outside the coating-design window it returns before a dialog is made.
void Tint_quant_list::edit_climate()
{
    using namespace int_quant_list_services_unit;
    if (!in_coating_design_window(*this))
        return;
    Ttemperature_settings_dialog dialog(this);
    // A climate whose family has no quantity starts from the dialog's first named climate.
    climate_record basic = dialog.summer_1;
    // Order matters: these defaults are replaced below just for a family that has a quantity in
    // the list.
    climate_record iso = dialog.iso52022_summer_1;
    // The quantities hold kelvin whatever their flag says; the dialog shows degrees Celsius, each
    // family from its own first quantity.
    if (const auto* pane = first_of<first_pane_temperature>(*this))
        basic = {from_kelvin(pane->ti, true), from_kelvin(pane->ta, true), pane->hi, pane->he, pane->input_power};
    if (const auto* iso_pane = first_of<pane_1_temperature_ISO52022_3>(*this))
        iso = {from_kelvin(iso_pane->ti, true), from_kelvin(iso_pane->ta, true), iso_pane->h_c_i, iso_pane->h_c_e,
               iso_pane->solar_power};
    dialog.set_values(basic.ti, basic.te, basic.hi, basic.he, basic.power, iso.ti, iso.te, iso.hi, iso.he, iso.power);
    // Centres the dialog: on a screen 1920 wide a dialog of 600 starts at 960 - 300 = 660. Without
    // a primary screen it stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog.move(area.width() / 2 - dialog.width() / 2, area.height() / 2 - dialog.height() / 2);
    }
    dialog.translate();
    // The names come from the last use of the dialog on this list; they are not part of the
    // stream.
    dialog.select_climate(climate_string);
    dialog.iso52022_select_climate(iso52022_climate_string);
    // Both conditions count: a dialog accepted with values that do not pass leaves the quantities
    // alone.
    if (dialog.show_modally() && dialog.values_ok()) {
        dialog.get_values(basic.ti, basic.te, basic.hi, basic.he, basic.power, iso.ti, iso.te, iso.hi, iso.he,
                          iso.power);
        // The dialog works in degrees Celsius, hence the fixed true. As a side effect the basic
        // pane quantities have flag_kelvin cleared, even those that showed kelvin before.
        temperature_settings(basic.ti, basic.te, basic.hi, basic.he, basic.power, iso.ti, iso.te, iso.hi, iso.he,
                             iso.power, true);
    }
    climate_string = dialog.selected_climate();
    climate_parameter_string = dialog.selected_parameters();
    iso52022_climate_string = dialog.iso52022_selected_climate();
    iso52022_climate_parameter_string = dialog.iso52022_selected_parameters();
    the_main_window->set_view_label(QStringLiteral("selected_climate"), climate_string);
    the_main_window->set_view_label(QStringLiteral("selected_climate_parameters"), climate_parameter_string);
    the_main_window->set_view_label(QStringLiteral("selected_climate_ISO52022"), iso52022_climate_string);
    the_main_window->set_view_label(QStringLiteral("selected_climate_parameters_ISO52022"),
                                    iso52022_climate_parameter_string);
    // The data are updated before the plot, so the plot is drawn with the new climate.
    the_main_window->update_data();
    the_main_window->update_plot();
}

void Tint_quant_list::set_window_tilt_angle(int32_t value)
{
    // Sets the angle and no more; whoever calls this has to see to the recomputation.
    for (int32_t i = 0; i < count(); ++i)
        if (auto* glazing = dynamic_cast<u*>(quantity(i)))
            glazing->tilt_angle = static_cast<float>(value);
}

// Asks until an answer is usable, then stores it with the list and passes it on to the main window
// if that is the coating-design window.
void Tint_quant_list::edit_window_tilt_angle()
{
    int32_t angle = global_window_tilt_angle;
    while (true) {
        // Every round offers the stored angle again, not the refused text.
        QString answer = QString::number(global_window_tilt_angle);
        my_inputbox(QStringLiteral("Window tilt angle"), QStringLiteral("Enter new tilt angle of window: "), answer);
        // The tests build on each other: angle is judged only once the text has converted. 0 and
        // 180 are accepted, -1 and 181 are asked for again.
        if (!integer_from_string(answer, angle))
            show_message(answer + QStringLiteral(" could not be converted to an angle! Try again ..."));
        else if (angle < 0)
            show_message(QStringLiteral("The tilt angle cannot be smaller than 0°. Try again ..."));
        else if (angle > 180)
            show_message(QStringLiteral("The tilt angle must be smaller than 180°. Try again ..."));
        else
            break;
    }
    // Stored whichever window owns the list; the quantities are not touched from here.
    global_window_tilt_angle = angle;
    if (int_quant_list_services_unit::in_coating_design_window(*this))
        the_main_window->set_window_tilt_angle(angle);
}

// ---- Values for other parts of the model ----

void Tint_quant_list::import_measured_sheet_resistance(float value)
{
    for (int32_t i = 0; i < count(); ++i) {
        integral_quantity* q = quantity(i);
        // Both texts must match exactly, letter case and spaces included, so the nickname is what
        // opts a quantity in to the measured target.
        if (q->type_spec.text() == QStringLiteral("Sheet resistance") &&
            q->nickname == QStringLiteral("Sheet resistance fit"))
            q->target_value = value;
    }
}

void Tint_quant_list::update_functions_depending_on_spectrum(generic_keldo_object* the_spectrum,
                                                             generic_keldo_object* the_calling_object)
{
    for (int32_t i = 0; i < count(); ++i) {
        integral_quantity* q = quantity(i);
        // The caller is left out so that a quantity may call this from its own computation without
        // starting itself again. With a null caller every quantity of the spectrum is recomputed,
        // and a null spectrum selects the quantities that have none.
        if (q->the_spectrum_object == the_spectrum && q != the_calling_object)
            q->compute();
    }
}

float Tint_quant_list::value_of_int_quant(int32_t index) const
{
    const integral_quantity* q = quantity(index);
    // The scaled value: a thevalue of 0.5 with a factor of 100 gives 50. An index outside the
    // list, such as the -1 of a failed search, gives 0.
    return q ? q->thevalue * q->factor : 0.0f;
}

float Tint_quant_list::raw_value_of_int_quant(int32_t index) const
{
    const integral_quantity* q = quantity(index);
    return q ? q->thevalue : 0.0f;
}

void Tint_quant_list::name_of_int_quant(int32_t index, QString& text) const
{
    if (const integral_quantity* q = quantity(index))
        text = q->name_plus_unit();
}

// Letter case counts here, unlike in get_number_from_search_string. A nickname hides the quantity
// text: once a quantity has one, it can no longer be found by its type. With duplicates the first
// in the list wins.
int32_t Tint_quant_list::index_of_nickname(const QString& text) const
{
    const QString wanted = text.trimmed();
    for (int32_t i = 0; i < count(); ++i)
        if (int_quant_list_services_unit::short_name(*quantity(i)).trimmed() == wanted)
            return i;
    return -1;
}

float Tint_quant_list::value_of_int_quant_by_nickname(const QString& text) const
{
    // An unknown name runs through index -1 to 0. A caller that must tell this from a true 0 has
    // to ask index_of_nickname itself.
    return value_of_int_quant(index_of_nickname(text));
}

// Looks for the text anywhere in the short name and runs through the whole list without stopping,
// so the last match decides: with Tvis and Tvis outside in this order, tvis finds the second. An
// empty text is contained in every name and so gives the last quantity.
float Tint_quant_list::get_number_from_search_string(const QString& search_string, bool& found) const
{
    // Set before the loop, so an empty list also reports false, with a result of 0.
    found = false;
    float result = 0;
    const QString wanted = search_string.toLower();
    for (int32_t i = 0; i < count(); ++i) {
        const integral_quantity* q = quantity(i);
        if (int_quant_list_services_unit::short_name(*q).toLower().contains(wanted)) {
            found = true;
            result = q->factor * q->thevalue;
        }
    }
    return result;
}

// Resolves a formula term. For Tvis(Glass, Simulation, target value) the object is Tvis and the
// argument splits into glass, simulation and target value; the first quantity fitting name,
// spectrum and kind supplies the number. Without a match the result is false and the_number stays
// as it was.
bool Tint_quant_list::evaluate_string(const QString& the_object, const QString& the_argument, float& the_number)
{
    const QString spectrum_name = item_from_string_comma(the_argument, 1).trimmed().toLower();
    const QString kind = item_from_string_comma(the_argument, 2).trimmed().toLower();
    // Not lowered like the other two parts, so target value must be written in lower case; another
    // spelling goes on to get_internal_quantity.
    const QString internal = item_from_string_comma(the_argument, 3).trimmed();
    for (int32_t i = 0; i < count(); ++i) {
        integral_quantity* q = quantity(i);
        // Either name will do, so a nicknamed quantity can still be reached by its quantity text,
        // which index_of_nickname does not allow.
        if (q->nickname != the_object && q->quantity() != the_object)
            continue;
        // A quantity without a spectrum cannot be reached by a formula, as there is no name to
        // compare.
        if (!q->the_spectrum_object || q->the_spectrum_object->name().toLower() != spectrum_name)
            continue;
        if (int_quant_list_services_unit::kind_word(q->spectrum_internal) != kind)
            continue;
        // The raw value without factor, unlike value_of_int_quant. A quantity with factor 100
        // shown as 50 enters a formula as 0.5.
        if (internal.isEmpty())
            the_number = q->thevalue;
        else if (internal == QStringLiteral("target value"))
            the_number = q->target_value;
        else
            the_number = q->get_internal_quantity(internal);
        return true;
    }
    return false;
}

// ---- Reports and exports ----

void Tint_quant_list::add_current_data_to_json(ordered_json_object& json) const
{
    for (int32_t i = 0; i < count(); ++i)
        json.add(quantity(i)->name_using_default_spectrum_name(), quantity(i)->value_string().trimmed());
}

void Tint_quant_list::add_current_data_to_measurement_report(QStringList& lines) const
{
    using namespace int_quant_list_services_unit;
    // Each missing marker is appended with an empty line after it. When just the end marker is
    // missing, it goes to the end of the report, and the text between counts as the block.
    if (find_line_starting_with(report_start, lines, 0) < 0)
        lines << report_start << QString();
    if (find_line_starting_with(report_end, lines, 0) < 0)
        lines << report_end << QString();
    // Looked up again because the marker may have been added a moment ago. Lines already in the
    // block stay, so a second call adds its lines after the earlier ones.
    int32_t p = find_line_starting_with(report_end, lines, 0);
    const bool engine_owned = owned_by_main_window(this);
    for (int32_t i = 0; i < count(); ++i) {
        const integral_quantity* q = quantity(i);
        QString spectrum;
        // Without a spectrum the text stays empty and the line begins with a comma, so the three
        // fields spectrum, name and value keep their places.
        if (q->the_spectrum_object)
            spectrum = engine_owned ? the_main_window->default_name_of_spectrum_object(q->the_spectrum_object)
                                    : q->the_spectrum_object->name();
        insert_text_before_line(
            p, lines, spectrum + QStringLiteral(",") + short_name(*q) + QStringLiteral(",") + q->value_string());
    }
    insert_text_before_line(p, lines, QString());
}

void Tint_quant_list::export_values_to_workbook_vertical(report_window_service& the_book, const QString& the_sheet,
                                                         int32_t start_row, int32_t start_col) const
{
    // Writes the raw thevalue with the quantity's decimals, not the scaled value that write_report
    // puts in its cells.
    for (int32_t i = 0; i < count(); ++i)
        the_book.write_cell_number_and_format(the_sheet, start_row + i, start_col, quantity(i)->thevalue,
                                              quantity(i)->decimals);
}

void Tint_quant_list::export_names_to_workbook_vertical(report_window_service& the_book, const QString& the_sheet,
                                                        int32_t start_row, int32_t start_col) const
{
    for (int32_t i = 0; i < count(); ++i) {
        const integral_quantity* q = quantity(i);
        // The row comes from the list index alone, as in the export of the values: with the same
        // start row the name and value of a quantity share a row. Index 2 from start row 3 lands
        // in row 5 in both.
        the_book.write_cell_text(the_sheet, start_row + i, start_col,
                                 q->nickname.isEmpty() ? q->full_name() : q->nickname);
    }
}

// At a level other than 1 the sheet is still selected, or created when missing, but its contents
// are left alone.
void Tint_quant_list::write_report(report_window_service* window, uint8_t level)
{
    if (!window)
        return;
    const QString sheet = windowTitle();
    int_quant_list_services_unit::select_or_create(*window, sheet);
    if (level != 1)
        return;
    // Clears first, since a shorter list would otherwise leave rows of the previous report below
    // its own.
    window->clear_sheet();
    window->write_cell_text(sheet, 1, 1, sheet);
    window->write_cell_text(sheet, 1, 5, make_time_string());
    // Grid row r goes to sheet row r + 3 and grid column c to sheet column c + 1: the title is in
    // row 1, the headings in row 3, the first quantity in row 4, and sheet column 1 holds the row
    // names. The heading and cell loops must keep the same offsets.
    for (int32_t r = 1; r < row_count; ++r)
        window->write_cell_text(sheet, r + 3, 1, row_name(r));
    for (int32_t c = 1; c < col_count; ++c)
        window->write_cell_text(sheet, 3, c + 1, column_name(c));
    for (int32_t r = 1; r < row_count; ++r) {
        const integral_quantity* q = quantity(r - 1);
        if (!q)
            continue;
        for (int32_t c = 1; c < col_count; ++c) {
            const int32_t row = r + 3;
            const int32_t column = c + 1;
            switch (c) {
            case integral_quantity::value_column:
                // Multiplied in long double, so the cell gets the product without another rounding
                // to float. It is written as a number, not as the text of the grid, so the
                // workbook can calculate with it.
                window->write_cell_number(sheet, row, column, static_cast<long double>(q->factor) * q->thevalue);
                break;
            case integral_quantity::type_column: {
                QString text = int_quant_list_services_unit::short_name(*q);
                if (!q->the_unit.isEmpty())
                    text += QStringLiteral(" [") + q->the_unit + QStringLiteral("]");
                window->write_cell_text(sheet, row, column, text);
                break;
            }
            case integral_quantity::spectrum_column:
                window->write_cell_text(sheet, row, column,
                                        q->the_spectrum_object ? q->the_spectrum_object->name() : QStringLiteral("-"));
                break;
            case integral_quantity::sim_exp_column: {
                const QString kind = int_quant_list_services_unit::kind_word(q->spectrum_internal);
                // Turns simulation into Simulation, as in the grid; the dash has no letter to
                // raise and is written as it is.
                window->write_cell_text(sheet, row, column,
                                        kind == QStringLiteral("-") ? kind : kind.at(0).toUpper() + kind.mid(1));
                break;
            }
            case integral_quantity::optimize_column:
                window->write_cell_text(sheet, row, column,
                                        q->optimization ? QStringLiteral("On") : QStringLiteral("Off"));
                break;
            case integral_quantity::target_column:
                // The plain number, where the grid shows the text of target_value_definition.
                window->write_cell_number(sheet, row, column, q->target_value);
                break;
            case integral_quantity::weight_column:
                window->write_cell_number(sheet, row, column, q->weight);
                break;
            default:
                break;
            }
        }
    }
}

bool Tint_quant_list::save_to_text_file(const QString& file_name) const
{
    QStringList lines;
    for (int32_t i = 0; i < count(); ++i) {
        // A fresh name for each quantity, because name_of_int_quant leaves the text alone when it
        // finds none; a shared variable could carry over the name before.
        QString name;
        name_of_int_quant(i, name);
        lines << name << float_to_text_general(value_of_int_quant(i), 15);
    }
    return save_string_list(lines, file_name);
}

void Tint_quant_list::set_sound_insulation_warning(const QString& text)
{
    for (int32_t i = 0; i < count(); ++i)
        if (auto* sound = dynamic_cast<sound_insulation*>(quantity(i)))
            sound->warning_text = text;
}

void Tint_quant_list::import_illuminants()
{
    int filter = 1;
    const QString file = dialogs().open_file_name(
        QStringLiteral("Import additional illuminants for color computations"), QStringLiteral("*.csv"),
        QStringLiteral("Comma separated text file|*.csv|All files|*.*"), filter);
    // An empty file name means the dialog was cancelled. Without the colour tables there is
    // nothing to import into.
    if (!file.isEmpty() && the_color_factors)
        the_color_factors->import_illuminants(file);
}

// Chooses sheet name, headings and required table by kind, checks that the table is there, and
// then writes one row per sample point. The three early returns come before the workbook is
// touched, so a refused export changes nothing in it.
void Tint_quant_list::export_table(table_export which)
{
    if (!report_window) {
        show_message(QStringLiteral("No workbook window to export to."));
        return;
    }
    if (!the_color_factors) {
        show_message(QStringLiteral("The colour tables are not loaded."));
        return;
    }
    const color_factors& tables = *the_color_factors;
    struct table_sheet {
        QString sheet;
        QStringList header;
        weighting_table table;
    };
    const QString nm = QStringLiteral("Wavelength [nm]");
    const QStringList xyz{nm, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // Filled by a lambda called on the spot, so the layout can be const although it depends on a
    // switch.
    const table_sheet layout = [&]() -> table_sheet {
        switch (which) {
        case table_export::s:
            return {QStringLiteral("S"), {nm, QStringLiteral("S (DIN 67507)")}, weighting_table::solar_din67507};
        case table_export::s_v:
            return {QStringLiteral("S*V"), {nm, QStringLiteral("S*V (DIN 67507)")}, weighting_table::light_d65};
        case table_export::cmf_2deg:
            return {QStringLiteral("Color matching 2°"), xyz, weighting_table::cmf_2deg};
        case table_export::cmf_10deg:
            return {QStringLiteral("Color matching 10°"), xyz, weighting_table::cmf_10deg};
        case table_export::a:
            // The three light sources share one weighting table; they differ in sheet name and
            // heading here and in the illuminant index further down.
            return {
                QStringLiteral("Light source A"), {nm, QStringLiteral("Intensity A")}, weighting_table::illuminants};
        case table_export::d65:
            return {QStringLiteral("Light source D65"),
                    {nm, QStringLiteral("Intensity D65")},
                    weighting_table::illuminants};
        case table_export::c:
        default:
            return {
                QStringLiteral("Light source C"), {nm, QStringLiteral("Intensity C")}, weighting_table::illuminants};
        }
    }();
    if (!tables.require(layout.table)) {
        show_message(missing_weighting_table_message(layout.table));
        return;
    }
    report_window_service& book = *report_window;
    int_quant_list_services_unit::select_or_create(book, layout.sheet);
    // Cells count from 1: heading 0 goes to column 1 of row 1.
    for (int32_t c = 0; c < layout.header.size(); ++c)
        book.write_cell_text(layout.sheet, 1, c + 1, layout.header[c]);
    // Sample i goes to row i + 2, below the headings, with the wavelength in column 1 and the
    // values from column 2 on. The number of values has to fit the headings: one for a spectrum,
    // three for the colour-matching functions.
    const auto row = [&](int32_t i, long double wavelength, std::initializer_list<long double> values) {
        book.write_cell_number(layout.sheet, i + 2, 1, wavelength);
        int32_t column = 2;
        for (const long double value : values)
            book.write_cell_number(layout.sheet, i + 2, column++, value);
    };
    const auto k = static_cast<size_t>(color_factors::sample_points);
    switch (which) {
    case table_export::s:
        // This table is kept by wavenumber in 1/cm, while the column is in nanometres: 1e7 / 20000
        // gives 500 nm. A wavenumber of 0 must not occur in it.
        for (int32_t i = 0; i < color_factors::din67507_points; ++i)
            row(i, 1e7L / tables.s_wavenumber_67507[size_t(i)], {tables.sol_67507[size_t(i)]});
        break;
    case table_export::s_v:
        for (int32_t i = 0; i < color_factors::light_points; ++i)
            row(i, tables.t_wavelength[size_t(i)], {tables.sv_at(1, i)});
        break;
    case table_export::cmf_2deg:
    case table_export::cmf_10deg: {
        // x, y and z each hold the 2° values in their first k places and the 10° values in the
        // next k, so sample 0 is at 0 or at k. The wavelengths are the same for both and are
        // indexed without the offset.
        const size_t observer = which == table_export::cmf_2deg ? 0 : k;
        for (size_t i = 0; i < k; ++i)
            row(int32_t(i), tables.c_wavelength[i],
                {tables.x[observer + i], tables.y[observer + i], tables.z[observer + i]});
        break;
    }
    default: {
        // The other kinds have their own cases above, so what is neither A nor D65 here is C.
        const int32_t illuminant = which == table_export::a ? 0 : which == table_export::d65 ? 1 : 2;
        for (int32_t i = 0; i < color_factors::sample_points; ++i)
            row(i, tables.c_wavelength[size_t(i)], {tables.illuminant_at(illuminant, i)});
        break;
    }
    }
    // Opened last, when the sheet is complete.
    book.open_workbook();
}

// ---- Dropping a dragged quantity ----

void Tint_quant_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    // The quantity is that of the current row, not the index in the drag payload, so the current
    // row must not change between the start of the drag and the drop.
    integral_quantity* q = selected_quantity();
    if (!target)
        return;
    if (auto* page = grid_drop_target<view_page_drop_target>(target)) {
        page->new_item(QStringLiteral("Integral quantity view"));
        // The page has to offer this second interface besides being a drop target. The new element
        // goes in first because set_integral_quantity_of_last works on the last one; if the page
        // or the element does not take the quantity, the message says so.
        auto* shows = dynamic_cast<integral_quantity_page_target*>(page);
        if (!q || !shows || !shows->set_integral_quantity_of_last(*q))
            show_message(QStringLiteral("New object of type Integral quantity view not found!"));
        page->repaint_view_grid();
    }
    if (!q)
        return;
    if (auto* functions = grid_drop_target<function_list_drop_target>(target)) {
        const bool simulation = q->spectrum_internal == integral_quantity::spectrum_simulation;
        const bool experiment = q->spectrum_internal == integral_quantity::spectrum_experiment;
        // A function term needs a spectrum name and a kind, so a quantity lacking either adds
        // nothing. Otherwise the text reads like Tvis(Glass,simulation), the form evaluate_string
        // resolves.
        if (q->the_spectrum_object && (simulation || experiment))
            functions->new_function(int_quant_list_services_unit::short_name(*q) + QStringLiteral("(") +
                                    q->the_spectrum_object->name() +
                                    (simulation ? QStringLiteral(",simulation)") : QStringLiteral(",experiment)")));
    }
    // The drop position matters just for this target, where it places the new view element; the
    // other two ignore x and y.
    if (dynamic_cast<engine_view_image_drop_target*>(target) && owned_by_main_window(this)) {
        the_main_window->create_view_element(QStringLiteral("Integral quantity view"), q, x, y);
        the_main_window->update_plot();
    }
}
