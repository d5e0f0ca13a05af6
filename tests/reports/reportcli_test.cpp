// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The grid pages made by the command-line tool on the demonstration base.
#include "foundations/textcodec.h"

#include "clirun.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using spotrel::test::Cli;
using Result = spotrel::test::CliResult;

} // namespace

TEST(ReportCli, GridPagesOfTheDemoBase)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    // The demo command fills the temporary program folder with 40 cards, and every later call
    // finds that base through --program-dir, so all the report runs read the same data.
    ASSERT_EQ(Cli({QStringLiteral("demo"), p, QStringLiteral("--cards"), QStringLiteral("40")}).Code, 0);
    // The report helper puts the program folder, the report command and the code in front of the
    // extra options, so the calls below differ only in the options they pass.
    const auto report = [&](const QString &code, QStringList more) {
        QStringList args{QStringLiteral("--program-dir"), p, QStringLiteral("report"), code};
        return Cli(args + more);
    };
    const QDate today = QDate::currentDate();
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QStringList period{QStringLiteral("--html"), out, QStringLiteral("--from"), day, QStringLiteral("--to"),
                             day};
    // The tool names the page after the day as dd_MM_yyyy.htm inside the output folder. For
    // example, 2025-03-05 gives 05_03_2025.htm. Every successful call for today rewrites that same
    // file.
    const QString page = QDir(out).filePath(today.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".htm"));

    for (const char *code : {"14", "15"}) {
        SCOPED_TRACE(code);
        const Result made = report(QLatin1StringView(code), period);
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        // The printed path is compared in native form, so on Windows the expected path also has
        // backslashes.
        EXPECT_EQ(made.Out.trimmed(), QDir::toNativeSeparators(page));
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The page is stored in the Windows-1251 code page with CRLF line ends, so it is decoded
        // before the text checks and the expected head and tail carry \r\n.
        const QString text = spotrel::FromCp1251(f.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("<html>\r\n<head>\r\n")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("Spotrel\r\n</body>\r\n</html>\r\n")));
        // The entries page heads each block with its start; the blocks page has a heading row.
        static const QRegularExpression blockHead(QStringLiteral("<strong>\\d\\d:\\d\\d</strong><big></td>"));
        // code[1] is the second character, '4' for "14" and '5' for "15". Each page must carry its
        // own kind of heading and not the other page's.
        EXPECT_EQ(text.contains(blockHead), code[1] == '4');
        EXPECT_EQ(text.contains(QStringLiteral("<b>Начало</b>")), code[1] == '5');
    }

    // The jingles that frame the blocks are left off as the wizard leaves
    // them off, unless asked for.
    const auto pageText = [&] {
        // Opens the page again on every call because each run overwrites it. A missing page reads
        // as an empty string, so the contains checks fail instead of crashing.
        QFile f(page);
        return f.open(QIODevice::ReadOnly) ? spotrel::FromCp1251(f.readAll()) : QString();
    };
    const QString opening = QStringLiteral("Начало блока"), closing = QStringLiteral("Конец блока");
    // With no jingle option, neither the opening nor the closing jingle appears.
    ASSERT_EQ(report(QStringLiteral("14"), period).Code, 0);
    EXPECT_FALSE(pageText().contains(opening));
    EXPECT_FALSE(pageText().contains(closing));
    // --start-jingles brings back only the opening jingles. The closing ones stay off.
    ASSERT_EQ(report(QStringLiteral("14"), period + QStringList{QStringLiteral("--start-jingles")}).Code, 0);
    EXPECT_TRUE(pageText().contains(opening));
    EXPECT_FALSE(pageText().contains(closing));
    // --date with one day writes the same page as --from/--to over that day. --stop-jingles here
    // brings back only the closing jingles.
    ASSERT_EQ(report(QStringLiteral("14"), {QStringLiteral("--html"), out, QStringLiteral("--date"), day,
                                            QStringLiteral("--stop-jingles")})
                  .Code,
              0);
    EXPECT_FALSE(pageText().contains(opening));
    EXPECT_TRUE(pageText().contains(closing));

    // An unknown section is named; no page is written.
    QFile::remove(page);
    // The page was removed first, so the exists check below proves that the failing run wrote
    // nothing. The error must quote the section name it could not find.
    const Result unknown = report(QStringLiteral("15"), period + QStringList{QStringLiteral("--section"),
                                                                            QStringLiteral("no such section")});
    EXPECT_EQ(unknown.Code, 1);
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("no such section")));
    EXPECT_FALSE(QFile::exists(page));
    // A day without spots has no blocks: no page, the wizard's message.
    const Result empty = report(QStringLiteral("15"), {QStringLiteral("--html"), out, QStringLiteral("--date"),
                                                      today.addYears(2).toString(QStringLiteral("yyyy-MM-dd"))});
    // Exit code 1 marks a refused report, and the output folder holds no .htm at all, since the
    // only page was removed above.
    EXPECT_EQ(empty.Code, 1);
    EXPECT_TRUE(empty.Err.contains(QStringLiteral("Нет данных для отчета.")));
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.htm")}).isEmpty());

    // A stored time table makes the page of its own playlists.
    ASSERT_EQ(Cli({QStringLiteral("--program-dir"), p, QStringLiteral("timetable"), QStringLiteral("create"),
                   QStringLiteral("--from"), day, QStringLiteral("--to"), day})
                  .Code,
              0);
    // timetable create stores the day under TimeTable/<yyyy-MM-dd> in the program folder.
    // --timetable then takes that folder in place of a period.
    const QString timeTable = QDir(p).filePath(QStringLiteral("TimeTable/") + day);
    const Result stored = report(QStringLiteral("15"), {QStringLiteral("--html"), out, QStringLiteral("--timetable"),
                                                        timeTable});
    ASSERT_EQ(stored.Code, 0) << stored.Err.toStdString();
    EXPECT_TRUE(QFile::exists(page));
    // A time table folder that does not exist fails with code 1, and the error names the path
    // through its "-none" suffix.
    const Result missing = report(QStringLiteral("15"), {QStringLiteral("--html"), out, QStringLiteral("--timetable"),
                                                         timeTable + QStringLiteral("-none")});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("-none")));

    // Both calls end with exit code 2 rather than 1: one asks for code "12", and period.mid(2)
    // drops --html and its folder, so the call has no output folder.
    EXPECT_EQ(report(QStringLiteral("12"), period).Code, 2);
    EXPECT_EQ(report(QStringLiteral("14"), period.mid(2)).Code, 2);
}
