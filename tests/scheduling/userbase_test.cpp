// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/folders.h"
#include "database/startup.h"
#include "foundations/translation.h"
#include "scheduling/demobase.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;
using namespace spotrel::test;

namespace {

// An installed program: a folder with the marker and without a base of its own.
class UserBaseTest : public ::testing::Test
{
protected:
    // Holds both the fake program folder and the fake home, and is removed with the fixture, so
    // each test starts with no base anywhere.
    QTemporaryDir tmp;
    // Read when the fixture is built, before SetUp changes the variable, so TearDown can hand the
    // earlier value back to later tests.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Every folder value ends in '/', so a file or folder name can be appended directly, as in P()
    // + "Ini/".
    QString P() const { return tmp.filePath(QStringLiteral("usr/lib/spotrel")) + u'/'; }
    QString Home() const { return tmp.filePath(QStringLiteral("home/.local/share")) + u'/'; }

    void SetUp() override
    {
        // Nothing else creates P(), so writing the empty marker file also makes the folder; the
        // marker alone decides that ResolveFolders may move the base to a user folder.
        PutText(P() + SharedProgramMarker(), QString());
        // InitializeProgram and UserBaseFolder read this variable, so the tests never touch the
        // real user's data folder.
        qputenv("XDG_DATA_HOME", Home().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", oldDataHome); }
};

} // namespace

TEST_F(UserBaseTest, AnInstalledProgramKeepsTheBaseInTheUsersFolderUnlessToldOtherwise)
{
    // With XDG_DATA_HOME pointing at Home(), the user's base folder is the "Spotrel/" folder below
    // it, with a trailing slash like the other folder values.
    EXPECT_EQ(UserBaseFolder(), Home() + QStringLiteral("Spotrel/"));
    const QString user = tmp.filePath(QStringLiteral("user")) + u'/';

    // With a user folder given, the changeable folders (settings, cards, temporary files) move
    // below it, while the shipped format folders stay below P().
    TFolderTable f = ResolveFolders(P(), nullptr, user);
    EXPECT_TRUE(f.UserBase);
    EXPECT_EQ(f.SettingsFolder, user + QStringLiteral("Ini/"));
    EXPECT_EQ(f.CardFolder, user + QStringLiteral("Ads/"));
    EXPECT_EQ(f.ExportFormats, P() + QStringLiteral("ExportFormats/")); // shipped files stay with the program
    EXPECT_EQ(f.ImportFormats, P() + QStringLiteral("ImportFormats/"));
    EXPECT_EQ(f.ProgramTemp, user + QStringLiteral("Temp/"));

    // Without a user folder, or in a program folder of one user, the base stays beside the program.
    EXPECT_EQ(ResolveFolders(P()).SettingsFolder, P() + QStringLiteral("Ini/"));
    const QString own = tmp.filePath(QStringLiteral("own")) + u'/';
    // Without the marker this folder counts as a program of one user, so the base stays there even
    // though a user folder is given.
    QDir().mkpath(own);
    EXPECT_FALSE(ResolveFolders(own, nullptr, user).UserBase);

    // A definition file names the settings folder for everybody.
    PutText(P() + QStringLiteral("Spotrel.def"), QStringLiteral("[Main]\r\nIniFolder=/srv/station/Ini/\r\n"));
    // The definition file's IniFolder wins over the user folder: UserBase turns false and the path
    // is used as written.
    f = ResolveFolders(P(), nullptr, user);
    EXPECT_FALSE(f.UserBase);
    EXPECT_EQ(f.SettingsFolder, u"/srv/station/Ini/");
    // Removed so the last check sees only the marker again.
    QFile::remove(P() + QStringLiteral("Spotrel.def"));

    // A program folder that already holds a base keeps it.
    QDir().mkpath(P() + QStringLiteral("Ini"));
    // An Ini folder already beside the program counts as an existing base, which is kept instead
    // of moving to the user folder.
    EXPECT_EQ(ResolveFolders(P(), nullptr, user).SettingsFolder, P() + QStringLiteral("Ini/"));
}

TEST_F(UserBaseTest, StartUpUsesTheUsersDataFolderOrTheDataParameter)
{
    {
        TProgramContext context;
        QString error;
        // With no parameters, the settings folder goes below the user's data folder, and starting
        // the program creates it on disk.
        ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {}, &error)) << error.toStdString();
        EXPECT_EQ(context.Folders.SettingsFolder, Home() + QStringLiteral("Spotrel/Ini/"));
        EXPECT_TRUE(QFileInfo(context.Folders.SettingsFolder).isDir());
    }
    {
        TProgramContext context;
        QString error;
        const QString data = tmp.filePath(QStringLiteral("elsewhere"));
        // A "/Data=" parameter replaces the user's data folder, so the settings folder becomes
        // data + "/Ini/".
        ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {QStringLiteral("/Data=") + data}, &error));
        EXPECT_EQ(context.Folders.SettingsFolder, data + QStringLiteral("/Ini/"));
    }
    // Clears the translation state that starting the program leaves behind, so later tests begin
    // without it.
    ResetTranslation();
}

TEST_F(UserBaseTest, TheFirstStartOffersTheDemonstrationBaseOnce)
{
    TProgramContext context;
    QString error;
    ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {}, &error));
    // The fresh data folder holds no settings yet, so this counts as the user's first start.
    ASSERT_TRUE(IsFirstStartOfUser(context));

    ScriptedInteraction no;
    // A single No answer: OfferDemoBase returns false after exactly one question and creates no
    // card folder.
    no.answers = {mrNo};
    EXPECT_FALSE(OfferDemoBase(context, no));
    EXPECT_EQ(no.asked.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(context.Folders.CardFolder));

    ScriptedInteraction yes;
    QStringList errors;
    // No answers are prepared, so ScriptedInteraction answers Yes; with 3 as the last argument,
    // exactly three .card files appear, and any error messages go into the failure output.
    EXPECT_TRUE(OfferDemoBase(context, yes, &errors, 3)) << errors.join(u' ').toStdString();
    EXPECT_EQ(QDir(context.Folders.CardFolder).entryList({QStringLiteral("*.card")}, QDir::Files).size(), 3);
    // Once the demonstration base is written, the program settings file exists and the first start
    // is over.
    EXPECT_TRUE(QFileInfo::exists(context.Files.ProgramSettings));
    EXPECT_FALSE(IsFirstStartOfUser(context));

    // Once the user has a base nothing is asked again.
    ScriptedInteraction later;
    // Not a first start any more, so OfferDemoBase returns false without calling Ask at all.
    EXPECT_FALSE(OfferDemoBase(context, later));
    EXPECT_TRUE(later.asked.isEmpty());
    ResetTranslation();
}
