// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "asrun/airings.h"
#include "asrun/asrunrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

// Matching a day's log against its planned airings. Plain values in, plain
// values out: every decision carries its reason as data, so a window can show
// it and a person can overrule it. Nothing is ever guessed: a line that could
// belong to two cards waits for a person.

/// The player's drive or folder and the folder it is on this machine ("D:\Ads\" → "/srv/ads/").
struct TDriveMapping
{
    QString Player;
    QString Local;
};

struct TMatchOptions
{
    double ToleranceSeconds = 30 * 60; // a line farther than this from a planned moment is not its airing
    double OnTimeSeconds = 60;         // within this of the planned moment an airing is on time
    double ShortShare = 0.9;           // played under this share of its planned length: aired short
    QList<TDriveMapping> Drives;
};

enum class TAiringStatus {
    Aired,
    AiredLate,  // by OffsetSeconds
    AiredEarly, // by -OffsetSeconds
    AiredShort, // PlayedSeconds of PlannedSeconds
    Missed,     // no line, or the log says it did not air
    Undecided,  // a line that could be this airing's waits for a person
};

enum class TLineStatus {
    Matched,
    Questionable, // candidates of more than one card: a person decides
    Unplanned,    // a card's file that aired outside the plan (or a second line for one airing)
    NotASpot,     // a file of no card: music, jingles
};

enum class TMatchedBy { None, Id, File };

/// Why a status was given, beside the figures of the outcome.
enum class TMatchReason {
    None,
    IdMatched,        // the line carries the airing's id
    IdPrefixMatched,  // the line carries the start of the airing's id (a log that cuts ids)
    FileAndTime,      // same file, nearest planned moment within the tolerance
    TwoCards,         // the line's file and time fit airings of more than one card
    AlreadyMatched,   // the airing this line could be was taken by line OtherLine
    OutsideWindow,    // a card's file, but no planned airing of it within the tolerance
    UnknownFile,      // a file of no card
    NoLine,           // no log line for the airing
    LogSaysNotAired,  // the matching line says skipped, dropped or failed (RawStatus)
    WaitsForDecision, // the airing is a candidate of a questionable line
};

struct TAiringOutcome
{
    TAiringStatus Status = TAiringStatus::Missed;
    TMatchReason Reason = TMatchReason::NoLine;
    TMatchedBy By = TMatchedBy::None;
    qsizetype Line = -1;          // index of the matching record
    double OffsetSeconds = 0;     // aired start less planned start
    double PlayedSeconds = -1;    // as the log says; -1 unknown
    double PlannedSeconds = 0;
    QString RawStatus;            // the log's own status of the matching line
    QList<qsizetype> QuestionableLines; // lines that could be this airing
};

struct TLineOutcome
{
    TLineStatus Status = TLineStatus::NotASpot;
    TMatchReason Reason = TMatchReason::UnknownFile;
    TMatchedBy By = TMatchedBy::None;
    qsizetype Airing = -1;        // index of the matched planned airing
    QList<qsizetype> Candidates;  // planned airings it could be (questionable, or taken by another line)
    qsizetype OtherLine = -1;     // the line that took its airing
};

struct TMatchResult
{
    QList<TAiringOutcome> Airings; // parallel to the planned airings
    QList<TLineOutcome> Lines;     // parallel to the records
};

/// A path as Windows compares it: the player's drive mapped to this machine's
/// folder (longest mapping first), either slash, letter case ignored.
QString ComparablePath(const QString &path, const QList<TDriveMapping> &drives = {});

/// Matches the log lines of one day against its planned airings. A line without
/// a date is taken to be of @p day. @p cardFiles are the audio files of every
/// card of the base (their paths as this machine names them): they tell a card's
/// file aired outside the plan from music and jingles.
TMatchResult MatchDay(double day, const TAiringArray &planned, const TAsRunRecords &lines,
                      const QStringList &cardFiles, const TMatchOptions &options = {});

} // namespace spotrel
