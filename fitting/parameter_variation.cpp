/*
 * Sends one fit parameter through a grid of values, lets the engine recompute after each, and
 * records one curve point per step from parsed formulas. re_compute parses the texts into trees
 * and passes control to do_the_variation, which fills a_star (x) and b_star (y) and the four
 * extremes. Drawing, both exports and evaluate_request only read those results, so they show the
 * last run and not necessarily the current settings. The free functions at the top hold the grid
 * arithmetic, the range modes and the stream form of a parameter binding.
 */
#include "fitting/parameter_variation.h"

#include "fitting/fit_parameter_list.h"
#include "fitting/special_computation_dialogs.h"
#include "fitting/special_computation_engine.h"
#include "fitting/special_computations_list.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// Both ends are included: 0 to 1 with n = 11 gives 0.3 at i = 3 and exactly 1 at i = 10. n must be
// at least 2, since n - 1 is the divisor; do_the_variation checks this through enough_values
// before it steps. The sum runs in long double and is rounded to float once.
float range_grid_value(float minimum, float maximum, int32_t i, int32_t n)
{
    return float(static_cast<long double>(minimum) +
                 (static_cast<long double>(maximum) - minimum) * i / static_cast<long double>(n - 1));
}

// With base 200 and v = 5 the modes give 5, 205 and 210. In mode 2 a base of 0 yields 0 for every
// v. An unknown mode leaves value untouched, so callers must look at the result before using it.
bool value_in_range_mode(int32_t mode, float base, float v, float& value)
{
    switch (mode) {
    case 0:
        value = v;
        return true;
    case 1:
        value = float(static_cast<long double>(base) + v);
        return true;
    case 2:
        value = float(static_cast<long double>(base) * (1.0L + 0.01L * v));
        return true;
    default:
        return false;
    }
}

void store_study_parameter_binding(Tfit_parameter_list* list, const fit_parameter& fp, QIODevice& stream)
{
    // With a list, the list writes the binding itself. The fallback below keeps the same count and
    // order of numbers that load_study_parameter_binding reads: mode, three object numbers,
    // parameter.
    if (list) {
        list->store_binding(fp, stream);
        return;
    }
    write_int32(stream, fp.mode);
    write_int32(stream, -1);
    write_int32(stream, -1);
    write_int32(stream, -1);
    write_int32(stream, fp.parameter);
}

void load_study_parameter_binding(Tfit_parameter_list* list, fit_parameter& fp, QIODevice& stream)
{
    // All five numbers are read before the list is tested, so the stream stands at the right place
    // for the next field even when nothing can be bound.
    const int32_t kind = read_int32(stream);
    const int32_t object = read_int32(stream);
    const int32_t subobject = read_int32(stream);
    const int32_t subsubobject = read_int32(stream);
    const int32_t parameter = read_int32(stream);
    if (list)
        list->set_dialog_fit_parameter(fp, kind, object, subobject, subsubobject, parameter);
}

// The lower limit is 2 because range_grid_value divides by the number of values less one.
bool enough_values(const QString& name, int32_t np)
{
    if (np >= 2)
        return true;
    show_message(name + QStringLiteral(": a variation needs at least 2 parameter values; nothing was varied."));
    return false;
}

special_computation_parameter_variation::special_computation_parameter_variation()
{
    type_spec.assign(QStringLiteral("Parameter variation"));
    required_object_generation = 3.52f;
}

float special_computation_parameter_variation::range_value(int32_t i) const
{
    return range_grid_value(sc_parameter_variation_min, sc_parameter_variation_max, i, sc_parameter_variation_np);
}

// ---- Stream ----

void special_computation_parameter_variation::verify_default_values_of_extra_parameters() const
{
    const QString problem = name.text() + QStringLiteral(" reports problem writing a consistent configuration.\n\r");
    if (range_mode != 0)
        show_message(problem + QStringLiteral("The parameter range must be absolute"));
    if (synchronize_graph_index != 0)
        show_message(problem + QStringLiteral("The option to synchronize the graph must be switched off."));
}

// The order of the fields and both version limits must match load_config exactly, because nothing
// in the stream marks where a field begins.
void special_computation_parameter_variation::store_config(QIODevice& stream)
{
    function_fluctuation::store_config(stream);
    write_single(stream, sc_parameter_variation_min);
    write_single(stream, sc_parameter_variation_max);
    write_int32(stream, sc_parameter_variation_np);
    store_study_parameter_binding(engine() ? engine()->fit_parameter_list() : nullptr,
                                  sc_parameter_variation_the_parameter, stream);
    if (writing_above(3.94L)) {
        write_int32(stream, range_mode);
        write_int32(stream, synchronize_graph_index);
    } else {
        verify_default_values_of_extra_parameters();
    }
    sc_parameter_variation_the_parameter.store_config(stream);
    if (writing_above(3.98L)) {
        save_string_to_stream(offset_function_x, stream);
        save_string_to_stream(offset_function_y, stream);
    }
}

void special_computation_parameter_variation::load_config(QIODevice& stream)
{
    function_fluctuation::load_config(stream);
    sc_parameter_variation_min = read_single(stream);
    sc_parameter_variation_max = read_single(stream);
    sc_parameter_variation_np = read_int32(stream);
    load_study_parameter_binding(engine() ? engine()->fit_parameter_list() : nullptr,
                                 sc_parameter_variation_the_parameter, stream);
    // Defaults come first, so a stream without these two numbers yields an absolute range and an
    // own graph instead of whatever the object held before. The offsets further down are cleared
    // for the same reason.
    range_mode = 0;
    synchronize_graph_index = 0;
    if (reading_above(3.94L)) {
        range_mode = read_int32(stream);
        synchronize_graph_index = read_int32(stream);
    }
    sc_parameter_variation_the_parameter.load_config(stream);
    offset_function_x.clear();
    offset_function_y.clear();
    if (reading_above(3.98L)) {
        load_string_from_stream(offset_function_x, stream);
        load_string_from_stream(offset_function_y, stream);
    }
    // This has to stay last: re_compute needs the range, the binding and the offset texts, which
    // are complete only here.
    if (automatic_update && !loading_configuration)
        re_compute();
}

// ---- Computation ----

void special_computation_parameter_variation::re_compute()
{
    const bool with_x = !function_x.isEmpty();
    const auto parsed = [this](const QString& text, formula_tree& tree) {
        tree = FunktionsAnalyse(text);
        if (!tree)
            report_failed_function(text);
        return bool(tree);
    };
    // An empty offset counts as success and drops the old tree, so an offset the user has removed
    // no longer acts; do_the_variation takes 0 for a missing tree.
    const auto offset = [&](const QString& text, formula_tree& tree) {
        if (text.isEmpty()) {
            tree.reset();
            return true;
        }
        return parsed(text, tree);
    };
    if (with_x && !(parsed(function_x, func_x) && offset(offset_function_x, offset_func_x)))
        return;
    if (!with_x)
        offset_func_x.reset();
    if (!(parsed(function_y, func_y) && offset(offset_function_y, offset_func_y)))
        return;
    do_the_variation(with_x);
}

void special_computation_parameter_variation::do_the_variation(bool with_x)
{
    special_computation_engine* study = engine();
    // The tests run from left to right and end at the first refusal. All of them come before the
    // arrays are resized, so a refused run keeps the previous curve.
    if (!study || !enough_values(name.text(), sc_parameter_variation_np) ||
        !study_size_ok(name.text(), sc_parameter_variation_np) || !no_study_running())
        return;
    fit_parameter& p = sc_parameter_variation_the_parameter;
    // Told once on the message board: an automatic update must not raise a box each time.
    if (!p.gone_target_text().isEmpty())
        return;
    const study_run_scope running(*this);
    const int32_t np = sc_parameter_variation_np;
    // Must come before the first send_best_value, since fl_restore_values after the loop relies on
    // the values saved here.
    study->fl_backup_values();
    a_star.assign(size_t(np), 0.0f);
    b_star.assign(size_t(np), 0.0f);
    // The offsets are evaluated once, before the parameter moves, so they are constants for the
    // whole curve. A formula that depends on the varied parameter contributes its value at the
    // starting point.
    const float x_offset = with_x && offset_func_x ? formula_value(offset_func_x) : 0.0f;
    const float y_offset = offset_func_y ? formula_value(offset_func_y) : 0.0f;
    p.get_original_value();
    // The loop overwrites p.best_value at every step, so the starting value is kept apart. Taking
    // each step from p.best_value would make relative steps pile up.
    const float base = p.best_value;
    float value = 0.0f;
    // A trial call that only tests whether the mode is known; its value is not used. With an
    // unknown mode nothing is sent, and the curve stays at the zeros assigned above.
    if (value_in_range_mode(range_mode, base, 0.0f, value)) {
        for (int32_t i = 0; i < np; ++i) {
            value_in_range_mode(range_mode, base, range_value(i), p.best_value);
            p.send_best_value();
            study->update_data_without_special_computations();
            // Without an x formula, x is the value actually sent, not the range value: in mode 1
            // with base 2 and range value -0.5 the point lies at 1.5. The x offset is not added in
            // that case.
            a_star[size_t(i)] = with_x ? formula_value(func_x) + x_offset : p.best_value;
            b_star[size_t(i)] = formula_value(func_y) + y_offset;
        }
        // The parameter gets its own value back and the engine recomputes before fl_restore_values
        // runs, so the last step does not linger in the model.
        p.best_value = base;
        p.send_best_value();
        study->update_data_without_special_computations();
    }
    study->fl_restore_values();
    // Index 0 exists because np is at least 2 here. The comparisons are strict, so the first of
    // equal extremes wins: y = 3, 1, 1, 5 gives the minimum at index 1 and the maximum at index 3.
    minimum_x = maximum_x = a_star[0];
    minimum_y = maximum_y = b_star[0];
    for (size_t i = 1; i < size_t(np); ++i) {
        if (b_star[i] < minimum_y) {
            minimum_x = a_star[i];
            minimum_y = b_star[i];
        } else if (b_star[i] > maximum_y) {
            maximum_x = a_star[i];
            maximum_y = b_star[i];
        }
    }
    // One more update after fl_restore_values, so that the engine's data belong to the restored
    // values.
    study->update_data_without_special_computations();
}

// Unknown names set number to 0 and return false. Before the first run the four extremes are 0.
bool special_computation_parameter_variation::evaluate_request(const QString& argument, float& number)
{
    const QString asked = argument.toLower();
    if (asked == QStringLiteral("minimum_x"))
        number = minimum_x;
    else if (asked == QStringLiteral("maximum_x"))
        number = maximum_x;
    else if (asked == QStringLiteral("minimum_y"))
        number = minimum_y;
    else if (asked == QStringLiteral("maximum_y"))
        number = maximum_y;
    else {
        number = 0.0f;
        return false;
    }
    return true;
}

// ---- Exports ----

void special_computation_parameter_variation::export_to_workbook()
{
    const QString sheet = name.text();
    report_window_service* book = cleared_sheet(sheet);
    if (!book)
        return;
    book->write_cell_text(sheet, 1, 1, QStringLiteral("Parameter variation"));
    book->write_cell_text(sheet, 2, 1, sc_parameter_variation_the_parameter.name());
    book->write_cell_text(sheet, 2, 2, function_x);
    book->write_cell_text(sheet, 2, 3, function_y);
    book->write_cell_text(sheet, 2, 4, offset_function_x);
    book->write_cell_text(sheet, 2, 5, offset_function_y);
    // The number of values may have been edited since the last run, so the shortest length limits
    // the rows: 11 stored points with np = 21 give 11 rows. Before any run there are none. Data
    // start in row 3, below the title and the texts.
    const int32_t rows =
        int32_t(std::min({a_star.size(), b_star.size(), size_t(std::max(sc_parameter_variation_np, 0))}));
    for (int32_t i = 0; i < rows; ++i) {
        book->write_cell_number(sheet, i + 3, 1, range_value(i));
        book->write_cell_number(sheet, i + 3, 2, a_star[size_t(i)]);
        book->write_cell_number(sheet, i + 3, 3, b_star[size_t(i)]);
    }
}

void special_computation_parameter_variation::export_to_file()
{
    if (!main_window_ok())
        return;
    int filter = 1;
    const QString file = dialogs().save_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter);
    // An empty name means that no file was chosen, and the export ends without a message.
    if (file.isEmpty())
        return;
    QStringList lines;
    const int32_t rows =
        int32_t(std::min({a_star.size(), b_star.size(), size_t(std::max(sc_parameter_variation_np, 0))}));
    // Each number is formatted to a width of 12 and then trimmed, so single spaces separate the
    // three columns.
    for (int32_t i = 0; i < rows; ++i)
        lines << single_to_string(range_value(i), 12, 5).trimmed() + u' ' +
                     single_to_string(a_star[size_t(i)], 12, 5).trimmed() + u' ' +
                     single_to_string(b_star[size_t(i)], 12, 5).trimmed();
    if (!save_string_list(lines, file))
        show_message(QStringLiteral("Error writing file ") + file);
}

// ---- Drawing ----

generic_view* special_computation_parameter_variation::synchronized_view_object() const
{
    special_computation_engine* study = engine();
    if (synchronize_graph_index < 1 || !study || !study->special_computations())
        return nullptr;
    // The index counts from 1 and item_at from 0, so 1 means the first special computation. Any
    // kind of computation will do here, whereas handle_graph_synchronization copies only from
    // another parameter variation.
    const generic_special_computation* other = study->special_computations()->item_at(synchronize_graph_index - 1);
    return other ? other->my_view_object : nullptr;
}

void special_computation_parameter_variation::handle_graph_synchronization()
{
    special_computation_engine* study = engine();
    if (!study)
        return;
    nv_special_computations_list* list = study->special_computations();
    const auto* other =
        list ? dynamic_cast<const special_computation_parameter_variation*>(list->item_at(synchronize_graph_index - 1))
             : nullptr;
    // Choosing itself or a computation of another kind copies nothing, and the own plot parameters
    // stay in use. The pen is saved around the copy so that the two curves can be told apart in
    // the shared graph.
    if (other && other != this) {
        const int16_t own_pen = graphics_parameters.pen_data;
        graphics_parameters.copy_from_object(other->graphics_parameters);
        graphics_parameters.pen_data = own_pen;
    }
    // Set in either case, and not put back afterwards: the graph being followed brings its own
    // frame.
    graphics_parameters.frame_mode = 0;
}

void special_computation_parameter_variation::draw_data()
{
    const int32_t np = sc_parameter_variation_np;
    if (np <= 0)
        return;
    // False before the first run and after np was edited without recomputing. The plot is then
    // called with 0 points, so the arrays are not read beyond their end.
    const bool complete = a_star.size() == size_t(np) && b_star.size() == size_t(np);
    if (!complete || (range_mode != 0 && range_mode != 1 && range_mode != 2)) {
        bare_plot(a_star, b_star, false, 0.0f, 0.0f, 0, graphics_parameters);
        return;
    }
    // The passes below change these two members of the object's own graphics parameters, which are
    // also what the user edits, so they are saved here and put back at the end.
    const int16_t line_mode = graphics_parameters.line_mode;
    const int16_t frame_mode = graphics_parameters.frame_mode;
    bare_plot(a_star, b_star, false, 0.0f, 0.0f, np, graphics_parameters);
    // Only the first pass may draw the frame; the following ones add to the same plot.
    graphics_parameters.frame_mode = 0;
    // This extra pass belongs to absolute ranges alone and takes one point fewer than the others,
    // 10 for np = 11.
    if (range_mode == 0) {
        graphics_parameters.line_mode = 16;
        bare_plot(a_star, b_star, false, 0.0f, 0.0f, np - 1, graphics_parameters);
    }
    graphics_parameters.line_mode = 1001;
    bare_plot(a_star, b_star, false, 0.0f, 0.0f, np, graphics_parameters);
    graphics_parameters.line_mode = line_mode;
    graphics_parameters.frame_mode = frame_mode;
}

void special_computation_parameter_variation::draw_it(drawing_target& canvas)
{
    const current_dc_scope target(canvas);
    // With its own graph the object draws the background first, and with show_data off it calls
    // the plot with 0 points. When it follows another graph it leaves the background out, which
    // would otherwise cover that graph, and show_data is not consulted.
    if (synchronize_graph_index < 1) {
        draw_background_and_target_box();
        if (!show_data) {
            bare_plot(a_star, b_star, false, 0.0f, 0.0f, 0, graphics_parameters);
            return;
        }
    } else {
        // Done at every drawing, so changes to the other graph's plot parameters are picked up the
        // next time this one is drawn.
        handle_graph_synchronization();
    }
    draw_data();
}

// ---- Editing ----

void special_computation_parameter_variation::edit()
{
    special_computation_engine* study = engine();
    if (!study)
        return;
    Tparameter_variation_dialog dialog;
    dialog.the_boss = main_window;
    // The dialog receives the address of the member itself, which is why the accepted branch below
    // copies no parameter back.
    dialog.my_fit_parameter = &sc_parameter_variation_the_parameter;
    fill_common_controls(dialog);
    dialog.setWindowTitle(QStringLiteral("Parameter variation"));
    dialog.automatic_update_selector->setChecked(automatic_update);
    dialog.parameter_label->setText(sc_parameter_variation_the_parameter.name());
    dialog.parameter_min_editor->setText(float_to_text_general(sc_parameter_variation_min, 7));
    dialog.parameter_max_editor->setText(float_to_text_general(sc_parameter_variation_max, 7));
    dialog.set_range_mode(range_mode);
    dialog.no_fluctuations_editor->setText(QString::number(sc_parameter_variation_np));
    dialog.optical_function_x_editor->setText(function_x);
    dialog.optical_function_y_editor->setText(function_y);
    dialog.offset_function_x_editor->setText(offset_function_x);
    dialog.offset_function_y_editor->setText(offset_function_y);
    // This entry takes position 0, so the k-th computation stands at position k and the combo box
    // index equals synchronize_graph_index without conversion. The list includes this object too.
    dialog.synchronize_selection->addItem(QStringLiteral("- no synchronization -"));
    if (nv_special_computations_list* list = study->special_computations())
        for (const auto& item : list->items)
            dialog.synchronize_selection->addItem(item->name.text());
    // The stored index may exceed a list that has become shorter: 7 with three computations
    // selects entry 3. Accepting the dialog then stores 3.
    dialog.synchronize_selection->setCurrentIndex(
        std::clamp(synchronize_graph_index, 0, dialog.synchronize_selection->count() - 1));
    if (run_modal(dialog) == QDialog::Accepted) {
        read_common_controls(dialog);
        automatic_update = dialog.automatic_update_selector->isChecked();
        read_number_control(dialog.no_fluctuations_editor, sc_parameter_variation_np);
        read_number_control(dialog.parameter_min_editor, sc_parameter_variation_min);
        read_number_control(dialog.parameter_max_editor, sc_parameter_variation_max);
        range_mode = dialog.range_mode();
        function_x = dialog.optical_function_x_editor->text();
        function_y = dialog.optical_function_y_editor->text();
        offset_function_x = dialog.offset_function_x_editor->text();
        offset_function_y = dialog.offset_function_y_editor->text();
        // A combo box without a selection reports -1, which is stored as 0, no synchronisation.
        synchronize_graph_index = std::max(dialog.synchronize_selection->currentIndex(), 0);
        // Recomputes only after all controls are read, so that the run sees the complete new
        // settings. Without automatic update the old curve stays until the next re_compute.
        if (automatic_update)
            re_compute();
    }
    // Follows whether the dialog was accepted or cancelled.
    edit_graphics_parameters();
}
