// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDialog>

class QLineEdit;

namespace spotrel {

/// Asks for the password. Enter and Esc both press "Ok"; closing the window any
/// other way counts as a wrong answer.
class TPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDialog(QWidget *parent = nullptr);
    QString Typed() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field;
};

/// Whether the user typed the password @p stored stands for (a hash, or clear
/// text from an old settings file). Nothing set means nothing to ask.
bool AskPassword(QWidget *parent, const QString &stored);

} // namespace spotrel
