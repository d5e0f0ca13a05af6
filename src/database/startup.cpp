// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"

#include "database/archives.h"
#include "database/columncatalogue.h"
#include "database/firmdata.h"
#include "playlists/fadetypes.h"
#include "playlists/playlist.h"
#include "foundations/errorreport.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {

bool InitializeProgram(TProgramContext &c, const QString &programFolder, const QString &executableName,
                       const QStringList &arguments, QString *error)
{
    c.CommandLine = ParseCommandLine(arguments);
    if (c.CommandLine.DelayMs)
        DelayWithEvents(*c.CommandLine.DelayMs);

    c.Common = std::make_unique<TCommonSettings>(programFolder, executableName, c.CommandLine.Data);
    if (!c.Common->Error().isEmpty()) {
        if (error)
            *error = c.Common->Error();
        return false;
    }

    // From here on errors are logged in the data folder.
    SetLogFolder(c.Common->DataFolder);

    c.Folders = ResolveFolders(c.Common->ProgramFolder, &c.LoadProblems);
    c.Files = SettingsFilesIn(c.Folders.SettingsFolder);
    QDir().mkpath(QFileInfo(c.Files.ProgramSettings).absolutePath());
    QDir().mkpath(QFileInfo(c.Files.ColumnWidths).absolutePath());

    InitTranslation(c.Folders.ProgramFolder, c.Files.ProgramSettings);

    c.Settings.Folders = FolderTextsOf(c.Folders);
    return true;
}

bool LoadDatabase(TProgramContext &c, TUserInteraction &ui, const std::function<bool()> &askStartPassword,
                  const std::vector<TLoadStep> &steps)
{
    QString error;
    if (!RestoreSettingsFile(c.Files.ProgramSettings, c.Settings, &error))
        c.LoadProblems.append(error);

    c.Files = SettingsFilesIn(c.Folders.SettingsFolder);
    ApplyFolderSettings(c.Folders, c.Settings.Folders, &c.LoadProblems);
    // Playlists in week-day folders of the time-table folder take their day from it.
    SetPlayListTimeTableRoot(c.Folders.TimeTableFolder);
    EnsureFolders(c.Folders);
    CopyDefaults(c.Folders);
    c.Settings.Folders = FolderTextsOf(c.Folders);

    if (c.Settings.MainAccessCheck_Checked && !(askStartPassword && askStartPassword())) {
        c.StartRefused = true;
        return false;
    }

    LoadColumnSet(c.Files, c.Lists.CardColumns, &c.LoadProblems);
    LoadReferenceLists(c.Files, c.Lists, &c.LoadProblems);
    for (const TLoadStep &step : steps) {
        if (step.Run)
            step.Run(c, ui);
        ui.ProcessEvents();
    }
    if (!LoadFadeTypes(c.Files.DefFades, &error))
        c.LoadProblems.append(error);
    LoadPresetTimeLists(c.Files, c.Lists, &c.LoadProblems);
    c.Lists.Firm = LoadFirmData(c.Files, &c.LoadProblems);
    // A damaged mini base must not stop the program: it is reported and left out.
    c.MiniBaseLoaded = LoadBase(c.Folders.MiniBaseFolder, c.MiniBase, &error);
    if (!c.MiniBaseLoaded)
        c.LoadProblems.append(error);
    ui.ProcessEvents();
    c.Cards.CardFolder = c.Folders.CardFolder;
    c.Cards.TrashFolder = c.Folders.TrashFolder;
    c.Cards.Lists = &c.Lists;
    LoadAllCards(c.Cards, ui, &c.LoadProblems);
    return true;
}

QStringList SaveOnShutdown(TProgramContext &c, const std::vector<TLoadStep> &steps)
{
    QStringList problems;
    if (c.StartRefused)
        return problems;
    QString error;
    if (!SaveFirmData(c.Files, c.Lists.Firm, &error))
        problems.append(error);
    if (c.MiniBaseLoaded && !SaveBase(c.Folders.MiniBaseFolder, c.MiniBase, &error))
        problems.append(error);
    if (!SaveSettingsFile(c.Files.ProgramSettings, c.Settings, &error))
        problems.append(error);
    if (!SaveColumnSet(c.Files, c.Lists.CardColumns, &error))
        problems.append(error);
    for (const TLoadStep &step : steps) {
        if (step.Run) {
            TSilentInteraction quiet;
            step.Run(c, quiet);
        }
    }
    if (c.Settings.MAutoExportBase_Checked) {
        const TArchiveResult r = ArchiveBase(c.Folders, BaseAutoSaveName(c.Folders));
        if (!r.Ok)
            problems.append(r.Error);
    }
    if (c.Settings.MAutoExportConfig_Checked) {
        const TArchiveResult r = ArchiveConfig(c.Folders, ConfigAutoSaveName(c.Folders));
        if (!r.Ok)
            problems.append(r.Error);
    }
    return problems;
}

} // namespace spotrel
