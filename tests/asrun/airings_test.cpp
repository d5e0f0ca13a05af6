// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/airings.h"
#include "asrun/importformat.h"
#include "asrun/matching.h"
#include "asrun/simulateplayer.h"

#include "database/cardfile.h"
#include "database/startup.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "media/wavheader.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"
#include "scheduling/timetablecreate.h"

#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace spotrel {
namespace {

// Day is a date as the day count DateToDays gives it. Secs turns seconds into the unit of lengths
// and moments; the reader test below multiplies a length by 86400 × 1000 to get milliseconds.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
double Secs(double s) { return FromSeconds(s); }

void WriteWav(const QString &path, int seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    // The byte count is seconds × 8000, with 8000 passed as the second argument. The jingles then
    // take the planned 3 and 2 seconds: the spots in the 08:00 break start at 08:00:03, and the
    // closing jingle at 08:00:48.
    test::PutBytes(path, MonoPcm8Wav(QByteArray(qsizetype(seconds) * 8000, char(0x80)), 8000));
}

TEST(AiringId, StableShortAndDistinctForEveryPartOfTheKey)
{
    // Key fields: card, day, break start 08:30:00, order 2, file 1.
    const TAiringKey base{QStringLiteral("Клиенты\\Весна.card"), Day(2025, 4, 10), Secs(8 * 3600 + 30 * 60), 2, 1};
    const QString id = AiringId(base);
    // The expected tail "-20250410-083000-2-1" is 20 characters long, so the other 8 of the 28
    // form the leading digest.
    EXPECT_EQ(id.size(), 28) << id.toStdString();
    EXPECT_TRUE(id.endsWith(QStringLiteral("-20250410-083000-2-1"))) << id.toStdString();
    EXPECT_TRUE(IsAiringIdText(id));
    // The same plan generated again: the same id, whatever the slashes and letter case of the card.
    TAiringKey same = base;
    same.Card = QStringLiteral("клиенты/ВЕСНА.card");
    // Adding 0.4 day moves the moment but not the day, so the id depends only on the whole day.
    same.Date += 0.4; // a moment of the day names the same day
    EXPECT_EQ(AiringId(same), id);

    QSet<QString> seen{id};
    // Five copies of the base key, each with one field changed: card, day, break start by one
    // second, order, and file.
    QList<TAiringKey> others(5, base);
    others[0].Card = QStringLiteral("Клиенты\\Лето.card");
    others[1].Date += 1;
    others[2].BreakStart += Secs(1);
    others[3].Order = 3;
    others[4].FileIndex = 2;
    for (const TAiringKey &k : others) {
        const QString other = AiringId(k);
        EXPECT_FALSE(seen.contains(other)) << other.toStdString();
        // The leading digest alone tells them apart, for logs that cut the id short.
        for (const QString &s : std::as_const(seen))
            EXPECT_NE(s.left(8), other.left(8));
        seen.insert(other);
    }

    // The widest key that can be written still fits the event-id columns of the players.
    const TAiringKey widest{QStringLiteral("x"), Day(9999, 12, 31), Secs(99 * 3600 + 59 * 60 + 59), 999, 999};
    EXPECT_EQ(AiringId(widest).size(), kAiringIdMax);
    // Each case puts one field just outside the range the widest key allows: order or file 0 or
    // 1000, a start of 100 hours or −1 second. Each must give an empty id.
    struct Bad { int order; int file; double start; };
    for (const Bad &b : {Bad{0, 1, 0}, Bad{1000, 1, 0}, Bad{1, 0, 0}, Bad{1, 1000, 0}, Bad{1, 1, Secs(100 * 3600)},
                         Bad{1, 1, -Secs(1)}}) {
        TAiringKey k = base;
        k.Order = b.order;
        k.FileIndex = b.file;
        k.BreakStart = b.start;
        EXPECT_TRUE(AiringId(k).isEmpty()) << b.order << " " << b.file;
    }
}

/// Two cards in one break framed by jingles of known length, the second card with two files.
class DayAiringsTest : public ::testing::Test
{
protected:
    // The temporary folder, and everything created in it, is removed when the fixture ends.
    QTemporaryDir dir;
    TProgramContext context;
    const double d1 = Day(2025, 4, 10);
    TSilentInteraction ui;

    DayAiringsTest()
    {
        // The trailing slash lets the tests append day paths such as "2025-04-10/Airings.ini"
        // directly.
        context.Folders.TimeTableFolder = dir.filePath(QStringLiteral("TT/"));
        QDir().mkpath(context.Folders.TimeTableFolder);
        // Two start times give two breaks, at 08:00 and at 09:00.
        context.Lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
        context.FadeTypes = PlainFadeTypes();
        // Jingle lengths of 3 s and 2 s; the planned moments expected below are built from them.
        WriteWav(dir.filePath(QStringLiteral("jin/open.wav")), 3);
        WriteWav(dir.filePath(QStringLiteral("jin/close.wav")), 2);
        TBlockRec b;
        b.Description = QStringLiteral("Реклама");
        b.BlockAnyTime = true;
        b.StartJinFile = true;
        b.StartJinFileName = dir.filePath(QStringLiteral("jin/open.wav"));
        b.StopJinFile = true;
        b.StopJinFileName = dir.filePath(QStringLiteral("jin/close.wav"));
        ScheduleOf(context).Blocks = {b};
        // Весна (10 s) and Лето (20 s + 15 s) are masked at 08:00, and Осень (7 s) at 09:00.
        addCard(QStringLiteral("Весна.card"), {10}, 1, 8);
        addCard(QStringLiteral("Лето.card"), {20, 15}, 2, 8);
        addCard(QStringLiteral("Осень.card"), {7}, 1, 9);
    }

    void addCard(const QString &name, const QList<int> &seconds, int priority, int hour)
    {
        TCardRec c;
        c.Loaded = true;
        c.Description = QStringLiteral("Карточка ") + name;
        c.Firm = QStringLiteral("Клиент ") + name;
        c.FileName = dir.filePath(QStringLiteral("Ads/")) + name;
        c.RelName = name;
        c.Priority = priority;
        c.Position = kPositionAnywhere;
        for (qsizetype i = 0; i < seconds.size(); ++i) {
            TFileItem f;
            InitFileItem(f);
            // Only paths are made for the audio; no files are written, and the lengths come from
            // f.Time. chopped(5) removes ".card", giving e.g. "audio/Лето-2.mp3".
            f.Path = dir.filePath(QStringLiteral("audio/%1-%2.mp3").arg(name.chopped(5)).arg(i + 1));
            f.Title = QFileInfo(f.Path).completeBaseName();
            f.Time = Secs(seconds.at(i));
            c.Files.append(f);
            c.FilesTime += f.Time;
        }
        // Each card gets one mask entry, at the given hour on d1.
        c.MaskTimes.append({Secs(hour * 3600), d1, false, 0, false, 0});
        NormaliseCard(c);
        context.Cards.Base.append(c);
    }

    // Creates the single day d1, not automatically, with Ask for an existing table and the silent
    // interaction. An empty hook writes no airing file.
    TCreateResult create(const TDayWrittenHook &hook)
    {
        TTimeTableRequest request;
        request.StartDate = request.StopDate = d1;
        return CreateTimeTables(context, request, false, TExistingTimeTable::Ask, ui, hook);
    }

    TDayWrittenHook hook() { return AiringsHook(context); }
};

TEST_F(DayAiringsTest, EverySpotEntryGetsItsAiringBesideTheTimeTable)
{
    const TCreateResult r = create(hook());
    ASSERT_EQ(r.Created.size(), 1);
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join(u'\n').toStdString();
    const QString folder = r.Created.first().Folder;

    TAiringsFile read;
    QStringList problems;
    ASSERT_TRUE(ReadAiringsFile(folder + kAiringsFileName.toString(), &read, &problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_EQ(read.Date, d1);
    // Four airings: Лето's two files are two airings, and neither jingle is one.
    ASSERT_EQ(read.Airings.size(), 4);

    // 08:00 break: opening jingle 3 s, Весна 10 s, Лето 20 s + 15 s, closing jingle; 09:00: Осень after its jingle.
    struct Want { const char *card; int order; int file; int plannedSecond; int length; const char *list; int entry; };
    // Planned seconds worked out from the jingle and spot lengths: Весна at 8:00:00 + 3; Лето file
    // 1 at +3 + 10 = 13; Лето file 2 at 13 + 20 = 33; Осень at 9:00:00 + 3.
    const Want want[] = {
        {"Весна.card", 1, 1, 8 * 3600 + 3, 10, "08-00-00", 1},
        {"Лето.card", 2, 1, 8 * 3600 + 13, 20, "08-00-00", 2},
        {"Лето.card", 2, 2, 8 * 3600 + 33, 15, "08-00-00", 3},
        {"Осень.card", 1, 1, 9 * 3600 + 3, 7, "09-00-00", 1},
    };
    for (qsizetype i = 0; i < 4; ++i) {
        const TAiring &a = read.Airings.at(i);
        const Want &w = want[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.Card, test::U(w.card));
        EXPECT_EQ(a.Client, QStringLiteral("Клиент ") + test::U(w.card));
        EXPECT_EQ(a.Order, w.order);
        EXPECT_EQ(a.FileIndex, w.file);
        EXPECT_EQ(MomentText(a.Planned), MomentText(d1 + Secs(w.plannedSecond)));
        EXPECT_EQ(SecondsOf(a.Length), w.length);
        EXPECT_TRUE(a.List.startsWith(QLatin1String(w.list))) << a.List.toStdString();
        EXPECT_EQ(a.Entry, w.entry); // after the opening jingle
        EXPECT_EQ(QFileInfo(a.File).completeBaseName(),
                  QStringLiteral("%1-%2").arg(test::U(w.card).chopped(5)).arg(w.file));
        // The stored id must equal the id recomputed from the airing's own card, break start,
        // order and file on d1.
        EXPECT_EQ(a.Id, AiringId({a.Card, d1, a.BreakStart, a.Order, a.FileIndex}));
    }

    // The file is Windows-1251 with CR LF, like every other file of the day.
    const QByteArray bytes = test::FileBytes(folder + kAiringsFileName.toString());
    // Checks the exact header bytes: section, date in dd.MM.yyyy, then the count.
    EXPECT_TRUE(bytes.startsWith("[Airings]\r\nDate=10.04.2025\r\nCount=4\r\n"));
    // Cyrillic text is checked against its Windows-1251 bytes, not UTF-8.
    EXPECT_TRUE(bytes.contains(ToCp1251(u"Card=Весна.card\r\n")));

    // The same plan created again gives the same ids.
    const TCreateResult again = create(hook());
    TAiringsFile reread;
    ASSERT_TRUE(ReadAiringsFile(again.Created.first().Folder + kAiringsFileName.toString(), &reread, &problems));
    ASSERT_EQ(reread.Airings.size(), 4);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(reread.Airings.at(i).Id, read.Airings.at(i).Id);
}

/// Every file of the time-table folder but the airing file, by path relative to @p root.
QMap<QString, QByteArray> DayFiles(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == kAiringsFileName)
            continue;
        QByteArray bytes = test::FileBytes(path);
        // The creation stamp is the moment of each run; everything else must agree byte for byte.
        if (QFileInfo(path).fileName() == QLatin1String("TimeTable.ini")) {
            // Removes from "Modified=" up to the CR LF, so only that line's content differs
            // between runs and an empty line remains.
            const qsizetype at = bytes.indexOf("Modified=");
            if (at >= 0)
                bytes.remove(at, bytes.indexOf("\r\n", at) - at);
        }
        // Keys are paths relative to the root, so the two runs can be compared file by file.
        files.insert(QDir(root).relativeFilePath(path), bytes);
    }
    return files;
}

TEST_F(DayAiringsTest, TheDaysOtherFilesAreByteIdenticalWithOrWithoutAirings)
{
    ASSERT_EQ(create({}).Created.size(), 1);
    const QMap<QString, QByteArray> without = DayFiles(context.Folders.TimeTableFolder);
    // With an empty hook, no airing file is written.
    EXPECT_FALSE(QFileInfo::exists(context.Folders.TimeTableFolder + QStringLiteral("2025-04-10/Airings.ini")));

    // The folder is emptied so the second creation starts from the same empty state as the first.
    QDir(context.Folders.TimeTableFolder).removeRecursively();
    QDir().mkpath(context.Folders.TimeTableFolder);
    ASSERT_EQ(create(hook()).Created.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(context.Folders.TimeTableFolder + QStringLiteral("2025-04-10/Airings.ini")));
    const QMap<QString, QByteArray> with = DayFiles(context.Folders.TimeTableFolder);

    EXPECT_EQ(with.keys(), without.keys());
    // The three files are the day's TimeTable.ini and one playlist for each break.
    EXPECT_EQ(with.size(), 3); // TimeTable.ini and two playlists
    for (auto it = without.cbegin(); it != without.cend(); ++it)
        EXPECT_TRUE(with.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST_F(DayAiringsTest, ACreatedDayPlaysIntoALogThatMatchesItsPlan)
{
    const TCreateResult r = create(hook());
    ASSERT_EQ(r.Created.size(), 1);
    TSimDay day;
    QString error;
    // Reads the created day back as a simulated player would see it.
    ASSERT_TRUE(ReadSimDay(r.Created.first().Folder, context.PlayListEnv(), &day, &error)) << error.toStdString();
    EXPECT_EQ(day.Date, d1);
    ASSERT_EQ(day.Planned.size(), 4);
    // the opening and closing jingles of both breaks, at their planned moments
    ASSERT_EQ(day.Others.size(), 4);
    EXPECT_EQ(QFileInfo(day.Others.at(0).File).fileName(), QStringLiteral("open.wav"));
    EXPECT_EQ(MomentText(day.Others.at(0).Start), MomentText(d1 + Secs(8 * 3600)));
    EXPECT_EQ(QFileInfo(day.Others.at(1).File).fileName(), QStringLiteral("close.wav"));
    // The closing jingle follows 3 + 10 + 20 + 15 = 48 seconds after 08:00.
    EXPECT_EQ(MomentText(day.Others.at(1).Start), MomentText(d1 + Secs(8 * 3600 + 48)));

    TImportFormat format;
    ASSERT_TRUE(LoadImportFormat(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ImportFormats/import_csv.xml"), &format, &error));
    TSimOptions clean;
    // With Faults set to 0, the simulated log plays everything as planned.
    clean.Faults = 0;
    const TSimulatedLog log = SimulatePlayer(day.Date, day.Planned, day.Others, TSimLayout::Csv, 1, clean);
    const TAsRunRead read = ReadAsRun(log.Bytes, log.FileName, format);
    // Eight records: the four spots and the four jingles.
    ASSERT_EQ(read.Records.size(), 8);
    QStringList cardFiles;
    for (const TCardRec &c : context.Cards.Base)
        for (const TFileItem &f : c.Files)
            cardFiles.append(f.Path);
    // The paths of every card file are passed to the matcher.
    const TMatchResult m = MatchDay(day.Date, day.Planned, read.Records, cardFiles);
    for (const TAiringOutcome &o : m.Airings) {
        EXPECT_EQ(o.Status, TAiringStatus::Aired);
        // Each planned airing must be found through its id.
        EXPECT_EQ(o.By, TMatchedBy::Id);
    }
    // The first log line is the 08:00 opening jingle, which is not a spot.
    EXPECT_EQ(m.Lines.at(0).Status, TLineStatus::NotASpot);
}

TEST(AiringsFile, ReaderKeepsWhatItCanAndNamesTheRest)
{
    QTemporaryDir dir;
    const QString id1 = AiringId({QStringLiteral("a.card"), Day(2025, 4, 10), Secs(8 * 3600), 1, 1});
    const QString id2 = AiringId({QStringLiteral("b.card"), Day(2025, 4, 10), Secs(8 * 3600), 2, 1});
    const QString id3 = AiringId({QStringLiteral("c.card"), Day(2025, 4, 10), Secs(8 * 3600), 3, 1});
    // The written file holds a good airing with an extra key, a repeat of its header, an airing
    // whose planned moment is 25:00, a header that is not an id, and a good last airing.
    test::PutBytes(dir.filePath(QStringLiteral("Airings.ini")),
                   test::Cp1251Lines(test::Strs({"[Airings]", "Date=10.04.2025", "Count=4",
                                      // a good one, with a key of a later version
                                      qPrintable(u'[' + id1 + u']'), "Card=a.card", "Planned=10.04.2025 08:00:03",
                                      "Length=00:10,500", "Future=1",
                                      // listed twice: the later copy goes
                                      qPrintable(u'[' + id1 + u']'), "Planned=10.04.2025 09:00:00",
                                      // no planned moment
                                      qPrintable(u'[' + id2 + u']'), "Planned=10.04.2025 25:00:00",
                                      "[not an id]", "Card=x",
                                      qPrintable(u'[' + id3 + u']'), "Planned=10.04.2025 08:00:30"})));
    TAiringsFile read;
    QStringList problems;
    ASSERT_TRUE(ReadAiringsFile(dir.filePath(QStringLiteral("Airings.ini")), &read, &problems));
    // Kept: id1 with its first values, and id3. The repeat and id2 are dropped.
    ASSERT_EQ(read.Airings.size(), 2);
    EXPECT_EQ(read.Airings.at(0).Id, id1);
    EXPECT_EQ(MomentText(read.Airings.at(0).Planned), QStringLiteral("10.04.2025 08:00:03"));
    // "00:10,500" reads as 10.5 s, which is 10500 ms.
    EXPECT_EQ(qRound(read.Airings.at(0).Length * 86400 * 1000), 10500);
    EXPECT_EQ(read.Airings.at(1).Id, id3);
    const QString all = problems.join(u'\n');
    // The problems name, by their place in the written file, the repeated header, id2's section
    // and its bad moment, and the non-id header. They also give the count stated against the count
    // read.
    for (const char16_t *expected : {u"строка 9", u"строка 11", u"строка 12", u"строка 13", u"says 4 airings, 2 were read"})
        EXPECT_TRUE(all.contains(QStringView(expected))) << QStringView(expected).toString().toStdString() << "\n"
                                                         << all.toStdString();

    QString error;
    // A missing file returns false and fills in the error text.
    EXPECT_FALSE(ReadAiringsFile(dir.filePath(QStringLiteral("missing.ini")), &read, &problems, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AiringsFile, AValueTheCodePageCannotHoldLeavesTheOldFile)
{
    QTemporaryDir dir;
    TAiring a;
    a.Id = AiringId({QStringLiteral("a.card"), Day(2025, 4, 10), Secs(8 * 3600), 1, 1});
    a.Planned = Day(2025, 4, 10) + Secs(8 * 3600);
    ASSERT_TRUE(WriteAiringsFile(dir.path(), Day(2025, 4, 10), {a}));
    const QByteArray before = test::FileBytes(dir.filePath(QStringLiteral("Airings.ini")));
    // This character has no Windows-1251 code, so the write must fail, name the file in the error,
    // and leave the earlier bytes on disk as they were.
    a.Description = QStringLiteral("\u4e2d");
    QString error;
    EXPECT_FALSE(WriteAiringsFile(dir.path(), Day(2025, 4, 10), {a}, &error));
    EXPECT_TRUE(error.contains(QLatin1String("Airings.ini"))) << error.toStdString();
    EXPECT_EQ(test::FileBytes(dir.filePath(QStringLiteral("Airings.ini"))), before);
}

} // namespace
} // namespace spotrel
