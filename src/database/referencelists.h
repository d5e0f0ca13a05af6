// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/columncatalogue.h"
#include "database/firmdata.h"
#include "foundations/valueformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

struct TSettingsFiles;

// The small catalogues that cards, blocks and reports draw on. Every named list
// is identified by the name of its entries (compared exactly, letter case
// included), kept sorted, and written back whole after every change.

/// White, the colour of a new section or group and of a cell whose group is unknown.
inline constexpr TColor kWhiteColor = 0xFFFFFF;

/// Widths of the fixed text fields; longer texts read from a file are cut.
inline constexpr int kShortTextWidth = 128;
inline constexpr int kLongTextWidth = 255;

struct TSectionRec
{
    QString Name;               // "SectionName", 128
    TColor Color = kWhiteColor; // "SectionColor"
};
using TSectionRecArray = QList<TSectionRec>;

struct TGroupRec
{
    QString Name;               // "GroupName", 128
    TColor Color = kWhiteColor; // "GroupColor"
};
using TGroupRecArray = QList<TGroupRec>;

struct TPriorityRec
{
    QString Name;   // "ID", 128: description
    int Value = 0;  // "Value", 0 … 999999999; the list is sorted by it
};
using TPriorityRecArray = QList<TPriorityRec>;

struct TManagerRec
{
    QString Name;    // "ID", 128: full name
    QString Phone;   // 255
    QString Email;   // 255
    QString Address; // 255
};
using TManagerRecArray = QList<TManagerRec>;

struct TContrAgentRec
{
    QString FirmName;     // "FirmName", 255: the name cards refer to
    QString FirmNameFull;
    QString Address;
    QString Phone;
    QString Email;
    QString Director;
    QString Person;
    QString Bank;
    QString INN;
    QString OKPO;
    QString OKONH;
    QString Account;
    QString BIK;
    QString C_Account;
    QStringList Info;     // one "Info" line per element, 128 each
};
using TContrAgentRecArray = QList<TContrAgentRec>;

struct TPriceRec
{
    QString Description;     // "Description", 128: tariff name
    QList<int> JinLength;    // spot lengths in seconds of the length table
    QList<double> JinPrice;  // price for the length at the same index
    int PriceType = 0;       // 0: price from the length table; 1: price per second
    double Price1Sec = 0;
    double Price1Word = 0;
    double TopPercent = 100;    // at the start of the block, percent of the price
    double BottomPercent = 100; // at the end of the block, percent of the price
};
using TPriceRecArray = QList<TPriceRec>;

/// A fill template or an air-grid template: a named set of block start times.
struct TTempletRec
{
    QString Description; // "ID", 128
    QStringList Times;   // "Time", "hh:nn:ss", 128 each
};
using TTempletRecArray = QList<TTempletRec>;

/// Everything the reference lists hold in memory for one run.
struct TReferenceLists
{
    TSectionRecArray Sections;
    TGroupRecArray Groups;
    TContrAgentRecArray ContrAgents;
    TManagerRecArray Managers;
    TPriceRecArray Prices;
    TTempletRecArray Templets;     // fill templates
    TTempletRecArray GridTemplets; // air-grid templates
    TPriorityRecArray Priorities;
    QStringList StartTimes;        // preset block start times, sorted by text
    QStringList StopTimes;         // preset block stop times, in file order
    TFirmRec Firm;
    TColumnIDRecArray CardColumns; // the card list's column set
};

// ---- Entries -------------------------------------------------------------
// Overloaded per record type. InitEntry: everything zero or empty, except the
// white colour of sections and groups and the two 100 % of a tariff.

void InitEntry(TSectionRec &entry);
void InitEntry(TGroupRec &entry);
void InitEntry(TPriorityRec &entry);
void InitEntry(TManagerRec &entry);
void InitEntry(TContrAgentRec &entry);
void InitEntry(TPriceRec &entry);
void InitEntry(TTempletRec &entry);

/// The name that identifies the entry.
const QString &EntryName(const TSectionRec &entry);
const QString &EntryName(const TGroupRec &entry);
const QString &EntryName(const TPriorityRec &entry);
const QString &EntryName(const TManagerRec &entry);
const QString &EntryName(const TContrAgentRec &entry);
const QString &EntryName(const TPriceRec &entry);
const QString &EntryName(const TTempletRec &entry);

/// Index of the entry named exactly @p name (letter case counts), or -1.
qsizetype IndexByName(const TSectionRecArray &list, QStringView name);
qsizetype IndexByName(const TGroupRecArray &list, QStringView name);
qsizetype IndexByName(const TPriorityRecArray &list, QStringView name);
qsizetype IndexByName(const TManagerRecArray &list, QStringView name);
qsizetype IndexByName(const TContrAgentRecArray &list, QStringView name);
qsizetype IndexByName(const TPriceRecArray &list, QStringView name);
qsizetype IndexByName(const TTempletRecArray &list, QStringView name);

/// Sorts by name ignoring letter case; priorities by value, ascending.
void SortList(TSectionRecArray &list);
void SortList(TGroupRecArray &list);
void SortList(TPriorityRecArray &list);
void SortList(TManagerRecArray &list);
void SortList(TContrAgentRecArray &list);
void SortList(TPriceRecArray &list);
void SortList(TTempletRecArray &list);

/// Appends @p entry and sorts. Refused (false, list unchanged) when its name is
/// empty or already present, compared exactly.
bool AddEntry(TSectionRecArray &list, const TSectionRec &entry);
bool AddEntry(TGroupRecArray &list, const TGroupRec &entry);
bool AddEntry(TPriorityRecArray &list, const TPriorityRec &entry);
bool AddEntry(TManagerRecArray &list, const TManagerRec &entry);
bool AddEntry(TContrAgentRecArray &list, const TContrAgentRec &entry);
bool AddEntry(TPriceRecArray &list, const TPriceRec &entry);
bool AddEntry(TTempletRecArray &list, const TTempletRec &entry);

/// Replaces the entry at @p index as it is (even with an empty or repeated name)
/// and sorts. False when @p index is out of range.
bool ReplaceEntry(TSectionRecArray &list, qsizetype index, const TSectionRec &entry);
bool ReplaceEntry(TGroupRecArray &list, qsizetype index, const TGroupRec &entry);
bool ReplaceEntry(TPriorityRecArray &list, qsizetype index, const TPriorityRec &entry);
bool ReplaceEntry(TManagerRecArray &list, qsizetype index, const TManagerRec &entry);
bool ReplaceEntry(TContrAgentRecArray &list, qsizetype index, const TContrAgentRec &entry);
bool ReplaceEntry(TPriceRecArray &list, qsizetype index, const TPriceRec &entry);
bool ReplaceEntry(TTempletRecArray &list, qsizetype index, const TTempletRec &entry);

/// Removes the entries at @p indexes (any order, repeats and out-of-range ones ignored).
void DeleteEntries(TSectionRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TGroupRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TPriorityRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TManagerRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TContrAgentRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TPriceRecArray &list, QList<qsizetype> indexes);
void DeleteEntries(TTempletRecArray &list, QList<qsizetype> indexes);

/// Why an entry's dialog refuses the name it was given.
enum class TEntryNameCheck { Ok, Empty, Duplicate };

/// Whether @p name may name an entry of @p list: not blank, and not the name of
/// an entry other than the one at @p self (-1 for a new entry), compared exactly.
/// Cards and time tables refer to entries by name alone, so a dialog refuses
/// what would make a reference empty or ambiguous.
template <typename List>
TEntryNameCheck CheckEntryName(const List &list, QStringView name, qsizetype self = -1)
{
    if (name.trimmed().isEmpty())
        return TEntryNameCheck::Empty;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i != self && EntryName(list.at(i)) == name)
            return TEntryNameCheck::Duplicate;
    return TEntryNameCheck::Ok;
}

/// The message a dialog shows for @p check (translation keys "EntryNameEmpty",
/// "EntryNameExists"); empty for Ok.
QString EntryNameCheckText(TEntryNameCheck check);

/// For the card header reader: a card's group or section that the list lacks is
/// added back, white, in memory only. Nothing happens for an empty name or one
/// already present. True when it was added.
bool AddMissingName(TSectionRecArray &list, const QString &name);
bool AddMissingName(TGroupRecArray &list, const QString &name);

/// The template described exactly @p name; when there is none, a template with an
/// empty description holding all @p presetStartTimes in their order.
TTempletRec TempletByName(const TTempletRecArray &list, QStringView name,
                          const QStringList &presetStartTimes);

/// The template dialog's time choice: adds @p time unless the template has it,
/// keeping the times sorted by text. True when added.
bool AddTempletTime(TTempletRec &templet, const QString &time);

/// The tariff dialog's length table: adds the pair when the length and the price
/// are not 0 and no row has that length, keeping rows sorted by length. True when added.
bool AddPriceLength(TPriceRec &price, int length, double cost);
/// Removes row @p index of the length table (both its length and its price).
void DeletePriceLength(TPriceRec &price, qsizetype index);

/// The tariff list's "Стоимость времени" column: for the length table each length,
/// "=" and its price cut to a whole number, pairs separated by a blank ("15=300
/// 30=550"); per second "1=" and the price of a second cut to a whole number;
/// empty for any other price type, which gives no price.
QString PriceTimeText(const TPriceRec &price);
/// The "Стоимость слова" column: the price of a word cut to a whole number.
QString PriceWordText(const TPriceRec &price);

// ---- Files ---------------------------------------------------------------
// Loaders: a missing file gives an empty list; lines that cannot be used fall back
// to the field's default and are named (file and line) in @p problems; nothing
// else is lost. Savers write the whole file atomically; false with @p error
// naming the file when that fails.

TSectionRecArray LoadSections(const QString &file, QStringList *problems = nullptr);
TGroupRecArray LoadGroups(const QString &file, QStringList *problems = nullptr);
TPriorityRecArray LoadPriorities(const QString &file, QStringList *problems = nullptr);
TManagerRecArray LoadManagers(const QString &file, QStringList *problems = nullptr);
TContrAgentRecArray LoadContrAgents(const QString &file, QStringList *problems = nullptr);
TPriceRecArray LoadPrices(const QString &file, QStringList *problems = nullptr);
/// Fill templates ("Templets.ini") and air-grid templates ("GridTemplets.ini") share the layout.
TTempletRecArray LoadTemplets(const QString &file, QStringList *problems = nullptr);

bool SaveSections(const QString &file, const TSectionRecArray &list, QString *error = nullptr);
bool SaveGroups(const QString &file, const TGroupRecArray &list, QString *error = nullptr);
bool SavePriorities(const QString &file, const TPriorityRecArray &list, QString *error = nullptr);
bool SaveManagers(const QString &file, const TManagerRecArray &list, QString *error = nullptr);
bool SaveContrAgents(const QString &file, const TContrAgentRecArray &list,
                     QString *error = nullptr);
bool SavePrices(const QString &file, const TPriceRecArray &list, QString *error = nullptr);
bool SaveTemplets(const QString &file, const TTempletRecArray &list, QString *error = nullptr);

/// The file bytes the savers write (for comparisons and previews).
QByteArray SectionsToBytes(const TSectionRecArray &list);
QByteArray GroupsToBytes(const TGroupRecArray &list);
QByteArray PrioritiesToBytes(const TPriorityRecArray &list);
QByteArray ManagersToBytes(const TManagerRecArray &list);
QByteArray ContrAgentsToBytes(const TContrAgentRecArray &list);
QByteArray PricesToBytes(const TPriceRecArray &list);
QByteArray TempletsToBytes(const TTempletRecArray &list);

/// Loads the eight named lists in start-up order: sections, groups, clients,
/// managers, tariff plans, fill templates, air-grid templates, priorities.
/// Problems of every file are appended to @p problems.
void LoadReferenceLists(const TSettingsFiles &files, TReferenceLists &lists,
                        QStringList *problems = nullptr);

// ---- Preset block times --------------------------------------------------

/// Reads a preset time list: "hh:nn" lines get ":00"; lines not then eight
/// characters long, repeats and (with @p validate) unreadable times are skipped.
QStringList LoadPresetTimes(const QString &file, bool validate, QStringList *problems = nullptr);
bool SavePresetTimes(const QString &file, const QStringList &times, QString *error = nullptr);

/// Both lists checked as times; start times sorted by text, stop times in file order.
void LoadPresetTimeLists(const TSettingsFiles &files, TReferenceLists &lists,
                         QStringList *problems = nullptr);

/// The times from @p from to @p to inclusive in steps of @p step (all in days), as
/// "hh:nn:ss". A zero, negative or unreadably small step, or @p from after @p to,
/// gives nothing.
QStringList PresetTimeRange(double from, double to, double step);

/// Adds the times not already present; the start-time list is then sorted by text.
/// Returns how many were added.
int AddPresetTimes(QStringList &times, const QStringList &toAdd, bool sorted);

} // namespace spotrel
