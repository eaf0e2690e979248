// The database grids of the operator window on the running demonstration and the grids of its
// display settings dialogs: every caption and every cell in view shows whole, as the views draw
// them; a column the operator narrowed keeps its width while rows arrive and the grid refills.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/results_tab.h"
#include "foundation/grid_column_fit.h"
#include "frontend/dialog_prototype.h"
#include "test_support/header_drag.h"
#include "test_support/manual_ticks.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// The captions and the cells in view whose texts the view cuts or elides, as "caption: text".
QStringList cut_texts(const QTableView& grid)
{
    QStringList cut;
    const QAbstractItemModel& model = *grid.model();
    const QHeaderView& header = *grid.horizontalHeader();
    const int header_margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    // The delegate's text margin on either side, and the grid line the cell gives up.
    const int text_margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetrics cell_metrics(grid.font());
    const QFontMetrics caption_metrics(header.font());
    const int top = std::max(grid.rowAt(0), 0);
    const int bottom = grid.rowAt(grid.viewport()->height() - 1) < 0 ? model.rowCount() - 1
                                                                    : grid.rowAt(grid.viewport()->height() - 1);
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString caption = model.headerData(column, Qt::Horizontal).toString();
        const int width = grid.columnWidth(column);
        if (!header.isHidden() && caption_metrics.horizontalAdvance(caption) > width - 2 * header_margin)
            cut << caption + QStringLiteral(" (caption)");
        for (int row = top; row <= bottom; ++row) {
            const QString text = model.data(model.index(row, column)).toString();
            if (cell_metrics.horizontalAdvance(text) > width - 1 - 2 * text_margin)
                cut << caption + QStringLiteral(": ") + text;
        }
    }
    return cut;
}

class operator_grids_test : public demo_installation_test {
protected:
    // The window's one-second passes, on the program's clock, with the event loop between them.
    void run_online(Tfrontend_tovra& w, int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            ticks.source().now += 1000;
            w.Timer1Timer();
            QCoreApplication::processEvents();
        }
    }
    // Shows the page and lets its grid refresh and fit.
    static QTableView& show_page(Tfrontend_tovra& w, QWidget* page, QTableView* grid)
    {
        w.PageControl->setCurrentWidget(page);
        // The "SQL database" page's rows come from the mirror's writer.
        (void)QTest::qWaitFor([grid] { return grid->model()->rowCount() > 0; }, 5000);
        (void)QTest::qWaitFor([grid] { return cut_texts(*grid).isEmpty(); }, 5000);
        return *grid;
    }

    const manual_ticks ticks;
};

TEST_F(operator_grids_test, after_30_s_online_the_results_sql_and_statistics_grids_show_every_text_whole)
{
    QProcess& simulator_run = start_simulator({"--seed", "5", "--cycles", "30", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(simulator_run.waitForFinished(120000));
    let_result_files_settle();
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.is_online());
    w.resize(1600, 1000);
    w.show();
    w.PageControl->setCurrentWidget(w.results);
    run_online(w, 30);
    ASSERT_TRUE(waiting_results().isEmpty());
    ASSERT_GT(w.results->model.rowCount(), 30);

    const struct {
        const char* name;
        QWidget* page;
        QTableView* grid;
    } grids[] = {{"Results", w.results, w.results->results_grid},
                 {"SQL database", w.TabSheet1, w.DBGrid2},
                 {"Statistics", w.Statistics, w.DBGrid_statistics},
                 {"Statistics checks", w.TabSheet2, w.DBGrid3}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.name);
        QTableView& view = show_page(w, grid.page, grid.grid);
        ASSERT_GT(view.model()->rowCount(), 3);
        EXPECT_EQ(cut_texts(view), QStringList());
    }
    // The time column shows date and time; the Part's 80 pixels stay the least width.
    const QTableView& results = *w.results->results_grid;
    const QString time = w.results->model.data(w.results->model.index(0, 2)).toString();
    EXPECT_TRUE(time.contains(':') && time.contains(' ')) << time.toStdString();
    EXPECT_EQ(results.columnWidth(3), 80) << "VN";

    // Wide values scrolled into view widen their column too.
    QTableView& statistics = show_page(w, w.Statistics, w.DBGrid_statistics);
    statistics.scrollToBottom();
    (void)QTest::qWaitFor([&] { return cut_texts(statistics).isEmpty(); }, 5000);
    EXPECT_EQ(cut_texts(statistics), QStringList());
}

TEST_F(operator_grids_test, a_column_the_operator_narrowed_keeps_its_width_while_rows_arrive_and_after_autosize_fits)
{
    QProcess& first = start_simulator({"--seed", "5", "--cycles", "10", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(first.waitForFinished(120000));
    let_result_files_settle();
    Tfrontend_tovra& w = create_window();
    w.resize(1600, 1000);
    w.show();
    w.PageControl->setCurrentWidget(w.results);
    run_online(w, 5);
    QTableView& grid = *w.results->results_grid;
    const int rows = w.results->model.rowCount();
    ASSERT_GT(rows, 5);
    const int time_width = grid.columnWidth(2);
    drag_column_border(grid, 2, -40);
    ASSERT_EQ(grid.columnWidth(2), time_width - 40);
    EXPECT_TRUE(w.results->column_fit->user_sized(2));

    QProcess& second = start_simulator({"--seed", "6", "--cycles", "10", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(second.waitForFinished(120000));
    let_result_files_settle();
    run_online(w, 5);
    ASSERT_GT(w.results->model.rowCount(), rows) << "rows arrived";
    EXPECT_EQ(grid.columnWidth(2), time_width - 40);
    // Another page and back refills the grid.
    w.PageControl->setCurrentWidget(w.Statistics);
    w.PageControl->setCurrentWidget(w.results);
    w.results->filter_box->click();
    w.results->filter_box->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), time_width - 40);

    // "Autosize columns" sizes every column by its texts again, the narrowed one too.
    w.results->autosize_button->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.results->column_fit->user_sized(2));
    EXPECT_GT(grid.columnWidth(2), time_width - 40);
    EXPECT_LT(grid.columnWidth(3), 80) << "autosize narrows the short VN column below the start width";
    run_online(w, 2);
    EXPECT_EQ(cut_texts(grid), QStringList());
}

TEST_F(operator_grids_test, the_display_settings_dialogs_show_their_row_captions_and_values_whole)
{
    Tfrontend_tovra& w = create_window();
    w.go_offline();
    // Whether the row captions are wider than the 100 pixels the columns start with.
    const struct {
        const char* entry;
        bool long_captions;
    } dialogs[] = {{"Settings/History", false},
                   {"Settings/Profiles", true},
                   {"Settings/Spectra", false},
                   {"Settings/Operator display/1", true},
                   {"Settings/Statistics graphs", false},
                   {"Settings/Statistical specifications", true}};
    for (const auto& [entry, long_captions] : dialogs) {
        SCOPED_TRACE(entry);
        bool shown = false;
        const scoped_modal_answers answers([&](QDialog& dialog) {
            auto* grid_dialog = dynamic_cast<Tdialog_prototype*>(&dialog);
            EXPECT_TRUE(grid_dialog);
            if (!grid_dialog)
                return int(QDialog::Rejected);
            shown = true;
            dialog.show();
            QTableView& grid = *grid_dialog->Grid;
            (void)QTest::qWaitFor([&] { return cut_texts(grid).isEmpty(); }, 5000);
            EXPECT_EQ(cut_texts(grid), QStringList());
            EXPECT_GE(grid.columnWidth(2), 100) << "the dialogs' columns start at 100 pixels";
            if (long_captions) {
                EXPECT_GT(grid.columnWidth(1), 100) << "the row captions need more";
            }
            return int(QDialog::Rejected);
        });
        w.menu_entry(entry)->trigger();
        EXPECT_TRUE(shown);
    }
}

}  // namespace
