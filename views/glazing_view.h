#pragma once

// The build-up of a glazing unit ("Glazing view") from its composition string: panes, cavities
// ("G:") and interlayers ("F:") separated by slashes, with the tags "(T)" tempered, "(L)" and "(R)"
// coated on that side, "(L,T)" and "(R,T)". The element's name chooses the display: "style 99" a
// cross-section sketch of up to five columns (pane, cavity, pane, cavity, pane), "style 1" the
// composition as written, any other the composition without tags. The composition is set from
// outside only and is not stored: the stream is the lines view's.

#include "views/lines_view.h"

class glazing_view : public lines_view, public view_glazing_element {
public:
    glazing_view();

    QString component_string;
    // 0 text without tags, 1 the original text, 99 the sketch; taken from the name at every
    // drawing.
    int32_t display_mode = 0;
    color_ref coating_color = 0x808080;
    color_ref glass_color = 0xFFD67A;
    color_ref gas_color = 0xC0C0C0;
    color_ref foil_color = 0xCFCFCF;
    QString interior_text = QStringLiteral("Interior");
    QString exterior_text = QStringLiteral("Exterior");

    // The two side words from the word table; nothing else.
    void translate() override;
    void draw(drawing_target& canvas) override;
    void set_component_string(const QString& composition) override;

    // The composition as the text modes show it.
    QString composition_text(int32_t mode) const;
    // The items of the composition, trimmed, from the exterior side.
    QStringList items() const;

private:
    struct column {
        int32_t left, top, right, bottom;
        bool left_arrow, right_arrow;
    };

    void draw_mfg(drawing_target& canvas);
    void draw_single_glass(drawing_target& canvas, const column& c, const QString& item);
    void draw_gas(drawing_target& canvas, const column& c, const QString& item);
    void draw_stack(drawing_target& canvas, const column& c, const QStringList& layers, int32_t index_top,
                    int32_t index_bottom);
    // The glass of a pane or band: the picture when tempered, else glass_color, and the coating
    // bars.
    void draw_glass(drawing_target& canvas, const device_rect& area, const QString& item);
    void draw_side_words(drawing_target& canvas, const column& c);
};
