#pragma once

// The instance's side of the local socket: listens at the path its caller gave it and answers
// every request with one reply, on the thread of the event loop (the requests are read when the
// socket has data, so the program's windows and timers run between calls). Every connection is
// served until its caller closes it; a frame is waited for as long as the caller keeps its
// connection open (a caller that gave up on a reply connects anew). A connection from a process of
// another user is closed at once, unanswered, with a board line.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class instance_server : public QObject {
public:
    using answer_function = std::function<instance_reply(const instance_request&)>;

    // Listens at the path; listening() tells whether that worked.
    instance_server(const QString& path, answer_function answer);
    ~instance_server() override;

    bool listening() const { return listener_.valid(); }

private:
    struct caller {
        socket_handle socket;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void accept_caller();
    void serve_request(int fd);
    void drop_caller(int fd);

    QString path_;
    answer_function answer_;
    socket_handle listener_;
    std::unique_ptr<QSocketNotifier> listen_notifier_;
    std::vector<caller> callers_;
};
