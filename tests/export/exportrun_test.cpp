// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportrun.h"
#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Remembers what the run told the user.
class RecordingUi : public TSilentInteraction
{
public:
    QStringList Notices;
    // Keeps each informing text in order and ignores its kind, so tests can compare the exact
    // messages of a run.
    void Inform(const QString &text, TMessageKind) override { Notices.append(text); }
};

// Creates any missing parent folders, then writes "old", so the file exists with content that a
// later check can tell apart.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("old");
}

class ExportRunTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TExportFormats formats;
    TExportSettings settings;
    RecordingUi ui;
    QString program;

    void SetUp() override
    {
        // The program folder ends in a slash, so program + "List" and similar paths join by
        // concatenation.
        program = tmp.filePath(QStringLiteral("P")) + u'/';
        QDir().mkpath(program + QStringLiteral("List"));
        // The shipped formats are used. The tests below pick from them by caption, or replace them
        // outright.
        formats = LoadExportFormats(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats"));
        ASSERT_FALSE(formats.isEmpty());
        // The target "List" is relative; the tests find its files under the program folder.
        settings.ProDir = QStringLiteral("List");
        settings.TypeIndex = IndexOf(QStringLiteral("Castrel: собственный"));
    }

    // Returns the first format whose caption starts with the given text, or -1 if none does.
    int IndexOf(const QString &captionStart) const
    {
        for (int i = 0; i < formats.size(); ++i)
            if (formats[i].Caption.startsWith(captionStart))
                return i;
        return -1;
    }

    // A time table folder with lists starting at the given moments (days).
    QString TimeTable(const QString &name, const QList<double> &starts)
    {
        // Each time table is a folder under tmp/TimeTable with a trailing slash.
        const QString folder = tmp.filePath(QStringLiteral("TimeTable/") + name) + u'/';
        for (double start : starts) {
            TPlayListRec r;
            InitPlayListRec(r);
            r.ListType = 3;
            // The whole part of a start is the date and the fraction is the time. For example, day
            // + 8.0 / 24 gives a list named 08-00-00 with the list extension, as later checks
            // show.
            r.StartDate = std::floor(start);
            r.StartTime = start - std::floor(start);
            TFileItem f;
            InitFileItem(f);
            f.Path = QStringLiteral("/ads/spot.mp3");
            // Each list holds one 30-second spot, written as a fraction of a day.
            f.Time = 30.0 / 86400;
            r.Files = {f};
            EXPECT_TRUE(WritePlayList(MakePlayListFileName(folder, r.ListType, r.StartTime), r, QString()));
        }
        return folder;
    }
};

} // namespace

TEST_F(ExportRunTest, NewOnlySkipsListsWhoseTimeHasCome)
{
    // Now is 10:00 on 2024-05-01. The two lists start one minute before and one minute after.
    const double now = DateToDays(QDate(2024, 5, 1)) + 10.0 / 24;
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {now - 60.0 / 86400, now + 60.0 / 86400});
    settings.ExportNewOnly = true;
    TExportRun run(formats, settings, program, ui);
    // SetNow fixes the run's clock, so "has come" is judged against this moment and not the real
    // time.
    run.SetNow(now);
    // false marks a run started by the user, which ends with the "exported" notice checked below.
    const TExportOutcome out = run.ExportTimeTables({tt}, false);
    EXPECT_EQ(out.Count, 1);
    ASSERT_EQ(out.Written.size(), 1);
    EXPECT_TRUE(out.Written[0].contains(QStringLiteral("10-01-00")));
    EXPECT_EQ(ui.Notices, QStringList{QStringLiteral("Экспортировано плейлистов: 1\r\n")});
}

TEST_F(ExportRunTest, ClearListsDeletesOldListsOnceAndOnlyInTheTarget)
{
    const QString ext = ListTypeExt(3);
    // Only files with the list extension in the target are to be cleared. keep.txt and the
    // same-named file in Elsewhere must survive.
    Touch(program + QStringLiteral("List/old") + ext);
    Touch(program + QStringLiteral("List/keep.txt"));
    Touch(program + QStringLiteral("Elsewhere/old") + ext);
    settings.ClearLists = true;
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24, day + 9.0 / 24});
    TExportRun run(formats, settings, program, ui);
    // A single time table is exported through ExportTimeTable. Both of its lists are counted and
    // appear in List.
    const TExportOutcome out = run.ExportTimeTable(tt);
    EXPECT_EQ(out.Count, 2);
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("List/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("Elsewhere/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/08-00-00") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/09-00-00") + ext));

    // With a copy folder, the copy gets the same lists and its old ones go too.
    Touch(program + QStringLiteral("Copy/old") + ext);
    settings.CopyDir = program + QStringLiteral("Copy");
    // A new run object is made, so the changed settings, now with CopyDir, take effect.
    TExportRun withCopy(formats, settings, program, ui);
    EXPECT_EQ(withCopy.ExportTimeTable(tt).Count, 2);
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("Copy/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("Copy/09-00-00") + ext));
}

TEST_F(ExportRunTest, TotalsAndMissingTarget)
{
    const double day = DateToDays(QDate(2024, 5, 1));
    // Time table a has one list and b has two, while the folder named empty has none. The total of
    // 3 comes from a and b alone.
    const QString a = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24});
    const QString b = TimeTable(QStringLiteral("2024-05-02"), {day + 1 + 8.0 / 24, day + 1 + 9.0 / 24});
    const QString empty = tmp.filePath(QStringLiteral("TimeTable/2024-05-03"));
    QDir().mkpath(empty);
    settings.FileNameIndex = 1; // date and time: the days do not share names
    TExportRun run(formats, settings, program, ui);
    EXPECT_EQ(run.ExportTimeTables({a, b, empty}, false).Count, 3);
    EXPECT_EQ(ui.Notices.last(), u"Экспортировано плейлистов: 3\r\n");

    ui.Notices.clear();
    // An automatic run (true) adds no notice, even with a count of 0.
    EXPECT_EQ(TExportRun(formats, settings, program, ui).ExportTimeTables({empty}, true).Count, 0);
    EXPECT_TRUE(ui.Notices.isEmpty()); // automatic runs report nothing

    // A target folder that does not exist sets TargetMissing. The run writes nothing and gives the
    // user exactly one notice.
    settings.ProDir = QStringLiteral("NoSuchFolder");
    TExportRun missing(formats, settings, program, ui);
    const TExportOutcome out = missing.ExportTimeTables({a, b}, false);
    EXPECT_TRUE(out.TargetMissing);
    EXPECT_EQ(out.Count, 0);
    ASSERT_EQ(ui.Notices.size(), 1);
    EXPECT_TRUE(ui.Notices[0].startsWith(u"Не удается найти каталог для экспорта:\r\n"));
}

namespace {

// An unreadable file gives an empty array, the same as an empty file.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Names(const QString &folder)
{
    // Lists only files, sorted by name. Subfolders such as List/2024-05-01 never show up in its
    // result.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The target, the copy folder and the time tables must stay apart: exporting
// with "clear" into the time-table folder once emptied the very lists it exported.
TEST_F(ExportRunTest, OverlappingFoldersAreRefusedBeforeAnythingIsTouched)
{
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24, day + 9.0 / 24});
    const QString ttRoot = tmp.filePath(QStringLiteral("TimeTable"));
    const QStringList before = Names(tt);
    settings.ClearLists = true;
    settings.FileNameIndex = 2; // date folder + start time
    settings.TimeTableFolder = ttRoot;
    // Copy exists, so only the overlap, and not a missing folder, can cause the refusals below.
    QDir().mkpath(program + QStringLiteral("Copy"));
    const struct
    {
        const char *what;
        QString target;
        QString copy;
    } cases[] = {
        {"target is the time-table folder", ttRoot, {}},
        {"target inside the time-table folder", tt, {}},
        {"target holds the time-table folder", tmp.path(), {}},
        {"copy is the time-table folder", program + QStringLiteral("List"), ttRoot},
        {"copy is the target", program + QStringLiteral("List"), program + QStringLiteral("List/")},
        {"copy inside the target", program + QStringLiteral("List"), program + QStringLiteral("List/2024-05-01")},
    };
    for (const auto &c : cases) {
        ui.Notices.clear();
        settings.ProDir = c.target;
        settings.CopyDir = c.copy;
        // The dated subfolder is made again for each case, so the check that it holds no files is
        // meaningful.
        QDir().mkpath(program + QStringLiteral("List/2024-05-01"));
        TExportRun run(formats, settings, program, ui);
        const TExportOutcome out = run.ExportTimeTables({tt}, false);
        EXPECT_FALSE(out.Error.isEmpty()) << c.what;
        EXPECT_TRUE(out.Error.contains(u"не должны быть вложены друг в друга")) << c.what << out.Error.toStdString();
        EXPECT_EQ(out.Count, 0) << c.what;
        EXPECT_TRUE(ui.Notices.isEmpty()) << c.what; // no "exported: N" after a refusal
        // The time table keeps exactly the files it had, so nothing was cleared from it.
        EXPECT_EQ(Names(tt), before) << c.what;
        EXPECT_TRUE(Names(program + QStringLiteral("List/2024-05-01")).isEmpty()) << c.what;
    }
}

// Several time tables in one run: old lists are cleared once, before the first
// new one, and the count is what the target holds at the end.
TEST_F(ExportRunTest, SeveralTimeTablesClearOnceAndCountWhatIsLeft)
{
    const QString ext = ListTypeExt(3);
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString a = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24, day + 9.0 / 24});
    const QString b = TimeTable(QStringLiteral("2024-05-02"), {day + 1 + 8.0 / 24, day + 1 + 9.0 / 24});
    settings.ClearLists = true;
    const struct
    {
        int variant;
        int onDisk; // hh-nn-ss names: the second day replaces the first
    } cases[] = {{0, 2}, {1, 4}};
    for (const auto &c : cases) {
        // List is emptied and given one old list each pass, so ClearLists always has something to
        // delete.
        QDir(program + QStringLiteral("List")).removeRecursively();
        Touch(program + QStringLiteral("List/old") + ext);
        settings.FileNameIndex = c.variant;
        TExportRun run(formats, settings, program, ui);
        const TExportOutcome out = run.ExportTimeTables({a, b}, false);
        EXPECT_TRUE(out.Error.isEmpty()) << out.Error.toStdString();
        const QStringList onDisk = Names(program + QStringLiteral("List"));
        EXPECT_EQ(onDisk.size(), c.onDisk) << c.variant << onDisk.join(u' ').toStdString();
        EXPECT_FALSE(onDisk.contains(QStringLiteral("old") + ext));
        // The reported count equals the files left in the target, not the number of write
        // operations.
        EXPECT_EQ(out.Count, c.onDisk) << c.variant;
        EXPECT_EQ(ui.Notices.last(), QStringLiteral("Экспортировано плейлистов: %1\r\n").arg(c.onDisk));
    }
}

// A template that cannot be read or applied never touches its target, and the
// run says which template and why.
TEST_F(ExportRunTest, BrokenTemplatesLeaveTheTargetAsItWas)
{
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24});
    // The log is refilled before each case. The template targets it, so any write, even a failed
    // one, would change its bytes.
    const QString log = program + QStringLiteral("List/air.log");
    const QByteArray logBytes = "first line\r\n## lists\r\nlast line of the old log\r\n";
    const struct
    {
        const char *what;
        QByteArray xml;
        const char *says; // in Error, or in Problems when the list is only left out
        bool stops;
    } cases[] = {
        {"literal > in the mark",
         "<export info=\"Log\"><filename><str value=\"air.log\"/></filename><mark><str value=\"## > lists\"/></mark>"
         "<file><field id=\"FileName\"/></file></export>",
         "нельзя использовать", true},
        {"line break in the file name",
         "<export info=\"Log\"><filename><str value=\"air\"/><br/><str value=\".log\"/></filename>"
         "<file><field id=\"FileName\"/></file></export>",
         "перевод строки", true},
        {"root is not export", "<report info=\"Log\"><filename><str value=\"air.log\"/></filename></report>",
         "нельзя использовать", true},
        {"mark line missing in the target",
         "<export info=\"Log\"><filename><str value=\"air.log\"/></filename><mark><str value=\"## other\"/></mark>"
         "<file><field id=\"FileName\"/></file></export>",
         "## other", false},
    };
    for (const auto &c : cases) {
        QDir(program + QStringLiteral("List")).removeRecursively();
        QDir().mkpath(program + QStringLiteral("List"));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(logBytes);
        f.close();
        const QString file = tmp.filePath(QStringLiteral("export_broken.xml"));
        QFile t(file);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(c.xml);
        t.close();
        // The format is built directly, not loaded, so templates that LoadExportFormats might
        // refuse still reach the run.
        TExportFormats broken = {{file, {QStringLiteral("Default")}, QStringLiteral("Log")}};
        ui.Notices.clear();
        TExportRun run(broken, settings, program, ui);
        const TExportOutcome out = run.ExportTimeTables({tt}, false);
        // The log keeps its exact bytes, and List holds nothing but air.log.
        EXPECT_EQ(Bytes(log), logBytes) << c.what;
        EXPECT_EQ(Names(program + QStringLiteral("List")), QStringList{QStringLiteral("air.log")}) << c.what;
        EXPECT_EQ(out.Count, 0) << c.what;
        const QString said = c.stops ? out.Error : out.Problems.join(u'\n');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.what << " said: " << said.toStdString();
        if (c.stops) {
            EXPECT_TRUE(out.Error.contains(QStringLiteral("export_broken.xml"))) << c.what;
        }
    }
}

// A list whose date cannot be read stops its time table before anything of it
// is written; a copy that fails stops the run; no template at all exports nothing.
TEST_F(ExportRunTest, UnreadableListsFailedCopiesAndNoTemplate)
{
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24, day + 9.0 / 24});
    const QString second = tt + QStringLiteral("09-00-00") + ListTypeExt(3);
    const QByteArray good = Bytes(second);
    {
        QByteArray bad = good;
        // 31.02.2024 is not a real date, so the 09:00 list cannot be read.
        bad.replace("StartDate=01.05.2024", "StartDate=31.02.2024");
        ASSERT_NE(bad, good);
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
    }
    TExportRun run(formats, settings, program, ui);
    const TExportOutcome unreadable = run.ExportTimeTables({tt}, false);
    EXPECT_TRUE(unreadable.Error.contains(QStringLiteral("09-00-00"))) << unreadable.Error.toStdString();
    // Even the readable 08:00 list was not written, so every list is checked before any is
    // exported.
    EXPECT_TRUE(Names(program + QStringLiteral("List")).isEmpty());
    {
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The good bytes are put back so that the next run fails only through the copy.
        f.write(good);
    }

    // The second atomic write of the run is the copy of the first list.
    QDir().mkpath(program + QStringLiteral("Copy"));
    settings.CopyDir = program + QStringLiteral("Copy");
    // The fault is set to hit the second atomic write. It is cleared with count 0 right after the
    // run, before any other write.
    SetAtomicWriteFault(AtomicFault::Write, 2);
    const TExportOutcome copyFailed = TExportRun(formats, settings, program, ui).ExportTimeTables({tt}, false);
    SetAtomicWriteFault(AtomicFault::Write, 0);
    EXPECT_TRUE(copyFailed.Error.contains(QStringLiteral("Copy"))) << copyFailed.Error.toStdString();
    // The copy folder stays empty after the failed copy.
    EXPECT_TRUE(Names(program + QStringLiteral("Copy")).isEmpty());

    ui.Notices.clear();
    // With no formats at all, the run reports 0 exported lists and no error.
    const TExportOutcome none = TExportRun({}, settings, program, ui).ExportTimeTables({tt}, false);
    EXPECT_TRUE(none.Error.isEmpty());
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(ui.Notices, QStringList{QStringLiteral("Экспортировано плейлистов: 0\r\n")});
}
