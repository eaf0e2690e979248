/*
 * Keeps a workbook in memory, shows its active sheet in an editable grid with one tab per sheet,
 * and offers calls to read, write and evaluate cells by sheet name. Those calls make the named
 * sheet the active one, so the active sheet is state shared by the grid, the tabs and the callers.
 * Grid and callers count rows and columns from 1, the sheets and the stored selection from 0. Cell
 * writes do not resize the grid; grid_update does. Files and configuration streams replace or save
 * the whole book, and one window serves the whole process once install_report_window has run.
 */
#include "views/report_w.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/grid_column_fit.h"
#include "foundation/message_board.h"
#include "foundation/modal_window.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/text_items.h"
#include "foundation/tree_node_window.h"
#include "foundation/user_dialogs.h"
#include "views/xls_file.h"
#include "views/xlsx_file.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report_w_detail {

// Rows and columns of room the grid offers beyond the content.
constexpr int spare_grid_rows = 1000;
constexpr int spare_grid_cols = 256;
// Bytes moved per step when the workbook block of a configuration stream is read or written.
constexpr qint64 copy_block = 4096;

// savetofile takes any version but "97" as the newer format, loadfromfile any version but "2007"
// as the older one, so pass exactly these texts.
const QString version_97 = QStringLiteral("97");
const QString version_2007 = QStringLiteral("2007");

// Changes a to z only, so the text keeps its length and other letters, such as umlauts, still
// differ by case. Sheet names and range texts are compared in this form.
QString ascii_upper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

// Windows colours hold red in the lowest byte, then green, then blue: 0x0000FF becomes QColor(255,
// 0, 0), pure red.
QColor qt_color(uint32_t windows_color)
{
    return QColor(int(windows_color & 0xFF), int((windows_color >> 8) & 0xFF), int((windows_color >> 16) & 0xFF));
}

// The grid over the active sheet: model row r, column c is grid row r + 1, column c + 1. What a
// cell shows comes from the window's virtual cell_name and cell_color, so that derived windows
// change it there.
class grid_model : public QAbstractTableModel {
public:
    explicit grid_model(Treport_window* window) : QAbstractTableModel(window), window_(window) {}

    // The reset makes the view drop its selection, so the caller has to select again afterwards,
    // as grid_update does.
    void set_size(int rows, int cols)
    {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        endResetModel();
    }

    // A table has no child rows, so a valid parent gets 0 here and in columnCount.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }

    // Qt calls this for every cell it paints, so cell_name and cell_color must stay quick. Asking
    // for the display text also has a side effect on the window's extents.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole: {
            const QString text = window_->cell_name(row, col).trimmed();
            // A text that cell_name supplies need not be stored in the sheet, so showing it
            // extends the window's own extents. A selected cell does not count.
            const QItemSelectionModel* selection = window_->xls_grid->selectionModel();
            if (!text.isEmpty() && !(selection && selection->isSelected(index)))
                window_->update_dimensions(row, col);
            return text;
        }
        // Editing starts from the stored content, not from the formatted text or an overridden
        // cell_name, so digits hidden by the number format are not lost by opening the editor.
        case Qt::EditRole:
            return plain_text(window_->active_sheet().cell(row - 1, col - 1));
        // What reads as a number stands right, everything else left; the decision rests on the
        // shown text, not on the kind of the stored cell.
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignTop | (text_has_number_syntax(window_->cell_name(row, col).trimmed())
                                                           ? Qt::AlignRight
                                                           : Qt::AlignLeft));
        case Qt::BackgroundRole:
            return qt_color(window_->cell_color(row, col));
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    // Typed text goes through the window, which decides what the cell becomes; the model stores
    // nothing itself. The signal then lets the view repaint that cell.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        window_->fill_cell_in_active_sheet(index.row() + 1, index.column() + 1, value.toString());
        emit dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole)
            return orientation == Qt::Horizontal ? window_->column_name(section + 1) : window_->row_name(section + 1);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
        return QVariant();
    }

private:
    Treport_window* window_;
    int rows_ = 0;
    int cols_ = 0;
};

// Turns null by itself when the window is destroyed, for instance together with its Qt owner, so a
// later install creates a new one and a later remove deletes nothing.
QPointer<Treport_window> process_window;

constexpr QSize opening_size(800, 560);

}  // namespace report_w_detail

// ---- Construction and looks ----

Treport_window::Treport_window(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Workbook"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    cell_editor = new QLineEdit(this);
    cell_editor->setFont(QFont(QStringLiteral("Times New Roman")));
    layout->addWidget(cell_editor);

    xls_grid = new QTableView(this);
    grid_model_ = new report_w_detail::grid_model(this);
    xls_grid->setModel(grid_model_);
    QFont grid_font(QStringLiteral("Times New Roman"));
    grid_font.setPixelSize(12);
    xls_grid->setFont(grid_font);
    xls_grid->verticalHeader()->setDefaultSectionSize(16);
    xls_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Columns keep the grid's width and grow to what the report writes into them.
    new grid_column_fit(xls_grid, xls_grid->horizontalHeader()->defaultSectionSize());
    layout->addWidget(xls_grid, 1);

    xls_tabs = new QTabBar(this);
    xls_tabs->setShape(QTabBar::RoundedSouth);
    // Takes the first sheet's name, so the book must hold a sheet from the start.
    xls_tabs->addTab(express_book.sheets.front().name);
    // Runs when the user changes the tab. The code that sets tabs itself blocks the signals, and
    // index -1 comes when no tab is left.
    connect(xls_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= no_sheets())
            return;
        active_ = index;
        grid_update();
    });
    layout->addWidget(xls_tabs);

    modaldialog_panel = new QWidget(this);
    auto* panel_layout = new QHBoxLayout(modaldialog_panel);
    hints = new QPlainTextEdit(modaldialog_panel);
    hints->setReadOnly(true);
    hints->setStyleSheet(QStringLiteral("background-color: yellow;"));
    hints->setMaximumHeight(80);
    ok_button = new QPushButton(QStringLiteral("Ok"), modaldialog_panel);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), modaldialog_panel);
    panel_layout->addWidget(hints, 1);
    panel_layout->addWidget(ok_button);
    panel_layout->addWidget(cancel_button);
    layout->addWidget(modaldialog_panel);
    connect(ok_button, &QPushButton::clicked, this, [this] { end_modal(true); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { end_modal(false); });

    // Must come before the resize below, which asks the menu bar for its size.
    create_menu();
    // Opens wide enough for the whole menu bar and a useful part of the grid.
    resize(std::max(report_w_detail::opening_size.width(), MainMenu1->sizeHint().width()),
           report_w_detail::opening_size.height());
    connect_grid();
    set_false_colors_in_palette(0, 0, 0, 10, 50);
    dragging = false;
    reset_to_normal();
    grid_update();
}

Treport_window::~Treport_window()
{
    // Hidden while whole: hiding repaints the headers, which ask the window's virtual names.
    hide();
    // Only the window that is published clears the global pointer; a private window going away
    // leaves the process-wide one in place.
    if (report_window == this)
        report_window = nullptr;
}

// Frameless and without the Ok/Cancel panel: the state for a window that is neither a form nor a
// dialog.
void Treport_window::reset_to_normal()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    modaldialog_panel->hide();
}

void Treport_window::show_as_form()
{
    // Changing the flags hides a visible window in Qt, so show() has to follow it.
    setWindowFlags(Qt::Window);
    modaldialog_panel->hide();
    show();
    grid_update();
}

// Returns true only when the dialog ended with Ok. The answer starts as false, so closing the
// window in any other way counts as Cancel. When show_window_modally returns false, the call ends
// at once without touching a member again.
bool Treport_window::show_as_modal_dialog()
{
    setWindowFlags(Qt::Window | Qt::Dialog);
    resize(1024, 768);
    modaldialog_panel->show();
    grid_update();
    modal_ = true;
    modal_answer_ = false;
    if (!show_window_modally(*this))
        return false;
    modal_ = false;
    hide();
    return modal_answer_;
}

// Does nothing unless the window runs as a modal dialog, so the buttons and closeEvent may call it
// at any time. The answer is stored before the window is hidden, since show_as_modal_dialog
// returns it afterwards.
void Treport_window::end_modal(bool ok)
{
    if (!modal_)
        return;
    modal_answer_ = ok;
    hide();
}

// Closing by the window frame answers a running dialog with Cancel; for an ordinary form end_modal
// returns at once.
void Treport_window::closeEvent(QCloseEvent* event)
{
    end_modal(false);
    QWidget::closeEvent(event);
}

void Treport_window::open_workbook()
{
    show_as_form();
}

bool Treport_window::is_visible() const
{
    return isVisible();
}

void Treport_window::repaint_window()
{
    grid_update();
}

// Adds a child node with the window title and ties this window to it. The node must already belong
// to a tree; otherwise, or with the tree view switched off, nothing happens.
void Treport_window::create_treeview_item(QTreeWidgetItem* node)
{
    if (!use_treeview || !node || !node->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(node, QStringList{windowTitle()});
    set_tree_node_window(*my_tree_node, this);
}

// ---- Grid ----

QString Treport_window::column_name(int32_t i)
{
    return col_to_string(i);
}

QString Treport_window::row_name(int32_t i)
{
    return QString::number(i);
}

// The default text is the formatted cell of the active sheet; row and col count from 1, hence the
// step down to the sheet's numbering.
QString Treport_window::cell_name(int32_t row, int32_t col)
{
    return formatted_text(active_sheet().cell(row - 1, col - 1));
}

// Row 0 and column 0 stand for the headers. The grid model starts at 1 and so gets the cell colour
// from here.
uint32_t Treport_window::cell_color(int32_t row, int32_t col)
{
    return row == 0 || col == 0 ? grid_header_color : grid_cell_color;
}

// Needed after each change that may alter the used size or the active sheet. last_row() counts
// from 0: with 9 as the last row the grid gets 1009 rows, ten of them used. The size comes first
// because the model reset drops the selection, which is then restored from the sheet.
void Treport_window::grid_update()
{
    const QScopedValueRollback quiet(selecting_in_grid_, true);
    grid_model_->set_size(last_row() + report_w_detail::spare_grid_rows, last_col() + report_w_detail::spare_grid_cols);
    select_in_grid();
    update_grid();
}

// Carries the sheet's stored selection into the grid. The corners may be stored in either order,
// so they are sorted: first_row 5 and last_row 2 select indexes 2 to 5. An area reaching past the
// grid is cut, and one starting outside it leaves the grid as it is.
void Treport_window::select_in_grid()
{
    const cell_area& area = first_area();
    const int rows = grid_model_->rowCount();
    const int cols = grid_model_->columnCount();
    const int top = std::min(area.first_row, area.last_row);
    const int left = std::min(area.first_col, area.last_col);
    if (top >= rows || left >= cols)
        return;
    // Marks the change as made by the program rather than by the user; the rollback restores the
    // former value, so nesting inside grid_update keeps the mark set until that ends.
    const QScopedValueRollback quiet(selecting_in_grid_, true);
    const QModelIndex bottom_right = grid_model_->index(std::min(std::max(area.first_row, area.last_row), rows - 1),
                                                        std::min(std::max(area.first_col, area.last_col), cols - 1));
    xls_grid->selectionModel()->select(QItemSelection(grid_model_->index(top, left), bottom_right),
                                       QItemSelectionModel::ClearAndSelect);
}

// Repaints only. New rows or columns beyond the present grid size need grid_update.
void Treport_window::update_grid()
{
    xls_grid->viewport()->update();
}

// Forgets what painting has added to the extents. Must come before grid_update when a new book
// arrives, or the old size would carry over.
void Treport_window::reset_dimensions()
{
    my_last_row = 0;
    my_last_col = 0;
}

// Takes grid numbers and stores indexes from 0. The extents only grow here; reset_dimensions is
// what takes them back.
void Treport_window::update_dimensions(int32_t row, int32_t col)
{
    my_last_row = std::max(my_last_row, row - 1);
    my_last_col = std::max(my_last_col, col - 1);
}

// Must follow each change in the number or names of the sheets. Signals are blocked because adding
// and removing tabs would otherwise switch the active sheet midway. It does not matter which tabs
// are removed, since all of them are named anew. An active index beyond the last sheet falls back
// to the first.
void Treport_window::refresh_tabs()
{
    const QSignalBlocker quiet(xls_tabs);
    while (xls_tabs->count() < no_sheets())
        xls_tabs->addTab(QStringLiteral("---"));
    while (xls_tabs->count() > no_sheets())
        xls_tabs->removeTab(0);
    for (int i = 0; i < no_sheets(); ++i)
        xls_tabs->setTabText(i, express_book.sheets[size_t(i)].name);
    if (active_ >= no_sheets())
        active_ = 0;
    xls_tabs->setCurrentIndex(active_);
}

// ---- Sheets ----

int32_t Treport_window::no_sheets() const
{
    return int32_t(express_book.sheets.size());
}

// Relies on active_ lying below no_sheets(). Code that removes sheets or replaces the book
// therefore calls refresh_tabs before the active sheet is used again.
workbook_sheet& Treport_window::active_sheet()
{
    return express_book.sheets[size_t(active_)];
}

const workbook_sheet& Treport_window::active_sheet() const
{
    return express_book.sheets[size_t(active_)];
}

QString Treport_window::active_sheet_name() const
{
    return active_sheet().name;
}

int Treport_window::active_sheet_index() const
{
    return active_;
}

QString Treport_window::first_sheet_name() const
{
    return express_book.sheets.front().name;
}

// Letter case is ignored for a to z, and among equal names the first sheet wins. Without a match
// the active sheet stays and the answer is false. The tab moves with signals blocked, so the grid
// is not rebuilt each time a cell is written or read by sheet name.
bool Treport_window::select_sheet(const QString& sheet_name)
{
    const QString wanted = report_w_detail::ascii_upper(sheet_name);
    for (int i = 0; i < no_sheets(); ++i)
        if (report_w_detail::ascii_upper(express_book.sheets[size_t(i)].name) == wanted) {
            active_ = i;
            const QSignalBlocker quiet(xls_tabs);
            xls_tabs->setCurrentIndex(i);
            return true;
        }
    return false;
}

// An existing sheet becomes the active one. A new one is appended and the active sheet stays, so
// select it by name before relying on active_sheet().
void Treport_window::make_sure_sheet_exists(const QString& sheet_name)
{
    if (!select_sheet(sheet_name))
        create_sheet(sheet_name);
}

// Does not look for an equal name; a second sheet of the same name would be out of reach for
// select_sheet, which stops at the first.
void Treport_window::create_sheet(const QString& sheet_name)
{
    express_book.sheets.emplace_back(sheet_name);
    refresh_tabs();
}

void Treport_window::rename_active_sheet(const QString& sheet_name)
{
    rename_numbered_sheet(active_, sheet_name);
}

// The index counts from 0, and one outside the book is ignored. The new name reaches the tab
// through refresh_tabs.
void Treport_window::rename_numbered_sheet(int32_t index, const QString& sheet_name)
{
    if (index < 0 || index >= no_sheets())
        return;
    express_book.sheets[size_t(index)].name = sheet_name;
    refresh_tabs();
}

// Empties the sheet and selects its first cell, but does not rebuild the grid; clear_this_sheet
// adds that.
void Treport_window::clear_sheet()
{
    active_sheet().clear();
    default_cell_selection();
}

void Treport_window::clear_this_sheet()
{
    clear_sheet();
    grid_update();
}

// Removes the sheets behind the first one; the first keeps its cells. At least one sheet must
// remain, as first_sheet_name and active_sheet depend on it.
void Treport_window::clear_workbook()
{
    while (no_sheets() > 1)
        express_book.sheets.pop_back();
    refresh_tabs();
}

// The only remaining sheet is never removed.
void Treport_window::delete_last_worksheet()
{
    if (no_sheets() > 1)
        express_book.sheets.pop_back();
    refresh_tabs();
    grid_update();
}

// ---- Cells ----

void Treport_window::write_cell_text(const QString& sheet_name, int row, int col, const QString& text)
{
    // With an unknown sheet name the active sheet stays and takes the text, so call
    // make_sure_sheet_exists beforehand where the sheet may be new.
    select_sheet(sheet_name);
    active_sheet().set_text(row - 1, col - 1, text);
}

void Treport_window::write_cell_formula(const QString& sheet_name, int row, int col, const QString& formula)
{
    select_sheet(sheet_name);
    active_sheet().set_formula(row - 1, col - 1, formula);
}

// Stores the formula together with its known result, so that the cell has a value without a
// calculation here. A NaN result leaves just the formula.
void Treport_window::write_cell_formula_and_result(const QString& sheet_name, int row, int col,
                                                   const QString& formula, long double result)
{
    write_cell_formula(sheet_name, row, col, formula);
    const workbook_cell* written = active_sheet().cell(row - 1, col - 1);
    if (!written || std::isnan(result))
        return;
    // Works on a copy of the cell just written, which keeps the formula and whatever else it holds
    // while kind and number change; put then stores the whole cell.
    workbook_cell cell = *written;
    cell.kind = value_kind::number;
    cell.number = double(result);
    active_sheet().put(row - 1, col - 1, cell);
}

// Answers whether the number was written: NaN and positions outside 1 to the sheet limits are
// refused. The sheet is selected even then. The value is stored as a double.
bool Treport_window::write_number(const QString& sheet_name, int row, int col, long double number)
{
    select_sheet(sheet_name);
    if (std::isnan(number) || row < 1 || col < 1 || row > workbook_max_rows || col > workbook_max_cols)
        return false;
    active_sheet().set_number(row - 1, col - 1, double(number));
    return true;
}

void Treport_window::write_cell_number(const QString& sheet_name, int row, int col, long double number)
{
    write_number(sheet_name, row, col, number);
}

void Treport_window::write_cell_number_and_draw_false_color(const QString& sheet_name, int row, int col,
                                                            long double number)
{
    write_number(sheet_name, row, col, number);
}

void Treport_window::write_cell_number_and_format(const QString& sheet_name, int row, int col, long double number,
                                                  int decimals)
{
    // The format is set only after a successful write, because set_decimals works on the active
    // sheet and write_number has just selected the right one. Mind the order there: column first,
    // then row.
    if (write_number(sheet_name, row, col, number))
        set_decimals(col, row, decimals);
}

// Text that reads as a number is stored as one, after passing through a float, so about seven
// digits survive; anything else is stored as text unchanged.
void Treport_window::write_cell_number_if_possible(const QString& sheet_name, int row, int col, const QString& text)
{
    float value = 0;
    if (number_from_string(text, value))
        write_number(sheet_name, row, col, value);
    else
        write_cell_text(sheet_name, row, col, text);
}

// An unknown sheet gives an empty text. Otherwise the sheet read becomes the active one; comparing
// the name first saves the search when it already is.
QString Treport_window::read_cell_text(const QString& sheet_name, int row, int col)
{
    if (active_sheet().name != sheet_name && !select_sheet(sheet_name))
        return QString();
    return plain_text(active_sheet().cell(row - 1, col - 1));
}

QString Treport_window::read_cell_text_with_format(const QString& sheet_name, int row, int col)
{
    if (active_sheet().name != sheet_name && !select_sheet(sheet_name))
        return QString();
    return formatted_text(active_sheet().cell(row - 1, col - 1));
}

// Numbers are rounded to float. Text is tried as it stands and then with commas turned into
// periods, so "3,5" can be read as 3.5. What still fails counts as 0, with a note on the message
// board only in debug mode. An unknown sheet name reads from the active sheet, unlike
// read_cell_text.
long double Treport_window::read_cell_number(const QString& sheet_name, int row, int col)
{
    select_sheet(sheet_name);
    const workbook_cell* cell = active_sheet().cell(row - 1, col - 1);
    if (cell && cell->kind == value_kind::number)
        return float(cell->number);
    const QString text = plain_text(cell);
    constexpr long double fails = std::numeric_limits<long double>::quiet_NaN();
    long double value = float_from_text(text, fails);
    if (std::isnan(value))
        value = float_from_text(replace_commas_by_periods(text), fails);
    if (std::isnan(value)) {
        if (debug_info_in_message_board)
            message_board_message(QStringLiteral("Problem converting text to number: ") + text);
        return 0;
    }
    return float(value);
}

// A cell holding only blanks or control characters counts as empty, and so does every cell of an
// unknown sheet.
bool Treport_window::cell_is_empty(const QString& sheet_name, int row, int col)
{
    return trim_blanks_and_controls(read_cell_text(sheet_name, row, col)).isEmpty();
}

bool Treport_window::cell_contains_number(const QString& sheet_name, int row, int col)
{
    return text_has_number_syntax(trim_blanks_and_controls(read_cell_text(sheet_name, row, col)));
}

// Formats by way of the selection, which therefore moves to this cell and stays there. Since
// set_selection takes 0 as "all", row 0 formats the column down to the last used row.
void Treport_window::set_decimals(int32_t col, int32_t row, int32_t decimals)
{
    set_selection(col, row, col, row);
    // Two decimals give the format "0.00"; the count is kept between 0 and 30.
    const QString format = QStringLiteral("0.") + QString(std::clamp(decimals, 0, 30), u'0');
    active_sheet().set_format(first_area(), number_format_id(format));
}

// Both indexes count from 0 here, unlike the cell calls. Indexes out of range are ignored and a
// negative width becomes 0. The width is stored in the book; the grid on screen does not change.
void Treport_window::set_column_width(int32_t sheet_index, int32_t column_index, int32_t width)
{
    if (sheet_index < 0 || sheet_index >= no_sheets() || column_index < 0 || column_index >= workbook_max_cols)
        return;
    express_book.sheets[size_t(sheet_index)].column_widths[column_index] = std::max(width, 0);
}

void Treport_window::clear_cells(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    workbook_sheet& sheet = active_sheet();
    // The keys are collected first and cleared afterwards, because removing cells while walking
    // through them could invalidate the loop.
    std::vector<uint64_t> doomed;
    for (const auto& entry : sheet.cells()) {
        const int32_t row = workbook_sheet::row_of(entry.first);
        const int32_t col = workbook_sheet::col_of(entry.first);
        if (row >= row1 - 1 && row <= row2 && col >= col1 - 1 && col <= col2)
            doomed.push_back(entry.first);
    }
    for (const uint64_t key : doomed)
        sheet.clear_cell(workbook_sheet::row_of(key), workbook_sheet::col_of(key));
}

void Treport_window::line(const QString&) {}

void Treport_window::clear_sheet_starting_at_line(int32_t) {}

void Treport_window::autosize_cells() {}

void Treport_window::draw_cell_in_false_color(const QString&, int, int) {}

// Keeps the two index bounds only; the colours have no influence, and the answer is always true.
bool Treport_window::set_false_colors_in_palette(uint32_t, uint32_t, uint32_t, int32_t lower, int32_t upper)
{
    false_color_palette_index_min = lower;
    false_color_palette_index_max = upper;
    return true;
}

void Treport_window::set_false_color_number_range(float minimum, float maximum)
{
    false_color_data_min = minimum;
    false_color_data_max = maximum;
}

// ---- Selection and extents ----

const cell_area& Treport_window::first_area() const
{
    // Each sheet carries its own selection, and its list of areas must never be empty, since the
    // front one is read here and replaced in set_selection.
    return active_sheet().selected_areas.front();
}

// Takes grid numbers, where 0 means a header: left 0 selects whole rows, top 0 whole columns, both
// 0 the whole used sheet. With last_col() at 7, the call (0, 3, 0, 5) becomes columns 1 to 8 and
// rows 3 to 5, stored as columns 0 to 7 and rows 2 to 4.
void Treport_window::set_selection(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left == 0 && top == 0) {
        left = 1;
        top = 1;
        right = last_col() + 1;
        bottom = last_row() + 1;
    } else if (left == 0) {
        left = 1;
        right = last_col() + 1;
    } else if (top == 0) {
        top = 1;
        bottom = last_row() + 1;
    }
    // Converts to indexes from 0 and forces them into the sheet, so no stored corner lies outside
    // it, whatever the caller passes.
    auto index = [](int32_t grid, int32_t limit) { return std::clamp(grid - 1, 0, limit - 1); };
    active_sheet().selected_areas.front() = cell_area{index(left, workbook_max_cols), index(top, workbook_max_rows),
                                                      index(right, workbook_max_cols), index(bottom, workbook_max_rows)};
    select_in_grid();
}

void Treport_window::default_cell_selection()
{
    set_selection(1, 1, 1, 1);
}

// This and the following selection calls count from 0, so add 1 before handing a result to a cell
// call. The corners come as stored, and the first may be larger than the last.
int Treport_window::col() const
{
    return first_area().first_col;
}

int Treport_window::row() const
{
    return first_area().first_row;
}

int32_t Treport_window::selection_rect_left() const
{
    return first_area().first_col;
}

int32_t Treport_window::selection_rect_top() const
{
    return first_area().first_row;
}

int32_t Treport_window::selection_rect_right() const
{
    return first_area().last_col;
}

int32_t Treport_window::selection_rect_bottom() const
{
    return first_area().last_row;
}

int Treport_window::selection_first_col() const
{
    return selection_rect_left();
}

int Treport_window::selection_last_col() const
{
    return selection_rect_right();
}

int Treport_window::selection_first_row() const
{
    return selection_rect_top();
}

int Treport_window::selection_last_row() const
{
    return selection_rect_bottom();
}

// The larger of what the sheet stores and what painting has shown, both counted from 0, because a
// derived window may show texts that the sheet does not hold.
int Treport_window::last_row() const
{
    return std::max(active_sheet().last_row(), my_last_row);
}

int Treport_window::last_col() const
{
    return std::max(active_sheet().last_col(), my_last_col);
}

// ---- Block statistics ----

Treport_window::block Treport_window::parse_block(const QString& text)
{
    // The text is sheet, first row, first column, last row, last column: "Data, 2, 3, 10, 3" means
    // rows 2 to 10 of column 3 on the sheet Data. Blanks around the items are dropped.
    auto item = [&](int n) { return item_from_string_comma(text, n).trimmed(); };
    block b;
    b.sheet = item(1);
    b.row1 = integer_from_string_null_as_default(item(2));
    b.col1 = integer_from_string_null_as_default(item(3));
    b.row2 = integer_from_string_null_as_default(item(4));
    b.col2 = integer_from_string_null_as_default(item(5));
    return b;
}

bool Treport_window::visit_block(const block& b, const std::function<void(float)>& visit)
{
    // Cells outside the used part of the sheet, and rows and columns below 1, read as 0: they
    // are counted, not visited.
    select_sheet(b.sheet);
    // Cuts the block to the used cells, so a huge block costs no more than the sheet's content.
    // With 20 used rows, a block of rows 1 to 30 visits 20 rows and returns true for the rest.
    const int32_t row_start = std::max(b.row1, 1);
    const int32_t col_start = std::max(b.col1, 1);
    const int32_t row_end = std::min(b.row2, active_sheet().last_row() + 1);
    const int32_t col_end = std::min(b.col2, active_sheet().last_col() + 1);
    for (int32_t r = row_start; r <= row_end; ++r)
        for (int32_t c = col_start; c <= col_end; ++c)
            visit(float(read_cell_number(b.sheet, r, c)));
    return b.row1 < row_start || b.col1 < col_start || b.row2 > row_end || b.col2 > col_end;
}

// Divides by the size of the whole block, not by the cells visited, so empty cells weigh in as 0:
// the values 2 and 4 in a block of four cells average 1.5. An invalid block gives 0. The 64-bit
// sizes keep the subtraction from overflowing.
float Treport_window::block_average(const block& b)
{
    if (!b.valid())
        return 0;
    float sum = 0;
    visit_block(b, [&](float v) { sum += v; });
    return float(sum / float(int64_t(b.row2) - b.row1 + 1) / float(int64_t(b.col2) - b.col1 + 1));
}

float Treport_window::cell_average(const QString& text)
{
    return block_average(parse_block(text));
}

// Sample standard deviation from one pass over the block. For 2, 4 and 6 the sum is 12 and the
// squares 56; (56 - 144 / 3) / 2 is 4, so the result is 2. Cells not visited add nothing to either
// sum but count in n, just as zeros would.
float Treport_window::cell_stddev(const QString& text)
{
    const block b = parse_block(text);
    if (!b.valid())
        return 0;
    const long double n = (static_cast<long double>(b.row2) - b.row1 + 1) * (static_cast<long double>(b.col2) - b.col1 + 1);
    long double sum = 0;
    long double squares = 0;
    visit_block(b, [&](float v) {
        sum += v;
        squares += static_cast<long double>(v) * v;
    });
    // One value has no spread; rounding must not make the variance negative.
    if (n < 2)
        return 0;
    const long double variance = (squares - sum * sum / n) / (n - 1);
    return variance > 0 ? float(std::sqrt(variance)) : 0.0f;
}

void Treport_window::range_computation(const QString& text, float& minimum, float& maximum)
{
    // Start values beyond normal data, so that the first cell replaces both. An invalid block
    // leaves them standing.
    minimum = 1e30f;
    maximum = -1e30f;
    const block b = parse_block(text);
    if (!b.valid())
        return;
    auto take = [&](float v) {
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    };
    // Cells outside the used part count as one more value, 0: 5 and 7 with such a cell beside them
    // give minimum 0 and maximum 7.
    if (visit_block(b, take))
        take(0);
}

float Treport_window::cell_range(const QString& text)
{
    float minimum = 0;
    float maximum = 0;
    range_computation(text, minimum, maximum);
    return maximum - minimum;
}

float Treport_window::cell_range_minimum(const QString& text)
{
    float minimum = 0;
    float maximum = 0;
    range_computation(text, minimum, maximum);
    return minimum;
}

float Treport_window::cell_range_maximum(const QString& text)
{
    float minimum = 0;
    float maximum = 0;
    range_computation(text, minimum, maximum);
    return maximum;
}

// The first item names the function, in any letter case, and the rest is its argument: "average,
// Data, 1, 1, 10, 1" averages the first ten rows of column 1. An unknown name is reported as it
// was written and gives NaN, which cannot be mistaken for a result.
float Treport_window::evaluate_function(const QString& text)
{
    const QString written_name = item_from_string_comma(text, 1).trimmed();
    const QString name = written_name.toLower();
    const QString argument = remaining_string_after_comma(text, 1);
    if (name == QStringLiteral("average"))
        return cell_average(argument);
    if (name == QStringLiteral("stddev"))
        return cell_stddev(argument);
    if (name == QStringLiteral("range"))
        return cell_range(argument);
    if (name == QStringLiteral("minimum"))
        return cell_range_minimum(argument);
    if (name == QStringLiteral("maximum"))
        return cell_range_maximum(argument);
    if (name == QStringLiteral("result average"))
        return result_average(argument);
    message_board_message(QStringLiteral("Unknown workbook function: ") + written_name);
    return std::numeric_limits<float>::quiet_NaN();
}

// Averages part of one row of the sheet "Fit results". The argument holds the row, then start and
// width as percentages of the number that owner_sample_index returns. Without that callback the
// result is 0.
float Treport_window::result_average(const QString& definition)
{
    if (!owner_sample_index)
        return 0;
    const int32_t row = integer_from_string_null_as_default(item_from_string_comma(definition, 1).trimmed());
    const int32_t s = owner_sample_index();
    float start = 0;
    float width = 0;
    number_from_string(item_from_string_comma(definition, 2).trimmed(), start);
    number_from_string(item_from_string_comma(definition, 3).trimmed(), width);
    // With an index of 200, start 50 and width 10 give columns 100 to 120, both included. The
    // first column is at least 2, so column 1 never enters the average.
    const auto first = std::max<int32_t>(int32_t(std::trunc(start * float(s) / 100.0f)), 2);
    const auto last = first + int32_t(std::trunc(width * float(s) / 100.0f));
    block b;
    b.sheet = QStringLiteral("Fit results");
    b.row1 = row;
    b.row2 = row;
    b.col1 = first;
    b.col2 = last;
    return block_average(b);
}

// ---- Range texts ----

QString col_to_string(int32_t col)
{
    // Letters have no zero digit, hence the n - 1 in both places: 28 gives B, then (28 - 1) / 26 =
    // 1 gives A, together "AB". Zero and negative numbers give an empty text.
    QString letters;
    for (int64_t n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters;
}

QString compose_range(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    // Rows come before columns in the arguments, but letters before numbers in the text: (1, 1,
    // 10, 3) becomes "A1:C10".
    return col_to_string(col1) + QString::number(row1) + u':' + col_to_string(col2) + QString::number(row2);
}

namespace report_w_detail {

// Reads a range text step by step; a character past the end is neither letter, digit nor ":".
class range_reader {
public:
    // Upper case from the start, so that "a1:c10" reads like "A1:C10".
    explicit range_reader(const QString& text) : text_(ascii_upper(text)) {}

    QChar peek() const { return at_ < text_.size() ? text_[at_] : QChar(); }
    bool letter() const { return peek() >= u'A' && peek() <= u'Z'; }
    bool digit() const { return peek() >= u'0' && peek() <= u'9'; }
    void skip() { ++at_; }

    // A column letter and up to two more; false when no letter comes first.
    bool column(int32_t& col)
    {
        if (!letter())
            return false;
        // Inverse of col_to_string: "AB" gives 1 * 26 + 2 = 28. A fourth letter stays unread and
        // makes the number that should follow fail.
        col = peek().unicode() - 'A' + 1;
        skip();
        for (int more = 0; more < 2 && letter(); ++more) {
            col = col * 26 + (peek().unicode() - 'A' + 1);
            skip();
        }
        return true;
    }

    // Decimal digits; false (and one character skipped) when no digit comes first.
    bool number(int32_t& row)
    {
        if (!digit()) {
            skip();
            return false;
        }
        int64_t value = 0;
        while (digit()) {
            // Stops at the largest int32_t, so a long row of digits cannot overflow; the digits
            // are still all consumed.
            value = std::min<int64_t>(value * 10 + (peek().unicode() - '0'), std::numeric_limits<int32_t>::max());
            skip();
        }
        row = int32_t(value);
        return true;
    }

private:
    QString text_;
    qsizetype at_ = 0;
};

// Returns 0 or the step that failed: 1 first column, 2 first row, 3 colon, 4 second column, 5
// second row. A missing row does not stop the reading, because number skips one character: "A?:B5"
// still fills the second corner and returns 2. A later error replaces an earlier one, and text
// after the second row is ignored.
int32_t read_range(const QString& text, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2)
{
    range_reader reader(text);
    if (!reader.column(col1))
        return 1;
    int32_t error = reader.number(row1) ? 0 : 2;
    if (reader.peek() != u':')
        return 3;
    reader.skip();
    if (!reader.column(col2))
        return 4;
    if (!reader.number(row2))
        error = 5;
    return error;
}

}  // namespace report_w_detail

int32_t decompose_range(const QString& text, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2)
{
    // Parts that are not reached stay 0: "A1" gives row 1 and column 1, zeros for the second
    // corner, and error 3.
    row1 = col1 = row2 = col2 = 0;
    const int32_t error = report_w_detail::read_range(text, row1, col1, row2, col2);
    if (error != 0)
        show_message(QStringLiteral("Error in range conversion: ") + QString::number(error));
    return error;
}

// ---- Files ----

bool Treport_window::savetofile(const QString& file_name, const QString& version)
{
    using report_w_detail::version_97;
    // The book's kind and the version together choose the way. An xls book stays xls for "97" and
    // otherwise turns into xlsx for good. An xlsx book is written as it is, except for "97", which
    // writes a converted copy and leaves the book itself xlsx.
    express_book.file_name = file_name;
    try {
        if (express_book.kind == workbook_kind::xls) {
            if (version != version_97)
                express_book.kind = workbook_kind::xlsx;
            if (express_book.kind == workbook_kind::xls)
                write_xls_file(express_book, file_name);
            else
                write_xlsx_file(express_book, file_name);
        } else if (version != version_97) {
            write_xlsx_file(express_book, file_name);
        } else {
            // The copy holds sheet names and plain texts only; numbers are written as their text,
            // and formulas and formats are not carried over.
            copy_data_to_express_book_97();
            express_book_97.file_name = file_name;
            write_xls_file(express_book_97, file_name);
        }
    } catch (const workbook_file_error& error) {
        // The message is kept for the caller, who learns only true or false; a later success
        // clears it.
        last_file_error_ = error.message();
        return false;
    }
    last_file_error_.clear();
    return true;
}

void Treport_window::copy_data_to_express_book_97()
{
    express_book_97.clear();
    express_book_97.kind = workbook_kind::xls;
    // The copy needs as many sheets as the source before the loop below addresses them by index.
    while (express_book_97.sheets.size() < express_book.sheets.size())
        express_book_97.sheets.emplace_back(QString());
    for (size_t i = 0; i < express_book.sheets.size(); ++i) {
        const workbook_sheet& source = express_book.sheets[i];
        workbook_sheet& target = express_book_97.sheets[i];
        target.name = source.name;
        for (const auto& [key, cell] : source.cells())
            target.set_text(workbook_sheet::row_of(key), workbook_sheet::col_of(key), plain_text(&cell));
    }
}

bool Treport_window::loadfromfile(const QString& file_name, const QString& version)
{
    try {
        // The book is replaced only after the reader has returned, so a failed load leaves the
        // present workbook untouched.
        express_book = version == report_w_detail::version_2007 ? read_xlsx_file(file_name) : read_xls_file(file_name);
    } catch (const workbook_file_error& error) {
        last_file_error_ = error.message();
        return false;
    }
    last_file_error_.clear();
    // Order matters: the tabs first bring the active index back into the new book, then the old
    // painted extents go, and only then is the grid sized from both.
    refresh_tabs();
    reset_dimensions();
    grid_update();
    return true;
}

// ---- The workbook block of configuration streams ----

QString workbook_old_generation_message()
{
    return QStringLiteral("Error! You are trying to store a configuration in a version < 3.20 without using the "
                          "old workbook component. The file will be corrupt!");
}

namespace report_w_detail {

const QString save_failed_message =
    QStringLiteral("Error! The workbook could not write its content to the configuration file. No valid "
                   "configuration file generated!\n\r\n\rPossible reason: You pasted a whole worksheet from Office "
                   "2010. This is known to generate this kind of error.\n\rSolution: Clear the worksheet and copy a "
                   "single continuous block of columns or rows only, but not the whole worksheet.");
const QString load_failed_message =
    QStringLiteral("Warning: Workbook could not read file content: The rest of the configuration might be still OK");

// A file in the per-user application folder, removed again when the scope ends.
class temporary_workbook_file {
public:
    temporary_workbook_file()
    {
        // The folder must exist before a file can be created in it.
        QDir().mkpath(application_directory());
        path_ = temporary_filename_in_user_folder();
    }
    ~temporary_workbook_file() { QFile::remove(path_); }
    // Not copyable, because a second object with the same path would remove the file while the
    // first still uses it.
    temporary_workbook_file(const temporary_workbook_file&) = delete;
    temporary_workbook_file& operator=(const temporary_workbook_file&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Reads exactly count bytes, in steps: 10000 comes as 4096, 4096 and 1808. The buffer grows with
// the reading, so a damaged, very large count does not claim all its memory at once. A negative
// count is a read error.
QByteArray read_block_bytes(QIODevice& stream, int32_t count)
{
    if (count < 0)
        throw stream_read_error();
    QByteArray bytes;
    while (bytes.size() < count) {
        const qint64 n = std::min<qint64>(copy_block, count - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + n);
        read_bytes(stream, bytes.data() + at, n);
    }
    return bytes;
}

}  // namespace report_w_detail

// Writes a byte count and then the workbook as a file image. The count is written in every case, 0
// on failure, so that what follows in the stream can still be found. True means that workbook
// content was stored.
bool Treport_window::store_config(QIODevice& stream)
{
    using namespace report_w_detail;
    const float generation = program_object_version;
    if (!generation_at_least(generation, 3.2L)) {
        // This generation's workbook format has no writer: an empty block keeps the stream readable.
        show_message(workbook_old_generation_message());
        write_int32(stream, 0);
        return false;
    }
    const temporary_workbook_file file;
    // Generations above 3.9 hold the newer format, those from 3.2 up to it the older one.
    // load_config makes the same choice and must change together with this line.
    const bool saved = savetofile(file.path(), generation_above(generation, 3.9L) ? version_2007 : version_97);
    QByteArray bytes;
    // Declared after the temporary file, so it is closed before that one is removed; an open file
    // cannot be removed on Windows.
    QFile written(file.path());
    if (saved && written.open(QIODevice::ReadOnly))
        bytes = written.readAll();
    if (!saved || bytes.isEmpty()) {
        show_message(save_failed_message);
        bytes.clear();
    }
    write_int32(stream, int32_t(bytes.size()));
    for (qsizetype at = 0; at < bytes.size(); at += copy_block)
        write_bytes(stream, bytes.constData() + at, std::min<qint64>(copy_block, bytes.size() - at));
    return !bytes.isEmpty();
}

// Counterpart of store_config. It consumes the whole block before anything is done with it, so the
// stream stands behind the block even when the workbook cannot be used.
void Treport_window::load_config(QIODevice& stream)
{
    using namespace report_w_detail;
    read_debug_info_message(QStringLiteral("Reading workbook ..."));
    const float generation = file_object_version;
    const int32_t count = read_int32(stream);
    if (!generation_at_least(generation, 3.2L)) {
        read_debug_info_message(QStringLiteral("bytes to be read: ") + QString::number(count));
        // Blocks of these generations are read only to get past them; the present workbook stays.
        read_block_bytes(stream, count);
        read_debug_info_message(QStringLiteral("Copying now to express_sheet ..."));
        return;
    }
    const QByteArray bytes = read_block_bytes(stream, count);
    const temporary_workbook_file file;
    QFile copy(file.path());
    const bool copied = copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size();
    // Closing flushes the bytes to disk, which must happen before loadfromfile opens the file by
    // its name.
    copy.close();
    if (!copied || !loadfromfile(file.path(), generation_above(generation, 3.9L) ? version_2007 : version_97))
        show_message(load_failed_message);
}

// ---- The process-wide window ----

Treport_window* install_report_window(QWidget* owner)
{
    // A second call keeps the existing window, and its owner argument then has no effect.
    if (!report_w_detail::process_window)
        report_w_detail::process_window = new Treport_window(owner);
    report_window = report_w_detail::process_window;
    // Private windows have no Qt owner; the unique_ptr handed out is what deletes them.
    make_private_report_window = [] { return std::unique_ptr<report_window_service>(new Treport_window()); };
    return report_w_detail::process_window;
}

Treport_window* engine_report_window()
{
    // Null before install_report_window and again after the window has been destroyed.
    return report_w_detail::process_window;
}

void remove_report_window()
{
    // Deleting null does nothing, so this may run without a window or twice. The globals are
    // cleared here as well, because the window may be gone already and the factory is not reset by
    // its destructor.
    delete report_w_detail::process_window.data();
    report_window = nullptr;
    make_private_report_window = nullptr;
}
