// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/positionpictures.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace spotrel {

QIcon PositionPicture(int picture)
{
    // The lambda runs once, on the first call, and later calls share the five icons.
    static const std::array<QIcon, 5> pictures = [] {
        std::array<QIcon, 5> made;
        static const int centres[] = {1, 5, 8, 10, 14};
        for (int i = 0; i < 5; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setPen(QColor(0x60, 0x60, 0x60));
            p.drawLine(3, 3, 3, 12);   // opening jingle
            p.drawLine(12, 3, 12, 12); // closing jingle
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x30, 0x60, 0xC0));
            // The dot's x centre comes from centres. Index 0 puts it at x 1, left of the opening
            // line at x 3. Index 4 puts it at x 14, right of the closing line at x 12.
            p.drawEllipse(QPoint(centres[i], 8), 2, 2);
            p.end();
            made[std::size_t(i)] = QIcon(pixmap);
        }
        return made;
    }();
    // Out-of-range indices are clamped: -3 gives picture 0 and 9 gives picture 4.
    return pictures[std::size_t(std::clamp(picture, 0, 4))];
}

} // namespace spotrel
