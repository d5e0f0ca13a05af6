// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/filelist/containerframe.h"

#include "database/columncatalogue.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "models/cardviewmodel.h"
#include "playlists/fadetypes.h"
#include "playlists/foreignlists.h"
#include "playlists/listhtml.h"
#include "ui/common/dialoginteraction.h"
#include "ui/filelist/addfolder.h"
#include "ui/common/progresswindow.h"
#include "ui/preview/soundplayer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace spotrel {

namespace {

// Shared by every frame and used only when a frame has no properties hook of its own.
TContainerFrame::TPropertiesHook &DefaultPropertiesHook()
{
    static TContainerFrame::TPropertiesHook hook;
    return hook;
}

// Shared by every frame; Environment() falls back to a default-built environment while it is
// empty.
std::function<TContainerEnvironment()> &EnvironmentProvider()
{
    static std::function<TContainerEnvironment()> provider;
    return provider;
}

// The extensions a drop from another program may bring in.
bool DroppableFile(const QString &path)
{
    // The comparison ignores case, so "SONG.MP3" is accepted.
    static const QStringList extensions = {u".mp3"_s, u".wav"_s, u".wmf"_s, u".mpg"_s,
                                           u".pls"_s, u".m3u"_s, u".pro"_s};
    for (const QString &ext : extensions)
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

// Non-local URLs and files with other extensions are dropped silently; the result is empty when
// nothing is left.
QStringList DroppedFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && DroppableFile(url.toLocalFile()))
            paths.append(url.toLocalFile());
    return paths;
}

// Any value other than the three marks, fmNone included, gives an empty text and so no prefix on
// the row.
QString MarkIconText(int mark)
{
    switch (mark) {
    case fmCycle: return u"↻"_s;
    case fmStop: return u"■"_s;
    case fmLock: return u"≡"_s;
    default: return {};
    }
}

// Draws the models' colour numbers: the entry's fade-type colour as background,
// missing and empty files in their own text colour.
class TFileRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Lets the base class fill the option first, then overrides colours from the model's roles.
    // Colours arrive as ARGB numbers; an invalid QVariant keeps the style's own colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant back = index.data(BackgroundRgbRole);
        if (back.isValid())
            option->backgroundBrush = QBrush(QColor::fromRgba(back.toUInt()));
        const QVariant text = index.data(TextRgbRole);
        if (text.isValid())
            option->palette.setColor(QPalette::Text, QColor::fromRgba(text.toUInt()));
        if (index.data(TFileListModel::MissingRole).toBool())
            option->font.setStrikeOut(true);
        // The mark shows beside the number.
        if (index.column() == TFileListModel::ColNumber) {
            const QString mark = MarkIconText(index.data(TFileListModel::MarkRole).toInt());
            // A row numbered 12 with a cycle mark shows as "↻ 12".
            if (!mark.isEmpty())
                option->text = mark + u' ' + option->text;
        }
    }
};

// Keeps the window holding the frame from taking commands while a long addition
// or measurement lets window events run; the progress window stays usable.
class TBusyFrame
{
public:
    // Disables the whole top-level window, not just the frame, and remembers the focused widget if
    // it lies inside that window.
    explicit TBusyFrame(QWidget *frame) : m_frame(frame->window())
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_frame->isAncestorOf(focus))
            m_focus = focus;
        m_frame->setEnabled(false);
    }
    // The QPointers become null if the window or the focused widget is destroyed during the
    // operation, so restoring skips them.
    ~TBusyFrame()
    {
        if (m_frame)
            m_frame->setEnabled(true);
        if (m_focus)
            m_focus->setFocus(); // disabling took it away; the user goes on where they were
    }
    // Copying would restore the window twice, so copying is forbidden.
    TBusyFrame(const TBusyFrame &) = delete;
    TBusyFrame &operator=(const TBusyFrame &) = delete;

private:
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_focus;
};

} // namespace

// ---------------------------------------------------------------- the view

TFileListView::TFileListView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    // Every row has the same height, which lets the view skip measuring each one.
    setUniformRowHeights(true); // keeps long lists fast: rows are laid out on demand
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    // The view is both a drag source and a drop target, copying by default.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

// Only the model's editability and the presence of URLs are checked here; extensions are filtered
// at the drop. A drag of only unsupported files is accepted and then adds nothing.
bool TFileListView::acceptable(const QDropEvent *event) const
{
    // Rows dragged inside the list are not files from outside.
    if (event->source() == this)
        return false;
    // With a model of another type the cast is null and editability is not checked.
    const auto *m = qobject_cast<const TFileListModel *>(model());
    if (m && !m->Mode().Editable)
        return false;
    return event->mimeData() && event->mimeData()->hasUrls();
}

void TFileListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptable(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TFileListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptable(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TFileListView::dropEvent(QDropEvent *event)
{
    if (!acceptable(event)) {
        event->ignore();
        return;
    }
    // The row under the pointer, or -1 when the drop lands below the last row or on empty space.
    const QModelIndex at = indexAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QStringList paths = DroppedFiles(event->mimeData());
    // The signal fires only when at least one file passes DroppedFiles.
    if (!paths.isEmpty())
        emit FilesDropped(paths, at.isValid() ? at.row() : -1);
}

// ---------------------------------------------------------------- the frame

TContainerFrame::TContainerFrame(QWidget *parent) : QWidget(parent)
{
    // A fixed name, so the frame's controls have stable translation paths in whatever window holds
    // the frame.
    setObjectName(u"ContainerFrame"_s);
    // The frame's own interaction shows progress in windows; SetInteraction can replace it without
    // destroying it.
    m_ownUi = std::make_unique<TDialogInteraction>(this, [](bool withBar, bool cancellable) {
        return std::unique_ptr<TProgress>(std::make_unique<TWindowProgress>(withBar, cancellable));
    });
    // A non-owning pointer, always either the own interaction or one set by the host.
    m_ui = m_ownUi.get();
    m_model = new TFileListModel(this);
    build();
    // The frame starts empty in the "NewList" mode, with disk deletion taken from the environment
    // rather than from the mode table.
    TContainerShowMode mode = ContainerShowMode(u"NewList");
    const TContainerEnvironment env = Environment();
    mode.AllowDiskDelete = env.AllowDiskDelete;
    // Fade types and the time-table root must reach the model before it shows a list.
    syncEnvironment();
    m_model->ShowList({}, mode);
    applyMode();
    // Column widths come from the environment's file, under the section "File.List".
    if (!env.ColumnFile.isEmpty())
        SetColumnStore(env.ColumnFile, u"File.List"_s);
}

TContainerFrame::~TContainerFrame()
{
    // Widths are saved only when SetColumnStore gave a file and a section.
    saveColumns();
}

// Makes a command as a direct child of the frame, so Command() finds it by name. The hint serves
// as both tool tip and status tip. With a null slot, the caller connects the command itself.
QAction *TContainerFrame::command(const QString &name, const QString &hint, const QString &text,
                                  const QList<QKeySequence> &keys, void (TContainerFrame::*slot)())
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setShortcuts(keys);
    if (slot)
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    return a;
}

void TContainerFrame::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Commands.
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(u"AddMenu"_s);
    // The number tells AddFiles where to insert: 0 at the end, 1 at the start, 2 after the
    // selection.
    const auto addItem = [this](const QString &name, const QString &text, int where) {
        QAction *a = m_addMenu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, where] { AddFiles(where); });
    };
    addItem(u"AddAtEndAction"_s, u"Добавить файл(ы) в конец"_s, 0);
    addItem(u"AddAtStartAction"_s, u"Добавить файл(ы) в начало"_s, 1);
    addItem(u"AddAfterAction"_s, u"Добавить файл(ы) после выделенного"_s, 2);

    // Its own trigger only opens the add menu; the three menu entries do the adding.
    QAction *add = command(u"AddFilesAction"_s, u"Добавить файлы в список"_s, u"Добавить"_s,
                           {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}, nullptr);
    connect(add, &QAction::triggered, this, [this] {
        // The key opens the menu where the list begins; the button drops it below itself.
        QWidget *anchor = m_view->viewport();
        m_addMenu->popup(anchor->mapToGlobal(QPoint(0, 0)));
    });
    command(u"AddFolderAction"_s, u"Добавить каталог"_s, u"Каталог"_s, {}, &TContainerFrame::AddFolder);
    command(u"RemoveAction"_s, u"Удалить помеченные файлы из списка"_s, u"Удалить"_s,
            {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
            &TContainerFrame::RemoveSelected);
    command(u"DeleteFromDiskAction"_s, u"Удалить помеченные файлы с диска"_s, u"✖"_s, {},
            &TContainerFrame::DeleteSelectedFromDisk);
    command(u"PurgeMissingAction"_s, u"Удалить несуществующие файлы"_s, u"Нет файла"_s, {},
            &TContainerFrame::PurgeMissing);
    command(u"ClearAction"_s, u"Очистить список"_s, u"Очистить"_s, {QKeySequence(Qt::ShiftModifier | Qt::Key_Delete)},
            &TContainerFrame::ClearList);
    command(u"PropertiesAction"_s, u"Свойства файла"_s, u"i"_s,
            {QKeySequence(Qt::ControlModifier | Qt::Key_Return), QKeySequence(Qt::ControlModifier | Qt::Key_Enter)},
            &TContainerFrame::Properties);
    command(u"ListenAction"_s, u"Подслушка"_s, u"♪"_s,
            {QKeySequence(Qt::Key_AsciiTilde), QKeySequence(Qt::Key_QuoteLeft)}, &TContainerFrame::Listen);
    command(u"MoveUpAction"_s, u"Переместить помеченные файлы Вверх"_s, u"↑"_s,
            {QKeySequence(Qt::AltModifier | Qt::Key_Up)}, &TContainerFrame::MoveUp);
    command(u"MoveDownAction"_s, u"Переместить помеченные файлы Вниз"_s, u"↓"_s,
            {QKeySequence(Qt::AltModifier | Qt::Key_Down)}, &TContainerFrame::MoveDown);
    command(u"MoveToStartAction"_s, u"Переместить файлы в начало списка"_s, u"В начало"_s, {}, &TContainerFrame::MoveToStart);
    command(u"MoveToEndAction"_s, u"Переместить файлы в конец списка"_s, u"В конец"_s, {}, &TContainerFrame::MoveToEnd);
    command(u"ShowFirstAction"_s, u"Показать первый файл"_s, u"⇞"_s, {}, &TContainerFrame::ShowFirst);
    command(u"ShowLastAction"_s, u"Показать последниий файл"_s, u"⇟"_s, {}, &TContainerFrame::ShowLast);
    command(u"ShuffleAction"_s, u"Сортировать случайным образом"_s, u"Случ."_s,
            {QKeySequence(Qt::AltModifier | Qt::Key_R)}, &TContainerFrame::Shuffle);
    command(u"SortAction"_s, u"Сортировать в алфавитном порядке"_s, u"А-Я"_s,
            {QKeySequence(Qt::AltModifier | Qt::Key_A)}, &TContainerFrame::SortTitles);
    command(u"MeasureAction"_s, u"Показать время звучания файлов"_s, u"t"_s,
            {QKeySequence(Qt::ControlModifier | Qt::Key_T)}, &TContainerFrame::Remeasure);
    command(u"SaveAction"_s, u"Сохранить плейлист"_s, u"S"_s, {QKeySequence(Qt::ControlModifier | Qt::Key_S)},
            &TContainerFrame::SaveList);
    command(u"SaveHtmlAction"_s, u"Сохранить список файлов в HTML формате"_s, u"HTML"_s, {},
            &TContainerFrame::SaveHtml);
    command(u"CopyAction"_s, u"Копировать файлы в буфер"_s, u"Копировать"_s, {QKeySequence(Qt::ControlModifier | Qt::Key_C)},
            &TContainerFrame::CopyToBuffer);
    command(u"PasteAction"_s, u"Вставить файлы из буфера"_s, u"Вставить"_s, {QKeySequence(Qt::ControlModifier | Qt::Key_V)},
            &TContainerFrame::PasteFromBuffer);
    // Clearing is SetMark with fmNone.
    QAction *clearMarks = command(u"ClearMarksAction"_s, u"Очистить метки у выделенных файлов"_s, u"○"_s, {}, nullptr);
    connect(clearMarks, &QAction::triggered, this, [this] { SetMark(fmNone); });
    // Each mark command shows the same sign that the delegate puts before a marked row's number.
    const auto markCommand = [this](const QString &name, const QString &hint, quint8 mark) {
        QAction *a = command(name, hint, MarkIconText(mark), {}, nullptr);
        connect(a, &QAction::triggered, this, [this, mark] { SetMark(mark); });
    };
    markCommand(u"CycleMarkAction"_s, u"Добавить метку зацикливания к выделенному файлу"_s, fmCycle);
    markCommand(u"StopMarkAction"_s, u"Добавить метку остановки-ожидания к выделенному файлу"_s, fmStop);
    markCommand(u"LockMarkAction"_s, u"Добавить метку неразрывной группы к выделенному файлу"_s, fmLock);
    QAction *search = command(u"SearchAction"_s, u"Поиск по названию"_s, u"Поиск"_s, {}, nullptr);
    // Checkable, so toggling it shows or hides the search line.
    search->setCheckable(true);
    command(u"FindNextAction"_s, u"Следующее совпадение"_s, u"»"_s, {QKeySequence(Qt::Key_F3)}, nullptr);
    // F3 continues after the first selected row, unlike typing, which searches from the top.
    connect(Command(u"FindNextAction"_s), &QAction::triggered, this, [this] { FindNext(true); });
    QAction *all = command(u"SelectAllAction"_s, u"Выделить все"_s, u"☑"_s,
                           {QKeySequence(Qt::ControlModifier | Qt::Key_A)}, nullptr);
    QAction *none = command(u"SelectNoneAction"_s, u"Снять выделение"_s, u"☐"_s,
                            {QKeySequence(Qt::ControlModifier | Qt::Key_D)}, nullptr);

    // Three toolbars: adding and removing, order, marks and fades.
    const auto toolbar = [this, layout](const QString &name, const QStringList &names) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setAccessibleName(name);
        bar->setIconSize(QSize(16, 16));
        for (const QString &n : names) {
            if (n.isEmpty()) {
                bar->addSeparator();
                continue;
            }
            QAction *a = Command(n);
            bar->addAction(a);
            // The button has no name of its own: it shows its command's text, so
            // translating the command reaches the button and stays when the command changes.
            if (QWidget *w = bar->widgetForAction(a))
                w->setAccessibleName(a->toolTip());
        }
        // Kept so that applyMode can hide all three bars together.
        m_toolbars.append(bar);
        return bar;
    };
    auto *bars = new QVBoxLayout;
    bars->setSpacing(0);
    auto *secondRow = new QHBoxLayout;
    secondRow->setSpacing(4);
    QToolBar *first = toolbar(u"EditBar"_s, {u"AddFilesAction"_s, u"AddFolderAction"_s, u""_s, u"RemoveAction"_s,
                                             u"DeleteFromDiskAction"_s, u"PurgeMissingAction"_s, u"ClearAction"_s, u""_s,
                                             u"CopyAction"_s, u"PasteAction"_s, u""_s, u"PropertiesAction"_s,
                                             u"ListenAction"_s, u"MeasureAction"_s, u"SaveAction"_s, u"SaveHtmlAction"_s});
    // In InstantPopup mode a press shows the menu under the button without triggering the command,
    // so the button never reaches the viewport-corner popup used for the key.
    if (auto *b = qobject_cast<QToolButton *>(first->widgetForAction(add))) {
        b->setMenu(m_addMenu);
        b->setPopupMode(QToolButton::InstantPopup);
    }
    QToolBar *second = toolbar(u"OrderBar"_s, {u"MoveUpAction"_s, u"MoveDownAction"_s, u"MoveToStartAction"_s,
                                               u"MoveToEndAction"_s, u""_s, u"ShowFirstAction"_s, u"ShowLastAction"_s,
                                               u""_s, u"ShuffleAction"_s, u"SortAction"_s});
    QToolBar *third = toolbar(u"MarkBar"_s, {u"ClearMarksAction"_s, u"CycleMarkAction"_s, u"StopMarkAction"_s,
                                             u"LockMarkAction"_s, u""_s, u"SearchAction"_s});
    // The label has no name of its own. As buddy of FadeTypeBox, NameCaptionLabels can name it
    // "FadeTypeBoxLab".
    auto *fadeLabel = new QLabel(u"Тип фейда:"_s, this);
    m_fadeBox = new QComboBox(this);
    m_fadeBox->setObjectName(u"FadeTypeBox"_s);
    m_fadeBox->setAccessibleName(u"Тип фейда:"_s);
    m_fadeBox->setMinimumContentsLength(12);
    fadeLabel->setBuddy(m_fadeBox);
    third->addSeparator();
    third->addWidget(fadeLabel);
    third->addWidget(m_fadeBox);
    bars->addWidget(first);
    secondRow->addWidget(second);
    secondRow->addWidget(third, 1);
    bars->addLayout(secondRow);
    layout->addLayout(bars);
    // Standard pictures where the style has one; the other commands show their sign.
    const std::pair<const char16_t *, QStyle::StandardPixmap> pictures[] = {
        {u"AddFolderAction", QStyle::SP_FileDialogNewFolder}, {u"DeleteFromDiskAction", QStyle::SP_TrashIcon},
        {u"PropertiesAction", QStyle::SP_FileDialogInfoView}, {u"ListenAction", QStyle::SP_MediaPlay},
        {u"SaveAction", QStyle::SP_DialogSaveButton},         {u"MoveUpAction", QStyle::SP_ArrowUp},
        {u"MoveDownAction", QStyle::SP_ArrowDown},           {u"ShowFirstAction", QStyle::SP_MediaSkipBackward},
        {u"ShowLastAction", QStyle::SP_MediaSkipForward},    {u"MeasureAction", QStyle::SP_BrowserReload},
    };
    // Commands left out of this table keep their text sign as the button face.
    for (const auto &[name, picture] : pictures)
        Command(QString::fromUtf16(name))->setIcon(style()->standardIcon(picture));

    // The search line.
    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(u"SearchBar"_s);
    auto *searchLayout = new QHBoxLayout(m_searchBar);
    searchLayout->setContentsMargins(2, 0, 2, 0);
    // Named through its buddy as "SearchEditLab" when captions are collected.
    auto *searchLabel = new QLabel(u"Поиск по названию"_s, m_searchBar);
    m_searchLine = new QLineEdit(m_searchBar);
    m_searchLine->setObjectName(u"SearchEdit"_s);
    m_searchLine->setAccessibleName(u"Поиск по названию"_s);
    searchLabel->setBuddy(m_searchLine);
    auto *next = new QToolButton(m_searchBar);
    next->setObjectName(u"FindNextButton"_s);
    // Because this button has a name, the window-text collector translates the FindNext command
    // through the button rather than as a command.
    next->setDefaultAction(Command(u"FindNextAction"_s));
    next->setAccessibleName(u"Следующее совпадение"_s);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_searchLine, 1);
    searchLayout->addWidget(next);
    // Hidden until the search command is checked.
    m_searchBar->hide();
    layout->addWidget(m_searchBar);
    connect(search, &QAction::toggled, this, [this](bool on) {
        m_searchBar->setVisible(on);
        if (on)
            m_searchLine->setFocus();
    });
    // Each edit restarts the search from row 0, so the first match anywhere gets selected.
    connect(m_searchLine, &QLineEdit::textChanged, this, [this] { FindNext(false); });

    // The list.
    m_view = new TFileListView(this);
    m_view->setObjectName(u"FileView"_s);
    m_view->setAccessibleName(u"Список файлов"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TFileRowDelegate(m_view));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->header()->setStretchLastSection(false);
    // Only the title column stretches; the others keep the widths set here or loaded later.
    m_view->header()->setSectionResizeMode(TFileListModel::ColTitle, QHeaderView::Stretch);
    m_view->setColumnWidth(TFileListModel::ColNumber, 50);
    m_view->setColumnWidth(TFileListModel::ColText, 20);
    m_view->setColumnWidth(TFileListModel::ColStart, 80);
    m_view->setColumnWidth(TFileListModel::ColEnd, 80);
    m_view->setColumnWidth(TFileListModel::ColTime, 80);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view); // a host focusing the frame puts the keys on the list
    // The keys belong to the list: typed into the search line, Delete or Ctrl+V
    // must edit the text, not the list. Only "next match" works from both.
    for (QAction *a : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (a->shortcuts().isEmpty())
            continue;
        if (a == Command(u"FindNextAction"_s)) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        } else {
            a->setShortcutContext(Qt::WidgetShortcut);
            m_view->addAction(a);
        }
    }
    // Dropped files use the frame's temporary folder if set, otherwise the environment's.
    connect(m_view, &TFileListView::FilesDropped, this, [this](const QStringList &paths, int row) {
        syncEnvironment();
        // The guard lives until the end of the handler, covering the whole addition.
        const TBusyFrame busy(this);
        const TAddResult r = m_model->AddPaths(paths, row, *m_ui,
                                               m_tempFolder.isEmpty() ? Environment().TempFolder : m_tempFolder);
        if (r.FirstRow >= 0)
            selectAndShow({r.FirstRow});
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu opens only when the current mode allows a context menu.
        if (m_model->Mode().ContextMenu && m_contextMenu)
            m_contextMenu->popup(m_view->viewport()->mapToGlobal(pos));
    });
    // A double click follows the same rule as the command, so it does nothing where Properties is
    // disabled.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] {
        if (Command(u"PropertiesAction"_s)->isEnabled())
            Properties();
    });
    // The selection drives which commands are enabled, the selected-length total and the fade
    // shown in the box.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        updateTotals();
        showFadeOfCurrent();
    });
    connect(all, &QAction::triggered, m_view, &QAbstractItemView::selectAll);
    connect(none, &QAction::triggered, m_view, &QAbstractItemView::clearSelection);

    // Totals below the list.
    m_totals = new QLabel(this);
    m_totals->setObjectName(u"TotalsLabel"_s);
    // Marked as computed so that the window-text collector never offers its text for translation.
    m_totals->setProperty("spotrelComputedText", true);
    m_totals->setAccessibleName(u"Итоги списка"_s);
    m_totals->setProperty("spotrelComputedText", true); // lengths and a count
    layout->addWidget(m_totals);

    // The context menu holds every command.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(u"ContextMenu"_s);
    // The submenu shares the add menu's QAction objects, so both menus run the same entries.
    QMenu *addSub = m_contextMenu->addMenu(u"Добавить файлы в список"_s);
    addSub->setObjectName(u"ContextAddMenu"_s);
    addSub->addActions(m_addMenu->actions());
    for (const QString &n : {u"AddFolderAction"_s, u""_s, u"RemoveAction"_s, u"DeleteFromDiskAction"_s,
                             u"PurgeMissingAction"_s, u"ClearAction"_s, u""_s, u"PropertiesAction"_s,
                             u"ListenAction"_s, u""_s, u"MoveUpAction"_s, u"MoveDownAction"_s,
                             u"MoveToStartAction"_s, u"MoveToEndAction"_s, u"ShowFirstAction"_s, u"ShowLastAction"_s,
                             u""_s, u"ShuffleAction"_s, u"SortAction"_s, u"MeasureAction"_s, u""_s, u"SaveAction"_s,
                             u"SaveHtmlAction"_s, u""_s, u"CopyAction"_s, u"PasteAction"_s, u""_s,
                             u"ClearMarksAction"_s, u"CycleMarkAction"_s, u"StopMarkAction"_s, u"LockMarkAction"_s,
                             u""_s, u"SearchAction"_s, u"SelectAllAction"_s, u"SelectNoneAction"_s}) {
        if (n.isEmpty()) {
            m_contextMenu->addSeparator();
            continue;
        }
        // Each item is a separate action with its own name. "RemoveAction" minus its six-letter
        // suffix gives "ContextRemoveItem".
        QAction *a = Command(n);
        // The menu names each command by its hint; the buttons keep their short signs.
        auto *item = m_contextMenu->addAction(a->toolTip());
        // Named once here, so that every window holding a frame can translate it.
        item->setObjectName(u"Context"_s + n.chopped(6) + u"Item"_s);
        // The shortcuts show in the menu as hints, while the frame's own commands handle the keys.
        item->setShortcuts(a->shortcuts());
        item->setShortcutContext(Qt::WidgetShortcut); // the frame's own actions take the keys
        item->setCheckable(a->isCheckable());
        // Triggering the item triggers the command, so the command's guard and slot decide what
        // happens.
        connect(item, &QAction::triggered, a, &QAction::trigger);
        // Whenever the command changes, the item copies its enabled, visible and checked state.
        connect(a, &QAction::changed, item, [item, a] {
            item->setEnabled(a->isEnabled());
            item->setVisible(a->isVisible());
            item->setChecked(a->isChecked());
        });
    }

    // activated fires only for a user's choice, not for the programmatic changes in fillFadeBox
    // and showFadeOfCurrent. An editable list applies the fade to the selected rows; otherwise the
    // choice sets the default fade.
    connect(m_fadeBox, &QComboBox::activated, this, [this](int index) {
        const QString name = m_fadeBox->itemData(index).toString();
        if (m_model->Mode().Editable)
            m_model->ApplyFade(SelectedRows(), name);
        else
            m_model->SetDefaultFadeType(name);
    });
    // Model changes are passed on as the frame's own Changed signal.
    connect(m_model, &TFileListModel::Changed, this, [this] {
        updateActions();
        updateTotals();
        emit Changed();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateActions();
        updateTotals();
    });
    // The buffer is one shared instance, so copying in any frame updates Paste in every frame.
    connect(&TFileBuffer::Instance(), &TFileBuffer::Changed, this, [this] { updateActions(); });
}

// ---------------------------------------------------------------- binding

void TContainerFrame::ShowList(const TFileArray &files, const QString &modeName)
{
    // An unknown name is reported with the name itself as the warning text, and the list is still
    // shown with the mode returned for it.
    bool known = false;
    TContainerShowMode mode = ContainerShowMode(modeName, &known);
    if (!known)
        m_ui->Inform(modeName, TMessageKind::Warning);
    mode.AllowDiskDelete = Environment().AllowDiskDelete;
    ShowList(files, mode);
}

void TContainerFrame::ShowList(const TFileArray &files, const TContainerShowMode &mode)
{
    syncEnvironment();
    m_model->ShowList(files, mode);
    applyMode();
}

void TContainerFrame::SetFiles(const TFileArray &files)
{
    syncEnvironment();
    // Keeps the current mode and only replaces the files.
    m_model->ShowList(files, m_model->Mode());
    applyMode();
}

const TFileArray &TContainerFrame::Files() const
{
    return m_model->Files();
}

// A list that is not editable, or a read-only frame, returns a default TAddResult and inserts
// nothing.
TAddResult TContainerFrame::InsertFiles(const TFileArray &entries, int position)
{
    if (!m_model->Mode().Editable || m_readOnly)
        return {};
    syncEnvironment();
    const TBusyFrame busy(this);
    const TAddResult r = m_model->InsertFiles(entries, position, *m_ui);
    if (r.FirstRow >= 0)
        selectAndShow({r.FirstRow});
    return r;
}

void TContainerFrame::SetReadOnly(bool readOnly)
{
    // Read-only works on top of the mode: every "editable" check requires both Editable and not
    // read-only.
    m_readOnly = readOnly;
    applyMode();
}

bool TContainerFrame::ReadOnly() const
{
    return m_readOnly;
}

const TContainerShowMode &TContainerFrame::Mode() const
{
    return m_model->Mode();
}

void TContainerFrame::SetDefaultFadeType(const QString &name)
{
    m_model->SetDefaultFadeType(name);
    fillFadeBox();
}

void TContainerFrame::SetFadeTypes(const TFileArray &types)
{
    // From now on syncEnvironment leaves the fade types alone. An empty array means the default
    // fade types.
    m_ownFadeTypes = true;
    m_model->SetFadeTypes(types.isEmpty() ? DefaultFadeTypes() : types);
    fillFadeBox();
}

void TContainerFrame::syncEnvironment()
{
    const TContainerEnvironment env = Environment();
    // The environment supplies fade types only while the frame has none of its own, and only when
    // it has any.
    if (!m_ownFadeTypes && !env.FadeTypes.isEmpty())
        m_model->SetFadeTypes(env.FadeTypes);
    m_model->SetTimeTableRoot(env.TimeTableRoot);
}

void TContainerFrame::SetAllowDiskDelete(bool allow)
{
    // The mode is copied, changed in one field and set back.
    TContainerShowMode mode = m_model->Mode();
    mode.AllowDiskDelete = allow;
    m_model->SetMode(mode);
    updateActions();
}

void TContainerFrame::SetCopyPasteShown(bool shown)
{
    m_copyPasteShown = shown;
    updateActions();
}

bool TContainerFrame::Modified() const
{
    return m_model->Modified();
}

void TContainerFrame::SetModified(bool modified)
{
    m_model->SetModified(modified);
}

void TContainerFrame::SetTempFolder(const QString &folder)
{
    m_tempFolder = folder;
}

void TContainerFrame::SetExternalPlayer(const QString &program)
{
    m_externalPlayer = program;
}

void TContainerFrame::SetLastFolder(const QString &folder, int filterIndex)
{
    m_lastFolder = folder;
    m_lastFilter = filterIndex;
}

void TContainerFrame::SetColumnStore(const QString &iniFile, const QString &section)
{
    m_columnFile = iniFile;
    m_columnSection = section;
    loadColumns();
}

void TContainerFrame::SetInteraction(TUserInteraction *ui)
{
    // Null goes back to the frame's own interaction.
    m_ui = ui ? ui : m_ownUi.get();
}

TUserInteraction &TContainerFrame::Interaction() const
{
    return *m_ui;
}

void TContainerFrame::SetPropertiesHook(TPropertiesHook hook)
{
    m_properties = std::move(hook);
    updateActions();
}

void TContainerFrame::SetDefaultPropertiesHook(TPropertiesHook hook)
{
    DefaultPropertiesHook() = std::move(hook);
}

void TContainerFrame::SetEnvironment(std::function<TContainerEnvironment()> provider)
{
    EnvironmentProvider() = std::move(provider);
}

TContainerEnvironment TContainerFrame::Environment()
{
    const auto &provider = EnvironmentProvider();
    return provider ? provider() : TContainerEnvironment();
}

void TContainerFrame::SetChooseFiles(TChooseFiles chooser)
{
    m_chooseFiles = std::move(chooser);
}

void TContainerFrame::SetChooseFolder(TChooseFolder chooser)
{
    m_chooseFolder = std::move(chooser);
}

void TContainerFrame::SetChooseSaveFile(TChooseSaveFile chooser)
{
    m_chooseSaveFile = std::move(chooser);
}

QList<int> TContainerFrame::SelectedRows() const
{
    // selectedRows gives one index per fully selected row. Sorting puts the lowest first and the
    // highest last, which Move, Listen and Properties rely on.
    QList<int> rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TContainerFrame::SelectRows(const QList<int> &rows)
{
    QItemSelection selection;
    // A selection spanning every column matches the view's row selection.
    const int last = m_model->columnCount() - 1;
    // Rows outside the model are skipped silently.
    for (int r : rows)
        if (r >= 0 && r < m_model->rowCount())
            selection.select(m_model->index(r, 0), m_model->index(r, last));
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current index is moved to the first row without changing the selection that was just
    // made.
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < m_model->rowCount())
        m_view->selectionModel()->setCurrentIndex(m_model->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

QAction *TContainerFrame::Command(const QString &name) const
{
    // Only direct children are searched, so menu entries, which are children of their menus, never
    // match a command name.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------- state

void TContainerFrame::applyMode()
{
    const TContainerShowMode &mode = m_model->Mode();
    for (QToolBar *bar : std::as_const(m_toolbars))
        bar->setVisible(mode.ShowToolbars);
    for (int c = 0; c < TFileListModel::ColCount; ++c)
        m_view->setColumnHidden(c, !m_model->ColumnShown(c));
    const bool editable = mode.Editable && !m_readOnly;
    m_view->setAcceptDrops(editable);
    // Drops arrive at the viewport, so it must accept them as well as the view.
    m_view->viewport()->setAcceptDrops(editable);
    fillFadeBox();
    updateActions();
    updateTotals();
}

void TContainerFrame::updateActions()
{
    // set() hides and disables together; a hidden command is always disabled as well.
    const TContainerShowMode &mode = m_model->Mode();
    const bool editable = mode.Editable && !m_readOnly;
    const bool any = m_model->rowCount() > 0;
    const QList<int> rows = SelectedRows();
    const bool selected = !rows.isEmpty();
    const auto set = [this](const QString &name, bool enabled, bool visible = true) {
        QAction *a = Command(name);
        a->setVisible(visible);
        a->setEnabled(enabled && visible);
    };
    set(u"AddFilesAction"_s, editable);
    set(u"AddFolderAction"_s, editable);
    set(u"RemoveAction"_s, editable && selected);
    set(u"DeleteFromDiskAction"_s, editable && selected && mode.AllowDiskDelete, mode.AllowDiskDelete);
    set(u"PurgeMissingAction"_s, editable && any && mode.AllowDiskDelete, mode.AllowDiskDelete);
    set(u"ClearAction"_s, editable && any);
    set(u"PropertiesAction"_s,
        editable && rows.size() == 1 && (m_properties || DefaultPropertiesHook()));
    set(u"ListenAction"_s, selected && !m_model->At(rows.first()).Path.isEmpty());
    set(u"MoveUpAction"_s, editable && selected && rows.first() > 0);
    set(u"MoveDownAction"_s, editable && selected && rows.last() < m_model->rowCount() - 1);
    set(u"MoveToStartAction"_s, editable && selected);
    set(u"MoveToEndAction"_s, editable && selected);
    set(u"ShowFirstAction"_s, true);
    set(u"ShowLastAction"_s, true);
    set(u"ShuffleAction"_s, editable && m_model->rowCount() > 1);
    set(u"SortAction"_s, editable && m_model->rowCount() > 1);
    set(u"MeasureAction"_s, editable && any);
    set(u"SaveAction"_s, true);
    set(u"SaveHtmlAction"_s, any);
    // Copy and Paste are shown only when both the mode and the host allow them.
    const bool copyPaste = mode.CopyPaste && m_copyPasteShown;
    set(u"CopyAction"_s, selected, copyPaste);
    set(u"PasteAction"_s, editable && !TFileBuffer::Instance().Files().isEmpty(), copyPaste);
    for (const QString &n : {u"ClearMarksAction"_s, u"CycleMarkAction"_s, u"StopMarkAction"_s, u"LockMarkAction"_s})
        set(n, editable && selected);
    set(u"SearchAction"_s, true);
    set(u"FindNextAction"_s, any);
    set(u"SelectAllAction"_s, any);
    set(u"SelectNoneAction"_s, any);
    m_fadeBox->setEnabled(editable);
}

void TContainerFrame::updateTotals()
{
    const QList<int> rows = SelectedRows();
    // Gives three values to the format: the whole list's length, the selected rows' length and the
    // number of rows.
    m_totals->setText(TranslateFormat(u"FileListTotals", {DurationText(m_model->TotalLength(), 1),
                                                          DurationText(m_model->LengthOf(rows), 1),
                                                          m_model->rowCount()}));
}

void TContainerFrame::fillFadeBox()
{
    // Blocks the box's signals while it is refilled.
    const QSignalBlocker block(m_fadeBox);
    m_fadeBox->clear();
    // Box index 0 is "Personal"; fade type i sits at index i + 1, with type 0 shown as "Default"
    // and carrying empty data. With types [default, "Soft", "Hard"] and default "Hard",
    // FindFadeType gives 2 and index 3 is selected.
    m_fadeBox->addItem(Translate(u"Personal"), kPersonalFadeType.toString());
    const TFileArray &types = m_model->FadeTypes();
    for (qsizetype i = 0; i < types.size(); ++i)
        m_fadeBox->addItem(i == 0 ? Translate(u"Default") : types[i].FilePropType, i == 0 ? QString() : types[i].FilePropType);
    // A result of -1 selects index 0, "Personal".
    const int fade = FindFadeType(types, m_model->Mode().DefaultFadeType);
    m_fadeBox->setCurrentIndex(fade + 1);
}

void TContainerFrame::showFadeOfCurrent()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // Only the first selected row's fade is shown.
    const int fade = FindFadeType(m_model->FadeTypes(), m_model->At(rows.first()).FilePropType);
    const QSignalBlocker block(m_fadeBox);
    m_fadeBox->setCurrentIndex(fade + 1);
}

void TContainerFrame::selectAndShow(const QList<int> &rows)
{
    SelectRows(rows);
    // Scrolls only when the first row exists.
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < m_model->rowCount())
        m_view->scrollTo(m_model->index(rows.first(), 0));
    updateActions();
    updateTotals();
}

// Starts from the current widths, so any width the file lacks stays as it is. Zero widths and the
// stretched title column are never applied.
void TContainerFrame::loadColumns()
{
    if (m_columnFile.isEmpty() || m_columnSection.isEmpty())
        return;
    QList<int> widths;
    for (int c = 0; c < TFileListModel::ColCount; ++c)
        widths.append(m_view->columnWidth(c));
    LoadListWidths(m_columnFile, m_columnSection, widths);
    for (int c = 0; c < TFileListModel::ColCount; ++c)
        if (c != TFileListModel::ColTitle && widths[c] > 0)
            m_view->setColumnWidth(c, widths[c]);
}

void TContainerFrame::saveColumns()
{
    if (m_columnFile.isEmpty() || m_columnSection.isEmpty())
        return;
    QList<int> widths;
    for (int c = 0; c < TFileListModel::ColCount; ++c)
        widths.append(m_view->columnWidth(c));
    SaveListWidths(m_columnFile, m_columnSection, widths);
}

// ---------------------------------------------------------------- commands

void TContainerFrame::AddFiles(int where)
{
    if (!m_model->Mode().Editable || m_readOnly)
        return;
    QStringList paths;
    // A host or test can supply the chooser instead of the file dialog.
    if (m_chooseFiles) {
        paths = m_chooseFiles(this);
    } else {
        QStringList filters;
        for (const TFileFilter &f : OpenListFilters())
            filters.append(f.Caption + u" ("_s + f.Patterns.join(u' ') + u')');
        // QList::value gives an empty filter when the remembered index is out of range.
        QString chosenFilter = filters.value(m_lastFilter);
        paths = QFileDialog::getOpenFileNames(this, Translate(u"FileListAddDialog"), m_lastFolder,
                                              filters.join(u";;"_s), &chosenFilter);
        if (!paths.isEmpty()) {
            m_lastFolder = QFileInfo(paths.first()).absolutePath();
            // A filter not found in the list gives -1, which is stored as 0.
            m_lastFilter = std::max<int>(0, int(filters.indexOf(chosenFilter)));
        }
    }
    if (paths.isEmpty())
        return;
    int position = -1;
    const QList<int> rows = SelectedRows();
    // 0 (or any other number) appends with -1, 1 inserts at 0, and 2 inserts after the last
    // selected row. With nothing selected, 2 also appends.
    if (where == 1)
        position = 0;
    else if (where == 2 && !rows.isEmpty())
        position = rows.last() + 1;
    syncEnvironment();
    const TBusyFrame busy(this);
    const TAddResult r = m_model->AddPaths(paths, position, *m_ui);
    if (r.FirstRow >= 0)
        selectAndShow({r.FirstRow});
}

void TContainerFrame::AddFolder()
{
    if (!m_model->Mode().Editable || m_readOnly)
        return;
    std::pair<QString, bool> chosen;
    if (m_chooseFolder) {
        chosen = m_chooseFolder(this);
    } else {
        // A modal dialog on the stack; its remembered choices survive it.
        TAddFolder dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = {dialog.Folder(), dialog.Recurse()};
    }
    // An empty folder, including one from a custom chooser, cancels the addition.
    if (chosen.first.isEmpty())
        return;
    syncEnvironment();
    const TBusyFrame busy(this);
    const TAddResult r = m_model->AddFolder(chosen.first, chosen.second, *m_ui);
    if (r.FirstRow >= 0)
        selectAndShow({r.FirstRow});
}

void TContainerFrame::RemoveSelected()
{
    // Each command slot checks its own command's enabled state, so keys, menus and direct calls
    // all follow the rules of updateActions.
    if (!Command(u"RemoveAction"_s)->isEnabled())
        return;
    const QList<int> rows = SelectedRows();
    m_model->RemoveRows(rows);
    const int n = m_model->rowCount();
    // The selection moves to the old first position, clamped to the list. Removing rows 3 to 5 of
    // 10 leaves 7 rows and selects row 3.
    if (n > 0)
        selectAndShow({std::min(rows.first(), n - 1)});
}

void TContainerFrame::DeleteSelectedFromDisk()
{
    if (!Command(u"DeleteFromDiskAction"_s)->isEnabled())
        return;
    const QList<int> rows = SelectedRows();
    // The selection moves only when the deletion reports success and rows remain.
    if (m_model->DeleteFromDisk(rows, *m_ui) && m_model->rowCount() > 0)
        selectAndShow({std::min(rows.first(), m_model->rowCount() - 1)});
}

void TContainerFrame::PurgeMissing()
{
    if (Command(u"PurgeMissingAction"_s)->isEnabled())
        m_model->PurgeMissing();
}

void TContainerFrame::ClearList()
{
    if (Command(u"ClearAction"_s)->isEnabled())
        m_model->Clear(*m_ui);
}

void TContainerFrame::Properties()
{
    if (!Command(u"PropertiesAction"_s)->isEnabled())
        return;
    // The enabled state guarantees exactly one selected row.
    const int row = SelectedRows().first();
    // The frame's own hook wins over the default one.
    const TPropertiesHook &hook = m_properties ? m_properties : DefaultPropertiesHook();
    // An empty result means the entry stays as it was.
    const std::optional<TFileItem> changed = hook(this, m_model->At(row));
    if (changed) {
        m_model->ReplaceEntry(row, *changed);
        selectAndShow({row});
    }
}

void TContainerFrame::Listen()
{
    if (!Command(u"ListenAction"_s)->isEnabled())
        return;
    const TFileItem &entry = m_model->At(SelectedRows().first());
    const QString player = m_externalPlayer.isEmpty() ? Environment().ExternalPlayer : m_externalPlayer;
    // An external player runs only when its path names an existing file. Otherwise the built-in
    // preview opens.
    if (!player.isEmpty() && QFileInfo(player).isFile()) {
        QProcess::startDetached(player, {QDir::toNativeSeparators(entry.Path)});
        return;
    }
    OpenPreview(entry, false, nullptr, window(), m_ui);
}

void TContainerFrame::MoveUp()
{
    // The model returns the rows' new positions, which become the selection.
    if (Command(u"MoveUpAction"_s)->isEnabled())
        selectAndShow(m_model->MoveUp(SelectedRows()));
}

void TContainerFrame::MoveDown()
{
    if (Command(u"MoveDownAction"_s)->isEnabled()) {
        const QList<int> moved = m_model->MoveDown(SelectedRows());
        SelectRows(moved);
        // Moving down, the view follows the last moved row.
        if (!moved.isEmpty())
            m_view->scrollTo(m_model->index(moved.last(), 0));
    }
}

void TContainerFrame::MoveToStart()
{
    if (Command(u"MoveToStartAction"_s)->isEnabled()) {
        SelectRows(m_model->MoveToStart(SelectedRows()));
        // ShowFirst then selects and scrolls to row 0.
        ShowFirst();
    }
}

void TContainerFrame::MoveToEnd()
{
    if (Command(u"MoveToEndAction"_s)->isEnabled()) {
        const QList<int> moved = m_model->MoveToEnd(SelectedRows());
        SelectRows(moved);
        // The moved rows end the list, so the view jumps to the bottom.
        m_view->scrollToBottom();
    }
}

void TContainerFrame::ShowFirst()
{
    if (m_model->rowCount() > 0)
        selectAndShow({0});
}

void TContainerFrame::ShowLast()
{
    if (m_model->rowCount() > 0)
        selectAndShow({m_model->rowCount() - 1});
}

void TContainerFrame::Shuffle()
{
    if (Command(u"ShuffleAction"_s)->isEnabled())
        m_model->Shuffle();
}

void TContainerFrame::SortTitles()
{
    if (Command(u"SortAction"_s)->isEnabled())
        m_model->SortTitles();
}

void TContainerFrame::Remeasure()
{
    if (!Command(u"MeasureAction"_s)->isEnabled())
        return;
    // The selection is kept by row numbers and restored after measuring.
    const QList<int> rows = SelectedRows();
    {
        // The inner block re-enables the window before the selection is restored.
        const TBusyFrame busy(this);
        m_model->Remeasure(*m_ui);
    }
    SelectRows(rows);
}

void TContainerFrame::SaveList()
{
    // Saving has no enabled check, since its command is always enabled. A custom chooser is told
    // false here and true for HTML.
    QString file;
    if (m_chooseSaveFile) {
        file = m_chooseSaveFile(this, false);
    } else {
        QStringList filters;
        for (const TFileFilter &f : SaveListFilters())
            filters.append(f.Caption + u" ("_s + f.Patterns.join(u' ') + u')');
        QString chosen;
        file = QFileDialog::getSaveFileName(this, Translate(u"FileListSaveDialog"), m_lastFolder, filters.join(u";;"_s), &chosen);
        // A name typed without extension takes the chosen filter's.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += chosen.contains(u"*.pro"_s) ? u".pro"_s : u".m3u"_s;
    }
    if (file.isEmpty())
        return;
    QString error;
    // The message shown is the error text returned by SaveFileList.
    if (!SaveFileList(file, m_model->Files(), &error))
        m_ui->Inform(error, TMessageKind::Error);
}

void TContainerFrame::SaveHtml()
{
    if (!Command(u"SaveHtmlAction"_s)->isEnabled())
        return;
    QString file;
    if (m_chooseSaveFile)
        file = m_chooseSaveFile(this, true);
    else
        file = QFileDialog::getSaveFileName(this, Translate(u"FileListHtmlDialog"), m_lastFolder,
                                            u"HTML (*.htm *.html)"_s);
    if (file.isEmpty())
        return;
    QString error;
    if (!ExportListHtml(file, m_model->Files(), DurationText(m_model->TotalLength(), 1), nullptr, &error))
        m_ui->Inform(error, TMessageKind::Error);
}

void TContainerFrame::CopyToBuffer()
{
    // The selected entries replace the shared buffer's content.
    if (Command(u"CopyAction"_s)->isEnabled())
        TFileBuffer::Instance().SetFiles(m_model->Entries(SelectedRows()));
}

void TContainerFrame::PasteFromBuffer()
{
    if (!Command(u"PasteAction"_s)->isEnabled())
        return;
    const QList<int> rows = SelectedRows();
    syncEnvironment();
    const TBusyFrame busy(this);
    // Pasted files go before the first selected row, or with -1 when nothing is selected.
    const TAddResult r = m_model->InsertFiles(TFileBuffer::Instance().Files(), rows.isEmpty() ? -1 : rows.first(), *m_ui);
    if (r.FirstRow >= 0)
        selectAndShow({r.FirstRow});
}

void TContainerFrame::SetMark(quint8 mark)
{
    // All four mark commands share one enabled rule (editable and selected), so checking the
    // clearing command covers every mark.
    if (!Command(u"ClearMarksAction"_s)->isEnabled())
        return;
    const QList<int> rows = SelectedRows();
    // fmNone clears the marks; any other mark is toggled on the selected rows.
    if (mark == fmNone)
        m_model->ClearMarks(rows);
    else
        m_model->ToggleMark(rows, mark);
    // The same row numbers are selected again after the model's change.
    SelectRows(rows);
}

void TContainerFrame::FindNext(bool fromSelection)
{
    const QList<int> rows = SelectedRows();
    // With the selection's first row at 4, F3 searches from row 5; typing always searches from row
    // 0.
    const int from = fromSelection && !rows.isEmpty() ? rows.first() + 1 : 0;
    const int found = m_model->FindTitle(m_searchLine->text(), from);
    // No match leaves the selection as it was.
    if (found >= 0)
        selectAndShow({found});
}

} // namespace spotrel
