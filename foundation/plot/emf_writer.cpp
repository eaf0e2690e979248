#include "foundation/plot/emf_writer.h"

#include "foundation/byte_stream.h"
#include "foundation/rounding.h"

#include <algorithm>

namespace {

using emf_format::emr_header;
constexpr uint32_t emr_setwindowextex = 9;
constexpr uint32_t emr_setwindoworgex = 10;
using emf_format::emr_eof;
constexpr uint32_t emr_setmapmode = 17;
constexpr uint32_t emr_setbkmode = 18;
constexpr uint32_t emr_setpolyfillmode = 19;
constexpr uint32_t emr_settextalign = 22;
constexpr uint32_t emr_settextcolor = 24;
constexpr uint32_t emr_setbkcolor = 25;
constexpr uint32_t emr_movetoex = 27;
constexpr uint32_t emr_selectobject = 37;
constexpr uint32_t emr_createpen = 38;
constexpr uint32_t emr_createbrushindirect = 39;
constexpr uint32_t emr_deleteobject = 40;
constexpr uint32_t emr_ellipse = 42;
constexpr uint32_t emr_rectangle = 43;
constexpr uint32_t emr_lineto = 54;
constexpr uint32_t emr_exttextoutw = 84;
constexpr uint32_t emr_polygon16 = 86;
constexpr uint32_t emr_polyline16 = 87;
constexpr uint32_t emr_extcreatefontindirectw = 82;

constexpr uint32_t emf_header_size = 108;
constexpr uint32_t emf_eof_size = 20;
constexpr int emf_face_name_chars = 32;
// The reference device: 96 pixels per inch.
constexpr long double emf_mm_per_pixel = 25.4L / 96;

int32_t emf_hundredths_of_mm(int32_t pixels)
{
    return round_to_int32(pixels * emf_mm_per_pixel * 100);
}

device_rect emf_bounds_of(const QPolygon& points)
{
    const QRect r = points.boundingRect();
    return {r.left(), r.top(), r.right(), r.bottom()};
}

}  // namespace

emf_writer::emf_writer(QSize picture_size) : size_(picture_size)
{
    stream_.setBuffer(&records_);
    stream_.open(QIODevice::WriteOnly);
}

void emf_writer::begin_record(uint32_t type, uint32_t size)
{
    ++record_count_;
    write_uint32(stream_, type);
    write_uint32(stream_, size);
}

void emf_writer::value_record(uint32_t type, uint32_t value)
{
    begin_record(type, 12);
    write_uint32(stream_, value);
}

void emf_writer::pair_record(uint32_t type, int32_t x, int32_t y)
{
    begin_record(type, 16);
    write_int32(stream_, x);
    write_int32(stream_, y);
}

void emf_writer::rect(const device_rect& bounds)
{
    write_int32(stream_, bounds.left);
    write_int32(stream_, bounds.top);
    write_int32(stream_, bounds.right);
    write_int32(stream_, bounds.bottom);
}

void emf_writer::rect_record(uint32_t type, const device_rect& bounds)
{
    begin_record(type, 24);
    rect(bounds);
}

void emf_writer::points_record(uint32_t type, const QPolygon& points)
{
    const auto count = static_cast<uint32_t>(points.size());
    begin_record(type, 28 + 4 * count);
    rect(emf_bounds_of(points));
    write_uint32(stream_, count);
    for (const QPoint& p : points) {
        write_int16(stream_, static_cast<int16_t>(std::clamp<int32_t>(p.x(), INT16_MIN, INT16_MAX)));
        write_int16(stream_, static_cast<int16_t>(std::clamp<int32_t>(p.y(), INT16_MIN, INT16_MAX)));
    }
}

uint32_t emf_writer::create_pen(const logical_pen& pen)
{
    const uint32_t slot = objects_.allocate();
    begin_record(emr_createpen, 28);
    write_uint32(stream_, slot);
    write_uint32(stream_, pen.style);
    write_int32(stream_, pen.width_x);
    write_int32(stream_, pen.width_y);
    write_uint32(stream_, pen.color);
    return slot;
}

uint32_t emf_writer::create_brush(const logical_brush& brush)
{
    const uint32_t slot = objects_.allocate();
    begin_record(emr_createbrushindirect, 24);
    write_uint32(stream_, slot);
    write_uint32(stream_, brush.hollow ? 1 : 0);
    write_uint32(stream_, brush.hollow ? 0 : brush.color);
    write_uint32(stream_, 0);
    return slot;
}

uint32_t emf_writer::create_font(const logical_font& font)
{
    const uint32_t slot = objects_.allocate();
    begin_record(emr_extcreatefontindirectw, 12 + 28 + 2 * emf_face_name_chars);
    write_uint32(stream_, slot);
    for (int32_t value : {font.height, font.width, font.escapement, font.orientation, font.weight})
        write_int32(stream_, value);
    for (uint8_t byte : {font.italic, font.underline, font.strike_out, font.char_set, font.out_precision,
                         font.clip_precision, font.quality, font.pitch_and_family})
        write_uint8(stream_, byte);
    const QString face = font.face_name.left(emf_face_name_chars - 1);
    for (int i = 0; i < emf_face_name_chars; ++i)
        write_uint16(stream_, i < face.size() ? face[i].unicode() : 0);
    return slot;
}

void emf_writer::select_object(uint32_t slot)
{
    value_record(emr_selectobject, slot);
}

void emf_writer::delete_object(uint32_t slot)
{
    value_record(emr_deleteobject, slot);
    objects_.release(slot);
}

void emf_writer::set_text_color(color_ref color)
{
    value_record(emr_settextcolor, color);
}

void emf_writer::set_background_color(color_ref color)
{
    value_record(emr_setbkcolor, color);
}

void emf_writer::set_background_transparent(bool transparent)
{
    value_record(emr_setbkmode, transparent ? 1 : 2);
}

void emf_writer::set_text_align(uint16_t flags)
{
    value_record(emr_settextalign, flags);
}

void emf_writer::set_alternate_fill()
{
    value_record(emr_setpolyfillmode, 1);
}

void emf_writer::set_map_mode(uint16_t mode)
{
    value_record(emr_setmapmode, mode);
}

void emf_writer::set_window_origin(int32_t x, int32_t y)
{
    pair_record(emr_setwindoworgex, x, y);
}

void emf_writer::set_window_extent(int32_t x, int32_t y)
{
    pair_record(emr_setwindowextex, x, y);
}

void emf_writer::move_to(QPoint to)
{
    pair_record(emr_movetoex, to.x(), to.y());
}

void emf_writer::line_to(QPoint to)
{
    pair_record(emr_lineto, to.x(), to.y());
}

void emf_writer::rectangle(const device_rect& bounds)
{
    rect_record(emr_rectangle, bounds);
}

void emf_writer::ellipse(const device_rect& bounds)
{
    rect_record(emr_ellipse, bounds);
}

void emf_writer::polygon(const QPolygon& points)
{
    points_record(emr_polygon16, points);
}

void emf_writer::polyline(const QPolygon& points)
{
    points_record(emr_polyline16, points);
}

void emf_writer::text_out(QPoint reference, const QString& text, const QList<int32_t>& advances)
{
    constexpr uint32_t string_offset = 76;
    const auto chars = static_cast<uint32_t>(text.size());
    const uint32_t string_bytes = (2 * chars + 3) / 4 * 4;
    const uint32_t dx_offset = string_offset + string_bytes;
    begin_record(emr_exttextoutw, dx_offset + 4 * chars);
    rect({0, 0, -1, -1});
    write_uint32(stream_, 1);  // compatible graphics mode
    write_single(stream_, 0.0f);
    write_single(stream_, 0.0f);
    write_int32(stream_, reference.x());
    write_int32(stream_, reference.y());
    write_uint32(stream_, chars);
    write_uint32(stream_, string_offset);
    write_uint32(stream_, 0);
    rect({0, 0, -1, -1});
    write_uint32(stream_, dx_offset);
    for (QChar c : text)
        write_uint16(stream_, c.unicode());
    for (uint32_t i = 2 * chars; i < string_bytes; ++i)
        write_uint8(stream_, 0);
    for (uint32_t i = 0; i < chars; ++i)
        write_int32(stream_, i < static_cast<uint32_t>(advances.size()) ? advances[i] : 0);
}

QByteArray emf_writer::metafile() const
{
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    const int32_t w = std::max(size_.width(), 1);
    const int32_t h = std::max(size_.height(), 1);
    const auto total = static_cast<uint32_t>(emf_header_size + records_.size() + emf_eof_size);
    write_uint32(out, emr_header);
    write_uint32(out, emf_header_size);
    for (int32_t v : {0, 0, w - 1, h - 1})  // bounds, inclusive
        write_int32(out, v);
    for (int32_t v : {0, 0, emf_hundredths_of_mm(w) - 1, emf_hundredths_of_mm(h) - 1})  // frame
        write_int32(out, v);
    write_uint32(out, emf_format::signature);
    write_uint32(out, 0x00010000);
    write_uint32(out, total);
    write_uint32(out, record_count_ + 2);
    write_uint16(out, static_cast<uint16_t>(objects_.size()));
    write_uint16(out, 0);
    write_uint32(out, 0);  // no description
    write_uint32(out, 0);
    write_uint32(out, 0);  // no palette
    // The reference device, 1024 x 768 pixels at 96 dpi.
    write_int32(out, 1024);
    write_int32(out, 768);
    write_int32(out, round_to_int32(1024 * emf_mm_per_pixel));
    write_int32(out, round_to_int32(768 * emf_mm_per_pixel));
    write_uint32(out, 0);  // no pixel format
    write_uint32(out, 0);
    write_uint32(out, 0);  // no OpenGL
    write_int32(out, round_to_int32(1024 * emf_mm_per_pixel * 1000));
    write_int32(out, round_to_int32(768 * emf_mm_per_pixel * 1000));
    write_bytes(out, records_.constData(), records_.size());
    write_uint32(out, emr_eof);
    write_uint32(out, emf_eof_size);
    write_uint32(out, 0);
    write_uint32(out, 16);
    write_uint32(out, emf_eof_size);
    return file;
}
