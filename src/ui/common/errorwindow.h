// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace spotrel {

/// The window that shows an error report: the message, and on request the whole
/// report, which can be copied. One button ends the program at once.
class TFormSmartException : public QDialog
{
    Q_OBJECT

public:
    TFormSmartException(const QString &message, const QString &fullText,
                        QWidget *parent = nullptr);

    bool DetailsShown() const;
    const QString &FullText() const { return m_fullText; }

    QLabel *MessageLabel() const { return m_message; }
    QPlainTextEdit *DetailsBox() const { return m_details; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *DetailsButton() const { return m_detailsButton; }
    QPushButton *CopyButton() const { return m_copy; }
    QPushButton *TerminateButton() const { return m_terminate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void OnDetailsClicked();
    void OnCopyClicked();
    [[noreturn]] void OnTerminateClicked();

    QString m_fullText;
    QLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_terminate = nullptr;
    bool m_placed = false;
};

/// The message part of an error window text: the lines after the "[class]" line
/// up to the first empty line.
QString ErrorMessageOfReport(const QString &windowText);

/// Makes the error reporter show its reports in TFormSmartException, modally,
/// over the main window when it is visible.
void InstallErrorWindow();

} // namespace spotrel
