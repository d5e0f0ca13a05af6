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
                               TExistingTimeTable existing, TUserInteraction &ui)
{
    TCreateResult result;
    TScheduleState &schedule = ScheduleOf(context);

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
    TGenerationResult generated = Generate(sources, options, ui);
    result.Report = generated.Report;
    if (generated.Report.Cancelled || generated.PlayLists.isEmpty())
        return result;

    const QString root = context.Folders.TimeTableFolder;
    if (!automatic && existing == TExistingTimeTable::Stop) {
        double last = -1;
        for (const TPlayListRec &list : generated.PlayLists) {
            if (list.StartDate == last)
                continue;
            last = list.StartDate;
            if (QFileInfo(TimeTableFolderFor(root, list.StartDate) + QStringLiteral("TimeTable.ini")).isFile())
                result.Existing.append(DateToText(list.StartDate));
        }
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
    const auto finish = [&] {
        QString error;
        if (!WriteTimeTableInfo(current, &error))
            result.Errors.append(error);
        result.Created.append(current);
    };
    bool open = false;
    for (TPlayListRec &list : generated.PlayLists) {
        if (!open || list.StartDate != current.Date) {
            if (open)
                finish();
            current.Date = list.StartDate;
            current.ListCount = 0;
            // The " [N]" a kept time table adds stays for the rest of the run.
            PrepareTimeTableFolder(root, current, automatic, ui);
            open = true;
        }
        ++current.ListCount;
        list.FileName = MakePlayListFileName(current.Folder, list.ListType, list.StartTime);
        QString error;
        if (WritePlayList(list.FileName, list, &error))
            ++result.ListCount;
        else
            result.Errors.append(error);
        ui.ProcessEvents();
    }
    if (open)
        finish();
    schedule.TimeTables = ListTimeTables(root);
    return result;
}

} // namespace spotrel
