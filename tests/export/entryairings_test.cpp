// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/entryairings.h"
#include "export/exportrun.h"
#include "foundations/textcodec.h"
#include "foundations/userinteraction.h"

#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Builds the list that the airing file below is matched against: a type-3 list at 08:00 (8.0 / 24
// of a day) with three entries at positions 0, 1 and 2. An airing names its entry by that position
// and by its File path, so the order of the three entries matters.
TPlayListRec ThreeEntries()
{
    TPlayListRec r;
    InitPlayListRec(r);
    r.ListType = 3;
    r.StartTime = 8.0 / 24;
    r.Files = {Entry(QStringLiteral("/jin/open.wav"), QStringLiteral("open"), 3),
               Entry(QStringLiteral("/ads/0042.mp3"), QStringLiteral("a"), 10),
               Entry(QStringLiteral("/ads/0043.mp3"), QStringLiteral("b"), 20)};
    // FilesCount is kept equal to the size of Files by hand.
    r.FilesCount = 3;
    return r;
}

// Flattens airings to their AiringId values in order. An entry without an airing shows as an empty
// string, so a whole result can be compared with one QStringList.
QStringList Ids(const TEntryAirings &airings)
{
    QStringList ids;
    for (const TEntryAiring &a : airings)
        ids.append(a.AiringId);
    return ids;
}

} // namespace

TEST(DayAirings, ReadsTheAiringsOfEachEntryAndPassesOverTheRest)
{
    // The temporary folder starts with no Airings.ini, which is the first case tested.
    QTemporaryDir dir;
    TDayAirings day;
    QString error;
    // A day without an airing file has none, and that is no problem.
    EXPECT_TRUE(day.Read(dir.path(), &error));
    EXPECT_TRUE(day.IsEmpty());
    // Even with nothing read, ForList gives one airing per entry. QStringList(3) is three empty
    // ids, one for each entry of ThreeEntries.
    EXPECT_EQ(Ids(day.ForList(QStringLiteral("08-00-00.jpl"), ThreeEntries())), QStringList(3));

    test::PutBytes(dir.filePath(QStringLiteral("Airings.ini")), test::Cp1251Lines(test::Strs({
        // the file's own section names no airing, whatever keys it holds
        "[Airings]", "Date=10.04.2025", "Count=5", "List=08-00-00.jpl", "Entry=0", "File=/jin/open.wav",
        "[A-1]", "Card=Клиенты\\0042.card", "Client=ООО «Весна»", "Description=Весна; 10 с", "List=08-00-00.JPL",
        "Entry=1", "File=\\ADS\\0042.mp3", "Future=1",
        "[A-1]", "List=08-00-00.jpl", "Entry=2", "File=/ads/0043.mp3",    // a repeated id
        "[A-2]", "Card=x.y.card", "List=08-00-00.jpl", "Entry=2", "File=/ads/0043.mp3",
        "[A-3]", "List=08-00-00.jpl", "Entry=2", "File=/ads/0043.mp3",    // the same entry again
        "[A-4]", "List=08-00-00.jpl", "Entry=x", "File=/jin/open.wav",    // no entry that can be read
        "[A-5]", "List=08-00-00.jpl", "Entry=7", "File=/ads/0042.mp3",    // beyond the list
        "[A-6]", "List=09-00-00.jpl", "Entry=0", "File=/jin/open.wav"})));
    // Expected from the file above: entry 0 gets nothing, since only the A-n sections count. Entry
    // 1 gets A-1, although its List is written ".JPL" and its File uses backslashes and other
    // letter case, and the unknown Future key does no harm. Entry 2 gets A-2, because the repeated
    // A-1 is passed over and A-3 comes after A-2 for the same entry. A-4, A-5 and A-6 match no
    // entry.
    ASSERT_TRUE(day.Read(dir.path(), &error));
    // Here the list is given as a full path, while the file names it only as 08-00-00.jpl. The
    // match still holds, so ForList compares by the list's file name.
    const TEntryAirings got = day.ForList(dir.filePath(QStringLiteral("08-00-00.jpl")), ThreeEntries());
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(Ids(got), (QStringList{QString(), QStringLiteral("A-1"), QStringLiteral("A-2")}));
    // The card number is the Card value without its folder and its ".card" ending:
    // "Клиенты\\0042.card" gives "0042".
    EXPECT_EQ(got[1].CardNumber, u"0042");
    EXPECT_EQ(got[1].ClientName, u"ООО «Весна»");
    EXPECT_EQ(got[1].CardDescription, u"Весна; 10 с");
    // "x.y.card" gives "x.y", so only the last ending is dropped and the dots before it stay.
    EXPECT_EQ(got[2].CardNumber, u"x.y");
    // A list that no section names gets three empty ids, even though the same day holds airings
    // for other lists.
    EXPECT_EQ(Ids(day.ForList(QStringLiteral("10-00-00.jpl"), ThreeEntries())), QStringList(3));

    // Something standing where the file should be is said, and gives no airings.
    QFile::remove(dir.filePath(QStringLiteral("Airings.ini")));
    // A folder in the file's place makes the read fail. The check on IsEmpty shows that the
    // airings read before are dropped, not kept.
    QDir().mkpath(dir.filePath(QStringLiteral("Airings.ini")));
    EXPECT_FALSE(day.Read(dir.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Airings.ini"))) << error.toStdString();
    EXPECT_TRUE(day.IsEmpty());
}

// The same failure, seen through a whole export run: it becomes one of the run's problems, not its
// error, and the list is still written, just with empty ids.
TEST(DayAirings, AnAiringFileThatCannotBeReadCostsTheIdsNotTheExport)
{
    QTemporaryDir dir;
    // The trailing slash lets the day folder and a file name be joined by plain concatenation.
    const QString day = dir.filePath(QStringLiteral("TT/2025-04-10/"));
    TPlayListRec list = ThreeEntries();
    ASSERT_TRUE(WritePlayList(day + QStringLiteral("08-00-00.jpl"), list, QString()));
    const QString format = dir.filePath(QStringLiteral("formats/export_ids.xml"));
    // The format writes each entry's title, then "=" and the AiringId, one line per entry. The "="
    // is printed even when the id is empty, because skipempty is not set.
    test::PutText(format, QStringLiteral("<export info=\"Ids\"><filename><str value=\"ids.txt\"/></filename>"
                                         "<file><field id=\"FileTitle\"/><field id=\"AiringId\" strbefore=\"=\"/>"
                                         "<br/></file></export>"));
    const TExportFormats formats = LoadExportFormats(dir.filePath(QStringLiteral("formats")));
    ASSERT_EQ(formats.size(), 1);
    TExportSettings s;
    s.ProDir = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(s.ProDir);
    TSilentInteraction ui;
    // A fresh TExportRun is built for each call so that both runs start alike. The true argument
    // marks an automatic run, the kind that tells the user nothing.
    const auto run = [&] {
        TExportRun exporter(formats, s, dir.path(), ui);
        return exporter.ExportTimeTables({day}, true);
    };

    test::PutBytes(day + QStringLiteral("Airings.ini"),
                   test::Cp1251Lines(test::Strs({"[A-1]", "List=08-00-00.jpl", "Entry=1", "File=/ads/0042.mp3"})));
    TExportOutcome out = run();
    EXPECT_TRUE(out.Error.isEmpty() && out.Problems.isEmpty()) << out.Error.toStdString();
    // Only entry 1 ("a") has an airing, A-1; the other two lines keep their bare "=".
    EXPECT_EQ(test::FileText(s.ProDir + QStringLiteral("/ids.txt")), u"open=\r\na=A-1\r\nb=\r\n");

    QFile::remove(day + QStringLiteral("Airings.ini"));
    QDir().mkpath(day + QStringLiteral("Airings.ini"));
    out = run();
    EXPECT_TRUE(out.Error.isEmpty()) << out.Error.toStdString();
    // The list is still exported once; the unreadable airing file costs only its ids and leaves
    // one problem that names the file.
    EXPECT_EQ(out.Count, 1);
    ASSERT_EQ(out.Problems.size(), 1);
    EXPECT_TRUE(out.Problems.first().contains(QStringLiteral("Airings.ini"))) << out.Problems.first().toStdString();
    EXPECT_EQ(test::FileText(s.ProDir + QStringLiteral("/ids.txt")), u"open=\r\na=\r\nb=\r\n");
}
