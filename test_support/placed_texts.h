#pragma once

// Where the texts of a recorded drawing lie, for the tests that want them apart.

#include "foundation/plot/font_faces.h"
#include "test_support/recording_drawing_target.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

struct placed_text {
    QString text;
    QRectF bounds;
};

// The rectangle a text entry covers, placed by its alignment at the reference point and turned with
// its baseline about that point; false for a text turned by other than a right angle.
inline bool text_bounds(const recorded_primitive& entry, QRectF& bounds)
{
    const QSizeF size = text_size(entry.font, entry.text);
    QPointF corner;
    if (entry.alignment.horizontal == horizontal_text_alignment::center)
        corner.rx() -= size.width() / 2;
    else if (entry.alignment.horizontal == horizontal_text_alignment::right)
        corner.rx() -= size.width();
    if (entry.alignment.vertical != vertical_text_alignment::top)
        corner.ry() -= size.height();
    const QRectF unturned(corner, size);
    const QPointF reference = entry.points.front();
    switch ((entry.font.escapement % 3600 + 3600) % 3600) {
    case 0:
        bounds = unturned.translated(reference);
        return true;
    case 900:  // reading upwards: the text's width runs up from the reference
               // point
        bounds = QRectF(reference.x() + unturned.top(), reference.y() - unturned.right(), size.height(), size.width());
        return true;
    case 2700:  // reading downwards
        bounds =
            QRectF(reference.x() - unturned.bottom(), reference.y() + unturned.left(), size.height(), size.width());
        return true;
    default:
        return false;
    }
}

// The unturned, non-blank texts of a drawing with the rectangles they cover, placed by their
// alignment at the reference point.
inline std::vector<placed_text> placed_texts(const recording_drawing_target& canvas)
{
    std::vector<placed_text> placed;
    for (const recorded_primitive& entry : canvas.entries(recorded_primitive::kind::text)) {
        QRectF bounds;
        if (entry.font.escapement != 0 || entry.text.trimmed().isEmpty() || !text_bounds(entry, bounds))
            continue;
        placed.push_back({entry.text, bounds});
    }
    return placed;
}

// The texts of the drawing that run into each other, as "a / b".
inline QStringList overlapping_texts(const recording_drawing_target& canvas)
{
    const std::vector<placed_text> placed = placed_texts(canvas);
    QStringList found;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            if (placed[i].bounds.intersects(placed[j].bounds))
                found << placed[i].text + QStringLiteral(" / ") + placed[j].text;
    return found;
}
