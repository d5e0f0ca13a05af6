// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QList>
#include <QString>

namespace spotrel {

/// Where a log line's air date came from.
enum class TAirDateSource { None, Line, FileName };

/// What the player says happened to the item, whatever words its log uses.
enum class TAsRunStatus {
    Played,      // played (the default when the log has no status)
    Short,       // played, but cut short
    Skipped,     // skipped by the operator or the player
    Dropped,     // dropped to make time
    Replaced,    // replaced by another item
    Inserted,    // added by hand or to fill
    Unscheduled, // played without being in the imported log
    Failed,      // could not be played
    Unknown,     // a status code the template does not map; the raw code is kept
};

/// True for the statuses that mean the item was on air.
inline bool WentOnAir(TAsRunStatus s)
{
    return s == TAsRunStatus::Played || s == TAsRunStatus::Short || s == TAsRunStatus::Inserted
           || s == TAsRunStatus::Unscheduled || s == TAsRunStatus::Replaced;
}

/// One line of a player's as-run log in the program's own terms, whatever its layout.
struct TAsRunRecord
{
    QString Source;             // the caption of the import template that read it
    QString File;               // the log file
    qsizetype Line = 0;         // 1-based line number in that file
    double AirDate = 0;         // the day (whole days); 0 when neither line nor file name gives it
    TAirDateSource DateFrom = TAirDateSource::None;
    double Start = 0;           // air start: AirDate + time of day (days); just the time of day without a date
    double Precision = 1;       // seconds the start is exact to (60 for minutes, 0.04 for frames at 25/s)
    double PlayedLength = -1;   // days; -1 when the log does not say
    double ScheduledTime = -1;  // time of day the player's own log planned it; -1 when not given
    double ScheduledLength = -1;
    QString Path;               // the file as the player names it
    QString Cart;               // a cart or spot number, when the log gives one instead of (or beside) a path
    QString Title;
    QString AiringId;           // the id sent in the exported list and returned unchanged; empty when none
    QString Category;           // type or category code as the log writes it
    TAsRunStatus Status = TAsRunStatus::Played;
    QString RawStatus;          // the status as the log writes it
};
using TAsRunRecords = QList<TAsRunRecord>;

} // namespace spotrel
