/*
 * Stores, loads and edits one fit step as a fixed sequence of fields in a stream. load_config must
 * read in exactly the order and sizes that store_config writes, since the fields carry no tags.
 * string_out and accept_value share one column numbering for display and editing, and accept_value
 * keeps names within the sizes the stream can hold. pool_entry_name separates pool entries from
 * ordinary file names.
 */
#include "fitting/fp_set.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <QByteArray>

#include <algorithm>

namespace {
namespace fp_set_unit {

constexpr int name_capacity = 30;
constexpr int file_name_bytes = 256;
constexpr long double colour_above = 2.26L;

}  // namespace fp_set_unit
}  // namespace

void fp_set::store_config(QIODevice& stream)
{
    using namespace fp_set_unit;
    save_short_string(name, stream, name_capacity);
    write_single(stream, time_threshold);
    write_single(stream, deviation_threshold);
    write_single(stream, tolerance);
    // The zero fill and the limit of 255 copied characters leave at least one zero byte at the
    // end, where load_config stops reading the name.
    QByteArray bytes(file_name_bytes, '\0');
    for (int i = 0; i < std::min(int(filename.size()), file_name_bytes - 1); ++i)
        bytes[i] = char(filename[i].unicode() & 0xFF);
    write_bytes(stream, bytes.constData(), bytes.size());
    // Writing depends on the program's generation and reading on the file's. A file of generation
    // 2.26 or below has no colour, and load_config then leaves color_in_list unchanged.
    if (generation_above(program_object_version, colour_above))
        write_uint32(stream, color_in_list);
}

void fp_set::load_config(QIODevice& stream)
{
    using namespace fp_set_unit;
    name = load_short_string(stream, name_capacity);
    time_threshold = read_single(stream);
    deviation_threshold = read_single(stream);
    tolerance = read_single(stream);
    QByteArray bytes(file_name_bytes, '\0');
    // All 256 bytes are read even for a short name, so that the stream stands at the next field.
    read_bytes(stream, bytes.data(), bytes.size());
    filename.clear();
    for (const char byte : bytes) {
        if (byte == '\0')
            break;
        // The cast to uint8_t prevents sign extension: where char is signed, the byte 0xE4 would
        // otherwise become the character 0xFFE4.
        filename += QChar(char16_t(uint8_t(byte)));
    }
    if (generation_above(file_object_version, colour_above))
        color_in_list = read_uint32(stream);
}

void fp_set::change_parameter()
{
    show_message(QStringLiteral("Feature not yet implemented"));
}

QString fp_set::string_out(int32_t column) const
{
    switch (column) {
    case 1:
        return name;
    case 2:
        return single_to_string(time_threshold, 0, 2);
    case 3:
        return single_to_string(deviation_threshold, 0, 7);
    case 4:
        return single_to_string(tolerance, 0, 7);
    case 5:
        return filename;
    default:
        return QString();
    }
}

bool fp_set::accept_value(int32_t column, const QString& text)
{
    using namespace fp_set_unit;
    // Columns 2 to 4 differ only in the field they write, so they share one conversion. Reading
    // into a local first keeps the old number when the text does not convert.
    float* number = column == 2 ? &time_threshold : column == 3 ? &deviation_threshold : column == 4 ? &tolerance : nullptr;
    if (number) {
        float value = 0.0f;
        if (!number_from_string(text, value))
            return false;
        *number = value;
        return true;
    }
    if (column == 1) {
        name = text.left(name_capacity);
        return true;
    }
    if (column != 5)
        return false;
    const bool single_bytes = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    // 255 characters still fit beside the closing zero byte; 256 are refused. On refusal filename
    // keeps its old value.
    if (!single_bytes || text.size() >= file_name_bytes) {
        show_message(QStringLiteral("Error: The file name of a fit step can hold at most 255 characters, each with a "
                                    "code of at most 255: ") +
                     text);
        return false;
    }
    filename = text;
    return true;
}

bool pool_entry_name(const QString& file_name, QString& entry)
{
    // "Pool(start)" passes this test and gives the entry "start". For other names entry is left
    // untouched.
    if (file_name.left(5).toLower() != QStringLiteral("pool("))
        return false;
    entry = argument_from_function_string(file_name);
    return true;
}
