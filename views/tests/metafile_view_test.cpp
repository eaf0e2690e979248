// Metafile views: the stream of every generation with its refusals, the source name's bytes, the
// aspect-ratio fitting, drawing with and without the comment, the clipboard, the file dialogs and
// the "paste" command.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/byte_stream.h"
#include "foundation/clipboard_formats.h"
#include "foundation/object_generation.h"
#include "views/metafile_view.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using metafile_views = view_runtime;

void offer_on_clipboard(const QString& format, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(format, bytes);
    QApplication::clipboard()->setMimeData(data);
}

TEST_F(metafile_views, the_stream_holds_the_picture_its_ratio_and_the_empty_flag_by_generation)
{
    auto& shown = add<metafile_view>("Metafile view", "Logo");
    EXPECT_EQ(shown.type_spec.text(), QStringLiteral("Metafile view"));
    EXPECT_TRUE(shown.empty);
    EXPECT_EQ(shown.image_ratio, 1.0f);
    EXPECT_EQ(shown.width, 4000);
    shown.the_metafile.bytes = red_metafile(QSize(200, 100));
    shown.empty = false;
    shown.image_ratio = 0.25f;
    shown.keep_aspect_ratio = true;
    shown.source_file = QStringLiteral("/pictures/logo.emf");

    auto& back = add<metafile_view>("Metafile view", "Back");
    load_bytes(back, stored_bytes(shown), program_object_version);
    EXPECT_EQ(back.the_metafile.bytes, shown.the_metafile.bytes);
    EXPECT_FALSE(back.empty);
    EXPECT_EQ(back.image_ratio, 0.25f);
    EXPECT_TRUE(back.keep_aspect_ratio);
    EXPECT_EQ(back.source_file, shown.source_file);
    EXPECT_EQ(back.column_name(6), shown.source_file);

    // 3.52 held as a single lies below 3.52: no ratio, the picture's own and no aspect keeping.
    // 2.72 as a single lies above 2.72 and has the empty flag; 2.7 writes the metafile bare.
    struct gate_case {
        float generation;
        bool ratio;
        bool empty_flag;
    };
    for (const gate_case& g : {gate_case{3.53f, true, true}, gate_case{3.52f, false, true},
                               gate_case{2.72f, false, true}, gate_case{2.7f, false, false}}) {
        SCOPED_TRACE(g.generation);
        const program_generation_scope older(g.generation);
        const QByteArray bytes = stored_bytes(shown);
        const qsizetype picture_at = bytes.indexOf(shown.the_metafile.bytes);
        ASSERT_GT(picture_at, 256);
        // The source name's first character right before the picture or before its flag.
        EXPECT_EQ(bytes[picture_at - (g.empty_flag ? 257 : 256)], '/');
        metafile_view old;
        old.keep_aspect_ratio = true;
        load_bytes(old, bytes, g.generation);
        EXPECT_EQ(old.the_metafile.bytes, shown.the_metafile.bytes);
        EXPECT_FALSE(old.empty);
        EXPECT_EQ(old.keep_aspect_ratio, g.ratio);
        EXPECT_NEAR(old.image_ratio, g.ratio ? 0.25f : 0.5f, 0.01f);
    }

    // Stored empty, it reads back empty, with no metafile, and draws nothing.
    shown.empty = true;
    auto& blank = add<metafile_view>("Metafile view", "Blank");
    blank.the_metafile.bytes = red_metafile(QSize(10, 10));
    blank.empty = false;
    load_bytes(blank, stored_bytes(shown), program_object_version);
    EXPECT_TRUE(blank.empty);
    EXPECT_TRUE(blank.the_metafile.empty());
    EXPECT_TRUE(of_kind(drawn(blank), recorded_primitive::kind::picture).empty());
}

TEST_F(metafile_views, a_metafile_that_does_not_parse_is_handled_and_one_too_long_fails_the_read)
{
    metafile_view shown;
    shown.the_metafile.bytes = red_metafile(QSize(20, 20));
    shown.empty = false;
    const QByteArray bytes = stored_bytes(shown);
    const qsizetype picture_at = bytes.indexOf(shown.the_metafile.bytes);
    ASSERT_GT(picture_at, 0);
    const qsizetype picture_size = shown.the_metafile.bytes.size();

    // Records that do not add up: the message, an empty picture, and the rest of the element read.
    QByteArray broken_records = bytes;
    qToLittleEndian<uint32_t>(7, broken_records.data() + picture_at + 4);
    metafile_view reader;
    reader.the_metafile.bytes = red_metafile(QSize(5, 5));
    load_bytes(reader, broken_records, program_object_version);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"EInvalidGraphic error handled"});
    EXPECT_TRUE(reader.the_metafile.empty());
    EXPECT_TRUE(of_kind(drawn(reader), recorded_primitive::kind::picture).empty());

    // No metafile header at all: the same message, and nothing taken for the picture.
    scripted_dialogs().clear();
    QByteArray no_header = bytes.left(picture_at) + bytes.mid(picture_at + picture_size);
    metafile_view headless;
    {
        QBuffer buffer(&no_header);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = program_object_version;
        headless.load_config(buffer);
        EXPECT_EQ(buffer.bytesAvailable(), 0);
    }
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"EInvalidGraphic error handled"});
    EXPECT_TRUE(headless.the_metafile.empty());

    // A stated length beyond the bytes left fails the element's read.
    QByteArray too_long = bytes;
    qToLittleEndian<uint32_t>(uint32_t(picture_size + 100), too_long.data() + picture_at + 48);
    QBuffer buffer(&too_long);
    buffer.open(QIODevice::ReadOnly);
    file_object_version = program_object_version;
    metafile_view refused;
    EXPECT_THROW(refused.load_config(buffer), stream_read_error);
}

TEST_F(metafile_views, the_source_name_keeps_255_low_bytes)
{
    metafile_view shown;
    shown.set_source_file(QString(300, QLatin1Char('a')));
    EXPECT_EQ(shown.source_file.size(), 255);
    metafile_view back;
    load_bytes(back, stored_bytes(shown), program_object_version);
    EXPECT_EQ(back.source_file, QString(255, QLatin1Char('a')));

    shown.set_source_file(QStringLiteral("caf\u00e9 \u20ac.emf"));
    const QByteArray bytes = stored_bytes(shown);
    const QByteArray expected = QByteArray("caf\xe9 \xac.emf") + QByteArray(256 - 10, '\0');
    EXPECT_NE(bytes.indexOf(expected), -1);
    load_bytes(back, bytes, program_object_version);
    EXPECT_EQ(back.source_file, QStringLiteral("caf\u00e9 \u00ac.emf"));
}

TEST(picture_frames, keeping_the_aspect_ratio_centres_the_picture_truncating_the_gap)
{
    struct fit_case {
        device_rect box;
        float ratio;
        device_rect fitted;
    };
    for (const fit_case& c : {
             // A square box, a picture twice as wide as high: full width, half height, centred.
             fit_case{{0, 0, 100, 100}, 0.5f, {0, 25, 100, 75}},
             // A picture twice as high as wide: half width.
             fit_case{{0, 0, 100, 100}, 2.0f, {25, 0, 75, 100}},
             // Gaps of an odd size: the half truncated toward zero.
             fit_case{{10, 10, 111, 111}, 0.5f, {10, 35, 111, 85}},
             // No width counts as a square box (r = 1): a flat picture keeps the zero width.
             fit_case{{50, 0, 50, 100}, 0.5f, {50, 50, 50, 50}},
             fit_case{{50, 0, 50, 100}, 2.0f, {25, 0, 75, 100}},
             // A ratio of 0 makes a line; a division by it leaves the box.
             fit_case{{0, 0, 100, 100}, 0.0f, {0, 50, 100, 50}},
             fit_case{{0, 0, 100, 0}, 0.0f, {0, 0, 100, 0}},
         }) {
        device_rect box = c.box;
        fit_to_aspect_ratio(box, c.ratio);
        EXPECT_EQ(box, c.fitted) << c.box.left << "," << c.box.top << " " << c.box.right << "," << c.box.bottom
                                 << " ratio " << c.ratio;
    }
}

TEST_F(metafile_views, the_picture_is_drawn_in_its_frame_or_in_the_comment_layout)
{
    auto& shown = add<metafile_view>("Metafile view", "Logo");
    set_frame(shown, 0, 0, 4000, 4000);
    shown.the_metafile.bytes = red_metafile(QSize(200, 100));
    shown.empty = false;
    shown.image_ratio = 0.5f;
    shown.keep_aspect_ratio = true;
    // 400 x 400 pixels of 1000 x 1000: 400 x 200, centred vertically.
    const QImage picture = render(page, 1000, 1000);
    EXPECT_EQ(picture.pixel(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(200, 90), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(200, 110), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(200, 310), qRgb(255, 255, 255));

    shown.comment = QStringLiteral("Sample 7");
    set_pixel_factors(1000, 1000);
    recording_drawing_target canvas;
    shown.draw_with_comment(canvas);
    const auto pictures = of_kind(canvas.log, recorded_primitive::kind::picture);
    ASSERT_EQ(pictures.size(), 1u);
    // left + width div 20, top + width div 10, left + 19 width div 20, top + height: no aspect.
    EXPECT_EQ(pictures[0].points, QPolygon({QPoint(20, 40), QPoint(380, 400)}));
    EXPECT_EQ(texts_of(canvas.log), QStringList{"Sample 7"});

    shown.visible = false;
    EXPECT_TRUE(drawn(shown).empty());
    canvas.clear();
    shown.draw_with_comment(canvas);
    EXPECT_TRUE(canvas.log.empty());
}

TEST_F(metafile_views, the_clipboard_carries_the_picture_and_repair_rebuilds_it)
{
    auto& shown = add<metafile_view>("Metafile view", "Logo");
    const QByteArray wide = red_metafile(QSize(300, 100));

    // Without a metafile on the clipboard a paste does nothing.
    QApplication::clipboard()->setText(QStringLiteral("text"));
    shown.paste_action(0, 0);
    EXPECT_TRUE(shown.empty);

    offer_on_clipboard(emf_mime_type(), wide);
    EXPECT_TRUE(shown.execute_command(QStringLiteral("paste")));
    EXPECT_EQ(shown.the_metafile.bytes, wide);
    EXPECT_FALSE(shown.empty);
    EXPECT_EQ(shown.source_file, QStringLiteral("Clipboard"));
    EXPECT_NEAR(shown.image_ratio, 1.0f / 3, 0.01f);
    EXPECT_FALSE(shown.execute_command(QStringLiteral("Paste")));
    EXPECT_TRUE(shown.execute_command(QStringLiteral("HIDE")));
    EXPECT_FALSE(shown.visible);

    // Bytes that are no metafile are refused.
    offer_on_clipboard(emf_mime_type(), QByteArray("not a metafile"));
    shown.paste_action(0, 0);
    EXPECT_EQ(shown.the_metafile.bytes, wide);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"EInvalidGraphic error handled"});

    shown.copy_action();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(emf_mime_type()), wide);
    shown.the_metafile.bytes = red_metafile(QSize(100, 100));
    shown.repair();
    EXPECT_EQ(shown.the_metafile.bytes, red_metafile(QSize(100, 100)));

    // From a stream: from its start, whatever its position.
    QByteArray streamed = red_metafile(QSize(100, 200));
    QBuffer stream(&streamed);
    stream.open(QIODevice::ReadOnly);
    stream.seek(50);
    shown.paste_from_stream_action(0, 0, stream);
    EXPECT_EQ(shown.the_metafile.bytes, streamed);
    EXPECT_EQ(shown.source_file, QStringLiteral("Memory stream"));
    EXPECT_NEAR(shown.image_ratio, 2.0f, 0.01f);
}

TEST_F(metafile_views, the_dialogs_load_and_export_the_picture_and_ask_for_the_aspect)
{
    QTemporaryDir folder;
    const QString file_name = folder.filePath(QStringLiteral("tall.emf"));
    {
        QFile file(file_name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(red_metafile(QSize(100, 300)));
    }
    auto& shown = add<metafile_view>("Metafile view", "Logo");
    scripted_dialogs().queue_file(file_name);
    scripted_dialogs().queue_button(dialog_answer::yes);
    shown.edit();
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_TRUE(scripted_dialogs().log[0].text.endsWith(QStringLiteral("pictures/*.emf")));
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Keep aspect ratio?"));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("Metafile display parameter"));
    EXPECT_FALSE(shown.empty);
    EXPECT_EQ(shown.source_file, file_name);
    EXPECT_NEAR(shown.image_ratio, 3.0f, 0.01f);
    EXPECT_TRUE(shown.keep_aspect_ratio);

    // Cancelled: the picture stays, the question is still asked.
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    scripted_dialogs().queue_button(dialog_answer::no);
    shown.edit();
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_FALSE(shown.keep_aspect_ratio);
    EXPECT_EQ(shown.source_file, file_name);

    const QString exported = folder.filePath(QStringLiteral("out.emf"));
    scripted_dialogs().queue_file(exported);
    shown.export_action();
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shown.the_metafile.bytes);

    // A file that is no metafile, or none at all, is said and changes nothing.
    scripted_dialogs().clear();
    shown.load_picture(folder.filePath(QStringLiteral("missing.emf")));
    {
        QFile text(folder.filePath(QStringLiteral("text.emf")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no picture");
    }
    shown.load_picture(folder.filePath(QStringLiteral("text.emf")));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error: " + folder.filePath(QStringLiteral("missing.emf")) + " could not be opened!",
                           "EInvalidGraphic error handled"}));
    EXPECT_EQ(shown.source_file, file_name);
}

}  // namespace
