// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace spotrel {

/// What the error reporter knows about the program, taken once at start, and
/// where it keeps its log. One object for the whole program; reachable from
/// any thread.
class TExceptionSettings
{
public:
    static TExceptionSettings &Instance();

    /// The program folder until the common data folder is known, then that folder.
    QString LogFolder() const;
    void SetLogFolder(const QString &folder);
    /// Log folder + executable name without extension + "-error.log".
    QString LogFilePath() const;

    const QString &ExePath() const { return m_exePath; }
    /// "major.minor.patch.tweak" of the build.
    const QString &Version() const { return m_version; }
    /// Invalid when the executable's date could not be read.
    const QDateTime &ExeDate() const { return m_exeDate; }
    /// "product (major.minor.build)".
    const QString &OsText() const { return m_osText; }

private:
    TExceptionSettings();

    mutable QMutex m_mutex;
    QString m_logFolder;
    QString m_exePath;
    QString m_version;
    QDateTime m_exeDate;
    QString m_osText;
};

/// Shorthands for TExceptionSettings::Instance().
void SetLogFolder(const QString &folder);
QString LogFilePath();

/// One entry of a call stack, already resolved to names.
struct TStackFrame
{
    /// File name of the module; empty when the frame is in the program's executable.
    QString module;
    /// Source file name; empty when unknown.
    QString unit;
    /// Scope of the procedure (class or namespace); empty when unknown.
    QString className;
    /// Procedure name without its scope and parameters; empty when unknown.
    QString procedure;
    /// 0 when unknown.
    int line = 0;
    /// Frames of the reporter itself and frames nothing is known about are not shown.
    bool shown = true;
};
using TStackFrames = std::vector<TStackFrame>;

/// One line per shown frame ("module => unit => Class.procedure => line"), each
/// distinct line once in order of first appearance, joined with CR LF.
QString BuildCallStackText(const TStackFrames &frames);

/// The call stack of the calling thread, resolved through the debug information
/// of each module when it is available.
TStackFrames CaptureStack();

/// The report: "[class]", message, blank; "DETAILS: ..." and blank when given;
/// "STACK:", the stack lines and blank when there is a stack; the EXE and OS lines.
/// Lines joined with CR LF.
QString BuildReportText(const QString &className, const QString &message,
                        const QString &details, const QString &stackText);

/// Receives the window text (report, blank line, "LOG: " + log path). Runs on the
/// main thread whenever an application object exists; reports from other threads
/// wait until it returns.
using TErrorWindowShower = std::function<void(const QString &windowText)>;
void SetErrorWindowShower(TErrorWindowShower shower);

/// Records an error in the log (failures to write it are ignored) and, when
/// @p showWindow, shows the error window. The call stack is taken here.
void ReportError(const QString &className, const QString &message, const QString &details,
                 bool showWindow);
/// The same with a call stack text obtained elsewhere (a crash dump, for one).
void ReportErrorWithStack(const QString &className, const QString &message,
                          const QString &details, const QString &stackText, bool showWindow);
/// Reports @p error with its demangled type name as the class name.
void ReportException(const std::exception &error, const QString &details, bool showWindow);
/// Reports the exception being handled (for catch (...) blocks); does nothing without one.
void ReportCurrentException(const QString &details, bool showWindow);

/// Catches what nothing else catches: an exception that would terminate the
/// program is reported before the program aborts; a fatal signal writes the
/// stack to @p crashFile, to be reported by ReportPendingCrash at the next start.
/// Call once at start, after ReportPendingCrash.
void InstallCrashHandlers(const QString &crashFile);
/// Reports (with the window) and deletes the dump a fatal signal left behind.
/// False when there was none.
bool ReportPendingCrash(const QString &crashFile);

} // namespace spotrel
