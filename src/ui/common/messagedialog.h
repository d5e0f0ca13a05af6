// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace spotrel {

/// Check boxes owned by the caller. The dialog shows a copy of each and writes
/// every change straight back, so the caller reads the answers from its boxes.
using TCheckBoxes = QList<QCheckBox *>;

/// An explicit button list: parallel results and captions, in display order.
struct TDialogButtons
{
    QList<int> Results;
    QStringList Captions;
    int DefaultResult = 0; ///< the result of the button Enter presses; 0: the first button
};

/// The measures every message-style window uses (the progress and error
/// windows too).
struct TDialogStyle
{
    bool WindowBackground = true;     ///< window colour (white) rather than button face
    int ButtonHeight = 26;
    int ButtonSpacing = 10;
    int MessageMargin = 25;
    int IconMargin = 15;
    int ButtonRowHeight = 50;
    Qt::Alignment ButtonAlignment = Qt::AlignRight;
    QString FontFamily = QStringLiteral("Segoe UI");
    int FontPointSize = 9;
};

/// The style of current systems; the compact one of old systems exists for
/// completeness only.
TDialogStyle ModernDialogStyle();
TDialogStyle ClassicDialogStyle();
/// The style dialogs use on this system.
TDialogStyle CurrentDialogStyle();
/// The style's font, or the platform font at the style's size when the
/// style's family is not installed.
QFont DialogFont(const TDialogStyle &style);

/// The buttons of a flag set (TMessageButton), captions from the translation table.
/// No known flag gives the single button "Ok" with result 1. With mbDestructive
/// the default button is Cancel, or No when there is no Cancel.
TDialogButtons ButtonsFromFlags(int flags);

/// Where a dialog of @p size goes: centred over @p owner (or over @p workArea when
/// @p owner is empty), then moved to lie at least 10 pixels inside every edge of
/// @p workArea; when it cannot, its left and top edges stay inside.
QRect PlaceDialog(QSize size, const QRect &owner, const QRect &workArea);

/// The message dialog: icon, wrapped text, optional check boxes, a row of buttons.
/// Enter presses the default button (the first, unless the buttons name
/// another), Esc the last one. The close box closes it with
/// result 2 only when a button has result 2; otherwise closing is refused.
class TForm_Dialog : public QDialog
{
    Q_OBJECT

public:
    TForm_Dialog(QWidget *owner, const QString &text, const QString &caption,
                 const TCheckBoxes &checkBoxes, TMessageKind kind, const TDialogButtons &buttons);

    const QList<QPushButton *> &Buttons() const { return m_buttons; }
    QLabel *MessageLabel() const { return m_message; }
    /// The copies shown in the dialog, in the caller's order.
    const QList<QCheckBox *> &CheckBoxCopies() const { return m_copies; }
    /// True when the kind has an icon and it takes room.
    bool HasIcon() const { return m_hasIcon; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRect workArea() const;

    QPointer<QWidget> m_owner;
    QLabel *m_message = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QCheckBox *> m_copies;
    QPushButton *m_default = nullptr;
    bool m_hasCancel = false;
    bool m_hasIcon = false;
};

int ShowDialog(QWidget *owner, const QString &text, const QString &caption,
               const TCheckBoxes &checkBoxes, TMessageKind kind, int buttons);
int ShowButtonDialog(QWidget *owner, const QString &text, const QString &caption,
                     const TCheckBoxes &checkBoxes, TMessageKind kind,
                     const TDialogButtons &buttons);
/// Caption from the kind, one "Ok" button.
void ShowMessageDialog(QWidget *owner, const QString &text, TMessageKind kind,
                       const TCheckBoxes &checkBoxes = {});
/// Caption from the kind, Yes and No.
int AskYesNo(QWidget *owner, const QString &text, TMessageKind kind = TMessageKind::Question,
             const TCheckBoxes &checkBoxes = {});
/// Caption from the kind, Yes, No and Cancel.
int AskYesNoCancel(QWidget *owner, const QString &text,
                   TMessageKind kind = TMessageKind::Question, const TCheckBoxes &checkBoxes = {});
/// Yes and No under a caption of the caller's choice.
int AskYesNoTitled(QWidget *owner, const QString &text, const QString &caption,
                   const TCheckBoxes &checkBoxes = {},
                   TMessageKind kind = TMessageKind::Question);

} // namespace spotrel
