// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/commandline.h"
#include "database/commonsettings.h"
#include "database/folders.h"
#include "database/programsettings.h"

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
    /// Set when the start password was refused: nothing is saved at closing.
    bool StartRefused = false;
    /// Problems met while loading that the user should hear about (file and reason).
    QStringList LoadProblems;
};

/// One step of the database load; later parts of the program add theirs in order.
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
/// it is required (false → StartRefused, and the load stops), then every step of
/// @p steps in order. A step that fails records its problem and the load goes on.
/// Returns false only when the start password was refused.
bool LoadDatabase(TProgramContext &context, TUserInteraction &ui,
                  const std::function<bool()> &askStartPassword,
                  const std::vector<TLoadStep> &steps = {});

/// What closing saves, unless the start password was refused: the program settings
/// (and the files later parts own through @p steps). Errors are collected, not raised.
QStringList SaveOnShutdown(TProgramContext &context, const std::vector<TLoadStep> &steps = {});

} // namespace spotrel
