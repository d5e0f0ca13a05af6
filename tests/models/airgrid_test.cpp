// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/airgridmodel.h"
#include "basefolders.h"
#include "models/basestore.h"

#include "database/cardbase.h"
#include "database/startup.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "scheduling/schedulestate.h"

#include "scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Tests the air grid model, which lays a card's airings out as a grid of dates (rows) by block
// times (columns). The fixture builds a one-tariff base with three block times, plus an unused
// Wednesday copy of the 09:00 block. Helpers build cards in memory or write them as card files.
// Tests that need other cards' spots must call Write, then Load to reload the store, then build
// the model and call Open before querying it. The tests cover marks and fill states, confirmation
// questions, selection and clipboard commands, the fill master, price lines, spot reordering saved
// to other cards, and options persisted to the settings file.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// Times and dates are counted in days, so seconds become a fraction of a day: 30 s is 30 / 86400.
double Secs(int s) { return s / 86400.0; }
// Dereferences the parse result without checking it, so only well-formed time text may be passed.
double At(const char16_t *text) { return *ParseTimeText(QStringView(text)); }

// A function, not a constant: the day count is ready only once the program runs.
double Monday() { return Day(2026, 3, 2); }

// Describes a test card; Card() turns it into a record and Write() saves it to the card folder.
struct TSpec
{
    QString description;
    int priority = 0;
    // Becomes the card's FilesTime, the length that each airing adds to a block's load.
    int seconds = 30;
    // Airings as (time, date) pairs, copied into the card's MaskTimes.
    QList<TCardTimeRec> plan = {};
    QString section = {};
    QString group = {};
};

// A base of a week with the block times 08:00, 08:30 and 09:00 (one minute
// each; 09:00 is not in use on Wednesdays).
class AirGridModelTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TBaseStore> store;
    test::ScriptedInteraction ui;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        // These start times are the grid's columns; with the list empty the model reports an open
        // problem, as the last test shows.
        context.Lists.StartTimes = {u"08:00:00"_s, u"08:30:00"_s, u"09:00:00"_s};
        TBlockRecArray &blocks = ScheduleOf(context).Blocks;
        for (const char16_t *t : {u"08:00:00", u"08:30:00", u"09:00:00"}) {
            TBlockRec b;
            b.BlockTime = At(t);
            b.MaxSize = Secs(60);
            b.Description = QString::fromUtf16(t);
            b.Price = u"Day"_s;
            blocks.append(b);
        }
        // Copying the 09:00 block keeps its time, size and price; BlockDay 3 with Unused marks
        // that block as out of use on Wednesdays, which is Monday() + 2.
        TBlockRec closed = blocks.last();
        closed.BlockDay = 3;
        closed.Unused = true;
        blocks.append(closed);
        TPriceRec tariff;
        tariff.Description = u"Day"_s;
        tariff.PriceType = 1;
        // Ten per second: a 30 s card costs 300 per airing, as PriceFollowsTheMarks expects.
        tariff.Price1Sec = 10;
        context.Lists.Prices.append(tariff);
        store = std::make_unique<TBaseStore>(context);
        InitTranslation(tmp.path(), tmp.filePath(u"Ini/SpotrelSet.ini"_s));
    }

    void TearDown() override { ResetTranslation(); }

    TCardRec Card(const TSpec &s)
    {
        TCardRec card;
        card.Loaded = true;
        card.Description = s.description;
        card.Priority = s.priority;
        card.FilesTime = Secs(s.seconds);
        card.Section = s.section;
        card.Group = s.group;
        card.MaskTimes = s.plan;
        // Normalised before the file name is set, so the record matches what WriteCard saves and
        // ReadCard returns.
        NormaliseCard(card);
        card.FileName = context.Folders.CardFolder + s.description + u".card"_s;
        return card;
    }

    QString Write(const TSpec &s)
    {
        TCardRec card = Card(s);
        QString error;
        // EXPECT rather than ASSERT, so a failed write is reported and the test still goes on.
        EXPECT_TRUE(WriteCard(card.FileName, card, &error)) << error.toStdString();
        return card.FileName;
    }

    // Must run after Write so the store picks up the new card files.
    void Load() { ASSERT_TRUE(store->Reload(ui)); }

    // Cells by (day of the week 1..7, block index) in the default layout (rows are dates).
    static QPoint DayBlock(int day, int block) { return {block, day - 1}; }
};

TEST_F(AirGridModelTest, OpensOnTheCardsAiringsAndWritesBackOnlyWhatItShows)
{
    const double t0830 = At(u"08:30:00");
    TCardRec card = Card({u"mine"_s, 5, 30,
                          {{t0830, Monday()}, {t0830, Monday() + 2}, {t0830, Monday() + 4},
                           {At(u"09:00:00"), Monday() + 2},  // in a block not in use: dropped on saving
                           {At(u"10:15:00"), Monday() + 1}}}); // no block there: kept
    TAirGridModel m(*store, ui, &card);
    ASSERT_TRUE(m.OpenProblem().isEmpty());
    // Asked for a date 30 days early, the model starts at the first airing (Monday) and stops at
    // the last (Monday + 4), giving five rows.
    ASSERT_TRUE(m.Open(Monday() - 30));
    EXPECT_EQ(m.StartDate(), Monday());
    EXPECT_EQ(m.StopDate(), Monday() + 4);
    ASSERT_EQ(m.RowCount(), 5);
    ASSERT_EQ(m.ColumnCount(), 3);
    // Only column 1 (08:30) is marked, on rows 0, 2 and 4: Monday, Wednesday and Friday.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.IsMarked(r, c), c == 1 && r % 2 == 0) << r << "," << c;
    // Row 2 is Wednesday and column 2 is 09:00, the block that is out of use on that day.
    EXPECT_EQ(m.Fill(*m.Cell(2, 2)), TCellFill::Unused);
    EXPECT_EQ(m.RowHeader(0), u"02.03.2026 [Пн]"_s);
    EXPECT_EQ(m.ColumnHeader(1), u"08:30:00"_s);
    EXPECT_TRUE(m.ColumnHeaderStyle(0, 0).Bold);
    EXPECT_FALSE(m.ColumnHeaderStyle(1, 0).Bold);

    // Unmark Wednesday; then show only the first two days and mark Tuesday 08:00.
    EXPECT_TRUE(m.SetMark(2, 1, false));
    // Narrowing the period cannot hide existing airings: the stop date and row count stay as they
    // were.
    ASSERT_TRUE(m.SetPeriod(Monday(), Monday() + 1));
    EXPECT_EQ(m.StopDate(), Monday() + 4) << "the card's last airing stays inside the shown dates";
    ASSERT_EQ(m.RowCount(), 5);
    EXPECT_TRUE(m.SetMark(1, 0, true));
    // Result: Wednesday 08:30 was unmarked, and Wednesday 09:00 sits in the unused block, so both
    // are gone. Tuesday 08:00 is added and 10:15 survives, giving a list ordered by date, then
    // time.
    m.WritePlan();
    QStringList plan;
    for (const TCardTimeRec &t : m.WorkingCard().MaskTimes)
        plan.append(DateToText(t.Date) + u' ' + TimeText(t.Time));
    EXPECT_EQ(plan, (QStringList{u"02.03.2026 08:30:00"_s, u"03.03.2026 08:00:00"_s, u"03.03.2026 10:15:00"_s,
                                 u"06.03.2026 08:30:00"_s}));
}

TEST_F(AirGridModelTest, CellsTurnRedWhenTheCardWouldNotFit)
{
    // Monday loads: 40 s at 08:00 and at 08:30, and 10 s at 09:00 from "ten"; every block holds 60
    // s.
    Write({u"forty"_s, 1, 40, {{At(u"08:00:00"), Monday()}, {At(u"08:30:00"), Monday()}}});
    Write({u"ten"_s, 2, 10, {{At(u"09:00:00"), Monday()}}});
    Load();
    TCardRec card = Card({u"mine"_s, 5, 30});
    TAirGridModel m(*store, ui, &card);
    ASSERT_TRUE(m.Open(Monday()));
    struct Case
    {
        int column;
        bool mark;
        TCellFill fill;
    };
    // 40 + 30 > 60 overloads; 10 + 30 fits, even when the card itself is in the
    // cell (it counts twice then: 10 + 30 + 30 = 70 overloads).
    const Case cases[] = {{0, false, TCellFill::Overloaded}, {2, false, TCellFill::Spots},
                          {2, true, TCellFill::Overloaded}};
    // Cases run in order, so the third case sees the mark it sets itself.
    for (const Case &c : cases) {
        if (c.mark) {
            ASSERT_TRUE(m.SetMark(0, c.column, true));
        }
        EXPECT_EQ(m.Fill(*m.Cell(0, c.column)), c.fill) << c.column;
    }
    EXPECT_EQ(m.Fill(*m.Cell(1, 1)), TCellFill::Empty) << "a cell without spots is never overloaded";
    EXPECT_EQ(m.FillColor(*m.Cell(0, 0)), 0xFFFF8080u);
    // White block colour and silver: (255 + 192) / 2 = 223.
    EXPECT_EQ(m.FillColor(*m.Cell(1, 0)), 0xFFFFFFFFu);
    // With the mark gone, the cell is back to plain spots, and its colour is the silver blend from
    // the comment above: 0xDF is 223.
    m.SetMark(0, 2, false);
    EXPECT_EQ(m.FillColor(*m.Cell(0, 2)), 0xFFDFDFDFu);

    // View mode: nothing is edited, so nothing counts twice and nothing can be marked.
    TAirGridModel view(*store, ui, nullptr);
    ASSERT_TRUE(view.Open(Monday()));
    EXPECT_EQ(view.Fill(*view.Cell(0, 0)), TCellFill::Spots);
    EXPECT_EQ(view.Fill(*view.Cell(0, 2)), TCellFill::Spots);
    EXPECT_FALSE(view.SetMark(0, 1, true));
}

TEST_F(AirGridModelTest, ConfirmationsAskOnceAndNoLeavesTheCellAlone)
{
    // The other card has section "News" and group "Cars". The edited card's section is lower-case
    // "news", and the test still expects a section question.
    Write({u"news"_s, 1, 10, {{At(u"08:00:00"), Monday()}}, u"News"_s, u"Cars"_s});
    Load();
    TCardRec card = Card({u"mine"_s, 5, 10, {}, u"news"_s, u"Cars"_s});
    TAirGridModel m(*store, ui, &card);
    m.Options().AskSection = true;
    m.Options().AskGroup = true;
    ASSERT_TRUE(m.Open(Monday()));
    // Scripted replies are taken one per question.
    ui.answers = {mrNo};
    EXPECT_FALSE(m.SetMark(0, 0, true));
    EXPECT_FALSE(m.IsMarked(0, 0));
    ui.answers = {mrYes};
    // Two attempts, one question each: the No, then the Yes, which ends the checks before the
    // group question.
    EXPECT_TRUE(m.ToggleMark(0, 0));
    EXPECT_TRUE(m.IsMarked(0, 0));
    ASSERT_EQ(ui.asked.size(), 2) << "the first Yes ends the checks: no question about the group";
    EXPECT_TRUE(ui.asked.at(0).startsWith(u"Блок на 08:00:00 02.03.2026 уже содержит ролики с секцией \"News\""_s))
        << ui.asked.at(0).toStdString();
    EXPECT_TRUE(m.SetMark(0, 1, true)) << "an empty block asks nothing";
    EXPECT_EQ(ui.asked.size(), 2);
}

TEST_F(AirGridModelTest, SelectionCommandsAndClipboard)
{
    TCardRec card = Card({u"mine"_s, 5, 10});
    TAirGridModel m(*store, ui, &card);
    ASSERT_TRUE(m.Open(Monday()));
    // A card with no airings gets a 30-day window starting at the opened date.
    ASSERT_EQ(m.RowCount(), 30);

    // Copy a 2 x 2 selection with one marked cell and paste it where all four are marked.
    m.SetSelection(QRect(0, 0, 2, 2));
    m.SetMark(1, 0, true);
    m.CopySelection();
    ASSERT_EQ(TAirGridModel::Clipboard().size(), 4);
    m.SetSelection(QRect(0, 10, 2, 2));
    m.MarkSelection(true);
    m.SetCurrent(QPoint(1, 10));
    m.SetSelection(QRect(1, 10, 1, 1));
    // Pasting anchors the 2 x 2 pattern at the current cell (column 1, row 10) even though the
    // selection is 1 x 1. Both marks and blanks are copied: row 10 becomes T,F,F (column 0 kept
    // from MarkSelection) and row 11 becomes T,T,F.
    m.PasteSelection();
    QList<bool> marks;
    for (int r = 10; r <= 11; ++r)
        for (int c = 0; c <= 2; ++c)
            marks.append(m.IsMarked(r, c));
    EXPECT_EQ(marks, (QList<bool>{true, false, false, true, true, false}));

    // Rows, columns, all; the unused Wednesday 09:00 block is never marked.
    m.MarkAll(false);
    m.SetSelection(QRect(2, 0, 1, 1));
    // Column 2 on 30 days, skipping the Wednesdays 4, 11, 18 and 25 March.
    m.MarkColumns(true);
    EXPECT_EQ(m.Summary().Airings, 30 - 4) << "four Wednesdays in 30 days";
    EXPECT_FALSE(m.IsMarked(2, 2));
    m.SetSelection(QRect(0, 5, 1, 2));
    // Rows 5 and 6 (7 and 8 March) gain their two other cells each: 26 + 4.
    m.MarkRows(true);
    EXPECT_EQ(m.Summary().Airings, 26 + 4);
    m.SetSelection(QRect(0, 5, 3, 1));
    // Row 5 is fully marked, so inverting its three cells removes three marks.
    m.InvertSelection();
    EXPECT_EQ(m.Summary().Airings, 30 - 3);
    m.MarkAll(true);
    // 30 rows × 3 columns, less the four unused Wednesday 09:00 cells.
    EXPECT_EQ(m.Summary().Airings, 90 - 4);
}

TEST_F(AirGridModelTest, FillMasterPlacesByRule)
{
    // Loads: Monday 08:00 holds 20 s, Tuesday 08:30 10 s; everything else is empty.
    Write({u"a"_s, 1, 20, {{At(u"08:00:00"), Monday()}}, u"Sport"_s});
    Write({u"b"_s, 2, 10, {{At(u"08:30:00"), Monday() + 1}}, u"News"_s});
    Load();
    TCardRec card = Card({u"mine"_s, 5, 10, {}, u"news"_s});
    TAirGridModel m(*store, ui, &card);
    ASSERT_TRUE(m.Open(Monday()));
    // Lists marked cells as "row:column", row by row, in grid order.
    const auto marked = [&m] {
        QStringList out;
        for (int r = 0; r < m.RowCount(); ++r)
            for (int c = 0; c < m.ColumnCount(); ++c)
                if (m.IsMarked(r, c))
                    out.append(QString::number(r) + u':' + QString::number(c));
        return out;
    };
    TFillRequest week;
    week.Start = Monday();
    week.Stop = Monday() + 6;
    week.CountOn = true;
    week.Count = 5;
    // ClearFirst wipes the previous case's marks, so each case is checked on its own.
    week.ClearFirst = true;
    struct Case
    {
        const char *name;
        std::function<void(TFillRequest &)> rule;
        QStringList expected;
    };
    const Case cases[] = {
        {"grid order", [](TFillRequest &) {}, {u"0:0"_s, u"0:1"_s, u"0:2"_s, u"1:0"_s, u"1:1"_s}},
        {"least filled: empty blocks by date and time",
         [](TFillRequest &r) { r.LeastFilled = true; },
         {u"0:1"_s, u"0:2"_s, u"1:0"_s, u"1:2"_s, u"2:0"_s}},
        {"no spot of the same section, Mondays excluded",
         [](TFillRequest &r) {
             r.NoSameSection = true;
             // Index 0 is Monday. Tuesday 08:30 holds a "News" spot, so 1:1 is skipped.
             r.ExcludeDay[0] = true;
             r.Count = 3;
         },
         {u"1:0"_s, u"1:2"_s, u"2:0"_s}},
        {"fill template and at least 45 s free",
         [](TFillRequest &r) {
             r.TempletTimes = {u"08:00:00"_s};
             r.MinFreeOn = true;
             // Monday 08:00 has only 60 − 20 = 40 s free, below 45, so only Tuesday and Wednesday
             // 08:00 remain.
             r.MinFree = Secs(45);
             r.Count = 2;
         },
         {u"1:0"_s, u"2:0"_s}},
        {"no spots at all, every airing", [](TFillRequest &r) {
             r.MaxSpotsOn = true;
             r.MaxSpots = 0;
             r.CountOn = false;
             // Only Monday is allowed; 0:0 already holds spot "a".
             r.ExcludeDay = {false, true, true, true, true, true, true};
         },
         {u"0:1"_s, u"0:2"_s}},
    };
    for (const Case &c : cases) {
        TFillRequest r = week;
        c.rule(r);
        m.Fill(r);
        EXPECT_EQ(marked(), c.expected) << c.name;
    }
    EXPECT_TRUE(m.Modified());
    EXPECT_TRUE(ui.asked.isEmpty()) << "the fill asks nothing";
}

TEST_F(AirGridModelTest, PriceFollowsTheMarks)
{
    TCardRec card = Card({u"mine"_s, 5, 30});
    card.UseTax = true;
    context.Settings.Tax_NDS_Value = 20;
    TAirGridModel m(*store, ui, &card);
    ASSERT_TRUE(m.Open(Monday()));
    EXPECT_TRUE(m.Summary().PriceLine.isEmpty());
    m.SetMark(0, 0, true);
    m.SetMark(0, 1, true);
    m.SetCurrent(QPoint(1, 0));
    const TPlacementSummary s = m.Summary();
    EXPECT_EQ(s.Airings, 2);
    EXPECT_EQ(s.Day, 2);
    EXPECT_EQ(s.Period, u"02.03.26 - 02.03.26"_s);
    const QChar dp = QLocale::system().decimalPoint().at(0);
    // 300 per airing (30 s × 10) times two airings; the locale decides the decimal sign.
    EXPECT_EQ(s.PriceLine, (u"300.00 x 2 = 600.00"_s).replace(u'.', dp));
    // 20 % tax on 600 adds 120.
    EXPECT_EQ(s.TaxLine, (u"600.00 + 120.00 = 720.00"_s).replace(u'.', dp));
}

TEST_F(AirGridModelTest, MovedSpotsRewriteTheOtherCards)
{
    const QString a = Write({u"a"_s, 1, 10, {{At(u"08:00:00"), Monday()}, {At(u"08:00:00"), Monday() + 1}}});
    const QString b = Write({u"b"_s, 2, 10, {{At(u"08:00:00"), Monday()}}});
    Load();
    TAirGridModel m(*store, ui, nullptr);
    ASSERT_TRUE(m.Open(Monday()));
    m.SetCurrent(QPoint(0, 0));
    ASSERT_EQ(m.CurrentCell()->SpotCount(), 2);
    EXPECT_EQ(m.CurrentCell()->Spots().at(0).Card->Description, u"a"_s);
    // Moves the second spot one place up; the first cannot move further up, so the next call
    // fails.
    ASSERT_TRUE(m.MoveSpot(1, -1));
    EXPECT_EQ(m.CurrentCell()->Spots().at(0).Card->Description, u"b"_s);
    EXPECT_FALSE(m.MoveSpot(0, -1));
    QStringList errors;
    // Commit writes the new order into the other cards' files as per-airing priorities.
    ASSERT_TRUE(m.Commit(&errors)) << errors.join(u'\n').toStdString();

    TCardRec readA, readB;
    ASSERT_TRUE(ReadCard(a, readA, context.Cards.Env()));
    ASSERT_TRUE(ReadCard(b, readB, context.Cards.Env()));
    ASSERT_EQ(readA.MaskTimes.size(), 2);
    EXPECT_TRUE(readA.MaskTimes.at(0).PrioritySet);
    // "a" is now second in the cell, so it gets priority 2 and "b" gets 1.
    EXPECT_EQ(readA.MaskTimes.at(0).Priority, 2);
    EXPECT_FALSE(readA.MaskTimes.at(1).PrioritySet) << "the other day's airing is not touched";
    EXPECT_TRUE(readB.MaskTimes.at(0).PrioritySet);
    EXPECT_EQ(readB.MaskTimes.at(0).Priority, 1);

    // Opened again, the order stays.
    TAirGridModel again(*store, ui, nullptr);
    // A fresh model reads the saved priorities, so "b" still comes first.
    ASSERT_TRUE(again.Open(Monday()));
    again.SetCurrent(QPoint(0, 0));
    EXPECT_EQ(again.CurrentCell()->Spots().at(0).Card->Description, u"b"_s);
}

TEST_F(AirGridModelTest, NoBlockTimesNoGrid_OptionsRemembered)
{
    context.Lists.StartTimes.clear();
    TAirGridModel m(*store, ui, nullptr);
    EXPECT_FALSE(m.OpenProblem().isEmpty());

    TAirGridOptions o;
    o.CellSize = 30;
    o.TimesLeft = true;
    o.AskClient = true;
    o.OverloadColor = 0xFF123456u;
    o.GridInterval = 7;
    o.NormPos = QRect(10, 20, 800, 600);
    // Options round-trip through the program settings file, field by field.
    ASSERT_TRUE(SaveAirGridOptions(context.Files.ProgramSettings, o));
    const TAirGridOptions read = LoadAirGridOptions(context.Files.ProgramSettings);
    EXPECT_EQ(read.CellSize, 30);
    EXPECT_TRUE(read.TimesLeft);
    EXPECT_TRUE(read.AskClient);
    EXPECT_EQ(read.OverloadColor, 0xFF123456u);
    EXPECT_EQ(read.GridInterval, 7);
    EXPECT_EQ(read.NormPos, o.NormPos);
}

} // namespace
