// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/valueformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace spotrel {

QString BoolToText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString BoolToMixedText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToBool(QStringView text)
{
    // Only "TRUE" in any case, with blanks around it, is true; "1", "yes" or an empty text give
    // false.
    return text.trimmed().compare(u"TRUE", Qt::CaseInsensitive) == 0;
}

std::optional<qint64> TextToInteger(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 v = 0;
    // "0x" and "$" need at least one character after them and are read in base 16; a value beyond
    // the qint64 range fails in toLongLong and gives nullopt.
    if (t.size() >= 3 && t.front() == u'0' && (t.at(1) == u'x' || t.at(1) == u'X')) {
        v = t.sliced(2).toLongLong(&ok, 16);
    } else if (t.size() >= 2 && t.front() == u'$') {
        v = t.sliced(1).toLongLong(&ok, 16);
    } else {
        // Only ASCII digits and one leading sign pass, so "1 2" or non-ASCII digits are refused
        // before toLongLong.
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+')))
                return std::nullopt;
        }
        v = t.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    return v;
}

QString FloatToText(double value)
{
    return FloatToText(value, QLatin1Char(','));
}

QString FloatToText(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, then the shortest form: fixed while the digits left
    // of the point fit in 15 and the value is at least 0.00001, else exponent form.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.ddddddddddddddde±xx
    // The absolute value is written with 15 significant digits and the sign is added later: 1234.5
    // gives "1.23450000000000e+03", so digits are "123450000000000" and the exponent is 3.
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(1, 1); // the point
    int exponent = e.mid(ePos + 1).toInt();
    // Trailing zeros go, but one digit always stays; "12345" remains of the example.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    if (value < 0)
        out += u'-';
    // Fixed form for exponents from -5 up to 14, exponent form outside that.
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            const qsizetype intDigits = exponent + 1;
            // With exponent 3 there are four integer digits. "12345" gives "1234,5", while "12" is
            // padded to "1200".
            if (digits.size() <= intDigits) {
                out += digits + QString(intDigits - digits.size(), u'0');
            } else {
                out += digits.left(intDigits) + decimalSeparator + digits.mid(intDigits);
            }
        } else {
            // 0.00012 has exponent -4 and digits "12": "0," then three zeros then "12" gives
            // "0,00012".
            out += u'0' + QString(decimalSeparator) + QString(-exponent - 1, u'0') + digits;
        }
    } else {
        // 1e20 gives "1E20" and 1.5e-7 gives "1,5E-7"; the exponent has no plus sign and no
        // leading zeros.
        out += digits.left(1);
        if (digits.size() > 1)
            out += decimalSeparator + digits.mid(1);
        out += u'E';
        if (exponent < 0)
            out += u'-';
        out += QString::number(std::abs(exponent));
    }
    return out;
}

std::optional<double> TextToFloat(QStringView text)
{
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    // Both comma and point are taken as the decimal separator. Text with both, such as "1,234.5",
    // turns into "1.234.5", which the pattern refuses.
    t.replace(u',', u'.');
    // One per thread: cards are read on several threads at once.
    thread_local const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Overflow such as "1e999" fails here and gives nullopt instead of an infinite value.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- dates

namespace {
// 30.12.1899 as a constant, not built at start-up: other files' globals (tables
// of dates, test fixtures) call these functions while the program starts, and a
// date built at start-up may not exist yet when they do.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
}

double DateToDays(QDate date)
{
    // An invalid date gives 0, the same value as the epoch itself.
    return date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
}

QDate DaysToDate(double days)
{
    // The small addition lets a value just under a whole number, left by floating arithmetic, land
    // on that day. A negative fraction floors to the earlier day: -0.5 gives 29.12.1899.
    return kEpoch.addDays(qint64(std::floor(days + 1e-9)));
}

double DateTimeToDays(const QDateTime &dateTime)
{
    const QTime t = dateTime.time();
    // The fraction is counted in milliseconds of the day, so 12:00 adds 0.5.
    const double frac = (t.msecsSinceStartOfDay()) / 86400000.0;
    return DateToDays(dateTime.date()) + frac;
}

QDateTime DaysToDateTime(double days)
{
    // Round to the millisecond first so 0.5 - epsilon does not show 11:59:59.
    const qint64 ms = qint64(std::llround(days * 86400000.0));
    const qint64 dayMs = 86400000;
    qint64 whole = ms / dayMs;
    qint64 rest = ms % dayMs;
    // C++ division truncates toward zero, so a negative remainder is moved into the previous day.
    // -0.25 gives ms -21600000, whole 0 and rest -21600000, which becomes rest 64800000 and whole
    // -1: 29.12.1899 18:00.
    if (rest < 0) {
        rest += dayMs;
        --whole;
    }
    return QDateTime(kEpoch.addDays(whole), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

double NowDays()
{
    return DateTimeToDays(QDateTime::currentDateTime());
}

QString DateToText(double date)
{
    // The date is taken after rounding to the millisecond, so a value a hair below a whole day
    // shows the next day.
    return DaysToDateTime(date).date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString StampToText(double stamp)
{
    return DaysToDateTime(stamp).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

namespace {

// Day, month and year of a "d.m.yyyy" text (two-digit years land within fifty
// years of today, as the classic date reader did).
std::optional<QDate> ParseDatePart(QStringView text)
{
    // Day and month take one or two digits and the year one to four; other separators or extra
    // text are refused.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int d = m.capturedView(1).toInt();
    const int mo = m.capturedView(2).toInt();
    int y = m.capturedView(3).toInt();
    // A year of one or two digits goes into the current century and is then moved by a hundred
    // years, so that it lies after fifty years ago and no later than fifty years ahead. Three or
    // four digits are taken as written.
    if (m.capturedView(3).size() <= 2) {
        const int now = QDate::currentDate().year();
        y += now - now % 100;
        if (y > now + 50)
            y -= 100;
        else if (y <= now - 50)
            y += 100;
    }
    // QDate refuses days that do not exist, such as 31.2, and a year of 0.
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> ParseTimePart(QStringView text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    // A missing seconds part counts as 0; QTime refuses hours above 23 and minutes or seconds
    // above 59.
    const QTime t(m.capturedView(1).toInt(), m.capturedView(2).toInt(),
                  m.capturedView(3).isEmpty() ? 0 : m.capturedView(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

std::optional<double> TextToDate(QStringView text)
{
    // Only a date is accepted here; a text with a time part fails.
    const auto d = ParseDatePart(text.trimmed());
    if (!d)
        return std::nullopt;
    return DateToDays(*d);
}

std::optional<double> TextToStamp(QStringView text)
{
    const QStringView t = text.trimmed();
    // The first blank splits date from time, and blanks before the time are trimmed. Without a
    // blank the stamp is midnight of that date; a blank followed by a bad time refuses the whole
    // text.
    const qsizetype blank = t.indexOf(u' ');
    const auto d = ParseDatePart(blank < 0 ? t : t.first(blank));
    if (!d)
        return std::nullopt;
    if (blank < 0)
        return DateToDays(*d);
    const auto time = ParseTimePart(t.sliced(blank + 1).trimmed());
    if (!time)
        return std::nullopt;
    return DateToDays(*d) + time->msecsSinceStartOfDay() / 86400000.0;
}

// ---------------------------------------------------------------- colours

namespace {

struct NamedColor
{
    const char *name;
    TColor value;
};

// The basic colours, a few extra named ones, and the system colours (whose
// value carries the palette index in the low byte and 0xFF in the high byte).
constexpr std::array<NamedColor, 52> kColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
}};

} // namespace

QString ColorToText(TColor color)
{
    // The first table entry with an equal value gives the name. Any other value is written as "$"
    // and eight upper-case hex digits.
    for (const auto &c : kColors)
        if (c.value == color)
            return QLatin1String(c.name);
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> TextToColor(QStringView text)
{
    const QStringView t = text.trimmed();
    // Names match ignoring case; anything else is read by TextToInteger, so decimal, "0x" and "$"
    // hex all work.
    for (const auto &c : kColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    const auto v = TextToInteger(t);
    // Both the signed and the unsigned 32-bit ranges are accepted, and a negative value wraps on
    // the cast: -1 gives 0xFFFFFFFF.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return TColor(quint32(*v));
}

QStringList StandardColorNames()
{
    QStringList out;
    // The names come in table order: basic colours, then the extra ones, then the system colours.
    for (const auto &c : kColors)
        out.append(QLatin1String(c.name));
    return out;
}

} // namespace spotrel
