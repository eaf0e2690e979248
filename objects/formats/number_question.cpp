/*
 * Repeats an input box until the answer passes the range check; a cancelled box submits the
 * preset, which must therefore itself be valid.
 */
#include "objects/formats/number_question.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

int32_t ask_for_number_up_to(const QString& caption, const QString& prompt, const QString& preset, int32_t count)
{
    for (;;) {
        QString answer = preset;
        if (!dialogs().input_box(caption, prompt, answer))
            answer = preset;
        int32_t number = 0;
        if (integer_from_string(answer, number) && number >= 1 && number <= count)
            return number;
    }
}
