// The concentration gradient and its profile.
#include "layers/concentration_gradient.h"

#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "layers/gradient_parameter_dialog.h"
#include "layers/tests/controller_fixture.h"
#include "objects/tests/field_test_support.h"
#include "materials/mixing_models.h"
#include "materials/mixture_binding.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The profile of the formula, recomputed.
void profile(concentration_gradient& gradient, const QString& formula)
{
    gradient.gradient_definition().set_formula(formula);
    gradient.gradient_definition().recalc();
}

std::vector<float> fractions(concentration_gradient& gradient)
{
    std::vector<float> f;
    for (int32_t i = 1; i <= gradient.no_sublayers; ++i)
        f.push_back(gradient.volume_fraction(i));
    return f;
}

class ConcentrationGradient : public controller_test {};

TEST_F(ConcentrationGradient, CreationGridAndProfile)
{
    auto stack = stack_of({"Halfspace", "Concentration gradient", "Halfspace"});
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(1));
    EXPECT_FLOAT_EQ(gradient.thickness, 0);
    EXPECT_FALSE(gradient.coherent);
    EXPECT_EQ(gradient.thickness_unit, "");
    EXPECT_EQ(gradient.string_out(5), "");
    EXPECT_EQ(gradient.string_out(6), "     3");
    EXPECT_EQ(gradient.string_out(2), materials.vacuum()->name());
    EXPECT_EQ(gradient.gradient_definition().windowTitle(), "Gradient definition");
    EXPECT_EQ(gradient.constants.names[0], "Noname");

    EXPECT_TRUE(gradient.accept_value(3, QStringLiteral("0.3")));
    EXPECT_EQ(gradient.string_out(3), "      0.3000 micron");
    EXPECT_FALSE(gradient.accept_value(3, QStringLiteral("x")));
    EXPECT_FALSE(gradient.accept_value(6, QStringLiteral("2.5")));
    EXPECT_FALSE(gradient.accept_value(6, QStringLiteral("10001")));
    EXPECT_FALSE(gradient.accept_value(2, QStringLiteral("1")));
    EXPECT_EQ(gradient.no_sublayers, 3);

    profile(gradient, QStringLiteral("X"));
    const std::vector<float> f = fractions(gradient);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_NEAR(f[0], 1.0f / 6, 1e-6);
    EXPECT_NEAR(f[1], 0.5f, 1e-6);
    EXPECT_NEAR(f[2], 5.0f / 6, 1e-6);

    // Values beyond 0 .. 1 are clipped point by point; a formula that does not parse is refused.
    profile(gradient, QStringLiteral("3*X-1"));
    EXPECT_FLOAT_EQ(gradient.gradient_definition().y_data.front(), 0);
    EXPECT_FLOAT_EQ(gradient.gradient_definition().y_data.back(), 1);
    scripted_dialogs().clear();
    profile(gradient, QStringLiteral("X*("));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in formula"});
    EXPECT_FLOAT_EQ(gradient.gradient_definition().y_data.back(), 1);

    // Without sublayers: 0.5, the grey, and nothing in the flattened stack.
    gradient.accept_value(6, QStringLiteral("0"));
    EXPECT_FLOAT_EQ(gradient.volume_fraction(1), 0.5f);
    EXPECT_EQ(gradient.layer_color(1), 0xC0C0C0u);
    ASSERT_TRUE(stack->prepare_layer_list_new());
    EXPECT_EQ(stack->simple_layer_list.layers.size(), 2u);
}

TEST_F(ConcentrationGradient, SublayersInTheFlattenedStack)
{
    auto stack = stack_of({"Halfspace", "Concentration gradient", "Halfspace"});
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(1));
    gradient.thickness = 6e-5f;
    ASSERT_TRUE(stack->prepare_layer_list_new());
    ASSERT_EQ(stack->simple_layer_list.layers.size(), 5u);
    // Bottom-up: sublayer 3 first.
    EXPECT_EQ(stack->simple_layer_list.layers[1].entry, gradient.sub_stack[2].get());
    EXPECT_EQ(stack->simple_layer_list.layers[3].entry, gradient.sub_stack[0].get());
    EXPECT_FLOAT_EQ(stack->simple_layer_list.layers[2].thickness, 2e-5f);

    gradient.accept_value(6, QStringLiteral("5"));
    gradient.update_no_of_sublayers();
    ASSERT_EQ(gradient.sub_stack.size(), 5u);
    simple_layer* kept = gradient.sub_stack[0].get();
    gradient.thickness = 1e-4f;
    gradient.update_no_of_sublayers();
    EXPECT_EQ(gradient.sub_stack[0].get(), kept);
    EXPECT_FLOAT_EQ(kept->thickness, 2e-5f);
    EXPECT_EQ(kept->my_text, materials.vacuum()->name());
}

TEST_F(ConcentrationGradient, FitParameters)
{
    auto stack = stack_of({"Halfspace", "Simple layer", "Concentration gradient", "Halfspace"});
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(2));
    EXPECT_EQ(gradient.name_of_fit_parameter(2), "Stack 1 Layer  3: Noname");
    EXPECT_EQ(gradient.name_of_fit_parameter(1), "Stack 1 Layer  3: Thickness");
    EXPECT_EQ(gradient.name_of_fit_parameter(9), "Stack 1 Layer  3: Number of sublayers");

    profile(gradient, QStringLiteral("C1"));
    gradient.set_fit_parameter(2, 0.25f);  // recomputes the profile at once
    EXPECT_FLOAT_EQ(gradient.volume_fraction(2), 0.25f);
    int32_t decimals = 0;
    float value = 0;
    gradient.get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 6);
    EXPECT_FLOAT_EQ(value, 0.25f);

    for (const auto& [set, expected] : {std::pair{4.5f, 4}, std::pair{5.5f, 6}, std::pair{-3.0f, 0},
                                        std::pair{1e9f, concentration_gradient::max_sublayers}}) {
        gradient.set_fit_parameter(9, set);
        EXPECT_EQ(gradient.no_sublayers, expected) << set;
    }
    gradient.set_fit_parameter(1, 0.5f);
    EXPECT_FLOAT_EQ(gradient.thickness, 0.5e-4f);
    EXPECT_TRUE(gradient.fit_parameter_is_level(1, 1));
    EXPECT_FALSE(gradient.fit_parameter_is_standard(2));
}

TEST_F(ConcentrationGradient, StreamKeepsTheProfile)
{
    auto stack = stack_of({"Halfspace", "Concentration gradient", "Halfspace"});
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(1));
    gradient.accept_value(6, QStringLiteral("7"));
    gradient.thickness = 2e-5f;
    gradient.constants.d = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    gradient.constants.names[5] = QString(40, QLatin1Char('n'));
    profile(gradient, QStringLiteral("X*C2"));
    // The constants set before the profile's window was first built are those its formula used.
    EXPECT_NEAR(gradient.volume_fraction(1), 0.2f * 0.5f / 7, 1e-5);

    auto back = stack_of({});
    field_test_support::load(*back, field_test_support::stored(*stack, 5.24001f), 5.24001f);
    auto& read = dynamic_cast<concentration_gradient&>(*back->entry(1));
    EXPECT_EQ(read.no_sublayers, 7);
    EXPECT_FLOAT_EQ(read.thickness, 2e-5f);
    EXPECT_FLOAT_EQ(read.constants.d[1], 0.2f);
    EXPECT_EQ(read.constants.names[5], QString(30, QLatin1Char('n')));
    EXPECT_EQ(read.gradient_definition().formula(), "X*C2");
    EXPECT_FLOAT_EQ(read.volume_fraction(7), gradient.volume_fraction(7));
}

TEST_F(ConcentrationGradient, ParametersDialogAndColours)
{
    auto stack = stack_of({"Halfspace", "Concentration gradient", "Halfspace"});
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(1));
    Tgradient_definition& profile_window = gradient.gradient_definition();
    QStringList texts;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& form = dynamic_cast<Tgradient_parameter_dialog&>(dialog);
        texts << form.windowTitle() << form.explanation1->text() << form.formula_label->text()
              << form.explanation2->text() << form.explanation3->text() << form.name_edits[0]->text();
        form.formula_editor->setText(QStringLiteral("C1*X"));
        form.value_edits[0]->setText(QStringLiteral("0.5"));
        form.name_edits[0]->setText(QString(35, QLatin1Char('a')));
        return int(QDialog::Accepted);
    });
    profile_window.edit_parameters();
    install_modal_runner(previous);
    EXPECT_EQ(texts, (QStringList{"Formula parameters", "Enter your formula for the concentration vs. depth below.",
                                  "Y(X,C1,...,C6)=",
                                  "The symbol X represents the relative position inside the gradient layer.",
                                  "X=0 is at the top, X=1 at the bottom of the layer.", "Noname"}));
    EXPECT_EQ(profile_window.formula(), "C1*X");
    EXPECT_FLOAT_EQ(gradient.constants.d[0], 0.5f);
    EXPECT_EQ(gradient.constants.names[0], QString(30, QLatin1Char('a')));
    EXPECT_EQ(profile_window.plotpara.x_axis.text, "Total layer");
    EXPECT_EQ(profile_window.plotpara.y_axis.text, "Volume fraction");

    // The profile is computed by "Go!" or a constant's fit parameter, not by the dialog.
    profile_window.recalc();
    gradient.accept_value(6, QStringLiteral("2"));
    EXPECT_NEAR(gradient.volume_fraction(1), 0.125f, 1e-6);
    // Without a material of either model: a grey of the fraction.
    gradient.df_ptr = nullptr;
    EXPECT_EQ(gradient.layer_color(1), 223u + 256u * 223u + 65536u * 223u);
}

// A table material of constant eps over 1000 ... 2000 1/cm.
generic_keldo_object& constant_eps(Tdf_list& list, const QString& name, float re, float im)
{
    auto& material = dynamic_cast<nv_dielectric_function&>(
        add_material(list, QStringLiteral("Imported dielectric function"), name));
    material.set_range(1000.0f, 2000.0f, 11, spec_unit_type::wavenumber);
    std::fill(material.real_data.begin(), material.real_data.end(), re);
    std::fill(material.imag_data.begin(), material.imag_data.end(), im);
    return material;
}

// Host and particle at the list positions 1 and 2.
nv_brugge_df& bruggeman(Tdf_list& list, const QString& name, float fraction)
{
    auto& mixture = dynamic_cast<nv_brugge_df&>(add_material(list, QStringLiteral("Bruggeman model"), name));
    mixture.set_range(1000.0f, 2000.0f, 11, spec_unit_type::wavenumber);
    mixture.set_temporary_indexes(1, 2);
    mixture.assign_volume_fraction(fraction);
    mixture.update_after_loading();
    mixture.recalc();
    return mixture;
}

TEST_F(ConcentrationGradient, EqualsTheStackOfExplicitMixtureLayers)
{
    Tdf_list list;
    ASSERT_EQ(list.count(), 1);  // the vacuum
    constant_eps(list, QStringLiteral("Host"), 2.25f, 0.0f);
    constant_eps(list, QStringLiteral("Absorber"), 4.0f, 3.0f);
    nv_brugge_df& mixture = bruggeman(list, QStringLiteral("Gradient"), 0.35f);
    scripted_dialogs().clear();

    Tlayer_controller graded;
    graded.the_df_list = &list;
    Tlayer_controller layered;
    layered.the_df_list = &list;
    for (const QString& kind : {QStringLiteral("Halfspace"), QStringLiteral("Concentration gradient"),
                                QStringLiteral("Halfspace")}) {
        graded.grid_row = 0;
        graded.new_item(kind);
    }
    auto& gradient = dynamic_cast<concentration_gradient&>(*graded.entry(1));
    gradient.df_ptr = &mixture;
    gradient.thickness = 5e-5f;
    gradient.accept_value(6, QStringLiteral("5"));
    profile(gradient, QStringLiteral("X"));

    layered.grid_row = 0;
    layered.new_item(QStringLiteral("Halfspace"));
    for (int b = 1; b <= 5; ++b) {
        layered.grid_row = 0;
        layered.new_item(QStringLiteral("Simple layer"));
        auto& layer = dynamic_cast<simple_layer&>(*layered.last_layer);
        layer.thickness = 1e-5f;
        layer.df_ptr = &bruggeman(list, QStringLiteral("Layer ") + QString::number(b), (b - 0.5f) / 5);
    }
    layered.grid_row = 0;
    layered.new_item(QStringLiteral("Halfspace"));
    for (Tlayer_controller* stack : {&graded, &layered}) {
        dynamic_cast<simple_layer&>(*stack->entry(0)).df_ptr = list.item(0);
        dynamic_cast<simple_layer&>(*stack->entry(stack->count() - 1)).df_ptr = list.item(0);
    }

    for (float wavenumber : {1200.0f, 1500.0f, 1900.0f})
        for (float angle : {0.0f, 40.0f, 150.0f})
            for (uint8_t polarization : {0, 1}) {
                SCOPED_TRACE(testing::Message() << wavenumber << " " << angle << " " << int(polarization));
                float r[2] = {-1, -1};
                float t[2] = {-1, -1};
                int k = 0;
                for (Tlayer_controller* stack : {&graded, &layered}) {
                    ASSERT_TRUE(stack->prepare_layer_list_new());
                    stack->prepare_wavenumber_new(wavenumber, angle);
                    stack->compute_r_t(wavenumber, angle, polarization, r[k], t[k]);
                    ++k;
                }
                EXPECT_NEAR(r[0], r[1], 1e-5);
                EXPECT_NEAR(t[0], t[1], 1e-5);
                EXPECT_GT(1 - r[0] - t[0], 0.01f);  // the metal absorbs
                EXPECT_GT(r[0], 0.001f);
            }
    // A sublayer's colour is the mixture's list colour at its fraction; the fraction is back after.
    const color_ref middle = gradient.layer_color(3);
    mixture.set_fit_parameter(1, 0.5f);
    mixture.update_color();
    EXPECT_EQ(middle, mixture.color_in_list);
    mixture.set_fit_parameter(1, 0.35f);
    gradient.layer_color(1);
    // The mixture's own fraction is back.
    int32_t decimals = 0;
    float fraction = 0;
    mixture.get_fit_parameter(1, decimals, fraction);
    EXPECT_FLOAT_EQ(fraction, 0.35f);
}

}  // namespace
