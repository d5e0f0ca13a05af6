// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

// The folders of an empty base below a temporary folder, as the tests of the
// base store and of the windows over it start from.

#include "database/folders.h"
#include "database/startup.h"

#include <QDir>
#include <QTemporaryDir>

namespace spotrel::test {

/// Card folder "Ads/" with its "Trash/", settings in "Ini/", all made on disk;
/// the card base of @p context works there and on its reference lists.
inline void UseEmptyBaseFolders(TProgramContext &context, const QTemporaryDir &root)
{
    context.Folders.CardFolder = root.filePath(QStringLiteral("Ads/"));
    context.Folders.TrashFolder = root.filePath(QStringLiteral("Ads/Trash/"));
    context.Files = SettingsFilesIn(root.filePath(QStringLiteral("Ini/")));
    context.Cards.CardFolder = context.Folders.CardFolder;
    context.Cards.TrashFolder = context.Folders.TrashFolder;
    context.Cards.Lists = &context.Lists;
    QDir().mkpath(context.Folders.TrashFolder);
    QDir().mkpath(root.filePath(QStringLiteral("Ini")));
}

} // namespace spotrel::test
