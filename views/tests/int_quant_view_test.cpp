// The integral-quantity view element: binding by list index, its stream, the text presentations,
// the colour view's patches and charts, the colour angle variation's rectangles, the refusal to
// delete its quantity, the mode and colour dialogs and the page's test for pane temperatures.
#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/angle_variation.h"
#include "integral_quantities/color_view.h"
#include "integral_quantities/color_window.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/main_window_service.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/virtual_tower.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/int_quant_view.h"
#include "views/mode_dialog.h"
#include "views/view_elements.h"
#include "views/view_list.h"

#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A quantity that shows a fixed value.
class shown_quantity : public integral_quantity {
public:
    // The value and the target differ, so a mix-up of the two would show. The result is marked
    // valid because an invalid one is drawn as dashes; the test that wants the dashes clears the
    // flag itself.
    shown_quantity()
    {
        type_spec.assign(QStringLiteral("Light transmittance"));
        thevalue = 0.75f;
        target_value = 0.8f;
        valid_result = true;
    }
    // Nothing is computed, so the fields keep what the constructor or a test wrote into them, even
    // if the code under test asks for a recalculation.
    void compute() override {}
};

// The coating-design window as the element sees it: its integral quantity list.
class design_window : public QWidget, public main_window_service {
public:
    Tint_quant_list quantities;
    // Cleared by a test to play a window of another kind, for which binding fails and the element
    // stays without a quantity.
    bool coating_design = true;

    // Elements reach the quantities through this lookup, starting from their the_boss pointer. The
    // pointer handed out refers to the member, so it is good for as long as the window lives;
    // other list kinds yield null.
    generic_list* object_list(engine_list which) override
    {
        return which == engine_list::integral_quantities ? &quantities : nullptr;
    }
    // Compares addresses, not contents: a second list with equal items does not belong to this
    // window.
    bool owns(const generic_list& list) const override { return &list == &quantities; }
    bool is_coating_design_window() const override { return coating_design; }
    // From here on the members just satisfy the interface. They do nothing or return zero, false
    // or an empty string, except that default_name_of_spectrum_object hands back the object's own
    // name. A test that comes to depend on one of them needs a real body here.
    void update_data() override {}
    void update_plot() override {}
    void update_data_without_integral_quantities_and_special_computations() override {}
    void update_objects_depending_on_spectrum(generic_keldo_object*, generic_keldo_object*) override {}
    float fit_deviation() override { return 0; }
    bool function_evaluation(const QString&, float&) override { return false; }
    int32_t no_fluctuating_quantities() override { return 0; }
    void fl_backup_values() override {}
    void fl_restore_values() override {}
    void fl_random_values() override {}
    void fl_hi_value(int32_t) override {}
    void fl_lo_value(int32_t) override {}
    void fl_original_value(int32_t) override {}
    QString fl_variation_ID(int32_t) override { return QString(); }
    void create_view_element(const QString&, generic_keldo_object*, int32_t, int32_t) override {}
    QString default_name_of_spectrum_object(generic_keldo_object* spectrum) override { return spectrum->name(); }
    void set_window_tilt_angle(int32_t) override {}
    void set_view_label(const QString&, const QString&) override {}
};

// Window, page and colour tables are fresh for each test, while the registrations, the pixel
// factors, the_color_factors and file_object_version are global and have to be put back.
// GoogleTest runs TearDown before the members are destroyed, so the global pointer no longer
// refers to tables when tables goes away. The page is declared after the window and is therefore
// destroyed before the quantities to which its elements point.
class int_quant_views : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before a test creates an element, because the page makes elements by their
        // registered names.
        register_view_elements();
        // Elements find their window, and through it the quantity list, by this pointer. An
        // element that stands on no page needs it set by hand, as the stream test does.
        page.the_boss = &window;
        // With factors of 10000 one element unit is one pixel, so left = 100 is drawn at x = 100.
        // Tests that set 1000 get ten units per pixel, and the same 100 is drawn at x = 10.
        set_pixel_factors(10000, 10000);
        tables.create();
        // The former pointer is kept, not assumed to be null, so whatever tables were in use
        // before the test are in use again after it.
        former_tables_ = the_color_factors;
        the_color_factors = &tables;
    }
    void TearDown() override
    {
        the_color_factors = former_tables_;
        unregister_view_elements();
        reset_pixel_factors();
        // The stream test sets this to old generations such as 2.17. Left that way, a later test
        // would load its bytes by an old layout.
        file_object_version = program_object_version;
    }

    // A quantity of the window's list, appended.
    template <class Kind = shown_quantity>
    Kind& quantity(const QString& nickname = QString())
    {
        Tint_quant_list& list = window.quantities;
        list.item_kinds.push_back({QStringLiteral("Test kind"), [](generic_keldo_object&) {
                                       return std::unique_ptr<generic_keldo_object>(std::make_unique<Kind>());
                                   }});
        // Row 0 makes new_item append, and the lookup of the last item below relies on that. After
        // quantities a and b have been made, the list index of b is 1.
        list.grid_row = 0;
        list.new_item(QStringLiteral("Test kind"));
        list.item_kinds.pop_back();
        // A cast to a reference throws std::bad_cast if the last item is not a Kind, so a failed
        // append ends the test here instead of handing out the wrong object.
        Kind& kept = dynamic_cast<Kind&>(*list.item(list.count() - 1));
        kept.nickname = nickname;
        return kept;
    }
    // The element is put on the page, so page-wide queries such as
    // view_contains_temperature_object see it. It shows nothing until it is bound to a quantity.
    int_quant_view& element()
    {
        auto* made = dynamic_cast<int_quant_view*>(page.create_element(QStringLiteral("Integral quantity view")));
        EXPECT_NE(made, nullptr);
        return *made;
    }
    // The order of drawing is kept, so tests may index the result: when name, value and target are
    // drawn, they are at 0, 1 and 2.
    static std::vector<recorded_primitive> texts(const recording_drawing_target& canvas)
    {
        return canvas.entries(recorded_primitive::kind::text);
    }

    design_window window;
    TView_list page;
    color_factors tables;

private:
    color_factors* former_tables_ = nullptr;
};

TEST_F(int_quant_views, text_presentations_by_mode)
{
    shown_quantity& tv = quantity(QStringLiteral("Tv"));
    int_quant_view& shown = element();
    EXPECT_EQ(shown.left, 100);
    EXPECT_EQ(shown.width, 4000);
    shown.take_source(&tv);
    recording_drawing_target canvas;
    const QString value = tv.value_string();
    // The target is drawn in parentheses and without surrounding blanks, so the string is trimmed
    // before they are added.
    const QString target = QStringLiteral("(") + tv.target_value_string().trimmed() + u')';
    // Each text as "text@x" for texts that start at x, "text@..x" for texts that end at x.
    struct expected {
        int32_t mode;
        QStringList drawn;
    };
    // Left-bound values start at 100 + 4000 = 4100, and the target one width further, at 8100.
    // Right-bound values end at 4100, and in mode 11 the target ends half a width further, at 4100
    // + 2000 = 6100. A plain quantity has nothing to draw in mode 5. The first entry names its
    // type because the element type of the braced list is deduced from it.
    for (const expected& e : {expected{0, {"Tv@100", value + "@4100"}},
                              {1, {"Tv@100", value + "@..4100"}},
                              {10, {"Tv@100", value + "@4100", target + "@8100"}},
                              {11, {"Tv@100", value + "@..4100", target + "@..6100"}},
                              {12, {value + "@100"}},
                              {13, {"Tv@100"}},
                              {5, {}}}) {
        shown.mode = e.mode;
        canvas.clear();
        shown.draw(canvas);
        QStringList drawn;
        for (const recorded_primitive& text : texts(canvas)) {
            // Modes move the texts sideways but not up or down: name, value and target share one
            // line at the element's top.
            EXPECT_EQ(text.points.value(0).y(), 100);
            const int x = text.points.value(0).x();
            // text_extent measures in the selected font, so the font recorded with the text is
            // selected first. With another font the computed end would be wrong.
            canvas.select_font(text.font);
            const int end = x + canvas.text_extent(text.text).width();
            // A text is labelled by its end if the table expects exactly that end, otherwise by
            // its start. A right-bound text in the wrong place therefore appears in the failure
            // message with its real start, say as "@3950" where "@..4100" was expected.
            const bool ends_there = e.drawn.contains(text.text + "@.." + QString::number(end));
            drawn << text.text + (ends_there ? "@.." + QString::number(end) : "@" + QString::number(x));
        }
        EXPECT_EQ(drawn, e.drawn) << e.mode;
    }
    // Heights of the text: the element's height in pixels, in the element's colour.
    shown.mode = 0;
    // The lowest byte of a colour is red, so this is pure red.
    shown.the_color = 0x0000FF;
    canvas.clear();
    shown.draw(canvas);
    EXPECT_EQ(texts(canvas).front().font.height, 400);
    EXPECT_EQ(texts(canvas).front().text_color, 0x0000FFu);

    // An invalid result replaces the target as well as the value, and the dashes for the target
    // come without parentheses. The name at index 0 is still drawn.
    tv.valid_result = false;
    shown.mode = 10;
    canvas.clear();
    shown.draw(canvas);
    ASSERT_EQ(texts(canvas).size(), 3u);
    EXPECT_EQ(texts(canvas)[1].text, QStringLiteral("---"));
    EXPECT_EQ(texts(canvas)[2].text, QStringLiteral("---"));
}

// Nothing is drawn while the element has no quantity, nor when it is bound but hidden. Hiding does
// not touch the columns, which still report the quantity's name. The canvas is not cleared in
// between because the first drawing left no text on it.
TEST_F(int_quant_views, unbound_hidden_and_loading_elements_draw_nothing)
{
    int_quant_view& shown = element();
    recording_drawing_target canvas;
    shown.draw(canvas);
    EXPECT_TRUE(texts(canvas).empty());
    EXPECT_EQ(shown.column_name(1), QStringLiteral("No reference"));
    shown.take_source(&quantity(QStringLiteral("Tv")));
    shown.visible = false;
    shown.draw(canvas);
    EXPECT_TRUE(texts(canvas).empty());
    EXPECT_EQ(shown.column_name(1), QStringLiteral("Tv"));
    EXPECT_EQ(shown.column_name(6), QStringLiteral("Integral quantity"));
    EXPECT_EQ(shown.column_name(7), QStringLiteral("Integral quantity view"));
}

// The stream holds a list index, not a pointer, so loading takes two steps: load_config restores
// the index and update_int_quant_pointers turns it into a quantity. Older generations store fewer
// fields, so several layouts are written and read back.
TEST_F(int_quant_views, stream_keeps_the_list_index_colour_and_mode_by_generation)
{
    quantity(QStringLiteral("a"));
    shown_quantity& b = quantity(QStringLiteral("b"));
    int_quant_view& shown = element();
    // Set directly and not by take_source, so the index 1 found later has to come from
    // store_config, which looks up the position of the pointer in the list.
    shown.the_quantity = &b;
    shown.the_color = 0x123456;
    shown.mode = 11;
    const auto stored = [&](float generation) {
        // While the scope lives, store_config writes the layout of the given generation. It ends
        // with the lambda, so one call does not influence the next.
        const program_generation_scope scope(generation);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        shown.store_config(buffer);
        return buffer.data();
    };
    // The bytes are taken by value because QBuffer needs an array it may modify. The copy stands
    // on no page and so gets its the_boss here; the index could not be resolved without it.
    const auto read = [&](QByteArray bytes, float generation) {
        int_quant_view copy;
        copy.the_boss = &window;
        // Markers that differ from the stored values. A 99 or a 7 that is still there after
        // loading shows that the loader left the field alone.
        copy.mode = 99;
        copy.the_color = 7;
        file_object_version = generation;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        copy.load_config(buffer);
        // The loader has to consume exactly what was stored. In a file, a byte left over would be
        // taken for the start of whatever follows.
        EXPECT_TRUE(buffer.atEnd()) << generation;
        copy.update_int_quant_pointers();
        return std::tuple{copy.list_index, copy.the_color, copy.mode, copy.the_quantity};
    };
    EXPECT_EQ(read(stored(program_object_version), program_object_version),
              (std::tuple{1, color_ref(0x123456), 11, static_cast<integral_quantity*>(&b)}));
    EXPECT_EQ(shown.list_index, 1);
    // Generation 2.36 carries no mode and the loader puts 0 there, so neither the stored 11 nor
    // the marker 99 comes back.
    EXPECT_EQ(read(stored(2.36f), 2.36f), (std::tuple{1, color_ref(0x123456), 0, static_cast<integral_quantity*>(&b)}));
    EXPECT_EQ(read(stored(2.18f), 2.18f), (std::tuple{1, color_ref(0x123456), 0, static_cast<integral_quantity*>(&b)}));
    // Generation 2.17 lacks the colour too, but here the loader keeps the field as it was and the
    // marker 7 survives. One step later, 2.18 already carries the colour.
    EXPECT_EQ(read(stored(2.17f), 2.17f), (std::tuple{1, color_ref(7), 0, static_cast<integral_quantity*>(&b)}));
}

// Binding requires an owner that reports itself as a coating-design window. Otherwise take_source
// gives an error message and the index is -1, which the pointer update resolves to null.
TEST_F(int_quant_views, another_owner_unbinds_with_messages)
{
    shown_quantity& b = quantity(QStringLiteral("b"));
    int_quant_view& shown = element();
    window.coating_design = false;
    shown.take_source(&b);
    EXPECT_EQ(shown.list_index, -1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: Movrel not found as owner of this list!")});
    shown.update_int_quant_pointers();
    EXPECT_EQ(shown.the_quantity, nullptr);
    window.coating_design = true;
    // With a single quantity in the list, 5 is out of range and has to give null as well, even
    // though the owner is the right one again.
    shown.list_index = 5;
    shown.update_int_quant_pointers();
    EXPECT_EQ(shown.the_quantity, nullptr);
}

// The element objects by identity: b may go without a message, while a, the one it shows, is
// refused. If the deletion went ahead, the element would be left with a pointer to a destroyed
// object.
TEST_F(int_quant_views, the_shown_quantity_may_not_be_deleted)
{
    shown_quantity& a = quantity(QStringLiteral("a"));
    shown_quantity& b = quantity(QStringLiteral("b"));
    int_quant_view& shown = element();
    shown.take_source(&a);
    EXPECT_TRUE(shown.delete_ok(&b));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_FALSE(shown.delete_ok(&a));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Object used in view - delete operation not allowed!")});
}

TEST_F(int_quant_views, colour_view_patches_values_and_unknown_modes)
{
    color_view& colour = quantity<color_view>(QStringLiteral("Glass"));
    // Different numbers for each coordinate and channel make a swap visible, be it between two
    // channels or between the original and the brightened colour.
    colour.l_star = 50;
    colour.a_star = -2;
    colour.b_star = 3;
    colour.the_window->r_normal = 10;
    colour.the_window->g_normal = 20;
    colour.the_window->b_normal = 30;
    colour.the_window->r_bright = 200;
    colour.the_window->g_bright = 210;
    colour.the_window->b_bright = 220;
    colour.the_window->spec = QStringLiteral("Glass");
    int_quant_view& shown = element();
    shown.take_source(&colour);
    recording_drawing_target canvas;
    // Reads the canvas at the time of the call, so a canvas that was not cleared would report the
    // rectangles of earlier drawings again. The hexadecimal digits read blue, green, red.
    const auto fills = [&] {
        QStringList found;
        for (const recorded_primitive& r : canvas.entries(recorded_primitive::kind::rectangle))
            found << QString::number(r.brush.color, 16);
        return found;
    };
    shown.mode = 0;
    shown.draw(canvas);
    // The white ground comes first, since later rectangles paint over earlier ones. The original
    // colour 10, 20, 30 reads 1e140a because red is in the lowest byte, and the brightened 200,
    // 210, 220 reads dcd2c8.
    EXPECT_EQ(fills(), (QStringList{"ffffff", "1e140a", "dcd2c8"}));
    QStringList words;
    for (const recorded_primitive& text : texts(canvas))
        words << text.text;
    EXPECT_EQ(words, (QStringList{"Glass", "Original", "Fixed L*:   0.00", " L*:  50.00  a*:  -2.00  b*:   3.00"}));

    // A single patch without the white ground: mode 1 shows the original colour, mode 5 the
    // brightened one.
    for (const int32_t mode : {1, 5}) {
        canvas.clear();
        shown.mode = mode;
        shown.draw(canvas);
        EXPECT_EQ(fills(), QStringList{mode == 1 ? "1e140a" : "dcd2c8"});
    }
    canvas.clear();
    shown.mode = 20;
    shown.draw(canvas);
    words.clear();
    for (const recorded_primitive& text : texts(canvas))
        words << text.text.trimmed();
    // Labels and numbers are separate texts in this mode. Y reads 0.00 although L* is 50, because
    // the fields are shown as they stand and Y is not worked out from L*.
    EXPECT_EQ(words, (QStringList{"Glass", "Y:", "0.00", "L*:", "50.00", "a*:", "-2.00", "b*:", "3.00"}));
    EXPECT_EQ(fills(), QStringList{"ffffff"});

    canvas.clear();
    shown.mode = 12;
    shown.draw(canvas);
    // Other entries, such as a pen selection, may be in the log. What matters is that this mode
    // gives neither text nor patch for a colour view.
    EXPECT_TRUE(canvas.log.empty() || (texts(canvas).empty() && fills().isEmpty()));
}

TEST_F(int_quant_views, chart_modes_draw_a_centred_square)
{
    color_view& colour = quantity<color_view>(QStringLiteral("Glass"));
    colour.small_x = 0.3127f;
    colour.small_y = 0.329f;
    int_quant_view& shown = element();
    shown.take_source(&colour);
    shown.left = 1000;
    shown.top = 500;
    shown.width = 4000;
    shown.height = 2000;
    set_pixel_factors(1000, 1000);
    recording_drawing_target canvas;
    for (const int32_t mode : {6, 7}) {
        canvas.clear();
        shown.mode = mode;
        shown.draw(canvas);
        const auto pictures = canvas.entries(recorded_primitive::kind::picture);
        ASSERT_EQ(pictures.size(), 1u) << mode;
        // At ten units per pixel the element covers x from 100 to 500 and y from 50 to 250. The
        // shorter side, 200, becomes the side of the square, and centring it in the width of 400
        // leaves 100 free on either side, hence 200 to 400.
        EXPECT_EQ(pictures[0].points, QPolygon({QPoint(200, 50), QPoint(400, 250)})) << mode;
        EXPECT_EQ(pictures[0].picture.size(), QSize(200, 200));
    }
    // An element below one pixel draws nothing.
    shown.height = 5;
    // Five units are half a pixel here, so no square can be formed. The mode is still 7 from the
    // loop.
    canvas.clear();
    shown.draw(canvas);
    EXPECT_TRUE(canvas.entries(recorded_primitive::kind::picture).empty());
}

TEST_F(int_quant_views, angle_variation_rectangles_and_no_plot_in_mode_3)
{
    angle_variation& variation = quantity<angle_variation>(QStringLiteral("Course"));
    // The point count is set before set_fields, and the fields assigned afterwards hold one value
    // per point. Count and lengths have to be changed together.
    variation.no_points = 3;
    variation.set_fields();
    variation.l_star_field = {30, 50, 70};
    variation.a_star_field = {0, 10, -10};
    variation.b_star_field = {0, -5, 5};
    int_quant_view& shown = element();
    shown.take_source(&variation);
    shown.left = 0;
    shown.width = 3000;
    recording_drawing_target canvas;
    shown.mode = 3;
    shown.draw(canvas);
    EXPECT_TRUE(canvas.entries(recorded_primitive::kind::rectangle).empty());
    EXPECT_TRUE(canvas.entries(recorded_primitive::kind::text).empty());

    // The canvas is not cleared because mode 3 was just shown to leave no rectangles, so the three
    // counted below belong to mode 7.
    shown.mode = 7;
    shown.draw(canvas);
    const auto rectangles = canvas.entries(recorded_primitive::kind::rectangle);
    ASSERT_EQ(rectangles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        float x = 0, y = 0, z = 0;
        // The expected colour is derived from the point's own L*, a*, b* by way of XYZ to sRGB,
        // with the illu of the variation, so the patches must use the same conversion.
        ASSERT_TRUE(xyz_from_lab_by_cubes(variation.l_star_field[i], variation.a_star_field[i],
                                          variation.b_star_field[i], variation.illu, 0, x, y, z));
        const color_ref expected = rgb_color(uint8_t(sR_from_XYZ(x, y, z, 0)), uint8_t(sG_from_XYZ(x, y, z, 0)),
                                             uint8_t(sB_from_XYZ(x, y, z, 0)));
        EXPECT_EQ(rectangles[i].brush.color, expected) << i;
        // The width of 3000 is divided evenly among three points: rectangle 1 runs from x = 1000
        // to 2000 and touches its neighbours. Vertically the element is filled from 100 to 100 +
        // 400 = 500.
        EXPECT_EQ(rectangles[i].points.value(0), QPoint(int(1000 * i), 100)) << i;
        EXPECT_EQ(rectangles[i].points.value(1), QPoint(int(1000 * (i + 1)), 500)) << i;
    }

    // The plot of mode 2: the value and target curves with the title of the value.
    canvas.clear();
    shown.mode = 2;
    shown.draw(canvas);
    // Drawing writes the title and the line mode into the variation's own plotpara, which is why
    // they can be checked on the object afterwards.
    EXPECT_EQ(variation.plotpara.title, QStringLiteral("Angle variation: ") + variation.value_string());
    EXPECT_FALSE(canvas.entries(recorded_primitive::kind::line).empty());
    EXPECT_EQ(variation.plotpara.line_mode, 1);

    // The cylinder: two sides and two caps of three triangles or quadrilaterals per point.
    canvas.clear();
    shown.mode = 9;
    shown.draw(canvas);
    EXPECT_EQ(canvas.entries(recorded_primitive::kind::polygon).size(), 3u * 6u);
}

TEST_F(int_quant_views, tower_draws_into_the_elements_pixel_rectangle)
{
    tvirtual_tower_object& tower = quantity<tvirtual_tower_object>();
    // The tower has its own pointer to the main window, separate from the page's the_boss, and it
    // is set before the drawing.
    tower.the_tower->the_keldo = &window;
    int_quant_view& shown = element();
    shown.take_source(&tower);
    set_pixel_factors(1000, 1000);
    recording_drawing_target canvas;
    shown.draw(canvas);
    const auto panes = canvas.entries(recorded_primitive::kind::polygon);
    ASSERT_EQ(panes.size(), 400u);
    // The screen's centre: column 10 + 400 / 2, row 10 + 40 - 2.
    EXPECT_EQ(tower.the_tower->left_x, 10);
    // The default frame at ten units per pixel: left 100 becomes 10, the width 4000 becomes 400
    // steps and the height 400 becomes 40.
    EXPECT_EQ(tower.the_tower->para->x_steps, 400);
    EXPECT_EQ(tower.the_tower->para->y_steps, 40);
    int32_t column = 0;
    int32_t row = 0;
    tower.the_tower->screen_pixel(0, 0, column, row);
    EXPECT_EQ(QPoint(column, row), QPoint(210, 48));
}

// The rating is a ready string and is drawn although valid_result is false; the flag turns just
// the number into dashes. Mode 12, which shows the value of a plain quantity, shows the rating
// here.
TEST_F(int_quant_views, sound_insulation_shows_value_or_rating)
{
    sound_insulation& sound = quantity<sound_insulation>(QStringLiteral("Rw"));
    sound.result_string = QStringLiteral("good");
    sound.valid_result = false;
    int_quant_view& shown = element();
    shown.take_source(&sound);
    recording_drawing_target canvas;
    for (const auto& [mode, drawn] :
         {std::pair{0, QStringList{"Rw", "---"}}, {2, {"Rw", "good"}}, {12, {"good"}}, {13, {"Rw"}}, {4, {}}}) {
        canvas.clear();
        shown.mode = mode;
        shown.draw(canvas);
        QStringList words;
        for (const recorded_primitive& text : texts(canvas))
            words << text.text;
        EXPECT_EQ(words, drawn) << mode;
    }
}

TEST_F(int_quant_views, mode_dialog_offers_the_kinds_options_and_then_the_colour)
{
    color_view& colour = quantity<color_view>(QStringLiteral("Glass"));
    int_quant_view& shown = element();
    shown.take_source(&colour);
    scripted_modal_runner runner;
    QStringList options;
    // The dialogs are modal and edit() returns after they are closed, so the answers are queued
    // beforehand. They are used in order: the mode dialog gets the first handler and the colour
    // dialog the second, and the static casts depend on this.
    runner.queue([&](QDialog& dialog) {
        auto& modes = static_cast<Tmode_dialog&>(dialog);
        for (int i = 0; i < modes.mode_selection->count(); ++i)
            options << modes.mode_selection->itemText(i);
        // Row and mode are different numbers: row 4 of this kind's options gives mode 3, as
        // checked below. Moving or inserting an option changes what a row means unless the
        // translation is adapted too.
        modes.mode_selection->setCurrentIndex(4);
        click(modes.OK_button);
    });
    runner.queue([](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(1, 2, 3));
        dialog.accept();
    });
    shown.edit();
    EXPECT_EQ(runner.shown, (QStringList{"View of integral quantity", "Select Color"}));
    EXPECT_EQ(options.size(), 11);
    EXPECT_EQ(options.value(0), QStringLiteral("Rectangles in original and brightended color"));
    EXPECT_EQ(options.value(10), QStringLiteral("Color as dot in u'-y'-plane"));
    EXPECT_EQ(shown.mode, 3);
    EXPECT_EQ(shown.the_color, rgb_color(1, 2, 3));

    // A colour angle variation in mode 2 gets the mode dialog only; its options end with the
    // captions without closing parenthesis, then the plots, then value and name.
    angle_variation& variation = quantity<angle_variation>();
    shown.take_source(&variation);
    shown.mode = 2;
    // The handlers append to options and the runner records into shown, so both are emptied before
    // the second round.
    options.clear();
    runner.shown.clear();
    runner.queue([&](QDialog& dialog) {
        auto& modes = static_cast<Tmode_dialog&>(dialog);
        for (int i = 0; i < modes.mode_selection->count(); ++i)
            options << modes.mode_selection->itemText(i);
        click(modes.OK_button);
    });
    shown.edit();
    // A single entry means that no colour dialog followed the mode dialog this time.
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("View of integral quantity")});
    EXPECT_EQ(options,
              (QStringList{"Quantity name, value (to the right of width)",
                           "Quantity name, value and target value (to the right of width",
                           "Quantity name, value (right bound at width)",
                           "Quantity name, value and target value (right bound at width", "Color coordinates vs. angle",
                           "Colored rectangle vs. angle", "Colored coordinates vs. angle with color background",
                           "Draw 3D cylinder", "Angle variation of color in a*-b* plane", "Value only", "Name only"}));
}

// One element on a pane temperature is enough for a yes, even though the first element on the page
// still shows a plain quantity.
TEST_F(int_quant_views, page_knows_whether_it_shows_a_pane_temperature)
{
    shown_quantity& plain = quantity(QStringLiteral("Tv"));
    first_pane_temperature& pane = quantity<first_pane_temperature>(QStringLiteral("T1"));
    int_quant_view& shown = element();
    shown.take_source(&plain);
    EXPECT_FALSE(page.view_contains_temperature_object());
    int_quant_view& second = element();
    second.take_source(&pane);
    EXPECT_TRUE(page.view_contains_temperature_object());
}

TEST_F(int_quant_views, dropped_quantity_binds_the_new_last_element)
{
    shown_quantity& tv = quantity(QStringLiteral("Tv"));
    page.new_item(QStringLiteral("Integral quantity view"));
    // The result tells the caller whether the last element could take the quantity. Once a text
    // view has been appended the answer is false, although a suitable element stands just before
    // it.
    EXPECT_TRUE(page.set_integral_quantity_of_last(tv));
    auto* last = dynamic_cast<int_quant_view*>(page.element(page.count() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->the_quantity, &tv);
    page.new_item(QStringLiteral("Text view"));
    EXPECT_FALSE(page.set_integral_quantity_of_last(tv));
}

}  // namespace
