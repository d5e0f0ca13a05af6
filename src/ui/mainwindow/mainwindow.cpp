// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/mainwindow.h"

#include "asrun/airings.h"
#include "foundations/errorreport.h"
#include "foundations/timetext.h"
#include "scheduling/schedulestate.h"
#include "services/updatecheck.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "ui/about/aboutforms.h"
#include "ui/airgrid/freetime.h"
#include "ui/blockdialog/blockdialog.h"
#include "ui/cardeditor/cardeditor.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/messagedialog.h"
#include "ui/common/progresswindow.h"
#include "ui/common/translateform.h"
#include "ui/filelist/containerframe.h"
#include "ui/filelist/containernew.h"
#include "ui/fileprops/fileprops.h"
#include "ui/mainwindow/archivecommands.h"
#include "ui/mainwindow/cardspage.h"
#include "ui/mainwindow/menunames.h"
#include "ui/mainwindow/passworddialog.h"
#include "ui/mainwindow/referencepanels.h"
#include "ui/mainwindow/settingspage.h"
#include "ui/mainwindow/timetablepage.h"
#include "ui/minibase/minibasewindow.h"
#include "ui/preview/soundplayer.h"
#include "ui/reportwizard/reportswindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace spotrel {

TSpotrel::TSpotrel(TProgramContext &context, QWidget *parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("Spotrel"));
    // The title is the clock line, written every second.
    setProperty("spotrelComputedText", true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("MainPageControl"));
    m_pages->addTab(buildCardsPage(), QStringLiteral("Карточки роликов"));
    m_pages->addTab(buildTimeTablePage(), QStringLiteral("Расписание"));
    m_settingsPage = new TSettingsPage(m_context, m_pages, m_store.get(), m_interaction.get());
    InstallReferencePanels(m_settingsPage, *m_store);
    m_pages->addTab(m_settingsPage, QStringLiteral("Настройки"));
    setCentralWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, &TSpotrel::onPageChanged);

    connect(m_settingsPage, &TSettingsPage::saveRequested, this, [this] {
        const QStringList problems = SaveAll();
        if (!problems.isEmpty())
            ShowMessageDialog(this, problems.join(QStringLiteral("\r\n")), TMessageKind::Error);
    });
    connect(m_settingsPage, &TSettingsPage::restartRequested, this, [this] {
        m_restart = true;
        close();
    });

    buildMenu();
    m_formats = LoadExportFormats(m_context.Folders.ExportFormats, &m_context.LoadProblems);
    m_settingsPage->SetExportFormats(m_formats);
    m_settingsPage->LoadControls();
    m_loadSteps = ScheduleLoadSteps();
    m_settingsPage->SetLoadSteps(&m_loadSteps);
    // A moved folder has been read again below the window: the views show what it holds now.
    connect(m_settingsPage, &TSettingsPage::cardFolderChanged, this, [this] {
        for (const TCollection c : {TCollection::Base, TCollection::Trash, TCollection::Found})
            emit m_store->collectionChanged(c);
        emit m_store->listChanged(TListKind::Groups);
        emit m_store->listChanged(TListKind::Sections);
    });
    connect(m_settingsPage, &TSettingsPage::timeTableFolderChanged, this,
            [this] { emit m_store->listChanged(TListKind::TimeTables); });
    connect(m_settingsPage, &TSettingsPage::miniBaseFolderChanged, this, [this] {
        if (m_miniBaseWindow)
            m_miniBaseWindow->BaseReplaced();
    });

    // Placed over the whole work area of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TSpotrel::updateTitle);
    m_clock->start();
    updateTitle();
}

TSpotrel::~TSpotrel()
{
    // What this window handed the other windows goes with it.
    TContainerFrame::SetDefaultPropertiesHook({});
    TCard::SetMediaPlanHook({});
    TCard::SetHelperHook({});
    // The pages show the store's data: they go before it does.
    delete m_pages;
}

QWidget *TSpotrel::buildCardsPage()
{
    m_store = std::make_unique<TBaseStore>(m_context);
    m_interaction = std::make_unique<TDialogInteraction>(this, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    });
    m_cardsPage = new TCardsPage(*m_store, m_context.Settings, *m_interaction);
    m_selector = m_cardsPage->Selector();
    m_sectionTree = m_cardsPage->SectionTree();
    m_groupTree = m_cardsPage->GroupTree();
    return m_cardsPage;
}

QWidget *TSpotrel::buildTimeTablePage()
{
    m_timeTablePage = new TTimeTablePage(*m_store, m_context, m_formats);
    return m_timeTablePage;
}

void TSpotrel::buildMenu()
{
    const auto item = [this](QMenu *menu, const QString &caption, bool enabled = false) {
        QAction *a = menu->addAction(caption);
        a->setEnabled(enabled);
        return a;
    };
    const auto check = [this](QMenu *menu, const QString &caption, bool TProgramSettings::*member) {
        QAction *a = menu->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, member](bool on) { m_context.Settings.*member = on; });
        return a;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("Файл"));
    connect(item(file, QStringLiteral("Обновить бaзу роликов с диска"), true), &QAction::triggered, this,
            [this] { m_cardsPage->Reload(); });
    file->addSeparator();
    connect(item(file, QStringLiteral("Архивировать базу"), true), &QAction::triggered, this,
            [this] { ArchiveBaseCommand(m_context, *m_interaction, QDate::currentDate()); });
    connect(item(file, QStringLiteral("Восстановить базу из архива"), true), &QAction::triggered, this, [this] {
        const QString zip = QFileDialog::getOpenFileName(this, QString(), m_context.Folders.ArchiveFolder,
                                                         QStringLiteral("ZIP (base*.zip Base*.zip)"));
        if (RestoreBaseCommand(m_context, *m_store, *m_interaction, zip))
            m_cardsPage->Refresh();
    });
    m_autoArchiveBase = check(file, QStringLiteral("Автоматическое архивирование базы при выходе"),
                              &TProgramSettings::MAutoExportBase_Checked);
    file->addSeparator();
    connect(item(file, QStringLiteral("Архивировать конфигурацию"), true), &QAction::triggered, this,
            [this] { ArchiveConfigCommand(m_context, *m_interaction, QDate::currentDate()); });
    connect(item(file, QStringLiteral("Восстановить конфигурацию из архива"), true), &QAction::triggered, this, [this] {
        const QString zip = QFileDialog::getOpenFileName(this, QString(), m_context.Folders.ArchiveFolder,
                                                         QStringLiteral("ZIP (config*.zip Config*.zip)"));
        RestoreConfigCommand(m_context, *m_interaction, zip, [this] {
            LoadDatabase();
            m_store->AnnounceAll();
        });
    });
    m_autoArchiveConfig = check(file, QStringLiteral("Автоматическое ахивирование конфигурации при выходе"),
                                &TProgramSettings::MAutoExportConfig_Checked);
    file->addSeparator();
    QAction *quit = item(file, QStringLiteral("Выход"), true);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Утилиты"));
    connect(item(tools, QStringLiteral("Мастер отчетов"), true), &QAction::triggered, this, &TSpotrel::OpenReports);
    QAction *airGrid = item(tools, QStringLiteral("Эфирная сетка"), true);
    airGrid->setObjectName(QStringLiteral("AirGridAction"));
    connect(airGrid, &QAction::triggered, this, [this] { ShowAirGrid(this, *m_store); });
    // "Свойства блока" on a grid cell: the block that airs there, or a new one at that time.
    SetBlockDialogHook([](QWidget *parent, TBaseStore &store, double date, double time) {
        const TBlockRecArray &blocks = store.Schedule().Blocks;
        const TBlockRec block = BlockForAiring(blocks, date, time);
        if (FindBlock(blocks, block) >= 0)
            return EditBlock(parent, store, block, false);
        TBlockRec made = NewBlockFor(0);
        made.BlockTime = time;
        return EditBlock(parent, store, made, true);
    });
    for (const char16_t *caption : {u"Показать содержимое буфера", u"Мини База", u"Поиск по Мини Базе", u"Мини проводник"})
        item(tools, QString::fromUtf16(caption));
    // Every file list takes the program's options as they are when it needs them.
    TContainerFrame::SetEnvironment([self = QPointer<TSpotrel>(this)] {
        TContainerEnvironment env;
        if (!self)
            return env; // the window went: frames still open keep the defaults
        const TProgramContext &context = self->m_context;
        env.AllowDiskDelete = !context.Settings.Check_DisableFileDelete_Checked;
        env.ExternalPlayer = context.Settings.PlayerPath_Text;
        env.TempFolder = context.Common ? context.Common->TempFolder : QString();
        env.ColumnFile = context.Files.ColumnWidths;
        env.SettingsFile = context.Files.ProgramSettings;
        env.FadeTypes = context.FadeTypes;
        env.TimeTableRoot = context.Folders.TimeTableFolder;
        return env;
    });
    // The preview and the announcer text window keep their place and options with
    // the program settings.
    TSoundPlayer::SetSettingsFile(m_context.Files.ProgramSettings);
    TTextView::SetSettingsFile(m_context.Files.ProgramSettings);
    // "Редактировать медиаплан" in the card editor opens the air grid editor in card
    // mode on the editor's working copy.
    TCard::SetMediaPlanHook([self = QPointer<TSpotrel>(this)](QWidget *parent, TCardRec &workingCopy) {
        return self && EditMediaPlan(parent, *self->m_store, workingCopy);
    });
    // F2, Shift+F2 and F3 in the card editor: the mini explorer, the mini base and its search.
    TCard::SetHelperHook([self = QPointer<TSpotrel>(this)](QWidget *parent, TCardHelperKey key) {
        if (!self)
            return;
        switch (key) {
        case TCardHelperKey::MiniExplorer:
            // As its menu command does, and only while that is offered.
            if (QAction *explorer = self->findChild<QAction *>(QStringLiteral("MiniExplorerItem"));
                explorer && explorer->isEnabled())
                explorer->trigger();
            break;
        case TCardHelperKey::MiniBase: self->OpenMiniBase(parent); break;
        case TCardHelperKey::MiniBaseSearch: self->OpenMiniBaseSearch(parent); break;
        }
    });
    // "Properties" in any file list opens the file properties dialog on a copy of
    // the entry, against the base's fade types as they are then.
    TContainerFrame::SetDefaultPropertiesHook(
        [self = QPointer<TSpotrel>(this)](QWidget *parent, const TFileItem &entry) -> std::optional<TFileItem> {
            if (!self)
                return std::nullopt;
            TFileItem copy = entry;
            if (!EditFileProperties(parent, copy, self->m_context.FadeTypes))
                return std::nullopt;
            return copy;
        });
    for (QAction *a : tools->actions()) {
        if (a->text() == u"Показать содержимое буфера") {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] { TContainerNew::ShowBuffer(this); });
        }
    }
    wireMiniBase(tools);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Помощь"));
    connect(item(help, QStringLiteral("Содержание"), true), &QAction::triggered, this,
            [this] { OpenManual(AboutInfoOf(m_context), QString(), this); });
    connect(item(help, QStringLiteral("Первоначальная настройка программы"), true), &QAction::triggered, this,
            [this] { OpenManual(AboutInfoOf(m_context), QStringLiteral("setup"), this); });

    QMenu *about = menuBar()->addMenu(QStringLiteral("О программе"));
    QAction *checkUpdates = item(about, QStringLiteral("Проверить наличие новых версий"), true);
    connect(checkUpdates, &QAction::triggered, this, [this] { CheckForUpdates(false); });
    m_autoCheckUpdates = check(about, QStringLiteral("Проверять наличие новых версий при запуске"),
                               &TProgramSettings::MAutoCheckForUpdates_Checked);
    about->addSeparator();
    connect(item(about, QStringLiteral("Версия"), true), &QAction::triggered, this,
            [this] { ShowAboutForm(AboutInfoOf(m_context), this); });
    connect(item(about, QStringLiteral("Что нового?"), true), &QAction::triggered, this,
            [this] { ShowWhatsNew(AboutInfoOf(m_context), this); });
    connect(item(about, QStringLiteral("Домашняя страница в Интернет"), true), &QAction::triggered, this,
            [this] { OpenHomePage(AboutInfoOf(m_context), this); });
    for (const auto &[caption, kind] : {std::pair{u"Пожелания и предложения", TFeedbackKind::Suggestion},
                                        std::pair{u"Нужна помощь автора", TFeedbackKind::NeedHelp},
                                        std::pair{u"Сообщить автору об ошибке", TFeedbackKind::BugReport}})
        connect(item(about, QString::fromUtf16(caption), true), &QAction::triggered, this,
                [this, kind] { OpenFeedbackMail(AboutInfoOf(m_context), kind, this); });
    NameMenuCommands(menuBar());
}

void TSpotrel::OpenReports()
{
    QString card;
    if (const QModelIndex current = m_cardsPage->List()->currentIndex(); current.isValid())
        card = current.data(FileNameRole).toString();
    int timeTable = -1;
    if (const QStringList folders = m_timeTablePage->SelectedFolders(); !folders.isEmpty()) {
        const TTimeTableRecArray &tables = ScheduleOf(m_context).TimeTables;
        for (qsizetype i = 0; i < tables.size() && timeTable < 0; ++i)
            if (QDir(tables.at(i).Folder) == QDir(folders.first()))
                timeTable = int(i);
    }
    TReports reports(m_context, m_store.get(), card, timeTable, this);
    reports.exec();
}

void TSpotrel::CheckForUpdates(bool quiet)
{
    if (!m_updateChecker) {
        const QString settingsFile = m_context.Common ? m_context.Common->IniFile : QString();
        m_updateChecker = new TUpdateChecker(HomePageAddress(settingsFile),
                                             TCommonSettings::BuildVersion(), this);
        connect(m_updateChecker, &TUpdateChecker::Finished, this,
                [this](const TUpdateCheckResult &result) {
                    using TOutcome = TUpdateCheckResult::TOutcome;
                    if (result.Outcome == TOutcome::NoUpdate || result.Outcome == TOutcome::Error) {
                        ShowMessageDialog(this, result.Text, result.Kind);
                    } else if (result.Outcome == TOutcome::Update) {
                        constexpr int download = 100;
                        constexpr int page = 101;
                        const int chosen = ShowButtonDialog(
                            this, result.Text, result.Caption, {}, result.Kind,
                            TDialogButtons{{download, page, mrCancel}, result.Buttons});
                        if (chosen == download)
                            OpenExternal(QUrl(result.DownloadAddress), result.DownloadAddress, this);
                        else if (chosen == page)
                            OpenExternal(QUrl(result.PageAddress), result.PageAddress, this);
                    }
                });
    }
    m_updateChecker->Check(quiet);
}

QString TSpotrel::TitleFor(double now) const
{
    QString title = QStringLiteral("Spotrel");
    if (!m_context.Lists.Firm.Radio.isEmpty())
        title += QStringLiteral(" - [ ") + m_context.Lists.Firm.Radio + QStringLiteral(" ]");
    return title + ClockLine(now);
}

void TSpotrel::updateTitle()
{
    const double now = NowDays();
    setWindowTitle(TitleFor(now));
    if (m_autoExport.Tick(now, m_context.Settings)) {
        // Unattended: the creation asks nothing, but a missing export folder is
        // shown as in any export; everything that failed also goes to the error log.
        TDialogInteraction ui(this, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
            return std::make_unique<TWindowProgress>(withBar, cancellable);
        });
        const TAutoExportOutcome out = RunAutoExport(m_context, m_formats, now, ui, AiringsHook(m_context));
        QStringList problems = out.Created.Report.Lines() + out.Created.Errors;
        if (out.Exported.TargetMissing)
            problems.append(Translate(u"Не удается найти каталог для экспорта"));
        if (!out.Exported.Error.isEmpty())
            problems.append(out.Exported.Error);
        if (!problems.isEmpty())
            ReportError(QStringLiteral("AutoExport"), Translate(u"Автоматический экспорт"), problems.join(QStringLiteral("\r\n")),
                        false);
    }
}

void TSpotrel::applySettingsToWindow()
{
    const TProgramSettings &s = m_context.Settings;
    m_settingsPage->LoadControls();
    for (auto [action, value] : {std::pair{m_autoArchiveBase, s.MAutoExportBase_Checked},
                                 std::pair{m_autoArchiveConfig, s.MAutoExportConfig_Checked},
                                 std::pair{m_autoCheckUpdates, s.MAutoCheckForUpdates_Checked}}) {
        const QSignalBlocker block(action);
        action->setChecked(value);
    }
    m_selector->setCurrentIndex(std::clamp(s.Selector_TabIndex, 0, 2));
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->objectName() != s.MainPageControl_ActivePage)
            continue;
        if (m_pages->widget(i) == m_settingsPage && settingsLocked()) {
            // Never open the locked page unasked: the password is asked when the window shows.
            m_lockedRestoredPage = i;
            continue;
        }
        const QSignalBlocker block(m_pages);
        m_pages->setCurrentIndex(i);
        m_lastPage = i;
    }
    if (s.NormPos.isValid())
        setGeometry(s.NormPos);
}

void TSpotrel::storeWindowToSettings()
{
    TProgramSettings &s = m_context.Settings;
    m_settingsPage->StoreControls();
    m_cardsPage->StoreState(s);
    s.Selector_TabIndex = m_selector->currentIndex();
    s.MainPageControl_ActivePage = m_pages->currentWidget()->objectName();
    s.ShowCmd = isMaximized() ? 3 : 1;
    s.NormPos = normalGeometry().isValid() ? normalGeometry() : geometry();
}

bool TSpotrel::LoadDatabase()
{
    TDialogInteraction ui(this, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    });
    const bool ok = spotrel::LoadDatabase(
        m_context, ui, [this] { return AskPassword(this, m_context.Settings.PasswordEdt_Text); }, m_loadSteps);
    if (ok) {
        m_cardsPage->Refresh();
        applySettingsToWindow();
        // The load filled the lists behind the models' backs.
        m_store->AnnounceAll();
    }
    return ok;
}

QStringList TSpotrel::SaveAll()
{
    if (m_context.StartRefused)
        return {};
    storeWindowToSettings();
    return SaveSettingsAndLists(m_context, m_saveSteps);
}

bool TSpotrel::settingsLocked() const
{
    return m_context.Settings.AccessChk_Checked && !m_context.Settings.PasswordEdt_Text.isEmpty();
}

void TSpotrel::onPageChanged(int index)
{
    // The settings page may be locked behind the password.
    if (m_pages->widget(index) == m_settingsPage && settingsLocked()) {
        // The tab has already switched: keep the page's content out of sight while asking.
        m_settingsPage->hide();
        if (!AskPassword(this, m_context.Settings.PasswordEdt_Text)) {
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(m_lastPage == index ? 0 : m_lastPage);
            return;
        }
        m_settingsPage->show();
    }
    // The prohibitions set on the settings page hold as soon as it is left.
    if (m_pages->widget(m_lastPage) == m_settingsPage && index != m_lastPage) {
        m_settingsPage->StoreControls();
        m_cardsPage->UpdateCommands();
    }
    m_timeTablePage->UpdateCommands();
    m_lastPage = index;
}

void TSpotrel::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    if (m_context.Settings.ShowCmd == 3)
        QTimer::singleShot(0, this, &QWidget::showMaximized);
    // Once the window is up, one after the other: the page-change rule for the
    // restored page (the settings password), the export warning, the load problems.
    QTimer::singleShot(0, this, [this] {
        if (m_lockedRestoredPage >= 0)
            m_pages->setCurrentIndex(std::exchange(m_lockedRestoredPage, -1));
        if (m_formats.isEmpty() || !m_settingsPage->HasExportFormatSelected())
            ShowMessageDialog(this, Translate(u"WarningExport"), TMessageKind::Warning);
        reportLoadProblems();
    });
}

void TSpotrel::reportLoadProblems()
{
    if (m_loadProblemsReported || m_context.LoadProblems.isEmpty())
        return;
    m_loadProblemsReported = true;
    const QString list = m_context.LoadProblems.join(QStringLiteral("\r\n"));
    // Kept in the error log too, so that they can be looked at after the dialog is gone.
    ReportErrorWithStack(QStringLiteral("LoadProblems"), QStringLiteral("Problems while loading the base"), list,
                         QString(), false);
    // A damaged base can name thousands of files; the dialog shows the first ones.
    constexpr qsizetype kShown = 20;
    const QStringList &all = m_context.LoadProblems;
    QString text = Translate(u"При загрузке базы обнаружены ошибки:") + QStringLiteral("\r\n\r\n")
                   + all.mid(0, kShown).join(QStringLiteral("\r\n"));
    if (all.size() > kShown)
        text += QStringLiteral("\r\n")
                + TranslateFormat(u"… и ещё %d (полный список в журнале ошибок: %s)",
                                  {int(all.size() - kShown), QDir::toNativeSeparators(LogFilePath())});
    ShowMessageDialog(this, text, TMessageKind::Warning);
}

void TSpotrel::wireMiniBase(QMenu *tools)
{
    for (QAction *a : tools->actions()) {
        if (a->text() == u"Мини База") {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] { OpenMiniBase(); });
        } else if (a->text() == u"Поиск по Мини Базе") {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] { OpenMiniBaseSearch(); });
        }
    }
}

TMiniBaseWindow *TSpotrel::MiniBaseWindow()
{
    // Made once and shown again, so that its tree node and options last the run.
    if (!m_miniBaseWindow) {
        m_miniBase = std::make_unique<TMiniBaseStore>(m_context);
        m_miniBaseWindow = new TMiniBaseWindow(*m_miniBase, *m_interaction, this);
        m_miniBaseWindow->setWindowFlag(Qt::Window);
    }
    return m_miniBaseWindow;
}

bool TSpotrel::closeDespite(const QStringList &problems)
{
    // What was not saved at closing is lost with the window: logged, and shown
    // while the user can still act on it.
    const QString text = problems.join(QStringLiteral("\r\n"));
    ReportError(QStringLiteral("SaveOnClose"), Translate(u"Не удалось сохранить изменения"), text, false);
    return m_interaction->Ask(text + QStringLiteral("\r\n\r\n")
                                  + Translate(u"Закрыть программу без сохранения этих изменений?"),
                              TMessageKind::Error, mbYes | mbNo | mbDestructive)
           == mrYes;
}

void TSpotrel::keepUsableOver(QWidget *over)
{
    // Qt blocks every window but a modal dialog's own while it runs. Opened from
    // the card editor (modal), the mini base is hung on it so that files can be
    // taken from it while the card is edited; opened otherwise, on this window.
    TMiniBaseWindow *window = MiniBaseWindow();
    QWidget *owner = over && over->window()->isModal() ? over->window() : this;
    owner->winId();
    window->winId();
    QWindow *wanted = owner->windowHandle();
    QWindow *handle = window->windowHandle();
    if (!handle || !wanted || handle->transientParent() == wanted)
        return;
    // Whether a window is blocked is settled when it shows.
    const bool shown = window->isVisible();
    if (shown)
        window->hide();
    handle->setTransientParent(wanted);
    if (shown)
        window->show();
}

void TSpotrel::OpenMiniBase(QWidget *over)
{
    keepUsableOver(over);
    TMiniBaseWindow *window = MiniBaseWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void TSpotrel::OpenMiniBaseSearch(QWidget *over)
{
    keepUsableOver(over);
    MiniBaseWindow()->OpenSearch();
}

void TSpotrel::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        // The mini base window hands its list back before the base is saved.
        if (m_miniBaseWindow)
            m_miniBaseWindow->close();
        if (!m_context.StartRefused) {
            storeWindowToSettings();
            const QStringList problems = SaveOnShutdown(m_context, m_saveSteps);
            if (!problems.isEmpty() && !closeDespite(problems)) {
                // The user stays to mend what could not be saved (a character a
                // settings field cannot store, a full disk) and closes again.
                m_closing = false;
                m_restart = false;
                event->ignore();
                return;
            }
        }
    }
    event->accept();
}

} // namespace spotrel
