#include "foundation/date_time_value.h"

#include "foundation/basics_extension.h"
#include "foundation/number_text.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace {
namespace date_time_unit {

const QDate date_origin(1899, 12, 30);
constexpr double ms_per_day = 86400000.0;

// Date and time are handled apart throughout, so that no time zone or daylight-saving gap moves a
// time of day.
double value_of(const QDate& date, const QTime& time)
{
    const double days = double(date_origin.daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / ms_per_day;
    return days >= 0.0 ? days + fraction : days - fraction;
}

// An invalid date for values no calendar date answers to.
std::pair<QDate, QTime> date_and_time_of(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.0e7)
        return {QDate(), QTime(0, 0)};
    const double days = std::trunc(value);
    auto ms = static_cast<int64_t>(std::nearbyint(std::fabs(value - days) * ms_per_day));
    QDate date = date_origin.addDays(static_cast<qint64>(days));
    if (ms >= int64_t(ms_per_day)) {
        ms -= int64_t(ms_per_day);
        date = date.addDays(value >= 0.0 ? 1 : -1);
    }
    return {date, QTime::fromMSecsSinceStartOfDay(int(ms))};
}

// The format with day, month, hour, minute and second digits without a leading zero, which
// reads both forms.
QString lenient(QString format)
{
    for (const char* letter : {"d", "M", "H", "h", "m", "s"}) {
        const QString l = QString::fromLatin1(letter);
        format.replace(QRegularExpression(QStringLiteral("(?<!%1)%1%1(?!%1)").arg(l)), l);
    }
    return format;
}

}  // namespace date_time_unit
}  // namespace

double date_time_value(const QDateTime& moment)
{
    return date_time_unit::value_of(moment.date(), moment.time());
}

QDateTime date_time_from_value(double value)
{
    const auto [date, time] = date_time_unit::date_and_time_of(value);
    return QDateTime(date, time);
}

QString date_time_to_string(double value)
{
    const auto [date, time] = date_time_unit::date_and_time_of(value);
    QString text = date.toString(program_format_settings.short_date_format);
    if (time.msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + time.toString(program_format_settings.long_time_format);
    return text;
}

double date_time_from_string(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QString date_format = date_time_unit::lenient(program_format_settings.short_date_format);
    const QDate date_only = QDate::fromString(trimmed, date_format);
    if (date_only.isValid())
        return date_time_unit::value_of(date_only, QTime(0, 0));
    // The blank between date and time may be any blank of the text: date formats may hold blanks.
    for (qsizetype blank = trimmed.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = trimmed.indexOf(QLatin1Char(' '), blank + 1)) {
        const QDate date = QDate::fromString(trimmed.left(blank), date_format);
        if (!date.isValid())
            continue;
        for (const QString& format :
             {program_format_settings.long_time_format, program_format_settings.short_time_format}) {
            const QTime time = QTime::fromString(trimmed.mid(blank + 1).trimmed(), date_time_unit::lenient(format));
            if (time.isValid())
                return date_time_unit::value_of(date, time);
        }
    }
    throw conversion_error(text);
}
