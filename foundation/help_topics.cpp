/*
 * Passes a help topic to the listener if one is set, otherwise shows a message.
 */
#include "foundation/help_topics.h"

#include "foundation/user_dialogs.h"

std::function<void(int32_t)> help_topic_listener;

void open_help_topic(int32_t topic)
{
    if (help_topic_listener) {
        help_topic_listener(topic);
        return;
    }
    show_message(QStringLiteral("No web address set."));
}
