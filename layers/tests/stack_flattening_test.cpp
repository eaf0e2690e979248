/*
 * Checks how a layer stack, which is kept top-down, becomes a flat bottom-up list of records that
 * the engines can walk. Most tests build a stack from kind names, run one or more of the three
 * flattenings (prepare_layer_list_new, prepare_layer_list, prepare_master_layer_list), and compare
 * the records by the entry pointers they carry. The roughness and glass coating tests skip the
 * stack and call the free functions on lists they assemble themselves. The flag
 * configuration_still_ok, the message board, the pop-up setting and the language are state shared
 * with the checked code, so the tests set or clear them before a step that depends on them.
 */
#include "layers/layer_controller.h"
#include "layers/stack_flattening.h"

#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "layers/layer_kinds.h"
#include "layers/tests/controller_fixture.h"
#include "objects/model_flags.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Comparing entry pointers rather than types or values lets a test see both the order of the
// records and that repeated records refer to the same entry.
class StackFlattening : public controller_test {
protected:
    // The entries behind the flattened records, bottom-up.
    static std::vector<const generic_layer*> entries_of(const flattened_stack& list)
    {
        std::vector<const generic_layer*> entries;
        for (const flattened_layer& layer : list.layers)
            entries.push_back(layer.entry);
        return entries;
    }
};

// An entry that roughens the boundary above the layer below it.
class rough_entry : public generic_layer, public boundary_roughness {
public:
    // Carries only the type id and the factors inherited from boundary_roughness. The test keeps
    // such objects as locals and hands out their addresses, so they must outlive any flattened
    // list that points to them.
    rough_entry() : generic_layer(QStringLiteral("rough"))
    {
        type_id = layer_type::rough_interface;
        type_spec = QStringLiteral("Rough interface");
    }
};

}  // namespace

// The two entries between the marks appear three times, so the list has 3 + 3 * 2 = 9 records. The
// marks themselves leave no record.
TEST_F(StackFlattening, SuperlatticeRepeatsItsEntriesInOrderAndSharesThem)
{
    auto stack = stack_of({"Halfspace", "Begin superlattice", "Thin film", "Simple layer", "End superlattice",
                           "Thick layer", "Halfspace"});
    // The cast to a reference throws if entry 1 is not the begin mark, so a changed stack layout
    // fails here rather than further on.
    dynamic_cast<begin_superlattice&>(*stack->entry(1)).no_of_repetitions = 3;
    const generic_layer* top = stack->entry(0);
    const generic_layer* film = stack->entry(2);
    const generic_layer* simple = stack->entry(3);
    const generic_layer* thick = stack->entry(5);
    const generic_layer* bottom = stack->entry(6);

    ASSERT_TRUE(stack->prepare_layer_list_new());
    // Bottom-up order also holds inside each repetition: the simple layer comes before the film
    // that lies above it. Record 0 is the bottom, 1 the thick layer, 2 the simple layer and 3 the
    // first film.
    EXPECT_EQ(entries_of(stack->simple_layer_list),
              (std::vector<const generic_layer*>{bottom, thick, simple, film, simple, film, simple, film, top}));
    EXPECT_EQ(stack->simple_layer_list.layers[3].type_id, layer_type::thin_film);
    EXPECT_EQ(stack->simple_layer_list.no_incoherent_layers, 1);
    EXPECT_TRUE(board_lines().isEmpty());

    // The older flattenings expand it the same way.
    ASSERT_TRUE(stack->prepare_layer_list(true));
    EXPECT_EQ(stack->simple_layer_list.layers.size(), 9u);
    ASSERT_TRUE(stack->prepare_master_layer_list(true));
    EXPECT_EQ(entries_of(stack->master_layer_list), entries_of(stack->simple_layer_list));

    // A count below 1 still uses the entries once.
    dynamic_cast<begin_superlattice&>(*stack->entry(1)).no_of_repetitions = 0;
    ASSERT_TRUE(stack->prepare_layer_list_new());
    EXPECT_EQ(entries_of(stack->simple_layer_list),
              (std::vector<const generic_layer*>{bottom, thick, simple, film, top}));
}

// A misplaced mark is reported but does not fail the flattening: the call still returns true and
// the remaining layers are kept.
TEST_F(StackFlattening, MisplacedMarksAreReportedAndTheWalkGoesOn)
{
    struct row {
        QStringList kinds;
        QStringList messages;
        size_t layers;
    };
    // The expected messages follow from a walk that starts at the bottom, where an end mark opens
    // the superlattice. In the second row the lower end mark opens it, the upper one is therefore
    // illegal, and the top halfspace is met while it is still open. In the first row the begin
    // mark is met with nothing open.
    const row rows[] = {
        {{"Halfspace", "Begin superlattice", "Thin film", "Halfspace"},
         {"Begin superlattice occured in illegal position!"},
         3},
        {{"Halfspace", "End superlattice", "Thin film", "End superlattice", "Halfspace"},
         {"End superlattice occured in illegal position!", "Halfspace occured within superlattice!"},
         3},
        {{"Halfspace", "Begin superlattice", "Halfspace", "End superlattice", "Halfspace"},
         {"Halfspace occured within superlattice!"},
         3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kinds.join(", ").toStdString());
        // The board collects lines across calls, and the whole board is compared, so it has to be
        // emptied before each flattening.
        message_board->clear();
        auto stack = stack_of(r.kinds);
        EXPECT_TRUE(stack->prepare_layer_list_new());
        EXPECT_EQ(board_lines(), r.messages);
        EXPECT_EQ(stack->simple_layer_list.layers.size(), r.layers);
        // The older flattening reports only when asked to.
        message_board->clear();
        EXPECT_TRUE(stack->prepare_layer_list(false));
        EXPECT_TRUE(board_lines().isEmpty());
        EXPECT_EQ(stack->simple_layer_list.layers.size(), r.layers);
    }

    // With error pop-ups on the messages are shown in a box.
    show_error_message_popups = true;
    auto stack = stack_of(rows[0].kinds);
    stack->prepare_layer_list_new();
    EXPECT_EQ(scripted_dialogs().messages(), rows[0].messages);
}

TEST_F(StackFlattening, RoughInterfaceAttachesToTheLayerBelowItAndTravelsWithFlips)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
    rough_entry above_bottom;
    rough_entry above_film;
    above_bottom.rho_correction = 0.5f;
    above_bottom.tau_correction = 0.25f;
    // Each rough entry stands directly above the layer whose upper boundary it roughens:
    // above_film between top and film, above_bottom between film and bottom.
    std::vector<generic_layer*> top_down{stack->entry(0), &above_film, stack->entry(1), &above_bottom,
                                         stack->entry(2)};

    flattened_stack list;
    flatten_entries(top_down, flattening_kind::current, true, list);
    // Five entries give three records, because a rough entry is attached to the record below it
    // instead of getting its own.
    ASSERT_EQ(list.layers.size(), 3u);
    EXPECT_EQ(list.layers[0].roughness_layer_ptr, &above_bottom);
    EXPECT_TRUE(list.layers[0].has_rough_interface);
    EXPECT_EQ(list.layers[1].roughness_layer_ptr, &above_film);
    EXPECT_EQ(list.layers[2].roughness_layer_ptr, nullptr);
    EXPECT_FALSE(list.layers[2].has_rough_interface);
    EXPECT_EQ(list.layers[0].rho_correction, 0.5f);

    // The factors of the point follow the interface.
    above_film.rho_correction = 0.9f;
    above_film.tau_correction = 0.8f;
    // The factors were changed after flattening; this call brings the current values of the rough
    // entry into the record without flattening again.
    take_point_values(list);
    EXPECT_EQ(list.layers[1].rho_correction, 0.9f);
    EXPECT_EQ(list.layers[1].tau_correction, 0.8f);

    // Upside down the interfaces stay at their boundaries: the one between bottom and film now
    // lies above the film, the one between film and top above the former top.
    flip_layer_stack(list);
    EXPECT_EQ(list.layers[0].entry, stack->entry(0));
    EXPECT_EQ(list.layers[0].roughness_layer_ptr, &above_film);
    EXPECT_EQ(list.layers[1].roughness_layer_ptr, &above_bottom);
    EXPECT_EQ(list.layers[1].rho_correction, 0.5f);
    EXPECT_EQ(list.layers[2].roughness_layer_ptr, &above_bottom);
}

TEST_F(StackFlattening, OlderFlatteningsCountSkipAndFlip)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Simple layer", "Thick layer", "Screen print",
                           "Variable thickness", "Halfspace"});
    layer_at(*stack, 2).coherent = false;
    // A thick layer loaded as coherent stays incoherent for the older engines but not in the
    // master list.
    layer_at(*stack, 3).coherent = true;

    ASSERT_TRUE(stack->prepare_layer_list(true));
    // A reference to the stack's own list, so the checks after the later flattening with
    // flip_stack read the new contents through it.
    const flattened_stack& older = stack->simple_layer_list;
    // Seven entries give six records: the screen print, entry 4, is skipped.
    EXPECT_EQ(entries_of(older), (std::vector<const generic_layer*>{stack->entry(6), stack->entry(5), stack->entry(3),
                                                                    stack->entry(2), stack->entry(1),
                                                                    stack->entry(0)}));
    EXPECT_EQ(older.no_incoherent_layers, 2);
    EXPECT_EQ(older.no_var_thick_layers, 1);
    // The two incoherent layers have indices 2 and 3 whether one counts the entries top-down or
    // the records bottom-up. Index 6 is the bottom halfspace in the first count and one past the
    // last record in the second; it and -1 must both be answered with false.
    EXPECT_FALSE(stack->layer_is_incoherent(0));
    EXPECT_TRUE(stack->layer_is_incoherent(2));
    EXPECT_TRUE(stack->layer_is_incoherent(3));
    EXPECT_FALSE(stack->layer_is_incoherent(6));
    EXPECT_FALSE(stack->layer_is_incoherent(-1));
    EXPECT_TRUE(older.interface_list.empty());

    ASSERT_TRUE(stack->prepare_master_layer_list(false));
    // Only the simple layer counts here, since the master list takes the thick layer's coherent
    // setting as it is.
    EXPECT_EQ(stack->master_layer_list.no_incoherent_layers, 1);
    EXPECT_EQ(stack->master_layer_list.layers.size(), 6u);

    // With flip_stack set both flattenings yield the list top-down, so entry 0 comes first.
    stack->flip_stack = true;
    ASSERT_TRUE(stack->prepare_layer_list(true));
    EXPECT_EQ(older.layers.front().entry, stack->entry(0));
    EXPECT_EQ(older.layers.back().entry, stack->entry(6));
    ASSERT_TRUE(stack->prepare_master_layer_list(false));
    EXPECT_EQ(stack->master_layer_list.layers.front().entry, stack->entry(0));

    // A second variable-thickness layer fails the older flattening.
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Thickness averaging"));
    // Thickness averaging counts as variable thickness too, which makes two such layers. The
    // failure clears configuration_still_ok whether or not a message is asked for, and the flag
    // stays false for the calls below, which do their work regardless.
    EXPECT_FALSE(stack->prepare_layer_list(false));
    EXPECT_FALSE(configuration_still_ok);
    EXPECT_TRUE(board_lines().isEmpty());
    EXPECT_FALSE(stack->prepare_layer_list(true));
    EXPECT_EQ(board_lines(), QStringList{"Error: More than one layer with variable thickness defined!"});
    // The master list has no such check.
    EXPECT_TRUE(stack->prepare_master_layer_list(true));
}

// Thicknesses are in cm, so 100e-7f is 100 nm and 0.4f is 4 mm. The two thick layers split the
// stack into three groups of coherent layers, listed from the bottom.
TEST_F(StackFlattening, GroupsSpacesAndHeightsOfARealStack)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Thick layer", "Thickness averaging", "Variable thickness",
                           "Thin film", "Thick layer", "Thickness averaging", "Halfspace"});
    layer_at(*stack, 1).thickness = 100e-7f;
    layer_at(*stack, 2).thickness = 0.4f;
    layer_at(*stack, 3).thickness = 300e-7f;
    layer_at(*stack, 4).thickness = 200e-7f;
    layer_at(*stack, 5).thickness = 50e-7f;
    layer_at(*stack, 6).thickness = 0.2f;
    layer_at(*stack, 7).thickness = 70e-7f;

    ASSERT_TRUE(stack->prepare_layer_list_new());
    const flattened_stack& list = stack->simple_layer_list;
    // Bottom-up: 0 bottom, 1 averaged 70 nm, 2 thick 2 mm, 3 film 50 nm, 4 variable 200 nm,
    // 5 averaged 300 nm, 6 thick 4 mm, 7 film 100 nm, 8 top.
    ASSERT_EQ(list.no_incoherent_layers, 2);
    ASSERT_EQ(list.interface_list.size(), 3u);
    EXPECT_EQ(list.no_var_thick_layers, 3);
    const an_interface& lowest = list.interface_list[0];
    EXPECT_TRUE(lowest.contains_var_thick_layer);
    EXPECT_EQ(lowest.var_thick_layer_index, 1);
    EXPECT_NEAR(lowest.thickness, 70e-7, 1e-10);
    // Two in one group: the second only counts and is reported.
    const an_interface& middle = list.interface_list[1];
    // The group is bounded by the thick layers at records 2 and 6. Here layer_index_top holds the
    // smaller record number, which lies lower in the stack.
    EXPECT_EQ(middle.layer_index_top, 2);
    EXPECT_EQ(middle.layer_index_bottom, 6);
    EXPECT_EQ(middle.var_thick_layer_index, 4);
    // This is the thickness of the variable layer alone: the 50 nm film in the same group is not
    // added, or it would be 250 nm.
    EXPECT_NEAR(middle.thickness, 200e-7, 1e-10);
    EXPECT_EQ(board_lines(), QStringList{"More than 1 var thick layer in stack!"});
    EXPECT_FALSE(list.interface_list[2].contains_var_thick_layer);

    // Each height sums the thicknesses below the record, for example 70 nm + 2 mm + 50 nm for
    // record 4. Record 5, the second variable layer of its group, stays at 0 and its 300 nm is
    // left out above it: record 6 lies at 320 nm + 2 mm, not 620 nm + 2 mm.
    const float expected_cm[] = {0, 0, 70e-7f, 70e-7f + 0.2f, 120e-7f + 0.2f, 0, 320e-7f + 0.2f,
                                 320e-7f + 0.6f, 420e-7f + 0.6f};
    ASSERT_EQ(list.bottom_position.size(), 9u);
    // Neighbouring floats near 0.6 are about 6e-8 apart, so the tolerance of 1e-7 cm, or 1 nm,
    // leaves room for rounding while still resolving every film.
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(list.bottom_position[i], expected_cm[i], 1e-7) << i;
    EXPECT_NEAR(list.space_list[1].position_top_in_stack, 320e-7f + 0.2f, 1e-7);
}

TEST_F(StackFlattening, NothingIsFlattenedWhileTheConfigurationIsInconsistent)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
    configuration_still_ok = false;
    // The flag is looked at before any record is made, so a refused call leaves the list empty
    // rather than half filled.
    EXPECT_FALSE(stack->prepare_layer_list_new());
    EXPECT_TRUE(stack->simple_layer_list.layers.empty());
    // The older flattening does not ask.
    EXPECT_TRUE(stack->prepare_layer_list(false));
    EXPECT_EQ(stack->simple_layer_list.layers.size(), 3u);
}

TEST_F(StackFlattening, RemovingEntriesForgetsTheFlattening)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Thick layer", "Halfspace"});
    ASSERT_TRUE(stack->prepare_layer_list_new());
    ASSERT_TRUE(stack->prepare_master_layer_list(false));
    stack->grid_row = 2;
    stack->delete_item();
    EXPECT_EQ(stack->count(), 3);
    // The records hold plain pointers to entries, so removing an entry must empty both lists, or
    // they would keep a pointer to a deleted object.
    EXPECT_TRUE(stack->simple_layer_list.layers.empty());
    EXPECT_TRUE(stack->simple_layer_list.interface_list.empty());
    EXPECT_TRUE(stack->master_layer_list.layers.empty());
    // The next point finds no record of the deleted entry.
    stack->prepare_wavenumber_new(10000, 0);

    // Filled again so that clear() has a flattening to forget.
    ASSERT_TRUE(stack->prepare_layer_list_new());
    stack->clear();
    EXPECT_TRUE(stack->simple_layer_list.layers.empty());
    EXPECT_EQ(stack->last_layer, nullptr);
}

// A coating is accepted only with gas on one side and a non-gas layer on the other. Vacuum counts
// as gas, both as the single gas neighbour and in the refused pair of gas and vacuum.
TEST_F(StackFlattening, GlassCoatingNeedsGasOnExactlyOneSide)
{
    nv_dielectric_function& gas = materials.add_index("Argon", 1.0, 0, 1.7f);
    nv_dielectric_function& glass = materials.add_index("Glass", 1.52);
    simple_layer gas_layer(QStringLiteral("gas"));
    gas_layer.list_of_df = &materials;
    gas_layer.df_ptr = &gas;
    simple_layer vacuum_layer(QStringLiteral("vacuum"));
    vacuum_layer.list_of_df = &materials;
    vacuum_layer.df_ptr = materials.vacuum();
    simple_layer glass_layer(QStringLiteral("glass"));
    glass_layer.list_of_df = &materials;
    glass_layer.df_ptr = &glass;
    simple_layer coating_entry(QStringLiteral("coating"));

    // The flattened list bottom-up, the coating in the middle.
    auto list_of = [&](simple_layer& below, simple_layer& above) {
        flattened_stack list;
        list.layers = {flattened_record(below), flattened_record(coating_entry), flattened_record(above)};
        // The coating is an ordinary simple layer whose record is relabelled, which is enough
        // because the check goes by the type id in the record.
        list.layers[1].type_id = layer_type::glass_coating;
        return list;
    };

    flattened_stack gas_above = list_of(glass_layer, gas_layer);
    // Set to the opposite of the expected result, so the check has to write the field itself. Gas
    // above means not flipped, gas below means flipped.
    gas_above.layers[1].flipped = true;
    EXPECT_TRUE(check_glass_coatings(gas_above));
    EXPECT_FALSE(gas_above.layers[1].flipped);
    flattened_stack vacuum_below = list_of(vacuum_layer, glass_layer);
    EXPECT_TRUE(check_glass_coatings(vacuum_below));
    EXPECT_TRUE(vacuum_below.layers[1].flipped);
    EXPECT_TRUE(configuration_still_ok);
    EXPECT_TRUE(board_lines().isEmpty());

    struct refusal {
        simple_layer* below;
        simple_layer* above;
        int32_t coating_index;
        QString english;
        QString german;
    };
    const QString wrong_position = "Glass coating occurs at wrong position in the stack.\n\r\n\rWe should have a "
                                   "halfspace here!";
    const QString wrong_position_german =
        "Glasbeschichtung an falscher Position im Schichtsystem.\n\r\n\rHier sollte ein Halbraum sein!";
    const refusal refusals[] = {
        {&gas_layer, &vacuum_layer, 1, "Glass coating occurs between two gas layers. This is not allowed!",
         QString::fromUtf8("Glasbeschichtung umgeben von Füllgasen. Das ist nicht erlaubt!")},
        {&glass_layer, &glass_layer, 1, "Glass coating has no gas layer as neighbour. This is not allowed!",
         QString::fromUtf8("Glasbeschichtung hat kein Füllgas als Nachbar. Das ist nicht erlaubt!")},
        {&gas_layer, &glass_layer, 0, wrong_position, wrong_position_german},
        {&gas_layer, &glass_layer, 2, wrong_position, wrong_position_german},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.english.toStdString());
        auto refused = [&]() {
            flattened_stack list = list_of(*r.below, *r.above);
            // The middle record is made ordinary first, so that index 0 or 2 leaves exactly one
            // coating, at the end of the list where it lacks a neighbour. For index 1 the next
            // line turns it back into the coating.
            list.layers[1].type_id = layer_type::simple_layer;
            list.layers[static_cast<size_t>(r.coating_index)].type_id = layer_type::glass_coating;
            // The previous refusal cleared the flag, and the check does nothing while it is false,
            // so it has to be set again before each call.
            configuration_still_ok = true;
            const bool result = check_glass_coatings(list);
            EXPECT_FALSE(configuration_still_ok);
            return !result;
        };
        show_error_message_popups = false;
        message_board->clear();
        EXPECT_TRUE(refused());
        // The board shows a line per line of the text.
        EXPECT_EQ(board_lines(), r.english.split("\n\r"));
        show_error_message_popups = true;
        // All three languages refuse the list, but only two boxes are expected, one in English and
        // one in German.
        for (uint8_t l : {1, 2, 3}) {
            language = l;
            EXPECT_TRUE(refused());
        }
        EXPECT_EQ(scripted_dialogs().messages(), (QStringList{r.english, r.german}));
        scripted_dialogs().clear();
        // The loop leaves the language at 3, while the board check of the next row expects the
        // English text.
        language = 1;
    }

    // Nothing is checked while the configuration is already inconsistent.
    flattened_stack unchecked = list_of(glass_layer, glass_layer);
    // Two glass neighbours would be refused otherwise, and pop-ups are still on from the loop, so
    // a check that ran would show up as a box.
    configuration_still_ok = false;
    check_glass_coatings(unchecked);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(StackFlattening, ShownListsNameTheMaterialsAndCountIncoherentLayers)
{
    materials.add_index("Glass", 1.5);
    materials.add_index("Oxide", 2.0);
    auto stack = stack_of({"Halfspace", "Thin film", "Thick layer", "Halfspace"});
    stack->assign_material_to_layer("Oxide", 1);
    stack->assign_material_to_layer("Glass", 2);
    stack->assign_material_to_bottom_halfspace("Glass");
    ASSERT_TRUE(stack->prepare_layer_list_new());

    stack->show_simple_layer_list();
    stack->show_simple_layer_list_in_message_board();
    // Bottom-up: the bottom halfspace, the thick layer, the film, then the top halfspace, which
    // was given no material and is compared with its own text. The box joins the lines into one
    // message, while the board gets them one by one between two empty lines.
    const QStringList expected{"Glass", "Glass", "Oxide", stack->entry(0)->string_out(2), "Incoherent layers: 1"};
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{expected.join("\n\r")});
    EXPECT_EQ(board_lines(), QStringList{""} + expected + QStringList{""});

    // The master list is flattened first; the screen print it skips is gone from it.
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Screen print"));
    // The boxes shown so far would otherwise still be in the list compared below.
    scripted_dialogs().clear();
    stack->show_master_layer_list();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{expected.join("\n\r")});
}
