/*
 * Checks materials that build the real part of their data from the imaginary part by a
 * Kramers-Kronig transform, and the variant that shifts the real part to 0 at the first grid
 * point. Materials get a grid and terms in code and are compared with an analytic oscillator, an
 * ordinary model or a reloaded copy. The same materials are then nested as terms in an outer
 * model, where fit parameters pass inwards and susceptibility values come out. A change inside
 * reaches the outer data through the inner list's data_changed mark and the next recalc().
 */
#include "materials/kkr_df.h"
#include "materials/kkr_suscept.h"

#include "foundation/message_board.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/constant_terms.h"
#include "materials/df_list.h"
#include "materials/formula_terms.h"
#include "materials/interband_terms.h"
#include "materials/tests/term_test_support.h"
#include "materials/tests/test_helpers.h"
#include "objects/fields/range_dialog.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kkr_test {

// The imaginary part of a harmonic oscillator at position 3000, strength 2000 and damping 200 as
// a free formula.
void harmonic_imaginary_part(free_formula& term)
{
    // Entry 1 takes the formula text, entries 2 to 4 the constants C1 to C3, here strength,
    // position and damping. At X = 3000 the squared difference vanishes and the value is
    // C1*C1/(X*C3) = 4000000/600000, about 6.67.
    term.accept_value(1, QStringLiteral("C1*C1*X*C3/((C2*C2-X*X)^2+(X*C3)^2)"));
    term.accept_value(2, QStringLiteral("2000"));
    term.accept_value(3, QStringLiteral("3000"));
    term.accept_value(4, QStringLiteral("200"));
}

// The closed form that the transform has to reproduce. The negative imaginary part of the
// denominator makes the result's imaginary part positive, equal to the formula above. At nu = 0 it
// is 4000000/9000000, about 0.444; no 1 for vacuum is added.
std::complex<double> harmonic(double nu)
{
    return 2000.0 * 2000.0 / std::complex<double>(3000.0 * 3000.0 - nu * nu, -nu * 200.0);
}

class KkrTest : public ::testing::Test {
protected:
    // A fresh board for each test matters because the point count test counts the lines on it.
    void SetUp() override { create_message_board(); }
    void TearDown() override { destroy_message_board(); }
};

}  // namespace kkr_test

using namespace kkr_test;

TEST_F(KkrTest, construction_and_the_materials_list_kinds)
{
    nv_KKR_df plain(QStringLiteral("kkr"));
    EXPECT_EQ(plain.type_spec.text(), QStringLiteral("KKR dielectric function"));
    EXPECT_EQ(plain.min, 0.0f);
    EXPECT_EQ(plain.max, 250000.0f);
    EXPECT_EQ(plain.no_points, 2048);
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::wavenumber);
    nv_KKR_df_zero zero(QStringLiteral("kkr2"));
    EXPECT_EQ(zero.type_spec.text(), QStringLiteral("KKR dielectric function (II)"));
    TKKR_df older;
    EXPECT_EQ(older.name(), QStringLiteral("KKR dielectric function"));
    // Without terms every variant is vacuum over its whole grid (n = 1, not 0), the shifted one too.
    TKKR_df_zero older_zero;
    // The real part is first filled with 5, so the check passes only if recalc() really writes it.
    // Comparing whole vectors also demands exactly no_points values in both arrays.
    const auto vacuum = [](auto& material) {
        material.real_data.assign(material.real_data.size(), 5.0f);
        material.recalc();
        const size_t n = size_t(material.no_points);
        return material.real_data == std::vector<float>(n, 1.0f) && material.imag_data == std::vector<float>(n, 0.0f);
    };
    EXPECT_TRUE(vacuum(plain));
    EXPECT_TRUE(vacuum(zero));
    EXPECT_TRUE(vacuum(older));
    EXPECT_TRUE(vacuum(older_zero));

    Tdf_list list;
    EXPECT_NE(dynamic_cast<nv_KKR_df*>(&add_material(list, QStringLiteral("KKR dielectric function"), "A")), nullptr);
    // The list chooses the class from the kind's text, so this string has to match the type name
    // checked two lines further on.
    auto* variant = dynamic_cast<TKKR_df_zero*>(&add_material(list, QStringLiteral("KKR dielectric function (II)"), "B"));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->type_spec.text(), QStringLiteral("KKR dielectric function (II)"));
    EXPECT_EQ(variant->no_points, 2048);
}

TEST_F(KkrTest, reconstructs_the_real_part_of_a_harmonic_oscillator)
{
    for (bool shifted : {false, true}) {
        std::unique_ptr<nv_KKR_df> model = shifted ? std::make_unique<nv_KKR_df_zero>(QStringLiteral("z"))
                                                   : std::make_unique<nv_KKR_df>(QStringLiteral("k"));
        harmonic_imaginary_part(add_term<free_formula>(*model, "Free formula for imag. part"));
        // No recalc() stands between this call and the comparisons, so the arrays must hold the
        // results for the 512 points once it returns. 512 is a power of two, as the transform
        // needs.
        model->set_range(0.0f, 10000.0f, 512, spec_unit_type::wavenumber);
        double worst = 0;
        for (int32_t i = 0; i < 512; ++i) {
            const double nu = model->wavenumber_from_point(i);
            const std::complex<double> expected = harmonic(nu);
            // The tolerance is relative above 1 and absolute below: near the peak of 6.67 it is
            // about 0.00007, in the far wings 0.00001.
            EXPECT_NEAR(model->imag_data[size_t(i)], expected.imag(), 1e-5 * std::max(1.0, expected.imag()));
            // Points above 8000 are left out because a Kramers-Kronig integral cut off at 10000 is
            // least accurate near the cut. The shifted variant is left out because its real part
            // differs from the closed form by a constant.
            if (nu <= 8000 && !shifted)
                worst = std::max(worst, std::fabs(model->real_data[size_t(i)] - expected.real()));
        }
        if (shifted)
            EXPECT_EQ(model->real_data[0], 0.0f);
        else
            EXPECT_LT(worst, 0.05);

        // The explicit value omits the transformation: only the imaginary part.
        float re = 1, im = 0;
        // re starts at 1 so that the 0 expected below must have been written by the call.
        model->calculate_explicitly(model->wavenumber_from_point(100), re, im);
        EXPECT_EQ(re, 0.0f);
        EXPECT_NE(re, model->real_data[100]);
        EXPECT_EQ(im, model->imag_data[100]);
    }
}

TEST_F(KkrTest, without_flagged_terms_it_is_the_ordinary_model)
{
    nv_df_model ordinary(QStringLiteral("o"));
    nv_KKR_df plain(QStringLiteral("p"));
    nv_KKR_df_zero zero(QStringLiteral("z"));
    for (nv_df_model* model : std::initializer_list<nv_df_model*>{&ordinary, &plain, &zero}) {
        // All three models get the same grid and the same terms, so a difference in the data can
        // only come from the model class.
        model->set_range(500.0f, 5000.0f, 64, spec_unit_type::wavenumber);
        add_term<dielectric_background>(*model, "Dielectric background").real_p = 2.0f;
        add_term<damp_harm_osc>(*model, "Harmonic oscillator");
        add_term<drude_model>(*model, "Drude model");
        model->recalc();
    }
    EXPECT_EQ(plain.real_data, ordinary.real_data);
    EXPECT_EQ(plain.imag_data, ordinary.imag_data);
    EXPECT_EQ(zero.imag_data, ordinary.imag_data);
    // If the ordinary model started at 0, shifted and unshifted data would be equal and the loop
    // below would prove nothing. With a first value of -3, a later 2 has to become 5 in the
    // shifted model.
    ASSERT_NE(ordinary.real_data[0], 0.0f);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(zero.real_data[i], ordinary.real_data[i] - ordinary.real_data[0]);

}

TEST_F(KkrTest, point_counts_the_transform_cannot_take)
{
    scripted_modal_runner runner;
    nv_KKR_df model(QStringLiteral("m"));
    // The Tauc-Lorentz term is what makes the transform, and with it the point count, matter here;
    // a background alone would not need it.
    add_term<tauc_lorentz>(model, "Tauc-Lorentz model");
    add_term<dielectric_background>(model, "Dielectric background");

    // The range dialog refuses them and keeps the grid.
    runner.queue([](QDialog& d) {
        type_into(dynamic_cast<Trange_dialog&>(d).no_points_editor, QStringLiteral("1000"));
        click(dynamic_cast<Trange_dialog&>(d).OK_button);
    });
    // The refusal shows in three places: the false result, the unchanged default of 2048 points
    // and exactly one message.
    EXPECT_FALSE(model.do_range_dialog(0));
    EXPECT_EQ(model.no_points, 2048);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Number of points must be a power of two for the Kramers-Kronig transform"});

    // A grid set otherwise is computed without the transform, and said once on the board.
    model.set_range(0.0f, 100000.0f, 1000, spec_unit_type::wavenumber);
    model.recalc();
    // Without the transform the real part stays at the constant 1, although the Tauc-Lorentz term
    // does fill the imaginary part.
    for (size_t i = 0; i < 1000; ++i)
        EXPECT_EQ(model.real_data[i], 1.0f);
    EXPECT_GT(model.imag_data[300], 0.0f);
    const QStringList lines = message_board->lines().filter(QStringLiteral("power of two"));
    EXPECT_EQ(lines.size(), 1);
    // Still the single message from the range dialog: the notice about the computed grid goes to
    // the board and opens no dialog.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // A stored material with such a count loads, and says so once however often it recomputes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    model.store_config(buffer);
    nv_KKR_df loaded(QStringLiteral("loaded"));
    QBuffer in;
    in.setData(buffer.data());
    in.open(QIODevice::ReadOnly);
    // The version is a global that load_config() depends on. It is set to the program's own
    // version because the stream was just written in that layout, and put back afterwards for
    // other tests.
    const float saved = file_object_version;
    file_object_version = program_object_version;
    loaded.load_config(in);
    file_object_version = saved;
    EXPECT_EQ(loaded.no_points, 1000);
    loaded.recalc();
    loaded.recalc();
    EXPECT_EQ(loaded.real_data, model.real_data);
    // One line from the first model and one from the loaded one, although the latter was loaded
    // and then recomputed twice.
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("power of two")).size(), 2);
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // 0 has to be refused explicitly, since the usual bit test n & (n - 1) would let it pass; 1
    // counts as two to the power 0.
    EXPECT_FALSE(kkr_point_count_ok(1000));
    EXPECT_FALSE(kkr_point_count_ok(0));
    EXPECT_TRUE(kkr_point_count_ok(1));
    EXPECT_TRUE(kkr_point_count_ok(512));
}

TEST_F(KkrTest, kkr_terms_walk_the_inner_fit_parameters)
{
    nv_df_model outer(QStringLiteral("outer"));
    outer.set_range(1000.0f, 40000.0f, 40, spec_unit_type::wavenumber);
    auto& term = add_term<KKR_suscept>(outer, "KKR susceptibility");
    EXPECT_EQ(term.the_kkr_df->name(), QStringLiteral("KKR reconstruction"));
    EXPECT_EQ(term.the_kkr_df->owner, outer.suscept_list.get());
    EXPECT_EQ(term.no_of_fit_parameters(), 0);
    outer.recalc();
    // An empty inner material contributes exactly 0, so the term leaves the outer sum unchanged.
    EXPECT_EQ(chi(term, 20000.0f), std::complex<double>(0, 0));

    auto& tl = add_term<tauc_lorentz>(*term.the_kkr_df, "Tauc-Lorentz model");
    tl.change_name(QStringLiteral("TL"));
    add_term<drude_model>(*term.the_kkr_df, "Drude model");
    // Parameters are numbered from 1 straight through the inner terms in the order they were
    // added, so number 2 is a Tauc-Lorentz one and number 5 already belongs to the Drude term. A
    // number past the end, such as 7, gives an empty name.
    EXPECT_EQ(term.no_of_fit_parameters(), 6);
    EXPECT_EQ(term.name_of_fit_parameter(5), QStringLiteral("DR: plasma frequency"));
    EXPECT_EQ(term.name_of_fit_parameter(2), QStringLiteral("TL: strength"));
    EXPECT_EQ(term.name_of_fit_parameter(7), QString());
    int32_t decimals = 0;
    float value = 0;
    term.get_fit_parameter(4, decimals, value);
    EXPECT_EQ(value, 10000.0f);

    // Setting a parameter through the term marks the inner list, and the next preparation
    // recomputes; the outer model then sees the inner material's values.
    term.the_kkr_df->suscept_list->data_changed = false;
    term.set_fit_parameter(2, 20.0f);
    EXPECT_EQ(tl.strength, 20.0f);
    EXPECT_TRUE(term.the_kkr_df->suscept_list->data_changed);
    outer.recalc();
    EXPECT_FALSE(term.the_kkr_df->suscept_list->data_changed);
    float re = 0, im = 0;
    term.the_kkr_df->interpol(15000.0f, re, im);
    // The term must pass on exactly what the inner material interpolates at this wavenumber, hence
    // equality without tolerance.
    EXPECT_EQ(chi(term, 15000.0f), std::complex<double>(re, im));
    EXPECT_GT(im, 0.0f);
    EXPECT_NE(re, 0.0f);

    KKR_suscept_II second;
    EXPECT_NE(dynamic_cast<nv_KKR_df_zero*>(second.the_kkr_df.get()), nullptr);
    EXPECT_EQ(second.the_kkr_df->name(), QStringLiteral("KKR DF"));
    EXPECT_EQ(second.type_spec.text(), QStringLiteral("KKR susceptibility (II)"));
    // Inside a term an empty term list is no vacuum: it adds nothing.
    EXPECT_EQ(second.the_kkr_df->real_data, std::vector<float>(2048, 0.0f));
    EXPECT_EQ(second.the_kkr_df->imag_data, std::vector<float>(2048, 0.0f));
}

TEST_F(KkrTest, models_with_every_new_kind_round_trip_their_stream)
{
    nv_df_model model(QStringLiteral("all"));
    auto& kkr = add_term<KKR_suscept_II>(model, "KKR susceptibility (II)");
    add_term<ojl>(*kkr.the_kkr_df, "OJL interband transition").e0 = 15000.0f;
    add_term<campi>(*kkr.the_kkr_df, "Campi-Coriasso model");
    add_term<ojl2>(*kkr.the_kkr_df, "OJL2 interband transition");
    harmonic_imaginary_part(add_term<free_formula>(*kkr.the_kkr_df, "Free formula for imag. part"));
    add_term<const_refr_index>(model, "Constant refractive index").the_value = 1.4f;
    add_term<liberty>(model, "Formula").accept_value(1, QStringLiteral("X/1E4"));
    add_term<liberty_nk>(model, "Formula for n and k");
    add_term<imported>(model, "Imported data");
    add_term<dielectric_background>(model, "Dielectric background");
    // Terms added here leave the inner list unmarked: the mark makes the inner material follow.
    kkr.the_kkr_df->suscept_list->data_changed = true;
    model.recalc();
    // Guards the final comparison, which two arrays of zeros would also pass.
    EXPECT_GT(model.imag_data[0], 0.0f);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    model.store_config(buffer);
    nv_df_model copy(QStringLiteral("copy"));
    QBuffer in;
    in.setData(buffer.data());
    in.open(QIODevice::ReadOnly);
    const float saved = file_object_version;
    file_object_version = program_object_version;
    copy.load_config(in);
    file_object_version = saved;
    // Loading must consume exactly the bytes that were stored; a term reading too few or too many
    // would shift everything after it.
    EXPECT_EQ(in.pos(), buffer.data().size());
    ASSERT_EQ(copy.suscept_list->count(), model.suscept_list->count());
    // Terms are counted from 0 here, unlike fit parameters, and keep their order, so the KKR term
    // added first is term 0.
    auto* kkr_copy = dynamic_cast<KKR_suscept_II*>(copy.suscept_list->term(0));
    ASSERT_NE(kkr_copy, nullptr);
    EXPECT_EQ(kkr_copy->the_kkr_df->suscept_list->count(), 4);
    EXPECT_EQ(dynamic_cast<ojl&>(*kkr_copy->the_kkr_df->suscept_list->term(0)).e0, 15000.0f);
    // The copy's inner list is not marked by hand as the model's was, so loading itself has to
    // leave the inner material ready for use.
    copy.recalc();
    EXPECT_EQ(copy.real_data, model.real_data);
    EXPECT_EQ(copy.imag_data, model.imag_data);
}
