/*
 * Keeps a picture as the raw bytes of an enhanced metafile, moves it to and from streams, files
 * and the clipboard, and draws it through a conversion to SVG. Two levels of checking apply:
 * load() tests only the header and the stated length, while take(), store() and draw() ask for a
 * complete chain of records. A picture can therefore be loaded and still count as not whole; it is
 * then stored as a blank metafile and not drawn. The SVG renderer is kept between drawings,
 * together with the bytes it was made from.
 */
#include "views/emf_picture.h"

#include "foundation/byte_stream.h"
#include "foundation/clipboard_formats.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/plot/emf_writer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
namespace emf_picture_unit {

using emf_format::emr_eof;
using emf_format::emr_header;
// The header up to and including its length field.
constexpr int header_start = 52;
constexpr int signature_offset = 40;
constexpr int length_offset = 48;
constexpr int frame_offset = 24;
// Streams above this generation say whether a picture follows.
constexpr long double empty_flag_above = 2.72L;
// Pictures are rendered at most this many pixels large.
constexpr qint64 largest_rendering = 64LL * 1024 * 1024;

// Does not check the range, so callers first make sure that four bytes lie at the offset.
uint32_t field_at(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

bool has_emf_header(const QByteArray& bytes)
{
    // The size test comes first, as it makes the two reads valid. It also covers the length and
    // frame fields that callers read afterwards.
    return bytes.size() >= header_start && field_at(bytes, 0) == emr_header &&
           field_at(bytes, signature_offset) == emf_format::signature;
}

// The EMF header stating the bytes' length, and records that fill it up to the end record.
bool whole_metafile(const QByteArray& bytes)
{
    if (!has_emf_header(bytes) || field_at(bytes, length_offset) != static_cast<uint32_t>(bytes.size()))
        return false;
    // Records of at least 8 bytes, 4-byte aligned, that end exactly with the end record.
    qsizetype at = 0;
    uint32_t type = 0;
    while (at + 8 <= bytes.size()) {
        type = field_at(bytes, at);
        const uint32_t size = field_at(bytes, at + 4);
        // Sizes below 8 would let the loop stand still or step into the record's own head; sizes
        // beyond the rest would carry it past the end.
        if (size < 8 || size % 4 != 0 || size > static_cast<uint64_t>(bytes.size() - at))
            return false;
        at += size;
    }
    // One to seven bytes left over end the loop early and fail the first comparison.
    return at == bytes.size() && type == emr_eof;
}

// The SVG text of the metafile; empty when the converter refuses it.
QByteArray converted_to_svg(QByteArray emf)
{
    // Takes its own copy of the bytes because emf2svg wants a writable buffer.
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t svg_length = 0;
    const int converted = emf2svg(emf.data(), static_cast<size_t>(emf.size()), &svg, &svg_length, &options);
    QByteArray result = converted && svg ? QByteArray(svg, static_cast<qsizetype>(svg_length)) : QByteArray();
    // The converter allocates the text with malloc, and the result above is a copy, so it is freed
    // here; null is allowed.
    std::free(svg);
    return result;
}

}  // namespace emf_picture_unit
}  // namespace

emf_picture::emf_picture() = default;
emf_picture::~emf_picture() = default;

// The size in hundredths of a millimetre, the unit of the frame: edges 0, 0, 21000, 29700 give
// 21000 by 29700, an A4 page. Without a header the result is the invalid default QSizeF.
QSizeF emf_picture::frame_size() const
{
    using namespace emf_picture_unit;
    if (!has_emf_header(bytes))
        return {};
    const auto edge = [this](int index) {
        // The edges are signed, since a frame may begin left of or above the origin.
        return static_cast<double>(static_cast<int32_t>(field_at(bytes, frame_offset + 4 * index)));
    };
    return {edge(2) - edge(0), edge(3) - edge(1)};
}

bool emf_picture::stream_starts_with_header(QIODevice& stream)
{
    using namespace emf_picture_unit;
    // Peeking leaves the stream where it was, so load() can follow.
    return has_emf_header(stream.peek(header_start));
}

bool emf_picture::is_whole_metafile() const
{
    return emf_picture_unit::whole_metafile(bytes);
}

void emf_picture::store(QIODevice& stream) const
{
    // Writes a blank metafile of size 1 by 1 in place of bytes that are missing or not whole, so
    // that load() finds a header to read.
    const QByteArray written = is_whole_metafile() ? bytes : emf_writer(QSize(1, 1)).metafile();
    write_bytes(stream, written.constData(), written.size());
}

void emf_picture::load(QIODevice& stream)
{
    using namespace emf_picture_unit;
    // The header is only peeked at, as the stated length counts from its first byte.
    const QByteArray head = stream.peek(header_start);
    if (!has_emf_header(head))
        throw stream_read_error();
    const uint32_t length = field_at(head, length_offset);
    // Tested before the buffer is allocated, so a wrong length cannot ask for more memory than the
    // stream has bytes.
    if (length < static_cast<uint32_t>(header_start) || length > static_cast<uint64_t>(bytes_left(stream)))
        throw stream_read_error();
    QByteArray read(static_cast<qsizetype>(length), '\0');
    read_bytes(stream, read.data(), read.size());
    // Replaced only after the read has returned, so an exception before this leaves the old
    // picture.
    bytes = std::move(read);
}

void emf_picture::store_block(QIODevice& stream, bool no_picture) const
{
    // In older generations the flag has no place in the stream, so the picture is written even
    // when no_picture is set. The threshold must be the one in load_block_flag(), or the reader
    // would take the flag for picture data.
    if (generation_above(program_object_version, emf_picture_unit::empty_flag_above)) {
        write_bool(stream, no_picture);
        if (no_picture)
            return;
    }
    store(stream);
}

// Reads the flag byte if the file's generation has one, and returns true when no picture follows;
// the picture has then been cleared already. On false the caller must go on with load(), as
// load_block() does.
bool emf_picture::load_block_flag(QIODevice& stream)
{
    if (!generation_above(file_object_version, emf_picture_unit::empty_flag_above))
        return false;
    const uint8_t no_picture = read_uint8(stream);
    if (no_picture > 1)
        throw stream_read_error();
    if (no_picture == 1)
        clear();
    return no_picture == 1;
}

void emf_picture::load_block(QIODevice& stream)
{
    if (!load_block_flag(stream))
        load(stream);
}

// The common gate for files and the clipboard: refused bytes leave the present picture as it was.
bool emf_picture::take(const QByteArray& offered)
{
    if (!emf_picture_unit::whole_metafile(offered))
        return false;
    bytes = offered;
    return true;
}

bool emf_picture::load_file(const QString& file_name)
{
    QFile file(local_path(file_name));
    return file.open(QIODevice::ReadOnly) && take(file.readAll());
}

bool emf_picture::paste_from_clipboard()
{
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    return offered && offered->hasFormat(emf_mime_type()) && take(offered->data(emf_mime_type()));
}

void emf_picture::draw(drawing_target& canvas, const device_rect& bounds) const
{
    using namespace emf_picture_unit;
    if (bytes.isEmpty())
        return;
    // A failed conversion is kept as well, as an invalid renderer, so it is not tried again until
    // the bytes change.
    if (!renderer_ || converted_bytes_ != bytes) {
        // Only whole metafiles reach the converter.
        renderer_ = std::make_unique<QSvgRenderer>(is_whole_metafile() ? converted_to_svg(bytes) : QByteArray());
        converted_bytes_ = bytes;
    }
    qint64 width = qint64(bounds.right) - bounds.left;
    qint64 height = qint64(bounds.bottom) - bounds.top;
    if (!renderer_->isValid() || width <= 0 || height <= 0)
        return;
    // Larger targets (a PDF page at 2500 dots per inch) get the picture rendered smaller and
    // stretched, rather than none.
    if (width * height > largest_rendering) {
        // The root spreads the reduction over both sides and keeps their ratio: 20000 by 10000
        // pixels shrink by 0.579 to 11585 by 5792, just under the limit of 67108864. The lower
        // limit of 1 below keeps very thin targets from vanishing.
        const double shrink = std::sqrt(double(largest_rendering) / (double(width) * double(height)));
        width = std::max<qint64>(1, qint64(double(width) * shrink));
        height = std::max<qint64>(1, qint64(double(height) * shrink));
    }
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is passed on.
        QPainter painter(&picture);
        renderer_->render(&painter);
    }
    canvas.stretch_picture(bounds, picture);
}
