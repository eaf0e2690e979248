#pragma once

// The engine's list of in-stack distributions (field, absorption, local absorption and local
// field). Every new distribution computes on the engine's stacks, starting with the first one;
// the engine's recomputation recomputes only the distributions with "Automatic update".

#include "objects/nv_generic_list.h"

class Tlayer_stack_list;

class nv_distribution_list : public nv_generic_list {
public:
    explicit nv_distribution_list(const QString& name = QStringLiteral("Distribution list"));

    // The engine's stacks (not owned), handed to every new item.
    Tlayer_stack_list* layer_stacks = nullptr;

    // Appends a distribution of the type, bound to the first stack, with its window closed; any
    // other type is reported and nothing is created.
    void new_item(const QString& type_text) override;
    // Every distribution with "Automatic update" recomputes; the others keep their results.
    void update_data() override;
};
