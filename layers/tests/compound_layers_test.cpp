// Rough interfaces, scattering and anisotropic layers and included stacks.
#include "layers/included_stack.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "layers/rough_interface.h"
#include "layers/special_layers.h"

#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "layers/gradient_parameter_dialog.h"
#include "layers/tests/controller_fixture.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

#include <gtest/gtest.h>

namespace {

float correction_at(roughness_layer& rough, float wavenumber)
{
    rough.update_dielectric_functions(wavenumber, 0);
    EXPECT_EQ(rough.rho_correction, rough.tau_correction);
    return rough.rho_correction;
}

class CompoundLayers : public controller_test {
protected:
    CompoundLayers() { stacks.the_df_list = &materials; }

    // A stack of thin films of the given thicknesses in nm, top first, in the list of stacks.
    Tlayer_controller& films(std::initializer_list<float> nm)
    {
        Tlayer_controller& made = *stacks.new_layer_stack();
        for (float thickness : nm) {
            made.grid_row = made.count();
            made.new_item(QStringLiteral("Thin film"));
            auto& film = dynamic_cast<simple_layer&>(*made.last_layer);
            film.thickness = thickness * 1e-7f;
            film.df_ptr = materials.materials.back().get();
        }
        return made;
    }
    // The thicknesses in nm of the flattened layers between the halfspaces, bottom-up.
    static std::vector<float> flattened_nm(Tlayer_controller& stack)
    {
        EXPECT_TRUE(stack.prepare_layer_list_new());
        std::vector<float> nm;
        const auto& layers = stack.simple_layer_list.layers;
        for (size_t i = 1; i + 1 < layers.size(); ++i)
            nm.push_back(std::round(layers[i].thickness * 1e7f));
        return nm;
    }
    static std::pair<float, float> r_t(Tlayer_controller& stack, float angle)
    {
        float r = -1;
        float t = -1;
        EXPECT_TRUE(stack.prepare_layer_list_new());
        stack.prepare_wavenumber_new(18000, angle);
        EXPECT_EQ(stack.compute_r_t(18000, angle, 0, r, t), 0);
        return {r, t};
    }

    Tlayer_stack_list stacks;
};

TEST(RoughInterface, FormulaGridTextsAndFitParameters)
{
    roughness_layer rough(QStringLiteral("r"));
    EXPECT_FLOAT_EQ(correction_at(rough, 1000), 1.0f);
    EXPECT_FLOAT_EQ(correction_at(rough, 20000), 1.0f);

    EXPECT_TRUE(rough.accept_value(8, QStringLiteral("c1*c2")));
    EXPECT_EQ(rough.string_out(8), "C1*C2");
    EXPECT_TRUE(rough.accept_value(6, QStringLiteral("0.5")));
    EXPECT_TRUE(rough.accept_value(7, QStringLiteral("0.8")));
    EXPECT_FALSE(rough.accept_value(7, QStringLiteral("x")));
    EXPECT_EQ(rough.string_out(6), "    0.5000");
    EXPECT_FLOAT_EQ(correction_at(rough, 1000), 0.4f);
    EXPECT_FLOAT_EQ(correction_at(rough, 5000), 0.4f);

    // A formula that does not parse is refused, and computes as no correction.
    EXPECT_FALSE(rough.accept_value(8, QStringLiteral("C1*(")));
    EXPECT_FLOAT_EQ(correction_at(rough, 1000), 1.0f);

    rough.index_in_stack = 3;
    EXPECT_EQ(rough.name_of_fit_parameter(4), "Stack 1 Layer  3:  Roughness parameter C4");
    rough.set_fit_parameter(4, 2.5f);
    int32_t decimals = 0;
    float value = 0;
    rough.get_fit_parameter(4, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(rough.color_in_list(), 0xC0C0C0u);
}

TEST(RoughInterface, FormulaDialogComesBackUntilTheValuesAreNumbers)
{
    roughness_layer rough(QStringLiteral("r"));
    rough.names[1] = QStringLiteral("width");
    QStringList shown;
    int round = 0;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& form = dynamic_cast<Tgradient_parameter_dialog&>(dialog);
        shown << form.windowTitle() + "|" + form.formula_editor->text() + "|" + form.value_edits[0]->text() + "|" +
                     form.name_edits[1]->text() + "|" + form.explanation3->text();
        form.formula_editor->setText(QStringLiteral("C1+C2"));
        form.value_edits[0]->setText(round == 0 ? QStringLiteral("abc") : QStringLiteral("0.25"));
        form.value_edits[1]->setText(QStringLiteral("0.5"));
        ++round;
        return int(QDialog::Accepted);
    });
    rough.edit();
    install_modal_runner(previous);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Formula parameters|1.0|    1.000000|width|");
    // The invalid value kept its previous one while the dialog came back.
    EXPECT_EQ(shown[1], "Formula parameters|C1+C2|    1.000000|width|");
    EXPECT_FLOAT_EQ(correction_at(rough, 1000), 0.75f);

    // Cancelled: nothing changes.
    const modal_runner cancel = install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    rough.edit();
    install_modal_runner(cancel);
    EXPECT_EQ(rough.formula, "C1+C2");
}

TEST(RoughInterface, StreamsByGeneration)
{
    roughness_layer rough(QStringLiteral("r"));
    rough.accept_value(8, QStringLiteral("C1*C2"));
    rough.p = {0.5f, 0.8f, 3, 4, 5, 6};
    rough.names[0] = QStringLiteral("first");

    for (const float generation : {5.24001f, 3.04f, 3.0f, 1.5f}) {
        SCOPED_TRACE(generation);
        scripted_dialogs().clear();
        roughness_layer back(QStringLiteral("b"));
        field_test_support::load(back, field_test_support::stored(rough, generation), generation);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{});
        EXPECT_FLOAT_EQ(correction_at(back, 1000), 0.4f);
        const bool six = generation >= 3.04f && generation != 3.04f;
        EXPECT_FLOAT_EQ(back.p[2], six ? 3.0f : 1.0f);
        EXPECT_EQ(back.names[0], six ? "first" : "");
    }

    rough.accept_value(8, QStringLiteral("C1*C3"));
    scripted_dialogs().clear();
    roughness_layer back(QStringLiteral("b"));
    field_test_support::load(back, field_test_support::stored(rough, 3.0f), 3.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Problem saving rough interface object:\n\rYou use more than 2 parameters, but this file "
                          "format  3.00 cannot save more than 2 parameters!\n\rPlease use file format 3.04 or "
                          "higher."});
    EXPECT_FLOAT_EQ(back.p[2], 1.0f);
    EXPECT_EQ(back.formula, "C1*C3");
}

TEST_F(CompoundLayers, RoughInterfaceScalesTheBoundaryBelowIt)
{
    materials.add_index("Film", 2.0);
    Tlayer_controller& plain = films({80});
    Tlayer_controller& rough = films({80});
    rough.grid_row = 3;
    rough.new_item(QStringLiteral("Rough interface"));
    ASSERT_EQ(rough.entry(2)->type_id, layer_type::rough_interface);
    // A factor of 1 changes nothing; a factor below 1 lowers the reflectance.
    EXPECT_FLOAT_EQ(r_t(rough, 0).first, r_t(plain, 0).first);
    EXPECT_TRUE(rough.entry(2)->accept_value(8, QStringLiteral("0.5")));
    EXPECT_LT(r_t(rough, 0).first, r_t(plain, 0).first);
}

TEST_F(CompoundLayers, IncludedStackUprightAndInverted)
{
    materials.add_index("Glass", 1.5);
    materials.add_index("Metal", 1.0, 3.0);
    Tlayer_controller& outer = *stacks.new_layer_stack();
    Tlayer_controller& inner = films({10, 20, 30});  // A, B, C top-down
    // Absorbing and asymmetric: the two sides reflect differently.
    dynamic_cast<simple_layer&>(*inner.entry(1)).df_ptr = materials.material_at(1);
    ASSERT_TRUE(outer.add_sublayer(2, &inner));
    auto& include = dynamic_cast<sub_layer_stack&>(*outer.entry(1));
    EXPECT_EQ(include.string_out(1), "Included layer stack");
    EXPECT_EQ(include.string_out(4), inner.name());
    EXPECT_EQ(include.string_out(5), "Not inverted");
    EXPECT_FALSE(include.accept_value(4, QStringLiteral("x")));

    EXPECT_EQ(flattened_nm(outer), (std::vector<float>{30, 20, 10}));
    const auto upright = r_t(outer, 0);
    const auto inner_top = r_t(inner, 0);
    EXPECT_NEAR(upright.first, inner_top.first, 1e-6);
    EXPECT_NEAR(upright.second, inner_top.second, 1e-6);

    include.inverted = true;
    EXPECT_EQ(include.string_out(5), "Inverted");
    EXPECT_EQ(flattened_nm(outer), (std::vector<float>{10, 20, 30}));
    // Upside down the stack reflects from the top what the included one reflects from below.
    const auto inverted = r_t(outer, 0);
    const auto inner_bottom = r_t(inner, 180);
    EXPECT_NEAR(inverted.first, inner_bottom.first, 1e-6);
    EXPECT_NEAR(inverted.second, inner_bottom.second, 1e-6);
    EXPECT_NEAR(inverted.second, inner_top.second, 1e-6);  // reciprocity
    EXPECT_GT(std::abs(inner_bottom.first - inner_top.first), 0.01f);
    EXPECT_LT(inverted.first + inverted.second, 1.0f);
}

TEST_F(CompoundLayers, ScatteringLayerOfAnIncludedStackLeavesOneChannel)
{
    Tlayer_controller& outer = *stacks.new_layer_stack();
    Tlayer_controller& inner = *stacks.new_layer_stack();
    inner.grid_row = 2;
    inner.new_item(QStringLiteral("Scattering layer"));
    ASSERT_TRUE(outer.add_sublayer(2, &inner));
    EXPECT_EQ(inner.get_number_of_channels(), 2);
    EXPECT_EQ(outer.get_number_of_channels(), 1);
    ASSERT_TRUE(outer.prepare_layer_list_new());
    EXPECT_EQ(outer.simple_layer_list.no_channels, 1);
    ASSERT_TRUE(inner.prepare_layer_list_new());
    EXPECT_EQ(inner.simple_layer_list.no_channels, 2);
    // In one channel the scattering layer computes as a plain pane.
    const auto [r, t] = r_t(outer, 0);
    EXPECT_TRUE(std::isfinite(r) && std::isfinite(t));
}

TEST_F(CompoundLayers, InvertedIncludeUsesTheTwinsOfMeasuredCoatings)
{
    Tlayer_controller& outer = *stacks.new_layer_stack();
    Tlayer_controller& inner = *stacks.new_layer_stack();
    inner.grid_row = 2;
    inner.new_item(QStringLiteral("Plate (measured spectra)"));
    auto& plate = dynamic_cast<Plate_measured&>(*inner.entry(1));
    std::fill(plate.my_data->transmittance.begin(), plate.my_data->transmittance.end(), 0.5f);
    std::fill(plate.my_data->reflectance_top.begin(), plate.my_data->reflectance_top.end(), 0.3f);
    std::fill(plate.my_data->reflectance_bottom.begin(), plate.my_data->reflectance_bottom.end(), 0.1f);
    ASSERT_TRUE(outer.add_sublayer(2, &inner));
    dynamic_cast<sub_layer_stack&>(*outer.entry(1)).inverted = true;

    ASSERT_TRUE(outer.prepare_layer_list_new());
    const flattened_layer& twin = outer.simple_layer_list.layers[1];
    EXPECT_EQ(twin.type_id, layer_type::inverted_measured_coating);
    EXPECT_EQ(twin.original_type_id, layer_type::plate_measured);
    EXPECT_EQ(twin.entry, plate.myself_inverted.get());
    const auto [r, t] = r_t(outer, 0);
    EXPECT_NEAR(r, 0.1f, 1e-6);
    EXPECT_NEAR(t, 0.5f, 1e-6);
    EXPECT_NEAR(r_t(outer, 180).first, 0.3f, 1e-6);
}

TEST_F(CompoundLayers, CyclesAreRefusedAndNeverFollowed)
{
    Tlayer_controller& first = *stacks.new_layer_stack();
    Tlayer_controller& second = *stacks.new_layer_stack();
    const QString refusal = QStringLiteral("Error! You cannot enter a layer stack as a sublayer in itself.");
    EXPECT_FALSE(first.add_sublayer(2, &first));
    ASSERT_TRUE(first.add_sublayer(2, &second));
    scripted_dialogs().clear();
    EXPECT_FALSE(second.add_sublayer(2, &first));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{refusal});
    EXPECT_EQ(second.count(), 2);

    // A cycle as a file may hold it: reported by the flattening, which ends.
    second.grid_row = 2;
    second.new_item(QStringLiteral("Include layer stack"));
    auto& back_link = dynamic_cast<sub_layer_stack&>(*second.last_layer);
    back_link.the_pointer = &first;
    EXPECT_FALSE(first.prepare_layer_list_new() && configuration_still_ok);
    EXPECT_FALSE(configuration_still_ok);
    EXPECT_EQ(board_lines(), QStringList{refusal});
    first.prepare_wavenumber(18000, 0);
    EXPECT_FLOAT_EQ(first.sheet_resistance(), 1e20f);
}

TEST_F(CompoundLayers, StoredIndexIsRenewedAndCheckedOnLoading)
{
    for (int i = 0; i < 3; ++i)
        stacks.new_layer_stack();
    sub_layer_stack include(QStringLiteral("i"));
    include.the_list = &stacks;
    include.the_pointer = stacks.stack(2);
    include.inverted = true;
    const QByteArray bytes = field_test_support::stored(include, 5.24001f);

    sub_layer_stack back(QStringLiteral("b"));
    back.the_list = &stacks;
    field_test_support::load(back, bytes, 5.24001f);
    back.update_after_loading();
    EXPECT_EQ(back.included(), stacks.stack(2));
    EXPECT_TRUE(back.inverted);
    sub_layer_stack old(QStringLiteral("o"));
    field_test_support::load(old, field_test_support::stored(include, 2.7f), 2.7f);
    EXPECT_FALSE(old.inverted);

    scripted_dialogs().clear();
    back.the_index = 5;
    back.update_after_loading();
    EXPECT_EQ(back.included(), nullptr);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning: Included layer stack assignment failed.\n\rLayer stack does not exist. Index of "
                          "stack: 5"});
    EXPECT_EQ(back.color_in_list(), 0xC0C0C0u);
    EXPECT_FLOAT_EQ(back.sheet_resistance(), 1e20f);

    scripted_dialogs().clear();
    sub_layer_stack lonely(QStringLiteral("l"));
    field_test_support::stored(lonely, 5.24001f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error - included layer stack object has no assigned layer stack list."});
}

TEST_F(CompoundLayers, ScatteringLayerStaysIncoherent)
{
    auto stack = stack_of({"Halfspace", "Scattering layer", "Halfspace"});
    auto& layer = dynamic_cast<scattering_layer&>(*stack->entry(1));
    EXPECT_EQ(layer.scattering_properties->name(), "KM scatterer");
    EXPECT_FLOAT_EQ(layer.required_object_generation, 3.56f);
    scripted_dialogs().clear();
    EXPECT_TRUE(layer.accept_value(2, QString()));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Scattering layers must be incoherent at present - sorry, you cannot change this option."});
    EXPECT_EQ(layer.string_out(5), "Incoherent");
    layer.accept_value(3, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(layer.thickness, 2e-4f);

    // The stack's own scattering layer switches two channels on; without scattering it passes
    // what an absorbing layer passes, and says so once.
    message_board->clear();
    ASSERT_TRUE(stack->prepare_layer_list_new());
    EXPECT_EQ(stack->simple_layer_list.no_channels, 2);
    stack->prepare_wavenumber_new(18000, 0);
    float r = 0;
    float t = 0;
    EXPECT_EQ(stack->compute_r_t(18000, 0, 0, r, t), 0);
    EXPECT_TRUE(std::isfinite(r) && std::isfinite(t));
    EXPECT_LE(r + t, 1.0f + 1e-6f);

    auto back = stack_of({});
    field_test_support::load(*back, field_test_support::stored(*stack, 5.24001f), 5.24001f);
    auto& read = dynamic_cast<scattering_layer&>(*back->entry(1));
    EXPECT_FLOAT_EQ(read.thickness, 2e-4f);
    EXPECT_FALSE(read.coherent);
}

TEST_F(CompoundLayers, AnisotropicLayerHoldsTwoMaterials)
{
    nv_dielectric_function& film = materials.add_index("Film", 2.0);
    auto stack = stack_of({"Halfspace", "Anisotropic layer", "Halfspace"});
    auto& layer = dynamic_cast<anisotropic_layer&>(*stack->entry(1));
    EXPECT_TRUE(layer.ok());
    EXPECT_EQ(layer.df_ptr, nullptr);
    EXPECT_EQ(layer.string_out(2), "see parameters");
    EXPECT_EQ(layer.string_out(3), "      1.0000 micron");
    layer.aniso_data->particle_df = &film;
    layer.update_dielectric_functions(18000, 0);
    EXPECT_FLOAT_EQ(layer.re_epsilon, 1.0f);
    EXPECT_FLOAT_EQ(layer.re_epsilon2, 4.0f);
    scripted_dialogs().clear();
    EXPECT_FALSE(stack->delete_ok(&film));
    EXPECT_FALSE(stack->delete_ok(materials.vacuum()));
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);

    auto back = stack_of({});
    field_test_support::load(*back, field_test_support::stored(*stack, 5.24001f), 5.24001f);
    auto& read = dynamic_cast<anisotropic_layer&>(*back->entry(1));
    EXPECT_EQ(read.aniso_data->particle_df, &film);
    EXPECT_EQ(read.aniso_data->matrix_df, materials.vacuum());

    // A position the list does not hold leaves the slot empty; a kind name that differs warns.
    QByteArray bytes = field_test_support::stored(*stack, 5.24001f);
    materials.materials.back() = std::make_unique<Tvacuum>();
    scripted_dialogs().clear();
    auto changed = stack_of({});
    field_test_support::load(*changed, bytes, 5.24001f);
    EXPECT_TRUE(dynamic_cast<anisotropic_layer&>(*changed->entry(1)).ok());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning! Dielectric function of layer not found in DF list!"});
    materials.materials.pop_back();
    auto missing = stack_of({});
    field_test_support::load(*missing, bytes, 5.24001f);
    EXPECT_FALSE(dynamic_cast<anisotropic_layer&>(*missing->entry(1)).ok());
}

}  // namespace
