// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/filelistmodel.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/cardviewmodel.h"
#include "playlists/fadetypes.h"
#include "playlists/foreignlists.h"

#include "scriptedinteraction.h"
#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Tests TFileListModel, the row model behind file lists, together with the free helpers for
// sorting, shuffling, duplicate removal and folder collection. Each fixture test first fills the
// model with ShowList in a named mode. It then drives insertion, moves, marks, removal, disk
// deletion, remeasuring and adding paths. The checks cover rows, roles, the Modified flag, and the
// questions and messages recorded by a scripted interaction, which also replays its answers. The
// helper interactions either cancel every progress at once or count window events. Titles and
// Named turn entries into titles and back, which keeps the checks short.
QStringList Titles(const TFileArray &files)
{
    QStringList out;
    for (const TFileItem &f : files)
        out.append(f.Title);
    return out;
}

TFileArray Named(const QStringList &titles)
{
    TFileArray files;
    // Every title becomes a 10 s entry in a folder that does not exist, so these rows need no real
    // files.
    for (const QString &t : titles)
        files.append(Entry(u"/nowhere/"_s + t + u".mp3"_s, t, 10));
    return files;
}

void RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // The helper stops when the tool does not finish within 30 s or exits non-zero, and reports
    // its error output.
    ASSERT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// A progress whose user asked to stop at once.
class CancelledProgress : public TProgress
{
public:
    void SetTitle(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void StepBy(int) override {}
    // Reporting cancelled at every check makes any loop under this progress stop at its first
    // look.
    bool Cancelled() const override { return true; }
};

class CancellingInteraction : public TSilentInteraction
{
public:
    // Every progress it starts is already cancelled.
    std::unique_ptr<TProgress> StartProgress(bool, bool) override { return std::make_unique<CancelledProgress>(); }
};

// Counts the window events let through and cancels at the first look at the progress.
class CountingInteraction : public test::ScriptedInteraction
{
public:
    bool cancel = false;
    int events = 0;
    int progressShown = 0;
    void ProcessEvents() override { ++events; }
    std::unique_ptr<TProgress> StartProgress(bool withBar, bool cancellable) override
    {
        // Counts each progress start. Unless cancel is set it hands out the silent progress, so
        // the run completes.
        ++progressShown;
        if (cancel)
            return std::make_unique<CancelledProgress>();
        return TSilentInteraction::StartProgress(withBar, cancellable);
    }
};

class FileListModelTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    test::ScriptedInteraction ui;
    TFileListModel model;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Tests compare message texts, so each one starts translation over the temporary folder
        // and resets it in TearDown.
        InitTranslation(tmp.path(), tmp.filePath(u"SpotrelSet.ini"_s));
    }

    void TearDown() override { ResetTranslation(); }

    QString Put(const QString &name, const QByteArray &bytes)
    {
        // Returns the full path, so tests can check rows against it.
        const QString path = tmp.filePath(name);
        test::PutBytes(path, bytes);
        return path;
    }
};

// Expected settings for one named mode. listMode is compared with AddListMode.
struct ModeCase
{
    const char *name;
    bool editable, toolbars, menu, allowDuplicates;
    int listMode;
    bool copyPaste, planTimes;
};

TEST(ContainerShowModeTest, NamedModesAndTheDefaultsOfAnUnknownName)
{
    // An unknown name reports known as false and gets the defaults shown for "Whatever": editable,
    // with list mode 1 and copy-paste, but no plan times. Among the named modes, only Base uses
    // list mode 1.
    const ModeCase cases[] = {
        {"NewList", true, true, true, true, 0, true, true},
        {"ViewOnly", false, false, false, true, 0, false, true},
        {"ListManager", true, true, true, true, 0, true, true},
        {"Card", true, true, true, true, 0, true, true},
        {"Buffer", true, true, true, true, 0, false, false},
        {"Base", true, true, true, false, 1, true, false},
        {"BaseNoEdit", false, false, false, false, 0, true, false},
        {"File_Functions", true, true, true, true, 0, true, false},
        {"Whatever", true, true, true, true, 1, true, false},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        bool known = false;
        const TContainerShowMode m = ContainerShowMode(QString::fromLatin1(c.name), &known);
        EXPECT_EQ(known, QByteArray(c.name) != "Whatever");
        EXPECT_EQ(m.Editable, c.editable);
        EXPECT_EQ(m.ShowToolbars, c.toolbars);
        EXPECT_EQ(m.ContextMenu, c.menu);
        EXPECT_EQ(m.AllowDuplicates, c.allowDuplicates);
        EXPECT_EQ(m.AddListMode, c.listMode);
        EXPECT_EQ(m.CopyPaste, c.copyPaste);
        EXPECT_EQ(m.ShowPlanTimes, c.planTimes);
        // No mode brings a default fade type of its own.
        EXPECT_TRUE(m.DefaultFadeType.isEmpty());
    }
}

TEST_F(FileListModelTest, DuplicateInBaseModeIsCountedAndReported)
{
    const QString a = Put(u"a.mp3"_s, QByteArray(10, 'x'));
    // Base mode does not allow duplicates.
    model.ShowList({Entry(a, u"A"_s)}, ContainerShowMode(u"Base"));
    const TAddResult r = model.InsertFiles({Entry(a, u"A again"_s)}, -1, ui);
    EXPECT_EQ(r.Total, 1);
    EXPECT_EQ(r.Added, 0);
    EXPECT_EQ(r.Duplicates, 1);
    EXPECT_EQ(model.rowCount(), 1);
    // Nothing was added, so the list stays unmodified.
    EXPECT_FALSE(model.Modified());
    ASSERT_EQ(ui.told.size(), 1);
    // The summary gives the totals, what was added and what was skipped, with lines separated by
    // \r\n.
    EXPECT_EQ(ui.told[0], u"Всего файлов: 1\r\n\r\nИз них:\r\nДобавлено в список: 0\r\nНЕ добавлено дубликатов: 1"_s);

    // Without the check nothing is counted aloud and the file goes in twice.
    ui.told.clear();
    model.SetMode(ContainerShowMode(u"NewList"));
    // NewList allows duplicates and tells nothing. Row 0 puts the second copy at the top.
    EXPECT_EQ(model.InsertFiles({Entry(a, u"A"_s)}, 0, ui).Added, 1);
    EXPECT_TRUE(ui.told.isEmpty());
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(FileListModelTest, InsertedEntriesTakeTheDefaultFadeTypeAndTheirPlace)
{
    TFileItem loud;
    InitFileItem(loud);
    loud.FilePropType = u"Loud"_s;
    loud.FilePropColor = 0x0000FF;
    loud.Settings.Volume = 150;
    TFileArray types = DefaultFadeTypes();
    types.append(loud);
    model.SetFadeTypes(types);
    TContainerShowMode mode = ContainerShowMode(u"Card");
    // The default type is matched without regard to case: "loud" finds "Loud".
    mode.DefaultFadeType = u"loud"_s;
    model.ShowList(Named({u"A"_s, u"B"_s}), mode);
    TFileItem added = Entry(Put(u"new.mp3"_s, QByteArray(10, 'x')), u"New"_s);
    // A PlayListType of 5 becomes 1 on insertion.
    added.PlayListType = 5;
    const TAddResult r = model.InsertFiles({added}, 1, ui);
    EXPECT_EQ(r.FirstRow, 1);
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"A"_s, u"New"_s, u"B"_s}));
    const TFileItem &e = model.At(1);
    // The inserted entry takes the name, colour and volume of the matched fade type.
    EXPECT_EQ(e.FilePropType, u"Loud"_s);
    EXPECT_EQ(e.FilePropColor, 0x0000FFu);
    EXPECT_EQ(e.Settings.Volume, 150.f);
    EXPECT_EQ(e.PlayListType, 1);
    // The stored colour 0x0000FF comes back as the opaque background 0xFFFF0000, so the low byte
    // of the stored value is red.
    EXPECT_EQ(model.index(1, 0).data(BackgroundRgbRole).toUInt(), 0xFFFF0000u);
}

TEST_F(FileListModelTest, MovesKeepToTheEdgesAndMoveEachSelectedRowByOne)
{
    model.ShowList(Named({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}), ContainerShowMode(u"NewList"));
    // Row 0 is already at the top, so the whole move is refused. Row 2 stays too, and the list is
    // not modified.
    EXPECT_EQ(model.MoveUp({0, 2}), (QList<int>{0, 2}));
    EXPECT_FALSE(model.Modified());
    // The selection may come in any order. Each row moves down by one, and the new rows come back
    // sorted.
    EXPECT_EQ(model.MoveDown({3, 1}), (QList<int>{2, 4}));
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"A"_s, u"C"_s, u"B"_s, u"E"_s, u"D"_s}));
    // The last row cannot move down.
    EXPECT_EQ(model.MoveDown({4}), QList<int>{4});
    EXPECT_EQ(model.MoveUp({2, 4}), (QList<int>{1, 3}));
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));

    // Rows moved to the end keep their order: A and C become rows 3 and 4.
    EXPECT_EQ(model.MoveToEnd({0, 2}), (QList<int>{3, 4}));
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"B"_s, u"D"_s, u"E"_s, u"A"_s, u"C"_s}));
    // Rows keep their list order whatever order they are given in: D (row 1) ends up before C (row
    // 4).
    EXPECT_EQ(model.MoveToStart({4, 1}), (QList<int>{0, 1}));
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"D"_s, u"C"_s, u"B"_s, u"E"_s, u"A"_s}));
    EXPECT_TRUE(model.Modified());
}

TEST_F(FileListModelTest, SortKeepsCaseVariantsInTheOrderMet)
{
    TFileArray files = Named({u"beta"_s, u"Alpha"_s, u"gamma"_s, u"alpha"_s, u"ALPHA"_s, u"Beta"_s});
    // Sorting ignores case and is stable: Alpha, alpha and ALPHA keep the order they came in, and
    // so do beta and Beta.
    SortByTitle(files);
    EXPECT_EQ(Titles(files),
              (QStringList{u"Alpha"_s, u"alpha"_s, u"ALPHA"_s, u"beta"_s, u"Beta"_s, u"gamma"_s}));
}

TEST_F(FileListModelTest, ShuffleKeepsEveryEntryAndLeavesOneAlone)
{
    TFileArray one = Named({u"Only"_s});
    ShuffleList(one);
    EXPECT_EQ(Titles(one), QStringList{u"Only"_s});

    QStringList titles;
    for (int i = 0; i < 500; ++i)
        titles.append(QString::number(i));
    TFileArray many = Named(titles);
    ShuffleList(many);
    QStringList after = Titles(many);
    // With 500 entries, an unchanged order after shuffling is practically impossible.
    EXPECT_NE(after, titles);
    std::sort(after.begin(), after.end());
    std::sort(titles.begin(), titles.end());
    // The sorted copies match, so nothing was lost or duplicated.
    EXPECT_EQ(after, titles);
}

TEST_F(FileListModelTest, LongListsShuffleAndSortQuickly)
{
    QStringList titles;
    // 7919 shares no factor with 20000, so i × 7919 mod 20000 gives each number from 0 to 19999
    // exactly once, in scrambled order.
    for (int i = 0; i < 20000; ++i)
        titles.append(QString::number((i * 7919) % 20000));
    model.ShowList(Named(titles), ContainerShowMode(u"NewList"));
    QElapsedTimer clock;
    clock.start();
    model.Shuffle();
    model.SortTitles();
    EXPECT_LT(clock.elapsed(), 5000); // generous for sanitizers: quadratic work takes minutes here
    // Titles sort as text, so "0" comes first.
    EXPECT_EQ(model.At(0).Title, u"0"_s);
}

TEST_F(FileListModelTest, MarksToggleAndClear)
{
    model.ShowList(Named({u"A"_s, u"B"_s}), ContainerShowMode(u"NewList"));
    // Marks are set per row. Toggling a mark the row already has removes it.
    model.ToggleMark({0, 1}, fmCycle);
    EXPECT_EQ(model.At(0).Mode, fmCycle);
    model.ToggleMark({0}, fmCycle); // twice: gone
    EXPECT_EQ(model.At(0).Mode, fmNone);
    model.ToggleMark({1}, fmLock); // another mark replaces it
    EXPECT_EQ(model.At(1).Mode, fmLock);
    // MarkRole gives the mark as an int.
    EXPECT_EQ(model.index(1, 0).data(TFileListModel::MarkRole).toInt(), int(fmLock));
    model.ClearMarks({0, 1});
    EXPECT_EQ(model.At(1).Mode, fmNone);
}

TEST_F(FileListModelTest, PlanTimesAndTotalsFollowEveryChange)
{
    TFileArray files = Named({u"A"_s, u"B"_s, u"C"_s});
    files[0].Time = 30 / 86400.0;
    files[0].FilePropType = u"*"_s;
    files[0].Settings.Mix = 5; // the next starts 5 s before the end
    files[1].Time = 20 / 86400.0;
    files[2].Time = 10 / 86400.0;
    model.ShowList(files, ContainerShowMode(u"NewList"));
    QSignalSpy changed(&model, &TFileListModel::Changed);
    EXPECT_DOUBLE_EQ(model.At(0).PlanStart, 0);
    // B starts at 30 − 5 = 25 s and C at 45 s. C ends at 55 s, which is also the total.
    EXPECT_NEAR(model.At(1).PlanStart * 86400, 25, 1e-6);
    EXPECT_NEAR(model.At(2).PlanEnd * 86400, 55, 1e-6);
    EXPECT_NEAR(model.TotalLength() * 86400, 55, 1e-6);
    // Repeated rows count once, and A counts as 25 s (its length less the 5 s overlap), so 25 + 10
    // = 35.
    EXPECT_NEAR(model.LengthOf({2, 0, 2}) * 86400, 35, 1e-6);
    EXPECT_EQ(model.index(1, TFileListModel::ColStart).data().toString(), DurationText(25 / 86400.0, 1));

    // One removal sends Changed once, marks the list modified and recomputes the plan. B now
    // starts at 0, and the total is 20 + 10 = 30.
    model.RemoveRows({0});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.Modified());
    EXPECT_DOUBLE_EQ(model.At(0).PlanStart, 0);
    EXPECT_NEAR(model.TotalLength() * 86400, 30, 1e-6);
}

TEST_F(FileListModelTest, RemovingRunsOfRowsKeepsTheRest)
{
    model.ShowList(Named({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}), ContainerShowMode(u"NewList"));
    // Indexes may repeat, come in any order or fall outside the list. Only 0, 1, 3 and 5 are
    // removed.
    model.RemoveRows({5, 0, 1, 3, 3, 99, -1});
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"C"_s, u"E"_s}));
}

TEST_F(FileListModelTest, DiskDeleteAsksAndRespectsTheProhibition)
{
    const QString a = Put(u"a.mp3"_s, QByteArray(10, 'x'));
    const QString b = Put(u"b.mp3"_s, QByteArray(10, 'x'));
    const TFileArray files = {Entry(a, u"A"_s), Entry(b, u"B"_s), Entry(tmp.filePath(u"gone.mp3"_s), u"Gone"_s)};
    TContainerShowMode forbidden = ContainerShowMode(u"NewList");
    forbidden.AllowDiskDelete = false;
    model.ShowList(files, forbidden);
    // With disk deletion forbidden, neither deleting nor purging does anything and no question is
    // asked.
    EXPECT_FALSE(model.DeleteFromDisk({0}, ui));
    EXPECT_EQ(model.PurgeMissing(), 0);
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_TRUE(QFile::exists(a));

    model.ShowList(files, ContainerShowMode(u"NewList"));
    ui.answers = {mrNo};
    // Answering No to the one question keeps the file on disk.
    EXPECT_FALSE(model.DeleteFromDisk({0}, ui));
    EXPECT_TRUE(QFile::exists(a));
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked[0], u"Помеченные файлы будут удалены с диска и из списка. Продолжить?"_s);

    // A file that cannot be deleted (it is gone already) still leaves the list.
    EXPECT_TRUE(model.DeleteFromDisk({0, 2}, ui));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(Titles(model.Files()), QStringList{u"B"_s});
}

TEST_F(FileListModelTest, PurgesOfMissingFilesAndDuplicates)
{
    const QString a = Put(u"a.mp3"_s, QByteArray(10, 'x'));
    TFileItem text = Entry({}, u"Text"_s);
    text.TxtFile = tmp.filePath(u"words.txt"_s);
    TFileArray files = {Entry(a, u"A1"_s), Entry(tmp.filePath(u"gone.mp3"_s), u"Gone"_s), Entry(a, u"A2"_s),
                        text, Entry(a.toUpper(), u"A3"_s)};
    TFileArray copy = files;
    EXPECT_EQ(RemoveDuplicates(copy), 1); // the same path exactly; another case is another file
    EXPECT_EQ(Titles(copy), (QStringList{u"A1"_s, u"Gone"_s, u"Text"_s, u"A3"_s}));
    model.ShowList(files, ContainerShowMode(u"NewList"));
    EXPECT_EQ(model.PurgeMissing(), 2); // "gone.mp3" and the upper-case name on this system
    // The text-only entry has no audio path and is kept.
    EXPECT_EQ(Titles(model.Files()), (QStringList{u"A1"_s, u"A2"_s, u"Text"_s}));
}

TEST_F(FileListModelTest, ClearAsksFirst)
{
    model.ShowList(Named({u"A"_s}), ContainerShowMode(u"NewList"));
    ui.answers = {mrNo};
    // Clear asks first, and answering No leaves the row in place.
    EXPECT_FALSE(model.Clear(ui));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.Clear(ui));
    EXPECT_EQ(model.rowCount(), 0);
    // value gives an empty string when nothing was asked, so this check also fails cleanly if no
    // question came.
    EXPECT_EQ(ui.asked.value(0), u"Вы уверены, что хотите очистить весь список?"_s);
}

TEST_F(FileListModelTest, VanishedAndEmptyFilesAreMarked)
{
    const QString present = Put(u"ok.mp3"_s, QByteArray(10, 'x'));
    const QString empty = Put(u"empty.mp3"_s, {});
    const QString vanishing = Put(u"vanishing.mp3"_s, QByteArray(10, 'x'));
    model.ShowList({Entry(present, u"Ok"_s), Entry(empty, u"Empty"_s), Entry(vanishing, u"Vanishing"_s)},
                   ContainerShowMode(u"NewList"));
    EXPECT_FALSE(model.index(2, 0).data(TFileListModel::MissingRole).toBool());
    ASSERT_TRUE(QFile::remove(vanishing));
    EXPECT_FALSE(model.index(2, 0).data(TFileListModel::MissingRole).toBool()); // looked up once per row
    // Recheck looks up every file again, so the row that vanished is now flagged.
    model.Recheck();
    const auto state = [this](int row) {
        return std::pair{model.index(row, 0).data(TFileListModel::MissingRole).toBool(),
                         model.index(row, 0).data(TFileListModel::ZeroLengthRole).toBool()};
    };
    // Missing and zero-length are separate flags: the empty file exists but has no length.
    EXPECT_EQ(state(0), std::pair(false, false));
    EXPECT_EQ(state(1), std::pair(false, true));
    EXPECT_EQ(state(2), std::pair(true, false));
    // Only a flagged row gets a text colour. For an ordinary row the role stays invalid.
    EXPECT_FALSE(model.index(0, 0).data(TextRgbRole).isValid());
    EXPECT_TRUE(model.index(2, 0).data(TextRgbRole).isValid());
}

TEST_F(FileListModelTest, RemeasureTakesRealLengthsAndZeroForBadFiles)
{
    const QString wav = tmp.filePath(u"tone.wav"_s);
    // sox makes a 2 s mono 16-bit 440 Hz tone at 22050 Hz. lame then encodes it to MP3 at 64
    // kbit/s. Both files therefore have known real lengths. Both tools must be on the path.
    RunTool(u"sox"_s, {u"-n"_s, u"-r"_s, u"22050"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav, u"synth"_s,
                       u"2"_s, u"sine"_s, u"440"_s});
    const QString mp3 = tmp.filePath(u"tone.mp3"_s);
    RunTool(u"lame"_s, {u"--quiet"_s, u"-b"_s, u"64"_s, wav, mp3});
    QByteArray garbage(5000, '\0');
    // Filler bytes that the measuring treats as a bad file.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    const QString bad = Put(u"garbage.mp3"_s, garbage);
    const QString empty = Put(u"empty.mp3"_s, {});
    TFileItem text = Entry({}, u"Text"_s, 99);
    text.TxtFile = Put(u"words.txt"_s, "hello");
    model.ShowList({Entry(wav, u"Wav"_s, 99), Entry(mp3, u"Mp3"_s, 99), Entry(bad, u"Bad"_s, 99),
                    Entry(empty, u"Empty"_s, 99), Entry(tmp.filePath(u"gone.mp3"_s), u"Gone"_s, 99), text},
                   ContainerShowMode(u"NewList"));

    // A cancelled run changes nothing.
    CancellingInteraction cancelling;
    EXPECT_FALSE(model.Remeasure(cancelling));
    // The stored 99 s stays, and nothing is marked modified.
    EXPECT_NEAR(model.At(0).Time * 86400, 99, 1e-6);
    EXPECT_FALSE(model.Modified());

    ASSERT_TRUE(model.Remeasure(ui));
    EXPECT_NEAR(model.At(0).Time * 86400, 2.0, 0.01);
    // The MP3 gets a wider tolerance than the WAV.
    EXPECT_NEAR(model.At(1).Time * 86400, 2.0, 0.1);
    // The bad file, the empty file, the missing file and the text-only entry all measure 0.
    for (int row = 2; row < 6; ++row)
        EXPECT_EQ(model.At(row).Time, 0) << row;
    EXPECT_TRUE(model.Modified());
    // The total is the two 2 s tones, with room for the MP3's extra length.
    EXPECT_NEAR(model.TotalLength() * 86400, 4.0, 0.15);
}

TEST_F(FileListModelTest, AddedPathsExpandListsSkipTheTempFolderAndTakeTextFiles)
{
    const QString a = Put(u"music/a.mp3"_s, QByteArray(10, 'x'));
    const QString b = Put(u"music/b.mp3"_s, QByteArray(10, 'x'));
    // The list's relative entries point into the music folder and give a and b.
    const QString m3u = Put(u"list.m3u"_s, "#EXTM3U\r\nmusic/a.mp3\r\nmusic/b.mp3\r\n");
    const QString temp = Put(u"temp/t.mp3"_s, QByteArray(10, 'x'));
    const QString words = Put(u"words.txt"_s, "hello");
    model.ShowList({}, ContainerShowMode(u"Base")); // lists are expanded
    // The last argument names the temp folder, whose files are skipped. The .txt file becomes a
    // text-only row, so three rows are added.
    const TAddResult r = model.AddPaths({m3u, temp, words}, -1, ui, tmp.filePath(u"temp"_s));
    EXPECT_EQ(r.Added, 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.At(0).Path, a);
    EXPECT_EQ(model.At(1).Path, b);
    EXPECT_TRUE(model.At(2).Path.isEmpty());
    EXPECT_EQ(model.At(2).TxtFile, words);
    // The text column shows "T" for a text-file row.
    EXPECT_EQ(model.index(2, TFileListModel::ColText).data().toString(), u"T"_s);

    // A list taken as one file in a mode that does not expand.
    TFileListModel single;
    TContainerShowMode mode = ContainerShowMode(u"NewList");
    // almSingle adds a playlist as one entry and does not expand it.
    mode.AddListMode = almSingle;
    single.ShowList({}, mode);
    single.AddPaths({m3u}, -1, ui);
    ASSERT_EQ(single.rowCount(), 1);
    EXPECT_EQ(single.At(0).Path, m3u);
}

TEST_F(FileListModelTest, LongListIsReadBehindProgressAndCancelDropsIt)
{
    const auto list = [this](const QString &name, int lines) {
        QByteArray text = "#EXTM3U\r\n";
        for (int i = 0; i < lines; ++i)
            text += "#EXTINF:5,Spot " + QByteArray::number(i) + "\r\nmusic/f" + QByteArray::number(i) + ".mp3\r\n";
        return Put(name, text);
    };
    CountingInteraction counting;
    model.ShowList({}, ContainerShowMode(u"Base"));
    EXPECT_EQ(model.AddPaths({list(u"long.m3u"_s, 5000)}, -1, counting).Added, 5000);
    EXPECT_EQ(model.rowCount(), 5000);
    // A list this long is read with a progress shown, and window events are let through.
    EXPECT_GE(counting.progressShown, 1);
    EXPECT_GE(counting.events, 1); // the window kept running meanwhile
    EXPECT_EQ(model.At(4999).Title, u"Spot 4999"_s);
    // The listed files do not exist, so the rows are flagged missing.
    EXPECT_TRUE(model.index(4999, 0).data(TFileListModel::MissingRole).toBool());

    CountingInteraction cancelling;
    cancelling.cancel = true;
    model.ShowList({}, ContainerShowMode(u"Base"));
    // Cancelled at the first progress check: nothing is added and the list stays unmodified.
    const TAddResult r = model.AddPaths({list(u"longer.m3u"_s, 20000)}, -1, cancelling);
    EXPECT_EQ(r.Added, 0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.Modified());
    EXPECT_TRUE(cancelling.told.isEmpty()); // no count of an addition that did not happen
}

TEST_F(FileListModelTest, FolderIsCollectedWithSubFoldersOnRequest)
{
    Put(u"f/one.mp3"_s, QByteArray(10, 'x'));
    Put(u"f/two.WAV"_s, QByteArray(10, 'x'));
    Put(u"f/notes.txt"_s, "x");
    Put(u"f/sub/three.mp3"_s, QByteArray(10, 'x'));
    const QString folder = tmp.filePath(u"f"_s);
    // Only audio files are taken, the upper-case .WAV included, and titles lose their extension.
    // True in the second argument adds sub-folders.
    EXPECT_EQ(Titles(CollectFolder(folder, false, false, 0, DefaultFadeTypes())), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(CollectFolder(folder, true, false, 0, DefaultFadeTypes()).size(), 3);
    EXPECT_EQ(CollectFolder(folder, true, false, 2, DefaultFadeTypes()).size(), 2);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(CollectFolder(tmp.filePath(u"none"_s), true, false, 0, DefaultFadeTypes()).isEmpty());
    model.ShowList(Named({u"first"_s}), ContainerShowMode(u"NewList"));
    // AddFolder appends after the one existing row and reports row 1 as the first new row.
    EXPECT_EQ(model.AddFolder(folder, true, ui).FirstRow, 1);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(FileListModelTest, SearchWrapsRoundIgnoringCase)
{
    model.ShowList(Named({u"Morning news"_s, u"Jingle"_s, u"Evening NEWS"_s}), ContainerShowMode(u"NewList"));
    // The search ignores case, starts at the given row and wraps. From row 1 it finds row 2; from
    // row 3, past the end, it comes back to row 0.
    EXPECT_EQ(model.FindTitle(u"news"_s, 0), 0);
    EXPECT_EQ(model.FindTitle(u"news"_s, 1), 2);
    EXPECT_EQ(model.FindTitle(u"news"_s, 3), 0);
    EXPECT_EQ(model.FindTitle(u"weather"_s, 0), -1);
}

} // namespace
