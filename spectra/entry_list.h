#pragma once

// A list window over plain entries of one kind (an angle with its weight, a stack with its weight):
// the entries are the list's rows, the base item list stays empty.

#include "objects/generic_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <class Entry>
class entry_list : public Tgeneric_list {
public:
    explicit entry_list(QWidget* owner) : Tgeneric_list(owner) {}

    std::vector<Entry> entries;

    int32_t no_entries() const { return int32_t(entries.size()); }

    // Removes the entry of the current row.
    void delete_item() override
    {
        if (!valid(grid_row))
            return;
        entries.erase(entries.begin() + (grid_row - 1));
        grid_row = std::clamp(grid_row, 1, std::max(no_entries(), 1));
        entries_changed();
    }
    void delete_item_no_question() override { delete_item(); }
    void clear() override
    {
        entries.clear();
        Tgeneric_list::clear();
    }

protected:
    // Entries count from 1.
    bool valid(int32_t i) const { return i >= 1 && i <= no_entries(); }
    // The table follows the entries.
    void entries_changed()
    {
        row_count = std::max(no_entries() + 1, 2);
        table_changed();
    }
};
