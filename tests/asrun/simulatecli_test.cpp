// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The misbehaving player from the command line, on a day of the demonstration base.
#include "asrun/airings.h"
#include "asrun/importformat.h"

#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace spotrel {
namespace {

using test::Cli;

TEST(AsRunSimulateCli, PlaysADayOfTheDemoBaseIntoALogTheTemplateReads)
{
    // The temporary directory holds both the demo base and the simulated logs, and it is removed
    // when the test ends.
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    // Builds a demo base with 40 cards in P; every later command reaches it through the cli
    // helper.
    ASSERT_EQ(Cli({QStringLiteral("demo"), p, QStringLiteral("--cards"), QStringLiteral("40")}).Code, 0);
    // Each call gets --program-dir P put in front of its own arguments, so commands never need to
    // repeat where the base lives.
    const auto cli = [&](QStringList args) {
        args.prepend(p);
        args.prepend(QStringLiteral("--program-dir"));
        return Cli(args);
    };
    // the demo's plans start today; the first day of three with spots will do
    const test::CliResult created =
        cli({QStringLiteral("timetable"), QStringLiteral("create"), QStringLiteral("--from"),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("--to"),
             QDate::currentDate().addDays(2).toString(QStringLiteral("yyyy-MM-dd"))});
    ASSERT_EQ(created.Code, 0) << created.Err.toStdString();
    QDate date;
    TAiringsFile airings;
    // Tries today, tomorrow and the day after, stopping at the first Airings.ini that yields
    // airings; date is left on the day that was found.
    for (int d = 0; d < 3 && airings.Airings.isEmpty(); ++d) {
        date = QDate::currentDate().addDays(d);
        QStringList problems;
        ReadAiringsFile(p + QStringLiteral("/TimeTable/") + date.toString(QStringLiteral("yyyy-MM-dd"))
                            + QStringLiteral("/Airings.ini"),
                        &airings, &problems);
    }
    ASSERT_FALSE(airings.Airings.isEmpty());
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy")); // a date the way a user types it

    const QString out = tmp.filePath(QStringLiteral("logs"));
    QDir().mkpath(out);
    const auto simulate = [&](const QStringList &more) {
        return cli(QStringList{QStringLiteral("asrun"), QStringLiteral("simulate"), day, QStringLiteral("--format"),
                               QStringLiteral("timepath"), QStringLiteral("--out"), out}
                   + more);
    };
    // A fixed seed makes the simulated faults repeatable, which the byte comparison at the end
    // relies on.
    const test::CliResult r = simulate({QStringLiteral("--seed"), QStringLiteral("3")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    // The log is named by the ISO form of the date, although the command was given the dd.MM.yyyy
    // form.
    const QString log = out + u'/' + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    const QByteArray bytes = test::FileBytes(log);
    ASSERT_FALSE(bytes.isEmpty());

    // One line of truth per airing; an aired one names the log line that played its file.
    QStringList rows = r.Out.split(u'\n', Qt::SkipEmptyParts);
    // After the header row there is one row per airing, in the order of Airings.ini, which is how
    // row a is paired with airing a below.
    ASSERT_TRUE(rows.takeFirst().startsWith(QStringLiteral("log\t")));
    ASSERT_EQ(rows.size(), airings.Airings.size());
    TImportFormat format;
    QString error;
    // The shipped timepath template must read the simulated log with no problems.
    ASSERT_TRUE(LoadImportFormat(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ImportFormats/import_timepath.xml"), &format, &error));
    const TAsRunRead read = ReadAsRun(bytes, log, format);
    EXPECT_EQ(read.ProblemCount, 0);
    int aired = 0;
    for (qsizetype a = 0; a < rows.size(); ++a) {
        const QStringList f = rows.at(a).split(u'\t');
        ASSERT_EQ(f.size(), 7) << rows.at(a).toStdString();
        EXPECT_EQ(f.at(0), airings.Airings.at(a).Id);
        if (f.at(2) != u"aired")
            continue;
        ++aired;
        const int line = f.at(5).toInt();
        ASSERT_TRUE(line >= 1 && line <= read.Records.size()) << line;
        // Backslashes become slashes so QFileInfo takes the last segment as the name, and case
        // folding makes AFISHA.MP3 and afisha.mp3 equal.
        EXPECT_EQ(QFileInfo(QString(read.Records.at(line - 1).Path).replace(u'\\', u'/')).fileName().toCaseFolded(),
                  QFileInfo(airings.Airings.at(a).File).fileName().toCaseFolded())
            << rows.at(a).toStdString();
    }
    // Guards against a day with nothing aired, where the loop above would check nothing.
    EXPECT_GT(aired, 0);

    // The same seed gives the same log; mistakes are refused before anything is written.
    ASSERT_EQ(simulate({QStringLiteral("--seed"), QStringLiteral("3")}).Code, 0);
    EXPECT_EQ(test::FileBytes(log), bytes);
    // An unknown fault name and an unknown format are both refused with exit code 2.
    EXPECT_EQ(simulate({QStringLiteral("--faults"), QStringLiteral("late,gremlins")}).Code, 2);
    EXPECT_EQ(cli({QStringLiteral("asrun"), QStringLiteral("simulate"), day, QStringLiteral("--format"),
                   QStringLiteral("m3u"), QStringLiteral("--out"), out})
                  .Code,
              2);
    // A directory path in place of a day ends with exit code 1 and an error naming Airings.ini.
    const test::CliResult none = cli({QStringLiteral("asrun"), QStringLiteral("simulate"), tmp.path(),
                                      QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out"), out});
    EXPECT_EQ(none.Code, 1);
    EXPECT_TRUE(none.Err.contains(QStringLiteral("Airings.ini"))) << none.Err.toStdString();
}

} // namespace
} // namespace spotrel
