// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "database/referencelists.h"
#include "scheduling/blocks.h"

#include <QString>
#include <QStringList>

namespace spotrel::benchgen {

/// The shape of a synthetic air grid with its base: blocks every 24 h / BlocksPerDay
/// from midnight, and cards whose media plans air only at those block times.
struct TScheduleShape
{
    int Cards = 2000;
    int AiringsPerCard = 1000;
    int BlocksPerDay = 48;
    int Days = 365;
    double FirstDate = 45658; // 01.01.2025
    int JingleFiles = 6;      // per jingle folder
    int MusicFiles = 12;      // 5 to 60 s
    quint32 Seed = 7;
};

/// The block start times of the shape, "hh:nn:ss".
QStringList ScheduleBlockTimes(const TScheduleShape &shape);

/// Reference lists holding the block times as preset start times, a grid template
/// "Утро" of the blocks before noon, and the tariff plans the blocks name.
TReferenceLists ScheduleLists(const TScheduleShape &shape);

/// One any-day block per start time: a standard size of 3 minutes, an opening
/// jingle from @p jingleFolder + "start", a closing one from the mini base
/// section "Отбивки" every other block, music from @p jingleFolder + "music" up
/// to 2:30, a tariff, automatic start and stop with the size check.
TBlockRecArray ScheduleBlocks(const TScheduleShape &shape, const QString &jingleFolder);

/// Writes the jingle and music folders under @p jingleFolder ("start", "music")
/// as short 8 kHz WAV files; kept when already there.
void EnsureJingleFolders(const QString &jingleFolder, const TScheduleShape &shape);

/// Card number @p index: a header, one file, and a sorted media
/// plan of distinct airings at the shape's block times over its days.
TCardRec MakeScheduledCard(const TScheduleShape &shape, int index);

/// Writes the cards of @p shape into @p cardFolder unless a base of this shape is
/// already there. Returns the card files in order.
QStringList EnsureScheduleBase(const QString &cardFolder, const TScheduleShape &shape);

} // namespace spotrel::benchgen
