/*
 * Forwards drawing calls to a recorder and keeps the recorder's state in step with that of the
 * drawing target. The constructor records the complete state once; afterwards state_changed
 * records only the item that changed. The three slot fields name the objects currently selected,
 * and recorded_position_ follows the lines alone.
 */
#include "foundation/plot/metafile_drawing_target.h"

#include "foundation/plot/font_faces.h"
#include "foundation/rounding.h"

#include <QFontMetricsF>

namespace {

uint16_t metafile_alignment_flags(text_alignment alignment)
{
    uint16_t flags = ta_left;
    // The horizontal flags are assigned, not combined, because ta_center (6) already contains the
    // bit of ta_right (2). The vertical ones are added: centred on the baseline gives 6 | 24 = 30.
    if (alignment.horizontal == horizontal_text_alignment::center)
        flags = ta_center;
    else if (alignment.horizontal == horizontal_text_alignment::right)
        flags = ta_right;
    if (alignment.vertical == vertical_text_alignment::baseline)
        flags |= ta_baseline;
    else if (alignment.vertical == vertical_text_alignment::bottom)
        flags |= ta_bottom;
    return flags;
}

}  // namespace

metafile_drawing_target::metafile_drawing_target(metafile_recorder& recorder)
    : recorder_(recorder),
      pen_slot_(recorder.create_pen(pen())),
      brush_slot_(recorder.create_brush(brush())),
      font_slot_(recorder.create_font(font()))
{
    for (uint32_t slot : {pen_slot_, brush_slot_, font_slot_})
        recorder_.select_object(slot);
    recorder_.set_text_color(text_color());
    recorder_.set_background_color(background_color());
    recorder_.set_background_transparent(background_transparent());
    recorder_.set_text_align(metafile_alignment_flags(alignment()));
    recorder_.set_alternate_fill();
}

metafile_drawing_target::~metafile_drawing_target() = default;

void metafile_drawing_target::replace(uint32_t& slot, uint32_t created)
{
    // The old object is deleted only after the new one is selected, as a device context must not
    // lose an object it is using. The new one was created while the old still held its slot, so
    // the numbers change: with 1, 2 and 3 in use a new pen gets 4, and the next one gets 1 again.
    recorder_.select_object(created);
    recorder_.delete_object(slot);
    slot = created;
}

void metafile_drawing_target::state_changed(state_item item)
{
    switch (item) {
    case state_item::pen:
        replace(pen_slot_, recorder_.create_pen(pen()));
        break;
    case state_item::brush:
        replace(brush_slot_, recorder_.create_brush(brush()));
        break;
    case state_item::font:
        replace(font_slot_, recorder_.create_font(font()));
        break;
    case state_item::text_color:
        recorder_.set_text_color(text_color());
        break;
    case state_item::background:
        recorder_.set_background_color(background_color());
        recorder_.set_background_transparent(background_transparent());
        break;
    case state_item::alignment:
        recorder_.set_text_align(metafile_alignment_flags(alignment()));
        break;
    }
}

void metafile_drawing_target::draw_line(QPoint from, QPoint to)
{
    // Lines from (5,5) to (9,2) and on to (9,8) need one move. The other primitives leave the
    // position of a device context alone, so only lines update it; its start at (0,0) matches the
    // default QPoint.
    if (from != recorded_position_)
        recorder_.move_to(from);
    recorder_.line_to(to);
    recorded_position_ = to;
}

void metafile_drawing_target::draw_rectangle(const device_rect& bounds)
{
    recorder_.rectangle(bounds);
}

void metafile_drawing_target::draw_ellipse(const device_rect& bounds)
{
    recorder_.ellipse(bounds);
}

void metafile_drawing_target::draw_polygon(const QPolygon& points)
{
    recorder_.polygon(points);
}

void metafile_drawing_target::draw_polyline(const QPolygon& points)
{
    recorder_.polyline(points);
}

void metafile_drawing_target::draw_text(QPoint reference, const QString& text)
{
    const QFontMetricsF metrics(qt_font(font()));
    const QString shown = displayed_text(font(), text);
    QList<int32_t> advances;
    advances.reserve(text.size());
    int32_t reached = 0;
    for (qsizetype i = 1; i <= shown.size(); ++i) {
        // The end of each prefix is rounded, not each width, so errors do not add up: three
        // characters of 3.4 pixels end at 3, 7 and 10, giving advances 3, 4, 3, where rounded
        // widths would reach only 9.
        const int32_t end = round_to_int32(metrics.horizontalAdvance(shown.left(i)));
        advances.append(end - reached);
        reached = end;
    }
    // The original codes are recorded, since the recorder was given the logical font with its
    // original face name; the mapped text served for measuring only.
    recorder_.text_out(reference, text, advances);
}

QSize metafile_drawing_target::measure_text(const QString& text)
{
    const QSizeF size = text_size(font(), text);
    return {round_to_int32(size.width()), round_to_int32(size.height())};
}
