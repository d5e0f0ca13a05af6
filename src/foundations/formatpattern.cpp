// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/formatpattern.h"

#include "foundations/valueformat.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace spotrel {

namespace {

// ---------------------------------------------------------------- date-time

constexpr double kMsPerDay = 86400000.0;
// Integer twin of kMsPerDay for the carry test on rounded milliseconds.
constexpr qint64 kMsPerDayInt = 86400000;
// 01.01.0001 and 31.12.9999: the calendar the classic patterns can write.
constexpr double kFirstDay = -693593.0;
// Exclusive bound: a value must lie below it.
constexpr double kLastDay = 2958466.0;

// Calendar date plus the time of day in fields, each within its normal range (hour 0–23), because
// SplitDateTime carries a full day of rounding into the date.
struct TDateTimeParts
{
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ms = 0;
};

// Whole part (towards zero) is the date, the absolute fraction the time of day,
// rounded to the millisecond before splitting so that no hour 24 appears.
std::optional<TDateTimeParts> SplitDateTime(double value)
{
    // Non-finite values and days outside the calendar give nullopt, which FormatDateTimePattern
    // turns into an empty text.
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay)
        return std::nullopt;
    const double whole = std::trunc(value);
    qint64 ms = static_cast<qint64>(std::nearbyint(std::abs(value - whole) * kMsPerDay));
    qint64 days = static_cast<qint64>(whole);
    // Rounding can reach a whole day: 1.9999999999 gives 86400000 ms, so the time becomes
    // 00:00:00.000 and the day moves to 2. For a negative value the day moves one further from
    // zero.
    if (ms >= kMsPerDayInt) {
        ms -= kMsPerDayInt;
        days += value < 0 ? -1 : 1;
    }
    TDateTimeParts parts;
    // Day 0 is 30.12.1899. Because the fraction is taken as absolute, -1.25 is 29.12.1899 at
    // 06:00.
    parts.date = QDate(1899, 12, 30).addDays(days);
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms / 60000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.ms = static_cast<int>(ms % 1000);
    return parts;
}

// Indexed by QDate::dayOfWeek() - 1, Monday first.
const std::array<QString, 7> &FixedShortDayNames()
{
    static const std::array<QString, 7> names = {
        QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
        QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
    return names;
}

const std::array<QString, 7> &FixedLongDayNames()
{
    static const std::array<QString, 7> names = {
        QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
        QStringLiteral("Sunday")};
    return names;
}

// Indexed by month - 1.
const std::array<QString, 12> &FixedShortMonthNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

const std::array<QString, 12> &FixedLongMonthNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

// ASCII letters only: just these update lastToken, which decides whether "m" means minutes.
bool IsLetter(QChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// ASCII upper-casing, so token letters compare case-insensitively without locale rules.
QChar UpperAscii(QChar ch)
{
    return ch >= u'a' && ch <= u'z' ? QChar(ch.unicode() - 32) : ch;
}

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1String what)
{
    return text.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// Appends the formatted pattern to m_out. Write recurses for the composite tokens (ddddd, t, c),
// so all of them share one output and one parts value.
class TDateTimeWriter
{
public:
    TDateTimeWriter(const TDateTimeParts &parts, TDateNames names)
        : m_parts(parts)
        , m_names(names)
    {
    }

    QString Result() const { return m_out; }

    void Write(QStringView pattern)
    {
        // Remembers the previous letter token so that "m" after "h" means minutes. Non-letters in
        // between leave it unchanged, as in "hh:mm".
        QChar lastToken;
        // Once an am/pm marker is seen or found ahead, every later hour in the pattern uses the
        // 12-hour clock.
        bool use12HourClock = false;
        qsizetype i = 0;
        const qsizetype size = pattern.size();
        while (i < size) {
            const QChar starter = pattern[i];
            QChar token = UpperAscii(starter);
            if (IsLetter(starter)) {
                // Minutes, not months, when the last letter before was an hour.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // A run counts repeats of the exact same character, so "dD" is two runs of one.
            qsizetype count = 1;
            while (i + count < size && pattern[i + count] == starter)
                ++count;
            switch (token.unicode()) {
            case u'Y':
                // One or two y give the last two digits; three or more give the full year padded
                // to four.
                if (count <= 2)
                    Number(m_parts.date.year() % 100, 2);
                else
                    Number(m_parts.date.year(), 4);
                i += count;
                break;
            case u'M':
                // m and mm are the month number padded to one or two digits, mmm the short name,
                // and four or more the long name.
                if (count <= 2)
                    Number(m_parts.date.month(), static_cast<int>(count));
                else
                    m_out += MonthName(count == 3);
                i += count;
                break;
            case u'N':
                // n, nn, and m right after an hour: minutes, padded to two digits for any run of
                // two or more.
                Number(m_parts.minute, count >= 2 ? 2 : 1);
                i += count;
                break;
            case u'D':
                // Five d write the short date; six or more write the long date.
                if (count <= 2)
                    Number(m_parts.date.day(), static_cast<int>(count));
                else if (count == 3)
                    m_out += DayName(true);
                else if (count == 4)
                    m_out += DayName(false);
                else if (count == 5)
                    Write(u"dd/mm/yyyy");
                else
                    WriteLongDate();
                i += count;
                break;
            case u'H': {
                // Looks ahead for an am/pm marker only while no earlier one was found.
                use12HourClock = use12HourClock || AmPmFollows(pattern, i + count);
                int hour = m_parts.hour;
                if (use12HourClock)
                    hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
                Number(hour, count >= 2 ? 2 : 1);
                i += count;
                break;
            }
            case u'S':
                Number(m_parts.second, count >= 2 ? 2 : 1);
                i += count;
                break;
            case u'Z':
                // Up to three digits: "z" writes 7 ms as "7", "zzz" as "007".
                Number(m_parts.ms, static_cast<int>(std::min<qsizetype>(count, 3)));
                i += count;
                break;
            case u'T':
                // Short and long time are the same in both name sets.
                Write(u"hh:nn:ss");
                i += count;
                break;
            case u'C':
                Write(u"dd/mm/yyyy");
                // The time part is left out only at exactly 00:00:00; milliseconds alone do not
                // bring it back.
                if (m_parts.hour != 0 || m_parts.minute != 0 || m_parts.second != 0) {
                    m_out += u' ';
                    Write(u"hh:nn:ss");
                }
                i += count;
                break;
            case u'A':
                // WriteAmPm reports how many pattern characters it used, since markers and "aaa"
                // span several.
                i += WriteAmPm(pattern, i, use12HourClock);
                break;
            case u'/':
                // The date separator is always written as ".".
                m_out += u'.';
                ++i;
                break;
            case u'\'':
            case u'"': {
                // Quoted text is copied without its quotes; an unclosed quote runs to the end of
                // the pattern.
                const qsizetype close = pattern.indexOf(starter, i + 1);
                const qsizetype end = close < 0 ? size : close;
                m_out += pattern.mid(i + 1, end - i - 1);
                i = close < 0 ? size : close + 1;
                break;
            }
            // Any other character, including ':' and unknown letters, is copied once.
            default:
                m_out += starter;
                ++i;
                break;
            }
        }
    }

private:
    void Number(int value, int digits)
    {
        // arg pads to at least digits characters with zeros but never cuts a longer value.
        m_out += QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
    }

    QString MonthName(bool shortName) const
    {
        const int month = m_parts.date.month();
        if (m_names == TDateNames::Fixed)
            return shortName ? FixedShortMonthNames()[month - 1] : FixedLongMonthNames()[month - 1];
        return QLocale(QLocale::Russian)
            .standaloneMonthName(month, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
    }

    QString DayName(bool shortName) const
    {
        const int day = m_parts.date.dayOfWeek();
        if (m_names == TDateNames::Fixed)
            return shortName ? FixedShortDayNames()[day - 1] : FixedLongDayNames()[day - 1];
        return QLocale(QLocale::Russian)
            .dayName(day, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
    }

    // The fixed names have no long date of their own, so the short date stands in for it.
    void WriteLongDate()
    {
        if (m_names == TDateNames::Fixed) {
            Write(u"dd/mm/yyyy");
            return;
        }
        // The genitive month name reads as a date: "1 мая 2024 г.".
        Number(m_parts.date.day(), 1);
        m_out += u' ';
        m_out += QLocale(QLocale::Russian).monthName(m_parts.date.month(), QLocale::LongFormat);
        m_out += u' ';
        Number(m_parts.date.year(), 4);
        m_out += QStringView(u" г.");
    }

    // An hour uses the 12-hour clock when the next "a" after it (outside quoted
    // text, before another hour) starts an am/pm marker.
    static bool AmPmFollows(QStringView pattern, qsizetype from)
    {
        // Tracks an open quote so that letters inside quoted text do not count.
        QChar quote;
        for (qsizetype i = from; i < pattern.size(); ++i) {
            const QChar ch = pattern[i];
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
                continue;
            }
            // A quote starts a skip. An h ends the search with false, because a marker after it
            // belongs to that later hour. The first a decides.
            if (ch == u'\'' || ch == u'"')
                quote = ch;
            else if (ch == u'h' || ch == u'H')
                return false;
            else if (ch == u'a' || ch == u'A')
                return StartsWithNoCase(pattern, i, QLatin1String("am/pm"))
                       || StartsWithNoCase(pattern, i, QLatin1String("a/p"))
                       || StartsWithNoCase(pattern, i, QLatin1String("ampm"));
        }
        return false;
    }

    // Returns the number of pattern characters used.
    qsizetype WriteAmPm(QStringView pattern, qsizetype at, bool &use12HourClock)
    {
        const bool afternoon = m_parts.hour >= 12;
        // Written as "AM/pm", this yields "AM" before noon and "pm" from noon on, since two
        // letters are copied from offset 0 or 3 of the pattern.
        if (StartsWithNoCase(pattern, at, QLatin1String("am/pm"))) {
            // Keeps the letter case the pattern was written in.
            m_out += pattern.mid(afternoon ? at + 3 : at, 2);
            use12HourClock = true;
            return 5;
        }
        // One letter, taken from offset 0 or 2 of "a/p".
        if (StartsWithNoCase(pattern, at, QLatin1String("a/p"))) {
            m_out += pattern[afternoon ? at + 2 : at];
            use12HourClock = true;
            return 3;
        }
        if (StartsWithNoCase(pattern, at, QLatin1String("ampm"))) {
            // Neither name set has am/pm texts: only the clock changes.
            use12HourClock = true;
            return 4;
        }
        // aaaa is tested before aaa so that four letters give the long day name.
        if (StartsWithNoCase(pattern, at, QLatin1String("aaaa"))) {
            m_out += DayName(false);
            return 4;
        }
        if (StartsWithNoCase(pattern, at, QLatin1String("aaa"))) {
            m_out += DayName(true);
            return 3;
        }
        // A lone a is copied as written.
        m_out += pattern[at];
        return 1;
    }

    TDateTimeParts m_parts;
    TDateNames m_names;
    QString m_out;
};

// ------------------------------------------------------------------- number

// A non-negative value as decimal digits: value = 0.d1d2d3… × 10^exponent.
// No trailing zeros; no digits at all is zero.
struct TDecimal
{
    // Significant digits only, without leading or trailing zeros.
    std::string digits;
    int exponent = 0;
};

// The shortest digits that read back as the same double: rounding then works
// on the number the user sees (0.125 → 0.13, 1.005 → 1.01), not on the
// binary neighbour below it.
TDecimal ShortestDecimal(double absValue)
{
    TDecimal result;
    if (absValue == 0.0)
        return result;
    char buffer[64];
    // to_chars in scientific format without a precision gives the shortest round-trip form. For
    // example, 1271.325 becomes "1.271325e+03", giving digits "1271325" and exponent 3 + 1 = 4,
    // that is 0.1271325 × 10^4.
    const auto converted =
        std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::scientific);
    const std::string text(buffer, converted.ptr);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            result.digits += text[i];
    result.exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDecimal(TDecimal &number, int keep)
{
    // Nothing to do for zero or when all digits are kept.
    if (number.digits.empty() || keep >= static_cast<int>(number.digits.size()))
        return;
    // A negative keep means the value lies below half of the last place kept: 0.001 at no places
    // has digits "1", exponent -2, keep -2, and becomes zero.
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    // Only the first dropped digit decides; the digits are the shortest form, so there is no
    // binary tail below it.
    const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // A carry clears trailing nines; if all were nines, the number becomes "1" one place
        // higher. 999.5 at no places gives digits "1", exponent 4, that is 1000; with keep 0, 0.6
        // likewise becomes 1.
        while (!number.digits.empty() && number.digits.back() == '9')
            number.digits.pop_back();
        if (number.digits.empty()) {
            number.digits = "1";
            ++number.exponent;
        } else {
            ++number.digits.back();
        }
    }
    // Restores the no-trailing-zeros rule.
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
}

// One element of a parsed section, in pattern order; only the fields for its kind are set.
struct TNumberToken
{
    enum Kind { Literal, IntDigit, Point, FracDigit, Exponent };
    Kind kind = Literal;
    QString text;            // Literal
    QChar exponentLetter;    // Exponent
    bool exponentPlus = false;
    int exponentDigits = 0;
};

// Placeholder and minimum digit counts drive rounding and padding in FormatSection; the tokens
// drive the output order.
struct TNumberLayout
{
    std::vector<TNumberToken> tokens;
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int minIntDigits = 0;
    int minFracDigits = 0;
    bool scientific = false;
    bool grouping = false; // a "," among the integer placeholders
};

TNumberLayout ParseSection(QStringView section)
{
    TNumberLayout layout;
    bool afterPoint = false;
    bool afterExponent = false;
    // Index of the first "0" among the integer placeholders: every placeholder from it to the
    // point must show a digit.
    int firstIntZero = -1;
    const qsizetype size = section.size();
    qsizetype i = 0;
    // Adjacent literals are merged into one token.
    auto literal = [&layout](QStringView text) {
        if (!layout.tokens.empty() && layout.tokens.back().kind == TNumberToken::Literal)
            layout.tokens.back().text += text;
        else
            layout.tokens.push_back({TNumberToken::Literal, text.toString(), {}, false, 0});
    };
    while (i < size) {
        const QChar ch = section[i];
        if (ch == u'\'' || ch == u'"') {
            const qsizetype close = section.indexOf(ch, i + 1);
            const qsizetype end = close < 0 ? size : close;
            literal(section.mid(i + 1, end - i - 1));
            i = close < 0 ? size : close + 1;
        } else if ((ch == u'0' || ch == u'#') && !afterExponent) {
            if (afterPoint) {
                ++layout.fracPlaceholders;
                if (ch == u'0')
                    layout.minFracDigits = layout.fracPlaceholders;
                layout.tokens.push_back({TNumberToken::FracDigit, {}, {}, false, 0});
            } else {
                if (ch == u'0' && firstIntZero < 0)
                    firstIntZero = layout.intPlaceholders;
                ++layout.intPlaceholders;
                layout.tokens.push_back({TNumberToken::IntDigit, {}, {}, false, 0});
            }
            ++i;
        } else if (ch == u'.' && !afterExponent) {
            // A second point adds no token and is dropped.
            if (!afterPoint)
                layout.tokens.push_back({TNumberToken::Point, {}, {}, false, 0});
            afterPoint = true;
            ++i;
        } else if (ch == u',' && !afterExponent) {
            // A comma before the point turns grouping on and writes nothing; after the point it is
            // dropped.
            if (!afterPoint)
                layout.grouping = true;
            ++i;
        } else if ((ch == u'E' || ch == u'e') && !afterExponent && i + 1 < size
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            // E or e counts as an exponent only when followed by + or -; otherwise it is a literal
            // letter. At most four zeros set the exponent width.
            TNumberToken token{TNumberToken::Exponent, {}, ch, section[i + 1] == u'+', 0};
            i += 2;
            while (i < size && section[i] == u'0' && token.exponentDigits < 4) {
                ++token.exponentDigits;
                ++i;
            }
            layout.tokens.push_back(token);
            layout.scientific = true;
            // Every character after the exponent is literal.
            afterExponent = true;
        } else {
            literal(section.mid(i, 1));
            ++i;
        }
    }
    // For "#,#00", firstIntZero is 2 of 4 placeholders, so at least two integer digits are shown:
    // 5 writes "05".
    layout.minIntDigits = firstIntZero < 0 ? 0 : layout.intPlaceholders - firstIntZero;
    return layout;
}

// Positions past the end of the string are zeros, which restores the trailing zeros TDecimal
// drops: digits "12" with exponent 4 read as "1200".
QString Digits(const std::string &digits, std::size_t from, std::size_t count)
{
    QString result;
    for (std::size_t i = from; i < from + count; ++i)
        result += i < digits.size() ? QLatin1Char(digits[i]) : QLatin1Char('0');
    return result;
}

// Formats |value| with one section; `isZero` tells whether it rounded to zero.
QString FormatSection(const TNumberLayout &layout, double absValue, QChar decimalSeparator,
                      QChar groupSeparator, bool &isZero)
{
    TDecimal number = ShortestDecimal(absValue);
    QString intDigits;
    QString fracDigits;
    int exponent = 0;
    // Rounds to the significant digits the placeholders hold, then places the point after
    // intPlaceholders digits. "0.00E+00" with 1234.5 keeps "123", exponent 4 - 1 = 3, giving
    // 1.23E+03.
    if (layout.scientific) {
        RoundDecimal(number, std::max(1, layout.intPlaceholders + layout.fracPlaceholders));
        if (!number.digits.empty()) {
            exponent = number.exponent - layout.intPlaceholders;
            intDigits = Digits(number.digits, 0, static_cast<std::size_t>(layout.intPlaceholders));
            fracDigits = Digits(number.digits, static_cast<std::size_t>(layout.intPlaceholders),
                                static_cast<std::size_t>(layout.fracPlaceholders));
        }
    } else {
        // Keeps digits up to fracPlaceholders places after the point: 0.125 with two places keeps
        // 0 + 2 digits and rounds to "13".
        RoundDecimal(number, number.exponent + layout.fracPlaceholders);
        if (number.exponent > 0 && !number.digits.empty())
            intDigits = Digits(number.digits, 0, static_cast<std::size_t>(number.exponent));
        for (int j = 0; j < layout.fracPlaceholders && !number.digits.empty(); ++j) {
            const int index = number.exponent + j;
            // Negative indexes are leading zeros after the point: 0.05 has digits "5", exponent
            // -1, so two places give "05".
            fracDigits += index >= 0 && index < static_cast<int>(number.digits.size())
                              ? QLatin1Char(number.digits[static_cast<std::size_t>(index)])
                              : QLatin1Char('0');
        }
    }
    // No digits left means the value rounded to zero; FormatFloatPattern uses this to switch
    // section and drop the sign.
    isZero = number.digits.empty();
    // Optional "#" places lose trailing zeros, then required "0" places are padded back.
    while (fracDigits.size() > layout.minFracDigits && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    if (fracDigits.size() < layout.minFracDigits)
        fracDigits += QString(layout.minFracDigits - fracDigits.size(), u'0');
    if (intDigits.size() < layout.minIntDigits)
        intDigits.prepend(QString(layout.minIntDigits - intDigits.size(), u'0'));

    QString out;
    // Integer digits beyond the placeholders are all written before the first placeholder, so no
    // integer digit is lost.
    const qsizetype excess = std::max<qsizetype>(0, intDigits.size() - layout.intPlaceholders);
    // No grouping in scientific form or when no separator is given, which is the default.
    const bool group = layout.grouping && !layout.scientific && !groupSeparator.isNull();
    // A separator follows each digit that has a multiple of three digits to its right: 1234567
    // with "#,##0" and a blank gives "1 234 567".
    const auto intDigit = [&](qsizetype index) {
        out += intDigits[index];
        const qsizetype fromRight = intDigits.size() - 1 - index;
        if (group && fromRight > 0 && fromRight % 3 == 0)
            out += groupSeparator;
    };
    int intIndex = 0;
    int fracIndex = 0;
    for (const TNumberToken &token : layout.tokens) {
        switch (token.kind) {
        case TNumberToken::Literal:
            out += token.text;
            break;
        case TNumberToken::IntDigit: {
            // Digits fill the placeholders from the point leftwards; the ones
            // that find no placeholder go in front of the first.
            if (intIndex == 0)
                for (qsizetype k = 0; k < excess; ++k)
                    intDigit(k);
            const qsizetype fromRight = layout.intPlaceholders - 1 - intIndex;
            // A placeholder left of all digits writes nothing, even a "0"; the required zeros were
            // already prepended to intDigits.
            if (fromRight < intDigits.size())
                intDigit(intDigits.size() - 1 - fromRight);
            ++intIndex;
            break;
        }
        case TNumberToken::Point:
            // With no integer placeholders, the integer digits go before the point: ".00" formats
            // 12.5 as "12.50".
            if (layout.intPlaceholders == 0)
                out += intDigits;
            // No separator without fraction digits: "0.##" formats 3 as "3".
            if (!fracDigits.isEmpty())
                out += decimalSeparator;
            break;
        case TNumberToken::FracDigit:
            if (fracIndex < fracDigits.size())
                out += fracDigits[fracIndex];
            ++fracIndex;
            break;
        case TNumberToken::Exponent:
            out += token.exponentLetter;
            // Minus for a negative exponent, plus only for E+; the width is at least one digit or
            // the number of zeros.
            if (exponent < 0)
                out += u'-';
            else if (token.exponentPlus)
                out += u'+';
            out += QStringLiteral("%1").arg(std::abs(exponent), std::max(1, token.exponentDigits),
                                            10, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

// Up to three sections split at ";" outside quoted text.
QList<QStringView> SplitSections(QStringView pattern)
{
    QList<QStringView> sections;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i];
        // A ";" inside quotes does not split.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u';') {
            sections << pattern.mid(start, i - start);
            start = i + 1;
        }
    }
    sections << pattern.mid(start);
    // Sections after the third are ignored; a pattern without ";" is one section.
    return sections.mid(0, 3);
}

} // namespace

QString FormatDateTimePattern(QStringView pattern, double dateTime, TDateNames names)
{
    const std::optional<TDateTimeParts> parts = SplitDateTime(dateTime);
    if (!parts)
        return {};
    TDateTimeWriter writer(*parts, names);
    writer.Write(pattern.isEmpty() ? QStringView(u"c") : pattern);
    return writer.Result();
}

QString FormatFloatPattern(QStringView pattern, double value, QChar decimalSeparator, QChar groupSeparator)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return FloatToText(value, decimalSeparator);
    const QList<QStringView> sections = SplitSections(pattern);
    auto usable = [&sections](int index) {
        return index < sections.size() && !sections[index].isEmpty();
    };
    // The zero section is the third when it is non-empty, else the first.
    const int zeroSection = usable(2) ? 2 : 0;
    int index = 0;
    // A negative value uses the second section only when it is non-empty; otherwise it uses the
    // first, and a minus is added below.
    if (value < 0 && usable(1))
        index = 1;
    else if (value == 0)
        index = zeroSection;
    // The chosen section can be empty, as in ";(0)" for a positive value; the general format is
    // used then.
    if (sections[index].isEmpty())
        return FloatToText(value, decimalSeparator);

    bool isZero = false;
    QString text = FormatSection(ParseSection(sections[index]), std::abs(value), decimalSeparator,
                                 groupSeparator, isZero);
    // A value that rounds to zero is written as zero, without the sign.
    if (isZero && index != zeroSection) {
        if (sections[zeroSection].isEmpty())
            return FloatToText(0.0, decimalSeparator);
        // For "0.0;(0.0);nil", -0.04 rounds to zero in the second section and is written with the
        // third section as "nil".
        return FormatSection(ParseSection(sections[zeroSection]), 0.0, decimalSeparator, groupSeparator,
                             isZero);
    }
    // Only the first section carries no sign of its own; a value rounded to
    // zero gets none either.
    if (value < 0 && index == 0 && !isZero)
        text.prepend(u'-');
    return text;
}

QString RoundedDecimalText(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    // The number format's own rounding, so that figures and the words and
    // parts of the same amount never disagree.
    QString pattern = QStringLiteral("0");
    // Two decimals build "0.00"; zero or negative decimals keep "0".
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, u'0');
    // Uses '.' as the separator and the default of no grouping.
    return FormatFloatPattern(pattern, value, u'.');
}

} // namespace spotrel
