#pragma once

#include "foundation/plot/drawing_target.h"
#include "foundation/plot/metafile_recorder.h"

// A drawing target that records what is drawn into a metafile, one record per primitive, so that
// the same drawing code makes the picture on screen and in the metafile. It starts by recording
// its initial drawing state (pen, brush, font, colours, alignment, alternate filling); every
// change of the state creates the new object, selects it and deletes the one it replaces. Texts
// are measured with the fonts as they are drawn on screen.
class metafile_drawing_target final : public drawing_target {
public:
    explicit metafile_drawing_target(metafile_recorder& recorder);
    ~metafile_drawing_target() override;

protected:
    void state_changed(state_item item) override;
    void draw_line(QPoint from, QPoint to) override;
    void draw_rectangle(const device_rect& bounds) override;
    void draw_ellipse(const device_rect& bounds) override;
    void draw_polygon(const QPolygon& points) override;
    void draw_polyline(const QPolygon& points) override;
    void draw_text(QPoint reference, const QString& text) override;
    QSize measure_text(const QString& text) override;

private:
    // Selects the new object in place of the one in slot.
    void replace(uint32_t& slot, uint32_t created);

    metafile_recorder& recorder_;
    uint32_t pen_slot_;
    uint32_t brush_slot_;
    uint32_t font_slot_;
    // The position the metafile's device context has, so that lines start with a move only
    // where needed.
    QPoint recorded_position_;
};
