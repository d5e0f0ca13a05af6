// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardbase.h"
#include "listenv.h"
#include "database/referencelists.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "scheduling/blocks.h"
#include "scheduling/generation.h"
#include "media/wavheader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "testfiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace spotrel {
namespace {

// Day turns a calendar date into the day number that options and mask entries use. Adding 1 to it
// gives the next day, as the tests that widen StopDate to d1 + 1 show.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// Hour(8) is 08:00:00 in the generator's time unit, so it matches the first template start time
// the fixture sets.
double Hour(int h) { return FromSeconds(h * 3600.0); }

/// Silence as 8 kHz 8-bit mono PCM: @p seconds long to the header reader.
void WriteWav(const QString &path, int seconds)
{
    // The header is 8000 samples per second at one byte each. Every byte is 0x80, the midpoint of
    // unsigned 8-bit PCM. So 10 seconds become 80000 data bytes, and the header reader reports
    // them as 10 s.
    const QByteArray b = MonoPcm8Wav(QByteArray(qsizetype(seconds) * 8000, char(0x80)), 8000);
    // Parent folders are created first, so a name such as "sub/e.wav" or a music subfolder can be
    // written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT_TRUE inside a void helper returns only from this helper. The calling test keeps
    // running without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// The fixture keeps all generator inputs as public members. Tests change cards, block(), options
// or the mini base and then call run() or only(). Each call builds its sources again from the
// current state.
class GenerationTest : public ::testing::Test
{
public: // the report table's set-up steps reach in
    // Holds the jingle and music files written during a test. QTemporaryDir removes it when the
    // fixture is destroyed.
    QTemporaryDir dir;
    TReferenceLists lists;
    TBlockRecArray blocks;
    TCardRecArray cards;
    TMiniBase miniBase;
    // Handed to Generate as the fade types. The full fade parameter test appends a type here
    // before running.
    TFileArray fadeTypes = PlainFadeTypes();
    // Options persist across the cases of a table. A test that loops must reset every option its
    // cases vary.
    TGenerationOptions options;
    TSilentInteraction ui;
    // The only date the default options cover. addCard gives each card one airing at 08:00 on it.
    const double d1 = Day(2025, 4, 10);

    GenerationTest()
    {
        // Two template times per day. An airing at 08:00 or 09:00 lands in that cell. The tests
        // expect 08:00:30 or 08:15:00 to be reported as unplaced.
        lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
        TBlockRec b;
        b.Description = QStringLiteral("Реклама");
        // The single block is flagged for any time. The tests expect it to serve both the 08:00
        // and 09:00 cells.
        b.BlockAnyTime = true;
        blocks = {b};
        // Start and stop on the same day give one date. Tests that need several dates move
        // StopDate, for example d1 + 5 for six dates.
        options.StartDate = d1;
        options.StopDate = d1;
    }

    // A reference into blocks, valid while blocks keeps at least one element. The report table
    // resets blocks to exactly one before reassigning it.
    TBlockRec &block() { return blocks[0]; }
    QString path(const QString &name) const { return dir.filePath(name); }

    /// A card in memory with one file of @p seconds, titled "s<position>" unless named.
    TCardRec &addCard(int position, double seconds = 5, QString title = {}, int priority = -1)
    {
        // The card is marked loaded and built entirely in memory, so no card file is read.
        TCardRec c;
        c.Loaded = true;
        c.Description = QStringLiteral("Карточка %1").arg(cards.size());
        c.FileName = QStringLiteral("/cards/%1.card").arg(cards.size());
        // By default each card gets a distinct priority in order of adding: 1, 2, 3 and so on.
        c.Priority = priority >= 0 ? priority : int(cards.size()) + 1;
        c.Position = position;
        c.FilesTime = FromSeconds(seconds);
        TFileItem f;
        InitFileItem(f);
        // Position -1 gives the title "s-1" and the path "/audio/s-1.mp3". The order tests match
        // these titles against their expected lists.
        f.Title = title.isEmpty() ? QStringLiteral("s%1").arg(position) : title;
        f.Path = QStringLiteral("/audio/") + f.Title + QStringLiteral(".mp3");
        f.Time = FromSeconds(seconds);
        c.Files.append(f);
        // One airing at 08:00 on d1. Tests that need other times replace MaskTimes on the returned
        // card.
        c.MaskTimes.append({Hour(8), d1, false, 0, false, 0});
        // The card is normalised once its files and mask are set. Tests that rebuild MaskTimes
        // call NormaliseCard again themselves.
        NormaliseCard(c);
        cards.append(c);
        // The reference points into cards. It must be used before the next addCard, because
        // appending can move the list's elements.
        return cards.last();
    }

    TGenerationResult run()
    {
        // The sources point at the fixture's members, so every run sees the latest cards, lists,
        // blocks and mini base.
        const TGenerationSources sources{&cards, TCardEnv{}, &lists, &blocks, &miniBase, fadeTypes};
        // The silent interaction asks nothing, so Generate runs without prompts.
        return Generate(sources, options, ui);
    }

    /// The one playlist the fixture should give.
    TPlayListRec only()
    {
        // If the count is wrong, value(0) returns an empty record instead of crashing. The
        // caller's checks then fail on their own.
        const TGenerationResult r = run();
        EXPECT_EQ(r.PlayLists.size(), 1);
        return r.PlayLists.value(0);
    }

    // Titles, Keys and Kinds project a playlist or report into lists in their stored order, so
    // whole sequences can be compared.
    static QStringList Titles(const TPlayListRec &list)
    {
        QStringList t;
        for (const TFileItem &f : list.Files)
            t.append(f.Title);
        return t;
    }
    static QList<float> Keys(const TPlayListRec &list)
    {
        QList<float> k;
        for (const TFileItem &f : list.Files)
            k.append(f.PositionKey);
        return k;
    }
    static QList<TGenerationProblemKind> Kinds(const TGenerationReport &report)
    {
        QList<TGenerationProblemKind> k;
        for (const TGenerationProblem &p : report.Problems)
            k.append(p.Kind);
        return k;
    }

    // Writes a 2 s opening and a 3 s closing file and points the block at them. The expected lists
    // show them as "open" and "close".
    void fixedJingles()
    {
        WriteWav(path(QStringLiteral("open.wav")), 2);
        WriteWav(path(QStringLiteral("close.wav")), 3);
        block().StartJinFile = true;
        block().StartJinFileName = path(QStringLiteral("open.wav"));
        block().StopJinFile = true;
        block().StopJinFileName = path(QStringLiteral("close.wav"));
    }
    /// Music files named after their length in seconds.
    QString musicFolder(const QString &name, const QList<int> &seconds)
    {
        // For {8, 12} this writes 8.wav and 12.wav of 8 and 12 seconds. Their playlist titles are
        // "8" and "12".
        const QString folder = path(name);
        QDir().mkpath(folder);
        for (int s : seconds)
            WriteWav(folder + QStringLiteral("/%1.wav").arg(s), s);
        return folder;
    }
};

TEST_F(GenerationTest, FivePositionsJinglesAndMusicInOrder)
{
    // Cards are added out of order, so the expected list shows sorting by position rather than by
    // adding order.
    for (int p : {3, 1, -1, 2, 0})
        addCard(p);
    fixedJingles();
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {10});
    // Five 5-second spots give 25 s, which is under the 60 s minimum, so music is expected to pad
    // the block.
    block().MinSize = FromSeconds(60);
    block().UseStopTime = true;
    block().ListType = ltJin;

    const TPlayListRec list = only();
    // The opening jingle falls between positions -1 and 0, and the closing one between 2 and 3.
    // Position 3 stays after the closing jingle, and the music file comes last.
    EXPECT_EQ(Titles(list), test::Strs({"s-1", "open", "s0", "s1", "s2", "close", "s3", "10"}));
    // The jingles take keys -0.5 and 2.5, just around the positions they separate. Music carries
    // key 0.
    EXPECT_EQ(Keys(list), (QList<float>{-1, -0.5f, 0, 1, 2, 2.5f, 3, 0}));
    EXPECT_EQ(list.Description, QStringLiteral("Реклама"));
    EXPECT_EQ(list.ListType, ltJin);
    EXPECT_TRUE(list.UseStopTime);
    EXPECT_EQ(list.StartDate, d1);
    EXPECT_TRUE(SameTime(list.StartTime, Hour(8)));
    EXPECT_EQ(list.FilesCount, 8);
    // 5 spots × 5 s = 25, plus the jingles' 2 + 3, plus one 10 s music file, gives 40.
    EXPECT_EQ(SecondsOf(list.FilesTime), 25 + 2 + 3 + 10);
    EXPECT_EQ(list.Files[1].Path, path(QStringLiteral("open.wav")));
    EXPECT_EQ(SecondsOf(list.Files[1].Time), 2);
}

TEST_F(GenerationTest, CellsWithoutSpotsGiveNoPlaylist)
{
    fixedJingles();
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {10});
    block().MinSize = FromSeconds(60);
    // Jingles and music alone never make a playlist. A cell needs at least one spot.
    EXPECT_TRUE(run().PlayLists.isEmpty());

    // One playlist per cell with spots, in date then template order.
    addCard(1).MaskTimes = {{Hour(9), d1, false, 0, false, 0}, {Hour(8), d1 + 1, false, 0, false, 0}};
    options.StopDate = d1 + 1;
    const TGenerationResult r = run();
    ASSERT_EQ(r.PlayLists.size(), 2);
    EXPECT_TRUE(SameTime(r.PlayLists[0].StartTime, Hour(9)));
    EXPECT_EQ(r.PlayLists[1].StartDate, d1 + 1);
}

TEST_F(GenerationTest, JinglesForBlocksWithoutSpotsInside)
{
    struct TCase
    {
        const char *name;
        QList<int> positions;
        bool noStart, noStop;
        QStringList titles;
    };
    // Positions -1 and 3 sit outside the jingles, and position 1 sits inside. Each option drops
    // its own jingle only when no spot is inside. A spot at 1 keeps both jingles even with both
    // options set.
    const TCase cases[] = {
        {"outside only, no opening", {-1, 3}, true, false, test::Strs({"s-1", "close", "s3"})},
        {"outside only, no closing", {-1, 3}, false, true, test::Strs({"s-1", "open", "s3"})},
        {"outside only, both allowed", {-1, 3}, false, false, test::Strs({"s-1", "open", "close", "s3"})},
        {"a spot inside", {-1, 1}, true, true, test::Strs({"s-1", "open", "s1", "close"})},
    };
    fixedJingles();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The jingle files and block stay the same. Only the cards and the two options change per
        // case.
        cards.clear();
        for (int p : c.positions)
            addCard(p);
        options.NoStartJingleWithoutSpots = c.noStart;
        options.NoStopJingleWithoutSpots = c.noStop;
        EXPECT_EQ(Titles(only()), c.titles);
    }
}

TEST_F(GenerationTest, MusicPadsUpToTheMinimumSize)
{
    struct TCase
    {
        const char *name;
        int content; // seconds of spots
        int maxCount;
        int music;   // files added
    };
    // Spots plus 10 s music files against a 60 s minimum. With 45 s, two files reach 65. With 15 s
    // against an AddSize of 20 s, nothing is added. At 60 s or more, or with a count of 0, nothing
    // is added either.
    const TCase cases[] = {
        {"adds until the minimum", 45, 5, 2},   // 45 + 10 + 10
        {"stops at the count", 45, 1, 1},
        {"not above the add size", 15, 5, 0},
        {"already long enough", 65, 5, 0},
        {"exactly the minimum", 60, 5, 0},
        {"no count", 45, 0, 0},
    };
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {10});
    block().MusicUseTime = false;
    block().MinSize = FromSeconds(60);
    block().AddSize = FromSeconds(20);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        addCard(1, c.content);
        // MusicMaxCount caps the additions. With 1, a 45 s block stops at 55 s, still short of the
        // minimum.
        block().MusicMaxCount = c.maxCount;
        EXPECT_EQ(only().Files.size(), 1 + c.music);
    }
    // With no minimum, no music is added even though the folder and count allow it.
    block().MinSize = 0; // no minimum, no music
    block().MusicMaxCount = 5;
    EXPECT_EQ(only().Files.size(), 1);
}

TEST_F(GenerationTest, MusicFileThatBestFitsTheMissingTime)
{
    struct TCase
    {
        const char *name;
        QList<int> files;
        QSet<QString> chosen;
    };
    // 46 s of spots leave 14 s missing, so a delta of 5 accepts 9 to 19 s. If none fits, the
    // nearest is taken: 3 (11 off) beats 40 (26 off). 22 and 6 are both 8 off, and 6.wav is listed
    // after 22.wav.
    const TCase cases[] = {
        {"within the delta", {8, 12, 17, 30}, {QStringLiteral("12"), QStringLiteral("17")}},
        {"delta bounds inclusive", {8, 9, 19, 20}, {QStringLiteral("9"), QStringLiteral("19")}},
        {"nearest when none fits", {3, 40}, {QStringLiteral("3")}},
        {"equal distance: the one listed last", {22, 6}, {QStringLiteral("6")}},
    };
    block().Music = true;
    block().MusicMaxCount = 1;
    block().MusicTimeDelta = 5;
    block().MinSize = FromSeconds(60);
    // 46 + 14 = 60, so exactly one music file of about 14 s is wanted.
    addCard(1, 46); // 14 s missing
    // Six dates, so the generator has to choose more than once.
    cards[0].MaskTimes.clear();
    for (int d = 0; d < 6; ++d)
        cards[0].MaskTimes.append({Hour(8), d1 + d, false, 0, false, 0});
    NormaliseCard(cards[0]);
    options.StopDate = d1 + 5;
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, m0, m1 and so on, so files from earlier cases are never
        // candidates.
        block().MusicDir = musicFolder(QStringLiteral("m%1").arg(n++), c.files);
        QSet<QString> chosen;
        for (const TPlayListRec &list : run().PlayLists) {
            ASSERT_EQ(list.Files.size(), 2);
            chosen.insert(list.Files.last().Title);
        }
        // Over six dates, the set of chosen titles must equal the expected set. Every fitting file
        // must appear at least once, and no other file may.
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST_F(GenerationTest, MusicPoolIsUsedUpBeforeARepeat)
{
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {1, 2, 3});
    block().MusicMaxCount = 5;
    // 600 s is never reached with files of 1 to 3 s, so the count of 5 always ends the padding.
    // That gives one spot plus five music files.
    block().MinSize = FromSeconds(600);
    addCard(1);
    // The choice is random, so the rule is checked over ten runs.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const TPlayListRec list = only();
        ASSERT_EQ(list.Files.size(), 6);
        const QStringList titles = Titles(list);
        // The first three music entries must be the three different files: the pool is used up
        // before any repeats.
        EXPECT_EQ(QSet<QString>(titles.begin() + 1, titles.begin() + 4).size(), 3) << titles.join(u' ').toStdString();
        // After the pool starts again, the file just played is not picked twice in a row.
        EXPECT_NE(titles[4], titles[5]);
    }
}

TEST_F(GenerationTest, AutomaticStopDroppedWhenContentReachesTheSize)
{
    struct TCase
    {
        const char *name;
        int content;
        int maxSize;
        bool check;
        bool kept;
    };
    // The stop time is dropped when the spots reach MaxSize exactly, or when there is no size at
    // all. It is kept below the size, and whenever the check is off, even at 90 s against 60 s.
    const TCase cases[] = {
        {"exactly the size", 60, 60, true, false},
        {"below the size", 59, 60, true, true},
        {"no size", 10, 0, true, false},
        {"not checked", 90, 60, false, true},
    };
    block().UseStopTime = true;
    // Music that pads the block does not count.
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {30});
    block().MusicUseTime = false;
    // A 120 s minimum lets 30 s music files push a 59 s block past 60 s. That case still keeps the
    // stop time.
    block().MinSize = FromSeconds(120);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        addCard(1, c.content);
        block().MaxSize = FromSeconds(c.maxSize);
        block().CheckAutoStop = c.check;
        EXPECT_EQ(only().UseStopTime, c.kept);
    }
}

TEST_F(GenerationTest, MarkLockLeavesTheMusicFree)
{
    fixedJingles();
    block().Music = true;
    block().MusicDir = musicFolder(QStringLiteral("music"), {10});
    block().MinSize = FromSeconds(60);
    addCard(1);
    options.MarkLock = true;
    QList<int> modes;
    for (const TFileItem &f : only().Files)
        modes.append(f.Mode);
    // The order is open, spot, close, music. Only the music entry stays unlocked.
    EXPECT_EQ(modes, (QList<int>{fmLock, fmLock, fmLock, fmNone}));
}

TEST_F(GenerationTest, CardsWithoutFilesAndNamesOnly)
{
    struct TCase
    {
        const char *name;
        bool namesOnly, withoutFiles;
        QStringList paths; // empty: no playlist at all
    };
    // A card whose files are cleared still has 20 s in FilesTime. It is skipped, entered with an
    // empty path and title, or entered under its description when names only is on.
    const TCase cases[] = {
        {"skipped", false, false, {}},
        {"empty entry", false, true, test::Strs({""})},
        {"names only", true, false, test::Strs({"Пустая"})},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        TCardRec &empty = addCard(1, 20);
        empty.Description = QStringLiteral("Пустая");
        // The file list is emptied, but FilesTime keeps the 20 s set by addCard. The expected
        // entry length comes from there.
        empty.Files.clear();
        options.NamesOnly = c.namesOnly;
        options.UseCardsWithoutFiles = c.withoutFiles;
        const TGenerationResult r = run();
        if (c.paths.isEmpty()) {
            EXPECT_TRUE(r.PlayLists.isEmpty());
            continue;
        }
        ASSERT_EQ(r.PlayLists.size(), 1);
        const TFileItem &f = r.PlayLists[0].Files.value(0);
        EXPECT_EQ(r.PlayLists[0].Files.size(), 1);
        EXPECT_EQ(f.Path, c.paths[0]);
        EXPECT_EQ(f.Title, c.namesOnly ? QStringLiteral("Пустая") : QString());
        EXPECT_EQ(SecondsOf(f.Time), 20);
    }
    // Names only: a card with files is one entry too.
    cards.clear();
    addCard(1, 7).Files.append(cards[0].Files[0]);
    const TPlayListRec list = only();
    EXPECT_EQ(Titles(list), QStringList{QStringLiteral("Карточка 0")});
    EXPECT_EQ(SecondsOf(list.Files[0].Time), 7);
}

TEST_F(GenerationTest, AiringPositionOrdersAndKeysTheSpot)
{
    fixedJingles();
    addCard(1, 5, QStringLiteral("other"));
    // Both cards have position 1. The second airing's mask entry gives "moved" position -1 for
    // this cell, so it sorts before the opening jingle with key -1.
    addCard(1, 5, QStringLiteral("moved")).MaskTimes[0] = {Hour(8), d1, true, -1, false, 0};
    const TPlayListRec list = only();
    EXPECT_EQ(Titles(list), test::Strs({"moved", "open", "other", "close"}));
    EXPECT_EQ(Keys(list), (QList<float>{-1, -0.5f, 1, 2.5f}));
}

TEST_F(GenerationTest, ReportNamesWhatCouldNotBeHonoured)
{
    using K = TGenerationProblemKind;
    struct TCase
    {
        const char *name;
        std::function<void(GenerationTest &)> setUp;
        QList<K> kinds;
        int entries; // of the one playlist
    };
    // Each case starts from one default block and one spot at position 1, then changes one thing.
    // It lists the problem kinds in report order and the playlist's expected entry count. Every
    // problem must produce exactly one report line.
    const TCase cases[] = {
        {"clean", [](GenerationTest &) {}, {}, 1},
        {"airing at no block time",
         [](GenerationTest &t) { t.cards[0].MaskTimes.append({Hour(8) + FromSeconds(900), t.d1, false, 0, false, 0}); },
         {K::UnplacedAiring}, 1},
        {"longer than the block", [](GenerationTest &t) { t.block().MaxSize = FromSeconds(4); }, {K::OverlongBlock}, 1},
        {"one group side by side",
         [](GenerationTest &t) {
             t.options.SeparateGroups = true;
             t.cards[0].Group = QStringLiteral("Банки");
             t.addCard(1).Group = QStringLiteral("Банки");
         },
         {K::GroupsNotSeparated}, 2},
        {"opening jingle file missing",
         [](GenerationTest &t) {
             t.block().StartJinFile = true;
             t.block().StartJinFileName = t.path(QStringLiteral("none.wav"));
         },
         {K::StartJingleMissing}, 1},
        {"opening jingle without a file name", [](GenerationTest &t) { t.block().StartJinFile = true; },
         {K::StartJingleMissing}, 1},
        {"closing jingle folder missing",
         [](GenerationTest &t) {
             t.block().StopJin = true;
             t.block().StopJinDir = t.path(QStringLiteral("nowhere"));
         },
         {K::StopJingleMissing}, 1},
        {"closing jingle section unknown",
         [](GenerationTest &t) {
             t.block().StopJinBase = true;
             t.block().StopJinBaseName = QStringLiteral("Нет такой");
         },
         {K::StopJingleMissing}, 1},
        {"music folder empty",
         [](GenerationTest &t) {
             t.block().Music = true;
             t.block().MusicDir = t.musicFolder(QStringLiteral("empty"), {});
             t.block().MinSize = FromSeconds(60);
         },
         {K::MusicMissing}, 1},
        {"music of no length",
         [](GenerationTest &t) {
             t.block().MusicBase = true;
             t.block().MusicMaxCount = -1; // hand-edited: no count limit
             t.block().MinSize = FromSeconds(60);
             TFileItem silent;
             InitFileItem(silent);
             silent.Title = QStringLiteral("тишина");
             // One section holding a single file with the title "тишина" and no length set.
             // Padding toward 60 s can never progress, so one file is added and music is reported
             // stopped.
             t.miniBase.append({QStringLiteral("Пустышки"), 1, {silent}, 0});
         },
         {K::MusicStopped}, 2},
        {"card placed without audio files",
         [](GenerationTest &t) { t.addCard(1).Files.clear(); }, {K::CardWithoutFiles}, 1},
        {"music file whose name a playlist cannot store",
         [](GenerationTest &t) {
             t.block().Music = true;
             t.block().MusicDir = t.musicFolder(QStringLiteral("music"), {10});
             // The folder holds 10.wav and "Café.wav". With three music files allowed, the
             // playlist has the spot plus three entries, and one problem is reported.
             WriteWav(t.block().MusicDir + QStringLiteral("/Café.wav"), 10);
             t.block().MusicMaxCount = 3;
             t.block().MinSize = FromSeconds(60);
         },
         {K::FileNotWritable}, 4},
        {"mini base music whose name a playlist cannot store",
         [](GenerationTest &t) {
             t.block().MusicBase = true;
             t.block().MusicMaxCount = 2;
             t.block().MinSize = FromSeconds(60);
             TFileItem good, bad;
             InitFileItem(good);
             good.Path = QStringLiteral("/audio/bed.wav");
             good.Time = FromSeconds(10);
             bad = good;
             bad.Path = QStringLiteral("/audio/Café.wav");
             // The section lists the unstorable path first and the good one second. Two music
             // entries follow the spot.
             t.miniBase.append({QStringLiteral("Подложки"), 2, {bad, good}, 0});
         },
         {K::FileNotWritable}, 3},
        {"opening jingle whose name a playlist cannot store",
         [](GenerationTest &t) {
             t.block().StartJinFile = true;
             t.block().StartJinFileName = t.path(QStringLiteral("Café.wav"));
             // The file exists, but its name cannot be stored, so the jingle is left out and only
             // the spot remains.
             WriteWav(t.block().StartJinFileName, 2);
         },
         {K::FileNotWritable}, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case clears the state the others may leave behind: cards, mini base, block count,
        // block settings and group separation.
        cards.clear();
        miniBase.clear();
        blocks = {blocks[0]};
        block() = TBlockRec();
        block().BlockAnyTime = true;
        options.SeparateGroups = false;
        addCard(1);
        c.setUp(*this);
        const TGenerationResult r = run();
        EXPECT_EQ(Kinds(r.Report), c.kinds);
        ASSERT_EQ(r.PlayLists.size(), 1);
        EXPECT_EQ(r.PlayLists[0].Files.size(), c.entries);
        EXPECT_EQ(r.Report.Lines().size(), c.kinds.size());
    }
}

TEST_F(GenerationTest, MusicStoppedByTheSafetyLimitSaysSo)
{
    block().MusicBase = true;
    block().MusicMaxCount = -1; // hand-edited: no count limit
    block().MinSize = FromSeconds(3600);
    TFileItem blip;
    InitFileItem(blip);
    // A 0.01 s file needs 360000 copies to fill 3600 s with no count limit. The generator stops at
    // 1000 music files, so the playlist has 1 + 1000 entries.
    blip.Time = FromSeconds(0.01);
    miniBase.append({QStringLiteral("Короткие"), 1, {blip}, 0});
    addCard(1);
    const TGenerationResult r = run();
    ASSERT_EQ(r.PlayLists.size(), 1);
    EXPECT_EQ(r.PlayLists[0].Files.size(), 1001);
    ASSERT_EQ(Kinds(r.Report), QList<TGenerationProblemKind>{TGenerationProblemKind::MusicStopped});
    EXPECT_TRUE(r.Report.Lines()[0].contains(QStringLiteral("остановлена на пределе в 1000 файлов")))
        << r.Report.Lines()[0].toStdString();
}

TEST_F(GenerationTest, RepeatedProblemsAreCounted)
{
    addCard(1).MaskTimes.clear();
    for (int d = 0; d < 3; ++d)
        cards[0].MaskTimes.append({Hour(8) + FromSeconds(30), d1 + d, false, 0, false, 0});
    NormaliseCard(cards[0]);
    options.StopDate = d1 + 2;
    const TGenerationResult r = run();
    // The repeats are merged into one problem. It carries a count of 3 and the first date, and its
    // report line states the number of dates.
    ASSERT_EQ(r.Report.Problems.size(), 1);
    EXPECT_EQ(r.Report.Problems[0].Count, 3);
    EXPECT_EQ(r.Report.Problems[0].Date, d1);
    EXPECT_TRUE(r.Report.Lines()[0].contains(QStringLiteral("(дат: 3)")));
}

TEST_F(GenerationTest, JinglesAndMusicFromTheMiniBase)
{
    const auto entry = [](const char *title, int seconds) {
        TFileItem f;
        InitFileItem(f);
        f.Title = QString::fromUtf8(title);
        f.Path = QStringLiteral("/base/") + f.Title + QStringLiteral(".mp3");
        f.Time = FromSeconds(seconds);
        f.FilePropType = QStringLiteral("Мягкий");
        return f;
    };
    miniBase.append({QStringLiteral("Джинглы"), 1, {entry("jin", 2)}, 0});
    miniBase.append({QStringLiteral("Подложки"), 2, {entry("bed1", 10), entry("bed2", 10)}, 0});
    block().StartJinBase = true;
    block().StartJinBaseName = QStringLiteral("джинглы"); // letter case does not matter
    block().MusicBase = true;
    block().MusicBaseName = QStringLiteral("Подложки");
    block().MusicMaxCount = 2;
    block().MinSize = FromSeconds(60);
    addCard(1);
    const TPlayListRec list = only();
    ASSERT_EQ(list.Files.size(), 4);
    EXPECT_EQ(list.Files[0].Title, QStringLiteral("jin"));
    EXPECT_EQ(list.Files[0].FilePropType, QStringLiteral("Мягкий"));
    EXPECT_TRUE(list.Files[2].Title.startsWith(QStringLiteral("bed")));
    // The jingle takes -0.5 and the spot 1. Both music entries carry -1, even though they play
    // after the spot.
    EXPECT_EQ(Keys(list), (QList<float>{-0.5f, 1, -1, -1}));

    // An empty name gives 0, and file lookup for 0 returns the files of every section: 1 + 2 = 3.
    // Unknown names give -1. Lookups for -1 or for numbers past the last section return nothing.
    EXPECT_EQ(MiniBaseSectionByName(miniBase, u""), 0);
    EXPECT_EQ(MiniBaseSectionByName(miniBase, u"ПОДЛОЖКИ"), 2);
    EXPECT_EQ(MiniBaseSectionByName(miniBase, u"нет"), -1);
    EXPECT_EQ(MiniBaseFiles(miniBase, 0).size(), 3);
    EXPECT_EQ(MiniBaseFiles(miniBase, 2).size(), 2);
    EXPECT_TRUE(MiniBaseFiles(miniBase, -1).isEmpty());
    EXPECT_TRUE(MiniBaseFiles(miniBase, 3).isEmpty());
}

TEST_F(GenerationTest, RealDurationsMeasureTheSpotFiles)
{
    WriteWav(path(QStringLiteral("spot.wav")), 3);
    addCard(1, 10).Files[0].Path = path(QStringLiteral("spot.wav"));
    addCard(1, 10).Files[0].Path = path(QStringLiteral("gone.wav"));
    // Without measuring, the card's stored 10 s is used even though the file holds 3 s.
    EXPECT_EQ(SecondsOf(only().Files[0].Time), 10);
    options.RealDurations = true;
    const TGenerationResult r = run();
    ASSERT_EQ(r.PlayLists.size(), 1);
    EXPECT_EQ(SecondsOf(r.PlayLists[0].Files[0].Time), 3);
    // The missing "gone.wav" gets length 0 and one SpotFileUnreadable problem. The measured file
    // gets its real 3 s.
    EXPECT_EQ(r.PlayLists[0].Files[1].Time, 0);
    EXPECT_EQ(Kinds(r.Report), QList<TGenerationProblemKind>{TGenerationProblemKind::SpotFileUnreadable});
}

TEST_F(GenerationTest, FullFadeParametersMakeEveryEntryPersonal)
{
    // The types are those the run is handed: a spot of type "Soft" takes its volume.
    TFileItem soft;
    InitFileItem(soft);
    soft.FilePropType = QStringLiteral("Soft");
    soft.Settings.Volume = 70;
    fadeTypes.append(soft);
    fixedJingles();
    TFileItem &spot = addCard(1).Files[0];
    spot.Settings.Volume = 50;
    // The type is matched ignoring letter case, so "soft" takes the 70 of "Soft" over the spot's
    // own 50.
    spot.FilePropType = QStringLiteral("soft");
    options.FullFadeParameters = true;
    const TPlayListRec list = only();
    ASSERT_GE(list.Files.size(), 2);
    for (const TFileItem &f : list.Files) {
        // Every entry, jingles included, ends up with personal settings marked "*".
        EXPECT_EQ(f.FilePropType, QStringLiteral("*"));
        // The type's settings (the default type's for the jingles), now the entry's own.
        EXPECT_EQ(f.Settings.Volume, f.Path == spot.Path ? 70 : 100) << f.Path.toStdString();
    }
}

TEST_F(GenerationTest, CancellingReturnsNoPlaylists)
{
    struct TCancelled : TProgress
    {
        void SetTitle(const QString &) override {}
        void SetStatus(const QString &) override {}
        void SetMax(int) override {}
        void SetPosition(int) override {}
        void StepBy(int) override { ++steps; }
        // Cancellation is reported after the fourth progress step.
        bool Cancelled() const override { return steps > 3; }
        int steps = 0;
    };
    struct TCancelling : TSilentInteraction
    {
        std::unique_ptr<TProgress> StartProgress(bool, bool) override { return std::make_unique<TCancelled>(); }
    } cancelling;
    addCard(1);
    // 31 dates give the progress enough steps to hit the cancel point partway through.
    options.StopDate = d1 + 30;
    const TGenerationSources sources{&cards, TCardEnv{}, &lists, &blocks, &miniBase, PlainFadeTypes()};
    const TGenerationResult r = Generate(sources, options, cancelling);
    EXPECT_TRUE(r.Report.Cancelled);
    // A cancelled run returns no playlists at all, not the ones already built.
    EXPECT_TRUE(r.PlayLists.isEmpty());
}

TEST(PlanTimesTest, EntriesFollowEachOther)
{
    TPlayListRec list;
    list.StartTime = Hour(8);
    for (int s : {5, 3}) {
        TFileItem f;
        InitFileItem(f);
        f.Time = FromSeconds(s);
        list.Files.append(f);
    }
    // "*" marks the second entry's settings as its own rather than taken from a type.
    list.Files[1].FilePropType = QStringLiteral("*");
    list.Files[1].Settings.Mix = 1; // personal settings survive: the entry takes 2 s
    PlanTimes(list, PlainFadeTypes());
    // Entries are laid end to end from the list's start time. The first starts at 08:00 and the
    // second at +5 s, ending at +7 s.
    EXPECT_EQ(list.Files[0].PlanStart, Hour(8));
    EXPECT_EQ(SecondsOf(list.Files[1].PlanStart - Hour(8)), 5);
    EXPECT_EQ(SecondsOf(list.Files[1].PlanEnd - Hour(8)), 7);
    // FilesTime and StopTime follow the planned end of the last entry, not the 5 + 3 = 8 s of raw
    // lengths.
    EXPECT_EQ(SecondsOf(list.FilesTime), 7);
    EXPECT_EQ(SecondsOf(list.StopTime - Hour(8)), 7);
}

TEST(RndGenTest, RecentIndicesAreAvoided)
{
    TRndGen g;
    // A history of 100, so five picks from five values can never repeat.
    g.Initialise(100, 7);
    QSet<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.insert(g.Pick(5));
    EXPECT_EQ(seen.size(), 5);
    // With all five values in the history, it restarts instead of failing, and the result stays in
    // range.
    const int sixth = g.Pick(5); // every index is recent: the history starts again
    EXPECT_GE(sixth, 0);
    EXPECT_LT(sixth, 5);
    // A range of one always gives 0. An empty range also yields 0.
    EXPECT_EQ(g.Pick(1), 0);
    EXPECT_EQ(g.Pick(0), 0);

    g.Initialise(1, 3); // a history of one: two values alternate
    int last = g.Pick(2);
    for (int i = 0; i < 20; ++i) {
        const int next = g.Pick(2);
        EXPECT_NE(next, last);
        last = next;
    }

    // A history of 100 makes 100 consecutive picks from 1000 values all distinct.
    g.Initialise(100, 11);
    seen.clear();
    for (int i = 0; i < 100; ++i)
        seen.insert(g.Pick(1000));
    EXPECT_EQ(seen.size(), 100);

    TRndGen fresh; // never initialised: a history of ten
    EXPECT_LT(fresh.Pick(3), 3);
}

TEST(FolderAudioFilesTest, WavThenMp3ThenMpgOfTheFolderItself)
{
    QTemporaryDir dir;
    // The files are empty. Only their names and extensions matter for the listing.
    for (const char *name : {"b.wav", "a.MP3", "c.mpg", "a.WAV", "d.txt", "sub/e.wav"}) {
        const QString p = dir.filePath(QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString &f : FolderAudioFiles(dir.path()))
        names.append(QFileInfo(f).fileName());
    // Extensions match in any letter case, and files are sorted by name within each kind. The .txt
    // file and the subfolder's file are left out.
    EXPECT_EQ(names, test::Strs({"a.WAV", "b.wav", "a.MP3", "c.mpg"}));
    // A missing folder yields an empty list, not an error.
    EXPECT_TRUE(FolderAudioFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// spotrel-cli grid and generate on a small base in a program folder of its own.
class GridCliTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    const double d1 = Day(2025, 4, 10);
    // The program folder inside tmp, where SetUp writes the presets, blocks and cards the CLI
    // reads.
    QString P() const { return tmp.filePath(QStringLiteral("P")); }

    // Runs the built spotrel-cli with this program folder and a "/Data=" mapping into tmp, plus
    // the command's arguments. It waits up to 60 s and returns the exit code, with output captured
    // into out and err.
    int run(const QStringList &args, QString *out, QString *err)
    {
        QProcess p;
        p.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
                QStringList{QStringLiteral("--program-dir"), P(), QStringLiteral("/Data=") + tmp.filePath(QStringLiteral("Data"))}
                    + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    void card(const QString &name, int seconds, int position, const QString &section, double time)
    {
        TCardRec c;
        c.Description = name;
        // Priority equals the length in seconds, so the 40 s card outranks the others.
        c.Priority = seconds;
        c.Position = position;
        c.Section = section;
        c.FilesTime = FromSeconds(seconds);
        TFileItem f;
        InitFileItem(f);
        f.Path = tmp.filePath(name + QStringLiteral(".mp3"));
        f.Title = name + QStringLiteral(" ролик");
        f.Time = c.FilesTime;
        c.Files.append(f);
        c.MaskTimes.append({time, d1, false, 0, false, 0});
        // Each card is written as its own file under P/Ads, where the CLI reads them.
        ASSERT_TRUE(WriteCard(P() + QStringLiteral("/Ads/") + name + QStringLiteral(".card"), c));
    }

    void SetUp() override
    {
        // Two template times, 08:00 and 09:00, the same grid the in-memory fixture uses.
        ASSERT_TRUE(SavePresetTimes(P() + QStringLiteral("/Ini/TimePreset.ini"),
                                    {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")}));
        WriteWav(tmp.filePath(QStringLiteral("open.wav")), 2);
        TBlockRec b;
        b.Description = QStringLiteral("Реклама");
        b.BlockAnyTime = true;
        // A 60 s block with a 2 s opening jingle. The 40 + 30 s spots exceed it, and "Кафе" at
        // 08:15 fits no cell.
        b.MaxSize = FromSeconds(60);
        b.StartJinFile = true;
        b.StartJinFileName = tmp.filePath(QStringLiteral("open.wav"));
        TBlockRecArray blocks{b};
        ASSERT_TRUE(SaveBlocks(P() + QStringLiteral("/Ini/BlockSettings.Ini"), blocks));
        card(QStringLiteral("Банк"), 40, 1, QStringLiteral("Новости"), Hour(8));
        card(QStringLiteral("Авто"), 30, 0, QString(), Hour(8));
        card(QStringLiteral("Кафе"), 10, 1, QString(), Hour(8) + FromSeconds(900));
    }
};

TEST_F(GridCliTest, GridPrintsTheCellsWithSpots)
{
    QString out, err;
    ASSERT_EQ(run({QStringLiteral("grid"), QStringLiteral("--from"), QStringLiteral("10.04.2025"),
                   QStringLiteral("--to"), QStringLiteral("2025-04-11")}, &out, &err), 0) << err.toStdString();
    // Columns are date, time, size, spot length, remaining time and titles in position order. 40 +
    // 30 = 70 s against 60 s leaves -00:10. The range accepts ISO dates too, and 11.04 prints
    // nothing because it has no spots.
    EXPECT_EQ(out, QStringLiteral("10.04.2025\t08:00:00\t01:00\t01:10\t-00:10\tАвто\tБанк\n"));
    ASSERT_EQ(run({QStringLiteral("grid"), QStringLiteral("--from"), QStringLiteral("10.04.2025"),
                   QStringLiteral("--to"), QStringLiteral("10.04.2025"), QStringLiteral("--section"), QString()},
                  &out, &err), 0);
    // An empty section keeps only the cards without one, so "Банк" drops out and 30 s remain.
    EXPECT_EQ(out, QStringLiteral("10.04.2025\t08:00:00\t01:00\t00:30\t00:30\tАвто\n"));
    // A missing "--to" ends with exit code 2.
    EXPECT_EQ(run({QStringLiteral("grid"), QStringLiteral("--from"), QStringLiteral("10.04.2025")}, &out, &err), 2);
}

TEST_F(GridCliTest, GeneratePrintsPlaylistsAndTheReport)
{
    QString out, err;
    ASSERT_EQ(run({QStringLiteral("generate"), QStringLiteral("--from"), QStringLiteral("10.04.2025"),
                   QStringLiteral("--to"), QStringLiteral("10.04.2025")}, &out, &err), 0) << err.toStdString();
    const QStringList lines = out.split(u'\n');
    ASSERT_GE(lines.size(), 7) << out.toStdString();
    // The header shows the list type and a total of 2 + 30 + 40 = 72 s. The entries follow with
    // their key, length and title.
    EXPECT_EQ(lines[0], QStringLiteral("10.04.2025\t08:00:00\tJin\t01:12\tРеклама"));
    EXPECT_EQ(lines[1], QStringLiteral("\t-0.5\t00:02\topen"));
    EXPECT_EQ(lines[2], QStringLiteral("\t0\t00:30\tАвто ролик"));
    EXPECT_EQ(lines[3], QStringLiteral("\t1\t00:40\tБанк ролик"));
    EXPECT_EQ(lines[4], QStringLiteral("Problems: 2"));
    // The two problems are the unplaced airing at 08:15 and the block exceeding its 01:00 size.
    EXPECT_TRUE(out.contains(QStringLiteral("выход «Кафе» в 08:15:00"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("дольше своего размера 01:00"))) << out.toStdString();
    // Nothing is written.
    EXPECT_TRUE(QDir(P() + QStringLiteral("/TimeTable")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(GridCliTest, PeriodsOfThousandsOfYearsAreRefusedWithTheLimit)
{
    // A period of thousands of years must be refused before any work. Each command exits with 1,
    // names the limit on stderr and prints nothing.
    const QStringList period = {QStringLiteral("--from"), QStringLiteral("01.01.0100"), QStringLiteral("--to"),
                                QStringLiteral("31.12.9999")};
    for (const QStringList &command : {QStringList{QStringLiteral("grid")}, QStringList{QStringLiteral("generate")},
                                       QStringList{QStringLiteral("timetable"), QStringLiteral("create")}}) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        QString out, err;
        EXPECT_EQ(run(command + period, &out, &err), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("не больше 3660 дней (десять лет)"))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    // Not even "timetable create" leaves files behind after refusing.
    EXPECT_TRUE(QDir(P() + QStringLiteral("/TimeTable")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace spotrel
