/*
 * Checks the quantities that reduce a spectrum to one weighted number. Most tests make a quantity
 * by name from the factory table, point it at a spectrum of known values, call compute and read
 * thevalue together with valid_result. The spectrum and the weighting tables belong to the fixture
 * and are shared within a test, so a change made for one quantity is seen by the next. Tables that
 * are not shipped are filled by the tests and then marked as filled before compute. The last
 * fixture adds queued dialog answers for the quantities that ask a question when edited.
 */
#include "integral_quantities/weighted_value.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/hemispherical_light_transmittance.h"
#include "integral_quantities/integral_quantity_kinds.h"
#include "integral_quantities/tests/colour_fixture.h"
#include "integral_quantities/uv_transmission.h"
#include "layers/tests/controller_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace weighted_value_test {

// The spectrum has 2351 points over 2350 nm, which is a step of exactly 1 nm; the test of the
// single point at 350 nm relies on this.
class WeightedValueTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        spectrum.set_range(250, 2600, 2351, spec_unit_type::nanometer);
    }

    // A quantity made by the list's factory under the name.
    std::unique_ptr<integral_quantity> made(const QString& name)
    {
        // The whole name must match, character by character, and an entry without a maker is
        // passed over.
        for (const integral_quantity_kind& kind : integral_quantity_kind_table())
            if (kind.type_text == name && kind.make)
                return kind.make(list);
        // This marks the test as failed but does not stop it, so callers still receive a null
        // pointer; value_of turns that into NaN.
        ADD_FAILURE() << "no maker for " << name.toStdString();
        return nullptr;
    }
    // The value of the named quantity on the spectrum at constant level; NaN when invalid.
    float value_of(const QString& name, float level)
    {
        // This overwrites the shared spectrum and leaves it at the new level after the call.
        set_constant(spectrum, level);
        const std::unique_ptr<integral_quantity> q = made(name);
        if (!q)
            return NAN;
        q->the_spectrum_object = &spectrum;
        q->compute();
        // NaN is neither equal nor near to anything, so an invalid result fails every comparison
        // made with this return value.
        return q->valid_result ? q->thevalue : NAN;
    }

    Tint_quant_list list;
};

TEST_F(WeightedValueTest, ConstantSpectrumWithTheShippedTables)
{
    // The expected value at a constant level of 1, with its tolerance. Most weights are
    // normalised, hence values close to 1; Tdw-K is not and gives 2113.7.
    struct expected {
        const char* name;
        double one;
        double tolerance;
    };
    const expected cases[] = {
        {"Light transmittance (D65)", 1, 1e-7},
        {"Light reflectance (D65)", 1, 1e-7},
        {"Light transmittance (A)", 1, 1e-7},
        {"Light reflectance (A)", 1, 1e-7},
        {"Light transmittance (C)", 1, 1e-7},
        {"Light reflectance (C)", 1, 1e-7},
        {"Solar transmittance (EN 410)", 1, 1e-7},
        {"Solar reflectance (EN 410)", 1, 1e-7},
        // Summed in single precision over 209 points, one float step above the norm.
        {"Solar transmittance (P.Moon)", 1.0000001, 1e-7},
        {"Solar reflectance (P.Moon)", 1.0000001, 1e-7},
        {"NFRC 300-2004 solar average", 0.9999999, 1e-7},
        {"Tuv", 0.9999997, 1e-7},
        {"Tdw-ISO", 0.9999997, 1e-7},
        {"Solar reflectance (SolarPACES)", 0.99997, 0.5e-5},
        {"Tdw-K", 2113.7, 0.05},
    };
    for (const expected& e : cases) {
        SCOPED_TRACE(e.name);
        const float one = value_of(QString::fromUtf8(e.name), 1.0f);
        EXPECT_NEAR(one, e.one, e.tolerance);
        // Exact equality is right here: halving a float changes only its exponent, so each product
        // and sum rounds as before. It also shows that the value has no constant offset.
        EXPECT_EQ(value_of(QString::fromUtf8(e.name), 0.5f), one / 2);
    }
}

// Point sums run in single precision in table order: the 76 NFRC VTc products of a constant 1
// are the coefficients themselves.
TEST_F(WeightedValueTest, NfrcVtcSumsTheCoefficientsInSinglePrecision)
{
    // The sum must stay a float and follow the table order, since the comparison is exact. The
    // division comes once, after the sum; dividing each term would round differently.
    float sum = 0.0f;
    for (const float coefficient : tables.nfrc_vtc_coefficient)
        sum += coefficient;
    const float expected = sum / tables.nfrc_vtc_normalization;
    EXPECT_EQ(value_of(QStringLiteral("NFRC VTc"), 1.0f), expected);
    // In double precision the same sum rounds to another float.
    double exact = 0;
    for (const float coefficient : tables.nfrc_vtc_coefficient)
        exact += coefficient;
    // This proves that the test can tell the two ways apart: if both sums rounded to the same
    // float, a change to double precision would go unnoticed.
    EXPECT_NE(static_cast<float>(exact), sum);
}

TEST_F(WeightedValueTest, TablesNotShippedLeaveTheValueInvalidAndNameTheirFile)
{
    struct missing {
        const char* name;
        const char* file;
    };
    // The DIN 67507 file is listed for two quantities on purpose; the count of messages below
    // depends on it.
    const missing cases[] = {
        {"Light transmittance (NEN 2675)", "nen2675_a.csv"},
        {"UV transmission (ISO 9050)", "iso9050_2003_table3_uv.csv"},
        {"CIE damage factor (ISO 9050)", "iso9050_2003_table4_cie_damage.csv"},
        {"Skin damage factor (ISO 9050)", "iso9050_2003_table5_skin_damage.csv"},
        {"UV transm. A (ISO 13837)", "iso13837_table1_uv_a.csv"},
        {"UV transm. B (ISO 13837)", "iso13837_table3_uv_b.csv"},
        {"Direct transm. A (ISO 13837)", "iso13837_table2_solar_a.csv"},
        {"Direct transm. B (ISO 13837)", "iso13837_table4_solar_b.csv"},
        {"Solar transmittance (DIN 67507)", "din67507_solar.csv"},
        {"Solar reflectance (DIN 67507)", "din67507_solar.csv"},
        {"Solar transmittance (ISO 9050)", "iso9050_2003_table2_solar.csv"},
    };
    set_constant(spectrum, 1.0f);
    for (const missing& m : cases) {
        SCOPED_TRACE(m.name);
        const std::unique_ptr<integral_quantity> q = made(QString::fromUtf8(m.name));
        q->the_spectrum_object = &spectrum;
        // A recognisable old value: compute must mark the result invalid and leave the number as
        // it was, not set it to zero.
        q->thevalue = 0.25f;
        q->compute();
        EXPECT_FALSE(q->valid_result);
        EXPECT_EQ(q->thevalue, 0.25f);
        EXPECT_EQ(q->missing_table, QString::fromUtf8(m.file));
    }
    const QStringList lines = message_board->lines();
    EXPECT_TRUE(lines.contains(missing_weighting_table_message(weighting_table::nen2675)));
    // Two quantities lacked this file, yet the board names it once, so the message is given per
    // table and not per quantity.
    EXPECT_EQ(lines.filter(QStringLiteral("din67507_solar.csv")).size(), 1);

    // Once the table is there the quantity forgets what it lacked.
    const std::unique_ptr<integral_quantity> din = made(QStringLiteral("Solar transmittance (DIN 67507)"));
    din->the_spectrum_object = &spectrum;
    din->compute();
    EXPECT_EQ(din->missing_table, QStringLiteral("din67507_solar.csv"));
    // Every point sits at 20000 per cm, which is 500 nm, and the weights add up to 1. That is
    // enough for a valid result on a constant spectrum.
    tables.s_wavenumber_67507.fill(2e4f);
    tables.sol_67507.fill(1.0f / color_factors::din67507_points);
    // The mark declares the table usable, so it follows the values.
    tables.mark_filled(weighting_table::solar_din67507);
    din->compute();
    EXPECT_TRUE(din->valid_result);
    EXPECT_TRUE(din->missing_table.isEmpty());
}

TEST_F(WeightedValueTest, FixtureTablesFollowTheirRules)
{
    // A flat fixture: weights 1/n over 400 ... 700 nm for every table a licensee may add.
    const auto fill = [](std::span<float> wavenumbers, std::span<float> weights, float weight) {
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            // Dividing 1e7 by nanometres gives wavenumbers per cm: 400 nm becomes 25000. The
            // remainder by 31 runs from 400 to 700 nm in steps of 10 and starts again at 400 in
            // longer tables.
            wavenumbers[i] = 1e7f / (400.0f + 10.0f * static_cast<float>(i % 31));
            weights[i] = weight;
        }
    };
    fill(tables.nen2675_wavenumber, tables.nen2675_a, 70.0f);
    fill(tables.iso9050_table2_wz, tables.iso9050_table2_sldl, 1.0f / color_factors::iso_solar_points);
    fill(tables.s_wavenumber_67507, tables.sol_67507, 1.0f / color_factors::din67507_points);
    for (const weighting_table t : {weighting_table::nen2675, weighting_table::iso9050_solar,
                                    weighting_table::solar_din67507})
        tables.mark_filled(t);
    // 0.00045 x 31 x 70: slightly below 1, as the factor is fixed.
    EXPECT_FLOAT_EQ(value_of(QStringLiteral("Light transmittance (NEN 2675)"), 1.0f), 0.00045f * 31 * 70);
    EXPECT_NEAR(value_of(QStringLiteral("Solar reflectance (ISO 9050)"), 0.5f), 0.5, 1e-6);
    // This shorter name leads to the DIN 67507 quantity, so it uses the third table filled above.
    EXPECT_NEAR(value_of(QStringLiteral("Solar direct transmittance"), 1.0f), 1, 1e-6);
}

TEST_F(WeightedValueTest, SpectrumShorterThanTheTableContinuesWithItsEnds)
{
    // 0 up to 999 nm and 1 at 1000 nm: every table point above 1000 nm reads 1.
    spectrum.set_range(300, 1000, 701, spec_unit_type::nanometer);
    const std::unique_ptr<integral_quantity> q = made(QStringLiteral("Solar transmittance (EN 410)"));
    set_constant(spectrum, 0.0f);
    // Only the last point, at 1000 nm, is raised. Continued beyond the end it supplies the value
    // for the longer wavelengths, while all shorter ones contribute nothing.
    spectrum.y_data.back() = 1.0f;
    q->the_spectrum_object = &spectrum;
    q->compute();
    double above = 0;
    double all = 0;
    for (int32_t i = 0; i < color_factors::solar_en410_points; ++i) {
        all += tables.sol_en410[static_cast<size_t>(i)];
        if (tables.s_wavelength_en410[static_cast<size_t>(i)] >= 1000)
            above += tables.sol_en410[static_cast<size_t>(i)];
    }
    // The share above 1000 nm must be substantial, otherwise a value near zero would also pass and
    // the continuation would not be tested.
    ASSERT_GT(above, 0.1);
    EXPECT_NEAR(q->thevalue, above, 1e-5 * all);
}

TEST_F(WeightedValueTest, ColourShortcutsOnPerfectWhite)
{
    // 81 points over 400 nm give a 5 nm grid, coarser than the 1 nm of the fixture.
    spectrum.set_range(380, 780, 81, spec_unit_type::nanometer);
    struct expected {
        const char* name;
        double value;
        double tolerance;
    };
    // A constant 1 reproduces the white point itself, so X and Z10 are compared with its stored
    // values. The a* and b* of this white are not exactly 0; their small remainders are pinned so
    // that a shift in the tables or the summation shows up.
    for (const expected& e : {expected{"Color coordinate Y", 100, 1e-3}, expected{"Color coordinate Y10", 100, 1e-3},
                              expected{"Color coordinate L*", 100, 1e-3},
                              expected{"Color coordinate a*", -0.0091, 0.0005},
                              expected{"Color coordinate b*", 0.0050, 0.0005},
                              expected{"Color coordinate X", tables.xn_at(1, 0), 1e-3},
                              expected{"Color coordinate Z10", tables.zn_at(1, 1), 1e-3}}) {
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(value_of(QString::fromUtf8(e.name), 1.0f), e.value, e.tolerance);
    }
}

TEST_F(WeightedValueTest, NamesQuantityTextsAndGenerations)
{
    // Older and shorter names still make a quantity, which then reports its current name.
    const std::unique_ptr<integral_quantity> light = made(QStringLiteral("Light transmittance"));
    EXPECT_EQ(light->type_spec.text(), QStringLiteral("Light transmittance (D65)"));
    EXPECT_EQ(light->quantity(), QStringLiteral("Light transmittance (D65)"));
    // The missing closing bracket belongs to the name: the lookup compares whole texts, so
    // completing it here would find no maker.
    const std::unique_ptr<integral_quantity> old_g173 = made(QStringLiteral("Solar reflectance (ASM G173, 2003"));
    EXPECT_EQ(old_g173->type_spec.text(), QStringLiteral("Solar reflectance (SolarPACES)"));
    EXPECT_EQ(old_g173->required_object_generation, 3.5f);
    EXPECT_EQ(made(QStringLiteral("Solar direct transmittance"))->quantity(),
              QStringLiteral("Solar transmittance (DIN 67507)"));
    EXPECT_EQ(made(QStringLiteral("Solar reflectance (DIN 67507)"))->quantity(),
              QStringLiteral("Solar reflectance (DIN 67507)"));
    EXPECT_EQ(made(QStringLiteral("Hemispherical T (NEN 2675)"))->required_object_generation, 5.13f);
    EXPECT_EQ(made(QStringLiteral("Tdw-K"))->required_object_generation, 3.86f);
}

TEST_F(WeightedValueTest, DataChoiceAndMissingSpectrum)
{
    const std::unique_ptr<integral_quantity> q = made(QStringLiteral("Light transmittance (D65)"));
    // Start from a valid result, so that the change to invalid is visible. The number survives,
    // which means that a reader of thevalue must check valid_result first.
    q->thevalue = 0.75f;
    q->valid_result = true;
    q->compute();
    EXPECT_FALSE(q->valid_result);
    EXPECT_EQ(q->thevalue, 0.75f);

    q->the_spectrum_object = &spectrum;
    set_constant(spectrum, 0.5f);
    // The measured data have a grid of their own, and 0.25 against 0.5 tells which of the two sets
    // was read.
    spectrum.experiment->set_range(380, 780, 81, spec_unit_type::nanometer);
    set_constant(*spectrum.experiment, 0.25f);
    q->spectrum_internal = integral_quantity::spectrum_experiment;
    q->compute();
    EXPECT_NEAR(q->thevalue, 0.25, 1e-6);
    q->spectrum_internal = integral_quantity::spectrum_simulation;
    q->compute();
    EXPECT_NEAR(q->thevalue, 0.5, 1e-6);
}

TEST_F(WeightedValueTest, HemisphericalWithoutStackIsInvalid)
{
    // With the table marked as filled, the absent layer stack is the only reason left for an
    // invalid result.
    tables.mark_filled(weighting_table::nen2675);
    nen2675_t_hemi q;
    q.the_spectrum_object = &spectrum;
    q.thevalue = 0.3f;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0.3f);
}

TEST_F(WeightedValueTest, HemisphericalAsksTheStackAtEighteenAnglesPerPoint)
{
    // Vacuum over a glass half space of n = 1.5: at every NEN 2675 point the mean of the Fresnel
    // transmittance (s and p averaged) over 5 degree bands, weighted by sin^2 differences.
    struct consistent_configuration {
        // The old flag is stored before the constructor body sets it, and the destructor puts it
        // back even when an ASSERT leaves the test early.
        bool saved = configuration_still_ok;
        consistent_configuration() { configuration_still_ok = true; }
        ~consistent_configuration() { configuration_still_ok = saved; }
    } consistent;
    test_materials materials;
    materials.add_index(QStringLiteral("Glass"), 1.5);
    // Only the lower half space is given a material; the upper one stays vacuum, so there is a
    // single interface to calculate by hand.
    const std::unique_ptr<Tlayer_controller> stack =
        stack_of(materials, {QStringLiteral("Halfspace"), QStringLiteral("Halfspace")});
    stack->assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
    for (size_t i = 0; i < tables.nen2675_wavenumber.size(); ++i) {
        tables.nen2675_wavenumber[i] = 1e7f / (400.0f + 10.0f * static_cast<float>(i));
        tables.nen2675_a[i] = 70.0f;
    }
    tables.mark_filled(weighting_table::nen2675);

    constexpr double n = 1.5;
    constexpr double degree = std::numbers::pi / 180;
    double hemispherical = 0;
    // Eighteen bands of 5 degrees cover 0 to 90, each represented by its middle: 2.5, 7.5 and so
    // on up to 87.5 degrees.
    for (int a = 0; a < 18; ++a) {
        const double theta = (a + 0.5) * 5 * degree;
        const double c = std::cos(theta);
        // The cosine inside the glass, from Snell's law.
        const double ct = std::sqrt(1 - std::pow(std::sin(theta) / n, 2));
        const double rs = (c - n * ct) / (c + n * ct);
        const double rp = (n * c - ct) / (n * c + ct);
        // The differences cancel in sequence, so the weights add up to sin^2(90) - sin^2(0) = 1
        // and need no further norm. The first band counts for only about 0.0076.
        const double weight = std::pow(std::sin((a + 1) * 5 * degree), 2) - std::pow(std::sin(a * 5 * degree), 2);
        // Nothing is absorbed at the interface, so what is not reflected is transmitted.
        hemispherical += weight * (1 - (rs * rs + rp * rp) / 2);
    }
    // Makes sure that a calculation at normal incidence alone could not pass the final comparison.
    ASSERT_LT(hemispherical, 0.93);  // well below the normal-incidence 0.96

    nen2675_t_hemi q;
    q.the_spectrum_object = &spectrum;
    spectrum.layer_stack = stack.get();
    // The spectrum's values and the choice of measured data do not enter.
    set_constant(spectrum, 0.0f);
    q.spectrum_internal = integral_quantity::spectrum_experiment;
    q.compute();
    ASSERT_TRUE(q.valid_result) << message_board->lines().join(QStringLiteral("|")).toStdString();
    // The factor 0.00045 x 31 x 70 = 0.9765 is the value of the flat table for a constant 1, and
    // it scales the hemispherical mean.
    EXPECT_NEAR(q.thevalue, 0.00045 * 31 * 70 * hemispherical, 2e-5);
    // The stack is local to this test while the spectrum belongs to the fixture, so the pointer is
    // cleared before the stack is destroyed.
    spectrum.layer_stack = nullptr;
}

class UvTransmissionTest : public WeightedValueTest {
protected:
    void SetUp() override
    {
        WeightedValueTest::SetUp();
        set_constant(spectrum, 1.0f);
    }
    // A fixture table of 2011: all weight on 350 nm.
    void install_2011_table()
    {
        // As all points lie at 350 nm and one weight is 1, the result is the spectrum's value at
        // 350 nm, whichever index carries the weight.
        tables.uv_trans_wn_en410_2011.fill(1e7f / 350.0f);
        tables.uv_trans_weight_en410_2011.fill(0.0f);
        tables.uv_trans_weight_en410_2011[8] = 1.0f;
        tables.mark_filled(weighting_table::uv_en410_2011);
    }
    // The quantity edited with the base dialog accepted and the table question answered.
    void edit_answering(uv_t& q, dialog_answer answer)
    {
        // Old messages are removed so that the caller sees only those of this edit. Both answers
        // must be queued before edit starts, because it does not return until its dialogs are
        // closed.
        scripted_dialogs().clear();
        runner.queue(ok_base_dialog);
        scripted_dialogs().queue_button(answer);
        q.edit();
    }
    static void ok_base_dialog(QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); }
    scripted_modal_runner runner;
};

// Without the table of 2011 the quantity starts on the table of 1998, new and read back alike.
TEST_F(UvTransmissionTest, WithoutThe2011TableTheOlderTableIsUsed)
{
    uv_t q;
    // The choice is made on construction from the tables present, so a table must be installed
    // before the quantity is created.
    EXPECT_TRUE(q.ignore_2011_changes);
    q.the_spectrum_object = &spectrum;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_NEAR(q.thevalue, 1, 1e-5);

    uv_t back;
    // Set to the opposite first, so that the true below can only come from reading.
    back.ignore_2011_changes = false;
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_TRUE(back.ignore_2011_changes);
    back.the_spectrum_object = &spectrum;
    back.compute();
    EXPECT_TRUE(back.valid_result);
    EXPECT_NEAR(back.thevalue, 1, 1e-5);

    edit_answering(q, dialog_answer::no);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Changes of EN410 in 2011 are ignored in the computation. Is that OK?")});
    // Answering no reverses the flag. The quantity now insists on the table of 2011, which is
    // absent, and compute becomes invalid instead of falling back.
    EXPECT_FALSE(q.ignore_2011_changes);
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.missing_table, QStringLiteral("en410_2011_table3_uv.csv"));
}

TEST_F(UvTransmissionTest, WithThe2011TableTheEditConfirmsTheChoice)
{
    install_2011_table();
    uv_t q;
    EXPECT_FALSE(q.ignore_2011_changes);
    q.the_spectrum_object = &spectrum;
    // 0.5 at 350 nm only: the table of 2011 weighs that point alone, the table of 1998 the whole band.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = spectrum.xval(i) == 350 ? 0.5f : 1.0f;
    struct step {
        dialog_answer answer;
        const char* asked;
        bool flag_after;
    };
    // The steps build on each other and cannot be reordered: the flag left by one decides the
    // question of the next. Yes keeps it and no reverses it, so it runs false, false, true, true,
    // false.
    const step steps[] = {
        {dialog_answer::yes, "Changes of EN410 in 2011 are not ignored in the computation. Is that OK?", false},
        {dialog_answer::no, "Changes of EN410 in 2011 are not ignored in the computation. Is that OK?", true},
        {dialog_answer::yes, "Changes of EN410 in 2011 are ignored in the computation. Is that OK?", true},
        {dialog_answer::no, "Changes of EN410 in 2011 are ignored in the computation. Is that OK?", false},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.asked);
        edit_answering(q, s.answer);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString::fromUtf8(s.asked)});
        EXPECT_EQ(q.ignore_2011_changes, s.flag_after);
        q.compute();
        EXPECT_TRUE(q.valid_result);
        // One lowered point of 1 nm hardly changes the wide band of 1998, but it is all that the
        // table of 2011 sees, which gives 0.5.
        if (s.flag_after)
            EXPECT_GT(q.thevalue, 0.9f);
        else
            EXPECT_NEAR(q.thevalue, 0.5, 1e-4);
    }

    // The flag is not part of the stream: read back, the table of 2011 is used again.
    q.ignore_2011_changes = true;
    uv_t back;
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_FALSE(back.ignore_2011_changes);
}

TEST_F(UvTransmissionTest, CancelledEditAsksNothing)
{
    uv_t q;
    scripted_dialogs().clear();
    // No answer to the table question is queued, since a cancelled base dialog has to end the edit
    // before that question.
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).Cancel_button); });
    q.edit();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    // Without the table of 2011 the flag starts as true, and the cancelled edit leaves it so.
    EXPECT_TRUE(q.ignore_2011_changes);
}

}  // namespace weighted_value_test
