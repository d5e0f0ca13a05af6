// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/formrows.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace spotrel {

void AddLabelledRow(QFormLayout *form, const QString &caption, QWidget *field, const QString &objectName)
{
    // The buddy link lets a mnemonic in the caption (an "&" letter) move the keyboard focus to the
    // field.
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    // Named after its field, so that a translation file can give it another text.
    label->setObjectName(objectName + QStringLiteral("Lab"));
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    form->addRow(label, field);
}

QCheckBox *MakeCheckBox(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    return box;
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog, const QString &okText)
{
    // The box is parented to the dialog but not put in any layout; the caller places it.
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAccessibleName(okText);
    // As the default button, it is pressed by Enter.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAccessibleName(cancel->text());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QColor ScreenColor(TColor color)
{
    // System colours are not decoded; any of them shows as white.
    if (IsSystemColor(color))
        return Qt::white;
    // The stored value keeps red in the low byte. For example, 0x00336699 gives red 0x99, green
    // 0x66 and blue 0x33.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor StoredColor(const QColor &color)
{
    // This is the inverse of ScreenColor. The picked colour's alpha is dropped, and the top byte
    // stays 0.
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

} // namespace spotrel
