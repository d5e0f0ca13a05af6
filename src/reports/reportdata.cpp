// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportdata.h"

#include "database/programsettings.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "reports/schedulehtml.h"
#include "scheduling/generation.h"
#include "scheduling/gridmatrix.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

// Documents are filled into Russian forms: the two fixed section choices are
// printed in Russian whatever language the window shows them in.
QStringList PrintedSectionItems(const TReferenceLists &lists)
{
    QStringList items = SectionItems(lists);
    items[0] = QStringLiteral("Все разделы");
    items[1] = QStringLiteral("Без раздела");
    return items;
}


QString Cut(const QString &text, qsizetype width)
{
    return text.size() > width ? text.left(width) : text;
}

// Turns a date into the same whole-day key the grid uses, so every day comparison in the
// statements below splits days exactly as the grid does.
qint64 WholeDay(double date)
{
    return GridDayKey(date);
}

// Keeps the "hh:nn" part of the last eight characters of TimeText, which read "hh:nn:ss" as the
// month keys in BuildSpotTable show; seconds are dropped for printing.
QString HourMinute(double time)
{
    return TimeText(time).right(8).left(5);
}

// The client and manager of a card, by exact name; empty records when unknown.
TContrAgentRec ClientOf(const TCardRec &card, const TReferenceLists &lists)
{
    // IndexByName gives a negative index when no record has that exact name; then a default record
    // is returned instead.
    const qsizetype i = IndexByName(lists.ContrAgents, card.Firm);
    return i >= 0 ? lists.ContrAgents.at(i) : TContrAgentRec{};
}

TManagerRec ManagerOf(const TCardRec &card, const TReferenceLists &lists)
{
    const qsizetype i = IndexByName(lists.Managers, card.Manager);
    return i >= 0 ? lists.Managers.at(i) : TManagerRec{};
}

// Messages are dropped when there is no Ui, so every builder can run without a window.
void Tell(const TReportSources &sources, const QString &text, TMessageKind kind)
{
    if (sources.Ui)
        sources.Ui->Inform(text, kind);
}

// Resets only the cross-table arrays and their counters; PlayLists and Rows are left as they are.
// ClearReportArrays clears those too.
void ClearCrossTable(TReportProp &prop)
{
    prop.MainData.clear();
    prop.HeaderData.clear();
    prop.FooterData.clear();
    prop.LeftData.clear();
    prop.RowCount = 0;
    prop.ColCount = 0;
    prop.RowIndex = 0;
    prop.ColIndex = 0;
}

// A fresh copy of a base card: a report prints what the file holds now.
bool ReadAgain(const TCardRec &card, const TReportSources &sources, TCardRec &out, QString *error)
{
    // Reads into a freshly initialised record and copies it only on success, so a failed read
    // leaves out unchanged.
    TCardRec fresh;
    InitCard(fresh);
    if (!ReadCard(card.FileName, fresh, sources.CardEnv, error))
        return false;
    out = fresh;
    return true;
}

// Cards that cannot be read again are named in one message; the report goes
// on with the others.
void TellUnreadable(const TReportSources &sources, const QStringList &errors)
{
    // All errors are joined with CRLF into one warning rather than one message per card.
    if (!errors.isEmpty())
        Tell(sources, errors.join(QStringLiteral("\r\n")), TMessageKind::Warning);
}

// ---- Grids -------------------------------------------------------------------

bool BuildBlockGrid(int code, TReportProp &prop, const TReportOptions &options, TPlayListArray blocks)
{
    // An empty day returns false and leaves prop untouched, so the previous report's blocks stay
    // in place.
    if (blocks.isEmpty())
        return false;
    prop.PlayLists = std::move(blocks);
    prop.BlockIndex = 0;
    prop.EntryIndex = 0;
    // Code 13 keeps whatever DoNotWrap prop already held; the other grid codes take it from the
    // options.
    if (code != 13)
        prop.DoNotWrap = options.DoNotWrap;
    // Columns is clamped to 0..3 and then raised by one, giving 1 to 4 printed columns; for
    // example, 7 gives 4 and -2 gives 1.
    prop.ColumnCount = std::clamp(options.Columns, 0, 3) + 1;
    return true;
}

bool BuildEntryTable(TReportProp &prop, TPlayListArray blocks)
{
    if (blocks.isEmpty())
        return false;
    // Builds a table with one row per distinct entry label and one column per block. A cell holds
    // the entry's 1-based position in that block. MainData is indexed [column][row].
    ClearCrossTable(prop);
    QStringList labels;
    for (const TPlayListRec &block : blocks)
        for (const TFileItem &entry : block.Files)
            labels.append(Cut(EntryLabel(entry), kReportCellWidth));
    // The sort is case-insensitive, but the removal of duplicates below only compares each label
    // with the previous one by exact text.
    std::stable_sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &label : std::as_const(labels))
        if (prop.LeftData.isEmpty() || prop.LeftData.last() != label)
            prop.LeftData.append(label);
    // Maps each label to its row, so a block's entries can find their row without a search.
    QHash<QString, qsizetype> rowOf;
    for (qsizetype r = 0; r < prop.LeftData.size(); ++r)
        rowOf.insert(prop.LeftData.at(r), r);
    prop.RowCount = int(prop.LeftData.size());
    prop.ColCount = int(blocks.size());
    for (const TPlayListRec &block : blocks) {
        prop.HeaderData.append(TimeText(block.StartTime));
        prop.FooterData.append(QString::number(block.Files.size()));
        // Every cell starts as an empty string. If an entry appears twice in one block, its later
        // position overwrites the earlier one.
        QStringList cells(prop.RowCount);
        for (qsizetype p = 0; p < block.Files.size(); ++p)
            cells[rowOf.value(Cut(EntryLabel(block.Files.at(p)), kReportCellWidth))] = QString::number(p + 1);
        prop.MainData.append(cells);
    }
    prop.PlayLists = std::move(blocks);
    return true;
}

// Builds a table with one row per block, labelled by start time, and one column per position in
// the block; each cell holds that entry's label.
bool BuildBlockTable(TReportProp &prop, TPlayListArray blocks)
{
    if (blocks.isEmpty())
        return false;
    ClearCrossTable(prop);
    // The longest block sets the column count. Shorter blocks leave their trailing cells empty.
    qsizetype columns = 0;
    for (const TPlayListRec &block : blocks)
        columns = std::max(columns, block.Files.size());
    prop.ColCount = int(columns);
    prop.RowCount = int(blocks.size());
    // MainData is [column][row], so it holds columns lists of blocks.size() empty strings. It is
    // filled as MainData[position][block].
    prop.MainData = QList<QStringList>(columns, QStringList(blocks.size()));
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const TPlayListRec &block = blocks.at(b);
        prop.LeftData.append(TimeText(block.StartTime));
        for (qsizetype p = 0; p < block.Files.size(); ++p)
            prop.MainData[p][b] = Cut(EntryLabel(block.Files.at(p)), kReportCellWidth);
    }
    prop.PlayLists = std::move(blocks);
    return true;
}

// ---- Certificates -------------------------------------------------------------

const TCardRec *SelectedCard(const TReportOptions &options, const TReportSources &sources)
{
    // Returns null when there is no card list or the index is outside it.
    if (!sources.Cards || options.CardIndex < 0 || options.CardIndex >= sources.Cards->size())
        return nullptr;
    return &sources.Cards->at(options.CardIndex);
}

const TContrAgentRec *SelectedClient(const TReportOptions &options, const TReportSources &sources)
{
    if (!sources.Lists || options.ClientIndex < 0 || options.ClientIndex >= sources.Lists->ContrAgents.size())
        return nullptr;
    return &sources.Lists->ContrAgents.at(options.ClientIndex);
}

// The selected card read again as the single row of a spot's document.
bool SingleCardRow(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    // Replaces prop.Rows with the one freshly read card. This dereferences sources.Lists, which
    // CollectReportData has already checked.
    const TCardRec *card = SelectedCard(options, sources);
    if (!card)
        return false;
    TCardRec fresh;
    QString error;
    if (!ReadAgain(*card, sources, fresh, &error)) {
        Tell(sources, error, TMessageKind::Error);
        return false;
    }
    // Assigning a new list drops any rows from an earlier report.
    prop.Rows = {MakeReportRow(fresh, *sources.Lists)};
    prop.RolIndex = 0;
    prop.RolCount = 1;
    return true;
}

// Builds one table row per distinct month-and-time of the card's airings, with 35 columns. Column
// 0 is the time and column 1 is the month. Columns 2..32 mark days 1..31 with "X". Column 33 is
// the count and column 34 is the count's duration.
bool BuildSpotTable(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    if (!SingleCardRow(prop, options, sources))
        return false;
    prop.PrintPrice = options.PrintPrice;
    // Called after SingleCardRow because it clears only the table arrays, not the row just built.
    ClearCrossTable(prop);
    const TCardRec &card = prop.Rows.first().Card;
    QStringList months;    // "yyyy.mm hh:nn:ss"
    QSet<QString> seen;    // the same, folded, to keep each once
    QSet<QString> airings; // "yyyy.mm.d hh:nn:ss"
    for (const TCardTimeRec &airing : card.MaskTimes) {
        const QDate day = DaysToDate(airing.Date);
        // The month is zero-padded ("yyyy.mm"), so sorting the keys as text orders them by month
        // and then by time.
        const QString month = QStringLiteral("%1.%2").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0'));
        const QString time = TimeText(airing.Time);
        // The case-folded key in seen keeps each month-and-time pair only once in months, whatever
        // order the airings come in.
        const QString a = month + u' ' + time;
        if (!seen.contains(a.toCaseFolded())) {
            seen.insert(a.toCaseFolded());
            months.append(a);
        }
        airings.insert(month + u'.' + QString::number(day.day()) + u' ' + time);
    }
    std::sort(months.begin(), months.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    constexpr int kColumns = 35;
    prop.RowCount = int(months.size());
    prop.ColCount = kColumns;
    prop.MainData = QList<QStringList>(kColumns, QStringList(months.size()));
    // Indexed by day 1..31; index 0 is never used.
    QList<int> dayCounts(32, 0);
    int total = 0;
    for (qsizetype r = 0; r < months.size(); ++r) {
        const QString month = months.at(r).section(u' ', 0, 0);
        const QString time = months.at(r).section(u' ', 1, 1);
        prop.MainData[0][r] = time;
        prop.MainData[1][r] = month;
        int count = 0;
        for (int d = 1; d <= 31; ++d) {
            if (airings.contains(month + u'.' + QString::number(d) + u' ' + time)) {
                // Day d goes to column d + 1, so day 1 is column 2 and day 31 is column 32.
                prop.MainData[d + 1][r] = QStringLiteral("X");
                ++count;
                ++dayCounts[d];
            }
        }
        total += count;
        if (count > 0)
            prop.MainData[33][r] = QString::number(count);
        if (count > 0 && card.FilesTime > 0)
            prop.MainData[34][r] = DurationText(count * card.FilesTime, 0);
    }
    prop.HeaderData = QStringList(kColumns);
    prop.FooterData = QStringList(kColumns);
    for (int d = 1; d <= 31; ++d) {
        prop.HeaderData[d + 1] = QString::number(d);
        if (dayCounts.at(d) > 0)
            prop.FooterData[d + 1] = QString::number(dayCounts.at(d));
    }
    // The total count is always printed, even "0", while the duration only appears when it is
    // positive.
    prop.FooterData[33] = QString::number(total);
    if (total > 0 && card.FilesTime > 0)
        prop.FooterData[34] = DurationText(total * card.FilesTime, 0);
    return true;
}

// Item 0 matches every card and item 1 matches cards with no section. Item 2 and above match
// Sections[item - 2] ignoring case; an index past the list matches nothing. These indexes follow
// SectionItems.
bool SectionMatches(const QString &cardSection, int item, const TReferenceLists &lists)
{
    if (item <= 0)
        return true;
    if (item == 1)
        return cardSection.isEmpty();
    const qsizetype i = item - 2;
    return i < lists.Sections.size() && QString::compare(cardSection, lists.Sections.at(i).Name, Qt::CaseInsensitive) == 0;
}

// The candidates of a client's or a section's documents, each read again,
// through the spot selection. False (after its message) when nothing is left.
bool SelectCandidates(bool byClient, const TReportOptions &options, const TReportSources &sources,
                      TCardRecArray &chosen)
{
    // By client, cards are compared to the client's FirmName ignoring case; otherwise they are
    // filtered by section. This dereferences sources.Cards, which the callers have already
    // checked.
    const TContrAgentRec *client = byClient ? SelectedClient(options, sources) : nullptr;
    if (byClient && !client)
        return false;
    QStringList errors;
    chosen.clear();
    for (const TCardRec &card : std::as_const(*sources.Cards)) {
        const bool take = byClient ? QString::compare(card.Firm, client->FirmName, Qt::CaseInsensitive) == 0
                                   : SectionMatches(card.Section, options.Section, *sources.Lists);
        if (!take)
            continue;
        TCardRec fresh;
        QString error;
        if (ReadAgain(card, sources, fresh, &error))
            chosen.append(fresh);
        else
            errors.append(error);
    }
    TellUnreadable(sources, errors);
    if (chosen.isEmpty()) {
        if (byClient)
            Tell(sources, Translate(QStringLiteral("Нет роликов в прокате для данного заказчика")),
                 TMessageKind::Information);
        else
            Tell(sources, Translate(QStringLiteral("Нет роликов в прокате для данного раздела")),
                 TMessageKind::Warning);
        return false;
    }
    // The selector may shrink the list or return false. A false return ends the report without any
    // message from here.
    if (sources.Selector && !sources.Selector->Select(chosen))
        return false;
    if (chosen.isEmpty()) {
        Tell(sources, Translate(QStringLiteral("Нет роликов в прокате для выбранного периода")),
             TMessageKind::Information);
        return false;
    }
    return true;
}

// Codes 32 and 34 gather a client's cards and the others gather a section's. Codes 32 and 33 print
// one row per card. Codes 34 and 35 print one row per airing, ordered by its moment.
bool BuildGroupCertificate(int code, TReportProp &prop, const TReportOptions &options,
                           const TReportSources &sources)
{
    const bool byClient = code == 32 || code == 34;
    if (!byClient) {
        const QStringList items = PrintedSectionItems(*sources.Lists);
        // value() gives an empty text when the section index is outside the list.
        prop.SectionText = Cut(items.value(options.Section), kReportSectionWidth);
    }
    TCardRecArray cards;
    if (!SelectCandidates(byClient, options, sources, cards))
        return false;
    // The totals cover all chosen cards, in the per-card and the per-airing forms alike.
    prop.TotalNDS = 0;
    prop.TotalPrice = 0;
    prop.RolIndex = 0;
    for (const TCardRec &card : std::as_const(cards)) {
        prop.TotalNDS += card.Tax;
        prop.TotalPrice += card.Total;
    }
    prop.Rows.clear();
    if (code == 32 || code == 33) {
        prop.PrintPrice = options.PrintPrice;
        for (const TCardRec &card : std::as_const(cards))
            prop.Rows.append(MakeReportRow(card, *sources.Lists));
        prop.RolCount = int(prop.Rows.size());
        return true;
    }
    struct Airing
    {
        double Moment;
        TRolRec Row;
    };
    QList<Airing> airings;
    for (const TCardRec &card : std::as_const(cards)) {
        // A copy without airings or files, so that every per-airing row does not carry the card's
        // whole plan.
        TCardRec bare = card;
        bare.MaskTimes.clear();
        bare.Files.clear();
        TRolRec row;
        row.Card = bare;
        row.Client = ClientOf(card, *sources.Lists);
        row.Manager = ManagerOf(card, *sources.Lists);
        for (const TCardTimeRec &airing : card.MaskTimes) {
            row.CardDate = DateToText(airing.Date);
            row.CardTime = HourMinute(airing.Time);
            // The moment as printed: to the minute, as the texts read back.
            const double moment = double(WholeDay(airing.Date)) + double(GridTimeKey(airing.Time) / 60) / 1440.0;
            airings.append({moment, row});
        }
    }
    // The sort is stable, so airings in the same minute keep the order of their cards and then of
    // their plan.
    std::stable_sort(airings.begin(), airings.end(),
                     [](const Airing &a, const Airing &b) { return a.Moment < b.Moment; });
    for (Airing &airing : airings)
        prop.Rows.append(std::move(airing.Row));
    prop.RolCount = int(prop.Rows.size());
    return true;
}

// ---- Documents ----------------------------------------------------------------

bool BuildSpotDocument(int code, TReportProp &prop, TReportOptions &options, const TReportSources &sources)
{
    if (!sources.Cards || sources.Cards->isEmpty() || !SelectedCard(options, sources))
        return false;
    // Only codes 43 and 46 carry the debit and credit accounts, each cut to kShortTextWidth.
    if (code == 43 || code == 46) {
        prop.AccountDebet = Cut(options.Debet, kShortTextWidth);
        prop.AccountKredit = Cut(options.Kredit, kShortTextWidth);
    }
    // The number is checked before the card is read again, so a refused number consumes nothing.
    if (options.Number > kMaxDocNumber) {
        Tell(sources, DocNumberTooLargeMessage(), TMessageKind::Warning);
        return false;
    }
    if (!SingleCardRow(prop, options, sources))
        return false;
    prop.ReportDate = options.DocDate;
    prop.DocNumber = *ConsumeDocNumber(options, code);
    TRolRec &row = prop.Rows.first();
    row.DateCount = 1;
    row.DateIndex = 0;
    // Only codes 41..43 restate the amounts by price basis; codes 51..55 print the card's own
    // amounts.
    if (code >= 41 && code <= 43)
        ApplyPriceBasis(row.Card, options.PriceBasis);
    return true;
}

bool BuildClientDocument(int code, TReportProp &prop, TReportOptions &options, const TReportSources &sources)
{
    // Builds one row per chosen card of the selected client. Cards that cannot be read again are
    // named in one warning and skipped.
    if (!sources.Cards || sources.Cards->isEmpty() || !SelectedClient(options, sources))
        return false;
    if (code == 46) {
        prop.AccountDebet = Cut(options.Debet, kShortTextWidth);
        prop.AccountKredit = Cut(options.Kredit, kShortTextWidth);
    }
    if (options.Number > kMaxDocNumber) {
        Tell(sources, DocNumberTooLargeMessage(), TMessageKind::Warning);
        return false;
    }
    TCardRecArray cards;
    if (!SelectCandidates(true, options, sources, cards))
        return false;
    prop.RolIndex = 0;
    prop.Rows.clear();
    QStringList errors;
    const int number = std::max(options.Number, 1);
    for (const TCardRec &card : std::as_const(cards)) {
        // The period of the selection only chooses the cards: the amounts
        // are those of the whole card.
        TCardRec fresh;
        QString error;
        if (!ReadAgain(card, sources, fresh, &error)) {
            errors.append(error);
            continue;
        }
        TRolRec row = MakeReportRow(fresh, *sources.Lists);
        row.DateCount = 1;
        row.DateIndex = 0;
        ApplyPriceBasis(row.Card, options.PriceBasis);
        prop.Rows.append(row);
    }
    TellUnreadable(sources, errors);
    if (prop.Rows.isEmpty())
        return false;
    prop.RolCount = int(prop.Rows.size());
    // A bill for several cards prints their sum; without it the totals would
    // be those of whatever report was built before.
    prop.TotalNDS = 0;
    prop.TotalPrice = 0;
    for (const TRolRec &row : std::as_const(prop.Rows)) {
        prop.TotalNDS += row.Card.Tax;
        prop.TotalPrice += row.Card.Total;
    }
    prop.ReportDate = options.DocDate;
    options.Number = number;
    prop.DocNumber = *ConsumeDocNumber(options, code);
    return true;
}

// ---- Statements ---------------------------------------------------------------

void AddPayment(TRolLineRec &line, const TCardRec &card)
{
    // PayType 1 adds the paid amount to Bank, 2 to Cash and 3 to Barter. Any other value adds
    // nothing.
    switch (card.PayType) {
    case 1: line.Bank += card.Price_Payed; break;
    case 2: line.Cash += card.Price_Payed; break;
    case 3: line.Barter += card.Price_Payed; break;
    default: break;
    }
}

// Builds one line per day from Start to Stop. A card's Total counts as sales on its creation day,
// and its payment counts on its pay day. Days outside the period are ignored.
bool BuildByDates(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    prop.ReportDate = options.Start;
    prop.StopDate = options.Stop;
    TRolRec row;
    const qint64 first = WholeDay(options.Start);
    const qint64 last = WholeDay(options.Stop);
    // A span of kMaxGridDays or more is refused with a warning before any line is built.
    if (last - first >= kMaxGridDays) {
        Tell(sources, GridPeriodProblem(options.Start, options.Stop), TMessageKind::Warning);
        return false;
    }
    for (qint64 day = first; day <= last; ++day) {
        TRolLineRec line;
        line.Date = double(day);
        row.Lines.append(line);
    }
    for (const TCardRec &card : std::as_const(*sources.Cards)) {
        const qint64 ordered = WholeDay(card.CreationDate);
        if (ordered >= first && ordered <= last)
            row.Lines[ordered - first].Sales += card.Total;
        const qint64 paid = WholeDay(card.PayDate);
        if (paid >= first && paid <= last)
            AddPayment(row.Lines[paid - first], card);
    }
    row.DateCount = int(row.Lines.size());
    prop.Rows = {row};
    prop.RolIndex = 0;
    prop.RolCount = 1;
    return true;
}

bool BuildByManagers(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    prop.ReportDate = options.Start;
    prop.StopDate = options.Stop;
    const qint64 first = WholeDay(options.Start);
    const qint64 last = WholeDay(options.Stop);
    TRolRec row;
    row.Lines.append(TRolLineRec{});
    for (const TManagerRec &manager : sources.Lists->Managers) {
        TRolLineRec line;
        line.Manager = Cut(manager.Name, kReportSectionWidth);
        row.Lines.append(line);
    }
    for (const TCardRec &card : std::as_const(*sources.Cards)) {
        const qsizetype m = IndexByName(sources.Lists->Managers, card.Manager);
        TRolLineRec &line = row.Lines[m + 1];
        const qint64 ordered = WholeDay(card.CreationDate);
        if (ordered >= first && ordered <= last)
            line.Sales += card.Total;
        const qint64 paid = WholeDay(card.PayDate);
        if (paid >= first && paid <= last)
            AddPayment(line, card);
    }
    row.DateCount = int(row.Lines.size());
    prop.Rows = {row};
    prop.RolIndex = 0;
    prop.RolCount = 1;
    return true;
}

// Places the cards over the period in a grid matrix. Its days become columns and the block times
// of its first day become rows. Each cell holds the block's free seconds, and each footer holds
// the day's sum.
bool BuildFreeTime(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    prop.ReportDate = options.Start;
    prop.StopDate = options.Stop;
    ClearCrossTable(prop);
    TGridMatrix matrix(TGridSources{sources.Lists, sources.Blocks, sources.Ui});
    TPlaceRequest request;
    request.StartDate = options.Start;
    request.StopDate = options.Stop;
    if (!matrix.PlaceSpots(*sources.Cards, sources.CardEnv, request)) {
        if (!matrix.Error().isEmpty())
            Tell(sources, matrix.Error(), TMessageKind::Warning);
        return false;
    }
    // A period with no grid days is still a success, with an empty table.
    if (matrix.RowCount() == 0)
        return true;
    const TGridRow &firstRow = matrix.Row(0);
    prop.ColCount = int(matrix.RowCount());
    prop.RowCount = int(firstRow.CellCount());
    for (qsizetype b = 0; b < firstRow.CellCount(); ++b)
        prop.LeftData.append(TimeText(firstRow.Cell(b).Time));
    for (qsizetype d = 0; d < matrix.RowCount(); ++d) {
        const TGridRow &gridRow = matrix.Row(d);
        prop.HeaderData.append(DateToText(gridRow.Date));
        QStringList cells(prop.RowCount);
        qint64 sum = 0;
        // A day with fewer blocks than the first day leaves its remaining cells empty. A cell with
        // a size of zero or less counts as 0 seconds.
        for (qsizetype b = 0; b < prop.RowCount && b < gridRow.CellCount(); ++b) {
            const TGridCell &cell = gridRow.Cell(b);
            const qint64 seconds = cell.Size > 0 ? SecondsOf(cell.FreeTime()) : 0;
            cells[b] = QString::number(seconds);
            sum += seconds;
        }
        prop.MainData.append(cells);
        prop.FooterData.append(QString::number(sum));
    }
    return true;
}

} // namespace

// Unlike ClearCrossTable, this also clears PlayLists and Rows, but it leaves the counters and
// indexes as they are.
void ClearReportArrays(TReportProp &prop)
{
    prop.MainData.clear();
    prop.HeaderData.clear();
    prop.FooterData.clear();
    prop.LeftData.clear();
    prop.PlayLists.clear();
    prop.Rows.clear();
}

// With a label the text reads "[label] title", cut to kEntryLabelWidth; the tables cut it again to
// kReportCellWidth.
QString EntryLabel(const TFileItem &entry)
{
    const QString label = entry.CDLabel.isEmpty()
                              ? entry.Title
                              : QStringLiteral("[") + entry.CDLabel + QStringLiteral("] ") + entry.Title;
    return Cut(label, kEntryLabelWidth);
}

// Groups consecutive airings that have the same date text, and returns the number of groups. For
// example, d1 10:00, d1 12:00, d2 09:00 gives dates [d1, d2] and times [[10:00, 12:00], [09:00]].
// The same date, when not adjacent, starts a new group.
int GroupMediaPlan(const TCardTimeRecArray &plan, TDateArray &dates, TTime2Array &times)
{
    dates.clear();
    times.clear();
    for (const TCardTimeRec &airing : plan) {
        const QString date = DateToText(airing.Date);
        if (dates.isEmpty() || dates.last() != date) {
            dates.append(date);
            times.append(TTimeArray());
        }
        times.last().append(HourMinute(airing.Time));
    }
    return int(dates.size());
}

// The card is copied whole, and the client and manager are looked up by exact name. DateCount is
// the number of date groups of its plan.
TRolRec MakeReportRow(const TCardRec &card, const TReferenceLists &lists)
{
    TRolRec row;
    row.Card = card;
    row.Client = ClientOf(card, lists);
    row.Manager = ManagerOf(card, lists);
    row.DateCount = GroupMediaPlan(card.MaskTimes, row.Dates, row.Times);
    return row;
}

// Index 0 is all sections and index 1 is none, followed by each section name. SectionMatches,
// CollectDay and PrintedSectionItems rely on this layout.
QStringList SectionItems(const TReferenceLists &lists)
{
    QStringList items = {Translate(QStringLiteral("Все разделы")), Translate(QStringLiteral("Без раздела"))};
    for (const TSectionRec &section : lists.Sections)
        items.append(section.Name);
    return items;
}

// Index 0 is the whole grid, and templet i is at index i + 1; CollectDay reads GridTemplet - 1.
QStringList GridTempletItems(const TReferenceLists &lists)
{
    QStringList items = {Translate(QStringLiteral("Вся сетка"))};
    for (const TTempletRec &templet : lists.GridTemplets)
        items.append(templet.Description);
    return items;
}

// Walks backwards so removeAt does not shift the cards still to be visited. A card keeps only the
// airings inside the day range and is dropped when none remain. Its count, start and stop are then
// taken from the first and last kept airings in list order.
void CutCardsToPeriod(TCardRecArray &cards, double from, double to)
{
    const qint64 first = GridDayKey(from);
    const qint64 last = GridDayKey(to);
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        TCardRec &card = cards[i];
        TCardTimeRecArray kept;
        for (const TCardTimeRec &airing : std::as_const(card.MaskTimes)) {
            const qint64 day = GridDayKey(airing.Date);
            if (day >= first && day <= last)
                kept.append(airing);
        }
        if (kept.isEmpty()) {
            cards.removeAt(i);
            continue;
        }
        card.MaskTimes = kept;
        card.TimesCount = int(kept.size());
        card.StartDate = kept.first().Date;
        card.StartTime = kept.first().Time;
        card.StopDate = kept.last().Date;
        card.StopTime = kept.last().Time;
    }
}

// With no cards, the bounds are the day of now and the next day. Otherwise they are the earliest
// StartDate and the latest StopDate, each floored; for example, starts of 10.6 and 12.2 with stops
// of 15.9 and 14.0 give {10, 15}.
std::pair<double, double> CardSelectionBounds(const TCardRecArray &cards, double now)
{
    if (cards.isEmpty())
        return {std::floor(now), std::floor(now) + 1};
    double first = cards.first().StartDate;
    double last = cards.first().StopDate;
    for (const TCardRec &card : cards) {
        first = std::min(first, card.StartDate);
        last = std::max(last, card.StopDate);
    }
    return {std::floor(first), std::floor(last)};
}

// Both ends are compared by day key, inclusively. An empty string means the period fits; otherwise
// the message names the allowed range.
QString CardSelectionPeriodError(double from, double to, const std::pair<double, double> &bounds)
{
    const auto inside = [&](double d) {
        return GridDayKey(d) >= GridDayKey(bounds.first) && GridDayKey(d) <= GridDayKey(bounds.second);
    };
    if (inside(from) && inside(to))
        return QString();
    return Translate(QStringLiteral("Неверно указан период!")) + QStringLiteral("\r\n")
           + Translate(QStringLiteral("Максимальный период:")) + QLatin1Char(' ') + DateToText(bounds.first) + QStringLiteral(" - ")
           + DateToText(bounds.second) + u'.';
}

// A card with no matching entry in ticked counts as unticked and is removed. Removal runs
// backwards so the indexes still match ticked.
void ApplyCardSelection(TCardRecArray &cards, const QList<bool> &ticked, bool selective, double from, double to)
{
    for (qsizetype i = cards.size() - 1; i >= 0; --i)
        if (!ticked.value(i, false))
            cards.removeAt(i);
    if (selective)
        CutCardsToPeriod(cards, from, to);
}

// Report type 1 reads the blocks of a saved timetable. Any other type generates the day from the
// cards. In both cases the section text and report date are set, and the times are planned at the
// end.
TPlayListArray CollectDay(TReportProp &prop, const TReportOptions &options, const TReportSources &sources)
{
    TPlayListArray blocks;
    const QStringList sectionItems = PrintedSectionItems(*sources.Lists);
    if (options.ReportType == 1) {
        if (!sources.TimeTables || options.TimeTable < 0 || options.TimeTable >= sources.TimeTables->size())
            return blocks;
        const TTimeTableRec &table = sources.TimeTables->at(options.TimeTable);
        prop.ReportDate = table.Date;
        QString section = table.Section;
        if (section == u"?")
            section = sectionItems.at(0);
        else if (section.isEmpty())
            section = sectionItems.at(1);
        prop.SectionText = Cut(section, kReportSectionWidth);
        QStringList problems;
        blocks = ReadTimeTableBlocks(table.Folder, TPlayListEnv{sources.FadeTypes, sources.TimeTableRoot}, &problems);
        TellUnreadable(sources, problems);
    } else {
        prop.ReportDate = std::floor(options.Date);
        // The clamp keeps an out-of-range choice on a valid item instead of failing.
        const int item = std::clamp(options.Section, 0, int(sectionItems.size()) - 1);
        prop.SectionText = Cut(sectionItems.at(item), kReportSectionWidth);
        TGenerationOptions g;
        g.Section = item == 0 ? QStringLiteral("?") : item == 1 ? QString() : sectionItems.at(item);
        // A GridTemplet of 0, or one past the list, leaves the templet unset, which means the
        // whole grid.
        if (options.GridTemplet > 0 && options.GridTemplet <= sources.Lists->GridTemplets.size())
            g.GridTemplet = sources.Lists->GridTemplets.at(options.GridTemplet - 1).Description;
        g.StartDate = prop.ReportDate;
        g.StopDate = prop.ReportDate;
        g.UseCardsWithoutFiles = options.CardsWithoutFiles;
        g.AddStopJingle = options.StopJingles;
        g.AddStartJingle = options.StartJingles;
        g.NamesOnly = options.NamesOnly;
        g.SeparateGroups = sources.Settings && sources.Settings->GroupChk_Checked;
        g.MarkLock = false;
        g.FullFadeParameters = false;
        g.RealDurations = false;
        g.AddMusic = false;
        TSilentInteraction silent;
        // Generate always gets an interaction; without a window it gets a silent one.
        TUserInteraction &ui = sources.Ui ? *sources.Ui : silent;
        const TGenerationSources from{sources.Cards, sources.CardEnv, sources.Lists, sources.Blocks,
                                      sources.MiniBase, sources.FadeTypes};
        TGenerationResult result = Generate(from, g, ui);
        if (!result.Report.Refused.isEmpty())
            Tell(sources, result.Report.Refused, TMessageKind::Warning);
        blocks = std::move(result.PlayLists);
    }
    PlanTimes(blocks, sources.FadeTypes);
    return blocks;
}

// Restates a card's amounts for one part of its price. Airing keeps the share PriceDisc /
// (PriceDisc + PriceCreate); for example, 800 and 200 give 0.8, so a Total of 1200 becomes 960.
// Production keeps the other share, 0.2, and sets PriceDisc to 200 with one airing. Payment scales
// by paid / Total.
void ApplyPriceBasis(TCardRec &card, TPriceBasis basis)
{
    // A percent discount is a rate, not an amount: a share of the price
    // leaves it as it is.
    const auto scaleDiscount = [&card](double share) {
        if (!card.DiscPercent)
            card.TotalDisc *= share;
    };
    switch (basis) {
    case TPriceBasis::Airing: {
        // A card with no airing price is left unchanged by both Airing and Production.
        if (card.PriceDisc == 0)
            return;
        const double sum = card.PriceDisc + card.PriceCreate;
        const double share = sum > 0 ? card.PriceDisc / sum : 0;
        card.PriceCreate = 0;
        scaleDiscount(share);
        card.Tax *= share;
        card.Tax2 *= share;
        card.Tax3 *= share;
        card.Total *= share;
        return;
    }
    case TPriceBasis::Production: {
        if (card.PriceDisc == 0)
            return;
        const double sum = card.PriceDisc + card.PriceCreate;
        const double share = sum > 0 ? card.PriceCreate / sum : 0;
        card.PriceDisc = card.PriceCreate;
        card.Tax *= share;
        card.Tax2 *= share;
        card.Tax3 *= share;
        card.Total *= share;
        card.TimesCount = 1;
        return;
    }
    case TPriceBasis::Payment: {
        // For example, a Total of 1000 with 500 paid gives a share of 0.5, so a Tax of 200 becomes
        // 100. A Total of zero or less gives a share of 0.
        const double share = card.Total > 0 ? card.Price_Payed / card.Total : 0;
        card.PriceCreate = 0;
        scaleDiscount(share);
        card.Tax *= share;
        card.Tax2 *= share;
        card.Tax3 *= share;
        card.Total = card.Price_Payed;
        card.PriceDisc = card.Total - card.Tax - card.Tax2 - card.Tax3;
        // The price before the discount, so that price less discount is again
        // the discounted price the document prints.
        if (card.DiscPercent)
            card.Price = card.TotalDisc < 100 ? card.PriceDisc * 100 / (100 - card.TotalDisc) : card.PriceDisc;
        else
            card.Price = card.PriceDisc + card.TotalDisc;
        return;
    }
    }
}

// Needs both the reference lists and the cards. VatRate is set before dispatching, even when the
// chosen builder then fails. An unknown code returns false.
bool CollectReportData(int code, TReportProp &prop, TReportOptions &options, const TReportSources &sources)
{
    if (!sources.Lists || !sources.Cards)
        return false;
    prop.VatRate = sources.Settings ? sources.Settings->Tax_NDS_Value : 0;
    switch (code) {
    case 11: case 12: case 13:
        // CollectDay runs first, so the report date and section text are set even when the day has
        // no blocks.
        return BuildBlockGrid(code, prop, options, CollectDay(prop, options, sources));
    case 14: case 15: {
        TPlayListArray blocks = CollectDay(prop, options, sources);
        // Codes 14 and 15 only need the blocks. An empty day returns false, and prop's old
        // PlayLists stay in place.
        if (blocks.isEmpty())
            return false;
        prop.PlayLists = std::move(blocks);
        return true;
    }
    case 21:
        return BuildEntryTable(prop, CollectDay(prop, options, sources));
    case 22:
        return BuildBlockTable(prop, CollectDay(prop, options, sources));
    case 31:
        if (!SingleCardRow(prop, options, sources))
            return false;
        // Code 31 prints the single card row, and PrintPrice is taken from the options.
        prop.PrintPrice = options.PrintPrice;
        return true;
    case 36:
        return BuildSpotTable(prop, options, sources);
    case 32: case 33: case 34: case 35:
        return BuildGroupCertificate(code, prop, options, sources);
    case 41: case 42: case 43: case 51: case 52: case 53: case 54: case 55:
        return BuildSpotDocument(code, prop, options, sources);
    case 44: case 45: case 46:
        return BuildClientDocument(code, prop, options, sources);
    case 61:
        return BuildByDates(prop, options, sources);
    case 62:
        return BuildByManagers(prop, options, sources);
    case 63:
        return BuildFreeTime(prop, options, sources);
    default:
        return false;
    }
}

} // namespace spotrel
