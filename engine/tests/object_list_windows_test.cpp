// The engine's object lists in their windows on the demonstration: every caption, row number and
// cell in view reads whole and no two controls lie on each other, at the size a window opens with
// and at 1280 x 800; the columns follow what the list holds, keep a width the list gives them when
// it is wide enough and a width the user dragged; every window opens as wide as its menu bar. The
// workbook's columns widen to what a report writes into them.

#include "engine/tests/engine_window_fixture.h"

#include "foundation/grid_column_fit.h"
#include "foundation/tool_row_layout.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "spectra/spectra_list.h"
#include "test_support/header_drag.h"
#include "test_support/layout_check.h"
#include "test_support/window_reach.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

std::string lines(const QStringList& faults)
{
    return faults.join(u'\n').toStdString();
}

int column_of(const QTableView& grid, const QString& caption)
{
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        if (grid.model()->headerData(column, Qt::Horizontal).toString() == caption)
            return column;
    ADD_FAILURE() << "no column " << caption.toStdString();
    return 0;
}

class object_list_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }

    // Shows the list's window and lets its grid fit.
    static void show(Tgeneric_list& list)
    {
        list.show();
        QCoreApplication::processEvents();
    }
};

TEST_F(object_list_windows_test, the_lists_read_whole_at_their_opening_size_and_at_1280_x_800)
{
    ASSERT_FALSE(window->views->the_list.empty());
    auto* page = dynamic_cast<TView_list*>(window->views->the_list.front().get());
    ASSERT_NE(page, nullptr);
    const struct {
        const char* name;
        Tgeneric_list* list;
    } lists[] = {{"materials", window->the_df_list.get()},
                 {"spectra", window->the_spectra.get()},
                 {"fit parameters", window->fit_parameters.get()},
                 {"layer stack", window->stacks->stack(0)},
                 {"view page", page}};
    for (const auto& shown : lists) {
        SCOPED_TRACE(shown.name);
        ASSERT_NE(shown.list, nullptr);
        Tgeneric_list& list = *shown.list;
        // A stored geometry narrower than the menu bar, as older configurations have.
        list.resize(200, 300);
        show(list);
        EXPECT_GE(list.width(), list.MainMenu1->sizeHint().width());
        EXPECT_EQ(lines(layout_faults_at(list, list.size())), "");
        EXPECT_EQ(lines(layout_faults_at(list, QSize(1280, 800))), "");
        list.hide();
    }
}

TEST_F(object_list_windows_test, the_layer_stack_tool_bar_is_one_row_that_moves_what_does_not_fit_into_its_menu)
{
    Tlayer_controller& stack = *window->stacks->stack(0);
    show(stack);
    auto* row = dynamic_cast<tool_row_layout*>(stack.Panel2->layout());
    ASSERT_NE(row, nullptr);
    const QList<QWidget*> left_to_right{stack.printerbutton, stack.printersetupbutton, stack.New_button,
                                        stack.Type_selection,  stack.edit_button,        stack.delete_button,
                                        stack.speedbutton2,  stack.speedbutton3,        stack.SpeedButton1};
    for (const int width : {stack.width(), 1280, 700, 420}) {
        SCOPED_TRACE(width);
        stack.resize(width, 500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int right = -1;
        for (QWidget* control : left_to_right) {
            if (row->overflowing().contains(control)) {
                EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
                continue;
            }
            ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
            EXPECT_GT(control->x(), right) << control->objectName().toStdString();
            right = control->geometry().right();
        }
        EXPECT_LE(right, stack.Panel2->contentsRect().right());
        EXPECT_EQ(row->overflow_button()->isVisible(), !row->overflowing().isEmpty());
    }
    // Wide enough again, every control is back in the row.
    stack.resize(1280, 800);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(row->overflowing().isEmpty());
}

TEST_F(object_list_windows_test, columns_follow_the_values_keep_a_wide_stored_width_and_a_width_the_user_dragged)
{
    Tspectra_list& spectra = *window->the_spectra;
    show(spectra);
    QTableView& grid = *spectra.grid;
    const int type = column_of(grid, QStringLiteral("Type"));

    // A stored width wider than the values stays as it is.
    spectra.col_widths[size_t(type) + 1] = 400;
    spectra.set_grid();
    EXPECT_EQ(grid.columnWidth(type), 400);

    // Narrower than the values, the column grows to them.
    spectra.col_widths[size_t(type) + 1] = 10;
    spectra.set_grid();
    QCoreApplication::processEvents();
    EXPECT_GT(grid.columnWidth(type), 10);
    EXPECT_EQ(lines(layout_faults(spectra)), "");

    // The user narrows the column; new rows (ten and more, the row numbers whole) leave it so.
    drag_column_border(grid, type, -30);
    const int dragged = grid.columnWidth(type);
    ASSERT_LT(dragged, grid_column_fit::needed_width(grid, type));
    while (spectra.count() < 12)
        spectra.new_item(QStringLiteral("R,T,ATR"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(type), dragged);
    EXPECT_EQ(spectra.col_widths[size_t(type) + 1], dragged);
    QStringList faults = layout_faults(spectra);
    faults.removeIf([](const QString& fault) { return fault.contains(QStringLiteral("\"Type\"")); });
    EXPECT_EQ(lines(faults), "");
    spectra.hide();
}

TEST_F(object_list_windows_test, the_workbook_columns_widen_to_what_a_report_writes_and_empty_ones_keep_their_width)
{
    Treport_window& book = *engine_report_window();
    book.show();
    const QString title = QStringLiteral("_____ KELDO object report _____");
    book.fill_cell_in_active_sheet(1, 1, title);
    book.fill_cell_in_active_sheet(2, 2, QStringLiteral("Tolerated minimum"));
    book.grid_update();
    QCoreApplication::processEvents();
    QTableView& grid = *book.xls_grid;
    EXPECT_EQ(lines(layout_faults(book)), "");
    EXPECT_GT(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(title));
    EXPECT_EQ(grid.columnWidth(3), grid.horizontalHeader()->defaultSectionSize());
    book.hide();
}

}  // namespace

// The main window's own lists build their windows when first reached, not when the window is made
// or a configuration read: each way to a list's window never shown builds it with the list's own
// menu items and hidden controls.
TEST_F(object_list_windows_test, the_main_windows_lists_build_their_windows_when_first_reached)
{
    struct list_case {
        const char* name;
        Tgeneric_list& (*list)(TKELDO_98_main& window);
        std::vector<const char*> captions;
        std::vector<const char*> absent_captions;
    };
    const std::vector<list_case> cases{
        {"views", [](TKELDO_98_main& w) -> Tgeneric_list& { return *w.views; }, {"Actions"}, {}},
        {"master parameters", [](TKELDO_98_main& w) -> Tgeneric_list& { return *w.masters; }, {"Fluctuation"}, {}},
        {"layer stacks", [](TKELDO_98_main& w) -> Tgeneric_list& { return *w.stacks; }, {}, {"File"}},
        {"fit parameters", [](TKELDO_98_main& w) -> Tgeneric_list& { return *w.fit_parameters; }, {"Edit"}, {}},
    };
    for (const window_reach<Tgeneric_list>& way : ways_to_a_window<Tgeneric_list>()) {
        SCOPED_TRACE(way.name);
        for (const list_case& c : cases) {
            SCOPED_TRACE(c.name);
            // The host outlives the window, whose lists may have moved into it.
            QWidget host;
            const std::unique_ptr<TKELDO_98_main> made = make_window();
            build_demo_configuration(*made);
            Tgeneric_list& list = c.list(*made);
            for (const list_case& other : cases)
                EXPECT_FALSE(other.list(*made).window_built()) << other.name;

            way.reach(list, host);
            ASSERT_TRUE(list.window_built());
            const QStringList captions = bar_captions(*list.MainMenu1);
            for (const char* caption : c.captions)
                EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
            for (const char* caption : c.absent_captions)
                EXPECT_FALSE(captions.contains(QLatin1String(caption))) << caption;
            EXPECT_TRUE(list.Type_selection->isHidden());
            EXPECT_EQ(list.grid->model()->rowCount(), list.row_count - 1);
        }
    }
}
