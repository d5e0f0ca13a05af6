// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "foundations/translation.h"
#include "ui/about/aboutforms.h"
#include "ui/common/messagedialog.h"
#include "ui/mainwindow/mainwindow.h"

#include "nextmodal.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace spotrel;
using namespace spotrel::test;

namespace {

// Takes the addresses the program hands to the system instead of opening them.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Registers this object as the handler for four schemes, so QDesktopServices::openUrl hands
    // those addresses to the slot "open" instead of starting a browser or mail program. The slot
    // is looked up by its name as a string, so it must keep the name open and take a const QUrl
    // reference.
    UrlCatcher()
    {
        for (const char *scheme : {"mailto", "http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Unregisters the same four schemes. Without this, a handler pointing at a destroyed catcher
    // would stay registered for the later tests of the same program.
    ~UrlCatcher() override
    {
        for (const char *scheme : {"mailto", "http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Every address handed over, in the order it arrived. The tests index it to match their clicks
    // and triggered actions one by one.
    QList<QUrl> Urls;

public slots:
    // Called by QDesktopServices for each address of a registered scheme; it only records the
    // address.
    void open(const QUrl &url) { Urls.append(url); }
};

QString Subject(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
}

// Fixed about data for the forms. WhatsNewFile lies inside folder, so a test decides whether the
// change list exists by writing that file or not.
TAboutInfo Info(const QString &folder)
{
    TAboutInfo info;
    info.ProductName = QStringLiteral("SPOTREL");
    info.Version = QStringLiteral("2.1.0.7");
    info.HomePage = QStringLiteral("https://station.example/spotrel");
    info.SupportMail = QStringLiteral("desk@station.example");
    info.WhatsNewFile = folder + QStringLiteral("/WhatsNew.txt");
    info.ProgramFolder = folder;
    return info;
}

} // namespace

// The version label is built as the product name, " ver. " and the version. The mail address is
// the quoted product name plus the support address, and the subject holds the product and the
// version in brackets.
TEST(AboutForm, ShowsTheVersionAndOpensItsAddresses)
{
    QTemporaryDir tmp;
    UrlCatcher catcher;
    // The form has no parent, and the QPointer turns null once it is deleted. This lets the end of
    // the test check that Esc frees it.
    QPointer<TAboutForm> form = new TAboutForm(Info(tmp.path()));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), u"О программе");
    EXPECT_EQ(form->VersionLabel()->text(), u"SPOTREL ver. 2.1.0.7");
    EXPECT_EQ(form->WwwLink()->text(), u"https://station.example/spotrel");

    QTest::mouseClick(form->WwwLink(), Qt::LeftButton);
    QTest::mouseClick(form->MailLink(), Qt::LeftButton);
    // Two clicks give two addresses in click order: the home page first, then the mail address.
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(catcher.Urls[0], QUrl(QStringLiteral("https://station.example/spotrel")));
    EXPECT_EQ(catcher.Urls[1].path(QUrl::FullyDecoded), u"\"SPOTREL\" <desk@station.example>");
    EXPECT_EQ(Subject(catcher.Urls[1]), u"SPOTREL [ver. 2.1.0.7]");

    // Esc closes the window, and it is freed.
    QTest::keyClick(form, Qt::Key_Escape);
    // The short wait lets the close caused by Esc be processed. Sending DeferredDelete then runs
    // any pending deleteLater, so a freed form leaves the QPointer null.
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// A missing change list gives an empty, read-only memo. A list stored as Windows-1251 with CR LF
// is shown as lines joined by \n. Activating another window deletes the list.
TEST(WhatsNewForm, ShowsTheChangeListAndGoesWhenLeft)
{
    QTemporaryDir tmp;
    // Missing file: the window opens empty.
    QPointer<TWhatsNewForm> empty = ShowWhatsNew(Info(tmp.path()), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(empty));
    EXPECT_EQ(empty->windowTitle(), u"Что нового ?");
    EXPECT_TRUE(empty->Memo()->toPlainText().isEmpty());
    EXPECT_TRUE(empty->Memo()->isReadOnly());
    // Esc is sent, but this form's deletion is only checked at the end, after posted deletes have
    // been delivered.
    QTest::keyClick(empty, Qt::Key_Escape);

    // Two lines with CR LF after each. The memo is expected to show them without a trailing empty
    // line.
    PutBytes(tmp.filePath(QStringLiteral("WhatsNew.txt")),
             Cp1251Lines({QStringLiteral("Версия 2.1"), QStringLiteral("- окно «О программе»")}));
    QPointer<TWhatsNewForm> form = ShowWhatsNew(Info(tmp.path()), nullptr);
    // The test waits for the window to be active, not just exposed, because the next step relies
    // on it losing activation to another window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->Memo()->toPlainText(), u"Версия 2.1\n- окно «О программе»");

    // Working in another window closes the list.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Deletion is expected as soon as posted deletes run once the other window is active.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(empty.isNull());
}

// The settings name the language file, and the language file keys captions as
// form.control.Caption. A key for a control that does not exist must not stop the form from
// building. The version label, absent from the file, keeps its built text.
TEST(AboutForm, TakesItsTextsFromTheTranslationFile)
{
    QTemporaryDir tmp;
    const QString settings = tmp.filePath(QStringLiteral("Ini/SpotrelSet.ini"));
    PutText(settings, QStringLiteral("[Language]\r\nLanguage=SpotrelENG.lng\r\n"));
    PutText(tmp.filePath(QStringLiteral("SpotrelENG.lng")),
            QStringLiteral("[AboutForm]\r\nAboutForm.Caption=About\r\nAboutForm.OkBtn.Caption=OK\r\n"
                           "AboutForm.NoSuchControl.Caption=x\r\n"));
    // Translation is reset at the end, so later tests in this program do not get these English
    // captions.
    InitTranslation(tmp.path(), settings);
    auto *form = new TAboutForm(Info(tmp.path()));
    EXPECT_EQ(form->windowTitle(), u"About");
    EXPECT_EQ(form->OkButton()->text(), u"OK");
    EXPECT_EQ(form->VersionLabel()->text(), u"SPOTREL ver. 2.1.0.7");
    delete form;
    ResetTranslation();
}

TEST(MainWindowMenu, FeedbackHomePageAndManualCommands)
{
    QTemporaryDir tmp;
    // The program folder, ending in a slash. The manual pages are written under it beforehand, so
    // the help commands find them.
    const QString P = tmp.filePath(QStringLiteral("P")) + u'/';
    PutText(P + QStringLiteral("manual/index.html"), QStringLiteral("<html/>"));
    PutText(P + QStringLiteral("manual/setup.html"), QStringLiteral("<html/>"));
    TProgramContext context;
    QString error;
    ASSERT_TRUE(InitializeProgram(context, P, QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error));
    // The settings file path is only known once InitializeProgram has filled the context. The
    // window is built afterwards, with these [Internet] values already in place.
    PutText(context.Common->IniFile, QStringLiteral("[Internet]\r\nHomePage=https://home.example\r\n"
                                                    "SupportMail=desk@station.example\r\n"));
    TSpotrel window(context);
    UrlCatcher catcher;
    // ASSERT_TRUE inside the lambda returns only from the lambda. A missing action is therefore
    // skipped, and the count check below fails instead.
    const auto trigger = [&window](const char *name) {
        auto *action = window.menuBar()->findChild<QAction *>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(action->isEnabled()) << name;
        action->trigger();
    };
    for (const char *name : {"SuggestionItem", "NeedHelpItem", "BugReportItem", "HomePageItem",
                             "HelpContentsItem", "HelpSetupItem"})
        trigger(name);
    // One address per action, in the order of the loop: three mail addresses, the home page, then
    // two local manual pages.
    ASSERT_EQ(catcher.Urls.size(), 6);
    const QString version = TCommonSettings::BuildVersion();
    EXPECT_EQ(Subject(catcher.Urls[0]), QStringLiteral("SPOTREL - Suggestion !!! [ver. %1]").arg(version));
    // The double space in this subject is expected exactly as written.
    EXPECT_EQ(Subject(catcher.Urls[1]), QStringLiteral("SPOTREL  - Need Your Help !!! [ver. %1]").arg(version));
    EXPECT_EQ(Subject(catcher.Urls[2]), QStringLiteral("SPOTREL - Bug report !!! [ver. %1]").arg(version));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(catcher.Urls[i].path(QUrl::FullyDecoded), u"\"SPOTREL\" <desk@station.example>");
    EXPECT_EQ(catcher.Urls[3], QUrl(QStringLiteral("https://home.example")));
    // The help pages open as local file addresses. Only the ending is compared because the
    // temporary folder differs on each run.
    EXPECT_TRUE(catcher.Urls[4].toLocalFile().endsWith(u"/manual/index.html"));
    EXPECT_TRUE(catcher.Urls[5].toLocalFile().endsWith(u"/manual/setup.html"));
}

// Without a browser or a mail program every command says so and names the
// address to turn to, instead of doing nothing.
TEST(MainWindowMenu, AnAddressNoProgramOpensIsTold)
{
    QTemporaryDir tmp;
    const QString P = tmp.filePath(QStringLiteral("P")) + u'/';
    TProgramContext context;
    QString error;
    ASSERT_TRUE(InitializeProgram(context, P, QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error));
    PutText(context.Common->IniFile, QStringLiteral("[Internet]\r\nHomePage=https://home.example\r\n"
                                                    "SupportMail=desk@station.example\r\n"));
    TSpotrel window(context);
    QList<QUrl> tried;
    // Replaces how addresses are opened. Returning false reports that nothing opened, which makes
    // the window show a message. The lambda captures tried by reference, so it is cleared again
    // before tried goes out of scope.
    SetUrlOpener([&tried](const QUrl &url) {
        tried.append(url);
        return false;
    });
    // Each menu item with the text its message must contain: the whole home page address, the mail
    // address, or the manual page's file name.
    const struct
    {
        const char *item;
        QString address;
    } cases[] = {
        {"HomePageItem", QStringLiteral("https://home.example")},
        {"BugReportItem", QStringLiteral("desk@station.example")},
        {"HelpContentsItem", QStringLiteral("index.html")},
    };
    for (const auto &c : cases) {
        QString told;
        // Handles the next modal window. It takes the text of a message dialog and then closes it
        // with Esc, so that trigger() returns instead of waiting in the modal loop.
        OnNextModal([&told](QWidget *w) {
            if (auto *message = qobject_cast<TForm_Dialog *>(w))
                told = message->MessageLabel()->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        auto *action = window.menuBar()->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_TRUE(action) << c.item;
        action->trigger();
        // If no dialog appeared, told stays empty and the check fails with the item named.
        EXPECT_TRUE(told.contains(c.address)) << c.item << ": " << told.toStdString();
    }
    // Setting an empty opener means the lambda capturing the local list is no longer called after
    // the test.
    SetUrlOpener({});
    // Each command tried to open its address exactly once before telling the user.
    EXPECT_EQ(tried.size(), 3);
}

#include "about_test.moc"
