// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/playlist.h"

#include <QString>
#include <QStringList>

namespace spotrel {

// The day's advertising grid as a small HTML page, made from the day's blocks
// without the report designer. Two layouts: every block with its entries, their
// starts and lengths, or the blocks alone. The page is written line by line from
// fixed templates; every text taken from the base or from files is escaped, so a
// client or file name can never add markup.

enum class TScheduleHtmlKind {
    Entries = 14, ///< blocks with their entries
    Blocks = 15,  ///< blocks only
};

/// The file name proposed for a day starting at @p startDate: "dd_mm_yyyy.htm".
QString ScheduleHtmlProposedName(double startDate);

/// The file a chosen @p fileName is written to: its extension, whatever was
/// typed, replaced by ".htm".
QString ScheduleHtmlTarget(const QString &fileName);

/// The blocks of a stored time table in @p folder: every player playlist there,
/// ordered by start, each read completely. A list that cannot be read is left
/// out and its message added to @p problems. The lists are read against @p env.
TPlayListArray ReadTimeTableBlocks(const QString &folder, const TPlayListEnv &env,
                                   QStringList *problems = nullptr);

/// The lines of the page for @p blocks (one playlist per block of the day, in
/// order). The block timing is run on a copy first, so the entries' planned
/// times and the blocks' lengths are those the other grid reports print (with the
/// fade types of @p fadeTypes). No blocks give no lines.
QStringList ScheduleHtmlLines(TScheduleHtmlKind kind, TPlayListArray blocks, const TFileArray &fadeTypes);

/// Writes the page for @p blocks to ScheduleHtmlTarget(@p fileName), creating
/// its folder and replacing an older file atomically (Windows-1251, CR LF).
/// False with nothing written when there are no blocks (@p error then stays
/// empty) or when the file cannot be written (@p error says why). @p written
/// receives the path of the file made.
bool WriteScheduleHtml(TScheduleHtmlKind kind, const TPlayListArray &blocks, const TFileArray &fadeTypes,
                       const QString &fileName, QString *written = nullptr,
                       QString *error = nullptr);

} // namespace spotrel
