#include "platform/outside_instances/outside_instance.h"

#include <QDeadlineTimer>
#include <QFile>

outside_instance_error::outside_instance_error(const QString& text) : std::runtime_error(text.toStdString()) {}

outside_engine_instance::outside_engine_instance(const QString& socket_path) : path_(socket_path) {}

outside_engine_instance::~outside_engine_instance()
{
    socket_.close();
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(2000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    // The socket's path was made for this process.
    QFile::remove(path_);
}

std::unique_ptr<outside_engine_instance> outside_engine_instance::start(const QString& program, int timeout_ms,
                                                                        const QStringList& further_arguments)
{
    auto instance = launch(program, further_arguments);
    if (!instance)
        return nullptr;
    const QDeadlineTimer deadline(timeout_ms);
    // Between attempts the process gets 10 ms to end, which gives up at once on one that has.
    while (!instance->answers())
        if (deadline.hasExpired() || instance->process_->waitForFinished(10))
            return nullptr;
    return instance;
}

std::unique_ptr<outside_engine_instance> outside_engine_instance::launch(const QString& program,
                                                                         const QStringList& further_arguments)
{
    auto instance = std::make_unique<outside_engine_instance>(new_instance_socket_path());
    instance->process_ = std::make_unique<QProcess>();
    instance->process_->setProcessChannelMode(QProcess::ForwardedChannels);
    instance->process_->start(program, QStringList{QStringLiteral("-Embedding"), instance->path_} + further_arguments);
    if (!instance->process_->waitForStarted(5000))
        return nullptr;
    return instance;
}

bool outside_engine_instance::answers()
{
    if (!socket_.valid())
        socket_ = connect_to(path_);
    return socket_.valid();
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
    call({member_kind::assign, member, {value}});
}

void outside_engine_instance::assign_indexed(const QString& member, const QVariant& index, const QVariant& value)
{
    call({member_kind::assign, member, {index, value}});
}

QVariant outside_engine_instance::call(const instance_request& request)
{
    const QString what = QStringLiteral("Outside engine instance (") + path_ + QStringLiteral("), member ") +
                         request.member + QStringLiteral(": ");
    if (!socket_.valid())
        socket_ = connect_to(path_);
    if (!socket_.valid())
        throw outside_instance_error(what + QStringLiteral("no connection."));
    if (!send_frame(socket_, encode_request(request), reply_timeout_ms)) {
        socket_.close();
        throw outside_instance_error(what + QStringLiteral("the request could not be sent."));
    }
    QByteArray payload;
    switch (receive_frame(socket_, payload, reply_timeout_ms)) {
    case frame_result::done:
        break;
    case frame_result::timed_out:
        socket_.close();
        throw outside_instance_error(what + QStringLiteral("no answer within %1 ms.").arg(reply_timeout_ms));
    case frame_result::closed:
        socket_.close();
        throw outside_instance_error(what + QStringLiteral("the connection was closed."));
    case frame_result::malformed:
        socket_.close();
        throw outside_instance_error(what + QStringLiteral("malformed answer."));
    }
    instance_reply reply;
    if (!decode_reply(payload, reply)) {
        socket_.close();
        throw outside_instance_error(what + QStringLiteral("malformed answer."));
    }
    if (!reply.done)
        throw outside_instance_error(what + reply.error);
    return reply.value;
}
