#pragma once

// One outside engine instance as its caller sees it: members called by name, one request and one
// reply each. A call waits as long as the instance lives: while the process started for it runs
// (it may not listen yet, or be busy with a long member) and its connection is open, however long
// the member takes. Meanwhile the caller's timers and paint events are handled, user input waits.
// A failed call raises outside_instance_error with the reason, at once when the instance is gone:
// no connection, the process has ended, the connection was closed, a malformed reply, or the
// instance's own error text. The next call after a dropped connection connects again.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class running_work;

class outside_instance_error : public std::runtime_error {
public:
    explicit outside_instance_error(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

class outside_engine_instance {
public:
    // Speaks to the instance listening at the socket path (it connects on the first call).
    explicit outside_engine_instance(const QString& socket_path);
    // Ends a process it started itself, when it has not ended on its own, and removes its socket.
    ~outside_engine_instance();
    outside_engine_instance(const outside_engine_instance&) = delete;
    outside_engine_instance& operator=(const outside_engine_instance&) = delete;

    // Starts the program with "-Embedding" and a new socket path (and the further arguments)
    // without waiting for it to listen; null when it cannot be started. Without a private folder
    // for the socket nothing is started: outside_instance_error names the folder.
    static std::unique_ptr<outside_engine_instance> launch(const QString& program,
                                                           const QStringList& further_arguments = {});
    // True while the instance can answer: the process started for it runs, or, for an instance
    // not started here, it listens.
    bool alive();
    // The process started for the instance; 0 when there is none.
    qint64 process_id() const;

    QVariant invoke(const QString& member, const QVariantList& arguments = {});
    QVariant read(const QString& member);
    void assign(const QString& member, const QVariant& value);
    // An indexed property: the index and the value.
    void assign_indexed(const QString& member, const QVariant& index, const QVariant& value);

private:
    // The process started for the instance has ended, or ends within grace_ms.
    bool process_ended(int grace_ms = 0);
    // Connects, waiting while the process started for the instance runs but does not listen yet.
    socket_handle connect_while_starting(const running_work* calling);
    // Handles the events between the slices of a wait inside calling, the call's announced work
    // on the main thread (null on another thread, where no event is handled); false once the
    // process started for the instance has ended.
    bool keep_waiting_while_running(const running_work* calling);
    // The reason for a connection that failed during a call.
    QString why_the_connection_failed();
    QVariant call(const instance_request& request);
    QString path_;
    socket_handle socket_;
    std::unique_ptr<QProcess> process_;
    // A call is waiting for its reply on socket_.
    bool waiting_ = false;
};
