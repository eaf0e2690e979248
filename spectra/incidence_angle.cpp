#include "spectra/incidence_angle.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"

bool incidence_angle_from_text(const QString& text, float& angle)
{
    if (!number_from_string(text, angle)) {
        angle = 0.0f;
        show_error_message(QStringLiteral("Check angle of incidence!"));
    } else if (angle < 0.0f) {
        show_error_message(QStringLiteral("Error: Angle of incidence negative"));
    } else if (angle > 180.0f) {
        show_error_message(QStringLiteral("Error: Angle of incidence larger than 180°!"));
    }
    return angle > 90.0f && angle <= 180.0f;
}
