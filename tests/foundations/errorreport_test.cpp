// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/errorreport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

#if defined(Q_OS_UNIX)
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace spotrel {
namespace {

// The log ends every entry with this line of 80 "=" characters and a CRLF, which
// LogHoldsOneEntryPerError splits on.
const QString kSeparator(80, u'=');

// Log folder and error-window shower are process-wide settings, so each test starts with a fresh
// folder and TearDown restores the old folder and removes the shower.
class ErrorReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedFolder = TExceptionSettings::Instance().LogFolder();
        // A folder that does not exist yet: the reporter has to create it.
        SetLogFolder(m_dir.filePath(u"data"_s));
    }
    void TearDown() override
    {
        SetErrorWindowShower(nullptr);
        SetLogFolder(m_savedFolder);
    }
    QString ReadLog() const
    {
        QFile log(LogFilePath());
        // A missing or unreadable log reads as an empty string, so content checks fail instead of
        // throwing.
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_savedFolder;
};

TEST_F(ErrorReport, ReportTextLayout)
{
    const TExceptionSettings &settings = TExceptionSettings::Instance();
    // Version must be four dotted numbers and OsText must be a name followed by three dotted
    // numbers in brackets. The EXE and OS tail of every report is built from these.
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s)
                    .match(settings.Version()).hasMatch());
    EXPECT_TRUE(QRegularExpression(u"^.+ \\(\\d+\\.\\d+\\.\\d+\\)$"_s)
                    .match(settings.OsText()).hasMatch())
        << settings.OsText().toStdString();
    ASSERT_TRUE(settings.ExeDate().isValid());
    const QString tail = u"EXE: "_s + QFileInfo(settings.ExePath()).fileName() + u" v."_s
                         + settings.Version() + u" ("_s
                         + settings.ExeDate().toString(u"dd.MM.yyyy hh:mm:ss"_s) + u")\r\nOS: "_s
                         + settings.OsText();

    // Expected layout: "[class]", the message, a blank line, the DETAILS line, a blank line, then
    // the STACK lines, a blank line and the EXE and OS tail, all joined by CRLF.
    EXPECT_EQ(BuildReportText(u"EConvertError"_s, u"Bad value"_s, u"card 12.card"_s,
                              u"a => 1\r\nb => 2"_s),
              u"[EConvertError]\r\nBad value\r\n\r\nDETAILS: card 12.card\r\n\r\n"
              "STACK:\r\na => 1\r\nb => 2\r\n\r\n"_s + tail);
    // Without details and stack both sections and their blank lines disappear.
    EXPECT_EQ(BuildReportText(u"E"_s, u"m"_s, {}, {}), u"[E]\r\nm\r\n\r\n"_s + tail);
    // The log file is named after the executable's base name with "-error.log" appended, inside
    // the log folder.
    EXPECT_EQ(LogFilePath(), QDir(m_dir.filePath(u"data"_s))
                                 .filePath(QFileInfo(settings.ExePath()).completeBaseName()
                                           + u"-error.log"_s));
}

TEST_F(ErrorReport, CallStackTextListsEachLineOnce)
{
    TStackFrame inExe{{}, u"CardFile.cpp"_s, u"spotrel::TCardReader"_s, u"Read"_s, 120, true};
    TStackFrame inLibrary{u"libQt6Core.so.6"_s, {}, u"QObject"_s, u"event"_s, 0, true};
    TStackFrame freeProcedure{{}, u"main.cpp"_s, {}, u"main"_s, 7, true};
    TStackFrame unitOnly{{}, u"Grid.cpp"_s, {}, {}, 33, true};
    TStackFrame hidden{u"libc.so.6"_s, {}, {}, u"raise"_s, 0, false};
    const TStackFrames frames{inExe, inLibrary, inExe, hidden, freeProcedure, unitOnly};
    // The expected text shows the rules: unit names are lower-cased, and the module is shown when
    // there is no unit. Class and method are joined by a dot, a zero line number is dropped, and
    // frames whose last field is false are hidden. The repeated inExe frame appears once even
    // though it is not adjacent to its twin.
    EXPECT_EQ(BuildCallStackText(frames),
              u"cardfile.cpp => spotrel::TCardReader.Read => 120\r\n"
              "libQt6Core.so.6 => QObject.event\r\n"
              "main.cpp => main => 7\r\n"
              "grid.cpp => 33"_s);
    // A stack with only hidden frames gives an empty string, not an empty line.
    EXPECT_EQ(BuildCallStackText({hidden}), QString());
}

TEST_F(ErrorReport, LiveStackNamesTheCaller)
{
    const QString stack = BuildCallStackText(CaptureStack());
    // The reporter's own frames are left out; the test body is the first frame shown.
    EXPECT_TRUE(stack.startsWith(u"errorreport_test.cpp => "_s)) << stack.toStdString();
    EXPECT_TRUE(stack.contains(u"LiveStackNamesTheCaller"_s)) << stack.toStdString();
}

TEST_F(ErrorReport, LogHoldsOneEntryPerError)
{
    ReportError(u"EFirst"_s, u"first failure"_s, u"opening x"_s, false);
    ReportException(std::runtime_error("second failure"), {}, false);

    const QStringList entries = ReadLog().split(kSeparator + u"\r\n"_s);
    ASSERT_EQ(entries.size(), 3) << ReadLog().toStdString(); // two entries, nothing after
    EXPECT_EQ(entries[2], QString());
    // Each entry starts with a dd.mm.yyyy hh:mm:ss stamp, and the DETAILS group is optional. The
    // second entry, given empty details, must omit that section, and its class is the C++ type
    // name with its namespace.
    const QRegularExpression entry(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\\n"
                                   "\\[(.+?)\\]\\r\\n(.+?)\\r\\n\\r\\n(?:DETAILS: (.+?)\\r\\n\\r\\n)?"
                                   "STACK:\\r\\n.+\\r\\nEXE: .+\\r\\nOS: .+\\r\\n$"_s,
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch first = entry.match(entries[0]);
    const QRegularExpressionMatch second = entry.match(entries[1]);
    ASSERT_TRUE(first.hasMatch()) << entries[0].toStdString();
    ASSERT_TRUE(second.hasMatch()) << entries[1].toStdString();
    EXPECT_EQ(first.captured(1), u"EFirst"_s);
    EXPECT_EQ(first.captured(3), u"opening x"_s);
    EXPECT_EQ(second.captured(1), u"std::runtime_error"_s);
    EXPECT_EQ(second.captured(2), u"second failure"_s);
    EXPECT_TRUE(second.captured(3).isEmpty());
}

TEST_F(ErrorReport, UnknownExceptionTypesAreNamed)
{
    try {
        throw 42;
    } catch (...) {
        // An exception with no message of its own is still named by its type.
        ReportCurrentException({}, false);
    }
    EXPECT_TRUE(ReadLog().contains(u"[int]\r\n"_s)) << ReadLog().toStdString();
}

TEST_F(ErrorReport, UnwritableLogStillShowsTheWindow)
{
    // The log folder is a plain file, so the log cannot be written.
    const QString blocker = m_dir.filePath(u"file"_s);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetLogFolder(blocker);
    QString shown;
    SetErrorWindowShower([&shown](const QString &text) { shown = text; });

    // With show set to true, the shower gets the report followed by a LOG line with the
    // native-separator path of the log, even though writing it failed.
    ReportError(u"E"_s, u"lost log"_s, {}, true);
    EXPECT_TRUE(shown.startsWith(u"[E]\r\nlost log\r\n"_s));
    EXPECT_TRUE(shown.endsWith(u"\r\n\r\nLOG: "_s + QDir::toNativeSeparators(LogFilePath())))
        << shown.toStdString();
}

TEST_F(ErrorReport, WorkerWaitsForTheWindowOnTheMainThread)
{
    QThread *showerThread = nullptr;
    std::atomic<bool> windowClosed{false};
    SetErrorWindowShower([&](const QString &) {
        showerThread = QThread::currentThread();
        QThread::msleep(100); // the user reading the window
        windowClosed = true;
    });
    std::atomic<bool> finished{false};
    bool closedWhenWorkerResumed = false;
    std::thread worker([&] {
        ReportError(u"EWorker"_s, u"from a worker"_s, {}, true);
        closedWhenWorkerResumed = windowClosed;
        finished = true;
    });
    // The main thread pumps events so that a call queued to it can run. The worker sets finished
    // only after ReportError has returned.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(showerThread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(closedWhenWorkerResumed);
}

#if defined(Q_OS_UNIX)

// The parent returns the number of the signal that ended the child, or -1 if it exited normally.
int RunChild(const std::function<void()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60); // a hung child fails the test instead of hanging it
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST_F(ErrorReport, FatalSignalIsReportedAtTheNextStart)
{
    const QString dump = m_dir.filePath(u"crash/spotrel.dump"_s);
    EXPECT_FALSE(ReportPendingCrash(dump));

    // The child must still die by SIGSEGV, so the handler records the dump and leaves the signal
    // to end the process.
    EXPECT_EQ(RunChild([&] {
                  InstallCrashHandlers(dump);
                  ::raise(SIGSEGV);
              }),
              SIGSEGV);
    ASSERT_TRUE(QFileInfo::exists(dump));

    QString shown;
    SetErrorWindowShower([&shown](const QString &text) { shown = text; });
    // The first call turns the dump into a log entry and a window and deletes the dump; the second
    // call finds nothing and returns false.
    EXPECT_TRUE(ReportPendingCrash(dump));
    EXPECT_FALSE(QFileInfo::exists(dump));
    const QString log = ReadLog();
    EXPECT_TRUE(log.contains(u"[Fatal signal]\r\nThe program was stopped by signal "_s
                             + QString::number(SIGSEGV) + u" (SIGSEGV)"_s))
        << log.toStdString();
    // The stack comes from the dump, resolved with the memory map saved in it.
    EXPECT_TRUE(log.contains(u"FatalSignalIsReportedAtTheNextStart"_s)) << log.toStdString();
    EXPECT_TRUE(shown.startsWith(u"[Fatal signal]"_s));
    EXPECT_FALSE(ReportPendingCrash(dump));
}

[[noreturn]] void Throw(const char *what)
{
    throw std::logic_error(what);
}

// An exception leaving a noexcept function calls std::terminate, which in the child ends in
// SIGABRT.
void ThrowThroughNoexcept() noexcept
{
    Throw("nobody caught this");
}

TEST_F(ErrorReport, UnhandledExceptionIsLoggedOnceBeforeTheAbort)
{
    const QString dump = m_dir.filePath(u"spotrel.dump"_s);
    EXPECT_EQ(RunChild([&] {
                  InstallCrashHandlers(dump);
                  ThrowThroughNoexcept();
              }),
              SIGABRT);
    EXPECT_TRUE(ReadLog().contains(u"[std::logic_error]\r\nnobody caught this\r\n"_s))
        << ReadLog().toStdString();
    // The abort that follows the report must not leave a second report behind.
    EXPECT_FALSE(QFileInfo::exists(dump));
}

#endif

} // namespace
} // namespace spotrel
