// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/refdialogs/columnsset.h"

#include "ui/refdialogs/refdialogs.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace spotrel {

// Works on copies of both arrays, so the caller's set is untouched until it reads Set() after OK.
TColumnsSet::TColumnsSet(const TColumnIDRecArray &catalogue, const TColumnIDRecArray &set, QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue), m_set(set)
{
    setObjectName(QStringLiteral("ColumnsSet"));
    setWindowTitle(QStringLiteral("Настройка колонок"));

    auto *fieldsLabel = new QLabel(QStringLiteral("Все поля"));
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_fields->setAccessibleName(fieldsLabel->text());
    fieldsLabel->setBuddy(m_fields);
    for (const TColumnIDRec &c : m_catalogue)
        m_fields->addItem(c.Caption);
    // Every catalogue column visible at once: the dialog's height follows the catalogue.
    const int rowHeight = m_fields->fontMetrics().height() + 4;
    // With a 14-pixel font each row is 18 pixels, so 10 catalogue columns ask for 180 pixels, plus
    // both frames, plus 4.
    m_fields->setMinimumHeight(rowHeight * int(m_catalogue.size()) + 2 * m_fields->frameWidth() + 4);
    m_fields->setMinimumWidth(170);

    auto *setLabel = new QLabel(QStringLiteral("Выбранные поля"));
    m_setList = new QTreeWidget;
    m_setList->setObjectName(QStringLiteral("SetList"));
    m_setList->setAccessibleName(setLabel->text());
    setLabel->setBuddy(m_setList);
    m_setList->setRootIsDecorated(false);
    m_setList->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Выбранные поля"), QStringLiteral("Ширина")});
    m_setList->header()->resizeSection(0, 40);
    m_setList->header()->resizeSection(1, 170);
    m_setList->header()->resizeSection(2, 60);
    m_setList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_setList->setMinimumWidth(320);

    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_fields),
                                    static_cast<QAbstractItemView *>(m_setList)}) {
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        // Both the viewport and the view are filtered: drag and drop events arrive at the
        // viewport, key presses at the view itself.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

    // Each button's caption, object name and command. Button() and the tab order below find
    // buttons by that name, so the names must stay unique.
    struct Command
    {
        const char16_t *caption;
        const char16_t *name;
        void (TColumnsSet::*run)();
    };
    // Up and Down have no command here because MoveSelected needs a step; they are connected by
    // lambdas after the loop.
    const Command commands[] = {
        {u"Добавить поле", u"AddBut", &TColumnsSet::AddSelected},
        {u"Добавить все поля", u"AddAllBut", &TColumnsSet::AddAll},
        {u"Удалить поле", u"DelBut", &TColumnsSet::RemoveSelected},
        {u"Удалить все поля", u"DelAllBut", &TColumnsSet::RemoveAll},
        {u"Переместить поле вверх", u"UpBut", nullptr},
        {u"Переместить поле вниз", u"DownBut", nullptr},
        {u"Свойства", u"PropBut", &TColumnsSet::EditSelected},
    };
    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(fieldsLabel->sizeHint().height());
    for (const Command &c : commands) {
        auto *button = new QPushButton(QString::fromUtf16(c.caption), this);
        button->setObjectName(QString::fromUtf16(c.name));
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        if (c.run)
            connect(button, &QPushButton::clicked, this, c.run);
        buttons->addWidget(button);
    }
    connect(Button(QStringLiteral("UpBut")), &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(Button(QStringLiteral("DownBut")), &QPushButton::clicked, this, [this] { MoveSelected(1); });
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(fieldsLabel);
    left->addWidget(m_fields, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(setLabel);
    right->addWidget(m_setList, 1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(buttons);
    lists->addLayout(right, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("CancelBut"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    // Reading order: the catalogue, the buttons between the lists, the set, OK, Cancel.
    QWidget *previous = m_fields;
    // Walks the same table, so the tab order follows the button column from top to bottom.
    for (const Command &c : commands) {
        QWidget *button = Button(QString::fromUtf16(c.name));
        setTabOrder(previous, button);
        previous = button;
    }
    setTabOrder(previous, m_setList);
    setTabOrder(m_setList, ok);
    setTabOrder(ok, cancel);

    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(m_setList, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    // Makes the first set row and the first catalogue field current when they exist, so Add and
    // the set commands have a target straight away.
    fillSet(m_set.isEmpty() ? -1 : 0);
    if (!m_catalogue.isEmpty())
        m_fields->setCurrentRow(0);
}

QPushButton *TColumnsSet::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

void TColumnsSet::fillSet(qsizetype select)
{
    // Rebuilds every row from m_set, numbered from 1. A select outside 0..size-1, such as -1,
    // leaves no row current.
    m_setList->clear();
    for (qsizetype i = 0; i < m_set.size(); ++i) {
        const TColumnIDRec &c = m_set.at(i);
        new QTreeWidgetItem(m_setList, {QString::number(i + 1), c.Caption, QString::number(c.Width)});
    }
    if (select >= 0 && select < m_set.size())
        m_setList->setCurrentItem(m_setList->topLevelItem(int(select)));
}

int TColumnsSet::selectedRow() const
{
    // A current item that the user has deselected counts as no selection, which is -1.
    QTreeWidgetItem *item = m_setList->currentItem();
    return item && item->isSelected() ? m_setList->indexOfTopLevelItem(item) : -1;
}

void TColumnsSet::AddSelected()
{
    const int field = m_fields->currentRow();
    if (field < 0 || field >= m_catalogue.size())
        return;
    // A negative result from InsertColumn means nothing was inserted, so the list is left alone.
    // Otherwise the new row takes its caption from the catalogue and becomes current.
    const qsizetype row = InsertColumn(m_set, m_catalogue.at(field).Id, selectedRow());
    if (row >= 0) {
        m_set[row].Caption = m_catalogue.at(field).Caption;
        fillSet(row);
    }
}

void TColumnsSet::AddAll()
{
    const qsizetype before = m_set.size();
    // Only rows from the old size onward get catalogue captions, matched by Id; rows already in
    // the set keep theirs. The selected row stays selected after the rebuild.
    if (AddAllColumns(m_set) > 0) {
        for (qsizetype i = before; i < m_set.size(); ++i)
            for (const TColumnIDRec &c : m_catalogue)
                if (c.Id == m_set.at(i).Id)
                    m_set[i].Caption = c.Caption;
        fillSet(selectedRow());
    }
}

void TColumnsSet::RemoveSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The list is rebuilt with the row that RemoveColumn returns as the current one.
    fillSet(RemoveColumn(m_set, row));
}

void TColumnsSet::RemoveAll()
{
    m_set.clear();
    fillSet(-1);
}

void TColumnsSet::MoveSelected(int delta)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    fillSet(MoveColumn(m_set, row, delta));
}

void TColumnsSet::EditSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Edits a copy, so a cancelled properties dialog leaves the row as it was.
    TColumnIDRec column = m_set.at(row);
    if (EditColumn(this, column)) {
        m_set[row] = column;
        fillSet(row);
    }
}

void TColumnsSet::DropField(int catalogueRow, int row)
{
    if (catalogueRow < 0 || catalogueRow >= m_catalogue.size())
        return;
    // The new column goes after the row above the drop target. Dropping on row 3 inserts after row
    // 2, and dropping below the last row (-1) inserts after the last. Dropping on row 0 gives -1,
    // which is passed on as -2.
    const qsizetype after = row < 0 ? m_set.size() - 1 : row - 1;
    const qsizetype at = InsertColumn(m_set, m_catalogue.at(catalogueRow).Id, after < 0 ? -2 : after);
    if (at < 0)
        return;
    m_set[at].Caption = m_catalogue.at(catalogueRow).Caption;
    // Dropped on the first row: the new column goes before it.
    if (after < 0 && at != 0)
        m_set.move(at, 0);
    // When after is below zero the new column now sits at row 0, so that row is selected.
    fillSet(after < 0 ? 0 : at);
}

void TColumnsSet::MoveSelectedTo(int row)
{
    qsizetype from = selectedRow();
    if (from < 0)
        return;
    // A drop below the rows, or on a row out of range, sends the column to the last row.
    if (row < 0 || row >= m_set.size())
        row = int(m_set.size()) - 1;
    // Moves one step at a time toward the target: going from row 1 to row 3 takes two steps of +1.
    // If MoveColumn returns the same row, the column can go no further and the loop stops.
    while (from != row) {
        const qsizetype next = MoveColumn(m_set, from, row < from ? -1 : 1);
        if (next == from)
            break;
        from = next;
    }
    fillSet(from);
}

bool TColumnsSet::eventFilter(QObject *watched, QEvent *event)
{
    const bool onSet = watched == m_setList || watched == m_setList->viewport();
    const bool onFields = watched == m_fields || watched == m_fields->viewport();
    // Delete in the set list removes the selected row, and the key goes no further.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && onSet) {
        RemoveSelected();
        return true;
    }
    // Drags that start in either list are accepted as moves wherever the filter watches. Drags
    // from anywhere else fall through to the views' own handling.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->source() == m_fields || drag->source() == m_setList) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop && (onSet || onFields)) {
        auto *drop = static_cast<QDropEvent *>(event);
        QObject *source = drop->source();
        // Only a drop on the set's viewport carries a position that maps to a row. A drop that
        // hits no item gives -1, meaning below the last row.
        if (onSet && watched == m_setList->viewport()) {
            QTreeWidgetItem *target = m_setList->itemAt(drop->position().toPoint());
            const int row = target ? m_setList->indexOfTopLevelItem(target) : -1;
            if (source == m_fields)
                DropField(m_fields->currentRow(), row);
            else if (source == m_setList)
                MoveSelectedTo(row);
        } else if (onFields && source == m_setList) {
            // Dragging a set row back onto the catalogue removes it from the set.
            RemoveSelected();
        }
        // The drop is accepted with no action, so the views neither move nor copy items
        // themselves; only m_set and fillSet decide what the lists show.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TColumnsSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sizes and centres the window on the first show only, so a window the user has moved or
    // resized keeps its place when it is shown again.
    if (m_placed)
        return;
    m_placed = true;
    adjustSize();
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

std::optional<TColumnIDRecArray> EditColumnSet(QWidget *parent, const TColumnIDRecArray &set)
{
    // Runs modally over the full column catalogue; the edited copy comes back only when the dialog
    // ends as Accepted.
    TColumnsSet dialog(ColumnCatalogue(), set, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Set();
}

} // namespace spotrel
