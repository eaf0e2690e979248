#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// RC4 stream cipher over single 8-bit text lines. The same call enciphers and deciphers.
struct TRC4Context {
    std::array<uint8_t, 256> s{};
    uint8_t i = 0;
    uint8_t j = 0;
};

// Key scheduling over the bytes of the key; an empty key acts as key bytes that are all 0.
void RC4Init(TRC4Context& context, const QByteArray& key);
// Produces count bytes of key stream and XORs them with source into destination (which may equal source).
void RC4Code(TRC4Context& context, const uint8_t* source, uint8_t* destination, qsizetype count);
// Overwrites the whole context with zero bytes.
void RC4Done(TRC4Context& context);

// A new string of the text's length: the text passed once through RC4 under the key. The result may hold
// any byte value, zero bytes included.
QByteArray code_text(const QByteArray& text, const QByteArray& key);
