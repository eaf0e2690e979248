#include "materials/df_list.h"

#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "materials/df_model.h"
#include "materials/oscillator_terms.h"
#include "materials/vacuum.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace df_list_test {

QStringList names_of(const Tdf_list& list)
{
    QStringList names;
    for (int32_t i = 0; i < list.count(); ++i)
        names << list.item(i)->name();
    return names;
}

// Appends a material of the type and names it.
generic_keldo_object& add_material(Tdf_list& list, const QString& type_text, const QString& name)
{
    list.new_item(type_text);
    generic_keldo_object* made = list.item(list.count() - 1);
    rename_object(*made, name);
    return *made;
}

nv_df_model& add_model(Tdf_list& list, const QString& name)
{
    return dynamic_cast<nv_df_model&>(add_material(list, QStringLiteral("Dielectric function model"), name));
}

class DfListTest : public ::testing::Test {
protected:
    void SetUp() override { create_message_board(); }
    void TearDown() override { destroy_message_board(); }
};

TEST_F(DfListTest, NewListHoldsOnlyVacuum)
{
    Tdf_list list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Materials"));
    EXPECT_EQ(list.type_spec.text(), QStringLiteral("Dielectric function list"));
    ASSERT_EQ(list.count(), 1);
    auto* vacuum = dynamic_cast<nv_vacuum*>(list.item(0));
    ASSERT_NE(vacuum, nullptr);
    EXPECT_EQ(vacuum->name(), QStringLiteral("Vacuum"));
    EXPECT_EQ(vacuum->type_spec.text(), QStringLiteral("Vacuum"));
    EXPECT_EQ(vacuum->owner, &list);
    const int32_t points = vacuum->no_points;
    vacuum->change_no_points(points + 17);
    EXPECT_EQ(vacuum->no_points, points);
    EXPECT_EQ(vacuum->real_data, std::vector<float>(size_t(points), 1.0f));
    EXPECT_EQ(vacuum->imag_data, std::vector<float>(size_t(points), 0.0f));
}

TEST_F(DfListTest, TypeNamesMatchExactlyAndNewMaterialsAreAppended)
{
    Tdf_list list;
    add_model(list, QStringLiteral("A"));
    list.grid_row = 1;
    list.new_item(QStringLiteral("Imported dielectric function"));
    EXPECT_EQ(names_of(list), (QStringList{"Vacuum", "A", "Dummy name"}));
    for (const QString& refused : {QStringLiteral("vacuum"), QString()}) {
        list.new_item(refused);
        EXPECT_EQ(scripted_dialogs().messages().last(),
                  QStringLiteral("Warning: Object of type ") + refused + QStringLiteral(" could not be created!"));
    }
    EXPECT_EQ(list.count(), 3);
}

TEST_F(DfListTest, NamesCompareIgnoringCaseOfAToZOnly)
{
    Tdf_list list;
    add_model(list, QStringLiteral("Ämodel"));
    add_model(list, QStringLiteral("Twin"));
    add_model(list, QStringLiteral("twin"));
    EXPECT_EQ(list.object_index(QStringLiteral("VACUUM")), 0);
    EXPECT_EQ(list.object_index(QStringLiteral("TWIN")), 2);
    EXPECT_EQ(list.object_index(QStringLiteral("ämodel")), -1);
    EXPECT_EQ(list.object_index(QStringLiteral("ÄMODEL")), 1);
    EXPECT_TRUE(list.object_exists(QStringLiteral("vacuum")));
    EXPECT_EQ(list.object_from_name(QStringLiteral("nothing")), nullptr);

    float number = 0;
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("vacuum"), QStringLiteral("n at 500 nm"), number));
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Vacuum"), QStringLiteral("n at 500 nm"), number));
    EXPECT_FLOAT_EQ(number, 1.0f);
}

TEST_F(DfListTest, MissingMaterialFallsBackToVacuum)
{
    Tdf_list list;
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    bool check = false;
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("FILM"), check, true), &model);
    EXPECT_TRUE(check);

    check = true;
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("x"), check, true), list.item(0));
    EXPECT_FALSE(check);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(message_board->lines().last(),
              QStringLiteral("DF x not in list or database - used vacuum DF instead!"));

    EXPECT_EQ(list.pointer_to_df(QStringLiteral("y"), check, false), list.item(0));
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("DF y not in list or database - used vacuum DF instead!"));
}

TEST_F(DfListTest, VacuumLookupTakesTheLastMaterialOfTypeVacuum)
{
    Tdf_list list;
    list.new_item(QStringLiteral("Vacuum"));
    bool check = true;
    EXPECT_EQ(list.pointer_to_vacuum_df(check), list.item(1));
    EXPECT_TRUE(check);
}

TEST_F(DfListTest, DeleteAllKeepsVacuumNamesAndAlwaysLeavesAVacuum)
{
    Tdf_list list;
    add_model(list, QStringLiteral("Film"));
    add_material(list, QStringLiteral("Imported dielectric function"), QStringLiteral("Vacuum"));
    add_model(list, QStringLiteral("vacuum"));
    list.clear_except_vacuum();
    EXPECT_EQ(names_of(list), (QStringList{"Vacuum", "Vacuum"}));

    // A vacuum renamed away is deleted; a new vacuum takes its place.
    Tdf_list renamed;
    rename_object(*renamed.item(0), QStringLiteral("Air"));
    add_model(renamed, QStringLiteral("Film"));
    renamed.clear_except_vacuum();
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.item(0)->type_spec.text(), QStringLiteral("Vacuum"));
    bool check = false;
    EXPECT_EQ(renamed.pointer_to_df(QStringLiteral("Film"), check, true), renamed.item(0));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DfListTest, CommandsAndRangesReachTheModels)
{
    Tdf_list list;
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    EXPECT_TRUE(list.object_command(QStringLiteral("film"), QStringLiteral("add kim oscillator,x,1000,500,50,0.01")));
    EXPECT_EQ(model.suscept_list->count(), 1);
    EXPECT_FALSE(list.object_command(QStringLiteral("nothing"), QStringLiteral("add kim oscillator,x,1,2,3,4")));

    const int32_t vacuum_points = dynamic_cast<nv_vacuum*>(list.item(0))->no_points;
    list.set_all_ranges(1000, 20000, 100, spec_unit_type::wavenumber);
    EXPECT_EQ(model.no_points, 100);
    EXPECT_EQ(model.min, 1000.0f);
    EXPECT_EQ(model.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(dynamic_cast<nv_vacuum*>(list.item(0))->min, 200.0f);
    list.set_all_range_max(5000);
    EXPECT_EQ(model.max, 5000.0f);
    EXPECT_EQ(model.no_points, 100);
    list.set_all_no_points(30);
    EXPECT_EQ(model.no_points, 30);
    EXPECT_EQ(dynamic_cast<nv_vacuum*>(list.item(0))->no_points, vacuum_points);
    list.set_spectral_range_of_object(QStringLiteral("FILM"), 300, 800, 40, QStringLiteral("nm"));
    EXPECT_EQ(model.no_points, 40);
    EXPECT_EQ(model.spectral_unit, spec_unit_type::nanometer);

    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Harmonic oscillator"));
    dynamic_cast<damp_harm_osc*>(model.suscept_list->term(1))->omega_p = 10;
    list.remove_weak_oscillators(QStringLiteral("film"), 100);
    EXPECT_EQ(model.suscept_list->count(), 1);

    model.suscept_list->data_changed = true;
    std::fill(model.real_data.begin(), model.real_data.end(), 5.0f);
    list.update_all_df();
    EXPECT_NE(model.real_data[0], 5.0f);
}

TEST_F(DfListTest, StreamAndDuplicateKeepMaterialsWithTheirTerms)
{
    Tdf_list list;
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    model.add_kim_oscillator(QString(), 1500, 700, 40, 0.2f);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.store_config(buffer);

    Tdf_list loaded;
    add_model(loaded, QStringLiteral("gone"));
    buffer.seek(0);
    file_object_version = program_object_version;
    loaded.load_config(buffer);
    ASSERT_EQ(names_of(loaded), (QStringList{"Vacuum", "Film"}));
    auto* copy = dynamic_cast<nv_df_model*>(loaded.item(1));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(copy->suscept_list->term(0))->omega_p, 700.0f);
    EXPECT_EQ(copy->owner, &loaded);

    loaded.grid_row = 2;
    loaded.duplicate_item();
    ASSERT_EQ(names_of(loaded), (QStringList{"Vacuum", "Film", "Film"}));
    auto* duplicate = dynamic_cast<nv_df_model*>(loaded.item(2));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, copy);
    ASSERT_EQ(duplicate->suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(duplicate->suscept_list->term(0))->omega_to, 1500.0f);
    EXPECT_EQ(duplicate->real_data, model.real_data);
}

}  // namespace df_list_test
