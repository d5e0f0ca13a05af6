// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "foundations/passwords.h"
#include "foundations/settingsstore.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/mainwindow/passworddialog.h"
#include "ui/mainwindow/settingspage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace spotrel;

namespace {

// Answers the next modal dialog: types @p text into its line edit (when given)
// and presses @p key.
void AnswerNextDialog(Qt::Key key, const QString &text = {})
{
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

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    QString P() const { return tmp.filePath(QStringLiteral("P")) + u'/'; }

    void SetUp() override
    {
        // The shipped templates, so the window has export formats to offer.
        QDir().mkpath(P() + QStringLiteral("ExportFormats"));
        const QString shipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats/");
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + name, P() + QStringLiteral("ExportFormats/") + name);
        QString error;
        ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error));
    }
};

} // namespace

TEST_F(MainWindowTest, StartsShowsPagesAndSavesOnClose)
{
    {
        TSpotrel window(context);
        ASSERT_TRUE(window.LoadDatabase());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.Pages()->count(), 3);
        EXPECT_EQ(window.Pages()->tabText(0), u"Карточки роликов");
        EXPECT_EQ(window.Pages()->tabText(2), u"Настройки");
        EXPECT_TRUE(window.windowTitle().startsWith(u"Spotrel - ("));
        for (const char *sub : {"Ini", "Ads/Trash", "TimeTable", "Report", "Archive", "Base", "ReportForms"})
            EXPECT_TRUE(QFileInfo(P() + QLatin1String(sub)).isDir()) << sub;
        if (!qEnvironmentVariableIsEmpty("SPOTREL_SCREENSHOTS")) {
            window.grab().save(qEnvironmentVariable("SPOTREL_SCREENSHOTS") + QStringLiteral("/cards.png"));
            window.Pages()->setCurrentIndex(2);
            window.grab().save(qEnvironmentVariable("SPOTREL_SCREENSHOTS") + QStringLiteral("/settings.png"));
        }
        window.findChild<QCheckBox *>(QStringLiteral("GroupChk"))->setChecked(true);
        auto *types = window.findChild<QComboBox *>(QStringLiteral("TypeBox"));
        ASSERT_GE(types->count(), 5);
        types->setCurrentIndex(3);
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("FileNameBox"))->count(),
                  window.ExportFormats().at(3).NameVariants.size());
        window.close();
    }
    TIniFile32 ini(context.Files.ProgramSettings);
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"GroupChk_Checked", {}), u"True");
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"TypeIndex", {}), u"3");
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"AdsDir_Text", {}), u"..\\Ads\\");
    EXPECT_FALSE(ini.ReadString(u"Spotrel", u"NormPos", {}).isEmpty());
}

TEST_F(MainWindowTest, SettingsFolderChangeWritesDefinitionAndAsksForRestart)
{
    TSpotrel window(context);
    ASSERT_TRUE(window.LoadDatabase());
    window.show();
    bool restart = false;
    QObject::connect(window.SettingsPage(), &TSettingsPage::restartRequested, [&] { restart = true; });

    AnswerNextDialog(Qt::Key_Escape); // No: nothing changes
    EXPECT_FALSE(window.SettingsPage()->ChangeSettingsFolder(tmp.filePath(QStringLiteral("Data/Ini"))));
    EXPECT_FALSE(QFileInfo::exists(P() + QStringLiteral("Spotrel.def")));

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
    window.SettingsPage()->ChangeMovableFolder(QStringLiteral("AdsDir"), tmp.filePath(QStringLiteral("Cards")));
    EXPECT_TRUE(reload);
    EXPECT_EQ(context.Folders.CardFolder, tmp.filePath(QStringLiteral("Cards/")));
    EXPECT_EQ(context.Folders.TrashFolder, tmp.filePath(QStringLiteral("Cards/Trash/")));
    EXPECT_EQ(context.Settings.Folders.Ads, u"..\\..\\Cards\\");
}

TEST_F(MainWindowTest, PasswordsLockStartAndSettingsPage)
{
    context.Settings.AccessChk_Checked = true;
    context.Settings.PasswordEdt_Text = HashPassword(QStringLiteral("pw"));
    TSpotrel window(context);
    window.show();

    window.Pages()->setCurrentIndex(0);
    AnswerNextDialog(Qt::Key_Escape, QStringLiteral("wrong")); // Esc presses Ok with a wrong password
    window.Pages()->setCurrentIndex(2);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);

    AnswerNextDialog(Qt::Key_Return, QStringLiteral("pw"));
    window.Pages()->setCurrentIndex(2);
    EXPECT_EQ(window.Pages()->currentIndex(), 2);

    // A new password typed on the access panel is kept only as a hash.
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("PasswordEdt"));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("new one"));
    window.SettingsPage()->StoreControls();
    EXPECT_TRUE(IsPasswordHash(context.Settings.PasswordEdt_Text));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("new one"), context.Settings.PasswordEdt_Text));
}

TEST_F(MainWindowTest, RefusedStartPasswordSavesNothing)
{
    {
        TIniFile32 ini(context.Files.ProgramSettings);
        ini.WriteString(u"Spotrel", u"MainAccessCheck_Checked", QStringLiteral("True"));
        ini.WriteString(u"Spotrel", u"PasswordEdt_Text", HashPassword(QStringLiteral("pw")));
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray before = [&] {
        QFile f(context.Files.ProgramSettings);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TSpotrel window(context);
        AnswerNextDialog(Qt::Key_Return, QStringLiteral("nope"));
        EXPECT_FALSE(window.LoadDatabase());
        window.close();
    }
    QFile f(context.Files.ProgramSettings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
