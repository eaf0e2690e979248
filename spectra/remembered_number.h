#pragma once

// A number read again and again from a text that seldom changes (the angle and ATR boxes are read
// before every computation): the text is converted once, and what it gave is kept while it stays.

#include "foundation/number_text.h"

#include <QString>

class remembered_number {
public:
    // As number_from_string: the same result, the same value.
    bool read(const QString& text, float& value)
    {
        if (!known_ || !(same_characters(text) || text == text_)) {
            valid_ = number_from_string(text, value_);
            text_ = text;
            known_ = true;
        }
        value = value_;
        return valid_;
    }

private:
    // The kept copy shares the characters of the text it was taken from.
    bool same_characters(const QString& text) const
    {
        return text.constData() == text_.constData() && text.size() == text_.size();
    }

    QString text_;
    float value_ = 0.0f;
    bool valid_ = false;
    bool known_ = false;
};
