#pragma once

#include "foundation/number_text.h"

#include <QString>

#include <algorithm>
#include <cstdint>

// As single_to_string, for a value shown to the user: a text whose digits are all zero has no minus
// sign at any number of decimals ("    0.00" for -0.001 at width 8 and 2 decimals: a blank in its
// place where the text is no wider than the width).
inline QString single_to_shown_string(float x, uint8_t width, int32_t decimals)
{
    QString text = single_to_string(x, width, decimals);
    const qsizetype minus = text.indexOf(u'-');
    const auto nonzero_digit = [](QChar c) { return c >= u'1' && c <= u'9'; };
    if (minus >= 0 && text.contains(u'0') && std::none_of(text.begin(), text.end(), nonzero_digit)) {
        if (text.size() > width)
            text.remove(minus, 1);
        else
            text[minus] = u' ';
    }
    return text;
}
