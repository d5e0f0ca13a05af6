// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "scheduling/generation.h"
#include "scheduling/timetables.h"

#include <QStringList>

#include <functional>

namespace spotrel {

struct TProgramContext;
class TUserInteraction;

/// What the creation dialog (or the command line) asks for.
struct TTimeTableRequest
{
    QString Description = QStringLiteral("Расписание на: [Date]"); // "[Date]" stands for the date
    QString Section = QStringLiteral("?");
    QString GridTemplet;
    double StartDate = 0;
    double StopDate = 0;
};

/// How a date that already has a time table is handled.
enum class TExistingTimeTable {
    Ask,   // the question "Заменить существующее расписание на …" (Yes replaces, No keeps it)
    Stop,  // nothing is written when any date has one; Existing lists them
};

struct TCreateResult
{
    int ListCount = 0;                // playlists written
    TTimeTableRecArray Created;       // one per date that had spots
    TGenerationReport Report;         // what generation could not honour
    QStringList Existing;             // with Stop: dates that already have a time table
    QStringList Errors;               // playlists or info files that could not be written
};

/// Called once a day's time table is written whole, with its playlists (FileName
/// set) and, parallel to them, the spot entries that made them. It may write files
/// of its own into the day's folder; false with @p error puts the error among the
/// result's Errors and leaves the time table as written.
using TDayWrittenHook = std::function<bool(const TTimeTableRec &day, const QList<TPlayListRec> &lists,
                                           const QList<TSpotEntrySources> &spots, QString *error)>;

/// Generates the playlists of the request's period with the generation options of
/// the program settings and writes one time table per date that has spots. With
/// @p automatic nothing is asked and existing folders are written into.
/// The context's list of time tables is read again afterwards.
TCreateResult CreateTimeTables(TProgramContext &context, const TTimeTableRequest &request, bool automatic,
                               TExistingTimeTable existing, TUserInteraction &ui,
                               const TDayWrittenHook &afterDay = {});

} // namespace spotrel
