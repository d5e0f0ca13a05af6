// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "database/referencelists.h"
#include "playlists/minibase.h"
#include "playlists/playlist.h"
#include "scheduling/blocks.h"
#include "scheduling/timetables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace spotrel {

struct TProgramSettings;
class TUserInteraction;

// The state of the report being made and the rules that fill it for every
// kind of document. One TReportProp lives as long as the program; each build
// overwrites the fields its kind uses and leaves the others as they were, so
// a form must only read what its own kind fills.

/// One line of a financial statement: a day or a manager.
struct TRolLineRec
{
    QString Manager; // 64
    double Date = 0;
    double Sales = 0;
    double Bank = 0;   // paid by bank transfer
    double Cash = 0;
    double Barter = 0;
};
using TRolLineArray = QList<TRolLineRec>;

using TDateArray = QStringList;       // "dd.mm.yyyy"
using TTimeArray = QStringList;       // "hh:nn"
using TTime2Array = QList<TTimeArray>;

/// One printed row: a card with its client, its manager and its airings.
struct TRolRec
{
    TCardRec Card;
    TContrAgentRec Client;  // empty when the card's client is not in the list
    TManagerRec Manager;    // empty when not in the list
    int DateIndex = 0;      // cursor over Dates (or over Lines)
    int DateCount = 0;
    TDateArray Dates;       // distinct adjacent air dates
    TTime2Array Times;      // the air times of each entry of Dates
    QString CardDate;       // one airing (table certificates)
    QString CardTime;
    TRolLineArray Lines;    // statement lines
};
using TRolArray = QList<TRolRec>;

struct TReportProp
{
    bool GroupEnd = false;
    int ColumnCount = 1;
    double ReportDate = 0;
    double StopDate = 0;
    QString SectionText; // 64
    bool DoNotWrap = true;
    TPlayListArray PlayLists;
    int BlockIndex = 0;
    int EntryIndex = 0;
    int RowCount = 0;
    int ColCount = 0;
    int RowIndex = 0;
    int ColIndex = 0;
    QList<QStringList> MainData; // [column][row], 128 each
    QStringList HeaderData;      // [column]
    QStringList FooterData;      // [column]
    QStringList LeftData;        // [row]
    int RolIndex = 0;
    int RolCount = 0;
    TRolArray Rows;
    double TotalNDS = 0;
    double TotalPrice = 0;
    bool PrintPrice = true;
    int DocNumber = 0;
    QString AccountDebet;  // 128
    QString AccountKredit; // 128
    double VatRate = 0;    // the settings' value-added tax rate in percent, as the build found it
};

/// Empties the arrays, as closing the wizard does; the scalars keep their values.
void ClearReportArrays(TReportProp &prop);

/// Cross-table cells, headers and labels are kept at this width.
inline constexpr qsizetype kReportCellWidth = 128;
inline constexpr qsizetype kReportSectionWidth = 64;
inline constexpr qsizetype kEntryLabelWidth = 163;

/// The text reports print for an entry: "[CDLabel] Title", or the title alone.
QString EntryLabel(const TFileItem &entry);

/// The media plan grouped by date as certificates print it: a new group starts
/// wherever an entry's date text differs from the entry before it, so only
/// adjacent equal dates merge. Returns the number of groups.
int GroupMediaPlan(const TCardTimeRecArray &plan, TDateArray &dates, TTime2Array &times);

/// A row for @p card: its client and manager looked up by exact name, its
/// media plan grouped by date.
TRolRec MakeReportRow(const TCardRec &card, const TReferenceLists &lists);

// ---- Options -------------------------------------------------------------

/// What the price of a document is made of ("Стоимость").
enum class TPriceBasis : int { Airing = 0, Production = 1, Payment = 2 };

/// The eight document counters, in the order of CounterKeys().
enum class TCounter : int { Bill, BillFact, BillCash, User1, User2, User3, User4, User5 };
inline constexpr int kCounterCount = 8;

/// "Bill_Num", "Bill_Fact_Num", "Bill_Cash", "User_Num1" … "User_Num5".
const QStringList &CounterKeys();
/// The counter a document code numbers with; -1 for a code without one.
int CounterOfCode(int code);

/// The largest number the document number field takes.
inline constexpr int kMaxDocNumber = 999999999;

/// Everything the wizard's panels hold: the options remembered between runs
/// and the choices of the current run.
struct TReportOptions
{
    // Remembered in "SpotrelSet.ini", section "Export".
    bool NamesOnly = false;         // "FileCheck_Checked"
    int Columns = 0;                // "Columns_ItemIndex": 0 … 3 (1 to 4 columns)
    bool DoNotWrap = true;          // "C_Wrap_Checked"
    bool PrintPrice = true;         // "C_Price_Checked"
    bool TimeList = true;           // "C_TimeList_Checked"
    bool TimeListPage = true;       // "C_TimeList_Page_Checked"
    TPriceBasis PriceBasis = TPriceBasis::Airing; // "PriceGroup_ItemIndex"
    QString Debet;                  // "E_Debet_Text"
    QString Kredit;                 // "E_Kredit_Text"
    bool StartJingles = false;      // "StartJingles_Checked"
    bool StopJingles = false;       // "StopJingles_Checked"
    bool CardsWithoutFiles = false; // "ExportEmpty_Checked"
    int ReportType = 0;             // "ReportType_ItemIndex": 0 from the cards, 1 from a time table
    std::array<int, kCounterCount> Counters{};

    // The current run.
    double Date = 0;        // "Дата" of the grid panel
    double DocDate = 0;     // document "Дата"
    double Start = 0;       // "Начало"
    double Stop = 0;        // "Конец"
    int Number = 0;         // document "Номер"
    int Section = 0;        // section selector: 0 all, 1 without a section, 2 + n section n
    int GridTemplet = 0;    // 0 whole grid, 1 + n grid template n
    int TimeTable = -1;     // index in the time-table list, -1 none
    int CardIndex = -1;     // index in the base, -1 none
    int ClientIndex = -1;   // index in the client list, -1 none
};

/// The section selector's items: "Все разделы", "Без раздела", then the sections.
QStringList SectionItems(const TReferenceLists &lists);
/// The grid template selector's items: "Вся сетка", then the grid templates.
QStringList GridTempletItems(const TReferenceLists &lists);

/// Reads the remembered options and counters from @p ini's file section
/// "Export"; absent or unreadable keys keep the defaults.
void RestoreReportOptions(const QString &settingsFile, TReportOptions &options);
/// Writes them back (the rest of the file stays as it is).
bool SaveReportOptions(const QString &settingsFile, const TReportOptions &options,
                       QString *error = nullptr);
/// Reads or writes the document counters alone, leaving every other option
/// as it is (in @p options and in the file).
void RestoreReportCounters(const QString &settingsFile, TReportOptions &options);
bool SaveReportCounters(const QString &settingsFile, const TReportOptions &options,
                        QString *error = nullptr);

/// Document numbering: a number not above 0 becomes 1; the document takes it,
/// the code's counter becomes the next one and the number field shows it.
/// Returns the number the document carries; nothing, with the options
/// unchanged, for a number above kMaxDocNumber (the counter ran out, or the
/// number was typed so): a number is never given twice without a word.
std::optional<int> ConsumeDocNumber(TReportOptions &options, int code);
/// What the user is told when ConsumeDocNumber refuses.
QString DocNumberTooLargeMessage();

// ---- Data collection -------------------------------------------------------

/// The spot selection window: shows @p cards, lets the user untick some and
/// choose a period. False when cancelled (@p cards untouched).
class TCardsSelector
{
public:
    virtual ~TCardsSelector() = default;
    virtual bool Select(TCardRecArray &cards) = 0;
};

/// Keeps the airings of each card dated @p from to @p to (whole days,
/// inclusive), drops cards left without one and moves each card's start and
/// stop to its first and last remaining airing; the selective period of the
/// spot selection.
void CutCardsToPeriod(TCardRecArray &cards, double from, double to);

/// The spot selection's period bounds: the earliest start and the latest stop
/// date of @p cards; for no cards, @p now and the day after.
std::pair<double, double> CardSelectionBounds(const TCardRecArray &cards, double now);
/// Why @p from … @p to cannot be chosen ("Неверно указан период!" with the
/// largest period), or empty when both dates lie within @p bounds.
QString CardSelectionPeriodError(double from, double to, const std::pair<double, double> &bounds);
/// OK of the spot selection: the unticked cards (by index) leave, the others
/// keep their order; with @p selective the period cut follows.
void ApplyCardSelection(TCardRecArray &cards, const QList<bool> &ticked, bool selective, double from, double to);

/// What the builders read; all of it must outlive the call.
struct TReportSources
{
    TCardRecArray *Cards = nullptr;      // the base; media plans may be read in
    TCardEnv CardEnv;
    const TReferenceLists *Lists = nullptr;
    const TBlockRecArray *Blocks = nullptr;
    const TMiniBase *MiniBase = nullptr;
    const TTimeTableRecArray *TimeTables = nullptr;
    const TProgramSettings *Settings = nullptr;
    TFileArray FadeTypes;                // the base's fade types, for the entries' timing
    QString TimeTableRoot;               // whose week-day folders give a stored list its day
    TUserInteraction *Ui = nullptr;
    TCardsSelector *Selector = nullptr;  // none: every candidate, whole period
};

/// Fills @p prop for report @p code from @p sources and @p options (the number
/// field and the counters of documents change). False when there is nothing
/// to print; a builder that knows why has told the user through the
/// interaction first. Codes 14 and 15 collect the day like the grids.
bool CollectReportData(int code, TReportProp &prop, TReportOptions &options,
                       const TReportSources &sources);

/// The day's blocks of the grid reports, timed: from the cards for "Дата" or
/// from the chosen time table. Also sets ReportDate and SectionText.
TPlayListArray CollectDay(TReportProp &prop, const TReportOptions &options,
                          const TReportSources &sources);

/// Applies the price basis of a document to the row's copy of a card.
void ApplyPriceBasis(TCardRec &card, TPriceBasis basis);

} // namespace spotrel
