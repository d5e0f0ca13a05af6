// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace spotrel {

class TProgress;
class TUserInteraction;

/// The card collections the program holds for the whole run. Base and trash
/// mirror the card folder and its trash folder; every operation here that
/// changes a file changes the collection with it, so no reload is needed.
struct TCardBase
{
    QString CardFolder;  // ends with a separator
    QString TrashFolder; // ends with a separator
    /// Reading a card adds its unknown group and section here (in memory only).
    TReferenceLists *Lists = nullptr;

    TCardRecArray Base;  // sorted by description
    TCardRecArray Trash; // sorted by description
    TCardRecArray Found; // copies of the cards the last search found

    TCardEnv Env() const { return {CardFolder, Lists}; }
};

/// Fills base and trash with the headers of the "*.card" files directly in the
/// two folders, with a progress step per file; both are then sorted. A file that
/// cannot be read or has no description is left out and named in @p problems.
/// When the user cancels, the collections stay as they were and false is returned.
bool LoadAllCards(TCardBase &cards, TUserInteraction &ui, QStringList *problems = nullptr);

/// Sorted by description ignoring letter case, ties by priority.
void SortCards(TCardRecArray &cards);
void SortCollections(TCardBase &cards);

/// Reads the whole card when only its header is in memory.
bool EnsureCardLoaded(TCardRec &card, const TCardEnv &env, QString *error = nullptr);

class TProgress;
class TUserInteraction;

/// EnsureCardLoaded for the cards of @p cards at @p indices, read by as many
/// threads as the machine has cores while this thread takes them in, keeps the
/// progress (one step per card read) and lets the window events run. @p errors
/// gets one text per index: empty when the card is in memory, else why it is
/// not; a card that cannot be read stays as it was. @p ready, when given, is
/// called on this thread for each index in order as soon as its card is in (or
/// failed), so work on the first cards goes on while the others are read; it
/// returns false to stop. False when stopped or cancelled; the cards taken in
/// until then stay read.
bool EnsureCardsLoaded(TCardRecArray &cards, const QList<qsizetype> &indices, const TCardEnv &env,
                       QStringList &errors, TProgress *progress = nullptr, TUserInteraction *ui = nullptr,
                       const std::function<bool(qsizetype)> &ready = {});

/// The target becomes an independent copy of the source.
void CopyCard(const TCardRec &source, TCardRec &target);

/// @p path itself when no file of that name exists; otherwise the first free
/// name with " [1]", " [2]", … before the extension. Names are compared ignoring
/// letter case, so a base stays valid on a system that folds case.
QString UniqueFileName(const QString &path);

/// Card folder + description + ".card", made unique. Characters a file name
/// cannot hold (separators among them) become "_", so a description never
/// leads outside the card folder.
QString NewCardFileName(const TCardBase &cards, const QString &description);

/// Moves the file of base card @p index into the trash folder (under a unique
/// name) and the card to the end of the trash. On failure nothing changes and
/// @p error holds the message for the user.
bool MoveCardToTrash(TCardBase &cards, qsizetype index, QString *error = nullptr);

/// Moves trash card @p index back into the card folder with a free priority,
/// written into its file, and to the end of the base.
bool RestoreCardFromTrash(TCardBase &cards, qsizetype index, QString *error = nullptr);

/// Deletes the file of trash card @p index and the card with it.
bool DeleteTrashCard(TCardBase &cards, qsizetype index, QString *error = nullptr);

/// Moves every base card whose last airing lies before @p now (a card without a
/// media plan counts as old) to the trash, walking the base from its end.
/// Returns the card files moved, each as "old path\tnew path"; failures go to @p errors.
QStringList MoveOldCardsToTrash(TCardBase &cards, double now, QStringList *errors = nullptr,
                                TProgress *progress = nullptr);

/// Base cards @p a and @p b exchange their priorities and places; in each file
/// only the priority lines of the header change (one is added when it has none).
/// With @p view, a and b are indexes of that copy of the base, whose cards are
/// exchanged too and found in the base by their file. Nothing changes on failure.
bool SwapCards(TCardBase &cards, qsizetype a, qsizetype b, QString *error = nullptr,
               TCardRecArray *view = nullptr);

/// The smallest whole number not below @p value (truncated) that no base card
/// has as its priority.
int FreePriority(const TCardBase &cards, double value);

/// Rewrites the priority lines of the header of @p file to @p priority.
bool WriteCardPriority(const QString &file, int priority, QString *error = nullptr);

/// The text of a card in the list column @p columnId (0 … 20); empty for other ids.
QString CardColumnText(const TCardRec &card, int columnId);

/// Switches base cards on or off: each file is read whole, the flag set and the
/// file written back. A card that cannot be read is not written; its problem goes
/// to @p errors. Returns the number of cards changed.
int SetCardsChecked(TCardBase &cards, const QList<qsizetype> &indexes, bool checked,
                    QStringList *errors = nullptr);

/// Saves a card from the card editor. A new card gets its file name from the
/// description and a free priority, is written and appended to the base; an
/// existing card whose priority changed gets a free one. "-" as group, section
/// or grid template is stored empty. Base and trash are re-sorted afterwards.
bool SaveEditedCard(TCardBase &cards, TCardRec &card, bool isNew, QString *error = nullptr);

enum class TCardSearchScope { Everywhere, Base, Trash };

/// Fills Found with copies of the cards (base first, then trash, in collection
/// order) whose column text contains @p value ignoring letter case.
void SearchCards(TCardBase &cards, int columnId, const QString &value,
                 TCardSearchScope scope = TCardSearchScope::Everywhere);

} // namespace spotrel
