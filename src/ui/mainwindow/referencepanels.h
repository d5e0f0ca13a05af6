// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/basestore.h"

#include <QWidget>

class QPushButton;
class QTreeView;

namespace spotrel {

/// The settings panel of one named reference list: the list with add, delete
/// and properties. Add and properties open the entry's dialog; every change
/// goes through the store, which writes the file and tells the lists.
/// Keys in the list: Enter properties, Insert or numpad + add, Delete or
/// numpad - delete (the air-grid template list has no keys).
class TReferencePanel : public QWidget
{
    Q_OBJECT

public:
    TReferencePanel(TBaseStore &store, TListKind kind, QWidget *parent = nullptr);

    TListKind Kind() const { return m_kind; }
    QTreeView *List() const { return m_list; }

    void AddEntry();
    void EditSelected();
    void DeleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Opens the entry's dialog on row @p row (-1: a new entry) and stores the result.
    void edit(qsizetype row);
    void select(qsizetype row);

    TBaseStore &m_store;
    TListKind m_kind;
    QTreeView *m_list = nullptr;
};

/// Puts the reference list panels (groups, sections, priorities, managers,
/// clients, tariff plans, fill and air-grid templates) on the settings page
/// in place of the panels of the same names that stand there until then.
void InstallReferencePanels(QWidget *settingsPage, TBaseStore &store);

} // namespace spotrel
