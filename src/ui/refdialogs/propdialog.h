// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/referencelists.h"
#include "ui/common/formrows.h"

#include <QDialog>

class QBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace spotrel {

/// What every reference entry dialog shares: the caption "Свойства", a small
/// tool window above the others, centred on the screen, "OK" and "Отмена" at the
/// bottom. Enter presses OK, Esc Cancel. OK first asks Commit(); a refusal keeps
/// the dialog open, so the caller's record changes only when it closes with OK.
class TPropDialog : public QDialog
{
    Q_OBJECT

public:
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    void accept() override;

protected:
    explicit TPropDialog(QWidget *parent);

    /// The area above the buttons where a dialog puts its fields.
    QBoxLayout *Body() const { return m_body; }
    /// Builds the button row; call once the fields are laid out (tab order).
    void FinishLayout();

    /// Copies the fields into the working record. False keeps the dialog open
    /// (the dialog has said why).
    virtual bool Commit() = 0;

    /// Shows the message of a refused name and puts the focus back on @p field.
    /// True when @p check found nothing wrong.
    bool CheckName(TEntryNameCheck check, QLineEdit *field);

    /// Centres the window over its owner instead of the screen.
    void SetCentreOnOwner(bool onOwner) { m_centreOnOwner = onOwner; }

    void showEvent(QShowEvent *event) override;

private:
    QBoxLayout *m_body = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_centreOnOwner = false;
    bool m_placed = false;
};

/// A line edit of at most @p width characters (longer texts are cut to the
/// record's field) showing @p text.
QLineEdit *MakeTextField(const QString &text, int width);

} // namespace spotrel
