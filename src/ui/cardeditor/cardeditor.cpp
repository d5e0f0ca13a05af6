// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/cardeditor/cardeditor.h"

#include "database/programsettings.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "ui/common/formrows.h"
#include "ui/common/positionpictures.h"
#include "ui/common/timepicker.h"
#include "ui/filelist/containerframe.h"
#include "ui/refdialogs/refdialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace spotrel {

namespace {

// A function-local static, so one hook is shared by every card window and exists from its first
// use. SetMediaPlanHook replaces it and EditMediaPlan reads it; while it is empty, the media plan
// editor callback returns false.
TCard::TMediaPlanHook &PlanHook()
{
    static TCard::TMediaPlanHook hook;
    return hook;
}

// Shared the same way as the plan hook. keyPressEvent calls it for F2, Shift+F2 and F3 only when
// it has been set.
TCard::THelperHook &HelperHook()
{
    static TCard::THelperHook hook;
    return hook;
}

// Passed as an int through the refRow lambda into editReference, whose switch uses it to choose
// the reference list, combo box and property dialog.
enum TRefKind { rkSection, rkGroup, rkGridTemplet, rkFirm, rkManager };

// The pages by their stored names, in the order they are shown.
const char16_t *const kPageNames[] = {u"TabSheet1", u"TabSheet2", u"TabSheet4", u"TabSheet3"};

// Upper bound for every money field. The debt field also uses its negative as its minimum, and the
// discount field switches between 100 and this value as the percent box is ticked.
constexpr double kMoneyMax = 999999999999.0;

// Read-only fields hold values computed by the editor through showPrices, so their spin buttons
// are removed. Group separators are off, so a value shows as 1234.50 rather than with a thousands
// separator.
QDoubleSpinBox *MoneyField(bool readOnly = false)
{
    auto *field = new QDoubleSpinBox;
    field->setDecimals(2);
    field->setRange(0, kMoneyMax);
    field->setReadOnly(readOnly);
    field->setGroupSeparatorShown(false);
    if (readOnly)
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setMinimumWidth(130);
    return field;
}

// Dates are shown day first. The calendar popup lets a date be picked without typing.
QDateEdit *DateField()
{
    auto *field = new QDateEdit;
    field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    field->setCalendarPopup(true);
    return field;
}

// A field with a button on its right.
QWidget *WithButton(QWidget *field, QWidget *button)
{
    // The field gets stretch factor 1, so it takes the spare width and the button stays at its
    // natural size on the right.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

// autoDefault is off, so a focused push button does not become the default. Enter in a field then
// reaches the OK button, which the constructor makes the default.
QPushButton *Button(const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

// For example, "Section" gives "SectionPropBtn", the object name of the property button next to
// the section box.
QString PropButtonName(const QString &what)
{
    return what + QStringLiteral("PropBtn");
}

} // namespace

// Affects every TCard, including ones already open, because PlanHook is looked up on each
// EditMediaPlan call.
void TCard::SetMediaPlanHook(TMediaPlanHook hook)
{
    PlanHook() = std::move(hook);
}

const TCard::TMediaPlanHook &TCard::MediaPlanHook()
{
    return PlanHook();
}

void TCard::SetHelperHook(THelperHook hook)
{
    HelperHook() = std::move(hook);
}

// The pages are built before fillLists, because fillLists reads the combo boxes' current texts.
// restoreState runs last because it finds the active page by the object names set in the loop
// below. The editor gets the tax rates from the settings.
TCard::TCard(TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui, QWidget *parent)
    : QDialog(parent), m_store(store), m_settings(settings), m_ui(ui), m_editor(store, TaxRatesOf(settings))
{
    setObjectName(QStringLiteral("Card"));
    setWindowTitle(QStringLiteral("Карточка ролика"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PControl"));
    m_pages->addTab(buildInfoPage(), QStringLiteral("Информация"));
    m_pages->addTab(buildFilesPage(), QStringLiteral("Файлы"));
    m_pages->addTab(buildPlanPage(), QStringLiteral("Медиаплан"));
    m_pages->addTab(buildPricePage(), QStringLiteral("Стоимость"));
    // Tabs were added in the order Информация, Файлы, Медиаплан, Стоимость, so index 2 is named
    // TabSheet4 and index 3 TabSheet3. accept and restoreState find pages by these names.
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->widget(i)->setObjectName(QString::fromUtf16(kPageNames[i]));
        m_pages->widget(i)->setAccessibleName(m_pages->tabText(i));
    }

    // OK is the default button, so Enter in a line edit triggers accept.
    m_ok = Button(QStringLiteral("OK"), QStringLiteral("OkBtn"));
    m_ok->setDefault(true);
    m_cancel = Button(QStringLiteral("Отмена"), QStringLiteral("CancelBtn"));
    connect(m_ok, &QPushButton::clicked, this, &TCard::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TCard::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // At construction the boxes are empty, so every reference box starts on its empty item or on
    // no item. Open refills the lists before a card is shown.
    fillLists();
    // Only a first size. restoreState may replace it with the stored geometry.
    resize(830, 640); // the file list's two rows of tools fit, the fade type box among them
    restoreState();
}

TCard::~TCard() = default;

// ---- Pages -----------------------------------------------------------------

QWidget *TCard::buildInfoPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_relName = new QLineEdit;
    m_relName->setReadOnly(true);
    AddLabelledRow(form, QStringLiteral("Файл ролика (справочно)"), m_relName, QStringLiteral("RelNameEdit"));
    // The label is kept so Open can hide it together with the field for a card that does not exist
    // yet.
    m_relNameLabel = qobject_cast<QLabel *>(form->labelForField(m_relName));
    m_name = new QLineEdit;
    m_name->setMaxLength(kCardTextWidth);
    AddLabelledRow(form, QStringLiteral("Название ролика (описание)"), m_name, QStringLiteral("DescriptionEdit"));
    // filterName reads m_name only and returns early while m_loading is set.
    connect(m_name, &QLineEdit::textChanged, this, &TCard::filterName);

    m_time = new TSPFullTimePicker;
    auto *refresh = Button(QStringLiteral("Обновить время"), QStringLiteral("RefreshTimeBtn"));
    connect(refresh, &QPushButton::clicked, this, &TCard::RefreshTime);
    m_time->setObjectName(QStringLiteral("TimeEdit"));
    m_time->setAccessibleName(QStringLiteral("Размер (время)"));
    auto *timeRow = new QWidget;
    auto *timeLayout = new QHBoxLayout(timeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(m_time);
    timeLayout->addWidget(refresh);
    timeLayout->addStretch(1);
    form->addRow(QStringLiteral("Размер (время)"), timeRow);

    m_words = new QSpinBox;
    m_words->setRange(0, 999999999);
    AddLabelledRow(form, QStringLiteral("Размер (количество слов)"), m_words, QStringLiteral("WordsEdit"));

    m_position = new QComboBox;
    const QString positions[] = {QStringLiteral("До отбивки начала блока"), QStringLiteral("В начале"),
                                 QStringLiteral("В любом месте"), QStringLiteral("В конце"),
                                 QStringLiteral("После отбивки конца блока")};
    // Five entries. showForm selects item Position+1, so a stored Position of -1 shows "До отбивки
    // начала блока" and 3 shows "После отбивки конца блока".
    for (int i = 0; i < 5; ++i)
        m_position->addItem(PositionPicture(i), positions[i]);
    AddLabelledRow(form, QStringLiteral("Позиция в блоке"), m_position, QStringLiteral("PositionBox"));
    m_position->setProperty("spotrelFixedItems", true);

    m_priority = new QSpinBox;
    m_priority->setRange(0, 999999999);
    m_priority->setObjectName(QStringLiteral("PriorityEdit"));
    m_priority->setAccessibleName(QStringLiteral("Приоритет (позиция в базе)"));
    m_priorityPresets = new QComboBox;
    m_priorityPresets->setObjectName(QStringLiteral("PriorityBox"));
    m_priorityPresets->setAccessibleName(QStringLiteral("Предустановленные приоритеты"));
    // activated fires only on a user choice. The box has no empty first item, so its index maps
    // directly onto Priorities. The bounds check covers a list that changed after the box was
    // filled.
    connect(m_priorityPresets, &QComboBox::activated, this, [this](int index) {
        const TPriorityRecArray &presets = m_store.Lists().Priorities;
        if (index >= 0 && index < presets.size())
            m_priority->setValue(presets.at(index).Value);
    });
    form->addRow(QStringLiteral("Приоритет (позиция в базе)"), WithButton(m_priority, m_priorityPresets));

    // Captures the form layout by reference and is only used while this method runs. The button
    // lambda captures kind by value, so each button keeps its own reference kind.
    const auto refRow = [&](const QString &caption, const QString &name, QComboBox *&box, int kind) {
        box = new QComboBox;
        box->setObjectName(name + QStringLiteral("Box"));
        box->setAccessibleName(caption);
        auto *button = Button(QStringLiteral("Свойства"), PropButtonName(name));
        button->setAccessibleName(QStringLiteral("Свойства: ") + caption);
        connect(button, &QPushButton::clicked, this, [this, kind] { editReference(kind); });
        form->addRow(caption, WithButton(box, button));
    };
    refRow(QStringLiteral("Раздел"), QStringLiteral("Section"), m_section, rkSection);
    refRow(QStringLiteral("Группа"), QStringLiteral("Group"), m_group, rkGroup);
    refRow(QStringLiteral("Шаблон рекламной сетки"), QStringLiteral("GridTemplet"), m_gridTemplet, rkGridTemplet);
    m_creationDate = DateField();
    AddLabelledRow(form, QStringLiteral("Дата заказа"), m_creationDate, QStringLiteral("CreationDateEdit"));
    refRow(QStringLiteral("Заказчик"), QStringLiteral("Firm"), m_firm, rkFirm);
    refRow(QStringLiteral("Менеджер"), QStringLiteral("Manager"), m_manager, rkManager);
    m_contract = new QLineEdit;
    m_contract->setMaxLength(kCardTextWidth);
    AddLabelledRow(form, QStringLiteral("Договор (номер, реквизиты ...)"), m_contract, QStringLiteral("ContractEdit"));
    connect(m_contract, &QLineEdit::textChanged, this, &TCard::filterName);
    m_extInfo = new QPlainTextEdit;
    m_extInfo->setTabChangesFocus(true);
    AddLabelledRow(form, QStringLiteral("Дополнительная информация"), m_extInfo, QStringLiteral("ExtInfoMemo"));
    return page;
}

QWidget *TCard::buildFilesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_frame = new TContainerFrame;
    m_frame->setAccessibleName(QStringLiteral("Файлы"));
    m_frame->SetInteraction(&m_ui);
    m_frame->SetColumnStore(m_store.Files().ColumnWidths, QStringLiteral("Card.FileList"));
    // A change to the file list recomputes the card's time and possibly its name through
    // filesChanged.
    connect(m_frame, &TContainerFrame::Changed, this, &TCard::filesChanged);
    layout->addWidget(m_frame);
    return page;
}

QWidget *TCard::buildPlanPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_checked = new QCheckBox(QStringLiteral("Включить ролик в прокат"));
    m_checked->setObjectName(QStringLiteral("CheckedChk"));
    m_checked->setAccessibleName(m_checked->text());
    layout->addWidget(m_checked);

    auto *stats = new QGroupBox(QStringLiteral("Статистика по ролику"));
    stats->setObjectName(QStringLiteral("StatGroup"));
    auto *statsForm = new QFormLayout(stats);
    // Statistics are read-only text. showTimes fills them from PlanStatistics each time the time
    // list is rebuilt.
    const auto statField = [&](const QString &caption, const QString &name) {
        auto *field = new QLineEdit;
        field->setReadOnly(true);
        AddLabelledRow(statsForm, caption, field, name);
        return field;
    };
    m_first = statField(QStringLiteral("Начало проката"), QStringLiteral("StartEdit"));
    m_last = statField(QStringLiteral("Окончание проката"), QStringLiteral("StopEdit"));
    m_count = statField(QStringLiteral("Количество выходов (спотов)"), QStringLiteral("CountEdit"));
    layout->addWidget(stats);

    auto *timesGroup = new QGroupBox(QStringLiteral("Список времен выхода рекламного ролика"));
    timesGroup->setObjectName(QStringLiteral("TimesGroup"));
    auto *timesLayout = new QVBoxLayout(timesGroup);
    auto *tools = new QHBoxLayout;
    auto *edit = Button(QStringLiteral("Редактировать медиаплан"), QStringLiteral("EditPlanBtn"));
    auto *remove = Button(QStringLiteral("Удалить"), QStringLiteral("DeleteTimeBtn"));
    auto *clear = Button(QStringLiteral("Очистить"), QStringLiteral("ClearTimesBtn"));
    connect(edit, &QPushButton::clicked, this, &TCard::EditMediaPlan);
    connect(remove, &QPushButton::clicked, this, &TCard::DeleteTimes);
    connect(clear, &QPushButton::clicked, this, &TCard::ClearTimes);
    tools->addWidget(edit);
    tools->addWidget(remove);
    tools->addWidget(clear);
    tools->addStretch(1);
    timesLayout->addLayout(tools);
    m_times = new QTreeWidget;
    m_times->setObjectName(QStringLiteral("TimeList"));
    m_times->setAccessibleName(timesGroup->title());
    m_times->setRootIsDecorated(false);
    m_times->setUniformRowHeights(true);
    // Extended selection lets DeleteTimes remove several rows at once.
    m_times->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_times->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Дата"),
                              QStringLiteral("День недели"), QStringLiteral("Приоритет")});
    // The filter turns Insert, keypad plus, Delete and keypad minus on this list into media plan
    // actions. See eventFilter.
    m_times->installEventFilter(this);
    connect(m_times, &QTreeWidget::itemDoubleClicked, this, &TCard::EditMediaPlan);
    timesLayout->addWidget(m_times, 1);
    layout->addWidget(timesGroup, 1);
    return page;
}

QWidget *TCard::buildPricePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *toPay = new QGroupBox(QStringLiteral("К оплате"));
    toPay->setObjectName(QStringLiteral("ToPayGroup"));
    auto *pay = new QFormLayout(toPay);
    m_priceCreate = MoneyField();
    AddLabelledRow(pay, QStringLiteral("Стоимость изготовления"), m_priceCreate, QStringLiteral("PriceCreateEdit"));

    m_price = MoneyField();
    m_price->setObjectName(QStringLiteral("PriceEdit"));
    m_price->setAccessibleName(QStringLiteral("Стоимость проката"));
    auto *calc = Button(QStringLiteral("Рассчитать стоимость проката"), QStringLiteral("CalcPriceBtn"));
    connect(calc, &QPushButton::clicked, this, &TCard::CalculatePrice);
    m_useWords = new QCheckBox(QStringLiteral("По словам"));
    m_useWords->setObjectName(QStringLiteral("UseWordsChk"));
    m_useWords->setAccessibleName(m_useWords->text());
    auto *priceRow = new QWidget;
    auto *priceLayout = new QHBoxLayout(priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(m_price, 1);
    priceLayout->addWidget(calc);
    priceLayout->addWidget(m_useWords);
    pay->addRow(QStringLiteral("Стоимость проката"), priceRow);

    m_discount = MoneyField();
    // The range starts at 0–100. The toggled handler below and showForm switch the maximum to
    // kMoneyMax when the discount is an amount.
    m_discount->setRange(0, 100);
    m_discount->setObjectName(QStringLiteral("DiscEdit"));
    m_discount->setAccessibleName(QStringLiteral("Скидка на прокат"));
    m_discPercent = new QCheckBox(QStringLiteral("Скидка в %"));
    m_discPercent->setObjectName(QStringLiteral("DiscPercentChk"));
    m_discPercent->setAccessibleName(m_discPercent->text());
    pay->addRow(QStringLiteral("Скидка на прокат"), WithButton(m_discount, m_discPercent));

    // Derived fields. Only showPrices writes them, from the form the editor recalculated.
    m_priceDisc = MoneyField(true);
    AddLabelledRow(pay, QStringLiteral("Стоимость проката со скидкой"), m_priceDisc, QStringLiteral("PriceDiscEdit"));
    m_priceNoTax = MoneyField(true);
    AddLabelledRow(pay, QStringLiteral("Стоимость без налогов"), m_priceNoTax, QStringLiteral("PriceNoTaxEdit"));
    const QString taxes[] = {QStringLiteral("НДС"), QStringLiteral("МНР"), QStringLiteral("С продаж")};
    const QString taxNames[] = {QStringLiteral("Tax"), QStringLiteral("Tax2"), QStringLiteral("Tax3")};
    // Three taxes, each a check box that serves as the row's label plus a read-only amount. The
    // object names are Tax/Tax2/Tax3 followed by Chk or Edit.
    for (int i = 0; i < 3; ++i) {
        m_useTax[i] = new QCheckBox(taxes[i]);
        m_useTax[i]->setObjectName(taxNames[i] + QStringLiteral("Chk"));
        m_useTax[i]->setAccessibleName(taxes[i]);
        // Taxes are always derived from the rates in the settings.
        m_tax[i] = MoneyField(true);
        m_tax[i]->setObjectName(taxNames[i] + QStringLiteral("Edit"));
        m_tax[i]->setAccessibleName(QStringLiteral("Сумма: ") + taxes[i]);
        pay->addRow(m_useTax[i], m_tax[i]);
    }
    m_total = MoneyField();
    AddLabelledRow(pay, QStringLiteral("ИТОГО"), m_total, QStringLiteral("TotalEdit"));
    layout->addWidget(toPay);

    auto *paid = new QGroupBox(QStringLiteral("Оплачено"));
    paid->setObjectName(QStringLiteral("PaidGroup"));
    auto *paidForm = new QFormLayout(paid);
    m_paid = MoneyField();
    m_paid->setObjectName(QStringLiteral("PaidEdit"));
    m_paid->setAccessibleName(QStringLiteral("Сумма оплаты"));
    auto *allPaid = Button(QStringLiteral("Все оплачено"), QStringLiteral("AllPaidBtn"));
    // Setting paid to the total emits valueChanged. debtChanged then sets the debt to 0.
    connect(allPaid, &QPushButton::clicked, this, [this] { m_paid->setValue(m_total->value()); });
    paidForm->addRow(QStringLiteral("Сумма оплаты"), WithButton(m_paid, allPaid));
    m_debt = MoneyField(true);
    // The debt goes below zero on overpayment. For example, total 100 and paid 150 give a debt of
    // -50.
    m_debt->setMinimum(-kMoneyMax);
    AddLabelledRow(paidForm, QStringLiteral("Сумма долга"), m_debt, QStringLiteral("DebtEdit"));
    m_payType = new QComboBox;
    m_payType->addItems({QStringLiteral("Бесплатно"), QStringLiteral("Безналичный расчет"),
                         QStringLiteral("Наличный расчет"), QStringLiteral("Бартер")});
    AddLabelledRow(paidForm, QStringLiteral("Способ оплаты"), m_payType, QStringLiteral("PayTypeBox"));
    m_payType->setProperty("spotrelFixedItems", true);
    m_payInfo = new QPlainTextEdit;
    m_payInfo->setTabChangesFocus(true);
    m_payInfo->setMaximumHeight(70);
    AddLabelledRow(paidForm, QStringLiteral("Информация по оплате"), m_payInfo, QStringLiteral("PayInfoMemo"));
    m_payDate = DateField();
    AddLabelledRow(paidForm, QStringLiteral("Дата оплаты"), m_payDate, QStringLiteral("PayDateEdit"));
    layout->addWidget(paid);
    layout->addStretch(1);

    // Every input that affects the price triggers a recalculation through pricesChanged. The
    // derived fields are not connected, so writing them back does not loop.
    for (QDoubleSpinBox *field : {m_price, m_discount, m_priceCreate})
        connect(field, &QDoubleSpinBox::valueChanged, this, &TCard::pricesChanged);
    for (QCheckBox *box : {m_useTax[0], m_useTax[1], m_useTax[2], m_discPercent})
        connect(box, &QCheckBox::toggled, this, &TCard::pricesChanged);
    // Connected after pricesChanged, so it runs second. Going from an amount of 250 to percent,
    // the new maximum clamps the value to 100, and that change emits valueChanged, which
    // recalculates again with the clamped value.
    connect(m_discPercent, &QCheckBox::toggled, this, [this](bool percent) {
        // An amount is not bound to 100 as a percentage is.
        m_discount->setMaximum(percent ? 100 : kMoneyMax);
    });
    // Total and paid both feed the debt. showPrices blocks m_total and computes the debt itself.
    connect(m_total, &QDoubleSpinBox::valueChanged, this, &TCard::debtChanged);
    connect(m_paid, &QDoubleSpinBox::valueChanged, this, &TCard::debtChanged);
    return page;
}

// ---- Lists -----------------------------------------------------------------

void TCard::fillNamed(QComboBox *box, const QStringList &names, bool emptyFirst, const QString &select)
{
    // Blocked so that clearing and refilling the box sends no index or text signals to connected
    // slots.
    const QSignalBlocker block(box);
    box->clear();
    if (emptyFirst)
        box->addItem(QString());
    box->addItems(names);
    // Exact, case-sensitive match. With "Новости" not in the list, a box with an empty first item
    // selects index 0, and one without selects -1, meaning no selection.
    const int index = select.isEmpty() ? -1 : box->findText(select, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : (emptyFirst ? 0 : -1));
}

void TCard::fillLists()
{
    const TReferenceLists &lists = m_store.Lists();
    // The current texts are kept so a refill, for example after editReference adds an entry,
    // leaves the same names selected.
    const QString section = m_section->currentText();
    const QString group = m_group->currentText();
    const QString grid = m_gridTemplet->currentText();
    const QString firm = m_firm->currentText();
    const QString manager = m_manager->currentText();
    QStringList names;
    for (const TSectionRec &s : lists.Sections)
        names.append(s.Name);
    fillNamed(m_section, names, true, section);
    // Offset by one because fillNamed put the empty item at index 0. Each section row is coloured
    // with its stored colour.
    for (int i = 0; i < lists.Sections.size(); ++i)
        m_section->setItemData(i + 1, ScreenColor(lists.Sections.at(i).Color), Qt::BackgroundRole);
    names.clear();
    for (const TGroupRec &g : lists.Groups)
        names.append(g.Name);
    fillNamed(m_group, names, true, group);
    for (int i = 0; i < lists.Groups.size(); ++i)
        m_group->setItemData(i + 1, ScreenColor(lists.Groups.at(i).Color), Qt::BackgroundRole);
    names.clear();
    for (const TTempletRec &t : lists.GridTemplets)
        names.append(t.Description);
    fillNamed(m_gridTemplet, names, true, grid);
    names.clear();
    for (const TContrAgentRec &c : lists.ContrAgents)
        names.append(c.FirmName);
    // Firms and managers have no empty item, so an unknown or empty name leaves the box with no
    // selection.
    fillNamed(m_firm, names, false, firm);
    names.clear();
    for (const TManagerRec &m : lists.Managers)
        names.append(m.Name);
    fillNamed(m_manager, names, false, manager);
    names.clear();
    for (const TPriorityRec &p : lists.Priorities)
        names.append(QStringLiteral("%1 (%2)").arg(p.Name).arg(p.Value));
    fillNamed(m_priorityPresets, names, false, QString());
}

// ---- Loading and reading the controls ----------------------------------------

bool TCard::Open(const TCardRec &card, bool existing)
{
    // Set first so that the reaction slots, such as filterName and pricesChanged, ignore the
    // signals caused by filling the controls.
    m_loading = true;
    QString error;
    if (!m_editor.Open(card, existing, &error)) {
        m_ui.Inform(error, TMessageKind::Error);
        return false;
    }
    // The settings switch can forbid edits. OK is then hidden, and accept also refuses to save.
    m_editor.SetEditForbidden(m_settings.DoNotEditCards_Chk_Checked);
    m_ok->setVisible(!m_editor.EditForbidden());
    // The card's file name exists only for a stored card, so the field and its label are hidden
    // for a new one.
    m_relName->setVisible(existing);
    if (m_relNameLabel)
        m_relNameLabel->setVisible(existing);
    m_relName->setText(existing ? m_editor.Card().RelName : QString());
    fillLists();
    // The editor builds the form from the card, with today's day number passed to Load.
    showForm(m_editor.Load(NowDays()));
    showTimes();
    m_frame->ShowList(m_editor.Card().Files, QStringLiteral("Card"));
    m_frame->SetDefaultFadeType(m_settings.JinType);
    // The folder and filter come from m_state, loaded by restoreState in the constructor.
    m_frame->SetLastFolder(m_state.LastFolder, m_state.LastFilterIndex);
    m_loading = false;
    return true;
}

void TCard::showForm(const TCardForm &f)
{
    // Keeps textChanged from reaching filterName, so a stored name is shown unchanged.
    const QSignalBlocker blockName(m_name);
    m_name->setText(f.Name);
    m_time->SetTime(f.FilesTime);
    // Words is a double, while the spin box holds an int from 0 to 999999999. The clamp keeps the
    // cast in range.
    m_words->setValue(int(std::clamp(f.Words, 0.0, 999999999.0)));
    m_position->setCurrentIndex(f.Position + 1);
    m_priority->setValue(f.Priority);
    const auto select = [](QComboBox *box, const QString &text, bool emptyFirst) {
        const int i = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        box->setCurrentIndex(i >= 0 ? i : (emptyFirst ? 0 : -1));
    };
    select(m_section, f.Section, true);
    select(m_group, f.Group, true);
    select(m_gridTemplet, f.GridTemplet, true);
    select(m_firm, f.Firm, false);
    select(m_manager, f.Manager, false);
    m_creationDate->setDate(DaysToDate(f.CreationDate));
    m_contract->setText(f.Contract);
    m_extInfo->setPlainText(f.ExtInfo);
    m_checked->setChecked(f.Checked);
    {
        // The blockers keep toggled from triggering pricesChanged. They also block the
        // discount-maximum lambda, which is why the maximum is set by hand below.
        const QSignalBlocker b1(m_useWords), b2(m_discPercent), b3(m_useTax[0]), b4(m_useTax[1]), b5(m_useTax[2]);
        m_useWords->setChecked(f.UseWords);
        m_discPercent->setChecked(f.DiscPercent);
        m_discount->setMaximum(f.DiscPercent ? 100 : kMoneyMax);
        m_useTax[0]->setChecked(f.UseTax);
        m_useTax[1]->setChecked(f.UseTax2);
        m_useTax[2]->setChecked(f.UseTax3);
    }
    {
        // Blocked so setting the inputs does not recalculate. The stored derived values are shown
        // as they are by showPrices.
        const QSignalBlocker b1(m_price), b2(m_discount), b3(m_priceCreate);
        m_price->setValue(f.Price);
        m_discount->setValue(f.TotalDisc);
        m_priceCreate->setValue(f.PriceCreate);
    }
    showPrices(f);
    // Lasts to the end of the method, so setting paid does not trigger debtChanged. The stored
    // debt replaces the one showPrices computed.
    const QSignalBlocker b4(m_paid);
    m_paid->setValue(f.Paid);
    m_debt->setValue(f.Debt);
    m_payType->setCurrentIndex(f.PayType);
    m_payInfo->setPlainText(f.PayInfo);
    m_payDate->setDate(DaysToDate(f.PayDate));
}

void TCard::showPrices(const TCardForm &f)
{
    // m_total is blocked so debtChanged does not run. The debt is computed here from the current
    // paid value instead, for example 1200 - 200 = 1000.
    const QSignalBlocker b(m_total);
    m_priceDisc->setValue(f.PriceDisc);
    m_priceNoTax->setValue(f.PriceNoTax);
    m_tax[0]->setValue(f.Tax);
    m_tax[1]->setValue(f.Tax2);
    m_tax[2]->setValue(f.Tax3);
    m_total->setValue(f.Total);
    m_debt->setValue(f.Total - m_paid->value());
}

TCardForm TCard::Form() const
{
    TCardForm f;
    f.Name = m_name->text();
    f.FilesTime = m_time->Time();
    f.Words = m_words->value();
    // The inverse of showForm's mapping: item 0 gives Position -1.
    f.Position = m_position->currentIndex() - 1;
    f.Priority = m_priority->value();
    f.Checked = m_checked->isChecked();
    f.Section = m_section->currentText();
    f.Group = m_group->currentText();
    f.GridTemplet = m_gridTemplet->currentText();
    f.CreationDate = DateToDays(m_creationDate->date());
    // With no selection (index -1), the firm is stored as an empty string. The section, group and
    // grid templet boxes use their empty first item instead.
    f.Firm = m_firm->currentIndex() >= 0 ? m_firm->currentText() : QString();
    f.Manager = m_manager->currentIndex() >= 0 ? m_manager->currentText() : QString();
    f.Contract = m_contract->text();
    f.ExtInfo = m_extInfo->toPlainText();
    f.PriceCreate = m_priceCreate->value();
    f.Price = m_price->value();
    f.UseWords = m_useWords->isChecked();
    f.TotalDisc = m_discount->value();
    f.DiscPercent = m_discPercent->isChecked();
    f.PriceDisc = m_priceDisc->value();
    f.PriceNoTax = m_priceNoTax->value();
    f.UseTax = m_useTax[0]->isChecked();
    f.Tax = m_tax[0]->value();
    f.UseTax2 = m_useTax[1]->isChecked();
    f.Tax2 = m_tax[1]->value();
    f.UseTax3 = m_useTax[2]->isChecked();
    f.Tax3 = m_tax[2]->value();
    f.Total = m_total->value();
    f.Paid = m_paid->value();
    f.Debt = m_debt->value();
    f.PayType = m_payType->currentIndex();
    f.PayInfo = m_payInfo->toPlainText();
    f.PayDate = DateToDays(m_payDate->date());
    return f;
}

void TCard::showTimes()
{
    const TCardRec &card = m_editor.Card();
    m_times->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(card.MaskTimes.size());
    for (qsizetype i = 0; i < card.MaskTimes.size(); ++i) {
        const TCardTimeRec &t = card.MaskTimes.at(i);
        auto *item = new QTreeWidgetItem(
            {QString::number(i + 1), TimeText(t.Time), DateToText(t.Date),
             TranslatedDayName(DaysToDate(t.Date).dayOfWeek()), t.PrioritySet ? QString::number(t.Priority) : QString()});
        if (t.PositionSet)
            item->setIcon(0, PositionPicture(t.Position + 1));
        items.append(item);
    }
    m_times->addTopLevelItems(items);
    // Statistics are recomputed from the card whenever the list is rebuilt, so they follow
    // deletions and plan edits.
    const TPlanStatistics stats = PlanStatistics(card);
    m_first->setText(stats.First);
    m_last->setText(stats.Last);
    m_count->setText(stats.Count);
}

// ---- Reactions ---------------------------------------------------------------

void TCard::filterName()
{
    // A stored name is shown as it is: cleaning it on opening would change
    // the card's description behind the user's back at the next save.
    if (m_loading)
        return;
    // FilterCardName changes name and caret in place and returns true only when it changed
    // something. The blocker keeps setText from calling this method again.
    QString name = m_name->text();
    int caret = m_name->cursorPosition();
    if (!FilterCardName(name, &caret))
        return;
    const QSignalBlocker block(m_name);
    m_name->setText(name);
    m_name->setCursorPosition(caret);
}

void TCard::pricesChanged()
{
    if (m_loading)
        return;
    // The editor fills the derived fields of a snapshot of all the controls, and showPrices writes
    // only those derived fields back.
    TCardForm form = Form();
    m_editor.Recalculate(form);
    showPrices(form);
}

void TCard::debtChanged()
{
    if (m_loading)
        return;
    // For example, a total of 1000 with 400 paid shows a debt of 600.
    m_debt->setValue(m_total->value() - m_paid->value());
}

void TCard::filesChanged()
{
    if (m_loading)
        return;
    // Uses the frame's current file list. The editor updates FilesTime and may update Name in the
    // form.
    TCardForm form = Form();
    m_editor.FilesChanged(form, m_frame->Files());
    m_time->SetTime(form.FilesTime);
    // The name is written only when it differs, which keeps the caret and avoids an extra
    // filterName pass.
    if (m_name->text() != form.Name)
        m_name->setText(form.Name);
}

void TCard::RefreshTime()
{
    TCardForm form = Form();
    // Recomputes from the files the editor's card holds rather than the frame's list. It has no
    // m_loading check because it only runs on a button press.
    m_editor.FilesChanged(form, m_editor.Card().Files);
    m_time->SetTime(form.FilesTime);
    if (m_name->text() != form.Name)
        m_name->setText(form.Name);
}

void TCard::CalculatePrice()
{
    TCardForm form = Form();
    m_editor.CalculateAiringPrice(form);
    // setValue emits valueChanged only when the price actually changes. The explicit pricesChanged
    // call covers a recalculated price equal to the old one.
    m_price->setValue(form.Price); // the change recomputes the rest
    pricesChanged();
}

void TCard::EditMediaPlan()
{
    const TMediaPlanHook &hook = PlanHook();
    QString message;
    // The editor gets a callback that runs the hook on a copy of the card. An unset hook makes the
    // callback return false.
    const bool changed = m_editor.EditMediaPlan(
        Form(), [this, &hook](TCardRec &copy) { return hook && hook(this, copy); }, &message);
    // A message is shown whenever the editor returns one, even when nothing changed.
    if (!message.isEmpty())
        m_ui.Inform(message, TMessageKind::Information);
    if (changed)
        showTimes();
}

void TCard::DeleteTimes()
{
    QList<int> rows;
    // Rows match MaskTimes indexes because showTimes adds one item per time in order.
    for (const QModelIndex &index : m_times->selectionModel()->selectedRows())
        rows.append(index.row());
    // With nothing selected, the editor is not called and the list is not rebuilt.
    if (rows.isEmpty())
        return;
    m_editor.DeleteTimes(rows);
    showTimes();
}

void TCard::ClearTimes()
{
    m_editor.ClearTimes();
    showTimes();
}

void TCard::editReference(int kind)
{
    const TReferenceLists &lists = m_store.Lists();
    QString error;
    // done becomes true only when a dialog was accepted. An error is shown only then, when the
    // store call failed and gave a message.
    bool ok = false;
    bool done = false;
    // The chosen record (the empty first item counts as none), a dialog on a
    // copy of it, and then a new entry when none was chosen or the name changed.
    const auto run = [&](auto &list, QComboBox *box, bool emptyFirst, TListKind listKind, auto makeDialog,
                         auto nameOf) {
        using Rec = std::decay_t<decltype(list.at(0))>;
        // The box index minus one skips the empty first item. For example, index 3 in the section
        // box means Sections[2].
        const int index = box->currentIndex() - (emptyFirst ? 1 : 0);
        const bool chosen = index >= 0 && index < list.size();
        // A new record starts from InitEntry and is overwritten by the chosen entry when there is
        // one.
        Rec record{};
        InitEntry(record);
        if (chosen)
            record = list.at(index);
        // The dialog gets the whole list and the record's own index, or -1 for a new record.
        auto dialog = makeDialog(record, list, chosen ? qsizetype(index) : qsizetype(-1));
        if (dialog->exec() != QDialog::Accepted)
            return;
        const Rec changed = dialog->Record();
        done = true;
        // A new record or a changed name adds an entry, so the old one stays in the list. The same
        // name replaces the entry in place at its index.
        if (!chosen || nameOf(changed) != nameOf(record))
            ok = m_store.AddEntry(listKind, changed, &error);
        else
            ok = m_store.ReplaceEntry(listKind, index, changed, &error);
        // Rebuilds every list while keeping the selections, then selects the saved name when it is
        // found.
        fillLists();
        const int at = box->findText(nameOf(changed), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            box->setCurrentIndex(at);
    };
    switch (kind) {
    case rkSection:
        run(lists.Sections, m_section, true, TListKind::Sections,
            [this](const TSectionRec &r, const TSectionRecArray &l, qsizetype self) {
                return std::make_unique<TSectionProp>(r, l, self, false, this);
            },
            [](const TSectionRec &r) { return r.Name; });
        break;
    case rkGroup: {
        // The group dialog hands its record back as a section record.
        const auto &groups = lists.Groups;
        // Groups follow the same steps as run, but inline, because this dialog returns the record
        // through GroupRecord.
        const int index = m_group->currentIndex() - 1;
        const bool chosen = index >= 0 && index < groups.size();
        TGroupRec record;
        InitEntry(record);
        if (chosen)
            record = groups.at(index);
        TSectionProp dialog(record, groups, chosen ? qsizetype(index) : qsizetype(-1), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const TGroupRec changed = dialog.GroupRecord();
        done = true;
        if (!chosen || changed.Name != record.Name)
            ok = m_store.AddEntry(TListKind::Groups, changed, &error);
        else
            ok = m_store.ReplaceEntry(TListKind::Groups, index, changed, &error);
        fillLists();
        const int at = m_group->findText(changed.Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            m_group->setCurrentIndex(at);
        break;
    }
    case rkGridTemplet:
        run(lists.GridTemplets, m_gridTemplet, true, TListKind::GridTemplets,
            [this](const TTempletRec &r, const TTempletRecArray &l, qsizetype self) {
                // The grid templet dialog also receives the store's start times.
                return std::make_unique<TTempletProp>(r, l, self, m_store.Lists().StartTimes, this);
            },
            [](const TTempletRec &r) { return r.Description; });
        break;
    case rkFirm:
        run(lists.ContrAgents, m_firm, false, TListKind::ContrAgents,
            [this](const TContrAgentRec &r, const TContrAgentRecArray &l, qsizetype self) {
                return std::make_unique<TContrAgentProp>(r, l, self, this);
            },
            [](const TContrAgentRec &r) { return r.FirmName; });
        break;
    case rkManager:
        run(lists.Managers, m_manager, false, TListKind::Managers,
            [this](const TManagerRec &r, const TManagerRecArray &l, qsizetype self) {
                return std::make_unique<TManagerProp>(r, l, self, this);
            },
            [](const TManagerRec &r) { return r.Name; });
        break;
    default: break;
    }
    if (done && !ok && !error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
}

// ---- OK, Cancel, keys ------------------------------------------------------------

void TCard::accept()
{
    // OK is hidden when edits are forbidden, but Enter can still reach accept. It then does
    // nothing and the dialog stays open.
    if (m_editor.EditForbidden())
        return;
    QString message;
    int page = -1;
    // On failure, page tells which part of the form failed and message tells why.
    if (!m_editor.Save(Form(), &message, &page)) {
        if (page >= 0)
            m_pages->setCurrentWidget(m_pages->findChild<QWidget *>(QString::fromUtf16(kPageNames[page == 3 ? 3 : 0])));
        if (!message.isEmpty())
            m_ui.Inform(message, TMessageKind::Error);
        // Page 0 points at the name, so focus goes to the name field after the message.
        if (page == 0)
            m_name->setFocus();
        return;
    }
    QDialog::accept();
}

void TCard::reject()
{
    // Reached from Cancel, Escape and closing the window, so the editor is always told the edit
    // was dropped. done then stores the window state.
    m_editor.Cancel();
    QDialog::reject();
}

void TCard::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is removed so F2 and F3 compare equal however the key was sent.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Both keys are consumed here, with any modifiers and even without a hook, so the base dialog
    // never sees them.
    if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F3) {
        const THelperHook &hook = HelperHook();
        if (event->key() == Qt::Key_F2 && mods == Qt::NoModifier && hook)
            hook(this, TCardHelperKey::MiniExplorer);
        else if (event->key() == Qt::Key_F2 && mods == Qt::ShiftModifier && hook)
            hook(this, TCardHelperKey::MiniBase);
        else if (event->key() == Qt::Key_F3 && mods == Qt::NoModifier && hook)
            hook(this, TCardHelperKey::MiniBaseSearch);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TCard::eventFilter(QObject *watched, QEvent *event)
{
    // On focus with no selection, the first row becomes current, so Delete at once has a row to
    // act on.
    if (watched == m_times) {
        if (event->type() == QEvent::FocusIn && m_times->topLevelItemCount() > 0
            && m_times->selectionModel()->selectedRows().isEmpty()) {
            m_times->setCurrentItem(m_times->topLevelItem(0));
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Plus and minus act only from the keypad. The main keyboard keys go on to the tree's
            // own handling.
            const bool keypad = key->modifiers() & Qt::KeypadModifier;
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            switch (key->key()) {
            case Qt::Key_Insert: EditMediaPlan(); return true;
            case Qt::Key_Plus:
                if (keypad) {
                    EditMediaPlan();
                    return true;
                }
                break;
            case Qt::Key_Delete:
                // Shift+Delete clears every time, while plain Delete removes the selected ones.
                // The event is consumed either way.
                shift ? ClearTimes() : DeleteTimes();
                return true;
            case Qt::Key_Minus:
                if (keypad) {
                    shift ? ClearTimes() : DeleteTimes();
                    return true;
                }
                break;
            default: break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Window state --------------------------------------------------------------

void TCard::restoreState()
{
    // Fills m_state from the store's files, including the last folder that Open later hands to the
    // file frame.
    LoadCardWindowState(m_store.Files(), m_state);
    if (m_state.NormPos.isValid())
        setGeometry(m_state.NormPos);
    // Only positive widths are applied. Widths beyond the column count are ignored, so an old or
    // short list is tolerated.
    const auto applyWidths = [](QTreeWidget *list, const QList<int> &widths) {
        for (int i = 0; i < widths.size() && i < list->columnCount(); ++i)
            if (widths.at(i) > 0)
                list->setColumnWidth(i, widths.at(i));
    };
    applyWidths(m_times, m_state.TimeListWidths);
    // ActivePage holds a page object name such as "TabSheet3". An unknown name leaves the first
    // page shown.
    if (QWidget *page = m_pages->findChild<QWidget *>(m_state.ActivePage))
        m_pages->setCurrentWidget(page);
}

void TCard::storeState()
{
    // The flag makes the state save only once per window.
    if (m_stateStored)
        return;
    m_stateStored = true;
    // 3 means maximized and 1 normal. showEvent maximizes again when it reads 3.
    m_state.ShowCmd = isMaximized() ? 3 : 1;
    // normalGeometry gives the unmaximized position, so a maximized window still stores its normal
    // rectangle.
    m_state.NormPos = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_state.ActivePage = m_pages->currentWidget()->objectName();
    const auto widths = [](QTreeWidget *list) {
        QList<int> out;
        for (int i = 0; i < list->columnCount(); ++i)
            out.append(list->columnWidth(i));
        return out;
    };
    // The file list keeps its own column widths.
    m_state.FileListWidths.clear();
    // The file frame's folder and filter are saved, and Open restores them for the next card.
    m_state.LastFolder = m_frame->LastFolder();
    m_state.LastFilterIndex = m_frame->LastFilterIndex();
    // The frame's default fade type is written back into the settings, cut to kCardTextWidth
    // characters.
    m_settings.JinType = m_frame->Mode().DefaultFadeType.left(kCardTextWidth);
    m_state.TimeListWidths = widths(m_times);
    QString error;
    // A failed save is only logged, so closing the window is never blocked.
    if (!SaveCardWindowState(m_store.Files(), m_state, &error) && !error.isEmpty())
        qWarning("%s", qPrintable(error));
}

void TCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Maximizing happens after the base show, so the stored normal geometry from restoreState
    // stays as the window's normal rectangle.
    if (m_state.ShowCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    // A new card always opens on the information page with the name focused, whatever page the
    // stored state chose.
    if (m_editor.IsNew()) {
        m_pages->setCurrentIndex(0);
        m_name->setFocus();
    }
}

void TCard::done(int result)
{
    // done handles both accept and reject, so the state is stored however the dialog closes.
    storeState();
    QDialog::done(result);
}

// ---- Copy ------------------------------------------------------------------------

TCopyCardDialog::TCopyCardDialog(TBaseStore &store, TUserInteraction &ui, const QString &sourceFile,
                                 const QString &description, QWidget *parent)
    : QDialog(parent), m_store(store), m_ui(ui), m_source(sourceFile)
{
    setObjectName(QStringLiteral("CopyCardForm"));
    setWindowTitle(QStringLiteral("Копирование карточки"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Название новой карточки"));
    m_name = new QLineEdit(description);
    m_name->setObjectName(QStringLiteral("NameEdit"));
    m_name->setAccessibleName(label->text());
    m_name->setMaxLength(kCardTextWidth);
    m_name->setMinimumWidth(360);
    label->setBuddy(m_name);
    // textEdited fires only on user edits, not on setText, so writing the filtered name here does
    // not call this lambda again.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        QString name = m_name->text();
        int caret = m_name->cursorPosition();
        if (FilterCardName(name, &caret)) {
            m_name->setText(name);
            m_name->setCursorPosition(caret);
        }
    });
    auto *copy = Button(QStringLiteral("Копировать"), QStringLiteral("CopyBtn"));
    copy->setDefault(true);
    copy->setAutoDefault(true);
    auto *cancel = Button(QStringLiteral("Отмена"), QStringLiteral("CancelBtn"));
    connect(copy, &QPushButton::clicked, this, &TCopyCardDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TCopyCardDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
}

void TCopyCardDialog::accept()
{
    QString message;
    // Fills m_copy on success. On failure, the warning is shown and the dialog stays open so the
    // name can be changed.
    if (!PrepareCardCopy(m_store, m_source, m_name->text(), m_copy, &message)) {
        m_ui.Inform(message, TMessageKind::Warning);
        return;
    }
    QDialog::accept();
}

// ---- Entry points ----------------------------------------------------------------

bool EditCard(QWidget *parent, TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui, TCardRec &card,
              bool existing)
{
    TCard window(store, settings, ui, parent);
    // A card the editor cannot open reports its error inside Open, and the dialog is never shown.
    if (!window.Open(card, existing))
        return false;
    const bool saved = window.exec() == QDialog::Accepted;
    // The caller's card changes only on an accepted save.
    if (saved)
        card = window.Card();
    return saved;
}

bool CopyCardWithDialog(QWidget *parent, TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui,
                        const TCardRec &source, TCardRec *saved)
{
    TCopyCardDialog dialog(store, ui, source.FileName, source.Description, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TCardRec copy = dialog.Copy();
    // The copy is opened as not existing, so it is handled as a new card. The copy dialog has
    // already accepted its name.
    const bool done = EditCard(parent, store, settings, ui, copy, false);
    if (done && saved)
        *saved = copy;
    return done;
}

} // namespace spotrel
