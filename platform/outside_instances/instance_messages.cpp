/*
 * Turns requests and replies into bytes and back. Decoding goes over a payload twice:
 * payload_check walks it by hand, and only if it passes does QDataStream read it into a local
 * message, which then replaces the caller's, so a refused payload leaves the caller's message as
 * it was. The encoders, the walk and the decoders all follow one layout and must be changed
 * together.
 */
#include "platform/outside_instances/instance_messages.h"

#include <QDataStream>
#include <QIODevice>

namespace {
namespace instance_messages_unit {

// Writer and reader must both use these settings. The fixed version keeps the bytes alike between
// Qt releases, and QDataStream would otherwise use big-endian.
void set_layout(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
}

bool read_whole(QDataStream& stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

// Walks a payload in the layout QDataStream writes before QDataStream reads it: every count and
// length must fit in the bytes that follow, and every value must be of a type a member call takes
// (numbers, texts, text lists, byte arrays and lists of those). QDataStream itself would reserve
// room for whatever count a peer announces and make a value of any registered type.
class payload_check {
public:
    // Keeps a pointer into the payload, which must outlive the check. After a false the position
    // may be in the middle of a field, so the check has to end there.
    explicit payload_check(const QByteArray& payload)
        : data_(reinterpret_cast<const unsigned char*>(payload.constData())), left_(size_t(payload.size()))
    {
    }

    bool skip(size_t bytes)
    {
        if (bytes > left_)
            return false;
        data_ += bytes;
        left_ -= bytes;
        return true;
    }
    bool count(uint32_t& value)
    {
        if (left_ < 4)
            return false;
        value = uint32_t(data_[0]) | uint32_t(data_[1]) << 8 | uint32_t(data_[2]) << 16 | uint32_t(data_[3]) << 24;
        return skip(4);
    }
    bool byte(uint8_t& value)
    {
        if (left_ < 1)
            return false;
        value = data_[0];
        return skip(1);
    }
    // A QString or QByteArray: a byte count (all ones for a null one), then the bytes.
    bool bytes(bool two_byte_units)
    {
        uint32_t size = 0;
        if (!count(size))
            return false;
        if (size == 0xFFFFFFFFu)
            return true;
        // A QString's count is in bytes, two for each UTF-16 unit, so an odd one is refused: "ab"
        // is the count 4, then 61 00 62 00.
        return (!two_byte_units || size % 2 == 0) && skip(size);
    }
    bool text() { return bytes(true); }
    bool text_list()
    {
        uint32_t n = 0;
        // Each text needs at least its own 4-byte count, so 10 bytes left allow no more than 2
        // texts.
        if (!count(n) || n > left_ / 4)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!text())
                return false;
        return true;
    }
    bool list(int depth)
    {
        constexpr size_t least_value = 5;  // type id and null flag
        uint32_t n = 0;
        // The outermost list has depth 0 and each list inside adds one, so a sixth level is
        // refused and the recursion stays bounded. With 12 bytes left a count of 3 fails, as 12 /
        // 5 is 2.
        if (depth > max_depth || !count(n) || n > left_ / least_value)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!value(depth + 1))
                return false;
        return true;
    }
    bool value(int depth)
    {
        uint32_t type = 0;
        uint8_t null_flag = 0;
        // The null flag does not alter the length: a null value of a known type still has its
        // bytes after it, while an invalid QVariant ends here.
        if (!count(type) || !byte(null_flag))
            return false;
        switch (type) {
        case QMetaType::UnknownType: return true;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return skip(1);
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::QChar: return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt: return skip(4);
        // A float travels as a double in the stream's default precision.
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return skip(8);
        case QMetaType::QString: return text();
        case QMetaType::QByteArray: return bytes(false);
        case QMetaType::QStringList: return text_list();
        case QMetaType::QVariantList: return list(depth);
        default: return false;
        }
    }
    bool at_end() const { return left_ == 0; }

private:
    static constexpr int max_depth = 4;
    const unsigned char* data_;
    size_t left_;
};

bool well_formed_request(const QByteArray& payload)
{
    payload_check check(payload);
    uint8_t kind = 0;
    // Each step starts where the one before stopped, in the order encode_request writes. Method
    // "Run" without arguments takes 1 + (4 + 6) + 4 = 15 bytes; a 16th fails at_end().
    return check.byte(kind) && kind <= uint8_t(member_kind::assign) && check.text() && check.list(0) &&
           check.at_end();
}

bool well_formed_reply(const QByteArray& payload)
{
    payload_check check(payload);
    uint8_t status = 0;
    if (!check.byte(status))
        return false;
    return (status == 0 ? check.value(0) : status == 1 && check.text()) && check.at_end();
}

}  // namespace instance_messages_unit
}  // namespace

using namespace instance_messages_unit;

QByteArray encode_request(const instance_request& request)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    set_layout(stream);
    // Argument types are not tested here: one that payload_check does not list is written all the
    // same and makes decode_request refuse the message.
    stream << uint8_t(request.kind) << request.member << request.arguments;
    return payload;
}

QByteArray encode_reply(const instance_reply& reply)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    set_layout(stream);
    // A done reply with the int 7 has 10 bytes: status 0, type id 2 in four bytes, null flag 0,
    // then 07 00 00 00.
    stream << uint8_t(reply.done ? 0 : 1);
    if (reply.done)
        stream << reply.value;
    else
        stream << reply.error;
    return payload;
}

bool decode_request(const QByteArray& payload, instance_request& request)
{
    if (!well_formed_request(payload))
        return false;
    QDataStream stream(payload);
    set_layout(stream);
    uint8_t kind = 0;
    instance_request read;
    stream >> kind >> read.member >> read.arguments;
    if (!read_whole(stream) || kind > uint8_t(member_kind::assign))
        return false;
    read.kind = member_kind(kind);
    request = std::move(read);
    return true;
}

bool decode_reply(const QByteArray& payload, instance_reply& reply)
{
    if (!well_formed_reply(payload))
        return false;
    QDataStream stream(payload);
    set_layout(stream);
    uint8_t status = 0;
    stream >> status;
    instance_reply read;
    if (status == 0)
        stream >> read.value;
    else if (status == 1)
        stream >> read.error;
    else
        return false;
    if (!read_whole(stream))
        return false;
    // The field not read keeps its default: no error text after status 0, an invalid value after
    // status 1.
    read.done = status == 0;
    reply = std::move(read);
    return true;
}
