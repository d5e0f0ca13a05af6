// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace spotrel {

/// A weekday box ("День недели", Monday first) with an optional date ("Дата"):
/// choosing a date selects its weekday, choosing a weekday drops the date.
class TDayDateRow : public QWidget
{
    Q_OBJECT

public:
    explicit TDayDateRow(QWidget *parent = nullptr);

    /// Shows @p day (1 Monday .. 7 Sunday; others show Monday) and @p date (0 none).
    void Set(qint32 day, double date);
    /// Proposes @p date for the date field without choosing it.
    void ProposeDate(double date);
    qint32 Day() const;  // the date's weekday when a date is chosen
    double Date() const; // 0 when none is chosen

    QComboBox *DayBox() const { return m_day; }
    QCheckBox *UseDateCheck() const { return m_useDate; }
    QDateEdit *DateEdit() const { return m_date; }

private:
    QComboBox *m_day = nullptr;
    QCheckBox *m_useDate = nullptr;
    QDateEdit *m_date = nullptr;
};

} // namespace spotrel
