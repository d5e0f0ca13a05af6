// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/numberwords.h"

#include "foundations/formatpattern.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <optional>

namespace spotrel {

namespace {

// The words of one language, in lower case; the capital is set on the whole text.
struct TWordTable
{
    QStringView Zero;
    QStringView Minus;
    // Indexed by the whole remainder below 20, so the teens come out as one word rather than tens
    // plus a unit.
    std::array<QStringView, 20> Units;     // 0..19, [0] unused
    // Only non-empty entries replace Units; UnitWord falls back to Units wherever an entry here is
    // empty, which is every entry in English.
    std::array<QStringView, 20> UnitsFem;  // Russian "одна", "две"; empty where as Units
    // Indexed by rest / 10, which is 2..9 here because rests below 20 go to Units.
    std::array<QStringView, 10> Tens;      // [2..9]
    // Read only when SpellsHundredsWithUnit is false; English leaves it empty and builds "<unit>
    // hundred" instead.
    std::array<QStringView, 10> Hundreds;  // [1..9], whole words where the language has them
    // Scale words of the groups of three digits, thousands to octillions (amounts
    // below 10^30), each in the three count forms.
    std::array<std::array<QStringView, 3>, 10> Scales; // [1..9]
    // Chosen when the significant digits exceed three per Scales entry, i.e. more than 30 digits.
    QStringView TooLarge; // said instead of an amount the scales cannot reach
    bool SpellsHundredsWithUnit; // "two hundred" rather than one word
    QChar TensJoiner;            // between the tens and the unit: "twenty-one"
};

// Scale forms are ordered as CountForm numbers them, one, two to four, many: a thousands group of
// 2 takes "тысячи", of 5 "тысяч".
const TWordTable kRussian = {
    u"ноль",
    u"минус",
    {u"", u"один", u"два", u"три", u"четыре", u"пять", u"шесть", u"семь", u"восемь",
     u"девять", u"десять", u"одиннадцать", u"двенадцать", u"тринадцать", u"четырнадцать",
     u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать"},
    {u"", u"одна", u"две"},
    {u"", u"", u"двадцать", u"тридцать", u"сорок", u"пятьдесят", u"шестьдесят",
     u"семьдесят", u"восемьдесят", u"девяносто"},
    {u"", u"сто", u"двести", u"триста", u"четыреста", u"пятьсот", u"шестьсот", u"семьсот",
     u"восемьсот", u"девятьсот"},
    {{{},
      {u"тысяча", u"тысячи", u"тысяч"},
      {u"миллион", u"миллиона", u"миллионов"},
      {u"миллиард", u"миллиарда", u"миллиардов"},
      {u"триллион", u"триллиона", u"триллионов"},
      {u"квадриллион", u"квадриллиона", u"квадриллионов"},
      {u"квинтиллион", u"квинтиллиона", u"квинтиллионов"},
      {u"секстиллион", u"секстиллиона", u"секстиллионов"},
      {u"септиллион", u"септиллиона", u"септиллионов"},
      {u"октиллион", u"октиллиона", u"октиллионов"}}},
    u"сумма слишком велика для записи прописью",
    false,
    QLatin1Char(' '),
};

// The same word in all three forms, so CountForm's choice changes nothing; the '-' joiner makes
// AppendGroup glue tens and unit into one word.
const TWordTable kEnglish = {
    u"zero",
    u"minus",
    {u"", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine",
     u"ten", u"eleven", u"twelve", u"thirteen", u"fourteen", u"fifteen", u"sixteen",
     u"seventeen", u"eighteen", u"nineteen"},
    {},
    {u"", u"", u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy", u"eighty",
     u"ninety"},
    {},
    {{{},
      {u"thousand", u"thousand", u"thousand"},
      {u"million", u"million", u"million"},
      {u"billion", u"billion", u"billion"},
      {u"trillion", u"trillion", u"trillion"},
      {u"quadrillion", u"quadrillion", u"quadrillion"},
      {u"quintillion", u"quintillion", u"quintillion"},
      {u"sextillion", u"sextillion", u"sextillion"},
      {u"septillion", u"septillion", u"septillion"},
      {u"octillion", u"octillion", u"octillion"}}},
    u"the amount is too large to be written in words",
    true,
    QLatin1Char('-'),
};

// Yields nullptr for a value outside the enum, which SignedWholeInWords turns into an empty text.
const TWordTable *TableOf(TWordsLanguage language)
{
    switch (language) {
    case TWordsLanguage::Russian: return &kRussian;
    case TWordsLanguage::English: return &kEnglish;
    }
    return nullptr;
}

// E.g. unit 2 with Feminine in Russian gives "две", with Masculine "два"; in English it always
// reads Units.
QStringView UnitWord(const TWordTable &t, unsigned unit, TGender gender)
{
    if (gender == TGender::Feminine && unit < t.UnitsFem.size() && !t.UnitsFem[unit].isEmpty())
        return t.UnitsFem[unit];
    return t.Units[unit];
}

// Appends the words of 1..999 to @p words.
void AppendGroup(QStringList &words, const TWordTable &t, unsigned group, TGender gender)
{
    // A group splits into its hundreds digit and the two-digit rest, e.g. 521 gives hundreds 5 and
    // rest 21.
    const unsigned hundreds = group / 100;
    const unsigned rest = group % 100;
    if (hundreds != 0) {
        if (t.SpellsHundredsWithUnit)
            words << t.Units[hundreds].toString() << QStringLiteral("hundred");
        else
            words << t.Hundreds[hundreds].toString();
    }
    // A round hundred such as 500 stops after the hundreds word.
    if (rest == 0)
        return;
    // Single digits and the teens are one word each.
    if (rest < 20) {
        words << UnitWord(t, rest, gender).toString();
        return;
    }
    // For 21: in Russian (space joiner) "двадцать" and "один" become two list entries; in English
    // the text grows to "twenty-one" and stays one entry.
    QString tens = t.Tens[rest / 10].toString();
    if (rest % 10 != 0) {
        if (t.TensJoiner == QLatin1Char(' ')) {
            words << tens;
            tens = UnitWord(t, rest % 10, gender).toString();
        } else {
            tens += t.TensJoiner;
            tens += UnitWord(t, rest % 10, gender);
        }
    }
    words << tens;
}

// Only the first character is raised; the tables are lower case, so the rest stays lower case.
QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Codes other than the enum's two values give nullopt, which the money functions answer with an
// empty text.
std::optional<TWordsLanguage> LanguageOf(qint64 code)
{
    if (code == qint64(TWordsLanguage::Russian) || code == qint64(TWordsLanguage::English))
        return TWordsLanguage(code);
    return std::nullopt;
}

// @p digits: the decimal digits of the magnitude, without sign or leading zeros ("" or "0" for zero).
QString SignedWholeInWords(bool negative, QStringView digits, TWordsLanguage language, TGender gender)
{
    const TWordTable *t = TableOf(language);
    if (!t)
        return {};
    // Leading zeros are stripped so the length check counts only significant digits; a lone "0" is
    // kept.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // 10 scale entries times 3 digits allow 30 digits, so 10^30, with 31 digits, already gets the
    // TooLarge text.
    if (digits.size() > qsizetype(t->Scales.size()) * 3)
        return Capitalised(t->TooLarge.toString());
    QStringList words;
    // Minus is added before the zero check, so a negative flag with "0" digits reads "Минус ноль".
    if (negative)
        words << t->Minus.toString();
    if (digits.isEmpty() || digits == u"0") {
        words << t->Zero.toString();
        return Capitalised(words.join(QLatin1Char(' ')));
    }
    // Groups of three digits, the units group first.
    std::array<unsigned, 10> groups{};
    int top = 0;
    // Cuts from the right in steps of three: "1234567" gives 567, 234 and 1; the length check
    // keeps this within the 10 entries.
    for (qsizetype end = digits.size(); end > 0; end -= 3) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        groups[size_t(top++)] = digits.mid(start, end - start).toUInt();
    }
    // Runs from the highest group down; zero groups are skipped whole, so 1000000 says only the
    // millions.
    for (int i = top - 1; i >= 0; --i) {
        const unsigned group = groups[size_t(i)];
        if (group == 0)
            continue;
        // Thousands are a feminine noun in Russian; millions and above masculine.
        const TGender groupGender =
            i == 0 ? gender : (i == 1 ? TGender::Feminine : TGender::Masculine);
        AppendGroup(words, *t, group, groupGender);
        // The scale word's form follows the group's value: 2 thousand gives CountForm(2) = 1, "две
        // тысячи".
        if (i > 0)
            words << t->Scales[size_t(i)][CountForm(group)].toString();
    }
    return Capitalised(words.join(QLatin1Char(' ')));
}

} // namespace

// The tens digit is tested first, so 11..19, 111 and 212 all take form 2 before the last digit is
// looked at.
int CountForm(quint64 count)
{
    if ((count / 10) % 10 == 1)
        return 2;
    switch (count % 10) {
    case 1: return 0;
    case 2:
    case 3:
    case 4: return 1;
    default: return 2;
    }
}

QString NumberInWords(qint64 value, TWordsLanguage language, TGender gender)
{
    // Negating in unsigned arithmetic keeps the smallest value, whose magnitude
    // has no signed 64-bit counterpart.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // The magnitude goes on as decimal digits, so the word builder never handles a sign in
    // arithmetic.
    return SignedWholeInWords(value < 0, QString::number(magnitude), language, gender);
}

TMoneyParts SplitMoney(double amount)
{
    TMoneyParts parts;
    // Rounded as the number format rounds, so that "1271,33" in figures is
    // never "32 коп." beside it.
    const QString text = RoundedDecimalText(amount, 2);
    // An empty text is how a non-finite amount shows up, leaving Valid false.
    if (text.isEmpty())
        return parts;
    const qsizetype point = text.indexOf(u'.');
    parts.Valid = true;
    parts.Negative = text.startsWith(u'-');
    // Whole is the text between the optional sign and the point, Cents the digits after it:
    // "-12.05" gives Negative, "12" and 5.
    parts.Whole = text.mid(parts.Negative ? 1 : 0, point - (parts.Negative ? 1 : 0));
    parts.Cents = text.mid(point + 1).toInt();
    return parts;
}

QString MoneyWholeText(double amount)
{
    const TMoneyParts parts = SplitMoney(amount);
    if (!parts.Valid)
        return {};
    // The minus is dropped when the whole part is zero, so -0.50 gives "0" while -12.34 gives
    // "-12".
    return parts.Negative && parts.Whole != QLatin1String("0") ? QLatin1Char('-') + parts.Whole : parts.Whole;
}

QString MoneyCentsText(double amount)
{
    const TMoneyParts parts = SplitMoney(amount);
    if (!parts.Valid)
        return {};
    // Pads to two digits: 5 cents becomes "05".
    return QStringLiteral("%1").arg(parts.Cents, 2, 10, QLatin1Char('0'));
}

QString MoneyWholeCentsText(double amount)
{
    const TMoneyParts parts = SplitMoney(amount);
    if (!parts.Valid)
        return {};
    // Here the sign is kept even with zero whole units, so -0.50 gives "-0-50".
    return QStringLiteral("%1%2-%3")
        .arg(parts.Negative ? QStringLiteral("-") : QString(), parts.Whole)
        .arg(parts.Cents, 2, 10, QLatin1Char('0'));
}

QString MoneyWholeInWords(double amount, qint64 language)
{
    const TMoneyParts parts = SplitMoney(amount);
    const auto lang = LanguageOf(language);
    if (!parts.Valid || !lang)
        return {};
    return SignedWholeInWords(parts.Negative, parts.Whole, *lang, TGender::Masculine);
}

QString MoneyCentsInWords(double amount, qint64 language)
{
    const TMoneyParts parts = SplitMoney(amount);
    const auto lang = LanguageOf(language);
    if (!parts.Valid || !lang)
        return {};
    // Cents are 0..99 and passed as non-negative, so no minus is said; Feminine gives "одна" and
    // "две".
    return NumberInWords(parts.Cents, *lang, TGender::Feminine);
}

} // namespace spotrel
