// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "cli/cliparse.h"
#include "scheduling/timetables.h"
#include "foundations/valueformat.h"

#include <QDir>

namespace spotrel {
namespace {

// "?" and an empty section are shown as fixed texts; any other section name is shown as it is.
QString SectionText(const QString &section)
{
    if (section == u"?")
        return QStringLiteral("Все разделы");
    return section.isEmpty() ? QStringLiteral("Без раздела") : section;
}

// Reads the time table folder again and prints one tab-separated line per time table: date,
// description, list count, section, grid template (a fixed text when empty), modified stamp and
// folder.
int List(TCliRun &run)
{
    QStringList problems;
    const TTimeTableRecArray list = ListTimeTables(run.Context.Folders.TimeTableFolder, &problems);
    // The load already listed the time tables and warned about what it could not read.
    for (const QString &p : problems)
        if (!run.Context.LoadProblems.contains(p))
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    for (const TTimeTableRec &r : list) {
        TCliRun::Out(QStringList{DateToText(r.Date), r.Description, QString::number(r.ListCount), SectionText(r.Section),
                                 r.GridTemplet.isEmpty() ? QStringLiteral("Вся сетка") : r.GridTemplet,
                                 StampToText(r.Modified), QDir::toNativeSeparators(r.Folder)}
                         .join(u'\t'));
    }
    return kCliOk;
}

// Deletes by exactly one mode: everything before a date, all time tables, or the named folders.
int Delete(TCliRun &run, QStringList args)
{
    const QString root = run.Context.Folders.TimeTableFolder;
    const auto before = TakeOption(args, QStringLiteral("--before"));
    const bool all = TakeFlag(args, QStringLiteral("--all"));
    // Exactly one mode must be present: "--all" together with a folder sums to 2, and no arguments
    // at all sums to 0; both are usage errors.
    if (int(before.has_value()) + int(all) + int(!args.isEmpty()) != 1)
        return TCliRun::Usage(QStringLiteral("timetable delete (--before DATE | --all | FOLDER...)"));
    QStringList deleted;
    if (before) {
        const auto date = ParseCliDate(*before);
        if (!date)
            return TCliRun::Usage(QStringLiteral("'%1' is no date (dd.mm.yyyy or yyyy-mm-dd)").arg(*before));
        // The date only drives the Before mode; the folder list stays empty for Before and All.
        deleted = DeleteTimeTables(root, TDeleteKind::Before, {}, *date, run.Ui);
    } else if (all) {
        deleted = DeleteTimeTables(root, TDeleteKind::All, {}, 0, run.Ui);
    } else {
        QStringList folders;
        for (const QString &a : args) {
            // Folders are taken relative to the current folder and count as time tables only if
            // they hold a TimeTable.ini file.
            const QString folder = QDir::current().absoluteFilePath(a);
            if (!QFileInfo(folder + QStringLiteral("/TimeTable.ini")).isFile())
                return TCliRun::Fail(QStringLiteral("\"%1\" is not a time table").arg(QDir::toNativeSeparators(folder)));
            folders.append(folder);
        }
        deleted = DeleteTimeTables(root, TDeleteKind::Selected, folders, 0, run.Ui);
        // The deletion has already run when this fails; the folders that were deleted are not
        // printed.
        if (deleted.size() != folders.size())
            return TCliRun::Fail(QStringLiteral("only time tables inside \"%1\" can be deleted").arg(QDir::toNativeSeparators(root)));
    }
    for (const QString &d : deleted)
        TCliRun::Out(QStringLiteral("deleted\t") + QDir::toNativeSeparators(d));
    return kCliOk;
}

// Dispatches to the list, delete or create subcommand; the subcommand word is taken off the front
// first.
int CmdTimeTable(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    if (args.isEmpty())
        return TCliRun::Usage(QStringLiteral("timetable (create | list | delete) ..."));
    const QString sub = args.takeFirst();
    if (sub == u"list") {
        if (!args.isEmpty())
            return TCliRun::Usage(QStringLiteral("timetable list takes no arguments"));
        return List(run);
    }
    if (sub == u"delete" || sub == u"create") {
        // list only reads and is never refused; delete and create are refused while the program
        // runs, and the --force shown in the synopsis belongs to this check.
        if (const auto refused = RefuseWhileProgramRuns(run, args))
            return *refused;
        return sub == u"delete" ? Delete(run, args) : CreateTimeTablesCommand(run, args);
    }
    return TCliRun::Usage(QStringLiteral("unknown timetable command '%1'").arg(sub));
}

} // namespace

SPOTREL_CLI_COMMAND(timetable, {QStringLiteral("timetable"),
                                QStringLiteral("timetable create --from DATE --to DATE [--section NAME] [--template NAME] "
                                               "[--description TEXT] [--replace | --keep] [--auto] [--export] [--force]\n"
                                               "  timetable list | timetable delete (--before DATE | --all | FOLDER...) [--force]"),
                                &CmdTimeTable});

} // namespace spotrel
