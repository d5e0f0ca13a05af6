// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "asrun/airings.h"
#include "asrun/matching.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace spotrel {

// A player that misbehaves: it plays a planned day into an as-run log the way a
// real playout system would write it, with the faults real logs have, chosen by
// a seed. Beside the log it tells the truth (what really aired, and which line
// came from which airing), so tests and the demonstration can check what the
// reading and the matching make of the log.

/// The as-run layouts it writes, one per shipped import template.
enum class TSimLayout {
    Csv,      // import_csv.xml: the lines of the CSV export ("date;time;length;list;title;artist;path;id") as played
    TimePath, // import_timepath.xml: "hh:mm:ss path", no length and no id
    Fixed110, // import_fixed110.xml: 110 fixed columns with the returned id, no path
};

/// "csv", "timepath", "fixed110" (the template's name without "import_" and ".xml").
QString SimLayoutName(TSimLayout layout);
std::optional<TSimLayout> SimLayoutByName(QStringView name);

/// The faults, as bits.
enum TSimFault : unsigned {
    SimDroppedBreak = 1u << 0,  // a whole break never aired (no line)
    SimLateStart = 1u << 1,     // a break started minutes late
    SimCutShort = 1u << 2,      // a spot stopped before its end (the rest of its break moves up)
    SimReplacedFile = 1u << 3,  // the operator played another file instead (no id on its line)
    SimDuplicate = 1u << 4,     // a line written twice
    SimClockOff = 1u << 5,      // the player's clock is a few minutes off for the whole log
    SimSharedFile = 1u << 6,    // one airing's file is the file another card airs in the same break
    SimOtherEncoding = 1u << 7, // a line written in the other code page
    SimAllFaults = (1u << 8) - 1,
};

/// An item of the day that is no spot (music, a jingle), as the day's lists have it.
struct TSimItem
{
    double Start = 0;  // moment (days)
    double Length = 0; // days
    QString File;      // as this machine names it
    QString Title;
};

/// The entries of a day's lists that are no planned airing (music, jingles),
/// at the moments the lists plan them with @p fadeTypes. A list without a date is
/// taken to be of @p day. Text-only entries are left out.
QList<TSimItem> DayOtherItems(double day, const QList<TPlayListRec> &lists, const TAiringArray &airings,
                              const TFileArray &fadeTypes);

struct TSimOptions
{
    unsigned Faults = SimAllFaults;
    double Rate = 0.1;      // chance of each spot fault per airing; each enabled fault happens at least once
    bool WriteIds = true;   // false: a player that does not return the ids (the id column stays empty)
    QList<TDriveMapping> Drives; // this machine's folders written as the player's drives
    QString Station = QStringLiteral("SR"); // the two letters of a fixed-column file's name
};

/// What really happened to one planned airing.
struct TSimAiring
{
    bool Aired = false;       // dropped and replaced airings did not air
    double AiredAt = 0;       // true moment (days), whatever the player's clock said
    double PlayedSeconds = 0;
    qsizetype Line = -1;      // the line it was written on (the first, when written twice)
    unsigned Faults = 0;
};

/// Where one log line came from.
struct TSimLine
{
    qsizetype Airing = -1;    // the planned airing it played; -1 for music, jingles and replacements
    bool Duplicate = false;   // the second line of an airing written twice
    double LoggedAt = 0;      // the moment as the log writes it (the player's clock)
    double PlayedSeconds = 0;
    QString Path;             // as the log writes it (the player's drives)
    unsigned Faults = 0;
};

struct TSimulatedLog
{
    QString FileName;         // the name the template expects (it gives the date)
    QByteArray Bytes;
    TAiringArray Plan;        // the plan as played: the planned airings with the shared files applied
    QList<TSimAiring> Airings; // parallel to Plan
    QList<TSimLine> Lines;    // parallel to the log's lines after its header
    double ClockOffsetSeconds = 0;
    unsigned Occurred = 0;    // the faults that did happen
};

/// A day as the player would play it, read from its time-table folder.
struct TSimDay
{
    double Date = 0;
    TAiringArray Planned;     // the airing file
    QList<TSimItem> Others;   // the other entries of the folder's lists
    QStringList Problems;     // sections of the airing file that could not be used
};

/// Reads the airing file of the time table in @p folder and every list beside it
/// of the kind the airings name. False with @p error when the folder has no
/// readable airing file or a list cannot be read.
bool ReadSimDay(const QString &folder, const TPlayListEnv &env, TSimDay *day, QString *error);

/// Plays @p day: the @p planned airings (as the day's airing file gives them) and
/// the @p others of its lists, through @p layout, with the faults of @p options
/// chosen by @p seed. The same arguments give the same bytes on every run.
TSimulatedLog SimulatePlayer(double day, const TAiringArray &planned, const QList<TSimItem> &others,
                             TSimLayout layout, quint32 seed, const TSimOptions &options = {});

} // namespace spotrel
