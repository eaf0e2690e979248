#include "platform/outside_instances/instance_messages.h"

#include <QDataStream>
#include <QIODevice>

namespace {
namespace instance_messages_unit {

void set_layout(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
}

bool read_whole(QDataStream& stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

}  // namespace instance_messages_unit
}  // namespace

using namespace instance_messages_unit;

QByteArray encode_request(const instance_request& request)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    set_layout(stream);
    stream << uint8_t(request.kind) << request.member << request.arguments;
    return payload;
}

QByteArray encode_reply(const instance_reply& reply)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    set_layout(stream);
    stream << uint8_t(reply.done ? 0 : 1);
    if (reply.done)
        stream << reply.value;
    else
        stream << reply.error;
    return payload;
}

bool decode_request(const QByteArray& payload, instance_request& request)
{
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
    read.done = status == 0;
    reply = std::move(read);
    return true;
}
