// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/translation.h"
#include "ui/common/spotrelapplication.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

using namespace spotrel;

namespace {

QString FileDialogText()
{
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

} // namespace

// Qt's own dialogs speak the program's language: Russian with the built-in
// texts or the shipped Russian file, untouched under any other translation.
TEST(ToolkitTranslation, QtTextsAreRussianExactlyWhenTheProgramIs)
{
    QTemporaryDir tmp;
    const QString settings = tmp.filePath(QStringLiteral("Ini/SpotrelSet.ini"));
    test::PutText(tmp.filePath(QStringLiteral("Language/SpotrelRUS.lng")), QStringLiteral("[Language]\r\n"));
    test::PutText(tmp.filePath(QStringLiteral("Language/SpotrelENG.lng")),
                  QStringLiteral("[Language]\r\nLanguage=English\r\n"));
    const struct
    {
        const char *chosen;
        bool russian;
    } cases[] = {
        {"", true},
        {"Language\\SpotrelRUS.lng", true},
        {"Language\\SpotrelENG.lng", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        test::PutText(settings, QStringLiteral("[Language]\r\nLanguage=%1\r\n").arg(QLatin1String(c.chosen)));
        InitTranslation(tmp.path(), settings);
        EXPECT_EQ(ProgramSpeaksRussian(tmp.path()), c.russian);
        QTranslator *installed = InstallToolkitTranslation(*QCoreApplication::instance(), tmp.path());
        EXPECT_EQ(installed != nullptr, c.russian);
        EXPECT_EQ(FileDialogText() != QStringLiteral("Look in:"), c.russian) << FileDialogText().toStdString();
        delete installed; // a deleted translator takes itself out of the application
        ResetTranslation();
    }
}
