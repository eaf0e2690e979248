// The page's run-time operations: actions at a point reach the topmost element only, element
// commands by name (slides timed by the tick source), labels, pictures, charts and active grids.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/modal_dialog.h"
#include "objects/model_flags.h"
#include "test_support/manual_ticks.h"
#include "views/field_view.h"
#include "views/lines_view.h"
#include "views/text_view.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using page_operations = view_runtime;

TEST_F(page_operations, a_slide_moves_in_steps_with_a_redraw_and_a_pause_after_each)
{
    const manual_ticks ticks;
    filled_box& box = add<filled_box>("Rectangle", "Box");
    engine.watched = &box;
    const int64_t start = my_gettickcount();
    page.process_object_command(QStringLiteral("view object command, box , slide left, 0, 50, 5"));
    ASSERT_EQ(engine.plots.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(engine.plots[k].second, int32_t(1000 * (k + 1)));
        EXPECT_EQ(engine.plots[k].first, start + int64_t(25 * k));
    }
    EXPECT_EQ(my_gettickcount(), start + 125);
    EXPECT_EQ(box.left, 5000);

    // Truncating steps end exactly at the end value; the start value is never shown.
    engine.plots.clear();
    page.process_object_command(QStringLiteral("view object command,BOX,slide top,10,0,3"));
    ASSERT_EQ(engine.plots.size(), 3u);
    EXPECT_EQ(box.top, 0);
}

TEST_F(page_operations, actions_words_are_exact_and_bad_values_do_nothing)
{
    filled_box& box = add<filled_box>("Rectangle", "Box");
    filled_box& other = add<filled_box>("Rectangle", "Other");
    set_frame(box, 100, 200, 300, 400);
    struct step {
        const char* line;
        int32_t left, top, width, height;
        bool visible;
    };
    const step steps[] = {
        {"view object command, Box, Hide", 100, 200, 300, 400, true},
        {"view object command, Box, hide", 100, 200, 300, 400, false},
        {"view object command, Box, show", 100, 200, 300, 400, true},
        {"view object command, Box, left, 12.5", 1250, 200, 300, 400, true},
        {"view object command, Box, top, 0.125", 1250, 12, 300, 400, true},
        {"view object command, Box, width, abc", 1250, 12, 300, 400, true},
        {"view object command, Box, height, 1e30", 1250, 12, 300, 400, true},
        {"view object command, Box, slide width, 0, 50, 0", 1250, 12, 300, 400, true},
        {"view object command, Box, slide width, 0, 50, -1", 1250, 12, 300, 400, true},
        {"view object command, Box, slide width, x, 50, 2", 1250, 12, 300, 400, true},
        {"view object command, Box, slide width, 0, 50, 0.4", 1250, 12, 300, 400, true},
        {"view object command, Box, slide height, 0, 10, 1", 1250, 12, 300, 1000, true},
        {"view object command, Nobody, left, 50", 1250, 12, 300, 1000, true},
    };
    for (const step& s : steps) {
        page.process_object_command(QString::fromLatin1(s.line));
        EXPECT_EQ((std::vector<int32_t>{box.left, box.top, box.width, box.height}),
                  (std::vector<int32_t>{s.left, s.top, s.width, s.height}))
            << s.line;
        EXPECT_EQ(box.visible, s.visible) << s.line;
    }
    EXPECT_EQ(other.left, 1000);
}

TEST_F(page_operations, the_topmost_element_takes_the_click_and_the_engine_follows_up)
{
    filled_box& below = add<filled_box>("Rectangle", "below");
    filled_box& above = add<filled_box>("Rectangle", "above");
    set_frame(below, 1000, 1000, 4000, 4000);
    set_frame(above, 2000, 2000, 4000, 4000);
    set_pixel_factors(1000, 1000);
    page.object_click(300, 300, false);
    EXPECT_EQ(below.clicks, 0);
    EXPECT_EQ(above.clicks, 1);
    EXPECT_EQ(engine.data_updates, 1);
    EXPECT_EQ(engine.fit_para_updates, 1);
    EXPECT_EQ(engine.view_object_name, QString());

    auto& chart = add<field_view>("Field view", "Chart");
    set_frame(chart, 0, 6000, 3000, 3000);
    engine.is_fitting = true;
    page.object_click(100, 700, false);
    EXPECT_EQ(engine.data_updates, 1);
    EXPECT_EQ(engine.view_object_name, QStringLiteral("Chart"));

    display_blocked = true;
    page.object_click(150, 150, false);
    display_blocked = false;
    EXPECT_EQ(below.clicks, 1);
    EXPECT_EQ(engine.view_object_name, QStringLiteral("Chart"));
    // No element under the point: nothing at all.
    page.object_click(990, 10, false);
    EXPECT_EQ(engine.view_object_name, QStringLiteral("Chart"));

    // Moving with the start point's element; a miss moves nothing.
    page.shift_object(150, 150, 160, 170, false);
    EXPECT_EQ(below.left, 1100);
    EXPECT_EQ(below.top, 1200);
    page.shift_object(990, 10, 999, 20, false);
    EXPECT_EQ(above.left, 2000);
}

TEST_F(page_operations, name_addressed_operations_pick_first_last_or_every_element)
{
    auto& first_label = add<external_text_view>("Label", "Caption");
    auto& lines = add<lines_view>("Lines", "Caption");
    auto& second_label = add<external_text_view>("Label", "Caption");
    auto& other_case = add<external_text_view>("Label", "caption");
    page.set_label(QStringLiteral("Caption"), QStringLiteral("one\ntwo"));
    EXPECT_EQ(first_label.display_text, QStringLiteral("one\ntwo"));
    EXPECT_EQ(lines.the_text, (QStringList{"one", "two"}));
    EXPECT_EQ(other_case.display_text, QStringLiteral("No text assigned to Label 1"));
    second_label.display_text = QStringLiteral("later");
    EXPECT_EQ(page.get_label(QStringLiteral("Caption")), QStringLiteral("later"));
    EXPECT_EQ(page.get_label(QStringLiteral("Nobody")), QString());

    // paste: the last picture of the name, even when a later text element bears it.
    auto& picture = add<picture_box>("Bitmap view", "Logo");
    add<text_view>("Text view", "LOGO");
    page.paste(QStringLiteral("logo"));
    page.copy(QStringLiteral("logo"));
    page.copy(QStringLiteral("Logo"));
    page.import_image(QStringLiteral("LOGO"), QStringLiteral("/p/a.png"));
    page.clear_image(QStringLiteral("logo"));
    EXPECT_EQ(picture.calls, (QStringList{"paste", "copy", "load /p/a.png", "clear"}));
    page.hide_bitmap(QStringLiteral("logo"));
    EXPECT_TRUE(picture.visible);
    page.hide_bitmap(QStringLiteral("Logo"));
    EXPECT_FALSE(picture.visible);
    page.show_bitmap(QStringLiteral("Logo"));
    EXPECT_TRUE(picture.visible);

    // object_command: the first element of the name, letter case aside; never reported as taken.
    first_label.visible = false;
    second_label.visible = false;
    EXPECT_FALSE(page.object_command(QStringLiteral("CAPTION"), QStringLiteral("SHOW")));
    EXPECT_TRUE(first_label.visible);
    EXPECT_FALSE(second_label.visible);
}

TEST_F(page_operations, a_label_is_edited_from_the_last_one_and_left_to_the_caller)
{
    auto& first = add<external_text_view>("Label", "Name");
    auto& second = add<external_text_view>("Label", "Name");
    first.display_text = QStringLiteral("first");
    second.display_text = QStringLiteral("second");
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(page.edit_label(QStringLiteral("None"), QString(), QString(), text));
    EXPECT_EQ(text, QStringLiteral("kept"));

    scripted_dialogs().queue_text(QStringLiteral("new second"));
    scripted_dialogs().queue_cancel();
    EXPECT_TRUE(page.edit_label(QStringLiteral("Name"), QString(), QString(), text));
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Change label"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("New text for label Name"));
    // The cancelled earlier label does not undo the confirmed text.
    EXPECT_EQ(text, QStringLiteral("new second"));
    EXPECT_EQ(second.display_text, QStringLiteral("second"));
}

TEST_F(page_operations, in_tablet_mode_the_first_confirmed_label_takes_the_text)
{
    auto& first = add<external_text_view>("Label", "Name");
    auto& second = add<external_text_view>("Label", "Name");
    first.display_text = QStringLiteral("one");
    second.display_text = QStringLiteral("two");
    QStringList shown;
    const modal_runner former = install_modal_runner([&shown](QDialog& dialog) {
        auto* editor = dialog.findChild<QLineEdit*>();
        shown << dialog.windowTitle() + QLatin1Char(' ') + editor->text();
        if (shown.size() == 1)
            return int(QDialog::Rejected);
        editor->setText(QStringLiteral("typed"));
        return int(QDialog::Accepted);
    });
    tablet_mode = true;
    QString text;
    const bool confirmed = page.edit_label(QStringLiteral("Name"), QStringLiteral("Title"), QString(), text);
    tablet_mode = false;
    install_modal_runner(former);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(shown, (QStringList{"Title two", "Title one"}));
    EXPECT_EQ(text, QStringLiteral("typed"));
    EXPECT_EQ(first.display_text, QStringLiteral("typed"));
    EXPECT_EQ(second.display_text, QStringLiteral("two"));
}

TEST_F(page_operations, active_grids_cycle_and_wrap_round)
{
    auto& one = add<active_grid>("Active Grid", "one");
    add<filled_box>("Rectangle", "box");
    auto& two = add<active_grid>("Active Grid", "two");
    page.find_first_active_grid();
    EXPECT_EQ(engine.active, &two);
    page.find_next_active_grid(&one);
    EXPECT_EQ(engine.active, &two);
    EXPECT_FALSE(one.has_keyboard_focus);
    EXPECT_TRUE(two.has_keyboard_focus);
    page.find_next_active_grid(&two);
    EXPECT_EQ(engine.active, &one);
    EXPECT_TRUE(one.has_keyboard_focus);
    EXPECT_FALSE(two.has_keyboard_focus);
    filled_box stranger;
    page.find_next_active_grid(&stranger);
    EXPECT_EQ(engine.active, &one);
    EXPECT_EQ(engine.data_updates, 3);
}

TEST_F(page_operations, charts_take_plot_commands_and_a_drop_binds_a_new_element)
{
    nv_generic_keldo_object shown(QStringLiteral("Reflectance"));
    set_pixel_factors(500, 400);
    page.create_view_element(QStringLiteral("Field view"), &shown, 250, 100);
    auto* chart = dynamic_cast<field_view*>(page.element(0));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->left, 5000);
    EXPECT_EQ(chart->top, 2500);
    EXPECT_EQ(chart->the_field, &shown);
    EXPECT_EQ(chart->name(), QStringLiteral("Reflectance"));
    page.select_first_field();
    EXPECT_EQ(engine.view_object_name, QStringLiteral("Reflectance"));
    page.create_view_element(QStringLiteral("No such kind"), &shown, 0, 0);
    EXPECT_EQ(page.count(), 1);
}

}  // namespace
