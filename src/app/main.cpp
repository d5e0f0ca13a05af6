// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The program entry: the start-up sequence, the main window and its event loop.
#include "app/instanceserver.h"
#include "database/startup.h"
#include "scheduling/demobase.h"
#include "ui/common/dialoginteraction.h"
#include "ui/common/progresswindow.h"
#include "foundations/errorreport.h"
#include "ui/common/errorwindow.h"
#include "ui/common/spotrelapplication.h"
#include "ui/common/windowtexts.h"
#include "ui/mainwindow/mainwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace spotrel;

namespace {

// The small window that shows while the base loads.
QWidget *ShowStartupWindow()
{
    auto *w = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("StartupForm"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(w);
    auto *title = new QLabel(QStringLiteral("<h2>Spotrel</h2>"), w);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("Загрузка базы роликов..."), w);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(text);
    w->resize(320, 140);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    w->show();
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    TSpotrelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spotrel"));
    QApplication::setApplicationVersion(TCommonSettings::BuildVersion());
    // The icon of the installed menu entry, or the one beside the program.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("spotrel"),
                                                 QIcon(QApplication::applicationDirPath() + QStringLiteral("/spotrel.svg"))));
    InstallErrorWindow();
    InstallWindowTranslation(&app);

    const QStringList arguments = QApplication::arguments().mid(1);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.RestartOf) {
        // The instance that asked for the restart is still saving and closing.
        // Waiting for ever on a process id the system reused helps nobody: give up after a minute.
        QElapsedTimer waited;
        waited.start();
        const qint64 old = *commandLine.RestartOf;
        WaitWhile([&] { return ProcessExists(old) && waited.elapsed() < 60000; });
    }

    TProgramContext context;
    QString error;
    if (!InitializeProgram(context, QApplication::applicationDirPath(), QApplication::applicationFilePath(),
                           arguments, &error)) {
        // Without its defaults the program cannot work; say why and stop.
        ReportError(QStringLiteral("EInOutError"), error, QString(), true);
        return 1;
    }
    InstallToolkitTranslation(app, context.Folders.ProgramFolder);
    {
        // A user's first start of an installed program: a base to look around in.
        TDialogInteraction ui(nullptr, [](bool withBar, bool cancellable) -> std::unique_ptr<TProgress> {
            return std::make_unique<TWindowProgress>(withBar, cancellable);
        });
        QStringList problems;
        if (!OfferDemoBase(context, ui, &problems) && !problems.isEmpty())
            context.LoadProblems += problems;
    }
    const QString crashFile = context.Common->DataFolder + context.Common->ExeName + QStringLiteral("-crash.dump");
    ReportPendingCrash(crashFile);
    InstallCrashHandlers(crashFile);

    TInstanceServer presence;
    presence.Listen();
    // spotrel-cli asks here before it writes into the folders this program works on.
    TInstanceServer folderPresence;
    folderPresence.Listen(TInstanceServer::ServerNameFor(context.Folders.SettingsFolder));

    TSpotrel window(context);
    QWidget *startup = ShowStartupWindow();
    QTimer::singleShot(500, &window, [&] {
        bool loaded = false;
        try {
            loaded = window.LoadDatabase();
        } catch (...) {
            ReportCurrentException(QStringLiteral("Loading the database"), true);
            loaded = true; // the window still shows, as after any error while loading
        }
        startup->close();
        if (!loaded) {
            // The start password was refused: close without saving anything.
            QApplication::exit(0);
            return;
        }
        window.show();
        if (context.Settings.MAutoCheckForUpdates_Checked)
            window.CheckForUpdates(true);
    });

    const int code = QApplication::exec();
    if (window.RestartRequested()) {
        QProcess::startDetached(QApplication::applicationFilePath(),
                                {QStringLiteral("restart"), QString::number(QApplication::applicationPid())});
    }
    return code;
}
