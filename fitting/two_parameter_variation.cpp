/*
 * Steps two fit parameters through a grid of value pairs, evaluates one formula at each pair and
 * keeps the table of results with the positions of its extremes. Ranges, counts and formula arrive
 * through edit or load_config; re_compute turns them into the_x_data, the_y_data and the_xy_data,
 * and export_to_workbook reads only these stored results. During a run the study's own parameters
 * carry the grid values into the engine, so the values from before the run are saved first and
 * sent again at the end. store_config and load_config have to keep the same field order.
 */
#include "fitting/two_parameter_variation.h"

#include "fitting/fit_parameter_list.h"
#include "fitting/parameter_variation.h"
#include "fitting/special_computation_dialogs.h"
#include "fitting/special_computation_engine.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "materials/engine_main_window_service.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

special_computation_2_parameter_variation::special_computation_2_parameter_variation()
{
    type_spec.assign(QStringLiteral("2 parameter variation"));
    required_object_generation = 4.58f;
}

// ---- Stream ----

void special_computation_2_parameter_variation::store_config(QIODevice& stream)
{
    function_fluctuation::store_config(stream);
    Tfit_parameter_list* list = engine() ? engine()->fit_parameter_list() : nullptr;
    const auto store_parameter = [&](float minimum, float maximum, int32_t np, int32_t mode, fit_parameter& fp) {
        write_single(stream, minimum);
        write_single(stream, maximum);
        write_int32(stream, np);
        store_study_parameter_binding(list, fp, stream);
        // Streams of generation 3.94 or below have no place for the mode. Writing it there would
        // shift the fields that follow, as the loader does not expect it.
        if (writing_above(3.94L))
            write_int32(stream, mode);
        fp.store_config(stream);
    };
    store_parameter(sc_parameter_variation_1_min, sc_parameter_variation_1_max, sc_parameter_variation_1_np,
                    range_mode_1, sc_parameter_variation_the_parameter_1);
    store_parameter(sc_parameter_variation_2_min, sc_parameter_variation_2_max, sc_parameter_variation_2_np,
                    range_mode_2, sc_parameter_variation_the_parameter_2);
    save_string_to_stream(z_function, stream);
    write_bool(stream, automatic_export_to_workbook);
}

void special_computation_2_parameter_variation::load_config(QIODevice& stream)
{
    function_fluctuation::load_config(stream);
    Tfit_parameter_list* list = engine() ? engine()->fit_parameter_list() : nullptr;
    const auto load_parameter = [&](float& minimum, float& maximum, int32_t& np, int32_t& mode, fit_parameter& fp) {
        minimum = read_single(stream);
        maximum = read_single(stream);
        np = read_int32(stream);
        load_study_parameter_binding(list, fp, stream);
        // An older stream goes straight on to the parameter's own data, so nothing is read here
        // and the mode becomes 0.
        mode = reading_above(3.94L) ? read_int32(stream) : 0;
        fp.load_config(stream);
    };
    load_parameter(sc_parameter_variation_1_min, sc_parameter_variation_1_max, sc_parameter_variation_1_np,
                   range_mode_1, sc_parameter_variation_the_parameter_1);
    load_parameter(sc_parameter_variation_2_min, sc_parameter_variation_2_max, sc_parameter_variation_2_np,
                   range_mode_2, sc_parameter_variation_the_parameter_2);
    load_string_from_stream(z_function, stream);
    automatic_export_to_workbook = read_bool(stream);
    // This comes last because re_compute needs the formula and the export switch as well as both
    // ranges.
    if (automatic_update && !loading_configuration)
        re_compute();
}

// ---- Computation ----

void special_computation_2_parameter_variation::re_compute()
{
    // Parsed anew on each run, so a formula changed by edit or load_config takes effect here.
    z_func = FunktionsAnalyse(z_function);
    special_computation_engine* study = engine();
    if (!z_func || !study)
        return;
    const int32_t np1 = sc_parameter_variation_1_np;
    const int32_t np2 = sc_parameter_variation_2_np;
    // The product is formed in 64 bits: 100000 by 100000 values would overflow an int32_t before
    // the size could be judged. A refusal here leaves the previous table and extremes as they
    // were.
    if (!enough_values(name.text(), np1) || !enough_values(name.text(), np2) ||
        !study_size_ok(name.text(), int64_t(np1) * np2) || !no_study_running())
        return;
    fit_parameter& p1 = sc_parameter_variation_the_parameter_1;
    fit_parameter& p2 = sc_parameter_variation_the_parameter_2;
    // Told once on the message board: an automatic update must not raise a box each time.
    const bool gone_1 = !p1.gone_target_text().isEmpty();
    if (gone_1 || !p2.gone_target_text().isEmpty())
        return;
    // The object lives to the end of the function, so the export, the broadcast and the final
    // restoring update all fall within its scope.
    const study_run_scope running(*this);
    // b1 and b2 serve twice: as the base values for the range modes and as the values put back at
    // the end. Both are taken before the first grid value is sent.
    p1.get_original_value();
    const float b1 = p1.best_value;
    p2.get_original_value();
    const float b2 = p2.best_value;
    // The limits start the wrong way round, so that the first ordinary result replaces both of
    // them.
    min = 1e30f;
    max = -1e30f;
    min_i = max_i = min_j = max_j = 0;
    // Builds the np values of one parameter. A value that the range mode refuses becomes 0 instead
    // of being left out, so index i keeps its meaning in the list, the table and the workbook.
    const auto values = [](float minimum, float maximum, int32_t np, int32_t mode, float base) {
        std::vector<float> result(size_t(np), 0.0f);
        for (int32_t i = 0; i < np; ++i)
            if (!value_in_range_mode(mode, base, range_grid_value(minimum, maximum, i, np), result[size_t(i)]))
                result[size_t(i)] = 0.0f;
        return result;
    };
    the_x_data = values(sc_parameter_variation_1_min, sc_parameter_variation_1_max, np1, range_mode_1, b1);
    the_y_data = values(sc_parameter_variation_2_min, sc_parameter_variation_2_max, np2, range_mode_2, b2);
    // Replaces the rows of an earlier run, which may have had other dimensions.
    the_xy_data.assign(size_t(np1), {});
    // Parameter 1 is sent once per row, parameter 2 and the engine update once per pair: with 11
    // values each, that makes 11 sends of the first, 121 of the second and 121 updates.
    for (int32_t i = 0; i < np1; ++i) {
        p1.best_value = the_x_data[size_t(i)];
        p1.send_best_value();
        std::vector<float>& row = the_xy_data[size_t(i)];
        row.assign(size_t(np2), 0.0f);
        for (int32_t j = 0; j < np2; ++j) {
            p2.best_value = the_y_data[size_t(j)];
            p2.send_best_value();
            // The engine has to catch up with the sent pair before the formula is read, or z would
            // belong to the pair before it.
            study->update_data_without_special_computations();
            const float z = formula_value(z_func);
            row[size_t(j)] = z;
            // Among equal results the first pair in grid order keeps the place: for 3, 1, 1, 5 in
            // one row the minimum stays at j = 1.
            if (!(z >= min)) {
                min = z;
                min_i = i;
                min_j = j;
            }
            if (z > max) {
                max = z;
                max_i = i;
                max_j = j;
            }
        }
    }
    // The parameters still hold the last grid pair at this point. The export is not affected,
    // since it takes its numbers from the stored lists. The broadcast is tied to the export switch
    // and goes out after the sheet is written.
    if (automatic_export_to_workbook) {
        export_to_workbook();
        study->broadcast(QStringLiteral("parameter variation finished"));
    }
    // Both old values are sent before a single update, which brings the engine back to its state
    // for the original pair.
    p1.best_value = b1;
    p1.send_best_value();
    p2.best_value = b2;
    p2.send_best_value();
    study->update_data_without_special_computations();
}

bool special_computation_2_parameter_variation::evaluate_request(const QString&, float& number)
{
    // The number is cleared even though the request is refused, so a caller that ignores the
    // result reads 0.
    number = 0.0f;
    return false;
}

// ---- Export ----

void special_computation_2_parameter_variation::export_to_workbook()
{
    const QString sheet = name.text();
    report_window_service* book = cleared_sheet(sheet);
    // Before a first computation the lists are empty, and the summary lines below would index
    // their element 0.
    if (!book || the_xy_data.empty())
        return;
    const auto number = [&](int row, int column, float value) {
        book->write_cell_number_and_format(sheet, row, column, value, 4);
    };
    for (size_t i = 0; i < the_x_data.size(); ++i)
        number(5, int(i) + 2, the_x_data[i]);
    for (size_t j = 0; j < the_y_data.size(); ++j)
        number(int(j) + 6, 1, the_y_data[j]);
    // Parameter 1 runs across the columns and parameter 2 down the rows. The result for i = 3, j =
    // 2 lands in row 8, column 5, under the value in row 5, column 5 and beside the value in row
    // 8, column 1.
    for (size_t i = 0; i < the_xy_data.size(); ++i)
        for (size_t j = 0; j < the_xy_data[i].size(); ++j)
            number(int(j) + 6, int(i) + 2, the_xy_data[i][j]);
    // Writes one line for an extreme: the result in column 2, then name and value of each
    // parameter in columns 4, 5 and 7, 8. The indices must lie inside the table.
    const auto summary = [&](int row, const QString& caption, int32_t i, int32_t j) {
        book->write_cell_text(sheet, row, 1, caption);
        number(row, 2, the_xy_data[size_t(i)][size_t(j)]);
        book->write_cell_text(sheet, row, 4, sc_parameter_variation_the_parameter_1.name());
        number(row, 5, the_x_data[size_t(i)]);
        book->write_cell_text(sheet, row, 7, sc_parameter_variation_the_parameter_2.name());
        number(row, 8, the_y_data[size_t(j)]);
    };
    summary(1, QStringLiteral("Minimum: "), min_i, min_j);
    summary(2, QStringLiteral("Maximum: "), max_i, max_j);
}

// ---- Editing ----

void special_computation_2_parameter_variation::edit()
{
    if (!engine())
        return;
    Ttwo_parameter_variation_dialog dialog;
    dialog.the_boss = main_window;
    // The parameters are handed over by address, so unlike the editor texts they are not copied
    // back after OK.
    dialog.my_fit_parameter = dialog.my_fit_parameter_1 = &sc_parameter_variation_the_parameter_1;
    dialog.my_fit_parameter_2 = &sc_parameter_variation_the_parameter_2;
    dialog.setWindowTitle(QStringLiteral("Parameter variation"));
    dialog.parameter_label->setText(sc_parameter_variation_the_parameter_1.name());
    dialog.parameter_2_label->setText(sc_parameter_variation_the_parameter_2.name());
    dialog.parameter_min_editor->setText(float_to_text_general(sc_parameter_variation_1_min, 7));
    dialog.parameter_max_editor->setText(float_to_text_general(sc_parameter_variation_1_max, 7));
    dialog.parameter_2_min_editor->setText(float_to_text_general(sc_parameter_variation_2_min, 7));
    dialog.parameter_2_max_editor->setText(float_to_text_general(sc_parameter_variation_2_max, 7));
    dialog.no_fluctuations_editor->setText(QString::number(sc_parameter_variation_1_np));
    dialog.no_fluctuations_editor_2->setText(QString::number(sc_parameter_variation_2_np));
    dialog.set_range_mode(range_mode_1);
    dialog.set_range_mode_2(range_mode_2);
    dialog.optical_function_x_editor->setText(z_function);
    dialog.CB_automatic_export->setChecked(automatic_export_to_workbook);
    // Leaving without OK skips the reads below, so ranges, counts, modes, formula and export
    // switch keep their values.
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    read_number_control(dialog.no_fluctuations_editor, sc_parameter_variation_1_np);
    read_number_control(dialog.no_fluctuations_editor_2, sc_parameter_variation_2_np);
    read_number_control(dialog.parameter_min_editor, sc_parameter_variation_1_min);
    read_number_control(dialog.parameter_2_min_editor, sc_parameter_variation_2_min);
    read_number_control(dialog.parameter_max_editor, sc_parameter_variation_1_max);
    read_number_control(dialog.parameter_2_max_editor, sc_parameter_variation_2_max);
    z_function = dialog.optical_function_x_editor->text();
    // An empty text would give re_compute nothing to parse; with "0" each result is 0 and both
    // extremes stay at the first pair.
    if (z_function.isEmpty())
        z_function = QStringLiteral("0");
    range_mode_1 = dialog.range_mode();
    range_mode_2 = dialog.range_mode_2();
    automatic_export_to_workbook = dialog.CB_automatic_export->isChecked();
    if (automatic_update)
        re_compute();
}
