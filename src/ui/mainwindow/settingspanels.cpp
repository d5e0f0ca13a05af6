// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/settingspanels.h"

#include "ui/mainwindow/colorroles.h"

#include "database/firmdata.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/listmodels.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"
#include "ui/blockdialog/blockdialog.h"
#include "ui/common/formrows.h"
#include "ui/common/timepicker.h"
#include "ui/fileprops/fileprops.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace spotrel {

namespace {

// Wraps @p model in a TColorRoles proxy owned by the list and shows the proxy, so any row number
// read back from the view (SelectedRows, SelectRow) is a row of that proxy. Rows are selected
// whole and nothing can be edited in place, so every change goes through the panel's buttons and
// keys.
QTreeView *MakeList(QAbstractItemModel *model, QWidget *parent, const QString &name,
                    QAbstractItemView::SelectionMode mode)
{
    auto *list = new QTreeView(parent);
    list->setObjectName(name);
    auto *colors = new TColorRoles(list);
    colors->setSourceModel(model);
    list->setModel(colors);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(mode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Returns the selected rows in ascending order, because selectedRows() lists them in the order
// they were picked. Callers rely on first() being the topmost row. With no selection model the
// list is empty.
QList<int> SelectedRows(const QTreeView *list)
{
    QList<int> rows;
    if (!list->selectionModel())
        return rows;
    for (const QModelIndex &index : list->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Makes @p row the only selected and current row and scrolls to it. Out-of-range rows are clamped:
// with 3 rows, 5 selects row 2 and -1 (a failed indexOf) selects row 0. An empty list leaves the
// selection as it is.
void SelectRow(QTreeView *list, int row)
{
    const int count = list->model()->rowCount();
    if (count == 0)
        return;
    const QModelIndex index = list->model()->index(std::clamp(row, 0, count - 1), 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

// A key press split so that filters can test modifiers and keypad origin separately.
struct TKey
{
    int key;
    // The keypad flag is stripped so that Shift+Delete matches Qt::ShiftModifier exactly,
    // whichever Delete key was used.
    Qt::KeyboardModifiers mods; // without the keypad flag
    bool keypad;
};

// Precondition: @p event is a QEvent::KeyPress; the cast is unchecked. Every caller tests the type
// first.
TKey KeyOf(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return {key->key(), key->modifiers() & ~Qt::KeypadModifier, key->modifiers().testFlag(Qt::KeypadModifier)};
}

} // namespace

// ---- Fade types ---------------------------------------------------------------

TFadeTypesPanel::TFadeTypesPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent)
    : QWidget(parent), m_store(store), m_ui(ui)
{
    // The model reads the fade types straight from the store, so each save() shows up in the list
    // without further work here.
    m_model = new TFadeTypesModel(store, this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("FadeTypeName"));
    m_name->setMaxLength(int(kFileTitleMax));
    m_list = MakeList(m_model, this, QStringLiteral("FadeTypeList"), QAbstractItemView::SingleSelection);
    m_list->setColumnWidth(0, 50);
    // Both the list and the name field are filtered: Return in the field adds, and Delete or
    // keypad + on the list act on the types.
    m_list->installEventFilter(this);
    m_name->installEventFilter(this);

    QPushButton *add = MakeButton(this, QStringLiteral("AddFadeBtn"), QStringLiteral("Добавить"));
    QPushButton *del = MakeButton(this, QStringLiteral("DelFadeBtn"), QStringLiteral("Удалить"));
    QPushButton *clear = MakeButton(this, QStringLiteral("ClearFadesBtn"), QStringLiteral("Очистить все"));
    QPushButton *props = MakeButton(this, QStringLiteral("PropFadeBtn"), QStringLiteral("Свойства"));
    connect(props, &QPushButton::clicked, this, &TFadeTypesPanel::EditSelected);
    connect(m_list, &QTreeView::doubleClicked, this, &TFadeTypesPanel::EditSelected);
    connect(add, &QPushButton::clicked, this, &TFadeTypesPanel::Add);
    connect(del, &QPushButton::clicked, this, &TFadeTypesPanel::Delete);
    connect(clear, &QPushButton::clicked, this, &TFadeTypesPanel::ClearAll);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Название типа"), this));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(add);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {del, clear, props})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(body, 1);
}

// Looks a button up by its object name, for example "DelFadeBtn".
QPushButton *TFadeTypesPanel::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Every edit replaces the whole list of types in the store. On failure the store's message is
// shown and the store's list stays as it was.
void TFadeTypesPanel::save(const TFileArray &types)
{
    QString error;
    if (!m_store.ReplaceFadeTypes(types, &error))
        m_ui.Inform(error, TMessageKind::Error);
}

// The typed name is trimmed first. An empty name or one matching an existing type, ignoring case,
// is refused before anything is saved, so "soft" is refused when "Soft" exists.
void TFadeTypesPanel::Add()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_ui.Inform(Translate(u"WrongName"), TMessageKind::Warning);
        return;
    }
    TFileArray types = m_store.FadeTypes();
    const bool present = std::any_of(types.cbegin(), types.cend(), [&name](const TFileItem &t) {
        return t.FilePropType.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (present) {
        m_ui.Inform(Translate(u"TypeNameAlreadyIs"), TMessageKind::Warning);
        return;
    }
    TFileItem type;
    InitFileItem(type);
    type.FilePropType = name;
    type.FilePropColor = kNoFileColor;
    // A new type is set up at once: its properties open on it. Cancelled, the type
    // stays with the defaults; a name changed there to one already taken is refused.
    TFileItem edited = type;
    if (EditFadeType(this, edited, false, &m_ui)) {
        // The new type is not in @p types yet, so this compares against every existing entry
        // except entry 0. If the edited name clashes, the type is still appended under the name
        // typed in the field and with default properties.
        const bool taken = std::any_of(types.cbegin() + 1, types.cend(), [&edited](const TFileItem &t) {
            return t.FilePropType.compare(edited.FilePropType, Qt::CaseInsensitive) == 0;
        });
        if (taken)
            m_ui.Inform(Translate(u"TypeNameAlreadyIs"), TMessageKind::Warning);
        else
            type = edited;
    }
    types.append(type);
    save(types);
    m_name->clear();
    // The new type is the last one, so its row is count - 1. If the save failed, this reselects
    // the current last row.
    SelectRow(m_list, int(m_store.FadeTypes().size()) - 1);
}

void TFadeTypesPanel::EditSelected()
{
    const QList<int> rows = SelectedRows(m_list);
    TFileArray types = m_store.FadeTypes();
    // Uses the topmost selected row and gives up if the store has fewer types than that row.
    if (rows.isEmpty() || rows.first() >= types.size())
        return;
    const int row = rows.first();
    TFileItem type = types.at(row);
    // The third argument tells the dialog whether this is entry 0, the type that Delete and
    // ClearAll always keep.
    if (!EditFadeType(this, type, row == 0, &m_ui))
        return;
    bool taken = false;
    // Looks for the new name among the other types, skipping entry 0 and the edited row itself.
    // For example, with [first, "Soft", "Hard"], renaming row 2 to "soft" matches i = 1 and is
    // refused.
    for (qsizetype i = 1; i < types.size(); ++i)
        taken = taken || (i != row && types.at(i).FilePropType.compare(type.FilePropType, Qt::CaseInsensitive) == 0);
    // A clash is refused only for rows above 0, so entry 0 can be saved whatever its name.
    if (row > 0 && taken) {
        m_ui.Inform(Translate(u"TypeNameAlreadyIs"), TMessageKind::Warning);
        return;
    }
    types[row] = type;
    save(types);
    SelectRow(m_list, row);
}

void TFadeTypesPanel::Delete()
{
    const QList<int> rows = SelectedRows(m_list);
    if (rows.isEmpty())
        return;
    const int row = rows.first();
    // Entry 0 can never be deleted. This is checked before the question is asked.
    if (row == 0) {
        m_ui.Inform(Translate(u"UnableDelete"), TMessageKind::Warning);
        return;
    }
    if (m_ui.Ask(Translate(u"DelType"), TMessageKind::Question, mbYes | mbNo | mbDestructive) != mrYes)
        return;
    TFileArray types = m_store.FadeTypes();
    // The list is read again after the question and the row is checked against it before removeAt.
    if (row >= types.size())
        return;
    types.removeAt(row);
    save(types);
    // The same row number now selects the type that followed the removed one, or the new last type
    // when the last one was removed.
    SelectRow(m_list, row);
}

void TFadeTypesPanel::ClearAll()
{
    if (m_ui.Ask(Translate(u"ClearTypes"), TMessageKind::Question, mbYes | mbNo | mbDestructive) != mrYes)
        return;
    // Keeps only entry 0 and saves that one-item list.
    save({m_store.FadeTypes().first()});
    SelectRow(m_list, 0);
}

bool TFadeTypesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const TKey k = KeyOf(event);
    // Return and keypad Enter in the name field add the type instead of going to the default
    // button. The event is consumed.
    if (watched == m_name && (k.key == Qt::Key_Return || k.key == Qt::Key_Enter)) {
        Add();
        return true;
    }
    if (watched != m_list)
        return QWidget::eventFilter(watched, event);
    // On the list, Shift+Delete clears every type except the first, and Delete with any other
    // modifiers deletes the selected type.
    if (k.key == Qt::Key_Delete) {
        if (k.mods == Qt::ShiftModifier)
            ClearAll();
        else
            Delete();
        return true;
    }
    // Only the keypad + adds; the main-keyboard + goes on to the list as usual.
    if (k.key == Qt::Key_Plus && k.keypad) {
        Add();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Preset times ---------------------------------------------------------------

TPresetTimesPanel::TPresetTimesPanel(TBaseStore &store, TListKind kind, QCheckBox *autoAdd, TUserInteraction &ui,
                                     QWidget *parent)
    : QWidget(parent), m_store(store), m_kind(kind), m_ui(ui), m_autoAdd(autoAdd)
{
    // The same panel serves start and stop times. The kind picks the object names and whether the
    // "fill from cards" button is shown.
    const bool start = kind == TListKind::StartTimes;
    m_model = new TReferenceListModel(store, kind, this);
    m_list = MakeList(m_model, this, start ? QStringLiteral("TimeList") : QStringLiteral("StopTimeList"),
                      QAbstractItemView::ExtendedSelection);
    m_list->setHeaderHidden(true);
    m_list->installEventFilter(this);

    m_time = new TSPHMSTimePicker(this);
    m_time->setObjectName(start ? QStringLiteral("StartTimeEdit") : QStringLiteral("StopTimeEdit"));
    QPushButton *add = MakeButton(this, QStringLiteral("AddTimeBtn"), QStringLiteral("Добавить"));
    QPushButton *del = MakeButton(this, QStringLiteral("DelTimeBtn"), QStringLiteral("Удалить"));
    connect(add, &QPushButton::clicked, this, &TPresetTimesPanel::Add);
    connect(del, &QPushButton::clicked, this, &TPresetTimesPanel::Delete);
    // @p autoAdd may be null. When it is given and checked, finishing an edit in the time picker
    // adds that time without a click on the button.
    connect(m_time, &TSPTimePickerCustom::changeFinished, this, [this] {
        if (m_autoAdd && m_autoAdd->isChecked())
            Add();
    });

    // The group adds a range of times built by PresetTimeRange from the "с", "до" and "шаг"
    // pickers.
    auto *fill = new QGroupBox(QStringLiteral("Заполнить"), this);
    fill->setObjectName(QStringLiteral("FillBox"));
    auto *fillForm = new QFormLayout(fill);
    m_from = new TSPHMSTimePicker(fill);
    m_to = new TSPHMSTimePicker(fill);
    m_step = new TSPHMSTimePicker(fill);
    m_to->SetTime(23.0 / 24);
    m_step->SetTime(1.0 / 24);
    AddLabelledRow(fillForm, QStringLiteral("с"), m_from, QStringLiteral("FillFromEdit"));
    AddLabelledRow(fillForm, QStringLiteral("до"), m_to, QStringLiteral("FillToEdit"));
    AddLabelledRow(fillForm, QStringLiteral("шаг"), m_step, QStringLiteral("FillStepEdit"));
    QPushButton *fillButton = MakeButton(fill, QStringLiteral("FillBtn"), QStringLiteral("Заполнить"));
    connect(fillButton, &QPushButton::clicked, this, &TPresetTimesPanel::Fill);
    fillForm->addRow(fillButton);

    auto *side = new QVBoxLayout;
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_time);
    timeRow->addWidget(add);
    side->addLayout(timeRow);
    if (m_autoAdd)
        side->addWidget(m_autoAdd);
    side->addWidget(del);
    side->addWidget(fill);
    if (start) {
        QPushButton *fromCards =
            MakeButton(this, QStringLiteral("FillFromCardsBtn"), QStringLiteral("Заполнить из текущих роликов"));
        connect(fromCards, &QPushButton::clicked, this, &TPresetTimesPanel::FillFromCards);
        side->addWidget(fromCards);
    }
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);
}

// A negative count means the store failed. The error is shown only if the store gave a message;
// zero or more added times are not reported.
void TPresetTimesPanel::report(int added, const QString &error)
{
    if (added < 0 && !error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
}

void TPresetTimesPanel::Add()
{
    // The time is stored as its text, and the same text is later searched for to find the new row.
    const QString time = TimeText(m_time->Time());
    QString error;
    report(m_store.AddPresetTimes(m_kind, {time}, &error), error);
    const QStringList &times = m_kind == TListKind::StartTimes ? m_store.Lists().StartTimes : m_store.Lists().StopTimes;
    // Takes the position in the store's list as the view row. If the text is not found (-1),
    // SelectRow clamps it to row 0.
    SelectRow(m_list, int(times.indexOf(time)));
}

void TPresetTimesPanel::Delete()
{
    const QList<int> rows = SelectedRows(m_list);
    if (rows.isEmpty())
        return;
    QString error;
    // The rows are sorted ascending and converted to qsizetype for the store. A failure without a
    // message is not shown.
    if (!m_store.DeleteEntries(m_kind, QList<qsizetype>(rows.cbegin(), rows.cend()), &error) && !error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
    // Reselecting the topmost deleted position selects the entry that moved up into it, or the
    // last entry.
    SelectRow(m_list, rows.first());
}

void TPresetTimesPanel::Fill()
{
    QString error;
    report(m_store.AddPresetTimes(m_kind, PresetTimeRange(m_from->Time(), m_to->Time(), m_step->Time()), &error),
           error);
}

void TPresetTimesPanel::FillFromCards()
{
    QStringList problems;
    // Times are gathered from the cards' plans. Problems found along the way are collected, not
    // shown at once.
    const QStringList times = m_store.CardPlanTimes(&m_ui, &problems);
    QString error;
    report(m_store.AddPresetTimes(m_kind, times, &error), error);
    // Problems are listed after the gathered times have been added, one per line, joined with
    // CR/LF.
    if (!problems.isEmpty())
        m_ui.Inform(problems.join(QStringLiteral("\r\n")), TMessageKind::Error);
}

bool TPresetTimesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the list removes the selected times and is consumed. Every other event goes on
    // unchanged.
    if (watched == m_list && event->type() == QEvent::KeyPress && KeyOf(event).key == Qt::Key_Delete) {
        Delete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Firm data --------------------------------------------------------------------

TFirmPanel::TFirmPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent)
    : QWidget(parent), m_store(store), m_ui(ui)
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("FirmTabs"));
    auto *mainTab = new QWidget;
    auto *bankTab = new QWidget;
    auto *logoTab = new QWidget;
    auto *mainForm = new QFormLayout(mainTab);
    auto *bankForm = new QFormLayout(bankTab);
    auto *logoForm = new QFormLayout(logoTab);
    // Captions in the order of the stored keys.
    const char16_t *captions[] = {u"Наименование фирмы", u"Название радиостанции", u"Адрес", u"Телефон/факс",
                                  u"E-mail", u"Директор", u"Главный бухгалтер", u"Кассир",
                                  u"Банк", u"ИНН", u"ОКПО", u"ОКОНХ", u"Расчетный счет", u"БИК",
                                  u"Корр. счет", u"Файл логотипа"};
    // One edit is created per stored key, in key order, so m_fields[i] always belongs to
    // FirmKeys()[i], and Field() and FirmField() rely on this.
    const QStringList &keys = FirmKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        auto *edit = new QLineEdit;
        edit->setMaxLength(255);
        m_fields.append(edit);
        // Every edit writes the whole record back when editing finishes.
        connect(edit, &QLineEdit::editingFinished, this, &TFirmPanel::StoreFields);
        // Keys beyond the caption table reuse its last caption, "Файл логотипа".
        const QString caption = QString::fromUtf16(captions[std::min<qsizetype>(i, std::size(captions) - 1)]);
        const QString name = QStringLiteral("Firm_") + keys[i];
        // The "Logo" key gets a browse button and goes on the logo tab, not into the main or bank
        // forms.
        if (keys[i] == u"Logo") {
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(edit, 1);
            auto *browse = new QToolButton(row);
            browse->setObjectName(QStringLiteral("LogoBrowseBtn"));
            browse->setText(QStringLiteral("…"));
            connect(browse, &QToolButton::clicked, this, [this, edit] {
                const QString chosen = QFileDialog::getOpenFileName(this, QString(), edit->text(),
                                                                    QStringLiteral("BitMap (*.bmp)"));
                if (chosen.isEmpty())
                    return;
                // setText does not emit editingFinished, so the chosen file is stored explicitly.
                edit->setText(chosen);
                StoreFields();
            });
            edit->setObjectName(name);
            edit->setAccessibleName(caption);
            logoForm->addRow(caption, row);
            continue;
        }
        // The first eight keys, from the firm name to the cashier, go on the main tab; the rest go
        // on the bank tab.
        AddLabelledRow(i < 8 ? mainForm : bankForm, caption, edit, name);
    }
    m_picture = new QLabel(logoTab);
    m_picture->setObjectName(QStringLiteral("LogoPicture"));
    m_picture->setMinimumSize(200, 150);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    logoForm->addRow(m_picture);
    tabs->addTab(mainTab, QStringLiteral("Основные"));
    tabs->addTab(bankTab, QStringLiteral("Банк"));
    tabs->addTab(logoTab, QStringLiteral("Логотип"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    LoadFields();
}

// Returns null for a key not in FirmKeys().
QLineEdit *TFirmPanel::Field(const QString &key) const
{
    const qsizetype i = FirmKeys().indexOf(key);
    return i < 0 ? nullptr : m_fields.at(i);
}

void TFirmPanel::LoadFields()
{
    const TFirmRec &firm = m_store.Lists().Firm;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Signals from each edit are blocked while its text is replaced from the store.
        const QSignalBlocker block(m_fields[i]);
        m_fields[i]->setText(FirmField(firm, int(i)));
    }
    showLogo();
}

void TFirmPanel::StoreFields()
{
    // Works on a copy of the stored record. FirmField returns a reference into that copy for field
    // i.
    TFirmRec firm = m_store.Lists().Firm;
    bool changed = false;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        QString &field = FirmField(firm, int(i));
        if (field != m_fields[i]->text()) {
            field = m_fields[i]->text();
            changed = true;
        }
    }
    // Nothing is written when no edit differs from the store, so repeated editingFinished signals
    // without changes do nothing.
    if (!changed)
        return;
    QString error;
    if (!m_store.SetFirm(firm, &error))
        m_ui.Inform(error, TMessageKind::Error);
    // The logo is taken from the store, so after a failed SetFirm it shows the path that was
    // stored before.
    showLogo();
}

void TFirmPanel::showLogo()
{
    const QString path = m_store.Lists().Firm.Logo;
    QPixmap picture;
    // A missing path, a path that is not a file, and a file that does not load all end with the
    // "NoLogo" text.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        picture.load(path);
    if (picture.isNull()) {
        m_picture->setPixmap({});
        m_picture->setText(Translate(u"NoLogo"));
        return;
    }
    // Large pictures are shrunk to fit 400×300 and keep their proportions, so 800×300 becomes
    // 400×150. Smaller ones are shown at their own size.
    m_picture->setPixmap(picture.width() > 400 || picture.height() > 300
                             ? picture.scaled(400, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : picture);
}

// ---- Air blocks ---------------------------------------------------------------------

TBlocksPanel::TBlocksPanel(TBaseStore &store, TUserInteraction &ui, QWidget *parent)
    : QWidget(parent), m_store(store), m_ui(ui)
{
    // Tab 0 is any day and tabs 1 to 7 are Monday to Sunday. The tab index is the day given to the
    // model and to NewBlockFor.
    m_days = new QTabBar(this);
    m_days->setObjectName(QStringLiteral("BlockDays"));
    for (const char16_t *day : {u"Любой день", u"Понедельник", u"Вторник", u"Среда", u"Четверг", u"Пятница",
                                u"Суббота", u"Воскресенье"})
        m_days->addTab(QString::fromUtf16(day));
    // The model starts with day 0 to match the first tab, and each tab change sets its day.
    m_model = new TBlocksModel(store, 0, this);
    m_list = MakeList(m_model, this, QStringLiteral("BlockList"), QAbstractItemView::ExtendedSelection);
    m_list->setColumnWidth(0, 90);
    m_list->setColumnWidth(1, 260);
    m_list->installEventFilter(this);
    connect(m_days, &QTabBar::currentChanged, this, [this](int day) { m_model->SetDay(day); });

    QPushButton *add = MakeButton(this, QStringLiteral("AddBlockBtn"), QStringLiteral("Добавить"));
    QPushButton *del = MakeButton(this, QStringLiteral("DelBlockBtn"), QStringLiteral("Удалить"));
    QPushButton *props = MakeButton(this, QStringLiteral("PropBlockBtn"), QStringLiteral("Свойства"));
    connect(add, &QPushButton::clicked, this, &TBlocksPanel::Add);
    connect(props, &QPushButton::clicked, this, &TBlocksPanel::EditSelected);
    connect(m_list, &QTreeView::doubleClicked, this, &TBlocksPanel::EditSelected);
    connect(del, &QPushButton::clicked, this, &TBlocksPanel::Delete);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, del, props})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_days);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void TBlocksPanel::Add()
{
    TBlockRec saved;
    // A new block is prefilled for the day on the current tab. Only a block the dialog saved is
    // then looked up and selected.
    if (EditBlock(this, m_store, NewBlockFor(m_days->currentIndex()), true, &m_ui, &saved))
        selectBlock(saved);
}

void TBlocksPanel::EditSelected()
{
    const QList<int> rows = SelectedRows(m_list);
    if (rows.isEmpty())
        return;
    // The view row is mapped to the block's index in the schedule, and that index is checked
    // against the stored blocks before use.
    const qsizetype index = m_model->BlockIndex(rows.first());
    const TBlockRecArray &blocks = m_store.Schedule().Blocks;
    if (index < 0 || index >= blocks.size())
        return;
    TBlockRec saved;
    if (EditBlock(this, m_store, blocks.at(index), false, &m_ui, &saved))
        selectBlock(saved);
}

// Finds the saved block in the stored schedule, then looks for the view row showing it. If the
// current day does not show it, the selection is left as it is.
void TBlocksPanel::selectBlock(const TBlockRec &block)
{
    const int found = FindBlock(m_store.Schedule().Blocks, block);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->BlockIndex(row) == found) {
            SelectRow(m_list, row);
            return;
        }
    }
}

void TBlocksPanel::Delete()
{
    const QList<int> rows = SelectedRows(m_list);
    if (rows.isEmpty())
        return;
    if (m_ui.Ask(Translate(u"DeleteSelectedBlocks"), TMessageKind::Question, mbYes | mbNo | mbDestructive) != mrYes)
        return;
    // Copies of the selected blocks are collected before anything is removed, because each
    // DeleteBlock shortens the array. Deleting rows 1 and 3 by index would otherwise hit the wrong
    // record after the first removal.
    TBlockRecArray blocks = m_store.Schedule().Blocks;
    QList<TBlockRec> doomed;
    for (int row : rows)
        doomed.append(blocks.at(m_model->BlockIndex(row)));
    for (const TBlockRec &b : std::as_const(doomed))
        DeleteBlock(blocks, b.BlockDay, b.BlockAnyTime, b.BlockTime);
    QString error;
    if (!m_store.ReplaceBlocks(blocks, &error))
        m_ui.Inform(error, TMessageKind::Error);
    // Reselects the topmost deleted position so the block that moved up into it becomes current.
    SelectRow(m_list, rows.first());
}

bool TBlocksPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const TKey k = KeyOf(event);
        // Both Delete and the keypad − delete the selected blocks. The key press is consumed.
        if (k.key == Qt::Key_Delete || (k.key == Qt::Key_Minus && k.keypad)) {
            Delete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace spotrel
