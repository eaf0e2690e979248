/*
 * Checks the RC4 stream cipher against known results, both through code_text for whole byte arrays
 * and through its context functions. The cipher combines text and key stream by exclusive or, so
 * the same call enciphers and deciphers. A context is set up by RC4Init, carried through one or
 * more RC4Code calls and wiped by RC4Done.
 */
#include "foundation/code_decode_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct published_vector {
    const char* key;
    const char* text;
    const char* cipher_hex;
};

TEST(code_text, matches_published_vectors)
{
    const published_vector vectors[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& v : vectors) {
        const QByteArray cipher = code_text(QByteArray(v.text), QByteArray(v.key));
        EXPECT_EQ(cipher.toHex(), QByteArray(v.cipher_hex)) << v.key;
        EXPECT_EQ(code_text(cipher, QByteArray(v.key)), QByteArray(v.text)) << v.key;
    }
}

TEST(code_text, key_stream_from_offset_zero_without_dropped_bytes)
{
    // 40-bit key 0x0102030405: the first 16 key-stream bytes
    const QByteArray key = QByteArray::fromHex("0102030405");
    // Enciphering zeros yields the key stream itself, so bytes dropped at the start would show up
    // here.
    const QByteArray zeros(16, '\0');
    EXPECT_EQ(code_text(zeros, key).toHex(), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
}

TEST(code_text, empty_key_equals_256_zero_bytes_and_empty_text_gives_empty_result)
{
    const QByteArray text("any line \x8D\x81 with high bytes");
    EXPECT_EQ(code_text(text, QByteArray()), code_text(text, QByteArray(256, '\0')));
    EXPECT_NE(code_text(text, QByteArray()), text);
    EXPECT_TRUE(code_text(QByteArray(), QByteArray("Key")).isEmpty());
}

TEST(code_text, result_keeps_zero_bytes_and_round_trips_every_byte_value)
{
    QByteArray all(256, '\0');
    for (int n = 0; n < 256; ++n)
        all[n] = static_cast<char>(n);
    // The literal is split because a hex escape takes in all hex digits that follow; joined, it
    // would swallow the digits behind e4.
    const QByteArray key("plqtaxnvh\xe4" "51602697");
    const QByteArray cipher = code_text(all, key);
    // The cipher may hold zero bytes, so its length must come from the text and never from a
    // terminator.
    ASSERT_EQ(cipher.size(), 256);
    EXPECT_EQ(code_text(cipher, key), all);
    // a zero byte of the text is enciphered like any other: the first key-stream byte of "Key" is 0xeb
    EXPECT_EQ(code_text(QByteArray(1, '\0'), QByteArray("Key")).toHex(), QByteArray("eb"));
}

TEST(rc4, code_in_place_continues_the_key_stream_and_done_wipes_the_context)
{
    TRC4Context context;
    RC4Init(context, QByteArray("Key"));
    QByteArray text("Plaintext");
    auto* bytes = reinterpret_cast<uint8_t*>(text.data());
    RC4Code(context, bytes, bytes, 4);
    // The context keeps its position between calls: 4 and then 5 bytes must give the same nine as
    // one call. Setting it up again here would repeat the start of the key stream.
    RC4Code(context, bytes + 4, bytes + 4, text.size() - 4);
    EXPECT_EQ(text.toHex(), QByteArray("bbf316e8d940af0ad3"));
    RC4Done(context);
    EXPECT_TRUE(std::all_of(context.s.begin(), context.s.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(context.i, 0);
    EXPECT_EQ(context.j, 0);
}

} // namespace
