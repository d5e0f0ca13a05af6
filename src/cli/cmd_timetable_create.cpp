// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"

#include "asrun/airings.h"
#include "export/autoexport.h"
#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"
#include "scheduling/timetablecreate.h"

#include <QDir>

namespace spotrel {

namespace {

// The values the creation dialog keeps in the settings file, when it has kept them.
TTimeTableRequest StoredRequest(const TProgramContext &c)
{
    // The request starts from what AutoExportRequest builds from the settings, so options that are
    // not given keep the stored values.
    return AutoExportRequest(c, 0);
}

} // namespace

// Overlays the command-line options on the stored request, creates the time tables for the period,
// prints the created ones and, with --export, exports them. The exit code is failed whenever
// creation reported errors, even if some tables were written.
int CreateTimeTablesCommand(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    TProgramContext &c = run.Context;
    TTimeTableRequest request = StoredRequest(c);
    const auto from = TakeOption(args, QStringLiteral("--from"));
    const auto to = TakeOption(args, QStringLiteral("--to"));
    if (const auto v = TakeOption(args, QStringLiteral("--section")))
        request.Section = *v;
    if (const auto v = TakeOption(args, QStringLiteral("--template")))
        request.GridTemplet = *v;
    if (const auto v = TakeOption(args, QStringLiteral("--description")))
        request.Description = *v;
    const bool replace = TakeFlag(args, QStringLiteral("--replace"));
    const bool keep = TakeFlag(args, QStringLiteral("--keep"));
    const bool automatic = TakeFlag(args, QStringLiteral("--auto"));
    const bool exportAfter = TakeFlag(args, QStringLiteral("--export"));
    // Every option is taken before the leftover check; --replace and --keep exclude each other.
    if (!from || !to || !args.isEmpty() || (replace && keep))
        return TCliRun::Usage(QStringLiteral("timetable create --from DATE --to DATE [--section NAME] [--template NAME] "
                                             "[--description TEXT] [--replace | --keep] [--auto] [--export]"));
    const auto start = ParseCliDate(*from);
    const auto stop = ParseCliDate(*to);
    // Equal dates are allowed and give a single day.
    if (!start || !stop || *stop < *start)
        return TCliRun::Usage(QStringLiteral("give the period as two dates (dd.mm.yyyy or yyyy-mm-dd), the first not after the second"));
    request.StartDate = *start;
    request.StopDate = *stop;

    // Replace or keep answers the question about an existing time table; without
    // either the command stops before writing anything.
    TCliInteraction answers(replace ? mrYes : mrNo);
    // Without either flag the mode is Stop: existing dates come back in result.Existing and
    // nothing is written.
    const TExistingTimeTable mode = replace || keep ? TExistingTimeTable::Ask : TExistingTimeTable::Stop;
    // Each day's airing ids go beside its time table, for the player's log to be matched against.
    const TCreateResult result = CreateTimeTables(c, request, automatic, mode, answers, AiringsHook(c));
    // A refusal ends the command before any report line is printed.
    if (!result.Report.Refused.isEmpty())
        return TCliRun::Fail(QStringLiteral("timetable create: ") + result.Report.Refused);

    // Report lines go to stderr before the outcome is decided, so they are seen even when the
    // command fails.
    for (const QString &line : result.Report.Lines())
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + line);
    if (result.Report.Cancelled)
        return TCliRun::Fail(QStringLiteral("the creation was stopped"));
    if (!result.Existing.isEmpty())
        return TCliRun::Fail(QStringLiteral("a time table already exists for %1; nothing was written (use --replace or --keep)")
                                 .arg(result.Existing.join(QStringLiteral(", "))));
    // When nothing was created, the errors become the message; when there are no errors either, a
    // fixed message is used.
    if (result.Created.isEmpty() && !result.Errors.isEmpty())
        return TCliRun::Fail(result.Errors.join(QStringLiteral("\n")));
    if (result.Created.isEmpty())
        return TCliRun::Fail(QStringLiteral("Расписание не создано. Проверьте наличие карточек роликов на данный период."));
    // One line per created time table (date, list count, folder), then the total number of
    // playlists.
    for (const TTimeTableRec &t : result.Created)
        TCliRun::Out(QStringLiteral("%1\t%2 lists\t%3").arg(DateToText(t.Date)).arg(t.ListCount).arg(QDir::toNativeSeparators(t.Folder)));
    TCliRun::Out(QStringLiteral("%1 playlists").arg(result.ListCount));
    // Errors are printed after the successful output and still make the exit code failed at the
    // end.
    for (const QString &e : result.Errors)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + e);

    if (exportAfter) {
        QStringList problems;
        // Format loading problems are collected here and printed together with the exporter's own
        // problems.
        const TExportFormats formats = LoadExportFormats(c.Folders.ExportFormats, &problems);
        const TExportSettings s = StoredExportSettings(c);
        QStringList folders;
        for (const TTimeTableRec &t : result.Created)
            folders.append(t.Folder);
        TExportRun exporter(formats, s, c.Folders.ProgramFolder, run.Ui);
        // Only the folders created by this run are exported.
        const TExportOutcome out = exporter.ExportTimeTables(folders, true);
        for (const QString &p : problems + out.Problems)
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
        // A missing export folder fails the command, but the time tables created above stay
        // written.
        if (out.TargetMissing)
            return TCliRun::Fail(QStringLiteral("cannot find the export folder \"%1\"").arg(QDir::toNativeSeparators(exporter.TargetFolder())));
        if (!out.Error.isEmpty())
            return TCliRun::Fail(out.Error);
        TCliRun::Out(QStringLiteral("Экспортировано плейлистов: %1").arg(out.Count));
    }
    // Any creation error gives kCliFailed, even after the tables were created and exported.
    return result.Errors.isEmpty() ? kCliOk : kCliFailed;
}

} // namespace spotrel
