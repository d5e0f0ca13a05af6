// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

using namespace spotrel;

TEST(ValueFormat, FloatToTextGeneralForm)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {2.5, "2,5"},
        {30, "30"},
        {0, "0"},
        {-12.5, "-12,5"},
        {double(0.1f), "0,100000001490116"},
        {0.1, "0,1"},
        {1.0 / 3, "0,333333333333333"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},
        {1e20, "1E20"},
        {0.5, "0,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value).toStdString(), c.text) << c.value;
    EXPECT_EQ(FloatToText(0.5, QLatin1Char('.')), u"0.5");
}

// Either separator is accepted, surrounding blanks are trimmed and an exponent is read. Inf, nan,
// a second separator, trailing letters and digit groups split by blanks are refused.
TEST(ValueFormat, TextToFloatAcceptsBothSeparators)
{
    EXPECT_DOUBLE_EQ(*TextToFloat(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(*TextToFloat(u" 12,5 "), 12.5);
    EXPECT_DOUBLE_EQ(*TextToFloat(u"-1,5E3"), -1500);
    EXPECT_DOUBLE_EQ(*TextToFloat(u"0,100000001490116"), 0.100000001490116);
    for (const auto *bad : {u"", u"abc", u"1.2.3", u"1,5x", u"inf", u"nan", u"1 000"})
        EXPECT_FALSE(TextToFloat(QStringView(bad)).has_value()) << QStringView(bad).toString().toStdString();
}

// A 0x or 0X prefix reads hex; a prefix with no digits after it is refused.
TEST(ValueFormat, Integers)
{
    EXPECT_EQ(TextToInteger(u"0x1F"), 31);
    EXPECT_EQ(TextToInteger(u"0X10"), 16);
    EXPECT_EQ(TextToInteger(u"-42"), -42);
    EXPECT_FALSE(TextToInteger(u"0x").has_value());
    EXPECT_FALSE(TextToInteger(u"12a").has_value());
    EXPECT_FALSE(TextToInteger(u"").has_value());
}

// Day 0 is 30 Dec 1899. Dates are written dd.MM.yyyy and read with or without leading zeros.
// Impossible dates and ISO order are refused.
TEST(ValueFormat, DatesAndStamps)
{
    const double may1 = DateToDays(QDate(2024, 5, 1));
    EXPECT_EQ(DateToText(may1), u"01.05.2024");
    EXPECT_EQ(TextToDate(u"1.5.2024"), may1);
    EXPECT_EQ(DateToDays(QDate(1899, 12, 30)), 0);
    EXPECT_FALSE(TextToDate(u"31.02.2024").has_value());
    EXPECT_FALSE(TextToDate(u"2024-05-01").has_value());
    EXPECT_EQ(StampToText(may1 + 0.5), u"01.05.2024 12:00:00");
    EXPECT_DOUBLE_EQ(*TextToStamp(u"01.05.2024 12:00:00"), may1 + 0.5);
    EXPECT_FALSE(TextToStamp(u"01.05.2024 25:00:00").has_value());
    // Just below a whole second must not show the second before.
    EXPECT_EQ(StampToText(may1 + 0.5 - 1e-12), u"01.05.2024 12:00:00");
}

// 0x0000FF is clRed, so red sits in the lowest byte. Values without a name are written as $ and
// eight hex digits. Decimal text is read as a 32-bit value, so -16777201 is 0xFF00000F, the value
// that is written as clBtnFace.
TEST(ValueFormat, ColoursRoundTrip)
{
    EXPECT_EQ(ColorToText(0xFFFFFF), u"clWhite");
    EXPECT_EQ(ColorToText(0x0000FF), u"clRed");
    EXPECT_EQ(ColorToText(0x123456), u"$00123456");
    EXPECT_EQ(ColorToText(0xFF00000F), u"clBtnFace");
    // Every standard name must survive a read and a write unchanged.
    for (const QString &name : StandardColorNames())
        EXPECT_EQ(ColorToText(*TextToColor(name)), name);
    EXPECT_EQ(TextToColor(u"clwhite"), 0xFFFFFFu);
    EXPECT_EQ(TextToColor(u"$00DDDDFF"), 0xDDDDFFu);
    EXPECT_EQ(TextToColor(u"16777215"), 0xFFFFFFu);
    EXPECT_EQ(TextToColor(u"-16777201"), 0xFF00000Fu);
    EXPECT_FALSE(TextToColor(u"clNoSuch").has_value());
}
