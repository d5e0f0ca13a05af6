// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "scheduling/blocks.h"
#include "scheduling/gridmatrix.h"

namespace spotrel {
namespace {

// A length that may be negative (an overloaded block's free time).
QString SignedDuration(double t)
{
    return t < 0 ? u'-' + DurationText(-t, 0) : DurationText(t, 0);
}

int CmdGrid(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    const auto from = TakeOption(args, QStringLiteral("--from"));
    const auto to = TakeOption(args, QStringLiteral("--to"));
    const auto templet = TakeOption(args, QStringLiteral("--template"));
    const auto section = TakeOption(args, QStringLiteral("--section"));
    if (!args.isEmpty())
        return TCliRun::Usage(QStringLiteral("grid: unexpected '%1'").arg(args.first()));
    if (!from || !to)
        return TCliRun::Usage(QStringLiteral("grid needs --from DATE and --to DATE"));
    const auto start = ParseCliDate(*from);
    const auto stop = ParseCliDate(*to);
    if (!start || !stop)
        return TCliRun::Usage(QStringLiteral("grid: dates are dd.mm.yyyy or yyyy-mm-dd"));

    TProgramContext &c = run.Context;
    TBlockRecArray blocks;
    QStringList problems;
    LoadBlocks(c.Files.BlockSettings, blocks, &problems);
    for (const QString &p : problems)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + p);
    if (templet && !templet->isEmpty() && IndexByName(c.Lists.GridTemplets, *templet) < 0)
        TCliRun::Err(QStringLiteral("spotrel-cli: no grid template \"%1\": the whole grid is shown").arg(*templet));

    TGridMatrix matrix({&c.Lists, &blocks, &run.Ui});
    TPlaceRequest request;
    request.GridTemplet = templet.value_or(QString());
    request.Section = section.value_or(QStringLiteral("?"));
    request.SeparateGroups = c.Settings.GroupChk_Checked;
    request.StartDate = *start;
    request.StopDate = *stop;
    if (!matrix.PlaceSpots(c.Cards.Base, c.Cards.Env(), request))
        return TCliRun::Fail(QStringLiteral("grid: cancelled"));
    for (const QString &e : matrix.CardErrors())
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + e);

    for (qsizetype r = 0; r < matrix.RowCount(); ++r) {
        const TGridRow &row = matrix.Row(r);
        for (qsizetype i = 0; i < row.CellCount(); ++i) {
            const TGridCell &cell = row.Cell(i);
            if (cell.SpotCount() == 0)
                continue;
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
