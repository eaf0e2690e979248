/*
 * Checks how profile settings are read, edited and written, and how the measured profiles are then
 * drawn on the Profiles tab and on operator pages. Text lines become a settings object, which is
 * drawn together with a store of results and the line's parameter limits onto a target that
 * records each primitive. The tests then look for primitives by colour, text or kind and compare
 * their coordinates with values worked out by hand. Drawing also stores the layout in the
 * settings, which a later zoom click relies on. The statistics range is global state, so the
 * shared fixture sets it and resets it.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/deposition_device.h"
#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "foundation/date_time_format.h"
#include "foundation/date_time_value.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "frontend/operator_profile_plot.h"
#include "frontend/profiles_dialog.h"
#include "frontend/profiles_tab.h"
#include "frontend/tests/display_line.h"
#include "frontend/tests/recorded_drawing.h"
#include "frontend/value_strip.h"
#include "test_support/recording_drawing_target.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <tuple>

namespace {

// The area of each plot is filled with this colour, so the number of rectangles in it is the
// number of plots.
constexpr color_ref grey = rgb_color(120, 120, 120);
// Marks of the quality number on the tab, and the newest pane on an operator page.
constexpr color_ref white = rgb_color(255, 255, 255);

// A line with the device DD1 and its parameters "Rs" (target 5, tolerated 4.5 to 6) and "T"
// (target 100, 95 to 105), and a store with the parameters "Rs" and "T"; every position of the
// store lies inside the statistics range.
struct profile_fixture {
    coating_line line;
    poi_tovra_results results;
    // Stays empty and stands in for both pictures that the sources ask for.
    QImage no_picture;
    profile_settings settings;
    recording_drawing_target canvas;

    profile_fixture()
    {
        add_display_parameters(line, results, {{"Rs", 5.0f, 4.5f, 6.0f}, {"T", 100.0f, 95.0f, 105.0f}});
        // Wide enough for the positions the tests use; a test that needs a limit sets it before it
        // draws. The ends themselves do not count, so a result exactly at 100000 is left out.
        statistics_position_range_minimum = -100000.0f;
        statistics_position_range_maximum = 100000.0f;
    }
    // The range and the other globals outlive the fixture. Resetting them here also covers a test
    // that an assertion ends early.
    ~profile_fixture() { reset_coating_line_globals(); }

    parameter_limits_lookup limits() const { return line_parameter_limits(line); }
    // One group of the channels (head, parameter) over positions 0 to 1000 in y, as the dialog
    // writes it.
    void one_group(const std::vector<std::pair<QString, QString>>& channels, int32_t samples)
    {
        std::vector<profile_channel_texts> texts;
        for (const auto& [vn, parameter] : channels)
            texts.push_back({vn, parameter, "0", "1000", "2"});
        // The settings go through their text form, so each test that uses this helper also relies
        // on writer and reader agreeing. Target and tolerances come from the line, for "Rs" 5 and
        // 4.5 to 6.
        read_profile_settings(profile_settings_lines({{"G", rgb_color(1, 2, 3), samples, texts}}), limits(), settings);
    }
    // A result of VN1 in the pane at y with the value in column `column`.
    void add(const QString& pane, int32_t y, float value, int32_t column = 0, const QString& status = "OK",
             float quality = 0.5f)
    {
        // Appending makes the new record the current one, so it has to come before the reference
        // is taken.
        results.append_result();
        poi_tovra_result& r = *results.current_record;
        r.vn = "VN1";
        r.pane_index = pane;
        r.position_y = y;
        r.status = status;
        r.quality_number = quality;
        // Each result is 1/1440 later than the one before it, one minute on a scale of days, so
        // the order of the calls is also the order in time.
        r.time = 46000.25 + results.no_results() / 1440.0;
        // The columns follow the order of the parameters given to the store: 0 is "Rs", 1 is "T".
        r.parameter_value[size_t(column)] = value;
    }
    // The line display flag is taken from the settings at the time of the call, so sources have to
    // be built again after it changes.
    profile_sources sources(int32_t reverse = 0, bool autoscale = false, global_averaging averaging = {}) const
    {
        return {results, line, no_picture, no_picture, reverse, 0, settings.profiles_line_display, autoscale,
                averaging};
    }
    // Returns the fixture's own canvas, which the next call clears. Anything to be compared across
    // two drawings must be copied out first.
    const recording_drawing_target& draw(int32_t width = 1000, int32_t height = 600, int32_t reverse = 0)
    {
        canvas.clear();
        draw_profiles(canvas, width, height, settings, sources(reverse));
        return canvas;
    }
};

// Gives the first entry with exactly this text, or null if there is none. The pointer leads into
// the canvas's log and must not be used after the canvas is cleared.
const recorded_primitive* text_entry(const recording_drawing_target& canvas, const QString& text)
{
    for (const recorded_primitive& t : canvas.log)
        if (t.what == recorded_primitive::kind::text && t.text == text)
            return &t;
    return nullptr;
}

// Builds the statistics text with the same number format as the plots, so the expected texts agree
// with the drawn ones in padding and rounding.
QString average_text(float mean, float second, const char* name = "SIGMA")
{
    return "AVG: " + single_to_string(mean, 8, 2) + "   " + name + ": " + single_to_string(second, 8, 2);
}

// ---- Settings ----

// The lines of one channel block after the group's lines.
QStringList channel_lines(int i, const QString& vn, const QString& parameter, const QString& target,
                          const QString& lower, const QString& upper, const QString& pmin, const QString& pmax,
                          const QString& direction)
{
    // One separator and eight pairs of label and value, 17 lines in all. The reader goes by
    // position, so leaving out a line would shift whatever follows it.
    const QString n = QString::number(i);
    return {"-------------", "VN " + n, vn, "Parameter " + n, parameter, "Target value " + n, target,
            "Min warning value " + n, lower, "Max warning value " + n, upper, "Position minimum " + n, pmin,
            "Position maximum " + n, pmax, "Direction " + n, direction};
}

TEST(profile_settings, version_1_is_read_by_line_position)
{
    profile_fixture f;
    // The colour labels here are shorter than those the dialog writes, and both are read, since
    // only the position counts. Red "abc" gives 255, green 300 is limited to 255 and blue -4 to 0.
    QStringList lines = {"VERSION", "1", "Number of groups", "2", "Name group 1", "Front", "R", "abc", "G", "300",
                         "B", "-4", "Number of channels group 1", "3", "Number of samples group 1", "4"};
    // The three channels cover the three sources of a target: the line's values for "Get
    // original", the fixed scale of the quality number, 3 with 0 to 6, in place of the 7, 8 and 9
    // given, and plain numbers from the file.
    lines << channel_lines(1, "VN1", "Rs", "Get original", "0", "1", "100", "2900", "1")
          << channel_lines(2, "VN2", "QUALITY_Number", "7", "8", "9", "-50", "x", "3")
          << channel_lines(3, "VN3", "Ag", "10.5", "low", "high", "5", "6", "7");
    lines << "Name group 2" << "Back" << "R" << "1" << "G" << "2" << "B" << "3" << "Number of channels group 2"
          << "many" << "Number of samples group 2" << "2";
    profile_settings& s = f.settings;
    // Set to the second group so that the 0 expected afterwards shows that reading resets it.
    s.profiles_current_group = 1;
    ASSERT_TRUE(read_profile_settings(lines, f.limits(), s));
    EXPECT_EQ(s.profiles_file_version, 1);
    ASSERT_EQ(s.profiles_no_groups, 2);
    EXPECT_EQ(s.profiles_current_group, 0);
    EXPECT_EQ(s.profiles_group_names, (std::vector<QString>{"Front", "Back"}));
    EXPECT_EQ(s.profiles_bk_color[0], rgb_color(255, 255, 0)) << "no integer: 255; beyond: limited";
    EXPECT_EQ(s.profiles_bk_color[1], rgb_color(1, 2, 3));
    ASSERT_EQ(s.channels(0), 3);
    EXPECT_EQ(s.samples(0), 4);
    EXPECT_EQ(s.profiles_vn[0], (std::vector<QString>{"VN1", "VN2", "VN3"}));
    // "Get original" takes the line's values; the quality number its own, whatever the lines hold;
    // a warning value that is no number gives 0 below and 1 above.
    EXPECT_EQ(s.profiles_target_value[0], (std::vector<float>{5.0f, 3.0f, 10.5f}));
    EXPECT_EQ(s.profiles_y_min[0], (std::vector<float>{4.5f, 0.0f, 0.0f}));
    EXPECT_EQ(s.profiles_y_max[0], (std::vector<float>{6.0f, 6.0f, 1.0f}));
    // The counter lands on each channel's position lines; one that is no integer keeps its value (0).
    EXPECT_EQ(s.profiles_x_min[0], (std::vector<int32_t>{100, -50, 5}));
    EXPECT_EQ(s.profiles_x_max[0], (std::vector<int32_t>{2900, 0, 6}));
    EXPECT_EQ(s.profiles_direction[0], (std::vector<int32_t>{1, 3, 7}));
    EXPECT_EQ(s.profiles_y_factor[0], (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(s.profiles_avg_points[0][2].size(), 4u) << "a sum per shown pane";
    EXPECT_EQ(s.channels(1), 0) << "a count that is no integer keeps the new group's 0";
    EXPECT_EQ(s.samples(1), 2);

    // Read again with the second group's count unreadable: it keeps the count read before.
    lines[lines.indexOf("Number of channels group 2") + 1] = "1";
    lines << channel_lines(1, "VN5", "T", "Get original", "", "", "0", "10", "2");
    read_profile_settings(lines, f.limits(), s);
    ASSERT_EQ(s.channels(1), 1);
    // A factor that differs from 1 makes it visible that the next read resets the zoom.
    s.profiles_y_factor[1][0] = 8;
    // With the count unreadable again the 1 from the previous read stays in force. The channel
    // block is therefore still read, and VN5 and the target 100 of "T" come out as before.
    lines[lines.indexOf("Number of channels group 2") + 1] = "many";
    read_profile_settings(lines, f.limits(), s);
    EXPECT_EQ(s.channels(1), 1);
    EXPECT_EQ(s.profiles_vn[1][0], "VN5");
    EXPECT_EQ(s.profiles_target_value[1][0], 100.0f);
    EXPECT_EQ(s.profiles_y_factor[1][0], 1) << "every read sets the zoom back";
}

TEST(profile_settings, versions_counts_and_truncated_files)
{
    profile_fixture f;
    struct version_case {
        const char* what;
        QStringList lines;
        int32_t groups;
    };
    // -1 stands for no usable group information, 0 for a file that was understood but has no
    // groups to show. The last case claims two billion groups and names one: reading must end with
    // the lines and not with the count.
    const version_case cases[] = {
        {"version 0", {"Version", "0", "Number of groups", "3"}, -1},
        {"version 2", {"Version", "2", "Number of groups", "3"}, 0},
        {"a version that is no integer counts as 0", {"Version", "one"}, -1},
        {"a group count that is no integer", {"Version", "1", "Number of groups", "two"}, -1},
        {"no groups", {"Version", "1", "Number of groups", "0"}, 0},
        {"more groups than lines", {"Version", "1", "Number of groups", "2000000000", "Name group 1", "Only"}, 1},
    };
    for (const version_case& c : cases) {
        // The same settings object goes through all the cases, so each read also has to replace
        // what the case before it left behind.
        f.settings.profiles_current_group = 3;
        EXPECT_TRUE(read_profile_settings(c.lines, f.limits(), f.settings)) << c.what;
        EXPECT_EQ(f.settings.profiles_no_groups, c.groups) << c.what;
        EXPECT_EQ(f.settings.profiles_current_group, 0) << c.what;
    }
    // The only group of a file that ends in its first channel: what is there, the rest at defaults;
    // a pane count beyond any walk is limited.
    QStringList truncated = {"Version", "1", "Number of groups", "1", "Name group 1", "Cut", "R", "1", "G", "2",
                             "B", "3", "Number of channels group 1", "50", "Number of samples group 1", "2000000000",
                             "-------------", "VN 1", "VN1", "Parameter 1", "Rs"};
    read_profile_settings(truncated, f.limits(), f.settings);
    ASSERT_EQ(f.settings.profiles_no_groups, 1);
    ASSERT_EQ(f.settings.channels(0), 1);
    EXPECT_EQ(f.settings.samples(0), most_profile_samples);
    EXPECT_EQ(f.settings.profiles_parameter[0][0], "Rs");
    EXPECT_EQ(f.settings.profiles_target_value[0][0], 5.0f) << "a missing target line: the line's target";
    EXPECT_EQ(f.settings.profiles_direction[0][0], 0);
}

TEST(profile_settings, the_older_layout)
{
    profile_fixture f;
    // Two channels, three panes, positions 100 to (no integer) 4000.
    QStringList lines = {"Number of channels", "2", "Number of samples", "3", "Minimum", "100", "Maximum", "4k", ""};
    // Here the target and the warning values come before VN and parameter, so "Get original" can
    // be resolved only once the parameter line has been read. The second channel keeps its 4, and
    // its maximum "x" becomes 1.
    lines << "Target" << "Get original" << "Min" << "0" << "Max" << "1" << "VN" << "VN1" << "Parameter" << "Rs"
          << "" << "Target" << "4" << "Min" << "3" << "Max" << "x" << "VN" << "VN2" << "Parameter"
          << "quality_number";
    // The group is read although the result is false; the result only says that the group selector
    // gets no entries.
    EXPECT_FALSE(read_profile_settings(lines, f.limits(), f.settings)) << "no group for the selector";
    const profile_settings& s = f.settings;
    ASSERT_EQ(s.profiles_no_groups, 1);
    EXPECT_EQ(s.profiles_group_names[0], "Profiles I");
    EXPECT_EQ(s.profiles_bk_color[0], rgb_color(192, 192, 192));
    ASSERT_EQ(s.channels(0), 2);
    EXPECT_EQ(s.samples(0), 3);
    EXPECT_EQ(s.profiles_vn[0], (std::vector<QString>{"VN1", "VN2"}));
    EXPECT_EQ(s.profiles_x_min[0], (std::vector<int32_t>{100, 100}));
    EXPECT_EQ(s.profiles_x_max[0], (std::vector<int32_t>{4000, 4000}));
    EXPECT_EQ(s.profiles_direction[0], (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(s.profiles_target_value[0], (std::vector<float>{5.0f, 4.0f})) << "no quality case";
    EXPECT_EQ(s.profiles_y_min[0], (std::vector<float>{4.5f, 3.0f}));
    EXPECT_EQ(s.profiles_y_max[0], (std::vector<float>{6.0f, 1.0f}));
}

TEST_F(operator_window_test, profiles_dialog_writes_back_what_it_shows)
{
    lay_out_products({"glass_a"});
    QStringList file = {"Version", "1", "Number of groups", "2"};
    file << "Name group 1" << "Front" << "Background color group 1 R" << "10" << "Background color group 1 G"
         << "20" << "Background color group 1 B" << "30" << "Number of channels group 1" << "2"
         << "Number of samples group 1" << "3";
    // "Haze" is a parameter the line does not have. Its block already holds "Get original", 0 and
    // 1, so it must come back from the dialog unchanged.
    file << channel_lines(1, "VN1", "Rs", "5.5", "5", "6", "0", "3000", "2")
         << channel_lines(2, "VN1", "Haze", "Get original", "0", "1", "100", "2900", "1");
    file << "Name group 2" << "Back" << "Background color group 2 R" << "40" << "Background color group 2 G"
         << "50" << "Background color group 2 B" << "60" << "Number of channels group 2" << "1"
         << "Number of samples group 2" << "1";
    file << channel_lines(1, "VN5", "quality_number", "3", "0", "6", "-200", "200", "3");
    folders.write_in_product("profiles.ini", file);
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.profiles_settings.profiles_no_groups, 2);
    EXPECT_EQ(w.profile_group_selection_box->count(), 2);
    EXPECT_TRUE(w.PageControl->isTabEnabled(w.PageControl->indexOf(w.profiles)));
    // Changed only in memory. The value is back at 1 after the dialog, which shows that the
    // settings were read again from the file.
    w.profiles_settings.profiles_y_factor[0][1] = 4;

    QStringList shown;
    // Runs inside Profiles1Click while the dialog is open. The texts are collected for the
    // comparison after it, and Accepted makes the dialog write the file.
    scoped_modal_answers answers([&shown](QDialog& dialog) {
        auto& d = dynamic_cast<Tprofiles_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Profiles display parameters");
        // Each group takes seven rows: name, VN, parameter, samples, both positions and direction.
        // So 70 rows have room for ten groups, and the first 14 show the two in the file.
        EXPECT_EQ(d.grid_rows(), 70);
        EXPECT_EQ(d.item_names[3], "Samples displayed");
        // Colours are indexed from 0, so this is the second group. The number of samples below is
        // asked for with a number counted from 1: group 1 has 3 samples, group 2 has 1.
        EXPECT_EQ(d.group_color[1], rgb_color(40, 50, 60));
        for (int row = 0; row < 14; ++row)
            shown << d.text_at(row, 0) + "|" + d.text_at(row, 2) + "|" + d.text_at(row, 3);
        EXPECT_EQ(d.no_samples(1), 3);
        d.reverse_option->setChecked(true);
        return int(QDialog::Accepted);
    });
    w.Profiles1Click();
    EXPECT_EQ(shown, (QStringList{"Front||", "|VN1|VN1", "|Rs|Haze", "|3|3", "|0|100", "|3000|2900", "|2|1",
                                  "Back||", "|VN5|", "|quality_number|", "|1|", "|-200|", "|200|", "|3|"}));
    QStringList expected = file;
    // The dialog has no rows for target and warning values, so it writes "Get original", 0 and 1
    // whatever the file held: the 5.5, 5 and 6 of the first channel are replaced. The values stand
    // one, three and five lines after the label.
    for (const char* key : {"Target value 1", "Target value 2"}) {
        // "Target value 1" occurs once in each group, so the search goes on behind each hit until
        // none is left.
        for (qsizetype at = expected.indexOf(key); at >= 0; at = expected.indexOf(key, at + 1)) {
            expected[at + 1] = "Get original";
            expected[at + 3] = "0";
            expected[at + 5] = "1";
        }
    }
    EXPECT_EQ(temporary_base_folder::read_lines(folders.product_folder() + "profiles.ini"), expected);
    EXPECT_EQ(w.show_profiles_reverse, 1);
    ASSERT_EQ(w.profiles_settings.channels(0), 2) << "reloaded";
    EXPECT_EQ(w.profiles_settings.profiles_y_factor[0][1], 1);
    EXPECT_EQ(w.profiles_settings.profiles_target_value[0][0], 0.0f) << "\"Get original\" of a parameter the line lacks";
}

TEST_F(operator_window_test, missing_and_older_profile_files)
{
    lay_out_products({"glass_a"});
    Tfrontend_tovra& w = create_window();
    // A product without profiles.ini is no error: the group number is -1 and the tab is disabled.
    EXPECT_EQ(w.profiles_settings.profiles_no_groups, -1);
    EXPECT_FALSE(w.PageControl->isTabEnabled(w.PageControl->indexOf(w.profiles)));

    // Written in the older layout, and "4000.5" is no integer, so the maximum falls back to 4000.
    folders.write_in_product("profiles.ini", {"Channels", "1", "Samples", "2", "Min", "0", "Max", "4000.5", "",
                                              "Target", "5", "Min", "4", "Max", "6", "VN", "VN1", "Parameter", "Rs"});
    w.load_product_settings();
    ASSERT_EQ(w.profiles_settings.profiles_no_groups, 1);
    EXPECT_EQ(w.profiles_settings.profiles_x_max[0][0], 4000);
    EXPECT_EQ(w.profile_group_selection_box->count(), 0);
    // The selector has no entry although there is one group, and the button must leave the current
    // group at 0.
    w.next_profile_group_buttonClick();
    EXPECT_EQ(w.profiles_settings.profiles_current_group, 0);

    // A file that goes again leaves no groups; the group number stays.
    w.profiles_settings.profiles_current_group = 5;
    QFile::remove(folders.product_folder() + "profiles.ini");
    w.load_product_settings();
    EXPECT_EQ(w.profiles_settings.profiles_no_groups, -1);
    EXPECT_EQ(w.profiles_settings.profiles_current_group, 5);
}

TEST_F(operator_window_test, always_global_averaging_forces_the_box)
{
    lay_out_products({"glass_a"});
    // The product's own settings leave global averaging off.
    folders.write_in_product("tovra_settings.ini", {"0", "0", "800", "600", "0", "0", "0", "false", "0", "5000"});
    Tfrontend_tovra& w = create_window();
    QAction* item = w.menu_entry("Settings/Operator display/Use always global averaging");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(w.global_profile_averaging);
    // Entered before the box is ticked, because the step that runs with the tick takes the minimum
    // from this editor. That is how the 100 gets into the window's setting below.
    w.global_profile_averaging_min_editor->setText("100");
    ASSERT_FALSE(w.global_profile_averaging_checkbox->isChecked());
    // The item toggles: this first trigger forces and locks the box, the second one further down
    // only unlocks it again.
    item->trigger();
    EXPECT_EQ(w.always_global_averaging, 1);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(w.global_profile_averaging_checkbox->isChecked());
    EXPECT_FALSE(w.global_profile_averaging_checkbox->isEnabled());
    EXPECT_TRUE(w.global_profile_averaging) << "ticking the box ran its step";
    EXPECT_EQ(w.global_profile_averaging_min, 100);
    // The product's file says that averaging is off. Loading it while the box is forced must not
    // carry that value over.
    w.load_product_settings();
    EXPECT_TRUE(w.global_profile_averaging) << "a product's settings do not untick it";
    EXPECT_TRUE(w.global_profile_averaging_checkbox->isChecked());
    item->trigger();
    EXPECT_EQ(w.always_global_averaging, 0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(w.global_profile_averaging_checkbox->isEnabled());
    EXPECT_TRUE(w.global_profile_averaging_checkbox->isChecked()) << "the tick stays";

    // Kept in "tovra.ini" and applied when it is read.
    w.always_global_averaging = 1;
    // The first window is ended before the second is created, so the flag can only have come back
    // through the file.
    w.write_ini_file();
    end_window();
    Tfrontend_tovra& again = create_window();
    EXPECT_EQ(again.always_global_averaging, 1);
    EXPECT_FALSE(again.global_profile_averaging_checkbox->isEnabled());
    EXPECT_TRUE(again.menu_entry("Settings/Operator display/Use always global averaging")->isChecked());
}

// ---- Profiles tab ----

TEST(profiles_tab, layout_of_channels_and_rows)
{
    profile_fixture f;
    struct layout_case {
        int32_t channels, rows, width, height;
        int32_t l, t, w, w_shift, h, h_shift;
    };
    // In these cases the left margin is a tenth of the width and the top margin a twentieth of the
    // height: 640 gives 32, 600 gives 30. The shifts are the distances from one plot's origin to
    // the next, so they include the gap.
    const layout_case cases[] = {
        {3, 3, 1000, 640, 100, 32, 180, 300, 152, 203},
        {2, 2, 1000, 600, 100, 30, 300, 500, 190, 380},
        {1, 1, 1000, 600, 100, 30, 900, 900, 570, 570},
    };
    for (const layout_case& c : cases) {
        // The same channel is repeated as often as needed, since only the number of channels
        // affects the layout.
        f.one_group(std::vector<std::pair<QString, QString>>(size_t(c.channels), {"VN1", "Rs"}), c.rows);
        const recording_drawing_target& canvas = f.draw(c.width, c.height);
        const profile_settings& s = f.settings;
        EXPECT_EQ(std::tuple(s.profiles_l, s.profiles_t, s.profiles_w, s.profiles_w_shift, s.profiles_h,
                             s.profiles_h_shift),
                  std::tuple(c.l, c.t, c.w, c.w_shift, c.h, c.h_shift))
            << c.channels;
        const std::vector<recorded_primitive> plots = filled_with(canvas, grey);
        ASSERT_EQ(plots.size(), size_t(c.channels * c.rows));
        // The last plot drawn is the bottom row of the last channel. With three of each it starts
        // at 100 + 2 x 300 = 700 and 32 + 2 x 203 = 438.
        EXPECT_EQ(plots.back().points[0], QPoint(c.l + (c.channels - 1) * c.w_shift, c.t + (c.rows - 1) * c.h_shift));
        // The recorded lower corner lies one pixel past the plot, so the difference is its height
        // plus 1.
        EXPECT_EQ(plots.back().points[1].y() - plots.back().points[0].y(), c.h + 1);
        // The store is empty, and still each row of each channel is drawn with the text for no
        // statistics. The number of rows comes from the settings, not from the panes found.
        EXPECT_EQ(texts(canvas).count("AVG: ---   SIGMA: ---"), c.channels * c.rows) << "an empty store";
    }
}

TEST(profiles_tab, positions_reverse_and_bars)
{
    profile_fixture f;
    f.one_group({{"VN1", "Rs"}}, 1);
    // One row on 1000 x 600: plot from x 100, 900 wide, middle line 30 + 285; b = 18. A = 2. The
    // values span the plot less a band at its top and bottom for the statistics text.
    const int32_t band = 570 / 20 + f.canvas.text_extent("AVG:").height() + 2;
    const double half = (570 - 2 * band) / 2.0;
    // 5.5 is 0.5 above the target of 5, and 0.5 / 2 is a quarter. 11 is 6 above, three times the
    // scale, and must stop at its end.
    f.add("P", 0, 5.5f);
    f.add("P", 1000, 11.0f);
    const color_ref in_tolerance = f.line.parameter_color(QString("Rs"), 5.5f);
    // The bar of 11 is found by the colour of 7, which is the target plus the scale, 5 + 2, the
    // value at the upper end.
    const color_ref at_top = f.line.parameter_color(QString("Rs"), 7.0f);
    // Reversing mirrors the positions only: 0 moves from x 100 to x 1000 and 1000 the other way,
    // while the heights stay the same.
    for (const int32_t reverse : {0, 1}) {
        const recording_drawing_target& canvas = f.draw(1000, 600, reverse);
        const std::vector<recorded_primitive> low = filled_with(canvas, in_tolerance);
        const std::vector<recorded_primitive> high = filled_with(canvas, at_top);
        ASSERT_EQ(low.size(), 1u);
        ASSERT_EQ(high.size(), 1u);
        // 5.5: a quarter of the half height above the middle; 11, three scales above: the half height.
        EXPECT_EQ(low[0].points[0], QPoint((reverse ? 1000 : 100) - 18, 315 - int32_t(std::nearbyint(half / 4)) - 1))
            << reverse;
        EXPECT_EQ(high[0].points[0], QPoint((reverse ? 100 : 1000) - 18, 315 - int32_t(std::nearbyint(half)) - 1))
            << reverse;
        // The bar reaches from its value down to one pixel past the middle line, and 18 pixels to
        // each side of its position. That is a fiftieth of the plot width of 900.
        EXPECT_EQ(high[0].points[1], QPoint((reverse ? 100 : 1000) + 18, 315 + 1)) << reverse;
        const recorded_primitive* zero = text_entry(canvas, "0");
        const recorded_primitive* thousand = text_entry(canvas, "1000");
        ASSERT_TRUE(zero && thousand);
        EXPECT_EQ(zero->points[0].x() > thousand->points[0].x(), reverse == 1) << "tick labels right to left";
    }
}

TEST(profiles_tab, rows_quality_marks_and_averages)
{
    profile_fixture f;
    f.one_group({{"VN1", "Rs"}, {"VN1", "quality_number"}}, 3);
    // Oldest first: pane A, then B (one result not analysed), then A again: three rows, newest on top.
    f.add("A", 100, 1.0f, 0, "OK", 0.001f);
    f.add("A", 200, 3.0f, 0, "OK", 0.001f);
    f.add("B", 300, 5.0f, 0, "No analysis");
    f.add("A", 400, 5.0f, 0, "OK", 0.001f);
    f.add("A", -5, 5.0f, 0, "OK", 0.01f);
    // Leaves the result at position -5 out of the averages but not out of the drawing, where it
    // still gets its mark.
    statistics_position_range_minimum = 0.0f;
    const recording_drawing_target& canvas = f.draw(1000, 600);
    // Three rows; the pane names turned along them.
    std::vector<std::pair<QString, int32_t>> labels;
    // Only the pane names are turned by 90 degrees, which separates them from tick labels and
    // statistics.
    for (const recorded_primitive& t : canvas.entries(recorded_primitive::kind::text))
        if (t.angle() == 90)
            labels.emplace_back(t.text, t.points[0].y());
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].first, "A");
    EXPECT_EQ(labels[1].first, "B");
    EXPECT_EQ(labels[2].first, "A");
    EXPECT_GT(labels[1].second, labels[0].second);
    // The quality number 0.001 lies on the middle line of the 3 +- 3 scale: a white mark, bars or not.
    const std::vector<recorded_primitive> marks = filled_with(canvas, white);
    // Five results less the one with the status "No analysis". The marks come newest first: index
    // 0 is the result at -5 and index 1 the one at 400.
    ASSERT_EQ(marks.size(), 4u) << "one per analysed result of the quality channel";
    const profile_settings& s = f.settings;
    EXPECT_EQ(marks[1].points[0].y(), s.profiles_t + s.profiles_h / 2 - 1);
    EXPECT_EQ(marks[1].points[1].y(), s.profiles_t + s.profiles_h / 2 + 1);
    // 400 of 1000 on a plot 300 wide is 120, and the mark starts 6 pixels to the left of that, a
    // fiftieth of the width. The second channel begins one shift to the right of the first.
    EXPECT_EQ(marks[1].points[0].x(), s.profiles_l + s.profiles_w_shift + 120 - 6) << "y 400 of 0 to 1000 on 300";
    EXPECT_LT(marks[0].points[0].y(), s.profiles_t + s.profiles_h) << "0.01 below the middle, inside the plot";
    EXPECT_GT(marks[0].points[0].y(), s.profiles_t + s.profiles_h / 2);
    // Averages inside the statistics range (ends excluded): the top row 5 alone, the bottom row 1 and 3.
    const QStringList all = texts(canvas);
    // Three rows of two channels give six texts. The middle row has no analysed result, and the
    // top row has a single one inside the range, which is not enough for a deviation. That makes
    // four without numbers.
    EXPECT_EQ(all.count("AVG: ---   SIGMA: ---"), 4) << "rows 1 and 2 of both channels";
    // The values 1 and 3 give a mean of 2 and squared deviations of 1 + 1. Their sum is divided by
    // n - 1 = 1, hence the root of 2. The operator-page plot divides by n instead.
    EXPECT_TRUE(all.contains(average_text(2.0f, std::sqrt(2.0f))));
    // The negative decimal logarithm of 0.001 is 3 for both results. Rounding could push the
    // variance slightly below 0, whose root would be no number.
    EXPECT_TRUE(all.contains(average_text(3.0f, 0.0f))) << "-log of 0.001 twice: variance 0, not below";
}

TEST(profiles_tab, zoom_clicks_and_plots_without_scale)
{
    profile_fixture f;
    f.one_group({{"VN1", "Rs"}, {"VN1", "Rs"}}, 1);
    // Has to come before the first click: the click gets only a point, and the positions of the
    // plots are known from the layout that drawing stores in the settings.
    f.draw(1000, 600);
    // Two channels on 1000: pitch 500. The second channel's upper half twice, then its lower half.
    std::vector<int32_t> factors;
    // x 700 lies in the second pitch of 500, so the second channel is meant. The upper half
    // doubles the factor and the lower half halves it, with 1 as the lowest value: 1, 2, 4, 2, 1,
    // 1.
    for (const int32_t y : {100, 100, 500, 500, 500}) {
        EXPECT_TRUE(profiles_zoom_click(f.settings, 700, y));
        factors.push_back(f.settings.profiles_y_factor[0][1]);
    }
    EXPECT_EQ(factors, (std::vector<int32_t>{2, 4, 2, 1, 1}));
    EXPECT_EQ(f.settings.profiles_y_factor[0][0], 1);
    EXPECT_FALSE(profiles_zoom_click(f.settings, 1000, 100)) << "right of the last channel";

    // A direction that is no axis, a range without width, a scale of 0: plots and axes, no marks.
    f.add("P", 500, 5.5f);
    // Each channel gets its own defect: the first a direction of 4, the second a range from 0 to
    // 0, which would otherwise mean a division by zero.
    f.settings.profiles_direction[0][0] = 4;
    f.settings.profiles_x_max[0][1] = 0;
    const recording_drawing_target& canvas = f.draw();
    EXPECT_EQ(filled_with(canvas, grey).size(), 2u);
    EXPECT_TRUE(filled_with(canvas, f.line.parameter_color(QString("Rs"), 5.5f)).empty());
    // The range is restored so that the missing scale is what keeps the second channel empty. With
    // both limits at the target there is no distance left to divide by.
    f.settings.profiles_x_max[0][1] = 1000;
    f.settings.profiles_y_min[0][1] = f.settings.profiles_y_max[0][1] = f.settings.profiles_target_value[0][1];
    EXPECT_TRUE(filled_with(f.draw(), f.line.parameter_color(QString("Rs"), 5.5f)).empty());

    // No channel, no pane, no group.
    f.one_group({}, 0);
    EXPECT_EQ(f.draw().entries(recorded_primitive::kind::rectangle).size(), 1u) << "the background only";
    EXPECT_FALSE(profiles_zoom_click(f.settings, 10, 10));
    // At -1 not even the background is drawn, unlike the group without channels above, which still
    // gets its one rectangle.
    f.settings.profiles_no_groups = -1;
    EXPECT_TRUE(f.draw().log.empty());
}

TEST_F(operator_window_test, profiles_tab_controls_and_picture)
{
    lay_out_products({"glass_a"});
    std::vector<profile_group_texts> groups(3, {"G", rgb_color(9, 9, 9), 2, {{"VN1", "quality_number", "0", "10", "2"}}});
    folders.write_in_product("profiles.ini", profile_settings_lines(groups));
    Tfrontend_tovra& w = create_window();
    // One click more than there are steps, in each direction, to reach the ends: 0, 1, 2, 2 and
    // back to 0. A number beyond the groups, such as 7, is limited to the last one.
    for (int k = 0; k < 3; ++k)
        w.next_profile_group_buttonClick();
    EXPECT_EQ(w.profiles_settings.profiles_current_group, 2) << "stays at the last group";
    EXPECT_EQ(w.profile_group_selection_box->currentIndex(), 2);
    for (int k = 0; k < 3; ++k)
        w.previous_profile_groupclick();
    EXPECT_EQ(w.profiles_settings.profiles_current_group, 0);
    w.profile_group_change(7);
    EXPECT_EQ(w.profiles_settings.profiles_current_group, 2);
    w.profiles_line_display_control->setChecked(true);
    // Called directly because setChecked does not emit the clicked signal.
    w.profiles_line_display_controlClick();
    EXPECT_TRUE(w.profiles_settings.profiles_line_display);

    w.PageControl->setCurrentWidget(w.profiles);
    w.profile_image->resize(500, 300);
    // Draws into a picture of the widget's present size, so the resize has to come first.
    w.update_graph();
    EXPECT_EQ(w.profile_image->picture.size(), QSize(500, 300));
    EXPECT_EQ(w.profile_image->picture.pixelColor(1, 1), QColor(9, 9, 9));
    // The addresses are compared: the screenshot is the tab's own picture and not a copy.
    EXPECT_EQ(w.get_screenshot(), &w.profile_image->picture);
    // In the picture of 500 x 300 this point lies in the upper half of the only channel. It
    // doubles the factor of the current group, which is the last one.
    w.profile_imageMouseDown(100, 40);
    EXPECT_EQ(w.profiles_settings.profiles_y_factor[2][0], 2);
}

// ---- Operator-page profile plot ----

class page_profile : public ::testing::Test {
protected:
    profile_fixture f;
    operator_page_data page;
    const pixel_area_scope area;

    // The plot's coordinates start at (10, 20), so the offsets of 10 and 20 are contained in the
    // expected points below.
    void SetUp() override { pixel_area_scope::set(10, 20, 400, 300); }
    // One plot of the parameter on VN1 over positions 0 to 1000.
    void plot(const QString& parameter, int32_t display_mode, int32_t line_mode, int32_t factor = 1)
    {
        // The page reads pairs of label and value. Plots are numbered from 1 in these labels and
        // in the drawing call, while the page's arrays start at 0.
        page.read_settings({"Number of profile plots", "1", "Profile plot 1 VN", "VN1", "Profile plot 1 parameter",
                            parameter, "Profile plot 1 display mode", QString::number(display_mode),
                            "Profile plot 1 scaling factor", QString::number(factor), "Profile plot 1 line mode",
                            QString::number(line_mode), "Profile plot 1 position min", "0",
                            "Profile plot 1 position max", "1000"});
    }
    // Like the fixture's own drawing, this clears and returns one shared canvas, so a reference
    // held from an earlier call shows the new drawing.
    const recording_drawing_target& draw(bool autoscale = false, global_averaging averaging = {})
    {
        canvas.clear();
        draw_operator_profile_plot(canvas, page, 1, f.sources(0, autoscale, averaging));
        return canvas;
    }
    recording_drawing_target canvas;
};

TEST_F(page_profile, frame_title_and_three_panes)
{
    // Position 600 is added before 200 in each pane. The lines must nevertheless run from left to
    // right, so the points have to be sorted.
    for (const char* pane : {"W", "X", "Y", "Z"})
        for (const int32_t y : {600, 200})
            f.add(pane, y, 5.5f);
    plot("Rs", 1, 1);
    const recording_drawing_target& drawn = draw();
    // 400 x 300 at (10, 20): l 80, t 30, w 300, h 240; font height 18.
    const std::vector<recorded_primitive> frame = filled_with(drawn, grey);
    ASSERT_EQ(frame.size(), 1u);
    // 10 + 80 and 20 + 30. The lower corner adds the width of 300, the height of 240 and one pixel
    // more: 391 and 291.
    EXPECT_EQ(frame[0].points[0], QPoint(90, 50));
    EXPECT_EQ(frame[0].points[1], QPoint(391, 291));
    EXPECT_EQ(drawn.entries(recorded_primitive::kind::text).front().font.height, 18);
    const QString title = "Z   " + format_date_time("d/m hh:mm", date_time_from_value(f.results.results.back()->time));
    EXPECT_TRUE(texts(drawn).contains(title));
    // Lines of the panes X (black, 3 wide), Y (green, 3) and Z (white, 2), each sorted by x; the
    // newest pane's dots 6 x 6.
    const std::vector<recorded_primitive> lines = drawn.entries(recorded_primitive::kind::polyline);
    ASSERT_EQ(lines.size(), 3u) << "the fourth pane is not shown";
    const std::tuple<color_ref, int32_t> pens[] = {{rgb_color(0, 0, 0), 3}, {rgb_color(0, 128, 0), 3}, {white, 2}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(std::tuple(lines[k].pen.color, lines[k].pen.width_x), pens[k]) << k;
        // 200 of 1000 on a width of 300 is 60, and 600 is 180. 5.5 lies 0.5 above the target on a
        // scale of 2, so 120 x 0.5 / 2 = 30 pixels above the middle line at 170.
        EXPECT_EQ(lines[k].points, QPolygon({QPoint(90 + 60, 170 - 30), QPoint(90 + 180, 170 - 30)})) << k;
    }
    const std::vector<recorded_primitive> dots = filled_with(drawn, white);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].points[0], QPoint(147, 137));
    EXPECT_EQ(dots[0].points[1], QPoint(153, 143));
    EXPECT_EQ(page.operator_page_profile_amplitude[0], 2.0f);

    // Bars: the older panes 3 and 6 pixels to the right.
    plot("Rs", 1, 0);
    std::vector<int32_t> lefts;
    // The order is X, Y, Z, from the oldest of the shown panes to the newest. The newest bar is
    // centred on its position with 3 pixels to each side, and the shift keeps older bars visible
    // beside it.
    for (const color_ref colour : {rgb_color(0, 0, 0), rgb_color(0, 128, 0), white})
        lefts.push_back(filled_with(draw(), colour).front().points[0].x());
    EXPECT_EQ(lefts, (std::vector<int32_t>{150 - 3 + 6, 150 - 3 + 3, 150 - 3}));

    // An unknown parameter: nothing at all.
    plot("unknown", 1, 1);
    EXPECT_TRUE(draw().log.empty());
}

TEST_F(page_profile, statistics_of_the_newest_pane)
{
    // The value at 5000 lies outside the plotted 0 to 1000 but inside the statistics range. The
    // mean of 100 alone would not show whether it counts; the divisor of 3 in the deviation does.
    for (const auto& [y, value] : {std::pair{100, 98.0f}, std::pair{5000, 100.0f}, std::pair{900, 102.0f}})
        f.add("P", y, value, 1);
    plot("T", 1, 1);
    EXPECT_TRUE(texts(draw()).contains(average_text(100.0f, std::sqrt(8.0f / 3.0f)))) << "divided by n";
    plot("T", 2, 1);
    EXPECT_TRUE(texts(draw()).contains(average_text(100.0f, 4.0f, "RANGE")));
    plot("T", 3, 1);
    // The range of 4 is taken relative to the mean of 100, so the percentage is 4 as well.
    EXPECT_TRUE(texts(draw()).contains(average_text(100.0f, 4.0f, "RANGE [%]")));
    // Global averaging from 0 to 5000 counts both ends; from 0 to 4999 the value at 5000 drops out.
    plot("T", 1, 1);
    EXPECT_TRUE(texts(draw(false, {true, 0, 5000})).contains(average_text(100.0f, std::sqrt(8.0f / 3.0f))));
    // 98 and 102 remain: the squares 4 + 4 divided by 2 give a deviation of 2. With a minimum of
    // 200 in the next line only 102 is left, and a single value gives no statistics.
    EXPECT_TRUE(texts(draw(false, {true, 0, 4999})).contains(average_text(100.0f, 2.0f)));
    EXPECT_TRUE(texts(draw(false, {true, 200, 4999})).contains("AVG: ---   SIGMA: ---"));
    plot("T", 4, 1);
    EXPECT_FALSE(texts(draw()).join("").contains("AVG")) << "no text in another mode";

    // A newer pane: only its values, and the statistics range excludes its ends.
    f.add("Q", 100000, 300.0f, 1);
    f.add("Q", 5000, 120.0f, 1);
    f.add("Q", 400, 100.0f, 1);
    plot("T", 1, 1);
    EXPECT_TRUE(texts(draw()).contains(average_text(110.0f, 10.0f)));
}

TEST_F(page_profile, autoscale_and_values_beyond_the_range)
{
    f.add("P", 250, 5.5f);
    f.add("P", 750, 5.5f);
    plot("Rs", 1, 1);
    // Centred on the pane's mean: the dots on the middle line 50 + 120, the axis labelled 5.5 there.
    const recording_drawing_target& centred = draw(true);
    const std::vector<recorded_primitive> dots = filled_with(centred, white);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].points[0].y(), 167);
    EXPECT_TRUE(texts(centred).contains(single_to_string(5.5f, 6, 2)));
    // Without: 5.5 lies Round(120 x 0.5 / 2) = 30 above; 50 lies beyond the frame and is drawn at
    // its upper edge; a factor of 2 halves the offsets.
    f.add("P", 500, 50.0f);
    const std::vector<recorded_primitive> plain = filled_with(draw(), white);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].points[0].y(), 170 - 30 - 3);
    EXPECT_EQ(plain[1].points[0].y(), 170 - 120 - 3);
    // The factor of 2 widens the scale from 2 to 4, so 0.5 above the target becomes 120 x 0.5 / 4
    // = 15 pixels.
    plot("Rs", 1, 1, 2);
    EXPECT_EQ(filled_with(draw(), white)[0].points[0].y(), 170 - 15 - 3);
    // A factor of 0 leaves no scale: the frame, no points.
    plot("Rs", 1, 1, 0);
    const recording_drawing_target& flat = draw();
    EXPECT_EQ(filled_with(flat, grey).size(), 1u);
    EXPECT_TRUE(flat.entries(recorded_primitive::kind::polyline).empty());
}

TEST_F(operator_window_test, operator_pages_draw_their_profile_plots)
{
    lay_out_products({"glass_a"});
    // Display mode, scaling factor, line mode and position limits are left out, so the plot has to
    // appear with the page's defaults.
    folders.write_in_product("operator_page.ini",
                             {"Version", "1", "Number of profile plots", "1", "Profile plot 1 VN", "VN1",
                              "Profile plot 1 parameter", "quality_number", "Profile plot 1 x", "10",
                              "Profile plot 1 y", "10", "Profile plot 1 width", "50", "Profile plot 1 height", "50"});
    Tfrontend_tovra& w = create_window();
    recording_drawing_target canvas;
    // Drawing uses the page this pointer names, so it is set before the call.
    w.this_operator_page = &w.operator_page_1;
    w.draw_operator_page(canvas, 800, 600);
    const QStringList shown = texts(canvas);
    EXPECT_TRUE(shown.contains("AVG: ---   SIGMA: ---"));
    // The quality number is plotted as its negative logarithm, and the label has to say so.
    EXPECT_TRUE(shown.contains("-log(quality_number)"));
    EXPECT_FALSE(shown.join("").contains("not available"));
}

}  // namespace
