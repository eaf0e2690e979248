#include "fuzz/page_drawing.h"

#include "foundation/plot/drawing_target.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"

#include <QHash>

#include <utility>
#include <vector>

namespace {

// Draws nothing; texts are measured with the fonts of a real target. The sizes are kept for the
// run per font and text: the labels of one drawing come back with every input, and shaping them
// anew cost more than the drawing code around them.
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
        QHash<QString, QSize>& sizes = sizes_of(font());
        if (const auto known = sizes.constFind(text); known != sizes.constEnd())
            return *known;
        const QSizeF size = text_size(font(), text);
        return sizes.insert(text, {round_to_int32(size.width()), round_to_int32(size.height())}).value();
    }

private:
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static QHash<QString, QSize>& sizes_of(const logical_font& font)
    {
        constexpr size_t most_fonts = 64;
        constexpr qsizetype most_texts = 4096;
        static auto& known = *new std::vector<std::pair<logical_font, QHash<QString, QSize>>>;
        for (auto& [measured, sizes] : known)
            if (measured == font) {
                if (sizes.size() >= most_texts)
                    sizes.clear();
                return sizes;
            }
        if (known.size() >= most_fonts)
            known.clear();
        return known.emplace_back(font, QHash<QString, QSize>()).second;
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
