#pragma once

// line_watch: notices, while the events are handled, that the device of an open serial line went
// away: a pulled cable or a killed peer hangs the line up, and from then on every wait on it would
// wake at once and every write fail. The owner closes its port when told.

#include <QObject>
#include <QString>

class QSocketNotifier;

class line_watch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~line_watch() override;

    // Watches the descriptor of an open line; stop() before the descriptor is closed.
    void start(int descriptor);
    void stop();

signals:
    // The line hung up or failed; reason says how.
    void failed(const QString& reason);

private:
    QSocketNotifier* notifier_ = nullptr;
};

// How the line of the descriptor failed ("the device hung up"); empty while it is sound.
QString line_failure(int descriptor);

// What a window shows when the line of its port entry went away.
QString line_loss_message(const QString& entry, const QString& reason);
