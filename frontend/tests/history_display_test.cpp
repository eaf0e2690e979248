#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/deposition_device.h"
#include "coating_line/line_image.h"
#include "foundation/date_time_value.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "frontend/history_dialog.h"
#include "frontend/history_tab.h"
#include "frontend/operator_history_plot.h"
#include "frontend/operator_page_clicks.h"
#include "frontend/tests/display_line.h"
#include "frontend/tests/recorded_drawing.h"
#include "frontend/value_strip.h"
#include "test_support/layout_check.h"
#include "test_support/recording_drawing_target.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>

#include <cmath>
#include <tuple>

namespace {

constexpr double minute = 1.0 / 1440.0;
// A moment well inside a day: 10:00.
constexpr double now = 46000.0 + 10.0 / 24.0;

// A line with the device DD1 and its parameters "Rs" (target 5, tolerated 4.5 to 6) and "Ag"
// (target 10, 9 to 11), and a store with the parameters "Rs" and "Ag".
struct history_fixture {
    coating_line line;
    poi_tovra_results results;
    QImage no_picture;
    history_settings settings;

    history_fixture() { add_display_parameters(line, results, {{"Rs", 5.0f, 4.5f, 6.0f}, {"Ag", 10.0f, 9.0f, 11.0f}}); }
    ~history_fixture() { reset_coating_line_globals(); }

    parameter_limits_lookup limits() const { return line_parameter_limits(line); }
    // One group of the channels (head, parameter) read as the dialog writes them.
    void one_group(const std::vector<std::pair<QString, QString>>& channels)
    {
        read_history_settings(history_settings_lines({{"G", rgb_color(1, 2, 3), channels}}), limits(), settings);
    }
    void add(const QString& vn, const QString& pane, double time, float rs, float quality = 0.5f)
    {
        results.append_result();
        poi_tovra_result& r = *results.current_record;
        r.vn = vn;
        r.pane_index = pane;
        r.time = time;
        r.quality_number = quality;
        r.parameter_value[0] = rs;
    }
    history_sources sources(int32_t reverse = 0, double at = now) const
    {
        return {results, line, no_picture, no_picture, reverse, 0, at, rgb_color(160, 160, 164), {}};
    }
    // The drawing, kept until the next one.
    const recording_drawing_target& draw(int32_t width = 1000, int32_t height = 600, int32_t reverse = 0,
                                         double at = now)
    {
        canvas.clear();
        draw_history(canvas, width, height, settings, sources(reverse, at));
        return canvas;
    }
    recording_drawing_target canvas;
};

// ---- Settings ----

TEST(history_settings, the_file_is_read_by_line_position)
{
    history_fixture f;
    QStringList lines = history_settings_lines(
        {{"Empty", rgb_color(10, 20, 30), {}}, {"Second", rgb_color(200, 210, 220), {{"VN1", "Rs"}, {"VN2", "QUALITY_Number"}}}});
    // The second channel's own numbers are ignored for a quality channel; a group colour that is no
    // integer gives 255, one above 255 is limited.
    const qsizetype quality_target = lines.indexOf("Target value 2") + 1;
    lines[quality_target] = "7";
    lines[quality_target + 2] = "8";
    lines[lines.indexOf("Background color group 2 G") + 1] = "green";
    lines[lines.indexOf("Background color group 2 B") + 1] = "300";
    read_history_settings(lines, f.limits(), f.settings);
    const history_settings& s = f.settings;
    ASSERT_EQ(s.results_history_no_groups, 2);
    EXPECT_EQ(s.results_history_group_names, (std::vector<QString>{"Empty", "Second"}));
    EXPECT_EQ(s.channels(0), 0) << "a group without channels takes 11 lines";
    EXPECT_EQ(s.results_history_bk_color[0], rgb_color(10, 20, 30));
    EXPECT_EQ(s.results_history_bk_color[1], rgb_color(200, 255, 255));
    ASSERT_EQ(s.channels(1), 2);
    EXPECT_EQ(s.results_history_vn[1], (std::vector<QString>{"VN1", "VN2"}));
    EXPECT_EQ(s.results_history_mean[1], (std::vector<float>{5.0f, 3.0f})) << "Get original: the line's target";
    EXPECT_EQ(s.results_history_min[1], (std::vector<float>{4.5f, 0.0f}));
    EXPECT_EQ(s.results_history_max[1], (std::vector<float>{6.0f, 6.0f}));
    EXPECT_EQ(s.results_history_factor[1], (std::vector<int32_t>{1, 1}));

    // Hand-written numbers: target 10.5, a lower warning that is no number, upper 11.
    QStringList hand = history_settings_lines({{"H", 0, {{"VN1", "Rs"}}}});
    hand[hand.indexOf("Target value 1") + 1] = "10.5";
    hand[hand.indexOf("Min warning value 1") + 1] = "low";
    hand[hand.indexOf("Max warning value 1") + 1] = "11";
    f.settings.results_history_factor[1][0] = 8;
    read_history_settings(hand, f.limits(), f.settings);
    EXPECT_EQ(f.settings.results_history_mean[0], std::vector<float>{10.5f});
    EXPECT_EQ(f.settings.results_history_min[0], std::vector<float>{0.0f});
    EXPECT_EQ(f.settings.results_history_max[0], std::vector<float>{11.0f});

    struct count_case {
        const char* what;
        QStringList lines;
        int32_t groups;
    };
    const count_case cases[] = {
        {"a group count that is no integer", {"Number of groups", "two", "Name group 1", "G"}, 0},
        {"a negative count", {"Number of groups", "-3"}, 0},
        {"more groups than lines", {"Number of groups", "2000000000", "Name group 1", "Only"}, 1},
        {"no file", {}, 0},
    };
    for (const count_case& c : cases) {
        read_history_settings(c.lines, f.limits(), f.settings);
        EXPECT_EQ(f.settings.results_history_no_groups, c.groups) << c.what;
        EXPECT_EQ(f.settings.results_history_current_group, 0) << c.what;
    }
    EXPECT_EQ(f.settings.channels(0), 0);
}

TEST_F(operator_window_test, history_dialog_writes_get_original_and_reloads)
{
    lay_out_products({"glass_a"});
    folders.write_in_product("results_history.ini",
                             {"Number of groups", "1", "Name group 1", "Coat", "R", "1", "G", "2", "B", "3",
                              "Number of channels group 1", "1", "-------------", "VN 1", "VN1", "Parameter 1",
                              "Rs", "Target value 1", "10.5", "Min warning value 1", "9", "Max warning value 1", "12",
                              "-------------"});
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.results_history.results_history_no_groups, 1);
    EXPECT_EQ(w.results_history.results_history_mean[0][0], 10.5f);
    EXPECT_EQ(w.group_selection_box->count(), 1);
    w.results_history.results_history_factor[0][0] = 4;

    scoped_modal_answers answers([](QDialog& dialog) {
        auto& d = dynamic_cast<Thistory_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), "History display parameters");
        EXPECT_EQ(d.text_at(0, 0), "Coat");
        EXPECT_EQ(d.text_at(2, 2), "Rs");
        EXPECT_EQ(d.group_color[0], rgb_color(1, 2, 3));
        d.set_text(1, 3, "VN5");
        d.set_text(2, 3, "Ag");
        d.reverse_option->setChecked(true);
        return int(QDialog::Accepted);
    });
    w.History1Click();
    const QStringList lines = temporary_base_folder::read_lines(folders.product_folder() + "results_history.ini");
    EXPECT_EQ(lines.mid(0, 13), (QStringList{"Number of groups", "1", "Name group 1", "Coat",
                                             "Background color group 1 R", "1", "Background color group 1 G", "2",
                                             "Background color group 1 B", "3", "Number of channels group 1", "2",
                                             "-------------"}));
    EXPECT_EQ(lines.mid(13, 11), (QStringList{"VN 1", "VN1", "Parameter 1", "Rs", "Target value 1", "Get original",
                                              "Min warning value 1", "0", "Max warning value 1", "1", "-------------"}));
    EXPECT_EQ(w.show_history_reverse, 1);
    ASSERT_EQ(w.results_history.channels(0), 2) << "reloaded";
    EXPECT_EQ(w.results_history.results_history_factor[0][0], 1);
    EXPECT_EQ(w.results_history.results_history_vn[0][1], "VN5");
}

// ---- History tab ----

TEST(history_tab, the_time_window_and_its_tick_length)
{
    struct tick_case {
        float interval;
        float corrected;
        double tick_minutes;
    };
    const tick_case cases[] = {
        {1.0f / 24, 1.0f / 24, 10},  {1.0f / 48, 1.0f / 48, 5},  {1.0f / 288, 0.0069444445f, 2},
        {4.0f, 4.0f, 1440},          {8.0f, 10.0f, 1440},        {2.0f, 10.0f, 1440},
        {0.0f, 0.0069444445f, 2},    {INFINITY, 10.0f, 1440},
    };
    for (const tick_case& c : cases) {
        float interval = c.interval;
        const double tick = history_tick_length(interval);
        EXPECT_EQ(interval, c.corrected) << c.interval;
        EXPECT_NEAR(tick * 1440.0, c.tick_minutes, 1e-9) << c.interval;
    }

    // The axis of a run younger than the window spans the run and a twentieth more, 10 seconds at
    // least, with ticks of seconds where it is that short.
    constexpr double second = 1.0 / 86400.0;
    struct data_case {
        double oldest_age_seconds;
        double window_seconds;
        double tick_seconds;
    };
    const data_case runs[] = {{14, 14.7, 2}, {0, 10, 2}, {100, 105, 20}, {1200, 1260, 300}, {-1, 3600, 600},
                              {7200, 3600, 600}};
    for (const data_case& c : runs) {
        const float window = time_window_for_data(c.oldest_age_seconds * second, 1.0f / 24);
        EXPECT_NEAR(window / second, c.window_seconds, 1e-3) << c.oldest_age_seconds;
        EXPECT_NEAR(time_tick_length(window) / second, c.tick_seconds, 1e-6) << c.oldest_age_seconds;
    }
    EXPECT_EQ(time_tick_length(second / 2), 0.0) << "shorter than two of the shortest ticks";
}

TEST(history_tab, time_ticks_and_strip_geometry)
{
    history_fixture f;
    struct geometry_case {
        int32_t channels;
        std::vector<int32_t> tops;
        int32_t h;
    };
    // H = 600: nc = 1: h = 570; nc = 2: h = 228, pitch 296; nc = 3: h = 142, pitch 142 + 71.
    const geometry_case cases[] = {{1, {12}, 570}, {2, {12, 308}, 228}, {3, {12, 225, 438}, 142}};
    for (const geometry_case& c : cases) {
        f.one_group(std::vector<std::pair<QString, QString>>(size_t(c.channels), {"VN1", "Rs"}));
        const recording_drawing_target& canvas = f.draw();
        const std::vector<recorded_primitive> strips = filled_with(canvas, rgb_color(120, 120, 120));
        ASSERT_EQ(strips.size(), size_t(c.channels));
        for (size_t j = 0; j < strips.size(); ++j) {
            EXPECT_EQ(strips[j].points[0], QPoint(100, c.tops[j])) << c.channels;
            EXPECT_EQ(strips[j].points[1], QPoint(950, c.tops[j] + c.h + 1)) << c.channels;
        }
        EXPECT_EQ(f.settings.results_history_h, c.h);
    }

    // One hour at 10:00:30: ticks 10 minutes apart from 10:00 back, six in the window, their lines
    // from under the strip (12 + 570 + 1) to the bottom; the tick at midnight of a daily window shows
    // the date only.
    f.one_group({{"VN1", "Rs"}});
    std::vector<int32_t> xs;
    for (const recorded_primitive& line : f.draw(1000, 600, 0, now + minute / 2).entries(recorded_primitive::kind::line))
        if (line.points[0].y() == 583 && line.points[1].y() == 600)
            xs.push_back(line.points[0].x());
    EXPECT_EQ(xs, (std::vector<int32_t>{107, 249, 390, 532, 674, 815}));
    f.settings.results_history_time_interval_days = 8.0f;
    const QStringList labels = texts(f.draw());
    EXPECT_TRUE(labels.contains(date_time_to_string(46000.0)));
    EXPECT_EQ(date_time_to_string(46000.0).count(u':'), 0);
    EXPECT_EQ(f.settings.results_history_time_interval_days, 10.0f);
}

TEST(history_tab, sequence_marks_bars_lines_and_labels)
{
    history_fixture f;
    f.one_group({{"VN1", "Rs"}});
    for (int r = 0; r < 30; ++r)
        f.add(r % 2 ? "VN1" : "VN9", QString::number(r / 4), now - (30 - r) * minute, 5.5f);
    f.settings.results_history_time_based_display = false;
    // N = 20 on 1000 pixels: w = 850, b = Round(850 / 20) + 2 = 44, limited to 8; records k = 0 to
    // 20 are drawn at (k + 1) b, the other head's records leaving gaps.
    const recording_drawing_target& canvas = f.draw();
    const color_ref green = f.line.parameter_color(QString("Rs"), 5.5f);
    const std::vector<recorded_primitive> bars = filled_with(canvas, green);
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_EQ(bars.front().points[0].x(), 100 + 8);
    EXPECT_EQ(bars.back().points[0].x(), 100 + 168);
    EXPECT_EQ(bars.front().points[1].x(), 100 + 16);
    // 5.5 lies 0.5 above 5 with A = 2: Round(285 × 0.5 / 2) = 71 above the middle 12 + 285.
    EXPECT_EQ(bars.front().points[0].y(), 297 - 71 - 1);
    EXPECT_EQ(bars.front().points[1].y(), 297 + 1);
    // Labels: the first of each pane while they do not overlap.
    const QStringList labels = texts(canvas);
    EXPECT_TRUE(labels.contains("7"));
    EXPECT_FALSE(labels.contains("1")) << "beyond the 21 newest records";

    // Lines start at the second point.
    f.settings.results_history_line_display = true;
    std::vector<recorded_primitive> white_lines;
    for (const recorded_primitive& line : f.draw().entries(recorded_primitive::kind::line))
        if (line.pen.color == rgb_color(255, 255, 255))
            white_lines.push_back(line);
    std::vector<recorded_primitive> segments;
    for (const recorded_primitive& line : white_lines)
        if (line.points[0].y() == line.points[1].y() && line.points[0].x() < line.points[1].x())
            segments.push_back(line);
    ASSERT_EQ(segments.size(), 10u);
    EXPECT_EQ(segments.front().points[0].x(), 108);
    EXPECT_EQ(segments.front().points[1].x(), 124);

    // Reversed, the newest record is at the right and the bars point left.
    f.settings.results_history_line_display = false;
    const std::vector<recorded_primitive> reversed = filled_with(f.draw(1000, 600, 1), green);
    ASSERT_FALSE(reversed.empty());
    EXPECT_EQ(reversed.front().points[0].x(), 100 + 850 - 8 - 8);
}

TEST(history_tab, quality_channel_pixels_and_zoom_click)
{
    history_fixture f;
    f.one_group({{"VN1", "quality_number"}});
    f.add("VN1", "1", now - 2 * minute, 0.0f, 1e-7f);
    f.add("VN1", "2", now - 1 * minute, 0.0f, 0.001f);
    QImage picture(1000, 600, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        painter_drawing_target canvas(picture);
        draw_history(canvas, 1000, 600, f.settings, f.sources());
    }
    // A run of two minutes spans a window of its age and a twentieth more, 2.1 minutes: x of a minute
    // ago Round(850 / 2.1) = 405; 0.001 sits on the middle line (12 + 285), anything below 0.000001
    // at the upper edge.
    const QColor white(255, 255, 255);
    EXPECT_EQ(picture.pixelColor(100 + 405 + 3, 297), white);
    // The older dash at the upper edge lies under the pane label kept inside the picture: recorded.
    recording_drawing_target marks;
    draw_history(marks, 1000, 600, f.settings, f.sources());
    const std::vector<recorded_primitive> dashes = filled_with(marks, rgb_color(255, 255, 255));
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_EQ(dashes[1].points[0], QPoint(100 + 810, 297 - 285 - 1)) << "Round(2 × 850 / 2.1)";
    EXPECT_EQ(picture.pixelColor(100 + 170 + 3, 297), QColor(255, 0, 0)) << "the red middle line at f = 1";

    // Factor 1: warning labels and red lines; a click in the upper half of the pitch doubles the
    // factor, the labels go and the lines turn black.
    auto warning_labels = [&] {
        const QStringList all = texts(f.draw());
        return all.count(single_to_string(0.0f, 6, 2)) + all.count(single_to_string(6.0f, 6, 2));
    };
    EXPECT_EQ(warning_labels(), 2) << "lo and hi equal the warning values at f = 1: each written once, not twice "
                                      "on the same place";
    EXPECT_TRUE(history_zoom_click(f.settings, 100));
    EXPECT_EQ(f.settings.results_history_factor[0][0], 2);
    const recording_drawing_target& zoomed = f.draw();
    EXPECT_FALSE(texts(zoomed).contains(single_to_string(0.0f, 6, 2)));
    int32_t black_lines = 0;
    for (const recorded_primitive& line : zoomed.entries(recorded_primitive::kind::line))
        if (line.pen.color == 0 && line.points[0].x() < 100 && line.points[0].y() == line.points[1].y())
            ++black_lines;
    EXPECT_EQ(black_lines, 3);
    EXPECT_TRUE(history_zoom_click(f.settings, 400)) << "lower half: halved";
    EXPECT_EQ(f.settings.results_history_factor[0][0], 1);
    EXPECT_TRUE(history_zoom_click(f.settings, 400));
    EXPECT_EQ(f.settings.results_history_factor[0][0], 1) << "never below 1";
    EXPECT_FALSE(history_zoom_click(f.settings, 580)) << "below the last channel";
}

TEST(history_tab, automatic_ticks_end_where_the_spacing_no_longer_advances)
{
    recording_drawing_target canvas;
    // From 4 to 6 a spacing of 0.5: five ticks, each a label and a mark left of the axis at x = 100.
    draw_automatic_ticks(canvas, {100, 10, 500, 200}, 4.0f, 6.0f, 2);
    const std::vector<recorded_primitive> marks = canvas.entries(recorded_primitive::kind::line);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks.front().points[0], QPoint(100, 210));
    EXPECT_EQ(marks.back().points[0], QPoint(100, 10));
    EXPECT_EQ(texts(canvas).front(), single_to_string(4.0f, 6, 2));
    // Near 1e9 a single's steps are 64 apart: a spacing of 10 does not move the value on.
    canvas.clear();
    draw_automatic_ticks(canvas, {100, 10, 500, 200}, 1e9f, 1e9f + 64.0f, 0);
    EXPECT_EQ(canvas.entries(recorded_primitive::kind::line).size(), 1u);
    canvas.clear();
    draw_automatic_ticks(canvas, {100, 10, 500, 200}, 5.0f, 5.0f, 2);
    EXPECT_TRUE(canvas.log.empty()) << "an empty range";
}

TEST(history_tab, unplaceable_values_and_empty_products)
{
    history_fixture f;
    // A parameter the store lacks: its values are no numbers and sit at the upper edge.
    auto& device = dynamic_cast<deposition_device&>(*f.line.the_objects.front().second);
    auto extra = std::make_unique<a_parameter>();
    extra->name = "Haze";
    extra->permanent_target_value = 0.5f;
    extra->tolerated_min = 0.2f;
    extra->tolerated_max = 0.8f;
    device.the_parameters.push_back(std::move(extra));
    f.one_group({{"VN1", "Haze"}});
    f.add("VN1", "1", now - minute, 5.0f);
    const std::vector<recorded_primitive> bars = filled_with(f.draw(), rgb_color(255, 0, 0));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars.front().points[0].y(), 12 - 1) << "the upper edge of the strip";

    // Warning values equal to the target: the strip is drawn, its values are not.
    QStringList flat = history_settings_lines({{"G", 0, {{"VN1", "Rs"}}}});
    flat[flat.indexOf("Target value 1") + 1] = "5";
    flat[flat.indexOf("Min warning value 1") + 1] = "5";
    flat[flat.indexOf("Max warning value 1") + 1] = "5";
    read_history_settings(flat, f.limits(), f.settings);
    const recording_drawing_target& canvas = f.draw();
    EXPECT_EQ(filled_with(canvas, rgb_color(120, 120, 120)).size(), 1u);
    EXPECT_EQ(canvas.entries(recorded_primitive::kind::rectangle).size(), 2u) << "background and strip only";

    // No groups: the picture in the page's colour and nothing else.
    clear_history_groups(f.settings);
    const recording_drawing_target& empty = f.draw();
    ASSERT_EQ(empty.entries(recorded_primitive::kind::rectangle).size(), 1u);
    EXPECT_EQ(empty.entries(recorded_primitive::kind::rectangle).front().brush.color, rgb_color(160, 160, 164));
    EXPECT_TRUE(empty.entries(recorded_primitive::kind::text).empty());
}

TEST_F(operator_window_test, history_tab_controls)
{
    lay_out_products({"glass_a"});
    QStringList lines = history_settings_lines({{"A", 0, {{"VN1", "Rs"}}}, {"B", 0, {{"VN1", "Rs"}}}});
    folders.write_in_product("results_history.ini", lines);
    Tfrontend_tovra& w = create_window();
    history_settings& s = w.results_history;
    w.next_group_buttonClick();
    w.next_group_buttonClick();
    EXPECT_EQ(s.results_history_current_group, 1) << "stays at the last group";
    EXPECT_EQ(w.group_selection_box->currentIndex(), 1);
    w.previous_group_buttonClick();
    w.previous_group_buttonClick();
    EXPECT_EQ(s.results_history_current_group, 0);
    w.Time_max_smallerClick();
    EXPECT_FLOAT_EQ(s.results_history_time_interval_days, 1.0f / 48);
    w.time_based_control->setChecked(false);
    w.time_based_controlClick();
    EXPECT_FALSE(s.results_history_time_based_display);
    w.Time_max_smallerClick();
    EXPECT_EQ(s.results_history_no_displayed_samples, 20) << "halved only from 40";
    w.time_max_largerClick();
    w.time_max_largerClick();
    EXPECT_EQ(s.results_history_no_displayed_samples, 80);
    w.Time_max_smallerClick();
    EXPECT_EQ(s.results_history_no_displayed_samples, 40);

    // The tab draws its picture on every update.
    w.PageControl->setCurrentWidget(w.History);
    w.Image1->resize(500, 300);
    w.update_graph();
    EXPECT_EQ(w.Image1->picture.size(), QSize(500, 300));
    EXPECT_EQ(w.get_screenshot(), &w.Image1->picture);
}

// ---- Operator-page history plot ----

class page_plot : public ::testing::Test {
protected:
    history_fixture f;
    operator_page_data page;
    const pixel_area_scope area;

    void SetUp() override { pixel_area_scope::set(0, 0, 1000, 400); }
    // One plot of Rs on VN1 over positions 500 to 2500.
    void plot(int32_t line_mode, int32_t factor = 1, int32_t minutes = 60)
    {
        page.read_settings({"Number of history plots", "1", "History plot 1 VN", "VN1", "History plot 1 parameter",
                            "Rs", "History plot 1 time interval", QString::number(minutes),
                            "History plot 1 scaling factor", QString::number(factor), "History plot 1 line mode",
                            QString::number(line_mode), "History plot 1 scan position minimum", "500",
                            "History plot 1 scan position maximum", "2500"});
    }
    void add(const QString& pane, double time, int32_t y, float rs, float quality = 0.5f)
    {
        f.add("VN1", pane, time, rs, quality);
        f.results.current_record->position_y = y;
    }
    const recording_drawing_target& draw()
    {
        canvas.clear();
        draw_operator_history_plot(canvas, page, 1, f.sources());
        return canvas;
    }
    recording_drawing_target canvas;
};

TEST_F(page_plot, samples_by_sequence_as_bars_or_lines_with_dots)
{
    for (int pane = 0; pane < 30; ++pane)
        for (const int32_t y : {1000, 3000})
            add(QString::number(pane), now - (30 - pane) * minute, y, 5.5f);
    // l = 200, w = 750: 20 samples, w div 20 = 37 apart, bars 35 wide.
    plot(20);
    const std::vector<recorded_primitive> bars = filled_with(draw(), f.line.parameter_color(QString("Rs"), 5.5f));
    ASSERT_EQ(bars.size(), 20u);
    EXPECT_EQ(bars[0].points[0].x(), 200);
    EXPECT_EQ(bars[1].points[0].x(), 237);
    EXPECT_EQ(bars[0].points[1].x(), 235);

    plot(-20);
    const recording_drawing_target& lines = draw();
    const std::vector<recorded_primitive> dots = filled_with(lines, rgb_color(255, 255, 255));
    ASSERT_EQ(dots.size(), 20u);
    EXPECT_EQ(dots[1].points[1].x() - dots[1].points[0].x(), 4);
    int32_t segments = 0;
    for (const recorded_primitive& line : lines.entries(recorded_primitive::kind::line))
        segments += line.pen.color == rgb_color(255, 255, 255) && line.points[0].x() < line.points[1].x();
    EXPECT_EQ(segments, 19);
}

TEST_F(page_plot, panes_on_the_time_axis_and_the_scaling_factor)
{
    // Panes C (oldest), B, A (newest), each with two results in range and one outside.
    add("C", now - 30 * minute, 700, 5.0f);
    add("B", now - 20 * minute, 700, 5.2f);
    add("B", now - 19 * minute, 4000, 9.0f);
    add("B", now - 18 * minute, 900, 5.4f);
    add("A", now - 6 * minute, 700, 5.0f);
    add("A", now - 5 * minute, 900, 5.0f);
    plot(1);
    const recording_drawing_target& canvas = draw();
    QStringList labels = texts(canvas);
    EXPECT_TRUE(labels.contains("A"));
    EXPECT_TRUE(labels.contains("B"));
    EXPECT_FALSE(labels.contains("C")) << "no older pane completes it";
    // Each at the time of its newest qualifying record: A 5 minutes, B 18 minutes.
    std::vector<int32_t> lefts;
    for (const recorded_primitive& bar : canvas.entries(recorded_primitive::kind::rectangle))
        if (!bar.brush.hollow && bar.brush.color != rgb_color(120, 120, 120) && bar.brush.color != 0xFFFFFF)
            lefts.push_back(bar.points[0].x());
    // The window narrows to the samples: 18 minutes and a twentieth more.
    EXPECT_EQ(lefts, (std::vector<int32_t>{200 + 198, 200 + 714})) << "Round(5 × 750 / 18.9), Round(18 × 750 / 18.9)";

    // Factor -2 spans the target ± A / 2 (A = 2): the axis runs from 4 to 6 without warning labels.
    plot(1, -2);
    labels = texts(draw());
    EXPECT_TRUE(labels.contains(single_to_string(4.0f, 6, 2)));
    EXPECT_TRUE(labels.contains(single_to_string(6.0f, 6, 2)));
    EXPECT_FALSE(labels.contains(single_to_string(4.5f, 6, 2)));
    plot(1, 2);
    EXPECT_TRUE(texts(draw()).contains(single_to_string(9.0f, 6, 2))) << "5 + 2 A";
    plot(1, 1);
    EXPECT_TRUE(texts(draw()).contains(single_to_string(4.5f, 6, 2))) << "warning labels at f = 1";

    // An unknown parameter draws nothing.
    page.operator_page_history_parameter[0] = "unknown";
    EXPECT_TRUE(draw().log.empty());
}

TEST_F(page_plot, quality_samples_are_one_pixel_dashes_on_the_fixed_quality_scale)
{
    add("B", now - 20 * minute, 700, 5.0f, 0.5f);
    add("A", now - 5 * minute, 700, 5.0f, 0.001f);
    add("A", now - 6 * minute, 4000, 5.0f, 1.0f);
    plot(1);
    page.operator_page_history_parameter[0] = "Quality_Number";
    const recording_drawing_target& canvas = draw();
    const std::vector<recorded_primitive> dashes = filled_with(canvas, rgb_color(255, 255, 255));
    // 0.001 lies on the middle line 40 + 160 of the 3 ± 3 scale; the one sample, 5 minutes old, on a
    // window of 5.25 minutes: x Round(5 × 750 / 5.25), bars at most 8 pixels wide.
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_EQ(dashes[0].points[0], QPoint(200 + 714, 200));
    EXPECT_EQ(dashes[0].points[1], QPoint(200 + 714 + 8, 201));
    EXPECT_TRUE(texts(canvas).contains("-log(quality_number)"));
}

TEST_F(page_plot, pane_labels_keep_off_the_captions)
{
    // A plot as small as on a page at 1280 x 800, a pane a minute over 20 minutes: the pane labels
    // stand along the whole top, under the head's and the parameter's names too.
    pixel_area_scope::set(0, 40, 460, 180);
    for (int32_t m = 20; m >= 0; --m)
        add(QString::number(21 - m), now - m * minute, 700, 5.0f);
    plot(1);
    const recording_drawing_target& canvas = draw();
    QStringList together;
    for (const QString& finding : painted_faults(canvas, QSize(460, 220)))
        if (finding.startsWith(QStringLiteral("texts together")))
            together << finding;
    EXPECT_EQ(together, QStringList());
    // The lines of the left-out labels stay.
    int32_t lines = 0;
    for (const recorded_primitive& line : canvas.entries(recorded_primitive::kind::line))
        lines += line.points[0].x() == line.points[1].x() && line.pen.color != 0;
    const QStringList labels = texts(canvas).filter(QRegularExpression(QStringLiteral("^\\d+$")));
    EXPECT_GT(labels.size(), 3);
    EXPECT_GT(lines, labels.size()) << "a line for every label and for each one left out";
}

TEST(page_plot_clicks, relative_cursor_position)
{
    long double x = 0;
    long double y = 0;
    get_relative_cursor_position(30, 60, spectrum_position{20, 40, 40, 50}, x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 50);
}

}  // namespace
