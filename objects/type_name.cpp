/*
 * Converts between QString and the fixed byte array; assign zeroes all 31 bytes and copies at most
 * 30, keeping a terminator.
 */
#include "objects/type_name.h"

#include "foundation/ansi_charset.h"

#include <cstring>

void type_name::assign(const QString& text)
{
    const QByteArray ansi = to_ansi(text.left(30));
    bytes.fill(0);
    std::memcpy(bytes.data(), ansi.constData(), static_cast<size_t>(std::min<qsizetype>(ansi.size(), 30)));
}

QString type_name::text() const
{
    return from_ansi(bytes.data(), static_cast<qsizetype>(strnlen(bytes.data(), bytes.size())));
}
