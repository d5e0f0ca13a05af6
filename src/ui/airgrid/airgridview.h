// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QAbstractScrollArea>

namespace spotrel {

class TAirGridModel;

/// The air grid drawn as one widget: a header row of turned column titles, a
/// header column, and square cells. Only the part in view is painted, whatever
/// the size of the grid. A click selects, a drag selects a rectangle, a double
/// click toggles the card's mark; arrows move, with Shift they extend.
class TAirGridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TAirGridView(TAirGridModel &model, QWidget *parent = nullptr);

    /// The day drawn as today (white on red).
    void SetToday(double today) { m_today = today; }
    /// Sizes and scroll ranges again after the model was rebuilt or its layout changed.
    void ModelReset();
    /// Paints what is in view at the current scroll position onto @p painter,
    /// sized as the viewport; the paint event does the same.
    void PaintGrid(QPainter &painter, const QSize &size) const;
    /// The cell (x: column, y: row) under a viewport point, or (-1, -1).
    QPoint CellAt(const QPoint &point) const;
    /// The cell's rectangle in viewport coordinates.
    QRect CellRect(int row, int column) const;
    /// Scrolls so that the cell is in view.
    void EnsureVisible(int row, int column);
    /// Repaints one cell and the headers (after a mark).
    void UpdateCell(int row, int column);

    int RowHeaderWidth() const { return m_rowHeader; }
    int ColumnHeaderHeight() const { return m_columnHeader; }

signals:
    /// The current cell or the selection moved.
    void currentChanged();
    /// Marks changed (a double click).
    void marksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateScrollBars();
    int cellSize() const;
    void moveCurrent(QPoint to, bool extend);

    TAirGridModel &m_model;
    double m_today = 0;
    int m_rowHeader = 100;
    int m_columnHeader = 60;
    bool m_dragging = false;
};

} // namespace spotrel
