#include "foundation/help_topics.h"

#include <QDesktopServices>
#include <QUrl>

std::function<void(int32_t)> help_topic_listener;

void open_help_topic(int32_t topic)
{
    if (help_topic_listener) {
        help_topic_listener(topic);
        return;
    }
    QDesktopServices::openUrl(QUrl(QLatin1String(help_topic_address) + QString::number(topic) + QStringLiteral(".html")));
}
