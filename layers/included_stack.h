#pragma once

// The entry that stands for all layers of another stack of the configuration, upright or upside
// down.

#include "layers/flattened_stack.h"
#include "layers/layer.h"

#include <vector>

class Tlayer_controller;
class Tlayer_stack_list;

class sub_layer_stack : public generic_layer {
public:
    explicit sub_layer_stack(const QString& name);

    // The included stack, or null; used only while the_list still holds it.
    Tlayer_controller* the_pointer = nullptr;
    // The list of stacks it may refer to, or null.
    Tlayer_stack_list* the_list = nullptr;
    // 0-based position of the included stack in the_list, as stored.
    int32_t the_index = 0;
    bool inverted = false;

    // The included stack while the_list holds it; null otherwise.
    Tlayer_controller* included() const;

    // Appends the included stack's flattened layers between its halfspaces, each without rough
    // interface: bottom-up as they are, or inverted (top-down, measured coatings replaced by their
    // inverted twins). A stack that includes itself through its included stacks is reported
    // ("Error! You cannot enter a layer stack as a sublayer in itself."), switches
    // configuration_still_ok off and appends nothing.
    void copy_to(std::vector<flattened_layer>& external_layer_list);
    // Every entry of the included stack updates itself for the point.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    // The stack at the_index of the_list becomes the included stack; an index the list does not
    // hold is reported and leaves the entry without stack.
    void update_after_loading() override;
    // The included stack's caption; empty without one.
    QString the_name() const;
    // Column 1 "Included layer stack", 4 the name, 5 "Inverted" or "Not inverted".
    QString string_out(int32_t n) override;
    color_ref color_in_list() override;
    float sheet_resistance() override;

    // The base stream, the stack's position (renewed before writing) and from generation 2.73 on
    // the orientation.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;

private:
    // Set while the entry's stack is being visited, so that a cycle is never followed again.
    bool busy_ = false;
};

// Whether stack includes target, directly or through the stacks it includes.
bool stack_includes(const Tlayer_controller& stack, const Tlayer_controller* target);
