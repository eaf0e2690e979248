/*
 * Repeats an input box until its text converts to an acceptable number; the last answer becomes
 * the next default, and cancelling ends the loop.
 */
#include "spectra/spectrum_questions.h"

#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"

bool ask_number_until_valid(const QString& caption, const QString& prompt, const QString& preset,
                            const std::function<bool(float)>& valid, float& value)
{
    QString answer = preset;
    for (;;) {
        if (!my_inputbox(caption, prompt, answer))
            return false;
        // Starts at 0 in each round, so a text that is no number cannot bring back the previous
        // one.
        float number = 0.0f;
        number_from_string(answer, number);
        if (valid(number)) {
            value = number;
            return true;
        }
    }
}

bool ask_integer_until_valid(const QString& caption, const QString& prompt, int32_t& value)
{
    QString answer = QString::number(value);
    for (;;) {
        if (!my_inputbox(caption, prompt, answer))
            return false;
        if (integer_from_string(answer, value))
            return true;
    }
}
