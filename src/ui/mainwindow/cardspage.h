// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/basestore.h"
#include "models/cardviewmodel.h"

#include <QPoint>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QGroupBox;
class QSplitter;
class QTabBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace spotrel {

struct TProgramSettings;
class TUserInteraction;

/// The card page of the main window: the section and group trees, the card list
/// of the chosen collection with its tool bar, sort box and search group. Every
/// command goes through the store; questions and progress through @p ui.
class TCardsPage : public QWidget
{
    Q_OBJECT

public:
    TCardsPage(TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui,
               QWidget *parent = nullptr);
    ~TCardsPage() override;

    /// The trees and the list anew from the store (after the base was loaded).
    void Refresh();
    /// The sort column and the panel widths, for the settings saved at closing.
    void StoreState(TProgramSettings &settings) const;
    /// Applies the access prohibitions of the settings to the buttons.
    void UpdateCommands();

    QTabBar *Selector() const { return m_selector; }
    QTreeWidget *SectionTree() const { return m_sectionTree; }
    QTreeWidget *GroupTree() const { return m_groupTree; }
    QTreeView *List() const { return m_list; }
    TCardViewModel *Model() const { return m_model; }
    QComboBox *SortBox() const { return m_sortBox; }
    QAction *Command(const QString &objectName) const;

    // The commands, by button or key alike; each refuses what the rules refuse.
    void MoveUp();
    void MoveDown();
    void Delete();
    void DeleteAll();
    void Restore();
    void MoveOldCards();
    void SwitchOnOff();
    void MarkMissingFiles();
    void Search();
    void Reload();
    /// The card editor for a new card, for the current card, and the copy command.
    void AddCard();
    void EditCard();
    void CopyCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyColumns();
    void buildTrees();
    void fillTree(QTreeWidget *tree, const QList<std::pair<QString, TColor>> &entries);
    void onTreeChanged(QTreeWidget *tree);
    void foldPanel(QWidget *panel, int &rememberedWidth);
    void onTabChanged(int tab);
    void showCaption();
    bool editingForbidden() const;
    QStringList selectedFiles() const;
    QList<int> selectedRows() const;
    /// Yes or No; a destructive question (every one but restoring) defaults to No.
    bool ask(const QString &question, bool destructive = true);
    void report(const TStoreResult &result);
    void selectAfterCommand(int currentRow);
    void selectFiles(const QStringList &files);
    void move(int delta);
    bool dragAllowed() const;
    bool onListMouse(QEvent *event);
    void dragRowTo(int row);
    void dragFiles();
    void afterEdit(const QString &file);

    TBaseStore &m_store;
    TProgramSettings &m_settings; // the card editor gives back its fade type
    TUserInteraction &m_ui;
    TCardViewModel *m_model = nullptr;
    QTabBar *m_selector = nullptr;
    QLabel *m_caption = nullptr;
    QTreeWidget *m_sectionTree = nullptr;
    QTreeWidget *m_groupTree = nullptr;
    QWidget *m_sectionPanel = nullptr;
    QWidget *m_groupPanel = nullptr;
    QSplitter *m_splitter = nullptr;
    int m_sectionWidth = 130;
    int m_groupWidth = 130;
    QTreeView *m_list = nullptr;
    QComboBox *m_sortBox = nullptr;
    QGroupBox *m_searchGroup = nullptr;
    QComboBox *m_criterion = nullptr;
    QLineEdit *m_value = nullptr;
    QComboBox *m_scope = nullptr;
    QList<QAction *> m_baseOnly;
    // The drag that began with the left button on the list: the row of the
    // card being moved (-1 when none) and where the button went down.
    int m_dragRow = -1;
    QPoint m_dragStart;
    bool m_dragging = false;
    bool m_ctrlPress = false;  // Ctrl was held when the button went down
    bool m_pressTaken = false; // a Ctrl press kept from unselecting its row
};

} // namespace spotrel
