// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/cardviewmodel.h"

#include "foundations/valueformat.h"

#include <algorithm>
#include <numeric>

namespace spotrel {

TSortKind SortKindOf(int columnId)
{
    switch (columnId) {
    case ciFileName:
    case ciDescription:
    case ciFilesTime:
    case ciContrAgent:
    case ciManager:
    case ciGroup:
    case ciSection:
    case ciContract: return TSortKind::Text;
    case ciStart:
    case ciPeriod: return TSortKind::Start;
    case ciStop: return TSortKind::Stop;
    case ciPayDate: return TSortKind::PayDate;
    case ciCreationDate: return TSortKind::CreationDate;
    default: return TSortKind::Number;
    }
}

double NumericSortKey(const TCardRec &card, int columnId)
{
    switch (columnId) {
    case ciStart:
    case ciPeriod: return CardStart(card);
    case ciStop: return CardStop(card);
    case ciPayDate: return card.PayDate;
    case ciCreationDate: return card.CreationDate;
    case ciNumber: return card.Priority;
    case ciWordsCount: return card.WordsCount;
    case ciFilesCount: return card.FilesCount;
    case ciTimesCount: return card.TimesCount;
    case ciPriceCreate: return card.PriceCreate;
    case ciPrice: return card.Price;
    case ciPriceTotal: return card.Total;
    case ciPricePayed: return card.Price_Payed;
    default: return 0;
    }
}

TCardViewModel::TCardViewModel(TBaseStore &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_columns(ColumnCatalogue()), m_now(&NowDays)
{
    connect(&m_store, &TBaseStore::collectionChanged, this, &TCardViewModel::onCollectionChanged);
    connect(&m_store, &TBaseStore::listChanged, this, [this](TListKind kind) {
        // The colours of the group and section cells come from their lists.
        if ((kind == TListKind::Groups || kind == TListKind::Sections) && !m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {BackgroundRgbRole});
    });
    Rebuild();
}

void TCardViewModel::SetCollection(TCollection which)
{
    if (which == m_collection)
        return;
    m_collection = which;
    m_ranksValid = false;
    Rebuild();
}

void TCardViewModel::SetSectionFilter(const TNameFilter &filter)
{
    if (filter == m_sectionFilter)
        return;
    m_sectionFilter = filter;
    Rebuild();
}

void TCardViewModel::SetGroupFilter(const TNameFilter &filter)
{
    if (filter == m_groupFilter)
        return;
    m_groupFilter = filter;
    Rebuild();
}

void TCardViewModel::SetSortColumn(int columnId)
{
    if (columnId == m_sortColumn)
        return;
    m_sortColumn = columnId;
    Rebuild();
}

void TCardViewModel::SetColumns(const TColumnIDRecArray &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void TCardViewModel::SetClock(std::function<double()> now)
{
    m_now = std::move(now);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {BackgroundRgbRole});
}

void TCardViewModel::onCollectionChanged(TCollection which)
{
    if (which != m_collection)
        return;
    m_ranksValid = false;
    Rebuild();
}

void TCardViewModel::ensureRanks()
{
    if (m_ranksValid)
        return;
    m_ranksValid = true;
    m_ranks.clear();
    const TCardRecArray &cards = m_store.Collection(m_collection);
    const auto before = [](const TCardRec &a, const TCardRec &b) {
        const int c = a.Description.compare(b.Description, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Priority < b.Priority;
    };
    // Base and trash are kept in this order, so ties need no extra key there;
    // the search results come in collection order and get ranks of their own.
    if (std::is_sorted(cards.cbegin(), cards.cend(), before))
        return;
    std::vector<int> order(size_t(cards.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&cards, &before](int a, int b) { return before(cards[a], cards[b]); });
    m_ranks.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        m_ranks[size_t(order[k])] = int(k);
}

namespace {

template <typename Key>
struct TSortItem
{
    Key key;
    int rank;
    qsizetype pos;
    bool operator<(const TSortItem &o) const { return key < o.key || (!(o.key < key) && rank < o.rank); }
};

template <typename Key, typename MakeKey>
void SortRows(const TCardRecArray &cards, std::vector<qsizetype> &rows, const std::vector<int> &ranks,
              MakeKey makeKey)
{
    std::vector<TSortItem<Key>> items;
    items.reserve(rows.size());
    for (const qsizetype pos : rows)
        items.push_back({makeKey(cards[pos]), ranks.empty() ? int(pos) : ranks[size_t(pos)], pos});
    // Ranks are unique, so the order is total and a plain sort is stable enough.
    std::sort(items.begin(), items.end());
    for (size_t k = 0; k < items.size(); ++k)
        rows[k] = items[k].pos;
}

} // namespace

void TCardViewModel::Rebuild()
{
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    beginResetModel();
    ensureRanks();
    const TCardRecArray &cards = m_store.Collection(m_collection);
    m_rows.clear();
    m_rows.reserve(size_t(cards.size()));
    const bool filtered = m_sectionFilter.Which != TNameFilter::All || m_groupFilter.Which != TNameFilter::All;
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (!filtered || (m_sectionFilter.Passes(cards[i].Section) && m_groupFilter.Passes(cards[i].Group)))
            m_rows.push_back(i);
    const int column = m_sortColumn;
    if (SortKindOf(column) == TSortKind::Text)
        SortRows<QString>(cards, m_rows, m_ranks,
                          [column](const TCardRec &c) { return CardColumnText(c, column).toCaseFolded(); });
    else
        SortRows<double>(cards, m_rows, m_ranks, [column](const TCardRec &c) { return NumericSortKey(c, column); });
    endResetModel();
    m_rebuilding = false;
}

const TCardRec &TCardViewModel::CardAt(int row) const
{
    return m_store.Collection(m_collection).at(m_rows.at(size_t(row)));
}

int TCardViewModel::RowOfFile(const QString &fileName) const
{
    const TCardRecArray &cards = m_store.Collection(m_collection);
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (cards[m_rows[r]].FileName == fileName)
            return int(r);
    return -1;
}

int TCardViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TCardViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TCardViewModel::CellText(const TCardRec &card, int columnId, int row, bool first)
{
    if (first && columnId == ciNumber)
        return QString::number(row + 1) + QStringLiteral("  [") + QString::number(card.Priority) + u']';
    return CardColumnText(card, columnId);
}

quint32 TCardViewModel::backgroundOf(const TCardRec &card, int columnId) const
{
    const TReferenceLists &lists = m_store.Lists();
    if (columnId == ciGroup) {
        const qsizetype i = IndexByName(lists.Groups, card.Group);
        return i < 0 ? kRgbWhite : RgbOfColor(lists.Groups[i].Color);
    }
    if (columnId == ciSection) {
        const qsizetype i = IndexByName(lists.Sections, card.Section);
        return i < 0 ? kRgbWhite : RgbOfColor(lists.Sections[i].Color);
    }
    const double now = m_now();
    if (now > CardStop(card))
        return kRgbPastStop;
    if (now < CardStart(card))
        return kRgbBeforeStart;
    return kRgbWhite;
}

QVariant TCardViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const TCardRec &card = CardAt(index.row());
    const int columnId = m_columns[index.column()].Id;
    switch (role) {
    case Qt::DisplayRole: return CellText(card, columnId, index.row(), index.column() == 0);
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return card.Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case BackgroundRgbRole: return backgroundOf(card, columnId);
    case TextRgbRole: return card.Checked ? kRgbNormalText : kRgbSwitchedOffText;
    case PositionPictureRole:
        if (index.column() == 0)
            return std::clamp(card.Position + 1, 0, 4);
        return {};
    case FileNameRole: return card.FileName;
    case SourceIndexRole: return qlonglong(m_rows[size_t(index.row())]);
    case ColumnIdRole: return columnId;
    default: return {};
    }
}

QVariant TCardViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].Caption.isEmpty() ? ColumnCaption(m_columns[section].Id) : m_columns[section].Caption;
    if (role == ColumnIdRole)
        return m_columns[section].Id;
    return {};
}

} // namespace spotrel
