// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/listmodels.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"

namespace spotrel {

namespace {

// Resets @p model whenever the store announces @p kind.
void ResetOn(TBaseStore &store, TListKind kind, QAbstractItemModel *model, const std::function<void()> &reset)
{
    // The model is the connection's context object, so the connection ends when the model is
    // destroyed. Announcements for other list kinds are ignored.
    QObject::connect(&store, &TBaseStore::listChanged, model, [kind, reset](TListKind changed) {
        if (changed == kind)
            reset();
    });
}

template <typename Rec>
qsizetype SizeOf(const QList<Rec> &list)
{
    return list.size();
}

} // namespace

// ---- Reference lists --------------------------------------------------------

TReferenceListModel::TReferenceListModel(TBaseStore &store, TListKind kind, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_kind(kind)
{
    // Rows are read live from the store, so a change of this list kind is answered with a full
    // reset rather than row-level signals.
    ResetOn(store, kind, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TReferenceListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const TReferenceLists &l = m_store.Lists();
    // Kinds not listed here give no rows.
    switch (m_kind) {
    case TListKind::Sections: return int(SizeOf(l.Sections));
    case TListKind::Groups: return int(SizeOf(l.Groups));
    case TListKind::Priorities: return int(SizeOf(l.Priorities));
    case TListKind::Managers: return int(SizeOf(l.Managers));
    case TListKind::ContrAgents: return int(SizeOf(l.ContrAgents));
    case TListKind::Prices: return int(SizeOf(l.Prices));
    case TListKind::Templets: return int(SizeOf(l.Templets));
    case TListKind::GridTemplets: return int(SizeOf(l.GridTemplets));
    case TListKind::StartTimes: return int(l.StartTimes.size());
    case TListKind::StopTimes: return int(l.StopTimes.size());
    default: return 0;
    }
}

int TReferenceListModel::columnCount(const QModelIndex &parent) const
{
    // Only Prices has three columns (description, time price, word price); every other list has
    // one. Child indices get no columns.
    return parent.isValid() ? 0 : m_kind == TListKind::Prices ? 3 : 1;
}

QVariant TReferenceListModel::data(const QModelIndex &index, int role) const
{
    // Calling rowCount() with the root parent checks the row against the store's current list, so
    // an index outliving a change gives an empty value. The column is not checked; for one-column
    // lists it is ignored.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TReferenceLists &l = m_store.Lists();
    const int row = index.row();
    // Rows map one-to-one onto the stored list, so the source index is the row itself.
    if (role == SourceIndexRole)
        return qlonglong(row);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (m_kind) {
        case TListKind::Sections: return l.Sections[row].Name;
        case TListKind::Groups: return l.Groups[row].Name;
        case TListKind::Priorities: return l.Priorities[row].Name;
        case TListKind::Managers: return l.Managers[row].Name;
        case TListKind::ContrAgents: return l.ContrAgents[row].FirmName;
        case TListKind::Prices:
            // Column 0, and any column other than 1 and 2, shows the description.
            return index.column() == 1   ? PriceTimeText(l.Prices[row])
                   : index.column() == 2 ? PriceWordText(l.Prices[row])
                                         : l.Prices[row].Description;
        case TListKind::Templets: return l.Templets[row].Description;
        case TListKind::GridTemplets: return l.GridTemplets[row].Description;
        case TListKind::StartTimes: return l.StartTimes[row];
        case TListKind::StopTimes: return l.StopTimes[row];
        default: return {};
        }
    }
    // Only sections, groups and full-hour times get a background. "14:00:00" ends in ":00:00" and
    // gets kRgbWholeHour, "14:30:00" gets none.
    if (role == BackgroundRgbRole) {
        if (m_kind == TListKind::Sections)
            return RgbOfColor(l.Sections[row].Color);
        if (m_kind == TListKind::Groups)
            return RgbOfColor(l.Groups[row].Color);
        if (m_kind == TListKind::StartTimes || m_kind == TListKind::StopTimes) {
            const QString &time = m_kind == TListKind::StartTimes ? l.StartTimes[row] : l.StopTimes[row];
            if (time.endsWith(u":00:00"))
                return kRgbWholeHour;
        }
    }
    return {};
}

QVariant TReferenceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Prices columns 1 and 2 get their own captions. Prices column 0 and every other list except
    // the times fall through to the name caption.
    if (m_kind == TListKind::Prices && section == 1)
        return Translate(u"Стоимость времени");
    if (m_kind == TListKind::Prices && section == 2)
        return Translate(u"Стоимость слова");
    if (m_kind == TListKind::StartTimes || m_kind == TListKind::StopTimes)
        return Translate(u"Время");
    return Translate(u"Наименование");
}

// ---- Fade types -------------------------------------------------------------

TFadeTypesModel::TFadeTypesModel(TBaseStore &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store)
{
    ResetOn(store, TListKind::FadeTypes, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TFadeTypesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_store.FadeTypes().size());
}

int TFadeTypesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TFadeTypesModel::data(const QModelIndex &index, int role) const
{
    const TFileArray &types = m_store.FadeTypes();
    if (!index.isValid() || index.row() >= types.size())
        return {};
    const TFileItem &type = types[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 numbers rows from 0, so the default type shows as 0.
        if (index.column() == 0)
            return QString::number(index.row());
        // Row 0 always shows Default whatever name it stores, matching FadeTypeDisplayName.
        return index.row() == 0 ? Translate(u"Default") : type.FilePropType;
    case BackgroundRgbRole:
        // A background is returned only when the colour's low 24 bits are not all set, or when
        // IsSystemColor holds for it. Otherwise no value is given and the view's own background
        // applies.
        if ((type.FilePropColor & 0xFFFFFFu) != 0xFFFFFFu || IsSystemColor(type.FilePropColor))
            return RgbOfColor(type.FilePropColor);
        return {};
    case SourceIndexRole: return qlonglong(index.row());
    default: return {};
    }
}

QVariant TFadeTypesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? Translate(u"NumberColumn") : Translate(u"Наименование");
}

// ---- Air blocks of a day ----------------------------------------------------

TBlocksModel::TBlocksModel(TBaseStore &store, int day, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_day(day)
{
    // A plain reset is not enough here, because m_rows caches which blocks belong to the day and
    // must be recomputed. The constructor calls rebuild once to fill it.
    ResetOn(store, TListKind::Blocks, this, [this] { rebuild(); });
    rebuild();
}

void TBlocksModel::SetDay(int day)
{
    // The rebuild runs even when the day is unchanged.
    m_day = day;
    rebuild();
}

void TBlocksModel::rebuild()
{
    // m_rows is cleared and refilled between beginResetModel and endResetModel, so views never
    // read it half-built.
    beginResetModel();
    m_rows.clear();
    const TBlockRecArray &blocks = m_store.Schedule().Blocks;
    // Collects the positions in the whole Blocks array of the blocks for m_day, in store order.
    // Blocks with days [1, 2, 1] and m_day 1 give m_rows [0, 2].
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (blocks[i].BlockDay == m_day)
            m_rows.push_back(i);
    endResetModel();
}

int TBlocksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TBlocksModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const qsizetype at = m_rows[size_t(index.row())];
    const TBlockRec &block = m_store.Schedule().Blocks.at(at);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // Column 0 shows the any-time text instead of the time when BlockAnyTime is set. Column 2
        // and any higher column show Price.
        case 0: return block.BlockAnyTime ? AnyTimeText() : TimeText(block.BlockTime);
        case 1: return block.Description;
        default: return block.Price;
        }
    case BackgroundRgbRole: return RgbHalfWhite(block.GridColor);
    // The position in the whole Blocks array, not the row, so callers can address the block in the
    // store directly.
    case SourceIndexRole: return qlonglong(at);
    default: return {};
    }
}

QVariant TBlocksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return Translate(u"Время");
    case 1: return Translate(u"Описание");
    default: return Translate(u"Тариф");
    }
}

// ---- Time tables --------------------------------------------------------------

TTimeTablesModel::TTimeTablesModel(TBaseStore &store, QObject *parent) : QAbstractTableModel(parent), m_store(store)
{
    // Rows are read live from Schedule().TimeTables, so a full reset on each change is enough.
    ResetOn(store, TListKind::TimeTables, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TTimeTablesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_store.Schedule().TimeTables.size());
}

int TTimeTablesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant TTimeTablesModel::data(const QModelIndex &index, int role) const
{
    const TTimeTableRecArray &tables = m_store.Schedule().TimeTables;
    if (!index.isValid() || index.row() >= tables.size())
        return {};
    const TTimeTableRec &t = tables[index.row()];
    // Answered before the DisplayRole check, so the folder is returned for any column.
    if (role == FileNameRole)
        return t.Folder;
    if (role == SourceIndexRole)
        return qlonglong(index.row());
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // Time tables are numbered from 1, unlike fade types.
    case 0: return QString::number(index.row() + 1);
    case 1: return DateToText(t.Date);
    case 2: return t.Description;
    case 3: return QString::number(t.ListCount);
    case 4:
        // "?" and the empty section are stored markers; the list shows their captions.
        return t.Section == u"?" ? Translate(u"Все разделы")
               : t.Section.isEmpty() ? Translate(u"Без раздела")
                                     : t.Section;
    case 5: return t.GridTemplet.isEmpty() ? Translate(u"Вся сетка") : t.GridTemplet;
    // Column 6 and beyond show the modification stamp; a stamp of 0 gives an empty cell.
    default: return t.Modified == 0 ? QString() : StampToText(t.Modified);
    }
}

QVariant TTimeTablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Column captions in the program's language; a Russian key is its own Russian text.
    switch (section) {
    case 0: return Translate(u"NumberColumn");
    case 1: return Translate(u"Дата");
    case 2: return Translate(u"Описание");
    case 3: return Translate(u"Листов");
    case 4: return Translate(u"Раздел");
    case 5: return Translate(u"Шаблон сетки");
    case 6: return Translate(u"Изменено");
    default: return {};
    }
}

} // namespace spotrel
