/*
 * Tests two quantities that compare the measured colour of a spectrum with its simulated one: the
 * signed difference of a single coordinate, and the distance over the first three coordinates.
 * Both work on one spectrum whose experiment holds the measured data, and the tests fill the two
 * data sets separately. Expected values come from a plain color_coordinate computed once for each
 * data set. The remaining tests cover missing data, the composed names and the warning when
 * storing in an older format.
 */
#include "integral_quantities/delta_colour.h"

#include "integral_quantities/tests/colour_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <cmath>

namespace delta_colour_test {

class DeltaColourTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        // The measured data need a range of their own; the same 81 points make equal values give
        // equal colours.
        spectrum.experiment->set_range(380, 780, 81, spec_unit_type::nanometer);
        for (integral_quantity* q : {static_cast<integral_quantity*>(&delta), static_cast<integral_quantity*>(&de)}) {
            q->the_spectrum_object = &spectrum;
            // Starts on the simulation so that a test can see compute move the quantity to the
            // measurement.
            q->spectrum_internal = integral_quantity::spectrum_simulation;
        }
    }

    // A coloured course: a rising edge, the same for both data when shift is 0.
    static void set_course(Tgeneric_y_field& field, float shift)
    {
        // With shift 0 the middle of the edge is at i = 40, or 580 nm, where the value is 0.1 +
        // 0.8 / 2 = 0.5. It runs from about 0.1 to about 0.9, and a shift of 6 moves the middle to
        // 610 nm.
        for (int32_t i = 0; i < field.no_points; ++i)
            field.y_data[static_cast<size_t>(i)] = 0.1f + 0.8f / (1 + std::exp((40.0f + shift - i) / 5.0f));
    }

    // The colour coordinate of the simulated or measured data.
    float coordinate(int32_t colcord, int32_t internal)
    {
        // A fresh quantity for each call keeps the default illuminant and observer, which the
        // quantities under test use too.
        color_coordinate q;
        q.the_spectrum_object = &spectrum;
        q.spectrum_internal = internal;
        q.colcord = colcord;
        q.compute();
        EXPECT_TRUE(q.valid_result);
        return q.thevalue;
    }

    delta_color_coordinate delta;
    delta_e de;
};

TEST_F(DeltaColourTest, EqualDataGiveZeroAndTheQuantitiesStayOnTheMeasurement)
{
    set_course(spectrum, 0);
    set_course(*spectrum.experiment, 0);
    delta.colcord = 1;
    delta.compute();
    de.compute();
    EXPECT_TRUE(delta.valid_result);
    EXPECT_TRUE(de.valid_result);
    EXPECT_EQ(delta.thevalue, 0);
    EXPECT_EQ(de.thevalue, 0);
    EXPECT_EQ(delta.spectrum_internal, integral_quantity::spectrum_experiment);
    EXPECT_EQ(delta.colcord, 1);
    EXPECT_EQ(de.spectrum_internal, integral_quantity::spectrum_experiment);
    EXPECT_EQ(de.colcord, 2);

    // And so they are stored.
    color_coordinate loaded;
    // The bytes stored by de are read into a plain color_coordinate, which shows that the two
    // share one stream layout.
    ASSERT_TRUE(read_at(loaded, stored_at(de, program_object_version), program_object_version));
    EXPECT_EQ(loaded.colcord, 2);
    EXPECT_EQ(loaded.spectrum_internal, integral_quantity::spectrum_experiment);
}

TEST_F(DeltaColourTest, DifferencesOfMeasuredAndSimulatedColour)
{
    set_course(spectrum, 0);
    set_course(*spectrum.experiment, 6);
    float squares = 0;
    for (int32_t c = 0; c < 3; ++c) {
        const float simulated = coordinate(c, 0);
        const float measured = coordinate(c, 1);
        delta.colcord = c;
        delta.compute();
        // The sign matters: measured minus simulated.
        EXPECT_FLOAT_EQ(delta.thevalue, measured - simulated) << c;
        squares += (simulated - measured) * (simulated - measured);
    }
    // Makes sure the two courses differ visibly; with nearly equal colours the comparison below
    // would prove little.
    EXPECT_GT(squares, 1);
    // An unrelated coordinate is chosen beforehand to show that the result does not depend on it.
    de.colcord = 7;
    de.compute();
    EXPECT_FLOAT_EQ(de.thevalue, std::sqrt(squares));
    // The sRGB components are compared as well.
    delta.colcord = 16;
    delta.compute();
    EXPECT_EQ(delta.thevalue, coordinate(16, 1) - coordinate(16, 0));
}

TEST_F(DeltaColourTest, WithoutSpectrumBothAreZero)
{
    delta.the_spectrum_object = nullptr;
    de.the_spectrum_object = nullptr;
    // A nonzero start value shows that compute really writes the zero.
    delta.thevalue = 3;
    de.thevalue = 3;
    delta.compute();
    de.compute();
    EXPECT_EQ(delta.thevalue, 0);
    EXPECT_TRUE(delta.valid_result);
    EXPECT_EQ(de.thevalue, 0);
}

TEST_F(DeltaColourTest, MissingMeasurementMakesDeltaEInvalid)
{
    // A plain field has no experiment attached, so there is nothing to compare with.
    Tgeneric_y_field plain;
    de.the_spectrum_object = &plain;
    de.compute();
    EXPECT_FALSE(de.valid_result);
}

TEST_F(DeltaColourTest, Names)
{
    // Parts without a known name drop out: illuminant 3 and coordinate 16 vanish together with
    // their separator, while observer 7 leaves the slash before it standing.
    const struct {
        int32_t colcord, illu, angle;
        QString name;
    } cases[] = {
        {0, 1, 0, QStringLiteral("Delta L* / D65 / 2°")},
        {15, 0, 1, QStringLiteral("Delta v' / A / 10°")},
        {2, 2, 0, QStringLiteral("Delta b* / C / 2°")},
        {0, 3, 0, QStringLiteral("Delta L* / 2°")},
        {16, 1, 0, QStringLiteral("Delta D65 / 2°")},
        {-1, 1, 7, QStringLiteral("Delta D65 / ")},
    };
    for (const auto& c : cases) {
        delta.colcord = c.colcord;
        delta.illu = c.illu;
        delta.angle = c.angle;
        EXPECT_EQ(delta.quantity(), c.name);
    }
    EXPECT_EQ(de.quantity(), QStringLiteral("Delta E"));
    EXPECT_EQ(delta.type_spec.text(), QStringLiteral("Delta color coordinate"));
    EXPECT_EQ(de.type_spec.text(), QStringLiteral("Delta E"));
}

TEST_F(DeltaColourTest, SavingBelowGeneration288Warns)
{
    for (integral_quantity* q : {static_cast<integral_quantity*>(&delta), static_cast<integral_quantity*>(&de)}) {
        // Cleared for each quantity so that the count of one message below belongs to this one
        // alone.
        scripted_dialogs().clear();
        q->the_spectrum_object = nullptr;
        const QByteArray bytes = stored_at(*q, 2.5f);
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().first().endsWith(QStringLiteral("Required object generation: 2.8800")));
        scripted_dialogs().clear();
        // Generation 2.88 itself is already sufficient, so the limit is inclusive.
        stored_at(*q, 2.88f);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    }
}

}  // namespace delta_colour_test
