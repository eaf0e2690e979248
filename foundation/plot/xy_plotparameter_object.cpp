/*
 * Moves plot parameters between three forms: objects with QString texts, fixed-size records with
 * short strings, and bytes in a stream. Configuration streams hold either the packed record or
 * strings and numbers, chosen by the generation; a ".2d" file always holds the packed record. The
 * record path goes through copy_to_record or copy_from_record, and the plot parameters pass their
 * two axes on to the matching axis functions. Nothing in a stream marks the fields, so each reader
 * must take them in the order and width its writer used. Translated texts are never stored;
 * translate derives them from the stored ones.
 */
#include "foundation/plot/xy_plotparameter_object.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Streams of this generation and later hold the sections as stream strings and numbers; the
// single 3.2 lies just above the decimal and so already belongs to them.
constexpr long double sections_of_strings_from = 3.2L;

// Writing depends on the generation of the program and reading on that of the file, so an old
// section can be loaded in one form and stored again in the other.
bool writes_sections_of_strings()
{
    return generation_at_least(program_object_version, sections_of_strings_from);
}

// file_object_version must already hold the generation of the stream when a load_config runs; with
// the wrong one the bytes would be taken for the other form.
bool reads_sections_of_strings()
{
    return generation_at_least(file_object_version, sections_of_strings_from);
}

// Always writes 256 bytes. The characters go through a zeroed array because s.chars may still hold
// bytes behind the length, for instance after read_short_string. "mm" gives the length 2, two
// characters and 253 zeros.
void write_short_string(QIODevice& stream, const short_string& s)
{
    std::array<char, 255> bytes{};
    // Can't overrun: a length byte is at most 255, the size of both arrays.
    std::copy_n(s.chars.begin(), s.length, bytes.begin());
    write_uint8(stream, s.length);
    write_bytes(stream, bytes.data(), qint64(bytes.size()));
}

void read_short_string(QIODevice& stream, short_string& s)
{
    s.length = read_uint8(stream);
    // All 255 bytes are read whatever the length says, so that the stream stands at the next
    // field. Bytes behind the length stay in chars but don't count.
    read_bytes(stream, s.chars.data(), qint64(s.chars.size()));
}

}  // namespace

short_string short_string::from_string(const QString& text)
{
    const QByteArray bytes = to_ansi(text);
    short_string s;
    // The minimum is taken before narrowing to 8 bits: 300 bytes are cut to 255, whereas a direct
    // cast would leave a length of 44.
    s.length = static_cast<uint8_t>(std::min<qsizetype>(bytes.size(), qsizetype(s.chars.size())));
    std::memcpy(s.chars.data(), bytes.constData(), s.length);
    return s;
}

QString short_string::to_string() const
{
    // The length is passed along because a string of 255 characters has no terminating zero.
    return from_ansi(chars.data(), length);
}

// Three strings of 256 bytes, one 16-bit number and seven singles: 768 + 2 + 28 = 798 bytes, which
// is axis_record_size. Another field or width would make existing files unreadable.
void write_axis_record(QIODevice& stream, const axis& record)
{
    write_short_string(stream, record.name);
    write_int16(stream, record.decimals);
    write_single(stream, record.data_min);
    write_single(stream, record.data_max);
    write_single(stream, record.tick_length);
    write_single(stream, record.offset);
    write_single(stream, record.len);
    write_short_string(stream, record.text);
    write_short_string(stream, record.unit_str);
    write_single(stream, record.factor);
    write_single(stream, record.letter_height);
}

// Fills the record as it goes, so a stream that ends early leaves it half read. The callers in
// this file that load objects therefore read into a local record first.
void read_axis_record(QIODevice& stream, axis& record)
{
    read_short_string(stream, record.name);
    record.decimals = read_int16(stream);
    record.data_min = read_single(stream);
    record.data_max = read_single(stream);
    record.tick_length = read_single(stream);
    record.offset = read_single(stream);
    record.len = read_single(stream);
    read_short_string(stream, record.text);
    read_short_string(stream, record.unit_str);
    record.factor = read_single(stream);
    record.letter_height = read_single(stream);
}

// Three strings, one single, six 16-bit numbers and two axes: 768 + 4 + 12 + 2 * 798 = 2380 bytes.
// Written field by field, the layout doesn't depend on how the compiler pads the struct.
void write_xy_plotparameter_record(QIODevice& stream, const xy_plotparameter& record)
{
    write_short_string(stream, record.name);
    write_short_string(stream, record.title);
    write_single(stream, record.title_height);
    write_int16(stream, record.frame_mode);
    write_int16(stream, record.line_mode);
    write_int16(stream, record.grid_line_mode);
    write_int16(stream, record.pen_data);
    write_int16(stream, record.pen_frame);
    write_int16(stream, record.pen_grid);
    write_axis_record(stream, record.x_axis);
    write_axis_record(stream, record.y_axis);
    write_short_string(stream, record.filename);
}

// Mirrors write_xy_plotparameter_record; the file name comes last, after both axes.
void read_xy_plotparameter_record(QIODevice& stream, xy_plotparameter& record)
{
    read_short_string(stream, record.name);
    read_short_string(stream, record.title);
    record.title_height = read_single(stream);
    record.frame_mode = read_int16(stream);
    record.line_mode = read_int16(stream);
    record.grid_line_mode = read_int16(stream);
    record.pen_data = read_int16(stream);
    record.pen_frame = read_int16(stream);
    record.pen_grid = read_int16(stream);
    read_axis_record(stream, record.x_axis);
    read_axis_record(stream, record.y_axis);
    read_short_string(stream, record.filename);
}

// ---- axis_object ----

void axis_object::copy_from_object(const axis_object& my_object)
{
    // A new stored field has to be added here, in both record copies and in load_config and
    // store_config; one left out here would silently keep its old value in the target.
    name = my_object.name;
    decimals = my_object.decimals;
    data_min = my_object.data_min;
    data_max = my_object.data_max;
    tick_length = my_object.tick_length;
    offset = my_object.offset;
    len = my_object.len;
    text = my_object.text;
    unit_str = my_object.unit_str;
    factor = my_object.factor;
    letter_height = my_object.letter_height;
}

// The translated texts still belong to the previous words afterwards, until translate runs again.
void axis_object::copy_from_record(const axis& my_record)
{
    name = my_record.name.to_string();
    decimals = my_record.decimals;
    data_min = my_record.data_min;
    data_max = my_record.data_max;
    tick_length = my_record.tick_length;
    offset = my_record.offset;
    len = my_record.len;
    text = my_record.text.to_string();
    unit_str = my_record.unit_str.to_string();
    factor = my_record.factor;
    letter_height = my_record.letter_height;
}

// Each text is cut to 255 bytes by from_string, so a round trip through the record can shorten a
// long one.
void axis_object::copy_to_record(axis& my_record) const
{
    my_record.name = short_string::from_string(name);
    my_record.decimals = decimals;
    my_record.data_min = data_min;
    my_record.data_max = data_max;
    my_record.tick_length = tick_length;
    my_record.offset = offset;
    my_record.len = len;
    my_record.text = short_string::from_string(text);
    my_record.unit_str = short_string::from_string(unit_str);
    my_record.factor = factor;
    my_record.letter_height = letter_height;
}

// Works from the untranslated texts, which it leaves alone, so it can be repeated after a change
// of language.
void axis_object::translate(const sprachen& my_translations)
{
    translated_name = my_translations.translation_nickname_as_default(name, language);
    translated_text = my_translations.translation_nickname_as_default(text, language);
    translated_unit_str = my_translations.translation_nickname_as_default(unit_str, language);
}

// In the record form the object changes only after all 798 bytes have arrived. In the string form
// the fields are set one by one, so a read error leaves the earlier ones already replaced.
void axis_object::load_config(QIODevice& stream)
{
    // The record is read whole, even though its strings may be short, so that whatever follows in
    // the stream starts at the right byte.
    if (!reads_sections_of_strings()) {
        axis record;
        read_axis_record(stream, record);
        copy_from_record(record);
        return;
    }
    load_string_from_stream(name, stream);
    decimals = read_int16(stream);
    data_min = read_single(stream);
    data_max = read_single(stream);
    tick_length = read_single(stream);
    offset = read_single(stream);
    len = read_single(stream);
    load_string_from_stream(text, stream);
    load_string_from_stream(unit_str, stream);
    factor = read_single(stream);
    letter_height = read_single(stream);
}

// Must keep the order of load_config in both branches. The string form doesn't pass through
// short_string and so avoids its limit of 255 bytes.
void axis_object::store_config(QIODevice& stream) const
{
    if (!writes_sections_of_strings()) {
        axis record;
        copy_to_record(record);
        write_axis_record(stream, record);
        return;
    }
    save_string_to_stream(name, stream);
    write_int16(stream, decimals);
    write_single(stream, data_min);
    write_single(stream, data_max);
    write_single(stream, tick_length);
    write_single(stream, offset);
    write_single(stream, len);
    save_string_to_stream(text, stream);
    save_string_to_stream(unit_str, stream);
    write_single(stream, factor);
    write_single(stream, letter_height);
}

// ---- xy_plotparameter_object ----

void xy_plotparameter_object::copy_from_object(const xy_plotparameter_object& my_object)
{
    name = my_object.name;
    title = my_object.title;
    title_height = my_object.title_height;
    frame_mode = my_object.frame_mode;
    line_mode = my_object.line_mode;
    grid_line_mode = my_object.grid_line_mode;
    pen_data = my_object.pen_data;
    pen_frame = my_object.pen_frame;
    pen_grid = my_object.pen_grid;
    filename = my_object.filename;
    // The axes are copied by their own function, not assigned: an assignment would also overwrite
    // their translated texts.
    x_axis.copy_from_object(my_object.x_axis);
    y_axis.copy_from_object(my_object.y_axis);
}

// Both axes are converted from the records nested in this one, so the whole object comes from a
// single read.
void xy_plotparameter_object::copy_from_record(const xy_plotparameter& my_record)
{
    name = my_record.name.to_string();
    title = my_record.title.to_string();
    title_height = my_record.title_height;
    frame_mode = my_record.frame_mode;
    line_mode = my_record.line_mode;
    grid_line_mode = my_record.grid_line_mode;
    pen_data = my_record.pen_data;
    pen_frame = my_record.pen_frame;
    pen_grid = my_record.pen_grid;
    x_axis.copy_from_record(my_record.x_axis);
    y_axis.copy_from_record(my_record.y_axis);
    filename = my_record.filename.to_string();
}

// Overwrites every field of the record, so its previous content doesn't matter. Name, title and
// file name are cut to 255 bytes like the texts of the axes.
void xy_plotparameter_object::copy_to_record(xy_plotparameter& my_record) const
{
    my_record.name = short_string::from_string(name);
    my_record.title = short_string::from_string(title);
    my_record.title_height = title_height;
    my_record.frame_mode = frame_mode;
    my_record.line_mode = line_mode;
    my_record.grid_line_mode = grid_line_mode;
    my_record.pen_data = pen_data;
    my_record.pen_frame = pen_frame;
    my_record.pen_grid = pen_grid;
    x_axis.copy_to_record(my_record.x_axis);
    y_axis.copy_to_record(my_record.y_axis);
    my_record.filename = short_string::from_string(filename);
}

// The file name has no translation.
void xy_plotparameter_object::translate(const sprachen& my_translations)
{
    translated_name = my_translations.translation_nickname_as_default(name, language);
    translated_title = my_translations.translation_nickname_as_default(title, language);
    y_axis.translate(my_translations);
    x_axis.translate(my_translations);
}

// As with an axis, the record form replaces the object only after a complete read, while the
// string form changes it field by field.
void xy_plotparameter_object::load_config(QIODevice& stream)
{
    if (!reads_sections_of_strings()) {
        xy_plotparameter record;
        // The packed record already contains both axes, so their load_config is not called in this
        // branch; doing so would read bytes that belong to the next section.
        read_xy_plotparameter_record(stream, record);
        copy_from_record(record);
        return;
    }
    load_string_from_stream(name, stream);
    load_string_from_stream(title, stream);
    title_height = read_single(stream);
    frame_mode = read_int16(stream);
    line_mode = read_int16(stream);
    grid_line_mode = read_int16(stream);
    pen_data = read_int16(stream);
    pen_frame = read_int16(stream);
    pen_grid = read_int16(stream);
    // Each axis checks the generation again. file_object_version must not change during the load,
    // or the axes would be read in the other form.
    x_axis.load_config(stream);
    y_axis.load_config(stream);
    load_string_from_stream(filename, stream);
}

// The choice of form holds for the whole section: a record includes its axes as records, and the
// string form lets each axis write its own strings.
void xy_plotparameter_object::store_config(QIODevice& stream) const
{
    if (!writes_sections_of_strings()) {
        xy_plotparameter record;
        copy_to_record(record);
        write_xy_plotparameter_record(stream, record);
        return;
    }
    save_string_to_stream(name, stream);
    save_string_to_stream(title, stream);
    write_single(stream, title_height);
    write_int16(stream, frame_mode);
    write_int16(stream, line_mode);
    write_int16(stream, grid_line_mode);
    write_int16(stream, pen_data);
    write_int16(stream, pen_frame);
    write_int16(stream, pen_grid);
    // x before y, as load_config expects; the two sections look alike, so swapping them would
    // exchange the axes without any read error.
    x_axis.store_config(stream);
    y_axis.store_config(stream);
    save_string_to_stream(filename, stream);
}

// ---- ".2d" files ----

void set_default_axis(axis_object& axis, const QString& name, const QString& text, int16_t decimals, float data_min,
                      float data_max, float tick_length, float offset, float len)
{
    // Sets every stored field, so nothing of an earlier setting survives. The translated texts are
    // not touched and need a translate afterwards.
    axis.name = name;
    axis.text = text;
    axis.decimals = decimals;
    axis.data_min = data_min;
    axis.data_max = data_max;
    axis.tick_length = tick_length;
    axis.offset = offset;
    axis.len = len;
    axis.unit_str.clear();
    // Labels are divided by the factor, so 1 shows the data values as they are; a new axis_object
    // starts with 0, which is no usable divisor.
    axis.factor = 1;
    axis.letter_height = 7;
}

bool read_plotpara_object_from_file(const QString& file_name, xy_plotparameter_object& plot_para)
{
    const QString path = local_path(file_name);
    // Also turns away a folder of that name.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read into a local record so that a short file leaves plot_para untouched. The generation
    // plays no part here, and bytes after the first 2380 are ignored.
    xy_plotparameter record;
    try {
        read_xy_plotparameter_record(file, record);
    } catch (const stream_read_error&) {
        return false;
    }
    plot_para.copy_from_record(record);
    return true;
}

void save_plotpara_object_to_file(const QString& file_name, const xy_plotparameter_object& plot_para)
{
    xy_plotparameter record;
    plot_para.copy_to_record(record);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // file survives a failed save.
    QSaveFile file(local_path(file_name));
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        try {
            write_xy_plotparameter_record(file, record);
            // Reached only if all fields were written; after an exception the file is destroyed
            // uncommitted and the temporary data are discarded. commit itself can still fail,
            // hence its result is kept.
            saved = file.commit();
        } catch (const stream_write_error&) {
            saved = false;
        }
    }
    // All three failures, in opening, writing and committing, end here. The caller gets no result;
    // only the user is told, with the name as it was passed in.
    if (!saved)
        show_message(QStringLiteral("Saving plot parameter failed!\n\rFile: ") + file_name);
}
