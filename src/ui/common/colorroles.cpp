// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/colorroles.h"

#include "models/cardviewmodel.h"

#include <QBrush>
#include <QColor>

namespace spotrel {

// Only the background and text roles change, each read from the source's matching RGB role; every
// other role passes through.
QVariant TColorRoles::data(const QModelIndex &index, int role) const
{
    const auto brush = [&](int rgbRole) {
        const QVariant rgb = QIdentityProxyModel::data(index, rgbRole);
        // fromRgba keeps the alpha byte; an invalid number gives no brush, so the view's default
        // colour applies.
        return rgb.isValid() ? QVariant(QBrush(QColor::fromRgba(rgb.toUInt()))) : QVariant();
    };
    switch (role) {
    case Qt::BackgroundRole: return brush(BackgroundRgbRole);
    case Qt::ForegroundRole: return brush(TextRgbRole);
    default: return QIdentityProxyModel::data(index, role);
    }
}

} // namespace spotrel
