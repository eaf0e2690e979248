/*
 * Checks the statistics graphs at three levels: reading their settings from lines of text, drawing
 * them onto a recording canvas, and operating them in the operator window. The drawing tests fill
 * a small table or a results store, pass a group through the settings reader and draw; the
 * recorded primitives and the pane names left behind are compared with positions worked out by
 * hand. History charts take their samples from the table, profiles from the results store. The
 * window tests write the groups' file before the window exists, then call the click handlers
 * directly and read back the settings and widgets.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/line_image.h"
#include "coating_line/results_table.h"
#include "coating_line/statistics_test.h"
#include "frontend/statistics_graphs.h"
#include "frontend/statistics_graphs_dialog.h"
#include "test_support/recording_drawing_target.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A statistics table of its own with "Rs" statistics, the specification "Rs avg" (VN1, average,
// tolerated 4.5 to 5.5, shown from 4 to 6 in steps of 0.5) and a results store.
struct graphs_fixture {
    QTemporaryDir folder;
    results_table table;
    statistics_test specs;
    poi_tovra_results results;
    statistics_graphs_settings settings;
    statistics_graphs_panes panes;

    graphs_fixture()
    {
        using t = results_table::field_type;
        // The rows of add_rows list their values in this order, so a field added or moved here has
        // to be matched there.
        table.define({{"Time", t::date_time, 0, true}, {"VN", t::string, 30, true}, {"Pane_index", t::string, 30, true},
                      {"Rs_min", t::floating, 0, false}, {"Rs_max", t::floating, 0, false},
                      {"Rs_avg", t::floating, 0, false}},
                     {{"bytime", {"Time", "VN"}}});
        const QString file = folder.path() + "/statistics.cds";
        // EXPECT rather than ASSERT, because the fatal GoogleTest macros return from the function
        // and cannot be used in a constructor. A failure here is reported and the test still runs
        // on.
        EXPECT_TRUE(table.create(file));
        EXPECT_TRUE(table.open(file));
        // The list must have its length before its first entry is filled in.
        specs.set_new_length(1);
        statistics_target& spec = specs.target_checks[0];
        // A group's channel is looked up by this name, so it has to equal the default channel of
        // one_group; a channel with another name draws nothing.
        spec.target_name = "Rs avg";
        spec.vn = "VN1";
        spec.parameter_name = "Rs";
        spec.checked_quantity = "avg";
        spec.tolerated_min = 4.5f;
        spec.tolerated_max = 5.5f;
        spec.display_min = 4.0f;
        spec.display_max = 6.0f;
        spec.display_tick_length = 0.5f;
        spec.decimals = 1;
        // Gives each record a value for Rs, which the profile test writes as parameter_value[0].
        results.add_parameter("Rs");
    }
    // Rows P0, P1, ... oldest first.
    void add_rows(int n)
    {
        std::vector<results_table::row> rows;
        // Each row is 1/1440 of a day, one minute, later than the one before, so the highest pane
        // number is the newest. The average is 5.0 in all of them, the middle of the displayed
        // range.
        for (int i = 0; i < n; ++i)
            rows.push_back({46000.0 + i / 1440.0, "VN1", QStringLiteral("P%1").arg(i), 4.0, 6.0, 5.0});
        ASSERT_TRUE(table.post(rows));
    }
    void one_group(const QString& type, const QStringList& channels = {"Rs avg"})
    {
        // The group is turned into lines and read back, so the drawing gets the settings as a file
        // would give them, with the type in whatever case the test wrote it.
        read_statistics_graphs_settings(
            statistics_graphs_settings_lines({{"G", rgb_color(9, 8, 7), type, {channels.begin(), channels.end()}}}),
            settings);
    }
    // The drawing, kept until the next one.
    const recording_drawing_target& draw()
    {
        // The canvas collects primitives, so without this the counts of a second drawing would
        // include the first. The reference returned is to this one canvas: what a test kept from
        // an earlier call shows the latest drawing.
        canvas.clear();
        draw_statistics_graphs(canvas, 1000, 600, settings, {table, specs, results}, panes);
        return canvas;
    }
    recording_drawing_target canvas;
};

// The sample marks are recognised by their size alone, 4 by 4 pixels, and come in the order they
// were drawn. A mark's centre is its first point plus 2 in both directions.
std::vector<recorded_primitive> squares(const recording_drawing_target& canvas)
{
    std::vector<recorded_primitive> found;
    for (const recorded_primitive& r : canvas.entries(recorded_primitive::kind::rectangle))
        if (r.points[1].x() - r.points[0].x() == 4 && r.points[1].y() - r.points[0].y() == 4)
            found.push_back(r);
    return found;
}

// Pane names in a history chart are written at an angle, which sets them apart from the level
// texts that are left out here.
QStringList turned_texts(const recording_drawing_target& canvas)
{
    QStringList all;
    for (const recorded_primitive& t : canvas.entries(recorded_primitive::kind::text))
        if (t.angle() != 0.0)
            all << t.text;
    return all;
}

TEST(statistics_graphs_settings, the_file_is_read_by_position)
{
    // The second group has no channels and the first a type with a capital, to show that an empty
    // group keeps its place and that current_type() gives lower case.
    QStringList lines = statistics_graphs_settings_lines(
        {{"Trend", rgb_color(1, 2, 3), "History", {"Rs avg", "Haze range"}}, {"Cross", rgb_color(4, 5, 6), "profile y", {}}});
    EXPECT_EQ(lines.mid(0, 17), (QStringList{"Number of groups", "2", "Name group 1", "Trend", "Background color group 1 R",
                                             "1", "Background color group 1 G", "2", "Background color group 1 B", "3",
                                             "Number of channels group 1", "2", "Type 1", "History", "-------------",
                                             "Parameter 1", "Rs avg"}));
    // The line after a caption holds its value. A green part that is no number is read as 255
    // while red and blue keep theirs, hence (4, 255, 6) below.
    lines[lines.indexOf("Background color group 2 G") + 1] = "x";
    statistics_graphs_settings s;
    read_statistics_graphs_settings(lines, s);
    ASSERT_EQ(s.statistics_graphs_no_groups, 2);
    EXPECT_EQ(s.statistics_graphs_parameter[0], (std::vector<QString>{"Rs avg", "Haze range"}));
    EXPECT_EQ(s.current_type(), "history");
    EXPECT_EQ(s.statistics_graphs_bk_color[1], rgb_color(4, 255, 6));
    EXPECT_EQ(s.channels(1), 0);
    EXPECT_EQ(s.statistics_graphs_type[1], "profile y");
    // The same object is read into again: a count that is no number must leave 0 groups, not the 2
    // from before.
    read_statistics_graphs_settings({"Number of groups", "many"}, s);
    EXPECT_EQ(s.statistics_graphs_no_groups, 0);
}

TEST(statistics_graphs, history_charts_from_the_left_edge)
{
    graphs_fixture f;
    f.add_rows(10);
    f.one_group("HISTORY", {"Rs avg", "nothing of that name"});
    const recording_drawing_target& canvas = f.draw();
    const std::vector<recorded_primitive> marks = squares(canvas);
    ASSERT_EQ(marks.size(), 10u) << "the unknown channel draws nothing";
    // x0 = 100, w = 850: the 10 samples spread over the width at Round(850 (a + 0.5) / 10 + 100); 5.0
    // in the middle of 4 to 6.
    const int32_t h = f.settings.statistics_graphs_h;
    // The newest sample is leftmost: 850 * 0.5 / 10 + 100 = 142.5, and the half goes to the even
    // 142. The fifth gives 482.5 and so 482. The 2 taken off leads from the centre to the corner
    // of the square.
    EXPECT_EQ(marks[0].points[0], QPoint(142 - 2, int32_t(std::nearbyint(12 + h - h / 2.0)) - 2));
    EXPECT_EQ(marks[4].points[0].x(), 482 - 2);
    EXPECT_FALSE(marks[0].brush.hollow) << "the first square filled white";
    EXPECT_TRUE(marks[1].brush.hollow);
    // Every fourth sample is named, counted from the newest: P9, P5 and P1 at indices 0, 4 and 8,
    // while P8 at index 1 stays without a name.
    const QStringList turned = turned_texts(canvas);
    EXPECT_TRUE(turned.contains("P9") && turned.contains("P5") && turned.contains("P1"));
    EXPECT_FALSE(turned.contains("P8"));
    EXPECT_EQ(f.panes.from, "P9");
    EXPECT_EQ(f.panes.to, "P0") << "the table ended at its oldest row";

    // 300 rows: 240 drawn, the pane after them named.
    graphs_fixture g;
    g.add_rows(300);
    g.one_group("history");
    EXPECT_EQ(squares(g.draw()).size(), 240u);
    EXPECT_EQ(g.panes.from, "P299");
    // The 240 samples are P299 down to P60, so the next older pane is P59.
    EXPECT_EQ(g.panes.to, "P59");
    g.settings.statistics_graphs_live = false;
    // The start record counts from 1 at the newest row: 51 passes over 50 rows and begins at P249.
    // The 250 rows left still fill all 240 places.
    g.settings.statistics_graphs_start_record = 51;
    EXPECT_EQ(squares(g.draw()).size(), 240u);
    EXPECT_EQ(g.panes.from, "P249");

    // A display range of no width or a tick length of 0: the background without values.
    g.specs.target_checks[0].display_tick_length = 0.0f;
    EXPECT_TRUE(squares(g.draw()).empty());
    g.specs.target_checks[0].display_tick_length = 0.5f;
    g.specs.target_checks[0].display_max = 4.0f;
    EXPECT_TRUE(squares(g.draw()).empty());
}

TEST(statistics_graphs, profile_of_the_newest_pane)
{
    graphs_fixture f;
    f.add_rows(1);
    // P-1 has a position outside the range of P0, so it would shift every mark if it were drawn
    // too. The positions of P0 are out of order to show that marks follow the records, not the
    // axis.
    for (const auto& [pane, x, rs] : {std::tuple{"P-1", 50, 4.0f}, std::tuple{"P0", 100, 4.5f}, std::tuple{"P0", 300, 5.0f},
                                      std::tuple{"P0", 200, 5.5f}}) {
        f.results.append_result();
        poi_tovra_result& r = *f.results.current_record;
        r.vn = "VN1";
        r.pane_index = pane;
        r.position_x = x;
        r.parameter_value[0] = rs;
    }
    f.one_group("Profile x");
    const recording_drawing_target& canvas = f.draw();
    std::vector<int32_t> xs;
    // The records are drawn newest first: position 200 is the middle, 425 right of the edge, then
    // 300 at 833 and 100 at 17. The lowest and highest position thus keep 2 % of the width free at
    // either side.
    for (const recorded_primitive& s : squares(canvas))
        xs.push_back(s.points[0].x() + 2);
    // 0.02 w, 0.5 w and 0.98 w right of x0 = 100.
    EXPECT_EQ(xs, (std::vector<int32_t>{100 + 500 - 75, 100 + 833, 100 + 17}));
    EXPECT_EQ(f.panes.from, "P0");

    // All points at one position: no values.
    f.one_group("profile y");
    EXPECT_TRUE(squares(f.draw()).empty());
    // A type that is none of the two draws nothing but the cleared picture.
    f.one_group("bars");
    // The one rectangle is the background.
    EXPECT_EQ(f.draw().entries(recorded_primitive::kind::rectangle).size(), 1u);
}

class statistics_graphs_page_test : public operator_window_test {
protected:
    // The window reads the product's files as it is created, so the groups must be on disk first.
    // Their order, history, profile y, profile x, is what the group indices 0 to 2 in the tests
    // refer to.
    Tfrontend_tovra& window_with_groups()
    {
        lay_out_products({"glass_a"});
        folders.write_in_product("statistics_graphs.ini",
                                 statistics_graphs_settings_lines({{"Trend", 0, "history", {"a"}},
                                                                   {"Cross y", 0, "profile y", {"a"}},
                                                                   {"Cross x", 0, "profile x", {"a"}}}));
        return create_window();
    }
};

TEST_F(statistics_graphs_page_test, browsing_the_statistics_table)
{
    Tfrontend_tovra& w = window_with_groups();
    ASSERT_EQ(w.statistics_graph_settings.statistics_graphs_no_groups, 3);
    results_table& table = w.statistics.tovra_statistics;
    ASSERT_TRUE(table.is_open());
    std::vector<results_table::row> rows;
    for (int i = 0; i < 300; ++i) {
        // Sized by the table, since the number of fields depends on the parameters of the line;
        // the fields after the first three stay null.
        results_table::row row(table.fields().size());
        row[0] = 46000.0 + i / 1440.0;
        row[1] = "VN1";
        row[2] = QString::number(i);
        rows.push_back(row);
    }
    ASSERT_TRUE(table.post(rows));

    EXPECT_FALSE(w.statistics_graphs_button_jump_next->isEnabled()) << "live at start";
    w.statistics_graphs_button_jump_nextClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_start_record, 1) << "ignored while live";
    w.statistics_graph_live_panelClick();
    EXPECT_EQ(w.statistics_graph_live_panel->text(), "History");
    EXPECT_TRUE(w.statistics_graphs_button_jump_next->isEnabled());
    w.statistics_graphs_button_jump_nextClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_start_record, 51);
    w.statistics_graphs_button_jump_leftClick();
    w.statistics_graphs_button_prevClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_start_record, 1);
    // The table has 300 rows, so 300 is the highest start record that still names one.
    w.statistics_graph_settings.statistics_graphs_start_record = 300;
    w.statistics_graphs_button_nextClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_start_record, 300) << "stays at the last record";

    // The tab draws its picture and names the panes.
    w.PageControl->setCurrentWidget(w.Statistics_graphs);
    w.statistics_graphs_image->resize(500, 300);
    w.update_graph();
    EXPECT_EQ(w.statistics_graphs_image->picture.size(), QSize(500, 300));
    // The same picture object is handed out, not a copy, hence the comparison of addresses.
    EXPECT_EQ(w.get_screenshot(), &w.statistics_graphs_image->picture);
}

TEST_F(statistics_graphs_page_test, profile_y_hides_the_pane_range_and_groups_step)
{
    Tfrontend_tovra& w = window_with_groups();
    w.statgraph_next_groupClick();
    EXPECT_EQ(w.statistics_graphs_group_selection->currentIndex(), 1);
    // isHidden() tells whether a widget itself was hidden. isVisible() would be false here anyway,
    // as the window is not shown.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.statistics_graphs_display_from_label,
                                                           w.statistics_graphs_display_to_label, w.to_pane_id_label})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(w.from_pane_id_label->isHidden());
    w.statgraph_next_groupClick();
    // From group 1 the first click leads to 2, the last of the three, and the second has nowhere
    // to go.
    w.statgraph_next_groupClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_current_group, 2) << "stays at the last group";
    EXPECT_TRUE(w.to_pane_id_label->isHidden()) << "profile x leaves them as they are";
    w.statistics_graphs_group_selectionChange(0);
    EXPECT_FALSE(w.to_pane_id_label->isHidden());
    w.statgraph_previous_groupClick();
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_current_group, 0);
}

TEST_F(statistics_graphs_page_test, the_dialog_counts_the_parameters_row_and_reloads)
{
    Tfrontend_tovra& w = window_with_groups();
    // The dialog is modal, so its answer has to be in place before the click and stay in scope
    // until the click returns.
    scoped_modal_answers answers([](QDialog& dialog) {
        auto& d = dynamic_cast<Tstatistics_graphs_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Statistics graphs parameters");
        EXPECT_EQ(d.text_at(1, 2), "history");
        EXPECT_EQ(d.no_channels(1), 1);
        // This cell becomes the second parameter of the first group, which then has a and b.
        // Emptying the name in the next line ends the list after that group, although two more
        // were loaded.
        d.set_text(2, 3, "b");
        d.set_text(3, 0, QString());
        return int(QDialog::Accepted);
    });
    w.Statisticsgraphs1Click();
    ASSERT_EQ(w.statistics_graph_settings.statistics_graphs_no_groups, 1) << "an empty name ends the groups";
    EXPECT_EQ(w.statistics_graph_settings.statistics_graphs_parameter[0], (std::vector<QString>{"a", "b"}));
}

}  // namespace
