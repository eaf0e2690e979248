/*
 * Holds x,y data together with its plot parameters and provides lookup, statistics, scaling,
 * zooming, import, export and stream storage, for both the older window model and the newer object
 * with a separate view. A shared template does the work; tests on Field::old_model select what
 * differs, and the concrete classes reach files and workbooks through helper functions. The data
 * lies in x_data and y_data, whose length has to follow no_points, so a change of size goes
 * through change_no_points before values are written. Drawing reads plotpara, while plotpara_bu
 * keeps the state that restore_graphics_parameters brings back. Panning and key zooming alter the
 * axes in plotpara and then redraw. In the newer model the view looks up its field when a command
 * arrives and forwards the command to it.
 */
#include "objects/fields/generic_xy_field.h"

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/numerics/equation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/single_graph.h"
#include "objects/fields/range_dialog.h"
#include "objects/fields/xy_field_files.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace generic_xy_field_unit {

// Lower bound that auto_scale_graphics puts on the length of both axes; a length of 2 becomes 5,
// one of 150 stays.
constexpr float shortest_axis = 5.0f;

// Filters of the older window and of the newer view.
const QString old_import_filters =
    QStringLiteral("Keldo standard format|*.std|x,y columns|*.xy|SpectraCalc format|*.spc");
// The order of the entries matters in all four filter strings: import_command and export_command
// compare the one-based index of the chosen entry, 1 for the standard format and 2 for x,y
// columns. Inserting an entry in front would send files to the wrong reader or writer.
const QString old_export_filters = QStringLiteral("KELDO standard format|*.std|x,y columns|*.xy");
const QString import_filters = QStringLiteral("Standard format|*.std|xy-format|*.xy; *.txt");
const QString export_filters = QStringLiteral("Standard format|*.std|xy-format|*.xy;*.txt");

// Sets the start values that initialize needs for one axis. Decimals of 1 make the axis linear,
// since logarithmic() reads a negative number as the mark of a logarithmic one.
void set_axis(axis_object& axis, const QString& name, const QString& text, float data_min, float data_max,
              float tick_length, float offset, float len, const QString& unit)
{
    axis.name = name;
    axis.text = text;
    axis.decimals = 1;
    axis.data_min = data_min;
    axis.data_max = data_max;
    axis.tick_length = tick_length;
    axis.offset = offset;
    axis.len = len;
    axis.unit_str = unit;
    axis.factor = 1;
    axis.letter_height = 7;
}

// The axis to the values' extremes (equal: a range of 1), widened by 5 % on both sides.
void scale_axis_to_values(axis_object& axis, std::span<const float> values)
{
    const field_extremes extremes = extremes_for_scaling(values, static_cast<int32_t>(values.size()));
    const float lo = extremes.minimum;
    float hi = extremes.maximum;
    // A constant curve would otherwise give an axis of zero width. With all values at 3 the range
    // becomes 3 to 4, and after the margin 2.95 to 4.05.
    if (lo == hi)
        hi = lo + 1;
    // Values from 0 to 10 give a margin of 0.5 and so an axis from -0.5 to 10.5, which keeps the
    // extreme points off the frame.
    const float margin = static_cast<float>(0.05L * static_cast<float>(hi - lo));
    axis.data_min = lo - margin;
    axis.data_max = hi + margin;
    // A tick length of 0 asks for automatic ticks; the former distance was chosen for another
    // range.
    axis.tick_length = 0;
}

// The sign of decimals carries the axis type, so code that sets decimals also decides between
// linear and logarithmic.
bool logarithmic(const axis_object& axis)
{
    return axis.decimals < 0;
}

}  // namespace generic_xy_field_unit
}  // namespace

// ---- generic_xy_field_impl ----

template <class Field>
void generic_xy_field_impl<Field>::initialize()
{
    using generic_xy_field_unit::set_axis;
    plotpara.title_height = 7;
    plotpara.frame_mode = 1;
    plotpara.line_mode = 1;
    plotpara.pen_data = 4;
    plotpara.pen_frame = 1;
    if constexpr (Field::old_model) {
        this->type_spec = type_name(QStringLiteral("Field of (x,y)-data"));
        // The arrays must have their size before the loop writes into them by index.
        change_no_points(200);
        // The test curve is an arc of the unit circle from 0 to 1.99 radians. Its x values fall
        // from 1 to about -0.41, so they are not in the ascending order that interpol expects
        // until sort_data has run.
        for (int32_t i = 0; i < 200; ++i) {
            x_data[static_cast<size_t>(i)] = static_cast<float>(std::cos(i / 100.0L));
            y_data[static_cast<size_t>(i)] = static_cast<float>(std::sin(i / 100.0L));
        }
        plotpara.title = QStringLiteral("Title of test plot");
        plotpara.grid_line_mode = 1;
        plotpara.pen_grid = 3;
        set_axis(plotpara.x_axis, QStringLiteral("x-axis"), QStringLiteral("x-axis"), 0, 1, 0.1f, 50, 200, QString());
    } else {
        this->type_spec = type_name(QStringLiteral("xy-field"));
        this->spectral_unit = spec_unit_type::nanometer;
        // This is needed although no_points already starts at 20: resize_value_arrays also
        // compares the array lengths, and so sizes arrays that are still empty. The loop then
        // fills x with 400, 410 and so on up to 590.
        change_no_points(20);
        for (int32_t i = 0; i < 20; ++i)
            x_data[static_cast<size_t>(i)] = static_cast<float>(400 + 10 * i);
        plotpara.grid_line_mode = 3;
        plotpara.pen_grid = 2;
        set_axis(plotpara.x_axis, QStringLiteral("Wavelength"), QStringLiteral("x-axis"), 0, 1, 0.1f, 50, 200,
                 QStringLiteral("nm"));
    }
    set_axis(plotpara.y_axis, QStringLiteral("y-axis"), QStringLiteral("y-axis"), 0, 2, 1, 35, 150, QString());
    // Comes last so that the backup holds the complete start state, both axes included.
    plotpara_bu.copy_from_object(plotpara);
}

// The span points into x_data and must not be used after a call that resizes the array, such as
// change_no_points. It ends at the shorter of no_points and the array length, which is why callers
// that pair it with ys() compare the two sizes first.
template <class Field>
std::span<const float> generic_xy_field_impl<Field>::xs() const
{
    return this->stored_points(x_data);
}

template <class Field>
std::span<const float> generic_xy_field_impl<Field>::ys() const
{
    return this->stored_points(y_data);
}

// Resizes both arrays together so that each x keeps its y. Leading values survive, added points
// start as (0, 0), and a negative number counts as 0.
template <class Field>
void generic_xy_field_impl<Field>::change_no_points(int32_t n)
{
    this->resize_value_arrays(n, x_data, y_data);
}

// Converts the wavenumber into the field's unit, finds the enclosing pair of points by bisection
// and interpolates linearly between them. The x values must ascend; sort_data brings them into
// that order. Positions outside the data take the y of the nearest end, and an empty field gives
// 0.
template <class Field>
float generic_xy_field_impl<Field>::interpol(float wavenumber) const
{
    const std::span<const float> x = xs();
    const std::span<const float> y = ys();
    if (x.empty() || y.size() < x.size())
        return 0.0f;
    const float a = this->x_from_wavenumber(wavenumber);
    const size_t last = x.size() - 1;
    if (a < x[0])
        return y[0];
    if (a > x[last])
        return y[last];
    size_t lo = 0;
    size_t hi = last;
    // While the loop runs, x[lo] <= a <= x[hi] holds, and it stops at two neighbours. With x =
    // 400, 410, 420, y = 0, 1, 3 and a = 415, mid is 1 and lo moves there; the result is 1 + 5/10
    // * 2 = 2.
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (x[mid] > a)
            hi = mid;
        else
            lo = mid;
    }
    // Covers a field of one point, where lo and hi are both 0, and neighbours with the same x.
    // Either would divide by zero below.
    if (x[hi] == x[lo])
        return y[hi];
    return y[lo] + (a - x[lo]) / (x[hi] - x[lo]) * (y[hi] - y[lo]);
}

template <class Field>
float generic_xy_field_impl<Field>::wavenumber_from_point(int32_t i)
{
    return wavenumber_from_spectral_position(this->spectral_unit, xval(i));
}

// A bubble sort by x that moves each y along with its x. The strict comparison leaves points of
// equal x in their order and lets the loop end, since equal values are not swapped back and forth.
// Data already in order costs a single pass, reversed data about n passes, so import_workbook
// turns descending columns round beforehand.
template <class Field>
void generic_xy_field_impl<Field>::sort_data()
{
    const size_t n = std::min(xs().size(), ys().size());
    bool swapped = n > 1;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (x_data[i] > x_data[i + 1]) {
                std::swap(x_data[i], x_data[i + 1]);
                std::swap(y_data[i], y_data[i + 1]);
                swapped = true;
            }
        }
    }
}

// Labels the x axis after the spectral unit. Methods that change the unit call this afterwards, as
// the axis texts do not follow by themselves.
template <class Field>
void generic_xy_field_impl<Field>::set_spectrum_axis()
{
    // With this flag set, axis texts chosen by hand survive a change of unit.
    if (skip_automatic_graphics_title_generation)
        return;
    // In the newer model a field without unit keeps the axis texts it has; the older model
    // replaces them in that case too.
    if (!Field::old_model && this->spectral_unit == spec_unit_type::none)
        return;
    const QString axis_text = axisstring_from_unit(this->spectral_unit);
    plotpara.x_axis.name = axis_text;
    plotpara.x_axis.text = axis_text;
    plotpara.x_axis.unit_str = unitstring_from_unit(this->spectral_unit);
}

// ---- Plain operations ----

template <class Field>
bool generic_xy_field_impl<Field>::cross_point_exists(float level, float& position) const
{
    // Looks for the first place, in stored order, where the curve meets the level, and
    // interpolates x there. The position is written only when the answer is true, so callers have
    // to test the result before using it.
    const std::span<const float> x = xs();
    const std::span<const float> y = ys();
    if (x.empty() || y.size() < x.size())
        return false;
    // The loop divides by the distance of the previous point from the level. Handling a first
    // point on the level here keeps that divisor from being zero at the start; a later point on
    // the level ends the search before it becomes the previous one.
    if (level == y[0]) {
        position = x[0];
        return true;
    }
    for (size_t i = 1; i < x.size(); ++i) {
        const long double above = static_cast<long double>(y[i]) - level;
        const long double below = static_cast<long double>(y[i - 1]) - level;
        const auto r = static_cast<float>(above / below);
        // A positive ratio means both points lie on the same side of the level; a negative one
        // means a crossing, and 0 means point i lies on the level. For points (1, 2) and (3, 6)
        // and level 3 the ratio is 3 / -1 = -3, and the position is 1 + 2 * (-1) / (-4) = 1.5.
        if (!(r > 0)) {
            position = static_cast<float>(x[i - 1] + (static_cast<long double>(x[i]) - x[i - 1]) * (y[i - 1] - level) /
                                                         (static_cast<long double>(y[i - 1]) - y[i]));
            return true;
        }
    }
    return false;
}

// An empty field answers 0, which cannot be told from a real maximum of 0; minimum() behaves the
// same way.
template <class Field>
float generic_xy_field_impl<Field>::maximum() const
{
    const std::span<const float> y = ys();
    return y.empty() ? 0.0f : max_of_field(y, static_cast<int32_t>(y.size()));
}

template <class Field>
float generic_xy_field_impl<Field>::minimum() const
{
    const std::span<const float> y = ys();
    return y.empty() ? 0.0f : min_of_field(y, static_cast<int32_t>(y.size()));
}

// Gives the x that belongs to the largest y. The index starts at -1, so an empty field fails the
// range check and yields 0, as does an index without a matching x.
template <class Field>
float generic_xy_field_impl<Field>::maximum_position() const
{
    const std::span<const float> y = ys();
    int32_t index = -1;
    if (!y.empty())
        max_of_field_including_index(y, static_cast<int32_t>(y.size()), index);
    return index >= 0 && static_cast<size_t>(index) < xs().size() ? x_data[static_cast<size_t>(index)] : 0.0f;
}

template <class Field>
float generic_xy_field_impl<Field>::minimum_position() const
{
    const std::span<const float> y = ys();
    int32_t index = -1;
    if (!y.empty())
        min_of_field_including_index(y, static_cast<int32_t>(y.size()), index);
    return index >= 0 && static_cast<size_t>(index) < xs().size() ? x_data[static_cast<size_t>(index)] : 0.0f;
}

// Appends one point whose coordinates may be formulas, as both texts go through the expression
// evaluator. The point is not sorted in, so sort_data is needed before interpol if the new x is
// not the largest.
template <class Field>
void generic_xy_field_impl<Field>::add_pair_from_strings(const QString& x_text, const QString& y_text)
{
    const auto single_of = [](const QString& text) {
        // Converting a value beyond the float range is undefined in C++, so such results become
        // NaN. A NaN result takes the same way, because its comparison is false.
        const long double value = funktionsberechnung_aus_string(text);
        return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                                    : std::numeric_limits<float>::quiet_NaN();
    };
    const float x = single_of(x_text);
    const float y = single_of(y_text);
    // Growing by one first makes back() the new point in both arrays.
    change_no_points(this->no_points + 1);
    x_data.back() = x;
    y_data.back() = y;
}

template <class Field>
void generic_xy_field_impl<Field>::set_zero()
{
    std::fill(y_data.begin(), y_data.end(), 0.0f);
}

template <class Field>
void generic_xy_field_impl<Field>::set_minus_ten()
{
    std::fill(y_data.begin(), y_data.end(), -10.0f);
}

template <class Field>
void generic_xy_field_impl<Field>::divide_by_100()
{
    for (float& y : y_data)
        y /= 100;
}

// Adds the plain y values in single precision, without weighting them by the distance of the
// points in x. An empty field gives 0.
template <class Field>
float generic_xy_field_impl<Field>::total_sum() const
{
    float sum = 0;
    for (const float y : ys())
        sum += y;
    return sum;
}

// ---- Range ----

template <class Field>
void generic_xy_field_impl<Field>::set_range(float, float, int32_t points, spec_unit_type unit)
{
    // The limits passed in are ignored, because the positions of x,y data are stored values and
    // not computed from a range. Only the count and the unit are applied, and points added by a
    // larger count start at x = 0.
    change_no_points(points);
    this->spectral_unit = unit;
    set_spectrum_axis();
}

// Uses the common range dialog for the unit alone: the limits are hidden and the number of points
// is shown but locked. The references for limits and points are left as the caller set them, and
// on cancel the unit is too.
template <class Field>
bool generic_xy_field_impl<Field>::plain_range_dialog(int32_t, float&, float&, int32_t&, spec_unit_type& unit)
{
    Trange_dialog dialog;
    for (QWidget* hidden : {static_cast<QWidget*>(dialog.Minimum_label), static_cast<QWidget*>(dialog.Minimum_editor),
                            static_cast<QWidget*>(dialog.maximum_label), static_cast<QWidget*>(dialog.maximum_editor)})
        hidden->setVisible(false);
    dialog.no_points_editor->setText(QString::number(this->no_points));
    dialog.no_points_editor->setEnabled(false);
    const QString word = unitstring_from_unit(this->spectral_unit);
    // A field without unit has an empty unit word, so the box shows "None" for it.
    dialog.Unit_editor->setCurrentText(word.isEmpty() ? QStringLiteral("None") : word);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    unit = unit_from_string(dialog.Unit_editor->currentText());
    return true;
}

// Takes over just the unit from the dialog and relabels the x axis. Cancelling returns false with
// the field unchanged. No redraw happens here; the callers in this code do it after the dialog.
template <class Field>
bool generic_xy_field_impl<Field>::do_range_dialog(int32_t mode)
{
    float minimum = 0;
    float maximum = 0;
    int32_t points = this->no_points;
    spec_unit_type unit = this->spectral_unit;
    if (!plain_range_dialog(mode, minimum, maximum, points, unit))
        return false;
    this->spectral_unit = unit;
    set_spectrum_axis();
    return true;
}

// ---- Graph ----

template <class Field>
void generic_xy_field_impl<Field>::redraw()
{
    // The value 10 requests that the area be cleared first; otherwise the new curve would be drawn
    // over the old one.
    paint_mode = 10;
    this->update_plot();
}

template <class Field>
void generic_xy_field_impl<Field>::do_plot(drawing_target& canvas)
{
    if (use_translations && translations)
        plotpara.translate(*translations);
    // The scope object makes the canvas the current drawing target for bare_plot, so it has to be
    // created before that call and live until it returns.
    const current_dc_scope target(canvas);
    const std::span<const float> x = xs();
    bare_plot(x, ys(), false, 0, 0, static_cast<int32_t>(x.size()), plotpara);
}

// The parameters become the new backup after the dialog, whatever its outcome. Zooming done before
// the dialog is therefore also part of what restore_graphics_parameters returns to.
template <class Field>
void generic_xy_field_impl<Field>::edit_plotparameters()
{
    run_plotparameter_dialog(plotpara, this->object_window());
    plotpara_bu.copy_from_object(plotpara);
    // Fields that draw directly while painting skip the explicit redraw.
    if (!this->direct_plot_on_paint)
        redraw();
}

template <class Field>
void generic_xy_field_impl<Field>::restore_graphics_parameters()
{
    plotpara.copy_from_object(plotpara_bu);
    redraw();
}

// Fits the chosen axes to the stored points. The backup is left alone, so
// restore_graphics_parameters can undo the scaling.
template <class Field>
void generic_xy_field_impl<Field>::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    using namespace generic_xy_field_unit;
    if (scale_x_axis)
        scale_axis_to_values(plotpara.x_axis, xs());
    if (scale_y_axis) {
        scale_axis_to_values(plotpara.y_axis, ys());
        plotpara.x_axis.len = std::max(plotpara.x_axis.len, shortest_axis);
        plotpara.y_axis.len = std::max(plotpara.y_axis.len, shortest_axis);
    }
    redraw();
}

// Scales both axes to the data first, so the scale and move steps start from the full data range
// and do not build on an earlier zoom.
template <class Field>
void generic_xy_field_impl<Field>::rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    auto_scale_graphics(true, true);
    rescale_complex_graphs(single_graph(plotpara).graphs, x_scale, x_move, y_scale, y_move);
}

// The helpers for panning and zooming work on a set of graphs, so single_graph presents this one
// plotpara as such a set. The wrapper is a temporary that ends with the statement; its graphs must
// not be kept.
template <class Field>
void generic_xy_field_impl<Field>::pan(int32_t horizontal, int32_t vertical)
{
    pan_complex_graphs(single_graph(plotpara).graphs, horizontal, vertical);
    redraw();
}

template <class Field>
void generic_xy_field_impl<Field>::key_zoom()
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, this->zoom_x, true);
    redraw();
}

// Zooms out along the axis that zoom_x selects, the counterpart of key_zoom.
template <class Field>
void generic_xy_field_impl<Field>::key_dezoom()
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, this->zoom_x, false);
    // The newer model also gives a linear y axis automatic ticks.
    if (!Field::old_model && !this->zoom_x && !generic_xy_field_unit::logarithmic(plotpara.y_axis))
        plotpara.y_axis.tick_length = 0;
    redraw();
}

// Takes the axis from its argument and leaves zoom_x as it is. The tick distance becomes automatic
// in both directions, since one that suited the old range could give too many or too few ticks.
template <class Field>
void generic_xy_field_impl<Field>::zoom_axis(bool x_axis, bool zoom_in)
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, x_axis, zoom_in);
    (x_axis ? plotpara.x_axis : plotpara.y_axis).tick_length = 0;
    redraw();
}

template <class Field>
void generic_xy_field_impl<Field>::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift, true);
}

template <class Field>
void generic_xy_field_impl<Field>::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift, false);
}

// ---- Commands ----

template <class Field>
void generic_xy_field_impl<Field>::import_command()
{
    using namespace generic_xy_field_unit;
    // The index goes to the dialog as the preselected filter and is read afterwards as the user's
    // choice. The older model starts with x,y columns each time; the newer one continues with the
    // last file and filter.
    int filter = 2;
    QString start = QStringLiteral("*.xy");
    if constexpr (!Field::old_model) {
        // This downcast is valid only while an object built on this base really is an
        // nv_generic_xy_field. The same condition applies to the casts to Tgeneric_xy_field, so a
        // new class derived directly from the template must not use these commands.
        auto& self = static_cast<nv_generic_xy_field&>(*this);
        // Filter indices start at 1, so a remembered index of 0 is raised to the first filter.
        filter = std::max(self.last_import_filter_index, 1);
        if (!self.last_import_file.isEmpty())
            start = self.last_import_file;
    }
    const QString& filters = Field::old_model ? old_import_filters : import_filters;
    const QString file = dialogs().open_file_name(QStringLiteral("Import"), start, filters, filter);
    if constexpr (Field::old_model) {
        auto& self = static_cast<Tgeneric_xy_field&>(*this);
        if (file.isEmpty())
            return;
        if (filter == 1)
            self.import_standard(file);
        else if (filter == 2)
            self.import_xy(file);
    } else {
        auto& self = static_cast<nv_generic_xy_field&>(*this);
        if (file.isEmpty())
            return;
        // File and filter are remembered before reading, so the next dialog offers them again even
        // if the import fails.
        self.last_import_file = file;
        self.last_import_filter_index = filter;
        if (filter == 1)
            self.import_standard(file);
        else
            self.import_xy(file);
        // Files read here are followed by the range dialog so that the user can set the unit. Its
        // answer is not needed: cancelling keeps the unit, and the redraw below follows either
        // way.
        do_range_dialog(1);
    }
    redraw();
}

// Mirrors import_command with its own remembered file and filter. A cancelled dialog leaves those
// untouched, and an index other than 1 writes x,y columns.
template <class Field>
void generic_xy_field_impl<Field>::export_command()
{
    using namespace generic_xy_field_unit;
    int filter = 2;
    QString start = QStringLiteral("*.xy");
    if constexpr (!Field::old_model) {
        auto& self = static_cast<nv_generic_xy_field&>(*this);
        filter = std::max(self.last_export_filter_index, 1);
        if (!self.last_export_file.isEmpty())
            start = self.last_export_file;
    }
    const QString& filters = Field::old_model ? old_export_filters : export_filters;
    const QString file = dialogs().save_file_name(QStringLiteral("Export"), start, filters, filter);
    if (file.isEmpty())
        return;
    if constexpr (Field::old_model) {
        auto& self = static_cast<Tgeneric_xy_field&>(*this);
        if (filter == 1)
            self.export_standard(file);
        else
            self.export_xy(file);
    } else {
        auto& self = static_cast<nv_generic_xy_field&>(*this);
        self.last_export_file = file;
        self.last_export_filter_index = filter;
        if (filter == 1)
            self.export_standard(file);
        else
            self.export_xy(file);
    }
}

// ---- Stream ----

template <class Field>
void generic_xy_field_impl<Field>::store_config(QIODevice& stream)
{
    // The order of the section is fixed and load_config must read it the same way: base section,
    // all x, all y, plot parameters, four numbers and a closing byte.
    Field::store_config(stream);
    for (const std::vector<float>* block : {&x_data, &y_data})
        for (int32_t i = 0; i < this->no_points; ++i) {
            const auto k = static_cast<size_t>(i);
            // Writes exactly no_points values per block even when an array is shorter, because the
            // reader takes that count from the base section.
            write_single(stream, k < block->size() ? (*block)[k] : 0.0f);
        }
    plotpara.store_config(stream);
    for (const int32_t value : {x_size, x_decimals, y_size, y_decimals}) {
        // The four numbers take 16 bytes in the older model and 8 in the newer, so the two streams
        // are not interchangeable. In the newer one, values outside -32768 to 32767 do not survive
        // storing.
        if constexpr (Field::old_model)
            write_int32(stream, value);
        else
            write_int16(stream, static_cast<int16_t>(value));
    }
    write_uint8(stream, 1);
}

template <class Field>
void generic_xy_field_impl<Field>::load_config(QIODevice& stream)
{
    // Must run first: it reads the number of points and applies it with change_no_points, which
    // sizes both arrays. The loops below index them without a further check.
    Field::load_config(stream);
    for (std::vector<float>* block : {&x_data, &y_data})
        for (int32_t i = 0; i < this->no_points; ++i)
            (*block)[static_cast<size_t>(i)] = read_single(stream);
    plotpara.load_config(stream);
    // In the newer model the loaded parameters also become the state to restore; the older model
    // keeps its earlier backup.
    if constexpr (!Field::old_model)
        plotpara_bu.copy_from_object(plotpara);
    for (int32_t* value : {&x_size, &x_decimals, &y_size, &y_decimals}) {
        if constexpr (Field::old_model)
            *value = read_int32(stream);
        else
            *value = read_int16(stream);
    }
    // The closing byte is read and dropped so that the stream stands at the start of whatever
    // follows.
    read_uint8(stream);
}

// The template's members are defined in this source file, so both field models have to be
// instantiated here. Another base class would need its own line, or its users would not link.
template class generic_xy_field_impl<Tgeneric_field>;
template class generic_xy_field_impl<nv_generic_field>;

// ---- Tgeneric_xy_field ----

Tgeneric_xy_field::Tgeneric_xy_field(QWidget* owner) : generic_xy_field_impl<Tgeneric_field>(owner)
{
    // The menu entries are registered as a window step and not created here, since building them
    // needs MainMenu1 and Help1 to exist.
    add_window_step([this] { build_xy_field_window(); });
}

void Tgeneric_xy_field::build_xy_field_window()
{
    Import1 = new QAction(QStringLiteral("Import"), MainMenu1);
    Export1 = new QAction(QStringLiteral("Export"), MainMenu1);
    Import1->setStatusTip(QStringLiteral("Import data from a file"));
    Export1->setStatusTip(QStringLiteral("Export data to a file"));
    // Inserting both in front of Help1 gives the order Import, Export, Help. As children of the
    // menu bar the actions are deleted with it.
    MainMenu1->insertAction(Help1, Import1);
    MainMenu1->insertAction(Help1, Export1);
    connect(Import1, &QAction::triggered, this, [this] { import_command(); });
    connect(Export1, &QAction::triggered, this, [this] { export_command(); });
    QToolButton* plot_parameters =
        add_speed_button(QStringLiteral("Modify plot parameters to change the graphics style"), QIcon());
    connect(plot_parameters, &QToolButton::clicked, this, [this] { edit_plotparameters(); });
}

bool Tgeneric_xy_field::import_xy(const QString& file_name)
{
    return import_xy_field_xy(*this, file_name);
}

// Reads two columns and leaves the points in ascending x order. The helper takes the row before
// the column, the reverse of this method's parameters. Without a window, or when nothing could be
// read, it returns false before any reordering.
bool Tgeneric_xy_field::import_workbook(report_window_service* window, const QString& sheet, int32_t column,
                                        int32_t row)
{
    if (!window || !import_xy_field_workbook_columns(*this, *window, sheet, row, column, 1))
        return false;
    // Descending columns such as 3, 2, 1 become 1, 2, 3 here, so sort_data needs only one checking
    // pass. Both arrays must be reversed together to keep the pairs.
    if (no_points > 1 && x_data.front() > x_data.back()) {
        std::reverse(x_data.begin(), x_data.end());
        std::reverse(y_data.begin(), y_data.end());
    }
    sort_data();
    return true;
}

bool Tgeneric_xy_field::export_standard(const QString& file_name)
{
    return export_xy_field_standard(*this, file_name);
}

bool Tgeneric_xy_field::export_xy(const QString& file_name)
{
    return export_xy_field_columns(*this, file_name);
}

// ---- nv_generic_xy_field ----

nv_generic_xy_field::nv_generic_xy_field(const QString& name) : generic_xy_field_impl<nv_generic_field>(name) {}

bool nv_generic_xy_field::import_standard(const QString& file_name)
{
    return import_xy_field_standard(*this, file_name, 0);
}

// Column 0 is what import_standard passes for the ordinary form of the file, so smaller numbers
// are raised to 1 to keep the two cases apart.
bool nv_generic_xy_field::import_multi_standard(const QString& file_name, int32_t column)
{
    return import_xy_field_standard(*this, file_name, std::max(column, 1));
}

bool nv_generic_xy_field::import_xy(const QString& file_name)
{
    return import_xy_field_xy(*this, file_name);
}

bool nv_generic_xy_field::import_from_memo(const QPlainTextEdit& memo)
{
    return import_xy_field_memo(*this, memo);
}

bool nv_generic_xy_field::import_multi_xy(const QString& file_name, int32_t column)
{
    return import_xy_field_multi_xy(*this, file_name, column);
}

bool nv_generic_xy_field::import_workbook()
{
    return import_workbook_offset(1);
}

// Reads from the current cell of the report window's active sheet. Without a report window nothing
// happens; otherwise the plot is updated even when no data was taken, and the result tells the two
// apart.
bool nv_generic_xy_field::import_workbook_offset(int32_t offset)
{
    if (!report_window)
        return false;
    const bool taken = import_xy_field_workbook_columns(*this, *report_window, report_window->active_sheet_name(),
                                                        report_window->row() + 1, report_window->col() + 1, offset);
    update_plot();
    return taken;
}

bool nv_generic_xy_field::import_workbook_row()
{
    if (!report_window)
        return false;
    const bool taken = import_xy_field_workbook_row(*this, *report_window);
    update_plot();
    return taken;
}

bool nv_generic_xy_field::export_standard(const QString& file_name)
{
    return export_xy_field_standard(*this, file_name);
}

bool nv_generic_xy_field::export_standard_2(const QString& file_name)
{
    return write_xy_field_standard(*this, file_name);
}

bool nv_generic_xy_field::export_xy(const QString& file_name)
{
    return export_xy_field_columns(*this, file_name);
}

bool nv_generic_xy_field::export_xy_2(const QString& file_name)
{
    return write_xy_field_columns(*this, file_name);
}

void nv_generic_xy_field::export_workbook()
{
    if (report_window)
        export_xy_field_workbook(*this, *report_window, false);
}

void nv_generic_xy_field::export_workbook_row()
{
    if (report_window)
        export_xy_field_workbook(*this, *report_window, true);
}

// Replaces the data by copies of the given arrays. It needs at least three positions and as many
// values: two positions are refused, while three positions with five values use the first three.
// The spans must not view this field's own arrays, because resizing may move them. The points are
// stored as given, so unordered positions need sort_data before interpol.
bool nv_generic_xy_field::import_data_via_variants(int32_t, std::span<const float> positions,
                                                   std::span<const float> values, const QString& unit_text)
{
    const size_t n = positions.size();
    bool taken = false;
    if (n <= 2 || values.size() < n) {
        show_message(QStringLiteral("Warning: not enough data points!"));
    } else {
        // Sizing has to come before the copies, which write straight into the arrays.
        change_no_points(static_cast<int32_t>(n));
        std::copy(positions.begin(), positions.end(), x_data.begin());
        std::copy_n(values.begin(), n, y_data.begin());
        spectral_unit = unit_from_string(unit_text);
        taken = true;
    }
    update_plot();
    return taken;
}

// After the view is shown, the keyboard focus is taken from the control holding it in the view.
void nv_generic_xy_field::show()
{
    nv_generic_field::show();
    if (QWidget* focused = v_object ? v_object->focusWidget() : nullptr)
        focused->clearFocus();
}

Tv_generic_keldo_object* nv_generic_xy_field::create_view()
{
    return new Tv_generic_xy_field();
}

// ---- Tv_generic_xy_field ----

Tv_generic_xy_field::Tv_generic_xy_field()
    : Import1(new QAction(QStringLiteral("Import"), MainMenu1)),
      Export1(new QAction(QStringLiteral("Export"), MainMenu1)),
      Workbook1(new QMenu(QStringLiteral("Workbook"), MainMenu1)),
      Importdatafromworkbookcolumns1(Workbook1->addAction(QStringLiteral("Import data from workbook columns"))),
      Importdatafromworkbookrows1(Workbook1->addAction(QStringLiteral("Import data from workbook rows"))),
      Exportdatatoworkbookcolumns1(Workbook1->addAction(QStringLiteral("Export data to workbook columns"))),
      Exportdatatoworkbookrows1(Workbook1->addAction(QStringLiteral("Export data to workbook rows"))),
      Openworkbook1(Workbook1->addAction(QStringLiteral("Open workbook"))),
      Editgraphicsparameters1(nullptr)
{
    // The workbook entries are created through Workbook1 in the initialiser list, and C++
    // initialises members in the order of their declaration. Workbook1 must therefore stay
    // declared before those entries.
    MainMenu1->insertAction(Help1, Import1);
    MainMenu1->insertAction(Help1, Export1);
    MainMenu1->insertMenu(Help1, Workbook1);
    QMenu* graphics = nullptr;
    // Looks for an existing Graphics menu by its title, to add the entry there. The comparison is
    // exact, so a different title in the base view would lead to a second menu being created
    // below.
    for (QAction* action : MainMenu1->actions())
        if (action->menu() && action->menu()->title() == QStringLiteral("Graphics"))
            graphics = action->menu();
    if (!graphics) {
        graphics = new QMenu(QStringLiteral("Graphics"), MainMenu1);
        MainMenu1->insertMenu(Help1, graphics);
    }
    Editgraphicsparameters1 = graphics->addAction(QStringLiteral("Edit graphics parameters"));

    // Connects an action to a command on the field shown. The field is looked up when the action
    // fires, not when it is connected, so a view without a matching field ignores the click. With
    // the view as context, Qt drops the connection when the view is destroyed.
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command] {
            if (nv_generic_xy_field* shown = field())
                command(*shown);
        });
    };
    using field_type = nv_generic_xy_field;
    on(Import1, [](field_type& f) { f.import_command(); });
    on(Export1, [](field_type& f) { f.export_command(); });
    // The dialog comes after the import so that the unit can be set for the new data, and the
    // redraw comes last to show the axis texts for that unit. All three steps run even if the
    // import took nothing.
    on(Importdatafromworkbookcolumns1, [](field_type& f) {
        f.import_workbook();
        f.do_range_dialog(1);
        f.redraw();
    });
    on(Importdatafromworkbookrows1, [](field_type& f) {
        f.import_workbook_row();
        f.do_range_dialog(1);
        f.redraw();
    });
    on(Exportdatatoworkbookcolumns1, [](field_type& f) { f.export_workbook(); });
    on(Exportdatatoworkbookrows1, [](field_type& f) { f.export_workbook_row(); });
    // The command does not use the field, yet because it goes through the same helper it still
    // works only while one is shown.
    on(Openworkbook1, [](field_type&) {
        if (report_window)
            report_window->open_workbook();
    });
    on(Editgraphicsparameters1, [](field_type& f) { f.edit_plotparameters(); });
}

// The cast yields null both when no object is attached and when the object is of another kind, so
// callers need one test for both.
nv_generic_xy_field* Tv_generic_xy_field::field() const
{
    return dynamic_cast<nv_generic_xy_field*>(my_nv_object);
}

// Forwards to the field shown and does nothing without one, as does restore_graphics_parameters.
void Tv_generic_xy_field::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    if (nv_generic_xy_field* shown = field())
        shown->auto_scale_graphics(scale_x_axis, scale_y_axis);
}

void Tv_generic_xy_field::restore_graphics_parameters()
{
    if (nv_generic_xy_field* shown = field())
        shown->restore_graphics_parameters();
}
