#pragma once

#include "foundation/plot/metafile_recorder.h"

#include <QBuffer>
#include <QByteArray>
#include <QSize>

#include <cstdint>

// What readers of enhanced metafiles check as well: the first and last record types and the
// signature in the header.
namespace emf_format {
inline constexpr uint32_t emr_header = 1;
inline constexpr uint32_t emr_eof = 14;
inline constexpr uint32_t signature = 0x464D4520;  // " EMF"
}  // namespace emf_format

// An enhanced metafile recorded in memory, of a picture of the given size in device pixels of a
// 96-dpi reference device. Texts are written in UTF-16.
class emf_writer final : public metafile_recorder {
public:
    explicit emf_writer(QSize picture_size);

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
    void begin_record(uint32_t type, uint32_t size);
    void value_record(uint32_t type, uint32_t value);
    void pair_record(uint32_t type, int32_t x, int32_t y);
    void rect_record(uint32_t type, const device_rect& bounds);
    void points_record(uint32_t type, const QPolygon& points);
    void rect(const device_rect& bounds);

    QSize size_;
    QByteArray records_;
    QBuffer stream_;
    metafile_object_table objects_{1};
    uint32_t record_count_ = 0;
};
