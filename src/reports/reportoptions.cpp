// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// What the report wizard remembers between runs: its choices and the document
// counters, and the numbers documents take from them.
#include "reports/reportdata.h"

#include "foundations/settingsstore.h"
#include "foundations/translation.h"

namespace spotrel {

namespace {
// All options and counters live in this one section of the settings file, and every read and write
// below goes through it.
constexpr QStringView kOptionsSection = u"Export";
} // namespace

// Key names of the counters; entry i names the value held in Counters[i], so ReadCounters and
// WriteCounters walk this list by index up to kCounterCount. Built once, on the first call.
const QStringList &CounterKeys()
{
    static const QStringList keys = {
        QStringLiteral("Bill_Num"),  QStringLiteral("Bill_Fact_Num"), QStringLiteral("Bill_Cash"),
        QStringLiteral("User_Num1"), QStringLiteral("User_Num2"),     QStringLiteral("User_Num3"),
        QStringLiteral("User_Num4"), QStringLiteral("User_Num5"),
    };
    return keys;
}

// Maps a report code to the counter its documents draw numbers from, or -1 when the code numbers
// nothing. Codes come in pairs: 41 and 44 share Bill, 42 and 45 BillFact, 43 and 46 BillCash.
// Codes 51 to 55 map in order from User1, so 53 gives User1 + 2.
int CounterOfCode(int code)
{
    switch (code) {
    case 41: case 44: return int(TCounter::Bill);
    case 42: case 45: return int(TCounter::BillFact);
    case 43: case 46: return int(TCounter::BillCash);
    case 51: case 52: case 53: case 54: case 55: return int(TCounter::User1) + code - 51;
    default: return -1;
    }
}

namespace {

// Ties a settings key to the TReportOptions flag it holds, so restoring and saving walk one table
// and use the same keys.
struct BoolKey
{
    const char16_t *key;
    bool TReportOptions::*member;
};
const BoolKey kBoolKeys[] = {
    {u"FileCheck_Checked", &TReportOptions::NamesOnly},
    {u"C_Wrap_Checked", &TReportOptions::DoNotWrap},
    {u"C_Price_Checked", &TReportOptions::PrintPrice},
    {u"C_TimeList_Checked", &TReportOptions::TimeList},
    {u"C_TimeList_Page_Checked", &TReportOptions::TimeListPage},
    {u"StartJingles_Checked", &TReportOptions::StartJingles},
    {u"StopJingles_Checked", &TReportOptions::StopJingles},
    {u"ExportEmpty_Checked", &TReportOptions::CardsWithoutFiles},
};

// Yields nothing when the key is absent, its text is not a number, or the number does not fit in
// int; in each of these cases the caller keeps its current value.
std::optional<int> ReadInt(const TIniFile32 &ini, QStringView key)
{
    if (!ini.ValueExists(kOptionsSection, key))
        return std::nullopt;
    const auto n = TextToInteger(ini.ReadString(kOptionsSection, key, QString()));
    if (!n || *n < INT_MIN || *n > INT_MAX)
        return std::nullopt;
    return int(*n);
}

// A counter one past the largest number is kept as it is: it says that the
// numbers ran out, and the next document refuses it.
void ReadCounters(const TIniFile32 &ini, TReportOptions &options)
{
    // Missing or unreadable keys leave a counter as it was; a stored value outside
    // 0..kMaxDocNumber+1 is clamped, so a stored -5 becomes 0.
    for (int i = 0; i < kCounterCount; ++i)
        if (const auto v = ReadInt(ini, CounterKeys().at(i)))
            options.Counters[size_t(i)] = std::clamp(*v, 0, kMaxDocNumber + 1);
}

// Every counter is written back as a decimal number, including one already past kMaxDocNumber.
void WriteCounters(TIniFile32 &ini, const TReportOptions &options)
{
    for (int i = 0; i < kCounterCount; ++i)
        ini.WriteString(kOptionsSection, CounterKeys().at(i), QString::number(options.Counters[size_t(i)]));
}

} // namespace

// Only values the file holds are applied, so options that are absent or invalid keep whatever @p
// options already had.
void RestoreReportOptions(const QString &settingsFile, TReportOptions &options)
{
    const TIniFile32 ini(settingsFile);
    for (const BoolKey &k : kBoolKeys) {
        const QString text = ini.ReadString(kOptionsSection, QStringView(k.key), QString());
        // An empty or absent text leaves the flag unchanged instead of reading as false.
        if (!text.isEmpty())
            options.*k.member = TextToBool(text);
    }
    // Indices outside the ranges checked here (0 to 3 columns, 0 to 2 price bases, 0 to 1 report
    // types) are ignored, so an edited file cannot select a choice that does not exist.
    if (const auto v = ReadInt(ini, u"Columns_ItemIndex"); v && *v >= 0 && *v <= 3)
        options.Columns = *v;
    if (const auto v = ReadInt(ini, u"PriceGroup_ItemIndex"); v && *v >= 0 && *v <= 2)
        options.PriceBasis = TPriceBasis(*v);
    if (const auto v = ReadInt(ini, u"ReportType_ItemIndex"); v && *v >= 0 && *v <= 1)
        options.ReportType = *v;
    // ValueExists is checked so that a stored empty text clears the field, while an absent key
    // keeps the current text.
    if (ini.ValueExists(kOptionsSection, u"E_Debet_Text"))
        options.Debet = ini.ReadString(kOptionsSection, u"E_Debet_Text", QString());
    if (ini.ValueExists(kOptionsSection, u"E_Kredit_Text"))
        options.Kredit = ini.ReadString(kOptionsSection, u"E_Kredit_Text", QString());
    ReadCounters(ini, options);
}

// Brings back only the counters, so document numbering carries on even when the other options are
// not remembered.
void RestoreReportCounters(const QString &settingsFile, TReportOptions &options)
{
    ReadCounters(TIniFile32(settingsFile), options);
}

bool SaveReportCounters(const QString &settingsFile, const TReportOptions &options, QString *error)
{
    TIniFile32 ini(settingsFile);
    // As in SaveReportOptions, a file that failed to load is not overwritten, and the caller gets
    // the load error.
    if (!ini.LoadError().isEmpty()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    WriteCounters(ini, options);
    // UpdateFile puts the changes on disk; if it fails, its error text goes to the caller.
    if (!ini.UpdateFile()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    return true;
}

bool SaveReportOptions(const QString &settingsFile, const TReportOptions &options, QString *error)
{
    TIniFile32 ini(settingsFile);
    if (!ini.LoadError().isEmpty()) {
        // Writing now would replace a file that exists but was not read.
        if (error)
            *error = ini.LoadError();
        return false;
    }
    for (const BoolKey &k : kBoolKeys)
        ini.WriteString(kOptionsSection, QStringView(k.key), BoolToMixedText(options.*k.member));
    ini.WriteString(kOptionsSection, u"Columns_ItemIndex", QString::number(options.Columns));
    ini.WriteString(kOptionsSection, u"PriceGroup_ItemIndex", QString::number(int(options.PriceBasis)));
    ini.WriteString(kOptionsSection, u"E_Debet_Text", options.Debet);
    ini.WriteString(kOptionsSection, u"E_Kredit_Text", options.Kredit);
    ini.WriteString(kOptionsSection, u"ReportType_ItemIndex", QString::number(options.ReportType));
    WriteCounters(ini, options);
    if (!ini.UpdateFile()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    return true;
}

// Hands out the current number and advances it. A number of 0 or less starts at 1. After handing
// out n, Number and the code's counter both become n+1. Example: Number 7 with code 44 returns 7
// and sets both Counters[Bill] and Number to 8. Handing out kMaxDocNumber leaves kMaxDocNumber+1,
// which the check above refuses next time.
std::optional<int> ConsumeDocNumber(TReportOptions &options, int code)
{
    // Past the largest number there is no next one: cutting it back to the
    // largest would print that number on every later document.
    if (options.Number > kMaxDocNumber)
        return std::nullopt;
    if (options.Number <= 0)
        options.Number = 1;
    const int number = options.Number;
    const int counter = CounterOfCode(code);
    const int next = number + 1;
    // A code with no counter still advances Number, so the next document in this session gets the
    // next number.
    if (counter >= 0)
        options.Counters[size_t(counter)] = next;
    options.Number = next;
    return number;
}

// Text to show when ConsumeDocNumber yields nothing, passed through Translate.
QString DocNumberTooLargeMessage()
{
    return Translate(QStringLiteral("Номер документа не может быть больше 999999999. Укажите номер документа."));
}

} // namespace spotrel
