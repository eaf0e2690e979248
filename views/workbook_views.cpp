/*
 * Plots ranges of the workbook window as curves or as a histogram. A graph keeps only positions,
 * settings and a list of curves; the cell values are read again at each drawing. The shared code
 * works with positions along a curve and across the curves, so column and row graphs differ mainly
 * in how these turn into rows and columns. The ranges come from the window's selection, the
 * editing, a file or a command. The curve list has to match the y range, because reading takes the
 * number of curves from the list.
 */
#include "views/workbook_views.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_window.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/legend_stream.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "spectra/collector_dialogs.h"
#include "spectra/collector_list.h"
#include "views/report_w.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace workbook_views_unit {

// The generation above which the display_text flag is in the stream; storing and loading have to
// use the same limit.
constexpr long double display_text_above = 3.23L;
// The most lines a workbook sheet holds across and down: longer ranges are cut there, so that a
// range typed wrong never asks for more memory than a sheet can fill.
constexpr int32_t most_columns = 16384;
constexpr int32_t most_rows = 1048576;
// Limits the arrays when counting, since the number of channels may come from a file and not only
// from the dialog, which has its own limit.
constexpr int32_t most_channels = 1048576;
// The number of curve flags cleared and set for a legend; a graph with more curves gets none.
constexpr size_t legend_curves = 50;

QString item(const QString& command, int32_t n)
{
    return item_from_string_comma(command, n).trimmed();
}

// The whole number nearest to the value; 0 for one that has no int32 form.
int32_t whole(long double value)
{
    return int32_nearest(value).value_or(0);
}

// A range box of the editing, preset with the range; the answer becomes the range.
void ask_range(const QString& prompt, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2)
{
    QString range = compose_range(row1, col1, row2, col2);
    dialogs().input_box(QStringLiteral("Workbook range"), prompt, range);
    decompose_range(range, row1, col1, row2, col2);
}

void set_plot_defaults(xy_plotparameter_object& p)
{
    p.title = QStringLiteral("Title of test plot");
    p.title_height = 7.0f;
    p.frame_mode = 1;
    p.line_mode = 1;
    p.grid_line_mode = 3;
    p.pen_data = 4;
    p.pen_frame = 1;
    p.pen_grid = 2;
    set_default_axis(p.x_axis, QStringLiteral("x-axis"), QStringLiteral("x-axis"), 1, 0.0f, 1.0f, 0.1f, 50.0f, 200.0f);
    set_default_axis(p.y_axis, QStringLiteral("y-axis"), QStringLiteral("y-axis"), 1, 0.0f, 2.0f, 1.0f, 35.0f, 150.0f);
}

}  // namespace workbook_views_unit
}  // namespace

// Gives null when the widget is null or does not implement the interface, so callers have to test
// the result.
workbook_view_owner* workbook_owner_of(QWidget* boss)
{
    return dynamic_cast<workbook_view_owner*>(boss);
}

// ---- The graphs ----

workbook_graph::workbook_graph(bool by_rows) : list(std::make_unique<Tcollector_list>()), by_rows_(by_rows)
{
    set_kind(by_rows ? "Workbook graph (rows)" : "Workbook graph (columns)", "Workbook display", 100, 100, 5000, 5000);
    workbook_views_unit::set_plot_defaults(plotpara);
    parameter.top = by_rows ? 200 : 170;
    parameter.left = 205;
    parameter.mode = 1;
    parameter.height = 6;
    parameter.width = 85;
}

// Destroying the owned list takes the complete type Tcollector_list, which is known here.
workbook_graph::~workbook_graph() = default;

Treport_window* workbook_graph::book_of(QWidget*)
{
    return engine_report_window();
}

// The first ranges are set here and not in the constructor, because initialize belongs to the
// derived classes and needs the workbook window; it uses my_book without a test of its own.
void workbook_graph::wire_on_creation(QWidget* boss)
{
    my_book = book_of(boss);
    if (my_book)
        initialize();
}

// Five numbers describe a graph: the line of the x-values, its extent, and the first and last
// curve. The y-values share the extent of the x-values, so theirs is not stored. store_config and
// load_config both go through this list, which keeps their order the same; changing it changes the
// file format.
std::array<int32_t*, 5> workbook_graph::stored_ranges()
{
    if (by_rows_)
        return {&x_start_col, &x_start_row, &x_end_col, &y_start_row, &y_end_row};
    return {&x_start_col, &x_start_row, &x_end_row, &y_start_col, &y_end_col};
}

void workbook_graph::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    plotpara.store_config(stream);
    for (const int32_t* range : stored_ranges())
        write_int32(stream, *range);
    save_string_to_stream(worksheet, stream);
    list->store_config(stream);
    write_legend(stream, parameter);
    if (generation_above(program_object_version, workbook_views_unit::display_text_above))
        write_bool(stream, display_text);
}

void workbook_graph::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    plotpara.load_config(stream);
    for (int32_t* range : stored_ranges())
        *range = read_int32(stream);
    load_string_from_stream(worksheet, stream);
    list->load_config(stream);
    parameter = read_legend(stream);
    // The order of the two conditions matters: for an older file nothing may be read here, and the
    // flag becomes false.
    display_text = generation_above(file_object_version, workbook_views_unit::display_text_above) && read_bool(stream);
    // Not in the file but derived from the loaded curve range. The list is left as loaded, so the
    // stored names, colours and active flags of the curves survive.
    multiple = last_curve() - first_curve() > 0;
}

// Depends on labels_in_first_row, so the label test has to come before it. Cells 1 to 5 give 5
// values, or 4 when the first holds a label. The difference is taken in 64 bits, and a reversed
// range gives 0.
int32_t workbook_graph::value_count() const
{
    const int32_t first = by_rows_ ? x_start_col : x_start_row;
    const int32_t last = by_rows_ ? x_end_col : x_end_row;
    const int64_t n = int64_t(last) - first + 1 - (labels_in_first_row ? 1 : 0);
    return int32_t(std::clamp<int64_t>(n, 0, by_rows_ ? workbook_views_unit::most_columns
                                                      : workbook_views_unit::most_rows));
}

// Fills the x-values and either y_data or the arrays of the listed curves. False means that there
// is no workbook window.
bool workbook_graph::read_values()
{
    if (!my_book)
        return false;
    Treport_window& book = *my_book;
    const int32_t first = x_first();
    const int32_t line = x_line();
    // The first x cell decides for all curves: when it holds no number, the whole first line is
    // taken as labels.
    labels_in_first_row = !book.cell_contains_number(worksheet, row_of(first, line), col_of(first, line));
    const int32_t n = value_count();
    // Counted from the list, not from the y range; update_curves is what keeps the two equal.
    const int32_t curves = multiple ? list->no_spectra() : 0;
    if (labels_in_first_row) {
        // Labels replace the axis texts and curve names at each drawing, so texts entered in the
        // dialogs last only while the first x cell holds a number.
        plotpara.x_axis.text = book.read_cell_text(worksheet, row_of(first, line), col_of(first, line));
        for (int32_t k = 0; k < curves; ++k)
            list->spectrum(k)->name =
                book.read_cell_text(worksheet, row_of(first, first_curve() + k), col_of(first, first_curve() + k));
        if (!multiple)
            plotpara.y_axis.text =
                book.read_cell_text(worksheet, row_of(first, first_curve()), col_of(first, first_curve()));
    }
    x_data.resize(size_t(n));
    y_data.resize(size_t(n));
    for (int32_t k = 0; k < curves; ++k)
        list->spectrum(k)->y_data.resize(size_t(n));
    // For a row graph whose sheet cannot be selected the drawing goes on with the arrays as they
    // are: values of an earlier reading stay, and entries that resize added are 0.
    if (by_rows_ && !book.select_sheet(worksheet))
        return true;
    // Along runs with the values of one curve, across from curve to curve; row_of and col_of turn
    // the pair into a cell, so the loop below serves both kinds of graph.
    const auto number = [&](int32_t along, int32_t across) {
        return float(book.read_cell_number(worksheet, row_of(along, across), col_of(along, across)));
    };
    for (int32_t i = 0; i < n; ++i) {
        // Steps over the label line: with first 1 and labels present, value 0 comes from position
        // 2.
        const int32_t along = first + i + (labels_in_first_row ? 1 : 0);
        x_data[size_t(i)] = number(along, line);
        if (!multiple)
            y_data[size_t(i)] = number(along, first_curve());
        for (int32_t k = 0; k < curves; ++k)
            list->spectrum(k)->y_data[size_t(i)] = number(along, first_curve() + k);
    }
    return true;
}

// Changes plot state that lies outside this object, which is why a const method can do it. The
// callers open a plot_target_scope first.
void workbook_graph::point_plot_at_frame(drawing_target&) const
{
    pixel_area_scope::set(round_to_int32(static_cast<long double>(left) * pixel_factor_x),
                          round_to_int32(static_cast<long double>(top) * pixel_factor_y),
                          round_to_int32(static_cast<long double>(width) * pixel_factor_x),
                          round_to_int32(static_cast<long double>(height) * pixel_factor_y));
    paint_mode = 10;
}

// Needs no workbook window, since it paints the frame alone and reads no cell.
void workbook_graph::draw_placeholder(drawing_target& canvas) const
{
    canvas.select_brush(logical_brush{false, 8421504});
    canvas.select_pen(logical_pen{ps_solid, 0, 0, 65535});
    canvas.rectangle(round_to_int32(static_cast<long double>(left) * pixel_factor_x),
                     round_to_int32(static_cast<long double>(top) * pixel_factor_y),
                     round_to_int32(static_cast<long double>(left + width) * pixel_factor_x),
                     round_to_int32(static_cast<long double>(top + height) * pixel_factor_y));
}

void workbook_graph::draw_curve_legend()
{
    const int32_t curves = list->no_spectra();
    // The limit on curves protects the flags below, which are indexed by the curve's number in the
    // list.
    if (!multiple || curves > int32_t(workbook_views_unit::legend_curves) || parameter.mode <= 0)
        return;
    // Clears flags left by an earlier, longer list.
    std::fill_n(parameter.active.begin(), workbook_views_unit::legend_curves, uint8_t(0));
    std::array<QString, legend_entries> names;
    std::array<QString, legend_entries> values;
    std::array<int16_t, legend_entries> pens{};
    std::array<int16_t, legend_entries> modes{};
    size_t entry = 0;
    for (int32_t k = 0; k < curves; ++k) {
        const Tspectrum_object& curve = *list->spectrum(k);
        // Flags go by the curve's place in the list, while names, values, pens and line types are
        // packed without gaps. With the second of three curves inactive the flags are 1, 0, 1 and
        // the texts fill entries 0 and 1.
        parameter.active[size_t(k)] = curve.active ? 1 : 0;
        if (!curve.active)
            continue;
        names[entry] = curve.name;
        values[entry] = single_to_string(curve.parameter, 10, 4);
        pens[entry] = curve.color;
        modes[entry] = curve.line_type;
        ++entry;
    }
    draw_legend(parameter, names, values, pens, modes, 1);
}

void workbook_graph::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    if (display_text) {
        // A column graph in this mode shows nothing at all; a row graph marks its place with a
        // box.
        if (by_rows_)
            draw_placeholder(canvas);
        return;
    }
    if (!read_values())
        return;
    // Asked only after read_values, which has just settled whether a label line is to be left out.
    const int32_t n = value_count();
    if (n <= 0)
        return;
    const plot_target_scope target(canvas);
    point_plot_at_frame(canvas);
    if (!multiple) {
        bare_plot(x_data, y_data, false, 0.0f, 0.0f, n, plotpara);
        return;
    }
    // The loop lends plotpara to one curve after another. These are the graph's own settings,
    // which the dialog shows and store_config writes, so they have to be put back afterwards.
    const int16_t saved_line = plotpara.line_mode;
    const int16_t saved_pen = plotpara.pen_data;
    const int16_t saved_frame = plotpara.frame_mode;
    for (int32_t k = 0; k < list->no_spectra(); ++k) {
        const Tspectrum_object& curve = *list->spectrum(k);
        plotpara.line_mode = curve.line_type;
        plotpara.pen_data = curve.color;
        if (curve.active)
            bare_plot(x_data, curve.y_data, false, 0.0f, 0.0f, n, plotpara);
        // The first list entry is plotted with the graph's own frame mode, the later ones with 0
        // on top of it.
        plotpara.frame_mode = 0;
    }
    plotpara.line_mode = saved_line;
    plotpara.pen_data = saved_pen;
    plotpara.frame_mode = saved_frame;
    draw_curve_legend();
}

// Has to run after each change of the y range. Columns 2 to 4 ask for 3 curves; a single column
// switches to y_data and leaves the list alone.
void workbook_graph::update_curves()
{
    multiple = last_curve() - first_curve() > 0;
    const int64_t wanted = std::min<int64_t>(int64_t(last_curve()) - first_curve() + 1, workbook_views_unit::most_columns);
    // A list of the right length is kept, so names, colours and active flags set by the user
    // survive an edit that does not change the number of curves.
    if (!multiple || list->no_spectra() == wanted)
        return;
    list->clear();
    for (int64_t k = 0; k < wanted; ++k)
        list->new_item(QStringLiteral("Spectrum"));
    list->autocolor();
    // Gives the new curves the names "1", "2" and so on, which stand until a label line supplies
    // others.
    for (int32_t k = 0; k < list->no_spectra(); ++k) {
        list->spectrum(k)->name = QString::number(k + 1);
        list->spectrum(k)->active = true;
    }
}

void workbook_graph::edit_plotpara_only()
{
    run_plotparameter_dialog(plotpara, nullptr, QStringLiteral("2D graphics parameters"));
}

void workbook_graph::edit_graph()
{
    // Comes first, so that the list shown below has one entry for each curve of the range just
    // entered.
    update_curves();
    if (display_text)
        return;
    edit_plotpara_only();
    if (!multiple)
        return;
    show_window_modally(*list);
    // The dialog asks for a pen variable, but this one is local and its value ends with the
    // method.
    int32_t legend_pen = 1;
    run_legend_dialog(parameter, legend_pen);
}

// Item 2 is the start and item 3 the length of the range, both in percent of the given number.
// With 200 and the items 25 and 50 the axis runs from 50 to 150. The values are still read from
// column 1 on, up to column 150. An unreadable percentage counts as 0.
void workbook_graph::select_x_range_by_percent(const QString& the_command, int32_t whole_number)
{
    using workbook_views_unit::item;
    using workbook_views_unit::whole;
    const long double s = whole_number;
    const int32_t minimum = whole(float_from_text(item(the_command, 2), 0.0L) * s / 100.0L);
    const int32_t maximum = whole(s * float_from_text(item(the_command, 3), 0.0L) / 100.0L) + minimum;
    plotpara.x_axis.data_min = float(minimum);
    plotpara.x_axis.data_max = float(maximum);
    plotpara.x_axis.tick_length = 0.0f;
    plotpara.x_axis.decimals = 0;
    x_start_col = 1;
    x_end_col = maximum;
}

// The command word is item 1 here, compared with regard to case, unlike the workbook window's
// commands, which have it in item 2. The answer is false when the word is unknown or the engine is
// missing.
bool workbook_graph::execute_row_command(const QString& the_command)
{
    using workbook_views_unit::item;
    const QString command = item(the_command, 1);
    if (command == QLatin1String("set columns")) {
        // One pair of columns serves x and y alike, since a row graph reads both over the same
        // columns.
        x_start_col = integer_from_string_null_as_default(item(the_command, 2));
        x_end_col = integer_from_string_null_as_default(item(the_command, 3));
        return true;
    }
    if (command == QLatin1String("set graph x range")) {
        plotpara.x_axis.data_min = single_from_string_nan(item(the_command, 2));
        plotpara.x_axis.data_max = single_from_string_nan(item(the_command, 3));
        plotpara.x_axis.tick_length = single_from_string_nan(item(the_command, 4));
        plotpara.x_axis.decimals = int16_t(get_integer_from_string(item(the_command, 5)));
        return true;
    }
    // Looked up after the first two commands, which therefore work under an owner that is no
    // engine.
    workbook_view_owner* engine = workbook_owner_of(the_boss);
    if (command != QLatin1String("use sample index as x value") || !engine)
        return false;
    select_x_range_by_percent(the_command, engine->get_sample_index());
    return true;
}

// ---- The column graph ----

workbook_col_view::workbook_col_view() : workbook_graph(false)
{
    x_end_row = 5;
}

// The selection counts from 0 and the ranges from 1. Its first column becomes x and the others y:
// a selection of B2:D10 gives rows 2 to 10, x in column 2 and y in columns 3 to 4. When only one
// column is selected, y_end_col falls below y_start_col, which counts as a single curve in the
// next column.
void workbook_col_view::initialize()
{
    x_start_row = my_book->selection_first_row() + 1;
    x_end_row = my_book->selection_last_row() + 1;
    x_start_col = my_book->selection_first_col() + 1;
    y_start_col = x_start_col + 1;
    y_end_col = my_book->selection_last_col() + 1;
    worksheet = my_book->active_sheet_name();
}

void workbook_col_view::edit()
{
    QString text = worksheet;
    dialogs().input_box(QStringLiteral("Workbook display"), QStringLiteral("Enter name of workshheet: "), text);
    worksheet = text;
    // The end column of x is not stored in files, so it is set anew to make the box show a single
    // column.
    x_end_col = x_start_col;
    workbook_views_unit::ask_range(QStringLiteral("Enter range of x-values"), x_start_row, x_start_col, x_end_row,
                                   x_end_col);
    // The rows of the y range are only a preset: reading takes its rows from the x range, and of
    // this answer the columns count.
    y_start_row = x_start_row;
    y_end_row = x_end_row;
    workbook_views_unit::ask_range(QStringLiteral("Enter range of y-values"), y_start_row, y_start_col, y_end_row,
                                   y_end_col);
    edit_graph();
}

// ---- The row graph ----

workbook_row_view::workbook_row_view() : workbook_graph(true)
{
    x_end_col = 5;
    y_start_row = 2;
    y_end_row = 2;
}

// The first selected row becomes x and the rows below it y: B2:F4 gives columns 2 to 6, x in row 2
// and y in rows 3 to 4.
void workbook_row_view::initialize()
{
    x_start_row = my_book->selection_first_row() + 1;
    x_start_col = my_book->selection_first_col() + 1;
    x_end_col = my_book->selection_last_col() + 1;
    y_start_row = x_start_row + 1;
    y_end_row = my_book->selection_last_row() + 1;
    worksheet = my_book->active_sheet_name();
    // Creates the curves at once, two for the selection above, so the first drawing already finds
    // them in the list.
    update_curves();
}

void workbook_row_view::edit()
{
    // As in the column graph, the end of the x line is not stored and is set anew for the box.
    x_end_row = x_start_row;
    workbook_views_unit::ask_range(QStringLiteral("Enter range of x-values"), x_start_row, x_start_col, x_end_row,
                                   x_end_col);
    y_start_col = x_start_col;
    y_end_col = x_end_col;
    workbook_views_unit::ask_range(QStringLiteral("Enter range of y-values"), y_start_row, y_start_col, y_end_row,
                                   y_end_col);
    edit_graph();
}

bool workbook_row_view::execute_command(const QString& the_command)
{
    // A command that generic_view carries out does not reach the graph's own commands.
    return generic_view::execute_command(the_command) || execute_row_command(the_command);
}

// ---- The row histogram ----

workbook_row_histogram::workbook_row_histogram()
{
    // Replaces the kind that the base constructor has set for a row graph.
    set_kind("Workbook histogram (rows)", "Workbook display", 100, 100, 5000, 5000);
    required_object_generation = 5.13f;
}

// The three numbers follow the data of the row graph without a generation test, so load_config
// expects them in each file, in this order.
void workbook_row_histogram::store_config(QIODevice& stream)
{
    workbook_row_view::store_config(stream);
    write_single(stream, histogram_min_value);
    write_single(stream, histogram_max_value);
    write_int32(stream, histogram_no_channels);
}

void workbook_row_histogram::load_config(QIODevice& stream)
{
    workbook_row_view::load_config(stream);
    histogram_min_value = read_single(stream);
    histogram_max_value = read_single(stream);
    histogram_no_channels = read_int32(stream);
}

bool workbook_row_histogram::count_values()
{
    const int32_t channels = std::clamp(histogram_no_channels, 0, workbook_views_unit::most_channels);
    // Without channels the width is infinite or NaN, and with a maximum at or below the minimum it
    // is 0 or negative; the test before the counting loop catches these cases.
    const long double w = (static_cast<long double>(histogram_max_value) - histogram_min_value) / channels;
    x_data.assign(size_t(channels), 0.0f);
    y_data.assign(size_t(channels), 0.0f);
    // The x-values are the channel centres: from 0 to 10 with 5 channels they are 1, 3, 5, 7 and
    // 9. They are set before the first return, so an axis can be drawn without any counts.
    for (int32_t i = 0; i < channels; ++i)
        x_data[size_t(i)] = float(histogram_min_value + (i + 0.5L) * w);
    if (!my_book)
        return false;
    labels_in_first_row = !my_book->cell_contains_number(worksheet, x_start_row, x_start_col);
    const int32_t n = value_count();
    if (!my_book->select_sheet(worksheet))
        return false;
    // Written as a negated comparison so that NaN is caught as well.
    if (!(w > 0.0L) || !std::isfinite(w))
        return true;
    for (int32_t i = 0; i < n; ++i) {
        // The columns follow the x range, while the values come from the first y row alone.
        const int32_t column = x_start_col + i + (labels_in_first_row ? 1 : 0);
        // With the minimum 0 and channels 2 wide, 4.5 gives 2.25 and counts in channel 2, and -1
        // gives -0.5 and counts in channel 0. The range is tested before the conversion to an
        // index, because converting a number that does not fit is undefined; NaN fails the test
        // too.
        const long double channel = (my_book->read_cell_number(worksheet, y_start_row, column) - histogram_min_value) / w;
        // Truncation toward zero: a value less than one channel below the minimum counts in the
        // first channel, one at the maximum in none.
        if (channel > -1.0L && channel < channels)
            y_data[size_t(channel)] += 1.0f;
    }
    return true;
}

void workbook_row_histogram::draw_histogram(drawing_target& canvas)
{
    // The result is not needed: when the values cannot be read, the counts are all 0 and an empty
    // histogram is drawn.
    count_values();
    const float largest = y_data.empty() ? 0.0f : *std::max_element(y_data.begin(), y_data.end());
    plotpara.y_axis.data_min = 0.0f;
    // One above the largest count, so the axis has a height even when nothing was counted. The y
    // limits are set at each drawing and replace those entered in the dialog.
    plotpara.y_axis.data_max = largest + 1.0f;
    plotpara.y_axis.tick_length = 0.0f;
    const plot_target_scope target(canvas);
    point_plot_at_frame(canvas);
    bare_plot(x_data, y_data, false, 0.0f, 0.0f, int32_t(x_data.size()), plotpara);
}

void workbook_row_histogram::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    if (display_text)
        draw_placeholder(canvas);
    else
        draw_histogram(canvas);
}

void workbook_row_histogram::edit()
{
    workbook_row_view::edit();
    const QString caption = QStringLiteral("Histogram parameters");
    for (const auto& [prompt, value] : {std::pair{QStringLiteral("Enter minimum value: "), &histogram_min_value},
                                        std::pair{QStringLiteral("Enter maximum value: "), &histogram_max_value}}) {
        QString text = single_to_shortest_string(*value);
        // Only a readable number ends the loop; the answer of the box itself is not looked at.
        do
            dialogs().input_box(caption, prompt, text);
        while (!number_from_string(text, *value));
    }
    // A count a histogram cannot draw is asked again; a cancelled box keeps the channels.
    QString text = QString::number(histogram_no_channels);
    // Read into a local variable, so a refused entry does not reach the stored number.
    int32_t channels = 0;
    do
        if (!dialogs().input_box(caption, QStringLiteral("Enter number of channels: "), text))
            return;
    while (!integer_from_string(text, channels) || channels < 1 || channels > most_histogram_channels);
    histogram_no_channels = channels;
}

// Both items are positions here, unlike in select_x_range_by_percent, where the second is a
// length: with 200, the items 25 and 50 select columns 50 to 100.
void workbook_row_histogram::select_columns_by_percent(const QString& the_command, int32_t whole_number)
{
    using workbook_views_unit::item;
    using workbook_views_unit::whole;
    const long double s = whole_number;
    x_start_col = whole(float_from_text(item(the_command, 2), 0.0L) * s / 100.0L);
    x_end_col = whole(s * float_from_text(item(the_command, 3), 0.0L) / 100.0L);
}

bool workbook_row_histogram::execute_command(const QString& the_command)
{
    // The commands of the row graph come first; the histogram adds one that selects columns and
    // leaves the axis alone.
    if (workbook_row_view::execute_command(the_command))
        return true;
    workbook_view_owner* engine = workbook_owner_of(the_boss);
    if (workbook_views_unit::item(the_command, 1) != QLatin1String("use sample index to select columns") || !engine)
        return false;
    select_columns_by_percent(the_command, engine->get_sample_index());
    return true;
}
