// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/blockdialog/blockdialog.h"

#include "database/folders.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/basestore.h"
#include "models/fileprops.h"
#include "models/windowstate.h"
#include "playlists/fadetypes.h"
#include "playlists/playlisttypes.h"
#include "scheduling/schedulestate.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/formrows.h"
#include "ui/common/timepicker.h"
#include "ui/refdialogs/refdialogs.h"

#include <QDialogButtonBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace spotrel {

namespace {

// Settings section under which restoreState reads, and storeState writes, the dialog's position
// and the "Не закрывать окно" choice.
const QString kSection = QStringLiteral("BlockSetProp");

// The object name is the key by which fill, CurrentBlock and updateVisibility find the box again,
// so each name must stay unique across all pages; the caption doubles as the spoken name.
QCheckBox *MakeCheck(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setAccessibleName(caption);
    return c;
}

// Unless given, the range is 0 to 1000000; only MusicMaxCount narrows it, to 0..1000. QSpinBox
// clamps values set outside the range, so fill cannot put a larger number into the control.
QSpinBox *MakeNumber(QWidget *parent, const QString &name, int min = 0, int max = 1000000)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    return s;
}

// The length limit applies to typed text and to text set by fill alike; QLineEdit cuts longer text
// to the limit.
QLineEdit *MakeEdit(QWidget *parent, const QString &name, qsizetype maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(int(maxLength));
    return e;
}

QComboBox *MakeList(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// Auto-default is switched off so that Enter in a field reaches the dialog's OK and not the
// nearest push button, such as "..." or "Свойства". When a caption like "..." says nothing, the
// accessible text passed in is used as the spoken name.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QString &accessible = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible.isEmpty() ? caption : accessible);
    b->setAutoDefault(false);
    return b;
}

// A row holding a path field and a button that opens the file or folder picker.
QWidget *PathRow(QWidget *parent, QLineEdit *edit, bool folder)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit, 1);
    // The button's name extends the field's: "StartJinFileName" gives "StartJinFileNameBtn", so
    // each picker button stays findable by name.
    QPushButton *pick = MakeButton(row, edit->objectName() + QStringLiteral("Btn"), QStringLiteral("..."),
                                   folder ? QStringLiteral("Выбрать каталог") : QStringLiteral("Выбрать файл"));
    QObject::connect(pick, &QPushButton::clicked, row, [row, edit, folder] {
        // The picker starts from whatever the field holds now; file mode offers only the audio
        // filter.
        const QString chosen = folder
            ? QFileDialog::getExistingDirectory(row, Translate(u"ChooseFolder"), edit->text())
            : QFileDialog::getOpenFileName(row, Translate(u"File"), edit->text(), AudioFileFilter());
        // An empty result means the picker was cancelled, and the field keeps its text. A chosen
        // folder gets a closing slash, "/data/jingles" becoming "/data/jingles/"; a file name is
        // taken as returned.
        if (!chosen.isEmpty())
            edit->setText(folder && !chosen.endsWith(u'/') ? chosen + u'/' : chosen);
    });
    h->addWidget(pick);
    return row;
}

// Fade type lists: the default type in bold blue, personal settings in bold red,
// the others on their colour.
void FillFadeTypes(QComboBox *box, const TFileArray &types)
{
    // Cleared first so that filling a box twice does not double its items.
    box->clear();
    // Item i describes types.at(i); TypeNameOf and BlockFadeTypeChoiceOf rely on this one-to-one
    // alignment of box and array.
    const QStringList choices = BlockFadeTypeChoices(types);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        box->addItem(choices.at(i));
        const TFileItem &t = types.at(i);
        // Only the first entry, and only when its type name is empty, counts as the default.
        const bool isDefault = i == 0 && t.FilePropType.isEmpty();
        const bool personal = t.FilePropType == kPersonalFadeType;
        if (isDefault || personal) {
            QFont f = box->font();
            f.setBold(true);
            box->setItemData(int(i), f, Qt::FontRole);
            box->setItemData(int(i), QColor(isDefault ? Qt::blue : Qt::red), Qt::ForegroundRole);
        } else {
            // Types that are neither default nor personal show their own stored colour as the item
            // background, converted by ScreenColor.
            box->setItemData(int(i), ScreenColor(t.FilePropColor), Qt::BackgroundRole);
        }
    }
}

QString TypeNameOf(const QComboBox *box, const TFileArray &types, const QString &old)
{
    // currentIndex is -1 when nothing is selected; that and any index past the array fall back to
    // the old name.
    const int i = box->currentIndex();
    if (i < 0 || i >= types.size())
        return old; // a type the list does not hold ("*") stays as it was
    // An empty name, the default entry's, is a valid result here and is stored as such.
    return types.at(i).FilePropType;
}

} // namespace

// Only the day is set; every other field keeps the defaults TBlockRec gives it.
TBlockRec NewBlockFor(int day)
{
    TBlockRec b;
    b.BlockDay = day;
    return b;
}

// m_source is the block as passed in, m_shown the form of it that BlockForDialog prepares for the
// controls, and m_blocks a copy of the schedule's blocks that accept replaces on a successful OK.
TBlockSetProp::TBlockSetProp(TBaseStore &store, const TBlockRec &block, bool isNew, TUserInteraction *ui,
                             QWidget *parent)
    : QDialog(parent), m_store(store), m_ui(ui), m_source(block), m_shown(BlockForDialog(block)), m_isNew(isNew),
      m_blocks(store.Schedule().Blocks)
{
    // Without a caller's interaction the dialog builds its own on itself; m_ownUi owns it for the
    // dialog's lifetime, while m_ui points at whichever one is in use.
    if (!m_ui) {
        m_ownUi = std::make_unique<TDialogInteraction>(this);
        m_ui = m_ownUi.get();
    }
    // Base caption; updateSummary joins it with the edited block to form the window title.
    m_caption = Translate(u"BlockSetPropCaption");
    // Order matters: fill finds its controls by the names build gives them, and restoreState comes
    // after fill so the saved position and "keep open" choice are applied last.
    build();
    fill(m_shown);
    restoreState();
    // The dialog always opens on the Properties page, whatever page was current while the pages
    // were added.
    m_pages->setCurrentIndex(0);
}

TBlockSetProp::~TBlockSetProp() = default;

// Returns nullptr when no child carries the name; updateVisibility's helpers test for that before
// touching the widget.
QWidget *TBlockSetProp::Control(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

void TBlockSetProp::build()
{
    setObjectName(QStringLiteral("BlockSetProp"));
    // The caption names the block: written by the dialog, not translated.
    setProperty("spotrelComputedText", true);
    setWindowTitle(m_caption);
    setModal(true);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->setAccessibleName(QStringLiteral("Страницы"));
    m_pages->addTab(buildPropertiesPage(), QStringLiteral("Свойства"));
    m_pages->addTab(buildStartPage(), QStringLiteral("Запуск"));
    m_pages->addTab(buildStopPage(), QStringLiteral("Остановка"));
    m_pages->addTab(buildJinglesPage(), QStringLiteral("Отбивки"));
    m_pages->addTab(buildSizePage(), QStringLiteral("Размер блока"));
    m_pages->addTab(buildPricePage(), QStringLiteral("Стоимость"));
    m_pages->addTab(buildMorePage(), QStringLiteral("Дополнительно"));
    // The information panel on page 0 is recomputed when the user comes back to it, so changes
    // made on the other pages show there on return.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            updateSummary();
    });

    // Its state is saved with the position; EditBlock reads it after OK to decide whether to open
    // the dialog again.
    QCheckBox *keep = MakeCheck(this, QStringLiteral("KeepOpen"), QStringLiteral("Не закрывать окно"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(keep);
    bottom->addStretch(1);
    bottom->addWidget(OkCancelButtons(this, QStringLiteral("OK")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    // Every control that shows or hides others.
    for (QComboBox *box : findChildren<QComboBox *>())
        connect(box, &QComboBox::currentIndexChanged, this, &TBlockSetProp::updateVisibility);
    // These connections are made after every page exists, so findChildren reaches all boxes,
    // KeepOpen included; fillTimes and fillTariffs block signals while they refill their lists.
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::toggled, this, &TBlockSetProp::updateVisibility);
    // The radio groups report their changes through idToggled rather than through each button's
    // own toggle.
    for (QButtonGroup *g : {m_startJin, m_stopJin, m_music})
        connect(g, &QButtonGroup::idToggled, this, &TBlockSetProp::updateVisibility);
    // Day and start time take part in the window title, so their changes refresh the summary at
    // once instead of only on return to page 0.
    for (const char16_t *name : {u"BlockDay", u"BlockTime"})
        connect(Get<QComboBox>(QString::fromUtf16(name)), &QComboBox::currentIndexChanged, this,
                &TBlockSetProp::updateSummary);
    connect(Get<QCheckBox>(QStringLiteral("BlockAnyTime")), &QCheckBox::toggled, this, &TBlockSetProp::updateSummary);
}

QWidget *TBlockSetProp::buildPropertiesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PropertiesPage"));
    auto *form = new QFormLayout;
    // The block name is limited to kBlockDescriptionMax characters.
    AddLabelledRow(form, QStringLiteral("Название"), MakeEdit(page, QStringLiteral("Description"), kBlockDescriptionMax),
                   QStringLiteral("Description"));
    QComboBox *type = MakeList(page, QStringLiteral("ListType"));
    // Item index is the list-type code minus one: fill selects ListType - 1 and CurrentBlock
    // stores index + 1, so codes and items map one to one as long as this order is kept.
    for (quint8 code = ltFile; code <= ltHot; ++code) {
        type->addItem(ListTypeDialogText(code));
        type->setItemData(code - 1, ScreenColor(ListTypeColor(code, false)), Qt::BackgroundRole);
    }
    type->setProperty("spotrelFixedItems", true);
    AddLabelledRow(form, QStringLiteral("Тип"), type, QStringLiteral("ListType"));
    // The swatch starts white; fill sets it to the block's own grid colour.
    m_gridColor = new TColorSwatch(0xFFFFFF, page);
    AddLabelledRow(form, QStringLiteral("Цвет в сетке"), m_gridColor, QStringLiteral("GridColor"));
    QComboBox *day = MakeList(page, QStringLiteral("BlockDay"));
    // Index 0 is "any day", drawn in red, and indexes 1 to 7 are the day names, so the box index
    // and BlockDay are the same number in fill and CurrentBlock.
    day->addItem(Translate(u"AnyDay"));
    day->setItemData(0, QColor(Qt::red), Qt::ForegroundRole);
    for (int d = 1; d <= 7; ++d)
        day->addItem(TranslatedDayName(d));
    AddLabelledRow(form, QStringLiteral("День"), day, QStringLiteral("BlockDay"));

    auto *info = new QGroupBox(QStringLiteral("Информация"), page);
    info->setObjectName(QStringLiteral("InfoGroup"));
    auto *grid = new QFormLayout(info);
    // These object names must match the table in updateSummary, which fills and dims the labels by
    // name.
    const std::pair<const char16_t *, const char16_t *> lines[] = {
        {u"InfoStart", u"Запуск"},       {u"InfoAutoStart", u"Автозапуск"}, {u"InfoAutoDelete", u"Автоудаление"},
        {u"InfoStartMode", u"Способ"},   {u"InfoStop", u"Остановка"},       {u"InfoAutoStop", u"Автоостановка"},
        {u"InfoAutoDeleteStop", u"Автоудаление"}, {u"InfoStopMode", u"Способ"}, {u"InfoPrice", u"Стоимость"},
    };
    for (const auto &[name, caption] : lines) {
        auto *value = new QLabel(info);
        value->setObjectName(QString::fromUtf16(name));
        value->setProperty("spotrelComputedText", true);
        AddLabelledRow(grid, QString::fromUtf16(caption), value, QString::fromUtf16(name));
    }

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(MakeCheck(page, QStringLiteral("Unused"), QStringLiteral("Пометить в сетке как неиспользуемый")));
    layout->addWidget(info);
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildStartPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("StartPage"));
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    // The start-time list stays empty here; fillTimes fills it from the start-time presets.
    AddLabelledRow(form, QStringLiteral("Время начала"), MakeList(page, QStringLiteral("BlockTime")),
                   QStringLiteral("BlockTime"));
    layout->addLayout(form);
    layout->addWidget(MakeCheck(page, QStringLiteral("BlockAnyTime"), QStringLiteral("Любое время начала")));
    layout->addWidget(MakeCheck(page, QStringLiteral("AutoStart"), QStringLiteral("Автоматический запуск плейлиста")));
    layout->addWidget(
        MakeCheck(page, QStringLiteral("AutoDelete"), QStringLiteral("Удалить лист после автоматического запуска")));
    auto *modeForm = new QFormLayout;
    QComboBox *mode = MakeList(page, QStringLiteral("StartMode"));
    // The item index is used as the start mode value itself: fill selects StartMode directly,
    // CurrentBlock stores the index, and updateVisibility compares it with smChecker, smManual,
    // smQueue and smStartPriority.
    for (int m = smQueue; m <= smChecker; ++m)
        mode->addItem(StartModeText(m));
    mode->setProperty("spotrelFixedItems", true);
    AddLabelledRow(modeForm, QStringLiteral("Способ запуска плейлиста"), mode, QStringLiteral("StartMode"));
    layout->addLayout(modeForm);
    layout->addWidget(MakeCheck(page, QStringLiteral("StartSplitSameType"),
                                QStringLiteral("Разрешить разрывать запущенный лист того же типа")));

    // Shown only while the start mode is smChecker.
    auto *checker = new QGroupBox(QStringLiteral("Quillet"), page);
    checker->setObjectName(QStringLiteral("StartCheckerPanel"));
    auto *cf = new QFormLayout(checker);
    AddLabelledRow(cf, QStringLiteral("Время начала слежения в сек. до начала плейлиста"),
                   MakeNumber(checker, QStringLiteral("ChkStartTime")), QStringLiteral("ChkStartTime"));
    AddLabelledRow(cf, QStringLiteral("Продолжительность слежения (время ожидания) в сек."),
                   MakeNumber(checker, QStringLiteral("StartDelay")), QStringLiteral("StartDelay"));
    // Delay in tenths of a second, from 0 to 86399 seconds.
    auto *wait = new QDoubleSpinBox(checker);
    wait->setObjectName(QStringLiteral("StartWait"));
    wait->setDecimals(1);
    wait->setRange(0, 86399);
    AddLabelledRow(cf, QStringLiteral("Задержка запуска плейлиста в сек."), wait, QStringLiteral("StartWait"));
    cf->addRow(MakeCheck(checker, QStringLiteral("AutoStartList"),
                         QStringLiteral("Запускать плейлист после окончания времени ожидания")));
    auto *samples = new QGridLayout;
    // Ten boxes in two rows of five: i / 5 gives the row and i % 5 the column, so StartSample8 (i
    // = 7) lands in row 1, column 2. Names count from 1, as the loops in fill and CurrentBlock
    // expect.
    for (int i = 0; i < 10; ++i) {
        QSpinBox *s = MakeNumber(checker, QStringLiteral("StartSample%1").arg(i + 1));
        s->setAccessibleName(QStringLiteral("Номер сэмпла начала %1").arg(i + 1));
        samples->addWidget(s, i / 5, i % 5);
    }
    auto *startSamples = new QLabel(QStringLiteral("Номера сэмплов начала (Quillet)"), checker);
    startSamples->setObjectName(QStringLiteral("StartSamplesLab"));
    cf->addRow(startSamples);
    cf->addRow(samples);
    layout->addWidget(checker);

    // Shown only while the start mode is smManual.
    auto *note = new QGroupBox(QStringLiteral("Сообщение"), page);
    note->setObjectName(QStringLiteral("StartNoteGroup"));
    auto *nf = new QFormLayout(note);
    AddLabelledRow(nf, QStringLiteral("Показывать сообщения за указанное количество секунд"),
                   MakeNumber(note, QStringLiteral("NoteStart")), QStringLiteral("NoteStart"));
    AddLabelledRow(nf, QStringLiteral("Автоматически закрыть окно сообщения через указанное время в секундах"),
                   MakeNumber(note, QStringLiteral("NoteDelay")), QStringLiteral("NoteDelay"));
    nf->addRow(MakeCheck(note, QStringLiteral("NoteAutoStart"),
                         QStringLiteral("Запустить плейлист после автоматического закрытия окна")));
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildStopPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("StopPage"));
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    AddLabelledRow(form, QStringLiteral("Время окончания"), MakeList(page, QStringLiteral("BlockStopTime")),
                   QStringLiteral("BlockStopTime"));
    layout->addLayout(form);
    layout->addWidget(
        MakeCheck(page, QStringLiteral("UseStopTime"), QStringLiteral("Автоматическая остановка плейлиста")));
    layout->addWidget(MakeCheck(page, QStringLiteral("AutoDeleteStop"),
                                QStringLiteral("Удалить лист после автоматическoй остановки")));
    layout->addWidget(MakeCheck(
        page, QStringLiteral("CheckAutoStop"),
        QStringLiteral("Не использовать автоматическую остановку если размер блока без добивок больше стандартного")));
    auto *modeForm = new QFormLayout;
    QComboBox *mode = MakeList(page, QStringLiteral("StopMode"));
    // Same rule as the start modes: the index is the stop mode value, compared with stChecker and
    // stManual in updateVisibility.
    for (int m = stAfterFile; m <= stChecker; ++m)
        mode->addItem(StopModeText(m));
    mode->setProperty("spotrelFixedItems", true);
    AddLabelledRow(modeForm, QStringLiteral("Способ остановки плейлиста"), mode, QStringLiteral("StopMode"));
    layout->addLayout(modeForm);
    layout->addWidget(MakeCheck(page, QStringLiteral("PlayLockedFilesOnStop"),
                                QStringLiteral("Доиграть файлы с меткой \"Неразрывной группы\"")));

    // Shown only while the stop mode is stChecker.
    auto *checker = new QGroupBox(QStringLiteral("Quillet"), page);
    checker->setObjectName(QStringLiteral("StopCheckerPanel"));
    auto *cf = new QFormLayout(checker);
    AddLabelledRow(cf, QStringLiteral("Время начала слежения в сек. после начала плейлиста"),
                   MakeNumber(checker, QStringLiteral("ChkStopTime")), QStringLiteral("ChkStopTime"));
    // While this is checked, updateVisibility disables ChkStopTime.
    cf->addRow(MakeCheck(checker, QStringLiteral("CheckerStopAfterLast"),
                         QStringLiteral("Включать слежение после начала последнего файла")));
    AddLabelledRow(cf, QStringLiteral("Продолжительность слежения (время ожидания) в сек."),
                   MakeNumber(checker, QStringLiteral("StopDelay")), QStringLiteral("StopDelay"));
    auto *wait = new QDoubleSpinBox(checker);
    wait->setObjectName(QStringLiteral("StopWait"));
    wait->setDecimals(1);
    wait->setRange(0, 86399);
    AddLabelledRow(cf, QStringLiteral("Задержка остановки плейлиста в сек."), wait, QStringLiteral("StopWait"));
    cf->addRow(MakeCheck(checker, QStringLiteral("AutoStopList"),
                         QStringLiteral("Останавливать плейлист после окончания времени ожидания")));
    // Same two-by-five layout as the start samples, for StopSample1 to StopSample10.
    auto *samples = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        QSpinBox *s = MakeNumber(checker, QStringLiteral("StopSample%1").arg(i + 1));
        s->setAccessibleName(QStringLiteral("Номер сэмпла окончания %1").arg(i + 1));
        samples->addWidget(s, i / 5, i % 5);
    }
    auto *stopSamples = new QLabel(QStringLiteral("Номера сэмплов окончания (Quillet)"), checker);
    stopSamples->setObjectName(QStringLiteral("StopSamplesLab"));
    cf->addRow(stopSamples);
    cf->addRow(samples);
    layout->addWidget(checker);

    // Shown only while the stop mode is stManual.
    auto *note = new QGroupBox(QStringLiteral("Сообщение"), page);
    note->setObjectName(QStringLiteral("StopNoteGroup"));
    auto *nf = new QFormLayout(note);
    AddLabelledRow(nf, QStringLiteral("Показывать сообщения за указанное количество секунд"),
                   MakeNumber(note, QStringLiteral("NoteStop")), QStringLiteral("NoteStop"));
    AddLabelledRow(nf, QStringLiteral("Автоматически закрыть окно сообщения через указанное время в секундах"),
                   MakeNumber(note, QStringLiteral("NoteStopDelay")), QStringLiteral("NoteStopDelay"));
    nf->addRow(MakeCheck(note, QStringLiteral("NoteAutoStop"),
                         QStringLiteral("Остановить плейлист после автоматического закрытия окна")));
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildJingle(bool start)
{
    // The prefix makes every name of one jingle group, such as "StartJinDir" or "StopJinType",
    // which fill, CurrentBlock and updateVisibility build again the same way.
    const QString p = start ? QStringLiteral("StartJin") : QStringLiteral("StopJin");
    auto *box = new QGroupBox(start ? QStringLiteral("Отбивка на начало") : QStringLiteral("Отбивка на конец"));
    box->setObjectName(p + QStringLiteral("Group"));
    auto *layout = new QVBoxLayout(box);
    auto *radios = new QHBoxLayout;
    auto *group = new QButtonGroup(box);
    const char16_t *captions[] = {u"Нет", u"Файл", u"Каталог", u"Мини База"};
    const char16_t *names[] = {u"None", u"FileChoice", u"DirChoice", u"BaseChoice"};
    // Button ids 0 to 3 are used as TBlockSource values: fill checks the id
    // int(JingleSourceOf(...)), CurrentBlock casts checkedId back, and updateVisibility compares
    // it with File, Folder and MiniBase, so the button order must follow the enum.
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(captions[i]), box);
        r->setObjectName(p + QString::fromUtf16(names[i]));
        r->setAccessibleName(box->title() + QStringLiteral(": ") + r->text());
        group->addButton(r, i);
        radios->addWidget(r);
    }
    radios->addStretch(1);
    layout->addLayout(radios);
    (start ? m_startJin : m_stopJin) = group;

    // updateVisibility shows these rows per source: the file row for File, the folder row for
    // Folder, the type for either of them, and the mini-base section for MiniBase.
    auto *form = new QFormLayout;
    QLineEdit *file = MakeEdit(box, p + QStringLiteral("FileName"), kBlockPathMax);
    // The whole path row is named "...FileNameRow" so showRow can hide the field, its button and
    // its caption together.
    AddLabelledRow(form, QStringLiteral("Файл"), PathRow(box, file, false), p + QStringLiteral("FileNameRow"));
    file->setAccessibleName(QStringLiteral("Файл"));
    QLineEdit *dir = MakeEdit(box, p + QStringLiteral("Dir"), kBlockPathMax);
    AddLabelledRow(form, QStringLiteral("Каталог"), PathRow(box, dir, true), p + QStringLiteral("DirRow"));
    dir->setAccessibleName(QStringLiteral("Каталог"));
    QComboBox *type = MakeList(box, p + QStringLiteral("Type"));
    // Fade types come from the store; fill and CurrentBlock read the same list again to turn names
    // into indexes and back.
    FillFadeTypes(type, m_store.FadeTypes());
    AddLabelledRow(form, QStringLiteral("Тип"), type, p + QStringLiteral("Type"));
    QComboBox *base = MakeList(box, p + QStringLiteral("BaseName"));
    // The choices are listed in mini-base order; MiniBaseChoiceOf and MiniBaseNameOf convert
    // between this index and the stored section name.
    base->addItems(MiniBaseChoices(m_store.MiniBase()));
    AddLabelledRow(form, QStringLiteral("Раздел мини базы"), base, p + QStringLiteral("BaseName"));
    layout->addLayout(form);
    return box;
}

QWidget *TBlockSetProp::buildJinglesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("JinglesPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(buildJingle(true));
    layout->addWidget(buildJingle(false));
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildSizePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SizePage"));
    auto *layout = new QVBoxLayout(page);
    // Each size is an hours-minutes-seconds picker.
    const auto sizeField = [page](const QString &name) {
        auto *t = new TSPTimePickerCustom(tpsHMS, page);
        t->setObjectName(name);
        return t;
    };
    // Slots of m_sizes: 0 is the standard block size, 1 the size at which adding fillers starts, 2
    // the size at which it ends; fill and CurrentBlock use the same slots.
    m_sizes[0] = sizeField(QStringLiteral("MaxSize"));
    m_sizes[1] = sizeField(QStringLiteral("AddSize"));
    m_sizes[2] = sizeField(QStringLiteral("MinSize"));
    auto *top = new QFormLayout;
    AddLabelledRow(top, QStringLiteral("Стандартный размер блока (00:00:00 - без размера)"), m_sizes[0],
                   QStringLiteral("MaxSize"));
    layout->addLayout(top);

    auto *music = new QGroupBox(QStringLiteral("Добивки (дополнительные файлы)"), page);
    music->setObjectName(QStringLiteral("MusicGroup"));
    auto *ml = new QVBoxLayout(music);
    auto *radios = new QHBoxLayout;
    m_music = new QButtonGroup(music);
    const char16_t *captions[] = {u"Нет", u"Каталог", u"Мини База"};
    const char16_t *names[] = {u"MusicNone", u"MusicDirChoice", u"MusicBaseChoice"};
    // Unlike the jingles, ids 0 to 2 are mapped by hand to None, Folder and MiniBase in fill and
    // CurrentBlock, so they do not need to follow the enum's values.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(captions[i]), music);
        r->setObjectName(QString::fromUtf16(names[i]));
        r->setAccessibleName(music->title() + QStringLiteral(": ") + r->text());
        m_music->addButton(r, i);
        radios->addWidget(r);
    }
    radios->addStretch(1);
    ml->addLayout(radios);
    auto *form = new QFormLayout;
    QLineEdit *dir = MakeEdit(music, QStringLiteral("MusicDir"), kBlockPathMax);
    AddLabelledRow(form, QStringLiteral("Каталог"), PathRow(music, dir, true), QStringLiteral("MusicDirRow"));
    dir->setAccessibleName(QStringLiteral("Каталог"));
    QComboBox *type = MakeList(music, QStringLiteral("MusicType"));
    FillFadeTypes(type, m_store.FadeTypes());
    AddLabelledRow(form, QStringLiteral("Тип"), type, QStringLiteral("MusicType"));
    QComboBox *base = MakeList(music, QStringLiteral("MusicBaseName"));
    base->addItems(MiniBaseChoices(m_store.MiniBase()));
    AddLabelledRow(form, QStringLiteral("Раздел мини базы"), base, QStringLiteral("MusicBaseName"));
    // The two other size pickers, built above on the page, are placed in this group's form.
    AddLabelledRow(form, QStringLiteral("Размер для начала добавления добивок"), m_sizes[1], QStringLiteral("AddSize"));
    AddLabelledRow(form, QStringLiteral("Размер для окончания добавления добивок"), m_sizes[2],
                   QStringLiteral("MinSize"));
    AddLabelledRow(form, QStringLiteral("Максимальное кол-во добавляемых файлов"),
                   MakeNumber(music, QStringLiteral("MusicMaxCount"), 0, 1000), QStringLiteral("MusicMaxCount"));
    ml->addLayout(form);
    // Checking this shows the time-delta row below it.
    ml->addWidget(MakeCheck(
        music, QStringLiteral("MusicUseTime"),
        QStringLiteral("Выбирать наиболее подходящий по времени файл (только при количестве файлов = 1)")));
    // The delta field sits in its own row widget so updateVisibility can hide it, caption and all,
    // with one call.
    auto *delta = new QWidget(music);
    delta->setObjectName(QStringLiteral("MusicTimeDeltaRow"));
    auto *df = new QFormLayout(delta);
    df->setContentsMargins(0, 0, 0, 0);
    AddLabelledRow(df, QStringLiteral("Максимальное отличие размера файла от требуемого (сек)"),
                   MakeNumber(delta, QStringLiteral("MusicTimeDelta")), QStringLiteral("MusicTimeDelta"));
    ml->addWidget(delta);
    layout->addWidget(music);
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildPricePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PricePage"));
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    // fillTariffs puts an empty item first and then the tariffs in store order.
    QComboBox *price = MakeList(page, QStringLiteral("Price"));
    price->setMinimumWidth(260);
    auto *label = new QLabel(QStringLiteral("Тарифный план"), page);
    label->setBuddy(price);
    price->setAccessibleName(label->text());
    QPushButton *edit = MakeButton(page, QStringLiteral("PriceBtn"), QStringLiteral("Свойства"),
                                   QStringLiteral("Свойства тарифного плана"));
    // Edits the selected tariff, or creates a new one when the empty item is selected.
    connect(edit, &QPushButton::clicked, this, &TBlockSetProp::EditTariff);
    row->addWidget(label);
    row->addWidget(price, 1);
    row->addWidget(edit);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget *TBlockSetProp::buildMorePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("MorePage"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(MakeCheck(page, QStringLiteral("DeleteBefore"),
                                QStringLiteral("Удалить проигранные файлы из панели проигрывания")));
    layout->addWidget(MakeCheck(page, QStringLiteral("DeleteAfter"),
                                QStringLiteral("Удалить файлы того-же типа из панели проигрывания")));
    // The left margin marks it as a sub-option; it is shown only while DeleteAfter is checked.
    QCheckBox *lists = MakeCheck(page, QStringLiteral("DeleteAfter_Lists"), QStringLiteral("Только из плейлистов"));
    lists->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(lists);
    layout->addWidget(
        MakeCheck(page, QStringLiteral("UsePreload"), QStringLiteral("Индивидуальное время предзагрузки")));
    // Shown only while UsePreload is checked.
    auto *preload = new QWidget(page);
    preload->setObjectName(QStringLiteral("PreloadRow"));
    auto *pf = new QFormLayout(preload);
    pf->setContentsMargins(20, 0, 0, 0);
    AddLabelledRow(pf, QStringLiteral("Время предзагрузки в текущую очередь в сек"),
                   MakeNumber(preload, QStringLiteral("PreloadTime")), QStringLiteral("PreloadTime"));
    layout->addWidget(preload);
    layout->addWidget(MakeCheck(page, QStringLiteral("StartLastFileOnStop"),
                                QStringLiteral("Запустить последний файл листа перед остановкой")));
    layout->addWidget(MakeCheck(page, QStringLiteral("DeleteListFilesOnStop"),
                                QStringLiteral("Удалить файлы листа из панели проигрывания")));
    layout->addStretch(1);
    return page;
}

// ---- Values in and out ------------------------------------------------------------------

void TBlockSetProp::fillTimes(QComboBox *box, const QStringList &times, double selected)
{
    // A time the presets still lack (they could not be saved, or the time is not one a
    // preset is made for) is shown all the same, in its place: an empty box would read
    // as "no time" while OK keeps the block's. Only a new block's unset time stays empty.
    const QString text = TimeText(selected);
    // Example: presets ["08:00:00", "09:00:00"] and a selected time of 08:30:00; the walk stops at
    // index 1 and the time is shown between them. The walk compares texts, so with equal-width
    // times this text order is time order.
    QStringList shown = times;
    if (!shown.contains(text) && !(m_isNew && selected == 0)) {
        qsizetype at = 0;
        while (at < shown.size() && shown.at(at) < text)
            ++at;
        shown.insert(at, text);
    }
    // Signals are blocked so that clearing and refilling does not run updateVisibility and
    // updateSummary on a half-filled list.
    const QSignalBlocker block(box);
    box->clear();
    for (const QString &t : shown) {
        box->addItem(t);
        // Full hours stand out on a light grey ground.
        if (t.endsWith(QStringLiteral(":00:00")))
            box->setItemData(box->count() - 1, QColor(0xEE, 0xEE, 0xEE), Qt::BackgroundRole);
    }
    // indexOf is -1 only in the new-block case where the zero time was not inserted; the box then
    // shows nothing, which chosenTime reads as 0.
    box->setCurrentIndex(int(shown.indexOf(text)));
}

double TBlockSetProp::chosenTime(const QComboBox *box) const
{
    // No selection, or text that does not parse as a time, gives 0.0, the same value as midnight.
    const std::optional<double> t = box->currentIndex() < 0 ? std::nullopt : ParseTimeText(box->currentText());
    return t.value_or(0.0);
}

void TBlockSetProp::fillTariffs(const QString &selected)
{
    auto *box = Get<QComboBox>(QStringLiteral("Price"));
    const QSignalBlocker block(box);
    box->clear();
    // The empty first item stands for "no tariff"; item i + 1 is Prices[i], the offset EditTariff
    // undoes.
    box->addItem(QString());
    for (const TPriceRec &p : m_store.Lists().Prices)
        box->addItem(p.Description);
    // Matching is exact; a name the list lacks gives -1, which max turns into the empty item.
    const int i = box->findText(selected, Qt::MatchExactly);
    box->setCurrentIndex(std::max(0, i));
}

void TBlockSetProp::fill(const TBlockRec &b)
{
    // Setters by object name; each one finds its control with the type it expects.
    const auto check = [this](const char16_t *name, bool value) {
        Get<QCheckBox>(QString::fromUtf16(name))->setChecked(value);
    };
    const auto number = [this](const char16_t *name, int value) {
        Get<QSpinBox>(QString::fromUtf16(name))->setValue(value);
    };
    const auto text = [this](const char16_t *name, const QString &value) {
        Get<QLineEdit>(QString::fromUtf16(name))->setText(value);
    };
    const auto choose = [this](const char16_t *name, int index) {
        Get<QComboBox>(QString::fromUtf16(name))->setCurrentIndex(index);
    };

    text(u"Description", b.Description);
    // ListType 0 also selects the first item, as max keeps the index from going below 0.
    choose(u"ListType", std::max(0, int(b.ListType) - 1));
    m_gridColor->SetColor(b.GridColor);
    choose(u"BlockDay", b.BlockDay);
    check(u"Unused", b.Unused);

    // A time the presets lack is first added to them, so that the list can show it.
    // A new block's time is not yet chosen: its 00:00:00 is not made a preset.
    const auto ensurePreset = [this](TListKind kind, double time) {
        if (m_isNew)
            return;
        const QStringList &list = kind == TListKind::StartTimes ? m_store.Lists().StartTimes
                                                                : m_store.Lists().StopTimes;
        if (TimeListHas(list, time))
            return;
        QString error;
        if (m_store.AddPresetTimes(kind, {TimeText(time)}, &error) < 0 && !error.isEmpty())
            m_ui->Inform(error, TMessageKind::Error);
    };
    if (!b.BlockAnyTime)
        ensurePreset(TListKind::StartTimes, b.BlockTime);
    // A stop time becomes a preset only when automatic stop is on or a stop time is set, so an
    // unused zero stop time is not added.
    if (b.UseStopTime || b.BlockStopTime != 0)
        ensurePreset(TListKind::StopTimes, b.BlockStopTime);
    // The presets are read after ensurePreset so an added time is among them; if adding failed,
    // fillTimes still inserts the time into the box alone.
    fillTimes(Get<QComboBox>(QStringLiteral("BlockTime")), m_store.Lists().StartTimes, b.BlockTime);
    fillTimes(Get<QComboBox>(QStringLiteral("BlockStopTime")), m_store.Lists().StopTimes, b.BlockStopTime);

    check(u"BlockAnyTime", b.BlockAnyTime);
    check(u"AutoStart", b.AutoStart);
    check(u"AutoDelete", b.AutoDelete);
    choose(u"StartMode", b.StartMode);
    check(u"StartSplitSameType", b.StartSplitSameType);
    number(u"ChkStartTime", b.ChkStartTime);
    number(u"StartDelay", b.StartDelay);
    Get<QDoubleSpinBox>(QStringLiteral("StartWait"))->setValue(b.StartWait);
    check(u"AutoStartList", b.AutoStartList);
    for (int i = 0; i < 10; ++i) {
        // The arrays count from 0 to 9 while the controls are numbered 1 to 10.
        Get<QSpinBox>(QStringLiteral("StartSample%1").arg(i + 1))->setValue(b.StartSamples[size_t(i)]);
        Get<QSpinBox>(QStringLiteral("StopSample%1").arg(i + 1))->setValue(b.StopSamples[size_t(i)]);
    }
    number(u"NoteStart", b.NoteStart);
    number(u"NoteDelay", b.NoteDelay);
    check(u"NoteAutoStart", b.NoteAutoStart);

    check(u"UseStopTime", b.UseStopTime);
    check(u"AutoDeleteStop", b.AutoDeleteStop);
    check(u"CheckAutoStop", b.CheckAutoStop);
    choose(u"StopMode", b.StopMode);
    check(u"PlayLockedFilesOnStop", b.PlayLockedFilesOnStop);
    number(u"ChkStopTime", b.ChkStopTime);
    check(u"CheckerStopAfterLast", b.CheckerStopAfterLast);
    number(u"StopDelay", b.StopDelay);
    Get<QDoubleSpinBox>(QStringLiteral("StopWait"))->setValue(b.StopWait);
    check(u"AutoStopList", b.AutoStopList);
    number(u"NoteStop", b.NoteStop);
    number(u"NoteStopDelay", b.NoteStopDelay);
    check(u"NoteAutoStop", b.NoteAutoStop);

    const TFileArray &types = m_store.FadeTypes();
    const TMiniBase &base = m_store.MiniBase();
    for (bool start : {true, false}) {
        // For each group the button whose id equals the stored source's value is checked, which
        // unchecks the others in the group.
        const QString p = start ? QStringLiteral("StartJin") : QStringLiteral("StopJin");
        (start ? m_startJin : m_stopJin)->button(int(JingleSourceOf(b, start)))->setChecked(true);
        Get<QLineEdit>(p + QStringLiteral("FileName"))->setText(start ? b.StartJinFileName : b.StopJinFileName);
        Get<QLineEdit>(p + QStringLiteral("Dir"))->setText(start ? b.StartJinDir : b.StopJinDir);
        // Stored type and section names become box indexes through the helpers; CurrentBlock turns
        // the indexes back into names, keeping the shown name while nothing is selected.
        Get<QComboBox>(p + QStringLiteral("Type"))
            ->setCurrentIndex(BlockFadeTypeChoiceOf(types, start ? b.StartJinType : b.StopJinType));
        Get<QComboBox>(p + QStringLiteral("BaseName"))
            ->setCurrentIndex(MiniBaseChoiceOf(base, start ? b.StartJinBaseName : b.StopJinBaseName));
    }

    m_sizes[0]->SetTime(b.MaxSize);
    m_sizes[1]->SetTime(b.AddSize);
    m_sizes[2]->SetTime(b.MinSize);
    const TBlockSource music = MusicSourceOf(b);
    // The folder source checks button 1, the mini base button 2, anything else button 0.
    m_music->button(music == TBlockSource::Folder ? 1 : music == TBlockSource::MiniBase ? 2 : 0)->setChecked(true);
    text(u"MusicDir", b.MusicDir);
    choose(u"MusicType", BlockFadeTypeChoiceOf(types, b.MusicType));
    choose(u"MusicBaseName", MiniBaseChoiceOf(base, b.MusicBaseName));
    number(u"MusicMaxCount", b.MusicMaxCount);
    check(u"MusicUseTime", b.MusicUseTime);
    number(u"MusicTimeDelta", b.MusicTimeDelta);

    // The tariff is chosen by name; a name not in the list ends on the empty item.
    fillTariffs(b.Price);

    check(u"DeleteBefore", b.DeleteBefore);
    check(u"DeleteAfter", b.DeleteAfter);
    check(u"DeleteAfter_Lists", b.DeleteAfter_Lists);
    check(u"UsePreload", b.UsePreload);
    number(u"PreloadTime", b.PreloadTime);
    check(u"StartLastFileOnStop", b.StartLastFileOnStop);
    check(u"DeleteListFilesOnStop", b.DeleteListFilesOnStop);

    // Signals during fill refresh parts of the form, but a setter given the value a control
    // already holds emits nothing, so both are run once more for the final state.
    updateVisibility();
    updateSummary();
}

TBlockRec TBlockSetProp::CurrentBlock() const
{
    // Readers mirror the setters of fill, by the same object names.
    const auto check = [this](const char16_t *name) { return Get<QCheckBox>(QString::fromUtf16(name))->isChecked(); };
    const auto number = [this](const char16_t *name) { return Get<QSpinBox>(QString::fromUtf16(name))->value(); };
    const auto text = [this](const char16_t *name) { return Get<QLineEdit>(QString::fromUtf16(name))->text(); };
    const auto index = [this](const char16_t *name) {
        return Get<QComboBox>(QString::fromUtf16(name))->currentIndex();
    };

    // Fields the dialog has no control for keep the values it was opened with.
    TBlockRec b = m_shown;
    b.Description = text(u"Description");
    // Index 0 becomes code 1; an index of -1 also becomes 1 through max.
    b.ListType = quint8(std::max(0, index(u"ListType")) + 1);
    // A list type the box does not offer (a relayed list) shows as the first one;
    // left as it was, the block keeps its own.
    if (b.ListType == m_shown.ListType && m_source.ListType != m_shown.ListType)
        b.ListType = m_source.ListType;
    b.GridColor = m_gridColor->Color();
    // No selection (-1) becomes 0, any day.
    b.BlockDay = std::max(0, index(u"BlockDay"));
    b.Unused = check(u"Unused");

    // An unselected start time is stored as 0 through chosenTime.
    b.BlockTime = chosenTime(Get<QComboBox>(QStringLiteral("BlockTime")));
    b.BlockAnyTime = check(u"BlockAnyTime");
    b.AutoStart = check(u"AutoStart");
    b.AutoDelete = check(u"AutoDelete");
    b.StartMode = quint8(std::max(0, index(u"StartMode")));
    // CheckerStart follows the mode and has no control of its own, so it always agrees with
    // StartMode.
    b.CheckerStart = b.StartMode == smChecker;
    b.StartSplitSameType = check(u"StartSplitSameType");
    b.ChkStartTime = number(u"ChkStartTime");
    b.StartDelay = number(u"StartDelay");
    b.StartWait = Get<QDoubleSpinBox>(QStringLiteral("StartWait"))->value();
    b.AutoStartList = check(u"AutoStartList");
    for (int i = 0; i < 10; ++i) {
        b.StartSamples[size_t(i)] = Get<QSpinBox>(QStringLiteral("StartSample%1").arg(i + 1))->value();
        b.StopSamples[size_t(i)] = Get<QSpinBox>(QStringLiteral("StopSample%1").arg(i + 1))->value();
    }
    b.NoteStart = number(u"NoteStart");
    b.NoteDelay = number(u"NoteDelay");
    b.NoteAutoStart = check(u"NoteAutoStart");

    b.BlockStopTime = chosenTime(Get<QComboBox>(QStringLiteral("BlockStopTime")));
    b.UseStopTime = check(u"UseStopTime");
    b.AutoDeleteStop = check(u"AutoDeleteStop");
    b.CheckAutoStop = check(u"CheckAutoStop");
    b.StopMode = quint8(std::max(0, index(u"StopMode")));
    // CheckerStop follows the stop mode in the same way.
    b.CheckerStop = b.StopMode == stChecker;
    b.PlayLockedFilesOnStop = check(u"PlayLockedFilesOnStop");
    b.ChkStopTime = number(u"ChkStopTime");
    b.CheckerStopAfterLast = check(u"CheckerStopAfterLast");
    b.StopDelay = number(u"StopDelay");
    b.StopWait = Get<QDoubleSpinBox>(QStringLiteral("StopWait"))->value();
    b.AutoStopList = check(u"AutoStopList");
    b.NoteStop = number(u"NoteStop");
    b.NoteStopDelay = number(u"NoteStopDelay");
    b.NoteAutoStop = check(u"NoteAutoStop");

    const TFileArray &types = m_store.FadeTypes();
    const TMiniBase &base = m_store.MiniBase();
    // With no button checked, checkedId is -1, which becomes 0, the "Нет" button's id.
    SetJingleSource(b, true, TBlockSource(std::max(0, m_startJin->checkedId())));
    SetJingleSource(b, false, TBlockSource(std::max(0, m_stopJin->checkedId())));
    b.StartJinFileName = text(u"StartJinFileName");
    b.StartJinDir = text(u"StartJinDir");
    // A box index outside the fade-type array keeps the type name the dialog was opened with.
    b.StartJinType = TypeNameOf(Get<QComboBox>(QStringLiteral("StartJinType")), types, m_shown.StartJinType);
    // With nothing selected, the section name the dialog was opened with is kept.
    b.StartJinBaseName = index(u"StartJinBaseName") < 0 ? m_shown.StartJinBaseName
                                                        : MiniBaseNameOf(base, index(u"StartJinBaseName"));
    b.StopJinFileName = text(u"StopJinFileName");
    b.StopJinDir = text(u"StopJinDir");
    b.StopJinType = TypeNameOf(Get<QComboBox>(QStringLiteral("StopJinType")), types, m_shown.StopJinType);
    b.StopJinBaseName = index(u"StopJinBaseName") < 0 ? m_shown.StopJinBaseName
                                                      : MiniBaseNameOf(base, index(u"StopJinBaseName"));

    b.MaxSize = m_sizes[0]->Time();
    b.AddSize = m_sizes[1]->Time();
    b.MinSize = m_sizes[2]->Time();
    // Any id other than 1 or 2, -1 included, stores no filler source.
    const int music = m_music->checkedId();
    SetMusicSource(b, music == 1 ? TBlockSource::Folder : music == 2 ? TBlockSource::MiniBase : TBlockSource::None);
    b.MusicDir = text(u"MusicDir");
    b.MusicType = TypeNameOf(Get<QComboBox>(QStringLiteral("MusicType")), types, m_shown.MusicType);
    b.MusicBaseName = index(u"MusicBaseName") < 0 ? m_shown.MusicBaseName
                                                  : MiniBaseNameOf(base, index(u"MusicBaseName"));
    b.MusicMaxCount = number(u"MusicMaxCount");
    b.MusicUseTime = check(u"MusicUseTime");
    b.MusicTimeDelta = number(u"MusicTimeDelta");

    // The text of the selected item is stored, so the empty item saves an empty tariff name.
    b.Price = Get<QComboBox>(QStringLiteral("Price"))->currentText();

    b.DeleteBefore = check(u"DeleteBefore");
    b.DeleteAfter = check(u"DeleteAfter");
    b.DeleteAfter_Lists = check(u"DeleteAfter_Lists");
    b.UsePreload = check(u"UsePreload");
    b.PreloadTime = number(u"PreloadTime");
    b.StartLastFileOnStop = check(u"StartLastFileOnStop");
    b.DeleteListFilesOnStop = check(u"DeleteListFilesOnStop");
    return b;
}

void TBlockSetProp::updateVisibility()
{
    // Shows or hides one widget; names with no control are skipped.
    const auto show = [this](const char16_t *name, bool visible) {
        if (QWidget *w = Control(QString::fromUtf16(name)))
            w->setVisible(visible);
    };
    // A field laid out in a form row goes together with its caption.
    const auto showRow = [this](const QString &name, bool visible) {
        QWidget *w = Control(name);
        if (!w)
            return;
        // Every form layout is searched; the one holding the field hides its whole row, caption
        // included. A widget outside any form is hidden alone.
        for (QFormLayout *f : findChildren<QFormLayout *>()) {
            if (f->indexOf(w) >= 0) {
                f->setRowVisible(w, visible);
                return;
            }
        }
        w->setVisible(visible);
    };
    // The indexes are compared with the mode constants because they are the mode values.
    const int startMode = Get<QComboBox>(QStringLiteral("StartMode"))->currentIndex();
    const int stopMode = Get<QComboBox>(QStringLiteral("StopMode"))->currentIndex();
    show(u"StartCheckerPanel", startMode == smChecker);
    show(u"StartNoteGroup", startMode == smManual);
    // The option to split a running list of the same type is offered only in smQueue and
    // smStartPriority modes.
    show(u"StartSplitSameType", startMode == smQueue || startMode == smStartPriority);
    show(u"StopCheckerPanel", stopMode == stChecker);
    show(u"StopNoteGroup", stopMode == stManual);

    const bool anyTime = Get<QCheckBox>(QStringLiteral("BlockAnyTime"))->isChecked();
    // The start time row is hidden while "any time" is on; its value stays and is still saved.
    showRow(QStringLiteral("BlockTime"), !anyTime);

    for (bool start : {true, false}) {
        const QString p = start ? QStringLiteral("StartJin") : QStringLiteral("StopJin");
        // -1 when no button is checked, which matches no source and hides all four rows.
        const int source = (start ? m_startJin : m_stopJin)->checkedId();
        const bool file = source == int(TBlockSource::File);
        const bool folder = source == int(TBlockSource::Folder);
        showRow(p + QStringLiteral("FileNameRow"), file);
        showRow(p + QStringLiteral("DirRow"), folder);
        // The type row is shared by the file and folder sources.
        showRow(p + QStringLiteral("Type"), file || folder);
        showRow(p + QStringLiteral("BaseName"), source == int(TBlockSource::MiniBase));
    }
    const int music = m_music->checkedId();
    // Button 1 is the folder and button 2 the mini base, as in fill.
    showRow(QStringLiteral("MusicDirRow"), music == 1);
    showRow(QStringLiteral("MusicType"), music == 1);
    showRow(QStringLiteral("MusicBaseName"), music == 2);

    show(u"MusicTimeDeltaRow", Get<QCheckBox>(QStringLiteral("MusicUseTime"))->isChecked());
    show(u"PreloadRow", Get<QCheckBox>(QStringLiteral("UsePreload"))->isChecked());
    Control(QStringLiteral("ChkStopTime"))
        ->setEnabled(!Get<QCheckBox>(QStringLiteral("CheckerStopAfterLast"))->isChecked());
    show(u"DeleteAfter_Lists", Get<QCheckBox>(QStringLiteral("DeleteAfter"))->isChecked());
}

void TBlockSetProp::updateSummary()
{
    // Returns while the Stop page's controls are absent, since CurrentBlock reads every control by
    // name.
    if (!Control(QStringLiteral("StopMode")))
        return;
    // The summary is made from what the controls hold now, not from the block the dialog was
    // opened with.
    const TBlockRec b = CurrentBlock();
    const TBlockSummary s = BlockSummaryOf(b);
    // The methods read as their lists show them, in the program's language.
    const auto modeText = [this](const char16_t *list, int mode, const QString &fallback) {
        // itemText gives an empty string for an index outside the list, and the summary's own text
        // is used then.
        const QString shown = Get<QComboBox>(QString::fromUtf16(list))->itemText(mode);
        return shown.isEmpty() ? fallback : shown;
    };
    const QString startMethod = modeText(u"StartMode", b.StartMode, s.StartMethod);
    const QString stopMethod = modeText(u"StopMode", b.StopMode, s.StopMethod);
    const std::pair<const char16_t *, const QString *> lines[] = {
        {u"InfoStart", &s.Start},       {u"InfoAutoStart", &s.AutoStart},
        {u"InfoAutoDelete", &s.AutoDelete}, {u"InfoStartMode", &startMethod},
        {u"InfoStop", &s.Stop},         {u"InfoAutoStop", &s.AutoStop},
        {u"InfoAutoDeleteStop", &s.AutoDeleteStop}, {u"InfoStopMode", &stopMethod},
        {u"InfoPrice", &s.Price},
    };
    // Dimmed lines use the palette's dark colour, the others the normal text colour.
    const QColor shadow = palette().color(QPalette::Dark);
    for (const auto &[name, value] : lines) {
        auto *label = Get<QLabel>(QString::fromUtf16(name));
        label->setText(*value);
        const QString n = QString::fromUtf16(name);
        // Lines whose name holds "Stop" follow automatic stop and the rest follow automatic start;
        // the price is never dimmed. InfoAutoDeleteStop dims while UseStopTime is off,
        // InfoStartMode while AutoStart is off.
        const bool stopLine = n.contains(u"Stop");
        const bool off = n == u"InfoPrice" ? false : stopLine ? !b.UseStopTime : !b.AutoStart;
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, off ? shadow : palette().color(QPalette::WindowText));
        label->setPalette(pal);
    }
    // The title joins the base caption with the edited block, so it changes as day and time
    // change.
    setWindowTitle(BlockDialogCaption(m_caption, b));
}

// ---- Tariffs -----------------------------------------------------------------------

void TBlockSetProp::EditTariff()
{
    auto *box = Get<QComboBox>(QStringLiteral("Price"));
    const TPriceRecArray &prices = m_store.Lists().Prices;
    // Box index 0, the empty item, gives -1 and a new tariff; index 3 gives Prices[2].
    const qsizetype self = box->currentIndex() > 0 ? box->currentIndex() - 1 : -1;
    TPriceRec record;
    // The bound check also covers a list shorter than the box; then a fresh entry is edited
    // instead.
    if (self >= 0 && self < prices.size())
        record = prices.at(self);
    else
        InitEntry(record);
    // Only an existing tariff has an old name to compare the edited one with.
    const QString oldName = self >= 0 ? record.Description : QString();
    // When EditPrice returns false, nothing is stored and the box stays as it was.
    if (!EditPrice(this, record, prices, self))
        return;
    QString error;
    // A new or renamed tariff is added as a new entry, so after a rename the entry under the old
    // name stays as well; an unchanged name replaces the entry in place.
    const bool ok = self < 0 || record.Description != oldName
                        ? m_store.AddEntry(TListKind::Prices, record, &error)
                        : m_store.ReplaceEntry(TListKind::Prices, self, record, &error);
    // A failure is reported only when the store gave a message.
    if (!ok && !error.isEmpty())
        m_ui->Inform(error, TMessageKind::Error);
    // The box reselects by the record's name whether or not storing worked; a name the list lacks
    // ends on the empty item.
    fillTariffs(record.Description);
    updateSummary();
}

// ---- OK, placement -----------------------------------------------------------------

void TBlockSetProp::accept()
{
    // The edited block is read once; the same value is later kept in m_saved for EditBlock.
    const TBlockRec edited = CurrentBlock();
    // SaveEditedBlock works on a copy; the store itself is not written here, EditBlock writes the
    // list after the dialog closes.
    TBlockRecArray blocks = m_store.Schedule().Blocks;
    if (!SaveEditedBlock(blocks, m_source, edited, m_isNew, *m_ui))
        return; // declined: nothing changed, the dialog stays open
    // m_blocks and m_saved change only after SaveEditedBlock agreed, so a declined OK leaves both
    // as they were.
    m_blocks = blocks;
    m_saved = edited;
    QDialog::accept();
}

bool TBlockSetProp::KeepOpen() const
{
    return Get<QCheckBox>(QStringLiteral("KeepOpen"))->isChecked();
}

void TBlockSetProp::restoreState()
{
    // The defaults stand in for keys absent from the settings file.
    const TWindowValues values = ReadWindowValues(
        m_store.Files().ProgramSettings, kSection,
        {{QStringLiteral("Left"), 0}, {QStringLiteral("Top"), 0}, {QStringLiteral("KeepOpen.Checked"), false}});
    QHash<QString, QVariant> v;
    for (const auto &[key, value] : values)
        v.insert(key, value);
    // The position is applied only when both coordinates are present.
    if (v.contains(QStringLiteral("Left")) && v.contains(QStringLiteral("Top")))
        move(v.value(QStringLiteral("Left")).toInt(), v.value(QStringLiteral("Top")).toInt());
    Get<QCheckBox>(QStringLiteral("KeepOpen"))->setChecked(v.value(QStringLiteral("KeepOpen.Checked")).toBool());
}

void TBlockSetProp::storeState()
{
    // Runs from done, so the position and "keep open" choice are saved on OK and on Cancel alike.
    WriteWindowValues(m_store.Files().ProgramSettings, kSection,
                      {{QStringLiteral("Left"), pos().x()},
                       {QStringLiteral("Top"), pos().y()},
                       {QStringLiteral("KeepOpen.Checked"), KeepOpen()}});
}

void TBlockSetProp::showEvent(QShowEvent *event)
{
    // The lists may have been translated just now: the summary reads from them.
    updateSummary();
    QDialog::showEvent(event);
}

void TBlockSetProp::done(int result)
{
    // accept and reject both end in done, so storing here covers every way the dialog closes.
    storeState();
    QDialog::done(result);
}

bool EditBlock(QWidget *parent, TBaseStore &store, const TBlockRec &block, bool isNew, TUserInteraction *ui,
               TBlockRec *saved)
{
    // Turns true after the first round whose blocks reached the store.
    bool changed = false;
    TBlockRec current = block;
    bool creating = isNew;
    for (;;) {
        // Each round builds a fresh dialog from the block last saved.
        TBlockSetProp dialog(store, current, creating, ui, parent);
        // Cancel ends the loop; the result still says whether an earlier round saved.
        if (dialog.exec() != QDialog::Accepted)
            return changed;
        QString error;
        // Blocks() holds the list prepared in accept; only here is it written to the store.
        if (!store.ReplaceBlocks(dialog.Blocks(), &error)) {
            // The fallback is built every time but used only when the caller gave no interaction.
            TDialogInteraction fallback(parent);
            (ui ? *ui : static_cast<TUserInteraction &>(fallback)).Inform(error, TMessageKind::Error);
            return changed;
        }
        changed = true;
        // The accepted block becomes the starting point for the next round and is passed back
        // through saved.
        current = dialog.Saved();
        if (saved)
            *saved = current;
        // Without "keep open" the first successful save ends the editing.
        if (!dialog.KeepOpen())
            return true;
        // Later rounds edit the saved block as an existing one, so another OK changes it instead
        // of adding a second block.
        creating = false;
    }
}

} // namespace spotrel
