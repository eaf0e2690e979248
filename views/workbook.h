#pragma once

// The workbook behind the workbook window: named sheets of cells, their selected areas, column
// widths and number formats, without anything shown. Rows and columns are counted from 0 here.
// The file readers and writers (xlsx_file.h, xls_file.h) fill and store it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

// The largest sheet a workbook holds (the limits of the Excel 2007 format).
inline constexpr int32_t workbook_max_rows = 1048576;
inline constexpr int32_t workbook_max_cols = 16384;

// A workbook file that cannot be read or written; what() says why.
class workbook_file_error : public std::runtime_error {
public:
    explicit workbook_file_error(const QString& message);
    QString message() const;
};

// The value of a cell. A formula cell carries its formula text besides, and value_kind::none when
// no result is known for it.
enum class value_kind : uint8_t { none, text, number, boolean, error };

struct workbook_cell {
    value_kind kind = value_kind::none;
    double number = 0;     // number, boolean (0 or 1)
    QString text;          // text, error code ("#DIV/0!")
    QString formula;       // formula cells: the formula without its leading "="
    uint16_t format = 0;   // number format (number_format_id), 0 for the general format
};

// A block of cells; a selection may run from a later to an earlier row or column.
struct cell_area {
    int32_t first_col = 0;
    int32_t first_row = 0;
    int32_t last_col = 0;
    int32_t last_row = 0;
};

class workbook_sheet {
public:
    explicit workbook_sheet(const QString& sheet_name);

    QString name;
    // The first area is the current selection; a new sheet has cell (0, 0) selected.
    std::vector<cell_area> selected_areas{cell_area{}};
    // 0-based column -> width in 1/256 of the width of a character.
    std::map<int32_t, int32_t> column_widths;

    // Null for an empty cell and for coordinates outside the sheet.
    const workbook_cell* cell(int32_t row, int32_t col) const;

    // Writes outside the sheet are ignored. A cell that is overwritten keeps its number format.
    // An empty text empties the cell.
    void set_text(int32_t row, int32_t col, const QString& text);
    void set_number(int32_t row, int32_t col, double value);
    void set_formula(int32_t row, int32_t col, const QString& formula);
    // Stores the cell as it stands (readers); a cell without value and formula empties it.
    void put(int32_t row, int32_t col, const workbook_cell& cell);
    void clear_cell(int32_t row, int32_t col);
    // Gives every existing cell of the block (corners in any order) the number format.
    void set_format(const cell_area& area, uint16_t format);
    // Empties every cell.
    void clear();

    // Index of the last row and column that hold a cell; -1 on an empty sheet.
    int32_t last_row() const;
    int32_t last_col() const;
    bool empty() const { return cells_.empty(); }

    // The cells in row order, then column order.
    static uint64_t key(int32_t row, int32_t col) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
    static int32_t row_of(uint64_t key) { return int32_t(key >> 32); }
    static int32_t col_of(uint64_t key) { return int32_t(key & 0xFFFFFFFFu); }
    const std::map<uint64_t, workbook_cell>& cells() const { return cells_; }

private:
    workbook_cell* writable_cell(int32_t row, int32_t col);
    void update_extent() const;

    std::map<uint64_t, workbook_cell> cells_;
    mutable bool extent_valid_ = true;
    mutable int32_t last_row_ = -1;
    mutable int32_t last_col_ = -1;
};

enum class workbook_kind { xlsx, xls };

class workbook {
public:
    // An Excel 2007 book with one empty sheet "Sheet1".
    workbook();

    workbook_kind kind = workbook_kind::xlsx;
    // The file the book was last read from or written to.
    QString file_name;
    std::vector<workbook_sheet> sheets;

    // Back to one empty sheet "Sheet1"; kind and file name stay.
    void clear();
};

// The names under which the sheets go into a file: what other programs refuse in a sheet name
// ([ ] : * ? / \, an apostrophe at either end, more than 31 characters, no name at all, a name
// that another sheet carries already, compared without regard to case) is replaced.
QStringList sheet_names_for_file(const workbook& book);

// ---- Number formats ----

// The formats of the process, interned: the same text always gives the same id. "" and "General"
// (any case) give 0.
uint16_t number_format_id(const QString& format);
QString number_format_text(uint16_t id);

// The text of a built-in number format of the workbook files by its number (the general format,
// "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "@"); "" for the others.
QString builtin_number_format(int id);

// A number as the cell holds it without format: up to 15 significant digits, "." as decimal
// separator, scientific beyond that range ("1E20", "1.5E-7").
QString number_cell_text(double value);
// A number as a cell with that format shows it. Understood: the general format, "0", "0.00...",
// "0." (a point after the digits), each with an optional "#,##" thousands grouping in front and a
// "%" or a scientific "E+00" behind; any other format shows the number as number_cell_text does.
QString format_number(double value, const QString& format);

// The cell's value as text: a number without its format, a boolean as TRUE or FALSE, a formula
// without known result as "=" and its formula; an empty text for no cell.
QString plain_text(const workbook_cell* cell);
// As plain_text, numbers shown with the cell's number format.
QString formatted_text(const workbook_cell* cell);
