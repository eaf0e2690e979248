/*
 * Fills collectors with small synthetic spectra, plots them and checks what reaches a recording
 * drawing target. A typical test calls prepare and add, then do_plot, and inspects the recorded
 * lines, texts and rectangles by pen colour and page position. The hidden-line raster is tested
 * twice: on hand-worked segments, and against a slow point-by-point walk that must give the same
 * drawing and the same horizons for fixed and pseudo-random scenes. One gray map is also painted
 * into an image and compared with a stored picture. Dialog tests queue their answers first,
 * because the edit call shows the dialog and acts on the answer before it returns.
 */
#include "spectra/collector_dialogs.h"
#include "spectra/collector_main.h"
#include "spectra/hidden_line_raster.h"

#include "foundation/tests/dialog_test_support.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/tests/plot_page_fixture.h"
#include "foundation/tests/reference_pictures.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace collector_plots_test {

class collector_plot : public plot_page_fixture {
protected:
    void SetUp() override
    {
        plot_page_fixture::SetUp();
        // The dialog messages are shared between tests, and the dialog tests compare the whole
        // list, so a message left by an earlier test would fail them.
        scripted_dialogs().clear();
    }

    // A spectrum over the collector grid, filed at the parameter, value = level everywhere but
    // rising by slope per nm.
    static Tspectrum_object& add(Tcollector_main& collector, float parameter, float level, float slope = 0.0f,
                                 const QString& name = QStringLiteral("s"))
    {
        std::vector<float> values(5);
        // The factor 100 is the grid step in nm, (800 - 400) / 4. With level 2 and slope 0.01 the
        // five values are 2, 3, 4, 5 and 6.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = level + slope * 100.0f * float(i);
        // The qualified call runs the Ty_field version of set_range; an unqualified one, as in
        // prepare, would pick the collector's own if it has one. The collector's field serves as a
        // scratch spectrum here and is overwritten by each add.
        collector.Ty_field::set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        collector.y_data = values;
        // The new object is filled in after the copy, and the reference lets a caller change it
        // further, for instance with .active = false.
        Tspectrum_object& item = *collector.copy_to_new_object(QStringLiteral("f"));
        item.parameter = parameter;
        item.name = name;
        return item;
    }

    // A collector whose grid is 400 ... 800 nm in 5 points, values 0 ... 1.
    static void prepare(Tcollector_main& collector)
    {
        // The axis limits equal the grid and value range, so data at the ends of either range lies
        // exactly at the ends of the axes.
        collector.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        collector.plotpara.x_axis.data_min = 400.0f;
        collector.plotpara.x_axis.data_max = 800.0f;
        collector.plotpara.y_axis.data_min = 0.0f;
        collector.plotpara.y_axis.data_max = 1.0f;
    }

    // The strings of all recorded text primitives, in the order recorded. Tests search them for a
    // legend name or an axis label without depending on its position.
    std::vector<QString> texts() const
    {
        std::vector<QString> found;
        for (const recorded_primitive& text : recorded(recorded_primitive::kind::text))
            found.push_back(text.text);
        return found;
    }
};

// ---- The floating horizon ----

TEST_F(collector_plot, HorizonHidesLinesBehindAndClipsOutsideTheRaster)
{
    hidden_line_raster raster;
    raster.select_pen(1);
    // A first line is drawn whole: one segment from end to end (screen steps are 1/20 mm).
    raster.fresh_line(200, 400, 600, 400);
    // The last column touched is still pending after a line. Without this commit column 600 would
    // keep its old horizon and the repeated line below would show there.
    raster.commit_column();
    ASSERT_EQ(visible_lines().size(), 1u);
    // Raster units divided by 20 are millimetres: x 200 and 600 become 10 and 30 mm, y 400 becomes
    // 20 mm.
    EXPECT_EQ(visible_lines()[0].points[0], QPoint(px(10), py(20)));
    EXPECT_EQ(visible_lines()[0].points[1], QPoint(px(30), py(20)));
    // An untouched column has its lower horizon above its upper one, so the first height counts as
    // visible and then becomes both horizons.
    EXPECT_EQ(raster.lower(300), 400);
    EXPECT_EQ(raster.upper(300), 400);
    // The same line again is hidden; a lower one is visible (below the lower horizon).
    target.clear();
    raster.fresh_line(200, 400, 600, 400);
    raster.commit_column();
    EXPECT_TRUE(visible_lines().empty());
    raster.fresh_line(300, 300, 400, 300);
    // Columns 300 to 400 now hold a lower horizon of 300 and an upper one of 400. A height of 400
    // is still hidden there, because touching a horizon is not leaving it.
    raster.commit_column();
    EXPECT_EQ(visible_lines().size(), 1u);
    // A line crossing the horizon is drawn only where it leaves it.
    target.clear();
    raster.fresh_line(100, 400, 700, 400);
    raster.commit_column();
    ASSERT_EQ(visible_lines().size(), 2u);
    // The first piece ends at column 200, the first hidden point. The second starts at column 601,
    // the first visible one again; its 30.05 mm must land on the same pixel as 30 mm.
    EXPECT_EQ(visible_lines()[0].points[1], QPoint(px(10), py(20)));
    EXPECT_EQ(visible_lines()[1].points[0], QPoint(px(30), py(20)));
    // A vertical line in one column does not hide itself.
    target.clear();
    raster.fresh_line(1000, 0, 1000, 200);
    // All 201 heights fall in column 1000, which stays pending meanwhile, so each is compared with
    // the horizon from before the line and one unbroken segment results.
    EXPECT_EQ(visible_lines().size(), 1u);
    // Beyond the 6001 columns nothing is drawn and nothing is written.
    target.clear();
    raster.fresh_line(-400, 1000, 200, 1000);
    // No commit is needed between these calls, since a fresh line commits the pending column
    // itself. The part from -400 to -1 is dropped and drawing starts at column 0.
    ASSERT_EQ(visible_lines().size(), 1u);
    EXPECT_EQ(visible_lines()[0].points[0], QPoint(px(0), py(50)));
    target.clear();
    raster.fresh_line(5900, 900, 7000, 900);
    ASSERT_EQ(visible_lines().size(), 1u);
    // Column 6000 is the last one, and 6000 / 20 gives 300 mm; the pen is lifted there although
    // the line runs on to 7000.
    EXPECT_EQ(visible_lines()[0].points[1], QPoint(px(300), py(45)));
    // This line never enters the raster, so the commit after it has no column of its own to write.
    raster.fresh_line(-9000, 100, -7000, 100);
    raster.commit_column();
}

// The floating horizon walked point by point: the moves and draws the raster must give.
class per_point_horizon {
public:
    // Both horizons take the raster's own starting values, so untouched columns also compare equal
    // at the end of a scene.
    per_point_horizon() : lower_(hidden_line_raster::columns, hidden_line_raster::lowest),
                          upper_(hidden_line_raster::columns, hidden_line_raster::highest) {}

    void select_pen(int32_t pen) { pen_ = int16_t(pen); }
    void fresh_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        down_ = false;
        // The commit must come before first_ is set, because commit_column does nothing while
        // first_ is true and the previous line's last column would be lost.
        commit_column();
        first_ = true;
        // The move is issued even when the start is hidden or off the raster, so it is part of the
        // sequence being compared.
        tpoint(float(x1) / 20.0f, float(y1) / 20.0f, pen_).move_to();
        line(x1, y1, x2, y2);
    }
    // Visits every raster point from one end to the other, both included, stepping by one along
    // the longer direction and carrying the shorter one in error. From (0, 0) to (3, 1) it visits
    // (0, 0), (1, 0), (2, 1) and (3, 1). It does not commit at the end, so a line on from here may
    // continue in the same column.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        const int32_t dx = std::abs(x2 - x1);
        const int32_t dy = std::abs(y2 - y1);
        int32_t x = x1;
        int32_t y = y1;
        int32_t error = 0;
        for (int32_t i = 0; i <= std::max(dx, dy); ++i) {
            step(x, y);
            int32_t& along = dx >= dy ? x : y;
            int32_t& across = dx >= dy ? y : x;
            along += (dx >= dy ? x2 >= x1 : y2 >= y1) ? 1 : -1;
            error += std::min(dx, dy);
            // Rounds to the nearest point: across moves once the accumulated error reaches half
            // the longer length. For a single point both sides are 0 and the comparison would
            // hold, hence the check that the line has a length.
            if (2 * error >= std::max(dx, dy) && dx + dy > 0) {
                across += (dx >= dy ? y2 >= y1 : x2 >= x1) ? 1 : -1;
                error -= std::max(dx, dy);
            }
        }
        // The pen stays down: a line on from here goes on drawing.
        if (down_)
            tpoint(float(last_x_) / 20.0f, float(last_y_) / 20.0f, pen_).line_to();
    }
    void commit_column()
    {
        // While first_ is set no column has been entered since the last fresh line, so there is
        // nothing to store. Committing the same column twice writes the same values and does no
        // harm.
        if (first_ || column_ < 0 || column_ >= hidden_line_raster::columns)
            return;
        lower_[size_t(column_)] = column_min_;
        upper_[size_t(column_)] = column_max_;
    }
    int32_t lower(int32_t x) const { return lower_[size_t(x)]; }
    int32_t upper(int32_t x) const { return upper_[size_t(x)]; }

private:
    // Lowering the pen only moves; the segment is drawn when the pen is lifted, up to the point
    // given. That point is the first hidden one, or the last one on the raster when the line
    // leaves it.
    void pen(bool down, int32_t x, int32_t y)
    {
        tpoint at(float(x) / 20.0f, float(y) / 20.0f, pen_);
        down ? at.move_to() : at.line_to();
        down_ = down;
    }
    void step(int32_t x, int32_t y)
    {
        // Off the raster the pen goes up at the last point inside, and column_ stays pending. A
        // line that leaves from column 6000 and returns to it therefore continues that column
        // without being hidden by its own earlier part.
        if (x < 0 || x >= hidden_line_raster::columns) {
            if (down_)
                pen(false, last_x_, last_y_);
            return;
        }
        last_x_ = x;
        last_y_ = y;
        // Entering another column stores the finished one and starts the new running minimum and
        // maximum from its stored horizons, so a commit can widen a horizon but not narrow it.
        if (first_ || x != column_) {
            commit_column();
            first_ = false;
            column_ = x;
            column_min_ = lower_[size_t(x)];
            column_max_ = upper_[size_t(x)];
        }
        // The comparison uses the stored horizons, not the running ones. With 300 and 400 stored,
        // heights 300 to 400 are hidden, while 299 and 401 are visible.
        const bool visible = y > upper_[size_t(x)] || y < lower_[size_t(x)];
        if (visible != down_)
            pen(visible, x, y);
        column_min_ = std::min(column_min_, y);
        column_max_ = std::max(column_max_, y);
    }

    std::vector<int32_t> lower_;
    std::vector<int32_t> upper_;
    int16_t pen_ = 0;
    bool down_ = false;
    bool first_ = true;
    int32_t column_ = 0;
    int32_t column_min_ = 0;
    int32_t column_max_ = 0;
    int32_t last_x_ = 0;
    int32_t last_y_ = 0;
};

// One call of a horizon: a fresh line, a line on from the last end, a pen, a column commit.
struct horizon_call {
    // An on call ignores x1 and y1, since drawn_by supplies the last end; a pen call carries the
    // pen number in x1; a commit uses none of the numbers.
    enum { fresh, on, pen, commit } what;
    int32_t x1, y1, x2, y2;
};

// Plays the same calls on either horizon and returns the recorded primitives as text, so that two
// drawings can be compared as string lists.
template <typename horizon>
QStringList drawn_by(recording_drawing_target& target, const std::vector<horizon_call>& calls, horizon& drawing)
{
    target.clear();
    int32_t x = 0;
    int32_t y = 0;
    for (const horizon_call& call : calls) {
        switch (call.what) {
        case horizon_call::fresh:
            drawing.fresh_line(call.x1, call.y1, call.x2, call.y2);
            break;
        case horizon_call::on:
            drawing.line(x, y, call.x2, call.y2);
            break;
        case horizon_call::pen:
            drawing.select_pen(call.x1);
            // A pen or commit has no end point. Skipping the lines after the switch keeps x and y
            // at the last line's end, where the next on call starts.
            continue;
        case horizon_call::commit:
            drawing.commit_column();
            continue;
        }
        x = call.x2;
        y = call.y2;
    }
    // Stores the last pending column, so the caller can compare the horizons column by column.
    drawing.commit_column();
    return target.describe();
}

TEST_F(collector_plot, HorizonDrawsAsWalkedPointByPoint)
{
    using c = horizon_call;
    const std::vector<std::vector<horizon_call>> scenes{
        // Flat lines, one above, one below, one crossing both horizons.
        {{c::fresh, 100, 500, 3000, 520}, {c::fresh, 50, 700, 3100, 690}, {c::fresh, 0, 300, 3200, 310},
         {c::fresh, 20, 200, 3300, 900}},
        // Steep lines through columns already holding a horizon, both directions.
        {{c::fresh, 400, 100, 1400, 100}, {c::fresh, 500, -300, 530, 900}, {c::fresh, 900, 900, 870, -400},
         {c::fresh, 700, 100, 701, 101}, {c::on, 0, 0, 700, 40}},
        // An occluded surface: a ridge, then lines behind it partly hidden, joined as a polyline.
        {{c::fresh, 100, 400, 800, 900}, {c::on, 0, 0, 1500, 400}, {c::pen, 3, 0, 0, 0},
         {c::fresh, 50, 500, 800, 850}, {c::on, 0, 0, 1600, 450}, {c::on, 0, 0, 1600, 1200}, {c::commit, 0, 0, 0, 0},
         {c::fresh, 1000, 300, 1000, 1300}},
        // Degenerate: points, a vertical line in one column, lines ending where the last began.
        {{c::fresh, 10, 10, 10, 10}, {c::fresh, 10, 10, 10, 10}, {c::fresh, 10, 5, 10, 40}, {c::on, 0, 0, 10, -20},
         {c::on, 0, 0, 11, 0}, {c::on, 0, 0, 10, 0}, {c::fresh, 0, 0, 0, 0}},
        // Across the raster's edges, and back into the column the line left pending.
        {{c::fresh, -400, 1000, 200, 1000}, {c::fresh, 5900, 900, 7000, 900}, {c::on, 0, 0, 6000, 2000},
         {c::on, 0, 0, 5990, -50}, {c::fresh, -9000, 100, -7000, 100}, {c::fresh, -5, -300, 3, 9000},
         {c::fresh, 6010, 100, 5990, 4000}, {c::fresh, -200000, -50, 200000, 70}},
    };
    std::vector<std::vector<horizon_call>> all = scenes;
    // And polylines of random lengths and directions, the same every run.
    uint32_t state = 12345;
    const auto next = [&state](int32_t range) {
        // Unsigned arithmetic wraps, so the sequence is the same on every run and a failing scene
        // number can be reproduced. The low bits of such a generator repeat quickly, so they are
        // shifted out before the remainder is taken.
        state = state * 1664525u + 1013904223u;
        return int32_t((state >> 8) % uint32_t(range));
    };
    for (int32_t scene = 0; scene < 200; ++scene) {
        // The ranges alternate between crowded and wide scenes. Coordinates run from -range / 5 to
        // range - range / 5 - 1; for 8000 that is -1600 to 6399, past both ends of the raster.
        const int32_t range = std::array{40, 400, 8000}[size_t(scene % 3)];
        std::vector<horizon_call> calls;
        for (int32_t i = 0; i < 12; ++i) {
            const int32_t x1 = next(range) - range / 5;
            const int32_t y1 = next(range) - range / 5;
            // 0 keeps x2 within 2 of x1 for a steep line, 1 keeps y2 within 2 of y1 for a flat
            // one, and 2 leaves both free.
            const int32_t steep = next(3);
            const int32_t x2 = steep == 0 ? x1 + next(5) - 2 : next(range) - range / 5;
            const int32_t y2 = steep == 1 ? y1 + next(5) - 2 : next(range) - range / 5;
            calls.push_back({next(2) == 0 ? c::fresh : c::on, x1, y1, x2, y2});
            if (next(4) == 0)
                calls.push_back({c::commit, 0, 0, 0, 0});
        }
        all.push_back(calls);
    }
    for (size_t scene = 0; scene < all.size(); ++scene) {
        // Each scene gets a new pair, since horizons left from the scene before would hide its
        // lines.
        auto raster = std::make_unique<hidden_line_raster>();
        auto reference = std::make_unique<per_point_horizon>();
        const QStringList drawn = drawn_by(target, all[scene], *raster);
        ASSERT_EQ(drawn, drawn_by(target, all[scene], *reference)) << scene;
        // Two empty drawings would also compare equal, so the hand-written scenes must really draw
        // something. The random ones give no such guarantee.
        if (scene < scenes.size()) {
            EXPECT_FALSE(drawn.isEmpty()) << scene;
        }
        // A wrong horizon need not show in this scene's drawing; it could first hide or reveal a
        // later line. The stored columns are therefore compared as well.
        for (int32_t x = 0; x < hidden_line_raster::columns; ++x) {
            ASSERT_EQ(raster->lower(x), reference->lower(x)) << scene << " column " << x;
            ASSERT_EQ(raster->upper(x), reference->upper(x)) << scene << " column " << x;
        }
    }
}

// ---- Observer and view buttons ----

TEST_F(collector_plot, DefaultObserverSeesCornerOneZeroZeroLowest)
{
    Tcollector_main collector;
    collector.find_scale();
    float h_corner = 0.0f;
    float b_corner = 0.0f;
    collector.project(1.0f, 0.0f, 0.0f, h_corner, b_corner);
    EXPECT_FLOAT_EQ(h_corner, collector.hmin);
    for (int corner = 0; corner < 8; ++corner) {
        float h = 0.0f;
        float b = 0.0f;
        // The bits of corner give the three coordinates, so corner 1 is (1, 0, 0), the point
        // projected above, and is left out of the strict comparison.
        collector.project(float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1), h, b);
        if (corner != 1) {
            EXPECT_GT(h, h_corner) << corner;
        }
    }
    // The picture spans the x axis length horizontally and the parameter axis length vertically.
    prepare(collector);
    add(collector, 0.0f, 0.0f);
    add(collector, 1.0f, 1.0f);
    collector.plotpara.frame_mode = grid_frame_mode;
    collector.plotpara.y_axis.tick_length = 0.25f;
    collector.do_plot(target);
    // The surface (data pen) runs from the cube's leftmost to its rightmost edge.
    float left = 1e9f;
    float right = -1e9f;
    const color_ref data_colour = pen_info[size_t(collector.plotpara.pen_data)].color;
    for (const recorded_primitive& line : visible_lines())
        for (const QPoint& p : line.points) {
            // Lines in other colours are ignored, so they cannot widen the measured extent.
            if (line.pen.color != data_colour)
                continue;
            left = std::min(left, xmm(p.x()));
            right = std::max(right, xmm(p.x()));
        }
    EXPECT_NEAR(left, collector.plotpara.x_axis.offset, 0.11f);
    EXPECT_NEAR(right, collector.plotpara.x_axis.offset + collector.plotpara.x_axis.len, 0.11f);
    expect_only_drawable_coordinates();
}

TEST_F(collector_plot, ViewButtonsKeepTheObserverOutsideTheCube)
{
    Tcollector_main collector;
    // The angle moves in steps of 5 and stays between -85 and -5: at either end the button leaves
    // it alone, and from -45 view_left gives -50.
    collector.phi_i = -5;
    collector.view_right();
    EXPECT_EQ(collector.phi_i, -5);
    collector.phi_i = -85;
    collector.view_left();
    EXPECT_EQ(collector.phi_i, -85);
    collector.phi_i = -45;
    collector.abstand = 3.0f;
    collector.view_forward();
    EXPECT_EQ(collector.abstand, 2.0f);
    // The observer's position follows distance and angle: x is the distance 2 times the cosine of
    // -45 degrees. A second step forward stops at distance 2.
    EXPECT_FLOAT_EQ(collector.beobachter.x, float(2.0 * std::cos(-M_PI / 4)));
    collector.view_forward();
    EXPECT_EQ(collector.abstand, 2.0f);
    collector.view_backward();
    EXPECT_EQ(collector.abstand, 3.0f);
    collector.view_left();
    EXPECT_EQ(collector.phi_i, -50);
    collector.beobachter.z = 0.25f;
    collector.view_down();
    EXPECT_EQ(collector.beobachter.z, 0.0f);
    collector.view_up();
    EXPECT_EQ(collector.beobachter.z, 0.5f);
    // The picture buttons remember the 2-D frame mode.
    collector.plotpara.frame_mode = 3;
    collector.view_3d(crosshatch_frame_mode);
    // The 2-D mode 3 is kept on entering a 3-D picture. Going from one 3-D picture to another
    // leaves 1 instead, so the test sets 3 again before checking that view_2d restores it.
    EXPECT_EQ(collector.f_mode_bu, 3);
    collector.view_3d(gray_scale_frame_mode);
    EXPECT_EQ(collector.f_mode_bu, 1);
    collector.f_mode_bu = 3;
    collector.view_2d();
    EXPECT_EQ(collector.plotpara.frame_mode, 3);
}

// ---- Drawings ----

TEST_F(collector_plot, ThreeDimensionalPicturesNeedDataInEverySpectrum)
{
    Tcollector_main collector;
    prepare(collector);
    // The list entry is created without any values, and in all three modes that must leave the log
    // completely empty, without even axes.
    collector.list->new_item(QStringLiteral("Spectrum"));
    for (const int16_t mode : {crosshatch_frame_mode, grid_frame_mode, gray_scale_frame_mode}) {
        collector.plotpara.frame_mode = mode;
        collector.do_plot(target);
        EXPECT_TRUE(target.log.empty()) << mode;
    }
}

TEST_F(collector_plot, SurfacesStayOnThePageAndValuesAboveTheAxisAreClamped)
{
    Tcollector_main collector;
    prepare(collector);
    // The five values run from 0.2 to 0.6. Together with the flat 0.5 they lie inside the y axis
    // of 0 to 1; only the third spectrum exceeds it.
    add(collector, 10.0f, 0.2f, 0.001f);
    add(collector, 20.0f, 0.5f);
    add(collector, 30.0f, 5.0f);
    for (const int16_t mode : {crosshatch_frame_mode, grid_frame_mode}) {
        target.clear();
        collector.plotpara.frame_mode = mode;
        collector.do_plot(target);
        EXPECT_GT(visible_lines().size(), 10u) << mode;
        expect_only_drawable_coordinates();
        // The value 5 lies on the top face: no line reaches above the cube's highest corner.
        float h = 0.0f;
        float b = 0.0f;
        collector.project(0.0f, 1.0f, 1.0f, h, b);
        // Converts the projected height to page millimetres: hmin falls on the axis offset and
        // hmax on offset plus length. It is computed after do_plot, so it uses the hmin and hmax
        // of that picture.
        const float top = (h - collector.hmin) * collector.p_axis.len / (collector.hmax - collector.hmin) +
                          collector.p_axis.offset;
        for (const recorded_primitive& line : visible_lines())
            EXPECT_LE(ymm(line.points[1].y()), top + 0.2f) << mode;
    }
    // The parameter axis follows the spectra.
    EXPECT_EQ(collector.p_axis.data_min, 10.0f);
    EXPECT_EQ(collector.p_axis.data_max, 30.0f);
    EXPECT_EQ(collector.points_y, 3);
    const std::vector<QString> labels = texts();
    EXPECT_NE(std::find(labels.begin(), labels.end(), QStringLiteral("p-axis")), labels.end());
}

TEST_F(collector_plot, FrontSpectrumHidesALowerOneBehindIt)
{
    // The visible length of the surface lines: a tall front spectrum hides much of a low one behind
    // it, a low front spectrum hides nothing of a tall one.
    const auto surface_length = [this](float front, float back) {
        // A new collector and a cleared target for each call keep the two measurements
        // independent. Parameter 0 is the spectrum nearer to the observer.
        Tcollector_main collector;
        prepare(collector);
        add(collector, 0.0f, front);
        add(collector, 1.0f, back);
        collector.plotpara.frame_mode = grid_frame_mode;
        target.clear();
        collector.do_plot(target);
        const color_ref data_colour = pen_info[size_t(collector.plotpara.pen_data)].color;
        double length = 0.0;
        for (const recorded_primitive& line : visible_lines())
            if (line.pen.color == data_colour)
                length += std::hypot(double(line.points[1].x() - line.points[0].x()),
                                     double(line.points[1].y() - line.points[0].y()));
        return length;
    };
    // The back spectrum is 0.5 in both calls and only the front one changes, so the shorter length
    // comes from hiding.
    const double tall_in_front = surface_length(1.0f, 0.5f);
    const double low_in_front = surface_length(0.0f, 0.5f);
    EXPECT_LT(tall_in_front, 0.8 * low_in_front);
}

TEST_F(collector_plot, LegendOnlyBelowFiftyOneSpectra)
{
    Tcollector_main collector;
    prepare(collector);
    add(collector, 1.5f, 0.5f, 0.0f, QStringLiteral("first"));
    // An inactive spectrum is left out of the legend, and after plotting its entry in
    // parameter.active reads 0.
    add(collector, 2.5f, 0.6f, 0.0f, QStringLiteral("second")).active = false;
    collector.do_plot(target);
    std::vector<QString> labels = texts();
    EXPECT_NE(std::find(labels.begin(), labels.end(), QStringLiteral("first")), labels.end());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), QStringLiteral("second")), labels.end());
    EXPECT_EQ(collector.parameter.active[0], 1);
    EXPECT_EQ(collector.parameter.active[1], 0);
    const size_t lines_of_two = visible_lines().size();
    // k runs from 2 to 50 and adds 49 spectra, which makes 51 in all, 50 of them active. The
    // legend disappears but the curves are still drawn, as the line count shows.
    for (int k = 2; k < 51; ++k)
        add(collector, float(k), 0.1f, 0.0f, QStringLiteral("many"));
    target.clear();
    collector.do_plot(target);
    labels = texts();
    EXPECT_EQ(std::find(labels.begin(), labels.end(), QStringLiteral("first")), labels.end());
    EXPECT_GT(visible_lines().size(), lines_of_two);
}

TEST_F(collector_plot, GrayMapWithColourBar)
{
    Tcollector_main collector;
    prepare(collector);
    collector.p_axis.data_min = 0.0f;
    collector.p_axis.data_max = 2.0f;
    // The levels 0, 0.5 and 1 span the whole y axis, so the map must contain shades close to both
    // ends of the colour ramp.
    add(collector, 0.0f, 0.0f);
    add(collector, 1.0f, 0.5f);
    add(collector, 2.0f, 1.0f);
    collector.plotpara.frame_mode = gray_scale_frame_mode;
    collector.do_plot(target);
    const std::vector<recorded_primitive> boxes = recorded(recorded_primitive::kind::rectangle);
    ASSERT_FALSE(boxes.empty());
    const color_ref low = pen_info[size_t(collector.plotpara.pen_grid)].color;
    const color_ref high = pen_info[size_t(collector.plotpara.pen_data)].color;
    // Cells are shaded at their centres: the ends of the ramp are met within a few steps.
    const auto near = [](color_ref a, color_ref b) {
        // Compares the three 8-bit colour channels one by one and allows a difference of up to 12
        // in each.
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12)
                return false;
        return true;
    };
    bool low_seen = false;
    bool high_seen = false;
    bool bar_seen = false;
    for (const recorded_primitive& box : boxes) {
        low_seen = low_seen || near(box.brush.color, low);
        high_seen = high_seen || near(box.brush.color, high);
        // The colour bar is recognised by position alone: a box whose left edge is 40 mm from the
        // right page edge, within 0.2 mm.
        bar_seen = bar_seen || std::fabs(xmm(box.points[0].x()) - (pagewidth - 40.0f)) < 0.2f;
    }
    EXPECT_TRUE(low_seen);
    EXPECT_TRUE(high_seen);
    EXPECT_TRUE(bar_seen);
    expect_only_drawable_coordinates();
    // The plot parameters are the collector's own again.
    EXPECT_EQ(collector.plotpara.x_axis.offset, 50.0f);
}

// An ordinary gray map (eight spectra of 41 points, axes on the page) as a picture: cell by cell the
// same as drawn before the cells were limited to the page.
TEST_F(collector_plot, GrayMapPictureOfAnOrdinaryCollector)
{
    Tcollector_main collector;
    collector.set_range(400.0f, 800.0f, 41, spec_unit_type::nanometer);
    collector.plotpara.x_axis.data_min = 400.0f;
    collector.plotpara.x_axis.data_max = 800.0f;
    collector.plotpara.y_axis.data_min = 0.0f;
    collector.plotpara.y_axis.data_max = 1.0f;
    collector.p_axis.data_min = 0.0f;
    collector.p_axis.data_max = 70.0f;
    // The parameters are 0, 10 ... 70 and match the parameter axis set above. The values stay
    // between 0.05 and 0.95, inside the y axis, so no cell depends on clamping.
    for (int32_t k = 0; k < 8; ++k) {
        collector.Ty_field::set_range(400.0f, 800.0f, 41, spec_unit_type::nanometer);
        collector.y_data.resize(41);
        for (size_t i = 0; i < collector.y_data.size(); ++i)
            collector.y_data[i] = 0.5f + 0.45f * std::sin(0.15f * float(i) + 0.4f * float(k));
        collector.copy_to_new_object(QStringLiteral("f"))->parameter = 10.0f * float(k);
    }
    collector.plotpara.frame_mode = gray_scale_frame_mode;

    // 3 pixels per millimetre of the page.
    QImage image(891, 630, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The page-to-pixel conversion uses these shared sizes, so they must match the image before
    // anything is drawn: 891 x 630 pixels at 3 per mm are 297 x 210 mm.
    pixel_maxx = image.width();
    pixel_maxy = image.height();
    {
        // The inner block ends the painter's life before the image is compared. The shared
        // pointers refer to it only within the block and are set back to the fixture's target
        // right after.
        painter_drawing_target painter(image);
        current_dc = &painter;
        measure_textextent_dc = &painter;
        collector.do_plot(painter);
    }
    current_dc = &target;
    measure_textextent_dc = &target;
    expect_matches_reference(image, QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/reference"),
                             QStringLiteral("gray_map"));
}

TEST_F(collector_plot, AutomaticScalingOverActiveSpectra)
{
    Tcollector_main collector;
    prepare(collector);
    add(collector, 0.0f, 2.0f, 0.01f);  // 2 ... 6
    add(collector, 1.0f, 100.0f).active = false;
    collector.auto_scale_graphics(true, true);
    // Each side gets 5 % of the span: 400 nm gives 20, so 380 to 820. The y values 2 to 6 give
    // 0.2, so 1.8 to 6.2; the inactive spectrum at 100 has no influence.
    EXPECT_FLOAT_EQ(collector.plotpara.x_axis.data_min, 380.0f);
    EXPECT_FLOAT_EQ(collector.plotpara.x_axis.data_max, 820.0f);
    EXPECT_FLOAT_EQ(collector.plotpara.y_axis.data_min, 1.8f);
    EXPECT_FLOAT_EQ(collector.plotpara.y_axis.data_max, 6.2f);
    EXPECT_EQ(collector.plotpara.y_axis.tick_length, 0.0f);
    collector.plotpara.x_axis.decimals = -1;
    collector.list->spectra[0]->active = false;
    collector.auto_scale_graphics(true, true);
    // With no active spectrum the limits themselves are scaled by 5 %, giving 380 and 840 instead
    // of 820, and y falls back to 0 to 1 with a margin of 0.05.
    EXPECT_FLOAT_EQ(collector.plotpara.x_axis.data_min, 400.0f * 0.95f);
    EXPECT_FLOAT_EQ(collector.plotpara.x_axis.data_max, 800.0f * 1.05f);
    EXPECT_FLOAT_EQ(collector.plotpara.y_axis.data_min, -0.05f);
    EXPECT_FLOAT_EQ(collector.plotpara.y_axis.data_max, 1.05f);
}

// ---- Dialogs ----

TEST_F(collector_plot, LegendDialogTakesSixIntegersOrNothing)
{
    Tcollector_main collector;
    scripted_modal_runner runner;
    const auto answer = [&runner](const char* width) {
        // The answer runs later, when the dialog is shown, so width is captured by value; a
        // reference to the parameter would no longer be valid then.
        runner.queue([width](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Width [mm]:"))->setText(QString::fromLatin1(width));
            dialog.findChild<QLineEdit*>(QStringLiteral("Pen for text output:"))->setText(QStringLiteral("3"));
            dialog.accept();
        });
    };
    answer("abc");
    collector.edit_legend_parameters();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in dialog parameters"});
    // The pen entry 3 was valid, yet it is not taken either: one unreadable field rejects the
    // whole dialog and both old values stay.
    EXPECT_EQ(collector.parameter.width, 85);
    EXPECT_EQ(collector.legend_pen, 1);
    answer("60");
    collector.edit_legend_parameters();
    EXPECT_EQ(collector.parameter.width, 60);
    EXPECT_EQ(collector.parameter.top, 200);
    EXPECT_EQ(collector.legend_pen, 3);
    // Two calls gave two dialogs, so the legend dialog is not shown again after an error; the call
    // simply ends.
    EXPECT_EQ(runner.shown, (QStringList{"Legend parameters", "Legend parameters"}));
}

TEST_F(collector_plot, ThreeDimensionalParametersDialogAndFiles)
{
    Tcollector_main collector;
    scripted_modal_runner runner;
    // Equal limits of the parameter axis are refused, then the dialog is cancelled.
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tplotpara_dialog_3d&>(dialog);
        // Only the parameter axis is made invalid here. The new x minimum of 450 is acceptable by
        // itself and shows afterwards whether part of the input was taken.
        d.p_controls.maximum->setText(d.p_controls.minimum->text());
        d.x_minimum->setText(QStringLiteral("450"));
        dialog.accept();
    });
    // Unlike the legend dialog, this one comes up again after the error message, so a second
    // answer must be queued to end the call.
    runner.queue([](QDialog& dialog) { dialog.reject(); });
    collector.edit_plotparameters();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in graphics parameters - please correct!"});
    // Neither the refused input nor the cancelled dialog changed the collector: the x minimum is
    // 500, not 450.
    EXPECT_EQ(collector.plotpara.x_axis.data_min, 500.0f);
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tplotpara_dialog_3d&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("3D plot parameters"));
        EXPECT_EQ(d.x_group->title(), QStringLiteral("Spectral range"));
        d.p_controls.text->setText(QStringLiteral("Thickness"));
        d.p_controls.maximum->setText(QStringLiteral("7"));
        dialog.accept();
    });
    collector.edit_plotparameters();
    EXPECT_EQ(collector.p_axis.text, QStringLiteral("Thickness"));
    EXPECT_EQ(collector.p_axis.data_max, 7.0f);

    QTemporaryDir dir;
    const QString path = dir.filePath("view.3d");
    collector.plotpara.title = QStringLiteral("saved");
    ASSERT_TRUE(save_3d_plot_parameters(path, collector.plotpara, collector.p_axis));
    // Loading into new objects shows that the values come from the file and not from the collector
    // that was saved.
    xy_plotparameter_object plot_para;
    axis_object parameter_axis;
    ASSERT_TRUE(load_3d_plot_parameters(path, plot_para, parameter_axis));
    EXPECT_EQ(plot_para.title, QStringLiteral("saved"));
    EXPECT_EQ(parameter_axis.text, QStringLiteral("Thickness"));
    EXPECT_EQ(parameter_axis.data_max, 7.0f);
    QFile short_file(dir.filePath("short.3d"));
    ASSERT_TRUE(short_file.open(QIODevice::WriteOnly));
    short_file.write("3d");
    // Closing writes the buffered bytes to disk, so the loader really finds a two-byte file.
    short_file.close();
    EXPECT_FALSE(load_3d_plot_parameters(short_file.fileName(), plot_para, parameter_axis));
    // A failed load leaves the caller's objects as they were; the title from the earlier
    // successful load is still there.
    EXPECT_EQ(plot_para.title, QStringLiteral("saved"));
}

}  // namespace collector_plots_test
