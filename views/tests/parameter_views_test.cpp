// Parameter views, sliders and bars on a real small model: binding by numbers and its failures,
// values set by clicks, drawing of numbers and bars, the stream, refused deletions and renewed
// indexes; parameter views made by dragging list rows onto a real view page. The fit-parameter
// list view on the same model: rows, presses on its boxes and drags.
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "test_support/recording_drawing_target.h"
#include "views/fit_parameter_list_view.h"
#include "views/parameter_views.h"
#include "views/tests/model_page_fixture.h"

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using parameter_views = model_page;

TEST_F(parameter_views, slider_clicks_map_the_inner_eighty_percent_onto_the_range)
{
    auto& slider = add_element<parameter_slider>("Parameter slider");
    slider.set_master_parameter(0);
    set_frame(slider, 100, 100, 4000, 1000);
    // Pixel factor 0.1: the range runs from x = 50 to x = 370.
    pixel_factor_x = 0.1f;
    const std::pair<int32_t, float> clicks[] = {{50, 0.0f}, {20, 0.0f}, {130, 250.0f}, {210, 500.0f},
                                                {370, 1000.0f}, {400, 1000.0f}};
    for (const auto& [x, expected] : clicks) {
        slider.click(x, 120, false);
        EXPECT_FLOAT_EQ(masters.item_at(0)->the_value, expected) << x;
    }
    // Equal limits divide by nothing: the click sets nothing and no knob is drawn.
    slider.minimum = slider.maximum = 5.0f;
    masters.item_at(0)->the_value = 7.0f;
    slider.click(130, 120, false);
    EXPECT_FLOAT_EQ(masters.item_at(0)->the_value, 7.0f);
}

TEST_F(parameter_views, vertical_bar_clicked_in_its_bottom_margin_gives_the_minimum)
{
    auto& bar = add_element<parameter_vert_bar>("Vertical bar");
    bar.set_master_parameter(1);
    bar.minimum = 10.0f;
    bar.maximum = 20.0f;
    set_frame(bar, 100, 1000, 2000, 5000);
    // The range runs from y = (1000 + 4900) * 0.1 = 590 up to 590 - 390 = 200.
    bar.click(150, 595, false);
    EXPECT_FLOAT_EQ(masters.item_at(1)->the_value, 10.0f);
    bar.click(150, 395, false);
    EXPECT_FLOAT_EQ(masters.item_at(1)->the_value, 15.0f);
    bar.click(150, 100, false);
    EXPECT_FLOAT_EQ(masters.item_at(1)->the_value, 20.0f);
}

TEST_F(parameter_views, bindings_reach_their_objects_and_failures_unbind)
{
    auto& view = add_element<parameter_slider>("Parameter slider");
    view.set_suscept_parameter(2, 0, 1);
    EXPECT_EQ(view.df, film);
    EXPECT_EQ(view.suscept, background);
    EXPECT_EQ(view.column_name(6), QStringLiteral("Film ") + background->name() + u' ' +
                                       background->name_of_fit_parameter(1));
    film->data_changed = false;
    film->suscept_list->data_changed = false;
    view.set_value(3.5f);
    int32_t digits = 0;
    float value = 0.0f;
    background->get_fit_parameter(1, digits, value);
    EXPECT_FLOAT_EQ(value, 3.5f);
    EXPECT_TRUE(film->data_changed);
    EXPECT_TRUE(film->suscept_list->data_changed);

    // A term of a material that is no model binds the material alone.
    view.set_suscept_parameter(1, 0, 1);
    EXPECT_EQ(view.the_list, parameter_view::materials);
    EXPECT_EQ(view.df, materials.item(1));
    EXPECT_EQ(view.suscept, nullptr);

    // Indexes outside their lists unbind without a message.
    for (const auto& bind : std::initializer_list<std::function<void()>>{
             [&] { view.set_df_parameter(99, 1); }, [&] { view.set_suscept_parameter(2, 7, 1); },
             [&] { view.set_spectrum_parameter(3, 1); }, [&] { view.set_master_parameter(-1); }}) {
        bind();
        EXPECT_EQ(view.the_list, parameter_view::unbound);
        EXPECT_EQ(view.column_name(6), QString());
    }
    // A click on an unbound element changes nothing.
    view.click(130, 100, false);

    // A layer number beyond the stacks keeps the list number, without a layer.
    view.set_layer_parameter(stacks.no_layers() + 3, 1);
    EXPECT_EQ(view.the_list, parameter_view::layers);
    EXPECT_EQ(view.layer, nullptr);
    view.set_layer_parameter(stacks.layer_index(thin_film), 1);
    EXPECT_EQ(view.layer, thin_film);
    EXPECT_EQ(view.column_name(6), thin_film->name_of_fit_parameter(1));
    view.set_value(123.0f);
    thin_film->get_fit_parameter(1, digits, value);
    EXPECT_FLOAT_EQ(value, 123.0f);
}

TEST_F(parameter_views, stream_round_trip_and_the_generation_gate_of_the_display_type)
{
    auto& bar = add_element<parameter_horiz_bar>("Horizontal bar");
    bar.set_spectrum_parameter(0, 2);
    bar.display_type = 3;
    bar.the_color = 0x123456;
    bar.minimum = -1.0f;
    bar.maximum = 4.0f;
    // 1.67 held as a single lies below the decimal 1.67: such a stream has no display type yet.
    const QByteArray now = stored_element(bar, 1.68f);
    const QByteArray old = stored_element(bar, 1.67f);
    EXPECT_EQ(now.size(), old.size() + 4);

    for (const auto& [bytes, generation, display] : {std::tuple{now, 1.68f, 3}, std::tuple{old, 1.67f, 0}}) {
        parameter_horiz_bar read;
        read.display_type = 9;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = generation;
        read.load_config(buffer);
        EXPECT_EQ(buffer.bytesAvailable(), 0);
        EXPECT_EQ(read.the_list, parameter_view::spectra);
        EXPECT_EQ(read.the_object, 0);
        EXPECT_EQ(read.parameter, 2);
        EXPECT_EQ(read.the_subsubobject, -1);
        EXPECT_EQ(read.the_color, 0x123456u);
        EXPECT_EQ(read.display_type, display);
        EXPECT_FLOAT_EQ(read.minimum, -1.0f);
        EXPECT_FLOAT_EQ(read.maximum, 4.0f);
    }

    // Without the engine main window as owner the numbers are written as they are, with a message.
    parameter_view lone;
    lone.the_list = 4;
    lone.the_object = 7;
    scripted_dialogs().clear();
    const QByteArray lone_bytes = stored_element(lone, program_object_version);
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Parameter view error: KELDO was not identified as owner of this object!")));
    parameter_view back;
    QBuffer buffer;
    buffer.setData(lone_bytes);
    buffer.open(QIODevice::ReadOnly);
    file_object_version = program_object_version;
    back.load_config(buffer);
    EXPECT_EQ(back.the_list, 4);
    EXPECT_EQ(back.the_object, 7);
}

TEST_F(parameter_views, a_bound_material_cannot_be_deleted_and_others_shift_the_stored_index)
{
    auto& view = add_element<parameter_view>("Parameter view");
    view.set_df_parameter(2, 1);
    scripted_dialogs().clear();
    EXPECT_FALSE(page.delete_ok(film));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Object used in view - delete operation not allowed!")});
    EXPECT_TRUE(page.delete_ok(materials.item(1)));

    materials.grid_row = 2;
    materials.delete_item_no_question();
    ASSERT_EQ(materials.item(1), film);
    EXPECT_EQ(view.the_object, 2);
    stored_element(view, program_object_version);
    EXPECT_EQ(view.the_object, 1);
    view.update_pointers();
    EXPECT_EQ(view.df, film);
}

TEST_F(parameter_views, bars_show_the_true_number_and_fill_by_the_range)
{
    auto& bar = add_element<parameter_horiz_bar>("Horizontal bar");
    bar.object_name = QStringLiteral("A");
    bar.set_master_parameter(0);
    bar.minimum = 0.0f;
    bar.maximum = 1.0f;
    bar.the_color = 0x0000FF;
    const color_ref silver = 0xC0C0C0;
    struct case_ {
        float value;
        std::vector<color_ref> fills;
    };
    for (const case_& c : {case_{-3.0f, {silver}}, case_{0.5f, {silver, 0x0000FF}}, case_{7.0f, {0x0000FF}}}) {
        masters.item_at(0)->the_value = c.value;
        const auto log = drawn(bar);
        EXPECT_EQ(fills(log), c.fills) << c.value;
        EXPECT_TRUE(texts(log).contains(single_to_string(c.value, 10, 3))) << c.value;
    }
    // Half the range fills from the frame's left edge to its middle.
    masters.item_at(0)->the_value = 0.5f;
    set_frame(bar, 100, 100, 4000, 1000);
    std::vector<QPolygon> boxes;
    for (const recorded_primitive& entry : drawn(bar))
        if (entry.what == recorded_primitive::kind::rectangle)
            boxes.push_back(entry.points);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], QPolygon({QPoint(50, 70), QPoint(370, 110)}));
    EXPECT_EQ(boxes[1], QPolygon({QPoint(50, 70), QPoint(210, 110)}));
}

TEST_F(parameter_views, suppressed_layer_numbers_leave_name_and_bar)
{
    auto& slider = add_element<parameter_slider>("Parameter slider");
    slider.object_name = QStringLiteral("Thickness");
    slider.set_layer_parameter(stacks.layer_index(thin_film), 1);
    EXPECT_EQ(texts(drawn(slider)).size(), 4);
    suppress_thickness_information_flag = true;
    EXPECT_EQ(texts(drawn(slider)), QStringList{QStringLiteral("Thickness")});
    // Numbers of other kinds stay.
    slider.set_master_parameter(0);
    EXPECT_EQ(texts(drawn(slider)).size(), 4);
}

TEST_F(parameter_views, list_rows_dragged_onto_the_page_become_bound_parameter_views)
{
    // A layer row: one parameter view per layer parameter.
    Tlayer_controller& stack = *stacks.stack(0);
    stack.grid_row = 2;
    stack.gridEndDrag(&page, 0, 0);
    ASSERT_EQ(page.count(), thin_film->no_of_fit_parameters());
    for (int32_t p = 1; p <= page.count(); ++p) {
        auto* view = dynamic_cast<parameter_view*>(page.element(p - 1));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->layer, thin_film);
        EXPECT_EQ(view->parameter, p);
    }
    // A spectrum row.
    spectra.grid_row = 1;
    spectra.gridEndDrag(&page, -100, -100);
    auto* last = dynamic_cast<parameter_view*>(page.element(page.count() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->spectrum, spectra.item(0));
    EXPECT_EQ(last->parameter, spectra.item(0)->no_of_fit_parameters());

    // The last element must be a parameter view.
    page.create_element(QStringLiteral("Text view"));
    EXPECT_FALSE(page.set_df_parameter_of_last(1, 1));
    EXPECT_FALSE(page.set_spectrum_parameter_of_last(0, 1));
}

class fit_parameter_panel : public parameter_views {
protected:
    void SetUp() override
    {
        parameter_views::SetUp();
        // 2000 pixels across the element: mode box 0..100, lower limit 100..200, slider 200..1900
        // (u = (x - 200) / 1700), upper limit 1900..2000; rows 40 pixels high.
        set_pixel_factors(2000, 1000);
        panel = &add_element<fit_parameter_list_view>("Fit parameters");
        set_frame(*panel, 0, 0, 10000, 4000);
        fp = &add(target_master, 0, -1, 0);
        fp->range_min = 0.0f;
        fp->range_max = 10.0f;
        fp->best_value = 5.0f;
    }
    fit_parameter_list_view* panel = nullptr;
    fit_parameter* fp = nullptr;
};

TEST_F(fit_parameter_panel, rows_are_a_tenth_of_the_height_up_to_ten_parameters)
{
    EXPECT_EQ(panel->layout(3).cell_hei, 40);
    EXPECT_EQ(panel->layout(10).cell_hei, 40);
    EXPECT_EQ(panel->layout(25).cell_hei, 16);
    // Too low for its rows: no row can be pressed.
    set_frame(*panel, 0, 0, 10000, 50);
    EXPECT_EQ(panel->layout(1).cell_hei, 0);
    panel->click(1000, 2, false);
    EXPECT_EQ(panel->the_parameter, nullptr);
    EXPECT_FLOAT_EQ(fp->best_value, 5.0f);
}

TEST_F(fit_parameter_panel, presses_at_the_slider_ends_and_on_the_limit_boxes)
{
    const std::pair<int32_t, float> presses[] = {{98, 0.0f}, {1050, 5.0f}, {183, 0.0f}, {1917, 10.0f}, {370, 1.0f}};
    for (const auto& [x, expected] : presses) {
        panel->click(x, 10, false);
        EXPECT_EQ(panel->the_parameter, fp);
        EXPECT_FLOAT_EQ(fp->best_value, expected) << x;
        EXPECT_FLOAT_EQ(masters.item_at(0)->the_value, expected) << x;
    }
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Past the slider's right end: the upper limit; an answer that is no number keeps it.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    panel->click(1930, 10, false);
    EXPECT_FLOAT_EQ(fp->range_max, 10.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("New value: abc.  This value is not allowed. Please try again!")});
    scripted_dialogs().queue_text(QStringLiteral("12.5"));
    panel->click(1930, 10, false);
    EXPECT_FLOAT_EQ(fp->range_max, 12.5f);
    // Between -0.06 and -0.01: the lower limit.
    scripted_dialogs().queue_text(QStringLiteral("-2"));
    panel->click(150, 10, false);
    EXPECT_FLOAT_EQ(fp->range_min, -2.0f);

    // The mode box steps up in the upper half of the row, down in the lower half.
    const int32_t mode = fp->var_mode;
    panel->click(50, 5, false);
    EXPECT_NE(fp->var_mode, mode);
    panel->click(50, 35, false);
    EXPECT_EQ(fp->var_mode, mode);

    // Below the last row nothing is taken.
    panel->click(1050, 45, false);
    EXPECT_EQ(panel->the_parameter, nullptr);
}

TEST_F(fit_parameter_panel, a_drag_keeps_moving_across_the_boxes_and_equal_limits_do_not_move)
{
    panel->click(1050, 10, false);
    panel->click(1980, 300, true);
    EXPECT_FLOAT_EQ(fp->best_value, 10.0f);
    panel->click(20, 300, true);
    EXPECT_FLOAT_EQ(fp->best_value, 0.0f);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Equal limits: a half bar, and the value stays.
    fp->range_max = fp->range_min = 4.0f;
    fp->best_value = 4.0f;
    panel->click(1900, 10, false);
    EXPECT_FLOAT_EQ(fp->best_value, 4.0f);
    set_pixel_factors(2000, 1000);
    std::vector<QPolygon> boxes;
    for (const recorded_primitive& entry : drawn(*panel))
        if (entry.what == recorded_primitive::kind::rectangle)
            boxes.push_back(entry.points);
    // Frame, the three boxes, the slider, the bar.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[5], QPolygon({QPoint(200, 1), QPoint(1050, 40)}));
    EXPECT_EQ(boxes[0], QPolygon({QPoint(0, 0), QPoint(2000, 41)}));
}

TEST_F(fit_parameter_panel, without_the_engine_as_owner_nothing_is_drawn_or_set)
{
    panel->the_boss = nullptr;
    EXPECT_TRUE(drawn(*panel).empty());
    EXPECT_EQ(panel->select_width, panel->width);
    EXPECT_EQ(panel->select_height, panel->height);
    panel->click(1050, 10, false);
    EXPECT_EQ(panel->the_parameter, nullptr);
}

}  // namespace
