// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "foundations/errorreport.h"
#include "foundations/passwords.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/mainwindow/cardspage.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/mainwindow/passworddialog.h"
#include "scheduling/schedulestate.h"
#include "ui/common/messagedialog.h"
#include "ui/mainwindow/settingspage.h"
#include "ui/cardeditor/cardeditor.h"
#include "ui/minibase/minibasedialogs.h"
#include "ui/minibase/minibasewindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace spotrel;

namespace {

// Answers the next modal dialog: types @p text into its line edit (when given)
// and presses @p key.
void AnswerNextDialog(Qt::Key key, const QString &text = {})
{
    // The 50 ms timer fires inside the nested loop run by the dialog's exec, so call this before
    // the action that opens the dialog. If no modal widget is up by then, nothing is answered.
    QTimer::singleShot(50, [key, text] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (!text.isEmpty())
            if (auto *edit = dialog->findChild<QLineEdit *>())
                edit->setText(text);
        QTest::keyClick(dialog, key);
    });
}

// Notes the text of the next message dialog, then presses Enter.
void ReadNextDialog(QString *text)
{
    // Same timing as AnswerNextDialog. Only a TForm_Dialog is read; any other modal widget is left
    // alone.
    QTimer::singleShot(50, [text] {
        auto *dialog = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *text = dialog->MessageLabel()->text();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
}

// Writes every pair under the "Spotrel" section and saves. A failed ASSERT here ends only this
// helper, and the calling test goes on.
void WriteSettings(const QString &file, std::initializer_list<std::pair<const char16_t *, QString>> values)
{
    TIniFile32 ini(file);
    for (const auto &[key, value] : values)
        ini.WriteString(u"Spotrel", QStringView(key), value);
    ASSERT_TRUE(ini.UpdateFile());
}

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    // The program folder, always with a trailing slash, so sub-paths are appended directly.
    QString P() const { return tmp.filePath(QStringLiteral("P")) + u'/'; }

    void SetUp() override
    {
        // The shipped templates, so the window has export formats to offer.
        QDir().mkpath(P() + QStringLiteral("ExportFormats"));
        const QString shipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats/");
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + name, P() + QStringLiteral("ExportFormats/") + name);
        QString error;
        // Each test gets a fresh temporary folder, so the context is filled from new files every
        // time.
        ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error));
    }
};

} // namespace

TEST_F(MainWindowTest, StartsShowsPagesAndSavesOnClose)
{
    {
        // The window lives in its own scope, so it is destroyed before the settings file is read
        // back.
        TSpotrel window(context);
        ASSERT_TRUE(window.LoadDatabase());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.Pages()->count(), 3);
        // Tab captions are compared in Russian, so no translation may be active.
        EXPECT_EQ(window.Pages()->tabText(0), u"Карточки роликов");
        EXPECT_EQ(window.Pages()->tabText(2), u"Настройки");
        EXPECT_TRUE(window.windowTitle().startsWith(u"Spotrel - ("));
        // Loading the database creates each of these subfolders under P.
        for (const char *sub : {"Ini", "Ads/Trash", "TimeTable", "Report", "Archive", "Base", "ReportForms"})
            EXPECT_TRUE(QFileInfo(P() + QLatin1String(sub)).isDir()) << sub;
        // Screenshots are saved only when the environment variable names a folder.
        if (!qEnvironmentVariableIsEmpty("SPOTREL_SCREENSHOTS")) {
            window.grab().save(qEnvironmentVariable("SPOTREL_SCREENSHOTS") + QStringLiteral("/cards.png"));
            window.Pages()->setCurrentIndex(2);
            window.grab().save(qEnvironmentVariable("SPOTREL_SCREENSHOTS") + QStringLiteral("/settings.png"));
        }
        window.findChild<QCheckBox *>(QStringLiteral("GroupChk"))->setChecked(true);
        auto *types = window.findChild<QComboBox *>(QStringLiteral("TypeBox"));
        ASSERT_GE(types->count(), 5);
        // The export format at index 3 decides how many name variants FileNameBox lists.
        types->setCurrentIndex(3);
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("FileNameBox"))->count(),
                  window.ExportFormats().at(3).NameVariants.size());
        window.close();
    }
    // Closing saved the controls: the checkbox as "True", the type index as "3", the default Ads
    // folder in relative backslash form, and a non-empty NormPos.
    TIniFile32 ini(context.Files.ProgramSettings);
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"GroupChk_Checked", {}), u"True");
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"TypeIndex", {}), u"3");
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"AdsDir_Text", {}), u"..\\Ads\\");
    EXPECT_FALSE(ini.ReadString(u"Spotrel", u"NormPos", {}).isEmpty());
}

// A settings field the file cannot store must not cost the session's changes
// silently: the closing save says so, logs it and lets the user stay.
TEST_F(MainWindowTest, AClosingSaveThatFailsIsShownLoggedAndKeepsTheWindowByDefault)
{
    // The closing save is expected to fail for this path, and its message to quote it.
    context.Settings.PlayerPath_Text = QStringLiteral("/opt/Café Noël/player");
    // Removing the log first means the check below sees only what this run wrote.
    QFile::remove(LogFilePath());
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString shown;
    ReadNextDialog(&shown); // Enter
    window.close();
    // Enter answers the dialog's default choice, which keeps the window open.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(shown.contains(QStringLiteral("Café Noël"))) << shown.toStdString();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("SaveOnClose"));

    // Yes closes all the same.
    QTimer::singleShot(50, [] {
        // The first of the dialog's buttons closes the window despite the failed save.
        if (auto *dialog = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget()))
            dialog->Buttons().first()->click();
    });
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, SettingsFolderChangeWritesDefinitionAndAsksForRestart)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.show();
    bool restart = false;
    QObject::connect(window.SettingsPage(), &TSettingsPage::restartRequested, [&] { restart = true; });

    // Escape answers No: ChangeSettingsFolder returns false and no Spotrel.def is written.
    AnswerNextDialog(Qt::Key_Escape); // No: nothing changes
    EXPECT_FALSE(window.SettingsPage()->ChangeSettingsFolder(tmp.filePath(QStringLiteral("Data/Ini"))));
    EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Spotrel.def")));

    // Yes writes Spotrel.def and emits restartRequested. IniFolder is stored relative to P: since
    // P is tmp/P, tmp/Data/Ini becomes ..\Data\Ini\. ResolveFolders turns it back into the
    // absolute folder.
    AnswerNextDialog(Qt::Key_Return); // Yes
    EXPECT_TRUE(window.SettingsPage()->ChangeSettingsFolder(tmp.filePath(QStringLiteral("Data/Ini"))));
    EXPECT_TRUE(restart);
    const TIniFile32 def(P() + QStringLiteral("Spotrel.def"));
    EXPECT_EQ(def.ReadString(u"Main", u"IniFolder", {}), u"..\\Data\\Ini\\");
    EXPECT_EQ(ResolveFolders(P()).SettingsFolder, tmp.filePath(QStringLiteral("Data/Ini/")));
}

TEST_F(MainWindowTest, MovableFolderIsStoredRelativeToSettings)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    bool reload = false;
    QObject::connect(window.SettingsPage(), &TSettingsPage::cardFolderChanged, [&] { reload = true; });
    // The Ads path is stored relative to the settings folder two levels under tmp, so tmp/Cards
    // becomes ..\..\Cards\. The trash folder follows as Cards/Trash/, and cardFolderChanged fires.
    window.SettingsPage()->ChangeMovableFolder(QStringLiteral("AdsDir"), tmp.filePath(QStringLiteral("Cards")));
    EXPECT_TRUE(reload);
    EXPECT_EQ(context.Folders.CardFolder, tmp.filePath(QStringLiteral("Cards/")));
    EXPECT_EQ(context.Folders.TrashFolder, tmp.filePath(QStringLiteral("Cards/Trash/")));
    EXPECT_EQ(context.Settings.Folders.Ads, u"..\\..\\Cards\\");
}

TEST_F(MainWindowTest, PasswordsLockStartAndSettingsPage)
{
    // Only the hash is stored. HashPassword and VerifyPassword work as a pair, as the check at the
    // end shows.
    context.Settings.AccessChk_Checked = true;
    context.Settings.PasswordEdt_Text = HashPassword(QStringLiteral("pw"));
    TSpotrel window(context);
    window.show();

    window.Pages()->setCurrentIndex(0);
    AnswerNextDialog(Qt::Key_Escape, QStringLiteral("wrong")); // Esc presses Ok with a wrong password
    // Switching to page 2 opens the password dialog modally inside setCurrentIndex, and the queued
    // timer answers it. A wrong answer leaves page 0 current.
    window.Pages()->setCurrentIndex(2);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);

    AnswerNextDialog(Qt::Key_Return, QStringLiteral("pw"));
    window.Pages()->setCurrentIndex(2);
    EXPECT_EQ(window.Pages()->currentIndex(), 2);

    // A new password typed on the access panel is kept only as a hash.
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("PasswordEdt"));
    // The test stops here if the access panel has no field by that name.
    ASSERT_TRUE(field);
    // Neither password is ever shown: typed ones are masked, stored ones not filled in.
    for (const QLineEdit *shown : {field, window.findChild<QLineEdit *>(QStringLiteral("ReportPass"))}) {
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->echoMode(), QLineEdit::Password) << shown->objectName().toStdString();
        EXPECT_TRUE(shown->text().isEmpty()) << shown->objectName().toStdString();
    }
    // StoreControls replaces the stored value with a hash of the typed text, and VerifyPassword
    // accepts that text against it.
    QTest::keyClicks(field, QStringLiteral("new one"));
    window.SettingsPage()->StoreControls();
    EXPECT_TRUE(IsPasswordHash(context.Settings.PasswordEdt_Text));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("new one"), context.Settings.PasswordEdt_Text));
}

TEST_F(MainWindowTest, RefusedStartPasswordSavesNothing)
{
    {
        TIniFile32 ini(context.Files.ProgramSettings);
        // The start password is switched on by MainAccessCheck_Checked, a different key from
        // AccessChk_Checked, which guards the settings page.
        ini.WriteString(u"Spotrel", u"MainAccessCheck_Checked", QStringLiteral("True"));
        ini.WriteString(u"Spotrel", u"PasswordEdt_Text", HashPassword(QStringLiteral("pw")));
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The file's bytes before the run. A refused password must leave them identical, even through
    // close.
    const QByteArray before = [&] {
        QFile f(context.Files.ProgramSettings);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TSpotrel window(context);
        // LoadDatabase asks for the start password itself, so the answer is queued first. The
        // wrong answer makes it return false.
        AnswerNextDialog(Qt::Key_Return, QStringLiteral("nope"));
        EXPECT_FALSE(window.LoadDatabase());
        window.close();
    }
    QFile f(context.Files.ProgramSettings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(MainWindowTest, SettingsPageRestoredAtStartStillAsksThePassword)
{
    // At start the settings restore the settings page as the active one, while that page is
    // password-protected.
    WriteSettings(context.Files.ProgramSettings, {{u"MainPageControl_ActivePage", QStringLiteral("SettingsSheet")},
                                                  {u"AccessChk_Checked", QStringLiteral("True")},
                                                  {u"PasswordEdt_Text", HashPassword(QStringLiteral("pw"))}});
    struct Case
    {
        const char *name;
        QString typed;
        int page;
    };
    // Each case builds a fresh context and window over the same files. The wrong password must end
    // on page 0, the right one on page 2.
    for (const Case &c : {Case{"wrong", QStringLiteral("nope"), 0}, Case{"right", QStringLiteral("pw"), 2}}) {
        TProgramContext run;
        QString error;
        ASSERT_TRUE(InitializeProgram(run, P(), QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error));
        TSpotrel window(run);
        ASSERT_TRUE(window.LoadDatabase());
        // Right after loading, the restored page is not yet current, because the password has not
        // been asked.
        EXPECT_NE(window.Pages()->currentIndex(), 2) << c.name << ": shown before the password was asked";
        bool contentSeen = false;
        // At 40 ms, before the dialog is answered at 50 ms, the settings page must not be visible.
        QTimer::singleShot(40, [&] { contentSeen = window.SettingsPage()->isVisible(); });
        AnswerNextDialog(Qt::Key_Return, c.typed);
        window.show();
        // 400 ms gives the password dialog time to open and be answered.
        QTest::qWait(400);
        EXPECT_FALSE(contentSeen) << c.name << ": the page showed behind the password dialog";
        EXPECT_EQ(window.Pages()->currentIndex(), c.page) << c.name;
        window.hide();
    }
}

TEST_F(MainWindowTest, SaveSettingsButtonOnlySaves)
{
    // Both automatic exports are on. The button must not trigger them, but closing does, leaving
    // two files in the archive folder.
    WriteSettings(context.Files.ProgramSettings, {{u"MAutoExportBase_Checked", QStringLiteral("True")},
                                                  {u"MAutoExportConfig_Checked", QStringLiteral("True")}});
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.findChild<QCheckBox *>(QStringLiteral("GroupChk"))->setChecked(true);
    auto *save = window.findChild<QPushButton *>(QStringLiteral("SaveSettingsBtn"));
    ASSERT_TRUE(save);
    save->click();
    EXPECT_EQ(TIniFile32(context.Files.ProgramSettings).ReadString(u"Spotrel", u"GroupChk_Checked", {}), u"True");
    EXPECT_TRUE(QDir(context.Folders.ArchiveFolder).isEmpty());
    window.close();
    EXPECT_EQ(QDir(context.Folders.ArchiveFolder).entryList(QDir::Files).size(), 2);
}

TEST_F(MainWindowTest, ProblemsOfTheLoadAreShownOnceAndLogged)
{
    {
        QDir().mkpath(P() + QStringLiteral("Ads"));
        QFile card(P() + QStringLiteral("Ads/nameless.card"));
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        // A card with a priority but no description counts as a load problem.
        card.write("[Header]\r\nPriority=4\r\n");
    }
    QFile::remove(LogFilePath());
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    // LoadProblems fills during the load, but the message waits until the window is shown.
    ASSERT_FALSE(context.LoadProblems.isEmpty());
    QString shown;
    ReadNextDialog(&shown);
    window.show();
    QTest::qWait(400);
    EXPECT_TRUE(shown.contains(QStringLiteral("nameless.card"))) << shown.toStdString();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("nameless.card"));

    // Once: showing the window again asks nothing.
    window.hide();
    // Problems are reported only on the first show, so the second show opens no dialog and shown
    // stays empty.
    shown.clear();
    ReadNextDialog(&shown);
    window.show();
    QTest::qWait(200);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindowTest, MovingTheCardFolderShowsItsCards)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    // The default card folder starts with no cards.
    ASSERT_EQ(window.CardsPage()->List()->model()->rowCount(), 0);
    const QString other = tmp.filePath(QStringLiteral("Cards/"));
    QDir().mkpath(other);
    for (const char *name : {"a.card", "b.card"}) {
        QFile card(other + QLatin1String(name));
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write(QByteArray("[Header]\r\nDescription=") + name + "\r\n");
    }
    // Changing the folder reloads the list from the new one, so both cards appear.
    ASSERT_TRUE(window.SettingsPage()->ChangeMovableFolder(QStringLiteral("AdsDir"), other));
    EXPECT_EQ(window.CardsPage()->List()->model()->rowCount(), 2);
}

TEST_F(MainWindowTest, MovingTheTimeTableFolderListsItsTimeTables)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    // Before the move, the default time table folder holds no tables.
    EXPECT_TRUE(ScheduleOf(context).TimeTables.isEmpty());
    const QString other = tmp.filePath(QStringLiteral("Tables/"));
    QDir().mkpath(other + QStringLiteral("2026-05-01"));
    QFile info(other + QStringLiteral("2026-05-01/TimeTable.ini"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    // The new folder holds one subfolder whose TimeTable.ini gives ListCount 3.
    info.write("ListCount=3\r\nDate=01.05.2026\r\n");
    info.close();
    bool signalled = false;
    QObject::connect(window.SettingsPage(), &TSettingsPage::timeTableFolderChanged, [&] { signalled = true; });
    ASSERT_TRUE(window.SettingsPage()->ChangeMovableFolder(QStringLiteral("TimeTableDir"), other));
    EXPECT_TRUE(signalled);
    ASSERT_EQ(ScheduleOf(context).TimeTables.size(), 1);
    EXPECT_EQ(ScheduleOf(context).TimeTables.at(0).ListCount, 3);
    // The field shows the new folder relative to the settings folder.
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("TimeTableDir"))->text(), u"..\\..\\Tables\\");
}

TEST_F(MainWindowTest, UpdateCommandShowsTheServerErrorFromTheConfiguredAddress)
{
    // Listening on a free port and then closing the server leaves a local port with nothing
    // listening, so the update request there fails.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    {
        TIniFile32 ini(context.Common->IniFile);
        // HomePage in the common ini points the update check at that closed port.
        ini.WriteString(u"Internet", u"HomePage", QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        ASSERT_TRUE(ini.UpdateFile());
    }
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.show();
    QAction *command = nullptr;
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == u"Проверить наличие новых версий")
            command = action;
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());

    // The message comes later, from the event loop: watch for it, note it and close it.
    QString shown;
    // The message opens some time after trigger returns, so a repeating 20 ms timer polls for it
    // rather than a single shot.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
            shown = dialog->MessageLabel()->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    watch.start(20);
    command->trigger();
    // Waits up to 10 s for the message, which must contain the translated ServerError text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.contains(Translate(u"ServerError"))) << shown.toStdString();
}

TEST_F(MainWindowTest, CardEditorKeysOpenTheMiniBaseUsableWhileTheCardIsEdited)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    TProListRec jingles;
    jingles.Description = QStringLiteral("Джинглы");
    TProListRec beds;
    beds.Description = QStringLiteral("Подложки");
    // Two sections are set directly and marked loaded, so the mini base window uses them without
    // reading any files.
    context.MiniBase = {jingles, beds};
    context.MiniBaseLoaded = true;
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool editing = false;
    int chosen = -1;
    bool searching = false;
    // AddCard opens the card editor modally. The timer runs inside that loop and rejects the card
    // at the end, which lets AddCard return.
    QTimer::singleShot(50, [&] {
        auto *card = qobject_cast<TCard *>(QApplication::activeModalWidget());
        if (!card)
            return;
        editing = true;
        // Ctrl+F2 must leave the mini base hidden; only Shift+F2 shows it.
        QTest::keyClick(card, Qt::Key_F2, Qt::ControlModifier); // other modifiers do nothing
        TMiniBaseWindow *mini = window.MiniBaseWindow();
        EXPECT_FALSE(mini->isVisible());
        QTest::keyClick(card, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_TRUE(mini->isVisible());
        // A click in the mini base reaches it although the card editor is modal. It goes
        // in as the window system's would, where a window a modal dialog blocks drops it.
        QTreeView *tree = mini->Tree();
        // The centre of section 2's row, mapped into the mini base window's coordinates for a
        // click through its window handle.
        const QRect row = tree->visualRect(mini->TreeModel()->SectionIndex(2));
        const QPoint at = tree->viewport()->mapTo(mini, row.center());
        QTest::mouseClick(mini->windowHandle(), Qt::LeftButton, {}, at);
        // Shown returning 2 confirms the click reached the mini base and selected that section.
        chosen = mini->Shown();
        // F3 in the card editor opens the mini base's search dialog, which is closed before the
        // card is rejected.
        QTest::keyClick(card, Qt::Key_F3);
        searching = mini->SearchDialog()->isVisible();
        mini->SearchDialog()->close();
        card->reject();
    });
    window.CardsPage()->AddCard();
    EXPECT_TRUE(editing);
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(searching);
    window.close();
}

TEST(ExternalPlayerDialog, OffersEveryFileWherePlayersHaveNoExtension)
{
    // The filters are split on ";;", which Qt uses to separate file dialog filters.
    const QStringList filters = ExternalPlayerFilter().split(QStringLiteral(";;"));
#ifdef Q_OS_WIN
    EXPECT_EQ(filters.first(), QStringLiteral("EXE (*.exe)"));
#else
    // Elsewhere players have no extension, so the first filter takes every file.
    EXPECT_EQ(filters.first(), Translate(u"AllFiles") + QStringLiteral(" (*)"));
#endif
}
