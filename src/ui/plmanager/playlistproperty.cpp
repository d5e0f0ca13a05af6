// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/plmanager/playlistproperty.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "ui/common/formrows.h"
#include "ui/common/timepicker.h"
#include "ui/filelist/containerframe.h"
#include "ui/plmanager/daydaterow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace spotrel {

namespace {

// Builds a spin box limited to 0 through max, so the record fields read back from it are never
// negative. Callers that pass an empty object name give the box no name here.
QSpinBox *Spin(int max, const QString &name, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, max);
    return spin;
}

// Creates a named time picker. BuildRecord and fill reach it through its Time and SetTime.
TSPHMSTimePicker *TimeField(const QString &name, QWidget *parent)
{
    auto *picker = new TSPHMSTimePicker(parent);
    picker->setObjectName(name);
    return picker;
}

// What a list is made of, in the order of its content type.
QStringList ContentTypeTexts()
{
    // The position in this list is the FilesType code itself: fill and BuildRecord use the combo
    // index as the code directly. updateState clamps the code to 0..3 before looking up its text
    // here, so the order must stay in step with those codes.
    return {Translate(u"FilesType_Files"), Translate(u"FilesType_Folders"), Translate(u"FilesType_PlayLists"),
            Translate(u"Src")};
}

// Creates a combo box holding the items in the order given, so item index i is the value i in the
// callers that store the index.
QComboBox *Combo(const QStringList &items, const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

// For any mode but pdmNew the list is read again from disk. If the file is gone, the constructor
// returns before build(), so no widgets exist and Loaded() is false. Callers must check Loaded()
// before using the dialog, as EditPlayListProperties does. A read problem does not stop the
// dialog; it only fills LoadProblem.
TPlayListProperty::TPlayListProperty(int mode, const TPlayListRec &record, const TPlayListEnv &env,
                                     TUserInteraction &ui, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_env(env), m_ui(ui), m_old(record), m_record(record)
{
    setObjectName(QStringLiteral("PlayListProperty"));
    setWindowTitle(QStringLiteral("Свойства плейлиста"));
    // In pdmNew the given record is used as it is, and its FileName is what Save later passes as
    // the target folder.
    if (mode != pdmNew) {
        // The list is read again: another window may have changed it since it was listed.
        if (!QFileInfo(record.FileName).isFile()) {
            // Nothing further is set up on this path, so the dialog has no pages or fields.
            m_loaded = false;
            m_problem = TranslateFormat(u"PlayListNotFound", {QDir::toNativeSeparators(record.FileName)});
            return;
        }
        // The disk contents are read into a fresh record rather than over the given one.
        TPlayListRec read;
        if (!ReadPlayList(record.FileName, read, m_env, &m_problem) && m_problem.isEmpty())
            m_problem = QDir::toNativeSeparators(record.FileName);
        // The path is taken from the given record, so Save's folder and the saved file name refer
        // to the listed file whatever the read put into FileName.
        read.FileName = record.FileName;
        // Both the baseline and the working record become what is on disk now. Fields the dialog
        // has no widget for are carried from m_old by BuildRecord.
        m_old = read;
        m_record = read;
    }
    // build must come first because fill and updateState write to and read from its widgets.
    // Setting indices and check states in fill emits the change signals connected in build, so
    // updateState also runs several times while fill is still writing. The final explicit call
    // sees the finished state.
    build();
    fill(m_old);
    updateState();
}

// Builds all five pages (properties, start, stop, content, further settings) and the bottom row.
// It then removes the pages the mode does not use and wires every control that affects the summary
// to updateState.
void TPlayListProperty::build()
{
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(m_pages, 1);

    // Properties
    auto *main = new QWidget(m_pages);
    main->setObjectName(QStringLiteral("MainPage"));
    auto *mainForm = new QFormLayout(main);
    m_type = new QComboBox(main);
    m_type->setProperty("spotrelFixedItems", true);
    // Each item carries its type code as data, which BuildRecord reads back with currentData. fill
    // selects by position, ListTypeForDialog(code) minus one, so the item positions here must
    // match that numbering.
    for (quint8 code = ltFile; code <= ltHot; ++code)
        m_type->addItem(ListTypeDialogText(code), int(code));
    AddLabelledRow(mainForm, QStringLiteral("Тип плейлиста"), m_type, QStringLiteral("ListType"));
    m_description = new QLineEdit(main);
    // The same limit BuildRecord uses when it truncates the text, so typed and saved descriptions
    // agree.
    m_description->setMaxLength(int(kPlayListDescriptionMax));
    AddLabelledRow(mainForm, QStringLiteral("Название плейлиста"), m_description, QStringLiteral("Description"));
    auto *infoBox = new QGroupBox(QStringLiteral("Информация"), main);
    infoBox->setObjectName(QStringLiteral("InfoPanel"));
    auto *infoLayout = new QVBoxLayout(infoBox);
    m_info = new QLabel(infoBox);
    m_info->setObjectName(QStringLiteral("Info"));
    m_info->setAccessibleName(QStringLiteral("Информация"));
    m_info->setTextFormat(Qt::PlainText);
    m_info->setProperty("spotrelComputedText", true); // a summary of the values on the other pages
    infoLayout->addWidget(m_info);
    mainForm->addRow(infoBox);
    m_pages->addTab(main, QStringLiteral("Свойства"));

    // Start
    auto *start = new QWidget(m_pages);
    start->setObjectName(QStringLiteral("StartPage"));
    auto *startForm = new QFormLayout(start);
    m_autoStart = MakeCheckBox(QStringLiteral("Запуск по времени"), QStringLiteral("AutoStart"), start);
    startForm->addRow(m_autoStart);
    m_startTime = TimeField(QStringLiteral("StartTime"), start);
    AddLabelledRow(startForm, QStringLiteral("Время запуска"), m_startTime, QStringLiteral("StartTime"));
    // The row combines a weekday box, a use-date check and a date edit. Its parts get their own
    // object names so they can be found by name.
    m_startDay = new TDayDateRow(start);
    m_startDay->DayBox()->setObjectName(QStringLiteral("StartDay"));
    m_startDay->UseDateCheck()->setObjectName(QStringLiteral("UseStartDate"));
    m_startDay->DateEdit()->setObjectName(QStringLiteral("StartDate"));
    startForm->addRow(QStringLiteral("День недели"), m_startDay);
    QStringList startModes;
    // Five start modes, 0 to 4, whose combo index is stored as StartMode. updateState shows the
    // note panel for mode 3 and the sample checker for mode 4. BuildRecord sets CheckerStart from
    // mode 4.
    for (int m = 0; m <= 4; ++m)
        startModes.append(StartModeText(m));
    m_startMode = Combo(startModes, QString(), start);
    m_startMode->setProperty("spotrelFixedItems", true);
    AddLabelledRow(startForm, QStringLiteral("Режим запуска"), m_startMode, QStringLiteral("StartMode"));
    m_splitSameType = MakeCheckBox(QStringLiteral("Разделять листы одного типа"), QStringLiteral("StartSplitSameType"), start);
    startForm->addRow(m_splitSameType);
    m_autoDelete = MakeCheckBox(QStringLiteral("Удалить лист после запуска"), QStringLiteral("AutoDelete"), start);
    startForm->addRow(m_autoDelete);
    m_startChecker = new QGroupBox(QStringLiteral("Запуск по сэмплу"), start);
    m_startChecker->setObjectName(QStringLiteral("StartCheckerPanel"));
    auto *checkerForm = new QFormLayout(m_startChecker);
    // 86400 is the number of seconds in a day, the upper bound for the checker lead time.
    m_chkStartTime = Spin(86400, QString(), m_startChecker);
    AddLabelledRow(checkerForm, QStringLiteral("Начать контроль за (сек)"), m_chkStartTime,
                   QStringLiteral("ChkStartTime"));
    m_startDelay = Spin(86400, QString(), m_startChecker);
    AddLabelledRow(checkerForm, QStringLiteral("Задержка (мс)"), m_startDelay, QStringLiteral("StartDelay"));
    m_startWait = TimeField(QStringLiteral("StartWait"), m_startChecker);
    AddLabelledRow(checkerForm, QStringLiteral("Ждать не дольше"), m_startWait, QStringLiteral("StartWait"));
    m_autoStartList = MakeCheckBox(QStringLiteral("Запустить, если сэмпл не найден"), QStringLiteral("AutoStartList"),
                            m_startChecker);
    checkerForm->addRow(m_autoStartList);
    auto *samples = new QWidget(m_startChecker);
    auto *samplesLayout = new QHBoxLayout(samples);
    samplesLayout->setContentsMargins(0, 0, 0, 0);
    // m_startSamples has a fixed size, and one spin box per slot is created, named StartSamples1,
    // StartSamples2 and so on. fill and BuildRecord copy index by index into StartSamples, so the
    // record array must have at least that many entries.
    for (size_t i = 0; i < m_startSamples.size(); ++i) {
        m_startSamples[i] = Spin(9999, QStringLiteral("StartSamples%1").arg(i + 1), samples);
        m_startSamples[i]->setAccessibleName(QStringLiteral("Сэмпл %1").arg(i + 1));
        samplesLayout->addWidget(m_startSamples[i]);
    }
    checkerForm->addRow(QStringLiteral("Сэмплы"), samples);
    startForm->addRow(m_startChecker);
    m_startNote = new QGroupBox(QStringLiteral("Сообщение"), start);
    m_startNote->setObjectName(QStringLiteral("StartNotePanel"));
    auto *noteForm = new QFormLayout(m_startNote);
    // The note lead time and the answer wait are both limited to 0..3600 seconds.
    m_noteStart = Spin(3600, QString(), m_startNote);
    AddLabelledRow(noteForm, QStringLiteral("Показать за (сек)"), m_noteStart, QStringLiteral("NoteStart"));
    m_noteDelay = Spin(3600, QString(), m_startNote);
    AddLabelledRow(noteForm, QStringLiteral("Ждать ответа (сек)"), m_noteDelay, QStringLiteral("NoteDelay"));
    m_noteAutoStart = MakeCheckBox(QStringLiteral("Запустить без ответа"), QStringLiteral("NoteAutoStart"), m_startNote);
    noteForm->addRow(m_noteAutoStart);
    startForm->addRow(m_startNote);
    m_pages->addTab(start, QStringLiteral("Запуск"));

    // Stop
    auto *stop = new QWidget(m_pages);
    stop->setObjectName(QStringLiteral("StopPage"));
    auto *stopForm = new QFormLayout(stop);
    m_useStopTime = MakeCheckBox(QStringLiteral("Остановка по времени"), QStringLiteral("UseStopTime"), stop);
    stopForm->addRow(m_useStopTime);
    m_stopTime = TimeField(QStringLiteral("StopTime"), stop);
    AddLabelledRow(stopForm, QStringLiteral("Время остановки"), m_stopTime, QStringLiteral("StopTime"));
    m_stopDay = new TDayDateRow(stop);
    m_stopDay->DayBox()->setObjectName(QStringLiteral("StopDay"));
    m_stopDay->UseDateCheck()->setObjectName(QStringLiteral("UseStopDate"));
    m_stopDay->DateEdit()->setObjectName(QStringLiteral("StopDate"));
    stopForm->addRow(QStringLiteral("День недели"), m_stopDay);
    QStringList stopModes;
    // Four stop modes, 0 to 3. Mode 2 shows the note panel and mode 3 the sample checker, and
    // BuildRecord sets CheckerStop from mode 3.
    for (int m = 0; m <= 3; ++m)
        stopModes.append(StopModeText(m));
    m_stopMode = Combo(stopModes, QString(), stop);
    m_stopMode->setProperty("spotrelFixedItems", true);
    AddLabelledRow(stopForm, QStringLiteral("Режим остановки"), m_stopMode, QStringLiteral("StopMode"));
    m_autoDeleteStop = MakeCheckBox(QStringLiteral("Удалить лист после остановки"), QStringLiteral("AutoDeleteStop"), stop);
    stopForm->addRow(m_autoDeleteStop);
    m_playLocked = MakeCheckBox(QStringLiteral("Доиграть неразрывную группу"), QStringLiteral("PlayLockedFilesOnStop"), stop);
    stopForm->addRow(m_playLocked);
    m_stopChecker = new QGroupBox(QStringLiteral("Остановка по сэмплу"), stop);
    m_stopChecker->setObjectName(QStringLiteral("StopCheckerPanel"));
    auto *stopCheckerForm = new QFormLayout(m_stopChecker);
    m_chkStopTime = Spin(86400, QString(), m_stopChecker);
    AddLabelledRow(stopCheckerForm, QStringLiteral("Начать контроль за (сек)"), m_chkStopTime,
                   QStringLiteral("ChkStopTime"));
    m_stopAfterLast = MakeCheckBox(QStringLiteral("Контроль после последнего файла"), QStringLiteral("CheckerStopAfterLast"),
                            m_stopChecker);
    stopCheckerForm->addRow(m_stopAfterLast);
    m_stopDelay = Spin(86400, QString(), m_stopChecker);
    AddLabelledRow(stopCheckerForm, QStringLiteral("Задержка (мс)"), m_stopDelay, QStringLiteral("StopDelay"));
    m_stopWait = TimeField(QStringLiteral("StopWait"), m_stopChecker);
    AddLabelledRow(stopCheckerForm, QStringLiteral("Ждать не дольше"), m_stopWait, QStringLiteral("StopWait"));
    m_autoStopList = MakeCheckBox(QStringLiteral("Остановить, если сэмпл не найден"), QStringLiteral("AutoStopList"),
                           m_stopChecker);
    stopCheckerForm->addRow(m_autoStopList);
    auto *stopSamples = new QWidget(m_stopChecker);
    auto *stopSamplesLayout = new QHBoxLayout(stopSamples);
    stopSamplesLayout->setContentsMargins(0, 0, 0, 0);
    // Same layout as the start samples, one spin box per slot of m_stopSamples, each 0..9999.
    for (size_t i = 0; i < m_stopSamples.size(); ++i) {
        m_stopSamples[i] = Spin(9999, QStringLiteral("StopSamples%1").arg(i + 1), stopSamples);
        m_stopSamples[i]->setAccessibleName(QStringLiteral("Сэмпл %1").arg(i + 1));
        stopSamplesLayout->addWidget(m_stopSamples[i]);
    }
    stopCheckerForm->addRow(QStringLiteral("Сэмплы"), stopSamples);
    stopForm->addRow(m_stopChecker);
    m_stopNote = new QGroupBox(QStringLiteral("Сообщение"), stop);
    m_stopNote->setObjectName(QStringLiteral("StopNotePanel"));
    auto *stopNoteForm = new QFormLayout(m_stopNote);
    m_noteStop = Spin(3600, QString(), m_stopNote);
    AddLabelledRow(stopNoteForm, QStringLiteral("Показать за (сек)"), m_noteStop, QStringLiteral("NoteStop"));
    m_noteStopDelay = Spin(3600, QString(), m_stopNote);
    AddLabelledRow(stopNoteForm, QStringLiteral("Ждать ответа (сек)"), m_noteStopDelay,
                   QStringLiteral("NoteStopDelay"));
    m_noteAutoStop = MakeCheckBox(QStringLiteral("Остановить без ответа"), QStringLiteral("NoteAutoStop"), m_stopNote);
    stopNoteForm->addRow(m_noteAutoStop);
    stopForm->addRow(m_stopNote);
    m_pages->addTab(stop, QStringLiteral("Остановка"));

    // Content
    auto *content = new QWidget(m_pages);
    content->setObjectName(QStringLiteral("ContentPage"));
    auto *contentLayout = new QVBoxLayout(content);
    // The form sits inside the vertical layout so that the file frame added below, with stretch 1,
    // takes the free height.
    auto *contentForm = new QFormLayout;
    m_filesType = Combo(ContentTypeTexts(), QString(), content);
    AddLabelledRow(contentForm, QStringLiteral("Содержимое"), m_filesType, QStringLiteral("FilesType"));
    contentLayout->addLayout(contentForm);
    m_content = new TContainerFrame(content);
    m_content->setObjectName(QStringLiteral("ContentFiles"));
    // The frame reports through the dialog's interaction and keeps its column layout under the key
    // ListProperty.FileView in the environment's column file.
    m_content->SetInteraction(&m_ui);
    m_content->SetColumnStore(TContainerFrame::Environment().ColumnFile, QStringLiteral("ListProperty.FileView"));
    contentLayout->addWidget(m_content, 1);
    // Editing the files in the frame refreshes the summary, which then totals the frame's files
    // instead of the stored FilesTime.
    connect(m_content, &TContainerFrame::Changed, this, &TPlayListProperty::updateState);
    m_pages->addTab(content, QStringLiteral("Содержимое"));

    // Further settings
    auto *more = new QWidget(m_pages);
    more->setObjectName(QStringLiteral("MorePage"));
    auto *moreForm = new QFormLayout(more);
    // Yes is index 0 and No is index 1, the reverse of the FileRepeat value. fill maps a nonzero
    // value to 0, and BuildRecord writes 1 for index 0 and 0 otherwise.
    m_fileRepeat = Combo({Translate(u"Yes"), Translate(u"No")}, QString(), more);
    AddLabelledRow(moreForm, QStringLiteral("Повторять файлы"), m_fileRepeat, QStringLiteral("FileRepeat"));
    // Index equals SortType: 0 none, 1 random, 2 alphabetical. The stored value is clamped to 0..2
    // when shown.
    m_sortType = Combo({Translate(u"No"), Translate(u"SortRandom"), Translate(u"SortAlphabet")}, QString(), more);
    AddLabelledRow(moreForm, QStringLiteral("Сортировка"), m_sortType, QStringLiteral("SortType"));
    m_usePreload = MakeCheckBox(QStringLiteral("Предварительная загрузка"), QStringLiteral("UsePreload"), more);
    moreForm->addRow(m_usePreload);
    // updateState enables this field only while preloading is checked.
    m_preloadTime = Spin(86400, QString(), more);
    AddLabelledRow(moreForm, QStringLiteral("Загрузить за (сек)"), m_preloadTime, QStringLiteral("PreloadTime"));
    m_deleteBefore = MakeCheckBox(QStringLiteral("Удалить прежние листы перед запуском"), QStringLiteral("DeleteBefore"),
                           more);
    moreForm->addRow(m_deleteBefore);
    m_deleteAfter = MakeCheckBox(QStringLiteral("Удалить файлы после проигрывания"), QStringLiteral("DeleteAfter"), more);
    moreForm->addRow(m_deleteAfter);
    m_deleteAfterLists = MakeCheckBox(QStringLiteral("Удалять и листы"), QStringLiteral("DeleteAfter_Lists"), more);
    moreForm->addRow(m_deleteAfterLists);
    m_startLastFileOnStop = MakeCheckBox(QStringLiteral("Запустить последний файл при остановке"),
                                  QStringLiteral("StartLastFileOnStop"), more);
    moreForm->addRow(m_startLastFileOnStop);
    m_deleteListFilesOnStop = MakeCheckBox(QStringLiteral("Удалить файлы листа при остановке"),
                                    QStringLiteral("DeleteListFilesOnStop"), more);
    moreForm->addRow(m_deleteListFilesOnStop);
    m_pages->addTab(more, QStringLiteral("Дополнительно"));

    // Options and buttons
    auto *bottom = new QHBoxLayout;
    m_copy = MakeCheckBox(QStringLiteral("Копировать"), QStringLiteral("CopyCheck"), this);
    m_keepOpen = MakeCheckBox(QStringLiteral("Не закрывать окно после сохранения"), QStringLiteral("KeepOpenCheck"), this);
    bottom->addWidget(m_copy);
    bottom->addWidget(m_keepOpen);
    bottom->addStretch(1);
    // OK goes through the overridden accept, which saves first and closes only on success.
    bottom->addWidget(OkCancelButtons(this, QStringLiteral("ОК")));
    layout->addLayout(bottom);

    // What the modes leave out.
    const bool full = m_mode == pdmNew || m_mode == pdmEdit;
    if (!full)
        m_pages->removeTab(m_pages->indexOf(content));
    if (m_mode == pdmStart || m_mode == pdmStart2)
        m_pages->removeTab(m_pages->indexOf(main));
    if (m_mode == pdmSettings) {
        m_type->setEnabled(false);
        m_pages->removeTab(m_pages->indexOf(start));
        m_pages->removeTab(m_pages->indexOf(stop));
    }
    // accept checks the keep-open box with isVisible, so keeping the window open is offered only
    // in pdmNew and pdmEdit.
    m_splitSameType->setVisible(full);
    m_copy->setVisible(m_mode == pdmEdit);
    m_keepOpen->setVisible(full);

    connect(m_startMode, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_stopMode, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_autoStart, &QCheckBox::toggled, this, &TPlayListProperty::updateState);
    connect(m_useStopTime, &QCheckBox::toggled, this, &TPlayListProperty::updateState);
    connect(m_stopAfterLast, &QCheckBox::toggled, this, &TPlayListProperty::updateState);
    connect(m_type, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_filesType, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_sortType, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_fileRepeat, &QComboBox::currentIndexChanged, this, &TPlayListProperty::updateState);
    connect(m_startTime, &TSPTimePickerCustom::changed, this, &TPlayListProperty::updateState);
    connect(m_stopTime, &TSPTimePickerCustom::changed, this, &TPlayListProperty::updateState);
    resize(760, 600);
}

// Writes record r into the widgets. Stored modes and types are clamped to the items that exist, so
// a StartMode of 7 shows mode 4 and a FilesType of 9 shows type 3.
void TPlayListProperty::fill(const TPlayListRec &r)
{
    // Selects the type item by position; see the item order built in build.
    m_type->setCurrentIndex(ListTypeForDialog(r.ListType) - 1);
    m_description->setText(r.Description);
    m_autoStart->setChecked(r.AutoStart);
    m_startTime->SetTime(r.StartTime);
    m_startDay->Set(r.StartDay, r.StartDate);
    m_startMode->setCurrentIndex(std::clamp(int(r.StartMode), 0, 4));
    m_splitSameType->setChecked(r.StartSplitSameType);
    m_autoDelete->setChecked(r.AutoDelete);
    m_chkStartTime->setValue(r.ChkStartTime);
    m_startDelay->setValue(r.StartDelay);
    m_startWait->SetTime(r.StartWait);
    m_autoStartList->setChecked(r.AutoStartList);
    for (size_t i = 0; i < m_startSamples.size(); ++i)
        m_startSamples[i]->setValue(r.StartSamples[i]);
    // A zero lead time shows 30 and a zero wait shows 10. Since BuildRecord reads the spin boxes,
    // saving writes these defaults back into the list.
    m_noteStart->setValue(r.NoteStart != 0 ? r.NoteStart : 30);
    m_noteDelay->setValue(r.NoteDelay != 0 ? r.NoteDelay : 10);
    m_noteAutoStart->setChecked(r.NoteAutoStart);

    m_useStopTime->setChecked(r.UseStopTime);
    m_stopTime->SetTime(r.StopTime);
    m_stopDay->Set(r.StopDay, r.StopDate);
    m_stopMode->setCurrentIndex(std::clamp(int(r.StopMode), 0, 3));
    m_autoDeleteStop->setChecked(r.AutoDeleteStop);
    m_playLocked->setChecked(r.PlayLockedFilesOnStop);
    m_chkStopTime->setValue(r.ChkStopTime);
    m_stopAfterLast->setChecked(r.CheckerStopAfterLast);
    m_stopDelay->setValue(r.StopDelay);
    m_stopWait->SetTime(r.StopWait);
    m_autoStopList->setChecked(r.AutoStopList);
    for (size_t i = 0; i < m_stopSamples.size(); ++i)
        m_stopSamples[i]->setValue(r.StopSamples[i]);
    m_noteStop->setValue(r.NoteStop != 0 ? r.NoteStop : 30);
    m_noteStopDelay->setValue(r.NoteStopDelay != 0 ? r.NoteStopDelay : 10);
    m_noteAutoStop->setChecked(r.NoteAutoStop);

    m_filesType->setCurrentIndex(std::clamp(int(r.FilesType), 0, 3));
    // FileRepeat 0 selects No (index 1), and any nonzero value selects Yes (index 0).
    m_fileRepeat->setCurrentIndex(r.FileRepeat != 0 ? 0 : 1);
    m_sortType->setCurrentIndex(std::clamp(int(r.SortType), 0, 2));
    m_usePreload->setChecked(r.UsePreload);
    m_preloadTime->setValue(r.PreloadTime);
    m_deleteBefore->setChecked(r.DeleteBefore);
    m_deleteAfter->setChecked(r.DeleteAfter);
    m_deleteAfterLists->setChecked(r.DeleteAfter_Lists);
    m_startLastFileOnStop->setChecked(r.StartLastFileOnStop);
    m_deleteListFilesOnStop->setChecked(r.DeleteListFilesOnStop);
    m_content->ShowList(r.Files, QStringLiteral("NewList"));
}

// Turns the widget state into a record. It starts from InitPlayListRec, takes each shown field
// from its widget, and copies from m_old the fields the dialog has no widget for. updateState
// calls it on every change for the summary, and Save calls it for the record to write.
TPlayListRec TPlayListProperty::BuildRecord() const
{
    // Fields the dialog does not show start from their initial values.
    TPlayListRec r;
    InitPlayListRec(r);
    // The path always comes from the baseline: the list's file, or in pdmNew the folder it will go
    // into.
    r.FileName = m_old.FileName;
    // The type code comes from the item data, not from the index.
    r.ListType = quint8(m_type->currentData().toInt());
    // Cut to the same limit as the edit's maximum length.
    r.Description = m_description->text().left(kPlayListDescriptionMax);
    r.AutoStart = m_autoStart->isChecked();
    r.StartTime = m_startTime->Time();
    r.StartDay = m_startDay->Day();
    r.StartDate = m_startDay->Date();
    r.StartMode = quint8(m_startMode->currentIndex());
    r.StartSplitSameType = m_splitSameType->isChecked();
    r.AutoDelete = m_autoDelete->isChecked();
    // CheckerStart has no widget of its own; it is true exactly when start mode 4, the sample
    // checker, is chosen.
    r.CheckerStart = r.StartMode == 4;
    r.ChkStartTime = m_chkStartTime->value();
    r.StartDelay = m_startDelay->value();
    r.StartWait = m_startWait->Time();
    r.AutoStartList = m_autoStartList->isChecked();
    for (size_t i = 0; i < m_startSamples.size(); ++i)
        r.StartSamples[i] = m_startSamples[i]->value();
    r.NoteStart = m_noteStart->value();
    r.NoteDelay = m_noteDelay->value();
    r.NoteAutoStart = m_noteAutoStart->isChecked();
    r.UseStopTime = m_useStopTime->isChecked();
    r.StopTime = m_stopTime->Time();
    r.StopDay = m_stopDay->Day();
    r.StopDate = m_stopDay->Date();
    r.StopMode = quint8(m_stopMode->currentIndex());
    // CheckerStop is derived the same way, from stop mode 3.
    r.CheckerStop = r.StopMode == 3;
    r.AutoDeleteStop = m_autoDeleteStop->isChecked();
    r.PlayLockedFilesOnStop = m_playLocked->isChecked();
    r.ChkStopTime = m_chkStopTime->value();
    r.CheckerStopAfterLast = m_stopAfterLast->isChecked();
    r.StopDelay = m_stopDelay->value();
    r.StopWait = m_stopWait->Time();
    r.AutoStopList = m_autoStopList->isChecked();
    for (size_t i = 0; i < m_stopSamples.size(); ++i)
        r.StopSamples[i] = m_stopSamples[i]->value();
    r.NoteStop = m_noteStop->value();
    r.NoteStopDelay = m_noteStopDelay->value();
    r.NoteAutoStop = m_noteAutoStop->isChecked();
    r.FilesType = quint8(m_filesType->currentIndex());
    // For example, index 0 (Yes) stores 1 and index 1 (No) stores 0.
    r.FileRepeat = m_fileRepeat->currentIndex() == 0 ? 1 : 0;
    r.SortType = quint8(m_sortType->currentIndex());
    r.UsePreload = m_usePreload->isChecked();
    r.PreloadTime = m_preloadTime->value();
    r.DeleteBefore = m_deleteBefore->isChecked();
    r.DeleteAfter = m_deleteAfter->isChecked();
    r.DeleteAfter_Lists = m_deleteAfterLists->isChecked();
    r.StartLastFileOnStop = m_startLastFileOnStop->isChecked();
    r.DeleteListFilesOnStop = m_deleteListFilesOnStop->isChecked();
    // What the dialog has no field for stays as the list had it.
    r.FileDefType = m_old.FileDefType;
    r.SortInfo = m_old.SortInfo;
    r.RandomCount = m_old.RandomCount;
    r.FileTimeRead = m_old.FileTimeRead;
    r.FolderPaths = m_old.FolderPaths;
    r.PlayListPaths = m_old.PlayListPaths;
    // Files and FilesTime are the baseline's, not the frame's. Save hands the frame's entries over
    // separately, and updateState recomputes FilesTime only when the frame was edited.
    r.Files = m_old.Files;
    r.FilesTime = m_old.FilesTime;
    if (m_mode == pdmSettings) {
        // Only the further settings are shown: start and stop stay as they were.
        r.AutoStart = m_old.AutoStart;
        r.StartTime = m_old.StartTime;
        r.StartDay = m_old.StartDay;
        r.StartDate = m_old.StartDate;
        r.UseStopTime = m_old.UseStopTime;
        r.StopTime = m_old.StopTime;
        r.StopDay = m_old.StopDay;
        r.StopDate = m_old.StopDate;
    }
    return r;
}

// First sets which panels show and which fields are enabled from the current modes and checks. It
// then rebuilds the record and writes the summary text, and finally colours the time pickers and
// the type box.
void TPlayListProperty::updateState()
{
    const int startMode = m_startMode->currentIndex();
    const int stopMode = m_stopMode->currentIndex();
    // Each checker and note panel shows only for the mode that uses it. For example, start mode 3
    // shows the note panel, and start mode 4 shows the checker.
    m_startChecker->setVisible(startMode == 4);
    m_startNote->setVisible(startMode == 3);
    m_stopChecker->setVisible(stopMode == 3);
    m_stopNote->setVisible(stopMode == 2);
    // When control begins after the last file, the lead time before stopping has no use and is
    // disabled.
    m_chkStopTime->setEnabled(!m_stopAfterLast->isChecked());
    m_preloadTime->setEnabled(m_usePreload->isChecked());

    TPlayListRec r = BuildRecord();
    // Once the files were edited in the frame, the summary totals them afresh; otherwise it uses
    // the stored time.
    if (m_content->Modified())
        r.FilesTime = FilesTimeOf(m_content->Files());
    // Only pdmNew and pdmEdit show start and stop times in the summary; the other modes show a
    // dash for both.
    const bool timed = m_mode == pdmNew || m_mode == pdmEdit;
    // With a date set, the line reads time plus date. Without one it reads time plus the weekday's
    // name. StartDay counts from 1, so day 1 is the day box's first item.
    const QString startLine = !timed ? QStringLiteral("-")
                                     : TimeText(r.StartTime)
                                           + (r.StartDate != 0 ? QStringLiteral(" ") + DateToText(r.StartDate)
                                                               : QStringLiteral(" ")
                                                                     // the day as its box names it
                                                                     + m_startDay->DayBox()->itemText(r.StartDay - 1));
    const QString stopLine = !timed ? QStringLiteral("-")
                                    : r.UseStopTime ? TimeText(r.StopTime) : QStringLiteral("-");
    // The seven arguments are, in order: start line, start-off note, stop line, content type name,
    // total duration, repeat text and sort text. The start-off note is empty while timed start is
    // on. Windows line breaks in the translated text are reduced to single newlines for the
    // plain-text label.
    m_info->setText(TranslateFormat(u"PlayListSummary",
                                    {startLine, r.AutoStart ? QString() : QStringLiteral(" ") + Translate(u"PlayListStartOff"), stopLine,
                                     ContentTypeTexts().value(std::clamp(int(r.FilesType), 0, 3)),
                                     DurationText(r.FilesTime, 0), m_fileRepeat->currentText(),
                                     m_sortType->currentText()})
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Labels of a start or stop that is off are grey.
    const auto grey = [](QWidget *w, bool on) {
        // Changes only the text colour in the widget's palette, so each call recolours the picker
        // without touching other roles.
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor(Qt::gray));
        w->setPalette(p);
    };
    grey(m_startTime, r.AutoStart);
    grey(m_stopTime, r.UseStopTime);
    QPalette p = m_type->palette();
    // The type box's button takes the colour of the chosen list type, as ScreenColor converts it.
    p.setColor(QPalette::Button, ScreenColor(ListTypeColor(r.ListType, true)));
    m_type->setPalette(p);
}

// Builds a save request from the form and hands it to SavePlayListProperties. It returns true only
// when the outcome is Saved. Only then are m_record, m_savedOnce and the saved callback updated.
bool TPlayListProperty::Save()
{
    TPlayListSaveRequest request;
    request.Mode = m_mode;
    // A new list goes into the folder kept in m_old.FileName. An existing list is saved in the
    // folder that holds its file.
    request.Folder = m_mode == pdmNew ? m_old.FileName : QFileInfo(m_old.FileName).absolutePath();
    request.Record = BuildRecord();
    request.Old = m_old;
    request.Copy = m_copy->isChecked();
    // The frame's entries and whether they were edited travel beside the record, whose own Files
    // are still the baseline's.
    request.Entries = m_content->Files();
    request.EntriesEdited = m_content->Modified();
    QString error;
    const TSaveOutcome outcome = SavePlayListProperties(request, m_env, m_ui, &error);
    // Any error text is shown, even when the outcome is not Failed, so a message reported
    // alongside another outcome still reaches the user.
    if (outcome == TSaveOutcome::Failed || !error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
    // Any outcome but Saved keeps the dialog as it is, and accept then returns without closing.
    if (outcome != TSaveOutcome::Saved)
        return false;
    m_record = request.Record;
    m_savedOnce = true;
    // The callback is optional and runs after each successful save, so with keep-open it may run
    // more than once.
    if (m_onSaved)
        m_onSaved(m_record);
    return true;
}

void TPlayListProperty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window is translated as it shows: the summary repeats the names of its boxes.
    updateState();
}

// The dialog closes only after a successful save. With keep-open checked it stays open and
// continues in pdmEdit against the record just saved. The next save then treats that record as the
// baseline, and the copy option becomes available.
void TPlayListProperty::accept()
{
    if (!Save())
        return;
    if (m_keepOpen->isVisible() && m_keepOpen->isChecked()) {
        // The dialog goes on with the saved list, now as an edit of it.
        m_mode = pdmEdit;
        m_old = m_record;
        // The frame shows the saved record's files afresh.
        m_content->ShowList(m_old.Files, QStringLiteral("NewList"));
        m_copy->setVisible(true);
        updateState();
        return;
    }
    QDialog::accept();
}

// Shows the properties dialog modally for record. If the list cannot be found it reports an error
// and returns false without showing anything. A read problem is shown as a warning and the dialog
// still opens.
bool EditPlayListProperties(QWidget *parent, int mode, TPlayListRec &record, const TPlayListEnv &env,
                            TUserInteraction &ui, const std::function<void(const TPlayListRec &)> &onSaved)
{
    TPlayListProperty dialog(mode, record, env, ui, parent);
    if (!dialog.Loaded()) {
        ui.Inform(dialog.LoadProblem(), TMessageKind::Error);
        return false;
    }
    if (!dialog.LoadProblem().isEmpty())
        ui.Inform(dialog.LoadProblem(), TMessageKind::Warning);
    dialog.SetOnSaved(onSaved);
    dialog.exec();
    // The record is replaced if at least one save succeeded, even when the user later closed the
    // window with Cancel after saving with keep-open. The return value reports the same thing.
    if (dialog.SavedOnce())
        record = dialog.Record();
    return dialog.SavedOnce();
}

} // namespace spotrel
