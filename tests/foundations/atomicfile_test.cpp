// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/atomicfile.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace spotrel;

namespace {

// Large enough for several write calls, distinct enough to tell apart.
QByteArray Content(char fill)
{
    return QByteArray(300 * 1024, fill);
}

// What a save killed at the wrong moment can leave beside list.ini.
const QString kLeftover = QStringLiteral(".list.ini.spotrel-save");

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
            EXPECT_EQ(test::FileBytes(path), Content('a'));
            EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("card.card")});
        }
    }
    // With the fault used up the same save goes through.
    SetAtomicWriteFault(AtomicFault::Write, 0);
    EXPECT_TRUE(WriteFileAtomic(path, Content('b')));
    EXPECT_EQ(test::FileBytes(path), Content('b'));
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.filePath(QStringLiteral("no/such/x.ini")), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.ini")));

#ifndef Q_OS_WIN
    // A path of another system is no file here, not a literal name in the
    // current folder.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool saved = WriteFileAtomic(QStringLiteral("c:\\arch\\x.ini"), "x", &error);
    QDir::setCurrent(here);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(QStringLiteral("c:\\arch\\x.ini"))) << error.toStdString();
    EXPECT_EQ(FilesIn(dir.path()), QStringList());
#endif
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
        const QByteArray bytes = test::FileBytes(path);
        EXPECT_TRUE(bytes == Content('a') || bytes == Content('b')) << "round " << round << " size " << bytes.size();
        // A kill between naming the finished temporary file and the rename
        // leaves it, whole; nothing else may be left.
        for (const QString &name : FilesIn(dir.path())) {
            if (name == u"list.ini")
                continue;
            EXPECT_EQ(name, kLeftover) << "round " << round;
            const QByteArray left = test::FileBytes(dir.filePath(name));
            EXPECT_TRUE(left == Content('a') || left == Content('b')) << "round " << round;
        }
    }
}

// A temporary file left by a killed save goes with the next save once it is
// old enough that no other save can still be writing it.
TEST(AtomicFile, LeftoverOfAKilledSaveGoesWithTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.ini"));
    const QString leftover = dir.filePath(kLeftover);
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale);
        {
            QFile f(leftover);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("half");
            f.close();
            if (stale) {
                ASSERT_TRUE(f.open(QIODevice::ReadWrite)
                            && f.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                             QFileDevice::FileModificationTime));
            }
        }
        QString error;
        ASSERT_TRUE(WriteFileAtomic(path, "new", &error)) << error.toStdString();
        EXPECT_EQ(test::FileBytes(path), "new");
        // A fresh one may belong to a save of another process going on now.
        EXPECT_EQ(QFile::exists(leftover), !stale);
        EXPECT_EQ(FilesIn(dir.path()).size(), stale ? 1 : 2);
    }
}

#ifndef Q_OS_WIN
// The replacement keeps the permissions of the file it replaces; a new file
// gets what the process's mask allows.
TEST(AtomicFile, PermissionsOfTheReplacedFileStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.ini"));
    ASSERT_TRUE(WriteFileAtomic(path, "a"));
    const QFileDevice::Permissions fresh = QFile::permissions(path);
    EXPECT_TRUE(fresh & QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(WriteFileAtomic(path, "b"));
    // Owner, group and others; the "user" flags only say what this process may do.
    const auto stored = [](QFileDevice::Permissions p) { return p.toInt() & ~0x0F00; };
    EXPECT_EQ(stored(QFile::permissions(path)), stored(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(test::FileBytes(path), "b");
}

TEST(AtomicFile, SavingThroughALinkReplacesTheFileItNames)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QString real = dir.filePath(QStringLiteral("real/list.ini"));
    const QString link = dir.filePath(QStringLiteral("list.ini"));
    ASSERT_TRUE(WriteFileAtomic(real, "old"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/list.ini"), link));
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::FileBytes(real), "new");
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QString dangling = dir.filePath(QStringLiteral("gone.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere/gone.ini"), dangling));
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dangling, "x", &error));
    EXPECT_TRUE(error.contains(u"gone.ini"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}
#endif
