// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// For harnesses whose reader takes a file name: the input is written to a file
// of a folder private to this process, replaced on every run.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace spotrel::fuzz {

/// The folder of this process's files (created once).
inline const QString &Folder()
{
    static const QString folder = [] {
        // In memory where the system offers it: the readers and writers sync their files.
        const QString root = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString f = root + QStringLiteral("/spotrel-fuzz-%1/").arg(QCoreApplication::applicationPid());
        QDir().mkpath(f);
        return f;
    }();
    static const bool removedAtExit = std::atexit([] { QDir(Folder()).removeRecursively(); }) == 0;
    (void)removedAtExit;
    return folder;
}

/// Writes the input to Folder() + @p name and returns that path.
inline QString PutInput(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = Folder() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort(); // the harness itself cannot work
    return path;
}

} // namespace spotrel::fuzz
