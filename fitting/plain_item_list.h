#pragma once

// A list window over items of one plain class (no engine objects): the list owns them in items,
// shows them in the grid of the typed object list, and stores them as the list stream with each
// item's own stream alone (no type text). The base list's own item list stays empty. List is the
// typed list of either object model (Tgeneric_list or nv_generic_list).

#include "foundation/byte_stream.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_list.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class Item, class List = Tgeneric_list>
class plain_item_list : public List {
    using root = std::conditional_t<List::old_model, Tgeneric_keldo_object, nv_generic_keldo_object>;

public:
    using List::grid_col;
    using List::grid_row;
    using List::row_count;
    using List::table_changed;

    template <class... Args>
        requires std::is_constructible_v<List, Args...>
    explicit plain_item_list(Args&&... args) : List(std::forward<Args>(args)...)
    {
    }
    ~plain_item_list() override { items.clear(); }

    std::vector<std::unique_ptr<Item>> items;

    int32_t no_items() const { return int32_t(items.size()); }
    // The item at the 0-based position; null outside the list.
    Item* item_at(int32_t index) const
    {
        return index >= 0 && index < no_items() ? items[size_t(index)].get() : nullptr;
    }
    // The item of the grid row (from 1); null for rows without one.
    Item* row_item(int32_t row) const { return item_at(row - 1); }
    // The 0-based position of the item; -1 when the list does not hold it.
    int32_t position_of(const Item* wanted) const
    {
        for (int32_t i = 0; i < no_items(); ++i)
            if (items[size_t(i)].get() == wanted)
                return i;
        return -1;
    }

    // Appends the item; the grid grows by a row when it has fewer rows than items + 1.
    Item& append(std::unique_ptr<Item> added)
    {
        items.push_back(std::move(added));
        if (row_count < no_items() + 1)
            row_count = no_items() + 1;
        table_changed();
        items_changed();
        return *items.back();
    }
    // Deletes the item of the current row when may_delete agrees; rows shrink, at least 2 stay.
    void delete_item() override
    {
        if (row_item(grid_row) && may_delete(grid_row - 1))
            remove_at(grid_row - 1);
    }
    void delete_item_no_question() override
    {
        if (row_item(grid_row))
            remove_at(grid_row - 1);
    }
    void delete_last_item_no_question() override
    {
        if (!items.empty())
            remove_at(no_items() - 1);
    }
    void clear() override
    {
        while (!items.empty())
            items.pop_back();
        List::clear();
        items_changed();
    }

    // The base section, the column widths, a 16-bit count, every item's stream and the list's own
    // block.
    void store_config(QIODevice& stream) override
    {
        root::store_config(stream);
        this->store_column_widths(stream);
        write_int16(stream, static_cast<int16_t>(no_items()));
        for (int32_t i = 0; i < no_items(); ++i)
            this->store_action(i, stream);
        store_after_items(stream);
    }
    // Replaces the items with those of the stream; a stream that fails leaves the items as they
    // were and raises.
    void load_config(QIODevice& stream) override
    {
        std::vector<std::unique_ptr<Item>> before;
        before.swap(items);
        const int32_t rows_before = row_count;
        try {
            root::load_config(stream);
            this->read_column_widths(stream, true);
            const int16_t n = read_int16(stream);
            row_count = 1;
            for (int32_t k = 0; k < n; ++k)
                this->load_action(k, stream);
            load_after_items(stream);
        } catch (...) {
            items.swap(before);
            row_count = rows_before;
            table_changed();
            items_changed();
            throw;
        }
        row_count = std::max(no_items() + 1, 2);
        grid_row = 1;
        grid_col = 1;
        table_changed();
        items_changed();
    }

protected:
    // A block of the list's own behind the items; nothing in the base. A block that fails to read
    // fails the whole list stream.
    virtual void store_after_items(QIODevice&) {}
    virtual void load_after_items(QIODevice&) {}
    // Runs after items were added, removed or read; nothing in the base.
    virtual void items_changed() {}
    // Whether the item at the position may be deleted; true in the base.
    virtual bool may_delete(int32_t) { return true; }

    void remove_at(int32_t index)
    {
        items.erase(items.begin() + index);
        if (row_count > 2)
            --row_count;
        grid_row = std::clamp(grid_row, 1, row_count - 1);
        table_changed();
        items_changed();
    }
};
