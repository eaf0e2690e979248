/*
 * Turns a date and time into text by walking once through the format from left to right. At each
 * place format_date_time takes quoted text first, then a 12-hour marker, then a single non-letter,
 * and last a run of one repeated letter, which is a field. Each branch appends its text and moves
 * the index past what it used. Two fields depend on their surroundings: "m" looks back at the last
 * letter handled, and "h" looks ahead for a marker.
 */
#include "foundation/date_time_format.h"

#include <QLocale>

namespace {
namespace date_time_format_unit {

// The first character of the Qt pattern that is no pattern letter, or the fallback.
QChar separator_in(const QString& pattern, QChar fallback)
{
    // Blanks and quotes are skipped too: "dd.MM.yyyy" gives ".", and a pattern of letters alone
    // gives the fallback.
    for (const QChar c : pattern)
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return c;
    return fallback;
}

bool starts_with(const QString& format, qsizetype at, const char* word)
{
    // Near the end of the format mid returns a shorter text, which cannot equal the word, so
    // callers need no range check.
    return format.mid(at, qsizetype(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Length of the 12-hour marker at this place, 0 when none is there.
qsizetype marker_length(const QString& format, qsizetype at)
{
    // None of the three markers is the beginning of another, so the order of the tests does not
    // matter.
    if (starts_with(format, at, "am/pm"))
        return 5;
    if (starts_with(format, at, "ampm"))
        return 4;
    if (starts_with(format, at, "a/p"))
        return 3;
    return 0;
}

// Whether a 12-hour marker follows the place, outside quoted text.
bool twelve_hour_clock_after(const QString& format, qsizetype at)
{
    for (qsizetype i = at; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the format literal, so no marker can follow.
            if (end < 0)
                return false;
            i = end;
        } else if (marker_length(format, i) > 0) {
            return true;
        }
    }
    return false;
}

qsizetype run_length(const QString& format, qsizetype at)
{
    // Letter case is ignored, so "Dd" is a run of 2. The place must lie inside the format.
    const QChar letter = format[at].toLower();
    qsizetype n = 1;
    while (at + n < format.size() && format[at + n].toLower() == letter)
        ++n;
    return n;
}

QString two_digits(int value, qsizetype count)
{
    // For the value 5, a count of 1 gives "5" and a count of 2 gives "05".
    return count >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

}  // namespace date_time_format_unit
}  // namespace

QString format_date_time(const QString& format, const QDateTime& moment, const format_settings& settings)
{
    using namespace date_time_format_unit;
    // The C locale keeps day and month names English whatever the user's language is.
    const QLocale names = QLocale::c();
    const QDate date = moment.date();
    const QTime time = moment.time();
    const QChar date_separator = separator_in(settings.short_date_format, u'/');
    const QChar time_separator = separator_in(settings.long_time_format, u':');
    QString text;
    QChar last_letter;
    // The loop header does not advance i; every branch must do so itself, or the loop would not
    // end.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar letter = c.toLower();
        if (c == u'"' || c == u'\'') {
            qsizetype end = format.indexOf(c, i + 1);
            // Without a closing quote the text runs to the end of the format.
            if (end < 0)
                end = format.size();
            text += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // This comes before the letter fields, since the "a" of a marker would otherwise be
        // written as an ordinary letter.
        if (const qsizetype marker = marker_length(format, i)) {
            const bool pm = time.hour() >= 12;
            if (marker == 4) {
                text += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            } else {
                // The marker's own letters show the case: "AM/PM" gives "PM", "am/pm" "pm".
                const QString written = format.mid(i, marker);
                text += pm ? written.mid(marker == 5 ? 3 : 2) : written.left(marker == 5 ? 2 : 1);
            }
            i += marker;
            // An "m" after the marker is a month again, not minutes.
            last_letter = u'a';
            continue;
        }
        // last_letter is left alone here, so in "h:m" the "m" still sees the "h" and gives
        // minutes.
        if (!c.isLetter()) {
            text += c == u'/' ? QString(date_separator) : c == u':' ? QString(time_separator) : QString(c);
            ++i;
            continue;
        }
        qsizetype count = run_length(format, i);
        switch (letter.unicode()) {
        case 'd':
            // The cap also limits how far i moves: eight "d" give the long date and then a new
            // two-digit day field.
            count = std::min<qsizetype>(count, 6);
            if (count <= 2)
                text += two_digits(date.day(), count);
            else if (count <= 4)
                text += names.dayName(date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                text += date.toString(count == 5 ? settings.short_date_format : settings.long_date_format);
            break;
        case 'm':
            if (last_letter == u'h') {
                count = std::min<qsizetype>(count, 2);
                text += two_digits(time.minute(), count);
            } else {
                count = std::min<qsizetype>(count, 4);
                if (count <= 2)
                    text += two_digits(date.month(), count);
                else
                    text += names.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            break;
        case 'y':
            // One or two letters give two digits, three or more the full year: 2005 becomes "05"
            // or "2005".
            text += count <= 2 ? two_digits(date.year() % 100, 2) : QString::number(date.year());
            break;
        case 'h': {
            count = std::min<qsizetype>(count, 2);
            int hour = time.hour();
            // Only a marker later in the format switches to the 12-hour clock. Hour 0 then becomes
            // 12 and hour 13 becomes 1.
            if (twelve_hour_clock_after(format, i + count)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            text += two_digits(hour, count);
            break;
        }
        case 'n':
            count = std::min<qsizetype>(count, 2);
            text += two_digits(time.minute(), count);
            break;
        case 's':
            count = std::min<qsizetype>(count, 2);
            text += two_digits(time.second(), count);
            break;
        case 'z':
            // 7 milliseconds give "007" for three letters and "7" for one.
            count = count >= 3 ? 3 : 1;
            text += count == 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                               : QString::number(time.msec());
            break;
        case 't':
            count = std::min<qsizetype>(count, 2);
            text += time.toString(count == 1 ? settings.short_time_format : settings.long_time_format);
            break;
        case 'c':
            count = 1;
            text += date.toString(settings.short_date_format);
            // At midnight exactly the time is left out; a single millisecond later it is written.
            if (time != QTime(0, 0))
                text += u' ' + time.toString(settings.long_time_format);
            break;
        default:
            // One letter at a time is copied, which keeps the case of each letter in a run.
            count = 1;
            text += c;
            break;
        }
        last_letter = letter;
        i += count;
    }
    return text;
}
