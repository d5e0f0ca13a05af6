// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Whether a window's tool bars show all their commands at the size it has.
#pragma once

#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace spotrel::test {

/// The shown tool bars of @p window that could not fit all their commands: Qt
/// puts those behind the bar's "»" button, where nobody looks for them.
inline QStringList CrowdedToolBars(const QWidget *window)
{
    QStringList crowded;
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (!bar->isVisible())
            continue;
        const auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (more && more->isVisible())
            crowded.append(bar->objectName());
    }
    return crowded;
}

} // namespace spotrel::test
