// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace spotrel {

struct TProgramContext;
class TBaseStore;
class TUserInteraction;

// The archive commands of the main window's menu, apart from the window: the
// questions, progress and messages go through the user interaction; the file
// to restore is chosen by the caller.

/// Packs the card base into the archive folder's "Base-yyyy-mm-dd.zip" of
/// @p today. Returns the archive written, empty when it failed (and said why).
QString ArchiveBaseCommand(const TProgramContext &context, TUserInteraction &ui, const QDate &today);
/// The same for the configuration ("Config-yyyy-mm-dd.zip").
QString ArchiveConfigCommand(const TProgramContext &context, TUserInteraction &ui, const QDate &today);

/// Restores the base from @p zipPath after the question whether to delete the
/// cards first, then reads every card again through @p store. A hostile or broken
/// archive changes nothing and is named with the reason. True when restored.
bool RestoreBaseCommand(TProgramContext &context, TBaseStore &store, TUserInteraction &ui, const QString &zipPath);
/// Restores the configuration from @p zipPath after its question, then runs
/// @p reload (the database load of the start-up). True when restored.
bool RestoreConfigCommand(TProgramContext &context, TUserInteraction &ui, const QString &zipPath,
                          const std::function<void()> &reload);

} // namespace spotrel
