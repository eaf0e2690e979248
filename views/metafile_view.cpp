/*
 * Keeps one metafile with its aspect ratio and source name, and moves it between files, the
 * clipboard, streams and the canvas. File, clipboard and stream pastes meet in take_picture, which
 * changes the ratio, the source and the empty flag only after the bytes were accepted. The
 * configuration stream takes another path, a block led by the empty flag. Copy and export share
 * the stored form of the metafile.
 */
#include "views/metafile_view.h"

#include "foundation/clipboard_formats.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "views/lines_view.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

namespace {
namespace metafile_view_unit {

// The metafile in its stored form: the bytes of a whole metafile, else one without records.
QByteArray stored_form(const emf_picture& picture)
{
    // The buffer owns its byte array; the array returned is implicitly shared and outlives it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.store(buffer);
    return buffer.data();
}

void say_invalid_graphic()
{
    show_message(QStringLiteral("EInvalidGraphic error handled"));
}

}  // namespace metafile_view_unit
}  // namespace

metafile_view::metafile_view()
{
    set_kind("Metafile view", "No picture yet", 100, 100, 4000, 4000);
    image_ratio = 1.0f;
}

void metafile_view::save_metafile(QIODevice& stream)
{
    the_metafile.store_block(stream, empty);
}

void metafile_view::load_metafile(QIODevice& stream)
{
    using namespace metafile_view_unit;
    empty = the_metafile.load_block_flag(stream);
    // A block flagged empty has no metafile behind the flag, so reading on would take bytes that
    // belong to whatever follows.
    if (empty)
        return;
    // Unlike the operator panels' block, a metafile that does not parse is said and left out
    // rather than failing the read; without a header its length is unknown: nothing is taken.
    if (!emf_picture::stream_starts_with_header(stream)) {
        the_metafile.clear();
        say_invalid_graphic();
        return;
    }
    the_metafile.load(stream);
    // This can be checked only after the load: by then the block has been read from the stream,
    // and the fields behind it can still be read.
    if (!the_metafile.is_whole_metafile()) {
        the_metafile.clear();
        say_invalid_graphic();
    }
}

bool metafile_view::take_picture(const QByteArray& bytes, const QString& source)
{
    // A refusal returns before the ratio, source name and flag are touched, so they go on
    // describing the former picture.
    if (!the_metafile.take(bytes))
        return false;
    // Read after take, so that the frame is the new picture's and not the former one's.
    const QSizeF frame = the_metafile.frame_size();
    image_ratio = picture_ratio(frame.width(), frame.height());
    set_source_file(source);
    empty = false;
    return true;
}

bool metafile_view::load_from_file(const QString& file_name)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        say_picture_not_opened(file_name);
        return false;
    }
    if (take_picture(file.readAll(), file_name))
        return true;
    metafile_view_unit::say_invalid_graphic();
    return false;
}

void metafile_view::load_picture(const QString& file_name)
{
    load_from_file(file_name);
}

void metafile_view::edit()
{
    const QString chosen = choose_picture_file(QStringLiteral("*.emf"));
    // A cancelled choice comes back as an empty name; the picture then stays, and the question
    // below is still asked.
    if (!chosen.isEmpty())
        load_from_file(chosen);
    ask_keep_aspect_ratio(QStringLiteral("Metafile display parameter"));
}

void metafile_view::paste_action(int32_t, int32_t)
{
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    if (!offered || !offered->hasFormat(emf_mime_type()))
        return;
    if (!take_picture(offered->data(emf_mime_type()), QStringLiteral("Clipboard")))
        metafile_view_unit::say_invalid_graphic();
}

void metafile_view::paste_from_stream_action(int32_t, int32_t, QIODevice& stream)
{
    // Cleared before the stream is read, so a failed paste from a stream leaves no former metafile
    // behind, unlike one from the clipboard.
    the_metafile.clear();
    if (!stream.seek(0) || !take_picture(stream.readAll(), QStringLiteral("Memory stream")))
        metafile_view_unit::say_invalid_graphic();
}

void metafile_view::copy_action()
{
    auto* data = new QMimeData;
    data->setData(emf_mime_type(), metafile_view_unit::stored_form(the_metafile));
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void metafile_view::export_action()
{
    export_to_chosen_file(QStringLiteral("*.emf"), metafile_view_unit::stored_form(the_metafile));
}

void metafile_view::draw(drawing_target& canvas)
{
    if (!visible || empty)
        return;
    the_metafile.draw(canvas, picture_rect());
}

void metafile_view::draw_with_comment(drawing_target& canvas)
{
    if (!visible)
        return;
    // With left 100 and width 4000 the picture runs from 300 to 3900 across the page. The upper
    // inset is a tenth of the width, not of the height. The 64-bit sums keep large page values
    // from overflowing.
    if (!empty)
        the_metafile.draw(canvas, frame_in_pixels(int64_t(left) + width / 20, int64_t(top) + width / 10,
                                                  int64_t(left) + int64_t(width) * 19 / 20, int64_t(top) + height));
    // A temporary block, drawn also while there is no picture. With height 4000 its own height is
    // 80.
    lines_view comment_lines;
    comment_lines.left = static_cast<int32_t>(int64_t(left) + width / 10);
    comment_lines.top = top;
    comment_lines.width = static_cast<int32_t>(int64_t(4) * width / 5);
    comment_lines.height = height / 50;
    comment_lines.auto_word_wrap = true;
    comment_lines.check_back = false;
    comment_lines.first_line_bold = false;
    comment_lines.set_label_text(comment);
    comment_lines.draw(canvas);
}

void metafile_view::repair()
{
    // The copy must come first, since the paste reads what it put on the clipboard. Whatever the
    // clipboard held before is replaced, and an accepted paste names the source "Clipboard".
    copy_action();
    paste_action(0, 0);
}
