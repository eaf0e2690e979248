#pragma once

// Dragging a row of the optical functions or the final numbers onto a view page: after a move of 5
// pixels with the left button held on the list window's grid, the current row is dragged; dropped on
// the grid of a view page it becomes an element of the list's view kind bound to the row's item.

#include "objects/grid_drag.h"
#include "objects/list_window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// On the grid of a view page: a new element of the type, bound to the item at the position (from
// 0) of its engine list; the page repaints. Nothing elsewhere.
void drop_value_row(QObject* target, const QString& element_type, int32_t position);

// Starts the row drags of the window's grid for the List it shows (row_item, grid_row,
// gridEndDrag): a row without an item is not dragged. The data is the grid row as text.
template <class List>
void drag_value_rows(list_window& window, const char* format)
{
    new grid_drag_starter(*window.grid, 5, [&window, format] {
        auto* list = dynamic_cast<List*>(window.shown_list());
        if (!list)
            return;
        window.store_cell();
        if (!list->row_item(list->grid_row))
            return;
        const drag_end end = run_drag(*window.grid, format, QByteArray::number(list->grid_row));
        list->gridEndDrag(end.target, end.x, end.y);
    });
}
