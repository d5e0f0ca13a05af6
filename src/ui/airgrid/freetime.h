// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/airgridmodel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
class QWidget;

namespace spotrel {

class TAirGridView;
class TBaseStore;
class TUserInteraction;

/// Opens the air grid for a card being edited (@p workingCopy: description,
/// length, position, section, group, client, grid template and prices as
/// currently entered). True when the user accepted: the copy's media plan is
/// then the new one, sorted, with the first and last airing and the counts
/// following it; nothing else of it changes.
bool EditMediaPlan(QWidget *parent, TBaseStore &store, TCardRec &workingCopy);

/// The air grid without a card, from the main menu: look, and reorder the
/// spots inside a block.
void ShowAirGrid(QWidget *parent, TBaseStore &store);

/// What "Свойства блока" on a cell opens: the block settings of the cell's
/// block (date, start time). True when the blocks changed and the grid must
/// be built again. Without a hook the command is disabled.
using TBlockDialogHook = std::function<bool(QWidget *parent, TBaseStore &store, double date, double time)>;
void SetBlockDialogHook(TBlockDialogHook hook);

/// The air grid window "Эфирная сетка" in card mode (with a card) or view mode.
class TFreeTime : public QDialog
{
    Q_OBJECT

public:
    TFreeTime(TBaseStore &store, TUserInteraction &ui, const TCardRec *card, QWidget *parent = nullptr);
    ~TFreeTime() override;

    /// Empty when the window can open; else the message to show instead.
    QString OpenProblem() const { return m_model->OpenProblem(); }
    /// Builds the grid (the dates of the card's plan, or the interval from today).
    bool Open(double today);

    TAirGridModel &Model() { return *m_model; }
    TAirGridView *Grid() const { return m_grid; }
    /// The plan after OK (card mode).
    const TCardTimeRecArray &Plan() const { return m_model->WorkingCard().MaskTimes; }

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QWidget *buildInfoPanel();
    QWidget *buildSettingsPanel();
    void addCommand(QWidget *bar, const QString &text, const QKeySequence &key, const std::function<void()> &run,
                    const QString &objectName);
    void refreshAll();
    void refreshInfo();
    void marksChanged();
    void periodChanged(bool startChanged);
    void editSpot();
    void moveSpot(int direction);
    void openFillMaster();
    void saveOptions();

    TBaseStore &m_store;
    TUserInteraction &m_ui;
    std::unique_ptr<TAirGridModel> m_model;
    TAirGridView *m_grid = nullptr;
    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_stopDate = nullptr;
    QComboBox *m_templets = nullptr;
    QCheckBox *m_timesLeft = nullptr;
    QSpinBox *m_cellSize = nullptr;
    QCheckBox *m_showPrice = nullptr;
    QLabel *m_used = nullptr;
    QLabel *m_free = nullptr;
    QLabel *m_size = nullptr;
    QProgressBar *m_gauge = nullptr;
    QTreeWidget *m_spots = nullptr;
    QLabel *m_airings = nullptr;
    QLabel *m_period = nullptr;
    QLabel *m_day = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_priceTax = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_blockProps = nullptr;
    bool m_updating = false;
};

/// "Настройка позиции в блоке": the priority and position overrides of one spot.
class TCardTimeProp : public QDialog
{
    Q_OBJECT

public:
    TCardTimeProp(const TGridSpot &spot, QWidget *parent = nullptr);
    bool PrioritySet() const;
    int Priority() const;
    bool PositionSet() const;
    int Position() const;

private:
    QCheckBox *m_prioritySet = nullptr;
    QSpinBox *m_priority = nullptr;
    QCheckBox *m_positionSet = nullptr;
    QComboBox *m_position = nullptr;
};

/// "Мастер заполнения медиаплана": the rules by which the grid marks cells.
class TFillMasterForm : public QDialog
{
    Q_OBJECT

public:
    TFillMasterForm(TBaseStore &store, double start, double stop, QWidget *parent = nullptr);
    TFillRequest Request() const;

private:
    void fillTemplets(const QString &select);
    void editTemplet();

    TBaseStore &m_store;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_stop = nullptr;
    QComboBox *m_templet = nullptr;
    QList<QCheckBox *> m_days;
    QCheckBox *m_leastFilled = nullptr;
    QCheckBox *m_noGroup = nullptr;
    QCheckBox *m_noSection = nullptr;
    QCheckBox *m_maxSpotsOn = nullptr;
    QSpinBox *m_maxSpots = nullptr;
    QCheckBox *m_minFreeOn = nullptr;
    QTimeEdit *m_minFree = nullptr;
    QCheckBox *m_countOn = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_clear = nullptr;
};

} // namespace spotrel
