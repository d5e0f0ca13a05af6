// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/errorreport.h"

#include "foundations/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
// Marks that abi::__cxa_current_exception_type is available. With it, ReportCurrentException can
// name the thrown type of an exception that does not derive from std::exception.
#define SPOTREL_HAVE_CXXABI 1
#endif

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(Q_OS_WIN)
#define NOMINMAX
#include <windows.h>
#endif

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// The line separator used in the call stack text, the report and the window text, on every
// platform alike.
const QString kCrLf = u"\r\n"_s;

// Day, month and year with 24-hour time. It stamps the log entry, the executable's date and the
// time of a pending crash.
QString StampText(const QDateTime &stamp)
{
    return stamp.toString(u"dd.MM.yyyy hh:mm:ss"_s);
}

// Qt's answer is used when an application object exists, because TExceptionSettings is built on
// first use, which can come before that object. Without one, the path comes from the system, and
// on other platforms it stays empty.
QString FindExePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
#if defined(Q_OS_LINUX)
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
#elif defined(Q_OS_WIN)
    // The buffer holds twice MAX_PATH characters. The count GetModuleFileNameW returns bounds the
    // string taken from it.
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
#else
    return {};
#endif
}

// The system's own version numbers in the "major.minor.build" shape; on Linux
// the kernel's, which is the number support people ask for.
QString OsVersionNumbers()
{
    // Collects the runs of digits between dots in the kernel version, and stops at the first other
    // character. For "6.8.0-45-generic" it collects "6", "8" and "0", then the '-' ends the scan,
    // giving "6.8.0".
    QStringList numbers;
    const QString kernel = QSysInfo::kernelVersion();
    QString current;
    for (const QChar c : kernel) {
        if (c.isDigit()) {
            current += c;
            continue;
        }
        if (!current.isEmpty())
            numbers << current;
        current.clear();
        if (c != u'.' || numbers.size() >= 3)
            break;
    }
    // Keeps the last run when the text ends on a digit, as the "19045" of "10.0.19045" does.
    if (!current.isEmpty() && numbers.size() < 3)
        numbers << current;
    // Pads short versions, so "5.4" becomes "5.4.0".
    while (numbers.size() < 3)
        numbers << u"0"_s;
    return numbers.mid(0, 3).join(u'.');
}

QString BuildOsText()
{
    QString product = QSysInfo::prettyProductName();
    // When Qt cannot name the product, falls back to "Windows" or to the kernel type.
    if (product.isEmpty() || product.startsWith(u"Unknown"_s)) {
#if defined(Q_OS_WIN)
        product = u"Windows"_s;
#else
        product = QSysInfo::kernelType();
#endif
    }
    return product + u" ("_s + OsVersionNumbers() + u')';
}

// ---- call stack -------------------------------------------------------------

// Splits a demangled "scope::name(params) const" into scope and name.
void SplitProcedureName(const QString &full, QString &scope, QString &procedure)
{
    // Works in three passes on a copy. The first cuts the parameter list, the second cuts a
    // leading return type, and the third splits at the last top-level "::".
    QString name = full;
    // The parameter list: the last balanced "( ... )" (qualifiers may follow it).
    const qsizetype close = name.lastIndexOf(u')');
    // Walks back from the last ')' and counts parentheses until the matching '('. For
    // "ns::C::f(int) const" the cut at that '(' leaves "ns::C::f", and the trailing " const" goes
    // with it. When no match is found the name stays whole.
    if (close > 0) {
        int depth = 0;
        for (qsizetype i = close; i >= 0; --i) {
            if (name[i] == u')')
                ++depth;
            else if (name[i] == u'(' && --depth == 0) {
                // "(anonymous namespace)" alone is not a parameter list.
                if (name.mid(i, 21) != u"(anonymous namespace)"_s)
                    name.truncate(i);
                break;
            }
        }
    }
    // This pass is skipped for names containing "operator". Cutting at the last top-level blank
    // would reduce "ns::C::operator new" to "new".
    int depth = 0;
    // Template functions carry their return type in front: "void ns::f<int>".
    if (!name.contains(u"operator"_s)) {
        // Scans from the right, skipping bracketed parts, and cuts at the first blank outside
        // them. "void ns::f<int, char>" becomes "ns::f<int, char>", because the blank after the
        // comma lies inside the angle brackets.
        for (qsizetype i = name.size() - 1; i >= 0; --i) {
            const QChar c = name[i];
            if (c == u'>' || c == u')' || c == u'}' || c == u']')
                ++depth;
            else if ((c == u'<' || c == u'(' || c == u'{' || c == u'[') && depth > 0)
                --depth;
            else if (depth == 0 && c == u' ') {
                name = name.mid(i + 1);
                break;
            }
        }
        depth = 0;
    }
    // Remembers the last "::" at bracket depth zero. So "ns::C<a::b>::f" splits into scope
    // "ns::C<a::b>" and procedure "f".
    qsizetype split = -1;
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'<' || c == u'(' || c == u'{' || c == u'[')
            ++depth;
        else if ((c == u'>' || c == u')' || c == u'}' || c == u']') && depth > 0)
            --depth;
        else if (depth == 0 && c == u':' && name[i + 1] == u':')
            split = i;
    }
    // No top-level "::" at all: the whole name is the procedure and the scope is empty.
    if (split < 0) {
        scope.clear();
        procedure = name.trimmed();
    } else {
        scope = name.left(split).trimmed();
        procedure = name.mid(split + 2).trimmed();
    }
}

// Frames of the reporter itself say nothing about the error.
const QString &OwnUnit()
{
    // The lowercased name of this source file. FinishFrame compares it with each frame's
    // lowercased unit, so the reporter's own frames drop out of the stack.
    static const QString unit = QFileInfo(QStringLiteral(__FILE__)).fileName().toLower();
    return unit;
}

// The frame through which the kernel entered a signal handler. Looked up one byte
// back like every return address, it lands on whatever libc code precedes it.
bool IsSignalTrampoline(const TStackFrame &frame)
{
    // Only frames in the C library qualify. A program function whose name contains "sigaction"
    // stays shown.
    return frame.module.startsWith(u"libc.so"_s)
           && (frame.procedure == u"__restore_rt"_s || frame.procedure.contains(u"sigaction"_s));
}

void FinishFrame(TStackFrame &frame, const QString &function, const QString &file, int line)
{
    if (!function.isEmpty() && !function.startsWith(u"??"_s))
        SplitProcedureName(function, frame.className, frame.procedure);
    if (!file.isEmpty() && !file.startsWith(u"??"_s))
        frame.unit = QFileInfo(file).fileName();
    frame.line = line;
    // A frame is shown when its procedure or unit is known. It is hidden when it belongs to this
    // file, to the stack capture library or to the signal trampoline. A known module alone does
    // not make it shown.
    frame.shown = (!frame.procedure.isEmpty() || !frame.unit.isEmpty())
                  && frame.unit.toLower() != OwnUnit()
                  && !frame.className.startsWith(u"boost::stacktrace"_s)
                  && !IsSignalTrampoline(frame);
}

#if defined(Q_OS_UNIX)

// One line of /proc/self/maps: the address range from start up to, but not including, end; the
// file offset mapped at start; and the backing file.
struct TMapping
{
    quintptr start = 0;
    quintptr end = 0;
    quintptr offset = 0;
    QString path;
};

std::vector<TMapping> ParseMaps(const QByteArray &maps)
{
    std::vector<TMapping> result;
    for (const QByteArray &line : maps.split('\n')) {
        // start-end perms offset dev inode path
        const QList<QByteArray> parts = line.simplified().split(' ');
        // Only mappings backed by a file, whose path starts with '/', are kept. Heap, stack and
        // anonymous lines are skipped.
        if (parts.size() < 6 || !parts[5].startsWith('/'))
            continue;
        const QList<QByteArray> range = parts[0].split('-');
        if (range.size() != 2)
            continue;
        TMapping map;
        bool ok1 = false, ok2 = false, ok3 = false;
        map.start = quintptr(range[0].toULongLong(&ok1, 16));
        map.end = quintptr(range[1].toULongLong(&ok2, 16));
        map.offset = quintptr(parts[2].toULongLong(&ok3, 16));
        // A path may contain blanks: take everything from the sixth field on.
        qsizetype pathStart = line.indexOf(" /");
        // The +1 skips the blank before the '/', so a path with blanks stays whole.
        map.path = QFile::decodeName(line.mid(pathStart + 1).trimmed());
        // A line whose range or offset does not parse as hex is dropped whole.
        if (ok1 && ok2 && ok3)
            result.push_back(map);
    }
    return result;
}

// Position-independent modules (shared libraries, PIE programs) are looked up by
// their offset from the load address, fixed-address programs by the address itself.
bool IsFixedAddressElf(const QString &path)
{
    // A file that cannot be read counts as position-independent.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Eighteen bytes reach e_type, the two bytes at offset 16 of the ELF header. Byte 5 (EI_DATA)
    // is 1 for little-endian fields and 2 for big-endian ones.
    const QByteArray head = file.read(18);
    if (head.size() < 18 || !head.startsWith("\x7f" "ELF"))
        return false;
    const bool littleEndian = head[5] == 1;
    const int type = littleEndian ? (uchar(head[16]) | uchar(head[17]) << 8)
                                  : (uchar(head[17]) | uchar(head[16]) << 8);
    // ET_EXEC marks a program loaded at a fixed address. Shared objects and PIE programs are
    // ET_DYN instead.
    return type == 2; // ET_EXEC
}

// One address to resolve: the index of the frame that receives the result, and the address within
// its module.
struct TLookup
{
    qsizetype frame;
    quintptr address;
};

// One addr2line run per module for all its addresses: a few dozen frames cost one
// process per module, not three per frame.
void ResolveWithAddr2line(const QString &module, const std::vector<TLookup> &lookups,
                          TStackFrames &frames)
{
    // -C demangles, -f prints the function name before the location, and -e names the module.
    // addr2line then writes two lines per address, in the order given.
    QStringList args{u"-C"_s, u"-f"_s, u"-e"_s, module};
    for (const TLookup &lookup : lookups)
        args << u"0x"_s + QString::number(qulonglong(lookup.address), 16);
    QProcess process;
    process.start(u"addr2line"_s, args);
    QStringList lines;
    // Waits up to 5 s for the start and 30 s for the finish. If addr2line is missing or too slow,
    // lines stays empty and FinishFrame hides every frame of this module.
    if (process.waitForStarted(5000) && process.waitForFinished(30000))
        lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n');
    for (size_t i = 0; i < lookups.size(); ++i) {
        TStackFrame &frame = frames[size_t(lookups[i].frame)];
        QString function, file;
        int line = 0;
        if (qsizetype(2 * i + 1) < lines.size()) {
            function = lines[qsizetype(2 * i)].trimmed();
            QString location = lines[qsizetype(2 * i + 1)].trimmed();
            const qsizetype discriminator = location.indexOf(u" (discriminator"_s);
            if (discriminator >= 0)
                location.truncate(discriminator);
            const qsizetype colon = location.lastIndexOf(u':');
            if (colon > 0) {
                file = location.left(colon);
                line = location.mid(colon + 1).toInt();
            }
        }
        FinishFrame(frame, function, file, line);
    }
}

// Empty when the file cannot be read. ResolveAddresses then finds no mapping and hides every
// frame.
QByteArray ReadOwnMaps()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    return maps.readAll();
}

// Resolves return addresses against the memory layout the process had when they
// were taken, so a dump from an earlier run resolves as well as a live stack.
TStackFrames ResolveAddresses(const std::vector<quintptr> &addresses, const QByteArray &mapsText)
{
    // The executable's canonical path is compared with each mapping, so frames in the program
    // itself keep an empty module, as TStackFrame documents.
    const std::vector<TMapping> maps = ParseMaps(mapsText);
    const QString exe = QFileInfo(TExceptionSettings::Instance().ExePath()).canonicalFilePath();
    // Every frame starts hidden and only FinishFrame can show it. Addresses that are zero or lie
    // outside every mapping stay hidden.
    TStackFrames frames(addresses.size());
    std::map<QString, std::vector<TLookup>> byModule;
    QHash<QString, bool> fixedAddress;
    for (size_t i = 0; i < addresses.size(); ++i) {
        frames[i].shown = false;
        const quintptr address = addresses[i];
        const auto map = std::find_if(maps.begin(), maps.end(), [address](const TMapping &m) {
            return address >= m.start && address < m.end;
        });
        if (map == maps.end() || address == 0)
            continue;
        // The ELF type is read once per path, since many frames share a module.
        if (!fixedAddress.contains(map->path))
            fixedAddress.insert(map->path, IsFixedAddressElf(map->path));
        // For position-independent modules the runtime address becomes a file offset. Mapped at
        // 0x7f0000001000 with offset 0x1000, address 0x7f0000001234 gives 0x1234.
        const quintptr inModule =
            fixedAddress.value(map->path) ? address : address - map->start + map->offset;
        if (QFileInfo(map->path).canonicalFilePath() != exe)
            frames[i].module = QFileInfo(map->path).fileName();
        // A return address points after the call; the call's own line is one byte back.
        byModule[map->path].push_back({qsizetype(i), inModule > 0 ? inModule - 1 : 0});
    }
    // Each lookup writes into its own frame index, so the order in which modules are resolved does
    // not matter.
    for (const auto &[module, lookups] : byModule)
        ResolveWithAddr2line(module, lookups, frames);
    return frames;
}

#endif // Q_OS_UNIX

// On Unix the raw addresses go through the maps text and addr2line. Elsewhere boost resolves
// names, files and lines itself, and mapsText is not used.
TStackFrames ResolveStacktrace(const boost::stacktrace::stacktrace &trace,
                               [[maybe_unused]] const QByteArray &mapsText)
{
#if defined(Q_OS_UNIX)
    std::vector<quintptr> addresses;
    addresses.reserve(trace.size());
    for (const boost::stacktrace::frame &frame : trace)
        addresses.push_back(reinterpret_cast<quintptr>(frame.address()));
    return ResolveAddresses(addresses, mapsText);
#else
    TStackFrames frames;
    for (const boost::stacktrace::frame &frame : trace) {
        TStackFrame entry;
        FinishFrame(entry, QString::fromStdString(frame.name()),
                    QString::fromStdString(frame.source_file()), int(frame.source_line()));
        frames.push_back(entry);
    }
    return frames;
#endif
}

// ---- reporting --------------------------------------------------------------

std::mutex g_showerMutex;
// The current shower. ShowWindow copies it under g_showerMutex, so it can be replaced from another
// thread while a window is open.
TErrorWindowShower g_shower;
// Serialises appends to the log file.
std::mutex g_logMutex;
// Set while the main thread shows an error window: errors raised by events that
// the window's own loop dispatches are logged, not stacked as further windows.
thread_local bool t_showingWindow = false;

void ShowWindow(const QString &windowText)
{
    // A copy, so that g_showerMutex is not held while the window is open.
    TErrorWindowShower shower;
    {
        std::lock_guard lock(g_showerMutex);
        shower = g_shower;
    }
    if (!shower)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object, or on the main thread, the shower runs directly.
    // t_showingWindow then drops reports raised while it runs.
    if (!app || QThread::currentThread() == app->thread()) {
        if (t_showingWindow)
            return;
        t_showingWindow = true;
        // Clears the flag when the shower returns and also when it throws.
        struct Reset
        {
            ~Reset() { t_showingWindow = false; }
        } reset;
        shower(windowText);
        return;
    }
    // From another thread the call is queued to the main thread, and this thread waits. The
    // captured references stay valid because the call does not return before the shower has.
    QMetaObject::invokeMethod(
        app, [&shower, &windowText] { shower(windowText); }, Qt::BlockingQueuedConnection);
}

// Demangles the implementation's type name into C++ text such as "std::runtime_error".
QString TypeName(const std::type_info &type)
{
    return QString::fromStdString(boost::core::demangle(type.name()));
}

// ---- fatal signals ----------------------------------------------------------

// The dump a fatal signal leaves: a marker, the signal number, the raw frame
// addresses and a copy of the memory map that gives them meaning.
constexpr char kDumpMagic[8] = {'S', 'P', 'C', 'R', 'A', 'S', 'H', '1'};
// The most frames a fatal signal records; the frame buffer has one slot more.
constexpr std::size_t kMaxDumpFrames = 128;

// The crash file path as bytes. InstallCrashHandlers fills it beforehand, because the handler may
// not allocate or convert strings. At most 4095 bytes are kept, plus the terminator.
char g_crashPath[4096] = {};
void *g_dumpFrames[kMaxDumpFrames + 1] = {};
#if defined(Q_OS_UNIX)
// Static buffer through which the handler copies /proc/self/maps in chunks.
char g_copyBuffer[4096];
// The 64 KiB stack the handler runs on, through SA_ONSTACK.
alignas(16) char g_altStack[64 * 1024];
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
#else
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL};
#endif

// Names the signal in the message of a pending crash; other numbers show "?".
QString SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return u"SIGSEGV"_s;
    case SIGABRT: return u"SIGABRT"_s;
    case SIGFPE: return u"SIGFPE"_s;
    case SIGILL: return u"SIGILL"_s;
#if defined(Q_OS_UNIX)
    case SIGBUS: return u"SIGBUS"_s;
#endif
    default: return u"?"_s;
    }
}

#if defined(Q_OS_UNIX)

// Only async-signal-safe calls from here on: open, read, write, close, raise.
void WriteAll(int fd, const void *data, std::size_t size)
{
    // Retries on EINTR and carries on after partial writes. Any other error drops the rest
    // silently, since nothing can be reported from inside the handler.
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes += written;
        size -= std::size_t(written);
    }
}

void OnFatalSignal(int signal)
{
    // Restored before the re-raise, so the interrupted code's errno is left as it was.
    const int savedErrno = errno;
    // O_TRUNC replaces any earlier dump at the same path.
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // The file holds the marker, then signal and frame byte count as two 32-bit integers, then
        // the frame addresses, then the maps text to the end. ReportPendingCrash reads it in that
        // order.
        const std::size_t count =
            boost::stacktrace::safe_dump_to(0, g_dumpFrames, sizeof(g_dumpFrames));
        // A byte count, not a frame count: 20 frames of 8-byte pointers give 160.
        const qint32 header[2] = {qint32(signal), qint32(count * sizeof(void *))};
        WriteAll(fd, kDumpMagic, sizeof(kDumpMagic));
        WriteAll(fd, header, sizeof(header));
        WriteAll(fd, g_dumpFrames, count * sizeof(void *));
        const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps >= 0) {
            ssize_t got;
            // Copies until end of file, or until a read error other than EINTR.
            while ((got = ::read(maps, g_copyBuffer, sizeof(g_copyBuffer))) > 0
                   || (got < 0 && errno == EINTR)) {
                if (got > 0)
                    WriteAll(fd, g_copyBuffer, std::size_t(got));
            }
            ::close(maps);
        }
        ::close(fd);
    }
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND) and the signal is not blocked
    // (SA_NODEFER): raising it again ends the process the way it would have ended.
    ::raise(signal);
}

void InstallSignalHandlers()
{
    // sigaltstack registers the stack for the calling thread only.
    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    // A stack overflow leaves no room for the handler on the thread's own stack.
    ::sigaltstack(&altStack, nullptr);
    struct sigaction action{};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

#else

// Here boost writes only the frames, straight to the path, with no marker, signal or maps.
// ReportPendingCrash reads a file without the marker as raw frames.
void OnFatalSignal(int signal)
{
    boost::stacktrace::safe_dump_to(0, kMaxDumpFrames, g_crashPath);
    // The default action is restored first, so that the re-raised signal ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallSignalHandlers()
{
    for (const int signal : kFatalSignals)
        std::signal(signal, &OnFatalSignal);
}

#endif

[[noreturn]] void OnTerminate()
{
    // Only the first terminate reports. Any later call goes straight to abort.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        // Terminate can also come without an exception, for one through std::terminate called
        // directly.
        if (std::current_exception())
            ReportCurrentException({}, true);
        else
            ReportError(u"Terminate"_s, u"The program was terminated without an exception"_s,
                        {}, true);
    }
    // Already reported: the abort below must not leave a crash dump as well.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

// ---- TExceptionSettings -----------------------------------------------------

TExceptionSettings::TExceptionSettings()
    : m_exePath(FindExePath()),
      m_version(u"%1.%2.%3.%4"_s.arg(SPOTREL_VERSION_MAJOR)
                    .arg(SPOTREL_VERSION_MINOR)
                    .arg(SPOTREL_VERSION_PATCH)
                    .arg(SPOTREL_VERSION_TWEAK)),
      m_osText(BuildOsText())
{
    // The log folder starts as the executable's folder. The date stays invalid when the file is
    // missing, and BuildReportText then leaves it out.
    const QFileInfo exe(m_exePath);
    m_logFolder = exe.absolutePath();
    if (exe.exists())
        m_exeDate = exe.lastModified();
}

TExceptionSettings &TExceptionSettings::Instance()
{
    // A function-local static: the language builds it exactly once, even when several threads make
    // the first call together.
    static TExceptionSettings settings;
    return settings;
}

QString TExceptionSettings::LogFolder() const
{
    // Only the log folder changes after construction, so only it is read and written under the
    // mutex.
    QMutexLocker lock(&m_mutex);
    return m_logFolder;
}

void TExceptionSettings::SetLogFolder(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_logFolder = folder;
}

QString TExceptionSettings::LogFilePath() const
{
    // completeBaseName drops only the last suffix, so "spotrel.exe" gives "spotrel-error.log".
    return QDir(LogFolder()).filePath(QFileInfo(m_exePath).completeBaseName() + u"-error.log"_s);
}

void SetLogFolder(const QString &folder)
{
    TExceptionSettings::Instance().SetLogFolder(folder);
}

QString LogFilePath()
{
    return TExceptionSettings::Instance().LogFilePath();
}

// ---- call stack -------------------------------------------------------------

QString BuildCallStackText(const TStackFrames &frames)
{
    QStringList lines;
    for (const TStackFrame &frame : frames) {
        if (!frame.shown)
            continue;
        QStringList parts;
        if (!frame.module.isEmpty())
            parts << frame.module;
        if (!frame.unit.isEmpty())
            parts << frame.unit.toLower();
        // The dot joins even namespaces, so scope "ns::C" and procedure "f" print as "ns::C.f".
        if (!frame.procedure.isEmpty())
            parts << (frame.className.isEmpty() ? frame.procedure
                                                : frame.className + u'.' + frame.procedure);
        // An unknown line number says nothing; it is left out rather than shown as 0.
        if (frame.line > 0)
            parts << QString::number(frame.line);
        if (parts.isEmpty())
            continue;
        // For example "libQt6Core.so.6 => qobject.cpp => QObject.event => 1234".
        const QString line = parts.join(u" => "_s);
        // Repeated lines are kept only once, at their first place, so frames of a recursion on the
        // same line appear a single time.
        if (!lines.contains(line))
            lines << line;
    }
    return lines.join(kCrLf);
}

TStackFrames CaptureStack()
{
    // Taken here, so CaptureStack and ReportError are on the stack too; FinishFrame hides them
    // through OwnUnit.
    const boost::stacktrace::stacktrace trace;
#if defined(Q_OS_UNIX)
    return ResolveStacktrace(trace, ReadOwnMaps());
#else
    return ResolveStacktrace(trace, {});
#endif
}

// ---- reports ----------------------------------------------------------------

QString BuildReportText(const QString &className, const QString &message,
                        const QString &details, const QString &stackText)
{
    const TExceptionSettings &settings = TExceptionSettings::Instance();
    // For example "[std::runtime_error]", then the message, then a blank line.
    QStringList lines{u'[' + className + u']', message, QString()};
    if (!details.isEmpty())
        lines << u"DETAILS: "_s + details << QString();
    if (!stackText.isEmpty())
        lines << u"STACK:"_s << stackText << QString();
    QString exe = u"EXE: "_s + QFileInfo(settings.ExePath()).fileName();
    if (!settings.Version().isEmpty())
        exe += u" v."_s + settings.Version();
    if (settings.ExeDate().isValid())
        exe += u" ("_s + StampText(settings.ExeDate()) + u')';
    lines << exe << u"OS: "_s + settings.OsText();
    return lines.join(kCrLf);
}

void SetErrorWindowShower(TErrorWindowShower shower)
{
    std::lock_guard lock(g_showerMutex);
    g_shower = std::move(shower);
}

void ReportErrorWithStack(const QString &className, const QString &message,
                          const QString &details, const QString &stackText, bool showWindow)
{
    const QString report = BuildReportText(className, message, details, stackText);
    // Read before the lock. A SetLogFolder arriving after this point affects only later reports.
    const QString logPath = LogFilePath();
    {
        // Reports from several threads must not interleave their entries.
        std::lock_guard lock(g_logMutex);
        // One entry is the time stamp, the report and a line of 80 '=' characters.
        AppendToFile(TSPStringList{StampText(QDateTime::currentDateTime()), report,
                                   QString(80, u'=')},
                     logPath);
    }
    // The window gets the report, a blank line and "LOG:" with the path in native separators.
    if (showWindow)
        ShowWindow(report + kCrLf + kCrLf + u"LOG: "_s + QDir::toNativeSeparators(logPath));
}

void ReportError(const QString &className, const QString &message, const QString &details,
                 bool showWindow)
{
    ReportErrorWithStack(className, message, details, BuildCallStackText(CaptureStack()),
                         showWindow);
}

void ReportException(const std::exception &error, const QString &details, bool showWindow)
{
    ReportError(TypeName(typeid(error)), QString::fromUtf8(error.what()), details, showWindow);
}

void ReportCurrentException(const QString &details, bool showWindow)
{
    // Without an exception being handled, nothing is reported.
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        // Rethrowing lets the catch clauses recover the exception's type.
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        ReportException(error, details, showWindow);
    } catch (...) {
        QString type = u"Unknown exception"_s;
#if defined(SPOTREL_HAVE_CXXABI)
        // Names the thrown type of an exception that is not a std::exception, such as "int" for
        // throw 42.
        if (const std::type_info *info = abi::__cxa_current_exception_type())
            type = TypeName(*info);
#endif
        ReportError(type, u"An exception of type %1 was not handled"_s.arg(type), details,
                    showWindow);
    }
}

// ---- crash handlers ---------------------------------------------------------

void InstallCrashHandlers(const QString &crashFile)
{
    // Everything the signal handler needs is prepared here: it may not allocate.
    QDir().mkpath(QFileInfo(crashFile).absolutePath());
    // encodeName gives the bytes in the file system's encoding, which ::open in the handler takes
    // as they are.
    const QByteArray path = QFile::encodeName(crashFile);
    const std::size_t length = std::min(std::size_t(path.size()), sizeof(g_crashPath) - 1);
    std::memcpy(g_crashPath, path.constData(), length);
    g_crashPath[length] = '\0';
    (void)TExceptionSettings::Instance();
    InstallSignalHandlers();
    // The terminate handler reports through ReportCurrentException, which uses the settings built
    // just above.
    std::set_terminate(&OnTerminate);
}

bool ReportPendingCrash(const QString &crashFile)
{
    QFile file(crashFile);
    if (!file.exists())
        return false;
    // The handler wrote the dump while the program was crashing, so its modification time is the
    // time of the crash.
    const QDateTime written = QFileInfo(crashFile).lastModified();
    QByteArray dump;
    if (file.open(QIODevice::ReadOnly))
        dump = file.readAll();
    file.close();

    int signal = 0;
    // Without the marker the whole file is taken as frame data and the signal stays 0.
    QByteArray frameBytes = dump;
    QByteArray maps;
    constexpr qsizetype headerSize = sizeof(kDumpMagic) + 2 * sizeof(qint32);
    if (dump.startsWith(QByteArray(kDumpMagic, sizeof(kDumpMagic)))) {
        frameBytes.clear();
        // A file with the marker but shorter than its 16-byte header yields no frames.
        if (dump.size() >= headerSize) {
            qint32 header[2];
            std::memcpy(header, dump.constData() + sizeof(kDumpMagic), sizeof(header));
            signal = header[0];
            // The stored count is bounded by what the file holds. If the header says 160 but only
            // 100 bytes follow, those 100 bytes become frames and the maps are empty.
            const qsizetype size = qBound(qsizetype(0), qsizetype(header[1]),
                                          dump.size() - headerSize);
            frameBytes = dump.mid(headerSize, size);
            maps = dump.mid(headerSize + size);
        }
    }

    QString stackText;
    if (!frameBytes.isEmpty()) {
        const boost::stacktrace::stacktrace trace = boost::stacktrace::stacktrace::from_dump(
            frameBytes.constData(), std::size_t(frameBytes.size()));
        // The maps come from the crashed run, so the addresses resolve against that run's layout
        // rather than this one's.
        stackText = BuildCallStackText(ResolveStacktrace(trace, maps));
    }
    const QString message = signal != 0
        ? u"The program was stopped by signal %1 (%2)"_s.arg(signal).arg(SignalName(signal))
        : u"The program was stopped by a fatal signal"_s;
    const QString details = written.isValid()
        ? u"reported at the next start; the crash happened at %1"_s.arg(StampText(written))
        : QString();
    // Deleted first: should reporting crash too, the next start must not loop on it.
    QFile::remove(crashFile);
    // A pending crash is always reported with the window.
    ReportErrorWithStack(u"Fatal signal"_s, message, details, stackText, true);
    return true;
}

} // namespace spotrel
