#pragma once

// The view element of one integral quantity of the coating-design window's quantity list, bound by
// its index in that list. It writes the quantity's name and value (and target) as text, or, for
// some kinds, draws: colour patches, colour values and chromaticity charts of a colour view, the
// virtual tower's facade, the colour plot of a dominant wavelength, the rating of a sound
// insulation quantity, and the plots, colour bars and cylinder of a colour angle variation. The
// display mode chooses among what the quantity's kind offers.

#include "views/generic_view.h"

#include <QString>

#include <cstdint>

class integral_quantity;
class TView_list;

class int_quant_view : public generic_view {
public:
    // "Dummy name" at (100, 100), 4000 x 400, mode 0, unbound, black.
    int_quant_view();

    // Not owned; null when unbound.
    integral_quantity* the_quantity = nullptr;
    // Index of the quantity in the coating-design window's list; -1 when it is not there.
    int32_t list_index = 0;
    color_ref the_color = 0;
    int32_t mode = 0;

    // update_list_index first; then the base stream, the index, the colour (from generation 2.18)
    // and the mode (above 2.36; absent: mode 0).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The mode dialog of the quantity's kind, then for most kinds the colour dialog.
    void edit() override;
    // A colour angle variation's data to the workbook; nothing for other kinds.
    void export_action() override;
    void draw(drawing_target& canvas) override;
    // Binds the quantity at list_index of the coating-design window's list; another owner leaves
    // the element unbound with a line on the message board.
    void update_int_quant_pointers() override;
    // 1 the quantity's nickname (or full name) or "No reference"; 6 "Integral quantity".
    QString column_name(int32_t column) override;
    // Refuses the shown quantity: "Object used in view - delete operation not allowed!".
    bool delete_ok(generic_keldo_object* the_object) override;
    void take_source(generic_keldo_object* source) override;
    // The quantity's place in the coating-design window's list (-1 when not there); another owner
    // gives "Error: Movrel not found as owner of this list!".
    void update_list_index();

private:
    QString quantity_name() const;
    void draw_text_presentation(drawing_target& canvas);
    void draw_colour_view(drawing_target& canvas);
    void draw_chart(drawing_target& canvas);
    void draw_sound_insulation(drawing_target& canvas);
    // True when the mode is one of the colour variation's own presentations.
    bool draw_colour_variation(drawing_target& canvas);
    void draw_variation_plot(drawing_target& canvas, bool angle_plot);
    void draw_variation_rectangles(drawing_target& canvas, bool fitted);
    void draw_cylinder(drawing_target& canvas);
};

// Whether an element of the page shows a pane temperature (either family).
bool view_contains_temperature_object(TView_list& page);
