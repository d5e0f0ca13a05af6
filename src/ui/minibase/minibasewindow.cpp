// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/minibase/minibasewindow.h"

#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/windowstate.h"
#include "ui/filelist/containerframe.h"
#include "ui/filelist/containernew.h"
#include "ui/minibase/minibasedialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeView>

namespace spotrel {

namespace {

// The default fade type of the mini base's list, kept while the program runs.
QString &DefaultFadeType()
{
    // One value for the program's whole run. closeEvent stores the list's fade type here, and each
    // showNode hands it back to the list, so a window made or shown later starts with the last
    // fade type chosen. Before any window has closed, it is empty.
    static QString name;
    return name;
}

// The window's section of the program settings and its keys.
const QString kStateSection = QStringLiteral("MiniBase");
const QString kBaseIndex = QStringLiteral("BaseIndex");
const QString kLastFolder = QStringLiteral("LastFolder");
const QString kLastFilter = QStringLiteral("LastFilterIndex");
const QString kAutoSave = QStringLiteral("AutoSave_Checked");

} // namespace

TMiniBaseWindow::TMiniBaseWindow(TMiniBaseStore &store, TUserInteraction &ui, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_ui(ui)
{
    setObjectName(QStringLiteral("MiniBase"));
    setWindowTitle(QStringLiteral("Мини база"));
    // Closing only hides the window, so its tree, list and search dialog last until the next
    // showing. closeEvent still runs each time.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Each command gets an object name, by which Command finds it, and calls the given member of
    // this window when triggered.
    const auto add = [this](QMenu *menu, const QString &name, const QString &text, void (TMiniBaseWindow::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *base = menuBar()->addMenu(QStringLiteral("База"));
    base->setObjectName(QStringLiteral("BaseMenu"));
    add(base, QStringLiteral("SaveBaseAct"), QStringLiteral("Сохранить на диск"), &TMiniBaseWindow::SaveToDisk);
    add(base, QStringLiteral("ReadBaseAct"), QStringLiteral("Считать с диска"), &TMiniBaseWindow::ReadFromDisk);
    QMenu *section = menuBar()->addMenu(QStringLiteral("Раздел"));
    section->setObjectName(QStringLiteral("SectionMenu"));
    add(section, QStringLiteral("AddSectionAct"), QStringLiteral("Добавить раздел"), &TMiniBaseWindow::AddSection);
    add(section, QStringLiteral("DeleteSectionAct"), QStringLiteral("Удалить раздел"),
        &TMiniBaseWindow::DeleteSection);
    add(section, QStringLiteral("RenameSectionAct"), QStringLiteral("Переименовать раздел"),
        &TMiniBaseWindow::RenameSection);
    add(section, QStringLiteral("SectionUpAct"), QStringLiteral("Переместить раздел вверх"),
        &TMiniBaseWindow::MoveSectionUp);
    add(section, QStringLiteral("SectionDownAct"), QStringLiteral("Переместить раздел вниз"),
        &TMiniBaseWindow::MoveSectionDown);
    QMenu *files = menuBar()->addMenu(QStringLiteral("Файлы"));
    files->setObjectName(QStringLiteral("FilesMenu"));
    add(files, QStringLiteral("CopyFilesAct"), QStringLiteral("Копировать файлы"), &TMiniBaseWindow::CopyFiles);
    add(files, QStringLiteral("MoveFilesAct"), QStringLiteral("Переместить файлы"), &TMiniBaseWindow::MoveFiles);
    QAction *search = menuBar()->addAction(QStringLiteral("Поиск"));
    search->setObjectName(QStringLiteral("SearchAct"));
    connect(search, &QAction::triggered, this, &TMiniBaseWindow::OpenSearch);
    QMenu *options = menuBar()->addMenu(QStringLiteral("Опции"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    // Checked by default. restoreState then sets it from the settings, but only when a settings
    // file is known.
    m_autoSave = options->addAction(QStringLiteral("Автосохранение базы на диск при выходе"));
    m_autoSave->setObjectName(QStringLiteral("AutoSaveAct"));
    m_autoSave->setCheckable(true);
    m_autoSave->setChecked(true);

    auto *splitter = new QSplitter(this);
    m_model = new TMiniBaseTreeModel(m_store, this);
    m_tree = new QTreeView(splitter);
    m_tree->setObjectName(QStringLiteral("BaseTree"));
    m_tree->setAccessibleName(QStringLiteral("Разделы"));
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files = new TContainerFrame(splitter);
    m_files->setObjectName(QStringLiteral("BaseFiles"));
    m_files->SetInteraction(&m_ui);
    // Its own column widths, not those of the other file lists.
    if (!m_store.ColumnFile().isEmpty())
        m_files->SetColumnStore(m_store.ColumnFile(), QStringLiteral("MiniBase.List"));
    splitter->addWidget(m_tree);
    splitter->addWidget(m_files);
    // The file list's two rows of tools need about 750 pixels to show every command.
    splitter->setSizes({230, 790});
    setCentralWidget(splitter);

    // The tree is rebuilt whenever the base changes; the node shown stays.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A model reset loses the tree's expanded nodes, so the tree is expanded again.
        m_tree->expandAll();
        // Signals are blocked while the current node is restored. Otherwise currentChanged would
        // call showNode, and the list would be written back and refilled.
        const QSignalBlocker block(m_tree->selectionModel());
        // std::max maps -1 (nothing shown) to 0. A section that no longer exists gives an invalid
        // index, and the root becomes current instead.
        const QModelIndex index = m_model->SectionIndex(std::max(m_shown, 0));
        m_tree->setCurrentIndex(index.isValid() ? index : m_model->RootIndex());
    });
    // Choosing a node shows it. showNode first writes the list back into the section being left.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { showNode(TMiniBaseTreeModel::SectionOf(index)); });
    m_tree->expandAll();
    m_files->SetDefaultFadeType(DefaultFadeType());
    // m_shown is still -1 here, so keepShown writes nothing and the root's combined list is shown.
    showNode(0);
    m_tree->setCurrentIndex(m_model->RootIndex());
    resize(1030, 600);
    // Runs after the tree and list exist, since it may select the saved section and sets the
    // list's last folder.
    restoreState();
}

TMiniBaseWindow::~TMiniBaseWindow() = default;

QAction *TMiniBaseWindow::Command(const QString &objectName) const
{
    // Searches this window's children, so it finds the menu actions by the object names given in
    // the constructor, such as "SaveBaseAct" or "AutoSaveAct".
    return findChild<QAction *>(objectName);
}

bool TMiniBaseWindow::AutoSave() const
{
    return m_autoSave->isChecked();
}

void TMiniBaseWindow::SetAutoSave(bool on)
{
    m_autoSave->setChecked(on);
}

void TMiniBaseWindow::keepShown()
{
    // What the list shows of a section goes back into it before another node shows.
    if (m_shown < 1 || m_shown > m_store.Count())
        return;
    // The entries are copied, and each one's Selected flag is set from the selected rows, so
    // showNode can select the same rows later. With rows 0 and 2 selected, only entries 0 and 2
    // are marked.
    TFileArray entries = m_files->Files();
    const QList<int> selected = m_files->SelectedRows();
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].Selected = selected.contains(int(i));
    QTreeView *view = m_files->View();
    // Above an empty list indexAt gives an invalid index, and its row -1 becomes 0.
    const int top = std::max(0, view->indexAt(QPoint(0, 0)).row());
    const QModelIndex bottomIndex = view->indexAt(QPoint(0, view->viewport()->height() - 1));
    // When the viewport's bottom edge lies below the last row, the last entry counts as the
    // bottom. With no entries this is -1.
    const int bottom = bottomIndex.isValid() ? bottomIndex.row() : int(entries.size()) - 1;
    // The kept index works out to the bottom visible row, since top + (bottom - top + 1) - 1
    // equals bottom. Rows 12 to 31 visible keep 31, and an empty list keeps 0. showNode later
    // scrolls that row into view.
    const int itemIndex = std::max(0, top + (bottom - top + 1) - 1);
    m_store.SetEntries(m_shown, entries, itemIndex);
}

void TMiniBaseWindow::showNode(int section)
{
    // Showing the same section again does nothing. The root is rebuilt even when already shown, so
    // its combined list takes in what the sections hold now.
    if (section == m_shown && section != 0)
        return;
    // Runs before m_shown changes, so the list's state goes into the section being left, not the
    // one being entered.
    keepShown();
    // A negative number is treated as the root.
    m_shown = section < 0 ? 0 : section;
    if (m_shown == 0) {
        // The root lists every section's entries together in the "BaseNoEdit" mode, while sections
        // use "Base".
        m_files->ShowList(m_store.AllEntries(), QStringLiteral("BaseNoEdit"));
        m_files->SetDefaultFadeType(DefaultFadeType());
        return;
    }
    // Sections count from 1 and Base() from 0, so section 3 is Base()[2].
    const TProListRec &rec = m_store.Base()[m_shown - 1];
    m_files->ShowList(rec.Files, QStringLiteral("Base"));
    m_files->SetDefaultFadeType(DefaultFadeType());
    // Rows whose entries keepShown marked Selected are selected again.
    QList<int> selected;
    for (qsizetype i = 0; i < rec.Files.size(); ++i) {
        if (rec.Files[i].Selected)
            selected.append(int(i));
    }
    m_files->SelectRows(selected);
    // The kept row is scrolled to only when it lies within the section's entries. A -1 or
    // out-of-range index is ignored.
    if (rec.ItemIndex >= 0 && rec.ItemIndex < rec.Files.size())
        m_files->View()->scrollTo(m_files->View()->model()->index(rec.ItemIndex, 0));
}

bool TMiniBaseWindow::SelectSection(int section)
{
    // A number with no node gives an invalid index and false. A valid node becomes current, and
    // the currentChanged connection then shows it.
    const QModelIndex index = m_model->SectionIndex(section);
    if (!index.isValid())
        return false;
    m_tree->setCurrentIndex(index);
    return true;
}

void TMiniBaseWindow::rebuild(int select)
{
    // The list's edits are in the base already; the node is shown anew from it.
    m_shown = -1;
    const QModelIndex index = m_model->SectionIndex(select);
    {
        // The node is set without signals, so showNode runs once, below. There m_shown is -1,
        // which makes keepShown skip and refills the list even when the same section is chosen. A
        // number with no node, such as a deleted section's, falls back to the root.
        const QSignalBlocker block(m_tree->selectionModel());
        m_tree->setCurrentIndex(index.isValid() ? index : m_model->RootIndex());
    }
    showNode(TMiniBaseTreeModel::SectionOf(m_tree->currentIndex()));
}

void TMiniBaseWindow::SaveToDisk()
{
    // The list's state goes into the base first, so the file holds the entries and selection as
    // they stand on screen.
    keepShown();
    QString error;
    if (!m_store.Save(&error))
        m_ui.Inform(error, TMessageKind::Error);
}

void TMiniBaseWindow::ReadFromDisk()
{
    const int shown = m_shown;
    m_shown = -1; // what the list shows is dropped for what the disk holds
    QString error;
    if (!m_store.Load(&error))
        m_ui.Inform(error, TMessageKind::Error);
    // The section shown before reading is shown again if the base just read still has it,
    // otherwise the root. A failed read still rebuilds from what the store holds.
    rebuild(shown);
}

void TMiniBaseWindow::AddSection()
{
    keepShown();
    QString error;
    // The new section is placed relative to the one shown, or to 0 when the root or nothing is
    // shown. An error is reported, but the tree is still rebuilt.
    const int added = m_store.AddSection(std::max(m_shown, 0), &error);
    if (!error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
    m_shown = -1;
    rebuild(added);
    // rebuild has made the added section the one shown, so its name is asked for at once.
    RenameSection();
}

void TMiniBaseWindow::DeleteSection()
{
    // The root and an empty base have nothing to delete.
    if (m_store.Count() == 0 || m_shown < 1)
        return;
    const int gone = m_shown;
    // The shown list belongs to the section being deleted, so it is dropped rather than written
    // back.
    m_shown = -1;
    QString error;
    const int next = m_store.DeleteSection(gone, &error);
    if (!error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
    // The store's answer picks the node shown next, and a negative one shows the root.
    rebuild(std::max(next, 0));
}

void TMiniBaseWindow::RenameSection()
{
    if (m_shown < 1)
        return;
    // AskSectionName returns the old name on cancel, so a cancelled dialog sets the name it
    // already had.
    const QString name = AskSectionName(this, m_store.Base()[m_shown - 1].Description);
    keepShown();
    m_store.RenameSection(m_shown, name);
}

void TMiniBaseWindow::MoveSectionUp()
{
    if (m_shown < 1)
        return;
    keepShown();
    // The store returns the section's new number, so the moved section stays the one shown. For
    // example, section 3 moved up becomes 2.
    const int moved = m_store.MoveSectionUp(m_shown);
    m_shown = -1;
    rebuild(moved);
}

void TMiniBaseWindow::MoveSectionDown()
{
    if (m_shown < 1)
        return;
    keepShown();
    const int moved = m_store.MoveSectionDown(m_shown);
    m_shown = -1;
    rebuild(moved);
}

void TMiniBaseWindow::CopyOrMove(bool move, bool toSection, int section, const QString &folder,
                                 bool changeReferences)
{
    // Only entries of a real section can be copied or moved, not those of the root's combined
    // list.
    if (m_shown < 1)
        return;
    keepShown();
    const QList<int> rows = m_files->SelectedRows();
    // The source is remembered because m_shown is reset below, and rebuild shows it again from the
    // store's changed entries.
    const int shown = m_shown;
    if (toSection) {
        // section counts from 1, as TBaseMoveCopy::Section returns it.
        m_store.CopyToSection(shown, rows, section, move);
    } else {
        QStringList errors;
        m_store.CopyToFolder(shown, rows, folder, move, changeReferences, &errors);
        if (!errors.isEmpty())
            m_ui.Inform(errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
    }
    m_shown = -1;
    rebuild(shown);
}

void TMiniBaseWindow::copyOrMoveDialog(bool move)
{
    if (m_shown < 1)
        return;
    TBaseMoveCopy dialog(m_store.Base(), move ? QStringLiteral("MoveFiles") : QStringLiteral("CopyFiles"), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A cancelled dialog changes nothing. Accepted choices go through CopyOrMove, the same path
    // used without the dialog.
    CopyOrMove(move, dialog.ToSection(), dialog.Section(), dialog.Folder(), dialog.ChangeReferences());
}

void TMiniBaseWindow::CopyFiles()
{
    copyOrMoveDialog(false);
}

void TMiniBaseWindow::MoveFiles()
{
    copyOrMoveDialog(true);
}

TBaseSearch *TMiniBaseWindow::SearchDialog()
{
    // m_search is a QPointer, which becomes null once the dialog is destroyed, so a new one is
    // made then. Otherwise the same dialog, with its fields, is reused. Found files go to
    // TContainerNew::ShowFound with this window.
    if (!m_search) {
        m_search = new TBaseSearch(
            m_store, m_ui, [this](const TFileArray &found) { TContainerNew::ShowFound(found, this); }, this);
    }
    return m_search;
}

void TMiniBaseWindow::OpenSearch()
{
    // The shown list is written into the store first, since the search runs over the store's
    // sections.
    keepShown();
    TBaseSearch *search = SearchDialog();
    // The dialog is modeless: whether new or already open, it is shown, brought to the front and
    // given focus.
    search->show();
    search->raise();
    search->activateWindow();
}

void TMiniBaseWindow::BaseReplaced()
{
    // m_shown is -1 before rebuild, so the old list is never written into the new base, and the
    // root is shown.
    m_shown = -1;
    rebuild(0);
}

void TMiniBaseWindow::restoreState()
{
    const QString file = m_store.SettingsFile();
    // Without a settings file nothing is read, and the constructor's defaults stay.
    if (file.isEmpty())
        return;
    // Each key comes with its default, used when the settings lack it.
    const TWindowValues values =
        ReadWindowValues(file, kStateSection, {{kBaseIndex, 0}, {kLastFolder, QString()}, {kLastFilter, 0},
                                               {kAutoSave, true}});
    QHash<QString, QVariant> v;
    // The pairs go into a hash for lookup by key.
    for (const auto &[key, value] : values)
        v.insert(key, value);
    SetAutoSave(v.value(kAutoSave, true).toBool());
    // The file list gets the last folder and filter index of its add dialog.
    m_files->SetLastFolder(v.value(kLastFolder).toString(), v.value(kLastFilter, 0).toInt());
    // A section that is gone since (the base was changed elsewhere) leaves the root shown.
    const int section = v.value(kBaseIndex, 0).toInt();
    // Only a section number above 0 is selected. 0 keeps the root the constructor showed.
    if (section > 0)
        SelectSection(section);
}

void TMiniBaseWindow::storeState()
{
    const QString file = m_store.SettingsFile();
    if (file.isEmpty())
        return;
    // An m_shown of -1 is stored as 0, the root.
    WriteWindowValues(file, kStateSection,
                      {{kBaseIndex, std::max(m_shown, 0)},
                       {kLastFolder, m_files->LastFolder()},
                       {kLastFilter, m_files->LastFilterIndex()},
                       {kAutoSave, AutoSave()}});
}

void TMiniBaseWindow::closeEvent(QCloseEvent *event)
{
    // keepShown runs first, so both the stored state and an autosave include what the list shows.
    keepShown();
    storeState();
    // The list's fade type goes into the shared value for the next showing or the next window.
    DefaultFadeType() = m_files->Mode().DefaultFadeType;
    if (AutoSave()) {
        QString error;
        if (!m_store.Save(&error))
            m_ui.Inform(error, TMessageKind::Error);
    }
    // Accepts the close. With WA_DeleteOnClose off, the window is only hidden.
    QMainWindow::closeEvent(event);
}

void TMiniBaseWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl, Alt and Shift count, so another flag such as the keypad's does not stop Escape or
    // the digit commands.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    // Ctrl, Alt or Shift with a digit picks one of the first ten sections.
    // With Shift the key is the digit's shifted sign on a common layout.
    static const QString shifted = QStringLiteral(")!@#$%^&*(");
    // The digit for keys 0 to 9, otherwise -1.
    int digit = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9 ? event->key() - Qt::Key_0 : -1;
    // Shift with a digit may report the shifted sign instead, and its place in the string gives
    // the digit. "!" gives 1 and ")" gives 0.
    if (digit < 0 && mods == Qt::ShiftModifier && event->text().size() == 1)
        digit = int(shifted.indexOf(event->text()));
    // A digit without a modifier goes on to the base class. With a modifier the key is taken even
    // when SelectSection finds no such section.
    if (mods != Qt::NoModifier && digit >= 0) {
        // 0 stands for the tenth section, so Ctrl+0 selects section 10.
        SelectSection(digit == 0 ? 10 : digit);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace spotrel
