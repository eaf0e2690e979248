#pragma once

// The messages between the engine and its outside engine instances (our own executable started
// with "-Embedding" and the path of a local socket). Each member call is one request and one
// reply on the instance's socket, each sent as one frame: a 32-bit little-endian byte count and
// that many bytes of payload. The payload is written with QDataStream (Qt 6.4 layout,
// little-endian):
//   request: kind (8 bits: 0 method call, 1 property read, 2 property assignment), member name
//            (QString), arguments (QVariantList; an assignment carries the value as its one
//            argument, an indexed assignment the index and the value);
//   reply:   status (8 bits: 0 done, 1 failed), then the result (QVariant) when done, or the
//            instance's error text (QString) when failed.
// The client (outside_instance.h) and the instance's server both use these functions.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

enum class member_kind : uint8_t { method = 0, read = 1, assign = 2 };

struct instance_request {
    member_kind kind = member_kind::method;
    QString member;
    QVariantList arguments;
};

struct instance_reply {
    bool done = true;
    QVariant value;
    // The instance's text when it failed.
    QString error;
};

// A frame longer than this is refused as malformed by both sides.
inline constexpr uint32_t instance_frame_limit = 16u * 1024u * 1024u;

QByteArray encode_request(const instance_request& request);
QByteArray encode_reply(const instance_reply& reply);
// False for a payload that is not one whole message of its kind (short, unknown kind or status,
// bytes left over, a count or length beyond the bytes that follow, a value of a type other than
// numbers, texts, text lists, byte arrays and lists of those, nested at most five deep).
bool decode_request(const QByteArray& payload, instance_request& request);
bool decode_reply(const QByteArray& payload, instance_reply& reply);
