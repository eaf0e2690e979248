// The active layer-stack and material-list views on the small test model: inserting and deleting
// through the stack's own operations with the fit options following, F4 and F5, the thickness
// dialog, fit levels, the column count, the stream and the generated fit parameters.
#include "foundation/number_text.h"
#include "views/active_model_views.h"
#include "views/tests/model_page_fixture.h"

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// A model page with one layer-stack view bound to stack 0. In the view, layer i stands in column i
// + 2, so the thin film, layer 1, is in column 3.
class active_model_views : public model_page {
protected:
    void SetUp() override
    {
        // The page's own set-up runs first, because the view is added to that page and takes its
        // source from its stacks.
        model_page::SetUp();
        stack_view = &add_element<active_layer_stack_view>("Active layer stack view");
        stack_view->take_source(stacks.stack(0));
    }
    Tlayer_controller& stack() { return *stacks.stack(0); }
    // Selects a cell without a click; the keys and commands that follow act on it.
    void select(active_view_grid& grid, int32_t column, int32_t row)
    {
        grid.selected_sector_x = column;
        grid.selected_sector_y = row;
    }
    active_layer_stack_view* stack_view = nullptr;
};

TEST_F(active_model_views, insert_and_delete_through_the_stack_with_the_options_following)
{
    ASSERT_EQ(stack().count(), 3);
    EXPECT_EQ(stack_view->name(), stack().name());
    // Eight options for ten columns; three are filled so that each can be followed when layers
    // move.
    stack_view->fit_option = QStringList{"a", "b", "c", "", "", "", "", ""};
    // Row 5 holds the insert cells and row 6 the delete cells. Return in column 2 puts the new
    // layer at index 1, so the thin film moves from 1 to 2.
    select(*stack_view, 2, 5);
    const int32_t updates = engine.data_updates;
    stack_view->execute_command(QStringLiteral("return"));
    ASSERT_EQ(stack().count(), 4);
    EXPECT_NE(stack().entry(1), thin_film);
    EXPECT_EQ(stack().entry(2), thin_film);
    // The option list opens a gap at the same index: "b" moves with the thin film from 1 to 2, and
    // the new layer has no option.
    EXPECT_EQ(stack_view->fit_option.mid(0, 4), (QStringList{"a", "", "b", "c"}));
    EXPECT_EQ(stack_view->fit_option.size(), 8);
    EXPECT_EQ(engine.data_updates, updates + 1);
    EXPECT_EQ(stack_view->text(3, 5), QStringLiteral("Insert above"));
    // Four layers fill columns 2 to 5, so column 6 offers nothing.
    EXPECT_EQ(stack_view->text(6, 5), QString());

    // Deleting the new layer gives the options back as they were.
    select(*stack_view, 3, 6);
    stack_view->execute_command(QStringLiteral("return"));
    ASSERT_EQ(stack().count(), 3);
    EXPECT_EQ(stack().entry(1), thin_film);
    EXPECT_EQ(stack_view->fit_option.mid(0, 3), (QStringList{"a", "b", "c"}));
}

// Row 2 is the material and row 3 the thickness of the selected layer; the same keys act
// differently in each.
TEST_F(active_model_views, keys_on_the_material_and_thickness_rows)
{
    // The thin film shows in column 3.
    stack().assign_material_to_layer(QStringLiteral("Film"), 1);
    select(*stack_view, 3, 2);
    stack_view->execute_command(QStringLiteral("f4"));
    // Film is the last of the three materials, so F4 goes round to the first, and F5 goes back
    // round to Film.
    EXPECT_EQ(stack_view->text(3, 2), materials.item(0)->name());
    stack_view->execute_command(QStringLiteral("f5"));
    EXPECT_EQ(stack_view->text(3, 2), QStringLiteral("Film"));

    select(*stack_view, 3, 3);
    // The stack's own grid counts its cells differently: its cell 3, 2 is the one the view shows
    // at column 3, row 3.
    stack().gridSetEditText(3, 2, QStringLiteral("0.5"));
    ASSERT_TRUE(stack_view->text(3, 3).startsWith(QStringLiteral("0.5")));
    stack_view->execute_command(QStringLiteral("f5"));
    // The three characters after the number are cut off before it is converted. F5 takes 0.5 to 0
    // and not below it; F4 then goes up to 1.
    EXPECT_EQ(single_from_string_nan(stack_view->text(3, 3).chopped(3)), 0.0f);
    stack_view->execute_command(QStringLiteral("f4"));
    EXPECT_EQ(single_from_string_nan(stack_view->text(3, 3).chopped(3)), 1.0f);

    // Wrong answers are asked again until a thickness not below 0 is given.
    scripted_dialogs().queue_text(QStringLiteral("x"));
    // Each wrong answer takes two scripted replies, the text itself and the OK that closes the
    // message about it.
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("-4"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("3"));
    stack_view->execute_command(QStringLiteral("return"));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"x could not be converted to a number. Try again!",
                           "No negative value is allowed here. Try again!"}));
    EXPECT_EQ(single_from_string_nan(stack_view->text(3, 3).chopped(3)), 3.0f);

    // A digit opens the thickness box with that digit: confirmed as it stands, it is the thickness.
    scripted_dialogs().queue_button(dialog_answer::ok);
    stack_view->execute_command(QStringLiteral("7"));
    EXPECT_EQ(single_from_string_nan(stack_view->text(3, 3).chopped(3)), 7.0f);
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Thickness change"));

    // A picked database material goes into the layer.
    engine.picks << QStringLiteral("Glass");
    select(*stack_view, 3, 2);
    stack_view->execute_command(QStringLiteral("return"));
    EXPECT_EQ(stack_view->text(3, 2), QStringLiteral("Glass"));
}

TEST_F(active_model_views, columns_follow_the_layers_and_the_stream_keeps_the_options)
{
    // Every new layer goes in at grid row 2, which has to be set again before each insertion.
    while (stack().count() < 12) {
        stack().grid_row = 2;
        stack().new_item(QStringLiteral("Thin film"));
    }
    stack_view->adjust_no_columns();
    // One column of labels and twelve for the layers make 13; the option list is two shorter than
    // the columns, 11.
    EXPECT_EQ(stack_view->sectors_x, 13);
    EXPECT_EQ(stack_view->fit_option.size(), 11);
    while (stack().count() > 5) {
        stack().grid_row = 2;
        stack().delete_item_no_question();
    }
    stack_view->adjust_no_columns();
    // Five layers would need only six columns, but the grid does not get narrower than ten; the
    // columns beyond the layers stay empty.
    EXPECT_EQ(stack_view->sectors_x, 10);
    EXPECT_EQ(stack_view->text(8, 2), QString());

    stack_view->fit_option[1] = QStringLiteral("0,10,200");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    stack_view->store_config(buffer);
    // Closing and opening again puts the read position back to the start of the buffer.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    file_object_version = program_object_version;
    active_layer_stack_view back;
    back.the_boss = &engine;
    back.load_config(buffer);
    // Bytes left over would mean that reading and writing disagree about the format.
    EXPECT_EQ(buffer.bytesAvailable(), 0);
    EXPECT_EQ(back.the_index, 0);
    EXPECT_EQ(back.fit_option, stack_view->fit_option);
    // The stream holds the index of the stack and not a pointer, so the element is bound only
    // after this call.
    back.update_pointers();
    EXPECT_EQ(back.the_object, &stack());

    // An index that names no stack leaves the element unbound and working.
    back.the_index = -1;
    back.update_pointers();
    EXPECT_EQ(back.the_object, nullptr);
    EXPECT_EQ(back.text(1, 1), QStringLiteral("Not assigned"));
    EXPECT_EQ(back.text(2, 2), QStringLiteral("test"));
    select(back, 2, 5);
    back.execute_command(QStringLiteral("return"));
    // Return on an insert cell of the unbound view must not reach the stack, which still has its
    // five layers.
    EXPECT_EQ(stack().count(), 5);

    stack_view->execute_command(QStringLiteral("generate fit parameters"));
    // Option 1 is the one set above, so one command goes out; it names the stack and layer 1 and
    // carries the option text unchanged.
    EXPECT_EQ(engine.commands, QStringList{stack().name() +
                                           QStringLiteral("|generate fit parameters of subobject 1 for level 1 "
                                                          "with option 0,10,200")});
}

TEST_F(active_model_views, material_list_fit_levels_and_deletion)
{
    auto& list_view = add_element<active_material_list_view>("Active material list view");
    list_view.adjust_no_columns();
    EXPECT_EQ(list_view.sectors_x, 10);
    // There are three levels for ten columns: here the list follows the number of materials and
    // not the width of the grid. Material i stands in column i + 2.
    EXPECT_EQ(list_view.fit_option.size(), 3);
    EXPECT_EQ(list_view.text(4, 2), QStringLiteral("Film"));
    EXPECT_EQ(list_view.text(4, 3), QStringLiteral("Delete"));
    EXPECT_EQ(list_view.text(5, 3), QString());

    select(list_view, 4, 4);
    // 3 is no valid level, so the box asks again and takes 2. The log then holds two entries,
    // which shows that no message came in between.
    for (const char* answer : {"3", "2"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    list_view.execute_command(QStringLiteral("return"));
    EXPECT_EQ(list_view.fit_option[2], QStringLiteral("2"));
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Film"));
    scripted_dialogs().queue_text(QStringLiteral("0"));
    list_view.execute_command(QStringLiteral("return"));
    // Level 0 is kept as an empty text, the same as a material that never had a level.
    EXPECT_EQ(list_view.fit_option[2], QString());

    // Level-1 fit parameters of the materials with a level.
    list_view.fit_option[2] = QStringLiteral("1");
    const int32_t before = fits.no_fit_parameters();
    list_view.execute_command(QStringLiteral("generate fit parameters"));
    EXPECT_GE(fits.no_fit_parameters(), before);

    // Glass is deleted through the list; the levels move down with it.
    list_view.fit_option[1] = QStringLiteral("2");
    select(list_view, 3, 3);
    list_view.execute_command(QStringLiteral("return"));
    ASSERT_EQ(materials.count(), 2);
    EXPECT_EQ(list_view.fit_option, (QStringList{"", "1"}));

    // A stored list shorter than the materials shows empty levels.
    list_view.fit_option = QStringList{};
    // Column 2 asks for level 0 of an empty list; the view has to answer with an empty text and
    // not read past the end.
    EXPECT_EQ(list_view.text(2, 4), QString());
}

}  // namespace
