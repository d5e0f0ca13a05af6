// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QIdentityProxyModel>

namespace spotrel {

/// Turns the colour numbers the models give (QtCore has no colours) into the
/// brushes a view draws: background and text. Every coloured list of the
/// windows shows its model through one of these.
class TColorRoles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;
};

} // namespace spotrel
