// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/formatpattern.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace spotrel;

namespace {

double At(QDate date, int h, int m, int s, int ms = 0)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date))
           + (((h * 60 + m) * 60 + s) * 1000 + ms) / 86400000.0;
}

// Thursday 1 February 2024, 14:07:09.123: month, minute, day and hour all differ.
const double kMoment = At(QDate(2024, 2, 1), 14, 7, 9, 123);

} // namespace

TEST(FormatPattern, DateTimeLetters)
{
    const struct
    {
        const char16_t *pattern;
        const char *text;
    } cases[] = {
        {u"dd.mm.yyyy hh:nn:ss", "01.02.2024 14:07:09"},
        {u"d/m/yy", "1.2.24"},
        {u"yyyy-mm-dd", "2024-02-01"},
        {u"YYYY-MM-DD HH:NN", "2024-02-01 14:07"},
        {u"h:n:s", "14:7:9"},
        {u"z zzz", "123 123"},
        // Months, unless an hour came before with nothing but non-letters between.
        {u"hh:mm", "14:07"},
        {u"hh'h' mm", "14h 07"},
        {u"hh x mm", "14 x 02"},
        {u"mm.dd hh:mm:ss", "02.01 14:07:09"},
        {u"ddd, dddd, mmm, mmmm", "Thu, Thursday, Feb, February"},
        {u"ddddd", "01.02.2024"},
        {u"dddddd", "01.02.2024"},
        {u"t|tt", "14:07:09|14:07:09"},
        {u"c", "01.02.2024 14:07:09"},
        {u"", "01.02.2024 14:07:09"},
        {u"hh:nn am/pm", "02:07 pm"},
        {u"h:nn A/P", "2:07 P"},
        {u"hh:nn ampm", "02:07 "},
        {u"'dd' \"mm\" dd", "dd mm 01"},
        {u"'unterminated dd", "unterminated dd"},
        {u"Q#dd!", "Q#01!"},
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(FormatDateTimePattern(pattern, kMoment).toStdString(), c.text)
            << pattern.toStdString();
    }
}

TEST(FormatPattern, DateTimeEdges)
{
    const QDate date(2024, 2, 1);
    // "c" leaves out a midnight time, and milliseconds do not count as time.
    EXPECT_EQ(FormatDateTimePattern(u"c", At(date, 0, 0, 0)), QStringLiteral("01.02.2024"));
    EXPECT_EQ(FormatDateTimePattern(u"", At(date, 0, 0, 0, 500)), QStringLiteral("01.02.2024"));
    // A time alone is a date of 30.12.1899.
    EXPECT_EQ(FormatDateTimePattern(u"", 0.5), QStringLiteral("30.12.1899 12:00:00"));
    // Hours 0 and 12 on the 12-hour clock.
    EXPECT_EQ(FormatDateTimePattern(u"h AM/PM", At(date, 0, 30, 0)), QStringLiteral("12 AM"));
    EXPECT_EQ(FormatDateTimePattern(u"h AM/PM", At(date, 12, 30, 0)), QStringLiteral("12 PM"));
    // An am/pm after another hour does not change this one.
    EXPECT_EQ(FormatDateTimePattern(u"hh hh am/pm", At(date, 15, 0, 0)), QStringLiteral("15 03 pm"));
    // Rounding to the millisecond carries into the next day.
    EXPECT_EQ(FormatDateTimePattern(u"dd.mm.yyyy hh:nn:ss.zzz", At(date, 23, 59, 59, 999) + 0.6 / 86400000),
              QStringLiteral("02.02.2024 00:00:00.000"));
    EXPECT_TRUE(FormatDateTimePattern(u"yyyy", 1e12).isEmpty());
    EXPECT_TRUE(FormatDateTimePattern(u"yyyy", std::nan("")).isEmpty());
}

TEST(FormatPattern, SystemNamesAreRussian)
{
    EXPECT_EQ(FormatDateTimePattern(u"ddd dddd mmm mmmm", kMoment, TDateNames::System),
              QStringLiteral("чт четверг февр. февраль"));
    EXPECT_EQ(FormatDateTimePattern(u"dddddd (dddd)", kMoment, TDateNames::System),
              QStringLiteral("1 февраля 2024 г. (четверг)"));
}

TEST(FormatPattern, NumberPatterns)
{
    const struct
    {
        const char16_t *pattern;
        double value;
        const char *text;
    } cases[] = {
        // Rounding is half away from zero, on the digits the value is written with.
        {u"0", 2.5, "3"},
        {u"0", -2.5, "-3"},
        {u"0.00", 0.125, "0,13"},
        {u"0.00", 1.005, "1,01"},
        {u"0.0", 99.96, "100,0"},
        {u"0.00", 12, "12,00"},
        // Optional digits.
        {u"#.##", 0.5, ",5"},
        {u"#", 0, ""},
        {u"0.##", 1, "1"},
        {u"0.0#", 1.2, "1,2"},
        {u"0.0#", 1.256, "1,26"},
        {u"#0.#", 0.04, "0"},
        // Width, excess digits and literal text among the digits.
        {u"000", 7, "007"},
        {u"00", 123, "123"},
        {u"0-00", 1234, "12-34"},
        {u"0 'sec'", 12, "12 sec"},
        {u"\"#\"0", 5, "#5"},
        {u"0 s;x", 30, "30 s"},
        // Grouping has no separator in the fixed settings.
        {u"#,##0", 1234567, "1234567"},
        {u"#,##0.00", -1234.5, "-1234,50"},
        // Scientific.
        {u"0.00E+00", 1234.5, "1,23E+03"},
        {u"0.00E-00", 0.00123, "1,23E-03"},
        {u"0.00E-00", 1234.5, "1,23E03"},
        {u"00.0e+0", 1234.5, "12,3e+2"},
        {u"0.0E+00", 0, "0,0E+00"},
        {u"0.0E+0", 9.96, "1,0E+1"},
        // Sections: positive;negative;zero.
        {u"0;(0)", -5, "(5)"},
        {u"0;(0);'zero'", 0, "zero"},
        {u"0;(0);'zero'", 0.2, "zero"},
        {u"0;(0)", -0.2, "0"},
        {u"0", -0.2, "0"},
        {u"0;;'zero'", -3, "-3"},
        {u"'a;b' 0;neg", 1, "a;b 1"},
        // The general format for an empty pattern or an empty chosen section.
        {u"", 2.5, "2,5"},
        {u";0", 2.5, "2,5"},
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(FormatFloatPattern(pattern, c.value).toStdString(), c.text)
            << pattern.toStdString() << " with " << c.value;
    }
    EXPECT_EQ(FormatFloatPattern(u"0.00", 3.14159, u'.'), QStringLiteral("3.14"));
}

TEST(FormatPattern, GroupsThousandsWithTheSeparatorGiven)
{
    const struct
    {
        const char16_t *pattern;
        double value;
        const char *text;
    } cases[] = {
        {u"#,##0.00", 84600, "84 600,00"},
        {u"#,##0.00", 5006670896.64, "5 006 670 896,64"},
        {u"#,##0.00", -1234.5, "-1 234,50"},
        {u"#,##0.00", 999.995, "1 000,00"}, // rounding carries into a new group
        {u"#,##0.00", 999.99, "999,99"},
        {u"#,##0.00", 0.5, "0,50"},
        {u"#,##0", 1e21, "1 000 000 000 000 000 000 000"},
        {u"0,000", 1234567, "1 234 567"},            // anywhere among the integer digits
        {u"#,##0 'руб.'", 1500, "1 500 руб."},
        {u"0.00,00", 1234.5, "1234,5000"},           // after the point it groups nothing
        {u"#,##0.00E+00", 1234567, "1234,57E+03"},   // nor in scientific form
        {u"0.00", 1234567, "1234567,00"},            // only where the pattern asks
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(FormatFloatPattern(pattern, c.value, u',', u' ').toStdString(), c.text)
            << pattern.toStdString() << " with " << c.value;
    }
}
