// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/minibasemodel.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QTreeView;

namespace spotrel {

class TBaseSearch;
class TContainerFrame;
class TUserInteraction;

/// "Мини база": the sections of the mini base in a tree on the left, the files
/// of the chosen section on the right. It does not block the main window and is
/// made once and shown again.
class TMiniBaseWindow : public QMainWindow
{
    Q_OBJECT

public:
    TMiniBaseWindow(TMiniBaseStore &store, TUserInteraction &ui, QWidget *parent = nullptr);
    ~TMiniBaseWindow() override;

    QTreeView *Tree() const { return m_tree; }
    TMiniBaseTreeModel *TreeModel() const { return m_model; }
    TContainerFrame *Files() const { return m_files; }
    QAction *Command(const QString &objectName) const;
    /// The section shown (0 all sections).
    int Shown() const { return m_shown; }
    /// Shows section @p section (0 the root); false when there is none.
    bool SelectSection(int section);
    /// The search dialog (made on first use).
    TBaseSearch *SearchDialog();
    /// Whether closing saves the base.
    bool AutoSave() const;
    void SetAutoSave(bool on);

    // The menu commands.
    void SaveToDisk();
    void ReadFromDisk();
    void AddSection();
    void DeleteSection();
    void RenameSection();
    void MoveSectionUp();
    void MoveSectionDown();
    void CopyFiles();
    void MoveFiles();
    void OpenSearch();
    /// The base in memory was read anew from another folder: what the list shows
    /// is dropped, not written into it.
    void BaseReplaced();
    /// The copy or move without the dialog, as the dialog would run it.
    void CopyOrMove(bool move, bool toSection, int section, const QString &folder, bool changeReferences);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showNode(int section);
    void keepShown();
    void rebuild(int select);
    void copyOrMoveDialog(bool move);
    /// The node shown, the add dialog's folder and filter and the autosave option,
    /// from and to the program settings.
    void restoreState();
    void storeState();

    TMiniBaseStore &m_store;
    TUserInteraction &m_ui;
    TMiniBaseTreeModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    TContainerFrame *m_files = nullptr;
    QPointer<TBaseSearch> m_search;
    QAction *m_autoSave = nullptr;
    int m_shown = -1;
};

} // namespace spotrel
