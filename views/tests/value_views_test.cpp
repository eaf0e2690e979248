// Special computation, optical function and final number views: binding by index through the
// engine's lists, the stream by generation, the mode prompt, name and value as drawn, and the
// special computation's drawing, click and synchronisation (stand-in computations).
#include "views/tests/view_runtime_fixture.h"

#include "fitting/color_box.h"
#include "fitting/final_number.h"
#include "fitting/special_computations_list.h"
#include "fitting/user_function.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "objects/generic_list.h"
#include "test_support/recording_drawing_target.h"
#include "views/value_views.h"

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// An owner that is both the engine window and a source of value lists. The vectors hold plain
// pointers, so the objects behind them must live as long as a view may ask for them, and the
// position in a vector is the index a view stores.
class valued_engine : public engine_window, public view_value_lists {
public:
    std::vector<user_function*> functions;
    std::vector<final_number*> numbers;
    std::vector<user_function*> optical_function_items() const override { return functions; }
    std::vector<final_number*> final_number_items() const override { return numbers; }
};

// A special computation of the given kind that notes what its view asks.
struct computation_double : nv_generic_keldo_object, view_special_computation {
    // The page size expected in the drawing test follows from these axes, with the offset counted
    // on both sides: 100 + 2 * 20 = 140 wide and 50 + 2 * 10 = 70 high. Changing a length or
    // offset here changes the strings expected there.
    explicit computation_double(kind k) : nv_generic_keldo_object(QStringLiteral("Box")), the_kind(k)
    {
        graph.x_axis.len = 100;
        graph.x_axis.offset = 20;
        graph.y_axis.len = 50;
        graph.y_axis.offset = 10;
    }
    kind the_kind;
    QStringList calls;
    xy_plotparameter_object graph;
    // Read through results_outdated(): when it is true, the view recomputes before it draws, which
    // shows as "recompute" ahead of "draw" in the calls.
    bool outdated = false;
    bool follows = false;
    // The element whose frame the view takes over when follows is true; viewer below is the
    // opposite direction, the view that announced itself through set_my_view_object().
    generic_view* other = nullptr;
    generic_view* viewer = nullptr;
    kind computation_kind() const override { return the_kind; }
    QString computation_name() const override { return QStringLiteral("Fluctuation 1"); }
    void re_compute() override { calls << QStringLiteral("recompute"); }
    void edit() override { calls << QStringLiteral("edit"); }
    void set_my_view_object(generic_view* element) override { viewer = element; }
    // Writes down the global pixel frame, page size and paint mode as they stand at the moment of
    // the call. This is how a test sees values that the view sets for the drawing only and puts
    // back afterwards.
    void draw_it() override
    {
        calls << QStringLiteral("draw %1 %2 %3 %4 page %5 %6 paint %7")
                     .arg(pixel_offset_x)
                     .arg(pixel_offset_y)
                     .arg(pixel_maxx)
                     .arg(pixel_maxy)
                     .arg(double(pagewidth))
                     .arg(double(pageheight))
                     .arg(paint_mode);
    }
    const xy_plotparameter_object& graph_parameters() const override { return graph; }
    bool results_outdated() const override { return outdated; }
    bool synchronised() const override { return follows; }
    generic_view* synchronized_view_object() const override { return other; }
};

class value_views : public view_runtime {
protected:
    // The base set-up runs first, then the page gets the owner with the lists. Only entry 1 of the
    // functions is filled in: a view bound to index 1 can then be told from one that fell back to
    // the first entry.
    void SetUp() override
    {
        view_runtime::SetUp();
        page.the_boss = &valued;
        functions[1].name = QStringLiteral("R(550)");
        functions[1].nickname = QStringLiteral("Reflectance");
        functions[1].the_value = 0.12345f;
        functions[1].decimals = 3;
        for (auto& f : functions)
            valued.functions.push_back(&f);
        numbers[0].name = QStringLiteral("Thickness");
        numbers[0].the_value = 87.5f;
        numbers[0].decimals = 1;
        for (auto& n : numbers)
            valued.numbers.push_back(&n);
    }
    valued_engine valued;
    user_function functions[2];
    final_number numbers[2];
};

TEST_F(value_views, binding_by_index_and_the_stream_by_generation)
{
    auto& view = add<optical_function_view>("Optical function view", "F");
    EXPECT_EQ(view.column_name(1), QStringLiteral("No reference"));
    view.the_quantity = &functions[1];
    view.the_color = 0x0000FF;
    view.mode = 2;
    auto& back = add<optical_function_view>("Optical function view", "B");
    // Storing turns the pointer into its position in the owner's list, here 1, and loading brings
    // back that number. The pointer itself follows only with update_pointers(), so the two steps
    // are checked one after the other.
    load_bytes(back, stored_bytes(view), program_object_version);
    EXPECT_EQ(back.list_index, 1);
    EXPECT_EQ(back.the_color, 0x0000FFu);
    EXPECT_EQ(back.mode, 2);
    back.update_pointers();
    EXPECT_EQ(back.the_quantity, &functions[1]);
    EXPECT_EQ(back.column_name(6), QStringLiteral("Optical function"));
    // An index outside the list leaves it unbound.
    back.list_index = 5;
    // The list has two entries, so 5 is past its end. The view was bound a moment ago, which shows
    // that a failed lookup clears the old pointer instead of keeping it.
    back.update_pointers();
    EXPECT_EQ(back.the_quantity, nullptr);

    // A final number view stored at 2.1 has neither colour nor mode: black, mode 0.
    auto& number = add<final_number_view>("Final number view", "N");
    EXPECT_EQ(number.name(), QStringLiteral("N"));
    number.the_quantity = &numbers[0];
    number.the_color = 0x00FF00;
    number.mode = 1;
    {
        // The scope covers both the storing and the loading, so the bytes are written and read
        // under generation 2.1. The colour and mode set above differ from the expected zeros, so a
        // value carried over would be noticed.
        const program_generation_scope older(2.1f);
        auto& old = add<final_number_view>("Final number view", "O");
        load_bytes(old, stored_bytes(number), 2.1f);
        EXPECT_EQ(old.list_index, 0);
        EXPECT_EQ(old.the_color, 0u);
        EXPECT_EQ(old.mode, 0);
    }
    // The special computation view stores colour and mode always.
    auto& special = add<special_computation_view>("Special computation view", "S");
    special.the_color = 0x111111;
    special.mode = 3;
    {
        const program_generation_scope older(2.1f);
        auto& old = add<special_computation_view>("Special computation view", "T");
        load_bytes(old, stored_bytes(special), 2.1f);
        EXPECT_EQ(old.the_color, 0x111111u);
        EXPECT_EQ(old.mode, 3);
        // No study was given to this view, and that state goes through the stream as -1.
        EXPECT_EQ(old.list_index, -1);
    }

    // Under another owner: -1 and the message at storing and binding.
    QWidget stranger;
    // A plain widget offers no lists. The view still points to functions[1], yet no index can be
    // found for it, so -1 is stored.
    view.the_boss = &stranger;
    scripted_dialogs().clear();
    auto& lost = add<optical_function_view>("Optical function view", "L");
    load_bytes(lost, stored_bytes(view), program_object_version);
    EXPECT_EQ(lost.list_index, -1);
    view.update_pointers();
    EXPECT_EQ(view.the_quantity, nullptr);
    // One message comes from storing the view and one from update_pointers(); the dialogs were
    // cleared just before, so nothing older is counted.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("Error: KELDO not found as owner of this list!")));
}

TEST_F(value_views, name_and_value_by_mode)
{
    auto& view = add<optical_function_view>("Optical function view", "");
    view.object_name.clear();
    // Left, top, width and height in page units. Drawn at 0.1 pixel per unit this gives 100, 200,
    // 400 and 40: the name starts at (100, 200), the font is 40 high and the right edge lies at
    // 100 + 400 = 500.
    set_frame(view, 1000, 2000, 4000, 400);
    view.the_color = 0x0000FF;
    // Unbound: nothing at all.
    EXPECT_TRUE(of_kind(drawn(view), recorded_primitive::kind::text).empty());
    view.the_quantity = &functions[1];
    auto texts = of_kind(drawn(view), recorded_primitive::kind::text);
    // An empty name takes the output name at the first drawing and keeps it.
    EXPECT_EQ(view.name(), QStringLiteral("Reflectance"));
    // Changed between two drawings to show that the output name is not read again once the view
    // has a name of its own.
    functions[1].nickname = QStringLiteral("changed");
    texts = of_kind(drawn(view), recorded_primitive::kind::text);
    EXPECT_EQ(view.name(), QStringLiteral("Reflectance"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0], QPoint(100, 200));
    EXPECT_EQ(texts[0].font.height, 40);
    EXPECT_EQ(texts[0].text_color, 0x0000FFu);
    // The value is rounded to the quantity's 3 decimals and padded on the left to ten characters:
    // five blanks and "0.123". The final number below has 1 decimal and gets six blanks before
    // "87.5".
    EXPECT_EQ(texts[1].text, QStringLiteral("     0.123"));
    // In mode 0 the value starts at the frame's right edge, 500, and so stands outside the frame.
    EXPECT_EQ(texts[1].points[0], QPoint(500, 200));
    // Mode 1 ends the value at the frame's right edge; mode 2 draws the name only.
    view.mode = 1;
    // The text width depends on the font available, so it is measured with the font the view used
    // instead of being written down as a number.
    recording_drawing_target measure;
    measure.select_font(texts[1].font);
    const int value_width = measure.text_extent(texts[1].text).width();
    texts = of_kind(drawn(view), recorded_primitive::kind::text);
    EXPECT_EQ(texts[1].points[0], QPoint(500 - value_width, 200));
    view.mode = 2;
    EXPECT_EQ(of_kind(drawn(view), recorded_primitive::kind::text).size(), 1u);

    auto& number = add<final_number_view>("Final number view", "Thickness:");
    number.the_quantity = &numbers[0];
    texts = of_kind(drawn(number), recorded_primitive::kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, QStringLiteral("      87.5"));
}

TEST_F(value_views, edits_ask_for_the_mode_until_it_is_a_whole_number)
{
    int colour_dialogs = 0;
    bool confirm = false;
    // The runner captures the two locals above by reference, so the former one has to be installed
    // again before they go out of scope.
    const modal_runner former = install_modal_runner([&](QDialog&) {
        ++colour_dialogs;
        return int(confirm ? QDialog::Accepted : QDialog::Rejected);
    });
    // A cancelled colour dialog skips the final number's mode prompt, not the optical function's.
    auto& number = add<final_number_view>("Final number view", "N");
    scripted_dialogs().clear();
    number.edit();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    auto& view = add<optical_function_view>("Optical function view", "F");
    // "one" is no number and "1.5" is not whole, so both are asked again; "1" ends the loop. That
    // makes the three log entries expected below.
    for (const char* answer : {"one", "1.5", "1"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    view.edit();
    EXPECT_EQ(view.mode, 1);
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[2].caption, QStringLiteral("Change display mode"));
    EXPECT_EQ(scripted_dialogs().log[2].text, QStringLiteral("Enter display mode: "));
    confirm = true;
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("2"));
    number.edit();
    install_modal_runner(former);
    EXPECT_EQ(number.mode, 2);
    // One colour dialog for each of the three edit() calls: the final number's cancelled one, the
    // optical function's and the final number's confirmed one.
    EXPECT_EQ(colour_dialogs, 3);
}

TEST_F(value_views, special_computations_draw_recompute_and_follow)
{
    computation_double box(view_special_computation::kind::color_box);
    computation_double fit(view_special_computation::kind::polynomial_fit);
    auto& special = add<special_computation_view>("Special computation view", "S");
    set_frame(special, 1000, 1000, 3000, 2000);
    special.take_source(&box);
    EXPECT_EQ(special.column_name(1), QStringLiteral("Fluctuation 1"));
    EXPECT_FALSE(special.delete_ok(&box));
    box.outdated = true;
    // A value unlike the 140 the view uses while drawing, so that the check after the drawing
    // proves the old page width was put back.
    pagewidth = 297;
    set_pixel_factors(1000, 1000);
    recording_drawing_target canvas;
    special.draw(canvas);
    EXPECT_EQ(box.viewer, &special);
    EXPECT_EQ(box.calls, (QStringList{"recompute", "draw 100 100 300 200 page 140 70 paint 10"}));
    EXPECT_EQ(pagewidth, 297.0f);

    // A polynomial fit draws without paint mode and page size.
    special.take_source(&fit);
    // Reset so that the 0 in the log can only mean that the view left the paint mode alone; the
    // colour box was drawn with 10.
    paint_mode = 0;
    special.draw(canvas);
    EXPECT_EQ(fit.calls, QStringList{"draw 100 100 300 200 page 297 " + QString::number(double(pageheight)) +
                                     " paint 0"});

    // A click recomputes the computation.
    fit.calls.clear();
    special.click(0, 0, false);
    EXPECT_EQ(fit.calls, QStringList{"recompute"});

    // A synchronised parameter variation takes the other element's frame and passes moves on.
    computation_double variation(view_special_computation::kind::parameter_variation);
    auto& other = add<special_computation_view>("Special computation view", "O");
    // A frame unlike the 1000, 1000, 3000, 2000 of the following view. The drawing must then show
    // 500 500 100 100, and the view's own left must become 5000.
    set_frame(other, 5000, 5000, 1000, 1000);
    variation.follows = true;
    variation.other = &other;
    special.take_source(&variation);
    special.draw(canvas);
    EXPECT_EQ(variation.calls, QStringList{"draw 500 500 100 100 page 140 70 paint 10"});
    EXPECT_EQ(special.left, 5000);
    // A move of 10 pixels to the right is 100 page units at 0.1 pixel per unit. It goes to the
    // other element, 5000 + 100 = 5100, while this view's own left stays as it was.
    special.shift_action(600, 600, 610, 600, false);
    EXPECT_EQ(other.left, 5100);
    EXPECT_EQ(special.left, 5000);
}

TEST_F(value_views, a_study_of_the_engine_list_is_bound_by_position_and_draws_its_cloud)
{
    nv_special_computations_list studies(QStringLiteral("Special computations"));
    // The engine keeps only the address of this local list, and the engine object outlives it, so
    // the entry is erased again at the end of the test.
    valued.lists[view_source_list::special_computations] = &studies;
    studies.new_item(QStringLiteral("Generic special computation"));
    studies.new_item(QStringLiteral("Color box"));
    // Item 0 is there so that position 1 is not the first entry. The cast to a reference throws if
    // the item is of another type, which fails the test at once.
    auto& box = dynamic_cast<color_box&>(*studies.items[1]);
    box.name.assign(QStringLiteral("Cloud"));
    // The count is set by hand and must agree with the lengths of the two vectors; together they
    // give the points (1, 0.5), (-2, 1.5) and (3, -4).
    box.number_of_fluctuations = 3;
    box.a_star = {1.0f, -2.0f, 3.0f};
    box.b_star = {0.5f, 1.5f, -4.0f};
    auto& special = add<special_computation_view>("Special computation view", "S");
    set_frame(special, 1000, 1000, 3000, 2000);
    // Puts the view in the state it has after loading: an index without a pointer, which
    // update_pointers() looks up in the registered list.
    special.list_index = 1;
    special.update_pointers();
    EXPECT_EQ(special.study, &box);
    EXPECT_EQ(special.column_name(1), QStringLiteral("Cloud"));
    set_pixel_factors(1000, 1000);
    recording_drawing_target canvas;
    special.draw(canvas);
    EXPECT_EQ(box.my_view_object, &special);
    // The three points in the colour box's filled squares, and the coordinate system.
    EXPECT_GE(canvas.entries(recorded_primitive::kind::rectangle).size(), 3u);
    EXPECT_FALSE(canvas.entries(recorded_primitive::kind::text).empty());

    // A row dragged from the list onto the page's grid: a new element bound to the row's study; the
    // header row gives the message.
    const int32_t before = page.count();
    // Row 0 is the header, so row 2 stands for items[1], the colour box.
    studies.grid_row = 2;
    studies.gridEndDrag(&page, 0, 0);
    ASSERT_EQ(page.count(), before + 1);
    auto* dropped = dynamic_cast<special_computation_view*>(page.element(page.count() - 1));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->study, &box);
    studies.grid_row = 0;
    studies.gridEndDrag(&page, 0, 0);
    // The drop from the header row adds an element too, so the count rises a second time although
    // the message appears.
    EXPECT_EQ(page.count(), before + 2);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("New object of type Integral quantity view not found!"));

    // A study deleted from the list is drawn no more.
    studies.grid_row = 2;
    // Works on the current grid row, so the row has to be set back from the header to the colour
    // box first.
    studies.delete_item();
    canvas.clear();
    special.draw(canvas);
    EXPECT_TRUE(canvas.log.empty());
    EXPECT_EQ(special.column_name(1), QStringLiteral("No reference"));
    valued.lists.erase(view_source_list::special_computations);
}

}  // namespace
