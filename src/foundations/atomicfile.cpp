// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <atomic>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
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

Outcome attempt(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), what);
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
                                                            : QStringLiteral("write failed"));
        }
    }
    // QSaveFile flushes on commit but ignores whether the data reached the disk;
    // a full disk or an I/O error must stop the rename, so sync here and check.
    if (!file.flush() || faultHits(AtomicFault::Sync) || !syncHandle(file.handle())) {
        file.cancelWriting();
        return fail(QStringLiteral("the data could not be written to disk"));
    }
    if (faultHits(AtomicFault::Rename)) {
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("the file could not be replaced"));
    }
    if (!file.commit()) {
        fail(file.errorString());
        return Outcome::RenameRefused;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return Outcome::Ok;
}

} // namespace

bool WriteFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
#ifdef Q_OS_WIN
    // Another program (a virus scanner, the player) may hold the file for a moment.
    constexpr int kTries = 10;
#else
    constexpr int kTries = 1;
#endif
    for (int i = 0; i < kTries; ++i) {
        switch (attempt(path, data, error)) {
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
