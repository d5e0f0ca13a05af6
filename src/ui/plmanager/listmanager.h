// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/playlistmanager.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QTreeView;

namespace spotrel {

class TContainerFrame;
class TDayDateRow;
class TUserInteraction;

/// "Копирование/Перемещение листов": copy or move, to a weekday and optionally a date.
class TListMoveCopy : public QDialog
{
    Q_OBJECT

public:
    explicit TListMoveCopy(QWidget *parent = nullptr);

    bool Move() const;
    qint32 Day() const;   // 1 Monday .. 7 Sunday
    double Date() const;  // 0 when no date is chosen
    /// Shows @p day with no date chosen; the date field offers @p proposedDate.
    void SetDay(qint32 day, double proposedDate);

    QRadioButton *CopyButton() const { return m_copy; }
    QRadioButton *MoveButton() const { return m_move; }
    TDayDateRow *Days() const { return m_days; }

private:
    QRadioButton *m_copy = nullptr;
    QRadioButton *m_move = nullptr;
    TDayDateRow *m_days = nullptr;
};

/// "Просмотр расписания": the playlists of one time table on the left with
/// their commands, the files of the selected list on the right.
class TListManager : public QDialog
{
    Q_OBJECT

public:
    /// @p editable false (editing time tables forbidden) leaves only refreshing.
    /// Lists are read against @p env (its fade types must outlive the window).
    TListManager(const TTimeTableRec &table, const TPlayListEnv &env, bool editable, TUserInteraction &ui,
                 QWidget *parent = nullptr);
    ~TListManager() override;

    TListContainer *Container() const { return m_container; }
    QTreeView *List() const { return m_list; }
    QComboBox *TypeBox() const { return m_typeBox; }
    QCheckBox *AutoSaveCheck() const { return m_autoSave; }
    TContainerFrame *Files() const { return m_files; }
    /// The command of the list frame or the window with object name @p name.
    QAction *Command(const QString &name) const;
    /// The rows selected in the list, ascending.
    QList<int> SelectedRows() const;
    void SelectRow(int row);
    /// Whether lists changed on disk while the window was open.
    bool ListsChanged() const { return m_listsChanged; }
    /// The row whose files are shown on the right (-1 none).
    int ShownRow() const { return m_shownRow; }

    // The commands, by button, menu or key alike.
    void AddList();
    void DeleteLists();
    void ClearLists();
    void EditList();
    void Refresh();
    void CopyMoveLists();
    void CheckMissing();
    void PurgeSelected();
    void PurgeAll();
    void UpdateSelected();
    void UpdateAll();
    void ToggleTimedStart();
    void MeasureTimes();
    void Undo();
    void SelectAll();
    void SelectNone();
    void WriteToNewList();
    void WriteToSelectedList();
    void WriteToSelectedQuietly();

    /// The moves the copy/move dialog would make, for tests and scripted use.
    TListCommandResult CopyMove(bool move, qint32 day, double date);

    void done(int result) override;

private:
    QAction *command(QToolBar *bar, const QString &name, const QString &hint, const QList<QKeySequence> &keys,
                     void (TListManager::*slot)(), bool needsEdit = true);
    void updateCommands();
    /// Notes the selected lists, which afterCommand selects again after the refill.
    void keepSelection();
    void afterCommand(const TListCommandResult &result);
    void showSelected();
    void autoSave();
    void refillKeeping(const QString &fileName);
    QStringList selectedFiles() const;

    TTimeTableRec m_table;
    TPlayListEnv m_env;
    bool m_editable;
    TUserInteraction &m_ui;
    TListContainer *m_container = nullptr;
    QTreeView *m_list = nullptr;
    QComboBox *m_typeBox = nullptr;
    QCheckBox *m_autoSave = nullptr;
    TContainerFrame *m_files = nullptr;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_editCommands;
    bool m_listsChanged = false;
    int m_shownRow = -1;
    QString m_shownFile;
    TFileArray m_shownEntries;
    QStringList m_selectedBefore; // the lists selected when the running command started
    bool m_entriesEdited = false;
    bool m_closing = false;
    QString m_columnFile;
};

/// Opens the manager for @p table modally (caption "Просмотр расписания на <date>").
void OpenListManager(QWidget *parent, const TTimeTableRec &table, const TPlayListEnv &env, bool editable,
                     TUserInteraction &ui);

} // namespace spotrel
