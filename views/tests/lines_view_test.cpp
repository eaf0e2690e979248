// Lines views: the word wrap and the bold first line as recorded, the background bands, the hit
// area, moving and snapping of a locked element, the stream by generation and its refusals, the
// picture (converted and rendered, and checked with the converter program) and the editor.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "test_support/recording_drawing_target.h"
#include "views/lines_view.h"
#include "views/stringlist_editor.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using lines_views = view_runtime;

TEST_F(lines_views, word_wrap_keeps_words_whole_and_only_the_first_output_line_bold)
{
    auto& lines = add<lines_view>("Lines", "L");
    EXPECT_EQ(lines.type_spec.text(), QStringLiteral("Lines"));
    set_frame(lines, 100, 200, 0, 250);
    lines.first_line_bold = true;
    // No width: one word per line, a doubled blank a word of its own, never an endless loop.
    lines.the_text = QStringList{QStringLiteral("one  two"), QStringLiteral("three four")};
    const std::vector<recorded_primitive> log = drawn(lines);
    // The single blank at which a line breaks is dropped. Of the two blanks in "one  two" the
    // first ends the word and the second remains as a line holding one blank.
    EXPECT_EQ(texts_of(log), (QStringList{"one", " ", "two", "three", "four"}));
    const auto written = of_kind(log, recorded_primitive::kind::text);
    ASSERT_EQ(written.size(), 5u);
    // Bold goes by output lines, not by entries of the_text: "one" is bold, while the blank and
    // "two", which come from the same entry, are already drawn with normal weight.
    EXPECT_EQ(written[0].font.weight, 700);
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_EQ(written[i].font.weight, 400) << i;
    EXPECT_EQ(written[0].points[0], QPoint(10, 20));
    // The fifth line starts four line heights below the first: 20 + 4 x 25 = 120.
    EXPECT_EQ(written[4].points[0], QPoint(10, 20 + 4 * 25));
    // This counts the lines after wrapping, five here from two entries. The hit height follows
    // from it, 5 x 250 = 1250, even though the frame is just 250 high.
    EXPECT_EQ(lines.no_lines, 5);
    EXPECT_EQ(lines.select_height, 5 * 250);

    // Wide enough: the words join again; a word wider than the element stands alone, unbroken.
    lines.width = 10000;
    lines.the_text = QStringList{QStringLiteral("one two three")};
    EXPECT_EQ(texts_of(drawn(lines)), QStringList{"one two three"});
    // Sixty letters are far wider than the 40 pixels that a width of 400 gives, so the word cannot
    // fit on a line of its own either. It must come out whole, and the words beside it must lose
    // their separating blanks.
    const QString long_word(60, QLatin1Char('w'));
    lines.width = 400;
    lines.the_text = QStringList{QStringLiteral("a ") + long_word + QStringLiteral(" b")};
    EXPECT_EQ(texts_of(drawn(lines)), (QStringList{"a", long_word, "b"}));
}

TEST_F(lines_views, background_bands_come_before_the_text)
{
    auto& lines = add<lines_view>("Lines", "L");
    set_frame(lines, 100, 200, 3000, 250);
    lines.check_back = true;
    lines.back_color = 0x00FF00;
    lines.the_text = QStringList{QStringLiteral("x"), QStringLiteral("y")};
    // Wrapped and unwrapped text are both tried, since the bands and the hit height must come out
    // the same whichever way the lines are made.
    for (const bool wrap : {true, false}) {
        SCOPED_TRACE(wrap);
        lines.auto_word_wrap = wrap;
        const std::vector<recorded_primitive> log = drawn(lines);
        const auto bands = of_kind(log, recorded_primitive::kind::rectangle);
        // One band for each output line. The count is asserted because the next checks index into
        // the list.
        ASSERT_EQ(bands.size(), 2u);
        // Each band spans the full width, however short its line.
        EXPECT_EQ(bands[0].points, QPolygon({QPoint(10, 20), QPoint(310, 45)}));
        EXPECT_EQ(bands[1].points, QPolygon({QPoint(10, 45), QPoint(310, 70)}));
        // A colour holds red in its lowest byte, but green sits in the middle, so 0x00FF00 is
        // green in either byte order and agrees with the rendered pixel checked below.
        EXPECT_EQ(bands[0].brush.color, 0x00FF00u);
        size_t first_text = 0;
        while (log[first_text].what != recorded_primitive::kind::text)
            ++first_text;
        EXPECT_EQ(log[first_text].text, QStringLiteral("x"));
        // The text is written with a hollow brush, as a filled one would paint a box of its own
        // over the band.
        EXPECT_TRUE(log[first_text].brush.hollow);
        EXPECT_EQ(lines.select_height, 500);
    }

    // Rendered: green behind the text, black text.
    lines.auto_word_wrap = true;
    const QImage picture = render(page, 1000, 1000);
    // The point lies in the first band, which runs from 10 to 310 across and 20 to 45 down, well
    // to the right of the single letter.
    EXPECT_EQ(picture.pixel(300, 25), qRgb(0, 255, 0));
    int dark = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 10; x < 40; ++x)
            dark += qGray(picture.pixel(x, y)) < 80;
    // A low bound is enough, since the exact number of dark pixels depends on the font in use.
    EXPECT_GT(dark, 10);
}

TEST_F(lines_views, without_lines_nothing_is_drawn_and_the_hit_area_stays)
{
    auto& lines = add<lines_view>("Lines", "L");
    set_frame(lines, 1000, 1000, 3000, 250);
    lines.the_text = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    drawn(lines);
    // Drawing sets the hit height, 3 lines x 250 = 750, so the element must have been drawn once
    // before selected() can go by its text.
    EXPECT_EQ(lines.select_height, 750);
    // The frame covers y from 100 to 125 in pixels, the three lines reach down to 175. A hit at
    // 170 can therefore come from the text height alone.
    EXPECT_TRUE(lines.selected(200, 170));  // below the frame's height, inside the text
    lines.the_text.clear();
    EXPECT_TRUE(drawn(lines).empty());
    // Drawing with no lines leaves the height of the last drawn text in place instead of setting
    // it to 0. An emptied element can thus still be picked with the mouse.
    EXPECT_EQ(lines.select_height, 750);
    EXPECT_TRUE(lines.selected(200, 170));
    // With a picture the whole frame counts.
    lines.use_metafile = true;
    // With a picture the hit area goes back to the frame, 100 to 125, which excludes 170 and
    // includes 120. The old text height of 750 must no longer count.
    EXPECT_FALSE(lines.selected(200, 170));
    EXPECT_TRUE(lines.selected(200, 120));
}

TEST_F(lines_views, a_locked_element_still_moves_and_snaps)
{
    auto& grid = add<cell_grid>("Grid", "grid");
    set_frame(grid, 0, 0, 10000, 10000);
    auto& lines = add<lines_view>("Lines", "L");
    set_frame(lines, 2600, 1100, 2000, 250);
    // The lock is set on purpose: the moves below must take effect in spite of it.
    lines.position_fixed = true;
    lines.the_text = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    drawn(lines);  // hit height 500
    // Sets a surface of 1000 x 1000 pixels, on which a mouse step of one pixel is worth ten page
    // units. The shifts are converted with these factors, so they must be set first.
    set_pixel_factors(1000, 1000);
    // The mouse goes 10 pixels right and 20 down, which adds 100 and 200 units: left 2600 becomes
    // 2700 and top 1100 becomes 1300.
    lines.shift_action(300, 130, 310, 150, false);
    EXPECT_EQ((std::vector<int32_t>{lines.left, lines.top}), (std::vector<int32_t>{2700, 1300}));
    // The top sector moves the top only; the bottom sector sizes only a picture.
    lines.shift_action(370, 131, 370, 141, true);
    EXPECT_EQ((std::vector<int32_t>{lines.top, lines.height}), (std::vector<int32_t>{1400, 250}));
    // The two lines of text reach from pixel 140 to 190, so 185 is near the lower end. The height
    // of a text element is its text size, and a drag there must not change it.
    lines.shift_action(370, 185, 370, 195, true);
    EXPECT_EQ(lines.height, 250);
    lines.use_metafile = true;
    // With a picture the lower end is that of the frame, 140 + 25 = 165, so the drag starts at
    // 160. Ten pixels add 100 units to the height, 250 to 350.
    lines.shift_action(370, 160, 370, 170, true);
    EXPECT_EQ(lines.height, 350);
    lines.size_action(0, 0, 50);
    EXPECT_EQ(lines.width, 2000);

    page.snap_to_grids();
    // Left 2700, top 1400 and width 2000 each go to 2500, the nearest multiple of the 2500 unit
    // cell. The height stays at 350 because adjust_grid_height is off.
    EXPECT_EQ((std::vector<int32_t>{lines.left, lines.top, lines.width, lines.height}),
              (std::vector<int32_t>{2500, 2500, 2500, 350}));
    EXPECT_FALSE(lines.adjust_grid_height);
    // The cell height is noted even though the element's own height is not adjusted to it.
    EXPECT_EQ(lines.adjust_grid_height_rectangle_height, 2500.0f);
}

TEST_F(lines_views, stream_gates_and_refusals)
{
    auto& lines = add<lines_view>("Lines", "L");
    // The values are chosen to differ from those of a new element, so that a field left out of the
    // stream shows up in the comparison after loading.
    lines.the_text = QStringList{QStringLiteral("first"), QStringLiteral("second")};
    lines.auto_word_wrap = false;
    lines.check_back = true;
    lines.back_color = 0x123456;
    lines.the_color = 0x0000FF;
    lines.use_metafile = true;
    lines.the_metafile.bytes = red_metafile(QSize(40, 20));
    lines.metafile_aspect_ratio = 0.5f;
    lines.keep_aspect_ratio = false;
    const QByteArray bytes = stored_bytes(lines);

    auto& back = add<lines_view>("Lines", "B");
    // Lines already present must be replaced by the loaded ones, not added to.
    back.the_text = QStringList{QStringLiteral("old")};
    load_bytes(back, bytes, program_object_version);
    EXPECT_EQ(back.the_text, lines.the_text);
    EXPECT_FALSE(back.auto_word_wrap);
    EXPECT_TRUE(back.check_back);
    EXPECT_EQ(back.back_color, 0x123456u);
    EXPECT_EQ(back.the_color, 0x0000FFu);
    EXPECT_TRUE(back.use_metafile);
    EXPECT_EQ(back.the_metafile.bytes, lines.the_metafile.bytes);
    EXPECT_EQ(back.metafile_aspect_ratio, 0.5f);
    EXPECT_FALSE(back.keep_aspect_ratio);

    // 3.25 itself is not above 3.25: neither the word-wrap nor the background byte.
    {
        // The scope makes the save write as a program of that generation would, and the load is
        // told the same number. Both sides must agree on it, or the reader would take the bytes of
        // one field for another.
        const program_generation_scope older(3.25f);
        auto& old = add<lines_view>("Lines", "O");
        load_bytes(old, stored_bytes(lines), 3.25f);
        // A new element wraps its words, but one read from a stream without the wrap byte must
        // not. The missing byte is thus replaced by a set value and not by the default of a new
        // element.
        EXPECT_FALSE(old.auto_word_wrap);
        EXPECT_FALSE(old.check_back);
        EXPECT_EQ(old.back_color, 0x808080u);
        EXPECT_FALSE(old.use_metafile);
    }
    // The other gates are decimals: 3.26 held as a single lies below 3.26, 3.72 just above 3.72.
    struct gate_case {
        // The flags tell whether the background colour and the picture are expected to come
        // through, not what they are.
        float generation;
        bool back_color, picture;
    };
    for (const gate_case& g : {gate_case{3.26f, false, false}, gate_case{3.27f, true, false},
                               gate_case{3.71f, true, false}, gate_case{3.72f, true, true}}) {
        SCOPED_TRACE(g.generation);
        const program_generation_scope older(g.generation);
        auto& old = add<lines_view>("Lines", "P");
        load_bytes(old, stored_bytes(lines), g.generation);
        // All four generations lie above 3.25, so the background byte is there even where its
        // colour is not yet stored and stays at 0x808080.
        EXPECT_TRUE(old.check_back);
        EXPECT_EQ(old.back_color, g.back_color ? 0x123456u : 0x808080u);
        EXPECT_EQ(old.use_metafile, g.picture);
    }

    // Damaged streams fail the read: the picture's length or signature, the line count.
    const qsizetype picture_at = bytes.indexOf(lines.the_metafile.bytes);
    ASSERT_GT(picture_at, 0);
    // Takes the bytes by value, as each damage needs a copy of its own. The file version is set by
    // hand because load_config is called directly here, and the reader decides by it which fields
    // to expect.
    const auto refused = [&](QByteArray damaged) {
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = program_object_version;
        lines_view reader;
        EXPECT_THROW(reader.load_config(buffer), stream_read_error);
    };
    QByteArray long_picture = bytes;
    // The metafile header holds the total length at byte 48. A hundred bytes too many no longer
    // fit the block that follows, and the reader must notice this instead of running on.
    qToLittleEndian<uint32_t>(uint32_t(lines.the_metafile.bytes.size() + 100), long_picture.data() + picture_at + 48);
    refused(long_picture);
    QByteArray unsigned_picture = bytes;
    // The signature " EMF" starts at byte 40 of the header, so byte 41 is its E.
    unsigned_picture[picture_at + 41] = 'X';
    refused(unsigned_picture);
    QBuffer first_line;
    first_line.open(QIODevice::WriteOnly);
    save_string_to_stream(QStringLiteral("first"), first_line);
    // The line count is a 32-bit number right before the first line. To find it, that line is
    // encoded in the same way and searched for, then four bytes are taken off.
    const qsizetype count_at = bytes.indexOf(first_line.data()) - 4;
    ASSERT_GT(count_at, 0);
    // Confirms that the place found really holds the count of the two lines before it is
    // overwritten. Otherwise the refusals below could come from damage elsewhere.
    ASSERT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + count_at), 2);
    // A negative count and one far beyond what the stream can hold. Both must be refused with the
    // same read error, before room for a billion lines is asked for.
    for (const int32_t count : {-1, 1 << 30}) {
        QByteArray damaged = bytes;
        qToLittleEndian<int32_t>(count, damaged.data() + count_at);
        refused(damaged);
    }

    // A picture that is no metafile is stored as an empty one, so the page stays readable.
    lines.the_metafile.bytes = QByteArray("GIF89a, not a metafile at all");
    auto& readable = add<lines_view>("Lines", "R");
    load_bytes(readable, stored_bytes(lines), program_object_version);
    // What comes back is the empty but complete metafile that the save put in place of the foreign
    // bytes.
    EXPECT_TRUE(readable.the_metafile.is_whole_metafile());
}

TEST_F(lines_views, the_picture_is_fitted_by_its_aspect_ratio)
{
    auto& lines = add<lines_view>("Lines", "L");
    set_frame(lines, 0, 0, 3000, 3000);  // 300 x 300 pixels of 1000 x 1000
    lines.use_metafile = true;
    lines.the_metafile.bytes = red_metafile(QSize(200, 100));
    const QImage picture = render(page, 1000, 1000);
    // The ratio is height by width, 100 / 200 = 0.5, and is worked out from the picture during the
    // render. The tolerance allows for rounding in the metafile's measures.
    EXPECT_NEAR(lines.metafile_aspect_ratio, 0.5f, 0.01f);
    // 300 x 150, centred vertically in the frame.
    EXPECT_EQ(picture.pixel(150, 150), qRgb(255, 0, 0));
    // The fitted picture covers y from 75 to 225, as (300 - 150) / 2 = 75 pixels stay free above
    // and below. Row 80 is just inside it, rows 70 and 230 just outside.
    EXPECT_EQ(picture.pixel(5, 80), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(150, 70), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(150, 230), qRgb(255, 255, 255));
    // Stretched without keeping the ratio.
    lines.keep_aspect_ratio = false;
    const QImage stretched = render(page, 1000, 1000);
    // The picture now fills the frame from 0 to 300 in both directions, so rows 20 and 290 are
    // red. Column 320 lies beyond the frame and stays white.
    EXPECT_EQ(stretched.pixel(150, 20), qRgb(255, 0, 0));
    EXPECT_EQ(stretched.pixel(150, 290), qRgb(255, 0, 0));
    EXPECT_EQ(stretched.pixel(320, 150), qRgb(255, 255, 255));
}

TEST_F(lines_views, stored_pictures_convert_with_the_converter_program)
{
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
    // A missing converter fails the test instead of skipping it.
    ASSERT_FALSE(converter.isEmpty()) << "the emf2svg converter is needed";
    auto& lines = add<lines_view>("Lines", "L");
    lines.use_metafile = true;
    lines.the_metafile.bytes = red_metafile(QSize(64, 32));
    // The block as the stream holds it, cut out by the length its header states.
    const QByteArray bytes = stored_bytes(lines);
    // The block is found by the first 40 bytes of its header: the record type 1, written out here,
    // and the 36 bytes after it, taken from the picture.
    const qsizetype at = bytes.indexOf(QByteArray("\x01\x00\x00\x00", 4) + lines.the_metafile.bytes.mid(4, 36));
    ASSERT_GE(at, 0);
    const uint32_t length = qFromLittleEndian<uint32_t>(bytes.constData() + at + 48);
    QTemporaryDir folder;
    QFile block(folder.filePath(QStringLiteral("block.emf")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.write(bytes.mid(at, length));
    // Closing writes out what is still buffered; the converter, a process of its own, would
    // otherwise read an incomplete file.
    block.close();
    const QString svg_path = folder.filePath(QStringLiteral("block.svg"));
    QProcess run;
    run.start(converter, {QStringLiteral("-i"), block.fileName(), QStringLiteral("-o"), svg_path});
    ASSERT_TRUE(run.waitForFinished(-1));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile svg(svg_path);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    // Compared in lower case, since hex digits of a colour may be written either way.
    EXPECT_TRUE(text.toLower().contains("#ff0000"));
}

TEST_F(lines_views, the_editor_and_set_label_replace_the_lines)
{
    auto& lines = add<lines_view>("Lines", "L");
    lines.the_text = QStringList{QStringLiteral("old")};
    // The runner holds this by reference, so one lambda plays both the accepted and the cancelled
    // editor.
    bool accept = true;
    const modal_runner former = install_modal_runner([&](QDialog& dialog) {
        auto& editor = dynamic_cast<Tstringlist_editor&>(dialog);
        EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("old"));
        // Checked against the element and not a constant, because the first edit switches the wrap
        // off and the second one must then show it as off.
        EXPECT_EQ(editor.word_wrap_checkbox->isChecked(), lines.auto_word_wrap);
        editor.Memo1->setPlainText(QStringLiteral("new\nlines"));
        editor.word_wrap_checkbox->setChecked(false);
        editor.back_color_check->setChecked(true);
        editor.font_color = 0x0000FF;
        *editor.my_metafile = red_metafile(QSize(2, 2));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    lines.edit();
    EXPECT_EQ(lines.the_text, (QStringList{"new", "lines"}));
    EXPECT_FALSE(lines.auto_word_wrap);
    EXPECT_TRUE(lines.check_back);
    EXPECT_EQ(lines.the_color, 0x0000FFu);
    // Cancelled: everything stays but a picture loaded meanwhile.
    lines.the_text = QStringList{QStringLiteral("old")};
    // Emptied so that a picture found after the cancelled edit can come from that edit alone. The
    // dialog writes the picture straight through its pointer, which is why cancelling does not
    // take it back.
    lines.the_metafile.clear();
    accept = false;
    lines.edit();
    install_modal_runner(former);
    EXPECT_EQ(lines.the_text, QStringList{"old"});
    EXPECT_TRUE(lines.check_back);
    EXPECT_FALSE(lines.the_metafile.empty());

    page.set_label(QStringLiteral("L"), QStringLiteral("one\r\ntwo\nthree"));
    // Both \r\n and a lone \n separate lines, and no \r is left at the end of "one".
    EXPECT_EQ(lines.the_text, (QStringList{"one", "two", "three"}));
}

}  // namespace
