// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"
#include "reports/preparedreport.h"
#include "reports/reportform.h"

#include <QMainWindow>
#include <QPageLayout>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace spotrel {

class TReportPageView;

/// Prints the pages of @p report from @p from to @p to (counted from 1; 0 and
/// 0 for all) on @p printer, each page on paper of its own size.
bool PrintReport(QPrinter &printer, const TPreparedReport &report, int from = 0, int to = 0);

/// The preview of a prepared report: zoom, page navigation, find, page setup,
/// print, save and open of a prepared report, PDF export. It reads and writes
/// files only through the report operations, and tells failures through the
/// user interaction it is given.
class TReportPreview : public QMainWindow
{
    Q_OBJECT

public:
    explicit TReportPreview(TUserInteraction &interaction, QWidget *parent = nullptr);
    ~TReportPreview() override;

    void SetReport(TPreparedReport report, const QString &title = {});
    const TPreparedReport &Report() const { return m_report; }

    /// The form the report was made from and how to make it again: page
    /// setup lays the pages out anew with it. Without one page setup is off,
    /// since a saved report keeps the pages it was made with.
    using TPrepare = std::function<TPreparedReport(const TReportForm &)>;
    void SetSource(TReportForm form, TPrepare prepare);
    /// What went wrong while the report was made: the first and their number
    /// show in the status line, all of them in its tip.
    void SetProblems(const QStringList &problems);

    /// The file dialogs; tests put their answers here. An empty name cancels.
    std::function<QString(bool save, const QString &filter, const QString &suffix)> ChooseFile;
    /// The page setup question: false cancels. The default shows the page setup dialog.
    std::function<bool(QPageLayout *layout)> ChoosePageLayout;
    /// The print dialog: false cancels. The default shows the print dialog.
    std::function<bool(QPrinter *printer, int *from, int *to)> ChoosePrinter;

    int CurrentPage() const; // from 0
    void GoToPage(int page);
    /// 1.0 shows the paper at its real size on the screen.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);

    bool OpenFile(const QString &fileName);
    bool SaveFile(const QString &fileName);
    bool ExportPdf(const QString &fileName);
    /// Lays the report out again on @p layout's paper and margins.
    bool ApplyPageLayout(const QPageLayout &layout);
    /// Shows the next place where @p text stands, after the last one found;
    /// false (and a notice) when there is none.
    bool FindNext(const QString &text);

    QAction *OpenAction() const { return m_open; }
    QAction *SaveAction() const { return m_save; }
    QAction *PrintAction() const { return m_print; }
    QAction *PdfAction() const { return m_pdf; }
    QAction *PageSetupAction() const { return m_pageSetup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void updateState();
    void applyFit();
    void onOpen();
    void onSave();
    void onPdf();
    void onPrint();
    void onPageSetup();
    void onFind();
    void onZoomChosen(int index);

    TUserInteraction &m_interaction;
    TPreparedReport m_report;
    QString m_title;
    TReportForm m_form;
    TPrepare m_prepare;
    double m_zoom = 1.0;
    enum class TFit { None, Width, Page } m_fit = TFit::Width;
    QString m_findText;
    int m_findIndex = -1;

    TReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_problems = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QAction *m_open = nullptr;
    QAction *m_save = nullptr;
    QAction *m_print = nullptr;
    QAction *m_pdf = nullptr;
    QAction *m_pageSetup = nullptr;
    QAction *m_find = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prev = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_close = nullptr;
};

} // namespace spotrel
