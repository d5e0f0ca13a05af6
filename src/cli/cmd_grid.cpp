// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "scheduling/blocks.h"
#include "scheduling/schedulestate.h"
#include "scheduling/gridmatrix.h"

namespace spotrel {
namespace {

// A length that may be negative (an overloaded block's free time).
QString SignedDuration(double t)
{
    // Prints the magnitude with a leading minus, so a block 90 seconds over gives "-" followed by
    // DurationText(90).
    return t < 0 ? u'-' + DurationText(-t, 0) : DurationText(t, 0);
}

// Places the base's cards into the block grid for the period, then prints one line for each cell
// that holds spots.
int CmdGrid(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    int code = kCliUsage;
    const auto period = TakePeriodArgs(args, QStringLiteral("grid"), &code);
    if (!period)
        return code;

    TProgramContext &c = run.Context;
    // The blocks were read at start-up (their problems already said).
    const TBlockRecArray &blocks = ScheduleOf(c).Blocks;
    // An unknown template is only a warning, and the run goes on.
    if (!period->Template.isEmpty() && IndexByName(c.Lists.GridTemplets, period->Template) < 0)
        TCliRun::Err(QStringLiteral("spotrel-cli: no grid template \"%1\": the whole grid is shown").arg(period->Template));

    TGridMatrix matrix({&c.Lists, &blocks, &run.Ui});
    TPlaceRequest request;
    request.GridTemplet = period->Template;
    request.Section = period->Section;
    // Whether groups are kept apart follows the program setting, not an option.
    request.SeparateGroups = c.Settings.GroupChk_Checked;
    request.StartDate = period->Start;
    request.StopDate = period->Stop;
    // On failure the message is the matrix error, or "cancelled" when that error is empty.
    if (!matrix.PlaceSpots(c.Cards.Base, c.Cards.Env(), request))
        return TCliRun::Fail(QStringLiteral("grid: ")
                             + (matrix.Error().isEmpty() ? QStringLiteral("cancelled") : matrix.Error()));
    // Errors for single cards are warnings, and placement still counts as successful.
    for (const QString &e : matrix.CardErrors())
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + e);

    for (qsizetype r = 0; r < matrix.RowCount(); ++r) {
        const TGridRow &row = matrix.Row(r);
        for (qsizetype i = 0; i < row.CellCount(); ++i) {
            const TGridCell &cell = row.Cell(i);
            // Empty cells are skipped, so only blocks holding spots appear.
            if (cell.SpotCount() == 0)
                continue;
            // The line holds date, time, block size, used time and free time, then the description
            // of each spot in the cell's order. The free time is negative when the block is
            // overloaded.
            QStringList fields{DateToText(cell.Date), TimeText(cell.Time), DurationText(cell.Size, 0),
                               DurationText(cell.Used, 0), SignedDuration(cell.FreeTime())};
            for (const TGridSpot &spot : cell.Spots())
                fields.append(spot.Card->Description);
            TCliRun::Out(fields.join(u'\t'));
        }
    }
    return kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(grid, {QStringLiteral("grid"),
                           QStringLiteral("grid --from DATE --to DATE [--template NAME] [--section NAME|?|\"\"]"),
                           &CmdGrid});

} // namespace spotrel
