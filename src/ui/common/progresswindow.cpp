// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/progresswindow.h"

#include "foundations/translation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {
constexpr int kWidth = 400;
constexpr int kTopMargin = 4;
constexpr int kStatusHeight = 24;
constexpr int kBarHeight = 18;
constexpr int kCancelRowHeight = 34;
constexpr int kButtonHeight = 26;
} // namespace

// Customising the hints and keeping only the title hint asks for a title bar without the usual
// window buttons. The window also stays above others.
TProcessDisplay::TProcessDisplay(bool noBar, std::function<void()> cancelHandler)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                           | Qt::WindowStaysOnTopHint),
      m_cancelHandler(std::move(cancelHandler))
{
    setObjectName(u"ProcessDisplay"_s);
    setWindowModality(Qt::NonModal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, kTopMargin, 8, kTopMargin);
    layout->setSpacing(0);

    m_status = new QLabel(this);
    m_status->setFixedHeight(kStatusHeight);
    layout->addWidget(m_status);

    m_bar = new QProgressBar(this);
    m_bar->setFixedHeight(kBarHeight);
    // The bar starts with the defaults of m_max (100) and m_position (0).
    m_bar->setRange(0, m_max);
    m_bar->setValue(m_position);
    m_bar->setTextVisible(false);
    m_bar->setVisible(!noBar);
    layout->addWidget(m_bar);

    m_cancelRow = new QWidget(this);
    m_cancelRow->setFixedHeight(kCancelRowHeight);
    auto *row = new QHBoxLayout(m_cancelRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    m_cancel = new QPushButton(Translate(u"Cancel"), m_cancelRow);
    m_cancel->setObjectName(u"CancelButton"_s);
    m_cancel->setFixedHeight(kButtonHeight);
    row->addWidget(m_cancel);
    row->addStretch();
    m_cancelRow->setVisible(bool(m_cancelHandler));
    layout->addWidget(m_cancelRow);
    connect(m_cancel, &QPushButton::clicked, this, &TProcessDisplay::OnCancelClicked);

    // Only visible rows count. A bar plus cancel row gives 18 + 34 + 24 + 8 = 84 pixels; neither
    // gives 24 + 8 = 32.
    const int content = (noBar ? 0 : kBarHeight) + (m_cancelHandler ? kCancelRowHeight : 0)
                        + kStatusHeight;
    setFixedSize(kWidth, content + 2 * kTopMargin);

    m_drawLater.setSingleShot(true);
    // When a draw is due, it happens. When the pace is still waiting, the timer is rearmed for the
    // remaining time, so a burst of changes ends in one later draw.
    connect(&m_drawLater, &QTimer::timeout, this, [this] {
        if (m_pace.WaitingIsDue())
            Draw();
        else if (m_pace.Waiting())
            m_drawLater.start(m_pace.DueInMs());
    });
}

void TProcessDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres on the primary screen's work area, whatever window was active. The frame geometry is
    // read after the base showEvent.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TProcessDisplay::closeEvent(QCloseEvent *event)
{
    // Closing would leave the work running without its display; only the owner ends it.
    event->ignore();
}

void TProcessDisplay::OnCancelClicked()
{
    // The disabled state makes the handler run once only; further clicks return here.
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    // Requests a redraw, so the disabled button can appear even while the work keeps the event
    // loop from running.
    Refresh();
    if (m_cancelHandler)
        m_cancelHandler();
}

void TProcessDisplay::Refresh()
{
    // When the pace allows a draw, it happens now. Otherwise one timer covers the change, and a
    // running timer is not restarted.
    if (m_pace.Changed())
        Draw();
    else if (!m_drawLater.isActive())
        m_drawLater.start(m_pace.DueInMs());
}

void TProcessDisplay::Draw()
{
    // Stops any pending timer draw, since this draw already shows the latest state.
    m_drawLater.stop();
    m_bar->setRange(std::min(0, m_max), m_max);
    m_bar->setValue(m_position);
    // repaint() paints immediately, unlike update(), which needs the event loop.
    if (isVisible())
        repaint();
}

void TProcessDisplay::SetTitle(const QString &text)
{
    setWindowTitle(text);
    Refresh();
}

void TProcessDisplay::SetStatus(const QString &text)
{
    m_status->setText(u' ' + text);
    Refresh();
}

void TProcessDisplay::SetMax(int max)
{
    m_max = max;
    // Keeps the position inside the new range. Example: max 50 with position 80 gives 50.
    m_position = std::clamp(m_position, std::min(0, m_max), m_max);
    Refresh();
}

void TProcessDisplay::SetPosition(int position)
{
    // Out of range the bar would ignore the value; a clamped bar still moves.
    m_position = std::clamp(position, std::min(0, m_max), m_max);
    Refresh();
}

void TProcessDisplay::StepBy(int delta)
{
    // The sum is computed in 64 bits and clamped to int before SetPosition clamps it to the bar's
    // range. Position 90, max 100 and delta 30 give 100, and a huge delta cannot overflow.
    SetPosition(int(std::clamp<qint64>(qint64(m_position) + delta, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max())));
}

QString TProcessDisplay::Status() const
{
    return m_status->text();
}

int TProcessDisplay::Max() const
{
    return m_max;
}

int TProcessDisplay::Position() const
{
    return m_position;
}

std::unique_ptr<TProcessDisplay> ShowProgress(bool noBar, std::function<void()> cancelHandler)
{
    // The caller owns the window; destroying the returned pointer closes it.
    auto display = std::make_unique<TProcessDisplay>(noBar, std::move(cancelHandler));
    display->show();
    display->raise();
    // Painted immediately, so the window is drawn before the caller starts work that blocks the
    // event loop.
    display->repaint();
    return display;
}

// The cancel handler only sets m_cancelled, which Cancelled() reports to the polling work. The
// lambda captures this, and the display it lives in is owned by this object, so the handler cannot
// outlive it.
TWindowProgress::TWindowProgress(bool withBar, bool cancellable)
    : m_display(ShowProgress(!withBar, cancellable ? std::function<void()>([this] {
                                 m_cancelled = true;
                             })
                                                   : std::function<void()>()))
{
}

// Destroying m_display closes the window.
TWindowProgress::~TWindowProgress() = default;

void TWindowProgress::SetTitle(const QString &text)
{
    // Each setter forwards to the display, which stores the value and draws it at its own pace.
    m_display->SetTitle(text);
}

void TWindowProgress::SetStatus(const QString &text)
{
    m_display->SetStatus(text);
}

void TWindowProgress::SetMax(int max)
{
    m_display->SetMax(max);
}

void TWindowProgress::SetPosition(int position)
{
    m_display->SetPosition(position);
}

void TWindowProgress::StepBy(int delta)
{
    m_display->StepBy(delta);
}

} // namespace spotrel
