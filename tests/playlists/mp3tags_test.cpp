// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/mp3tags.h"

#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Builds a QString from UTF-8 bytes, which is how the Cyrillic literals here are turned into text.
QString Str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// True only when every byte was written. The file is opened write-only, so any earlier content is
// replaced.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Waits up to 60 s for the tool. It records a test failure with the tool's standard error unless
// the tool exits normally with code 0. Standard output is handed back only on success.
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

// The bytes after a leading ID3v2 tag: the audio a tag write must not touch.
QByteArray AudioOf(const QByteArray &file)
{
    // A file without the ID3 mark, or shorter than a 10-byte header, is taken as all audio.
    if (!file.startsWith("ID3") || file.size() < 10)
        return file;
    // The tag size is a syncsafe integer in bytes 6 to 9, seven bits from each. Bytes 00 00 02 01
    // give (2 << 7) | 1 = 257, so the audio starts at 10 + 257 = 267.
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(file[i]) & 0x7F);
    // Bit 0x10 of the flags byte marks a 10-byte footer after the tag body, which is skipped as
    // well.
    const qsizetype footer = (quint8(file[5]) & 0x10) ? 10 : 0;
    return file.mid(10 + size + footer);
}

// An ID3v1 tag: 128 bytes of fixed single-byte fields.
QByteArray Id3v1(const QString &title, const QString &artist, const QString &year)
{
    // Encodes the text to Windows-1251, cuts it to the field size and pads it with zero bytes, so
    // each field keeps its fixed width.
    auto field = [](const QString &text, int size) {
        QByteArray b = ToCp1251(text).left(size);
        return b + QByteArray(size - b.size(), '\0');
    };
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes: the mark, title, artist, empty album, year, empty
    // comment and the single genre byte at the end.
    return "TAG" + field(title, 30) + field(artist, 30) + field(QString(), 30) + field(year, 4)
           + field(QString(), 30) + QByteArray(1, char(17));
}

// What an independent reader finds in the tag: one line per frame,
// "ID encoding hex-of-raw-bytes" ("COMM encoding lang desc hex").
const char *const kDumpScript = R"(
import sys, mutagen.id3 as m
t = m.ID3(sys.argv[1], translate=False)
print("version", t.version[1])
for f in sorted(t.values(), key=lambda f: f.FrameID):
    raw = "".join(f.text).encode("latin-1" if int(f.encoding) == 0 else "utf-8").hex()
    if f.FrameID == "COMM":
        print(f.FrameID, int(f.encoding), f.lang, repr(f.desc), raw)
    else:
        print(f.FrameID, int(f.encoding), raw)
)";

// Gives the expected frame text as hex of its Windows-1251 bytes. This matches the dump's output
// for encoding 0 frames, which it turns back into raw bytes through Latin-1.
QString Hex(const QString &text)
{
    return QString::fromLatin1(ToCp1251(text).toHex());
}

class Mp3TagsTest : public ::testing::Test
{
protected:
    // Builds one MP3 for the whole suite: sox makes one second of a 440 Hz stereo sine at 44100
    // Hz, and lame encodes it at 128 kbps. If either tool fails, s_bytes stays empty.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString wav = s_dir->filePath(QStringLiteral("a.wav"));
        s_mp3 = s_dir->filePath(QStringLiteral("a.mp3"));
        RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                    QStringLiteral("-c"), QStringLiteral("2"), wav,
                                    QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                    QStringLiteral("440")});
        RunTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                     QStringLiteral("128"), wav, s_mp3});
        s_bytes = test::FileBytes(s_mp3);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Stops every test when the fixture could not be made. Otherwise each test gets a fresh copy
    // in its own directory, with the upper-case extension .MP3.
    void SetUp() override
    {
        ASSERT_FALSE(s_bytes.isEmpty()) << "sox and lame make the fixture";
        file = dir.filePath(QStringLiteral("Spot.MP3"));
        ASSERT_TRUE(WriteBytes(file, s_bytes));
    }
    // Resets the rename fault so a test that stopped after setting it cannot fail later tests.
    void TearDown() override { SetAtomicWriteFault(AtomicFault::Rename, 0); }

    // Runs the mutagen script on the test's file, or on the given path, and splits its output into
    // lines. The script sorts frames by ID, so the order is fixed.
    QStringList Dump(const QString &path = QString()) const
    {
        QByteArray out;
        RunTool(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(kDumpScript), path.isEmpty() ? file : path}, &out);
        return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    }

    // These statics hold the suite's single fixture, built once and shared by every test.
    static QTemporaryDir *s_dir;
    static QString s_mp3;
    static QByteArray s_bytes;
    QTemporaryDir dir;
    QString file;
};
QTemporaryDir *Mp3TagsTest::s_dir = nullptr;
QString Mp3TagsTest::s_mp3;
QByteArray Mp3TagsTest::s_bytes;

// Returns an item reset by InitFileItem, the baseline against which each case below is set and
// compared.
TFileItem NewItem()
{
    TFileItem item;
    InitFileItem(item);
    return item;
}

TEST(TagDataText, Written)
{
    struct Case
    {
        const char *name;
        std::function<void(TFileItem &)> setup;
        bool marks;
        const char *text;
    };
    // Each value is written in tenths under a two-letter code: Volume 80 gives TV800, InStart 1.5
    // gives IS15, and Mix -5 gives OM-50. Values left at their defaults are not written, so a
    // fresh item gives just DATA.
    const Case cases[] = {
        {"nothing to store", [](TFileItem &) {}, false, "DATA"},
        {"volume, fade start, negative mix",
         [](TFileItem &f) {
             f.Settings.Volume = 80;
             f.Settings.InStart = 1.5f;
             f.Settings.Mix = -5;
         },
         false, "DATA TV800 IS15 OM-50"},
        {"tenths cut toward zero, a tenth held just below itself kept",
         [](TFileItem &f) {
             f.Settings.InStart = 0.7f; // 0.699999988
             f.Settings.InLength = -0.7f;
             f.Settings.InVolume = 1.55f;
             // -1.99 gives OS-19: the tenths are cut toward zero rather than rounded to -20.
             f.Settings.OutStart = -1.99f;
             // 12345.6 becomes OL123456, with no limit short of the integer's range.
             f.Settings.OutLength = 12345.6f;
         },
         false, "DATA IS7 IL-7 IV15 OS-19 OL123456"},
        {"every code in order",
         [](TFileItem &f) {
             TFileSettings &s = f.Settings;
             // A volume of 0 differs from the default, so it is written as TV0.
             s.Volume = 0;
             s.InStart = 1, s.InLength = 2, s.InVolume = 3, s.OutStart = 4, s.OutLength = 5;
             s.OutVolume = 6, s.Mix = 7, s.StopLength = 8, s.StopVolume = 9, s.StopMix = 10;
             // The codes AS, AV and AD appear only because AutoFade is on.
             s.AutoFade = true, s.AFadeStart = 11, s.AFadeVolume = 12, s.AFadeDelay = 13;
         },
         false, "DATA TV0 IS10 IL20 IV30 OS40 OL50 OV60 OM70 SL80 SV90 SM100 AS110 AV120 AD130"},
        {"auto fade values only with auto fade on",
         [](TFileItem &f) { f.Settings.AFadeStart = 11; }, false, "DATA"},
        {"marks", [](TFileItem &f) { f.Intro = 2.25f, f.Outro = 3; }, true, "DATA IT22 OT30"},
        {"marks ignore settings", [](TFileItem &f) { f.Settings.Volume = 50; }, true, "DATA"},
        {"huge values stay within the integer", [](TFileItem &f) { f.Settings.Mix = 1e30f; },
         false, "DATA OM2147483647"},
    };
    // With marks set, only IT and OT are written, so 2.25 gives IT22 and 3 gives OT30, and
    // settings are ignored. A Mix of 1e30 is held at 2147483647, the largest 32-bit int.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFileItem item = NewItem();
        c.setup(item);
        EXPECT_EQ(TagDataText(item, c.marks), QString::fromLatin1(c.text));
    }
}

TEST(TagDataText, Read)
{
    TFileItem item = NewItem();
    item.Settings.OutLength = 9;
    item.Intro = 4;
    // Applying a text resets every setting first, so OutLength 9 drops to 0, and it turns
    // UseFileSettings on.
    ASSERT_TRUE(ApplyTagDataText(u"DATA TV800 IS15 OM-50", item, false));
    EXPECT_EQ(item.Settings.Volume, 80.0f);
    EXPECT_EQ(item.Settings.InStart, 1.5f);
    EXPECT_EQ(item.Settings.Mix, -5.0f);
    EXPECT_EQ(item.Settings.OutLength, 0.0f); // the text replaces all settings
    EXPECT_TRUE(item.Settings.UseFileSettings);
    EXPECT_FALSE(item.Settings.AutoFade);
    EXPECT_EQ(item.Intro, 4.0f); // marks are another text
    // A Time of 30 / 86400, that is 30 seconds as a fraction of a day; for this item,
    // ClampFileSettings lifts the negative Mix to 0.
    item.Time = 30.0 / 86400;
    ClampFileSettings(item);
    EXPECT_EQ(item.Settings.Mix, 0.0f);

    // Codes are case-sensitive; malformed tokens are skipped, the rest is read.
    TFileItem lower = NewItem();
    // IL20 and AS150 are read, and AS also turns AutoFade on. IS, IS1x and OSabc lack a clean
    // number, XX5 is unknown, IT50 is a mark code ignored when marks is false, and the trailing
    // DATA is skipped.
    ASSERT_TRUE(ApplyTagDataText(u"DATA tv800  IS IS1x OSabc IL20 XX5 AS150 IT50 DATA", lower, false));
    EXPECT_EQ(lower.Settings.Volume, 100.0f);
    EXPECT_EQ(lower.Settings.InStart, 0.0f);
    EXPECT_EQ(lower.Settings.OutStart, 0.0f);
    EXPECT_EQ(lower.Settings.InLength, 2.0f);
    EXPECT_EQ(lower.Settings.AFadeStart, 15.0f);
    EXPECT_TRUE(lower.Settings.AutoFade);
    EXPECT_EQ(lower.Intro, 0.0f);

    TFileItem marks = NewItem();
    marks.Intro = 9;
    marks.Outro = 9;
    // In marks mode the marks are reset first, so Intro 9 becomes 0. OT-15 sets Outro to -1.5, and
    // TV10 is ignored, leaving Volume at 100.
    ASSERT_TRUE(ApplyTagDataText(u"DATA OT-15 TV10", marks, true));
    EXPECT_EQ(marks.Intro, 0.0f);
    EXPECT_EQ(marks.Outro, -1.5f);
    EXPECT_EQ(marks.Settings.Volume, 100.0f);

    // A text that does not begin with DATA followed by a space is refused, and the item is left
    // exactly as it was.
    for (QStringView text : {u"", u"Great song!", u"data TV800", u" DATA TV800", u"DATATV800"}) {
        SCOPED_TRACE(text.toString().toStdString());
        TFileItem same = NewItem();
        same.Settings.InStart = 3;
        EXPECT_FALSE(ApplyTagDataText(text, same, false));
        EXPECT_EQ(same, [] { TFileItem f = NewItem(); f.Settings.InStart = 3; return f; }());
    }

    // Every whole number of tenths survives a write and read unchanged.
    for (int n = -3000; n <= 3000; ++n) {
        TFileItem tenths = NewItem();
        // 6001 values run from -300.0 to 300.0, and each must come back as the same float, not one
        // tenth off.
        tenths.Settings.InStart = float(n / 10.0);
        const QString text = TagDataText(tenths, false);
        ASSERT_TRUE(ApplyTagDataText(text, tenths, false));
        ASSERT_EQ(tenths.Settings.InStart, float(n / 10.0)) << text.toStdString();
    }
}

// Settings, marks and information land in the frames an independent reader expects,
// as single-byte Windows-1251 text in an ID3v2.3 tag, and the audio stays as it was.
TEST_F(Mp3TagsTest, WrittenFramesAsOtherReadersSeeThem)
{
    TFileItem item = NewItem();
    item.Settings.Volume = 80;
    item.Settings.InStart = 1.5f;
    item.Intro = 2;
    item.Outro = 3.5f;
    item.Song = Str("Песня о весне  ");
    item.Artist = Str("Исполнитель");
    item.Album = Str("Альбом");
    item.Year = QStringLiteral("1999");
    item.Style = Str("Эстрада");
    QString error;
    // Settings and marks are written in separate calls, then the information, all into the same
    // tag.
    ASSERT_TRUE(WriteTagSettings(file, item, false, &error)) << error.toStdString();
    ASSERT_TRUE(WriteTagSettings(file, item, true, &error)) << error.toStdString();
    ASSERT_TRUE(WriteTagInfo(file, item, &error)) << error.toStdString();

    // A COMM frame with language eng and an empty description holds the settings, and TCOP holds
    // the marks. Every frame has encoding 0, and the title loses its trailing spaces.
    const QStringList expected = {
        QStringLiteral("version 3"),
        QStringLiteral("COMM 0 eng '' ") + Hex(QStringLiteral("DATA TV800 IS15")),
        QStringLiteral("TALB 0 ") + Hex(item.Album),
        QStringLiteral("TCON 0 ") + Hex(item.Style),
        QStringLiteral("TCOP 0 ") + Hex(QStringLiteral("DATA IT20 OT35")),
        QStringLiteral("TIT2 0 ") + Hex(item.Song.trimmed()),
        QStringLiteral("TPE1 0 ") + Hex(item.Artist),
        QStringLiteral("TYER 0 ") + Hex(item.Year),
    };
    EXPECT_EQ(Dump(), expected);
    // The audio after the tag must match the fixture's audio byte for byte.
    EXPECT_EQ(AudioOf(test::FileBytes(file)), AudioOf(s_bytes));

    TFileItem back = NewItem();
    EXPECT_TRUE(ReadTagSettings(file, back, false));
    EXPECT_TRUE(ReadTagSettings(file, back, true));
    EXPECT_TRUE(ReadTagInfo(file, back));
    EXPECT_EQ(back.Settings.Volume, 80.0f);
    EXPECT_EQ(back.Settings.InStart, 1.5f);
    EXPECT_TRUE(back.Settings.UseFileSettings);
    EXPECT_EQ(back.Intro, 2.0f);
    EXPECT_EQ(back.Outro, 3.5f);
    EXPECT_EQ(back.Song, item.Song.trimmed());
    EXPECT_EQ(back.Artist, item.Artist);
    EXPECT_EQ(back.Album, item.Album);
    EXPECT_EQ(back.Year, item.Year);
    EXPECT_EQ(back.Style, item.Style);
    EXPECT_TRUE(HasTagInfo(file));
    // The artist and the title are joined with " - ".
    EXPECT_EQ(TagArtistTitle(file), Str("Исполнитель - Песня о весне"));
}

TEST_F(Mp3TagsTest, SettingsPresenceAndClearing)
{
    EXPECT_FALSE(HasTagSettings(file, false));
    // Even a fresh item writes a settings comment, reading just DATA, so the settings are then
    // present.
    ASSERT_TRUE(WriteTagSettings(file, NewItem(), false));
    EXPECT_TRUE(HasTagSettings(file, false));
    EXPECT_FALSE(HasTagSettings(file, true));
    EXPECT_TRUE(Dump().contains(QStringLiteral("COMM 0 eng '' ") + Hex(QStringLiteral("DATA"))));

    TFileItem item = NewItem();
    item.Intro = 1;
    ASSERT_TRUE(WriteTagSettings(file, item, true));
    // Clearing the settings removes only that comment, so the marks frame stays.
    ASSERT_TRUE(ClearTagSettings(file, false));
    EXPECT_FALSE(HasTagSettings(file, false));
    EXPECT_TRUE(HasTagSettings(file, true));
    TFileItem keep = NewItem();
    keep.Settings.InStart = 3;
    // With no settings to read, the call returns false and the item keeps its InStart of 3.
    EXPECT_FALSE(ReadTagSettings(file, keep, false));
    EXPECT_EQ(keep.Settings.InStart, 3.0f);
    ASSERT_TRUE(ClearTagSettings(file, true));
    EXPECT_FALSE(HasTagSettings(file, true));
    EXPECT_EQ(AudioOf(test::FileBytes(file)), AudioOf(s_bytes));
}

// A comment of another program (with a description) survives; the settings
// comment is found among others.
TEST_F(Mp3TagsTest, OtherCommentsAreKept)
{
    // Another program writes, in ID3v2.3, a UTF-16 comment with a description and a UTF-16 title.
    RunTool(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, mutagen.id3 as m\n"
                        "t = m.ID3()\n"
                        "t.add(m.COMM(encoding=1, lang='eng', desc='iTunNORM', text=['x']))\n"
                        "t.add(m.TIT2(encoding=1, text=['\u0421\u043e\u043d']))\n"
                        "t.save(sys.argv[1], v2_version=3)\n"),
         file});
    TFileItem item = NewItem();
    item.Settings.Mix = 2;
    ASSERT_TRUE(WriteTagSettings(file, item, false));
    const QStringList frames = Dump();
    // The foreign comment is kept as it was; 78 is the hex of its text, x.
    EXPECT_TRUE(frames.contains(QStringLiteral("COMM 1 eng 'iTunNORM' 78")));
    // The settings go into a separate comment with an empty description.
    EXPECT_TRUE(frames.contains(QStringLiteral("COMM 0 eng '' ") + Hex(QStringLiteral("DATA OM20"))));
    TFileItem back = NewItem();
    EXPECT_TRUE(ReadTagSettings(file, back, false));
    EXPECT_EQ(back.Settings.Mix, 2.0f);
    // A Unicode frame written by another program reads as its text.
    ASSERT_TRUE(ReadTagInfo(file, back));
    EXPECT_EQ(back.Song, Str("Сон"));
}

TEST_F(Mp3TagsTest, Id3v1IsTheFallbackAndIsRemovedByClearing)
{
    // Appends an ID3v1 tag to the fixture, which has no ID3v2 tag.
    ASSERT_TRUE(WriteBytes(file, s_bytes + Id3v1(Str("Старая песня"), Str("Певец"), QStringLiteral("1987"))));
    TFileItem item = NewItem();
    item.Album = QStringLiteral("stale");
    // The ID3v1 fields replace the item's information, so the stale album becomes empty.
    ASSERT_TRUE(ReadTagInfo(file, item));
    EXPECT_EQ(item.Song, Str("Старая песня"));
    EXPECT_EQ(item.Artist, Str("Певец"));
    EXPECT_TRUE(item.Album.isEmpty());
    EXPECT_EQ(item.Year, u"1987");
    EXPECT_EQ(item.Style, u"Rock");
    EXPECT_TRUE(HasTagInfo(file));
    EXPECT_EQ(TagArtistTitle(file), Str("Певец - Старая песня"));

    // Settings written into the new ID3v2 tag leave the ID3v1 tag alone.
    ASSERT_TRUE(WriteTagSettings(file, item, false));
    // The last 128 bytes are still the ID3v1 tag.
    EXPECT_TRUE(test::FileBytes(file).right(128).startsWith("TAG"));
    EXPECT_EQ(TagArtistTitle(file), Str("Певец - Старая песня"));

    QString error;
    // Clearing the information removes the ID3v1 tag as well.
    ASSERT_TRUE(ClearTagInfo(file, &error)) << error.toStdString();
    EXPECT_FALSE(test::FileBytes(file).right(128).startsWith("TAG"));
    EXPECT_FALSE(HasTagInfo(file));
    EXPECT_TRUE(TagArtistTitle(file).isEmpty());
    EXPECT_TRUE(HasTagSettings(file, false)); // the settings are not tag information
    // The read still succeeds when there is no information, and it empties the fields.
    EXPECT_TRUE(ReadTagInfo(file, item));
    EXPECT_TRUE(item.Song.isEmpty());
    EXPECT_TRUE(item.Artist.isEmpty());
    // Once the ID3v2 tag is skipped, what remains is exactly the fixture's bytes, so the ID3v1 tag
    // was cut off cleanly.
    EXPECT_EQ(AudioOf(test::FileBytes(file)), s_bytes);
}

TEST_F(Mp3TagsTest, FailedWritesLeaveTheFileAsItWas)
{
    TFileItem item = NewItem();
    item.Artist = QStringLiteral("A");
    ASSERT_TRUE(WriteTagInfo(file, item));
    const QByteArray before = test::FileBytes(file);
    item.Artist = QStringLiteral("B");

    // The first rename fails, so the staged copy never replaces the file.
    SetAtomicWriteFault(AtomicFault::Rename, 1);
    QString error;
    EXPECT_FALSE(WriteTagInfo(file, item, &error));
    SetAtomicWriteFault(AtomicFault::Rename, 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::FileBytes(file), before);
    // Only the MP3 remains in the directory: the staged copy was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
    error.clear();
    // Writing to a missing file fails with its name in the error and does not create it.
    EXPECT_FALSE(WriteTagSettings(gone, item, false, &error));
    EXPECT_TRUE(error.contains(u"gone.mp3")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(gone));
}

// A tag written through a symbolic link (or a chain of them) lands in the file the
// link names; the link stays a link. A link to nothing is refused and stays as it is.
TEST_F(Mp3TagsTest, LinksAreFollowed)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("links")));
    const QString link = dir.filePath(QStringLiteral("links/Spot.mp3"));
    const QString chain = dir.filePath(QStringLiteral("links/Again.mp3"));
    // links/Spot.mp3 points to the test file, and links/Again.mp3 points to that link, making a
    // chain of two.
    ASSERT_TRUE(QFile::link(QStringLiteral("../Spot.MP3"), link));
    ASSERT_TRUE(QFile::link(QStringLiteral("Spot.mp3"), chain));

    TFileItem item = NewItem();
    item.Settings.Volume = 80;
    item.Artist = Str("Исполнитель");
    QString error;
    ASSERT_TRUE(WriteTagSettings(link, item, false, &error)) << error.toStdString();
    ASSERT_TRUE(WriteTagInfo(chain, item, &error)) << error.toStdString();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The link still resolves to the real file, so the write went through it and did not replace
    // it.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    // Both links count as files here, so a third entry would be a tagged copy.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("links"))).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no tagged copy beside the links";
    const QStringList frames = Dump(file);
    EXPECT_TRUE(frames.contains(QStringLiteral("COMM 0 eng '' ") + Hex(QStringLiteral("DATA TV800"))));
    EXPECT_TRUE(frames.contains(QStringLiteral("TPE1 0 ") + Hex(item.Artist)));
    EXPECT_EQ(AudioOf(test::FileBytes(file)), AudioOf(s_bytes));
    // No title was set, so the joined text is the artist followed by " - ".
    EXPECT_EQ(TagArtistTitle(link), item.Artist + QStringLiteral(" - "));

    const QString dangling = dir.filePath(QStringLiteral("links/Gone.mp3"));
    // This link points to a file that does not exist.
    ASSERT_TRUE(QFile::link(QStringLiteral("../nothing.mp3"), dangling));
    error.clear();
    EXPECT_FALSE(WriteTagSettings(dangling, item, false, &error));
    EXPECT_TRUE(error.contains(u"Gone.mp3")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    // The refused write does not create the file the link names.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nothing.mp3"))));
}

// A file too large for the tag library's 32-bit sizes is refused at once, not
// cut: a sparse file of 4 GiB and a little keeps its size and its bytes.
TEST_F(Mp3TagsTest, HugeFilesAreRefusedWhole)
{
    // 4 GiB plus 4096 bytes, which is past what 32-bit sizes can hold.
    const qint64 huge = (qint64(4) << 30) + 4096;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Growing the file leaves a sparse tail after the fixture's bytes. If the file system
        // cannot do that, the test is skipped.
        if (!f.resize(huge))
            GTEST_SKIP() << "no room for a sparse file of 4 GiB here";
    }
    QElapsedTimer clock;
    clock.start();
    TFileItem item = NewItem();
    item.Artist = QStringLiteral("X");
    QString error;
    EXPECT_FALSE(WriteTagSettings(file, item, false, &error));
    // The error carries the message that the file is too large.
    EXPECT_TRUE(error.contains(u"слишком велик")) << error.toStdString();
    EXPECT_FALSE(WriteTagInfo(file, item));
    EXPECT_FALSE(ClearTagInfo(file));
    EXPECT_FALSE(ClearTagSettings(file, true));
    // The calls are given twenty seconds: refusing must not read through 4 GiB.
    EXPECT_LT(clock.elapsed(), 20000) << "refused without reading the file";
    EXPECT_EQ(QFileInfo(file).size(), huge);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The head of the file is still the fixture, so nothing was cut or rewritten.
    EXPECT_EQ(f.read(s_bytes.size()), s_bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(Mp3TagsTest, OtherFilesAreLeftAlone)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // a.wav holds MP3 bytes under another extension. The others have the .mp3 extension but hold
    // text, nothing, or a tag header that does not fit the bytes after it.
    const Case cases[] = {
        {"a.wav", s_bytes},
        {"text.mp3", QByteArray("just some text, not audio\r\n").repeated(50)},
        {"empty.mp3", QByteArray()},
        {"broken.mp3", QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + QByteArray(300, '\xff')},
        {"truncated.mp3", s_bytes.left(700).prepend(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x30TIT2\x00\x00\x7f\xff", 18))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        TFileItem item = NewItem();
        item.Artist = QStringLiteral("X");
        QString error;
        const bool wrote = WriteTagSettings(path, item, false, &error);
        // A refused write must say why.
        if (!wrote) {
            EXPECT_FALSE(error.isEmpty());
        }
        // truncated.mp3 may be either written or refused. Every other case must be refused and
        // left byte for byte.
        if (QByteArrayView(c.name) != "truncated.mp3") {
            EXPECT_FALSE(wrote);
            EXPECT_EQ(test::FileBytes(path), c.bytes);
        }
        // The same holds for the information: the write may succeed only for truncated.mp3.
        EXPECT_FALSE(WriteTagInfo(path, item) && QByteArrayView(c.name) != "truncated.mp3");
        // These read calls carry no expectations: they only have to return on such files.
        HasTagSettings(path, false);
        HasTagInfo(path);
        TagArtistTitle(path);
        ReadTagSettings(path, item, true);
        ReadTagInfo(path, item);
    }
    TFileItem wav = NewItem();
    wav.Artist = QStringLiteral("X");
    // A .wav file is not read, and the item's artist stays as it was.
    EXPECT_FALSE(ReadTagInfo(dir.filePath(QStringLiteral("a.wav")), wav));
    EXPECT_EQ(wav.Artist, u"X");
}

} // namespace
