// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/refdialogs/refdialogs.h"

#include "foundations/valueformat.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace spotrel {

namespace {

// Builds one edit dialog per reference entry kind, plus the Edit* functions that run them. Each
// constructor copies the entry and its list, lays out the widgets through the TPropDialog helpers
// and ends with FinishLayout. Commit trims the name, checks it with CheckEntryName against the
// copied list and the entry's own index, and writes the widgets into the private copy only if the
// check passes. The Edit* functions build a dialog on the stack and run it modally. On Accepted
// they copy Record() (or GroupRecord()) over the caller's record, so a cancelled dialog leaves it
// unchanged. MakeMoney gives every money and percentage field two decimals, a floor of zero and
// grouped thousands.
QDoubleSpinBox *MakeMoney(double value, double max = 999999999.99)
{
    auto *box = new QDoubleSpinBox;
    box->setDecimals(2);
    box->setRange(0, max);
    box->setGroupSeparatorShown(true);
    box->setValue(value);
    return box;
}

// The name as it will be stored: files trim their values, so leading and
// trailing blanks would not survive a reload.
QString NameOf(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

} // namespace

// ---- Colour swatch ---------------------------------------------------------

TColorSwatch::TColorSwatch(TColor color, QWidget *parent) : QPushButton(parent), m_color(color)
{
    // The fixed size keeps the button a plain colour block. Turning auto-default off keeps a
    // focused swatch from becoming the dialog's default button, so Enter accepts the dialog
    // instead of opening the colour picker.
    setFixedSize(64, 24);
    setAutoDefault(false);
    // m_color is already set by the initialiser, but the style sheet is applied only here, so this
    // call is what paints the initial colour.
    SetColor(color);
    connect(this, &QPushButton::clicked, this, &TColorSwatch::choose);
}

void TColorSwatch::SetColor(TColor color)
{
    m_color = color;
    // The stored TColor is converted with ScreenColor only for display. choose converts the picked
    // QColor back with StoredColor, so m_color always holds the stored form.
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(ScreenColor(color).name()));
}

void TColorSwatch::choose()
{
    const QColor chosen = QColorDialog::getColor(ScreenColor(m_color), this, QStringLiteral("Цвет"));
    // An invalid colour means the picker was cancelled, and the previous colour stays.
    if (chosen.isValid())
        SetColor(StoredColor(chosen));
}

// ---- Sections and groups ---------------------------------------------------

TSectionProp::TSectionProp(const TSectionRec &record, const TSectionRecArray &list, qsizetype self, bool group,
                           QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    build(group);
}

// The group list has a different element type, so it is copied into section records one by one.
// This lets the same name check serve both kinds, with the group caption chosen by build(true).
TSectionProp::TSectionProp(const TGroupRec &record, const TGroupRecArray &list, qsizetype self, QWidget *parent)
    : TPropDialog(parent), m_record{record.Name, record.Color}, m_self(self)
{
    for (const TGroupRec &g : list)
        m_list.append({g.Name, g.Color});
    build(true);
}

void TSectionProp::build(bool group)
{
    // The object name tells the two uses of this class apart, because both share the same widget
    // layout.
    setObjectName(group ? QStringLiteral("GroupProp") : QStringLiteral("SectionProp"));
    auto *form = new QFormLayout;
    m_name = MakeTextField(m_record.Name, kShortTextWidth);
    AddLabelledRow(form, group ? QStringLiteral("Название группы") : QStringLiteral("Название раздела"), m_name,
                   QStringLiteral("NameEdt"));
    m_swatch = new TColorSwatch(m_record.Color);
    AddLabelledRow(form, QStringLiteral("Цвет"), m_swatch, QStringLiteral("ColorBox"));
    Body()->addLayout(form);
    FinishLayout();
}

bool TSectionProp::Commit()
{
    const QString name = NameOf(m_name);
    // CheckEntryName looks for the name in the copied list, skipping position m_self. If
    // CheckName, given the result and the name field, returns false, Commit returns false before
    // anything in m_record is touched.
    if (!CheckName(CheckEntryName(m_list, name, m_self), m_name))
        return false;
    m_record.Name = name;
    m_record.Color = m_swatch->Color();
    return true;
}

// ---- Priorities ------------------------------------------------------------

TPriorityProp::TPriorityProp(const TPriorityRec &record, const TPriorityRecArray &list, qsizetype self,
                             QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    setObjectName(QStringLiteral("PriorityProp"));
    auto *form = new QFormLayout;
    m_name = MakeTextField(record.Name, kShortTextWidth);
    AddLabelledRow(form, QStringLiteral("Описание"), m_name, QStringLiteral("NameEdt"));
    m_value = new QSpinBox;
    // The upper bound 999999999 still fits an int, which is what QSpinBox holds.
    m_value->setRange(0, 999999999);
    m_value->setGroupSeparatorShown(true);
    // Group the thousands even where the locale leaves them out by default (the C locale).
    QLocale grouped = m_value->locale();
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    m_value->setLocale(grouped);
    // A stored value outside the spin box range is shown at the nearest limit, for example -5
    // shows as 0. An accepted dialog then writes the clamped value back.
    m_value->setValue(std::clamp(record.Value, 0, 999999999));
    AddLabelledRow(form, QStringLiteral("Значение"), m_value, QStringLiteral("ValueEdt"));
    Body()->addLayout(form);
    FinishLayout();
}

bool TPriorityProp::Commit()
{
    const QString name = NameOf(m_name);
    if (!CheckName(CheckEntryName(m_list, name, m_self), m_name))
        return false;
    m_record.Name = name;
    m_record.Value = m_value->value();
    return true;
}

// ---- Managers --------------------------------------------------------------

TManagerProp::TManagerProp(const TManagerRec &record, const TManagerRecArray &list, qsizetype self,
                           QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    setObjectName(QStringLiteral("ManagerProp"));
    auto *form = new QFormLayout;
    m_name = MakeTextField(record.Name, kShortTextWidth);
    AddLabelledRow(form, QStringLiteral("ФИО"), m_name, QStringLiteral("NameEdt"));
    m_address = MakeTextField(record.Address, kLongTextWidth);
    AddLabelledRow(form, QStringLiteral("Адрес"), m_address, QStringLiteral("AddressEdt"));
    m_phone = MakeTextField(record.Phone, kLongTextWidth);
    AddLabelledRow(form, QStringLiteral("Телефон/Факс"), m_phone, QStringLiteral("PhoneEdt"));
    m_email = MakeTextField(record.Email, kLongTextWidth);
    AddLabelledRow(form, QStringLiteral("E-mail"), m_email, QStringLiteral("EmailEdt"));
    Body()->addLayout(form);
    FinishLayout();
}

bool TManagerProp::Commit()
{
    const QString name = NameOf(m_name);
    if (!CheckName(CheckEntryName(m_list, name, m_self), m_name))
        return false;
    m_record.Name = name;
    // Unlike the name, the address, phone and e-mail are stored exactly as typed, without
    // trimming.
    m_record.Address = m_address->text();
    m_record.Phone = m_phone->text();
    m_record.Email = m_email->text();
    return true;
}

// ---- Clients ---------------------------------------------------------------

TContrAgentProp::TContrAgentProp(const TContrAgentRec &record, const TContrAgentRecArray &list, qsizetype self,
                                 QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    setObjectName(QStringLiteral("ContrAgentProp"));
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // One row of a tab: the label text, the widget's object name, and the record member that the
    // edit reads at construction and writes in Commit.
    struct Field
    {
        const char16_t *caption;
        const char16_t *name;
        QString TContrAgentRec::*member;
    };
    using R = TContrAgentRec;
    // Edits are appended to m_fields in creation order. The first field of the first tab,
    // FirmName, therefore ends up at m_fields[0], which Commit treats as the name field.
    const auto addTab = [this, &record](const QString &title, const QString &name, std::initializer_list<Field> fields) {
        auto *page = new QWidget;
        page->setObjectName(name);
        auto *form = new QFormLayout(page);
        for (const Field &f : fields) {
            auto *edit = MakeTextField(record.*f.member, kLongTextWidth);
            AddLabelledRow(form, QString::fromUtf16(f.caption), edit, QString::fromUtf16(f.name));
            m_fields.append({edit, f.member});
        }
        m_tabs->addTab(page, title);
    };
    // FirmName has to stay the first entry here, because Commit takes m_fields[0] as the name to
    // check.
    addTab(QStringLiteral("Основные"), QStringLiteral("MainSheet"),
           {{u"Название", u"FirmNameEdt", &R::FirmName},
            {u"Полное наименование", u"FirmNameFullEdt", &R::FirmNameFull},
            {u"Адрес фирмы", u"AddressEdt", &R::Address},
            {u"Телефон/Факс", u"PhoneEdt", &R::Phone},
            {u"E-mail", u"EmailEdt", &R::Email},
            {u"Директор", u"DirectorEdt", &R::Director},
            {u"Контактное лицо", u"PersonEdt", &R::Person}});
    addTab(QStringLiteral("Банк"), QStringLiteral("BankSheet"),
           {{u"Название Банка", u"BankEdt", &R::Bank},
            {u"ИНН", u"INNEdt", &R::INN},
            {u"ОКПО", u"OKPOEdt", &R::OKPO},
            {u"ОКОНХ", u"OKONHEdt", &R::OKONH},
            {u"Расчетный счет", u"AccountEdt", &R::Account},
            {u"БИК", u"BIKEdt", &R::BIK},
            {u"Кор. счет", u"C_AccountEdt", &R::C_Account}});
    auto *extra = new QWidget;
    extra->setObjectName(QStringLiteral("ExtraSheet"));
    auto *extraLayout = new QVBoxLayout(extra);
    auto *infoLabel = new QLabel(QStringLiteral("Дополнительная информация"));
    m_info = new QPlainTextEdit;
    m_info->setObjectName(QStringLiteral("InfoMemo"));
    m_info->setAccessibleName(infoLabel->text());
    // With this set, Tab moves to the next control instead of typing a tab character, while Enter
    // still starts a new line.
    m_info->setTabChangesFocus(true);
    // Info is stored as a list of lines and edited as one text joined with newlines.
    m_info->setPlainText(record.Info.join(u'\n'));
    infoLabel->setBuddy(m_info);
    extraLayout->addWidget(infoLabel);
    extraLayout->addWidget(m_info);
    m_tabs->addTab(extra, QStringLiteral("Дополнительно"));
    Body()->addWidget(m_tabs);
    FinishLayout();
}

bool TContrAgentProp::Commit()
{
    // This is the FirmName edit, because it was the first field added in the constructor.
    QLineEdit *nameEdit = m_fields.value(0).first;
    const QString name = NameOf(nameEdit);
    const TEntryNameCheck check = CheckEntryName(m_list, name, m_self);
    if (check != TEntryNameCheck::Ok) {
        m_tabs->setCurrentIndex(0); // the name field must be visible to take the focus
        return CheckName(check, nameEdit);
    }
    // Every line edit is written back through its member pointer. FirmName then receives the
    // untrimmed text, which the next line replaces with the trimmed name.
    for (const auto &[edit, member] : m_fields)
        m_record.*member = edit->text();
    m_record.FirmName = name;
    // Info is rebuilt from scratch. Empty text gives an empty list rather than one empty line.
    // Otherwise "a\n\nb" gives the three lines "a", "" and "b", each cut to kShortTextWidth
    // characters.
    m_record.Info.clear();
    const QString info = m_info->toPlainText();
    if (!info.isEmpty())
        for (const QString &line : info.split(u'\n'))
            m_record.Info.append(line.left(kShortTextWidth));
    return true;
}

// ---- Tariff plans ----------------------------------------------------------

TPriceProp::TPriceProp(const TPriceRec &record, const TPriceRecArray &list, qsizetype self, QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    setObjectName(QStringLiteral("PriceProp"));
    // This keeps exactly one price per length. Missing prices are added with the default value and
    // extra ones are dropped. For example, three lengths with one price give that price followed
    // by two defaults.
    m_record.JinPrice.resize(m_record.JinLength.size());

    auto *form = new QFormLayout;
    m_name = MakeTextField(record.Description, kShortTextWidth);
    AddLabelledRow(form, QStringLiteral("Название тарифа"), m_name, QStringLiteral("NameEdt"));
    Body()->addLayout(form);

    auto *position = new QGroupBox(QStringLiteral("Цена в зависимости от положения ролика в блоке"));
    position->setObjectName(QStringLiteral("PositionBox"));
    auto *positionForm = new QFormLayout(position);
    // Percentages get a lower ceiling than money fields, 100000 instead of MakeMoney's default.
    m_top = MakeMoney(record.TopPercent, 100000);
    AddLabelledRow(positionForm, QStringLiteral("Стоимость для позиции \"В начале блока\" (% от стоимости)"), m_top,
                   QStringLiteral("TopPercentEdt"));
    m_bottom = MakeMoney(record.BottomPercent, 100000);
    AddLabelledRow(positionForm, QStringLiteral("Стоимость для позиции \"В конце блока\" (% от стоимости)"),
                   m_bottom, QStringLiteral("BottomPercentEdt"));
    Body()->addWidget(position);

    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PriceTabs"));
    auto *timePage = new QWidget;
    timePage->setObjectName(QStringLiteral("TimeSheet"));
    auto *timeLayout = new QVBoxLayout(timePage);
    auto *choice = new QGroupBox(QStringLiteral("Расчет стоимости"));
    choice->setObjectName(QStringLiteral("PriceTypeBox"));
    auto *choiceLayout = new QHBoxLayout(choice);
    m_byLength = new QRadioButton(QStringLiteral("По временным отрезкам"));
    m_byLength->setObjectName(QStringLiteral("PriceTypeLength"));
    m_perSecond = new QRadioButton(QStringLiteral("Стоимость 1 сек"));
    m_perSecond->setObjectName(QStringLiteral("PriceTypeSecond"));
    // The button ids 0 and 1 are also the stacked page indices and the PriceType values. That is
    // why the idToggled handler passes the id straight to setCurrentIndex.
    auto *group = new QButtonGroup(choice);
    group->addButton(m_byLength, 0);
    group->addButton(m_perSecond, 1);
    choiceLayout->addWidget(m_byLength);
    choiceLayout->addWidget(m_perSecond);
    choiceLayout->addStretch(1);
    timeLayout->addWidget(choice);

    m_pricePages = new QStackedWidget;
    auto *lengthPage = new QWidget;
    auto *lengthLayout = new QVBoxLayout(lengthPage);
    lengthLayout->setContentsMargins(0, 0, 0, 0);
    auto *inputs = new QHBoxLayout;
    auto *lengthLabel = new QLabel(QStringLiteral("Размер (сек)"));
    m_length = new QSpinBox;
    m_length->setObjectName(QStringLiteral("LengthEdt"));
    m_length->setRange(0, 86400);
    m_length->setAccessibleName(lengthLabel->text());
    lengthLabel->setBuddy(m_length);
    auto *costLabel = new QLabel(QStringLiteral("Стоимость"));
    // The cost field starts at zero every time, because it is only the input for the next row
    // added by addLength and is not read from the record.
    m_cost = MakeMoney(0);
    m_cost->setObjectName(QStringLiteral("CostEdt"));
    m_cost->setAccessibleName(costLabel->text());
    costLabel->setBuddy(m_cost);
    m_addLength = new QPushButton(QStringLiteral("Добавить"));
    m_addLength->setObjectName(QStringLiteral("AddLengthBut"));
    m_addLength->setAutoDefault(false);
    m_deleteLength = new QPushButton(QStringLiteral("Удалить"));
    m_deleteLength->setObjectName(QStringLiteral("DelLengthBut"));
    m_deleteLength->setAutoDefault(false);
    inputs->addWidget(lengthLabel);
    inputs->addWidget(m_length);
    inputs->addWidget(costLabel);
    inputs->addWidget(m_cost);
    inputs->addWidget(m_addLength);
    inputs->addWidget(m_deleteLength);
    lengthLayout->addLayout(inputs);
    m_lengths = new QTreeWidget;
    m_lengths->setObjectName(QStringLiteral("LengthList"));
    m_lengths->setAccessibleName(QStringLiteral("Стоимость времени"));
    m_lengths->setRootIsDecorated(false);
    m_lengths->setHeaderLabels({QStringLiteral("Размер"), QStringLiteral("Стоимость")});
    m_lengths->setMinimumHeight(120);
    lengthLayout->addWidget(m_lengths);
    // Page 0 of the stack is the length table; page 1, added next, is the per-second price.
    m_pricePages->addWidget(lengthPage);

    auto *secondPage = new QWidget;
    auto *secondForm = new QFormLayout(secondPage);
    m_price1Sec = MakeMoney(record.Price1Sec);
    AddLabelledRow(secondForm, QStringLiteral("Стоимость 1 секунды"), m_price1Sec, QStringLiteral("Price1SecEdt"));
    m_pricePages->addWidget(secondPage);
    timeLayout->addWidget(m_pricePages);
    tabs->addTab(timePage, QStringLiteral("Стоимость времени"));

    auto *wordPage = new QWidget;
    wordPage->setObjectName(QStringLiteral("WordSheet"));
    auto *wordForm = new QFormLayout(wordPage);
    m_price1Word = MakeMoney(record.Price1Word);
    AddLabelledRow(wordForm, QStringLiteral("Стоимость 1 слова"), m_price1Word, QStringLiteral("Price1WordEdt"));
    tabs->addTab(wordPage, QStringLiteral("Стоимость слова"));
    Body()->addWidget(tabs);
    FinishLayout();

    // idToggled also fires for the button being unchecked. Acting only on on == true switches the
    // page once, to the newly checked choice.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            m_pricePages->setCurrentIndex(id);
    });
    (record.PriceType == 1 ? m_perSecond : m_byLength)->setChecked(true);
    m_pricePages->setCurrentIndex(record.PriceType == 1 ? 1 : 0);
    connect(m_addLength, &QPushButton::clicked, this, &TPriceProp::addLength);
    connect(m_deleteLength, &QPushButton::clicked, this, &TPriceProp::deleteLength);
    fillLengths();
}

void TPriceProp::fillLengths()
{
    // The table is rebuilt from m_record in record order with no sorting, so each row index equals
    // the index into JinLength. value(i) yields a default price if the price list is shorter.
    m_lengths->clear();
    for (qsizetype i = 0; i < m_record.JinLength.size(); ++i)
        new QTreeWidgetItem(m_lengths, {QString::number(m_record.JinLength.at(i)),
                                        FloatToText(m_record.JinPrice.value(i))});
}

void TPriceProp::addLength()
{
    // AddPriceLength decides whether the entry goes in. The table is redrawn only when it returns
    // true.
    if (AddPriceLength(m_record, m_length->value(), m_cost->value()))
        fillLengths();
}

void TPriceProp::deleteLength()
{
    // With no current item, indexOfTopLevelItem returns -1 and nothing is deleted. Otherwise the
    // row is also the record index, because fillLengths keeps record order.
    const int row = m_lengths->indexOfTopLevelItem(m_lengths->currentItem());
    if (row < 0)
        return;
    DeletePriceLength(m_record, row);
    fillLengths();
}

bool TPriceProp::Commit()
{
    const QString name = NameOf(m_name);
    if (!CheckName(CheckEntryName(m_list, name, m_self), m_name))
        return false;
    m_record.Description = name;
    m_record.TopPercent = m_top->value();
    m_record.BottomPercent = m_bottom->value();
    m_record.PriceType = m_perSecond->isChecked() ? 1 : 0;
    m_record.Price1Sec = m_price1Sec->value();
    m_record.Price1Word = m_price1Word->value();
    // Lengths and prices leave the dialog with the same count, whatever the add and delete calls
    // did.
    m_record.JinPrice.resize(m_record.JinLength.size());
    return true;
}

// ---- Templates -------------------------------------------------------------

TTempletProp::TTempletProp(const TTempletRec &record, const TTempletRecArray &list, qsizetype self,
                           const QStringList &presetStartTimes, QWidget *parent)
    : TPropDialog(parent), m_record(record), m_list(list), m_self(self)
{
    setObjectName(QStringLiteral("TempletProp"));
    // Times are sorted once on entry, before fillTimes numbers them from 1.
    m_record.Times.sort();
    auto *form = new QFormLayout;
    m_name = MakeTextField(record.Description, kShortTextWidth);
    AddLabelledRow(form, QStringLiteral("Шаблон"), m_name, QStringLiteral("NameEdt"));
    m_timeBox = new QComboBox;
    m_timeBox->addItems(presetStartTimes);
    // With no item preselected, the user has to pick a time from the list. Each activation, even
    // of the same item, is passed to AddTempletTime.
    m_timeBox->setCurrentIndex(-1);
    AddLabelledRow(form, QStringLiteral("Время"), m_timeBox, QStringLiteral("TimeBox"));
    Body()->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_deleteTime = new QPushButton(QStringLiteral("Удалить время"));
    m_deleteTime->setObjectName(QStringLiteral("DelTimeBut"));
    m_deleteTime->setAutoDefault(false);
    m_clear = new QPushButton(QStringLiteral("Очистить"));
    m_clear->setObjectName(QStringLiteral("ClearBut"));
    m_clear->setAutoDefault(false);
    buttons->addWidget(m_deleteTime);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    Body()->addLayout(buttons);

    m_times = new QTreeWidget;
    m_times->setObjectName(QStringLiteral("TimeList"));
    m_times->setAccessibleName(QStringLiteral("Время"));
    m_times->setRootIsDecorated(false);
    m_times->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_times->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Время")});
    m_times->header()->resizeSection(0, 50);
    m_times->setMinimumHeight(220);
    // The filter catches the Delete key on the list, handled in eventFilter.
    m_times->installEventFilter(this);
    Body()->addWidget(m_times);
    FinishLayout();

    connect(m_timeBox, &QComboBox::activated, this, [this](int index) {
        // The list is refreshed only when AddTempletTime reports that it changed the record.
        if (AddTempletTime(m_record, m_timeBox->itemText(index)))
            fillTimes();
    });
    connect(m_deleteTime, &QPushButton::clicked, this, &TTempletProp::deleteSelected);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Clear acts on the private copy at once. Cancelling the dialog still leaves the caller's
        // record as it was.
        m_record.Times.clear();
        fillTimes();
    });
    fillTimes();
}

void TTempletProp::fillTimes()
{
    m_times->clear();
    for (qsizetype i = 0; i < m_record.Times.size(); ++i)
        new QTreeWidgetItem(m_times, {QString::number(i + 1), m_record.Times.at(i)});
}

void TTempletProp::deleteSelected()
{
    QList<qsizetype> rows;
    for (QTreeWidgetItem *item : m_times->selectedItems())
        rows.append(m_times->indexOfTopLevelItem(item));
    // Rows are removed from the highest down so that earlier removals do not shift the rows still
    // to go. For rows 1 and 3, row 3 goes first, then row 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (qsizetype row : rows)
        m_record.Times.removeAt(row);
    if (!rows.isEmpty())
        fillTimes();
}

bool TTempletProp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_times && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        // Returning true consumes the key press, so the tree widget never sees Delete.
        return true;
    }
    return TPropDialog::eventFilter(watched, event);
}

bool TTempletProp::Commit()
{
    const QString name = NameOf(m_name);
    if (!CheckName(CheckEntryName(m_list, name, m_self), m_name))
        return false;
    m_record.Description = name;
    // Times are already in m_record from the add, delete and clear handlers, so only the name is
    // left to store.
    return true;
}

// ---- One column ------------------------------------------------------------

TColumnIDProp::TColumnIDProp(const TColumnIDRec &record, QWidget *parent) : TPropDialog(parent), m_record(record)
{
    setObjectName(QStringLiteral("ColumnIDProp"));
    SetCentreOnOwner(true);
    auto *form = new QFormLayout;
    auto *caption = new QLineEdit(record.Caption);
    // The caption is only displayed; Commit never reads it back.
    caption->setReadOnly(true);
    AddLabelledRow(form, QStringLiteral("Поле"), caption, QStringLiteral("CaptionEdt"));
    m_width = new QSpinBox;
    m_width->setRange(0, kMaxColumnWidth);
    // A stored width outside 0..kMaxColumnWidth is shown, and on OK saved, as the nearest limit.
    m_width->setValue(std::clamp(record.Width, 0, kMaxColumnWidth));
    AddLabelledRow(form, QStringLiteral("Ширина"), m_width, QStringLiteral("WidthEdt"));
    Body()->addLayout(form);
    FinishLayout();
    // Focus goes to the width because it is the only field that can be edited. This happens after
    // FinishLayout, once the widget is in place.
    m_width->setFocus();
}

bool TColumnIDProp::Commit()
{
    m_record.Width = m_width->value();
    return true;
}

// ---- Operations ------------------------------------------------------------

namespace {

template <typename Dialog, typename Record>
bool Run(Dialog &dialog, Record &record)
{
    // The record is replaced only on Accepted; a rejected dialog returns false and leaves it
    // untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.Record();
    return true;
}

} // namespace

bool EditSection(QWidget *parent, TSectionRec &record, const TSectionRecArray &list, qsizetype self)
{
    TSectionProp dialog(record, list, self, false, parent);
    return Run(dialog, record);
}

bool EditGroup(QWidget *parent, TGroupRec &record, const TGroupRecArray &list, qsizetype self)
{
    TSectionProp dialog(record, list, self, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Record() returns a TSectionRec, so groups are copied back through GroupRecord() instead of
    // through Run.
    record = dialog.GroupRecord();
    return true;
}

bool EditPriority(QWidget *parent, TPriorityRec &record, const TPriorityRecArray &list, qsizetype self)
{
    TPriorityProp dialog(record, list, self, parent);
    return Run(dialog, record);
}

bool EditManager(QWidget *parent, TManagerRec &record, const TManagerRecArray &list, qsizetype self)
{
    TManagerProp dialog(record, list, self, parent);
    return Run(dialog, record);
}

bool EditContrAgent(QWidget *parent, TContrAgentRec &record, const TContrAgentRecArray &list, qsizetype self)
{
    TContrAgentProp dialog(record, list, self, parent);
    return Run(dialog, record);
}

bool EditPrice(QWidget *parent, TPriceRec &record, const TPriceRecArray &list, qsizetype self)
{
    TPriceProp dialog(record, list, self, parent);
    return Run(dialog, record);
}

bool EditTemplet(QWidget *parent, TTempletRec &record, const TTempletRecArray &list, qsizetype self,
                 const QStringList &presetStartTimes)
{
    TTempletProp dialog(record, list, self, presetStartTimes, parent);
    return Run(dialog, record);
}

bool EditColumn(QWidget *parent, TColumnIDRec &record)
{
    TColumnIDProp dialog(record, parent);
    return Run(dialog, record);
}

} // namespace spotrel
