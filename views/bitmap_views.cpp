/*
 * Holds a picture on a page, draws it, and stores it inside the page as a complete BMP file.
 * Pictures from a file, the clipboard or a memory stream go through take_picture, which keeps
 * bitmap, aspect ratio and source name in step. The slide show works differently: it keeps a list
 * of file names and an index, and draw reads the current slide from disk. Clicks and automation
 * steps just move the index, so a new slide appears with the next drawing.
 */
#include "views/bitmap_views.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {
namespace bitmap_views_unit {

constexpr int file_header_size = 14;
constexpr int info_header_size = 40;

// The picture as a BMP file; an empty picture as a BMP of 0 x 0 pixels, so that the length stays in
// the header.
QByteArray bmp_file(const QImage& picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!picture.isNull() && picture.save(&buffer, "BMP"))
        return buffer.data();
    // 54 zero bytes, so width, height and the remaining fields are already 0; the values below are
    // those a reader needs to recognise the header.
    QByteArray empty(file_header_size + info_header_size, '\0');
    empty[0] = 'B';
    empty[1] = 'M';
    qToLittleEndian<uint32_t>(uint32_t(empty.size()), empty.data() + 2);
    // The pixel data would begin right behind the two headers, at offset 54, which is also the end
    // of the file.
    qToLittleEndian<uint32_t>(uint32_t(empty.size()), empty.data() + 10);
    qToLittleEndian<uint32_t>(info_header_size, empty.data() + file_header_size);
    // A BMP info header requires one colour plane; the next value is the bits per pixel.
    qToLittleEndian<uint16_t>(1, empty.data() + file_header_size + 12);
    qToLittleEndian<uint16_t>(24, empty.data() + file_header_size + 14);
    return empty;
}

// One BMP file; a null image when its bytes hold no picture.
QImage read_bmp_file(QIODevice& stream)
{
    // Peeking leaves the stream position alone, so the header is read again as part of the whole
    // file below.
    const QByteArray head = stream.peek(file_header_size);
    if (head.size() < file_header_size || !head.startsWith("BM"))
        throw stream_read_error();
    const uint32_t length = qFromLittleEndian<uint32_t>(head.constData() + 2);
    // The length is checked against the bytes left before memory is reserved, so a damaged header
    // can't ask for a huge buffer. A length of 54 passes with 60 bytes left and throws with 40.
    if (length < uint32_t(file_header_size) || length > static_cast<uint64_t>(bytes_left(stream)))
        throw stream_read_error();
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    // Exactly the stated length is consumed even if the picture can't be decoded, which leaves the
    // stream at the next stored field.
    read_bytes(stream, bytes.data(), bytes.size());
    return QImage::fromData(bytes, "BMP");
}

// Names come from stored pages: only plain files are read (a device would never end).
QString plain_file(const QString& file_name)
{
    const QString path = path_with_existing_case(local_path(file_name));
    return QFileInfo(path).isFile() ? path : QString();
}

QImage image_from_file(const QString& file_name)
{
    // A missing file and an undecodable one both end as a null image, so callers need a single
    // test.
    const QString path = plain_file(file_name);
    return path.isEmpty() ? QImage() : QImageReader(path).read();
}

}  // namespace bitmap_views_unit
}  // namespace

// ---- bitmap_view ----

bitmap_view::bitmap_view()
{
    set_kind("Bitmap view", "No picture yet", 100, 100, 4000, 4000);
}

void bitmap_view::store_picture(QIODevice& stream)
{
    const QByteArray bitmap = bitmap_views_unit::bmp_file(the_bitmap);
    write_bytes(stream, bitmap.constData(), bitmap.size());
}

void bitmap_view::load_picture_from_stream(QIODevice& stream)
{
    the_bitmap = bitmap_views_unit::read_bmp_file(stream);
}

void bitmap_view::take_picture(const QImage& picture, const QString& source)
{
    the_bitmap = picture;
    image_ratio = picture_ratio(picture.width(), picture.height());
    set_source_file(source);
}

bool bitmap_view::load_from_file(const QString& file_name)
{
    // The picture is read into a local first; on failure the present bitmap, ratio and source name
    // stay untouched.
    const QImage picture = bitmap_views_unit::image_from_file(file_name);
    if (picture.isNull()) {
        say_picture_not_opened(file_name);
        return false;
    }
    take_picture(picture, file_name);
    return true;
}

void bitmap_view::edit()
{
    const QString chosen = choose_picture_file(QStringLiteral("*.bmp"));
    // Cancelling the file choice keeps the picture, but the aspect ratio question still follows.
    if (!chosen.isEmpty())
        load_from_file(chosen);
    ask_keep_aspect_ratio(QStringLiteral("Bitmap display parameter"));
}

void bitmap_view::paste_action(int32_t, int32_t)
{
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    if (!offered || !offered->hasImage())
        return;
    take_picture(QApplication::clipboard()->image(), QStringLiteral("Clipboard"));
}

void bitmap_view::paste_from_stream_action(int32_t, int32_t, QIODevice& stream)
{
    const QString source = QStringLiteral("Memory stream");
    // The stream is rewound because it may stand at its end after being filled. No format is
    // given, so the content decides and the picture need not be a BMP. A failed rewind is treated
    // like an unreadable picture.
    const QImage picture = stream.seek(0) ? QImage::fromData(stream.readAll()) : QImage();
    if (picture.isNull())
        say_picture_not_opened(source);
    else
        take_picture(picture, source);
}

void bitmap_view::copy_action()
{
    QApplication::clipboard()->setImage(the_bitmap);
}

void bitmap_view::export_action()
{
    export_to_chosen_file(QStringLiteral("*.bmp"), bitmap_views_unit::bmp_file(the_bitmap));
}

void bitmap_view::draw(drawing_target& canvas)
{
    if (visible)
        canvas.stretch_picture(picture_rect(), the_bitmap);
}

// ---- bitmap_view_no_stretch ----

bitmap_view_no_stretch::bitmap_view_no_stretch()
{
    type_spec.assign(QStringLiteral("Bitmap view (no stretch)"));
}

void bitmap_view_no_stretch::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    // Passing the same corner twice gives a box without extent, of which just the position is
    // used. The picture keeps its own size in device pixels: 640 x 480 at corner (200, 150) ends
    // at (840, 630), whatever the width and height of the view.
    const device_rect corner = frame_in_pixels(left, top, left, top);
    canvas.stretch_picture({corner.left, corner.top, corner.left + the_bitmap.width(), corner.top + the_bitmap.height()},
                           the_bitmap);
}

// ---- slide_show ----

slide_show::slide_show()
{
    type_spec.assign(QStringLiteral("Slide show"));
    object_name = QStringLiteral("Slide show");
}

void slide_show::store_config(QIODevice& stream)
{
    // The order must match load_config exactly, because the fields carry no tags.
    bitmap_view::store_config(stream);
    save_string_to_stream(bitmap_files, stream);
    write_int32(stream, time_interval);
}

void slide_show::load_config(QIODevice& stream)
{
    bitmap_view::load_config(stream);
    load_string_from_stream(bitmap_files, stream);
    time_interval = read_int32(stream);
    // Only the name of the list file is stored, so the slides are read from that file again at
    // each loading.
    load_file_list();
}

void slide_show::load_file_list()
{
    // Clearing first means that a missing list file leaves an empty show instead of the old
    // slides.
    the_files.clear();
    const QString list_file = bitmap_views_unit::plain_file(bitmap_files);
    if (!list_file.isEmpty())
        load_string_list(list_file, the_files);
    bitmap_index = 0;
}

void slide_show::edit()
{
    int filter_index = 1;
    const QString chosen =
        dialogs().open_file_name(QString(), executable_directory() + QStringLiteral("*.txt"), QString(), filter_index);
    if (!chosen.isEmpty()) {
        bitmap_files = chosen;
        load_file_list();
    }
    QString text = integer_to_string(time_interval, 0);
    if (!dialogs().input_box(QStringLiteral("Slide show"), QStringLiteral("Change time interval: "), text))
        return;
    int32_t interval = 0;
    // Zero, negative numbers and text that is no integer are refused with a message, and the old
    // interval stays.
    if (integer_from_string(text, interval) && interval > 0)
        time_interval = interval;
    else
        show_message(QStringLiteral("Selected time interval: ") + text +
                     QStringLiteral(".  This value is not accepted. Please try again!"));
}

void slide_show::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    if (bitmap_index < 0 || bitmap_index >= the_files.size()) {
        // Without a valid slide the previous bitmap is dropped, so that copying or exporting
        // doesn't deliver an old slide.
        the_bitmap = QImage();
        return;
    }
    // Slides are looked up in the folder of the list file. The later of the two separators counts,
    // since the stored path may use either kind.
    const qsizetype separator = std::max(bitmap_files.lastIndexOf(u'/'), bitmap_files.lastIndexOf(u'\\'));
    the_bitmap = bitmap_views_unit::image_from_file(bitmap_files.left(separator + 1) + u'/' +
                                                    the_files[bitmap_index]);
    // A null image has no width, so this test must come before the division below.
    if (the_bitmap.isNull())
        return;
    // The sums are formed in 64 bits, as left plus width could exceed 32 bits.
    device_rect box = frame_in_pixels(left, top, int64_t(left) + width, int64_t(top) + height);
    const long double f = std::fabs(static_cast<long double>(the_bitmap.height()) / the_bitmap.width());
    const long double box_width = static_cast<long double>(box.right) - box.left;
    const long double box_height = static_cast<long double>(box.bottom) - box.top;
    // The box is taller in proportion than the picture, so the width is kept and the height
    // reduced. A picture of 800 x 400 in a box of 400 x 400 has f = 0.5 and h = 200.
    if (std::fabs(box_height / box_width) > f) {
        const std::optional<int32_t> h = int32_nearest(box_width * f);
        if (!h)
            return;
        // Centres the slide: edges 0 and 400 with h = 200 give bottom 300 and then top 100. The
        // bottom has to be set first because it needs the old top.
        box.bottom = static_cast<int32_t>((int64_t(box.top) + box.bottom + *h) / 2);
        box.top = static_cast<int32_t>(int64_t(box.bottom) - *h);
    } else {
        // Otherwise the height is kept: a 400 x 800 picture has f = 2, so the same box gives w =
        // 200, centred from 100 to 300.
        const std::optional<int32_t> w = int32_nearest(box_height / f);
        if (!w)
            return;
        box.right = static_cast<int32_t>((int64_t(box.left) + box.right + *w) / 2);
        box.left = static_cast<int32_t>(int64_t(box.right) - *w);
    }
    canvas.stretch_picture(box, the_bitmap);
}

void slide_show::click(int32_t x, int32_t, bool)
{
    // Right of the middle goes forward; the middle itself counts as left.
    if (x > (static_cast<long double>(left) + static_cast<long double>(width) / 2) * pixel_factor_x)
        next_slide();
    else
        previous_slide();
}

void slide_show::next_slide()
{
    // Wraps from the last slide to the first; an empty list also gives 0.
    bitmap_index = bitmap_index + 1 >= the_files.size() ? 0 : bitmap_index + 1;
}

void slide_show::previous_slide()
{
    // Wraps from the first slide to the last: with 3 files, 0 becomes 2. The lower bound keeps an
    // empty list at 0 instead of -1.
    bitmap_index = bitmap_index <= 0 ? std::max<int32_t>(int32_t(the_files.size()) - 1, 0) : bitmap_index - 1;
}

void slide_show::process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step)
{
    bitmap_view::process_automation_step(the_time, automation_time, automation_step);
    // Step 0 restarts the show, so times counted in an earlier run don't delay or hasten the first
    // change.
    if (automation_step == 0) {
        bitmap_index = 0;
        time_count = 0;
    } else if (int64_t(automation_time) - time_count > time_interval) {
        // The time must exceed the interval: with interval 5, time 5 changes nothing and time 6
        // moves on, after which the next change comes at 12 at the earliest. However long the gap,
        // one step advances one slide.
        time_count = automation_time;
        next_slide();
    }
}
