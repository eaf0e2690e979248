/*
 * Converts an angle text and judges the number in one shared check, so both entry points report
 * the same messages.
 */
#include "spectra/incidence_angle.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"

bool incidence_angle_from_text(const QString& text, float& angle)
{
    const bool is_number = number_from_string(text, angle);
    return incidence_angle_checked(is_number, angle);
}

bool incidence_angle_checked(bool is_number, float& angle)
{
    if (!is_number) {
        angle = 0.0f;
        show_error_message(QStringLiteral("Check angle of incidence!"));
    } else if (angle < 0.0f) {
        show_error_message(QStringLiteral("Error: Angle of incidence negative"));
    } else if (angle > 180.0f) {
        show_error_message(QStringLiteral("Error: Angle of incidence larger than 180°!"));
    }
    // 90 itself counts as front; 200, already reported above, fails the upper bound and gives
    // false too.
    return angle > 90.0f && angle <= 180.0f;
}
