// Layer stack views on real stacks: the half spaces and bands as recorded, the scale, the texts
// that fit, the hit area from the previous sketch, binding and stream; the layer view.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/object_generation.h"
#include "layers/concentration_gradient.h"
#include "layers/layer.h"
#include "layers/layer_stack_list.h"
#include "layers/tests/material_fixture.h"
#include "objects/model_flags.h"
#include "test_support/recording_drawing_target.h"
#include "views/layer_stack_view.h"

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// The stacks refer to the material list through the_df_list. materials is declared first and is
// therefore destroyed after them.
class layer_stack_views : public view_runtime {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the engine is there while this
        // class enters its list.
        view_runtime::SetUp();
        saved_ok_ = configuration_still_ok;
        // A global flag, so its former value is kept and put back for the tests that follow.
        configuration_still_ok = true;
        materials.add_index(QStringLiteral("Glass"), 1.5);
        materials.add_index(QStringLiteral("Film"), 2.0);
        stacks.the_df_list = &materials;
        stacks.new_layer_stack();
        // Materials are assigned by name, so both have to be in the list, and the list attached to
        // the stacks, before this call.
        stack().assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
        engine.lists[view_source_list::layer_stacks] = &stacks;
    }
    void TearDown() override
    {
        configuration_still_ok = saved_ok_;
        view_runtime::TearDown();
    }
    Tlayer_controller& stack() { return *stacks.stack(0); }
    // Row 2 places the new layer at index 1, between the upper half space at 0 and the lower one,
    // which moves to 2. Thicknesses are in centimetres: 1e-5 cm is 100 nm or 0.1 microns. The
    // reference points into the stack, so changes made through it appear in the next drawing.
    simple_layer& add_film(float thickness_cm)
    {
        stack().grid_row = 2;
        stack().new_item(QStringLiteral("Thin film"));
        stack().assign_material_to_layer(QStringLiteral("Film"), 1);
        auto& film = dynamic_cast<simple_layer&>(*stack().entry(1));
        film.thickness = thickness_cm;
        return film;
    }
    static std::pair<int, int> vertical_extent(const QPolygon& points)
    {
        // For an integer polygon boundingRect spans the extreme points themselves, so bottom() is
        // the largest y and not one less.
        const QRect box = points.boundingRect();
        return {box.top(), box.bottom()};
    }

    test_materials materials;
    Tlayer_stack_list stacks;

private:
    bool saved_ok_ = false;
};

TEST_F(layer_stack_views, half_spaces_alone_meet_at_the_top_and_the_hit_area_follows_the_sketch)
{
    auto& sketch = add<layer_stack_view>("Layer stack view", "S");
    sketch.take_source(&stack());
    EXPECT_EQ(sketch.name(), stack().name());
    // Left, top, width and height in element units. In pixels the frame starts at x = 100, y = 300
    // and is 200 wide and 50 high; the sketch extends both above and below this top.
    set_frame(sketch, 1000, 3000, 2000, 500);
    set_pixel_factors(1000, 1000);
    // No hit before the first drawing.
    EXPECT_FALSE(sketch.selected(200, 290));
    const auto log = drawn(sketch);
    const auto polygons = of_kind(log, recorded_primitive::kind::polygon);
    ASSERT_EQ(polygons.size(), 2u);
    // The lower half space below top, its wave reaching down; the upper directly above top.
    const auto [lower_top, lower_bottom] = vertical_extent(polygons[0].points);
    EXPECT_EQ(lower_top, 300);
    EXPECT_GE(lower_bottom, 350);
    const auto [upper_top, upper_bottom] = vertical_extent(polygons[1].points);
    EXPECT_LE(upper_top, 250);
    EXPECT_EQ(upper_bottom, 300);
    // The hit area spans the sketch from the second drawing on.
    drawn(sketch);
    // These are element units, while selected() takes pixels. Each half space is 500 high, so the
    // area starts at 3000 - 500 = 2500 and covers pixels 250 to 350: 260 and 340 hit, 355 misses.
    EXPECT_EQ(sketch.select_top, 2500);
    EXPECT_EQ(sketch.select_height, 1000);
    EXPECT_TRUE(sketch.selected(200, 260));
    EXPECT_TRUE(sketch.selected(200, 340));
    EXPECT_FALSE(sketch.selected(200, 355));
}

TEST_F(layer_stack_views, scaled_bands_and_the_texts_that_fit)
{
    add_film(5e-6f);  // 50 nm
    auto& sketch = add<layer_stack_view>("Layer stack view", "S");
    sketch.take_source(&stack());
    set_frame(sketch, 1000, 3000, 2000, 500);
    // The element's height now stands for 0.1 microns. The film of 0.05 microns takes 0.05 / 0.1
    // of 50 pixels, that is 25, and so runs from 300 - 25 = 275 to 300.
    sketch.height_in_microns = 0.1f;
    auto log = drawn(sketch);
    auto bands = of_kind(log, recorded_primitive::kind::rectangle);
    ASSERT_EQ(bands.size(), 1u);
    // Half the element's 50 pixels, ending at top.
    EXPECT_EQ(bands[0].points, QPolygon({QPoint(100, 275), QPoint(300, 300)}));
    // 200 nm: a band of twice the height, with the material and the thickness written into it.
    dynamic_cast<simple_layer&>(*stack().entry(1)).thickness = 2e-5f;
    // The thickness was changed in the stack without binding the sketch again, so it has to be
    // read anew at each drawing.
    log = drawn(sketch);
    QStringList texts;
    for (const recorded_primitive& entry : of_kind(log, recorded_primitive::kind::text))
        texts << entry.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Film"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Glass")));
    EXPECT_TRUE(texts.contains(QStringLiteral("200.0 nm")));

    // A scale so small that the band leaves every surface is held at the surface's reach.
    sketch.height_in_microns = 1e-30f;
    bands = of_kind(drawn(sketch), recorded_primitive::kind::rectangle);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].points[1].y(), 300);
    EXPECT_LT(bands[0].points[0].y(), -100000);

    // Unscaled, a band lower than twice the height of "M" carries no text.
    sketch.height_in_microns = -1;
    // Ten pixels are too low for text, although the film is still 200 nm thick.
    sketch.height = 100;
    log = drawn(sketch);
    bands = of_kind(log, recorded_primitive::kind::rectangle);
    ASSERT_EQ(bands.size(), 1u);
    // Without a scale the layer takes the element's height whatever its thickness, here 10 pixels
    // up from 300. The lower edge is at 301, one pixel further than in the scaled sketch.
    EXPECT_EQ(bands[0].points, QPolygon({QPoint(100, 290), QPoint(300, 301)}));
    texts.clear();
    for (const recorded_primitive& entry : of_kind(log, recorded_primitive::kind::text))
        texts << entry.text;
    EXPECT_FALSE(texts.contains(QStringLiteral("Film")));

    // An incoherent layer of an unscaled sketch has a wavy break: two polygons instead of a band.
    dynamic_cast<simple_layer&>(*stack().entry(1)).coherent = false;
    // Back to 50 pixels, so the low height is not what changes the picture. Two of the four
    // polygons are the half spaces, the other two the parts of the broken layer.
    sketch.height = 500;
    log = drawn(sketch);
    EXPECT_TRUE(of_kind(log, recorded_primitive::kind::rectangle).empty());
    EXPECT_EQ(of_kind(log, recorded_primitive::kind::polygon).size(), 4u);
}

TEST_F(layer_stack_views, binding_stream_and_the_scale_prompt)
{
    // Binding to a second stack makes the stored index 1, which cannot be mistaken for a zero that
    // was never loaded.
    stacks.new_layer_stack();
    auto& sketch = add<layer_stack_view>("Layer stack view", "S");
    sketch.take_source(stacks.stack(1));
    sketch.height_in_microns = 2.5f;
    auto& back = add<layer_stack_view>("Layer stack view", "B");
    load_bytes(back, stored_bytes(sketch), program_object_version);
    EXPECT_EQ(back.the_index, 1);
    EXPECT_EQ(back.height_in_microns, 2.5f);
    // Loading restores the index alone; the stack itself is looked up here through the engine's
    // list.
    back.update_pointers();
    EXPECT_EQ(back.the_object, stacks.stack(1));
    {
        // The scope makes store_config write the older layout, and load_bytes is told the same
        // generation. That layout has no scale, so the copy is unscaled at -1 instead of 2.5.
        const program_generation_scope older(3.96f);
        auto& old = add<layer_stack_view>("Layer stack view", "O");
        load_bytes(old, stored_bytes(sketch), 3.96f);
        EXPECT_EQ(old.height_in_microns, -1.0f);
    }
    scripted_dialogs().clear();
    // A decimal comma and a word are both refused and the prompt is repeated, so three answers
    // give three log entries and the last one counts.
    for (const char* answer : {"1,5", "abc", "0.75"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    sketch.click(0, 0, false);
    EXPECT_EQ(sketch.height_in_microns, 0.75f);
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Layer stack view"));

    QWidget stranger;
    // A plain widget offers no engine, so the stack bound earlier has to be dropped and not kept.
    back.the_boss = &stranger;
    back.update_pointers();
    EXPECT_EQ(back.the_object, nullptr);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: KELDO not found as owner of this object!")});
}

TEST_F(layer_stack_views, a_layer_view_on_a_plain_layer_draws_nothing_but_sets_the_pen)
{
    simple_layer& film = add_film(1e-5f);
    auto& view = add<layer_view>("Layer view", "L");
    view.take_source(&film);
    // The view is given just the layer; take_source finds the stack that holds it.
    EXPECT_EQ(view.the_layer_stack, &stack());
    EXPECT_EQ(view.name(), film.my_name());
    const auto log = drawn(view);
    for (const recorded_primitive& entry : log)
        EXPECT_TRUE(entry.what == recorded_primitive::kind::pen) << entry.describe().toStdString();
    EXPECT_FALSE(log.empty());

    auto& back = add<layer_view>("Layer view", "B");
    load_bytes(back, stored_bytes(view), program_object_version);
    // Two indices are stored, the stack's and the layer's within it, and both are needed to find
    // the film again.
    EXPECT_EQ(back.the_layer_stack_index, 0);
    EXPECT_EQ(back.the_layer_index, 1);
    back.update_pointers();
    EXPECT_EQ(back.the_layer, &film);

    // A concentration gradient plots its profile into the frame.
    stack().grid_row = 2;
    // The gradient takes over index 1 and the film moves to 2, so the view is bound anew below.
    stack().new_item(QStringLiteral("Concentration gradient"));
    auto* gradient = dynamic_cast<concentration_gradient*>(stack().entry(1));
    ASSERT_TRUE(gradient);
    view.take_source(gradient);
    EXPECT_EQ(view.the_layer_stack, &stack());
    set_frame(view, 1000, 1000, 3000, 2000);
    const auto profile = drawn(view);
    // The curve may be recorded as single lines or as one polyline; either will do.
    EXPECT_FALSE(of_kind(profile, recorded_primitive::kind::line).empty() &&
                 of_kind(profile, recorded_primitive::kind::polyline).empty());
    EXPECT_TRUE(texts_of(profile).contains(QStringLiteral("Concentration profile")));

    // A layer no stack holds.
    simple_layer loose(QStringLiteral("Loose"));
    // Drops earlier entries, so the one message expected below must come from binding the loose
    // layer.
    scripted_dialogs().clear();
    view.take_source(&loose);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Layer view object: the_layer_stack not assigned!")});
}

}  // namespace
