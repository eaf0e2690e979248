/*
 * Converts between UTF-16 text and single bytes. Both directions share high_block, indexed for
 * decoding and searched for encoding, so a byte decoded and encoded again comes back unchanged.
 */
#include "foundation/ansi_charset.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the five bytes without a character map to the control code of the same number.
constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char unicode_to_ansi(char16_t c)
{
    // These codes have the same number in both sets, so 0xE9 stays 0xE9. The rest need the search:
    // 0x20AC is entry 0 and gives 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < high_block.size(); ++i)
        if (high_block[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

char16_t ansi_to_unicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return high_block[byte - 0x80];
    return byte;
}

QByteArray to_ansi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character without a single-byte form.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // The low half of a pair has been skipped by now, so a pair gives one '?', as does a lone
        // surrogate.
        out.append(c.isSurrogate() ? '?' : unicode_to_ansi(c.unicode()));
    }
    return out;
}

QString from_ansi(const char* bytes, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(ansi_to_unicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString from_ansi(const QByteArray& bytes)
{
    return from_ansi(bytes.constData(), bytes.size());
}
