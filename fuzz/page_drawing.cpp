#include "fuzz/page_drawing.h"

#include "foundation/plot/drawing_target.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"

namespace {

// Draws nothing; texts are measured with the fonts of a real target.
class discarding_drawing_target final : public drawing_target {
protected:
    void state_changed(state_item) override {}
    void draw_line(QPoint, QPoint) override {}
    void draw_rectangle(const device_rect&) override {}
    void draw_ellipse(const device_rect&) override {}
    void draw_polygon(const QPolygon&) override {}
    void draw_polyline(const QPolygon&) override {}
    void draw_text(QPoint, const QString&) override {}
    QSize measure_text(const QString& text) override
    {
        const QSizeF size = text_size(font(), text);
        return {round_to_int32(size.width()), round_to_int32(size.height())};
    }
};

}  // namespace

void draw_on_fuzz_page(const std::function<void(drawing_target&)>& draw)
{
    discarding_drawing_target page;
    initialize_drawing_globals();
    pixel_maxx = 2970;
    pixel_maxy = 2100;
    current_dc = &page;
    measure_textextent_dc = &page;
    draw(page);
    current_dc = nullptr;
    measure_textextent_dc = nullptr;
}
