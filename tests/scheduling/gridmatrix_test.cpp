// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardbase.h"
#include "database/referencelists.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "scheduling/gridmatrix.h"

#include <QDate>
#include <QTemporaryDir>

#include <cmath>

#include "testfiles.h"

#include <gtest/gtest.h>

namespace spotrel {
namespace {

// Day number of a calendar date as DateToDays gives it; rows carry these numbers, so a build from
// d1 to d1 + 2 dates its third row d1 + 2.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// Time of day for h:m:s, written as zero-padded text in the same form as the start-time list
// (At(8, 30) gives 08:30:00) and read back through ParseTimeText.
double At(int h, int m, int s = 0) { return *ParseTimeText(QStringLiteral("%1:%2:%3")
                                                              .arg(h, 2, 10, QChar(u'0'))
                                                              .arg(m, 2, 10, QChar(u'0'))
                                                              .arg(s, 2, 10, QChar(u'0'))); }

// A card already in memory: no file is read for it.
TCardRec Card(const QString &name, int priority, int position = kPositionAnywhere, double seconds = 30)
{
    TCardRec c;
    // Loaded marks the plan as present; a card with Loaded false has its file read during
    // placement, as the unreadable-card test shows.
    c.Loaded = true;
    c.FileName = QStringLiteral("/cards/") + name + QStringLiteral(".card");
    c.Description = name;
    c.Priority = priority;
    c.Position = position;
    // FilesTime is the spot's length; placement adds it to the cell's Used time, so spots of 40 s
    // and 30 s give 70 s.
    c.FilesTime = FromSeconds(seconds);
    return c;
}

// Adds one airing at date and time; an unset optional leaves its flag false, so the card's own
// position or priority shows through for that airing.
void Air(TCardRec &c, double date, double time, std::optional<int> position = {},
         std::optional<int> priority = {})
{
    // Brace order is Time, Date, PositionSet, Position, PrioritySet, Priority; the position is
    // narrowed to qint8.
    c.MaskTimes.append({time, date, position.has_value(), static_cast<qint8>(position.value_or(0)), priority.has_value(),
                        priority.value_or(0)});
    NormaliseCard(c);
}

// Each test gets a fresh fixture: three start times, one template over two of them, and a single
// any-time block of 60 s, so every start time of every day gets a cell described by that block.
class GridMatrixTest : public ::testing::Test
{
protected:
    TReferenceLists lists;
    TBlockRecArray blocks;
    TCardRecArray cards;
    const double d1 = Day(2025, 4, 10);

    GridMatrixTest()
    {
        lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("08:30:00"), QStringLiteral("09:00:00")};
        // The template lists 09:00 before 08:00 and leaves out 08:30; a build with this name keeps
        // that order and has no 08:30 cell.
        lists.GridTemplets.append({QStringLiteral("Утро"), {QStringLiteral("09:00:00"), QStringLiteral("08:00:00")}});
        TBlockRec b;
        b.Description = QStringLiteral("Реклама");
        b.BlockAnyTime = true;
        b.MaxSize = FromSeconds(60);
        blocks = {b};
    }

    // No interaction is passed, so nothing shows progress or can cancel; a failed placement is
    // recorded by EXPECT_TRUE but the matrix is still returned for the checks that follow.
    TGridMatrix Place(const TPlaceRequest &request)
    {
        TGridMatrix m({&lists, &blocks, nullptr});
        EXPECT_TRUE(m.PlaceSpots(cards, TCardEnv{}, request));
        return m;
    }
    // Only the dates are set; filters, the excluded card and group separation keep their defaults.
    TPlaceRequest Range(double from, double to)
    {
        TPlaceRequest r;
        r.StartDate = from;
        r.StopDate = to;
        return r;
    }
    // Descriptions of the cell's spots in cell order; Card() sets Description to the name, so
    // these are the names given there.
    static QStringList Names(const TGridCell &cell)
    {
        QStringList n;
        for (const TGridSpot &s : cell.Spots())
            n.append(s.Card->Description);
        return n;
    }
};

TEST_F(GridMatrixTest, RowsAndCellsFollowTheTemplate)
{
    TGridMatrix m({&lists, &blocks, nullptr});
    // An empty template name takes every start time, and the range is inclusive: d1 to d1 + 2
    // gives three rows of three cells.
    ASSERT_TRUE(m.Build(QString(), d1, d1 + 2));
    ASSERT_EQ(m.RowCount(), 3);
    ASSERT_EQ(m.Row(2).CellCount(), 3);
    EXPECT_EQ(m.Row(2).Date, d1 + 2);
    // Cell 1 is 08:30; its description and size come from the any-time block.
    EXPECT_EQ(m.Row(0).Cell(1).Description, QStringLiteral("Реклама"));
    EXPECT_EQ(m.Row(0).Cell(1).Size, FromSeconds(60));

    // A named template keeps its own order; an unknown name is the whole grid.
    ASSERT_TRUE(m.Build(QStringLiteral("Утро"), d1, d1));
    ASSERT_EQ(m.Row(0).CellCount(), 2);
    EXPECT_TRUE(SameTime(m.Row(0).Cell(0).Time, At(9, 0)));
    EXPECT_EQ(m.CellFor(At(8, 30), d1), nullptr);
    // Template names compare with case, so the lower-case name finds nothing and the build takes
    // all three start times.
    ASSERT_TRUE(m.Build(QStringLiteral("утро"), d1, d1));
    EXPECT_EQ(m.Row(0).CellCount(), 3);

    // Stop before start gives the start day alone.
    ASSERT_TRUE(m.Build(QString(), d1, d1 - 5));
    ASSERT_EQ(m.RowCount(), 1);
    EXPECT_EQ(m.Row(0).Date, d1);
    EXPECT_NE(m.CellFor(At(8, 30), d1 + 0.75), nullptr); // the time of day in a date does not matter
}

TEST_F(GridMatrixTest, FiltersDecideWhichCardsArePlaced)
{
    struct TCase
    {
        const char *name;
        QString section;  // of the card
        bool checked;
        double cardStart, cardStop; // header dates (the plan itself airs on d1 08:00)
        QString filter;
        QString excluded;
        bool placed;
    };
    const double d = d1;
    const QString news = QStringLiteral("Новости");
    // Filter ? takes any section, an empty filter only cards with no section, any other filter
    // must equal the section exactly; unchecked cards, cards whose header dates miss the range and
    // the card named by ExcludedCard (Card of X has the file /cards/X.card) are never placed.
    const TCase cases[] = {
        {"all sections", news, true, d, d, QStringLiteral("?"), {}, true},
        {"no section, empty filter", QString(), true, d, d, QString(), {}, true},
        {"a section, empty filter", news, true, d, d, QString(), {}, false},
        {"filter is case-sensitive", news, true, d, d, QStringLiteral("новости"), {}, false},
        {"exact section", news, true, d, d, news, {}, true},
        {"not in rotation", news, false, d, d, QStringLiteral("?"), {}, false},
        {"card ends before the range", news, true, Day(2025, 3, 1), Day(2025, 3, 31), QStringLiteral("?"), {}, false},
        {"card starts after the range", news, true, d + 1, d + 9, QStringLiteral("?"), {}, false},
        {"excluded card", news, true, d, d, QStringLiteral("?"), QStringLiteral("/cards/X.card"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has the same plan, one airing at d1 08:00, so only the header fields and the
        // request decide.
        TCardRec card = Card(QStringLiteral("X"), 1);
        Air(card, d1, At(8, 0));
        card.Section = c.section;
        card.Checked = c.checked;
        card.StartDate = c.cardStart;
        card.StopDate = c.cardStop;
        cards = {card};
        TPlaceRequest r = Range(d1, d1);
        r.Section = c.filter;
        r.ExcludedCard = c.excluded;
        TGridMatrix m = Place(r);
        EXPECT_EQ(m.CellFor(At(8, 0), d1)->SpotCount(), c.placed ? 1 : 0);
    }
}

TEST_F(GridMatrixTest, AiringsLandOnTheirExactSecondOnly)
{
    TCardRec a = Card(QStringLiteral("A"), 1);
    Air(a, d1 - 1, At(8, 30));     // before the range
    Air(a, d1, At(8, 30));
    Air(a, d1, At(8, 30, 30));     // no block starts then
    Air(a, d1 + 1, At(8, 30, 30));
    Air(a, d1 + 1, At(9, 0));
    Air(a, d1 + 2, At(9, 0));      // after the range
    cards = {a};
    // Over d1 to d1 + 1 the airings before and after the range are ignored, d1 08:30 and d1 + 1
    // 09:00 land in cells, and the two at 08:30:30 match no start time and become unplaced.
    TGridMatrix m = Place(Range(d1, d1 + 1));
    EXPECT_EQ(m.PlacedCount(), 2);
    EXPECT_EQ(m.CellFor(At(8, 30), d1)->SpotCount(), 1);
    EXPECT_EQ(m.CellFor(At(9, 0), d1 + 1)->SpotCount(), 1);
    ASSERT_EQ(m.Unplaced().size(), 1);
    // Unplaced entries point into the cards array given to PlaceSpots, so that array must outlive
    // the matrix.
    EXPECT_EQ(m.Unplaced()[0].Card, &cards[0]);
    EXPECT_EQ(m.Unplaced()[0].FirstDate, d1);
    // Both 08:30:30 airings of the card fold into one entry with count 2, the earlier date kept as
    // FirstDate.
    EXPECT_EQ(m.Unplaced()[0].Count, 2);
    // GridTimeKey gives seconds of the day: 8 × 3600 + 30 × 60 + 30 = 30630.
    EXPECT_EQ(GridTimeKey(m.Unplaced()[0].Time), 8 * 3600 + 1830);
}

TEST_F(GridMatrixTest, CellOrderIsPositionThenPriorityWithAiringOverrides)
{
    struct TCase
    {
        const char *name;
        QList<std::tuple<int, int, std::optional<int>, std::optional<int>>> spots; // own pos, own prio, airing pos, airing prio
        QStringList order; // spots named by index
    };
    // Lower numbers come first, position before priority: positions 2, 0, -1, 1 sort as cards 2,
    // 1, 3, 0; with equal positions priority 3 beats 5; an airing position 3 puts card 0 after
    // card 1's position 1, and an airing priority 9 puts card 0 after priority 2.
    const TCase cases[] = {
        {"positions", {{2, 1, {}, {}}, {0, 2, {}, {}}, {-1, 3, {}, {}}, {1, 4, {}, {}}}, test::Strs({"2", "1", "3", "0"})},
        {"priorities", {{1, 5, {}, {}}, {1, 3, {}, {}}}, test::Strs({"1", "0"})},
        {"airing position wins", {{-1, 1, 3, {}}, {1, 2, {}, {}}}, test::Strs({"1", "0"})},
        {"airing priority wins", {{1, 1, {}, 9}, {1, 2, {}, {}}}, test::Strs({"1", "0"})},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        for (int i = 0; i < c.spots.size(); ++i) {
            const auto &[pos, prio, apos, aprio] = c.spots[i];
            TCardRec card = Card(QString::number(i), prio, pos);
            Air(card, d1, At(8, 0), apos, aprio);
            cards.append(card);
        }
        TGridMatrix m = Place(Range(d1, d1));
        EXPECT_EQ(Names(*m.CellFor(At(8, 0), d1)), c.order);
    }
}

TEST_F(GridMatrixTest, GroupSeparation)
{
    struct TCase
    {
        const char *name;
        QStringList groups;            // one card per group letter, priorities in this order
        QList<int> airingPositions;    // -9: none
        QStringList order;
        int unseparated;
    };
    // Priorities follow the index, so unseparated order is by index; for A A B C the C card ends
    // up between the two A cards, giving 0, 3, 1, 2, while a single group, or a third card held by
    // its airing position, leaves the pair together and one entry reported.
    const TCase cases[] = {
        {"A A B C", test::Strs({"A", "A", "B", "C"}), {-9, -9, -9, -9}, test::Strs({"0", "3", "1", "2"}), 0},
        {"nothing to separate", test::Strs({"A", "B", "A"}), {-9, -9, -9}, test::Strs({"0", "1", "2"}), 0},
        {"no group is no group", test::Strs({"", "", "B"}), {-9, -9, -9}, test::Strs({"0", "1", "2"}), 0},
        {"one group only", test::Strs({"A", "A"}), {-9, -9}, test::Strs({"0", "1"}), 1},
        // The spot moved after the closing jingle by its airing must stay there.
        {"other position stays put", test::Strs({"A", "A", "B"}), {-9, -9, 3}, test::Strs({"0", "1", "2"}), 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        for (int i = 0; i < c.groups.size(); ++i) {
            TCardRec card = Card(QString::number(i), i + 1);
            card.Group = c.groups[i];
            const int p = c.airingPositions[i];
            Air(card, d1, At(8, 0), p == -9 ? std::nullopt : std::optional<int>(p));
            cards.append(card);
        }
        TPlaceRequest r = Range(d1, d1);
        r.SeparateGroups = true;
        TGridMatrix m = Place(r);
        EXPECT_EQ(Names(*m.CellFor(At(8, 0), d1)), c.order);
        EXPECT_EQ(m.Unseparated().size(), c.unseparated);
        // With separation off nothing is reported, even for two A cards side by side.
        r.SeparateGroups = false;
        TGridMatrix plain = Place(r);
        EXPECT_TRUE(plain.Unseparated().isEmpty());
    }
}

TEST_F(GridMatrixTest, UsedFreeAndTheEditedSpot)
{
    // Both spots have position 1, so priority puts A (40 s) before B (30 s).
    TCardRec a = Card(QStringLiteral("A"), 1, 1, 40);
    TCardRec b = Card(QStringLiteral("B"), 2, 1, 30);
    Air(a, d1, At(8, 0));
    Air(b, d1, At(8, 0));
    cards = {a, b};
    TGridMatrix m = Place(Range(d1, d1));
    TGridCell &cell = *m.CellFor(At(8, 0), d1);
    EXPECT_EQ(SecondsOf(cell.Used), 70);
    // FreeTime is MaxSize minus Used and may go below zero: 60 − 70 = −10.
    EXPECT_EQ(SecondsOf(cell.FreeTime()), -10);

    TCardRec edited = Card(QStringLiteral("E"), 9, 1, 15);
    TCardTimeRec airing{At(8, 0), d1, true, -1, false, 0};
    // E, 15 s with airing position -1, goes ahead of A and B at position 1, and its length counts
    // in Used: 70 + 15 = 85.
    cell.SetEditedSpot(MakeGridSpot(&edited), &airing);
    cell.SetEditedSpot(MakeGridSpot(&edited)); // a second one is refused
    EXPECT_EQ(Names(cell), (QStringList{QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(cell.EditedIndex(), 0);
    EXPECT_EQ(SecondsOf(cell.Used), 85);
    cell.RemoveEditedSpot();
    EXPECT_EQ(cell.EditedIndex(), -1);
    EXPECT_EQ(SecondsOf(cell.Used), 70);

    // A block with MaxSize 0 gives FreeTime 0, not 0 − 70.
    blocks[0].MaxSize = 0;
    TGridMatrix noSize = Place(Range(d1, d1));
    EXPECT_EQ(noSize.CellFor(At(8, 0), d1)->FreeTime(), 0);

    // These are cells of the first matrix: cells 1 and 2 are empty, cell 0 holds 70 s.
    QList<TGridCell *> byLoad{&m.Row(0).Cell(2), &cell, &m.Row(0).Cell(1)};
    SortCellsByLoad(byLoad);
    // Lighter cells come first; the two empty ones come out 08:30 before 09:00 although the list
    // gave them the other way round.
    EXPECT_EQ(byLoad, (QList<TGridCell *>{&m.Row(0).Cell(1), &m.Row(0).Cell(2), &cell}));
}

TEST_F(GridMatrixTest, UnreadableCardIsNamedAndLeftOut)
{
    QTemporaryDir dir;
    TCardRec good = Card(QStringLiteral("Good"), 1);
    Air(good, d1, At(8, 0));
    good.Loaded = false;
    good.FileName = dir.filePath(QStringLiteral("good.card"));
    // The card and its plan go to disk so that only the header is read back below.
    ASSERT_TRUE(WriteCard(good.FileName, good));
    TCardRec header;
    ASSERT_TRUE(ReadCardHeader(good.FileName, header, TCardEnv{dir.path() + u'/', nullptr}));
    ASSERT_FALSE(header.Loaded);
    TCardRec gone = header;
    gone.FileName = dir.filePath(QStringLiteral("gone.card"));
    // Both cards are header-only, so PlaceSpots must read each file, and gone.card was never
    // written.
    cards = {header, gone};
    TGridMatrix m = Place(Range(d1, d1));
    EXPECT_EQ(Names(*m.CellFor(At(8, 0), d1)), QStringList{QStringLiteral("Good")});
    // Placement loads the card in place, in the caller's array.
    EXPECT_TRUE(cards[0].Loaded);
    // The missing file gives one message naming it; its card is left out while placement as a
    // whole still succeeds.
    ASSERT_EQ(m.CardErrors().size(), 1);
    EXPECT_TRUE(m.CardErrors()[0].contains(QStringLiteral("gone.card")));
}

TEST_F(GridMatrixTest, CancellingLeavesAnEmptyMatrix)
{
    // A progress that reports cancellation from the start; its other methods do nothing.
    struct TCancelAt : TProgress
    {
        void SetTitle(const QString &) override {}
        void SetStatus(const QString &) override {}
        void SetMax(int) override {}
        void SetPosition(int) override {}
        void StepBy(int) override {}
        bool Cancelled() const override { return true; }
    };
    struct TCancelling : TSilentInteraction
    {
        std::unique_ptr<TProgress> StartProgress(bool, bool) override { return std::make_unique<TCancelAt>(); }
    } ui;
    TCardRec a = Card(QStringLiteral("A"), 1);
    Air(a, d1, At(8, 0));
    cards = {a};
    // The interaction is the third member, so progress for placement comes from its StartProgress.
    TGridMatrix m({&lists, &blocks, &ui});
    EXPECT_FALSE(m.PlaceSpots(cards, TCardEnv{}, Range(d1, d1 + 3)));
    // After the cancel no row is kept, though the range covers four days.
    EXPECT_EQ(m.RowCount(), 0);
}

// Every date of a period gets its row before a spot is looked at, so a period of
// thousands of years is refused at once instead of building until memory ends.
TEST_F(GridMatrixTest, OverlongPeriodIsRefusedBeforeAnyRowIsBuilt)
{
    TCardRec a = Card(QStringLiteral("A"), 1);
    Air(a, d1, At(8, 0));
    cards = {a};
    TGridMatrix m({&lists, &blocks, nullptr});
    // The longest accepted period is kMaxGridDays days, first and last day included.
    ASSERT_TRUE(m.Build(QString(), d1, d1 + kMaxGridDays - 1));
    EXPECT_EQ(m.RowCount(), kMaxGridDays);
    EXPECT_TRUE(m.Error().isEmpty());

    // Each refusal must give an error containing the text in says; a NaN start and a stop of 1e300
    // both fall outside the year range.
    const struct
    {
        const char *name;
        double start, stop;
        const char *says;
    } refused[] = {
        {"one day too many", d1, d1 + kMaxGridDays, "не больше 3660 дней"},
        {"thousands of years", Day(100, 1, 1), Day(9999, 12, 31), "в периоде 01.01.0100 - 31.12.9999 дней: 3615900"},
        {"no date at all", std::nan(""), d1, "за пределы годов"},
        {"beyond the calendar", d1, 1e300, "за пределы годов"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(m.PlaceSpots(cards, TCardEnv{}, Range(r.start, r.stop)));
        // A refusal empties the matrix, though it held kMaxGridDays rows from the build above.
        EXPECT_EQ(m.RowCount(), 0);
        EXPECT_TRUE(m.Error().contains(QString::fromUtf8(r.says))) << m.Error().toStdString();
    }
    // The next good period builds again, with no error left over.
    ASSERT_TRUE(m.PlaceSpots(cards, TCardEnv{}, Range(d1, d1)));
    EXPECT_TRUE(m.Error().isEmpty());
    EXPECT_EQ(m.PlacedCount(), 1);
}

TEST(MediaPlanTest, SortFindReplaceAndDelete)
{
    const double d = Day(2025, 4, 10);
    TCardTimeRecArray times{
        {FromSeconds(36000), d + 1, false, 0, false, 0},
        {FromSeconds(36000.4), d, true, 2, false, 0},
        {FromSeconds(36000), d, false, 0, false, 0}, // the same second: one of the two goes
        {FromSeconds(3600), d, false, 0, false, 0},
    };
    // The airings at 36000 and 36000.4 s on day d share a second and one is dropped; the rest sort
    // by date, then time: 3600 on d, 36000 on d, 36000 on d + 1.
    SortMaskTimes(times);
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[0].Time, FromSeconds(3600));
    EXPECT_EQ(times[2].Date, d + 1);

    // Lookup compares whole days and whole seconds, so d + 0.3 still finds index 1, while 36001 s
    // gives -1.
    EXPECT_EQ(FindMaskTime(times, FromSeconds(36000), d + 0.3), 1);
    EXPECT_EQ(FindMaskTime(times, FromSeconds(36001), d), -1);
    // An airing at an existing date and second replaces that entry, overrides included, and the
    // size stays 3; a new second adds one.
    AddOrReplaceMaskTime(times, {FromSeconds(36000), d, true, -1, true, 7});
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[1].Position, -1);
    AddOrReplaceMaskTime(times, {FromSeconds(7200), d, false, 0, false, 0});
    EXPECT_EQ(times.size(), 4);
    // Index 99 is out of range and deletes nothing.
    DeleteMaskTime(times, 0);
    DeleteMaskTime(times, 99);
    EXPECT_EQ(times.size(), 3);

    // Overrides travel as a unit; without them the card's own values show through.
    TCardRec card = Card(QStringLiteral("C"), 4, 2);
    // After the deletion times[0] is the 36000-second airing replaced above, so the spot takes its
    // position -1 and priority 7.
    TGridSpot spot = MakeGridSpot(&card, &times[0]);
    EXPECT_EQ(spot.Position, -1);
    EXPECT_EQ(spot.Priority, 7);
    // An airing with both flags clear removes both overrides together, and the card's position 2
    // and priority 4 apply.
    SetSpotOverrides(spot, TCardTimeRec{});
    EXPECT_EQ(spot.Position, 2);
    EXPECT_EQ(spot.Priority, 4);
    TCardTimeRec back;
    spot.PositionSet = true;
    spot.Position = 3;
    // Each flag travels with its value; PrioritySet stays false because the overrides were cleared
    // and only the position was set again.
    CopySpotOverrides(spot, back);
    EXPECT_TRUE(back.PositionSet);
    EXPECT_EQ(back.Position, 3);
    EXPECT_FALSE(back.PrioritySet);
}

} // namespace
} // namespace spotrel
