#pragma once

#include "foundation/plot/metafile_recorder.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>

// A 16-bit Windows metafile recorded in memory. Coordinates beyond the 16-bit range are clamped
// to it; texts are written in the system's single-byte character set.
class wmf_writer final : public metafile_recorder {
public:
    wmf_writer();

    uint32_t create_pen(const logical_pen& pen) override;
    uint32_t create_brush(const logical_brush& brush) override;
    uint32_t create_font(const logical_font& font) override;
    void select_object(uint32_t slot) override;
    void delete_object(uint32_t slot) override;
    void set_text_color(color_ref color) override;
    void set_background_color(color_ref color) override;
    void set_background_transparent(bool transparent) override;
    void set_text_align(uint16_t flags) override;
    void set_alternate_fill() override;
    void set_map_mode(uint16_t mode) override;
    void set_window_origin(int32_t x, int32_t y) override;
    void set_window_extent(int32_t x, int32_t y) override;
    void move_to(QPoint to) override;
    void line_to(QPoint to) override;
    void rectangle(const device_rect& bounds) override;
    void ellipse(const device_rect& bounds) override;
    void polygon(const QPolygon& points) override;
    void polyline(const QPolygon& points) override;
    void text_out(QPoint reference, const QString& text, const QList<int32_t>& advances) override;

    // The whole metafile: header, the records so far and the end record.
    QByteArray metafile() const;

private:
    // Starts a record of the function with the given number of 16-bit parameter words.
    void begin_record(uint16_t function, uint32_t parameter_words);
    void point_record(uint16_t function, QPoint point);
    void rect_record(uint16_t function, const device_rect& bounds);
    void points_record(uint16_t function, const QPolygon& points);
    void word(int32_t value);

    QByteArray records_;
    QBuffer stream_;
    metafile_object_table objects_{0};
    uint32_t largest_record_ = 3;
};

// The 22-byte header that places a metafile on a page: the bounding box (0, 0) to (right, bottom)
// in units of which units_per_inch make an inch, and the checksum that makes the exclusive or of
// its eleven 16-bit words 0.
QByteArray placeable_metafile_header(int16_t right, int16_t bottom, uint16_t units_per_inch);
