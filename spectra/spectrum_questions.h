#pragma once

// The input boxes of the spectrum dialogs that ask for one number until the answer is acceptable.

#include <QString>

#include <cstdint>
#include <functional>

// Asks with the preset as default until the answer is a number that valid accepts (a text that is
// no number counts as 0); true with value set, false with value unchanged when the box is cancelled.
bool ask_number_until_valid(const QString& caption, const QString& prompt, const QString& preset,
                            const std::function<bool(float)>& valid, float& value);

// Asks with the value as default until the answer is an integer; false with the value unchanged
// when the box is cancelled.
bool ask_integer_until_valid(const QString& caption, const QString& prompt, int32_t& value);
