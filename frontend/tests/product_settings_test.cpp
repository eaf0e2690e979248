/*
 * Tests how the operator window loads and saves the settings of a product: its geometry, cursor
 * mode, target selection, profile averaging and analysis method. The tests write
 * tovra_settings.ini line by line, load it, and compare the window's members and the global
 * variables with what the lines say. The file has no keys, so the place of a value depends on the
 * number of column widths before it. Cases with missing, malformed and extreme lines fix which
 * values fall back to a default and which stay as they were.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/results_tab.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {

class product_settings_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        folders.write_objects({});
        folders.write("database/current_product/glass_a", {"glass_a"});
    }
    QString settings_file() const { return folders.product_folder() + "tovra_settings.ini"; }
    // Geometry lines, n, n column widths, then the rest.
    static QStringList settings_lines(int n, const QStringList& rest)
    {
        QStringList lines = {"10", "20", "900", "700", QString::number(n)};
        for (int i = 0; i < n; ++i)
            lines << "80";
        return lines + rest;
    }
};

TEST_F(product_settings_test, the_cursor_mode_and_the_rest_are_found_after_the_columns_the_file_was_written_with)
{
    Tfrontend_tovra& w = create_window();
    // Written while the grid had 20 columns, read while it has 12.
    ASSERT_EQ(w.results->model.columnCount(), 12);
    folders.write_in_product("tovra_settings.ini", settings_lines(20, {"1", "2", "true", "100", "2500"}));
    w.load_product_settings();
    EXPECT_EQ(cursor_mode, 1);
    EXPECT_EQ(w.temporary_target_selection, 2);
    EXPECT_TRUE(use_temporary_target_values);
    EXPECT_TRUE(w.global_profile_averaging_checkbox->isChecked());
    EXPECT_TRUE(w.global_profile_averaging);
    EXPECT_EQ(w.global_profile_averaging_min, 100);
    EXPECT_EQ(w.global_profile_averaging_max, 2500);
    EXPECT_EQ(w.width(), 900);
    EXPECT_EQ(w.height(), 700);
}

TEST_F(product_settings_test, later_lines_that_are_missing_or_not_exact_take_their_defaults)
{
    Tfrontend_tovra& w = create_window();
    struct settings_case {
        const char* what;
        QStringList lines;
        int32_t cursor;
        int32_t selection;
        bool ticked;
        QString minimum, maximum;
    };
    const settings_case cases[] = {
        {"exactly 5 + n + 1 lines", settings_lines(3, {"0"}), 0, 0, false, "0", "5000"},
        {"True is not true", settings_lines(3, {"1", "3", "True", "7", "8"}), 1, 3, false, "7", "8"},
        {"a selection that is no integer stays", settings_lines(3, {"1", "x", "false", "1", "2"}), 1, 3, false, "1", "2"},
        {"a line 4 that is no count means no column lines", {"10", "20", "900", "700", "many", "0", "1"}, 0, 1, false,
         "0", "5000"},
        {"a short file", {"10", "20"}, 0, 0, false, "0", "5000"},
    };
    // Both start away from their default 0, so the first case shows that loading really sets them.
    w.temporary_target_selection = 3;
    cursor_mode = 2;
    for (const settings_case& c : cases) {
        folders.write_in_product("tovra_settings.ini", c.lines);
        // Ticked again before each load, so an unticked box afterwards is the work of the load.
        w.global_profile_averaging_checkbox->setChecked(true);
        w.load_product_settings();
        EXPECT_EQ(cursor_mode, c.cursor) << c.what;
        EXPECT_EQ(w.temporary_target_selection, c.selection) << c.what;
        EXPECT_EQ(use_temporary_target_values, c.selection > 0) << c.what;
        EXPECT_EQ(w.global_profile_averaging_checkbox->isChecked(), c.ticked) << c.what;
        EXPECT_EQ(w.global_profile_averaging, c.ticked) << c.what;
        EXPECT_EQ(w.global_profile_averaging_min_editor->text(), c.minimum) << c.what;
        EXPECT_EQ(w.global_profile_averaging_max_editor->text(), c.maximum) << c.what;
    }
}

TEST_F(product_settings_test, without_a_settings_file_everything_stays_but_the_analysis_method_index)
{
    Tfrontend_tovra& w = create_window();
    w.resize(640, 480);
    w.temporary_target_selection = 2;
    cursor_mode = 0;
    w.analysis_method_index = 5;
    w.load_product_settings();
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.temporary_target_selection, 2);
    EXPECT_EQ(cursor_mode, 0);
    // The index has a file of its own, and without that file it goes back to 1 instead of keeping
    // the 5.
    EXPECT_EQ(w.analysis_method_index, 1);

    for (const auto& [lines, index] : {std::pair{QStringList{"4"}, 4}, std::pair{QStringList{"four"}, 1},
                                       std::pair{QStringList{}, 1}}) {
        folders.write_in_product("analysis_method_index.ini", lines);
        // 9 is neither a value in the files nor the default, so an index left untouched would be
        // noticed.
        w.analysis_method_index = 9;
        w.load_product_settings();
        EXPECT_EQ(w.analysis_method_index, index) << lines.join(',').toStdString();
    }
}

TEST_F(product_settings_test, positions_at_the_integer_limits_keep_the_window_within_widget_coordinates)
{
    Tfrontend_tovra& w = create_window();
    // The largest and smallest 32-bit integers. Each is limited to QWIDGETSIZE_MAX in size, so
    // adding the width to get the right edge does not overflow.
    folders.write_in_product("tovra_settings.ini", {"2147483647", "-2147483648", "900", "700", "0"});
    w.load_product_settings();
    EXPECT_EQ(w.pos(), QPoint(QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX));
    EXPECT_EQ(w.size(), QSize(900, 700));
    EXPECT_EQ(w.frameGeometry().right(), QWIDGETSIZE_MAX + w.frameGeometry().width() - 1);
}

TEST_F(product_settings_test, saved_settings_read_back_and_the_store_is_written)
{
    Tfrontend_tovra& w = create_window();
    cursor_mode = 1;
    w.temporary_target_selection = 2;
    w.analysis_method_index = 3;
    w.global_profile_averaging_checkbox->setChecked(true);
    w.global_profile_averaging_min_editor->setText("12");
    // Saved as typed, although it is no number; only the load below has to cope with it.
    w.global_profile_averaging_max_editor->setText("x");
    w.save_product_settings();

    const QStringList lines = temporary_base_folder::read_lines(settings_file());
    const int n = w.results->model.columnCount();
    // Four geometry lines and the count, then n widths, then the five remaining values.
    ASSERT_EQ(lines.size(), 5 + n + 5);
    EXPECT_EQ(lines[4], QString::number(n));
    EXPECT_EQ(lines.mid(5 + n), QStringList({"1", "2", "true", "12", "x"}));
    EXPECT_EQ(temporary_base_folder::read_lines(folders.product_folder() + "analysis_method_index.ini"),
              QStringList{"3"});
    EXPECT_TRUE(QFile::exists(folders.product_folder() + "results.brs"));

    // The saved values are replaced first, so those found after the load must come from the files.
    cursor_mode = 0;
    w.temporary_target_selection = 0;
    w.analysis_method_index = 1;
    w.global_profile_averaging_checkbox->setChecked(false);
    w.load_product_settings();
    EXPECT_EQ(cursor_mode, 1);
    EXPECT_EQ(w.temporary_target_selection, 2);
    EXPECT_EQ(w.analysis_method_index, 3);
    EXPECT_TRUE(w.global_profile_averaging);
    EXPECT_EQ(w.global_profile_averaging_min, 12);
    EXPECT_EQ(w.global_profile_averaging_max, 5000) << "an editor text that is no integer leaves the value";
}

TEST_F(product_settings_test, ignore_remote_path_settings_toggles_the_flag_and_its_check_mark)
{
    // Written before the window is created, since the flag and the check mark are expected to be
    // on right after the start.
    folders.write_settings("tovra.ini", {{"Ignore remote path", "1"}});
    Tfrontend_tovra& w = create_window();
    QAction* item = w.menu_entry("Settings/Ignore remote path settings");
    EXPECT_TRUE(ignore_remote_path);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(ignore_remote_path);
    EXPECT_FALSE(item->isChecked());
}

}  // namespace
