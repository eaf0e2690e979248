/*
 * Checks the reflectance R and transmittance T that a layer stack controller returns, against
 * values from thin-film formulas, against the older engines, and against stacks that are built or
 * prepared in another way. The current computation runs in three steps: the entries are flattened
 * into a layer list, the list is prepared for a wavenumber and angle or for a whole spectrum, then
 * R and T are computed. Several tests skip or repeat one of these steps on purpose, to show which
 * edits of layers and materials the next preparation picks up and which kept readings must be
 * renewed. Materials live in the fixture and are shared by name between the stacks of a test, so
 * an edit of a material reaches more than one stack.
 */
#include "layers/layer_controller.h"

#include "layers/layer_kinds.h"
#include "layers/special_layers.h"
#include "layers/tests/controller_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Converts a wavelength of 550 nm to a wavenumber: 1e7 nm per cm divided by 550 gives about
// 18181.8 1/cm, the unit the controller calls take.
constexpr float nm_550 = static_cast<float>(1e7 / 550.0);

// The helpers keep the two families of computation apart: computed() goes through flattening,
// point preparation and compute_r_t, while older() makes a single calculate_rt call. Tests that
// must not flatten again therefore call the controller directly instead of using computed().
class StackComputation : public controller_test {
protected:
    // A material of six table values between 5000 and 30000 1/cm, absorbing more towards the top.
    nv_dielectric_function& add_dispersive(const char* name)
    {
        // The reference goes back to the caller, so a test can change table values later while a
        // stack already uses the material.
        nv_dielectric_function& made = materials.add(name);
        // Six points over this range lie 5000 1/cm apart, so index 3 of the data below belongs to
        // 20000 1/cm.
        made.set_range(5000, 30000, 6, spec_unit_type::wavenumber);
        made.real_data = {4.0f, 4.2f, 4.5f, 4.9f, 5.4f, 6.0f};
        made.imag_data = {0.01f, 0.02f, 0.05f, 0.1f, 0.3f, 0.8f};
        return made;
    }

    // Both values start at -1, which no reflectance or transmittance can have, so a result that
    // was not written shows up in the comparisons.
    struct r_t {
        float r = -1;
        float t = -1;
    };

    // The current computation: flattened, prepared for the point, computed.
    static r_t computed(Tlayer_controller& stack, float wavenumber, float angle, uint8_t polarization)
    {
        // The order matters: the point is prepared on the flattened list, and compute_r_t then
        // works on what was prepared. A return value of 0 counts as success. Since the list is
        // prepared at each call, this helper cannot show whether an edit is seen without
        // flattening.
        r_t v;
        EXPECT_TRUE(stack.prepare_layer_list_new());
        stack.prepare_wavenumber_new(wavenumber, angle);
        EXPECT_EQ(stack.compute_r_t(wavenumber, angle, polarization, v.r, v.t), 0);
        return v;
    }
    // The older engines through calculate_rt.
    static r_t older(Tlayer_controller& stack, float wavenumber, float angle, uint8_t polarization)
    {
        r_t v;
        stack.calculate_rt(wavenumber, angle, polarization, v.r, v.t);
        return v;
    }

    // Air, a film of the index and thickness, and a halfspace of n 1.5.
    std::unique_ptr<Tlayer_controller> coated_glass(double n, float nm)
    {
        // Both materials stay registered under these names, so a test may assign "Glass" to a
        // second stack once this helper has run.
        materials.add_index("Film", n);
        materials.add_index("Glass", 1.5);
        auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
        stack->assign_material_to_layer("Film", 1);
        stack->assign_material_to_bottom_halfspace("Glass");
        // Thicknesses are held in cm and 1 nm is 1e-7 cm, so 99.638 nm becomes 9.9638e-6 cm.
        layer_at(*stack, 1).thickness = nm * 1e-7f;
        return stack;
    }
};

}  // namespace

TEST_F(StackComputation, QuarterAndHalfWaveFilmsThroughTheController)
{
    // 1.38 * 99.638 nm is 137.5 nm, a quarter of 550 nm. For such a film R = ((1.5 - 1.38²) / (1.5
    // + 1.38²))² = (-0.4044 / 3.4044)² = 0.014110. Nothing absorbs, so T is the rest. At normal
    // incidence s and p must agree, hence one expected value for both polarizations.
    auto stack = coated_glass(1.38, 99.638f);
    for (uint8_t polarization : {0, 1}) {
        const r_t v = computed(*stack, nm_550, 0, polarization);
        EXPECT_NEAR(v.r, 0.014110, 2e-6);
        EXPECT_NEAR(v.t, 1 - 0.014110, 2e-6);
        const r_t o = older(*stack, nm_550, 0, polarization);
        EXPECT_NEAR(o.r, v.r, 1e-6);
        EXPECT_NEAR(o.t, v.t, 1e-6);
    }
    // Twice the thickness makes a half wave, 1.38 * 199.28 nm = 275 nm. The film then drops out at
    // this wavelength and the bare glass remains: (0.5 / 2.5)² = 0.04.
    layer_at(*stack, 1).thickness = 199.28e-7f;
    EXPECT_NEAR(computed(*stack, nm_550, 0, 0).r, 0.040000, 2e-6);
    EXPECT_NEAR(older(*stack, nm_550, 0, 2).r, 0.040000, 2e-6);
}

TEST_F(StackComputation, ThickIncoherentPlateInAir)
{
    // The small imaginary part matters because the plate is thick: 4π * 1e-7 * 18181.8 gives an
    // absorption of 0.02285 per cm, and over 0.4 cm a single pass keeps exp(-0.00914) = 0.9909 of
    // the intensity.
    materials.add_index("Float glass", 1.52, 1e-7);
    auto stack = stack_of({"Halfspace", "Thick layer", "Halfspace"});
    stack->assign_material_to_layer("Float glass", 1);
    layer_at(*stack, 1).thickness = 0.4f;
    // The plate has air on both sides, so 0 and 180 degrees must give the same values. One surface
    // reflects R1 = (0.52 / 2.52)² = 0.04258. Adding intensities instead of amplitudes, with P =
    // 0.9909 per pass, gives R = R1 + R1(1 - R1)²P² / (1 - R1²P²) = 0.080972 and T = (1 - R1)²P /
    // (1 - R1²P²) = 0.909934.
    for (float angle : {0.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        const r_t v = computed(*stack, nm_550, angle, 0);
        EXPECT_NEAR(v.r, 0.080972, 1e-6);
        EXPECT_NEAR(v.t, 0.909934, 1e-6);
    }
    const r_t o = older(*stack, nm_550, 0, 0);
    EXPECT_NEAR(o.r, 0.080972, 1e-6);
    EXPECT_NEAR(o.t, 0.909934, 1e-6);
}

TEST_F(StackComputation, SuperlatticeComputesAsItsWrittenOutStack)
{
    materials.add_index("High", 2.3);
    materials.add_index("Low", 1.46);
    materials.add_index("Glass", 1.52);
    auto lattice = stack_of({"Halfspace", "Begin superlattice", "Thin film", "Thin film", "End superlattice",
                             "Halfspace"});
    // Entries are counted with the markers: 0 is the upper halfspace, 1 the begin marker, 2 and 3
    // the films, 4 the end marker and 5 the lower halfspace. The cast to a reference throws if
    // entry 1 is of another type, which fails the test at once.
    dynamic_cast<begin_superlattice&>(*lattice->entry(1)).no_of_repetitions = 3;
    lattice->assign_material_to_layer("High", 2);
    lattice->assign_material_to_layer("Low", 3);
    lattice->assign_material_to_bottom_halfspace("Glass");
    layer_at(*lattice, 2).thickness = 60e-7f;
    layer_at(*lattice, 3).thickness = 94e-7f;

    auto written = stack_of({"Halfspace", "Thin film", "Thin film", "Thin film", "Thin film", "Thin film",
                             "Thin film", "Halfspace"});
    // Three repetitions of two films become six entries. Odd positions take the "High" film of 60
    // nm and even ones the "Low" film of 94 nm, the same order from the top as inside the
    // superlattice.
    for (int32_t i = 1; i <= 6; ++i) {
        written->assign_material_to_layer(i % 2 ? "High" : "Low", i);
        layer_at(*written, i).thickness = i % 2 ? 60e-7f : 94e-7f;
    }
    written->assign_material_to_bottom_halfspace("Glass");

    for (float angle : {0.0f, 40.0f, 150.0f}) {
        for (uint8_t polarization : {0, 1}) {
            SCOPED_TRACE(testing::Message() << angle << " " << int(polarization));
            const r_t a = computed(*lattice, nm_550, angle, polarization);
            const r_t b = computed(*written, nm_550, angle, polarization);
            // Both films are close to a quarter wave at 550 nm (2.3 * 60 = 138, 1.46 * 94 =
            // 137.2), so three pairs reflect about 0.84 at normal incidence. A superlattice
            // counted just once would stay far below 0.8, so this bound shows that the repetitions
            // took effect, which the comparison of the two stacks alone would not. At oblique
            // angles the films are off the quarter wave and the bound is not asked for.
            if (angle == 0) {
                EXPECT_GT(a.r, 0.8f);
            }
            EXPECT_FLOAT_EQ(a.r, b.r);
            EXPECT_FLOAT_EQ(a.t, b.t);
        }
    }
}

TEST_F(StackComputation, EachPointTakesTheEntriesCurrentValuesWithoutNewFlattening)
{
    auto stack = coated_glass(1.38, 99.638f);
    // This is the one flattening of the test. Calling computed() further down would flatten again
    // and hide whether the point preparation itself reads the changed index.
    ASSERT_TRUE(stack->prepare_layer_list_new());
    nv_dielectric_function& film = dynamic_cast<nv_dielectric_function&>(*layer_at(*stack, 1).df_ptr);
    // The edit goes to the material object the layer points to, not through the stack, so the
    // controller gets no call that announces it.
    test_materials::set_index(film, 1.5, 0);
    stack->prepare_wavenumber_new(nm_550, 0);
    r_t v;
    stack->compute_r_t(nm_550, 0, 0, v.r, v.t);
    // The film now matches the glass: a bare glass surface.
    EXPECT_NEAR(v.r, 0.04, 1e-6);
}

TEST_F(StackComputation, ParametersChangedAfterTheFlatteningCountAtTheNextPoint)
{
    // A fit or a fluctuation changes thicknesses and area fractions between the points of one
    // flattening; only changes of kind, coherence or sequence need a new one.
    materials.add_index("Film", 1.38);
    // The imaginary part of 0.05 makes a layer of 0.01 cm opaque: 4π * 0.05 * 18181.8 * 0.01 is
    // about 114, so practically nothing passes. Setting parameter 3 to 0 must therefore change T
    // strongly.
    materials.add_index("Ink", 1.6, 0.05);
    materials.add_index("Glass", 1.5);
    struct row {
        const char* kind;
        const char* material;
        int32_t parameter;
        float value;
    };
    // Parameter values are in the unit of the layer kind: 199.28 for the thin film and 0.19928 for
    // the simple layer both stand for 199.28 nm, the half wave of the film, against the quarter
    // wave of 99.638 nm set directly in cm before.
    for (const row& c : {row{"Thin film", "Film", 1, 199.28f}, row{"Simple layer", "Film", 1, 0.19928f},
                         row{"Screen print", "Ink", 3, 0.0f}, row{"Screen print", "Ink", 1, 0.001f}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.parameter);
        auto stack = stack_of({"Halfspace", c.kind, "Halfspace"});
        stack->assign_material_to_layer(c.material, 1);
        stack->assign_material_to_bottom_halfspace("Glass");
        layer_at(*stack, 1).thickness = c.parameter == 3 ? 0.01f : 99.638e-7f;
        const r_t before = computed(*stack, nm_550, 0, 0);

        layer_at(*stack, 1).set_fit_parameter(c.parameter, c.value);
        // Only the point is prepared again here, so the new parameter has to reach the computation
        // through the list flattened for the first result.
        stack->prepare_wavenumber_new(nm_550, 0);
        r_t changed;
        stack->compute_r_t(nm_550, 0, 0, changed.r, changed.t);
        const r_t flattened_anew = computed(*stack, nm_550, 0, 0);
        // Without a visible change the two equalities below would also hold for a stack that
        // ignored the parameter. From quarter to half wave R alone moves from 0.0141 to 0.04, well
        // above the limit.
        EXPECT_GT(std::abs(changed.r - before.r) + std::abs(changed.t - before.t), 1e-3f);
        EXPECT_FLOAT_EQ(changed.r, flattened_anew.r);
        EXPECT_FLOAT_EQ(changed.t, flattened_anew.t);
    }
}

TEST_F(StackComputation, RequestsOfTheStack)
{
    materials.add_index("Absorber", 2.0, 0.5);
    materials.add_index("Glass", 1.5);
    materials.add("Silver", 1e5f);
    auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
    stack->assign_material_to_layer("Absorber", 1);
    stack->assign_material_to_bottom_halfspace("Glass");
    layer_at(*stack, 1).thickness = 20e-7f;

    // R and T at 20000 1/cm, s polarization, normal incidence.
    const r_t expected = older(*stack, 20000, 0, 0);
    // R and the absorbed part must both be clearly above zero, otherwise a request that answered
    // with the wrong quantity or with nothing could pass the comparisons.
    ASSERT_GT(expected.r, 0.05f);
    ASSERT_GT(1 - expected.r - expected.t, 0.05f);
    struct row {
        const char* request;
        float value;
    };
    // 500 nm and 20000 1/cm are the same point, 1e7 / 500, so both spellings share one expected
    // value. The rows also vary upper and lower case in the quantity and in "at". Absorption is
    // what R and T leave of 1, and the sheet resistance of a film without conductivity is answered
    // with 1e20.
    for (const row& r : {row{"Reflectance at 500 nm", expected.r}, row{"REFLECTANCE at 500 nm", expected.r},
                         row{"reflectance at 20000 1/cm", expected.r}, row{"Transmittance at 500 nm", expected.t},
                         row{"absorption AT 500 nm", 1 - expected.r - expected.t},
                         row{"Sheet resistance", 1e20f}}) {
        SCOPED_TRACE(r.request);
        float number = -1;
        EXPECT_TRUE(stack->evaluate_request(r.request, number));
        EXPECT_FLOAT_EQ(number, r.value);
    }
    stack->assign_material_to_layer("Silver", 1);
    float number = -1;
    EXPECT_TRUE(stack->evaluate_request("sheet resistance", number));
    EXPECT_FLOAT_EQ(number, stack->sheet_resistance());
    // The sheet resistance is the reciprocal of conductivity times thickness: 1 / (1e5 * 20e-7 cm)
    // = 5.
    EXPECT_NEAR(number, 1e-5 / 20e-7, 1e-3);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A position that does not convert is reported; the request is answered, the number kept.
    number = -1;
    EXPECT_TRUE(stack->evaluate_request("Reflectance at blue nm", number));
    EXPECT_EQ(number, -1.0f);
    EXPECT_TRUE(scripted_dialogs().messages().contains("Error in function evaluation! Argument:Reflectance at blue nm"));
    // A false return means that the text is not a request of the stack: here the quantity is
    // unknown, in the next line the position is missing. This differs from the unreadable position
    // above, which is answered with true and a message.
    EXPECT_FALSE(stack->evaluate_request("Colour at 500 nm", number));
    EXPECT_FALSE(stack->evaluate_request("Reflectance", number));

    // A stack the older engines cannot compute leaves the number as it is, and the configuration
    // consistent: the current computation takes one thickness-averaged layer per group.
    stack->grid_row = 2;
    stack->new_item(QStringLiteral("Variable thickness"));
    stack->new_item(QStringLiteral("Variable thickness"));
    EXPECT_TRUE(stack->evaluate_request("Reflectance at 500 nm", number));
    EXPECT_EQ(number, -1.0f);
    EXPECT_TRUE(configuration_still_ok);
    EXPECT_TRUE(stack->prepare_layer_list_new());
}

TEST_F(StackComputation, RequestLeavesTheCurrentFlatteningAsItFoundIt)
{
    auto stack = coated_glass(2.0, 60);
    // Prepares the list for 550 nm, 30 degrees and p. The request that follows asks for another
    // wavelength, so it would change the later result if it worked on these prepared values.
    const r_t before = computed(*stack, nm_550, 30, 1);
    float number = -1;
    ASSERT_TRUE(stack->evaluate_request("Reflectance at 400 nm", number));
    ASSERT_GT(number, 0.0f);
    r_t after;
    // No preparation comes before this call, so it uses what the first computation left. The
    // values are compared for exact equality because the same prepared numbers must give the same
    // bits.
    EXPECT_EQ(stack->compute_r_t(nm_550, 30, 1, after.r, after.t), 0);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.t, before.t);
}

TEST_F(StackComputation, SpreadFilmInTheCurrentAndTheOlderComputation)
{
    // A 500 nm film of n 1.5 on n 2.3 as a layer of spread thickness: coherent without spread,
    // incoherent for a profile without interference terms.
    materials.add_index("Film", 1.5);
    materials.add_index("Substrate", 2.3);
    for (const QString& kind : {QStringLiteral("Variable thickness"), QStringLiteral("Thickness averaging")}) {
        SCOPED_TRACE(kind.toStdString());
        // The messages are cleared for each kind, so the check at the end of the round speaks for
        // this kind alone.
        message_board->clear();
        auto stack = stack_of({"Halfspace", kind, "Halfspace"});
        stack->assign_material_to_layer("Film", 1);
        stack->assign_material_to_bottom_halfspace("Substrate");
        auto& spread = dynamic_cast<var_thick_layer&>(layer_at(*stack, 1));
        spread.thickness = 500e-7f;
        // With no spread the two profiles differ just in whether interference counts, which gives
        // each of them a closed formula to compare with.
        spread.thickness_variation = 0;
        for (const int32_t profile : {1, 3}) {
            spread.profile = profile;
            // The surfaces reflect r1 = 0.5 / 2.5 = 0.2 and r2 = 0.8 / 3.8 = 0.2105 in amplitude.
            // The round trip phase is 4π * 1.5 * 500 / 550, with cosine -0.1423. Profile 1 keeps
            // the interference term 2 * r1 * r2 * cos = -0.01198 in numerator and denominator:
            // 0.07234 / 0.98979 = 0.073083. Profile 3 adds intensities, (R1 + R2 - 2 * R1 * R2) /
            // (1 - R1 * R2) = 0.080919.
            const double expected = profile == 1 ? 0.073083 : 0.080919;
            for (uint8_t polarization : {0, 1}) {
                const r_t v = computed(*stack, nm_550, 0, polarization);
                EXPECT_NEAR(v.r, expected, 2e-6);
                EXPECT_NEAR(v.r + v.t, 1, 2e-6);
                const r_t o = older(*stack, nm_550, 0, polarization);
                EXPECT_NEAR(o.r, expected, 2e-6);
                EXPECT_NEAR(o.r + o.t, 1, 2e-6);
            }
        }
        EXPECT_TRUE(board_lines().isEmpty());
    }
}

TEST_F(StackComputation, AnisotropicLayerWithOneMaterialComputesAsAnIsotropicFilm)
{
    // The reference has to be built first: it registers "Glass", which the second stack assigns,
    // and its film supplies the dielectric function for the anisotropic layer.
    auto reference = coated_glass(2.0, 60);
    auto stack = stack_of({"Halfspace", "Anisotropic layer", "Halfspace"});
    stack->assign_material_to_bottom_halfspace("Glass");
    auto& layer = dynamic_cast<anisotropic_layer&>(*stack->entry(1));
    // Both parts of the layer point to the very material of the reference film, so no direction is
    // distinguished and the result must be that of the isotropic film. The flags and Update()
    // follow once the pointers are in place.
    layer.aniso_data->matrix_df = layer.aniso_data->particle_df = layer_at(*reference, 1).df_ptr;
    layer.aniso_data->matrix = layer.aniso_data->particle = true;
    layer.aniso_data->Update();
    layer.thickness = 60e-7f;
    for (const float angle : {0.0f, 40.0f})
        for (uint8_t polarization : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << angle << " " << int(polarization));
            // The older family: the 4x4 engine over the editable list.
            const r_t o = older(*stack, nm_550, angle, polarization);
            const r_t o_reference = older(*reference, nm_550, angle, polarization);
            EXPECT_NEAR(o.r, o_reference.r, 1e-6);
            EXPECT_NEAR(o.t, o_reference.t, 1e-6);
            // Polarization 2 is compared for the older engines alone; the current computation is
            // asked for s and p.
            if (polarization == 2)
                continue;
            // The current computation: the group's 4x4 computation.
            const r_t v = computed(*stack, nm_550, angle, polarization);
            const r_t v_reference = computed(*reference, nm_550, angle, polarization);
            EXPECT_NEAR(v.r, v_reference.r, 1e-6);
            EXPECT_NEAR(v.t, v_reference.t, 1e-6);
        }
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(StackComputation, EllipseAndPartialStackThroughTheStack)
{
    auto stack = coated_glass(2.0, 60);
    const r_t s = older(*stack, nm_550, 65, 0);
    const r_t p = older(*stack, nm_550, 65, 1);
    float tan_psi = -1;
    float cos_delta = -1;
    float sin_delta = -1;
    stack->calculate_ellipse(nm_550, 65, tan_psi, cos_delta, sin_delta);
    // Tan psi is the ratio of the amplitudes of p and s, while R holds their squares, hence the
    // square root of Rp / Rs. The next line checks that cosine and sine belong to one angle.
    EXPECT_NEAR(tan_psi, std::sqrt(p.r / s.r), 1e-5);
    EXPECT_NEAR(cos_delta * cos_delta + sin_delta * sin_delta, 1, 1e-5);
    // The partial-stack engine over the master list, and the whole stack by the group computation.
    ASSERT_TRUE(stack->prepare_master_layer_list(false));
    // The older partial computation needs its own two steps, the master list and then this
    // preparation of the point; those of the current computation do not replace them here.
    stack->prepare_wavenumber(nm_550, 65);
    r_t partial;
    float below = -1;
    // Entries 0 to 2 are the whole stack of three, so the partial result must equal the full one.
    ASSERT_TRUE(stack->partial_stack_calculation(0, 2, nm_550, 65, 0, partial.r, partial.t, below));
    EXPECT_NEAR(partial.r, s.r, 1e-6);
    EXPECT_NEAR(partial.t, s.t, 1e-6);
    const r_t whole = computed(*stack, nm_550, 65, 0);
    r_t part;
    // The bounds here count groups and not entries: the film is coherent and forms a single group,
    // so 0 to 0 covers the stack. It runs after computed(), which has flattened and prepared the
    // list for the same point.
    EXPECT_EQ(stack->compute_partial_r_t(0, 0, nm_550, 65, 0, part.r, part.t), 0);
    EXPECT_NEAR(part.r, whole.r, 1e-6);
    EXPECT_NEAR(part.t, whole.t, 1e-6);
}

TEST_F(StackComputation, SpectrumThroughTheControllerEqualsItsPoints)
{
    // A dispersive table, a superlattice sharing two materials, an incoherent pane.
    add_dispersive("Dispersive");
    materials.add_index("Low", 1.46);
    materials.add_index("Glass", 1.52, 1e-6);
    auto stack = stack_of({"Halfspace", "Begin superlattice", "Thin film", "Thin film", "End superlattice",
                           "Thick layer", "Thin film", "Halfspace"});
    dynamic_cast<begin_superlattice&>(*stack->entry(1)).no_of_repetitions = 2;
    stack->assign_material_to_layer("Dispersive", 2);
    stack->assign_material_to_layer("Low", 3);
    stack->assign_material_to_layer("Glass", 5);
    stack->assign_material_to_layer("Dispersive", 6);
    stack->assign_material_to_bottom_halfspace("Glass");
    layer_at(*stack, 2).thickness = 60e-7f;
    layer_at(*stack, 3).thickness = 94e-7f;
    layer_at(*stack, 5).thickness = 0.3f;
    layer_at(*stack, 6).thickness = 35e-7f;
    ASSERT_TRUE(stack->prepare_layer_list_new());
    // A material assigned after the flattening is read all the same.
    stack->assign_material_to_layer("Low", 6);

    std::vector<float> wavenumbers;
    // The points run from 4000 to about 30997 1/cm, beyond both ends of the table from 5000 to
    // 30000, so values outside the table are compared as well.
    for (float nu = 4000; nu < 31000; nu += 333.3f)
        wavenumbers.push_back(nu);
    for (float angle : {0.0f, 55.0f, 160.0f}) {
        SCOPED_TRACE(angle);
        // The list is not flattened again within the loop over the angles, so the spectrum has to
        // find the material assigned to entry 6 after the flattening.
        stack->prepare_spectrum(wavenumbers, angle);
        r_t_spectrum spectrum;
        ASSERT_EQ(stack->compute_r_t_spectrum(angle, spectrum), 0);
        // The comparison is exact on purpose: the spectrum must give the same bits as the single
        // points, not just close values. The point preparation comes once for s and p together,
        // since it depends on wavenumber and angle.
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            stack->prepare_wavenumber_new(wavenumbers[i], angle);
            r_t s;
            r_t p;
            ASSERT_EQ(stack->compute_r_t(wavenumbers[i], angle, 0, s.r, s.t), 0);
            ASSERT_EQ(stack->compute_r_t(wavenumbers[i], angle, 1, p.r, p.t), 0);
            ASSERT_EQ(spectrum.refl_s[i], s.r) << wavenumbers[i];
            ASSERT_EQ(spectrum.trans_s[i], s.t) << wavenumbers[i];
            ASSERT_EQ(spectrum.refl_p[i], p.r) << wavenumbers[i];
            ASSERT_EQ(spectrum.trans_p[i], p.t) << wavenumbers[i];
        }
        // The older preparation of the same point gives the same values.
        stack->prepare_wavenumber(wavenumbers[7], angle);
        r_t older_prepared;
        stack->compute_r_t(wavenumbers[7], angle, 1, older_prepared.r, older_prepared.t);
        EXPECT_EQ(older_prepared.r, spectrum.refl_p[7]);
    }
}

TEST_F(StackComputation, SpectrumFollowsChangedMaterialValuesAndWavenumbers)
{
    // The readings of the materials are kept between spectra: a changed value, a changed grid and
    // changed wavenumbers must all be read anew.
    nv_dielectric_function& dispersive = add_dispersive("Dispersive");
    materials.add_index("Glass", 1.52, 1e-6);
    auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
    stack->assign_material_to_layer("Dispersive", 1);
    stack->assign_material_to_bottom_halfspace("Glass");
    layer_at(*stack, 1).thickness = 80e-7f;
    ASSERT_TRUE(stack->prepare_layer_list_new());

    std::vector<float> wavenumbers;
    for (float nu = 6000; nu < 29000; nu += 1111.1f)
        wavenumbers.push_back(nu);
    // Compares the spectrum with single points. The spectrum comes first, before computed()
    // flattens the list again, so that it meets the readings kept from the step before. The ASSERT
    // macros need a function without return value and leave just this lambda, so a failed step
    // does not stop the later ones.
    const auto equals_its_points = [&](const char* step) {
        SCOPED_TRACE(step);
        stack->prepare_spectrum(wavenumbers, 0.0f);
        r_t_spectrum spectrum;
        ASSERT_EQ(stack->compute_r_t_spectrum(0.0f, spectrum), 0);
        for (size_t i = 0; i < wavenumbers.size(); ++i) {
            stack->prepare_wavenumber_new(wavenumbers[i], 0.0f);
            const r_t s = computed(*stack, wavenumbers[i], 0.0f, 0);
            ASSERT_EQ(spectrum.refl_s[i], s.r) << wavenumbers[i];
            ASSERT_EQ(spectrum.trans_s[i], s.t) << wavenumbers[i];
        }
    };
    equals_its_points("first");
    // Plain layers: only their dielectric functions are held.
    const spectral_layer_values& held = stack->simple_layer_list.spectrum;
    EXPECT_TRUE(held.dielectric_functions_only);
    // One value for each layer and wavenumber: the two halfspaces and the film make three layers.
    EXPECT_EQ(held.re_epsilon.size(), 3 * wavenumbers.size());
    EXPECT_TRUE(held.rho_correction.empty() && held.measured_transmittance.empty() && held.km_scattering.empty());
    // This is a copy, whereas "held" refers to the stack's own data and changes with the next
    // spectrum.
    const std::vector<float> first_reading(stack->simple_layer_list.spectrum.im_epsilon);
    dispersive.imag_data[3] = 0.4f;
    equals_its_points("a value changed");
    EXPECT_NE(stack->simple_layer_list.spectrum.im_epsilon, first_reading);
    // The number of values stays six, but the step grows from 5000 to 5600 1/cm, so the same data
    // belong to other wavenumbers. A reading recognized by its data alone would be out of date.
    dispersive.set_range(4000, 32000, 6, spec_unit_type::wavenumber);
    equals_its_points("the grid changed");
    // The number of wavenumbers and the points between the ends stay the same, so a comparison of
    // the count or of the inner points would miss this change.
    wavenumbers.back() += 100.0f;
    wavenumbers.front() -= 100.0f;
    equals_its_points("the wavenumbers changed");
    nv_dielectric_function& other = materials.add("Other");
    other.set_range(4000, 32000, 6, spec_unit_type::wavenumber);
    other.real_data = {2.0f, 2.1f, 2.3f, 2.6f, 3.0f, 3.5f};
    // Grid and imaginary part equal those of the former material and only the real part differs,
    // so neither the grid nor the imaginary data is enough to tell the two apart.
    other.imag_data = dispersive.imag_data;
    stack->assign_material_to_layer("Other", 1);
    equals_its_points("another material on the same grid");
    // A material on the wavenumbers' own points, whose reading is done anew at each computation.
    nv_dielectric_function& on_points = materials.add("On points");
    // 23 points from 6000 to 28000 lie 1000 1/cm apart.
    on_points.set_range(6000, 28000, 23, spec_unit_type::wavenumber);
    on_points.real_data.assign(23, 3.0f);
    on_points.imag_data.assign(23, 0.02f);
    wavenumbers.clear();
    for (int32_t i = 0; i < 23; ++i) {
        on_points.real_data[size_t(i)] += 0.1f * float(i);
        // The wavenumbers are taken from the material's grid itself, so they match its points
        // exactly, without a rounding difference from a separate calculation.
        wavenumbers.push_back(on_points.grid().x(i));
    }
    stack->assign_material_to_layer("On points", 1);
    equals_its_points("a material on the wavenumbers' points");
    // The real part changes at 11000 1/cm and the imaginary part at 12000 1/cm, so the two are
    // checked at different points.
    on_points.real_data[5] = 7.0f;
    on_points.imag_data[6] = 0.5f;
    equals_its_points("values of the material on the wavenumbers' points changed");
}

TEST_F(StackComputation, EditsOfTheSequenceAfterAComputationGiveTheSpectrumOfAFreshStack)
{
    // The flattening is kept between computations while the entries stay the same: after each edit
    // the stack must compute what the same stack edited before any computation computes.
    materials.add_index("High", 2.3, 0.01);
    materials.add_index("Low", 1.46);
    materials.add_index("Glass", 1.52, 1e-6);
    const auto built = [this] {
        auto stack = stack_of({"Halfspace", "Thin film", "Thin film", "Simple layer", "Halfspace"});
        stack->assign_material_to_layer("High", 1);
        stack->assign_material_to_layer("Low", 2);
        stack->assign_material_to_layer("High", 3);
        stack->assign_material_to_bottom_halfspace("Glass");
        layer_at(*stack, 1).thickness = 60e-7f;
        layer_at(*stack, 2).thickness = 94e-7f;
        layer_at(*stack, 3).thickness = 30e-7f;
        return stack;
    };
    std::vector<float> wavenumbers;
    for (float nu = 9000; nu < 26000; nu += 1700.0f)
        wavenumbers.push_back(nu);
    // Flattens before the spectrum, as the edits below change the sequence or the nature of the
    // layers. The lambda returns a value, so it uses EXPECT, because the ASSERT macros compile
    // only in functions returning void.
    const auto spectrum_of = [&wavenumbers](Tlayer_controller& stack) {
        EXPECT_TRUE(stack.prepare_layer_list_new());
        stack.prepare_spectrum(wavenumbers, 30.0f);
        r_t_spectrum spectrum;
        EXPECT_EQ(stack.compute_r_t_spectrum(30.0f, spectrum), 0);
        return spectrum;
    };
    struct row {
        const char* edit;
        std::function<void(Tlayer_controller&)> change;
    };
    // Grid rows are one ahead of the entries: row 2 is the first film and row 3 the second. The
    // last two edits write directly to fields of a layer and call nothing on the stack, so the
    // next flattening has to notice them from the entries themselves.
    const row rows[] = {
        {"layer added",
         [](Tlayer_controller& stack) {
             stack.grid_row = 2;
             stack.new_item(QStringLiteral("Thin film"));
             stack.assign_material_to_layer("Low", 1);
             layer_at(stack, 1).thickness = 120e-7f;
         }},
        {"layer removed",
         [](Tlayer_controller& stack) {
             stack.grid_row = 3;
             stack.delete_item_no_question();
         }},
        {"layers reordered",
         [](Tlayer_controller& stack) {
             stack.grid_row = 2;
             stack.move_selected_item_down();
         }},
        {"material swapped", [](Tlayer_controller& stack) { stack.assign_material_to_layer("Glass", 2); }},
        {"coherence switched off", [](Tlayer_controller& stack) { layer_at(stack, 3).coherent = false; }},
        {"kind of the film changed",
         [](Tlayer_controller& stack) {
             layer_at(stack, 3).type_id = layer_type::thick_layer;
         }},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.edit);
        auto computed_before = built();
        const r_t_spectrum before = spectrum_of(*computed_before);
        // Nothing has changed since the first spectrum, so this one can use the kept flattening
        // and must repeat the values exactly.
        const r_t_spectrum again = spectrum_of(*computed_before);
        EXPECT_EQ(again.refl_p, before.refl_p);
        c.change(*computed_before);
        const r_t_spectrum after = spectrum_of(*computed_before);

        auto fresh = built();
        c.change(*fresh);
        const r_t_spectrum expected = spectrum_of(*fresh);
        // Shows that the edit matters at all. If the edited stack still returned its old spectrum,
        // this would fail even before the comparison with the fresh stack.
        EXPECT_NE(after.refl_s, before.refl_s);
        EXPECT_EQ(after.refl_s, expected.refl_s);
        EXPECT_EQ(after.trans_s, expected.trans_s);
        EXPECT_EQ(after.refl_p, expected.refl_p);
        EXPECT_EQ(after.trans_p, expected.trans_p);
    }
}

TEST_F(StackComputation, OneFilmReflectanceFollowsEveryChangeOfAMedium)
{
    // The media's readings are kept between spectra, and with them whether each holds one value
    // at every point: after a change of a medium the reflectance of one film, as a fit asks for
    // it, must be what a fresh stack computes.
    add_dispersive("Film");
    materials.add_index("Sapphire", 1.76);
    materials.add_index("Glass", 1.52, 1e-6);
    // Looks the material up by name at each call instead of keeping a reference, because one of
    // the changes below replaces the object that carries this name.
    const auto glass = [this]() -> nv_dielectric_function& {
        bool found = false;
        return dynamic_cast<nv_dielectric_function&>(*materials.pointer_to_df(QStringLiteral("Glass"), found, false));
    };
    const auto built = [this] {
        auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
        stack->assign_material_to_layer("Film", 1);
        stack->assign_material_to_bottom_halfspace("Glass");
        layer_at(*stack, 1).thickness = 80e-7f;
        return stack;
    };
    std::vector<float> wavenumbers;
    for (float nu = 6000; nu < 29000; nu += 1111.1f)
        wavenumbers.push_back(nu);
    // R of s at normal incidence and R of p at 40 degrees, each alone.
    const auto reflectances = [&wavenumbers](Tlayer_controller& stack) {
        std::vector<std::vector<float>> found;
        // R of s is found first, then R of p. Each round requests one intensity of one
        // polarization, so just that vector of the spectrum is read.
        for (const bool s : {true, false}) {
            const float angle = s ? 0.0f : 40.0f;
            EXPECT_TRUE(stack.prepare_layer_list_new());
            stack.prepare_spectrum(wavenumbers, angle);
            r_t_spectrum spectrum;
            const r_t_request asked{s ? polarizations::s : polarizations::p, intensities::reflectance};
            EXPECT_EQ(stack.compute_r_t_spectrum(angle, spectrum, std::nullopt, asked), 0);
            found.push_back(s ? spectrum.refl_s : spectrum.refl_p);
        }
        return found;
    };
    // The two parts are separate because materials are shared: of_materials runs once and reaches
    // both stacks, while of_stack must be applied to the computed stack and to the fresh one.
    struct change {
        const char* what;
        // Done once, before the stacks' own changes.
        std::function<void()> of_materials;
        std::function<void(Tlayer_controller&)> of_stack;
    };
    const auto no_material_change = [] {};
    const auto no_stack_change = [](Tlayer_controller&) {};
    const auto glass_again = [](Tlayer_controller& stack) { stack.assign_material_to_bottom_halfspace("Glass"); };
    const change changes[] = {
        {"the substrate's value edited", [&] { test_materials::set_index(glass(), 1.6, 1e-6); }, no_stack_change},
        {"the substrate made dispersive", [&] { glass().real_data = {2.2f, 2.4f}; }, no_stack_change},
        {"the substrate's material swapped", no_material_change,
         [](Tlayer_controller& stack) { stack.assign_material_to_bottom_halfspace("Sapphire"); }},
        {"the incidence medium's material swapped", no_material_change,
         [](Tlayer_controller& stack) { stack.assign_material_to_top_halfspace("Sapphire"); }},
        {"the film deleted and another put in its place", no_material_change,
         [](Tlayer_controller& stack) {
             stack.grid_row = 2;
             stack.delete_item_no_question();
             stack.grid_row = 2;
             stack.new_item(QStringLiteral("Thin film"));
             stack.assign_material_to_layer("Sapphire", 1);
             layer_at(stack, 1).thickness = 50e-7f;
         }},
        {"the substrate's material read anew from its file",
         [this] {
             // Puts a new object with the same name in the place of the old one. The stack then
             // has to be given "Glass" again so that it points to the new object, which is why
             // this change comes with glass_again.
             for (auto& material : materials.materials)
                 if (material->name() == QStringLiteral("Glass")) {
                     auto read_anew = std::make_unique<nv_dielectric_function>(QStringLiteral("Glass"));
                     test_materials::set_index(*read_anew, 1.45, 0.0);
                     material = std::move(read_anew);
                 }
         },
         glass_again},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // Takes back what an earlier round did to the shared glass, so each round starts from the
        // index 1.52.
        test_materials::set_index(glass(), 1.52, 1e-6);
        auto computed_before = built();
        const std::vector<std::vector<float>> before = reflectances(*computed_before);
        // Computed again, the media's readings are kept; a third time their constancy is known.
        for (int32_t again = 0; again < 2; ++again)
            EXPECT_EQ(reflectances(*computed_before), before);
        c.of_materials();
        c.of_stack(*computed_before);
        const std::vector<std::vector<float>> after = reflectances(*computed_before);

        // Built after the change of the materials, so it reads the changed glass from the start
        // and has no earlier readings to lose.
        auto fresh = built();
        c.of_stack(*fresh);
        // Deleting and inserting must leave one film between two halfspaces; with another count
        // the comparison would no longer be about a single film.
        ASSERT_EQ(fresh->count(), 3);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, reflectances(*fresh));
        // A further computation without a change must keep the new values, so the readings renewed
        // after the change are also the ones kept.
        EXPECT_EQ(reflectances(*computed_before), after);
    }
}
