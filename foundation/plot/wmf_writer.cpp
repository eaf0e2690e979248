/*
 * Records drawing calls as a 16-bit Windows metafile in memory. A call opens a record with
 * begin_record, which writes the size in 16-bit words and the function number, and then writes
 * exactly as many parameter words as it announced, because a player steps from record to record by
 * that size. The records gather in records_ through stream_, while objects_ follows the slots of
 * pens, brushes and fonts and largest_record_ the longest record. metafile() puts the header in
 * front of all this and the end record behind it. The placeable header is built separately and
 * uses none of that state.
 */
#include "foundation/plot/wmf_writer.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"

#include <algorithm>

namespace {

// Except for the create, point-list and text records, the high byte of a function number equals
// the parameter words passed to begin_record: 0x0214 takes two, 0x041B four.
constexpr uint16_t meta_setbkcolor = 0x0201;
constexpr uint16_t meta_setbkmode = 0x0102;
constexpr uint16_t meta_setmapmode = 0x0103;
constexpr uint16_t meta_setpolyfillmode = 0x0106;
constexpr uint16_t meta_settextcolor = 0x0209;
constexpr uint16_t meta_setwindoworg = 0x020B;
constexpr uint16_t meta_setwindowext = 0x020C;
constexpr uint16_t meta_lineto = 0x0213;
constexpr uint16_t meta_moveto = 0x0214;
constexpr uint16_t meta_ellipse = 0x0418;
constexpr uint16_t meta_rectangle = 0x041B;
constexpr uint16_t meta_textout = 0x0521;
constexpr uint16_t meta_polygon = 0x0324;
constexpr uint16_t meta_polyline = 0x0325;
constexpr uint16_t meta_settextalign = 0x012E;
constexpr uint16_t meta_selectobject = 0x012D;
constexpr uint16_t meta_deleteobject = 0x01F0;
constexpr uint16_t meta_createpenindirect = 0x02FA;
constexpr uint16_t meta_createfontindirect = 0x02FB;
constexpr uint16_t meta_createbrushindirect = 0x02FC;

// A 32-bit size and a 16-bit function number make three words.
constexpr uint32_t record_head_words = 3;
// Includes the terminating zero, so a face name has at most 31 bytes.
constexpr int wmf_face_name_bytes = 32;

// Clamps instead of casting directly: 40000 becomes 32767 and stays at the far edge, where a plain
// cast would wrap it to -25536 on the opposite side.
int16_t wmf_coordinate(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// stream_ writes straight into records_, which is declared before it and therefore outlives it.
// The buffer has to be attached before the stream is opened.
wmf_writer::wmf_writer()
{
    stream_.setBuffer(&records_);
    stream_.open(QIODevice::WriteOnly);
}

// The size is written before the parameters and not corrected afterwards, so a caller that writes
// more or fewer words than announced makes everything behind the record unreadable.
void wmf_writer::begin_record(uint16_t function, uint32_t parameter_words)
{
    const uint32_t size = record_head_words + parameter_words;
    // Starts at 3, the size of the end record, which metafile() writes without coming through
    // here.
    largest_record_ = std::max(largest_record_, size);
    write_uint32(stream_, size);
    write_uint16(stream_, function);
}

void wmf_writer::word(int32_t value)
{
    write_int16(stream_, wmf_coordinate(value));
}

// The format stores the parameters in reverse order of the drawing call, hence y before x. Size: 3
// + 2 = 5 words.
void wmf_writer::point_record(uint16_t function, QPoint point)
{
    begin_record(function, 2);
    word(point.y());
    word(point.x());
}

// Reverse order again: bottom, right, top, left.
void wmf_writer::rect_record(uint16_t function, const device_rect& bounds)
{
    begin_record(function, 4);
    word(bounds.bottom);
    word(bounds.right);
    word(bounds.top);
    word(bounds.left);
}

// Unlike point_record, a point list keeps x before y. Points beyond 32767 are dropped, so that the
// count word and the record size agree with what is written.
void wmf_writer::points_record(uint16_t function, const QPolygon& points)
{
    const auto count = static_cast<uint32_t>(std::min<qsizetype>(points.size(), INT16_MAX));
    // One word for the count and two per point: a triangle has 1 + 6 parameter words and a size of
    // 10.
    begin_record(function, 1 + 2 * count);
    write_uint16(stream_, static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        word(points[i].x());
        word(points[i].y());
    }
}

// The record doesn't name its slot; a player assigns one itself while playing. objects_ must
// therefore be advanced exactly once per create record, in the same order, for the returned slot
// to be the one a player uses.
uint32_t wmf_writer::create_pen(const logical_pen& pen)
{
    // Style 1 word, width 2, colour 2.
    begin_record(meta_createpenindirect, 5);
    write_uint16(stream_, static_cast<uint16_t>(pen.style));
    word(pen.width_x);
    word(pen.width_y);
    write_uint32(stream_, pen.color);
    return objects_.allocate();
}

uint32_t wmf_writer::create_brush(const logical_brush& brush)
{
    begin_record(meta_createbrushindirect, 4);
    write_uint16(stream_, brush.hollow ? 1 : 0);
    // A hollow brush has no colour to show, so 0 is written to keep the record at four parameter
    // words.
    write_uint32(stream_, brush.hollow ? 0 : brush.color);
    write_uint16(stream_, 0);
    return objects_.allocate();
}

uint32_t wmf_writer::create_font(const logical_font& font)
{
    // Cut to 31 bytes and filled up with zeros to 32, so the name always ends in a zero: a name of
    // 5 bytes gets 27 of them.
    QByteArray face = to_ansi(font.face_name).left(wmf_face_name_bytes - 1);
    face.append(wmf_face_name_bytes - face.size(), '\0');
    // Five 16-bit values and eight single bytes make 9 words, the face name 16 more; the whole
    // record has 28.
    begin_record(meta_createfontindirect, 9 + wmf_face_name_bytes / 2);
    word(font.height);
    word(font.width);
    word(font.escapement);
    word(font.orientation);
    word(font.weight);
    for (uint8_t byte : {font.italic, font.underline, font.strike_out, font.char_set, font.out_precision,
                         font.clip_precision, font.quality, font.pitch_and_family})
        write_uint8(stream_, byte);
    write_bytes(stream_, face.constData(), face.size());
    return objects_.allocate();
}

void wmf_writer::select_object(uint32_t slot)
{
    begin_record(meta_selectobject, 1);
    write_uint16(stream_, static_cast<uint16_t>(slot));
}

// Releasing the slot here keeps objects_ in step with a player, which frees it on this record.
void wmf_writer::delete_object(uint32_t slot)
{
    begin_record(meta_deleteobject, 1);
    write_uint16(stream_, static_cast<uint16_t>(slot));
    objects_.release(slot);
}

void wmf_writer::set_text_color(color_ref color)
{
    begin_record(meta_settextcolor, 2);
    write_uint32(stream_, color);
}

void wmf_writer::set_background_color(color_ref color)
{
    begin_record(meta_setbkcolor, 2);
    write_uint32(stream_, color);
}

void wmf_writer::set_background_transparent(bool transparent)
{
    begin_record(meta_setbkmode, 1);
    write_uint16(stream_, transparent ? 1 : 2);
}

void wmf_writer::set_text_align(uint16_t flags)
{
    begin_record(meta_settextalign, 1);
    write_uint16(stream_, flags);
}

void wmf_writer::set_alternate_fill()
{
    begin_record(meta_setpolyfillmode, 1);
    write_uint16(stream_, 1);
}

void wmf_writer::set_map_mode(uint16_t mode)
{
    begin_record(meta_setmapmode, 1);
    write_uint16(stream_, mode);
}

// The QPoint only carries the pair to point_record, which clamps both values and writes y first.
void wmf_writer::set_window_origin(int32_t x, int32_t y)
{
    point_record(meta_setwindoworg, QPoint(x, y));
}

void wmf_writer::set_window_extent(int32_t x, int32_t y)
{
    point_record(meta_setwindowext, QPoint(x, y));
}

void wmf_writer::move_to(QPoint to)
{
    point_record(meta_moveto, to);
}

void wmf_writer::line_to(QPoint to)
{
    point_record(meta_lineto, to);
}

void wmf_writer::rectangle(const device_rect& bounds)
{
    rect_record(meta_rectangle, bounds);
}

void wmf_writer::ellipse(const device_rect& bounds)
{
    rect_record(meta_ellipse, bounds);
}

void wmf_writer::polygon(const QPolygon& points)
{
    points_record(meta_polygon, points);
}

void wmf_writer::polyline(const QPolygon& points)
{
    points_record(meta_polyline, points);
}

// The text record has no field for character advances, so the last parameter is not stored.
void wmf_writer::text_out(QPoint reference, const QString& text, const QList<int32_t>&)
{
    // The limit 32766 is even, so the padding below can't push a text beyond it.
    QByteArray bytes = to_ansi(text).left(INT16_MAX - 1);
    // Taken before padding, so that the fill byte is not drawn as a character.
    const auto length = static_cast<uint16_t>(bytes.size());
    if (bytes.size() % 2)
        bytes.append('\0');
    // Length, y and x take 3 words. A text of 5 bytes is padded to 6 and gives 3 + 3 parameter
    // words, a size of 9.
    begin_record(meta_textout, 3 + bytes.size() / 2);
    write_uint16(stream_, length);
    write_bytes(stream_, bytes.constData(), bytes.size());
    word(reference.y());
    word(reference.x());
}

// Leaves the recorder unchanged: it can be called repeatedly, and recording may go on afterwards.
QByteArray wmf_writer::metafile() const
{
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    constexpr uint16_t header_words = 9;
    // Counted in words, header and end record included: 9 + 0 + 3 = 12 for a metafile without
    // drawing records. Halving is exact because each record has an even number of bytes.
    const auto total_words = static_cast<uint32_t>(header_words + records_.size() / 2 + record_head_words);
    write_uint16(out, 1);  // in memory
    write_uint16(out, header_words);
    write_uint16(out, 0x0300);
    write_uint32(out, total_words);
    write_uint16(out, static_cast<uint16_t>(objects_.size()));
    write_uint32(out, largest_record_);
    write_uint16(out, 0);
    write_bytes(out, records_.constData(), records_.size());
    // The end record: size 3, function 0, no parameters.
    write_uint32(out, record_head_words);
    write_uint16(out, 0);
    return file;
}

QByteArray placeable_metafile_header(int16_t right, int16_t bottom, uint16_t units_per_inch)
{
    // The 32-bit key 0x9AC6CDD7 comes first, low word before high word.
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom),
                                units_per_inch, 0, 0};
    uint16_t checksum = 0;
    QByteArray header;
    QBuffer out(&header);
    out.open(QIODevice::WriteOnly);
    for (uint16_t w : words) {
        // For right 1000, bottom 500 and 1440 units per inch the checksum runs from 0x5711 after
        // the key to 0x50AD.
        checksum ^= w;
        write_uint16(out, w);
    }
    write_uint16(out, checksum);
    return header;
}
