// The special-computation list with its factory, stream, commands, requests and duplication, on
// a counting kind of its own.

#include "fitting/special_computations_list.h"

#include "fitting/special_computation_kinds.h"
#include "fitting/tests/fitting_fixture.h"
#include "foundation/folders.h"

#include <QComboBox>
#include <QDir>

namespace special_computations_list_test {

using namespace fitting_test_support;

// Each test gets a fresh list with no boss set. Items are created through the list's own factory,
// so a test that needs a main window must set it on the list before creating items, or on the item
// afterwards.
class SpecialComputationsTest : public fitting_test {
protected:
    // Declared before the list, so it is constructed first and destroyed last, after the list is
    // gone.
    field_test_support::generation_guard generations;
    nv_special_computations_list list{QStringLiteral("Special computations")};

    // Takes the new item from the end of the list, so the type name must be one the factory
    // accepts; a refused type adds nothing and back() would then be wrong. The reference points to
    // the item itself and not to the list's slot, so it stays usable when further items are added.
    generic_special_computation& make(const QString& name, bool automatic = false)
    {
        list.new_item(QStringLiteral("Generic special computation"));
        generic_special_computation& made = *list.items.back();
        made.accept_value(1, name);
        made.automatic_update = automatic;
        return made;
    }
    QStringList leftover_temporary_files() const
    {
        return QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }
};

TEST_F(SpecialComputationsTest, the_factory_by_exact_type_name)
{
    // Must be set before new_item(), because the created item receives it as its main window,
    // which is checked below.
    list.the_boss = &boss;
    list.new_item(QStringLiteral("color box"));
    list.new_item(QString());
    EXPECT_EQ(list.no_items(), 0);
    // Refused types add no item. The empty type name leaves two spaces in the second message.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"View controller warning: Object of type color box could not be created!",
                           "View controller warning: Object of type  could not be created!"}));
    list.new_item(QStringLiteral("Generic special computation"));
    ASSERT_EQ(list.no_items(), 1);
    const generic_special_computation& item = *list.items[0];
    EXPECT_EQ(item.main_window, &boss);
    EXPECT_EQ(item.name.text(), "Dummy");
    EXPECT_EQ(item.required_object_generation, 2.0f);
    EXPECT_FALSE(item.automatic_update);
    EXPECT_EQ(list.cell_name(1, 2), "Generic special computation");
    // One item gives two rows: items start at row 1, which is why the tests below select the first
    // item with grid_row = 1.
    EXPECT_EQ(list.row_count, 2);
    EXPECT_EQ(special_computation_kinds().size(), 7u);

    // A name typed into the grid keeps 30 characters.
    list.gridSetEditText(1, 1, QString(40, u'x'));
    EXPECT_EQ(list.cell_name(1, 1), QString(30, u'x'));
    EXPECT_TRUE(list.data_changed);
}

TEST_F(SpecialComputationsTest, base_operations_say_what_they_cannot_do)
{
    generic_special_computation& item = make(QStringLiteral("Box1"));
    item.edit();
    item.re_compute();
    item.export_to_workbook();
    item.export_to_file();
    // Starts at a value other than 0, so the 0 afterwards proves that the refusing call wrote to
    // it.
    float number = 5.0f;
    EXPECT_FALSE(item.evaluate_request(QStringLiteral("x"), number));
    EXPECT_EQ(number, 0.0f);
    // The list had no boss when make() ran, so the check fails and adds the last message expected
    // below. Once the window is set it passes without a message.
    EXPECT_FALSE(item.main_window_ok());
    item.main_window = &boss;
    EXPECT_TRUE(item.main_window_ok());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Nothing to edit in this generic object!", "Nothing to compute in this generic object!",
                           "Nothing to export in this generic object!", "Nothing to export in this generic object!",
                           "Main window of application has wrong type! Please contact Halvik Hard and Software."}));
}

TEST_F(SpecialComputationsTest, commands_requests_and_updates)
{
    // One automatic and one manual item, so that the two update commands at the end give different
    // message counts.
    make(QStringLiteral("Box1"), true);
    make(QStringLiteral("Study"), false);
    // object_command finds box1 in any letter case and recomputes only on "update" exactly.
    EXPECT_TRUE(list.object_command(QStringLiteral("box1"), QStringLiteral("Update")));
    // The true result above means that the name was found, not that a command ran: "Update" with a
    // capital computes nothing.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_TRUE(list.object_command(QStringLiteral("BOX1"), QStringLiteral("update")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Nothing to compute in this generic object!"});
    // The whole name must match; the beginning "Box" does not find "Box1".
    EXPECT_FALSE(list.object_command(QStringLiteral("Box"), QStringLiteral("update")));
    // evaluate_string wants the exact name.
    float number = 7.0f;
    // Both calls return false, so the number tells them apart. With the wrong case no item is
    // reached and 7 stays; with the exact name the item is asked, refuses and sets 0.
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("box1"), QStringLiteral("x"), number));
    EXPECT_EQ(number, 7.0f);
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("Box1"), QStringLiteral("x"), number));
    EXPECT_EQ(number, 0.0f);

    scripted_dialogs().clear();
    list.update_data();
    // One message per recomputed item: update_data() reaches just the automatic "Box1",
    // explicit_update_data() reaches "Study" too.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    scripted_dialogs().clear();
    list.explicit_update_data();
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
}

TEST_F(SpecialComputationsTest, streams_warn_below_the_required_generation)
{
    generic_special_computation& item = make(QStringLiteral("Box1"), true);
    item.color_in_list = 0x112233;
    make(QStringLiteral("Second"));
    // Generation 5.24 is above the 2.0 the items require, so storing gives no warning.
    const QByteArray bytes = stored(list, 5.24f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    nv_special_computations_list read(QStringLiteral("read"));
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    ASSERT_EQ(read.no_items(), 2);
    EXPECT_EQ(read.items[0]->name.text(), "Box1");
    EXPECT_TRUE(read.items[0]->automatic_update);
    EXPECT_EQ(read.items[0]->color_in_list, 0x112233u);
    EXPECT_EQ(read.items[1]->type_spec.text(), "Generic special computation");

    // Written into 1.9: the warning, and the object all the same (1 + 4 + 31 bytes).
    const QByteArray old = stored(item, 1.9f);
    EXPECT_EQ(old.size(), 36);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Box1\n\rSpecial computation object reports error!!\n\rObject generation of file is too low "
                          "to save the object.\n\rRequired object generation: 2.0000"});

    // An unknown type stops the load with the warning; the list stays as it was.
    QByteArray unknown = bytes;
    // Both names have 27 characters, so the size and layout of the stream stay the same and the
    // load fails on the type alone.
    unknown.replace(QByteArray("Generic special computation"), QByteArray("Unknown special computation"));
    scripted_dialogs().clear();
    // Loads into the list that already holds two items, which shows that a failed load does not
    // clear or replace them.
    EXPECT_THROW(load(read, unknown, 5.24f), std::runtime_error);
    EXPECT_EQ(read.no_items(), 2);
    EXPECT_EQ(read.items[0]->name.text(), "Box1");
    // value(0) yields an empty string when there is no message, so a missing warning fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(scripted_dialogs().messages().value(0),
              "View controller warning: Object of type Unknown special computation could not be created!");
}

TEST_F(SpecialComputationsTest, duplicates_go_through_a_private_file)
{
    generic_special_computation& original = make(QStringLiteral("Box1"), true);
    original.color_in_list = 0x445566;
    list.grid_row = 1;
    // Without a list window nothing happens.
    list.duplicate_item();
    EXPECT_EQ(list.no_items(), 1);

    list.show();
    ASSERT_NE(list.window_parts(), nullptr);
    // duplicate_item() needs an open list window as well as a current row, so the row is set again
    // and the grid updated after show().
    list.grid_row = 1;
    list.window_parts()->set_grid();
    list.duplicate_item();
    // On failure the collected dialog messages are printed, since they tell why the copy was not
    // made.
    ASSERT_EQ(list.no_items(), 2) << scripted_dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(list.items[1]->name.text(), "Box1");
    EXPECT_TRUE(list.items[1]->automatic_update);
    EXPECT_EQ(list.items[1]->color_in_list, 0x445566u);
    // The copy travels through a temporary file in the application directory, which must be gone
    // once the duplicate exists.
    EXPECT_TRUE(leftover_temporary_files().isEmpty());

    // An item file of a younger generation loads nothing, and is deleted as well.
    const QString file = temporary_filename(application_directory());
    {
        // Raises the program generation to 6.0 just for saving. The block must end before the
        // load, because the file counts as too young only when the lower generation is back in
        // force.
        const program_generation_scope younger(6.0f);
        ASSERT_TRUE(original.savetofile(file));
    }
    generic_special_computation fresh;
    // The refused load leaves the object with its initial name. The file is removed even then, so
    // a caller must not pass loadfromfile() its sole copy.
    EXPECT_FALSE(fresh.loadfromfile(file));
    EXPECT_EQ(fresh.name.text(), "Dummy");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(scripted_dialogs().messages().last(), "Error: Object version in file younger than program version!");
}

TEST_F(SpecialComputationsTest, the_window_offers_the_kinds_export_and_update)
{
    make(QStringLiteral("Box1"), false);
    list.show();
    auto* view = dynamic_cast<Tv_special_computations_list*>(list.v_object.data());
    ASSERT_NE(view, nullptr);
    QStringList kinds;
    for (int i = 0; i < view->Type_selection->count(); ++i)
        kinds << view->Type_selection->itemText(i);
    // The list has eight entries but six kinds, as two entries are empty. The generic type that
    // these tests create is not offered, though the factory accepts it.
    EXPECT_EQ(kinds, (QStringList{"Color box", "Optical function fluctuation", "Function fluctuation", "",
                                  "Parameter variation", "2 parameter variation", "", "Polynomial fit"}));
    // The export actions work on the current row, so it is selected first; each then gives one
    // message from "Box1".
    list.grid_row = 1;
    view->set_grid();
    view->toworkbook1->trigger();
    view->toASCIIfile1->trigger();
    // "Update" recomputes every item, automatic or not.
    view->Update1Click();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Nothing to export in this generic object!", "Nothing to export in this generic object!",
                           "Nothing to compute in this generic object!"}));
}

}  // namespace special_computations_list_test
