// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/basestore.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeView;

namespace spotrel {

class TBlocksModel;
class TFadeTypesModel;
class TReferenceListModel;
class TSPHMSTimePicker;
class TUserInteraction;

// Panels of the settings page that edit lists of the store. Each change goes
// through the store, which saves the list's file; questions and messages go
// through the user interaction.

/// The fade types: a name field and add, delete, clear all, properties.
class TFadeTypesPanel : public QWidget
{
    Q_OBJECT

public:
    TFadeTypesPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent = nullptr);

    QLineEdit *NameEdit() const { return m_name; }
    QTreeView *List() const { return m_list; }
    QPushButton *Button(const QString &objectName) const;

    /// Adds a type named as the field says (white); refuses an empty or present name.
    void Add();
    /// Removes the selected type after the question; the default one stays.
    void Delete();
    /// Removes every type but the default one after the question.
    void ClearAll();
    /// Opens the selected type's playback settings; a new name must be free.
    void EditSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save(const TFileArray &types);

    TBaseStore &m_store;
    TUserInteraction &m_ui;
    TFadeTypesModel *m_model = nullptr;
    QLineEdit *m_name = nullptr;
    QTreeView *m_list = nullptr;
};

/// The preset start times or stop times: a time to add (at once with the
/// auto-add check), delete, fill from/to/step, and for the start times the
/// times of the current cards.
class TPresetTimesPanel : public QWidget
{
    Q_OBJECT

public:
    /// @p autoAdd is the settings page's check box bound to its setting.
    TPresetTimesPanel(TBaseStore &store, TListKind kind, QCheckBox *autoAdd, TUserInteraction &ui,
                      QWidget *parent = nullptr);

    TSPHMSTimePicker *TimeEdit() const { return m_time; }
    TSPHMSTimePicker *FillFrom() const { return m_from; }
    TSPHMSTimePicker *FillTo() const { return m_to; }
    TSPHMSTimePicker *FillStep() const { return m_step; }
    QTreeView *List() const { return m_list; }

    void Add();
    void Delete();
    void Fill();
    /// Start times only: every media-plan time of base and trash.
    void FillFromCards();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(int added, const QString &error);

    TBaseStore &m_store;
    TListKind m_kind;
    TUserInteraction &m_ui;
    QCheckBox *m_autoAdd;
    TReferenceListModel *m_model = nullptr;
    TSPHMSTimePicker *m_time = nullptr;
    TSPHMSTimePicker *m_from = nullptr;
    TSPHMSTimePicker *m_to = nullptr;
    TSPHMSTimePicker *m_step = nullptr;
    QTreeView *m_list = nullptr;
};

/// The station's own details on three tabs; each field is saved when left.
class TFirmPanel : public QWidget
{
    Q_OBJECT

public:
    TFirmPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent = nullptr);

    /// The fields anew from the store (after the base was loaded).
    void LoadFields();
    /// Stores the fields' texts (saving the file) when they differ from the store's.
    void StoreFields();
    QLineEdit *Field(const QString &key) const;
    QLabel *LogoPicture() const { return m_picture; }

private:
    void showLogo();

    TBaseStore &m_store;
    TUserInteraction &m_ui;
    QList<QLineEdit *> m_fields; // in the order of the keys
    QLabel *m_picture = nullptr;
};

/// The air blocks by day: eight tabs and the blocks of the tab's day.
class TBlocksPanel : public QWidget
{
    Q_OBJECT

public:
    TBlocksPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent = nullptr);

    QTabBar *Days() const { return m_days; }
    QTreeView *List() const { return m_list; }
    TBlocksModel *Model() const { return m_model; }

    /// Deletes the selected blocks after the question and saves.
    void Delete();
    /// The block dialog on a new block of the day tab, or on the selected block;
    /// an accepted change is saved by the store.
    void Add();
    void EditSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectBlock(const TBlockRec &block);

    TBaseStore &m_store;
    TUserInteraction &m_ui;
    TBlocksModel *m_model = nullptr;
    QTabBar *m_days = nullptr;
    QTreeView *m_list = nullptr;
};

} // namespace spotrel
