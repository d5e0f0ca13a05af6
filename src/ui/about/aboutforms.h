// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "services/about.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace spotrel {

struct TProgramContext;

/// What the about window and the feedback commands show and send.
struct TAboutInfo
{
    QString ProductName;   ///< "SPOTREL"
    QString Version;       ///< "1.0.0.0"
    QString HomePage;      ///< the web page, from the settings
    QString SupportMail;   ///< the support address, from the settings
    QString WhatsNewFile;  ///< the change list beside the program
    QString ProgramFolder; ///< where the manual lives
};

/// The about information of a started program: names from its common data,
/// addresses from its settings.
TAboutInfo AboutInfoOf(const TProgramContext &context);

/// "О программе": icon, version line, the web page and the support address as
/// links. OK and Esc close it.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(const TAboutInfo &info, QWidget *parent = nullptr);

    QLabel *VersionLabel() const { return m_version; }
    QPushButton *WwwLink() const { return m_www; }
    QPushButton *MailLink() const { return m_mail; }
    QPushButton *OkButton() const { return m_ok; }

private:
    TAboutInfo m_info;
    QLabel *m_version = nullptr;
    QPushButton *m_www = nullptr;
    QPushButton *m_mail = nullptr;
    QPushButton *m_ok = nullptr;
};

/// "Что нового ?": the change list, read-only. Not modal; OK, Esc or moving to
/// another window close it, and it is freed then.
class TWhatsNewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TWhatsNewForm(QString whatsNewFile, QWidget *parent = nullptr);

    QPlainTextEdit *Memo() const { return m_memo; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_file;
    QPlainTextEdit *m_memo = nullptr;
};

/// Hands @p url to the system's program for it (a browser, a mail program).
/// When none takes it, a message over @p parent says so and names @p shown,
/// the address the user can turn to by hand. False when nothing was opened.
bool OpenExternal(const QUrl &url, const QString &shown, QWidget *parent);
/// For tests: replaces the system's opener; an empty function restores it.
void SetUrlOpener(std::function<bool(const QUrl &)> opener);

/// The menu commands, each opening what it opens with the system's default
/// program (and saying so over @p parent when there is none).
void ShowAboutForm(const TAboutInfo &info, QWidget *parent);
/// Opens the change list (not modal) and returns it.
TWhatsNewForm *ShowWhatsNew(const TAboutInfo &info, QWidget *parent);
bool OpenHomePage(const TAboutInfo &info, QWidget *parent = nullptr);
bool OpenFeedbackMail(const TAboutInfo &info, TFeedbackKind kind, QWidget *parent = nullptr);
/// The manual at @p topic ("" for the contents).
bool OpenManual(const TAboutInfo &info, const QString &topic = QString(), QWidget *parent = nullptr);

} // namespace spotrel
