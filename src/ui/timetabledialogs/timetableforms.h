// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportformat.h"
#include "scheduling/timetablecreate.h"
#include "scheduling/timetables.h"
#include "ui/timetabledialogs/timetablecontroller.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace spotrel {

struct TProgramContext;

/// "Создание расписания": description, section, grid template and period of
/// the time tables to create.
class TCreateTimeTableForm : public QDialog
{
    Q_OBJECT

public:
    TCreateTimeTableForm(TProgramContext &context, const TExportFormats &formats, TTimeTableRequest &request,
                         QWidget *parent = nullptr);

    /// Shows the request's dates instead of today's (the automatic mode).
    void SetDates(double startDate, double stopDate);
    /// "Создать": builds the request, creates, keeps the choices and closes with OK.
    void Create();
    /// What the last Create did.
    const TCreateRun &LastRun() const { return m_run; }
    /// Whether Create runs unattended (no question, export afterwards).
    void SetAutomatic(bool automatic) { m_automatic = automatic; }

    QLineEdit *DescriptionEdit() const { return m_description; }
    QComboBox *SectionBox() const { return m_section; }
    QComboBox *GridTempletBox() const { return m_grid; }
    QDateEdit *StartDateEdit() const { return m_start; }
    QDateEdit *StopDateEdit() const { return m_stop; }

    void reject() override;

private:
    TCreateChoices choices() const;

    TProgramContext &m_context;
    const TExportFormats &m_formats;
    TTimeTableRequest &m_request;
    bool m_automatic = false;
    TCreateRun m_run;
    QLineEdit *m_description = nullptr;
    QComboBox *m_section = nullptr;
    QComboBox *m_grid = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_stop = nullptr;
};

/// Shows the creation dialog, or, with @p automatic, fills in the request's
/// dates and creates at once without showing it. On return the request's start
/// date is 0 when the user cancelled.
void CreateTimeTablesDialog(QWidget *parent, TProgramContext &context, const TExportFormats &formats,
                            TTimeTableRequest &request, bool automatic);

/// "Удаление расписания": the selected time tables, those before a date, or all.
class TDeleteTimeTableForm : public QDialog
{
    Q_OBJECT

public:
    TDeleteTimeTableForm(TProgramContext &context, const QStringList &selectedFolders, QWidget *parent = nullptr);

    /// "Удалить": deletes as chosen, reads the list again and closes.
    void Delete();
    const QStringList &Deleted() const { return m_deleted; }

    QRadioButton *Choice(TDeleteKind kind) const;
    QDateEdit *DateEdit() const { return m_date; }

private:
    TProgramContext &m_context;
    QStringList m_selected;
    QStringList m_deleted;
    QRadioButton *m_choices[3] = {};
    QDateEdit *m_date = nullptr;
};

/// Shows the deletion dialog for the time tables selected in the main window.
/// True when it deleted (the list of time tables was read again).
bool DeleteTimeTablesDialog(QWidget *parent, TProgramContext &context, const QStringList &selectedFolders);

} // namespace spotrel
