// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace spotrel {

/// The program's web site when the settings name none. Its "/version/spotrel.ver"
/// is the version file of the update check.
QString DefaultHomePage();

/// A value of the "[Internet]" section of the settings file, trimmed;
/// @p fallback when the file, the key or its value is missing or blank.
QString InternetSetting(const QString &settingsFile, QStringView key, const QString &fallback);

/// The web site's base address from the settings file ("[Internet]" "HomePage");
/// DefaultHomePage() when the file, the key or its value is missing or blank.
QString HomePageAddress(const QString &settingsFile);

/// The address of the version file under @p baseAddress (a trailing "/" is dropped).
QString VersionFileAddress(const QString &baseAddress);

/// Compares two dotted version texts part by part: -1 when @p a is older, 0 when
/// equal, 1 when newer. A text that is used up counts -1 for every further part,
/// so "1.2" is older than "1.2.1" and "1.2.0" newer than "1.2". nullopt, with
/// @p error set, when a part is not a whole number.
std::optional<int> CompareVersions(QStringView a, QStringView b, QString *error = nullptr);

/// The largest version file accepted, in bytes: the file is a few short lines,
/// and a server that sends more is broken or hostile; it is not read further.
constexpr qint64 kMaxVersionFileBytes = 8192;

/// What the version file on the server says.
struct TVersionFile
{
    QString Version;         ///< empty when the file has no "Version" line
    QString PageAddress;     ///< the program's web page
    QString DownloadAddress; ///< where the new version is downloaded
    QString Date;            ///< release date, free text
};

/// Reads "name=value" lines (names ignoring case, a later line wins, unknown lines
/// ignored). Addresses that are missing, or are not http(s) addresses, are
/// @p baseAddress: the answer of a web server must not make the program open
/// a local file or start another program.
TVersionFile ParseVersionFile(const QString &text, const QString &baseAddress);

/// The file's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1251.
QString DecodeVersionFile(const QByteArray &bytes);

/// The outcome of one check and what the window shows for it.
struct TUpdateCheckResult
{
    enum class TOutcome {
        Quiet,    ///< a quiet check that has nothing to show
        NoUpdate, ///< the own version is not older: an information message
        Update,   ///< a newer version exists: the update question
        Error,    ///< the check failed: an error message
    };
    TOutcome Outcome = TOutcome::Quiet;
    QString OwnVersion;
    QString ServerVersion;
    QString PageAddress;
    QString DownloadAddress;
    QString Date;
    QString ErrorText;

    TMessageKind Kind = TMessageKind::None;
    QString Caption;     ///< the question's caption (one line); empty for the messages
    QString Text;        ///< the message or question text
    QStringList Buttons; ///< the question's buttons: download, open the page, cancel
};

/// Decides what a finished download means. @p status is the HTTP status; @p failure
/// is the message of a connection or read failure (empty when there was none).
/// @p previousServerVersion is the server version of the previous check of this run:
/// a quiet check asks only about a version newer than that one and stays silent otherwise.
TUpdateCheckResult EvaluateUpdateCheck(const QString &baseAddress, const QString &ownVersion,
                                       int status, const QString &failure, const QString &body,
                                       bool quiet, const QString &previousServerVersion);

/// Runs update checks without blocking the caller: each Check() sends its own
/// request, several may run side by side, and each ends with Finished() on the
/// checker's thread, where the window shows its message.
class TUpdateChecker : public QObject
{
    Q_OBJECT

public:
    TUpdateChecker(QString baseAddress, QString ownVersion, QObject *parent = nullptr);
    ~TUpdateChecker() override;

    /// A server that has not finished its answer by then ends the check with an error.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds Timeout() const { return m_timeout; }

    /// Starts one check. A quiet check shows neither "no update" nor an error.
    void Check(bool quiet = false);

    /// The checks started and not finished yet.
    int Running() const { return m_running; }
    /// The server version of the last check that read one (memory only).
    const QString &LastServerVersion() const { return m_lastServerVersion; }

signals:
    void Finished(const spotrel::TUpdateCheckResult &result);

private:
    QString m_baseAddress;
    QString m_ownVersion;
    QString m_lastServerVersion;
    std::chrono::milliseconds m_timeout{15000};
    int m_running = 0;
    QNetworkAccessManager m_network;
};

} // namespace spotrel
