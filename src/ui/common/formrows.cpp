// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/formrows.h"

#include <QFormLayout>
#include <QLabel>

namespace spotrel {

void AddLabelledRow(QFormLayout *form, const QString &caption, QWidget *field, const QString &objectName)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    form->addRow(label, field);
}

QColor ScreenColor(TColor color)
{
    if (IsSystemColor(color))
        return Qt::white;
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor StoredColor(const QColor &color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

} // namespace spotrel
