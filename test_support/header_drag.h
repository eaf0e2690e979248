#pragma once

// A user's drag of a column border in a table view's header, with the mouse.

class QTableView;

// Drags the right border of the column's header section by dx pixels.
void drag_column_border(QTableView& grid, int column, int dx);
