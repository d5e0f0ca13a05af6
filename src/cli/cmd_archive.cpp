// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "database/archives.h"

#include <QDate>
#include <QDir>

namespace spotrel {
namespace {

// Each refused entry is printed first. A failed run returns kCliFailed with its error. A run that
// succeeded but refused entries still prints its summary, yet returns kCliFailed, so a script sees
// that not everything was unpacked.
int Report(const TArchiveResult &r, const QString &done)
{
    for (const QString &name : r.Refused)
        TCliRun::Err(QStringLiteral("refused entry (outside the folders this archive restores into): ") + name);
    if (!r.Ok)
        return TCliRun::Fail(r.Error);
    TCliRun::Out(done);
    return r.Refused.isEmpty() ? kCliOk : kCliFailed;
}

int CmdArchive(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    // The refusal check consumes --force, so the count check below sees only the kind and the
    // optional ZIP.
    if (const auto refused = RefuseWhileProgramRuns(run, args))
        return *refused;
    if (args.isEmpty() || args.size() > 2 || (args.at(0) != u"base" && args.at(0) != u"config"))
        return TCliRun::Usage(QStringLiteral("archive (base | config) [ZIP] [--force]"));
    const TFolderTable &f = run.Context.Folders;
    const bool base = args.at(0) == u"base";
    // A given ZIP is resolved against the current folder. Without one, the archive name comes from
    // the program's folders and today's date.
    const QString zip = args.size() > 1 ? QDir::current().absoluteFilePath(args.at(1))
                                        : (base ? BaseArchiveName(f, QDate::currentDate())
                                                : ConfigArchiveName(f, QDate::currentDate()));
    const TArchiveResult r = base ? ArchiveBase(f, zip) : ArchiveConfig(f, zip);
    return Report(r, QStringLiteral("%1\t%2 files").arg(QDir::toNativeSeparators(zip)).arg(r.Files));
}

int CmdRestore(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    if (const auto refused = RefuseWhileProgramRuns(run, args))
        return *refused;
    // --delete-first and --force are both consumed before the count check, which then needs
    // exactly the kind and the ZIP.
    const bool deleteFirst = TakeFlag(args, QStringLiteral("--delete-first"));
    if (args.size() != 2 || (args.at(0) != u"base" && args.at(0) != u"config"))
        return TCliRun::Usage(QStringLiteral("restore (base | config) ZIP [--delete-first] [--force]"));
    const QString zip = QDir::current().absoluteFilePath(args.at(1));
    const TFolderTable &f = run.Context.Folders;
    const TArchiveResult r = args.at(0) == u"base" ? RestoreBase(f, zip, deleteFirst) : RestoreConfig(f, zip, deleteFirst);
    // Skipped counts the files left alone because the file already there is not older than the
    // archived one.
    return Report(r, QStringLiteral("%1 files restored, %2 kept (not older)").arg(r.Files).arg(r.Skipped));
}

} // namespace

SPOTREL_CLI_COMMAND(archive, {QStringLiteral("archive"),
                              QStringLiteral("archive (base | config) [ZIP] [--force]   pack the card base or the configuration"),
                              &CmdArchive});
SPOTREL_CLI_COMMAND(restore, {QStringLiteral("restore"),
                              QStringLiteral("restore (base | config) ZIP [--delete-first] [--force]   unpack an archive"),
                              &CmdRestore});

} // namespace spotrel
