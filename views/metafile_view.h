#pragma once

// "Metafile view": an enhanced metafile stretched into the element's frame, optionally keeping the
// picture's aspect ratio; the base of the picture buttons and of the report and presentation pages'
// pictures.

#include "views/emf_picture.h"
#include "views/picture_element.h"

class metafile_view : public picture_element {
public:
    // "No picture yet" at (100, 100), 4000 x 4000, empty, ratio 1.
    metafile_view();

    emf_picture the_metafile;
    // Set while no picture has been loaded; a load, paste or stream paste clears it, only a stream
    // sets it again.
    bool empty = true;

    // The picture's part of the stream: the metafile block, flagged by empty. A metafile
    // that does not parse says "EInvalidGraphic error handled" and leaves the picture empty; one
    // whose stated length runs past the stream, or a flag other than 0 or 1, fails the read.
    virtual void save_metafile(QIODevice& stream);
    virtual void load_metafile(QIODevice& stream);

    // A metafile file chosen in the "pictures" folder, then the question whether to keep the
    // aspect ratio (asked also after a cancel).
    void edit() override;
    // The clipboard's metafile; nothing when it offers none.
    void paste_action(int32_t x, int32_t y) override;
    // The whole stream, from its start, as the picture.
    void paste_from_stream_action(int32_t x, int32_t y, QIODevice& stream) override;
    void copy_action() override;
    // The picture to an .emf file chosen in the "pictures" folder.
    void export_action() override;
    // The picture in its rectangle while visible and not empty.
    void draw(drawing_target& canvas) override;
    // The picture in an inner rectangle (no aspect keeping) under a line block holding the comment.
    void draw_with_comment(drawing_target& canvas) override;
    // Copy, then paste: the picture rebuilt through the clipboard.
    void repair() override;

    // The picture from the metafile file; false (and said) when it is no metafile.
    bool load_from_file(const QString& file_name);
    void load_picture(const QString& file_name) override;
    void clear_picture() override { the_metafile.clear(); }

protected:
    // The ratio is stored above generation 3.52; the picture is save_metafile's.
    long double ratio_generation() const override { return 3.52L; }
    void store_picture(QIODevice& stream) override { save_metafile(stream); }
    void load_picture_from_stream(QIODevice& stream) override { load_metafile(stream); }
    QSizeF picture_size() const override { return the_metafile.frame_size(); }

private:
    // The bytes become the picture when they are one whole metafile: the ratio from its frame, the
    // source name given, not empty. False otherwise, nothing changed.
    bool take_picture(const QByteArray& bytes, const QString& source);
};
