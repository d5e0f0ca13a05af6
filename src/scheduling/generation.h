// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "playlists/minibase.h"
#include "playlists/playlist.h"
#include "scheduling/blocks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <random>

namespace spotrel {

struct TProgramSettings;
struct TReferenceLists;
class TUserInteraction;

/// A random index generator that avoids the indices it gave most recently.
class TRndGen
{
public:
    /// Seeds from the clock and empties a history of @p n slots (at least one).
    void Initialise(int n);
    /// The same with a fixed seed, for repeatable runs.
    void Initialise(int n, quint64 seed);
    /// An index in 0 .. range - 1 that is not in the history, or 0 for a range
    /// below 2 (the history is then left alone). When every index of the range is
    /// in the history, the history is emptied first.
    int Pick(int range);

private:
    void Reset(int n);
    bool InHistory(int value) const;

    std::mt19937_64 m_random;
    QList<int> m_history; // a ring; -1 marks an empty slot
    qsizetype m_next = 0;
    int m_size = 0;
};

/// Options of one run. The time-table creation fills the first group from the
/// main window's settings (GenerationOptionsFrom) and keeps the rest at their
/// defaults; reports ask for names only.
struct TGenerationOptions
{
    bool MarkLock = false;             // every entry except the music is locked
    bool UseCardsWithoutFiles = false; // such a card still yields an empty entry
    bool FullFadeParameters = false;   // entries carry their fade settings ("*")
    bool SeparateGroups = false;
    bool RealDurations = false;        // measure the spot files instead of trusting the card
    bool NoStartJingleWithoutSpots = false; // no opening jingle when no spot is inside the block
    bool NoStopJingleWithoutSpots = false;
    bool AddMusic = true;
    bool AddStopJingle = true;
    bool AddStartJingle = true;
    bool NamesOnly = false;            // one entry per spot, named after the card
    QString Section = QStringLiteral("?"); // "?" all, empty: cards without a section
    QString GridTemplet;               // empty: the whole grid
    double StartDate = 0;
    double StopDate = 0;
};

/// The first group of options as the main window stores them.
TGenerationOptions GenerationOptionsFrom(const TProgramSettings &settings);

/// What a run reads. Cards whose media plan is not in memory are read into the
/// array (nothing else about them changes); everything else is only read.
struct TGenerationSources
{
    TCardRecArray *Cards = nullptr;
    TCardEnv CardEnv;
    const TReferenceLists *Lists = nullptr;
    const TBlockRecArray *Blocks = nullptr;
    const TMiniBase *MiniBase = nullptr;
    /// The fade types the entries take their settings from (empty: the default type).
    TFileArray FadeTypes;
};

/// Kinds of what a run could not honour.
enum class TGenerationProblemKind {
    UnplacedAiring,    // an airing at a time that is no block start of the template
    BadTemplateTime,   // a start time of the template that cannot be read
    CardUnreadable,    // a card whose media plan could not be read: none of its airings placed
    OverlongBlock,     // a playlist longer than its block's standard size
    GroupsNotSeparated,// two spots of one group still next to each other
    StartJingleMissing,// the opening jingle's file, folder or mini base section is missing or empty
    StopJingleMissing,
    MusicMissing,      // the music folder or mini base section is missing or empty
    MusicStopped,      // music files of no length: the padding was given up
    SpotFileUnreadable,// a spot file whose play time could not be measured
    CardWithoutFiles,  // an airing placed in a block whose card has no audio file: nothing aired
    FileNotWritable,   // a jingle or music file whose name a playlist cannot store: skipped
};

/// One thing the run could not honour. Repeats of the same problem on other dates
/// are counted, not listed again.
struct TGenerationProblem
{
    TGenerationProblemKind Kind = TGenerationProblemKind::UnplacedAiring;
    double Date = 0;  // the first date it happened on (0 when no date applies)
    double Time = 0;  // block start or airing time
    QString Subject;  // the card, group, file, folder or section concerned
    QString Text;     // one line for a person
    int Count = 1;    // dates it happened on
};

struct TGenerationReport
{
    QList<TGenerationProblem> Problems;
    bool Cancelled = false; // the user stopped the run; no playlists were returned
    QString Refused;        // why the period was not scheduled at all (too long); no playlists
    qsizetype PlacedSpots = 0;

    QStringList Lines() const;
};

/// Where one spot entry of a generated playlist came from: the card and the
/// card's place among the spots of its break. Jingles and music have none.
struct TSpotEntrySource
{
    qsizetype Entry = 0;   // index of the entry in its playlist's Files
    QString CardFile;      // full path of the card file
    QString CardName;      // the card file relative to the card folder (its name when not known)
    QString Description;   // the card's description
    QString Client;        // the card's client (Firm)
    int Order = 0;         // 1-based place of the card among all spots of the break
    int FileIndex = 0;     // 1-based place of the entry among the card's files
};
using TSpotEntrySources = QList<TSpotEntrySource>;

struct TGenerationResult
{
    TPlayListArray PlayLists; // by date, then in the template's block order
    /// Parallel to PlayLists: the spot entries of each, in entry order.
    QList<TSpotEntrySources> Spots;
    TGenerationReport Report;
};

/// One playlist per cell with spots of the matrix placed for the options' period,
/// template and section: the spots' files in airing order, framed by the block's
/// jingles, padded with music and carrying the block's player settings. Progress
/// and cancelling go through @p ui. Nothing but the cards' media plans is read
/// into memory; no file is written.
TGenerationResult Generate(const TGenerationSources &sources, const TGenerationOptions &options,
                           TUserInteraction &ui);

/// Planned start and end of every entry from the list's start time, its length
/// (FilesTime) and its stop time. The fade types of @p fadeTypes are applied again
/// without tags.
void PlanTimes(TPlayListRec &list, const TFileArray &fadeTypes);
void PlanTimes(TPlayListArray &lists, const TFileArray &fadeTypes);

/// 0 for an empty name (all sections), the 1-based index of the first section
/// named so ignoring letter case, or -1.
int MiniBaseSectionByName(const TMiniBase &base, QStringView name);
/// Copies of the entries of section @p index (1-based), of all sections in their
/// order for 0, none for -1 or an index out of range.
TFileArray MiniBaseFiles(const TMiniBase &base, int index);
/// The "*.wav", then "*.mp3", then "*.mpg" files directly in @p folder (letter case
/// of the extension ignored), each group by name; none when the folder is missing.
QStringList FolderAudioFiles(const QString &folder);

} // namespace spotrel
