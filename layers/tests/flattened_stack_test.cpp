#include "layers/flattened_stack.h"

#include "foundation/message_board.h"
#include "layers/tests/stack_fixture.h"

#include <gtest/gtest.h>

using namespace stack_fixture;

TEST(FlattenedStackGrouping, GroupsSpacesAndHeights)
{
    flattened_layer gradient_step = film(1.8, 20);
    gradient_step.type_id = layer_type::simple_layer;
    flattened_layer aniso = film(1.6, 500);
    aniso.type_id = layer_type::anisotropic_layer;
    flattened_layer scattering = thick(1.5, 1);
    scattering.type_id = layer_type::scattering_layer;
    flattened_stack stack = stack_top_down({medium(1.0), film(2.0, 100), aniso, thick(1.5, 4), gradient_step,
                                            scattering, film(1.4, 50), medium(1.5)});
    // Bottom-up: 0 glass, 1 film 50 nm, 2 scattering 1 mm, 3 step 20 nm, 4 pane 4 mm, 5 anisotropic,
    // 6 film 100 nm, 7 air.
    ASSERT_EQ(stack.no_incoherent_layers, 2);
    ASSERT_EQ(stack.interface_list.size(), 3u);
    ASSERT_EQ(stack.space_list.size(), 2u);
    EXPECT_EQ(stack.interface_list[0].layer_index_top, 0);
    EXPECT_EQ(stack.interface_list[0].layer_index_bottom, 2);
    EXPECT_EQ(stack.interface_list[1].layer_index_top, 2);
    EXPECT_EQ(stack.interface_list[1].layer_index_bottom, 4);
    EXPECT_EQ(stack.interface_list[2].layer_index_top, 4);
    EXPECT_EQ(stack.interface_list[2].layer_index_bottom, 7);
    EXPECT_EQ(stack.space_list[0].layer_index, 2);
    EXPECT_EQ(stack.space_list[1].layer_index, 4);

    const float expected_cm[] = {0, 0, 50e-7f, 50e-7f + 0.1f, 70e-7f + 0.1f, 0, 70e-7f + 0.5f, 170e-7f + 0.5f};
    ASSERT_EQ(stack.bottom_position.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(stack.bottom_position[i], expected_cm[i], 1e-7) << i;
    // The anisotropic layer adds no height and keeps what its element held before.
    stack.bottom_position[5] = 7;
    form_groups_and_spaces(stack);
    EXPECT_EQ(stack.bottom_position[5], 7.0f);
    EXPECT_NEAR(stack.bottom_position[6], expected_cm[6], 1e-7);
    EXPECT_NEAR(stack.space_list[1].position_top_in_stack, 70e-7f + 0.1f, 1e-7);
    EXPECT_NEAR(stack.interface_list[2].position_top_in_stack, 70e-7f + 0.5f, 1e-7);
}

TEST(FlattenedStackGrouping, ThicknessAveragedLayersOnePerGroup)
{
    create_message_board();
    message_board->clear();
    flattened_layer averaged = film(1.5, 200);
    averaged.type_id = layer_type::thickness_averaging;
    flattened_layer variable = film(1.7, 300);
    variable.type_id = layer_type::variable_thickness;
    flattened_stack together = stack_top_down({medium(1.0), averaged, variable, medium(1.5)});
    EXPECT_EQ(together.no_var_thick_layers, 2);
    EXPECT_TRUE(together.interface_list[0].contains_var_thick_layer);
    EXPECT_EQ(together.interface_list[0].var_thick_layer_index, 1);
    EXPECT_NEAR(together.interface_list[0].thickness, 300e-7, 1e-10);
    EXPECT_TRUE(message_board->lines().contains("More than 1 var thick layer in stack!"));

    message_board->clear();
    flattened_stack apart = stack_top_down({medium(1.0), averaged, thick(1.5, 1), variable, medium(1.5)});
    EXPECT_EQ(apart.no_var_thick_layers, 2);
    EXPECT_EQ(apart.interface_list[0].var_thick_layer_index, 1);
    EXPECT_EQ(apart.interface_list[1].var_thick_layer_index, 3);
    EXPECT_FALSE(message_board->lines().contains("More than 1 var thick layer in stack!"));
    destroy_message_board();
}

TEST(FlattenedStackGrouping, MeasuredKindsMarkTheirGroup)
{
    flattened_layer coating = medium(1.5);
    coating.type_id = layer_type::glass_coating;
    flattened_stack glass = stack_top_down({medium(1.0), coating, thick(1.5, 4), medium(1.0)});
    EXPECT_TRUE(form_groups_and_spaces(glass).glass_coatings_present);
    EXPECT_TRUE(glass.interface_list[1].is_measured);
    EXPECT_FALSE(glass.interface_list[0].is_measured);

    flattened_layer inverted = coating;
    inverted.type_id = layer_type::inverted_measured_coating;
    inverted.original_type_id = layer_type::plate_measured;
    flattened_stack plate = stack_top_down({medium(1.0), inverted, medium(1.0)});
    const grouping_result found = form_groups_and_spaces(plate);
    EXPECT_TRUE(found.plates_present);
    EXPECT_FALSE(found.glass_coatings_present);

    flattened_layer print = thick(1.5, 1);
    print.type_id = layer_type::screen_print;
    flattened_stack printed = stack_top_down({medium(1.0), print, coating, medium(1.0)});
    EXPECT_FALSE(form_groups_and_spaces(printed).glass_coatings_present);
    EXPECT_FALSE(printed.interface_list[0].is_measured);
}
