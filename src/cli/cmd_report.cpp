// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"

namespace spotrel {
namespace {

// Every report as the report wizard makes it: the grid pages 14 and 15 as
// HTML, the other kinds printed from their forms.
int CmdReport(TCliRun &run, const QStringList &given)
{
    // A copy is needed because the report code is taken off the front before the rest is handed
    // on.
    QStringList args = given;
    const QString usage = QStringLiteral("report: ");
    if (args.isEmpty())
        return TCliRun::Usage(usage + QStringLiteral("needs a report code"));
    // Only the code is read here; all options stay in args for WizardReportCommand to parse.
    const QString code = args.takeFirst();
    bool ok = false;
    // toInt rejects text such as "14a", and zero or negative codes are refused as well; whether a
    // positive code names a real report is decided later in WizardReportCommand.
    const int n = code.toInt(&ok);
    if (!ok || n <= 0)
        return TCliRun::Usage(usage + QStringLiteral("no report '%1'").arg(code));
    return WizardReportCommand(run, n, args);
}

} // namespace

// The synopsis has two forms: codes 14 and 15 write HTML grid pages into a folder, every other
// code prints one PDF file.
SPOTREL_CLI_COMMAND(report, {QStringLiteral("report"),
                             QStringLiteral("report 14|15 --html DIR [--timetable FOLDER | --date DATE | --from DATE --to DATE] "
                                            "[--template NAME] [--section NAME|?|\"\"] [--names-only] "
                                            "[--cards-without-files] [--start-jingles] [--stop-jingles]\n"
                                            "  report CODE --pdf FILE [--date DATE] [--timetable FOLDER] [--template NAME] "
                                            "[--section NAME|?|\"\"] [--names-only] [--cards-without-files] "
                                            "[--start-jingles] [--stop-jingles] [--columns 1-4] [--wrap] [--card NAME|FILE] "
                                            "[--client NAME] [--no-price] [--time-list none|page1|page2] [--number N] "
                                            "[--doc-date DATE] [--price airing|production|payment] [--debet TEXT] "
                                            "[--kredit TEXT] [--from DATE --to DATE]"),
                             &CmdReport});

} // namespace spotrel
