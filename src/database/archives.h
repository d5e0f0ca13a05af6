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

/// Packs the configuration: every file of the settings folder (with its
/// subfolders) and of P + "ReportForms", under their paths relative to the
/// program folder. Whatever else lives in the settings folder (the program's own
/// files, the card base, the time tables, the archives) is left out; when the
/// settings folder is the program folder only its "*.ini" files belong to it.
TArchiveResult ArchiveConfig(const TFolderTable &folders, const QString &zipPath);

/// Restores a base archive into the card folder. The whole archive is first read,
/// checked (CRC, sizes) and unpacked into a staging folder beside the card folder;
/// an entry whose size or compression ratio is absurd stops it before anything is
/// unpacked. Only then are the live files touched: with @p deleteFirst the cards
/// of the card folder go (nothing else), and each file is created when missing or
/// replaced when the archived copy is newer. A failure from there on puts back
/// every file deleted or replaced and removes those added. Entries that would land
/// outside the folder (absolute paths, "..", drives, links) are refused and
/// listed, never written.
TArchiveResult RestoreBase(const TFolderTable &folders, const QString &zipPath, bool deleteFirst);

/// Restores a configuration archive by the same rules, into the settings folder
/// (wherever it lives) and P + "ReportForms" only: entries for anything else (the
/// definition file, the templates, other folders) are refused and listed, and
/// deleting first removes only the files ArchiveConfig would pack.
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
