// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/cardviewmodel.h"

#include "foundations/valueformat.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace spotrel {

// Rebuild uses this to choose how a column is compared. File name, description, play time, client,
// manager, group, section and contract are compared as their folded text, so play time sorts by
// the text it shows and not by its value. Start and period share one key kind. Any other id,
// listed or not, falls to Number.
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

// Start and period both give the first airing. Any id not listed here gives 0, so every card ties
// and the rows stay in description order through the rank tie-break.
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
    // Only changes to the collection on show trigger a rebuild; onCollectionChanged checks which
    // one changed.
    connect(&m_store, &TBaseStore::collectionChanged, this, &TCardViewModel::onCollectionChanged);
    // Group or section colours may have changed, but rows and their order have not. Only the
    // background role is announced, and no rebuild runs.
    connect(&m_store, &TBaseStore::listChanged, this, [this](TListKind kind) {
        // The colours of the group and section cells come from their lists.
        if ((kind == TListKind::Groups || kind == TListKind::Sections) && !m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {BackgroundRgbRole});
    });
    // The rows are built at once, so a view attached right after construction already sees the
    // filtered, sorted list.
    Rebuild();
}

void TCardViewModel::SetCollection(TCollection which)
{
    if (which == m_collection)
        return;
    m_collection = which;
    // Ranks describe one collection, so switching to another drops them. Filters and the sort
    // column leave them valid, which is why their setters do not clear the flag.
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
    // The column count can change, so this needs a full reset rather than a dataChanged.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void TCardViewModel::SetClock(std::function<double()> now)
{
    m_now = std::move(now);
    // The past and future colouring compares each card with this clock. Every cell's background is
    // therefore announced as changed, while the rows stay as they are.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {BackgroundRgbRole});
}

void TCardViewModel::onCollectionChanged(TCollection which)
{
    if (which != m_collection)
        return;
    // The cards of the shown collection changed, so their description order has to be worked out
    // again before the rebuild.
    m_ranksValid = false;
    Rebuild();
}

void TCardViewModel::ensureRanks()
{
    if (m_ranksValid)
        return;
    // The flag is set first because the early return below also counts as a valid result. There
    // the ranks stay empty, and RankOf and PosOf read that as rank equals position.
    m_ranksValid = true;
    m_ranks.clear();
    m_order.clear();
    const TCardRecArray &cards = m_store.Collection(m_collection);
    const auto before = [](const TCardRec &a, const TCardRec &b) {
        const int c = a.Description.compare(b.Description, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Priority < b.Priority;
    };
    // Base and trash are kept in this order, so ties need no extra key there;
    // the search results come in collection order and get ranks of their own.
    if (std::is_sorted(cards.cbegin(), cards.cend(), before))
        return;
    // Worked example: positions 0, 1, 2 hold "b" (priority 1), "A" (2) and "a" (1). The order
    // becomes 2, 1, 0, so m_ranks is {2, 1, 0} by position and m_order is {2, 1, 0} by rank. The
    // stable sort keeps full ties in collection order, so every rank is unique.
    std::vector<int> order(size_t(cards.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&cards, &before](int a, int b) { return before(cards[a], cards[b]); });
    m_ranks.resize(order.size());
    m_order.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        // m_ranks is indexed by collection position and m_order by rank; the two are inverse maps.
        m_ranks[size_t(order[k])] = int(k);
        m_order[k] = order[k];
    }
}

namespace {

// Positions sort by a key and then by their rank; ranks are unique, so the
// order is total and a plain (unstable) sort gives the one result.
struct TNumberItem
{
    double key;
    int rank;
};

struct TTextItem
{
    int offset; // of the folded text in the arena
    int length;
    int rank;
};

// Empty ranks mean the collection already stands in description order, so a card's position is its
// rank.
int RankOf(const std::vector<int> &ranks, qsizetype pos)
{
    return ranks.empty() ? int(pos) : ranks[size_t(pos)];
}

// The inverse of RankOf, mapping a rank back to its collection position; with no ranks kept the
// rank is the position.
qsizetype PosOf(const std::vector<qsizetype> &order, int rank)
{
    return order.empty() ? qsizetype(rank) : order[size_t(rank)];
}

// Case folding as QString::toCaseFolded does it, written into one arena instead
// of a string per card; the letters of the texts a base holds take the short way.
void AppendFolded(std::u16string &arena, QStringView text)
{
    // Each UTF-16 unit is folded on its own and appended, so an item's offset and length in the
    // arena count code units. ASCII capitals get +0x20.
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 0x20);
        } else if (c >= 0x410 && c <= 0x42F) {
            // Cyrillic capitals U+0410 … U+042F fold to the small letters U+0430 … U+044F.
            c = char16_t(c + 0x20);
        } else if (c >= 0x400 && c <= 0x40F) {
            // U+0400 … U+040F fold to their small forms U+0450 … U+045F.
            c = char16_t(c + 0x50);
        } else if (!ch.isSurrogate()) {
            // Other units go through Qt's per-character folding. Surrogate halves skip the branch
            // and are copied unchanged.
            c = char16_t(QChar::toCaseFolded(char32_t(c)));
        }
        arena.push_back(c);
    }
}

// The card's own text of a text column, when the column shows a field as it is.
const QString *TextField(const TCardRec &card, int columnId)
{
    // Returns null for text columns whose shown text is computed, such as play time; Rebuild then
    // folds CardColumnText instead.
    switch (columnId) {
    case ciFileName: return &card.RelName;
    case ciDescription: return &card.Description;
    case ciContrAgent: return &card.Firm;
    case ciManager: return &card.Manager;
    case ciGroup: return &card.Group;
    case ciSection: return &card.Section;
    case ciContract: return &card.Contract;
    default: return nullptr;
    }
}

} // namespace

void TCardViewModel::Rebuild()
{
    // A call made while a rebuild is running returns at once, so the reset below is never nested.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    beginResetModel();
    ensureRanks();
    const TCardRecArray &cards = m_store.Collection(m_collection);
    m_rows.clear();
    m_rows.reserve(size_t(cards.size()));
    // With both filters at All, Passes is not called and every position is taken in collection
    // order.
    const bool filtered = m_sectionFilter.Which != TNameFilter::All || m_groupFilter.Which != TNameFilter::All;
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (!filtered || (m_sectionFilter.Passes(cards[i].Section) && m_groupFilter.Passes(cards[i].Group)))
            m_rows.push_back(i);
    const int column = m_sortColumn;
    // Positions are pushed in ascending order. When no ranks are kept that order already is
    // description order, so only a kept rank table needs the sort.
    if (column == ciDescription) {
        // The ranks are the description order already.
        if (!m_ranks.empty())
            std::sort(m_rows.begin(), m_rows.end(),
                      [this](qsizetype a, qsizetype b) { return m_ranks[size_t(a)] < m_ranks[size_t(b)]; });
    } else if (SortKindOf(column) == TSortKind::Text) {
        // All folded texts share one buffer. Items keep offsets instead of pointers because the
        // buffer may reallocate while it is being filled.
        std::u16string arena;
        arena.reserve(m_rows.size() * 24);
        std::vector<TTextItem> items;
        items.reserve(m_rows.size());
        for (const qsizetype pos : m_rows) {
            const int offset = int(arena.size());
            const TCardRec &card = cards[pos];
            if (const QString *field = TextField(card, column))
                AppendFolded(arena, *field); // read in place: no reference taken on each card's text
            else
                AppendFolded(arena, CardColumnText(card, column));
            items.push_back({offset, int(arena.size()) - offset, RankOf(m_ranks, pos)});
        }
        // The base pointer is taken only after the last append, so every view made from it below
        // stays valid.
        const char16_t *text = arena.data();
        const auto viewOf = [text](const TTextItem &item) {
            return std::u16string_view(text + item.offset, size_t(item.length));
        };
        // Columns like client or group hold few distinct texts: each text is
        // then compared once, and the cards sort by whole numbers.
        std::unordered_map<std::u16string_view, int> ids;
        ids.reserve(items.size());
        std::vector<int> idOf(items.size());
        for (size_t k = 0; k < items.size(); ++k)
            idOf[k] = ids.try_emplace(viewOf(items[k]), int(ids.size())).first->second;
        // Integer keys are used when distinct texts are at most half the rows. Example: 100 cards
        // with 6 clients give 12 ≤ 100, so 6 texts are sorted and then 100 numbers; with 60
        // distinct texts the direct text sort runs instead.
        if (ids.size() * 2 <= items.size()) {
            std::vector<std::pair<QStringView, int>> distinct;
            distinct.reserve(ids.size());
            for (const auto &[view, id] : ids)
                distinct.emplace_back(QStringView(view.data(), qsizetype(view.size())), id);
            std::sort(distinct.begin(), distinct.end(),
                      [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
            // order maps a text id to that text's place among the sorted distinct texts, making it
            // a whole-number key.
            std::vector<int> order(distinct.size());
            for (size_t k = 0; k < distinct.size(); ++k)
                order[size_t(distinct[k].second)] = int(k);
            std::vector<TNumberItem> keyed(items.size());
            for (size_t k = 0; k < items.size(); ++k)
                keyed[k] = {double(order[size_t(idOf[k])]), items[k].rank};
            // Equal keys fall back to rank, which is unique, so the unstable sort gives one
            // result.
            std::sort(keyed.begin(), keyed.end(), [](const TNumberItem &a, const TNumberItem &b) {
                return a.key < b.key || (!(b.key < a.key) && a.rank < b.rank);
            });
            // Each sorted item's rank is mapped back to the collection position it stands for.
            for (size_t k = 0; k < keyed.size(); ++k)
                m_rows[k] = PosOf(m_order, keyed[k].rank);
        } else {
            std::sort(items.begin(), items.end(), [text](const TTextItem &a, const TTextItem &b) {
                // The comparison runs on folded UTF-16 code units, so it is case-insensitive only
                // as far as the folding reaches.
                const int c = QStringView(text + a.offset, a.length).compare(QStringView(text + b.offset, b.length));
                return c != 0 ? c < 0 : a.rank < b.rank;
            });
            for (size_t k = 0; k < items.size(); ++k)
                m_rows[k] = PosOf(m_order, items[k].rank);
        }
    } else {
        std::vector<TNumberItem> items;
        items.reserve(m_rows.size());
        for (const qsizetype pos : m_rows)
            items.push_back({NumericSortKey(cards[pos], column), RankOf(m_ranks, pos)});
        // The same key-then-rank order as the text path, with dates or numbers as the key.
        std::sort(items.begin(), items.end(), [](const TNumberItem &a, const TNumberItem &b) {
            return a.key < b.key || (!(b.key < a.key) && a.rank < b.rank);
        });
        for (size_t k = 0; k < items.size(); ++k)
            m_rows[k] = PosOf(m_order, items[k].rank);
    }
    endResetModel();
    m_rebuilding = false;
}

const TCardRec &TCardViewModel::CardAt(int row) const
{
    // m_rows maps a view row to a position in the collection.
    return m_store.Collection(m_collection).at(m_rows.at(size_t(row)));
}

int TCardViewModel::RowOfFile(const QString &fileName) const
{
    const TCardRecArray &cards = m_store.Collection(m_collection);
    // This is a linear scan with an exact, case-sensitive match on FileName; the first shown row
    // holding that file wins.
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
    // Example: row 0 of a card with priority 7 shows "1  [7]", the place in the view followed by
    // the stored priority.
    if (first && columnId == ciNumber)
        return QString::number(row + 1) + QStringLiteral("  [") + QString::number(card.Priority) + u']';
    return CardColumnText(card, columnId);
}

quint32 TCardViewModel::backgroundOf(const TCardRec &card, int columnId) const
{
    const TReferenceLists &lists = m_store.Lists();
    // Group and section cells take their colour from the reference list and fall back to white
    // when the name is not found there. All other cells are coloured by airing period.
    if (columnId == ciGroup) {
        const qsizetype i = IndexByName(lists.Groups, card.Group);
        return i < 0 ? kRgbWhite : RgbOfColor(lists.Groups[i].Color);
    }
    if (columnId == ciSection) {
        const qsizetype i = IndexByName(lists.Sections, card.Section);
        return i < 0 ? kRgbWhite : RgbOfColor(lists.Sections[i].Color);
    }
    // Example: with now at 45000 days and the last airing at 44990, the cell is light red; with
    // the first airing at 45010 it would be light blue instead.
    const double now = m_now();
    if (now > CardStop(card))
        return kRgbPastStop;
    if (now < CardStart(card))
        return kRgbBeforeStart;
    return kRgbWhite;
}

QVariant TCardViewModel::data(const QModelIndex &index, int role) const
{
    // Index checks run before CardAt, since m_rows and m_columns can both be shorter than the view
    // thinks during a change.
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
        // Position + 1 is clamped into 0 … 4, so an out-of-range Position still names one of the
        // five pictures.
        if (index.column() == 0)
            return std::clamp(card.Position + 1, 0, 4);
        return {};
    case FileNameRole: return card.FileName;
    // Gives the row's position in the store's collection, the same value CollectionIndex returns.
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
