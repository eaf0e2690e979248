#pragma once

// The windows a layer stack can be dragged onto from the grid of the stacks list. A drop target is
// the widget under the mouse when the drag ends; the windows concerned take part by implementing
// one of these interfaces, and the stacks list decides what the drop does
// (Tlayer_stack_list::gridEndDrag). The simulations take drops on the labels of their panels: the
// label's nearest ancestor that implements the interface is the target. Positions are in the
// target's own pixels. The drawing area of the engine main window is the
// engine_view_image_drop_target of material_drop_targets.h.

#include <cstdint>

class Tlayer_controller;

// The format of a dragged row of the stacks list (the stack's name, UTF-8), for the windows that
// accept it.
inline constexpr const char* layer_stack_drag_format = "application/x-keldo-layer-stack";

class Tlayer_stack_list;

// A spectrum simulation of any kind.
class simulation_stack_drop_target {
public:
    virtual ~simulation_stack_drop_target() = default;
    // The simulation computes with the stack, and its stack-name label shows the stack's name.
    virtual void use_layer_stack(Tlayer_controller& stack) = 0;
};

// A photoluminescence simulation and its absorption distribution; the simulation is also a
// simulation_stack_drop_target.
class photoluminescence_stack_drop_target {
public:
    virtual ~photoluminescence_stack_drop_target() = default;
    // The absorption distribution computes with the stack and shows its name.
    virtual void absorption_use_layer_stack(Tlayer_controller& stack) = 0;
    virtual void parameters_to_controls() = 0;
    // Hands the stack, the angle, the polarization and the excitation wavelength to the absorption
    // distribution.
    virtual void update_dependencies() = 0;
};

// An electric-field distribution.
class field_distribution_stack_drop_target {
public:
    virtual ~field_distribution_stack_drop_target() = default;
    // The distribution computes with the stack and shows its name.
    virtual void use_layer_stack(Tlayer_controller& stack) = 0;
};

// The grid of a layer list (the stacks and weights of a layer-mix spectrum).
class layer_list_drop_target {
public:
    virtual ~layer_list_drop_target() = default;
    // The layer list refers to the stacks of this list from now on.
    virtual void take_layer_stack_list(Tlayer_stack_list& stacks) = 0;
    // Appends an item that refers to the stack with the weight.
    virtual void new_stack_item(Tlayer_controller& stack, float weight) = 0;
};

// The grid of a layer-stack window.
class stack_window_drop_target {
public:
    virtual ~stack_window_drop_target() = default;
    // The window's stack inserts an "Include layer stack" entry for the stack at the row under the
    // point.
    virtual void include_layer_stack_at(int32_t x, int32_t y, Tlayer_controller& stack) = 0;
};

// The grid of a view list.
class view_list_stack_drop_target {
public:
    virtual ~view_list_stack_drop_target() = default;
    // Appends a "Layer stack view" that shows the stack and carries its name.
    virtual void new_layer_stack_view(Tlayer_controller& stack) = 0;
};
