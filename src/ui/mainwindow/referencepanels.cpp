// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/referencepanels.h"

#include "ui/mainwindow/colorroles.h"

#include "models/listmodels.h"
#include "ui/common/messagedialog.h"
#include "ui/refdialogs/refdialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace spotrel {

namespace {

// Pairs a list kind with the object name of the settings panel it replaces. Names are compared
// exactly, case included, so "Group_Set" and "Templet_set" must be spelled just as the settings
// page spells them.
struct TPanelKind
{
    TListKind Kind;
    const char16_t *Panel; // the settings page's panel of this list
};

const TPanelKind kPanels[] = {
    {TListKind::Groups, u"Group_Set"},          {TListKind::Sections, u"Section_Set"},
    {TListKind::Priorities, u"Priority_Set"},   {TListKind::GridTemplets, u"GridTemplet_set"},
    {TListKind::Templets, u"Templet_set"},      {TListKind::ContrAgents, u"ContrAgent_Set"},
    {TListKind::Managers, u"Manager_Set"},      {TListKind::Prices, u"Price_set"},
};

// Opens @p dialog on a copy of entry @p row of @p list (a new entry when -1)
// and hands the result to the store. Returns the name of the stored entry.
template <typename Rec, typename Dialog>
std::optional<QString> EditIn(QWidget *owner, TBaseStore &store, TListKind kind, const QList<Rec> &list,
                              qsizetype row, Dialog dialog)
{
    // The record starts from InitEntry's defaults. For an existing row it is then overwritten by a
    // copy, so the dialog never edits the list in place.
    Rec record;
    InitEntry(record);
    // A row outside the list is treated as a new entry; for example, row 5 in a three-entry list
    // becomes -1. The store is then asked to add rather than replace.
    if (row >= 0 && row < list.size())
        record = list.at(row);
    else
        row = -1;
    // The dialog receives the record, the whole list and the row. Returning false cancels, and the
    // store is not touched.
    if (!dialog(record, list, row))
        return std::nullopt;
    QString error;
    const bool ok = row >= 0 ? store.ReplaceEntry(kind, row, record, &error) : store.AddEntry(kind, record, &error);
    // A failure with an empty error text shows nothing. Either way the result is empty, so the
    // caller selects no row.
    if (!ok) {
        if (!error.isEmpty())
            ShowMessageDialog(owner, error, TMessageKind::Error);
        return std::nullopt;
    }
    // The name is taken from the record as the dialog left it, so a renamed entry is found
    // afterwards under its new name.
    return EntryName(record);
}

template <typename Rec>
qsizetype RowOf(const QList<Rec> &list, const QString &name)
{
    return IndexByName(list, name);
}

} // namespace

TReferencePanel::TReferencePanel(TBaseStore &store, TListKind kind, QWidget *parent)
    : QWidget(parent), m_store(store), m_kind(kind)
{
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view shows TReferenceListModel through the TColorRoles proxy. The proxy is the QObject
    // parent of the source model, and the view is the parent of the proxy.
    auto *colors = new TColorRoles(m_list);
    colors->setSourceModel(new TReferenceListModel(store, kind, colors));
    m_list->setModel(colors);
    m_list->header()->setStretchLastSection(true);
    if (kind == TListKind::Prices) {
        // The time prices ("10=350 15=525 …") are the long column: it takes the room
        // the panel has, the word price only what its numbers need.
        m_list->header()->setStretchLastSection(false);
        // Column 0 gets 220 px, column 1 stretches with the panel, and column 2 gets 140 px. The
        // last-section stretch is turned off first, otherwise column 2 would take the leftover
        // room as well.
        m_list->header()->resizeSection(0, 220);
        m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        m_list->header()->resizeSection(2, 140);
    } else if (colors->columnCount() > 1) {
        m_list->header()->resizeSection(0, 220);
        m_list->header()->resizeSection(1, 220);
    }
    // The air-grid template list gets no event filter, so its key presses reach the view
    // unchanged.
    if (kind != TListKind::GridTemplets)
        m_list->installEventFilter(this);
    connect(m_list, &QTreeView::doubleClicked, this, [this] { EditSelected(); });

    // Each button is described by its caption, object name and the member it runs, so the loop
    // below creates, names and connects all three the same way.
    struct Command
    {
        const char16_t *caption;
        const char16_t *name;
        void (TReferencePanel::*run)();
    };
    const Command commands[] = {
        {u"Добавить", u"AddBut", &TReferencePanel::AddEntry},
        {u"Удалить", u"DelBut", &TReferencePanel::DeleteSelected},
        {u"Свойства", u"PropBut", &TReferencePanel::EditSelected},
    };
    auto *buttons = new QHBoxLayout;
    for (const Command &c : commands) {
        auto *button = new QPushButton(QString::fromUtf16(c.caption), this);
        button->setObjectName(QString::fromUtf16(c.name));
        button->setAccessibleName(button->text());
        connect(button, &QPushButton::clicked, this, c.run);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setMinimumSize(500, 450);
}

void TReferencePanel::AddEntry()
{
    edit(-1);
}

// Opens the current row only if that row is also selected. After the current row is Ctrl-clicked
// off, Properties, Enter and double-click do nothing.
void TReferencePanel::EditSelected()
{
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && m_list->selectionModel()->isRowSelected(current.row()))
        edit(current.row());
}

// selectedRows gives column 0 of each fully selected row. All those rows go to the store in one
// call, and with nothing selected the store is not called at all.
void TReferencePanel::DeleteSelected()
{
    QList<qsizetype> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    QString error;
    if (!m_store.DeleteEntries(m_kind, rows, &error) && !error.isEmpty())
        ShowMessageDialog(this, error, TMessageKind::Error);
}

// Each list kind calls EditIn with its own record list and dialog. The lambdas take auto
// parameters, so one template serves every record type.
void TReferencePanel::edit(qsizetype row)
{
    const TReferenceLists &lists = m_store.Lists();
    std::optional<QString> name;
    // Stays -1 when the dialog is cancelled, when the store refuses, or when the kind has no case
    // below; no row is selected in those cases.
    qsizetype at = -1;
    switch (m_kind) {
    case TListKind::Sections:
        name = EditIn(this, m_store, m_kind, lists.Sections, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditSection(this, r, l, i);
        });
        // The stored name is looked up in lists, so the row selected is wherever that name is
        // found there, which need not be the row that was edited.
        if (name)
            at = RowOf(lists.Sections, *name);
        break;
    case TListKind::Groups:
        name = EditIn(this, m_store, m_kind, lists.Groups, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditGroup(this, r, l, i);
        });
        if (name)
            at = RowOf(lists.Groups, *name);
        break;
    case TListKind::Priorities:
        name = EditIn(this, m_store, m_kind, lists.Priorities, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditPriority(this, r, l, i);
        });
        if (name)
            at = RowOf(lists.Priorities, *name);
        break;
    case TListKind::Managers:
        name = EditIn(this, m_store, m_kind, lists.Managers, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditManager(this, r, l, i);
        });
        if (name)
            at = RowOf(lists.Managers, *name);
        break;
    case TListKind::ContrAgents:
        name = EditIn(this, m_store, m_kind, lists.ContrAgents, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditContrAgent(this, r, l, i);
        });
        if (name)
            at = RowOf(lists.ContrAgents, *name);
        break;
    case TListKind::Prices:
        name = EditIn(this, m_store, m_kind, lists.Prices, row, [this](auto &r, const auto &l, qsizetype i) {
            return EditPrice(this, r, l, i);
        });
        if (name)
            at = RowOf(lists.Prices, *name);
        break;
    case TListKind::Templets:
    case TListKind::GridTemplets: {
        // Fill templates and air-grid templates share one dialog, which also receives the
        // start-time list. Which list is edited follows m_kind.
        const TTempletRecArray &list = m_kind == TListKind::Templets ? lists.Templets : lists.GridTemplets;
        name = EditIn(this, m_store, m_kind, list, row, [this, &lists](auto &r, const auto &l, qsizetype i) {
            return EditTemplet(this, r, l, i, lists.StartTimes);
        });
        if (name)
            at = RowOf(list, *name);
        break;
    }
    // Kinds without a case here, such as the time lists, open no dialog.
    default:
        break;
    }
    if (at >= 0)
        select(at);
}

// Makes the row current and the only selected row, selecting the whole row, and then scrolls it
// into view.
void TReferencePanel::select(qsizetype row)
{
    const QModelIndex index = m_list->model()->index(int(row), 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

bool TReferencePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens properties only when no modifier is held. The keypad's Enter carries
            // KeypadModifier, which is masked off so it counts as plain, while Shift+Enter passes
            // on to the view.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                EditSelected();
                return true;
            }
            break;
        // Insert and Delete act whatever modifiers are held.
        case Qt::Key_Insert:
            AddEntry();
            return true;
        case Qt::Key_Plus:
            // Plus and minus act only from the keypad. The main keyboard's + and - pass on to the
            // view.
            if (keypad) {
                AddEntry();
                return true;
            }
            break;
        case Qt::Key_Delete:
            DeleteSelected();
            return true;
        case Qt::Key_Minus:
            if (keypad) {
                DeleteSelected();
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Key presses not handled above, and all events for other objects, go to QWidget's default
    // filter.
    return QWidget::eventFilter(watched, event);
}

void InstallReferencePanels(QWidget *settingsPage, TBaseStore &store)
{
    // Every scroll area on the page is checked. Each one whose widget carries a name from kPanels
    // gets a new panel of the matching kind.
    for (QScrollArea *area : settingsPage->findChildren<QScrollArea *>()) {
        QWidget *shown = area->widget();
        if (!shown)
            continue;
        for (const TPanelKind &p : kPanels) {
            if (shown->objectName() != QString::fromUtf16(p.Panel))
                continue;
            // The tariff panel keeps its tax rates below the list.
            auto *panel = new TReferencePanel(store, p.Kind);
            // The new panel takes over the old object name, so anything that looks panels up by
            // name still finds it.
            panel->setObjectName(shown->objectName());
            if (p.Kind == TListKind::Prices) {
                // takeWidget releases the tax panel from the area so it is not destroyed. The new
                // panel's layout then takes it, and its minimum size is lifted so it fits below
                // the list.
                QWidget *old = area->takeWidget();
                old->setObjectName(QStringLiteral("PriceTaxes"));
                old->setMinimumSize(0, 0);
                static_cast<QVBoxLayout *>(panel->layout())->addWidget(old);
            }
            // For the other kinds, setWidget destroys the panel that stood in the area. The break
            // stops at the first name that matches.
            area->setWidget(panel);
            break;
        }
    }
}

} // namespace spotrel
