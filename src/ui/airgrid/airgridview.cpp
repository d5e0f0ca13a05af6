// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/airgrid/airgridview.h"

#include "foundations/translation.h"
#include "models/airgridmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace spotrel {

namespace {

// Draws an air grid model as a scrollable table of square cells, with a header column at the left
// and a header row of turned titles at the top, and turns mouse and key input into moves of the
// model's current cell and selection. Cell geometry follows one formula everywhere: header size
// plus index times cell size minus the scroll value, and CellAt inverts it. ModelReset must run
// after the model's layout or options change, because it sets the header sizes and scroll ranges
// that every other method reads. All input moves go through moveCurrent, which updates the model,
// scrolls and emits currentChanged.
QColor Rgb(quint32 rgb) { return QColor::fromRgb(rgb); }

} // namespace

TAirGridView::TAirGridView(TAirGridModel &model, QWidget *parent) : QAbstractScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("Grid"));
    setAccessibleName(QStringLiteral("Эфирная сетка"));
    setFocusPolicy(Qt::StrongFocus);
    // The paint event fills the whole viewport itself, so Qt is told not to erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive only while a button is held, which is all the drag selection in
    // mouseMoveEvent needs.
    viewport()->setMouseTracking(false);
    // Header sizes and scroll ranges must exist before the first paint.
    ModelReset();
}

int TAirGridView::cellSize() const
{
    // Never below 8 pixels, whatever the options hold, so the divisions by the cell size elsewhere
    // cannot divide by zero.
    return std::max(8, m_model.Options().CellSize);
}

void TAirGridView::ModelReset()
{
    // Dates are measured in the widget font and times in its bold form, since full-hour times can
    // be painted bold.
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bm(bold);
    // Headers as wide as their longest text: the dates, or the times in bold.
    int dateWidth = 0;
    // Each of the seven day names is tried, because their lengths differ.
    for (int day = 1; day <= 7; ++day)
        dateWidth = std::max(dateWidth, fm.horizontalAdvance(QStringLiteral("00.00.0000 [%1]").arg(TranslatedDayName(day, true))));
    // 10 pixels of padding on top of the measured text, for both kinds of header.
    dateWidth += 10;
    const int timeWidth = bm.horizontalAdvance(QStringLiteral("00:00:00")) + 10;
    // TimesLeft decides which axis holds the times: the row header gets the time width and the
    // column header the date width, or the other way round. The column header's size is a height,
    // since its titles are painted turned.
    m_rowHeader = m_model.Options().TimesLeft ? timeWidth : dateWidth;
    m_columnHeader = m_model.Options().TimesLeft ? dateWidth : timeWidth;
    updateScrollBars();
    viewport()->update();
}

void TAirGridView::updateScrollBars()
{
    const int s = cellSize();
    const QSize area = viewport()->size();
    // The range is the content beyond what fits beside the headers: 50 columns of 20 pixels in a
    // 600-pixel viewport with a 100-pixel row header give 1000 - 500 = 500, so the range is 0 to
    // 500. A grid that fits gives a negative value, clamped to 0.
    const int w = m_model.ColumnCount() * s - (area.width() - m_rowHeader);
    const int h = m_model.RowCount() * s - (area.height() - m_columnHeader);
    horizontalScrollBar()->setRange(0, std::max(0, w));
    verticalScrollBar()->setRange(0, std::max(0, h));
    // A page is the visible cell area, but at least one cell, so a viewport no larger than its
    // headers still pages.
    horizontalScrollBar()->setPageStep(std::max(s, area.width() - m_rowHeader));
    verticalScrollBar()->setPageStep(std::max(s, area.height() - m_columnHeader));
    horizontalScrollBar()->setSingleStep(s);
    verticalScrollBar()->setSingleStep(s);
}

void TAirGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QRect TAirGridView::CellRect(int row, int column) const
{
    const int s = cellSize();
    // The result is in viewport coordinates, so it can lie outside the viewport when the cell is
    // scrolled away.
    return QRect(m_rowHeader + column * s - horizontalScrollBar()->value(),
                 m_columnHeader + row * s - verticalScrollBar()->value(), s, s);
}

QPoint TAirGridView::CellAt(const QPoint &point) const
{
    const int s = cellSize();
    // Points over either header hit no cell.
    if (point.x() < m_rowHeader || point.y() < m_columnHeader)
        return {-1, -1};
    // This inverts CellRect. For example, x = 150 with a 100-pixel row header, horizontal scroll
    // 40 and 20-pixel cells gives (150 - 100 + 40) / 20 = column 4.
    const int column = (point.x() - m_rowHeader + horizontalScrollBar()->value()) / s;
    const int row = (point.y() - m_columnHeader + verticalScrollBar()->value()) / s;
    // Points right of or below the last cell are rejected too; negative indices cannot occur once
    // the header test has passed.
    if (column >= m_model.ColumnCount() || row >= m_model.RowCount())
        return {-1, -1};
    return {column, row};
}

void TAirGridView::EnsureVisible(int row, int column)
{
    const int s = cellSize();
    // This is the cell area without the headers, in the same units as the scroll values.
    const QSize area = viewport()->size() - QSize(m_rowHeader, m_columnHeader);
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // Each axis moves only as far as needed: to the cell's start if it lies before the view, else
    // to its end if it lies beyond. Column 30 with 20-pixel cells, scroll 0 and a 500-pixel area
    // needs 620 > 500, so the scroll becomes 120.
    if (column * s < h->value())
        h->setValue(column * s);
    else if ((column + 1) * s > h->value() + area.width())
        h->setValue((column + 1) * s - area.width());
    if (row * s < v->value())
        v->setValue(row * s);
    else if ((row + 1) * s > v->value() + area.height())
        v->setValue((row + 1) * s - area.height());
}

void TAirGridView::UpdateCell(int row, int column)
{
    // Only that cell's rectangle, at the current scroll position, is invalidated.
    viewport()->update(CellRect(row, column));
}

void TAirGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    PaintGrid(painter, viewport()->size());
}

void TAirGridView::PaintGrid(QPainter &p, const QSize &size) const
{
    const TAirGridOptions &o = m_model.Options();
    const int s = cellSize();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int rows = m_model.RowCount();
    const int columns = m_model.ColumnCount();
    const QColor window = palette().color(QPalette::Base);
    // The background comes first, since the viewport is not erased before painting.
    p.fillRect(QRect(QPoint(0, 0), size), window);

    // Only the cells in view.
    const int c0 = dx / s;
    const int r0 = dy / s;
    // For example, scroll 45, 20-pixel cells, a 600-pixel viewport and a 100-pixel row header give
    // c0 = 2 and c1 = (45 + 500) / 20 = 27, capped at the last column. Partly shown cells at
    // either edge are included.
    const int c1 = std::min(columns - 1, (dx + size.width() - m_rowHeader) / s);
    const int r1 = std::min(rows - 1, (dy + size.height() - m_columnHeader) / s);
    // The selection is a cell range, with x and width counting columns and y and height counting
    // rows, as the contains(c, r) test below expects.
    const QRect selection = m_model.Selection();
    const QPoint current = m_model.Current();
    QColor selectionShade = Rgb(o.SelectionColor);
    // The shade is partly transparent, so the cell's fill and mark show through it.
    selectionShade.setAlpha(90);
    const QColor gridLine = palette().color(QPalette::Mid);

    p.save();
    // Cells scrolled under the headers are clipped away.
    p.setClipRect(QRect(m_rowHeader, m_columnHeader, size.width() - m_rowHeader, size.height() - m_columnHeader));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const TGridCell *cell = m_model.Cell(r, c);
            if (!cell)
                continue;
            const QRect rect(m_rowHeader + c * s - dx, m_columnHeader + r * s - dy, s, s);
            p.fillRect(rect, Rgb(m_model.FillColor(*cell)));
            // Unused cells get their fill colour only, never a mark.
            if (!cell->Unused) {
                if (const TGridSpot *spot = m_model.EditedSpot(*cell)) {
                    // The inset stays under half the cell so the cross keeps room: MarkInset 6 in
                    // a 10-pixel cell gives min(6, 4) = 4.
                    const int inset = std::min(o.MarkInset, s / 2 - 1);
                    const QRect mark = rect.adjusted(inset, inset, -inset - 1, -inset - 1);
                    p.setPen(QPen(Rgb(m_model.MarkColor(*spot)), o.MarkWidth, Qt::SolidLine, Qt::RoundCap));
                    // Antialiasing is on only for the diagonals and off again afterwards, so fills
                    // and grid lines stay sharp.
                    p.setRenderHint(QPainter::Antialiasing, true);
                    p.drawLine(mark.topLeft(), mark.bottomRight());
                    p.drawLine(mark.topRight(), mark.bottomLeft());
                    p.setRenderHint(QPainter::Antialiasing, false);
                    // A red triangle in the top-left corner shows a set priority. Its legs are a
                    // third of the cell and at least 4 pixels, so a 30-pixel cell gets 10.
                    if (spot->PrioritySet) {
                        const int t = std::max(4, s / 3);
                        QPainterPath corner;
                        corner.moveTo(rect.topLeft());
                        corner.lineTo(rect.topLeft() + QPoint(t, 0));
                        corner.lineTo(rect.topLeft() + QPoint(0, t));
                        corner.closeSubpath();
                        p.fillPath(corner, Qt::red);
                    }
                }
            }
            if (selection.contains(c, r))
                p.fillRect(rect, selectionShade);
            p.setPen(gridLine);
            // One pixel short on the right and bottom, so the one-pixel outline stays inside the
            // cell's own pixels.
            p.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    // The focus frame is drawn only when the grid has cells; a current cell out of view falls
    // outside the clip.
    if (rows > 0 && columns > 0) {
        const QRect focus = QRect(m_rowHeader + current.x() * s - dx, m_columnHeader + current.y() * s - dy, s, s);
        p.setPen(QPen(palette().color(QPalette::Text), 2));
        // Inset by one so the two-pixel pen stays within the cell.
        p.drawRect(focus.adjusted(1, 1, -1, -1));
    }
    p.restore();

    // Headers: selected ones in the selection colour, Sundays in red, today
    // white on red, full hours bold. Column titles are turned by 90 degrees.
    const QColor face = palette().color(QPalette::Button);
    QFont normal = font();
    QFont bold = font();
    bold.setBold(true);
    // Paints one header cell. Today's red background wins over the selected colour, and red text
    // is applied over either, except on today's red.
    const auto header = [&](const QRect &rect, const QString &text, const THeaderStyle &style, bool turned) {
        QColor back = face;
        QColor ink = palette().color(QPalette::ButtonText);
        if (style.TodayMark) {
            back = Qt::red;
            ink = Qt::white;
        } else if (style.Selected) {
            back = Rgb(o.SelectionColor);
            ink = Qt::white;
        }
        if (style.RedText && !style.TodayMark)
            ink = Qt::red;
        p.fillRect(rect, back);
        p.setPen(gridLine);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setPen(ink);
        p.setFont(style.Bold ? bold : normal);
        if (!turned) {
            p.drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            return;
        }
        p.save();
        // For turned titles the origin moves to the bottom-left corner and the axes turn a quarter
        // left, so the text runs upward. The rectangle's width and height therefore swap places in
        // the text rectangle.
        p.translate(rect.left(), rect.bottom());
        p.rotate(-90);
        p.drawText(QRect(4, 0, rect.height() - 6, rect.width()), Qt::AlignVCenter | Qt::AlignLeft, text);
        p.restore();
    };
    p.save();
    p.setClipRect(QRect(m_rowHeader, 0, size.width() - m_rowHeader, m_columnHeader));
    for (int c = c0; c <= c1; ++c)
        header(QRect(m_rowHeader + c * s - dx, 0, s, m_columnHeader), m_model.ColumnHeader(c),
               m_model.ColumnHeaderStyle(c, m_today), true);
    p.restore();
    p.save();
    p.setClipRect(QRect(0, m_columnHeader, m_rowHeader, size.height() - m_columnHeader));
    for (int r = r0; r <= r1; ++r)
        header(QRect(0, m_columnHeader + r * s - dy, m_rowHeader, s), m_model.RowHeader(r),
               m_model.RowHeaderStyle(r, m_today), false);
    p.restore();
    // The corner above the row header is filled last, in the button colour.
    p.fillRect(QRect(0, 0, m_rowHeader, m_columnHeader), face);
    p.setFont(normal);
}

void TAirGridView::moveCurrent(QPoint to, bool extend)
{
    // The position is read back from the model after SetCurrent, so scrolling follows whatever
    // current cell the model kept rather than the requested point.
    m_model.SetCurrent(to, extend);
    const QPoint now = m_model.Current();
    EnsureVisible(now.y(), now.x());
    viewport()->update();
    emit currentChanged();
}

void TAirGridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    // Other buttons, and clicks outside the cells, keep the scroll area's handling.
    if (event->button() != Qt::LeftButton || cell.x() < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    moveCurrent(cell, event->modifiers().testFlag(Qt::ShiftModifier));
}

void TAirGridView::mouseMoveEvent(QMouseEvent *event)
{
    // Both the flag and a held left button are required, so moves after a release do nothing.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint cell = CellAt(event->position().toPoint());
    // Moves within the same cell cause no update; drags always pass extend as true.
    if (cell.x() >= 0 && cell != m_model.Current())
        moveCurrent(cell, true);
}

void TAirGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || cell.x() < 0)
        return;
    m_model.SetCurrent(cell);
    // Only a toggle that changed something marks the model modified and emits marksChanged; the
    // repaint and currentChanged happen either way.
    if (m_model.ToggleMark(cell.y(), cell.x())) {
        m_model.SetModified(true);
        emit marksChanged();
    }
    viewport()->update();
    emit currentChanged();
}

void TAirGridView::keyPressEvent(QKeyEvent *event)
{
    QPoint to = m_model.Current();
    // The page size is counted in rows and is at least 1. For example, a 540-pixel viewport with a
    // 60-pixel column header and 20-pixel cells pages by 24 rows.
    const int page = std::max(1, (viewport()->height() - m_columnHeader) / cellSize());
    switch (event->key()) {
    case Qt::Key_Left: to.rx() -= 1; break;
    case Qt::Key_Right: to.rx() += 1; break;
    case Qt::Key_Up: to.ry() -= 1; break;
    case Qt::Key_Down: to.ry() += 1; break;
    case Qt::Key_PageUp: to.ry() -= page; break;
    case Qt::Key_PageDown: to.ry() += page; break;
    // Home and End jump to the first and last column of the current row.
    case Qt::Key_Home: to.rx() = 0; break;
    case Qt::Key_End: to.rx() = m_model.ColumnCount() - 1; break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The target may lie outside the grid; it is handed to the model as is, and Shift extends the
    // selection.
    moveCurrent(to, event->modifiers().testFlag(Qt::ShiftModifier));
}

} // namespace spotrel
