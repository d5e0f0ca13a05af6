// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fadetypes.h"
#include "listenv.h"
#include "playlists/fileitem.h"

#include "foundations/textcodec.h"
#include "foundations/timetext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

using namespace spotrel;

namespace {

// Turns a UTF-8 literal into a QString so Cyrillic titles and tags compare as text.
QString Str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A fresh entry with the InitFileItem defaults, which every test builds on.
TFileItem NewItem()
{
    TFileItem item;
    InitFileItem(item);
    return item;
}

// Reads lines the way the list readers do, then completes the entry.
TFileItem ReadLines(const QStringList &lines, const QString &base, QString *error = nullptr,
                    bool *ok = nullptr, const TFileArray &types = PlainFadeTypes())
{
    TFileItem item = NewItem();
    bool all = true;
    for (const QString &line : lines) {
        const NameValue kv = SplitNameValue(line);
        // The call comes before && so every line is applied even after a failure; with the
        // operands swapped, the first bad line would stop all later lines from being read.
        all = ApplyFileItemKey(item, kv.name, kv.value, base, error) && all;
    }
    if (ok)
        *ok = all;
    // Finishing runs only after all lines are applied, so the fade type lookup and the text-path
    // check see the whole entry.
    FinishFileItem(item, types);
    return item;
}

// Serialises the entry with paths made relative to base and hands back the lines as a QStringList
// for direct comparison.
QStringList Written(const TFileItem &item, const QString &base)
{
    TSPStringList lines;
    WriteFileItem(lines, base, item);
    return lines;
}

class FileItemTest : public ::testing::Test
{
protected:
    TFileArray types = DefaultFadeTypes();
};

TEST_F(FileItemTest, InitAndClear)
{
    TFileItem item = NewItem();
    // InitFileItem defaults: list type 1, white colour, full volume, not selected, position key 0.
    EXPECT_EQ(item.PlayListType, 1);
    EXPECT_EQ(item.FilePropColor, 0xFFFFFFu);
    EXPECT_EQ(item.Settings.Volume, 100.0f);
    EXPECT_FALSE(item.Selected);
    EXPECT_EQ(item.PositionKey, 0.0f);
    item.Settings.InStart = 3;
    item.Settings.AutoFade = true;
    // Clearing gives value-initialised settings, where Volume is 0 rather than the 100 that
    // InitFileItem sets.
    ClearFileSettings(item);
    EXPECT_EQ(item.Settings, TFileSettings());
    EXPECT_EQ(item.Settings.Volume, 0.0f);
}

TEST_F(FileItemTest, SingleNumberForm)
{
    // A single is written from its double value, rounded to 15 significant digits, with a comma
    // and no trailing zeros. So 0.1f gives 0,100000001490116, which reads back as exactly 0.1f.
    EXPECT_EQ(SingleToText(0.1f), u"0,100000001490116");
    EXPECT_EQ(SingleToText(2.5f), u"2,5");
    EXPECT_EQ(SingleToText(30.0f), u"30");
    // Both the dot and the comma are accepted as the decimal separator on reading.
    EXPECT_EQ(TextToSingle(u"1.5"), 1.5f);
    EXPECT_EQ(TextToSingle(u"1,5"), 1.5f);
    EXPECT_EQ(TextToSingle(u"0,100000001490116"), 0.1f);
    // Beyond single precision the number cannot be held: unreadable, not infinite.
    EXPECT_FALSE(TextToSingle(u"1e300"));
    EXPECT_FALSE(TextToSingle(u"abc"));
}

// An entry as a card or playlist file holds it: Windows-1251 bytes, CR LF, a
// relative path, an old-style length with dots, and lines in any letter case.
TEST_F(FileItemTest, HandWrittenEntryReadsAsStored)
{
    QTemporaryDir dir;
    // The list lies in a Lists subdirectory, so the relative Audio\spot.mp3 must resolve against
    // that directory and not the temporary root.
    const QString list = dir.filePath(QStringLiteral("Lists/a.fpl"));
    const QByteArray bytes = QByteArray("path=Audio\\spot.mp3\r\n"
                                        "TIME=00.01.30\r\n"
                                        "UseTime=true\r\n"
                                        "Title=")
                             + ToCp1251(Str("Реклама «Весна»")) + QByteArray("\r\n"
                                        "CDLabel=CD 7\r\n"
                                        "PlayListType=Jin\r\n"
                                        "Mode=lock\r\n"
                                        "Artist=")
                             + ToCp1251(Str("Хор")) + QByteArray("\r\n"
                                        "FilePropType=*\r\n"
                                        "Volume=87\r\n"
                                        "InStart=1,5\r\n"
                                        "Mix=0.25\r\n"
                                        "AutoFade=TRUE\r\n"
                                        "AFadeStart=15\r\n"
                                        "#\r\n"
                                        "SomethingNew=1\r\n");
    {
        QFile f(list);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Lists"))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TSPStringList lines;
    ASSERT_TRUE(lines.LoadFromFile(list));
    bool ok = false;
    // ok stays true although SomethingNew is an unknown key: unknown keys are not failures.
    const TFileItem item = ReadLines(lines, list, nullptr, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(item.Path, dir.filePath(QStringLiteral("Lists/Audio/spot.mp3")));
    EXPECT_TRUE(item.TxtFile.isEmpty());
    // The old-style 00.01.30 with dots reads as 1 min 30 s. Both sides are rounded to milliseconds
    // because Time is held as a fraction of a day.
    EXPECT_EQ(RoundToMs(item.Time), RoundToMs(FromSeconds(90)));
    EXPECT_TRUE(item.UseTime);
    EXPECT_EQ(item.Title, Str("Реклама «Весна»"));
    EXPECT_EQ(item.CDLabel, u"CD 7");
    // The word Jin reads as list type 4.
    EXPECT_EQ(item.PlayListType, 4);
    EXPECT_EQ(item.Mode, fmLock);
    EXPECT_EQ(item.Artist, Str("Хор"));
    EXPECT_EQ(item.FilePropType, u"*");
    EXPECT_EQ(item.Settings.Volume, 87.0f);
    EXPECT_EQ(item.Settings.InStart, 1.5f);
    EXPECT_EQ(item.Settings.Mix, 0.25f);
    EXPECT_TRUE(item.Settings.AutoFade);
    EXPECT_EQ(item.Settings.AFadeStart, 15.0f);

    // Written back in the stored order and forms.
    EXPECT_EQ(Written(item, list),
              QStringList({QStringLiteral("Path=Audio\\spot.mp3"), QStringLiteral("Time=01:30,0"),
                           QStringLiteral("UseTime=TRUE"), Str("Title=Реклама «Весна»"),
                           QStringLiteral("CDLabel=CD 7"), QStringLiteral("PlayListType=Jin"),
                           QStringLiteral("Mode=Lock"), Str("Artist=Хор"),
                           QStringLiteral("FilePropType=*"), QStringLiteral("Volume=87"),
                           QStringLiteral("InStart=1,5"), QStringLiteral("Mix=0,25"),
                           QStringLiteral("AutoFade=TRUE"), QStringLiteral("AFadeStart=15"),
                           QStringLiteral("#")}));
}

TEST_F(FileItemTest, WrittenLinesForEachKindOfEntry)
{
    const QString base = QStringLiteral("/base/lists/a.fpl");
    struct Case
    {
        const char *name;
        std::function<void(TFileItem &)> setup;
        QStringList lines;
    };
    const Case cases[] = {
        {"audio only, default type",
         [](TFileItem &f) {
             f.Path = QStringLiteral("/base/lists/x.mp3");
             f.Time = FromSeconds(30.5);
             f.Settings.InStart = 4; // not written without personal settings
             f.Intro = 2;            // marks are never written
         },
         {QStringLiteral("Path=x.mp3"), QStringLiteral("Time=00:30,5"),
          QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File")}},
        {"audio with text",
         [](TFileItem &f) {
             f.Path = QStringLiteral("/base/a.mp3");
             // A text file beside an audio file gets its own TxtFile line right after Path.
             f.TxtFile = QStringLiteral("/base/texts/a.rtf");
         },
         {QStringLiteral("Path=..\\a.mp3"), QStringLiteral("TxtFile=..\\texts\\a.rtf"),
          QStringLiteral("Time=00:00,0"), QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File")}},
        {"text only under Path",
         [](TFileItem &f) { f.TxtFile = QStringLiteral("/base/lists/t.txt"); },
         {QStringLiteral("Path=t.txt"), QStringLiteral("Time=00:00,0"),
          QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File")}},
        {"personal with default settings",
         [](TFileItem &f) {
             f.Path = QStringLiteral("/base/lists/x.mp3");
             // With * and every setting at its default, only FilePropType=* and the closing # are
             // written.
             f.FilePropType = QStringLiteral("*");
         },
         {QStringLiteral("Path=x.mp3"), QStringLiteral("Time=00:00,0"),
          QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File"), QStringLiteral("FilePropType=*"),
          QStringLiteral("#")}},
        {"named type, marks, tags in order",
         [](TFileItem &f) {
             f.Path = QStringLiteral("/base/lists/x.mp3");
             f.FilePropType = QStringLiteral("Soft");
             f.Settings.Volume = 50;
             // Tags are written in the order Mode, Song, Year, Style, then the type name. With a
             // named type the settings, Volume 50 here, are not written.
             f.Mode = fmStop;
             f.Style = QStringLiteral("Pop");
             f.Song = QStringLiteral("S");
             f.Year = QStringLiteral("1999");
             // List type 0 is written as File, the same word as for the default 1.
             f.PlayListType = 0;
         },
         {QStringLiteral("Path=x.mp3"), QStringLiteral("Time=00:00,0"),
          QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File"), QStringLiteral("Mode=Stop"),
          QStringLiteral("Song=S"), QStringLiteral("Year=1999"), QStringLiteral("Style=Pop"),
          QStringLiteral("FilePropType=Soft")}},
        {"personal, every setting, auto fade off hides its values",
         [](TFileItem &f) {
             f.Path = QStringLiteral("/base/lists/x.mp3");
             f.FilePropType = QStringLiteral("*");
             TFileSettings &s = f.Settings;
             s.UseFileSettings = true;
             s.Volume = 0;
             s.InStart = 0.1f;
             s.InVolume = 20;
             s.InLength = 2;
             s.OutStart = 3;
             s.OutVolume = 10;
             s.OutLength = 4;
             s.Mix = -1;
             s.StopLength = 5;
             s.StopVolume = 6;
             s.StopMix = 7;
             // AFadeStart is set but AutoFade stays off, so no auto-fade value appears in the
             // lines.
             s.AFadeStart = 15;
         },
         {QStringLiteral("Path=x.mp3"), QStringLiteral("Time=00:00,0"),
          QStringLiteral("UseTime=FALSE"), QStringLiteral("Title="),
          QStringLiteral("PlayListType=File"), QStringLiteral("FilePropType=*"),
          QStringLiteral("UseFileSettings=TRUE"), QStringLiteral("Volume=0"),
          QStringLiteral("InStart=0,100000001490116"), QStringLiteral("InVolume=20"),
          QStringLiteral("InLength=2"), QStringLiteral("OutStart=3"), QStringLiteral("OutVolume=10"),
          QStringLiteral("OutLength=4"), QStringLiteral("Mix=-1"), QStringLiteral("StopLength=5"),
          QStringLiteral("StopVolume=6"), QStringLiteral("StopMix=7"), QStringLiteral("#")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFileItem item = NewItem();
        // Each case starts from a fresh entry, so settings from one case never reach the next.
        c.setup(item);
        EXPECT_EQ(Written(item, base), c.lines);
    }
}

// Whatever is written reads back as the same entry (the stored part of it).
TEST_F(FileItemTest, RoundTrips)
{
    // The Soft type is added so entry c can name it; reading c back must give the type's settings
    // again through FinishFileItem.
    TFileItem soft = NewItem();
    soft.FilePropType = QStringLiteral("Soft");
    soft.FilePropColor = 0x00FF00;
    soft.Settings.InLength = 3;
    types.append(soft);

    const QString base = QStringLiteral("/base/lists/a.fpl");
    std::vector<TFileItem> items;
    TFileItem a = NewItem();
    // A path outside the list's directory, with an upper-case extension, must come back unchanged.
    a.Path = QStringLiteral("/elsewhere/deep/x.MP3");
    a.Time = FromSeconds(65.3);
    a.Title = Str("Заголовок");
    a.Mode = fmCycle;
    a.FilePropType = QStringLiteral("*");
    a.Settings.Volume = 80;
    a.Settings.InStart = 0.7f;
    a.Settings.AutoFade = true;
    a.Settings.AFadeStart = 15;
    a.Settings.AFadeVolume = 15;
    a.Settings.AFadeDelay = 5;
    // A tiny single checks that every written digit survives reading.
    a.Settings.StopMix = 1e-7f;
    items.push_back(a);
    TFileItem b = NewItem();
    // A text-only entry with an upper-case .DOC extension, kept in TxtFile after the round trip.
    b.TxtFile = QStringLiteral("/base/t/x.DOC");
    items.push_back(b);
    TFileItem c = NewItem();
    c.Path = QStringLiteral("/base/lists/m.mp3");
    c.TxtFile = QStringLiteral("/base/lists/m.txt");
    c.FilePropType = QStringLiteral("Soft");
    c.FilePropColor = 0x00FF00;
    c.Settings = soft.Settings;
    c.PlayListType = 6;
    items.push_back(c);
    for (const TFileItem &item : items) {
        SCOPED_TRACE(item.Path.toStdString() + item.TxtFile.toStdString());
        TFileItem back = ReadLines(Written(item, base), base, nullptr, nullptr, types);
        EXPECT_EQ(back.Path, item.Path);
        EXPECT_EQ(back.TxtFile, item.TxtFile);
        // Time is written to tenths of a second and cut, not rounded. A day has 864000 tenths, so
        // 30.56 s would come back as 30.5 s.
        EXPECT_EQ(RoundToMs(back.Time), RoundToMs(std::trunc(item.Time * 864000) / 864000));
        EXPECT_EQ(back.Title, item.Title);
        EXPECT_EQ(back.Mode, item.Mode);
        EXPECT_EQ(back.PlayListType, item.PlayListType);
        EXPECT_EQ(back.FilePropType, item.FilePropType);
        EXPECT_EQ(back.FilePropColor, item.FilePropColor);
        EXPECT_EQ(back.Settings, item.Settings); // every digit of the singles survives
    }
}

TEST_F(FileItemTest, ReadingRules)
{
    struct Case
    {
        const char *line;
        std::function<bool(const TFileItem &)> check;
    };
    // Each line is applied to an entry with Title T, Mode Stop and type name Keep, so a case that
    // should change nothing shows it by those staying put. Keys match in any case. Unrecognised
    // values such as Mode=Pause or AutoFade=yes do not set anything. Time accepts dots and a
    // leading [days] count: 1.02.03 is 3723 s, and [1] 00:00:10,0 is 86410 s.
    const Case cases[] = {
        {"Volume=87,5", [](const TFileItem &f) { return f.Settings.Volume == 87.5f; }}, // kept as written
        {"Volume=87", [](const TFileItem &f) { return f.Settings.Volume == 87; }},
        {"VOLUME=x", [](const TFileItem &f) { return f.Settings.Volume == 100; }},
        {"Mode=lock", [](const TFileItem &f) { return f.Mode == fmLock; }},
        {"Mode=CYCLE", [](const TFileItem &f) { return f.Mode == fmCycle; }},
        {"Mode=Pause", [](const TFileItem &f) { return f.Mode == fmStop; }}, // unchanged
        {"UsePersType=TRUE", [](const TFileItem &f) { return f.FilePropType == u"*"; }},
        {"UsePersType=FALSE", [](const TFileItem &f) { return f.FilePropType == u"Keep"; }},
        {"Time=1.02.03", [](const TFileItem &f) { return SecondsOf(f.Time) == 3723; }},
        {"Time=[1] 00:00:10,0", [](const TFileItem &f) { return SecondsOf(f.Time) == 86410; }},
        {"FilePropColor=clRed", [](const TFileItem &f) { return f.FilePropColor == 0x0000FF; }},
        {"FilePropColor=$00123456", [](const TFileItem &f) { return f.FilePropColor == 0x123456; }},
        {"PlayListType=news", [](const TFileItem &f) { return f.PlayListType == 5; }},
        {"Intro=2,5", [](const TFileItem &f) { return f.Intro == 2.5f; }},
        {"Outro=3.5", [](const TFileItem &f) { return f.Outro == 3.5f; }},
        {"AutoFade=yes", [](const TFileItem &f) { return !f.Settings.AutoFade; }},
        {"UseFileSettings=True", [](const TFileItem &f) { return f.Settings.UseFileSettings; }},
        {"#", [](const TFileItem &f) { return f.Title == u"T"; }},
        {"=x", [](const TFileItem &f) { return f.Title == u"T"; }},
        {"Unknown=5", [](const TFileItem &f) { return f.Title == u"T"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TFileItem item = NewItem();
        item.Title = QStringLiteral("T");
        item.Mode = fmStop;
        item.FilePropType = QStringLiteral("Keep");
        // Splits the line into key and value as the list readers do, then applies it to a fresh
        // entry.
        const NameValue kv = SplitNameValue(QString::fromUtf8(c.line));
        // Every case is expected to be accepted, including the ones that change nothing.
        EXPECT_TRUE(ApplyFileItemKey(item, kv.name, kv.value, QStringLiteral("/l/a.fpl")));
        EXPECT_TRUE(c.check(item));
    }
}

TEST_F(FileItemTest, LongTextsAreCutToTheirFields)
{
    TFileItem item = NewItem();
    // 300 characters exceed every limit: Title keeps 128, CDLabel 32, FilePropType 64 and each tag
    // 32.
    const QString longText(300, u'Ж');
    for (const char *key : {"Title", "CDLabel", "FilePropType", "Song", "Artist", "Album", "Year",
                            "Style"})
        ApplyFileItemKey(item, QString::fromLatin1(key), longText, QString());
    EXPECT_EQ(item.Title.size(), 128);
    EXPECT_EQ(item.CDLabel.size(), 32);
    EXPECT_EQ(item.FilePropType.size(), 64);
    for (const QString *s : {&item.Song, &item.Artist, &item.Album, &item.Year, &item.Style})
        EXPECT_EQ(s->size(), 32);
}

TEST_F(FileItemTest, UnreadableNumberKeepsTheValueAndSaysWhich)
{
    for (const char *key : {"InStart", "Mix", "AFadeDelay", "Intro", "Time", "FilePropColor"}) {
        SCOPED_TRACE(key);
        TFileItem item = NewItem();
        item.Settings.InStart = 1;
        item.Settings.Mix = 2;
        item.Settings.AFadeDelay = 3;
        item.Intro = 4;
        item.Time = 5;
        const TFileItem before = item;
        QString error;
        // 1,2,3 cannot be read as any of these numbers. The call fails, the entry is left exactly
        // as it was, and the message names both the key and the value.
        EXPECT_FALSE(ApplyFileItemKey(item, QString::fromLatin1(key), u"1,2,3", QString(), &error));
        EXPECT_EQ(item, before);
        EXPECT_TRUE(error.contains(QString::fromLatin1(key))) << error.toStdString();
        EXPECT_TRUE(error.contains(u"1,2,3")) << error.toStdString();
    }
}

TEST_F(FileItemTest, FinishTurnsTextPathsIntoTextEntries)
{
    // A Path ending in .doc, .txt or .rtf, in any letter case, is moved to TxtFile. Its time is
    // reset to 0 and a zero colour turns white.
    for (const char *path : {"/a/b.DOC", "/a/b.txt", "/a/b.Rtf"}) {
        SCOPED_TRACE(path);
        TFileItem item = NewItem();
        item.Path = QString::fromLatin1(path);
        item.Time = FromSeconds(20);
        item.FilePropColor = 0;
        FinishFileItem(item, PlainFadeTypes());
        EXPECT_TRUE(item.Path.isEmpty());
        EXPECT_EQ(item.TxtFile, QString::fromLatin1(path));
        EXPECT_EQ(item.Time, 0.0);
        EXPECT_EQ(item.FilePropColor, 0xFFFFFFu);
    }
    TFileItem audio = NewItem();
    // .docx is not one of those extensions, so the path stays an audio path.
    audio.Path = QStringLiteral("/a/b.docx");
    FinishFileItem(audio, PlainFadeTypes());
    EXPECT_EQ(audio.Path, u"/a/b.docx");
}

TEST_F(FileItemTest, FinishAppliesTheFadeType)
{
    // The default type gets OutLength 2 so that a fallback to it shows in the settings.
    types[0].Settings.OutLength = 2;
    TFileItem soft = NewItem();
    soft.FilePropType = QStringLiteral("Soft");
    soft.FilePropColor = 0x00FF00;
    soft.Settings.InLength = 3;
    types.append(soft);
    const QString base = QStringLiteral("/l/a.fpl");

    // A named type replaces the settings read from the file, so InStart=9 is lost and the name
    // takes the type's spelling.
    TFileItem named = ReadLines({QStringLiteral("Path=x.mp3"), QStringLiteral("FilePropType=SOFT"),
                                 QStringLiteral("InStart=9")},
                                base, nullptr, nullptr, types);
    EXPECT_EQ(named.FilePropType, u"Soft");
    EXPECT_EQ(named.FilePropColor, 0x00FF00u);
    EXPECT_EQ(named.Settings, soft.Settings);

    // An unknown type name is cleared, and the default type's settings, OutLength 2 included, are
    // applied.
    TFileItem missing = ReadLines({QStringLiteral("Path=x.mp3"), QStringLiteral("FilePropType=Gone")},
                                  base, nullptr, nullptr, types);
    EXPECT_EQ(missing.FilePropType, u"");
    EXPECT_EQ(missing.Settings, types[0].Settings);

    // The personal marker keeps the settings read from the file, and the default type's OutLength
    // 2 is not applied.
    TFileItem personal = ReadLines({QStringLiteral("Path=x.mp3"), QStringLiteral("FilePropType=*"),
                                    QStringLiteral("InStart=9")},
                                   base, nullptr, nullptr, types);
    EXPECT_EQ(personal.FilePropType, u"*");
    EXPECT_EQ(personal.Settings.InStart, 9.0f);
    EXPECT_EQ(personal.Settings.OutLength, 0.0f);
}

TEST_F(FileItemTest, ClampKeepsTimesWithinTheLength)
{
    TFileItem item = NewItem();
    // With a length of 30 s, times past it are cut to 30, negative or NaN times go to 0, and times
    // inside the length, such as StopMix 12, stay.
    item.Time = FromSeconds(30);
    item.Outro = 45;
    item.Intro = std::numeric_limits<float>::quiet_NaN();
    TFileSettings &s = item.Settings;
    s.InStart = -2;
    s.Mix = -5;
    s.AFadeDelay = 31;
    s.StopMix = 12;
    s.Volume = 500;
    s.OutVolume = -3;
    ClampFileSettings(item);
    EXPECT_EQ(item.Outro, 30.0f);
    EXPECT_EQ(item.Intro, 0.0f);
    EXPECT_EQ(s.InStart, 0.0f);
    EXPECT_EQ(s.Mix, 0.0f);
    EXPECT_EQ(s.AFadeDelay, 30.0f);
    EXPECT_EQ(s.StopMix, 12.0f);
    EXPECT_EQ(s.Volume, 500.0f);    // volumes are not touched
    EXPECT_EQ(s.OutVolume, -3.0f);

    TFileItem unknown = NewItem();
    unknown.Outro = 45;
    unknown.Settings.InStart = -2;
    ClampFileSettings(unknown); // no length known: nothing to clamp against
    EXPECT_EQ(unknown.Outro, 45.0f);
    EXPECT_EQ(unknown.Settings.InStart, -2.0f);
}

TEST_F(FileItemTest, EffectiveLengthLeavesOutFadeStartAndMix)
{
    TFileItem item = NewItem();
    item.Time = FromSeconds(60);
    item.Settings.InStart = 1.5f;
    item.Settings.Mix = 3.5f;
    // Time is in days, so multiplying by 86400 gives seconds: 60 − 1.5 − 3.5 = 55.
    EXPECT_DOUBLE_EQ(EffectiveLength(item) * 86400, 55.0);
}

} // namespace
