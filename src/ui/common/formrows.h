// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/valueformat.h"

#include <QColor>
#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QWidget;

namespace spotrel {

/// Adds a row "caption: field" to @p form. The caption becomes the field's
/// accessible name and its label's buddy, so that the field is found by
/// keyboard and by assistive technology alike.
void AddLabelledRow(QFormLayout *form, const QString &caption, QWidget *field, const QString &objectName);

/// A stored colour ($00BBGGRR) as the screen shows it; a system colour shows white.
QColor ScreenColor(TColor color);
/// A check box with @p caption as text and accessible name.
QCheckBox *MakeCheckBox(const QString &caption, const QString &objectName, QWidget *parent);
/// The "OK" (@p okText, the default button: Enter) and "Отмена" (Esc) row of
/// @p dialog, wired to accept and reject; object names "OkBtn" and "CancelBtn".
QDialogButtonBox *OkCancelButtons(QDialog *dialog, const QString &okText);
/// A colour picked on screen as it is stored.
TColor StoredColor(const QColor &color);

} // namespace spotrel
