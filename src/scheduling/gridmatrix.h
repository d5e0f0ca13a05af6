// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "foundations/valueformat.h"
#include "scheduling/blocks.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

struct TReferenceLists;
class TUserInteraction;

/// One airing of a card in a block. The four override fields are the override
/// part of a media-plan entry and travel to and from it as one unit: without
/// PositionSet (PrioritySet), Position (Priority) is the card's own value.
struct TGridSpot
{
    bool Changed = false;       // moved or re-ordered in the air grid editor
    TCardRec *Card = nullptr;   // a card of the array the matrix was placed from
    bool PositionSet = false;
    int Position = kPositionAnywhere; // effective position, -1 … 3
    bool PrioritySet = false;
    int Priority = 0;           // effective priority: lower sounds earlier
    bool Edited = false;        // the spot the air grid editor is placing
};
using TGridSpotArray = QList<TGridSpot>;

/// A spot of @p card with the overrides of @p airing (none: the card's own values).
TGridSpot MakeGridSpot(TCardRec *card, const TCardTimeRec *airing = nullptr);
/// Takes the override part of @p airing and recomputes the effective values.
void SetSpotOverrides(TGridSpot &spot, const TCardTimeRec &airing);
/// Writes the override part of @p spot into @p airing.
void CopySpotOverrides(const TGridSpot &spot, TCardTimeRec &airing);
/// Effective position and priority again from the card where no override is set.
void RefreshSpot(TGridSpot &spot);

/// Whole days of a date and whole seconds of a time of day: the keys rows and
/// cells are found by. A value a hair below a whole unit (binary fractions of a
/// parsed "08:30:00") still counts as that unit.
qint64 GridDayKey(double date);
qint64 GridTimeKey(double time);

/// The longest period a matrix is built for, in days. Every date gets a row with
/// a cell per block start time before a single spot is looked at, so a mistyped
/// year (01.01.0100 for 01.01.2100) must be refused rather than built until the
/// memory runs out; ten years hold any media plan.
inline constexpr qint64 kMaxGridDays = 3660;

/// Why no matrix is built from @p start to the later of @p start and @p stop
/// (a period longer than kMaxGridDays, or dates that are no dates); empty when
/// it can be.
QString GridPeriodProblem(double start, double stop);

/// One block start time of one date: the spots placed there, in airing order.
class TGridCell
{
public:
    QString Description; // the block's description
    double Date = 0;     // whole day
    double Time = 0;     // block start time
    double Size = 0;     // the block's standard length; 0: no size
    double Used = 0;     // sum of the FilesTime of the spots' cards
    TColor Color = 0x00FFFFFFu;
    bool Unused = false;

    const TGridSpotArray &Spots() const { return m_spots; }
    TGridSpot &Spot(qsizetype index) { return m_spots[index]; }
    qsizetype SpotCount() const { return m_spots.size(); }

    /// Appends (or inserts before @p index) a spot; Used grows by its card's FilesTime.
    void AddSpot(const TGridSpot &spot);
    void InsertSpot(qsizetype index, const TGridSpot &spot);
    /// Used shrinks by the card's FilesTime.
    void RemoveSpot(qsizetype index);
    /// By effective position, then effective priority, both ascending. Spots equal
    /// in both keep the order they were added in.
    void Sort();
    /// Size - Used for a block with a size, else 0. Negative: overloaded.
    double FreeTime() const;

    /// Index of the edited spot, or -1.
    qsizetype EditedIndex() const;
    /// When the cell has no edited spot: appends a copy of @p pattern (with the
    /// overrides of @p airing when given) as the edited spot and sorts the cell.
    void SetEditedSpot(const TGridSpot &pattern, const TCardTimeRec *airing = nullptr);
    void RemoveEditedSpot();

private:
    TGridSpotArray m_spots;
};

/// One date of the matrix with a cell per block start time of the template.
class TGridRow
{
public:
    double Date = 0; // whole day

    qsizetype CellCount() const { return m_cells.size(); }
    TGridCell &Cell(qsizetype index) { return m_cells[index]; }
    const TGridCell &Cell(qsizetype index) const { return m_cells[index]; }
    /// The cell starting at the whole second of @p time, or nullptr.
    TGridCell *CellForTime(double time);
    const TGridCell *CellForTime(double time) const;

    /// Appends a cell; a second cell for a start time already present is refused
    /// (false), since no airing could ever reach it.
    bool AddCell(const TGridCell &cell);

private:
    QList<TGridCell> m_cells;
    QHash<qint64, qsizetype> m_byTime;
};

/// An airing of a card that passed the filters but found no cell: its time is no
/// block start time of the template. Gathered per card and time of day.
struct TUnplacedAiring
{
    const TCardRec *Card = nullptr;
    double FirstDate = 0; // the first date it happened on
    double Time = 0;
    int Count = 0;        // how many dates of the range
};

/// Adjacent spots of one group that separation could not pull apart.
struct TUnseparatedSpots
{
    double Date = 0;
    double Time = 0;
    QString Group;
    QString First;  // descriptions of the two cards
    QString Second;
};

/// Where the matrix takes blocks, templates and preset times from, and how it
/// shows progress. Everything is read only; all must outlive the matrix.
struct TGridSources
{
    const TReferenceLists *Lists = nullptr;
    const TBlockRecArray *Blocks = nullptr;
    TUserInteraction *Ui = nullptr; // optional: progress, events, cancelling
};

/// What Place spots selects.
struct TPlaceRequest
{
    QString ExcludedCard;        // file path of a card left out (the one being edited)
    bool SeparateGroups = false;
    QString GridTemplet;         // empty or unknown: the whole grid of preset times
    QString Section = QStringLiteral("?"); // "?" all, empty: cards without a section
    double StartDate = 0;
    double StopDate = 0;
};

/// The air grid over a range of dates: a row per date, a cell per block start
/// time of the template, each cell holding the spots placed there. It refers to
/// the cards of the placed array, which must not change while the matrix lives.
class TGridMatrix
{
public:
    explicit TGridMatrix(const TGridSources &sources);

    /// Clears the matrix and makes the rows and cells of every date from @p start
    /// to the later of @p start and @p stop. False when the user cancelled or the
    /// period was refused (Error() says why); the matrix is then empty.
    bool Build(const QString &gridTemplet, double start, double stop);

    /// Builds, then places every airing of the @p cards that pass the filters.
    /// Cards whose media plan is not in memory yet are read (@p env); a card file
    /// that cannot be read is named in CardErrors(). The media plans must be sorted
    /// by date and time, as reading and writing cards leave them. False when the
    /// user cancelled or the period was refused (the matrix is then empty).
    bool PlaceSpots(TCardRecArray &cards, const TCardEnv &env, const TPlaceRequest &request);

    qsizetype RowCount() const { return m_rows.size(); }
    TGridRow &Row(qsizetype index) { return m_rows[index]; }
    const TGridRow &Row(qsizetype index) const { return m_rows[index]; }
    TGridRow *RowForDate(double date);
    TGridCell *CellFor(double time, double date);

    /// Why the last Build or PlaceSpots built nothing, when it was not the user
    /// who cancelled; empty otherwise.
    const QString &Error() const { return m_error; }
    /// Block start times of the last Build that could not be read, as written.
    const QStringList &BadTimes() const { return m_badTimes; }
    /// Problems of the last PlaceSpots.
    const QList<TUnplacedAiring> &Unplaced() const { return m_unplaced; }
    const QList<TUnseparatedSpots> &Unseparated() const { return m_unseparated; }
    const QStringList &CardErrors() const { return m_cardErrors; }
    /// Number of spots placed by the last PlaceSpots.
    qsizetype PlacedCount() const { return m_placed; }

    void Clear();

private:
    TGridSources m_sources;
    QList<TGridRow> m_rows;
    qint64 m_firstDay = 0;
    QString m_error;
    QStringList m_badTimes;
    QList<TUnplacedAiring> m_unplaced;
    QList<TUnseparatedSpots> m_unseparated;
    QStringList m_cardErrors;
    qsizetype m_placed = 0;
};

/// Group separation of one sorted cell: wherever two neighbours share a group and
/// a position, every later spot of another group in that position is exchanged
/// in turn with the second of them (A, A, B, C becomes A, C, A, B). Positions
/// are the effective ones, so a spot never leaves its place in the block.
void SeparateGroups(TGridCell &cell);

/// Cells by used time ascending, ties by date + time ascending.
void SortCellsByLoad(QList<TGridCell *> &cells);

// Media-plan operations on a card's airings. Airings are the same when their
// whole days and their times rounded to the second agree.

/// By date + time ascending, then every airing equal to the one before it removed.
void SortMaskTimes(TCardTimeRecArray &times);
/// Index of the airing at @p time on the day of @p date, or -1.
qsizetype FindMaskTime(const TCardTimeRecArray &times, double time, double date);
void DeleteMaskTime(TCardTimeRecArray &times, qsizetype index);
/// Replaces the airing of the same time and day, or appends @p airing.
void AddOrReplaceMaskTime(TCardTimeRecArray &times, const TCardTimeRec &airing);

} // namespace spotrel
