// A table filled while hidden, as a window fills its grids before it shows them: its columns are
// fitted to what arrived once it is shown, and keep growing as rows arrive while it is shown. Start
// widths given to a hidden table (as a list gives its grid while it reads) hold at once; the texts
// are measured as the table is shown.

#include "foundation/grid_column_fit.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

TEST(grid_column_fit_test, a_grid_filled_while_hidden_fits_its_columns_when_shown)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    QTableView view;
    view.setModel(&model);
    new grid_column_fit(&view, 20);
    view.resize(600, 300);
    for (const char* text : {"short", "a text far wider than the start width of its column"})
        model.appendRow({new QStandardItem(QString::fromLatin1(text)), new QStandardItem(QStringLiteral("x"))});
    QTest::qWait(20);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.columnWidth(0) >= grid_column_fit::needed_width(view, 0); }));
    const int first = view.columnWidth(0);
    EXPECT_GT(first, 100);

    model.appendRow({new QStandardItem(QStringLiteral("a text wider still than the one before it, and wider")),
                     new QStandardItem(QStringLiteral("x"))});
    EXPECT_TRUE(QTest::qWaitFor([&view, first] { return view.columnWidth(0) > first; }));
    EXPECT_GE(view.columnWidth(0), grid_column_fit::needed_width(view, 0));
}

TEST(grid_column_fit_test, start_widths_given_while_hidden_hold_at_once_and_grow_when_shown)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    model.appendRow({new QStandardItem(QStringLiteral("a text far wider than the start width of its column")),
                     new QStandardItem(QStringLiteral("x"))});
    QTableView view;
    view.setModel(&model);
    auto* fit = new grid_column_fit(&view, 20);
    view.resize(600, 300);

    fit->set_start_widths({40, 90});
    EXPECT_EQ(view.columnWidth(0), 40);
    EXPECT_EQ(view.columnWidth(1), 90);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.columnWidth(0) >= grid_column_fit::needed_width(view, 0); }));
    EXPECT_GT(view.columnWidth(0), 100);
    EXPECT_EQ(view.columnWidth(1), std::max(90, grid_column_fit::needed_width(view, 1)));
}
