/*
 * Varies the fluctuating quantities of a model, at random or through every combination of high,
 * unvaried and low, and collects the a* and b* of one spectrum as a cloud of points with their
 * mean colour distance from the unvaried state. Once a run has backed up the engine's values, it
 * records one point per variation and ends in finish_variations, which restores the values and
 * either averages the sums or drops an incomplete cloud. Drawing, requests and exports read the
 * stored cloud; the first two accept it only when its length matches number_of_fluctuations.
 */
#include "fitting/color_box.h"

#include "fitting/special_computation_dialogs.h"
#include "fitting/special_computation_engine.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/generic_y_field.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace color_box_unit {

// Stands for a colour value that could not be computed. The workbook export leaves the cell of
// such a value blank.
constexpr float not_evaluated = std::numeric_limits<float>::quiet_NaN();

// The page position of a data value on an axis, within the axis.
float clipped_position(float value, const axis_object& axis)
{
    // With offset 50, length 200 and a range of -20 to 20, the value 0 lands at 150. The value 30
    // would land at 300 and is held at 250.
    const float position = axis.offset + axis.len * (value - axis.data_min) / (axis.data_max - axis.data_min);
    // std::clamp needs its lower bound first, so min and max order the two axis ends even when the
    // length is negative.
    return std::clamp(position, std::min(axis.offset, axis.offset + axis.len),
                      std::max(axis.offset, axis.offset + axis.len));
}

}  // namespace color_box_unit
}  // namespace

void read_number_control(const QLineEdit* editor, float& field)
{
    // Parsed into a local first, so text that does not convert leaves the field at its old value
    // and only brings up the message.
    float value = 0.0f;
    if (number_from_string(editor->text(), value))
        field = value;
    else
        show_message(QStringLiteral("Error! ") + editor->text() +
                     QStringLiteral(" could not be converted to a number! Try again."));
}

void read_number_control(const QLineEdit* editor, int32_t& field)
{
    // As with the float overload, the field changes only on success. Here the blanks are trimmed
    // before the conversion.
    int32_t value = 0;
    if (integer_from_string(editor->text().trimmed(), value))
        field = value;
    else
        show_message(QStringLiteral("Error! ") + editor->text() +
                     QStringLiteral(" could not be converted to a number! Try again."));
}

bool study_size_ok(const QString& name, int64_t results)
{
    // The limit itself is still allowed. Callers ask before they size the result vectors, so a
    // refused study has changed nothing.
    if (results <= max_study_results)
        return true;
    show_message(name + QStringLiteral(": ") + QString::number(results) +
                 QStringLiteral(" results are more than a study can hold; nothing was varied."));
    return false;
}

bool writing_above(long double threshold)
{
    // Writing is decided by the generation of the program, reading by that of the file. A field
    // needs the same threshold and the same place in store_config and load_config, or everything
    // after it is read from the wrong position.
    return generation_above(program_object_version, threshold);
}

bool reading_above(long double threshold)
{
    return generation_above(file_object_version, threshold);
}

color_box::color_box()
{
    type_spec.assign(QStringLiteral("Color box"));
    required_object_generation = 0.0f;
    graphics_parameters.title = QStringLiteral("Color box");
    graphics_parameters.title_height = 7.0f;
    graphics_parameters.frame_mode = 3;
    graphics_parameters.line_mode = 12;
    graphics_parameters.grid_line_mode = 1;
    graphics_parameters.pen_data = 4;
    graphics_parameters.pen_frame = 1;
    graphics_parameters.pen_grid = 7;
    // Both axes share everything but their texts and their place on the page. The symmetric range
    // puts a* = b* = 0 in the middle of the plot, at 50 + 100 = 150 and 35 + 75 = 110.
    const auto axis = [](axis_object& a, const QString& name, const QString& text, float offset, float length) {
        a.name = name;
        a.text = text;
        a.unit_str.clear();
        a.decimals = 0;
        a.data_min = -20.0f;
        a.data_max = 20.0f;
        a.tick_length = 5.0f;
        a.offset = offset;
        a.len = length;
        a.factor = 1.0f;
        a.letter_height = 7.0f;
    };
    axis(graphics_parameters.x_axis, QStringLiteral("x-axis"), QStringLiteral("a*"), 50.0f, 200.0f);
    axis(graphics_parameters.y_axis, QStringLiteral("y-axis"), QStringLiteral("b*"), 35.0f, 150.0f);
}

// Defined in this unit because the type that average_spectrum deletes is complete here.
color_box::~color_box() = default;

// ---- Stream ----

void color_box::store_config(QIODevice& stream)
{
    generic_special_computation::store_config(stream);
    write_int32(stream, number_of_fluctuations);
    save_string_to_stream(the_spectrum, stream);
    graphics_parameters.store_config(stream);
    // The blocks follow one another by rising threshold, so new fields belong at the end under a
    // higher one.
    if (writing_above(2.56L)) {
        write_bool(stream, show_color_background);
        write_bool(stream, show_targetbox);
        write_bool(stream, show_data);
        write_single(stream, targetbox_astar_min);
        write_single(stream, targetbox_astar_max);
        write_single(stream, targetbox_bstar_min);
        write_single(stream, targetbox_bstar_max);
        write_int32(stream, targetbox_r);
        write_int32(stream, targetbox_g);
        write_int32(stream, targetbox_b);
        write_int32(stream, colorbackground_astar_intervals);
        write_int32(stream, colorbackground_bstar_intervals);
    }
    if (writing_above(4.13L)) {
        write_bool(stream, compute_average_spectrum);
        // The spectrum is in the stream only when the flag before it is true. The object may not
        // exist yet although the option is on, so it is created before it is stored.
        if (compute_average_spectrum) {
            generate_average_spectrum_object_if_necessary();
            average_spectrum->store_config(stream);
        }
    }
    if (writing_above(4.14L))
        save_string_to_stream(the_export_spectrum, stream);
    if (writing_above(4.75L))
        write_bool(stream, systematic_variation);
}

void color_box::load_config(QIODevice& stream)
{
    generic_special_computation::load_config(stream);
    number_of_fluctuations = read_int32(stream);
    load_string_from_stream(the_spectrum, stream);
    graphics_parameters.load_config(stream);
    // For an older file these fields keep the values they had before loading, unlike the later
    // options, which are reset.
    if (reading_above(2.56L)) {
        show_color_background = read_bool(stream);
        show_targetbox = read_bool(stream);
        show_data = read_bool(stream);
        targetbox_astar_min = read_single(stream);
        targetbox_astar_max = read_single(stream);
        targetbox_bstar_min = read_single(stream);
        targetbox_bstar_max = read_single(stream);
        targetbox_r = read_int32(stream);
        targetbox_g = read_int32(stream);
        targetbox_b = read_int32(stream);
        colorbackground_astar_intervals = read_int32(stream);
        colorbackground_bstar_intervals = read_int32(stream);
    }
    // The order of the operands matters: an older file has no flag here, and reading one would
    // consume bytes that belong to what follows. The option is then off.
    compute_average_spectrum = reading_above(4.13L) && read_bool(stream);
    if (compute_average_spectrum) {
        generate_average_spectrum_object_if_necessary();
        average_spectrum->load_config(stream);
    }
    // Cleared first so that an older file does not leave the previous name in place.
    the_export_spectrum.clear();
    if (reading_above(4.14L))
        load_string_from_stream(the_export_spectrum, stream);
    systematic_variation = reading_above(4.75L) && read_bool(stream);
}

void color_box::generate_average_spectrum_object_if_necessary()
{
    // Does nothing while averaging is off, so the flag must be set before the call. An existing
    // object is kept, along with its plot settings, even when the option is switched off and on
    // again.
    if (!compute_average_spectrum || average_spectrum)
        return;
    average_spectrum = std::make_unique<nv_generic_y_field>(name.text() + QStringLiteral(": Average spectrum"));
    // Without a tree node the object stays unattached until create_treeview_item runs.
    if (my_tree_node)
        average_spectrum->create_treeview_item(my_tree_node);
}

void color_box::create_treeview_item(QTreeWidgetItem* parent)
{
    generic_special_computation::create_treeview_item(parent);
    if (!average_spectrum)
        return;
    // The node it held belongs to an earlier tree, so it is dropped before a new one is made under
    // this object's item.
    average_spectrum->my_tree_node = nullptr;
    if (my_tree_node)
        average_spectrum->create_treeview_item(my_tree_node);
}

// ---- Requests ----

float color_box::astar_average() const
{
    // The lengths differ when the count was edited after a run or when a run was stopped. The
    // answer is then 0, and the test for a count below 1 rules out a division by zero.
    if (number_of_fluctuations < 1 || a_star.size() != size_t(number_of_fluctuations))
        return 0.0f;
    float sum = 0.0f;
    for (float value : a_star)
        sum += value;
    return sum / float(number_of_fluctuations);
}

float color_box::bstar_average() const
{
    // Asks for both coordinates to be complete, although only b_star is summed.
    if (number_of_fluctuations < 1 || a_star.size() != size_t(number_of_fluctuations) ||
        b_star.size() != size_t(number_of_fluctuations))
        return 0.0f;
    float sum = 0.0f;
    for (float value : b_star)
        sum += value;
    return sum / float(number_of_fluctuations);
}

bool color_box::evaluate_request(const QString& argument, float& number)
{
    // Only the request is lowered, so the names compared below must be written in lower case. An
    // unknown name gives 0 and false.
    const QString asked = argument.toLower();
    if (asked == QStringLiteral("delta_e"))
        number = delta_e;
    else if (asked == QStringLiteral("a* average"))
        number = astar_average();
    else if (asked == QStringLiteral("b* average"))
        number = bstar_average();
    else {
        number = 0.0f;
        return false;
    }
    return true;
}

// ---- Computation ----

void color_box::re_compute()
{
    if (systematic_variation)
        do_systematic_variation();
    else
        do_stochastic_variation();
}

bool color_box::evaluate_color(float& l_star, float& a, float& b) const
{
    // All three start as NaN, so after a failure neither the failing value nor those not reached
    // hold an old number.
    l_star = a = b = color_box_unit::not_evaluated;
    // The request is the spectrum's name followed directly by the quantity, such as "Glass(a* D65
    // 2°)". The first failure ends the loop, so the operator sees one message and not three.
    for (auto [which, value] : {std::pair{"(L* D65 2°)", &l_star}, {"(a* D65 2°)", &a}, {"(b* D65 2°)", &b}})
        if (!main_window->function_evaluation(the_spectrum + QString::fromUtf8(which), *value)) {
            *value = color_box_unit::not_evaluated;
            show_message(QStringLiteral("Error in function evaluation!"));
            return false;
        }
    return true;
}

bool color_box::record_color(int32_t i, double& delta_sum)
{
    float l_star = 0.0f;
    // Writes straight into slot i, so both vectors must have been sized by the caller.
    if (!evaluate_color(l_star, a_star[size_t(i)], b_star[size_t(i)]))
        return false;
    const double dl = double(l_star) - l0_;
    const double da = double(a_star[size_t(i)]) - a0_;
    const double db = double(b_star[size_t(i)]) - b0_;
    // The distance to the reference colour in L*, a* and b*: differences of 1, 2 and 2 add 3.
    // finish_variations divides the sum by the number of variations.
    delta_sum += std::sqrt(dl * dl + da * da + db * db);
    // The spectrum still belongs to the current variation here; the next one overwrites it.
    if (compute_average_spectrum)
        add_spectrum_to_average_spectrum();
    return true;
}

void color_box::hold_spectra(study_run_scope& running)
{
    Tspectra_list* spectra = engine()->spectra_list();
    // Gives null for an empty name, an unknown one or an object of another type. The averaging
    // steps then skip their work.
    const auto named = [spectra](const QString& name) {
        return spectra && !name.isEmpty() ? dynamic_cast<TSpectrum_simulation*>(spectra->object_by_name(name))
                                          : nullptr;
    };
    // Looked up once per run, so the loop does not search the list by name for each variation.
    studied_spectrum_ = named(the_spectrum);
    export_target_ = named(the_export_spectrum);
    for (TSpectrum_simulation* spectrum : {studied_spectrum_.get(), export_target_.get()})
        if (spectrum)
            running.hold(spectrum);
}

bool color_box::show_progress(const study_run_scope& running, int32_t i, int32_t n, bool stochastic)
{
    // Reports the first, every hundredth and the last variation: for n = 250 these are i = 0, 99,
    // 199 and 249. In between it returns false at once, so a stop request takes effect only at the
    // next report.
    if (i != 0 && (i + 1) % 100 != 0 && i + 1 != n)
        return false;
    const QString text =
        name.text() + QStringLiteral(": ") + QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n);
    special_computation_engine* study = engine();
    study->set_view_label(QStringLiteral("status"), text);
    main_window->show_fit_label(text);
    if (stochastic)
        study->update_data_without_integral_quantities_and_special_computations();
    main_window->update_plot();
    // Lets the operator's input through in the middle of a run. This is why both variation methods
    // check no_study_running before they start.
    handle_pending_events(running.work());
    return study_stop_requested;
}

void color_box::do_stochastic_variation()
{
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("color box stoachastic variation starts ..."));
    // All checks come before the run scope and the vectors, so a refused start leaves the previous
    // cloud intact.
    if (!main_window_ok() || number_of_fluctuations <= 0 || !study_size_ok(name.text(), number_of_fluctuations) ||
        !no_study_running())
        return;
    study_run_scope running(*this);
    hold_spectra(running);
    special_computation_engine* study = engine();
    const int32_t n = number_of_fluctuations;
    a_star.assign(size_t(n), 0.0f);
    b_star.assign(size_t(n), 0.0f);
    // The reference colour must be taken before the first variation. A failure here can return
    // directly, since no value has been changed yet.
    if (!evaluate_color(l0_, a0_, b0_))
        return;
    // From here on every path has to reach finish_variations, which puts these values back. An
    // early return would leave the model in a varied state.
    study->fl_backup_values();
    if (compute_average_spectrum)
        prepare_average_spectrum();
    double delta_sum = 0.0;
    bool stopped = false;
    for (int32_t i = 0; i < n && !stopped; ++i) {
        study->fl_random_values();
        study->update_data_without_integral_quantities_and_special_computations();
        // A stop request at the last variation is ignored because all results are there by then.
        // After a failed evaluation no progress is shown.
        stopped = !record_color(i, delta_sum) || (show_progress(running, i, n, true) && i + 1 < n);
    }
    finish_variations(n, delta_sum, stopped);
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("color box stoachastic variation finished"));
}

void color_box::do_systematic_variation()
{
    if (!main_window_ok())
        return;
    special_computation_engine* study = engine();
    // Each quantity takes three values, so the number of variations is three to this power: 2
    // quantities give 9 and 5 give 243.
    const int32_t quantities = study->no_fluctuating_quantities();
    if (quantities <= 0)
        return;
    // 3^19 is the largest power of three a 32-bit count holds.
    if (quantities > 19) {
        show_message(name.text() + QStringLiteral(": a systematic variation of ") + QString::number(quantities) +
                     QStringLiteral(" fluctuating quantities needs more than 2^31 variations; nothing was varied."));
        return;
    }
    int32_t n = 1;
    for (int32_t k = 0; k < quantities; ++k)
        n *= 3;
    if (!study_size_ok(name.text(), n) || !no_study_running())
        return;
    study_run_scope running(*this);
    hold_spectra(running);
    // Replaces the operator's count, since the averages and the drawing compare it with the length
    // of the cloud.
    number_of_fluctuations = n;
    a_star.assign(size_t(n), 0.0f);
    b_star.assign(size_t(n), 0.0f);
    if (!evaluate_color(l0_, a0_, b0_))
        return;
    study->fl_backup_values();
    std::vector<int32_t> digits(static_cast<size_t>(quantities));
    if (compute_average_spectrum)
        prepare_average_spectrum();
    double delta_sum = 0.0;
    bool stopped = false;
    for (int32_t i = 0; i < n && !stopped; ++i) {
        // i in base 3, the most significant digit first: 0 high, 1 unvaried, 2 low.
        int32_t rest = i;
        // Fills the digits from the last to the first. For two quantities and i = 5, the remainder
        // 2 goes to quantity 2 and then 1 to quantity 1, so quantity 1 is unvaried and quantity 2
        // is low.
        for (int32_t k = quantities - 1; k >= 0; --k) {
            digits[size_t(k)] = rest % 3;
            rest /= 3;
        }
        // The engine counts quantities from 1, the digits from 0. Every quantity is set for each
        // variation, so nothing carries over from the one before.
        for (int32_t k = 1; k <= quantities; ++k) {
            const int32_t digit = digits[size_t(k - 1)];
            if (digit == 0)
                study->fl_hi_value(k);
            else if (digit == 1)
                study->fl_original_value(k);
            else
                study->fl_lo_value(k);
        }
        study->update_data_without_integral_quantities_and_special_computations();
        stopped = !record_color(i, delta_sum) || (show_progress(running, i, n, false) && i + 1 < n);
    }
    finish_variations(n, delta_sum, stopped);
}

void color_box::finish_variations(int32_t n, double delta_sum, bool stopped)
{
    special_computation_engine* study = engine();
    if (stopped) {
        // An empty cloud no longer matches the count, so the averages answer 0 and no points are
        // drawn.
        a_star.clear();
        b_star.clear();
        delta_e = 0.0f;
        message_board_message(name.text() + QStringLiteral(": stopped before the last variation; no results kept."));
    } else {
        // Only a complete run gets here, so exactly n distances have been summed.
        delta_e = float(delta_sum / n);
        if (compute_average_spectrum)
            finalize_average_spectrum(n);
    }
    // Needed after a stop as well. The update must follow, or the computed data would still show
    // the last variation.
    study->fl_restore_values();
    study->update_data_without_integral_quantities_and_special_computations();
}

// ---- Average spectrum ----

void color_box::prepare_average_spectrum()
{
    generate_average_spectrum_object_if_necessary();
    // Without a studied spectrum the average keeps its former range and data.
    if (!studied_spectrum_)
        return;
    // Takes over the range, point count and unit of the studied spectrum, so the sums can be
    // formed point by point without interpolation.
    average_spectrum->set_range(studied_spectrum_->min, studied_spectrum_->max, studied_spectrum_->no_points,
                                studied_spectrum_->spectral_unit);
    // Starts the sums at zero; a negative point count gives an empty curve.
    average_spectrum->y_data.assign(size_t(std::max(average_spectrum->no_points, 0)), 0.0f);
}

void color_box::add_spectrum_to_average_spectrum()
{
    if (!studied_spectrum_)
        return;
    // The shorter length bounds the loop, so neither vector is read past its end if the two
    // differ.
    const size_t count = std::min(average_spectrum->y_data.size(), studied_spectrum_->y_data.size());
    for (size_t k = 0; k < count; ++k)
        average_spectrum->y_data[k] += studied_spectrum_->y_data[k];
}

void color_box::finalize_average_spectrum(int32_t n)
{
    if (n <= 0 || !studied_spectrum_)
        return;
    // Turns the sums into means, so it may run only once per study.
    for (float& value : average_spectrum->y_data)
        value /= float(n);
    // The measured curve of the target is replaced by the average, including its range and unit. A
    // target without an experiment is passed over.
    if (export_target_ && export_target_->experiment) {
        Tgeneric_y_field& measured = *export_target_->experiment;
        measured.set_range(average_spectrum->min, average_spectrum->max, average_spectrum->no_points,
                           average_spectrum->spectral_unit);
        measured.y_data = average_spectrum->y_data;
    }
}

// ---- Exports ----

report_window_service* cleared_sheet(const QString& sheet)
{
    // Callers must check for null, which means that no workbook window exists. Otherwise the named
    // sheet is active and its old contents are gone.
    if (!report_window) {
        show_message(QStringLiteral("No workbook window to export to."));
        return nullptr;
    }
    if (!report_window->select_sheet(sheet)) {
        report_window->create_sheet(sheet);
        report_window->select_sheet(sheet);
    }
    report_window->clear_sheet();
    return report_window;
}

void color_box::export_cloud_to_workbook(const QString& title, const QString& x_text, const QString& y_text)
{
    // The sheet carries the object's name, so each export overwrites the one before.
    const QString sheet = name.text();
    report_window_service* book = cleared_sheet(sheet);
    if (!book)
        return;
    book->write_cell_text(sheet, 1, 1, title);
    book->write_cell_text(sheet, 2, 1, x_text);
    book->write_cell_text(sheet, 2, 2, y_text);
    const size_t count = std::min(a_star.size(), b_star.size());
    for (size_t i = 0; i < count; ++i) {
        // A missing value leaves its cell blank rather than closing the gap, so point i stays in
        // row i + 3 and the two columns remain paired.
        if (!std::isnan(a_star[i]))
            book->write_cell_number(sheet, int(i) + 3, 1, a_star[i]);
        if (!std::isnan(b_star[i]))
            book->write_cell_number(sheet, int(i) + 3, 2, b_star[i]);
    }
}

void color_box::export_to_workbook()
{
    export_cloud_to_workbook(QStringLiteral("Colorbox data"), QStringLiteral("a*"), QStringLiteral("b*"));
}

void color_box::export_to_file()
{
    if (main_window_ok())
        export_pairs_to_file(3);
}

void color_box::export_pairs_to_file(int32_t decimals)
{
    int filter = 1;
    const QString file = dialogs().save_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter);
    // An empty name ends the export before anything is written.
    if (file.isEmpty())
        return;
    QStringList lines;
    // The shorter vector sets the number of lines, as each line needs both coordinates.
    const size_t count = std::min(a_star.size(), b_star.size());
    for (size_t i = 0; i < count; ++i)
        lines << single_to_string(a_star[i], 8, decimals).trimmed() + u' ' +
                     single_to_string(b_star[i], 8, decimals).trimmed();
    if (!save_string_list(lines, file))
        show_message(QStringLiteral("Error writing file ") + file);
}

// ---- Drawing ----

void color_box::background_cell_color(int32_t i, int32_t j, int32_t& r, int32_t& g, int32_t& b) const
{
    const axis_object& x = graphics_parameters.x_axis;
    const axis_object& y = graphics_parameters.y_axis;
    // The colour is taken at the upper edge of the cell, not its middle: for -20 to 20 in 10
    // intervals, cell 0 gets -16 and cell 9 gets 20.
    const float a = x.data_min + float(i + 1) * (x.data_max - x.data_min) / float(colorbackground_astar_intervals);
    const float bb = y.data_min + float(j + 1) * (y.data_max - y.data_min) / float(colorbackground_bstar_intervals);
    // The lightness falls with the distance from the neutral point: a* = 30 and b* = 40 are 50
    // away and give 85.
    const float l_star = 100.0f - 0.3f * std::sqrt(a * a + bb * bb);
    convert_lstar_astar_bstar_to_rgb(l_star, a, bb, 1, 0, r, g, b);
}

std::optional<QRectF> color_box::target_box_rectangle() const
{
    const axis_object& x = graphics_parameters.x_axis;
    const axis_object& y = graphics_parameters.y_axis;
    // The target box must overlap the visible range; merely touching its edge is not enough.
    // Written as a negated condition so that a NaN limit also yields no box.
    if (!(targetbox_astar_min < x.data_max && targetbox_astar_max > x.data_min && targetbox_bstar_min < y.data_max &&
          targetbox_bstar_max > y.data_min))
        return std::nullopt;
    using color_box_unit::clipped_position;
    const QPointF first(clipped_position(targetbox_astar_min, x), clipped_position(targetbox_bstar_min, y));
    const QPointF second(clipped_position(targetbox_astar_max, x), clipped_position(targetbox_bstar_max, y));
    // The rectangle starts at the corner of the two minimum limits, so top() returns the page
    // position of the lower b* limit.
    return QRectF(first, second);
}

void color_box::draw_background_and_target_box()
{
    const axis_object& x = graphics_parameters.x_axis;
    const axis_object& y = graphics_parameters.y_axis;
    const int32_t na = colorbackground_astar_intervals;
    const int32_t nb = colorbackground_bstar_intervals;
    // The product is formed in 64 bits because two large intervals would overflow 32. At most a
    // million cells are painted, so 1000 by 1000 is just allowed.
    if (show_color_background && na > 0 && nb > 0 && int64_t(na) * nb <= 1000000) {
        const float width = x.len / float(na);
        const float height = y.len / float(nb);
        for (int32_t i = 0; i < na; ++i)
            for (int32_t j = 0; j < nb; ++j) {
                int32_t r = 0, g = 0, b = 0;
                background_cell_color(i, j, r, g, b);
                const float left = x.offset + float(i) * width;
                const float bottom = y.offset + float(j) * height;
                tbox(left, bottom, left + width, bottom + height, 0, 1).plot_rgb(r, g, b);
            }
    }
    // Painted after the background, which would otherwise cover it.
    if (show_targetbox)
        if (const std::optional<QRectF> box = target_box_rectangle())
            tbox(float(box->left()), float(box->top()), float(box->right()), float(box->bottom()), 0, 1)
                .plot_rgb(targetbox_r, targetbox_g, targetbox_b);
}

void color_box::draw_it(drawing_target& canvas)
{
    const current_dc_scope target(canvas);
    // Comes before bare_plot so that the axes and points lie on top of the coloured areas.
    draw_background_and_target_box();
    const bool complete =
        a_star.size() == size_t(std::max(number_of_fluctuations, 0)) && b_star.size() == a_star.size();
    // The plot routine is told to draw points only when both vectors have that many. With 0 it is
    // still called, for the frame and axes.
    const int32_t points = show_data && complete ? number_of_fluctuations : 0;
    bare_plot(a_star, b_star, false, 0.0f, 0.0f, points, graphics_parameters);
}

// ---- Editing ----

void color_box::fill_common_controls(Tcolor_box_dial& dialog) const
{
    // A control filled here must be read in read_common_controls and the other way round, or
    // accepting the dialog would lose a setting or take over an unfilled one.
    dialog.setWindowTitle(name.text());
    dialog.data_display_editor->setChecked(show_data);
    dialog.color_background_editor->setChecked(show_color_background);
    dialog.target_box_editor->setChecked(show_targetbox);
    dialog.intervals_astar_editor->setText(integer_to_string(colorbackground_astar_intervals, 4).trimmed());
    dialog.intervals_bstar_editor->setText(integer_to_string(colorbackground_bstar_intervals, 4).trimmed());
    dialog.amin_editor->setText(single_to_string(targetbox_astar_min, 0, 4));
    dialog.amax_editor->setText(single_to_string(targetbox_astar_max, 0, 4));
    dialog.bmin_editor->setText(single_to_string(targetbox_bstar_min, 0, 4));
    dialog.bmax_editor->setText(single_to_string(targetbox_bstar_max, 0, 4));
    dialog.r_editor->setText(integer_to_string(targetbox_r, 3).trimmed());
    dialog.g_editor->setText(integer_to_string(targetbox_g, 3).trimmed());
    dialog.b_editor->setText(integer_to_string(targetbox_b, 3).trimmed());
}

void color_box::read_common_controls(const Tcolor_box_dial& dialog)
{
    show_data = dialog.data_display_editor->isChecked();
    show_color_background = dialog.color_background_editor->isChecked();
    show_targetbox = dialog.target_box_editor->isChecked();
    // Each number stands alone: one that does not convert brings up its own message and keeps its
    // old value, while the others are still taken.
    read_number_control(dialog.intervals_astar_editor, colorbackground_astar_intervals);
    read_number_control(dialog.intervals_bstar_editor, colorbackground_bstar_intervals);
    read_number_control(dialog.amin_editor, targetbox_astar_min);
    read_number_control(dialog.amax_editor, targetbox_astar_max);
    read_number_control(dialog.bmin_editor, targetbox_bstar_min);
    read_number_control(dialog.bmax_editor, targetbox_bstar_max);
    read_number_control(dialog.r_editor, targetbox_r);
    read_number_control(dialog.g_editor, targetbox_g);
    read_number_control(dialog.b_editor, targetbox_b);
}

void color_box::edit_graphics_parameters()
{
    run_plotparameter_dialog(graphics_parameters);
}

void color_box::edit()
{
    if (!main_window_ok())
        return;
    Tcolor_box_dial dialog;
    fill_common_controls(dialog);
    dialog.no_fluctuations_editor->setText(QString::number(number_of_fluctuations));
    dialog.automatic_update_selector->setChecked(automatic_update);
    if (Tspectra_list* spectra = engine()->spectra_list())
        for (int32_t i = 0; i < spectra->count(); ++i)
            dialog.spectrum_selector->addItem(spectra->item(i)->name());
    // Set after the items are added, since a box that is not editable accepts only a text it
    // already lists.
    dialog.spectrum_selector->setCurrentText(the_spectrum);
    dialog.target_spectrum_editor->setText(the_export_spectrum);
    dialog.systematic_variation_checkbox->setChecked(systematic_variation);
    dialog.average_spectrum_checkbox->setChecked(compute_average_spectrum);
    dialog.check_systematic_variation();
    if (run_modal(dialog) == QDialog::Accepted) {
        the_spectrum = dialog.spectrum_selector->currentText();
        the_export_spectrum = dialog.target_spectrum_editor->text();
        systematic_variation = dialog.systematic_variation_checkbox->isChecked();
        compute_average_spectrum = dialog.average_spectrum_checkbox->isChecked();
        read_number_control(dialog.no_fluctuations_editor, number_of_fluctuations);
        automatic_update = dialog.automatic_update_selector->isChecked();
        read_common_controls(dialog);
        // Must follow the reading of the averaging option. It makes the object available for its
        // own plot dialog below even when no run has taken place.
        generate_average_spectrum_object_if_necessary();
        // Runs last in this block, once all settings have been taken over.
        if (automatic_update)
            re_compute();
    }
    // The plot dialogs follow even when the first dialog was cancelled.
    edit_graphics_parameters();
    if (compute_average_spectrum && average_spectrum)
        average_spectrum->edit_plotparameters();
}
