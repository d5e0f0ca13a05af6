// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/folders.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace spotrel {

/// What an archive or restore did.
struct TArchiveResult
{
    bool Ok = false;
    QString Error;         // why it failed, naming the file
    int Files = 0;         // files written into the archive, or restored
    int Skipped = 0;       // restore: files kept because the existing copy was not older
    QStringList Refused;   // restore: entries that would land outside their folder
};

/// Packs every "*.card" of the card folder and its subfolders (the trash among
/// them) into @p zipPath, under their paths relative to the card folder, with
/// folder entries. The archive replaces an older one of that name atomically.
TArchiveResult ArchiveBase(const TFolderTable &folders, const QString &zipPath);

/// Packs every file of the settings folder and of P + "ReportForms" (with their
/// subfolders) under their paths relative to the program folder.
TArchiveResult ArchiveConfig(const TFolderTable &folders, const QString &zipPath);

/// Restores a base archive into the card folder. The whole archive is first read,
/// checked (CRC, sizes) and unpacked into a staging folder beside the card folder;
/// only then are the live files touched: with @p deleteFirst the card folder is
/// emptied, and each file is created when missing or replaced when the archived copy
/// is newer. Entries that would land outside the folder (absolute paths, "..",
/// drives, links) are refused and listed, never written.
TArchiveResult RestoreBase(const TFolderTable &folders, const QString &zipPath, bool deleteFirst);

/// Restores a configuration archive into the program folder (and the settings
/// folder wherever it lives), by the same rules.
TArchiveResult RestoreConfig(const TFolderTable &folders, const QString &zipPath, bool deleteFirst);

/// The archive names of the menu commands: archive folder + "Base-"/"Config-" +
/// the date as yyyy-mm-dd + ".zip", and the automatic ones made at closing.
QString BaseArchiveName(const TFolderTable &folders, const QDate &date);
QString ConfigArchiveName(const TFolderTable &folders, const QDate &date);
QString BaseAutoSaveName(const TFolderTable &folders);
QString ConfigAutoSaveName(const TFolderTable &folders);

/// Whether @p name (a zip entry name) is a plain relative path that stays inside
/// the folder it is unpacked into.
bool IsSafeEntryName(const QString &name);

} // namespace spotrel
