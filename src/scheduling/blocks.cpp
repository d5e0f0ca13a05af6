// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/blocks.h"

#include "playlists/playlist.h"

namespace spotrel {

QString BlockSettingsFileName() { return QStringLiteral("BlockSettings.Ini"); }
void NormalizeBlocks(TBlockRecArray &blocks) { if (blocks.isEmpty()) blocks.append(TBlockRec()); }
void ParseBlocks(const QStringList &, TBlockRecArray &blocks, const QString &, QStringList *) { blocks = {TBlockRec()}; }
QStringList BlockLines(const TBlockRecArray &) { return {}; }
bool LoadBlocks(const QString &, TBlockRecArray &blocks, QStringList *) { blocks = {TBlockRec()}; return true; }
bool SaveBlocks(const QString &, TBlockRecArray &, QString *) { return false; }
int FindBlock(const TBlockRecArray &, int, bool, double) { return -1; }
int FindBlock(const TBlockRecArray &, const TBlockRec &) { return -1; }
void ResetAnyTimeBlocks(TBlockRecArray &) {}
void AddOrReplaceBlock(TBlockRecArray &, const TBlockRec &) {}
bool DeleteBlock(TBlockRecArray &, int, bool, double) { return false; }
TBlockRec BlockForAiring(const TBlockRecArray &, double, double) { return {}; }
QString BlockDescription(const TBlockRec &) { return {}; }
bool SaveEditedBlock(TBlockRecArray &, const TBlockRec &, const TBlockRec &, bool, TUserInteraction &) { return false; }
void CopyBlockToPlayList(const TBlockRec &, TPlayListRec &) {}

} // namespace spotrel
