// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/plmanager/daydaterow.h"

#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace spotrel {

TDayDateRow::TDayDateRow(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_day = new QComboBox(this);
    // Items run Monday first, so index i is weekday i + 1, the numbering of QDate::dayOfWeek.
    m_day->addItems(WeekDayNames());
    m_day->setProperty("spotrelFixedItems", true);
    m_day->setAccessibleName(QStringLiteral("День недели"));
    m_useDate = new QCheckBox(QStringLiteral("Дата"), this);
    m_useDate->setAccessibleName(m_useDate->text());
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setAccessibleName(QStringLiteral("Дата"));
    m_date->setEnabled(false);
    layout->addWidget(m_day, 1);
    layout->addWidget(m_useDate);
    layout->addWidget(m_date);
    connect(m_useDate, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the date enables it and moves the weekday box to the date's weekday. A
        // Wednesday, dayOfWeek 3, selects index 2.
        m_date->setEnabled(on);
        if (on)
            m_day->setCurrentIndex(m_date->date().dayOfWeek() - 1);
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_useDate->isChecked())
            m_day->setCurrentIndex(d.dayOfWeek() - 1);
    });
    // activated fires only on a user's choice, not on the setCurrentIndex calls above. So only a
    // hand-picked weekday unchecks the date.
    connect(m_day, &QComboBox::activated, this, [this] { m_useDate->setChecked(false); });
}

void TDayDateRow::Set(qint32 day, double date)
{
    // Unchecked first, so setting the date below does not move the weekday box. Checking it
    // afterwards selects the date's weekday.
    m_useDate->setChecked(false);
    m_day->setCurrentIndex(day >= 1 && day <= 7 ? day - 1 : 0);
    if (date != 0) {
        m_date->setDate(DaysToDate(date));
        m_useDate->setChecked(true);
    }
}

void TDayDateRow::ProposeDate(double date)
{
    // The date field changes while the box stays as it is, so an unchecked date leaves Day and
    // Date unaffected.
    m_date->setDate(DaysToDate(date));
}

qint32 TDayDateRow::Day() const
{
    return m_useDate->isChecked() ? m_date->date().dayOfWeek() : m_day->currentIndex() + 1;
}

double TDayDateRow::Date() const
{
    return m_useDate->isChecked() ? DateToDays(m_date->date()) : 0;
}

} // namespace spotrel
