/*
 * Turns each call on a drawing target into an entry of a log and, on request, into text that a
 * test can compare. State changes and draw calls both end in record, which copies the pen, brush,
 * font, colours and alignment in force into the entry, so one entry can be checked without
 * replaying those before it. describe picks only the fields that belong to the entry's kind, so
 * the text of a line does not tell which pen drew it.
 */
#include "test_support/recording_drawing_target.h"

#include "foundation/plot/font_faces.h"
#include "foundation/rounding.h"

#include <algorithm>

namespace {

using entry_kind = recorded_primitive::kind;

QString color_text(color_ref color)
{
    // Pads to six hex digits, so 255 gives 0x0000ff and 0 gives 0x000000.
    return QStringLiteral("0x%1").arg(color, 6, 16, QLatin1Char('0'));
}

QString points_text(const QPolygon& points)
{
    QStringList parts;
    for (const QPoint& p : points)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

QString pen_text(const logical_pen& pen)
{
    // The position in this table is the style number, so the order must stay. A number past its
    // end is printed as it is: 5 gives "null", 7 gives "7".
    static const char* const styles[] = {"solid", "dash", "dot", "dash-dot", "dash-dot-dot", "null", "inside-frame"};
    const QString style = pen.style < std::size(styles) ? QString::fromLatin1(styles[pen.style])
                                                        : QString::number(pen.style);
    return QStringLiteral("%1 %2 %3").arg(style).arg(pen.width_x).arg(color_text(pen.color));
}

QString font_text(const logical_font& font)
{
    return QStringLiteral("\"%1\" %2 %3 %4").arg(font.face_name).arg(font.height).arg(font.weight).arg(font.escapement);
}

}  // namespace

QString recorded_primitive::describe() const
{
    switch (what) {
    case entry_kind::pen:
        return QStringLiteral("pen ") + pen_text(pen);
    case entry_kind::brush:
        return brush.hollow ? QStringLiteral("brush hollow") : QStringLiteral("brush ") + color_text(brush.color);
    case entry_kind::font:
        return QStringLiteral("font ") + font_text(font);
    case entry_kind::text_color:
        return QStringLiteral("text colour ") + color_text(text_color);
    case entry_kind::background:
        return background_transparent ? QStringLiteral("background transparent")
                                      : QStringLiteral("background ") + color_text(background_color);
    case entry_kind::alignment:
        return QStringLiteral("alignment %1 %2").arg(int(alignment.horizontal)).arg(int(alignment.vertical));
    case entry_kind::line:
        return QStringLiteral("line ") + points_text(points);
    case entry_kind::rectangle:
        return QStringLiteral("rectangle ") + points_text(points);
    case entry_kind::ellipse:
        return QStringLiteral("ellipse ") + points_text(points);
    case entry_kind::polygon:
        return QStringLiteral("polygon ") + points_text(points);
    case entry_kind::polyline:
        return QStringLiteral("polyline ") + points_text(points);
    case entry_kind::text:
        // Both strings go into one arg call, so a %1 or %2 inside the drawn text is not taken for
        // a placeholder.
        return QStringLiteral("text %1 \"%2\" ").arg(points_text(points), text) + font_text(font);
    case entry_kind::picture:
        return QStringLiteral("picture %1 %2x%3").arg(points_text(points)).arg(picture.width()).arg(picture.height());
    }
    // Reached only with a value outside the enumeration, as each kind returns above.
    return {};
}

std::vector<recorded_primitive> recording_drawing_target::entries(recorded_primitive::kind what) const
{
    std::vector<recorded_primitive> found;
    // Copies the matches in log order, so the result stays valid after clear() or further drawing.
    std::copy_if(log.begin(), log.end(), std::back_inserter(found),
                 [what](const recorded_primitive& entry) { return entry.what == what; });
    return found;
}

QStringList recording_drawing_target::describe() const
{
    QStringList lines;
    for (const recorded_primitive& entry : log)
        lines << entry.describe();
    return lines;
}

void recording_drawing_target::record(recorded_primitive::kind what, const QPolygon& points, const QString& text)
{
    recorded_primitive entry;
    entry.what = what;
    entry.points = points;
    entry.text = text;
    // The getters give the state at this moment. An entry for a state change therefore shows the
    // new value only if it was stored before state_changed was called.
    entry.pen = pen();
    entry.brush = brush();
    entry.font = font();
    entry.text_color = text_color();
    entry.background_color = background_color();
    entry.background_transparent = background_transparent();
    entry.alignment = alignment();
    log.push_back(std::move(entry));
}

void recording_drawing_target::state_changed(state_item item)
{
    switch (item) {
    case state_item::pen:
        // Empty points mark an entry without geometry; the kind tells which of the copied state
        // fields changed.
        record(entry_kind::pen, {});
        break;
    case state_item::brush:
        record(entry_kind::brush, {});
        break;
    case state_item::font:
        record(entry_kind::font, {});
        break;
    case state_item::text_color:
        record(entry_kind::text_color, {});
        break;
    case state_item::background:
        record(entry_kind::background, {});
        break;
    case state_item::alignment:
        record(entry_kind::alignment, {});
        break;
    }
}

void recording_drawing_target::draw_line(QPoint from, QPoint to)
{
    record(entry_kind::line, QPolygon({from, to}));
}

void recording_drawing_target::draw_rectangle(const device_rect& bounds)
{
    // The edges are logged as handed over, with no pixel taken off at the right or bottom: left 0,
    // top 0, right 10, bottom 5 is described as "rectangle 0,0 10,5".
    record(entry_kind::rectangle, QPolygon({QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom)}));
}

void recording_drawing_target::draw_ellipse(const device_rect& bounds)
{
    record(entry_kind::ellipse, QPolygon({QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom)}));
}

void recording_drawing_target::draw_polygon(const QPolygon& points)
{
    record(entry_kind::polygon, points);
}

void recording_drawing_target::draw_picture(const device_rect& bounds, const QImage& picture)
{
    record(entry_kind::picture, QPolygon({QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom)}));
    // record has no parameter for an image, so it is added to the entry just appended. Nothing may
    // append to the log between these two lines.
    log.back().picture = picture;
}

void recording_drawing_target::draw_polyline(const QPolygon& points)
{
    record(entry_kind::polyline, points);
}

void recording_drawing_target::draw_text(QPoint reference, const QString& text)
{
    record(entry_kind::text, QPolygon({reference}), text);
}

QSize recording_drawing_target::measure_text(const QString& text)
{
    // Measuring uses the font currently set and adds no entry, so code that measures before it
    // draws leaves the same log as code that does not.
    const QSizeF size = text_size(font(), text);
    return {round_to_int32(size.width()), round_to_int32(size.height())};
}
