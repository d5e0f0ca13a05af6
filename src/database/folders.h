// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel {

/// Where everything lives. Every folder path ends with a separator.
/// Computed once at start-up; the movable folders change only from the settings panel.
struct TFolderTable
{
    QString ProgramFolder;       // P: where the executable lives
    QString DefinitionFile;      // P + "Spotrel.def"
    QString DefaultSettings;     // P + "Ini_Def/"
    QString ExportFormats;       // P + "ExportFormats/"
    QString ImportFormats;       // P + "ImportFormats/": templates of the players' as-run logs
    QString LanguageFolder;      // P + "Language" (no trailing separator)
    QString ProgramTemp;         // P + "Temp/"
    QString DefaultReportForms;  // P + "DefReportForms/"
    QString SettingsFolder;      // S
    QString DatabaseRoot;        // D: the parent of S
    QString CardFolder;          // D + "Ads/"
    QString TrashFolder;         // card folder + "Trash/"
    QString TimeTableFolder;     // D + "TimeTable/"
    QString ReportFolder;        // D + "Report/"
    QString ArchiveFolder;       // D + "Archive/"
    QString MiniBaseFolder;      // D + "Base/"
    QString ReportFormsFolder;   // D + "ReportForms/"
    /// Set when S lies in the user's own folder because the program folder is
    /// shared (an installed program) and nothing named another settings folder.
    bool UserBase = false;
    /// Why the definition file could not be read, empty when it was read or is not
    /// there. The settings folder is then unknown: the table's S is only a guess.
    QString DefinitionError;
};

/// The settings files, each S + its name.
struct TSettingsFiles
{
    QString ProgramSettings;  // "SpotrelSet.ini"
    QString ColumnWidths;     // "SpotrelColumnSet.ini"
    QString Columns;          // "Columns.ini"
    QString Groups;           // "Groups.ini"
    QString Agents;           // "Agents.ini"
    QString Managers;         // "Managers.ini"
    QString Prices;           // "Prices.ini"
    QString Templets;         // "Templets.ini"
    QString GridTemplets;     // "GridTemplets.ini"
    QString Sections;         // "Sections.ini"
    QString Priority;         // "Priority.ini"
    QString TimePreset;       // "TimePreset.ini"
    QString StopTimePreset;   // "StopTimePreset.ini"
    QString DefFades;         // "DefFades.ini"
    QString BlockSettings;    // "BlockSettings.Ini"
    QString MyFirm;           // "MyFirm.ini"
};

/// The stored (relative) texts of the six movable folders, as the settings panel shows them.
struct TFolderTexts
{
    QString Ads;         // "AdsDir_Text", relative to S
    QString TimeTable;   // "TimeTableDir_Text"
    QString Report;      // "SpravkaDir_Text"
    QString Archive;     // "ArchiveDir_Text"
    QString MiniBase;    // "MiniBaseDir_Text"
    QString ReportForms; // "ReportFormDir_Text"
};

/// The folder table of program folder @p programFolder: S from "Spotrel.def"
/// [Main] "IniFolder" when present (relative to P), else P + "Ini/"; D the parent of S;
/// the movable folders at their defaults under D. A definition file that exists
/// but cannot be read sets DefinitionError. A stored settings folder that
/// cannot exist on this system (a drive or server path on Linux) is named in
/// @p problems and the default is used.
/// When the definition file names no folder, P holds no "Ini" folder and P is
/// shared by the users of the machine (IsSharedProgramFolder), S is
/// @p userFolder + "Ini/" instead, when given: each user keeps a base of their own.
TFolderTable ResolveFolders(const QString &programFolder, QStringList *problems = nullptr,
                            const QString &userFolder = QString());

/// The marker file an installed program carries in its folder ("Spotrel.shared").
QString SharedProgramMarker();

/// True when @p programFolder belongs to the machine rather than to one user:
/// it carries SharedProgramMarker() or this user cannot write into it.
bool IsSharedProgramFolder(const QString &programFolder);

/// Where an installed program keeps the user's base: the user's data folder
/// ($XDG_DATA_HOME/Spotrel/, the program's application data location), with a
/// trailing separator.
QString UserBaseFolder();

/// S + each settings file name, found there ignoring letter case; of names that
/// differ only in case one is taken and the others are named in @p warnings.
TSettingsFiles SettingsFilesIn(const QString &settingsFolder, QStringList *warnings = nullptr);

/// The stored texts of the movable folders of @p folders, relative to S.
TFolderTexts FolderTextsOf(const TFolderTable &folders);

/// Recomputes the six movable folders from their stored texts against S; a new
/// card folder also moves the trash folder. A stored folder that cannot exist on
/// this system is named in @p problems and its default is used.
void ApplyFolderSettings(TFolderTable &folders, const TFolderTexts &texts, QStringList *problems = nullptr);

/// Creates S and the card, trash, time-table, report, archive, mini-base and
/// report-forms folders with their missing parents. Returns the folders that could
/// not be created (no message: later file operations fail in their own places).
QStringList EnsureFolders(const TFolderTable &folders);

/// Copies each "*.ini" of the default settings into S and each "*.frf" of the
/// default report forms into the report-forms folder, where missing. Existing files
/// are never overwritten; failures are ignored. Returns the files copied.
QStringList CopyDefaults(const TFolderTable &folders);

/// Writes [Main] "IniFolder" = @p storedText into the definition file.
bool WriteDefinitionFile(const TFolderTable &folders, const QString &storedText, QString *error = nullptr);

/// Every role of the table with its path, in table order, for listings.
QList<QPair<QString, QString>> FolderRoles(const TFolderTable &folders);
QList<QPair<QString, QString>> SettingsFileRoles(const TSettingsFiles &files);

} // namespace spotrel
