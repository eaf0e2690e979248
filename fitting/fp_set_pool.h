#pragma once

// The pool of named fit-parameter sets ("Fit parameter set pool"), held in memory so that a
// configuration carries its sets. The engine main window stores a set by creating a named entry
// (new_fp_set_with_name) and writing the set into memory_stream_of_last_object.

#include "fitting/fp_set_in_pool.h"
#include "fitting/plain_item_list.h"
#include "objects/nv_generic_list.h"

#include <QBuffer>
#include <QString>

class nv_fp_set_pool : public plain_item_list<fp_set_in_pool, nv_generic_list> {
public:
    explicit nv_fp_set_pool(const QString& name);

    // The stream of the entry added last; null before the first.
    QBuffer* memory_stream_of_last_object = nullptr;

    // Appends an entry with the defaults.
    virtual void new_fp_set();
    // An entry of that name (cut to 30 characters), then the pool window is shown.
    virtual void new_fp_set_with_name(const QString& name);
    void new_item(const QString&) override { new_fp_set(); }
    // The name of the entry (from 1); empty outside the pool.
    QString fp_set_name(int32_t index) const;
    // The stream of the first entry of that name, letter case aside; null when none has it.
    QBuffer* fp_set_stream(const QString& name) const;

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    // The pool has no node in the object tree.
    void update_my_tree_node() override {}

protected:
    std::unique_ptr<fp_set_in_pool> new_plain_item() override;
    Tv_generic_keldo_object* create_view() override;
    void items_changed() override;
};
