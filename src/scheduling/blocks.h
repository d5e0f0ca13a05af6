// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/valueformat.h"
#include "playlists/playlisttypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace spotrel {

class TUserInteraction;
struct TPlayListRec;

/// Maximum lengths of the text fields of a block; longer text is cut.
inline constexpr qsizetype kBlockDescriptionMax = 128;
inline constexpr qsizetype kBlockPathMax = 255;    // folders, files, mini base sections
inline constexpr qsizetype kBlockTypeNameMax = 128; // fade type names
inline constexpr qsizetype kBlockPriceMax = 128;

/// Start methods of a block (the player's StartMode).
enum TBlockStartMode : quint8 {
    smQueue = 0,        // add to the queue with priority
    smStartPriority = 1,
    smStartExact = 2,
    smManual = 3,       // manual start after a message
    smChecker = 4,      // started by the sample checker
};
/// Stop methods of a block (the player's StopMode).
enum TBlockStopMode : quint8 {
    stAfterFile = 0,
    stExact = 1,
    stManual = 2,
    stChecker = 3,      // stopped by the sample checker
};

/// One advertising break of the air grid with the settings that every playlist
/// generated for it carries to the player. Identified by (BlockDay, BlockAnyTime,
/// BlockTime); a block for any day or any time is the fallback of the specific ones.
struct TBlockRec
{
    QString Description;        // 128: name, copied into every generated playlist
    bool BlockAnyTime = false;  // applies at any start time; BlockTime is then 00:00:00
    double BlockTime = 0;       // start time of day
    qint32 BlockDay = 0;        // 0 any day, 1 Monday … 7 Sunday
    TColor GridColor = 0x00FFFFFFu; // white
    bool Unused = false;        // marked in the air grid as not in use
    bool AutoStart = false;
    bool UseStopTime = false;
    bool CheckAutoStop = false; // drop automatic stop once the content reaches MaxSize
    double BlockStopTime = 0;
    quint8 StartMode = smQueue; // 0..4, TBlockStartMode
    bool StartSplitSameType = false;
    quint8 StopMode = stAfterFile; // 0..3, TBlockStopMode
    bool AutoDelete = false;
    bool AutoDeleteStop = false;
    bool PlayLockedFilesOnStop = false;
    quint8 ListType = ltJin;    // 1..7, the advertising list by default

    // Opening jingle: a random file of a folder, of the mini base, or one fixed file.
    bool StartJin = false;
    QString StartJinDir;        // 255
    QString StartJinType;       // 128: fade type; empty default type, "*" personal settings
    bool StartJinBase = false;
    QString StartJinBaseName;   // 255: mini base section; empty all sections
    bool StartJinFile = false;
    QString StartJinFileName;   // 255

    // Closing jingle, the same choices.
    bool StopJin = false;
    QString StopJinDir;
    QString StopJinType;
    bool StopJinBase = false;
    QString StopJinBaseName;
    bool StopJinFile = false;
    QString StopJinFileName;

    // Additional music that pads the block.
    bool Music = false;
    QString MusicDir;           // 255
    QString MusicType;          // 128
    bool MusicBase = false;
    QString MusicBaseName;      // 255; empty all sections
    qint32 MusicMaxCount = 1;   // most music files added to one block
    bool MusicUseTime = true;   // best-fitting length (only with MusicMaxCount 1)
    qint32 MusicTimeDelta = 5;  // seconds

    double MaxSize = 0;         // standard length; 0 the block has no size
    double AddSize = 0;         // music only when the content is longer than this
    double MinSize = 0;         // music up to this length; 0 no music

    bool CheckerStart = false;  // always StartMode == smChecker
    qint32 ChkStartTime = 0;
    qint32 StartDelay = 0;
    double StartWait = 0;
    bool AutoStartList = false;
    std::array<qint32, 10> StartSamples{}; // StartSample1 … StartSample10
    bool CheckerStop = false;   // always StopMode == stChecker
    bool CheckerStopAfterLast = false;
    qint32 ChkStopTime = 0;
    qint32 StopDelay = 0;
    double StopWait = 0;
    bool AutoStopList = false;
    std::array<qint32, 10> StopSamples{};  // StopSample1 … StopSample10
    qint32 NoteStart = 0;
    qint32 NoteDelay = 0;
    bool NoteAutoStart = false;
    qint32 NoteStop = 0;
    qint32 NoteStopDelay = 0;
    bool NoteAutoStop = false;
    bool DeleteBefore = false;
    bool DeleteAfter = false;
    bool DeleteAfter_Lists = false;
    bool UsePreload = false;
    qint32 PreloadTime = 0;
    bool StartLastFileOnStop = false;
    bool DeleteListFilesOnStop = false;
    QString Price;              // 128: tariff name; empty none

    friend bool operator==(const TBlockRec &, const TBlockRec &) = default;
};
using TBlockRecArray = QList<TBlockRec>;

/// The name of the block file in the settings folder.
QString BlockSettingsFileName(); // "BlockSettings.Ini"

/// Checker flags and modes made to agree, text fields cut to their lengths, and an
/// empty array given one default block.
void NormalizeBlocks(TBlockRecArray &blocks);

/// Replaces @p blocks with the blocks of the file's lines (then normalised).
/// Unreadable values take their defaults; each one is named in @p problems
/// ("file, line n: ...") when given, nothing else is lost.
void ParseBlocks(const QStringList &lines, TBlockRecArray &blocks,
                 const QString &fileName = QString(), QStringList *problems = nullptr);
/// The lines of the file for @p blocks as they are (callers normalise first).
QStringList BlockLines(const TBlockRecArray &blocks);

/// Loads "BlockSettings.Ini". A missing file gives the single default block and
/// true; a file that cannot be read gives the default block, false and the reason
/// in @p problems. Unreadable values are reported in @p problems but do not fail.
bool LoadBlocks(const QString &file, TBlockRecArray &blocks, QStringList *problems = nullptr);
/// Normalises @p blocks and replaces @p file atomically (creating its folder).
bool SaveBlocks(const QString &file, TBlockRecArray &blocks, QString *error = nullptr);

/// Index of the first block with the key, or -1. An any-time block matches on the
/// day alone; other blocks on the day and the same time (within a millisecond).
int FindBlock(const TBlockRecArray &blocks, int day, bool anyTime, double time);
/// The same for the key of @p block.
int FindBlock(const TBlockRecArray &blocks, const TBlockRec &block);
/// Sets the stored time of every any-time block to 00:00:00. Every change by key
/// below does this first, so such blocks are always written with 00:00:00.
void ResetAnyTimeBlocks(TBlockRecArray &blocks);
/// Overwrites the block with the same key, or appends @p block.
void AddOrReplaceBlock(TBlockRecArray &blocks, const TBlockRec &block);
/// Removes the first block with the key, keeping the order of the others. The
/// (any day, any time) block is never removed. True when a block was removed.
bool DeleteBlock(TBlockRecArray &blocks, int day, bool anyTime, double time);

/// The block that applies to an airing: tried in the order (weekday, time),
/// (weekday, any time), (any day, time), (any day, any time); a default record
/// when none matches. @p date is days since 30.12.1899; @p startTime a time of day.
TBlockRec BlockForAiring(const TBlockRecArray &blocks, double date, double startTime);

/// "Понедельник 08:30:00", "Любой день Любое время": the day part and the time part.
QString BlockDescription(const TBlockRec &block);

/// Stores a block edited in the block settings dialog. @p source is the record as
/// the dialog opened it, @p edited the one built from its controls. The questions
/// about replacing, copying or moving go through @p ui. False when the user
/// declined: the array is then unchanged and the dialog stays open.
bool SaveEditedBlock(TBlockRecArray &blocks, const TBlockRec &source, const TBlockRec &edited,
                     bool isNew, TUserInteraction &ui);

/// Copies the block's playback settings into a playlist: list type, description,
/// start and stop settings, checker, notes, panel clean-up and preload. The day,
/// time, colour, sizes, jingles, music and tariff are not part of a playlist.
void CopyBlockToPlayList(const TBlockRec &block, TPlayListRec &list);

} // namespace spotrel
