/*
 * Keeps a spectrum as y values over an equidistant grid, which min, max, the point count and the
 * spectral unit describe, and gives it range dialogs, plotting, colour values, peak search, file
 * and clipboard exchange and a stream section. What the older and the newer model share sits in
 * one template, compiled here for both field types; the derived classes add their windows,
 * interval queries and peak variants. Workbook imports and pasting replace the values first, then
 * call update_data and redraw. Scaling, zooming and panning act on the axes in plotpara, while
 * plotpara_bu holds the parameters that restoring brings back. Menu commands look up the spectrum
 * at the moment of the click, so a view may be empty or change its spectrum. Writing and reading
 * the stream must go through the same blocks in the same order.
 */
#include "objects/fields/generic_y_field.h"

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/range_dialog.h"
#include "objects/fields/single_graph.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/fields/spectrum_clipboard.h"
#include "objects/fields/spectrum_colour.h"
#include "objects/fields/spectrum_processing.h"
#include "objects/formats/colour_and_thickness_formats.h"
#include "objects/formats/csv_xlsx_format.h"
#include "objects/formats/customer_formats.h"
#include "objects/formats/exsitu_formats.h"
#include "objects/formats/hitachi_window_format.h"
#include "objects/formats/jcamp_jasco_format.h"
#include "objects/formats/opus_format.h"
#include "objects/formats/pe_ascii_format.h"
#include "objects/formats/perkin_elmer_format.h"
#include "objects/formats/spc_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/standard_format.h"
#include "objects/formats/tec5_format.h"
#include "objects/formats/wvase32_format.h"
#include "objects/formats/zeiss_format.h"
#include "objects/formats/xy_text_format.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Generations from which the optional blocks of the stream section are present.
constexpr long double file_names_from = 3.55L;
constexpr long double skip_flag_from = 3.84L;
constexpr long double wvase32_from = 3.9L;
// Streams written above it hold no NaN; streams read below it are repaired after reading.
constexpr long double nan_free_from = 5.09L;

// Puts a remembered file and filter index into a file dialog, which opens in the file's folder.
void name_remembered_file(object_file_dialog& dialog, const QString& file_name, int32_t filter_index)
{
    // Without a remembered file the name is cleared explicitly, so the dialog does not go on
    // offering the file of an earlier load or spectrum.
    if (file_name.isEmpty())
        dialog.file_name.clear();
    else
        dialog.take(file_name);
    dialog.filter_index = filter_index;
}

// The commands of the spectrum menus, on the spectrum shown (nothing while there is none) and the
// window's file dialogs.
template <class Spectrum>
void connect_spectrum_menus(QWidget& window, const spectrum_menus& menus, const std::function<Spectrum*()>& shown,
                            object_file_dialog& import_dialog, object_file_dialog& export_dialog)
{
    // The connected slot takes its own copy of shown, because the caller passes a temporary
    // function that is gone once the menus are connected. The window is the context object, so Qt
    // drops the connections when it is destroyed. The file dialogs in the commands below are
    // captured by reference and must therefore live as long as the window.
    const auto on = [&window, &shown](auto* sender, auto signal, auto command) {
        QObject::connect(sender, signal, &window, [shown, command] {
            if (Spectrum* spectrum = shown())
                command(*spectrum);
        });
    };
    const auto item = [&on](QAction* action, auto command) { on(action, &QAction::triggered, command); };
    // Rows and columns read from the workbook get their unit from the range dialog.
    const auto after_workbook_import = [](Spectrum& spectrum) {
        // Mode 1 takes over only the unit and renames the x axis; range and count stay as the
        // import left them. The unit has to be settled before update_data and the redraw, which
        // would otherwise work with the unit from before the import.
        spectrum.do_range_dialog(1);
        spectrum.update_data();
        spectrum.redraw();
    };
    item(menus.fromfile1, [&import_dialog](Spectrum& spectrum) { Import1Click(spectrum, import_dialog); });
    item(menus.fromclipboard1, [](Spectrum& spectrum) { spectrum.paste_from_clipboard(); });
    item(menus.tofile1, [&export_dialog](Spectrum& spectrum) { Export1Click(spectrum, export_dialog); });
    item(menus.toclipboard2, [](Spectrum& spectrum) { spectrum.data_to_clipboard(); });
    // edit_plotparameters does not redraw while direct_plot_on_paint is set. The extra redraw
    // makes the older model show the new parameters from this menu item in that state too.
    item(menus.Editplotparameters1, [](Spectrum& spectrum) {
        spectrum.edit_plotparameters();
        if constexpr (Spectrum::old_model)
            spectrum.redraw();
    });
    // The speed button leaves redrawing entirely to edit_plotparameters, unlike the menu item
    // above.
    on(menus.plot_parameters_button.get(), &QToolButton::clicked,
       [](Spectrum& spectrum) { spectrum.edit_plotparameters(); });
    item(menus.Importxy1, [after_workbook_import](Spectrum& spectrum) {
        import_workbook(spectrum);
        after_workbook_import(spectrum);
    });
    item(menus.Exportxy1, [](Spectrum& spectrum) { export_workbook(spectrum); });
    item(menus.Importxyfromlefttoright1, [after_workbook_import](Spectrum& spectrum) {
        import_workbook_row(spectrum);
        after_workbook_import(spectrum);
    });
    item(menus.Exportxyfromlefttoright1, [](Spectrum& spectrum) { export_workbook_row(spectrum); });
    item(menus.Openworkbook1, [](Spectrum&) {
        if (report_window)
            report_window->open_workbook();
    });
}

}  // namespace

// ---- generic_y_field_impl ----

template <class Field>
void generic_y_field_impl<Field>::initialize()
{
    this->type_spec = type_name(QStringLiteral("Single data column field"));
    // The older model starts with 10 points, the newer with 20.
    change_no_points(Field::old_model ? 10 : 20);
    plotpara.title = QStringLiteral("Title of test plot");
    plotpara.title_height = 7;
    plotpara.frame_mode = 1;
    plotpara.line_mode = 1;
    plotpara.grid_line_mode = 3;
    plotpara.pen_data = 4;
    plotpara.pen_frame = 1;
    plotpara.pen_grid = 2;
    set_default_axis(plotpara.x_axis, QStringLiteral("x-axis"), QStringLiteral("x-axis"), 1, 0, 1, 0.1f, 50, 200);
    set_default_axis(plotpara.y_axis, QStringLiteral("y-axis"), QStringLiteral("y-axis"), 1, 0, 2, 1, 35, 150);
    // The backup is taken after all defaults are set, so that restoring before the first edit or
    // load brings back these defaults and not an empty parameter set.
    plotpara_bu.copy_from_object(plotpara);
}

// Goes from index to x on the grid and from there to a wavenumber by the field's current unit;
// changing the unit alone therefore changes the result for the same index.
template <class Field>
float generic_y_field_impl<Field>::wavenumber_from_point(int32_t i)
{
    return wavenumber_from_spectral_position(this->spectral_unit, xval(i));
}

// Needed wherever an x in the field's unit is to be looked up with interpol, which expects a
// wavenumber; interval_extreme uses it for the ends of its interval.
template <class Field>
float generic_y_field_impl<Field>::wavenumber_from_x(float x) const
{
    return wavenumber_from_spectral_position(this->spectral_unit, x);
}

// Declares a new grid without resampling: values already stored are not recalculated for the new
// positions. If min moves from 400 to 500, the first value simply belongs to 500 afterwards. Use
// fill_field to get the curve itself on another grid.
template <class Field>
void generic_y_field_impl<Field>::set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit)
{
    min = new_min;
    max = new_max;
    change_no_points(new_points);
    // The unit must be assigned before set_spectrum_axis, which takes the axis texts from it.
    this->spectral_unit = new_unit;
    set_spectrum_axis();
}

// min and max stay, so a new count changes the spacing of the grid: a range of 0 to 10 has steps
// of 1 with 11 points and steps of 0.5 with 21.
template <class Field>
void generic_y_field_impl<Field>::change_no_points(int32_t new_points)
{
    this->resize_value_arrays(new_points, y_data);
}

template <class Field>
void generic_y_field_impl<Field>::set_spectrum_axis()
{
    // Without a unit there is nothing to name the axis after, and with the skip flag the user's
    // own titles are to survive; in both cases name, text and unit string keep what they had.
    if (this->spectral_unit == spec_unit_type::none || skip_automatic_graphics_title_generation)
        return;
    const QString axis_text = axisstring_from_unit(this->spectral_unit);
    plotpara.x_axis.name = axis_text;
    plotpara.x_axis.text = axis_text;
    plotpara.x_axis.unit_str = unitstring_from_unit(this->spectral_unit);
}

template <class Field>
void generic_y_field_impl<Field>::remove_nan_data()
{
    remove_nan_values(min, max, y_data);
}

// Samples this spectrum on a grid the caller describes and leaves the field unchanged. Names are
// compared without regard to case or surrounding blanks; on a mismatch it returns false and does
// not touch values. With np = 5 from 400 to 800 the positions are 400, 500, 600, 700 and 800, each
// converted from the caller's unit to a wavenumber for interpol.
template <class Field>
bool generic_y_field_impl<Field>::fill_field(const QString& field_name, int32_t np, float minimum, float maximum,
                                             spec_unit_type the_unit, std::vector<float>& values)
{
    if (field_name.trimmed().toUpper() != this->name().trimmed().toUpper())
        return false;
    // Only the lower seven bits of the unit count; a value of 130, for example, is taken as unit
    // 2.
    const auto unit = static_cast<spec_unit_type>(static_cast<uint8_t>(the_unit) % 128);
    // A count of zero or less gives an empty array, and the loop does not run; the result is still
    // true because the name matched.
    values.assign(static_cast<size_t>(std::max(np, 0)), 0.0f);
    for (int32_t i = 0; i < np; ++i) {
        // The division by np - 1 places the last point on maximum. A single point would divide by
        // zero and is put at minimum instead. Long double keeps rounding small until the position
        // is narrowed to single precision.
        const long double position =
            np > 1 ? minimum + static_cast<long double>(i) / (np - 1) * (static_cast<long double>(maximum) - minimum)
                   : minimum;
        values[static_cast<size_t>(i)] =
            interpol(wavenumber_from_spectral_position(unit, static_cast<float>(position)));
    }
    return true;
}

// Asks for a new range without changing the field. The dialog is filled from the field, not from
// the arguments, and on cancel the arguments stay as they were. On OK the unit is returned in
// every mode, the minimum in modes 0, 2 and 3, and the maximum and the count in modes 0 and 2
// only.
template <class Field>
bool generic_y_field_impl<Field>::plain_range_dialog(int32_t mode, float& test_min, float& test_max,
                                                     int32_t& test_np, spec_unit_type& test_unit)
{
    range_entries entries{min, max, this->no_points, this->spectral_unit};
    // The entries get two decimals more than the x axis shows, so a range can be entered more
    // finely than the axis is labelled.
    if (!execute_range_dialog(mode, plotpara.x_axis.decimals + 2, Field::old_model, entries))
        return false;
    test_unit = entries.unit;
    if (mode == 0 || mode == 2 || mode == 3)
        test_min = entries.min;
    if (mode == 0 || mode == 2) {
        test_max = entries.max;
        test_np = entries.no_points;
    }
    return true;
}

// Applies what plain_range_dialog returns, depending on the mode: 0 sets unit, range and count, 1
// the unit only, 2 range and count with the unit forced to none, 3 the unit and the minimum.
// Returns false on cancel with the field unchanged. The y values are not converted or resampled.
template <class Field>
bool generic_y_field_impl<Field>::do_range_dialog(int32_t mode)
{
    // The test values start as the current ones because the dialog leaves those untouched that its
    // mode does not ask for.
    float test_min = min;
    float test_max = max;
    int32_t test_np = this->no_points;
    spec_unit_type test_unit = this->spectral_unit;
    if (!plain_range_dialog(mode, test_min, test_max, test_np, test_unit))
        return false;
    this->spectral_unit = test_unit;
    switch (mode) {
    case 0:
        min = test_min;
        max = test_max;
        change_no_points(test_np);
        break;
    case 2:
        // Overrides the unit assigned just before the switch: mode 2 describes a grid without a
        // spectral unit, whatever the dialog returned.
        this->spectral_unit = spec_unit_type::none;
        min = test_min;
        max = test_max;
        change_no_points(test_np);
        break;
    case 3:
        min = test_min;
        break;
    default:
        break;
    }
    // Modes 2 and 3 keep the axis texts; only where the unit is what the user came to choose are
    // the titles generated anew.
    if (mode == 0 || mode == 1)
        set_spectrum_axis();
    return true;
}

// Besides serving as a reset, this is the state given to spectra loaded from streams that were
// written before these two values were stored.
template <class Field>
void generic_y_field_impl<Field>::set_wvase32_default_values()
{
    wvase32_spectrum_type.clear();
    wvase32_search_angle = -1.0f;
}

// Turns the limits, given in the field's unit, into grid indexes and smooths y_data in place; the
// previous values are lost, and neither update_data nor a redraw follows here.
template <class Field>
void generic_y_field_impl<Field>::data_smoothing(float x_min, float x_max, int32_t repetitions)
{
    smooth_range(y_data, smoothing_index(grid(), x_min), smoothing_index(grid(), x_max), repetitions);
}

template <class Field>
float generic_y_field_impl<Field>::integrated_area(float x_min, float x_max)
{
    return integrated_area_of([this](float x) { return interpol(x); }, grid(), x_min, x_max);
}

template <class Field>
void generic_y_field_impl<Field>::set_zero()
{
    std::fill(y_data.begin(), y_data.end(), 0.0f);
}

template <class Field>
void generic_y_field_impl<Field>::set_minus_ten()
{
    std::fill(y_data.begin(), y_data.end(), -10.0f);
}

template <class Field>
void generic_y_field_impl<Field>::divide_by_100()
{
    for (float& v : y_data)
        v /= 100;
}

template <class Field>
void generic_y_field_impl<Field>::multiply_by(float the_factor)
{
    multiply_values(y_data, the_factor);
}

// Returns 0 when no tables are loaded, when they lack this illuminant and angle, or when the
// coordinate is outside 0 to no_colorcoordinates() - 1. A caller cannot tell this 0 from a
// computed one.
template <class Field>
float generic_y_field_impl<Field>::compute_color(int32_t coordinate, int32_t illu_type, int32_t angle) const
{
    if (!the_color_factors || !the_color_factors->holds(illu_type, angle) || coordinate < 0 ||
        coordinate >= no_colorcoordinates())
        return 0.0f;
    const color_factors& tables = *the_color_factors;
    return colour_coordinate(tables, color_tristimulus(tables, illu_type, angle), coordinate, illu_type, angle);
}

// The callers must have checked that the tables hold the illuminant and angle; there is no check
// here.
template <class Field>
tristimulus_values generic_y_field_impl<Field>::color_tristimulus(const color_factors& tables, int32_t illu_type,
                                                                 int32_t angle) const
{
    // Brings the lookup positions in line with the tables' generation, the grid, the unit and the
    // number of values before any sample is read. Reading first would pick samples by the
    // positions of an earlier grid. Anything new that shifts the sample positions has to be passed
    // here too.
    colour_positions_.update(tables.c_wavenumber, tables.wavenumber_generation, grid(), this->spectral_unit,
                             y_data.size());
    std::array<float, color_factors::sample_points> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = colour_positions_.value(y_data, i);
    return tristimulus_from_samples(tables, values, illu_type, angle);
}

// Derives all nine numbers from one tristimulus calculation instead of one per coordinate. Without
// suitable tables the outputs receive the values of a default-constructed lab_rgb_values, so they
// are written in either case.
template <class Field>
void generic_y_field_impl<Field>::compute_lab_rgb(int32_t illu_type, int32_t angle, float& l_star, float& a_star,
                                                  float& b_star, float& x, float& y, float& z, int32_t& r, int32_t& g,
                                                  int32_t& b) const
{
    lab_rgb_values result;
    if (the_color_factors && the_color_factors->holds(illu_type, angle)) {
        const color_factors& tables = *the_color_factors;
        result = lab_rgb_from_tristimulus(tables, color_tristimulus(tables, illu_type, angle), illu_type, angle);
    }
    l_star = result.l_star;
    a_star = result.a_star;
    b_star = result.b_star;
    x = result.x;
    y = result.y;
    z = result.z;
    r = result.r;
    g = result.g;
    b = result.b;
}

template <class Field>
void generic_y_field_impl<Field>::do_plot(drawing_target& canvas)
{
    // Translation changes plotpara itself and not a copy, so the translated texts stay in the
    // parameters after the plot.
    if (use_translations && translations)
        plotpara.translate(*translations);
    // bare_plot has no canvas argument and gets its target through this scope. It must stay a
    // named object: a temporary would end with its own statement, before the plot is drawn.
    const current_dc_scope target(canvas);
    // The x span is empty because the positions follow from min, max and the count.
    bare_plot({}, y_data, true, min, max, this->no_points, plotpara);
}

template <class Field>
void generic_y_field_impl<Field>::edit_plotparameters()
{
    run_plotparameter_dialog(plotpara, Field::old_model ? this->object_window() : nullptr);
    // The backup is taken after the dialog, so restoring leads back to the parameters as last
    // edited and undoes the zooming, panning and scaling done since.
    backup_plotparas();
    if (!this->direct_plot_on_paint)
        redraw();
}

// Copies the backup without using it up; restoring can be repeated after any number of zooms.
template <class Field>
void generic_y_field_impl<Field>::restore_graphics_parameters()
{
    plotpara.copy_from_object(plotpara_bu);
    redraw();
}

template <class Field>
void generic_y_field_impl<Field>::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    const equidistant_grid points = grid();
    const std::span<const float> values = this->stored_points(y_data);
    // The function for complex graphs expects two rows of values, so the one curve is passed twice
    // and its extremes decide alone. The count comes from the stored values and not from
    // no_points, which keeps it in step with the spans. The temporary single_graph lives until the
    // end of this statement, long enough for the call.
    auto_scale_complex_graphs(single_graph(plotpara).graphs,
                              {{points.min, points.max, static_cast<int32_t>(values.size())}, values, values},
                              scale_x_axis, scale_y_axis);
    redraw();
}

// Rescales only if the saved axes would show nothing of the curve. The first finite point inside
// the frame ends the search and keeps the user's scaling. With a y axis from 0 to 1, a constant
// 0.5 leaves the axes alone, while a constant 1 lies on the frame and triggers automatic scaling
// of both axes.
template <class Field>
void generic_y_field_impl<Field>::show_data_on_opening()
{
    // A value on the frame's top or bottom edge is not shown: a constant there is hidden by the
    // frame. The grid's ends lie on the left and right edges of an axis fitted to it.
    const auto within = [](float value, const axis_object& axis, bool on_edge) {
        // An axis may run from high to low, so its limits are put in order before comparing.
        const float low = std::min(axis.data_min, axis.data_max);
        const float high = std::max(axis.data_min, axis.data_max);
        return on_edge ? value >= low && value <= high : value > low && value < high;
    };
    const equidistant_grid points = grid();
    const std::span<const float> values = this->stored_points(y_data);
    bool any_point = false;
    for (int32_t i = 0; i < static_cast<int32_t>(values.size()); ++i) {
        const float x = points.x(i);
        const float y = values[size_t(i)];
        // NaN and infinite values can be neither shown nor used for scaling; a spectrum consisting
        // only of them, or an empty one, leaves the axes as they are.
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        if (within(x, plotpara.x_axis, true) && within(y, plotpara.y_axis, false))
            return;
        any_point = true;
    }
    if (any_point)
        auto_scale_graphics(true, true);
}

// Starts from automatic scaling each time, so the percentages refer to the extent of the data and
// repeated calls with the same numbers do not add up.
template <class Field>
void generic_y_field_impl<Field>::rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    auto_scale_graphics(true, true);
    rescale_complex_graphs(single_graph(plotpara).graphs, x_scale, x_move, y_scale, y_move);
}

template <class Field>
void generic_y_field_impl<Field>::pan(int32_t horizontal, int32_t vertical)
{
    pan_complex_graphs(single_graph(plotpara).graphs, horizontal, vertical);
    redraw();
}

// The last argument chooses the direction, true for zooming in; the member zoom_x chooses the
// axis.
template <class Field>
void generic_y_field_impl<Field>::key_zoom()
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, this->zoom_x, true);
    redraw();
}

template <class Field>
void generic_y_field_impl<Field>::key_dezoom()
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, this->zoom_x, false);
    // The complex graphs keep the ticks of a y axis they zoom out; a spectrum's linear y axis gets
    // automatic ticks.
    if (!this->zoom_x && plotpara.y_axis.decimals >= 0)
        plotpara.y_axis.tick_length = 0;
    redraw();
}

// Hands over the whole field and not just its graph parameters as the key commands do; the
// direction is again the last argument.
template <class Field>
void generic_y_field_impl<Field>::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift, true);
}

template <class Field>
void generic_y_field_impl<Field>::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift, false);
}

// The length of the axis plus a fifth for the margin, plus the offset: a length of 200 and an
// offset of 50 give 290. cursor_position converts with the same extents, so a change here also
// shifts the coordinates shown for the mouse.
template <class Field>
float generic_y_field_impl<Field>::reasonable_field_width()
{
    return static_cast<float>(plotpara.x_axis.len * 1.2L + plotpara.x_axis.offset);
}

template <class Field>
float generic_y_field_impl<Field>::reasonable_field_height()
{
    return static_cast<float>(plotpara.y_axis.len * 1.2L + plotpara.y_axis.offset);
}

template <class Field>
void generic_y_field_impl<Field>::redraw()
{
    paint_mode = 10;
    this->update_plot();
}

// The leading :: is needed here and in the import and export members below. Without it name lookup
// stops at the member of the same name and never reaches the free function that does the work.
template <class Field>
void generic_y_field_impl<Field>::data_to_clipboard()
{
    ::data_to_clipboard(*this);
}

template <class Field>
void generic_y_field_impl<Field>::data_from_clipboard()
{
    ::data_from_clipboard(*this);
}

// For user commands: after the values have been replaced, update_data comes before the redraw so
// that the picture is drawn last. data_from_clipboard alone is for callers that do these steps
// themselves.
template <class Field>
void generic_y_field_impl<Field>::paste_from_clipboard()
{
    data_from_clipboard();
    this->update_data();
    redraw();
}

// Writes the base section, the range, the values, the plot parameters, the column formats, the
// blocks that depend on the generation, and an end byte. load_config reads strictly in this order
// without any block marks, so a new entry needs its own generation threshold on both sides.
template <class Field>
void generic_y_field_impl<Field>::store_config(QIODevice& stream)
{
    // The repair works on the field itself, not on a copy for the stream, so saving can change the
    // values in memory.
    if (generation_above(program_object_version, nan_free_from))
        remove_nan_data();
    Field::store_config(stream);
    write_single(stream, min);
    write_single(stream, max);
    // Writes exactly no_points values, because the reader has only the count to go by. If y_data
    // is shorter, the rest is filled with 0; with 20 points and 18 values, two zeros follow.
    for (int32_t i = 0; i < this->no_points; ++i)
        write_single(stream, static_cast<size_t>(i) < y_data.size() ? y_data[static_cast<size_t>(i)] : 0.0f);
    plotpara.store_config(stream);
    write_int16(stream, x_size);
    write_int16(stream, x_decimals);
    write_int16(stream, y_size);
    write_int16(stream, y_decimals);
    if (generation_at_least(program_object_version, file_names_from)) {
        save_string_to_stream(last_import_file, stream);
        save_string_to_stream(last_export_file, stream);
        // The two models keep their filter indexes differently, so this hook leaves the format to
        // the derived class; it must match load_filter_indexes byte for byte.
        store_filter_indexes(stream);
    }
    if (generation_at_least(program_object_version, skip_flag_from))
        write_bool(stream, skip_range_dialog_after_import);
    if (generation_at_least(program_object_version, wvase32_from)) {
        save_string_to_stream(wvase32_spectrum_type, stream);
        write_single(stream, wvase32_search_angle);
    }
    write_uint8(stream, 1);
}

// Decides about the optional blocks by the generation of the file, whereas store_config goes by
// that of the program. For each missing block the members are reset, since the object may still
// hold values from before the load.
template <class Field>
void generic_y_field_impl<Field>::load_config(QIODevice& stream)
{
    Field::load_config(stream);
    min = read_single(stream);
    max = read_single(stream);
    // Reads as many values as y_data holds, so the base section must already have set the count;
    // that is why it is loaded first.
    for (float& v : y_data)
        v = read_single(stream);
    plotpara.load_config(stream);
    // Restoring after a load then returns to the loaded parameters and not to those of the
    // previous state.
    plotpara_bu.copy_from_object(plotpara);
    x_size = read_int16(stream);
    x_decimals = read_int16(stream);
    y_size = read_int16(stream);
    y_decimals = read_int16(stream);
    if (generation_at_least(file_object_version, file_names_from)) {
        load_string_from_stream(last_import_file, stream);
        load_string_from_stream(last_export_file, stream);
        load_filter_indexes(stream);
    } else {
        last_import_file.clear();
        last_export_file.clear();
        default_filter_indexes();
    }
    skip_range_dialog_after_import =
        generation_at_least(file_object_version, skip_flag_from) ? read_bool(stream) : false;
    if (generation_at_least(file_object_version, wvase32_from)) {
        load_string_from_stream(wvase32_spectrum_type, stream);
        wvase32_search_angle = read_single(stream);
    } else {
        set_wvase32_default_values();
    }
    // The value of the end byte is not used, but it has to be consumed, or whatever follows in the
    // stream would be read one byte too early.
    read_uint8(stream);
    // Runs last, when range and values are complete.
    if (!generation_at_least(file_object_version, nan_free_from))
        remove_nan_data();
}

// The common peak search of both models: the field stays unchanged, and count, positions and
// heights go to the caller's variables. The models differ only in the order they ask for.
template <class Field>
void generic_y_field_impl<Field>::search_peaks(float peak_search_min, float peak_search_max,
                                               float peak_height_threshold, float separation, peak_order order,
                                               int32_t& no_peaks, std::vector<float>& peak_pos,
                                               std::vector<float>& peak_height) const
{
    find_peaks(grid(), y_data, {peak_search_min, peak_search_max, peak_height_threshold, separation}, order, no_peaks,
               peak_pos, peak_height);
}

template <class Field>
bool generic_y_field_impl<Field>::import_standard(const QString& file_name)
{
    return ::import_standard(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_multi_standard(const QString& file_name, int32_t column)
{
    return ::import_multi_standard(*this, file_name, column);
}

template <class Field>
bool generic_y_field_impl<Field>::import_xy(const QString& file_name, int32_t column)
{
    return ::import_xy(*this, file_name, column);
}

template <class Field>
bool generic_y_field_impl<Field>::import_from_memo(const QPlainTextEdit& memo)
{
    return ::import_from_memo(*this, memo);
}

template <class Field>
bool generic_y_field_impl<Field>::import_multi_xy(const QString& file_name, int32_t column)
{
    return ::import_multi_xy(*this, file_name, column);
}

template <class Field>
void generic_y_field_impl<Field>::export_standard(const QString& file_name)
{
    ::export_standard(*this, file_name);
}

template <class Field>
void generic_y_field_impl<Field>::export_standard_2(const QString& file_name)
{
    ::export_standard_2(*this, file_name);
}

template <class Field>
void generic_y_field_impl<Field>::export_xy(const QString& file_name)
{
    ::export_xy(*this, file_name);
}

template <class Field>
void generic_y_field_impl<Field>::export_xy_2(const QString& file_name)
{
    ::export_xy_2(*this, file_name);
}

template <class Field>
void generic_y_field_impl<Field>::export_csv(const QString& file_name)
{
    ::export_csv(*this, file_name);
}

template <class Field>
void generic_y_field_impl<Field>::export_xlsx(const QString& file_name)
{
    ::export_xlsx(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_xlsx(const QString& file_name)
{
    return ::import_xlsx(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_hitachi(const QString& file_name)
{
    return ::import_hitachi(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_window(const QString& file_name, int32_t spectrum_index)
{
    return ::import_window(*this, file_name, spectrum_index);
}

template <class Field>
bool generic_y_field_impl<Field>::import_wvase32(const QString& file_name, const QString& spectrum_type, float angle)
{
    return ::import_wvase32(*this, file_name, spectrum_type, angle);
}

template <class Field>
void generic_y_field_impl<Field>::export_wvase32(const QString& file_name, const QString& spectrum_type, float angle)
{
    ::export_wvase32(*this, file_name, spectrum_type, angle);
}

template <class Field>
bool generic_y_field_impl<Field>::import_jcamp(const QString& file_name)
{
    return ::import_jcamp(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_jasco(const QString& file_name)
{
    return ::import_jasco(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_minolta(const QString& file_name, int32_t spectrum_number)
{
    return ::import_minolta(*this, file_name, spectrum_number);
}

template <class Field>
bool generic_y_field_impl<Field>::import_ultrascan(const QString& file_name, int32_t spectrum_number)
{
    return ::import_ultrascan(*this, file_name, spectrum_number);
}

template <class Field>
bool generic_y_field_impl<Field>::import_nanospec(const QString& file_name)
{
    return ::import_nanospec(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_nanocalc(const QString& file_name)
{
    return ::import_nanocalc(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_tec5_textfile(const QString& file_name, int32_t spectrum_number)
{
    return ::import_tec5_textfile(*this, file_name, spectrum_number);
}

template <class Field>
bool generic_y_field_impl<Field>::import_optoplex_p(const QString& file_name)
{
    return ::import_optoplex_p(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_special_1(const QString& file_name)
{
    return ::import_special_1(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_special_2(const QString& file_name)
{
    return ::import_special_2(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_special_3(const QString& file_name)
{
    return ::import_special_3(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_special_4(const QString& file_name, int32_t spectrum_number)
{
    return ::import_special_4(*this, file_name, spectrum_number);
}

template <class Field>
bool generic_y_field_impl<Field>::import_special_5(const QString& file_name, int32_t spectrum_number)
{
    return ::import_special_5(*this, file_name, spectrum_number);
}

template <class Field>
void generic_y_field_impl<Field>::export_spc(const QString& file_name)
{
    ::export_spc(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_spc(const QString& file_name)
{
    return ::import_spc(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_multi_spc(const QString& file_name, int32_t subfile)
{
    return ::import_multi_spc(*this, file_name, subfile);
}

template <class Field>
void generic_y_field_impl<Field>::export_sp(const QString& file_name)
{
    ::export_sp(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_perkin_elmer(const QString& file_name)
{
    return ::import_perkin_elmer(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_pe_ascii(const QString& file_name)
{
    return ::import_pe_ascii(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_zeiss(const QString& file_name)
{
    return ::import_zeiss(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_opus(const QString& file_name)
{
    return ::import_opus(*this, file_name);
}

template <class Field>
bool generic_y_field_impl<Field>::import_opus_partial(const QString& file_name, float lower, float upper)
{
    return ::import_opus_partial(*this, file_name, lower, upper);
}

// The member bodies are defined in this source and not in the header, so other sources can link
// only against the field types instantiated here. These lines must stay below the last template
// member, as a member defined after them would not be instantiated.
template class generic_y_field_impl<Tgeneric_field>;
template class generic_y_field_impl<nv_generic_field>;

// ---- Tgeneric_y_field ----

Tgeneric_y_field::Tgeneric_y_field(QWidget* owner)
    : generic_y_field_impl<Tgeneric_field>(owner), spectrum_menus(parts_builder())
{
    // Inside the constructor this runs the version of this class, which also sets
    // wvase32_file_angle.
    set_wvase32_default_values();
    add_window_step([this] {
        add_spectrum_menus(*this, *graphics1, spectrum_window_kind::window, *this);
        // The window is its own spectrum, so the lookup always succeeds here, in contrast to the
        // view of the newer model, which may have none.
        connect_spectrum_menus<Tgeneric_y_field>(*this, *this, [this] { return this; }, import_dialog, export_dialog);
    });
}

// The axes are checked before the base class handles the event, so the window comes up with a
// visible curve. This happens on every show event: a zoom that still shows a point is kept, but a
// curve panned out of the frame is scaled back in.
void Tgeneric_y_field::showEvent(QShowEvent* event)
{
    show_data_on_opening();
    generic_y_field_impl<Tgeneric_field>::showEvent(event);
}

void Tgeneric_y_field::Import1Click()
{
    ::Import1Click(*this, import_dialog);
}

void Tgeneric_y_field::Export1Click()
{
    ::Export1Click(*this, export_dialog);
}

// x and y are fractions of the plot area, y counted from the top, while the plot counts from the
// bottom, hence 1 - y. With a width of 290, x = 0.5 becomes 145; y = 0.25 becomes three quarters
// of the height. The parameters are passed twice because the text function is made for pairs of
// graphs.
QString Tgeneric_y_field::cursor_position(float x, float y)
{
    return complex_cursor_text(plotpara, plotpara, x * reasonable_field_width(), (1 - y) * reasonable_field_height());
}

// The box edits a local copy, which is then stored as it stands; the entry is not compared with
// the types listed in the prompt.
void Tgeneric_y_field::edit_options()
{
    QString spectrum_type = wvase32_spectrum_type;
    dialogs().input_box(QStringLiteral("Import WVASE32 data"),
                        QStringLiteral("Enter spectrum type to search for (pT, sT, uT, pR, sR, uR, pRb, sRb, uRb, pRr, "
                                       "sRr, uRr):"),
                        spectrum_type);
    wvase32_spectrum_type = spectrum_type;
}

void Tgeneric_y_field::export_csv_2(const QString& file_name)
{
    ::export_csv_2(*this, file_name);
}

bool Tgeneric_y_field::optoplex_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                              int32_t position)
{
    return ::optoplex_exsitu_import(*this, file_name, spectrum_name, position);
}

bool Tgeneric_y_field::optoplex_IIC_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                                  int32_t position)
{
    return ::optoplex_IIC_exsitu_import(*this, file_name, spectrum_name, position);
}

bool Tgeneric_y_field::vonardenne_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                                int32_t first_position_column, int32_t position)
{
    return ::vonardenne_exsitu_import(*this, file_name, spectrum_name, first_position_column, position);
}

// Without translations only the base class does its part. The backup is translated along with
// plotpara, as restoring would otherwise bring back the titles in the former language. The
// components are placed last because the new captions can differ in width.
void Tgeneric_y_field::translate_controls()
{
    generic_y_field_impl<Tgeneric_field>::translate_controls();
    if (!translations)
        return;
    translate_spectrum_menus(*this);
    Automaticscaling2->setTitle(
        translations->translation_nickname_as_default(QStringLiteral("Automatic scaling"), language));
    plotpara.translate(*translations);
    plotpara_bu.translate(*translations);
    place_components();
}

// The dialogs take their file and filter from members that the base load has just filled or reset,
// so this has to come after it. The newer model does the same in show, once its view exists.
void Tgeneric_y_field::load_config(QIODevice& stream)
{
    generic_y_field_impl<Tgeneric_field>::load_config(stream);
    name_remembered_file(import_dialog, last_import_file, last_importfilterindex);
    name_remembered_file(export_dialog, last_export_file, last_exportfilterindex);
}

void Tgeneric_y_field::set_wvase32_default_values()
{
    generic_y_field_impl<Tgeneric_field>::set_wvase32_default_values();
    wvase32_file_angle = -1.0f;
}

// Does nothing without iterations or with fewer than three points, where no point has two
// neighbours. Otherwise it smooths the full index range in place and redraws; update_data is not
// called.
void Tgeneric_y_field::three_point_smoothing(int32_t iterations)
{
    if (iterations <= 0 || no_points <= 2)
        return;
    smooth_range(y_data, 0, no_points - 1, iterations);
    paint_mode = 10;
    update_plot();
}

// Compares the curve at both ends of the interval, which may lie between grid points, with the
// grid points inside. For x = 0 to 4 with y = 0, 3, 1, 5, 2 and the interval 0.5 to 2.25, linear
// interpolation gives 1.5 and 2 at the ends; the point at x = 1 wins with 3.
Tgeneric_y_field::extreme Tgeneric_y_field::interval_extreme(float interval_min, float interval_max,
                                                             bool find_maximum)
{
    // The comparison is strict, so among equal values the first one examined stays: the lower end,
    // then the upper end, then the grid points in ascending order. A NaN compares false and never
    // replaces the value found.
    const auto better = [find_maximum](float candidate, float current) {
        return find_maximum ? candidate > current : candidate < current;
    };
    extreme found{interpol(wavenumber_from_x(interval_min)), interval_min};
    const float at_max = interpol(wavenumber_from_x(interval_max));
    if (better(at_max, found.value))
        found = {at_max, interval_max};
    const grid_interval inside = grid_points_inside(grid(), interval_min, interval_max);
    // The indexes are limited to the stored values, since the interval may reach beyond the grid
    // and y_data may be shorter than the grid's count.
    const int32_t last = std::min(inside.last, static_cast<int32_t>(y_data.size()) - 1);
    for (int32_t i = std::max(inside.first, 0); i <= last; ++i)
        if (better(yval(i), found.value))
            found = {yval(i), xval(i)};
    return found;
}

float Tgeneric_y_field::minimum_of_interval(float interval_min, float interval_max)
{
    return interval_extreme(interval_min, interval_max, false).value;
}

float Tgeneric_y_field::maximum_of_interval(float interval_min, float interval_max)
{
    return interval_extreme(interval_min, interval_max, true).value;
}

float Tgeneric_y_field::minimum_of_interval_position(float interval_min, float interval_max)
{
    return interval_extreme(interval_min, interval_max, false).position;
}

float Tgeneric_y_field::maximum_of_interval_position(float interval_min, float interval_max)
{
    return interval_extreme(interval_min, interval_max, true).position;
}

float Tgeneric_y_field::average_of_interval(float interval_min, float interval_max)
{
    const grid_interval inside = grid_points_inside(grid(), interval_min, interval_max);
    const int32_t first = std::max(inside.first, 0);
    const int32_t last = std::min(inside.last, static_cast<int32_t>(y_data.size()) - 1);
    if (last <= first)
        return 0.0f;
    long double sum = 0;
    for (int32_t i = first; i <= last; ++i)
        sum += yval(i);
    return static_cast<float>(sum / (last - first));
}

// Searches the whole range of the field by way of the interval functions; the other three queries
// below work the same way.
float Tgeneric_y_field::minimum()
{
    return minimum_of_interval(min, max);
}

float Tgeneric_y_field::maximum()
{
    return maximum_of_interval(min, max);
}

float Tgeneric_y_field::minimum_position()
{
    return minimum_of_interval_position(min, max);
}

float Tgeneric_y_field::maximum_position()
{
    return maximum_of_interval_position(min, max);
}

// The older model has no choice of order: its peaks come sorted by position.
void Tgeneric_y_field::get_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                                 float separation, int32_t& no_peaks, std::vector<float>& peak_pos,
                                 std::vector<float>& peak_height)
{
    search_peaks(peak_search_min, peak_search_max, peak_height_threshold, separation, peak_order::by_position,
                 no_peaks, peak_pos, peak_height);
}

// Each call replaces the results of the previous search in the global_peak variables.
void Tgeneric_y_field::get_global_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                                        float separation)
{
    get_peaks(peak_search_min, peak_search_max, peak_height_threshold, separation, global_peak_number_of,
              global_peak_position, global_peak_height);
}

// Called from the middle of store_config, directly after the file names. Both indexes are int32
// and must be read in the same order, import before export.
void Tgeneric_y_field::store_filter_indexes(QIODevice& stream)
{
    write_int32(stream, last_importfilterindex);
    write_int32(stream, last_exportfilterindex);
}

void Tgeneric_y_field::load_filter_indexes(QIODevice& stream)
{
    last_importfilterindex = read_int32(stream);
    last_exportfilterindex = read_int32(stream);
}

// Takes the place of load_filter_indexes for streams that were written without file names and
// filters.
void Tgeneric_y_field::default_filter_indexes()
{
    last_importfilterindex = 1;
    last_exportfilterindex = 1;
}

// ---- nv_generic_y_field ----

nv_generic_y_field::nv_generic_y_field(const QString& name) : generic_y_field_impl<nv_generic_field>(name) {}

// Sums only values that exist and belong to the grid: a negative count is taken as 0, and a count
// above the size is cut to it, because first must not be asked for more than the span holds. With
// 20 points and 15 stored values, 15 are summed.
float nv_generic_y_field::total_sum() const
{
    return total_sum_of(std::span<const float>(y_data).first(
        std::min(static_cast<size_t>(std::max(no_points, 0)), y_data.size())));
}

bool nv_generic_y_field::vonardenne_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                                  int32_t position)
{
    return ::vonardenne_exsitu_import(*this, file_name, spectrum_name, position);
}

// Only a sort_option of 1 orders by height; every other value gives the order by position.
void nv_generic_y_field::get_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                                   float separation, int32_t& no_peaks, std::vector<float>& peak_pos,
                                   std::vector<float>& peak_height, int32_t sort_option)
{
    search_peaks(peak_search_min, peak_search_max, peak_height_threshold, separation,
                 sort_option == 1 ? peak_order::by_height : peak_order::by_position, no_peaks, peak_pos, peak_height);
}

void nv_generic_y_field::get_global_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                                          float separation, int32_t sort_option)
{
    get_peaks(peak_search_min, peak_search_max, peak_height_threshold, separation, global_peak_number_of,
              global_peak_position, global_peak_height, sort_option);
}

// Searches the peaks first and then refines the positions found, in place, by averaging around
// them. The heights are not passed to the averaging and remain those of the search, as does the
// order of the peaks.
void nv_generic_y_field::get_global_peaks_averaged(float peak_search_min, float peak_search_max,
                                                   float peak_height_threshold, float separation,
                                                   int32_t sort_option, int32_t pixels_averaged)
{
    read_debug_info_message(QStringLiteral("Before get_peaks"));
    get_global_peaks(peak_search_min, peak_search_max, peak_height_threshold, separation, sort_option);
    read_debug_info_message(QStringLiteral("after get_peaks"));
    average_peak_positions(grid(), y_data, pixels_averaged, global_peak_position);
    read_debug_info_message(QStringLiteral("after global_peak_position ..."));
}

// The scaling is checked before the view appears. The dialogs can be filled only after the base
// call, which provides the view; if there is none, or one of another type, the cast gives null and
// this step is left out.
void nv_generic_y_field::show()
{
    show_data_on_opening();
    nv_generic_field::show();
    if (auto* view = dynamic_cast<Tv_generic_y_field*>(v_object.data())) {
        name_remembered_file(view->import_dialog, last_import_file, last_import_filter_index);
        name_remembered_file(view->export_dialog, last_export_file, last_export_filter_index);
    }
}

// show looks for exactly this view type to fill the file dialogs; a derived model returning an
// unrelated view would lose the remembered files there.
Tv_generic_keldo_object* nv_generic_y_field::create_view()
{
    return new Tv_generic_y_field();
}

// ---- Tv_generic_y_field ----

Tv_generic_y_field::Tv_generic_y_field() : spectrum_menus(parts_builder())
{
    add_spectrum_menus(*this, *Graphics1, spectrum_window_kind::view, *this);
    // The spectrum is looked up again on each click, so the commands follow the object the view
    // shows at that time.
    connect_spectrum_menus<nv_generic_y_field>(*this, *this, [this] { return spectrum(); }, import_dialog,
                                               export_dialog);
    connect(Automaticscaling1, &QAction::triggered, this, [this] { auto_scale_graphics(true, true); });
}

// Null when the view has no object or one that is not a spectrum. Every caller has to test for it.
nv_generic_y_field* Tv_generic_y_field::spectrum() const
{
    return dynamic_cast<nv_generic_y_field*>(my_nv_object);
}

// The arguments are ignored: both axes are scaled whichever the caller asks for.
void Tv_generic_y_field::auto_scale_graphics(bool, bool)
{
    if (nv_generic_y_field* shown = spectrum())
        shown->auto_scale_graphics(true, true);
}

void Tv_generic_y_field::restore_graphics_parameters()
{
    if (nv_generic_y_field* shown = spectrum())
        shown->restore_graphics_parameters();
}

void Tv_generic_y_field::data_to_clipboard()
{
    if (nv_generic_y_field* shown = spectrum())
        shown->data_to_clipboard();
}

// Takes the pasting variant, so that the spectrum is updated and redrawn and not only filled with
// new values.
void Tv_generic_y_field::data_from_clipboard()
{
    if (nv_generic_y_field* shown = spectrum())
        shown->paste_from_clipboard();
}

void Tv_generic_y_field::translate_controls()
{
    Tv_generic_field::translate_controls();
    translate_spectrum_menus(*this);
    // Placed last, after the menu captions have received their final texts.
    place_components();
}
