#include "layers/layer_controller.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "layers/layer_kinds.h"
#include "layers/layer_stack_list.h"
#include "layers/tests/controller_fixture.h"
#include "objects/tests/field_test_support.h"
#include "materials/engine_main_window_service.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList kinds_of(const Tlayer_controller& stack)
{
    QStringList kinds;
    for (int32_t i = 0; i < stack.count(); ++i)
        kinds << stack.entry(i)->type_spec.text();
    return kinds;
}

const QStringList three_layers{"Halfspace", "Thin film", "Simple layer", "Thick layer", "Halfspace"};

}  // namespace

TEST(LayerController, NewEntriesArePlacedByTheCurrentRowAndNumbered)
{
    test_materials list;
    auto stack = stack_of(list, {"Halfspace", "Halfspace"});
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Thin film"));
    stack->grid_row = 99;
    stack->new_item(QStringLiteral("Thick layer"));
    stack->grid_row = 1;
    stack->new_item(QStringLiteral("Begin superlattice"));
    EXPECT_EQ(kinds_of(*stack),
              (QStringList{"Begin superlattice", "Halfspace", "Thin film", "Halfspace", "Thick layer"}));
    EXPECT_EQ(stack->last_layer, stack->entry(0));
    for (int32_t i = 0; i < stack->count(); ++i)
        EXPECT_EQ(stack->entry(i)->index_in_stack, i + 1);
    EXPECT_EQ(dynamic_cast<simple_layer*>(stack->entry(2))->df_ptr, list.vacuum());
    EXPECT_EQ(stack->row_count, stack->count() + 1);
}

TEST(LayerController, UnknownKindIsReportedAndNothingAdded)
{
    test_materials list;
    auto stack = stack_of(list, {"Halfspace", "Halfspace"});
    stack->new_item(QStringLiteral("thin film"));
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Layer controller warning: Object of type thin film could not be created!"});
}

TEST(LayerController, DeletingEverythingKeepsBothHalfspaces)
{
    test_materials list;
    auto stack = stack_of(list, {"Halfspace", "Thin film", "Begin superlattice", "Simple layer", "End superlattice",
                                 "Thick layer", "Halfspace"});
    stack->delete_stack_keeping_halfspaces();
    EXPECT_EQ(kinds_of(*stack), (QStringList{"Halfspace", "Halfspace"}));
    EXPECT_EQ(stack->entry(1)->index_in_stack, 2);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    stack->grid_row = 1;
    stack->delete_item();
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Object cannot be deleted!"});
}

TEST(LayerController, SheetResistanceOfTheLayersInParallel)
{
    test_materials list;
    auto stack = stack_of(list, {"Halfspace", "Halfspace"});
    EXPECT_FLOAT_EQ(stack->sheet_resistance(), 1e20f);

    nv_dielectric_function& silver = list.add("Silver", 1e4f);
    auto with_layers = stack_of(list, three_layers);
    EXPECT_FLOAT_EQ(with_layers->sheet_resistance(), 1e20f);
    with_layers->assign_material_to_layer(QStringLiteral("Silver"), 1);
    with_layers->assign_material_to_layer(QStringLiteral("Silver"), 2);
    // 1e-5 cm gives 10 ohm, 1e-4 cm 1 ohm; the halfspaces do not count.
    with_layers->assign_material_to_top_halfspace(QStringLiteral("Silver"));
    EXPECT_NEAR(with_layers->sheet_resistance(), 1 / 1.1f, 1e-5);
    with_layers->assign_material_to_layer(QStringLiteral("silver"), 3);
    EXPECT_NE(dynamic_cast<simple_layer*>(with_layers->entry(3))->df_ptr, &silver);
}

TEST(LayerController, GridCellsAndEdits)
{
    test_materials list;
    auto stack = stack_of(list, three_layers);
    EXPECT_EQ(stack->column_name(5), "Superposition");
    EXPECT_EQ(stack->cell_name(2, 1), "Thin film");
    EXPECT_EQ(stack->cell_name(2, 3), "       100.0 nm");
    EXPECT_EQ(stack->cell_name(9, 1), "");
    EXPECT_EQ(stack->cell_color(9, 1), button_face_colour);
    EXPECT_EQ(stack->list_view_content(2, 2), "       100.0 nm");
    EXPECT_EQ(stack->list_view_content(2, 3), "Thin film");

    stack->data_changed = false;
    stack->gridSetEditText(3, 2, QStringLiteral("abc"));
    EXPECT_FALSE(stack->data_changed);
    stack->gridSetEditText(3, 2, QStringLiteral("250"));
    EXPECT_TRUE(stack->data_changed);
    EXPECT_FLOAT_EQ(dynamic_cast<thin_film*>(stack->entry(1))->thickness, 2.5e-5f);

    // Editing a row opens the editor of its entry.
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Screen print"));
    scripted_dialogs().queue_text(QStringLiteral("0.25"));
    stack->edit_item();
    EXPECT_FLOAT_EQ(dynamic_cast<screen_print*>(stack->entry(1))->area_fraction, 0.25f);
}

TEST(LayerController, FitParameterNamesCarryThePosition)
{
    test_materials list;
    list.add("Glass");
    auto stack = stack_of(list, three_layers);
    stack->assign_material_to_layer(QStringLiteral("Glass"), 2);
    EXPECT_EQ(stack->entry(2)->name_of_fit_parameter(1), "Stack 1 Layer  3 Glass: Layer thickness");

    EXPECT_EQ(stack->no_of_fit_parameters(), 6);
    stack->scattering_loss_parameter_name[1] = QStringLiteral("C2");
    stack->set_fit_parameter(2, 0.5f);
    stack->set_fit_parameter(7, 9.0f);
    int32_t decimals = 0;
    float value = 0;
    stack->get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 6);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(stack->name_of_fit_parameter(2), "C2");
    stack->get_fit_parameter(7, decimals, value);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stack->name_of_fit_parameter(7), "Noname");
}

TEST(LayerControllerStream, EntriesAndScatteringLossSectionRoundTrip)
{
    test_materials list;
    nv_dielectric_function& glass = list.add("Glass");
    auto stack = stack_of(list, three_layers);
    stack->grid_row = 3;
    stack->new_item(QStringLiteral("Begin superlattice"));
    dynamic_cast<begin_superlattice*>(stack->entry(2))->set_fit_parameter(1, 5);
    stack->assign_material_to_layer(QStringLiteral("Glass"), 3);
    stack->use_scattering_loss_formula = true;
    stack->scattering_loss_formula = QStringLiteral("C1*x");
    stack->scattering_loss_parameter_name = {"a", "b", "c", "d", "e", "f"};
    stack->scattering_loss_parameter_value = {1, 2, 3, 4, 5, 6};

    for (const float generation : {5.24f, 4.09f}) {
        auto back = stack_of(list, {});
        field_test_support::load(*back, field_test_support::stored(*stack, generation), generation);
        EXPECT_EQ(kinds_of(*back), kinds_of(*stack));
        EXPECT_EQ(dynamic_cast<begin_superlattice*>(back->entry(2))->no_of_repetitions, 5);
        EXPECT_EQ(dynamic_cast<simple_layer*>(back->entry(3))->df_ptr, &glass);
        EXPECT_EQ(back->entry(4)->index_in_stack, 5);
        EXPECT_TRUE(back->data_changed);
        EXPECT_TRUE(back->use_scattering_loss_formula) << generation;
        EXPECT_EQ(back->scattering_loss_formula, "C1*x");
        EXPECT_EQ(back->scattering_loss_parameter_name[5], "f");
        EXPECT_FLOAT_EQ(back->scattering_loss_parameter_value[5], 6);
    }

    auto old = stack_of(list, {});
    old->use_scattering_loss_formula = true;
    field_test_support::load(*old, field_test_support::stored(*stack, 4.08f), 4.08f);
    EXPECT_EQ(old->count(), stack->count());
    EXPECT_FALSE(old->use_scattering_loss_formula);
    EXPECT_EQ(old->scattering_loss_formula, "");
    EXPECT_FLOAT_EQ(old->scattering_loss_parameter_value[0], 1);
    EXPECT_EQ(old->scattering_loss_parameter_name[0], "");
}

TEST(LayerControllerStream, RefusedEntryIsReportedAndStillWritten)
{
    test_materials list;
    auto stack = stack_of(list, three_layers);
    stack->entry(1)->required_object_generation = 3.56f;
    const QByteArray bytes = field_test_support::stored(*stack, 3.3f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Sorry - layer with index 1 in stack \"Stack A\" cannot be saved in this format.\n\r"
                          "The required object generation is  3.56 or higher ..."});
    auto back = stack_of(list, {});
    field_test_support::load(*back, bytes, 3.3f);
    EXPECT_EQ(kinds_of(*back), three_layers);
}

TEST(LayerControllerStream, UnknownKindEndsTheReadAndKeepsTheStack)
{
    test_materials list;
    auto stack = stack_of(list, three_layers);
    stack->entry(2)->type_spec = QStringLiteral("Mystery layer");
    const QByteArray bytes = field_test_support::stored(*stack, 5.24f);

    auto back = stack_of(list, {"Halfspace", "Halfspace"});
    scripted_dialogs().clear();
    EXPECT_ANY_THROW(field_test_support::load(*back, bytes, 5.24f));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Layer controller warning: Object of type Mystery layer could not be created!"});
    EXPECT_EQ(kinds_of(*back), (QStringList{"Halfspace", "Halfspace"}));
    EXPECT_EQ(back->last_layer, nullptr);
}

TEST(LayerController, FluctuatingEntries)
{
    test_materials list;
    list.add("Glass");
    auto stack = stack_of(list, three_layers);
    stack->assign_material_to_layer(QStringLiteral("Glass"), 2);
    auto* layer = dynamic_cast<simple_layer*>(stack->entry(2));
    layer->fl_variation_range = 10;
    EXPECT_EQ(stack->no_fluctuating_quantities(), 1);
    EXPECT_EQ(stack->fl_variation_id(1), "Layer   3   Glass        1.0000 micron");
    EXPECT_EQ(stack->fl_variation_id(2), "");
    stack->fl_backup_values();
    stack->fl_hi_value(1);
    EXPECT_FLOAT_EQ(layer->thickness, 1.1e-4f);
    stack->fl_restore_values();
    EXPECT_FLOAT_EQ(layer->thickness, 1e-4f);
    QString info;
    stack->fl_give_info(info);
    EXPECT_EQ(info, "\n\r" + layer->fluctuation_info_string() + "\n\r");

    layer->coherent = false;
    QStringList sound;
    stack->build_sound_insulation_stack(sound);
    EXPECT_EQ(sound, (QStringList{"Glass", "1", list.vacuum()->name(), "1000"}));
    EXPECT_TRUE(stack->original_layer_is_incoherent(3));
    EXPECT_FALSE(stack->original_layer_is_incoherent(1));
    EXPECT_FALSE(stack->original_layer_is_incoherent(17));
}

TEST(LayerController, TreeNodesShowTheEntriesByKindAndMaterial)
{
    test_materials list;
    list.add("Glass");
    auto stack = stack_of(list, three_layers);
    const bool saved = use_treeview;
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"Stacks"});
    stack->create_treeview_item(root);
    ASSERT_NE(stack->my_tree_node, nullptr);
    ASSERT_EQ(stack->my_tree_node->childCount(), 5);
    const QString vacuum = list.vacuum()->name();
    EXPECT_EQ(stack->my_tree_node->child(1)->text(0), "Thin film " + vacuum);
    stack->assign_material_to_layer(QStringLiteral("Glass"), 1);
    EXPECT_EQ(stack->my_tree_node->child(1)->text(0), "Thin film Glass");
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Begin superlattice"));
    EXPECT_EQ(stack->my_tree_node->childCount(), 6);
    EXPECT_EQ(stack->my_tree_node->child(1)->text(0), "Begin superlattice");
    use_treeview = saved;
}

namespace {

// The engine main window as far as fit parameters go: records what it is asked to create.
class recording_boss : public engine_main_window_service, public fit_parameter_list_service {
public:
    QStringList created;

    void new_fit_parameter(int32_t mode, int32_t object, int32_t sub_object, int32_t sub_sub_object,
                           int32_t parameter) override
    {
        QStringList numbers;
        for (const int32_t number : {mode, object, sub_object, sub_sub_object, parameter})
            numbers << integer_to_string(number, 0);
        created << numbers.join(u' ');
    }
    void repaint_grid() override {}
    QWidget* open_slider_for_last() override { return nullptr; }
    fit_parameter_list_service& the_fit_parameters() override { return *this; }
    QString username() const override { return QString(); }
    void update_data() override {}
    void update_plot() override {}
    float fit_deviation() override { return 0.0f; }
    void create_view_element(const QString&, generic_keldo_object*, int32_t, int32_t) override {}
    void apply_fit_option_to_last_fitparameter(const QString& option) override { created << "option " + option; }
    QString select_material_from_database() override { return {}; }
    void show_fit_label(const QString&) override {}
    void grid_test(float, float, int32_t, int32_t) override {}
    void start_fit() override {}
    bool fit_running() override { return false; }
    bool fit_stopped_by_user() override { return false; }
    void set_model_errors() override {}
    float violation_of_confidence_limits() override { return 0.0f; }
    bool function_evaluation(const QString&, float&) override { return false; }
};

QString level_command(int32_t level)
{
    return QStringLiteral("generate fit parameters for level ") + integer_to_string(level, 0);
}

}  // namespace

TEST(LayerController, CommandsGenerateFitParametersByLevel)
{
    test_materials list;
    // Behind a first stack of ten entries, the stack's entry 0 has the global number 10.
    Tlayer_stack_list stacks;
    stacks.the_df_list = &list;
    Tlayer_controller* first = stacks.new_layer_stack();
    for (int i = 0; i < 8; ++i) {
        first->grid_row = 2;
        first->new_item(QStringLiteral("Simple layer"));
    }
    Tlayer_controller* stack = stacks.new_layer_stack();
    stack->change_name(QStringLiteral("Stack A"));
    stack->clear();
    for (const QString& kind : three_layers) {
        stack->grid_row = 0;
        stack->new_item(kind);
    }
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Begin superlattice"));

    EXPECT_TRUE(stack->object_command(QStringLiteral("Stack A"), level_command(1)));

    recording_boss boss;
    the_boss = &boss;
    EXPECT_TRUE(stack->object_command(QStringLiteral("Stack A"), level_command(1)));
    // Thin film, simple layer and thick layer at positions 2, 3 and 4: their thickness; the mark
    // and the halfspaces have no level-1 parameter.
    EXPECT_EQ(boss.created, (QStringList{"2 12 -1 -1 1", "option ", "2 13 -1 -1 1", "option ", "2 14 -1 -1 1",
                                         "option "}));
    boss.created.clear();
    const QString subobject_command =
        QStringLiteral("generate fit parameters of subobject 3 for level 1 with option 1,0,5");
    EXPECT_TRUE(stack->object_command(QStringLiteral("Stack A"), subobject_command));
    EXPECT_EQ(boss.created, (QStringList{"2 13 -1 -1 1", "option 1,0,5"}));
    boss.created.clear();
    EXPECT_TRUE(stack->object_command(QStringLiteral("Stack A"), level_command(2)));
    EXPECT_TRUE(boss.created.isEmpty());
    EXPECT_FALSE(stack->object_command(QStringLiteral("stack a"), level_command(1)));
    EXPECT_FALSE(stack->object_command(QStringLiteral("Stack A"), QStringLiteral("import something")));
    EXPECT_TRUE(boss.created.isEmpty());
    the_boss = nullptr;
}

TEST(LayerController, ScatteringLossFormulaIsParsedOnlyWhileOn)
{
    Tlayer_controller stack;
    stack.scattering_loss_formula = QStringLiteral("C1*X");
    stack.compute_scattering_loss_formula();
    EXPECT_EQ(stack.scattering_loss_formula_pointer, nullptr);
    stack.use_scattering_loss_formula = true;
    stack.compute_scattering_loss_formula();
    EXPECT_NE(stack.scattering_loss_formula_pointer, nullptr);
    stack.scattering_loss_formula = QStringLiteral("C1*(");
    stack.compute_scattering_loss_formula();
    EXPECT_EQ(stack.scattering_loss_formula_pointer, nullptr);
}
