#pragma once

// Grids: a rectangle divided into sectors_x columns and sectors_y rows of equal cells, each cell
// coloured by three colour formulas of its centre (X and Y from 0 to 1) or by a colour of its own.
// The passive grid is a raster other elements snap to; the active grid adds a selected cell, key
// commands and a text per cell; the script grid runs a cell's script, the text grid shows a cell's
// text through the engine's text functions.

#include "views/rectangle_views.h"
#include "views/view_element_roles.h"

#include <QStringList>

#include <vector>

class view_grid : public rectangle, public view_grid_cells {
public:
    // 100 x 50 cells coloured by formulas ("60" fill, "0" lines), fixed in place; generation 3.35.
    view_grid();

    int32_t sectors_x = 100;
    int32_t sectors_y = 50;
    bool draw_lines = false;
    bool use_functions = true;
    QString fill_r = QStringLiteral("60");
    QString fill_g = QStringLiteral("60");
    QString fill_b = QStringLiteral("60");
    QString line_r = QStringLiteral("0");
    QString line_g = QStringLiteral("0");
    QString line_b = QStringLiteral("0");
    color_ref line_color = 0;
    // Columns of rows; sized whenever the cell colours are used.
    std::vector<std::vector<color_ref>> fill_color;
    int32_t color_scheme = 0;

    int32_t cells_x() const override { return sectors_x; }
    int32_t cells_y() const override { return sectors_y; }

    // The rectangle's stream, the sector numbers, the line switch and the six formulas; above
    // generation 3.4 the formula switch, the line colour, the scheme and (without formulas) the
    // cell colours, columns outer.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The grid dialog, shown again while a sector number is no whole number.
    void edit() override;
    // Without formulas: the colour dialog on the cell under the point.
    void paste_action(int32_t x, int32_t y) override;
    void draw(drawing_target& canvas) override;
    // The per-cell arrays follow the sector numbers (nothing in the passive grid).
    virtual void adapt_arrays() {}

    // The cell colours sized to the sectors; with apply_scheme every cell and the line colour take
    // the scheme's colours, otherwise new cells take the scheme's colour of their place.
    void resize_colors(bool apply_scheme);
    // The scheme's colour of cell (i, j), 0-based, and its line colour.
    color_ref scheme_fill(int32_t i, int32_t j) const;
    color_ref scheme_line() const;
    // The 0-based cell under the pixel; nothing outside the grid or while it has no cells.
    std::optional<std::pair<int32_t, int32_t>> cell_at(int32_t x, int32_t y) const;

protected:
    // Bytes each cell needs in the rest of a stream (the reader checks the count against them).
    virtual qint64 least_cell_bytes() const { return 0; }
    // The cells (columns outer), the selected one (1-based; 0 for none) filled red after it.
    void draw_cells(drawing_target& canvas, int32_t selected_x, int32_t selected_y);
};

class active_view_grid : public view_grid, public view_active_grid {
public:
    // 10 x 10 cells; generation 4.89.
    active_view_grid();

    int32_t selected_sector_x = 1;
    int32_t selected_sector_y = 1;

    // The focus frame, the cells with the selected one red, then every cell's text.
    void draw(drawing_target& canvas) override;
    // Selects the cell under the point, runs return_key_action and becomes the engine's active
    // element.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // "show" and "hide", then "cursor left", "cursor right", "cursor up", "cursor down", "f4",
    // "f5", "return", "1" to "9", "+", "-" (exactly); the engine redraws after each of these.
    bool execute_command(const QString& the_command) override;

    virtual void return_key_action();
    virtual void number_action(const QString&) {}
    // "column, row" (1-based).
    virtual QString text(int32_t column, int32_t row);
    virtual void action_f4() {}
    virtual void action_f5() {}
    virtual void action_plus() {}
    virtual void action_minus() {}
    virtual void adjust_no_columns() {}

protected:
    void draw_texts(drawing_target& canvas);
    // Whether draw fills the selected cell red.
    virtual bool marks_selected_cell() const { return true; }
};

// The per-cell texts of the script and text grids: sectors_x columns of sectors_y texts.
using cell_texts = std::vector<QStringList>;

class script_grid : public active_view_grid {
public:
    // 10 x 1 cells with lines and their own colours.
    script_grid();

    cell_texts caption_array;
    cell_texts script_array;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Selects the cell, then asks for its caption, its script and, when wanted, its colour.
    void paste_action(int32_t x, int32_t y) override;
    void adapt_arrays() override;
    // The engine runs the selected cell's script.
    void return_key_action() override;
    QString text(int32_t column, int32_t row) override;

protected:
    qint64 least_cell_bytes() const override { return 8; }
};

class text_grid : public active_view_grid {
public:
    // 10 x 1 cells with lines and their own colours; generation 5.1.
    text_grid();

    cell_texts text_array;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void paste_action(int32_t x, int32_t y) override;
    void adapt_arrays() override;
    // Asks for the selected cell's text.
    void return_key_action() override;
    // The cell's text through the engine's text functions; empty without the engine as owner.
    QString text(int32_t column, int32_t row) override;

protected:
    qint64 least_cell_bytes() const override { return 4; }
    // The text grid never marks its selected cell.
    bool marks_selected_cell() const override { return false; }
};

// Keeps the texts that still fit and sizes the array to columns x rows.
void resize_cell_texts(cell_texts& texts, int32_t columns, int32_t rows);
