// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QByteArray>
#include <QString>

namespace spotrel {

/// @p text as it may stand in a page: markup characters escaped, line breaks
/// turned into blanks so a value keeps its one line, characters outside
/// Windows-1251 written as numeric references so the page shows them, not "?".
QString HtmlText(QStringView text);

/// The name the HTML page of a list is written under: @p fileName with its
/// extension replaced by ".htm" (added when it has none).
QString ListHtmlFileName(const QString &fileName);

/// The bytes of the HTML page listing @p entries (Windows-1251, CR LF): number of
/// entries and @p totalTimeText, then one row per entry with its position, title and
/// play time. Titles come from files and tags, so they are escaped and can never add
/// markup; characters the code page cannot hold are written as character references.
QByteArray ListHtmlBytes(const TFileArray &entries, const QString &totalTimeText);

/// Writes the page to ListHtmlFileName(@p fileName), replacing it atomically.
/// An empty list writes nothing and gives true with @p written false.
bool ExportListHtml(const QString &fileName, const TFileArray &entries,
                    const QString &totalTimeText, bool *written = nullptr,
                    QString *error = nullptr);

} // namespace spotrel
