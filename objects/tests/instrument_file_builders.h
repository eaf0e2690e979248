#pragma once

// Zeiss and OPUS files built for the tests.

#include "objects/tests/binary_file_builder.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace instrument_file_builders {

// The header lines with CR LF, the x block with its 10 trailing bytes (when x is given), then the
// spectra.
inline QByteArray zeiss_file(const QByteArray& header, const std::vector<float>& x,
                      const std::vector<std::vector<float>>& spectra)
{
    binary_file_builder file;
    file.text(header);
    if (!x.empty()) {
        for (const float position : x)
            file.f32(position);
        file.text("0123456789");
    }
    for (const std::vector<float>& spectrum : spectra) {
        for (const float value : spectrum)
            file.f32(value);
    }
    return file.bytes();
}

// Block types: kind in bits 2-3, parameter-block type in bits 4-8, data type in bits 10-16.
constexpr int32_t status_block(int32_t kind)
{
    return kind << 2 | 1 << 4;
}
constexpr int32_t data_block(int32_t kind)
{
    return kind << 2 | 1 << 10;
}
constexpr int32_t sample_block = 10 << 4;

// Parameter records: the name, a type, the size in 16-bit words and the value.
inline QByteArray record(const char* name, const QByteArray& value)
{
    binary_file_builder r;
    r.text(QByteArray(name, 3)).u8(0).i16(0).u16(static_cast<uint16_t>(value.size() / 2)).text(value);
    return r.bytes();
}
inline QByteArray int_record(const char* name, int32_t value)
{
    binary_file_builder v;
    v.i32(value);
    return record(name, v.bytes());
}
inline QByteArray double_record(const char* name, double value)
{
    binary_file_builder v;
    v.f64(value);
    return record(name, v.bytes());
}
inline QByteArray text_record(const char* name, const QByteArray& text)
{
    QByteArray value = text + '\0';
    if (value.size() % 2)
        value += '\0';
    return record(name, value);
}
inline const QByteArray end_record = record("END", {});

inline QByteArray status(int32_t points, double first_x, double last_x, std::optional<double> factor = std::nullopt)
{
    QByteArray block = int_record("NPT", points) + double_record("FXV", first_x) + double_record("LXV", last_x) +
                       double_record("MXY", 1) + int_record("DXU", 0);
    if (factor)
        block += double_record("CSF", *factor);
    return block + end_record;
}

inline QByteArray values(const std::vector<float>& data)
{
    binary_file_builder v;
    for (const float value : data)
        v.f32(value);
    return v.bytes();
}

inline std::vector<float> counting(int32_t n)
{
    std::vector<float> data(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        data[static_cast<size_t>(i)] = static_cast<float>(i);
    return data;
}

// The header, the directory and the blocks in order.
inline QByteArray opus_file(const std::vector<std::pair<int32_t, QByteArray>>& blocks)
{
    const auto count = static_cast<int32_t>(blocks.size());
    binary_file_builder file;
    file.i32(0x0a0a0a0a).f64(920622).i32(24).i32(40).i32(count);
    int32_t offset = 24 + 12 * count;
    for (const auto& [type, contents] : blocks) {
        file.i32(type).i32(static_cast<int32_t>(contents.size() / 4)).i32(offset);
        offset += static_cast<int32_t>(contents.size());
    }
    for (const auto& block : blocks)
        file.text(block.second);
    return file.bytes();
}

}  // namespace instrument_file_builders
