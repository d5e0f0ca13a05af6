// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"
#include "foundations/valueformat.h"
#include "reports/schedulehtml.h"
#include "scheduling/generation.h"
#include "scheduling/schedulestate.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {
namespace {

// The page of a stored time table: its playlists as they were written.
int WriteTimeTablePage(const TProgramContext &c, TScheduleHtmlKind kind, const QString &timeTable,
                       const QString &folder)
{
    if (!QFileInfo(timeTable).isDir())
        return TCliRun::Fail(QStringLiteral("report: no time table folder '%1'").arg(QDir::toNativeSeparators(timeTable)));
    QStringList problems;
    const TPlayListArray blocks = ReadTimeTableBlocks(timeTable, c.PlayListEnv(), &problems);
    for (const QString &problem : problems)
        TCliRun::Err(QStringLiteral("report: ") + problem);
    if (blocks.isEmpty())
        return TCliRun::Fail(QStringLiteral("report: Нет данных для отчета."));
    QString written, error;
    const QString file = QDir(folder).filePath(ScheduleHtmlProposedName(blocks.first().StartDate));
    if (!WriteScheduleHtml(kind, blocks, c.FadeTypes, file, &written, &error))
        return TCliRun::Fail(QStringLiteral("report: ") + error);
    TCliRun::Out(QDir::toNativeSeparators(written));
    return kCliOk;
}

// The day's grid as an HTML page, one page a day of the period, built from the
// cards as the report wizard builds it: the day's blocks without music, locks
// or fade settings.
int CmdReport(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    const QString usage = QStringLiteral("report: ");
    if (args.isEmpty())
        return TCliRun::Usage(usage + QStringLiteral("needs a report code"));
    const QString code = args.takeFirst();
    TScheduleHtmlKind kind;
    if (code == u"14")
        kind = TScheduleHtmlKind::Entries;
    else if (code == u"15")
        kind = TScheduleHtmlKind::Blocks;
    else if (bool ok = false; code.toInt(&ok) > 0 && ok)
        return ReportPdfCommand(run, code.toInt(), args);
    else
        return TCliRun::Usage(usage + QStringLiteral("no report '%1'").arg(code));
    const auto folder = TakeOption(args, QStringLiteral("--html"));
    if (!folder || folder->isEmpty())
        return TCliRun::Usage(usage + QStringLiteral("needs --html DIR"));
    const bool namesOnly = TakeFlag(args, QStringLiteral("--names-only"));
    const bool withoutFiles = TakeFlag(args, QStringLiteral("--cards-without-files"));
    if (const auto timeTable = TakeOption(args, QStringLiteral("--timetable"))) {
        if (!args.isEmpty())
            return TCliRun::Usage(usage + QStringLiteral("unexpected '%1'").arg(args.first()));
        return WriteTimeTablePage(run.Context, kind, *timeTable, *folder);
    }
    int exit = kCliUsage;
    const auto period = TakePeriodArgs(args, QStringLiteral("report"), &exit);
    if (!period)
        return exit;

    TProgramContext &c = run.Context;
    const TBlockRecArray &blocks = ScheduleOf(c).Blocks;
    TGenerationOptions options = GenerationOptionsFrom(c.Settings);
    options.MarkLock = false;
    options.FullFadeParameters = false;
    options.RealDurations = false;
    options.AddMusic = false;
    options.NamesOnly = namesOnly;
    options.UseCardsWithoutFiles = withoutFiles;
    options.GridTemplet = period->Template;
    options.Section = period->Section;
    options.StartDate = period->Start;
    options.StopDate = period->Stop;
    const TGenerationSources sources{&c.Cards.Base, c.Cards.Env(), &c.Lists, &blocks, &c.MiniBase, c.FadeTypes};
    const TGenerationResult result = Generate(sources, options, run.Ui);
    if (!result.Report.Refused.isEmpty())
        return TCliRun::Fail(usage + result.Report.Refused);
    if (result.Report.Cancelled)
        return kCliFailed;

    // The playlists come by date; each day is its own page.
    int pages = 0;
    for (qsizetype i = 0; i < result.PlayLists.size();) {
        TPlayListArray day;
        const double date = result.PlayLists[i].StartDate;
        while (i < result.PlayLists.size() && result.PlayLists[i].StartDate == date)
            day.append(result.PlayLists[i++]);
        QString written, error;
        const QString file = QDir(*folder).filePath(ScheduleHtmlProposedName(date));
        if (!WriteScheduleHtml(kind, day, c.FadeTypes, file, &written, &error))
            return TCliRun::Fail(usage + error);
        TCliRun::Out(QDir::toNativeSeparators(written));
        ++pages;
    }
    if (pages == 0)
        return TCliRun::Fail(usage + QStringLiteral("Нет данных для отчета."));
    return kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(report, {QStringLiteral("report"),
                             QStringLiteral("report 14|15 --html DIR (--timetable FOLDER | --from DATE --to DATE "
                                            "[--template NAME] [--section NAME|?|\"\"] [--names-only] "
                                            "[--cards-without-files])\n"
                                            "  report CODE --pdf FILE [--date DATE] [--timetable FOLDER] [--template NAME] "
                                            "[--section NAME|?|\"\"] [--names-only] [--cards-without-files] "
                                            "[--start-jingles] [--stop-jingles] [--columns 1-4] [--wrap] [--card NAME|FILE] "
                                            "[--client NAME] [--no-price] [--time-list none|page1|page2] [--number N] "
                                            "[--doc-date DATE] [--price airing|production|payment] [--debet TEXT] "
                                            "[--kredit TEXT] [--from DATE --to DATE]"),
                             &CmdReport});

} // namespace spotrel
