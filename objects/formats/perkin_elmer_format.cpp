#include "objects/formats/perkin_elmer_format.h"

#include "foundation/byte_stream.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/instrument_file.h"
#include "objects/formats/safe_file_replacement.h"

#include <QBuffer>

#include <algorithm>
#include <optional>

namespace {
namespace perkin_elmer_format_unit {

constexpr qint64 header_size = 512;
constexpr int32_t value_divisor = 4194304;
constexpr int32_t value_multiplier = 10000;
constexpr qsizetype comment_length = 70;

// The scale of the stored integers: multiplier x 0.0001 / divisor, held as a single (2^-22).
float value_scale()
{
    return static_cast<float>(value_multiplier * 0.0001L / value_divisor);
}

// The fields of the header, each at its offset; bytes not named stay zero.
struct header_field_writer {
    QIODevice& out;
    void uint8_at(qint64 offset, uint8_t value) const
    {
        out.seek(offset);
        write_uint8(out, value);
    }
    void int16_at(qint64 offset, int16_t value) const
    {
        out.seek(offset);
        write_int16(out, value);
    }
    void int32_at(qint64 offset, int32_t value) const
    {
        out.seek(offset);
        write_int32(out, value);
    }
    void text_at(qint64 offset, const QByteArray& text) const
    {
        out.seek(offset);
        write_bytes(out, text.constData(), text.size());
    }
};

QByteArray comment_field(const QString& comment)
{
    QByteArray field(comment_length, ' ');
    for (qsizetype i = 0; i < std::min(comment.size(), comment_length); ++i)
        field[i] = static_cast<char>(comment[i].unicode() & 0xFF);
    return field;
}

}  // namespace perkin_elmer_format_unit
}  // namespace

std::optional<QByteArray> sp_file_contents(float min, float max, std::span<const float> values, const QString& comment)
{
    using namespace perkin_elmer_format_unit;
    const auto n = static_cast<int32_t>(values.size());
    const long double step = n > 1 ? (static_cast<long double>(max) - min) / (n - 1) : 0.0L;
    int32_t max_field = 0;
    int32_t min_field = 0;
    int32_t step_field = 0;
    if (!nearest_int32(max * 100.0L, max_field) || !nearest_int32(min * 100.0L, min_field) ||
        !nearest_int32(step * 100, step_field) || step_field < INT16_MIN || step_field > INT16_MAX)
        return std::nullopt;

    QByteArray bytes(header_size, '\0');
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    const header_field_writer header{out};
    header.uint8_at(9, 4);
    header.int32_at(10, n);
    header.int32_at(14, max_field);
    header.int32_at(18, min_field);
    header.int16_at(22, static_cast<int16_t>(step_field));
    header.uint8_at(25, 2);
    header.int32_at(28, value_divisor);
    header.int32_at(36, 100);
    header.int16_at(40, 1);
    header.int32_at(42, 1);
    header.uint8_at(46, 1);
    header.int16_at(58, 19);
    header.uint8_at(61, 1);
    header.int16_at(62, 5);
    header.int16_at(64, 1);
    header.int16_at(66, 8200);
    header.uint8_at(68, 1);
    header.int16_at(69, 1);
    header.uint8_at(71, 2);
    header.int16_at(72, 1);
    header.int32_at(76, 1);
    header.int16_at(80, 502);
    header.text_at(146, QByteArrayLiteral("%T"));
    header.text_at(150, QByteArrayLiteral("NM"));
    header.text_at(176, comment_field(comment));
    header.int16_at(250, 256);
    header.int32_at(252, value_multiplier);

    out.seek(header_size);
    const long double scale = value_scale();
    for (const float value : values) {
        int32_t stored = 0;
        if (!nearest_int32(value / scale, stored))
            return std::nullopt;
        write_int32(out, stored);
    }
    return bytes;
}

template <class Field>
void export_sp(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const std::optional<QByteArray> contents =
        sp_file_contents(spectrum.min, spectrum.max, point_values(spectrum), spectrum.comment);
    if (!contents) {
        show_message(
            QStringLiteral("Error - values of magnitude 512 and more or a step above 327.67 do not fit "
                           "a Perkin-Elmer file, file not exported!"));
        return;
    }
    replace_file_safely(file_name, *contents);
}

template void export_sp(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_sp(generic_y_field_impl<nv_generic_field>&, const QString&);
