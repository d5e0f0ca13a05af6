// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/minibase.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

namespace spotrel {

struct TProgramContext;

/// The mini base of the program as the mini base window edits it. Sections are
/// numbered from 1 as in the base's files; 0 stands for all sections (the root
/// of the tree). Every change goes through here and is announced by changed().
class TMiniBaseStore : public QObject
{
    Q_OBJECT

public:
    explicit TMiniBaseStore(TProgramContext &context, QObject *parent = nullptr);

    const TMiniBase &Base() const;
    qsizetype Count() const { return Base().size(); }
    /// The folder the base is read from and written to.
    QString Folder() const;
    /// The program settings file, where the window keeps its state, and the
    /// columns settings file, where its list keeps its column widths.
    QString SettingsFile() const;
    QString ColumnFile() const;

    /// Writes the base into its folder. Refused (false with @p error) while the
    /// base in memory is only part of what its folder held: the rest would be lost.
    bool Save(QString *error = nullptr);
    /// Reads the base from its folder again.
    bool Load(QString *error = nullptr);

    /// Inserts an empty section after @p after (0: at the start) and saves;
    /// the new section's number.
    int AddSection(int after, QString *error = nullptr);
    /// Removes section @p index and saves; the section to select next (the one
    /// before it, 0 when it was the first). -1 when there is no such section.
    int DeleteSection(int index, QString *error = nullptr);
    /// The name, cut to 128 characters.
    void RenameSection(int index, const QString &name);
    /// Swaps with the section before (the first with the last); the new number.
    int MoveSectionUp(int index);
    /// Swaps with the section after (the last with the first); the new number.
    int MoveSectionDown(int index);
    /// The entries of section @p index as the file list left them (with their
    /// selected flags) and the row to show first when the section shows again.
    void SetEntries(int index, const TFileArray &entries, int itemIndex);
    /// All sections' entries one after another.
    TFileArray AllEntries() const;

    /// Copies (or moves) the entries @p rows of section @p from to the end of
    /// section @p to. Nothing for the same section or a wrong number; the count.
    int CopyToSection(int from, const QList<int> &rows, int to, bool move);
    /// Copies (or moves) the files of the entries @p rows of section @p from into
    /// @p folder (created when missing, a file of the same name replaced); with
    /// @p changeReferences the entries then name the new files. An entry whose
    /// file is not there stays as it is. Errors name the file.
    int CopyToFolder(int from, const QList<int> &rows, const QString &folder, bool move, bool changeReferences,
                     QStringList *errors = nullptr);

signals:
    /// The sections, their names or order, or their entries changed.
    void changed();

private:
    TMiniBase &base();
    TProgramContext &m_context;
};

/// The tree of the mini base window: the root "Все разделы" with one child per
/// section. SourceIndexRole gives the section's number (0 the root).
class TMiniBaseTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TMiniBaseTreeModel(TMiniBaseStore &store, QObject *parent = nullptr);

    QModelIndex RootIndex() const;
    QModelIndex SectionIndex(int section) const;
    /// The section of @p index: 0 for the root, -1 for none.
    static int SectionOf(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TMiniBaseStore &m_store;
};

/// The search of the mini base. Times are in days, 0 when not used.
struct TMiniBaseSearch
{
    QString FileName = {};
    QString Title = {};
    QString CDLabel = {};
    double MinTime = 0;
    double MaxTime = 0;
    bool Extra = false; // the five fields below take part
    QString Artist = {};
    QString Song = {};
    QString Album = {};
    QString Year = {};
    QString Style = {};
    bool AnyCondition = false; // OR instead of AND
    int Section = 0;           // 0 all sections, else only that one
};

/// False when nothing would restrict the search ("NoSearch").
bool HasSearchConditions(const TMiniBaseSearch &search);
/// Whether @p entry meets the conditions.
bool MatchesSearch(const TFileItem &entry, const TMiniBaseSearch &search);
/// The matching entries in section order, sorted by title.
TFileArray SearchMiniBase(const TMiniBase &base, const TMiniBaseSearch &search);

} // namespace spotrel
