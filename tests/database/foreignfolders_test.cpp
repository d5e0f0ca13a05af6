// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Folders stored on another system ("c:\arch\", "\\server\share\") name nothing
// here: taken as they stand they would become folders of that literal name in
// whatever folder the program was started from.
#include "database/folders.h"
#include "foundations/storedpath.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Everything in @p folder, so a stray literal "c:\arch\" shows up by name.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(ForeignFolders, StoredFoldersOfAnotherSystemFallBackToTheirDefaultsAndAreNamed)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    test::PutText(p + QStringLiteral("/Spotrel.def"), QStringLiteral("[Main]\r\nIniFolder=d:\\Spotrel\\Ini\\\r\n"));
    QStringList problems;
    TFolderTable f = ResolveFolders(p, &problems);
    EXPECT_EQ(f.SettingsFolder, p + QStringLiteral("/Ini/"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("d:\\Spotrel\\Ini\\"))) << problems[0].toStdString();

    problems.clear();
    TFolderTexts texts = FolderTextsOf(f);
    texts.Archive = QStringLiteral("c:\\arch\\");
    texts.Ads = QStringLiteral("\\\\server\\share\\Ads\\");
    texts.Report = QStringLiteral("..\\Reports\\"); // an ordinary one still moves
    ApplyFolderSettings(f, texts, &problems);
    EXPECT_EQ(f.ArchiveFolder, p + QStringLiteral("/Archive/"));
    EXPECT_EQ(f.CardFolder, p + QStringLiteral("/Ads/"));
    EXPECT_EQ(f.TrashFolder, p + QStringLiteral("/Ads/Trash/"));
    EXPECT_EQ(f.ReportFolder, p + QStringLiteral("/Reports/"));
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("\\\\server\\share\\Ads\\")));
    EXPECT_TRUE(problems[1].contains(QStringLiteral("папка архива «c:\\arch\\»")));

    // Whatever hands one over anyway gets a refusal, not a literal folder.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    const QStringList before = Entries(tmp.path());
    f.ArchiveFolder = QStringLiteral("c:\\arch\\");
    const QStringList failed = EnsureFolders(f);
    QDir::setCurrent(here);
    EXPECT_EQ(failed, QStringList{QStringLiteral("c:\\arch\\")});
    EXPECT_EQ(Entries(tmp.path()), before);
}

TEST(ForeignFolders, ArchiveCommandWithADriveFolderArchivesIntoTheDefaultAndSaysSo)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    const QString work = tmp.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    test::PutText(p + QStringLiteral("/Ini/SpotrelSet.ini"), QStringLiteral("[Spotrel]\r\nArchiveDir_Text=c:\\arch\\\r\n"));
    test::PutText(p + QStringLiteral("/Ads/one.card"), QStringLiteral("[Header]\r\nDescription=One\r\n"));

    QProcess run;
    run.setWorkingDirectory(work);
    run.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
              {QStringLiteral("--program-dir"), p, QStringLiteral("/Data=Data"), QStringLiteral("archive"),
               QStringLiteral("base")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("«c:\\arch\\» невозможна в этой системе"))) << err.toStdString();
    EXPECT_EQ(Entries(work), QStringList());
    const QStringList zips = QDir(p + QStringLiteral("/Archive")).entryList({QStringLiteral("*.zip")}, QDir::Files);
    EXPECT_EQ(zips.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardOutput()).contains(p + QStringLiteral("/Archive/")));

    // A data folder of another system given on the command line stops the start.
    run.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
              {QStringLiteral("--program-dir"), p, QStringLiteral("/Data=c:\\data"), QStringLiteral("paths")});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(QStringLiteral("c:\\data")));
    EXPECT_EQ(Entries(work), QStringList());
}
