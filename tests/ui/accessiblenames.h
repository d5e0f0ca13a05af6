// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "ui/common/timepicker.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace spotrel::test {

// The controls a person reaches without their accessible name; the parts of
// composite fields (spin box and time field editors) are left out.
inline QStringList UnnamedControls(const QWidget &window)
{
    QStringList names;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        if (!control || !w->accessibleName().isEmpty())
            continue;
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<TSPTimePickerCustom *>(p)
                   || qobject_cast<QComboBox *>(p) || qobject_cast<QTabBar *>(p);
        if (!part)
            names.append(w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()));
    }
    return names;
}

} // namespace spotrel::test
