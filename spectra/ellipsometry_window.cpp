// What the ellipsometry window does with the spectrum: the actions on the measured data, the pseudo
// optical constants, the exports, and the two plots with their locked axes.

#include "spectra/ellipsometry.h"

#include "foundation/ansi_charset.h"
#include "foundation/default_values.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/spectral_unit.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "materials/df_list.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"
#include "objects/fields/complex_field_view.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_text.h"
#include "objects/report_window_service.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace ellipsometry_window_unit {

const QString line_end = QStringLiteral("\r\n");
// Shown when the dialog for column widths is cancelled; the file is then not touched.
const QString no_output = QStringLiteral("Warning: no output to file!");
constexpr float radians_per_degree = std::numbers::pi_v<float> / 180.0f;

// Position i of an equidistant grid as the exports compute it.
float grid_x(float from, float to, int32_t points, int32_t i)
{
    // The guard avoids a division by zero for a single point. From 400 to 800 with 5 points,
    // position 2 is 400 + 400 / 4 * 2 = 600; computing each position from the start keeps rounding
    // errors from adding up.
    return points < 2 ? from : from + (to - from) / float(points - 1) * float(i);
}

// Copies the data range alone; name, length and the other settings of the target axis stay its
// own.
void take_range(axis_object& axis, const axis_object& from)
{
    axis.data_min = from.data_min;
    axis.data_max = from.data_max;
}

// The ranges of both axes at one moment. The comparison is exact, so even the smallest shift
// counts as a change.
struct plot_ranges {
    float x_min, x_max, y_min, y_max;
    bool operator==(const plot_ranges&) const = default;
};

plot_ranges ranges_of(const xy_plotparameter_object& plot)
{
    return {plot.x_axis.data_min, plot.x_axis.data_max, plot.y_axis.data_min, plot.y_axis.data_max};
}

}  // namespace ellipsometry_window_unit
}  // namespace

// ---- Measured data ----

void TEllipsometry::convert_experimental_data(psi_delta_conversion conversion)
{
    using ellipsometry_window_unit::radians_per_degree;
    // The shorter array sets the limit, so only complete pairs are converted.
    const size_t n = std::min(psi_exp.size(), delta_exp.size());
    for (size_t j = 0; j < n; ++j) {
        // Both angles are read before either array is written, because the second result may need
        // Psi as well. The values are taken as degrees without a check, so converting the same
        // data twice gives meaningless numbers.
        const float psi = psi_exp[j] * radians_per_degree;
        const float delta = delta_exp[j] * radians_per_degree;
        switch (conversion) {
        case psi_delta_conversion::tan_psi_cos_delta:
            psi_exp[j] = std::tan(psi);
            delta_exp[j] = std::cos(delta);
            break;
        case psi_delta_conversion::tan_psi_sin_delta:
            psi_exp[j] = std::tan(psi);
            delta_exp[j] = std::sin(delta);
            break;
        // For Psi 30 and Delta 60 this gives -cos 60 = -0.5 and sin 60 * cos 60 = 0.433.
        case psi_delta_conversion::minus_cos_2psi_sin_2psi_cos_delta: {
            const float two_psi = 2.0f * psi;
            psi_exp[j] = -std::cos(two_psi);
            delta_exp[j] = std::sin(two_psi) * std::cos(delta);
            break;
        }
        }
    }
    redraw();
}

// Brings each Delta into 0 to 360 by whole turns: -30 becomes 330, 725 goes over 365 to 5. Exactly
// 360 stays, since only larger values are lowered.
void TEllipsometry::force_delta_range()
{
    for (float& delta : delta_exp) {
        // A value this far out is no angle, and would take too many steps.
        if (!std::isfinite(delta) || std::fabs(delta) > 1e9f)
            continue;
        while (delta < 0.0f)
            delta += 360.0f;
        while (delta > 360.0f)
            delta -= 360.0f;
    }
    redraw();
}

// Copies the simulation with its range, so that later recalculations do not alter the measured
// data.
void TEllipsometry::use_simulated_as_measured()
{
    exp_min = min;
    exp_max = max;
    no_exp_points = no_points;
    psi_exp = y_data;
    delta_exp = delta_sim;
    // Both arrays are brought to exactly no_points values, with zeros for missing ones, so that
    // they match no_exp_points; a negative count gives empty arrays.
    psi_exp.resize(size_t(std::max(no_points, 0)), 0.0f);
    delta_exp.resize(size_t(std::max(no_points, 0)), 0.0f);
    update_data();
    update_plot();
}

// Turns the measured pair into an n and k data set and hands it to the materials list of the
// current layer stack as a new material. When no measured object can be generated, it ends without
// a message or a question.
void TEllipsometry::pseudo_optical_constants(bool assign_to_bottom_halfspace)
{
    const std::unique_ptr<poi_tanpsi_cosdelta_spectra> measured = generate_poi_object();
    if (!measured)
        return;
    const std::unique_ptr<poi_nk_data> constants = ellipsometry_pseudo_nk_data(*measured);
    QString new_name = QStringLiteral("Ellipsometry result");
    // Cancelling the name dialog does not stop the generation; the default name is restored and
    // used.
    if (!dialogs().input_box(QStringLiteral("Generate new material"), QStringLiteral("Name of new material: "),
                             new_name))
        new_name = QStringLiteral("Ellipsometry result");
    // Null without a layer stack, and also when the stack's list is not a Tdf_list; both end in
    // the message below.
    auto* materials = layer_stack ? dynamic_cast<Tdf_list*>(layer_stack->the_df_list) : nullptr;
    if (!constants || !materials) {
        show_message(QStringLiteral("Error: no layer stack with a materials list is assigned to ") + name() +
                     QStringLiteral(" - no material generated!"));
        return;
    }
    materials->generate_new_material_from_poi(*constants, new_name);
    // The stack is given only the name, so the material has to be generated first.
    if (assign_to_bottom_halfspace)
        layer_stack->assign_material_to_bottom_halfspace(new_name);
}

// ---- Exports ----

void TEllipsometry::Export1Click()
{
    // Starts at the standard format, which is also used for any filter value other than 2.
    int filter = 1;
    const QString file_name =
        dialogs().save_file_name(QStringLiteral("Export"), QString(),
                                 QStringLiteral("KELDO standard format|*.std|xy-format (spreadsheet)|*.xy"), filter);
    if (file_name.isEmpty())
        return;
    if (filter == 2)
        export_xy(file_name);
    else
        export_standard(file_name);
}

// Writes the simulated pair in the layout of the standard format: minimum, maximum, "points 2" for
// two columns, one text line, then a row per point.
void TEllipsometry::export_standard(const QString& file_name)
{
    using namespace ellipsometry_window_unit;
    Tio_paras_1 dialog;
    dialog.explanation->setText(QStringLiteral("Input size and decimals of data columns"));
    if (!dialog.ask(y_size, y_decimals)) {
        show_message(no_output);
        return;
    }
    // The format has a single text line before the data; a line break inside the comment would
    // push the remainder into the data rows.
    QString one_line_comment = comment;
    one_line_comment.replace(u'\r', u' ').replace(u'\n', u' ');
    QString text = long_exponent_text(min) + line_end + long_exponent_text(max) + line_end +
                   QString::number(no_points) + QStringLiteral(" 2") + line_end + one_line_comment + line_end;
    // Runs to no_points and not to the array sizes, so the number of rows agrees with the header;
    // missing values are written as 0.
    for (size_t i = 0; i < size_t(std::max(no_points, 0)); ++i)
        text += fixed_number_text(i < y_data.size() ? y_data[i] : 0.0f, y_size, y_decimals) +
                fixed_number_text(i < delta_sim.size() ? delta_sim[i] : 0.0f, y_size, y_decimals) + line_end;
    // The text is complete before the file is touched.
    replace_file_safely(file_name, to_ansi(text));
}

// Three columns without a header: the abscissa from grid_x and the simulated pair. Missing values
// become 0 here too.
void TEllipsometry::export_xy(const QString& file_name)
{
    using namespace ellipsometry_window_unit;
    Tio_paras_2 dialog;
    dialog.explanation->setText(QStringLiteral("One column of x-values     two columns of y-values"));
    if (!dialog.ask(y_size, y_decimals, x_size, x_decimals)) {
        show_message(no_output);
        return;
    }
    QString text;
    for (int32_t i = 0; i < no_points; ++i) {
        const auto at = size_t(i);
        text += fixed_number_text(grid_x(min, max, no_points, i), x_size, x_decimals) +
                fixed_number_text(at < y_data.size() ? y_data[at] : 0.0f, y_size, y_decimals) +
                fixed_number_text(at < delta_sim.size() ? delta_sim[at] : 0.0f, y_size, y_decimals) + line_end;
    }
    replace_file_safely(file_name, to_ansi(text));
}

// Writes abscissa and pair from the current cell downward, one row per point and three columns
// wide. The flag switches count, arrays and range together, since measured and simulated data may
// lie on different grids.
void TEllipsometry::export_workbook(report_window_service& window, bool measured)
{
    using ellipsometry_window_unit::grid_x;
    const QString sheet = window.active_sheet_name();
    const int row = window.row();
    const int col = window.col();
    const int32_t points = measured ? no_exp_points : no_points;
    const std::vector<float>& first = measured ? psi_exp : y_data;
    const std::vector<float>& second = measured ? delta_exp : delta_sim;
    const float from = measured ? exp_min : min;
    const float to = measured ? exp_max : max;
    for (int32_t i = 0; i < points; ++i) {
        const auto at = size_t(i);
        window.write_cell_number(sheet, row + i, col, grid_x(from, to, points, i));
        window.write_cell_number(sheet, row + i, col + 1, at < first.size() ? first[at] : 0.0f);
        window.write_cell_number(sheet, row + i, col + 2, at < second.size() ? second[at] : 0.0f);
    }
}

// ---- The two plots ----

void TEllipsometry::do_plot(drawing_target& canvas)
{
    if (use_translations && translations) {
        plotpara.translate(*translations);
        plotpara_delta.translate(*translations);
    }
    // bare_plot gets no canvas as an argument; this scope makes the canvas the current target
    // until the method ends.
    const current_dc_scope target(canvas);
    // Limits the count to the values present, since asking a span for more than it has is
    // undefined: 200 points with 150 values give 150, a negative count gives none. The span refers
    // to the member arrays without copying them.
    const auto points = [](const std::vector<float>& values, int32_t n) {
        return std::span<const float>(values).first(size_t(std::clamp(n, 0, int32_t(values.size()))));
    };
    // The measured curves are drawn with their own pens into the frames of the simulated ones; the
    // plot parameters come back as they were.
    const auto measured = [&](xy_plotparameter_object& plot, const std::vector<float>& values, int16_t line_mode) {
        // The same parameter object serves the simulated and the measured curve, so the three
        // changed settings are saved here and put back after the drawing.
        const int16_t line = plot.line_mode, pen = plot.pen_data, frame = plot.frame_mode;
        plot.line_mode = line_mode;
        plot.pen_data = 2;
        plot.frame_mode = 0;
        bare_plot({}, points(values, no_exp_points), true, exp_min, exp_max, no_exp_points, plot);
        plot.line_mode = line;
        plot.pen_data = pen;
        plot.frame_mode = frame;
    };
    // The simulated curve comes first in each plot because it brings the frame; the measured one
    // is then laid over it with its own range and number of points.
    bare_plot({}, points(y_data, no_points), true, min, max, no_points, plotpara);
    measured(plotpara, psi_exp, 1);
    bare_plot({}, points(delta_sim, no_points), true, min, max, no_points, plotpara_delta);
    measured(plotpara_delta, delta_exp, 3);
}

void TEllipsometry::set_spectrum_axis()
{
    // The base class looks after the first plot; the rest gives the second plot the same x axis
    // texts. Without a unit, or with automatic titles switched off, the second plot keeps its
    // texts.
    TSpectrum_simulation::set_spectrum_axis();
    if (skip_automatic_graphics_title_generation || spectral_unit == spec_unit_type::none)
        return;
    const QString axis_text = axisstring_from_unit(spectral_unit);
    plotpara_delta.x_axis.name = axis_text;
    plotpara_delta.x_axis.text = axis_text;
    plotpara_delta.x_axis.unit_str = unitstring_from_unit(spectral_unit);
}

// Goes back to the backups of both plots; the one of the second plot is renewed in
// edit_plotparameters_delta.
void TEllipsometry::restore_graphics_parameters()
{
    plotpara.copy_from_object(plotpara_bu);
    plotpara_delta.copy_from_object(plotpara_delta_bu);
    redraw();
}

void TEllipsometry::edit_plotparameters_delta()
{
    run_plotparameter_dialog(plotpara_delta, this);
    // The backup is taken after the dialog, so a later restore returns to these edited settings
    // and undoes only zooming and panning done since.
    plotpara_delta_bu.copy_from_object(plotpara_delta);
    paint_mode = 10;
    if (!direct_plot_on_paint)
        redraw();
}

QString TEllipsometry::cursor_position(float x, float y)
{
    // x and y are fractions of the field, and y is turned over because the text function counts
    // from the other end: y = 0.25 is passed on as 0.75 of the height.
    return complex_cursor_text(plotpara, plotpara_delta, x * reasonable_field_width(),
                               (1 - y) * reasonable_field_height());
}

// Copies the chosen ranges without asking for the lock and without drawing; callers that depend on
// the lock use follow_when_locked.
void TEllipsometry::follow_first_plot(bool x_range, bool y_range)
{
    if (x_range)
        ellipsometry_window_unit::take_range(plotpara_delta.x_axis, plotpara.x_axis);
    if (y_range)
        ellipsometry_window_unit::take_range(plotpara_delta.y_axis, plotpara.y_axis);
}

void TEllipsometry::follow_when_locked(bool x_range, bool y_range)
{
    if (!lock_graphics)
        return;
    follow_first_plot(x_range, y_range);
    redraw();
}

void TEllipsometry::pan(int32_t horizontal, int32_t vertical)
{
    // The base class has to move the first plot before its range is copied. Only a direction that
    // really moved is passed on, so a horizontal pan leaves the second plot's y range alone.
    TSpectrum_simulation::pan(horizontal, vertical);
    follow_when_locked(horizontal != 0, vertical != 0);
}

void TEllipsometry::key_zoom()
{
    TSpectrum_simulation::key_zoom();
    follow_when_locked(true, true);
}

void TEllipsometry::key_dezoom()
{
    TSpectrum_simulation::key_dezoom();
    follow_when_locked(true, true);
}

void TEllipsometry::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_both(x, y, shift, true);
}

void TEllipsometry::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_both(x, y, shift, false);
}

void TEllipsometry::mouse_zoom_both(int32_t x, int32_t y, Qt::KeyboardModifiers shift, bool zoom_in)
{
    using namespace ellipsometry_window_unit;
    // Without Ctrl nothing moves, and the second plot stays as it is.
    const plot_ranges before = ranges_of(plotpara);
    if (zoom_in)
        TSpectrum_simulation::mouse_zoom(x, y, shift);
    else
        TSpectrum_simulation::mouse_dezoom(x, y, shift);
    // Compared with the ranges saved before the base class call.
    if (!(ranges_of(plotpara) == before))
        follow_when_locked(true, true);
}

void TEllipsometry::rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    TSpectrum_simulation::rescale_graph(x_scale, x_move, y_scale, y_move);
    // The second plot follows here whether or not the graphics are locked.
    follow_first_plot(true, true);
}

void TEllipsometry::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    // Unlocked plots are left to the base class. Locked ones get a common range that covers the
    // simulated and measured curves of both plots.
    if (!lock_graphics) {
        TSpectrum_simulation::auto_scale_graphics(scale_x_axis, scale_y_axis);
        return;
    }
    // The x range spans both grids: simulation 400 to 800 and measurement 350 to 700 give 350 to
    // 800 before the margins.
    if (scale_x_axis)
        scale_axis_with_margins(plotpara.x_axis, std::min(min, exp_min), std::max(max, exp_max), false);
    if (scale_y_axis) {
        float low = 0.0f, high = 0.0f;
        // Lets the first value set both limits; otherwise the starting 0 would count as data, and
        // values from 0.3 to 0.9 would give a range from 0. Without any values the range is 0 to
        // 0.
        bool any = false;
        for (const std::vector<float>* values : {&y_data, &delta_sim, &delta_exp, &psi_exp})
            for (const float value : *values) {
                low = any ? std::min(low, value) : value;
                high = any ? std::max(high, value) : value;
                any = true;
            }
        scale_axis_with_margins(plotpara.y_axis, low, high, true);
        for (axis_object* axis : {&plotpara.x_axis, &plotpara.y_axis})
            axis->len = std::max(axis->len, shortest_plot_axis);
    }
    // Only the data ranges are passed on, so the minimum lengths set above apply to the first plot
    // alone.
    follow_first_plot(true, true);
    redraw();
}
