// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "cli/clicommand.h"

#include <optional>

namespace spotrel {

/// A date given on the command line: "dd.mm.yyyy" or "yyyy-mm-dd", as days.
std::optional<double> ParseCliDate(const QString &text);

/// The period and filters of "grid" and "generate": --from, --to (required),
/// --template and --section ("?" all sections unless given). On a usage error
/// returns nullopt after printing it; @p exitCode then holds the code to return.
struct TPeriodArgs
{
    double Start = 0;
    double Stop = 0;
    QString Template;
    QString Section = QStringLiteral("?");
    bool TemplateGiven = false;
};
std::optional<TPeriodArgs> TakePeriodArgs(QStringList &args, const QString &command, int *exitCode);

/// "report CODE --pdf FILE" (a document printed from its form) and "report 14|15
/// --html DIR" (the grid pages), each as the report wizard builds it.
int WizardReportCommand(TCliRun &run, int code, QStringList args);

/// "timetable create": lives beside the generation it drives.
int CreateTimeTablesCommand(TCliRun &run, const QStringList &args);

} // namespace spotrel
