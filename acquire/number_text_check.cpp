/*
 * Scans a text once from left to right as a number and reports where the scan stops; a text that
 * is a number throughout gives its length + 1 too.
 */
#include "acquire/number_text_check.h"

int32_t first_wrong_character(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    while (i < n && text[i].isDigit()) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit()) {
            ++i;
            digits = true;
        }
    }
    // An exponent counts only after a digit: ".e5" stops at the e and gives 2.
    if (digits && i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (i >= n || !text[i].isDigit())
            return int32_t(i + 1);
        while (i < n && text[i].isDigit())
            ++i;
    }
    return int32_t(i + 1);
}
