#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>

class sprachen;

// The plot parameters of a 2-D graph: title, drawing modes, pens and two axes. Every value field
// and view owns such objects, stores them in its configuration stream and hands them to the plot
// renderer and the page transforms.

// A string of at most 255 single-byte characters (the system's ANSI character set): a length byte
// and 255 character bytes, of which only the first `length` count.
struct short_string {
    uint8_t length = 0;
    std::array<char, 255> chars{};

    static short_string from_string(const QString& text);
    QString to_string() const;
};

// The packed legacy record of an axis (798 bytes in a stream) and of the plot parameters (2380).
struct axis {
    short_string name;
    int16_t decimals = 0;
    float data_min = 0;
    float data_max = 0;
    float tick_length = 0;
    float offset = 0;
    float len = 0;
    short_string text;
    short_string unit_str;
    float factor = 0;
    float letter_height = 0;
};

struct xy_plotparameter {
    short_string name;
    short_string title;
    float title_height = 0;
    int16_t frame_mode = 0;
    int16_t line_mode = 0;
    int16_t grid_line_mode = 0;
    int16_t pen_data = 0;
    int16_t pen_frame = 0;
    int16_t pen_grid = 0;
    axis x_axis;
    axis y_axis;
    short_string filename;
};

inline constexpr qint64 axis_record_size = 798;
inline constexpr qint64 xy_plotparameter_record_size = 2380;

// The records field by field, little-endian, unused string bytes as zeros. Readers raise
// stream_read_error when the stream ends before the record does.
void write_axis_record(QIODevice& stream, const axis& record);
void read_axis_record(QIODevice& stream, axis& record);
void write_xy_plotparameter_record(QIODevice& stream, const xy_plotparameter& record);
void read_xy_plotparameter_record(QIODevice& stream, xy_plotparameter& record);

class axis_object {
public:
    QString name;
    QString translated_name;
    // Decimals of the tick labels; negative switches the axis to logarithmic (base 10) scaling.
    int16_t decimals = 0;
    float data_min = 0;
    // May lie below data_min: the axis then runs backwards.
    float data_max = 0;
    // Tick spacing in data units; 0 chooses it automatically.
    float tick_length = 0;
    // Page position of the axis start in millimetres (x from the left edge, y from the bottom edge).
    float offset = 0;
    // Length on the page in millimetres.
    float len = 0;
    QString text;
    QString unit_str;
    QString translated_text;
    QString translated_unit_str;
    // Tick labels show data values divided by it.
    float factor = 0;
    float letter_height = 0;

    // Every stored field; the translated texts stay as they are.
    void copy_from_object(const axis_object& my_object);
    void copy_from_record(const axis& my_record);
    void copy_to_record(axis& my_record) const;
    // The translated texts from the table's column of the current language, each falling back to
    // the untranslated word.
    void translate(const sprachen& my_translations);
    // The axis section of a configuration stream: the packed record below generation 3.2, stream
    // strings and numbers from 3.2 on.
    void load_config(QIODevice& stream);
    void store_config(QIODevice& stream) const;
};

class xy_plotparameter_object {
public:
    xy_plotparameter_object() = default;
    // Plot parameters are copied with copy_from_object, which leaves the translated texts alone.
    xy_plotparameter_object(const xy_plotparameter_object&) = delete;
    xy_plotparameter_object& operator=(const xy_plotparameter_object&) = delete;
    xy_plotparameter_object(xy_plotparameter_object&&) = default;
    xy_plotparameter_object& operator=(xy_plotparameter_object&&) = default;

    QString name;
    QString title;
    QString translated_name;
    QString translated_title;
    // Letter height of the title in millimetres; 0 or less draws no title.
    float title_height = 0;
    // Frame and axes (99: limits from the data), how the data are drawn, the grid's line pattern.
    int16_t frame_mode = 0;
    int16_t line_mode = 0;
    int16_t grid_line_mode = 0;
    // Pen numbers 0 to 16 of the pen table.
    int16_t pen_data = 0;
    int16_t pen_frame = 0;
    int16_t pen_grid = 0;
    axis_object x_axis;
    axis_object y_axis;
    QString filename;

    void copy_from_object(const xy_plotparameter_object& my_object);
    void copy_from_record(const xy_plotparameter& my_record);
    void copy_to_record(xy_plotparameter& my_record) const;
    // Name and title, then the y axis, then the x axis.
    void translate(const sprachen& my_translations);
    // The plot-parameter section of a configuration stream: the packed record below generation
    // 3.2; from 3.2 on name, title, title height, the six modes and pens, both axis sections and
    // the file name.
    void load_config(QIODevice& stream);
    void store_config(QIODevice& stream) const;
};

// Sets an axis of the plot defaults: name, text, decimals, limits, tick spacing, offset and length; no
// unit, unit factor 1, letters 7 mm high.
void set_default_axis(axis_object& axis, const QString& name, const QString& text, int16_t decimals, float data_min,
                      float data_max, float tick_length, float offset, float len);

// A ".2d" file: one packed record, nothing else. Reading returns false and leaves the object as it
// was for a missing, unreadable or short file; saving reports a failure by message box.
bool read_plotpara_object_from_file(const QString& file_name, xy_plotparameter_object& plot_para);
void save_plotpara_object_to_file(const QString& file_name, const xy_plotparameter_object& plot_para);
