/*
 * Enciphers or deciphers bytes with the RC4 key stream. code_text runs the whole sequence on a
 * local context: RC4Init, RC4Code, then RC4Done. The context carries the stream position, so data
 * may be passed in pieces, but deciphering must start from a freshly initialised context.
 */
#include "foundation/code_decode_text.h"

#include <utility>

void RC4Init(TRC4Context& context, const QByteArray& key)
{
    for (int n = 0; n < 256; ++n)
        context.s[n] = static_cast<uint8_t>(n);
    const qsizetype key_length = key.size();
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        // Short keys repeat from their start; the test for length 0 also avoids a division by
        // zero.
        const uint8_t key_byte = key_length == 0 ? 0 : static_cast<uint8_t>(key[n % key_length]);
        j = static_cast<uint8_t>(j + context.s[n] + key_byte);
        // Swapping keeps s a permutation of 0 to 255.
        std::swap(context.s[n], context.s[j]);
    }
    context.i = 0;
    context.j = 0;
}

void RC4Code(TRC4Context& context, const uint8_t* source, uint8_t* destination, qsizetype count)
{
    auto& s = context.s;
    for (qsizetype n = 0; n < count; ++n) {
        // The casts wrap at 256, so the indices stay inside the table.
        context.i = static_cast<uint8_t>(context.i + 1);
        context.j = static_cast<uint8_t>(context.j + s[context.i]);
        std::swap(s[context.i], s[context.j]);
        const uint8_t k = s[static_cast<uint8_t>(s[context.i] + s[context.j])];
        destination[n] = static_cast<uint8_t>(source[n] ^ k);
    }
}

void RC4Done(TRC4Context& context)
{
    // volatile so the wipe is not dropped as a dead store
    volatile uint8_t* bytes = reinterpret_cast<volatile uint8_t*>(&context);
    for (size_t n = 0; n < sizeof(TRC4Context); ++n)
        bytes[n] = 0;
}

QByteArray code_text(const QByteArray& text, const QByteArray& key)
{
    QByteArray result(text.size(), '\0');
    TRC4Context context;
    RC4Init(context, key);
    RC4Code(context, reinterpret_cast<const uint8_t*>(text.constData()),
            reinterpret_cast<uint8_t*>(result.data()), text.size());
    RC4Done(context);
    return result;
}
