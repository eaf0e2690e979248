/*
 * Holds fit-parameter sets in memory and hands out pointers to their streams. A caller that stores
 * a set adds an entry and then writes through memory_stream_of_last_object, so the new entry has
 * to be the last one. The streams belong to the entries, and a pointer to one ends with its entry.
 */
#include "fitting/fp_set_pool.h"

nv_fp_set_pool::nv_fp_set_pool(const QString& name) : plain_item_list<fp_set_in_pool, nv_generic_list>(name)
{
    type_spec = type_name(QStringLiteral("Fit parameter set pool"));
    set_columns({30, 200});
    item_kinds.clear();
    type_selection_texts.clear();
}

std::unique_ptr<fp_set_in_pool> nv_fp_set_pool::new_plain_item()
{
    return std::make_unique<fp_set_in_pool>();
}

void nv_fp_set_pool::new_fp_set()
{
    append(new_plain_item());
}

void nv_fp_set_pool::new_fp_set_with_name(const QString& name)
{
    new_fp_set();
    items.back()->accept_value(1, name);
    show();
}

void nv_fp_set_pool::items_changed()
{
    // Taken anew from the last entry, so that it does not keep pointing into a deleted one.
    memory_stream_of_last_object = items.empty() ? nullptr : &items.back()->my_memory_stream;
}

QString nv_fp_set_pool::fp_set_name(int32_t index) const
{
    // The index counts from 1 and item_at from 0.
    const fp_set_in_pool* entry = item_at(index - 1);
    return entry ? entry->name : QString();
}

QBuffer* nv_fp_set_pool::fp_set_stream(const QString& name) const
{
    for (const auto& entry : items)
        if (entry->name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry->my_memory_stream;
    return nullptr;
}

QString nv_fp_set_pool::column_name(int32_t column)
{
    return column == 1 ? QStringLiteral("Name") : QString();
}

QString nv_fp_set_pool::cell_name(int32_t row, int32_t column)
{
    const fp_set_in_pool* entry = row_item(row);
    return entry ? entry->string_out(column) : QString();
}

Tv_generic_keldo_object* nv_fp_set_pool::create_view()
{
    Tv_generic_keldo_object* view = nv_generic_list::create_view();
    // The pool has no item kinds to choose from, so the selection box is hidden.
    if (auto* parts = dynamic_cast<list_window*>(view))
        parts->Type_selection->hide();
    return view;
}
