// The typed object list of both models: placing new items, the table, the list stream and its
// failures, appending from list files, deleting through the owner chain, moving, the report, the
// tree entries, and the grid of the list's window.
#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "objects/fields/generic_y_field.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_list.h"
#include "objects/object_form.h"
#include "objects/report_window_service.h"
#include "objects/tests/quiet_report_window.h"
#include "test_support/header_drag.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <tuple>
#include <type_traits>

namespace generic_list_test {

// ---- Lists and items of both models ----

template <class List>
constexpr bool is_form = std::is_same_v<List, Tgeneric_list>;

// Picks the plain object class of the same model as the list, so one test body can cast items in
// either model.
template <class List>
using plain_item = std::conditional_t<is_form<List>, Tgeneric_keldo_object, nv_generic_keldo_object>;

// The same choice for the field item, which carries data of its own and so makes the stream tests
// more than a check of names.
template <class List>
using spectrum_item = std::conditional_t<is_form<List>, Tgeneric_y_field, nv_generic_y_field>;

// Hides the difference in construction: the older list is named after it is made, the newer one
// takes its name as a constructor argument.
template <class List>
std::unique_ptr<List> make_list(const QString& name)
{
    if constexpr (is_form<List>) {
        auto list = std::make_unique<Tgeneric_list>();
        list->change_name(name);
        return list;
    } else {
        return std::make_unique<nv_generic_list>(name);
    }
}

// An item that counts how many of its kind were freed and may refuse deletions.
template <class Root>
class counted_item : public Root {
public:
    using Root::Root;
    // The counter is static and shared by all tests of the same root class. Tests therefore
    // remember its value first and compare differences.
    ~counted_item() override { ++freed; }

    // Stands in for an item that objects to a deletion; with refuse left at false it agrees to any
    // request.
    bool delete_ok(generic_keldo_object*) override { return !refuse; }

    bool refuse = false;
    static inline int freed = 0;
};

// The countable item class of the list's own model, made known to a list through item_kinds under
// counted_kind.
template <class List>
using counted = counted_item<plain_item<List>>;

// The text by which new_item finds the kind. It is not what the table shows: there the item's
// type_spec appears, "Keldo object".
const QString plain_kind = QStringLiteral("Generic keldo object");
const QString counted_kind = QStringLiteral("Counted object");

// Appends an item of the kind, named.
template <class List>
generic_keldo_object& add_item(List& list, const QString& name, const QString& kind = plain_kind)
{
    // Row 0 names no item, so new_item places the object at the end and the_list.back() is the new
    // one. The kind must be known to the list, since an unknown kind creates nothing and back()
    // would return an older item. Tests that need a certain current row set it afterwards.
    list.grid_row = 0;
    list.new_item(kind);
    generic_keldo_object& added = *list.the_list.back();
    rename_object(added, name);
    return added;
}

// Names in list order, the short form in which most tests compare the contents of a list.
template <class List>
QStringList item_names(const List& list)
{
    QStringList names;
    for (const auto& item : list.the_list)
        names << item->name();
    return names;
}

// Besides feeding load_from, the bytes serve as a fingerprint of the list: tests compare them
// before and after a failed load to see that name, widths and items are unchanged.
template <class List>
QByteArray stream_of(List& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.store_config(buffer);
    return buffer.data();
}

// Reads the stream as one written in the given generation.
template <class List>
void load_from(List& list, const QByteArray& bytes, float generation = program_object_version)
{
    // The list stream holds no generation number itself; in a file the number stands ahead of it.
    // So the global must be set before the read, as it decides which parts are expected.
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    list.load_config(buffer);
}

// A list file in the temporary home.
QString list_file(const QString& name)
{
    // The tests for one file name share one place, so a later test overwrites a file left by an
    // earlier one with the same name.
    return QDir::homePath() + u'/' + name;
}

// append_action takes its file from a different place in each model: the open dialog of the older
// list, or the configuration file name of the newer one.
template <class List>
void set_list_file(List& list, const QString& path)
{
    if constexpr (is_form<List>)
        list.OpenDialog1.take(path);
    else
        list.configuration_filename = path;
}

template <class List>
class generic_list_both_models : public testing::Test {
protected:
    // Stops the test here if the folders cannot be made, because the file tests could not work
    // without them.
    void SetUp() override { ASSERT_TRUE(create_startup_folders()); }
    // The generations and the tree switch are global. A test that leaves early on a failed ASSERT
    // would otherwise pass its values on to the next one.
    void TearDown() override
    {
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
        use_treeview = true;
    }
};

using list_models = testing::Types<Tgeneric_list, nv_generic_list>;
TYPED_TEST_SUITE(generic_list_both_models, list_models);

// ---- New items ----

TYPED_TEST(generic_list_both_models, new_items_go_before_the_current_row_or_behind_the_last)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    for (const char* name : {"one", "two", "three", "four"})
        add_item(*list, QLatin1String(name));
    // The header counts as a row, so four items give five rows and item i stands in row i + 1.
    ASSERT_EQ(list->row_count, 5);

    // Row 2 holds the second item, so the new one takes index 1 and "two" moves to index 2.
    list->grid_row = 2;
    list->new_item(plain_kind);
    EXPECT_EQ(item_names(*list),
              (QStringList{"one", new_item_name, "two", "three", "four"}));
    EXPECT_EQ(list->row_count, 6);

    struct placement {
        int32_t grid_row;
        int32_t index;
    };
    // The steps build on each other, from five items: row 1 inserts at index 0, row 6 of six items
    // at index 5. Row 0 appends at 7, row 9 of eight items lies behind the last and appends at 8,
    // and -3 appends at 9. Ten items and eleven rows remain.
    for (const placement at : {placement{1, 0}, placement{6, 5}, placement{0, 7}, placement{9, 8}, placement{-3, 9}}) {
        list->grid_row = at.grid_row;
        list->new_item(plain_kind);
        rename_object(*list->the_list[size_t(at.index)], QStringLiteral("new at %1").arg(at.grid_row));
        EXPECT_EQ(list->the_list[size_t(at.index)]->name(), QStringLiteral("new at %1").arg(at.grid_row));
    }
    EXPECT_EQ(list->count(), 10);
    EXPECT_EQ(list->row_count, 11);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TYPED_TEST(generic_list_both_models, new_items_belong_to_the_list_and_carry_their_kind)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    list->new_item(QStringLiteral("Single data column field"));
    list->new_item(plain_kind);
    ASSERT_EQ(list->count(), 2);

    // The second was placed before the first, which held the current row.
    auto* spectrum = dynamic_cast<spectrum_item<TypeParam>*>(list->item(1));
    auto* plain = dynamic_cast<plain_item<TypeParam>*>(list->item(0));
    ASSERT_TRUE(spectrum);
    ASSERT_TRUE(plain);
    EXPECT_EQ(spectrum->name(), new_item_name);
    EXPECT_EQ(spectrum->type_spec.text(), QStringLiteral("Single data column field"));
    // The cast matters: the owner is returned as a pointer to the common base, so the list is
    // converted to the same base before the two are compared.
    EXPECT_EQ(plain->forwarding_owner(), static_cast<generic_keldo_object*>(list.get()));
}

TYPED_TEST(generic_list_both_models, an_unknown_type_text_creates_nothing)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    add_item(*list, QStringLiteral("kept"));
    // An unknown kind must leave names and row count untouched and be reported once, with the
    // requested text in the message.
    list->new_item(QStringLiteral("Flux capacitor"));
    EXPECT_EQ(item_names(*list), QStringList{"kept"});
    EXPECT_EQ(list->row_count, 2);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Object of type Flux capacitor could not be created!")});
}

// ---- The table ----

TYPED_TEST(generic_list_both_models, the_table_shows_names_types_and_colours)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    // Colours the first item alone; the second keeps its default and shows what the table makes of
    // an item without a colour of its own.
    add_item(*list, QStringLiteral("first")).color_in_list = 0x000000FF;
    add_item(*list, QStringLiteral("second"), QStringLiteral("Single data column field"));

    EXPECT_EQ(list->column_name(1), QStringLiteral("Name"));
    EXPECT_EQ(list->column_name(2), QStringLiteral("Type"));
    EXPECT_EQ(list->column_name(3), QString());
    EXPECT_EQ(list->row_name(2), QStringLiteral("  2"));
    // With two items the row names go one row further than the items, to row 3. The cells of that
    // row are empty, and from row 4 the name is empty as well.
    EXPECT_EQ(list->row_name(3), QStringLiteral("  3"));
    EXPECT_EQ(list->row_name(4), QString());
    EXPECT_EQ(list->cell_name(1, 1), QStringLiteral("first"));
    // The type column shows the item's own type text, not the kind under which it was requested.
    EXPECT_EQ(list->cell_name(1, 2), QStringLiteral("Keldo object"));
    EXPECT_EQ(list->cell_name(2, 2), QStringLiteral("Single data column field"));
    EXPECT_EQ(list->cell_name(3, 1), QString());
    EXPECT_EQ(list->cell_name(0, 1), QString());
    EXPECT_EQ(list->cell_color(1, 1), 0x000000FFu);
    // An item left at its default colour appears in the button face colour, and so does a row
    // without an item.
    EXPECT_EQ(list->cell_color(2, 2), button_face_colour);
    EXPECT_EQ(list->cell_color(3, 1), button_face_colour);

    list->save_color(0x0000FF00, 2);
    // Row 3 has no item, so the colour is dropped and no item outside the list is touched.
    list->save_color(0x00FF0000, 3);
    EXPECT_EQ(list->item(1)->color_in_list, 0x0000FF00u);

    // This handler takes the column first and then the row, the other way round from cell_name.
    // (1, 2) is the name of the second item, while (2, 1) is the type of the first, which cannot
    // be edited.
    list->gridSetEditText(1, 2, QStringLiteral("renamed"));
    list->gridSetEditText(2, 1, QStringLiteral("not a name"));
    EXPECT_EQ(item_names(*list), (QStringList{"first", "renamed"}));

    EXPECT_EQ(list->list_view_no_rows(), 2);
    EXPECT_EQ(list->list_view_no_columns(), 2);
    EXPECT_EQ(list->list_view_header(2), QStringLiteral("Type"));
    EXPECT_EQ(list->list_view_content(2, 1), QStringLiteral("renamed"));
    // The two columns share the width equally, so the second begins at one half.
    EXPECT_EQ(list->list_view_column_offset_fraction(2), 0.5f);
    EXPECT_EQ(list->list_view_column_width_fraction(1), 0.5f);
}

// ---- The stream ----

TYPED_TEST(generic_list_both_models, the_stream_holds_widths_count_and_typed_items)
{
    auto empty = make_list<TypeParam>(QStringLiteral("List"));
    // Three distinct values, so that a wrong order in the stream would show.
    empty->col_widths = {31, 32, 33};
    const QByteArray empty_stream = stream_of(*empty);
    // An empty list ends with three widths of 4 bytes and a count of 2 bytes, 14 in all. What
    // comes before is the part common to objects, and base is its length.
    const qsizetype base = empty_stream.size() - 14;
    QBuffer tail;
    tail.setData(empty_stream.mid(base));
    tail.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_int32(tail), 31);
    EXPECT_EQ(read_int32(tail), 32);
    EXPECT_EQ(read_int32(tail), 33);
    EXPECT_EQ(read_int16(tail), 0);

    auto list = make_list<TypeParam>(QStringLiteral("List"));
    list->col_widths = {31, 32, 33};
    add_item(*list, QStringLiteral("only"));
    const QByteArray stream = stream_of(*list);
    // Both lists have the same name and widths, so their streams agree up to the count, which is
    // the first place where an item shows.
    ASSERT_EQ(stream.left(base + 12), empty_stream.left(base + 12));
    QBuffer items;
    items.setData(stream.mid(base + 12));
    items.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_int16(items), 1);
    char type_text[31];
    read_bytes(items, type_text, 31);
    // The type text fills a fixed field of 31 bytes: the 12 characters of "Keldo object" and 19
    // zeros. A reader can thus take it in before it knows the kind.
    EXPECT_EQ(QByteArray(type_text, 31), QByteArray("Keldo object") + QByteArray(19, '\0'));

    // The item's own stream follows directly.
    plain_item<TypeParam>* stored = dynamic_cast<plain_item<TypeParam>*>(list->item(0));
    QBuffer own;
    own.open(QIODevice::WriteOnly);
    stored->store_config(own);
    // The item begins behind 12 bytes of widths, 2 of count and 31 of type text. Comparing with
    // the whole rest also shows that nothing follows the last item.
    EXPECT_EQ(stream.mid(base + 12 + 2 + 31), own.data());
}

TYPED_TEST(generic_list_both_models, a_stored_list_reads_back_in_order_whatever_the_current_row)
{
    auto list = make_list<TypeParam>(QStringLiteral("Stored list"));
    list->col_widths = {25, 140, 90};
    add_item(*list, QStringLiteral("alpha")).color_in_list = 0x00123456;
    auto& spectrum = dynamic_cast<spectrum_item<TypeParam>&>(
        add_item(*list, QStringLiteral("beta"), QStringLiteral("Single data column field")));
    // Sets the number of points first, so that it agrees with the three values assigned next.
    spectrum.change_no_points(3);
    spectrum.y_data = {1.5f, 2.5f, 3.5f};
    add_item(*list, QStringLiteral("gamma"));
    const QByteArray stream = stream_of(*list);

    auto copy = make_list<TypeParam>(QStringLiteral("Other"));
    // Present before the load and gone after it: reading replaces the contents, unlike
    // append_action.
    add_item(*copy, QStringLiteral("replaced"));
    // In row 1 new_item would put each object before the first, so a load that followed the
    // current row would bring the three items back reversed.
    copy->grid_row = 1;
    copy->grid_col = 2;
    load_from(*copy, stream);

    EXPECT_EQ(copy->name(), QStringLiteral("Stored list"));
    EXPECT_EQ(item_names(*copy), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(copy->row_count, 4);
    EXPECT_EQ(copy->grid_row, 1);
    // The column was 2 before the load, so this shows that reading puts the current cell back to
    // the first column.
    EXPECT_EQ(copy->grid_col, 1);
    EXPECT_EQ(copy->col_widths, (std::vector<int32_t>{25, 140, 90}));
    EXPECT_EQ(copy->item(0)->color_in_list, 0x00123456u);
    auto* loaded = dynamic_cast<spectrum_item<TypeParam>*>(copy->item(1));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->y_data, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    // Storing the loaded list again must give the same bytes, which also covers what the checks
    // above do not name.
    EXPECT_EQ(stream_of(*copy), stream);

    // The temporary list lives until the end of this statement, and stream_of returns bytes of its
    // own, so nothing refers to it later.
    load_from(*copy, stream_of(*make_list<TypeParam>(QStringLiteral("Empty"))));
    EXPECT_EQ(copy->count(), 0);
    // An empty list still counts two rows, the header and one blank row.
    EXPECT_EQ(copy->row_count, 2);
}

TYPED_TEST(generic_list_both_models, streams_before_generation_2_13_hold_no_widths)
{
    auto list = make_list<TypeParam>(QStringLiteral("Old list"));
    add_item(*list, QStringLiteral("one"));
    QByteArray with_widths;
    QByteArray without_widths;
    {
        // Within the scope the list is written as a program of that generation would write it;
        // 2.13 is the first to store widths.
        const program_generation_scope generation(2.13f);
        with_widths = stream_of(*list);
    }
    {
        const program_generation_scope generation(2.12f);
        without_widths = stream_of(*list);
    }
    // The difference is the three widths of 4 bytes each.
    EXPECT_EQ(with_widths.size() - without_widths.size(), 12);

    auto copy = make_list<TypeParam>(QStringLiteral("Copy"));
    copy->col_widths = {7, 8, 9};
    // The generation passed has to match the one the bytes were written in. Read as a newer
    // stream, the first 12 bytes behind the object's part would be taken for widths.
    load_from(*copy, without_widths, 2.12f);
    EXPECT_EQ(item_names(*copy), QStringList{"one"});
    // Nothing in the stream speaks of widths, so the list keeps the ones it had.
    EXPECT_EQ(copy->col_widths, (std::vector<int32_t>{7, 8, 9}));
}

TYPED_TEST(generic_list_both_models, stored_widths_of_500_and_more_are_taken_only_by_the_newer_model)
{
    auto list = make_list<TypeParam>(QStringLiteral("Wide"));
    // One value just below the limit, one on it and one above.
    list->col_widths = {499, 500, 900};
    const QByteArray stream = stream_of(*list);
    auto copy = make_list<TypeParam>(QStringLiteral("Copy"));
    copy->col_widths = {1, 2, 3};
    load_from(*copy, stream);
    // The older model judges each width by itself: it takes 499 and keeps its own 2 and 3 in place
    // of 500 and 900. The newer one takes all three.
    const std::vector<int32_t> taken =
        is_form<TypeParam> ? std::vector<int32_t>{499, 2, 3} : std::vector<int32_t>{499, 500, 900};
    EXPECT_EQ(copy->col_widths, taken);
}

// A stored list whose second item is of a kind the reading list does not know.
template <class List>
QByteArray stream_with_unknown_kind()
{
    auto writer = make_list<List>(QStringLiteral("Writer"));
    add_item(*writer, QStringLiteral("known"));
    // The text is changed after the item was made, since new_item would refuse this kind. The item
    // writes it into the stream, where no reading list finds a match.
    add_item(*writer, QStringLiteral("unknown")).type_spec = type_name(QStringLiteral("Mystery kind"));
    // Follows the unknown item, so the failure falls in the middle of the stream, after one good
    // item and before another.
    add_item(*writer, QStringLiteral("behind"));
    return stream_of(*writer);
}

TYPED_TEST(generic_list_both_models, an_unknown_kind_in_a_stream_fails_the_load_and_keeps_the_list)
{
    auto list = make_list<TypeParam>(QStringLiteral("Intact"));
    // The kind has to be registered before add_item asks for it, or no item would be created.
    list->item_kinds.push_back(make_item_kind<counted<TypeParam>>(counted_kind));
    add_item(*list, QStringLiteral("first"), counted_kind).color_in_list = 0x00010203;
    add_item(*list, QStringLiteral("second"), counted_kind);
    // Row, widths and a colour get values of their own, so a load that reset them before failing
    // would be noticed.
    list->grid_row = 2;
    list->col_widths = {11, 12, 13};
    const QByteArray before = stream_of(*list);
    const int freed_before = counted<TypeParam>::freed;

    // load_config reports the failure by an exception. It may change the list for good only once
    // the whole stream has been read.
    EXPECT_ANY_THROW(load_from(*list, stream_with_unknown_kind<TypeParam>()));

    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Warning: Object of type Mystery kind could not be created!")));
    // An unchanged count shows that the list still holds its original objects and not copies
    // rebuilt after the failure.
    EXPECT_EQ(counted<TypeParam>::freed, freed_before);
    EXPECT_EQ(list->name(), QStringLiteral("Intact"));
    EXPECT_EQ(item_names(*list), (QStringList{"first", "second"}));
    EXPECT_EQ(list->row_count, 3);
    EXPECT_EQ(list->grid_row, 2);
    // Covers the widths too: the stream that failed carried the writer's widths, and the list must
    // still have 11, 12 and 13.
    EXPECT_EQ(stream_of(*list), before);
}

TYPED_TEST(generic_list_both_models, a_list_file_with_an_unknown_kind_does_not_load)
{
    const QString path = list_file(QStringLiteral("unknown_kind.q98"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A list file is the generation as a single-precision number followed by the list stream.
        // The block closes the file, and so writes it out, before it is loaded.
        write_single(file, program_object_version);
        const QByteArray stream = stream_with_unknown_kind<TypeParam>();
        ASSERT_EQ(file.write(stream), stream.size());
    }
    auto list = make_list<TypeParam>(QStringLiteral("Intact"));
    add_item(*list, QStringLiteral("kept"));

    // The file function turns the failure into a return value, where load_config itself throws.
    EXPECT_FALSE(list->loadfromfile(path));
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Warning: Object of type Mystery kind could not be created!")));
    EXPECT_EQ(list->name(), QStringLiteral("Intact"));
    EXPECT_EQ(item_names(*list), QStringList{"kept"});
}

// ---- Appending from a list file ----

template <class List>
QString saved_list(const QString& file_name, const QString& list_name, const QStringList& items)
{
    auto stored = make_list<List>(list_name);
    for (const QString& name : items)
        add_item(*stored, name);
    const QString path = list_file(file_name);
    // A failed save shows up here, not later as a puzzling error in the test that reads the file.
    EXPECT_TRUE(stored->savetofile(path));
    return path;
}

TYPED_TEST(generic_list_both_models, appending_a_list_file_puts_its_items_behind_the_present_ones)
{
    const QString path = saved_list<TypeParam>(QStringLiteral("three.q98"), QStringLiteral("Appended list"),
                                               {"new1", "new2", "new3"});
    auto list = make_list<TypeParam>(QStringLiteral("Present"));
    add_item(*list, QStringLiteral("old1"));
    add_item(*list, QStringLiteral("old2"));
    list->col_widths = {40, 41, 42};
    // Row 1 would be the place for a new item. The appended ones must go behind "old2" all the
    // same, and in the order of the file.
    list->grid_row = 1;
    set_list_file(*list, path);

    EXPECT_TRUE(list->append_action());
    EXPECT_EQ(item_names(*list), (QStringList{"old1", "old2", "new1", "new2", "new3"}));
    // The list takes over the name stored in the file but keeps its own current row and widths,
    // whatever the file says about them.
    EXPECT_EQ(list->name(), QStringLiteral("Appended list"));
    EXPECT_EQ(list->row_count, 6);
    EXPECT_EQ(list->grid_row, 1);
    EXPECT_EQ(list->col_widths, (std::vector<int32_t>{40, 41, 42}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TYPED_TEST(generic_list_both_models, appending_reports_failures_and_keeps_the_list)
{
    auto list = make_list<TypeParam>(QStringLiteral("Present"));
    add_item(*list, QStringLiteral("old1"));
    add_item(*list, QStringLiteral("old2"));
    // Taken once and compared after each failing file, so damage from an earlier round would show
    // as well.
    const QByteArray before = stream_of(*list);

    // A list file of a younger generation.
    const QString younger = saved_list<TypeParam>(QStringLiteral("younger.q98"), QStringLiteral("Young"), {"x"});
    {
        QFile file(younger);
        // Opened for reading and writing so that the content stays; opening for writing alone
        // would cut the file to nothing.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Overwrites just the number at the start with 9.0, above the program's generation, and
        // leaves the list behind it intact.
        write_single(file, 9.0f);
    }
    // A list file cut short in its last item.
    const QString complete = saved_list<TypeParam>(QStringLiteral("cut.q98"), QStringLiteral("Cut"), {"a", "b"});
    // Three bytes less break off item "b" while "a" is complete. An item already read must
    // therefore be dropped again when a later one fails.
    ASSERT_TRUE(QFile::resize(complete, QFileInfo(complete).size() - 3));
    // A list file with an item of an unknown kind.
    const QString unknown = list_file(QStringLiteral("mystery.q98"));
    {
        QFile file(unknown);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        write_single(file, program_object_version);
        file.write(stream_with_unknown_kind<TypeParam>());
    }

    struct failing_file {
        QString path;
        QString message;
    };
    // The files that cannot be read share this message with their path. The younger file has a
    // message of its own, because it is turned down for its generation.
    const QString cannot = QStringLiteral("Error: Objects could not be appended from ");
    for (const failing_file& failing :
         {failing_file{younger, QStringLiteral("Error: Object version in file younger than program version!")},
          failing_file{complete, cannot + complete + u'!'}, failing_file{unknown, cannot + unknown + u'!'},
          failing_file{list_file(QStringLiteral("missing.q98")),
                       cannot + list_file(QStringLiteral("missing.q98")) + u'!'}}) {
        // Clears the messages of the previous round, so the last one belongs to this file.
        scripted_dialogs().clear();
        set_list_file(*list, failing.path);
        EXPECT_FALSE(list->append_action()) << failing.path.toStdString();
        // Looks at the last message alone, since the unknown kind is also warned about earlier.
        // Without any message value() gives an empty string, and the check fails without reading
        // out of range.
        EXPECT_EQ(scripted_dialogs().messages().value(scripted_dialogs().messages().size() - 1), failing.message);
        EXPECT_EQ(list->name(), QStringLiteral("Present"));
        EXPECT_EQ(item_names(*list), (QStringList{"old1", "old2"}));
        EXPECT_EQ(list->row_count, 3);
        EXPECT_EQ(stream_of(*list), before);
    }
}

// ---- Deleting, moving, clearing ----

// The topmost owner of a model, answering deletion requests; the older model's is the list's
// parent window.
template <class Root>
class deciding_owner final : public Root {
public:
    // The two roots want different constructor arguments, a parent window or a name, and make_root
    // supplies the right one.
    deciding_owner() : Root(make_root()) {}
    bool delete_ok(generic_keldo_object* the_object) override
    {
        asked_about = the_object;
        // An owner with a reason shows it itself while answering. The list must then add no
        // message of its own, which the deletion test checks.
        if (!answer && !reason.isEmpty())
            show_message(reason);
        return answer;
    }
    bool answer = true;
    // What the model says when it refuses; nothing when empty.
    QString reason;
    generic_keldo_object* asked_about = nullptr;

private:
    static auto make_root()
    {
        // The branches return different types. This works because if constexpr drops the one not
        // taken, leaving a single type for auto.
        if constexpr (Root::old_model)
            return static_cast<QWidget*>(nullptr);
        else
            return QStringLiteral("Model");
    }
};

// Links the list to its owner in the way of its model: by the parent window in the older one, by
// the owner field in the newer one.
template <class List>
std::unique_ptr<List> make_owned_list(deciding_owner<plain_item<List>>& model)
{
    if constexpr (is_form<List>) {
        return std::make_unique<Tgeneric_list>(&model);
    } else {
        auto list = std::make_unique<nv_generic_list>(QStringLiteral("List"));
        list->owner = &model;
        return list;
    }
}

TYPED_TEST(generic_list_both_models, deleting_asks_the_model_and_keeps_the_current_row_in_the_table)
{
    // Declared before the list and so destroyed after it. The older list is the model's Qt child
    // and is also held by a unique_ptr, so the pointer has to free it first.
    deciding_owner<plain_item<TypeParam>> model;
    auto list = make_owned_list<TypeParam>(model);
    for (const char* name : {"a", "b", "c"})
        add_item(*list, QLatin1String(name));

    model.answer = false;
    list->grid_row = 3;
    list->delete_item();
    // Row 3 is the item with index 2. The question went from the list up to its owner, with the
    // item and not the list as its subject.
    EXPECT_EQ(model.asked_about, list->item(2));
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"}));
    // The owner gave no reason, so the list itself tells the user that nothing was deleted.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Object could not be deleted!")});

    // A model that says why is the only one heard.
    scripted_dialogs().clear();
    model.reason = QStringLiteral("Object cannot be deleted - it is used by a fit parameter!");
    list->delete_item();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{model.reason});

    model.answer = true;
    list->delete_item();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b"}));
    EXPECT_EQ(list->row_count, 3);
    // The deleted item was in the last row. The current row moves from 3 to 2, so that it still
    // names an item.
    EXPECT_EQ(list->grid_row, 2);
}

TYPED_TEST(generic_list_both_models, deletions_free_the_items)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    list->item_kinds.push_back(make_item_kind<counted<TypeParam>>(counted_kind));
    for (const char* name : {"a", "b", "c", "d"})
        add_item(*list, QLatin1String(name), counted_kind);
    const int freed = counted<TypeParam>::freed;

    list->grid_row = 2;
    // Row 2 is "b"; once it is gone, "c" and "d" move up by one.
    list->delete_item();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "c", "d"}));
    list->grid_row = 3;
    // Row 3 is now "d". The next call then removes the last item, "c", whatever the current row,
    // and "a" is left.
    list->delete_item_no_question();
    list->delete_last_item_no_question();
    EXPECT_EQ(item_names(*list), QStringList{"a"});
    list->grid_row = 1;
    list->delete_item();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->row_count, 2);
    // With no items left, the current row stays at 1, the blank row, and does not fall to the
    // header.
    EXPECT_EQ(list->grid_row, 1);
    EXPECT_EQ(counted<TypeParam>::freed, freed + 4);

    // Nothing happens without an item in the current row.
    list->delete_item();
    list->delete_item_no_question();
    list->delete_last_item_no_question();

    for (const char* name : {"e", "f", "g"})
        add_item(*list, QLatin1String(name), counted_kind);
    list->grid_row = 3;
    // Frees the three items added since, which brings the count from 4 to 7, and puts the current
    // cell back to row 1, column 1.
    list->clear();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->row_count, 2);
    EXPECT_EQ(list->grid_row, 1);
    EXPECT_EQ(list->grid_col, 1);
    EXPECT_EQ(counted<TypeParam>::freed, freed + 7);

    add_item(*list, QStringLiteral("h"), counted_kind);
    // The list owns its items, so destroying it frees the one still in it.
    list.reset();
    EXPECT_EQ(counted<TypeParam>::freed, freed + 8);
}

TYPED_TEST(generic_list_both_models, the_list_agrees_to_a_deletion_when_every_item_does)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    // An empty list has nobody to object and agrees. No object is needed for the question, as
    // these items do not look at it.
    EXPECT_TRUE(list->delete_ok(nullptr));
    list->item_kinds.push_back(make_item_kind<counted<TypeParam>>(counted_kind));
    add_item(*list, QStringLiteral("willing"), counted_kind);
    auto& refusing = dynamic_cast<counted<TypeParam>&>(add_item(*list, QStringLiteral("refusing"), counted_kind));
    EXPECT_TRUE(list->delete_ok(nullptr));
    refusing.refuse = true;
    EXPECT_FALSE(list->delete_ok(nullptr));
    // Asks through the common base, the way a request climbing the owner chain arrives, and must
    // reach the list's own answer.
    EXPECT_FALSE(static_cast<generic_keldo_object&>(*list).delete_ok(nullptr));
}

TYPED_TEST(generic_list_both_models, moving_items_up_and_down)
{
    auto list = make_list<TypeParam>(QStringLiteral("List"));
    for (const char* name : {"a", "b", "c"})
        add_item(*list, QLatin1String(name));

    // The first item cannot go up and the last cannot go down. Both calls leave the order and the
    // current row alone.
    list->grid_row = 1;
    list->move_selected_item_up();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list->grid_row, 1);
    list->grid_row = 3;
    list->move_selected_item_down();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list->grid_row, 3);

    // The current row follows the moved item: "c" goes from row 3 to 2 and then to 1, so repeated
    // clicks keep moving the same item.
    list->move_selected_item_up();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(list->grid_row, 2);
    list->move_selected_item_up();
    EXPECT_EQ(item_names(*list), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(list->grid_row, 1);
    list->move_selected_item_down();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(list->grid_row, 2);
}

// A list kind that accepts every command.
template <class List>
class answering_list final : public List {
public:
    using List::List;
    // The extra list_operation parameter belongs to the list's versions. Overriding these leaves
    // the base object's operations as they are, which the test below checks by calling through the
    // base.
    bool object_command(const QString&, const QString&, list_operation = {}) override { return true; }
    bool process_command(const QString&, list_operation = {}) override { return true; }
};

TYPED_TEST(generic_list_both_models, object_commands_of_the_list_are_its_own)
{
    std::unique_ptr<TypeParam> list;
    // The constructors differ by model, so the object is made in two ways and then used through
    // the list type.
    if constexpr (is_form<TypeParam>)
        list = std::make_unique<answering_list<TypeParam>>();
    else
        list = std::make_unique<answering_list<TypeParam>>(QStringLiteral("List"));
    const QString object = QStringLiteral("x");
    const QString command = QStringLiteral("y");
    // Called without an operation, so the default argument is used, and the call still has to
    // reach the overriding class.
    EXPECT_TRUE(list->object_command(object, command));
    EXPECT_TRUE(list->process_command(command));
    // Through the base object the base object's operations answer.
    EXPECT_FALSE(static_cast<generic_keldo_object&>(*list).object_command(object, command));
    if constexpr (is_form<TypeParam>) {
        EXPECT_FALSE(static_cast<Tgeneric_keldo_object&>(*list).process_command(command));
    }
}

// ---- Report ----

// A workbook window that keeps the cells written and the sheets made.
class cell_window final : public quiet_report_window {
public:
    QStringList sheets;
    QString active;
    // Keyed by sheet, row and column, so cells of different sheets do not mix and a cell written
    // twice keeps the later text.
    std::map<std::tuple<QString, int, int>, QString> cells;
    int clears = 0;
    int updates = 0;

    bool select_sheet(const QString& sheet_name) override
    {
        // Fails for an unknown sheet, which tells the caller to create it first. Case is ignored,
        // as in the sheet search of the other report tests.
        if (!sheets.contains(sheet_name, Qt::CaseInsensitive))
            return false;
        active = sheet_name;
        return true;
    }
    void create_sheet(const QString& sheet_name) override { sheets << sheet_name; }
    void clear_sheet() override
    {
        ++clears;
        // Removes the cells of the active sheet alone, so a report has to select its sheet before
        // clearing or it would empty another one.
        std::erase_if(cells, [this](const auto& cell) { return std::get<0>(cell.first) == active; });
    }
    int active_sheet_index() const override { return int(sheets.indexOf(active)); }
    QString active_sheet_name() const override { return active; }
    void write_cell_text(const QString& sheet_name, int row, int col, const QString& text) override
    {
        cells[{sheet_name, row, col}] = text;
    }
    QString read_cell_text(const QString& sheet_name, int row, int col) override
    {
        // Uses find, because indexing the map would add an empty cell on each read and
        // window.cells.empty() could no longer be relied on.
        const auto found = cells.find({sheet_name, row, col});
        return found == cells.end() ? QString() : found->second;
    }
    bool cell_is_empty(const QString& sheet_name, int row, int col) override
    {
        // A cell holding an empty text counts as empty, just like one that was not written.
        return read_cell_text(sheet_name, row, col).isEmpty();
    }
    void grid_update() override { ++updates; }
    QString first_sheet_name() const override { return sheets.value(0); }
};

TYPED_TEST(generic_list_both_models, the_report_writes_the_table_onto_the_lists_sheet)
{
    auto list = make_list<TypeParam>(QStringLiteral("Materials"));
    add_item(*list, QStringLiteral("glass"));
    add_item(*list, QStringLiteral("silver"), QStringLiteral("Single data column field"));
    cell_window window;
    window.sheets << QStringLiteral("Sheet1");

    // Level 2 makes the sheet named after the list and refreshes the grid once, but writes no
    // cells.
    list->write_report(&window, 2);
    EXPECT_EQ(window.sheets, (QStringList{"Sheet1", "Materials"}));
    EXPECT_TRUE(window.cells.empty());
    EXPECT_EQ(window.updates, 1);

    list->write_report(&window, 1);
    EXPECT_EQ(window.sheets.size(), 2);
    // One clear over both reports. The rewritten table thus does not keep rows from an earlier,
    // longer one.
    EXPECT_EQ(window.clears, 1);
    const QString sheet = QStringLiteral("Materials");
    // The older model's table starts one row higher and dates the report one column further left.
    const int header = is_form<TypeParam> ? 3 : 4;
    const int time_column = is_form<TypeParam> ? 4 : 5;
    EXPECT_EQ(window.read_cell_text(sheet, 1, 1), sheet);
    EXPECT_FALSE(window.read_cell_text(sheet, 1, time_column).isEmpty());
    // Column 1 of the sheet is taken by the row names, so column n of the list stands in column n
    // + 1.
    EXPECT_EQ(window.read_cell_text(sheet, header, 2), QStringLiteral("Name"));
    EXPECT_EQ(window.read_cell_text(sheet, header, 3), QStringLiteral("Type"));
    EXPECT_EQ(window.read_cell_text(sheet, header + 1, 1), QStringLiteral("  1"));
    EXPECT_EQ(window.read_cell_text(sheet, header + 1, 2), QStringLiteral("glass"));
    EXPECT_EQ(window.read_cell_text(sheet, header + 2, 2), QStringLiteral("silver"));
    EXPECT_EQ(window.read_cell_text(sheet, header + 2, 3), QStringLiteral("Single data column field"));
    // The list has a name for the row behind the last item, "  3", but the report ends with the
    // last item and does not write it.
    EXPECT_EQ(window.read_cell_text(sheet, header + 3, 1), QString());
    EXPECT_EQ(window.updates, 2);
}

// ---- Tree entries ----

QStringList child_texts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

TYPED_TEST(generic_list_both_models, the_tree_node_lists_the_items_in_order)
{
    use_treeview = true;
    // Declared before the list, so the list and its items are destroyed while the tree and its
    // nodes still exist.
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Engine")});
    auto list = make_list<TypeParam>(QStringLiteral("Spectra"));
    // Added before the list has a node: it must get its entry when the node is made, while later
    // items get theirs as they are added.
    add_item(*list, QStringLiteral("a"));
    list->create_treeview_item(root);
    ASSERT_TRUE(list->my_tree_node);
    EXPECT_EQ(list->my_tree_node->text(0), QStringLiteral("Spectra"));
    EXPECT_EQ(object_of_tree_node(list->my_tree_node), static_cast<generic_keldo_object*>(list.get()));
    // Changes to the items may rebuild the entries below this node, and the user's open branch
    // must stay open through that. It is checked after the insertions, a move and a deletion.
    list->my_tree_node->setExpanded(true);

    add_item(*list, QStringLiteral("c"));
    // Row 2 holds "c", so the new item goes between "a" and "c" and its entry must appear there,
    // not at the end.
    list->grid_row = 2;
    list->new_item(plain_kind);
    rename_object(*list->item(1), QStringLiteral("b"));
    EXPECT_EQ(child_texts(list->my_tree_node), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(object_of_tree_node(list->my_tree_node->child(1)), list->item(1));
    // The link runs both ways: the node finds its object, and the object finds its node. Both have
    // to be renewed when the order changes.
    EXPECT_EQ(list->item(1)->my_tree_node, list->my_tree_node->child(1));

    // Moving "c" up gives a, c, b, and deleting row 1 removes "a", so the tree has to show c, b.
    list->grid_row = 3;
    list->move_selected_item_up();
    list->grid_row = 1;
    list->delete_item();
    EXPECT_EQ(child_texts(list->my_tree_node), (QStringList{"c", "b"}));
    EXPECT_TRUE(list->my_tree_node->isExpanded());

    // The stream is taken in full before the load begins, so a list can be read from its own
    // bytes.
    load_from(*list, stream_of(*list));
    EXPECT_EQ(child_texts(list->my_tree_node), (QStringList{"c", "b"}));
    list->clear();
    EXPECT_EQ(list->my_tree_node->childCount(), 0);
}

// An item that frees its own tree node when it goes, as an integral quantity does.
template <class Root>
class node_owning_item final : public Root {
public:
    using Root::Root;
    // Deleting a QTreeWidgetItem also takes it out of its parent. If the list had freed the node
    // already and left the pointer set, it would be freed a second time here.
    ~node_owning_item() override
    {
        // With the tree view off, such an item leaves its node pointer alone.
        if (use_treeview)
            delete this->my_tree_node;
    }
};

// Reading a list stream renames the list, which rebuilds its node while the items it replaces
// wait aside: each node is freed once.
TYPED_TEST(generic_list_both_models, a_list_read_over_items_that_free_their_tree_nodes_frees_each_node_once)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Engine")});
    const QString kind = QStringLiteral("Node owning object");
    auto list = make_list<TypeParam>(QStringLiteral("Quantities"));
    list->item_kinds.push_back(make_item_kind<node_owning_item<plain_item<TypeParam>>>(kind));
    add_item(*list, QStringLiteral("a"), kind);
    add_item(*list, QStringLiteral("b"), kind);
    list->create_treeview_item(root);
    const QByteArray stored = stream_of(*list);
    // The stored name now differs from the current one, so reading the stream really renames the
    // list and rebuilds its node.
    rename_object(*list, QStringLiteral("Renamed"));

    load_from(*list, stored);
    EXPECT_EQ(list->name(), QStringLiteral("Quantities"));
    EXPECT_EQ(child_texts(list->my_tree_node), (QStringList{"a", "b"}));
}

// ---- The window ----

// The window showing the list: the form itself, or the view of a shown list.
template <class List>
list_window& shown_window(List& list)
{
    if constexpr (is_form<List>) {
        list.show();
        return list;
    } else {
        // The newer list has its window parts only while a view exists, so it must be shown before
        // they are asked for. The returned reference is good until that view is deleted.
        list.show();
        return *list.window_parts();
    }
}

// Answers colour dialogs with a colour, or cancels them, while it lives.
class colour_answer {
public:
    // install_modal_runner returns the runner it replaces, which is kept here. The lambda copies
    // the colour, so it does not depend on the caller's variable.
    explicit colour_answer(std::optional<QColor> colour)
        : former_(install_modal_runner([colour](QDialog& dialog) {
              if (!colour)
                  return int(QDialog::Rejected);
              // The cast to a reference throws if another dialog than a colour dialog comes up, so
              // the answer cannot go to the wrong one unnoticed.
              dynamic_cast<QColorDialog&>(dialog).setCurrentColor(*colour);
              return int(QDialog::Accepted);
          }))
    {
    }
    // Puts the former runner back, which lets several answers follow each other in blocks of one
    // test.
    ~colour_answer() { install_modal_runner(former_); }
    // A copy would restore the former runner a second time, possibly over one installed since.
    colour_answer(const colour_answer&) = delete;
    colour_answer& operator=(const colour_answer&) = delete;

private:
    modal_runner former_;
};

TYPED_TEST(generic_list_both_models, the_grid_shows_the_table_and_follows_the_list)
{
    auto list = make_list<TypeParam>(QStringLiteral("Shown"));
    add_item(*list, QStringLiteral("one"));
    add_item(*list, QStringLiteral("two"));
    list_window& window = shown_window(*list);
    QAbstractItemModel* table = window.grid->model();
    // The grid keeps the names in its headers, so its model counts items from 0: row 1, column 0
    // of the model is row 2, column 1 of the list.
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
    EXPECT_EQ(table->headerData(1, Qt::Vertical).toString(), QStringLiteral("  2"));
    EXPECT_EQ(table->index(1, 0).data().toString(), QStringLiteral("two"));
    // Section 0 shows the list's column 1. The first width, col_widths[0], is for the column of
    // row names.
    EXPECT_EQ(window.grid->horizontalHeader()->sectionSize(0), list->col_widths[1]);

    add_item(*list, QStringLiteral("three"));
    EXPECT_EQ(table->rowCount(), 3);
    // Model cell (2, 1) becomes row 3, column 2 in the list, so the selection reaches the list
    // without a call by the test.
    window.grid->setCurrentIndex(table->index(2, 1));
    EXPECT_EQ(list->grid_row, 3);
    EXPECT_EQ(list->grid_col, 2);

    // Editing a name in the grid renames the item; only names can be edited.
    EXPECT_TRUE(table->flags(table->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table->flags(table->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(table->setData(table->index(0, 0), QStringLiteral("uno"), Qt::EditRole));
    EXPECT_EQ(list->item(0)->name(), QStringLiteral("uno"));

    list->clear();
    // The blank row of an empty list appears in the grid too, so the model does not drop to zero
    // rows.
    EXPECT_EQ(table->rowCount(), 1);
}

TYPED_TEST(generic_list_both_models, the_window_commands_act_on_the_current_row)
{
    auto list = make_list<TypeParam>(QStringLiteral("Commands"));
    // Set before the window is shown, so that the selection box offers these two texts and index 1
    // stands for the plain kind.
    list->type_selection_texts = {QStringLiteral("Single data column field"), plain_kind};
    for (const char* name : {"a", "b", "c"})
        add_item(*list, QLatin1String(name));
    list_window& window = shown_window(*list);
    QAbstractItemModel* table = window.grid->model();

    // Model row 1 is "b". The button puts the new item before it, with the kind chosen in the
    // selection box.
    window.grid->setCurrentIndex(table->index(1, 0));
    window.Type_selection->setCurrentIndex(1);
    EXPECT_EQ(list->last_type_selection_item, 1);
    window.New_button->click();
    EXPECT_EQ(item_names(*list), (QStringList{"a", new_item_name, "b", "c"}));
    EXPECT_EQ(table->rowCount(), 4);

    // Model row 3 is "c". The up button swaps it with "b" and the selection goes along to row 2,
    // so the down button afterwards moves the same item back.
    window.grid->setCurrentIndex(table->index(3, 0));
    window.speedbutton2->click();
    EXPECT_EQ(item_names(*list), (QStringList{"a", new_item_name, "c", "b"}));
    EXPECT_EQ(window.grid->currentIndex().row(), 2);
    window.speedbutton3->click();
    EXPECT_EQ(item_names(*list), (QStringList{"a", new_item_name, "b", "c"}));

    window.grid->setCurrentIndex(table->index(1, 0));
    window.delete_button->click();
    EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"}));

    {
        const colour_answer blue(QColor(0, 128, 255));
        // After the deletion the current row is "b" at index 1, and that item gets the colour.
        window.Color1->trigger();
    }
    EXPECT_EQ(list->item(1)->color_in_list, rgb_color(0, 128, 255));
    {
        // A cancelled dialog must leave the item as it was, so "c" still has its default colour.
        const colour_answer cancelled(std::nullopt);
        window.grid->setCurrentIndex(table->index(2, 0));
        window.Color1->trigger();
    }
    EXPECT_EQ(list->item(2)->color_in_list, button_face_colour);

    window.delete_all_item->trigger();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(table->rowCount(), 1);
}

// Every route by which the user frees items asks before anything goes: the running works that
// hold the list or an item, then the model for each item. The first that refuses says why, and
// the list keeps every item.
TYPED_TEST(generic_list_both_models, every_route_that_frees_items_asks_every_holder_first)
{
    // Holds a single item, so opening it over the three present ones leaves a count the test can
    // tell from an unchanged list.
    const QString one = saved_list<TypeParam>(QStringLiteral("one.q98"), QStringLiteral("List"), {"x"});
    deciding_owner<plain_item<TypeParam>> model;
    auto list = make_owned_list<TypeParam>(model);
    list_window& window = shown_window(*list);
    // The texts double as the action named in the refusal, so they have to match the wording the
    // window uses for each command.
    const std::pair<QString, std::function<void()>> routes[] = {
        {QStringLiteral("Delete"),
         [&] {
             window.grid->setCurrentIndex(window.grid->model()->index(1, 0));
             window.delete_button->click();
         }},
        {QStringLiteral("Delete all"), [&] { window.delete_all_item->trigger(); }},
        {QStringLiteral("Opening a file"),
         [&] {
             // The file is queued inside the route, because the loop clears the scripted dialogs
             // just before it calls the route.
             scripted_dialogs().queue_file(one);
             dynamic_cast<object_form&>(window).Open1->trigger();
         }},
    };
    enum class holder { none, model, work_on_an_item, work_on_the_list };
    const QString waiting = QStringLiteral("the test's wait");
    for (const auto& [action, route] : routes) {
        // The round without a holder comes last. It shows that the same route does free items when
        // nobody objects.
        for (const holder by : {holder::model, holder::work_on_an_item, holder::work_on_the_list, holder::none}) {
            // The model may still be refusing from the round before. clear() empties the list
            // without asking it, whereas the menu command asks first.
            list->clear();
            for (const char* name : {"a", "b", "c"})
                add_item(*list, QLatin1String(name));
            model.answer = by != holder::model;
            // The work counts as running as long as this object lives, and it ends with the round,
            // before the list is filled again.
            std::optional<running_work> work;
            if (by == holder::work_on_an_item)
                work.emplace(waiting, std::vector<const void*>{list->item(1)});
            // The holds are untyped addresses. The list must therefore be given by the address it
            // is known under, which list_object() supplies.
            if (by == holder::work_on_the_list)
                work.emplace(waiting, std::vector<const void*>{&list->list_object()});
            scripted_dialogs().clear();
            route();
            if (by == holder::none) {
                // Deleting leaves two items, deleting all leaves none, and opening the file leaves
                // one, so below three fits each route.
                EXPECT_LT(list->count(), 3) << action.toStdString();
                EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << action.toStdString();
                continue;
            }
            EXPECT_EQ(item_names(*list), (QStringList{"a", "b", "c"})) << action.toStdString() << int(by);
            // In the rounds with a running work the model agrees, so the text must come from the
            // work and name both the action and what is waiting.
            const QString said = by == holder::model ? QStringLiteral("Object could not be deleted!")
                                                     : refused_while_running_text(action, waiting);
            // Exactly one message: once one holder has refused, the others are not heard as well.
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{said}) << action.toStdString() << int(by);
        }
    }
}

TYPED_TEST(generic_list_both_models, a_right_click_on_a_row_shows_its_item)
{
    auto list = make_list<TypeParam>(QStringLiteral("Clicked"));
    add_item(*list, QStringLiteral("a"));
    add_item(*list, QStringLiteral("b"));
    list_window& window = shown_window(*list);
    // Makes room for both rows and columns, so that the point computed next lies in the visible
    // part.
    window.grid->resize(300, 200);
    const QPoint on_b = window.grid->visualRect(window.grid->model()->index(1, 1)).center();

    // Sent to the viewport and not the grid, because visualRect gives positions in viewport
    // coordinates.
    QTest::mouseClick(window.grid->viewport(), Qt::RightButton, Qt::NoModifier, on_b);
    // The right button also makes the clicked cell the current one, before the item of that row is
    // shown.
    EXPECT_EQ(list->grid_row, 2);
    EXPECT_EQ(list->grid_col, 2);
    if constexpr (is_form<TypeParam>) {
        EXPECT_TRUE(dynamic_cast<QWidget*>(list->item(1))->isVisible());
        // The other item must stay closed: the click opens the item of its own row.
        EXPECT_FALSE(dynamic_cast<QWidget*>(list->item(0))->isVisible());
    } else {
        EXPECT_TRUE(dynamic_cast<nv_generic_keldo_object*>(list->item(1))->visible());
        EXPECT_FALSE(dynamic_cast<nv_generic_keldo_object*>(list->item(0))->visible());
    }
}

TYPED_TEST(generic_list_both_models, the_grid_paints_rows_in_their_colours)
{
    auto list = make_list<TypeParam>(QStringLiteral("Painted"));
    add_item(*list, QStringLiteral("red")).color_in_list = rgb_color(255, 0, 0);
    add_item(*list, QStringLiteral("green")).color_in_list = rgb_color(0, 160, 0);
    list_window& window = shown_window(*list);
    window.grid->resize(400, 200);
    QAbstractItemModel* table = window.grid->model();
    // Makes one cell of the green row current, so that row shows both the plain and the inverted
    // colour.
    window.grid->setCurrentIndex(table->index(1, 1));

    // Grabbing the viewport gives a picture with the same origin as visualRect, so cell positions
    // can be used in it directly.
    const QImage picture = window.grid->viewport()->grab().toImage();
    // Right in the cell, away from its text, inside what the viewport shows.
    const auto fill_point = [&](int row, int column) {
        // A cell may reach past the right edge of the viewport. Its edge is limited to the
        // picture, so the pixel read always lies inside.
        const QRect cell = window.grid->visualRect(table->index(row, column));
        return QPoint(std::min(cell.right(), picture.width() - 1) - 3, cell.center().y());
    };
    const auto colour_at = [&](int row, int column) { return picture.pixelColor(fill_point(row, column)); };
    EXPECT_EQ(colour_at(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(1, 0), QColor(0, 160, 0));
    // The current cell is inverted.
    EXPECT_EQ(colour_at(1, 1), QColor(255, 95, 255));

    list->clear();
    const QImage empty = window.grid->viewport()->grab().toImage();
    // Without items the blank row remains and is painted in the button face colour, so nothing of
    // the old row colours is left.
    EXPECT_EQ(empty.pixelColor(fill_point(0, 1)), to_qcolor(color_to_rgb(button_face_colour)));
}

TYPED_TEST(generic_list_both_models, appending_from_the_menu_asks_for_the_file)
{
    const QString path =
        saved_list<TypeParam>(QStringLiteral("menu.q98"), QStringLiteral("From menu"), {"m1", "m2"});
    auto list = make_list<TypeParam>(QStringLiteral("Present"));
    add_item(*list, QStringLiteral("p"));
    list_window& window = shown_window(*list);

    // A cancelled file dialog must leave the list as it is and not append from a file named
    // earlier.
    scripted_dialogs().queue_cancel();
    window.append_item->trigger();
    EXPECT_EQ(item_names(*list), QStringList{"p"});

    scripted_dialogs().queue_file(path);
    window.append_item->trigger();
    EXPECT_EQ(item_names(*list), (QStringList{"p", "m1", "m2"}));
    EXPECT_EQ(list->name(), QStringLiteral("From menu"));
    EXPECT_EQ(shown_window(*list).grid->model()->rowCount(), 3);
    if constexpr (!is_form<TypeParam>) {
        // The newer list remembers the chosen path as its configuration file name, the place
        // set_list_file writes to.
        EXPECT_EQ(list->configuration_filename, path);
    }
}

TEST(nv_generic_list, the_view_comes_and_goes_with_the_lists_grid_settings)
{
    nv_generic_list list(QStringLiteral("Viewed"));
    EXPECT_EQ(list.col_widths, (std::vector<int32_t>{30, 100, 100}));
    // A fresh list counts the header and the blank row, although it has no item.
    EXPECT_EQ(list.row_count, 2);
    add_item(list, QStringLiteral("a"));
    add_item(list, QStringLiteral("b"));
    list.last_type_selection_item = 2;
    // Beyond the two items on purpose: the view then marks its last row, index 1, while the list
    // keeps its 5 until the view hands its settings back.
    list.grid_row = 5;

    list.show();
    auto* view = dynamic_cast<Tv_generic_list*>(list.v_object.data());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Viewed"));
    EXPECT_EQ(view->Type_selection->count(), 3);
    // The stored index 2 picks the last of the three kinds a new list offers by default.
    EXPECT_EQ(view->Type_selection->currentText(), QStringLiteral("Generic keldo object"));
    EXPECT_EQ(view->grid->currentIndex().row(), 1);
    EXPECT_EQ(view->grid->verticalHeader()->width(), 30);
    EXPECT_EQ(list.grid_row, 5);
    EXPECT_FALSE(view->focusWidget() && view->focusWidget()->hasFocus());

    // A width the user drags goes to the list; fitted widths do not.
    drag_column_border(*view->grid, 1, 60);
    const int dragged = view->grid->horizontalHeader()->sectionSize(1);
    // Makes sure the drag took effect. Otherwise the width of 100 would be kept, and the
    // comparison after hiding would prove nothing.
    ASSERT_GT(dragged, 100);
    view->grid->setCurrentIndex(view->grid->model()->index(0, 1));
    view->Type_selection->setCurrentIndex(0);
    // Hiding copies the grid's state into the list. Model cell (0, 1) becomes row 1, column 2, and
    // section 1 becomes col_widths[2].
    list.hide();
    EXPECT_FALSE(list.v_object);
    EXPECT_EQ(list.col_widths[2], dragged);
    // The names column was not dragged, so its stored width is still the default.
    EXPECT_EQ(list.col_widths[0], 30);
    EXPECT_EQ(list.grid_row, 1);
    EXPECT_EQ(list.grid_col, 2);
    EXPECT_EQ(list.last_type_selection_item, 0);

    list.show();
    // The former view was given up on hiding, so the pointer is fetched again before it is used.
    view = dynamic_cast<Tv_generic_list*>(list.v_object.data());
    ASSERT_TRUE(view);
    // The new view starts from the settings saved by the old one, including the dragged width.
    EXPECT_EQ(view->grid->horizontalHeader()->sectionSize(1), dragged);
    EXPECT_EQ(view->grid->model()->rowCount(), 2);
}

TEST(nv_generic_list, a_hidden_lists_window_going_later_no_longer_shows_the_list)
{
    // Held by pointer so that the list can be destroyed while its former window is still waiting
    // to be deleted.
    auto list = std::make_unique<nv_generic_list>(QStringLiteral("Short lived"));
    add_item(*list, QStringLiteral("a"));
    list->show();
    const QPointer<Tv_generic_list> view = dynamic_cast<Tv_generic_list*>(list->v_object.data());
    ASSERT_TRUE(view);
    list->hide();
    ASSERT_TRUE(view);
    // The view cuts its link as soon as the list is hidden. From then on its grid has no rows and
    // does not ask the list for anything.
    EXPECT_EQ(view->shown_list(), nullptr);
    EXPECT_EQ(view->grid->model()->rowCount(), 0);

    list.reset();
    // With the list destroyed, a question to the model must be answered without reaching for it. A
    // widget that still gets events before its deletion may ask just this.
    view->grid->model()->flags(view->grid->model()->index(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

TEST(Tgeneric_list, the_form_carries_the_list_controls)
{
    Tgeneric_list list;
    EXPECT_EQ(list.col_widths, (std::vector<int32_t>{20, 117, 281}));
    EXPECT_EQ(list.OpenDialog1.filter, QStringLiteral("Keldo 98 object|*.q98|All files|*.*"));
    // isHidden() is true for a widget hidden explicitly, even if the form has not been shown, so
    // this tells hidden buttons from ones that merely are not visible yet.
    EXPECT_TRUE(list.printerbutton->isHidden());
    EXPECT_TRUE(list.printersetupbutton->isHidden());
    EXPECT_FALSE(list.Duplicate1->isVisible());
    EXPECT_FALSE(list.test___1->isVisible());
    EXPECT_EQ(list.append_item->objectName(), QStringLiteral("Appendobjects"));
    EXPECT_EQ(list.delete_all_item->objectName(), QStringLiteral("Deleteall_menu_item"));
    EXPECT_TRUE(list.File1->actions().contains(list.append_item));
    EXPECT_TRUE(list.File1->actions().contains(list.Pagesetup1));
    EXPECT_EQ(list.New_button->toolTip(), QStringLiteral("Create new object"));
    EXPECT_EQ(list.speedbutton3->toolTip(), QStringLiteral("Move selected object down"));
    // The older list offers no kinds by itself, unlike the newer one with three. new_item still
    // knows the plain kind.
    EXPECT_EQ(list.Type_selection->count(), 0);

    // A plain object of the older model stores the type text "Keldo object" and reads back.
    list.new_item(plain_kind);
    Tgeneric_list copy;
    load_from(copy, stream_of(list));
    EXPECT_EQ(copy.count(), 1);

    // A double click on a cell colours its row.
    list.show();
    // The cell has a place only once the window is built and shown, so the position is computed
    // after show().
    const QPoint on_item = list.grid->visualRect(list.grid->model()->index(0, 1)).center();
    {
        const colour_answer teal(QColor(0, 128, 128));
        // The double click follows a click on the cell.
        QTest::mouseClick(list.grid->viewport(), Qt::LeftButton, Qt::NoModifier, on_item);
        QTest::mouseDClick(list.grid->viewport(), Qt::LeftButton, Qt::NoModifier, on_item);
    }
    EXPECT_EQ(list.item(0)->color_in_list, rgb_color(0, 128, 128));
}

// The window is built when it is first shown, not when the list is made or read, and then shows
// the list as it is at that moment, with the menus in the order the classes add them.
TEST(Tgeneric_list, the_window_is_built_on_first_show_from_the_lists_state_then)
{
    Tgeneric_list source;
    source.new_item(plain_kind);
    source.new_item(plain_kind);
    source.new_item(plain_kind);
    Tgeneric_list list;
    // Reading must fill the list without building its window, which the check before show()
    // confirms.
    load_from(list, stream_of(source));
    // Past the three items. When the window is built, the grid settles on the last row, model
    // index 2.
    list.grid_row = 9;
    list.last_type_selection_item = 1;
    // Changed after the list was read and before it is shown. The selection box has to offer these
    // texts, with index 1 as the current one.
    list.type_selection_texts = QStringList{QStringLiteral("first"), QStringLiteral("second")};
    EXPECT_FALSE(list.window_built());

    list.show();
    ASSERT_TRUE(list.window_built());
    EXPECT_TRUE(list.grid->isVisible());
    EXPECT_TRUE(list.MainMenu1->isVisible());
    EXPECT_EQ(list.grid->model()->rowCount(), 3);
    EXPECT_EQ(list.grid->currentIndex().row(), 2);
    EXPECT_EQ(list.Type_selection->currentText(), QStringLiteral("second"));
    // Collected in menu bar order, because each class of the form adds its own entries behind
    // those of its base.
    QStringList top_level;
    for (const QAction* action : list.MainMenu1->actions())
        top_level << action->text();
    EXPECT_EQ(top_level, (QStringList{"&File", "&Update", "&?", "New", "Edit", "Duplicate", "Color", "Delete",
                                      "Delete all", "test"}));
    // The list's entries close the File menu: a separator, then appending, then the page setup
    // moved to the end.
    EXPECT_EQ(list.File1->actions().mid(list.File1->actions().size() - 3),
              (QList<QAction*>{list.file_separator, list.append_item, list.Pagesetup1}));
}

// Every way to a window never shown builds it first, with the list as it is then: shown alone or
// inside another window, drawn into a picture, asked for its client area. Reading, saving, keeping
// the grid's settings and the events its widgets post leave it unbuilt, and a built window saves
// the same bytes.
TEST(Tgeneric_list, every_way_to_a_window_never_shown_builds_it_first)
{
    Tgeneric_list source;
    for (int i = 0; i < 3; ++i)
        source.new_item(plain_kind);
    const QByteArray saved = stream_of(source);
    // Each way gets the list and a host window, though just one uses the host, so that a single
    // loop can run them all.
    const struct {
        const char* way;
        std::function<void(Tgeneric_list&, QWidget&)> reach;
    } ways[] = {
        {"shown", [](Tgeneric_list& list, QWidget&) { list.show(); }},
        {"shown inside another window",
         [](Tgeneric_list& list, QWidget& host) {
             // Becoming a child alone does not show the list; it is the host's show() that reaches
             // it, not a call to the list's own show().
             list.setParent(&host);
             host.show();
         }},
        {"drawn into a picture", [](Tgeneric_list& list, QWidget&) { list.grab(); }},
        {"asked for its client area", [](Tgeneric_list& list, QWidget&) { list.client_area(); }},
    };
    for (const auto& [way, reach] : ways) {
        SCOPED_TRACE(way);
        // Declared before the list, so a list that became its child is freed by the unique_ptr
        // first and not deleted again by the host.
        QWidget host;
        auto list = std::make_unique<Tgeneric_list>();
        load_from(*list, saved);
        list->grid_row = 2;
        // With no grid built there is nothing to copy back. The row set just before must survive,
        // so that the grid later starts at model row 1.
        list->save_grid_settings();
        // Widgets post events to themselves when created. Handling them here shows that they do
        // not set off the building.
        QCoreApplication::sendPostedEvents();
        const QByteArray unbuilt = stream_of(*list);
        EXPECT_FALSE(list->window_built());

        reach(*list, host);
        ASSERT_TRUE(list->window_built());
        // The menu bar follows the window: visible where it was shown, and not visible where it
        // was just drawn or asked for its area.
        EXPECT_EQ(list->isVisible(), list->MainMenu1->isVisible());
        EXPECT_EQ(list->MainMenu1->geometry().topLeft(), QPoint(0, 0));
        // The client area begins below the menu bar and the panel with the controls, whichever way
        // the window came to be built.
        EXPECT_EQ(list->client_area().top(), list->MainMenu1->height() + list->Panel2->height());
        EXPECT_EQ(list->grid->model()->rowCount(), 3);
        EXPECT_EQ(list->grid->currentIndex().row(), 1);
        if (!list->isVisible()) {
            // Compared where the window was built without being shown: building it must not change
            // what the list stores.
            EXPECT_EQ(stream_of(*list), unbuilt);
        }
    }
}

// A new object window keeps its client area of 584 x 348 below the menu bar, built or not.
TEST(Tgeneric_keldo_object, the_new_windows_height_leaves_the_client_area_below_the_menu_bar)
{
    Tgeneric_keldo_object object;
    // Read first, because the check in the next line then shows that asking for the height does
    // not build the window.
    const int unbuilt_height = object.height();
    EXPECT_FALSE(object.window_built());
    EXPECT_EQ(unbuilt_height - object.MainMenu1->height(), 348);
    // Asked again after the menu bar was measured: the height had room for the bar from the start
    // and must not shift.
    EXPECT_EQ(object.height(), unbuilt_height);
}

TYPED_TEST(generic_list_both_models, menu_captions_come_from_the_word_table)
{
    auto list = make_list<TypeParam>(QStringLiteral("Translated"));
    add_item(*list, QStringLiteral("a"));
    list_window& window = shown_window(*list);
    // Reads the texts anew on each call, so the same lambda serves before and after the
    // translation.
    const auto captions = [&window] {
        return QStringList{window.append_item->text(), window.New2->text(), window.Edit1->text(),
                           window.Delete1->text(), window.delete_all_item->text(), window.Color1->text()};
    };
    const QStringList as_created{"Append objects from file", "New", "Edit", "Delete", "Delete all", "Color"};
    EXPECT_EQ(captions(), as_created);

    create_translations();
    const auto german = [](const QString& key_word, const QString& entry) {
        // The new word goes to the end of the table, so back() is the row just added. Column 2 is
        // the one read while language is 2.
        translations->new_word(key_word);
        translations->meine_liste.back()[2] = entry;
    };
    german(QStringLiteral("Append objects from file"), QStringLiteral("Objekte aus Datei anfügen"));
    // The caption "New" is looked up under "New object". The separate entry for "New" added next
    // must not be taken, or the menu would read "Neue Konfiguration".
    german(QStringLiteral("New object"), QStringLiteral("Neu"));
    german(QStringLiteral("New"), QStringLiteral("Neue Konfiguration"));
    german(QStringLiteral("Delete all"), QStringLiteral("Alle löschen"));
    // An empty entry counts as no translation and leaves "Color" standing, just as "Edit" and
    // "Delete" stay because they have no entry at all.
    german(QStringLiteral("Color"), QString());
    // The language is a global, so it is put back at the end, before the word table is released.
    const uint8_t former_language = language;
    language = 2;
    if constexpr (is_form<TypeParam>)
        list->translate_controls();
    else
        dynamic_cast<Tv_generic_list&>(window).translate_controls();
    EXPECT_EQ(captions(), (QStringList{"Objekte aus Datei anfügen", "Neu", "Edit", "Delete", "Alle löschen", "Color"}));
    language = former_language;
    release_translations();
}

TYPED_TEST(generic_list_both_models, loading_reports_its_steps_while_debug_reading_is_on)
{
    create_message_board();
    auto list = make_list<TypeParam>(QStringLiteral("Debugged"));
    add_item(*list, QStringLiteral("a"));
    add_item(*list, QStringLiteral("b"));
    const QByteArray stream = stream_of(*list);
    // Drops what making and storing the list may have reported, so the lines left come from the
    // load.
    message_board->clear();
    // On for the load alone; with it on earlier, other steps could add lines to the board.
    read_debug_info = true;
    load_from(*list, stream);
    read_debug_info = false;

    QStringList steps = message_board->lines();
    // The objects' own sections report themselves with the time; the list's lines remain.
    steps.removeIf([](const QString& line) { return line.contains(QStringLiteral("Current object:")); });
    if constexpr (is_form<TypeParam>) {
        // The row count of 2 is reported before the number of items is read. It belongs to the
        // emptied list with its header and blank row, not to the two items.
        EXPECT_EQ(steps, (QStringList{"Loading Debugged " + float_to_text_general(file_object_version, 15),
                                      "Loading Debugged after clear", "Debugged rowcount 2",
                                      "Loading Debugged  before read n",
                                      "Debugged    Number of elements to be loaded: 2"}));
    } else {
        EXPECT_EQ(steps, (QStringList{"               Before clear ...", "               Before reading col_widts ...",
                                      "              Number of elements to be loaded: 2",
                                      "              all elements loaded", "              update tree node finished"}));
    }
    // The board is global, so it goes once its lines have been compared.
    destroy_message_board();
}

}  // namespace generic_list_test
