// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/commandline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace spotrel {

// Arguments are scanned in order and the first match wins; an argument without a leading "/" or
// "\" or without "=" is skipped. The part before the first "=" is the name, compared without
// regard to case, and every double quote anywhere in the rest is dropped. For example,
// /data="C:\Base" with name Data gives C:\Base.
std::optional<QString> FindParameter(const QStringList &arguments, QStringView name)
{
    for (const QString &arg : arguments) {
        QStringView a(arg);
        if (a.startsWith(u'/') || a.startsWith(u'\\'))
            a = a.sliced(1);
        else
            continue;
        const qsizetype eq = a.indexOf(u'=');
        if (eq < 0 || a.first(eq).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString value = a.sliced(eq + 1).toString();
        value.remove(u'"');
        return value;
    }
    return std::nullopt;
}

TCommandLine ParseCommandLine(const QStringList &arguments)
{
    TCommandLine c;
    // "restart <id>" counts only when it is the whole command line of exactly two arguments; an id
    // that is not a number leaves RestartOf empty.
    if (arguments.size() == 2 && arguments.at(0) == u"restart") {
        bool ok = false;
        const qint64 id = arguments.at(1).toLongLong(&ok);
        if (ok)
            c.RestartOf = id;
    }
    if (const auto data = FindParameter(arguments, u"Data"))
        c.Data = *data;
    if (const auto delay = FindParameter(arguments, u"Delay")) {
        bool ok = false;
        // The value must parse as an integer after trimming and be above zero; "0", "-5" or "abc"
        // leave DelayMs unset.
        const int ms = delay->trimmed().toInt(&ok);
        if (ok && ms > 0)
            c.DelayMs = ms;
    }
    return c;
}

bool ProcessExists(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return false;
    // With a zero wait, WAIT_TIMEOUT means the process object is not yet signalled, so it still
    // runs; a process that has ended but can still be opened counts as gone.
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
#else
    // Signal 0 only probes the pid; EPERM means the process exists but belongs to someone this
    // process may not signal.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

void WaitWhile(const std::function<bool()> &stillThere)
{
    while (stillThere()) {
        // Events are processed only when an application object exists, so both waits also work
        // before one is created.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(100);
    }
}

void DelayWithEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // The sleep is capped by the time left, so the wait ends close to ms; ms = 250 sleeps
        // about 100, 100, then 50.
        QThread::msleep(std::min<qint64>(100, std::max<qint64>(0, ms - timer.elapsed())));
    }
}

} // namespace spotrel
