// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/referencelists.h"
#include "ui/refdialogs/propdialog.h"

#include <QPushButton>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace spotrel {

// One dialog per reference entry kind. Each takes a copy of the entry and the
// list it belongs to (with the entry's index there, -1 for a new one) for the
// name check, and hands the changed copy back through Record() after OK.

/// A clickable colour swatch; a click opens the colour dialog.
class TColorSwatch : public QPushButton
{
    Q_OBJECT

public:
    explicit TColorSwatch(TColor color, QWidget *parent = nullptr);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

private:
    void choose();
    TColor m_color;
};

/// Sections and groups (`TSectionProp`, `TGroupProp`): name and colour.
class TSectionProp : public TPropDialog
{
    Q_OBJECT

public:
    /// @p group chooses the caption "Название группы" instead of "Название раздела".
    TSectionProp(const TSectionRec &record, const TSectionRecArray &list, qsizetype self, bool group,
                 QWidget *parent = nullptr);
    TSectionProp(const TGroupRec &record, const TGroupRecArray &list, qsizetype self, QWidget *parent = nullptr);

    TSectionRec Record() const { return m_record; }
    TGroupRec GroupRecord() const { return {m_record.Name, m_record.Color}; }
    QLineEdit *NameEdit() const { return m_name; }
    TColorSwatch *Swatch() const { return m_swatch; }

protected:
    bool Commit() override;

private:
    void build(bool group);

    TSectionRec m_record;
    TSectionRecArray m_list; // the list the entry belongs to, for the name check
    qsizetype m_self;
    QLineEdit *m_name = nullptr;
    TColorSwatch *m_swatch = nullptr;
};

class TPriorityProp : public TPropDialog
{
    Q_OBJECT

public:
    TPriorityProp(const TPriorityRec &record, const TPriorityRecArray &list, qsizetype self,
                  QWidget *parent = nullptr);
    TPriorityRec Record() const { return m_record; }
    QLineEdit *NameEdit() const { return m_name; }
    QSpinBox *ValueEdit() const { return m_value; }

protected:
    bool Commit() override;

private:
    TPriorityRec m_record;
    TPriorityRecArray m_list; // a copy: the caller's list may change or go while the dialog is open
    qsizetype m_self;
    QLineEdit *m_name = nullptr;
    QSpinBox *m_value = nullptr;
};

class TManagerProp : public TPropDialog
{
    Q_OBJECT

public:
    TManagerProp(const TManagerRec &record, const TManagerRecArray &list, qsizetype self,
                 QWidget *parent = nullptr);
    TManagerRec Record() const { return m_record; }

protected:
    bool Commit() override;

private:
    TManagerRec m_record;
    TManagerRecArray m_list; // a copy: the caller's list may change or go while the dialog is open
    qsizetype m_self;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_email = nullptr;
};

/// Clients: three tabs; Enter in the multi-line text starts a new line.
class TContrAgentProp : public TPropDialog
{
    Q_OBJECT

public:
    TContrAgentProp(const TContrAgentRec &record, const TContrAgentRecArray &list, qsizetype self,
                    QWidget *parent = nullptr);
    TContrAgentRec Record() const { return m_record; }
    QTabWidget *Tabs() const { return m_tabs; }
    QPlainTextEdit *InfoEdit() const { return m_info; }

protected:
    bool Commit() override;

private:
    TContrAgentRec m_record;
    TContrAgentRecArray m_list; // a copy: the caller's list may change or go while the dialog is open
    qsizetype m_self;
    QTabWidget *m_tabs = nullptr;
    QList<std::pair<QLineEdit *, QString TContrAgentRec::*>> m_fields;
    QPlainTextEdit *m_info = nullptr;
};

/// Tariff plans: name, the two position percentages, the time price (length
/// table or per second) and the word price.
class TPriceProp : public TPropDialog
{
    Q_OBJECT

public:
    TPriceProp(const TPriceRec &record, const TPriceRecArray &list, qsizetype self, QWidget *parent = nullptr);
    TPriceRec Record() const { return m_record; }

    QSpinBox *LengthEdit() const { return m_length; }
    QDoubleSpinBox *CostEdit() const { return m_cost; }
    QPushButton *AddLengthButton() const { return m_addLength; }
    QPushButton *DeleteLengthButton() const { return m_deleteLength; }
    QTreeWidget *LengthList() const { return m_lengths; }
    QRadioButton *ByLengthChoice() const { return m_byLength; }
    QRadioButton *PerSecondChoice() const { return m_perSecond; }
    QStackedWidget *PricePages() const { return m_pricePages; }

protected:
    bool Commit() override;

private:
    void fillLengths();
    void addLength();
    void deleteLength();

    TPriceRec m_record;
    TPriceRecArray m_list; // a copy: the caller's list may change or go while the dialog is open
    qsizetype m_self;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_bottom = nullptr;
    QRadioButton *m_byLength = nullptr;
    QRadioButton *m_perSecond = nullptr;
    QStackedWidget *m_pricePages = nullptr;
    QSpinBox *m_length = nullptr;
    QDoubleSpinBox *m_cost = nullptr;
    QPushButton *m_addLength = nullptr;
    QPushButton *m_deleteLength = nullptr;
    QTreeWidget *m_lengths = nullptr;
    QDoubleSpinBox *m_price1Sec = nullptr;
    QDoubleSpinBox *m_price1Word = nullptr;
};

/// Fill templates and air-grid templates: a name and times chosen from the
/// preset start times.
class TTempletProp : public TPropDialog
{
    Q_OBJECT

public:
    TTempletProp(const TTempletRec &record, const TTempletRecArray &list, qsizetype self,
                 const QStringList &presetStartTimes, QWidget *parent = nullptr);
    TTempletRec Record() const { return m_record; }
    QComboBox *TimeBox() const { return m_timeBox; }
    QTreeWidget *TimeList() const { return m_times; }
    QPushButton *DeleteTimeButton() const { return m_deleteTime; }
    QPushButton *ClearButton() const { return m_clear; }

protected:
    bool Commit() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTimes();
    void deleteSelected();

    TTempletRec m_record;
    TTempletRecArray m_list; // a copy: the caller's list may change or go while the dialog is open
    qsizetype m_self;
    QLineEdit *m_name = nullptr;
    QComboBox *m_timeBox = nullptr;
    QTreeWidget *m_times = nullptr;
    QPushButton *m_deleteTime = nullptr;
    QPushButton *m_clear = nullptr;
};

/// One column of a column set: its caption (read only) and width.
class TColumnIDProp : public TPropDialog
{
    Q_OBJECT

public:
    explicit TColumnIDProp(const TColumnIDRec &record, QWidget *parent = nullptr);
    TColumnIDRec Record() const { return m_record; }
    QSpinBox *WidthEdit() const { return m_width; }

protected:
    bool Commit() override;

private:
    TColumnIDRec m_record;
    QSpinBox *m_width = nullptr;
};

// The operations the list panels call: true on OK, with @p record changed.
bool EditSection(QWidget *parent, TSectionRec &record, const TSectionRecArray &list, qsizetype self);
bool EditGroup(QWidget *parent, TGroupRec &record, const TGroupRecArray &list, qsizetype self);
bool EditPriority(QWidget *parent, TPriorityRec &record, const TPriorityRecArray &list, qsizetype self);
bool EditManager(QWidget *parent, TManagerRec &record, const TManagerRecArray &list, qsizetype self);
bool EditContrAgent(QWidget *parent, TContrAgentRec &record, const TContrAgentRecArray &list, qsizetype self);
bool EditPrice(QWidget *parent, TPriceRec &record, const TPriceRecArray &list, qsizetype self);
bool EditTemplet(QWidget *parent, TTempletRec &record, const TTempletRecArray &list, qsizetype self,
                 const QStringList &presetStartTimes);
bool EditColumn(QWidget *parent, TColumnIDRec &record);

} // namespace spotrel
