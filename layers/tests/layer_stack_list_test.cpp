// The engine's list of layer stacks: new stacks, the global layer numbers, fluctuations over all
// stacks, the stream, duplicating, appending from a file, scripts and drops onto other windows.
#include "layers/layer_stack_list.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "layers/layer.h"
#include "layers/layer_stack_drop_targets.h"
#include "layers/tests/controller_fixture.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_database_browser.h"
#include "materials/material_drop_targets.h"
#include "objects/tests/quiet_report_window.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Tests that set the global file_object_version hold one of these on the stack. The destructor
// puts the old value back even when a failing ASSERT leaves the test early.
struct generation_restore {
    float saved = file_object_version;
    ~generation_restore() { file_object_version = saved; }
};

// Holds one list under test plus helpers that fill it with stacks and read it back as plain lists,
// so a test can compare the state of all stacks in one expectation.
class layer_stack_list_test : public controller_test {
protected:
    // The list hands its material list on to the stacks it makes, so this must be set before the
    // first new_layer_stack call.
    layer_stack_list_test() { stacks.the_df_list = &materials; }

    // A new stack with entries between its halfspaces until it holds that many.
    Tlayer_controller& stack_with(int32_t entries, const QString& kind = QStringLiteral("Thin film"))
    {
        Tlayer_controller& made = *stacks.new_layer_stack();
        while (made.count() < entries) {
            // Grid rows count from 1, so row 2 is entry(1). The new item goes in before that row,
            // which keeps the halfspaces at both ends. The row is set again on each pass so that
            // nothing depends on where new_item leaves it. The kind must be one that new_item
            // accepts, since otherwise the count never grows and the loop does not end.
            made.grid_row = 2;
            made.new_item(kind);
        }
        return made;
    }
    // The fluctuating entries of a stack of that many thin films, thickness 100 nm and more.
    Tlayer_controller& fluctuating_stack(int32_t fluctuating)
    {
        // Two more entries than films, for the halfspaces. The films are then entries 1 to
        // fluctuating.
        Tlayer_controller& made = stack_with(fluctuating + 2);
        for (int32_t i = 1; i <= fluctuating; ++i) {
            simple_layer& film = layer_at(made, i);
            // Each film gets its own thickness, in cm: film 1 has 1e-5 (100 nm), film 2 has 2e-5
            // (200 nm). A changed value can then be traced to its film.
            film.thickness = 1e-5f * float(i);
            // The range is in percent: with 10, the high value is 1.1 times and the low value 0.9
            // times the original.
            film.fl_variation_range = 10;
        }
        return made;
    }
    // Flattens the inner layers of the stacks into one sequence in list order, leaving out the
    // first and last entry of each stack. For stacks made by fluctuating_stack, fluctuation number
    // n is therefore found at index n - 1.
    std::vector<float> thicknesses() const
    {
        std::vector<float> all;
        for (int32_t k = 0; k < stacks.count(); ++k)
            for (int32_t i = 1; i < stacks.stack(k)->count() - 1; ++i)
                all.push_back(layer_at(*stacks.stack(k), i).thickness);
        return all;
    }
    // Gives the type names from the first to the last entry, halfspaces included.
    QStringList entries_of(const Tlayer_controller& stack) const
    {
        QStringList kinds;
        for (int32_t i = 0; i < stack.count(); ++i)
            kinds << stack.entry(i)->type_spec.text();
        return kinds;
    }
    QStringList names() const
    {
        QStringList all;
        for (int32_t k = 0; k < stacks.count(); ++k)
            all << stacks.stack(k)->name();
        return all;
    }

    Tlayer_stack_list stacks;
};

TEST_F(layer_stack_list_test, new_stacks_have_two_halfspaces)
{
    EXPECT_EQ(stacks.windowTitle(), QStringLiteral("Layer stacks"));
    EXPECT_EQ(stacks.type_spec.text(), QStringLiteral("Layer stack list"));
    EXPECT_EQ(stacks.col_count, 2);
    // The list holds one kind of object, so there is no type to choose.
    EXPECT_TRUE(stacks.Type_selection->isHidden());
    EXPECT_TRUE(stacks.Duplicate1->isVisible());

    Tlayer_controller* first = stacks.new_layer_stack();
    Tlayer_controller* second = stacks.new_layer_stack();
    ASSERT_TRUE(first && second);
    // The first stack in an empty list is called Standard and the next one Noname. Names need not
    // be unique: a third stack is Noname again further down.
    EXPECT_EQ(names(), (QStringList{"Standard", "Noname"}));
    for (Tlayer_controller* made : {first, second}) {
        EXPECT_EQ(entries_of(*made), (QStringList{"Halfspace", "Halfspace"}));
        // The list passes its materials and itself to each new stack, and the stack passes the
        // materials on to its entries. A missing link would leave layers that cannot find their
        // materials.
        EXPECT_EQ(made->the_df_list, &materials);
        EXPECT_EQ(made->the_stacks, &stacks);
        EXPECT_EQ(made->entry(1)->list_of_df, &materials);
    }
    // stack_number counts from 1, while stack(k) counts from 0. Entries carry a copy of the
    // number, which has to be kept in step with that of their stack.
    EXPECT_EQ(second->stack_number, 2);
    EXPECT_EQ(second->entry(1)->stack_number, 2);
    // The header takes one grid row, so two stacks give 2 + 1 = 3 rows.
    EXPECT_EQ(stacks.row_count, 3);
    EXPECT_EQ(stacks.column_name(1), QStringLiteral("Name"));
    EXPECT_EQ(stacks.column_name(2), QString());
    EXPECT_EQ(stacks.cell_name(2, 1), QStringLiteral("Noname"));
    EXPECT_EQ(stacks.cell_name(2, 2), QString());

    // The New button makes a stack whatever the type selection says; new_item makes none.
    stacks.new_item(QStringLiteral("Halfspace"));
    EXPECT_EQ(stacks.count(), 2);
    stacks.New_button->click();
    EXPECT_EQ(names(), (QStringList{"Standard", "Noname", "Noname"}));

    // Deleting a stack renumbers those behind it.
    stacks.grid_row = 1;
    // Row 1 is the first stack. From here on the test works with second, which moves from number 2
    // to number 1 and takes its entries with it.
    stacks.delete_item();
    EXPECT_EQ(names(), (QStringList{"Noname", "Noname"}));
    EXPECT_EQ(second->stack_number, 1);
    EXPECT_EQ(second->entry(0)->stack_number, 1);
    EXPECT_EQ(stacks.row_count, 3);
}

// Global layer numbers start at 0 and count the halfspaces too. With stacks of 4 and 5 entries,
// numbers 0 to 3 belong to the first stack and 4 to 8 to the second.
TEST_F(layer_stack_list_test, global_layer_numbers_run_over_all_stacks)
{
    Tlayer_controller& first = stack_with(4);
    Tlayer_controller& second = stack_with(5);
    EXPECT_EQ(stacks.no_layers(), 9);
    // Four entries lie ahead of the second stack, so its entry(1) has number 4 + 1 = 5.
    EXPECT_EQ(stacks.layer_index(second.entry(1)), 5);
    EXPECT_EQ(stacks.layer_index(first.entry(3)), 3);
    EXPECT_EQ(stacks.get_layer(5), second.entry(1));
    EXPECT_EQ(stacks.get_layer(8), second.entry(4));
    EXPECT_EQ(stacks.get_layer(0), first.entry(0));
    // A negative number gives null in silence, while a number past the end also shows a message.
    // The log is checked between the two calls to keep these cases apart.
    EXPECT_EQ(stacks.get_layer(-1), nullptr);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(stacks.get_layer(9), nullptr);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Layer not found in layer stacks"});

    EXPECT_EQ(stacks.layer_stack_index(second.entry(1)), 1);
    // The name is the stack name and the entry's position counted from 1, followed by a blank. The
    // trailing blank is part of the result.
    EXPECT_EQ(stacks.layer_name(second.entry(1)), QStringLiteral("Noname 2 "));
    EXPECT_EQ(stacks.layer_count_offset_this_layer_controller(&second), 4);
    EXPECT_EQ(second.my_offset(), 4);

    // Objects the list does not hold.
    Tlayer_controller stranger;
    stranger.new_item(QStringLiteral("Halfspace"));
    EXPECT_EQ(stacks.layer_index(stranger.entry(0)), -1);
    EXPECT_EQ(stacks.layer_stack_index(stranger.entry(0)), -1);
    EXPECT_EQ(stacks.layer_name(stranger.entry(0)), QStringLiteral("Layer not found"));
    // For a stack outside the list the sum runs over all stacks and ends at the total of 9, so the
    // result does not tell that the stack was not found. The stack's own my_offset gives 0
    // instead.
    EXPECT_EQ(stacks.layer_count_offset_this_layer_controller(&stranger), 9);
    EXPECT_EQ(stranger.my_offset(), 0);

    // The numbers follow the stacks at once.
    first.grid_row = 2;
    // The insertion makes the first stack 5 entries long. The second stack's entry(1) moves from 5
    // to 6 without any call to renumber in between.
    first.new_item(QStringLiteral("Simple layer"));
    EXPECT_EQ(stacks.layer_index(second.entry(1)), 6);
    EXPECT_EQ(second.my_offset(), 5);

    // Lookup by name ignores case. The way back from object to name works for the stacks
    // themselves, not for their entries.
    EXPECT_EQ(stacks.object_from_name(QStringLiteral("STANDARD")), &first);
    EXPECT_EQ(stacks.object_from_name(QStringLiteral("Other")), nullptr);
    EXPECT_EQ(stacks.name_from_object(&second), QStringLiteral("Noname"));
    EXPECT_EQ(stacks.name_from_object(&stranger), QString());
    EXPECT_EQ(stacks.name_from_object(second.entry(0)), QString());
}

// Fluctuations count from 1 across the stacks: 1 and 2 are in the first stack, 3 to 5 in the
// second. A global number has the counts of the earlier stacks taken off before it reaches its own
// stack.
TEST_F(layer_stack_list_test, fluctuations_are_numbered_over_all_stacks)
{
    Tlayer_controller& first = fluctuating_stack(2);
    Tlayer_controller& second = fluctuating_stack(3);
    EXPECT_EQ(stacks.no_fluctuating_quantities(), 5);
    // The backup has to come before the values are varied, because fl_restore_values later brings
    // these thicknesses back.
    stacks.fl_backup_values();
    const std::vector<float> before = thicknesses();

    stacks.fl_hi_value(4);
    std::vector<float> expected = before;
    // Number 4 is the second film of the second stack, since 4 - 2 = 2. Its thickness is 2e-5 and
    // stands at index 3. The comparison is exact, so the product is formed in float here as well.
    expected[3] = 2e-5f * 1.1f;
    EXPECT_EQ(thicknesses(), expected);
    // Changes add up: number 4 keeps its high value while number 1 gets its low one.
    // fl_original_value then resets number 4 alone.
    stacks.fl_lo_value(1);
    expected[0] = 1e-5f * 0.9f;
    EXPECT_EQ(thicknesses(), expected);
    stacks.fl_original_value(4);
    expected[3] = before[3];
    EXPECT_EQ(thicknesses(), expected);
    // The random values are not known here, so the test looks only at the state after restoring.
    stacks.fl_random_values();
    stacks.fl_restore_values();
    EXPECT_EQ(thicknesses(), before);

    EXPECT_EQ(stacks.fl_variation_id(4), second.fl_variation_id(2));
    EXPECT_EQ(stacks.fl_variation_id(2), first.fl_variation_id(2));
    // Number 5 is the last valid one, 2 + 3. Number 6 gives an empty id, and setting its high
    // value changes no thickness.
    EXPECT_FALSE(stacks.fl_variation_id(5).isEmpty());
    EXPECT_EQ(stacks.fl_variation_id(6), QString());
    stacks.fl_hi_value(6);
    EXPECT_EQ(thicknesses(), before);

    QString info;
    stacks.fl_give_info(info);
    QString first_info;
    QString second_info;
    first.fl_give_info(first_info);
    second.fl_give_info(second_info);
    // The list puts a line break and the stack name ahead of each stack's own text. The break is
    // \n\r, in that order.
    EXPECT_EQ(info, QStringLiteral("\n\rStandard") + first_info + QStringLiteral("\n\rNoname") + second_info);
}

TEST_F(layer_stack_list_test, the_stream_holds_every_stack_as_its_own_stream)
{
    const generation_restore restore;
    Tlayer_controller& first = stack_with(3);
    layer_at(first, 1).thickness = 3e-5f;
    Tlayer_controller& second = stack_with(4, QStringLiteral("Thick layer"));
    second.change_name(QStringLiteral("Pane"));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stacks.store_config(stream);
    QBuffer first_alone;
    first_alone.open(QIODevice::ReadWrite);
    first.store_config(first_alone);
    // The count, then the first stack's stream as it is, beginning with its type name.
    EXPECT_TRUE(stream.data().contains(QByteArray("\x02\x00", 2) + first_alone.data()));

    Tlayer_stack_list read;
    read.the_df_list = &materials;
    // Reading depends on the generation of the stream. This one was just written by the program
    // itself, so the program's own generation applies.
    file_object_version = program_object_version;
    // Writing left the position at the end of the buffer.
    stream.seek(0);
    read.load_config(stream);
    // Reading must use up exactly what was written, or an object stored behind the list would be
    // read from the wrong place.
    EXPECT_EQ(stream.bytesAvailable(), 0);
    ASSERT_EQ(read.count(), 2);
    EXPECT_TRUE(read.data_changed);
    EXPECT_EQ(read.stack(0)->name(), QStringLiteral("Standard"));
    EXPECT_EQ(read.stack(1)->name(), QStringLiteral("Pane"));
    EXPECT_EQ(entries_of(*read.stack(1)), (QStringList{"Halfspace", "Thick layer", "Thick layer", "Halfspace"}));
    EXPECT_EQ(layer_at(*read.stack(0), 1).thickness, 3e-5f);
    // The stacks read belong to the list that reads them, not to the one that wrote them, and
    // their entries are numbered anew.
    EXPECT_EQ(read.stack(1)->the_stacks, &read);
    EXPECT_EQ(read.stack(1)->entry(3)->stack_number, 2);
    EXPECT_EQ(read.layer_index(read.stack(1)->entry(0)), 3);

    // A stream cut short leaves the list as it was.
    QBuffer cut;
    cut.setData(stream.data().left(stream.data().size() - 40));
    cut.open(QIODevice::ReadOnly);
    // Loading must not give up the old stacks until the new ones have been read completely. The
    // test leaves open which exception is thrown.
    EXPECT_ANY_THROW(read.load_config(cut));
    ASSERT_EQ(read.count(), 2);
    EXPECT_EQ(read.stack(1)->name(), QStringLiteral("Pane"));
    EXPECT_EQ(read.stack(1)->count(), 4);
}

TEST_F(layer_stack_list_test, a_duplicate_is_an_independent_copy_and_leaves_no_file)
{
    Tlayer_controller& original = stack_with(4);
    original.change_name(QStringLiteral("Coating"));
    layer_at(original, 2).thickness = 7e-6f;
    // A second stack shows that the copy goes to the end of the list, not next to its original: it
    // becomes stack(2), and its first layer has number 4 + 2 = 6.
    stack_with(2);
    // The folder is listed before and after, so a file left over from duplicating would show up.
    const QStringList files_before = QDir(application_directory()).entryList(QDir::Files);

    stacks.grid_row = 1;
    stacks.Duplicate1->trigger();
    ASSERT_EQ(stacks.count(), 3);
    Tlayer_controller& copy = *stacks.stack(2);
    EXPECT_EQ(copy.name(), QStringLiteral("Coating"));
    EXPECT_EQ(entries_of(copy), entries_of(original));
    EXPECT_EQ(layer_at(copy, 2).thickness, 7e-6f);
    EXPECT_EQ(copy.entry(0)->stack_number, 3);
    EXPECT_EQ(stacks.layer_index(copy.entry(0)), 6);
    EXPECT_EQ(QDir(application_directory()).entryList(QDir::Files), files_before);

    // Changing a layer and deleting an entry in the copy must not reach the original, which proves
    // that the two share no entries.
    layer_at(copy, 2).thickness = 1e-6f;
    copy.grid_row = 2;
    copy.delete_item();
    EXPECT_EQ(layer_at(original, 2).thickness, 7e-6f);
    EXPECT_EQ(original.count(), 4);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(layer_stack_list_test, a_stack_file_that_cannot_be_read_adds_nothing)
{
    stack_with(3);
    // The current row is set so that the checks below can show it stays put when an import fails.
    stacks.grid_row = 1;
    QTemporaryDir folder;
    const QString present = folder.filePath(QStringLiteral("coating.lsb"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A generation and a count, then the stream breaks off.
    write_single(file, 3.0f);
    write_int32(file, 1);
    // Closing flushes the few bytes to disk before the list opens the file by its name.
    file.close();

    struct case_ {
        QString file;
        QString message;
    };
    for (const case_& c : {case_{folder.filePath(QStringLiteral("missing.lsb")), QStringLiteral("No access to file!")},
                           case_{present, QStringLiteral("Layer stack definition not read properly!")}}) {
        // The messages of the case before are dropped, so each case must produce its own message
        // exactly once.
        scripted_dialogs().clear();
        EXPECT_FALSE(stacks.append_new_layer_stack_from_file(c.file, QStringLiteral("Imported")));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{c.message});
        EXPECT_EQ(names(), QStringList{"Standard"});
        EXPECT_EQ(stacks.row_count, 2);
        EXPECT_EQ(stacks.grid_row, 1);
    }
}

TEST_F(layer_stack_list_test, scripts_reach_the_stack_they_name)
{
    stack_with(3);
    stack_with(2);
    float number = 5;
    EXPECT_TRUE(stacks.evaluate_string(QStringLiteral("noname"), QStringLiteral("Sheet resistance"), number));
    // This stack has nothing between its halfspaces, and its sheet resistance is given as 1e20.
    EXPECT_EQ(number, 1e20f);
    // The number is set to a known value again, because a failed evaluation must leave the
    // caller's variable as it was.
    number = 5;
    EXPECT_FALSE(stacks.evaluate_string(QStringLiteral("Noname"), QStringLiteral("Colour"), number));
    EXPECT_FALSE(stacks.evaluate_string(QStringLiteral("Other"), QStringLiteral("Sheet resistance"), number));
    EXPECT_EQ(number, 5.0f);

    // The result is true when both the stack and the command are known. An unknown name and an
    // unknown command each give false.
    EXPECT_TRUE(stacks.object_command(QStringLiteral("Noname"), QStringLiteral("generate fit parameters for level 1")));
    EXPECT_FALSE(stacks.object_command(QStringLiteral("Other"), QStringLiteral("generate fit parameters for level 1")));
    EXPECT_FALSE(stacks.object_command(QStringLiteral("Noname"), QStringLiteral("jump")));
}

TEST_F(layer_stack_list_test, a_wizard_started_from_outside_runs_on_a_fresh_entry_of_the_first_stack)
{
    QStringList shown;
    // Stands in for the modal loop: it notes the dialog's title and answers with Rejected, so no
    // dialog waits for a user. It refers to the local variable shown, so the saved runner must be
    // back in place before the test ends.
    const modal_runner saved = install_modal_runner([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    // Without a stack there is nowhere to put the entry, so the call fails before a dialog opens.
    EXPECT_FALSE(stacks.start_pane_wizard_externally());
    EXPECT_TRUE(shown.isEmpty());

    Tlayer_controller& first = stack_with(5);
    stack_with(4);
    struct case_ {
        bool (Tlayer_stack_list::*start)();
        QString entry_kind;
        QString wizard;
    };
    for (const case_& c : {case_{&Tlayer_stack_list::start_pane_wizard_externally, "Thick layer", "Pane wizard"},
                           case_{&Tlayer_stack_list::start_foil_wizard_externally, "Thick layer", "Foil wizard"},
                           case_{&Tlayer_stack_list::start_coating_wizard_externally, "Glass coating (measured)",
                                 "Glass coating wizard"}}) {
        SCOPED_TRACE(c.wizard.toStdString());
        shown.clear();
        // The call returns true although the dialog was rejected: it reports that the wizard ran,
        // not that the user accepted it.
        EXPECT_TRUE((stacks.*c.start)());
        EXPECT_EQ(shown, QStringList{c.wizard});
        // The first stack began with 5 entries. Ending with 3 shows that the old inner layers are
        // replaced by one new entry, which also becomes the current row. The second stack keeps
        // its 4.
        ASSERT_EQ(first.count(), 3);
        EXPECT_EQ(first.entry(1)->type_spec.text(), c.entry_kind);
        EXPECT_EQ(first.grid_row, 2);
        EXPECT_EQ(stacks.stack(1)->count(), 4);
    }
    install_modal_runner(saved);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(layer_stack_list_test, save_dns_writes_the_sequence_of_the_stack_it_names)
{
    scripted_dialogs().clear();
    materials.vacuum()->change_name(QStringLiteral("Vacuum"));
    materials.add_index(QStringLiteral("TiO2"), 2.4);
    materials.add_index(QStringLiteral("Unlisted"), 1.8);
    // Both materials exist in the program, but the database knows just TiO2. That difference makes
    // the first stack fail below.
    materials.database_names = QStringList{"TiO2"};
    stack_with(3);
    stack_with(3);
    Tlayer_controller& second = *stacks.stack(1);
    layer_at(second, 1).df_ptr = materials.find_exact(QStringLiteral("TiO2"));
    // The thickness is held in cm and written in nm: 100e-7 cm becomes 100.00.
    layer_at(second, 1).thickness = 100e-7f;
    layer_at(*stacks.stack(0), 1).df_ptr = materials.find_exact(QStringLiteral("Unlisted"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString written = folder.filePath(QStringLiteral("second.dns"));
    // save_dns counts stacks from 1, so 2 means stack(1).
    ASSERT_TRUE(stacks.save_dns(2, written));
    QStringList lines;
    ASSERT_TRUE(load_string_list(written, lines));
    // A film gives two lines, material and thickness. The halfspaces do not appear.
    EXPECT_EQ(lines, (QStringList{"TiO2", "100.00"}));
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // The first stack holds a material the database cannot supply: refused with its messages.
    const QString refused = folder.filePath(QStringLiteral("first.dns"));
    EXPECT_FALSE(stacks.save_dns(1, refused));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Unlisted not in database!", "Mismatch between names in database and DF names!"}));
    // A refused stack must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(refused));

    // No such stack: nothing is written and nothing is said.
    scripted_dialogs().clear();
    // With two stacks the valid numbers are 1 and 2. These values lie just below, just above and
    // in the negative range.
    for (int32_t outside : {0, 3, -1}) {
        const QString file = folder.filePath(QStringLiteral("outside%1.dns").arg(outside));
        EXPECT_FALSE(stacks.save_dns(outside, file));
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(layer_stack_list_test, entry_points_without_their_stack_entry_or_browser_change_nothing)
{
    scripted_dialogs().clear();
    Tlayer_controller& only = stack_with(3);
    generic_keldo_object* material = layer_at(only, 1).df_ptr;
    // No such stack or grid row: no wizard and no message.
    for (const auto& [stack_index, row] : {std::pair{0, 2}, std::pair{2, 2}, std::pair{1, 0}, std::pair{1, 4}})
        EXPECT_FALSE(stacks.show_pane_wizard(stack_index, row)) << stack_index << " " << row;
    // The pairs are stack and row, both counted from 1. With one stack of three entries, stacks 0
    // and 2 and rows 0 and 4 lie just outside.
    EXPECT_EQ(only.the_pane_wizard, nullptr);
    // This call counts stacks from 0, unlike show_pane_wizard, so 1 is already past the end here
    // and 0 is the valid stack used further down.
    EXPECT_FALSE(stacks.assign_selected_database_material_to_layer(1, 1));
    EXPECT_FALSE(stacks.assign_selected_database_material_to_layer(-1, 1));
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // A coherent film is not for the pane wizard.
    EXPECT_TRUE(stacks.show_pane_wizard(1, 2));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Pane wizard only applicable to incoherent layers"});
    EXPECT_EQ(only.the_pane_wizard, nullptr);

    // Without a database browser there is no selection to assign.
    scripted_dialogs().clear();
    // The case below needs the global browser pointer to be null. The ASSERT stops the test if
    // something else has set it.
    ASSERT_EQ(DF_Database, nullptr);
    EXPECT_FALSE(stacks.assign_selected_database_material_to_layer(0, 1));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Select a material in the optical constant database first."});
    EXPECT_EQ(layer_at(only, 1).df_ptr, material);
}

// Keeps the sheets the stacks make.
class sheet_recorder final : public quiet_report_window {
public:
    QStringList created;
    QStringList titles;
    void create_sheet(const QString& name) override { created << name; }
    void write_cell_text(const QString& sheet, int row, int column, const QString& text) override
    {
        // The cell in row 1, column 1 holds the title of a sheet. Other cells are ignored.
        if (row == 1 && column == 1)
            titles << sheet + ": " + text;
    }
};

TEST_F(layer_stack_list_test, stacks_go_to_the_workbook)
{
    stack_with(3);
    stack_with(2).change_name(QStringLiteral("Pane"));
    sheet_recorder workbook;
    // The global pointer refers to a local object, so it is set back to null before the test ends
    // and the workbook goes away.
    report_window = &workbook;
    stacks.save_object_data_to_workbook(1);
    // The index counts from 0 here: 1 is the second stack, and 2 is past the end and makes no
    // sheet.
    stacks.save_object_data_to_workbook(2);
    EXPECT_EQ(workbook.created, QStringList{"Pane"});
    workbook.created.clear();
    stacks.export_all_stacks_to_workbook();
    report_window = nullptr;
    EXPECT_EQ(workbook.created, (QStringList{"Standard", "Pane"}));
    // The titles were not cleared after the single save. Two titles in total therefore mean that
    // the single save wrote nothing to row 1, column 1, while the export titles each sheet.
    EXPECT_EQ(workbook.titles, (QStringList{"Standard: Standard", "Pane: Pane"}));
}

// ---- Drops ----

// A window with a panel whose label is the drop point, as the simulations have.
class window_with_label : public QWidget {
public:
    // The label sits two levels below the window, so a drop on it reaches its target only by going
    // up through the parents. Qt deletes both children with the window. The panel is declared
    // first because the label needs it as its parent.
    window_with_label() : panel(new QFrame(this)), label(new QLabel(panel)) {}
    QFrame* panel;
    QLabel* label;
};

class distribution_stand_in : public window_with_label, public field_distribution_stack_drop_target {
public:
    Tlayer_controller* used = nullptr;
    void use_layer_stack(Tlayer_controller& stack) override { used = &stack; }
};

// Takes part in two drop interfaces at once and writes the calls to one list, so the test can
// check their order as well as their arguments.
class grids_stand_in : public QWidget, public layer_list_drop_target, public stack_window_drop_target {
public:
    QStringList calls;
    void take_layer_stack_list(Tlayer_stack_list&) override { calls << "layer list"; }
    void new_stack_item(Tlayer_controller& stack, float weight) override
    {
        calls << "item " + stack.name() + " " + QString::number(weight);
    }
    void include_layer_stack_at(int32_t x, int32_t y, Tlayer_controller& stack) override
    {
        calls << QStringLiteral("include %1 at %2,%3").arg(stack.name()).arg(x).arg(y);
    }
};

TEST_F(layer_stack_list_test, a_dragged_stack_goes_where_it_is_dropped)
{
    stack_with(3);
    Tlayer_controller& dragged = stack_with(4);
    dragged.change_name(QStringLiteral("Pane"));
    stacks.grid_row = 2;

    distribution_stand_in distribution;
    // The drop point is the label, which is no target itself. The list has to find the window
    // above it and hand over the stack in current row 2.
    stacks.gridEndDrag(distribution.label, 0, 0);
    EXPECT_EQ(distribution.used, &dragged);

    grids_stand_in grids;
    stacks.gridEndDrag(&grids, 12, 30);
    // One drop serves both interfaces in this order: the whole list, then the stack as an item of
    // weight 1, then the stack at the drop position.
    EXPECT_EQ(grids.calls, (QStringList{"layer list", "item Pane 1", "include Pane at 12,30"}));

    // Nothing without a stack in the current row.
    grids.calls.clear();
    // Row 3 is past the two stacks. Even take_layer_stack_list, which needs no single stack, is
    // not called then.
    stacks.grid_row = 3;
    stacks.gridEndDrag(&grids, 12, 30);
    EXPECT_TRUE(grids.calls.isEmpty());
}

}  // namespace
