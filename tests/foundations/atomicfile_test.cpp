// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/atomicfile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace spotrel;

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Large enough for several write calls, distinct enough to tell apart.
QByteArray Content(char fill)
{
    return QByteArray(300 * 1024, fill);
}

QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(AtomicFile, EveryFailurePointKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.card"));
    ASSERT_TRUE(WriteFileAtomic(path, Content('a')));

    const struct
    {
        AtomicFault where;
        int calls; // how many such calls one save makes
    } points[] = {{AtomicFault::Write, 5}, {AtomicFault::Sync, 1}, {AtomicFault::Rename, 1}};
    for (const auto &p : points) {
        for (int n = 1; n <= p.calls; ++n) {
            SCOPED_TRACE(testing::Message() << int(p.where) << " #" << n);
            SetAtomicWriteFault(p.where, n);
            QString error;
            EXPECT_FALSE(WriteFileAtomic(path, Content('b'), &error));
            EXPECT_TRUE(error.contains(QStringLiteral("card.card")));
            EXPECT_EQ(ReadBytes(path), Content('a'));
            EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("card.card")});
        }
    }
    // With the fault used up the same save goes through.
    SetAtomicWriteFault(AtomicFault::Write, 0);
    EXPECT_TRUE(WriteFileAtomic(path, Content('b')));
    EXPECT_EQ(ReadBytes(path), Content('b'));
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.filePath(QStringLiteral("no/such/x.ini")), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.ini")));
}

// Run as a child by the kill test: saves two contents in turn until killed.
TEST(AtomicFile, SaveLoopChild)
{
    const QString path = qEnvironmentVariable("SPOTREL_SAVE_LOOP");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledWriterLeavesOldOrNew";
    for (int i = 0;; ++i)
        WriteFileAtomic(path, Content(i % 2 ? 'b' : 'a'));
}

TEST(AtomicFile, KilledWriterLeavesOldOrNew)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "kill -9 semantics are POSIX";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.ini"));
    ASSERT_TRUE(WriteFileAtomic(path, Content('a')));
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SPOTREL_SAVE_LOOP"), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AtomicFile.SaveLoopChild")});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(150 + 37 * round);
        child.kill();
        child.waitForFinished();
        const QByteArray bytes = ReadBytes(path);
        EXPECT_TRUE(bytes == Content('a') || bytes == Content('b')) << "round " << round << " size " << bytes.size();
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("list.ini")}) << "round " << round;
    }
}
