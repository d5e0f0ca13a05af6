// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/columncatalogue.h"
#include "models/basestore.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace spotrel {

/// Roles the models of this layer give beside the standard ones. Colours are
/// 0xAARRGGBB numbers (QRgb); the window layer turns them into brushes.
enum TModelRole : int {
    BackgroundRgbRole = Qt::UserRole + 1, // uint; absent: the list's own background
    TextRgbRole,                          // uint
    PositionPictureRole,                  // int 0 … 4: the card's Position + 1
    FileNameRole,                         // QString: the card file (the card's identity)
    SourceIndexRole,                      // qsizetype as qlonglong: the row's index in its list
    ColumnIdRole,                         // int: the catalogue id of a card list column
};

/// The colours of the card list.
inline constexpr quint32 kRgbWhite = 0xFFFFFFFFu;
inline constexpr quint32 kRgbPastStop = 0xFFFFDDDDu;    // the last airing is over: light red
inline constexpr quint32 kRgbBeforeStart = 0xFFDDDDFFu; // the first airing is still to come: light blue
inline constexpr quint32 kRgbNormalText = 0xFF000000u;
inline constexpr quint32 kRgbSwitchedOffText = 0xFF808080u;

/// The choice of a section or group tree: every card, the cards without one,
/// or those whose name equals Name exactly.
struct TNameFilter
{
    enum Kind { All, None, Name };
    Kind Which = All;
    QString Value;
    bool Passes(const QString &name) const
    {
        return Which == All || (Which == None ? name.isEmpty() : name == Value);
    }
    friend bool operator==(const TNameFilter &, const TNameFilter &) = default;
};

/// The card list: one collection of the store, filtered by section and group and
/// sorted by a catalogue column. The model keeps only the positions of the cards
/// shown; every cell is drawn from the card when asked for.
///
/// Sorting: the texts of file name, description, play time, client, manager,
/// group, section and contract ignoring letter case; start and period by the
/// first airing, stop by the last, payment and creation by their dates; every
/// other column as a number; ascending; equal keys by description ignoring case,
/// then by priority.
class TCardViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TCardViewModel(TBaseStore &store, QObject *parent = nullptr);

    /// Which collection is shown; each setter rebuilds the view.
    void SetCollection(TCollection which);
    TCollection Collection() const { return m_collection; }
    void SetSectionFilter(const TNameFilter &filter);
    void SetGroupFilter(const TNameFilter &filter);
    const TNameFilter &SectionFilter() const { return m_sectionFilter; }
    const TNameFilter &GroupFilter() const { return m_groupFilter; }
    void SetSortColumn(int columnId);
    int SortColumn() const { return m_sortColumn; }
    /// The columns shown, in order (the column set of the list).
    void SetColumns(const TColumnIDRecArray &columns);
    const TColumnIDRecArray &Columns() const { return m_columns; }
    /// The clock the background colours compare with (days); the real one by default.
    void SetClock(std::function<double()> now);

    /// Filters and sorts the collection anew. A rebuild asked for while one runs
    /// is ignored.
    void Rebuild();

    /// The card of a row, its index in the collection, and back.
    const TCardRec &CardAt(int row) const;
    qsizetype CollectionIndex(int row) const { return m_rows.at(size_t(row)); }
    QString FileAt(int row) const { return CardAt(row).FileName; }
    /// The row showing the card of @p fileName, -1 when it is not shown.
    int RowOfFile(const QString &fileName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The text of a card in column @p columnId as the list shows it in @p row
    /// (the number column of the first place shows the row number).
    static QString CellText(const TCardRec &card, int columnId, int row, bool first);

private:
    void onCollectionChanged(TCollection which);
    void ensureRanks();
    quint32 backgroundOf(const TCardRec &card, int columnId) const;

    TBaseStore &m_store;
    TCollection m_collection = TCollection::Base;
    TNameFilter m_sectionFilter;
    TNameFilter m_groupFilter;
    int m_sortColumn = ciDescription;
    TColumnIDRecArray m_columns;
    std::function<double()> m_now;
    std::vector<qsizetype> m_rows; // positions in the collection, in view order
    // Each card's place in description order (ties: priority), by collection
    // position; empty while the collection is itself in that order.
    std::vector<int> m_ranks;
    std::vector<qsizetype> m_order; // the collection positions by rank, when ranks are kept
    bool m_ranksValid = false;
    bool m_rebuilding = false;
};

/// The sort key kinds of the catalogue columns.
enum class TSortKind { Text, Start, Stop, PayDate, CreationDate, Number };
TSortKind SortKindOf(int columnId);
/// The numeric key of a card for a non-text column.
double NumericSortKey(const TCardRec &card, int columnId);

} // namespace spotrel
