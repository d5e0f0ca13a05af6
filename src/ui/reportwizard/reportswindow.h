// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/preparedreport.h"
#include "reports/reportwizard.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

namespace spotrel {

class TBaseStore;
class TDialogInteraction;
struct TProgramContext;

/// "Ввердите пароль": one masked field and "Ok"; Enter and Esc both press Ok.
class TPasswordProperty : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordProperty(QWidget *parent = nullptr);
    QString Password() const;
    QLineEdit *PasswordEdit() const { return m_password; }
    void reject() override { accept(); }

private:
    QLineEdit *m_password = nullptr;
};

/// "Мастер отчетов": the catalogue of report kinds, their option panels and
/// the commands. The rules live in TReportWizard; the window shows them.
class TReports : public QDialog
{
    Q_OBJECT

public:
    /// @p currentCardFile and @p currentTimeTable are the main window's
    /// current card and time table (empty / -1 when none).
    TReports(TProgramContext &context, TBaseStore *store, const QString &currentCardFile, int currentTimeTable,
             QWidget *parent = nullptr);
    ~TReports() override;

    TReportWizard &Wizard() { return *m_wizard; }

    /// What shows a built report; by default the report preview, modal.
    /// Tests put their own here.
    std::function<void(TReportWizard &, const TReportBuild &)> ShowReport;
    /// What opens the designer on a form, with or without built data; by
    /// default the form designer, modal.
    std::function<void(TReportWizard &, const QString &form, const std::optional<TReportBuild> &)> EditReport;
    /// What opens the preview on an empty report; by default the preview.
    std::function<void()> ViewSaved;

    /// Lays @p form out over the built data, from its first row (each
    /// preparation walks the data again). Problems go to @p problems.
    TPreparedReport Prepare(const TReportForm &form, QStringList *problems);
    /// The password prompt; by default TPasswordProperty.
    std::function<std::optional<QString>()> AskPassword;

    /// The code of the selected node.
    int SelectedCode() const;
    /// Selects the first node carrying @p code (a group passes on).
    void SelectCode(int code);

    // Commands.
    void CreateReport();
    void EditForm();
    void RestoreForm();

    QTreeWidget *Tree() const { return m_tree; }
    QWidget *GridPanel() const { return m_gridPanel; }
    QWidget *DocPanel() const { return m_docPanel; }
    QWidget *PeriodPanel() const { return m_periodPanel; }
    QSpinBox *NumberEdit() const { return m_number; }
    QCheckBox *TimeListCheck() const { return m_timeList; }
    QCheckBox *TimeListPageCheck() const { return m_timeListPage; }
    QDateEdit *StartEdit() const { return m_start; }
    QDateEdit *StopEdit() const { return m_stop; }
    QComboBox *CardBox() const { return m_card; }
    QComboBox *ClientBox() const { return m_client; }

    void done(int result) override;

private:
    void buildTree();
    QWidget *buildGridPanel();
    QWidget *buildDocPanel();
    QWidget *buildPeriodPanel();
    void fillSelectors(const QString &currentCardFile, int currentTimeTable);
    void showOptions(int code);
    void showReportType();
    void readOptions();
    void writeOptions();
    void cardProperties();
    void clientProperties();
    void showPreview(const TReportBuild &build);
    void openDesigner(const QString &form, const std::optional<TReportBuild> &built);
    void runModal(QWidget *window);

    TProgramContext &m_context;
    TBaseStore *m_store;
    std::unique_ptr<TDialogInteraction> m_ui;
    std::unique_ptr<TReportWizard> m_wizard;
    std::unique_ptr<TCardsSelector> m_selector;
    bool m_selecting = false;

    QTreeWidget *m_tree = nullptr;
    QWidget *m_gridPanel = nullptr;
    QWidget *m_docPanel = nullptr;
    QWidget *m_periodPanel = nullptr;
    // Grid panel.
    QRadioButton *m_custom = nullptr;
    QRadioButton *m_scheduled = nullptr;
    QWidget *m_customBox = nullptr;
    QWidget *m_scheduledBox = nullptr;
    QComboBox *m_section = nullptr;
    QComboBox *m_grid = nullptr;
    QCheckBox *m_namesOnly = nullptr;
    QCheckBox *m_startJingles = nullptr;
    QCheckBox *m_stopJingles = nullptr;
    QCheckBox *m_withoutFiles = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_timeTable = nullptr;
    QWidget *m_columnsRow = nullptr;
    QComboBox *m_columns = nullptr;
    QCheckBox *m_wrap = nullptr;
    // Document panel.
    QFormLayout *m_selectors = nullptr;
    QWidget *m_cardRow = nullptr;
    QComboBox *m_card = nullptr;
    QWidget *m_clientRow = nullptr;
    QComboBox *m_client = nullptr;
    QWidget *m_sectionRow = nullptr;
    QComboBox *m_certSection = nullptr;
    QGroupBox *m_extra = nullptr;
    QCheckBox *m_price = nullptr;
    QCheckBox *m_timeList = nullptr;
    QCheckBox *m_timeListPage = nullptr;
    QGroupBox *m_requisites = nullptr;
    QSpinBox *m_number = nullptr;
    QDateEdit *m_docDate = nullptr;
    QGroupBox *m_priceGroup = nullptr;
    QRadioButton *m_priceKinds[3] = {};
    QGroupBox *m_accounts = nullptr;
    QLineEdit *m_debet = nullptr;
    QLineEdit *m_kredit = nullptr;
    // Period panel.
    QDateEdit *m_start = nullptr;
    QDateEdit *m_stop = nullptr;
};

} // namespace spotrel
