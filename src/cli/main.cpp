// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// spotrel-cli: the main jobs of Spotrel without a display.
#include "cli/cliinteraction.h"
#include "database/startup.h"
#include "foundations/passwords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

using namespace spotrel;

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char *const kHelp =
    "Usage: spotrel-cli [--program-dir DIR] [/Data=DIR] COMMAND [ARGS]\n"
    "\n"
    "Runs Spotrel's jobs without a display, on the same folders and settings as the\n"
    "program itself. DIR is the program folder (where Spotrel.def, Ini_Def,\n"
    "ExportFormats and DefReportForms are found); by default the folder of this tool.\n"
    "\n"
    "Commands:\n"
    "  paths        print every folder role and settings file, role<TAB>path\n"
    "  help         print this text\n"
    "\n"
    "Exit codes: 0 success, 1 failure (the message names the file), 2 usage error.\n";

void Out(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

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
    termios old {};
    const bool haveTerm = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
#ifndef Q_OS_WIN
    if (haveTerm)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(line.c_str());
}

int Usage(const QString &message)
{
    Err(QStringLiteral("spotrel-cli: ") + message);
    Err(QStringLiteral("Try 'spotrel-cli --help'."));
    return kUsage;
}

int CmdPaths(TProgramContext &c, const QStringList &args)
{
    if (!args.isEmpty())
        return Usage(QStringLiteral("paths takes no arguments"));
    for (const auto &[role, path] : FolderRoles(c.Folders))
        Out(role + u'\t' + QDir::toNativeSeparators(path));
    for (const auto &[role, path] : SettingsFileRoles(c.Files))
        Out(role + u'\t' + QDir::toNativeSeparators(path));
    Out(QStringLiteral("data\t") + QDir::toNativeSeparators(c.Common->DataFolder));
    Out(QStringLiteral("error-log\t") + QDir::toNativeSeparators(c.Common->ErrorLogFile()));
    return kOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Spotrel"));

    QStringList args = app.arguments().mid(1);
    QString programDir = QCoreApplication::applicationDirPath();
    QStringList programArgs; // "/Data=…", "/Delay=…": the program's own parameters
    QString command;
    QStringList commandArgs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!command.isEmpty()) {
            commandArgs.append(a);
        } else if (a == u"--help" || a == u"-h" || a == u"help") {
            std::fputs(kHelp, stdout);
            return kOk;
        } else if (a == u"--program-dir") {
            if (i + 1 >= args.size())
                return Usage(QStringLiteral("--program-dir needs a folder"));
            programDir = args.at(++i);
        } else if (a.startsWith(u"--program-dir=")) {
            programDir = a.mid(14);
        } else if (a.startsWith(u'/') || a.startsWith(u'\\') || a.startsWith(u"Data=", Qt::CaseInsensitive)
                   || a.startsWith(u"Delay=", Qt::CaseInsensitive)) {
            programArgs.append(a.startsWith(u'/') || a.startsWith(u'\\') ? a : u'/' + a);
        } else if (a.startsWith(u'-')) {
            return Usage(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            command = a;
        }
    }
    if (command.isEmpty())
        return Usage(QStringLiteral("no command given"));

    if (!QFileInfo(programDir).isDir()) {
        Err(QStringLiteral("spotrel-cli: the program folder \"%1\" does not exist")
                .arg(QDir::toNativeSeparators(programDir)));
        return kFailed;
    }

    TProgramContext context;
    QString error;
    if (!InitializeProgram(context, programDir, QStringLiteral("spotrel"), programArgs, &error)) {
        Err(QStringLiteral("spotrel-cli: ") + error);
        return kFailed;
    }
    TCliInteraction ui;
    // When the program starts only with a password, so does this tool: the
    // password comes from SPOTREL_PASSWORD or, on a terminal, is typed in.
    const auto askPassword = [&context] {
        QString typed = qEnvironmentVariable("SPOTREL_PASSWORD");
        if (typed.isEmpty() && IsInteractiveInput()) {
            std::fputs("Password: ", stderr);
            typed = ReadHiddenLine();
        }
        return VerifyPassword(typed, context.Settings.PasswordEdt_Text);
    };
    if (!LoadDatabase(context, ui, askPassword)) {
        Err(QStringLiteral("spotrel-cli: wrong or missing start password (set SPOTREL_PASSWORD)"));
        return kFailed;
    }

    if (command == u"paths")
        return CmdPaths(context, commandArgs);
    return Usage(QStringLiteral("unknown command '%1'").arg(command));
}
