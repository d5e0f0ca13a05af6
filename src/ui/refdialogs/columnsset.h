// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/columncatalogue.h"

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;
class QTreeWidget;

namespace spotrel {

/// The column set dialog of the card list ("Настройка колонок"): the catalogue
/// on the left, the set on the right, and buttons (and drags) between them.
/// It works on a copy; the caller takes Set() only after OK.
class TColumnsSet : public QDialog
{
    Q_OBJECT

public:
    TColumnsSet(const TColumnIDRecArray &catalogue, const TColumnIDRecArray &set, QWidget *parent = nullptr);

    const TColumnIDRecArray &Set() const { return m_set; }

    QListWidget *FieldList() const { return m_fields; }
    QTreeWidget *SetList() const { return m_setList; }
    QPushButton *Button(const QString &objectName) const;

    // The commands, also reached by buttons, keys, double clicks and drags.
    void AddSelected();
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(int delta);
    void EditSelected();
    /// A drag from the catalogue dropped on set row @p row (-1: below the last).
    void DropField(int catalogueRow, int row);
    /// A drag inside the set: the selected row travels to row @p row.
    void MoveSelectedTo(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillSet(qsizetype select);
    int selectedRow() const;

    TColumnIDRecArray m_catalogue;
    TColumnIDRecArray m_set;
    QListWidget *m_fields = nullptr;
    QTreeWidget *m_setList = nullptr;
    bool m_placed = false;
};

/// Shows the dialog; the new set on OK, nothing on Cancel.
std::optional<TColumnIDRecArray> EditColumnSet(QWidget *parent, const TColumnIDRecArray &set);

} // namespace spotrel
