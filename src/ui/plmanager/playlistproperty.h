// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/playlistmanager.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace spotrel {

class TContainerFrame;
class TDayDateRow;
class TSPHMSTimePicker;
class TUserInteraction;

/// "Свойства плейлиста": type, name, start, stop, content and the further
/// settings of one playlist. The save itself (entries, name, replace question)
/// is SavePlayListProperties; the dialog only gathers the fields.
class TPlayListProperty : public QDialog
{
    Q_OBJECT

public:
    /// @p record: in mode new the frame's new record (FileName its folder), else
    /// the list to edit, read again from its file.
    TPlayListProperty(int mode, const TPlayListRec &record, const TPlayListEnv &env, TUserInteraction &ui,
                      QWidget *parent = nullptr);

    /// False when the list could not be opened (it vanished): the dialog is not shown.
    bool Loaded() const { return m_loaded; }
    /// The problem met while reading the list, when any.
    const QString &LoadProblem() const { return m_problem; }
    /// The record as the fields stand.
    TPlayListRec BuildRecord() const;
    /// "ОК": saves; true when the list was written.
    bool Save();
    /// The record last saved (FileName the file written).
    const TPlayListRec &Record() const { return m_record; }
    bool SavedOnce() const { return m_savedOnce; }
    /// Called after each save, so that the owner can refill its list while the
    /// dialog stays open.
    void SetOnSaved(std::function<void(const TPlayListRec &)> onSaved) { m_onSaved = std::move(onSaved); }

    QTabWidget *Pages() const { return m_pages; }
    QComboBox *TypeBox() const { return m_type; }
    QLineEdit *DescriptionEdit() const { return m_description; }
    TSPHMSTimePicker *StartTimeEdit() const { return m_startTime; }
    QCheckBox *CopyCheck() const { return m_copy; }
    QCheckBox *KeepOpenCheck() const { return m_keepOpen; }
    TContainerFrame *Content() const { return m_content; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fill(const TPlayListRec &rec);
    void updateState();

    int m_mode;
    TPlayListEnv m_env;
    TUserInteraction &m_ui;
    TPlayListRec m_old;
    TPlayListRec m_record;
    bool m_loaded = true;
    bool m_savedOnce = false;
    QString m_problem;
    std::function<void(const TPlayListRec &)> m_onSaved;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_info = nullptr;
    // Start
    QCheckBox *m_autoStart = nullptr;
    TSPHMSTimePicker *m_startTime = nullptr;
    TDayDateRow *m_startDay = nullptr;
    QComboBox *m_startMode = nullptr;
    QCheckBox *m_splitSameType = nullptr;
    QCheckBox *m_autoDelete = nullptr;
    QGroupBox *m_startChecker = nullptr;
    QSpinBox *m_chkStartTime = nullptr;
    QSpinBox *m_startDelay = nullptr;
    TSPHMSTimePicker *m_startWait = nullptr;
    QCheckBox *m_autoStartList = nullptr;
    std::array<QSpinBox *, 10> m_startSamples{};
    QGroupBox *m_startNote = nullptr;
    QSpinBox *m_noteStart = nullptr;
    QSpinBox *m_noteDelay = nullptr;
    QCheckBox *m_noteAutoStart = nullptr;
    // Stop
    QCheckBox *m_useStopTime = nullptr;
    TSPHMSTimePicker *m_stopTime = nullptr;
    TDayDateRow *m_stopDay = nullptr;
    QComboBox *m_stopMode = nullptr;
    QCheckBox *m_autoDeleteStop = nullptr;
    QCheckBox *m_playLocked = nullptr;
    QGroupBox *m_stopChecker = nullptr;
    QSpinBox *m_chkStopTime = nullptr;
    QCheckBox *m_stopAfterLast = nullptr;
    QSpinBox *m_stopDelay = nullptr;
    TSPHMSTimePicker *m_stopWait = nullptr;
    QCheckBox *m_autoStopList = nullptr;
    std::array<QSpinBox *, 10> m_stopSamples{};
    QGroupBox *m_stopNote = nullptr;
    QSpinBox *m_noteStop = nullptr;
    QSpinBox *m_noteStopDelay = nullptr;
    QCheckBox *m_noteAutoStop = nullptr;
    // Content and further settings
    QComboBox *m_filesType = nullptr;
    TContainerFrame *m_content = nullptr;
    QComboBox *m_fileRepeat = nullptr;
    QComboBox *m_sortType = nullptr;
    QCheckBox *m_usePreload = nullptr;
    QSpinBox *m_preloadTime = nullptr;
    QCheckBox *m_deleteBefore = nullptr;
    QCheckBox *m_deleteAfter = nullptr;
    QCheckBox *m_deleteAfterLists = nullptr;
    QCheckBox *m_startLastFileOnStop = nullptr;
    QCheckBox *m_deleteListFilesOnStop = nullptr;
    QCheckBox *m_copy = nullptr;
    QCheckBox *m_keepOpen = nullptr;
};

/// Opens the properties dialog modally; @p onSaved runs after every save.
/// Returns whether a save happened, with @p record the saved record.
bool EditPlayListProperties(QWidget *parent, int mode, TPlayListRec &record, const TPlayListEnv &env,
                            TUserInteraction &ui, const std::function<void(const TPlayListRec &)> &onSaved = {});

} // namespace spotrel
