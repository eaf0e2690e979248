#pragma once

// The stack the stack benchmarks compute on: air, layers alternating between n 2.35 and 1.46
// (k 1e-4) with thicknesses from 67 nm on in steps of 7 nm, glass of n 1.52.

#include "bench/bench_application.h"
#include "layers/layer_controller.h"
#include "layers/layer_kinds.h"
#include "layers/layer_stack_list.h"
#include "layers/tests/material_fixture.h"
#include "objects/model_flags.h"

namespace bench_models {

// Created first, so that the widgets of the model find the application.
struct application_first {
    application_first() { bench_application(); }
};

struct alternating_stack_model : application_first {
    test_materials materials;
    Tlayer_stack_list stacks;

    explicit alternating_stack_model(int layers)
    {
        configuration_still_ok = true;
        materials.add_index(QStringLiteral("High"), 2.35);
        materials.add_index(QStringLiteral("Low"), 1.46, 1e-4);
        materials.add_index(QStringLiteral("Glass"), 1.52);
        stacks.the_df_list = &materials;
        add_stack(layers, 60);
    }

    // A further stack of the list: the alternating layers with thicknesses from first_nm + 7 nm on.
    Tlayer_controller& add_stack(int layers, int first_nm)
    {
        Tlayer_controller& stack = *stacks.new_layer_stack();
        for (int k = 0; k < layers; ++k) {
            stack.grid_row = 2;
            stack.new_item(QStringLiteral("Thin film"));
        }
        for (int k = 1; k <= layers; ++k) {
            stack.assign_material_to_layer(k % 2 ? QStringLiteral("High") : QStringLiteral("Low"), k);
            dynamic_cast<simple_layer&>(*stack.entry(k)).thickness = float(first_nm + 7 * k) * 1e-7f;
        }
        stack.assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
        return stack;
    }

    Tlayer_controller& stack() { return *stacks.stack(0); }
};

}  // namespace bench_models
