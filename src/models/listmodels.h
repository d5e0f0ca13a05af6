// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/basestore.h"
#include "models/cardviewmodel.h"

#include <QAbstractTableModel>

#include <vector>

namespace spotrel {

/// One reference list of the store as rows: the named lists (the entry's name;
/// sections and groups with their colour as background; tariff plans with the
/// price of time and of a word as two more columns) and the preset start and
/// stop times (whole hours on a grey ground). Row r is entry r of the list, so
/// the row is the index the store's changes take.
class TReferenceListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TReferenceListModel(TBaseStore &store, TListKind kind, QObject *parent = nullptr);
    TListKind Kind() const { return m_kind; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TBaseStore &m_store;
    TListKind m_kind;
};

/// The grey of whole-hour preset times.
inline constexpr quint32 kRgbWholeHour = 0xFFCCCCCCu;

/// The fade types: number and name (the first, the default type, under the
/// translation of "Default"), the type's colour as background unless white.
class TFadeTypesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TFadeTypesModel(TBaseStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TBaseStore &m_store;
};

/// The air blocks of one day (0 any day, 1 Monday … 7 Sunday) in the order of
/// the block array: start time ("--:--:--" for a block at any time),
/// description and tariff; the grid colour mixed half and half with white as
/// background. SourceIndexRole gives the block's index in the array.
class TBlocksModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TBlocksModel(TBaseStore &store, int day, QObject *parent = nullptr);
    void SetDay(int day);
    int Day() const { return m_day; }
    /// The index in the block array of @p row.
    qsizetype BlockIndex(int row) const { return m_rows.at(size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuild();

    TBaseStore &m_store;
    int m_day;
    std::vector<qsizetype> m_rows;
};

/// The time tables, latest first: row number, date, description, number of
/// lists, section ("Все разделы" for "?", "Без раздела" for none), air-grid
/// template ("Вся сетка" for the whole grid), time of the last change.
/// FileNameRole gives the time table's folder.
class TTimeTablesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TTimeTablesModel(TBaseStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TBaseStore &m_store;
};

} // namespace spotrel
