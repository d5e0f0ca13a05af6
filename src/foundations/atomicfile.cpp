// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/atomicfile.h"

#include "foundations/storedpath.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <atomic>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace spotrel {

namespace {

struct FaultPlan
{
    std::atomic<int> remaining[3] = {0, 0, 0};
};
FaultPlan g_faults;

// True when the armed fault for @p where fires on this call.
bool faultHits(AtomicFault where)
{
    auto &counter = g_faults.remaining[static_cast<int>(where)];
    int left = counter.load();
    while (left > 0) {
        if (counter.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

bool syncHandle(int handle)
{
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    return ::_commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// Makes the rename itself durable: without this a power cut right after the
// save can bring back the old directory entry.
void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

enum class Outcome { Ok, Failed, RenameRefused };

#ifdef Q_OS_WIN

Outcome attempt(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error)
            *error = TranslateFormat(u"Не удается сохранить «%s»: %s", {QDir::toNativeSeparators(path), what});
        return Outcome::Failed;
    };

    QSaveFile file(path);
    // Writing straight into the target would defeat the point of the temporary file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    constexpr qsizetype kChunk = 1 << 16;
    for (qsizetype pos = 0; pos < data.size(); pos += kChunk) {
        const qsizetype n = std::min(kChunk, data.size() - pos);
        if (faultHits(AtomicFault::Write) || file.write(data.constData() + pos, n) != n) {
            file.cancelWriting();
            return fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                            : Translate(u"ошибка записи"));
        }
    }
    // QSaveFile flushes on commit but ignores whether the data reached the disk;
    // a full disk or an I/O error must stop the rename, so sync here and check.
    if (!file.flush() || faultHits(AtomicFault::Sync) || !syncHandle(file.handle())) {
        file.cancelWriting();
        return fail(Translate(u"данные не удалось записать на диск"));
    }
    if (faultHits(AtomicFault::Rename)) {
        file.cancelWriting();
        file.commit();
        return fail(Translate(u"файл не удалось заменить"));
    }
    if (!file.commit()) {
        fail(file.errorString());
        return Outcome::RenameRefused;
    }
    return Outcome::Ok;
}

#else

// The temporary file is hidden and says whose it is: ".list.ini.spotrel-save".
// A save killed between naming it and renaming it leaves it behind; the next
// save of the same target finds it under that name and removes it once it is
// old enough that no other save can still be using it. A save that finds a
// fresh one (another process saving the same file this moment) takes a name
// of its own.
QByteArray TempName(const QByteArray &folder, const QString &name, bool own)
{
    QByteArray suffix("save");
    if (own) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        suffix = QByteArray(8, 'x');
        for (char &c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    }
    return folder + '/' + QFile::encodeName(QLatin1Char('.') + name + QStringLiteral(".spotrel-")) + suffix;
}

bool RemoveStaleTemp(const QByteArray &temp)
{
    struct stat st {};
    if (::lstat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_mtime > std::time(nullptr) - 60)
        return false;
    return ::unlink(temp.constData()) == 0;
}

// Gives the data its temporary name through @p create (which sets errno):
// the shared name first, a name of its own when that one is taken.
template <typename Create>
bool NameTemp(const QByteArray &folder, const QString &name, QByteArray &temp, Create create)
{
    bool cleared = false;
    for (int i = 0; i < 16; ++i) {
        temp = TempName(folder, name, i > 0);
        if (create(temp))
            return true;
        if (errno != EEXIST)
            break;
        if (i == 0 && !cleared && RemoveStaleTemp(temp)) {
            cleared = true;
            i = -1;
        }
    }
    temp.clear();
    return false;
}

// POSIX: the data goes to an unnamed file in the target's folder where the
// system has them, and gets a name only for the rename, so a kill almost always
// leaves nothing behind; elsewhere to a named temporary file from the start.
Outcome attempt(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error)
            *error = TranslateFormat(u"Не удается сохранить «%s»: %s", {QDir::toNativeSeparators(path), what});
        return Outcome::Failed;
    };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };

    const QFileInfo info(path);
    const QString folderPath = info.absolutePath();
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;

    QByteArray temp;
    int fd = -1;
#ifdef O_TMPFILE
    // Naming an unnamed file goes through /proc; without it, named files only.
    static std::atomic<bool> namedOnly {false};
    if (!namedOnly)
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    const bool unnamed = fd >= 0;
    if (!unnamed && !NameTemp(folder, info.fileName(), temp, [&](const QByteArray &name) {
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return fd >= 0;
        }))
        return fail(systemError());
    const auto abandon = [&](const QString &what) {
        ::close(fd);
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        return fail(what);
    };
    if (replacing)
        ::fchmod(fd, mode); // the mask of the creating process applied to the new file

    constexpr qsizetype kChunk = 1 << 16;
    for (qsizetype pos = 0; pos < data.size(); pos += kChunk) {
        const qsizetype n = std::min(kChunk, data.size() - pos);
        if (faultHits(AtomicFault::Write))
            return abandon(Translate(u"ошибка записи"));
        qsizetype done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, data.constData() + pos + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return abandon(w < 0 ? systemError() : Translate(u"ошибка записи"));
            done += w;
        }
    }
    // The rename must not happen before the data is on the disk: a full disk or
    // an I/O error found here stops it.
    if (faultHits(AtomicFault::Sync) || !syncHandle(fd))
        return abandon(Translate(u"данные не удалось записать на диск"));
#ifdef O_TMPFILE
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (!NameTemp(folder, info.fileName(), temp, [&](const QByteArray &name) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
            })) {
            const int why = errno;
            ::close(fd);
            if (why == ENOENT || why == EPERM || why == EACCES || why == EXDEV) {
                namedOnly = true;
                return attempt(path, data, error);
            }
            errno = why;
            return fail(systemError());
        }
    }
#endif
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return fail(systemError());
    }
    if (faultHits(AtomicFault::Rename)) {
        ::unlink(temp.constData());
        return fail(Translate(u"файл не удалось заменить"));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const QString why = systemError();
        ::unlink(temp.constData());
        return fail(why);
    }
    syncFolder(folderPath);
    return Outcome::Ok;
}

#endif

} // namespace

bool WriteFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    // A path of another system ("c:\\x.ini" on Linux) would be saved under that
    // literal name in the current folder.
    if (!PathCanExistHere(path)) {
        if (error)
            *error = TranslateFormat(u"Не удается сохранить «%s»: такой путь невозможен в этой системе",
                                     {path});
        return false;
    }
    // A file reached through a symbolic link is replaced where it really lives:
    // renaming over the link would turn it into a copy and leave the real file old.
    QString target = path;
    if (const QFileInfo info(path); info.isSymLink()) {
        target = info.canonicalFilePath();
        if (target.isEmpty()) {
            if (error)
                *error = TranslateFormat(u"Не удается сохранить «%s»: ссылка не ведет ни к какому файлу",
                                         {path});
            return false;
        }
    }
#ifdef Q_OS_WIN
    // Another program (a virus scanner, the player) may hold the file for a moment.
    constexpr int kTries = 10;
#else
    constexpr int kTries = 1;
#endif
    for (int i = 0; i < kTries; ++i) {
        switch (attempt(target, data, error)) {
        case Outcome::Ok:
            if (error)
                error->clear();
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::RenameRefused:
            if (i + 1 < kTries)
                QThread::msleep(100);
            break;
        }
    }
    return false;
}

void SetAtomicWriteFault(AtomicFault where, int nth)
{
    g_faults.remaining[static_cast<int>(where)].store(std::max(0, nth));
}

} // namespace spotrel
