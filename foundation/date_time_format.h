#pragma once

// Date-time texts after a format text of the system's own syntax (not a Qt pattern), letters in
// any case: d, dd (day), ddd, dddd (day name), ddddd, dddddd (short and long date); m, mm (month,
// but minutes right after an hour), mmm, mmmm (month name); yy, yyyy; h, hh (hour); n, nn
// (minutes); s, ss; z, zzz (milliseconds); c (short date and long time), t, tt (short and long
// time); am/pm, a/p (the 12-hour clock with the marker in the case written), ampm; "/" and ":" the
// date and time separators of the settings; text in double or single quotes as it stands. Any
// other character stands for itself.

#include "foundation/number_text.h"

#include <QDateTime>
#include <QString>

QString format_date_time(const QString& format, const QDateTime& moment,
                         const format_settings& settings = program_format_settings);
