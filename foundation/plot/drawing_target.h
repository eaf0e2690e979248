#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <cstdint>

// The surface all 2-D drawing of the system goes to: a window, a picture, a PDF or printer page,
// an SVG file, or a recording for tests. It keeps the drawing state of a device context (pen,
// brush, font, text colour and alignment, background mode, current position) and offers its
// primitives in whole device pixels. Implementations only draw or record the primitives.

// Colours are 0x00BBGGRR, red in the lowest byte.
using color_ref = uint32_t;

constexpr color_ref rgb_color(uint8_t r, uint8_t g, uint8_t b)
{
    return color_ref(r) | color_ref(g) << 8 | color_ref(b) << 16;
}

inline QColor to_qcolor(color_ref color)
{
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

// Pen styles of a logical pen.
inline constexpr uint32_t ps_solid = 0;
inline constexpr uint32_t ps_dash = 1;
inline constexpr uint32_t ps_dot = 2;
inline constexpr uint32_t ps_dash_dot = 3;
inline constexpr uint32_t ps_dash_dot_dot = 4;
inline constexpr uint32_t ps_null = 5;
inline constexpr uint32_t ps_inside_frame = 6;

// A pen as the pen table keeps it. The width is in the unit of the context it is used in (device
// pixels when selected into a target; 0 draws one pixel wide); width_y is carried, never used.
struct logical_pen {
    uint32_t style = ps_solid;
    int32_t width_x = 0;
    int32_t width_y = 0;
    color_ref color = 0;

    friend bool operator==(const logical_pen&, const logical_pen&) = default;
};

inline constexpr logical_pen stock_black_pen{ps_solid, 0, 0, 0x000000};

struct logical_brush {
    bool hollow = false;
    color_ref color = 0xFFFFFF;

    friend bool operator==(const logical_brush&, const logical_brush&) = default;
};

inline constexpr logical_brush stock_white_brush{false, 0xFFFFFF};
inline constexpr logical_brush hollow_brush{true, 0};

// A font as the platform describes it. height > 0 is the cell height (ascent plus descent) in
// pixels, height < 0 the character height; width is the average character width (0: natural);
// escapement is the angle of the baseline in tenths of a degree, counter-clockwise; weight 400 is
// normal, 700 bold.
struct logical_font {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strike_out = 0;
    uint8_t char_set = 0;
    uint8_t out_precision = 0;
    uint8_t clip_precision = 0;
    uint8_t quality = 0;
    uint8_t pitch_and_family = 0;
    QString face_name;

    friend bool operator==(const logical_font&, const logical_font&) = default;
};

inline constexpr uint8_t non_antialiased_quality = 3;
inline constexpr uint8_t antialiased_quality = 4;

enum class horizontal_text_alignment { left, center, right };
enum class vertical_text_alignment { top, baseline, bottom };

struct text_alignment {
    horizontal_text_alignment horizontal = horizontal_text_alignment::left;
    vertical_text_alignment vertical = vertical_text_alignment::top;

    friend bool operator==(const text_alignment&, const text_alignment&) = default;
};

// A rectangle by its edges, left and top inside, right and bottom just outside (as the platform
// takes rectangles); always normalised (left <= right, top <= bottom).
struct device_rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const device_rect&, const device_rect&) = default;
};

class drawing_target {
public:
    drawing_target() = default;
    virtual ~drawing_target() = default;
    drawing_target(const drawing_target&) = delete;
    drawing_target& operator=(const drawing_target&) = delete;

    // A new target starts like a fresh device context: black one-pixel pen, white brush, a
    // default font, black text on an opaque white background, alignment top left, position (0, 0).
    void select_pen(const logical_pen& pen);
    const logical_pen& pen() const { return pen_; }
    void select_brush(const logical_brush& brush);
    const logical_brush& brush() const { return brush_; }
    void select_font(const logical_font& font);
    const logical_font& font() const { return font_; }
    void set_text_color(color_ref color);
    color_ref text_color() const { return text_color_; }
    void set_background_color(color_ref color);
    color_ref background_color() const { return background_color_; }
    void set_background_transparent(bool transparent);
    bool background_transparent() const { return background_transparent_; }
    void set_text_alignment(text_alignment alignment);
    text_alignment alignment() const { return alignment_; }

    void move_to(int32_t x, int32_t y);
    QPoint current_position() const { return position_; }
    // A line from the current position to (x, y) in the current pen; (x, y) becomes the position.
    void line_to(int32_t x, int32_t y);
    // Outlined with the pen, filled with the brush; the corners may come in any order.
    void rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Closed and filled (alternate rule) with the brush, outlined with the pen.
    void polygon(const QPolygon& points);
    void polyline(const QPolygon& points);
    // The text in the current font, colour and alignment, its reference point at (x, y) and its
    // baseline turned by the font's escapement about that point.
    void text_out(int32_t x, int32_t y, const QString& text);
    // Width and cell height of the text in the current font, in pixels, unrotated.
    QSize text_extent(const QString& text);
    // The picture stretched into the rectangle; nothing for an empty rectangle or picture.
    void stretch_picture(const device_rect& bounds, const QImage& picture);

protected:
    enum class state_item { pen, brush, font, text_color, background, alignment };

    // Told after every change of the drawing state; the new state is in the accessors above.
    virtual void state_changed(state_item item) = 0;
    virtual void draw_line(QPoint from, QPoint to) = 0;
    virtual void draw_rectangle(const device_rect& bounds) = 0;
    virtual void draw_ellipse(const device_rect& bounds) = 0;
    virtual void draw_polygon(const QPolygon& points) = 0;
    virtual void draw_polyline(const QPolygon& points) = 0;
    virtual void draw_text(QPoint reference, const QString& text) = 0;
    virtual QSize measure_text(const QString& text) = 0;
    // Targets that keep no pixels (metafile recordings) leave pictures out.
    virtual void draw_picture(const device_rect&, const QImage&) {}

private:
    logical_pen pen_ = stock_black_pen;
    logical_brush brush_ = stock_white_brush;
    logical_font font_;
    color_ref text_color_ = 0x000000;
    color_ref background_color_ = 0xFFFFFF;
    bool background_transparent_ = false;
    text_alignment alignment_;
    QPoint position_;
};
