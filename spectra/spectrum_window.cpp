// What the spectrum window does with the spectrum: stepping the angle, the plot with its extra
// curves, automatic scaling, the cursor read-out, plotted data for views and the formula
// parameters of "Param.".

#include "spectra/spectrum_simulation.h"

#include "foundation/default_values.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/text_items.h"
#include "layers/gradient_parameter_dialog.h"
#include "spectra/spectra_list.h"

#include <algorithm>
#include <span>

namespace {
namespace spectrum_window_unit {

// Degrees by which one click on an angle arrow changes the angle of incidence.
constexpr float angle_step = 5.0f;
constexpr int name_length = 30;

}  // namespace spectrum_window_unit
}  // namespace

// Widens the range by 5 % of its span at each end, so data from 0 to 100 gives an axis from -5 to
// 105. With automatic_ticks the tick length is set to zero; otherwise the axis keeps the one it
// has.
void scale_axis_with_margins(axis_object& axis, float low, float high, bool automatic_ticks)
{
    // A flat curve would give an axis without extent. Raising the upper end by 1 turns a constant
    // 3 into the range 2.95 to 4.05.
    if (low == high)
        high = low + 1.0f;
    const float span = high - low;
    axis.data_min = low - 0.05f * span;
    axis.data_max = high + 0.05f * span;
    if (automatic_ticks)
        axis.tick_length = 0.0f;
}

// ---- The angle ----

void TSpectrum_simulation::angle_upClick()
{
    // The controls are taken over before the step and written back after it, so that the step
    // starts from what the window shows and the box then shows the new angle.
    controls_to_parameters();
    // A step that would pass 180 is left out rather than shortened: 175 becomes 180, while 176
    // stays 176.
    if (!(incidence_angle > 180.0f - spectrum_window_unit::angle_step))
        incidence_angle += spectrum_window_unit::angle_step;
    parameters_to_controls();
    recalc();
    redraw();
}

void TSpectrum_simulation::angle_downClick()
{
    controls_to_parameters();
    // The lower end works the same way: 5 becomes 0 and 3 stays 3, so a step never makes the angle
    // negative.
    if (incidence_angle >= spectrum_window_unit::angle_step)
        incidence_angle -= spectrum_window_unit::angle_step;
    parameters_to_controls();
    recalc();
    redraw();
}

// ---- The plot ----

void TSpectrum_simulation::do_plot(drawing_target& canvas)
{
    // The default pens are written into the plot parameters themselves and so replace the chosen
    // ones beyond this drawing. This has to come before the base class draws and before the
    // measured curve reads its pen below.
    if (always_use_default_pens) {
        plotpara.pen_data = int16_t(default_pen_simulated_spectra);
        plotpara.line_mode = int16_t(default_line_mode_simulated_spectra);
        experiment->plotpara.pen_data = int16_t(default_pen_measured_spectra);
        experiment->plotpara.line_mode = int16_t(default_line_mode_measured_spectra);
    }
    Ty_field::do_plot(canvas);
    // bare_plot is given no canvas, so this object has to live until the last extra curve is
    // drawn.
    const current_dc_scope target(canvas);
    // Each extra curve is drawn with a copy of the plot's parameters, so that the plot's own pen,
    // line mode and frame mode stay as they are.
    const auto curve = [this](std::span<const float> values, float from, float to, int32_t points, int32_t pen,
                              int32_t line_mode) {
        if (points <= 0 || values.empty())
            return;
        xy_plotparameter_object extra;
        extra.copy_from_object(plotpara);
        extra.pen_data = int16_t(pen);
        extra.line_mode = int16_t(line_mode);
        extra.frame_mode = 0;
        bare_plot({}, values, true, from, to, points, extra);
    };
    // The measured spectrum comes with its own range and number of points and need not share the
    // grid of the simulated one.
    curve(experiment->y_data, experiment->min, experiment->max, experiment->no_points, experiment->plotpara.pen_data,
          experiment->plotpara.line_mode);
    if (difference_flag)
        curve(difference_data, min, max, no_points, difference_pen, difference_line_mode);
    if (show_target_spectrum)
        curve(target_spectrum->y_data, target_spectrum->min, target_spectrum->max, target_spectrum->no_points,
              target_spectrum_pen, target_spectrum_line_mode);
    // weight_curve dereferences weight_func, so the flag alone is not enough to call it.
    if (weight_flag && weight_func)
        curve(weight_curve(), min, max, no_points, weight_pen, weight_line_mode);
    if (confidence_range_flag) {
        std::vector<float> upper, lower;
        confidence_curves(upper, lower);
        curve(upper, min, max, no_points, confidence_range_pen, confidence_range_line_mode);
        curve(lower, min, max, no_points, confidence_range_pen, confidence_range_line_mode);
    }
}

// Evaluates the weight function at each simulated point, with the point's x value and its
// simulated y value as the first two arguments.
std::vector<float> TSpectrum_simulation::weight_curve()
{
    // A negative number of points is raised to zero before the conversion to size_t, which would
    // otherwise make it huge.
    const size_t n = std::min(size_t(std::max(no_points, 0)), y_data.size());
    std::vector<float> weights(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        weights[i] = static_cast<float>(FunktionsBerechnung(weight_func.get(), xval(int32_t(i)), y_data[i], 0, 0, 0));
    return weights;
}

// Builds the band around the measured curve on the grid of the simulated spectrum, interpolating
// the measurement and both error limits at each grid point.
void TSpectrum_simulation::confidence_curves(std::vector<float>& upper, std::vector<float>& lower)
{
    const size_t n = size_t(std::max(no_points, 0));
    upper.assign(n, 0.0f);
    lower.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float wn = wavenumber_from_point(int32_t(i));
        const float measured = experiment->interpol(wn);
        upper[i] = measured + experimental_error_upper_limit->interpol(wn) + model_error_max;
        // The lower limits are added, not subtracted, so they have to be negative to lie below the
        // measurement: 0.50 with -0.02 and -0.01 gives 0.47.
        lower[i] = measured + experimental_error_lower_limit->interpol(wn) + model_error_min;
    }
}

// Fits the axes to the simulated and the measured spectrum together; the difference, target,
// weight and confidence curves do not count. Without stored values the y range falls back to 0 to
// 1 plus margins.
void TSpectrum_simulation::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    if (scale_x_axis)
        scale_axis_with_margins(plotpara.x_axis, std::min(min, experiment->min), std::max(max, experiment->max), true);
    if (scale_y_axis) {
        // first() must not be asked for more elements than the vector holds, so the smaller of the
        // two counts is used.
        const auto stored = [](const std::vector<float>& values, int32_t points) {
            return std::span<const float>(values).first(std::min(values.size(), size_t(std::max(points, 0))));
        };
        float low = 0.0f, high = 0.0f;
        bool any = false;
        for (const std::span<const float> values : {stored(y_data, no_points),
                                                    stored(experiment->y_data, experiment->no_points)})
            for (const float value : values) {
                // The first value seeds both ends. Starting from zero instead would pull zero into
                // the scale of data lying between 40 and 60.
                low = any ? std::min(low, value) : value;
                high = any ? std::max(high, value) : value;
                any = true;
            }
        // Both axis lengths are raised to the shortest allowed one here, although only the y range
        // is being scaled.
        plotpara.x_axis.len = std::max(plotpara.x_axis.len, shortest_plot_axis);
        plotpara.y_axis.len = std::max(plotpara.y_axis.len, shortest_plot_axis);
        scale_axis_with_margins(plotpara.y_axis, low, high, true);
    }
    redraw();
}

// ---- Read-outs ----

QString TSpectrum_simulation::cursor_position(float x, float y)
{
    const QString text = Ty_field::cursor_position(x, y);
    // The oscillator name is added only for a spectrum owned by a spectra list, and only if a
    // lookup function has been set.
    if (text.isEmpty() || !oscillator_name_at || !dynamic_cast<Tspectra_list*>(owner_widget()))
        return text;
    float position = 0.0f, value = 0.0f;
    // x and y are fractions of the field. y is turned round for the page, so y = 0.25 is looked up
    // at three quarters of the field's height.
    mm_to_world(x * reasonable_field_width(), (1 - y) * reasonable_field_height(), plotpara, position, value);
    const QString term = oscillator_name_at(spectral_unit, position);
    return term.isEmpty() ? text : text + u' ' + term;
}

// Returns whether the object part of field_name names this spectrum, ignoring case and outer
// blanks. The result is true even for an unknown argument, and values is then left as it was.
bool TSpectrum_simulation::fill_field(const QString& field_name, int32_t np, float minimum, float maximum,
                                      spec_unit_type the_unit, std::vector<float>& values)
{
    const QString caption = name();
    if (object_from_function_string(field_name).trimmed().toUpper() != caption.trimmed().toUpper())
        return false;
    const QString what = argument_from_function_string(field_name).toLower();
    if (what == QStringLiteral("simulated"))
        Ty_field::fill_field(caption, np, minimum, maximum, the_unit, values);
    const std::pair<const char*, generic_keldo_object*> companions[] = {
        {"measured", experiment.get()},
        {"reference", reference_field.get()},
        {"target", target_spectrum.get()},
        {"power", power_spectrum.get()},
        {"experimental_error_upper_limit", experimental_error_upper_limit.get()},
        {"experimental_error_lower_limit", experimental_error_lower_limit.get()},
    };
    // The companion is asked under its own name, since field_name carries the name of this
    // spectrum. The keys are in lower case because the argument was converted to it.
    for (const auto& [argument, companion] : companions)
        if (what == QLatin1String(argument))
            companion->fill_field(companion->name(), np, minimum, maximum, the_unit, values);
    return true;
}

// ---- "Param." ----

void TSpectrum_simulation::Param1Click()
{
    Tgradient_parameter_dialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Formula parameters"));
    // The dialog works on copies of the formula, values and names, which are written back to the
    // fields after it returns.
    formula_parameters parameters{combining_formula, d, names};
    // Cancelled at once, nothing changes; a round whose values did not all convert has already
    // taken the formula, the names and the values that did.
    edit_formula_parameters(dialog, parameters, spectrum_window_unit::name_length);
    d = parameters.values;
    set_formula(parameters.formula);
    names = parameters.names;
}
