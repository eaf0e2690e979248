// Text views, labels and the status views: streams by generation, the drawn text and its hit
// area (inspected in rendered pictures), anchor snapping, the dialog and the live texts.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "views/status_views.h"
#include "views/text_view.h"
#include "views/text_view_dialog.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using text_views = view_runtime;

// The columns of the picture that hold ink.
std::pair<int, int> inked_columns(const QImage& picture)
{
    // These starting values make a blank picture return its width and -1, so first is greater than
    // last when there is no ink.
    int first = picture.width();
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                // Anything not pure white counts as ink, including the pale edge pixels of
                // smoothed letters, so callers allow a few pixels of tolerance.
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(text_views, angle_and_alignment_are_read_by_generation)
{
    auto& written = add<text_view>("Text view", "T");
    // All four values differ from what a view holds when a stream lacks them, so a skipped field
    // can be told from one that was read.
    written.angle = 30;
    written.ta_vertical = -1;
    written.ta_horizontal = 0;
    written.the_color = 0x123456;
    struct generation_case {
        float generation;
        int32_t angle, vertical, horizontal;
    };
    // The angle is read back from 2.92 on and both alignments only after 3.0. At 3.0 the view
    // therefore has angle 30 but alignments 1 and 1; at 3.01 it gets -1 and 0 as well.
    for (const generation_case& g : {generation_case{2.9f, 0, 1, 1}, generation_case{2.92f, 30, 1, 1},
                                     generation_case{3.0f, 30, 1, 1}, generation_case{3.01f, 30, -1, 0}}) {
        // The scope makes the writer use the older generation too, so the bytes and the generation
        // passed to load_bytes agree. It ends with each pass of the loop.
        const program_generation_scope older(g.generation);
        const QByteArray bytes = stored_bytes(written);
        auto& read = add<text_view>("Text view", "R");
        load_bytes(read, bytes, g.generation);
        EXPECT_EQ(read.angle, g.angle) << g.generation;
        EXPECT_EQ(read.ta_vertical, g.vertical) << g.generation;
        EXPECT_EQ(read.ta_horizontal, g.horizontal) << g.generation;
        EXPECT_EQ(read.the_color, 0x123456u);
    }

    // The label writes its colour a second time, then its display text.
    auto& label = add<external_text_view>("Label", "L");
    label.the_color = 0x00FF00;
    label.display_text = QStringLiteral("shown");
    const QByteArray bytes = stored_bytes(label);
    QBuffer text_bytes;
    text_bytes.open(QIODevice::WriteOnly);
    save_string_to_stream(QStringLiteral("shown"), text_bytes);
    // The colour 0x00FF00 is stored lowest byte first, as 00 FF 00 00. The length 4 has to be
    // given because the bytes contain zeros, at which a plain C string would end.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x00\xFF\x00\x00", 4) + text_bytes.data()));
    auto& copy = add<external_text_view>("Label", "C");
    load_bytes(copy, bytes, program_object_version);
    EXPECT_EQ(copy.display_text, QStringLiteral("shown"));
    EXPECT_EQ(copy.the_color, 0x00FF00u);
}

TEST_F(text_views, right_aligned_text_ends_at_the_anchor_and_is_hit_from_the_left_edge)
{
    auto& text = add<text_view>("Text view", "Hello");
    // On a picture of 400 by 300 pixels the page units shrink by 0.04 and 0.03, so the anchor at
    // 5000, 4000 lies at pixel 200, 120 and the height of 1000 covers 30 pixels.
    set_frame(text, 5000, 4000, 0, 1000);
    set_pixel_factors(400, 300);
    // Before the first drawing the text has no measured width, so even a point just right of the
    // anchor misses.
    EXPECT_FALSE(text.selected(210, 130));
    // The sign tells where the text lies: -1 ends it at the anchor, 1 starts it there and 0
    // centres it.
    text.ta_horizontal = -1;
    const QImage right = render(page);
    const auto [first, last] = inked_columns(right);
    EXPECT_LE(last, 200);
    EXPECT_GE(last, 195);
    EXPECT_GT(text.select_width, 0);
    const int32_t drawn_width = last - first + 1;
    // select_width is in page units; times 0.04 it gives pixels. The tolerance covers the blank
    // margin around the letters, which is part of the text's width but not of its ink.
    EXPECT_NEAR(text.select_width * 0.04, drawn_width, 4);
    // The hit area runs right from left over the text's width, wherever the text was drawn.
    EXPECT_TRUE(text.selected(205, 130));
    EXPECT_FALSE(text.selected(195, 130));
    // The sector centre lies in the middle of the drawn width, right of this point.
    EXPECT_EQ(text.sector(205, 121), left_sector);

    text.ta_horizontal = 1;
    EXPECT_GE(inked_columns(render(page)).first, 200);
    text.ta_horizontal = 0;
    const auto centred = inked_columns(render(page));
    EXPECT_LT(centred.first, 200);
    EXPECT_GT(centred.second, 200);
    // A turned text ignores both alignments: it starts at the anchor.
    text.angle = 90;
    text.ta_vertical = -1;
    const QImage turned = render(page);
    // The strip left of pixel 190 must be blank and ink must appear from 195 on; the gap between
    // them allows for strokes that reach slightly over the anchor at 200.
    EXPECT_EQ(inked(turned, QRect(0, 0, 190, 300)), 0);
    EXPECT_GT(inked(turned, QRect(195, 0, 205, 300)), 0);

    // Hidden: nothing drawn.
    text.visible = false;
    EXPECT_EQ(inked(render(page), QRect(0, 0, 400, 300)), 0);
}

TEST_F(text_views, the_anchor_snaps_even_when_locked_and_the_dialog_edits_the_text)
{
    auto& grid = add<cell_grid>("Grid", "grid");
    set_frame(grid, 0, 0, 10000, 10000);
    auto& text = add<text_view>("Text view", "T");
    // The odd width and height are there to show that snapping moves only the anchor, here from
    // 2600, 1100 to 2500, 0, and doesn't resize the frame.
    set_frame(text, 2600, 1100, 777, 333);
    text.position_fixed = true;
    page.snap_to_grids();
    EXPECT_EQ((std::vector<int32_t>{text.left, text.top, text.width, text.height}),
              (std::vector<int32_t>{2500, 0, 777, 333}));

    int shown = 0;
    // Stands in for showing the dialog: it fills in the fields and accepts. It captures shown by
    // reference, so the former runner has to be put back before this test ends.
    const modal_runner former = install_modal_runner([&shown](QDialog& dialog) {
        auto& editor = dynamic_cast<Ttext_view_dialog&>(dialog);
        if (shown == 0) {
            EXPECT_EQ(editor.text_editor->text(), QStringLiteral("T"));
        }
        editor.text_editor->setText(QStringLiteral("New"));
        // The first answer, 12.5, is no whole number, so edit() shows the dialog again; the
        // second, 45, is taken. That is why shown ends at 2.
        editor.angle_editor->setText(++shown == 1 ? QStringLiteral("12.5") : QStringLiteral("45"));
        editor.ta_horiz_right->setChecked(true);
        editor.ta_vert_center->setChecked(true);
        editor.this_color = 0xABCDEF;
        return int(QDialog::Accepted);
    });
    text.edit();
    install_modal_runner(former);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(text.name(), QStringLiteral("New"));
    EXPECT_EQ(text.angle, 45);
    EXPECT_EQ(text.ta_horizontal, -1);
    EXPECT_EQ(text.ta_vertical, 0);
    EXPECT_EQ(text.the_color, 0xABCDEFu);
}

// A stopwatch whose state the test sets directly, so the clock view can be drawn running and
// stopped without waiting.
struct stopwatch_double : view_stopwatch {
    bool runs = true;
    float seconds = 1.5f;
    bool running() const override { return runs; }
    float stopped_time_in_secs() const override { return seconds; }
};

TEST_F(text_views, status_views_show_live_values)
{
    // The text is the file name without folder and extension, in capitals, then the version with
    // two decimals. A name without an extension must work as well.
    EXPECT_EQ(version_text(QStringLiteral("/opt/tovra/name.exe"), 5.24f), QStringLiteral("NAME   5.24"));
    EXPECT_EQ(version_text(QStringLiteral("/opt/tovra/keldo"), 5.24f), QStringLiteral("KELDO   5.24"));

    auto* watch = new stopwatch_double;
    // Clock takes over the object, so watch may be used only until the Clock.reset() further down
    // deletes it.
    Clock.reset(watch);
    auto& clock = add<clock_view>("Clock view", "my clock");
    EXPECT_EQ(clock.required_object_generation, 4.25f);
    render(page);
    EXPECT_EQ(clock.name(), QStringLiteral("my clock"));
    const int32_t running_width = clock.select_width;
    watch->runs = false;
    render(page);
    // The clock's text is drawn but not stored in its name, so the test can only compare widths:
    // the stopped text must be narrower than the running one.
    EXPECT_LT(clock.select_width, running_width);
    Clock.reset();

    engine.description = QStringLiteral("Sample 7");
    engine.the_rating = QStringLiteral("good");
    engine.deviation = 0.25f;
    database_path = QStringLiteral("/data/base");
    auto& sample = add<sample_view>("Sample view", "s");
    auto& rating = add<rating_view>("Rating view", "r");
    auto& deviation = add<deviation_view>("Deviation view", "d");
    auto& database = add<database_view>("Database path view", "p");
    auto& memory = add<memory_usage_view>("Memory usage view", "m");
    auto& version = add<version_view>("Version view", "v");
    // Drawing is what updates these views: their names change from the short ones given above to
    // the live values.
    render(page);
    EXPECT_EQ(sample.name(), QStringLiteral("Sample 7"));
    EXPECT_EQ(rating.name(), QStringLiteral("good"));
    EXPECT_EQ(deviation.name(), QStringLiteral(" 0.2500000"));
    EXPECT_EQ(database.name(), QStringLiteral("/data/base"));
    EXPECT_TRUE(memory.name().startsWith(QStringLiteral("Memory usage: ")));
    // The prefix "Memory usage: " is 14 characters long, so the rest must be a plain number above
    // 0.
    EXPECT_GT(memory.name().mid(14).toLongLong(), 0);
    EXPECT_TRUE(version.name().endsWith(QStringLiteral("  5.24")));
    // The path is a global; clearing it keeps this value out of later tests.
    database_path.clear();

    // Under another owner the engine's values are not read.
    sample.the_boss = nullptr;
    engine.description = QStringLiteral("changed");
    render(page);
    EXPECT_EQ(sample.name(), QStringLiteral("Sample 7"));

    // The sample dialog: description, the angle until a whole number, the colour.
    sample.the_boss = &engine;
    // The answers are used in the order queued. "ten" isn't a whole number, so the angle is asked
    // for again and takes "10".
    scripted_dialogs().queue_text(QStringLiteral("Sample 8"));
    scripted_dialogs().queue_text(QStringLiteral("ten"));
    scripted_dialogs().queue_text(QStringLiteral("10"));
    // The colour dialog is turned down, so edit() runs to its end without a choice of colour.
    const modal_runner former = install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    sample.edit();
    install_modal_runner(former);
    // The new description goes to the engine and not just to the view, which copies it from there
    // when drawn.
    EXPECT_EQ(engine.description, QStringLiteral("Sample 8"));
    EXPECT_EQ(sample.angle, 10);
}

}  // namespace
