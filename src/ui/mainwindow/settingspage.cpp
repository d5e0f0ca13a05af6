// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/settingspage.h"

#include "foundations/passwords.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/messagedialog.h"
#include "ui/common/progresswindow.h"
#include "ui/common/timepicker.h"
#include "ui/mainwindow/settingspanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace spotrel {

namespace {

// A panel that fills the visible area but never gets smaller than 500 × 450.
QWidget *Scrolled(QWidget *panel)
{
    // The minimum keeps the layout from squeezing the panel. With setWidgetResizable the panel
    // grows with the area, and below the minimum the area scrolls instead.
    panel->setMinimumSize(500, 450);
    auto *area = new QScrollArea;
    area->setWidget(panel);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

QString Native(const QString &path)
{
    // Turns forward slashes into the platform's separator, so a chosen path shows with backslashes
    // on Windows.
    return QDir::toNativeSeparators(path);
}

} // namespace

// File filter for the external player. On Windows the EXE filter comes first, so it is
// preselected, followed by all files; elsewhere only the all-files filter is offered.
QString ExternalPlayerFilter()
{
    const QString all = Translate(u"AllFiles") + QStringLiteral(" (*)");
#ifdef Q_OS_WIN
    return QStringLiteral("EXE (*.exe);;") + all;
#else
    return all;
#endif
}

// m_store and m_ui may be null. Then buildListPanel builds nothing and buildTimePanel falls back
// to a note, so those nodes get placeholder pages.
TSettingsPage::TSettingsPage(TProgramContext &context, QWidget *parent, TBaseStore *store, TUserInteraction *ui)
    : QWidget(parent), m_context(context), m_store(store), m_ui(ui)
{
    setObjectName(QStringLiteral("SettingsSheet"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setProperty("spotrelFixedItems", true); // the nodes are captions, translated as such
    m_panels = new QStackedWidget(this);

    // level 0 is a top node and level 1 a child of the most recent top node, so in the table a
    // child must follow its parent.
    struct Node
    {
        const char16_t *caption;
        const char16_t *panel; // nullptr: a parent that shows its first child
        int level;
    };
    const Node nodes[] = {
        {u"Расположение каталогов", u"Directory_Set", 0},
        {u"Расписание и экспорт", u"Export_Set", 0},
        {u"Ролики", nullptr, 0},
        {u"Типы фейдов", u"FadeList_Set", 1},
        {u"Группы", u"Group_Set", 1},
        {u"Разделы", u"Section_Set", 1},
        {u"Приоритеты", u"Priority_Set", 1},
        {u"Эфирная сетка", nullptr, 0},
        {u"Свойства эфирных блоков", u"Block_set", 1},
        {u"Время начала блоков", u"Time_set", 1},
        {u"Время окончания блоков", u"StopTime_Set", 1},
        {u"Шаблоны эфирных сеток", u"GridTemplet_set", 1},
        {u"Шаблоны для заполнения", u"Templet_set", 1},
        {u"Справочники", nullptr, 0},
        {u"Собственные реквизиты", u"MyFirm_set", 1},
        {u"Заказчики", u"ContrAgent_Set", 1},
        {u"Менеджеры", u"Manager_Set", 1},
        {u"Тарифные планы", u"Price_set", 1},
        {u"Доступ", u"Access_Set", 0},
    };
    QTreeWidgetItem *parentItem = nullptr;
    for (const Node &n : nodes) {
        const QString caption = QString::fromUtf16(n.caption);
        auto *item = n.level == 0 ? new QTreeWidgetItem(m_tree, {caption}) : new QTreeWidgetItem(parentItem, {caption});
        if (n.level == 0)
            parentItem = item;
        if (!n.panel)
            continue;
        const QString panelName = QString::fromUtf16(n.panel);
        QWidget *panel = nullptr;
        // The panel name picks a builder; list panels are tried after the named ones. A name
        // nobody knows gets a placeholder with the node's caption, so every node with a panel name
        // gets a page.
        if (panelName == u"Directory_Set")
            panel = buildFolderPanel();
        else if (panelName == u"Export_Set")
            panel = buildExportPanel();
        else if (panelName == u"Access_Set")
            panel = buildAccessPanel();
        else if (panelName == u"Price_set")
            panel = buildPricePanel();
        else if (panelName == u"Time_set")
            panel = buildTimePanel();
        else if (QWidget *listPanel = buildListPanel(panelName))
            panel = listPanel;
        else
            panel = buildPlaceholder(caption);
        // The panel's object name is its node's panel name, which InstallReferencePanels later
        // matches to replace list panels.
        panel->setObjectName(panelName);
        // The node keeps the stack index of its scroll area in Qt::UserRole. Parent nodes without
        // a panel keep nothing there, and the selection handler checks for that.
        item->setData(0, Qt::UserRole, m_panels->addWidget(Scrolled(panel)));
    }
    m_tree->expandAll();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // A parent without a panel of its own shows its first child.
        if (!item->data(0, Qt::UserRole).isValid() && item->childCount() > 0) {
            // For example, choosing "Ролики" moves the selection to its first child "Типы фейдов".
            // That change runs this handler again and shows the child's panel.
            m_tree->setCurrentItem(item->child(0));
            return;
        }
        // A node with no stored index and no children gets toInt() of an invalid value, which is
        // 0, so the first panel is shown.
        m_panels->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });

    auto *save = new QPushButton(QStringLiteral("Сохранить настройки"), this);
    save->setObjectName(QStringLiteral("SaveSettingsBtn"));
    connect(save, &QPushButton::clicked, this, [this] {
        // The controls are copied into the settings before the signal, so whatever handles
        // saveRequested sees the values currently on screen.
        StoreControls();
        emit saveRequested();
    });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_panels);
    splitter->setStretchFactor(1, 1);
    // Starting widths are 220 px for the tree and 600 px for the panels; because of the stretch
    // factor, only the panel side grows with the window.
    splitter->setSizes({220, 600});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(save, 0, Qt::AlignRight);
    // Starts on the first node; LoadControls later moves to the stored node.
    SelectNode(0);
}

// Records the box together with the bool member of TProgramSettings it mirrors, so LoadControls
// and StoreControls copy every such box in one loop.
QCheckBox *TSettingsPage::addCheck(QWidget *parent, const QString &name, const QString &caption,
                                   bool TProgramSettings::*member)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    m_checks.emplace_back(box, member);
    return box;
}

QWidget *TSettingsPage::buildFolderPanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);

    // Adds a read-only path field with a browse button, so the path changes only through that
    // button's handler.
    const auto addField = [&](const QString &name, const QString &caption, auto onBrowse) {
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        auto *browse = new QToolButton(panel);
        browse->setObjectName(name + QStringLiteral("Btn"));
        browse->setText(QStringLiteral("…"));
        connect(browse, &QToolButton::clicked, this, onBrowse);
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        form->addRow(caption, row);
        return edit;
    };

    m_iniDir = addField(QStringLiteral("IniDir"), QStringLiteral("Папка для хранения настроек программы"), [this] {
        // The settings-folder text is relative to the program folder, so it is made absolute
        // before being offered as the dialog's starting folder.
        const QString start = MakeAbsolutePath(m_context.Folders.ProgramFolder, m_iniDir->text());
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
        // Cancelling the dialog returns an empty string and changes nothing.
        if (!chosen.isEmpty())
            ChangeSettingsFolder(chosen);
    });
    // Each folder that can be moved is tied to its text in TFolderTexts; refreshFolderTexts and
    // browseFolder reach them through m_folderFields.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        QString TFolderTexts::*member;
    } movable[] = {
        {u"AdsDir", u"Папка с карточками роликов", &TFolderTexts::Ads},
        {u"TimeTableDir", u"Папка Расписания", &TFolderTexts::TimeTable},
        {u"SpravkaDir", u"Папка для сохранения отчетов", &TFolderTexts::Report},
        {u"ArchiveDir", u"Папка для хранения архива", &TFolderTexts::Archive},
        {u"MiniBaseDir", u"Папка Мини Базы", &TFolderTexts::MiniBase},
        {u"ReportFormDir", u"Папка форм отчетов", &TFolderTexts::ReportForms},
    };
    for (const auto &m : movable) {
        const QString name = QString::fromUtf16(m.name);
        // The field name is captured by value, so each button knows which folder it moves.
        QLineEdit *edit = addField(name, QString::fromUtf16(m.caption), [this, name] { browseFolder(name); });
        m_folderFields.emplace_back(edit, m.member);
    }

    auto *create = new QPushButton(QStringLiteral("Создать новую конфигурацию"), panel);
    create->setObjectName(QStringLiteral("NewConfigBtn"));
    // A new configuration is placed in an "Ini" folder inside the folder chosen, and it goes
    // through the same change and restart path as picking a settings folder.
    connect(create, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this,
            QStringLiteral("Укажите папку внутри которой будет создана структура папок для хранения настроек "
                           "программы и других данных."),
            m_context.Folders.ProgramFolder);
        if (!chosen.isEmpty())
            ChangeSettingsFolder(WithTrailingSeparator(chosen) + QStringLiteral("Ini"));
    });
    form->addRow(QString(), create);

    m_playerPath = new QLineEdit(panel);
    m_playerPath->setObjectName(QStringLiteral("PlayerPath"));
    auto *browsePlayer = new QToolButton(panel);
    browsePlayer->setText(QStringLiteral("…"));
    connect(browsePlayer, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_playerPath->text(),
                                                          ExternalPlayerFilter());
        // The chosen file is shown with native separators; the field also stays editable by hand.
        if (!file.isEmpty())
            m_playerPath->setText(Native(file));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_playerPath, 1);
    row->addWidget(browsePlayer);
    form->addRow(QStringLiteral("Внешний плеер"), row);

    // The language of windows and messages, from the next start on.
    auto *language = new QComboBox(panel);
    language->setObjectName(QStringLiteral("LanguageBox"));
    const QString programFolder = m_context.Folders.ProgramFolder;
    const QString chosen = ChosenLanguageFile(programFolder, m_context.Files.ProgramSettings);
    // The first entry stands for the program's built-in texts and carries no file. It stays
    // current unless a listed file matches the chosen one.
    language->addItem(QStringLiteral("Русский"), QString());
    for (const TLanguageChoice &c : LanguageChoices(programFolder)) {
        // Files are compared as QFileInfo, so two spellings of the same file count as equal.
        if (QFileInfo(c.File) == QFileInfo(DefaultLanguageFile(programFolder)))
            continue; // the program's own texts: "Русский"
        language->addItem(c.Name, c.File);
        if (QFileInfo(c.File) == QFileInfo(chosen))
            language->setCurrentIndex(language->count() - 1);
    }
    // activated fires only when the user picks an entry, not on the setCurrentIndex above, so
    // filling the box writes nothing.
    connect(language, &QComboBox::activated, this, [this, language, programFolder] {
        TDialogInteraction ui(this);
        QString error;
        // The choice is written at once; on success the user is only told that it takes effect
        // after a restart.
        if (ChooseLanguageFile(programFolder, m_context.Files.ProgramSettings, language->currentData().toString(), &error))
            ui.Inform(Translate(u"LanguageAfterRestart"), TMessageKind::Information);
        else
            ui.Inform(error, TMessageKind::Error);
    });
    form->addRow(QStringLiteral("Язык"), language);
    return panel;
}

QWidget *TSettingsPage::buildExportPanel()
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("ExportPageControl"));

    auto *schedule = new QWidget;
    schedule->setObjectName(QStringLiteral("ExportTimeTableSheet"));
    auto *sl = new QVBoxLayout(schedule);
    // Each check box is tied to its settings member through addCheck, so it needs no code of its
    // own in LoadControls or StoreControls.
    sl->addWidget(addCheck(schedule, QStringLiteral("RereadCheck"),
                           QStringLiteral("Определять реальную длительность файлов"), &TProgramSettings::RereadCheck_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("GroupChk"),
                           QStringLiteral("Не ставить рядом ролики одной группы"), &TProgramSettings::GroupChk_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("DoNotAddStart"),
                           QStringLiteral("Не добавлять начальный джингл в блок без роликов"),
                           &TProgramSettings::DoNotAddStart_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("DoNotAddStop"),
                           QStringLiteral("Не добавлять конечный джингл в блок без роликов"),
                           &TProgramSettings::DoNotAddStop_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("ExportEmpty"),
                           QStringLiteral("Использовать карточки без файлов"), &TProgramSettings::ExportEmpty_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("ExportFullProp"),
                           QStringLiteral("Записывать в плейлисты все параметры фейдов"),
                           &TProgramSettings::ExportFullProp_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("Check_TimeTableMarkLock"),
                           QStringLiteral("Помечать файлы блока, кроме джинглов, как неразрывную группу"),
                           &TProgramSettings::Check_TimeTableMarkLock_Checked));
    sl->addWidget(addCheck(schedule, QStringLiteral("Check_NewCardCheck"),
                           QStringLiteral("Создавать новую карточку включенной в прокат"),
                           &TProgramSettings::Check_NewCardCheck_Checked));
    sl->addStretch();
    tabs->addTab(schedule, QStringLiteral("Расписание"));

    auto *exportTab = new QWidget;
    exportTab->setObjectName(QStringLiteral("ExportExportSheet"));
    auto *ef = new QFormLayout(exportTab);
    m_proDir = new QLineEdit(exportTab);
    m_proDir->setObjectName(QStringLiteral("ProDir"));
    ef->addRow(QStringLiteral("Папка для экспорта плейлистов"), m_proDir);
    m_copyDir = new QLineEdit(exportTab);
    m_copyDir->setObjectName(QStringLiteral("CopyDir"));
    ef->addRow(QStringLiteral("Папка для копии"), m_copyDir);
    m_typeBox = new QComboBox(exportTab);
    m_typeBox->setObjectName(QStringLiteral("TypeBox"));
    m_typeBox->setMaxVisibleItems(20);
    ef->addRow(QStringLiteral("Формат экспорта"), m_typeBox);
    m_fileNameBox = new QComboBox(exportTab);
    m_fileNameBox->setObjectName(QStringLiteral("FileNameBox"));
    m_fileNameBox->setMaxVisibleItems(20);
    // Disabled until there is a choice. The type box handler enables it only when the chosen
    // format has more than one name variant.
    m_fileNameBox->setEnabled(false);
    ef->addRow(QStringLiteral("Формат имени файла"), m_fileNameBox);
    // Clearing the type box also sends -1 here, which empties and disables the name box. For
    // example, a format with names {A, B} fills the box, selects A and enables it; a single name
    // is selected but the box stays disabled.
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The name variants of the chosen format; the box is usable only with a choice.
        m_fileNameBox->clear();
        if (index >= 0 && index < m_formats.size())
            m_fileNameBox->addItems(m_formats.at(index).NameVariants);
        m_fileNameBox->setCurrentIndex(m_fileNameBox->count() > 0 ? 0 : -1);
        m_fileNameBox->setEnabled(m_fileNameBox->count() > 1);
    });
    ef->addRow(addCheck(exportTab, QStringLiteral("ClearLists"),
                        QStringLiteral("Удалять старые плейлисты перед экспортом новых"),
                        &TProgramSettings::ClearLists_Checked));
    ef->addRow(addCheck(exportTab, QStringLiteral("Check_ExportNewOnly"),
                        QStringLiteral("Экспортировать только листы время которых не наступило"),
                        &TProgramSettings::Check_ExportNewOnly_Checked));
    tabs->addTab(exportTab, QStringLiteral("Экспорт"));

    auto *autoTab = new QWidget;
    autoTab->setObjectName(QStringLiteral("ExportAutoSheet"));
    auto *af = new QFormLayout(autoTab);
    af->addRow(addCheck(autoTab, QStringLiteral("AutoExport"), QStringLiteral("Автоматический экспорт расписания"),
                        &TProgramSettings::AutoExport_Checked));
    m_autoExportTime = new TSPHMSTimePicker(autoTab);
    m_autoExportTime->setObjectName(QStringLiteral("AutoExportTime"));
    af->addRow(QStringLiteral("Время экспорта"), m_autoExportTime);
    m_autoExportDay = new QComboBox(autoTab);
    m_autoExportDay->setObjectName(QStringLiteral("AutoExportDay"));
    // The box has exactly two items, which is why LoadControls clamps the stored index to 0–1.
    m_autoExportDay->addItems({QStringLiteral("Текущий день"), QStringLiteral("Следующий день")});
    m_autoExportDay->setProperty("spotrelFixedItems", true);
    af->addRow(QStringLiteral("Начиная с"), m_autoExportDay);
    m_autoExportInterval = new QSpinBox(autoTab);
    m_autoExportInterval->setObjectName(QStringLiteral("AutoExportInterval"));
    // A stored value outside 1–7 is clamped into the range when it is set.
    m_autoExportInterval->setRange(1, 7);
    af->addRow(QStringLiteral("Количество дней"), m_autoExportInterval);
    auto *note = new QLabel(
        QStringLiteral("ВНИМАНИЕ: Раздел и шаблон сетки используются от предыдущего созданного расписания"), autoTab);
    note->setObjectName(QStringLiteral("AutoExportNote"));
    note->setWordWrap(true);
    af->addRow(note);
    tabs->addTab(autoTab, QStringLiteral("Автоэкспорт"));

    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(tabs);
    return panel;
}

QWidget *TSettingsPage::buildAccessPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(addCheck(panel, QStringLiteral("AccessChk"),
                               QStringLiteral("Доступ в панель настроек только по паролю"),
                               &TProgramSettings::AccessChk_Checked));
    auto *pf = new QFormLayout;
    m_password = new QLineEdit(panel);
    m_password->setObjectName(QStringLiteral("PasswordEdt"));
    m_password->setEchoMode(QLineEdit::Password);
    // textEdited fires only on typing, not on clear() or setText. The flag therefore tells
    // StoreControls whether the user actually entered a new password.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    pf->addRow(QStringLiteral("Пароль"), m_password);
    layout->addLayout(pf);
    layout->addWidget(addCheck(panel, QStringLiteral("MainAccessCheck"),
                               QStringLiteral("Запуск программы только по паролю"),
                               &TProgramSettings::MainAccessCheck_Checked));

    auto *reports = new QGroupBox(QStringLiteral("Создание отчетов по паролю"), panel);
    reports->setObjectName(QStringLiteral("ReportsAccessBox"));
    auto *rl = new QFormLayout(reports);
    m_reportPassword = new QLineEdit(reports);
    m_reportPassword->setObjectName(QStringLiteral("ReportPass"));
    m_reportPassword->setEchoMode(QLineEdit::Password);
    connect(m_reportPassword, &QLineEdit::textEdited, this, [this] { m_reportPasswordEdited = true; });
    rl->addRow(QStringLiteral("Пароль"), m_reportPassword);
    // The six report groups become ReportsAccess1 to ReportsAccess6 and map to entries 0 to 5 of
    // ReportsAccess_Checked when loading and storing.
    const char16_t *groups[6] = {u"Эфирные сетки блоков", u"Таблицы эфирной сетки",   u"Эфирная справка",
                                 u"Бухгалтерские документы", u"Отчеты по роликам", u"Финансовые отчеты"};
    for (int i = 0; i < 6; ++i) {
        m_reportsAccess[i] = new QCheckBox(QString::fromUtf16(groups[i]), reports);
        m_reportsAccess[i]->setObjectName(QStringLiteral("ReportsAccess%1").arg(i + 1));
        rl->addRow(m_reportsAccess[i]);
    }
    layout->addWidget(reports);

    // The bans are plain settings check boxes, registered through addCheck like the others.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        bool TProgramSettings::*member;
    } bans[] = {
        {u"DoNotRestoreTrashCards_Chk", u"Запретить восстановление карточек роликов из архива",
         &TProgramSettings::DoNotRestoreTrashCards_Chk_Checked},
        {u"DoNotEditCards_Chk", u"Запретить изменение и удаление карточек роликов",
         &TProgramSettings::DoNotEditCards_Chk_Checked},
        {u"DoNotEditTimeTable_Chk", u"Запретить редактирование и удаление расписания",
         &TProgramSettings::DoNotEditTimeTable_Chk_Checked},
        {u"DoNotAddCards_Chk", u"Запретить добавление карточек роликов", &TProgramSettings::DoNotAddCards_Chk_Checked},
        {u"DoNotCreateTimeTable_Chk", u"Запретить создание расписания",
         &TProgramSettings::DoNotCreateTimeTable_Chk_Checked},
        {u"DoNotExportTimeTable_Chk", u"Запретить экспорт расписания",
         &TProgramSettings::DoNotExportTimeTable_Chk_Checked},
        {u"Check_DisableFileDelete", u"Запретить удаление файлов с диска из списков файлов",
         &TProgramSettings::Check_DisableFileDelete_Checked},
    };
    for (const auto &b : bans)
        layout->addWidget(addCheck(panel, QString::fromUtf16(b.name), QString::fromUtf16(b.caption), b.member));
    layout->addStretch();
    return panel;
}

QWidget *TSettingsPage::buildPricePanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    // Each rate is a percentage from 0 to 100 with two decimals.
    const auto spin = [panel](const QString &name) {
        auto *s = new QDoubleSpinBox(panel);
        s->setObjectName(name);
        s->setRange(0, 100);
        s->setDecimals(2);
        s->setSuffix(QStringLiteral(" %"));
        return s;
    };
    m_taxNds = spin(QStringLiteral("Tax_NDS"));
    m_taxSale = spin(QStringLiteral("Tax_Sale"));
    m_taxAdvert = spin(QStringLiteral("Tax_Advert"));
    form->addRow(QStringLiteral("Ставка НДС"), m_taxNds);
    form->addRow(QStringLiteral("Ставка налога с продаж"), m_taxSale);
    form->addRow(QStringLiteral("Ставка МНР"), m_taxAdvert);
    return panel;
}

QWidget *TSettingsPage::buildTimePanel()
{
    // Created without a parent. It goes either into TPresetTimesPanel or into the fallback layout,
    // which reparents it, and its state is saved through m_checks in both cases.
    QCheckBox *autoAdd = addCheck(nullptr, QStringLiteral("TimeAutoAdd"),
                                  QStringLiteral("Автодобавление при вводе нового времени"),
                                  &TProgramSettings::TimeAutoAdd_Checked);
    // Without both a store and a user interaction the start-time list cannot be edited, so only
    // the check box and a note are shown.
    if (m_store && m_ui)
        return new TPresetTimesPanel(*m_store, TListKind::StartTimes, autoAdd, *m_ui);
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(autoAdd);
    layout->addWidget(new QLabel(QStringLiteral("Список времени начала блоков появится в следующей версии."), panel));
    layout->addStretch();
    return panel;
}

QWidget *TSettingsPage::buildListPanel(const QString &panelName)
{
    // Without a store or an interaction no list panel is built, and the caller shows a placeholder
    // instead.
    if (!m_store || !m_ui)
        return nullptr;
    if (panelName == u"FadeList_Set")
        return new TFadeTypesPanel(*m_store, *m_ui);
    if (panelName == u"Block_set")
        return new TBlocksPanel(*m_store, *m_ui);
    // Kept in m_firmPanel so that its fields are loaded and stored together with the page's other
    // controls.
    if (panelName == u"MyFirm_set")
        return m_firmPanel = new TFirmPanel(*m_store, *m_ui);
    if (panelName == u"StopTime_Set") {
        // Only the start times keep their auto-add choice in the settings.
        auto *autoAdd = new QCheckBox(QStringLiteral("Автодобавление при вводе нового времени"));
        autoAdd->setObjectName(QStringLiteral("StopTimeAutoAdd"));
        return new TPresetTimesPanel(*m_store, TListKind::StopTimes, autoAdd, *m_ui);
    }
    return nullptr;
}

QWidget *TSettingsPage::buildPlaceholder(const QString &title)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    // The title is HTML-escaped because the label renders rich text; a caption containing < or &
    // would otherwise be read as markup.
    auto *label = new QLabel(QStringLiteral("<b>%1</b><br>Этот раздел появится в следующей версии.").arg(title.toHtmlEscaped()),
                             panel);
    layout->addWidget(label);
    layout->addStretch();
    return panel;
}

void TSettingsPage::SetExportFormats(const TExportFormats &formats)
{
    // The formats are kept for the type box handler, which reads their name variants by index.
    // Selecting index 0 fills the name box, and with no formats both boxes stay empty.
    m_formats = formats;
    m_typeBox->clear();
    for (const TExportFormat &f : formats)
        m_typeBox->addItem(f.Caption);
    m_typeBox->setCurrentIndex(formats.isEmpty() ? -1 : 0);
}

bool TSettingsPage::HasExportFormatSelected() const
{
    // A format whose name list is empty leaves the name box at -1 and so counts as nothing
    // selected.
    return m_typeBox->currentIndex() >= 0 && m_fileNameBox->currentIndex() >= 0;
}

void TSettingsPage::refreshFolderTexts()
{
    // The settings folder is shown relative to the program folder; the movable folders are shown
    // as the settings hold them.
    m_iniDir->setText(MakeRelativePath(m_context.Folders.ProgramFolder, m_context.Folders.SettingsFolder));
    for (auto &[edit, member] : m_folderFields)
        edit->setText(m_context.Settings.Folders.*member);
}

void TSettingsPage::LoadControls()
{
    // The type index is set before the name index because changing the type refills the name box,
    // and the name index is then checked against the new count.
    const TProgramSettings &s = m_context.Settings;
    for (auto &[box, member] : m_checks)
        box->setChecked(s.*member);
    if (m_firmPanel)
        m_firmPanel->LoadFields();
    refreshFolderTexts();
    m_playerPath->setText(s.PlayerPath_Text);
    m_proDir->setText(s.ProDir_Text);
    m_copyDir->setText(s.CopyDir_Text);
    // A stored index out of range is ignored, and the box keeps its current choice.
    if (s.TypeIndex >= 0 && s.TypeIndex < m_typeBox->count())
        m_typeBox->setCurrentIndex(s.TypeIndex);
    if (s.FileNameIndex >= 0 && s.FileNameIndex < m_fileNameBox->count())
        m_fileNameBox->setCurrentIndex(s.FileNameIndex);
    // Clamped because the box has exactly two entries: a stored 5 shows the second day choice, and
    // a negative value shows the first.
    m_autoExportDay->setCurrentIndex(std::clamp(s.AutoExportDay_ItemIndex, 0, 1));
    m_autoExportInterval->setValue(s.AutoExportInterval_Value);
    m_autoExportTime->SetTime(s.AutoExportTime_Time);
    // Stored passwords are hashes: the fields stay empty until the user types a new one.
    m_password->clear();
    // The placeholder only tells whether a password is stored; the stored value itself is never
    // shown.
    m_password->setPlaceholderText(s.PasswordEdt_Text.isEmpty() ? QString() : Translate(u"PasswordIsSet"));
    m_reportPassword->clear();
    m_reportPassword->setPlaceholderText(s.ReportPass_Text.isEmpty() ? QString() : Translate(u"PasswordIsSet"));
    // Reset after clear(), so loading never counts as an edit.
    m_passwordEdited = m_reportPasswordEdited = false;
    for (int i = 0; i < 6; ++i)
        m_reportsAccess[i]->setChecked(s.ReportsAccess_Checked[size_t(i)]);
    m_taxNds->setValue(s.Tax_NDS_Value);
    m_taxSale->setValue(s.Tax_Sale_Value);
    m_taxAdvert->setValue(s.Tax_Advert_Value);
    // SelectNode resolves the stored index; an index past the last node falls back to the first
    // top node.
    SelectNode(s.ActiveSettings);
}

void TSettingsPage::StoreControls()
{
    // The reverse of LoadControls: every control is copied back into m_context.Settings.
    TProgramSettings &s = m_context.Settings;
    for (auto &[box, member] : m_checks)
        s.*member = box->isChecked();
    if (m_firmPanel)
        m_firmPanel->StoreFields();
    s.PlayerPath_Text = m_playerPath->text();
    s.ProDir_Text = m_proDir->text();
    s.CopyDir_Text = m_copyDir->text();
    // An empty box, index -1, is stored as 0.
    s.TypeIndex = std::max(0, m_typeBox->currentIndex());
    s.FileNameIndex = std::max(0, m_fileNameBox->currentIndex());
    s.AutoExportDay_ItemIndex = m_autoExportDay->currentIndex();
    s.AutoExportInterval_Value = m_autoExportInterval->value();
    s.AutoExportTime_Time = m_autoExportTime->Time();
    // A password field left untouched keeps its stored value. An edited field left empty removes
    // the password, and any other text is stored as its hash.
    if (m_passwordEdited)
        s.PasswordEdt_Text = m_password->text().isEmpty() ? QString() : HashPassword(m_password->text());
    if (m_reportPasswordEdited)
        s.ReportPass_Text = m_reportPassword->text().isEmpty() ? QString() : HashPassword(m_reportPassword->text());
    // Cleared so that a second save without typing keeps the hashes just stored.
    m_passwordEdited = m_reportPasswordEdited = false;
    for (int i = 0; i < 6; ++i)
        s.ReportsAccess_Checked[size_t(i)] = m_reportsAccess[i]->isChecked();
    s.Tax_NDS_Value = m_taxNds->value();
    s.Tax_Sale_Value = m_taxSale->value();
    s.Tax_Advert_Value = m_taxAdvert->value();
    // Stores the pre-order index of the current node, which SelectNode reads back.
    s.ActiveSettings = ActiveNode();
}

int TSettingsPage::ActiveNode() const
{
    // Counts nodes in the iterator's order: a top node, its children, then the next top node. For
    // example "Группы" is 4 and "Доступ", the last node, is 18.
    int index = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it, ++index)
        if (*it == m_tree->currentItem())
            return index;
    // With no current node the result is 0.
    return 0;
}

void TSettingsPage::SelectNode(int index)
{
    int i = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it, ++i) {
        if (i == index) {
            m_tree->setCurrentItem(*it);
            return;
        }
    }
    // A negative or too large index selects the first top node.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

bool TSettingsPage::ChangeSettingsFolder(const QString &chosenFolder)
{
    TDialogInteraction ui(this);
    QString stored;
    // The free ChangeSettingsFolder does the move and asks its questions. A refusal or cancel
    // returns false and leaves the field unchanged.
    if (!spotrel::ChangeSettingsFolder(m_context, chosenFolder, ui, &stored))
        return false;
    // On success the field shows the text that was stored, and the page asks for a restart.
    m_iniDir->setText(stored);
    emit restartRequested();
    return true;
}

void TSettingsPage::browseFolder(const QString &field)
{
    for (auto &[edit, member] : m_folderFields) {
        if (edit->objectName() != field)
            continue;
        // The field's text is relative to the settings folder. When the resulting path is not an
        // existing folder, the dialog starts at the program folder instead.
        QString start = MakeAbsolutePath(m_context.Folders.SettingsFolder, edit->text());
        if (!QFileInfo(start).isDir())
            start = m_context.Folders.ProgramFolder;
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
        if (!chosen.isEmpty())
            ChangeMovableFolder(field, chosen);
        return;
    }
}

bool TSettingsPage::ChangeMovableFolder(const QString &field, const QString &chosenFolder)
{
    const struct
    {
        const char16_t *field;
        TMovableFolder folder;
    } fields[] = {
        {u"AdsDir", TMovableFolder::Cards},          {u"TimeTableDir", TMovableFolder::TimeTables},
        {u"MiniBaseDir", TMovableFolder::MiniBase},  {u"SpravkaDir", TMovableFolder::Reports},
        {u"ArchiveDir", TMovableFolder::Archive},    {u"ReportFormDir", TMovableFolder::ReportForms},
    };
    TMovableFolder which = TMovableFolder::None;
    // Maps the field name to a folder kind. An unknown name leaves None and returns false before
    // anything is moved.
    for (const auto &f : fields)
        if (field == QStringView(f.field))
            which = f.folder;
    if (which == TMovableFolder::None)
        return false;

    // Progress during the move is shown in TWindowProgress windows, with or without a bar and a
    // cancel button as the move requests.
    TDialogInteraction ui(this, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    });
    QStringList problems;
    // When m_loadSteps is null the move receives an empty step list; being static, it outlives the
    // call that receives its reference.
    static const std::vector<TLoadStep> noSteps;
    if (!spotrel::ChangeMovableFolder(m_context, which, chosenFolder, ui, m_loadSteps ? *m_loadSteps : noSteps,
                                      &problems))
        return false;
    // The fields are refreshed from the settings after the move. Problems that did not stop it are
    // listed one per line in a single warning.
    refreshFolderTexts();
    if (!problems.isEmpty())
        ShowMessageDialog(this, problems.join(QStringLiteral("\r\n")), TMessageKind::Warning);
    // Only moves of the cards, schedules and mini-base folders emit a signal; the reports, archive
    // and report-form folders emit nothing.
    switch (which) {
    case TMovableFolder::Cards: emit cardFolderChanged(); break;
    case TMovableFolder::TimeTables: emit timeTableFolderChanged(); break;
    case TMovableFolder::MiniBase: emit miniBaseFolderChanged(); break;
    default: break;
    }
    return true;
}

} // namespace spotrel
