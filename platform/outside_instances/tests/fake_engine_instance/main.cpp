// An outside engine instance for the tests, started as "-Embedding <socket path>", optionally
// followed by the milliseconds it takes to start before it listens. It answers
// the members the batch fit calls:
//   batch_fit_single_sample (sample index) starts a fit that runs for fit_ticks polls of fitting;
//   fitting gives 1 while that fit runs, else 0;
//   fit_parameter_values_as_text gives name and value lines for every name of
//     fit_parameter_names, the value of the i-th (from 1) being 10 x sample index + i;
//   prepare_shutdown ends the program after its reply.
// Members of its own for the tests: fit_ticks (assigned; starts the instance afresh),
// fit_parameter_names (assigned), calls (read:
// every member call so far as "member argument"), fail_next (assigned a member name: the next
// call of it fails), drop_next (assigned a member name: the next call of it gets no reply, the
// instance closes the connection instead).
// It ends with its parent, or after ten minutes without requests.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <QFile>

#include <csignal>

#include <unistd.h>

#include <sys/prctl.h>

namespace {

constexpr int idle_ms = 600000;

struct fake_instance {
    int32_t sample = 0;
    int32_t remaining = 0;
    int32_t fit_ticks = 2;
    QStringList names;
    QStringList calls;
    QString fail_next;
    QString drop_next;
    bool shutdown = false;

    // False when the request gets no reply.
    bool answer(const instance_request& request, instance_reply& reply)
    {
        const QString argument = request.arguments.isEmpty() ? QString() : request.arguments.front().toString();
        if (request.kind != member_kind::read)
            calls << (request.member + u' ' + argument).trimmed();
        if (request.member == drop_next) {
            drop_next.clear();
            return false;
        }
        if (request.member == fail_next) {
            fail_next.clear();
            reply = {false, {}, QStringLiteral("The instance failed on purpose.")};
            return true;
        }
        reply = {};
        if (request.kind == member_kind::assign && !request.arguments.isEmpty()) {
            const QVariant& value = request.arguments.front();
            if (request.member == QLatin1String("fit_ticks")) {
                *this = fake_instance();
                fit_ticks = value.toInt();
            }
            else if (request.member == QLatin1String("fit_parameter_names"))
                names = value.toStringList();
            else if (request.member == QLatin1String("fail_next"))
                fail_next = value.toString();
            else if (request.member == QLatin1String("drop_next"))
                drop_next = value.toString();
            else
                reply = {false, {}, QStringLiteral("Unknown property: ") + request.member};
        } else if (request.kind == member_kind::read && request.member == QLatin1String("calls")) {
            reply.value = calls;
        } else if (request.member == QLatin1String("batch_fit_single_sample") && !request.arguments.isEmpty()) {
            sample = request.arguments.front().toInt();
            remaining = fit_ticks;
        } else if (request.member == QLatin1String("fitting")) {
            reply.value = remaining > 0 ? 1 : 0;
            if (remaining > 0)
                --remaining;
        } else if (request.member == QLatin1String("fit_parameter_values_as_text")) {
            QString text;
            for (int i = 0; i < names.size(); ++i)
                text += names.at(i) + QStringLiteral("\r\n") + QString::number(10 * sample + i + 1) +
                        QStringLiteral("\r\n");
            reply.value = text;
        } else if (request.member == QLatin1String("prepare_shutdown")) {
            shutdown = true;
        } else {
            reply = {false, {}, QStringLiteral("Unknown member: ") + request.member};
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || arguments.at(1) != QLatin1String("-Embedding"))
        return 2;
    if (arguments.size() > 3)
        QThread::msleep(arguments.at(3).toULong());
    const socket_handle listener = listen_at(arguments.at(2));
    if (!listener.valid())
        return 1;
    fake_instance instance;
    while (!instance.shutdown) {
        const socket_handle connection = accept_from(listener, idle_ms);
        if (!connection.valid())
            break;
        QByteArray payload;
        while (!instance.shutdown && receive_frame(connection, payload, for_at_most(idle_ms)) == frame_result::done) {
            instance_request request;
            instance_reply reply;
            if (!decode_request(payload, request))
                reply = {false, {}, QStringLiteral("Malformed request.")};
            else if (!instance.answer(request, reply))
                break;
            if (!send_frame(connection, encode_reply(reply), for_at_most(idle_ms)))
                break;
        }
    }
    ::unlink(QFile::encodeName(arguments.at(2)).constData());
    return 0;
}
