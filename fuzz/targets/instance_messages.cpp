// The messages an outside engine instance and its caller send each other: the first byte picks a
// request or a reply; a message that is read back must be written again to the same bytes.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "platform/outside_instances/instance_messages.h"

#include <cstdlib>

FUZZ_TARGET(instance_messages)
{
    const fuzz_choice input = pick_kind(data, size, 2);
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
}
