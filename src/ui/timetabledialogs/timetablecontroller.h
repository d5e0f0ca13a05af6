// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportrun.h"
#include "scheduling/timetablecreate.h"
#include "scheduling/timetables.h"

#include <QStringList>

namespace spotrel {

struct TProgramContext;
struct TReferenceLists;
class TUserInteraction;

// What the time-table dialogs decide, apart from their windows, so that it is
// tested without showing them.

/// The choices the creation dialog keeps between runs: the description pattern
/// and the positions of its section and grid-template choices.
struct TCreateChoices
{
    QString Description = TTimeTableRequest().Description;
    int SectionIndex = 0; // 0 all sections, 1 without a section, 2… the sections
    int GridIndex = 0;    // 0 the whole grid, 1… the grid templates
};

/// The section choice's items: "Все разделы", "Без раздела", then the sections.
QStringList SectionChoices(const TReferenceLists &lists);
/// The grid-template choice's items: "Вся сетка", then the grid templates.
QStringList GridChoices(const TReferenceLists &lists);

/// The kept choices, read from the program settings file; a kept position
/// beyond the end of its list today falls back to the first item.
TCreateChoices LoadCreateChoices(const TProgramContext &context);
/// Keeps the choices in the program settings file. False with @p error naming
/// the file when it cannot be written.
bool SaveCreateChoices(const TProgramContext &context, const TCreateChoices &choices, QString *error = nullptr);

/// The request for @p choices and the period: section "?" for all, empty for
/// "without a section", else the section's name; grid template empty for the
/// whole grid, else its name.
TTimeTableRequest RequestFor(const TReferenceLists &lists, const TCreateChoices &choices, double startDate,
                             double stopDate);

/// The stop date after either date changed: never before the start date.
double CorrectedStopDate(double startDate, double stopDate);

/// What pressing "Создать" did.
struct TCreateRun
{
    TCreateResult Created;
    TExportOutcome Exported; // automatic runs only
};

/// Creates the time tables of @p request (asking before replacing one unless
/// @p automatic); tells "TimeTableNotCreated" when no playlist was made and
/// names the files that could not be written. An automatic run exports what it
/// created at once with the stored export settings, without a result message.
TCreateRun RunCreateTimeTables(TProgramContext &context, const TExportFormats &formats,
                               const TTimeTableRequest &request, bool automatic, TUserInteraction &ui);

/// Deletes as the deletion dialog's choice says and reads the list of time
/// tables again. Returns the folders deleted.
QStringList RunDeleteTimeTables(TProgramContext &context, TDeleteKind kind, const QStringList &selected,
                                double date, TUserInteraction &ui);

} // namespace spotrel
