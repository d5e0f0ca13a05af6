// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/schedulehtml.h"
#include "listenv.h"

#include "foundations/textcodec.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Start times and lengths are fractions of a day, so 30 s becomes 30/86400, and 10 h gives the
// 10:00 start seen in the pages.
double Seconds(double s) { return s / 86400.0; }

// Builds an entry with only a title and a length, and every other field keeps TFileItem's default.
TFileItem Entry(const QString &title, double seconds)
{
    TFileItem e;
    e.Title = title;
    e.Time = Seconds(seconds);
    return e;
}

// Two blocks of two entries on Tuesday 5 March 2024, with every kind of entry
// name and texts that would break the page if they were not escaped.
TPlayListArray FixtureDay(const QString &textFile)
{
    // Both blocks start on 5 March 2024. The page heading and the running clock times come from
    // these StartDate and StartTime values.
    TPlayListArray day(2);
    day[0].StartDate = DateToDays(QDate(2024, 3, 5));
    day[0].StartTime = Seconds(10 * 3600);
    day[0].Description = QStringLiteral("Утро & <b>\"вечер\"</b>");
    // The title mixes HTML-special characters with ✓, which has no windows-1251 byte and so
    // becomes &#10003;. The CD label is printed in brackets before the name.
    day[0].Files << Entry(QStringLiteral("Client <A&B> \"x\" 'y' ✓"), 30);
    day[0].Files.last().CDLabel = QStringLiteral("L<1>");
    // A mix shortens the block's length but not the running start times.
    day[0].Files.last().FilePropType = QStringLiteral("*");
    day[0].Files.last().Settings.Mix = 2;
    // Once TxtFile is set, the Title is not shown. This path cannot be read, so the page shows the
    // file's name, escaped.
    day[0].Files << Entry(QStringLiteral("unused"), 15);
    day[0].Files.last().TxtFile = QStringLiteral("/no-such-folder/Анонс <1>.TXT");

    day[1].StartDate = day[0].StartDate;
    day[1].StartTime = Seconds(12 * 3600 + 30 * 60);
    day[1].Files << Entry(QStringLiteral("unused"), 20);
    // This entry points at the text file written in SetUp, whose lines become its name.
    day[1].Files.last().TxtFile = textFile;
    day[1].Files.last().CDLabel = QStringLiteral("CD");
    // 3725 s is 1:02:05, long enough to switch the length column from mm:ss to the hour format.
    day[1].Files << Entry(QStringLiteral("unused"), 3725);
    day[1].Files.last().TxtFile = QStringLiteral("/some/folder/read me.rtf");
    return day;
}

// The head is shared by both kinds of page. It has 17 lines and ends with the heading for the day
// of the first block, a Tuesday.
const QString kHead = QStringLiteral(
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n<style type=\"text/css\">\n<!--\nA:hover {COLOR: #ff0000}\n"
    "A {TEXT-DECORATION: none;font-weight: bold;}\n"
    "{font-family: arial;font-size: 9pt; font-weight: none; font-style: none; text-transform: "
    "none; text-decoration: none;}\n"
    "table {font-family: arial; font-size: 9pt; font-weight: normal;\tfont-style: none; "
    "text-transform: none; text-decoration: none;}\n"
    "td {font-family: arial; font-size: 9pt ; font-weight: normal; font-style: none; "
    "text-transform: none; text-decoration: none;}\n"
    "-->\n</style>\n<title>Рекламная сетка</title>\n</head>\n"
    "<body style=\"font-family: sans-serif; font-size: 9pt\">\n"
    "<p align=\"center\"><strong><big>Рекламная сетка</big></strong></p>\n"
    "<p align=\"left\"><big><strong>5 марта 2024 г. (вторник)</strong></big></p>\n");

const QString kTail = QStringLiteral("Spotrel\n</body>\n</html>\n");

// One 6-line row of the entries page. The spacing, including the space after the third cell, must
// match exactly, because the pages are compared verbatim.
QString EntryRows(int n, const QString &start, const QString &length, const QString &name)
{
    return QStringLiteral(
               "  <tr>\n"
               "    <td width=\"25\" align=\"center\"  bgcolor=\"#FFFFFF\"  nowrap><p  "
               "align=\"center\">%1</td>\n"
               "    <td width=\"100\"  align=\"center\"  bgcolor=\"#FFFFFF\"  nowrap>%2</td>\n"
               "    <td width=\"75\" align=\"right\" bgcolor=\"#FFFFFF\"  nowrap>%3</td> \n"
               "    <td width=\"100%\" align=\"left\" bgcolor=\"#FFFFFF\">%4</td>\n"
               "  </tr>\n")
        .arg(n)
        .arg(start, length, name);
}

// These 5 lines open a block's table with its start time. With BlockEnd's 6 lines they make the 11
// lines per block.
QString BlockStart(const QString &start)
{
    return QStringLiteral("<table border=\"1\" width=\"100%\" cellpadding=\"3\" cellspacing=\"0\" \n"
                          "bordercolor=\"#000000\" style=\"border-collapse: collapse\">\n"
                          "  <tr>\n"
                          "<td align=\"center\"  bgcolor=\"#dfdfdf\" nowrap colspan=\"4\"><big>"
                          "<strong>%1</strong><big></td>\n"
                          "  </tr>\n")
        .arg(start);
}

// Closes a block with its end time and total length, then ends its table.
QString BlockEnd(const QString &end, const QString &length)
{
    return QStringLiteral("  <tr>\n"
                          "    <td width=\"125\"  align=\"center\"  bgcolor=\"#dfdfdf\" nowrap "
                          "colspan=\"2\"><big><strong>%1</strong></big></td>\n"
                          "    <td width=\"75\" align=\"right\" bgcolor=\"#FFFFFF\" nowrap>"
                          "<strong>%2</strong></td>\n"
                          "    <td width=\"100%\" align=\"left\" bgcolor=\"#FFFFFF\">&nbsp;</td>\n"
                          "  </tr>\n"
                          "</table><br>\n")
        .arg(end, length);
}

// One row of the blocks page. The name column is centred when the length column is; the header row
// uses that with its grey background, while data rows keep white and right/left alignment.
QString BlockRow(const QString &n, const QString &start, const QString &length,
                 const QString &name, const char *color = "FFFFFF", const char *lengthAlign = "right")
{
    return QStringLiteral(
               "  <tr>\n"
               "    <td width=\"25\" align=\"center\"  bgcolor=\"#%5\"  nowrap><p  "
               "align=\"center\">%1</td>\n"
               "    <td width=\"100\"  align=\"center\"  bgcolor=\"#%5\"  nowrap><b>%2</b></td>\n"
               "    <td width=\"75\" align=\"%6\" bgcolor=\"#%5\"  nowrap>%3</td>\n"
               "    <td width=\"100%\" align=\"%7\" bgcolor=\"#%5\">%4</td>\n"
               "  </tr>\n")
        .arg(n, start, length, name, QLatin1StringView(color), QLatin1StringView(lengthAlign),
             QLatin1StringView(lengthAlign[0] == 'r' ? "left" : "center"));
}

// SetUp writes announce.txt in windows-1251 with CRLF line ends, so the page has to decode the
// file and split it into lines.
class ScheduleHtmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_textFile = m_dir.filePath(QStringLiteral("announce.txt"));
        QFile f(m_textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text holds '<' and '&' so that file contents are shown to be escaped like titles.
        f.write(ToCp1251(u"Купите <сейчас> & всё\r\nLine 2\r\n"));
    }

    QTemporaryDir m_dir;
    QString m_textFile;
};

TEST_F(ScheduleHtmlTest, EntriesPageFollowsTheTemplateAndEscapesEveryText)
{
    const QStringList lines = ScheduleHtmlLines(TScheduleHtmlKind::Entries, FixtureDay(m_textFile), PlainFadeTypes());
    // 17 lines before the blocks, 11 per block, 6 per entry, 3 at the end.
    EXPECT_EQ(lines.size(), 66);
    // Block 1 ends at 10:00:45, 30 + 15 s after 10:00, but its length is 00:00:43 because the mix
    // of 2 takes 2 s off it. Block 2 runs 20 + 3725 = 3745 s, which is 01:02:25, and ends at
    // 13:32:25. Each line of the text file is followed by <br>.
    const QString expected =
        kHead + BlockStart(QStringLiteral("10:00"))
        + EntryRows(1, QStringLiteral("10:00:00"), QStringLiteral("00:30"),
                    QStringLiteral("[L&lt;1&gt;] Client &lt;A&amp;B&gt; &quot;x&quot; &#39;y&#39; "
                                   "&#10003;"))
        + EntryRows(2, QStringLiteral("10:00:30"), QStringLiteral("00:15"),
                    QStringLiteral("Анонс &lt;1&gt;.TXT"))
        + BlockEnd(QStringLiteral("10:00:45"), QStringLiteral("00:00:43"))
        + BlockStart(QStringLiteral("12:30"))
        + EntryRows(1, QStringLiteral("12:30:00"), QStringLiteral("00:20"),
                    QStringLiteral("[CD] Купите &lt;сейчас&gt; &amp; всё<br>Line 2<br>"))
        + EntryRows(2, QStringLiteral("12:30:20"), QStringLiteral("01:02:05"),
                    QStringLiteral("read me.rtf"))
        + BlockEnd(QStringLiteral("13:32:25"), QStringLiteral("01:02:25")) + kTail;
    // The templates end every line with '\n', so the lines are joined the same way and given a
    // final newline.
    EXPECT_EQ(lines.join(u'\n') + u'\n', expected);
}

TEST_F(ScheduleHtmlTest, BlocksPageFollowsTheTemplateAndEscapesEveryText)
{
    // One table holds the day: a grey header row, then one row per block with its number, start,
    // length and escaped description. The lengths equal the block totals of the entries page.
    const QStringList lines = ScheduleHtmlLines(TScheduleHtmlKind::Blocks, FixtureDay(m_textFile), PlainFadeTypes());
    const QString expected =
        kHead
        + QStringLiteral("<table border=\"1\" width=\"100%\" cellpadding=\"3\" cellspacing=\"0\" "
                         "bordercolor=\"#000000\" style=\"border-collapse: collapse\">\n")
        + BlockRow(QStringLiteral("№"), QStringLiteral("Начало"), QStringLiteral("Размер"),
                   QStringLiteral("Название"), "AAAAAA", "center")
        + BlockRow(QStringLiteral("1"), QStringLiteral("10:00:00"), QStringLiteral("00:00:43"),
                   QStringLiteral("Утро &amp; &lt;b&gt;&quot;вечер&quot;&lt;/b&gt;"))
        // An empty description is written as the template has it, without a semicolon.
        + BlockRow(QStringLiteral("2"), QStringLiteral("12:30:00"), QStringLiteral("01:02:25"),
                   QStringLiteral("&nbsp"))
        + QStringLiteral("</table><br>\n") + kTail;
    EXPECT_EQ(lines.join(u'\n') + u'\n', expected);
}

// Both kinds are written to "day.html" in a folder that does not exist yet. The file lands as
// day.htm, and the second write, the entries page, replaces the first.
TEST_F(ScheduleHtmlTest, WritesWindows1251LinesToAnHtmFileReplacingAnOldOne)
{
    const QString folder = m_dir.filePath(QStringLiteral("new/reports"));
    const QString old = folder + QStringLiteral("/day.htm");
    QString written, error;
    for (const TScheduleHtmlKind kind : {TScheduleHtmlKind::Blocks, TScheduleHtmlKind::Entries}) {
        ASSERT_TRUE(WriteScheduleHtml(kind, FixtureDay(m_textFile), PlainFadeTypes(),
                                      folder + QStringLiteral("/day.html"), &written, &error))
            << error.toStdString();
    }
    // written receives the path that was actually used, with the .htm suffix.
    EXPECT_EQ(written, old);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/day.html")));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // On disk the lines are joined with CRLF, with one after the last line too, and encoded as
    // windows-1251.
    EXPECT_EQ(bytes,
              ToCp1251(ScheduleHtmlLines(TScheduleHtmlKind::Entries, FixtureDay(m_textFile), PlainFadeTypes())
                           .join(u"\r\n")
                       + QStringLiteral("\r\n")));
    EXPECT_TRUE(bytes.contains("\xd0\xe5\xea\xeb\xe0\xec\xed\xe0\xff")); // "Рекламная"
}

// With no blocks there are no lines, and WriteScheduleHtml returns false and writes no file. It
// clears the old error text and accepts nullptr for the written path.
TEST_F(ScheduleHtmlTest, AnEmptyDayMakesNoPageAndNoFile)
{
    EXPECT_TRUE(ScheduleHtmlLines(TScheduleHtmlKind::Entries, {}, PlainFadeTypes()).isEmpty());
    EXPECT_TRUE(ScheduleHtmlLines(TScheduleHtmlKind::Blocks, {}, PlainFadeTypes()).isEmpty());
    QString error = QStringLiteral("stale");
    const QString file = m_dir.filePath(QStringLiteral("empty.htm"));
    EXPECT_FALSE(WriteScheduleHtml(TScheduleHtmlKind::Blocks, {}, PlainFadeTypes(), file, nullptr, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

// The proposed name is the date as dd_MM_yyyy.htm. ScheduleHtmlTarget replaces .html or .HTM with
// .htm, adds .htm to a bare name, and ignores a dot in the folder name.
TEST(ScheduleHtmlNames, ProposedAndTargetNames)
{
    EXPECT_EQ(ScheduleHtmlProposedName(DateToDays(QDate(2024, 3, 5))), u"05_03_2024.htm");
    EXPECT_EQ(ScheduleHtmlTarget(QStringLiteral("/r/day.html")), u"/r/day.htm");
    EXPECT_EQ(ScheduleHtmlTarget(QStringLiteral("/r/day")), u"/r/day.htm");
    EXPECT_EQ(ScheduleHtmlTarget(QStringLiteral("/r.d/day.HTM")), u"/r.d/day.htm");
}

} // namespace
