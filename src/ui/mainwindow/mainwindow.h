// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/startup.h"
#include "export/autoexport.h"
#include "export/exportformat.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace spotrel {

class TBaseStore;
class TCardsPage;
class TDialogInteraction;
class TMiniBaseStore;
class TMiniBaseWindow;
class TSettingsPage;
class TUpdateChecker;
class TTimeTablePage;

/// The main window: the card base, the time tables and every setting on three
/// pages, a menu and a one-second clock. It owns the program's in-memory base
/// through the context it is given and runs the start-up load and the shut-down save.
class TSpotrel : public QMainWindow
{
    Q_OBJECT

public:
    explicit TSpotrel(TProgramContext &context, QWidget *parent = nullptr);
    ~TSpotrel() override;

    /// The database load that runs once the start-up window shows. Returns false
    /// when the start password was refused (the window must then close unsaved).
    bool LoadDatabase();

    /// What "Сохранить настройки" saves (closing saves the same, then archives).
    /// Errors are collected, not shown.
    QStringList SaveAll();

    /// The title line for @p now: application title, station name, clock line.
    QString TitleFor(double now) const;

    TSettingsPage *SettingsPage() const { return m_settingsPage; }
    TCardsPage *CardsPage() const { return m_cardsPage; }
    TTimeTablePage *TimeTablePage() const { return m_timeTablePage; }
    QTabWidget *Pages() const { return m_pages; }

    /// The export templates found at start.
    const TExportFormats &ExportFormats() const { return m_formats; }

    /// Set when the program must start again after this window closes.
    bool RestartRequested() const { return m_restart; }

    /// Load steps and shut-down saves of the parts of the base this window shows.
    std::vector<TLoadStep> &LoadSteps() { return m_loadSteps; }
    std::vector<TLoadStep> &SaveSteps() { return m_saveSteps; }

    /// Asks the program's web site for a newer version without blocking the window;
    /// the answer is shown when it comes. A quiet check shows only the update question.
    void CheckForUpdates(bool quiet);
    /// "Мастер отчетов", on the current card and the selected time table.
    void OpenReports();

    /// The mini base window ("Мини База"), made on first use.
    TMiniBaseWindow *MiniBaseWindow();
    /// Shows the mini base, or its search; with @p over (a window that may be
    /// modal, the card editor) usable while that window runs.
    void OpenMiniBase(QWidget *over = nullptr);
    void OpenMiniBaseSearch(QWidget *over = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void wireMiniBase(QMenu *tools);
    void keepUsableOver(QWidget *over);
    QWidget *buildCardsPage();
    QWidget *buildTimeTablePage();
    void applySettingsToWindow();
    void storeWindowToSettings();
    /// Logs what the closing save could not save and asks whether to close all
    /// the same (No, the default, keeps the window open). True to close.
    bool closeDespite(const QStringList &problems);
    void updateTitle();
    void onPageChanged(int index);
    void reportLoadProblems();
    bool settingsLocked() const;

    TProgramContext &m_context;
    std::unique_ptr<TBaseStore> m_store;
    std::unique_ptr<TDialogInteraction> m_interaction;
    TCardsPage *m_cardsPage = nullptr;
    TTimeTablePage *m_timeTablePage = nullptr;
    QTabWidget *m_pages = nullptr;
    TSettingsPage *m_settingsPage = nullptr;
    QTabBar *m_selector = nullptr;
    QLabel *m_listCaption = nullptr;
    QTreeWidget *m_sectionTree = nullptr;
    QTreeWidget *m_groupTree = nullptr;
    QAction *m_autoArchiveBase = nullptr;
    QAction *m_autoArchiveConfig = nullptr;
    QAction *m_autoCheckUpdates = nullptr;
    TUpdateChecker *m_updateChecker = nullptr;
    QTimer *m_clock = nullptr;
    int m_lastPage = 0;
    bool m_restart = false;
    bool m_closing = false;
    bool m_firstShow = true;
    /// A restored page that needs the settings password: it is asked for once the
    /// window shows, and the page opens only with it.
    int m_lockedRestoredPage = -1;
    bool m_loadProblemsReported = false;
    std::vector<TLoadStep> m_loadSteps;
    std::vector<TLoadStep> m_saveSteps;
    TExportFormats m_formats;
    TAutoExportClock m_autoExport;
    std::unique_ptr<TMiniBaseStore> m_miniBase;
    QPointer<TMiniBaseWindow> m_miniBaseWindow;
};

} // namespace spotrel
