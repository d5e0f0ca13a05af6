// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "export/autoexport.h"

#include <QDir>

namespace spotrel {
namespace {

// Gives nullopt when the option is absent. A non-number or negative value sets *bad but still
// returns the value, which is 0 for "x". The caller therefore assigns it first and checks bad
// once, after all options are taken.
std::optional<int> TakeIndex(QStringList &args, const QString &name, bool *bad)
{
    const auto text = TakeOption(args, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int v = text->toInt(&ok);
    if (!ok || v < 0)
        *bad = true;
    return v;
}

int CmdExport(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    const TProgramContext &c = run.Context;
    QStringList problems;
    // Problems reading the formats are only warnings, and an empty format list is allowed.
    const TExportFormats formats = LoadExportFormats(c.Folders.ExportFormats, &problems);
    for (const QString &p : problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);

    // --list-formats is handled before the running-program check and ignores all other arguments.
    // It prints "i<TAB>caption" for each format, and "i.v" below it for each name variant.
    if (TakeFlag(args, QStringLiteral("--list-formats"))) {
        for (int i = 0; i < formats.size(); ++i) {
            TCliRun::Out(QStringLiteral("%1\t%2").arg(i).arg(formats[i].Caption));
            for (int v = 0; v < formats[i].NameVariants.size(); ++v)
                TCliRun::Out(QStringLiteral("%1.%2\t  %3").arg(i).arg(v).arg(formats[i].NameVariants[v]));
        }
        return kCliOk;
    }

    if (const auto refused = RefuseWhileProgramRuns(run, args))
        return *refused;
    // The stored settings are the base, and each given option overrides just its own field.
    TExportSettings s = StoredExportSettings(c);
    bool bad = false;
    if (const auto v = TakeIndex(args, QStringLiteral("--format"), &bad))
        s.TypeIndex = *v;
    if (const auto v = TakeIndex(args, QStringLiteral("--name-variant"), &bad))
        s.FileNameIndex = *v;
    if (const auto v = TakeOption(args, QStringLiteral("--target")))
        s.ProDir = QDir::current().absoluteFilePath(*v);
    if (const auto v = TakeOption(args, QStringLiteral("--copy")))
        s.CopyDir = QDir::current().absoluteFilePath(*v);
    if (TakeFlag(args, QStringLiteral("--clear")))
        s.ClearLists = true;
    if (TakeFlag(args, QStringLiteral("--new-only")))
        s.ExportNewOnly = true;
    if (bad)
        return TCliRun::Usage(QStringLiteral("--format and --name-variant take an index (see --list-formats)"));
    // Any leftover argument starting with "--" is unknown. The rest are taken as folders.
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--")))
            return TCliRun::Usage(QStringLiteral("unknown option '%1'").arg(a));
    if (args.isEmpty())
        return TCliRun::Usage(QStringLiteral("export FOLDER... [options]: name the time-table folders"));
    // Indexes are checked only when some format loaded. With 2 formats, --format 3 is refused. The
    // name-variant check relies on this one having passed.
    if (!formats.isEmpty() && s.TypeIndex >= formats.size())
        return TCliRun::Usage(QStringLiteral("there is no format %1 (see --list-formats)").arg(s.TypeIndex));
    if (!formats.isEmpty() && s.FileNameIndex >= formats[s.TypeIndex].NameVariants.size())
        return TCliRun::Usage(QStringLiteral("format %1 has no name variant %2").arg(s.TypeIndex).arg(s.FileNameIndex));

    QStringList folders;
    // Every folder is checked before anything is exported, so one missing folder stops the run
    // with nothing written.
    for (const QString &a : args) {
        const QString folder = QDir::current().absoluteFilePath(a);
        if (!QFileInfo(folder).isDir())
            return TCliRun::Fail(QStringLiteral("the time table \"%1\" does not exist").arg(QDir::toNativeSeparators(folder)));
        folders.append(folder);
    }
    TExportRun exporter(formats, s, c.Folders.ProgramFolder, run.Ui);
    const TExportOutcome out = exporter.ExportTimeTables(folders, true);
    for (const QString &p : out.Problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    if (out.TargetMissing)
        return TCliRun::Fail(QStringLiteral("cannot find the export folder \"%1\"").arg(QDir::toNativeSeparators(exporter.TargetFolder())));
    // Written files are listed even when an error follows, so the user sees what was produced
    // before the failure.
    for (const QString &w : out.Written)
        TCliRun::Out(QDir::toNativeSeparators(w));
    if (!out.Error.isEmpty())
        return TCliRun::Fail(out.Error);
    TCliRun::Out(QStringLiteral("Экспортировано плейлистов: %1").arg(out.Count));
    return kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(exportcmd, {QStringLiteral("export"),
                                QStringLiteral("export FOLDER... [--format N] [--name-variant N] [--target DIR] [--copy DIR] "
                                               "[--clear] [--new-only] [--force] | export --list-formats"),
                                &CmdExport});

} // namespace spotrel
