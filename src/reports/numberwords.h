// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QtGlobal>

namespace spotrel {

// Numbers and money amounts as bills and invoices print them in words. Every
// function here is pure: the language is an argument, never a shared setting,
// so reports may be built from any thread.

/// The languages a report may ask for, by the code the report forms pass.
enum class TWordsLanguage : qint64 { Russian = 0, English = 1 };

/// The grammatical gender of the counted noun. Russian says "одна", "две" of
/// feminine nouns (тысяча, копейка); English has no such forms.
enum class TGender { Masculine, Feminine };

/// @p value in words, the first letter capitalised and the rest in lower case:
/// "Двадцать одна тысяча", "Minus one hundred five". A negative value starts
/// with "Минус"/"Minus". @p gender is that of the noun the caller prints after
/// the words; the thousands are always feminine in Russian. An unknown
/// @p language yields an empty text.
QString NumberInWords(qint64 value, TWordsLanguage language,
                      TGender gender = TGender::Masculine);

/// Which of the three Russian noun forms follows @p count: 0 for one
/// ("рубль", also 21, 101), 1 for two to four ("рубля", also 22, 103),
/// 2 for zero, five to twenty and every number ending in 11 to 19 or in
/// 5 to 9 or 0 ("рублей", also 111, 1000).
int CountForm(quint64 count);

/// An amount of money split into whole units and hundredths. The amount is
/// rounded to hundredths first, half away from zero on the decimal value as
/// the number format rounds ("0.00" prints 1271.325 as 1271,33, so its parts
/// are 1271 and 33), and 1.996 is 2 and 00, never 1 and 100.
struct TMoneyParts
{
    bool Valid = false; // false for an amount that is not finite
    bool Negative = false; // only when the rounded amount is not zero
    QString Whole; // the decimal digits of the whole units, "0" for none
    int Cents = 0; // 0..99
};
TMoneyParts SplitMoney(double amount);

/// The signed whole units of @p amount as digits ("Money_RUB"): "-12";
/// empty for an invalid amount.
QString MoneyWholeText(double amount);

/// The hundredths of @p amount as two digits without sign: "05", "56"
/// ("Money_DEC"); empty for an invalid amount.
QString MoneyCentsText(double amount);

/// The whole units, "-" and the two digits of hundredths: "1234-56", "-12-34",
/// "-0-50" ("Money_RUB_DEC"); empty for an invalid amount.
QString MoneyWholeCentsText(double amount);

/// The signed whole units of @p amount in words ("MoneyToStr_RUB"). An amount
/// between -1 and 0 keeps its sign: "Минус ноль". An amount of 10^30 or more
/// says that it is too large to be written in words. Empty for an unknown
/// @p language code or an invalid amount.
QString MoneyWholeInWords(double amount, qint64 language);

/// The hundredths of @p amount in words, without sign ("MoneyToStr_DEC"), in
/// the feminine in Russian to agree with "копейка": "Двадцать одна".
QString MoneyCentsInWords(double amount, qint64 language);

} // namespace spotrel
