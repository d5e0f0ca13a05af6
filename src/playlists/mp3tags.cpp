// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/mp3tags.h"

namespace spotrel {

QString TagDataText(const TFileItem &, bool) { return QStringLiteral("DATA"); }
bool ApplyTagDataText(QStringView, TFileItem &, bool) { return false; }
bool ReadTagSettings(const QString &, TFileItem &, bool) { return false; }
bool WriteTagSettings(const QString &, const TFileItem &, bool, QString *) { return false; }
bool ClearTagSettings(const QString &, bool, QString *) { return false; }
bool HasTagSettings(const QString &, bool) { return false; }
bool ReadTagInfo(const QString &, TFileItem &) { return false; }
bool WriteTagInfo(const QString &, const TFileItem &, QString *) { return false; }
bool ClearTagInfo(const QString &, QString *) { return false; }
bool HasTagInfo(const QString &) { return false; }
QString TagArtistTitle(const QString &) { return {}; }

} // namespace spotrel
