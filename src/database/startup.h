// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardbase.h"
#include "database/commandline.h"
#include "database/commonsettings.h"
#include "database/folders.h"
#include "database/programsettings.h"
#include "database/referencelists.h"
#include "playlists/fadetypes.h"
#include "playlists/minibase.h"
#include "playlists/playlist.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace spotrel {

class TUserInteraction;

/// Everything the program holds for the whole run: the common data object, the
/// folder table, the settings files and the program settings. The window layer
/// and the command-line tool each own one and run the same start-up on it.
struct TProgramContext
{
    TCommandLine CommandLine;
    std::unique_ptr<TCommonSettings> Common;
    TFolderTable Folders;
    TSettingsFiles Files;
    TProgramSettings Settings;
    /// The reference lists, the card base, the mini base and the fade types: the
    /// in-memory base every window works on. Whatever reads lists is handed the
    /// fade types and the time-table folder from here (PlayListEnv), never a
    /// program-wide copy, so workers on other threads see only what they were given.
    TReferenceLists Lists;
    TFileArray FadeTypes = DefaultFadeTypes();
    TCardBase Cards;
    TMiniBase MiniBase;
    /// False when the mini base could not be read completely: closing must then
    /// leave its files alone rather than write back the part that was read.
    bool MiniBaseLoaded = false;
    /// The folder the mini base in memory was read from. It is written back there
    /// and nowhere else, whatever the folder table says by then.
    QString MiniBaseSource;
    /// Settings files that existed but could not be read at start: what memory
    /// holds for them is not their content, so they are never written back.
    QStringList UnreadFiles;
    /// Column widths of the block list and the fade-type list, in pixels, as kept
    /// in "SpotrelColumnSet.ini"; the lists' own widths until the file says otherwise.
    QList<int> BlockViewWidths;
    QList<int> FadeViewWidths;
    /// What the layers above keep for the whole run (time tables, air blocks);
    /// opaque here.
    std::shared_ptr<struct TScheduleState> Schedule;
    /// Set when the start password was refused: nothing is saved at closing.
    bool StartRefused = false;
    /// Problems met while loading that the user should hear about (file and reason).
    QStringList LoadProblems;

    /// What list readers and writers take from the program: the fade types and the
    /// time-table folder whose week-day folders give a list its day.
    TPlayListEnv PlayListEnv() const { return TPlayListEnv{FadeTypes, Folders.TimeTableFolder}; }
};

/// The folders of the table that the settings page can move while the program runs.
enum class TMovableFolder { None, Cards, TimeTables, Reports, Archive, MiniBase, ReportForms };

/// One step of the database load that a layer above the database adds (the
/// time tables and the air blocks are read right after the reference lists).
struct TLoadStep
{
    QString Name;
    std::function<void(TProgramContext &, TUserInteraction &)> Run;
    /// The movable folder whose contents the step reads: when that folder moves,
    /// the step runs again, so what is in memory is what the new folder holds.
    TMovableFolder Reads = TMovableFolder::None;
};

/// The first half of start-up, before any window shows: the common data object
/// (data folder, temporary folder, default settings), the folder table from the
/// program folder and "Spotrel.def", the settings-file names, the translation
/// table, and the folder texts of the settings panel.
/// False with @p error when the program cannot go on: a default file could not be
/// copied, or "Spotrel.def" exists but cannot be read (the settings folder, and the
/// start password kept there, would be unknown).
bool InitializeProgram(TProgramContext &context, const QString &programFolder,
                       const QString &executableName, const QStringList &arguments, QString *error);

/// The database load that follows: settings restored, folders applied, created and
/// filled with defaults, the start password asked through @p askStartPassword when
/// it is required (false → StartRefused, and the load stops); then the card-list
/// column set, the reference lists, the steps of @p steps (time tables, air
/// blocks), the fade types, the preset times and the firm data, the mini base and
/// every card of the base and the trash. A part that fails records its problem
/// in LoadProblems and the load goes on.
/// Returns false only when the start password was refused.
bool LoadDatabase(TProgramContext &context, TUserInteraction &ui,
                  const std::function<bool()> &askStartPassword,
                  const std::vector<TLoadStep> &steps = {});

/// What "Сохранить настройки" saves, unless the start password was refused: the
/// firm data, the mini base (into the folder it came from), the program settings,
/// the card-list column set, the widths of the block and fade-type lists, and what
/// @p steps save. A file that could not be read at start is left as it is and named
/// in the result. Errors are collected, not raised.
QStringList SaveSettingsAndLists(TProgramContext &context, const std::vector<TLoadStep> &steps = {});

/// What closing saves: SaveSettingsAndLists, then the automatic archives when they are on.
QStringList SaveOnShutdown(TProgramContext &context, const std::vector<TLoadStep> &steps = {});

/// Points the program at another settings folder, as picked on the settings page:
/// asks through @p ui whether to go on (the program must restart), then writes the
/// folder relative to P into "Spotrel.def". A folder Windows-1251 cannot hold, or a
/// definition file that cannot be written, is refused with a message. Returns
/// whether the definition changed (the caller then restarts); @p storedText gets
/// what was written.
bool ChangeSettingsFolder(TProgramContext &context, const QString &chosenFolder, TUserInteraction &ui,
                          QString *storedText = nullptr);

/// Moves folder @p which to @p chosenFolder, as picked on the settings page: the
/// folder table and the stored text (relative to S) change at once, and what lives
/// in the folder is read again from the new place: the cards of a new card folder
/// (and its trash), the mini base of a new mini-base folder (the old one is first
/// saved where it came from), and the steps of @p steps that read the folder
/// (the time tables). A folder whose stored text Windows-1251 cannot hold is
/// refused with a message through @p ui, and nothing changes. Problems met while
/// reading the new folder go to @p problems. Returns whether the folder changed.
bool ChangeMovableFolder(TProgramContext &context, TMovableFolder which, const QString &chosenFolder,
                         TUserInteraction &ui, const std::vector<TLoadStep> &steps = {},
                         QStringList *problems = nullptr);

} // namespace spotrel
