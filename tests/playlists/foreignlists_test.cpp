// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/foreignlists.h"
#include "listenv.h"
#include "playlists/listhtml.h"
#include "playlists/playlist.h"
#include "playlists/prolist.h"
#include "playlists/refreshtimes.h"

#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace spotrel;
using namespace spotrel::test;

namespace {

// A short silent WAV made by sox, so that players and the play time see real audio.
void MakeWav(const QString &path, double seconds)
{
    // Creates the parent folder first, because the test lists place WAVs in subfolders of the
    // temporary directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess sox;
    // Uses sox's null input (-n) to produce silence at 8000 Hz, mono, 16-bit, and "trim 0 seconds"
    // cuts it to the requested length, so 0.3 gives a file of about 0.3 seconds.
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"),
                                      QStringLiteral("8000"), QStringLiteral("-c"),
                                      QStringLiteral("1"), QStringLiteral("-b"),
                                      QStringLiteral("16"), path, QStringLiteral("trim"),
                                      QStringLiteral("0"), QString::number(seconds)});
    // The fatal assertions here end only this helper and not the calling test, so a failed sox run
    // shows up as this failure and then as the later checks that need the file.
    ASSERT_TRUE(sox.waitForFinished(30'000));
    ASSERT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
}

// Titles without touching files: the name after the last separator.
QString NameTitle(const QString &path)
{
    // Only '/' is treated as a separator, so "/x/sub/y.mp3" gives "T:y.mp3". The "T:" prefix lets
    // the expectations tell a title produced by this callback from one read out of the list
    // itself.
    return QStringLiteral("T:") + path.section(u'/', -1);
}

// Stands in for the user: it records every question it is asked and returns one fixed answer, so a
// test can check both whether a question came up and what the code did with the reply.
class RecordingInteraction : public TUserInteraction
{
public:
    explicit RecordingInteraction(int answer) : m_answer(answer) {}
    // Every question is expected to be a Yes/No question. Any other kind or button set fails the
    // current test but still returns the stored answer.
    int Ask(const QString &text, TMessageKind kind, int buttons) override
    {
        questions << text;
        EXPECT_EQ(kind, TMessageKind::Question);
        EXPECT_EQ(buttons, mbYes | mbNo);
        return m_answer;
    }
    void Inform(const QString &, TMessageKind) override {}
    // Returns no progress object, so the code under test runs here without any progress display.
    std::unique_ptr<TProgress> StartProgress(bool, bool) override { return nullptr; }
    // The texts in the order they were asked. Tests check its size to tell whether a question was
    // asked at all.
    QStringList questions;

private:
    // One of mrYes, mrNo or mrCancel in the cases below. The same value is returned for every Ask
    // on this instance.
    int m_answer;
};

// Each test gets its own fresh temporary directory, so files written by one test never reach
// another.
class ForeignListTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The path is cleaned so that it compares equal to paths that the parsers resolve and tidy
    // themselves.
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }
};

} // namespace

// ---------------------------------------------------------------- M3U

TEST_F(ForeignListTest, M3UWrittenLayoutReadsBackToTheSameEntries)
{
    const QString list = path(QStringLiteral("lists/day.m3u"));
    QDir().mkpath(path(QStringLiteral("lists")));
    // The entries cover a Cyrillic title that must survive cp1251, a title holding CRLF, a
    // 200-character title and a file outside the list's folder that needs "..".
    TFileArray entries = {
        Entry(path(QStringLiteral("lists/a.mp3")), U("Один, два"), 29.6),
        Entry(path(QStringLiteral("lists/sub/b.wav")), QStringLiteral("Line\r\nbreak"), 61.4),
        Entry(path(QStringLiteral("music/c.mp3")), QString(200, u't'), 3600),
    };
    // A text-only entry, with an empty Path and a TxtFile. It sits at index 1 so the test also
    // checks that the M3U writer leaves it out.
    TFileItem text = Entry({}, QStringLiteral("text only"));
    text.TxtFile = path(QStringLiteral("lists/read.txt"));
    entries.insert(1, text);

    QString error;
    ASSERT_TRUE(WriteM3U(list, entries, &error)) << error.toStdString();
    // Lengths are rounded to whole seconds (29.6 to 30, 61.4 to 61), the CRLF in a title becomes
    // two spaces, and paths are stored relative to the list's folder with native separators. The
    // long title is still written in full.
    EXPECT_EQ(FileBytes(list), Cp1251Lines({
                                   QStringLiteral("#EXTM3U"),
                                   U("#EXTINF:30,Один, два"),
                                   QStringLiteral("a.mp3"),
                                   QStringLiteral("#EXTINF:61,Line  break"),
                                   QDir::toNativeSeparators(QStringLiteral("sub/b.wav")),
                                   QStringLiteral("#EXTINF:3600,") + QString(200, u't'),
                                   QDir::toNativeSeparators(QStringLiteral("../music/c.mp3")),
                               }));

    TFileItem listEntry = Entry(list);
    TFileArray back;
    ASSERT_TRUE(ReadForeignList(listEntry, back, &error)) << error.toStdString();
    // Three entries, because the text-only entry was never written.
    ASSERT_EQ(back.size(), 3);
    // Reading back cuts the 200-character title to kFileTitleMax, which the writer did not do.
    const QStringList titles = {U("Один, два"), QStringLiteral("Line  break"),
                                QString(kFileTitleMax, u't')};
    const int seconds[] = {30, 61, 3600};
    // After the insert, the text entry is at index 1, so the audio entries are 0, 2 and 3.
    const TFileItem *audio[] = {&entries[0], &entries[2], &entries[3]};
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].Path, audio[i]->Path);
        EXPECT_EQ(back[i].Title, titles[i]);
        // FromSeconds turns whole seconds into the Time unit. Later tests multiply Time by 86400
        // to get seconds back, so 30 seconds is stored as 30/86400.
        EXPECT_DOUBLE_EQ(back[i].Time, FromSeconds(seconds[i]));
    }
}

TEST_F(ForeignListTest, M3UNamesThatReadersWouldMistakeStillReadBack)
{
    // A name beginning with "#" reads as a comment, one beginning with a blank is
    // trimmed, "c:…" looks like a drive, and the list's own folder has no relative form.
    const QString list = path(QStringLiteral("l/x.m3u"));
    QDir().mkpath(path(QStringLiteral("l")));
    TFileArray entries;
    // The last "name" is the list's own folder, which has no file name relative to the list.
    for (const char *name : {"l/#1 hit.mp3", "l/ lead.mp3", "l/c:name.mp3", "l/trail.mp3 ", "l"})
        entries << Entry(path(U(name)), QStringLiteral("t"), 1);
    ASSERT_TRUE(WriteM3U(list, entries));
    const QByteArray bytes = FileBytes(list);
    // A name starting with "#" is written with a "./" prefix so that a reader does not take it for
    // a comment or directive.
    EXPECT_TRUE(bytes.contains("\r\n./#1 hit.mp3\r\n")) << bytes.toStdString();
    TFileArray back;
    ASSERT_TRUE(ReadForeignList(Entry(list), back));
    // All five odd paths, including the trailing blank and the folder, must come back exactly as
    // written.
    ASSERT_EQ(back.size(), entries.size());
    for (qsizetype i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i].Path, entries[i].Path);
}

TEST_F(ForeignListTest, MpvPlaysTheWrittenM3UInTheSameOrder)
{
    // A missing mpv fails the test instead of skipping it.
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
        GTEST_FAIL() << "mpv is installed by scripts/setup";
    // The third file lies outside the list's folder, so it is stored with "..". The second file's
    // folder has a space in its name.
    const QStringList names = {QStringLiteral("lists/first.wav"),
                               QStringLiteral("lists/sub dir/second.wav"),
                               QStringLiteral("other/third.wav")};
    TFileArray entries;
    for (const QString &n : names) {
        MakeWav(path(n), 0.3);
        entries << Entry(path(n), QStringLiteral("Title of ") + QFileInfo(n).baseName(), 0.3);
    }
    const QString list = path(QStringLiteral("lists/out.m3u"));
    ASSERT_TRUE(WriteM3U(list, entries));

    // The null outputs keep mpv away from any sound or video device; the message
    // printed as each entry starts shows what it parsed from the list.
    QProcess mpv;
    // Loading no config, no scripts and no ytdl keeps user settings out of the result. --end=0.01
    // makes each entry stop almost at once, and --idle=no lets mpv exit after the last one.
    mpv.start(QStringLiteral("mpv"),
              {QStringLiteral("--no-config"), QStringLiteral("--load-scripts=no"),
               QStringLiteral("--ytdl=no"), QStringLiteral("--idle=no"),
               QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
               QStringLiteral("--end=0.01"),
               QStringLiteral("--term-playing-msg=ENTRY ${playlist-pos}|${path}|${media-title}"),
               QStringLiteral("--playlist=") + list});
    ASSERT_TRUE(mpv.waitForFinished(60'000));
    QStringList seen;
    // Keeps only the "ENTRY " lines and drops their six-character prefix, leaving
    // "position|path|title".
    for (const QByteArray &line : mpv.readAllStandardOutput().split('\n'))
        if (line.startsWith("ENTRY ")) {
            // mpv joins the list's folder and the stored path without tidying "..".
            QStringList parts = QString::fromUtf8(line.mid(6)).split(u'|');
            if (parts.size() > 1)
                parts[1] = QDir::cleanPath(parts[1]);
            seen << parts.join(u'|');
        }
    QStringList expected;
    for (qsizetype i = 0; i < names.size(); ++i)
        expected << QStringLiteral("%1|%2|%3").arg(i).arg(path(names[i]), entries[i].Title);
    EXPECT_EQ(seen.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(ForeignListTest, M3UHandWrittenCases)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<const char *> paths; // relative to the list's folder
        std::vector<const char *> titles;
        // The expected length in whole seconds, with 0 wherever the list gives no usable length.
        std::vector<int> seconds;
    };
    // The cases show that -1, non-numeric and oversized lengths all give 0. An #EXTINF applies
    // only to the next path, and other directives between them do not cancel it. Without a comma
    // the title is empty but the length is kept. A UTF-8 mark switches decoding to UTF-8;
    // otherwise bytes are read as cp1251, and the cp1251 byte must give the same character as the
    // UTF-8 case.
    const QList<Case> cases = {
        {"only comments", "#EXTM3U\r\n# comment\r\n#EXTINF:5,orphan\r\n\r\n", {}, {}, {}},
        {"empty file", "", {}, {}, {}},
        {"length not a number keeps the title", "#EXTINF:abc,Title\r\nx.mp3\r\n",
         {"x.mp3"}, {"Title"}, {0}},
        {"unknown length -1", "#EXTINF:-1,Stream\r\nx.mp3\r\n", {"x.mp3"}, {"Stream"}, {0}},
        {"absurd length", "#EXTINF:99999999999999999999,Big\r\nx.mp3\r\n", {"x.mp3"},
         {"Big"}, {0}},
        {"no extinf: title from the file", "sub\\y.mp3\r\n", {"sub/y.mp3"}, {"T:y.mp3"}, {0}},
        {"extinf only for the next file", "#EXTINF:5,A\r\na.mp3\r\nb.mp3\r\n",
         {"a.mp3", "b.mp3"}, {"A", "T:b.mp3"}, {5, 0}},
        {"directive between extinf and file", "#EXTINF:7,G\r\n#EXTGRP:news\r\ng.mp3\r\n",
         {"g.mp3"}, {"G"}, {7}},
        {"no comma: no title", "#EXTINF:12\r\nn.mp3\r\n", {"n.mp3"}, {""}, {12}},
        {"lower-case header, blank lines, lone LF", "#extm3u\n\n  c.mp3  \n\r\n", {"c.mp3"},
         {"T:c.mp3"}, {0}},
        {"utf-8 mark", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,\xD0\xAF\r\nu.mp3\r\n", {"u.mp3"},
         {"\xD0\xAF"}, {1}},
        {"cp1251 title", "#EXTINF:2,\xDF\r\nw.mp3", {"w.mp3"}, {"\xD0\xAF"}, {2}},
        {"parent folder", "#EXTINF:3,P\r\n..\\up.mp3\r\n", {"../up.mp3"}, {"P"}, {3}},
    };
    const QString list = path(QStringLiteral("lists/x.m3u"));
    // The prototype has its own title and length. The expectations show that parsed entries do not
    // take either: titles come from #EXTINF or NameTitle, and lengths default to 0.
    TFileItem proto = Entry(list, QStringLiteral("the list"), 99);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFileArray got = ParseM3U(c.bytes, list, proto, NameTitle);
        ASSERT_EQ(size_t(got.size()), c.paths.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Path, QDir::cleanPath(path(QStringLiteral("lists/")) + u'/' + U(c.paths[i])));
            EXPECT_EQ(got[i].Title, U(c.titles[i]));
            EXPECT_DOUBLE_EQ(got[i].Time, FromSeconds(c.seconds[i]));
        }
    }
}

TEST_F(ForeignListTest, ForeignEntriesInheritTheListEntryAndKeepUrls)
{
    const QString list = path(QStringLiteral("x.m3u"));
    TFileItem proto = Entry(list, QStringLiteral("list"), 50);
    // These prototype fields are expected to be copied unchanged into every parsed entry.
    proto.FilePropType = QStringLiteral("Soft");
    proto.PlayListType = 4;
    proto.Settings.Mix = 2.5f;
    // A URL is kept as it is, an absolute path stays absolute, and a file URL becomes a local path
    // with "%20" decoded to a space.
    const TFileArray got = ParseM3U("http://radio.example/stream\r\n/abs/z.mp3\r\n"
                                    "file:///music/f%20g.mp3\r\n",
                                    list, proto, NameTitle);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].Path, QStringLiteral("http://radio.example/stream"));
    EXPECT_EQ(got[1].Path, QStringLiteral("/abs/z.mp3"));
    EXPECT_EQ(got[2].Path, QStringLiteral("/music/f g.mp3"));
    for (const TFileItem &e : got) {
        EXPECT_EQ(e.FilePropType, QStringLiteral("Soft"));
        EXPECT_EQ(e.PlayListType, 4);
        EXPECT_EQ(e.Settings.Mix, 2.5f);
        // The length is 0 even though the prototype has 50, because the list gives no lengths.
        EXPECT_EQ(e.Time, 0.0);
    }
}

// ---------------------------------------------------------------- PLS

TEST_F(ForeignListTest, PlsHandWrittenCases)
{
    // The expected result for the 300-character title after it is cut to kFileTitleMax.
    const std::string longTitle(kFileTitleMax, 'x');
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<const char *> paths;
        std::vector<const char *> titles;
        std::vector<int> seconds;
    };
    // The cases show that entries follow the order of their File lines, not their numbers (File7
    // before File3). NumberOfEntries is ignored. A Title or Length seen before its File is
    // dropped, while one seen after is matched by number. An unnumbered Title goes to the last
    // file. Empty names are skipped and blanks are trimmed. Lower- or upper-case keys are not
    // recognised.
    const QList<Case> cases = {
        {"usual layout",
         "[playlist]\r\nFile1=a.mp3\r\nTitle1=A\r\nLength1=10\r\nFile2=b.mp3\r\nTitle2=B\r\n"
         "Length2=-1\r\nNumberOfEntries=2\r\nVersion=2\r\n",
         {"a.mp3", "b.mp3"}, {"A", "B"}, {10, 0}},
        {"holes and absurd count",
         "[playlist]\r\nNumberOfEntries=99999999999999\r\nFile7=a.mp3\r\nFile3=b.mp3\r\n"
         "Title3=B\r\n",
         {"a.mp3", "b.mp3"}, {"T:a.mp3", "B"}, {0, 0}},
        {"title before the first file is ignored",
         "[playlist]\r\nTitle1=Early\r\nLength1=5\r\nFile1=a.mp3\r\n", {"a.mp3"},
         {"T:a.mp3"}, {0}},
        {"files first, titles after, matched by number",
         "File1=a.mp3\r\nFile2=b.mp3\r\nTitle1=A\r\nTitle2=B\r\nLength1=1\r\nLength2=2\r\n",
         {"a.mp3", "b.mp3"}, {"A", "B"}, {1, 2}},
        {"unnumbered title goes to the last file", "File=a.mp3\r\nTitle=Last\r\n", {"a.mp3"},
         {"Last"}, {0}},
        {"file line without a name", "File1=\r\nFile2\r\nFile3= c.mp3 \r\n", {"c.mp3"},
         {"T:c.mp3"}, {0}},
        {"keys are case-sensitive", "file1=a.mp3\r\nFILE2=b.mp3\r\n", {}, {}, {}},
        {"long title is cut", "File1=a.mp3\r\nTitle1=" + QByteArray(300, 'x') + "\r\n",
         {"a.mp3"}, {longTitle.c_str()}, {0}},
    };
    const QString list = path(QStringLiteral("x.pls"));
    const TFileItem proto = Entry(list);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFileArray got = ParsePls(c.bytes, list, proto, NameTitle);
        ASSERT_EQ(size_t(got.size()), c.paths.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // Relative names resolve against the list's folder, which here is the temporary
            // directory itself.
            EXPECT_EQ(got[i].Path, path(U(c.paths[i])));
            EXPECT_EQ(got[i].Title, U(c.titles[i]));
            EXPECT_DOUBLE_EQ(got[i].Time, FromSeconds(c.seconds[i]));
        }
    }
}

TEST_F(ForeignListTest, ReadForeignListChoosesByExtension)
{
    PutBytes(path(QStringLiteral("a.PLS")), "File1=one.mp3\r\nTitle1=One\r\n");
    PutBytes(path(QStringLiteral("a.txt")), "one.mp3\r\n");
    // Starts with a stale entry to show that each call replaces the output instead of appending to
    // it.
    TFileArray got = {Entry(QStringLiteral("/stale.mp3"))};
    // The extension match ignores case, so "a.PLS" is read as PLS.
    EXPECT_TRUE(ReadForeignList(Entry(path(QStringLiteral("a.PLS"))), got));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].Title, QStringLiteral("One"));
    // An unrecognised extension and a missing file both count as success and give an empty result.
    EXPECT_TRUE(ReadForeignList(Entry(path(QStringLiteral("a.txt"))), got));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(ReadForeignList(Entry(path(QStringLiteral("missing.m3u"))), got));
    EXPECT_TRUE(got.isEmpty());
}

TEST(TitleFromFile, FileNameWithoutFolderAndExtension)
{
    EXPECT_EQ(TitleFromFile(QStringLiteral("/no/such/dir/Morning.Jingle.mp3")),
              QStringLiteral("Morning.Jingle"));
    // A backslash path also loses its folder, and a name without an extension is kept whole.
    EXPECT_EQ(TitleFromFile(QStringLiteral("c:\\audio\\bed")), QStringLiteral("bed"));
    // Only the last extension is dropped, as the earlier "Morning.Jingle" shows, and the result is
    // cut to kFileTitleMax characters.
    EXPECT_EQ(TitleFromFile(QStringLiteral("/x/") + QString(200, u'n') + QStringLiteral(".wav")),
              QString(kFileTitleMax, u'n'));
}

// ---------------------------------------------------------------- saving

TEST_F(ForeignListTest, SaveFileListByExtension)
{
    // Two text-only entries: an M3U cannot hold them, while a .pro keeps them.
    TFileItem t1 = Entry({}, QStringLiteral("one"));
    t1.TxtFile = path(QStringLiteral("1.txt"));
    TFileItem t2 = t1;
    t2.TxtFile = path(QStringLiteral("2.rtf"));
    const TFileArray texts = {t1, t2};

    EXPECT_TRUE(SaveFileList(path(QStringLiteral("t.M3U")), texts));
    // An M3U made only of text entries still gets its header line and nothing else.
    EXPECT_EQ(FileBytes(path(QStringLiteral("t.M3U"))), QByteArray("#EXTM3U\r\n"));

    EXPECT_TRUE(SaveFileList(path(QStringLiteral("t.Pro")), texts));
    TProListRec rec;
    // The extension match ignores case here too, and each TxtFile comes back from the .pro.
    EXPECT_TRUE(ReadProList(path(QStringLiteral("t.Pro")), rec, PlainFadeTypes()));
    EXPECT_TRUE(rec.Description.isEmpty());
    ASSERT_EQ(rec.Files.size(), 2);
    EXPECT_EQ(rec.Files[1].TxtFile, t2.TxtFile);

    QString error;
    // An extension with no writer fails with a message and creates no file.
    EXPECT_FALSE(SaveFileList(path(QStringLiteral("t.txt")), texts, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t.txt"))));

    // A path with a line break would turn into two entries, one outside the code
    // page into another file: refused, nothing written.
    for (const QString &name : {QStringLiteral("a\nb.mp3"), U("\xE2\x99\xAA.mp3")}) {
        // A valid first entry shows that one bad path refuses the whole list, not just that line.
        const TFileArray odd = {Entry(path(QStringLiteral("ok.mp3"))), Entry(path(name))};
        error.clear();
        EXPECT_FALSE(WriteM3U(path(QStringLiteral("odd.m3u")), odd, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("odd.m3u"))));
    }
}

// ---------------------------------------------------------------- HTML

TEST_F(ForeignListTest, HtmlPageLayoutWithEscapedTitles)
{
    TFileArray entries = {Entry(path(QStringLiteral("a.mp3")),
                                QStringLiteral("<script>alert('x')</script> & \"q\""), 75),
                          Entry(path(QStringLiteral("b.mp3")), U("Песня ♪"), 3725)};
    bool written = false;
    QString error;
    // The output goes to "page.htm" instead of "page.txt". The string "<b>" passed in place of the
    // total time is escaped in the page like any title.
    ASSERT_TRUE(ExportListHtml(path(QStringLiteral("page.txt")), entries, QStringLiteral("<b>"),
                               &written, &error))
        << error.toStdString();
    EXPECT_TRUE(written);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("page.txt"))));
    const QByteArray bytes = FileBytes(path(QStringLiteral("page.htm")));
    // "Number" is the entry count. Apostrophes become &#39;, and the character outside cp1251
    // becomes the numeric reference &#9834;. Lengths are formatted so that 75 s gives 01:15, and
    // 3725 s (one hour, two minutes, five seconds) gives 01:02:05, with hours shown only when
    // needed.
    EXPECT_EQ(bytes, Cp1251Lines({
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                       "<style><!--td { font-family: Arial; font-size: 10pt }--></style></head><body>"),
        QStringLiteral("<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr><td><b>Number:</b> 2<br><b>Time:</b> &lt;b&gt;</td></tr><tr><td bgcolor=\"#000000\"></td></tr></table><br>"),
        QStringLiteral("<div align=\"center\"><center> <table border=\"0\" width=\"90%\" cellspacing=\"1\" bgcolor=\"#808080\" cellpadding=\"2\">"),
        QStringLiteral("<tr><td width=\"50\" bgcolor=\"#E1E1E1\">1</td><td bgcolor=\"#E1E1E1\">&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</td><td width=\"100\" align=\"right\" bgcolor=\"#E1E1E1\">01:15</td></tr>"),
        U("<tr><td width=\"50\" bgcolor=\"#E1E1E1\">2</td><td bgcolor=\"#E1E1E1\">Песня &#9834;</td><td width=\"100\" align=\"right\" bgcolor=\"#E1E1E1\">01:02:05</td></tr>"),
        QStringLiteral("</center></div></table><br>"),
        QStringLiteral("<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr><td bgcolor=\"#000000\"></td></tr><tr><td><b>Spotrel</b></td></tr></table>"),
        QStringLiteral("</body></html>"),
    }));

    // An empty list succeeds but reports that nothing was written, and no page file appears.
    EXPECT_TRUE(ExportListHtml(path(QStringLiteral("empty")), {}, QStringLiteral("00:00"),
                               &written));
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("empty.htm"))));
    // A dot in a folder name is not taken as an extension, so ".htm" is appended to "list".
    EXPECT_EQ(ListHtmlFileName(QStringLiteral("/a.b/list")), QStringLiteral("/a.b/list.htm"));
}

// ---------------------------------------------------------------- adding files

TEST_F(ForeignListTest, AddFileToListByKindAndMode)
{
    // A player list of version 2, one without a version line, a .pro and an M3U.
    TPlayListRec hot;
    InitPlayListRec(hot);
    hot.ListType = ltHot;
    hot.Files = {Entry(path(QStringLiteral("h1.mp3")), QStringLiteral("H1")),
                 Entry(path(QStringLiteral("h2.mp3")), QStringLiteral("H2"))};
    // Written with the writer's own header, which here serves as the version-2 player list.
    ASSERT_TRUE(WritePlayList(path(QStringLiteral("hot.hpl")), hot, QString()));
    PutBytes(path(QStringLiteral("old.jpl")), "[Header]\r\n[Files]\r\nPath=j.mp3\r\n");
    TProListRec pro;
    pro.Files = {Entry(path(QStringLiteral("p.mp3")), QStringLiteral("P"))};
    ASSERT_TRUE(WriteProList(path(QStringLiteral("base.PRO")), pro));
    // Two entries with #EXTINF titles, used both as a single entry and expanded.
    PutBytes(path(QStringLiteral("l.m3u")), "#EXTINF:1,M1\r\nm1.mp3\r\n#EXTINF:2,M2\r\nm2.mp3\r\n");

    struct Case
    {
        const char *name;
        QString file;
        int mode;
        int answer; // of the question, when one is asked
        bool asks;
        std::vector<const char *> titles;
    };
    // A versioned player list asks first: Yes expands it into its entries, while No or Cancel keep
    // it as one entry titled by its file name. A .jpl without a version line is not asked about
    // and stays single. almSingle and almExpand decide without asking. A plain audio file becomes
    // one entry titled by its name.
    const QList<Case> cases = {
        {"hpl, ask, yes", QStringLiteral("hot.hpl"), almAsk, mrYes, true, {"H1", "H2"}},
        {"hpl, ask, no", QStringLiteral("hot.hpl"), almAsk, mrNo, true, {"hot"}},
        {"hpl, ask, cancelled", QStringLiteral("hot.hpl"), almAsk, mrCancel, true, {"hot"}},
        {"jpl without version", QStringLiteral("old.jpl"), almAsk, mrYes, false, {"old"}},
        {"pro expanded", QStringLiteral("base.PRO"), almExpand, mrNo, false, {"P"}},
        {"m3u single", QStringLiteral("l.m3u"), almSingle, mrYes, false, {"l"}},
        {"m3u expanded", QStringLiteral("l.m3u"), almExpand, mrNo, false, {"M1", "M2"}},
        {"plain file", QStringLiteral("song.mp3"), almAsk, mrYes, false, {"song"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingInteraction ui(c.answer);
        TFileArray got;
        QString error;
        EXPECT_TRUE(AddFileToList(Entry(path(c.file)), c.mode, false, false, ListEnv(), ui, got, &error))
            << error.toStdString();
        // Exactly one question when the case expects one and none otherwise, so an extra or
        // missing question fails the case.
        ASSERT_EQ(ui.questions.size(), c.asks ? 1 : 0);
        if (c.asks) {
            // The question is the translated "PlayListRead" text, then CRLF, then the list's path
            // with native separators.
            EXPECT_EQ(ui.questions[0], Translate(u"PlayListRead") + QStringLiteral("\r\n")
                                           + QDir::toNativeSeparators(path(c.file)));
        }
        QStringList titles, expected;
        for (const TFileItem &e : got)
            titles << e.Title;
        for (const char *t : c.titles)
            expected << U(t);
        EXPECT_EQ(titles, expected);
    }

    // A text file becomes a text-only entry; a given title is kept.
    RecordingInteraction ui(mrYes);
    TFileArray got;
    TFileItem text = Entry(path(QStringLiteral("news.Rtf")), QStringLiteral("News"));
    // The mixed-case ".Rtf" is still taken as a text file and becomes a text-only entry.
    EXPECT_TRUE(AddFileToList(text, almAsk, true, false, ListEnv(), ui, got));
    ASSERT_EQ(got.size(), 1);
    // Path is empty and TxtFile holds the file, the given title is kept, and the length is 0.
    EXPECT_TRUE(got[0].Path.isEmpty());
    EXPECT_EQ(got[0].TxtFile, path(QStringLiteral("news.Rtf")));
    EXPECT_EQ(got[0].Title, QStringLiteral("News"));
    EXPECT_EQ(got[0].Time, 0.0);
}

TEST_F(ForeignListTest, LengthsAreMeasuredInListOrder)
{
    MakeWav(path(QStringLiteral("one.wav")), 1);
    MakeWav(path(QStringLiteral("two.wav")), 2);
    // Both #EXTINF lengths are 100, so measured values of 2 and 1 seconds prove the lengths came
    // from the audio files, matched in list order, and not from the list.
    PutBytes(path(QStringLiteral("l.m3u")),
             "#EXTINF:100,Two\r\ntwo.wav\r\n#EXTINF:100,Missing\r\nmissing.wav\r\none.wav\r\n");
    RecordingInteraction ui(mrYes);
    TFileArray got;
    ASSERT_TRUE(AddFileToList(Entry(path(QStringLiteral("l.m3u"))), almExpand, true, true, ListEnv(), ui, got));
    ASSERT_EQ(got.size(), 3);
    EXPECT_NEAR(got[0].Time * 86400, 2, 0.01);
    // The missing file gets length 0 instead of its #EXTINF value.
    EXPECT_EQ(got[1].Time, 0.0);
    EXPECT_NEAR(got[2].Time * 86400, 1, 0.01);

    // Every length is set to 99 seconds so that RefreshTimes has to measure each file again.
    for (TFileItem &e : got)
        e.Time = FromSeconds(99);
    // A text-only entry with a nonzero Time, expected to come back as 0.
    TFileItem text = Entry({});
    text.TxtFile = path(QStringLiteral("a.txt"));
    text.Time = 1;
    got.append(text);
    // The audio lengths must return to 2 s, 0 and 1 s in the same order, and the text entry to 0.
    RefreshTimes(got);
    EXPECT_NEAR(got[0].Time * 86400, 2, 0.01);
    EXPECT_EQ(got[1].Time, 0.0);
    EXPECT_NEAR(got[2].Time * 86400, 1, 0.01);
    EXPECT_EQ(got[3].Time, 0.0);
}
