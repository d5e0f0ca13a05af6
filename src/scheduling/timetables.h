// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/playlist.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

class TUserInteraction;

/// One time table: the playlists of one date, kept in a folder of the
/// time-table folder with its description file "TimeTable.ini".
struct TTimeTableRec
{
    QString Folder;       // with a trailing separator
    QString Description;  // in a creation request: a pattern where "[Date]" stands for the date
    QString Section;      // "?" all sections, empty: cards without a section
    QString GridTemplet;  // empty: the whole grid
    int ListCount = 0;
    double Date = 0;      // days since 30.12.1899
    double Modified = 0;
    double StartDate = 0; // creation request: first date
    double StopDate = 0;  // creation request: last date
};
using TTimeTableRecArray = QList<TTimeTableRec>;

/// The time-table folder + the date as "yyyy-mm-dd" (with a trailing separator).
QString TimeTableFolderFor(const QString &timeTableFolder, double date);

/// The description with every "[Date]" replaced by the date as "dd.mm.yyyy".
QString ExpandDescription(const QString &pattern, double date);

/// Writes "TimeTable.ini" into the record's folder.
bool WriteTimeTableInfo(const TTimeTableRec &record, QString *error = nullptr);

/// Reads a "TimeTable.ini". A file that cannot be read gives an empty record with
/// date 0; @p problem, when given, says what was wrong with the file (an
/// unreadable date, for instance), naming it.
TTimeTableRec ReadTimeTableInfo(const QString &file, QString *problem = nullptr);

/// Every time table below @p timeTableFolder (at any depth), the latest date
/// first. Time tables without a readable date are left out and named in @p problems.
TTimeTableRecArray ListTimeTables(const QString &timeTableFolder, QStringList *problems = nullptr);

/// Deletes a time table's folder with everything in it. Only folders inside
/// @p timeTableFolder are touched; failures leave files in place.
bool DeleteTimeTableFolder(const QString &timeTableFolder, const QString &folder);

/// Chooses the folder for a time table of @p record.Date: when a time table of
/// that date exists and the creation is not automatic, asks whether to replace
/// it (Yes: the same folder, replaced by WriteTimeTable once the new one is whole;
/// No: a free "yyyy-mm-dd-N" folder is used and " [N]" is appended to the
/// description). Sets record.Folder; deletes nothing.
void PrepareTimeTableFolder(const QString &timeTableFolder, TTimeTableRec &record, bool automatic,
                            TUserInteraction &ui);

/// Writes the time table of @p record into record.Folder: the playlists (each
/// named by its start time, FileName set) and "TimeTable.ini" (ListCount = the
/// number of lists) go into a staging folder beside it, and only when all are
/// written does that take the place of a time table already there. With
/// @p keepOthers (unattended runs) the old time table's files that the new one
/// does not rewrite are kept. On failure the old time table stays as it was and
/// @p error names the file.
bool WriteTimeTable(TTimeTableRec &record, QList<TPlayListRec> &lists, bool keepOthers, QString *error = nullptr);

enum class TDeleteKind { Selected = 0, Before = 1, All = 2 };

/// Deletes the selected folders (kind 0), every listed time table dated before
/// @p date (kind 1) or all of them (kind 2). Returns the folders deleted.
QStringList DeleteTimeTables(const QString &timeTableFolder, TDeleteKind kind, const QStringList &selected,
                             double date, TUserInteraction &ui);

} // namespace spotrel
