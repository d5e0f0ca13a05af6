// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/airgrid/freetime.h"

#include "database/programsettings.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "ui/airgrid/airgridview.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/formrows.h"
#include "ui/common/messagedialog.h"
#include "ui/common/progresswindow.h"
#include "ui/common/translateform.h"
#include "ui/refdialogs/refdialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

// Builds the air grid window around a TAirGridModel and a TAirGridView, either over one card's
// media plan or over the whole grid without a card, together with the spot-property and
// fill-master dialogs it opens. Every control writes its change into the model, and refreshAll or
// refreshInfo then reads the model back into the controls. m_updating is set while the window
// writes into its own controls, so their change signals do not feed back into the model.
// EditMediaPlan and ShowAirGrid check OpenProblem, call Open, then run the window modally.
TBlockDialogHook &BlockHook()
{
    static TBlockDialogHook hook;
    return hook;
}

// The positions -1 to 3 in the program's language.
QStringList PositionNames()
{
    // There are five names: index 0 is position -1, so callers map a position with clamp(pos, -1,
    // 3) + 1, and position 2 becomes index 3.
    QStringList names;
    for (int i = 0; i < 5; ++i)
        names.append(TranslateListItem(u"PositionNames", i));
    return names;
}

// Dates are kept as day counts in doubles; these two convert them to and from QDate.
QDate ToDate(double days) { return DaysToDate(days); }
double FromDate(QDate date) { return DateToDays(date); }

QDateEdit *DateEdit(const QString &name, const QString &accessible, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QCheckBox *Check(const QString &text, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(text);
    return box;
}

QLabel *Value(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The label has no text of its own, so its object name serves as the accessible name.
    label->setAccessibleName(name);
    return label;
}

QColor ListColor(const QList<TSectionRec> &list, const QString &name)
{
    // This is a linear search with the first match winning. When no entry has the name, it returns
    // an invalid QColor, which callers test with isValid.
    for (const TSectionRec &r : list)
        if (r.Name == name)
            return ScreenColor(r.Color);
    return {};
}

QColor ListColor(const QList<TGroupRec> &list, const QString &name)
{
    for (const TGroupRec &r : list)
        if (r.Name == name)
            return ScreenColor(r.Color);
    return {};
}

} // namespace

void SetBlockDialogHook(TBlockDialogHook hook)
{
    // The hook is shared by all windows. Each window reads it when its controls are built, to
    // enable the block-properties action, so it must be set before a window is created.
    BlockHook() = std::move(hook);
}

// ---- Window -----------------------------------------------------------------

TFreeTime::TFreeTime(TBaseStore &store, TUserInteraction &ui, const TCardRec *card, QWidget *parent)
    : QDialog(parent), m_store(store), m_ui(ui), m_model(std::make_unique<TAirGridModel>(store, ui, card))
{
    setObjectName(QStringLiteral("FreeTime"));
    // The caption names the card: it is written by the window, not translated.
    setProperty("spotrelComputedText", true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    buildControls();
    // 1200 by 800, but at most nine tenths of the available screen: a 1280 by 720 area bounds it
    // to 1152 by 648.
    QSize size(1200, 800);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    // The place it had last time, while that is still on the screen.
    const TAirGridOptions &o = m_model->Options();
    // The stored place is used only if it still overlaps the screen, so a window last shown on a
    // removed monitor opens at the default size instead.
    if (o.NormPos.isValid() && screen && screen->availableGeometry().intersects(o.NormPos))
        setGeometry(o.NormPos);
    // ShowCmd 3 is what saveOptions writes for a maximized window.
    if (o.ShowCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
}

TFreeTime::~TFreeTime() = default;

void TFreeTime::addCommand(QWidget *bar, const QString &text, const QKeySequence &key,
                           const std::function<void()> &run, const QString &objectName)
{
    // The dialog owns the action. Window scope lets the shortcut work from any child, and each
    // command is followed by marksChanged to repaint the grid and refresh the info panel.
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, run] {
        run();
        marksChanged();
    });
    addAction(action);
    // Without a bar, the command is reachable only through its shortcut.
    if (bar)
        bar->addAction(action);
}

void TFreeTime::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    const bool cardMode = m_model->CardMode();
    const TAirGridOptions &o = m_model->Options();

    // Dates, template, layout.
    auto *top = new QHBoxLayout;
    m_startDate = DateEdit(QStringLiteral("StartDate"), QStringLiteral("Начало периода"), this);
    m_stopDate = DateEdit(QStringLiteral("StopDate"), QStringLiteral("Конец периода"), this);
    top->addWidget(new QLabel(QStringLiteral("Период с"), this));
    top->addWidget(m_startDate);
    top->addWidget(new QLabel(QStringLiteral("по"), this));
    top->addWidget(m_stopDate);
    m_templets = new QComboBox(this);
    m_templets->setObjectName(QStringLiteral("GridTempletBox"));
    m_templets->setAccessibleName(QStringLiteral("Шаблон сетки"));
    m_templets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_templets->setMinimumContentsLength(12);
    top->addWidget(new QLabel(QStringLiteral("Шаблон сетки:"), this));
    top->addWidget(m_templets, 1);
    m_timesLeft = Check(QStringLiteral("Время блоков слева"), QStringLiteral("TimesLeftCheck"), this);
    m_timesLeft->setChecked(o.TimesLeft);
    top->addWidget(m_timesLeft);
    m_cellSize = new QSpinBox(this);
    m_cellSize->setObjectName(QStringLiteral("CellSizeEdit"));
    m_cellSize->setAccessibleName(QStringLiteral("Размер ячейки"));
    // The same floor of 8 that the view's cell size keeps.
    m_cellSize->setRange(8, 96);
    m_cellSize->setValue(o.CellSize);
    top->addWidget(new QLabel(QStringLiteral("Размер ячейки"), this));
    top->addWidget(m_cellSize);
    layout->addLayout(top);

    // Marking commands (card mode only).
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("MarkToolBar"));
    bar->setAccessibleName(QStringLiteral("Пометка блоков"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The commands are long words: on one row the last ones, the fill master among
    // them, went behind the tool bar's "»" at the window's size. Columns, rows,
    // the clipboard and the fill master take a second row.
    auto *bar2 = new QToolBar(this);
    bar2->setObjectName(QStringLiteral("MarkToolBar2"));
    bar2->setAccessibleName(QStringLiteral("Пометка блоков"));
    bar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The lambdas hold a reference to the model. The model is owned by the dialog, which also owns
    // the actions, so it outlives them.
    TAirGridModel &m = *m_model;
    if (cardMode) {
        addCommand(bar, QStringLiteral("Инвертировать выбранные блоки"), QKeySequence(Qt::Key_Space),
                   [&m] { m.InvertSelection(); }, QStringLiteral("InvertAction"));
        addCommand(bar, QStringLiteral("Пометить выбранные блоки"), QKeySequence(Qt::CTRL | Qt::Key_Space),
                   [&m] { m.MarkSelection(true); }, QStringLiteral("MarkAction"));
        addCommand(bar, QStringLiteral("Снять пометку с выбранных блоков"), QKeySequence(Qt::SHIFT | Qt::Key_Space),
                   [&m] { m.MarkSelection(false); }, QStringLiteral("UnmarkAction"));
        addCommand(bar, QStringLiteral("Пометить все"), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                   [&m] { m.MarkAll(true); }, QStringLiteral("MarkAllAction"));
        addCommand(bar, QStringLiteral("Снять пометку со всех блоков"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                   [&m] { m.MarkAll(false); }, QStringLiteral("UnmarkAllAction"));
        addCommand(bar2, QStringLiteral("Пометить колонку"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                   [&m] { m.MarkColumns(true); }, QStringLiteral("MarkColumnAction"));
        addCommand(bar2, QStringLiteral("Снять пометку с колонки"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
                   [&m] { m.MarkColumns(false); }, QStringLiteral("UnmarkColumnAction"));
        addCommand(bar2, QStringLiteral("Пометить ряд"), QKeySequence(Qt::CTRL | Qt::Key_Right),
                   [&m] { m.MarkRows(true); }, QStringLiteral("MarkRowAction"));
        addCommand(bar2, QStringLiteral("Снять пометку с ряда"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
                   [&m] { m.MarkRows(false); }, QStringLiteral("UnmarkRowAction"));
        addCommand(bar2, QStringLiteral("Копировать выделение"), QKeySequence(Qt::CTRL | Qt::Key_C),
                   [&m] { m.CopySelection(); }, QStringLiteral("CopyAction"));
        addCommand(bar2, QStringLiteral("Вставить выделение"), QKeySequence(Qt::CTRL | Qt::Key_V),
                   [&m] { m.PasteSelection(); }, QStringLiteral("PasteAction"));
        // Found by the object name addCommand gave it. Outside card mode it stays null, which
        // refreshInfo tests.
        m_paste = findChild<QAction *>(QStringLiteral("PasteAction"));
        // The fill master is added directly rather than through addCommand, so it skips
        // marksChanged; openFillMaster refreshes by itself.
        auto *fill = new QAction(QStringLiteral("Мастер заполнения"), this);
        fill->setObjectName(QStringLiteral("FillMasterAction"));
        fill->setShortcut(QKeySequence(Qt::Key_F));
        connect(fill, &QAction::triggered, this, &TFreeTime::openFillMaster);
        addAction(fill);
        bar2->addAction(fill);
    }
    // Both bars are added even when empty, then hidden outside card mode.
    bar->setVisible(cardMode);
    bar2->setVisible(cardMode);
    layout->addWidget(bar);
    layout->addWidget(bar2);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("InfoSplitter"));
    m_grid = new TAirGridView(*m_model, split);
    // Whole days only, so today's header matches the day rather than a moment in it.
    m_grid->SetToday(std::floor(NowDays()));
    // A right click on the grid shows the actions added to it, here the block properties.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_blockProps = new QAction(QStringLiteral("Свойства блока"), m_grid);
    m_blockProps->setObjectName(QStringLiteral("BlockPropsAction"));
    // Enabled only if a hook was set before this window was built.
    m_blockProps->setEnabled(bool(BlockHook()));
    connect(m_blockProps, &QAction::triggered, this, [this] {
        const TGridCell *cell = m_model->CurrentCell();
        if (!cell || !BlockHook())
            return;
        // The hook returns true when it changed the block; then the model is rebuilt and every
        // control refreshed.
        if (BlockHook()(this, m_store, cell->Date, cell->Time)) {
            m_model->Rebuild();
            refreshAll();
        }
    });
    m_grid->addAction(m_blockProps);
    split->addWidget(m_grid);

    auto *tabs = new QTabWidget(split);
    tabs->setObjectName(QStringLiteral("InfoPages"));
    tabs->addTab(buildInfoPanel(), QStringLiteral("Выделенный блок"));
    tabs->addTab(buildSettingsPanel(), QStringLiteral("Настройки сетки"));
    split->addWidget(tabs);
    split->setStretchFactor(0, 1);
    // The grid gets 600 pixels and the info tabs their stored height; the stretch factor gives any
    // extra space to the grid.
    split->setSizes({600, o.InfoHeight});
    connect(split, &QSplitter::splitterMoved, this, [this, split] {
        // value(1, ...) keeps the old height if the splitter reports fewer than two sizes.
        m_model->Options().InfoHeight = split->sizes().value(1, m_model->Options().InfoHeight);
    });
    layout->addWidget(split, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAccessibleName(QStringLiteral("Отмена"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Cards may not be changed: OK only closes, so it is not offered.
    ok->setVisible(!m_store.Settings().DoNotEditCards_Chk_Checked);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFreeTime::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFreeTime::reject);
    layout->addWidget(buttons);

    connect(m_grid, &TAirGridView::currentChanged, this, &TFreeTime::refreshInfo);
    connect(m_grid, &TAirGridView::marksChanged, this, &TFreeTime::marksChanged);
    // Each edit tells periodChanged which end of the period the user moved.
    connect(m_startDate, &QDateEdit::dateChanged, this, [this] { periodChanged(true); });
    connect(m_stopDate, &QDateEdit::dateChanged, this, [this] { periodChanged(false); });
    connect(m_templets, &QComboBox::currentIndexChanged, this, [this](int index) {
        // This skips the change signals fired while Open refills the combo, so SetTemplet is not
        // called for each intermediate index.
        if (m_updating)
            return;
        // Index 0 counts as no template and is passed as an empty string.
        m_model->SetTemplet(index <= 0 ? QString() : m_templets->itemText(index));
        refreshAll();
    });
    connect(m_timesLeft, &QCheckBox::toggled, this, [this](bool on) {
        m_model->SetTimesLeft(on);
        refreshAll();
    });
    connect(m_cellSize, &QSpinBox::valueChanged, this, [this](int size) {
        m_model->Options().CellSize = size;
        // The inset is kept at most half the new size: going down to 10 pixels caps an inset of 6
        // at 5.
        m_model->Options().MarkInset = std::min(m_model->Options().MarkInset, size / 2);
        // A new cell size changes every cell rectangle, so the headers, ranges and painting are
        // redone.
        m_grid->ModelReset();
    });
    // Translation runs after every control exists.
    TranslateForm(this);
}

QWidget *TFreeTime::buildInfoPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);

    auto *block = new QGroupBox(QStringLiteral("Выделенный блок"), panel);
    block->setObjectName(QStringLiteral("BlockBox"));
    auto *form = new QFormLayout;
    m_used = Value(QStringLiteral("UsedLabel"), block);
    m_free = Value(QStringLiteral("FreeLabel"), block);
    m_size = Value(QStringLiteral("SizeLabel"), block);
    form->addRow(QStringLiteral("Занято:"), m_used);
    form->addRow(QStringLiteral("Свободно:"), m_free);
    form->addRow(QStringLiteral("Всего:"), m_size);
    m_gauge = new QProgressBar(block);
    m_gauge->setObjectName(QStringLiteral("BlockGauge"));
    m_gauge->setAccessibleName(QStringLiteral("Заполнение блока"));
    m_gauge->setTextVisible(true);
    // The bar shows the used and total seconds as value over maximum.
    m_gauge->setFormat(QStringLiteral("%v / %m"));
    form->addRow(m_gauge);
    block->setLayout(form);
    row->addWidget(block);

    auto *spotsBox = new QHBoxLayout;
    m_spots = new QTreeWidget(panel);
    m_spots->setObjectName(QStringLiteral("SpotList"));
    m_spots->setAccessibleName(QStringLiteral("Ролики блока"));
    m_spots->setRootIsDecorated(false);
    m_spots->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Позиция"), QStringLiteral("Приоритет"),
                              QStringLiteral("Эфф. приоритет"), QStringLiteral("Описание"),
                              QStringLiteral("Длительность"), QStringLiteral("Раздел"), QStringLiteral("Группа"),
                              QStringLiteral("Заказчик")});
    // A double click on a spot opens the same dialog as the properties button.
    connect(m_spots, &QTreeWidget::itemDoubleClicked, this, [this] { editSpot(); });
    spotsBox->addWidget(m_spots, 1);
    auto *spotButtons = new QVBoxLayout;
    const auto button = [&](const QString &text, const QString &name, const std::function<void()> &run) {
        auto *b = new QPushButton(text, panel);
        b->setObjectName(name);
        b->setAccessibleName(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        spotButtons->addWidget(b);
    };
    button(QStringLiteral("Переместить ролик вверх"), QStringLiteral("SpotUpBtn"), [this] { moveSpot(-1); });
    button(QStringLiteral("Переместить ролик вниз"), QStringLiteral("SpotDownBtn"), [this] { moveSpot(1); });
    button(QStringLiteral("Изменить приоритет и позицию ролика в блоке"), QStringLiteral("SpotPropsBtn"),
           [this] { editSpot(); });
    spotButtons->addStretch(1);
    spotsBox->addLayout(spotButtons);
    row->addLayout(spotsBox, 1);

    auto *place = new QGroupBox(QStringLiteral("Размещение ролика"), panel);
    place->setObjectName(QStringLiteral("PlacementBox"));
    auto *pform = new QFormLayout;
    m_airings = Value(QStringLiteral("AiringsLabel"), place);
    m_period = Value(QStringLiteral("PeriodLabel"), place);
    m_day = Value(QStringLiteral("DayLabel"), place);
    m_price = Value(QStringLiteral("PriceLabel"), place);
    m_priceTax = Value(QStringLiteral("PriceTaxLabel"), place);
    pform->addRow(QStringLiteral("Выходов:"), m_airings);
    pform->addRow(QStringLiteral("Период:"), m_period);
    pform->addRow(QStringLiteral("День:"), m_day);
    m_showPrice = Check(QStringLiteral("Показывать стоимость"), QStringLiteral("ShowPriceCheck"), place);
    m_showPrice->setChecked(m_model->Options().ShowPrice);
    connect(m_showPrice, &QCheckBox::toggled, this, [this](bool on) {
        m_model->Options().ShowPrice = on;
        refreshInfo();
    });
    pform->addRow(m_showPrice);
    pform->addRow(QStringLiteral("Стоимость проката без налогов:"), m_price);
    pform->addRow(QStringLiteral("Стоимость проката c налогами:"), m_priceTax);
    place->setLayout(pform);
    // Placement totals belong to a card, so the box is hidden without one.
    place->setVisible(m_model->CardMode());
    row->addWidget(place);
    return panel;
}

QWidget *TFreeTime::buildSettingsPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    TAirGridOptions &o = m_model->Options();
    // The member pointer lets one helper serve all three options. Each toggle writes straight into
    // the model's options, with no repaint since the grid does not show them.
    const auto flag = [&](const QString &text, const QString &name, bool TAirGridOptions::*member, int row) {
        QCheckBox *box = Check(text, name, panel);
        box->setChecked(o.*member);
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) { m_model->Options().*member = on; });
        grid->addWidget(box, row, 0, 1, 2);
    };
    flag(QStringLiteral("Подтверждение на добавление при наличии в блоке ролика с тем же Разделом"),
         QStringLiteral("SectionConfirmCheck"), &TAirGridOptions::AskSection, 0);
    flag(QStringLiteral("Подтверждение на добавление при наличии в блоке ролика с той же Группой"),
         QStringLiteral("GroupConfirmCheck"), &TAirGridOptions::AskGroup, 1);
    flag(QStringLiteral("Подтверждение на добавление при наличии в блоке ролика с тем же Заказчиком"),
         QStringLiteral("ContrAgentConfirmCheck"), &TAirGridOptions::AskClient, 2);
    const auto number = [&](const QString &text, const QString &name, int TAirGridOptions::*member, int low,
                            int high, int row) {
        auto *spin = new QSpinBox(panel);
        spin->setObjectName(name);
        spin->setAccessibleName(text);
        spin->setRange(low, high);
        spin->setValue(o.*member);
        // These values do affect painting, so the grid is repainted on each change.
        connect(spin, &QSpinBox::valueChanged, this, [this, member](int v) {
            m_model->Options().*member = v;
            m_grid->viewport()->update();
        });
        auto *label = new QLabel(text, panel);
        label->setBuddy(spin);
        grid->addWidget(label, row, 0);
        grid->addWidget(spin, row, 1);
    };
    number(QStringLiteral("Интервал сетки в днях при запуске"), QStringLiteral("GridIntervalEdit"),
           &TAirGridOptions::GridInterval, 1, 3660, 3);
    number(QStringLiteral("Отступ метки"), QStringLiteral("MarkInsetEdit"), &TAirGridOptions::MarkInset, 0, 40, 4);
    number(QStringLiteral("Толщина метки"), QStringLiteral("MarkWidthEdit"), &TAirGridOptions::MarkWidth, 1, 12, 5);

    // Value points into the model's options, reached through a reference, so the pointers stay
    // valid while the model lives.
    struct TColorChoice
    {
        QString Text;
        quint32 *Value;
    };
    const QList<TColorChoice> colors{
        {QStringLiteral("Цвет пустого блока"), &o.EmptyColor},
        {QStringLiteral("Цвет блока с роликами"), &o.SpotsColor},
        {QStringLiteral("Цвет перегруженного блока"), &o.OverloadColor},
        {QStringLiteral("Цвет выделения"), &o.SelectionColor},
        {QStringLiteral("Без изменения позиции"), &o.MarkColors[0]},
        {QStringLiteral("До блока"), &o.MarkColors[1]},
        {QStringLiteral("В начале"), &o.MarkColors[2]},
        {QStringLiteral("В любом месте"), &o.MarkColors[3]},
        {QStringLiteral("В конце"), &o.MarkColors[4]},
        {QStringLiteral("После блока"), &o.MarkColors[5]},
    };
    // Five rows per column pair: the first five colours use columns 2 and 3, the next five columns
    // 4 and 5. For example, i = 7 gives row 2, columns 4 and 5.
    for (int i = 0; i < colors.size(); ++i) {
        const TColorChoice c = colors.at(i);
        auto *swatch = new TColorSwatch(StoredColor(QColor::fromRgb(*c.Value)), panel);
        swatch->setObjectName(QStringLiteral("Color%1Btn").arg(i));
        swatch->setAccessibleName(c.Text);
        // After each click the option takes the swatch's colour through ScreenColor, with the top
        // byte, where QRgb keeps alpha, forced to 0xFF.
        connect(swatch, &QPushButton::clicked, this, [this, swatch, value = c.Value] {
            *value = ScreenColor(swatch->Color()).rgb() | 0xFF000000u;
            m_grid->viewport()->update();
        });
        auto *label = new QLabel(c.Text, panel);
        label->setBuddy(swatch);
        grid->addWidget(label, i % 5, 2 + (i / 5) * 2);
        grid->addWidget(swatch, i % 5, 3 + (i / 5) * 2);
    }
    // The stretch column and row push the controls to the top left.
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(6, 1);
    return panel;
}

bool TFreeTime::Open(double today)
{
    const bool ok = m_model->Open(today);
    // An error is shown only when the model reports one. The window is still filled and refreshed,
    // and the result is returned to the caller.
    if (!ok && !m_model->BuildError().isEmpty())
        m_ui.Inform(m_model->BuildError(), TMessageKind::Error);
    m_grid->SetToday(std::floor(today));
    m_updating = true;
    m_templets->clear();
    m_templets->addItems(m_model->TempletChoices());
    // findText gives -1 for an unknown name, so max falls back to index 0, the no-template entry.
    m_templets->setCurrentIndex(std::max(0, m_templets->findText(m_model->Templet())));
    if (m_model->Templet().isEmpty())
        m_templets->setCurrentIndex(0);
    m_updating = false;
    refreshAll();
    return ok;
}

void TFreeTime::refreshAll()
{
    // Setting the dates fires dateChanged; the flag stops periodChanged from rebuilding the model
    // from its own values.
    m_updating = true;
    setWindowTitle(m_model->Caption());
    m_startDate->setDate(ToDate(m_model->StartDate()));
    m_stopDate->setDate(ToDate(m_model->StopDate()));
    m_updating = false;
    // The grid is resized to the model before the info panel reads the current cell.
    m_grid->ModelReset();
    refreshInfo();
}

void TFreeTime::periodChanged(bool startChanged)
{
    if (m_updating)
        return;
    double start = FromDate(m_startDate->date());
    double stop = FromDate(m_stopDate->date());
    // The plan is written from the current grid before the period changes. CorrectPeriod is told
    // which end moved, and the locals after that call are what SetPeriod gets. refreshAll then
    // shows the model's dates.
    m_model->WritePlan();
    m_model->CorrectPeriod(start, stop, startChanged);
    m_model->SetPeriod(start, stop);
    refreshAll();
}

void TFreeTime::marksChanged()
{
    m_grid->viewport()->update();
    refreshInfo();
}

void TFreeTime::refreshInfo()
{
    const TGridCell *cell = m_model->CurrentCell();
    // Details are shown only for a current, used cell; otherwise the labels are blanked.
    const bool show = cell && !cell->Unused;
    const qint64 used = show ? SecondsOf(cell->Used) : 0;
    const qint64 size = show ? SecondsOf(cell->Size) : 0;
    m_used->setText(show ? TimeText(cell->Used) : QString());
    // An overloaded block shows by how much, in red: clamped at zero it would look just
    // full. A block without a size has no free time to speak of.
    const qint64 free = size > 0 ? size - used : 0;
    // A 600-second block with 660 used gives free = -60, shown as a minus sign before one minute,
    // in red. Otherwise free time is the size less the used time, never below zero.
    m_free->setText(!show ? QString()
                    : free < 0 ? QStringLiteral("-") + TimeText(double(-free) / 86400.0)
                               : TimeText(std::max(0.0, cell->Size - cell->Used)));
    m_free->setStyleSheet(show && free < 0 ? QStringLiteral("color: #C00000; font-weight: bold") : QString());
    m_size->setText(show ? TimeText(cell->Size) : QString());
    // The range is at least 1, so a zero-size block still has a valid range. The value is capped
    // at the maximum: size 600 and used 660 give a full bar at 600.
    m_gauge->setRange(0, int(std::max<qint64>(1, size)));
    m_gauge->setValue(int(std::min(used, std::max<qint64>(1, size))));

    // The list is rebuilt from the cell on every refresh.
    m_spots->clear();
    if (show) {
        const TReferenceLists &lists = m_store.Lists();
        for (qsizetype i = 0; i < cell->SpotCount(); ++i) {
            const TGridSpot &spot = cell->Spots().at(i);
            const TCardRec *card = spot.Card;
            if (!card)
                continue;
            auto *item = new QTreeWidgetItem(m_spots);
            item->setText(0, QString::number(i + 1));
            // Positions outside -1 to 3 are clamped before indexing, so a position of 7 shows as
            // the last name.
            item->setText(1, PositionNames().value(std::clamp(spot.Position, -1, 3) + 1));
            item->setForeground(1, QColor::fromRgb(m_model->MarkColor(spot)));
            item->setText(2, QString::number(card->Priority));
            item->setText(3, QString::number(spot.Priority));
            item->setText(4, card->Description);
            item->setText(5, TimeText(card->FilesTime));
            item->setText(6, card->Section);
            item->setText(7, card->Group);
            item->setText(8, card->Firm);
            // Section and group columns are tinted only when the reference lists hold a colour for
            // that name.
            if (const QColor c = ListColor(lists.Sections, card->Section); c.isValid())
                item->setBackground(6, c);
            if (const QColor c = ListColor(lists.Groups, card->Group); c.isValid())
                item->setBackground(7, c);
            // The spot being edited is shown bold and made current; if several are marked, the
            // last one stays current.
            if (spot.Edited) {
                QFont bold = item->font(0);
                bold.setBold(true);
                for (int col = 0; col < m_spots->columnCount(); ++col)
                    item->setFont(col, bold);
                m_spots->setCurrentItem(item);
            }
        }
    }

    if (m_model->CardMode()) {
        const TPlacementSummary s = m_model->Summary();
        m_airings->setText(QString::number(s.Airings));
        m_period->setText(s.Period);
        m_day->setText(QString::number(s.Day));
        m_price->setText(s.PriceLine);
        m_priceTax->setText(s.TaxLine);
        if (m_paste)
            m_paste->setEnabled(!TAirGridModel::Clipboard().isEmpty());
    }
}

void TFreeTime::moveSpot(int direction)
{
    // The index is -1 when nothing is selected; MoveSpot decides whether to move anything.
    const int index = m_spots->indexOfTopLevelItem(m_spots->currentItem());
    if (!m_model->MoveSpot(index, direction))
        return;
    refreshInfo();
    // refreshInfo rebuilt the list, so the moved spot is reselected at its new index.
    if (QTreeWidgetItem *item = m_spots->topLevelItem(index + direction))
        m_spots->setCurrentItem(item);
    m_grid->viewport()->update();
}

void TFreeTime::editSpot()
{
    const int index = m_spots->indexOfTopLevelItem(m_spots->currentItem());
    const TGridCell *cell = m_model->CurrentCell();
    // This returns when there is no current cell or no valid spot selected.
    if (!cell || index < 0 || index >= cell->SpotCount())
        return;
    TCardTimeProp dialog(cell->Spots().at(index), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Position comes back in the range -1 to 3; see TCardTimeProp::Position.
    m_model->SetSpotProperties(index, dialog.PrioritySet(), dialog.Priority(), dialog.PositionSet(),
                               dialog.Position());
    marksChanged();
}

void TFreeTime::openFillMaster()
{
    // The shortcut exists only in card mode, but the check also covers direct calls.
    if (!m_model->CardMode())
        return;
    // The form starts from the model's current period.
    TFillMasterForm form(m_store, m_model->StartDate(), m_model->StopDate(), this);
    if (form.exec() != QDialog::Accepted)
        return;
    m_model->Fill(form.Request());
    refreshAll();
}

void TFreeTime::keyPressEvent(QKeyEvent *event)
{
    // Alt+Enter edits the selected spot and plain Enter is OK; Enter with other modifiers goes to
    // QDialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::AltModifier) {
        editSpot();
        return;
    }
    if (enter && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFreeTime::showEvent(QShowEvent *event)
{
    // The hints name each command's key; written now, after the commands got the
    // texts of the program's language.
    for (QAction *action : actions()) {
        // The hint reads as the command text followed by its key in the platform's notation, such
        // as "(Shift+Ins)".
        if (!action->shortcut().isEmpty())
            action->setToolTip(action->text() + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText)
                               + QLatin1Char(')'));
    }
    QDialog::showEvent(event);
}

void TFreeTime::saveOptions()
{
    TAirGridOptions &o = m_model->Options();
    // ShowCmd is 3 when maximized and 1 otherwise. A maximized window stores its normal geometry,
    // so the next open restores its unmaximized place.
    o.ShowCmd = isMaximized() ? 3 : 1;
    o.NormPos = isMaximized() ? normalGeometry() : geometry();
    QString error;
    // A failed save is reported, but the window still closes.
    if (!SaveAirGridOptions(m_store.Files().ProgramSettings, m_model->Options(), &error))
        m_ui.Inform(error, TMessageKind::Error);
}

void TFreeTime::accept()
{
    // With card editing off, OK is hidden, but Enter still reaches here. The options are saved and
    // the dialog ends as rejected, so EditMediaPlan returns false.
    if (m_store.Settings().DoNotEditCards_Chk_Checked) {
        saveOptions();
        QDialog::reject();
        return;
    }
    QStringList errors;
    // Commit errors are shown one per line. The dialog still closes as accepted and the model is
    // marked unmodified.
    if (!m_model->Commit(&errors))
        m_ui.Inform(errors.join(QStringLiteral("\r\n")), TMessageKind::Error);
    m_model->SetModified(false);
    saveOptions();
    QDialog::accept();
}

void TFreeTime::reject()
{
    // Cancel, Escape and closing the window all come here. With unsaved changes, any answer other
    // than yes keeps the window open.
    if (m_model->Modified()
        && m_ui.Ask(Translate(u"CloseWithoutSaving"), TMessageKind::Question, mbYes | mbNo | mbDestructive) != mrYes)
        return;
    saveOptions();
    QDialog::reject();
}

// ---- Entry points -----------------------------------------------------------

namespace {

std::unique_ptr<TDialogInteraction> WindowInteraction(QWidget *owner)
{
    // Each progress request gets its own TWindowProgress, with or without a bar and cancel button
    // as asked.
    return std::make_unique<TDialogInteraction>(owner, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    });
}

} // namespace

bool EditMediaPlan(QWidget *parent, TBaseStore &store, TCardRec &workingCopy)
{
    // The interaction object must outlive the window, which keeps a reference to it.
    const auto ui = WindowInteraction(parent);
    TFreeTime window(store, *ui, &workingCopy, parent);
    // OpenProblem is checked before Open; a problem is shown as information and nothing is edited.
    if (const QString problem = window.OpenProblem(); !problem.isEmpty()) {
        ui->Inform(problem, TMessageKind::Information);
        return false;
    }
    // The window is shown whatever Open returns; any build error was already shown by Open.
    window.Open(NowDays());
    // The working copy changes only when OK was taken with card editing allowed.
    if (window.exec() != QDialog::Accepted || store.Settings().DoNotEditCards_Chk_Checked)
        return false;
    // The plan becomes the card's mask times, and NormaliseCard then recomputes the fields that
    // follow from it.
    workingCopy.MaskTimes = window.Plan();
    NormaliseCard(workingCopy); // first and last airing and the counts follow the plan
    return true;
}

void ShowAirGrid(QWidget *parent, TBaseStore &store)
{
    const auto ui = WindowInteraction(parent);
    // No card is passed, so the window shows the grid alone.
    TFreeTime window(store, *ui, nullptr, parent);
    if (const QString problem = window.OpenProblem(); !problem.isEmpty()) {
        ui->Inform(problem, TMessageKind::Information);
        return;
    }
    window.Open(NowDays());
    window.exec();
}

// ---- Spot properties --------------------------------------------------------

TCardTimeProp::TCardTimeProp(const TGridSpot &spot, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CardTimeProp"));
    setWindowTitle(QStringLiteral("Настройка позиции в блоке"));
    auto *layout = new QFormLayout(this);
    m_prioritySet = Check(QStringLiteral("Изменить приоритет"), QStringLiteral("PrioritySetCheck"), this);
    m_priority = new QSpinBox(this);
    m_priority->setObjectName(QStringLiteral("PriorityEdit"));
    m_priority->setAccessibleName(QStringLiteral("Приоритет"));
    m_priority->setRange(-1000000, 1000000);
    m_positionSet = Check(QStringLiteral("Изменить позицию в блоке"), QStringLiteral("PositionSetCheck"), this);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("PositionBox"));
    m_position->setAccessibleName(QStringLiteral("Позиция"));
    m_position->addItems(PositionNames());
    m_position->setProperty("spotrelFixedItems", true);
    layout->addRow(m_prioritySet);
    layout->addRow(QStringLiteral("Приоритет"), m_priority);
    layout->addRow(m_positionSet);
    layout->addRow(QStringLiteral("Позиция"), m_position);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);

    m_prioritySet->setChecked(spot.PrioritySet);
    m_priority->setValue(spot.Priority);
    m_positionSet->setChecked(spot.PositionSet);
    // This uses the same mapping as PositionNames: position -1 is index 0.
    m_position->setCurrentIndex(std::clamp(spot.Position, -1, 3) + 1);
    // Each value shows, with its label, only while its box is ticked.
    layout->setRowVisible(m_priority, spot.PrioritySet);
    layout->setRowVisible(m_position, spot.PositionSet);
    // Toggling a box shows or hides its value row, label included.
    connect(m_prioritySet, &QCheckBox::toggled, this, [layout, this](bool on) { layout->setRowVisible(m_priority, on); });
    connect(m_positionSet, &QCheckBox::toggled, this, [layout, this](bool on) { layout->setRowVisible(m_position, on); });
    TranslateForm(this);
}

bool TCardTimeProp::PrioritySet() const { return m_prioritySet->isChecked(); }
int TCardTimeProp::Priority() const { return m_priority->value(); }
bool TCardTimeProp::PositionSet() const { return m_positionSet->isChecked(); }
// This inverts the combo mapping: index 0 gives -1 and index 4 gives 3.
int TCardTimeProp::Position() const { return m_position->currentIndex() - 1; }

// ---- Fill master --------------------------------------------------------------

TFillMasterForm::TFillMasterForm(TBaseStore &store, double start, double stop, QWidget *parent)
    : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("FillMasterForm"));
    setWindowTitle(QStringLiteral("Мастер заполнения медиаплана"));
    auto *layout = new QVBoxLayout(this);

    auto *period = new QHBoxLayout;
    m_start = DateEdit(QStringLiteral("FillStartDate"), QStringLiteral("Начало периода"), this);
    m_stop = DateEdit(QStringLiteral("FillStopDate"), QStringLiteral("Конец периода"), this);
    m_start->setDate(ToDate(start));
    m_stop->setDate(ToDate(stop));
    // The period never ends before it starts: the stop date follows a later start.
    m_stop->setMinimumDate(m_start->date());
    connect(m_start, &QDateEdit::dateChanged, this, [this](QDate date) { m_stop->setMinimumDate(date); });
    period->addWidget(new QLabel(QStringLiteral("Период с"), this));
    period->addWidget(m_start);
    period->addWidget(new QLabel(QStringLiteral("по"), this));
    period->addWidget(m_stop);
    period->addStretch(1);
    layout->addLayout(period);

    auto *templet = new QHBoxLayout;
    m_templet = new QComboBox(this);
    m_templet->setObjectName(QStringLiteral("TempletBox"));
    m_templet->setAccessibleName(QStringLiteral("Шаблон"));
    auto *props = new QPushButton(QStringLiteral("Свойства"), this);
    props->setObjectName(QStringLiteral("TempletPropsBtn"));
    props->setAccessibleName(QStringLiteral("Свойства"));
    props->setAutoDefault(false);
    connect(props, &QPushButton::clicked, this, &TFillMasterForm::editTemplet);
    templet->addWidget(new QLabel(QStringLiteral("Шаблон"), this));
    templet->addWidget(m_templet, 1);
    templet->addWidget(props);
    layout->addLayout(templet);
    // Starts with the empty entry selected, meaning no template.
    fillTemplets(QString());

    auto *days = new QGroupBox(QStringLiteral("Исключить следующие дни"), this);
    days->setObjectName(QStringLiteral("ExcludeDaysBox"));
    auto *daysRow = new QHBoxLayout(days);
    // Days 1 to 7 are stored at indices 0 to 6, which Request copies to ExcludeDay in the same
    // order.
    for (int d = 1; d <= 7; ++d) {
        QCheckBox *box = Check(TranslatedDayName(d), QStringLiteral("ExcludeDay%1Check").arg(d), days);
        m_days.append(box);
        daysRow->addWidget(box);
    }
    layout->addWidget(days);

    m_leastFilled = Check(QStringLiteral("Использовать наименее заполненные блоки"),
                          QStringLiteral("LeastFilledCheck"), this);
    m_noGroup = Check(QStringLiteral("В блоке нет роликов с той же группой"), QStringLiteral("NoGroupCheck"), this);
    m_noSection = Check(QStringLiteral("В блоке нет роликов с тем же разделом"), QStringLiteral("NoSectionCheck"),
                        this);
    layout->addWidget(m_leastFilled);
    layout->addWidget(m_noGroup);
    layout->addWidget(m_noSection);
    auto *rules = new QGridLayout;
    m_maxSpotsOn = Check(QStringLiteral("В блоке уже не больше роликов чем:"), QStringLiteral("MaxSpotsCheck"), this);
    m_maxSpots = new QSpinBox(this);
    m_maxSpots->setObjectName(QStringLiteral("MaxSpotsEdit"));
    m_maxSpots->setAccessibleName(QStringLiteral("Роликов в блоке не больше"));
    m_maxSpots->setRange(0, 1000);
    m_minFreeOn = Check(QStringLiteral("В блоке осталось не меньше времени чем:"), QStringLiteral("MinFreeCheck"),
                        this);
    m_minFree = new QTimeEdit(this);
    m_minFree->setObjectName(QStringLiteral("MinFreeEdit"));
    m_minFree->setAccessibleName(QStringLiteral("Свободного времени не меньше"));
    m_minFree->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_countOn = Check(QStringLiteral("Установить количестов выходов:"), QStringLiteral("CountCheck"), this);
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("CountEdit"));
    m_count->setAccessibleName(QStringLiteral("Количество выходов"));
    m_count->setRange(0, 100000);
    rules->addWidget(m_maxSpotsOn, 0, 0);
    rules->addWidget(m_maxSpots, 0, 1);
    rules->addWidget(m_minFreeOn, 1, 0);
    rules->addWidget(m_minFree, 1, 1);
    rules->addWidget(m_countOn, 2, 0);
    rules->addWidget(m_count, 2, 1);
    layout->addLayout(rules);
    m_clear = Check(QStringLiteral("Очистить период перед заполнением"), QStringLiteral("ClearCheck"), this);
    layout->addWidget(m_clear);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    TranslateForm(this);
}

void TFillMasterForm::fillTemplets(const QString &select)
{
    m_templet->clear();
    // The empty first item stands for no template, so a template's list index is the combo index
    // minus 1.
    m_templet->addItem(QString());
    for (const TTempletRec &t : m_store.Lists().Templets)
        m_templet->addItem(t.Description);
    m_templet->setCurrentIndex(select.isEmpty() ? 0 : std::max(0, m_templet->findText(select)));
}

void TFillMasterForm::editTemplet()
{
    const TTempletRecArray &list = m_store.Lists().Templets;
    // The empty entry, or an index past the list, starts a new record.
    const qsizetype index = m_templet->currentIndex() - 1;
    const bool isNew = index < 0 || index >= list.size();
    TTempletRec record = isNew ? TTempletRec{} : list.at(index);
    const QString oldName = record.Description;
    // A cancelled edit leaves the list untouched.
    if (!EditTemplet(this, record, list, isNew ? -1 : index, m_store.Lists().StartTimes))
        return;
    QString error;
    // A renamed template is added beside the old one, which stays.
    const bool ok = !isNew && record.Description == oldName
                        ? m_store.ReplaceEntry(TListKind::Templets, index, record, &error)
                        : m_store.AddEntry(TListKind::Templets, record, &error);
    if (!ok)
        ShowMessageDialog(this, error, TMessageKind::Error);
    // The list is refilled and the edited template selected by name; a name not found falls back
    // to the empty entry.
    fillTemplets(record.Description);
}

TFillRequest TFillMasterForm::Request() const
{
    TFillRequest r;
    r.Start = FromDate(m_start->date());
    r.Stop = FromDate(m_stop->date());
    const qsizetype index = m_templet->currentIndex() - 1;
    // With no template chosen, TempletTimes keeps its default.
    if (index >= 0 && index < m_store.Lists().Templets.size())
        r.TempletTimes = m_store.Lists().Templets.at(index).Times;
    for (int d = 0; d < 7; ++d)
        r.ExcludeDay[d] = m_days.at(d)->isChecked();
    r.LeastFilled = m_leastFilled->isChecked();
    r.NoSameGroup = m_noGroup->isChecked();
    r.NoSameSection = m_noSection->isChecked();
    // The limit counts only while its spin box is enabled and its box is ticked.
    r.MaxSpotsOn = m_maxSpots->isEnabled() && m_maxSpotsOn->isChecked();
    r.MaxSpots = m_maxSpots->value();
    r.MinFreeOn = m_minFreeOn->isChecked();
    // The minimum free time is stored as a fraction of a day: 1:30:00 is 5400000 ms / 86400000 =
    // 0.0625.
    r.MinFree = m_minFree->time().msecsSinceStartOfDay() / 86400000.0;
    r.CountOn = m_countOn->isChecked();
    r.Count = m_count->value();
    r.ClearFirst = m_clear->isChecked();
    return r;
}

} // namespace spotrel
