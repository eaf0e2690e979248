#pragma once

// A cross-section sketch of one layer stack ("Layer stack view"): the half spaces as bands with a
// wavy outer edge, each layer a band in its colour (incoherent layers with a wavy break, rough
// interfaces jagged), the material and thickness written into bands high enough. The bands are
// all `height` high, or, with a scale, as high as their thickness. The layer view ("Layer view")
// shows the profile of a concentration gradient layer.

#include "objects/object_ref.h"
#include "views/generic_view.h"

class Tlayer_controller;
class generic_layer;
struct flattened_layer;

class layer_stack_view : public generic_view {
public:
    // "Dummy name" at (5000, 8000), 2000 x 500, unscaled.
    layer_stack_view();

    // Position of the stack in the layer stack list; -1 when the element had none at storing.
    int32_t the_index = 0;
    // Negative: every band `height` high; positive: `height` stands for this many micrometres.
    float height_in_microns = -1.0f;
    // Not owned.
    object_ref<generic_keldo_object> the_object;

    // A layer stack also gives the element its name.
    void take_source(generic_keldo_object* source) override;
    // False, with a message, for the bound stack.
    bool delete_ok(generic_keldo_object* the_object_to_delete) override;
    // Asks for height_in_microns until the answer is a number.
    void click(int32_t x, int32_t y, bool shift) override;
    // Shows the stack's window, sizeable.
    void edit() override;
    void draw(drawing_target& canvas) override;
    // The area of the last sketch: from the upper half space's outer edge to the lower one's.
    bool selected(int32_t x, int32_t y) override;
    int32_t sector(int32_t x, int32_t y) override;
    // Left, right edge and top to the grid, even while locked.
    void snap_to_grid(generic_view* this_grid) override;
    void update_pointers() override;
    // The base stream, the index and above generation 3.97 the scale.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    bool scaled() const { return height_in_microns > 0; }
    void draw_layer(drawing_target& canvas, const flattened_layer& layer, int32_t k, float& y);
    void draw_half_space(drawing_target& canvas, const flattened_layer& layer, bool upper, int32_t n, float y);
    void centred_text(drawing_target& canvas, int32_t l, int32_t r, int32_t y, const QString& text);
};

class layer_view : public generic_view {
public:
    // "Dummy name" at (5000, 8000), 2000 x 500.
    layer_view();

    int32_t the_layer_stack_index = 0;
    int32_t the_layer_index = 0;
    // Not owned.
    object_ref<Tlayer_controller> the_layer_stack;
    object_ref<generic_keldo_object> the_layer;

    // A layer gives its name, and the stack holding it is looked up in the engine's stacks.
    void take_source(generic_keldo_object* source) override;
    // False, with a message, for the bound layer and its stack.
    bool delete_ok(generic_keldo_object* the_object_to_delete) override;
    // Shows a concentration gradient's profile window, sizeable.
    void edit() override;
    // The profile of a concentration gradient in the frame (also while hidden); pen 1 always.
    void draw(drawing_target& canvas) override;
    void update_pointers() override;
    // The base stream, then the stack's and the layer's positions (-1 when missing).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
