// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The as-run loop on the command line as a user drives it: a day planned, the
// player's log written by hand with every kind of line, imported, reconciled.
#include "asrun/airings.h"

#include "clirun.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace spotrel {
namespace {

using spotrel::test::Cli;
using Result = spotrel::test::CliResult;

/// Every file under @p root with a digest of its bytes.
QMap<QString, QByteArray> Digests(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QDir(root).relativeFilePath(file), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

bool WriteBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString Time(double moment, int shiftSeconds = 0)
{
    return MomentText(moment + shiftSeconds / 86400.0).mid(11);
}

TEST(AsRunCli, DayImportedAndReconciledLayoutUntouched)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    ASSERT_EQ(Cli({QStringLiteral("demo"), p, QStringLiteral("--cards"), QStringLiteral("40")}).Code, 0);
    const auto cli = [&](QStringList args) {
        args.prepend(p);
        args.prepend(QStringLiteral("--program-dir"));
        return Cli(args);
    };
    const QDate date = QDate::currentDate().addDays(1);
    const QString dayText = date.toString(QStringLiteral("dd.MM.yyyy"));
    const Result created = cli({QStringLiteral("timetable"), QStringLiteral("create"), QStringLiteral("--from"),
                                dayText, QStringLiteral("--to"), dayText});
    ASSERT_EQ(created.Code, 0) << created.Err.toStdString();
    const QString dayFolder = p + QStringLiteral("/TimeTable/") + date.toString(QStringLiteral("yyyy-MM-dd"));
    TAiringsFile airings;
    QStringList problems;
    ASSERT_TRUE(ReadAiringsFile(dayFolder + QStringLiteral("/Airings.ini"), &airings, &problems));
    // Four airings of four different files, so matching by file is unambiguous.
    QList<TAiring> four;
    QStringList files;
    for (const TAiring &a : airings.Airings)
        if (!files.contains(a.File) && four.size() < 4) {
            four << a;
            files << a.File;
        }
    ASSERT_EQ(four.size(), 4);
    const auto layoutBefore = Digests(dayFolder);

    // Aired with its id; late by five minutes without one; cut short; the fourth
    // is missing. Then a card's file outside the plan, music, an unreadable line,
    // a line of a day with no time table and a last line cut off mid-write.
    const auto line = [&](const TAiring &a, int shift, int seconds, bool withId) {
        return QStringLiteral("%1;%2;%3;;t;;%4;%5").arg(dayText, Time(a.Planned, shift)).arg(seconds)
            .arg(a.File, withId ? a.Id : QString());
    };
    const QString music = p + QStringLiteral("/Audio/Music/Подложка 01.wav");
    const QStringList log = {
        QStringLiteral("date;time;len;x;title;y;path;id"),
        line(four.at(0), 0, int(four.at(0).Length * 86400), true),
        line(four.at(1), 300, int(four.at(1).Length * 86400), false),
        line(four.at(2), 0, 1, false),
        QStringLiteral("%1;03:00:00;30;;t;;%2;").arg(dayText, four.at(3).File),
        QStringLiteral("%1;03:10:00;180;;m;;%2;").arg(dayText, music),
        QStringLiteral("not a line of this log"),
        QStringLiteral("%1;10:00:00;30;;t;;%2;").arg(date.addDays(30).toString(QStringLiteral("dd.MM.yyyy")), four.at(0).File),
        QStringLiteral("%1;11:00:00;3").arg(dayText.left(5)),
    };
    const QString logFile = tmp.filePath(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv"));
    ASSERT_TRUE(WriteBytes(logFile, log.join(QStringLiteral("\r\n")).toUtf8()));

    const Result imported = cli({QStringLiteral("asrun"), QStringLiteral("import"), logFile});
    // Imported in part: the failure says so, names each line left out, and the day's lines are in.
    EXPECT_EQ(imported.Code, 1) << imported.Out.toStdString();
    const QString name = QDir::toNativeSeparators(logFile);
    EXPECT_TRUE(imported.Out.contains(QStringLiteral("import_csv.xml"))) << imported.Out.toStdString();
    EXPECT_TRUE(imported.Out.contains(dayText + QStringLiteral("\t5 lines\timported"))) << imported.Out.toStdString();
    EXPECT_TRUE(imported.Err.contains(name + QStringLiteral(":7: "))) << imported.Err.toStdString();
    EXPECT_TRUE(imported.Err.contains(name + QStringLiteral(":8: 1 lines of "))) << imported.Err.toStdString();
    EXPECT_TRUE(imported.Err.contains(QStringLiteral("without a time table"))) << imported.Err.toStdString();
    EXPECT_TRUE(imported.Err.contains(name + QStringLiteral(":9: "))) << imported.Err.toStdString();

    // The layout's files of the day are byte for byte what they were.
    auto layoutAfter = Digests(dayFolder);
    ASSERT_TRUE(layoutAfter.remove(QStringLiteral("AsRun.log")));
    ASSERT_TRUE(layoutAfter.remove(QStringLiteral("Reconcile.ini")));
    EXPECT_EQ(layoutAfter, layoutBefore);

    const Result summary = cli({QStringLiteral("reconcile"), QStringLiteral("--from"), dayText, QStringLiteral("--to"),
                                date.addDays(6).toString(QStringLiteral("dd.MM.yyyy"))});
    ASSERT_EQ(summary.Code, 0) << summary.Err.toStdString();
    const int planned = int(airings.Airings.size());
    EXPECT_TRUE(summary.Out.startsWith(
        QStringLiteral("%1\tlog imported\tplanned=%2 aired=1 late=1 early=0 short=1 missed=%3 undecided=0 make-good=0 "
                       "credited=0 questionable=0 unplanned=1 not-a-spot=1\n")
            .arg(dayText)
            .arg(planned)
            .arg(planned - 3)))
        << summary.Out.toStdString();

    const Result lines = cli({QStringLiteral("reconcile"), QStringLiteral("--from"), dayText, QStringLiteral("--to"),
                              dayText, QStringLiteral("--day"), dayText, QStringLiteral("--lines")});
    ASSERT_EQ(lines.Code, 0) << lines.Err.toStdString();
    EXPECT_TRUE(lines.Out.contains(QStringLiteral("airing\t%1\t%2\taired\tline 2\t").arg(four.at(0).Id, MomentText(four.at(0).Planned))))
        << lines.Out.toStdString();
    EXPECT_TRUE(lines.Out.contains(QStringLiteral("\t%1\tlate +300s\tline 3\t").arg(MomentText(four.at(1).Planned))));
    EXPECT_TRUE(lines.Out.contains(QStringLiteral("\t%1\tshort 1s of ").arg(MomentText(four.at(2).Planned))));
    EXPECT_TRUE(lines.Out.contains(QStringLiteral("line\t5\t03:00:00\tunplanned\t-\t")));
    EXPECT_TRUE(lines.Out.contains(QStringLiteral("line\t6\t03:10:00\tnot a spot\t-\t")));

    // The same log again changes nothing; a log in another format is refused and changes nothing either.
    const auto storeBefore = Digests(dayFolder);
    const Result again = cli({QStringLiteral("asrun"), QStringLiteral("import"), logFile});
    EXPECT_TRUE(again.Out.contains(dayText + QStringLiteral("\t5 lines\tunchanged"))) << again.Out.toStdString();
    EXPECT_EQ(Digests(dayFolder), storeBefore);
    const Result wrong = cli({QStringLiteral("asrun"), QStringLiteral("import"), logFile, QStringLiteral("--format"),
                              QStringLiteral("import_fixed110")});
    EXPECT_EQ(wrong.Code, 1);
    EXPECT_TRUE(wrong.Err.contains(QStringLiteral("no line of \"%1\" can be read").arg(name))) << wrong.Err.toStdString();
    EXPECT_TRUE(wrong.Err.contains(name + QStringLiteral(":2: "))) << wrong.Err.toStdString();
    EXPECT_EQ(Digests(dayFolder), storeBefore);
    const Result unknown = cli({QStringLiteral("asrun"), QStringLiteral("import"), logFile, QStringLiteral("--format"),
                                QStringLiteral("nosuch")});
    EXPECT_EQ(unknown.Code, 1);
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("no import template \"nosuch\""))) << unknown.Err.toStdString();
}

} // namespace
} // namespace spotrel
