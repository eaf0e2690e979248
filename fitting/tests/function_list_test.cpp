// The optical-function lists of both object models.

#include "fitting/function_list.h"

#include "fitting/tests/fitting_fixture.h"
#include "fitting/tests/recording_sheet.h"

#include <QAction>
#include <QTreeWidget>

namespace function_list_test {

using namespace fitting_test_support;

// Checks lists of function strings such as "Glass (n at 400 nm)", whose values come from the
// owner, the_boss. The test's boss answers from function_values and logs the strings it is asked
// for in functions_evaluated, so a test can tell what was evaluated and not just the outcome.
// function() fills that table and adds the entry; the_boss has to be set before it for the value
// to arrive. From there the tests follow the values into searches, workbook cells, streams and
// tree nodes.
class FunctionListTest : public fitting_test {
protected:
    field_test_support::generation_guard generations;
    nv_function_list functions{QStringLiteral("Optical functions")};

    user_function& function(const QString& text, float value)
    {
        // The answer must be in the table before new_function, which evaluates the string at once.
        boss.function_values[text] = value;
        functions.new_function(text);
        return *functions.items.back();
    }
};

TEST_F(FunctionListTest, new_functions_and_their_evaluation)
{
    functions.the_boss = &boss;
    functions.new_user_function();
    const user_function& fresh = *functions.items[0];
    EXPECT_EQ(fresh.name, "---");
    EXPECT_EQ(fresh.decimals, 2);
    EXPECT_EQ(functions.cell_name(1, 1).trimmed(), "0.00");
    functions.update_data();
    EXPECT_EQ(fresh.the_value, 0.0f);
    // A single log entry: new_user_function evaluated nothing, update_data did.
    EXPECT_EQ(boss.functions_evaluated, QStringList{"---"});

    // A function string that the engine answers has its value at once.
    const user_function& n = function(QStringLiteral("Glass (n at 400 nm)"), 1.52f);
    EXPECT_EQ(n.the_value, 1.52f);
    // The index counts from 0 here, unlike the rows of cell_name. Indices outside the list, 2 and
    // -1 below, give an empty name and 0.
    EXPECT_EQ(functions.function_name(1), "Glass (n at 400 nm)");
    EXPECT_EQ(functions.function_value(1), 1.52f);
    EXPECT_EQ(functions.function_name(2), "");
    EXPECT_EQ(functions.function_value(-1), 0.0f);
    EXPECT_EQ(functions.column_name(2), "Function");

    // Without the engine main window as owner nothing is evaluated.
    boss.function_values[n.name] = 2.0f;
    functions.the_boss = nullptr;
    functions.update_data();
    EXPECT_EQ(n.the_value, 1.52f);
    bool found = true;
    // items[1] contains this text, but without an owner the result is 0 while found is still true,
    // so found alone does not prove a value.
    EXPECT_EQ(functions.get_number_from_search_string(QStringLiteral("n at"), found), 0.0f);
    EXPECT_TRUE(found);

    // Decimals take whole numbers only.
    EXPECT_FALSE(functions.items[1]->accept_value(3, QStringLiteral("2.5")));
    // Column 3 of row 2, which is items[1] and so n.
    functions.gridSetEditText(3, 2, QStringLiteral("4"));
    EXPECT_EQ(n.decimals, 4);
    EXPECT_TRUE(functions.data_changed);
}

TEST_F(FunctionListTest, spectrum_updates_and_search_strings)
{
    functions.the_boss = &boss;
    function(QStringLiteral("Spectrum1 (T at 500 nm)"), 0.8f);
    function(QStringLiteral("Spectrum10 (T at 500 nm)"), 0.6f);
    function(QStringLiteral("Glass (n at 400 nm)"), 1.5f);
    // Adding the functions evaluated them as well; the log is emptied so that it shows the update
    // alone.
    boss.functions_evaluated.clear();
    // The whole spectrum name has to match, in whatever letter case: Spectrum10 begins with the
    // same letters and is left out.
    functions.update_functions_depending_on_spectrum(QStringLiteral("SPECTRUM1"));
    EXPECT_EQ(boss.functions_evaluated, QStringList{"Spectrum1 (T at 500 nm)"});

    bool found = false;
    // Both spectrum entries contain this text. 0.6 belongs to the second, so the last match wins.
    EXPECT_EQ(functions.get_number_from_search_string(QStringLiteral("t at 500"), found), 0.6f);
    EXPECT_TRUE(found);
    EXPECT_EQ(functions.get_number_from_search_string(QStringLiteral("k at"), found), 0.0f);
    EXPECT_FALSE(found);
}

TEST_F(FunctionListTest, workbook_exports_of_both_lists)
{
    functions.the_boss = &boss;
    function(QStringLiteral("A (x)"), 1.25f).nickname = QStringLiteral("Nick");
    function(QStringLiteral("B (y)"), 2.5f).decimals = 3;
    recording_sheet sheet;
    // Column comes before row: 4, 10 starts at row 10, column 4, and the next function goes one
    // row down. The recorded cells end with the function's decimals, 2 unless changed.
    functions.export_to_workbook_vertical(&sheet, QStringLiteral("Results"), 4, 10);
    // A name is exported as the nickname if there is one, otherwise as the function string.
    functions.export_functions_to_workbook_vertical(&sheet, QStringLiteral("Results"), 2, 10);
    EXPECT_EQ(sheet.selected, "Results");
    EXPECT_EQ(sheet.cells, (QStringList{"Results!10,4=1.25/2", "Results!11,4=2.5/3", "Results!10,2=Nick",
                                        "Results!11,2=B (y)"}));

    // The older list writes the values without format into the active sheet.
    Tfunction_list old;
    old.the_boss = &boss;
    // The boss still answers this string with 1.25 from the first function above.
    old.new_function(QStringLiteral("A (x)"));
    EXPECT_EQ(old.windowTitle(), "Optical functions");
    sheet.cells.clear();
    old.export_to_workbook_vertical(&sheet, QStringLiteral("Results"), 1, 3);
    EXPECT_EQ(sheet.cells, QStringList{"active!3,1=1.25"});
    // Its new_item adds nothing; its New button does.
    old.new_item(QStringLiteral("x"));
    EXPECT_EQ(old.no_items(), 1);
    old.New_buttonClick();
    EXPECT_EQ(old.no_items(), 2);
}

TEST_F(FunctionListTest, streams_by_generation)
{
    user_function written;
    written.name = QStringLiteral("Glass (n at 400 nm)");
    written.nickname = QStringLiteral("n");
    written.the_value = 1.5f;
    written.decimals = 3;
    written.color_in_list = 0x00FF00;
    // generation, colour, nickname read back
    for (const auto& [generation, colour, nickname] :
         {std::tuple{5.24f, 0x00FF00u, "n"}, std::tuple{2.3f, 0x00FF00u, ""}, std::tuple{2.4f, 0x00FF00u, "n"}, std::tuple{2.26f, 0xC0C0C0u, ""}}) {
        SCOPED_TRACE(generation);
        user_function read;
        EXPECT_EQ(load(read, stored(written, generation), generation), 0);
        EXPECT_EQ(read.name, written.name);
        EXPECT_EQ(read.the_value, 1.5f);
        EXPECT_EQ(read.decimals, 3);
        // Fields that a generation lacks keep their defaults: 2.26 has neither colour nor
        // nickname, 2.3 has the colour, 2.4 has both.
        EXPECT_EQ(read.color_in_list, colour);
        EXPECT_EQ(read.nickname, QString::fromLatin1(nickname));
    }
    functions.new_user_function();
    functions.items[0]->name = QStringLiteral("X (y)");
    nv_function_list read(QStringLiteral("read"));
    EXPECT_EQ(load(read, stored(functions, 5.24f), 5.24f), 0);
    ASSERT_EQ(read.no_items(), 1);
    EXPECT_EQ(read.items[0]->name, "X (y)");
}

TEST_F(FunctionListTest, templates_and_tree_nodes)
{
    const bool saved_tree = use_treeview;
    // This switch is global, so its old value is saved above and put back at the end.
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"root"});
    functions.the_boss = &boss;
    functions.create_treeview_item(root);
    ASSERT_NE(functions.my_tree_node, nullptr);
    // The lookup below searches the actions of this window, so it has to be shown first.
    functions.show();
    ASSERT_NE(functions.v_object, nullptr);
    // Finds a menu action by its exact caption, fires it and stops; false means that no action has
    // this caption.
    const auto trigger = [this](const QString& caption) {
        for (QAction* action : functions.v_object->findChildren<QAction*>())
            if (action->text() == caption) {
                action->trigger();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(trigger(QStringLiteral("alpha1E4")));
    ASSERT_TRUE(trigger(QStringLiteral("FFT thickness 2 5000 10000 2048 5 20 1.7")));
    ASSERT_EQ(functions.no_items(), 2);
    EXPECT_EQ(functions.items[0]->name, "Material name (alpha1E4)");
    EXPECT_EQ(functions.items[1]->name, "Spectrum name (FFT thickness 2 5000 10000 2048 5 20 1.7)");
    // Three evaluations for two new functions: more is evaluated than each new entry once.
    EXPECT_EQ(boss.functions_evaluated.size(), 3);
    ASSERT_EQ(functions.my_tree_node->childCount(), 2);
    EXPECT_EQ(functions.my_tree_node->child(1)->text(0), functions.items[1]->name);
    // Row 1 is items[0]; its tree node has to go with it.
    functions.grid_row = 1;
    functions.delete_item();
    EXPECT_EQ(functions.my_tree_node->childCount(), 1);
    use_treeview = saved_tree;
}

}  // namespace function_list_test
