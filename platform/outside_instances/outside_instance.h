#pragma once

// One outside engine instance as its caller sees it: members called by name, one request and one
// reply each, every reply waited for at most reply_timeout_ms, so a caller is never held longer
// by an instance that hangs. A failed call raises outside_instance_error with the reason: no
// connection, a time-out (the connection is then dropped, so no late reply is taken for the next
// call's), a malformed reply, or the instance's own error text. The next call after a dropped
// connection connects again.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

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

    // Starts the program with "-Embedding" and a new socket path (and the further arguments) and
    // waits at most timeout_ms for it to listen; null when it does not come up in that time.
    static std::unique_ptr<outside_engine_instance> start(const QString& program, int timeout_ms,
                                                          const QStringList& further_arguments = {});
    // Starts the program the same way without waiting for it; null when it cannot be started.
    static std::unique_ptr<outside_engine_instance> launch(const QString& program,
                                                           const QStringList& further_arguments = {});
    // True once the instance listens (connects when not connected yet); false while it does not.
    bool answers();
    // The process started for the instance; 0 when there is none.
    qint64 process_id() const;

    QVariant invoke(const QString& member, const QVariantList& arguments = {});
    QVariant read(const QString& member);
    void assign(const QString& member, const QVariant& value);
    // An indexed property: the index and the value.
    void assign_indexed(const QString& member, const QVariant& index, const QVariant& value);

    int reply_timeout_ms = 2000;

private:
    QVariant call(const instance_request& request);
    QString path_;
    socket_handle socket_;
    std::unique_ptr<QProcess> process_;
};
