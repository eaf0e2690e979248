/*
 * Carries member calls to another process over a local socket, and looks after that process when
 * it was started here. The public members each build a request for call, which connects if needed,
 * sends one frame and waits for one reply frame. The wait runs in slices: between them the process
 * is checked and, on the main thread, events are handled, so one call can begin inside another.
 * The flag waiting_ keeps their connections apart.
 */
#include "platform/outside_instances/outside_instance.h"

#include "foundation/running_work.h"
#include "foundation/timing.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <optional>

namespace {

bool on_main_thread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

}  // namespace

outside_instance_error::outside_instance_error(const QString& text) : std::runtime_error(text.toStdString()) {}

outside_engine_instance::outside_engine_instance(const QString& socket_path) : path_(socket_path) {}

outside_engine_instance::~outside_engine_instance()
{
    socket_.close();
    // Without a process of its own the object only spoke to the instance, so the socket file is
    // not its to remove.
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // One that does not end when asked is killed, which always ends it.
        if (!process_->waitForFinished(2000)) {
            process_->kill();
            process_->waitForFinished(-1);
        }
    }
    // The socket's path was made for this process.
    QFile::remove(path_);
}

std::unique_ptr<outside_engine_instance> outside_engine_instance::launch(const QString& program,
                                                                         const QStringList& further_arguments)
{
    QString refusal;
    const QString path = new_instance_socket_path(refusal);
    if (path.isEmpty())
        throw outside_instance_error(refusal);
    auto instance = std::make_unique<outside_engine_instance>(path);
    instance->process_ = std::make_unique<QProcess>();
    instance->process_->setProcessChannelMode(QProcess::ForwardedChannels);
    instance->process_->start(program, QStringList{QStringLiteral("-Embedding"), instance->path_} + further_arguments);
    // On a failed start the returning unique_ptr destroys the instance, whose destructor stops the
    // process if needed and removes the socket path.
    if (!instance->process_->waitForStarted(5000))
        return nullptr;
    return instance;
}

bool outside_engine_instance::alive()
{
    if (process_)
        return !process_ended();
    // The connection made to find out is kept, and the next call uses it.
    if (!socket_.valid())
        socket_ = connect_to(path_);
    return socket_.valid();
}

bool outside_engine_instance::process_ended(int grace_ms)
{
    // waitForFinished, even with 0 ms, lets QProcess notice a child that has just ended. It
    // returns false for one already known to have ended, so the state is tested first.
    return process_->state() == QProcess::NotRunning || process_->waitForFinished(grace_ms);
}

socket_handle outside_engine_instance::connect_while_starting(const running_work* calling)
{
    // Without a process started here this is the only attempt, and the handle may come back
    // invalid.
    socket_handle socket = connect_to(path_);
    // Between attempts the process gets a slice of the wait to end, which gives up at once on one
    // that has.
    while (!socket.valid() && process_ && process_->state() != QProcess::NotRunning &&
           !process_->waitForFinished(wait_slice_ms)) {
        keep_waiting_while_running(calling);
        socket = connect_to(path_);
    }
    return socket;
}

bool outside_engine_instance::keep_waiting_while_running(const running_work* calling)
{
    if (calling)
        handle_pending_events(*calling, pending_events::without_user_input);
    // Without a process to watch, only the connection can end the wait.
    return !process_ || !process_ended();
}

qint64 outside_engine_instance::process_id() const
{
    return process_ ? process_->processId() : 0;
}

QVariant outside_engine_instance::invoke(const QString& member, const QVariantList& arguments)
{
    return call({member_kind::method, member, arguments});
}

QVariant outside_engine_instance::read(const QString& member)
{
    return call({member_kind::read, member, {}});
}

void outside_engine_instance::assign(const QString& member, const QVariant& value)
{
    // The reply's value is dropped, but the call still waits for it, so an error of the instance
    // is raised here.
    call({member_kind::assign, member, {value}});
}

void outside_engine_instance::assign_indexed(const QString& member, const QVariant& index, const QVariant& value)
{
    call({member_kind::assign, member, {index, value}});
}

QString outside_engine_instance::why_the_connection_failed()
{
    // The connection of a killed process closes a moment before the process is seen to end.
    return process_ && process_ended(wait_slice_ms) ? QStringLiteral("the instance has ended.")
                                                    : QStringLiteral("the connection was closed.");
}

QVariant outside_engine_instance::call(const instance_request& request)
{
    const QString what = QStringLiteral("Outside engine instance (") + path_ + QStringLiteral("), member ") +
                         request.member + QStringLiteral(": ");
    // A call made from the events handled while another one waits gets a connection of its own,
    // so that neither takes the other's reply.
    socket_handle own;
    // Chosen before waiting_ is set below, or the outermost call would take the spare socket too.
    socket_handle& socket = waiting_ ? own : socket_;
    // Puts back the former value, not false. An inner call finds true and leaves true, so the
    // outer call still counts as waiting; the outer one then restores false.
    const auto restore = qScopeGuard([this, outer = waiting_] { waiting_ = outer; });
    waiting_ = true;
    // Its events may start other work, which must leave this instance in place meanwhile.
    std::optional<running_work> calling;
    if (on_main_thread())
        calling.emplace(QStringLiteral("the call of an outside engine instance (member ") + request.member + QLatin1Char(')'),
                        std::vector<const void*>{this});
    if (!socket.valid())
        socket = connect_while_starting(calling ? &*calling : nullptr);
    if (!socket.valid())
        throw outside_instance_error(what + (process_ && process_ended() ? QStringLiteral("the instance has ended.")
                                                                          : QStringLiteral("no connection.")));
    const keep_waiting while_running = [this, &calling] {
        return keep_waiting_while_running(calling ? &*calling : nullptr);
    };
    QByteArray payload;
    frame_result result = frame_result::closed;
    // If sending fails, result stays closed and no reply is awaited.
    if (send_frame(socket, encode_request(request), while_running))
        result = receive_frame(socket, payload, while_running);
    instance_reply reply;
    if (result == frame_result::done && !decode_reply(payload, reply))
        result = frame_result::malformed;
    if (result != frame_result::done) {
        // A late reply left on this connection would be taken for the answer to the next call, so
        // the next call must connect anew.
        socket.close();
        throw outside_instance_error(what + (result == frame_result::malformed ? QStringLiteral("malformed answer.")
                                                                               : why_the_connection_failed()));
    }
    // An error reported by the instance is a complete exchange, so the connection stays open.
    if (!reply.done)
        throw outside_instance_error(what + reply.error);
    return reply.value;
}
