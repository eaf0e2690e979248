#pragma once

// The question of the readers whose files hold several spectra or columns: which one to read.

#include <QString>

#include <cstdint>

// Asks with an input box until the answer is an integer from 1 to count; a cancelled box answers
// the preset.
int32_t ask_for_number_up_to(const QString& caption, const QString& prompt, const QString& preset, int32_t count);
