// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QTreeView;

namespace spotrel {

/// "Добавить каталог": a folder tree, "С подкаталогами" and "Выбор каталога по
/// двойному клику". The chosen folder and both choices are remembered for the
/// next time in this run.
class TAddFolder : public QDialog
{
    Q_OBJECT

public:
    explicit TAddFolder(QWidget *parent = nullptr);

    QString Folder() const;
    bool Recurse() const;
    void SetFolder(const QString &folder);
    QTreeView *Tree() const { return m_tree; }
    QCheckBox *RecurseBox() const { return m_recurse; }
    QCheckBox *DoubleClickBox() const { return m_doubleClick; }

    void accept() override;

private:
    QFileSystemModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QCheckBox *m_recurse = nullptr;
    QCheckBox *m_doubleClick = nullptr;
};

} // namespace spotrel
