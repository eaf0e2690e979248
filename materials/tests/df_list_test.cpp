/*
 * Checks how a list of optical materials creates, finds, clears, stores and reloads its members,
 * and how calls made on the list reach single materials. Each test builds its own list, changes it
 * through list methods, then reads back names, data arrays and the two message channels: the
 * scripted dialogs and the global message board. The board has to exist before code that writes to
 * it runs, so the fixtures create and destroy it around every test. Grid rows count from one here
 * while item indexes count from zero, so row 1 selects item 0.
 */
#include "materials/df_list.h"

#include "foundation/message_board.h"
#include "materials/bergman_df.h"
#include "materials/kkr_df.h"
#include "foundation/object_generation.h"
#include "materials/df_model.h"
#include "materials/fluorescent_material.h"
#include "materials/gas.h"
#include "materials/interpolate_tables.h"
#include "materials/material_kinds.h"
#include "materials/mixing_models.h"
#include "materials/oscillator_terms.h"
#include "materials/vacuum.h"
#include "materials/tests/stand_in_collector.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace df_list_test {

// The cast is to a reference, so an object of another class throws std::bad_cast here instead of
// handing a null pointer on to the test.
nv_df_model& add_model(Tdf_list& list, const QString& name)
{
    return dynamic_cast<nv_df_model&>(add_material(list, QStringLiteral("Dielectric function model"), name));
}

class DfListTest : public ::testing::Test {
protected:
    // The board is global state. A new one for each test means that the last line read from it was
    // written by that same test. Lists local to a test body are gone before TearDown removes the
    // board.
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
    // Vacuum ignores requests for another number of points. Asking for the current number plus 17
    // makes sure the request differs from what is there, whatever the default is.
    vacuum->change_no_points(points + 17);
    EXPECT_EQ(vacuum->no_points, points);
    // Comparing whole vectors checks the length along with the values: a real part of 1 and an
    // imaginary part of 0 at every point.
    EXPECT_EQ(vacuum->real_data, std::vector<float>(size_t(points), 1.0f));
    EXPECT_EQ(vacuum->imag_data, std::vector<float>(size_t(points), 0.0f));
}

TEST_F(DfListTest, TypeNamesMatchExactlyAndNewMaterialsAreAppended)
{
    Tdf_list list;
    add_model(list, QStringLiteral("A"));
    // Row 1 selects the vacuum at index 0. The new material still lands behind A, so the selection
    // does not decide where it is inserted.
    list.grid_row = 1;
    list.new_item(QStringLiteral("Imported dielectric function"));
    EXPECT_EQ(names_of(list), (QStringList{"Vacuum", "A", "Dummy name"}));
    // A type name in the wrong case and an empty one are both refused with a warning that repeats
    // the text as given. Neither adds an item, so the count stays at three.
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
    // The indexes become 0 Vacuum, 1 Ämodel, 2 Twin and 3 twin. A search for TWIN matches the last
    // two and returns the first of them, 2. ÄMODEL finds index 1 because only its plain letters
    // differ in case, while ämodel gives -1 because ä and Ä are not folded together.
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
    // Unlike the lookups above, evaluating an expression needs the exact spelling of the material
    // name: vacuum fails where Vacuum succeeds. The refractive index of vacuum is 1 at any
    // wavelength.
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("vacuum"), QStringLiteral("n at 500 nm"), number));
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Vacuum"), QStringLiteral("n at 500 nm"), number));
    EXPECT_FLOAT_EQ(number, 1.0f);
}

TEST_F(DfListTest, MissingMaterialFallsBackToVacuum)
{
    Tdf_list list;
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    // The flag starts with the opposite of the expected result, here and before the next lookup,
    // so the test passes only if the call really writes it.
    bool check = false;
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("FILM"), check, true), &model);
    EXPECT_TRUE(check);

    check = true;
    // The caller never gets a null pointer for an unknown name; it gets the vacuum, and the flag
    // tells the two cases apart. With true as last argument the notice goes to the board and no
    // dialog appears.
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("x"), check, true), list.item(0));
    EXPECT_FALSE(check);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(message_board->lines().last(),
              QStringLiteral("DF x not in list or database - used vacuum DF instead!"));

    // With false as last argument the same notice is shown as a dialog. This call has to come
    // after the check that no dialog was shown.
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("y"), check, false), list.item(0));
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("DF y not in list or database - used vacuum DF instead!"));
}

TEST_F(DfListTest, VacuumLookupTakesTheLastMaterialOfTypeVacuum)
{
    Tdf_list list;
    // The list now has vacuums at index 0 and index 1, and the lookup returns the later one, not
    // the one the list started with.
    list.new_item(QStringLiteral("Vacuum"));
    bool check = true;
    EXPECT_EQ(list.pointer_to_vacuum_df(check), list.item(1));
    EXPECT_TRUE(check);
}

TEST_F(DfListTest, DeleteAllKeepsVacuumNamesAndAlwaysLeavesAVacuum)
{
    Tdf_list list;
    add_model(list, QStringLiteral("Film"));
    // Clearing goes by the exact name and not by the type: this imported material survives because
    // it is called Vacuum, while the model called vacuum in small letters is deleted.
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
    // The fallback has to hand out the newly made vacuum. A pointer kept to the renamed and
    // deleted one would dangle.
    EXPECT_EQ(renamed.pointer_to_df(QStringLiteral("Film"), check, true), renamed.item(0));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DfListTest, CommandsAndRangesReachTheModels)
{
    Tdf_list list;
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    // The material is found ignoring case, and the rest of the command is passed on to it. An
    // unknown material makes the command return false; the vacuum does not step in as it does in a
    // lookup.
    EXPECT_TRUE(list.object_command(QStringLiteral("film"), QStringLiteral("add kim oscillator,x,1000,500,50,0.01")));
    EXPECT_EQ(model.suscept_list->count(), 1);
    EXPECT_FALSE(list.object_command(QStringLiteral("nothing"), QStringLiteral("add kim oscillator,x,1,2,3,4")));

    const int32_t vacuum_points = dynamic_cast<nv_vacuum*>(list.item(0))->no_points;
    // Ranges set for the whole list reach the model but pass over the vacuum, which keeps its
    // lower limit of 200 and its own number of points. The calls that follow change one property
    // at a time: a new upper limit of 5000 leaves the 100 points as they were.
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
    // The call for a single material takes the unit as text, and nm becomes the nanometer unit. It
    // replaces the wavenumber unit set for the whole list before.
    list.set_spectral_range_of_object(QStringLiteral("FILM"), 300, 800, 40, QStringLiteral("nm"));
    EXPECT_EQ(model.no_points, 40);
    EXPECT_EQ(model.spectral_unit, spec_unit_type::nanometer);

    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("Harmonic oscillator"));
    // A strength of 10 lies below the limit of 100 passed to the removal, so this second term goes
    // and the count falls from two back to one.
    dynamic_cast<damp_harm_osc*>(model.suscept_list->term(1))->omega_p = 10;
    list.remove_weak_oscillators(QStringLiteral("film"), 100);
    EXPECT_EQ(model.suscept_list->count(), 1);

    // Marking the terms as changed makes the update recalculate the model. The filler value 5
    // shows whether that happened, since it must be overwritten.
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
    // Writing left the buffer at its end, so it is rewound before reading. The file version is a
    // global that has to be set before loading, so that the stream is read in the current format.
    buffer.seek(0);
    file_object_version = program_object_version;
    loaded.load_config(buffer);
    // Loading replaces the contents instead of adding to them: the model called gone is no longer
    // there, and the vacuum is not doubled.
    ASSERT_EQ(names_of(loaded), (QStringList{"Vacuum", "Film"}));
    auto* copy = dynamic_cast<nv_df_model*>(loaded.item(1));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(copy->suscept_list->term(0))->omega_p, 700.0f);
    // A loaded material belongs to the list that read it, not to the one that wrote it.
    EXPECT_EQ(copy->owner, &loaded);

    // Row 2 is the item at index 1, Film. The duplicate keeps the same name, so the two can be
    // told apart only by position or pointer.
    loaded.grid_row = 2;
    loaded.duplicate_item();
    ASSERT_EQ(names_of(loaded), (QStringList{"Vacuum", "Film", "Film"}));
    auto* duplicate = dynamic_cast<nv_df_model*>(loaded.item(2));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, copy);
    ASSERT_EQ(duplicate->suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(duplicate->suscept_list->term(0))->omega_to, 1500.0f);
    // The comparison is with the model in the first list, so the data must have come through
    // storing, loading and duplicating unchanged.
    EXPECT_EQ(duplicate->real_data, model.real_data);
}

TEST_F(DfListTest, FifteenTypeNamesOfWhichTheBuiltKindsAreMade)
{
    const QStringList all{"Imported dielectric function", "Dielectric function model", "Fluorescent material",
                          "Master model",
                          "Test",
                          "Interpolate n and k tables",
                          "KKR dielectric function",
                          "KKR dielectric function (II)",
                          "Vacuum",
                          "Gas",
                          "Maxwell-Garnett model",
                          "Bruggeman model",
                          "Add susceptibilities",
                          "Looyenga model",
                          "Bergman representation"};
    QStringList table;
    for (const material_kind& kind : material_kind_table())
        table << kind.type_text;
    // List equality also compares the order, so moving an entry in the table fails here just as a
    // missing or renamed one does.
    EXPECT_EQ(table, all);

    // The kinds built so far, with the class and the name each gets.
    struct built {
        const char* type;
        const char* name;
        // The checks compare typeid and not the result of a dynamic_cast, because a cast would
        // also accept a class derived from the expected one. Lambdas without captures convert to
        // this plain function pointer.
        bool (*is_class)(generic_keldo_object*);
    };
    const built creatable[] = {
        {"Imported dielectric function", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_dielectric_function); }},
        {"Dielectric function model", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_df_model); }},
        {"Fluorescent material", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(Tfluorescent_material); }},
        {"Vacuum", "Vacuum", [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_vacuum); }},
        {"KKR dielectric function", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_KKR_df); }},
        {"KKR dielectric function (II)", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(TKKR_df_zero); }},
        {"Maxwell-Garnett model", "Dummy name", [](generic_keldo_object* o) { return typeid(*o) == typeid(Tmwg_df); }},
        {"Looyenga model", "Dummy name", [](generic_keldo_object* o) { return typeid(*o) == typeid(Tlooy_df); }},
        {"Bruggeman model", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_brugge_df); }},
        {"Add susceptibilities", "Add susceptibilities",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_add_df); }},
        {"Gas", "Gas", [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_gas); }},
        {"Interpolate n and k tables", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(nv_interpolate_tables); }},
        {"Bergman representation", "Dummy name",
         [](generic_keldo_object* o) { return typeid(*o) == typeid(Tbergman_df); }},
    };
    // This is a named object so that the registration lasts for the whole loop; a temporary would
    // end with its own statement.
    const stand_in_collector_registration collectors;
    for (const QString& type_text : all) {
        SCOPED_TRACE(type_text.toStdString());
        Tdf_list list;
        // The dialogs outlive one pass of the loop. Without clearing them, warnings from earlier
        // types would break the comparisons with the complete message list below.
        scripted_dialogs().clear();
        list.new_item(type_text);
        const auto row = std::find_if(std::begin(creatable), std::end(creatable),
                                      [&](const built& b) { return type_text == QLatin1String(b.type); });
        // Master model and Test have no row in the array. They must leave the vacuum alone in the
        // list and give exactly one warning.
        if (row == std::end(creatable)) {
            EXPECT_EQ(list.count(), 1);
            EXPECT_EQ(scripted_dialogs().messages(),
                      QStringList{"Warning: Object of type " + type_text + " could not be created!"});
            continue;
        }
        ASSERT_EQ(list.count(), 2);
        generic_keldo_object* made = list.item(1);
        EXPECT_TRUE(row->is_class(made));
        EXPECT_EQ(made->name(), QLatin1String(row->name));
        EXPECT_EQ(made->type_spec.text(), type_text);
        EXPECT_EQ(made->forwarding_owner(), &list);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
        // Type names compare exactly; only material names ignore case.
        for (const QString& folded : {type_text.toUpper(), type_text.toLower()}) {
            // Every creatable type name mixes capital and small letters, so neither folded form
            // equals the original and the count has to stay at two.
            list.new_item(folded);
            EXPECT_EQ(list.count(), 2);
        }
    }
}

TEST_F(DfListTest, ConfigurationWithoutVacuumGetsOneAtItsEnd)
{
    Tdf_list list;
    add_model(list, QStringLiteral("Film"));
    // Row 1 is the vacuum. Deleting it directly is how the test gets a list, and then a stream,
    // that has none.
    list.grid_row = 1;
    list.delete_item_no_question();
    ASSERT_EQ(names_of(list), QStringList{"Film"});
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.store_config(buffer);

    Tdf_list loaded;
    buffer.seek(0);
    file_object_version = program_object_version;
    loaded.load_config(buffer);
    // The vacuum is added after the stored materials, so Film keeps index 0 and the vacuum lookup
    // gives index 1.
    ASSERT_EQ(names_of(loaded), (QStringList{"Film", "Vacuum"}));
    bool check = false;
    EXPECT_EQ(loaded.pointer_to_vacuum_df(check), loaded.item(1));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DfListTest, ConfigurationWithAKindNotBuiltFailsAndKeepsTheList)
{
    Tdf_list writer;
    add_model(writer, QStringLiteral("Film"));
    // A material of type Test cannot be created through the list, so another kind is made and its
    // type text overwritten. The stream then names a type that the reader cannot build.
    add_material(writer, QStringLiteral("Imported dielectric function"), QStringLiteral("Filling"))
        .type_spec = type_name(QStringLiteral("Test"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    writer.store_config(buffer);

    Tdf_list loaded;
    add_model(loaded, QStringLiteral("Kept"));
    buffer.seek(0);
    file_object_version = program_object_version;
    // Film comes first in the stream and can be read, yet it does not show up afterwards. A failed
    // load must therefore leave the old contents in place until everything has been read.
    EXPECT_ANY_THROW(loaded.load_config(buffer));
    EXPECT_EQ(names_of(loaded), (QStringList{"Vacuum", "Kept"}));
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Warning: Object of type Test could not be created!"));
}

// Older-model materials join the list as a test kind: no older kind is built yet.
class DfListOlderMaterialTest : public DfListTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base has to be called explicitly or there
        // would be no message board.
        DfListTest::SetUp();
        list.item_kinds.push_back(make_item_kind<TDielectric_function>(QStringLiteral("Older material")));
    }
    TDielectric_function& add_older(const QString& name)
    {
        return dynamic_cast<TDielectric_function&>(add_material(list, QStringLiteral("Older material"), name));
    }
    // As a member, the list is constructed before SetUp creates the board and destroyed after
    // TearDown has removed it. Its constructor and destructor must therefore work without a board.
    Tdf_list list;
};

TEST_F(DfListOlderMaterialTest, DepositionRatesOfNewerMaterialsOnly)
{
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    add_older(QStringLiteral("Old"));
    list.set_deposition_rate(QStringLiteral("FILM"), 2.5f);
    EXPECT_EQ(model.deposition_rate, 2.5f);
    EXPECT_EQ(list.get_deposition_rate(QStringLiteral("film")), 2.5f);

    // A name found nowhere changes nothing, not even the vacuum handed out in its place.
    list.set_deposition_rate(QStringLiteral("nothing"), 7.0f);
    // The lookup behind the call returns the vacuum for an unknown name. The rate of 7 must not
    // end up there, or it would change a material nobody asked for.
    EXPECT_EQ(dynamic_cast<nv_vacuum*>(list.item(0))->deposition_rate, 0.0f);
    EXPECT_EQ(list.get_deposition_rate(QStringLiteral("nothing")), 0.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(message_board->lines().last(),
              QStringLiteral("DF nothing not in list or database - used vacuum DF instead!"));

    // An older material is found but has no rate to give, so the result is 0 with an error dialog,
    // while an unknown name gave 0 with a line on the board. The message repeats the caller's
    // spelling, old, not the stored name Old.
    EXPECT_EQ(list.get_deposition_rate(QStringLiteral("old")), 0.0f);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Error - material old not found. No deposition rate available."));
    list.set_deposition_rate(QStringLiteral("Old"), 1.0f);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Error - material Old not found. No deposition rate set."));
}

TEST_F(DfListOlderMaterialTest, ObjectFileLoadsIntoNewerMatchesUpToTheFirstOlderOne)
{
    QTemporaryDir folder;
    nv_dielectric_function source(QStringLiteral("Source"));
    // Seven points filled with 4 make the source easy to tell from a newly created material, in
    // length as well as in values.
    source.change_no_points(7);
    std::fill(source.real_data.begin(), source.real_data.end(), 4.0f);
    const QString file = folder.filePath(QStringLiteral("source.df"));
    ASSERT_TRUE(source.savetofile(file));

    // The order newer, older, newer matters, and the three names are equal when case is ignored.
    // Loading fills the first two and stops after the older one, so the third keeps its own data.
    auto& first = add_material(list, QStringLiteral("Imported dielectric function"), QStringLiteral("Pane"));
    TDielectric_function& older = add_older(QStringLiteral("PANE"));
    auto& after_older = add_material(list, QStringLiteral("Imported dielectric function"), QStringLiteral("pane"));
    list.load_object_from_binary_file(QStringLiteral("pane"), file);

    const auto& loaded = dynamic_cast<nv_dielectric_function&>(first);
    // Only the data come from the file. The materials keep their names in the list and do not
    // become Source.
    EXPECT_EQ(loaded.name(), QStringLiteral("Pane"));
    EXPECT_EQ(loaded.real_data, source.real_data);
    EXPECT_EQ(older.name(), QStringLiteral("PANE"));
    EXPECT_EQ(older.real_data, source.real_data);
    EXPECT_NE(dynamic_cast<nv_dielectric_function&>(after_older).real_data, source.real_data);
}

TEST_F(DfListOlderMaterialTest, RangesForAllSetModelsOfEitherTwinAndLeaveOthers)
{
    nv_df_model& model = add_model(list, QStringLiteral("Film"));
    TDielectric_function& older = add_older(QStringLiteral("Old"));
    // A second extra kind is needed because the older material above is not a model. With both in
    // the list, the test can tell whether a range for all goes by being a model or by being newer.
    list.item_kinds.push_back(make_item_kind<Tdf_model>(QStringLiteral("Older model")));
    auto& older_model = dynamic_cast<Tdf_model&>(add_material(list, QStringLiteral("Older model"), "Old model"));
    const int32_t older_points = older.no_points;
    list.set_all_ranges(500, 900, 12, spec_unit_type::nanometer);
    EXPECT_EQ(model.no_points, 12);
    EXPECT_EQ(older_model.no_points, 12);
    EXPECT_EQ(older_model.min, 500.0f);
    EXPECT_EQ(older.no_points, older_points);
    // The range for all passed over this material, but a call that names it does reach it. The
    // unit text 1/cm becomes the wavenumber unit.
    list.set_spectral_range_of_object(QStringLiteral("old"), 1000, 3000, 9, QStringLiteral("1/cm"));
    EXPECT_EQ(older.no_points, 9);
    EXPECT_EQ(older.spectral_unit, spec_unit_type::wavenumber);
}

}  // namespace df_list_test
