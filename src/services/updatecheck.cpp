// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "services/updatecheck.h"

#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace spotrel {

namespace {

/// Reads one part at @p pos: -1 when the text is used up, nullopt when the part
/// is not a whole number. Moves @p pos past the part and its ".".
std::optional<int> nextPart(QStringView text, qsizetype &pos, QString *error)
{
    // Used-up text yields -1 rather than 0, so a shorter version counts as older than any longer
    // one that shares its prefix.
    if (pos >= text.size())
        return -1;
    qsizetype end = text.indexOf(QLatin1Char('.'), pos);
    if (end < 0)
        end = text.size();
    const QStringView part = text.mid(pos, end - pos);
    // Past the last part end is text.size(), so pos becomes size + 1 and the next call returns -1;
    // a trailing dot ("1.2.") likewise ends the text, while ".." gives an empty part and fails.
    pos = end + 1;
    bool ok = !part.isEmpty();
    // The digit check rejects signs and blanks before toInt; toInt can still fail on a part too
    // large for int, which also ends as nullopt.
    for (const QChar c : part)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = ok ? part.toInt(&ok) : 0;
    if (!ok) {
        if (error)
            *error = Translate(u"BadVersionPart")
                         .arg(part.toString(), text.toString());
        return std::nullopt;
    }
    return value;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Requires a host and an http or https scheme (compared in lower case), so "file:", "mailto:"
    // or "http:x" without a host are rejected.
    return url.isValid() && !url.host().isEmpty()
           && (scheme == u"http" || scheme == u"https");
}

// The first line of @p text: a caption shows one line, and the built-in text of
// the question's caption is a message body of three.
QString firstLine(const QString &text)
{
    qsizetype end = 0;
    // Stops at the first "\r" or "\n", so CRLF and LF texts both give just the first line.
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end).trimmed();
}

QString serverErrorText(const QString &failure)
{
    // Two lines joined with CRLF: the general server message, then the specific failure.
    return Translate(u"ServerError") + QStringLiteral("\r\n") + Translate(u"Error")
           + QStringLiteral(": ") + failure;
}

} // namespace

QString DefaultHomePage()
{
    return QStringLiteral("https://spotrel.org");
}

QString InternetSetting(const QString &settingsFile, QStringView key, const QString &fallback)
{
    // Whitespace-only values trim to empty and count as missing.
    const QString value = TIniFile32(settingsFile).ReadString(u"Internet", key, QString()).trimmed();
    return value.isEmpty() ? fallback : value;
}

QString HomePageAddress(const QString &settingsFile)
{
    return InternetSetting(settingsFile, u"HomePage", DefaultHomePage());
}

QString VersionFileAddress(const QString &baseAddress)
{
    QString base = baseAddress.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/version/spotrel.ver");
}

std::optional<int> CompareVersions(QStringView a, QStringView b, QString *error)
{
    qsizetype posA = 0;
    qsizetype posB = 0;
    // Runs while either text still has parts, the used-up side giving -1 each time; two empty
    // texts return 0 at once. When a fails, b's part is not read, so @p error names the first bad
    // part.
    while (posA < a.size() || posB < b.size()) {
        const std::optional<int> partA = nextPart(a, posA, error);
        if (!partA)
            return std::nullopt;
        const std::optional<int> partB = nextPart(b, posB, error);
        if (!partB)
            return std::nullopt;
        // Parts compare as numbers: "1.10" against "1.9" gives 10 > 9, so 1.
        if (*partA != *partB)
            return *partA < *partB ? -1 : 1;
    }
    return 0;
}

TVersionFile ParseVersionFile(const QString &text, const QString &baseAddress)
{
    TVersionFile file;
    // Preset so a file without address lines still points at the base address.
    file.PageAddress = baseAddress;
    file.DownloadAddress = baseAddress;
    for (const QString &line : SplitLines(text)) {
        const NameValue pair = SplitNameValue(line);
        if (pair.name.compare(u"Version", Qt::CaseInsensitive) == 0)
            file.Version = pair.value;
        else if (pair.name.compare(u"URL", Qt::CaseInsensitive) == 0)
            file.PageAddress = isWebAddress(pair.value) ? pair.value : baseAddress;
        else if (pair.name.compare(u"DownloadURL", Qt::CaseInsensitive) == 0)
            file.DownloadAddress = isWebAddress(pair.value) ? pair.value : baseAddress;
        else if (pair.name.compare(u"Date", Qt::CaseInsensitive) == 0)
            file.Date = pair.value;
    }
    return file;
}

QString DecodeVersionFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence anywhere sends the whole file to the Windows-1251 decoding.
    if (utf8.hasError())
        return FromCp1251(bytes);
    // A leading U+FEFF would otherwise stick to the first line's name and keep it from matching
    // "Version".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

TUpdateCheckResult EvaluateUpdateCheck(const QString &baseAddress, const QString &ownVersion,
                                       int status, const QString &failure, const QString &body,
                                       bool quiet, const QString &previousServerVersion)
{
    // Starts as Quiet with no message kind; quiet paths return it without changing those fields.
    TUpdateCheckResult result;
    result.OwnVersion = ownVersion;
    result.PageAddress = baseAddress;
    result.DownloadAddress = baseAddress;

    // A quiet failure records ErrorText but keeps Outcome Quiet and Kind None, so nothing is
    // shown; either way a copy of result is returned.
    const auto fail = [&](const QString &text) {
        result.ErrorText = text;
        if (quiet)
            return result;
        result.Outcome = TUpdateCheckResult::TOutcome::Error;
        result.Kind = TMessageKind::Error;
        result.Text = text;
        return result;
    };

    // A transport failure takes precedence over any status code.
    if (!failure.isEmpty())
        return fail(serverErrorText(failure));
    // With no failure text, any status but 200 is reported by its code, e.g. 404.
    if (status != 200)
        return fail(TranslateFormat(u"Сервер ответил кодом %d", {status}));

    const TVersionFile file = ParseVersionFile(body, baseAddress);
    result.ServerVersion = file.Version;
    result.PageAddress = file.PageAddress;
    result.DownloadAddress = file.DownloadAddress;
    result.Date = file.Date;

    QString error;
    // A file without a "Version" line leaves Version empty; then every part of a non-empty own
    // version meets -1, the order is 1 and the check reports no update rather than an error.
    const std::optional<int> order = CompareVersions(ownVersion, file.Version, &error);
    if (!order)
        return fail(serverErrorText(error));
    bool ask = *order < 0;
    if (ask && quiet) {
        // Once told about a version, a quiet check asks again only for a newer one.
        const std::optional<int> sincePrevious
            = CompareVersions(file.Version, previousServerVersion);
        // With no previous version, any server version with parts compares as newer and is asked
        // about. Previous "2.0" and server "2.0" give 0 and silence, "2.1" gives 1 and the
        // question. A previous version that does not parse gives nullopt and keeps the check
        // silent.
        ask = sincePrevious && *sincePrevious > 0;
    }
    if (ask) {
        result.Outcome = TUpdateCheckResult::TOutcome::Update;
        result.Kind = TMessageKind::Question;
        result.Caption = firstLine(TranslateFormat(u"ServerUpdate", {file.Version}));
        result.Text = TranslateFormat(u"ServerUpdateAvailable",
                                      {ownVersion, file.Version, file.Date});
        result.Buttons = {Translate(u"ServerUpdateDownload"), Translate(u"ServerUpdateOpen"),
                          Translate(u"Cancel")};
    } else if (!quiet) {
        result.Outcome = TUpdateCheckResult::TOutcome::NoUpdate;
        result.Kind = TMessageKind::Information;
        result.Text = Translate(u"ServerNoUpdate");
    }
    return result;
}

TUpdateChecker::TUpdateChecker(QString baseAddress, QString ownVersion, QObject *parent)
    : QObject(parent), m_baseAddress(std::move(baseAddress)), m_ownVersion(std::move(ownVersion))
{
}

// Replies are children of m_network; disconnecting from this keeps their finished handlers from
// touching the checker or emitting during destruction.
TUpdateChecker::~TUpdateChecker()
{
    // Checks still running end without a word: nobody is left to show it.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
    }
}

void TUpdateChecker::Check(bool quiet)
{
    // Counted before either branch so Running() includes the check at once; each branch decrements
    // exactly once.
    const QUrl url(VersionFileAddress(m_baseAddress), QUrl::StrictMode);
    ++m_running;
    // Also catches an empty base address, whose version file address "/version/spotrel.ver" has no
    // host.
    if (!isWebAddress(url.toString())) {
        const QString failure
            = Translate(u"BadServerAddress").arg(m_baseAddress);
        // Delivered like any other result, after the caller has returned.
        QTimer::singleShot(0, this, [this, quiet, failure] {
            --m_running;
            // Status 0 with the failure text makes EvaluateUpdateCheck report it as a server
            // error.
            emit Finished(EvaluateUpdateCheck(m_baseAddress, m_ownVersion, 0, failure, {}, quiet,
                                              m_lastServerVersion));
        });
        return;
    }

    QNetworkRequest request(url);
    // Bypasses the HTTP cache so each check sees the server's current file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network.get(request);

    // The answer is never kept beyond the size of a version file: a server that
    // sends more (or says it will) ends the check at once.
    reply->setReadBufferSize(kMaxVersionFileBytes + 1);
    // Shared pointers let the size check and the finished handler see the same flag, each holding
    // it for as long as its lambda lives.
    auto tooLarge = std::make_shared<bool>(false);
    const auto checkSize = [reply, tooLarge] {
        // After the abort, further signals of the reply are ignored.
        if (*tooLarge)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            // Only the status of another answer counts: its body goes as it comes.
            reply->skip(reply->bytesAvailable());
            return;
        }
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // Aborts when Content-Length exceeds the limit (e.g. 10000) before any body arrives, or
        // when more than 8192 bytes are buffered; exactly 8192 passes.
        if (reply->bytesAvailable() <= kMaxVersionFileBytes
            && !(declared.isValid() && declared.toLongLong() > kMaxVersionFileBytes))
            return;
        *tooLarge = true;
        reply->abort();
    };
    // The reply is the context object, so these connections end when the reply is deleted.
    connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    connect(reply, &QNetworkReply::readyRead, reply, checkSize);

    auto timedOut = std::make_shared<bool>(false);
    // Parented to the reply, so the timer is deleted with it and cannot fire for a finished check.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // The timeout is taken now; SetTimeout affects only later checks.
    timer->start(m_timeout);

    connect(reply, &QNetworkReply::finished, this, [this, reply, quiet, timedOut, tooLarge] {
        // Deleted later because this runs inside the reply's own signal.
        reply->deleteLater();
        --m_running;
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        QString failure;
        // The flags come first because an abort also sets an error, and they give the real reason;
        // the second test catches a final chunk over the limit that arrived without a size check
        // aborting.
        if (*tooLarge || (status == 200 && reply->bytesAvailable() > kMaxVersionFileBytes))
            failure = Translate(u"VersionFileTooLarge").arg(kMaxVersionFileBytes);
        else if (*timedOut)
            failure = Translate(u"ServerTimeout").arg(m_timeout.count());
        else if (reply->error() != QNetworkReply::NoError && (status == 0 || status == 200))
            failure = reply->errorString();
        const QString body
            = failure.isEmpty() && status == 200 ? DecodeVersionFile(reply->readAll()) : QString();
        TUpdateCheckResult result = EvaluateUpdateCheck(m_baseAddress, m_ownVersion, status,
                                                        failure, body, quiet,
                                                        m_lastServerVersion);
        // Only a check that read a version replaces it, so a failed or empty check keeps the
        // previous one for the next quiet comparison.
        if (!result.ServerVersion.isEmpty())
            m_lastServerVersion = result.ServerVersion;
        emit Finished(result);
    });
}

} // namespace spotrel
