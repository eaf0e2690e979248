// The layer mix and the ellipsometry stack average on real stacks: weighted sums against the plain
// kinds of one stack, energy balance of the summed kinds, the formulas, the weights as fit
// parameters, the layer list with its stream, and the failures.
#include "spectra/ellipsometry_layer_average.h"
#include "spectra/layer_average.h"

#include "foundation/byte_stream.h"
#include "spectra/ellipsometry.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTableView>

#include <cmath>

using field_test_support::generation_guard;

namespace {

// Fixture with three stacks to sum over: the one of the base fixture, a bare surface of index 2,
// and glass under an absorbing film. They differ enough that a wrong stack or weight changes the
// result.
class StackSums : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        materials.add_index(QStringLiteral("Two"), 2.0);
        materials.add_index(QStringLiteral("Film"), 1.8, 0.05);
        stacks.new_layer_stack();
        second().change_name(QStringLiteral("High index"));
        second().assign_material_to_bottom_halfspace(QStringLiteral("Two"));
        stacks.new_layer_stack();
        third().change_name(QStringLiteral("Coated"));
        third().assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
        // The grid row picks the place where new_item inserts, so it must be set first; the film
        // then becomes entry 1 of the stack.
        third().grid_row = 2;
        third().new_item(QStringLiteral("Thin film"));
        third().assign_material_to_layer(QStringLiteral("Film"), 1);
        // Thickness is in centimetres: 120e-7 is 120 nm.
        dynamic_cast<simple_layer&>(*third().entry(1)).thickness = 120e-7f;
    }

    // Positions in the stack list count from 0 and the base fixture's stack holds position 0, so
    // the added ones are 1 and 2.
    Tlayer_controller& second() { return *stacks.stack(1); }
    Tlayer_controller& third() { return *stacks.stack(2); }

    // Makes a sum of the given kind over 400 to 800 nm with five points, the same grid that plain
    // uses, so results can be compared point by point. Entries keep the order and the weights of
    // the argument; an empty list gives a sum without stacks.
    template <class Kind>
    Kind& new_sum(const char* type_text, std::initializer_list<std::pair<Tlayer_controller*, float>> entries)
    {
        Kind& made = new_kind<Kind>(type_text);
        made.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        made.the_layer_list->take_layer_stack_list(stacks);
        for (const auto& [stack, weight] : entries)
            made.the_layer_list->new_stack_item(*stack, weight);
        return made;
    }

    // The plain spectrum of the stack with the same settings.
    std::vector<float> plain(Tlayer_controller& stack, float angle, uint8_t type, uint8_t polarization)
    {
        // Each call makes a new spectrum, so no setting carries over from an earlier reference,
        // and the values are returned as a copy.
        TSpectrum_simulation& single = new_spectrum(400.0f, 800.0f, 5);
        single.layer_stack = &stack;
        compute(single, angle, type, polarization);
        return single.y_data;
    }
};

// A failed size check leaves this helper but not the calling test; it only prevents reading past
// the shorter vector.
void expect_near_each(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "point " << i;
}

}  // namespace

TEST_F(StackSums, LayerMixWeighsTheStacksAsTheyStand)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&stack(), 0.3f}, {&second(), 0.7f}});
    EXPECT_EQ(mix.type_spec.text(), QStringLiteral("Layer mix"));
    compute(mix, 45.0f, reflectance, 0);
    // 0.3 * 0.092013 + 0.7 * 0.203777 = 0.170248, from the Fresnel reflectances at 45 degrees for
    // s polarization of surfaces with index 1.5 and 2.
    for (const float value : mix.y_data)
        EXPECT_NEAR(value, 0.170248f, 2e-6f);
    // The mix works through its list and leaves its own stack pointer null, unlike the
    // ellipsometry average further down.
    EXPECT_EQ(mix.layer_stack, nullptr);
    EXPECT_EQ(mix.plotpara.y_axis.text, QStringLiteral("Reflectance"));

    // Weights that do not add up to 1 stay as they are.
    mix.the_layer_list->set_weight(2, 1.4f);
    // The weights now add up to 1.7. Dividing by that sum would make the result smaller than the
    // plain weighted sum expected below.
    compute(mix, 45.0f, reflectance, 0);
    const std::vector<float> r1 = plain(stack(), 45.0f, reflectance, 0);
    const std::vector<float> r2 = plain(second(), 45.0f, reflectance, 0);
    for (size_t i = 0; i < r1.size(); ++i)
        EXPECT_NEAR(mix.y_data[i], 0.3f * r1[i] + 1.4f * r2[i], 1e-6f);
}

TEST_F(StackSums, OneStackOfWeightOneIsThePlainSpectrum)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&third(), 1.0f}});
    struct settings {
        float angle;
        uint8_t type;
        uint8_t polarization;
    };
    // Covers different quantities, the three polarization settings and an angle beyond 90 degrees;
    // the mix has to treat each combination as the plain spectrum does.
    for (const settings& s : {settings{0.0f, reflectance, 0}, settings{30.0f, transmittance, 1},
                              settings{60.0f, absorbance, 2}, settings{20.0f, reflection_absorbance, 0},
                              settings{45.0f, one_minus_r_minus_t, 2}, settings{50.0f, atr, 1},
                              settings{150.0f, reflectance, 0}}) {
        // The comparison helper reports just the point number, so the trace adds which settings
        // failed.
        SCOPED_TRACE(testing::Message() << "angle " << s.angle << " type " << int(s.type) << " pol "
                                        << int(s.polarization));
        compute(mix, s.angle, s.type, s.polarization);
        expect_near_each(mix.y_data, plain(third(), s.angle, s.type, s.polarization), 1e-6f);
    }
}

TEST_F(StackSums, SummedKindsKeepTheEnergyBalance)
{
    Tlayer_average& mix =
        new_sum<Tlayer_average>("Layer mix", {{&stack(), 0.25f}, {&second(), 0.35f}, {&third(), 0.4f}});
    for (const uint8_t polarization : {uint8_t(0), uint8_t(1), mixed_polarization}) {
        compute(mix, 35.0f, reflectance, polarization);
        // Copied because the next compute overwrites y_data of the same spectrum.
        const std::vector<float> r = mix.y_data;
        compute(mix, 35.0f, transmittance, polarization);
        const std::vector<float> t = mix.y_data;
        compute(mix, 35.0f, one_minus_r_minus_t, polarization);
        const std::vector<float> a = mix.y_data;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i] + t[i] + a[i], 1.0f, 2e-6f);
            // Only the coated stack absorbs.
            EXPECT_GT(a[i], 0.0f);
        }
    }
}

TEST_F(StackSums, LayerMixGivesZeroForRpOverRsAndNone)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&second(), 1.0f}});
    // For these two types the mix adds nothing up, even with a stack of weight 1 in the list, and
    // its data must be zero at the five points.
    for (const uint8_t type : {rp_over_rs, no_quantity})
        for (const uint8_t polarization : {uint8_t(0), mixed_polarization}) {
            compute(mix, 45.0f, type, polarization);
            EXPECT_EQ(mix.y_data, std::vector<float>(5, 0.0f));
        }
}

TEST_F(StackSums, TheCombiningFormulaActsBeforeTheWeight)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&stack(), 0.3f}, {&second(), 0.7f}});
    compute(mix, 45.0f, reflectance, 0);
    const std::vector<float> unformed = mix.y_data;
    mix.set_formula(QStringLiteral("Y*C1"));
    // C1 in the formula is d[0], as the constants count from 0. Both stack values are doubled
    // before weighting, 0.3 * 2 * R1 + 0.7 * 2 * R2, which is twice the sum without a formula.
    mix.d[0] = 2.0f;
    compute(mix, 45.0f, reflectance, 0);
    for (size_t i = 0; i < unformed.size(); ++i)
        EXPECT_NEAR(mix.y_data[i], 2.0f * unformed[i], 1e-6f);
    // The axis shows the type as it stands, not as modified.
    EXPECT_EQ(mix.plotpara.y_axis.text, QStringLiteral("Reflectance"));
}

TEST_F(StackSums, LayerMixOverAnAngleDistributionKeepsTheLastAngle)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&second(), 1.0f}});
    mix.angle_distribution->new_item(QString());
    mix.angle_distribution->new_item(QString());
    // Angles and weights of the distribution are addressed from 1, so the two new entries are 1
    // and 2.
    mix.angle_distribution->set_angle(1, 20.0f);
    mix.angle_distribution->set_angle(2, 40.0f);
    mix.angle_distribution->set_weight(1, 0.5f);
    mix.angle_distribution->set_weight(2, 0.5f);
    // The 10 degrees given here have no part in the result while the distribution has entries: the
    // expected value is half the reflectance at 20 plus half that at 40 degrees.
    compute(mix, 10.0f, reflectance, 0);
    const std::vector<float> at20 = plain(second(), 20.0f, reflectance, 0);
    const std::vector<float> at40 = plain(second(), 40.0f, reflectance, 0);
    for (size_t i = 0; i < at20.size(); ++i)
        EXPECT_NEAR(mix.y_data[i], 0.5f * at20[i] + 0.5f * at40[i], 1e-6f);
    EXPECT_EQ(mix.incidence_angle, 40.0f);
    // The next computation reads the angle from its text again.
    mix.angle_distribution->clear();
    // Uses recalc and not compute, which would hand over the angle anew. The result must belong to
    // 10 degrees although incidence_angle was left at 40.
    mix.recalc();
    expect_near_each(mix.y_data, plain(second(), 10.0f, reflectance, 0), 1e-6f);
}

TEST_F(StackSums, WithoutAConsistentConfigurationTheMixIsZero)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&stack(), 1.0f}});
    // The measurement lies on the same five points as the mix, so the expected deviation can be
    // worked out directly from the values below.
    mix.experiment->set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
    mix.experiment->y_data = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    configuration_still_ok = false;
    compute(mix, 0.0f, reflectance, 0);
    EXPECT_EQ(mix.y_data, std::vector<float>(5, 0.0f));
    // The comparison with the measurement still runs on the zeros: the squares add up to 0.55, and
    // the mean over five points is 0.11.
    EXPECT_NEAR(mix.fit_deviation, (0.01f + 0.04f + 0.09f + 0.16f + 0.25f) / 5, 1e-7f);
    // The difference is simulation minus measurement, hence the negative sign: 0 - 0.3.
    EXPECT_NEAR(mix.difference_data[2], -0.3f, 1e-7f);
}

TEST_F(StackSums, AnEntryThatCannotBeComputedIsReportedAndLeftOut)
{
    // Takes the reference before the refused stack exists, from the one entry that can be
    // computed.
    const std::vector<float> alone = plain(second(), 0.0f, reflectance, 0);
    // A glass coating between two gases is refused by the flattening.
    Tlayer_controller& refused = *stacks.new_layer_stack();
    refused.grid_row = 2;
    refused.new_item(QStringLiteral("Glass coating (measured)"));
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&second(), 1.0f}, {&refused, 1.0f}});
    show_error_message_popups = true;
    // Selects the German texts, which the message expected below is written in.
    language = 2;
    compute(mix, 0.0f, reflectance, 0);
    // The refused entry has weight 1 as well, but its share is dropped and the other entry is not
    // rescaled to make up for it.
    expect_near_each(mix.y_data, alone, 1e-6f);
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("Überprüfen Sie bitte den Schichtaufbau!")));
}

TEST_F(StackSums, AnEmptyMixIsZero)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {});
    compute(mix, 0.0f, transmittance, 0);
    EXPECT_EQ(mix.y_data, std::vector<float>(5, 0.0f));
}

TEST_F(StackSums, TheWeightsAreFitParameters)
{
    Tlayer_average& mix =
        new_sum<Tlayer_average>("Layer mix", {{&stack(), 0.2f}, {&second(), 0.5f}, {&third(), 0.3f}});
    // One angle, six formula constants and one weight per entry: 1 + 6 + 3 = 10. The weights
    // therefore start at parameter 8, and parameter 9 belongs to the second entry.
    EXPECT_EQ(mix.no_of_fit_parameters(), 10);
    EXPECT_EQ(mix.name_of_fit_parameter(9), QStringLiteral("Weight of High index"));
    EXPECT_EQ(mix.name_of_fit_parameter(1), QStringLiteral("Angle of incidence"));
    int32_t decimals = 0;
    float value = 0.0f;
    mix.get_fit_parameter(9, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_EQ(value, 0.5f);
    mix.set_fit_parameter(9, 0.65f);
    EXPECT_EQ(mix.the_layer_list->get_weight(2), 0.65f);
    // Setting the parameter must update the grid text along with the stored weight. Cells are
    // addressed by column, then row, with four decimals shown for a weight.
    EXPECT_EQ(mix.the_layer_list->cell_name(2, 2), QStringLiteral("    0.6500"));
    mix.set_fit_parameter(1, 12.345f);
    // The text is rounded to two decimals; 12.345 as a float lies slightly above that value and so
    // goes up.
    EXPECT_EQ(mix.angle_text, QStringLiteral(" 12.35"));
    // Parameter 2 is the first constant, so parameter 3 ends up in d[1].
    mix.set_fit_parameter(3, 4.0f);
    EXPECT_EQ(mix.d[1], 4.0f);
    // Outside the entries nothing answers and nothing changes.
    EXPECT_EQ(mix.name_of_fit_parameter(11), QString());
    // With three entries parameter 10 is the last. Number 11 would be the weight of a fourth
    // entry, and reading that weight gives 0.
    mix.set_fit_parameter(11, 9.0f);
    EXPECT_EQ(mix.the_layer_list->get_weight(4), 0.0f);
}

TEST_F(StackSums, TheLayerListEditsOnlyWeights)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&second(), 1.0f}});
    Tlayer_list& list = *mix.the_layer_list;
    EXPECT_EQ(list.column_name(1), QStringLiteral("Name"));
    EXPECT_EQ(list.column_name(2), QStringLiteral("Weight"));
    EXPECT_EQ(list.cell_name(1, 1), QStringLiteral("High index"));
    list.gridSetEditText(2, 1, QStringLiteral("0.75"));
    EXPECT_EQ(list.get_weight(1), 0.75f);
    // Text is accepted when it converts as a whole. A number followed by a letter, an empty text
    // or a word leaves the old weight of 0.75 in place.
    for (const char* refused : {"0.75x", "", "abc"}) {
        list.gridSetEditText(2, 1, QString::fromLatin1(refused));
        EXPECT_EQ(list.get_weight(1), 0.75f) << refused;
    }
    // Column 1 shows the name of the stack and is not open to editing, so the typed text is
    // ignored.
    list.gridSetEditText(1, 1, QStringLiteral("3"));
    EXPECT_EQ(list.cell_name(1, 1), QStringLiteral("High index"));
    // An item made this way has no stack behind it: its pointer is null and its index -1. Asking
    // for its name must still work and gives the prefix with nothing after it.
    list.new_item(QStringLiteral("anything"));
    EXPECT_EQ(list.no_entries(), 2);
    EXPECT_EQ(list.entries[1].the_layer_stack, nullptr);
    EXPECT_EQ(list.entries[1].index, -1);
    EXPECT_EQ(list.get_stack_name(2), QStringLiteral("Weight of "));
    // A stack the list uses cannot be deleted.
    EXPECT_FALSE(mix.delete_ok(&second()));
    EXPECT_TRUE(mix.delete_ok(&third()));
}

TEST_F(StackSums, AStackDroppedOnTheGridBecomesAnEntry)
{
    // Made without new_sum on purpose of the next check: the list must not know a stack list until
    // the first drop supplies one.
    Tlayer_average& mix = new_kind<Tlayer_average>("Layer mix");
    Tlayer_list& list = *mix.the_layer_list;
    EXPECT_EQ(list.the_layer_stack_list, nullptr);
    // Row 0 of the grid is the heading, so row 2 is the second stack. The drag source takes the
    // stack from its current row.
    stacks.grid_row = 2;
    stacks.gridEndDrag(list.grid->viewport(), 5, 5);
    ASSERT_EQ(list.no_entries(), 1);
    EXPECT_EQ(list.entries[0].the_layer_stack, &second());
    // A dropped stack starts with weight 1, and the list remembers which stack list it came from.
    EXPECT_EQ(list.get_weight(1), 1.0f);
    EXPECT_EQ(list.the_layer_stack_list, &stacks);
    // The heading counts as a row: one entry makes two rows, two entries make three.
    EXPECT_EQ(list.row_count, 2);
    stacks.grid_row = 3;
    stacks.gridEndDrag(list.grid->viewport(), 5, 5);
    EXPECT_EQ(list.cell_name(2, 1), QStringLiteral("Coated"));
    EXPECT_EQ(list.row_count, 3);
    list.grid_row = 1;
    // Deletes the entry of the current row, here the first; the remaining one moves up to index 0.
    list.delete_item();
    ASSERT_EQ(list.no_entries(), 1);
    EXPECT_EQ(list.entries[0].the_layer_stack, &third());
}

TEST_F(StackSums, TheStreamKeepsStacksByTheirPosition)
{
    generation_guard guard;
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&third(), 0.25f}, {&stack(), 0.75f}});
    // This stack is not a member of the stack list, so there is no position to store for it and
    // the stream gets -1.
    Tlayer_controller outside;
    mix.the_layer_list->new_stack_item(outside, 0.5f);
    const QByteArray bytes = stored(mix, 5.3f);
    EXPECT_EQ(bytes.back(), '\x01');
    // The last entry: position -1 of the stack outside the list, then its weight.
    QBuffer tail;
    // An entry takes eight bytes, a 32-bit position and a single-precision weight. Three of them
    // and the closing byte checked above make the last 25 bytes.
    tail.setData(bytes.right(1 + 3 * 8));
    tail.open(QIODevice::ReadOnly);
    // Stored positions count from 0 in the stack list, not in the mix: the coated stack is 2 and
    // the base fixture's stack is 0.
    EXPECT_EQ(read_int32(tail), 2);
    EXPECT_EQ(read_single(tail), 0.25f);
    EXPECT_EQ(read_int32(tail), 0);
    EXPECT_EQ(read_single(tail), 0.75f);
    EXPECT_EQ(read_int32(tail), -1);
    EXPECT_EQ(read_single(tail), 0.5f);

    Tlayer_average& copy = new_kind<Tlayer_average>("Layer mix");
    // Has to be set before the load, because the stored positions are turned back into stack
    // pointers through this list.
    copy.layer_stacks = &stacks;
    EXPECT_EQ(load(copy, bytes, 5.3f), 0);
    Tlayer_list& list = *copy.the_layer_list;
    ASSERT_EQ(list.no_entries(), 3);
    EXPECT_EQ(list.entries[0].the_layer_stack, &third());
    EXPECT_EQ(list.entries[1].the_layer_stack, &stack());
    // Position -1 leaves the pointer null, but the entry and its weight are kept, so later entries
    // and parameter numbers do not shift.
    EXPECT_EQ(list.entries[2].the_layer_stack, nullptr);
    EXPECT_EQ(list.get_weight(3), 0.5f);
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(board_lines().join(u'\n').contains(QStringLiteral("no layer stack number -1")));
    // The entry without a stack adds nothing.
    compute(copy, 0.0f, reflectance, 0);
    const std::vector<float> coated = plain(third(), 0.0f, reflectance, 0);
    const std::vector<float> bare = plain(stack(), 0.0f, reflectance, 0);
    for (size_t i = 0; i < coated.size(); ++i)
        EXPECT_NEAR(copy.y_data[i], 0.25f * coated[i] + 0.75f * bare[i], 1e-6f);
}

TEST_F(StackSums, ACutLayerListStreamFailsTheRead)
{
    generation_guard guard;
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {{&third(), 0.25f}});
    const QByteArray bytes = stored(mix, 5.3f);
    Tlayer_average& copy = new_kind<Tlayer_average>("Layer mix");
    copy.layer_stacks = &stacks;
    // The missing five bytes are the closing byte and the four of the weight. The position can
    // still be read, the weight cannot, and the load must throw rather than go on with half an
    // entry.
    EXPECT_THROW(load(copy, bytes.left(bytes.size() - 5), 5.3f), stream_read_error);
}

TEST_F(StackSums, TheStackListButtonShowsTheList)
{
    Tlayer_average& mix = new_sum<Tlayer_average>("Layer mix", {});
    mix.change_name(QStringLiteral("Mix"));
    // Opening the list also names it after the spectrum, so a rename done beforehand shows in the
    // title. The two kinds use different endings.
    mix.Button2Click();
    EXPECT_EQ(mix.the_layer_list->name(), QStringLiteral("Mix: Layer stack list"));
    EXPECT_TRUE(mix.the_layer_list->isVisible());
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average", {});
    average.change_name(QStringLiteral("Spot"));
    average.Button2Click();
    EXPECT_EQ(average.the_layer_list->name(), QStringLiteral("Spot: layer stacks"));
}

// ---- The ellipsometry stack average ----

namespace {

// Adds a reference for the ellipsometry tests: the same stack computed by a plain ellipsometry
// spectrum on the same five points.
class StackAverage : public StackSums {
protected:
    // Returns both simulated quantities of the chosen type, the first from y_data and the second
    // from delta_sim. Their meaning depends on the type, not on the names psi and delta used by
    // the callers.
    std::pair<std::vector<float>, std::vector<float>> ellipsometry_of(Tlayer_controller& stack, float angle,
                                                                      uint8_t type)
    {
        auto& single = new_kind<TEllipsometry>("Ellipsometry spectrum");
        single.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        single.layer_stack = &stack;
        compute(single, angle, type, 0);
        return {single.y_data, single.delta_sim};
    }
};

}  // namespace

TEST_F(StackAverage, OneStackEqualsTheEllipsometrySpectrum)
{
    for (const uint8_t type : {uint8_t(tan_psi_cos_delta), uint8_t(psi_delta), uint8_t(sin_2psi_cos_sin_delta), uint8_t(6)}) {
        SCOPED_TRACE(int(type));
        // A weight of 1 covers the single entry. With 0.3 the same stack is added again with 0.7,
        // so the weights total 1 and the result must not change.
        for (const float first_weight : {1.0f, 0.3f}) {
            auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average",
                                                                  {{&third(), first_weight}});
            if (first_weight < 1.0f)
                average.the_layer_list->new_stack_item(third(), 0.7f);
            compute(average, 60.0f, type, 0);
            const auto [psi, delta] = ellipsometry_of(third(), 60.0f, type);
            // Psi and Delta as angles are much larger numbers than the ratios of the other types,
            // so the allowed error is a hundred times wider.
            const float tolerance = type == psi_delta ? 2e-4f : 2e-6f;
            expect_near_each(average.y_data, psi, tolerance);
            expect_near_each(average.delta_sim, delta, tolerance);
        }
    }
}

TEST_F(StackAverage, WeightsAreNotNormalised)
{
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average",
                                                         {{&second(), 1.0f}, {&second(), 1.0f}});
    // The same stack stands in the list twice with weight 1, so both quantities come out doubled;
    // a normalised average would give the plain values.
    compute(average, 55.0f, tan_psi_cos_delta, 0);
    const auto [psi, delta] = ellipsometry_of(second(), 55.0f, tan_psi_cos_delta);
    for (size_t i = 0; i < psi.size(); ++i) {
        EXPECT_NEAR(average.y_data[i], 2.0f * psi[i], 2e-6f);
        EXPECT_NEAR(average.delta_sim[i], 2.0f * delta[i], 2e-6f);
    }
    // Types without a conversion of their own give tan Psi and cos Delta.
    for (const uint8_t type : {uint8_t(cos_2psi_sin_2psi_cos_delta), uint8_t(tan_psi_sin_delta), uint8_t(pseudo_n_k),
                               uint8_t(s_amplitude_coefficient)}) {
        // The reference is not computed again: psi and delta from the tan Psi and cos Delta run
        // above serve for these four types too.
        compute(average, 55.0f, type, 0);
        for (size_t i = 0; i < psi.size(); ++i) {
            EXPECT_NEAR(average.y_data[i], 2.0f * psi[i], 2e-6f) << int(type);
            EXPECT_NEAR(average.delta_sim[i], 2.0f * delta[i], 2e-6f) << int(type);
        }
    }
}

TEST_F(StackAverage, MixedStacksAndFormulas)
{
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average",
                                                         {{&stack(), 0.4f}, {&second(), 0.6f}});
    average.set_formula(QStringLiteral("Y*C1"));
    // The second quantity has its own formula with the variable Z, while both formulas draw on the
    // same constants: C1 is d[0] and C2 is d[1].
    average.formula2 = QStringLiteral("Z+C2");
    average.d[0] = 3.0f;
    average.d[1] = 0.5f;
    compute(average, 65.0f, tan_psi_cos_delta, 0);
    const auto [psi1, delta1] = ellipsometry_of(stack(), 65.0f, tan_psi_cos_delta);
    const auto [psi2, delta2] = ellipsometry_of(second(), 65.0f, tan_psi_cos_delta);
    for (size_t i = 0; i < psi1.size(); ++i) {
        // The formulas act on each stack's values before weighting. The factor 3 applies to both
        // shares, and the offset adds 0.4 * 0.5 + 0.6 * 0.5 = 0.5 in total.
        EXPECT_NEAR(average.y_data[i], 0.4f * 3.0f * psi1[i] + 0.6f * 3.0f * psi2[i], 4e-6f);
        EXPECT_NEAR(average.delta_sim[i], 0.4f * (delta1[i] + 0.5f) + 0.6f * (delta2[i] + 0.5f), 4e-6f);
    }
    // The average points its own layer_stack at the entries in turn, so after a computation it is
    // left at the last one.
    EXPECT_EQ(average.layer_stack, &second());
}

TEST_F(StackAverage, AnEmptyListComparesZerosWithTheMeasurement)
{
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average", {});
    compute(average, 65.0f, tan_psi_cos_delta, 0);
    EXPECT_EQ(average.y_data, std::vector<float>(5, 0.0f));
    EXPECT_EQ(average.delta_sim, std::vector<float>(5, 0.0f));
    // The new spectrum's measurement: 0.2 and 0.3 everywhere.
    EXPECT_NEAR(average.fit_deviation, 0.2f * 0.2f + 0.3f * 0.3f, 1e-6f);
}

TEST_F(StackAverage, AStackThatCannotBeComputedIsLeftOut)
{
    const auto [psi, delta] = ellipsometry_of(second(), 60.0f, tan_psi_cos_delta);
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average",
                                                         {{&second(), 0.5f}, {&third(), 0.5f}});
    // Two layers of variable thickness: the older flattening refuses the stack.
    for (int k = 0; k < 2; ++k) {
        // The layers go in after the stack was entered in the average. The entry refers to the
        // stack itself, so the change takes effect in the next computation.
        third().grid_row = 2;
        third().new_item(QStringLiteral("Variable thickness"));
    }
    compute(average, 60.0f, tan_psi_cos_delta, 0);
    // What remains is the share of the first entry, with its weight of 0.5 unchanged.
    for (size_t i = 0; i < psi.size(); ++i)
        EXPECT_NEAR(average.y_data[i], 0.5f * psi[i], 2e-6f);
    EXPECT_TRUE(board_lines().join(u'\n').contains(QStringLiteral("Check layer parameters")));
}

TEST_F(StackAverage, WeightsAsFitParametersAndTheStream)
{
    generation_guard guard;
    auto& average = new_sum<TEllipsometry_layer_average>("Ellipsometry stack average",
                                                         {{&stack(), 0.4f}, {&second(), 0.6f}});
    // Seven parameters come before the weights here as well, so two entries make nine, and
    // parameter 9 is the second weight.
    EXPECT_EQ(average.no_of_fit_parameters(), 9);
    EXPECT_EQ(average.name_of_fit_parameter(9), QStringLiteral("Weight of High index"));
    average.set_fit_parameter(9, 0.45f);
    EXPECT_EQ(average.the_layer_list->get_weight(2), 0.45f);
    // Differs from the 0.2 that a new spectrum starts with, so finding it in the copy shows that
    // the measurement was read from the stream.
    average.psi_exp.assign(size_t(average.no_exp_points), 0.7f);
    const QByteArray bytes = stored(average, 5.3f);
    auto& copy = new_kind<TEllipsometry_layer_average>("Ellipsometry stack average");
    // As with the mix, the list of stacks must be known before the load can resolve the stored
    // positions.
    copy.layer_stacks = &stacks;
    EXPECT_EQ(load(copy, bytes, 5.3f), 0);
    ASSERT_EQ(copy.the_layer_list->no_entries(), 2);
    EXPECT_EQ(copy.the_layer_list->entries[1].the_layer_stack, &second());
    EXPECT_EQ(copy.the_layer_list->get_weight(2), 0.45f);
    EXPECT_EQ(copy.psi_exp, average.psi_exp);
}
