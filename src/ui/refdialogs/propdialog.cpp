// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/refdialogs/propdialog.h"

#include "database/referencelists.h"
#include "ui/common/messagedialog.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace spotrel {

// A modal tool window kept above the others, with only a title and a close button in its frame.
TPropDialog::TPropDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Свойства"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    // Fields go into m_body, which takes the spare height; FinishLayout later appends the button
    // row below it in the outer layout.
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
}

void TPropDialog::FinishLayout()
{
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkBut"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBut"));
    m_cancel->setAccessibleName(QStringLiteral("Отмена"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TPropDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TPropDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    // layout() is the QVBoxLayout made in the constructor, so the cast holds and the row ends up
    // below m_body.
    static_cast<QBoxLayout *>(layout())->addLayout(row);
}

void TPropDialog::accept()
{
    // When Commit returns false the dialog stays open, with the fields as the user typed them.
    if (Commit())
        QDialog::accept();
}

bool TPropDialog::CheckName(TEntryNameCheck check, QLineEdit *field)
{
    if (check == TEntryNameCheck::Ok)
        return true;
    ShowMessageDialog(this, EntryNameCheckText(check), TMessageKind::Information);
    // Selecting the whole text lets the user retype the refused name at once.
    if (field) {
        field->setFocus();
        field->selectAll();
    }
    return false;
}

void TPropDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    adjustSize();
    // With SetCentreOnOwner and an owner, the owner's window is the area; otherwise it is the
    // primary screen's available area. With neither, the area stays invalid and the dialog keeps
    // the position the system gave it.
    QRect area;
    if (m_centreOnOwner && parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

QLineEdit *MakeTextField(const QString &text, int width)
{
    auto *edit = new QLineEdit;
    // Text longer than width characters is cut to width when it is set.
    edit->setMaxLength(width);
    edit->setText(text);
    edit->setMinimumWidth(260);
    return edit;
}

} // namespace spotrel
