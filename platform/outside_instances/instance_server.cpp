#include "platform/outside_instances/instance_server.h"

#include <QFile>
#include <QSocketNotifier>

instance_server::instance_server(const QString& path, answer_function answer)
    : path_(path), answer_(std::move(answer)), listener_(listen_at(path))
{
    if (!listener_.valid())
        return;
    listen_notifier_ = std::make_unique<QSocketNotifier>(listener_.fd(), QSocketNotifier::Read);
    connect(listen_notifier_.get(), &QSocketNotifier::activated, this, [this] { accept_caller(); });
}

instance_server::~instance_server()
{
    caller_notifier_.reset();
    listen_notifier_.reset();
    if (listener_.valid())
        QFile::remove(path_);
}

void instance_server::accept_caller()
{
    socket_handle caller = accept_from(listener_, 0);
    if (!caller.valid())
        return;
    // A caller that connects again (after a time-out it dropped its connection) replaces the old one.
    drop_caller();
    caller_ = std::move(caller);
    caller_notifier_ = std::make_unique<QSocketNotifier>(caller_.fd(), QSocketNotifier::Read);
    connect(caller_notifier_.get(), &QSocketNotifier::activated, this, [this] { serve_request(); });
}

void instance_server::serve_request()
{
    QByteArray payload;
    if (receive_frame(caller_, payload, frame_timeout_ms) != frame_result::done) {
        drop_caller();
        return;
    }
    instance_request request;
    instance_reply reply;
    if (!decode_request(payload, request))
        reply = {false, {}, QStringLiteral("Malformed request.")};
    else
        reply = answer_(request);
    // The answer may have ended the caller's connection (an instance that shuts down).
    if (caller_.valid() && !send_frame(caller_, encode_reply(reply), frame_timeout_ms))
        drop_caller();
}

void instance_server::drop_caller()
{
    caller_notifier_.reset();
    caller_.close();
}
