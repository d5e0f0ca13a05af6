// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportdatascope.h"

#include "database/firmdata.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "reports/numberwords.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>

namespace spotrel {

namespace {

// The order of these nine kinds must match DataSetNames(): the constructor makes the cursor for
// name i as TDataSet(i), and Cursor() hands out the cursor at the name's index.
enum class TDataSet {
    Master, Detail, Row, Column, MasterAir, DetailAir, MasterAir2, DetailAir2, AirDates,
};

// Returns a reference to one static default-built T when the index is out of range. A getter read
// after its cursor has run past the end, or before any data exists, then yields empty fields
// instead of touching memory outside the list.
template <typename T>
const T &At(const QList<T> &list, qsizetype index)
{
    static const T empty{};
    return index >= 0 && index < list.size() ? list.at(index) : empty;
}

// Same guard as At for string lists: an out-of-range column or row prints as an empty string.
const QString &TextAt(const QStringList &list, qsizetype index)
{
    static const QString empty;
    return index >= 0 && index < list.size() ? list.at(index) : empty;
}

QVariant Date(double days)
{
    return DaysToDate(days);
}

// "dd.mm.yyyy [hh:nn:ss]", the period ends of a card.
QString CardMoment(double date, double time)
{
    return DateToText(date) + QStringLiteral(" [") + TimeText(time) + QStringLiteral("]");
}

// What an entry prints as its name: the announcer text, or the title.
QString EntryName(const TFileItem &entry)
{
    // Without a text file the entry prints "[CDLabel] Title", or the bare title when it has no
    // label.
    if (entry.TxtFile.isEmpty())
        return entry.CDLabel.isEmpty() ? entry.Title
                                       : QStringLiteral("[") + entry.CDLabel + QStringLiteral("] ") + entry.Title;
    const QFileInfo file(entry.TxtFile);
    // The suffix check ignores case, so "NEWS.TXT" is read too. Any other suffix, a path that is
    // no file, or a failed load prints only the file name.
    if (file.suffix().compare(u"txt", Qt::CaseInsensitive) != 0)
        return file.fileName();
    TSPStringList lines;
    if (!file.isFile() || !lines.LoadFromFile(entry.TxtFile))
        return file.fileName();
    // Each line gets a trailing carriage return, so the lines "A" and "B" give "A\rB\r".
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + u'\r';
    return text;
}

using TGetter = std::optional<QVariant> (*)(TReportProp &, const TFirmRec &, const TReportOptions *);

// These accessors resolve the current record from the shared indices the cursors move, each
// through At. Reading past any end yields an empty record. Line indexes the row's Lines with
// DateIndex, the same per-row position the date cursors step.
const TPlayListRec &Block(const TReportProp &p) { return At(p.PlayLists, p.BlockIndex); }
const TFileItem &Entry(const TReportProp &p) { return At(Block(p).Files, p.EntryIndex); }
const TRolRec &Row(const TReportProp &p) { return At(p.Rows, p.RolIndex); }
const TCardRec &Card(const TReportProp &p) { return Row(p).Card; }
const TRolLineRec &Line(const TReportProp &p) { return At(Row(p).Lines, Row(p).DateIndex); }

// Wraps an expression into a lambda without captures, which converts to the TGetter function
// pointer. Q_UNUSED silences the parameters a given expression does not use. p stays non-const
// because a getter may move a cursor.
#define V(expr) [](TReportProp &p, const TFirmRec &f, const TReportOptions *o) -> std::optional<QVariant> { \
    Q_UNUSED(p) Q_UNUSED(f) Q_UNUSED(o) return QVariant(expr); }

struct TVariableDef
{
    const char16_t *name;
    TGetter get;
};

// The one list behind both lookup and VariableNames(). Names are matched case-insensitively, and a
// later duplicate would replace an earlier one in the lookup table. Card_Info ends each extra-info
// line with CRLF, including the last, and is empty without extra info.
const TVariableDef kVariables[] = {
    // The day and its blocks.
    {u"Current_Day", V(Date(p.ReportDate))},
    {u"Current_Section", V(p.SectionText)},
    {u"Column_Count", V(p.ColumnCount)},
    {u"DoNotWrap", V(p.DoNotWrap)},
    {u"Files_Count", V(int(Block(p).Files.size()))},
    {u"Block_StartTime", V(TimeText(Block(p).StartTime))},
    {u"Block_StopTime", V(TimeText(Block(p).StopTime))},
    {u"Block_Length", V(TimeText(Block(p).FilesTime))},
    {u"Block_Description", V(Block(p).Description)},
    {u"File_StartTime", V(TimeText(Entry(p).PlanStart))},
    {u"File_StopTime", V(TimeText(Entry(p).PlanEnd))},
    {u"File_Length", V(TimeText(Entry(p).Time))},
    {u"File_Name", V(EntryName(Entry(p)))},
    // Cross tables.
    {u"Table_Columns", V(p.ColCount)},
    {u"Main_Data", V(TextAt(At(p.MainData, p.ColIndex), p.RowIndex))},
    {u"Header_Data", V(TextAt(p.HeaderData, p.ColIndex))},
    {u"Footer_Data", V(TextAt(p.FooterData, p.ColIndex))},
    {u"Left_Data", V(TextAt(p.LeftData, p.RowIndex))},
    // The station.
    {u"Radio_FirmName", V(f.Firm)},
    {u"Radio_Name", V(f.Radio)},
    {u"Radio_Address", V(f.Adress)},
    {u"Radio_Phone", V(f.Phone)},
    {u"Radio_Email", V(f.Email)},
    {u"Radio_Chief", V(f.Chief)},
    {u"Radio_Accountant", V(f.Accountant)},
    {u"Radio_Cashier", V(f.Cashier)},
    {u"Radio_Bank", V(f.Bank)},
    {u"Radio_INN", V(f.INN)},
    {u"Radio_OKPO", V(f.OKPO)},
    {u"Radio_OKONH", V(f.OKONH)},
    {u"Radio_Account", V(f.Account)},
    {u"Radio_BIK", V(f.BIK)},
    {u"Radio_C_Account", V(f.C_Account)},
    // The row's client.
    {u"Firm_Name", V(Row(p).Client.FirmNameFull)},
    {u"Firm_Address", V(Row(p).Client.Address)},
    {u"Firm_Phone", V(Row(p).Client.Phone)},
    {u"Firm_Email", V(Row(p).Client.Email)},
    {u"Firm_Chief", V(Row(p).Client.Director)},
    {u"Firm_Person", V(Row(p).Client.Person)},
    {u"Firm_Bank", V(Row(p).Client.Bank)},
    {u"Firm_INN", V(Row(p).Client.INN)},
    {u"Firm_OKPO", V(Row(p).Client.OKPO)},
    {u"Firm_OKONH", V(Row(p).Client.OKONH)},
    {u"Firm_Account", V(Row(p).Client.Account)},
    {u"Firm_BIK", V(Row(p).Client.BIK)},
    {u"Firm_C_Account", V(Row(p).Client.C_Account)},
    // The row's manager.
    {u"Manager_Name", V(Row(p).Manager.Name)},
    {u"Manager_Phone", V(Row(p).Manager.Phone)},
    {u"Manager_Email", V(Row(p).Manager.Email)},
    {u"Manager_Address", V(Row(p).Manager.Address)},
    // The row's card.
    {u"Card_Name", V(Card(p).Description)},
    {u"Card_StartTime", V(CardMoment(Card(p).StartDate, Card(p).StartTime))},
    {u"Card_StopTime", V(CardMoment(Card(p).StopDate, Card(p).StopTime))},
    {u"Card_Length", V(TimeText(Card(p).FilesTime))},
    {u"Card_TimesCount", V(Card(p).TimesCount)},
    {u"Card_CreationDate", V(DateToText(Card(p).CreationDate))},
    {u"Card_Group", V(Card(p).Group)},
    {u"Card_Section", V(Card(p).Section)},
    {u"Card_Contract", V(Card(p).Contract)},
    {u"Card_Info", V(Card(p).ExtInfo.isEmpty() ? QString() : Card(p).ExtInfo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))},
    {u"Card_Dates",
     [](TReportProp &p, const TFirmRec &, const TReportOptions *) -> std::optional<QVariant> {
         // A row without air dates gives no value at all, the same answer as an unknown variable,
         // rather than an empty string.
         if (Row(p).Dates.isEmpty())
             return std::nullopt;
         return QVariant(TextAt(Row(p).Dates, Row(p).DateIndex));
     }},
    {u"Card_Times",
     [](TReportProp &p, const TFirmRec &, const TReportOptions *) -> std::optional<QVariant> {
         if (Row(p).Dates.isEmpty())
             return std::nullopt;
         return QVariant(At(Row(p).Times, Row(p).DateIndex).join(QStringLiteral(", ")));
     }},
    {u"Card_Date", V(Row(p).CardDate)},
    {u"Card_Time", V(Row(p).CardTime)},
    {u"Card_Price", V(Card(p).Price)},
    {u"Card_Discount", V(Card(p).TotalDisc)},
    {u"Card_Price_Discount", V(Card(p).PriceDisc)},
    {u"Card_Tax_NDS", V(Card(p).Tax)},
    // The rate of the settings, not one worked back from the amounts: with an
    // advertising or sales tax on the card, total less VAT is no tax base.
    {u"Card_Tax_NDS_Rate", V(Card(p).UseTax ? p.VatRate : 0.0)},
    {u"Card_Tax_MNR", V(Card(p).Tax2)},
    {u"Card_Tax_Sales", V(Card(p).Tax3)},
    {u"Card_PriceTotal", V(Card(p).Total)},
    {u"Card_PriceCreate", V(Card(p).PriceCreate)},
    {u"Card_Price_Payed", V(Card(p).Price_Payed)},
    {u"Card_PayType", V(Card(p).PayType)},
    // The document and the options.
    {u"AllCards_Tax_NDS", V(p.TotalNDS)},
    {u"AllCards_PriceTotal", V(p.TotalPrice)},
    {u"Print_Price", V(p.PrintPrice)},
    {u"Doc_Number", V(p.DocNumber)},
    {u"Doc_Date", V(Date(p.ReportDate))},
    {u"Doc_StartDate", V(Date(p.ReportDate))},
    {u"Doc_StopDate", V(Date(p.StopDate))},
    {u"Account_Debet", V(p.AccountDebet)},
    {u"Account_Kredit", V(p.AccountKredit)},
    {u"TimeList", V(o && o->TimeList)},
    {u"SecondPage", V(o && o->TimeListPage)},
    {u"SecondPageStart",
     // A time list on a page of its own walks the rows again from the top.
     [](TReportProp &p, const TFirmRec &, const TReportOptions *) -> std::optional<QVariant> {
         // Reading this variable has a side effect: it resets RolIndex. It yields empty text so
         // that nothing shows where the form places it.
         p.RolIndex = 0;
         return QVariant(QString());
     }},
    // Statement lines.
    {u"Line_Date", V(Date(Line(p).Date))},
    {u"Line_Manager", V(Line(p).Manager)},
    {u"Line_Price", V(Line(p).Sales)},
    {u"Line_Bank", V(Line(p).Bank)},
    {u"Line_Cash", V(Line(p).Cash)},
    {u"Line_Barter", V(Line(p).Barter)},
};

#undef V

// Built once on first use, with lowercased keys. Variable() lowercases the name it looks up, which
// makes the match case-insensitive.
const QHash<QString, TGetter> &VariableTable()
{
    static const QHash<QString, TGetter> table = [] {
        QHash<QString, TGetter> t;
        for (const TVariableDef &def : kVariables)
            t.insert(QString::fromUtf16(def.name).toLower(), def.get);
        return t;
    }();
    return table;
}

} // namespace

// One cursor per data set, all working on the same TReportProp. Moving one changes what the others
// and the getters read: Detail's Eof depends on the BlockIndex that Master sets, and DetailAir
// reads the row chosen by MasterAir.
class TReportDataScope::TCursor : public TReportCursor
{
public:
    TCursor(TReportProp &prop, TDataSet kind) : m_p(prop), m_kind(kind) {}

    void First() override
    {
        switch (m_kind) {
        case TDataSet::Master: m_p.BlockIndex = 0; break;
        case TDataSet::Detail: m_p.EntryIndex = 0; break;
        case TDataSet::Row: m_p.RowIndex = 0; break;
        case TDataSet::Column: m_p.ColIndex = 0; break;
        case TDataSet::MasterAir: m_p.RolIndex = 0; break;
        case TDataSet::DetailAir:
        case TDataSet::AirDates:
            // The date position lives in each row. With RolIndex outside the rows there is nothing
            // to reset.
            if (TRolRec *row = CurrentRow())
                row->DateIndex = 0;
            break;
        // The grouped pair walks one cursor: the master starts a group where
        // the detail stopped.
        case TDataSet::MasterAir2: m_p.GroupEnd = false; break;
        case TDataSet::DetailAir2: break;
        }
    }

    void Next() override
    {
        switch (m_kind) {
        case TDataSet::Master: ++m_p.BlockIndex; break;
        case TDataSet::Detail: ++m_p.EntryIndex; break;
        case TDataSet::Row: ++m_p.RowIndex; break;
        case TDataSet::Column: ++m_p.ColIndex; break;
        case TDataSet::MasterAir: ++m_p.RolIndex; break;
        case TDataSet::DetailAir:
        case TDataSet::AirDates:
            if (TRolRec *row = CurrentRow())
                ++row->DateIndex;
            break;
        // DetailAir2 leaves RolIndex on the last row of the group it printed, so this single step
        // lands on the first row of the next group.
        case TDataSet::MasterAir2:
            m_p.GroupEnd = false;
            ++m_p.RolIndex;
            break;
        // Steps to the next row and ends the group when the rows run out or the CardDate changes;
        // it then steps back so RolIndex stays on the group's last row. Example with dates 01.03,
        // 01.03, 02.03 and RolCount 3: from row 0, Next moves to 1 and the group continues; the
        // next Next sees row 2 differ, sets GroupEnd and returns to 1. MasterAir2's Next then
        // moves to 2.
        case TDataSet::DetailAir2: {
            ++m_p.RolIndex;
            const int i = m_p.RolIndex;
            m_p.GroupEnd = i >= m_p.RolCount || i >= m_p.Rows.size()
                           || (i > 0 && m_p.Rows.at(i - 1).CardDate != m_p.Rows.at(i).CardDate);
            if (m_p.GroupEnd)
                --m_p.RolIndex;
            break;
        }
        }
    }

    bool Eof() const override
    {
        switch (m_kind) {
        // The sizes are signed, so an empty list gives -1 and index 0 is already at the end.
        case TDataSet::Master: return m_p.BlockIndex > m_p.PlayLists.size() - 1;
        // When BlockIndex is past the blocks, At yields an empty block and the detail ends at
        // once.
        case TDataSet::Detail: return m_p.EntryIndex > At(m_p.PlayLists, m_p.BlockIndex).Files.size() - 1;
        // Row and Column end at the counts the builder set, not at the lengths of the lists.
        // TextAt covers a count larger than a list.
        case TDataSet::Row: return m_p.RowIndex > m_p.RowCount - 1;
        case TDataSet::Column: return m_p.ColIndex > m_p.ColCount - 1;
        case TDataSet::MasterAir:
        case TDataSet::MasterAir2:
            // The rows end at RolCount or at the length of Rows, whichever comes first.
            return m_p.RolIndex >= m_p.RolCount || m_p.RolIndex >= m_p.Rows.size();
        case TDataSet::DetailAir: {
            const TRolRec *row = CurrentRow();
            // DetailAir stops at the row's DateCount, not at the length of Dates as AirDates does.
            return !row || row->DateIndex >= row->DateCount;
        }
        // Only Next sets this flag and only MasterAir2 clears it, so the detail band prints until
        // a date change or the end of the rows.
        case TDataSet::DetailAir2: return m_p.GroupEnd;
        // Every air date of the row, also on a document whose row claims a
        // single date so that its one band prints once.
        case TDataSet::AirDates: {
            const TRolRec *row = CurrentRow();
            return !row || row->DateIndex >= row->Dates.size();
        }
        }
        // Reached only by a value outside the enum; such a cursor yields no records.
        return true;
    }

private:
    // Returns a mutable row because DateIndex is stored in the row itself; nullptr when RolIndex
    // is outside Rows.
    TRolRec *CurrentRow() const
    {
        return m_p.RolIndex >= 0 && m_p.RolIndex < m_p.Rows.size() ? &m_p.Rows[m_p.RolIndex] : nullptr;
    }

    TReportProp &m_p;
    TDataSet m_kind;
};

// The scope keeps references to prop and firm, so both must outlive it. options may be null; the
// getters that read it check for that first.
TReportDataScope::TReportDataScope(TReportProp &prop, const TFirmRec &firm, const TReportOptions *options,
                                   QImage logo)
    : m_prop(prop), m_firm(firm), m_options(options), m_logo(std::move(logo))
{
    for (int i = 0; i < DataSetNames().size(); ++i)
        m_cursors.push_back(std::make_unique<TCursor>(prop, TDataSet(i)));
}

TReportDataScope::~TReportDataScope() = default;

const QStringList &TReportDataScope::DataSetNames()
{
    static const QStringList names = {
        QStringLiteral("MasterDataSet"),     QStringLiteral("DetailDataSet"),
        QStringLiteral("RowDataSet"),        QStringLiteral("ColumnDataSet"),
        QStringLiteral("MasterAirDataSet"),  QStringLiteral("DetailAirDataSet"),
        QStringLiteral("MasterAirDataSet2"), QStringLiteral("DetailAirDataSet2"),
        QStringLiteral("AirDatesDataSet"),
    };
    return names;
}

QStringList TReportDataScope::VariableNames()
{
    QStringList names;
    for (const TVariableDef &def : kVariables)
        names.append(QString::fromUtf16(def.name));
    return names;
}

// Case-insensitive linear search over the nine names. The cursor returned stays owned by the
// scope; an unknown name gives nullptr.
TReportCursor *TReportDataScope::Cursor(const QString &dataSetName)
{
    const QStringList &names = DataSetNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(dataSetName, Qt::CaseInsensitive) == 0)
            return m_cursors.at(size_t(i)).get();
    return nullptr;
}

// An unknown name and a getter with no value both return nullopt.
std::optional<QVariant> TReportDataScope::Variable(const QString &name)
{
    const TGetter get = VariableTable().value(name.toLower());
    if (!get)
        return std::nullopt;
    return get(m_prop, m_firm, m_options);
}

// Handles five money functions by case-insensitive name and returns nullopt for any other, so the
// caller can treat it as unknown. Arguments are evaluated only when read; a missing argument or a
// missing evaluator gives an invalid QVariant, which converts to 0.
std::optional<QVariant> TReportDataScope::Call(const QString &name, const QStringList &arguments,
                                               const std::function<QVariant(const QString &)> &evaluate)
{
    const auto argument = [&](qsizetype i) {
        return i < arguments.size() && evaluate ? evaluate(arguments.at(i)) : QVariant();
    };
    const auto is = [&](QStringView function) { return name.compare(function, Qt::CaseInsensitive) == 0; };
    const bool words = is(u"MoneyToStr_RUB") || is(u"MoneyToStr_DEC");
    if (!words && !is(u"Money_RUB") && !is(u"Money_DEC") && !is(u"Money_RUB_DEC"))
        return std::nullopt;
    const double x = argument(0).toDouble();
    if (is(u"Money_RUB")) {
        // An integer where one holds the amount, else its digits.
        const QString whole = MoneyWholeText(x);
        bool fits = false;
        // Returned as an integer so the form can treat it as a number; text that does not parse as
        // a qlonglong is returned unchanged.
        const qlonglong v = whole.toLongLong(&fits);
        return fits ? QVariant(v) : QVariant(whole);
    }
    if (is(u"Money_DEC"))
        return QVariant(MoneyCentsText(x));
    if (is(u"Money_RUB_DEC"))
        return QVariant(MoneyWholeCentsText(x));
    // A missing or non-integer second argument passes -1 on to the in-words functions.
    bool ok = false;
    const qint64 language = argument(1).toLongLong(&ok);
    const qint64 l = ok ? language : -1;
    if (is(u"MoneyToStr_RUB"))
        return QVariant(MoneyWholeInWords(x, l));
    // Only MoneyToStr_DEC can reach this point.
    return QVariant(MoneyCentsInWords(x, l));
}

} // namespace spotrel
