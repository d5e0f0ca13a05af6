// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/timetabledialogs/timetablecontroller.h"
#include "asrun/airings.h"

#include "database/startup.h"
#include "export/autoexport.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "scheduling/schedulestate.h"

namespace spotrel {

// Item i from 2 on is Sections[i - 2]. RequestFor and the creation form's row colours rely on this
// offset of two.
QStringList SectionChoices(const TReferenceLists &lists)
{
    // The first two items are captions; the request is built from the index.
    QStringList items{Translate(u"Все разделы"), Translate(u"Без раздела")};
    for (const TSectionRec &s : lists.Sections)
        items.append(s.Name);
    return items;
}

// Item 0 is the whole grid and item i from 1 on is GridTemplets[i - 1], the offset RequestFor
// uses.
QStringList GridChoices(const TReferenceLists &lists)
{
    QStringList items{Translate(u"Вся сетка")};
    for (const TTempletRec &t : lists.GridTemplets)
        items.append(t.Description);
    return items;
}

TCreateChoices LoadCreateChoices(const TProgramContext &context)
{
    TCreateChoices choices;
    const TIniFile32 ini(context.Files.ProgramSettings);
    // When the key is absent, the description falls back to the default of a fresh
    // TTimeTableRequest, which TCreateChoices already holds.
    choices.Description = ini.ReadString(kCreateTimeTableSection, u"Description_Text", choices.Description);
    choices.SectionIndex = ini.ReadInteger(kCreateTimeTableSection, u"SectionBox_ItemIndex", 0);
    choices.GridIndex = ini.ReadInteger(kCreateTimeTableSection, u"GridTempletBox_ItemIndex", 0);
    // Kept positions are checked against today's lists by building the full item lists. For
    // example, a kept SectionIndex 7 with three sections (five items) falls back to 0.
    if (choices.SectionIndex < 0 || choices.SectionIndex >= SectionChoices(context.Lists).size())
        choices.SectionIndex = 0;
    if (choices.GridIndex < 0 || choices.GridIndex >= GridChoices(context.Lists).size())
        choices.GridIndex = 0;
    return choices;
}

bool SaveCreateChoices(const TProgramContext &context, const TCreateChoices &choices, QString *error)
{
    TIniFile32 ini(context.Files.ProgramSettings);
    ini.WriteString(kCreateTimeTableSection, u"Description_Text", choices.Description);
    ini.WriteInteger(kCreateTimeTableSection, u"SectionBox_ItemIndex", choices.SectionIndex);
    ini.WriteInteger(kCreateTimeTableSection, u"GridTempletBox_ItemIndex", choices.GridIndex);
    // The three values are written only here. The error text is filled in only when the caller
    // passed a place for it.
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.ErrorString();
    return false;
}

TTimeTableRequest RequestFor(const TReferenceLists &lists, const TCreateChoices &choices, double startDate,
                             double stopDate)
{
    TTimeTableRequest request;
    request.Description = choices.Description;
    // Index 0, and any index past the sections, leaves the default Section of TTimeTableRequest
    // untouched. Index 1 empties it, and index 3 takes the name of Sections[1].
    if (choices.SectionIndex == 1)
        request.Section.clear();
    else if (choices.SectionIndex >= 2 && choices.SectionIndex - 2 < lists.Sections.size())
        request.Section = lists.Sections.at(choices.SectionIndex - 2).Name;
    // Grid index 0, or one past the templates, keeps the request's default GridTemplet. Index 2
    // takes GridTemplets[1].
    if (choices.GridIndex >= 1 && choices.GridIndex - 1 < lists.GridTemplets.size())
        request.GridTemplet = lists.GridTemplets.at(choices.GridIndex - 1).Description;
    request.StartDate = startDate;
    // The stop date is clamped here as well, so a request never spans backwards. Start 12 with
    // stop 10 gives stop 12.
    request.StopDate = CorrectedStopDate(startDate, stopDate);
    return request;
}

double CorrectedStopDate(double startDate, double stopDate)
{
    // Equal dates are kept as they are, so a one-day period is start == stop.
    return stopDate < startDate ? startDate : stopDate;
}

TCreateRun RunCreateTimeTables(TProgramContext &context, const TExportFormats &formats,
                               const TTimeTableRequest &request, bool automatic, TUserInteraction &ui)
{
    TCreateRun run;
    // Each day written gets its airing file, which the as-run matching reads.
    run.Created = CreateTimeTables(context, request, automatic, TExistingTimeTable::Ask, ui, AiringsHook(context));
    if (run.Created.Created.isEmpty()) {
        // Nothing written because the disk refused is that error, not a lack of cards.
        if (!run.Created.Errors.isEmpty())
            ui.Inform(run.Created.Errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
        else
            ui.Inform(Translate(u"TimeTableNotCreated"), TMessageKind::Information);
        // Returning here means a run that created nothing never exports, even in automatic mode.
        return run;
    }
    // A playlist that could not be written must not pass for a made one.
    if (!run.Created.Errors.isEmpty())
        ui.Inform(run.Created.Errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
    // Only automatic runs export. Otherwise Exported stays a default-constructed outcome.
    if (automatic) {
        QStringList folders;
        for (const TTimeTableRec &t : run.Created.Created)
            folders.append(t.Folder);
        // The export uses the settings stored in the context and not any dialog's values. It
        // covers exactly the folders of the tables just created, in creation order.
        TExportRun exportRun(formats, StoredExportSettings(context),
                             context.Folders.ProgramFolder, ui);
        // true marks the export as automatic, which, as the export form's Export documents, means
        // no result message.
        run.Exported = exportRun.ExportTimeTables(folders, true);
    }
    return run;
}

QStringList RunDeleteTimeTables(TProgramContext &context, TDeleteKind kind, const QStringList &selected,
                                double date, TUserInteraction &ui)
{
    const QString root = context.Folders.TimeTableFolder;
    const QStringList deleted = DeleteTimeTables(root, kind, selected, date, ui);
    // The schedule's list is read again from disk even when nothing was deleted, so it also
    // reflects deletions that only partly succeeded.
    ScheduleOf(context).TimeTables = ListTimeTables(root);
    return deleted;
}

} // namespace spotrel
