// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"
#include "playlists/playlisttypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace spotrel {

/// A content folder or content playlist of a list that the player fills itself.
struct TPathListItem
{
    QString Path;         // absolute in memory
    bool Recurse = false; // include sub-folders (stored for folders only)
    qint32 Count = 0;     // how many files the player takes from it

    friend bool operator==(const TPathListItem &, const TPathListItem &) = default;
};
using PathLists = QList<TPathListItem>;

/// Where a list takes its content from (FilesType).
enum TFilesType : quint8 { ftFiles = 0, ftFolders = 1, ftPlayLists = 2, ftSource = 3 };

/// One playlist of the player. Many fields describe the player's own behaviour;
/// this program stores them and writes them back unchanged.
///
/// Text fields have a maximum length in the file layout (noted beside them);
/// the reader cuts longer values and the writer never writes more.
struct TPlayListRec
{
    // Working state of the windows that hold the record; never stored.
    std::array<quint8, 3> WorkFlags{1, 1, 0};
    QString FileName; // full path of the file read or to be written
    qint32 WorkIndex = -1;
    std::array<qint32, 6> WorkValues{};

    quint8 ListType = ltNone;
    qint32 StartDay = -1; // 1 Monday .. 7 Sunday; -1 unknown; 0 derive on normalising
    double StartDate = 0; // 0: none
    qint32 StopDay = -1;
    double StopDate = 0;
    QString Description; // 128
    double StartTime = 0; // time of day, may exceed one day
    bool AutoStart = false;
    double StopTime = 0;
    bool UseStopTime = false;
    quint8 StartMode = 0; // 0..4, see StartModeText
    bool StartSplitSameType = false;
    quint8 StopMode = 0;  // 0..3, see StopModeText
    bool AutoDelete = false;
    bool AutoDeleteStop = false;
    bool PlayLockedFilesOnStop = false;
    bool DeleteBefore = false;
    bool DeleteAfter = false;
    bool DeleteAfter_Lists = false;
    bool UsePreload = false;
    qint32 PreloadTime = 0; // seconds
    bool StartLastFileOnStop = false;
    bool DeleteListFilesOnStop = false;
    qint32 FilesCount = 0;
    double FilesTime = 0;
    quint8 FilesType = ftFiles;
    PathLists FolderPaths;
    PathLists PlayListPaths;
    bool FileTimeRead = false;
    // The entry defaults of the list.
    QString FileDefType; // 64: fade type of entries that name none
    qint32 FileRepeat = 0; // 0 play already played files, 1 skip them
    quint8 SortType = 0;   // 0 none, 1 random, 2 alphabetical
    QString SortInfo;      // 255, kept for the player
    qint32 RandomCount = 0;
    // Start and stop by the external sample checker, and the operator's notes.
    bool CheckerStart = false;
    qint32 ChkStartTime = 0;
    qint32 StartDelay = 0;
    double StartWait = 0;
    bool AutoStartList = false;
    std::array<qint32, 10> StartSamples{};
    bool CheckerStop = false;
    qint32 ChkStopTime = 0;
    bool CheckerStopAfterLast = false;
    qint32 StopDelay = 0;
    double StopWait = 0;
    bool AutoStopList = false;
    std::array<qint32, 10> StopSamples{};
    qint32 NoteStart = 0;
    qint32 NoteDelay = 0;
    bool NoteAutoStart = false;
    qint32 NoteStop = 0;
    qint32 NoteStopDelay = 0;
    bool NoteAutoStop = false;
    TFileArray Files;
};
using TPlayListArray = QList<TPlayListRec>;

/// Maximum lengths of the text fields in the file layout.
inline constexpr qsizetype kPlayListDescriptionMax = 128;
inline constexpr qsizetype kPlayListFileDefTypeMax = 64;
inline constexpr qsizetype kPlayListSortInfoMax = 255;

/// The version the writer stores and the collectors accept.
inline constexpr int kPlayListVersion = 2;

void InitPlayListRec(TPlayListRec &rec);

/// Makes the checker flags and the start/stop modes agree, and derives StartDay and
/// StopDay when they are 0: from the date, or else from a week-day folder (named as
/// WeekDayNames) directly under @p timeTableRoot holding the file. Without a root
/// (empty) only the dates count.
void NormalizePlayListRec(TPlayListRec &rec, const QString &timeTableRoot);

/// What a list reader takes from the program rather than from the file: the fade
/// types the entries take their settings from, and the time-table root whose
/// week-day folders give a list its day (empty: only dates count). A reader sees
/// only what it is handed, so readers on other threads need nothing else.
struct TPlayListEnv
{
    const TFileArray &FadeTypes;
    QString TimeTableRoot;
};

// Readers. A missing file is not an error: the record stays initialised (the header
// reader also leaves FileName empty). A value that cannot be read (a number, date or
// time; integers read as 0 silently) keeps its default while the rest of the file is
// still read; then false is returned and @p error names the file and the first such
// line. False with @p error also when the file exists but cannot be read.
// The record is normalised in every case.

/// The header only; Files stays empty.
bool ReadPlayListHeader(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env,
                        QString *error = nullptr);
/// The entries after "[Files]" replace Files and set FilesCount; without that line
/// Files and FilesCount stay as they were. The header fields are not read.
bool ReadPlayListFiles(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env,
                       QString *error = nullptr);
/// Header and entries (the file is loaded once).
bool ReadPlayList(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env,
                  QString *error = nullptr);

/// What a parse of loaded text reads.
enum class TPlayListParts { Header, Files, All };
/// The readers' work on file bytes already loaded (Windows-1251, any line ends);
/// @p fileName is the base of stored paths and names the file in errors. Header and
/// All start from an initialised record; Files keeps the rest of @p rec.
bool ParsePlayList(const QByteArray &bytes, const QString &fileName, TPlayListRec &rec,
                   TPlayListParts parts, const TPlayListEnv &env, QString *error = nullptr);

/// Normalises @p rec, sets FilesCount to the number of entries, and writes the whole
/// file (version, header, entries), creating its folder when missing. The file is
/// replaced atomically. False with @p error when the folder cannot be made or the
/// file cannot be written.
bool WritePlayList(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot,
                   QString *error = nullptr);
/// The lines WritePlayList stores, without touching the disk (normalises @p rec and
/// sets FilesCount like it).
QStringList PlayListLines(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot);
/// The version line, "[Header]" and the header lines of @p rec as it stands (not
/// normalised), paths relative to @p fileName.
QStringList PlayListHeaderLines(const QString &fileName, const TPlayListRec &rec);

/// Rewrites the version line and header of an existing file from @p rec (normalised
/// first) and keeps the file's own lines from its first "[Files]" line on. A missing
/// file is left missing: false with @p error.
bool WritePlayListHeader(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot,
                         QString *error = nullptr);

/// The integer of the first "Version" line (name ignoring case), 0 when the file does
/// not exist, has no such line or the value is not an integer.
int GetPlayListVersion(const QString &fileName);

/// The player playlists in @p folder (not its sub-folders): for @p listType 1..6 the
/// files with that type's extension (ignoring case), for 0 those of every type from
/// 6 down to 1; relay source lists are never collected. Only files of version 2 are
/// taken, each read with ReadPlayListHeader (a header that fails to read is still
/// taken with what could be read). Sorted by SortPlayLists when @p sort.
TPlayListArray CollectPlayLists(const QString &folder, quint8 listType, bool sort,
                                const TPlayListEnv &env);

/// By StartTime ascending, and equal start times by StartDate descending
/// (a selection sort exchanging whole records, as the list manager always ordered them).
void SortPlayLists(TPlayListArray &lists);

/// folder + separator + "hh-nn-ss" of the start time + the type's extension.
QString MakePlayListFileName(const QString &folder, quint8 listType, double startTime);

/// The type caption, then for a list with a start time " [ start( - stop) ] description".
QString PlayListCaption(const TPlayListRec &rec);

} // namespace spotrel
