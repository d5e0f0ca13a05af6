// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/fileprops/fileprops.h"

#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/windowstate.h"
#include "playlists/fadetypes.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/formrows.h"
#include "ui/common/timepicker.h"
#include "ui/refdialogs/refdialogs.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace spotrel {

namespace {

constexpr double kDay = 86400.0;

// Buttons are kept from becoming auto-default, so Enter in an edit field goes to the dialog's
// default button and not to the nearest push button. The caption also becomes the accessible name.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    return b;
}

// QLineEdit takes its length limit as an int, so the qsizetype limit is narrowed here.
QLineEdit *MakeEdit(QWidget *parent, const QString &name, qsizetype maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(int(maxLength));
    return e;
}

// Makes a seconds box with tenths, from 0 to max. Keyboard tracking is off, so valueChanged fires
// only when an edit finishes or an arrow steps, not on every typed digit. This matters because
// each change runs settingsEdited and rewrites every box.
QDoubleSpinBox *MakeSeconds(QWidget *parent, const QString &name, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(0, max);
    s->setSingleStep(0.1);
    s->setKeyboardTracking(false);
    return s;
}

// The tag groups' controls are named after the group.
QString GroupName(TTagGroup group)
{
    // Gives the suffix used in the object names of the load, save and clear buttons, e.g. Marks
    // gives "LoadMarksBtn". A value outside the switch gives an empty suffix.
    switch (group) {
    case TTagGroup::Marks: return QStringLiteral("Marks");
    case TTagGroup::Settings: return QStringLiteral("Settings");
    case TTagGroup::Info: return QStringLiteral("Info");
    }
    return QString();
}

// One settings spin box: the field it edits, its object name, its label, and whether it holds a
// percentage (range 0–1000) rather than seconds (range 0–3600).
struct TFieldRow
{
    TSettingsField field;
    const char16_t *name;
    const char16_t *caption;
    bool percent;
};

// Only the loop in buildPlaybackPage creates the spin boxes, and it walks this table. So every
// field that group() or the auto-fade page places must be listed here. fillSettings and
// gatherSettings also visit the fields in this order.
constexpr TFieldRow kFieldRows[] = {
    {TSettingsField::Volume, u"Volume", u"Громкость (%)", true},
    {TSettingsField::InStart, u"InStart", u"Начало", false},
    {TSettingsField::InLength, u"InLength", u"Длительность", false},
    {TSettingsField::InVolume, u"InVolume", u"Громкость (%)", true},
    {TSettingsField::OutStart, u"OutStart", u"Начало (до конца)", false},
    {TSettingsField::OutLength, u"OutLength", u"Длительность", false},
    {TSettingsField::OutVolume, u"OutVolume", u"Громкость (%)", true},
    {TSettingsField::Mix, u"Mix", u"Начало микса", false},
    {TSettingsField::StopLength, u"StopLength", u"Длительность", false},
    {TSettingsField::StopVolume, u"StopVolume", u"Громкость (%)", true},
    {TSettingsField::StopMix, u"StopMix", u"Начало микса", false},
    {TSettingsField::AFadeStart, u"AFadeStart", u"Время включения до конца файла в секундах", false},
    {TSettingsField::AFadeVolume, u"AFadeVolume", u"Порог чувствительности в % от максимального уровня", true},
    {TSettingsField::AFadeDelay, u"AFadeDelay", u"Время срабатывания * 100 мсек", false},
};

// Linear lookup by field. A field missing from the table falls back to the first row, so it would
// get the Volume caption and name.
const TFieldRow &SpecOf(TSettingsField field)
{
    for (const TFieldRow &row : kFieldRows)
        if (row.field == field)
            return row;
    return kFieldRows[0];
}

} // namespace

// ---- The fade pictures ------------------------------------------------------------

TFadePicture::TFadePicture(TKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setMinimumSize(120, 48);
    setAccessibleName(kind == TKind::In ? QStringLiteral("Начальный фейд")
                      : kind == TKind::Out ? QStringLiteral("Конечный фейд")
                                           : QStringLiteral("Принудительный фейд"));
}

void TFadePicture::SetSettings(const TFileSettings &settings)
{
    m_settings = settings;
    update();
}

QSize TFadePicture::sizeHint() const
{
    return {140, 56};
}

// A level over time: the fade runs from its start level to its end level over its
// length; the horizontal scale is the longest time shown plus a margin.
void TFadePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(r);
    const TFileSettings &s = m_settings;
    // The vertical scale tops out at the larger of 100% and the file's volume, so a volume above
    // 100 still fits. E.g. Volume 150 gives top 150, and a level of 75 is drawn at half height.
    const double top = std::max({100.0, double(s.Volume), 1.0});
    // Maps a level to a y position. Levels are clamped to the frame, so a negative level sits on
    // the bottom edge.
    const auto y = [&](double level) { return r.bottom() - r.height() * std::clamp(level / top, 0.0, 1.0); };
    QPainterPath path;
    switch (m_kind) {
    case TKind::In: {
        // Time runs left to right over span = 1.25 × (InStart + InLength), at least 1. E.g.
        // InStart 2 and InLength 6 give span 10: InVolume is held until 20% of the width, then
        // ramps up to Volume at 80%.
        const double span = std::max(1.0, double(s.InStart + s.InLength) * 1.25);
        const auto x = [&](double t) { return r.left() + r.width() * t / span; };
        path.moveTo(x(0), y(s.InVolume));
        path.lineTo(x(s.InStart), y(s.InVolume));
        path.lineTo(x(s.InStart + s.InLength), y(s.Volume));
        path.lineTo(r.right(), y(s.Volume));
        break;
    }
    case TKind::Out: {
        // Time is counted back from the file's end and drawn right to left, with the span covering
        // both OutStart and Mix. E.g. OutStart 8 and Mix 4 give span 10: Volume holds until x at
        // 20% of the width, then falls to OutVolume over OutLength.
        const double span = std::max({1.0, double(s.OutStart) * 1.25, double(s.Mix) * 1.25});
        const auto x = [&](double before) { return r.right() - r.width() * before / span; };
        path.moveTo(r.left(), y(s.Volume));
        path.lineTo(x(s.OutStart), y(s.Volume));
        path.lineTo(x(s.OutStart - s.OutLength), y(s.OutVolume));
        path.lineTo(r.right(), y(s.OutVolume));
        // The mix point is drawn as a dashed green line only when Mix is above zero. The pen is
        // reset before the curve is drawn.
        if (s.Mix > 0) {
            p.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
            p.drawLine(QPointF(x(s.Mix), r.top()), QPointF(x(s.Mix), r.bottom()));
        }
        break;
    }
    case TKind::Stop: {
        // Starts at Volume on the left and reaches StopVolume after StopLength, over span = 1.25 ×
        // StopLength. E.g. StopLength 4 gives span 5, so the ramp ends at 80% of the width.
        const double span = std::max(1.0, double(s.StopLength) * 1.25);
        const auto x = [&](double t) { return r.left() + r.width() * t / span; };
        path.moveTo(r.left(), y(s.Volume));
        path.lineTo(x(s.StopLength), y(s.StopVolume));
        path.lineTo(r.right(), y(s.StopVolume));
        if (s.StopMix > 0) {
            p.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
            p.drawLine(QPointF(x(s.StopMix), r.top()), QPointF(x(s.StopMix), r.bottom()));
        }
        break;
    }
    }
    // The curve is drawn last with its own pen, so it lies over the mix marker.
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawPath(path);
}

// ---- The dialog ---------------------------------------------------------------------

TFileProperty::TFileProperty(const TFileItem &entry, const TFileArray &types, QWidget *parent, TUserInteraction *ui)
    : QDialog(parent), m_mode(mdEntry), m_types(types), m_ui(ui)
{
    // OpenEntry reads m_types, which the member initialisers have already set. fill must come
    // after build because it writes into the widgets that build creates.
    m_record = OpenEntry(m_types, entry);
    build();
    fill(m_record);
}

TFileProperty::TFileProperty(const TFileItem &type, bool isDefault, QWidget *parent, TUserInteraction *ui)
    : QDialog(parent), m_mode(mdFadeType), m_isDefault(isDefault), m_ui(ui)
{
    m_record = type;
    // A fade type is shown as given, except that its settings are first made consistent with no
    // field preferred.
    KeepSettingsConsistent(m_record.Settings, std::nullopt);
    build();
    fill(m_record);
}

TFileProperty::~TFileProperty() = default;

void TFileProperty::build()
{
    // Without a given interaction, the dialog creates its own. m_ownUi keeps it alive for the
    // dialog's lifetime, and m_ui always points at whichever one is in use.
    if (!m_ui) {
        m_ownUi = std::make_unique<TDialogInteraction>(this);
        m_ui = m_ownUi.get();
    }
    setObjectName(QStringLiteral("FileProperty"));
    setWindowTitle(QStringLiteral("Свойства"));
    setModal(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->setAccessibleName(QStringLiteral("Страницы"));
    // Only entry mode has the file and info pages. In fade-type mode the playback page is the only
    // tab, so m_pages->widget(1) is the info page only in entry mode.
    if (m_mode == mdEntry) {
        m_pages->addTab(buildFilePage(), QStringLiteral("Свойства файла"));
        m_pages->addTab(buildInfoPage(), QStringLiteral("Информация"));
    }
    m_pages->addTab(buildPlaybackPage(), QStringLiteral("Воспроизведение"));

    // Hidden in fade-type mode; Listen also returns at once there.
    m_listen = MakeButton(this, QStringLiteral("ListenBtn"), QStringLiteral("Подслушка"));
    connect(m_listen, &QPushButton::clicked, this, &TFileProperty::Listen);
    m_listen->setVisible(m_mode == mdEntry);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_listen);
    bottom->addStretch(1);
    bottom->addWidget(OkCancelButtons(this, QStringLiteral("ОК")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
}

QWidget *TFileProperty::buildFilePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("FilePage"));
    auto *form = new QFormLayout;

    m_path = MakeEdit(page, QStringLiteral("Path"), kFilePathMax);
    m_path->setMinimumWidth(360);
    QPushButton *browse = MakeButton(page, QStringLiteral("PathBtn"), QStringLiteral("..."));
    browse->setAccessibleName(QStringLiteral("Выбрать файл"));
    // Choosing a file through the dialog also replaces the title and time via FileChosen. Typing a
    // path only refreshes the tag buttons.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, Translate(u"File"), m_path->text(),
                                                          AudioFileFilter());
        if (file.isEmpty())
            return;
        m_path->setText(file);
        FileChosen(file);
    });
    // Ignored while fill sets the path, because fill refreshes the tag buttons itself once
    // everything is loaded.
    connect(m_path, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            refreshTagButtons();
    });
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto *pathBox = new QWidget(page);
    pathBox->setLayout(pathRow);
    pathRow->setContentsMargins(0, 0, 0, 0);
    AddLabelledRow(form, QStringLiteral("Файл"), pathBox, QStringLiteral("PathRow"));
    m_path->setAccessibleName(QStringLiteral("Файл"));

    m_title = MakeEdit(page, QStringLiteral("Title"), kFileTitleMax);
    AddLabelledRow(form, QStringLiteral("Название"), m_title, QStringLiteral("Title"));

    m_markMode = new QComboBox(page);
    // Item order maps the combo index to the entry's mark mode 0–3, which fill and CurrentValues
    // rely on.
    for (const char16_t *key : {u"No", u"Cycle", u"Stop", u"Lock"})
        m_markMode->addItem(Translate(key));
    AddLabelledRow(form, QStringLiteral("Метка"), m_markMode, QStringLiteral("Mode"));

    m_time = new TSPFullTimePicker(page);
    QPushButton *refresh = MakeButton(page, QStringLiteral("RefreshTimeBtn"), QStringLiteral("Обновить время"));
    connect(refresh, &QPushButton::clicked, this, &TFileProperty::RefreshTime);
    auto *timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->addWidget(m_time);
    timeRow->addWidget(refresh);
    timeRow->addStretch(1);
    auto *timeBox = new QWidget(page);
    timeBox->setLayout(timeRow);
    AddLabelledRow(form, QStringLiteral("Длительность"), timeBox, QStringLiteral("TimeRow"));
    m_time->setObjectName(QStringLiteral("Time"));
    m_time->setAccessibleName(QStringLiteral("Длительность"));

    m_cdLabel = MakeEdit(page, QStringLiteral("CDLabel"), kFileCDLabelMax);
    AddLabelledRow(form, QStringLiteral("Метка CD, MD ..."), m_cdLabel, QStringLiteral("CDLabel"));

    m_txtFile = MakeEdit(page, QStringLiteral("TxtFile"), kFilePathMax);
    QPushButton *txtBrowse = MakeButton(page, QStringLiteral("TxtFileBtn"), QStringLiteral("..."));
    txtBrowse->setAccessibleName(QStringLiteral("Выбрать текстовый файл"));
    connect(txtBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, Translate(u"TextFileDialog"),
                                                          m_txtFile->text(), TextFileFilter());
        if (!file.isEmpty())
            m_txtFile->setText(file);
    });
    QPushButton *view = MakeButton(page, QStringLiteral("ViewTxtBtn"), QStringLiteral("Просмотр"));
    connect(view, &QPushButton::clicked, this, &TFileProperty::ViewText);
    auto *txtRow = new QHBoxLayout;
    txtRow->setContentsMargins(0, 0, 0, 0);
    txtRow->addWidget(m_txtFile, 1);
    txtRow->addWidget(txtBrowse);
    txtRow->addWidget(view);
    auto *txtBox = new QWidget(page);
    txtBox->setLayout(txtRow);
    AddLabelledRow(form, QStringLiteral("Текстовый файл"), txtBox, QStringLiteral("TxtFileRow"));
    m_txtFile->setAccessibleName(QStringLiteral("Текстовый файл"));

    m_useTime = new QCheckBox(QStringLiteral("При проигрывании использовать указанную в свойствах длительность"), page);
    m_useTime->setObjectName(QStringLiteral("UseTime"));
    m_useTime->setAccessibleName(m_useTime->text());

    auto *marks = new QGroupBox(QStringLiteral("Метки"), page);
    marks->setObjectName(QStringLiteral("MarksGroup"));
    auto *marksForm = new QFormLayout;
    // Intro and Outro accept up to a day (86400 seconds), in tenths.
    m_intro = MakeSeconds(marks, QStringLiteral("Intro"), 86400);
    m_outro = MakeSeconds(marks, QStringLiteral("Outro"), 86400);
    AddLabelledRow(marksForm, QStringLiteral("Intro"), m_intro, QStringLiteral("Intro"));
    AddLabelledRow(marksForm, QStringLiteral("Outro"), m_outro, QStringLiteral("Outro"));
    auto *marksLayout = new QHBoxLayout(marks);
    marksLayout->addLayout(marksForm);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_useTime);
    layout->addWidget(marks);
    layout->addStretch(1);

    // The three file buttons of the marks are made with those of the other groups.
    return page;
}

QWidget *TFileProperty::buildInfoPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("InfoPage"));
    auto *form = new QFormLayout;
    // The order must match the text fields used by fill and CurrentValues (Artist, Song, Album,
    // Year, Style). The loop runs to m_tagTexts.size(), so this array needs at least that many
    // pairs.
    const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"Artist", u"Исполнитель"}, {u"Song", u"Песня"}, {u"Album", u"Альбом"},
        {u"Year", u"Год"}, {u"Style", u"Стиль (Жанр)"},
    };
    for (size_t i = 0; i < m_tagTexts.size(); ++i) {
        m_tagTexts[i] = MakeEdit(page, QString::fromUtf16(fields[i].first), kFileTagTextMax);
        AddLabelledRow(form, QString::fromUtf16(fields[i].second), m_tagTexts[i], QString::fromUtf16(fields[i].first));
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QWidget *TFileProperty::buildPlaybackPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PlaybackPage"));
    auto *layout = new QVBoxLayout(page);

    if (m_mode == mdEntry) {
        auto *typeForm = new QFormLayout;
        m_fadeType = new QComboBox(page);
        m_fadeType->addItems(FadeTypeChoices(m_types));
        AddLabelledRow(typeForm, QStringLiteral("Тип фейда"), m_fadeType, QStringLiteral("FadeType"));
        // A choice made by the user applies that fade type through fadeTypeChosen. Index changes
        // made by fill are ignored.
        connect(m_fadeType, &QComboBox::currentIndexChanged, this, [this](int choice) {
            if (!m_filling)
                fadeTypeChosen(choice);
        });
        layout->addLayout(typeForm);
    } else {
        auto *nameRow = new QHBoxLayout;
        m_typeName = MakeEdit(page, QStringLiteral("TypeName"), kFilePropTypeMax);
        m_typeName->setAccessibleName(QStringLiteral("Название типа"));
        // The swatch starts with the record's colour. After a click, showTypeName tints the name
        // field with the swatch's colour.
        m_color = new TColorSwatch(m_record.FilePropColor, page);
        m_color->setObjectName(QStringLiteral("ColorBtn"));
        m_color->setText(QStringLiteral("Цвет фона"));
        m_color->setFixedSize(110, 24);
        m_color->setAccessibleName(QStringLiteral("Цвет фона"));
        connect(m_color, &QPushButton::clicked, this, &TFileProperty::showTypeName);
        nameRow->addWidget(m_typeName, 1);
        nameRow->addWidget(m_color);
        layout->addLayout(nameRow);
    }

    m_useFileSettings = new QCheckBox(QStringLiteral("Использовать настройки из файла (только MP3)"), page);
    m_useFileSettings->setObjectName(QStringLiteral("UseFileSettings"));
    m_useFileSettings->setAccessibleName(m_useFileSettings->text());
    // In entry mode, toggling this box puts the fade type back to its first choice, which the code
    // elsewhere treats as the entry's own values. Signals are blocked so fadeTypeChosen does not
    // run and overwrite the boxes.
    connect(m_useFileSettings, &QCheckBox::toggled, this, [this] {
        if (!m_filling && m_mode == mdEntry) {
            const QSignalBlocker block(m_fadeType);
            m_fadeType->setCurrentIndex(0);
        }
    });
    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(m_useFileSettings, 1);
    auto *settingsButtons = new QHBoxLayout;
    settingsRow->addLayout(settingsButtons);
    QPushButton *reset = MakeButton(page, QStringLiteral("ResetSettingsBtn"), QStringLiteral("Обнулить настройки"));
    connect(reset, &QPushButton::clicked, this, &TFileProperty::ResetSettings);
    settingsRow->addWidget(reset);
    layout->addLayout(settingsRow);

    // Creates every settings box, indexed by its field. Each edit calls settingsEdited with that
    // field, so KeepSettingsConsistent knows which value the user just set and should keep.
    for (const TFieldRow &row : kFieldRows) {
        QDoubleSpinBox *box = MakeSeconds(page, QString::fromUtf16(row.name), row.percent ? 1000 : 3600);
        box->setAccessibleName(QString::fromUtf16(row.caption));
        m_boxes[size_t(row.field)] = box;
        const TSettingsField field = row.field;
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, field] {
            if (!m_filling)
                settingsEdited(field);
        });
    }

    auto *inner = new QTabWidget(page);
    inner->setObjectName(QStringLiteral("SettingsPages"));
    inner->setAccessibleName(QStringLiteral("Настройки"));

    auto *main = new QWidget;
    main->setObjectName(QStringLiteral("MainSettingsPage"));
    auto *mainLayout = new QVBoxLayout(main);
    auto *volumeForm = new QFormLayout;
    AddLabelledRow(volumeForm, QStringLiteral("Громкость (%)"), m_boxes[size_t(TSettingsField::Volume)],
                   QStringLiteral("Volume"));
    mainLayout->addLayout(volumeForm);
    auto *groups = new QHBoxLayout;
    // Places existing boxes in a group box together with a fade picture. The picture is stored at
    // pictureIndex so refreshPictures can reach it.
    const auto group = [&](const QString &caption, const QString &name, std::initializer_list<TSettingsField> fields,
                           TFadePicture::TKind kind, size_t pictureIndex) {
        auto *g = new QGroupBox(caption, main);
        g->setObjectName(name);
        auto *v = new QVBoxLayout(g);
        auto *f = new QFormLayout;
        for (TSettingsField field : fields)
            AddLabelledRow(f, QString::fromUtf16(SpecOf(field).caption), m_boxes[size_t(field)],
                           QString::fromUtf16(SpecOf(field).name));
        v->addLayout(f);
        m_pictures[pictureIndex] = new TFadePicture(kind, g);
        m_pictures[pictureIndex]->setObjectName(name + QStringLiteral("Picture"));
        v->addWidget(m_pictures[pictureIndex]);
        groups->addWidget(g);
    };
    group(QStringLiteral("Начальный фейд"), QStringLiteral("InFadeGroup"),
          {TSettingsField::InStart, TSettingsField::InLength, TSettingsField::InVolume}, TFadePicture::TKind::In, 0);
    group(QStringLiteral("Конечный фейд"), QStringLiteral("OutFadeGroup"),
          {TSettingsField::OutStart, TSettingsField::OutLength, TSettingsField::OutVolume, TSettingsField::Mix},
          TFadePicture::TKind::Out, 1);
    group(QStringLiteral("Принудительный фейд"), QStringLiteral("StopFadeGroup"),
          {TSettingsField::StopLength, TSettingsField::StopVolume, TSettingsField::StopMix}, TFadePicture::TKind::Stop,
          2);
    mainLayout->addLayout(groups);
    mainLayout->addStretch(1);
    inner->addTab(main, QStringLiteral("Основные настройки"));

    auto *autoPage = new QWidget;
    autoPage->setObjectName(QStringLiteral("AutoFadePage"));
    auto *autoLayout = new QVBoxLayout(autoPage);
    m_autoFade = new QCheckBox(QStringLiteral("Включить систему определения тишины (автофейд)"), autoPage);
    m_autoFade->setObjectName(QStringLiteral("AutoFade"));
    m_autoFade->setAccessibleName(m_autoFade->text());
    connect(m_autoFade, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            autoFadeSwitched(on);
    });
    autoLayout->addWidget(m_autoFade);
    m_autoFadeValues = new QWidget(autoPage);
    m_autoFadeValues->setObjectName(QStringLiteral("AutoFadeValues"));
    auto *autoForm = new QFormLayout(m_autoFadeValues);
    for (TSettingsField field : {TSettingsField::AFadeStart, TSettingsField::AFadeVolume, TSettingsField::AFadeDelay})
        AddLabelledRow(autoForm, QString::fromUtf16(SpecOf(field).caption), m_boxes[size_t(field)],
                       QString::fromUtf16(SpecOf(field).name));
    autoLayout->addWidget(m_autoFadeValues);
    autoLayout->addStretch(1);
    inner->addTab(autoPage, QStringLiteral("Авто фейд"));
    layout->addWidget(inner, 1);

    // The three file buttons of each group.
    const auto makeGroupButtons = [this](TTagGroup g, QBoxLayout *into, QWidget *owner) {
        const QString base = GroupName(g);
        const QString captions[] = {QStringLiteral("Загрузить из файла"), QStringLiteral("Сохранить в файле"),
                                    QStringLiteral("Удалить информацию из файла")};
        const QString names[] = {QStringLiteral("Load"), QStringLiteral("Save"), QStringLiteral("Clear")};
        for (int i = 0; i < 3; ++i) {
            QPushButton *b = MakeButton(owner, names[i] + base + QStringLiteral("Btn"), captions[i]);
            connect(b, &QPushButton::clicked, this, [this, g, i] { TagAction(g, i); });
            m_tagButtons[size_t(g)][size_t(i)] = b;
            into->addWidget(b);
        }
    };
    // Tag buttons exist only in entry mode, so refreshTagButtons and TagAction must not run in
    // fade-type mode. The marks buttons go beside the marks form, and the info buttons go in a row
    // inserted just after the info page's form.
    if (m_mode == mdEntry) {
        makeGroupButtons(TTagGroup::Settings, settingsButtons, page);
        if (auto *marks = findChild<QGroupBox *>(QStringLiteral("MarksGroup"))) {
            auto *col = new QVBoxLayout;
            static_cast<QBoxLayout *>(marks->layout())->addLayout(col);
            makeGroupButtons(TTagGroup::Marks, col, marks);
        }
        if (auto *info = m_pages->widget(1)) {
            auto *row = new QHBoxLayout;
            static_cast<QBoxLayout *>(info->layout())->insertLayout(1, row);
            makeGroupButtons(TTagGroup::Info, row, info);
        }
    }
    return page;
}

void TFileProperty::fill(const TFileItem &v)
{
    // Set so that widget signals caused by loading the values do not feed back into the record.
    m_filling = true;
    if (m_mode == mdEntry) {
        m_path->setText(v.Path);
        m_title->setText(v.Title);
        // The mode is clamped to the four items of the mark combo.
        m_markMode->setCurrentIndex(std::clamp(int(v.Mode), 0, 3));
        m_time->SetTime(v.Time);
        m_cdLabel->setText(v.CDLabel);
        m_txtFile->setText(v.TxtFile);
        m_useTime->setChecked(v.UseTime);
        m_intro->setValue(v.Intro);
        m_outro->setValue(v.Outro);
        const QString *texts[] = {&v.Artist, &v.Song, &v.Album, &v.Year, &v.Style};
        for (size_t i = 0; i < m_tagTexts.size(); ++i)
            m_tagTexts[i]->setText(*texts[i]);
        m_fadeType->setCurrentIndex(FadeTypeChoiceOf(m_types, v.FilePropType));
    } else {
        m_typeName->setText(FadeTypeDisplayName(v, m_isDefault));
        m_typeName->setReadOnly(!FadeTypeNameEditable(v, m_isDefault));
        m_color->SetColor(v.FilePropColor);
        showTypeName();
    }
    // Released before fillSettings, which sets its own guard and restores the previous value. The
    // settings boxes therefore load silently too.
    m_filling = false;
    fillSettings(v.Settings);
    if (m_mode == mdEntry)
        refreshTagButtons();
}

void TFileProperty::fillSettings(const TFileSettings &s)
{
    // The previous value is kept and restored, so a call from inside another guarded step leaves
    // the guard as it found it.
    const bool was = m_filling;
    m_filling = true;
    m_useFileSettings->setChecked(s.UseFileSettings);
    for (const TFieldRow &row : kFieldRows)
        m_boxes[size_t(row.field)]->setValue(SettingsValue(s, row.field));
    m_autoFade->setChecked(s.AutoFade);
    // The auto-fade values are shown only while auto fade is on.
    m_autoFadeValues->setVisible(s.AutoFade);
    m_filling = was;
    refreshPictures();
}

TFileSettings TFileProperty::gatherSettings() const
{
    // Starts from the record's settings, so any field without a box keeps its stored value.
    TFileSettings s = m_record.Settings;
    s.UseFileSettings = m_useFileSettings->isChecked();
    for (const TFieldRow &row : kFieldRows)
        SettingsValue(s, row.field) = float(m_boxes[size_t(row.field)]->value());
    s.AutoFade = m_autoFade->isChecked();
    return s;
}

TFileItem TFileProperty::CurrentValues() const
{
    // In fade-type mode only the settings are read from the controls. The name and colour are
    // applied in accept.
    TFileItem v = m_record;
    if (m_mode == mdEntry) {
        v.Path = m_path->text().trimmed();
        v.Title = m_title->text();
        // An index of −1 (nothing chosen) becomes mode 0.
        v.Mode = quint8(std::max(0, m_markMode->currentIndex()));
        v.Time = m_time->Time();
        v.CDLabel = m_cdLabel->text();
        v.TxtFile = m_txtFile->text().trimmed();
        v.UseTime = m_useTime->isChecked();
        v.Intro = float(m_intro->value());
        v.Outro = float(m_outro->value());
        QString *texts[] = {&v.Artist, &v.Song, &v.Album, &v.Year, &v.Style};
        for (size_t i = 0; i < m_tagTexts.size(); ++i)
            *texts[i] = m_tagTexts[i]->text().trimmed();
        v.FilePropType = FadeTypeNameOf(m_types, m_fadeType->currentIndex());
    }
    v.Settings = gatherSettings();
    return v;
}

void TFileProperty::settingsEdited(TSettingsField field)
{
    // Reads all boxes, lets KeepSettingsConsistent adjust the other fields around the edited one,
    // then writes the result back with signals muted. Editing by hand makes the values the entry's
    // own, so the fade type drops to its first choice.
    TFileSettings s = gatherSettings();
    KeepSettingsConsistent(s, field);
    m_record.Settings = s;
    fillSettings(s);
    if (m_mode == mdEntry) {
        const QSignalBlocker block(m_fadeType);
        m_fadeType->setCurrentIndex(0);
    }
}

void TFileProperty::fadeTypeChosen(int choice)
{
    // Builds from CurrentValues, so unsaved edits on the other pages survive the change. fill sets
    // the combo from the record's type name, so the user's choice is set again afterwards with
    // signals blocked.
    m_record = ChooseFadeType(m_types, CurrentValues(), choice);
    fill(m_record);
    const QSignalBlocker block(m_fadeType);
    m_fadeType->setCurrentIndex(choice);
}

void TFileProperty::autoFadeSwitched(bool on)
{
    TFileSettings s = gatherSettings();
    // SwitchAutoFade applies on or off to the settings read from the boxes. The result then
    // follows the same path as a hand edit.
    SwitchAutoFade(s, on);
    m_record.Settings = s;
    fillSettings(s);
    if (m_mode == mdEntry) {
        const QSignalBlocker block(m_fadeType);
        m_fadeType->setCurrentIndex(0);
    }
}

void TFileProperty::ResetSettings()
{
    TFileSettings s = gatherSettings();
    // Resets the values through ResetSettingsValues. As with a hand edit, the fade type drops to
    // the entry's own.
    ResetSettingsValues(s);
    m_record.Settings = s;
    fillSettings(s);
    if (m_mode == mdEntry) {
        const QSignalBlocker block(m_fadeType);
        m_fadeType->setCurrentIndex(0);
    }
}

void TFileProperty::refreshPictures()
{
    // The pictures are drawn from the boxes as they stand, not from m_record.
    const TFileSettings s = gatherSettings();
    for (TFadePicture *p : m_pictures)
        if (p)
            p->SetSettings(s);
}

void TFileProperty::refreshTagButtons()
{
    if (m_mode != mdEntry)
        return;
    // Load (0) and Clear (2) are enabled only when the file at the typed path holds that group.
    // Save (1) is always enabled.
    const QString file = m_path->text().trimmed();
    for (TTagGroup g : {TTagGroup::Marks, TTagGroup::Settings, TTagGroup::Info}) {
        const bool present = TagGroupPresent(file, g);
        m_tagButtons[size_t(g)][0]->setEnabled(present);
        m_tagButtons[size_t(g)][2]->setEnabled(present);
    }
}

void TFileProperty::showTypeName()
{
    // Both widgets exist only in fade-type mode; in entry mode this does nothing.
    if (!m_typeName || !m_color)
        return;
    QPalette pal = m_typeName->palette();
    pal.setColor(QPalette::Base, ScreenColor(m_color->Color()));
    m_typeName->setPalette(pal);
}

QPushButton *TFileProperty::TagButton(TTagGroup group, int which) const
{
    // The index is clamped to 0–2, so any other value gives Load or Clear.
    return m_tagButtons[size_t(group)][size_t(std::clamp(which, 0, 2))];
}

QWidget *TFileProperty::Control(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

void TFileProperty::inform(const QString &text)
{
    m_ui->Inform(text, TMessageKind::Error);
}

void TFileProperty::TagAction(TTagGroup group, int which)
{
    const QString file = m_path->text().trimmed();
    // Reads all current values first, so loading one group keeps the unsaved edits of the others.
    TFileItem values = CurrentValues();
    QString error;
    switch (which) {
    case 0:
        if (LoadTagGroup(file, group, values)) {
            m_record = values;
            // A loaded settings group refreshes only the playback controls and marks the values as
            // the entry's own. Any other group reloads every control from the record.
            if (group == TTagGroup::Settings) {
                KeepSettingsConsistent(m_record.Settings, std::nullopt);
                fillSettings(m_record.Settings);
                const QSignalBlocker block(m_fadeType);
                m_fadeType->setCurrentIndex(0); // the file's values are the entry's own now
            } else {
                fill(m_record);
            }
        }
        break;
    case 1:
        if (!SaveTagGroup(file, group, values, &error))
            inform(error);
        break;
    default:
        if (!RemoveTagGroup(file, group, &error))
            inform(error);
        break;
    }
    // Refreshed after every action, because save and clear change what the file holds.
    refreshTagButtons();
}

void TFileProperty::FileChosen(const QString &path)
{
    // The title and time are taken from the chosen file, replacing whatever was typed before.
    const TChosenFile chosen = DescribeChosenFile(path);
    m_title->setText(chosen.Title);
    m_time->SetTime(chosen.Time);
    refreshTagButtons();
}

void TFileProperty::RefreshTime()
{
    m_time->SetTime(DescribeChosenFile(m_path->text().trimmed()).Time);
}

void TFileProperty::ViewText()
{
    const QString file = m_txtFile->text().trimmed();
    // Does nothing, and shows no message, when the path is empty or does not name a file.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    ShowAnnouncerText(this, file, false);
}

void TFileProperty::Listen()
{
    if (m_mode != mdEntry)
        return;
    // The preview gets the current, unsaved values of the dialog.
    OpenPreview(CurrentValues(), false, this, this, m_ui);
}

TFileSettings TFileProperty::PreviewSettings() const
{
    return gatherSettings();
}

void TFileProperty::SetPreviewField(TMarkField field, double seconds)
{
    // Negative times become 0. Setting a settings box here runs settingsEdited exactly as typing
    // into it would.
    const float value = float(std::max(0.0, seconds));
    switch (field) {
    case TMarkField::Intro:
        m_intro->setValue(value);
        return;
    case TMarkField::Outro:
        m_outro->setValue(value);
        return;
    case TMarkField::InStart: m_boxes[size_t(TSettingsField::InStart)]->setValue(value); return;
    // The in-fade end is written into the InLength box as given.
    case TMarkField::InEnd: m_boxes[size_t(TSettingsField::InLength)]->setValue(value); return;
    case TMarkField::OutStart: m_boxes[size_t(TSettingsField::OutStart)]->setValue(value); return;
    case TMarkField::OutEnd: m_boxes[size_t(TSettingsField::OutLength)]->setValue(value); return;
    case TMarkField::Mix: m_boxes[size_t(TSettingsField::Mix)]->setValue(value); return;
    }
}

void TFileProperty::accept()
{
    const TFileItem values = CurrentValues();
    // An entry is saved with the chosen fade type's index. A fade type is saved with the swatch
    // colour and the typed name. Record gives the result after the dialog is accepted.
    if (m_mode == mdEntry)
        m_record = SaveEntry(m_types, values, m_fadeType->currentIndex());
    else
        m_record = SaveFadeType(m_record, values, m_color->Color(), m_typeName->text());
    QDialog::accept();
}

void TFileProperty::done(int result)
{
    // Open preview windows are closed however the dialog ends.
    ClosePreviewWindows(nullptr);
    QDialog::done(result);
}

// item is changed only when the dialog is accepted; on cancel it stays as it was.
bool EditFileProperties(QWidget *parent, TFileItem &item, const TFileArray &types, TUserInteraction *ui)
{
    TFileProperty dialog(item, types, parent, ui);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    item = dialog.Record();
    return true;
}

bool EditFadeType(QWidget *parent, TFileItem &type, bool isDefault, TUserInteraction *ui)
{
    TFileProperty dialog(type, isDefault, parent, ui);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    type = dialog.Record();
    return true;
}

// ---- Announcer text -------------------------------------------------------------------

namespace {

// Settings file shared by every text view for its position, size and scale. It stays empty until
// SetSettingsFile is called.
QString &TextViewSettingsFile()
{
    static QString file;
    return file;
}

const QString kViewSection = QStringLiteral("ViewText");

} // namespace

TTextView::TTextView(const QString &file, bool withNext, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TextView"));
    setWindowTitle(QStringLiteral("Дикторский текст"));
    auto *text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text"));
    text->setAccessibleName(QStringLiteral("Текст"));
    text->setReadOnly(true);
    text->setPlainText(AnnouncerText(file));

    auto *scale = new QSpinBox(this);
    scale->setObjectName(QStringLiteral("Scale"));
    scale->setAccessibleName(QStringLiteral("Масштаб %"));
    scale->setRange(1, 1000);
    scale->setValue(100);
    // Every change of the scale resizes the text's font through AnnouncerFontSize.
    connect(scale, &QSpinBox::valueChanged, this, [text](int percent) {
        QFont f = text->font();
        f.setPointSize(AnnouncerFontSize(percent));
        text->setFont(f);
    });
    auto *close = MakeButton(this, QStringLiteral("CloseBtn"), QStringLiteral("Закрыть"));
    auto *next = MakeButton(this, QStringLiteral("NextBtn"), QStringLiteral("Дальше"));
    next->setVisible(withNext);
    // With withNext, "Дальше" becomes the default button, so Enter accepts. ShowAnnouncerText then
    // reports that as true.
    next->setDefault(withNext);
    connect(close, &QPushButton::clicked, this, &TTextView::reject);
    connect(next, &QPushButton::clicked, this, &TTextView::accept);

    auto *bottom = new QHBoxLayout;
    auto *scaleLabel = new QLabel(QStringLiteral("Масштаб %"), this);
    scaleLabel->setBuddy(scale);
    bottom->addWidget(scaleLabel);
    bottom->addWidget(scale);
    bottom->addStretch(1);
    bottom->addWidget(next);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addLayout(bottom);
    resize(520, 400);
    // The box already shows 100, and its value was set before the connection was made, so no
    // signal has resized the font yet. SetScale applies the size directly.
    SetScale(100);
    // Runs after the widgets exist, so the stored geometry and scale override the defaults just
    // set.
    restoreState();
}

TTextView::~TTextView() = default;

void TTextView::SetSettingsFile(const QString &iniFile)
{
    TextViewSettingsFile() = iniFile;
}

QWidget *TTextView::Control(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

int TTextView::Scale() const
{
    return findChild<QSpinBox *>(QStringLiteral("Scale"))->value();
}

void TTextView::SetScale(int percent)
{
    auto *scale = findChild<QSpinBox *>(QStringLiteral("Scale"));
    // The value is clamped to the box's 1–1000 range, and the font is set here because setting an
    // unchanged value sends no signal.
    scale->setValue(std::clamp(percent, 1, 1000));
    auto *text = findChild<QPlainTextEdit *>(QStringLiteral("Text"));
    QFont f = text->font();
    f.setPointSize(AnnouncerFontSize(scale->value()));
    text->setFont(f);
}

void TTextView::restoreState()
{
    // The defaults are 0 for the geometry and 100 for the scale.
    const TWindowValues values = ReadWindowValues(
        TextViewSettingsFile(), kViewSection,
        {{QStringLiteral("Left"), 0}, {QStringLiteral("Top"), 0}, {QStringLiteral("Width"), 0},
         {QStringLiteral("Height"), 0}, {QStringLiteral("Scale.Value"), 100}});
    QHash<QString, int> v;
    for (const auto &[key, value] : values)
        v.insert(key, value.toInt());
    if (v.contains(QStringLiteral("Left")) && v.contains(QStringLiteral("Top")))
        move(v.value(QStringLiteral("Left")), v.value(QStringLiteral("Top")));
    // The stored size is used only when it exceeds 100×80, so a stored 0 keeps the 520×400
    // default.
    if (v.value(QStringLiteral("Width")) > 100 && v.value(QStringLiteral("Height")) > 80)
        resize(v.value(QStringLiteral("Width")), v.value(QStringLiteral("Height")));
    if (v.contains(QStringLiteral("Scale.Value")))
        SetScale(v.value(QStringLiteral("Scale.Value")));
}

void TTextView::storeState()
{
    WriteWindowValues(TextViewSettingsFile(), kViewSection,
                      {{QStringLiteral("Left"), pos().x()}, {QStringLiteral("Top"), pos().y()},
                       {QStringLiteral("Width"), width()}, {QStringLiteral("Height"), height()},
                       {QStringLiteral("Scale.Value"), Scale()}});
}

void TTextView::done(int result)
{
    // The state is saved however the view ends, Next or Close.
    storeState();
    QDialog::done(result);
}

bool ShowAnnouncerText(QWidget *parent, const QString &file, bool withNext)
{
    // Modal; returns true only when "Дальше" accepted the view.
    TTextView view(file, withNext, parent);
    return view.exec() == QDialog::Accepted;
}

} // namespace spotrel
