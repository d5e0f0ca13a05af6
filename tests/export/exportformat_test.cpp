// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportformat.h"
#include "listenv.h"
#include "foundations/textcodec.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Builds a type-3 list from a date in days and a start in seconds, turned into a fraction of a day
// (8 * 3600 / 86400 gives 1/3 for 08:00). The second title holds <, > and &, so formats that write
// XML must escape them.
TPlayListRec List(double date, double startSeconds, const QString &description)
{
    TPlayListRec r;
    InitPlayListRec(r);
    r.ListType = 3;
    r.StartDate = date;
    r.StartTime = startSeconds / 86400.0;
    r.Description = description;
    r.Files = {Entry(QStringLiteral("/music/Jingle.mp3"), QStringLiteral("Jingle"), 10),
               Entry(QStringLiteral("/ads/Spot 1.mp3"), QStringLiteral("Ролик <1> & Co"), 30)};
    r.FilesCount = 2;
    return r;
}

class ExportTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder. Templates go to tmp/formats and output to tmp/out.
    QTemporaryDir tmp;
    QString target;
    void SetUp() override
    {
        target = tmp.filePath(QStringLiteral("out"));
        QDir().mkpath(target);
    }

    // A template in a temporary folder; @p body goes inside "export".
    TExportFormat Template(const QString &body, const QString &rootAttributes = {})
    {
        const QString path = tmp.filePath(QStringLiteral("formats/export_test.xml"));
        test::PutText(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<export info=\"Test\" ")
                            + rootAttributes + QStringLiteral(">\r\n") + body + QStringLiteral("\r\n</export>\r\n"));
        return {path, {QStringLiteral("Default")}, QStringLiteral("Test")};
    }

    // The text one "file" element gives for the first entry of a 08:00 list.
    QString FileText(const QString &fileContent)
    {
        const TExportFormat f = Template(QStringLiteral("<filename><str value=\"one.txt\"/></filename><file>")
                                         + fileContent + QStringLiteral("<br/></file>"));
        // The list is dated 2024-05-01, starts at 08:00 and is cut down to its first entry,
        // Jingle, so a case sees a single line.
        TPlayListRec r = List(DateToDays(QDate(2024, 5, 1)), 8 * 3600, QStringLiteral("Утро"));
        r.Files.resize(1);
        // The old one.txt is removed so that the text read back is only what this case wrote.
        QFile::remove(target + QStringLiteral("/one.txt"));
        const QString written = ExportPlayList(r, ListEnv(), f, target, 0, false, true);
        QString text = test::FileText(written);
        // Every "file" element here ends in <br/>, which writes a CRLF; dropping those two
        // characters leaves just the field's own text.
        text.chop(2); // the line break of the "file" element
        return text;
    }
};

} // namespace

TEST_F(ExportTest, FieldWidthsCaseAndEscapes)
{
    // Worked cases: width 8 with strafter "|" pads "Jingle|" (7 characters) with one space. With
    // "[" before and "]" after, width 4 cuts the whole "[Jingle]" to "[Jin", so the surrounding
    // strings count toward the width. An unknown id or a card field without an airing gives an
    // empty value but keeps its surrounding strings. FileIndex with increment 1 makes the first
    // entry 1. Jingle's 10 seconds print as "10,0", with a comma. skipempty drops the surrounding
    // strings too, and it accepts both "Y" and "y". The code-page escape works with either letter
    // case.
    const struct
    {
        const char *name;
        const char *field;
        const char *text;
    } cases[] = {
        {"width cuts", "<field id=\"FileTitle\" width=\"5\"/>", "Jingl"},
        {"backwidth keeps the end", "<field id=\"FileTitle\" backwidth=\"5\"/>", "ingle"},
        {"width pads", "<field id=\"FileTitle\" width=\"8\" strafter=\"|\"/>", "Jingle| "},
        {"before and after count", "<field id=\"FileTitle\" strbefore=\"[\" strafter=\"]\" width=\"4\"/>", "[Jin"},
        {"upper case", "<field id=\"FileTitle\" case=\"UPPER\"/>", "JINGLE"},
        {"unknown id", "<field id=\"Nope\" strbefore=\"a\" strafter=\"b\"/>", "ab"},
        {"index with increment", "<field id=\"FileIndex\" increment=\"1\"/>", "1"},
        {"name without extension", "<field id=\"FileNameNoExt\"/>", "Jingle"},
        {"unicode escape", "<str value=\"\\u0416\"/>", "Ж"},
        {"code page escape", "<str value=\"\\c00C0\\C00e0\"/>", "Аа"},
        {"start time", "<field id=\"FileStartTime\" format=\"hh:nn:ss\"/>", "08:00:00"},
        {"timechange moves times", "<field id=\"ListStartTime\" format=\"hh:nn\" timechange=\"-3600\"/>", "07:00"},
        {"seconds as number", "<field id=\"FileTimeSec\" format=\"0.0\"/>", "10,0"},
        {"skipempty drops an empty field whole", "<field id=\"AiringId\" skipempty=\"Y\" strbefore=\"[\" width=\"4\"/>", ""},
        {"skipempty keeps a value", "<field id=\"FileTitle\" skipempty=\"y\" strbefore=\"[\" strafter=\"]\"/>", "[Jingle]"},
        {"airing fields without an airing", "<field id=\"CardNumber\" strbefore=\"a\" strafter=\"b\"/>", "ab"},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE puts the case's name on any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileText(QString::fromUtf8(c.field)).toStdString(), std::string(c.text));
    }
}

TEST_F(ExportTest, TimechangeShiftsIntroButSecondsSubtract)
{
    const TExportFormat f = Template(QStringLiteral(
        "<filename><str value=\"i.txt\"/></filename>"
        "<file><field id=\"FileIntro\" format=\"hh:nn:ss\" timechange=\"-3600\"/><tab/>"
        "<field id=\"FileIntroSec\" format=\"0\" timechange=\"-3600\"/><br/></file>"));
    // Date 0 and start 0 leave only the intro to decide the times written.
    TPlayListRec r = List(0, 0, QString());
    r.Files.resize(1);
    r.Files[0].Time = 3.0 / 24; // an intro cannot be longer than its file
    r.Files[0].Intro = 7200;    // two hours, to stay clear of midnight
    // Worked: the intro of 7200 s minus 3600 is 3600 s. It prints as 01:00:00 through the time
    // format and as 3600 through the number format.
    EXPECT_EQ(test::FileText(ExportPlayList(r, ListEnv(), f, target, 0, false, true)), QStringLiteral("01:00:00\t3600\r\n"));
}

TEST_F(ExportTest, TwoListsIntoOneTargetKeepHeaderAndBottomOnce)
{
    const TExportFormat f = Template(QStringLiteral(
        "<filename><str value=\"day.txt\"/></filename>"
        "<file_header><str value=\"HEAD\"/><br/></file_header><file_bottom><str value=\"END\"/></file_bottom>"
        "<header><field id=\"ListStartTime\" format=\"hh:nn\"/><br/></header><file><field id=\"FileTitle\"/><br/></file>"));
    // Stale content proves that the first export, with true as its last argument, starts the
    // target over instead of adding to it.
    test::PutText(target + QStringLiteral("/day.txt"), QStringLiteral("stale\r\n"));
    const double date = DateToDays(QDate(2024, 5, 1));
    ASSERT_FALSE(ExportPlayList(List(date, 8 * 3600, QString()), ListEnv(), f, target, 0, false, true).isEmpty());
    ASSERT_FALSE(ExportPlayList(List(date, 9 * 3600, QString()), ListEnv(), f, target, 0, false, false).isEmpty());
    // file_header shows once at the top and file_bottom once at the end. The text ends in "END"
    // with no line break, because file_bottom holds no <br/>.
    EXPECT_EQ(test::FileText(target + QStringLiteral("/day.txt")),
              u"HEAD\r\n08:00\r\nJingle\r\nРолик <1> & Co\r\n09:00\r\nJingle\r\nРолик <1> & Co\r\nEND");
}

TEST_F(ExportTest, MarkerLinesDecideWhereListsGo)
{
    // %1 is filled with the mark's autodelete value, N or Y.
    const QString body = QStringLiteral("<filename><str value=\"m.txt\"/></filename><mark autodelete=\"%1\"><str value=\"#HERE\"/></mark>"
                                        "<file><field id=\"FileName\"/><br/></file>");
    const TPlayListRec r = List(0, 0, QString());
    // Without the target, a marker format writes nothing.
    EXPECT_TRUE(ExportPlayList(r, ListEnv(), Template(body.arg(QStringLiteral("N"))), target, 0, false, true).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/m.txt")));

    // The target's marker is "#here" in lower case, yet it matches "#HERE", so the marker line is
    // found regardless of letter case.
    test::PutText(target + QStringLiteral("/m.txt"), QStringLiteral("a\r\n#here\r\nz\r\n"));
    ASSERT_FALSE(ExportPlayList(r, ListEnv(), Template(body.arg(QStringLiteral("N"))), target, 0, false, true).isEmpty());
    ASSERT_FALSE(ExportPlayList(r, ListEnv(), Template(body.arg(QStringLiteral("N"))), target, 0, false, true).isEmpty());
    // With autodelete N, the marker stays, and each list is written above the text that followed
    // it. The second list lands below the first and above "z".
    EXPECT_EQ(test::FileText(target + QStringLiteral("/m.txt")),
              u"a\r\n#here\r\nJingle.mp3\r\nSpot 1.mp3\r\nJingle.mp3\r\nSpot 1.mp3\r\nz\r\n");

    test::PutText(target + QStringLiteral("/m.txt"), QStringLiteral("a\r\n#HERE\r\nz\r\n"));
    ASSERT_FALSE(ExportPlayList(r, ListEnv(), Template(body.arg(QStringLiteral("Y"))), target, 0, false, true).isEmpty());
    // With autodelete Y, the marker line is replaced by the list.
    EXPECT_EQ(test::FileText(target + QStringLiteral("/m.txt")), u"a\r\nJingle.mp3\r\nSpot 1.mp3\r\nz\r\n");
    // The marker is gone now: the next list has nowhere to go.
    EXPECT_TRUE(ExportPlayList(r, ListEnv(), Template(body.arg(QStringLiteral("Y"))), target, 0, false, true).isEmpty());
}

TEST_F(ExportTest, FormatsOfferedOnlyWithFileNamesAndUnsafeNamesRefused)
{
    const QString folder = tmp.filePath(QStringLiteral("formats2"));
    // B writes its first element as "FileName" with info "x", then a plain filename. This yields
    // the variants "x" and "Default", so the element name is matched regardless of case, and a
    // variant without info is called "Default".
    test::PutText(folder + QStringLiteral("/export_b.xml"), QStringLiteral("<export info=\"B\"><FileName info=\"x\"/><filename/></export>"));
    test::PutText(folder + QStringLiteral("/export_a.xml"), QStringLiteral("<export info=\"A\"><mark/><file/></export>"));
    test::PutText(folder + QStringLiteral("/Export_c.XML"), QStringLiteral("<export info=\"C\"><filename info=\"n\"/>"));
    test::PutText(folder + QStringLiteral("/other.xml"), QStringLiteral("<export info=\"D\"><filename/></export>"));
    QStringList problems;
    // Only export_*.xml files that have a filename element are offered. The prefix and extension
    // match regardless of case, as Export_c.XML shows. A has no filename element, and other.xml
    // lacks the prefix.
    const TExportFormats formats = LoadExportFormats(folder, &problems);
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].Caption, u"B");
    EXPECT_EQ(formats[0].NameVariants, (QStringList{QStringLiteral("x"), QStringLiteral("Default")}));
    EXPECT_EQ(formats[1].Caption, u"C");
    EXPECT_EQ(problems.size(), 1); // C is cut short, but its file name was read

    QString error;
    // The file name begins with "..\", which would put the output outside the target. The export
    // writes nothing and fills the error text.
    const TExportFormat escape =
        Template(QStringLiteral("<filename><str value=\"..\\\"/><field id=\"ListDescription\"/></filename><file/>"));
    EXPECT_TRUE(ExportPlayList(List(0, 0, QStringLiteral("x")), ListEnv(), escape, target, 0, false, true, 0, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ExportTest, PlayerFormatsWriteNativeLists)
{
    // The type attribute makes the format write a list in the player's own format. The filename
    // gives only the start time; the list extension is added to it.
    const TExportFormat f = Template(
        QStringLiteral("<filename><field id=\"ListStartTime\" format=\"hh-nn-ss\"/></filename>"),
        QStringLiteral("type=\"castrel V.1.X\""));
    // The start is 8.5 * 3600 = 30600 s, which gives 08:30:00 and the name 08-30-00.
    const TPlayListRec r = List(DateToDays(QDate(2024, 5, 1)), 8.5 * 3600, QStringLiteral("Утро"));
    // With true as the sixth argument, only the returned name is checked here; the written file is
    // checked with false below.
    EXPECT_TRUE(ExportPlayList(r, ListEnv(), f, target, 0, true, true).endsWith(QStringLiteral("08-30-00") + ListTypeExt(3)));
    const QString written = ExportPlayList(r, ListEnv(), f, target, 0, false, true);
    ASSERT_TRUE(QFileInfo(written).isFile());
    TPlayListRec back;
    // Reading the written list back shows that the description and both entries, with their paths,
    // survive the round trip.
    ASSERT_TRUE(ReadPlayList(written, back, ListEnv()));
    EXPECT_EQ(back.Description, u"Утро");
    EXPECT_EQ(back.Files.size(), 2);
    EXPECT_EQ(back.Files[1].Path, u"/ads/Spot 1.mp3");
}

TEST(ShippedFormats, EveryTemplateLoadsAndXspfValidates)
{
    // Uses the formats shipped with the sources, so a broken template there fails this test.
    const QString folder = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats");
    QStringList problems;
    const TExportFormats formats = LoadExportFormats(folder, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_GE(formats.size(), 5);

    QTemporaryDir tmp;
    // The description holds & and <, so each XML output must escape them to pass the schema check.
    TPlayListRec r = List(DateToDays(QDate(2024, 5, 1)), 8 * 3600, QStringLiteral("Утро & <вечер>"));
    for (const TExportFormat &f : formats) {
        SCOPED_TRACE(f.Caption.toStdString());
        // Every name variant of every format is exported in turn into the same temporary folder.
        for (int v = 0; v < f.NameVariants.size(); ++v) {
            const QString written = ExportPlayList(r, ListEnv(), f, tmp.path(), v, false, true);
            EXPECT_TRUE(QFileInfo(written).isFile()) << v;
            if (!written.endsWith(QStringLiteral(".xspf")))
                continue;
            QProcess lint;
            // Each .xspf output is checked by the external xmllint against the XSPF schema kept
            // with the tests. A non-zero exit code fails the test and prints xmllint's error
            // output.
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                   QStringLiteral(SPOTREL_SOURCE_DIR "/tests/data/xspf-1.xsd"), written});
            // The wait is bounded at 30000 ms, so a stuck xmllint fails the test instead of
            // hanging it.
            ASSERT_TRUE(lint.waitForFinished(30000));
            EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
        }
    }
}
