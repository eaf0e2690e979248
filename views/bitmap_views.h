#pragma once

// "Bitmap view" (a bitmap stretched into the frame, optionally keeping its aspect ratio), "Bitmap
// view (no stretch)" (the bitmap at its own pixel size) and "Slide show" (the bitmaps a list file
// names, one after the other by click or by the automation clock, each centred with its own aspect
// ratio).

#include "views/picture_element.h"

#include <QImage>
#include <QStringList>

class bitmap_view : public picture_element {
public:
    // "No picture yet" at (100, 100), 4000 x 4000, no picture, ratio 0.
    bitmap_view();

    // A null image while there is no picture.
    QImage the_bitmap;

    // A bitmap file chosen in the "pictures" folder, then the question whether to keep the aspect
    // ratio (asked also after a cancel).
    void edit() override;
    // The clipboard's image; nothing when it offers none.
    void paste_action(int32_t x, int32_t y) override;
    // The whole stream, from its start, as the picture.
    void paste_from_stream_action(int32_t x, int32_t y, QIODevice& stream) override;
    void copy_action() override;
    // The picture to a .bmp file chosen in the "pictures" folder.
    void export_action() override;
    void draw(drawing_target& canvas) override;

    // The picture from the file; false (and said) when it cannot be read.
    bool load_from_file(const QString& file_name);
    void load_picture(const QString& file_name) override { load_from_file(file_name); }
    void clear_picture() override { the_bitmap = QImage(); }

protected:
    // The ratio is stored above generation 3.23; the picture as a BMP file, whose length is its
    // header's size field: a header that is no BMP, or a length past the stream, fails the read.
    long double ratio_generation() const override { return 3.23L; }
    void store_picture(QIODevice& stream) override;
    void load_picture_from_stream(QIODevice& stream) override;
    QSizeF picture_size() const override { return the_bitmap.size(); }

    // The image becomes the picture with its ratio and the source name.
    void take_picture(const QImage& picture, const QString& source);
};

class bitmap_view_no_stretch : public bitmap_view {
public:
    bitmap_view_no_stretch();
    // The bitmap at its own size, its top left corner at the frame's.
    void draw(drawing_target& canvas) override;
};

class slide_show : public bitmap_view {
public:
    // "Slide show", every 5000 ms, no list.
    slide_show();

    // The automation time of the last change.
    int32_t time_count = 0;
    int32_t time_interval = 5000;
    // The line of the list shown, from 0.
    int32_t bitmap_index = 0;
    QStringList the_files;
    // The list file's full name.
    QString bitmap_files;

    // The bitmap view's stream (with the slide shown last), the list file's name and the interval.
    // Reading loads the list again (empty when the file is missing) and starts at its first line.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // A list file chosen in the program folder, then the interval asked; an interval that is no
    // whole number above 0 is refused with a message and the old one kept.
    void edit() override;
    // The slide of the current line, loaded from the list file's folder, centred with its aspect
    // ratio; nothing for an empty list or a file that does not load.
    void draw(drawing_target& canvas) override;
    // Right of the frame's vertical centre line the next slide, otherwise the previous one.
    void click(int32_t x, int32_t y, bool move) override;
    void process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step) override;

    // One line on, round the end of the list.
    void next_slide();
    void previous_slide();

private:
    void load_file_list();
};
