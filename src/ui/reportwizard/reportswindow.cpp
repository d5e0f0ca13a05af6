// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/reportwizard/reportswindow.h"

#include "ui/reportwizard/cardsselect.h"

#include "database/startup.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "reports/reportdatascope.h"
#include "reports/reportengine.h"
#include "scheduling/schedulestate.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/formrows.h"
#include "ui/cardeditor/cardeditor.h"
#include "ui/refdialogs/refdialogs.h"
#include "ui/reportpreview/reportdesigner.h"
#include "ui/reportpreview/reportpreview.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace spotrel {

namespace {

// The report code on each tree item, read by SelectedCode, SelectCode and the tree's selection
// handler.
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kMaxVisibleItems = 30;

// Dates are kept as day numbers in the options and as QDate in the fields.
QDate ToDate(double days) { return DaysToDate(days); }
double FromDate(const QDate &date) { return DateToDays(date); }

QComboBox *Combo(const QString &name, const QString &caption)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setMaxVisibleItems(kMaxVisibleItems);
    // Long card descriptions must not push the captions out of the panel.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    return box;
}

QCheckBox *Check(const QString &name, const QString &caption)
{
    auto *check = new QCheckBox(caption);
    check->setObjectName(name);
    check->setAccessibleName(caption);
    return check;
}

QDateEdit *DateField(const QString &name, const QString &caption)
{
    auto *edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

// A row of a selector and its "Свойства" button.
QWidget *SelectorRow(QComboBox *box, QPushButton **button, const QString &buttonName)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    *button = new QPushButton(QStringLiteral("Свойства"));
    (*button)->setObjectName(buttonName);
    (*button)->setAccessibleName(box->accessibleName() + QStringLiteral(": свойства"));
    layout->addWidget(*button);
    return row;
}

} // namespace

// ---- Password prompt -----------------------------------------------------------

TPasswordProperty::TPasswordProperty(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordProperty"));
    setWindowTitle(QStringLiteral("Ввердите пароль"));
    // Only the title hint stays, so the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *form = new QFormLayout(this);
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    AddLabelledRow(form, QStringLiteral("Пароль"), m_password, QStringLiteral("Password"));
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAccessibleName(QStringLiteral("Ok"));
    ok->setDefault(true);
    form->addRow(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TPasswordProperty::Password() const
{
    return m_password->text();
}

// ---- The wizard window -----------------------------------------------------------

TReports::TReports(TProgramContext &context, TBaseStore *store, const QString &currentCardFile,
                   int currentTimeTable, QWidget *parent)
    : QDialog(parent), m_context(context), m_store(store), m_ui(std::make_unique<TDialogInteraction>(this)),
      m_wizard(std::make_unique<TReportWizard>(context, *m_ui))
{
    setObjectName(QStringLiteral("Reports"));
    setWindowTitle(QStringLiteral("Мастер отчетов"));
    // The default ignores how the prompt ended and always returns the typed text, even an empty
    // one; it never gives nullopt.
    AskPassword = [this]() -> std::optional<QString> {
        TPasswordProperty prompt(this);
        prompt.exec();
        return prompt.Password();
    };
    // The wizard goes through the member, so a later replacement of AskPassword still reaches it,
    // and an emptied one answers nullopt.
    m_wizard->AskPassword = [this] { return AskPassword ? AskPassword() : std::nullopt; };
    // The wizard keeps only a raw pointer, so the selector is owned here and lives as long as the
    // window.
    m_selector = std::make_unique<TCardsSelectWindow>(*m_ui, this);
    m_wizard->Selector = m_selector.get();
    ShowReport = [this](TReportWizard &, const TReportBuild &build) { showPreview(build); };
    EditReport = [this](TReportWizard &, const QString &form, const std::optional<TReportBuild> &built) {
        openDesigner(form, built);
    };
    // Opens an empty preview; the user opens a saved file from it.
    ViewSaved = [this] {
        auto *preview = new TReportPreview(*m_ui, this);
        runModal(preview);
    };

    auto *menu = new QMenuBar(this);
    QMenu *file = menu->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    // Window context lets the F-keys work from any widget in the window. Adding the action to the
    // window keeps its shortcut active.
    const auto command = [this](QMenu *into, const QString &name, const QString &caption, const QKeySequence &key,
                                void (TReports::*slot)()) {
        QAction *action = into->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    command(file, QStringLiteral("CreateReportAct"), QStringLiteral("Создать новый отчет"), QKeySequence(Qt::Key_F5), &TReports::CreateReport);
    QAction *view = file->addAction(QStringLiteral("Просмотр сохраненного отчета"));
    view->setObjectName(QStringLiteral("ViewSavedAct"));
    view->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(view);
    // ViewSaved can be replaced or emptied after construction, so it is checked on each use.
    connect(view, &QAction::triggered, this, [this] {
        if (ViewSaved)
            ViewSaved();
    });
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("Выход"));
    quit->setObjectName(QStringLiteral("ExitAct"));
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(quit);
    // Exit rejects, and that passes through done, which saves the options.
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    QMenu *edit = menu->addMenu(QStringLiteral("Редактирование"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    command(edit, QStringLiteral("EditFormAct"), QStringLiteral("Изменить форму выбранного отчета"), QKeySequence(Qt::Key_F2), &TReports::EditForm);
    command(edit, QStringLiteral("RestoreFormAct"), QStringLiteral("Восстановить первоначальные настройки формы"), QKeySequence(Qt::Key_F7),
            &TReports::RestoreForm);

    auto *root = new QVBoxLayout(this);
    root->setMenuBar(menu);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("ReportTree"));
    m_tree->setAccessibleName(QStringLiteral("Отчеты"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(240);
    // The catalogue of reports is the program's own, translated as captions.
    m_tree->setProperty("spotrelFixedItems", true);
    body->addWidget(m_tree);
    auto *panels = new QVBoxLayout;
    body->addLayout(panels, 1);
    m_gridPanel = buildGridPanel();
    m_docPanel = buildDocPanel();
    m_periodPanel = buildPeriodPanel();
    // showOptions later shows only the panel the selected report needs.
    for (QWidget *panel : {m_gridPanel, m_docPanel, m_periodPanel}) {
        panel->setMinimumSize(300, 300);
        panels->addWidget(panel, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *create = new QPushButton(QStringLiteral("Создать отчет"));
    create->setObjectName(QStringLiteral("CreateBtn"));
    create->setAccessibleName(create->text());
    create->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("ExitBtn"));
    exit->setAccessibleName(exit->text());
    buttons->addWidget(create);
    buttons->addWidget(exit);
    root->addLayout(buttons);
    connect(create, &QPushButton::clicked, this, &TReports::CreateReport);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Open must come first so the options are loaded before fillSelectors and writeOptions put
    // them into the widgets. The tree handler is connected afterwards. setCurrentItem then fires
    // it for the first node, which shows that node's panels.
    m_wizard->Open(NowDays(), currentCardFile);
    buildTree();
    fillSelectors(currentCardFile, currentTimeTable);
    writeOptions();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // m_selecting is set while SelectCode moves the selection itself, so the handler does not
        // run again.
        if (!item || m_selecting)
            return;
        SelectCode(item->data(0, kCodeRole).toInt());
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { CreateReport(); });
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    resize(780, 520);
}

TReports::~TReports() = default;

// The catalogue is flat, with levels, and parents holds the chain of open ancestors. With levels
// 0, 1, 2, 1, the level-2 node goes under the level-1 node, and the next level-1 node cuts the
// chain back to the root. The catalogue must start at level 0, or parents is empty when last() is
// called.
void TReports::buildTree()
{
    QList<QTreeWidgetItem *> parents;
    for (const TReportNode &node : ReportCatalogue()) {
        auto *item = new QTreeWidgetItem({node.Caption});
        item->setData(0, kCodeRole, node.Code);
        if (node.Level == 0) {
            m_tree->addTopLevelItem(item);
            parents = {item};
        } else {
            parents = parents.mid(0, node.Level);
            parents.last()->addChild(item);
            parents.append(item);
        }
    }
    m_tree->expandAll();
}

QWidget *TReports::buildGridPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Рекламная сетка"));
    panel->setObjectName(QStringLiteral("GridPanel"));
    auto *layout = new QVBoxLayout(panel);
    auto *type = new QGroupBox(QStringLiteral("Тип отчета"));
    type->setObjectName(QStringLiteral("ReportType"));
    auto *typeLayout = new QHBoxLayout(type);
    m_custom = new QRadioButton(QStringLiteral("Настраиваемый"));
    m_scheduled = new QRadioButton(QStringLiteral("По расписанию"));
    // Each toggle shows or hides the custom and scheduled boxes.
    for (QRadioButton *b : {m_custom, m_scheduled}) {
        b->setAccessibleName(b->text());
        typeLayout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this] { showReportType(); });
    }
    m_custom->setObjectName(QStringLiteral("ReportTypeCustom"));
    m_scheduled->setObjectName(QStringLiteral("ReportTypeSchedule"));
    layout->addWidget(type);

    m_customBox = new QWidget;
    auto *custom = new QFormLayout(m_customBox);
    custom->setContentsMargins(0, 0, 0, 0);
    m_section = Combo(QStringLiteral("SectionBox"), QStringLiteral("Раздел"));
    AddLabelledRow(custom, QStringLiteral("Раздел"), m_section, QStringLiteral("SectionBox"));
    m_grid = Combo(QStringLiteral("GridTempletBox"), QStringLiteral("Сетка"));
    AddLabelledRow(custom, QStringLiteral("Сетка"), m_grid, QStringLiteral("GridTempletBox"));
    m_date = DateField(QStringLiteral("DateEdit"), QStringLiteral("Дата"));
    AddLabelledRow(custom, QStringLiteral("Дата"), m_date, QStringLiteral("DateEdit"));
    m_namesOnly = Check(QStringLiteral("FileCheck"), QStringLiteral("Отображать только название карточки (без списка файлов)"));
    m_startJingles = Check(QStringLiteral("StartJingles"), QStringLiteral("Отбивки на начало"));
    m_stopJingles = Check(QStringLiteral("StopJingles"), QStringLiteral("Отбивки на конец"));
    m_withoutFiles = Check(QStringLiteral("ExportEmpty"), QStringLiteral("Карточки без файлов"));
    for (QCheckBox *c : {m_namesOnly, m_startJingles, m_stopJingles, m_withoutFiles})
        custom->addRow(c);
    layout->addWidget(m_customBox);

    m_scheduledBox = new QWidget;
    auto *scheduled = new QFormLayout(m_scheduledBox);
    scheduled->setContentsMargins(0, 0, 0, 0);
    m_timeTable = Combo(QStringLiteral("TimeTableBox"), QStringLiteral("Расписание"));
    AddLabelledRow(scheduled, QStringLiteral("Расписание"), m_timeTable, QStringLiteral("TimeTableBox"));
    layout->addWidget(m_scheduledBox);

    m_columnsRow = new QWidget;
    auto *columns = new QFormLayout(m_columnsRow);
    columns->setContentsMargins(0, 0, 0, 0);
    m_columns = Combo(QStringLiteral("Columns"), QStringLiteral("Колонки"));
    m_columns->setProperty("spotrelFixedItems", true);
    // The item index is stored as Columns, so index 0 means one column.
    m_columns->addItems({QStringLiteral("1 колонка"), QStringLiteral("2 колонки"), QStringLiteral("3 колонки"),
                         QStringLiteral("4 колонки")});
    AddLabelledRow(columns, QStringLiteral("Колонки"), m_columns, QStringLiteral("Columns"));
    layout->addWidget(m_columnsRow);
    m_wrap = Check(QStringLiteral("C_Wrap"), QStringLiteral("Не разрывать блоки"));
    layout->addWidget(m_wrap);
    layout->addStretch(1);
    return panel;
}

QWidget *TReports::buildDocPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Документ"));
    panel->setObjectName(QStringLiteral("DocPanel"));
    auto *layout = new QVBoxLayout(panel);
    auto *selectors = new QFormLayout;
    // Kept so showOptions can hide single rows. The section row's field is the combo itself.
    m_selectors = selectors;
    layout->addLayout(selectors);
    QPushButton *cardProps = nullptr;
    QPushButton *clientProps = nullptr;
    m_card = Combo(QStringLiteral("CardBox"), QStringLiteral("Ролик"));
    m_cardRow = SelectorRow(m_card, &cardProps, QStringLiteral("CardPropBtn"));
    selectors->addRow(QStringLiteral("Ролик"), m_cardRow);
    m_client = Combo(QStringLiteral("ClientBox"), QStringLiteral("Заказчик"));
    m_clientRow = SelectorRow(m_client, &clientProps, QStringLiteral("ClientPropBtn"));
    selectors->addRow(QStringLiteral("Заказчик"), m_clientRow);
    m_certSection = Combo(QStringLiteral("CertSectionBox"), QStringLiteral("Раздел"));
    m_sectionRow = m_certSection;
    selectors->addRow(QStringLiteral("Раздел"), m_certSection);
    connect(cardProps, &QPushButton::clicked, this, &TReports::cardProperties);
    connect(clientProps, &QPushButton::clicked, this, &TReports::clientProperties);

    m_extra = new QGroupBox(QStringLiteral("Дополнительно"));
    m_extra->setObjectName(QStringLiteral("Extra"));
    auto *extra = new QVBoxLayout(m_extra);
    m_price = Check(QStringLiteral("C_Price"), QStringLiteral("Печатать стоимость проката"));
    m_timeList = Check(QStringLiteral("C_TimeList"), QStringLiteral("Печатать список времен выхода"));
    m_timeListPage = Check(QStringLiteral("C_TimeList_Page"), QStringLiteral("На отдельном листе"));
    extra->addWidget(m_price);
    extra->addWidget(m_timeList);
    extra->addWidget(m_timeListPage);
    // The separate sheet only applies with the time list, so turning the list off disables and
    // unticks it.
    connect(m_timeList, &QCheckBox::toggled, this, [this](bool on) {
        m_timeListPage->setEnabled(on);
        if (!on)
            m_timeListPage->setChecked(false);
    });
    layout->addWidget(m_extra);

    m_requisites = new QGroupBox(QStringLiteral("Реквизиты документа"));
    m_requisites->setObjectName(QStringLiteral("Requisites"));
    auto *requisites = new QFormLayout(m_requisites);
    m_number = new QSpinBox;
    // One past the largest number shows a counter that ran out; building
    // refuses it and says so, where a field cut at the largest would print
    // that number again on every document.
    m_number->setRange(0, kMaxDocNumber + 1);
    AddLabelledRow(requisites, QStringLiteral("Номер"), m_number, QStringLiteral("DocNumber"));
    m_docDate = DateField(QStringLiteral("DocDate"), QStringLiteral("Дата"));
    AddLabelledRow(requisites, QStringLiteral("Дата"), m_docDate, QStringLiteral("DocDate"));
    layout->addWidget(m_requisites);

    m_priceGroup = new QGroupBox(QStringLiteral("Стоимость"));
    m_priceGroup->setObjectName(QStringLiteral("PriceGroup"));
    auto *priceLayout = new QHBoxLayout(m_priceGroup);
    // Radio button i is stored as TPriceBasis(i), so this order must match that enum.
    const char16_t *kinds[] = {u"Прокат", u"Изготовление", u"Оплата"};
    for (int i = 0; i < 3; ++i) {
        m_priceKinds[i] = new QRadioButton(QString::fromUtf16(kinds[i]));
        m_priceKinds[i]->setObjectName(QStringLiteral("PriceGroup%1").arg(i));
        m_priceKinds[i]->setAccessibleName(m_priceKinds[i]->text());
        priceLayout->addWidget(m_priceKinds[i]);
    }
    layout->addWidget(m_priceGroup);

    m_accounts = new QGroupBox(QStringLiteral("Счета"));
    m_accounts->setObjectName(QStringLiteral("Accounts"));
    auto *accounts = new QFormLayout(m_accounts);
    m_debet = new QLineEdit;
    m_debet->setMaxLength(kShortTextWidth);
    AddLabelledRow(accounts, QStringLiteral("Дебет"), m_debet, QStringLiteral("E_Debet"));
    m_kredit = new QLineEdit;
    m_kredit->setMaxLength(kShortTextWidth);
    AddLabelledRow(accounts, QStringLiteral("Кредит"), m_kredit, QStringLiteral("E_Kredit"));
    layout->addWidget(m_accounts);
    layout->addStretch(1);
    return panel;
}

QWidget *TReports::buildPeriodPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Период"));
    panel->setObjectName(QStringLiteral("PeriodPanel"));
    auto *form = new QFormLayout(panel);
    m_start = DateField(QStringLiteral("StartDate"), QStringLiteral("Начало"));
    AddLabelledRow(form, QStringLiteral("Начало"), m_start, QStringLiteral("StartDate"));
    m_stop = DateField(QStringLiteral("StopDate"), QStringLiteral("Конец"));
    AddLabelledRow(form, QStringLiteral("Конец"), m_stop, QStringLiteral("StopDate"));
    // The stop date is kept no earlier than the start. For example, with a start of 10.03, a stop
    // of 05.03 goes back to 10.03. Moving the start later does not move the stop.
    connect(m_stop, &QDateEdit::dateChanged, this, [this](const QDate &stop) {
        if (stop < m_start->date())
            m_stop->setDate(m_start->date());
    });
    return panel;
}

void TReports::fillSelectors(const QString &currentCardFile, int currentTimeTable)
{
    const TReferenceLists &lists = m_context.Lists;
    const QStringList sections = SectionItems(lists);
    // Both section boxes get the same items. Section i is item i + 2 and is tinted with its
    // colour, so the first two items have no colour.
    for (QComboBox *box : {m_section, m_certSection}) {
        box->clear();
        box->addItems(sections);
        for (qsizetype i = 0; i < lists.Sections.size(); ++i)
            box->setItemData(int(i + 2), ScreenColor(lists.Sections.at(i).Color), Qt::BackgroundRole);
        box->setCurrentIndex(0);
    }
    m_grid->clear();
    m_grid->addItems(GridTempletItems(lists));
    m_timeTable->clear();
    for (const TTimeTableRec &table : ScheduleOf(m_context).TimeTables)
        m_timeTable->addItem(DateToText(table.Date) + QStringLiteral(": ") + table.Description);
    TReportOptions &o = m_wizard->Options();
    // The caller's time table is taken only when it is in range; otherwise the value loaded by
    // Open stays.
    if (currentTimeTable >= 0 && currentTimeTable < m_timeTable->count())
        o.TimeTable = currentTimeTable;
    m_card->clear();
    for (const TCardRec &card : m_context.Cards.Base)
        m_card->addItem(card.Description);
    m_client->clear();
    for (const TContrAgentRec &client : lists.ContrAgents)
        m_client->addItem(client.FirmName);
    Q_UNUSED(currentCardFile) // Open chose the card and its client already
}

// Fills the widgets from the options. ReportType 1 means scheduled. The number is clamped to the
// field's range and the price basis to 0..2. showReportType is called at the end because
// setChecked sends no toggle when the state does not change.
void TReports::writeOptions()
{
    const TReportOptions &o = m_wizard->Options();
    (o.ReportType == 1 ? m_scheduled : m_custom)->setChecked(true);
    m_section->setCurrentIndex(o.Section);
    m_certSection->setCurrentIndex(o.Section);
    m_grid->setCurrentIndex(o.GridTemplet);
    m_timeTable->setCurrentIndex(o.TimeTable);
    m_namesOnly->setChecked(o.NamesOnly);
    m_startJingles->setChecked(o.StartJingles);
    m_stopJingles->setChecked(o.StopJingles);
    m_withoutFiles->setChecked(o.CardsWithoutFiles);
    m_date->setDate(ToDate(o.Date));
    m_columns->setCurrentIndex(o.Columns);
    m_wrap->setChecked(o.DoNotWrap);
    m_card->setCurrentIndex(o.CardIndex);
    m_client->setCurrentIndex(o.ClientIndex);
    m_price->setChecked(o.PrintPrice);
    m_timeList->setChecked(o.TimeList);
    m_timeListPage->setChecked(o.TimeList && o.TimeListPage);
    m_timeListPage->setEnabled(o.TimeList);
    m_number->setValue(std::clamp(o.Number, 0, kMaxDocNumber + 1));
    m_docDate->setDate(ToDate(o.DocDate));
    m_priceKinds[std::clamp(int(o.PriceBasis), 0, 2)]->setChecked(true);
    m_debet->setText(o.Debet);
    m_kredit->setText(o.Kredit);
    m_start->setDate(ToDate(o.Start));
    m_stop->setDate(ToDate(o.Stop));
    showReportType();
}

// Reads the widgets back into the options. Indices that must not be -1 are raised to 0, while the
// card, client and time table keep -1 for no selection.
void TReports::readOptions()
{
    TReportOptions &o = m_wizard->Options();
    o.ReportType = m_scheduled->isChecked() ? 1 : 0;
    o.GridTemplet = std::max(0, m_grid->currentIndex());
    o.TimeTable = m_timeTable->currentIndex();
    o.NamesOnly = m_namesOnly->isChecked();
    o.StartJingles = m_startJingles->isChecked();
    o.StopJingles = m_stopJingles->isChecked();
    o.CardsWithoutFiles = m_withoutFiles->isChecked();
    o.Date = FromDate(m_date->date());
    o.Columns = std::max(0, m_columns->currentIndex());
    o.DoNotWrap = m_wrap->isChecked();
    o.CardIndex = m_card->currentIndex();
    o.ClientIndex = m_client->currentIndex();
    o.PrintPrice = m_price->isChecked();
    o.TimeList = m_timeList->isChecked();
    o.TimeListPage = m_timeListPage->isChecked();
    o.Number = m_number->value();
    o.DocDate = FromDate(m_docDate->date());
    for (int i = 0; i < 3; ++i)
        if (m_priceKinds[i]->isChecked())
            o.PriceBasis = TPriceBasis(i);
    o.Debet = m_debet->text();
    o.Kredit = m_kredit->text();
    o.Start = FromDate(m_start->date());
    o.Stop = FromDate(m_stop->date());
    // The day grids take the grid panel's section, the certificates their own.
    const int code = SelectedCode();
    o.Section = std::max(0, (code >= 30 && code < 40 ? m_certSection : m_section)->currentIndex());
}

void TReports::showReportType()
{
    m_customBox->setVisible(!m_scheduled->isChecked());
    m_scheduledBox->setVisible(m_scheduled->isChecked());
}

// ReportPanels decides what is shown. For a report with a counter, the wizard selects the code and
// the number field shows its number.
void TReports::showOptions(int code)
{
    const TReportPanels p = ReportPanels(code);
    m_gridPanel->setVisible(p.Kind == TReportPanels::Grid);
    m_docPanel->setVisible(p.Kind == TReportPanels::Document);
    m_periodPanel->setVisible(p.Kind == TReportPanels::Period);
    m_columnsRow->setVisible(p.Columns);
    m_wrap->setVisible(p.DoNotWrap);
    m_selectors->setRowVisible(m_cardRow, p.CardSelector);
    m_selectors->setRowVisible(m_clientRow, p.ClientSelector);
    m_selectors->setRowVisible(m_sectionRow, p.SectionSelector);
    m_extra->setVisible(p.PrintPrice || p.TimeList);
    m_price->setVisible(p.PrintPrice);
    m_timeList->setVisible(p.TimeList);
    m_timeListPage->setVisible(p.TimeList);
    m_requisites->setVisible(p.Requisites);
    m_priceGroup->setVisible(p.PriceBasis);
    m_accounts->setVisible(p.Accounts);
    if (CounterOfCode(code) >= 0) {
        m_wizard->SelectCode(code);
        m_number->setValue(m_wizard->Options().Number);
    }
}

int TReports::SelectedCode() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // 0 when nothing is selected.
    return item ? item->data(0, kCodeRole).toInt() : 0;
}

void TReports::SelectCode(int code)
{
    // Walk the tree in display order: a group passes the selection on to the
    // next node that is a report.
    QList<QTreeWidgetItem *> order;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        order.append(*it);
    const QTreeWidgetItem *current = m_tree->currentItem();
    // The current item is kept when it has the code, so a code found on several nodes stays on the
    // one already selected. Otherwise the first node with the code is used.
    int index = current && current->data(0, kCodeRole).toInt() == code ? int(order.indexOf(current)) : -1;
    if (index < 0)
        for (int i = 0; i < order.size() && index < 0; ++i)
            if (order.at(i)->data(0, kCodeRole).toInt() == code)
                index = i;
    // ReportNodeToSelect maps the position to the node to show. A result outside the tree, such as
    // for a code that is not found, changes nothing.
    const int target = ReportNodeToSelect(index);
    if (target < 0 || target >= order.size())
        return;
    m_selecting = true;
    m_tree->setCurrentItem(order.at(target));
    m_selecting = false;
    showOptions(order.at(target)->data(0, kCodeRole).toInt());
}

// Group nodes build nothing. The options are read first. The number is refreshed afterwards
// because building can move the counter on. The preview opens only for a build with a form path.
void TReports::CreateReport()
{
    const int code = SelectedCode();
    if (IsReportGroup(code))
        return;
    readOptions();
    std::optional<TReportBuild> build;
    if (m_store) {
        // The builders read cards into the base; the store must not move it meanwhile.
        m_store->RunExclusive([&](TCardBase &) { build = m_wizard->Create(code); });
    } else {
        build = m_wizard->Create(code);
    }
    m_number->setValue(m_wizard->Options().Number);
    if (build && !build->FormPath.isEmpty() && ShowReport)
        ShowReport(*m_wizard, *build);
}

void TReports::EditForm()
{
    const int code = SelectedCode();
    // Same order as CreateReport: the options are read first and the number shown again
    // afterwards.
    readOptions();
    std::optional<TReportWizard::TEditStart> start;
    if (m_store)
        m_store->RunExclusive([&](TCardBase &) { start = m_wizard->EditForm(code); });
    else
        start = m_wizard->EditForm(code);
    m_number->setValue(m_wizard->Options().Number);
    if (start && EditReport)
        EditReport(*m_wizard, start->FormPath, start->Built);
}

void TReports::RestoreForm()
{
    m_wizard->RestoreForm(SelectedCode());
}

// The card is edited as a copy. After the save the selector is filled again and the card is found
// by FileName. The blocker keeps the selector's handlers quiet during the refill. If the card is
// not found, no card is selected.
void TReports::cardProperties()
{
    const int index = m_card->currentIndex();
    if (!m_store || index < 0 || index >= m_context.Cards.Base.size())
        return;
    TCardRec card = m_context.Cards.Base.at(index);
    if (!EditCard(this, *m_store, m_context.Settings, *m_ui, card, true))
        return;
    // The save sorts the base anew: the selector follows, the card chosen again.
    const QSignalBlocker block(m_card);
    m_card->clear();
    int chosen = -1;
    for (const TCardRec &c : m_context.Cards.Base) {
        if (c.FileName == card.FileName)
            chosen = m_card->count();
        m_card->addItem(c.Description);
    }
    m_card->setCurrentIndex(chosen);
}

void TReports::clientProperties()
{
    TContrAgentRecArray &clients = m_context.Lists.ContrAgents;
    const int index = m_client->currentIndex();
    const TContrAgentRec current = index >= 0 && index < clients.size() ? clients.at(index) : TContrAgentRec{};
    TContrAgentProp dialog(current, clients, index, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TContrAgentRec edited = dialog.Record();
    // No selection or a changed firm name adds a new entry; otherwise the entry is replaced in
    // place. For example, renaming "A" to "B" adds "B" and leaves "A".
    const bool added = index < 0 || edited.FirmName != current.FirmName;
    QString error;
    bool ok = false;
    if (m_store)
        ok = added ? m_store->AddEntry(TListKind::ContrAgents, edited, &error)
                   : m_store->ReplaceEntry(TListKind::ContrAgents, index, edited, &error);
    else
        ok = added ? spotrel::AddEntry(clients, edited) : spotrel::ReplaceEntry(clients, index, edited);
    // Only a failure that carries a message is shown.
    if (!ok && !error.isEmpty())
        m_ui->Inform(error, TMessageKind::Error);
    m_client->clear();
    for (const TContrAgentRec &client : clients)
        m_client->addItem(client.FirmName);
    // The list is refilled after a failure too, and the selection is found again by name.
    m_client->setCurrentIndex(int(IndexByName(clients, edited.FirmName)));
}

TPreparedReport TReports::Prepare(const TReportForm &form, QStringList *problems)
{
    return m_wizard->Prepare(form, problems);
}

void TReports::runModal(QWidget *window)
{
    // The preview and the designer are main windows; the wizard waits for them
    // as for a dialog, since they work on its data.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    // WA_DeleteOnClose makes closing destroy the window, and that ends this loop. The pointer must
    // not be used after runModal returns.
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

// The form is read from the build's path and the build is applied to it. The preview keeps this
// bound form, and a prepare that drops the problems list, so page setup can lay it out again. Its
// title is the selected node's caption.
void TReports::showPreview(const TReportBuild &build)
{
    TReportForm form;
    QString error;
    if (!ReadReportForm(build.FormPath, &form, &error)) {
        m_ui->Inform(error, TMessageKind::Error);
        return;
    }
    ApplyReportBuild(form, build);
    QStringList problems;
    TPreparedReport report = Prepare(form, &problems);
    auto *preview = new TReportPreview(*m_ui, this);
    preview->SetReport(std::move(report), m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString());
    preview->SetSource(form, [this](const TReportForm &source) { return Prepare(source, nullptr); });
    preview->SetProblems(problems);
    runModal(preview);
}

void TReports::openDesigner(const QString &form, const std::optional<TReportBuild> &built)
{
    auto *designer = new TReportDesigner(*m_ui, this);
    // A form that fails to open is never shown; the designer is deleted at once.
    if (!designer->OpenForm(form)) {
        delete designer;
        return;
    }
    if (built) {
        // The bindings are applied to a copy, so they never reach the saved form.
        designer->SetPrepare([this, build = *built](const TReportForm &edited, QStringList *problems) {
            TReportForm bound = edited;
            ApplyReportBuild(bound, build);
            return Prepare(bound, problems);
        });
    }
    runModal(designer);
}

// Every way out, including OK, Exit and the menu's Exit, passes here. The options are read first
// so Close saves the last choices.
void TReports::done(int result)
{
    readOptions();
    QString error;
    if (!m_wizard->Close(&error) && !error.isEmpty())
        m_ui->Inform(error, TMessageKind::Error);
    QDialog::done(result);
}

} // namespace spotrel
