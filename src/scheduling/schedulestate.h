// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/startup.h"
#include "scheduling/blocks.h"
#include "scheduling/timetables.h"

#include <vector>

namespace spotrel {

/// What the scheduling engine keeps for the whole run beside the base: the air
/// blocks and the list of time tables.
struct TScheduleState
{
    TBlockRecArray Blocks;
    TTimeTableRecArray TimeTables;
};

/// The state of @p context, made on first use.
TScheduleState &ScheduleOf(TProgramContext &context);

/// The load steps of this layer, run right after the reference lists: the time
/// tables are listed, the air blocks read from "BlockSettings.Ini".
std::vector<TLoadStep> ScheduleLoadSteps();

} // namespace spotrel
