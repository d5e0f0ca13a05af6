// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "asrun/airings.h"
#include "asrun/importformat.h"
#include "asrun/matching.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

// A day's reconciliation lives beside its time table in two files of its own,
// so the files the player and older programs read never change:
//   "AsRun.log"      the day's lines of the imported log, byte for byte as the
//                    player wrote them (CR LF between them): the proof;
//   "Reconcile.ini"  where they came from, the template that reads them, and
//                    every decision a person made (Windows-1251, CR LF).
// The matches themselves are recomputed from the plan and the proof, so they
// always agree with both; only what a person decided is stored.

inline constexpr QStringView kAsRunLogFileName = u"AsRun.log";
inline constexpr QStringView kReconcileFileName = u"Reconcile.ini";

enum class TDayState {
    Planned,     // a time table with its airings
    Exported,    // ... handed to the player
    LogImported, // the player's log is in
    Reconciled,  // every airing decided
};
QString DayStateName(TDayState state);

enum class TDecisionKind {
    Link,     // this line is this airing
    Unlink,   // this line is not this airing
    MakeGood, // the missed airing is aired again later
    Credit,   // the missed airing is not made good: credited to the client
    Note,     // a note on the airing
};
QString DecisionKindName(TDecisionKind kind);

/// What a person decided. A decision about a line names the line by its content
/// (a digest of its bytes), with its number only to tell identical lines apart,
/// so it survives a corrected log that moved the line.
struct TDecision
{
    TDecisionKind Kind = TDecisionKind::Note;
    QString Airing;         // the airing's id
    QString LineDigest;     // LogLineDigest of the line (link, unlink); empty otherwise
    qsizetype SourceLine = 0; // the line's number in its log (link, unlink)
    QString Note;           // the text of a note

    friend bool operator==(const TDecision &, const TDecision &) = default;
};
using TDecisions = QList<TDecision>;

/// The digest that names a log line: hex SHA-1 of its bytes without the line end.
QString LogLineDigest(QByteArrayView line);

/// The lines of a log's bytes as the as-run reader numbers them (CR, LF or
/// CR LF end a line; a last line without its end counts), without their ends.
QList<QByteArrayView> SplitLogLines(QByteArrayView bytes);

/// The bytes of the lines numbered @p wanted (1-based, as SplitLogLines counts)
/// of @p file, read a piece at a time so a log of a gigabyte costs only those
/// lines. False with @p error when the file cannot be read.
bool ReadLogLines(const QString &file, const QSet<qsizetype> &wanted, QHash<qsizetype, QByteArray> *lines,
                  QString *error = nullptr);

struct TReconcileStore
{
    double Date = 0;
    bool Exported = false;
    QString SourceFile;            // the imported log's file name; empty: no log imported
    QString Format;                // the import template's file name
    QList<qsizetype> SourceLines;  // per stored line, its number in the imported log
    QString LogDigest;             // LogLineDigest of the whole "AsRun.log"
    TDecisions Decisions;

    bool HasLog() const { return !SourceFile.isEmpty(); }
    friend bool operator==(const TReconcileStore &, const TReconcileStore &) = default;
};

QStringList ReconcileFileLines(const TReconcileStore &store);

/// Reads a day's "Reconcile.ini" of @p folder; a missing file is an empty store
/// (true). False with @p error when the file is there but cannot be read.
/// Entries that cannot be used are left out and named with their line in @p problems.
bool ReadReconcileStore(const QString &folder, TReconcileStore *out, QStringList *problems, QString *error = nullptr);
/// Writes "Reconcile.ini" atomically, and not at all when its bytes would not change.
bool WriteReconcileStore(const QString &folder, const TReconcileStore &store, QString *error = nullptr);

/// One day's lines of a log, ready to store.
struct TDayLog
{
    QString SourceFile;  // the log's file name (no folder)
    QString Format;      // the template's file name (no folder)
    QList<qsizetype> SourceLines;
    QList<QByteArray> Lines; // as they were, without line ends
};

enum class TImportChange { Unchanged, New, Replaced };

struct TDayImportOutcome
{
    TImportChange Change = TImportChange::Unchanged;
    TDecisions Kept;
    TDecisions Dropped; // decisions that no longer apply to the corrected log
};

/// Stores @p log as the day's imported log in @p folder. The same log again
/// writes nothing; another log replaces the stored one and keeps the decisions
/// whose airing is still planned (@p planned; an empty plan, a day whose airing
/// file is missing, drops none for that) and whose line, when they name
/// one, is still in the log.
bool ImportDayLog(const QString &folder, double date, const TDayLog &log, const TAiringArray &planned,
                  TDayImportOutcome *outcome, QString *error = nullptr);

/// Reads the day's stored log back through @p format (the template it was
/// imported with), numbering records by their line in the original log. False
/// with @p error when the stored log cannot be read or does not match its store.
bool ReadDayLog(const QString &folder, const TReconcileStore &store, const TImportFormat &format,
                TAsRunRecords *records, QStringList *lineDigests, QString *error = nullptr);

/// An airing's final word: the match with every decision applied.
struct TFinalAiring
{
    TAiringStatus Status = TAiringStatus::Missed;
    TMatchReason Reason = TMatchReason::NoLine;
    qsizetype Line = -1;       // index of the record
    double OffsetSeconds = 0;
    double PlayedSeconds = -1;
    bool ByPerson = false;     // a link or unlink decided its line
    bool MakeGood = false;
    bool Credit = false;
    QString Note;
    /// Aired (in any way), or missed with make-good or credit decided.
    bool Decided() const;
};

struct TFinalDay
{
    QList<TFinalAiring> Airings;  // parallel to the planned airings
    QList<TLineOutcome> Lines;    // parallel to the records
    TDecisions Unapplied;         // decisions naming an airing or line not in the day
    bool Reconciled() const;      // every airing decided, no line questionable
};

/// Applies @p decisions, in order, over @p match: a later decision about the
/// same airing or line overrides an earlier one. @p lineDigests is parallel to
/// @p records. Pure.
TFinalDay ApplyDecisions(double day, const TAiringArray &planned, const TAsRunRecords &records,
                         const QStringList &lineDigests, const TMatchResult &match, const TDecisions &decisions,
                         const TMatchOptions &options = {});

/// The count of each status of a day.
struct TDayCounts
{
    int Planned = 0, Aired = 0, Late = 0, Early = 0, Short = 0, Missed = 0, Undecided = 0;
    int MakeGood = 0, Credited = 0;
    int Questionable = 0, Unplanned = 0, NotASpot = 0;
};
TDayCounts CountDay(const TFinalDay &day);

/// Records that the day's lists went to the player (the store's "Exported").
bool MarkDayExported(const QString &folder, double date, QString *error = nullptr);

/// The state of a day: planned, exported (the store says so), log imported, reconciled.
TDayState DayState(const TReconcileStore &store, const TFinalDay *day);

QString AiringStatusName(TAiringStatus status);
QString LineStatusName(TLineStatus status);

} // namespace spotrel
