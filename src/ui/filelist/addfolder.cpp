// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/filelist/addfolder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace spotrel {

namespace {

// What the dialog remembers between its openings.
struct TAddFolderMemory
{
    // The last folder accepted; empty until the first accept in this run.
    QString Folder;
    bool Recurse = false;
    bool DoubleClick = false;
};

// One instance per process, shared by every TAddFolder and lost when the program ends.
TAddFolderMemory &Memory()
{
    static TAddFolderMemory memory;
    return memory;
}

} // namespace

TAddFolder::TAddFolder(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"AddFolder"_s);
    setWindowTitle(u"Добавить каталог"_s);
    resize(420, 480);
    auto *layout = new QVBoxLayout(this);

    m_model = new QFileSystemModel(this);
    // Only directories are listed, without "." and "..", plus drives where the system has them.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Starts the model from the file-system root, so index() can locate any folder passed to
    // SetFolder.
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(u"FolderTree"_s);
    m_tree->setAccessibleName(u"Каталоги"_s);
    m_tree->setModel(m_model);
    // Only the name column stays; size, type and date are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    layout->addWidget(m_tree, 1);

    m_recurse = new QCheckBox(u"С подкаталогами"_s, this);
    m_recurse->setObjectName(u"SubFoldersBox"_s);
    m_recurse->setAccessibleName(m_recurse->text());
    m_doubleClick = new QCheckBox(u"Выбор каталога по двойному клику"_s, this);
    m_doubleClick->setObjectName(u"DoubleClickBox"_s);
    m_doubleClick->setAccessibleName(m_doubleClick->text());
    layout->addWidget(m_recurse);
    layout->addWidget(m_doubleClick);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"ОК"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"OkButton"_s);
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"CancelButton"_s);
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts only while the box is ticked; otherwise the tree keeps its usual
    // expand behaviour.
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        if (m_doubleClick->isChecked())
            accept();
    });

    const TAddFolderMemory &memory = Memory();
    m_recurse->setChecked(memory.Recurse);
    m_doubleClick->setChecked(memory.DoubleClick);
    // On the first opening in a run, the desktop folder is preselected.
    SetFolder(memory.Folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                      : memory.Folder);
}

QString TAddFolder::Folder() const
{
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? m_model->filePath(current) : QString();
}

bool TAddFolder::Recurse() const
{
    return m_recurse->isChecked();
}

void TAddFolder::SetFolder(const QString &folder)
{
    QString dir = folder;
    // Climbs to the nearest existing ancestor: "/music/gone/old" tries "/music/gone", then
    // "/music". At a root, absolutePath equals the path itself, so the loop ends with an empty
    // string and the home folder is used.
    while (!dir.isEmpty() && !QDir(dir).exists())
        dir = QFileInfo(dir).absolutePath() == dir ? QString() : QFileInfo(dir).absolutePath();
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QModelIndex index = m_model->index(dir);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void TAddFolder::accept()
{
    // With no current folder, OK leaves the dialog open.
    if (Folder().isEmpty())
        return;
    // Only an accepted choice is remembered; Cancel keeps the previous memory.
    TAddFolderMemory &memory = Memory();
    memory.Folder = Folder();
    memory.Recurse = m_recurse->isChecked();
    memory.DoubleClick = m_doubleClick->isChecked();
    QDialog::accept();
}

} // namespace spotrel
