// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace spotrel::benchgen {

/// The shape of a synthetic card base. The same shape and seed always give the
/// same cards, so runs compare.
struct TBaseShape
{
    int Cards = 100;
    int TimesPerCard = 10;   // media-plan entries per card
    int FilesPerCard = 2;
    quint32 Seed = 1;
    double FirstDate = 45658; // 01.01.2025: the media plans start here
    int Days = 90;            // and spread over this many days
};

/// Texts of the kind a station's base holds, in Cyrillic (all fit Windows-1251).
const QStringList &SampleDescriptions();
const QStringList &SampleClients();
const QStringList &SampleManagers();
const QStringList &SampleSections();
const QStringList &SampleGroups();
/// Air block start times, "hh:nn:ss".
const QStringList &SampleBlockTimes();

/// Card number @p index of the shape: header, files under @p audioFolder and a
/// sorted media plan of distinct airings. The card is not tied to a file yet.
TCardRec MakeCard(const TBaseShape &shape, int index, const QString &audioFolder,
                  QRandomGenerator &rng);

/// Writes the cards of @p shape into @p cardFolder (created when missing) in the
/// card file layout, audio paths pointing into @p audioFolder (default: the card
/// folder + "Audio/", files not created). Returns the card files in order.
QStringList WriteBase(const QString &cardFolder, const TBaseShape &shape,
                      const QString &audioFolder = QString());

/// WriteBase, unless @p cardFolder already holds the base of exactly this shape
/// (a finished earlier run left its description there): big bases take minutes
/// to write and are the same every time.
QStringList EnsureBase(const QString &cardFolder, const TBaseShape &shape,
                       const QString &audioFolder = QString());

/// The file name of card @p index of a generated base.
QString CardFileNameOf(int index);

/// @p wanted distinct numbers below @p slotCount (all of them when fewer),
/// ascending: the (day, block) slots of a media plan without duplicates.
QList<int> DistinctSlots(QRandomGenerator &rng, int slotCount, int wanted);

} // namespace spotrel::benchgen
