#pragma once

// What the bitmap and metafile elements share: where the picture came from, the picture's aspect
// ratio and whether it is kept, the rectangle the picture is drawn into, and the "paste" command.

#include "views/generic_view.h"
#include "views/view_element_roles.h"

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>
#include <QString>

class picture_element : public generic_view, public view_picture_element {
public:
    // A file name, "Clipboard" or "Memory stream"; at most 255 characters (set_source_file).
    QString source_file;
    bool keep_aspect_ratio = false;
    // The picture's height divided by its width.
    float image_ratio = 0.0f;

    // The name cut to 255 characters.
    void set_source_file(const QString& name);

    // The base, the source name (256 bytes), the picture, then above the kind's ratio generation the
    // ratio and the aspect flag. An older stream gives the picture's own ratio and no aspect keeping.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // 6 the source; the rest as the base.
    QString column_name(int32_t column) override;
    void set_keep_aspect_ratio(bool flag) override { keep_aspect_ratio = flag; }
    // "show" and "hide" as the base, then exactly "paste": paste_action(0, 0).
    bool execute_command(const QString& the_command) override;

protected:
    // The kind's part of the stream frame.
    virtual long double ratio_generation() const = 0;
    virtual void store_picture(QIODevice& stream) = 0;
    virtual void load_picture_from_stream(QIODevice& stream) = 0;
    // Width and height of the picture; empty without one.
    virtual QSizeF picture_size() const = 0;

    // The frame in pixels, shrunk to the picture's aspect ratio and centred when keep_aspect_ratio.
    device_rect picture_rect() const;
    // The Yes/No question "Keep aspect ratio?" with the caption; sets or clears keep_aspect_ratio.
    void ask_keep_aspect_ratio(const QString& caption);
    // The file chosen in the open dialog started in the program's "pictures" folder with the
    // pattern ("*.bmp", "*.emf"); empty when cancelled.
    static QString choose_picture_file(const QString& pattern);
    // The bytes to the file chosen in the save dialog started in the "pictures" folder with the
    // pattern; a file that cannot be written is said.
    static void export_to_chosen_file(const QString& pattern, const QByteArray& bytes);
};

// The frame in pixels: each edge round(v × pixel factor).
device_rect frame_in_pixels(int64_t left, int64_t top, int64_t right, int64_t bottom);
// The box shrunk to the ratio (height / width) and centred in it, the gap split by a division
// truncating toward zero; a box of no width counts as square. Unchanged when the result has no
// int32 form.
void fit_to_aspect_ratio(device_rect& box, float ratio);
// height / width; 1 for a picture of no width.
float picture_ratio(long double picture_width, long double picture_height);

// The source name as 256 bytes: byte k is the low byte of character k, zero-filled.
void write_source_name(QIODevice& stream, const QString& name);
// 256 bytes, each one character, up to the first zero.
QString read_source_name(QIODevice& stream);

// "Error: " + file + " could not be opened!"
void say_picture_not_opened(const QString& file_name);
