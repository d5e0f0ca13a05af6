// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/timetext.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace spotrel;

namespace {

// Times in these tests are fractions of a day stored as doubles, so a count of seconds is divided
// by the 86400 seconds of a day; for example, 43200 s gives 0.5.
double Seconds(double s)
{
    return s / 86400.0;
}

// Adds the parts up in seconds before converting; for example, Hms(1, 5, 30) is 3930 s, or about
// 0.0454861 of a day.
double Hms(int h, int m, double s)
{
    return Seconds(h * 3600 + m * 60 + s);
}

// Turns the text into a std::string so that gtest prints both sides readably when a comparison
// fails.
std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// Counts days from 30 Dec 1899, so Day(1899, 12, 31) is 1. The whole part of a stamp is then a
// date and the fraction is the time of day.
double Day(int y, int m, int d)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

} // namespace

TEST(TimeText, RoundingHelpersTakeHalvesToTheEvenNeighbour)
{
    // 1/256 day is exactly 337.5 s, 3/256 day exactly 1012.5 s; 1/2048 day
    // exactly 42187.5 ms: no binary noise decides the tie.
    EXPECT_EQ(SecondsOf(1.0 / 256), 338);
    EXPECT_EQ(SecondsOf(3.0 / 256), 1012);
    EXPECT_DOUBLE_EQ(RoundToSecond(3.0 / 256) * 86400, 1012);
    EXPECT_DOUBLE_EQ(RoundToMs(1.0 / 2048) * 86400000, 42188);
    EXPECT_DOUBLE_EQ(RoundToMs(3.0 / 2048) * 86400000, 126562);
    EXPECT_EQ(SecondsOf(FromSeconds(59.4)), 59);
    EXPECT_EQ(SecondsOf(FromSeconds(-59.6)), -60);

    // SameTime treats 0.9 ms as no difference and 1.1 ms as a difference, whichever argument comes
    // first, so its tolerance lies between the two.
    EXPECT_TRUE(SameTime(Seconds(10), Seconds(10.0009)));
    EXPECT_FALSE(SameTime(Seconds(10), Seconds(10.0011)));
    EXPECT_TRUE(SameTime(Seconds(10.0009), Seconds(10)));
}

// The whole part of a value up to 1000 is written as a "[n]" day prefix. Larger whole parts, such
// as 1001.25 or a real date, show only the clock. A negative quarter day shows 06:00:00 with no
// prefix.
TEST(TimeText, TimeTextForms)
{
    const struct
    {
        double t;
        const char *text;
    } cases[] = {
        {0, "00:00:00"},
        {1.5, "[1] 12:00:00"},
        {1001.25, "06:00:00"},
        {1000.25, "[1000] 06:00:00"},
        {Hms(23, 59, 59.4), "23:59:59"},
        {Hms(12, 34, 56.5), "12:34:56"}, // milliseconds are dropped, not rounded up
        // The fraction rounds up to a whole day: the day is carried, not lost.
        {Hms(23, 59, 59.9996), "[1] 00:00:00"},
        {Day(2024, 5, 1) + Hms(8, 0, 0), "08:00:00"},
        {-0.25, "06:00:00"},
    };
    // Each failure prints the input value so the failing row can be found.
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(TimeText(c.t)), c.text) << c.t;
}

// Under an hour only minutes and seconds are shown, and hours appear from 3600 s on. Fraction
// digits follow a comma. The whole-second rounding at 59.9996 s still carries into the minute
// (01:00), and 1001 days plus 45 s loses its day part just as TimeText does.
TEST(TimeText, DurationTextForms)
{
    const struct
    {
        double t;
        int digits;
        const char *text;
    } cases[] = {
        {Seconds(45), 0, "00:45"},
        {Seconds(59.4), 0, "00:59"},
        {Seconds(59.4), 1, "00:59,4"},
        {Seconds(3600), 0, "01:00:00"},
        {Hms(1, 2, 3.4), 1, "01:02:03,4"},
        {Seconds(26 * 3600), 0, "[1] 02:00:00"},
        {1 + Seconds(45), 0, "[1] 00:00:45"}, // a whole day always shows the hours
        {Seconds(1.23456), 3, "00:01,235"},
        {Seconds(0.99), 1, "00:00,9"}, // the fraction is cut, not rounded
        {Seconds(59.9996), 0, "01:00"},
        {1001 + Seconds(45), 0, "00:45"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(DurationText(c.t, c.digits)), c.text) << c.t << " digits " << c.digits;
}

// One number is seconds, two fields are minutes:seconds and three are hours:minutes:seconds.
// Either comma or dot starts the fraction, and the day prefix may use brackets or parentheses. A
// non-numeric prefix such as "[x]" adds nothing, surrounding blanks are trimmed, and empty text
// reads as zero instead of failing.
TEST(TimeText, ParseTimeTextReadsEveryForm)
{
    const struct
    {
        const char16_t *text;
        double t;
    } cases[] = {
        {u"", 0},
        {u"5", Seconds(5)},
        {u"45", Seconds(45)},
        {u"5:30", Hms(0, 5, 30)},
        {u"05:30", Hms(0, 5, 30)},
        {u"1:05", Hms(0, 1, 5)},
        {u"1:05:30", Hms(1, 5, 30)},
        {u"23:59:59", Hms(23, 59, 59)},
        {u"30,5", Seconds(30.5)},
        {u"30.5", Seconds(30.5)},
        {u"30,", Seconds(30)},
        {u"00:59,4", Seconds(59.4)},
        {u"01:02:03,45", Hms(1, 2, 3.45)},
        {u"01:02:03,456", Hms(1, 2, 3.456)},
        {u"[1] 02:00:00", 1 + Hms(2, 0, 0)},
        {u"(1) 02:00:00", 1 + Hms(2, 0, 0)},
        {u"[12] 00:45", 12 + Seconds(45)},
        {u"[x] 00:00:10", Seconds(10)},
        {u" 12:00:00 ", 0.5},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<double> t = ParseTimeText(text);
        // ASSERT rather than EXPECT, because the next line dereferences the optional and must not
        // run on an empty one.
        ASSERT_TRUE(t.has_value()) << Utf8(text);
        // Compared through SameTime because values like 3.456 s have no exact binary day fraction.
        // A failure is reported in seconds for readability.
        EXPECT_TRUE(SameTime(*t, c.t)) << Utf8(text) << ": " << *t * 86400 << " s";
    }
}

// Refused inputs include fields out of range (24 h, 60 min, 60 s), more than three fraction
// digits, a leading comma, a sign, an unclosed prefix, and a prefix with no time after it.
TEST(TimeText, ParseTimeTextRejectsWhatIsNoTime)
{
    for (const char16_t *text : {u"99:99", u"24:00:00", u"12:60:00", u"00:00:60", u"abc", u"1:2x",
                                 u"[1 02:00:00", u"01:00:00,1234", u"1,2,3", u",5", u"-5", u"[1]"})
        EXPECT_FALSE(ParseTimeText(QString::fromUtf16(text)).has_value())
            << Utf8(QString::fromUtf16(text));
}

TEST(TimeText, WrittenFormsReadBack)
{
    // With three digits DurationText keeps milliseconds, so even 23:59:59.999 and a three-day
    // value must read back within SameTime's tolerance.
    for (const double t : {0.0, Seconds(0.5), Hms(0, 59, 59.9), Hms(1, 0, 0), Hms(23, 59, 59.999),
                           3 + Hms(4, 5, 6.789)})
        EXPECT_TRUE(SameTime(*ParseTimeText(DurationText(t, 3)), t)) << Utf8(DurationText(t, 3));
    // TimeText drops milliseconds, so only whole seconds are tried. 1000 days plus 1 s reads back
    // because the "[1000]" prefix is still written at that value.
    for (const double t : {0.0, Hms(0, 0, 1), Hms(23, 59, 59), 1000 + Hms(0, 0, 1)})
        EXPECT_TRUE(SameTime(*ParseTimeText(TimeText(t)), t)) << Utf8(TimeText(t));
}

TEST(TimeText, DatesClockAndWeekDays)
{
    EXPECT_EQ(Utf8(AnyTimeText()), "--:--:--");
    // The 0.75 day fraction must not move the date.
    EXPECT_EQ(Utf8(ArchiveDateText(Day(2024, 5, 1) + 0.75)), "2024-05-01");
    // 1 May 2024 was a Wednesday.
    EXPECT_EQ(ClockLine(Day(2024, 5, 1) + Hms(12, 3, 4.4)),
              QStringLiteral(" - (среда) 01.05.2024 12:03:04"));

    const QStringList expected = {
        QStringLiteral("Понедельник"), QStringLiteral("Вторник"), QStringLiteral("Среда"),
        QStringLiteral("Четверг"),     QStringLiteral("Пятница"), QStringLiteral("Суббота"),
        QStringLiteral("Воскресенье")};
    EXPECT_EQ(WeekDayNames(), expected);
    // Both calls must give the same address, so WeekDayNames hands out one shared list instead of
    // building a new one each time.
    EXPECT_EQ(&WeekDayNames(), &WeekDayNames());
    // Day numbers are 1-based with Monday first; 0 and 8 fall outside and give empty text.
    EXPECT_EQ(WeekDayName(1), expected.front());
    EXPECT_EQ(WeekDayName(7), expected.back());
    EXPECT_TRUE(WeekDayName(0).isEmpty());
    EXPECT_TRUE(WeekDayName(8).isEmpty());
    EXPECT_EQ(ShortWeekDayName(3), QStringLiteral("Ср"));
}
