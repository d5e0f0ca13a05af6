// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "playlists/playlisttypes.h"
#include "scheduling/blocks.h"
#include "scheduling/schedulestate.h"
#include "scheduling/generation.h"

namespace spotrel {
namespace {

// On failure TakePeriodArgs leaves the exit code in code, which is usage unless it sets another.
// On success the period supplies the dates, template and section.
int CmdGenerate(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    int code = kCliUsage;
    const auto period = TakePeriodArgs(args, QStringLiteral("generate"), &code);
    if (!period)
        return code;

    TProgramContext &c = run.Context;
    // The blocks were read at start-up (their problems already said).
    const TBlockRecArray &blocks = ScheduleOf(c).Blocks;

    // The options start from the program settings, and only the period fields are overridden.
    TGenerationOptions options = GenerationOptionsFrom(c.Settings);
    options.GridTemplet = period->Template;
    options.Section = period->Section;
    options.StartDate = period->Start;
    options.StopDate = period->Stop;
    // The sources point into the context, which outlives the Generate call.
    const TGenerationSources sources{&c.Cards.Base, c.Cards.Env(), &c.Lists, &blocks, &c.MiniBase, c.FadeTypes};
    const TGenerationResult result = Generate(sources, options, run.Ui);
    // A refusal prints no playlists at all, only the reason.
    if (!result.Report.Refused.isEmpty())
        return TCliRun::Fail(QStringLiteral("generate: ") + result.Report.Refused);

    // Each playlist prints one line, then one tab-indented line for each item with its position
    // key, length and title.
    for (const TPlayListRec &list : result.PlayLists) {
        TCliRun::Out(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                         .arg(DateToText(list.StartDate), TimeText(list.StartTime), ListTypeName(list.ListType),
                              DurationText(list.FilesTime, 0), list.Description));
        for (const TFileItem &item : list.Files)
            TCliRun::Out(QStringLiteral("\t%1\t%2\t%3")
                             .arg(QString::number(double(item.PositionKey)), DurationText(item.Time, 0),
                                  item.Title));
    }
    // Problems follow the lists, with a count line so they are easy to find.
    const QStringList lines = result.Report.Lines();
    if (!lines.isEmpty()) {
        TCliRun::Out(QStringLiteral("Problems: %1").arg(lines.size()));
        for (const QString &line : lines)
            TCliRun::Out(u'\t' + line);
    }
    // A cancelled run still prints what it made, but it exits with a failure.
    return result.Report.Cancelled ? kCliFailed : kCliOk;
}

} // namespace

SPOTREL_CLI_COMMAND(generate, {QStringLiteral("generate"),
                               QStringLiteral("generate --from DATE --to DATE [--template NAME] [--section NAME|?|\"\"]"),
                               &CmdGenerate});

} // namespace spotrel
