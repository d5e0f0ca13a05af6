// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "services/about.h"

#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "services/updatecheck.h"

#include <QFileInfo>

namespace spotrel {

// Used by SupportMailAddress when the settings give no usable value.
QString DefaultSupportMail()
{
    return QStringLiteral("support@spotrel.org");
}

QString SupportMailAddress(const QString &settingsFile)
{
    // InternetSetting trims the value, so a value made only of blanks also yields the default.
    return InternetSetting(settingsFile, u"SupportMail", DefaultSupportMail());
}

QString FeedbackSubjectKind(TFeedbackKind kind)
{
    switch (kind) {
    case TFeedbackKind::Suggestion: return QStringLiteral(" - Suggestion !!! [ver. ");
    case TFeedbackKind::NeedHelp: return QStringLiteral("  - Need Your Help !!! [ver. ");
    case TFeedbackKind::BugReport: return QStringLiteral(" - Bug report !!! [ver. ");
    }
    // Reached only for a value outside the three named kinds; the subject then lacks the " [ver. "
    // part.
    return QString();
}

QString FeedbackSubject(const QString &productName, TFeedbackKind kind, const QString &version)
{
    return productName + FeedbackSubjectKind(kind) + version + QLatin1Char(']');
}

QString AboutMailSubject(const QString &productName, const QString &version)
{
    return productName + QStringLiteral(" [ver. ") + version + QLatin1Char(']');
}

QUrl PreparedMail(const QString &productName, const QString &mailAddress, const QString &subject)
{
    // The product name becomes the display name in quotes, and the address is trimmed so stray
    // blanks from the settings do not end up inside the angle brackets.
    const QString to = QLatin1Char('"') + productName + QStringLiteral("\" <") + mailAddress.trimmed()
                       + QLatin1Char('>');
    // Everything that could end the address or start another field is encoded.
    const QByteArray encoded = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(to, "@")
                               + QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject);
    // After the encoding above, only "@" and unreserved characters remain literal in the
    // recipient, so the strict parse sees one address and one subject field.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QStringList ReadWhatsNew(const QString &file)
{
    QStringList lines;
    // A directory, a missing file and a read failure all give the same empty list, so callers
    // cannot tell them from an empty file.
    if (!QFileInfo(file).isFile() || !ReadFileLines(file, &lines))
        return {};
    return lines;
}

QString ManualFolder(const QString &programFolder)
{
    return WithTrailingSeparator(programFolder) + QStringLiteral("manual/");
}

QUrl ManualPage(const QString &programFolder, const QString &topic)
{
    const QString folder = ManualFolder(programFolder);
    QString page = folder + topic + QStringLiteral(".html");
    // An empty topic would otherwise name "manual/.html"; the contents page itself is not checked
    // for existence.
    if (topic.isEmpty() || !QFileInfo(page).isFile())
        page = folder + QStringLiteral("index.html");
    return QUrl::fromLocalFile(page);
}

} // namespace spotrel
