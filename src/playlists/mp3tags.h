// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QString>

namespace spotrel {

// Settings, marks and tag information kept in the ID3 tags of MP3 files, so the
// player finds them whatever list a file is in. Only existing files whose name
// ends in ".mp3" (any case) are touched; for others the operations do nothing and
// the writers report why. A tag is written as ID3v2.3 with single-byte text
// (the Windows-1251 bytes) and the file is replaced whole, so a failed write
// leaves it exactly as it was; the audio data is never changed.

/// The "DATA …" text of the playback settings (@p marks false) or of the intro and
/// outro marks (@p marks true): a two-letter code and the value in tenths, cut
/// toward zero, per token ("DATA TV800 IS15").
QString TagDataText(const TFileItem &item, bool marks);
/// Reads a "DATA …" text into @p item; a text not starting with the word "DATA"
/// changes nothing and gives false. Malformed tokens are skipped.
bool ApplyTagDataText(QStringView text, TFileItem &item, bool marks);

/// Reads the settings ("COMM") or marks ("TCOP") from the tag of @p file; true when
/// a "DATA" text was found and applied.
bool ReadTagSettings(const QString &file, TFileItem &item, bool marks);
bool WriteTagSettings(const QString &file, const TFileItem &item, bool marks,
                      QString *error = nullptr);
/// Empties the frame.
bool ClearTagSettings(const QString &file, bool marks, QString *error = nullptr);
/// The tag exists and its frame holds "DATA".
bool HasTagSettings(const QString &file, bool marks);

/// Song, Artist, Album, Year and Style from the ID3v2 tag, else the ID3v1 tag,
/// else all empty. False when the file is not an MP3 or cannot be read.
bool ReadTagInfo(const QString &file, TFileItem &item);
bool WriteTagInfo(const QString &file, const TFileItem &item, QString *error = nullptr);
/// Empties the five texts of the ID3v2 tag and removes the ID3v1 tag.
bool ClearTagInfo(const QString &file, QString *error = nullptr);
/// A non-empty artist in the ID3v2 tag, or else in the ID3v1 tag.
bool HasTagInfo(const QString &file);
/// "artist - title", from the ID3v2 tag when it has an artist, else from ID3v1.
QString TagArtistTitle(const QString &file);

} // namespace spotrel
