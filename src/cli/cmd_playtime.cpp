// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "media/playtime.h"

namespace spotrel {
namespace {

int CmdPlayTime(TCliRun &, const QStringList &args)
{
    if (args.isEmpty())
        return TCliRun::Usage(QStringLiteral("playtime needs at least one file"));
    for (const QString &path : args) {
        double seconds = 0;
        try {
            seconds = PlayTimeSeconds(path);
        } catch (...) {
            seconds = 0; // an unreadable file is "unknown", like in the file lists
        }
        TCliRun::Out(QString::number(seconds, 'f', 3) + u'\t' + path);
    }
    return kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(playtime, {QStringLiteral("playtime"),
                               QStringLiteral("playtime FILE...            play time of each file, seconds<TAB>path"),
                               &CmdPlayTime, true});

} // namespace spotrel
