/*
 * Checks that from_ansi and to_ansi undo each other for all 256 bytes, and that a character
 * without a single-byte form turns into a question mark.
 */
#include "foundation/ansi_charset.h"

#include <gtest/gtest.h>

TEST(AnsiCharset, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(to_ansi(from_ansi(all)), all);
}

TEST(AnsiCharset, HighBlockMapsToItsCharacters)
{
    EXPECT_EQ(from_ansi(QByteArray("\x80\x8a\x99\xe4", 4)), QString::fromUtf8("€Š™ä"));
    EXPECT_EQ(to_ansi(QString::fromUtf8("€Š™ä")), QByteArray("\x80\x8a\x99\xe4", 4));
    EXPECT_EQ(to_ansi(QString::fromUtf8("Ωx")), QByteArray("?x"));
}
