#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "foundation/string_list_file.h"
#include "frontend/dialog_prototype.h"
#include "frontend/statistics_checks_dialog.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QTableView>

namespace {

TEST(dialog_prototype, defaults_groups_channels_and_what_cells_show)
{
    Tdialog_prototype dialog;
    EXPECT_EQ(dialog.windowTitle(), "History settings");
    EXPECT_EQ(dialog.group_rows, 4);
    EXPECT_EQ(dialog.group_color[0], rgb_color(245, 245, 245));
    EXPECT_EQ(dialog.group_color[9], rgb_color(155, 155, 155));
    EXPECT_EQ(dialog.item_names[3], "Item 3");
    EXPECT_EQ(dialog.grid_rows(), 20);
    EXPECT_EQ(dialog.column_name(7), "Column 7");
    EXPECT_EQ(dialog.row_name(3), "Row 3");

    dialog.my_text[0][0] = "first";
    dialog.my_text[4][0] = "second";
    dialog.my_text[12][0] = "fourth, after an empty header";
    EXPECT_EQ(dialog.no_groups(), 2);

    // Group 2's channel row is row 5: an empty column 3 ends its channels.
    dialog.my_text[5][2] = "a";
    dialog.my_text[5][4] = "c";
    EXPECT_EQ(dialog.no_channels(2), 1);
    EXPECT_EQ(dialog.no_channels(1), 0);
    for (int column = 2; column < Tdialog_prototype::text_columns; ++column)
        dialog.my_text[1][size_t(column)] = "x";
    EXPECT_EQ(dialog.no_channels(1), 50) << "counting stops at the end of the table";

    // Typed through the grid's editor: stored in every cell, shown only where cell_name says.
    QAbstractItemModel* model = dialog.Grid->model();
    const std::tuple<int, int, QString, QString> cells[] = {
        {4, 1, "label typed", ""},               // column 1 shows the row label, empty for a header
        {4, 3, "header channel", ""},              // a header row shows nothing beyond column 0
        {5, 3, "channel 2", "channel 2"},
        {6, 0, "not a header", ""},
    };
    for (const auto& [row, column, typed, shown] : cells) {
        ASSERT_TRUE(model->setData(model->index(row, column), typed, Qt::EditRole));
        EXPECT_EQ(dialog.my_text[size_t(row)][size_t(column)], typed);
        EXPECT_EQ(model->data(model->index(row, column), Qt::EditRole).toString(), typed);
        EXPECT_EQ(model->data(model->index(row, column), Qt::DisplayRole).toString(), shown) << row << column;
    }
    EXPECT_EQ(dialog.cell_name(5, 1), "Item 1");
    EXPECT_EQ(to_qcolor(dialog.cell_color(9, 7)), QColor(225, 225, 225)) << "group 3";

    // Outside the tables nothing is read or written.
    dialog.set_text(131, 0, "beyond");
    dialog.set_text(0, 52, "beyond");
    dialog.set_text(-1, 0, "beyond");
    EXPECT_EQ(dialog.text_at(131, 0), QString());
    dialog.group_rows = 20;
    EXPECT_EQ(dialog.cell_color(400, 0), rgb_color(255, 255, 255)) << "beyond group 10";
    EXPECT_EQ(dialog.no_channels(7), 0);
}

TEST(dialog_prototype, the_colour_button_edits_the_group_of_the_current_row)
{
    Tdialog_prototype dialog;
    dialog.Grid->setCurrentIndex(dialog.Grid->model()->index(9, 6));
    EXPECT_EQ(dialog.cursor_group(), 3);
    scoped_modal_answers answers([](QDialog& shown) {
        auto* colours = dynamic_cast<QColorDialog*>(&shown);
        if (!colours)
            return int(QDialog::Rejected);
        colours->setCurrentColor(QColor(10, 20, 30));
        return int(QDialog::Accepted);
    });
    dialog.color_buttonClick();
    EXPECT_EQ(dialog.group_color[2], rgb_color(10, 20, 30));
    EXPECT_EQ(dialog.group_color[1], rgb_color(235, 235, 235));
}

TEST_F(operator_window_test, statistical_specifications_dialog_writes_the_named_columns)
{
    Tfrontend_tovra& w = create_window();
    product = "glass_a";
    w.statistics.statistics_specs.set_new_length(4);
    for (int i = 0; i < 4; ++i) {
        statistics_target& t = w.statistics.statistics_specs.target_checks[size_t(i)];
        t.target_name = QStringLiteral("Spec %1").arg(i + 1);
        t.vn = "VN1";
        t.parameter_name = "Rs";
        t.checked_quantity = "avg";
        t.tolerated_max = 2.5f;
        t.decimals = 2;
        t.parameter_critical_for_rejection = i == 0;
    }
    statistics_position_range_minimum = -100000;
    statistics_position_range_maximum = 100000;
    scoped_modal_answers answers([](QDialog& shown) {
        auto& dialog = dynamic_cast<TStatistics_checks_dialog&>(shown);
        EXPECT_EQ(dialog.windowTitle(), "Statistical specifications");
        EXPECT_EQ(dialog.grid_rows(), 13);
        EXPECT_EQ(dialog.Grid->model()->columnCount(), 52) << "50 specifications";
        EXPECT_EQ(dialog.cell_name(12, 1), "Critical quantity (yes/no)");
        EXPECT_EQ(dialog.cell_name(0, 0), "Statistical target specifications");
        EXPECT_EQ(dialog.text_at(7, 2), "      2.50");
        EXPECT_EQ(dialog.text_at(12, 2), "Yes");
        EXPECT_EQ(dialog.text_at(12, 3), "No");
        EXPECT_EQ(dialog.range_minimum->text(), "   -100000");
        dialog.set_text(1, 3, QString());
        return int(QDialog::Accepted);
    });
    scripted_dialogs().queue_button(dialog_answer::no);
    w.menu_entry("Settings/Statistical specifications")->trigger();
    QStringList lines;
    ASSERT_TRUE(load_string_list(folders.product_folder() + "statistical_target_specifications.ini", lines));
    ASSERT_EQ(lines.size(), 2 + 24 + 4);
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[3], "Spec 1");
    EXPECT_EQ(lines[25], "Yes");
    EXPECT_EQ(lines[27], "   -100000");
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty() ||
                !scripted_dialogs().messages().join('\n').contains("has not been deleted"));
    ASSERT_EQ(w.statistics.statistics_specs.target_checks.size(), 1u) << "read again";
    EXPECT_TRUE(w.statistics.tovra_statistics_checks.is_open());
}

}  // namespace
