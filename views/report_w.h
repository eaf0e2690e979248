#pragma once

// The workbook window: the engine-wide table store of named sheets. Every cell operation names
// its sheet and counts rows and columns from 1; col, row, last_row and last_col give 0-based
// indexes as the workbook stores them. The window shows the active sheet in a grid with a tab per
// sheet below it and a one-line cell editor above it.

#include "objects/report_window_service.h"
#include "views/workbook.h"
#include "views/workbook_owner.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QIODevice;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QTreeWidgetItem;

namespace report_w_detail {
class grid_model;
}

// Colours of the grid, as Windows colour values (red in the low byte).
inline constexpr uint32_t grid_header_color = 0xC0C0C0;
inline constexpr uint32_t grid_cell_color = 0xFFFFFF;

class Treport_window : public QWidget, public report_window_service {
    Q_OBJECT

public:
    // Caption "Workbook", one empty sheet "Sheet1" selected, in the embedded look (no border, the
    // dialog panel hidden). A window with an owner is deleted with it.
    explicit Treport_window(QWidget* owner = nullptr);
    ~Treport_window() override;

    // The content, and the book through which an Excel 97 file is written from an Excel 2007 one.
    workbook express_book;
    workbook express_book_97;

    QLineEdit* cell_editor = nullptr;
    QTableView* xls_grid = nullptr;
    QTabBar* xls_tabs = nullptr;
    QWidget* modaldialog_panel = nullptr;
    QPlainTextEdit* hints = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // Extents raised by drawing the grid, 0-based.
    int32_t my_last_row = 0;
    int32_t my_last_col = 0;
    // The mouse selection, in grid coordinates.
    int32_t start_drag_col = 0;
    int32_t start_drag_row = 0;
    int32_t end_drag_col = 0;
    int32_t end_drag_row = 0;
    bool dragging = false;
    // False-colour settings: kept, not drawn.
    int32_t false_color_palette_index_min = 0;
    int32_t false_color_palette_index_max = 0;
    float false_color_data_min = 0;
    float false_color_data_max = 0;
    QString the_export_directory;
    QString the_export_filename;
    QTreeWidgetItem* my_tree_node = nullptr;
    // The sample index of the engine main window while it owns this window; empty otherwise.
    std::function<int32_t()> owner_sample_index;
    // The engine main window while it owns this window; null otherwise.
    workbook_owner* engine_owner = nullptr;

    // ---- Virtual operations of the window, in slot order ----

    // The workbook block of a configuration stream: a 32-bit byte count and the whole workbook
    // file, an Excel 97 file for generations 3.2 up to 3.9, an Excel 2007 file from 3.9 on. A block
    // that does not load shows a warning and leaves the stream behind the block; a short stream
    // raises stream_read_error.
    virtual void load_config(QIODevice& stream);
    // False (after showing why) when the workbook could not go into the stream; the block then
    // holds no file (byte count 0), so that the stream still reads back.
    virtual bool store_config(QIODevice& stream);
    virtual void create_treeview_item(QTreeWidgetItem* node);
    virtual QString column_name(int32_t i);
    virtual QString row_name(int32_t i);
    // The formatted text of the active sheet's cell, in grid coordinates.
    virtual QString cell_name(int32_t row, int32_t col);
    virtual uint32_t cell_color(int32_t row, int32_t col);
    // "name,block": average, stddev, range, minimum, maximum over the block, or "result
    // average,definition". Any other name gives NaN, which no cell takes, and the message-board
    // line "Unknown workbook function: <name>".
    virtual float evaluate_function(const QString& text);
    // "row,start,width": the average of that row of "Fit results" from start to start + width
    // percent of the sample index, from column 2 on; 0 while the engine main window is not the owner.
    virtual float result_average(const QString& definition);

    // ---- Sheets ----

    // The first sheet of that name (ASCII letters compared in upper case) becomes active.
    bool select_sheet(const QString& sheet_name) override;
    void make_sure_sheet_exists(const QString& sheet_name);
    // Appends a sheet and its tab; the active sheet stays.
    void create_sheet(const QString& sheet_name) override;
    void rename_active_sheet(const QString& sheet_name) override;
    void rename_numbered_sheet(int32_t index, const QString& sheet_name);
    // Empties the active sheet and selects its first cell.
    void clear_sheet() override;
    void clear_this_sheet();
    // Deletes sheets from the end until one is left.
    void clear_workbook();
    void delete_last_worksheet();
    int32_t no_sheets() const;
    workbook_sheet& active_sheet();
    const workbook_sheet& active_sheet() const;
    QString active_sheet_name() const override;
    int active_sheet_index() const override;

    // ---- Cells (rows and columns from 1; the named sheet becomes active when it exists, writes
    // and number reads use the active sheet when it does not; rows or columns below 1 name no
    // cell: writes do nothing, reads give "" and 0) ----

    void write_cell_text(const QString& sheet_name, int row, int col, const QString& text) override;
    void write_cell_formula(const QString& sheet_name, int row, int col, const QString& formula) override;
    void write_cell_formula_and_result(const QString& sheet_name, int row, int col, const QString& formula,
                                       long double result) override;
    // A NaN is not written; the cell keeps its content.
    void write_cell_number(const QString& sheet_name, int row, int col, long double number) override;
    // As write_cell_number; a written number's cell becomes the selection, formatted "0.00..".
    void write_cell_number_and_format(const QString& sheet_name, int row, int col, long double number,
                                      int decimals) override;
    // A text that is a number goes in as that number rounded to a single, anything else as text.
    void write_cell_number_if_possible(const QString& sheet_name, int row, int col, const QString& text);
    void write_cell_number_and_draw_false_color(const QString& sheet_name, int row, int col, long double number);
    // The cell's value as plain text (numbers without their format); "" when no sheet has the name.
    QString read_cell_text(const QString& sheet_name, int row, int col) override;
    QString read_cell_text_with_format(const QString& sheet_name, int row, int col);
    // The cell as a number rounded to a single: its text with "." or else with "," as decimal
    // separator, 0 when it is no number.
    long double read_cell_number(const QString& sheet_name, int row, int col) override;
    bool cell_is_empty(const QString& sheet_name, int row, int col) override;
    bool cell_contains_number(const QString& sheet_name, int row, int col) override;
    // Grid coordinates.
    void set_decimals(int32_t col, int32_t row, int32_t decimals);
    // Width in 1/256 of a character; sheet and column counted from 0.
    void set_column_width(int32_t sheet_index, int32_t column_index, int32_t width);
    // Empties the block of the active sheet from row1, col1 (from 1) to row2, col2 as last_row
    // and last_col give them (from 0), so that (3, 2, last_row, last_col) empties a table below
    // row 2 and right of column 1 to its end.
    void clear_cells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    void line(const QString& text) override;
    void clear_sheet_starting_at_line(int32_t line);
    void autosize_cells();
    void draw_cell_in_false_color(const QString& sheet_name, int row, int col);
    bool set_false_colors_in_palette(uint32_t color1, uint32_t color2, uint32_t color3, int32_t lower, int32_t upper);
    void set_false_color_number_range(float minimum, float maximum);

    // ---- Workbook commands (workbook_commands.cpp) ----

    // One command line "<any>, <word>, <arguments>...": items split at commas and trimmed, the word
    // in lower case. The value commands need the engine main window as owner. Row and column
    // formulas are rounded to whole numbers; a formula that gives no number, or a row or column of
    // 0, writes nothing and puts one line on the message board. False when the command did nothing.
    bool execute_command(const QString& command_line);

    // ---- Selection and extents ----

    // Grid coordinates: left 0 selects whole rows, top 0 whole columns, both the used area.
    void set_selection(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void default_cell_selection();
    int col() const override;
    int row() const override;
    int32_t selection_rect_left() const;
    int32_t selection_rect_top() const;
    int32_t selection_rect_right() const;
    int32_t selection_rect_bottom() const;
    int last_row() const override;
    int last_col() const override;
    void reset_dimensions();
    void update_dimensions(int32_t row, int32_t col);
    // Sizes the grid to the extents with room to spare, then repaints it.
    void grid_update() override;
    void update_grid();

    // ---- Block statistics: "sheet,row1,col1,row2,col2", rows and columns from 1 ----

    float cell_average(const QString& block);
    float cell_stddev(const QString& block);
    float cell_range(const QString& block);
    float cell_range_minimum(const QString& block);
    float cell_range_maximum(const QString& block);
    void range_computation(const QString& block, float& minimum, float& maximum);

    // ---- Files ("2007": Excel 2007, "97": Excel 97) ----

    // "97" writes an Excel 97 file, anything else an Excel 2007 file. False when it failed
    // (last_file_error says why).
    bool savetofile(const QString& file_name, const QString& version) override;
    // "2007" reads an Excel 2007 file, anything else an Excel 97 file; the tabs follow the sheets.
    // False when it failed (last_file_error says why); the content then stays.
    bool loadfromfile(const QString& file_name, const QString& version) override;
    void copy_data_to_express_book_97();
    QString last_file_error() const { return last_file_error_; }

    // ---- The window's menus, grid, cell editor and clipboard (report_w_grid.cpp) ----

    QMenuBar* MainMenu1 = nullptr;
    QMenu* Actions_report_window = nullptr;
    // The open dialog: Excel 2007 or Excel 97 by the filter chosen; the component's error shown
    // when the file does not read.
    void Open1Click();
    // The save dialog; false when cancelled or not saved (the error shown).
    bool Saveas1Click();
    // Grid coordinates: "=..." a formula, a number a numeric cell, anything else text.
    void fill_cell_in_active_sheet(int32_t row, int32_t col, const QString& text);
    // The cell editor's text into the current cell: a number as number, anything else (a leading
    // "=" too) as text.
    void cell_editor_enter();
    // The selected block as tab-separated lines ending in CR, numbers with the regional decimal
    // separator.
    QString selection_as_text();
    void copy_to_clipboard();
    // Lines (ended by CR, CR LF or LF) of tab-separated items from the current cell on; a last line
    // without its end is left out.
    void paste_text(const QString& text);
    void paste_from_clipboard();
    void delete_selection();
    void fill_down_along_left_column();
    void fill_right_along_row_above();
    enum class run_direction { down, up, right, left, down_right, up_left };
    // Selects the run of filled cells from the current cell in that direction.
    void select_run(run_direction direction);
    void rename_worksheet();
    void delete_this_worksheet();
    void show_owner_main_view();
    void apply_number_format();
    void ask_data_block_export();

    // ---- Looks ----

    void reset_to_normal();
    void show_as_form();
    // 1024 x 768, sizeable, with the Ok and Cancel panel, modal; true when closed with Ok.
    bool show_as_modal_dialog();

    void open_workbook() override;
    bool is_visible() const override;
    void repaint_window() override;
    QString first_sheet_name() const override;
    int selection_first_col() const override;
    int selection_last_col() const override;
    int selection_first_row() const override;
    int selection_last_row() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct block {
        QString sheet;
        int32_t row1 = 0;
        int32_t col1 = 0;
        int32_t row2 = 0;
        int32_t col2 = 0;
        bool valid() const { return row2 >= row1 && col2 >= col1; }
    };
    static block parse_block(const QString& text);
    float block_average(const block& b);
    // Calls visit with every value of the block that may differ from 0, and says whether the
    // block also holds cells that read as 0 without being visited.
    bool visit_block(const block& b, const std::function<void(float)>& visit);

    // The save commands: entries first to last of one of the owner's lists, down from row in col;
    // nothing below row or column 0.
    void save_value_names(const QString& sheet, int32_t row, int32_t col, workbook_values which, int32_t first,
                          int32_t last);
    void save_values(const QString& sheet, int32_t row, int32_t col, workbook_values which, int32_t first,
                     int32_t last);
    // Date, product, sample and the last line in the four rows above row.
    void write_series_header(const QString& sheet, int32_t row, int32_t col, const QString& last_line);
    void measurement_series_save(const QString& sheet, int32_t row, int32_t col, workbook_values which,
                                 int32_t first, int32_t last);
    void measurement_series_average(const QString& sheet, int32_t row, int32_t col, workbook_values which,
                                    int32_t first, int32_t last);

    void create_menu();
    void connect_grid();
    // Whether the cell (from 1) holds a text.
    bool filled(int32_t row, int32_t col) const;
    // The last row (row_step != 0) or column of the run of filled cells from the cell on.
    int32_t run_end(int32_t row, int32_t col, int32_t row_step, int32_t col_step) const;
    void select_from_header(int32_t col, int32_t row);
    void show_current_cell_in_editor();
    // The grid's selection, changed by keys or headers, becomes the sheet's first area.
    void take_grid_selection();
    bool grid_mouse(QMouseEvent& event);
    bool grid_key(const QKeyEvent& event);

    const cell_area& first_area() const;
    // Shows the active sheet's first selected area as the grid's selection.
    void select_in_grid();
    bool write_number(const QString& sheet_name, int row, int col, long double number);
    void refresh_tabs();
    void end_modal(bool ok);

    int active_ = 0;
    // Set while the window itself changes the grid's selection.
    bool selecting_in_grid_ = false;
    QString last_file_error_;
    report_w_detail::grid_model* grid_model_ = nullptr;
    // Shown as a modal dialog, and the button that ended it was OK.
    bool modal_ = false;
    bool modal_answer_ = false;
};

// Column letters: A to Z for 1 to 26, AA for 27, ..., AAA for 703; "" below 1.
QString col_to_string(int32_t col);
// "B3:D10" for (3, 2, 10, 4).
QString compose_range(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
// Reads "B3:D10" (any case) into rows and columns from 1. On a fault shows "Error in range
// conversion: " and its number (1 to 5), keeps what was read and returns that number; 0 when the
// text was read in full.
int32_t decompose_range(const QString& text, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2);

// What a save below generation 3.2 shows for a workbook block: those generations' block has no
// writer.
QString workbook_old_generation_message();

// Creates the process-wide workbook window (owned by owner, or by nobody) unless it exists, makes
// report_window point to it and installs make_private_report_window. Returns the window.
Treport_window* install_report_window(QWidget* owner = nullptr);
// The process-wide workbook window; null before install_report_window.
Treport_window* engine_report_window();
// Deletes the process-wide window and uninstalls both.
void remove_report_window();
