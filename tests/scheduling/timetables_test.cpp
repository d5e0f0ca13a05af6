// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/timetables.h"
#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

double Day(int d, int m = 5)
{
    return DateToDays(QDate(2024, m, d));
}

// The folder is named after the date, such as 2024-05-01; Modified half a day on is written as
// 12:00:00, and writing replaces the [Date] placeholder with the date.
TTimeTableRec Record(const QString &root, double date, const QString &description = QStringLiteral("Расписание на: [Date]"))
{
    TTimeTableRec r;
    r.Folder = TimeTableFolderFor(root, date);
    r.Description = description;
    r.Section = QStringLiteral("?");
    r.ListCount = 3;
    r.Date = date;
    r.Modified = date + 0.5;
    return r;
}

} // namespace

TEST(TimeTables, InfoFileLayoutAndReadBack)
{
    QTemporaryDir tmp;
    const TTimeTableRec r = Record(tmp.path(), Day(1));
    EXPECT_TRUE(r.Folder.endsWith(QStringLiteral("/2024-05-01/")));
    ASSERT_TRUE(WriteTimeTableInfo(r));
    // Keys come in a fixed order with CRLF endings and dates as dd.MM.yyyy.
    EXPECT_EQ(test::FileText(r.Folder + QStringLiteral("TimeTable.ini")),
              u"[TimeTableInfo]\r\nDescription=Расписание на: 01.05.2024\r\nSection=?\r\nGridTemplet=\r\n"
              u"ListCount=3\r\nDate=01.05.2024\r\nModified=01.05.2024 12:00:00\r\n");
    const TTimeTableRec back = ReadTimeTableInfo(r.Folder + QStringLiteral("TimeTable.ini"));
    EXPECT_EQ(back.Description, u"Расписание на: 01.05.2024");
    EXPECT_EQ(back.Date, Day(1));
    EXPECT_DOUBLE_EQ(back.Modified, Day(1) + 0.5);
    EXPECT_EQ(back.Folder, r.Folder);

    TTimeTableRec midnight = r;
    midnight.Modified = Day(1);
    ASSERT_TRUE(WriteTimeTableInfo(midnight));
    // A modification time of exactly midnight is written as a date with no time.
    EXPECT_TRUE(test::FileText(r.Folder + QStringLiteral("TimeTable.ini")).endsWith(u"\r\nModified=01.05.2024\r\n"));
}

TEST(TimeTables, ReadingIsLenient)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("x/TimeTable.ini"));
    test::PutText(file, QStringLiteral("garbage\r\nLISTCOUNT=many\r\ndate=02.05.2024\r\nDate=03.05.2024\r\nDescription=")
                        + QString(300, u'я') + QStringLiteral("\r\n"));
    QString problem;
    const TTimeTableRec r = ReadTimeTableInfo(file, &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(r.ListCount, 0);
    EXPECT_EQ(r.Date, Day(3)); // the last of a repeated key
    EXPECT_EQ(r.Description.size(), 128);

    test::PutText(file, QStringLiteral("Date=31.02.2024\r\n"));
    const TTimeTableRec bad = ReadTimeTableInfo(file, &problem);
    // An impossible date gives 0 and a problem naming the text; a missing file also gives date 0.
    EXPECT_EQ(bad.Date, 0);
    EXPECT_TRUE(problem.contains(QStringLiteral("31.02.2024")));
    EXPECT_EQ(ReadTimeTableInfo(tmp.filePath(QStringLiteral("none/TimeTable.ini"))).Date, 0);
}

TEST(TimeTables, ListSortsLatestFirstAndSkipsBrokenOnes)
{
    QTemporaryDir tmp;
    for (int d : {3, 1, 10, 2})
        ASSERT_TRUE(WriteTimeTableInfo(Record(tmp.path(), Day(d))));
    // One at depth, and one whose date cannot be read.
    TTimeTableRec deep = Record(tmp.filePath(QStringLiteral("old/archive")), Day(20, 4));
    ASSERT_TRUE(WriteTimeTableInfo(deep));
    test::PutText(tmp.filePath(QStringLiteral("broken/TimeTable.ini")), QStringLiteral("Date=soon\r\n"));

    QStringList problems;
    // The search goes into nested folders, so old/archive is found; the broken file adds one
    // problem and no record, and the rest sort latest first.
    const TTimeTableRecArray list = ListTimeTables(tmp.path(), &problems);
    ASSERT_EQ(list.size(), 5);
    QList<double> dates;
    for (const auto &r : list)
        dates << r.Date;
    EXPECT_EQ(dates, (QList<double>{Day(10), Day(3), Day(2), Day(1), Day(20, 4)}));
    EXPECT_EQ(problems.size(), 1);
}

TEST(TimeTables, PrepareFolderAsksOrCountsUp)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(WriteTimeTableInfo(Record(tmp.path(), Day(1))));

    TSilentInteraction no(mrNo);
    TTimeTableRec r = Record(tmp.path(), Day(1), QStringLiteral("Расписание"));
    // With a time table already there for that day and the answer No, the record moves to the
    // first free numbered folder and its description gets that number in brackets.
    PrepareTimeTableFolder(tmp.path(), r, false, no);
    EXPECT_TRUE(r.Folder.endsWith(QStringLiteral("/2024-05-01-1/")));
    EXPECT_EQ(r.Description, u"Расписание [1]");
    ASSERT_TRUE(WriteTimeTableInfo(r));

    TTimeTableRec again = Record(tmp.path(), Day(1), QStringLiteral("Расписание"));
    // The -1 folder now has its own info file, so the next one counts up to -2.
    PrepareTimeTableFolder(tmp.path(), again, false, no);
    EXPECT_TRUE(again.Folder.endsWith(QStringLiteral("/2024-05-01-2/")));

    TSilentInteraction yes(mrYes);
    test::PutText(TimeTableFolderFor(tmp.path(), Day(1)) + QStringLiteral("08-00-00.jpl"), QStringLiteral("old"));
    TTimeTableRec replace = Record(tmp.path(), Day(1));
    PrepareTimeTableFolder(tmp.path(), replace, false, yes);
    EXPECT_TRUE(replace.Folder.endsWith(QStringLiteral("/2024-05-01/")));
    // Yes deletes nothing yet: the new time table replaces the old one once it is whole.
    EXPECT_TRUE(QFileInfo::exists(replace.Folder + QStringLiteral("08-00-00.jpl")));

    // Unattended runs write into the existing folder without asking.
    ASSERT_TRUE(WriteTimeTableInfo(Record(tmp.path(), Day(2))));
    TTimeTableRec automatic = Record(tmp.path(), Day(2));
    // The unattended flag skips the question, so the No answer is never used and the day's own
    // folder is kept.
    PrepareTimeTableFolder(tmp.path(), automatic, true, no);
    EXPECT_TRUE(automatic.Folder.endsWith(QStringLiteral("/2024-05-02/")));
}

TEST(TimeTables, DeleteKinds)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("TimeTable"));
    for (int d : {8, 9, 10, 11})
        ASSERT_TRUE(WriteTimeTableInfo(Record(root, Day(d))));
    TSilentInteraction ui;
    // Before removes time tables dated earlier than the given day: 8 and 9 go, 10 and 11 stay.
    const QStringList gone = DeleteTimeTables(root, TDeleteKind::Before, {}, Day(10), ui);
    EXPECT_EQ(gone.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(TimeTableFolderFor(root, Day(9))));
    EXPECT_TRUE(QFileInfo::exists(TimeTableFolderFor(root, Day(10))));

    // Nothing outside the time-table folder is ever removed.
    const QString outside = tmp.filePath(QStringLiteral("keep"));
    QDir().mkpath(outside);
    // Both the outside folder and the root itself are refused, so nothing is returned.
    EXPECT_TRUE(DeleteTimeTables(root, TDeleteKind::Selected, {outside, root}, 0, ui).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(root));

    // All removes the two left, leaving nothing to list.
    EXPECT_EQ(DeleteTimeTables(root, TDeleteKind::All, {}, 0, ui).size(), 2);
    EXPECT_TRUE(ListTimeTables(root).isEmpty());
}

namespace {

QList<TPlayListRec> Lists(double date, const QList<int> &hours)
{
    QList<TPlayListRec> lists;
    for (int h : hours) {
        TPlayListRec r;
        InitPlayListRec(r);
        r.ListType = 3;
        r.StartDate = date;
        // Start time as a fraction of a day, 8/24 for hour 8; the list file is named from it, such
        // as 08-00-00 with the extension of list type 3.
        r.StartTime = h / 24.0;
        lists.append(r);
    }
    return lists;
}

QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// A replacement is written beside the old time table and swapped in whole: a
// failure at any write (a full disk) leaves the old one as it was, and listed.
TEST(TimeTables, ReplacementTakesPlaceOnlyWhenWhole)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("TimeTable"));
    TTimeTableRec old = Record(root, Day(1), QStringLiteral("old"));
    QList<TPlayListRec> oldLists = Lists(Day(1), {8, 9, 10});
    ASSERT_TRUE(WriteTimeTable(old, oldLists, false));
    const QStringList oldNames = Names(old.Folder);
    // Three lists plus TimeTable.ini.
    ASSERT_EQ(oldNames.size(), 4);
    const QString ext = ListTypeExt(3);

    // New lists at 11, 12, 13: the 1st, 2nd, 3rd list or the info file fails.
    for (int nth = 1; nth <= 4; ++nth) {
        TTimeTableRec fresh = Record(root, Day(1), QStringLiteral("new"));
        QList<TPlayListRec> lists = Lists(Day(1), {11, 12, 13});
        // The fault hits the nth atomic write and is reset right away so that listing and the
        // later writes run normally.
        SetAtomicWriteFault(AtomicFault::Write, nth);
        QString error;
        EXPECT_FALSE(WriteTimeTable(fresh, lists, false, &error)) << nth;
        SetAtomicWriteFault(AtomicFault::Write, 0);
        EXPECT_FALSE(error.isEmpty()) << nth;
        EXPECT_EQ(Names(old.Folder), oldNames) << nth;
        const TTimeTableRecArray listed = ListTimeTables(root);
        ASSERT_EQ(listed.size(), 1) << nth;
        EXPECT_EQ(listed[0].Description, u"old");
        // Not even a hidden leftover folder stays beside the old one.
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("2024-05-01")}) << nth;
    }

    // Whole: the new one takes the place; unattended runs keep files they do not rewrite.
    TTimeTableRec fresh = Record(root, Day(1), QStringLiteral("new"));
    QList<TPlayListRec> lists = Lists(Day(1), {9, 11});
    // Unattended: 09 is rewritten, 08 and 10 from the old table stay, 11 is added, and ListCount
    // counts only the two lists written now.
    ASSERT_TRUE(WriteTimeTable(fresh, lists, true));
    EXPECT_EQ(Names(fresh.Folder), (QStringList{QStringLiteral("08-00-00") + ext, QStringLiteral("09-00-00") + ext,
                                                QStringLiteral("10-00-00") + ext, QStringLiteral("11-00-00") + ext,
                                                QStringLiteral("TimeTable.ini")}));
    EXPECT_EQ(ReadTimeTableInfo(fresh.Folder + QStringLiteral("TimeTable.ini")).ListCount, 2);
    TTimeTableRec replaced = Record(root, Day(1), QStringLiteral("replaced"));
    QList<TPlayListRec> one = Lists(Day(1), {12});
    // An attended replacement leaves only the new list and the info file, still in the one folder.
    ASSERT_TRUE(WriteTimeTable(replaced, one, false));
    EXPECT_EQ(Names(replaced.Folder), (QStringList{QStringLiteral("12-00-00") + ext, QStringLiteral("TimeTable.ini")}));
    EXPECT_EQ(ListTimeTables(root).size(), 1);
}
