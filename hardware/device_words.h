#pragma once

// The command tables of the serial motion devices: a command, trimmed and in lower case, matches
// a word when its first characters (as many as the word has) are the word.

#include "foundation/basics_extension.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <QString>

#include <functional>
#include <vector>

// The message of a command number outside its range; the command sends nothing.
inline void show_range_error(const QString& device, int32_t value, int32_t minimum, int32_t maximum)
{
    show_message(QStringLiteral("%1: range error: %2 lies outside %3 to %4; nothing was sent.")
                     .arg(device)
                     .arg(value)
                     .arg(minimum)
                     .arg(maximum));
}

struct device_word {
    const char* word;
    std::function<void()> action;
};

// Runs the first word that matches (or, with every_match, each word that matches); true when any
// matched.
inline bool run_device_words(const QString& command, const std::vector<device_word>& words, bool every_match = false)
{
    const QString text = command.trimmed().toLower();
    bool matched = false;
    for (const device_word& w : words) {
        if (!text.startsWith(QLatin1String(w.word)))
            continue;
        w.action();
        matched = true;
        if (!every_match)
            return true;
    }
    return matched;
}

// Item 3 of the command as the width of a small step; conversion_error when it is no number.
inline float small_step_width_of(const QString& command)
{
    const QString item = item_from_string_comma(command, 3);
    float width = 0.0f;
    if (!number_from_string(item.trimmed(), width))
        throw conversion_error(item);
    return width;
}

// The requests of the x-y tables, compared in lower case on their leading characters:
// "position_x_mm", "user_position_x_mm", the same for y, "error_code".
inline bool answer_x_y_request(const QString& request, float x, float y, float user_x, float user_y, int32_t error_code,
                               float& number)
{
    const QString key = request.toLower();
    if (key.startsWith(QLatin1String("position_x_mm")))
        number = x;
    else if (key.startsWith(QLatin1String("user_position_x_mm")))
        number = user_x;
    else if (key.startsWith(QLatin1String("position_y_mm")))
        number = y;
    else if (key.startsWith(QLatin1String("user_position_y_mm")))
        number = user_y;
    else if (key.startsWith(QLatin1String("error_code")))
        number = float(error_code);
    else
        return false;
    return true;
}
