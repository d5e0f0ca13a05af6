// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/schedulestate.h"

namespace spotrel {

TScheduleState &ScheduleOf(TProgramContext &context)
{
    // The state is created on first call and held through a shared_ptr in the context, so every
    // caller works on the same blocks and time tables.
    if (!context.Schedule)
        context.Schedule = std::make_shared<TScheduleState>();
    return *context.Schedule;
}

std::vector<TLoadStep> ScheduleLoadSteps()
{
    return {
        {QStringLiteral("time tables"),
         [](TProgramContext &c, TUserInteraction &) {
             // Folder problems met while listing are appended to the context's LoadProblems, not
             // raised.
             ScheduleOf(c).TimeTables = ListTimeTables(c.Folders.TimeTableFolder, &c.LoadProblems);
         },
         TMovableFolder::TimeTables},
        {QStringLiteral("air blocks"),
         [](TProgramContext &c, TUserInteraction &) {
             // Unlike the time-table step, this step names no TMovableFolder.
             LoadBlocks(c.Files.BlockSettings, ScheduleOf(c).Blocks, &c.LoadProblems);
         }},
    };
}

} // namespace spotrel
