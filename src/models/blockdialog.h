// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"
#include "playlists/minibase.h"
#include "scheduling/blocks.h"

#include <QString>
#include <QStringList>

namespace spotrel {

// The rules of the block settings dialog: what it shows of a block and how its
// choices map back onto the block's flags.

/// Where a jingle is drawn from. Music knows no single file.
enum class TBlockSource : int { None = 0, File = 1, Folder = 2, MiniBase = 3 };

/// The choice the dialog shows for the opening (@p start) or closing jingle; with
/// more than one flag set, the one generation uses (file, folder, mini base).
TBlockSource JingleSourceOf(const TBlockRec &block, bool start);
/// Sets exactly the flag of @p source (none: no flag); names and folders stay.
void SetJingleSource(TBlockRec &block, bool start, TBlockSource source);
/// Music: None, Folder or MiniBase (folder first when both are set).
TBlockSource MusicSourceOf(const TBlockRec &block);
void SetMusicSource(TBlockRec &block, TBlockSource source);

/// The block as the dialog shows it: values the dialog cannot show (a day, list
/// type, start or stop method outside its list, a negative number, a time outside
/// the day) take the defaults of a fresh block; a list type of 0 or above 6 shows
/// the first type.
TBlockRec BlockForDialog(const TBlockRec &block);

/// "Все разделы", then "1: name", "2: name" … for the sections of @p base.
QStringList MiniBaseChoices(const TMiniBase &base);
/// The item of section @p name (0 for all sections, -1 when no section has the name).
int MiniBaseChoiceOf(const TMiniBase &base, QStringView name);
/// The section name stored for item @p choice (empty for all sections).
QString MiniBaseNameOf(const TMiniBase &base, int choice);

/// The fade types as the type lists show them: "Default" for the unnamed first
/// type, "Personal" for one named "*", the others by name.
QStringList BlockFadeTypeChoices(const TFileArray &types);
/// The item of type @p name: the default type for an empty name, the type of that
/// name ignoring case, -1 when there is none ("*" without a type of that name).
int BlockFadeTypeChoiceOf(const TFileArray &types, QStringView name);

/// The read-only summary of the first page.
struct TBlockSummary
{
    QString Start;       // the block's description: day and start time
    QString AutoStart;   // "Да" / "Нет"
    QString AutoDelete;
    QString StartMethod;
    QString Stop;        // stop time
    QString AutoStop;
    QString AutoDeleteStop;
    QString StopMethod;
    QString Price;
};
TBlockSummary BlockSummaryOf(const TBlockRec &block);

/// The window caption: @p caption, " - [", the start description and "]".
QString BlockDialogCaption(const QString &caption, const TBlockRec &block);

/// Whether a time list shows @p time ("hh:nn:ss").
bool TimeListHas(const QStringList &times, double time);

} // namespace spotrel
