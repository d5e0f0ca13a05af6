// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/settingsstore.h"
#include "playlists/fileitem.h"
#include "playlists/playlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace spotrel {

class TUserInteraction;

/// One file type filter of the open and save dialogs: the translated caption
/// and its patterns ("*.mp3", …).
struct TFileFilter
{
    QString Caption;
    QStringList Patterns;
};

/// The music file patterns ("*.mp3" … "*.ape"), also used to collect a folder.
const QStringList &MusicFilePatterns();
/// True when the name matches one of the music patterns (ignoring case).
bool IsMusicFileName(QStringView fileName);
/// The filters of the dialog that adds files to a list: music, video, M3U/PLS,
/// ".pro", text, all files.
QList<TFileFilter> OpenListFilters();
/// The filters of the dialog that saves a file list: M3U, then ".pro".
QList<TFileFilter> SaveListFilters();

/// The title of an entry made from a file: "artist - title" from its tag, else
/// the file name without folder and extension (at most 128 characters).
QString TitleFromFile(const QString &fileName);

/// Derives a title from a file path; readers take it as a parameter so that tests
/// and the fuzzers can run without touching files.
using TTitleOf = std::function<QString(const QString &path)>;

/// The lines WriteM3U stores. Entries without an audio path are left out. A title
/// is kept on one line (line breaks become blanks). False with @p error, and no
/// lines, when a path holds a line break or a character outside Windows-1251: it
/// cannot be stored in this format and would name another file on reading.
bool M3ULines(const QString &fileName, const TFileArray &entries, TSPStringList &lines,
              QString *error = nullptr);
/// Writes an extended M3U list, paths relative to its folder; replaced atomically.
bool WriteM3U(const QString &fileName, const TFileArray &entries, QString *error = nullptr);

/// The entries of an M3U or PLS text already loaded. Each entry starts as a copy of
/// @p proto with Time 0. @p listFile is the base of relative paths. Without
/// @p titleOf, titles missing in the list come from TitleFromFile.
TFileArray ParseM3U(const QByteArray &bytes, const QString &listFile, const TFileItem &proto,
                    const TTitleOf &titleOf = {});
TFileArray ParsePls(const QByteArray &bytes, const QString &listFile, const TFileItem &proto,
                    const TTitleOf &titleOf = {});

/// Replaces @p entries with the entries of the M3U or PLS file that
/// @p listEntry's Path names (by extension, ignoring case; any other extension and
/// a missing file give none). False with @p error when the file cannot be read.
bool ReadForeignList(const TFileItem &listEntry, TFileArray &entries, QString *error = nullptr);

/// How a list file chosen or dropped into a file list is added.
enum TAddListMode : int { almSingle = -1, almAsk = 0, almExpand = 1 };

/// Turns the file that @p entry names into the entries to add to a list: a list
/// file (player playlist of version 2, ".pro", ".m3u", ".pls") gives its entries
/// or itself, as @p mode says (almAsk asks @p ui); a text file gives a text-only
/// entry; any other file gives @p entry itself. Missing titles come from the file.
/// With @p refreshLengths every entry's Time is measured; with @p applyFadeTypes
/// every entry gets its fade type of @p env (and the settings kept in its tag); lists
/// are read against @p env.
/// False with @p error when a list could not be read completely; @p result then
/// still holds what was read.
bool AddFileToList(const TFileItem &entry, int mode, bool refreshLengths, bool applyFadeTypes,
                   const TPlayListEnv &env,
                   TUserInteraction &ui, TFileArray &result, QString *error = nullptr);

/// Writes @p entries as a file list chosen by the extension of @p fileName
/// (ignoring case): ".pro" with an empty description, or ".m3u". Another extension
/// writes nothing and gives false with @p error.
bool SaveFileList(const QString &fileName, const TFileArray &entries, QString *error = nullptr);

} // namespace spotrel
