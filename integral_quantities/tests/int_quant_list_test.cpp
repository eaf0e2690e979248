/*
 * Drives a grid-backed list of quantities through its row, key, menu, tree and stream operations
 * and checks the resulting state. The tests share the fixture's list and spectra: probes are
 * added, a handler or stream call is made, then the quantities, the dirty flag and the recorded
 * dialog messages are compared with expected values. Grid row 0 is the header, so grid row n
 * stands for quantity n - 1, and grid_row selects the quantity a command acts on. Dialog answers
 * have to be queued before the call that opens the dialog. Stream tests write a list at a given
 * generation and read the bytes at that same generation, mostly into a second list.
 */
#include "integral_quantities/int_quant_list.h"

#include "foundation/folders.h"
#include "foundation/basic_dialog.h"
#include "foundation/language_editor_form.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/angle_variation.h"
#include "integral_quantities/color_coordinate.h"
#include "integral_quantities/color_fluctuation.h"
#include "integral_quantities/color_view.h"
#include "integral_quantities/colour_rendering_index.h"
#include "integral_quantities/delta_colour.h"
#include "integral_quantities/dominant_wavelength.h"
#include "integral_quantities/el_emission.h"
#include "integral_quantities/emissivity.h"
#include "integral_quantities/front_pane_absorption.h"
#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/hemispherical_light_transmittance.h"
#include "integral_quantities/integral_quantity_kinds.h"
#include "integral_quantities/iq_function.h"
#include "integral_quantities/my_standard.h"
#include "integral_quantities/nfrc_shgc.h"
#include "integral_quantities/nfrc_ufactor.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/photocurrent.h"
#include "integral_quantities/sheet_resistance.h"
#include "integral_quantities/simple_solar_factor.h"
#include "integral_quantities/solar_factor.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/spectrum_product.h"
#include "integral_quantities/total_transmittance.h"
#include "integral_quantities/u_value.h"
#include "integral_quantities/uv_transmission.h"
#include "integral_quantities/virtual_tower.h"
#include "integral_quantities/weighted_value.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>

#include <cstring>
#include <stdexcept>
#include <tuple>
#include <typeindex>

namespace int_quant_list_test {

using IntQuantListTest = quantity_list_test;

// Starts with the empty grid, then compares a fully set quantity in row 1 with a nearly unset one
// in row 2, so that each column shows both its normal text and its fallback.
TEST_F(IntQuantListTest, GridTextsAndColours)
{
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Integral quantities"));
    EXPECT_EQ(list.col_widths, (std::vector<int32_t>{20, 85, 166, 83, 61, 56, 77, 20}));
    // An empty list still has two rows, the header and one blank row. With n quantities the grid
    // has n + 1 rows, for example 6 rows for 5 quantities.
    EXPECT_EQ(list.row_count, 2);
    QStringList titles;
    for (int32_t column = 0; column < 8; ++column)
        titles << list.column_name(column);
    EXPECT_EQ(titles, (QStringList{"", "Value", "Type (or nickname)", "Spectrum", "sim/exp", "Optimize",
                                   "Target value", "Weight"}));

    // The empty nickname makes the name column fall back to the type text "Probe quantity", while
    // "Tv" is shown in place of the type.
    add_probes({QString(), QStringLiteral("Tv")});
    probe_quantity& bound = probe(0);
    bound.thevalue = 0.5f;
    bound.valid_result = true;
    bound.target_value = 0.3f;
    bound.optimization = true;
    bound.weight = 2.0f;
    probe_quantity& loose = probe(1);
    loose.the_spectrum_object = nullptr;
    // 2 is neither simulation nor experiment, so the sim/exp cell shows "-", just as the spectrum
    // cell does for the null spectrum.
    loose.spectrum_internal = 2;
    QStringList row1, row2;
    for (int32_t column = 1; column < 8; ++column) {
        // cell_name takes the row first and then the column, the reverse of gridSetEditText.
        row1 << list.cell_name(1, column);
        row2 << list.cell_name(2, column);
    }
    // Padding is part of the expected text: value and weight are right-aligned to ten characters
    // and the target value to eight, all with four decimals.
    EXPECT_EQ(row1, (QStringList{"    0.5000", "Probe quantity", "Sim A", "Simulation", "On", "  0.3000", "    2.0000"}));
    // A quantity without a usable result shows no number.
    EXPECT_EQ(row2, (QStringList{"---", "Tv", "-", "-", "Off", "  0.0000", "    1.0000"}));
    // The value cell takes the colour of the quantity's spectrum. The Optimize cell has one colour
    // for "On" and another for "Off".
    EXPECT_EQ(list.cell_color(1, 1), spectra[0]->color_in_list);
    EXPECT_EQ(list.cell_color(1, 5), 0x000000FFu);
    EXPECT_EQ(list.cell_color(2, 5), 0x00FFFFFFu);
    EXPECT_EQ(list.cell_color(2, 6), 0xFF00000Fu);
    // Two quantities fill rows 1 and 2, so row 3 lies past the end. It has to answer with the
    // plain cell colour and refuse editing without reaching for a quantity that does not exist.
    EXPECT_EQ(list.cell_color(3, 1), 0xFF00000Fu);
    EXPECT_TRUE(list.cell_editable(1, 7));
    EXPECT_FALSE(list.cell_editable(1, 1));
    EXPECT_FALSE(list.cell_editable(3, 2));
}

// The whole text has to convert: "3x" is rejected rather than read as 3, and a rejected edit must
// not mark the list as changed either.
TEST_F(IntQuantListTest, WeightEditThatDoesNotConvertChangesNothing)
{
    add_probes({QStringLiteral("a")});
    // The arguments are column, then row: column 7 is the weight and row 1 is quantity 0.
    list.gridSetEditText(7, 1, QStringLiteral("3x"));
    EXPECT_EQ(probe(0).weight, 1.0f);
    EXPECT_FALSE(list.data_changed);
    list.gridSetEditText(7, 1, QStringLiteral("3"));
    EXPECT_EQ(probe(0).weight, 3.0f);
    EXPECT_TRUE(list.data_changed);
}

// Every accepted name makes its class, which stores the name given (the accepted name itself when
// none is given); every entry of the type selection is an accepted name.
TEST_F(IntQuantListTest, FactoryTable)
{
    // Holds one expectation: the name passed to new_item, the exact class that must result, and
    // the type text the object must then carry.
    struct kind {
        QString name;
        std::type_index made;
        QString stored;
    };
    std::vector<kind> table;
    // An empty third argument means that the object stores the name it was asked for. Only alias
    // names need to give a different stored text.
    const auto add = [&table](const QString& name, std::type_index made, const QString& stored = QString()) {
        table.push_back({name, made, stored.isEmpty() ? name : stored});
    };
    const std::type_index weighted = typeid(weighted_value);
    for (const auto& [name, made] : std::initializer_list<std::pair<const char*, std::type_index>>{
             {"Color coordinate", typeid(color_coordinate)},
             {"Delta color coordinate", typeid(delta_color_coordinate)},
             {"Delta E", typeid(delta_e)},
             {"Function of int. quant.", typeid(iq_function)},
             {"Color view", typeid(color_view)},
             {"Color angle variation", typeid(color_variation)},
             {"Angle variation", typeid(angle_variation)},
             {"Color fluctuation", typeid(color_fluctuation)},
             {"Front pane absorption", typeid(front_pane_absorption)},
             {"Virtual tower", typeid(tvirtual_tower_object)},
             {"g", typeid(g)},
             {"g_tot (ISO52022-3)", typeid(g_tot_ISO52022_3)},
             {"g_tot (ISO52022-3, summer)", typeid(g_tot_ISO52022_3_summer)},
             {"U", typeid(u)},
             {"U (10 deg)", typeid(u_10deg)},
             {"Dominant wavelength", typeid(dominant_wavelength)},
             {"Purity", typeid(purity)},
             {"Spectrum product", typeid(spectrum_product)},
             {"My standard", typeid(my_standard)},
             {"Photocurrent", typeid(photocurrent)},
             {"EL emission", typeid(el_emission)},
             {"UV transmission (EN 410)", typeid(uv_t)},
             {"UV transmission (ISO 9050)", weighted},
             {"CIE damage factor (ISO 9050)", weighted},
             {"Skin damage factor (ISO 9050)", weighted},
             {"Light transmittance (D65)", weighted},
             {"Light transmittance (A)", weighted},
             {"Light transmittance (C)", weighted},
             {"Light reflectance (D65)", weighted},
             {"Light reflectance (A)", weighted},
             {"Light reflectance (C)", weighted},
             {"Light transmittance (NEN 2675)", weighted},
             {"Hemispherical T (NEN 2675)", typeid(nen2675_t_hemi)},
             {"Solar reflectance (SolarPACES)", weighted},
             {"NFRC 300-2004 solar average", weighted},
             {"NFRC VTc", weighted},
             {"Tdw-ISO", weighted},
             {"Tdw-K", weighted},
             {"Tuv", weighted},
             {"NFRC U-value (summer)", typeid(nfrc_ufactor_summer)},
             {"NFRC SHGC", typeid(nfrc_shgc)},
             {"NFRC SHGC (winter)", typeid(nfrc_shgc_winter)},
             {"Solar direct transmittance", weighted},
             {"Solar direct reflectance", weighted},
             {"Solar transmittance (EN 410)", weighted},
             {"Solar reflectance (EN 410)", weighted},
             {"Solar transmittance (ISO 9050)", weighted},
             {"Solar reflectance (ISO 9050)", weighted},
             {"Solar transmittance (P.Moon)", weighted},
             {"Solar reflectance (P.Moon)", weighted},
             {"Color coordinate L*", weighted},
             {"Color coordinate a*", weighted},
             {"Color coordinate b*", weighted},
             {"Color coordinate X", weighted},
             {"Color coordinate Y", weighted},
             {"Color coordinate Z", weighted},
             {"Color coordinate X10", weighted},
             {"Color coordinate Y10", weighted},
             {"Color coordinate Z10", weighted},
             {"Color rendering index", typeid(r_a)},
             {"Emissivity (normal)", typeid(emissivity_n)},
             {"Emissivity (effective)", typeid(emissivity_e)},
             {"Sheet resistance", typeid(sheet_resistance)},
             {"Sound insulation Rw", typeid(sound_insulation_rw)},
             {"Sound insulation Ra", typeid(sound_insulation_ra)},
             {"Sound insulation Ra,tr", typeid(sound_insulation_ratr)},
             {"Sound insulation C", typeid(sound_insulation_c)},
             {"Sound insulation Ctr", typeid(sound_insulation_ctr)},
         })
        add(QString::fromUtf8(name), made);
    // Older and longer names, stored under the class's own name.
    for (const auto& [name, made, stored] : std::initializer_list<std::tuple<const char*, std::type_index, const char*>>{
             {"Light transmittance", weighted, "Light transmittance (D65)"},
             {"Light Reflectance", weighted, "Light reflectance (D65)"},
             {"Light reflectance", weighted, "Light reflectance (D65)"},
             {"Solar reflectance (ASM G173, 2003", weighted, "Solar reflectance (SolarPACES)"},
             {"Solar reflectance ASTM G173, 200", weighted, "Solar reflectance (SolarPACES)"},
             {"NFRC 300 2004 solar average", weighted, "NFRC 300-2004 solar average"},
             {"NFRC 300 2003 solar average", weighted, "NFRC 300-2004 solar average"},
             {"NFRC Ufactor", typeid(nfrc_ufactor), "NFRC U-value"},
             {"NFRC U-value (winter)", typeid(nfrc_ufactor), "NFRC U-value"},
             {"NFRC U-value", typeid(nfrc_ufactor), "NFRC U-value"},
             {"NFRC SHGC (summer)", typeid(nfrc_shgc), "NFRC SHGC"},
             {"Solar transmittance (DIN 67507)", weighted, "Solar direct transmittance"},
             {"Solar reflectance (DIN 67507)", weighted, "Solar direct reflectance"},
             {"Color matching index", typeid(r_a), "Color rendering index"},
             {"Sound insulation", typeid(sound_insulation_rw), "Sound insulation Rw"},
         })
        add(QString::fromUtf8(name), made, QString::fromUtf8(stored));
    // The families.
    for (const char* standard : {"EN 410", "ISO 9050", "DIN 67507"}) {
        // One class serves all five values and all six pane absorptions under each of the three
        // standards. The objects differ only by their stored name, so that text has to survive
        // creation unchanged.
        for (const char* value : {"g", "b", "Selectivity", "qi", "qe"})
            add(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(value), QString::fromUtf8(standard)), typeid(g_en410));
        for (const char* ordinal : {"1st", "2nd", "3rd", "4th", "5th", "6th"})
            add(QStringLiteral("Abs. %1 pane (%2)").arg(QString::fromUtf8(ordinal), QString::fromUtf8(standard)),
                typeid(g_en410));
    }
    // Each convention contributes two weighted values and four total transmittances, numbered V1
    // to V4, which gives 12 names in all.
    for (const char* convention : {"A", "B"}) {
        add(QStringLiteral("UV transm. %1 (ISO 13837)").arg(QString::fromUtf8(convention)), weighted);
        add(QStringLiteral("Direct transm. %1 (ISO 13837)").arg(QString::fromUtf8(convention)), weighted);
        for (int condition = 1; condition <= 4; ++condition)
            add(QStringLiteral("Total transm. %1 V%2 (ISO 13837)").arg(QString::fromUtf8(convention)).arg(condition),
                typeid(total_trans_ISO_13837));
    }
    // The two temperature families use different wording and different classes: "Temperature 1st
    // pane" and "Temperature pane 1 (ISO52022)" are separate quantities.
    for (const char* ordinal : {"1st", "2nd", "3rd", "4th", "5th", "6th"})
        add(QStringLiteral("Temperature %1 pane").arg(QString::fromUtf8(ordinal)), typeid(first_pane_temperature));
    for (int pane = 1; pane <= 6; ++pane)
        add(QStringLiteral("Temperature pane %1 (ISO52022)").arg(pane), typeid(pane_1_temperature_ISO52022_3));
    // The sum is 68 plain names, 15 aliases, 3 x (5 + 6) = 33 names by standard, 2 x (2 + 4) = 12
    // for ISO 13837 and 6 + 6 = 12 temperatures. A new kind has to be added to this table and to
    // both counts.
    ASSERT_EQ(table.size(), 140u);

    QSet<QString> accepted;
    for (const integral_quantity_kind& k : integral_quantity_kind_table())
        accepted.insert(k.type_text);
    // With equal sizes and every expected name accepted, the program's table can hold no further
    // name that this test does not know about.
    EXPECT_EQ(integral_quantity_kind_table().size(), 140u);
    for (const kind& k : table)
        EXPECT_TRUE(accepted.contains(k.name)) << k.name.toStdString();
    // Empty entries are allowed because the selection uses them as separators between groups. Any
    // other entry missing from the table could be picked by the user but not created.
    for (const QString& entry : integral_quantity_type_selection())
        EXPECT_TRUE(entry.isEmpty() || accepted.contains(entry)) << entry.toStdString();

    for (const kind& k : table) {
        SCOPED_TRACE(k.name.toStdString());
        // Messages accumulate across calls, so the log is emptied for each name. Otherwise one
        // failed creation would make all later names fail as well.
        scripted_dialogs().clear();
        // With row 0 selected a new item is appended, which is why it is looked up at the old
        // count below. A row of 1 or more would insert it at that row instead.
        list.grid_row = 0;
        const int32_t before = list.count();
        list.new_item(k.name);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
        ASSERT_EQ(list.count(), before + 1);
        const integral_quantity& made = *list.quantity(before);
        // Applied to a reference of polymorphic type, typeid gives the dynamic class, and the
        // comparison is exact: a class derived from the expected one would not pass.
        EXPECT_EQ(std::type_index(typeid(made)), k.made);
        EXPECT_EQ(made.type_spec.text(), k.stored);
    }
}

// Choosing a separator and pressing New sends an empty type name to the factory. The user gets a
// warning, nothing is added, and the pointer to the last created object stays null.
TEST_F(IntQuantListTest, EmptySelectionEntryGivesTheFactoryWarning)
{
    const int separator = int(integral_quantity_type_selection().indexOf(QString()));
    // indexOf gives -1 when there is no empty entry, so this stops the test before an invalid
    // index reaches the selection box.
    ASSERT_GT(separator, 0);
    list.Type_selection->setCurrentIndex(separator);
    list.New_buttonClick();
    // The two spaces after "type" are intended: the empty type name stands between them.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: Object of type  could not be created!")});
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.last_created_object, nullptr);
}

// A new quantity is placed at the selected row and pushes the quantity there, and those after it,
// one row down. It starts with the list's first spectrum and the simulation setting.
TEST_F(IntQuantListTest, NewQuantitiesTakeTheSelectedRowAndTheFirstSpectrum)
{
    list.grid_row = 1;
    list.new_item(probe_type);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.last_created_object, list.quantity(0));
    EXPECT_EQ(list.quantity(0)->spec_list, &spectra.list);
    EXPECT_EQ(list.quantity(0)->the_spectrum_object, spectra[0]);
    EXPECT_EQ(list.quantity(0)->spectrum_internal, integral_quantity::spectrum_simulation);
    list.quantity(0)->nickname = QStringLiteral("1");

    add_probes({"2", "3", "4", "5"});
    EXPECT_EQ(list.row_count, 6);
    // Row 3 holds quantity 2, nicknamed "3". The new quantity takes index 2 and "3" moves to index
    // 3, giving 1, 2, new, 3, 4, 5.
    list.grid_row = 3;
    list.new_item(probe_type);
    EXPECT_EQ(nicknames(), (QStringList{"1", "2", "", "3", "4", "5"}));
    EXPECT_EQ(list.last_created_object, list.quantity(2));
    EXPECT_EQ(list.row_count, 7);

    // Without any spectrum there is nothing to assign, so the quantity gets a null spectrum and
    // the "not chosen" setting instead of simulation.
    stand_in_spectra none{{}};
    list.the_spectra = &none.list;
    list.new_item(probe_type);
    EXPECT_EQ(list.quantity(2)->the_spectrum_object, nullptr);
    EXPECT_EQ(list.quantity(2)->spectrum_internal, integral_quantity::spectrum_not_chosen);
}

// F4 and F5 step the cell under the cursor forwards and backwards. What is stepped depends on the
// column: 3 the spectrum, 4 simulation or experiment, 5 the optimisation switch.
TEST_F(IntQuantListTest, FunctionKeysByColumn)
{
    add_probes({"q"});
    probe_quantity& q = probe(0);
    list.grid_row = 1;
    const auto press = [this](int32_t column, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
        list.grid_col = column;
        list.gridKeyDown(key, shift);
    };
    struct sim_exp_case {
        int32_t stored;
        int key;
        int32_t expected;
    };
    // Between 0 and 1 both keys simply swap the value. They differ for values outside that range:
    // F4 enters at the first choice, so 2 and -1 become 0, while F5 enters at the last, so 2 and
    // -1 become 1.
    const sim_exp_case cases[] = {{0, Qt::Key_F4, 1}, {1, Qt::Key_F4, 0}, {2, Qt::Key_F4, 0}, {-1, Qt::Key_F4, 0},
                                  {0, Qt::Key_F5, 1}, {1, Qt::Key_F5, 0}, {2, Qt::Key_F5, 1}, {-1, Qt::Key_F5, 1}};
    for (const sim_exp_case& c : cases) {
        q.spectrum_internal = c.stored;
        press(4, c.key);
        EXPECT_EQ(q.spectrum_internal, c.expected) << c.stored << " " << c.key;
    }
    // Plain F4 would turn 0 into 1, so an unchanged 0 shows that the Alt combination was ignored.
    q.spectrum_internal = 0;
    press(4, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(q.spectrum_internal, 0);

    // Stepping wraps at both ends: F5 goes back from the first spectrum to the last, index 2, and
    // F4 goes on from there to index 0.
    press(3, Qt::Key_F5);
    EXPECT_EQ(q.the_spectrum_object, spectra[2]);
    press(3, Qt::Key_F4);
    EXPECT_EQ(q.the_spectrum_object, spectra[0]);
    // With no spectrum chosen there is no position to step back from, so F5 selects the first
    // spectrum rather than the last.
    q.the_spectrum_object = nullptr;
    press(3, Qt::Key_F5);
    EXPECT_EQ(q.the_spectrum_object, spectra[0]);

    // With two states, either key acts as a toggle. In the target value column the keys must leave
    // the switch alone.
    press(5, Qt::Key_F4);
    EXPECT_TRUE(q.optimization);
    press(5, Qt::Key_F5);
    EXPECT_FALSE(q.optimization);
    press(6, Qt::Key_F4);
    EXPECT_FALSE(q.optimization);
}


// F4 typed into the grid acts on its current cell; with Alt alone it does nothing.
TEST_F(IntQuantListTest, FunctionKeysReachTheGridsCurrentCell)
{
    add_probes({"a", "b"});
    // Model indexes leave out the header row and the unnamed first column, so (1, 3) is list row
    // 2, column 4: the sim/exp cell of quantity 1. In the same way (0, 4) below is the Optimize
    // cell of quantity 0.
    list.grid->setCurrentIndex(list.grid->model()->index(1, 3));
    QTest::keyClick(list.grid, Qt::Key_F4);
    EXPECT_EQ(probe(1).spectrum_internal, integral_quantity::spectrum_experiment);
    EXPECT_EQ(probe(0).spectrum_internal, integral_quantity::spectrum_simulation);
    QTest::keyClick(list.grid, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(probe(1).spectrum_internal, integral_quantity::spectrum_experiment);
    list.grid->setCurrentIndex(list.grid->model()->index(0, 4));
    QTest::keyClick(list.grid, Qt::Key_F5);
    EXPECT_TRUE(probe(0).optimization);
}

// A left-button press followed by a move beyond the drag distance drags the row's quantity; the
// drop target gets its index.
TEST_F(IntQuantListTest, LeftButtonDragsTheQuantity)
{
    add_probes({"a", "b"});
    // Cell positions come from the view's layout, so the list is given a size and shown before a
    // cell rectangle is asked for.
    list.resize(600, 300);
    list.show();
    QWidget* viewport = list.grid->viewport();
    const QPoint start = list.grid->visualRect(list.grid->model()->index(1, 1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // The move event is built by hand so that it reports the left button as held, which is what
    // tells a drag from plain hovering. The 30 pixel shift takes it past the drag distance.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), viewport->mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The drag object is a child of the grid, so it can be found there after the event. Its data
    // is the zero-based quantity index as text: "1" for the second row.
    const auto* drag = list.grid->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->data(integral_quantity_drag_format), QByteArray("1"));
}

// A right-button press opens the editor for the row under the mouse, not for a row selected
// earlier. Accepting the dialog stores the new nickname and marks the list as changed.
TEST_F(IntQuantListTest, RightButtonEditsTheQuantity)
{
    add_probes({"a", "b"});
    list.resize(600, 300);
    list.show();
    scripted_modal_runner runner;
    // The dialog is modal and runs inside the mouse press below, so the steps that fill it in and
    // close it have to be queued first. Without them the press would not return.
    runner.queue([](QDialog& dialog) {
        type_into(dialog.findChild<QLineEdit*>(QStringLiteral("nickname_editor")), QStringLiteral("Rv"));
        click(static_cast<TBasic_dialog&>(dialog).OK_button);
    });
    const QPoint cell = list.grid->visualRect(list.grid->model()->index(1, 2)).center();
    QTest::mousePress(list.grid->viewport(), Qt::RightButton, Qt::NoModifier, cell);
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(nicknames(), (QStringList{"a", "Rv"}));
    EXPECT_TRUE(list.data_changed);
}

// Each quantity has a child under the list's own tree node, in list order. Creating, renaming and
// deleting a quantity have to keep these children in step.
TEST_F(IntQuantListTest, TreeItemsFollowTheQuantities)
{
    // use_treeview is a global switch, so its value is kept and put back for the tests that
    // follow.
    const bool tree_in_use = use_treeview;
    use_treeview = true;
    {
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Model")});
        // The list's node has to exist before quantities are added, because their own items are
        // placed under it.
        list.create_treeview_item(root);
        ASSERT_NE(list.my_tree_node, nullptr);
        add_probes({"a"});
        list.grid_row = 0;
        list.new_item(probe_type);
        QStringList children;
        for (int i = 0; i < list.my_tree_node->childCount(); ++i)
            children << list.my_tree_node->child(i)->text(0);
        EXPECT_EQ(children, (QStringList{"a", "Probe quantity"}));
        list.gridSetEditText(2, 2, QStringLiteral("b"));
        EXPECT_EQ(list.my_tree_node->child(1)->text(0), QStringLiteral("b"));
        list.grid_row = 1;
        list.delete_item();
        ASSERT_EQ(list.my_tree_node->childCount(), 1);
        EXPECT_EQ(list.my_tree_node->child(0)->text(0), QStringLiteral("b"));
        // A QTreeWidget deletes its items when it is destroyed, so the quantities are removed
        // while the tree in this block still exists.
        list.clear();
    }
    use_treeview = tree_in_use;
}

// The deviation sums, over the quantities being optimised, the weight times a penalty. The penalty
// is the squared distance to the target value or target interval, unless a penalty shape function
// replaces it.
TEST_F(IntQuantListTest, FitDeviation)
{
    add_probes({"q"});
    probe_quantity& q = probe(0);
    q.thevalue = 0.5f;
    q.target_value = 0.3f;
    q.weight = 2.0f;
    // With no quantity switched to optimisation there is nothing to fit, and the deviation is zero
    // although the value differs from its target.
    EXPECT_FALSE(list.fit_target());
    EXPECT_EQ(list.fit_deviation(), 0.0f);
    q.optimization = true;
    EXPECT_TRUE(list.fit_target());

    struct fit_case {
        const char* penalty;
        bool interval;
        float minimum;
        float maximum;
        float expected;
    };
    // The value is 0.5, the target 0.3 and the weight 2. Without an interval this gives 2 x 0.2² =
    // 0.08. An interval counts only the distance to its nearer end: 0.6 to 0.8 gives 2 x 0.1² =
    // 0.02, and a value inside or exactly on a limit gives 0. A shape function ignores the
    // interval, so "Z*Z" stays at 0.08 even for 0.4 to 0.6.
    const fit_case cases[] = {
        {"", false, 0, 0, 0.08f},      {"", true, 0.4f, 0.6f, 0.0f},   {"", true, 0.6f, 0.8f, 0.02f},
        {"", true, 0.2f, 0.4f, 0.02f}, {"", true, 0.5f, 0.7f, 0.0f},   {"", true, 0.3f, 0.5f, 0.0f},
        {"Z*Z", false, 0, 0, 0.08f},   {"Z*Z", true, 0.4f, 0.6f, 0.08f}, {"Y+X", false, 0, 0, 1.0f},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.penalty + std::to_string(c.minimum));
        q.penalty_shape_function = QString::fromLatin1(c.penalty);
        // Assigning the text alone does not change the penalty in use. The function has to be
        // rebuilt from it, and an empty text brings back the default penalty.
        q.build_penalty_shape_func();
        q.target_value_interval_defined = c.interval;
        q.target_value_min = c.minimum;
        q.target_value_max = c.maximum;
        // Differences such as 0.5f - 0.3f are not exact in binary, so the results are compared
        // within a tolerance.
        EXPECT_NEAR(list.fit_deviation(), c.expected, 1e-7f);
    }

    add_probes({"r", "s"});
    probe_quantity& r = probe(1);
    r.optimization = true;
    r.thevalue = 0.7f;
    r.target_value = 0.5f;
    r.penalty_shape_function = QStringLiteral("10*Z*Z");
    r.build_penalty_shape_func();
    r.target_value_interval_defined = true;
    r.target_value_min = 0.0f;
    r.target_value_max = 1.0f;
    // With the first quantity switched off only the second counts: weight 1 x 10 x 0.2² = 0.4. Its
    // interval from 0 to 1 contains 0.7 and would give zero if it were used.
    q.optimization = false;
    EXPECT_NEAR(list.fit_deviation(), 0.4f, 1e-6f);
    // A weight of zero removes the contribution but not the target: the list still reports that it
    // has something to fit.
    r.weight = 0.0f;
    EXPECT_TRUE(list.fit_target());
    EXPECT_EQ(list.fit_deviation(), 0.0f);
}

// Quantities are computed in list order. Once one of them spoils the configuration, the rest of
// the pass is dropped, so the third is not computed.
TEST_F(IntQuantListTest, RecomputeStopsWhenTheConfigurationIsSpoilt)
{
    add_probes({"a", "b", "c"});
    probe(1).spoils_configuration = true;
    list.Update1Click();
    EXPECT_EQ(probe(0).computations, 1);
    EXPECT_EQ(probe(1).computations, 1);
    EXPECT_EQ(probe(2).computations, 0);
    // The spoilt state outlasts the pass: a second update computes nothing at all, not even the
    // first quantity.
    list.Update1Click();
    EXPECT_EQ(probe(0).computations, 1);
}

// Writes a list with quantities, word tables and a changed column width at the current version and
// checks that a fresh list gets all of it back.
TEST_F(IntQuantListTest, ListStreamRoundTrip)
{
    add_probes({"a", "b"});
    probe(1).extra = 42;
    probe(1).the_spectrum_object = spectra[2];
    list.sound_insulation_foils.new_word(QStringLiteral("PVB 0.76"));
    list.sound_insulation_stacks.new_word(QStringLiteral("4/16/4"));
    list.sound_insulation_gases.new_word(QStringLiteral("Argon"));
    list.col_widths[3] = 120;
    const QByteArray bytes = stored_at(list, program_object_version);

    Tint_quant_list reader;
    // The reader needs its factory table and spectra before reading: the first to make objects
    // from the stored type names, the second to connect each quantity to its spectrum again.
    reader.item_kinds = list.item_kinds;
    reader.the_spectra = &spectra.list;
    ASSERT_TRUE(read_at(reader, bytes, program_object_version));
    ASSERT_EQ(reader.count(), 2);
    EXPECT_EQ(reader.quantity(1)->nickname, QStringLiteral("b"));
    EXPECT_EQ(dynamic_cast<probe_quantity&>(*reader.item(1)).extra, 42);
    EXPECT_EQ(reader.quantity(1)->the_spectrum_object, spectra[2]);
    EXPECT_EQ(reader.col_widths[3], 120);
    // Reading leaves the list marked as changed, so code that needs a clear flag after loading has
    // to reset it itself.
    EXPECT_TRUE(reader.data_changed);
    EXPECT_TRUE(reader.sound_insulation_foils.word_known(QStringLiteral("PVB 0.76")));
    EXPECT_TRUE(reader.sound_insulation_stacks.word_known(QStringLiteral("4/16/4")));
    EXPECT_TRUE(reader.sound_insulation_gases.word_known(QStringLiteral("Argon")));
    EXPECT_EQ(reader.sound_insulation_gases.my_title, QStringLiteral("Gases"));
}

TEST_F(IntQuantListTest, WordTablesByGeneration)
{
    list.sound_insulation_foils.new_word(QStringLiteral("foil"));
    list.sound_insulation_stacks.new_word(QStringLiteral("stack"));
    list.sound_insulation_gases.new_word(QStringLiteral("gas"));
    struct table_case {
        float generation;
        bool foils_and_stacks;
        bool gases;
    };
    for (const table_case& c : {table_case{3.20f, false, false}, table_case{3.21f, true, false},
                                table_case{3.22f, true, true}}) {
        SCOPED_TRACE(c.generation);
        Tint_quant_list reader;
        // This word exists only in the reader. It has to be gone after each read, even at 3.20
        // where the stream holds no tables, so that words of an earlier configuration do not carry
        // over.
        reader.sound_insulation_foils.new_word(QStringLiteral("old"));
        ASSERT_TRUE(read_at(reader, stored_at(list, c.generation), c.generation));
        EXPECT_FALSE(reader.sound_insulation_foils.word_known(QStringLiteral("old")));
        EXPECT_EQ(reader.sound_insulation_foils.word_known(QStringLiteral("foil")), c.foils_and_stacks);
        EXPECT_EQ(reader.sound_insulation_stacks.word_known(QStringLiteral("stack")), c.foils_and_stacks);
        EXPECT_EQ(reader.sound_insulation_gases.word_known(QStringLiteral("gas")), c.gases);
    }
}

// A stored width that is too large is dropped for that column alone: 600 leaves column 2 at its
// default of 166, while 499 is taken over for column 4.
TEST_F(IntQuantListTest, StoredColumnWidthsOf500AndMoreAreIgnored)
{
    list.col_widths[2] = 600;
    list.col_widths[4] = 499;
    Tint_quant_list reader;
    ASSERT_TRUE(read_at(reader, stored_at(list, program_object_version), program_object_version));
    EXPECT_EQ(reader.col_widths[2], 166);
    EXPECT_EQ(reader.col_widths[4], 499);
}

// A record of a type the factory does not make ends the read with an error naming the type; the
// list keeps what it held.
TEST_F(IntQuantListTest, UnknownTypeInStreamFailsTheWholeLoad)
{
    add_probes({"a", "b"});
    Tint_quant_list writer;
    writer.item_kinds = list.item_kinds;
    // Row 0 makes both items go to the end. The first record stays readable and only the second is
    // unknown, so the read fails after a good record has already been handled and still must not
    // alter the target list.
    writer.grid_row = 0;
    writer.new_item(probe_type);
    writer.new_item(probe_type);
    dynamic_cast<probe_quantity&>(*writer.item(1)).type_spec.assign(QStringLiteral("Mystery quantity"));
    const QByteArray bytes = stored_at(writer, program_object_version);

    try {
        read_at(list, bytes, program_object_version);
        FAIL() << "the read succeeded";
    } catch (const std::runtime_error& error) {
        // The error text has to give the type name in quotes, so that the record at fault can be
        // told from the message.
        EXPECT_NE(QString::fromStdString(error.what()).indexOf(QStringLiteral("\"Mystery quantity\"")), -1);
    }
    // The factory shows its usual warning in addition to the exception.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Object of type Mystery quantity could not be created!")});
    EXPECT_EQ(nicknames(), (QStringList{"a", "b"}));
}

// A count that the remaining bytes cannot satisfy is refused up front, before any record is read,
// and the list keeps its content.
TEST_F(IntQuantListTest, StoredCountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    add_probes({"a"});
    // Without word tables the count is the stream's last field.
    Tint_quant_list empty;
    QByteArray bytes = stored_at(empty, 3.2f);
    const int16_t huge = 1000;
    // The count is a 16-bit integer, so the last two bytes are replaced, turning the empty list's
    // 0 into 1000.
    std::memcpy(bytes.data() + bytes.size() - 2, &huge, sizeof huge);
    // The tail has 999 blocks of 52 bytes, 51948 in all, which is one block fewer than the count
    // claims. A check that merely asked for some data to be left would let this through.
    bytes.append(QByteArray(999 * 52, '\0'));
    EXPECT_THROW(read_at(list, bytes, 3.2f), stream_read_error);
    // The factory warns about types it does not know, so an empty message log shows that it was
    // never asked to make anything from the zero bytes.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(nicknames(), QStringList{"a"});
}

// The copy takes the selected row and the source moves down by one. Everything the quantity holds
// has to come along, including its own data, spectrum, target interval and penalty function.
TEST_F(IntQuantListTest, DuplicatePlacesTheCopyAboveTheSource)
{
    add_probes({"a", "b", "c"});
    probe_quantity& source = probe(1);
    source.extra = 5;
    source.the_spectrum_object = spectra[1];
    source.process_target_definition(QStringLiteral("0.2 ... 0.4"));
    source.penalty_shape_function = QStringLiteral("Z*Z");
    source.build_penalty_shape_func();
    ASSERT_TRUE(QDir().mkpath(application_directory()));
    // An old version is set on purpose. Duplicating must neither change this global nor lose
    // fields because of it, such as the target interval checked below.
    file_object_version = 2.0f;
    list.grid_row = 2;
    list.Duplicate1Click();
    EXPECT_EQ(file_object_version, 2.0f);
    ASSERT_EQ(nicknames(), (QStringList{"a", "b", "b", "c"}));
    // Comparing addresses shows which of the two equal nicknames is the original: it is still the
    // same object, now at index 2.
    EXPECT_EQ(&probe(2), &source);
    probe_quantity& copy = probe(1);
    EXPECT_EQ(copy.extra, 5);
    EXPECT_EQ(copy.the_spectrum_object, spectra[1]);
    EXPECT_TRUE(copy.target_value_interval_defined);
    EXPECT_EQ(copy.target_value_max, 0.4f);
    // The compiled function has to exist in the copy as well. The formula text alone would leave
    // it with the default penalty.
    EXPECT_NE(copy.penalty_shape_func, nullptr);
    EXPECT_TRUE(QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

// Entering a formula stores its text and builds the function at once. Cancelling and entering an
// empty text are different answers: the first keeps the formula, the second removes the function.
TEST_F(IntQuantListTest, PenaltyShapeFromTheInputBox)
{
    add_probes({"a"});
    list.grid_row = 1;
    // The answer is queued before the menu action, because the input box is opened and answered
    // inside trigger().
    scripted_dialogs().queue_text(QStringLiteral("Z*Z"));
    list.Penaltyshape1->trigger();
    EXPECT_EQ(probe(0).penalty_shape_function, QStringLiteral("Z*Z"));
    EXPECT_NE(probe(0).penalty_shape_func, nullptr);
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Penalty shape"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter function to define the penalty shape: "));

    scripted_dialogs().queue_cancel();
    list.edit_penalty_function();
    EXPECT_EQ(probe(0).penalty_shape_function, QStringLiteral("Z*Z"));
    scripted_dialogs().queue_text(QString());
    list.edit_penalty_function();
    EXPECT_EQ(probe(0).penalty_shape_func, nullptr);
}

// The sound insulation items open the word-table editor on the list's own tables.
TEST_F(IntQuantListTest, SoundInsulationItemsEditTheListsTables)
{
    // The order of these pairs has to match the titles below, since both are read with the same
    // index.
    const std::pair<QAction*, sprachen*> items[] = {{list.Editfoillist1, &list.sound_insulation_foils},
                                                   {list.Editgaslist1, &list.sound_insulation_gases},
                                                   {list.Editstacklist1, &list.sound_insulation_stacks}};
    const QStringList titles{"Sound insulation foils", "Gases", "Sound insulation values"};
    scripted_modal_runner runner;
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(titles[qsizetype(i)].toStdString());
        const auto [item, table] = items[i];
        // The flag is cleared for each item, so that every editor has to set it by itself and not
        // inherit it from the previous round.
        list.data_changed = false;
        // The table pointer is captured by a copy of its own, because capturing a structured
        // binding by reference is not allowed before C++20.
        runner.queue([&, table = table](QDialog& dialog) {
            auto* form = dynamic_cast<Tlanguage_editor_form*>(&dialog);
            ASSERT_NE(form, nullptr);
            // The addresses are compared because the editor has to work on the list's table
            // itself. A copy with equal words would lose the new entry.
            EXPECT_EQ(&form->words(), table);
            form->new_word_button->click();
            dialog.accept();
        });
        item->trigger();
        EXPECT_TRUE(runner.all_steps_taken());
        EXPECT_EQ(runner.shown.back(), titles[qsizetype(i)]);
        EXPECT_EQ(table->anzahl_vokabeln, 2);
        EXPECT_TRUE(list.data_changed);
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// A quantity without a data series answers both export commands with a message. That message names
// it by type, spectrum and source, not by its nickname "a".
TEST_F(IntQuantListTest, ExportsOfQuantitiesWithoutSeriesSaySo)
{
    add_probes({"a"});
    list.grid_row = 1;
    for (QAction* item : {list.toworkbook1, list.tocsvfile1}) {
        scripted_dialogs().clear();
        item->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Probe quantity (Sim A, Simulation): no data series to export.")});
    }
    // The menu depends on the selected quantity: these two items are hidden for a probe, while
    // duplicating is offered.
    EXPECT_FALSE(list.Est1->isVisible());
    EXPECT_FALSE(list.Color1->isVisible());
    EXPECT_TRUE(list.Duplicate1->isVisible());
}

}  // namespace int_quant_list_test
