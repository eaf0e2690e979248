#pragma once

// The base of every object drawn on the coating-line pictures: a named rectangle in factory units
// with its colours and an optional picture. The virtual operations keep this slot order:
// initialize, draw, zoom_draw, draw_2, zoom_draw_2, give_info, update_status, hit, click_action,
// edit, save_settings, write_to_workbook, read_from_workbook.

#include "foundation/plot/drawing_target.h"
#include "views/emf_picture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The scale of the coating-line picture being drawn, set by the owner before each drawing.
struct line_drawing_scale {
    device_rect base_rect;
    int32_t pixel_width = 0;
    int32_t pixel_height = 0;
    int32_t pixel_offset_x = 0;
    int32_t pixel_offset_y = 0;
    int32_t shift_x = 0;
    int32_t shift_y = 0;
    // The factory's extent in factory units.
    float width_m = 0.0f;
    float height_m = 0.0f;
    float zoom_factor = 1.0f;
    float zoom_step = 0.2f;
};
extern line_drawing_scale line_scale;

// The picture stretched into the rectangle, through shown (which keeps the converted picture while
// the bytes stay the same); false, with nothing drawn, without a picture or for one that is no
// whole enhanced metafile.
bool draw_object_picture(emf_picture& shown, const std::optional<QByteArray>& picture, drawing_target& canvas,
                         const device_rect& into);

class base_object {
public:
    base_object();
    virtual ~base_object();
    base_object(const base_object&) = delete;
    base_object& operator=(const base_object&) = delete;

    QString name = QStringLiteral("Base object");
    // The settings file the object was read from; empty when none.
    QString info_file;
    // The bytes of the object's enhanced metafile; none without a picture.
    std::optional<QByteArray> the_metafile;
    color_ref bk_color = rgb_color(128, 128, 128);
    color_ref edge_color = rgb_color(0, 0, 0);
    float left = 0.0f;
    float top = 0.0f;
    float width = 100.0f;
    float height = 60.0f;

    // Loads "database/object_images/<name>.emf" when that file exists.
    virtual void initialize(const QString& info);
    // The object's picture stretched into its rectangle in the scale of line_scale; without one
    // the rectangle outlined in edge_color and filled with bk_color.
    virtual void draw(drawing_target& canvas);
    virtual void zoom_draw(drawing_target& canvas);
    virtual void draw_2(drawing_target& canvas);
    virtual void zoom_draw_2(drawing_target& canvas);
    // Appends the name.
    virtual void give_info(QStringList& lines);
    virtual void update_status(const QString& info);
    // Whether (x, y) lies strictly inside the object's rectangle; a hit runs click_action.
    virtual bool hit(int32_t x, int32_t y, drawing_target& canvas);
    virtual void click_action();
    // The base object dialog; on OK the object takes it over and saves its settings.
    virtual void edit();
    // Writes the picture to "database/object_images/<name>.emf", or deletes that file without one.
    virtual void save_settings(const QString& info);
    virtual void write_to_workbook(const QString& sheet, int32_t row, int32_t col);
    virtual void read_from_workbook(const QString& sheet, int32_t row, int32_t col);

    // The rectangle in pixels of the current line_scale.
    device_rect pixel_rect() const;

protected:
    // "database/object_images/<name>.emf" below the base folder.
    QString picture_file() const;
    // The name centred over the rectangle at T + 5, on a clear background.
    void draw_name_label(drawing_target& canvas) const;
    // The text centred on the rectangle's centre column at y.
    void draw_centred_text(drawing_target& canvas, int32_t y, const QString& text) const;
    // The picture from the file when it exists; false (picture unchanged) otherwise.
    bool load_picture(const QString& file_name);

private:
    emf_picture shown_picture_;
};
