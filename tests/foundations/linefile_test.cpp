// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace spotrel;

// Each CR and each LF becomes one space on its own, so CRLF gives two spaces. Tab is kept, NUL and
// \x01 are dropped, and non-ASCII letters are left alone.
TEST(LineFile, OneLineValueKeepsEveryValueOnItsLine)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("Song\r\nPath=/etc/passwd\r\nTitle=x"), QStringLiteral("Song  Path=/etc/passwd  Title=x")},
        {QStringLiteral("a\rb\nc"), QStringLiteral("a b c")},
        {QStringLiteral("tab\tkept"), QStringLiteral("tab\tkept")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("and") + QChar(1) + QStringLiteral("bell"),
         QStringLiteral("nulandbell")},
        {QStringLiteral("Кафе Café"), QStringLiteral("Кафе Café")}, // not its business
    };
    for (const auto &[value, line] : cases) {
        EXPECT_EQ(OneLineValue(value), line) << value.toStdString();
        // IsOneLineValue is true exactly when OneLineValue would return the value unchanged.
        EXPECT_EQ(IsOneLineValue(value), value == line);
    }
}

TEST(LineFile, TextTheCodePageCannotHoldIsRefusedByName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    QByteArray bytes;
    // EncodeFileLines yields cp1251 bytes with CRLF after every line, the last one included.
    ASSERT_TRUE(EncodeFileLines(file, {QStringLiteral("Описание=ёЁ №"), QStringLiteral("x")}, &bytes));
    EXPECT_EQ(bytes, ToCp1251(QStringLiteral("Описание=ёЁ №\r\nx\r\n")));

    // The old file stays; the message names the file and the text that cannot be stored.
    test::PutBytes(file, "old\r\n");
    QString error;
    // The é in the second line cannot be encoded, so the write fails as a whole rather than
    // storing a lossy line.
    EXPECT_FALSE(WriteFileLines(file, {QStringLiteral("[Files]"), QStringLiteral("Path=Music\\Café 09.wav")},
                                &error));
    EXPECT_EQ(test::FileBytes(file), QByteArray("old\r\n"));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Music\\Café 09.wav"))) << error.toStdString();
    // IsWritableText refuses line breaks as well as characters outside the code page; Cyrillic
    // passes.
    EXPECT_FALSE(IsWritableText(u"Café"));
    EXPECT_FALSE(IsWritableText(u"a\nb"));
    EXPECT_TRUE(IsWritableText(u"Кафе"));

    // Every line writer of the store refuses the same way.
    TSPStringList list{QStringLiteral("Name=日本")};
    EXPECT_FALSE(SaveEnsuringFolder(list, file, &error));
    EXPECT_TRUE(error.contains(u"日本"));
    EXPECT_EQ(test::FileBytes(file), QByteArray("old\r\n"));
}

// The refusal speaks the program's language: Russian with the built-in texts,
// English with the shipped English file.
TEST(LineFile, TheRefusalComesFromTheMessageTable)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("SpotrelSet.ini"));
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    // An empty language path selects the built-in Russian texts, and the shipped English file from
    // the source tree selects English. Either way, the message starts with the translated phrase
    // and names the code page.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Не удается записать")},
        {QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelENG.lng"), QStringLiteral("Cannot write")},
    };
    for (const auto &[language, start] : cases) {
        // The settings file is rewritten each round, and ResetTranslation at the end lets the next
        // round start from nothing loaded.
        test::PutText(settings, QStringLiteral("[Language]\r\nLanguage=%1\r\n").arg(language));
        InitTranslation(dir.path(), settings);
        QString error;
        EXPECT_FALSE(WriteFileLines(file, {QStringLiteral("Кафе «Café Noël»")}, &error));
        EXPECT_TRUE(error.startsWith(start)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Windows-1251"))) << error.toStdString();
        ResetTranslation();
    }
}

TEST(LineFile, ReadingNamesTheFileAndCollectsProblemsByLine)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.ini"));
    QByteArray bytes;
    QString error;
    // A missing file is an error for ReadWholeFile, and its message carries the native path.
    EXPECT_FALSE(ReadWholeFile(missing, &bytes, &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(missing)));
    QStringList lines, unread;
    // For ReadLinesIfExists, absence only returns false and reports nothing. A folder in the
    // file's place is reported once, by path.
    EXPECT_FALSE(ReadLinesIfExists(missing, &lines, &unread));
    EXPECT_TRUE(unread.isEmpty());
    QDir().mkpath(missing); // a folder where the file should be
    EXPECT_FALSE(ReadLinesIfExists(missing, &lines, &unread));
    ASSERT_EQ(unread.size(), 1);
    EXPECT_TRUE(unread[0].contains(QDir::toNativeSeparators(missing)));

    QStringView line;
    // The cursor accepts CRLF, a lone CR and a lone LF. A final terminator yields no empty line,
    // and Number is the 1-based number of the line just returned.
    TLineCursor cursor(u"a\r\nb\rc\nd\r\n");
    QStringList seen;
    while (cursor.Next(&line))
        seen << line.toString() + QString::number(cursor.Number());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3"), QStringLiteral("d4")}));

    TReadProblems problems(QStringLiteral("/x/a.pro"));
    EXPECT_TRUE(problems.Report(&error));
    for (int i = 1; i <= 150; ++i)
        problems.Add(i, QStringLiteral("bad"));
    EXPECT_FALSE(problems.Report(&error));
    EXPECT_EQ(error, QDir::toNativeSeparators(QStringLiteral("«/x/a.pro», строка 1: bad (и еще нечитаемых строк: 149)")));
    QStringList all;
    // AppendTo stops at 100 entries plus one summary line for the remaining 50, while Count still
    // gives all 150.
    problems.AppendTo(&all);
    EXPECT_EQ(problems.Count(), 150);
    ASSERT_EQ(all.size(), 101); // a file damaged throughout does not flood the report
    EXPECT_TRUE(all.back().contains(QStringLiteral("еще нечитаемых строк: 50")));
}

TEST(LineFile, SettingsStoreKeepsHostileValuesOnOneLineAndRefusesWhatItCannotStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        TIniFile32 ini(path);
        // The CRLFs and the fake section header stay inside this one value, so reading back finds
        // only section Main with keys Title and After.
        ini.WriteString(u"Main", u"Title", QStringLiteral("Song\r\nPath=/etc/passwd\r\n[Other]\r\nKey=x"));
        ini.WriteString(u"Main", u"After", QStringLiteral("kept"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile32 back(path);
    EXPECT_EQ(back.ReadSections(), QStringList{QStringLiteral("Main")});
    EXPECT_EQ(back.ReadSection(u"Main"), (QStringList{QStringLiteral("Title"), QStringLiteral("After")}));
    EXPECT_EQ(back.ReadString(u"Main", u"After", {}), u"kept");

    const QByteArray before = test::FileBytes(path);
    TIniFile32 ini(path);
    // The ä cannot be stored. UpdateFile fails, Modified stays true, the error names the value,
    // and the bytes on disk stay as they were.
    ini.WriteString(u"Main", u"Folder", QStringLiteral("..\\Anzeigenä\\"));
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(ini.Modified());
    EXPECT_TRUE(ini.ErrorString().contains(QStringLiteral("Anzeigenä"))) << ini.ErrorString().toStdString();
    EXPECT_EQ(test::FileBytes(path), before);
}
