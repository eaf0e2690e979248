#pragma once

#include <QString>

#include <cstdint>

// The 1-based position of the first character at which the text stops being a number (as it
// stands: leading blanks, sign, digits with one ".", exponent); the length + 1 when the text ends
// too early.
int32_t first_wrong_character(const QString& text);
