/*
 * Gives the report window its menus, its clipboard, fill and clear commands, the selection of
 * filled runs, and its mouse and key handling. Most commands take the sheet's first selected area
 * or the current cell from row() and col(), change cells, and then refresh the view through
 * grid_update. The sheet holds its own selected area beside that of the Qt view, and
 * take_grid_selection copies the second into the first. Two index bases meet here: row(), col(),
 * cell(), set_text and the areas count from 0, while filled, run_end, set_selection and the
 * write_cell calls count from 1.
 */
#include "views/report_w.h"

#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/generic_keldo_object.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
namespace report_w_grid_unit {

// The order of the pairs matters: Open1Click and Saveas1Click count them from 1 and take "97" for
// index 2 and "2007" for every other index. Moving a pair means changing both tests.
const QString workbook_filter = QStringLiteral("Excel 2007 document|*.xlsx|Excel 97 document|*.xls");

// A text of a single CR counts as empty in a copied block.
QString copied_cell_text(QString text)
{
    if (text == QStringLiteral("\r"))
        return QString();
    change_number_format_us_to_local(text);
    return text;
}

// The lines of a pasted text: each ends at a CR, at a CR LF or at an LF alone; a last line without
// an end is not a line.
QStringList pasted_lines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // The LF of a CR LF is stepped over here, or it would end an extra empty line: "1\r\n2\r"
        // gives "1" and "2", not "1", "" and "2".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

}  // namespace report_w_grid_unit
}  // namespace

// ---- Menus ----

void Treport_window::create_menu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The window must already have its layout when create_menu runs, because layout() is null
    // before that.
    layout()->setMenuBar(MainMenu1);

    QMenu* file = MainMenu1->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"), this, [this] { Open1Click(); });
    file->addAction(QStringLiteral("SaveAs"), this, [this] { Saveas1Click(); });

    QMenu* worksheet = MainMenu1->addMenu(QStringLiteral("Worksheet"));
    worksheet->addAction(QStringLiteral("New"), this, [this] { create_sheet(QStringLiteral("New sheet")); });
    worksheet->addAction(QStringLiteral("Rename"), this, [this] { rename_worksheet(); });
    worksheet->addAction(QStringLiteral("Delete this worksheet"), this, [this] { delete_this_worksheet(); });
    worksheet->addAction(QStringLiteral("Delete last worksheet"), this, [this] { delete_last_worksheet(); });

    QMenu* copy = MainMenu1->addMenu(QStringLiteral("&Copy"));
    copy->addAction(QStringLiteral("to clipboard"), this, [this] { copy_to_clipboard(); });
    copy->addAction(QStringLiteral("downwards along column to the left"), this,
                    [this] { fill_down_along_left_column(); });
    copy->addAction(QStringLiteral("to the right along row above"), this, [this] { fill_right_along_row_above(); });

    QAction* paste = MainMenu1->addAction(QStringLiteral("&Paste"));
    connect(paste, &QAction::triggered, this, [this] { paste_from_clipboard(); });

    QMenu* clear = MainMenu1->addMenu(QStringLiteral("Clear"));
    clear->addAction(QStringLiteral("this sheet"), this, [this] { clear_this_sheet(); });
    clear->addAction(QStringLiteral("whole workbook"), this, [this] {
        clear_workbook();
        clear_this_sheet();
        reset_dimensions();
    });

    QAction* main_view = MainMenu1->addAction(QStringLiteral("Main view"));
    main_view->setShortcut(QKeySequence(Qt::Key_F7));
    connect(main_view, &QAction::triggered, this, [this] { show_owner_main_view(); });

    QMenu* format = MainMenu1->addMenu(QStringLiteral("Format"));
    format->addAction(QStringLiteral("Number format"), this, [this] { apply_number_format(); });

    QMenu* select = MainMenu1->addMenu(QStringLiteral("Select"));
    const std::pair<const char*, run_direction> runs[] = {{"downwards", run_direction::down},
                                                          {"upwards", run_direction::up},
                                                          {"to the right", run_direction::right},
                                                          {"to the left", run_direction::left},
                                                          {"Block (down and right)", run_direction::down_right},
                                                          {"Block (up and left)", run_direction::up_left}};
    // Each lambda copies its direction, since the runs array is local and is gone by the time an
    // entry is chosen.
    for (const auto& [caption, direction] : runs)
        select->addAction(QLatin1String(caption), this, [this, direction] { select_run(direction); });

    Actions_report_window = MainMenu1->addMenu(QStringLiteral("Actions"));
    Actions_report_window->setObjectName(QStringLiteral("Actions_report_window"));
    Actions_report_window->addAction(QStringLiteral("Save data block as individual spectra (vertical)"), this,
                                     [this] { ask_data_block_export(); });
}

void Treport_window::Open1Click()
{
    int filter_index = 1;
    const QString file = dialogs().open_file_name(QStringLiteral("Open"), QString(),
                                                  report_w_grid_unit::workbook_filter, filter_index);
    // An empty name means that no file was chosen; the load is then skipped and only the refresh
    // runs. A failed load shows its message and returns before the refresh.
    if (!file.isEmpty() && !loadfromfile(file, filter_index == 2 ? QStringLiteral("97") : QStringLiteral("2007"))) {
        show_message(last_file_error());
        return;
    }
    grid_update();
}

// Returns true only when the workbook was written. An empty file name and a failed write both give
// false, but only the failed write shows a message, so a caller need not report it again.
bool Treport_window::Saveas1Click()
{
    int filter_index = 1;
    QString file = dialogs().save_file_name(QStringLiteral("SaveAs"), QString(), report_w_grid_unit::workbook_filter,
                                            filter_index);
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    if (savetofile(file, filter_index == 2 ? QStringLiteral("97") : QStringLiteral("2007")))
        return true;
    show_message(last_file_error());
    return false;
}

void Treport_window::rename_worksheet()
{
    // The name starts as the current one, so a dialog that leaves it untouched makes the sheet
    // keep its name.
    QString name = active_sheet_name();
    dialogs().input_box(QStringLiteral("Worksheet name"), QStringLiteral("New name: "), name);
    rename_active_sheet(name);
}

void Treport_window::delete_this_worksheet()
{
    // The last remaining sheet is not erased, so the workbook keeps at least one for active_ to
    // point at.
    if (no_sheets() > 1) {
        express_book.sheets.erase(express_book.sheets.begin() + active_);
        // The old index may now lie past the end: with three sheets and active_ at 2, two sheets
        // remain and 2 is no longer valid. It must be reset before the tabs and the grid are
        // rebuilt from it.
        active_ = 0;
        refresh_tabs();
    }
    grid_update();
}

void Treport_window::show_owner_main_view()
{
    // The process-wide window has no parent widget; the engine main window owns it all the same.
    auto* owner = dynamic_cast<generic_keldo_object*>(parentWidget());
    if (!owner)
        owner = dynamic_cast<generic_keldo_object*>(engine_owner);
    // With neither a parent nor an engine owner of this type, the command does nothing.
    if (owner)
        owner->show_view();
}

void Treport_window::apply_number_format()
{
    QString format = QStringLiteral("0.0000");
    dialogs().input_box(QStringLiteral("Cell format"), QStringLiteral("Enter number format: "), format);
    active_sheet().set_format(first_area(), number_format_id(format));
    grid_update();
    // The dialog took the keyboard focus; the grid needs it back for its keys to reach grid_key.
    xls_grid->setFocus();
}

void Treport_window::ask_data_block_export()
{
    const QString folder = dialogs().folder_name(QStringLiteral("Select database"), the_export_directory);
    if (!folder.isEmpty())
        the_export_directory = folder;
    dialogs().input_box(QStringLiteral("Export filename"), QStringLiteral("Enter the basic export filename: "),
                        the_export_filename);
}

// ---- Editing ----

void Treport_window::fill_cell_in_active_sheet(int32_t row, int32_t col, const QString& text)
{
    // The tests run in order: a leading '=' makes a formula, then number syntax makes a number,
    // and the rest is stored as text. The '=' must be the very first character, as the text is not
    // trimmed here.
    const QString sheet = active_sheet_name();
    if (text.startsWith(u'='))
        write_cell_formula(sheet, row, col, text);
    else if (text_has_number_syntax(text))
        write_cell_number(sheet, row, col, float_from_text(text, 0));
    else
        write_cell_text(sheet, row, col, text);
}

void Treport_window::cell_editor_enter()
{
    const QString text = cell_editor->text().trimmed();
    float value = 0;
    // The current cell counts from 0 and the write calls from 1, hence the + 1 on both indices.
    // Text that does not parse as a number is stored trimmed.
    if (number_from_string(text, value))
        write_cell_number(active_sheet_name(), row() + 1, col() + 1, value);
    else
        write_cell_text(active_sheet_name(), row() + 1, col() + 1, text);
    grid_update();
    xls_grid->setFocus();
}

// ---- Clipboard, delete and fills ----

QString Treport_window::selection_as_text()
{
    const cell_area& area = first_area();
    QString text;
    // An area may run from its later to its earlier cell, for example after a drag upwards, so
    // both loops order the corners first.
    for (int32_t r = std::min(area.first_row, area.last_row); r <= std::max(area.first_row, area.last_row); ++r) {
        QString line;
        for (int32_t c = std::min(area.first_col, area.last_col); c <= std::max(area.first_col, area.last_col); ++c)
            line += report_w_grid_unit::copied_cell_text(plain_text(active_sheet().cell(r, c))) + u'\t';
        // Every cell added a tab, so the last one is removed; a row holding 1 and 2 becomes
        // "1\t2\r". The CR after each row, the last included, is what pasted_lines needs to count
        // it as a line.
        line.chop(1);
        text += line + u'\r';
    }
    return text;
}

void Treport_window::copy_to_clipboard()
{
    // Brings the sheet's area up to date with the view first, because selection_as_text reads only
    // the sheet's area.
    take_grid_selection();
    QGuiApplication::clipboard()->setText(selection_as_text());
}

void Treport_window::paste_text(const QString& text)
{
    const QString sheet = active_sheet_name();
    const QStringList lines = report_w_grid_unit::pasted_lines(text);
    const int32_t first_row = row();
    const int32_t first_col = col();
    // Here a starts at 1 while first_row counts from 0, so the sum is already the row number that
    // the write call expects: with row() at 4 the first line goes to row 5. Lines beyond the last
    // row of the sheet are dropped, and so are items beyond the last column.
    for (qsizetype a = 1; a <= lines.size() && first_row + a <= workbook_max_rows; ++a) {
        // An empty line still splits into one empty item, so it takes up a row and the lines after
        // it keep their places.
        const QStringList items = lines[a - 1].split(u'\t');
        for (qsizetype b = 1; b <= items.size() && first_col + b <= workbook_max_cols; ++b) {
            QString item = trim_blanks_and_controls(items[b - 1]);
            // The reverse of the change made by copied_cell_text, so that numbers copied from a
            // sheet can be pasted back.
            change_number_format_local_to_us(item);
            write_cell_number_if_possible(sheet, int(first_row + a), int(first_col + b), item);
        }
    }
    grid_update();
}

void Treport_window::paste_from_clipboard()
{
    // The clipboard may hold no data object or something other than text; the sheet then stays as
    // it is.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText())
        paste_text(data->text());
}

void Treport_window::delete_selection()
{
    const cell_area& area = first_area();
    const QString sheet = active_sheet_name();
    // The indices go to set_text unchanged, since areas and set_text both count from 0.
    for (int32_t r = std::min(area.first_row, area.last_row); r <= std::max(area.first_row, area.last_row); ++r)
        for (int32_t c = std::min(area.first_col, area.last_col); c <= std::max(area.first_col, area.last_col); ++c)
            active_sheet().set_text(r, c, QString());
    grid_update();
}

bool Treport_window::filled(int32_t row, int32_t col) const
{
    // Positions count from 1, and anything below 1 is reported as empty. Callers rely on this to
    // look left of the first column or above the first row without a check of their own.
    return row >= 1 && col >= 1 && !plain_text(active_sheet().cell(row - 1, col - 1)).isEmpty();
}

// Copies the current cell downwards for as long as the cell to its left is filled. From B2, with
// A3 to A6 filled and A7 empty, it writes B3 to B6. In the first column there is no left
// neighbour, so nothing is written.
void Treport_window::fill_down_along_left_column()
{
    const int32_t r = row() + 1;
    const int32_t c = col() + 1;
    const QString text = plain_text(active_sheet().cell(r - 1, c - 1));
    for (int32_t next = r + 1; next <= workbook_max_rows && filled(next, c - 1); ++next)
        write_cell_number_if_possible(active_sheet_name(), next, c, text);
    grid_update();
}

void Treport_window::fill_right_along_row_above()
{
    const int32_t r = row() + 1;
    const int32_t c = col() + 1;
    // The text is read once before the loop. The row above decides how far the fill goes: from B2,
    // with C1 and D1 filled and E1 empty, C2 and D2 are written. In the first row nothing is.
    const QString text = plain_text(active_sheet().cell(r - 1, c - 1));
    for (int32_t next = c + 1; next <= workbook_max_cols && filled(r - 1, next); ++next)
        write_cell_number_if_possible(active_sheet_name(), r, next, text);
    grid_update();
}

// ---- Runs of filled cells ----

int32_t Treport_window::run_end(int32_t row, int32_t col, int32_t row_step, int32_t col_step) const
{
    // Filled cells end inside the used area: the scan needs to look no further.
    const int32_t row_limit = active_sheet().last_row() + 1;
    const int32_t col_limit = active_sheet().last_col() + 1;
    // The next cell is tested before the step is taken, so the result is the last filled cell, or
    // the start itself if its neighbour is empty. With rows 3 to 7 filled, a start at row 3 and a
    // row step of 1 give 7. Upwards and to the left, filled ends the walk at the sheet's edge.
    while (filled(row + row_step, col + col_step) && row + row_step <= row_limit && col + col_step <= col_limit) {
        row += row_step;
        col += col_step;
    }
    // Only the coordinate that moved is returned, so exactly one of the two steps should be other
    // than 0.
    return row_step != 0 ? row : col;
}

void Treport_window::select_run(run_direction direction)
{
    const int32_t r = row() + 1;
    const int32_t c = col() + 1;
    // Only the four straight runs need a filled current cell. The two block cases work from an
    // empty one as well, such as the blank corner of a table with headings.
    const bool current_filled = filled(r, c);
    switch (direction) {
    case run_direction::down:
        if (current_filled)
            set_selection(c, r, c, run_end(r, c, 1, 0));
        break;
    case run_direction::up:
        if (current_filled)
            set_selection(c, r, c, run_end(r, c, -1, 0));
        break;
    case run_direction::right:
        if (current_filled)
            set_selection(c, r, run_end(r, c, 0, 1), r);
        break;
    case run_direction::left:
        if (current_filled)
            set_selection(run_end(r, c, 0, -1), r, c, r);
        break;
    case run_direction::down_right:
        // The block's width comes from the current row alone and its height from the current
        // column alone; cells inside it may be empty. From B2, with row 2 filled to E and column B
        // filled to row 9, it selects B2 to E9.
        set_selection(c, r, std::max(c, run_end(r, c, 0, 1)), std::max(r, run_end(r, c, 1, 0)));
        break;
    case run_direction::up_left:
        set_selection(c, r, std::min(c, run_end(r, c, 0, -1)), std::min(r, run_end(r, c, -1, 0)));
        break;
    }
    update_grid();
}

// ---- Mouse, keys and the grid's own selection ----

void Treport_window::connect_grid()
{
    // Qt delivers a scroll area's mouse events to its viewport but its keys to the view itself, so
    // the filter is needed on both.
    xls_grid->viewport()->installEventFilter(this);
    xls_grid->installEventFilter(this);
    // The view must have its model by now. A later setModel would bring a new selection model, and
    // this connection would stay with the old one.
    connect(xls_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { take_grid_selection(); });
    // Sections count from 0 and set_selection from 1. The coordinate that a header does not supply
    // is passed as 0, and the corner button passes 0 for both.
    connect(xls_grid->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int section) { select_from_header(0, section + 1); });
    connect(xls_grid->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int section) { select_from_header(section + 1, 0); });
    // QTableView has no accessor for its corner button, so it is looked up among the children and
    // may be absent.
    if (auto* corner = xls_grid->findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::clicked, this, [this] { select_from_header(0, 0); });
    connect(cell_editor, &QLineEdit::returnPressed, this, [this] { cell_editor_enter(); });
}

void Treport_window::select_from_header(int32_t col, int32_t row)
{
    set_selection(col, row, col, row);
    show_current_cell_in_editor();
}

void Treport_window::show_current_cell_in_editor()
{
    cell_editor->setText(plain_text(active_sheet().cell(row(), col())));
}

void Treport_window::take_grid_selection()
{
    // While either flag is set the sheet's area is the one to follow, and the view's signals must
    // not write back into it.
    if (selecting_in_grid_ || dragging)
        return;
    const QItemSelection selection = xls_grid->selectionModel()->selection();
    if (selection.isEmpty())
        return;
    // Several ranges are merged into the one block that encloses them: A1 to A2 together with C5
    // becomes A1 to C5. The extreme start values let the first range set all four edges.
    int32_t top = std::numeric_limits<int32_t>::max();
    int32_t left = top;
    int32_t bottom = 0;
    int32_t right = 0;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    const cell_area& area = first_area();
    // The sheet's area already shows as this block (it may run from its later to its earlier cell).
    if (std::min(area.first_row, area.last_row) == top && std::max(area.first_row, area.last_row) == bottom &&
        std::min(area.first_col, area.last_col) == left && std::max(area.first_col, area.last_col) == right)
        return;
    active_sheet().selected_areas.front() = cell_area{left, top, right, bottom};
    show_current_cell_in_editor();
}

bool Treport_window::grid_mouse(QMouseEvent& event)
{
    // The filter sits on the viewport, so the event position is already in the coordinates that
    // indexAt expects.
    const QModelIndex index = xls_grid->indexAt(event.position().toPoint());
    if (!index.isValid())
        return false;
    const int32_t grid_row = index.row() + 1;
    const int32_t grid_col = index.column() + 1;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() != Qt::LeftButton)
            return false;
        // Editing is switched off for the length of the drag. The release turns it on again only
        // if it ends on the cell where the press began, so after a drag over several cells it
        // stays off until the next plain click.
        xls_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        start_drag_col = end_drag_col = grid_col;
        start_drag_row = end_drag_row = grid_row;
        set_selection(grid_col, grid_row, grid_col, grid_row);
        show_current_cell_in_editor();
        // NoUpdate moves the view's current cell without changing what is selected, which stays as
        // set_selection left it.
        xls_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        xls_grid->setFocus();
        // Set last, after the single cell is selected and shown. From here to the release,
        // take_grid_selection returns at once.
        dragging = true;
        return true;
    case QEvent::MouseMove:
        if (!dragging)
            return false;
        end_drag_col = grid_col;
        end_drag_row = grid_row;
        // The pressed cell stays the first corner, so dragging up or left gives an area that runs
        // backwards.
        set_selection(start_drag_col, start_drag_row, end_drag_col, end_drag_row);
        return true;
    case QEvent::MouseButtonRelease:
        if (!dragging)
            return false;
        dragging = false;
        end_drag_col = grid_col;
        end_drag_row = grid_row;
        set_selection(start_drag_col, start_drag_row, end_drag_col, end_drag_row);
        if (start_drag_col == end_drag_col && start_drag_row == end_drag_row)
            xls_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                      QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        grid_update();
        return true;
    case QEvent::MouseButtonDblClick:
        // The window took the press before it, so the view would not open its editor itself.
        xls_grid->edit(index);
        return true;
    default:
        return false;
    }
}

bool Treport_window::grid_key(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy)) {
        copy_to_clipboard();
        return true;
    }
    if (event.matches(QKeySequence::Paste)) {
        paste_from_clipboard();
        return true;
    }
    if (event.key() == Qt::Key_Delete) {
        delete_selection();
        return true;
    }
    return false;
}

bool Treport_window::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is checked before each cast, which makes the static_cast valid. A result of
    // true ends the event here, and false lets the view handle it as usual.
    if (watched == xls_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return grid_mouse(*static_cast<QMouseEvent*>(event));
        default:
            break;
        }
    } else if (watched == xls_grid && event->type() == QEvent::KeyPress) {
        return grid_key(*static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

void Treport_window::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F7)
        show_owner_main_view();
    QWidget::keyReleaseEvent(event);
}
