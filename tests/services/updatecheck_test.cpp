// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/translation.h"
#include "services/updatecheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

using namespace spotrel;
using namespace std::chrono_literals;
using TOutcome = TUpdateCheckResult::TOutcome;

namespace {

// The built-in texts, plus the question text that only a translation file supplies,
// so that the order of its three values shows.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // The translation file overrides only these three messages; the no-update, caption, error and
    // timeout texts checked below come from the built-in set.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir(m_tmp.path()).mkpath(QStringLiteral("Language")));
        QFile lng(m_tmp.filePath(QStringLiteral("Language/SpotrelRUS.lng")));
        ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
        lng.write("[Messages]\r\nServerUpdateAvailable=own %s, server %s, date %s\r\n"
                  "ServerUpdateDownload=Download\r\nServerUpdateOpen=Open\r\n");
        lng.close();
        // Called after close(), so the whole file is on disk when the translation is read.
        InitTranslation(m_tmp.path(), m_tmp.filePath(QStringLiteral("SpotrelSet.ini")));
    }
    // Resets the translation so the file's texts do not reach the tests outside this fixture.
    void TearDown() override { ResetTranslation(); }

    QTemporaryDir m_tmp;
};

// The fallback for the page and download addresses whenever the version file gives none or gives
// one that is not a web address.
const QString base = QStringLiteral("http://127.0.0.1:1");
// Every connection or content error text starts with this; the tests then check the specific
// reason that follows it.
const QString serverError = QStringLiteral("Невозможно соединиться с сервером.\r\nОшибка: ");

} // namespace

TEST(UpdateVersionCompare, Table)
{
    // CompareVersions returns 1 when a is newer, -1 when older, 0 when equal, and nullopt with an
    // error text when a part it needs cannot be read.
    struct Case
    {
        const char16_t *a;
        const char16_t *b;
        std::optional<int> expected;
    };
    // Parts are compared as numbers from the left. For "1.2.0" against "1.2", both share 1 and 2;
    // the right text is then used up and counts as -1 against the 0 on the left, so the result is
    // 1.
    const Case cases[] = {
        {u"2.5.0.10", u"2.5.0.9", 1},
        {u"2.5.0.10", u"2.5.1", -1},
        {u"1.2", u"1.2.1", -1},
        {u"1.2.0", u"1.2", 1},   // a used-up text counts -1, below a 0 part
        {u"1.10", u"1.9", 1},    // numbers, not text
        {u"01.2", u"1.2", 0},
        {u"1.2.", u"1.2", 0},    // a trailing "." ends the text
        {u"3.0.0.0", u"3.0.0.0", 0},
        {u"", u"", 0},
        {u"0", u"", 1},          // no "Version" line: every own version is newer
        {u"", u"0.0.1", -1},
        {u"1.x", u"1.0", std::nullopt},
        {u"1.0", u"1..0", std::nullopt},
        {u"1.0", u"1.-1", std::nullopt},
        {u"1.0", u"1.+1", std::nullopt},
        {u"1.0", u"1. 0", std::nullopt},
        {u"1.0", u"99999999999", std::nullopt},
        {u"1.0", u"1.0 beta", std::nullopt},
        {u"2.0", u"1.x", 1},     // decided before the bad part is reached
    };
    for (const Case &c : cases) {
        QString error;
        const auto result = CompareVersions(QStringView(c.a), QStringView(c.b), &error);
        EXPECT_EQ(result, c.expected) << QString::fromUtf16(c.a).toStdString() << " vs "
                                      << QString::fromUtf16(c.b).toStdString();
        // An error text is set exactly when no result is returned, never together with one.
        EXPECT_EQ(error.isEmpty(), c.expected.has_value());
    }
}

TEST(UpdateVersionFile, Table)
{
    // ParseVersionFile trims blanks and tabs, ignores the case of keys, and accepts \r\n, \n or \r
    // as line ends; a missing Version or Date stays empty.
    struct Case
    {
        const char *name;
        const char *text;
        TVersionFile expected;
    };
    const QString page = QStringLiteral("https://radio.example/spotrel");
    // In the last case, the later javascript: URL is rejected and replaces the earlier good one
    // with the base, because the last line for a key wins even when it is bad.
    const Case cases[] = {
        {"empty", "", {QString(), base, base, QString()}},
        {"all keys, lower case, blanks around =",
         " version = 2.5.1.0 \r\nurl=https://radio.example/spotrel\ndownloadurl =\t"
         "https://radio.example/get?file=spotrel.deb\rDATE= 1 мая 2026 \r\n",
         {QStringLiteral("2.5.1.0"), page,
          QStringLiteral("https://radio.example/get?file=spotrel.deb"),
          QStringLiteral("1 мая 2026")}},
        {"a later line wins; unknown and broken lines are ignored",
         "Version=1.0\n; a comment\nno separator\nColour=red\n=orphan\nVersion=1.1\n",
         {QStringLiteral("1.1"), base, base, QString()}},
        {"addresses that are not web addresses fall back to the base",
         "URL=file:///etc/passwd\nDownloadURL=/usr/bin/xterm\n",
         {QString(), base, base, QString()}},
        {"a later bad address does not keep an earlier good one",
         "URL=https://radio.example/spotrel\nURL=javascript:alert(1)\nDownloadURL=http://x/\n",
         {QString(), base, QStringLiteral("http://x/"), QString()}},
    };
    for (const Case &c : cases) {
        // Each field is compared on its own, so a failure names both the field and, through
        // c.name, the case.
        const TVersionFile file = ParseVersionFile(QString::fromUtf8(c.text), base);
        EXPECT_EQ(file.Version, c.expected.Version) << c.name;
        EXPECT_EQ(file.PageAddress, c.expected.PageAddress) << c.name;
        EXPECT_EQ(file.DownloadAddress, c.expected.DownloadAddress) << c.name;
        EXPECT_EQ(file.Date, c.expected.Date) << c.name;
    }
}

TEST(UpdateVersionFile, DecodesUtf8AndWindows1251)
{
    // The same text arrives in two encodings, UTF-8 first and then Windows-1251 as the test name
    // says, and both must decode to one identical string.
    EXPECT_EQ(DecodeVersionFile(QByteArray("\xEF\xBB\xBF" "Date=\xD0\xBC\xD0\xB0\xD0\xB9")),
              QStringLiteral("Date=май"));
    EXPECT_EQ(DecodeVersionFile(QByteArray("Date=\xEC\xE0\xE9")), QStringLiteral("Date=май"));
}

TEST(UpdateAddress, SettingAndVersionFile)
{
    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("set.ini"));
    // With no settings file yet, the home page falls back to DefaultHomePage, which is an https
    // address.
    EXPECT_EQ(HomePageAddress(ini), DefaultHomePage());
    EXPECT_TRUE(DefaultHomePage().startsWith(u"https://"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Internet]\r\nHomePage= http://127.0.0.1:8080/site/ \r\n");
    file.close();
    EXPECT_EQ(HomePageAddress(ini), QStringLiteral("http://127.0.0.1:8080/site/"));
    // VersionFileAddress appends "version/spotrel.ver" to the home page; later,
    // server.Base("same") has no trailing '/' and still reaches "/same/version/spotrel.ver", so a
    // missing slash is added.
    EXPECT_EQ(VersionFileAddress(HomePageAddress(ini)),
              QStringLiteral("http://127.0.0.1:8080/site/version/spotrel.ver"));
}

TEST_F(UpdateCheckTest, OutcomesAndTheirTexts)
{
    const QString own = QStringLiteral("2.5.0.10");
    // Each evaluation gets HTTP status 200, no network error and the given body; quiet and
    // previous default to a normal first check.
    const auto evaluate = [&](const char *body, bool quiet = false, const QString &previous = {}) {
        return EvaluateUpdateCheck(base, own, 200, {}, QString::fromUtf8(body), quiet, previous);
    };

    // Compared part by part as numbers, 9 is below own 10, so the result is NoUpdate with an
    // Information message.
    TUpdateCheckResult r = evaluate("Version=2.5.0.9");
    EXPECT_EQ(r.Outcome, TOutcome::NoUpdate);
    EXPECT_EQ(r.Kind, TMessageKind::Information);
    EXPECT_EQ(r.Text, QStringLiteral("Вы используете последнюю версию."));

    // The order of lines does not matter; the three placeholders receive the own version, the
    // server version and the date, and DownloadAddress falls back to base because there is no
    // DownloadURL line.
    r = evaluate("Date=1 мая\nVersion=2.5.1\nURL=https://radio.example/p\n");
    EXPECT_EQ(r.Outcome, TOutcome::Update);
    EXPECT_EQ(r.Kind, TMessageKind::Question);
    EXPECT_EQ(r.Text, QStringLiteral("own 2.5.0.10, server 2.5.1, date 1 мая"));
    // The caption is one line with nothing left to fill in.
    EXPECT_EQ(r.Caption, QStringLiteral("Доступно обновление программы."));
    // The buttons are the two translated texts followed by Cancel.
    EXPECT_EQ(r.Buttons, QStringList({QStringLiteral("Download"), QStringLiteral("Open"),
                                      QStringLiteral("Cancel")}));
    EXPECT_EQ(r.PageAddress, QStringLiteral("https://radio.example/p"));
    EXPECT_EQ(r.DownloadAddress, base);

    // A file without a "Version" line says nothing newer exists.
    EXPECT_EQ(evaluate("Date=today").Outcome, TOutcome::NoUpdate);

    // A server version that cannot be compared gives an Error whose text carries the bad version
    // after the server error prefix.
    r = evaluate("Version=2.5.beta");
    EXPECT_EQ(r.Outcome, TOutcome::Error);
    EXPECT_EQ(r.Kind, TMessageKind::Error);
    EXPECT_TRUE(r.Text.startsWith(serverError)) << r.Text.toStdString();
    EXPECT_TRUE(r.Text.contains(u"2.5.beta"));

    // For status 404 the text names only the code, without the connection error prefix.
    r = EvaluateUpdateCheck(base, own, 404, {}, {}, false, {});
    EXPECT_EQ(r.Outcome, TOutcome::Error);
    EXPECT_EQ(r.Text, QStringLiteral("Сервер ответил кодом 404"));
}

TEST_F(UpdateCheckTest, QuietCheckAsksOnlyAboutAVersionNewerThanTheLastOneSeen)
{
    // In a quiet check, Update comes only for a version newer than both the own version and the
    // previously seen one; every other outcome becomes Quiet with an empty Text.
    struct Case
    {
        const char *body;
        const char16_t *previous;
        TOutcome expected;
    };
    const Case cases[] = {
        {"Version=2.5.1", u"", TOutcome::Update},
        {"Version=2.5.1", u"2.5.1", TOutcome::Quiet},     // already asked in this run
        {"Version=2.5.2", u"2.5.1", TOutcome::Update},
        {"Version=2.5.1", u"2.5.2", TOutcome::Quiet},
        {"Version=2.5.0.9", u"", TOutcome::Quiet},        // no "no update" message
        {"Version=bad", u"", TOutcome::Quiet},            // no error message
        {"Version=2.5.1", u"bad", TOutcome::Quiet},
    };
    for (const Case &c : cases) {
        const TUpdateCheckResult r
            = EvaluateUpdateCheck(base, QStringLiteral("2.5.0.10"), 200, {},
                                  QString::fromUtf8(c.body), true, QString::fromUtf16(c.previous));
        EXPECT_EQ(r.Outcome, c.expected) << c.body << " after " << QString::fromUtf16(c.previous).toStdString();
        EXPECT_EQ(r.Text.isEmpty(), c.expected == TOutcome::Quiet);
    }
    // Status 0 with the error "refused" stands for a network failure: the quiet check shows
    // nothing, but ErrorText still holds the full text.
    const TUpdateCheckResult r
        = EvaluateUpdateCheck(base, QStringLiteral("1.0"), 0, QStringLiteral("refused"), {}, true, {});
    EXPECT_EQ(r.Outcome, TOutcome::Quiet);
    EXPECT_EQ(r.ErrorText, serverError + QStringLiteral("refused"));
}

namespace {

/// A web server on the loopback address: answers each path from a table, with
/// 404 for unknown paths, and never answers paths under "/silent".
class TTestHttpServer
{
public:
    // The server listens on a loopback port that the system picks; each accepted socket is
    // parented to the server, so it is deleted together with it.
    TTestHttpServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several connections, so the loop drains all
            // of them.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }

    QString Base(const QString &folder) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(folder);
    }
    void Serve(const QString &path, const QByteArray &body) { m_files.insert(path, body); }
    int Requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in several pieces, so the bytes are collected per socket until the
        // blank line that ends the headers; any body is ignored.
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // Counted once for each complete request, silent ones included, so a test can see that a
        // request was really sent.
        ++m_requests;
        // The path is the second word of the request line; "GET /same/version/spotrel.ver
        // HTTP/1.1" gives "/same/version/spotrel.ver".
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        // No answer and no close: the client can only end this request through its own timeout.
        if (path.startsWith(u"/silent"))
            return;
        if (path.startsWith(u"/endless")) {
            // An answer without a length that never ends, for as long as anybody reads.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            // Writes 64 KiB (1 << 16) more only while less than 1 MiB (1 << 20) is still queued,
            // so the server's memory stays bounded while the client keeps reading.
            const auto more = [socket] {
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20))
                    socket->write(QByteArray(1 << 16, 'x'));
            };
            // Each bytesWritten calls more() again, so the stream goes on until the socket
            // disconnects.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        const auto found = m_files.constFind(path);
        // Unknown paths get a 404 with a short body; Content-Length tells the client where each
        // answer ends.
        const QByteArray body = found != m_files.cend() ? *found : QByteArray("not here");
        socket->write((found != m_files.cend() ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + QByteArray("Content-Type: text/plain\r\nConnection: close\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The close happens after the queued answer is sent.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, QByteArray> m_files;
    QMap<QTcpSocket *, QByteArray> m_pending;
    int m_requests = 0;
};

/// Runs the event loop until @p count results arrived or @p limit passed.
std::vector<TUpdateCheckResult> waitForResults(TUpdateChecker &checker, size_t count,
                                               std::chrono::milliseconds limit = 10s)
{
    // The connection below uses loop as its context, so it is dropped when this function returns,
    // and a later call on the same checker never writes into this vector.
    std::vector<TUpdateCheckResult> results;
    QEventLoop loop;
    QObject::connect(&checker, &TUpdateChecker::Finished, &loop,
                     [&](const TUpdateCheckResult &r) {
                         results.push_back(r);
                         if (results.size() >= count)
                             loop.quit();
                     });
    // The timer ends the loop after limit even if no result arrives; the caller then sees fewer
    // results than count.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // With a count of zero, the loop is not entered at all.
    if (results.size() < count)
        loop.exec();
    return results;
}

} // namespace

TEST_F(UpdateCheckTest, ChecksRunSideBySideAgainstALocalServer)
{
    TTestHttpServer server;
    server.Serve(QStringLiteral("/newer/version/spotrel.ver"),
                 "Version=2.5.1\r\nDate=2026-05-01\r\nDownloadURL=http://127.0.0.1/d.deb\r\n");
    server.Serve(QStringLiteral("/same/version/spotrel.ver"), "version = 2.5.0.10\r\n");
    server.Serve(QStringLiteral("/older/version/spotrel.ver"), "Version=2.5.0.9\r\n");

    TUpdateChecker newer(server.Base(QStringLiteral("newer/")), QStringLiteral("2.5.0.10"));
    TUpdateChecker same(server.Base(QStringLiteral("same")), QStringLiteral("2.5.0.10"));
    TUpdateChecker older(server.Base(QStringLiteral("older")), QStringLiteral("2.5.0.10"));
    TUpdateChecker missing(server.Base(QStringLiteral("missing")), QStringLiteral("2.5.0.10"));
    // Results are kept per checker, so the two answers from newer can be told apart from the
    // others.
    std::map<TUpdateChecker *, std::vector<TUpdateCheckResult>> results;
    size_t finished = 0;
    QEventLoop loop;
    for (TUpdateChecker *checker : {&newer, &same, &older, &missing})
        QObject::connect(checker, &TUpdateChecker::Finished, &loop,
                         [&, checker](const TUpdateCheckResult &r) {
                             results[checker].push_back(r);
                             // Five results are expected: two from newer and one from each of the
                             // other three checkers.
                             if (++finished == 5)
                                 loop.quit();
                         });
    // Two at once from the same checker, as a user clicking twice would.
    newer.Check();
    // The second Check starts while the first is still running, so both run side by side and
    // Running() reports 2.
    newer.Check();
    same.Check();
    older.Check();
    missing.Check();
    EXPECT_EQ(newer.Running(), 2);
    // A guard against a hang: the loop ends after 10 s and the ASSERT below fails instead of the
    // test getting stuck.
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(finished, 5u);

    ASSERT_EQ(results[&newer].size(), 2u);
    for (const TUpdateCheckResult &r : results[&newer]) {
        EXPECT_EQ(r.Outcome, TOutcome::Update);
        EXPECT_EQ(r.Text, QStringLiteral("own 2.5.0.10, server 2.5.1, date 2026-05-01"));
        EXPECT_EQ(r.DownloadAddress, QStringLiteral("http://127.0.0.1/d.deb"));
    }
    // The checker remembers the last server version it was told, and a quiet check later compares
    // against it.
    EXPECT_EQ(newer.LastServerVersion(), QStringLiteral("2.5.1"));
    ASSERT_EQ(results[&same].size(), 1u);
    EXPECT_EQ(results[&same][0].Outcome, TOutcome::NoUpdate);
    EXPECT_EQ(results[&same][0].ServerVersion, QStringLiteral("2.5.0.10"));
    ASSERT_EQ(results[&older].size(), 1u);
    EXPECT_EQ(results[&older][0].Outcome, TOutcome::NoUpdate);
    ASSERT_EQ(results[&missing].size(), 1u);
    EXPECT_EQ(results[&missing][0].Text, QStringLiteral("Сервер ответил кодом 404"));
    for (TUpdateChecker *checker : {&newer, &same, &older, &missing})
        EXPECT_EQ(checker->Running(), 0);
    // Five requests reached the server, so newer's two checks were not merged into one.
    EXPECT_EQ(server.Requests(), 5);

    // The server only says now what it said before: a quiet check stays silent.
    newer.Check(true);
    const auto quiet = waitForResults(newer, 1);
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_EQ(quiet[0].Outcome, TOutcome::Quiet);
}

TEST_F(UpdateCheckTest, AnUnreachableServerEndsTheCheckWithAnError)
{
    // A port that was just free: nothing listens there.
    quint16 closedPort = 0;
    {
        // The probe is closed at the end of this block, which frees the port again.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // A refused connection ends with Error, and its text is longer than the prefix, so a reason
    // follows it.
    TUpdateChecker refused(QStringLiteral("http://127.0.0.1:%1").arg(closedPort),
                           QStringLiteral("1.0"));
    refused.Check();
    auto results = waitForResults(refused, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Outcome, TOutcome::Error);
    EXPECT_TRUE(results[0].Text.startsWith(serverError)) << results[0].Text.toStdString();
    EXPECT_GT(results[0].Text.size(), serverError.size());

    // An ftp address is not a web address, yet the check still ends with a server error instead of
    // never finishing.
    TUpdateChecker notAnAddress(QStringLiteral("ftp://127.0.0.1"), QStringLiteral("1.0"));
    notAnAddress.Check();
    results = waitForResults(notAnAddress, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Text.startsWith(serverError));
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersTimesOut)
{
    TTestHttpServer server;
    TUpdateChecker checker(server.Base(QStringLiteral("silent")), QStringLiteral("1.0"));
    // The short timeout lets the test end quickly; the error text then names the timeout in
    // milliseconds.
    checker.SetTimeout(300ms);
    QElapsedTimer clock;
    clock.start();
    checker.Check();
    const auto results = waitForResults(checker, 1, 5s);
    ASSERT_EQ(results.size(), 1u);
    // Well under the 5 s wait limit, which shows that the checker's timeout ended the check and
    // not waitForResults.
    EXPECT_LT(clock.elapsed(), 4000);
    // Exactly one request was sent, so the checker does not retry after the timeout.
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(results[0].Outcome, TOutcome::Error);
    EXPECT_EQ(results[0].Text, serverError + QStringLiteral("Сервер не ответил за 300 мс"));

    // A checker that goes away with a check still running reports nothing and leaks nothing.
    auto gone = std::make_unique<TUpdateChecker>(server.Base(QStringLiteral("silent")),
                                                 QStringLiteral("1.0"));
    bool reported = false;
    // Without a context object, this connection lives as long as the checker does.
    QObject::connect(gone.get(), &TUpdateChecker::Finished, [&] { reported = true; });
    gone->Check();
    QEventLoop loop;
    QTimer::singleShot(100ms, &loop, &QEventLoop::quit);
    loop.exec();
    // The checker is destroyed while its silent request is still pending; the second loop gives
    // any late Finished signal a chance to arrive.
    gone.reset();
    QTimer::singleShot(100ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(reported);
}

TEST_F(UpdateCheckTest, AnAnswerLargerThanAVersionFileIsAnError)
{
    TTestHttpServer server;
    QByteArray fits = "Version=9.0\r\n";
    // fits is padded with blanks to exactly kMaxVersionFileBytes, and big is one byte longer, so a
    // file of exactly the limit is still accepted.
    fits += QByteArray(kMaxVersionFileBytes - fits.size(), ' ');
    server.Serve(QStringLiteral("/fits/version/spotrel.ver"), fits);
    server.Serve(QStringLiteral("/big/version/spotrel.ver"), fits + "x");
    const QString tooLarge
        = serverError + QStringLiteral("Файл версии на сервере больше %1 байт").arg(kMaxVersionFileBytes);
    const struct
    {
        const char *folder;
        QString text; // empty: the update question
    } cases[] = {
        {"fits", QString()},
        {"big", tooLarge},
        {"endless", tooLarge}, // without a length: stopped as soon as it is too much
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        TUpdateChecker checker(server.Base(QString::fromLatin1(c.folder)), QStringLiteral("1.0"));
        // The long timeout leaves only the size limit to end the endless answer; the 5 s check
        // below shows that it stopped early.
        checker.SetTimeout(20s);
        QElapsedTimer clock;
        clock.start();
        checker.Check();
        const auto results = waitForResults(checker, 1, 20s);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_LT(clock.elapsed(), 5000);
        if (c.text.isEmpty()) {
            EXPECT_EQ(results[0].Outcome, TOutcome::Update);
            // The padding blanks do not change the version line; 9.0 is newer than 1.0, so the
            // result is Update.
            EXPECT_EQ(results[0].ServerVersion, QStringLiteral("9.0"));
        } else {
            EXPECT_EQ(results[0].Outcome, TOutcome::Error);
            EXPECT_EQ(results[0].Text, c.text);
        }
    }
}
