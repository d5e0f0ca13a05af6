// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/airings.h"
#include "asrun/importformat.h"
#include "asrun/reconcile.h"
#include "cli/clicommand.h"
#include "cli/cliparse.h"
#include "database/cardbase.h"
#include "foundations/linefile.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "scheduling/timetables.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace spotrel {

// In their own file: the player simulator for tests and demonstrations.
QString AsRunSimulateSynopsis();
// This is defined in the simulator's own file; its synopsis is joined into this command's help
// below.
int AsRunSimulateCommand(TCliRun &run, const QStringList &args);

namespace {

QString AsRunSynopsis()
{
    // The result is two lines, the second indented by two spaces, shown both in --help and on a
    // usage error.
    return QStringLiteral("asrun import FILE [--format NAME] [--force]\n  ") + AsRunSimulateSynopsis();
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

/// The time tables by date; of two for one date the first listed.
QMap<double, TTimeTableRec> DaysByDate(const TProgramContext &c)
{
    QMap<double, TTimeTableRec> days;
    // For duplicate dates the first table listed is kept. The map is ordered by date, which lets
    // Reconcile walk a period with lowerBound.
    for (const TTimeTableRec &r : ListTimeTables(c.Folders.TimeTableFolder))
        if (!days.contains(r.Date))
            days.insert(r.Date, r);
    return days;
}

const TImportFormat *FormatNamed(const TImportFormats &formats, const QString &name)
{
    // A name matches the template file name, its name up to the first dot, or its caption,
    // ignoring case. The first template in list order that matches is returned.
    for (const TImportFormat &f : formats) {
        const QFileInfo info(f.TemplateFile);
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0
            || name.compare(info.completeBaseName(), Qt::CaseInsensitive) == 0
            || name.compare(f.Caption, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QString LineList(const QList<qsizetype> &lines)
{
    QStringList shown;
    // At most ten line numbers are shown, then an ellipsis. Twelve lines show as "1,…,10,…" with
    // their ten first numbers.
    for (qsizetype i = 0; i < lines.size() && i < 10; ++i)
        shown << QString::number(lines.at(i));
    if (lines.size() > 10)
        shown << QStringLiteral("…");
    return shown.join(u',');
}

int Import(TCliRun &run, QStringList args)
{
    const TProgramContext &c = run.Context;
    const auto formatName = TakeOption(args, QStringLiteral("--format"));
    // After --format is taken, exactly the file must remain; a leftover starting with "--" is an
    // unknown option, not a file.
    if (args.size() != 1 || args.first().startsWith(QStringLiteral("--")))
        return TCliRun::Usage(AsRunSynopsis());
    const QString file = QDir::current().absoluteFilePath(args.first());
    const QString fileName = QFileInfo(file).fileName();

    QStringList problems;
    // Templates that cannot be loaded are reported but do not stop the import; the others stay
    // usable.
    const TImportFormats formats = LoadImportFormats(c.Folders.ImportFormats, &problems);
    for (const QString &p : problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    const TImportFormat *format = nullptr;
    if (formatName) {
        format = FormatNamed(formats, *formatName);
        if (!format)
            return TCliRun::Fail(QStringLiteral("no import template \"%1\" in \"%2\"")
                                     .arg(*formatName, Native(c.Folders.ImportFormats)));
    } else {
        // Without --format, the first template whose file-name pattern is not empty and fits the
        // file's name is used. A template with an empty pattern is only used when named.
        for (const TImportFormat &f : formats)
            if (!f.FileNamePattern.pattern().isEmpty() && ImportFormatFitsName(f, fileName)) {
                format = &f;
                break;
            }
        if (!format)
            return TCliRun::Fail(QStringLiteral("no import template in \"%1\" fits the name \"%2\": name one with --format")
                                     .arg(Native(c.Folders.ImportFormats), fileName));
    }
    const QString templateName = QFileInfo(format->TemplateFile).fileName();

    // Read twice, a piece at a time: once through the template, once for the
    // bytes of the lines it read, which are kept as the proof.
    QString error;
    TAsRunRead read;
    if (!ReadAsRunFile(file, *format, &read, &error))
        return TCliRun::Fail(error);
    // These are the line numbers of the records that were read; only those lines' raw bytes are
    // fetched, keyed by the same number.
    QSet<qsizetype> wanted;
    for (const TAsRunRecord &r : read.Records)
        wanted.insert(r.Line);
    QHash<qsizetype, QByteArray> raw;
    if (!ReadLogLines(file, wanted, &raw, &error))
        return TCliRun::Fail(error);
    TCliRun::Out(QStringLiteral("%1\t%2\t%3 lines, %4 read, %5 skipped, %6 unreadable")
                     .arg(Native(file), templateName)
                     .arg(read.Lines)
                     .arg(read.Records.size())
                     .arg(read.Skipped)
                     .arg(read.ProblemCount));
    for (const TAsRunProblem &p : read.Problems)
        TCliRun::Err(QStringLiteral("%1:%2: %3").arg(Native(file)).arg(p.Line).arg(p.Reason));
    // The problem list may hold fewer entries than ProblemCount. The ones left out are summed up
    // in one line.
    if (read.ProblemCount > read.Problems.size())
        TCliRun::Err(QStringLiteral("%1: %2 more lines cannot be read")
                         .arg(Native(file))
                         .arg(read.ProblemCount - read.Problems.size()));
    // Not a single readable record usually means the wrong template, so nothing is imported.
    if (read.Records.isEmpty())
        return TCliRun::Fail(QStringLiteral("no line of \"%1\" can be read with \"%2\": is it that player's log?")
                                 .arg(Native(file), templateName));

    // The lines by their day; lines of no day are reported, never lost.
    QMap<double, TDayLog> byDay;
    QList<qsizetype> undated;
    for (const TAsRunRecord &r : read.Records) {
        // An AirDate of zero or less means neither the line nor the file name gave a date.
        if (r.AirDate <= 0) {
            undated.append(r.Line);
            continue;
        }
        // The map creates a day's log on first use and keeps days in date order, so the output
        // runs from the earliest day.
        TDayLog &day = byDay[r.AirDate];
        day.SourceFile = fileName;
        day.Format = templateName;
        day.SourceLines.append(r.Line);
        // If the second read did not return a line, value() yields empty bytes for it.
        day.Lines.append(raw.value(r.Line));
    }
    // Any unreadable line, undated line, day without a time table, or failed day marks the import
    // incomplete. The remaining days are still imported, but the exit code becomes kCliFailed.
    bool incomplete = read.ProblemCount > 0;
    if (!undated.isEmpty()) {
        incomplete = true;
        TCliRun::Err(QStringLiteral("%1:%2: %3 lines have no date (neither the line nor the file name gives one): not imported")
                         .arg(Native(file), LineList(undated))
                         .arg(undated.size()));
    }
    const QMap<double, TTimeTableRec> days = DaysByDate(c);
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const double date = it.key();
        const TDayLog &log = it.value();
        if (!days.contains(date)) {
            incomplete = true;
            TCliRun::Err(QStringLiteral("%1:%2: %3 lines of %4, a day without a time table: not imported")
                             .arg(Native(file), LineList(log.SourceLines))
                             .arg(log.Lines.size())
                             .arg(DateToText(date)));
            continue;
        }
        const QString folder = days.value(date).Folder;
        TAiringsFile airings;
        QStringList airingProblems;
        const QString airingsFile = folder + kAiringsFileName.toString();
        // A day with no airing file is imported against an empty plan. An airing file that exists
        // but cannot be read skips the day.
        if (QFileInfo::exists(airingsFile) && !ReadAiringsFile(airingsFile, &airings, &airingProblems, &error)) {
            incomplete = true;
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
            continue;
        }
        TDayImportOutcome outcome;
        // The day's plan is passed along, and the outcome counts the stored decisions that were
        // kept and those that no longer apply.
        if (!ImportDayLog(folder, date, log, airings.Airings, &outcome, &error)) {
            incomplete = true;
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
            continue;
        }
        const QString change = outcome.Change == TImportChange::New        ? QStringLiteral("imported")
                               : outcome.Change == TImportChange::Replaced ? QStringLiteral("replaced")
                                                                           : QStringLiteral("unchanged");
        TCliRun::Out(QStringLiteral("%1\t%2 lines\t%3\t%4 decisions kept, %5 no longer apply")
                         .arg(DateToText(date))
                         .arg(log.Lines.size())
                         .arg(change)
                         .arg(outcome.Kept.size())
                         .arg(outcome.Dropped.size()));
    }
    if (incomplete)
        return TCliRun::Fail(QStringLiteral("\"%1\" was imported in part: see the lines named above").arg(Native(file)));
    return kCliOk;
}

/// Every audio file of every card of the base: they tell a card's file aired
/// outside the plan from music.
QStringList CardFiles(TProgramContext &c)
{
    // Cards are loaded on demand. A card that cannot load is reported and its files are left out,
    // so matching still runs with the rest.
    QStringList files;
    for (TCardRec &card : c.Cards.Base) {
        QString error;
        if (!EnsureCardLoaded(card, c.Cards.Env(), &error)) {
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
            continue;
        }
        for (const TFileItem &f : card.Files)
            files << f.Path;
    }
    return files;
}

// This holds one day as LoadDay assembles it. Final.Airings runs parallel to Planned, and
// Final.Lines parallel to Records, which is how Reconcile indexes them.
struct TDayView
{
    TReconcileStore Store;
    TAiringArray Planned;
    TAsRunRecords Records;
    TFinalDay Final;
};

bool LoadDay(const TTimeTableRec &day, const TImportFormats &formats, const QStringList &cardFiles, TDayView *v)
{
    QStringList problems;
    QString error;
    // The store comes first, because its Format names the template the day's log was imported
    // with.
    if (!ReadReconcileStore(day.Folder, &v->Store, &problems, &error)) {
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
        return false;
    }
    TAiringsFile airings;
    const QString airingsFile = day.Folder + kAiringsFileName.toString();
    // A missing airing file leaves the plan empty, as in Import.
    if (QFileInfo::exists(airingsFile) && !ReadAiringsFile(airingsFile, &airings, &problems, &error)) {
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
        return false;
    }
    v->Planned = airings.Airings;
    QStringList digests;
    // A day without an imported log has no records. Matching still runs, so each planned airing
    // gets a status.
    if (v->Store.HasLog()) {
        const TImportFormat *format = FormatNamed(formats, v->Store.Format);
        if (!format) {
            TCliRun::Err(QStringLiteral("spotrel-cli: %1: the import template \"%2\" is gone").arg(DateToText(day.Date), v->Store.Format));
            return false;
        }
        error.clear();
        // error can be set even when the read succeeds, so it is gathered with the other problems
        // rather than treated as failure.
        const bool read = ReadDayLog(day.Folder, v->Store, *format, &v->Records, &digests, &error);
        if (!error.isEmpty())
            problems << error;
        if (!read) {
            for (const QString &p : problems)
                TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
            return false;
        }
    }
    for (const QString &p : problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    // The match is computed afresh each time, and the stored decisions are then laid over it to
    // give the final day.
    const TMatchResult match = MatchDay(day.Date, v->Planned, v->Records, cardFiles);
    v->Final = ApplyDecisions(day.Date, v->Planned, v->Records, digests, match, v->Store.Decisions);
    return true;
}

QString Seconds(double s)
{
    // The value is rounded to whole seconds. Zero and positive values get a "+", and negatives
    // carry their own "-". So 12.6 gives "+13s" and -3.2 gives "-3s".
    return (s >= 0 ? QStringLiteral("+") : QString()) + QString::number(qRound64(s)) + u's';
}

int Reconcile(TCliRun &run, QStringList args)
{
    TProgramContext &c = run.Context;
    const auto fromText = TakeOption(args, QStringLiteral("--from"));
    const auto toText = TakeOption(args, QStringLiteral("--to"));
    const auto dayText = TakeOption(args, QStringLiteral("--day"));
    const bool lines = TakeFlag(args, QStringLiteral("--lines"));
    const QString usage = QStringLiteral("reconcile --from DATE --to DATE [--day DATE [--lines]]");
    // This refuses leftover arguments, --lines without --day, and a missing --day without both
    // --from and --to. When --day is given it wins over --from and --to.
    if (!args.isEmpty() || (lines && !dayText) || (!dayText && !(fromText && toText)))
        return TCliRun::Usage(usage);
    std::optional<double> from, to;
    if (dayText) {
        // One day of the period (or the day alone) in detail.
        from = to = ParseCliDate(*dayText);
    } else {
        from = ParseCliDate(*fromText);
        to = ParseCliDate(*toText);
    }
    // A reversed period is refused rather than read as empty.
    if (!from || !to || *from > *to)
        return TCliRun::Usage(QStringLiteral("give dates as dd.mm.yyyy or yyyy-mm-dd, the first not after the last"));

    QStringList problems;
    const TImportFormats formats = LoadImportFormats(c.Folders.ImportFormats, &problems);
    for (const QString &p : problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    const QStringList cardFiles = CardFiles(c);
    const QMap<double, TTimeTableRec> days = DaysByDate(c);
    bool failed = false;
    // lowerBound starts at the first time table on or after the start date. Dates without a time
    // table are passed over silently.
    for (auto it = days.lowerBound(*from); it != days.cend() && it.key() <= *to; ++it) {
        TDayView v;
        // A day that cannot be loaded marks the run failed, but the following days are still
        // printed.
        if (!LoadDay(it.value(), formats, cardFiles, &v)) {
            failed = true;
            continue;
        }
        const TDayCounts n = CountDay(v.Final);
        TCliRun::Out(QStringLiteral("%1\t%2\tplanned=%3 aired=%4 late=%5 early=%6 short=%7 missed=%8 undecided=%9 "
                                    "make-good=%10 credited=%11 questionable=%12 unplanned=%13 not-a-spot=%14")
                         .arg(DateToText(it.key()), DayStateName(DayState(v.Store, &v.Final)))
                         .arg(n.Planned)
                         .arg(n.Aired)
                         .arg(n.Late)
                         .arg(n.Early)
                         .arg(n.Short)
                         .arg(n.Missed)
                         .arg(n.Undecided)
                         .arg(n.MakeGood)
                         .arg(n.Credited)
                         .arg(n.Questionable)
                         .arg(n.Unplanned)
                         .arg(n.NotASpot));
        if (!lines)
            continue;
        for (qsizetype a = 0; a < v.Planned.size(); ++a) {
            const TAiring &p = v.Planned.at(a);
            const TFinalAiring &f = v.Final.Airings.at(a);
            QString status = AiringStatusName(f.Status);
            if (f.Status == TAiringStatus::AiredLate || f.Status == TAiringStatus::AiredEarly)
                status += u' ' + Seconds(f.OffsetSeconds);
            // A negative PlayedSeconds is left out. Length is in days, so ×86400 gives seconds: 30
            // s is about 0.000347 days.
            if (f.Status == TAiringStatus::AiredShort && f.PlayedSeconds >= 0)
                status += QStringLiteral(" %1s of %2s").arg(qRound64(f.PlayedSeconds)).arg(qRound64(p.Length * 86400));
            if (f.MakeGood)
                status += QStringLiteral(", make good");
            if (f.Credit)
                status += QStringLiteral(", credit");
            TCliRun::Out(QStringList{QStringLiteral("airing"), p.Id, MomentText(p.Planned), status,
                                     f.Line >= 0 ? QStringLiteral("line %1").arg(v.Records.at(f.Line).Line) : QStringLiteral("-"),
                                     p.Description}
                             .join(u'\t'));
        }
        for (qsizetype i = 0; i < v.Records.size(); ++i) {
            const TAsRunRecord &r = v.Records.at(i);
            const TLineOutcome &l = v.Final.Lines.at(i);
            // Subtracting the whole days leaves the time of day. A Start of 45000.75 gives 0.75,
            // three quarters of the day.
            TCliRun::Out(QStringList{QStringLiteral("line"), QString::number(r.Line), TimeText(r.Start - std::floor(r.Start)),
                                     LineStatusName(l.Status),
                                     l.Airing >= 0 ? v.Planned.at(l.Airing).Id : QStringLiteral("-"), r.Path}
                             .join(u'\t'));
        }
    }
    return failed ? kCliFailed : kCliOk;
}

int CmdAsRun(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    // The first word picks the subcommand, and simulate goes straight to its own handler.
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == u"simulate")
        return AsRunSimulateCommand(run, args);
    if (sub != u"import")
        return TCliRun::Usage(AsRunSynopsis());
    // Only import writes into the program's folders, so only it is checked against a running
    // program; reconcile does no such check here.
    if (const auto refused = RefuseWhileProgramRuns(run, args))
        return *refused;
    return Import(run, args);
}

int CmdReconcile(TCliRun &run, const QStringList &args)
{
    return Reconcile(run, args);
}

} // namespace

SPOTREL_CLI_COMMAND(asrun, {QStringLiteral("asrun"), AsRunSynopsis(), &CmdAsRun});
SPOTREL_CLI_COMMAND(reconcile, {QStringLiteral("reconcile"),
                                QStringLiteral("reconcile --from DATE --to DATE [--day DATE [--lines]]"),
                                &CmdReconcile});

} // namespace spotrel
