// The gas material: its values, the gas-properties dialog reached from the materials list, the
// composition from the name, the generation gate of its stream and the window-gas operations.

#include "materials/gas.h"

#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/df_list.h"
#include "materials/gas_property_dialog.h"
#include "materials/tests/term_test_support.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace gas_test {

// Checks the gas material by driving it as a user would. A test queues a step on a
// scripted_modal_runner and then makes the call that opens the dialog; the step runs against the
// open dialog, types and clicks, and the test compares the gas fields afterwards. Messages to the
// user are gathered in scripted_dialogs(), so their number and order can be checked as well. The
// message board and the two object version numbers are global: the fixture creates the board
// before a test and puts the versions back after it.
class GasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        destroy_message_board();
        // The stream test lowers both version numbers to 2.77 and 2.78. Left that way, they would
        // decide how later tests in the same process store and load.
        program_object_version = current_program_object_version + 0.00001f;
        file_object_version = program_object_version;
    }
};

// The list's gas, edited through the list's Edit command.
nv_gas& list_gas(Tdf_list& list)
{
    list.new_item(QStringLiteral("Gas"));
    // The row is one more than the item index: with a single item the row is 1 and the item is 0.
    // edit_item() takes no argument, so the row has to be set before it is called.
    list.grid_row = list.count();
    // The reference is to the list's own item and must not be used after the list is gone. A
    // reference cast throws std::bad_cast if the new item has another type.
    return dynamic_cast<nv_gas&>(*list.item(list.count() - 1));
}

// Types the composition (air, argon, sf6, krypton, xenon, user) and the temperature.
void type_gas(Tgas_property_dialog& d, std::array<const char*, 6> fractions, const char* temperature)
{
    // Same order as the fractions argument; the two are matched by index alone.
    QLineEdit* editors[] = {d.air_editor, d.argon_editor, d.sf6_editor, d.krypton_editor, d.xenon_editor,
                            d.user_defined_editor};
    // Zeros are typed too, because a new gas opens with 100 in the argon field, which would
    // otherwise stay in the sum.
    for (size_t i = 0; i < fractions.size(); ++i)
        type_into(editors[i], QLatin1String(fractions[i]));
    type_into(d.temperature_editor, QLatin1String(temperature));
}

TEST_F(GasTest, ANewGasIsArgonAt20DegreesAndOpticallyVacuum)
{
    Tdf_list list;
    nv_gas& gas = list_gas(list);
    EXPECT_EQ(gas.name(), QStringLiteral("Gas"));
    EXPECT_EQ(gas.type_spec.text(), QStringLiteral("Gas"));
    EXPECT_EQ(gas.required_object_generation, 2.77f);
    EXPECT_EQ(gas.c_argon, 100.0f);
    EXPECT_EQ(gas.temperature, 20.0f);
    EXPECT_EQ(gas.dialog_option, 1);
    EXPECT_EQ(gas.density, 1.64f);
    EXPECT_EQ(gas.dynamic_viscosity, 2.228e-5f);
    EXPECT_EQ(gas.thermal_conductivity, 0.01734f);
    EXPECT_EQ(gas.specific_heat, 519.0f);
    EXPECT_TRUE(list.is_vacuum(&gas));
    // The start values are the reverse of the expected 1 and 0, so outputs left unwritten would
    // fail.
    float n = 0, k = 1;
    gas.get_n_kappa(5000.0f, n, k);
    EXPECT_EQ(n, 1.0f);
    EXPECT_EQ(k, 0.0f);
}

TEST_F(GasTest, TheDialogInterpolatesTheTableAndNormalisesTheFractions)
{
    Tdf_list list;
    nv_gas& gas = list_gas(list);
    scripted_modal_runner runner;
    struct air_case {
        const char* temperature;
        float density;
    };
    // Air has density 1.232 at 10 degrees, as the test of the name uses. The value at 15 lies
    // 0.0215 lower, a slope of -0.0043 per degree, and the same line continued to 30 gives 1.232 -
    // 0.086 = 1.146. At -20 that line would give only 1.361; the expected 1.375 needs the steeper
    // slope of the cold end.
    for (const air_case& c : {air_case{"15", 1.2105f}, air_case{"30", 1.146f}, air_case{"-20", 1.375f}}) {
        runner.queue([&](QDialog& d) {
            auto& dialog = dynamic_cast<Tgas_property_dialog&>(d);
            type_gas(dialog, {"100", "0", "0", "0", "0", "0"}, c.temperature);
            click(dialog.Button1);
        });
        // Runs the step queued just above, so the captured case is still alive when the step reads
        // it.
        list.edit_item();
        EXPECT_NEAR(gas.density, c.density, 2e-6f) << c.temperature;
    }
    EXPECT_NEAR(gas.specific_heat, 1008.0f, 1e-3f);

    // 45 % argon and 45 % air become 50 % each; the name is taken over.
    QStringList shown;
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tgas_property_dialog&>(d);
        type_gas(dialog, {"45", "45", "0", "0", "0", "0"}, "10");
        type_into(dialog.name_editor, QStringLiteral("Filling"));
        // Normalises and writes the results back into the fields while the dialog stays open. The
        // texts must therefore be read between this click and the one on Button1.
        click(dialog.update_button);
        shown << dialog.air_editor->text() << dialog.argon_editor->text() << dialog.density_label->text();
        click(dialog.Button1);
    });
    list.edit_item();
    // The density is the mean of 1.232 for air and 1.699 for argon at 10 degrees, 1.4655, shown
    // with three decimals.
    EXPECT_EQ(shown, (QStringList{" 50.0", " 50.0", " 1.466"}));
    EXPECT_EQ(gas.c_air, 50.0f);
    EXPECT_EQ(gas.c_argon, 50.0f);
    EXPECT_EQ(gas.name(), QStringLiteral("Filling"));
    // The factor 0.01 takes the dialog's unit to the stored one: the field shows 1.734 where the
    // gas holds 0.01734.
    EXPECT_NEAR(gas.thermal_conductivity, (2.496 + 1.684) / 2 * 0.01, 1e-7);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(GasTest, WrongEntriesKeepTheDialogOpenAndCancelChangesNothing)
{
    Tdf_list list;
    nv_gas& gas = list_gas(list);
    scripted_modal_runner runner;
    bool open_after_ok = false;
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tgas_property_dialog&>(d);
        // The stored values as the dialog opens, the user gas in the editors' units.
        EXPECT_EQ(field_texts(dialog, {dialog.name_editor, dialog.temperature_editor, dialog.argon_editor,
                                       dialog.density_editor, dialog.viscosity_editor, dialog.conductivity_editor,
                                       dialog.specific_heat_editor}),
                  (QStringList{"Gas", "  20", "100.0", " 1.640", " 2.228", " 1.734", " 0.519"}));
        EXPECT_EQ(layout_problems(dialog), QStringList());
        // A sum of zero cannot be normalised. This click gives two messages, the one on the
        // fractions and the general one; the bad temperature below gives only the general one,
        // which makes three in all.
        type_gas(dialog, {"0", "0", "0", "0", "0", "0"}, "10");
        click(dialog.Button1);
        type_gas(dialog, {"50", "50", "0", "0", "0", "0"}, "x");
        click(dialog.Button1);
        // Read inside the step, since after the cancel below the dialog would be closed in either
        // case.
        open_after_ok = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        EXPECT_EQ(dialog.density_label->text(), QStringLiteral(" 1.640"));
        click(dialog.Button3);
    });
    EXPECT_FALSE(gas.edit_gas_properties());
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Volume fractions wrong!", "Error in gas parameters - check values and try again!",
                           "Error in gas parameters - check values and try again!"}));
    EXPECT_EQ(gas.c_argon, 100.0f);
    EXPECT_EQ(gas.c_air, 0.0f);
    EXPECT_EQ(gas.temperature, 20.0f);
    EXPECT_EQ(gas.density, 1.64f);
    EXPECT_EQ(gas.name(), QStringLiteral("Gas"));

    // The reduced dialog hides SF6, the user gas and the name.
    gas.dialog_option = 3;
    runner.queue([&](QDialog& d) {
        // Both dialogs carry the caption "Gas properties", so this cast is what proves that option
        // 3 opens the other class.
        auto& dialog = dynamic_cast<Tgas_property_dialog2&>(d);
        EXPECT_FALSE(dialog.sf6_editor->isVisible());
        EXPECT_FALSE(dialog.user_group->isVisible());
        EXPECT_FALSE(dialog.name_editor->isVisible());
        EXPECT_FALSE(dialog.temperature_editor->isEnabled());
        EXPECT_TRUE(dialog.air_editor->isVisible());
        EXPECT_EQ(layout_problems(dialog), QStringList());
    });
    EXPECT_FALSE(gas.edit_gas_properties());
    EXPECT_EQ(runner.shown, (QStringList{"Gas properties", "Gas properties"}));
}

TEST_F(GasTest, CompositionFromTheName)
{
    nv_gas gas(QStringLiteral("Ar  90 Lu 10"));
    gas.c_userdefined = 0;
    gas.compute_properties_from_name();
    // The numbers already add up to 100, so they come through unchanged. The density below is 0.9
    // * 1.699 + 0.1 * 1.232 = 1.6523, from the values at the 10 degrees that the call sets.
    EXPECT_FLOAT_EQ(gas.c_argon, 90.0f);
    EXPECT_FLOAT_EQ(gas.c_air, 10.0f);
    EXPECT_EQ(gas.temperature, 10.0f);
    EXPECT_NEAR(gas.density, 0.9 * 1.699 + 0.1 * 1.232, 1e-6);

    // Symbols match in either case. The sf6 entry is passed over: krypton is 1 of 1 + 3, or 25 %,
    // while counting the 50 would leave it below 2 %.
    nv_gas kx(QStringLiteral("kr 1 XE 3 sf6 50"));
    kx.compute_properties_from_name();
    EXPECT_FLOAT_EQ(kx.c_krypton, 25.0f);
    EXPECT_FLOAT_EQ(kx.c_xenon, 75.0f);
    EXPECT_EQ(kx.c_sf6, 0.0f);

    nv_gas none(QStringLiteral("Ar  x"));
    none.compute_properties_from_name();
    // The name is quoted with its double space reduced to one.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error! Gas volume fractions cannot be normalized.\n\rAr x"});
}

TEST_F(GasTest, StreamsFromGeneration277AndTheOlderGas)
{
    nv_gas gas(QStringLiteral("Krypton fill"));
    gas.c_argon = 10;
    gas.c_krypton = 90;
    gas.temperature = -5;
    struct gate {
        float generation;
        bool complete;
    };
    // The limit itself is on the incomplete side: 2.77 equals required_object_generation and still
    // loses the composition, and 2.78 is enough.
    for (const gate& g : {gate{2.77f, false}, gate{2.78f, true}}) {
        scripted_dialogs().clear();
        // Storing is governed by the program's version and loading by the file's, so both are set
        // to the same generation, each before its call.
        program_object_version = g.generation;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        gas.store_config(buffer);
        nv_gas loaded(QStringLiteral("x"));
        file_object_version = g.generation;
        buffer.seek(0);
        loaded.load_config(buffer);
        // Loading must consume exactly what storing wrote, in the short form too; otherwise
        // whatever follows the gas in a stream would be read from the wrong place.
        EXPECT_EQ(buffer.pos(), buffer.size());
        // In the short form the loaded gas keeps its constructor values, no krypton and 20
        // degrees. Its warning nevertheless names "Krypton fill", so the name is part of the short
        // form.
        EXPECT_EQ(loaded.c_krypton, g.complete ? 90.0f : 0.0f);
        EXPECT_EQ(loaded.temperature, g.complete ? -5.0f : 20.0f);
        if (g.complete)
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
        else
            EXPECT_EQ(scripted_dialogs().messages(),
                      (QStringList{"Warning: The gas object Krypton fill could not be saved properly!",
                                   "Warning: The gas object Krypton fill could not be loaded properly!"}));
    }

    // The older gas takes the dialog's values and checks the formulas, keeping its composition.
    Tgas older;
    EXPECT_EQ(older.windowTitle(), QStringLiteral("gas"));
    EXPECT_FALSE(older.menus.workbook->menuAction()->isVisible());
    EXPECT_FALSE(older.material_items.views1->menuAction()->isVisible());
    scripted_dialogs().clear();
    scripted_modal_runner runner;
    runner.queue([](QDialog& d) {
        auto& dialog = dynamic_cast<Tgas_property_dialog&>(d);
        type_gas(dialog, {"0", "0", "0", "100", "0", "0"}, "20");
        type_into(dialog.name_editor, QStringLiteral("Kr"));
        click(dialog.Button1);
    });
    EXPECT_TRUE(older.edit_gas_properties());
    EXPECT_EQ(older.windowTitle(), QStringLiteral("Kr"));
    EXPECT_EQ(older.c_krypton, 100.0f);
    EXPECT_NEAR(older.density, 3.43, 1e-6);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Window gas properties ok!"});
    EXPECT_TRUE(older.gas_is_nfrc_compatible());
}

TEST_F(GasTest, WindowGasOperationsOfTheMaterial)
{
    nv_gas gas(QStringLiteral("Gas"));
    // On nv_gas the check works on the object's own composition and leaves it at pure SF6, unlike
    // Tgas above, which still holds its krypton. The sections below therefore set the fractions
    // themselves.
    EXPECT_TRUE(gas.verify_window_gas_properties());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Window gas properties ok!"});
    EXPECT_EQ(gas.c_sf6, 100.0f);
    EXPECT_EQ(gas.c_argon, 0.0f);

    // 90 % argon with 10 % xenon fits neither NFRC set.
    gas.c_sf6 = 0;
    gas.c_argon = 90;
    gas.c_xenon = 10;
    // A marker value: the failed computation further down must leave it untouched.
    gas.window_k = 5;
    EXPECT_EQ(gas.nfrc_thermal_conductivity(273.15f), 0.0f);
    EXPECT_EQ(gas.nfrc_prandtl(273.15f), 0.0f);
    EXPECT_FALSE(gas.compute_window_gas_properties(273.15f));
    EXPECT_EQ(gas.window_k, 5.0f);
    EXPECT_FALSE(gas.gas_is_nfrc_compatible());

    // 90 % argon with 10 % SF6: set B, with the slopes kept.
    gas.c_xenon = 0;
    gas.c_sf6 = 10;
    EXPECT_NEAR(gas.nfrc_thermal_conductivity(273.15f), 0.0161242, 1e-7);
    // Reads the slope left behind by the conductivity call just above, so the two lines cannot
    // change places. The value is 5.21e-5.
    EXPECT_NEAR(gas.window_dk_dt, (7.1 - 2.1 * 0.9) / 1e5, 1e-12);
    ASSERT_TRUE(gas.compute_window_gas_properties(283.15f));
    // At 273.15 K the density is 6.6 - 4.41 = 2.19. The 10 K above that add 10 * (16.2 - 24) /
    // 1000 = -0.078, which gives 2.112.
    EXPECT_NEAR(gas.window_rho, 6.6 - 4.9 * 0.9 + 10 * (18 * 0.9 - 24) / 1000, 1e-5);

    // The user-defined gas changes only the set of four ISO 52022-3 properties.
    gas.c_sf6 = 0;
    gas.c_argon = 50;
    gas.c_air = 50;
    // Taken while the user gas has no share, for comparison after it gets one.
    const float density = gas.iso52022_density(300.0f);
    const float conductivity = gas.iso52022_thermal_conductivity(300.0f);
    gas.compute_iso52022_3_properties(300.0f);
    const float before = gas.density;
    gas.c_userdefined = 20;
    gas.user_density = 10;
    EXPECT_EQ(gas.iso52022_density(300.0f), density);
    EXPECT_EQ(gas.iso52022_thermal_conductivity(300.0f), conductivity);
    gas.compute_iso52022_3_properties(300.0f);
    // The user gas is added on top and the 50 and 50 are not scaled down: 20 % of a density of 10
    // adds 2.
    EXPECT_NEAR(gas.density, before + 20 * 10 / 100.0f, 1e-5f);
    // A tolerance of zero asks for the identical value, so the member may not compute anything
    // differently from the free function.
    EXPECT_NEAR(gas.iso15099_thermal_conductivity(293.15f), iso15099_thermal_conductivity(gas.composition(), 293.15f),
                0.0f);
}

}  // namespace gas_test
