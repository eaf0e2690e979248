// The kinds of items the lists of both models create by type text, and the complex field among
// them: created, stored in the list's stream and read back as the same kind with its values.
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/generic_y_field.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_list.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace list_item_kinds_test {

// Selects the older model's list; the three aliases below and make_list branch on it, so any other
// list type falls to the newer model's side.
template <class List>
constexpr bool is_form = std::is_same_v<List, Tgeneric_list>;

template <class List>
using complex_item = std::conditional_t<is_form<List>, Tgeneric_complex_field, nv_generic_complex_field>;

template <class List>
using spectrum_item = std::conditional_t<is_form<List>, Tgeneric_y_field, nv_generic_y_field>;

template <class List>
using plain_item = std::conditional_t<is_form<List>, Tgeneric_keldo_object, nv_generic_keldo_object>;

// Gives an empty list with the given name. The older list is built first and renamed afterwards,
// the newer one takes its name in the constructor. The branch must be decided at compile time: in
// an ordinary if, both return statements would have to convert to the one return type.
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

template <class List>
QByteArray stream_of(List& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.store_config(buffer);
    return buffer.data();
}

template <class List>
void load_from(List& list, const QByteArray& bytes)
{
    // The bytes carry no generation of their own, so the global the readers go by is set first, to
    // the generation stream_of wrote under.
    file_object_version = program_object_version;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    list.load_config(buffer);
}

// Each test body runs once per list model, with TypeParam as the list class. Loading changes the
// global file generation, so TearDown puts it back for the tests that follow.
template <class List>
class list_item_kinds : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(create_startup_folders()); }
    void TearDown() override { file_object_version = current_program_object_version; }
};

using list_models = testing::Types<Tgeneric_list, nv_generic_list>;
TYPED_TEST_SUITE(list_item_kinds, list_models);

TYPED_TEST(list_item_kinds, every_type_text_of_the_table_creates_its_kind)
{
    auto list = make_list<TypeParam>(QStringLiteral("Kinds"));
    const QStringList kinds{"Single data column field", "Generic keldo object", "Keldo object",
                            "Field of complex numbers"};
    for (const QString& kind : kinds) {
        // The row goes back to 0 before each creation, yet the items are expected in the order of
        // creation: the first kind at 0, the complex field at 3. The second and third text both
        // give the plain object.
        list->grid_row = 0;
        list->new_item(kind);
    }
    ASSERT_EQ(list->count(), 4);
    EXPECT_TRUE(dynamic_cast<spectrum_item<TypeParam>*>(list->item(0)));
    EXPECT_TRUE(dynamic_cast<plain_item<TypeParam>*>(list->item(1)));
    EXPECT_TRUE(dynamic_cast<plain_item<TypeParam>*>(list->item(2)));
    auto* complex = dynamic_cast<complex_item<TypeParam>*>(list->item(3));
    ASSERT_TRUE(complex);
    EXPECT_EQ(complex->name(), new_item_name);
    EXPECT_EQ(complex->type_spec.text(), QStringLiteral("Field of complex numbers"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TYPED_TEST(list_item_kinds, a_complex_field_item_is_stored_and_read_back)
{
    auto list = make_list<TypeParam>(QStringLiteral("Complex list"));
    list->grid_row = 0;
    list->new_item(QStringLiteral("Single data column field"));
    list->grid_row = 0;
    list->new_item(QStringLiteral("Field of complex numbers"));
    // The cast to a reference throws on a wrong kind, so the test stops here instead of writing
    // through a null pointer.
    auto& complex = dynamic_cast<complex_item<TypeParam>&>(*list->item(1));
    rename_object(complex, QStringLiteral("n and k"));
    complex.min = 400;
    complex.max = 800;
    // The count is set before the arrays are filled; both then get exactly three values to match
    // it.
    complex.change_no_points(3);
    complex.real_data = {1.5f, 1.6f, 1.7f};
    complex.imag_data = {0.01f, 0.02f, 0.03f};
    // The type text takes a fixed 31 bytes padded with zeros: "Field of complex numbers" has 24
    // characters, which leaves the 7 zeros looked for below.
    const QByteArray stream = stream_of(*list);
    // The item's section follows its type text.
    EXPECT_TRUE(stream.contains(QByteArray("Field of complex numbers") + QByteArray(7, '\0')));

    auto copy = make_list<TypeParam>(QStringLiteral("Other"));
    load_from(*copy, stream);
    ASSERT_EQ(copy->count(), 2);
    EXPECT_TRUE(dynamic_cast<spectrum_item<TypeParam>*>(copy->item(0)));
    auto* loaded = dynamic_cast<complex_item<TypeParam>*>(copy->item(1));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), QStringLiteral("n and k"));
    EXPECT_EQ(loaded->no_points, 3);
    EXPECT_EQ(loaded->min, 400.0f);
    EXPECT_EQ(loaded->max, 800.0f);
    EXPECT_EQ(loaded->real_data, complex.real_data);
    EXPECT_EQ(loaded->imag_data, complex.imag_data);
    // Storing the copy again must give the same bytes, which also covers what is not compared
    // above, such as the list's name, "Other" before loading.
    EXPECT_EQ(stream_of(*copy), stream);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

}  // namespace list_item_kinds_test

// The older list also keeps x-y fields; the newer list knows no such kind.
TEST(list_item_kinds_xy, only_the_older_list_creates_x_y_fields)
{
    using list_item_kinds_test::make_list;
    // This test has no fixture, so it creates the folders itself.
    ASSERT_TRUE(create_startup_folders());
    auto old_list = make_list<Tgeneric_list>(QStringLiteral("Old kinds"));
    old_list->new_item(QStringLiteral("Field of (x,y)-data"));
    ASSERT_EQ(old_list->count(), 1);
    EXPECT_TRUE(dynamic_cast<Tgeneric_xy_field*>(old_list->item(0)));

    auto new_list = make_list<nv_generic_list>(QStringLiteral("New kinds"));
    // An unknown type text raises nothing: the list stays empty and a warning names the text.
    new_list->new_item(QStringLiteral("Field of (x,y)-data"));
    EXPECT_EQ(new_list->count(), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning: Object of type Field of (x,y)-data could not be created!"});
}
