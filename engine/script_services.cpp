// The small services of the engine main window that scripts, devices, menus and view elements call.

#include "engine/instruction_dialog.h"
#include "engine/keldo_98_main.h"
#include "fitting/fp_set_list.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QPlainTextEdit>

namespace script_services_unit {

// A whole number from 0 to 3 in the text.
bool tec5_mode_from_text(const QString& text, int32_t& mode)
{
    // The range is tested only once the text has converted. A number out of range, such as 7, may
    // already stand in mode when the answer is false, so a caller uses mode only after true.
    return integer_from_string(text, mode) && mode >= 0 && mode <= 3;
}

void edit_tec5_text(const QString& prompt, QString& value)
{
    dialogs().input_box(QStringLiteral("Tec5 initialization"), prompt, value);
}

}  // namespace script_services_unit

// ---- Scripts and dialogs ----

bool TKELDO_98_main::accept_instruction(const QString& caption, const QString& hint, const QString& message)
{
    Tinstruction_dialog dialog(this);
    dialog.my_caption = caption;
    dialog.my_description = hint;
    dialog.copy_original_values_to_dialog();
    // The message is set after the caption and hint have been copied into the dialog, so that this
    // text is what the user sees. Only acceptance gives true; cancelling or closing the dialog
    // gives false.
    dialog.instruction->setPlainText(message);
    return run_modal(dialog) == QDialog::Accepted;
}

void TKELDO_98_main::set_main_window_dimensions(const QString& left, const QString& top, const QString& width,
                                                const QString& height)
{
    move(integer_from_string_null_as_default(left), integer_from_string_null_as_default(top));
    resize(integer_from_string_null_as_default(width), integer_from_string_null_as_default(height));
}

// Both limits belong to the tolerated range: with limits 1 and 5 a value of 5 passes, while 5.2 is
// shown in a message, entered in the error list and answered with false. A limit that is no number
// gets its own error entry and answers true, since no comparison was made.
bool TKELDO_98_main::verify_function_value(const QString& formula, const QString& tolerated_minimum,
                                           const QString& tolerated_maximum, const QString& warning)
{
    // Narrowed to float like the limits, so that equal decimal texts compare as equal. A double
    // 0.1 would lie just below the float 0.1 and miss a tolerated minimum of 0.1.
    const auto value = float(funktionsberechnung_aus_string(formula));
    float minimum = 0.0f;
    float maximum = 0.0f;
    // The limits are converted in order and the first failure ends the routine, so with two bad
    // texts only the minimum is named.
    for (const auto& [text, limit] : {std::pair{&tolerated_minimum, &minimum}, std::pair{&tolerated_maximum, &maximum}})
        if (!number_from_string(*text, *limit)) {
            error_messages_add(4, -1, QStringLiteral("Routine \"Verify function value\" failed - ") + *text +
                                          QStringLiteral(" could not be converted to a number!"));
            error_messages_show_messages();
            return true;
        }
    if (minimum <= value && value <= maximum)
        return true;
    const QString headline = QStringLiteral("Warning: ") + warning + QStringLiteral(" out of range!");
    const QString actual = QStringLiteral("Actual value: ") + single_to_shortest_string(value);
    const QString lowest = QStringLiteral("Tolerated minimum: ") + single_to_shortest_string(minimum);
    const QString highest = QStringLiteral("Tolerated maximum: ") + single_to_shortest_string(maximum);
    const QString gap = QStringLiteral("     ");
    const QString line_break = QStringLiteral("\n\r");
    // The lines run from the lowest number to the highest: an actual value below the range stands
    // before the limits, one above it after them. The error list gets the same parts on one line,
    // with the gap in place of the line breaks.
    if (value < minimum) {
        show_message(headline + line_break + line_break + actual + line_break + line_break + lowest + line_break +
                     highest);
        error_messages_add(5, -1, headline + gap + actual + gap + lowest + gap + highest);
    } else {
        show_message(headline + line_break + line_break + lowest + line_break + highest + line_break + line_break +
                     actual);
        error_messages_add(5, -1, headline + gap + lowest + gap + highest + gap + actual);
    }
    return false;
}

void TKELDO_98_main::workbook_command(const QString& command_line)
{
    engine_report_window()->execute_command(command_line);
}

void TKELDO_98_main::show_workbook_as_model_dialog(const QString& hint)
{
    Treport_window& book = *engine_report_window();
    book.hints->setPlainText(hint);
    book.show_as_modal_dialog();
}

void TKELDO_98_main::reset_workbook_to_normal()
{
    engine_report_window()->reset_to_normal();
}

void TKELDO_98_main::set_after_loading_script()
{
    dialogs().input_box(QStringLiteral("Set script to be executed after loading a configuration"),
                        QStringLiteral("Script: "), after_loading_script);
}

void TKELDO_98_main::export_scripts()
{
    QStringList lines;
    views->export_scripts(lines);
    int filter_index = 1;
    const QString file_name =
        dialogs().save_file_name(QString(), QString(), QStringLiteral("text file|*.txt|All|*.*"), filter_index);
    // An empty name means that no file was chosen: nothing is written and no message comes. The
    // message is kept for a chosen file that could not be saved.
    if (!file_name.isEmpty() && !save_string_list(lines, file_name))
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written!"));
}

float TKELDO_98_main::time_limit_fit_in_seconds() const
{
    return number_of_fp_sets() > 0 ? fp_sets->time_limit_fit_in_seconds() : time_threshold;
}

void TKELDO_98_main::show_time_since_last_time_marker_on_message_board()
{
    message_board_message(QStringLiteral("Time since last time marker [ms]: ") +
                          QString::number(ms_since_last_time_marker()));
}

void TKELDO_98_main::show_fp_set_pool()
{
    fp_sets->fp_set_pool->show();
}

// ---- Model objects ----

void TKELDO_98_main::assign_layer_stack_to_spectrum_simulation(const QString& stack_name, const QString& spectrum_name)
{
    Tlayer_controller* stack = nullptr;
    // The names are compared exactly, letter case included. The loop ends at the first match, so
    // of several stacks with one name the first in the list is used.
    for (int32_t i = 0; !stack && i < stacks->count(); ++i)
        if (stacks->stack(i)->name() == stack_name)
            stack = stacks->stack(i);
    TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name);
    // Both must be found before anything changes; an unknown name leaves the spectrum with the
    // stack it had, without a message.
    if (!stack || !spectrum)
        return;
    spectrum->layer_stack = stack;
    spectrum->show_stack_name();
}

void TKELDO_98_main::generate_fit_parameters_by_level(const QString& object_name, int32_t level,
                                                      const QString& fit_option)
{
    // The request travels as command text to the named object. Level 2 with option x gives
    // "Generate fit parameters for level 2 with option x"; the fixed words and their order are
    // what the receiver has to recognise, so they change only together with it.
    object_command(object_name, QStringLiteral("Generate fit parameters for level ") + QString::number(level) +
                                    QStringLiteral(" with option ") + fit_option);
}

void TKELDO_98_main::generate_fit_parameters_of_subobject_by_level(const QString& object_name, int32_t subobject,
                                                                   int32_t level, const QString& fit_option)
{
    object_command(object_name, QStringLiteral("Generate fit parameters of subobject ") + QString::number(subobject) +
                                    QStringLiteral(" for level ") + QString::number(level) +
                                    QStringLiteral(" with option ") + fit_option);
}

void TKELDO_98_main::divide_all_measured_plate_spectra_by_100()
{
    for (int32_t i = 0; i < stacks->count(); ++i)
        stacks->stack(i)->divide_all_measured_plate_spectra_by_100();
}

void TKELDO_98_main::object_data_to_workbook()
{
    the_df_list->object_data_to_workbook();
    // The stacks take part only when the version of the program's objects is above 4.94; otherwise
    // the workbook gets materials and spectra alone.
    if (generation_above(program_object_version, 4.94L))
        stacks->object_data_to_workbook();
    the_spectra->object_data_to_workbook();
}

void TKELDO_98_main::append_material_data_to_excel_file(const QString& material_name, const QString& name_given)
{
    // Scripts hand the name over lower-cased; the file on disk may spell it otherwise.
    const QString file_name = path_with_existing_case(name_given);
    generic_keldo_object* found = the_df_list->object_from_name(material_name);
    if (!found)
        return;
    // A workbook of its own, apart from the engine's report window: it is read from the file,
    // extended by one sheet and written back under the same name.
    Treport_window book;
    book.loadfromfile(file_name, QStringLiteral("2007"));
    const QString sheet = sample_description_text;
    book.create_sheet(sheet);
    // The cast fails for an object of another type. The sheet is then still created and the file
    // saved, only without rows.
    if (auto* material = dynamic_cast<nv_dielectric_function*>(found))
        for (int32_t i = 0; i < material->no_points; ++i) {
            const float wavenumber = material->wavenumber_from_point(i);
            float n = 0.0f;
            float k = 0.0f;
            material->get_n_kappa(wavenumber, n, k);
            // One row per point, the first point in row 1 without a heading. Column 1 holds 1e7
            // divided by the wavenumber, which turns 1/cm into nanometres: 20000 gives 500.
            // Columns 2 and 3 hold n and k.
            book.write_cell_number_and_format(sheet, i + 1, 1, 1e7L / wavenumber, 2);
            book.write_cell_number_and_format(sheet, i + 1, 2, n, 5);
            book.write_cell_number_and_format(sheet, i + 1, 3, k, 5);
        }
    if (!book.savetofile(file_name, QStringLiteral("2007")))
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written!"));
}

QString TKELDO_98_main::select_material_from_database()
{
    // The choice needs the browser of the folder database. Any other kind of database, or none, is
    // refused and answers with an empty string, the same answer as when nothing was chosen.
    auto* database = dynamic_cast<material_folder_database*>(the_df_list->my_DF_Database.get());
    if (!database) {
        refuse(QStringLiteral("The material database"));
        return {};
    }
    TDF_Database& browser = database->browser();
    // The browser serves as a dialog for this one choice. Its flags are saved first and put back
    // right after, before any import, so that it later opens as the window it was.
    const Qt::WindowFlags border_style = browser.windowFlags();
    browser.setWindowFlags(Qt::Dialog);
    const QString chosen = browser.material_selected_from_database();
    browser.setWindowFlags(border_style);
    if (!chosen.isEmpty())
        the_df_list->database_import_file(chosen);
    return chosen;
}

Tlayer_controller* TKELDO_98_main::the_layer_controller(int32_t stack_index) const
{
    // An index outside the list gives null instead of a read past its end, so the_layer can pass
    // its stack index on unchecked.
    return stack_index >= 0 && stack_index < stacks->count() ? stacks->stack(stack_index) : nullptr;
}

int32_t TKELDO_98_main::the_layer_controller_index(const generic_keldo_object* stack) const
{
    return index_in_list(stacks.get(), stack);
}

generic_layer* TKELDO_98_main::the_layer(int32_t stack_index, int32_t layer_index) const
{
    Tlayer_controller* stack = the_layer_controller(stack_index);
    // A null stack is caught before its count is asked. Indices start at 0: with three layers, 2
    // is the last valid one and 3 gives null.
    return stack && layer_index >= 0 && layer_index < stack->count() ? stack->entry(layer_index) : nullptr;
}

int32_t TKELDO_98_main::the_layer_index(const generic_keldo_object* layer) const
{
    return index_in_list(the_layer_controller_of_layer(layer), layer);
}

Tlayer_controller* TKELDO_98_main::the_layer_controller_of_layer(const generic_keldo_object* layer) const
{
    // Null when the layer has no controller or one of another type, since the cast yields null for
    // both.
    return dynamic_cast<Tlayer_controller*>(layer_controller(layer));
}

void TKELDO_98_main::activate_next_active_grid()
{
    // With no active view object there is nothing to continue from, so the search begins at the
    // first active grid.
    if (active_view_object_)
        views->find_next_active_grid(active_view_object_);
    else
        views->find_first_active_grid();
}

// ---- Devices ----

void TKELDO_98_main::store_angle_dependent_reference(const QString& device_name, const QString& channel,
                                                     const QString& position1, const QString& position2)
{
    // True stores and false loads; both directions share one routine. The positions are formulas,
    // evaluated as in verify_function_value, so 30+15 is taken as 45, while the channel is read as
    // a whole number.
    angle_dependent_reference(true, device_name, get_integer_from_string(channel),
                              float(funktionsberechnung_aus_string(position1)),
                              float(funktionsberechnung_aus_string(position2)));
}

void TKELDO_98_main::load_angle_dependent_reference(const QString& device_name, const QString& channel,
                                                    const QString& position1, const QString& position2)
{
    angle_dependent_reference(false, device_name, get_integer_from_string(channel),
                              float(funktionsberechnung_aus_string(position1)),
                              float(funktionsberechnung_aus_string(position2)));
}

void TKELDO_98_main::angle_dependent_reference(bool, const QString&, int32_t, float, float)
{
    refuse(QStringLiteral("Angle dependent references without acquisition devices"));
}

void TKELDO_98_main::opc_send_integer(const QString&, const QString&, int32_t)
{
    refuse(QStringLiteral("OPC output without acquisition devices"));
}

void TKELDO_98_main::opc_send_boolean(const QString&, const QString&, bool)
{
    refuse(QStringLiteral("OPC output without acquisition devices"));
}

bool TKELDO_98_main::device_calibration_needed(const QString&)
{
    return false;
}

void TKELDO_98_main::set_tec5_ini_mode()
{
    // The box starts with the current mode and comes back with the text just entered until that is
    // a whole number from 0 to 3; a 5, for example, asks again. The member itself is written only
    // after the loop, so a rejected entry does not reach it.
    QString answer = QString::number(tec5_default_initialize_mode);
    int32_t mode = tec5_default_initialize_mode;
    do {
        // Cancel keeps the mode.
        if (!dialogs().input_box(QStringLiteral("Tec5 initialization"),
                                 QStringLiteral("Set initialization mode (0 = tec5 default, 1 = browse, 2 = default "
                                                "file, 3 = specific file)"),
                                 answer))
            return;
    } while (!script_services_unit::tec5_mode_from_text(answer, mode));
    tec5_default_initialize_mode = mode;
}

void TKELDO_98_main::set_tec5_default_ini_file()
{
    script_services_unit::edit_tec5_text(QStringLiteral("Default ini file (complete path)"), tec5_default_ini_file);
}

void TKELDO_98_main::set_tec5_specific_ini_file()
{
    script_services_unit::edit_tec5_text(QStringLiteral("Ini file specific for this configuration (complete path)"), tec5_specific_ini_file);
}

void TKELDO_98_main::Donotactivatehardwarecomponentswhenloading1Click()
{
    refuse(QStringLiteral("Hardware components"));
}

void TKELDO_98_main::Activatehardwarecomponentswhenloading1Click()
{
    refuse(QStringLiteral("Hardware components"));
}
