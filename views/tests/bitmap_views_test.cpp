// Bitmap views and slide shows: the stream with its BMP file and its refusals, drawing stretched,
// with the aspect ratio kept and at the picture's own size, the clipboard and the dialogs, and the
// slide show's list, centring, clicks, automation steps and interval question.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "views/bitmap_views.h"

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

// The picture of the size in one colour.
QImage plain_picture(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class bitmap_views : public view_runtime {
protected:
    void SetUp() override
    {
        view_runtime::SetUp();
        // The real bitmap view instead of the page tests' stand-in.
        register_view_element_class(QStringLiteral("bitmap_view"), [] { return std::make_unique<bitmap_view>(); });
    }

    // A file of the folder holding the picture as a BMP.
    QString bmp_file(const QString& name, const QImage& picture)
    {
        const QString file_name = folder.filePath(name);
        EXPECT_TRUE(picture.save(file_name, "BMP"));
        return file_name;
    }
    QString text_file(const QString& name, const QByteArray& text)
    {
        const QString file_name = folder.filePath(name);
        QFile file(file_name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file_name;
    }

    QTemporaryDir folder;
};

TEST_F(bitmap_views, the_stream_holds_a_bmp_file_and_from_generation_3_23_the_ratio)
{
    auto& shown = add<bitmap_view>("Bitmap view", "Logo");
    EXPECT_EQ(shown.type_spec.text(), QStringLiteral("Bitmap view"));
    EXPECT_EQ(shown.image_ratio, 0.0f);
    shown.the_bitmap = plain_picture(QSize(4, 2), qRgb(0, 0, 255));
    shown.image_ratio = 0.75f;
    shown.keep_aspect_ratio = true;
    shown.source_file = QStringLiteral("logo.bmp");
    const QByteArray bytes = stored_bytes(shown);
    const qsizetype bmp_at = bytes.indexOf(QByteArray("logo.bmp")) + 256;
    ASSERT_EQ(bytes.mid(bmp_at, 2), QByteArray("BM"));
    const uint32_t bmp_length = qFromLittleEndian<uint32_t>(bytes.constData() + bmp_at + 2);
    EXPECT_EQ(bytes.size(), bmp_at + bmp_length + 5);

    // 3.23 held as a single lies above 3.23; 3.22 below it reads the picture's ratio and no aspect.
    for (const float generation : {current_program_object_version, 3.23f, 3.22f}) {
        SCOPED_TRACE(generation);
        const program_generation_scope older(generation);
        bitmap_view back;
        load_bytes(back, stored_bytes(shown), generation);
        EXPECT_EQ(back.the_bitmap.size(), QSize(4, 2));
        EXPECT_EQ(back.the_bitmap.pixel(3, 1), qRgb(0, 0, 255));
        EXPECT_EQ(back.source_file, QStringLiteral("logo.bmp"));
        const bool gated = generation > 3.225f;
        EXPECT_EQ(back.image_ratio, gated ? 0.75f : 0.5f);
        EXPECT_EQ(back.keep_aspect_ratio, gated);
    }

    // Without a picture a BMP of no pixels keeps the stream readable.
    bitmap_view blank;
    bitmap_view back;
    back.the_bitmap = plain_picture(QSize(3, 3), qRgb(1, 2, 3));
    load_bytes(back, stored_bytes(blank), program_object_version);
    EXPECT_TRUE(back.the_bitmap.isNull());

    // A length past the stream or a header that is no BMP fails the read.
    const auto refused = [](QByteArray damaged) {
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = program_object_version;
        bitmap_view reader;
        EXPECT_THROW(reader.load_config(buffer), stream_read_error);
    };
    QByteArray too_long = bytes;
    qToLittleEndian<uint32_t>(bmp_length + 6, too_long.data() + bmp_at + 2);
    refused(too_long);
    QByteArray too_short = bytes;
    qToLittleEndian<uint32_t>(3, too_short.data() + bmp_at + 2);
    refused(too_short);
    QByteArray no_bmp = bytes;
    no_bmp[bmp_at] = 'X';
    refused(no_bmp);
}

TEST_F(bitmap_views, the_bitmap_is_stretched_fitted_or_drawn_at_its_own_size)
{
    auto& shown = add<bitmap_view>("Bitmap view", "Logo");
    set_frame(shown, 0, 0, 4000, 4000);
    shown.the_bitmap = plain_picture(QSize(20, 10), qRgb(0, 0, 255));
    shown.image_ratio = 0.5f;
    QImage picture = render(page, 1000, 1000);
    EXPECT_EQ(inked(picture, QRect(0, 0, 400, 400)), 400 * 400);

    // A square box, a picture twice as wide as high: full width, half height, centred.
    shown.keep_aspect_ratio = true;
    picture = render(page, 1000, 1000);
    EXPECT_EQ(inked(picture, QRect(0, 0, 1000, 1000)), 400 * 200);
    EXPECT_EQ(inked(picture, QRect(0, 100, 400, 200)), 400 * 200);

    auto& own_size = add<bitmap_view_no_stretch>("Bitmap view (no stretch)", "Own");
    EXPECT_EQ(own_size.object_name, QStringLiteral("Own"));
    set_frame(own_size, 5000, 5000, 4000, 4000);
    own_size.the_bitmap = plain_picture(QSize(30, 20), qRgb(0, 255, 0));
    picture = render(page, 1000, 1000);
    EXPECT_EQ(inked(picture, QRect(500, 500, 500, 500)), 30 * 20);
    EXPECT_EQ(picture.pixel(500, 500), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(529, 519), qRgb(0, 255, 0));

    shown.visible = false;
    own_size.visible = false;
    EXPECT_EQ(inked(render(page, 1000, 1000), QRect(0, 0, 1000, 1000)), 0);
}

TEST_F(bitmap_views, pictures_come_from_the_clipboard_streams_and_files)
{
    auto& shown = add<bitmap_view>("Bitmap view", "Logo");
    QApplication::clipboard()->setText(QStringLiteral("no picture"));
    EXPECT_TRUE(shown.execute_command(QStringLiteral("paste")));
    EXPECT_TRUE(shown.the_bitmap.isNull());

    QApplication::clipboard()->setImage(plain_picture(QSize(10, 30), qRgb(255, 0, 0)));
    shown.paste_action(5, 5);
    EXPECT_EQ(shown.the_bitmap.size(), QSize(10, 30));
    EXPECT_EQ(shown.source_file, QStringLiteral("Clipboard"));
    EXPECT_FLOAT_EQ(shown.image_ratio, 3.0f);

    shown.the_bitmap = plain_picture(QSize(8, 2), qRgb(0, 255, 0));
    shown.copy_action();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(8, 2));

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        plain_picture(QSize(6, 3), qRgb(1, 1, 1)).save(&buffer, "PNG");
    }
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    stream.seek(10);
    shown.paste_from_stream_action(0, 0, stream);
    EXPECT_EQ(shown.the_bitmap.size(), QSize(6, 3));
    EXPECT_EQ(shown.source_file, QStringLiteral("Memory stream"));
    EXPECT_FLOAT_EQ(shown.image_ratio, 0.5f);

    const QString tall = bmp_file(QStringLiteral("tall.bmp"), plain_picture(QSize(5, 20), qRgb(0, 0, 0)));
    scripted_dialogs().queue_file(tall);
    scripted_dialogs().queue_button(dialog_answer::yes);
    shown.edit();
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_TRUE(scripted_dialogs().log[0].text.endsWith(QStringLiteral("pictures/*.bmp")));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("Bitmap display parameter"));
    EXPECT_EQ(shown.source_file, tall);
    EXPECT_FLOAT_EQ(shown.image_ratio, 4.0f);
    EXPECT_TRUE(shown.keep_aspect_ratio);

    const QString exported = folder.filePath(QStringLiteral("out.bmp"));
    scripted_dialogs().queue_file(exported);
    shown.export_action();
    EXPECT_EQ(QImage(exported, "BMP").size(), QSize(5, 20));

    scripted_dialogs().clear();
    shown.load_picture(text_file(QStringLiteral("text.bmp"), "no picture"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: " + folder.filePath(QStringLiteral("text.bmp")) + " could not be opened!"});
    EXPECT_EQ(shown.source_file, tall);
}

TEST_F(bitmap_views, a_slide_show_steps_through_its_list_and_centres_each_slide)
{
    bmp_file(QStringLiteral("wide.bmp"), plain_picture(QSize(40, 20), qRgb(255, 0, 0)));
    bmp_file(QStringLiteral("tall.bmp"), plain_picture(QSize(10, 40), qRgb(0, 0, 255)));
    const QString list = text_file(QStringLiteral("show.txt"), "wide.bmp\r\ntall.bmp\r\nmissing.bmp\r\n");
    auto& show = add<slide_show>("Slide show", "Slides");
    EXPECT_EQ(show.time_interval, 5000);
    set_frame(show, 0, 0, 4000, 4000);
    show.time_interval = 1000;
    show.bitmap_files = list;

    // Stored and read back: the list loaded again from its file, from its first line.
    show.bitmap_index = 2;
    slide_show back;
    load_bytes(back, stored_bytes(show), program_object_version);
    EXPECT_EQ(back.the_files, (QStringList{"wide.bmp", "tall.bmp", "missing.bmp"}));
    EXPECT_EQ(back.bitmap_index, 0);
    EXPECT_EQ(back.time_interval, 1000);
    EXPECT_EQ(back.bitmap_files, list);
    show.the_files = back.the_files;
    show.bitmap_index = 0;

    // 400 x 400 pixels: the wide slide 400 x 200 centred vertically, the tall one 100 x 400.
    QImage picture = render(page, 1000, 1000);
    EXPECT_EQ(inked(picture, QRect(0, 0, 1000, 1000)), 400 * 200);
    EXPECT_EQ(inked(picture, QRect(0, 100, 400, 200)), 400 * 200);
    show.click(201, 10, false);
    picture = render(page, 1000, 1000);
    EXPECT_EQ(inked(picture, QRect(150, 0, 100, 400)), 100 * 400);
    EXPECT_EQ(picture.pixel(200, 200), qRgb(0, 0, 255));
    // A file that does not load, and a line beyond the list, draw nothing.
    show.click(201, 10, false);
    EXPECT_EQ(show.bitmap_index, 2);
    EXPECT_EQ(inked(render(page, 1000, 1000), QRect(0, 0, 1000, 1000)), 0);
    show.bitmap_index = 7;
    EXPECT_EQ(inked(render(page, 1000, 1000), QRect(0, 0, 1000, 1000)), 0);

    // Round the end both ways; exactly on the centre line steps back.
    show.bitmap_index = 2;
    show.next_slide();
    EXPECT_EQ(show.bitmap_index, 0);
    set_pixel_factors(10000, 10000);
    show.click(2000, 10, false);
    EXPECT_EQ(show.bitmap_index, 2);
    show.click(2001, 10, false);
    EXPECT_EQ(show.bitmap_index, 0);

    // Automation: step 0 starts again, later steps change once the interval has passed.
    const QDateTime now = QDateTime::currentDateTime();
    show.process_automation_step(now, 7000, 0);
    EXPECT_EQ(show.bitmap_index, 0);
    EXPECT_EQ(show.time_count, 0);
    show.process_automation_step(now, 1000, 1);
    EXPECT_EQ(show.bitmap_index, 0);
    show.process_automation_step(now, 1001, 2);
    EXPECT_EQ(show.bitmap_index, 1);
    EXPECT_EQ(show.time_count, 1001);
    show.process_automation_step(now, 2001, 3);
    EXPECT_EQ(show.bitmap_index, 1);

    // An empty list stays at its start and draws nothing; a missing list file loads as empty.
    slide_show empty;
    empty.previous_slide();
    EXPECT_EQ(empty.bitmap_index, 0);
    empty.next_slide();
    EXPECT_EQ(empty.bitmap_index, 0);
    // A missing list file, or a name that is no plain file, loads as an empty list.
    for (const QString& name : {folder.filePath(QStringLiteral("gone.txt")), QStringLiteral("/dev/zero")}) {
        show.bitmap_files = name;
        slide_show listless;
        load_bytes(listless, stored_bytes(show), program_object_version);
        EXPECT_TRUE(listless.the_files.isEmpty());
        EXPECT_TRUE(drawn(listless).empty());
    }
}

TEST_F(bitmap_views, the_slide_show_dialog_takes_a_list_and_only_a_positive_interval)
{
    const QString list = text_file(QStringLiteral("show.txt"), "a.bmp\nb.bmp\n");
    slide_show show;
    scripted_dialogs().queue_file(list);
    scripted_dialogs().queue_text(QStringLiteral("2500"));
    show.edit();
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_TRUE(scripted_dialogs().log[0].text.endsWith(QStringLiteral("*.txt")));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("Slide show"));
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Change time interval: "));
    EXPECT_EQ(show.the_files, (QStringList{"a.bmp", "b.bmp"}));
    EXPECT_EQ(show.bitmap_files, list);
    EXPECT_EQ(show.time_interval, 2500);

    for (const char* refused : {"0", "abc", "-5"}) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_cancel();
        scripted_dialogs().queue_text(QString::fromLatin1(refused));
        show.edit();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Selected time interval: ") + QString::fromLatin1(refused) +
                              QStringLiteral(".  This value is not accepted. Please try again!")});
        EXPECT_EQ(show.time_interval, 2500);
        EXPECT_EQ(show.bitmap_files, list);
    }
}

}  // namespace
