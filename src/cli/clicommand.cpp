// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"

#include "app/instanceserver.h"

#include <QDir>

#include <cstdio>

namespace spotrel {

namespace {
// The list is a function-local static, so it is built on first use. A SPOTREL_CLI_COMMAND
// initializer in any other file can therefore append to it even if that file's static initializers
// run before this one's.
QList<TCliCommand> &Registry()
{
    static QList<TCliCommand> commands;
    return commands;
}
} // namespace

void TCliRun::Out(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void TCliRun::Err(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int TCliRun::Usage(const QString &message)
{
    Err(QStringLiteral("spotrel-cli: ") + message);
    Err(QStringLiteral("Try 'spotrel-cli --help'."));
    return kCliUsage;
}

int TCliRun::Fail(const QString &message)
{
    Err(QStringLiteral("spotrel-cli: ") + message);
    return kCliFailed;
}

bool RegisterCliCommand(TCliCommand command)
{
    // Commands are kept in the order their static initializers run, and names are not checked for
    // duplicates. The constant true exists only so the macro has a value to initialize its bool
    // with.
    Registry().append(std::move(command));
    return true;
}

const QList<TCliCommand> &CliCommands()
{
    return Registry();
}

std::optional<QString> TakeOption(QStringList &args, const QString &name)
{
    // The first match wins. "--to 5" takes two entries and "--to=5" takes one. For
    // ["x","--to","5"] this returns "5" and leaves ["x"]. A bare "--to" as the last entry has no
    // value, so it is left in args for the caller's leftover check.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == name && i + 1 < args.size()) {
            const QString value = args.at(i + 1);
            args.remove(i, 2);
            return value;
        }
        if (args.at(i).startsWith(name + u'=')) {
            const QString value = args.at(i).mid(name.size() + 1);
            args.removeAt(i);
            return value;
        }
    }
    return std::nullopt;
}

bool TakeFlag(QStringList &args, const QString &name)
{
    // Every occurrence is removed, so a flag given twice counts once.
    return args.removeAll(name) > 0;
}

std::optional<int> RefuseWhileProgramRuns(const TCliRun &run, QStringList &args)
{
    // --force is taken out first, so it never stays among the arguments the command goes on to
    // parse.
    if (TakeFlag(args, QStringLiteral("--force")))
        return std::nullopt;
    const QString settings = run.Context.Folders.SettingsFolder;
    // If no instance server answers under the name derived from this settings folder, the program
    // is taken as not running there.
    if (!TInstanceServer::QueryPresence(1000, TInstanceServer::ServerNameFor(settings)))
        return std::nullopt;
    return TCliRun::Fail(QStringLiteral("Spotrel is running on the settings folder \"%1\": close it first, or add --force "
                                        "(what the program saves when it closes may overwrite what this command writes)")
                             .arg(QDir::toNativeSeparators(settings)));
}

} // namespace spotrel
