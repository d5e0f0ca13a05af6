// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/timetext.h"

#include "foundations/translation.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMsPerDay = 86400000.0;
constexpr qint64 kMsPerDayInt = 86400000;
// Beyond this many whole days a value is no play time and gets no day prefix.
constexpr qint64 kMaxPrefixDays = 1000;

// std::nearbyint honours the current rounding mode, which nobody in the
// program changes from round-to-nearest-even.
double RoundHalfEven(double value)
{
    // Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4, so a value exactly halfway
    // between two milliseconds or seconds does not always go up.
    return std::nearbyint(value);
}

// A time split by SplitDayAndMs: days is signed, and msOfDay is always below one full day, from 0
// to 86399999.
struct TDayAndMs
{
    qint64 days = 0;
    qint64 msOfDay = 0;
};

// The whole days (truncated towards zero) and the milliseconds of the time of
// day. The fraction is rounded before it is split off, so 23:59:59.9996 becomes
// the next day's 00:00:00 instead of a day lost or an hour 24.
TDayAndMs SplitDayAndMs(double t)
{
    // NaN and infinities give zero days at midnight, so callers never see a garbage day count or
    // clock.
    if (!std::isfinite(t))
        return {};
    const double whole = std::trunc(t);
    // The fraction is taken without its sign, so -1.25 gives days -1 and msOfDay 21600000 (06:00):
    // a negative value shows its size, not a calendar time.
    qint64 ms = static_cast<qint64>(RoundHalfEven(std::abs(t - whole) * kMsPerDay));
    // Magnitudes of 1e15 days or more count as zero days; only the fraction is kept.
    qint64 days = std::abs(whole) < 1e15 ? static_cast<qint64>(whole) : 0;
    // For example 0.9999999999 days is 86399999.99 ms, which rounds to 86400000; this branch makes
    // it day 1 at 0 ms.
    if (ms >= kMsPerDayInt) {
        ms -= kMsPerDayInt;
        // A negative value carries away from zero, so -0.9999999999 gives day -1 at 0 ms.
        days += t < 0 ? -1 : 1;
    }
    return {days, ms};
}

QString TwoDigits(qint64 value)
{
    // Pads to at least two digits; larger values such as 100 keep all their digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString HmsText(qint64 msOfDay)
{
    // Milliseconds are truncated here: 1999 ms shows as second 1. Because msOfDay is under a day,
    // hours stay within 0..23.
    const qint64 seconds = msOfDay / 1000;
    return TwoDigits(seconds / 3600) + QLatin1Char(':') + TwoDigits(seconds / 60 % 60)
           + QLatin1Char(':') + TwoDigits(seconds % 60);
}

QString DayPrefix(qint64 days)
{
    // For example 3 gives "[3] ".
    return QLatin1Char('[') + QString::number(days) + QStringLiteral("] ");
}

QDate DateOfDays(qint64 days)
{
    // Day 0 is 30.12.1899, the epoch of every stored time, so day 2 is 01.01.1900.
    return QDate(1899, 12, 30).addDays(days);
}

QString UpperFirst(QString text)
{
    // Only the first character is changed; the rest keeps its case.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The only text forms the reader converts after completion:
// "h:m:s" with one or more digits each, and optionally "," and three digits.
std::optional<qint64> ConvertClockText(QStringView text)
{
    const QStringView clock = text.trimmed();
    const qsizetype comma = clock.indexOf(QLatin1Char(','));
    const QStringView hms = comma < 0 ? clock : clock.left(comma);
    const QList<QStringView> parts = hms.split(QLatin1Char(':'));
    // Exactly two colons are needed; shortened forms such as "1:05" only pass because
    // ParseTimeText pads them first.
    if (parts.size() != 3)
        return std::nullopt;
    qint64 values[3] = {};
    const qint64 limits[3] = {24, 60, 60};
    for (int i = 0; i < 3; ++i) {
        const QStringView part = parts[i];
        // Nine digits at most keeps toLongLong in range. Spaces inside a part are not digits, so "
        // 5" fails.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar ch : part)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
        values[i] = part.toLongLong();
        // Hours must be below 24, minutes and seconds below 60.
        if (values[i] >= limits[i])
            return std::nullopt;
    }
    qint64 ms = 0;
    if (comma >= 0) {
        const QStringView fraction = clock.mid(comma + 1);
        // The fraction must have exactly three digits; ParseTimeText pads shorter ones, and
        // "30,5000" fails.
        if (fraction.size() != 3)
            return std::nullopt;
        for (const QChar ch : fraction)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
        ms = fraction.toLongLong();
    }
    // For example 1:02:03,450 gives ((1*60+2)*60+3)*1000+450 = 3723450 ms.
    return ((values[0] * 60 + values[1]) * 60 + values[2]) * 1000 + ms;
}

} // namespace

double RoundToMs(double t)
{
    // Scales to milliseconds, rounds, and scales back; the double result is only as close to a
    // whole millisecond as a double allows.
    return RoundHalfEven(t * kMsPerDay) / kMsPerDay;
}

double RoundToSecond(double t)
{
    return RoundHalfEven(t * kSecondsPerDay) / kSecondsPerDay;
}

qint64 SecondsOf(double t)
{
    // For example 0.5 days gives 43200 seconds.
    return static_cast<qint64>(RoundHalfEven(t * kSecondsPerDay));
}

double FromSeconds(double seconds)
{
    return seconds / kSecondsPerDay;
}

bool SameTime(double a, double b)
{
    // The difference must be strictly below one millisecond in days.
    return std::abs(a - b) < 1.0 / kMsPerDay;
}

QString TimeText(double t)
{
    const TDayAndMs split = SplitDayAndMs(t);
    const QString clock = HmsText(split.msOfDay);
    // 1.5 gives "[1] 12:00:00". Negative days and more than 1000 days get no prefix, so 1001.5
    // gives just "12:00:00".
    if (split.days > 0 && split.days <= kMaxPrefixDays)
        return DayPrefix(split.days) + clock;
    return clock;
}

QString DurationText(double t, int digits)
{
    const TDayAndMs split = SplitDayAndMs(t);
    const qint64 days = split.days > 0 && split.days <= kMaxPrefixDays ? split.days : 0;
    const qint64 seconds = split.msOfDay / 1000;
    QString text;
    // Under an hour with no prefix days the short form is used: 90 seconds gives "01:30", and 5400
    // seconds gives "01:30:00".
    if (seconds / 3600 != 0 || days > 0)
        text = HmsText(split.msOfDay);
    else
        text = TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(seconds % 60);
    // Negative digit counts give no fraction, and counts above three give three.
    digits = std::clamp(digits, 0, 3);
    if (digits > 0) {
        const QString zzz = QStringLiteral("%1").arg(split.msOfDay % 1000, 3, 10, QLatin1Char('0'));
        // The digits are cut, not rounded: 678 ms with two digits gives ",67".
        text += QLatin1Char(',') + zzz.left(digits);
    }
    // The prefix is added last so that the long "hh:nn:ss" form was already chosen for any day
    // count.
    if (days > 0)
        text.prepend(DayPrefix(days));
    return text;
}

std::optional<double> ParseTimeText(QStringView input)
{
    QString text = input.trimmed().toString();
    // Empty input is zero, not an error.
    if (text.isEmpty())
        return 0.0;
    // "." and "," are both accepted as the fraction mark.
    text.replace(QLatin1Char('.'), QLatin1Char(','));

    qint64 days = 0;
    if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('('))) {
        const QChar closing = text.front() == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char(')');
        // A day prefix in "[" or "(" with no closing bracket is an error.
        const qsizetype end = text.indexOf(closing);
        if (end < 0)
            return std::nullopt;
        bool ok = false;
        const qint64 count = QStringView(text).mid(1, end - 1).trimmed().toLongLong(&ok);
        // A day count that is no number (or a negative one) counts as no days.
        days = ok && count > 0 ? count : 0;
        // The clock is whatever follows the closing bracket, trimmed.
        text = text.mid(end + 1).trimmed();
    }

    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype lead = comma < 0 ? text.size() : comma;
    // Pads the part before the comma from the left with "00:00:00": "5" becomes "00:00:05", "1:05"
    // becomes "00:01:05", and "30,5" becomes "00:00:30,5".
    if (lead >= 1 && lead < 8)
        text.prepend(QStringLiteral("00:00:00").left(8 - lead));
    if (comma >= 0) {
        // The comma is searched again because the padding moved it; "00:00:30,5" then gets "00"
        // appended to give ",500".
        const qsizetype fractionDigits = text.size() - text.indexOf(QLatin1Char(',')) - 1;
        if (fractionDigits < 3)
            text += QString(3 - fractionDigits, QLatin1Char('0'));
    }

    const std::optional<qint64> ms = ConvertClockText(text);
    if (!ms)
        return std::nullopt;
    // "(1) 02:00:00" gives 7200000 ms, which is 0.0833 days, plus the whole day 1, rounded to the
    // millisecond.
    return RoundToMs(static_cast<double>(*ms) / kMsPerDay + static_cast<double>(days));
}

QString AnyTimeText()
{
    return QStringLiteral("--:--:--");
}

QString ArchiveDateText(double date)
{
    // Days are truncated towards zero, so -0.5 gives day 0, that is 1899-12-30.
    return DateOfDays(SplitDayAndMs(date).days).toString(QStringLiteral("yyyy-MM-dd"));
}

QString ClockLine(double now)
{
    const TDayAndMs split = SplitDayAndMs(now);
    const QDate date = DateOfDays(split.days);
    // The long day name, as the clock always showed it: lower case in Russian.
    // The message table gives the seven names in the program's language.
    const QStringList names = Translate(u"ClockDayNames").split(QLatin1Char(';'));
    // Before InitTranslation, Translate answers with the key itself, which splits into one name,
    // so the Russian locale's names are used. A translation whose list does not have exactly seven
    // names falls back in the same way.
    const QString dayName = names.size() == 7 ? names.at(date.dayOfWeek() - 1).trimmed()
                                              : QLocale(QLocale::Russian).dayName(date.dayOfWeek(), QLocale::LongFormat);
    return QStringLiteral(" - (") + dayName + QStringLiteral(") ")
           + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + HmsText(split.msOfDay);
}

const QStringList &WeekDayNames()
{
    // Built once on the first call. The standalone forms are taken, not the forms used inside a
    // date.
    static const QStringList names = [] {
        const QLocale russian(QLocale::Russian);
        QStringList list;
        for (int day = 1; day <= 7; ++day)
            list << UpperFirst(russian.standaloneDayName(day, QLocale::LongFormat));
        return list;
    }();
    return names;
}

QString WeekDayName(int day1to7)
{
    // Out-of-range days give an empty name before the list is indexed.
    if (day1to7 < 1 || day1to7 > 7)
        return {};
    return WeekDayNames().at(day1to7 - 1);
}

QString ShortWeekDayName(int day1to7)
{
    // A separate list built once in the same way. The range check comes after it, so even a first
    // call with a bad day builds it.
    static const QStringList names = [] {
        const QLocale russian(QLocale::Russian);
        QStringList list;
        for (int day = 1; day <= 7; ++day)
            list << UpperFirst(russian.standaloneDayName(day, QLocale::ShortFormat));
        return list;
    }();
    if (day1to7 < 1 || day1to7 > 7)
        return {};
    return names.at(day1to7 - 1);
}

} // namespace spotrel
