// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardbase.h"
#include "database/commandline.h"
#include "database/commonsettings.h"
#include "database/folders.h"
#include "database/programsettings.h"
#include "database/referencelists.h"
#include "playlists/minibase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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
    /// The reference lists, the card base and the mini base: the in-memory base
    /// every window works on. (Fade types are the program-wide DefFades().)
    TReferenceLists Lists;
    TCardBase Cards;
    TMiniBase MiniBase;
    /// False when the mini base could not be read completely: closing must then
    /// leave its files alone rather than write back the part that was read.
    bool MiniBaseLoaded = false;
    /// What the layers above keep for the whole run (time tables, air blocks);
    /// opaque here.
    std::shared_ptr<struct TScheduleState> Schedule;
    /// Set when the start password was refused: nothing is saved at closing.
    bool StartRefused = false;
    /// Problems met while loading that the user should hear about (file and reason).
    QStringList LoadProblems;
};

/// One step of the database load that a layer above the database adds (the
/// time tables and the air blocks are read right after the reference lists).
struct TLoadStep
{
    QString Name;
    std::function<void(TProgramContext &, TUserInteraction &)> Run;
};

/// The first half of start-up, before any window shows: the common data object
/// (data folder, temporary folder, default settings), the folder table from the
/// program folder and "Spotrel.def", the settings-file names, the translation
/// table, and the folder texts of the settings panel.
/// False with @p error when the program cannot go on (a default file could not be copied).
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

/// What closing saves, unless the start password was refused: the firm data, the
/// mini base, the program settings, the card-list column set (and what @p steps
/// save), then the automatic archives when they are on. Errors are collected, not raised.
QStringList SaveOnShutdown(TProgramContext &context, const std::vector<TLoadStep> &steps = {});

} // namespace spotrel
