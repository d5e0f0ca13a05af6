// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportdata.h"

#include <QDialog>

class QDateEdit;
class QRadioButton;
class QTreeWidget;

namespace spotrel {

class TUserInteraction;

/// "Выбор роликов": the candidate spots of a report with a tick each, and the
/// period ("Весь" or "Выборочно") their airings are taken from.
class TCardsSelect : public QDialog
{
    Q_OBJECT

public:
    TCardsSelect(const TCardRecArray &cards, TUserInteraction &ui, QWidget *parent = nullptr);

    /// The chosen cards, cut to the chosen period (valid after OK).
    const TCardRecArray &Result() const { return m_result; }

    QTreeWidget *List() const { return m_list; }
    QRadioButton *WholePeriod() const { return m_whole; }
    QRadioButton *SelectivePeriod() const { return m_selective; }
    QDateEdit *FromEdit() const { return m_from; }
    QDateEdit *ToEdit() const { return m_to; }

    void accept() override;

private:
    void resetDates();

    TCardRecArray m_cards;
    TCardRecArray m_result;
    TUserInteraction &m_ui;
    std::pair<double, double> m_bounds;
    QTreeWidget *m_list = nullptr;
    QRadioButton *m_whole = nullptr;
    QRadioButton *m_selective = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};

/// The report builders' spot selection through the dialog.
class TCardsSelectWindow : public TCardsSelector
{
public:
    TCardsSelectWindow(TUserInteraction &ui, QWidget *parent) : m_ui(ui), m_parent(parent) {}
    bool Select(TCardRecArray &cards) override;

private:
    TUserInteraction &m_ui;
    QWidget *m_parent;
};

} // namespace spotrel
