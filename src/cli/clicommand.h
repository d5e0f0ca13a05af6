// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "cli/cliinteraction.h"
#include "database/startup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace spotrel {

/// Exit codes of spotrel-cli.
enum TCliExit : int { kCliOk = 0, kCliFailed = 1, kCliUsage = 2 };

/// What a command gets: the loaded program context and the ways to talk back.
struct TCliRun
{
    TProgramContext &Context;
    TCliInteraction &Ui;

    static void Out(const QString &line);
    static void Err(const QString &line);
    /// Prints "spotrel-cli: " + message and the help hint; returns kCliUsage.
    static int Usage(const QString &message);
    /// Prints "spotrel-cli: " + message; returns kCliFailed.
    static int Fail(const QString &message);
};

/// A command of the tool. Commands register themselves at start-up (see
/// SPOTREL_CLI_COMMAND), so each lives in its own file.
struct TCliCommand
{
    QString Name;        // first word on the command line ("cards")
    QString Synopsis;    // one line for --help: "cards list [--trash] [--columns 0,2,5]"
    std::function<int(TCliRun &, const QStringList &args)> Run;
    /// Commands that need no loaded base (help, demo into a new folder) set this.
    bool WithoutBase = false;
};

bool RegisterCliCommand(TCliCommand command);
const QList<TCliCommand> &CliCommands();

/// Option helpers for the simple "--name value" / "--flag" forms commands use.
/// They remove what they consume from @p args.
std::optional<QString> TakeOption(QStringList &args, const QString &name);
bool TakeFlag(QStringList &args, const QString &name);

/// Commands that write into the program's folders call this first. While the
/// program runs on the same settings folder its shut-down save would overwrite
/// what the command writes (or the command what the program holds), so the
/// command is refused unless "--force" is given (taken from @p args). Returns
/// the exit code of a refusal, or nothing when the command may go on.
std::optional<int> RefuseWhileProgramRuns(const TCliRun &run, QStringList &args);

} // namespace spotrel

/// Registers a command from a .cpp of src/cli:
///   SPOTREL_CLI_COMMAND(paths, {QStringLiteral("paths"), QStringLiteral("paths"), &CmdPaths});
#define SPOTREL_CLI_COMMAND(id, ...) \
    [[maybe_unused]] static const bool spotrel_cli_registered_##id = ::spotrel::RegisterCliCommand(__VA_ARGS__)
