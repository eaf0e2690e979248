#pragma once

#include "foundation/plot/drawing_target.h"

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QString>

#include <cstdint>
#include <vector>

// What a metafile records: the calls of a device context, in its own coordinates. The 16-bit
// Windows metafile and the enhanced metafile implement it; metafile_drawing_target drives either.

// Text alignment flags of a device context.
inline constexpr uint16_t ta_left = 0;
inline constexpr uint16_t ta_right = 2;
inline constexpr uint16_t ta_center = 6;
inline constexpr uint16_t ta_top = 0;
inline constexpr uint16_t ta_bottom = 8;
inline constexpr uint16_t ta_baseline = 24;

inline constexpr uint16_t mm_text = 1;
inline constexpr uint16_t mm_anisotropic = 8;

class metafile_recorder {
public:
    virtual ~metafile_recorder() = default;

    // Objects are created into the lowest free slot of the metafile's object table; the result is
    // that slot, which select_object and delete_object name.
    virtual uint32_t create_pen(const logical_pen& pen) = 0;
    virtual uint32_t create_brush(const logical_brush& brush) = 0;
    virtual uint32_t create_font(const logical_font& font) = 0;
    virtual void select_object(uint32_t slot) = 0;
    virtual void delete_object(uint32_t slot) = 0;

    virtual void set_text_color(color_ref color) = 0;
    virtual void set_background_color(color_ref color) = 0;
    virtual void set_background_transparent(bool transparent) = 0;
    virtual void set_text_align(uint16_t flags) = 0;
    // Alternate filling of polygons.
    virtual void set_alternate_fill() = 0;
    virtual void set_map_mode(uint16_t mode) = 0;
    virtual void set_window_origin(int32_t x, int32_t y) = 0;
    virtual void set_window_extent(int32_t x, int32_t y) = 0;

    virtual void move_to(QPoint to) = 0;
    virtual void line_to(QPoint to) = 0;
    virtual void rectangle(const device_rect& bounds) = 0;
    virtual void ellipse(const device_rect& bounds) = 0;
    virtual void polygon(const QPolygon& points) = 0;
    virtual void polyline(const QPolygon& points) = 0;
    // The text at the reference point; advances holds the distance from each character to the
    // next in the current font.
    virtual void text_out(QPoint reference, const QString& text, const QList<int32_t>& advances) = 0;
};

// The object table of a metafile: the slot numbers in use, from first on.
class metafile_object_table {
public:
    explicit metafile_object_table(uint32_t first) : first_(first) {}

    // The lowest free slot, now in use.
    uint32_t allocate();
    void release(uint32_t slot);
    // The number of slots the table ever needed, counted from 0.
    uint32_t size() const { return static_cast<uint32_t>(used_.size()) + first_; }

private:
    uint32_t first_;
    std::vector<bool> used_;
};
