#pragma once

// View elements that show the cells of a workbook window, read afresh at every drawing: the column
// graph ("Workbook graph (columns)") plots columns against a column of x values, the row graph
// ("Workbook graph (rows)") rows against a row, and the row histogram ("Workbook histogram (rows)")
// counts the numbers of one row into channels. Rows and columns count from 1. The batch-control
// elements are the same graphs reading the batch-control window (batch_control_views.h).

#include "foundation/plot/bare_plot.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "views/generic_view.h"
#include "views/view_element_factory.h"
#include "views/view_element_roles.h"
#include "views/workbook_view_owner.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Tcollector_list;
class Treport_window;

// The engine main window behind the element's owner; null for another owner.
workbook_view_owner* workbook_owner_of(QWidget* boss);

// What the column and the row graph share: the x range along one column (row) and the curves
// along the columns (rows) beside it.
class workbook_graph : public generic_view, public view_element_wiring, public view_named_on_click {
public:
    ~workbook_graph() override;

    std::vector<float> x_data;
    std::vector<float> y_data;
    xy_plotparameter_object plotpara;
    int32_t x_start_col = 1;
    int32_t x_start_row = 1;
    int32_t x_end_col = 1;
    int32_t x_end_row = 1;
    int32_t y_start_col = 2;
    int32_t y_start_row = 1;
    int32_t y_end_col = 2;
    int32_t y_end_row = 1;
    QString worksheet = QStringLiteral("Object info");
    bool multiple = false;
    bool labels_in_first_row = false;
    // One spectrum object per curve: name, values, pen, line mode, legend value, on or off.
    std::unique_ptr<Tcollector_list> list;
    legend_plotparameter parameter;
    // The workbook window read; set when the page creates the element.
    Treport_window* my_book = nullptr;
    // Only from streams: the graph is replaced by a placeholder.
    bool display_text = false;

    // The workbook window (the batch-control elements: the batch-control window), then initialize.
    void wire_on_creation(QWidget* boss) override;
    // The ranges from the window's current selection and the sheet from its active sheet.
    virtual void initialize() = 0;
    // The plot parameter dialog alone.
    void edit_plotpara_only();
    // The multiple flag from the curve range; when set and the curves are not one per line, they
    // are made anew: pens and line types by the list's automatic colours, names 1, 2, ..., all on.
    void update_curves();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;

protected:
    // by_rows: the row graph (x along a row, one curve per row).
    explicit workbook_graph(bool by_rows);
    // The window an element of this kind reads, taken from its owner.
    virtual Treport_window* book_of(QWidget* boss);

    // The five range numbers the stream holds, in stream order.
    std::array<int32_t*, 5> stored_ranges();
    // The first and last position of the x values along their line, and the line itself.
    int32_t& x_first() { return by_rows_ ? x_start_col : x_start_row; }
    int32_t& x_last() { return by_rows_ ? x_end_col : x_end_row; }
    int32_t x_line() const { return by_rows_ ? x_start_row : x_start_col; }
    int32_t first_curve() const { return by_rows_ ? y_start_row : y_start_col; }
    int32_t last_curve() const { return by_rows_ ? y_end_row : y_end_col; }
    // The workbook cell at a position along the x line and a line across it.
    int32_t row_of(int32_t along, int32_t across) const { return by_rows_ ? across : along; }
    int32_t col_of(int32_t along, int32_t across) const { return by_rows_ ? along : across; }
    // The number of values of the x range: one less when its first cell holds a label; 0 for a
    // range that ends before it starts.
    int32_t value_count() const;

    // The range boxes, the curves, then (without display_text) the plot, list and legend dialogs.
    void edit_graph();
    // The plot engine points at the element's frame on the canvas.
    void point_plot_at_frame(drawing_target& canvas) const;
    // The grey placeholder with a yellow frame.
    void draw_placeholder(drawing_target& canvas) const;
    // The legend of the active curves (only with several curves, fewer than 51 and mode > 0).
    void draw_curve_legend();
    // The sheet's values into x_data and the curves; false when the window or sheet is missing.
    bool read_values();
    // "set columns", "set graph x range", "use sample index as x value"; false for other commands.
    bool execute_row_command(const QString& the_command);
    // "use sample index as x value" with the sample index, or "compute columns" with the batch
    // control's last column: the x axis and the x columns as percentages of that number.
    void select_x_range_by_percent(const QString& the_command, int32_t whole);

private:
    const bool by_rows_;
};

class workbook_col_view : public workbook_graph {
public:
    workbook_col_view();
    void initialize() override;
    // The sheet box, the x and y range boxes, then the dialogs.
    void edit() override;
};

class workbook_row_view : public workbook_graph {
public:
    workbook_row_view();
    void initialize() override;
    // The x and y range boxes, then the dialogs.
    void edit() override;
    // "show", "hide", then "set columns", "set graph x range", "use sample index as x value".
    bool execute_command(const QString& the_command) override;
};

class workbook_row_histogram : public workbook_row_view {
public:
    // The most channels the number box takes: each is a point of the drawing.
    static constexpr int32_t most_histogram_channels = 100000;

    workbook_row_histogram();

    float histogram_min_value = 0.0f;
    float histogram_max_value = 1000.0f;
    int32_t histogram_no_channels = 10;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;
    // The row graph's editing, then minimum, maximum and number of channels (1 to
    // most_histogram_channels).
    void edit() override;
    // The row graph's commands, then "use sample index to select columns".
    bool execute_command(const QString& the_command) override;

protected:
    // The counts of the row's numbers per channel; the channels stay empty when the sheet cannot
    // be selected (false then). A channel width that is not positive counts nothing.
    bool count_values();
    void draw_histogram(drawing_target& canvas);
    // "use sample index to select columns" with the sample index, or "compute columns" with the
    // batch control's last column: the x columns as percentages of that number.
    void select_columns_by_percent(const QString& the_command, int32_t whole);
};
