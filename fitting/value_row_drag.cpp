/*
 * Turns a drop on a view page into a new element, created before its item is bound.
 */
#include "fitting/value_row_drag.h"

#include "materials/material_drop_targets.h"

void drop_value_row(QObject* target, const QString& element_type, int32_t position)
{
    auto* page = grid_drop_target<view_page_drop_target>(target);
    if (!page)
        return;
    page->new_item(element_type);
    page->set_value_item_of_last(position);
    page->repaint_view_grid();
}
