// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/columncatalogue.h"
#include "listenv.h"
#include "database/startup.h"
#include "foundations/passwords.h"
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// A program folder in a temporary directory; "Data=" keeps the common data
// folder inside it too, so tests never touch the user's own.
class StartupTest : public ::testing::Test
{
protected:
    // Each test gets its own folder tree, removed afterwards.
    QTemporaryDir tmp;
    // Program folder path with a trailing "/", the form the expected paths below are built on;
    // InitializeProgram is relied on to create it.
    QString P() const { return tmp.filePath(QStringLiteral("P")) + u'/'; }
    // A relative Data value: the tests expect the common data folder to end up at P() + "Data/".
    QStringList args() const { return {QStringLiteral("/Data=Data")}; }

    // Initialization failure is reported with its error text but does not stop the test; the
    // result is that of LoadDatabase, which gets the optional password callback.
    bool start(TProgramContext &c, const std::function<bool()> &password = {})
    {
        QString error;
        EXPECT_TRUE(InitializeProgram(c, P(), QStringLiteral("spotrel"), args(), &error))
            << error.toStdString();
        // A silent interaction for each start, so no dialog waits for a user.
        TSilentInteraction ui;
        return LoadDatabase(c, ui, password);
    }
};

// Answers Yes and keeps every notice it was shown.
class NoticeRecorder : public TSilentInteraction
{
public:
    // Notices in the order shown, so tests can count them and check their text.
    QStringList notices;
    void Inform(const QString &text, TMessageKind) override { notices.append(text); }
};

// Writes the smallest list file the base loader reads: a header with a Description and an empty
// "[Files]" section.
void PutList(const QString &file, const QString &description)
{
    test::PutText(file, QStringLiteral("[Header]\r\nDescription=") + description + QStringLiteral("\r\n[Files]\r\n"));
}

// Sorted, since lists read from a folder come back in no order the tests rely on.
QStringList Descriptions(const TProListArray &lists)
{
    QStringList d;
    for (const TProListRec &l : lists)
        d.append(l.Description);
    d.sort();
    return d;
}

// Card descriptions in list order, unsorted.
QStringList Descriptions(const TCardRecArray &cards)
{
    QStringList d;
    for (const TCardRec &c : cards)
        d.append(c.Description);
    return d;
}

} // namespace

TEST_F(StartupTest, FirstStartCreatesTheLayoutAndCopiesDefaults)
{
    // Defaults: one settings file, one file that is no settings file, and a report form.
    test::PutText(P() + QStringLiteral("Ini_Def/Groups.ini"), QStringLiteral("[Groups]\r\n"));
    test::PutText(P() + QStringLiteral("Ini_Def/README.txt"), QStringLiteral("not a setting"));
    test::PutText(P() + QStringLiteral("DefReportForms/ReportFormG_1.frf"), QStringLiteral("<form/>"));
    TProgramContext c;
    ASSERT_TRUE(start(c));
    // First start creates the whole folder tree under the program folder.
    for (const char *sub : {"Ini", "Ads", "Ads/Trash", "TimeTable", "Report", "Archive", "Base", "ReportForms"})
        EXPECT_TRUE(QFileInfo(P() + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(c.Folders.SettingsFolder, P() + QStringLiteral("Ini/"));
    // Without a definition file the database root is the program folder itself.
    EXPECT_EQ(c.Folders.DatabaseRoot, P());
    EXPECT_TRUE(QFileInfo::exists(P() + QStringLiteral("Ini/Groups.ini")));
    // The ".txt" file among the defaults is not copied.
    EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Ini/README.txt")));
    EXPECT_TRUE(QFileInfo::exists(P() + QStringLiteral("ReportForms/ReportFormG_1.frf")));
    // The common data folder got its own copy of the defaults.
    EXPECT_EQ(c.Common->DataFolder, P() + QStringLiteral("Data/"));
    EXPECT_TRUE(QFileInfo::exists(P() + QStringLiteral("Data/Ini/Groups.ini")));

    // Defaults never overwrite what the user has.
    test::PutText(P() + QStringLiteral("Ini/Groups.ini"), QStringLiteral("[Groups]\r\nmine=1\r\n"));
    TProgramContext again;
    ASSERT_TRUE(start(again));
    // The second start finds the file present and leaves its text untouched.
    EXPECT_EQ(test::FileText(P() + QStringLiteral("Ini/Groups.ini")), u"[Groups]\r\nmine=1\r\n");
}

TEST_F(StartupTest, DefinitionFileMovesSettingsAndDatabaseRoot)
{
    // IniFolder is relative and uses backslashes: "..\Data\Ini\" from P/ points to tmp/Data/Ini/.
    test::PutText(P() + QStringLiteral("Spotrel.def"), QStringLiteral("[Main]\r\nIniFolder=..\\Data\\Ini\\\r\n"));
    TProgramContext c;
    ASSERT_TRUE(start(c));
    const QString data = tmp.filePath(QStringLiteral("Data")) + u'/';
    EXPECT_EQ(c.Folders.SettingsFolder, data + QStringLiteral("Ini/"));
    // The database root becomes the parent of the settings folder, and the other folders follow
    // it.
    EXPECT_EQ(c.Folders.DatabaseRoot, data);
    EXPECT_EQ(c.Folders.CardFolder, data + QStringLiteral("Ads/"));
    EXPECT_EQ(c.Files.ProgramSettings, data + QStringLiteral("Ini/SpotrelSet.ini"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("TimeTable")).isDir());
}

TEST_F(StartupTest, MovableFoldersAreStoredRelativeToSettings)
{
    TProgramContext c;
    ASSERT_TRUE(start(c));
    // Movable folders are stored relative to the settings folder P/Ini/, with backslashes.
    EXPECT_EQ(c.Settings.Folders.Ads, u"..\\Ads\\");

    TProgramSettings s = c.Settings;
    // "..\..\OtherAds\" from P/Ini/ leads to tmp/OtherAds/; the trash folder moves along as its
    // Trash subfolder.
    s.Folders.Ads = QStringLiteral("..\\..\\OtherAds\\");
    ApplyFolderSettings(c.Folders, s.Folders);
    EXPECT_EQ(c.Folders.CardFolder, tmp.filePath(QStringLiteral("OtherAds/")));
    EXPECT_EQ(c.Folders.TrashFolder, tmp.filePath(QStringLiteral("OtherAds/Trash/")));

    // Far above S: kept as a drive-less absolute path, which still resolves.
    TFolderTable deep = ResolveFolders(tmp.filePath(QStringLiteral("a/b/c/d/e/P")));
    deep.CardFolder = QStringLiteral("/x/Cards/");
    const TFolderTexts texts = FolderTextsOf(deep);
    // As stored text the path uses backslashes and no drive letter.
    EXPECT_EQ(texts.Ads, u"\\x\\Cards\\");
    // Applying the stored text again gives back the same folder.
    ApplyFolderSettings(deep, texts);
    EXPECT_EQ(deep.CardFolder, u"/x/Cards/");
}

TEST_F(StartupTest, SettingsFileLayoutRoundTrip)
{
    TProgramContext c;
    ASSERT_TRUE(start(c));
    c.Settings.AutoExport_Checked = true;
    c.Settings.AutoExportTime_Time = 0.5;
    c.Settings.Tax_NDS_Value = 18.5;
    c.Settings.ReportsAccess_Checked[2] = true;
    c.Settings.ShowCmd = 3;
    c.Settings.NormPos = QRect(QPoint(10, 20), QPoint(809, 619));
    c.Settings.JinType = QStringLiteral("Джинглы");
    // An empty problem list means every settings file was written.
    ASSERT_TRUE(SaveOnShutdown(c).isEmpty());

    const QString text = test::FileText(c.Files.ProgramSettings);
    // Booleans are written as True/False and fractions with a dot. ReportsAccess_Checked[2] is
    // written under the key ReportsAccess3_Checked. NormPos 10,20 to 809,619 is written as
    // 10,20,810,620, one past the rectangle's last pixel. Each line is matched with the CR LF
    // before it, so a longer key ending in the same text cannot match.
    for (const char *line : {"[Spotrel]\r\n", "\r\nAutoExport_Checked=True\r\n", "\r\nAutoExportTime_Time=0.5\r\n",
                             "\r\nTax_NDS_Value=18.5\r\n", "\r\nReportsAccess3_Checked=True\r\n",
                             "\r\nReportsAccess1_Checked=False\r\n", "\r\nShowCmd=3\r\n", "\r\nNormPos=10,20,810,620\r\n",
                             "\r\nCheck_NewCardCheck_Checked=True\r\n", "\r\nNumWidth=7\r\n", "\r\nSpotrelVersion=1.0.0.0\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // Cyrillic values are written into the settings file.
    EXPECT_TRUE(text.contains(u"\r\nJinType=Джинглы\r\n"));

    TProgramContext back;
    // A fresh start reads back what the last one saved.
    ASSERT_TRUE(start(back));
    EXPECT_TRUE(back.Settings.AutoExport_Checked);
    EXPECT_DOUBLE_EQ(back.Settings.AutoExportTime_Time, 0.5);
    EXPECT_DOUBLE_EQ(back.Settings.Tax_NDS_Value, 18.5);
    EXPECT_TRUE(back.Settings.ReportsAccess_Checked[2]);
    EXPECT_EQ(back.Settings.NormPos, c.Settings.NormPos);
    EXPECT_EQ(back.Settings.JinType, u"Джинглы");
    // A flag never set keeps its default after the round trip.
    EXPECT_FALSE(back.Settings.GroupChk_Checked);
}

TEST_F(StartupTest, BrokenSettingsFileKeepsDefaults)
{
    // A line that is no key, an unclosed section header, a lower-case section header, a width that
    // is no number, a comma fraction, a NormPos with two numbers and a key-less "=x".
    test::PutText(P() + QStringLiteral("Ini/SpotrelSet.ini"),
              QStringLiteral("garbage\r\n[Spotrel\r\n[spotrel]\r\nGroupTree_Width=wide\r\nAutoExportInterval_Value=3\r\n"
                             "AutoExportTime_Time=0,25\r\nNormPos=1,2\r\n=x\r\n"));
    TProgramContext c;
    ASSERT_TRUE(start(c));
    // The unreadable width keeps the default 130.
    EXPECT_EQ(c.Settings.GroupTree_Width, 130);
    EXPECT_EQ(c.Settings.AutoExportInterval_Value, 3);
    // "0,25" is read as 0.25: the decimal comma is accepted.
    EXPECT_DOUBLE_EQ(c.Settings.AutoExportTime_Time, 0.25);
    // Two numbers are not enough for a rectangle; NormPos stays invalid.
    EXPECT_FALSE(c.Settings.NormPos.isValid());
    EXPECT_EQ(c.Settings.Folders.Ads, u"..\\Ads\\");
}

TEST_F(StartupTest, StartPasswordIsHashedAndChecked)
{
    // The password is stored as clear text.
    test::PutText(P() + QStringLiteral("Ini/SpotrelSet.ini"),
              QStringLiteral("[Spotrel]\r\nMainAccessCheck_Checked=True\r\nPasswordEdt_Text=secret\r\n"));
    // Refused: the load stops and closing saves nothing.
    TProgramContext refused;
    // The callback refuses: LoadDatabase fails and StartRefused is set.
    EXPECT_FALSE(start(refused, [] { return false; }));
    EXPECT_TRUE(refused.StartRefused);
    // Nothing is saved after a refused start; the clear text stays in the file.
    EXPECT_TRUE(SaveOnShutdown(refused).isEmpty());
    EXPECT_TRUE(test::FileText(P() + QStringLiteral("Ini/SpotrelSet.ini")).contains(u"PasswordEdt_Text=secret"));

    // An old clear-text password still works and becomes a hash at the next save.
    TProgramContext c;
    // VerifyPassword accepts the stored clear text as well as a hash.
    ASSERT_TRUE(start(c, [&c] { return VerifyPassword(QStringLiteral("secret"), c.Settings.PasswordEdt_Text); }));
    SaveOnShutdown(c);
    const QString text = test::FileText(P() + QStringLiteral("Ini/SpotrelSet.ini"));
    EXPECT_FALSE(text.contains(u"secret"));
    // After saving, the stored value is an argon2id hash string and the clear password is gone.
    EXPECT_TRUE(text.contains(u"PasswordEdt_Text=$argon2id$"));
    TProgramContext next;
    EXPECT_TRUE(start(next, [&next] { return VerifyPassword(QStringLiteral("secret"), next.Settings.PasswordEdt_Text); }));
    // The check is case-sensitive.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Secret"), next.Settings.PasswordEdt_Text));
}

TEST(Passwords, VerifyRules)
{
    // A hash as produced for storage.
    const QString hash = HashPassword(QStringLiteral("пароль"));
    ASSERT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("пароль"), hash));
    // A trailing blank makes the password wrong.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("пароль "), hash));
    QString damaged = hash;
    damaged.chop(3);
    // A cut hash fails even for the right password, and for an empty one.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("пароль"), damaged));
    EXPECT_FALSE(VerifyPassword(QString(), damaged));
    // An empty password matches an empty stored value.
    EXPECT_TRUE(VerifyPassword(QString(), QString()));
    // A value that already is a hash is stored unchanged.
    EXPECT_EQ(PasswordForStorage(hash), hash);
}

TEST(CommandLine, Parameters)
{
    // The key is read case-insensitively after a leading backslash and its quotes are stripped;
    // the later "Data=ignored", which has no leading slash or backslash, leaves the first value in
    // place.
    const TCommandLine c = ParseCommandLine(
        {QStringLiteral("\\data=\"C:\\My Data\""), QStringLiteral("/DELAY=250"), QStringLiteral("Data=ignored")});
    EXPECT_EQ(c.Data, u"C:\\My Data");
    EXPECT_EQ(c.DelayMs, 250);
    EXPECT_FALSE(c.RestartOf.has_value());
    // "restart" followed by a process id fills RestartOf.
    EXPECT_EQ(ParseCommandLine({QStringLiteral("restart"), QStringLiteral("4242")}).RestartOf, 4242);
    // The word is matched case-sensitively, and an extra argument after the id cancels the
    // restart.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("Restart"), QStringLiteral("4242")}).RestartOf.has_value());
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("restart"), QStringLiteral("1"), QStringLiteral("x")})
                     .RestartOf.has_value());
}

TEST(CommandLine, RestartWaitEndsWithTheOldInstance)
{
    QElapsedTimer t;
    t.start();
    // A condition that is false at once returns almost at once.
    WaitWhile([] { return false; });
    EXPECT_LT(t.elapsed(), 50);

    QProcess old;
    // A child that lives about 400 ms stands in for the old instance.
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.4")});
    ASSERT_TRUE(old.waitForStarted());
    const qint64 pid = old.processId();
    t.restart();
    WaitWhile([&] {
        old.waitForFinished(0); // reap it so the pid really goes away
        return ProcessExists(pid);
    });
    // The wait lasts at least 300 ms, allowing for process start, and ends well before 3 seconds.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(Cli, PathsAndExitCodes)
{
    QTemporaryDir tmp;
    // The binary path comes from a build definition.
    const QString cli = QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli");
    const QString p = tmp.filePath(QStringLiteral("P"));
    QDir().mkpath(p);
    // The definition file moves settings to tmp/Data/Ini/.
    test::PutText(p + QStringLiteral("/Spotrel.def"), QStringLiteral("[Main]\r\nIniFolder=..\\Data\\Ini\\\r\n"));

    QProcess run;
    // "paths" prints one line per folder: a name, a tab and the absolute path.
    run.start(cli, {QStringLiteral("--program-dir"), p, QStringLiteral("/Data=Common"), QStringLiteral("paths")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString data = QDir(tmp.filePath(QStringLiteral("Data"))).absolutePath();
    EXPECT_TRUE(out.contains(QStringLiteral("settings\t") + data + QStringLiteral("/Ini/\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("cards\t") + data + QStringLiteral("/Ads/\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("program-settings\t") + data + QStringLiteral("/Ini/SpotrelSet.ini\n")));
    // The command also creates the folder tree.
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Ads/Trash")).isDir());

    // An unknown command gives exit code 2.
    run.start(cli, {QStringLiteral("--program-dir"), p, QStringLiteral("frobnicate")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 2);

    // A program folder that does not exist gives exit code 1 and an error naming it.
    run.start(cli, {QStringLiteral("--program-dir"), tmp.filePath(QStringLiteral("missing")), QStringLiteral("paths")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(QStringLiteral("missing")));

    // "--help" succeeds and lists the "paths" command.
    run.start(cli, {QStringLiteral("--help")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.readAllStandardOutput().contains("paths"));
}

TEST_F(StartupTest, MovingAFolderReadsWhatLivesThereAndSavesNothingAcross)
{
    // The old base holds 1.pro and 2.pro and a card.
    PutList(P() + QStringLiteral("Base/1.pro"), QStringLiteral("old one"));
    PutList(P() + QStringLiteral("Base/2.pro"), QStringLiteral("old two"));
    test::PutText(P() + QStringLiteral("Ads/a.card"), QStringLiteral("[Header]\r\nDescription=old card\r\n"));
    const QString lists = tmp.filePath(QStringLiteral("Lists/"));
    // The new list folder also has a 1.pro, with another description, next to two other files.
    PutList(lists + QStringLiteral("1.pro"), QStringLiteral("new one"));
    PutList(lists + QStringLiteral("5.pro"), QStringLiteral("new five"));
    PutList(lists + QStringLiteral("keep.pro"), QStringLiteral("keep"));
    const QString cards = tmp.filePath(QStringLiteral("Cards/"));
    test::PutText(cards + QStringLiteral("b.card"), QStringLiteral("[Header]\r\nDescription=new card\r\n"));

    TProgramContext c;
    ASSERT_TRUE(start(c));
    ASSERT_EQ(Descriptions(c.MiniBase), (QStringList{QStringLiteral("old one"), QStringLiteral("old two")}));
    int timeTableReads = 0;
    // One load step bound to the time table folder, which counts how often it runs.
    const std::vector<TLoadStep> steps = {
        {QStringLiteral("time tables"), [&](TProgramContext &, TUserInteraction &) { ++timeTableReads; },
         TMovableFolder::TimeTables}};

    NoticeRecorder ui;
    QStringList problems;
    // The mini base is replaced by what lives in the new folder, not merged with the old one.
    ASSERT_TRUE(ChangeMovableFolder(c, TMovableFolder::MiniBase, lists, ui, steps, &problems));
    EXPECT_EQ(Descriptions(c.MiniBase),
              (QStringList{QStringLiteral("keep"), QStringLiteral("new five"), QStringLiteral("new one")}));
    // The new folder is stored relative to P/Ini/.
    EXPECT_EQ(c.Settings.Folders.MiniBase, u"..\\..\\Lists\\");
    ASSERT_TRUE(ChangeMovableFolder(c, TMovableFolder::Cards, cards, ui, steps, &problems));
    EXPECT_EQ(Descriptions(c.Cards.Base), QStringList{QStringLiteral("new card")});
    // The trash folder moves with the cards and is created.
    EXPECT_EQ(c.Cards.TrashFolder, cards + QStringLiteral("Trash/"));
    EXPECT_TRUE(QFileInfo(cards + QStringLiteral("Trash")).isDir());
    // Moving the mini base and the cards did not run the time table step.
    EXPECT_EQ(timeTableReads, 0);
    // Moving time tables runs only its own step, once; the target does not need to exist first.
    ASSERT_TRUE(ChangeMovableFolder(c, TMovableFolder::TimeTables, tmp.filePath(QStringLiteral("TT")), ui, steps));
    EXPECT_EQ(timeTableReads, 1);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // No notice was shown for any of the three moves.
    EXPECT_TRUE(ui.notices.isEmpty());

    // Closing writes each folder's own lists back into it, never the old base into the new folder.
    SaveOnShutdown(c);
    TMiniBase back;
    // The new folder still holds only its own three lists.
    ASSERT_TRUE(LoadBase(lists, back, PlainFadeTypes()));
    EXPECT_EQ(Descriptions(back),
              (QStringList{QStringLiteral("keep"), QStringLiteral("new five"), QStringLiteral("new one")}));
    // The old folder keeps its own two lists, and its card is not deleted.
    ASSERT_TRUE(LoadBase(P() + QStringLiteral("Base/"), back, PlainFadeTypes()));
    EXPECT_EQ(Descriptions(back), (QStringList{QStringLiteral("old one"), QStringLiteral("old two")}));
    EXPECT_TRUE(QFileInfo::exists(P() + QStringLiteral("Ads/a.card")));

    // The next start finds the new folders.
    TProgramContext next;
    // The settings saved at closing send the next start to the new card folder.
    ASSERT_TRUE(start(next));
    EXPECT_EQ(next.Folders.CardFolder, cards);
    EXPECT_EQ(Descriptions(next.Cards.Base), QStringList{QStringLiteral("new card")});
}

TEST_F(StartupTest, AFolderTheSettingsFileCannotHoldIsRefused)
{
    TProgramContext c;
    ASSERT_TRUE(start(c));
    const TFolderTable before = c.Folders;
    // A folder name the settings file cannot hold.
    const QString german = tmp.filePath(QStringLiteral("Anzeigenä"));
    QDir().mkpath(german);
    for (const TMovableFolder which : {TMovableFolder::Cards, TMovableFolder::MiniBase, TMovableFolder::Reports}) {
        NoticeRecorder ui;
        // Each kind of movable folder refuses it, with one notice naming the folder.
        EXPECT_FALSE(ChangeMovableFolder(c, which, german, ui));
        ASSERT_EQ(ui.notices.size(), 1);
        EXPECT_TRUE(ui.notices.at(0).contains(QStringLiteral("Anzeigenä")));
    }
    // Refused moves leave folders and stored texts unchanged.
    EXPECT_EQ(c.Folders.CardFolder, before.CardFolder);
    EXPECT_EQ(c.Folders.ReportFolder, before.ReportFolder);
    EXPECT_EQ(c.Settings.Folders.Ads, u"..\\Ads\\");

    NoticeRecorder ui;
    // The settings folder is refused too, and no definition file is written.
    EXPECT_FALSE(ChangeSettingsFolder(c, german + QStringLiteral("/Ini"), ui));
    EXPECT_EQ(ui.notices.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(c.Folders.DefinitionFile));
    // A Cyrillic name is fine.
    EXPECT_TRUE(ChangeMovableFolder(c, TMovableFolder::Reports, tmp.filePath(QStringLiteral("Отчёты")), ui));
    EXPECT_EQ(c.Settings.Folders.Report, u"..\\..\\Отчёты\\");
}

TEST_F(StartupTest, FilesThatCouldNotBeReadAtStartAreNotRewritten)
{
    // A file that exists but gives a read error (as a damaged disk or a lock would).
    const auto unreadable = [](const QString &file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
    };
    unreadable(P() + QStringLiteral("Ini/SpotrelSet.ini"));
    unreadable(P() + QStringLiteral("Ini/MyFirm.ini"));
    unreadable(P() + QStringLiteral("Ini/SpotrelColumnSet.ini"));

    TProgramContext c;
    ASSERT_TRUE(start(c));
    // Each of the three files gives at least one load problem.
    EXPECT_GE(c.LoadProblems.size(), 3) << c.LoadProblems.join(u'\n').toStdString();
    c.Lists.Firm.Radio = QStringLiteral("Radio");
    // One problem per file that could not be read, and none of them is replaced: they are still
    // symlinks.
    const QStringList problems = SaveSettingsAndLists(c);
    EXPECT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    for (const char *name : {"Ini/SpotrelSet.ini", "Ini/MyFirm.ini", "Ini/SpotrelColumnSet.ini"})
        EXPECT_TRUE(QFileInfo(P() + QLatin1String(name)).isSymLink()) << name;
    // Files read without trouble are still written.
    EXPECT_TRUE(QFileInfo::exists(P() + QStringLiteral("Ini/Columns.ini")));

    // A definition file that became unreadable while the program runs is not rewritten.
    unreadable(P() + QStringLiteral("Spotrel.def"));
    NoticeRecorder ui;
    // The definition file is now unreadable, so moving the settings folder is refused with one
    // notice and the definition is not replaced.
    EXPECT_FALSE(ChangeSettingsFolder(c, tmp.filePath(QStringLiteral("Other/Ini")), ui));
    EXPECT_EQ(ui.notices.size(), 1);
    EXPECT_TRUE(QFileInfo(P() + QStringLiteral("Spotrel.def")).isSymLink());
}

TEST_F(StartupTest, AnUnreadableDefinitionFileStopsTheStart)
{
    // The definition names a settings folder whose settings ask for a password.
    test::PutText(tmp.filePath(QStringLiteral("Data/Ini/SpotrelSet.ini")),
                  QStringLiteral("[Spotrel]\r\nMainAccessCheck_Checked=True\r\nPasswordEdt_Text=secret\r\n"));
    const QString def = P() + QStringLiteral("Spotrel.def");
    // Two ways of making the definition file unreadable: a read error and a folder in its place.
    const struct
    {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"read error", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), def)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(def)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the previous case left, a link or a folder, before making the next one.
        QFile::remove(def);
        QDir(def).removeRecursively();
        QDir().mkpath(P());
        c.make();
        TProgramContext context;
        QString error;
        EXPECT_FALSE(InitializeProgram(context, P(), QStringLiteral("spotrel"), args(), &error));
        // The error names the definition file with native separators.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(def))) << error.toStdString();
        // No fresh settings folder with defaults and without the password.
        EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Ini")));
    }
}

TEST_F(StartupTest, ListsStartWithTheirOwnColumnsAndKeepTheirWidths)
{
    TProgramContext fresh;
    ASSERT_TRUE(start(fresh));
    // A fresh list starts with its own column set: ids 0 and 2, the second captioned "Описание".
    ASSERT_GE(fresh.Lists.CardColumns.size(), 2);
    EXPECT_EQ(fresh.Lists.CardColumns.at(0).Id, 0);
    EXPECT_EQ(fresh.Lists.CardColumns.at(1).Id, 2);
    EXPECT_EQ(fresh.Lists.CardColumns.at(1).Caption, u"Описание");
    fresh.BlockViewWidths[1] = 333;
    // The changed width is written between the defaults 90 and 150.
    ASSERT_TRUE(SaveSettingsAndLists(fresh).isEmpty());
    // The saved column file does not hold "Count=0".
    EXPECT_FALSE(test::FileText(P() + QStringLiteral("Ini/Columns.ini")).contains(u"Count=0"));
    const QString widths = test::FileText(P() + QStringLiteral("Ini/SpotrelColumnSet.ini"));
    EXPECT_TRUE(widths.contains(u"[Spotrel.BlockView]\r\nWidth[0]=90\r\nWidth[1]=333\r\nWidth[2]=150\r\n"))
        << widths.toStdString();
    EXPECT_TRUE(widths.contains(u"[Spotrel.FadeView]\r\nWidth[0]=40\r\n"));

    // Stored widths come back; an empty stored set gives the list its own columns again.
    test::PutText(P() + QStringLiteral("Ini/SpotrelColumnSet.ini"),
                  QStringLiteral("[Spotrel.FadeView]\r\nWidth[0]=12\r\nWidth[1]=x\r\n[Other]\r\nA=1\r\n"));
    // A column set of zero for cards.
    test::PutText(P() + QStringLiteral("Ini/Columns.ini"), QStringLiteral("[Spotrel.Cards]\r\nCount=0\r\n"));
    TProgramContext next;
    ASSERT_TRUE(start(next));
    // The unreadable width falls back to its own default; the readable one is kept.
    EXPECT_EQ(next.FadeViewWidths, (QList<int>{12, DefaultFadeViewWidths().at(1)}));
    // A list missing from the file keeps its default widths.
    EXPECT_EQ(next.BlockViewWidths, DefaultBlockViewWidths());
    // A stored set of zero gives the default card columns.
    EXPECT_EQ(next.Lists.CardColumns.size(), DefaultCardColumns().size());
    // A single load problem is reported.
    EXPECT_EQ(next.LoadProblems.size(), 1) << next.LoadProblems.join(u'\n').toStdString();
    ASSERT_TRUE(SaveSettingsAndLists(next).isEmpty());
    // Saving keeps the unknown section.
    EXPECT_TRUE(test::FileText(P() + QStringLiteral("Ini/SpotrelColumnSet.ini")).contains(u"[Other]\r\nA=1\r\n"));
}

TEST_F(StartupTest, SavingTheSettingsBuildsNoArchives)
{
    TProgramContext c;
    ASSERT_TRUE(start(c));
    c.Settings.MAutoExportBase_Checked = true;
    c.Settings.MAutoExportConfig_Checked = true;
    // Saving the settings writes no archive, even with both export flags set.
    ASSERT_TRUE(SaveSettingsAndLists(c).isEmpty());
    EXPECT_TRUE(QDir(c.Folders.ArchiveFolder).isEmpty());
    SaveOnShutdown(c);
    // Closing writes two files into the archive folder.
    EXPECT_EQ(QDir(c.Folders.ArchiveFolder).entryList(QDir::Files).size(), 2);
}

TEST_F(StartupTest, EveryKeyWithoutABuiltInTextHasAShippedRussianText)
{
    // Shipped language file from the source tree.
    const QString shipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelRUS.lng");
    const QByteArray bytes = test::FileBytes(shipped);
    ASSERT_FALSE(bytes.isEmpty());
    // Every LF must follow a CR.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "CR LF line ends";
    // Copied into the program folder, where the start looks for it.
    test::PutBytes(P() + QStringLiteral("Language/SpotrelRUS.lng"), bytes);

    TProgramContext c;
    ASSERT_TRUE(start(c));
    // The start chose the copied file as the current language.
    EXPECT_EQ(CurrentLanguageFile(), P() + QStringLiteral("Language/SpotrelRUS.lng"));
    for (const char *key : {"Ok", "Cancel", "Warning", "None", "CriticalError", "Wait", "WarningExport", "Playlists",
                            "CastrelList", "WinampLists", "SaveOnlySelectedFiles", "Error.FileNotExist",
                            "Error.ZeroFileDuration", "Error.ZeroFileSize", "ServerUpdateAvailable",
                            "ServerUpdateDownload", "ServerUpdateOpen"}) {
        // Each key must give a text other than the key, not blank, without "##", and with at least
        // one Cyrillic letter.
        const QString text = Translate(QString::fromLatin1(key));
        EXPECT_NE(text, QLatin1String(key)) << key;
        EXPECT_FALSE(text.trimmed().isEmpty()) << key;
        EXPECT_FALSE(text.contains(u"##")) << key << ": a line break left as written";
        // Russian, not a placeholder.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.script() == QChar::Script_Cyrillic; }))
            << key;
    }
    // The text holds an empty line inside.
    EXPECT_TRUE(Translate(u"WarningExport").contains(u"\r\n\r\n"));
    // Formatting with three values leaves no "%" placeholder.
    EXPECT_EQ(TranslateFormat(u"ServerUpdateAvailable", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
                  .count(u'%'),
              0);
    // The built-in texts stay as they are.
    EXPECT_EQ(Translate(u"Question"), u"Вопрос");

    // A language chosen in the settings file replaces the shipped one.
    test::PutText(P() + QStringLiteral("Language/Other.lng"), QStringLiteral("[Messages]\r\nOk=Хорошо\r\n"));
    // The language is chosen by a relative path with a backslash, taken from the program folder.
    test::PutText(P() + QStringLiteral("Ini/SpotrelSet.ini"), QStringLiteral("[Language]\r\nLanguage=Language\\Other.lng\r\n"));
    TProgramContext other;
    ASSERT_TRUE(start(other));
    EXPECT_EQ(CurrentLanguageFile(), P() + QStringLiteral("Language/Other.lng"));

    // Clears the global translation state and starts it from a folder that does not exist, so
    // later tests do not get this language.
    ResetTranslation();
    InitTranslation(tmp.filePath(QStringLiteral("none/")), QString());
}

TEST_F(StartupTest, FilesOfABaseFromWindowsAreFoundWhateverTheirLetterCase)
{
    // Default and user files with names in other letter cases, and twins that differ only in case.
    test::PutText(P() + QStringLiteral("Ini_Def/Groups.ini"), QStringLiteral("[Groups]\r\nGroupName=Default\r\n"));
    test::PutText(P() + QStringLiteral("Ini/SPOTRELSET.INI"),
                  QStringLiteral("[Spotrel]\r\nMainAccessCheck_Checked=True\r\nPasswordEdt_Text=secret\r\n"));
    test::PutText(P() + QStringLiteral("Ini/GROUPS.INI"), QStringLiteral("[Groups]\r\nGroupName=Mine\r\n"));
    test::PutText(P() + QStringLiteral("Ini/MyFirm.ini"), QStringLiteral("Radio=Exact\r\n"));
    test::PutText(P() + QStringLiteral("Ini/MYFIRM.INI"), QStringLiteral("Radio=Upper\r\n"));
    test::PutText(P() + QStringLiteral("Ads/Spot.CARD"), QStringLiteral("[Header]\r\nDescription=upper\r\n"));
    test::PutText(P() + QStringLiteral("Ads/spot.card"), QStringLiteral("[Header]\r\nDescription=lower\r\n"));
    PutList(P() + QStringLiteral("Base/1.pro"), QStringLiteral("one"));
    PutList(P() + QStringLiteral("Base/1.PRO"), QStringLiteral("ONE"));

    // The start password of "SPOTRELSET.INI" is asked for.
    TProgramContext refused;
    // The password request of the upper-case settings file is honoured.
    EXPECT_FALSE(start(refused, [] { return false; }));

    TProgramContext c;
    ASSERT_TRUE(start(c, [] { return true; }));
    // The settings file is found under its upper-case name.
    EXPECT_EQ(c.Files.ProgramSettings, P() + QStringLiteral("Ini/SPOTRELSET.INI"));
    ASSERT_EQ(c.Lists.Groups.size(), 1);
    EXPECT_EQ(c.Lists.Groups.at(0).Name, u"Mine");
    // An existing GROUPS.INI stops the default Groups.ini from being copied beside it.
    EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Ini/Groups.ini"))) << "default copied beside the user's own";
    // Twins: the exact name, else the first in code-point order; each is named.
    EXPECT_EQ(c.Lists.Firm.Radio, u"Exact");
    // Two cards: "Spot.CARD" sorts before "spot.card" by code point and is the one read.
    EXPECT_EQ(Descriptions(c.Cards.Base), QStringList{QStringLiteral("upper")});
    // Of 1.pro and 1.PRO only one is read.
    EXPECT_EQ(c.MiniBase.size(), 1);
    // The problems name each twin left unread, in «».
    for (const QString &twin : {QStringLiteral("«MYFIRM.INI»"), QStringLiteral("«spot.card»"), QStringLiteral("«1.pro»")})
        EXPECT_TRUE(c.LoadProblems.join(u'\n').contains(twin)) << twin.toStdString();

    // The mini base left a twin unread, so closing does not write over either.
    SaveOnShutdown(c);
    // Both list files keep their own text.
    EXPECT_TRUE(test::FileText(P() + QStringLiteral("Base/1.pro")).contains(u"one"));
    EXPECT_TRUE(test::FileText(P() + QStringLiteral("Base/1.PRO")).contains(u"ONE"));
    // Settings are written back to SPOTRELSET.INI, with no second file and no clear password.
    EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Ini/SpotrelSet.ini")));
    EXPECT_FALSE(test::FileText(P() + QStringLiteral("Ini/SPOTRELSET.INI")).contains(u"secret"));
}
