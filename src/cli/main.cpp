// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// spotrel-cli: the main jobs of Spotrel without a display.
#include "cli/clicommand.h"
#include "database/startup.h"
#include "scheduling/schedulestate.h"
#include "foundations/passwords.h"
#include "reports/charts/reportcharts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

using namespace spotrel;

namespace {

// Prints a fixed header, the synopsis of every registered command sorted by name, then notes on
// refusal while the program runs and on exit codes.
void PrintHelp()
{
    std::fputs("Usage: spotrel-cli [--program-dir DIR] [/Data=DIR] COMMAND [ARGS]\n"
               "\n"
               "Runs Spotrel's jobs without a display, on the same folders and settings as the\n"
               "program itself. DIR is the program folder (where Spotrel.def, Ini_Def,\n"
               "ExportFormats and DefReportForms are found); by default the folder of this tool.\n"
               "\n"
               "Commands:\n",
               stdout);
    // A copy is sorted, so the registered list itself keeps its order.
    QList<TCliCommand> commands = CliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const TCliCommand &a, const TCliCommand &b) { return a.Name < b.Name; });
    for (const TCliCommand &c : commands)
        TCliRun::Out(QStringLiteral("  ") + c.Synopsis);
    std::fputs("\nCommands that write into the program's folders (archive, restore, export, timetable create\n"
               "and delete, cards old-to-trash, price --write) refuse to run while Spotrel runs on the same\n"
               "settings folder, whose save at closing would overwrite their work; --force runs them anyway.\n"
               "\nExit codes: 0 success, 1 failure (the message names the file), 2 usage error.\n",
               stdout);
}

// Tells whether stdin is a terminal, so the password prompt appears only when someone can type at
// it.
bool IsInteractiveInput()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return ::isatty(STDIN_FILENO);
#endif
}

// Reads one line from the terminal without echoing it.
QString ReadHiddenLine()
{
#ifndef Q_OS_WIN
    // When stdin is no terminal, tcgetattr fails and the line is read with echo left as it is.
    termios old {};
    const bool haveTerm = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    // On Windows nothing here turns echo off, so the typed line is read as it is.
    std::getline(std::cin, line);
#ifndef Q_OS_WIN
    // Echo is restored right after reading, so the terminal does not stay silent.
    if (haveTerm)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    // With echo off the typed Enter was not shown, so a newline on stderr ends the prompt line.
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(line.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    // Report pages measure and draw their texts with real fonts, which only a
    // GUI application offers; it runs offscreen, so no display is needed. The
    // charts are drawn as the program's preview draws them, which takes a
    // widget application.
    const bool printing = std::any_of(argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "report") == 0; });
    // A QApplication is made whenever "report" appears anywhere in argv, even as an argument of
    // another command; otherwise a QCoreApplication is enough.
    std::unique_ptr<QCoreApplication> app;
    if (printing) {
        // The platform has to be set before QApplication is constructed, because it is chosen
        // during construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        InstallReportCharts();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Spotrel"));

    QStringList args = QCoreApplication::arguments().mid(1);
    QString programDir = QCoreApplication::applicationDirPath();
    QStringList programArgs; // "/Data=…", "/Delay=…": the program's own parameters
    QString command;
    QStringList commandArgs;
    // Options before the command belong to the tool; from the first plain word on, everything goes
    // to the command unchanged, so "spotrel-cli price --help" passes --help on to price.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!command.isEmpty()) {
            commandArgs.append(a);
        } else if (a == u"--help" || a == u"-h" || a == u"help") {
            PrintHelp();
            return kCliOk;
        } else if (a == u"--program-dir") {
            if (i + 1 >= args.size())
                return TCliRun::Usage(QStringLiteral("--program-dir needs a folder"));
            programDir = args.at(++i);
        } else if (a.startsWith(u"--program-dir=")) {
            // 14 is the length of "--program-dir=", so only the folder is kept.
            programDir = a.mid(14);
        } else if (a.startsWith(u'/') || a.startsWith(u'\\') || a.startsWith(u"Data=", Qt::CaseInsensitive)
                   || a.startsWith(u"Delay=", Qt::CaseInsensitive)) {
            // Program parameters keep a leading slash or backslash, and the others get a slash,
            // e.g. "Data=X" becomes "/Data=X"; this test comes before the dash test, so "-x" is
            // still an unknown option.
            programArgs.append(a.startsWith(u'/') || a.startsWith(u'\\') ? a : u'/' + a);
        } else if (a.startsWith(u'-')) {
            return TCliRun::Usage(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            command = a;
        }
    }
    if (command.isEmpty())
        return TCliRun::Usage(QStringLiteral("no command given"));

    // The program folder is checked before any command runs, including commands that run without
    // the base.
    if (!QFileInfo(programDir).isDir()) {
        return TCliRun::Fail(QStringLiteral("the program folder \"%1\" does not exist")
                                 .arg(QDir::toNativeSeparators(programDir)));
    }

    const TCliCommand *chosen = nullptr;
    // With duplicate command names the last registration wins.
    for (const TCliCommand &c : CliCommands())
        if (c.Name == command)
            chosen = &c;
    if (!chosen)
        return TCliRun::Usage(QStringLiteral("unknown command '%1'").arg(command));

    TProgramContext context;
    TCliInteraction ui;
    TCliRun run{context, ui};
    // Commands marked WithoutBase skip initialization and database loading and run on an empty
    // context.
    if (chosen->WithoutBase)
        return chosen->Run(run, commandArgs);

    QString error;
    // Initialization reads the program folder and the program parameters such as /Data before the
    // database is loaded.
    if (!InitializeProgram(context, programDir, QStringLiteral("spotrel"), programArgs, &error)) {
        return TCliRun::Fail(error);
    }
    // When the program starts only with a password, so does this tool: the
    // password comes from SPOTREL_PASSWORD or, on a terminal, is typed in.
    const auto askPassword = [&context] {
        // With SPOTREL_PASSWORD unset and stdin not a terminal, an empty password is checked.
        QString typed = qEnvironmentVariable("SPOTREL_PASSWORD");
        if (typed.isEmpty() && IsInteractiveInput()) {
            std::fputs("Password: ", stderr);
            typed = ReadHiddenLine();
        }
        // The typed or environment password is checked against the stored start password setting.
        return VerifyPassword(typed, context.Settings.PasswordEdt_Text);
    };
    // Every failure of LoadDatabase is reported with the password message.
    if (!LoadDatabase(context, ui, askPassword, ScheduleLoadSteps()))
        return TCliRun::Fail(QStringLiteral("wrong or missing start password (set SPOTREL_PASSWORD)"));
    // What could not be read is said once, before the command's own output.
    for (const QString &problem : context.LoadProblems)
        TCliRun::Err(QStringLiteral("spotrel-cli: warning: ") + problem);
    // The command runs only after the load warnings, so its own output comes after them.
    return chosen->Run(run, commandArgs);
}
