#pragma once

#include "foundation/drawing_scope.h"
#include "foundation/plot/drawing_target.h"

#include <QString>

#include <array>
#include <cstdint>

class xy_plotparameter_object;

// All 2-D drawing goes to one drawing target at a time, seen as a page measured in millimetres
// with its origin at the bottom left and y pointing up, mapped linearly onto a rectangle of device
// pixels. The owner of a target sets current_dc and the pixel rectangle before it draws; the rest
// keeps what the last drawing left. Main thread only.

extern drawing_target* current_dc;

// Makes a canvas current_dc while the scope lasts and gives the former target back afterwards; a
// draw runs meanwhile.
class current_dc_scope {
public:
    explicit current_dc_scope(drawing_target& canvas) : former_(current_dc) { current_dc = &canvas; }
    ~current_dc_scope() { current_dc = former_; }
    current_dc_scope(const current_dc_scope&) = delete;
    current_dc_scope& operator=(const current_dc_scope&) = delete;

private:
    drawing_scope draw_;
    drawing_target* former_;
};
// Where vector texts are measured.
extern drawing_target* measure_textextent_dc;

extern float pagewidth;   // mm, 297 at start
extern float pageheight;  // mm, 210 at start
extern int32_t pixel_maxx;  // device width of the page, 500 at start
extern int32_t pixel_maxy;  // device height of the page, 300 at start
extern int32_t pixel_offset_x;  // device x of the left page edge
extern int32_t pixel_offset_y;  // device y of the top page edge
// 0 lets the plot renderer clear the axis rectangle first; 10 at start.
extern uint8_t paint_mode;

// The pixel area of the page (offsets and extents) given back when the scope ends; set moves it.
class pixel_area_scope {
public:
    pixel_area_scope() : former_{pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy} {}
    ~pixel_area_scope()
    {
        pixel_offset_x = former_[0];
        pixel_offset_y = former_[1];
        pixel_maxx = former_[2];
        pixel_maxy = former_[3];
    }
    pixel_area_scope(const pixel_area_scope&) = delete;
    pixel_area_scope& operator=(const pixel_area_scope&) = delete;

    static void set(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        pixel_offset_x = left;
        pixel_offset_y = top;
        pixel_maxx = width;
        pixel_maxy = height;
    }

private:
    int32_t former_[4];
};

// A target draws and measures the texts while the scope lasts; the former targets and pixel area
// come back afterwards.
class plot_target_scope : public pixel_area_scope {
public:
    explicit plot_target_scope(drawing_target& target) : drawing_(target), former_measure_(measure_textextent_dc)
    {
        measure_textextent_dc = &target;
    }
    ~plot_target_scope() { measure_textextent_dc = former_measure_; }
    plot_target_scope(const plot_target_scope&) = delete;
    plot_target_scope& operator=(const plot_target_scope&) = delete;

private:
    current_dc_scope drawing_;
    drawing_target* former_measure_;
};

// ---- Pens ----

// Pens 0 to 16; widths in hundredths of a page millimetre. Pen 0 is invisible, pen 8 (white) is
// also the background of plots.
inline constexpr int32_t highest_pen = 16;
extern std::array<logical_pen, highest_pen + 1> pen_info;
// The pen selected last by select_pen.
extern int32_t actual_pen;
// The pen made last (in device pixels) and selected into current_dc; the backup is the same pen.
extern logical_pen current_pen;
extern logical_pen current_pen_backup;

void set_default_pen_values();
// Selects pen n with its width turned into device pixels, so that it keeps its width on the page at
// every resolution (at least one pixel). Pens outside 0 to 16 are ignored.
void select_pen(int32_t n);
// A pen with the style and width of pen 1 in the colour r + 256 g + 65536 b; actual_pen stays.
// Components outside 0 to 255 are ignored (the pen in use stays).
void SELECT_PEN_rgb(int32_t r, int32_t g, int32_t b);
// A solid pen one pixel wide; actual_pen stays. Negative colours (the platform's system colour
// constants) are ignored.
void select_pen_color(int32_t color);

// ---- Dash patterns of vector lines ----

// Alternating dash and gap lengths in page millimetres, count of them used.
struct line_pattern {
    int32_t count = 0;
    std::array<float, 10> lengths{};
};

// The patterns of the vector line modes 2 to 9 (mode 1 is solid and has none).
class line_mode_table {
public:
    static constexpr int32_t first_mode = 2;
    static constexpr int32_t last_mode = 9;

    static bool contains(int32_t mode) { return mode >= first_mode && mode <= last_mode; }
    // Raises std::out_of_range for a mode without a pattern.
    line_pattern& operator[](int32_t mode);
    const line_pattern& operator[](int32_t mode) const;

private:
    static size_t index(int32_t mode);

    std::array<line_pattern, last_mode - first_mode + 1> patterns_{};
};

extern line_mode_table line_mode_def;
// Page length left in the current dash or gap, and its index in the pattern (even: dash). They
// carry over from one vector line to the next so that a polyline keeps its pattern.
extern float line_mode_left;
extern int32_t line_mode_last;

// ---- Fonts ----

// Template of the fonts of vector texts; its face name follows font_string.
extern logical_font font_info;
extern QString font_string;
// The three fonts the foundation makes at start-up.
extern logical_font current_font;
extern logical_font large_font;
extern logical_font medium_font;

// Gives every global above its start value (current_dc and measure_textextent_dc excepted, which
// belong to the owners of drawing targets).
void initialize_drawing_globals();

// ---- Transforms ----

// A device coordinate out of the drawable range.
inline constexpr int32_t outside_drawable_range = -32001;

// Page millimetres to device pixels and back.
float xs(float x);
float ys(float y);
float xmm(int32_t px);
float ymm(int32_t py);

// Data of a plot to page millimetres and device pixels and back, by its axes (logarithmic where
// decimals is negative). Divisions are not guarded: callers keep the limits apart, the lengths
// non-zero and logarithmic limits and values positive. world_to_screen gives
// outside_drawable_range for a coordinate of 32000 or more, -32000 or less, or not a number.
void world_to_mm(float x, float y, const xy_plotparameter_object& plot_para, float& x_mm, float& y_mm);
void world_to_screen(float x, float y, const xy_plotparameter_object& plot_para, int32_t& px, int32_t& py);
void mm_to_world(float x_mm, float y_mm, const xy_plotparameter_object& plot_para, float& x, float& y);
void screen_to_world(int32_t px, int32_t py, const xy_plotparameter_object& plot_para, float& x, float& y);

// A message box with the OK button; text and caption are cut to 79 characters.
void warning(const QString& text, const QString& caption);
