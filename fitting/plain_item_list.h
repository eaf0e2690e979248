#pragma once

// A list over items of one plain class (no engine objects), in either object model (List is
// Tgeneric_list or nv_generic_list): the list owns them in items, shows them in the grid of the
// typed object list, and stores them as the list stream with each item's own stream alone (no
// type text) unless store_action and load_action say otherwise. The base list's own item list
// stays empty.

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "objects/generic_list.h"

#include <QIODevice>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class Item, class List = Tgeneric_list>
class plain_item_list : public List {
public:
    template <class... Args>
        requires std::is_constructible_v<List, Args...>
    explicit plain_item_list(Args&&... args) : List(std::forward<Args>(args)...)
    {
    }
    ~plain_item_list() override { items.clear(); }

    std::vector<std::unique_ptr<Item>> items;

    int32_t no_items() const { return int32_t(items.size()); }
    int32_t item_count() const override { return no_items(); }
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

    // Appends the item; the grid grows by a row when it has fewer rows than items + 1. While a
    // stream is read, the grid, the tree and items_changed wait for its end.
    Item& append(std::unique_ptr<Item> added)
    {
        items.push_back(std::move(added));
        if (this->row_count < no_items() + 1)
            this->row_count = no_items() + 1;
        if (reading_items_)
            return *items.back();
        this->table_changed();
        rebuild_item_nodes();
        items_changed();
        return *items.back();
    }
    // Deletes the item of the current row when it may go (items_may_go); rows shrink, at least 2
    // stay.
    void delete_item() override
    {
        if (row_item(this->grid_row) && this->items_may_go({this->grid_row - 1}, QStringLiteral("Delete")))
            remove_at(this->grid_row - 1);
    }
    void delete_item_no_question() override
    {
        if (row_item(this->grid_row))
            remove_at(this->grid_row - 1);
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
        rebuild_item_nodes();
        items_changed();
    }

    // The base section, the column widths, a 16-bit count, every item's stream and the list's own
    // block.
    void store_config(QIODevice& stream) override
    {
        generic_keldo_object::store_config(stream);
        this->store_column_widths(stream);
        write_int16(stream, static_cast<int16_t>(no_items()));
        for (int32_t i = 0; i < no_items(); ++i)
            store_action(i, stream);
        store_after_items(stream);
    }
    // Replaces the items with those of the stream; a stream that fails leaves the items as they
    // were and raises.
    void load_config(QIODevice& stream) override
    {
        std::vector<std::unique_ptr<Item>> before;
        before.swap(items);
        const int32_t rows_before = this->row_count;
        try {
            generic_keldo_object::load_config(stream);
            this->read_column_widths(stream, true);
            const int16_t n = read_int16(stream);
            this->row_count = 1;
            reading_items_ = true;
            for (int32_t k = 0; k < n; ++k)
                load_action(k, stream);
            reading_items_ = false;
            load_after_items(stream);
        } catch (...) {
            reading_items_ = false;
            items.swap(before);
            this->row_count = rows_before;
            this->table_changed();
            rebuild_item_nodes();
            items_changed();
            throw;
        }
        this->row_count = std::max(no_items() + 1, 2);
        this->grid_row = 1;
        this->grid_col = 1;
        this->table_changed();
        rebuild_item_nodes();
        items_changed();
        this->after_list_read(false);
    }
    // The list's node, then one child node per item (while the object tree is in use).
    void create_treeview_item(QTreeWidgetItem* parent) override
    {
        List::create_treeview_item(parent);
        rebuild_item_nodes();
    }
    void update_my_tree_node() override
    {
        List::update_my_tree_node();
        rebuild_item_nodes();
    }

    // The item's stream alone.
    void store_action(int32_t index, QIODevice& stream) override
    {
        if (Item* item = item_at(index))
            item->store_config(stream);
    }
    // A new item (new_plain_item) reads its stream; the list is marked changed.
    void load_action(int32_t, QIODevice& stream) override
    {
        std::unique_ptr<Item> made = new_plain_item();
        if (!made)
            throw stream_read_error();
        Item& added = append(std::move(made));
        this->data_changed = true;
        added.load_config(stream);
    }
    // A finished cell edit goes to the row item's accept_value (column, text); a taken text marks
    // the list changed. The grid is repainted.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override
    {
        if constexpr (requires(Item& i) { i.accept_value(column, text); })
            if (Item* item = row_item(row); item && item->accept_value(column, text))
                this->data_changed = true;
        this->repaint_table();
    }
    // The item's colour for rows with an item, for items that keep one.
    color_ref cell_color(int32_t row, int32_t column) override
    {
        if constexpr (requires(Item& i) { i.color_in_list; })
            if (const Item* item = row_item(row))
                return item->color_in_list;
        return List::cell_color(row, column);
    }
    void save_color(color_ref colour, int32_t row) override
    {
        if constexpr (requires(Item& i) { i.color_in_list; })
            if (Item* item = row_item(row)) {
                item->color_in_list = colour;
                this->repaint_table();
            }
    }

protected:
    // An item with the defaults, for load_action; lists that read their items with the base's
    // load_action give one.
    virtual std::unique_ptr<Item> new_plain_item() { return nullptr; }
    // A block of the list's own behind the items; nothing in the base. A block that fails to read
    // fails the whole list stream.
    virtual void store_after_items(QIODevice&) {}
    virtual void load_after_items(QIODevice&) {}
    // Runs after items were added, removed or read; nothing in the base.
    virtual void items_changed() {}
    // Whether the item at the position may be deleted, having said why not; true in the base.
    virtual bool may_delete(int32_t) { return true; }
    // No running work holds the item, and may_delete agrees.
    bool item_may_go(int32_t index, const QString& action) override
    {
        const Item* doomed = item_at(index);
        return !doomed || (refuse_while_held(doomed, action) && may_delete(index));
    }

    // For items with tree nodes: the children of the list's node anew, one per item, keeping the
    // node's expanded state.
    void rebuild_item_nodes()
    {
        if constexpr (requires(Item& i, QTreeWidgetItem* n) {
                          i.my_tree_node = n;
                          i.create_treeview_item(n);
                      }) {
            QTreeWidgetItem* node = this->my_tree_node;
            if (!use_treeview || !node)
                return;
            const bool expanded = node->isExpanded();
            for (const auto& item : items)
                item->my_tree_node = nullptr;
            qDeleteAll(node->takeChildren());
            for (const auto& item : items)
                item->create_treeview_item(node);
            node->setExpanded(expanded);
        }
    }

    // False, with nothing removed, when the list keeps its items now (list_lets_items_go).
    bool remove_at(int32_t index)
    {
        if (!this->list_lets_items_go())
            return false;
        items.erase(items.begin() + index);
        if (this->row_count > 2)
            --this->row_count;
        this->grid_row = std::clamp(this->grid_row, 1, this->row_count - 1);
        this->table_changed();
        rebuild_item_nodes();
        items_changed();
        return true;
    }

private:
    // Set while load_config reads the items.
    bool reading_items_ = false;
};
