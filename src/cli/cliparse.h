// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "cli/clicommand.h"

#include <optional>

namespace spotrel {

/// A date given on the command line: "dd.mm.yyyy" or "yyyy-mm-dd", as days.
std::optional<double> ParseCliDate(const QString &text);

/// "timetable create": lives beside the generation it drives.
int CreateTimeTablesCommand(TCliRun &run, const QStringList &args);

} // namespace spotrel
