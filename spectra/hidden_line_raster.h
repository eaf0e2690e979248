#pragma once

// The floating horizon of the collector's 3-D pictures: lines are drawn between screen points in
// 1/20 mm, and only where they lie above the upper or below the lower horizon of their column,
// which the lines drawn before have pushed out. Points of one column drawn in one go do not hide
// each other: a column's horizons take its points only when the line moves on to another column.
// Columns 0 to 6000 (300 mm); points outside them have no horizon and are not drawn.

#include <array>
#include <cstddef>
#include <cstdint>

class hidden_line_raster {
public:
    static constexpr int32_t columns = 6001;
    static constexpr int32_t lowest = 30000;
    static constexpr int32_t highest = -30000;

    hidden_line_raster() { clear(); }

    // Both horizons empty, pen up, no current column.
    void clear();
    // The pen (0 to 16) of the moves and draws that follow.
    void select_pen(int32_t pen) { pen_ = pen; }
    // Both ends are screen points in 1/20 mm; callers keep them within a few raster widths.
    // A separate line: pen up, column bookkeeping reset, a move to the first point, then as line.
    void fresh_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Continues with the pen and column state the last line left.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Writes the current column's extent into its horizons.
    void commit_column();

    int32_t lower(int32_t x) const { return lower_[size_t(x)]; }
    int32_t upper(int32_t x) const { return upper_[size_t(x)]; }

private:
    // No horizon outside the columns: the pen goes up at the last point inside.
    void leave_raster();
    // Makes the column current, writing the one before into its horizons.
    void enter_column(int32_t x);
    // Puts the pen down (a move) or lifts it (a draw) at the point unless it is so already.
    void pen_to(bool visible, int32_t x, int32_t y);
    // One point, or the points from first to last one by one, of a column inside the raster.
    void visit_point(int32_t x, int32_t y);
    void visit_run(int32_t x, int32_t first, int32_t last);
    // One point of the column after the current one, which the line leaves for good.
    void visit_next_column(int32_t x, int32_t y);
    void move_to(int32_t x, int32_t y) const;
    void draw_to(int32_t x, int32_t y) const;

    std::array<int32_t, columns> lower_{};
    std::array<int32_t, columns> upper_{};
    int32_t pen_ = 0;
    bool pen_down_ = false;
    bool first_point_ = true;
    int32_t column_ = 0;
    int32_t column_min_ = lowest;
    int32_t column_max_ = highest;
    // The last point inside the raster.
    int32_t previous_x_ = 0;
    int32_t previous_y_ = 0;
};
