/*
 * Converts strings to and from the bytes of a stream. The two entry functions choose by generation
 * between a form of fixed blocks and a UTF-16 form, and the short strings use the layout of one
 * such block, a length byte followed by text. The long loaders report no error: the text is
 * cleared before either of them runs, so it stays empty or ends early when the stream does.
 */
#include "foundation/stream_string.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr long double form_b_above = 3.18L;
// The most that one length byte can state; a block is that byte and its 255 characters.
constexpr int block_characters = 255;
constexpr int block_size = 256;

void save_form_a(const QString& text, QIODevice& stream)
{
    const auto count = static_cast<int32_t>(text.size());
    write_int32(stream, count);
    // One buffer for all blocks: bytes behind a short block still hold those of the block before.
    std::array<char, block_size> block{};
    // Runs once more than there are full blocks: 300 characters give blocks of 255 and 45, exactly
    // 255 give a full block and an empty one, and an empty text still gives one block. The loader
    // must count in the same way to stop at the right place.
    for (int32_t k = 0; k <= count / block_characters; ++k) {
        const QByteArray bytes = to_ansi(text.mid(qsizetype(k) * block_characters, block_characters));
        const auto n = std::min<qsizetype>(bytes.size(), block_characters);
        block[0] = static_cast<char>(n);
        std::memcpy(block.data() + 1, bytes.constData(), static_cast<size_t>(n));
        write_bytes(stream, block.data(), block_size);
    }
}

void load_form_a(QString& text, QIODevice& stream)
{
    if (bytes_left(stream) < 4)
        return;
    const int32_t count = read_int32(stream);
    if (count < 0)
        return;
    std::array<char, block_size> block{};
    for (int32_t k = 0; k <= count / block_characters; ++k) {
        const qint64 got = stream.read(block.data(), block_size);
        if (got <= 0)
            return;
        // The length byte is read as unsigned, since 200 in a signed char would be negative, and
        // got - 1 keeps a block that was cut off from giving bytes that were not read.
        const auto n = std::min<qint64>(static_cast<unsigned char>(block[0]), got - 1);
        text += from_ansi(block.data() + 1, n);
        if (got < block_size)
            return;
    }
}

void save_form_b(const QString& text, QIODevice& stream)
{
    const auto bytes = static_cast<int32_t>(text.size() * 2);
    write_int32(stream, bytes);
    write_bytes(stream, text.utf16(), bytes);
}

void load_form_b(QString& text, QIODevice& stream)
{
    if (bytes_left(stream) < 4)
        return;
    const int32_t bytes = read_int32(stream);
    // Checked before the buffer is allocated, so a damaged count cannot ask for more memory than
    // the stream has bytes left.
    if (bytes <= 0 || bytes > bytes_left(stream))
        return;
    QByteArray raw(bytes, Qt::Uninitialized);
    read_bytes(stream, raw.data(), bytes);
    text = QString(reinterpret_cast<const QChar*>(raw.constData()), bytes / 2);
}

}  // namespace

void save_string_to_stream(const QString& text, QIODevice& stream)
{
    if (generation_above(program_object_version, form_b_above))
        save_form_b(text, stream);
    else
        save_form_a(text, stream);
}

void load_string_from_stream(QString& text, QIODevice& stream)
{
    text.clear();
    if (generation_above(file_object_version, form_b_above))
        load_form_b(text, stream);
    else
        load_form_a(text, stream);
}

void save_short_string(const QString& text, QIODevice& stream)
{
    save_short_string(text, block_characters, stream);
}

QString load_short_string(QIODevice& stream)
{
    return load_short_string(block_characters, stream);
}

void save_short_string(const QString& text, int capacity, QIODevice& stream)
{
    capacity = std::clamp(capacity, 0, block_characters);
    const QByteArray bytes = to_ansi(text).left(capacity);
    std::array<char, block_size> block{};
    block[0] = static_cast<char>(bytes.size());
    std::memcpy(block.data() + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    // The field has a fixed size whatever the text: "abc" at capacity 10 gives the byte 3, the
    // three letters and seven zero bytes.
    write_bytes(stream, block.data(), capacity + 1);
}

QString load_short_string(int capacity, QIODevice& stream)
{
    capacity = std::clamp(capacity, 0, block_characters);
    std::array<char, block_size> block{};
    read_bytes(stream, block.data(), capacity + 1);
    return from_ansi(block.data() + 1, std::min<int>(static_cast<uint8_t>(block[0]), capacity));
}
