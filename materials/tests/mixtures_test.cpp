// The two-material mixtures in the materials list: their kinds, formulas over the grid, the
// fraction as fit parameter and as typed text, assignments by drop, deletion, streams and cycles.

#include "materials/mixing_models.h"

#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/tree_node_window.h"
#include "materials/df_list.h"
#include "materials/tests/test_helpers.h"
#include "objects/model_flags.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <complex>

namespace mixtures_test {

// Makes the material from its type text, casts it to the class the test expects and gives it five
// points from 1000 to 2000. The cast check is an EXPECT because gtest's ASSERT returns without a
// value, which does not compile in a function returning a reference.
template <class Mixture>
Mixture& add_mixture(Tdf_list& list, const QString& type_text, const QString& name)
{
    auto* mixture = dynamic_cast<Mixture*>(&add_material(list, type_text, name));
    EXPECT_NE(mixture, nullptr) << type_text.toStdString();
    // Without components the new grid is not computed: the message is no part of the tests.
    mixture->set_range(1000.0f, 2000.0f, 5, spec_unit_type::wavenumber);
    // The clear drops every message recorded so far, not only the one from set_range. A test that
    // compares messages must therefore create its mixtures before the steps it observes.
    scripted_dialogs().clear();
    return *mixture;
}

// Binds the components by their list positions, as a loaded configuration does.
void bind(mixture_binding& mixture, generic_keldo_object& self, int32_t matrix, int32_t particle, float f)
{
    // Callers pass the same object twice, once as the binding and once as the material. The
    // positions are only noted here; update_after_loading turns them into component pointers, so
    // it has to come last. Positions count from 0, and position 0 is Vacuum, so the first material
    // a test adds is 1.
    mixture.set_temporary_indexes(matrix, particle);
    mixture.assign_volume_fraction(f);
    self.update_after_loading();
}

class MixturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        destroy_message_board();
        // The flag is global and the cycle test switches it on, so it is put back here to keep one
        // test's state from reaching the next.
        configuration_still_ok = false;
    }
};

TEST_F(MixturesTest, TheListMakesTheFourKindsBoundToItself)
{
    Tdf_list list;
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    auto& looy = add_mixture<Tlooy_df>(list, QStringLiteral("Looyenga model"), QStringLiteral("L"));
    // These two are made with new_item instead of add_mixture so that their default names stay
    // visible: one gets "Dummy name", the other its own type text.
    list.new_item(QStringLiteral("Bruggeman model"));
    list.new_item(QStringLiteral("Add susceptibilities"));
    auto* brugge = dynamic_cast<nv_brugge_df*>(list.item(3));
    auto* added = dynamic_cast<nv_add_df*>(list.item(4));
    ASSERT_TRUE(brugge && added);
    EXPECT_EQ(mwg.df_list, &list);
    EXPECT_EQ(looy.df_list, &list);
    EXPECT_EQ(brugge->df_list, &list);
    EXPECT_EQ(added->df_list, &list);
    EXPECT_EQ(brugge->name(), QStringLiteral("Dummy name"));
    EXPECT_EQ(added->name(), QStringLiteral("Add susceptibilities"));
    EXPECT_EQ(brugge->para_brugge->name(), QStringLiteral("Dummy name parameters"));
    EXPECT_EQ(brugge->para_brugge->type_spec.text(), QStringLiteral("Bruggeman model parameters"));
    // Type texts keep 30 characters.
    EXPECT_EQ(added->para_add->type_spec.text(), QStringLiteral("Add susceptibilities parameter"));
    EXPECT_EQ(added->required_object_generation, 3.87f);
    EXPECT_EQ(mwg.para_mwg->windowTitle(), QStringLiteral("Maxwell Garnett effective medium formula"));
    EXPECT_EQ(looy.plotpara_real.title, QStringLiteral("Looyenga DF"));
    // Renaming a newer mixture renames its parameter object.
    list.rename_material_by_index(4, QStringLiteral("Cermet"));
    // The rename index counts from 1 while item() counts from 0, so index 4 is item(3), the
    // Bruggeman material. Its parameter object takes the new name with " parameters" appended.
    EXPECT_EQ(brugge->para_brugge->name(), QStringLiteral("Cermet parameters"));

    // Only the four stored mixture types name components.
    for (const char* mixed : {"Maxwell-Garnett model", "Bruggeman model", "Looyenga model", "Bergman representation"})
        EXPECT_TRUE(is_mixed_df(QLatin1String(mixed))) << mixed;
    for (const char* other : {"Add susceptibilities", "bruggeman model", "Gas", ""})
        EXPECT_FALSE(is_mixed_df(QLatin1String(other))) << other;

    // The bases have no parameter object.
    nv_generic_mix_df base(QStringLiteral("base"));
    Tgeneric_mix_df older;
    EXPECT_EQ(base.type_spec.text(), QStringLiteral("Generic mix DF"));
    EXPECT_EQ(base.pointer_to_para(), nullptr);
    EXPECT_EQ(older.pointer_to_para(), nullptr);
    // The comparison is exact: one message for each of the two pointer_to_para calls, and none
    // from creating or renaming the mixtures since add_mixture last cleared the list.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Not allowed for Tgeneric_mix_df!", "Not allowed for Tgeneric_mix_df!"}));
    // Both variables start at 0, so the -1e10 below must have been written by calc_t itself.
    float re = 0, im = 0;
    base.calc_t(2, 0, 2, 0, re, im);
    EXPECT_EQ(std::complex<float>(re, im), std::complex<float>(-1e10f, -1e10f));
    double red = 0, imd = 0;
    base.calc_t_double(0, 0, 1, 0, red, imd);
    EXPECT_EQ(std::complex<double>(red, imd), std::complex<double>(0, 0));
}

TEST_F(MixturesTest, EachFormulaOverTheGridAndAtOneWavenumber)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("One"), {1.0f, 0.0f});
    constant_material(list, QStringLiteral("Four"), {4.0f, 0.0f});
    constant_material(list, QStringLiteral("Eight"), {8.0f, 0.0f});
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    auto& looy = add_mixture<Tlooy_df>(list, QStringLiteral("Looyenga model"), QStringLiteral("L"));
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("B"));
    auto& added = add_mixture<nv_add_df>(list, QStringLiteral("Add susceptibilities"), QStringLiteral("A"));
    // Positions 1, 2 and 3 hold the constants 1, 4 and 8. With half of each component,
    // Maxwell-Garnett on 1 and 4 gives (4*2 + 2*0.5) / (4*0.5 + 2.5) = 9 / 4.5 = 2. Looyenga on 1
    // and 8 averages the cube roots, (0.5*1 + 0.5*2)^3 = 3.375.
    bind(mwg, mwg, 1, 2, 0.5f);
    bind(looy, looy, 1, 3, 0.5f);
    bind(brugge, brugge, 1, 2, 0.5f);
    // Both slots take Vacuum. The expected 2 is 1 + 1, the plain sum of the components, and the
    // fraction 0.9 has no part in it.
    bind(added, added, 0, 0, 0.9f);

    struct expectation {
        generic_keldo_object* mixture;
        float real;
    };
    // The positive root of 2e^2 - b*e - em*ep = 0 with b = (3f - 1)*ep + (2 - 3f)*em. For em = 1,
    // ep = 4 and f = 0.5, b is 2.5 and 8*em*ep is 32, which gives about 2.171.
    const float bruggeman_real = float((2.5 + std::sqrt(2.5 * 2.5 + 32)) / 4);
    for (const expectation& e : {expectation{&mwg, 2.0f}, expectation{&looy, 3.375f},
                                 expectation{&brugge, bruggeman_real}, expectation{&added, 2.0f}}) {
        SCOPED_TRACE(e.mixture->name().toStdString());
        with_material(e.mixture, [&](auto& m) {
            // Cleared first, so that the flag found afterwards can only come from update_data.
            m.data_changed = false;
            m.update_data();
            EXPECT_TRUE(m.data_changed);
            for (int32_t i = 0; i < m.no_points; ++i) {
                EXPECT_NEAR(m.real_data[size_t(i)], e.real, 2e-5f);
                EXPECT_NEAR(m.imag_data[size_t(i)], 0.0f, 1e-6f);
            }
            // im starts at 7 so that the expected 0 shows a real write and not a value left over.
            // The components are constant, so a wavenumber inside the grid must give the same
            // number as the grid points.
            float re = 0, im = 7;
            m.calculate_explicitly(1500.0f, re, im);
            EXPECT_NEAR(re, e.real, 2e-5f);
            EXPECT_NEAR(im, 0.0f, 1e-6f);
            return 0;
        });
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Equal components give the matrix, whatever the fraction.
    bind(brugge, brugge, 2, 2, 0.3f);
    // For em = ep = 4 and f = 0.3 the Bruggeman b is -0.4 + 4.4 = 4, and (4 + sqrt(16 + 128)) / 4
    // = 4, so the fraction drops out.
    brugge.recalc();
    EXPECT_EQ(brugge.real_data[0], 4.0f);
    bind(mwg, mwg, 3, 3, 0.3f);
    mwg.recalc();
    EXPECT_NEAR(mwg.real_data[2], 8.0f, 1e-5f);

    // The colour blends the components' colours by f; "Add susceptibilities" keeps its own.
    list.item(1)->color_in_list = rgb_color(0, 0, 0);
    list.item(2)->color_in_list = rgb_color(200, 100, 50);
    // The mixture still holds material 2 in both slots from above. Rebinding gives it two
    // different colours, and update_data then blends them: halfway from (0, 0, 0) to (200, 100,
    // 50) is (100, 50, 25).
    bind(brugge, brugge, 1, 2, 0.5f);
    brugge.update_data();
    EXPECT_EQ(brugge.color_in_list, rgb_color(100, 50, 25));
    added.color_in_list = rgb_color(1, 2, 3);
    added.update_data();
    EXPECT_EQ(added.color_in_list, rgb_color(1, 2, 3));
}

TEST_F(MixturesTest, MissingComponentsAndNegativeImaginaryParts)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("Gain"), {2.0f, -0.5f});
    constant_material(list, QStringLiteral("Four"), {4.0f, 0.0f});
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("B"));
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    // The 9 is a marker: recalc without components must leave the stored data and data_changed as
    // they were and only report the message.
    brugge.real_data.assign(size_t(brugge.no_points), 9.0f);
    brugge.data_changed = false;
    brugge.recalc();
    mwg.recalc();
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{" One or two dielectric functions undefined ! ",
                                                          " One or two dielectric functions undefined ! "}));
    EXPECT_EQ(brugge.real_data[0], 9.0f);
    EXPECT_FALSE(brugge.data_changed);
    // The same rule for a single wavenumber: without components the output arguments keep the
    // caller's 5 and 6.
    float re = 5, im = 6;
    brugge.calculate_explicitly(1500.0f, re, im);
    EXPECT_EQ(std::complex<float>(re, im), std::complex<float>(5, 6));

    // A matrix with gain gives a negative imaginary part: stored as 0, returned as it is.
    bind(brugge, brugge, 1, 2, 0.2f);
    brugge.recalc();
    // Reuses re and im for the unclipped result at 1500. Since the components are constant, re can
    // be compared below with grid points at other wavenumbers.
    brugge.calculate_explicitly(1500.0f, re, im);
    EXPECT_LT(im, 0.0f);
    EXPECT_EQ(brugge.imag_data[0], 0.0f);
    EXPECT_NEAR(brugge.real_data[0], re, 1e-5f);

    // A new grid is computed at once.
    brugge.set_range(500.0f, 900.0f, 8, spec_unit_type::wavenumber);
    // set_range alone must have filled the eight points; no recalc is called in between. The last
    // index also shows that the added points were computed.
    EXPECT_EQ(brugge.real_data.size(), 8u);
    EXPECT_NEAR(brugge.real_data[7], re, 1e-5f);
}

TEST_F(MixturesTest, LooyengaWithAZeroMatrixReportsTheDivergence)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("Zero"), {0.0f, 0.0f});
    constant_material(list, QStringLiteral("Four"), {4.0f, 0.0f});
    auto& looy = add_mixture<Tlooy_df>(list, QStringLiteral("Looyenga model"), QStringLiteral("L"));
    bind(looy, looy, 1, 2, 0.5f);
    // Two points keep the expected list short: it holds two messages, and both points store 0.
    looy.change_no_points(2);
    looy.recalc();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Divergence in Looyenga formula", "Divergence in Looyenga formula"}));
    EXPECT_EQ(looy.real_data, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(MixturesTest, VolumeFractionAsFitParameterAndAsTypedText)
{
    Tdf_list list;
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    auto& looy = add_mixture<Tlooy_df>(list, QStringLiteral("Looyenga model"), QStringLiteral("L"));
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("B"));
    auto& added = add_mixture<nv_add_df>(list, QStringLiteral("Add susceptibilities"), QStringLiteral("A"));

    EXPECT_EQ(added.no_of_fit_parameters(), 0);
    EXPECT_EQ(brugge.no_of_fit_parameters(), 1);
    EXPECT_EQ(brugge.name_of_fit_parameter(1), QStringLiteral("Volume fraction"));
    struct clip {
        float value, fraction;
    };
    // Out-of-range values are clipped to the nearer end, and NaN, which compares false with both
    // limits, has to become 0. The set call uses index 7 although there is only one parameter, so
    // the index must not decide whether the value is taken.
    for (const clip& c : {clip{-0.2f, 0.0f}, clip{1.7f, 1.0f}, clip{std::nanf(""), 0.0f}, clip{0.25f, 0.25f}}) {
        brugge.data_changed = false;
        brugge.set_fit_parameter(7, c.value);
        int32_t decimals = 0;
        float value = -1;
        brugge.get_fit_parameter(1, decimals, value);
        EXPECT_EQ(value, c.fraction) << c.value;
        EXPECT_EQ(decimals, 4);
        EXPECT_TRUE(brugge.data_changed);
    }
    // The older form shows f with six significant digits, and f follows the text.
    mwg.set_fit_parameter(1, 0.123456789f);
    // The value goes through the text of the form and is read back from it, which costs digits:
    // 0.123456789 is shown as 1.23457E-0001, and volume_fraction becomes 0.123457.
    EXPECT_EQ(mwg.para_mwg->vf_edit->text(), QStringLiteral(" 1.23457E-0001"));
    EXPECT_EQ(mwg.para_mwg->volume_fraction, 0.123457f);
    // Looyenga refreshes the form only while it is shown.
    looy.set_fit_parameter(1, 0.5f);
    // The edit still holds its initial "0.0" while volume_fraction is already 0.5, so the text of
    // a hidden form must not be taken for the current value.
    EXPECT_EQ(looy.para_looy->vf_edit->text(), QStringLiteral("0.0"));
    EXPECT_EQ(looy.para_looy->volume_fraction, 0.5f);

    // Typed fractions outside 0 ... 1 become "0.0" and 0, in the form and in the view.
    QLineEdit* form_edit = mwg.para_mwg->vf_edit;
    // Showing the parameter object gives it the view in v_object, which is cast and used below.
    // The Maxwell-Garnett form needs no such step because it carries its edit field itself.
    brugge.para_brugge->show();
    auto* view = dynamic_cast<Tv_para_brugge_df*>(brugge.para_brugge->v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Label1->text(), QStringLiteral("Volume fraction:"));
    // setText fires the edit's change signal, so the handler has replaced the text by the time
    // setText returns. Form and view must follow the same rule, and the upper limit 1 itself is
    // accepted.
    for (QLineEdit* edit : {form_edit, view->vf_edit}) {
        for (const char* typed : {"1.5", "abc", "-0.1"}) {
            edit->setText(QLatin1String(typed));
            EXPECT_EQ(edit->text(), QStringLiteral("0.0")) << typed;
        }
        edit->setText(QStringLiteral("1"));
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
    }
    EXPECT_EQ(mwg.para_mwg->volume_fraction, 1.0f);
    EXPECT_EQ(brugge.para_brugge->volume_fraction, 1.0f);
    // update_display writes f back into the view.
    brugge.set_fit_parameter(1, 0.5f);
    // The view writes 15 significant digits where the older form writes six, so a refresh here
    // does not coarsen f.
    EXPECT_EQ(view->vf_edit->text(), QStringLiteral(" 5.00000000000000E-0001"));
    EXPECT_EQ(brugge.para_brugge->volume_fraction, 0.5f);
    brugge.para_brugge->hide();
}

TEST_F(MixturesTest, DropsAssignComponentsWhichThenCannotBeDeletedAndCyclesAreRefused)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("Glass"), {2.25f, 0.0f});
    constant_material(list, QStringLiteral("Silver"), {-20.0f, 1.0f});
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("Cermet"));
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));

    brugge.para_brugge->show();
    auto* view = dynamic_cast<Tv_generic_para_mix_df*>(brugge.para_brugge->v_object.data());
    ASSERT_NE(view, nullptr);
    // grid_row names the dragged material and the label names the slot that receives it. Rows
    // count from 1 with Vacuum first, so row 2 is item(1), Glass, and row 3 is item(2), Silver.
    list.grid_row = 2;
    list.gridEndDrag(view->matrix_label, 0, 0);
    list.grid_row = 3;
    list.gridEndDrag(view->particle_label, 0, 0);
    EXPECT_EQ(brugge.para_brugge->matrix_df, list.item(1));
    EXPECT_EQ(brugge.para_brugge->particle_df, list.item(2));
    EXPECT_EQ(view->matrix_label->text(), QStringLiteral("Glass"));
    EXPECT_EQ(view->particle_label->text(), QStringLiteral("Silver"));
    // Cermet now becomes the particle of MG. The deletion and cycle steps below both depend on
    // this link.
    list.grid_row = 4;
    list.gridEndDrag(mwg.para_mwg->particle_label, 0, 0);
    EXPECT_EQ(mwg.para_mwg->particle_label->text(), QStringLiteral("Cermet"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A component cannot be deleted while a mixture holds it.
    for (int32_t row : {2, 4}) {
        // Row 2 is Glass, held by Cermet, and row 4 is Cermet, held by MG. Each attempt reports
        // once, and the count stays at five including Vacuum.
        list.grid_row = row;
        list.delete_item();
    }
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"Object could not be deleted!", "Object could not be deleted!"}));
    EXPECT_EQ(list.count(), 5);

    // The mixture on its own label, or a mixture mixing it, would close a cycle.
    scripted_dialogs().clear();
    // grid_row is still 4 from the loop above, so Cermet is dropped on its own matrix label.
    list.gridEndDrag(view->matrix_label, 0, 0);
    // Row 5 is MG, which already mixes Cermet. The refusal must come before the slot is changed,
    // because the old components are still expected below.
    list.grid_row = 5;
    list.gridEndDrag(view->particle_label, 0, 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"The material Cermet mixes Cermet itself and cannot become one of its components!",
                           "The material MG mixes Cermet itself and cannot become one of its components!"}));
    EXPECT_EQ(brugge.para_brugge->matrix_df, list.item(1));
    EXPECT_EQ(brugge.para_brugge->particle_df, list.item(2));
    brugge.para_brugge->hide();
}

TEST_F(MixturesTest, StreamsKeepFractionAndPositionsAndLoadedCyclesAreReported)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("Glass"), {2.25f, 0.0f});
    constant_material(list, QStringLiteral("Silver"), {-20.0f, 1.0f});
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("Cermet"));
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    auto& added = add_mixture<nv_add_df>(list, QStringLiteral("Add susceptibilities"), QStringLiteral("Sum"));
    bind(brugge, brugge, 1, 2, 0.3f);
    bind(mwg, mwg, 3, 1, 0.0f);
    // Set directly on the parameter object, since going through the form would round it to
    // 0.123457 and the loaded value could not be compared in full.
    mwg.para_mwg->volume_fraction = 0.123456789f;
    bind(added, added, 2, 2, 0.0f);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.store_config(buffer);
    Tdf_list loaded;
    buffer.seek(0);
    // The stream was written in the current layout, so the global file version has to say so
    // before load_config reads it.
    file_object_version = program_object_version;
    loaded.load_config(buffer);
    ASSERT_EQ(names_of(loaded), (QStringList{"Vacuum", "Glass", "Silver", "Cermet", "MG", "Sum"}));
    auto* b = dynamic_cast<nv_brugge_df*>(loaded.item(3));
    auto* m = dynamic_cast<Tmwg_df*>(loaded.item(4));
    auto* a = dynamic_cast<nv_add_df*>(loaded.item(5));
    ASSERT_TRUE(b && m && a);
    EXPECT_EQ(b->para_brugge->volume_fraction, 0.3f);
    // The pointers must lead into the loaded list. Only positions are stored, so every component
    // is looked up again after loading.
    EXPECT_EQ(b->para_brugge->matrix_df, loaded.item(1));
    EXPECT_EQ(b->para_brugge->particle_df, loaded.item(2));
    EXPECT_EQ(b->para_brugge->name(), QStringLiteral("Cermet parameters"));
    EXPECT_EQ(m->para_mwg->volume_fraction, 0.123456789f);
    EXPECT_EQ(m->para_mwg->matrix_df, loaded.item(3));
    EXPECT_EQ(m->para_mwg->matrix_label->text(), QStringLiteral("Cermet"));
    EXPECT_EQ(a->para_add->particle_df, loaded.item(2));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // "Add susceptibilities" stores the positions alone; the others f first.
    QBuffer one, two;
    one.open(QIODevice::ReadWrite);
    two.open(QIODevice::ReadWrite);
    added.store_config(one);
    brugge.store_config(two);
    // The last eight bytes are two 32-bit positions with the low byte first: 2 and 2 for the sum,
    // 1 and 2 for the Bruggeman mixture.
    const QByteArray tail_a = one.data().right(8), tail_b = two.data().right(12);
    EXPECT_EQ(tail_a, QByteArray::fromHex("0200000002000000"));
    EXPECT_EQ(tail_b.right(8), QByteArray::fromHex("0100000002000000"));

    // A position of -1 or beyond the list leaves the component unassigned, silently.
    bind(*b, *b, -1, 99, 0.3f);
    EXPECT_FALSE(b->para_brugge->matrix || b->para_brugge->particle);
    EXPECT_EQ(b->para_brugge->matrix_df, nullptr);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A stored cycle (Cermet mixes MG, which mixes Cermet) is reported and computes without end.
    configuration_still_ok = true;
    // Position 4 is MG, whose matrix is position 3, this very mixture. The check runs in
    // update_after_loading, inside bind, and clears the flag set just before.
    bind(*b, *b, 4, 1, 0.3f);
    EXPECT_FALSE(configuration_still_ok);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"The mixture Cermet contains itself through its components!"});
    // Each mixture reaches itself through the other here, yet both calls have to return and leave
    // a finite value.
    b->recalc();
    m->update_data();
    EXPECT_TRUE(std::isfinite(b->real_data[0]));
}

TEST_F(MixturesTest, WindowsMenusTreeNodesAndTheAnisotropicHolder)
{
    Tdf_list list;
    constant_material(list, QStringLiteral("Glass"), {2.25f, 0.0f});
    auto& brugge = add_mixture<nv_brugge_df>(list, QStringLiteral("Bruggeman model"), QStringLiteral("Cermet"));
    auto& mwg = add_mixture<Tmwg_df>(list, QStringLiteral("Maxwell-Garnett model"), QStringLiteral("MG"));
    bind(brugge, brugge, 1, 1, 0.5f);

    // The view's "Parameters" shows the parameter object, "Update" recomputes.
    brugge.show();
    auto* view = dynamic_cast<Tv_generic_mix_df*>(brugge.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Range1->isVisible());
    // Zeroed so that the 2.25 below can only come from the Update action. Glass fills both slots,
    // so the mixture equals Glass.
    brugge.real_data.assign(brugge.real_data.size(), 0.0f);
    view->Update1->trigger();
    EXPECT_EQ(brugge.real_data[0], 2.25f);
    view->Parameters1->trigger();
    ASSERT_NE(brugge.para_brugge->v_object.data(), nullptr);
    EXPECT_TRUE(brugge.para_brugge->v_object->isVisible());
    EXPECT_EQ(brugge.para_brugge->v_object->windowTitle(), QStringLiteral("Cermet parameters"));
    brugge.para_brugge->hide();
    brugge.hide();
    // The older mixture is its own window, with the menu action on the object itself, and its
    // parameter form is a window too. No v_object is involved.
    mwg.Parameters1->trigger();
    EXPECT_TRUE(mwg.para_mwg->isVisible());
    mwg.para_mwg->hide();

    // Each mixture's node carries its parameter object's node.
    const bool tree = use_treeview;
    use_treeview = true;
    QTreeWidget widget;
    auto* root = new QTreeWidgetItem(&widget, QStringList{QStringLiteral("Materials")});
    brugge.create_treeview_item(root);
    mwg.create_treeview_item(root);
    // The global goes back before the first ASSERT, which would leave the test early and keep the
    // tree view switched on for later tests.
    use_treeview = tree;
    ASSERT_EQ(root->childCount(), 2);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Cermet"));
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("Cermet parameters"));
    EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("Maxwell Garnett effective medium formula"));
    EXPECT_EQ(window_of_tree_node(root->child(1)->child(0)), mwg.para_mwg);
    list.rename_material_by_index(3, QStringLiteral("Cermet 2"));
    // Index 3 counts from 1 and means Cermet. The node already in the tree must change its text
    // without being created again.
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("Cermet 2 parameters"));

    // The anisotropic holder: x, y in the matrix slot, z in the particle slot, no fraction.
    Tanisotropic_data holder;
    EXPECT_EQ(holder.windowTitle(), QStringLiteral("Anisotropic Data"));
    EXPECT_EQ(holder.Label2->text(), QStringLiteral("DF [x, y]: "));
    EXPECT_EQ(holder.Label3->text(), QStringLiteral("DF [z]: "));
    // The holder is not shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the edit would appear once the holder does.
    EXPECT_FALSE(holder.vf_edit->isVisibleTo(&holder));
    EXPECT_TRUE(holder.windowFlags() & Qt::WindowStaysOnTopHint);
    list.grid_row = 3;
    list.gridEndDrag(holder.particle_label, 0, 0);
    EXPECT_EQ(holder.particle_df, &brugge);
    EXPECT_EQ(holder.particle_label->text(), QStringLiteral("Cermet 2"));
    // Deletion is refused only for a material the holder itself names. Glass is a component of the
    // held mixture, but the holder does not object to it.
    EXPECT_FALSE(holder.delete_ok(&brugge));
    EXPECT_TRUE(holder.delete_ok(list.item(1)));
}

}  // namespace mixtures_test
