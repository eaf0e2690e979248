// The workbook window as the user works it: menus, the grid's mouse selection, editing in the grid
// and in the cell editor, the clipboard, fills and runs of filled cells.
#include "foundation/number_text.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/tests/qstring_printing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives a workbook window the way menus, mouse and keys would, and checks the cells, selection
// and clipboard that result. The fixture builds a fresh window for each test, which typically
// fills Sheet1, picks cells with select, runs a command and reads the outcome through cell, area
// or the active sheet. Two ways of counting meet here: select and the window's cell calls count
// from 1, while the sheet's own cells and areas, the selection edges and the grid's model count
// from 0. The decimal separator, the scripted dialogs and the clipboard are shared by the whole
// process and outlive a test's window.
class report_window_grid : public testing::Test {
protected:
    void SetUp() override { scripted_dialogs().clear(); }
    // The separator is a global that several tests change; restoring it here also covers a test
    // that an ASSERT ends early.
    void TearDown() override { windows_decimalseparator = saved_separator; }

    // Takes the column before the row, the reverse of cell: select(2, 3, 2, 3) marks what cell(3,
    // 2) reads.
    void select(int32_t col, int32_t row, int32_t right, int32_t bottom) { w.set_selection(col, row, right, bottom); }
    QString cell(int row, int col) { return w.read_cell_text(QStringLiteral("Sheet1"), row, col); }
    // Needs at least one selected area, since front() of an empty list is undefined. Its rows and
    // columns count from 0.
    cell_area area() const { return w.active_sheet().selected_areas.front(); }

    // Sends a left-button event to the centre of a cell given by row and column from 1. The grid
    // must be laid out with the cell in view, otherwise visualRect gives no usable position.
    void mouse(QEvent::Type type, int32_t grid_row, int32_t grid_col)
    {
        const QRect rect = w.xls_grid->visualRect(w.xls_grid->model()->index(grid_row - 1, grid_col - 1));
        // The last but one argument is the state of the buttons after the event, so a release
        // reports none held while press, move and double click report the left one.
        QMouseEvent event(type, QPointF(rect.center()), w.xls_grid->viewport()->mapToGlobal(QPointF(rect.center())),
                          Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        // An item view gets its mouse events through its viewport, whose coordinates visualRect
        // uses as well.
        QApplication::sendEvent(w.xls_grid->viewport(), &event);
    }

    Treport_window w;
    QChar saved_separator = windows_decimalseparator;
};

TEST_F(report_window_grid, menus_carry_their_captions)
{
    QStringList captions;
    for (QAction* action : w.MainMenu1->actions())
        captions.append(action->text());
    EXPECT_EQ(captions, (QStringList{"File", "Worksheet", "&Copy", "&Paste", "Clear", "Main view", "Format", "Select",
                                     "Actions"}));
    QStringList selections;
    // Entry 7, counted from 0, is "Select" in the list above; entry 5, used below for the
    // shortcut, is "Main view".
    for (QAction* action : w.MainMenu1->actions()[7]->menu()->actions())
        selections.append(action->text());
    EXPECT_EQ(selections, (QStringList{"downwards", "upwards", "to the right", "to the left", "Block (down and right)",
                                       "Block (up and left)"}));
    EXPECT_EQ(w.Actions_report_window->actions().front()->text(),
              QStringLiteral("Save data block as individual spectra (vertical)"));
    EXPECT_EQ(w.MainMenu1->actions()[5]->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(report_window_grid, opens_with_every_menu_in_its_menu_bar)
{
    w.open_workbook();
    // Layout requests are posted, not handled at once. Delivering them here lets the menu bar
    // settle its size without an event loop; the geometry read below could otherwise be out of
    // date.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(w.width(), 640);
    EXPECT_GE(w.height(), 400);
    const QRect bar = w.MainMenu1->rect();
    for (QAction* menu : w.MainMenu1->actions()) {
        const QRect title = w.MainMenu1->actionGeometry(menu);
        EXPECT_FALSE(title.isEmpty()) << menu->text().toStdString();
        EXPECT_TRUE(bar.contains(title)) << menu->text().toStdString();
    }
    // Qt folds the titles that do not fit behind its extension button.
    const auto* folded = w.MainMenu1->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    // Both a missing and a hidden button pass, because either way no title is folded away.
    EXPECT_TRUE(folded == nullptr || !folded->isVisible());
}

TEST_F(report_window_grid, copy_gives_tab_separated_lines_ending_in_cr)
{
    w.write_cell_number("Sheet1", 1, 1, 1);
    w.write_cell_number("Sheet1", 1, 2, 2.5);
    w.write_cell_text("Sheet1", 2, 1, "x");
    // The block is two by two with its lower right cell empty, so the second line must still carry
    // the tab before its empty field: "x\t\r".
    select(1, 1, 2, 2);
    windows_decimalseparator = u'.';
    w.copy_to_clipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t2.5\rx\t\r"));
    // The cells are not written again: the stored 2.5 takes the separator in force when the text
    // is made.
    windows_decimalseparator = u',';
    EXPECT_EQ(w.selection_as_text(), QStringLiteral("1\t2,5\rx\t\r"));
    // A block selected from its later to its earlier corner copies the same.
    select(2, 2, 1, 1);
    EXPECT_EQ(w.selection_as_text(), QStringLiteral("1\t2,5\rx\t\r"));
}

TEST_F(report_window_grid, paste_takes_lines_ended_by_cr_crlf_or_lf)
{
    windows_decimalseparator = u'.';
    for (const QString& text : {QStringLiteral("1\t2\rx\t4\rlost"), QStringLiteral("1\t2\r\nx\t4\r\nlost"),
                                QStringLiteral("1\t2\nx\t4\nlost")}) {
        w.clear_sheet();
        // Pasting starts at column 2, row 3, so the two complete lines fill rows 3 and 4, and
        // "lost" would land in row 5.
        select(2, 3, 2, 3);
        w.paste_text(text);
        EXPECT_EQ(cell(3, 2), QStringLiteral("1"));
        EXPECT_EQ(cell(3, 3), QStringLiteral("2"));
        EXPECT_EQ(cell(4, 2), QStringLiteral("x"));
        EXPECT_EQ(w.read_cell_number("Sheet1", 4, 3), 4.0L);
        EXPECT_EQ(cell(5, 2), QString()) << "the last line has no end";
        // Four cells in total also rules out stray ones, such as an empty cell stored for the LF
        // of a CRLF pair.
        EXPECT_EQ(w.active_sheet().cells().size(), 4u);
    }
    // The regional decimal separator: with a comma "1,5" is a number, with a period it stays text.
    w.clear_sheet();
    windows_decimalseparator = u',';
    // The paste is expected in the first cell although the loop last selected column 2, row 3, so
    // the test relies on clear_sheet to take the selection back. The blanks around the number must
    // not turn it into text.
    w.paste_text(QStringLiteral(" 1,5 \r"));
    EXPECT_EQ(w.active_sheet().cell(0, 0)->kind, value_kind::number);
    EXPECT_EQ(w.read_cell_number("Sheet1", 1, 1), 1.5L);
    windows_decimalseparator = u'.';
    // Goes into the same cell, so the number just pasted has to give way to text.
    w.paste_text(QStringLiteral("1,5\r"));
    EXPECT_EQ(w.active_sheet().cell(0, 0)->kind, value_kind::text);

    // Through the clipboard; a clipboard without text pastes nothing.
    w.clear_sheet();
    QApplication::clipboard()->setText(QStringLiteral("7\r"));
    w.paste_from_clipboard();
    EXPECT_EQ(cell(1, 1), QStringLiteral("7"));
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of the QMimeData, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(picture);
    w.clear_sheet();
    w.paste_from_clipboard();
    EXPECT_TRUE(w.active_sheet().empty());
}

TEST_F(report_window_grid, paste_beyond_the_last_column_keeps_to_the_sheet)
{
    // Starting one column before the last leaves room for two of the four fields; "c" and "d" must
    // be dropped, neither wrapped into the next row nor stored outside the sheet.
    select(workbook_max_cols - 1, 1, workbook_max_cols - 1, 1);
    w.paste_text(QStringLiteral("a\tb\tc\td\r"));
    EXPECT_EQ(cell(1, workbook_max_cols - 1), QStringLiteral("a"));
    EXPECT_EQ(cell(1, workbook_max_cols), QStringLiteral("b"));
    EXPECT_EQ(w.active_sheet().cells().size(), 2u);
}

TEST_F(report_window_grid, grid_edits_take_formulas_the_cell_editor_takes_text)
{
    // Model index (0, 1) is row 1, column 2. The formula is stored without its equals sign, and
    // reading the cell's text puts the sign back.
    w.xls_grid->model()->setData(w.xls_grid->model()->index(0, 1), QStringLiteral("=A1*2"));
    EXPECT_EQ(w.active_sheet().cell(0, 1)->formula, QStringLiteral("A1*2"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("=A1*2"));
    w.xls_grid->model()->setData(w.xls_grid->model()->index(1, 1), QStringLiteral("2.5"));
    EXPECT_EQ(w.active_sheet().cell(1, 1)->kind, value_kind::number);

    // Column 1, row 3, which is cell(2, 0) of the sheet in the checks below.
    select(1, 3, 1, 3);
    w.cell_editor->setText(QStringLiteral(" =A1*2 "));
    w.cell_editor_enter();
    EXPECT_EQ(w.active_sheet().cell(2, 0)->kind, value_kind::text);
    EXPECT_TRUE(w.active_sheet().cell(2, 0)->formula.isEmpty());
    EXPECT_EQ(cell(3, 1), QStringLiteral("=A1*2"));
    w.cell_editor->setText(QStringLiteral("0.1"));
    w.cell_editor_enter();
    // A number from the cell editor passes through single precision, so the cell holds about
    // 0.10000000149 and an exact comparison with 0.1 would fail.
    EXPECT_EQ(w.active_sheet().cell(2, 0)->number, double(0.1f));
}

TEST_F(report_window_grid, runs_of_filled_cells_and_delete)
{
    // The filled cells form an angle: column 2 from row 2 to 5 and row 2 from column 2 to 4,
    // sharing the cell at (2, 2), where the second loop leaves "h".
    for (int r = 2; r <= 5; ++r)
        w.write_cell_text("Sheet1", r, 2, "v");
    for (int c = 2; c <= 4; ++c)
        w.write_cell_text("Sheet1", 2, c, "h");
    // From an empty cell "to the right" changes nothing.
    select(1, 2, 1, 2);
    w.select_run(Treport_window::run_direction::right);
    EXPECT_EQ(w.selection_rect_right(), 0);
    select(2, 2, 2, 2);
    w.select_run(Treport_window::run_direction::right);
    EXPECT_EQ(w.selection_rect_right(), 3);
    select(2, 2, 2, 2);
    // The block reaches column 4 and row 5 although cells inside it, such as row 3, column 3, are
    // empty: the runs along its first row and first column set its size.
    w.select_run(Treport_window::run_direction::down_right);
    EXPECT_EQ(w.selection_rect_right(), 3);
    EXPECT_EQ(w.selection_rect_bottom(), 4);
    select(4, 2, 4, 2);
    w.select_run(Treport_window::run_direction::left);
    // The leftward run moves the left edge itself, from column 4 to column 2, index 1. The upward
    // run below instead keeps its start in top and puts its end in bottom.
    EXPECT_EQ(w.selection_rect_left(), 1);
    select(2, 5, 2, 5);
    w.select_run(Treport_window::run_direction::up);
    EXPECT_EQ(w.selection_rect_top(), 4) << "the current cell is the first corner";
    EXPECT_EQ(w.selection_rect_bottom(), 1);

    // Starts one row below the corner, so the delete takes rows 3 to 5 and must spare the "h" in
    // row 2.
    select(2, 3, 2, 3);
    w.select_run(Treport_window::run_direction::down);
    EXPECT_EQ(w.selection_rect_bottom(), 4);
    w.delete_selection();
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(cell(r, 2), QString());
    EXPECT_EQ(cell(2, 2), QStringLiteral("h"));
}

TEST_F(report_window_grid, fills_follow_the_neighbouring_column_or_row)
{
    for (int r = 1; r <= 3; ++r)
        w.write_cell_text("Sheet1", r, 1, "label");
    w.write_cell_number("Sheet1", 1, 2, 4.5);
    // The start is row 1 of column 2. The labels to its left end at row 3, so 4.5 is copied down
    // to row 3 and row 4 stays empty.
    select(2, 1, 2, 1);
    w.fill_down_along_left_column();
    EXPECT_EQ(w.read_cell_number("Sheet1", 3, 2), 4.5L);
    EXPECT_EQ(cell(4, 2), QString());
    select(1, 2, 1, 2);
    w.write_cell_text("Sheet1", 2, 1, "t");
    // Row 1 above is filled up to column 2, so "t" goes one cell to the right, replacing the 4.5
    // of the first fill, and stops before column 3.
    w.fill_right_along_row_above();
    EXPECT_EQ(cell(2, 2), QStringLiteral("t"));
    EXPECT_EQ(cell(2, 3), QString());
}

TEST_F(report_window_grid, mouse_and_header_selection_is_the_sheets_first_area)
{
    w.resize(800, 600);
    // The mouse helper needs real cell positions, hence the fixed size and the shown window.
    w.show();
    w.write_cell_text("Sheet1", 2, 2, "b2");
    w.write_cell_text("Sheet1", 4, 3, "c4");
    w.grid_update();
    mouse(QEvent::MouseButtonPress, 2, 2);
    EXPECT_EQ(w.cell_editor->text(), QStringLiteral("b2"));
    mouse(QEvent::MouseMove, 3, 3);
    mouse(QEvent::MouseButtonRelease, 3, 3);
    EXPECT_FALSE(w.dragging);
    EXPECT_EQ(area().first_row, 1);
    EXPECT_EQ(area().first_col, 1);
    EXPECT_EQ(area().last_row, 2);
    EXPECT_EQ(area().last_col, 2);
    // A selection of several cells switches editing in the grid off; the single click further down
    // has to switch it on again.
    EXPECT_EQ(w.xls_grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Two rows by two columns: the selection Qt shows must match the sheet's area.
    EXPECT_EQ(w.xls_grid->selectionModel()->selectedIndexes().size(), 4);
    // A single click makes the cell editable in the grid.
    mouse(QEvent::MouseButtonPress, 4, 3);
    mouse(QEvent::MouseButtonRelease, 4, 3);
    EXPECT_NE(w.xls_grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    mouse(QEvent::MouseButtonDblClick, 4, 3);
    // The open editor is a child of the viewport. The click before the double click matters, as it
    // restores the edit triggers after the drag.
    const QLineEdit* editor = w.xls_grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("c4"));

    // A row header selects the row over the used columns, the corner the used area.
    emit w.xls_grid->verticalHeader()->sectionPressed(1);
    EXPECT_EQ(area().first_row, 1);
    EXPECT_EQ(area().last_row, 1);
    EXPECT_EQ(area().first_col, 0);
    EXPECT_EQ(area().last_col, w.last_col());
    // QTableView's corner button is a child of the grid, found here by its base class.
    w.xls_grid->findChild<QAbstractButton*>()->click();
    EXPECT_EQ(area().last_row, w.last_row());
    EXPECT_EQ(area().last_col, w.last_col());
}

TEST_F(report_window_grid, keys_of_the_grid_copy_paste_and_delete)
{
    // Keys go to the grid itself, not to its viewport, and are sent directly, so the window needs
    // neither to be shown nor to have the focus.
    auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w.xls_grid, &event);
    };
    windows_decimalseparator = u'.';
    w.write_cell_text("Sheet1", 1, 1, "a");
    w.write_cell_number("Sheet1", 1, 2, 2);
    select(1, 1, 2, 1);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\t2\r"));
    press(Qt::Key_Delete, Qt::NoModifier);
    // With the sheet empty, the cells found after the paste can come from the clipboard alone.
    EXPECT_TRUE(w.active_sheet().empty());
    select(2, 3, 2, 3);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(3, 2), QStringLiteral("a"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("2"));
}

TEST_F(report_window_grid, worksheet_menu_rename_delete_and_number_format)
{
    w.create_sheet("Second");
    w.select_sheet("Second");
    // One queued text answers one dialog; the second rename finds the queue empty, which counts as
    // a cancel.
    scripted_dialogs().queue_text(QStringLiteral("Renamed"));
    w.rename_worksheet();
    EXPECT_EQ(w.active_sheet_name(), QStringLiteral("Renamed"));
    // Cancel keeps the name offered.
    w.rename_worksheet();
    EXPECT_EQ(w.active_sheet_name(), QStringLiteral("Renamed"));
    w.delete_this_worksheet();
    EXPECT_EQ(w.no_sheets(), 1);
    EXPECT_EQ(w.active_sheet_name(), QStringLiteral("Sheet1"));
    // The last worksheet cannot be deleted, so the count stays at 1.
    w.delete_this_worksheet();
    EXPECT_EQ(w.no_sheets(), 1);

    w.write_cell_number("Sheet1", 1, 1, 1.23456);
    select(1, 1, 1, 1);
    w.apply_number_format();  // cancelled: the format offered
    // The offered format has four decimals: 1.23456 is shown as 1.2346.
    EXPECT_EQ(w.read_cell_text_with_format("Sheet1", 1, 1), QStringLiteral("1.2346"));
}

}  // namespace
