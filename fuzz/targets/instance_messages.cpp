// The messages an outside engine instance and its caller send each other: the first byte picks a
// request or a reply, whose decoding must hold against encoding it again, or raw bytes sent over a
// connection to a real instance server of this process, which answers each request it can read with
// the member's name; a reply that comes must decode.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"
#include "platform/outside_instances/instance_server.h"

#include <QCoreApplication>

#include <cstdlib>

#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr int raw_kind = 2;

// The server of the whole run and its socket's path.
const QString& server_path()
{
    static const QString path = [] {
        QString refusal;
        const QString made = new_instance_socket_path(refusal);
        if (made.isEmpty())
            std::abort();
        return made;
    }();
    return path;
}

instance_server& server()
{
    static instance_server& listening = *new instance_server(server_path(), [](const instance_request& request) {
        return instance_reply{true, request.member, {}};
    });
    if (!listening.listening())
        std::abort();
    return listening;
}

// The bytes over a new connection, which is closed for writing behind them; the server reads on the
// event loop, so it runs until an answer or the end of the connection has come.
void send_to_server(const QByteArray& bytes)
{
    server();
    const socket_handle caller = connect_to(server_path());
    if (!caller.valid())
        std::abort();
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(caller.fd(), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(caller.fd(), SHUT_WR);
    for (int slice = 0; slice < 400; ++slice) {
        QCoreApplication::processEvents();
        pollfd waiting{caller.fd(), POLLIN, 0};
        if (::poll(&waiting, 1, 5) > 0)
            break;
    }
    QByteArray payload;
    if (receive_frame(caller, payload, for_at_most(wait_slice_ms)) != frame_result::done)
        return;
    instance_reply reply;
    if (!decode_reply(payload, reply))
        std::abort();
}

// A frame as send_frame writes it: the payload's length in 4 bytes, lowest first, then the payload.
QByteArray frame_of(const QByteArray& payload)
{
    QByteArray frame;
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((uint32_t(payload.size()) >> shift) & 0xFFu));
    return frame + payload;
}

}  // namespace

FUZZ_TARGET(instance_messages)
{
    const fuzz_choice input = pick_kind(data, size, 3);
    const QByteArray payload(reinterpret_cast<const char*>(input.data), qsizetype(input.size));
    if (input.kind == 0) {
        instance_request request;
        if (decode_request(payload, request)) {
            instance_request again;
            if (!decode_request(encode_request(request), again) || again.member != request.member ||
                again.arguments.size() != request.arguments.size())
                std::abort();
        }
        return;
    }
    if (input.kind == raw_kind) {
        send_to_server(payload);
        return;
    }
    instance_reply reply;
    if (decode_reply(payload, reply)) {
        instance_reply again;
        if (!decode_reply(encode_reply(reply), again) || again.done != reply.done || again.error != reply.error)
            std::abort();
    }
}

FUZZ_SEEDS(instance_messages)
{
    const auto request = [&](const char* name, const instance_request& message) {
        seeds.add(QString::fromLatin1(name), QByteArray(1, 0) + encode_request(message));
    };
    const auto reply = [&](const char* name, const instance_reply& message) {
        seeds.add(QString::fromLatin1(name), QByteArray(1, 1) + encode_reply(message));
    };
    request("call.bin", {member_kind::method, QStringLiteral("batch_fit_single_sample"), {int32_t(3)}});
    request("script_line.bin", {member_kind::method, QStringLiteral("execute_scriptline"), {QStringLiteral("fit")}});
    request("read.bin", {member_kind::read, QStringLiteral("fit_parameter_values_as_text"), {}});
    request("assign_list.bin", {member_kind::assign, QStringLiteral("fit_parameter_names"),
                                {QStringList{QStringLiteral("d"), QStringLiteral("e")}}});
    request("assign_indexed.bin", {member_kind::assign, QStringLiteral("fit_parameter_value_min"), {2, 0.5}});
    request("mixed.bin", {member_kind::method, QStringLiteral("m"),
                          {true, 1.5f, qlonglong(-7), QByteArray("ab"), QVariantList{1, QStringLiteral("x")},
                           QVariant()}});
    reply("value.bin", {true, QStringLiteral("d\r\n31\r\n"), {}});
    reply("number.bin", {true, 1, {}});
    reply("nothing.bin", {});
    reply("failed.bin", {false, {}, QStringLiteral("The instance failed on purpose.")});
    const instance_request call{member_kind::method, QStringLiteral("execute_scriptline"), {QStringLiteral("fit")}};
    seeds.add(QStringLiteral("frame.bin"), QByteArray(1, char(raw_kind)) + frame_of(encode_request(call)));
    seeds.add(QStringLiteral("two_frames.bin"),
              QByteArray(1, char(raw_kind)) + frame_of(encode_request(call)) + frame_of(QByteArray("\x07garbage")));
}
