// Reply frames of a TMCL stepper module as the Trinamic window takes them: 9 bytes each (reply
// and module address, status, command, the value most significant byte first, checksum), the
// value then read as the module position and converted to a glass position.
#include "fuzz/fuzz_target.h"
#include "hardware/trinamic_control_form.h"

FUZZ_TARGET(trinamic_replies)
{
    static Ttrinamic_control_form* const window = new Ttrinamic_control_form;
    constexpr size_t frame_size = 9;
    for (size_t at = 0; at + frame_size <= size; at += frame_size) {
        window->take_reply(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(frame_size)));
        window->current_position = float(window->last_value) - window->trinamic_offset;
        (void)window->position_from_glass_position_mm(window->glass_position_mm());
    }
}

namespace {

// A reply frame of the eight bytes given in hex with their sum as checksum.
QByteArray frame(const char* hex)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    uint8_t sum = 0;
    for (const char byte : bytes)
        sum = uint8_t(sum + uint8_t(byte));
    return bytes + char(sum);
}

}  // namespace

// The module's own frames: no writer of them exists here. Position 30000, "target reached", a
// reply with status 1.
FUZZ_SEEDS(trinamic_replies)
{
    seeds.add(QStringLiteral("position.bin"), frame("0201640600007530"));
    seeds.add(QStringLiteral("replies.bin"),
              frame("0201640600007530") + frame("0201640800000001") + frame("0201010600000000"));
}
