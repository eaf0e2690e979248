/*
 * Checks the layer kinds without a stack window: grid texts and edits, fit parameters, thickness
 * fluctuation, dialogs and the binary stream. Where a material list is needed, linked ties a new
 * layer to one and gives it the vacuum or a chosen material; bare layers show what happens without
 * one. Stream tests write with stored and read back with load under the same generation, since the
 * generation decides which sections exist. Dialogs are answered by a replaced modal runner, put
 * back afterwards, or by queued answers. Thicknesses are held in centimetres, so 1e-4 is one
 * micron, and each kind converts to its own unit for display.
 */
#include "layers/layer.h"
#include "layers/layer_kinds.h"

#include "foundation/fluctuation_dialog.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "layers/incoherence_dialog.h"
#include "layers/tests/material_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The list has to be set before get_vacuum, which looks for the vacuum in it. A given material
// then replaces the vacuum; null keeps it. The layer only borrows both pointers, so the list must
// outlive it.
template <class Kind>
std::unique_ptr<Kind> linked(test_materials& list, generic_keldo_object* material = nullptr)
{
    auto layer = std::make_unique<Kind>(QStringLiteral("Dummy name"));
    layer->list_of_df = &list;
    layer->get_vacuum();
    if (material)
        layer->df_ptr = material;
    return layer;
}

// The layer's stream written at the generation.
QByteArray stored(generic_layer& layer, float generation)
{
    // The generation applies only while the scope lives, so later writing is not affected.
    program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    layer.store_config(buffer);
    return buffer.data();
}

// Reads the stream as one of the generation; the whole stream must be used.
void load(generic_layer& layer, QByteArray bytes, float generation)
{
    // The file generation is a global. It is restored on the throwing path as well, or a test that
    // expects an exception would leave its generation to the tests after it.
    const float saved = file_object_version;
    file_object_version = generation;
    // QBuffer needs a modifiable array, which is why bytes is taken by value and the caller's copy
    // stays as it was.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        layer.load_config(buffer);
    } catch (...) {
        file_object_version = saved;
        throw;
    }
    file_object_version = saved;
    // Bytes left over would mean that reading and writing disagree about the sections of this
    // generation. A load that throws does not get here.
    EXPECT_EQ(bytes_left(buffer), 0);
}

}  // namespace

// A bare layer has neither list nor material. It still shows its default thickness of 1e-4, one
// micron, but is not ok.
TEST(SimpleLayer, WithoutMaterialShowsNotLinkedAndLeavesOpticalValuesAlone)
{
    simple_layer layer(QStringLiteral("x"));
    EXPECT_EQ(layer.string_out(1), "Simple layer");
    EXPECT_EQ(layer.string_out(2), "Not linked");
    EXPECT_EQ(layer.string_out(3), "      1.0000 micron");
    EXPECT_EQ(layer.string_out(5), "Coherent");
    EXPECT_EQ(layer.string_out(4), "");
    EXPECT_EQ(layer.color_in_list(), 0xC0C0C0u);
    // 1e30 is the value given when no sheet resistance can be worked out.
    EXPECT_FLOAT_EQ(layer.sheet_resistance(), 1e30f);
    EXPECT_FALSE(layer.ok());
    // Odd starting values, so that finding them unchanged proves that nothing was written.
    float n = -7;
    float k = -8;
    layer.get_n_kappa(1000, n, k);
    EXPECT_EQ(n, -7);
    EXPECT_EQ(k, -8);
    EXPECT_EQ(layer.my_name(), "Simple layer");
}

// First a list with a vacuum, then one without. In the second case the layer stays unlinked and
// the user is told.
TEST(SimpleLayer, TakesTheLastVacuumOrReportsItsAbsence)
{
    test_materials list;
    auto layer = linked<simple_layer>(list);
    EXPECT_EQ(layer->df_ptr, list.vacuum());
    EXPECT_TRUE(layer->ok());
    EXPECT_TRUE(layer->is_vacuum_layer());
    // Starting values that differ from the vacuum's 1 and 0, so both must have been written.
    float n = 0;
    float k = -1;
    layer->get_n_kappa(5000, n, k);
    EXPECT_FLOAT_EQ(n, 1);
    EXPECT_FLOAT_EQ(k, 0);

    // The vacuum is the first material of the list.
    list.materials.erase(list.materials.begin());
    simple_layer orphan(QStringLiteral("x"));
    orphan.list_of_df = &list;
    orphan.get_vacuum();
    EXPECT_EQ(orphan.df_ptr, nullptr);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Vacuum not found as default dielectric function for new layer!"});
}

// The expected 10 is 1 / (1e4 * 1e-5), the material's value times the thickness in cm.
TEST(SimpleLayer, SheetResistanceFromResistivityAndThickness)
{
    test_materials list;
    auto layer = linked<simple_layer>(list, &list.add("Silver", 1e4f));
    layer->thickness = 1e-5f;
    EXPECT_NEAR(layer->sheet_resistance(), 10.0f, 1e-4);
    // The same quotient would be 1e6 here, but a layer this thin counts as having no sheet
    // resistance and gives 1e30.
    layer->thickness = 1e-10f;
    EXPECT_FLOAT_EQ(layer->sheet_resistance(), 1e30f);
}

TEST(SimpleLayer, GasLayerByDensityOfTheMaterial)
{
    test_materials list;
    // A gas needs a density within a range: 1.2 lies inside, 0 and 0.001 are too low and 50 is too
    // high.
    for (const auto& [density, gas] : {std::pair{1.2f, true}, {0.001f, false}, {50.0f, false}, {0.0f, false}}) {
        auto layer = linked<simple_layer>(list, &list.add("Gas", 0, density));
        EXPECT_EQ(layer->is_gas_layer(), gas) << density;
    }
}

TEST(SimpleLayer, GridEditsToggleCoherenceAndTakeMicrometres)
{
    simple_layer layer(QStringLiteral("x"));
    // An edit in column 2 toggles the coherence whatever the text says.
    EXPECT_TRUE(layer.accept_value(2, QStringLiteral("whatever")));
    EXPECT_FALSE(layer.coherent);
    EXPECT_EQ(layer.string_out(5), "Incoherent");
    // 0.25 micron is 0.25 * 1e-4 = 2.5e-5 cm.
    EXPECT_TRUE(layer.accept_value(3, QStringLiteral("0.25")));
    EXPECT_FLOAT_EQ(layer.thickness, 2.5e-5f);
    // A text that is not a number is reported as accepted but leaves the thickness alone; a thin
    // film refuses it instead.
    EXPECT_TRUE(layer.accept_value(3, QStringLiteral("abc")));
    EXPECT_FLOAT_EQ(layer.thickness, 2.5e-5f);
}

// The layer objects only to losing the very material it points to. The message list holds one
// entry, so agreeing to the vacuum's deletion said nothing.
TEST(SimpleLayer, RefusesTheDeletionOfItsOwnMaterialOnly)
{
    test_materials list;
    nv_dielectric_function& glass = list.add("Glass");
    auto layer = linked<simple_layer>(list, &glass);
    EXPECT_TRUE(layer->delete_ok(list.vacuum()));
    EXPECT_FALSE(layer->delete_ok(&glass));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error! You tried to delete a dielectric function which is still used by a layer."});
}

TEST(SimpleLayer, FitParametersNameStackLayerAndMaterial)
{
    test_materials list;
    auto layer = linked<simple_layer>(list, &list.add("Glass"));
    // The layer number is padded to two places in the name, hence the two spaces before the 3.
    layer->index_in_stack = 3;
    EXPECT_EQ(layer->name_of_fit_parameter(1), "Stack 1 Layer  3 Glass: Layer thickness");
    EXPECT_EQ(layer->name_of_fit_parameter(2), "Stack 1 Layer  3 Glass: Thickness fluctuation");
    // Without a material the name simply leaves that part out.
    layer->df_ptr = nullptr;
    EXPECT_EQ(layer->name_of_fit_parameter(1), "Stack 1 Layer  3: Layer thickness");

    int32_t decimals = 0;
    float value = 0;
    // Fit values use the unit of the grid: 2e-5 cm reads as 0.2 micron, and setting 0.5 stores
    // 5e-5.
    layer->thickness = 2e-5f;
    layer->get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_FLOAT_EQ(value, 0.2f);
    layer->set_fit_parameter(1, 0.5f);
    EXPECT_FLOAT_EQ(layer->thickness, 5e-5f);

    // With range type 0 the range is a percentage and passes through unscaled, with 2 decimals.
    layer->fl_variation_range = 12.5f;
    layer->get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 2);
    EXPECT_FLOAT_EQ(value, 12.5f);
    // With range type 1 the range is a length and converts like the thickness, both ways: 3e-5
    // reads as 0.3, and 0.1 stores 1e-5.
    layer->fl_range_type = 1;
    layer->fl_variation_range = 3e-5f;
    layer->get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_FLOAT_EQ(value, 0.3f);
    layer->set_fit_parameter(2, 0.1f);
    EXPECT_FLOAT_EQ(layer->fl_variation_range, 1e-5f);

    // The thickness is a standard parameter and belongs to level 1 only; the fluctuation is
    // neither.
    EXPECT_TRUE(layer->fit_parameter_is_standard(1));
    EXPECT_FALSE(layer->fit_parameter_is_standard(2));
    EXPECT_TRUE(layer->fit_parameter_is_level(1, 1));
    EXPECT_FALSE(layer->fit_parameter_is_level(1, 2));
    EXPECT_FALSE(layer->fit_parameter_is_level(2, 1));
}

TEST(SimpleLayer, FluctuationBoundsAreClippedAtZero)
{
    simple_layer layer(QStringLiteral("x"));
    layer.thickness = 1e-5f;
    layer.fl_range_type = 1;
    layer.fl_variation_range = 2e-5f;
    // The bounds are worked out from the values saved here, so the backup has to come first.
    layer.fl_backup_values();
    // 1e-5 - 2e-5 would be negative, so the thickness stops at 0.
    layer.fl_lo_value();
    EXPECT_EQ(layer.thickness, 0.0f);
    // Starts from the saved thickness and not from the 0 just set: 1e-5 + 2e-5 = 3e-5.
    layer.fl_hi_value();
    EXPECT_FLOAT_EQ(layer.thickness, 3e-5f);
    layer.fl_restore_values();
    EXPECT_FLOAT_EQ(layer.thickness, 1e-5f);
}

TEST(SimpleLayer, EqualDistributionStaysInsideTheRange)
{
    // A fixed seed makes the draws, and so the limits below, repeatable.
    seed_random_gauss(17);
    simple_layer layer(QStringLiteral("x"));
    const float b = 1e-4f;
    layer.thickness = b;
    // Ten percent, as the range type is still the default 0: the draws lie between 0.9 and 1.1
    // times b.
    layer.fl_variation_range = 10;
    layer.fl_backup_values();
    // Start beyond any expected thickness, so the first draw replaces both.
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < 2000; ++i) {
        // Each draw varies the saved thickness and not the one before it, otherwise 2000 steps
        // would wander out of the range.
        layer.fl_random_values();
        lowest = std::min(lowest, layer.thickness);
        highest = std::max(highest, layer.thickness);
    }
    // The lower limit allows for float rounding. The last two checks ask that the draws also come
    // close to both ends, which a distribution that is too narrow would fail.
    EXPECT_GE(lowest, 0.9f * b * (1 - 1e-6f));
    EXPECT_LT(highest, 1.1f * b);
    EXPECT_LT(lowest, 0.92f * b);
    EXPECT_GT(highest, 1.08f * b);
}

TEST(SimpleLayer, FluctuationInfoDescribesRangeAndDistribution)
{
    test_materials list;
    auto layer = linked<simple_layer>(list, &list.add("Glass"));
    layer->fl_variation_range = 5;
    EXPECT_EQ(layer->fluctuation_info_string(),
              "Layer of Glass  Current thickness:       1.0000micron   Fluctuation range:   5.00%   Equal "
              "distribution");
    // Type 1 is the Gaussian distribution and range type 1 a length, so the range changes from
    // percent to micron: 1e-5 cm is 0.1.
    layer->fl_type = 1;
    layer->fl_range_type = 1;
    layer->fl_variation_range = 1e-5f;
    EXPECT_EQ(layer->fluctuation_info_string(), "Layer of Glass  Current thickness:       1.0000micron   Fluctuation "
                                                "range:       0.1000 micron   Gaussian distribution");
    // Without a material there is nothing to describe, and the text is empty.
    layer->df_ptr = nullptr;
    EXPECT_EQ(layer->fluctuation_info_string(), "");
}

// Each of the seven strengths is taken on its own: one that is not a number or is negative keeps
// its old value and gives a message, while the others are stored.
TEST(SimpleLayer, IncoherenceDialogKeepsInvalidStrengths)
{
    simple_layer layer(QStringLiteral("x"));
    // Differs from the default 1, so the refused "-1" at this position shows that the old value is
    // kept.
    layer.incoherent_reflection_factors[2] = 0.5f;
    QStringList shown;
    bool edits_enabled = false;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& incoherence = dynamic_cast<TIncoherence&>(dialog);
        EXPECT_EQ(incoherence.windowTitle(), "Incoherence");
        // Read before anything is typed, to see what the layer put into the dialog.
        for (QLineEdit* edit : incoherence.edits)
            shown << edit->text();
        // The click switches off the use of all orders, which enables the edits and ends up in the
        // layer as false.
        incoherence.all_orders->click();
        edits_enabled = incoherence.edits[0]->isEnabled();
        const QStringList typed{"0.5", "abc", "-1", "0", "2", "1", "0.25"};
        for (size_t k = 0; k < incoherence.edits.size(); ++k)
            incoherence.edits[k]->setText(typed[qsizetype(k)]);
        return int(QDialog::Accepted);
    });
    layer.edit();
    install_modal_runner(previous);
    EXPECT_EQ(shown[2], "  0.500000");
    EXPECT_TRUE(edits_enabled);
    EXPECT_FALSE(layer.incoherent_all_reflections);
    // Entries 1 and 2 were refused and keep 1 and 0.5. Zero is allowed, and so is 2, a value above
    // one.
    const std::array<float, 7> expected{0.5f, 1, 0.5f, 0, 2, 1, 0.25f};
    EXPECT_EQ(layer.incoherent_reflection_factors, expected);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error with the expression abc", "Error with the expression -1"}));
}

// Only the thick layer opens the dialog; the film and the halfspace offer none, so the count ends
// at 1. The box cleared before cancelling must not reach the layer.
TEST(SimpleLayer, IncoherenceDialogCancelledOrNotOffered)
{
    int shown = 0;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        ++shown;
        dynamic_cast<TIncoherence&>(dialog).all_orders->setChecked(false);
        return int(QDialog::Rejected);
    });
    thick_layer thick(QStringLiteral("x"));
    thick.edit();
    EXPECT_TRUE(thick.incoherent_all_reflections);
    thin_film film(QStringLiteral("y"));
    film.edit();
    halfspace space(QStringLiteral("z"));
    space.edit();
    install_modal_runner(previous);
    EXPECT_EQ(shown, 1);
}

// The dialog as the layer fills it, and the settings the layer takes from it.
TEST(SimpleLayer, FluctuationDialogFilledAndRead)
{
    test_materials list;
    auto film = linked<thin_film>(list, &list.add("Glass"));
    film->thickness = 1e-5f;
    film->fl_variation_range = 12.5f;
    struct answer {
        int distribution;
        int range_type;
        const char* range;
        bool for_all;
        int result;
    };
    struct expected {
        int32_t fl_type;
        int32_t fl_range_type;
        float range;
        bool returned;
    };
    // The cases run in order on the same film. The first stores 2.5 nm as 2.5e-7 cm. In the second
    // a text that is no number becomes 0. The third is cancelled, so it keeps the zeros of the
    // second and returns false although the box for all is ticked.
    const std::pair<answer, expected> cases[] = {
        {{1, 1, "2.5", true, QDialog::Accepted}, {1, 1, 2.5e-7f, true}},
        {{0, 0, "abc", false, QDialog::Accepted}, {0, 0, 0, false}},
        {{1, 0, "7", true, QDialog::Rejected}, {0, 0, 0, false}},
    };
    QStringList first_fill;
    QString sigma_label;
    for (const auto& [given, wanted] : cases) {
        const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
            auto& fluctuation = dynamic_cast<Tfluctuation_dial&>(dialog);
            // Only the first round shows the values the film started with, and they are read
            // before the selectors are changed.
            if (first_fill.isEmpty())
                first_fill << fluctuation.windowTitle() << fluctuation.title_label->text()
                           << fluctuation.current_value_label->text() << fluctuation.range_editor->text()
                           << fluctuation.range_unit_selector->itemText(1) << fluctuation.range_label->text();
            fluctuation.type_selector->setCurrentIndex(given.distribution);
            // Read after the distribution was switched, as the label changes with it from "+/-" to
            // the sigma text.
            if (given.distribution == 1)
                sigma_label = fluctuation.range_label->text();
            fluctuation.range_unit_selector->setCurrentIndex(given.range_type);
            fluctuation.range_editor->setText(QString::fromLatin1(given.range));
            fluctuation.for_all->setChecked(given.for_all);
            return given.result;
        });
        // True only when the dialog was accepted with the box for all ticked.
        const bool returned = film->edit_fluctuation();
        install_modal_runner(previous);
        EXPECT_EQ(returned, wanted.returned);
        EXPECT_EQ(film->fl_type, wanted.fl_type);
        EXPECT_EQ(film->fl_range_type, wanted.fl_range_type);
        EXPECT_FLOAT_EQ(film->fl_variation_range, wanted.range);
    }
    EXPECT_EQ(first_fill, (QStringList{"Parameter fluctuation", "Layer of Glass", "       100.0", " 12.50", "nm", "+/-"}));
    EXPECT_EQ(sigma_label, "Sigma: ");
    halfspace space(QStringLiteral("z"));
    EXPECT_FALSE(space.edit_fluctuation());
}

TEST(SimpleLayerStream, SectionsFollowTheirGenerations)
{
    test_materials list;
    nv_dielectric_function& glass = list.add("Glass");
    // The kind of the material is part of the stream, so its length counts in the sizes expected
    // below.
    glass.type_spec = QStringLiteral("Imported dielectric function");
    auto layer = linked<simple_layer>(list, &glass);
    // None of these are the defaults, so a section that is missing from the stream shows up as a
    // default after loading.
    layer->coherent = false;
    layer->thickness = 3e-4f;
    layer->incoherent_all_reflections = false;
    layer->incoherent_reflection_factors = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    layer->fl_variation_range = 4;
    layer->fl_type = 1;
    layer->fl_range_type = 1;

    // type id, coherence, thickness, index, material kind; then 29 and 12 bytes.
    struct case_t {
        float generation;
        qint64 size;
        bool incoherence;
        bool fluctuation;
    };
    // The incoherence section begins with 2.28: one byte for the flag and seven floats, 29 bytes,
    // take 44 to 73. The fluctuation section of 12 bytes is there by 2.49 and gives 85; nothing is
    // added up to 5.24.
    for (const case_t c : {case_t{2.0f, 44, false, false}, {2.27f, 44, false, false}, {2.28f, 73, true, false},
                           {2.49f, 85, true, true}, {5.24f, 85, true, true}}) {
        const QByteArray bytes = stored(*layer, c.generation);
        EXPECT_EQ(bytes.size(), c.size) << c.generation;
        // The new layer starts with the vacuum, so finding glass in it shows that the material
        // came from the stream.
        auto back = linked<simple_layer>(list);
        load(*back, bytes, c.generation);
        EXPECT_EQ(back->df_ptr, &glass);
        EXPECT_FALSE(back->coherent);
        EXPECT_FLOAT_EQ(back->thickness, 3e-4f);
        // Without its section the layer keeps the default, which uses all reflections.
        EXPECT_EQ(back->incoherent_all_reflections, !c.incoherence) << c.generation;
        EXPECT_FLOAT_EQ(back->incoherent_reflection_factors[6], c.incoherence ? 0.7f : 1.0f);
        EXPECT_FLOAT_EQ(back->fl_variation_range, c.fluctuation ? 4.0f : 0.0f) << c.generation;
        EXPECT_EQ(back->fl_type, c.fluctuation ? 1 : 0);
        EXPECT_EQ(back->fl_range_type, c.fluctuation ? 1 : 0);
    }
}

TEST(SimpleLayerStream, WithoutMaterialAndWithAMissingMaterial)
{
    test_materials list;
    nv_dielectric_function& glass = list.add("Glass");
    auto layer = linked<simple_layer>(list);
    layer->df_ptr = nullptr;
    QByteArray bytes = stored(*layer, 5.24f);
    // Without a material no kind is written, which leaves the fixed fields and the two later
    // sections.
    EXPECT_EQ(bytes.size(), 4 + 1 + 4 + 4 + 29 + 12);
    auto back = linked<simple_layer>(list);
    // Loading has to replace the vacuum that linked gave this layer by null.
    load(*back, bytes, 5.24f);
    EXPECT_EQ(back->df_ptr, nullptr);

    layer->df_ptr = &glass;
    bytes = stored(*layer, 5.24f);
    // Glass was added last, so this removes it, and the index in the stream no longer leads to a
    // material.
    list.materials.pop_back();
    auto orphan = linked<simple_layer>(list);
    EXPECT_THROW(load(*orphan, bytes, 5.24f), std::runtime_error);

    // A layer without a list cannot be stored, even when it has no material.
    simple_layer unlinked(QStringLiteral("x"));
    EXPECT_THROW(stored(unlinked, 5.24f), std::logic_error);
}

// The same centimetres, shown in nanometres: the default 1e-5 is 100 nm, and 250 is stored as
// 2.5e-5.
TEST(ThinFilm, ShowsAndTakesNanometres)
{
    thin_film film(QStringLiteral("x"));
    EXPECT_EQ(film.string_out(3), "       100.0 nm");
    EXPECT_EQ(film.string_out(5), "");
    EXPECT_EQ(film.thickness_to_string(film.thickness), "       100.0");
    EXPECT_TRUE(film.accept_value(3, QStringLiteral("250")));
    EXPECT_FLOAT_EQ(film.thickness, 2.5e-5f);
    // Unlike the simple layer, a film reports a text that is no number as refused. Column 2 is
    // refused too, so a film stays coherent.
    EXPECT_FALSE(film.accept_value(3, QStringLiteral("abc")));
    EXPECT_FLOAT_EQ(film.thickness, 2.5e-5f);
    EXPECT_FALSE(film.accept_value(2, QString()));
    EXPECT_TRUE(film.coherent);
    EXPECT_FLOAT_EQ(film.string_to_thickness(QStringLiteral("12")), 1.2e-6f);
    // The plain conversion has no way to refuse, so a text that is no number becomes 0.
    EXPECT_FLOAT_EQ(film.string_to_thickness(QStringLiteral("abc")), 0.0f);

    int32_t decimals = 0;
    float value = 0;
    film.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 1);
    EXPECT_FLOAT_EQ(value, 250);
    EXPECT_TRUE(film.fit_parameter_is_standard(1));
}

TEST(ThickLayer, ShowsMillimetresAndIsIncoherent)
{
    thick_layer layer(QStringLiteral("x"));
    EXPECT_FALSE(layer.coherent);
    // 0.4 cm is 4 mm, and the 2 typed below is stored as 0.2.
    layer.thickness = 0.4f;
    EXPECT_EQ(layer.string_out(3), "       4.000 mm");
    int32_t decimals = 0;
    float value = 0;
    layer.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 3);
    EXPECT_FLOAT_EQ(value, 4);
    // Not a standard parameter, yet still one of level 1: the two questions are answered
    // separately.
    EXPECT_FALSE(layer.fit_parameter_is_standard(1));
    EXPECT_TRUE(layer.fit_parameter_is_level(1, 1));
    EXPECT_TRUE(layer.accept_value(3, QStringLiteral("2")));
    EXPECT_FLOAT_EQ(layer.thickness, 0.2f);
}

// The area fraction is the third fit parameter, after the thickness and its fluctuation, and is
// also kept in the stream and set by the editor.
TEST(ScreenPrint, AreaFractionInStreamFitParameterAndEditor)
{
    test_materials list;
    auto print = linked<screen_print>(list);
    EXPECT_FLOAT_EQ(print->area_fraction, 0.5f);
    EXPECT_FALSE(print->coherent);
    EXPECT_EQ(print->no_of_fit_parameters(), 3);
    EXPECT_EQ(print->name_of_fit_parameter(1), "Stack 1 Layer  1 " + list.vacuum()->name() + ": Thickness");
    int32_t decimals = 0;
    float value = 0;
    print->get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 4);
    // Moved away from the default 0.5, so the reloaded value below must come from the stream.
    print->set_fit_parameter(3, 0.25f);
    print->get_fit_parameter(3, decimals, value);
    EXPECT_EQ(decimals, 6);
    EXPECT_FLOAT_EQ(value, 0.25f);

    auto back = linked<screen_print>(list);
    load(*back, stored(*print, 5.24f), 5.24f);
    EXPECT_FLOAT_EQ(back->area_fraction, 0.25f);

    // The editor asks again after a negative number, so both answers are used by the one call.
    scripted_dialogs().queue_text(QStringLiteral("-0.5"));
    scripted_dialogs().queue_text(QStringLiteral("0.75"));
    print->edit();
    EXPECT_FLOAT_EQ(print->area_fraction, 0.75f);
    // A text that is no number ends the editor without a second question and keeps the fraction.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    print->edit();
    EXPECT_FLOAT_EQ(print->area_fraction, 0.75f);
    // Cancelled when asked again after a negative fraction: the fraction from before the editor.
    scripted_dialogs().queue_text(QStringLiteral("-2"));
    scripted_dialogs().queue_cancel();
    print->edit();
    EXPECT_FLOAT_EQ(print->area_fraction, 0.75f);
    // An ASSERT, since back() on an empty log is undefined.
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.back().caption, "Screen print");
    EXPECT_EQ(scripted_dialogs().log.back().text, "Enter area fraction :");
}

// A halfspace accepts the edit of its thickness without using it, so the default 1e-4 stays. After
// a reload the thickness is 0.
TEST(Halfspace, ReloadsWithoutThicknessAndHasNoFitParameters)
{
    test_materials list;
    auto space = linked<halfspace>(list);
    EXPECT_EQ(space->string_out(3), "");
    EXPECT_EQ(space->string_out(5), "");
    EXPECT_TRUE(space->accept_value(3, QStringLiteral("1")));
    EXPECT_FLOAT_EQ(space->thickness, 1e-4f);
    auto back = linked<halfspace>(list);
    load(*back, stored(*space, 5.24f), 5.24f);
    EXPECT_EQ(back->thickness, 0.0f);
    EXPECT_EQ(back->no_of_fit_parameters(), 0);
    EXPECT_FALSE(back->edit_fluctuation());
}

TEST(Superlattice, RepetitionsFromTheFitParameterAreAtLeastOne)
{
    begin_superlattice mark(QStringLiteral("x"));
    // The count is rounded with halves going to the even number, 2.5 to 2 and 3.5 to 4, and is
    // then raised to at least 1. The float keeps the value as it was set, even -4, so a fit can
    // move in steps below one.
    for (const auto& [value, repetitions] : {std::pair{2.5f, 2}, {3.5f, 4}, {0.3f, 1}, {-4.0f, 1}, {7.0f, 7}}) {
        mark.set_fit_parameter(1, value);
        EXPECT_EQ(mark.no_of_repetitions, repetitions) << value;
        EXPECT_EQ(mark.repetitions_float, value);
    }
    mark.index_in_stack = 4;
    EXPECT_EQ(mark.name_of_fit_parameter(1), "Stack 1 Layer  4: Number of repetitions");
}

TEST(Superlattice, GridTextsAndEdits)
{
    begin_superlattice mark(QStringLiteral("x"));
    end_superlattice end(QStringLiteral("y"));
    EXPECT_EQ(mark.string_out(1), "_Begin superlattice");
    EXPECT_EQ(mark.string_out(3), "Repeat");
    EXPECT_EQ(mark.string_out(4), "     1");
    EXPECT_EQ(mark.string_out(5), "times");
    EXPECT_EQ(end.string_out(1), "_End superlattice");
    // An edit sets both the count and its float, so they agree afterwards.
    EXPECT_TRUE(mark.accept_value(4, QStringLiteral("12")));
    EXPECT_EQ(mark.no_of_repetitions, 12);
    EXPECT_FLOAT_EQ(mark.repetitions_float, 12);
    EXPECT_FALSE(mark.accept_value(4, QStringLiteral("many")));
    // Fits into 32 bits but is above the largest count allowed, so it is refused and 12 stays.
    EXPECT_FALSE(mark.accept_value(4, QStringLiteral("2000000000")));
    EXPECT_EQ(mark.no_of_repetitions, 12);
    // Zero is accepted and raised to 1, unlike the texts above, which are refused.
    EXPECT_TRUE(mark.accept_value(4, QStringLiteral("0")));
    EXPECT_EQ(mark.no_of_repetitions, 1);
    EXPECT_FALSE(end.accept_value(1, QStringLiteral("1")));
}

// Up to generation 3.3 the stream holds just the type and the whole count, 8 bytes. So 2.6 comes
// back as 3 there, while at 5.24 the float itself survives.
TEST(Superlattice, StreamGateAtGeneration3_3AndClampedCounts)
{
    begin_superlattice mark(QStringLiteral("x"));
    mark.set_fit_parameter(1, 2.6f);
    EXPECT_EQ(stored(mark, 3.3f).size(), 8);
    begin_superlattice old(QStringLiteral("y"));
    load(old, stored(mark, 3.3f), 3.3f);
    EXPECT_EQ(old.no_of_repetitions, 3);
    EXPECT_FLOAT_EQ(old.repetitions_float, 3);
    begin_superlattice young(QStringLiteral("z"));
    load(young, stored(mark, 5.24f), 5.24f);
    EXPECT_FLOAT_EQ(young.repetitions_float, 2.6f);

    // Written by hand, because a mark does not hold a negative count and so cannot store one. The
    // block ends the buffer before the bytes are read.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        write_int32(buffer, layer_type::begin_superlattice);
        write_int32(buffer, -3);
    }
    // Loaded into the mark that held 3, so the 1 comes from raising the -3 and is not a value left
    // over.
    load(old, bytes, 3.0f);
    EXPECT_EQ(old.no_of_repetitions, 1);
    EXPECT_FLOAT_EQ(old.repetitions_float, 1);
}

TEST(VariableThickness, GridProfileAndCoherence)
{
    var_thick_layer layer(QStringLiteral("x"));
    EXPECT_EQ(layer.string_out(3), "      1.0000 micron");
    EXPECT_EQ(layer.string_out(4), "      0.0000 micron");
    EXPECT_EQ(layer.string_out(6), " 1");
    // The profile is a whole number, so 1.6 is rounded to 2 and not cut to 1.
    EXPECT_TRUE(layer.accept_value(6, QStringLiteral("1.6")));
    EXPECT_EQ(layer.profile, 2);
    EXPECT_TRUE(layer.accept_value(2, QString()));
    EXPECT_FALSE(layer.coherent);
    // Column 4 takes the variation in micron: 0.05 is 5e-6 cm.
    EXPECT_TRUE(layer.accept_value(4, QStringLiteral("0.05")));
    EXPECT_FLOAT_EQ(layer.thickness_variation, 5e-6f);
    // Accepted without effect, as for the simple layer.
    EXPECT_TRUE(layer.accept_value(3, QStringLiteral("abc")));
    EXPECT_FLOAT_EQ(layer.thickness, 1e-4f);
    EXPECT_EQ(layer.name_of_fit_parameter(2), "Stack 1 Layer  1: Thickness variation");
    EXPECT_TRUE(layer.fit_parameter_is_standard(2));
    EXPECT_FALSE(layer.fit_parameter_is_standard(3));
}

// The averaging kind holds the same centimetres but shows nanometres: its default thickness 1e-4
// reads as 1000 and its variation 5e-6 as 50.
TEST(VariableThickness, AveragingIsEditedInNanometresAndStored)
{
    test_materials list;
    auto layer = linked<thickness_averaging>(list);
    EXPECT_EQ(layer->string_out(3), "   1000.0000 nm");
    EXPECT_EQ(layer->string_out(4), "     50.0000 nm");
    EXPECT_EQ(layer->string_out(6), " 2");
    EXPECT_EQ(layer->thickness_to_string(layer->thickness), "      1000.0");
    EXPECT_TRUE(layer->accept_value(3, QStringLiteral("250")));
    EXPECT_FLOAT_EQ(layer->thickness, 2.5e-5f);
    int32_t decimals = 0;
    float value = 0;
    layer->get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_FLOAT_EQ(value, 50);

    // Changed from the default 2, so that finding 1 after the reload shows that the profile is
    // stored.
    layer->profile = 1;
    auto back = linked<thickness_averaging>(list);
    load(*back, stored(*layer, 5.24f), 5.24f);
    EXPECT_FLOAT_EQ(back->thickness_variation, 5e-6f);
    EXPECT_EQ(back->profile, 1);
}
