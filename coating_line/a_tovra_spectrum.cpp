/*
 * Loads the spectra of a measuring head, keeps their history, and draws them with a strip of
 * clickable-looking boxes, one per slot. Imports go through the shared scratch field temp_y_field
 * and are copied out from there. Drawing stores the strip's geometry and the display mode, which
 * the mouse query uses afterwards, so a drawing has to come first. In return the query marks a
 * slot that the next drawing shows in red. The drawing borrows global pen and pixel settings and
 * puts them back.
 */
#include "coating_line/a_tovra_spectrum.h"

#include "coating_line/coating_line_globals.h"
#include "foundation/file_listing.h"
#include "foundation/number_text.h"
#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Red sits in the lowest byte of a color_ref, so this is pure red.
constexpr color_ref highlight_red = 0x0000FF;
// draw_ring_buffer recolours this pen for each curve and restores its colour at the end.
constexpr int32_t curve_pen = 7;

using import_operation = std::function<bool(nv_generic_y_field&, const QString&)>;

// The import of each measured-data option 1 to 20.
const std::array<import_operation, 20>& measured_data_imports()
{
    // Option k runs entry k - 1, so an entry inserted in the middle would change the meaning of
    // the options after it. With fewer than 20 entries the rest would be empty functions, which
    // throw when called.
    static const std::array<import_operation, 20> imports = {
        [](nv_generic_y_field& f, const QString& n) { return f.import_standard(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_xy(n, 0); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_jcamp(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_spc(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_perkin_elmer(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_zeiss(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_opus(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_special_1(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_pe_ascii(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_nanospec(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_special_2(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_special_3(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_nanocalc(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_ultrascan(n, 0); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_special_4(n, 0); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_jasco(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_wvase32(n, f.wvase32_spectrum_type, 0.0f); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_hitachi(n); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_special_5(n, 0); },
        [](nv_generic_y_field& f, const QString& n) { return f.import_minolta(n, 0); },
    };
    return imports;
}

// The scratch field's points, values and range.
void take_from_scratch(int32_t& points, std::vector<float>& values, float& minimum, float& maximum)
{
    const nv_generic_y_field& field = temp_y_field();
    points = std::max(field.no_points, 0);
    // The field may hold fewer values than its point count. The resize then pads with zeros, 3
    // values for 5 points getting two, so that the vector's size matches the count.
    values.assign(field.y_data.begin(), field.y_data.begin() + std::min<qsizetype>(points, field.y_data.size()));
    values.resize(size_t(points));
    minimum = field.min;
    maximum = field.max;
}

void set_axis(axis_object& axis, const QString& name, const QString& text, const QString& unit, float data_min,
              float data_max, float tick_length, float offset, float length)
{
    axis.name = name;
    axis.text = text;
    axis.unit_str = unit;
    axis.decimals = 0;
    axis.data_min = data_min;
    axis.data_max = data_max;
    axis.tick_length = tick_length;
    axis.offset = offset;
    axis.len = length;
    axis.factor = 1.0f;
    axis.letter_height = 7.0f;
}

bool strictly_inside(float v, const axis_object& axis)
{
    // Taking minimum and maximum lets an axis run backwards, with data_min above data_max.
    return std::min(axis.data_min, axis.data_max) < v && v < std::max(axis.data_min, axis.data_max);
}

bool inside(float v, const axis_object& axis)
{
    return std::min(axis.data_min, axis.data_max) <= v && v <= std::max(axis.data_min, axis.data_max);
}

// The plot engine's pens of the boxes' labels.
constexpr uint8_t black_pen = 1;
constexpr uint8_t white_pen = 8;

// The pen of a box's label: black, or white on a box too dark for black letters (its luminance
// below a third, where white letters stand out more).
uint8_t label_pen(color_ref box)
{
    // The power 2.4 approximates the step from a display channel to linear light. The newest box
    // (230, 230, 255) reaches about 0.80 and gets black letters, the red highlight only 0.21 and
    // gets white ones.
    const auto linear = [](uint32_t channel) { return std::pow(channel / 255.0, 2.4); };
    const double luminance =
        0.2126 * linear(box & 0xFF) + 0.7152 * linear(box >> 8 & 0xFF) + 0.0722 * linear(box >> 16 & 0xFF);
    return luminance < 1.0 / 3.0 ? white_pen : black_pen;
}

// The plot engine's pixel height reduced to 18/20 while the scope lasts (the box strip lies below).
class reduced_plot_height {
public:
    // Saves the global height even when it does not reduce it, so the destructor can restore it in
    // both cases. A height of 1000 pixels becomes 900. Copying is ruled out because each copy
    // would restore the height once more.
    explicit reduced_plot_height(bool reduce) : saved_(pixel_maxy)
    {
        if (reduce)
            pixel_maxy = pixel_maxy * 18 / 20;
    }
    ~reduced_plot_height() { pixel_maxy = saved_; }
    reduced_plot_height(const reduced_plot_height&) = delete;
    reduced_plot_height& operator=(const reduced_plot_height&) = delete;

private:
    int32_t saved_;
};

}  // namespace

a_tovra_spectrum::a_tovra_spectrum()
{
    plotpara.title = QStringLiteral("---");
    plotpara.title_height = 7.0f;
    plotpara.frame_mode = 3;
    plotpara.line_mode = 1;
    plotpara.grid_line_mode = 1;
    plotpara.pen_data = 4;
    plotpara.pen_frame = 1;
    plotpara.pen_grid = 2;
    // By default the axis covers 380 to 780 nm; it starts at 60 and is 200 long, in plot
    // millimetres.
    set_axis(plotpara.x_axis, QStringLiteral("Wavelength"), QStringLiteral("Wavelength"), QStringLiteral("nm"),
             380.0f, 780.0f, 100.0f, 60.0f, 200.0f);
    set_axis(plotpara.y_axis, QStringLiteral("T"), QStringLiteral("R/T"), QString(), 0.0f, 100.0f, 10.0f, 35.0f,
             150.0f);
}

// ---- Files ----

bool a_tovra_spectrum::import_measured_data(const QString& this_file)
{
    if (!exist(this_file))
        return false;
    if (option < 1 || option > 20) {
        show_message(QStringLiteral("Import format not available: ") + QString::number(option));
        return false;
    }
    const import_operation& read = measured_data_imports()[size_t(option - 1)];
    if (!import_or_keep(temp_y_field(), [&read, &this_file] { return read(temp_y_field(), this_file); }))
        return false;
    // Values and file name change only after a successful read, so they keep belonging together.
    take_from_scratch(no_points_measured_data, measured_data, min_measured, max_measured);
    filename = this_file;
    return true;
}

bool a_tovra_spectrum::import_reference(const QString& this_file)
{
    // A missing file counts as success here, unlike for measured data. The old range stays, and
    // the count of 0 is what stops display_spectrum from drawing a reference.
    if (!exist(this_file)) {
        no_points_reference_data = 0;
        reference_data.clear();
        return true;
    }
    if (!import_or_keep(temp_y_field(), [&this_file] { return temp_y_field().import_spc(this_file); }))
        return false;
    take_from_scratch(no_points_reference_data, reference_data, min_reference, max_reference);
    return true;
}

bool a_tovra_spectrum::import_correction(const QString& this_file)
{
    if (exist(this_file)) {
        if (!import_or_keep(temp_y_field(), [&this_file] { return temp_y_field().import_spc(this_file); }))
            return false;
        take_from_scratch(no_points_correction_data, correction_data, min_correction, max_correction);
    } else {
        no_points_correction_data = 2;
        correction_data.assign(2, 1.0f);
        min_correction = 0.0f;
        max_correction = 1.0f;
    }
    // Both ways of getting a correction end here, which keeps the copy equal to correction_data; a
    // refused file returns earlier and leaves both alone.
    correction_data_vararray = correction_data;
    return true;
}

bool a_tovra_spectrum::import_plotpara(const QString& this_file)
{
    return read_plotpara_object_from_file(this_file, plotpara);
}

void a_tovra_spectrum::export_plotpara(const QString& this_file) const
{
    save_plotpara_object_to_file(this_file, plotpara);
}

void a_tovra_spectrum::edit_graphics()
{
    run_plotparameter_dialog(plotpara);
}

// ---- Buffers ----

void a_tovra_spectrum::activate_ring_buffer()
{
    // Starts with a single slot and drops any earlier buffer with its history; set_no_spectra on
    // the new buffer makes room for more.
    my_ring_buffer = std::make_unique<a_ring_buffer>();
}

void a_tovra_spectrum::save_to_ring_buffer(const QString& pane_id, const QString& pos_x, const QString& pos_y,
                                           const QString& pos_z)
{
    if (!my_ring_buffer)
        return;
    // Stepping first keeps current_index on the newest spectrum; the slot reached is the oldest
    // one once the buffer is full.
    my_ring_buffer->increase_index();
    a_ring_buffer_spectrum& slot = my_ring_buffer->the_spectra[size_t(my_ring_buffer->current_index)];
    // Count and vector are separate public fields, so the smaller one decides. The slot's
    // no_points then equals the size of its data, on which the later reads by index rely.
    const auto n = std::min(size_t(std::max(no_points_measured_data, 0)), measured_data.size());
    slot.no_points = int32_t(n);
    slot.the_data.assign(measured_data.begin(), measured_data.begin() + qsizetype(n));
    slot.pane_id = pane_id;
    slot.pos_x = pos_x;
    slot.pos_y = pos_y;
    slot.pos_z = pos_z;
}

void a_tovra_spectrum::save_to_prediction_buffer()
{
    prediction_buffer = measured_data;
}

void a_tovra_spectrum::get_prediction_spectrum_from_ring_buffer(const QString& prediction_x,
                                                               const QString& prediction_y,
                                                               const QString& prediction_z)
{
    if (!my_ring_buffer)
        return;
    // Searches in slot order, not by age, and compares the positions as texts, so "100" does not
    // match "100.0". Without a match the prediction buffer keeps its content.
    for (const a_ring_buffer_spectrum& slot : my_ring_buffer->the_spectra) {
        if (slot.pos_x != prediction_x || slot.pos_y != prediction_y || slot.pos_z != prediction_z)
            continue;
        // The buffer gets the length of the measured data, which
        // copy_prediction_buffer_to_external_y_field asks for: with 10 measured points and a slot
        // of 8 values the last two stay 0.
        const auto n = size_t(std::max(no_points_measured_data, 0));
        prediction_buffer.assign(n, 0.0f);
        std::copy_n(slot.the_data.begin(), std::min(n, slot.the_data.size()), prediction_buffer.begin());
        return;
    }
}

// ---- Display ----

int32_t a_tovra_spectrum::closest_point(float x) const
{
    const int32_t n = no_points_measured_data;
    // An empty range would divide by zero below, and without points the clamp would have its upper
    // bound below its lower one.
    if (n < 2 || max_measured == min_measured)
        return 0;
    // With 10 points over 0 to 10, x = 3 gives 2.7 and so point 3. The clamp works on the double,
    // because an x far outside could exceed the integer range in the cast.
    const double f = std::nearbyint(double(x - min_measured) * (n - 1) / double(max_measured - min_measured));
    return int32_t(std::clamp(f, 0.0, double(n - 1)));
}

void a_tovra_spectrum::display_spectrum(drawing_target& the_canvas, const QString& the_vn, const QString& the_pane,
                                        int32_t display_mode)
{
    const current_dc_scope on_canvas(the_canvas);
    // The settings outlive the drawing and can be exported, so the pen borrowed below is put back
    // at the end. The title keeps its new text.
    const int16_t data_pen = plotpara.pen_data;
    // Remembered so that get_cursor_text_spectrum reads its values from the curve that was drawn.
    my_display_mode = display_mode;
    if (display_mode == -1 || !my_ring_buffer) {
        plotpara.pen_data = 2;
        plotpara.title = the_vn + u' ' + the_pane + u' ' + name;
        if (no_points_measured_data > 1)
            bare_plot({}, measured_data, true, min_measured, max_measured, no_points_measured_data, plotpara);
    } else {
        draw_ring_buffer(the_vn, the_pane, display_mode);
    }
    if (no_points_reference_data > 1) {
        // The reference is laid over the plot already drawn, so the frame mode is 0 for this one
        // call.
        const int16_t frame_mode = plotpara.frame_mode;
        plotpara.pen_data = 3;
        plotpara.frame_mode = 0;
        bare_plot({}, reference_data, true, min_reference, max_reference, no_points_reference_data, plotpara);
        plotpara.frame_mode = frame_mode;
    }
    plotpara.pen_data = data_pen;
}

void a_tovra_spectrum::draw_ring_buffer(const QString& the_vn, const QString& the_pane, int32_t display_mode)
{
    a_ring_buffer& buffer = *my_ring_buffer;
    const int32_t n = buffer.no_spectra;
    // With the default axes the strip starts at 60 - 40 = 20 and y = 35 - 18.75 = 16.25, is 280
    // wide and 7.5 high. box_under uses these four fields until the next drawing.
    x_o = plotpara.x_axis.offset - 0.2f * plotpara.x_axis.len;
    y_o = plotpara.y_axis.offset - plotpara.y_axis.len / 8.0f;
    x_step = 1.4f * plotpara.x_axis.len / float(n);
    y_step = plotpara.y_axis.len / 20.0f;
    float h = y_step / 2.0f;
    // Limits the letters to a quarter of the box width: 40 slots give boxes 7 wide, and the height
    // drops from 3.75 to 1.75.
    if (4.0f * h > x_step)
        h = x_step / 4.0f;

    const QString& newest_pane = buffer.the_spectra[size_t(buffer.current_index)].pane_id;
    // Boxes, labels and curves take their colour from here, so a highlighted slot is red in the
    // strip and in the plot alike.
    const auto slot_colour = [&](int32_t slot) {
        return slot == buffer.high_light_index ? highlight_red : buffer.spectrum_color(slot);
    };
    // The strip runs from the newest slot to the oldest, so box i is not slot i; the mouse query
    // makes the same conversion.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = buffer.slot_before_newest(i);
        tbox box(x_o + float(i) * x_step, y_o, x_o + float(i + 1) * x_step, y_o + y_step, 1, 0);
        box.plot_color(slot_colour(slot));
    }
    // A second pass, so that no box is painted over the label of its neighbour.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = buffer.slot_before_newest(i);
        const a_ring_buffer_spectrum& s = buffer.the_spectra[size_t(slot)];
        QString label;
        // Modes 1 to 3 show positions on the newest pane only; boxes of other panes stay without
        // text.
        if (display_mode == 0)
            label = s.pane_id;
        else if (s.pane_id == newest_pane)
            label = display_mode == 1 ? s.pos_x : display_mode == 2 ? s.pos_y : s.pos_z;
        tvector_text(x_o + (float(i) + 0.5f) * x_step, y_o + y_step / 2.0f, label_pen(slot_colour(slot)), label,
                     readable_letter_height(h), 0.0f, 0, 0)
            .plot();
    }

    // Starts after the strip, which needs the full height, and lasts to the end of the function so
    // that the frame and the curves share one scale.
    const reduced_plot_height below_the_strip(true);
    plotpara.title = display_mode == 0 ? the_vn + u' ' + name : the_vn + u' ' + the_pane + u' ' + name;
    // Draws the frame once without data; the curves follow with frame mode 0. An empty buffer
    // therefore still shows its axes.
    bare_plot({}, {}, true, min_measured, max_measured, 0, plotpara);
    const int16_t frame_mode = plotpara.frame_mode;
    const color_ref pen_colour = pen_info[curve_pen].color;
    plotpara.frame_mode = 0;
    plotpara.pen_data = curve_pen;
    // From the oldest to the newest, so that newer curves lie on top.
    for (int32_t age = n - 1; age >= 0; --age) {
        const int32_t slot = buffer.slot_before_newest(age);
        const a_ring_buffer_spectrum& s = buffer.the_spectra[size_t(slot)];
        if (s.no_points < 2 || (display_mode != 0 && s.pane_id != newest_pane))
            continue;
        // A slot with fewer values than the measured data (from a scan of other point count)
        // shows its own values at the measured grid's first positions.
        const int32_t points = std::min(s.no_points, no_points_measured_data);
        if (points < 2)
            continue;
        // Shortens the x range to keep the point spacing: 6 values on a measured grid of 11 points
        // over 0 to 10 end at 10 * 5 / 10 = 5 instead of being stretched to 10.
        const float x_end = no_points_measured_data > 1
                                ? min_measured + (max_measured - min_measured) * float(points - 1) /
                                                     float(no_points_measured_data - 1)
                                : max_measured;
        pen_info[curve_pen].color = slot_colour(slot);
        bare_plot({}, s.the_data, true, min_measured, x_end, points, plotpara);
    }
    plotpara.frame_mode = frame_mode;
    pen_info[curve_pen].color = pen_colour;
    // A highlight lasts for one drawing, and it is cleared only after the last use of slot_colour.
    buffer.high_light_index = -1;
}

int32_t a_tovra_spectrum::box_under(int32_t x, int32_t y) const
{
    if (!my_ring_buffer)
        return -1;
    const float xm = xmm(x);
    const float ym = ymm(y);
    // Before the first drawing y_step is 0 and nothing can match. The borders belong to no box,
    // here and in the loop below.
    if (!(y_o < ym && ym < y_o + y_step))
        return -1;
    for (int32_t i = 0; i < my_ring_buffer->no_spectra; ++i)
        if (x_o + float(i) * x_step < xm && xm < x_o + float(i + 1) * x_step)
            return i;
    return -1;
}

QString a_tovra_spectrum::coordinates_text(float x, float y) const
{
    // Shows two decimals more than the axis labels.
    return single_to_string(x, 5, plotpara.x_axis.decimals + 2) + QStringLiteral(", ") +
           single_to_string(y, 5, plotpara.y_axis.decimals + 2);
}

QString a_tovra_spectrum::get_cursor_text_spectrum(int32_t& x, int32_t& y, int32_t c_mode, int32_t display_mode)
{
    // Mode 2 needs two points because the position of the nearest one is divided by n - 1 below.
    if (c_mode != 1 && !(c_mode == 2 && no_points_measured_data >= 2))
        return {};
    // Has to be asked at full plot height, at which the strip was drawn, so before the reduction
    // below. A result of 0 or more also proves that a ring buffer exists.
    const int32_t box = box_under(x, y);
    if (box >= 0) {
        const int32_t slot = my_ring_buffer->slot_before_newest(box);
        if (my_ring_buffer->the_spectra[size_t(slot)].no_points < 2)
            return {};
        my_ring_buffer->high_light_index = slot;
        return QStringLiteral("high_light");
    }
    // The same reduction as in draw_ring_buffer, needed for both conversions between pixels and
    // data below.
    const reduced_plot_height below_the_strip(display_mode >= 0);
    float wx = 0.0f;
    float wy = 0.0f;
    screen_to_world(x, y, plotpara, wx, wy);
    if (c_mode == 1)
        return strictly_inside(wx, plotpara.x_axis) && strictly_inside(wy, plotpara.y_axis) ? coordinates_text(wx, wy)
                                                                                           : QString();
    if (!inside(wx, plotpara.x_axis) || !inside(wy, plotpara.y_axis))
        return {};
    const int32_t n = no_points_measured_data;
    const int32_t f = closest_point(wx);
    // Rebuilds the x of the grid point: point 3 of 10 over 0 to 10 lies at 30 / 9 = 3.33.
    const float sx = min_measured + float(f) * (max_measured - min_measured) / float(n - 1);
    float sy = 0.0f;
    if (my_display_mode != -1 && my_ring_buffer) {
        const a_ring_buffer_spectrum& newest = my_ring_buffer->the_spectra[size_t(my_ring_buffer->current_index)];
        // The newest slot may come from a scan with fewer points than the measured data whose grid
        // gave f.
        if (f >= newest.no_points)
            return {};
        sy = newest.the_data[size_t(f)];
    } else {
        if (size_t(f) >= measured_data.size())
            return {};
        sy = measured_data[size_t(f)];
    }
    // The mouse can be inside the plot while the nearest point is not; x and y then stay
    // unchanged.
    if (!inside(sx, plotpara.x_axis) || !inside(sy, plotpara.y_axis))
        return {};
    // Overwrites the caller's pixel position with that of the curve point.
    world_to_screen(sx, sy, plotpara, x, y);
    return coordinates_text(sx, sy);
}
