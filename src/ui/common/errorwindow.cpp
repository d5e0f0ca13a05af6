// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/errorwindow.h"

#include "foundations/errorreport.h"
#include "ui/common/messagedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// Lower bound for the message's wrap width, used when half the work area is narrower.
constexpr int kMinimumWrapWidth = 500;
constexpr int kIconSize = 32;

// Returns the first visible QMainWindow in Qt's top-level list, or null, in which case the error
// window has no parent.
QWidget *VisibleMainWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

QRect WorkArea(const QWidget *over)
{
    const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024×768 area is assumed, so sizing and placement still have numbers to
    // work with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Builds a modal, stay-on-top window: the icon and message sit over a button row, and the full
// report waits hidden beside the message until Details swaps it in.
TFormSmartException::TFormSmartException(const QString &message, const QString &fullText,
                                         QWidget *parent)
    : QDialog(parent), m_fullText(fullText)
{
    setObjectName(u"FormSmartException"_s);
    setWindowTitle(QGuiApplication::applicationDisplayName() + u" - Error"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    const TDialogStyle dialogStyle = CurrentDialogStyle();
    setFont(DialogFont(dialogStyle));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget(this);
    // Auto-fill is needed for the white palette colour to be painted behind the body.
    if (dialogStyle.WindowBackground) {
        body->setAutoFillBackground(true);
        QPalette palette = body->palette();
        palette.setColor(QPalette::Window, Qt::white);
        body->setPalette(palette);
    }
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(dialogStyle.MessageMargin, dialogStyle.MessageMargin,
                                   dialogStyle.MessageMargin, dialogStyle.MessageMargin);
    bodyLayout->setSpacing(dialogStyle.IconMargin);
    m_icon = new QLabel(body);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical)
                          .pixmap(kIconSize, kIconSize));
    m_icon->setAlignment(Qt::AlignTop);
    bodyLayout->addWidget(m_icon, 0, Qt::AlignTop);

    m_message = new QLabel(message, body);
    m_message->setObjectName(u"MessageLabel"_s);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Half the work area, but at least the minimum: a 1920-pixel screen gives 960, an 800-pixel
    // one gives 500.
    const int wrapWidth = std::max(WorkArea(parent).width() / 2, kMinimumWrapWidth);
    const QRect textRect = QFontMetrics(m_message->font())
                               .boundingRect(QRect(0, 0, wrapWidth, 100000),
                                             Qt::TextWordWrap, message);
    // The label is fixed to the measured text width plus 2 pixels, capped at the wrap width: a
    // 300-pixel message gets 302, a long one gets 960.
    m_message->setFixedWidth(std::min(wrapWidth, textRect.width() + 2));
    bodyLayout->addWidget(m_message, 1);

    m_details = new QPlainTextEdit(m_fullText, body);
    m_details->setObjectName(u"DetailsBox"_s);
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    const int lineHeight = QFontMetrics(m_details->font()).lineSpacing();
    const int frame = 2 * m_details->frameWidth() + 8;
    // The report's line count is clamped to 4..10: a 3-line report is sized as 4 lines, a 40-line
    // one as 10, and the minimum height stays at 4 lines.
    const int lines = std::clamp(int(m_fullText.count(u'\n')) + 1, 4, 10);
    m_details->setMinimumHeight(4 * lineHeight + frame);
    m_details->resize(m_details->width(), lines * lineHeight + frame);
    m_details->setMinimumWidth(wrapWidth);
    // Starts hidden; this hidden state is what DetailsShown reports.
    m_details->hide();
    bodyLayout->addWidget(m_details, 1);
    outer->addWidget(body, 1);

    auto *buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(dialogStyle.ButtonRowHeight);
    auto *rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setContentsMargins(dialogStyle.ButtonSpacing, 0, dialogStyle.ButtonSpacing, 0);
    rowLayout->setSpacing(dialogStyle.ButtonSpacing);
    auto makeButton = [&](const QString &caption, const QString &name) {
        auto *button = new QPushButton(caption, buttonRow);
        button->setObjectName(name);
        button->setFixedHeight(dialogStyle.ButtonHeight);
        // No button becomes the default by taking focus, so OK stays the default button.
        button->setAutoDefault(false);
        return button;
    };
    m_terminate = makeButton(QString(), u"TerminateButton"_s);
    m_terminate->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    m_terminate->setToolTip(u"Завершить работу"_s);
    // The button has only an icon, so its width is the button height plus 8.
    m_terminate->setFixedWidth(dialogStyle.ButtonHeight + 8);
    rowLayout->addWidget(m_terminate);
    rowLayout->addStretch();
    m_ok = makeButton(u"\u041E\u041A"_s, u"OkButton"_s);
    m_detailsButton = makeButton(u"Детали"_s, u"DetailsButton"_s);
    m_copy = makeButton(u"Копировать"_s, u"CopyButton"_s);
    rowLayout->addWidget(m_ok);
    rowLayout->addWidget(m_detailsButton);
    rowLayout->addWidget(m_copy);
    m_ok->setDefault(true);
    outer->addWidget(buttonRow);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailsButton, &QPushButton::clicked, this, &TFormSmartException::OnDetailsClicked);
    connect(m_copy, &QPushButton::clicked, this, &TFormSmartException::OnCopyClicked);
    connect(m_terminate, &QPushButton::clicked, this, &TFormSmartException::OnTerminateClicked);

    // A fixed size holds the window at its size hint and keeps it from being resized until the
    // details are shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormSmartException::DetailsShown() const
{
    return !m_details->isHidden();
}

void TFormSmartException::OnDetailsClicked()
{
    // The message and the details swap places: the short message is hidden while the full report
    // shows.
    const bool showDetails = !DetailsShown();
    m_message->setVisible(!showDetails);
    m_details->setVisible(showDetails);
    // The message keeps its measured size; the full report may be resized at will.
    layout()->setSizeConstraint(showDetails ? QLayout::SetDefaultConstraint
                                            : QLayout::SetFixedSize);
    setSizeGripEnabled(showDetails);
    if (showDetails) {
        // Lifts the fixed minimum and maximum left by SetFixedSize, so the size grip can actually
        // resize the window.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
    }
}

void TFormSmartException::OnCopyClicked()
{
    // Copies the full report, not the shortened message, then closes as accepted.
    QGuiApplication::clipboard()->setText(m_fullText);
    accept();
}

void TFormSmartException::OnTerminateClicked()
{
    // Ends at once: no destructor, no settings or base saved, on purpose.
    std::_Exit(1);
}

void TFormSmartException::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter close the window as accepted and Escape as rejected; other keys get the
    // dialog's usual handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFormSmartException::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement and the beep happen on the first show only.
    if (m_placed)
        return;
    m_placed = true;
    QApplication::beep();
    // A hidden or missing parent is ignored: an empty owner rectangle and the primary screen's
    // work area go to PlaceDialog.
    QWidget *owner = parentWidget() && parentWidget()->isVisible() ? parentWidget() : nullptr;
    const QRect ownerRect = owner ? owner->frameGeometry() : QRect();
    move(PlaceDialog(frameGeometry().size(), ownerRect, WorkArea(owner)).topLeft());
}

// Keeps the report's message part: the text is split on CRLF, a leading bracketed line is dropped
// and everything from the first blank line is cut, so "[X]\r\nDisk full\r\n\r\ntrace" gives "Disk
// full".
QString ErrorMessageOfReport(const QString &windowText)
{
    QStringList lines = windowText.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.first().startsWith(u'[') && lines.first().endsWith(u']'))
        lines.removeFirst();
    // Without a blank line the whole remaining text is kept.
    const qsizetype blank = lines.indexOf(QString());
    if (blank >= 0)
        lines = lines.mid(0, blank);
    return lines.join(u"\r\n"_s);
}

void InstallErrorWindow()
{
    // Each report opens a modal window over the visible main window and blocks in exec until it
    // closes; the message shows the shortened text, while Details and Copy hold the full one.
    SetErrorWindowShower([](const QString &windowText) {
        TFormSmartException window(ErrorMessageOfReport(windowText), windowText,
                                   VisibleMainWindow());
        window.exec();
    });
}

} // namespace spotrel
