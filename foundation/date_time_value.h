#pragma once

#include <QDateTime>
#include <QString>

// Date-time values as the stored records hold them: days since 30 December 1899, the fraction
// being the time of day (for values below 0 the whole days count back and the fraction still
// counts forward, as the platform's date-time type does).

double date_time_value(const QDateTime& moment);
// To the millisecond, ties to even; an invalid date for values no calendar date answers to.
QDateTime date_time_from_value(double value);

// The platform's date-time text in the program's format settings: the short date, then a blank
// and the long time, the time left out at midnight exactly.
QString date_time_to_string(double value);
// The date, or the date, a blank and the time (with or without seconds), in the program's format
// settings; digits of day, month, hours, minutes and seconds need no leading zeros. Raises
// conversion_error for any other text.
double date_time_from_string(const QString& text);
