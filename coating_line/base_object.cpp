/*
 * Gives a line object its default behaviour: loading and saving its picture, placing it on the
 * screen, drawing it and answering clicks. Positions in metres become pixels through the shared
 * line_scale, and drawing, labels and hit tests all go through pixel_rect, so they agree on where
 * the object is. The picture's bytes are optional; without them a plain rectangle is drawn.
 */
#include "coating_line/base_object.h"

#include "coating_line/object_dialogs.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <QFile>

line_drawing_scale line_scale;

base_object::base_object() = default;
base_object::~base_object() = default;

QString base_object::picture_file() const
{
    return tovra_file(QStringLiteral("database/object_images/") + name + QStringLiteral(".emf"));
}

bool base_object::load_picture(const QString& file_name)
{
    // A missing or unreadable file returns before the_metafile is touched, so the previous picture
    // stays.
    QFile file(local_path(file_name));
    if (!exist(file_name) || !file.open(QIODevice::ReadOnly))
        return false;
    the_metafile = file.readAll();
    return true;
}

void base_object::initialize(const QString&)
{
    load_picture(picture_file());
}

device_rect base_object::pixel_rect() const
{
    const line_drawing_scale& s = line_scale;
    const auto scaled = [](int32_t pixels, float value, float extent) {
        // A zero extent gives 0 instead of a division by zero. With 1000 pixels for 10 m, a value
        // of 2.5 m gives 250.
        return extent == 0.0f ? 0 : round_to_int32(double(pixels) * double(value) / double(extent));
    };
    device_rect r;
    r.left = scaled(s.pixel_width, left, s.width_m) + s.base_rect.left - s.pixel_offset_x;
    r.top = scaled(s.pixel_height, top, s.height_m) + s.base_rect.top - s.pixel_offset_y;
    // The width is rounded by itself and added to left, so scrolling does not change the object's
    // size by a pixel.
    r.right = r.left + scaled(s.pixel_width, width, s.width_m);
    r.bottom = r.top + scaled(s.pixel_height, height, s.height_m);
    return r;
}

bool draw_object_picture(emf_picture& shown, const std::optional<QByteArray>& picture, drawing_target& canvas,
                         const device_rect& into)
{
    if (!picture)
        return false;
    if (shown.bytes != *picture)
        shown.bytes = *picture;
    // Bytes that are no whole metafile give false, and draw then falls back to the rectangle.
    if (!shown.is_whole_metafile())
        return false;
    shown.draw(canvas, into);
    return true;
}

void base_object::draw(drawing_target& canvas)
{
    const device_rect r = pixel_rect();
    if (draw_object_picture(shown_picture_, the_metafile, canvas, r))
        return;
    canvas.select_pen({ps_solid, 0, 0, edge_color});
    canvas.select_brush({false, bk_color});
    canvas.rectangle(r.left, r.top, r.right, r.bottom);
}

void base_object::draw_centred_text(drawing_target& canvas, int32_t y, const QString& text) const
{
    const device_rect r = pixel_rect();
    // Half the width is scaled in one rounding: 1 m at 1000 pixels for 10 m puts the centre 50
    // pixels right of left.
    const int32_t centre =
        r.left + (line_scale.width_m == 0.0f
                      ? 0
                      : round_to_int32(double(line_scale.pixel_width) * 0.5 * double(width) / double(line_scale.width_m)));
    canvas.text_out(centre - canvas.text_extent(text).width() / 2, y, text);
}

void base_object::draw_name_label(drawing_target& canvas) const
{
    canvas.select_pen({ps_solid, 0, 0, rgb_color(255, 255, 255)});
    canvas.select_brush({true, bk_color});
    draw_centred_text(canvas, pixel_rect().top + 5, name);
}

void base_object::zoom_draw(drawing_target& canvas)
{
    draw(canvas);
}

void base_object::draw_2(drawing_target& canvas)
{
    draw(canvas);
}

void base_object::zoom_draw_2(drawing_target& canvas)
{
    zoom_draw(canvas);
}

void base_object::give_info(QStringList& lines)
{
    lines << name;
}

void base_object::update_status(const QString&) {}

bool base_object::hit(int32_t x, int32_t y, drawing_target&)
{
    const device_rect r = pixel_rect();
    // The edges do not count as hits, so an object scaled to zero width or height cannot be
    // clicked.
    if (!(r.left < x && x < r.right && r.top < y && y < r.bottom))
        return false;
    click_action();
    return true;
}

void base_object::click_action() {}

void base_object::edit()
{
    edit_with_base_object_dialog(*this);
}

void base_object::save_settings(const QString&)
{
    const QString file_name = picture_file();
    // No picture in memory means none on disk either: the old file is removed, or the next
    // initialize would load it again.
    if (!the_metafile) {
        QFile::remove(local_path(file_name));
        return;
    }
    // The parent folder is created before the one inside it.
    create_folder(tovra_file(QStringLiteral("database")));
    create_folder(tovra_file(QStringLiteral("database/object_images")));
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::WriteOnly) || file.write(*the_metafile) != the_metafile->size())
        show_message(QStringLiteral("File ") + file_name + QStringLiteral(" could not be written!"));
}

void base_object::write_to_workbook(const QString&, int32_t, int32_t) {}

void base_object::read_from_workbook(const QString&, int32_t, int32_t) {}
