// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/entryairings.h"
#include "playlists/playlist.h"
#include "scheduling/generation.h"
#include "scheduling/timetablecreate.h"
#include "scheduling/timetables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace spotrel {

// An airing is one spot entry of a generated day: one file of one card in one
// break. Its id travels with the export into the player's log and comes back, so
// a log line can name the airing it played instead of leaving it to be guessed
// from the file and the time.

/// The longest printable id; it fits the 32-character event-id columns players keep.
inline constexpr qsizetype kAiringIdMax = 32;

/// What makes an airing the same airing when the same plan is generated again.
struct TAiringKey
{
    QString Card;          // the card file relative to the card folder (letter case and slashes ignored)
    double Date = 0;       // the day (whole days)
    double BreakStart = 0; // the break's start time of day
    int Order = 0;         // 1-based place of the card among the spots of the break
    int FileIndex = 1;     // 1-based place of the entry among the card's files
};

/// "HHHHHHHH-yyyymmdd-hhmmss-O-F": eight hex digits of a digest of the whole key
/// (so even an id cut to eight characters still tells airings apart), then the
/// date, the break start, the order and the file index in plain figures, which
/// alone make it unique in the base. Empty when the key cannot be written within
/// kAiringIdMax characters (an order or file index outside 1..999, a date outside
/// the years 1..9999, a break start of 100 hours or more).
QString AiringId(const TAiringKey &key);

/// True for a text that AiringId could have made (the digest is not checked).
bool IsAiringIdText(QStringView text);

/// One planned airing as the day's airing file keeps it.
struct TAiring
{
    QString Id;
    QString Card;          // the card file relative to the card folder
    QString Description;   // the card's description
    QString Client;
    double Planned = 0;    // planned start: date + time of day (days), to the second
    double BreakStart = 0; // time of day
    int Order = 0;
    int FileIndex = 1;
    QString List;          // the playlist file's name within the day's folder
    int Entry = -1;        // 0-based index of the entry in that playlist as generated; -1 unknown
    QString File;          // the audio file as the playlist names it (absolute)
    double Length = 0;     // planned length on air (days)

    friend bool operator==(const TAiring &, const TAiring &) = default;
};
using TAiringArray = QList<TAiring>;

/// The airings of one day's playlists: @p spots is parallel to @p lists (as the
/// generation gives them). Planned moments come from the lists' plan times with
/// @p fadeTypes. A spot entry whose id cannot be made is left out and named in
/// @p problems.
TAiringArray MakeDayAirings(const QList<TPlayListRec> &lists, const QList<TSpotEntrySources> &spots,
                            const TFileArray &fadeTypes, QStringList *problems = nullptr);

/// The name of a day's airing file, beside "TimeTable.ini" (the export reads it too).
inline constexpr QStringView kAiringsFileName = kDayAiringsFileName;

/// The airing file's lines: a section "[Airings]" (Date, Count), then one section
/// per airing named by its id.
QStringList AiringsFileLines(double date, const TAiringArray &airings);

/// Writes "Airings.ini" into @p folder atomically (Windows-1251, CR LF). A value
/// the code page cannot hold refuses the whole file, naming it; the old file stays.
bool WriteAiringsFile(const QString &folder, double date, const TAiringArray &airings, QString *error = nullptr);

struct TAiringsFile
{
    double Date = 0;
    TAiringArray Airings; // in file order
};

/// Reads an airing file. False, with the reason in @p error, when it cannot be
/// read at all. Sections that cannot be used (no valid id, a repeated id, an
/// unreadable planned moment) are left out and named with their line in
/// @p problems; unknown keys and sections are skipped.
bool ReadAiringsFile(const QString &file, TAiringsFile *out, QStringList *problems, QString *error = nullptr);

/// Writes the day's airing file beside its time table (what AiringsHook does).
bool WriteDayAirings(const TTimeTableRec &day, const QList<TPlayListRec> &lists,
                     const QList<TSpotEntrySources> &spots, const TFileArray &fadeTypes, QString *error = nullptr);

/// The hook every time-table creation of @p context passes on (CreateTimeTables,
/// RunAutoExport), so each day written gets its airing file. It reads the
/// context's fade types when it runs.
TDayWrittenHook AiringsHook(const TProgramContext &context);

/// "dd.mm.yyyy hh:nn:ss" of a moment (days), computed without any time zone.
QString MomentText(double moment);
/// Reads MomentText; nullopt when it is no such text.
std::optional<double> ParseMomentText(QStringView text);

} // namespace spotrel
