// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/reportpreview/reportpageview.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace spotrel {

namespace {
constexpr int kGap = 12; // pixels around and between pages
}

// Sets a mid-grey window fill so the white pages and their darker shadows stand out against it.
TReportPageView::TReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPages"));
    setAccessibleName(QStringLiteral("Страницы отчета"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
}

void TReportPageView::SetReport(const TPreparedReport *report)
{
    m_report = report;
    // A new report drops the mark, since its page index may not exist in the new report.
    m_markPage = -1;
    relayout();
}

void TReportPageView::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

double TReportPageView::PixelsPerMm() const
{
    // Logical DPI divided by 25.4 mm per inch gives pixels per mm; at 96 dpi that is about 3.78.
    return logicalDpiX() / 25.4;
}

void TReportPageView::relayout()
{
    m_pages.clear();
    int y = kGap;
    int width = 0;
    if (m_report) {
        // Pages stack downwards with kGap above, between and below them; for example, an A4 page
        // (210×297 mm) at 96 dpi and zoom 1 becomes about 794×1123 pixels.
        const double k = PixelsPerMm() * m_zoom;
        for (const TPreparedPage &page : m_report->Pages) {
            const QSize size(int(std::lround(page.Size.width() * k)), int(std::lround(page.Size.height() * k)));
            m_pages.append(QRect(QPoint(kGap, y), size));
            y += size.height() + kGap;
            width = std::max(width, size.width());
        }
    }
    // Pages stand centred in the width they have.
    for (QRect &r : m_pages)
        r.moveLeft(kGap + (width - r.width()) / 2);
    // y already includes the gap below the last page, so only the width gets the gap on both
    // sides.
    m_size = QSize(width + 2 * kGap, y);
    setMinimumSize(m_size);
    // The widget is at least as wide as its parent, and PageRect then centres the pages in the
    // extra width.
    resize(std::max(m_size.width(), parentWidget() ? parentWidget()->width() : 0), m_size.height());
    updateGeometry();
    update();
}

QRect TReportPageView::PageRect(int page) const
{
    if (page < 0 || page >= m_pages.size())
        return {};
    // The shift is clamped at zero, so pages never move left when the widget is narrower than the
    // layout.
    const int shift = (width() - m_size.width()) / 2;
    return m_pages[page].translated(std::max(0, shift), 0);
}

int TReportPageView::PageAt(int y) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (y < m_pages[i].bottom() + kGap)
            return i;
    // A y below every page maps to the last page; with no pages the result is 0.
    return std::max(0, int(m_pages.size()) - 1);
}

void TReportPageView::SetMark(int page, const QRectF &mm)
{
    m_markPage = page;
    m_markMm = mm;
    update();
}

QRect TReportPageView::MarkRect() const
{
    if (m_markPage < 0)
        return {};
    const QRect page = PageRect(m_markPage);
    const double k = PixelsPerMm() * m_zoom;
    // toAlignedRect rounds outward, so the mark never shrinks below its mm extent.
    return QRectF(page.left() + m_markMm.x() * k, page.top() + m_markMm.y() * k, m_markMm.width() * k,
                  m_markMm.height() * k)
        .toAlignedRect();
}

QSize TReportPageView::sizeHint() const
{
    return m_size;
}

void TReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_report)
        return;
    for (int i = 0; i < m_pages.size(); ++i) {
        const QRect r = PageRect(i);
        // The 4-pixel margin covers the shadow, which is drawn 3 pixels down and right.
        if (!r.adjusted(-4, -4, 4, 4).intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(r, Qt::white);
        RenderReportPage(painter, m_report->Pages[size_t(i)], QRectF(r));
    }
    // The mark is painted after every page so that no page covers it.
    if (m_markPage >= 0) {
        painter.setPen(QPen(QColor(0xd0, 0x80, 0x00), 2));
        painter.setBrush(QColor(0xff, 0xd0, 0x00, 0x50));
        painter.drawRect(MarkRect());
    }
}

} // namespace spotrel
