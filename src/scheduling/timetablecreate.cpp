// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/timetablecreate.h"

#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "scheduling/schedulestate.h"

#include <QFileInfo>

namespace spotrel {

TCreateResult CreateTimeTables(TProgramContext &context, const TTimeTableRequest &request, bool automatic,
                               TExistingTimeTable existing, TUserInteraction &ui,
                               const TDayWrittenHook &afterDay)
{
    TCreateResult result;
    TScheduleState &schedule = ScheduleOf(context);

    // The program settings supply the defaults and the request overrides the section, grid and
    // period. Music, both jingles and full entries (not names only) are always switched on.
    TGenerationOptions options = GenerationOptionsFrom(context.Settings);
    options.Section = request.Section;
    options.GridTemplet = request.GridTemplet;
    options.StartDate = request.StartDate;
    options.StopDate = request.StopDate;
    options.AddMusic = options.AddStartJingle = options.AddStopJingle = true;
    options.NamesOnly = false;

    TGenerationSources sources;
    sources.Cards = &context.Cards.Base;
    sources.CardEnv = context.Cards.Env();
    sources.Lists = &context.Lists;
    sources.Blocks = &schedule.Blocks;
    sources.MiniBase = &context.MiniBase;
    sources.FadeTypes = context.FadeTypes;
    TGenerationResult generated = Generate(sources, options, ui);
    result.Report = generated.Report;
    // A cancelled or empty generation returns only the report. Nothing is written and the
    // time-table list is not re-read.
    if (generated.Report.Cancelled || generated.PlayLists.isEmpty())
        return result;

    const QString root = context.Folders.TimeTableFolder;
    // The check runs before anything is written. It relies on each date's lists being adjacent, so
    // `last` skips repeats of the same date.
    if (!automatic && existing == TExistingTimeTable::Stop) {
        double last = -1;
        for (const TPlayListRec &list : generated.PlayLists) {
            if (list.StartDate == last)
                continue;
            last = list.StartDate;
            if (QFileInfo(TimeTableFolderFor(root, list.StartDate) + QStringLiteral("TimeTable.ini")).isFile())
                result.Existing.append(DateToText(list.StartDate));
        }
        // One existing date is enough to stop the whole run with nothing written.
        if (!result.Existing.isEmpty())
            return result;
    }

    TTimeTableRec current;
    current.Description = request.Description;
    current.Section = request.Section;
    current.GridTemplet = request.GridTemplet;
    current.StartDate = request.StartDate;
    current.StopDate = request.StopDate;
    current.Modified = NowDays();
    // Each date's lists are written beside its old time table and take its place
    // only when all of them and "TimeTable.ini" are written: a full disk leaves
    // the old time table whole and listed.
    QList<TPlayListRec> day;
    QList<TSpotEntrySources> daySpots;
    // finish writes the collected day and clears both buffers whatever the outcome, so the next
    // date starts empty. Only a successful write counts lists and records the day. A failing hook
    // adds an error but keeps the day as created.
    const auto finish = [&] {
        QString error;
        if (WriteTimeTable(current, day, automatic, &error)) {
            result.ListCount += int(day.size());
            result.Created.append(current);
            if (afterDay && !afterDay(current, day, daySpots, &error))
                result.Errors.append(error);
        } else {
            result.Errors.append(error);
        }
        day.clear();
        daySpots.clear();
    };
    for (qsizetype i = 0; i < generated.PlayLists.size(); ++i) {
        TPlayListRec &list = generated.PlayLists[i];
        // A new day begins whenever the date differs from the previous list's date. A date that
        // comes back after another date starts a fresh group.
        if (day.isEmpty() || list.StartDate != current.Date) {
            if (!day.isEmpty())
                finish();
            current.Date = list.StartDate;
            // The " [N]" a kept time table adds stays for the rest of the run.
            PrepareTimeTableFolder(root, current, automatic, ui);
        }
        day.append(list);
        // value(i) yields a default entry when Spots is shorter than PlayLists, so daySpots stays
        // parallel to day.
        daySpots.append(generated.Spots.value(i));
        // Events are processed for each list so the interface keeps responding during long runs.
        ui.ProcessEvents();
    }
    if (!day.isEmpty())
        finish();
    // The list is re-read even after write errors, so the shared state shows exactly what is on
    // disk.
    schedule.TimeTables = ListTimeTables(root);
    return result;
}

} // namespace spotrel
