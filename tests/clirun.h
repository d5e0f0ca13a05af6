// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Runs the built spotrel-cli as a user would, for the suites that test commands.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace spotrel::test {

struct CliResult
{
    int Code = -1; // -1 when the tool crashed or did not end
    QString Out;
    QString Err;
};

inline CliResult Cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace spotrel::test
