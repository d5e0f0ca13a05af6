// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/timetablepage.h"

#include "database/startup.h"
#include "export/autoexport.h"
#include "models/listmodels.h"
#include "scheduling/schedulestate.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/progresswindow.h"
#include "ui/plmanager/listmanager.h"
#include "ui/timetabledialogs/exportform.h"
#include "ui/timetabledialogs/timetableforms.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace spotrel {

// Builds the tool bar from the table of commands, then the list over a TTimeTablesModel of the
// store, and applies the button states once at the end because no selection signal has fired yet.
TTimeTablePage::TTimeTablePage(TBaseStore &store, TProgramContext &context, const TExportFormats &formats,
                               QWidget *parent)
    : QWidget(parent), m_store(store), m_context(context), m_formats(formats)
{
    setObjectName(QStringLiteral("TimeTableSheet"));
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("TimeTableTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each entry ties an action's object name, which Command() later looks up, to its caption and
    // to the member function its triggered signal calls, so a new command needs only one row here.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        void (TTimeTablePage::*command)();
    } commands[] = {
        {u"CreateTimeTableBtn", u"Создать", &TTimeTablePage::Create},
        {u"DeleteTimeTableBtn", u"Удалить", &TTimeTablePage::Delete},
        {u"ViewTimeTableBtn", u"Просмотр", &TTimeTablePage::View},
        {u"ExportTimeTableBtn", u"Экспорт", &TTimeTablePage::Export},
    };
    for (const auto &c : commands) {
        QAction *a = tools->addAction(QString::fromUtf16(c.caption));
        a->setObjectName(QString::fromUtf16(c.name));
        // A button press runs the same member as the matching key in eventFilter, so each command
        // checks its own prohibitions instead of relying on the button being disabled.
        connect(a, &QAction::triggered, this, c.command);
    }

    m_model = new TTimeTablesModel(m_store, this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("TimeTableView"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // Several rows may be selected because Delete and Export act on every selected folder; View
    // uses only the current row.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    m_list->header()->setStretchLastSection(false);
    // With the last section not stretched, column 2 takes the spare width and the other columns
    // keep the fixed widths set below.
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (auto [column, width] : {std::pair{0, 40}, {1, 90}, {3, 60}, {4, 140}, {5, 140}, {6, 150}})
        m_list->setColumnWidth(column, width);
    // The page sees the list's key presses first, so the shortcut keys in eventFilter reach the
    // commands before the view handles them.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeView::doubleClicked, this, &TTimeTablePage::View);
    // Both selection changes and model resets recompute the button states, so the states follow
    // the list after each reload through the store as well.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TTimeTablePage::UpdateCommands);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TTimeTablePage::UpdateCommands);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_list, 1);
    UpdateCommands();
}

QAction *TTimeTablePage::Command(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// Create depends only on its prohibition; Delete and Export also need at least one selected row;
// View needs a current row that is selected, as viewedIndex decides.
void TTimeTablePage::UpdateCommands()
{
    const TProgramSettings &s = m_context.Settings;
    const bool selected = !SelectedFolders().isEmpty();
    // Command() returns null for an unknown name, so these names must match the ones set in the
    // constructor's table.
    Command(QStringLiteral("CreateTimeTableBtn"))->setEnabled(!s.DoNotCreateTimeTable_Chk_Checked);
    Command(QStringLiteral("DeleteTimeTableBtn"))->setEnabled(!s.DoNotEditTimeTable_Chk_Checked && selected);
    Command(QStringLiteral("ViewTimeTableBtn"))->setEnabled(viewedIndex().isValid());
    Command(QStringLiteral("ExportTimeTableBtn"))->setEnabled(!s.DoNotExportTimeTable_Chk_Checked && selected);
}

QStringList TTimeTablePage::SelectedFolders() const
{
    QStringList folders;
    // Without a model the view has no selection model, and the result is an empty list.
    if (!m_list->selectionModel())
        return folders;
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // selectedRows is not ordered by row; sorting gives list order, e.g. rows picked as 4, 1, 3
    // yield the folders of rows 1, 3 and 4.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : rows)
        folders.append(row.data(FileNameRole).toString());
    return folders;
}

bool TTimeTablePage::SelectDate(double date)
{
    const TTimeTableRecArray &tables = m_store.Schedule().TimeTables;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        // Matches by whole day: both dates are floored, so 45123.75 and 45123.2 both become 45123
        // and match. The first match wins, and model row i is taken to be entry i of TimeTables.
        if (std::floor(tables[i].Date) == std::floor(date)) {
            const QModelIndex index = m_model->index(int(i), 0);
            // ClearAndSelect with Rows replaces any earlier selection with the whole row and makes
            // it current, so viewedIndex accepts it.
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
            m_list->scrollTo(index);
            return true;
        }
    }
    return false;
}

void TTimeTablePage::Create()
{
    if (m_context.Settings.DoNotCreateTimeTable_Chk_Checked)
        return;
    TTimeTableRequest request;
    CreateTimeTablesDialog(this, m_context, m_formats, request, false);
    // The list is read again however the dialog ended; a StartDate of 0 leaves the selection as
    // the reload left it.
    m_store.ReloadTimeTables();
    if (request.StartDate != 0)
        SelectDate(request.StartDate);
    m_list->setFocus();
}

void TTimeTablePage::Delete()
{
    const QStringList folders = SelectedFolders();
    // The Delete key reaches here even while the button is disabled, so the same conditions are
    // checked again.
    if (m_context.Settings.DoNotEditTimeTable_Chk_Checked || folders.isEmpty())
        return;
    // The row number is taken before the dialog because the reload resets the model; it is then
    // clamped into range, e.g. row 4 of 5 after one deletion becomes row 3 of 4, and no current
    // row (-1) becomes row 0.
    const int current = m_list->currentIndex().row();
    DeleteTimeTablesDialog(this, m_context, folders);
    m_store.ReloadTimeTables();
    if (m_model->rowCount() > 0) {
        const QModelIndex index = m_model->index(std::clamp(current, 0, m_model->rowCount() - 1), 0);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
    }
    m_list->setFocus();
}

QModelIndex TTimeTablePage::viewedIndex() const
{
    // The focus frame stays on a row whose selection was taken away (Ctrl+click,
    // Ctrl+Space): only a selected row is viewed.
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid() || !m_list->selectionModel() || !m_list->selectionModel()->isRowSelected(current.row()))
        return {};
    return current;
}

void TTimeTablePage::View()
{
    const QModelIndex current = viewedIndex();
    if (!current.isValid())
        return;
    // The table is found by its folder rather than by row position; nothing happens when the
    // folder is no longer listed.
    const QString folder = current.siblingAtColumn(0).data(FileNameRole).toString();
    const TTimeTableRecArray &tables = m_store.Schedule().TimeTables;
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const TTimeTableRec &t) { return t.Folder == folder; });
    if (table == tables.end())
        return;
    // The date is read before the list manager and the reload, and only the date is used to select
    // the row again afterwards.
    const double date = table->Date;
    TDialogInteraction ui(this, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    });
    // Editing in the list manager is allowed unless editing time tables is prohibited; its
    // interaction creates a TWindowProgress for each progress request.
    OpenListManager(this, *table, m_context.PlayListEnv(), !m_context.Settings.DoNotEditTimeTable_Chk_Checked, ui);
    m_store.ReloadTimeTables();
    SelectDate(date);
    m_list->setFocus();
}

void TTimeTablePage::Export()
{
    const QStringList folders = SelectedFolders();
    if (m_context.Settings.DoNotExportTimeTable_Chk_Checked || folders.isEmpty())
        return;
    OpenExport(this, m_formats, StoredExportSettings(m_context),
               m_context.Folders.ProgramFolder, folders, false);
    m_list->setFocus();
}

bool TTimeTablePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // With the keypad flag removed from the modifiers, keypad Enter without other modifiers
        // counts as a plain Enter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        // Insert or keypad plus creates, Delete or keypad minus deletes, unmodified Return or
        // Enter views, and F4 exports. These keys are consumed even when the command refuses;
        // main-keyboard plus and minus and modified Enter go on to the view.
        switch (key->key()) {
        case Qt::Key_Insert:
            Create();
            return true;
        case Qt::Key_Plus:
            if (keypad) {
                Create();
                return true;
            }
            break;
        case Qt::Key_Delete:
            Delete();
            return true;
        case Qt::Key_Minus:
            if (keypad) {
                Delete();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods == Qt::NoModifier) {
                View();
                return true;
            }
            break;
        case Qt::Key_F4:
            Export();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace spotrel
