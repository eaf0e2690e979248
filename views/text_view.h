#pragma once

// One line of text on a view page ("Text view"): in a colour, turned by an angle, aligned to its
// anchor (left, top), as high as the element, translated through the word table while translations
// are on. Its hit area is the drawn text: select_width is set while drawing, so an element never
// drawn is never hit. The label ("Label") shows a display text that "set label" replaces.

#include "views/generic_view.h"
#include "views/view_element_roles.h"

class text_view : public generic_view {
public:
    // "Dummy text" at (100, 100), 2000 x 500, red, angle 0, anchored top left.
    text_view();

    color_ref the_color = 255;
    // Degrees, counter-clockwise.
    int32_t angle = 0;
    // 1 top, 0 centre, -1 bottom.
    int32_t ta_vertical = 1;
    // 1 left, 0 centre, -1 right.
    int32_t ta_horizontal = 1;
    QString translated_name;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;
    // The drawn text's width in place of the frame's.
    bool selected(int32_t x, int32_t y) override;
    int32_t sector(int32_t x, int32_t y) override;
    // Only the anchor moves to the nearest grid lines, even while the position is fixed.
    void snap_to_grid(generic_view* this_grid) override;
    void translate() override;
    // The text view dialog on the name.
    void edit() override;

protected:
    // Draws the text (steps common to every text kind) and sets select_width from it.
    void draw_text(drawing_target& canvas, const QString& text);
    // The text view dialog on the text; true after OK.
    bool edit_text(QString& text);
};

class external_text_view : public text_view, public view_label_target {
public:
    // "Label 1", black, display text "No text assigned to Label 1".
    external_text_view();

    QString display_text;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;
    void edit() override;
    void set_label_text(const QString& text) override;
};
