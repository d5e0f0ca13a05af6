// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"

#include <QDir>

namespace spotrel {
namespace {

// Takes no options and needs the loaded program context; prints every folder role, then every
// settings file role, then the data folder and the error log, one role<TAB>path line each.
int CmdPaths(TCliRun &run, const QStringList &args)
{
    // Any argument at all is a usage error, so scripts that pass extra words fail with the usage
    // exit code instead of having them ignored.
    if (!args.isEmpty())
        return TCliRun::Usage(QStringLiteral("paths takes no arguments"));
    const TProgramContext &c = run.Context;
    for (const auto &[role, path] : FolderRoles(c.Folders))
        TCliRun::Out(role + u'\t' + QDir::toNativeSeparators(path));
    for (const auto &[role, path] : SettingsFileRoles(c.Files))
        TCliRun::Out(role + u'\t' + QDir::toNativeSeparators(path));
    // The data folder and the error log come from the common settings rather than from the role
    // lists, so they are printed last with fixed role names.
    TCliRun::Out(QStringLiteral("data\t") + QDir::toNativeSeparators(c.Common->DataFolder));
    TCliRun::Out(QStringLiteral("error-log\t") + QDir::toNativeSeparators(c.Common->ErrorLogFile()));
    return kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(paths, {QStringLiteral("paths"),
                            QStringLiteral("paths                       every folder role and settings file, role<TAB>path"),
                            &CmdPaths});

} // namespace spotrel
