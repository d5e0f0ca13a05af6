// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/simulateplayer.h"
#include "cli/clicommand.h"
#include "cli/cliparse.h"
#include "foundations/atomicfile.h"
#include "foundations/valueformat.h"
#include "scheduling/timetables.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {

// A function, not a global: the command table is filled while globals are made.
QString AsRunSimulateSynopsis()
{
    // Printed through TCliRun::Usage whenever Simulate rejects its arguments, so this text is what
    // a user sees after any bad option.
    return QStringLiteral(
        "asrun simulate DAYFOLDER|DATE --format csv|timepath|fixed110 [--seed N] --out FILE|FOLDER\n"
        "               [--faults all|none|dropped,late,short,replaced,duplicate,clock,shared,encoding]\n"
        "               [--no-ids] [--drive PLAYER=LOCAL]   a player's log of the day with seeded faults;\n"
        "               prints what really aired");
}

namespace {

// Pairs a command-line word with its fault bit, so one table serves both reading --faults and
// printing faults back.
struct TFaultName
{
    const char *Name;
    TSimFault Fault;
};
// The order of this table is the order FaultsText prints names in, whatever the bit values are.
constexpr TFaultName kFaultNames[] = {
    {"dropped", SimDroppedBreak}, {"late", SimLateStart},       {"short", SimCutShort},
    {"replaced", SimReplacedFile}, {"duplicate", SimDuplicate}, {"clock", SimClockOff},
    {"shared", SimSharedFile},     {"encoding", SimOtherEncoding},
};

// Walks the table and keeps each name whose bit is set, for example SimLateStart|SimDuplicate
// gives "late,duplicate"; with no known bit set it gives "-", so a column is never empty.
QString FaultsText(unsigned faults)
{
    QStringList names;
    for (const TFaultName &f : kFaultNames)
        if (faults & f.Fault)
            names.append(QLatin1String(f.Name));
    return names.isEmpty() ? QStringLiteral("-") : names.join(u',');
}

// Only the exact lowercase words "all" and "none" are shortcuts, so "ALL" fails because it names
// no fault. Other text is a comma list whose words are trimmed and compared without case: "Late,
// short" gives late|short, and "late,,short" also works because empty parts are skipped. One
// unknown word rejects the whole text. An empty text gives no words and so no faults.
std::optional<unsigned> ParseFaults(const QString &text)
{
    if (text == u"all")
        return unsigned(SimAllFaults);
    if (text == u"none")
        return 0u;
    unsigned faults = 0;
    for (const QString &word : text.split(u',', Qt::SkipEmptyParts)) {
        // Set by any table entry that matches, so a word listed twice only ORs the same bit again.
        bool known = false;
        for (const TFaultName &f : kFaultNames)
            if (word.trimmed().compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) {
                faults |= f.Fault;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return faults;
}

// Drops the first 11 characters of MomentText, so the airing table shows only what follows them.
QString Clock(double moment)
{
    return MomentText(moment).mid(11);
}

// Every option is taken out of args before the positional count is checked, so only the day
// argument may remain. After that the day is read, the player is simulated with the given seed,
// the log is written atomically, and then a summary and one line for each planned airing are
// printed.
int Simulate(TCliRun &run, QStringList args)
{
    const auto format = TakeOption(args, QStringLiteral("--format"));
    const auto seedText = TakeOption(args, QStringLiteral("--seed"));
    const auto out = TakeOption(args, QStringLiteral("--out"));
    const auto faultsText = TakeOption(args, QStringLiteral("--faults"));
    const auto drive = TakeOption(args, QStringLiteral("--drive"));
    const bool noIds = TakeFlag(args, QStringLiteral("--no-ids"));
    // Needs exactly one DAYFOLDER or DATE, and both --format and --out.
    if (args.size() != 1 || !format || !out)
        return TCliRun::Usage(AsRunSimulateSynopsis());

    // Also takes an import template name as the format: "import_csv.xml" becomes "csv", with case
    // ignored for the prefix and suffix.
    QString name = *format;
    if (name.startsWith(u"import_", Qt::CaseInsensitive))
        name = name.mid(7);
    if (name.endsWith(u".xml", Qt::CaseInsensitive))
        name.chop(4);
    const auto layout = SimLayoutByName(name);
    if (!layout)
        return TCliRun::Usage(QStringLiteral("'%1' is no layout the player writes (csv, timepath, fixed110)").arg(*format));
    bool seedOk = true;
    // With no --seed the seed is 1, so runs repeat. toUInt fails on a sign, a fraction or a value
    // above 32 bits.
    const quint32 seed = seedText ? seedText->toUInt(&seedOk) : 1;
    if (!seedOk)
        return TCliRun::Usage(QStringLiteral("'%1' is no seed (a whole number from 0 to 4294967295)").arg(*seedText));
    TSimOptions options;
    options.WriteIds = !noIds;
    // Without --faults, options.Faults keeps the default of TSimOptions.
    if (faultsText) {
        const auto faults = ParseFaults(*faultsText);
        if (!faults)
            return TCliRun::Usage(QStringLiteral("'%1' names a fault the player does not know").arg(*faultsText));
        options.Faults = *faults;
    }
    if (drive) {
        // at is -1 when there is no '=' and 0 when the player part is empty, and at is the last
        // index when the local part is empty; each case is refused. "D:\Ads=/srv/ads" splits at
        // the first '=', so any later '=' stays in the local part.
        const qsizetype at = drive->indexOf(u'=');
        if (at <= 0 || at == drive->size() - 1)
            return TCliRun::Usage(QStringLiteral("--drive wants PLAYER=LOCAL, such as \"D:\\Ads=/srv/ads\""));
        // Only one mapping can be given, and it replaces any drives already in options.
        options.Drives = {{drive->left(at), drive->mid(at + 1)}};
    }

    // A folder, or the date of a time table of the base.
    QString folder = QDir::current().absoluteFilePath(args.first());
    // A path that is not a folder is tried as a date. If it is neither, folder stays as that path
    // and ReadSimDay gives the error.
    if (!QFileInfo(folder).isDir()) {
        if (const auto date = ParseCliDate(args.first()))
            folder = TimeTableFolderFor(run.Context.Folders.TimeTableFolder, *date);
    }
    TSimDay day;
    QString error;
    if (!ReadSimDay(folder, run.Context.PlayListEnv(), &day, &error))
        return TCliRun::Fail(error);
    // Problems with the day are only warnings, and the simulation still runs.
    for (const QString &p : std::as_const(day.Problems))
        TCliRun::Err(QStringLiteral("spotrel-cli: warning: ") + p);

    const TSimulatedLog log = SimulatePlayer(day.Date, day.Planned, day.Others, *layout, seed, options);
    // The log's name gives its date to the templates that read it: into a folder it goes by that name.
    QString target = QDir::current().absoluteFilePath(*out);
    // When --out names an existing folder, the log goes inside it under the name the simulation
    // chose.
    if (QFileInfo(target).isDir())
        target = QDir(target).filePath(log.FileName);
    if (!WriteFileAtomic(target, log.Bytes, &error))
        return TCliRun::Fail(error);

    // The clock offset is printed rounded to whole seconds. The faults column shows only the
    // faults that actually occurred, which may be fewer than the ones asked for.
    TCliRun::Out(QStringLiteral("log\t%1\t%2 lines\tclock %3 s\tfaults %4")
                     .arg(QDir::toNativeSeparators(target))
                     .arg(log.Lines.size())
                     .arg(log.ClockOffsetSeconds, 0, 'f', 0)
                     .arg(FaultsText(log.Occurred)));
    // Warns when --out named a file directly and its name differs from the log's own name.
    if (QFileInfo(target).fileName() != log.FileName)
        TCliRun::Err(QStringLiteral("spotrel-cli: warning: the import template expects a name like \"%1\"").arg(log.FileName));
    // What really aired, one airing a line: id, planned, what happened, aired at, played seconds, log line, faults.
    const qsizetype header = *layout == TSimLayout::Csv ? 1 : 0;
    // Plan and Airings are read in step, so each planned airing is paired with the simulated
    // airing at the same index.
    for (qsizetype a = 0; a < log.Plan.size(); ++a) {
        const TAiring &p = log.Plan.at(a);
        const TSimAiring &t = log.Airings.at(a);
        // An airing that did not play counts as "replaced" when it carries the replaced-file
        // fault, and as "dropped" otherwise.
        const QString what = t.Aired ? QStringLiteral("aired")
                             : (t.Faults & SimReplacedFile) ? QStringLiteral("replaced")
                                                            : QStringLiteral("dropped");
        // The airing time and played seconds are "-" when nothing aired, and the log line is "-"
        // when Line is negative.
        TCliRun::Out(QStringList{p.Id, Clock(p.Planned), what, t.Aired ? Clock(t.AiredAt) : QStringLiteral("-"),
                                 t.Aired ? QString::number(t.PlayedSeconds, 'f', 0) : QStringLiteral("-"),
                                 t.Line >= 0 ? QString::number(t.Line + 1 + header) : QStringLiteral("-"), FaultsText(t.Faults)}
                         .join(u'\t'));
    }
    return kCliOk;
}

} // namespace

// args is copied into Simulate's by-value parameter, so the options it takes out never touch the
// caller's list.
int AsRunSimulateCommand(TCliRun &run, const QStringList &args)
{
    return Simulate(run, args);
}

} // namespace spotrel
