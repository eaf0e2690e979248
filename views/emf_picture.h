#pragma once

// The enhanced metafile (EMF) an element shows: kept as its bytes, as in an .emf file, and drawn by
// converting it to SVG (emf2svg) and rendering that into the rectangle it is stretched into. The
// conversion is made once for the bytes and kept until they change.

#include "foundation/plot/drawing_target.h"

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>

#include <memory>

class QSvgRenderer;

class emf_picture {
public:
    emf_picture();
    ~emf_picture();
    emf_picture(const emf_picture&) = delete;
    emf_picture& operator=(const emf_picture&) = delete;

    // The metafile's bytes; empty while there is no picture.
    QByteArray bytes;

    bool empty() const { return bytes.isEmpty(); }
    void clear() { bytes.clear(); }
    // Width and height of the picture's frame (hundredths of a millimetre); empty without a
    // readable header.
    QSizeF frame_size() const;

    // Whether the bytes are one whole metafile: the EMF header stating their length, and records
    // that fill it up to the end record.
    bool is_whole_metafile() const;
    // Whether the stream goes on with an EMF header (record type and signature); nothing is read.
    static bool stream_starts_with_header(QIODevice& stream);

    // The bytes as they are; an empty picture, or bytes that are no whole metafile (a file of
    // another kind loaded as the picture), are written as a metafile without records, so that the
    // stream stays readable.
    void store(QIODevice& stream) const;
    // One metafile: its header must have the EMF signature and state a length that the bytes
    // left in the stream hold (stream_read_error otherwise; the picture is then unchanged).
    void load(QIODevice& stream);

    // The metafile block of the picture elements and panels: up to generation 2.72 the metafile
    // alone; above it one byte, 1 when there is no picture, and only after a 0 the metafile.
    void store_block(QIODevice& stream, bool no_picture) const;
    // The block's leading byte: true, and the picture cleared, when it says there is no picture;
    // false when a metafile follows (always up to generation 2.72). A byte other than 0 or 1
    // raises stream_read_error.
    bool load_block_flag(QIODevice& stream);
    // The whole block; a metafile the stream does not hold raises stream_read_error and leaves
    // the picture unchanged.
    void load_block(QIODevice& stream);

    // The bytes become the picture when they are one whole metafile; false (and the picture
    // unchanged) otherwise.
    bool take(const QByteArray& offered);
    // The file's bytes, taken as above; false also when the file cannot be read.
    bool load_file(const QString& file_name);
    // The clipboard's metafile, taken as above; false also when the clipboard offers none.
    bool paste_from_clipboard();

    // The picture stretched into the rectangle (device pixels); nothing for an empty picture, one
    // that is no whole metafile or one the converter refuses.
    void draw(drawing_target& canvas, const device_rect& bounds) const;

private:
    mutable QByteArray converted_bytes_;
    mutable std::unique_ptr<QSvgRenderer> renderer_;
};
