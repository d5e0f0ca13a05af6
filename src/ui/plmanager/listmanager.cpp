// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/plmanager/listmanager.h"

#include "database/columncatalogue.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/cardviewmodel.h"
#include "ui/common/colorroles.h"
#include "ui/common/formrows.h"
#include "ui/filelist/containerframe.h"
#include "ui/plmanager/daydaterow.h"
#include "ui/plmanager/playlistproperty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace spotrel {

// ---- Copy or move ------------------------------------------------------------

TListMoveCopy::TListMoveCopy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListMoveCopy"));
    setWindowTitle(QStringLiteral("Копирование/Перемещение листов"));
    auto *layout = new QVBoxLayout(this);
    auto *action = new QGroupBox(QStringLiteral("Действие"), this);
    action->setObjectName(QStringLiteral("ActionGroup"));
    auto *actionLayout = new QHBoxLayout(action);
    m_copy = new QRadioButton(QStringLiteral("Копировать"), action);
    m_copy->setObjectName(QStringLiteral("CopyRadio"));
    m_copy->setAccessibleName(m_copy->text());
    // Copy is preselected, and Move returns true only when the other button is chosen.
    m_copy->setChecked(true);
    m_move = new QRadioButton(QStringLiteral("Переместить"), action);
    m_move->setObjectName(QStringLiteral("MoveRadio"));
    m_move->setAccessibleName(m_move->text());
    actionLayout->addWidget(m_copy);
    actionLayout->addWidget(m_move);
    layout->addWidget(action);

    m_days = new TDayDateRow(this);
    m_days->setObjectName(QStringLiteral("DayDateRow"));
    // The inner widgets get object names of their own, so they can be found by name within this
    // dialog.
    m_days->DayBox()->setObjectName(QStringLiteral("DayBox"));
    m_days->UseDateCheck()->setObjectName(QStringLiteral("UseDateCheck"));
    m_days->DateEdit()->setObjectName(QStringLiteral("DateEdit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("День недели"), m_days);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, QStringLiteral("ОК")));
}

bool TListMoveCopy::Move() const
{
    return m_move->isChecked();
}

qint32 TListMoveCopy::Day() const
{
    return m_days->Day();
}

double TListMoveCopy::Date() const
{
    return m_days->Date();
}

void TListMoveCopy::SetDay(qint32 day, double proposedDate)
{
    // Set with date 0 unchecks the date, so the weekday decides. A nonzero proposed date only
    // fills the field for when the date gets checked.
    m_days->Set(day, 0);
    if (proposedDate != 0)
        m_days->ProposeDate(proposedDate);
}

// ---- The manager ---------------------------------------------------------------

TListManager::TListManager(const TTimeTableRec &table, const TPlayListEnv &env, bool editable,
                           TUserInteraction &ui, QWidget *parent)
    : QDialog(parent), m_table(table), m_env(env), m_editable(editable), m_ui(ui)
{
    setObjectName(QStringLiteral("ListManager"));
    // The caption carries the table's date, formatted into the translated text.
    setWindowTitle(TranslateFormat(u"ScheduleViewCaption", {DateToText(table.Date)}));
    setProperty("spotrelComputedText", true); // the caption carries the day
    m_container = new TListContainer(env, this);
    // Any change to the lists is noted, so done recounts the time table on close.
    connect(m_container, &TListContainer::listsChanged, this, [this] { m_listsChanged = true; });

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter"));

    // Left: the lists.
    auto *left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("ListsPanel"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *typeRow = new QFormLayout;
    m_typeBox = new QComboBox(left);
    m_typeBox->setProperty("spotrelFixedItems", true);
    static const char16_t *const types[] = {u"Все плейлисты", u"Файлы", u"Музыка", u"Программы",
                                            u"Реклама",       u"Новости", u"Джинглы"};
    // Each item's index and data both equal its type code 0 to 6, so the type box handler can use
    // the index as the list type. Each item has the background colour of its type.
    for (int code = 0; code <= 6; ++code) {
        m_typeBox->addItem(QString::fromUtf16(types[code]), code);
        m_typeBox->setItemData(code, ScreenColor(ListTypeColor(quint8(code), true)), Qt::BackgroundRole);
    }
    QFont bold = m_typeBox->font();
    bold.setBold(true);
    // Item 0, all playlists, is shown bold.
    m_typeBox->setItemData(0, bold, Qt::FontRole);
    AddLabelledRow(typeRow, QStringLiteral("Тип листов"), m_typeBox, QStringLiteral("ListTypeBox"));
    leftLayout->addLayout(typeRow);

    auto *bar = new QToolBar(left);
    bar->setObjectName(QStringLiteral("ListTools"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    leftLayout->addWidget(bar);
    m_list = new QTreeView(left);
    m_list->setObjectName(QStringLiteral("PlayListView"));
    m_list->setAccessibleName(QStringLiteral("Плейлисты"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *colours = new TColorRoles(this);
    colours->setSourceModel(m_container->Model());
    m_list->setModel(colours);
    leftLayout->addWidget(m_list, 1);

    using Key = QKeySequence;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ListMenu"));
    // The context menu repeats the toolbar, separators included.
    const auto separator = [this, bar] {
        bar->addSeparator();
        m_menu->addSeparator();
    };
    command(bar, QStringLiteral("AddListBtn"), QStringLiteral("Добавить плейлист"),
            {Key(Qt::Key_Insert), Key(Qt::KeypadModifier | Qt::Key_Plus)}, &TListManager::AddList);
    command(bar, QStringLiteral("DeleteListBtn"), QStringLiteral("Удалить плейлист"),
            {Key(Qt::Key_Delete), Key(Qt::KeypadModifier | Qt::Key_Minus)}, &TListManager::DeleteLists);
    command(bar, QStringLiteral("ClearListBtn"), QStringLiteral("Очистить список"), {Key(Qt::SHIFT | Qt::Key_Delete)},
            &TListManager::ClearLists);
    command(bar, QStringLiteral("EditListBtn"), QStringLiteral("Изменить свойства (Время, название)"),
            {Key(Qt::CTRL | Qt::Key_Return), Key(Qt::CTRL | Qt::Key_Enter)}, &TListManager::EditList);
    separator();
    // Refresh passes needsEdit false, so it stays enabled in a read-only manager.
    command(bar, QStringLiteral("RefreshBtn"), QStringLiteral("Обновить список плейлистов"), {Key(Qt::CTRL | Qt::Key_R)},
            &TListManager::Refresh, false);
    command(bar, QStringLiteral("CopyMoveBtn"), QStringLiteral("Копировать/переместить выбранные плейлисты"), {},
            &TListManager::CopyMoveLists);
    separator();
    command(bar, QStringLiteral("CheckBtn"), QStringLiteral("Проверить плейлисты на наличие несуществующих файлов"),
            {Key(Qt::CTRL | Qt::Key_V)}, &TListManager::CheckMissing);
    command(bar, QStringLiteral("PurgeSelectedBtn"),
            QStringLiteral("Удалить несуществующие файлы из выделенных плейлистов"), {}, &TListManager::PurgeSelected);
    command(bar, QStringLiteral("PurgeAllBtn"), QStringLiteral("Удалить несуществующие файлы из ВСЕХ плейлистов"), {},
            &TListManager::PurgeAll);
    command(bar, QStringLiteral("UpdateSelectedBtn"),
            QStringLiteral("Обновить список файлов в выделенных плейлистах"), {Key(Qt::CTRL | Qt::Key_U)},
            &TListManager::UpdateSelected);
    command(bar, QStringLiteral("UpdateAllBtn"), QStringLiteral("Обновить список файлов во ВСЕХ плейлистах"),
            {Key(Qt::SHIFT | Qt::CTRL | Qt::Key_U)}, &TListManager::UpdateAll);
    separator();
    command(bar, QStringLiteral("TimedStartBtn"), QStringLiteral("Вкл/Откл запуск по времени"),
            {Key(Qt::CTRL | Qt::Key_Space)}, &TListManager::ToggleTimedStart);
    command(bar, QStringLiteral("PlayTimeBtn"), QStringLiteral("Показать время звучания плейлистов"),
            {Key(Qt::CTRL | Qt::Key_T)}, &TListManager::MeasureTimes);
    command(bar, QStringLiteral("UndoBtn"), QStringLiteral("Вернуть"), {Key(Qt::CTRL | Qt::Key_Z)},
            &TListManager::Undo);
    // Selecting needs no right to edit.
    for (const auto &[name, hint, key, slot] :
         {std::tuple{u"SelectAllAct", u"Выделить все", Key(Qt::CTRL | Qt::Key_A), &TListManager::SelectAll},
          std::tuple{u"SelectNoneAct", u"Снять выделение", Key(Qt::CTRL | Qt::Key_D), &TListManager::SelectNone}}) {
        // These actions live on the list only. They have no toolbar button or menu entry and are
        // not in m_editCommands, so they work read-only too.
        auto *a = new QAction(QString::fromUtf16(hint), this);
        a->setObjectName(QString::fromUtf16(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_list->addAction(a);
        connect(a, &QAction::triggered, this, slot);
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click pops up the toolbar's commands at the click's screen position.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });

    // Right: the files of the selected list.
    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("FilesPanel"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *writeBar = new QToolBar(right);
    writeBar->setObjectName(QStringLiteral("WriteTools"));
    writeBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The write commands show text and are all counted as edit commands, so a read-only manager
    // disables them.
    auto writeCommand = [&](const QString &name, const QString &hint, const QString &text, const Key &key,
                            void (TListManager::*slot)()) {
        auto *a = writeBar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        a->setShortcut(key);
        // These Left-arrow keys act anywhere in the window, unlike the list commands, which are
        // bound to the list and its children.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        m_editCommands.append(a);
    };
    writeCommand(QStringLiteral("WriteNewBtn"), QStringLiteral("Записать файлы из списка в новый плейлист"),
                 QStringLiteral("В новый"), Key(Qt::Key_Left), &TListManager::WriteToNewList);
    writeCommand(QStringLiteral("WriteSelectedBtn"), QStringLiteral("Записать файлы из списка в выделенный плейлист"),
                 QStringLiteral("В выделенный"), Key(Qt::SHIFT | Qt::Key_Left), &TListManager::WriteToSelectedList);
    writeCommand(QStringLiteral("WriteQuietlyBtn"),
                 QStringLiteral("Записать файлы из списка в выделенный плейлист без диалога"),
                 QStringLiteral("Записать"), Key(Qt::CTRL | Qt::Key_Left), &TListManager::WriteToSelectedQuietly);
    m_autoSave = new QCheckBox(QStringLiteral("Автосохранение изменений"), right);
    m_autoSave->setObjectName(QStringLiteral("AutoSaveCheck"));
    m_autoSave->setAccessibleName(m_autoSave->text());
    rightLayout->addWidget(writeBar);
    rightLayout->addWidget(m_autoSave);
    m_files = new TContainerFrame(right);
    m_files->setObjectName(QStringLiteral("ListFiles"));
    m_files->SetInteraction(&m_ui);
    // Starts empty, and showSelected fills it from the current list.
    m_files->ShowList({}, QStringLiteral("ListManager"));
    m_files->SetReadOnly(!m_editable);
    // Edits in the file list are copied to m_shownEntries and flagged, so autoSave or a write
    // command can store them.
    connect(m_files, &TContainerFrame::Changed, this, [this] {
        m_shownEntries = m_files->Files();
        m_entriesEdited = true;
    });
    rightLayout->addWidget(m_files, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The file list's two rows of tools need about 750 pixels, the lists' tools 500:
    // narrower, their last commands go behind the tool bars' "»".
    splitter->setSizes({500, 780});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    // Not auto-default, so focusing OK does not make it the default button.
    ok->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // The container's show mode starts from the table's folder and date and the editable flag. The
    // type box later changes only its list type.
    m_container->SetShowMode({m_table.Folder, m_editable, 0, m_table.Date, ltNone});
    m_list->header()->setStretchLastSection(false);
    // Column 4 fills the remaining width, so its stored width is not applied below.
    m_list->header()->setSectionResizeMode(4, QHeaderView::Stretch);
    // Column widths are kept with every other list's, under "Manager.List".
    QList<int> widths = {50, 90, 70, 80, 300, 60};
    m_columnFile = TContainerFrame::Environment().ColumnFile;
    if (!m_columnFile.isEmpty())
        LoadListWidths(m_columnFile, QStringLiteral("Manager.List"), widths);
    for (int column = 0; column < int(widths.size()); ++column) {
        if (column != 4)
            m_list->setColumnWidth(column, widths[column]);
    }
    // Pending edits of the shown list are written before the filter changes. The combo index is
    // the type code, with 0 for all. The first row then becomes current, and its files are shown.
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        autoSave();
        TListContainerShowMode mode = m_container->Model()->ShowMode();
        mode.ListType = quint8(index);
        m_container->SetShowMode(mode);
        if (m_container->Model()->rowCount() > 0)
            SelectRow(0);
        showSelected();
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showSelected(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCommands(); });
    connect(m_list, &QTreeView::doubleClicked, this, [this] { EditList(); });
    // The first list, if any, becomes current, which shows its files through currentRowChanged.
    if (m_container->Model()->rowCount() > 0)
        SelectRow(0);
    // Sets the commands for a read-only manager or an empty selection before the dialog appears.
    updateCommands();
    resize(1300, 820);
}

TListManager::~TListManager() = default;

QAction *TListManager::command(QToolBar *bar, const QString &name, const QString &hint,
                               const QList<QKeySequence> &keys, void (TListManager::*slot)(), bool needsEdit)
{
    // The buttons show pictures with the hint as tip; the context menu repeats
    // them with the first line of the hint as caption.
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("AddListBtn"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("DeleteListBtn"), QStyle::SP_TrashIcon},
        {QStringLiteral("ClearListBtn"), QStyle::SP_DialogResetButton},
        {QStringLiteral("EditListBtn"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("RefreshBtn"), QStyle::SP_BrowserReload},
        {QStringLiteral("CopyMoveBtn"), QStyle::SP_ArrowRight},
        {QStringLiteral("CheckBtn"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("PurgeSelectedBtn"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("PurgeAllBtn"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("UpdateSelectedBtn"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("UpdateAllBtn"), QStyle::SP_FileDialogListView},
        {QStringLiteral("TimedStartBtn"), QStyle::SP_MediaPlay},
        {QStringLiteral("PlayTimeBtn"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("UndoBtn"), QStyle::SP_ArrowBack},
    };
    // The picture comes from the style, looked up by button name. A name not in the table gets
    // SP_CustomBase. The caption is the hint up to its first line break.
    QAction *a = bar->addAction(style()->standardIcon(pictures.value(name, QStyle::SP_CustomBase)),
                                hint.section(u'\n', 0, 0));
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setShortcuts(keys);
    // The shortcut works while the list or its children have focus. The toolbar, list and context
    // menu share the one action, so disabling it disables all three.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(a);
    m_menu->addAction(a);
    connect(a, &QAction::triggered, this, slot);
    if (needsEdit)
        m_editCommands.append(a);
    return a;
}

QAction *TListManager::Command(const QString &name) const
{
    return findChild<QAction *>(name);
}

QList<int> TListManager::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows gives one index per selected row in no set order. Sorting makes the first the
    // lowest, which DeleteLists uses.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TListManager::SelectRow(int row)
{
    // Out-of-range rows are ignored, including -1 from a file that was not found.
    if (row < 0 || row >= m_list->model()->rowCount())
        return;
    const QModelIndex index = m_list->model()->index(row, 0);
    // Replaces the selection with this row and makes it current.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

QStringList TListManager::selectedFiles() const
{
    return m_container->FilesOfRows(SelectedRows());
}

void TListManager::updateCommands()
{
    // Every edit command follows m_editable. When editable, those acting on chosen lists are
    // disabled again while nothing is selected.
    for (QAction *a : m_editCommands)
        a->setEnabled(m_editable);
    if (!m_editable)
        return;
    const bool any = !SelectedRows().isEmpty();
    for (const char16_t *name : {u"DeleteListBtn", u"EditListBtn", u"CopyMoveBtn", u"PurgeSelectedBtn",
                                 u"UpdateSelectedBtn", u"TimedStartBtn", u"WriteSelectedBtn", u"WriteQuietlyBtn"})
        Command(QString::fromUtf16(name))->setEnabled(any);
}

void TListManager::keepSelection()
{
    // Kept as file names, not rows, because a command rereads the lists and rows may shift or
    // vanish.
    m_selectedBefore = selectedFiles();
}

void TListManager::afterCommand(const TListCommandResult &result)
{
    // The list was read again: the lists selected before stay selected where they still are.
    const QString current = m_shownFile;
    // Lists deleted or moved away have no row and stay unselected.
    for (const QString &file : m_selectedBefore) {
        const int row = m_container->Model()->RowOfFile(file);
        if (row >= 0)
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The list shown before becomes current again without changing the selection.
    const int currentRow = m_container->Model()->RowOfFile(current);
    if (currentRow >= 0)
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(currentRow, 0),
                                                  QItemSelectionModel::NoUpdate);
    m_selectedBefore.clear();
    if (!result.Errors.isEmpty())
        m_ui.Inform(result.Errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
    updateCommands();
}

void TListManager::refillKeeping(const QString &fileName)
{
    m_container->Refresh();
    const int row = m_container->Model()->RowOfFile(fileName);
    // If the file is gone or the name is empty, the first row is taken. An empty list selects
    // nothing.
    SelectRow(row >= 0 ? row : 0);
    showSelected();
}

void TListManager::showSelected()
{
    const QModelIndex current = m_list->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QString file = row >= 0 ? m_container->Model()->Lists()[row].FileName : QString();
    // Nothing happens while the same list is current, so callers set m_shownRow to -1 to force a
    // reread.
    if (row == m_shownRow && file == m_shownFile)
        return;
    // Pending edits are written to the file still shown, before m_shownFile moves on.
    autoSave();
    m_shownRow = row;
    m_shownFile = file;
    m_shownEntries.clear();
    m_entriesEdited = false;
    if (!file.isEmpty()) {
        TPlayListRec rec;
        QString error;
        // A failed read is reported only when it gives a message, and the view then shows whatever
        // entries rec holds.
        if (!ReadPlayList(file, rec, m_env, &error) && !error.isEmpty())
            m_ui.Inform(error, TMessageKind::Warning);
        m_shownEntries = rec.Files;
    }
    m_files->SetFiles(m_shownEntries);
    // Cleared again, so any Changed emitted while SetFiles fills the view is not taken for an
    // edit.
    m_entriesEdited = false;
}

void TListManager::autoSave()
{
    // Errors are ignored: the edited entries stay on screen.
    if (!m_editable || !m_autoSave->isChecked() || !m_entriesEdited || m_shownFile.isEmpty())
        return;
    // Only a successful write clears the flag, marks the lists changed and refreshes that list's
    // row.
    if (StoreEntriesInList(m_shownFile, m_shownEntries, m_env)) {
        m_entriesEdited = false;
        m_listsChanged = true;
        m_container->Model()->RefreshList(m_shownFile);
    }
}

void TListManager::AddList()
{
    if (!m_editable)
        return;
    TPlayListRec rec = m_container->NewListRecord();
    // The callback refills after each save inside the dialog, and an accepted dialog refills once
    // more, keeping the new list current.
    if (EditPlayListProperties(this, pdmNew, rec, m_env, m_ui, [this](const TPlayListRec &saved) {
            m_listsChanged = true;
            refillKeeping(saved.FileName);
        }))
        refillKeeping(rec.FileName);
}

void TListManager::DeleteLists()
{
    const QList<int> rows = SelectedRows();
    if (!m_editable || rows.isEmpty())
        return;
    // The shown list is forgotten first, so the autoSave inside showSelected does not write into a
    // deleted file, and the new current list is read.
    m_shownFile.clear();
    m_shownRow = -1;
    afterCommand(m_container->Delete(m_container->FilesOfRows(rows)));
    // The selection stays near where it was. Deleting rows 3 and 5 of 6 leaves 4 rows and selects
    // row 3. With no rows left, -1 is ignored.
    SelectRow(std::min(rows.first(), m_container->Model()->rowCount() - 1));
    showSelected();
}

void TListManager::ClearLists()
{
    keepSelection();
    if (!m_editable)
        return;
    afterCommand(m_container->Clear(m_ui));
    showSelected();
}

void TListManager::EditList()
{
    const QModelIndex current = m_list->currentIndex();
    if (!m_editable || !current.isValid())
        return;
    // Edits are written before the properties dialog opens.
    autoSave();
    // A copy, so the dialog edits it and not the model's record.
    TPlayListRec rec = m_container->Model()->Lists()[current.row()];
    if (EditPlayListProperties(this, pdmEdit, rec, m_env, m_ui, [this](const TPlayListRec &saved) {
            m_listsChanged = true;
            refillKeeping(saved.FileName);
        }))
        refillKeeping(rec.FileName);
    else
        Refresh();
}

void TListManager::Refresh()
{
    const QModelIndex current = m_list->currentIndex();
    // The current list's file stays current after rereading. With none current, the first row is
    // taken.
    refillKeeping(current.isValid() ? m_container->Model()->Lists()[current.row()].FileName : QString());
}

TListCommandResult TListManager::CopyMove(bool move, qint32 day, double date)
{
    // The order matters. The selection is kept by name, pending edits are written, and then the
    // command runs. After that, the selection and the shown files are restored from the reread
    // lists.
    keepSelection();
    autoSave();
    const TListCommandResult result = m_container->CopyMove(selectedFiles(), move, day, date, m_ui);
    afterCommand(result);
    showSelected();
    return result;
}

void TListManager::CopyMoveLists()
{
    if (!m_editable || SelectedRows().isEmpty())
        return;
    TListMoveCopy dialog(this);
    // The dialog proposes the table date's weekday, and the following day as the date, since Date
    // counts days and +1 is the next day.
    dialog.SetDay(DaysToDate(m_table.Date).dayOfWeek(), m_table.Date + 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CopyMove(dialog.Move(), dialog.Day(), dialog.Date());
}

void TListManager::CheckMissing()
{
    if (!m_editable)
        return;
    QStringList errors;
    // Read errors come first as one warning. An empty result is then reported as no bad files.
    const QList<TMissingEntry> missing = m_container->FindMissing(&errors);
    if (!errors.isEmpty())
        m_ui.Inform(errors.join(QStringLiteral("\r\n")), TMessageKind::Warning);
    if (missing.isEmpty()) {
        m_ui.Inform(Translate(u"NoBadFiles"), TMessageKind::Information);
        return;
    }
    // The missing files open in a modeless window that is deleted on close. The model is a child
    // of the view.
    auto *window = new QDialog(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("MissingFiles"));
    // A plain dialog is not translated as a window: its caption comes from the message table.
    window->setWindowTitle(Translate(u"MissingFilesCaption"));
    auto *layout = new QVBoxLayout(window);
    auto *view = new QTreeView(window);
    view->setObjectName(QStringLiteral("MissingFilesView"));
    view->setAccessibleName(QStringLiteral("Список файлов"));
    view->setRootIsDecorated(false);
    view->setModel(new TMissingEntriesModel(missing, view));
    for (auto [column, width] : {std::pair{0, 50}, {1, 220}, {2, 40}, {3, 320}})
        view->setColumnWidth(column, width);
    layout->addWidget(view);
    window->resize(860, 400);
    window->show();
}

void TListManager::PurgeSelected()
{
    keepSelection();
    afterCommand(m_container->PurgeMissing(selectedFiles()));
    showSelected();
}

void TListManager::PurgeAll()
{
    keepSelection();
    afterCommand(m_container->PurgeMissing(m_container->AllFiles()));
    showSelected();
}

void TListManager::UpdateSelected()
{
    keepSelection();
    afterCommand(m_container->UpdateFromSources(selectedFiles(), m_ui));
    showSelected();
}

void TListManager::UpdateAll()
{
    keepSelection();
    afterCommand(m_container->UpdateFromSources(m_container->AllFiles(), m_ui));
    showSelected();
}

void TListManager::ToggleTimedStart()
{
    keepSelection();
    // m_selectedBefore is read when the call is made, before afterCommand clears it.
    afterCommand(m_container->ToggleAutoStart(m_selectedBefore));
}

void TListManager::MeasureTimes()
{
    keepSelection();
    autoSave();
    afterCommand(m_container->MeasurePlayTimes(m_ui));
    // Play times changed, so m_shownRow is reset to force the shown list to be reread.
    m_shownRow = -1;
    showSelected();
}

void TListManager::Undo()
{
    keepSelection();
    afterCommand(m_container->Undo());
    // Undo may change the shown list, so m_shownRow is reset to force a reread.
    m_shownRow = -1;
    showSelected();
}

void TListManager::SelectAll()
{
    m_list->selectAll();
}

void TListManager::SelectNone()
{
    m_list->clearSelection();
}

void TListManager::WriteToNewList()
{
    if (!m_editable)
        return;
    TPlayListRec rec = m_container->NewListRecord();
    // The new list takes the shown entries as plain files, with day 0, the table's date and their
    // total time computed.
    rec.StartDay = 0;
    rec.StartDate = m_table.Date;
    rec.FilesType = ftFiles;
    rec.Files = m_shownEntries;
    rec.FilesTime = FilesTimeOf(rec.Files);
    // Refilled only when the dialog is accepted.
    if (EditPlayListProperties(this, pdmNew, rec, m_env, m_ui))
        refillKeeping(rec.FileName);
}

void TListManager::WriteToSelectedList()
{
    const QModelIndex current = m_list->currentIndex();
    if (!m_editable || !current.isValid())
        return;
    const QString file = m_container->Model()->Lists()[current.row()].FileName;
    TPlayListRec rec;
    QString error;
    if (!ReadPlayList(file, rec, m_env, &error)) {
        m_ui.Inform(error, TMessageKind::Error);
        return;
    }
    if (rec.FilesType == ftSource)
        return;
    // The entries go in through the dialog's save: write them first, then edit.
    if (!StoreEntriesInList(file, m_shownEntries, m_env, &error)) {
        m_ui.Inform(error, TMessageKind::Error);
        return;
    }
    // The entries are already stored even if the dialog is then cancelled, so the lists count as
    // changed and are refilled after it either way.
    m_listsChanged = true;
    rec.FileName = file;
    EditPlayListProperties(this, pdmEdit, rec, m_env, m_ui);
    refillKeeping(rec.FileName);
}

void TListManager::WriteToSelectedQuietly()
{
    const QModelIndex current = m_list->currentIndex();
    if (!m_editable || !current.isValid())
        return;
    const QString file = m_container->Model()->Lists()[current.row()].FileName;
    QString error;
    // A failed write is reported, yet the lists are still marked changed and refilled.
    if (!StoreEntriesInList(file, m_shownEntries, m_env, &error))
        m_ui.Inform(error, TMessageKind::Error);
    m_listsChanged = true;
    // The shown entries count as saved, so autoSave does not write them again.
    m_entriesEdited = false;
    refillKeeping(file);
}

void TListManager::done(int result)
{
    // The closing work runs once, even if done is called again.
    if (!m_closing) {
        m_closing = true;
        if (!m_columnFile.isEmpty()) {
            QList<int> widths;
            // One width per model column is saved under the key the constructor loads.
            for (int column = 0; column < m_list->model()->columnCount(); ++column)
                widths.append(m_list->columnWidth(column));
            SaveListWidths(m_columnFile, QStringLiteral("Manager.List"), widths);
        }
        if (m_editable) {
            // Pending edits are written. The time table is then recounted only if some list
            // changed while the manager was open.
            autoSave();
            if (m_listsChanged) {
                QString error;
                if (!RecountTimeTable(m_table.Folder, m_env, &error))
                    m_ui.Inform(error, TMessageKind::Warning);
            }
        }
    }
    QDialog::done(result);
}

void OpenListManager(QWidget *parent, const TTimeTableRec &table, const TPlayListEnv &env, bool editable,
                     TUserInteraction &ui)
{
    // A missing table folder is reported, and no manager opens.
    if (!QFileInfo(table.Folder).isDir()) {
        ui.Inform(TranslateFormat(u"TimeTableFolderMissing", {QDir::toNativeSeparators(table.Folder)}),
                  TMessageKind::Error);
        return;
    }
    // Modal: the manager runs and is destroyed within this call.
    TListManager manager(table, env, editable, ui, parent);
    manager.exec();
}

} // namespace spotrel
