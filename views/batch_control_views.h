#pragma once

// The workbook graphs reading the engine's batch-control window, and two views of the batch-fit
// results: every sample's value of one fit parameter (or the fit deviation) over the expected
// reference values ("Batch control check results"), or without them ("Batch control results
// view"). A click on the lower half steps to the previous parameter, on the upper half to the next;
// the data are gathered only then and by rescaling.

#include "views/workbook_views.h"

class batch_control_col_view : public workbook_col_view {
public:
    batch_control_col_view();

protected:
    Treport_window* book_of(QWidget* boss) override;
};

class batch_control_row_view : public workbook_row_view {
public:
    batch_control_row_view();
    // The row graph's commands, then "compute columns".
    bool execute_command(const QString& the_command) override;

protected:
    Treport_window* book_of(QWidget* boss) override;
};

class batchcontrol_row_histogram : public workbook_row_histogram {
public:
    batchcontrol_row_histogram();
    // The batch-control window without initialize.
    void wire_on_creation(QWidget* boss) override;
    // The sheet "Results"; a missing sheet is said and the empty histogram drawn.
    void draw(drawing_target& canvas) override;
    // The row histogram's commands, then "compute columns".
    bool execute_command(const QString& the_command) override;
};

class batch_control_reference_view : public workbook_row_view {
public:
    batch_control_reference_view();

    // 0 the fit deviation, 1 ... N the fit parameter of that number.
    int32_t selected_fit_parameter = 1;
    int32_t number_of_samples = 0;
    int32_t fit_deviation_row = 0;
    std::vector<float> ref_data;

    void edit() override {}
    void draw(drawing_target& canvas) override;
    // Below the middle one parameter back (not below 0), above it one on (not beyond the engine's
    // fit parameters), then auto_scale_graph.
    void click(int32_t x, int32_t y, bool mouse_move_flag) override;
    // auto_scale_graph, then each axis zoomed by scale and moved by move, in percent of its span.
    void rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    // The values of the selected row for every sample, the texts and the axes.
    virtual void auto_scale_graph();

protected:
    Treport_window* book_of(QWidget* boss) override;
    // The row of the selected quantity in the sheet: its fit deviation row, or its row of
    // "Parameters" plus the parameter number; 0 when the label is missing. The sheet is searched
    // down column 1 to its last row.
    int32_t selected_row(const QString& sheet);
    // The consecutive filled cells of the row from column 2 on.
    int32_t count_samples(const QString& sheet, int32_t row);
    // Titles and x axis for the selected quantity; the y axis over the values, widened by 3 %.
    void scale_axes(const QString& sheet, int32_t row, const std::vector<float>& a, const std::vector<float>& b);
    // The values along x = 1 ... number_of_samples: first line in pen 2, then dots in pen 3.
    void draw_results(drawing_target& canvas, const std::vector<float>& first);
};

class batch_control_results_view : public batch_control_reference_view {
public:
    batch_control_results_view();
    void draw(drawing_target& canvas) override;
    void auto_scale_graph() override;
};
