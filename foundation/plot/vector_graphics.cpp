/*
 * Draws points, circles, lines, arrows, boxes, colour maps and texts given in page millimetres on
 * current_dc, and stores, loads, moves and hit-tests them. A typical plot selects a pen, converts
 * millimetres to device coordinates through device_x and device_y, and calls the target. The
 * objects share global state: the current target, the pen table, the font, and line_mode_last and
 * line_mode_left, through which a dash pattern runs on from one line into the next. Store and load
 * of a class handle the base class first and then their own fields in the same order, so the two
 * have to be changed together.
 */
#include "foundation/plot/vector_graphics.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/object_generation.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vector_graphics_detail {

// Device coordinates stay far inside what every target takes; a coordinate that is not a number is
// out of the drawable range.
constexpr long double pixel_limit = 1 << 30;

// Streams of older generations hold a 4-byte field where a text's characters belong, without
// them; the text became a stream string together with those of the plot parameters.
constexpr long double text_as_stream_string_from = 3.2L;

int32_t pixel(long double v)
{
    // Tested first, because std::clamp lets a NaN through and converting it to an integer is
    // undefined.
    if (std::isnan(v))
        return outside_drawable_range;
    return round_to_int32(std::clamp(v, -pixel_limit, pixel_limit));
}

// Cuts towards zero where pixel rounds: 3.9 gives 3 and -3.9 gives -3. The cells of tgrayscale_box
// use it for their edges.
int32_t truncated_pixel(long double v)
{
    if (std::isnan(v))
        return outside_drawable_range;
    return static_cast<int32_t>(std::trunc(std::clamp(v, -pixel_limit, pixel_limit)));
}

int32_t device_x(long double x_mm)
{
    return pixel(xs(static_cast<float>(x_mm)));
}

int32_t device_y(long double y_mm)
{
    return pixel(ys(static_cast<float>(y_mm)));
}

bool pen_exists(int32_t n)
{
    // Pen 0 counts as existing here; the test guards the index into pen_info.
    return n >= 0 && n <= highest_pen;
}

// The colour of the pen selected last by select_pen.
color_ref actual_pen_color()
{
    // When actual_pen is no index of the table, the colour comes from current_pen instead.
    return pen_exists(actual_pen) ? pen_info[static_cast<size_t>(actual_pen)].color : current_pen.color;
}

bool color_component(int32_t c)
{
    return c >= 0 && c <= 255;
}

long double distance_between(long double ax, long double ay, long double bx, long double by)
{
    return std::hypot(bx - ax, by - ay);
}

// Distance of p from the segment a-b; from a for a segment of no length.
long double segment_distance(const tpoint& p, const tpoint& a, const tpoint& b)
{
    const long double dx = static_cast<long double>(b.x) - a.x;
    const long double dy = static_cast<long double>(b.y) - a.y;
    // t is the place of the foot of the perpendicular along a-b, 0 at a and 1 at b. For a = (0,
    // 0), b = (10, 0) and p = (3, 4), t is 30 / 100 = 0.3, the foot is (3, 0) and the distance 4.
    // For p = (13, 4), t is 1.3 and the distance to b counts, 5.
    const long double t = ((p.x - static_cast<long double>(a.x)) * dx + (p.y - static_cast<long double>(a.y)) * dy) /
                          (dx * dx + dy * dy);
    // Written as a negation so that it also catches the NaN of 0 / 0 from a segment without
    // length.
    if (!(t >= 0))
        return distance_between(p.x, p.y, a.x, a.y);
    if (t > 1)
        return distance_between(p.x, p.y, b.x, b.y);
    return distance_between(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

// The count has to be within the array already; walkable_pattern checks that before it calls this.
long double pattern_period(const line_pattern& pattern)
{
    long double period = 0;
    for (int32_t k = 0; k < pattern.count; ++k)
        period += pattern.lengths[static_cast<size_t>(k)];
    return period;
}

// A pattern that a dashed line can walk: a known mode whose lengths are not negative and add up to
// something. Anything else is drawn solid.
const line_pattern* walkable_pattern(int32_t mode)
{
    // The order matters: the mode is checked before it is used as an index, and the count before
    // the lengths are walked.
    if (!line_mode_table::contains(mode))
        return nullptr;
    const line_pattern& pattern = line_mode_def[mode];
    if (pattern.count < 1 || pattern.count > static_cast<int32_t>(pattern.lengths.size()))
        return nullptr;
    if (!std::all_of(pattern.lengths.begin(), pattern.lengths.begin() + pattern.count,
                     [](float length) { return length >= 0; }))
        return nullptr;
    // A period of 0 would keep the loop in tline::draw from ever advancing along the line.
    return pattern_period(pattern) > 0 ? &pattern : nullptr;
}

// A line longer than this many repeats of its pattern is drawn solid rather than walked dash by dash.
constexpr long double most_pattern_repeats = 100000;

int32_t text_cell_height(float height)
{
    // The cell is 5/3 of the letter height, scaled from millimetres to pixels: letters of 3 mm on
    // a page of 200 mm and 1000 pixels give 5 / 200 * 1000 = 25.
    return pixel(height * 5.0L / 3 / pageheight * pixel_maxy);
}

// Height of raised and lowered text, 0.7 of the normal cell: 30 gives 21. tvector_text::plot
// scales its advances by the same 0.7.
int32_t small_cell_height(int32_t base)
{
    return pixel(0.7L * base);
}

bool is_control_char(QChar c)
{
    return c == QLatin1Char('^') || c == QLatin1Char('_') || c == QLatin1Char('|');
}

// Cuts the text into segments at its control characters (when they are interpreted) and hands each
// segment, at most 255 characters of it, to on_segment and each control character to on_switch.
template <class segment_handler, class switch_handler>
void walk_text(const QString& text, bool interpret, segment_handler on_segment, switch_handler on_switch)
{
    constexpr qsizetype longest_segment = 255;
    qsizetype start = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!interpret || !is_control_char(text[k]))
            continue;
        // Segments may be empty, and there is always one more of them than control characters:
        // "a^2^" gives "a", "2" and an empty one, with two switches between. tvector_text::plot
        // counts on this.
        on_segment(text.mid(start, std::min(k - start, longest_segment)));
        on_switch(text[k]);
        start = k + 1;
    }
    on_segment(text.mid(start, std::min(text.size() - start, longest_segment)));
}

// Measures texts on measure_textextent_dc and gives it back its font afterwards.
class text_meter {
public:
    text_meter() : target_(measure_textextent_dc)
    {
        // Remembered so that measuring leaves no trace on a target others may be using.
        if (target_)
            saved_ = target_->font();
    }
    ~text_meter()
    {
        if (target_ && !(target_->font() == saved_))
            target_->select_font(saved_);
    }
    // A copy would give the font back a second time.
    text_meter(const text_meter&) = delete;
    text_meter& operator=(const text_meter&) = delete;

    int32_t width(const logical_font& font, const QString& text)
    {
        // Answered before the target is looked at, so an empty segment never causes a change of
        // font.
        if (text.isEmpty())
            return 0;
        // Without a measuring target the width is taken from text_size.
        if (!target_)
            return round_to_int32(text_size(font, text).width());
        // Skips the selection when the font is already set, as for several segments in the same
        // font.
        if (!(target_->font() == font))
            target_->select_font(font);
        return target_->text_extent(text).width();
    }

private:
    drawing_target* target_;
    logical_font saved_;
};

// A solid brush for a drawing, and the brush to leave behind.
class brush_for_drawing {
public:
    // The brush to leave behind is copied before the new one is selected, so callers can pass
    // current_dc->brush() directly. Neither constructor nor destructor tests current_dc; callers
    // do that first.
    brush_for_drawing(color_ref fill, const logical_brush& afterwards) : afterwards_(afterwards)
    {
        current_dc->select_brush({false, fill});
    }
    ~brush_for_drawing() { current_dc->select_brush(afterwards_); }
    brush_for_drawing(const brush_for_drawing&) = delete;
    brush_for_drawing& operator=(const brush_for_drawing&) = delete;

private:
    logical_brush afterwards_;
};

// Where a text of the given extent starts relative to its anchor: 0 centres it, 1 ends it at the
// anchor, anything else starts it there.
long double justified_start(int32_t justify, long double extent)
{
    // For a text 20 wide the start is -10 when centred, -20 when it ends at the anchor, and 0
    // otherwise.
    if (justify == 0)
        return -extent / 2;
    if (justify == 1)
        return -extent;
    return 0;
}

}  // namespace vector_graphics_detail

namespace vgd = vector_graphics_detail;

// One switch decides which of the two settings counts; tvector_text::plot asks here whether ^, _
// and | are commands or plain characters.
bool vector_text_control_chars_on()
{
    return ignore_control_char_file_setting ? always_use_control_chars : use_subscript_superscript_control_chars;
}

// ---- tgraphic_object ----

void tgraphic_object::plot() {}

void tgraphic_object::plot_rgb(int32_t, int32_t, int32_t) {}

float tgraphic_object::distance(const tpoint&) const
{
    // A fixed value, as the base class has no shape to measure from.
    return 10;
}

void tgraphic_object::move_by(float, float) {}

void tgraphic_object::Store(QIODevice& stream) const
{
    // Type and colour lead the data of each object, and also those of the points inside a tline.
    write_int32(stream, object_type);
    write_int16(stream, color);
}

void tgraphic_object::load(QIODevice& stream)
{
    // Replaces the number the constructor has set by the one in the stream.
    object_type = read_int32(stream);
    color = read_int16(stream);
}

// ---- tpoint ----

tpoint::tpoint()
{
    // The number goes into the stream through Store. Later classes set it again in their own
    // constructors, which run after this one, so the most derived number stays.
    object_type = 1;
}

tpoint::tpoint(float x_in, float y_in, int16_t color_in) : x(x_in), y(y_in)
{
    object_type = 1;
    color = color_in;
}

void tpoint::plot()
{
    // A point is drawn as a line from the point to itself. The pen is selected even when there is
    // no target.
    select_pen(color);
    move_to();
    if (current_dc)
        current_dc->line_to(vgd::device_x(x), vgd::device_y(y));
}

float tpoint::distance(const tpoint& p) const
{
    return length_of_vector(*this, p);
}

void tpoint::move_by(float xm, float ym)
{
    x += xm;
    y += ym;
}

void tpoint::Store(QIODevice& stream) const
{
    tgraphic_object::Store(stream);
    write_single(stream, x);
    write_single(stream, y);
}

void tpoint::load(QIODevice& stream)
{
    tgraphic_object::load(stream);
    x = read_single(stream);
    y = read_single(stream);
}

// Moves without selecting a pen, unlike line_to, which takes the point's own colour first.
void tpoint::move_to()
{
    if (current_dc)
        current_dc->move_to(vgd::device_x(x), vgd::device_y(y));
}

void tpoint::line_to()
{
    select_pen(color);
    if (current_dc)
        current_dc->line_to(vgd::device_x(x), vgd::device_y(y));
}

// ---- tcircle, tfullcircle ----

tcircle::tcircle()
{
    object_type = 2;
}

tcircle::tcircle(float x_in, float y_in, float r_in, int16_t color_in) : tpoint(x_in, y_in, color_in), radius(r_in)
{
    object_type = 2;
}

void tcircle::plot()
{
    select_pen(color);
    if (!current_dc)
        return;
    const logical_brush previous = current_dc->brush();
    // With the hollow brush only the outline is drawn; the brush in use before would fill the
    // circle. It is put back afterwards.
    current_dc->select_brush(hollow_brush);
    const long double cx = x;
    const long double cy = y;
    current_dc->ellipse(vgd::device_x(cx - radius), vgd::device_y(cy - radius), vgd::device_x(cx + radius),
                        vgd::device_y(cy + radius));
    current_dc->select_brush(previous);
}

float tcircle::distance(const tpoint& p) const
{
    // Measured to the outline and not to the disc: with radius 5 a point 3 from the centre is 2
    // away, and the centre itself 5.
    return static_cast<float>(std::abs(radius - vgd::distance_between(x, y, p.x, p.y)));
}

void tcircle::Store(QIODevice& stream) const
{
    tpoint::Store(stream);
    write_single(stream, radius);
}

void tcircle::load(QIODevice& stream)
{
    tpoint::load(stream);
    radius = read_single(stream);
}

void tfullcircle::draw_disc(color_ref fill)
{
    const vgd::brush_for_drawing brush(fill, current_dc->brush());
    // xs gives a position, which includes the page's offset, so the offset is subtracted to leave
    // a length: with an offset of 50 and xs(radius) = 100 the radius is 50 pixels. The same number
    // serves both directions, so the disc is round in pixels.
    const int32_t r = vgd::pixel(static_cast<long double>(vgd::pixel(xs(radius))) - pixel_offset_x);
    const int32_t cx = vgd::device_x(x);
    const int32_t cy = vgd::device_y(y);
    // The sums are formed in long double and limited by pixel, since adding two large 32-bit
    // values could overflow.
    current_dc->ellipse(vgd::pixel(static_cast<long double>(cx) - r), vgd::pixel(static_cast<long double>(cy) - r),
                        vgd::pixel(static_cast<long double>(cx) + r), vgd::pixel(static_cast<long double>(cy) + r));
}

void tfullcircle::plot()
{
    // Read before select_pen changes it: the disc is filled in the colour of the pen selected
    // before this call and outlined in the object's own. tbox::plot reads it after selecting and
    // so fills in its own colour.
    const color_ref fill = vgd::actual_pen_color();
    select_pen(color);
    if (current_dc)
        draw_disc(fill);
}

void tfullcircle::plot_rgb(int32_t r, int32_t g, int32_t b)
{
    // A component outside 0 to 255 draws nothing and leaves the pen alone; the casts below would
    // turn 256 into 0.
    if (!vgd::color_component(r) || !vgd::color_component(g) || !vgd::color_component(b))
        return;
    SELECT_PEN_rgb(r, g, b);
    if (current_dc)
        draw_disc(rgb_color(uint8_t(r), uint8_t(g), uint8_t(b)));
}

// ---- tline ----

tline::tline()
{
    object_type = 4;
}

tline::tline(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in)
    : p1(xs_in, ys_in, color_in), p2(xe_in, ye_in, color_in), mode(mode_in)
{
    object_type = 4;
    color = color_in;
}

void tline::draw(bool move_to_start)
{
    // line_to selects the colour of the point it draws to, so the ends have to follow a colour
    // changed after construction.
    p1.color = color;
    p2.color = color;
    if (move_to_start)
        p1.move_to();
    const line_pattern* pattern = vgd::walkable_pattern(mode);
    long double cx = p1.x;
    long double cy = p1.y;
    long double a = vgd::distance_between(cx, cy, p2.x, p2.y);
    // The negated comparison also sends a length that is not a number down the solid path. A solid
    // line leaves the pattern state untouched.
    if (!pattern || !(a / vgd::pattern_period(*pattern) <= vgd::most_pattern_repeats)) {
        p2.line_to();
        return;
    }
    // A leftover that is negative or not a number would move the walk backwards or spoil its
    // coordinates; 0 goes on to the next entry.
    if (!(line_mode_left >= 0))
        line_mode_left = 0;
    // Odd entries of a pattern are gaps.
    const auto dash_or_gap_to = [](tpoint end) {
        if (line_mode_last % 2 != 0)
            end.move_to();
        else
            end.line_to();
    };
    // a is the distance still to go. With lengths {3, 1}, a line of 5 and a fresh start: dash to
    // 3, gap to 4, then 1 is left, which is less than the next dash of 3, and the loop ends.
    while (a > line_mode_left) {
        // Cannot divide by zero, as a is greater than a leftover that is at least 0.
        const long double step = line_mode_left / a;
        cx += (p2.x - cx) * step;
        cy += (p2.y - cy) * step;
        dash_or_gap_to(tpoint(static_cast<float>(cx), static_cast<float>(cy), color));
        // The index may come from a line with another pattern; taking the remainder twice brings
        // even a negative one into 0 to count - 1.
        line_mode_last = ((line_mode_last + 1) % pattern->count + pattern->count) % pattern->count;
        line_mode_left = pattern->lengths[static_cast<size_t>(line_mode_last)];
        a = vgd::distance_between(cx, cy, p2.x, p2.y);
    }
    // The rest of the line lies within the current entry, so it is drawn or skipped as one piece.
    dash_or_gap_to(p2);
    // What remains of the entry is kept for the next line: in the example 3 - 1 = 2, so that line
    // starts with 2 mm of dash. This keeps the pattern even along a curve made of short lines.
    line_mode_left = static_cast<float>(line_mode_left - a);
}

void tline::plot()
{
    draw(true);
}

// Goes on from the target's current position, which therefore has to be at p1: the dashes are
// still computed from there.
void tline::pd_plot()
{
    draw(false);
}

// Ignores the mode: one solid stroke that neither uses nor changes the pattern state.
void tline::fast_plot()
{
    select_pen(color);
    p1.move_to();
    if (current_dc)
        current_dc->line_to(vgd::device_x(p2.x), vgd::device_y(p2.y));
}

float tline::distance(const tpoint& p) const
{
    return static_cast<float>(vgd::segment_distance(p, p1, p2));
}

void tline::move_by(float xm, float ym)
{
    p1.move_by(xm, ym);
    p2.move_by(xm, ym);
}

void tline::Store(QIODevice& stream) const
{
    tgraphic_object::Store(stream);
    // The ends are stored as complete points, each with its own type and colour.
    p1.Store(stream);
    p2.Store(stream);
    write_int32(stream, mode);
}

void tline::load(QIODevice& stream)
{
    tgraphic_object::load(stream);
    p1.load(stream);
    p2.load(stream);
    mode = read_int32(stream);
}

// ---- tarrow ----

tarrow::tarrow()
{
    object_type = 5;
}

tarrow::tarrow(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in)
    : tline(xs_in, ys_in, xe_in, ye_in, color_in, mode_in)
{
    object_type = 5;
}

void tarrow::plot()
{
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    // Drawn through separate lines, which leaves the arrow's own points untouched.
    tline(p1.x, p1.y, p2.x, p2.y, color, mode).plot();
    // A length below 0.001 or one that is not a number is replaced by 1, so the divisions below
    // stay defined.
    float f = std::hypot(dx, dy);
    if (!(f >= 0.001f))
        f = 1;
    // The head has a fixed size: its strokes end 4 mm behind the tip and 2 mm to either side. An
    // arrow from (0, 0) to (10, 0) gets strokes from (10, 0) to (6, 2) and to (6, -2).
    const float back_x = p2.x - 4 * dx / f;
    const float back_y = p2.y - 4 * dy / f;
    // n = (-dy, dx) points to the left of the shaft.
    for (const float side : {1.0f, -1.0f})
        tline(p2.x, p2.y, back_x + side * 2 * -dy / f, back_y + side * 2 * dx / f, color, mode).plot();
}

// ---- tbox ----

tbox::tbox()
{
    object_type = 6;
}

tbox::tbox(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in)
    : tline(xs_in, ys_in, xe_in, ye_in, color_in, mode_in)
{
    object_type = 6;
}

void tbox::fill(color_ref fill_color, const logical_brush& brush_afterwards)
{
    {
        // The inner block ends the guard's life, so brush_afterwards is selected before the edges
        // are drawn.
        const vgd::brush_for_drawing brush(fill_color, brush_afterwards);
        current_dc->rectangle(vgd::device_x(p1.x), vgd::device_y(p1.y), vgd::device_x(p2.x), vgd::device_y(p2.y));
    }
    // Mode 2 adds a frame in pen 1, whatever the colour of the box.
    if (mode == 2)
        draw_edges(1);
}

void tbox::plot()
{
    // Has to precede actual_pen_color, which then gives the box's own colour; the brush in use
    // before is restored.
    select_pen(color);
    if (current_dc)
        fill(vgd::actual_pen_color(), current_dc->brush());
}

void tbox::plot_rgb(int32_t r, int32_t g, int32_t b)
{
    if (!vgd::color_component(r) || !vgd::color_component(g) || !vgd::color_component(b))
        return;
    SELECT_PEN_rgb(r, g, b);
    // Leaves the white stock brush behind and not the previous one; plot_color does the same.
    if (current_dc)
        fill(rgb_color(uint8_t(r), uint8_t(g), uint8_t(b)), stock_white_brush);
}

void tbox::plot_color(color_ref this_color)
{
    // Pen and brush both get the converted colour, so outline and area match.
    const color_ref plain = color_to_rgb(this_color);
    select_pen_color(static_cast<int32_t>(plain));
    if (current_dc)
        fill(plain, stock_white_brush);
}

void tbox::draw_edges(int16_t pen) const
{
    // The first corner is repeated at the end, so four lines between neighbours close the box.
    const std::array<tpoint, 5> corners = {tpoint(p1.x, p1.y, pen), tpoint(p1.x, p2.y, pen), tpoint(p2.x, p2.y, pen),
                                           tpoint(p2.x, p1.y, pen), tpoint(p1.x, p1.y, pen)};
    for (size_t k = 0; k + 1 < corners.size(); ++k)
        tline(corners[k].x, corners[k].y, corners[k + 1].x, corners[k + 1].y, pen, 1).plot();
}

// Edges only, with no filling, in the box's own colour.
void tbox::fast_plot()
{
    draw_edges(color);
}

float tbox::distance(const tpoint& p) const
{
    const tpoint a(p1.x, p1.y, color);
    const tpoint b(p1.x, p2.y, color);
    const tpoint c(p2.x, p2.y, color);
    const tpoint d(p2.x, p1.y, color);
    // The nearest edge counts for points inside too: in a box from (0, 0) to (10, 10) the point
    // (5, 4) is 4 away.
    return static_cast<float>(std::min({vgd::segment_distance(p, a, b), vgd::segment_distance(p, b, c),
                                        vgd::segment_distance(p, c, d), vgd::segment_distance(p, d, a)}));
}

bool tbox::inside(const tpoint& p) const
{
    // A product is negative exactly when the point lies between the two limits, in whichever order
    // the corners were given. A point on an edge gives 0 and is not inside.
    return (static_cast<long double>(p.x) - p1.x) * (static_cast<long double>(p.x) - p2.x) < 0 &&
           (static_cast<long double>(p.y) - p1.y) * (static_cast<long double>(p.y) - p2.y) < 0;
}

// ---- tframe_box ----

tframe_box::tframe_box()
{
    object_type = 7;
}

// Takes a corner and a size, and stores two opposite corners as the other boxes do.
tframe_box::tframe_box(float x_in, float y_in, float x_size_in, float y_size_in, int16_t color_in, int32_t mode_in)
    : tbox(x_in, y_in, x_in + x_size_in, y_in + y_size_in, color_in, mode_in)
{
    object_type = 7;
}

void tframe_box::plot()
{
    if (mode != 2) {
        draw_edges(color);
        return;
    }
    const float beyond = 0.08f;
    // In mode 2 the frame is a pair of axes from p1, each 8 percent longer than its side: a width
    // of 100 gives an arrow of 108.
    tarrow(p1.x, p1.y, p1.x, p2.y + beyond * (p2.y - p1.y), color, 1).plot();
    tarrow(p1.x, p1.y, p2.x + beyond * (p2.x - p1.x), p1.y, color, 1).plot();
}

// ---- tgrayscale_box ----

namespace {

// The default 1 to 0 is the empty range, over which the loops in plot do not run.
struct cell_range {
    int32_t first = 1;
    int32_t last = 0;
};

// The cells (1 to count) of an extent of `length` page millimetres from `start`, divided into `count`
// equal cells, that reach onto the page's 0 to `page` millimetres, with one cell more on either side.
// A box far larger than the page costs no more than the cells seen.
cell_range cells_on_page(long double start, long double length, int32_t count, long double page)
{
    // With no extent the cells all lie at start, so either the whole range is on the page or none
    // of it.
    if (length == 0)
        return start >= 0 && start <= page ? cell_range{1, count} : cell_range{};
    // The page's edges in cell units: cell i spans i - 1 to i.
    long double low = -start / length * count;
    // For a start of -100.5, a length and count of 1000 and a page of 200 the edges are at 100.5
    // and 300.5. Cells 101 to 301 are seen, and 100 to 302 are returned.
    long double high = (page - start) / length * count;
    if (!std::isfinite(low) || !std::isfinite(high))
        return {};
    // A negative length, from a box with swapped corners, reverses the edges.
    if (low > high)
        std::swap(low, high);
    // Limited to 1 and count while still long double, so the casts at the end cannot overflow.
    const long double first = std::max(std::ceil(low) - 1, 1.0L);
    const long double last = std::min(std::floor(high) + 2, static_cast<long double>(count));
    if (first > last)
        return {};
    return {static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

}  // namespace

tgrayscale_box::tgrayscale_box()
{
    object_type = 9;
    color = 1;
}

tgrayscale_box::tgrayscale_box(float xs_in, float ys_in, float xe_in, float ye_in, float y1_in, float y2_in,
                               float y3_in, float y4_in, color_ref color_low_in, color_ref color_high_in,
                               float z_min_in, float z_max_in)
    : tbox(xs_in, ys_in, xe_in, ye_in, 1, 1),
      y1(y1_in),
      y2(y2_in),
      y3(y3_in),
      y4(y4_in),
      z_min(z_min_in),
      z_max(z_max_in),
      color_low(color_low_in),
      color_high(color_high_in)
{
    object_type = 9;
}

// Shades the box by interpolating between four corner values: y1 at p1, y2 at (p2.x, p1.y), y3 at
// (p1.x, p2.y) and y4 at p2. Each cell takes the value at its centre, and that becomes a mix of
// the two colours.
void tgrayscale_box::plot()
{
    if (!current_dc)
        return;
    std::array<uint8_t, 3> low{};
    std::array<uint8_t, 3> high{};
    rgb_from_color(color_low, low[0], low[1], low[2]);
    rgb_from_color(color_high, high[0], high[1], high[2]);

    const long double width = static_cast<long double>(p2.x) - p1.x;
    const long double height = static_cast<long double>(p2.y) - p1.y;
    // Extents that are not finite have no number of cells; converting them below would be
    // undefined.
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    const auto cells = [](long double extent) {
        // About 1 mm cells; a box of more than 2 m of page is shaded in coarser ones.
        constexpr long double most_cells = 2000;
        // An extent of 10.4 gives 11 cells, 0 gives 1 and 5000 gives 2000. The result is never 0,
        // so the cell sizes can be divided by it.
        return static_cast<int32_t>(std::min(std::trunc(std::abs(extent)) + 1, most_cells));
    };
    const int32_t nx = cells(width);
    const int32_t ny = cells(height);
    const long double dx = width / nx;
    const long double dy = height / ny;
    const cell_range columns = cells_on_page(p1.x, width, nx, pagewidth);
    const cell_range rows = cells_on_page(p1.y, height, ny, pageheight);

    // Cells of one colour that follow each other in a column are shaded as one rectangle: they share
    // their edges, so the pixels are the same, and a smooth map has long runs of one colour.
    const auto shade = [&](int32_t column, int32_t first_row, int32_t last_row, color_ref color) {
        // The pen takes the cell's colour too, so no outline shows between the cells.
        select_pen_color(static_cast<int32_t>(color));
        const vgd::brush_for_drawing brush(color, current_dc->brush());
        // Edges are computed from the cell number and not by adding up sizes: the right edge of
        // one column and the left edge of the next come from the same product and cannot drift
        // apart.
        current_dc->rectangle(vgd::truncated_pixel(xs(static_cast<float>(p1.x + (column - 1) * dx))),
                              vgd::truncated_pixel(ys(static_cast<float>(p1.y + (first_row - 1) * dy))) + 1,
                              vgd::truncated_pixel(xs(static_cast<float>(p1.x + column * dx))) + 1,
                              vgd::truncated_pixel(ys(static_cast<float>(p1.y + last_row * dy))));
    };
    for (int32_t i = columns.first; i <= columns.last; ++i) {
        // The half puts u at the middle of the column: with 4 columns the first has u = 0.125.
        const long double u = (i - 0.5L) / nx;
        // a and b are the values at this column on the p1.y side and on the p2.y side; the rows
        // then interpolate between them.
        const long double a = y1 + (static_cast<long double>(y2) - y1) * u;
        const long double b = y3 + (static_cast<long double>(y4) - y3) * u;
        int32_t run_start = rows.first;
        color_ref run_color = 0;
        for (int32_t j = rows.first; j <= rows.last; ++j) {
            const long double v = (j - 0.5L) / ny;
            long double z = a + (b - a) * v;
            if (z < z_min)
                z = z_min;
            if (z > z_max)
                z = z_max;
            // With limits 0 and 10 a value of 2.5 has weight 0.25; a channel running from 0 to 200
            // then becomes 50.
            long double w = (z - z_min) / (static_cast<long double>(z_max) - z_min);
            // Equal limits (or values that are not numbers) give the low colour.
            if (!std::isfinite(w))
                w = 0;
            // w is within 0..1 here, so double precision is ample for a channel of 0..255 (and far
            // quicker to round than long double).
            const double weight = static_cast<double>(w);
            std::array<uint8_t, 3> cell{};
            for (size_t k = 0; k < cell.size(); ++k)
                cell[k] = static_cast<uint8_t>(
                    std::clamp(static_cast<int32_t>(std::nearbyint(low[k] + (double(high[k]) - low[k]) * weight)), 0, 255));
            const color_ref cell_color = rgb_color(cell[0], cell[1], cell[2]);
            // The first test keeps the first cell from being compared with run_color, which holds
            // no cell's colour yet.
            if (j > run_start && cell_color != run_color) {
                shade(i, run_start, j - 1, run_color);
                run_start = j;
            }
            run_color = cell_color;
        }
        // The last run has no following cell to end it, so it is shaded here; an empty range of
        // rows has no run at all.
        if (rows.first <= rows.last)
            shade(i, run_start, rows.last, run_color);
    }
}

void tgrayscale_box::Store(QIODevice& stream) const
{
    tline::Store(stream);
    for (const float v : {y1, y2, y3, y4, z_min, z_max})
        write_single(stream, v);
    // Colours pass through a signed 32-bit field and are cast back in load, which keeps their
    // bits.
    write_int32(stream, static_cast<int32_t>(color_low));
    write_int32(stream, static_cast<int32_t>(color_high));
}

void tgrayscale_box::load(QIODevice& stream)
{
    tline::load(stream);
    for (float* v : {&y1, &y2, &y3, &y4, &z_min, &z_max})
        *v = read_single(stream);
    color_low = static_cast<color_ref>(read_int32(stream));
    color_high = static_cast<color_ref>(read_int32(stream));
}

// ---- tvector_text ----

tvector_text::tvector_text()
{
    object_type = 8;
}

tvector_text::tvector_text(float x_in, float y_in, uint8_t color_in, const QString& text_in, float height_in,
                           float angle_in, int32_t x_justify_in, int32_t y_justify_in)
    : tpoint(x_in, y_in, color_in),
      text(text_in),
      height(height_in),
      angle(angle_in),
      x_justify(x_justify_in),
      y_justify(y_justify_in)
{
    object_type = 8;
}

float tvector_text::width(const QString& teststring) const
{
    // Also answers 0 for a height that is not a number.
    if (!(height > 0) || teststring.isEmpty())
        return 0;
    const int32_t base = vgd::text_cell_height(height);
    logical_font font = font_info;
    font.height = base;
    bool superscript = false;
    bool subscript = false;
    bool symbol = false;
    long double pixels = 0;
    vgd::text_meter meter;
    vgd::walk_text(
        teststring, true, [&](const QString& segment) { pixels += meter.width(font, segment); },
        [&](QChar control) {
            // Each | switches between the Symbol font and the normal face. ^ and _ work alike on
            // the height, so "x^2^" is measured as x at full height, 2 at 0.7 of it and an empty
            // end.
            if (control == QLatin1Char('|')) {
                symbol = !symbol;
                font.face_name = symbol ? QStringLiteral("Symbol") : font_string;
                return;
            }
            bool& on = control == QLatin1Char('^') ? superscript : subscript;
            on = !on;
            font.height = on ? vgd::small_cell_height(base) : base;
        });
    // From pixels to page millimetres: 500 pixels of 4000 on a page 200 mm wide are 25.
    return static_cast<float>(pixels * pagewidth / pixel_maxx);
}

void tvector_text::plot()
{
    // The colour has to be an existing pen, as it is used as an index into pen_info.
    if (!(height > 0) || text.isEmpty() || !current_dc || !vgd::pen_exists(color))
        return;
    current_dc->set_background_transparent(true);
    current_dc->set_text_color(pen_info[static_cast<size_t>(color)].color);

    const long double theta = -static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180;
    const long double cos_theta = std::cos(theta);
    const long double sin_theta = std::sin(theta);
    // The anchor is the centre of rotation. Segments are laid out along an unturned line first,
    // and each start is then turned about this point.
    const int32_t anchor_x = vgd::device_x(x);
    const int32_t anchor_y = vgd::device_y(y);
    const long double baseline_x = x + vgd::justified_start(x_justify, width(text));
    const long double baseline_y = y + vgd::justified_start(y_justify, height);

    // Placing by the baseline lets segments of different height stand on one line. Alignment, text
    // colour and transparency stay set afterwards; only the font is given back.
    current_dc->set_text_alignment({horizontal_text_alignment::left, vertical_text_alignment::baseline});
    long double pen_x = vgd::device_x(baseline_x);
    long double pen_y = vgd::device_y(baseline_y);

    const int32_t base = vgd::text_cell_height(height);
    logical_font font = font_info;
    font.height = base;
    // The font takes its angle in tenths of a degree: 90 becomes 900.
    font.escapement = vgd::pixel(static_cast<long double>(angle) * 10);
    const logical_font previous = current_dc->font();
    current_dc->select_font(font);

    bool superscript = false;
    bool subscript = false;
    bool symbol = false;
    const bool interpret = vector_text_control_chars_on();
    // Only a segment with another after it is measured: the last one places nothing.
    qsizetype segments_left = interpret ? 1 + std::count_if(text.cbegin(), text.cend(), vgd::is_control_char) : 1;
    vgd::walk_text(
        text, interpret,
        [&](const QString& segment) {
            // Distance of the segment's start from the anchor in pixels, before turning.
            const long double along = pen_x - anchor_x;
            const long double across = pen_y - anchor_y;
            current_dc->text_out(vgd::pixel(anchor_x + along * cos_theta - across * sin_theta),
                                 vgd::pixel(anchor_y + along * sin_theta + across * cos_theta), segment);
            if (--segments_left == 0)
                return;
            // The segment holds no control character, so width measures it at full height; a
            // raised or lowered one advances by 0.7 of that, 100 pixels becoming 70.
            const long double factor = superscript || subscript ? 0.7L : 1;
            pen_x += vgd::pixel(static_cast<long double>(xs(width(segment))) - pixel_offset_x) * factor;
        },
        [&](QChar control) {
            if (control == QLatin1Char('|')) {
                symbol = !symbol;
                font.face_name = symbol ? QStringLiteral("Symbol") : font_string;
            } else {
                const bool raise = control == QLatin1Char('^');
                bool& on = raise ? superscript : subscript;
                on = !on;
                font.height = on ? vgd::small_cell_height(base) : base;
                // Raised text goes up by 0.45 of the height and lowered text down by 0.3: 1.8 mm
                // and 1.2 mm for a height of 4.
                const long double shift = on ? (raise ? 0.45L : -0.3L) * height : 0;
                // Computed from the baseline and not from the last position, so shifts do not add
                // up and switching off returns to the line.
                pen_y = vgd::device_y(baseline_y + shift);
            }
            current_dc->select_font(font);
        });
    current_dc->select_font(previous);
}

float tvector_text::distance(const tpoint& p) const
{
    const long double theta = -static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180;
    const long double vx = static_cast<long double>(p.x) - x;
    const long double vy = static_cast<long double>(p.y) - y;
    // Turns the point back by the text's angle, so that it can be compared with an upright
    // rectangle.
    const long double along = vx * std::cos(theta) - vy * std::sin(theta);
    const long double across = vx * std::sin(theta) + vy * std::cos(theta);
    const long double text_width = width(text);
    const long double x0 = vgd::justified_start(x_justify, text_width);
    const long double y0 = vgd::justified_start(y_justify, height);
    constexpr long double margin = 2;
    const bool near = along > x0 - margin && along < x0 + text_width + margin && across > y0 - margin &&
                      across < y0 + height + margin;
    // Only two answers: 0 within the text's rectangle widened by 2 mm on each side, 4 anywhere
    // else.
    return near ? 0 : 4;
}

void tvector_text::Store(QIODevice& stream) const
{
    tpoint::Store(stream);
    // Writing goes by the program's generation, reading by that of the file. The older form gets a
    // 4-byte 0 in place of the characters, so the fields behind it keep their places.
    if (generation_at_least(program_object_version, vector_graphics_detail::text_as_stream_string_from))
        save_string_to_stream(text, stream);
    else
        write_int32(stream, 0);
    write_single(stream, height);
    write_single(stream, angle);
    write_int32(stream, x_justify);
    write_int32(stream, y_justify);
}

void tvector_text::load(QIODevice& stream)
{
    tpoint::load(stream);
    // Cleared first, since an older stream brings no characters and the previous text would
    // remain.
    text.clear();
    if (generation_at_least(file_object_version, vector_graphics_detail::text_as_stream_string_from))
        load_string_from_stream(text, stream);
    else
        read_int32(stream);
    height = read_single(stream);
    angle = read_single(stream);
    x_justify = read_int32(stream);
    y_justify = read_int32(stream);
}

// ---- Vector arithmetic ----

float length_of_vector(const tpoint& a, const tpoint& b)
{
    return static_cast<float>(vgd::distance_between(a.x, a.y, b.x, b.y));
}

void mult_vector(float f, const tpoint& p, tpoint& r)
{
    // Works on a copy, so r may be the same object as p.
    const tpoint source = p;
    r.x = f * source.x;
    r.y = f * source.y;
    r.color = source.color;
}

void sum(const tpoint& a, const tpoint& b, tpoint& r)
{
    // r may be a or b: each coordinate is read before it is overwritten. The colour comes from a.
    const tpoint first = a;
    r.x = first.x + b.x;
    r.y = first.y + b.y;
    r.color = first.color;
}

void difference(const tpoint& a, const tpoint& b, tpoint& r)
{
    const tpoint first = a;
    r.x = first.x - b.x;
    r.y = first.y - b.y;
    r.color = first.color;
}

float prod(const tpoint& a, const tpoint& b)
{
    // The scalar product, formed in long double so that large coordinates do not overflow before
    // the result is narrowed.
    return static_cast<float>(static_cast<long double>(a.x) * b.x + static_cast<long double>(a.y) * b.y);
}

void perpendic(const tpoint& p, tpoint& r)
{
    // Both coordinates are kept, because r may be p and r.x is overwritten before p.x is needed.
    // (1, 0) becomes (0, 1), and the colour of r stays.
    const float px = p.x;
    const float py = p.y;
    r.x = -py;
    r.y = px;
}

bool intersect(const tpoint& p1, const tpoint& p2, const tpoint& p3, const tpoint& p4, tpoint& r)
{
    const long double d1x = static_cast<long double>(p2.x) - p1.x;
    const long double d1y = static_cast<long double>(p2.y) - p1.y;
    const long double d2x = static_cast<long double>(p4.x) - p3.x;
    const long double d2y = static_cast<long double>(p4.y) - p3.y;
    const long double wx = static_cast<long double>(p3.x) - p1.x;
    const long double wy = static_cast<long double>(p3.y) - p1.y;
    // perp(v) = (-v.y, v.x)
    const long double b = -d2y * d1x + d2x * d1y;
    const auto no_crossing = [&r]() {
        r.x = 0;
        r.y = 0;
        return false;
    };
    // Parallel segments end here, even when they lie on top of each other, and so does a value
    // that is not a number. The result is then (0, 0) and false.
    if (!(std::abs(b) > 1e-50L))
        return no_crossing();
    // s and t are the places of the crossing along p1-p2 and p3-p4. For (0, 0)-(4, 4) and (0,
    // 4)-(4, 0), b is 32 and both are 16 / 32 = 0.5, which gives (2, 2). Since 0 and 1 are
    // allowed, segments that only touch at an end also cross.
    const long double s = (-d2y * wx + d2x * wy) / b;
    const long double t = (-d1y * wx + d1x * wy) / b;
    if (!(s >= 0 && s <= 1 && t >= 0 && t <= 1))
        return no_crossing();
    // Copied before r is written, so r may be one of the four points.
    const float x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    r.x = static_cast<float>(x1 * (1 - s) + x2 * s);
    r.y = static_cast<float>(y1 * (1 - s) + y2 * s);
    return true;
}
