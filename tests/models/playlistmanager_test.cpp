// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/playlistmanager.h"

#include "foundations/atomicfile.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "models/cardviewmodel.h"

#include "listenv.h"
#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// A time of day as a fraction of a day: At(9, 30) = 34200 / 86400 ≈ 0.3958.
double At(int h, int m, int s = 0)
{
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// A mono 16-bit WAVE file of @p seconds at 8 kHz.
QByteArray Wav(int seconds)
{
    // WAVE fields are little-endian, so each value is written byte by byte in that order.
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // Eight thousand two-byte samples per second, so 2 seconds are 32000 bytes of silence.
    const quint32 data = quint32(seconds) * 8000 * 2;
    // The RIFF size counts the 36 header bytes after it plus the data. The fmt chunk gives PCM,
    // one channel, 8000 Hz, 16000 bytes per second, a 2-byte block and 16 bits.
    return "RIFF" + le32(36 + data) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000)
           + le16(2) + le16(16) + "data" + le32(data) + QByteArray(qsizetype(data), '\0');
}

// A time table of 14.12.2026 with its folder and "TimeTable.ini".
class PlayListManagerTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root;
    // Each test's lists are written here unless a test names another folder.
    QString day; // the time table's folder
    const double date = Day(2026, 12, 14);
    std::unique_ptr<TListContainer> frame;
    // Answers questions from the queue in answers and records each question it is asked in asked.
    test::ScriptedInteraction ui;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Several tests compare exact prompt texts, so the built-in texts must be in force.
        InitTranslation(tmp.path(), tmp.filePath(u"none.ini"_s)); // the built-in texts
        root = tmp.filePath(u"TimeTable/"_s);
        day = TimeTableFolderFor(root, date);
        TTimeTableRec table;
        table.Folder = day;
        table.Date = date;
        table.Description = u"Day"_s;
        ASSERT_TRUE(WriteTimeTableInfo(table));
        frame = std::make_unique<TListContainer>(ListEnv(root));
        Show(true);
    }

    // Resets the translation so the next test starts from a clean state.
    void TearDown() override { ResetTranslation(); }

    // ltNone shows lists of every type, and ltMus, for example, hides the Jin lists.
    void Show(bool editable, quint8 type = ltNone)
    {
        frame->SetShowMode({day, editable, 1, date, type});
    }

    QString Audio(const QString &name, int seconds = 2)
    {
        const QString path = tmp.filePath(name);
        test::PutBytes(path, Wav(seconds));
        return path;
    }

    // Writes a list of @p type starting at @p start with entries for @p paths.
    QString List(double start, const QStringList &paths, quint8 type = ltJin, double listDate = -1,
                 const QString &folder = {})
    {
        TPlayListRec rec;
        InitPlayListRec(rec);
        rec.ListType = type;
        rec.StartTime = start;
        rec.StartDate = listDate < 0 ? date : listDate;
        rec.AutoStart = true;
        rec.Description = u"block"_s;
        for (const QString &p : paths) {
            TFileItem e;
            InitFileItem(e);
            e.Path = p;
            e.Title = QFileInfo(p).baseName();
            // Every entry claims 10 seconds, whatever the real audio length. One entry gives a
            // FilesTime of 10 s and an end of start + 00:00:10.
            e.Time = FromSeconds(10);
            rec.Files.append(e);
        }
        rec.FilesTime = FilesTimeOf(rec.Files);
        // The file name depends only on folder, type and start, so two lists with the same type
        // and start in one folder share a file.
        const QString file = MakePlayListFileName(folder.isEmpty() ? day : folder, type, start);
        EXPECT_TRUE(WritePlayList(file, rec, root));
        return file;
    }

    TPlayListRec Read(const QString &file)
    {
        TPlayListRec rec;
        EXPECT_TRUE(ReadPlayList(file, rec, ListEnv(root)));
        return rec;
    }

    QString Cell(int row, int column, int role = Qt::DisplayRole)
    {
        return frame->Model()->index(row, column).data(role).toString();
    }
};

TEST_F(PlayListManagerTest, ListsTheDaysListsSortedWithTheirColumnsAndColours)
{
    // The 10:00 list is empty, the 09:30 list has one entry, the 08:00 list is dated the next day,
    // and a version-1 file sits at 07:00.
    List(At(10, 0), {});
    const QString late = List(At(9, 30), {Audio(u"a.wav"_s)});
    List(At(8, 0), {}, ltJin, Day(2026, 12, 15));                   // another date
    test::PutText(day + u"07-00-00.jpl"_s, u"Version=1\r\n[Header]\r\n"_s); // another version
    // A date of 0 shows all three version-2 lists, whatever their date.
    frame->SetShowMode({day, true, 1, 0, ltNone});
    ASSERT_EQ(frame->Model()->rowCount(), 3) << "the version-1 list is never shown";
    frame->SetShowMode({day, true, 1, date, ltNone});

    ASSERT_EQ(frame->Model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), u"1"_s);
    EXPECT_EQ(Cell(0, 1), u"14.12.2026"_s);
    EXPECT_EQ(Cell(0, 2), u"09:30:00"_s);
    // The end is the start plus the 10-second FilesTime: 09:30:00 + 10 s.
    EXPECT_EQ(Cell(0, 3), u"[09:30:10]"_s);
    EXPECT_EQ(Cell(0, 5), u"00:10"_s);
    EXPECT_EQ(frame->Model()->index(0, 0).data(FileNameRole).toString(), late);
    EXPECT_EQ(frame->Model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // 09:30 has minutes: the light colour; 10:00 is a full hour: the strong one.
    EXPECT_EQ(frame->Model()->index(0, 0).data(BackgroundRgbRole).toUInt(),
              RgbOfColor(ListTypeColor(ltJin, false)));
    EXPECT_EQ(frame->Model()->index(1, 0).data(BackgroundRgbRole).toUInt(), RgbOfColor(ListTypeColor(ltJin, true)));

    Show(true, ltMus);
    EXPECT_EQ(frame->Model()->rowCount(), 0);
}

TEST_F(PlayListManagerTest, NothingChangesWhileEditingIsForbidden)
{
    const QString gone = tmp.filePath(u"gone.wav"_s);
    const QString a = List(At(9, 0), {gone});
    const QString b = List(At(10, 0), {Audio(u"b.wav"_s)});
    const QByteArray before = test::FileBytes(a);
    // Read-only mode. Every command below must be refused without asking, writing or signalling.
    Show(false);
    QSignalSpy changed(frame.get(), &TListContainer::listsChanged);
    EXPECT_TRUE(frame->Delete({a}).Refused);
    EXPECT_TRUE(frame->Clear(ui).Refused);
    EXPECT_TRUE(frame->ToggleAutoStart({a}).Refused);
    EXPECT_TRUE(frame->PurgeMissing({a}).Refused);
    EXPECT_TRUE(frame->UpdateFromSources({a}, ui).Refused);
    EXPECT_TRUE(frame->MeasurePlayTimes(ui).Refused);
    EXPECT_TRUE(frame->Undo().Refused);
    EXPECT_TRUE(frame->CopyMove({a}, true, 0, Day(2026, 12, 15), ui).Refused);
    EXPECT_EQ(test::FileBytes(a), before);
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    // Refreshing still works.
    QFile::remove(b);
    frame->Refresh();
    EXPECT_EQ(frame->Model()->rowCount(), 1);
}

TEST_F(PlayListManagerTest, MissingFilesAreListedAndPurged)
{
    const QString present = Audio(u"here.wav"_s);
    const QString gone = tmp.filePath(u"gone.wav"_s);
    // 09:00 has one present and one missing entry, 10:00 has two missing entries, and 11:00 has
    // only the present one.
    const QString mixed = List(At(9, 0), {present, gone});
    const QString allGone = List(At(10, 0), {gone, tmp.filePath(u"also gone.mp3"_s)});
    const QString intact = List(At(11, 0), {present});
    Show(true);

    const QList<TMissingEntry> missing = frame->FindMissing();
    ASSERT_EQ(missing.size(), 3);
    // gone is the second entry of the 09:00 list, so Entry is 1-based.
    EXPECT_EQ(missing[0].Entry, 2);
    EXPECT_EQ(missing[0].Path, gone);
    EXPECT_EQ(missing[0].Title, u"gone"_s);
    EXPECT_TRUE(missing[0].PlayList.contains(u"09:00:00"_s));

    const TListCommandResult r = frame->PurgeMissing(frame->AllFiles());
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join(u'\n').toStdString();
    // The 10:00 list loses both entries and its file is deleted. The 09:00 list keeps one entry,
    // and its FilesTime drops from 20 s to 10 s.
    EXPECT_FALSE(QFileInfo::exists(allGone)) << "a list left without entries is deleted";
    const TPlayListRec kept = Read(mixed);
    ASSERT_EQ(kept.Files.size(), 1);
    EXPECT_EQ(kept.Files[0].Path, present);
    EXPECT_TRUE(SameTime(kept.FilesTime, FromSeconds(10)));
    EXPECT_EQ(Read(intact).Files.size(), 1);
    EXPECT_EQ(frame->Model()->rowCount(), 2);
    EXPECT_TRUE(frame->FindMissing().isEmpty());
}

TEST_F(PlayListManagerTest, AListThatCannotBeReadIsNamedAndLeftAlone)
{
    const QString good = List(At(9, 0), {tmp.filePath(u"gone.wav"_s), Audio(u"a.wav"_s)});
    const QString bad = day + u"10-00-00.jpl"_s;
    // The header and the entry both hold invalid times, yet the file still shows as a row.
    const QByteArray garbage = test::Cp1251Lines({u"Version=2"_s, u"[Header]"_s, u"StartDate=14.12.2026"_s,
                                                  u"StartTime=xx:yy"_s, u"[Files]"_s,
                                                  u"Count=1"_s, u"Path=gone.wav"_s, u"Time=zz"_s});
    test::PutBytes(bad, garbage);
    Show(true);
    ASSERT_EQ(frame->Model()->rowCount(), 2);
    const TListCommandResult r = frame->PurgeMissing(frame->AllFiles());
    ASSERT_FALSE(r.Errors.isEmpty());
    EXPECT_TRUE(r.Errors.join(u' ').contains(u"10-00-00.jpl"_s));
    // Purging names the bad file and leaves its bytes alone, while the good list is still purged.
    EXPECT_EQ(test::FileBytes(bad), garbage) << "a list read only in part is not written back";
    EXPECT_EQ(Read(good).Files.size(), 1);
    // Deleted behind the frame's back: a clear message, no crash.
    QFile::remove(good);
    const TListCommandResult again = frame->ToggleAutoStart({good});
    EXPECT_EQ(again.Done, 0);
    EXPECT_TRUE(again.Errors.join(u' ').contains(u"09-00-00.jpl"_s));
}

TEST_F(PlayListManagerTest, DeleteClearAndTimedStart)
{
    const QString a = List(At(9, 0), {Audio(u"a.wav"_s)});
    const QString b = List(At(10, 0), {});
    Show(true);
    QSignalSpy changed(frame.get(), &TListContainer::listsChanged);

    // The list was written with AutoStart on, so one toggle switches it off.
    EXPECT_EQ(frame->ToggleAutoStart({a}).Done, 1);
    EXPECT_FALSE(Read(a).AutoStart);
    EXPECT_EQ(Read(a).Files.size(), 1) << "only the header is rewritten";
    EXPECT_EQ(Cell(0, 0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(frame->Model()->index(0, 0).data(TextRgbRole).toUInt(), kRgbSwitchedOffText);

    // The No answer makes Clear do nothing. The question is still recorded.
    ui.answers = {mrNo};
    EXPECT_EQ(frame->Clear(ui).Done, 0);
    EXPECT_EQ(ui.asked, QStringList{u"Вы уверены, что хотите очистить весь список?"_s});
    EXPECT_EQ(frame->Model()->rowCount(), 2);

    EXPECT_EQ(frame->Delete({b}).Done, 1);
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(frame->Clear(ui).Done, 1);
    EXPECT_EQ(frame->Model()->rowCount(), 0);
    // Three changes emit one signal each: toggle, delete and the confirmed clear. The declined
    // clear emits none.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(PlayListManagerTest, EditingTheStartTimeRenamesTheListOrCopiesIt)
{
    const QString original = List(At(9, 0), {Audio(u"a.wav"_s)});
    // The first round renames the 09:00 list to 11:00, and the second copies it to 12:00.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "rename");
        TPlayListSaveRequest request;
        request.Mode = pdmEdit;
        request.Folder = day;
        request.Old = Read(original);
        request.Old.FileName = original;
        request.Record = request.Old;
        request.Record.StartTime = copy ? At(12, 0) : At(11, 0);
        request.Record.Description = u"moved"_s;
        request.Copy = copy;
        QString error;
        ASSERT_EQ(SavePlayListProperties(request, ListEnv(root), ui, &error), TSaveOutcome::Saved) << error.toStdString();
        const QString renamed = MakePlayListFileName(day, ltJin, request.Record.StartTime);
        EXPECT_EQ(request.Record.FileName, renamed);
        EXPECT_EQ(Read(renamed).Description, u"moved"_s);
        EXPECT_EQ(Read(renamed).Files.size(), 1) << "unedited entries are kept";
        EXPECT_EQ(QFileInfo::exists(original), copy);
        // Renaming removed the source, so it is written again for the copy round.
        if (!copy) // the copy round starts from the same source again
            List(At(9, 0), {Audio(u"a.wav"_s)});
    }
}

TEST_F(PlayListManagerTest, AMoveOntoAnotherListThatCannotBeWrittenKeepsBothLists)
{
    struct Case
    {
        const char *name;
        QString description;
        bool fullDisk;
    };
    // Each case makes the write of the joined list fail: once through a title and once through a
    // write fault.
    for (const Case &c : {Case{"a title Windows-1251 cannot hold", u"Café Noël"_s, false},
                          Case{"a full disk", u"moved"_s, true}}) {
        SCOPED_TRACE(c.name);
        // Both lists are written fresh each round, so the byte comparisons start from known files.
        const QString moved = List(At(9, 0), {Audio(u"a.wav"_s)});
        const QString there = List(At(10, 0), {Audio(u"b.wav"_s), Audio(u"c.wav"_s)});
        const QByteArray movedBytes = test::FileBytes(moved);
        const QByteArray thereBytes = test::FileBytes(there);
        TPlayListSaveRequest request;
        request.Mode = pdmEdit;
        request.Folder = day;
        request.Old = Read(moved);
        request.Old.FileName = moved;
        request.Record = request.Old;
        // 10:00 is the start of "there", so saving targets an existing list.
        request.Record.StartTime = At(10, 0);
        request.Record.Description = c.description;
        // Yes to replacing, so the failure comes from writing and not from a refusal.
        ui.answers = {mrYes};
        if (c.fullDisk)
            SetAtomicWriteFault(AtomicFault::Write, 1);
        QString error;
        EXPECT_EQ(SavePlayListProperties(request, ListEnv(root), ui, &error), TSaveOutcome::Failed);
        // The fault is reset right after the call, before any check can stop the round, so later
        // writes are not affected.
        SetAtomicWriteFault(AtomicFault::Write, 0);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(test::FileBytes(moved), movedBytes);
        EXPECT_EQ(test::FileBytes(there), thereBytes);
    }
}

TEST_F(PlayListManagerTest, ANewListOverAnExistingOneNeedsAYes)
{
    const QString existing = List(At(9, 0), {Audio(u"a.wav"_s)});
    const QByteArray before = test::FileBytes(existing);
    TPlayListSaveRequest request;
    request.Mode = pdmNew;
    request.Folder = day;
    // Uses the frame's defaults for a new list, then sets the type and a start that clashes with
    // the existing list.
    request.Record = frame->NewListRecord();
    request.Record.ListType = ltJin;
    request.Record.StartTime = At(9, 0);
    // Marks the entries as edited, so request.Entries becomes the new list's content.
    request.EntriesEdited = true;
    TFileItem e;
    InitFileItem(e);
    e.Path = Audio(u"b.wav"_s);
    e.Time = FromSeconds(30);
    request.Entries = {e};
    // No gives Declined after one question, and the file keeps its bytes.
    ui.answers = {mrNo};
    EXPECT_EQ(SavePlayListProperties(request, ListEnv(root), ui), TSaveOutcome::Declined);
    EXPECT_EQ(ui.asked, QStringList{u"Лист с таким временем начала уже существует. Заменить?"_s});
    EXPECT_EQ(test::FileBytes(existing), before);

    ASSERT_EQ(SavePlayListProperties(request, ListEnv(root), ui), TSaveOutcome::Saved);
    const TPlayListRec saved = Read(existing);
    ASSERT_EQ(saved.Files.size(), 1);
    EXPECT_EQ(saved.Files[0].Path, e.Path);
    EXPECT_TRUE(SameTime(saved.FilesTime, FromSeconds(30)));
    EXPECT_TRUE(SameTime(saved.StartDate, date));
}

TEST_F(PlayListManagerTest, CopyAndMoveGoToTheOtherDaysTimeTable)
{
    const QString a = List(At(9, 0), {Audio(u"a.wav"_s)});
    const QString b = List(At(10, 0), {});
    Show(true);
    const double next = Day(2026, 12, 15);
    const QString nextDay = TimeTableFolderFor(root, next);

    // A copy to the next day leaves the source, gives the copy the new StartDate, and creates that
    // day's TimeTable.ini counting one list.
    EXPECT_EQ(frame->CopyMove({a}, false, 0, next, ui).Done, 1);
    const QString copied = MakePlayListFileName(nextDay, ltJin, At(9, 0));
    EXPECT_TRUE(QFileInfo::exists(a));
    TPlayListRec rec = Read(copied);
    EXPECT_TRUE(SameTime(rec.StartDate, next));
    EXPECT_EQ(rec.Files.size(), 1);
    const TTimeTableRec table = ReadTimeTableInfo(nextDay + u"TimeTable.ini"_s);
    EXPECT_TRUE(SameTime(table.Date, next));
    EXPECT_EQ(table.ListCount, 1);

    // Moving onto a list that is already there asks first; No keeps both.
    List(At(10, 0), {Audio(u"x.wav"_s)}, ltJin, next, nextDay);
    ui.answers = {mrNo};
    EXPECT_EQ(frame->CopyMove({b}, true, 0, next, ui).Done, 0);
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(Read(MakePlayListFileName(nextDay, ltJin, At(10, 0))).Files.size(), 1);
    // Once the move goes ahead, the target takes b's content (no entries), the source is gone, and
    // the next day counts two lists.
    EXPECT_EQ(frame->CopyMove({b}, true, 0, next, ui).Done, 1);
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(Read(MakePlayListFileName(nextDay, ltJin, At(10, 0))).Files.size(), 0);
    EXPECT_EQ(ReadTimeTableInfo(nextDay + u"TimeTable.ini"_s).ListCount, 2);

    // Onto its own day nothing happens: a move must not delete what it wrote.
    const TListCommandResult same = frame->CopyMove({a}, true, 0, date, ui);
    EXPECT_EQ(same.Done, 0);
    EXPECT_TRUE(QFileInfo::exists(a));
    // A weekday alone goes to that weekday's folder (lists do not store their weekday).
    EXPECT_EQ(frame->CopyMove({a}, false, 5, 0, ui).Done, 1);
    rec = Read(MakePlayListFileName(root + WeekDayNames()[4] + u'/', ltJin, At(9, 0)));
    EXPECT_EQ(rec.StartDate, 0);
    EXPECT_EQ(rec.Files.size(), 1);
}

TEST_F(PlayListManagerTest, UndoRestoresSavedFilesInsideTheFolderOnly)
{
    // The list is kept as an .undo file and then removed, as if a change had replaced it.
    const QString list = List(At(9, 0), {});
    const QString saved = day + u"09-00-00.jpl.undo"_s;
    ASSERT_TRUE(QFile::copy(list, saved));
    QFile::remove(list);
    const QString stray = day + u"stray.undo"_s;
    test::PutText(stray, u"x"_s);
    const QString outside = tmp.filePath(u"outside.undo"_s);
    test::PutText(outside, u"keep"_s);
    test::PutText(UndoListFile(root), list + u" -> "_s + saved + u"\r\n -> "_s + stray + u"\r\n"_s
                                          + tmp.filePath(u"victim.txt"_s) + u" -> "_s + outside + u"\r\n"_s);
    Show(true);
    const TListCommandResult r = frame->Undo();
    // Two lines are carried out: the list is restored and the stray file is removed. The third
    // gives the single error. The undo file is removed afterwards.
    EXPECT_EQ(r.Done, 2);
    EXPECT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(list));
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(QFileInfo::exists(outside)) << "a path outside the time-table folder is not followed";
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(u"victim.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(UndoListFile(root)));
    EXPECT_EQ(frame->Model()->rowCount(), 1);
}

// A progress that asks to stop after @p after positions.
class TStoppingProgress : public TProgress
{
public:
    explicit TStoppingProgress(int after) : m_after(after) {}
    void SetTitle(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetMax(int) override {}
    void SetPosition(int position) override { m_position = position; }
    void StepBy(int delta) override { m_position += delta; }
    // Cancelled once the position reaches after, so after = 0 stops before the first step.
    bool Cancelled() const override { return m_position >= m_after; }

private:
    int m_after;
    int m_position = 0;
};

class TStoppingInteraction : public TSilentInteraction
{
public:
    // Large enough that the position never reaches it in these tests.
    int after = 1 << 30;
    std::unique_ptr<TProgress> StartProgress(bool, bool) override
    {
        return std::make_unique<TStoppingProgress>(after);
    }
};

TEST_F(PlayListManagerTest, PlayTimesAreMeasuredAgainAndACancelKeepsEveryList)
{
    // Each list claims 10 s per entry. Real lengths are 2 s and 3 s, and one entry has no file.
    const QString a = List(At(9, 0), {Audio(u"two.wav"_s, 2), tmp.filePath(u"gone.wav"_s)});
    const QString b = List(At(10, 0), {Audio(u"three.wav"_s, 3)});
    const QByteArray aBefore = test::FileBytes(a);
    Show(true);
    TStoppingInteraction stopping;
    stopping.after = 0;
    // The measuring is cancelled at once: no list is counted and the file keeps its bytes.
    EXPECT_EQ(frame->MeasurePlayTimes(stopping).Done, 0);
    EXPECT_EQ(test::FileBytes(a), aBefore) << "a cancelled measuring changes nothing";

    TStoppingInteraction patient;
    EXPECT_EQ(frame->MeasurePlayTimes(patient).Done, 2);
    const TPlayListRec rec = Read(a);
    EXPECT_EQ(SecondsOf(rec.Files[0].Time), 2);
    EXPECT_EQ(rec.Files[1].Time, 0) << "a missing file measures 0";
    // 2 s + 0 s for the missing file, so 2 s in all.
    EXPECT_TRUE(SameTime(rec.FilesTime, FromSeconds(2)));
    EXPECT_TRUE(SameTime(Read(b).FilesTime, FromSeconds(3)));
}

TEST_F(PlayListManagerTest, FolderListsAreFilledFromTheirSources)
{
    const QString source = tmp.filePath(u"music/"_s);
    // One file sits at the top and one in sub/. The .doc file is the one the test expects to be
    // left out.
    test::PutBytes(source + u"one.wav"_s, Wav(1));
    test::PutBytes(source + u"sub/two.wav"_s, Wav(2));
    test::PutText(source + u"notes.doc"_s, u"x"_s);
    TPlayListRec rec;
    InitPlayListRec(rec);
    rec.ListType = ltMus;
    rec.StartTime = At(9, 0);
    rec.StartDate = date;
    rec.FilesType = ftFolders;
    rec.FileTimeRead = true;
    rec.FolderPaths = {{source, true, 0}};
    const QString file = MakePlayListFileName(day, ltMus, At(9, 0));
    ASSERT_TRUE(WritePlayList(file, rec, root));
    Show(true);
    const TListCommandResult r = frame->UpdateFromSources({file}, ui);
    EXPECT_EQ(r.Done, 1);
    const TPlayListRec filled = Read(file);
    // Both WAVE files are taken, the one in sub/ included. The folder count becomes 2 and
    // FilesTime 1 s + 2 s = 3 s.
    ASSERT_EQ(filled.Files.size(), 2);
    EXPECT_EQ(filled.FolderPaths[0].Count, 2);
    EXPECT_TRUE(SameTime(filled.FilesTime, FromSeconds(3)));
}

TEST_F(PlayListManagerTest, TheTimeTableIsCountedAgainAndAnUnreadableInfoIsNotRewritten)
{
    List(At(9, 0), {});
    List(At(10, 0), {});
    // Recounting sets ListCount to 2 and keeps the rest of the info, such as the description.
    ASSERT_TRUE(RecountTimeTable(day, ListEnv(root)));
    const TTimeTableRec table = ReadTimeTableInfo(day + u"TimeTable.ini"_s);
    EXPECT_EQ(table.ListCount, 2);
    EXPECT_EQ(table.Description, u"Day"_s);

    const QString broken = tmp.filePath(u"broken/"_s);
    test::PutText(broken + u"TimeTable.ini"_s, u"[TimeTable]\r\nDate=not a date\r\n"_s);
    QString error;
    EXPECT_FALSE(RecountTimeTable(broken, ListEnv(root), &error));
    EXPECT_FALSE(error.isEmpty());
    // The unreadable info file is left exactly as it was.
    EXPECT_EQ(test::FileText(broken + u"TimeTable.ini"_s), u"[TimeTable]\r\nDate=not a date\r\n"_s);
    // A folder that is not there: an error, no crash, nothing created.
    EXPECT_FALSE(RecountTimeTable(tmp.filePath(u"nowhere/"_s), ListEnv(root), &error));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(u"nowhere"_s)));
}

} // namespace
