// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardbase.h"
#include "database/referencelists.h"
#include "playlists/minibase.h"
#include "playlists/playlist.h"
#include "scheduling/blocks.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace spotrel {

struct TProgramContext;
struct TProgramSettings;
struct TScheduleState;
class TUserInteraction;

/// The three card collections a card list can show.
enum class TCollection : int { Base = 0, Trash = 1, Found = 2 };

/// The reference lists the store edits, one file each.
enum class TListKind : int {
    Sections,
    Groups,
    Priorities,
    Managers,
    ContrAgents,
    Prices,
    Templets,     // fill templates
    GridTemplets, // air-grid templates
    StartTimes,   // preset block start times
    StopTimes,    // preset block stop times
    FadeTypes,
    Blocks,
    TimeTables,
    CardColumns, // the column set of the card list (written at closing)
};

/// What a change of the card collections did.
struct TStoreResult
{
    int Done = 0;         // cards changed
    QStringList Errors;   // one message per card that stayed as it was
    bool Refused = false; // the store was busy: nothing was done
    bool Ok() const { return !Refused && Errors.isEmpty(); }
};

/// The in-memory base of the program (the card collections, the reference
/// lists, the fade types, the air blocks and the time-table list) behind one
/// object. Every change goes through here and through the operations of the
/// logic layers, which write the files; a signal then says what changed, and
/// the item models listening rebuild. Windows read what they show from the
/// models and never touch files themselves.
///
/// Busy contract: while the store runs something that reads cards on worker
/// threads or lets window events run in the middle (a load of whole cards, a
/// move of many cards with its progress window, a reload, any work handed to
/// RunExclusive), it is busy. Every change asked for while busy is refused at
/// once (TStoreResult::Refused, or false), so no window event can reshape a
/// collection that a loader holds indexes into. Reading stays allowed: the
/// loaders only fill in cards on this thread, between steps.
class TBaseStore : public QObject
{
    Q_OBJECT

public:
    /// Works on the base of @p context, which must outlive the store.
    explicit TBaseStore(TProgramContext &context, QObject *parent = nullptr);
    ~TBaseStore() override;

    const TCardBase &Cards() const;
    const TCardRecArray &Collection(TCollection which) const;
    const TReferenceLists &Lists() const;
    const TScheduleState &Schedule() const;
    const TSettingsFiles &Files() const;
    /// The mini base's sections (read only; the mini base window edits them).
    const TMiniBase &MiniBase() const;
    /// The program settings (taxes, access switches) as the main window keeps them.
    const TProgramSettings &Settings() const;

    bool Busy() const { return m_busy; }

    /// Runs @p work with the store busy (see the contract above) and the base
    /// at hand; afterwards every collection is announced as changed, since the
    /// work may have filled in cards. False (and @p work not run) when busy.
    bool RunExclusive(const std::function<void(TCardBase &)> &work);

    /// Position in @p which of the card with file @p fileName, or -1.
    qsizetype IndexOfFile(TCollection which, const QString &fileName) const;

    // ---- Cards ----------------------------------------------------------
    // Cards are named by their files, which stay their identity however the
    // collections move. After each change base and trash are sorted by
    // description again. @p ui, when given, shows the progress.

    /// Base cards to the trash.
    TStoreResult MoveToTrash(const QStringList &files, TUserInteraction *ui = nullptr);
    /// Trash cards back into the base, each with a free priority.
    TStoreResult Restore(const QStringList &files, TUserInteraction *ui = nullptr);
    /// Trash cards deleted with their files.
    TStoreResult DeleteForGood(const QStringList &files, TUserInteraction *ui = nullptr);
    /// Every base card whose last airing lies before @p now to the trash.
    TStoreResult MoveOldToTrash(double now, TUserInteraction *ui = nullptr);
    /// Switches base cards on or off (each file read whole and written back).
    TStoreResult SetChecked(const QStringList &files, bool checked);
    /// Base cards @p a and @p b exchange their priorities and places in the base.
    TStoreResult Swap(const QString &a, const QString &b);
    /// Saves a card from the card editor: a new card gets its file and a free
    /// priority and joins the base; an existing one is written and its copies
    /// in the collections replaced. False with @p error when busy or not written.
    bool SaveCard(TCardRec &card, bool isNew, QString *error = nullptr);
    /// Empties the search results.
    void ClearFound();
    /// Fills the search results (base, then trash, as @p scope allows) with the
    /// cards whose text in column @p columnId contains @p value, ignoring case.
    bool Search(int columnId, const QString &value, TCardSearchScope scope);
    /// Reads every card of @p files in @p which whole (on worker threads) and
    /// returns those of which an audio file is missing; a card that cannot be
    /// read whole is among them too, with its problem in @p errors.
    QSet<QString> FindMissingFiles(TCollection which, const QStringList &files, TUserInteraction *ui = nullptr,
                                   QStringList *errors = nullptr);
    /// The file list handed to other programs when cards are dragged out:
    /// every card of @p files in @p which whose card file still exists is read
    /// whole, and all their files, card after card in the order given, are
    /// written as "Temp.pro" in the program's temporary folder. Returns that
    /// file's path, or an empty string when busy or when it could not be
    /// written. A card that cannot be read whole is left out and named in
    /// @p errors (as is a failed write).
    QString WriteDragList(TCollection which, const QStringList &files, QStringList *errors = nullptr);
    /// Reads base and trash anew from their folders.
    bool Reload(TUserInteraction &ui, QStringList *problems = nullptr);

    // ---- Reference lists --------------------------------------------------
    // The rules of the named lists hold (an empty or present name is refused on
    // adding; an edit replaces the entry as it is); the file is written after
    // each change. False with @p error when refused or not saved.

    template <typename Rec>
    bool AddEntry(TListKind kind, const Rec &entry, QString *error = nullptr);
    template <typename Rec>
    bool ReplaceEntry(TListKind kind, qsizetype index, const Rec &entry, QString *error = nullptr);
    bool DeleteEntries(TListKind kind, const QList<qsizetype> &indexes, QString *error = nullptr);

    /// Preset start or stop times: adds those not present (start times stay
    /// sorted) and saves. Returns how many were added, -1 when refused or not saved.
    int AddPresetTimes(TListKind kind, const QStringList &times, QString *error = nullptr);

    /// Fade types (the first, the default, is never removed) and air blocks,
    /// each saved after the change.
    bool ReplaceFadeTypes(const TFileArray &types, QString *error = nullptr);
    /// The fade types every list of the base takes its entries' settings from.
    const TFileArray &FadeTypes() const;
    /// What list readers and writers are handed: the fade types and the time-table folder.
    TPlayListEnv PlayListEnv() const;
    bool ReplaceBlocks(const TBlockRecArray &blocks, QString *error = nullptr);
    /// The card list's column set, applied at once and written at closing.
    void SetCardColumns(const TColumnIDRecArray &columns);
    /// A column's new width, kept without announcing it (the list itself was resized).
    void SetCardColumnWidth(qsizetype index, int width);
    /// The time-table list read again from its folder.
    bool ReloadTimeTables(QStringList *problems = nullptr);
    /// Says that every collection and list changed (after the files were read anew).
    void AnnounceAll();
    /// The station's own details, saved to their file.
    bool SetFirm(const TFirmRec &firm, QString *error = nullptr);
    /// Every media-plan time of base and trash as "hh:nn:ss", each once and
    /// sorted; the cards are read whole for it (busy meanwhile). Empty when busy.
    QStringList CardPlanTimes(TUserInteraction *ui = nullptr, QStringList *errors = nullptr);

signals:
    /// The collection's cards or their order changed.
    void collectionChanged(spotrel::TCollection which);
    /// A reference list (or the fade types, blocks, time tables) changed.
    void listChanged(spotrel::TListKind kind);
    void busyChanged(bool busy);

private:
    class TBusy;
    friend class TBusy;
    template <typename Rec>
    QList<Rec> *namedList(TListKind kind);
    /// Writes the list of @p kind; when its file refuses the list, @p undo puts
    /// the list back as it was before the change.
    bool saveList(TListKind kind, QString *error, const std::function<void()> &undo);
    void announceCards(bool base, bool trash, bool found);
    /// Runs a change of the collections busy, sorts them and announces base and trash.
    TStoreResult changeCards(bool base, bool trash, const std::function<TStoreResult(TCardBase &)> &work);

    TProgramContext &m_context;
    bool m_busy = false;
};

/// The air-grid colour of a block or the colour of a group, as the lists draw it
/// on a white ground: the stored $00BBGGRR as 0xAARRGGBB (system colours give white).
quint32 RgbOfColor(TColor color);
/// Half @p color, half white.
quint32 RgbHalfWhite(TColor color);

} // namespace spotrel
