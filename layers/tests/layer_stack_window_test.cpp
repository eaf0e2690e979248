// The window of a layer stack: its side trees over a real database folder, drops from the trees
// and onto other lists, the keys of the grid, the scattering-loss formula and the wizard launchers.
#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "layers/gradient_parameter_dialog.h"
#include "layers/included_stack.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "layers/special_layers.h"
#include "layers/stack_text_file.h"
#include "layers/tests/controller_fixture.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_drop_targets.h"
#include "test_support/layout_check.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Captions come back in tree order, so comparing the list also checks the order of the roots.
QStringList roots(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

// Only direct children are read: a subfolder counts as one caption beside the files, and its own
// content needs a second call on that child.
QStringList children(const QTreeWidgetItem& node)
{
    QStringList texts;
    for (int i = 0; i < node.childCount(); ++i)
        texts << node.child(i)->text(0);
    return texts;
}

// Gives the first match, or null when no root has the caption. Tests that dereference the result
// at once rely on the tree having been filled before.
QTreeWidgetItem* root_named(const QTreeWidget& tree, const QString& caption)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(0) == caption)
            return tree.topLevelItem(i);
    return nullptr;
}

// Null for a missing caption is caught by drop_node, which asserts on its node before using it.
QTreeWidgetItem* child_named(QTreeWidgetItem& node, const QString& caption)
{
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i)->text(0) == caption)
            return node.child(i);
    return nullptr;
}

// Saves the global database path when constructed and puts it back when destroyed, so a test that
// ends early at an ASSERT still leaves the path as it found it.
struct database_path_restore {
    QString saved = database_path;
    ~database_path_restore() { database_path = saved; }
};

// Gives each test an empty stack list, two known materials and a database folder of its own. The
// materials come from the base fixture, so they outlive the stacks that point to them: members of
// the derived class are destroyed first.
class layer_stack_window_test : public controller_test {
protected:
    // The base fixture is set up first. The scripted dialogs are shared, and tests compare their
    // whole message list, so messages left from earlier must go before a test starts.
    void SetUp() override
    {
        controller_test::SetUp();
        scripted_dialogs().clear();
        // Must hold before the path is taken: an invalid QTemporaryDir has an empty path, and with
        // an empty database path the side trees are not refilled.
        ASSERT_TRUE(folder.isValid());
        database_path = folder.path();
        materials.add_index(QStringLiteral("Glass"), 1.5);
        materials.add_index(QStringLiteral("Silver"), 0.1, 3);
        // The list gets its materials before a test makes the first stack from it.
        stacks.the_df_list = &materials;
    }

    // A stack of the list with the kinds between its halfspaces, shown in its window.
    Tlayer_controller& shown_stack(const QStringList& kinds)
    {
        // The stack belongs to the list, so callers get a reference and delete nothing. It already
        // has its two halfspaces here.
        Tlayer_controller& made = *stacks.new_layer_stack();
        for (const QString& kind : kinds) {
            // Rows are 1-based, so count() is the row of the last halfspace, and the new item goes
            // in before it. With two halfspaces the row is 2 and the first kind becomes entry 1;
            // the next round uses row 3, which keeps the kinds in the order given.
            made.grid_row = made.count();
            made.new_item(kind);
        }
        // Size, show, then fill the grid: the drop helpers ask the grid for row positions, which
        // need a grid with its rows in place.
        made.resize(900, 400);
        made.show();
        made.set_grid();
        return made;
    }
    // A y position inside grid row r (1-based) of the stack's grid viewport.
    static int32_t y_of_row(Tlayer_controller& stack, int32_t row)
    {
        // The view counts rows from 0, so grid row 2, which holds entry 1, is view row 1. The 2
        // pixels move the point off the row's upper edge into the row.
        return stack.grid->rowViewportPosition(row - 1) + 2;
    }
    // Wraps the kinds in two halfspaces and exports the result as a stack file. An ASSERT that
    // fails in here leaves only this helper, and the calling test runs on.
    void write_stack_file(const QString& relative, const QStringList& kinds)
    {
        auto source = stack_of(QStringList{QStringLiteral("Halfspace")} + kinds + QStringList{QStringLiteral("Halfspace")});
        const QString file = folder.filePath(relative);
        // The temporary folder starts empty, so subfolders such as coatings/archive have to be
        // made before a file can be written there.
        QDir().mkpath(QFileInfo(file).path());
        // The pointers are borrowed from source, which lives until the export has returned.
        std::vector<generic_layer*> entries;
        for (int32_t i = 0; i < source->count(); ++i)
            entries.push_back(source->entry(i));
        ASSERT_TRUE(export_layer_list_as_text(*source, entries, file, false, false));
    }
    // Writes the bytes as they are: without the Text flag no line ends are converted, so "\r\n"
    // reaches the disk unchanged. The file is closed when out goes out of scope, before a tree
    // reads it.
    static void write_text(const QString& file, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // Lists both halfspaces too, so index i of the result is entry i and grid row i + 1.
    QStringList kinds_of(const Tlayer_controller& stack) const
    {
        QStringList kinds;
        for (int32_t i = 0; i < stack.count(); ++i)
            kinds << stack.entry(i)->type_spec.text();
        return kinds;
    }
    // Plays the end of a drag from one of the two side trees onto a grid row. The tree's address
    // decides which handler is called.
    void drop_node(Tlayer_controller& stack, QTreeWidget& tree, QTreeWidgetItem* node, int32_t row)
    {
        ASSERT_NE(node, nullptr);
        // The handlers receive only the target and a point, so the dragged node has to be the
        // tree's current item before they are called.
        tree.setCurrentItem(node);
        if (&tree == stack.stacks)
            stack.stacksEndDrag(stack.grid->viewport(), 5, y_of_row(stack, row));
        else
            stack.materialsEndDrag(stack.grid->viewport(), 5, y_of_row(stack, row));
    }

    // The order of these three members matters. They are destroyed in reverse: the stacks go first
    // while the database path still names an existing folder, then the path is restored, and the
    // folder is removed last.
    QTemporaryDir folder;
    database_path_restore restore_path;
    Tlayer_stack_list stacks;
};

// Fills the folder with stack files, a text beside one of them and a nested subfolder, then checks
// the captions and the lookup of files by caption.
TEST_F(layer_stack_window_test, side_trees_list_the_database_folders_and_the_configuration)
{
    write_stack_file(QStringLiteral("coatings/Low-E.ls"), {QStringLiteral("Thin film")});
    write_text(folder.filePath(QStringLiteral("coatings/Low-E.txt")), "Soft coating\r\nsecond line\r\n");
    write_stack_file(QStringLiteral("coatings/archive/Old.ls"), {QStringLiteral("Thin film")});
    write_stack_file(QStringLiteral("panes/Float 4mm.ls"), {QStringLiteral("Thick layer")});
    write_stack_file(QStringLiteral("gases/Argon.ls"), {QStringLiteral("Thick layer")});
    write_text(folder.filePath(QStringLiteral("materials/Glass.oc")), "Glass\r\n");
    write_text(folder.filePath(QStringLiteral("materials/Titania.oc")), "Titania\r\n");
    materials.database_names = {QStringLiteral("Glass"), QStringLiteral("Titania")};
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film")});
    // Made after the first window was built, so the trees have to be refreshed before they can
    // list both stacks.
    stacks.new_layer_stack()->change_name(QStringLiteral("Second"));

    stack.update_database_path();
    EXPECT_EQ(roots(*stack.stacks),
              (QStringList{QStringLiteral("Panes"), QStringLiteral("Gases"), QStringLiteral("Stacks in this configuration"),
                           QStringLiteral("Coatings"), QStringLiteral("New single layers")}));
    QTreeWidgetItem* singles = root_named(*stack.stacks, QStringLiteral("New single layers"));
    EXPECT_EQ(children(*singles).value(0), QStringLiteral("Thin film"));
    // The fourth child is a separator line, not a layer kind. It counts among the 19 children
    // below, and the drop test uses this same position.
    EXPECT_EQ(children(*singles).value(3), QStringLiteral("_________________"));
    EXPECT_EQ(singles->childCount(), 19);
    QTreeWidgetItem* coatings = root_named(*stack.stacks, QStringLiteral("Coatings"));
    // Captions drop the extension, the text file beside Low-E.ls adds no node of its own, and the
    // subfolder comes after the file.
    EXPECT_EQ(children(*coatings), (QStringList{QStringLiteral("Low-E"), QStringLiteral("archive")}));
    EXPECT_EQ(children(*coatings->child(1)), QStringList{QStringLiteral("Old")});
    EXPECT_EQ(children(*root_named(*stack.stacks, QStringLiteral("Stacks in this configuration"))).size(), 2);
    EXPECT_EQ(roots(*stack.materials),
              (QStringList{QStringLiteral("Materials (this configuration)"), QStringLiteral("Materials in database")}));
    // One child for each material of the configuration; the drops from this tree rely on children
    // and materials having the same order.
    EXPECT_EQ(children(*stack.materials->topLevelItem(0)).size(), materials.material_count());

    QString file;
    // The path found comes back through the last argument. With 1 as the third argument the name
    // is found in the coatings folder, with 0, further down, in the panes folder.
    EXPECT_TRUE(stack.exist_file(QStringLiteral("Low-E"), QStringLiteral("txt"), 1, file));
    EXPECT_TRUE(file.endsWith(QStringLiteral("coatings/Low-E.txt")));
    EXPECT_FALSE(stack.exist_file(QStringLiteral("Low-E"), QStringLiteral("bmp"), 1, file));
    EXPECT_TRUE(stack.exist_file(QStringLiteral("Float 4mm"), QStringLiteral("ls"), 0, file));
    // The hint is the first line of the text file beside the stack, without its line end. Argon
    // has no such file, so its hint is empty.
    EXPECT_EQ(stack.hint_for_selection(QStringLiteral("Low-E"), 1), QStringLiteral("Soft coating"));
    EXPECT_EQ(stack.hint_for_selection(QStringLiteral("Argon"), 0), QString());

    // An empty database path leaves both trees as they are.
    const QStringList before = roots(*stack.stacks);
    database_path.clear();
    stack.Updatelists1->trigger();
    EXPECT_EQ(roots(*stack.stacks), before);
    EXPECT_EQ(stack.materials->topLevelItemCount(), 2);
}

// A stack's window is built when first needed, not when the stack is made or read: every way to a
// window never shown builds it first, with side trees that list the database folder and the
// configuration's stacks as they are then, and the scattering-loss check mark the stack's flag.
TEST_F(layer_stack_window_test, every_way_to_a_stack_window_never_shown_builds_it_first)
{
    write_stack_file(QStringLiteral("coatings/Low-E.ls"), {QStringLiteral("Thin film")});
    // Each entry pairs a label for the failure trace with one action that should build the window.
    // The host widget is used by one of them only.
    const struct {
        const char* way;
        std::function<void(Tlayer_controller&, QWidget&)> reach;
    } ways[] = {
        {"shown", [](Tlayer_controller& stack, QWidget&) { stack.show(); }},
        {"shown inside another window",
         [](Tlayer_controller& stack, QWidget& host) {
             // This makes the stack a child of the host, so showing the host shows it as well. A
             // QWidget deletes its children, which is why the stack goes back to the list before
             // the host is destroyed at the end of the round.
             stack.setParent(&host);
             host.show();
         }},
        {"drawn into a picture", [](Tlayer_controller& stack, QWidget&) { stack.grab(); }},
        {"a menu item of its own used", [](Tlayer_controller& stack, QWidget&) { stack.Updatelists1->trigger(); }},
        {"its side tree asked for", [](Tlayer_controller& stack, QWidget&) { stack.stacks->clearSelection(); }},
    };
    // The list is polished long before, as the engine's lists are when a configuration is read:
    // polishing a widget polishes the windows it owns.
    QCoreApplication::sendPostedEvents();
    // Each way needs a new stack, since a window once built would hide whether the next way builds
    // it.
    for (const auto& [way, reach] : ways) {
        SCOPED_TRACE(way);
        QWidget host;
        Tlayer_controller& stack = *stacks.new_layer_stack();
        // Set while there is no window and so no check mark to update; building the window has to
        // carry the flag over.
        stack.use_scattering_loss_formula = true;
        // Delivers events still waiting from the stack's creation, so the check that follows also
        // shows that none of them builds the window.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(stack.window_built());
        // A further stack made before the window exists. The tree must count it, which a list
        // taken when the first stack was made would not do. Two stacks are added per round, so the
        // counts expected are 2, 4 and so on up to 10.
        stacks.new_layer_stack();

        reach(stack, host);
        ASSERT_TRUE(stack.window_built());
        const QTreeWidgetItem* in_configuration =
            root_named(*stack.stacks, QStringLiteral("Stacks in this configuration"));
        // Stops the test before a missing root is dereferenced.
        ASSERT_NE(in_configuration, nullptr);
        EXPECT_EQ(in_configuration->childCount(), stacks.count());
        ASSERT_NE(root_named(*stack.stacks, QStringLiteral("Coatings")), nullptr);
        EXPECT_EQ(children(*root_named(*stack.stacks, QStringLiteral("Coatings"))), QStringList{QStringLiteral("Low-E")});
        EXPECT_EQ(stack.materials->topLevelItemCount(), 2);
        EXPECT_TRUE(stack.Usescatteringlossformula1->isChecked());
        EXPECT_FALSE(stack.Open1->isVisible());
        // The list owns the stack, not the host.
        stack.setParent(&stacks, Qt::Window);
    }
}

// The stack starts as halfspace, thick layer, simple layer, halfspace. Every drop goes to a
// 1-based row, and what is dropped takes that row's place while the old entry moves down.
TEST_F(layer_stack_window_test, drops_from_the_left_tree_insert_before_the_row)
{
    write_stack_file(QStringLiteral("coatings/Low-E.ls"), {QStringLiteral("Thin film"), QStringLiteral("Thick layer")});
    write_stack_file(QStringLiteral("gases/archive/Argon.ls"), {QStringLiteral("Simple layer")});
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thick layer"), QStringLiteral("Simple layer")});
    // Made before the trees are refreshed so that it appears among the stacks of the
    // configuration, after the window's own.
    Tlayer_controller& other = *stacks.new_layer_stack();
    stack.update_database_path();

    const QStringList start = kinds_of(stack);
    // Row 3 holds the simple layer, entry 2, so the thin film lands between the thick layer and
    // the simple layer.
    drop_node(stack, *stack.stacks, child_named(*root_named(*stack.stacks, QStringLiteral("New single layers")),
                                                QStringLiteral("Thin film")),
              3);
    EXPECT_EQ(kinds_of(stack), (QStringList{start[0], start[1], QStringLiteral("Thin film"), start[2], start[3]}));

    // A separator line and a point outside the rows add nothing.
    drop_node(stack, *stack.stacks, root_named(*stack.stacks, QStringLiteral("New single layers"))->child(3), 2);
    stack.stacksEndDrag(stack.grid->viewport(), 5, y_of_row(stack, stack.count() + 3));
    EXPECT_EQ(stack.count(), 5);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A coating asks "Inverse?"; a gas in a subfolder does not.
    scripted_dialogs().queue_button(dialog_answer::no);
    // The answer is queued first because the question is asked during the drop. The file's
    // halfspaces stay out; its two layers take entries 1 and 2, in file order after the answer no,
    // and the old entry 1 moves to 3.
    drop_node(stack, *stack.stacks, child_named(*root_named(*stack.stacks, QStringLiteral("Coatings")),
                                                QStringLiteral("Low-E")),
              2);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Inverse?")});
    EXPECT_EQ(kinds_of(stack).mid(1, 3),
              (QStringList{QStringLiteral("Thin film"), QStringLiteral("Thick layer"), start[1]}));
    QTreeWidgetItem* gases = root_named(*stack.stacks, QStringLiteral("Gases"));
    // The first child of Gases is the archive folder and its child is Argon. The message count
    // stays at 1, which shows that nothing was asked.
    drop_node(stack, *stack.stacks, gases->child(0)->child(0), 2);
    EXPECT_EQ(kinds_of(stack)[1], QStringLiteral("Simple layer"));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // Another stack of the configuration comes in as an include; the window's own is refused.
    QTreeWidgetItem* configuration = root_named(*stack.stacks, QStringLiteral("Stacks in this configuration"));
    // Taken as a number because the next drop must leave the count alone and the one after must
    // raise it by exactly one.
    const int32_t entries = stack.count();
    // The children follow the order in which the stacks were made: child 0 is the window's own
    // stack, child 1 the other one.
    drop_node(stack, *stack.stacks, configuration->child(0), 2);
    EXPECT_EQ(stack.count(), entries);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Error! You cannot enter a layer stack as a sublayer in itself."));
    drop_node(stack, *stack.stacks, configuration->child(1), 2);
    ASSERT_EQ(stack.count(), entries + 1);
    auto* included = dynamic_cast<sub_layer_stack*>(stack.entry(1));
    ASSERT_NE(included, nullptr);
    EXPECT_EQ(included->type_spec.text(), QStringLiteral("Include layer stack"));
    // The other stack, shown, refuses to include the one that includes it.
    other.resize(600, 300);
    other.show();
    other.set_grid();
    // Accepting this would close a circle of two stacks that include each other, so the other
    // stack keeps just its two halfspaces.
    other.include_layer_stack_at(0, y_of_row(other, 1), stack);
    EXPECT_EQ(other.count(), 2);
}

// A dropped material goes to the layer in the row and adds no entry. A superlattice mark takes
// none and stays as it is.
TEST_F(layer_stack_window_test, drops_from_the_material_tree_set_simple_layers_only)
{
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film"), QStringLiteral("Begin superlattice")});
    stack.update_database_path();
    QTreeWidgetItem* configuration = root_named(*stack.materials, QStringLiteral("Materials (this configuration)"));
    // Tree child 2 stands for material 2 of the list, and row 2 is the thin film at entry 1.
    drop_node(stack, *stack.materials, configuration->child(2), 2);
    EXPECT_EQ(layer_at(stack, 1).df_ptr, materials.material_at(2));
    drop_node(stack, *stack.materials, configuration->child(1), 3);
    EXPECT_EQ(kinds_of(stack)[2], QStringLiteral("Begin superlattice"));

    // A database name the list lacks resolves through pointer_to_df (here: to the vacuum).
    QTreeWidgetItem* in_database = root_named(*stack.materials, QStringLiteral("Materials in database"));
    // No database names are set in this test, so the node added by hand is child 0 of its root.
    in_database->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("Unknown")}));
    drop_node(stack, *stack.materials, in_database->child(0), 2);
    EXPECT_EQ(layer_at(stack, 1).df_ptr, materials.vacuum());
}

// In column 5 the keys change coherence, or the inversion of an include; in column 2 they step
// through the materials. Rows 2, 3 and 4 hold the thick layer, the scattering layer and the
// include.
TEST_F(layer_stack_window_test, keys_of_the_grid_toggle_coherence_and_step_materials)
{
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thick layer"), QStringLiteral("Scattering layer"),
                                            QStringLiteral("Include layer stack")});
    // Qt gives keyboard focus only within the active window, so the window is activated before the
    // grid asks for focus.
    QApplication::setActiveWindow(&stack);
    stack.grid->setFocus();
    // Takes the 1-based row and column used by the stack and makes that cell current before
    // sending the key, since the key acts on the current cell.
    const auto press = [&](int32_t row, int32_t column, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        stack.grid->setCurrentIndex(stack.grid->model()->index(row - 1, column - 1));
        QTest::keyClick(stack.grid, key, modifiers);
    };
    // Compared with the starting value, so the check does not depend on whether a new thick layer
    // is coherent.
    const bool coherent = layer_at(stack, 1).coherent;
    press(2, 5, Qt::Key_F4);
    EXPECT_NE(layer_at(stack, 1).coherent, coherent);
    press(2, 5, Qt::Key_F4);
    EXPECT_EQ(layer_at(stack, 1).coherent, coherent);
    // Alt alone is ignored.
    press(2, 5, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(layer_at(stack, 1).coherent, coherent);

    // Starts from the one state allowed for this kind, so the key has to be refused: the flag
    // stays false and the user is told why.
    layer_at(stack, 2).coherent = false;
    press(3, 5, Qt::Key_F5);
    EXPECT_FALSE(layer_at(stack, 2).coherent);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Scattering layers must be incoherent at present - sorry, you have no choice here!")});

    auto& included = dynamic_cast<sub_layer_stack&>(*stack.entry(3));
    press(4, 5, Qt::Key_F4);
    EXPECT_TRUE(included.inverted);

    // Stepping wraps at both ends. F5 goes back from material 0 to the last one, F4 goes forward
    // from the last to 0 and then to 1.
    layer_at(stack, 1).df_ptr = materials.material_at(0);
    press(2, 2, Qt::Key_F5);
    EXPECT_EQ(layer_at(stack, 1).df_ptr, materials.material_at(materials.material_count() - 1));
    press(2, 2, Qt::Key_F4);
    EXPECT_EQ(layer_at(stack, 1).df_ptr, materials.material_at(0));
    press(2, 2, Qt::Key_F4);
    EXPECT_EQ(layer_at(stack, 1).df_ptr, materials.material_at(1));
}

// In the coherence column a plate turns over where other layers change coherence. The key handler
// is called directly here, so the current row and column are set by hand first.
TEST_F(layer_stack_window_test, plate_toggles_its_side_and_stays_coherent)
{
    Tlayer_controller& stack = shown_stack({QStringLiteral("Plate (measured spectra)")});
    auto& plate = dynamic_cast<Plate_measured&>(*stack.entry(1));
    stack.grid_row = 2;
    stack.grid_col = 5;
    stack.set_grid();
    stack.gridKeyDown(Qt::Key_F4, {});
    EXPECT_TRUE(plate.flipped);
    EXPECT_TRUE(plate.coherent);
}

// Takes the drop and is also the service that the drop target hands out. It records each new
// parameter and counts the repaints instead of showing anything.
struct fit_list : QObject, fit_parameter_grid_drop_target, fit_parameter_list_service {
    std::vector<std::array<int32_t, 5>> made;
    int repaints = 0;
    fit_parameter_list_service& fit_parameter_list() override { return *this; }
    void new_fit_parameter(int32_t mode, int32_t object, int32_t sub_object, int32_t sub_sub_object,
                           int32_t parameter) override
    {
        made.push_back({mode, object, sub_object, sub_sub_object, parameter});
    }
    void repaint_grid() override { ++repaints; }
    QWidget* open_slider_for_last() override { return nullptr; }
};

// One drop makes a fit parameter for each of the film's two parameters and repaints the list once
// at the end, not once per parameter.
TEST_F(layer_stack_window_test, an_entry_dragged_onto_the_fit_parameters_gives_its_layer_parameters)
{
    // An earlier stack shifts the film's index, which runs from 0 through all stacks: its two
    // halfspaces are 0 and 1, the halfspace of the second stack is 2 and the film is 3.
    stacks.new_layer_stack();
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film")});
    fit_list fits;
    stack.grid_row = 2;
    stack.gridEndDrag(&fits, 0, 0);
    const int32_t layer = stacks.layer_index(stack.entry(1));
    EXPECT_EQ(layer, 3);
    // An ASSERT, as the lines below index the vector.
    ASSERT_EQ(fits.made.size(), 2u);
    EXPECT_EQ(fits.made[0], (std::array<int32_t, 5>{2, layer, -1, -1, 1}));
    EXPECT_EQ(fits.made[1], (std::array<int32_t, 5>{2, layer, -1, -1, 2}));
    EXPECT_EQ(fits.repaints, 1);
}

// A view page whose parameter views bind or not.
struct view_page : QObject, view_page_drop_target {
    // When false, the page refuses to bind a layer parameter and records nothing in bound.
    bool binds = true;
    QStringList made;
    std::vector<std::pair<int32_t, int32_t>> bound;
    int repaints = 0;
    int32_t element_at(int32_t, int32_t) override { return -1; }
    bool set_field_view_source(int32_t, generic_keldo_object&) override { return false; }
    void new_item(const QString& type) override { made << type; }
    bool set_df_parameter_of_last(int32_t, int32_t) override { return false; }
    bool set_suscept_parameter_of_last(int32_t, int32_t, int32_t) override { return false; }
    bool set_layer_parameter_of_last(int32_t layer, int32_t parameter) override
    {
        if (binds)
            bound.emplace_back(layer, parameter);
        return binds;
    }
    void repaint_view_grid() override { ++repaints; }
};

// For each parameter the page first makes a view and then binds the last one made, so the order of
// the calls decides which view gets which parameter.
TEST_F(layer_stack_window_test, an_entry_dragged_onto_a_view_page_gets_a_parameter_view_per_parameter)
{
    stacks.new_layer_stack();
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film")});
    stack.grid_row = 2;
    const int32_t layer = stacks.layer_index(stack.entry(1));
    view_page binding;
    stack.gridEndDrag(&binding, 0, 0);
    EXPECT_EQ(binding.made, QStringList(2, QStringLiteral("Parameter view")));
    EXPECT_EQ(binding.bound, (std::vector<std::pair<int32_t, int32_t>>{{layer, 1}, {layer, 2}}));
    EXPECT_EQ(binding.repaints, 1);

    // A page that cannot bind stops at the first parameter.
    view_page refusing;
    refusing.binds = false;
    // The view is made before its binding fails, so one view remains, the second parameter is not
    // tried, and the page is still repainted once.
    stack.gridEndDrag(&refusing, 0, 0);
    EXPECT_EQ(refusing.made, QStringList{QStringLiteral("Parameter view")});
    EXPECT_EQ(refusing.repaints, 1);
}

// A value that is not a number brings the dialog back even though it was accepted; the formula and
// values reach the stack once each value converts.
TEST_F(layer_stack_window_test, scattering_loss_formula_dialog_repeats_until_every_value_converts)
{
    Tlayer_controller& stack = shown_stack({});
    int shown = 0;
    QString left_side;
    QString explanation;
    // The runner is called in place of showing the dialog, once per round. It captures locals of
    // this test by reference, so the previous runner has to be put back before they go.
    const modal_runner saved = install_modal_runner([&](QDialog& dialog) {
        // Casting to a reference throws when some other dialog is opened, so the wrong dialog
        // cannot pass unnoticed.
        auto& formula = dynamic_cast<Tgradient_parameter_dialog&>(dialog);
        left_side = formula.formula_label->text();
        explanation = formula.explanation2->text();
        formula.formula_editor->setText(QStringLiteral("C1*Z"));
        // The first round types a text that fails, the second a number. The counter is what ends
        // the repetition: typing "abc" in every round would ask again each time.
        formula.value_edits[0]->setText(++shown == 1 ? QStringLiteral("abc") : QStringLiteral("2.5"));
        formula.name_edits[0]->setText(QStringLiteral("Loss"));
        return int(QDialog::Accepted);
    });
    stack.Setscatteringlossformula1->trigger();
    install_modal_runner(saved);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(left_side, QStringLiteral("Y(X,Z,C1,...,C6)="));
    EXPECT_EQ(explanation, QStringLiteral("Z refers to the depth within the layer stack, measured in nm."));
    EXPECT_EQ(stack.scattering_loss_formula, QStringLiteral("C1*Z"));
    EXPECT_FLOAT_EQ(stack.scattering_loss_parameter_value[0], 2.5f);
    EXPECT_EQ(stack.scattering_loss_parameter_name[0], QStringLiteral("Loss"));

    // The same action changes both the flag of the stack and its own check mark.
    stack.Usescatteringlossformula1->trigger();
    EXPECT_TRUE(stack.use_scattering_loss_formula);
    EXPECT_TRUE(stack.Usescatteringlossformula1->isChecked());
}

// Each launcher looks at the entry in grid_row and answers with a message when the kind or the
// coherence does not fit.
TEST_F(layer_stack_window_test, wizard_launchers_check_the_entry_first)
{
    Tlayer_controller& stack =
        shown_stack({QStringLiteral("Thin film"), QStringLiteral("Begin superlattice"), QStringLiteral("Thick layer")});
    struct case_ {
        QAction* item;
        int32_t row;
        QString message;
    };
    // Made coherent on purpose, as a thick layer is incoherent by default. In row 4 the foil
    // wizard then refuses because of the coherence and not because of the kind.
    layer_at(stack, 3).coherent = true;
    const case_ cases[] = {
        {stack.Panewizard1, 2, QStringLiteral("Pane wizard only applicable to incoherent layers")},
        {stack.Foilwizard1, 3, QStringLiteral("Foil wizard not applicable to this type of layer")},
        {stack.Foilwizard1, 4, QStringLiteral("Foil wizard only applicable to incoherent layers")},
        {stack.Glasscoatingwizard1, 2,
         QStringLiteral("Error!\n\rGlass coating wizard only applicable to objects of type \"Glass coating (measured)!\"")},
        {stack.Screenprintwizard1, 2,
         QStringLiteral("Screenprint wizard not applicable to this type of layer - please select a screenprint layer!")},
    };
    // Messages are cleared for each case, so comparing the whole list also shows that just one
    // message was given.
    for (const case_& c : cases) {
        scripted_dialogs().clear();
        stack.grid_row = c.row;
        c.item->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{c.message}) << c.message.toStdString();
    }
    // No entry in the current row: nothing happens.
    scripted_dialogs().clear();
    // One row past the last entry: with five entries row 6 would be entry 5, which does not exist.
    stack.grid_row = stack.count() + 1;
    stack.Panewizard1->trigger();
    stack.Glasscoatingwizard1->trigger();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Keeps the findings about squeezed or scrolled grids and about cut captions outside the grid; cut
// texts in the grid's own cells are left out. An empty string means no fault, and otherwise the
// text itself appears in the failure.
QString grid_and_tree_faults(Tlayer_controller& stack)
{
    QStringList faults;
    for (const layout_finding& finding : check_layout(stack))
        if (finding.kind == QStringLiteral("squeezed grid") || finding.kind == QStringLiteral("scrolled grid") ||
            (finding.kind == QStringLiteral("elided cell") && !finding.path.startsWith(QStringLiteral("grid"))))
            faults << finding.path + QStringLiteral(": ") + finding.kind + QStringLiteral(" ") + finding.detail;
    return faults.join(u'\n');
}

// Each side tree takes a quarter of the window's width where the grid then shows every column
// (1800 px); in a narrower window both give up width to the grid (1300 px), down to what their
// captions need (1000 px, where the grid's columns do not fit beside them).
TEST_F(layer_stack_window_test, layout_gives_each_tree_a_quarter_and_centres_the_kind_selector)
{
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film")});
    for (const int width : {1800, 1300, 1000}) {
        SCOPED_TRACE(width);
        stack.resize(width, 500);
        QApplication::processEvents();
        // Painting is asked for after the resize events have been handled, so it works with the
        // new sizes.
        stack.dopaint();
        const int quarter = width / 4;
        // True when the visible part of the grid is at least as wide as all its columns together.
        const bool whole = stack.grid->viewport()->width() >= stack.grid->horizontalHeader()->length();
        // At 1000 px the widths may differ, as each tree shrinks to what its own captions need.
        if (width != 1000) {
            EXPECT_EQ(stack.materials->width(), stack.stacks->width());
        }
        // Checks both directions: at 1800 px the tree must be exactly 450 px wide, and at the
        // narrower widths it must not be a quarter.
        EXPECT_EQ(stack.stacks->width() == quarter, width == 1800) << stack.stacks->width();
        EXPECT_EQ(whole, width != 1000);
        // Expected empty at 1000 px too, although the columns do not fit there: the trees have no
        // width left to give.
        EXPECT_EQ(grid_and_tree_faults(stack).toStdString(), "");
    }
    stack.resize(1000, 500);
    QApplication::processEvents();
    stack.dopaint();
    EXPECT_EQ(stack.grid->model()->columnCount() + 1, 11);
    const QWidget* bar = stack.Type_selection->parentWidget();
    EXPECT_EQ(stack.Type_selection->width(), 169);
    // Centred with integer division: a bar 1000 px wide would put the selector at 415.
    EXPECT_EQ(stack.Type_selection->x(), (bar->width() - 169) / 2);
    // QRect::right() is the last pixel inside the rectangle, so the edge is one further. The gap
    // on either side of the selector is 2 px.
    EXPECT_EQ(stack.New_button->geometry().right() + 1, stack.Type_selection->x() - 2);
    EXPECT_EQ(stack.edit_button->x(), stack.Type_selection->geometry().right() + 1 + 2);
    EXPECT_EQ(stack.speedbutton2->x(), stack.delete_button->geometry().right() + 1 + 10);
    EXPECT_EQ(stack.SpeedButton1->geometry().right() + 1, bar->width() - 2);
    EXPECT_EQ(stack.windowTitle().isEmpty(), false);
}

// At no width does the grid lose columns to a tree with room to spare: with one tree's captions
// longer than the other's, both trees at the longer captions' width would leave the grid a few
// pixels short at some widths.
TEST_F(layer_stack_window_test, the_grid_is_squeezed_at_no_width_while_a_tree_has_room_to_spare)
{
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film")});
    // Only this tree gets a long caption, so the two trees need different widths.
    stack.stacks->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("A stack with a much longer caption")}));
    QString faults;
    // Goes through the widths pixel by pixel, since a shortage of a few pixels may show at some of
    // them only. It stops at the first fault, whose width is put in front of the text.
    for (int width = 1000; width <= 1500 && faults.isEmpty(); ++width) {
        stack.resize(width, 500);
        QApplication::processEvents();
        stack.dopaint();
        faults = grid_and_tree_faults(stack);
        if (!faults.isEmpty())
            faults.prepend(QStringLiteral("at %1 px: ").arg(width));
    }
    EXPECT_EQ(faults.toStdString(), "");
}

// A window opened lower than its entries need (as a stored geometry or the arrangement below a
// main window on a small screen gives it) grows until its grid shows every entry.
TEST_F(layer_stack_window_test, the_window_opens_showing_every_entry)
{
    // Four films and two halfspaces make six rows, more than the low windows below have room for.
    Tlayer_controller& stack = shown_stack({QStringLiteral("Thin film"), QStringLiteral("Thin film"),
                                            QStringLiteral("Thin film"), QStringLiteral("Thin film")});
    ASSERT_EQ(stack.count(), 6);
    for (const QSize opening : {QSize(900, 200), QSize(640, 150)}) {
        // Hidden first so that show() is a new opening at the small size; a resize of the visible
        // window would not test that.
        stack.hide();
        stack.resize(opening);
        stack.show();
        QApplication::processEvents();
        // The length of the vertical header is the height of all rows together, so the viewport
        // has to be at least that high.
        EXPECT_GE(stack.grid->viewport()->height(), stack.grid->verticalHeader()->length())
            << opening.width() << " x " << opening.height() << " opened " << stack.width() << " x " << stack.height();
    }
}

}  // namespace
