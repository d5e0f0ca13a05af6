// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/prolist.h"
#include "listenv.h"

#include "foundations/textcodec.h"
#include "foundations/timetext.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;
using namespace spotrel::test;

namespace {

// Each test gets a fresh temporary folder. path() cleans the joined name so that expected paths
// compare equal to the reader's resolved ones, for example lists/../music/one.mp3 becomes
// music/one.mp3.
class ProListTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }
};

} // namespace

TEST_F(ProListTest, HandWrittenListReadsHeaderAndEntries)
{
    // The list sits one folder down, so the relative path ..\music\one.mp3 in it resolves to a
    // sibling folder of lists.
    const QString file = path(QStringLiteral("lists/base.pro"));
    // The lowercase key "description" with a trailing space, the "[FILES]" section in capitals and
    // the line without "=" are all accepted: the key matches, the value is trimmed, and the odd
    // line is skipped. The Title before the first Path attaches to no entry and is dropped. Each
    // later Title goes to the most recent Path.
    PutBytes(file, Cp1251Lines({
                       QStringLiteral("[Header]"),
                       U("description = Джинглы утро "),
                       QStringLiteral("Count=99"),
                       QStringLiteral("NoEqualsSign"),
                       QStringLiteral("[FILES]"),
                       QStringLiteral("Title=before any path"),
                       QStringLiteral("Path=..\\music\\one.mp3"),
                       QStringLiteral("Time=00:30,5"),
                       U("Title=Первый"),
                       QStringLiteral("line without equals"),
                       QStringLiteral("Path=two.wav"),
                       QStringLiteral("Time=01.02.03"),
                       QStringLiteral("Title=Second"),
                       QStringLiteral("Path=notes\\read.DOC"),
                       QStringLiteral("Time=00:10,0"),
                   }));

    TProListRec rec;
    // ItemIndex is set beforehand to show that reading leaves it alone.
    rec.ItemIndex = 4;
    QString error;
    ASSERT_TRUE(ReadProList(file, rec, PlainFadeTypes(), &error)) << error.toStdString();
    EXPECT_EQ(rec.Description, U("Джинглы утро"));
    // The header claims 99 entries, but Count ends up as the number of entries actually read.
    EXPECT_EQ(rec.Count, 3); // the stored count is not trusted
    EXPECT_EQ(rec.ItemIndex, 4);
    ASSERT_EQ(rec.Files.size(), 3);
    EXPECT_EQ(rec.Files[0].Path, path(QStringLiteral("music/one.mp3")));
    EXPECT_EQ(rec.Files[0].Title, U("Первый"));
    // Time is kept as a fraction of a day, so multiplying by 86400 gives seconds. The comma in
    // 00:30,5 is a decimal separator, giving 30.5 s.
    EXPECT_NEAR(rec.Files[0].Time * 86400, 30.5, 1e-6);
    EXPECT_EQ(rec.Files[1].Path, path(QStringLiteral("lists/two.wav")));
    // The dotted form 01.02.03 is read as 1 h 2 min 3 s, which is 3600 + 120 + 3 = 3723 s.
    EXPECT_NEAR(rec.Files[1].Time * 86400, 3723, 1e-6); // dots of older versions
    // A text file named as the audio path becomes a text-only entry.
    EXPECT_TRUE(rec.Files[2].Path.isEmpty());
    // The text path resolves against the list's own folder even with an upper-case extension. The
    // Time=00:10,0 given for it is not kept, so Time stays 0.
    EXPECT_EQ(rec.Files[2].TxtFile, path(QStringLiteral("lists/notes/read.DOC")));
    EXPECT_EQ(rec.Files[2].Time, 0.0);
    for (const TFileItem &f : rec.Files)
        EXPECT_EQ(f.FilePropColor, kNoFileColor);
}

TEST_F(ProListTest, WrittenLayoutAndRoundTrip)
{
    const QString file = path(QStringLiteral("Base/1.pro"));
    TProListRec rec;
    rec.Description = U("Подложки");
    // The writer takes Count from Files, so the stale 7 is written as 2.
    rec.Count = 7; // stale: the writer counts the entries
    rec.ItemIndex = 1;
    rec.Files = {Entry(path(QStringLiteral("Base/a.mp3")), U("Первый, с запятой"), 12.3),
                 Entry(path(QStringLiteral("audio/b.wav")), QStringLiteral("B"), 3600)};
    rec.Files[1].Mode = fmLock;

    QString error;
    ASSERT_TRUE(WriteProList(file, rec, &error)) << error.toStdString();
    const QByteArray bytes = FileBytes(file);
    EXPECT_TRUE(bytes.startsWith(Cp1251Lines({QStringLiteral("[Header]"),
                                              U("Description=Подложки"),
                                              QStringLiteral("Count=2"),
                                              QStringLiteral("[Files]"),
                                              QStringLiteral("Path=a.mp3")})))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nPath=..\\audio\\b.wav\r\n"));
    // ItemIndex is never written, so it reads back as the default 0.
    EXPECT_FALSE(bytes.contains("ItemIndex"));

    TProListRec back;
    ASSERT_TRUE(ReadProList(file, back, PlainFadeTypes(), &error)) << error.toStdString();
    EXPECT_EQ(back.Description, rec.Description);
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.ItemIndex, 0);
    ASSERT_EQ(back.Files.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Files[i].Path, rec.Files[i].Path);
        EXPECT_EQ(back.Files[i].Title, rec.Files[i].Title);
        // Times survive the text form only to within a tenth of a second, hence the
        // FromSeconds(0.1) tolerance.
        EXPECT_NEAR(back.Files[i].Time, rec.Files[i].Time, FromSeconds(0.1));
        EXPECT_EQ(back.Files[i].Mode, rec.Files[i].Mode);
    }

    // Without a description the line is left out; a line break cannot split it.
    rec.Description.clear();
    // ProListLines builds the lines without writing a file. An empty record still gives both
    // section lines and Count=0.
    rec.Files.clear();
    EXPECT_EQ(ProListLines(file, rec),
              QStringList({QStringLiteral("[Header]"), QStringLiteral("Count=0"),
                           QStringLiteral("[Files]")}));
    // Each of CR and LF becomes a space, which gives the two spaces expected. The text can never
    // start a new key line.
    rec.Description = QStringLiteral("one\r\nPath=/etc/passwd");
    EXPECT_EQ(ProListLines(file, rec).at(1), QStringLiteral("Description=one  Path=/etc/passwd"));
}

TEST_F(ProListTest, MissingFileOrNoFilesLineLeavesTheRecord)
{
    TProListRec rec;
    rec.Description = QStringLiteral("kept");
    rec.Files = {Entry(QStringLiteral("/x.mp3"), QStringLiteral("x"), 1)};
    rec.Count = 1;
    // A missing file counts as success and changes nothing in the record.
    EXPECT_TRUE(ReadProList(path(QStringLiteral("missing.pro")), rec, PlainFadeTypes()));
    EXPECT_EQ(rec.Description, QStringLiteral("kept"));
    EXPECT_EQ(rec.Files.size(), 1);

    const QString file = path(QStringLiteral("header-only.pro"));
    // The 300 characters exceed kProListDescriptionMax, so the description is cut to that length.
    // With no [Files] line, Files and Count keep their earlier values.
    PutBytes(file, Cp1251Lines({QStringLiteral("[Header]"),
                                QStringLiteral("Description=") + QString(300, u'd')}));
    EXPECT_TRUE(ReadProList(file, rec, PlainFadeTypes()));
    EXPECT_EQ(rec.Description, QString(kProListDescriptionMax, u'd'));
    EXPECT_EQ(rec.Files.size(), 1);
    EXPECT_EQ(rec.Count, 1);

    // ClearProList empties the content but keeps ItemIndex, as the check on 3 shows.
    rec.ItemIndex = 3;
    ClearProList(rec);
    EXPECT_TRUE(rec.Description.isEmpty());
    EXPECT_EQ(rec.Count, 0);
    EXPECT_TRUE(rec.Files.isEmpty());
    EXPECT_EQ(rec.ItemIndex, 3);
}

TEST_F(ProListTest, UnreadableValueIsReportedAndTheRestIsStillRead)
{
    const QString file = path(QStringLiteral("bad.pro"));
    PutBytes(file, Cp1251Lines({QStringLiteral("[Files]"), QStringLiteral("Path=a.mp3"),
                                QStringLiteral("InStart=abc"), QStringLiteral("Path=b.mp3"),
                                QStringLiteral("Title=B")}));
    TProListRec rec;
    QString error;
    // The bad InStart makes the call return false. The error names the file and the 1-based line
    // with the key and value. Reading still goes on, so both entries are there.
    EXPECT_FALSE(ReadProList(file, rec, PlainFadeTypes(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad.pro"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("строка 3: нечитаемое значение «abc» ключа «InStart»"))) << error.toStdString();
    ASSERT_EQ(rec.Files.size(), 2);
    EXPECT_EQ(rec.Files[1].Title, QStringLiteral("B"));
}

TEST_F(ProListTest, MillionLinesWithoutEqualsSignsKeepTheEntriesAroundThem)
{
    QByteArray bytes("[Header]\r\nDescription=big\r\n[Files]\r\nPath=first.mp3\r\n");
    // Each "junk\r\n" is 6 bytes, so reserving the full size up front avoids repeated growth
    // during the loop.
    bytes.reserve(bytes.size() + 1'000'000 * 6);
    for (int i = 0; i < 1'000'000; ++i)
        bytes += "junk\r\n";
    bytes += "Path=last.mp3\r\nTitle=Last\r\n";
    TProListRec rec;
    QString error;
    // ParseProList works on bytes in memory. The given path serves only to resolve relative names
    // and to label errors.
    ASSERT_TRUE(ParseProList(bytes, path(QStringLiteral("big.pro")), rec, PlainFadeTypes(), &error))
        << error.toStdString();
    EXPECT_EQ(rec.Description, QStringLiteral("big"));
    ASSERT_EQ(rec.Files.size(), 2);
    EXPECT_EQ(rec.Count, 2);
    EXPECT_EQ(rec.Files[0].Path, path(QStringLiteral("first.mp3")));
    EXPECT_EQ(rec.Files[1].Title, QStringLiteral("Last"));
}
