#include "platform/outside_instances/instance_server.h"

#include "foundation/message_board.h"

#include <QFile>
#include <QSocketNotifier>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace {
namespace instance_server_unit {

// The user id of the process at the other end of the connection, as the kernel recorded it when
// that process connected; -1 when it cannot be told.
long caller_user_id(const socket_handle& socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return -1;
    return long(credentials.uid);
}

}  // namespace instance_server_unit
}  // namespace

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
    callers_.clear();
    listen_notifier_.reset();
    if (listener_.valid())
        QFile::remove(path_);
}

void instance_server::accept_caller()
{
    socket_handle socket = accept_from(listener_, 0);
    if (!socket.valid())
        return;
    // Only this user's own processes may drive the instance: it runs whatever script it is sent.
    if (const long user = instance_server_unit::caller_user_id(socket); user != long(::getuid())) {
        message_board_message(QStringLiteral("Outside engine instance: a connection from user id %1 to %2 was closed; "
                                             "only processes of this user are served.")
                                  .arg(user)
                                  .arg(path_));
        return;
    }
    const int fd = socket.fd();
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { serve_request(fd); });
    callers_.push_back({std::move(socket), std::move(notifier)});
}

void instance_server::serve_request(int fd)
{
    const auto found = [this, fd] {
        return std::find_if(callers_.begin(), callers_.end(), [fd](const caller& c) { return c.socket.fd() == fd; });
    };
    if (found() == callers_.end())
        return;
    QByteArray payload;
    if (receive_frame(found()->socket, payload, while_connected) != frame_result::done) {
        drop_caller(fd);
        return;
    }
    instance_request request;
    instance_reply reply;
    if (!decode_request(payload, request))
        reply = {false, {}, QStringLiteral("Malformed request.")};
    else
        reply = answer_(request);
    // The answer ran the program's events: the list of callers may have changed meanwhile.
    const auto it = found();
    if (it != callers_.end() && !send_frame(it->socket, encode_reply(reply), while_connected))
        drop_caller(fd);
}

void instance_server::drop_caller(int fd)
{
    std::erase_if(callers_, [fd](const caller& c) { return c.socket.fd() == fd; });
}
