// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"

namespace spotrel {

int CreateTimeTablesCommand(TCliRun &, const QStringList &)
{
    // Creating time tables needs the day playlist generation, which is not part of this build yet.
    return TCliRun::Fail(QStringLiteral("timetable create is not available yet: day playlist generation is missing"));
}

} // namespace spotrel
