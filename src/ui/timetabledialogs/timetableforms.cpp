// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/timetabledialogs/timetableforms.h"

#include "database/startup.h"
#include "foundations/valueformat.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/formrows.h"
#include "ui/common/progresswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace spotrel {

namespace {

// Both forms use this date edit: day.month.year with a calendar drop-down.
QDateEdit *MakeDateEdit(QDate date)
{
    auto *edit = new QDateEdit(date);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton *MakeButton(const QString &caption, const QString &objectName, bool isDefault)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    button->setDefault(isDefault);
    // Default and auto-default both follow isDefault, so only the OK button reacts to Enter and
    // Cancel never takes the default when focused.
    button->setAutoDefault(isDefault);
    return button;
}

QHBoxLayout *ButtonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

TDialogInteraction::ProgressFactory WindowProgress()
{
    // Each call of the factory makes a new progress window, with or without a bar and a cancel
    // option as asked.
    return [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
        return std::make_unique<TWindowProgress>(withBar, cancellable);
    };
}

} // namespace

// ---- Creating --------------------------------------------------------------

TCreateTimeTableForm::TCreateTimeTableForm(TProgramContext &context, const TExportFormats &formats,
                                           TTimeTableRequest &request, QWidget *parent)
    : QDialog(parent), m_context(context), m_formats(formats), m_request(request)
{
    setObjectName(QStringLiteral("CreateTimeTableForm"));
    setWindowTitle(QStringLiteral("Создание расписания"));
    // The kept positions were already checked against context.Lists, which also fills the boxes
    // below, so setCurrentIndex gets an index inside the list.
    const TCreateChoices kept = LoadCreateChoices(context);

    auto *form = new QFormLayout;
    m_description = new QLineEdit(kept.Description);
    // The description edit accepts at most 128 characters.
    m_description->setMaxLength(128);
    m_description->setMinimumWidth(300);
    AddLabelledRow(form, QStringLiteral("Описание"), m_description, QStringLiteral("Description"));
    m_section = new QComboBox;
    const QStringList sections = SectionChoices(context.Lists);
    m_section->addItems(sections);
    // Colouring starts at item 2 because the first two items are captions without a section. Item
    // i shows the colour of Sections[i - 2].
    for (int i = 2; i < sections.size(); ++i)
        m_section->setItemData(i, ScreenColor(context.Lists.Sections.at(i - 2).Color), Qt::BackgroundRole);
    m_section->setCurrentIndex(kept.SectionIndex);
    AddLabelledRow(form, QStringLiteral("Раздел"), m_section, QStringLiteral("SectionBox"));
    m_grid = new QComboBox;
    m_grid->addItems(GridChoices(context.Lists));
    m_grid->setCurrentIndex(kept.GridIndex);
    AddLabelledRow(form, QStringLiteral("Шаблон рекламной сетки"), m_grid, QStringLiteral("GridTempletBox"));
    // Both dates start at today. In automatic mode SetDates replaces them before Create reads
    // them.
    const QDate today = QDate::currentDate();
    m_start = MakeDateEdit(today);
    m_stop = MakeDateEdit(today);
    auto *dates = new QHBoxLayout;
    auto *startLabel = new QLabel(QStringLiteral("Начало"));
    auto *stopLabel = new QLabel(QStringLiteral("Окончание"));
    startLabel->setBuddy(m_start);
    stopLabel->setBuddy(m_stop);
    m_start->setObjectName(QStringLiteral("StartDate"));
    m_start->setAccessibleName(startLabel->text());
    m_stop->setObjectName(QStringLiteral("StopDate"));
    m_stop->setAccessibleName(stopLabel->text());
    dates->addWidget(startLabel);
    dates->addWidget(m_start, 1);
    dates->addSpacing(12);
    dates->addWidget(stopLabel);
    dates->addWidget(m_stop, 1);
    form->addRow(dates);

    auto *create = MakeButton(QStringLiteral("Создать"), QStringLiteral("OkBut"), true);
    auto *cancel = MakeButton(QStringLiteral("Отмена"), QStringLiteral("CancelBut"), false);
    connect(create, &QPushButton::clicked, this, &TCreateTimeTableForm::Create);
    // reject is overridden, so Cancel, Esc and closing the window all keep the choices and mark
    // the request as cancelled.
    connect(cancel, &QPushButton::clicked, this, &TCreateTimeTableForm::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(create, cancel));

    // Keeps the stop date no earlier than the start, whichever edit changed. For example, moving
    // the start to 15.04 while the stop shows 12.04 moves the stop to 15.04.
    const auto keepOrder = [this] {
        const double start = DateToDays(m_start->date());
        const double stop = CorrectedStopDate(start, DateToDays(m_stop->date()));
        // setDate runs only on a real change. Its own dateChanged calls this lambda again, finds
        // nothing to move, and so the two signals cannot loop.
        if (DaysToDate(stop) != m_stop->date())
            m_stop->setDate(DaysToDate(stop));
    };
    connect(m_start, &QDateEdit::dateChanged, this, keepOrder);
    connect(m_stop, &QDateEdit::dateChanged, this, keepOrder);
}

void TCreateTimeTableForm::SetDates(double startDate, double stopDate)
{
    // The start is set first. If the new stop is earlier than the new start, keepOrder lifts it,
    // so the edits end up showing the later of the two dates as the stop.
    m_start->setDate(DaysToDate(startDate));
    m_stop->setDate(DaysToDate(stopDate));
}

TCreateChoices TCreateTimeTableForm::choices() const
{
    TCreateChoices c;
    c.Description = m_description->text();
    // A box with no selection (-1) is kept as position 0.
    c.SectionIndex = std::max(0, m_section->currentIndex());
    c.GridIndex = std::max(0, m_grid->currentIndex());
    return c;
}

void TCreateTimeTableForm::Create()
{
    const TCreateChoices chosen = choices();
    // An automatic run does not overwrite the choices the user kept.
    if (!m_automatic)
        SaveCreateChoices(m_context, chosen);
    // The request is written back through the caller's reference, so the caller sees the period
    // and choices that were actually used.
    m_request = RequestFor(m_context.Lists, chosen, DateToDays(m_start->date()), DateToDays(m_stop->date()));
    TDialogInteraction ui(isVisible() ? this : parentWidget(), WindowProgress());
    // The wait cursor covers the whole creation and any export. It is restored before accept, and
    // the dialog closes with OK whatever the run reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_run = RunCreateTimeTables(m_context, m_formats, m_request, m_automatic, ui);
    QApplication::restoreOverrideCursor();
    accept();
}

void TCreateTimeTableForm::reject()
{
    if (!m_automatic)
        SaveCreateChoices(m_context, choices());
    // Zeroing StartDate is the only change to the caller's request on cancel. The caller reads a
    // start date of 0 as "cancelled".
    m_request.StartDate = 0;
    QDialog::reject();
}

void CreateTimeTablesDialog(QWidget *parent, TProgramContext &context, const TExportFormats &formats,
                            TTimeTableRequest &request, bool automatic)
{
    TCreateTimeTableForm form(context, formats, request, parent);
    if (automatic) {
        // The kept description, section and template with the dates the caller computed.
        form.SetAutomatic(true);
        // Create reads the dates from the edits, so the caller's dates must be placed there first.
        // SetAutomatic must come before Create so that the choices are not saved and the created
        // tables are exported.
        form.SetDates(request.StartDate, request.StopDate);
        form.Create();
        return;
    }
    form.exec();
}

// ---- Deleting --------------------------------------------------------------

TDeleteTimeTableForm::TDeleteTimeTableForm(TProgramContext &context, const QStringList &selectedFolders,
                                           QWidget *parent)
    : QDialog(parent), m_context(context), m_selected(selectedFolders)
{
    setObjectName(QStringLiteral("DeleteTimeTableForm"));
    setWindowTitle(QStringLiteral("Удаление расписания"));
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("DeleteKind"));
    auto *boxLayout = new QVBoxLayout(box);
    // The two arrays are parallel with the radio buttons. Choice() indexes them by the value of
    // TDeleteKind, and Delete maps index 1 to Before and 2 to All.
    const char16_t *captions[] = {u"Выбранные расписания", u"Расписания до указанной даты", u"Все расписания"};
    const char16_t *names[] = {u"SelectedRadio", u"BeforeRadio", u"AllRadio"};
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromUtf16(captions[i]));
        m_choices[i]->setObjectName(QString::fromUtf16(names[i]));
        m_choices[i]->setAccessibleName(m_choices[i]->text());
        boxLayout->addWidget(m_choices[i]);
        // The date edit sits, indented, right under the second radio button.
        if (i == 1) {
            m_date = MakeDateEdit(QDate::currentDate());
            m_date->setObjectName(QStringLiteral("DateEdit"));
            m_date->setAccessibleName(m_choices[i]->text());
            auto *dateRow = new QHBoxLayout;
            dateRow->addSpacing(20);
            dateRow->addWidget(m_date);
            dateRow->addStretch(1);
            boxLayout->addLayout(dateRow);
        }
    }
    // The first choice starts checked. The date edit is hidden until the second radio is toggled
    // on, and the connection hides it again when another choice is picked.
    m_choices[0]->setChecked(true);
    m_date->setVisible(false);
    connect(m_choices[1], &QRadioButton::toggled, m_date, &QWidget::setVisible);

    auto *remove = MakeButton(QStringLiteral("Удалить"), QStringLiteral("OkBut"), true);
    auto *cancel = MakeButton(QStringLiteral("Отмена"), QStringLiteral("CancelBut"), false);
    connect(remove, &QPushButton::clicked, this, &TDeleteTimeTableForm::Delete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(remove, cancel));
    setMinimumWidth(320);
}

QRadioButton *TDeleteTimeTableForm::Choice(TDeleteKind kind) const
{
    // Casts the kind to an index, so TDeleteKind's values must run 0, 1, 2 in the order of
    // m_choices.
    return m_choices[int(kind)];
}

void TDeleteTimeTableForm::Delete()
{
    // With neither of the other two buttons checked, the selected folders are deleted.
    TDeleteKind kind = TDeleteKind::Selected;
    if (m_choices[1]->isChecked())
        kind = TDeleteKind::Before;
    else if (m_choices[2]->isChecked())
        kind = TDeleteKind::All;
    // The dialog is hidden before the run, so any questions and progress windows go to the parent
    // and not to a dialog still on screen.
    hide();
    TDialogInteraction ui(parentWidget(), WindowProgress());
    // The date edit's value is passed whatever kind was chosen.
    m_deleted = RunDeleteTimeTables(m_context, kind, m_selected, DateToDays(m_date->date()), ui);
    accept();
}

bool DeleteTimeTablesDialog(QWidget *parent, TProgramContext &context, const QStringList &selectedFolders)
{
    TDeleteTimeTableForm form(context, selectedFolders, parent);
    // Only Delete accepts the dialog, so true means a deletion run took place.
    return form.exec() == QDialog::Accepted;
}

} // namespace spotrel
