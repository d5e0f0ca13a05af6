// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace spotrel {

/// The support address when the settings name none.
QString DefaultSupportMail();

/// The support address from the settings file ("[Internet]" "SupportMail");
/// DefaultSupportMail() when the file, the key or its value is missing or blank.
QString SupportMailAddress(const QString &settingsFile);

/// The three prepared mails of the "О программе" menu.
enum class TFeedbackKind { Suggestion, NeedHelp, BugReport };

/// The subject's middle part of a kind, with its own leading blanks
/// (the help request has two, the others one).
QString FeedbackSubjectKind(TFeedbackKind kind);

/// product + kind + " [ver. "-part + version + "]".
QString FeedbackSubject(const QString &productName, TFeedbackKind kind, const QString &version);

/// The subject of a mail from the about window: product + " [ver. " + version + "]".
QString AboutMailSubject(const QString &productName, const QString &version);

/// A "mailto:" address for the user's mail program: to "\"product\" <mail>" with
/// @p subject. Address and subject are percent-encoded, so a setting holding
/// "?", "&" or line breaks cannot add recipients or headers of its own.
QUrl PreparedMail(const QString &productName, const QString &mailAddress, const QString &subject);

/// The lines of the change list; empty when the file is missing or unreadable.
QStringList ReadWhatsNew(const QString &file);

/// The manual's pages, shipped in the program folder's "manual" folder.
QString ManualFolder(const QString &programFolder);

/// A page of the manual as a local address. @p topic is a page name without
/// ".html" ("index", "setup"); an unknown topic opens the contents page.
QUrl ManualPage(const QString &programFolder, const QString &topic = QString());

} // namespace spotrel
