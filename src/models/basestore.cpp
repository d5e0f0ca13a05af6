// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/basestore.h"

#include "database/firmdata.h"
#include "database/startup.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "playlists/fadetypes.h"
#include "playlists/prolist.h"
#include "scheduling/schedulestate.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace spotrel {

/// Marks the store busy for its lifetime; nests (the outermost one clears it).
class TBaseStore::TBusy
{
public:
    // Only the guard that finds the store idle becomes the outer one. A guard made inside another
    // busy stretch leaves the flag and the signal alone, so nested work never clears the flag
    // early.
    explicit TBusy(TBaseStore &store) : m_store(store), m_outer(!store.m_busy)
    {
        if (m_outer) {
            m_store.m_busy = true;
            emit m_store.busyChanged(true);
        }
    }
    // Only the outer guard clears the flag and sends busyChanged(false). Callers close the guard's
    // scope before announcing changes, so listeners that rebuild already see the store idle.
    ~TBusy()
    {
        if (m_outer) {
            m_store.m_busy = false;
            emit m_store.busyChanged(false);
        }
    }
    // A copy would carry the same m_outer, so two destructors would each clear the flag and emit
    // the signal.
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TBaseStore &m_store;
    // Set once in the constructor: true when this guard turned the flag on and so must turn it
    // off.
    bool m_outer;
};

namespace {

// Done stays 0 and Errors stays empty; only Refused is set, which makes Ok() false.
TStoreResult Refused()
{
    TStoreResult r;
    r.Refused = true;
    return r;
}

QString NotInCollection(const QString &file)
{
    // The file name fills the translated message's placeholder, so every unknown-file error names
    // its card file.
    return Translate(u"CardNotFound").arg(file);
}

// Indexes of @p files in @p cards, highest first, so that removing one card
// leaves the indexes still to come valid; unknown files go to @p errors.
QList<qsizetype> IndexesOf(const TCardRecArray &cards, const QStringList &files, QStringList &errors)
{
    // If two cards share a file name, the later insert wins, so only the highest index of that
    // name can be found.
    QHash<QString, qsizetype> at;
    at.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i)
        at.insert(cards[i].FileName, i);
    QList<qsizetype> indexes;
    indexes.reserve(files.size());
    for (const QString &file : files) {
        const auto it = at.constFind(file);
        if (it == at.constEnd())
            errors.append(NotInCollection(file));
        else
            indexes.append(*it);
    }
    // Descending order with duplicates dropped, so each card is handled once and earlier removals
    // never shift later ones. Example: files "b", "a", "b" with "a" at 0 and "b" at 2 give [2, 2,
    // 0], then [2, 0].
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Returns null when there is no ui or the ui gives no progress window; every caller checks before
// stepping, and .get() passes the null on.
std::unique_ptr<TProgress> StartProgress(TUserInteraction *ui, const QString &status, qsizetype max)
{
    if (!ui)
        return nullptr;
    std::unique_ptr<TProgress> progress = ui->StartProgress(true, false);
    if (progress) {
        progress->SetStatus(Translate(status));
        progress->SetMax(int(max));
    }
    return progress;
}

// One card after another off the collection, with a progress step each.
template <typename Op>
TStoreResult ForEachIndex(const TCardRecArray &cards, const QStringList &files, TUserInteraction *ui,
                          const QString &status, Op op)
{
    TStoreResult result;
    // Unknown files are listed in Errors before any per-card failure, because IndexesOf runs
    // before the loop.
    const QList<qsizetype> indexes = IndexesOf(cards, files, result.Errors);
    const std::unique_ptr<TProgress> progress = StartProgress(ui, status, indexes.size());
    for (qsizetype n = 0; n < indexes.size(); ++n) {
        QString error;
        // The operation reports success by its return value and fills @p error only when it fails;
        // that text then joins Errors as one entry for the card.
        if (op(indexes[n], &error))
            ++result.Done;
        else
            result.Errors.append(error);
        if (progress)
            progress->StepBy(1);
        // Window events run after every 16th card (n = 15, 31, 47, …). This is why callers hold
        // the busy flag: an event must not reshape the collection whose indexes are still being
        // walked.
        if (ui && (n & 15) == 15)
            ui->ProcessEvents();
    }
    return result;
}

bool HasMissingFile(const TCardRec &card)
{
    // File entries with an empty path are skipped, so a card counts as missing a file only when a
    // named path is absent on disk.
    return std::any_of(card.Files.cbegin(), card.Files.cend(),
                       [](const TFileItem &f) { return !f.Path.isEmpty() && !QFileInfo::exists(f.Path); });
}

} // namespace

TBaseStore::TBaseStore(TProgramContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    ScheduleOf(m_context); // made now, so that the const view below always has one
}

TBaseStore::~TBaseStore() = default;

const TCardBase &TBaseStore::Cards() const { return m_context.Cards; }

const TCardRecArray &TBaseStore::Collection(TCollection which) const
{
    // Base and any value not listed fall through to the base collection.
    switch (which) {
    case TCollection::Trash: return m_context.Cards.Trash;
    case TCollection::Found: return m_context.Cards.Found;
    case TCollection::Base: break;
    }
    return m_context.Cards.Base;
}

const TReferenceLists &TBaseStore::Lists() const { return m_context.Lists; }

// Dereferenced without a check; the constructor's ScheduleOf call is what guarantees the pointer
// is set.
const TScheduleState &TBaseStore::Schedule() const { return *m_context.Schedule; }

const TSettingsFiles &TBaseStore::Files() const { return m_context.Files; }

const TMiniBase &TBaseStore::MiniBase() const { return m_context.MiniBase; }
const TProgramSettings &TBaseStore::Settings() const { return m_context.Settings; }

qsizetype TBaseStore::IndexOfFile(TCollection which, const QString &fileName) const
{
    // A linear scan that returns the first match. A name present twice gives the lower index here,
    // unlike IndexesOf, which gives the higher one.
    const TCardRecArray &cards = Collection(which);
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards[i].FileName == fileName)
            return i;
    return -1;
}

// Signals go out in the fixed order base, trash, found, one per flag that is set.
void TBaseStore::announceCards(bool base, bool trash, bool found)
{
    if (base)
        emit collectionChanged(TCollection::Base);
    if (trash)
        emit collectionChanged(TCollection::Trash);
    if (found)
        emit collectionChanged(TCollection::Found);
}

bool TBaseStore::RunExclusive(const std::function<void(TCardBase &)> &work)
{
    // Refused before @p work is touched, so the work never runs against a collection another
    // operation is walking.
    if (m_busy)
        return false;
    {
        const TBusy busy(*this);
        work(m_context.Cards);
    }
    // Announced only after the guard's scope closes, so busyChanged(false) reaches listeners
    // before the three collectionChanged signals.
    announceCards(true, true, true);
    return true;
}

TStoreResult TBaseStore::changeCards(bool base, bool trash, const std::function<TStoreResult(TCardBase &)> &work)
{
    // A refused change does nothing, emits nothing, and returns Refused set.
    if (m_busy)
        return Refused();
    TStoreResult result;
    {
        const TBusy busy(*this);
        result = work(m_context.Cards);
        // Sorting happens inside the busy stretch, so no listener sees the collections half
        // reordered.
        SortCollections(m_context.Cards);
    }
    // The found collection is never announced from here; the work functions change only base and
    // trash.
    announceCards(base, trash, false);
    return result;
}

TStoreResult TBaseStore::MoveToTrash(const QStringList &files, TUserInteraction *ui)
{
    // Indexes come from cards.Base in descending order, so each card moved out leaves the indexes
    // still to come pointing at the same cards.
    return changeCards(true, true, [&](TCardBase &cards) {
        return ForEachIndex(cards.Base, files, ui, Translate(u"MovingCardsToTrash"),
                            [&cards](qsizetype i, QString *error) { return MoveCardToTrash(cards, i, error); });
    });
}

TStoreResult TBaseStore::Restore(const QStringList &files, TUserInteraction *ui)
{
    return changeCards(true, true, [&](TCardBase &cards) {
        return ForEachIndex(cards.Trash, files, ui, Translate(u"RestoringCardsFromTrash"),
                            [&cards](qsizetype i, QString *error) { return RestoreCardFromTrash(cards, i, error); });
    });
}

TStoreResult TBaseStore::DeleteForGood(const QStringList &files, TUserInteraction *ui)
{
    // Only trash is announced, since deleting cards for good never touches the base.
    return changeCards(false, true, [&](TCardBase &cards) {
        return ForEachIndex(cards.Trash, files, ui, Translate(u"DeletingCards"),
                            [&cards](qsizetype i, QString *error) { return DeleteTrashCard(cards, i, error); });
    });
}

TStoreResult TBaseStore::MoveOldToTrash(double now, TUserInteraction *ui)
{
    return changeCards(true, true, [&](TCardBase &cards) {
        TStoreResult result;
        // The progress maximum is the whole base size, because every base card is a candidate for
        // the move.
        const std::unique_ptr<TProgress> progress =
            StartProgress(ui, Translate(u"MovingCardsToTrash"), cards.Base.size());
        // Done is the number of entries the move returns; its errors go straight into
        // result.Errors.
        result.Done = int(MoveOldCardsToTrash(cards, now, &result.Errors, progress.get()).size());
        return result;
    });
}

TStoreResult TBaseStore::SetChecked(const QStringList &files, bool checked)
{
    // No progress or event processing here, so no ui parameter is taken; unknown files still end
    // up in Errors through IndexesOf.
    return changeCards(true, false, [&](TCardBase &cards) {
        TStoreResult result;
        const QList<qsizetype> indexes = IndexesOf(cards.Base, files, result.Errors);
        result.Done = SetCardsChecked(cards, indexes, checked, &result.Errors);
        return result;
    });
}

bool TBaseStore::SaveCard(TCardRec &card, bool isNew, QString *error)
{
    // Unlike the card changes, a busy store reports here through @p error text rather than through
    // a Refused result.
    if (m_busy) {
        if (error)
            *error = Translate(u"BaseBusy");
        return false;
    }
    bool ok = false;
    bool found = false;
    {
        const TBusy busy(*this);
        ok = SaveEditedCard(m_context.Cards, card, isNew, error);
        // A new card only joins the base, so the trash and found copies are replaced only for an
        // existing card.
        if (ok && !isNew) {
            // A card opened from the trash or the search results is written
            // there too, so the lists show what the file now holds.
            for (TCardRecArray *list : {&m_context.Cards.Trash, &m_context.Cards.Found})
                for (TCardRec &c : *list)
                    if (c.FileName == card.FileName) {
                        c = card;
                        // Records whether a copy was in the found list; a copy in the trash alone
                        // does not set it.
                        found = found || list == &m_context.Cards.Found;
                    }
            SortCollections(m_context.Cards);
        }
    }
    if (ok)
        announceCards(true, !isNew, found);
    return ok;
}

TStoreResult TBaseStore::Swap(const QString &a, const QString &b)
{
    // Both indexes are looked up before the busy check. changeCards still refuses a busy store
    // before the lambda uses them.
    const qsizetype ia = IndexOfFile(TCollection::Base, a);
    const qsizetype ib = IndexOfFile(TCollection::Base, b);
    return changeCards(true, false, [&](TCardBase &cards) {
        TStoreResult result;
        QString error;
        // When both files are unknown, only @p a is named. Done is 2 because two cards change
        // places.
        if (ia < 0 || ib < 0)
            result.Errors.append(NotInCollection(ia < 0 ? a : b));
        else if (SwapCards(cards, ia, ib, &error))
            result.Done = 2;
        else
            result.Errors.append(error);
        return result;
    });
}

void TBaseStore::ClearFound()
{
    // A busy store leaves the results untouched, and nothing tells the caller.
    if (m_busy)
        return;
    m_context.Cards.Found.clear();
    announceCards(false, false, true);
}

bool TBaseStore::Search(int columnId, const QString &value, TCardSearchScope scope)
{
    // The search takes no busy guard and runs straight through on this thread; only the found
    // collection is announced afterwards.
    if (m_busy)
        return false;
    SearchCards(m_context.Cards, columnId, value, scope);
    announceCards(false, false, true);
    return true;
}

QSet<QString> TBaseStore::FindMissingFiles(TCollection which, const QStringList &files, TUserInteraction *ui,
                                           QStringList *errors)
{
    QSet<QString> missing;
    if (m_busy)
        return missing;
    {
        const TBusy busy(*this);
        TCardBase &cards = m_context.Cards;
        // Base and Trash pick their own collections; any other value selects the found collection.
        TCardRecArray &collection = which == TCollection::Base    ? cards.Base
                                    : which == TCollection::Trash ? cards.Trash
                                                                  : cards.Found;
        QStringList unknown;
        QList<qsizetype> indexes = IndexesOf(collection, files, unknown);
        // Back to ascending order after IndexesOf. Unknown files collected in `unknown` are
        // dropped without being reported.
        std::sort(indexes.begin(), indexes.end());
        const std::unique_ptr<TProgress> progress =
            StartProgress(ui, Translate(u"SearchingMissingFiles"), indexes.size());
        QStringList readErrors;
        // readErrors is read position by position alongside indexes; value(k) yields an empty
        // string when the list is shorter, so a missing entry counts as no error.
        EnsureCardsLoaded(collection, indexes, cards.Env(), readErrors, progress.get(), ui);
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const TCardRec &card = collection[indexes[k]];
            // A card that cannot be read whole cannot vouch for its files either.
            if (!readErrors.value(k).isEmpty() || !card.Loaded || HasMissingFile(card)) {
                // A card that is not loaded but has no read error is still counted missing, only
                // without a message in @p errors.
                missing.insert(card.FileName);
                if (errors && !readErrors.value(k).isEmpty())
                    errors->append(readErrors[k]);
            }
        }
    }
    // The cards are read whole now: the counts of the list may have changed.
    emit collectionChanged(which);
    return missing;
}

QString TBaseStore::WriteDragList(TCollection which, const QStringList &files, QStringList *errors)
{
    if (m_busy)
        return {};
    TProListRec list;
    QString target;
    {
        const TBusy busy(*this);
        TCardBase &cards = m_context.Cards;
        TCardRecArray &collection = which == TCollection::Base    ? cards.Base
                                    : which == TCollection::Trash ? cards.Trash
                                                                  : cards.Found;
        // The order of the selection, each card once; a card deleted on disk
        // behind the program's back has nothing to give.
        QHash<QString, qsizetype> at;
        // Same file-to-index map as IndexesOf, but the selection order is kept instead of being
        // sorted.
        at.reserve(collection.size());
        for (qsizetype i = 0; i < collection.size(); ++i)
            at.insert(collection[i].FileName, i);
        QList<qsizetype> indexes;
        for (const QString &file : files) {
            const auto it = at.constFind(file);
            if (it == at.constEnd())
                continue;
            // A card whose file is gone from disk is skipped without any error message.
            if (QFileInfo::exists(file))
                indexes.append(*it);
            // The entry is erased even when the file was missing, so a repeated file in @p files
            // is looked at only once.
            at.erase(it); // each card once
        }
        QStringList readErrors;
        // Loaded without a progress window or event processing, so no window event can run during
        // this read.
        EnsureCardsLoaded(collection, indexes, cards.Env(), readErrors);
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const TCardRec &card = collection[indexes[k]];
            // Half a card's files would hand the other program a wrong list.
            if (!readErrors.value(k).isEmpty() || !card.Loaded) {
                if (errors)
                    errors->append(readErrors.value(k).isEmpty() ? NotInCollection(card.FileName) : readErrors[k]);
                continue;
            }
            // Each card's files are appended whole, one card after another, in the order of the
            // selection.
            list.Files.append(card.Files);
        }
        // Count mirrors the number of file entries written. With no usable card, an empty list is
        // still written.
        list.Count = qint32(list.Files.size());
        // The folder text is joined directly to the name, so it must already end with a separator.
        target = m_context.Folders.ProgramTemp + QStringLiteral("Temp.pro");
        QString error;
        if (!WriteProList(target, list, &error)) {
            if (errors)
                errors->append(error);
            // An empty return value is how the caller learns that the write failed; the collection
            // is still announced below.
            target.clear();
        }
    }
    // The cards are read whole now: the counts of the list may have changed.
    emit collectionChanged(which);
    return target;
}

bool TBaseStore::Reload(TUserInteraction &ui, QStringList *problems)
{
    if (m_busy)
        return false;
    bool ok = false;
    {
        const TBusy busy(*this);
        ok = LoadAllCards(m_context.Cards, ui, problems);
        // The search results are emptied so they hold no cards read before the reload.
        m_context.Cards.Found.clear();
    }
    announceCards(true, true, true);
    // Reading the headers may have added groups and sections to their lists.
    emit listChanged(TListKind::Groups);
    // Groups and sections are announced whether or not the load succeeded.
    emit listChanged(TListKind::Sections);
    return ok;
}

// ---- Reference lists ------------------------------------------------------

template <typename Rec>
QList<Rec> *TBaseStore::namedList(TListKind kind)
{
    // The branch is chosen at compile time from the record type. A record type paired with the
    // wrong kind gives null, which callers report as the wrong-list text. The one template record
    // type serves both template kinds.
    TReferenceLists &l = m_context.Lists;
    if constexpr (std::is_same_v<Rec, TSectionRec>)
        return kind == TListKind::Sections ? &l.Sections : nullptr;
    else if constexpr (std::is_same_v<Rec, TGroupRec>)
        return kind == TListKind::Groups ? &l.Groups : nullptr;
    else if constexpr (std::is_same_v<Rec, TPriorityRec>)
        return kind == TListKind::Priorities ? &l.Priorities : nullptr;
    else if constexpr (std::is_same_v<Rec, TManagerRec>)
        return kind == TListKind::Managers ? &l.Managers : nullptr;
    else if constexpr (std::is_same_v<Rec, TContrAgentRec>)
        return kind == TListKind::ContrAgents ? &l.ContrAgents : nullptr;
    else if constexpr (std::is_same_v<Rec, TPriceRec>)
        return kind == TListKind::Prices ? &l.Prices : nullptr;
    else if constexpr (std::is_same_v<Rec, TTempletRec>)
        return kind == TListKind::Templets ? &l.Templets : kind == TListKind::GridTemplets ? &l.GridTemplets : nullptr;
    else
        return nullptr;
}

// Each kind is written to its own settings file. Blocks go through ScheduleOf, which creates the
// schedule if it is still missing.
bool TBaseStore::saveList(TListKind kind, QString *error, const std::function<void()> &undo)
{
    const TSettingsFiles &f = m_context.Files;
    const TReferenceLists &l = m_context.Lists;
    bool ok = false;
    switch (kind) {
    case TListKind::Sections: ok = SaveSections(f.Sections, l.Sections, error); break;
    case TListKind::Groups: ok = SaveGroups(f.Groups, l.Groups, error); break;
    case TListKind::Priorities: ok = SavePriorities(f.Priority, l.Priorities, error); break;
    case TListKind::Managers: ok = SaveManagers(f.Managers, l.Managers, error); break;
    case TListKind::ContrAgents: ok = SaveContrAgents(f.Agents, l.ContrAgents, error); break;
    case TListKind::Prices: ok = SavePrices(f.Prices, l.Prices, error); break;
    case TListKind::Templets: ok = SaveTemplets(f.Templets, l.Templets, error); break;
    case TListKind::GridTemplets: ok = SaveTemplets(f.GridTemplets, l.GridTemplets, error); break;
    case TListKind::StartTimes: ok = SavePresetTimes(f.TimePreset, l.StartTimes, error); break;
    case TListKind::StopTimes: ok = SavePresetTimes(f.StopTimePreset, l.StopTimes, error); break;
    case TListKind::FadeTypes: ok = SaveFadeTypes(f.DefFades, m_context.FadeTypes, error); break;
    case TListKind::Blocks: ok = SaveBlocks(f.BlockSettings, ScheduleOf(m_context).Blocks, error); break;
    // Time tables and card columns have no file to write here, so they always succeed and their
    // undo never runs.
    case TListKind::TimeTables:
    case TListKind::CardColumns: ok = true; break;
    }
    // A list its file refused is put back: kept in memory, every later change of
    // the list would fail on the same entry and the closing save would lose them all.
    if (!ok && undo)
        undo();
    // Emitted on failure as well, so views also pick up a list that undo has put back.
    emit listChanged(kind);
    return ok;
}

namespace {
QString WrongList() { return Translate(u"WrongListForEntry"); }
QString BusyText() { return Translate(u"BaseBusy"); }
} // namespace

template <typename Rec>
bool TBaseStore::AddEntry(TListKind kind, const Rec &entry, QString *error)
{
    // A null list is checked first, so a wrong kind is reported as such even while the store is
    // busy.
    QList<Rec> *list = namedList<Rec>(kind);
    if (!list || m_busy) {
        if (error)
            *error = list ? BusyText() : WrongList();
        return false;
    }
    // A full copy of the list is kept so a refused file write can put it back.
    const QList<Rec> before = *list;
    if (!spotrel::AddEntry(*list, entry)) {
        if (error)
            error->clear(); // refused silently: an empty or present name
        return false;
    }
    // The lambda captures local variables by reference; this is valid because saveList calls it
    // before returning.
    return saveList(kind, error, [&] { *list = before; });
}

template <typename Rec>
bool TBaseStore::ReplaceEntry(TListKind kind, qsizetype index, const Rec &entry, QString *error)
{
    QList<Rec> *list = namedList<Rec>(kind);
    if (!list || m_busy) {
        if (error)
            *error = list ? BusyText() : WrongList();
        return false;
    }
    const QList<Rec> before = *list;
    // Index and entry checks belong to the list operation. Its refusal clears @p error just as
    // AddEntry does.
    if (!spotrel::ReplaceEntry(*list, index, entry)) {
        if (error)
            error->clear();
        return false;
    }
    return saveList(kind, error, [&] { *list = before; });
}

bool TBaseStore::DeleteEntries(TListKind kind, const QList<qsizetype> &indexes, QString *error)
{
    if (m_busy) {
        if (error)
            *error = BusyText();
        return false;
    }
    TReferenceLists &l = m_context.Lists;
    // The whole set of reference lists is copied, so a failed save restores every list, not only
    // the one edited.
    const TReferenceLists before = l;
    // Indexes are sorted high to low without duplicates, and those out of range are skipped.
    // Example: indexes {1, 3, 1, 9} on four times become [9, 3, 1], and only 3 and then 1 are
    // removed.
    const auto removeTimes = [&indexes](QStringList &times) {
        QList<qsizetype> sorted = indexes;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (qsizetype i : sorted)
            if (i >= 0 && i < times.size())
                times.removeAt(i);
    };
    switch (kind) {
    case TListKind::Sections: spotrel::DeleteEntries(l.Sections, indexes); break;
    case TListKind::Groups: spotrel::DeleteEntries(l.Groups, indexes); break;
    case TListKind::Priorities: spotrel::DeleteEntries(l.Priorities, indexes); break;
    case TListKind::Managers: spotrel::DeleteEntries(l.Managers, indexes); break;
    case TListKind::ContrAgents: spotrel::DeleteEntries(l.ContrAgents, indexes); break;
    case TListKind::Prices: spotrel::DeleteEntries(l.Prices, indexes); break;
    case TListKind::Templets: spotrel::DeleteEntries(l.Templets, indexes); break;
    case TListKind::GridTemplets: spotrel::DeleteEntries(l.GridTemplets, indexes); break;
    case TListKind::StartTimes: removeTimes(l.StartTimes); break;
    case TListKind::StopTimes: removeTimes(l.StopTimes); break;
    // Fade types, blocks, time tables and card columns cannot lose entries here and get the
    // wrong-list text.
    default:
        if (error)
            *error = WrongList();
        return false;
    }
    return saveList(kind, error, [&] { l = before; });
}

int TBaseStore::AddPresetTimes(TListKind kind, const QStringList &times, QString *error)
{
    if (m_busy || (kind != TListKind::StartTimes && kind != TListKind::StopTimes)) {
        if (error)
            *error = m_busy ? BusyText() : WrongList();
        return -1;
    }
    const bool start = kind == TListKind::StartTimes;
    QStringList &list = start ? m_context.Lists.StartTimes : m_context.Lists.StopTimes;
    const QStringList before = list;
    const int added = spotrel::AddPresetTimes(list, times, start);
    // When nothing is new, this returns 0 without saving or emitting a signal, and @p error is
    // left untouched.
    if (added == 0)
        return 0;
    // A failed save restores the earlier times and turns the result into -1.
    return saveList(kind, error, [&] { list = before; }) ? added : -1;
}

bool TBaseStore::ReplaceFadeTypes(const TFileArray &types, QString *error)
{
    // An empty set of fade types is refused and reported with the wrong-list text.
    if (m_busy || types.isEmpty()) {
        if (error)
            *error = m_busy ? BusyText() : WrongList();
        return false;
    }
    const TFileArray before = m_context.FadeTypes;
    m_context.FadeTypes = types;
    return saveList(TListKind::FadeTypes, error, [&] { m_context.FadeTypes = before; });
}

const TFileArray &TBaseStore::FadeTypes() const
{
    return m_context.FadeTypes;
}

TPlayListEnv TBaseStore::PlayListEnv() const
{
    return m_context.PlayListEnv();
}

bool TBaseStore::ReplaceBlocks(const TBlockRecArray &blocks, QString *error)
{
    if (m_busy) {
        if (error)
            *error = BusyText();
        return false;
    }
    // Unlike fade types, an empty block list is accepted and saved.
    TBlockRecArray &current = ScheduleOf(m_context).Blocks;
    const TBlockRecArray before = current;
    current = blocks;
    return saveList(TListKind::Blocks, error, [&] { current = before; });
}

void TBaseStore::SetCardColumns(const TColumnIDRecArray &columns)
{
    // No busy check and no file write; the header says the columns are written at closing.
    m_context.Lists.CardColumns = columns;
    emit listChanged(TListKind::CardColumns);
}

void TBaseStore::SetCardColumnWidth(qsizetype index, int width)
{
    TColumnIDRecArray &columns = m_context.Lists.CardColumns;
    // An out-of-range index is ignored. Widths are clamped to 0..kMaxColumnWidth, so -5 is stored
    // as 0.
    if (index >= 0 && index < columns.size())
        columns[index].Width = std::clamp(width, 0, kMaxColumnWidth);
}

bool TBaseStore::ReloadTimeTables(QStringList *problems)
{
    if (m_busy)
        return false;
    // Takes no busy guard; the new list replaces the old one even when @p problems reports
    // trouble.
    ScheduleOf(m_context).TimeTables = ListTimeTables(m_context.Folders.TimeTableFolder, problems);
    emit listChanged(TListKind::TimeTables);
    return true;
}

void TBaseStore::AnnounceAll()
{
    announceCards(true, true, true);
    // Card columns are not announced here, so column views are not rebuilt.
    for (TListKind kind : {TListKind::Sections, TListKind::Groups, TListKind::Priorities, TListKind::Managers,
                           TListKind::ContrAgents, TListKind::Prices, TListKind::Templets, TListKind::GridTemplets,
                           TListKind::StartTimes, TListKind::StopTimes, TListKind::FadeTypes, TListKind::Blocks,
                           TListKind::TimeTables})
        emit listChanged(kind);
}

bool TBaseStore::SetFirm(const TFirmRec &firm, QString *error)
{
    if (m_busy) {
        if (error)
            *error = BusyText();
        return false;
    }
    // Kept only once its file took it, like every list.
    if (!SaveFirmData(m_context.Files, firm, error))
        return false;
    // Assigned only after a successful write, so a failed save keeps the old details. No signal
    // follows.
    m_context.Lists.Firm = firm;
    return true;
}

QStringList TBaseStore::CardPlanTimes(TUserInteraction *ui, QStringList *errors)
{
    if (m_busy)
        return {};
    QSet<QString> times;
    {
        const TBusy busy(*this);
        TCardBase &cards = m_context.Cards;
        // Base and trash each get their own progress window, sized to that collection.
        for (TCardRecArray *collection : {&cards.Base, &cards.Trash}) {
            QList<qsizetype> indexes(collection->size());
            // Every index from 0 up to the collection's size, so every card in it is read whole.
            std::iota(indexes.begin(), indexes.end(), qsizetype(0));
            const std::unique_ptr<TProgress> progress =
                StartProgress(ui, Translate(u"ReadingCards"), indexes.size());
            QStringList readErrors;
            EnsureCardsLoaded(*collection, indexes, cards.Env(), readErrors, progress.get(), ui);
            // Read errors are copied only when the caller asked for them, skipping empty entries.
            for (const QString &e : std::as_const(readErrors))
                if (errors && !e.isEmpty())
                    errors->append(e);
            // Every card is scanned, including one that failed to load, whose MaskTimes may then
            // be incomplete. The whole part of each time is dropped: 45000.75 keeps only 0.75, its
            // share of the day.
            for (const TCardRec &card : std::as_const(*collection))
                for (const TCardTimeRec &t : card.MaskTimes)
                    times.insert(TimeText(t.Time - std::floor(t.Time)));
        }
    }
    // The cards are read whole now: counts shown in the lists may have changed.
    announceCards(true, true, false);
    // The set has already removed duplicates. Sorting the fixed-width time texts also puts them in
    // time order.
    QStringList sorted(times.cbegin(), times.cend());
    sorted.sort();
    return sorted;
}

// The member templates are defined in this file, so each record type in use must be instantiated
// here; any other type would fail to link.
#define SPOTREL_STORE_ENTRY(Rec)                                                                        \
    template bool TBaseStore::AddEntry<Rec>(TListKind, const Rec &, QString *);                         \
    template bool TBaseStore::ReplaceEntry<Rec>(TListKind, qsizetype, const Rec &, QString *);
SPOTREL_STORE_ENTRY(TSectionRec)
SPOTREL_STORE_ENTRY(TGroupRec)
SPOTREL_STORE_ENTRY(TPriorityRec)
SPOTREL_STORE_ENTRY(TManagerRec)
SPOTREL_STORE_ENTRY(TContrAgentRec)
SPOTREL_STORE_ENTRY(TPriceRec)
SPOTREL_STORE_ENTRY(TTempletRec)
#undef SPOTREL_STORE_ENTRY

quint32 RgbOfColor(TColor color)
{
    if (IsSystemColor(color))
        return 0xFFFFFFFFu;
    // The stored value keeps red in the low byte. Example: 0x00336699 gives r = 0x99, g = 0x66, b
    // = 0x33, hence 0xFF996633.
    const quint32 r = color & 0xFF;
    const quint32 g = (color >> 8) & 0xFF;
    const quint32 b = (color >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

quint32 RgbHalfWhite(TColor color)
{
    const quint32 rgb = RgbOfColor(color);
    // Each channel is averaged with 255 using integer division. Example: 0x00 becomes 0x7F and
    // 0xFF stays 0xFF, so pure red 0xFFFF0000 becomes 0xFFFF7F7F, and system colours stay white.
    const auto half = [rgb](int shift) { return ((((rgb >> shift) & 0xFF) + 0xFF) / 2) << shift; };
    return 0xFF000000u | half(16) | half(8) | half(0);
}

} // namespace spotrel
