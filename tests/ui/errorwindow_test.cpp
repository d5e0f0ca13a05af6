// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/errorwindow.h"

#include "foundations/errorreport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace spotrel {
namespace {

// The report as the window receives it, with CRLF line breaks: the exception class in brackets,
// then the message line, then the DETAILS and LOG blocks.
const QString kWindowText =
    u"[EInOutError]\r\nFile not found\r\n\r\nDETAILS: card.card\r\n\r\nLOG: /tmp/x-error.log"_s;

TEST(ErrorWindow, DetailsSwitchBetweenMessageAndFullText)
{
    // ErrorMessageOfReport takes the short message out of the full report, so the label is
    // expected to show only "File not found" while the full text goes to the details box.
    TFormSmartException window(ErrorMessageOfReport(kWindowText), kWindowText);
    window.show();
    EXPECT_EQ(window.windowTitle(), QGuiApplication::applicationDisplayName() + u" - Error"_s);
    EXPECT_EQ(window.MessageLabel()->text(), u"File not found"_s);
    EXPECT_TRUE(window.MessageLabel()->isVisible());
    EXPECT_FALSE(window.DetailsShown());

    window.DetailsButton()->click();
    EXPECT_TRUE(window.DetailsShown());
    EXPECT_FALSE(window.MessageLabel()->isVisible());
    // The details box holds the report with each CRLF turned into LF, so the expected text gets
    // the same replacement before it is compared.
    EXPECT_EQ(window.DetailsBox()->toPlainText(), QString(kWindowText).replace(u"\r\n"_s, u"\n"_s));
    EXPECT_TRUE(window.DetailsBox()->isReadOnly());

    // A second click toggles back to the message, and the window stays open through both clicks.
    window.DetailsButton()->click();
    EXPECT_FALSE(window.DetailsShown());
    EXPECT_TRUE(window.MessageLabel()->isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST(ErrorWindow, CopyPutsTheFullTextOnTheClipboardAndCloses)
{
    // Clearing the clipboard first means the text read back below can only have come from the Copy
    // button.
    QGuiApplication::clipboard()->clear();
    TFormSmartException window(u"File not found"_s, kWindowText);
    window.show();
    window.CopyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kWindowText);
    EXPECT_FALSE(window.isVisible());
    // The tooltip is compared in Russian, so this test expects no translation table to be active.
    EXPECT_EQ(window.TerminateButton()->toolTip(), u"Завершить работу"_s);
}

TEST(ErrorWindow, EnterClosesWhicheverButtonHasFocus)
{
    TFormSmartException window(u"m"_s, kWindowText);
    window.show();
    window.DetailsButton()->setFocus();
    // Return on the focused Details button closes the window instead of toggling the details,
    // which is why DetailsShown stays false.
    QTest::keyClick(window.DetailsButton(), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.DetailsShown());
}

TEST(ErrorWindow, ReporterShowsItsReportsInTheWindow)
{
    QTemporaryDir dir;
    // The log folder is process-wide, so it is saved here and put back after the report, leaving
    // later tests unaffected.
    const QString savedFolder = TExceptionSettings::Instance().LogFolder();
    SetLogFolder(dir.path());
    InstallErrorWindow();
    QString shownMessage;
    QString shownText;
    // ReportErrorWithStack shows the window modally and blocks. The zero-delay timer therefore
    // runs inside that modal loop, notes what the window shows and presses OK, which lets the
    // report call return.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TFormSmartException *>(QApplication::activeModalWidget());
        if (!window)
            return;
        shownMessage = window->MessageLabel()->text();
        shownText = window->FullText();
        window->OkButton()->click();
    });
    ReportErrorWithStack(u"EDemo"_s, u"Disk full"_s, {}, {}, true);
    // Clearing the shower stops later reports from opening this window.
    SetErrorWindowShower(nullptr);
    SetLogFolder(savedFolder);

    EXPECT_EQ(shownMessage, u"Disk full"_s);
    // The report starts with the class in brackets and the message, then an EXE line. It ends with
    // the log path, which is the executable's base name plus "-error.log" inside the chosen
    // folder, written with native separators.
    EXPECT_TRUE(shownText.startsWith(u"[EDemo]\r\nDisk full\r\n\r\nEXE: "_s));
    EXPECT_TRUE(shownText.endsWith(u"LOG: "_s + QDir::toNativeSeparators(
                                                   QDir(dir.path()).filePath(QFileInfo(
                                                       TExceptionSettings::Instance().ExePath())
                                                       .completeBaseName() + u"-error.log"_s))));
}

} // namespace
} // namespace spotrel
