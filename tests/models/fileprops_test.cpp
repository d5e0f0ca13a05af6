// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/fileprops.h"

#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "playlists/fadetypes.h"
#include "playlists/mp3tags.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Runs an external program and waits up to 60 seconds for it. A timeout, a crash or a nonzero exit
// code records a non-fatal test failure with the program's standard error and returns false, so
// the caller goes on. Standard output is read only when the caller passes a buffer for it.
bool RunTool(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// Builds the stock fade types plus a named type "Soft" with its own colour, fade-in length and
// volume. Tests rely on "Soft" sitting right after the default type, at types.at(1), which the
// fade type box lists at position 2.
TFileArray TwoTypes()
{
    TFileArray types = DefaultFadeTypes();
    TFileItem soft;
    InitFileItem(soft);
    soft.FilePropType = u"Soft"_s;
    soft.FilePropColor = 0x00FF00;
    soft.Settings.InLength = 2;
    soft.Settings.Volume = 90;
    types.append(soft);
    return types;
}

// ---- The values the dialog keeps consistent ------------------------------------

TEST(FilePropsRules, FadeValuesStayWithinVolumeAndOutStart)
{
    // Each case gives the settings before a change, the field the dialog changed (none when the
    // entry is first opened) and the four fade values expected once KeepSettingsConsistent has
    // run.
    struct Case
    {
        const char *what;
        TFileSettings before;
        std::optional<TSettingsField> changed;
        float inVolume, outVolume, outStart, outLength;
    };
    // Traced rules: the start volume is capped at the volume (120 becomes 100). Lowering the
    // volume to 50 pulls an end volume of 80 down to 50. A fade length of 5 after a start of 3
    // moves the start up to 5. Moving the start to 2 cuts the length to 2. With no changed field
    // the length is cut to the start (4 becomes 1).
    const Case cases[] = {
        {"start volume above the volume", {.Volume = 100, .InVolume = 120}, TSettingsField::InVolume, 100, 0, 0, 0},
        {"end volume above a lowered volume", {.Volume = 50, .InVolume = 40, .OutVolume = 80}, TSettingsField::Volume,
         40, 50, 0, 0},
        {"longer fade raises its start", {.Volume = 100, .OutStart = 3, .OutLength = 5}, TSettingsField::OutLength, 0,
         0, 5, 5},
        {"earlier start shortens the fade", {.Volume = 100, .OutStart = 2, .OutLength = 5}, TSettingsField::OutStart,
         0, 0, 2, 2},
        {"on opening the fade is shortened", {.Volume = 100, .OutStart = 1, .OutLength = 4}, std::nullopt, 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        TFileSettings s = c.before;
        KeepSettingsConsistent(s, c.changed);
        EXPECT_EQ(s.InVolume, c.inVolume) << c.what;
        EXPECT_EQ(s.OutVolume, c.outVolume) << c.what;
        EXPECT_EQ(s.OutStart, c.outStart) << c.what;
        EXPECT_EQ(s.OutLength, c.outLength) << c.what;
    }
}

TEST(FilePropsRules, ResetAndAutoFadeValues)
{
    // Every field is set away from its default, so the reset below shows that only UseFileSettings
    // survives and the volume goes back to 100.
    TFileSettings s{.UseFileSettings = true, .Volume = 70, .InStart = 1, .Mix = 3, .StopLength = 2, .AutoFade = true,
                    .AFadeStart = 5};
    ResetSettingsValues(s);
    EXPECT_EQ(s, (TFileSettings{.UseFileSettings = true, .Volume = 100}));
    // Switching silence detection on also fills its start, volume and delay with the values
    // checked below.
    SwitchAutoFade(s, true);
    EXPECT_TRUE(s.AutoFade);
    EXPECT_EQ(s.AFadeStart, 10);
    EXPECT_EQ(s.AFadeVolume, 20);
    EXPECT_EQ(s.AFadeDelay, 2);
}

TEST(FilePropsRules, FadeTypeBoxShowsPersonalThenTheTypes)
{
    const TFileArray types = TwoTypes();
    // The box lists the personal entry first, then the default type, then each named type, so a
    // box position is the type's index plus one.
    EXPECT_EQ(FadeTypeChoices(types), QStringList({Translate(u"Personal"), Translate(u"Default"), u"Soft"_s}));
    // "*" names the personal choice and an empty name the default type. Lookup ignores case
    // ("soft" finds "Soft"), and a name that is not in the list falls back to the default type's
    // position.
    EXPECT_EQ(FadeTypeChoiceOf(types, u"*"), 0);
    EXPECT_EQ(FadeTypeChoiceOf(types, u""), 1);
    EXPECT_EQ(FadeTypeChoiceOf(types, u"soft"), 2);
    EXPECT_EQ(FadeTypeChoiceOf(types, u"Gone"), 1) << "an unknown type is the default one";
    EXPECT_EQ(FadeTypeNameOf(types, 0), u"*"_s);
    EXPECT_EQ(FadeTypeNameOf(types, 1), QString());
    EXPECT_EQ(FadeTypeNameOf(types, 2), u"Soft"_s);
}

TEST(FilePropsRules, SavingKeepsPersonalValuesAndTakesNamedTypes)
{
    const TFileArray types = TwoTypes();
    TFileItem entry;
    InitFileItem(entry);
    // 30 seconds, written as a fraction of a day.
    entry.Time = 30.0 / 86400;
    ApplyFadeType(types, entry, u"Soft", false);
    // The entry takes "Soft", so the values the dialog opens with carry that type's fade-in length
    // of 2.
    TFileItem values = OpenEntry(types, entry);
    values.Title = u"Новое"_s;
    values.Settings.Volume = 80; // the dialog switches the box to personal on this
    values.Settings.AFadeStart = 7; // silence detection is off: not kept

    // Position 0 saves the values as personal ones: the type becomes "*", the colour is cleared
    // and the values as edited are kept. AFadeStart is set back to 0 because silence detection is
    // off.
    const TFileItem personal = SaveEntry(types, values, 0);
    EXPECT_EQ(personal.FilePropType, u"*"_s);
    EXPECT_EQ(personal.FilePropColor, kNoFileColor);
    EXPECT_EQ(personal.Settings.Volume, 80);
    EXPECT_EQ(personal.Settings.InLength, 2) << "the type's values stay as personal ones";
    EXPECT_EQ(personal.Settings.AFadeStart, 0);
    EXPECT_EQ(personal.Title, u"Новое"_s);

    // Position 2 maps to types.at(1). The entry takes that type's name, colour and whole settings,
    // and the edited volume of 80 is dropped.
    const TFileItem named = SaveEntry(types, values, 2);
    EXPECT_EQ(named.FilePropType, u"Soft"_s);
    EXPECT_EQ(named.FilePropColor, 0x00FF00u);
    EXPECT_EQ(named.Settings, types.at(1).Settings) << "a named type brings its own settings";
}

TEST(FilePropsRules, FadeTypeModeNamesAndColour)
{
    const TFileArray types = TwoTypes();
    TFileItem values = types.at(1);
    values.Settings.Volume = 60;
    values.Settings.AutoFade = true;
    values.Settings.AFadeStart = 10;

    // The new name is stored with its surrounding spaces trimmed, and the colour and edited
    // settings are taken as given, including the silence detection start.
    const TFileItem renamed = SaveFadeType(types.at(1), values, 0x0000FF, u" Hard "_s);
    EXPECT_EQ(renamed.FilePropType, u"Hard"_s);
    EXPECT_EQ(renamed.FilePropColor, 0x0000FFu);
    EXPECT_EQ(renamed.Settings.Volume, 60);
    EXPECT_EQ(renamed.Settings.AFadeStart, 10);

    EXPECT_EQ(SaveFadeType(types.at(0), values, 0xFFFFFF, u"Other"_s).FilePropType, QString())
        << "the default type keeps its empty name";
    // The default type and the personal entry both show a translated label in place of their
    // stored name, and neither name can be edited; a named type's can.
    EXPECT_EQ(FadeTypeDisplayName(types.at(0), true), Translate(u"Default"));
    EXPECT_FALSE(FadeTypeNameEditable(types.at(0), true));
    TFileItem personal;
    personal.FilePropType = u"*"_s;
    EXPECT_EQ(FadeTypeDisplayName(personal, false), Translate(u"Personal"));
    EXPECT_FALSE(FadeTypeNameEditable(personal, false));
    EXPECT_TRUE(FadeTypeNameEditable(types.at(1), false));
}

TEST(FilePropsRules, AnnouncerTexts)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath(u"a.txt"_s);
    const QString rtf = dir.filePath(u"b.RTF"_s);
    const QString doc = dir.filePath(u"c.doc"_s);
    // The plain text file is written in Windows-1251 with CRLF line ends; reading it back gives
    // the same text with LF line ends.
    test::PutBytes(txt, ToCp1251(u"Купите слона\r\nсегодня"_s));
    // The RTF text mixes code-page escapes, a paragraph break, a tab, a Unicode escape with its
    // fallback character and an escaped brace. All of them must come out as plain text, with the
    // header groups dropped.
    test::PutBytes(rtf, "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                        "\\f0\\fs24 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par Line\\tab two \\u1071?\\}}");
    // An unsupported extension and a missing file both give an empty text.
    test::PutBytes(doc, "\xD0\xCF\x11\xE0 binary");
    EXPECT_EQ(AnnouncerText(txt), u"Купите слона\nсегодня"_s);
    EXPECT_EQ(AnnouncerText(rtf), u"Привет\nLine\ttwo Я}"_s);
    EXPECT_EQ(AnnouncerText(doc), QString());
    EXPECT_EQ(AnnouncerText(dir.filePath(u"missing.txt"_s)), QString());
    // Text that is valid UTF-8 is read as UTF-8, not as Windows-1251.
    test::PutBytes(txt, "Utf-8 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82");
    EXPECT_EQ(AnnouncerText(txt), u"Utf-8 текст"_s);

    // The font size is a tenth of the scale with the fraction dropped (105 gives 10), kept between
    // 1 and 100 (5000 gives 100, 5 gives 1).
    const std::pair<int, int> sizes[] = {{100, 10}, {250, 25}, {105, 10}, {5000, 100}, {5, 1}};
    for (const auto &[scale, points] : sizes)
        EXPECT_EQ(AnnouncerFontSize(scale), points) << scale;
}

// ---- The data kept in an MP3 file ---------------------------------------------

const char *const kMutagenDump = R"(
import sys, mutagen.id3 as m
t = m.ID3(sys.argv[1])
for f in t.getall("COMM"):
    print("COMM", f.lang, repr(f.desc), f.text[0])
for key in ("TCOP", "TPE1", "TIT2"):
    for f in t.getall(key):
        print(key, f.text[0])
)";

// Shares one 12-second stereo MP3 made once per suite with sox and lame, and copies its bytes into
// a fresh temporary folder before each test, so every test may rewrite or lock its own copy. If
// either tool is missing, the shared bytes stay empty and every test stops in SetUp.
class FilePropsTags : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder lives on the heap so it outlasts single tests and is removed only in
        // TearDownTestSuite.
        s_dir = new QTemporaryDir;
        const QString wav = s_dir->filePath(u"a.wav"_s);
        const QString mp3 = s_dir->filePath(u"a.mp3"_s);
        RunTool(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, wav, u"synth"_s, u"12"_s, u"sine"_s,
                           u"440"_s});
        RunTool(u"lame"_s, {u"--quiet"_s, u"-b"_s, u"64"_s, wav, mp3});
        s_bytes = test::FileBytes(mp3);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Translation is pointed at the test's own folder, so the refusal messages come from the
    // program's built-in table and not from any installed settings file.
    void SetUp() override
    {
        ASSERT_FALSE(s_bytes.isEmpty()) << "sox and lame make the fixture";
        file = dir.filePath(u"Spot.mp3"_s);
        test::PutBytes(file, s_bytes);
        // The refusals are messages of the program's table.
        InitTranslation(dir.path(), dir.filePath(u"SpotrelSet.ini"_s));
    }
    void TearDown() override { ResetTranslation(); }
    QStringList Mutagen() const
    {
        QByteArray out;
        RunTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromLatin1(kMutagenDump), file}, &out);
        return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    }

    static QTemporaryDir *s_dir;
    static QByteArray s_bytes;
    QTemporaryDir dir;
    QString file;
};
QTemporaryDir *FilePropsTags::s_dir = nullptr;
QByteArray FilePropsTags::s_bytes;

TEST_F(FilePropsTags, SettingsAndMarksWrittenAreReadBackByUsAndByMutagen)
{
    TFileItem values;
    InitFileItem(values);
    values.Path = file;
    // 12 seconds as a fraction of a day, the length of the generated tone.
    values.Time = 12.0 / 86400;
    values.Settings.Volume = 80;
    values.Settings.InStart = 1.5f;
    values.Settings.OutStart = 4;
    values.Settings.OutLength = 3;
    values.Settings.Mix = 2;
    values.Intro = 3.2f;
    values.Outro = 6;
    values.Artist = u"Группа"_s;
    values.Song = u"Песня"_s;

    // The file starts with none of the three groups present, so writing each one is what makes it
    // appear.
    for (TTagGroup g : {TTagGroup::Marks, TTagGroup::Settings, TTagGroup::Info})
        EXPECT_FALSE(TagGroupPresent(file, g)) << "no load or remove before anything is written";
    QString error;
    for (TTagGroup g : {TTagGroup::Settings, TTagGroup::Marks, TTagGroup::Info}) {
        ASSERT_TRUE(SaveTagGroup(file, g, values, &error)) << error.toStdString();
        EXPECT_TRUE(TagGroupPresent(file, g));
    }

    const QStringList seen = Mutagen();
    // The settings are stored in a comment frame with each value times ten: volume 80 is TV800,
    // fade-in start 1.5 is IS15, fade-out start 4 is OS40, fade-out length 3 is OL30 and mix 2 is
    // OM20.
    EXPECT_TRUE(seen.contains(u"COMM eng '' DATA TV800 IS15 OS40 OL30 OM20"_s)) << seen.join(u'|').toStdString();
    EXPECT_TRUE(seen.contains(u"TCOP DATA IT32 OT60"_s)) << seen.join(u'|').toStdString();
    // Single-byte frames hold Windows-1251 bytes; mutagen reads them as Latin-1.
    EXPECT_TRUE(seen.contains(u"TPE1 "_s + QString::fromLatin1(ToCp1251(u"Группа"_s))))
        << seen.join(u'|').toStdString();

    // An entry told to take its settings from the file gets them on opening.
    TFileItem entry;
    // A personal entry with UseFileSettings set reads its settings and marks from the file's tags
    // when opened, and the stock fade types play no part.
    InitFileItem(entry);
    entry.Path = file;
    entry.Time = 12.0 / 86400;
    entry.FilePropType = u"*"_s;
    entry.Settings.UseFileSettings = true;
    const TFileItem opened = OpenEntry(DefaultFadeTypes(), entry);
    EXPECT_EQ(opened.Settings.Volume, 80);
    EXPECT_EQ(opened.Settings.InStart, 1.5f);
    EXPECT_EQ(opened.Settings.OutLength, 3);
    EXPECT_EQ(opened.Settings.Mix, 2);
    EXPECT_EQ(opened.Intro, 3.2f);
    EXPECT_EQ(opened.Outro, 6);

    // The information group fills only what the file has.
    TFileItem info;
    // Fields the file has no tag for keep their earlier values (the album), while tagged fields
    // are overwritten (the artist).
    info.Album = u"Старый альбом"_s;
    info.Artist = u"Кто-то"_s;
    ASSERT_TRUE(LoadTagGroup(file, TTagGroup::Info, info));
    EXPECT_EQ(info.Artist, u"Группа"_s);
    EXPECT_EQ(info.Song, u"Песня"_s);
    EXPECT_EQ(info.Album, u"Старый альбом"_s);

    // Removing one group leaves the others; the marks frame outlives the removal of the settings.
    ASSERT_TRUE(RemoveTagGroup(file, TTagGroup::Settings, &error)) << error.toStdString();
    EXPECT_FALSE(TagGroupPresent(file, TTagGroup::Settings));
    EXPECT_TRUE(TagGroupPresent(file, TTagGroup::Marks)) << "the marks are a group of their own";
}

TEST_F(FilePropsTags, AFileThatCannotBeWrittenIsRefusedAndLeftAlone)
{
    TFileItem values;
    InitFileItem(values);
    values.Settings.Volume = 50;
    values.Intro = 1;

    // Only read rights are left, so each save and remove must fail with the read-only message, and
    // the bytes must still match the fixture afterwards.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString error;
    {
        for (TTagGroup g : {TTagGroup::Settings, TTagGroup::Marks, TTagGroup::Info}) {
            error.clear();
            EXPECT_FALSE(SaveTagGroup(file, g, values, &error));
            EXPECT_TRUE(error.contains(u"только для чтения"_s)) << error.toStdString();
            EXPECT_FALSE(RemoveTagGroup(file, g, &error));
        }
        EXPECT_EQ(test::FileBytes(file), s_bytes);
    }

    // Saving to a path that does not exist gives the not-found message and must not create the
    // file.
    const QString gone = dir.filePath(u"Gone.mp3"_s);
    EXPECT_FALSE(SaveTagGroup(gone, TTagGroup::Marks, values, &error));
    EXPECT_TRUE(error.contains(u"не найден"_s)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));

    const QString wav = dir.filePath(u"Spot.wav"_s);
    // A file that is not an MP3 is refused and keeps its bytes.
    test::PutBytes(wav, "RIFF....WAVE");
    EXPECT_FALSE(SaveTagGroup(wav, TTagGroup::Settings, values, &error));
    EXPECT_EQ(test::FileBytes(wav), QByteArray("RIFF....WAVE"));
}

} // namespace
