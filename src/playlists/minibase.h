// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/prolist.h"

#include <QString>

namespace spotrel {

/// The mini base: named sections of audio files (jingles, beds, …) in their order.
/// A section's name is its Description. Section i (from 1) is kept in the
/// mini-base folder as the ".pro" list "<i>.pro".
using TMiniBase = TProListArray;

/// Empties @p base, then reads every ".pro" file of @p folder (not of its
/// sub-folders) in the numeric order of the file names; names that are not numbers
/// follow, by name. A missing folder gives an empty base. A file that cannot be read
/// completely keeps what was read, the other sections are still read, and false is
/// returned with @p error naming the first such file. The entries take their
/// settings from @p fadeTypes.
bool LoadBase(const QString &folder, TMiniBase &base, const TFileArray &fadeTypes,
              QString *error = nullptr);

/// Stores @p base in @p folder (created when missing) so that afterwards exactly
/// sections 1..n are there. Every section is first written completely beside the
/// old files; only when all of them are on disk do they replace the old ones, and
/// only then are the files of sections that no longer exist removed. A failed
/// write leaves the old base as it was; false with @p error then.
bool SaveBase(const QString &folder, const TMiniBase &base, QString *error = nullptr);

/// The file of section @p index (from 1) in @p folder.
QString SectionFileName(const QString &folder, qsizetype index);

/// Position (from 1) of the first section named @p name ignoring case; -1 when
/// none. An empty name gives 0, which stands for all sections together.
int FindSection(const TMiniBase &base, QStringView name);

} // namespace spotrel
