/*
 * Connects workbook graphs to the batch-control window, which is looked up through the engine that
 * owns the page, and plots one row of batch results against the sample number. Gathering and
 * drawing are separate in the two result views: auto_scale_graph counts the samples, finds the
 * row, fills ref_data and y_data and sets the axes, and draw plots what the last gathering left
 * behind. A click or a rescale gathers again. The results view reuses the row search, axis scaling
 * and plotting of the reference view and replaces the gathering.
 */
#include "views/batch_control_views.h"

#include "foundation/plot/page_transform.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "views/batch_control_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
namespace batch_control_views_unit {

const QString results = QStringLiteral("Results");
const QString reference = QStringLiteral("Reference");

// Null when the owner is no workbook engine or the engine has no batch window, so users of my_book
// test it before reading cells.
Treport_window* batch_window_of(QWidget* boss)
{
    workbook_view_owner* engine = workbook_owner_of(boss);
    return engine ? engine->batch_control_window() : nullptr;
}

// The batch control's last used sample column; none without an engine owner.
std::optional<int32_t> last_sample_column(QWidget* boss, const QString& the_command)
{
    workbook_view_owner* engine = workbook_owner_of(boss);
    Tbatch_control* batch = engine ? engine->batch_control_window() : nullptr;
    if (!batch || item_from_string_comma(the_command, 1).trimmed() != QLatin1String("compute columns"))
        return std::nullopt;
    // max_column is a plain field, so it has to be recomputed before it is read; otherwise samples
    // added since the last computation would be missed.
    batch->compute_max_column();
    return batch->max_column;
}

// The axis zoomed about the point move percent into its span to scale percent of the span.
void zoom(float& minimum, float& maximum, int32_t scale, int32_t move)
{
    // With 0 to 10, scale 50 and move 50, the centre is 5 and the half span 2.5, giving 2.5 to
    // 7.5. Scale 100 with move 50 leaves the axis as it was.
    const float span = maximum - minimum;
    const float centre = minimum + float(move) / 100.0f * span;
    const float half = float(scale) * span / 100.0f / 2.0f;
    minimum = centre - half;
    maximum = centre + half;
}

void zoom_axis(axis_object& axis, int32_t scale, int32_t move)
{
    // Negative decimals select the logarithmic case, where the percentages apply to the exponents:
    // 1 to 100 becomes 0 to 2, scale 50 and move 50 give 0.5 to 1.5, which is about 3.2 to 32.
    // Both limits must be above zero here.
    if (axis.decimals < 0) {
        float low = std::log10(axis.data_min);
        float high = std::log10(axis.data_max);
        zoom(low, high, scale, move);
        axis.data_min = std::pow(10.0f, low);
        axis.data_max = std::pow(10.0f, high);
    } else {
        zoom(axis.data_min, axis.data_max, scale, move);
    }
    axis.tick_length = 0.0f;
}

}  // namespace batch_control_views_unit
}  // namespace

// ---- Graphs and histogram ----

batch_control_col_view::batch_control_col_view()
{
    set_kind("Batch control graph (columns)", "Batch control display", 100, 100, 5000, 5000);
}

Treport_window* batch_control_col_view::book_of(QWidget* boss)
{
    return batch_control_views_unit::batch_window_of(boss);
}

batch_control_row_view::batch_control_row_view()
{
    set_kind("Batch control graph (rows)", "Batch control display", 100, 100, 5000, 5000);
}

Treport_window* batch_control_row_view::book_of(QWidget* boss)
{
    return batch_control_views_unit::batch_window_of(boss);
}

bool batch_control_row_view::execute_command(const QString& the_command)
{
    // The base class gets the command first; "compute columns" is tried after it declines. The
    // result is true as soon as a last column could be determined, so false tells the caller that
    // nobody handled the command.
    if (workbook_row_view::execute_command(the_command))
        return true;
    const std::optional<int32_t> columns = batch_control_views_unit::last_sample_column(the_boss, the_command);
    if (columns)
        select_x_range_by_percent(the_command, *columns);
    return columns.has_value();
}

batchcontrol_row_histogram::batchcontrol_row_histogram()
{
    set_kind("Batch control histogram (rows)", "Workbook display", 100, 100, 5000, 5000);
    required_object_generation = 5.18f;
}

void batchcontrol_row_histogram::wire_on_creation(QWidget* boss)
{
    my_book = batch_control_views_unit::batch_window_of(boss);
}

void batchcontrol_row_histogram::draw(drawing_target& canvas)
{
    // The sheet name is set again at each draw, so a name set elsewhere has no lasting effect on
    // this histogram.
    worksheet = batch_control_views_unit::results;
    // Selection is tried only when the histogram will really be shown; a missing book counts as a
    // failed selection and gives the same message.
    if (visible && !display_text && !(my_book && my_book->select_sheet(worksheet)))
        show_message(worksheet + QStringLiteral(" could not be selected."));
    workbook_row_histogram::draw(canvas);
}

bool batchcontrol_row_histogram::execute_command(const QString& the_command)
{
    if (workbook_row_histogram::execute_command(the_command))
        return true;
    const std::optional<int32_t> columns = batch_control_views_unit::last_sample_column(the_boss, the_command);
    if (columns)
        select_columns_by_percent(the_command, *columns);
    return columns.has_value();
}

// ---- Results over the reference ----

batch_control_reference_view::batch_control_reference_view()
{
    set_kind("Batch control check results", "Batch control check results", 100, 100, 5000, 5000);
    required_object_generation = 5.04f;
}

Treport_window* batch_control_reference_view::book_of(QWidget* boss)
{
    return batch_control_views_unit::batch_window_of(boss);
}

int32_t batch_control_reference_view::count_samples(const QString& sheet, int32_t row)
{
    int32_t samples = 0;
    // The first empty cell ends the count, so a gap hides the samples behind it: columns 2, 3 and
    // 4 filled and 5 empty give 3. Without a book the count is 0.
    while (my_book && !my_book->cell_is_empty(sheet, row, samples + 2))
        ++samples;
    return samples;
}

int32_t batch_control_reference_view::selected_row(const QString& sheet)
{
    fit_deviation_row = 0;
    // The sheet must be selected before last_row is asked, because that call takes no sheet name.
    if (!my_book || !my_book->select_sheet(sheet))
        return 0;
    const int32_t last = my_book->last_row() + 1;
    // Labels must match exactly. Since the searches start at row 4 or 6, a result of 0 can't be a
    // real row and serves as "not found".
    const auto find = [&](int32_t first, const QString& label) {
        for (int32_t row = first; row <= last; ++row)
            if (my_book->read_cell_text(sheet, row, 1) == label)
                return row;
        return 0;
    };
    fit_deviation_row = find(4, QStringLiteral("Fit deviation"));
    if (selected_fit_parameter <= 0)
        return fit_deviation_row;
    const int32_t parameters = find(6, QStringLiteral("Parameters"));
    // With "Parameters" in row 8, parameter 3 is read from row 11. The label row itself is never
    // returned, because the parameter number is at least 1 here.
    return parameters > 0 ? parameters + selected_fit_parameter : 0;
}

void batch_control_reference_view::scale_axes(const QString& sheet, int32_t row, const std::vector<float>& a,
                                              const std::vector<float>& b)
{
    plotpara.x_axis.text = QStringLiteral("Sample #");
    if (selected_fit_parameter <= 0) {
        plotpara.title = QStringLiteral("Fit deviation");
        plotpara.y_axis.text = QStringLiteral("Fit deviation");
    } else {
        plotpara.title = row > 0 && my_book ? my_book->read_cell_text(sheet, row, 1) : QString();
        plotpara.y_axis.text = QStringLiteral("Fit parameter #") + QString::number(selected_fit_parameter);
    }
    plotpara.x_axis.data_min = 0.0f;
    // One unit stays free on either side of the points: 5 samples lie at 1 to 5 on an axis from 0
    // to 6.
    plotpara.x_axis.data_max = float(number_of_samples + 1);
    plotpara.x_axis.tick_length = 0.0f;
    // Both curves enter the limits, so neither is cut off. Values from 2 to 12 give a margin of
    // 0.3 and an axis from 1.7 to 12.3. Without values the previous y limits stay.
    std::vector<float> all = a;
    all.insert(all.end(), b.begin(), b.end());
    if (!all.empty()) {
        const auto [low, high] = std::minmax_element(all.begin(), all.end());
        const float margin = 0.03f * (*high - *low);
        plotpara.y_axis.data_min = *low - margin;
        plotpara.y_axis.data_max = *high + margin;
    }
    plotpara.y_axis.tick_length = 0.0f;
}

void batch_control_reference_view::auto_scale_graph()
{
    using namespace batch_control_views_unit;
    // The reference sheet decides how many samples are compared; results in columns beyond its
    // filled cells are not gathered.
    number_of_samples = count_samples(reference, 1);
    const int32_t row = selected_row(reference);
    // A missing row leaves both vectors empty, which also keeps the loop from using a null book.
    const size_t samples = row > 0 ? size_t(number_of_samples) : 0;
    ref_data.assign(samples, 0.0f);
    y_data.assign(samples, 0.0f);
    for (size_t i = 0; i < samples; ++i) {
        ref_data[i] = float(my_book->read_cell_number(reference, row, int32_t(i) + 2));
        // The row was found in the reference sheet and is used for the results too, so both sheets
        // must have the same row layout.
        y_data[i] = float(my_book->read_cell_number(results, row, int32_t(i) + 2));
    }
    scale_axes(reference, row, y_data, ref_data);
}

void batch_control_reference_view::click(int32_t, int32_t y, bool)
{
    // y grows downwards, so a positive difference means the lower half. Without an engine the
    // upper half has no upper bound to step towards and keeps the parameter, but the data are
    // still gathered again.
    if (y - (top + height / 2.0L) * pixel_factor_y > 0) {
        selected_fit_parameter = std::max(selected_fit_parameter - 1, 0);
    } else if (workbook_view_owner* engine = workbook_owner_of(the_boss)) {
        selected_fit_parameter = std::min(selected_fit_parameter + 1, engine->no_fit_parameters());
    }
    auto_scale_graph();
}

void batch_control_reference_view::rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    // Starting from the automatic limits keeps zooms from adding up: the same call twice gives the
    // same axes.
    auto_scale_graph();
    batch_control_views_unit::zoom_axis(plotpara.x_axis, x_scale, x_move);
    batch_control_views_unit::zoom_axis(plotpara.y_axis, y_scale, y_move);
}

void batch_control_reference_view::draw_results(drawing_target& canvas, const std::vector<float>& first)
{
    if (!visible)
        return;
    const plot_target_scope target(canvas);
    point_plot_at_frame(canvas);
    const int16_t saved_frame = plotpara.frame_mode;
    const float last = float(number_of_samples);
    plotpara.line_mode = 1;
    plotpara.pen_data = 2;
    bare_plot({}, first, true, 1.0f, last, number_of_samples, plotpara);
    // Only the second curve is plotted with frame mode 0, and the saved mode is put back
    // afterwards. Line mode and pen are not restored; they are set anew before each curve.
    plotpara.frame_mode = 0;
    plotpara.line_mode = 16;
    plotpara.pen_data = 3;
    bare_plot({}, y_data, true, 1.0f, last, number_of_samples, plotpara);
    plotpara.frame_mode = saved_frame;
}

void batch_control_reference_view::draw(drawing_target& canvas)
{
    draw_results(canvas, ref_data);
}

batch_control_results_view::batch_control_results_view()
{
    set_kind("Batch control results view", "Batch control results", 100, 100, 5000, 5000);
}

void batch_control_results_view::auto_scale_graph()
{
    using batch_control_views_unit::results;
    // Samples are counted in row 2 of the results sheet itself, so this view needs no reference
    // sheet.
    number_of_samples = count_samples(results, 2);
    const int32_t row = selected_row(results);
    const size_t samples = row > 0 ? size_t(number_of_samples) : 0;
    ref_data.assign(samples, 0.0f);
    y_data.assign(samples, 0.0f);
    for (size_t i = 0; i < samples; ++i)
        y_data[i] = float(my_book->read_cell_number(results, row, int32_t(i) + 2));
    // ref_data holds zeros here and is left out of the scaling, so it can't pull the y axis
    // towards zero.
    scale_axes(results, row, y_data, {});
}

void batch_control_results_view::draw(drawing_target& canvas)
{
    // The same values serve as line and as dots, so the line joins the dots.
    draw_results(canvas, y_data);
}
