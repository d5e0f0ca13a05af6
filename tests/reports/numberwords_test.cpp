// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/numberwords.h"

#include "foundations/formatpattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// One integer and the sentence expected for it in each language; each sentence starts with a
// capital letter.
struct TNumberCase
{
    qint64 Value;
    const char16_t *Russian;
    const char16_t *English;
};

// English joins tens and units with a hyphen and writes no "and" after hundred. The rows reach
// every scale word up to quintillion and both qint64 limits; the minimum's magnitude, ending in
// 808, is one more than the maximum's, so that row checks a value whose negation overflows qint64.
const TNumberCase kNumbers[] = {
    {0, u"Ноль", u"Zero"},
    {1, u"Один", u"One"},
    {2, u"Два", u"Two"},
    {5, u"Пять", u"Five"},
    {11, u"Одиннадцать", u"Eleven"},
    {12, u"Двенадцать", u"Twelve"},
    {19, u"Девятнадцать", u"Nineteen"},
    {20, u"Двадцать", u"Twenty"},
    {21, u"Двадцать один", u"Twenty-one"},
    {40, u"Сорок", u"Forty"},
    {99, u"Девяносто девять", u"Ninety-nine"},
    {100, u"Сто", u"One hundred"},
    {101, u"Сто один", u"One hundred one"},
    {110, u"Сто десять", u"One hundred ten"},
    {111, u"Сто одиннадцать", u"One hundred eleven"},
    {200, u"Двести", u"Two hundred"},
    {300, u"Триста", u"Three hundred"},
    {999, u"Девятьсот девяносто девять", u"Nine hundred ninety-nine"},
    {1000, u"Одна тысяча", u"One thousand"},
    {1001, u"Одна тысяча один", u"One thousand one"},
    {2000, u"Две тысячи", u"Two thousand"},
    {5000, u"Пять тысяч", u"Five thousand"},
    {11000, u"Одиннадцать тысяч", u"Eleven thousand"},
    {21000, u"Двадцать одна тысяча", u"Twenty-one thousand"},
    {12345, u"Двенадцать тысяч триста сорок пять", u"Twelve thousand three hundred forty-five"},
    {1000000, u"Один миллион", u"One million"},
    {2000000, u"Два миллиона", u"Two million"},
    {5000000, u"Пять миллионов", u"Five million"},
    {1234567, u"Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь",
     u"One million two hundred thirty-four thousand five hundred sixty-seven"},
    {1000000000, u"Один миллиард", u"One billion"},
    {3000000000000, u"Три триллиона", u"Three trillion"},
    {1000000000000000, u"Один квадриллион", u"One quadrillion"},
    {1000000000000000000, u"Один квинтиллион", u"One quintillion"},
    {std::numeric_limits<qint64>::max(),
     u"Девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два триллиона "
     u"тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот семьдесят пять "
     u"тысяч восемьсот семь",
     u"Nine quintillion two hundred twenty-three quadrillion three hundred seventy-two trillion "
     u"thirty-six billion eight hundred fifty-four million seven hundred seventy-five thousand "
     u"eight hundred seven"},
    {std::numeric_limits<qint64>::min(),
     u"Минус девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два "
     u"триллиона тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот "
     u"семьдесят пять тысяч восемьсот восемь",
     u"Minus nine quintillion two hundred twenty-three quadrillion three hundred seventy-two "
     u"trillion thirty-six billion eight hundred fifty-four million seven hundred seventy-five "
     u"thousand eight hundred eight"},
    {-1, u"Минус один", u"Minus one"},
    {-1234, u"Минус одна тысяча двести тридцать четыре",
     u"Minus one thousand two hundred thirty-four"},
    {-2000000, u"Минус два миллиона", u"Minus two million"},
};

TEST(NumberInWords, SpellsNumbersInBothLanguages)
{
    // SCOPED_TRACE tags each failure with the value, since both languages are checked in one pass
    // over the table.
    for (const TNumberCase &c : kNumbers) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(NumberInWords(c.Value, TWordsLanguage::Russian),
                  QString::fromUtf16(c.Russian));
        EXPECT_EQ(NumberInWords(c.Value, TWordsLanguage::English),
                  QString::fromUtf16(c.English));
    }
}

// Thousands are feminine whatever the caller counts, the millions masculine;
// the last group follows the gender of the caller's noun.
TEST(NumberInWords, RussianGendersFollowTheNoun)
{
    // Each row pairs a value with the gender of the counted noun; 2001001 shows all three rules at
    // once: "Два миллиона" masculine, "одна тысяча" feminine, and the last "один" following the
    // masculine noun.
    const struct
    {
        qint64 Value;
        TGender Gender;
        const char16_t *Words;
    } cases[] = {
        {2002, TGender::Masculine, u"Две тысячи два"},
        {22000, TGender::Masculine, u"Двадцать две тысячи"},
        {101000, TGender::Masculine, u"Сто одна тысяча"},
        {112000, TGender::Masculine, u"Сто двенадцать тысяч"},
        {1002000, TGender::Masculine, u"Один миллион две тысячи"},
        {2001001, TGender::Masculine, u"Два миллиона одна тысяча один"},
        {21, TGender::Feminine, u"Двадцать одна"},
        {2, TGender::Feminine, u"Две"},
        {12, TGender::Feminine, u"Двенадцать"},
        {2001, TGender::Feminine, u"Две тысячи одна"},
        {-1, TGender::Feminine, u"Минус одна"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(NumberInWords(c.Value, TWordsLanguage::Russian, c.Gender),
                  QString::fromUtf16(c.Words));
    }
    // English words have no gender, so a feminine noun leaves "Twenty-one" unchanged.
    EXPECT_EQ(NumberInWords(21, TWordsLanguage::English, TGender::Feminine), u"Twenty-one");
}

TEST(NumberInWords, UnknownLanguageHasNoWords)
{
    // TWordsLanguage(2) is neither language used above; zero, a thousand and a negative all give
    // the empty string.
    for (qint64 value : {qint64(0), qint64(1000), qint64(-5)})
        EXPECT_EQ(NumberInWords(value, TWordsLanguage(2)), QString());
}

TEST(CountForm, ChoosesTheNounFormByTheLastTwoDigits)
{
    // Form 0 is the noun after one, form 1 after two to four, form 2 otherwise; the last two
    // digits decide, so 111 and 112 end in a teen and take form 2, 1004 ends in 04 and takes form
    // 1, and 0 takes form 2.
    const struct
    {
        quint64 Count;
        int Form;
    } cases[] = {{0, 2},   {1, 0},   {2, 1},   {4, 1},    {5, 2},  {11, 2},
                 {12, 2},  {14, 2},  {19, 2},  {21, 0},   {22, 1}, {25, 2},
                 {101, 0}, {111, 2}, {112, 2}, {1000, 2}, {1004, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(CountForm(c.Count), c.Form) << c.Count;
}

// The expected texts for one amount: the whole units and the two cent digits in figures, both
// joined by a dash, then the words of each part in Russian (language 0) and English (language 1),
// as the test below passes them.
struct TMoneyCase
{
    double Amount;
    const char16_t *Whole;
    const char16_t *CentsText;
    const char16_t *WholeCentsText;
    const char16_t *RussianWhole;
    const char16_t *RussianCents;
    const char16_t *EnglishWhole;
    const char16_t *EnglishCents;
};

// 12.05 keeps its leading zero in figures ("05") but its cents are spelled as five; -12.34 puts
// the sign only on the whole part.
const TMoneyCase kAmounts[] = {
    {1234.56, u"1234", u"56", u"1234-56", u"Одна тысяча двести тридцать четыре", u"Пятьдесят шесть",
     u"One thousand two hundred thirty-four", u"Fifty-six"},
    {12.05, u"12", u"05", u"12-05", u"Двенадцать", u"Пять", u"Twelve", u"Five"},
    {-12.34, u"-12", u"34", u"-12-34", u"Минус двенадцать", u"Тридцать четыре", u"Minus twelve",
     u"Thirty-four"},
    // Kopecks are feminine: "одна копейка", "две копейки".
    {0.21, u"0", u"21", u"0-21", u"Ноль", u"Двадцать одна", u"Zero", u"Twenty-one"},
    {1000000.02, u"1000000", u"02", u"1000000-02", u"Один миллион", u"Две", u"One million", u"Two"},
    // Rounded to kopecks before splitting: never 1 and 100.
    {1.996, u"2", u"00", u"2-00", u"Два", u"Ноль", u"Two", u"Zero"},
    {0.29, u"0", u"29", u"0-29", u"Ноль", u"Двадцать девять", u"Zero", u"Twenty-nine"},
    // A debt below one rouble keeps its sign; one that rounds to nothing has none.
    {-0.5, u"0", u"50", u"-0-50", u"Минус ноль", u"Пятьдесят", u"Minus zero", u"Fifty"},
    {-0.001, u"0", u"00", u"0-00", u"Ноль", u"Ноль", u"Zero", u"Zero"},
    // Beyond what 64 bits of kopecks hold, amounts still print in full.
    {1e17, u"100000000000000000", u"00", u"100000000000000000-00", u"Сто квадриллионов", u"Ноль",
     u"One hundred quadrillion", u"Zero"},
    {-2.5e21, u"-2500000000000000000000", u"00", u"-2500000000000000000000-00",
     u"Минус два секстиллиона пятьсот квинтиллионов", u"Ноль", u"Minus two sextillion five hundred quintillion",
     u"Zero"},
    {1e29, u"100000000000000000000000000000", u"00", u"100000000000000000000000000000-00",
     u"Сто октиллионов", u"Ноль", u"One hundred octillion", u"Zero"},
};

TEST(Money, SplitsAndSpellsAmounts)
{
    // Each amount goes through the three figure functions and both word functions in both
    // languages.
    for (const TMoneyCase &c : kAmounts) {
        SCOPED_TRACE(c.Amount);
        EXPECT_EQ(MoneyWholeText(c.Amount), QString::fromUtf16(c.Whole));
        EXPECT_EQ(MoneyCentsText(c.Amount), QString::fromUtf16(c.CentsText));
        EXPECT_EQ(MoneyWholeCentsText(c.Amount), QString::fromUtf16(c.WholeCentsText));
        EXPECT_EQ(MoneyWholeInWords(c.Amount, 0), QString::fromUtf16(c.RussianWhole));
        EXPECT_EQ(MoneyCentsInWords(c.Amount, 0), QString::fromUtf16(c.RussianCents));
        EXPECT_EQ(MoneyWholeInWords(c.Amount, 1), QString::fromUtf16(c.EnglishWhole));
        EXPECT_EQ(MoneyCentsInWords(c.Amount, 1), QString::fromUtf16(c.EnglishCents));
    }
}

// One amount prints alike in figures, in parts and in words: every money
// format and function rounds half up on the decimal value the amount is
// written with, not on its binary neighbour below it (1271.325 is stored as
// 1271.32499999...).
TEST(Money, FiguresPartsAndWordsRoundAlike)
{
    // Most rows end in a 5 in the third decimal, where the stored double sits beside the written
    // value; 0.004999 stays below half a cent and gives zero.
    const struct
    {
        double Amount;
        const char16_t *Figures; // "#,##0.00" as documents print it
        const char16_t *WholeCents;
        const char16_t *RussianCents;
    } cases[] = {
        {1271.325, u"1 271,33", u"1271-33", u"Тридцать три"},
        {12.345, u"12,35", u"12-35", u"Тридцать пять"},
        {0.125, u"0,13", u"0-13", u"Тринадцать"},
        {1.005, u"1,01", u"1-01", u"Одна"},
        {2.675, u"2,68", u"2-68", u"Шестьдесят восемь"},
        {0.375, u"0,38", u"0-38", u"Тридцать восемь"},
        {-1271.325, u"-1 271,33", u"-1271-33", u"Тридцать три"},
        {999.995, u"1 000,00", u"1000-00", u"Ноль"},
        {-0.005, u"-0,01", u"-0-01", u"Одна"},
        {0.004999, u"0,00", u"0-00", u"Ноль"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Amount);
        // The pattern groups thousands with a space and uses a comma for the decimal point, as the
        // Figures column shows (1 271,33).
        const QString figures = FormatFloatPattern(u"#,##0.00", c.Amount, u',', u' ');
        EXPECT_EQ(figures, QString::fromUtf16(c.Figures));
        const QString wholeCents = QString::fromUtf16(c.WholeCents);
        EXPECT_EQ(MoneyWholeCentsText(c.Amount), wholeCents);
        // The last dash is the separator, because a negative amount starts with a minus too: in
        // "-1271-33" it splits at index 5.
        const qsizetype dash = wholeCents.lastIndexOf(u'-');
        // RoundedDecimalText gives the same digits with a point: "-1271-33" becomes "-1271.33".
        EXPECT_EQ(RoundedDecimalText(c.Amount, 2), QString(wholeCents).replace(dash, 1, u'.'));
        // Comparing as numbers lets the "-0" of "-0-01" equal the whole text of -0.005, whatever
        // sign that text carries.
        EXPECT_EQ(MoneyWholeText(c.Amount).toLongLong(), wholeCents.left(dash).toLongLong());
        EXPECT_EQ(MoneyCentsText(c.Amount), wholeCents.mid(dash + 1));
        // The cents words carry no sign: -1271.325 spells its cents as "Тридцать три", like the
        // positive amount.
        EXPECT_EQ(MoneyCentsInWords(c.Amount, 0), QString::fromUtf16(c.RussianCents));
        // The words of the whole units are those of the figures before the comma.
        EXPECT_EQ(MoneyWholeInWords(c.Amount, 0).toLower().remove(u"минус "_s),
                  NumberInWords(std::llabs(wholeCents.left(dash).toLongLong()), TWordsLanguage::Russian).toLower());
    }
}

TEST(Money, UnusableAmountsAndLanguagesGiveNoText)
{
    // NaN and both infinities have no whole or cent part, so every money function returns an empty
    // string.
    for (double amount : {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(amount);
        EXPECT_FALSE(SplitMoney(amount).Valid);
        EXPECT_EQ(MoneyWholeText(amount), QString());
        EXPECT_EQ(MoneyCentsText(amount), QString());
        EXPECT_EQ(MoneyWholeCentsText(amount), QString());
        EXPECT_EQ(MoneyWholeInWords(amount, 0), QString());
        EXPECT_EQ(MoneyCentsInWords(amount, 0), QString());
    }
    // Only 0 (Russian) and 1 (English) are languages here; -1, 2 and the qint64 maximum give no
    // words for either part.
    for (qint64 language : {qint64(-1), qint64(2), std::numeric_limits<qint64>::max()}) {
        EXPECT_EQ(MoneyWholeInWords(12.34, language), QString());
        EXPECT_EQ(MoneyCentsInWords(12.34, language), QString());
    }
    // Past the last scale word the words say so rather than print nothing.
    for (double amount : {1e30, -1e300}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(MoneyWholeInWords(amount, 0), u"Сумма слишком велика для записи прописью"_s);
        EXPECT_EQ(MoneyWholeInWords(amount, 1), u"The amount is too large to be written in words"_s);
        // The cents of such amounts still print as "00" in figures.
        EXPECT_EQ(MoneyCentsText(amount), u"00"_s);
    }
}

} // namespace
