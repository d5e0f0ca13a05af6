// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/gridmatrix.h"

#include "database/cardbase.h"
#include "database/referencelists.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace spotrel {

namespace {

// Keys tolerate a millisecond below the unit: "08:30:00" parsed is a binary
// fraction that may land just under 30600 seconds.
constexpr double kKeyTolerance = 0.001; // seconds

// A spot without a card adds nothing to a cell's Used and takes nothing from it.
double CardFilesTime(const TGridSpot &spot) { return spot.Card ? spot.Card->FilesTime : 0.0; }

bool SpotLess(const TGridSpot &a, const TGridSpot &b)
{
    if (a.Position != b.Position)
        return a.Position < b.Position;
    return a.Priority < b.Priority;
}

// A reference is returned so callers can compare groups without copying; spots without a card
// share one static empty string, so they count as "no group".
const QString &GroupOf(const TGridSpot &spot)
{
    static const QString none;
    return spot.Card ? spot.Card->Group : none;
}

// Neighbours that separation should have pulled apart.
bool SameGroupNeighbours(const TGridSpot &a, const TGridSpot &b)
{
    // Only a non-empty group counts, and only in one position. This is checked again after
    // SeparateGroups to report the pairs it could not pull apart.
    return !GroupOf(a).isEmpty() && GroupOf(a) == GroupOf(b) && a.Position == b.Position;
}

qint64 AiringSecond(const TCardTimeRec &t) { return SecondsOf(t.Time); }

} // namespace

// kKeyTolerance is in seconds, so it is divided by 86400 to become a fraction of a day. floor, not
// truncation, keeps dates before day 0 on their own day: -0.5 gives -1, not 0.
qint64 GridDayKey(double date)
{
    return qint64(std::floor(date + kKeyTolerance / 86400.0));
}

qint64 GridTimeKey(double time)
{
    // Example: a parsed 08:30:00 giving 30599.9999 seconds plus 0.001 floors to 30600, so it finds
    // the cell whose own time produced 30600.
    return qint64(std::floor(time * 86400.0 + kKeyTolerance));
}

// ---- Spots ----------------------------------------------------------------

void RefreshSpot(TGridSpot &spot)
{
    // Without a card there is nothing to fall back on, so the position and priority already stored
    // stay as they are.
    if (!spot.Card)
        return;
    if (!spot.PositionSet)
        spot.Position = spot.Card->Position;
    if (!spot.PrioritySet)
        spot.Priority = spot.Card->Priority;
}

// With an airing, its override flags decide which values are kept; otherwise both come from the
// card through RefreshSpot.
TGridSpot MakeGridSpot(TCardRec *card, const TCardTimeRec *airing)
{
    TGridSpot spot;
    spot.Card = card;
    if (airing)
        SetSpotOverrides(spot, *airing);
    else
        RefreshSpot(spot);
    return spot;
}

// The raw values are copied even when their flag is off; RefreshSpot then replaces each unset one
// with the card's value.
void SetSpotOverrides(TGridSpot &spot, const TCardTimeRec &airing)
{
    spot.PositionSet = airing.PositionSet;
    spot.Position = airing.Position;
    spot.PrioritySet = airing.PrioritySet;
    spot.Priority = airing.Priority;
    RefreshSpot(spot);
}

// The stored values are the effective ones, so an unset field is written with the card's value but
// with its flag still off.
void CopySpotOverrides(const TGridSpot &spot, TCardTimeRec &airing)
{
    airing.PositionSet = spot.PositionSet;
    airing.Position = spot.Position;
    airing.PrioritySet = spot.PrioritySet;
    airing.Priority = spot.Priority;
}

// ---- Cells ----------------------------------------------------------------

void TGridCell::AddSpot(const TGridSpot &spot)
{
    m_spots.append(spot);
    Used += CardFilesTime(spot);
}

void TGridCell::InsertSpot(qsizetype index, const TGridSpot &spot)
{
    // An out-of-range index inserts at the nearest end instead of failing: -5 inserts first, and
    // any index past the end appends.
    m_spots.insert(std::clamp<qsizetype>(index, 0, m_spots.size()), spot);
    Used += CardFilesTime(spot);
}

void TGridCell::RemoveSpot(qsizetype index)
{
    // Out-of-range indices are ignored, which also makes RemoveEditedSpot a no-op when EditedIndex
    // gives -1.
    if (index < 0 || index >= m_spots.size())
        return;
    Used -= CardFilesTime(m_spots.at(index));
    m_spots.removeAt(index);
}

void TGridCell::Sort()
{
    // Stable, so spots equal in both keys keep the card order of the base
    // and a generation run gives the same lists every time.
    std::stable_sort(m_spots.begin(), m_spots.end(), SpotLess);
}

double TGridCell::FreeTime() const
{
    // A block without a size reports 0, not -Used, so it never looks overloaded.
    return Size != 0 ? Size - Used : 0.0;
}

qsizetype TGridCell::EditedIndex() const
{
    for (qsizetype i = 0; i < m_spots.size(); ++i)
        if (m_spots.at(i).Edited)
            return i;
    return -1;
}

void TGridCell::SetEditedSpot(const TGridSpot &pattern, const TCardTimeRec *airing)
{
    // Only one edited spot per cell: a second call leaves the existing one in place, even if the
    // pattern differs.
    if (EditedIndex() >= 0)
        return;
    TGridSpot spot = pattern;
    if (airing)
        SetSpotOverrides(spot, *airing);
    else
        RefreshSpot(spot);
    spot.Edited = true;
    AddSpot(spot);
    // Sorting places the edited spot by its effective position and priority. The sort is stable,
    // so among equal spots it stays last, where AddSpot put it.
    Sort();
}

void TGridCell::RemoveEditedSpot()
{
    RemoveSpot(EditedIndex());
}

// ---- Rows -----------------------------------------------------------------

TGridCell *TGridRow::CellForTime(double time)
{
    // Lookup goes by the whole-second key, so any time rounding to the same second finds the cell.
    const auto it = m_byTime.constFind(GridTimeKey(time));
    return it == m_byTime.cend() ? nullptr : &m_cells[*it];
}

const TGridCell *TGridRow::CellForTime(double time) const
{
    const auto it = m_byTime.constFind(GridTimeKey(time));
    return it == m_byTime.cend() ? nullptr : &m_cells.at(*it);
}

bool TGridRow::AddCell(const TGridCell &cell)
{
    const qint64 key = GridTimeKey(cell.Time);
    if (m_byTime.contains(key))
        return false;
    // The index is taken before the append, so it is the new cell's place in m_cells.
    m_byTime.insert(key, m_cells.size());
    m_cells.append(cell);
    return true;
}

// ---- Matrix ---------------------------------------------------------------

TGridMatrix::TGridMatrix(const TGridSources &sources) : m_sources(sources) {}

QString GridPeriodProblem(double start, double stop)
{
    // In days as numbers first: dates far out of range must not overflow the keys.
    const double first = std::floor(start + kKeyTolerance / 86400.0);
    // A stop before the start is clamped to the start, so the period is at least one day.
    const double last = std::max(first, std::floor(stop + kKeyTolerance / 86400.0));
    // Computed once; these are the limits of years a QDate can express as 1 to 9999.
    static const double earliest = DateToDays(QDate(1, 1, 1));
    static const double latest = DateToDays(QDate(9999, 12, 31));
    if (!(first >= earliest && last <= latest)) // NaN fails too
        return Translate(u"период выходит за пределы годов 1–9999");
    // Example: start and stop on the same day give last - first + 1 = 1 day; 3661 days or more is
    // refused.
    const double days = last - first + 1;
    if (days <= double(kMaxGridDays))
        return {};
    return TranslateFormat(u"в периоде %s - %s дней: %d; за один раз составляется не больше %d дней (десять лет)",
                           {DateToText(first), DateToText(last), qint64(days), kMaxGridDays});
}

void TGridMatrix::Clear()
{
    m_rows.clear();
    m_firstDay = 0;
    m_error.clear();
    m_badTimes.clear();
    m_unplaced.clear();
    m_unseparated.clear();
    m_cardErrors.clear();
    m_placed = 0;
}

TGridRow *TGridMatrix::RowForDate(double date)
{
    // Rows are contiguous, one per whole day from m_firstDay, so the row index is the day
    // difference. Dates outside the built range give nullptr.
    const qint64 i = GridDayKey(date) - m_firstDay;
    return i >= 0 && i < m_rows.size() ? &m_rows[i] : nullptr;
}

TGridCell *TGridMatrix::CellFor(double time, double date)
{
    TGridRow *row = RowForDate(date);
    return row ? row->CellForTime(time) : nullptr;
}

bool TGridMatrix::Build(const QString &gridTemplet, double start, double stop)
{
    // Clearing first means every failed return leaves an empty matrix with only m_error possibly
    // set.
    Clear();
    m_error = GridPeriodProblem(start, stop);
    if (!m_error.isEmpty())
        return false;
    const qint64 first = GridDayKey(start);
    const qint64 last = std::max(first, GridDayKey(stop));

    QList<double> times;
    // Without reference lists there are no times, so every date gets a row with no cells.
    if (m_sources.Lists) {
        const TTempletRec templet = TempletByName(m_sources.Lists->GridTemplets, gridTemplet,
                                                  m_sources.Lists->StartTimes);
        for (const QString &text : templet.Times) {
            if (const auto t = ParseTimeText(text))
                times.append(*t);
            else
                m_badTimes.append(text);
        }
    }

    std::unique_ptr<TProgress> progress;
    if (m_sources.Ui) {
        progress = m_sources.Ui->StartProgress(true, true);
        progress->SetStatus(Translate(u"Формирование сетки ..."));
        // The clamp only guards the int conversion; GridPeriodProblem has already limited the
        // count to kMaxGridDays.
        progress->SetMax(int(std::min<qint64>(last - first + 1, INT_MAX)));
    }
    static const TBlockRecArray noBlocks;
    const TBlockRecArray &blocks = m_sources.Blocks ? *m_sources.Blocks : noBlocks;

    m_firstDay = first;
    m_rows.reserve(last - first + 1);
    for (qint64 day = first; day <= last; ++day) {
        TGridRow row;
        row.Date = double(day);
        for (const double time : times) {
            // The block is looked up per date and time, so one template time can have a different
            // size, colour or description on different dates.
            const TBlockRec block = BlockForAiring(blocks, row.Date, time);
            TGridCell cell;
            cell.Description = block.Description;
            cell.Date = row.Date;
            cell.Time = time;
            cell.Size = block.MaxSize;
            cell.Color = block.GridColor;
            cell.Unused = block.Unused;
            // AddCell's result is ignored: a time listed twice in the template yields a single
            // cell.
            row.AddCell(cell);
        }
        m_rows.append(std::move(row));
        if (progress) {
            progress->StepBy(1);
            if (progress->Cancelled()) {
                Clear();
                return false;
            }
        }
        // Events are processed every 32 days so the interface stays responsive during long periods
        // without progress calls on each row.
        if (m_sources.Ui && (day - first) % 32 == 31)
            m_sources.Ui->ProcessEvents();
    }
    return true;
}

bool TGridMatrix::PlaceSpots(TCardRecArray &cards, const TCardEnv &env, const TPlaceRequest &request)
{
    const double start = request.StartDate;
    const double stop = std::max(request.StopDate, start);
    if (!Build(request.GridTemplet, start, stop))
        return false;
    // Build keyed its first row with GridDayKey(start), so m_firstDay equals startKey here, and
    // day - m_firstDay below is a valid row index.
    const qint64 startKey = GridDayKey(start);
    const qint64 stopKey = GridDayKey(stop);
    // "?" selects every section; any other value, including empty, must match the card's section
    // exactly.
    const bool allSections = request.Section == u"?";

    // The cards that can air in the period, read whole first (all at once, on
    // every core: for a base known by its headers only this is most of the work).
    QList<qsizetype> chosen;
    qsizetype unread = 0;
    for (qsizetype c = 0; c < cards.size(); ++c) {
        const TCardRec &card = cards.at(c);
        if (!request.ExcludedCard.isEmpty() && card.FileName == request.ExcludedCard)
            continue;
        if (!card.Checked)
            continue;
        // A card is kept when its whole-day range overlaps the period at all.
        if (GridDayKey(card.StartDate) > stopKey || GridDayKey(card.StopDate) < startKey)
            continue;
        if (!allSections && card.Section != request.Section)
            continue;
        chosen.append(c);
        // Progress counts one step per unread card for reading and one per chosen card for
        // placing.
        unread += card.Loaded ? 0 : 1;
    }

    std::unique_ptr<TProgress> progress;
    if (m_sources.Ui) {
        progress = m_sources.Ui->StartProgress(true, true);
        progress->SetStatus(Translate(u"Обработка роликов..."));
        progress->SetMax(int(unread + chosen.size()));
    }
    // Unplaced airings gathered per card and second of the day.
    QHash<QPair<const TCardRec *, qint64>, qsizetype> unplacedIndex;
    QStringList readErrors;
    // Each card is placed as soon as it is in, in base order, while the next
    // ones are still being read.
    const auto place = [&](qsizetype n) {
        if (progress) {
            progress->StepBy(1);
            if (progress->Cancelled())
                return false;
        }
        if (m_sources.Ui && (n & 63) == 63)
            m_sources.Ui->ProcessEvents();
        // readErrors is indexed like chosen; a card with a read error is named and its airings are
        // skipped, yet placing goes on with the others.
        if (!readErrors.at(n).isEmpty()) {
            m_cardErrors.append(readErrors.at(n));
            return true;
        }
        TCardRec &card = cards[chosen.at(n)];

        // The plan is sorted: start at the first airing of the range, stop at
        // the first one after it.
        const TCardTimeRecArray &plan = card.MaskTimes;
        // A binary search that relies on the plan being sorted by date, as the header requires; it
        // skips every airing before the period.
        auto it = std::partition_point(plan.cbegin(), plan.cend(), [startKey](const TCardTimeRec &t) {
            return GridDayKey(t.Date) < startKey;
        });
        for (; it != plan.cend(); ++it) {
            const qint64 day = GridDayKey(it->Date);
            if (day > stopKey)
                break;
            if (day < startKey)
                continue;
            TGridCell *cell = m_rows[day - m_firstDay].CellForTime(it->Time);
            if (cell) {
                cell->AddSpot(MakeGridSpot(&card, &*it));
                ++m_placed;
                continue;
            }
            // The first occurrence stores its date as FirstDate; later ones only raise the count.
            const auto key = qMakePair(static_cast<const TCardRec *>(&card), AiringSecond(*it));
            const auto found = unplacedIndex.constFind(key);
            if (found == unplacedIndex.cend()) {
                unplacedIndex.insert(key, m_unplaced.size());
                m_unplaced.append({&card, double(day), it->Time, 1});
            } else {
                ++m_unplaced[*found].Count;
            }
        }
        return true;
    };
    // place returns false when the user cancels; the whole run is then dropped and the matrix
    // emptied, not left half placed.
    if (!EnsureCardsLoaded(cards, chosen, env, readErrors, progress.get(), m_sources.Ui, place)) {
        Clear();
        return false;
    }

    for (TGridRow &row : m_rows) {
        for (qsizetype i = 0; i < row.CellCount(); ++i) {
            TGridCell &cell = row.Cell(i);
            // A cell with fewer than two spots is already in order and has no neighbours to
            // separate.
            if (cell.SpotCount() < 2)
                continue;
            cell.Sort();
            if (!request.SeparateGroups)
                continue;
            SeparateGroups(cell);
            const TGridSpotArray &spots = cell.Spots();
            // Any same-group neighbours left after separation are recorded with both cards'
            // descriptions so the report can name them.
            for (qsizetype k = 0; k + 1 < spots.size(); ++k) {
                if (SameGroupNeighbours(spots.at(k), spots.at(k + 1)))
                    m_unseparated.append({cell.Date, cell.Time, GroupOf(spots.at(k)),
                                          spots.at(k).Card->Description,
                                          spots.at(k + 1).Card->Description});
            }
        }
    }
    return true;
}

void SeparateGroups(TGridCell &cell)
{
    const qsizetype n = cell.SpotCount();
    // Groups as small numbers (0: none), so the quadratic scan below compares
    // integers; a cell holds few distinct groups.
    QStringList groups{QString()};
    QList<int> ids(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QString &g = GroupOf(cell.Spot(i));
        qsizetype id = groups.indexOf(g);
        if (id < 0) {
            id = groups.size();
            groups.append(g);
        }
        ids[i] = int(id);
    }
    // Spots and ids are swapped together so ids[i] always describes the spot at i.
    const auto exchange = [&](qsizetype a, qsizetype b) {
        std::swap(cell.Spot(a), cell.Spot(b));
        std::swap(ids[a], ids[b]);
    };
    for (qsizetype k = 0; k + 1 < n; ++k) {
        // Separation applies only where two neighbours share a real group and the same effective
        // position.
        if (ids[k] == 0 || ids[k] != ids[k + 1] || cell.Spot(k).Position != cell.Spot(k + 1).Position)
            continue;
        // The scan goes on after an exchange, comparing with whatever now
        // stands at k + 1.
        for (qsizetype j = k + 2; j < n; ++j)
            if (ids[j] != ids[k + 1] && cell.Spot(j).Position == cell.Spot(k + 1).Position)
                exchange(k + 1, j);
    }
}

void SortCellsByLoad(QList<TGridCell *> &cells)
{
    // Stable, so cells equal in load and moment keep their incoming order.
    std::stable_sort(cells.begin(), cells.end(), [](const TGridCell *a, const TGridCell *b) {
        if (a->Used != b->Used)
            return a->Used < b->Used;
        // Date is a whole day and Time a fraction of one, so their sum orders cells
        // chronologically across dates.
        return a->Date + a->Time < b->Date + b->Time;
    });
}

// ---- Media plan -------------------------------------------------------------

namespace {

bool SameAiring(const TCardTimeRec &a, double time, double date)
{
    // Times are compared by SecondsOf on both sides, so two airings a fraction of a second apart
    // count as one.
    return GridDayKey(a.Date) == GridDayKey(date) && SecondsOf(a.Time) == SecondsOf(time);
}

} // namespace

void SortMaskTimes(TCardTimeRecArray &times)
{
    // Stable, so of two airings at the same moment the earlier in the list comes first and is the
    // one kept below.
    std::stable_sort(times.begin(), times.end(), [](const TCardTimeRec &a, const TCardTimeRec &b) {
        return a.Date + a.Time < b.Date + b.Time;
    });
    // Walking backwards means removing i never shifts an index still to be visited. An empty list
    // starts at -1 and does nothing.
    for (qsizetype i = times.size() - 1; i >= 1; --i)
        if (SameAiring(times.at(i), times.at(i - 1).Time, times.at(i - 1).Date))
            times.removeAt(i);
}

qsizetype FindMaskTime(const TCardTimeRecArray &times, double time, double date)
{
    // A linear scan, so it works on an unsorted plan too and returns the first match.
    for (qsizetype i = 0; i < times.size(); ++i)
        if (SameAiring(times.at(i), time, date))
            return i;
    return -1;
}

void DeleteMaskTime(TCardTimeRecArray &times, qsizetype index)
{
    if (index >= 0 && index < times.size())
        times.removeAt(index);
}

void AddOrReplaceMaskTime(TCardTimeRecArray &times, const TCardTimeRec &airing)
{
    const qsizetype i = FindMaskTime(times, airing.Time, airing.Date);
    // Replacing keeps the airing's place; appending puts it at the end, so the plan needs
    // SortMaskTimes again before PlaceSpots can rely on its order.
    if (i >= 0)
        times[i] = airing;
    else
        times.append(airing);
}

} // namespace spotrel
