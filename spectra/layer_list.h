#pragma once

// The layer list ("Layer list"): the stacks of a sample whose illuminated area holds regions of
// different layer stacks, each with its weight (its area fraction). Entries are made by dropping a
// stack from the stacks list on the grid; they refer to stacks of the_layer_stack_list and are
// stored by their position in it.

#include "layers/layer_stack_drop_targets.h"
#include "spectra/entry_list.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class Tlayer_controller;
class Tlayer_stack_list;

struct tlayer_entry {
    // Null while the entry has no stack.
    Tlayer_controller* the_layer_stack = nullptr;
    float weight = 1.0f;
    // The stack's position in the stacks list as last stored or read; -1 for a new entry.
    int32_t index = -1;
};

class Tlayer_list : public entry_list<tlayer_entry>, public layer_list_drop_target {
    Q_OBJECT

public:
    explicit Tlayer_list(QWidget* owner = nullptr);

    // The list in which the entries' stacks are found.
    Tlayer_stack_list* the_layer_stack_list = nullptr;
    // Entries count from 1; any other i gives 0 or an empty text, or changes nothing.
    virtual float get_weight(int32_t i);
    // "Weight of " and the name of the entry's stack.
    virtual QString get_stack_name(int32_t i);
    virtual void set_weight(int32_t i, float value);

    // Whether an entry refers to the object.
    bool uses_stack(const generic_keldo_object* the_object) const;

    // ---- Drops from the stacks list ----
    void take_layer_stack_list(Tlayer_stack_list& stacks) override { the_layer_stack_list = &stacks; }
    void new_stack_item(Tlayer_controller& stack, float weight) override;

    // ---- The list ----
    // Appends an entry without stack, index -1, weight 1, whatever the type text.
    void new_item(const QString& type_text) override;
    // 1 "Name", 2 "Weight".
    QString column_name(int32_t column) override;
    // The stack's name, or the weight with width 10 and 4 decimals.
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override { return valid(row) && column == 2; }
    // Column 2 takes a text that is wholly a number as the weight; anything else is ignored.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    // Refuses (with a message) the deletion of a stack an entry uses.
    bool delete_ok(generic_keldo_object* the_object) override;

    // ---- Stream: the list section with the stack's position and the weight per entry ----
    // An entry whose stack is not in the_layer_stack_list is stored with the position -1; an entry
    // read back with a position that names no stack has none (reported on the message board).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
