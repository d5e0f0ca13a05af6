// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fadetypes.h"

#include "foundations/textcodec.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Turns a UTF-8 literal into a QString so the Cyrillic type names in these tests compare as text,
// not as bytes.
QString Str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Starts from the InitFileItem defaults and sets only the name, so a type differs from a fresh
// entry only in what a test changes afterwards.
TFileItem Type(const QString &name)
{
    TFileItem t;
    InitFileItem(t);
    t.FilePropType = name;
    return t;
}

// Writes raw bytes with no codec or line-ending translation, so a test controls exactly what the
// reader sees; returns false on a failed open or a short write.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class FadeTypesTest : public ::testing::Test
{
protected:
    // A fresh directory for each test, removed with the fixture, so no file written by one test is
    // read by another.
    QTemporaryDir dir;
    TFileArray types = DefaultFadeTypes();
    // The reading test expects this file name to appear in the error message.
    QString File() const { return dir.filePath(QStringLiteral("DefFades.ini")); }
};

TEST_F(FadeTypesTest, TheDefaultTypeAlwaysExists)
{
    ASSERT_EQ(types.size(), 1);
    EXPECT_TRUE(types[0].FilePropType.isEmpty());
    EXPECT_EQ(types[0].Settings.Volume, 100.0f);
    EXPECT_EQ(types[0].FilePropColor, 0xFFFFFFu);
    // An empty list stands for the default type alone.
    TFileItem item;
    InitFileItem(item);
    item.Settings.Volume = 40;
    // An empty list with an empty name still resets the settings: Volume 40 goes back to the
    // default type's 100.
    ApplyFadeType(TFileArray(), item, u"", false);
    EXPECT_EQ(item.Settings, types[0].Settings);
}

TEST_F(FadeTypesTest, WrittenAndReadBackExactly)
{
    // Gives the default type one changed setting and colour 0, so the expected bytes show that
    // only OutLength is written for it.
    types[0].Settings.OutLength = 2.5f;
    types[0].FilePropColor = 0;
    TFileItem soft = Type(Str("Мягкий"));
    soft.FilePropColor = 0x0000FF;
    soft.Settings.InLength = 0.1f;
    soft.Settings.Volume = 90;
    soft.Settings.AutoFade = true;
    soft.Settings.AFadeStart = 15;
    soft.Settings.AFadeVolume = 15;
    soft.Settings.UseFileSettings = true;
    types.append(soft);
    TFileItem hard = Type(QStringLiteral("Hard"));
    hard.FilePropColor = 0x123456;
    types.append(hard);

    ASSERT_TRUE(SaveFadeTypes(File(), types));
    // The default type is written under the name Default although its name is empty. Names are
    // written in Windows-1251 and decimals use a comma. 0.1f is written with the digits of its
    // double value. Colour 0x0000FF becomes clRed, other colours become $00 plus six hex digits,
    // and every type closes with #.
    const QByteArray expected = QByteArray("[Fades]\r\n"
                                           "FilePropType=Default\r\n"
                                           "OutLength=2,5\r\n"
                                           "#\r\n"
                                           "FilePropType=")
                                + ToCp1251(Str("Мягкий")) + QByteArray("\r\n"
                                           "FilePropColor=clRed\r\n"
                                           "UseFileSettings=TRUE\r\n"
                                           "Volume=90\r\n"
                                           "InLength=0,100000001490116\r\n"
                                           "AutoFade=TRUE\r\n"
                                           "AFadeStart=15\r\n"
                                           "AFadeVolume=15\r\n"
                                           "#\r\n"
                                           "FilePropType=Hard\r\n"
                                           "FilePropColor=$00123456\r\n"
                                           "#\r\n");
    EXPECT_EQ(test::FileBytes(File()), expected);

    // Keeps what was saved and restarts from the default list, so the checks below can only pass
    // if the load itself fills in the types.
    const TFileArray saved = types;
    types = DefaultFadeTypes();
    ASSERT_TRUE(LoadFadeTypes(File(), types));
    ASSERT_EQ(types.size(), 3);
    // A colour left out because it was zero comes back as white, like any new entry.
    EXPECT_EQ(types[0].FilePropColor, 0xFFFFFFu);
    // Colours are checked separately, because the default type's colour was 0 when saved and comes
    // back as white.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types[i].FilePropType, saved[i].FilePropType);
        EXPECT_EQ(types[i].Settings, saved[i].Settings);
    }
    EXPECT_EQ(types[1].FilePropColor, 0x0000FFu);
    EXPECT_EQ(types[2].FilePropColor, 0x123456u);
}

TEST_F(FadeTypesTest, ReadingRulesOfTheFile)
{
    // Lines before the first type are ignored; an empty name and "Default" both
    // select the first type; a broken value is reported with its line and the
    // rest of the file is still read.
    const QByteArray bytes("; old notes\r\n"
                           "Volume=10\r\n"
                           "[Fades]\r\n"
                           "FilePropType=\r\n"
                           "InStart=1\r\n"
                           "FilePropType=Soft\r\n"
                           "OutStart=oops\r\n"
                           "OutLength=4\r\n"
                           "FilePropType=DEFAULT\r\n"
                           "Mix=2\r\n"
                           "FilePropType=Last\r\n"
                           "Volume=70\r\n");
    ASSERT_TRUE(WriteBytes(File(), bytes));
    QString error;
    // Loading reports failure yet keeps reading; the error names the file and the seventh line of
    // the file, OutStart=oops.
    EXPECT_FALSE(LoadFadeTypes(File(), types, &error));
    EXPECT_TRUE(error.contains(u"DefFades.ini")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"строка 7")) << error.toStdString();
    // DEFAULT matches the first type regardless of case, so Mix=2 lands on it instead of adding a
    // fourth type; Volume=10 before [Fades] leaves the default at 100.
    ASSERT_EQ(types.size(), 3);
    const TFileItem &def = types[0];
    EXPECT_TRUE(def.FilePropType.isEmpty());
    EXPECT_EQ(def.Settings.Volume, 100.0f);
    EXPECT_EQ(def.Settings.InStart, 1.0f);
    EXPECT_EQ(def.Settings.Mix, 2.0f);
    EXPECT_EQ(types[1].FilePropType, u"Soft");
    // The broken OutStart keeps its initial 0, and the OutLength=4 after it is still read.
    EXPECT_EQ(types[1].Settings.OutStart, 0.0f);
    EXPECT_EQ(types[1].Settings.OutLength, 4.0f);
    EXPECT_EQ(types[2].Settings.Volume, 70.0f);
}

TEST_F(FadeTypesTest, MissingOrEmptyFileGivesTheDefaultType)
{
    // A stale type added before each load shows that loading replaces the list rather than
    // appending to it, for a missing file and for an empty one alike.
    types.append(Type(QStringLiteral("Old")));
    EXPECT_TRUE(LoadFadeTypes(dir.filePath(QStringLiteral("none.ini")), types));
    EXPECT_EQ(types.size(), 1);
    ASSERT_TRUE(WriteBytes(File(), QByteArray()));
    types.append(Type(QStringLiteral("Old")));
    EXPECT_TRUE(LoadFadeTypes(File(), types));
    EXPECT_EQ(types.size(), 1);
}

TEST_F(FadeTypesTest, SaveFailureIsReported)
{
    // A plain file named blocker stands where the target's directory would be, so the save cannot
    // create its file and must report an error.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("blocker")), "x"));
    QString error;
    EXPECT_FALSE(SaveFadeTypes(dir.filePath(QStringLiteral("blocker/DefFades.ini")), types, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FadeTypesTest, FindFadeType)
{
    types.append(Type(QStringLiteral("Soft")));
    types.append(Type(Str("Жёсткий")));
    // The empty name finds the first type and * finds none (-1). Names match in any letter case,
    // Cyrillic included, and an unknown name or Default falls back to index 0.
    EXPECT_EQ(FindFadeType(types, u""), 0);
    EXPECT_EQ(FindFadeType(types, u"*"), -1);
    EXPECT_EQ(FindFadeType(types, u"soft"), 1);
    EXPECT_EQ(FindFadeType(types, Str("ЖЁСТКИЙ")), 2);
    EXPECT_EQ(FindFadeType(types, u"Unknown"), 0);
    EXPECT_EQ(FindFadeType(types, u"Default"), 0);
}

TEST_F(FadeTypesTest, ApplyFadeType)
{
    TFileItem soft = Type(QStringLiteral("Soft"));
    soft.FilePropColor = 0x00FF00;
    soft.Settings.UseFileSettings = true;
    soft.Settings.OutLength = 40;
    types.append(soft);

    TFileItem item;
    InitFileItem(item);
    // Time is in days, so this is 30 seconds, and Soft's OutLength of 40 gets clamped to 30.
    item.Time = 30.0 / 86400;
    item.FilePropColor = 0x0000FF;
    item.Settings.InStart = 5;
    // The name may be the entry's own field.
    item.FilePropType = QStringLiteral("SOFT");
    // The name passed is a reference to the entry's own field, which the call overwrites with the
    // type's stored spelling Soft.
    ApplyFadeType(types, item, item.FilePropType, false);
    EXPECT_EQ(item.FilePropType, u"Soft");
    EXPECT_EQ(item.FilePropColor, 0x00FF00u);
    EXPECT_TRUE(item.Settings.UseFileSettings);
    EXPECT_EQ(item.Settings.InStart, 0.0f);
    EXPECT_EQ(item.Settings.OutLength, 30.0f); // clamped to the length

    item.Settings.InStart = 5;
    // The * marker keeps the entry's own settings, so InStart stays 5, while the colour goes back
    // to white.
    ApplyFadeType(types, item, u"*", false);
    EXPECT_EQ(item.FilePropType, u"*");
    EXPECT_EQ(item.FilePropColor, 0xFFFFFFu);
    EXPECT_EQ(item.Settings.InStart, 5.0f);

    // An unknown name clears the field and copies the first type's settings.
    ApplyFadeType(types, item, u"nothing like it", false);
    EXPECT_TRUE(item.FilePropType.isEmpty());
    EXPECT_EQ(item.Settings, types[0].Settings);
}

} // namespace
