// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/minibasemodel.h"

#include "database/startup.h"
#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "models/cardviewmodel.h"
#include "models/filelistmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace spotrel {

namespace {

// Valid section numbers run from 1 to the base's size. 0 (all sections) and anything past the end
// are refused, so callers that index base() with index - 1 stay inside the array. With 3 sections,
// 3 passes and 4 fails.
bool ValidSection(const TMiniBase &base, int index)
{
    return index >= 1 && index <= base.size();
}

} // namespace

// ---- The store ----------------------------------------------------------------

TMiniBaseStore::TMiniBaseStore(TProgramContext &context, QObject *parent) : QObject(parent), m_context(context) {}

// Both Base() and base() reach the one mini base held in the program context, so every holder of
// that context sees changes made here.
const TMiniBase &TMiniBaseStore::Base() const
{
    return m_context.MiniBase;
}

// The writable view is private, so outside edits go through the store's methods and their
// changed() signal.
TMiniBase &TMiniBaseStore::base()
{
    return m_context.MiniBase;
}

QString TMiniBaseStore::SettingsFile() const
{
    return m_context.Files.ProgramSettings;
}

QString TMiniBaseStore::ColumnFile() const
{
    return m_context.Files.ColumnWidths;
}

// A base that was read or written somewhere (MiniBaseSource set) goes back to that folder. Before
// either has happened, the configured mini base folder is used.
QString TMiniBaseStore::Folder() const
{
    return m_context.MiniBaseSource.isEmpty() ? m_context.Folders.MiniBaseFolder : m_context.MiniBaseSource;
}

bool TMiniBaseStore::Save(QString *error)
{
    // When the last load failed and the folder exists, memory holds only part of what the folder
    // has, and writing it would replace the full files with that part. A folder that does not
    // exist yet may be written.
    if (!m_context.MiniBaseLoaded && QDir(Folder()).exists()) {
        if (error)
            *error = TranslateFormat(
                u"Мини-база в «%s» прочитана не полностью, поэтому она не перезаписывается. Сначала прочитайте ее с диска заново.",
                {QDir::toNativeSeparators(Folder())});
        return false;
    }
    if (!SaveBase(Folder(), Base(), error))
        return false;
    // After a successful write the folder holds exactly what memory holds, so the base counts as
    // fully loaded from it and later saves go there too.
    m_context.MiniBaseSource = Folder();
    m_context.MiniBaseLoaded = true;
    return true;
}

bool TMiniBaseStore::Load(QString *error)
{
    // The folder is taken before loading because Folder() depends on MiniBaseSource, which is set
    // just below.
    const QString folder = Folder();
    // The flag takes LoadBase's result, so a failed read blocks Save until a later Load succeeds.
    m_context.MiniBaseLoaded = LoadBase(folder, base(), m_context.FadeTypes, error);
    // The source is set even when the read fails, so a retry and the guard in Save both refer to
    // this folder.
    m_context.MiniBaseSource = folder;
    // Emitted whatever the result, so the views rebuild from what memory now holds.
    emit changed();
    return m_context.MiniBaseLoaded;
}

int TMiniBaseStore::AddSection(int after, QString *error)
{
    // after is clamped to 0..Count, so a wrong value inserts at the start or the end. Position at
    // lies after section number at, so the new section's number is at + 1. after 2 of 5 returns 3;
    // after 9 of 5 clamps to 5 and returns 6.
    const int at = std::clamp(after, 0, int(Count()));
    base().insert(at, TProListRec{});
    // The section stays in memory whatever Save returns; any message is left in error.
    Save(error);
    emit changed();
    return at + 1;
}

int TMiniBaseStore::DeleteSection(int index, QString *error)
{
    if (!ValidSection(Base(), index))
        return -1;
    // Position index - 1 is removed. The returned index - 1 is the section before it, or 0, the
    // tree root, when the first went: deleting 4 returns 3, deleting 1 returns 0.
    base().removeAt(index - 1);
    Save(error);
    emit changed();
    return index - 1;
}

void TMiniBaseStore::RenameSection(int index, const QString &name)
{
    if (!ValidSection(Base(), index))
        return;
    // Only memory changes here. The name is cut to kProListDescriptionMax characters and the views
    // are told through changed().
    base()[index - 1].Description = name.left(kProListDescriptionMax);
    emit changed();
}

int TMiniBaseStore::MoveSectionUp(int index)
{
    // With fewer than two sections there is nothing to swap, and the number comes back unchanged.
    if (!ValidSection(Base(), index) || Count() < 2)
        return index;
    // The first section wraps to the end. With 4 sections, 1 swaps with 4 and returns 4, while 3
    // swaps with 2 and returns 2.
    const int other = index == 1 ? int(Count()) : index - 1;
    base().swapItemsAt(index - 1, other - 1);
    emit changed();
    return other;
}

int TMiniBaseStore::MoveSectionDown(int index)
{
    if (!ValidSection(Base(), index) || Count() < 2)
        return index;
    // The last section wraps to the front: with 4 sections, 4 swaps with 1 and returns 1.
    const int other = index == Count() ? 1 : index + 1;
    base().swapItemsAt(index - 1, other - 1);
    emit changed();
    return other;
}

void TMiniBaseStore::SetEntries(int index, const TFileArray &entries, int itemIndex)
{
    if (!ValidSection(Base(), index))
        return;
    TProListRec &section = base()[index - 1];
    // Count is kept equal to the number of Files, as CopyToSection also keeps it. Neither a save
    // nor changed() follows here.
    section.Files = entries;
    section.Count = qint32(entries.size());
    section.ItemIndex = itemIndex;
}

TFileArray TMiniBaseStore::AllEntries() const
{
    TFileArray all;
    // Entries come in section order: all of section 1, then section 2, and so on.
    for (const TProListRec &section : Base())
        all.append(section.Files);
    return all;
}

int TMiniBaseStore::CopyToSection(int from, const QList<int> &rows, int to, bool move)
{
    // Copying into the same section, or naming a section that does not exist, changes nothing and
    // returns 0.
    if (from == to || !ValidSection(Base(), from) || !ValidSection(Base(), to))
        return 0;
    // Rows are sorted and duplicates dropped, so each entry is taken once and in list order: {5,
    // 2, 5} becomes {2, 5}.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    TFileArray &source = base()[from - 1].Files;
    TFileArray taken;
    // Out-of-range rows are skipped silently, so the returned count can be less than rows.size().
    for (int row : sorted) {
        if (row >= 0 && row < source.size())
            taken.append(source[row]);
    }
    if (move) {
        // Removal runs from the highest row down, so removing a row never shifts one still to be
        // removed. Removing 2 first would make old row 5 sit at 4.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            if (*it >= 0 && *it < source.size())
                source.removeAt(*it);
        }
        base()[from - 1].Count = qint32(source.size());
    }
    // The target's Count is refreshed from its Files. The base is not saved here.
    TProListRec &target = base()[to - 1];
    target.Files.append(taken);
    target.Count = qint32(target.Files.size());
    emit changed();
    return int(taken.size());
}

int TMiniBaseStore::CopyToFolder(int from, const QList<int> &rows, const QString &folder, bool move,
                                 bool changeReferences, QStringList *errors)
{
    // A wrong section or an empty folder returns 0 before anything is created.
    if (!ValidSection(Base(), from) || folder.isEmpty())
        return 0;
    // mkpath also succeeds for a folder that already exists, so only a real failure stops the
    // whole copy.
    if (!QDir().mkpath(folder)) {
        if (errors)
            errors->append(TranslateFormat(u"Не удается создать папку «%s»", {QDir::toNativeSeparators(folder)}));
        return 0;
    }
    TFileArray &entries = base()[from - 1].Files;
    int done = 0;
    for (int row : rows) {
        if (row < 0 || row >= entries.size())
            continue;
        TFileItem &entry = entries[row];
        // Entries whose file is missing are skipped without an error and keep their path.
        if (!QFileInfo(entry.Path).isFile())
            continue;
        const QString target = WithTrailingSeparator(folder) + QFileInfo(entry.Path).fileName();
        // A file already in the target folder would be its own target. Copying onto itself and
        // then removing it for a move would lose it, so it is skipped.
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(entry.Path).absoluteFilePath())
            continue;
        // The copy replaces the file there was in one step: a copy the disk refuses,
        // at any point, leaves the old file whole.
        QFile source(entry.Path);
        bool ok = source.open(QIODevice::ReadOnly);
        if (ok) {
            const QByteArray bytes = source.readAll();
            // The copy counts only when the read had no error and returned the whole size, so a
            // short read never replaces the target.
            ok = source.error() == QFileDevice::NoError && bytes.size() == source.size()
                 && WriteFileAtomic(target, bytes);
        }
        if (!ok) {
            if (errors)
                errors->append(TranslateFormat(u"Не удается скопировать «%s» в «%s»",
                                               {QDir::toNativeSeparators(entry.Path), QDir::toNativeSeparators(target)}));
            continue;
        }
        // A failed removal on a move is reported, but the entry still counts as done, and with
        // changeReferences it names the copy.
        if (move && !QFile::remove(entry.Path) && errors)
            errors->append(TranslateFormat(u"Не удается удалить «%s»", {QDir::toNativeSeparators(entry.Path)}));
        if (changeReferences)
            entry.Path = target;
        ++done;
    }
    // Emitted even when nothing was copied.
    emit changed();
    return done;
}

// ---- The tree -------------------------------------------------------------------

// Internal ids: 0 for the root, section number for the children.
TMiniBaseTreeModel::TMiniBaseTreeModel(TMiniBaseStore &store, QObject *parent)
    : QAbstractItemModel(parent), m_store(store)
{
    // Section numbers are the internal ids and shift with every insert, delete or swap, so any
    // change resets the whole tree.
    connect(&store, &TMiniBaseStore::changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

QModelIndex TMiniBaseTreeModel::RootIndex() const
{
    // The root is the single top-level row, with id 0.
    return createIndex(0, 0, quintptr(0));
}

QModelIndex TMiniBaseTreeModel::SectionIndex(int section) const
{
    if (section == 0)
        return RootIndex();
    if (section < 1 || section > m_store.Count())
        return {};
    // A section sits at row number - 1 under the root, and its id is the number itself: section 3
    // is row 2 with id 3.
    return createIndex(section - 1, 0, quintptr(section));
}

int TMiniBaseTreeModel::SectionOf(const QModelIndex &index)
{
    // The id is the section number, so no row lookup is needed. An invalid index gives -1.
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex TMiniBaseTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The top level has only one row, the root.
    if (!parent.isValid())
        return row == 0 ? RootIndex() : QModelIndex();
    // Only the root (id 0) has children. Section ids are never 0, so sections have none.
    if (parent.internalId() == 0 && row < m_store.Count())
        return createIndex(row, 0, quintptr(row + 1));
    return {};
}

QModelIndex TMiniBaseTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return RootIndex();
}

int TMiniBaseTreeModel::rowCount(const QModelIndex &parent) const
{
    // The invisible top level holds just the root.
    if (!parent.isValid())
        return 1;
    return parent.internalId() == 0 ? int(m_store.Count()) : 0;
}

int TMiniBaseTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TMiniBaseTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int section = SectionOf(index);
    if (role == SourceIndexRole)
        return qlonglong(section);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    if (section == 0)
        return Translate(u"AllBaseParts");
    // An index past the end, left over until the reset, gives no text.
    if (section > m_store.Count())
        return {};
    // Section 2 named "News" shows as "2: News".
    return QString::number(section) + QStringLiteral(": ") + m_store.Base()[section - 1].Description;
}

// ---- Search -------------------------------------------------------------------

bool HasSearchConditions(const TMiniBaseSearch &s)
{
    // Times count as conditions only when non-zero. The five extra texts count only with Extra on,
    // so text typed there with Extra off still means no conditions.
    bool any = !s.FileName.isEmpty() || !s.Title.isEmpty() || !s.CDLabel.isEmpty() || s.MinTime != 0
               || s.MaxTime != 0;
    if (s.Extra)
        any = any || !s.Artist.isEmpty() || !s.Song.isEmpty() || !s.Album.isEmpty() || !s.Year.isEmpty()
              || !s.Style.isEmpty();
    return any;
}

bool MatchesSearch(const TFileItem &e, const TMiniBaseSearch &s)
{
    struct TText
    {
        const QString &field;
        const QString &typed;
    };
    // Each pair binds an entry field to the text typed for it. Both are references, valid only
    // during this call.
    const TText main[] = {{e.Path, s.FileName}, {e.Title, s.Title}, {e.CDLabel, s.CDLabel}};
    const TText extra[] = {{e.Artist, s.Artist}, {e.Song, s.Song}, {e.Album, s.Album}, {e.Year, s.Year},
                           {e.Style, s.Style}};
    // A case-insensitive substring test: typed "beat" matches the title "The Beatles".
    auto matches = [](const TText &t) { return t.field.contains(t.typed, Qt::CaseInsensitive); };
    // In OR mode the first filled condition that holds decides. Empty texts and zero times are
    // ignored rather than matching everything.
    if (s.AnyCondition) {
        for (const TText &t : main) {
            if (!t.typed.isEmpty() && matches(t))
                return true;
        }
        // MinTime works as a lower bound: with 0.002 days, an entry of 0.003 days matches.
        if (s.MinTime != 0 && e.Time >= s.MinTime)
            return true;
        if (s.MaxTime != 0 && e.Time <= s.MaxTime)
            return true;
        if (s.Extra) {
            for (const TText &t : extra) {
                if (!t.typed.isEmpty() && matches(t))
                    return true;
            }
        }
        return false;
    }
    // In AND mode every filled condition must hold. Empty fields are skipped, so with only Title
    // filled, only the title is tested.
    for (const TText &t : main) {
        if (!t.typed.isEmpty() && !matches(t))
            return false;
    }
    // Both bounds are inclusive: a Time equal to MinTime or MaxTime passes.
    if ((s.MinTime != 0 && e.Time < s.MinTime) || (s.MaxTime != 0 && e.Time > s.MaxTime))
        return false;
    if (s.Extra) {
        for (const TText &t : extra) {
            if (!t.typed.isEmpty() && !matches(t))
                return false;
        }
    }
    return true;
}

TFileArray SearchMiniBase(const TMiniBase &base, const TMiniBaseSearch &search)
{
    TFileArray found;
    // Without any condition the result is empty rather than the whole base.
    if (!HasSearchConditions(search))
        return found;
    for (qsizetype i = 0; i < base.size(); ++i) {
        // i + 1 turns the array position into the 1-based section number that Section uses.
        if (search.Section > 0 && search.Section != i + 1)
            continue;
        for (const TFileItem &e : base[i].Files) {
            if (MatchesSearch(e, search))
                found.append(e);
        }
    }
    // Matches are gathered section by section, then sorted by title.
    SortByTitle(found);
    return found;
}

} // namespace spotrel
