// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportformat.h"
#include "models/basestore.h"

#include <QWidget>

class QAction;
class QTreeView;

namespace spotrel {

struct TProgramContext;
class TTimeTablesModel;

/// The time-table page of the main window: the list of time tables and the
/// commands Create, Delete, View and Export. The dialogs do the work; the page
/// reads the list again through the store afterwards.
class TTimeTablePage : public QWidget
{
    Q_OBJECT

public:
    TTimeTablePage(TBaseStore &store, TProgramContext &context, const TExportFormats &formats,
                   QWidget *parent = nullptr);

    /// Applies the access prohibitions and the selection to the buttons.
    void UpdateCommands();

    QTreeView *List() const { return m_list; }
    TTimeTablesModel *Model() const { return m_model; }
    QAction *Command(const QString &objectName) const;
    /// The folders of the selected time tables, in list order.
    QStringList SelectedFolders() const;
    /// Selects the time table of @p date; false when none is listed.
    bool SelectDate(double date);

    // The commands, by button or key alike; each refuses what the rules refuse.
    void Create();
    void Delete();
    void View();
    void Export();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QModelIndex viewedIndex() const;

    TBaseStore &m_store;
    TProgramContext &m_context;
    const TExportFormats &m_formats;
    TTimeTablesModel *m_model = nullptr;
    QTreeView *m_list = nullptr;
};

} // namespace spotrel
