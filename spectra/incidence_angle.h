#pragma once

#include <QString>

// The angle of incidence from its text: a text that is no number gives 0 with "Check angle of
// incidence!"; a negative angle and one above 180 are reported and kept. True when the light comes
// from the back (90 < angle <= 180).
bool incidence_angle_from_text(const QString& text, float& angle);
// The same for a text already converted: is_number what number_from_string answered, angle the
// value it gave.
bool incidence_angle_checked(bool is_number, float& angle);
