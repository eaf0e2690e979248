#include "test_support/header_drag.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

void drag_column_border(QTableView& grid, int column, int dx)
{
    QWidget* handle = grid.horizontalHeader()->viewport();
    const QHeaderView& header = *grid.horizontalHeader();
    const QPoint border(header.sectionViewportPosition(column) + header.sectionSize(column) - 1, header.height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, border);
    QTest::mouseMove(handle, border + QPoint(dx / 2, 0));
    QTest::mouseMove(handle, border + QPoint(dx, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, border + QPoint(dx, 0));
}
