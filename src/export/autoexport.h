// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportrun.h"
#include "scheduling/timetablecreate.h"

namespace spotrel {

struct TProgramContext;
struct TProgramSettings;
class TUserInteraction;

/// The settings section of the time-table creation dialog.
inline constexpr QStringView kCreateTimeTableSection = u"CreateTimeTable";

/// Decides, once a second, whether the automatic export is due: once in the ten
/// seconds from the configured time of day, so at most once a day, and not at
/// all when the program is not running then.
class TAutoExportClock
{
public:
    /// True exactly once per ten-second window after the export time.
    bool Tick(double now, const TProgramSettings &settings);

private:
    bool m_done = false;
};

/// The creation request of an automatic export: the period from today + d
/// (0 today, 1 tomorrow) for n days, with the description, section and grid
/// template the creation dialog last kept.
TTimeTableRequest AutoExportRequest(const TProgramContext &context, double today);

/// The export settings kept with the program settings, kept out of the time-table
/// folder of @p context, with its fade types.
TExportSettings StoredExportSettings(const TProgramContext &context);

struct TAutoExportOutcome
{
    TCreateResult Created;
    TExportOutcome Exported;
};

/// Creates the time tables of the automatic period (overwriting, without
/// questions) and exports them at once. @p afterDay runs for each day written.
TAutoExportOutcome RunAutoExport(TProgramContext &context, const TExportFormats &formats, double today,
                                 TUserInteraction &ui, const TDayWrittenHook &afterDay = {});

} // namespace spotrel
