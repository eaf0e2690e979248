#include "platform/serial/line_watch.h"

#include <QSocketNotifier>

#include <poll.h>

line_watch::~line_watch()
{
    stop();
}

void line_watch::start(int descriptor)
{
    stop();
    // A hung-up line reports an error condition, which wakes this kind of notifier; received bytes
    // do not.
    notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this, descriptor] {
        const QString reason = line_failure(descriptor);
        if (!reason.isEmpty())
            emit failed(reason);
    });
}

void line_watch::stop()
{
    if (!notifier_)
        return;
    // The notifier may be the one whose signal runs now.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
}

QString line_failure(int descriptor)
{
    pollfd line{descriptor, 0, 0};
    if (::poll(&line, 1, 0) <= 0)
        return QString();
    if (line.revents & POLLNVAL)
        return QStringLiteral("the device is no longer there");
    if (line.revents & POLLHUP)
        return QStringLiteral("the device hung up");
    if (line.revents & POLLERR)
        return QStringLiteral("the line reported an error");
    return QString();
}

QString line_loss_message(const QString& entry, const QString& reason)
{
    return QStringLiteral("Serial port %1 disconnected: %2").arg(entry, reason);
}
