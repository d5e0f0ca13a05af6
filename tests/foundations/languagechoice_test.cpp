// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/settingsstore.h"
#include "foundations/translation.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace spotrel;
using namespace spotrel::test;

TEST(LanguageChoice, ListsTheShippedFilesAndStoresTheChoiceBesideTheOtherSettings)
{
    QTemporaryDir tmp;
    const QString P = tmp.path() + u'/';
    // The file has a [Language] section that names it English; only the two .lng files should be
    // listed.
    PutText(P + QStringLiteral("Language/SpotrelENG.lng"), QStringLiteral("[Language]\r\nLanguage=English\r\n[Messages]\r\nYes=Yes\r\n"));
    PutText(P + QStringLiteral("Language/SpotrelDEU.lng"), QStringLiteral("[Messages]\r\nYes=Ja\r\n")); // no name
    PutText(P + QStringLiteral("Language/readme.txt"), QStringLiteral("not a translation"));
    const QList<TLanguageChoice> choices = LanguageChoices(P);
    // readme.txt is skipped. The nameless file appears under its base name, and the expected order
    // puts SpotrelDEU before English, following the file names rather than the shown names.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].Name, u"SpotrelDEU");
    EXPECT_EQ(choices[1].Name, u"English");

    const QString settings = P + QStringLiteral("Ini/SpotrelSet.ini");
    // The settings file already holds an unrelated key, so the checks below show that the choice
    // is merged in and the other settings are kept.
    PutText(settings, QStringLiteral("[Spotrel]\r\nGroupChk_Checked=True\r\n"));
    ASSERT_TRUE(ChooseLanguageFile(P, settings, choices[1].File));
    // The choice is stored relative to the program folder, with a backslash separator, under
    // section Language and key Language.
    EXPECT_EQ(TIniFile32(settings).ReadString(u"Language", u"Language", QString()), u"Language\\SpotrelENG.lng");
    EXPECT_EQ(TIniFile32(settings).ReadString(u"Spotrel", u"GroupChk_Checked", QString()), u"True");
    EXPECT_EQ(ChosenLanguageFile(P, settings), choices[1].File);
    // Translation state is reset before each InitTranslation, so that the next lookup reflects the
    // choice just stored.
    ResetTranslation();
    InitTranslation(P, settings);
    EXPECT_EQ(Translate(u"Yes"), u"Yes");

    // Back to the program's own texts.
    ASSERT_TRUE(ChooseLanguageFile(P, settings, QString()));
    // An empty file argument clears the choice. ChosenLanguageFile then reports nothing, and
    // Translate falls back to the built-in Russian texts.
    EXPECT_TRUE(ChosenLanguageFile(P, settings).isEmpty());
    ResetTranslation();
    InitTranslation(P, settings);
    EXPECT_EQ(Translate(u"Yes"), u"Да");
    ResetTranslation();

    // A settings file that cannot be read is not rewritten.
    const QString folder = P + QStringLiteral("Folder.ini");
    // A directory at the settings path makes it unreadable, so the call must fail and fill the
    // error string.
    QDir().mkpath(folder);
    QString error;
    EXPECT_FALSE(ChooseLanguageFile(P, folder, choices[1].File, &error));
    EXPECT_FALSE(error.isEmpty());
}
