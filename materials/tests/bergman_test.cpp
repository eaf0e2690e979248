// The Bergman representation: the density's normalisation by the two sum rules, the closed-form
// integrals against a quadrature written here, the limits of G(t), and the material in the list
// with its fit parameters, stream, overlays, components and cycles.

#include "materials/bergman_df.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "materials/df_list.h"
#include "materials/tests/test_helpers.h"
#include "objects/model_flags.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace bergman_test {

// Simpson's rule over [0, 1] with 20001 nodes.
template <class Function>
std::complex<double> simpson(Function f)
{
    // Simpson's rule needs an even number of intervals: the ends weigh 1, odd nodes 4 and inner
    // even nodes 2, and the sum is scaled by step / 3.
    constexpr int intervals = 20000;
    const double step = 1.0 / intervals;
    std::complex<double> sum = f(0.0) + f(1.0);
    for (int i = 1; i < intervals; ++i)
        sum += (i % 2 ? 4.0 : 2.0) * f(i * step);
    return sum * step / 3.0;
}

// Integrates the continuous part of G(t) numerically and adds the percolation pole g0 / t by hand,
// because a pole of zero width at n = 0 would slip through the sampling nodes. t must stay off the
// real segment from 0 to 1, where the integrand itself has a pole.
std::complex<double> quadrature_g(const Tspec_dens& d, std::complex<double> t, double g0)
{
    return g0 / t + simpson([&](double n) { return d.density_at(n) / (t - n); });
}

// A Bergman representation after the constant materials M (2) and P (-5 + i), unbound.
Tbergman_df& bergman_after_two_materials(Tdf_list& list, const QString& name)
{
    // Vacuum already holds position 0, so M gets position 1, P position 2 and the mixture position
    // 3. The tests pass these positions to set_temporary_indexes.
    constant_material(list, QStringLiteral("M"), {2.0f, 0.0f});
    constant_material(list, QStringLiteral("P"), {-5.0f, 1.0f});
    return dynamic_cast<Tbergman_df&>(add_material(list, QStringLiteral("Bergman representation"), name));
}

class BergmanTest : public ::testing::Test {
protected:
    // Clearing the scripted dialogs matters because several tests compare the whole message list
    // or its size, which messages left by an earlier test would spoil.
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
    }
    // The stream test changes the two global object versions. Resetting them here, and not at the
    // end of that test, also covers a run that stops at a failed ASSERT.
    void TearDown() override
    {
        destroy_message_board();
        configuration_still_ok = false;
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }
};

TEST_F(BergmanTest, NormalisationMeetsBothSumRulesAndIsStable)
{
    Tbergman_df material;
    Tspec_dens& d = *material.spectral;
    // With f = 0.4 and no percolation the sum rules ask for an area of 1 and a first moment of (1
    // - f) / 3 = 0.2, the two values the integrals below are held to.
    material.para_bergman->volume_fraction = 0.4f;
    d.recalc();
    // The drawn mean 0.5 lies above 0.2: the bump goes left, scale 0.4 and weight 0.75.
    EXPECT_TRUE(d.correction_left);
    EXPECT_NEAR(d.corr, 0.4f, 1e-4f);
    EXPECT_NEAR(d.ga, 0.75f, 1e-4f);
    const std::complex<double> area = simpson([&](double n) { return std::complex<double>(d.density_at(n)); });
    const std::complex<double> moment = simpson([&](double n) { return std::complex<double>(n * d.density_at(n)); });
    EXPECT_NEAR(area.real(), 1.0, 1e-4);
    EXPECT_NEAR(moment.real(), 0.2, 1e-4);
    EXPECT_TRUE(d.Panel1->text().isEmpty());

    const float bump = d.ga;
    // The first recalc has already put its scale into the drawn density, so a second one finds
    // nothing left to scale: corr comes back as 1 instead of 0.4, while the bump keeps its weight.
    d.recalc();
    EXPECT_NEAR(d.corr, 1.0f, 1e-3f);
    EXPECT_NEAR(d.ga, bump, 1e-3f);
    EXPECT_TRUE(d.correction_left);

    // A density drawn low in n gets its bump on the right, and g0 takes part of the area.
    material.para_bergman->percolation = 0.1f;
    // Knot positions are screen pixels, so span is the pixel width of n = 0 to 1. The middle and
    // last knot move to n = 0.1 and n = 0.2, which puts the mean of the drawn density below the
    // required 0.2.
    const float span = d.point_list[2].x - d.point_list[0].x;
    d.point_list[1].x = d.point_list[0].x + 0.1f * span;
    d.point_list[2].x = d.point_list[0].x + 0.2f * span;
    d.recalc();
    EXPECT_FALSE(d.correction_left);
    const std::complex<double> right_area =
        simpson([&](double n) { return std::complex<double>(d.density_at(n)); });
    // The percolation strength counts towards the total weight of 1: with g0 = 0.1 the continuous
    // density keeps an area of 0.9.
    EXPECT_NEAR(right_area.real() + 0.1, 1.0, 1e-4);
}

TEST_F(BergmanTest, FailedNormalisationKeepsTheLastDensity)
{
    Tbergman_df material;
    Tspec_dens& d = *material.spectral;
    material.para_bergman->volume_fraction = 0.4f;
    d.recalc();
    // A copy, because recalc writes into y_data itself and a reference would only be compared with
    // itself.
    const std::vector<float> values = d.y_data;
    const float weight = d.ga;
    // A density with a negative area needs a negative scale; all knots at 0 a singular matrix.
    for (const float height : {-1.0f, 0.0f}) {
        // Each knot gets the same height, converted from a density value to the screen value in
        // which knots are kept.
        for (tfullcircle& knot : d.point_list)
            knot.y = d.screen_value_from_y(height);
        d.recalc();
        EXPECT_EQ(d.Panel1->text(), QStringLiteral("Update of spectral density failed!")) << height;
        EXPECT_EQ(d.y_data, values) << height;
        EXPECT_EQ(d.ga, weight) << height;
        float re = 0, im = 0;
        // The density that was kept must still be usable after the failure, so the integral is
        // asked for a finite result at t = 0.3 on the real axis.
        d.calc_effeps(2.0f, 0.1f, 0.3f, 0.0f, re, im);
        EXPECT_TRUE(std::isfinite(re) && std::isfinite(im));
    }
}

TEST_F(BergmanTest, ClosedFormIntegralsAgreeWithQuadratureAndLimits)
{
    Tdf_list list;
    Tbergman_df& material = bergman_after_two_materials(list, QStringLiteral("B"));
    // The indexes are list positions, matrix first, and they only become component pointers in
    // update_after_loading, so that call has to come after them.
    material.set_temporary_indexes(1, 2);
    material.assign_volume_fraction(0.3f);
    material.update_after_loading();
    Tspec_dens& d = *material.spectral;
    material.para_bergman->percolation = 0.05f;
    // The menu action adds no knot by itself. The fourth knot is the copy of knot 1, shifted by 20
    // and 30 pixels and appended behind the last one although it lies further left. Four knots
    // make the 3 intervals asserted below.
    d.AddPoint1->trigger();
    d.point_list.emplace_back(d.point_list[1]);
    d.point_list.back().x -= 20;
    d.point_list.back().y -= 30;
    d.recalc();
    ASSERT_EQ(d.number_intervals, 3);

    // The points lie on both sides of the real axis and beyond both ends of the segment, but never
    // on it. The smallest imaginary part of those over the segment is 0.05, which is 1000 steps of
    // the quadrature (1 / 20000 each), so the integrand is well resolved.
    for (const std::complex<double> t : {std::complex<double>(0.3, 0.05), {0.5, -0.2}, {-0.4, 0.1}, {1.3, 0.05},
                                         {0.05, 0.5}, {0.9, -0.05}}) {
        const std::complex<double> expected = quadrature_g(d, t, 0.05);
        const std::complex<double> closed = d.g_function(t.real(), t.imag());
        EXPECT_NEAR(closed.real(), expected.real(), 1e-4) << t;
        EXPECT_NEAR(closed.imag(), expected.imag(), 1e-4) << t;
        float re = 0, im = 0;
        d.calc_effeps(2.0f, 0.5f, float(t.real()), float(t.imag()), re, im);
        // The effective function is eps_m * (1 - f * G(t)), here with f = 0.3. calc_effeps takes
        // eps_m and t as separate real and imaginary floats, hence the wider tolerance than for G
        // itself.
        const std::complex<double> eps = std::complex<double>(2.0, 0.5) * (1.0 - 0.3 * expected);
        EXPECT_NEAR(re, eps.real(), 1e-3) << t;
        EXPECT_NEAR(im, eps.imag(), 1e-3) << t;
    }
    // Far from the poles G is 1 / t: the whole weight is 1.
    for (const double far : {200.0, -500.0}) {
        // The next term of the expansion is the first moment over t squared. With f = 0.3 the
        // moment is 0.7 / 3 = 0.233, so at t = 200 the relative deviation from 1 / t is about
        // 0.0012, well within the 1e-2 allowed.
        const std::complex<double> g = d.g_function(far, 3.0);
        const std::complex<double> one_over_t = 1.0 / std::complex<double>(far, 3.0);
        EXPECT_NEAR(std::abs(g - one_over_t) / std::abs(one_over_t), 0.0, 1e-2) << far;
    }
    // Real t inside the knots, also on a knot: finite.
    for (const float t : {0.25f, d.g_x[1], 0.0f}) {
        float re = 0, im = 0;
        d.calc_effeps(2.0f, 0.0f, t, 0.0f, re, im);
        EXPECT_TRUE(std::isfinite(re) && std::isfinite(im)) << t;
    }
    // Identical components give eps_m whatever the density.
    d.same_df = true;
    float re = 0, im = 0;
    d.calc_effeps(2.0f, 0.5f, 0.3f, 0.1f, re, im);
    EXPECT_EQ(re, 2.0f);
    EXPECT_EQ(im, 0.5f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(BergmanTest, TheMaterialComputesFromItsComponents)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("M"), {2.25f, 0.0f});
    constant_material(list, QStringLiteral("P"), {-10.0f, 2.0f});
    list.new_item(QStringLiteral("Bergman representation"));
    auto* material = dynamic_cast<Tbergman_df*>(list.item(3));
    ASSERT_NE(material, nullptr);
    // Setting the range already asks for a calculation, and as no component is bound yet this ends
    // in the message checked next.
    material->set_range(1000.0f, 2000.0f, 5, spec_unit_type::wavenumber);
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral(" One or two dielectric functions undefined ! "));
    material->set_temporary_indexes(1, 2);
    material->assign_volume_fraction(0.2f);
    material->update_after_loading();
    material->update_data();
    ASSERT_FALSE(material->spectral->data_changed);
    // The variable of the representation is t = eps_m / (eps_m - eps_p). Here that is 2.25 /
    // (12.25 - 2i), about 0.179 + 0.029i, a point close to the segment where the density counts
    // most.
    const std::complex<double> t = 2.25 / (2.25 - std::complex<double>(-10.0, 2.0));
    const std::complex<double> expected =
        2.25 * (1.0 - 0.2 * material->spectral->g_function(t.real(), t.imag()));
    EXPECT_NEAR(material->real_data[2], expected.real(), 1e-4);
    EXPECT_NEAR(material->imag_data[2], expected.imag(), 1e-4);
    EXPECT_GT(material->imag_data[2], 0.0f);

    // f = 0 leaves the matrix; identical components give eps_m.
    material->set_fit_parameter(1, 0.0f);
    material->recalc();
    EXPECT_NEAR(material->real_data[0], 2.25f, 1e-6f);
    EXPECT_NEAR(material->imag_data[0], 0.0f, 1e-6f);
    material->set_fit_parameter(1, 0.5f);
    // Both positions now name M. The denominator eps_m - eps_p would be 2.25 - 2.25 = 0, so this
    // case has to bypass t altogether, and the result is compared exactly.
    material->set_temporary_indexes(1, 1);
    material->update_after_loading();
    material->recalc();
    EXPECT_EQ(material->real_data[4], 2.25f);

    // The material as its own component, or through another mixture, is refused.
    scripted_dialogs().clear();
    EXPECT_FALSE(material->para_bergman->assign_particle_material(*material));
    list.new_item(QStringLiteral("Maxwell-Garnett model"));
    auto* mg = dynamic_cast<Tgeneric_mix_df*>(list.item(4));
    ASSERT_NE(mg, nullptr);
    // The other mixture takes this material as its matrix first. Taking that mixture as a
    // component in return would close a circle in which each needs the other's data, so the next
    // call must fail. Together with the self-assignment that makes two refusals and two messages.
    ASSERT_TRUE(mg->pointer_to_para()->assign_matrix_material(*material));
    EXPECT_FALSE(material->para_bergman->assign_matrix_material(*mg));
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
}

TEST_F(BergmanTest, FitParametersAreFractionPercolationAndKnots)
{
    Tbergman_df material;
    // Parameters 1 and 2 are the fraction and the percolation; from 3 on each knot adds one, so
    // parameter i belongs to point_list[i - 3] and the count grows with the knots.
    ASSERT_EQ(material.no_of_fit_parameters(), 5);
    const QStringList names{"Volume fraction", "Percolation", "Def. point #1 (at n=0.000000)",
                            "Def. point #2 (at n=0.500000)", "Def. point #3 (at n=1.000000)"};
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(material.name_of_fit_parameter(i), names[i - 1]);

    // A fraction above 1 is cut to 1, and a percolation that is no number becomes 0, so neither
    // reaches the sum rules.
    material.set_fit_parameter(1, 1.5f);
    int32_t decimals = 0;
    float value = 0;
    material.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(decimals, 6);
    EXPECT_EQ(material.para_bergman->vf_edit->text(), single_to_string(1.0f, 14, -1));
    material.set_fit_parameter(2, std::nanf(""));
    material.get_fit_parameter(2, decimals, value);
    EXPECT_EQ(value, 0.0f);

    // The flag is cleared by hand so that finding it set afterwards proves that the parameter
    // change asks for a new normalisation.
    material.spectral->data_changed = false;
    material.set_fit_parameter(4, 0.75f);
    material.get_fit_parameter(4, decimals, value);
    EXPECT_NEAR(value, 0.75f, 1e-5f);
    EXPECT_TRUE(material.spectral->data_changed);
    // Beyond the parameters nothing changes.
    value = -3;
    material.get_fit_parameter(6, decimals, value);
    EXPECT_EQ(value, -3.0f);

    // The percolation text: out of range or no number becomes "0.0".
    for (const char* text : {"1.5", "-0.1", "abc"}) {
        // Setting the text runs the field's own handler, which writes the replacement text back
        // into the same field.
        material.para_bergman->perc_edit->setText(QLatin1String(text));
        EXPECT_EQ(material.para_bergman->perc_edit->text(), QStringLiteral("0.0")) << text;
        EXPECT_EQ(material.para_bergman->percolation, 0.0f) << text;
    }
    material.para_bergman->perc_edit->setText(QStringLiteral("0.25"));
    EXPECT_EQ(material.para_bergman->percolation, 0.25f);
}

TEST_F(BergmanTest, StreamsRoundTripWithTheOverlayGate)
{
    Tdf_list list;
    Tbergman_df& writer = bergman_after_two_materials(list, QStringLiteral("B"));
    // Matrix and particle are swapped against their list order, so a reader that mixed up the two
    // stored positions would end with M and not P as its matrix.
    writer.set_temporary_indexes(2, 1);
    writer.update_after_loading();
    writer.set_fit_parameter(1, 0.3f);
    writer.set_fit_parameter(2, 0.1f);
    writer.Spectral_density_check->trigger();
    writer.spectral->recalc();

    // The overlay switch belongs to the stream only above generation 3.75. At 3.7 the reader
    // therefore stays at its default, off, although the writer has it on.
    for (const float generation : {current_program_object_version, 3.7f}) {
        // Writing follows program_object_version and reading follows file_object_version, so both
        // must be set to the same generation or the reader would expect other fields than were
        // written.
        program_object_version = generation;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writer.store_config(buffer);
        const QByteArray bytes = buffer.data();

        auto& reader = dynamic_cast<Tbergman_df&>(add_material(list, QStringLiteral("Bergman representation"), QStringLiteral("R")));
        file_object_version = generation;
        QBuffer input;
        input.setData(bytes);
        input.open(QIODevice::ReadOnly);
        reader.load_config(input);
        // Ending exactly at the last byte shows that reader and writer agree on the gated field; a
        // mismatch would also shift whatever follows in a file.
        EXPECT_EQ(input.pos(), bytes.size()) << generation;
        reader.update_after_loading();
        EXPECT_EQ(reader.para_bergman->matrix_df, list.item(2)) << generation;
        EXPECT_EQ(reader.para_bergman->matrix_label->text(), QStringLiteral("P")) << generation;
        EXPECT_EQ(reader.para_bergman->percolation, 0.1f);
        EXPECT_EQ(reader.show_spectral_density, generation > 3.75f) << generation;
        EXPECT_EQ(reader.Spectral_density_check->isChecked(), generation > 3.75f) << generation;
        EXPECT_EQ(reader.spectral->number_intervals, 2);

        QBuffer again;
        again.open(QIODevice::WriteOnly);
        reader.store_config(again);
        EXPECT_EQ(again.data(), bytes) << generation;
    }

    // A matrix position beyond the list leaves the matrix unassigned.
    writer.set_temporary_indexes(17, 1);
    writer.update_after_loading();
    EXPECT_FALSE(writer.para_bergman->matrix);
    EXPECT_EQ(writer.para_bergman->matrix_df, nullptr);
    EXPECT_EQ(writer.para_bergman->matrix_label->text(), QStringLiteral("none"));
}

}  // namespace bergman_test
