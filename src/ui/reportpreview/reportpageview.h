// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/preparedreport.h"

#include <QWidget>

namespace spotrel {

/// The pages of a prepared report one under the other, at a zoom, drawn by
/// the report renderer; a found text is marked.
class TReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit TReportPageView(QWidget *parent = nullptr);

    void SetReport(const TPreparedReport *report);
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    /// Pixels per millimetre at zoom 1 (the screen's real size).
    double PixelsPerMm() const;

    /// The page's rectangle in the widget.
    QRect PageRect(int page) const;
    /// The page whose area holds @p y, or the nearest.
    int PageAt(int y) const;
    void SetMark(int page, const QRectF &mm);
    QRect MarkRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    const TPreparedReport *m_report = nullptr;
    double m_zoom = 1.0;
    QList<QRect> m_pages;
    int m_markPage = -1;
    QRectF m_markMm;
    QSize m_size;
};

} // namespace spotrel
