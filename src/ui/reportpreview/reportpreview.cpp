// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/reportpreview/reportpreview.h"

#include "reports/charts/reportcharts.h"
#include "ui/reportpreview/reportpageview.h"

#include "foundations/translation.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>

#include <cmath>

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// The fixed zoom steps of the zoom box. Item i + 2 of the box is kZooms[i], so item 4 is 100%. The
// item for a zoom between the steps always sits at index 2 + the number of steps, 7 here, so
// adding a step moves it.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

// Shared by open and save, both with the suffix "srp".
QString PreparedFilter()
{
    return Translate(u"PreparedReportFilter");
}

} // namespace

// Converts the 1-based range to page indices. A from of 0 means the first page, a to of 0 means
// the last page, and a to past the end is cut to the page count. For example, with 10 pages, from
// 3 and to 20 print indices 2 to 9. An empty report or an inverted range, such as from 5 and to 2
// (first 4, last 1), returns false before the printer is touched.
bool PrintReport(QPrinter &printer, const TPreparedReport &report, int from, int to)
{
    if (report.Pages.empty())
        return false;
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, int(report.Pages.size())) - 1 : int(report.Pages.size()) - 1;
    if (first > last)
        return false;
    // With the full page, the painter's origin is the paper's corner and not the printable area's,
    // so the page's own margins are not added to the printer's.
    printer.setFullPage(true);
    // Each page gets its own paper size in millimetres, with no margins and portrait orientation,
    // so its Size is used as width by height as it stands. FuzzyMatch lets a size close to a
    // standard one take that standard's name.
    auto setPaper = [&](const TPreparedPage &page) {
        printer.setPageLayout(QPageLayout(QPageSize(page.Size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                          QPageLayout::Portrait, QMarginsF()));
    };
    // The first page's paper must be in force before begin, since begin opens the first sheet;
    // later sheets change the layout before newPage.
    setPaper(report.Pages[size_t(first)]);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = first; i <= last; ++i) {
        const TPreparedPage &page = report.Pages[size_t(i)];
        // The layout is changed before newPage so the new sheet already has this page's size. The
        // first page needs no newPage because begin opened its sheet.
        if (i > first) {
            setPaper(page);
            printer.newPage();
        }
        // The whole paper, whatever the printer's margins: the page keeps its own.
        RenderReportPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
    }
    // The job is finished only by end, so a failure it reports also counts as not printed.
    return painter.end();
}

TReportPreview::TReportPreview(TUserInteraction &interaction, QWidget *parent)
    : QMainWindow(parent), m_interaction(interaction)
{
    setObjectName(u"ReportPreview"_s);
    // The title names the report shown; it is written with the message table.
    setProperty("spotrelComputedText", true);
    setWindowTitle(Translate(u"ReportPreview"));
    InstallReportCharts();
    // The file question. Save mode takes any name and open mode only an existing file. The suffix
    // is added when none is typed, and on save the report's title is offered as the name. A
    // cancelled dialog or no selection returns an empty string.
    ChooseFile = [this](bool save, const QString &filter, const QString &suffix) {
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(suffix);
        if (save && !m_title.isEmpty())
            dialog.selectFile(m_title);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    // The page setup dialog works on a printer, so a temporary printer carries the layout in and
    // out. The layout is written back only on OK.
    ChoosePageLayout = [this](QPageLayout *layout) {
        QPrinter printer;
        printer.setPageLayout(*layout);
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *layout = printer.pageLayout();
        return true;
    };
    // The dialog's range is 1 to the page count, and at least 1 so an empty report still gives a
    // valid range. Only a page range choice returns its bounds. Any other choice returns 0 and 0,
    // which PrintReport reads as all pages.
    ChoosePrinter = [this](QPrinter *printer, int *from, int *to) {
        QPrintDialog dialog(printer, this);
        dialog.setMinMax(1, std::max(1, int(m_report.Pages.size())));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *from = dialog.printRange() == QAbstractPrintDialog::PageRange ? dialog.fromPage() : 0;
        *to = dialog.printRange() == QAbstractPrintDialog::PageRange ? dialog.toPage() : 0;
        return true;
    };
    // The UI must exist before updateState at the end of the constructor, which enables and fills
    // the actions and boxes built here.
    buildUi();
    m_problems = new QLabel;
    m_problems->setObjectName(u"ProblemsLbl"_s);
    m_problems->setProperty("spotrelComputedText", true);
    m_problems->setAccessibleName(u"Ошибки отчета"_s);
    statusBar()->addWidget(m_problems, 1);
    // The status bar appears only when SetProblems has problems to show.
    statusBar()->hide();
    // Wide enough for the whole tool bar, as far as the screen allows.
    QSize size(1200, 850);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
    // With no report yet, this disables the page, file and zoom actions.
    updateState();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::buildUi()
{
    m_view = new TReportPageView;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"PagesScroll"_s);
    m_scroll->setAccessibleName(u"Страницы отчета"_s);
    m_scroll->setWidget(m_view);
    // Not resizable: the page view keeps the size its zoom gives it, and the area scrolls over it
    // instead of squeezing it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(m_scroll);
    // A scroll bar that came and went with the zoom would change the room a
    // fitting zoom is computed from, and the zoom again.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter sees the viewport's resizes and wheel events (see eventFilter).
    m_scroll->viewport()->installEventFilter(this);
    // Scrolling can change the current page, so each scroll refreshes the page box and the
    // navigation buttons.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateState(); });

    auto *bar = addToolBar(u"Просмотр"_s);
    bar->setObjectName(u"PreviewToolBar"_s);
    bar->toggleViewAction()->setObjectName(u"PreviewToolBarAct"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes an action with a name, a text and an optional shortcut, shown in the tip as "text
    // (key)". It is added to the window so its shortcut works wherever focus is in it; callers
    // place it on the bar themselves.
    auto action = [&](const QString &name, const QString &text, const QKeySequence &key, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(key.isEmpty() ? text : u"%1 (%2)"_s.arg(text, key.toString(QKeySequence::NativeText)));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    m_open = action(u"OpenBtn"_s, u"Открыть"_s, QKeySequence::Open, &TReportPreview::onOpen);
    m_save = action(u"SaveBtn"_s, u"Сохранить"_s, QKeySequence::Save, &TReportPreview::onSave);
    m_pdf = action(u"PdfBtn"_s, u"Экспорт в PDF"_s, QKeySequence(u"Ctrl+E"_s), &TReportPreview::onPdf);
    m_print = action(u"PrintBtn"_s, u"Печать"_s, QKeySequence::Print, &TReportPreview::onPrint);
    m_pageSetup = action(u"PageSetupBtn"_s, u"Параметры страницы"_s, QKeySequence(), &TReportPreview::onPageSetup);
    bar->addActions({m_open, m_save, m_pdf, m_print, m_pageSetup});
    bar->addSeparator();

    // Each step is 1.25 times, so 1.0 goes to 1.25 and 1.5625 going in, and to 0.8 going out.
    // SetZoom clamps the result to 0.1..8 and leaves any fitting mode.
    m_zoomOut = action(u"ZoomOutBtn"_s, u"−"_s, QKeySequence::ZoomOut, [this] { SetZoom(m_zoom / 1.25); });
    m_zoomOut->setToolTip(u"Уменьшить"_s);
    m_zoomIn = action(u"ZoomInBtn"_s, u"+"_s, QKeySequence::ZoomIn, [this] { SetZoom(m_zoom * 1.25); });
    m_zoomIn->setToolTip(u"Увеличить"_s);
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(u"ZoomBox"_s);
    m_zoomBox->setAccessibleName(u"Масштаб"_s);
    m_zoomBox->setToolTip(u"Масштаб"_s);
    m_zoomBox->setProperty("spotrelFixedItems", true);
    // Items 0 and 1 are the fitting modes and the steps follow as whole percents. onZoomChosen,
    // applyFit and SetZoom all depend on this order.
    m_zoomBox->addItem(u"По ширине"_s);
    m_zoomBox->addItem(u"Страница целиком"_s);
    for (double z : kZooms)
        m_zoomBox->addItem(u"%1%"_s.arg(int(z * 100)));
    connect(m_zoomBox, &QComboBox::activated, this, &TReportPreview::onZoomChosen);
    bar->addAction(m_zoomOut);
    bar->addWidget(m_zoomBox);
    bar->addAction(m_zoomIn);
    bar->addSeparator();

    // The paging actions step from CurrentPage. GoToPage clamps, so stepping past either end stays
    // on the first or last page.
    m_first = action(u"FirstPageBtn"_s, u"|◀"_s, QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { GoToPage(0); });
    m_first->setToolTip(u"Первая страница"_s);
    m_prev = action(u"PrevPageBtn"_s, u"◀"_s, QKeySequence(Qt::Key_PageUp), [this] { GoToPage(CurrentPage() - 1); });
    m_prev->setToolTip(u"Предыдущая страница"_s);
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(u"PageBox"_s);
    m_pageBox->setAccessibleName(u"Страница"_s);
    // Without keyboard tracking the value changes only when editing ends, so typing "12" does not
    // jump to page 1 on the way.
    m_pageBox->setKeyboardTracking(false);
    // The box counts from 1 and pages from 0. Entering the page already shown does not scroll it
    // back to its top.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != CurrentPage())
            GoToPage(v - 1);
    });
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(u"PageCount"_s);
    m_pageCount->setProperty("spotrelComputedText", true);
    m_pageCount->setAccessibleName(u"Число страниц"_s);
    m_next = action(u"NextPageBtn"_s, u"▶"_s, QKeySequence(Qt::Key_PageDown), [this] { GoToPage(CurrentPage() + 1); });
    m_next->setToolTip(u"Следующая страница"_s);
    m_last = action(u"LastPageBtn"_s, u"▶|"_s, QKeySequence(Qt::CTRL | Qt::Key_End),
                    [this] { GoToPage(int(m_report.Pages.size()) - 1); });
    m_last->setToolTip(u"Последняя страница"_s);
    bar->addAction(m_first);
    bar->addAction(m_prev);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageCount);
    bar->addAction(m_next);
    bar->addAction(m_last);
    bar->addSeparator();

    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName(u"FindEdit"_s);
    m_findEdit->setAccessibleName(u"Найти текст"_s);
    m_findEdit->setPlaceholderText(Translate(u"FindPlaceholder"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TReportPreview::onFind);
    m_find = action(u"FindBtn"_s, u"Найти"_s, QKeySequence::FindNext, &TReportPreview::onFind);
    // The Find shortcut only moves focus to the field and selects its text. It lives on the
    // window, not the bar.
    auto *focusFind = action(u"FindFocus"_s, u"Найти"_s, QKeySequence::Find, [this] {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    });
    Q_UNUSED(focusFind);
    bar->addWidget(m_findEdit);
    bar->addAction(m_find);
    bar->addSeparator();
    // Escape closes the preview window.
    m_close = action(u"CloseBtn"_s, u"Закрыть"_s, QKeySequence(Qt::Key_Escape), [this] { close(); });
    bar->addAction(m_close);
    // Toolbar buttons carry their action's name for assistive technology.
    for (QAction *a : bar->actions())
        if (QWidget *w = bar->widgetForAction(a); w && !a->text().isEmpty() && w->accessibleName().isEmpty())
            w->setAccessibleName(a->toolTip().section(u" ("_s, 0, 0));
}

// The view keeps a pointer to m_report, so the report is moved into the member before the view is
// given it. The find index is reset so the next search starts at the first hit. The current fit or
// zoom is then applied to the new pages and the view goes back to the top.
void TReportPreview::SetReport(TPreparedReport report, const QString &title)
{
    m_report = std::move(report);
    m_title = title;
    setWindowTitle(title.isEmpty() ? Translate(u"ReportPreview") : TranslateFormat(u"ReportPreviewOf", {title}));
    m_findIndex = -1;
    m_view->SetReport(&m_report);
    applyFit();
    m_scroll->verticalScrollBar()->setValue(0);
    updateState();
}

// With three problems, the line shows the first one plus the ReportProblemsMore text for 2 more,
// and the tip lists all three, one per line. An empty list clears the line and hides the status
// bar.
void TReportPreview::SetProblems(const QStringList &problems)
{
    if (problems.isEmpty()) {
        m_problems->clear();
        m_problems->setToolTip(QString());
        statusBar()->hide();
        return;
    }
    m_problems->setText(problems.size() == 1 ? problems.first()
                                             : TranslateFormat(u"ReportProblemsMore", {problems.first(), int(problems.size() - 1)}));
    m_problems->setToolTip(problems.join(u'\n'));
    statusBar()->show();
}

// Page setup is enabled only when a prepare function and a form with pages are both present (see
// updateState).
void TReportPreview::SetSource(TReportForm form, TPrepare prepare)
{
    m_form = std::move(form);
    m_prepare = std::move(prepare);
    updateState();
}

int TReportPreview::CurrentPage() const
{
    // Returns -1 when there is no report.
    if (m_report.Pages.empty())
        return -1;
    // The page that holds the upper third of the view.
    return m_view->PageAt(m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3);
}

// Clamps the page, so -1 becomes 0, then puts the page's top 12 pixels below the viewport's top.
// The scroll bar limits the value, so near the end the page can sit lower.
void TReportPreview::GoToPage(int page)
{
    if (m_report.Pages.empty())
        return;
    page = std::clamp(page, 0, int(m_report.Pages.size()) - 1);
    m_scroll->verticalScrollBar()->setValue(m_view->PageRect(page).top() - 12);
    updateState();
}

void TReportPreview::SetZoom(double zoom)
{
    // The page is taken before the zoom changes the view's height, so the view returns to the same
    // page and not to the same pixel offset.
    const int page = CurrentPage();
    m_fit = TFit::None;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_view->SetZoom(m_zoom);
    // The index of the matching step, or the step count (5) when none matches within 0.001. For
    // example, 1.5 gives 3, shown as item 5, while 1.25 gives 5 and goes to the own item "125%".
    const int known = int(std::find_if(std::begin(kZooms), std::end(kZooms), [&](double z) { return std::fabs(z - m_zoom) < 0.001; })
                          - std::begin(kZooms));
    // A zoom between the offered ones shows in a last item of its own.
    const int own = 2 + int(std::size(kZooms));
    if (known < int(std::size(kZooms))) {
        // A known step drops any own item, so the box never keeps a stale percentage.
        if (m_zoomBox->count() > own)
            m_zoomBox->removeItem(own);
        m_zoomBox->setCurrentIndex(known + 2);
    } else {
        // Percentages are rounded, so 1.5625 shows as "156%".
        const QString text = u"%1%"_s.arg(std::lround(m_zoom * 100));
        if (m_zoomBox->count() > own)
            m_zoomBox->setItemText(own, text);
        else
            m_zoomBox->addItem(text);
        m_zoomBox->setCurrentIndex(own);
    }
    if (page >= 0)
        GoToPage(page);
    updateState();
}

// The fitting zoom comes from the first page's paper. The room is the viewport less 12 pixels on
// each side and 4 more across. For example, an 828×624 viewport leaves 800×600; A4 at k = 4 px/mm
// gives a width zoom of 800/840 ≈ 0.952, and the page fit takes min(0.952, 600/1188) ≈ 0.505.
void TReportPreview::applyFit()
{
    // Without a fit, or without pages, the view just takes the stored zoom again, which also lays
    // it out anew after a resize.
    if (m_fit == TFit::None || m_report.Pages.empty()) {
        m_view->SetZoom(m_zoom);
        return;
    }
    const QSizeF paper = m_report.Pages.front().Size;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * 12 + 4, 2 * 12);
    const double k = m_view->PixelsPerMm();
    double zoom = room.width() / (paper.width() * k);
    if (m_fit == TFit::Page)
        zoom = std::min(zoom, room.height() / (paper.height() * k));
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_view->SetZoom(m_zoom);
    // A fitting zoom never uses the own percentage item, so that item is removed.
    if (m_zoomBox->count() > 2 + int(std::size(kZooms)))
        m_zoomBox->removeItem(2 + int(std::size(kZooms)));
    m_zoomBox->setCurrentIndex(m_fit == TFit::Width ? 0 : 1);
}

// The page shown before the fit is restored afterwards. Choosing the own item does nothing, since
// its zoom is already in force.
void TReportPreview::onZoomChosen(int index)
{
    if (index == 0 || index == 1) {
        const int page = CurrentPage();
        m_fit = index == 0 ? TFit::Width : TFit::Page;
        applyFit();
        GoToPage(page);
    } else if (index >= 2 && index - 2 < int(std::size(kZooms))) {
        SetZoom(kZooms[index - 2]);
    }
}

bool TReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The fitting zooms follow the room the pages have; any zoom keeps the pages centred in it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        if (m_fit != TFit::None)
            applyFit();
        else
            m_view->SetZoom(m_zoom);
    }
    // Ctrl and the wheel zoom, as in other viewers.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        // The wheel up zooms in by 1.25 and down zooms out. The event is consumed so the area does
        // not also scroll. A horizontal-only wheel or an empty report passes through and scrolls
        // as usual.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) && wheel->angleDelta().y() != 0 && !m_report.Pages.empty()) {
            SetZoom(wheel->angleDelta().y() > 0 ? m_zoom * 1.25 : m_zoom / 1.25);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Signals are blocked while the page box is set, or setting its value would call GoToPage. With no
// pages, the range is 0..0 and the value 0 (page -1 plus 1). With 5 pages on index 4, Next and
// Last are disabled.
void TReportPreview::updateState()
{
    const int count = int(m_report.Pages.size());
    const bool any = count > 0;
    const int page = CurrentPage();
    m_pageBox->blockSignals(true);
    m_pageBox->setRange(any ? 1 : 0, std::max(count, 0));
    m_pageBox->setValue(page + 1);
    m_pageBox->blockSignals(false);
    m_pageBox->setEnabled(any);
    // The file's values lose their outer blanks: they are added here.
    m_pageCount->setText(u' ' + TranslateFormat(u"ReportPageCount", {count}) + u' ');
    for (QAction *a : {m_save, m_print, m_pdf, m_find, m_zoomIn, m_zoomOut})
        a->setEnabled(any);
    m_first->setEnabled(any && page > 0);
    m_prev->setEnabled(any && page > 0);
    m_next->setEnabled(any && page < count - 1);
    m_last->setEnabled(any && page < count - 1);
    // Opened files clear both the form and the prepare function, so page setup is off for them.
    m_pageSetup->setEnabled(bool(m_prepare) && !m_form.Pages.empty());
}

// On failure the shown report stays as it was. The title is the complete base name, so
// "march.report.srp" gives "march.report".
bool TReportPreview::OpenFile(const QString &fileName)
{
    TPreparedReport report;
    QString error;
    if (!OpenPreparedReport(fileName, &report, &error)) {
        m_interaction.Inform(error, TMessageKind::Error);
        return false;
    }
    // A saved report is shown as it was made: no form to lay it out again.
    m_form = {};
    m_prepare = {};
    SetReport(std::move(report), QFileInfo(fileName).completeBaseName());
    return true;
}

// Writes the report exactly as shown; failures are told to the user and return false.
bool TReportPreview::SaveFile(const QString &fileName)
{
    QString error;
    if (!SavePreparedReport(fileName, m_report, &error)) {
        m_interaction.Inform(error, TMessageKind::Error);
        return false;
    }
    return true;
}

// The window title goes into the PDF as its document title.
bool TReportPreview::ExportPdf(const QString &fileName)
{
    QString error;
    if (!ExportReportPdf(m_report, fileName, &error, m_title)) {
        m_interaction.Inform(error, TMessageKind::Error);
        return false;
    }
    return true;
}

// Every page of the form gets the same size, orientation and margins. The report is then prepared
// again from the form and shown.
bool TReportPreview::ApplyPageLayout(const QPageLayout &layout)
{
    if (!m_prepare || m_form.Pages.empty())
        return false;
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    for (TReportPage &page : m_form.Pages) {
        page.Size = size;
        page.Landscape = layout.orientation() == QPageLayout::Landscape;
        page.Margins = margins;
    }
    const int page = CurrentPage();
    // SetReport resets the search, refits and scrolls to the top, so the earlier page index is
    // restored after it. GoToPage clamps when the new report is shorter.
    SetReport(m_prepare(m_form), m_title);
    GoToPage(page);
    return true;
}

// A new text restarts at the first hit; the same text moves on and wraps, so with 3 hits, index 2
// goes to 0. The hits are searched anew on each call. With none, the mark is cleared and a notice
// is shown.
bool TReportPreview::FindNext(const QString &text)
{
    if (text != m_findText) {
        m_findText = text;
        m_findIndex = -1;
    }
    const QList<TFoundText> found = FindReportText(m_report, text);
    if (found.isEmpty()) {
        m_view->SetMark(-1, {});
        m_interaction.Inform(TranslateFormat(u"ReportTextNotFound", {text}), TMessageKind::Information);
        return false;
    }
    m_findIndex = (m_findIndex + 1) % int(found.size());
    const TFoundText &hit = found[m_findIndex];
    m_view->SetMark(hit.Page, hit.Rect);
    // Scrolls the mark's centre into view with 50 pixels to spare across and a third of the
    // viewport down.
    m_scroll->ensureVisible(m_view->MarkRect().center().x(), m_view->MarkRect().center().y(), 50,
                            m_scroll->viewport()->height() / 3);
    updateState();
    return true;
}

void TReportPreview::onOpen()
{
    // An empty name from ChooseFile means the user cancelled, so nothing is opened.
    const QString file = ChooseFile(false, PreparedFilter(), u"srp"_s);
    if (!file.isEmpty())
        OpenFile(file);
}

void TReportPreview::onSave()
{
    // The suffix "srp" is added when the typed name has none.
    const QString file = ChooseFile(true, PreparedFilter(), u"srp"_s);
    if (!file.isEmpty())
        SaveFile(file);
}

void TReportPreview::onPdf()
{
    const QString file = ChooseFile(true, Translate(u"PdfFilter"), u"pdf"_s);
    if (!file.isEmpty())
        ExportPdf(file);
}

void TReportPreview::onPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // Zeros mean all pages, in case the dialog returns without setting a range.
    int from = 0, to = 0;
    if (!ChoosePrinter(&printer, &from, &to))
        return;
    if (!PrintReport(printer, m_report, from, to))
        m_interaction.Inform(Translate(u"ReportNotPrinted"), TMessageKind::Error);
}

void TReportPreview::onPageSetup()
{
    if (m_form.Pages.empty())
        return;
    // The dialog starts from the first form page's size, orientation and margins, and
    // ApplyPageLayout gives its answer to every page.
    const TReportPage &first = m_form.Pages.front();
    QPageLayout layout(QPageSize(first.Size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       first.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, first.Margins,
                       QPageLayout::Millimeter);
    if (ChoosePageLayout(&layout))
        ApplyPageLayout(layout);
}

void TReportPreview::onFind()
{
    const QString text = m_findEdit->text();
    // With an empty field, Find Next only moves focus there, so the user is asked for text instead
    // of a search running.
    if (text.isEmpty()) {
        m_findEdit->setFocus();
        return;
    }
    FindNext(text);
}

} // namespace spotrel
