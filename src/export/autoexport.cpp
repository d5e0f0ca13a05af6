// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/autoexport.h"

#include "database/startup.h"
#include "foundations/settingsstore.h"

#include <cmath>

namespace spotrel {

// Decides when the automatic export is due and carries it out. Times are day numbers with a
// fraction: the fraction of now is turned into seconds since midnight and compared with the
// configured time. Tick fires on the first tick inside the ten seconds from that time, and m_done,
// cleared by any tick outside them, keeps the rest of the window from firing again. RunAutoExport
// builds its request with AutoExportRequest from the creation dialog's kept choices and the
// auto-export settings, creates the time tables, then exports the created folders with
// StoredExportSettings.
bool TAutoExportClock::Tick(double now, const TProgramSettings &settings)
{
    if (!settings.AutoExport_Checked)
        return false;
    // Day fraction to whole seconds: now = 45000.5 gives t = 43200.
    const qint64 t = std::llround((now - std::floor(now)) * 86400.0);
    // The modulo turns a stored time of 1.0 into 0, midnight.
    const qint64 start = std::llround(settings.AutoExportTime_Time * 86400.0) % 86400;
    const bool inside = t >= start && t < start + 10;
    if (!inside) {
        m_done = false;
        return false;
    }
    if (m_done)
        return false;
    m_done = true;
    return true;
}

TTimeTableRequest AutoExportRequest(const TProgramContext &c, double today)
{
    TTimeTableRequest r;
    // The creation dialog keeps its description and the positions of its section
    // and template choices; a position beyond its list falls back to the first item.
    const TIniFile32 ini(c.Files.ProgramSettings);
    r.Description = ini.ReadString(kCreateTimeTableSection, u"Description_Text", r.Description);
    const int section = ini.ReadInteger(kCreateTimeTableSection, u"SectionBox_ItemIndex", 0);
    // Position 1 clears the section, a position n from 2 on picks Sections[n-2], and 0 or a
    // position past the list keeps the request's default.
    if (section == 1)
        r.Section.clear();
    else if (section >= 2 && section - 2 < c.Lists.Sections.size())
        r.Section = c.Lists.Sections.at(section - 2).Name;
    const int grid = ini.ReadInteger(kCreateTimeTableSection, u"GridTempletBox_ItemIndex", 0);
    // Position n from 1 on picks GridTemplets[n-1]; 0 or one past the list keeps the default.
    if (grid >= 1 && grid - 1 < c.Lists.GridTemplets.size())
        r.GridTemplet = c.Lists.GridTemplets.at(grid - 1).Description;
    // today 45000.7, day index 1 and interval 3 give 45001 to 45003; the interval is clamped to
    // 1..7.
    const int first = c.Settings.AutoExportDay_ItemIndex == 1 ? 1 : 0;
    const int days = std::clamp(c.Settings.AutoExportInterval_Value, 1, 7);
    r.StartDate = std::floor(today) + first;
    r.StopDate = r.StartDate + days - 1;
    return r;
}

TExportSettings StoredExportSettings(const TProgramContext &context)
{
    const TProgramSettings &settings = context.Settings;
    TExportSettings s;
    s.TimeTableFolder = context.Folders.TimeTableFolder;
    s.FadeTypes = context.FadeTypes;
    s.ProDir = settings.ProDir_Text;
    s.CopyDir = settings.CopyDir_Text;
    s.TypeIndex = settings.TypeIndex;
    s.FileNameIndex = settings.FileNameIndex;
    s.ClearLists = settings.ClearLists_Checked;
    s.ExportNewOnly = settings.Check_ExportNewOnly_Checked;
    return s;
}

TAutoExportOutcome RunAutoExport(TProgramContext &context, const TExportFormats &formats, double today,
                                 TUserInteraction &ui, const TDayWrittenHook &afterDay)
{
    TAutoExportOutcome out;
    out.Created = CreateTimeTables(context, AutoExportRequest(context, today), true, TExistingTimeTable::Ask, ui,
                                   afterDay);
    QStringList folders;
    for (const TTimeTableRec &t : out.Created.Created)
        folders.append(t.Folder);
    // Without created folders nothing is exported and Exported stays default.
    if (folders.isEmpty())
        return out;
    TExportRun run(formats, StoredExportSettings(context), context.Folders.ProgramFolder, ui);
    out.Exported = run.ExportTimeTables(folders, true);
    return out;
}

} // namespace spotrel
