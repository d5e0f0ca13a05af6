// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/blockdialog.h"
#include "scheduling/blocks.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace spotrel {

class TBaseStore;
class TColorSwatch;
class TSPTimePickerCustom;
class TUserInteraction;

/// "Свойства эфирного блока": every setting of one air block on seven pages. The
/// dialog works on a copy; OK stores it into its own copy of the block array by
/// the rules for edited blocks (questions through the user interaction) and
/// closes only when that was accepted. Blocks() is then the array to save.
class TBlockSetProp : public QDialog
{
    Q_OBJECT

public:
    TBlockSetProp(TBaseStore &store, const TBlockRec &block, bool isNew, TUserInteraction *ui = nullptr,
                  QWidget *parent = nullptr);
    ~TBlockSetProp() override;

    /// The block as the controls show it now.
    TBlockRec CurrentBlock() const;
    /// After OK: the block array with the change, and the stored block.
    const TBlockRecArray &Blocks() const { return m_blocks; }
    const TBlockRec &Saved() const { return m_saved; }
    bool KeepOpen() const;

    QTabWidget *Pages() const { return m_pages; }
    QWidget *Control(const QString &objectName) const;
    template <typename T>
    T *Get(const QString &objectName) const
    {
        return findChild<T *>(objectName);
    }
    /// Opens the tariff dialog on the chosen tariff (a new one for the empty item).
    void EditTariff();

    void accept() override;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *buildPropertiesPage();
    QWidget *buildStartPage();
    QWidget *buildStopPage();
    QWidget *buildJinglesPage();
    QWidget *buildSizePage();
    QWidget *buildPricePage();
    QWidget *buildMorePage();
    QWidget *buildJingle(bool start);
    void fill(const TBlockRec &b);
    void fillTimes(QComboBox *box, const QStringList &times, double selected);
    void fillTariffs(const QString &selected);
    double chosenTime(const QComboBox *box) const;
    void updateVisibility();
    void updateSummary();
    void restoreState();
    void storeState();

    TBaseStore &m_store;
    TUserInteraction *m_ui = nullptr;
    std::unique_ptr<TUserInteraction> m_ownUi;
    TBlockRec m_source; // as the dialog opened it
    TBlockRec m_shown;  // what the controls started from
    bool m_isNew = false;
    TBlockRecArray m_blocks;
    TBlockRec m_saved;
    QString m_caption;
    QTabWidget *m_pages = nullptr;
    TColorSwatch *m_gridColor = nullptr;
    std::array<TSPTimePickerCustom *, 3> m_sizes{}; // MaxSize, AddSize, MinSize
    QButtonGroup *m_startJin = nullptr;
    QButtonGroup *m_stopJin = nullptr;
    QButtonGroup *m_music = nullptr;
};

/// A new block for the day tab @p day (0 any day, 1 Monday … 7 Sunday).
TBlockRec NewBlockFor(int day);

/// Opens the block dialog on @p block (@p isNew for a block being created); on an
/// accepted OK the store takes the changed block array and saves it, and with
/// "Не закрывать окно" ticked the dialog opens again on the saved block. True
/// when at least one change was stored; @p saved then holds the last one.
bool EditBlock(QWidget *parent, TBaseStore &store, const TBlockRec &block, bool isNew,
               TUserInteraction *ui = nullptr, TBlockRec *saved = nullptr);

} // namespace spotrel
