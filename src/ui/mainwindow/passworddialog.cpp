// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/passworddialog.h"

#include "foundations/passwords.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spotrel {

TPasswordDialog::TPasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("Ввердите пароль"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("PasswordEdit"));
    m_field->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Пароль"), m_field);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // As the default button, Ok is what Enter presses when QDialog handles the key. Here
    // keyPressEvent below takes Enter first and accepts directly.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

QString TPasswordDialog::Typed() const
{
    return m_field->text();
}

// QDialog would turn Escape into reject. Here Escape accepts, just like Return and the keypad's
// Enter, and every other key goes on to QDialog's own handling.
void TPasswordDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The dialog lives on the stack and is destroyed on return. Any result other than Accepted, such
// as closing the window, gives false without checking. Otherwise VerifyPassword compares the typed
// text with the stored value.
bool AskPassword(QWidget *parent, const QString &stored)
{
    TPasswordDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return VerifyPassword(dialog.Typed(), stored);
}

} // namespace spotrel
