/*
 * Checks how the electric field and the absorbed power are distributed over the depth of a layer
 * stack, against results known from thin-film optics. A test puts films on the fixture's stack,
 * has a distribution built whose fields and editors agree, runs recalc and reads one curve per
 * spectral position. Depth is in micron on the distribution, zero at the top of the glass and
 * positive towards the incidence medium, while the stack and the depth lookup count in cm. Further
 * tests cover unreadable input, refused runs, the stream, the report sheet and the plot. The
 * absorption is finally balanced against the reflectance and transmittance that the stack computes
 * itself.
 */
#include "spectra/absorption_distribution.h"
#include "spectra/tests/spectrum_fixture.h"

#include "layers/compute_r_t.h"
#include "test_support/recording_drawing_target.h"
#include "views/report_w.h"

#include <QBuffer>
#include <QLineEdit>

#include <cmath>
#include <complex>
#include <numbers>

namespace field_distribution_test {

constexpr double pi = std::numbers::pi;
using field_test_support::generation_guard;

class FieldDistribution : public spectrum_test {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so dialog entries recorded during it are dropped as well.
        spectrum_test::SetUp();
        scripted_dialogs().clear();
    }

    // A film of the material and thickness (nm) between the top halfspace and the glass.
    void add_film(const QString& material, float thickness_nm)
    {
        // Grid rows count from 1 and list entries from 0: row 2 makes the film entry 1, between
        // the top halfspace (0) and the glass, which moves to 2.
        stack().grid_row = 2;
        stack().new_item(QStringLiteral("Thin film"));
        stack().assign_material_to_layer(material, 1);
        // Thickness is held in cm: 100 nm become 1e-5. The reference cast throws if entry 1 is not
        // a simple layer, so a wrong insertion cannot go unnoticed.
        dynamic_cast<simple_layer&>(*stack().entry(1)).thickness = thickness_nm * 1e-7f;
    }
    // ε = 4 + 0.4i as n and k.
    void add_absorber()
    {
        // The principal root has a positive real part, and with a positive imaginary part of ε
        // also a positive k: here n is about 2.0025 and k about 0.0999.
        const std::complex<double> index = std::sqrt(std::complex<double>(4.0, 0.4));
        materials.add_index(QStringLiteral("Absorber"), index.real(), index.imag());
    }

    // The distribution on the stack: series first..last in nm with the given positions, depths in
    // micron, angle and polarization as the controls would hold them.
    template <class Distribution>
    std::unique_ptr<Distribution> distribution(float first, float last, int32_t positions, float z_min, float z_max,
                                               int32_t depths, float angle = 0.0f, int32_t polarization = 0)
    {
        // The fields are set first and copied to the editors last. A test that later spoils single
        // editors and calls controls_to_parameters therefore still finds the values given here in
        // the others.
        auto made = std::make_unique<Distribution>();
        made->layer_stacks = &stacks;
        made->use_layer_stack(stack());
        made->spec_min = first;
        made->spec_max = last;
        made->spec_points = positions;
        made->spec_unit = spec_unit_type::nanometer;
        made->angle = angle;
        made->polarization = polarization;
        made->min = z_min;
        made->max = z_max;
        made->no_points = depths;
        made->parameters_to_controls();
        return made;
    }

    // The reference points into the distribution's own list and must not outlive it. Index 0 is
    // the first spectral position; the tests check count() before they ask for a curve.
    static const Tspectrum_object& curve(const TElectric_field_distribution& made, int32_t index)
    {
        return *made.list->spectrum(index);
    }
};

TEST_F(FieldDistribution, AirOnGlassGivesTheStandingWaveAboveAndTheTransmittedAmplitudeBelow)
{
    // Glass of index 1.5 under air reflects the amplitude (1 - 1.5) / (1 + 1.5) = -0.2 and
    // transmits 2 / 2.5 = 0.8. The 201 depths are 0.01 micron apart.
    auto made = distribution<TElectric_field_distribution>(500.0f, 500.0f, 1, -1.0f, 1.0f, 201);
    made->recalc();
    ASSERT_EQ(made->count(), 1);
    const Tspectrum_object& field = curve(*made, 0);
    ASSERT_EQ(field.no_points, 201);
    // The name is the position with one decimal, right-aligned in ten characters, followed by the
    // unit.
    EXPECT_EQ(field.name, QStringLiteral("     500.0 nm"));
    EXPECT_FLOAT_EQ(field.parameter, 500.0f);
    // Vacuum wavenumber in 1/cm, as 1 cm is 1e7 nm. The depths below are divided by 1e4 to turn
    // micron into cm, so that the product is a plain phase.
    const double k0 = 2 * pi * 1e7 / 500.0;
    for (int32_t i = 0; i < 201; ++i) {
        const double z = (-1.0 + 2.0 * i / 200) / 1e4;
        // In the glass a single wave travels on without loss, so its amplitude is constant. At z =
        // 0 the standing wave also gives 1 - 0.2 = 0.8, hence it does not matter which branch
        // takes the interface.
        double expected = 0.8;
        if (z > 0) {
            const std::complex<double> phase(0, k0 * z);
            expected = std::abs(std::exp(-phase) - 0.2 * std::exp(phase));
        }
        EXPECT_NEAR(field.y_data[size_t(i)], expected, 1e-5) << "depth " << i;
    }
    EXPECT_TRUE(made->computed);
    EXPECT_EQ(made->p_axis.text, QStringLiteral("Spectral position"));
    EXPECT_EQ(made->p_axis.unit_str, QStringLiteral("nm"));
}

TEST_F(FieldDistribution, QuarterWaveCoatingTransmitsItsAmplitudeIntoTheSubstrate)
{
    materials.add_index(QStringLiteral("Low"), 1.38);
    // A quarter wave at 550 nm: 1.38 * 99.638 nm = 137.5 nm = 550 / 4. The amplitude in the glass
    // is then 2 * 1.38 / (1.5 + 1.38²) = 0.81072 and the reflectance ((1.5 - 1.9044) / 3.4044)² =
    // 0.01411.
    add_film(QStringLiteral("Low"), 99.638f);
    const auto substrate_amplitude = [&](float angle, int32_t polarization) {
        // All depths are negative, so the eleven values lie in the glass and must be equal at
        // normal incidence.
        auto made = distribution<TElectric_field_distribution>(550.0f, 550.0f, 1, -0.5f, -0.01f, 11, angle,
                                                               polarization);
        made->recalc();
        EXPECT_EQ(made->count(), 1);
        // Returns a copy, because the distribution ends with the lambda. A failed run yields an
        // empty vector, which the size check on the first result catches.
        return made->count() == 1 ? curve(*made, 0).y_data : std::vector<float>{};
    };
    const std::vector<float> normal = substrate_amplitude(0.0f, 0);
    ASSERT_EQ(normal.size(), 11u);
    for (const float value : normal)
        EXPECT_NEAR(value, 0.81072, 2e-5);
    // The amplitude squared times the substrate's index is the transmittance of the stack.
    EXPECT_NEAR(1.5 * normal[0] * normal[0], 1.0 - 0.014110, 1e-4);

    // 120 degrees computes with the sine of 60 degrees (and sets the flip flag).
    EXPECT_EQ(substrate_amplitude(120.0f, 0), substrate_amplitude(60.0f, 0));
    // A stored polarization other than 0 and 1 computes as s.
    EXPECT_EQ(substrate_amplitude(30.0f, 7), substrate_amplitude(30.0f, 0));
    // Without this check the equality above would also hold if the polarization were ignored
    // altogether. It needs an oblique angle, since s and p coincide at normal incidence.
    EXPECT_NE(substrate_amplitude(30.0f, 1), substrate_amplitude(30.0f, 0));
    // A negative angle is reported and still computed.
    message_board->clear();
    EXPECT_EQ(substrate_amplitude(-30.0f, 0), substrate_amplitude(30.0f, 0));
    EXPECT_TRUE(board_lines().contains(QStringLiteral("Error: Angle of incidence negative")));
}

TEST_F(FieldDistribution, DepthsOnInterfacesBelongToTheEntryNearerTheExit)
{
    materials.add_index(QStringLiteral("Low"), 1.38);
    add_film(QStringLiteral("Low"), 100.0f);
    auto made = distribution<TElectric_field_distribution>(550.0f, 550.0f, 1, 0.0f, 0.2f, 3);
    made->recalc();
    // Reversed list: 0 the incidence medium, 1 the film, 2 the glass.
    ASSERT_EQ(made->interface_positions.size(), 3u);
    // Positions are in micron: the film's upper face at 100 nm is 0.1, the glass surface 0. The
    // lookup tested below takes its depth in cm instead.
    EXPECT_FLOAT_EQ(made->interface_positions[1], 0.1f);
    EXPECT_FLOAT_EQ(made->interface_positions[2], 0.0f);
    // Held as float like the layer's thickness and widened only in the cases. A double 1e-5 could
    // fall on the other side of the stored thickness and select the wrong entry.
    const float top = 100e-7f;
    struct depth_case {
        double z;
        int32_t entry;
    };
    // Both interfaces are hit exactly and just above: 0 is still glass and 1e-9 cm already film,
    // the film's top is still film and 0.1 % more is the incidence medium, which has no upper end.
    for (const depth_case& c : {depth_case{-1e-5, 2}, depth_case{0.0, 2}, depth_case{1e-9, 1},
                                depth_case{double(top), 1}, depth_case{double(top) * 1.001, 0},
                                depth_case{1.0, 0}})
        EXPECT_EQ(made->calc_index_of_layer(c.z), c.entry) << c.z;
}

TEST_F(FieldDistribution, OnePositionComputesTheFirstOnlyAndKeepsTheFrameTwoDimensional)
{
    auto made = distribution<TElectric_field_distribution>(400.0f, 800.0f, 1, -1.0f, 1.0f, 5);
    // Both mode fields get modes meant for more than one curve. With a single curve, frame_mode
    // must read 1 once do_plot has run.
    made->plotpara.frame_mode = crosshatch_frame_mode;
    made->f_mode_bu = gray_scale_frame_mode;
    made->recalc();
    ASSERT_EQ(made->count(), 1);
    EXPECT_FLOAT_EQ(curve(*made, 0).parameter, 400.0f);
    recording_drawing_target canvas;
    made->do_plot(canvas);
    EXPECT_EQ(made->plotpara.frame_mode, 1);

    // With more than one position both ends belong to the series: five from 400 to 800 nm lie (800
    // - 400) / 4 = 100 nm apart.
    auto series = distribution<TElectric_field_distribution>(400.0f, 800.0f, 5, -1.0f, 1.0f, 5);
    series->recalc();
    ASSERT_EQ(series->count(), 5);
    for (int32_t c = 0; c < 5; ++c)
        EXPECT_FLOAT_EQ(curve(*series, c).parameter, 400.0f + 100.0f * float(c));
}

TEST_F(FieldDistribution, TooLowATransmissionFilesZerosAndIsReportedOnce)
{
    // ε = 1 + 10i over 10 micron lets nothing through in the visible.
    const std::complex<double> index = std::sqrt(std::complex<double>(1.0, 10.0));
    // k is about 2.13, so even at 600 nm the field falls by exp(-2π * 2.13 * 10000 / 600), about
    // exp(-223), which is far below the smallest float.
    materials.add_index(QStringLiteral("Metal"), index.real(), index.imag());
    add_film(QStringLiteral("Metal"), 10000.0f);
    auto made = distribution<TElectric_field_distribution>(400.0f, 600.0f, 3, -1.0f, 11.0f, 7);
    // Values other than zero beforehand show that the zeros in the curves were written by this run
    // and not left from the start.
    made->y_data.assign(7, 5.0f);
    message_board->clear();
    made->recalc();
    ASSERT_EQ(made->count(), 3);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(curve(*made, c).y_data, std::vector<float>(7, 0.0f));
    // Three positions fail, yet the board gets one line for the whole run.
    EXPECT_EQ(board_lines().count(QStringLiteral("Transmittance too low!")), 1);
}

TEST_F(FieldDistribution, UnreadableControlsFallBackWithTheirMessages)
{
    auto made = distribution<TElectric_field_distribution>(500.0f, 500.0f, 1, -1.0f, 1.0f, 5);
    made->angle_editor->setText(QStringLiteral("abc"));
    made->z_min_editor->setText(QStringLiteral("x"));
    made->z_max_editor->setText(QStringLiteral("y"));
    made->points_editor->setText(QStringLiteral("many"));
    message_board->clear();
    made->controls_to_parameters();
    // Text that is no number gives 0 for the angle and both depths, but 200 for the number of
    // points. The whole board is compared, so the messages must come once each and in this order.
    EXPECT_EQ(made->angle, 0.0f);
    EXPECT_EQ(made->min, 0.0f);
    EXPECT_EQ(made->max, 0.0f);
    EXPECT_EQ(made->no_points, 200);
    EXPECT_EQ(board_lines(), (QStringList{QStringLiteral("Check angle of incidence!"), QStringLiteral("Check z_min!"),
                                          QStringLiteral("Check z_max!"), QStringLiteral("Check number of points!")}));
    made->angle_editor->setText(QStringLiteral("190"));
    message_board->clear();
    made->controls_to_parameters();
    // An angle above 180 degrees is reported but kept as entered, and it does not set the flip
    // flag as 120 degrees does.
    EXPECT_EQ(made->angle, 190.0f);
    EXPECT_FALSE(made->flip_stack);
    EXPECT_TRUE(board_lines().contains(QStringLiteral("Error: Angle of incidence larger than 180°!")));

    // A count that would ask for gigabytes is no count either.
    made->points_editor->setText(QStringLiteral("2000000000"));
    message_board->clear();
    made->controls_to_parameters();
    EXPECT_EQ(made->no_points, 200);
    EXPECT_TRUE(board_lines().contains(QStringLiteral("Check number of points!")));
}

TEST_F(FieldDistribution, NoStackOrAnInconsistentConfigurationComputesNothing)
{
    auto made = distribution<TElectric_field_distribution>(500.0f, 500.0f, 1, -1.0f, 1.0f, 5);
    made->recalc();
    ASSERT_EQ(made->count(), 1);
    configuration_still_ok = false;
    // A run that was not refused would now file three curves, so a count of 1 means that the
    // earlier result was left untouched.
    made->spec_points = 3;
    made->recalc();
    EXPECT_EQ(made->count(), 1);
    // Set back before the next check: if it stayed false, the run without a stack would be refused
    // for the wrong reason.
    configuration_still_ok = true;
    made->layer_stack = nullptr;
    made->recalc();
    EXPECT_EQ(made->count(), 1);
}

TEST_F(FieldDistribution, StreamKeepsTheSeriesAndTheStackByPosition)
{
    auto made = distribution<TElectric_field_distribution>(300.0f, 900.0f, 4, -1.0f, 1.0f, 5, 35.0f, 1);
    made->spec_unit = spec_unit_type::electronvolt;
    made->set_automatic_update(true);
    made->recalc();
    const generation_guard generations;
    const QByteArray bytes = stored(*made, current_program_object_version);

    auto loaded = std::make_unique<TElectric_field_distribution>();
    // Needed before loading, because the stream holds only the stack's position and the pointer is
    // looked up in this list.
    loaded->layer_stacks = &stacks;
    EXPECT_EQ(load(*loaded, bytes, current_program_object_version), 0);
    EXPECT_EQ(loaded->polarization, 1);
    EXPECT_EQ(loaded->angle, 35.0f);
    EXPECT_EQ(loaded->spec_min, 300.0f);
    EXPECT_EQ(loaded->spec_max, 900.0f);
    EXPECT_EQ(loaded->spec_points, 4);
    EXPECT_EQ(loaded->spec_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(loaded->layer_stack, &stack());
    EXPECT_EQ(loaded->stack_label->text(), stack().name());
    EXPECT_TRUE(loaded->automatic_update());
    EXPECT_EQ(loaded->count(), 4);
    // Loading also refreshes the editors; the angle is shown with two decimals in a width of six.
    EXPECT_EQ(loaded->angle_editor->text(), QStringLiteral(" 35.00"));

    // A stored position outside the list loads no stack.
    auto elsewhere = std::make_unique<TElectric_field_distribution>();
    Tlayer_stack_list no_stacks;
    elsewhere->layer_stacks = &no_stacks;
    // The result is still 0: a stack that cannot be found is no stream error, it only leaves the
    // pointer null and the label empty.
    EXPECT_EQ(load(*elsewhere, bytes, current_program_object_version), 0);
    EXPECT_EQ(elsewhere->layer_stack, nullptr);
    EXPECT_TRUE(elsewhere->stack_label->text().isEmpty());

    // Up to generation 1.9 the automatic update is not stored.
    const QByteArray old_bytes = stored(*made, 1.9f);
    auto old = std::make_unique<TElectric_field_distribution>();
    old->layer_stacks = &stacks;
    EXPECT_EQ(load(*old, old_bytes, 1.9f), 0);
    EXPECT_FALSE(old->automatic_update());
    EXPECT_EQ(old->spec_points, 4);
}

TEST_F(FieldDistribution, ReportWritesTheSeriesToItsOwnSheet)
{
    Treport_window* book = install_report_window(nullptr);
    auto made = distribution<TElectric_field_distribution>(500.0f, 600.0f, 2, -1.0f, 1.0f, 3);
    // No recalc before this call: the report computes the curves itself, and the comparisons below
    // read them from the list afterwards.
    made->report_distribution();
    EXPECT_FALSE(made->report_flag);
    EXPECT_EQ(book->active_sheet_name(), QStringLiteral("Last distribution"));
    const QString sheet = QStringLiteral("Last distribution");
    // Row 1 holds the spectral positions from column 2 on, column 1 the depths from row 2 on.
    // Point i of curve c is thus in row i + 2, column c + 2.
    EXPECT_DOUBLE_EQ(double(book->read_cell_number(sheet, 1, 2)), 500.0);
    EXPECT_DOUBLE_EQ(double(book->read_cell_number(sheet, 1, 3)), 600.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(double(book->read_cell_number(sheet, i + 2, 1)), -1.0 + i, 1e-6);
        EXPECT_NEAR(double(book->read_cell_number(sheet, i + 2, 2)), curve(*made, 0).y_data[size_t(i)], 1e-6);
        EXPECT_NEAR(double(book->read_cell_number(sheet, i + 2, 3)), curve(*made, 1).y_data[size_t(i)], 1e-6);
    }
    remove_report_window();
}

TEST_F(FieldDistribution, InterfacesAreDrawnOnceComputed)
{
    materials.add_index(QStringLiteral("Low"), 1.38);
    add_film(QStringLiteral("Low"), 100.0f);
    auto made = distribution<TElectric_field_distribution>(500.0f, 600.0f, 2, -1.0f, 1.0f, 5);
    // Counts lines and polylines together, so the result does not depend on which of the two the
    // plot uses. Only differences between two calls are compared.
    const auto drawn_lines = [&] {
        recording_drawing_target canvas;
        made->do_plot(canvas);
        return canvas.entries(recorded_primitive::kind::line).size() +
               canvas.entries(recorded_primitive::kind::polyline).size();
    };
    made->recalc();
    ASSERT_TRUE(made->computed);
    ASSERT_EQ(made->interface_positions.size(), 3u);
    ASSERT_FLOAT_EQ(made->interface_positions[1], 0.1f);
    // Switched by hand to get the number of lines for the same curves without the interfaces.
    made->computed = false;
    const size_t before = drawn_lines();
    made->computed = true;
    // One line per interface inside the x range (-1 .. 5 micron); outside it none.
    EXPECT_EQ(drawn_lines(), before + 3);
    // The position at 7 micron is left out, while the two equal ones at 0 are both drawn, which
    // makes two lines and not one.
    made->interface_positions = {0.0f, 7.0f, 0.0f};
    EXPECT_EQ(drawn_lines(), before + 2);
}

// A descendant that finds no entry for a depth ends the computation with the message.
class lost_depth_distribution : public TElectric_field_distribution {
public:
    // Depths up to 0 still go to the base class. Of the five depths from -1 to 1 micron in the
    // test below, only 0.5 and 1 end up without an entry.
    int32_t calc_index_of_layer(double z) override
    {
        return z > 0 ? -1 : TElectric_field_distribution::calc_index_of_layer(z);
    }
};

TEST_F(FieldDistribution, NegativeEntryEndsTheComputationWithItsMessage)
{
    auto made = std::make_unique<lost_depth_distribution>();
    made->use_layer_stack(stack());
    made->min = -1.0f;
    made->max = 1.0f;
    made->no_points = 5;
    made->parameters_to_controls();
    message_board->clear();
    made->recalc();
    // Two depths have no entry but a single message appears, as the first one ends the run. No
    // partly filled curve is filed and the result does not count as computed.
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Parameter i < 0 !")});
    EXPECT_EQ(made->count(), 0);
    EXPECT_FALSE(made->computed);
}

TEST_F(FieldDistribution, AbsorptionLiesInTheAbsorberOnlyAndGrowsWithTheSquaredField)
{
    add_absorber();
    add_film(QStringLiteral("Absorber"), 100.0f);
    auto made = distribution<TAbsorption_distribution>(1000.0f, 1000.0f, 1, -0.2f, 0.3f, 51);
    made->recalc();
    ASSERT_EQ(made->count(), 1);
    const std::vector<float>& values = curve(*made, 0).y_data;
    for (int32_t i = 0; i < 51; ++i) {
        const float z = -0.2f + 0.01f * float(i);
        // Points within 1 nm of an interface are not judged: at z = 0 and z = 0.1 float rounding
        // may decide on which side they fall.
        if (z > 0.001f && z < 0.099f) {
            EXPECT_GT(values[size_t(i)], 0.0f) << z;
        } else if (z < -0.001f || z > 0.101f) {
            EXPECT_EQ(values[size_t(i)], 0.0f) << z;
        }
    }
    // ν = 1e4 / cm, normal incidence in vacuum, field 1: 2 pi 1e4 0.4 / 1e4 per micron.
    const double inside = 50e-7;
    EXPECT_NEAR(made->recompute(1.0f, 1e4, inside), 2 * pi * 0.4, 1e-4);
    // Absorption goes with the square of the field, so twice the field gives four times the value,
    // about 10.05 instead of 2.51.
    EXPECT_NEAR(made->recompute(2.0f, 1e4, inside), 4 * made->recompute(1.0f, 1e4, inside), 1e-5);
    // This depth lies in the glass, whose index is real, so the result must be exactly 0.
    EXPECT_EQ(made->recompute(1.0f, 1e4, -inside), 0.0f);
}

// R + T + the absorbed fraction summed over the depth make the incident power.
TEST_F(FieldDistribution, AbsorptionBalancesReflectionAndTransmission)
{
    add_absorber();
    add_film(QStringLiteral("Absorber"), 100.0f);
    for (const float wavelength : {400.0f, 633.0f}) {
        constexpr int32_t depths = 2001;
        // The depths span exactly the film, the only absorbing entry, so the sum misses no
        // absorption.
        auto made = distribution<TAbsorption_distribution>(wavelength, wavelength, 1, 0.0f, 0.1f, depths);
        made->recalc();
        ASSERT_EQ(made->count(), 1);
        const std::vector<float>& values = curve(*made, 0).y_data;
        const double step = 0.1 / (depths - 1);
        double absorbed = 0;
        // Trapezoidal rule, starting at 1 because each step uses the point before it. Values per
        // micron times a step in micron give a plain fraction of the incident power.
        for (int32_t i = 1; i < depths; ++i)
            absorbed += 0.5 * step * (double(values[size_t(i)]) + double(values[size_t(i) - 1]));

        // The layer list is prepared first, then the wavenumber, and only then are R and T asked
        // for. They come from the stack directly and so check the distribution independently.
        ASSERT_TRUE(stack().prepare_layer_list_new());
        const float wavenumber = 1e7f / wavelength;
        stack().prepare_wavenumber_new(wavenumber, 0.0f);
        float reflectance = 0;
        float transmittance = 0;
        stack().compute_r_t(wavenumber, 0.0f, 0, reflectance, transmittance);
        // Guards the balance below, which would also hold for a film that absorbs nothing if R + T
        // were 1.
        EXPECT_GT(absorbed, 0.05);
        EXPECT_NEAR(double(reflectance) + double(transmittance) + absorbed, 1.0, 1e-3) << wavelength;
    }
}

}  // namespace field_distribution_test
