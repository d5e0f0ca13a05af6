// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/settingsstore.h"
#include "playlists/fileitem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

/// A ".pro" file list: the mini base keeps one per section, and any file list
/// can be saved in this form.
struct TProListRec
{
    QString Description; // 128
    qint32 Count = 0;    // number of entries read
    TFileArray Files;
    // Row shown first when the mini base displays the list again; never stored.
    qint32 ItemIndex = 0;
};
using TProListArray = QList<TProListRec>;

inline constexpr qsizetype kProListDescriptionMax = 128;

/// Empties Description, Count and Files; ItemIndex stays.
void ClearProList(TProListRec &rec);

/// Reads @p fileName into @p rec. A missing file changes nothing and is not an
/// error. Callers clear the record first. An entry value that cannot be read
/// keeps its default while the rest of the file is still read; then false is
/// returned and @p error names the file and the first such line. False with
/// @p error also when the file exists but cannot be read.
/// The entries take their settings from @p fadeTypes.
bool ReadProList(const QString &fileName, TProListRec &rec, const TFileArray &fadeTypes,
                 QString *error = nullptr);

/// The reader's work on bytes already loaded (Windows-1251, any line ends);
/// @p fileName is the base of the stored paths and names the file in errors.
bool ParseProList(const QByteArray &bytes, const QString &fileName, TProListRec &rec,
                  const TFileArray &fadeTypes, QString *error = nullptr);

/// The lines WriteProList stores, without touching the disk.
TSPStringList ProListLines(const QString &fileName, const TProListRec &rec);

/// Writes the whole list, creating the file's folder when missing; the file is
/// replaced atomically. "Count" is the number of entries in Files.
bool WriteProList(const QString &fileName, const TProListRec &rec, QString *error = nullptr);

} // namespace spotrel
