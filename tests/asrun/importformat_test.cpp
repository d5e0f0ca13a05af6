// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/importformat.h"

#include "foundations/textcodec.h"
#include "foundations/valueformat.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace spotrel {
namespace {

// Converts a calendar date to the day count DateToDays produces, the unit in which records carry
// AirDate and reads carry FileDate.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// Rounds a span given in days to whole milliseconds, so times compare as exact integers rather
// than doubles; half a day gives 43200000.
qint64 Ms(double days) { return std::llround(days * 86400000.0); }
// Builds milliseconds from clock parts in 64-bit arithmetic; Ms(14, 49, 47) is ((14 * 60 + 49) *
// 60 + 47) * 1000 = 53387000.
qint64 Ms(int h, int n, int s, int ms = 0) { return ((h * 60LL + n) * 60 + s) * 1000 + ms; }

const QString kShipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ImportFormats");

// Loads one template from the shipped folder by file name. A failed load is reported with the
// loader's message, but because the check is EXPECT and not ASSERT, the caller goes on with a
// default format.
TImportFormat Shipped(const char *name)
{
    TImportFormat f;
    QString error;
    EXPECT_TRUE(LoadImportFormat(kShipped + u'/' + QLatin1String(name), &f, &error)) << error.toStdString();
    return f;
}

// Ends every line with CR LF, the last one included. A caller that needs a final line cut before
// its end appends it after the call, with no terminator.
QByteArray Crlf(std::initializer_list<QByteArray> lines)
{
    QByteArray b;
    for (const QByteArray &l : lines)
        b += l + "\r\n";
    return b;
}

// Lists each problem as "line: reason", so a failed count shows what the reader complained about.
QString Problems(const TAsRunRead &r)
{
    QString s;
    for (const TAsRunProblem &p : r.Problems)
        s += QStringLiteral("%1: %2\n").arg(p.Line).arg(p.Reason);
    return s;
}

TEST(ImportFormats, TheShippedTemplatesLoad)
{
    QStringList problems;
    // Every file in the folder must load without a single problem. There must be exactly three,
    // and each needs a caption.
    const TImportFormats formats = LoadImportFormats(kShipped, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(formats.size(), 3);
    for (const TImportFormat &f : formats)
        EXPECT_FALSE(f.Caption.isEmpty());
}

TEST(ImportFormats, TemplatesThatAreNotOneAreRefusedSayingWhy)
{
    // Each case pairs a broken template with a fragment its error must contain. The error must
    // also name the file name passed in, here import_bad.xml.
    struct Case { const char *xml; const char16_t *why; };
    const Case cases[] = {
        {"<export info=\"x\"><column field=\"Time\" index=\"1\"/></export>", u"root"},
        {"<import><column field=\"Path\" index=\"1\"/></import>", u"no column gives the time"},
        {"<import><column field=\"Time\" index=\"1\"/><column field=\"Colour\" index=\"2\"/></import>", u"unknown field"},
        {"<import><column field=\"Time\"/></import>", u"nowhere"},
        {"<import layout=\"fixed\"><column field=\"Time\" from=\"10\" to=\"2\"/></import>", u"ends before"},
        {"<import encoding=\"KOI8-R\"><column field=\"Time\" index=\"1\"/></import>", u"encoding"},
        {"<import><filename pattern=\"(\"/><column field=\"Time\" index=\"1\"/></import>", u"regular expression"},
        {"<import><column field=\"Time\" index=\"x\"/></import>", u"no number"},
        {"<import><column field=\"Date\" index=\"1\"/><column field=\"Time\" index=\"2\"/></import>", u"date pattern"},
        {"<import><column field=\"Time\" index=\"1\" format=\"fortnights\"/></import>", u"time format"},
        {"<import><column field=\"Time\" index=\"1\"/><status code=\"OK\" as=\"fine\"/></import>", u"unknown status"},
        {"<import><column field=\"Time\" index=\"1\"", u"Нет «>»"},
    };
    for (const Case &c : cases) {
        TImportFormat f;
        QString error;
        EXPECT_FALSE(ParseImportFormat(QByteArray(c.xml), QStringLiteral("import_bad.xml"), &f, &error)) << c.xml;
        EXPECT_TRUE(error.contains(QLatin1String("import_bad.xml")) && error.contains(QStringView(c.why)))
            << c.xml << " -> " << error.toStdString();
    }
}

TEST(ImportFormats, TimesInEveryPrecisionTheLogsUse)
{
    struct Case { TImportField field; const char *format; const char *text; qint64 ms; double precision; };
    // Two-part text reads as hours and minutes for a Time, but as minutes and seconds for a
    // Length. Seven fractional digits give a precision of 1e-7 while the value keeps whole
    // milliseconds, 123.4567 ms rounding to 123. In frames, 12 frames at 0.04 s each make 480 ms.
    const Case cases[] = {
        {TImportField::Time, "", "14:49:47", Ms(14, 49, 47), 1},
        {TImportField::Time, "", "9:05:00", Ms(9, 5, 0), 1},
        {TImportField::Time, "", "10:54", Ms(10, 54, 0), 60},            // two parts of a time of day: hours, minutes
        {TImportField::Length, "", "2:53", Ms(0, 2, 53), 1},             // two parts of a length: minutes, seconds
        {TImportField::Length, "", "0:02:53", Ms(0, 2, 53), 1},
        {TImportField::Time, "", "08:00:01,250", Ms(8, 0, 1, 250), 0.001},
        {TImportField::Time, "", "08:00:01.1234567", Ms(8, 0, 1, 123), 1e-7},
        {TImportField::Length, "seconds", "30,5", Ms(0, 0, 30, 500), 0.1},
        {TImportField::Length, "seconds", "999", Ms(0, 16, 39), 1},
        {TImportField::Time, "hhmm", "1054", Ms(10, 54, 0), 60},
        {TImportField::Time, "hhmm", "0930", Ms(9, 30, 0), 60},
        {TImportField::Length, "mmss", "0253", Ms(0, 2, 53), 1},
        {TImportField::Length, "frames", "00:00:30:12", Ms(0, 0, 30, 480), 0.04},
        {TImportField::Time, "", "24:30:00", Ms(24, 30, 0), 1},          // an item of the night after
    };
    for (const Case &c : cases) {
        TImportColumn column;
        column.Field = c.field;
        column.Format = QLatin1String(c.format);
        // Starting at -1 means a parser that never writes the precision cannot pass for any
        // expected value.
        double precision = -1;
        const auto t = ParseAsRunTime(QString::fromLatin1(c.text), column, &precision);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(Ms(*t), c.ms) << c.text;
        EXPECT_DOUBLE_EQ(precision, c.precision) << c.text;
    }
    // With a default column, a single number, minutes or seconds past 59, four parts without the
    // frames format, letters, a sign and 48 hours are all refused, while 24:30:00 above is
    // accepted.
    for (const char *bad : {"", "25", "12:60:00", "12:00:61", "48:00:00", "1:2:3:4", "abc", "10:54:00:30", "-1:00:00"}) {
        TImportColumn column;
        EXPECT_FALSE(ParseAsRunTime(QString::fromLatin1(bad), column).has_value()) << bad;
    }
    TImportColumn frames;
    frames.Format = QStringLiteral("frames");
    EXPECT_FALSE(ParseAsRunTime(u"00:00:30:25", frames).has_value()); // frame 25 of 25 per second
    TImportColumn hhmm;
    hhmm.Format = QStringLiteral("hhmm");
    // In hhmm the last two digits are minutes, so 75 is refused.
    EXPECT_FALSE(ParseAsRunTime(u"1075", hhmm).has_value());
}

TEST(ImportFormats, FixedColumnLogWithItsOlderShiftedVariant)
{
    const TImportFormat f = Shipped("import_fixed110.xml");
    // The id is 32 characters, exactly the width of columns 79-110.
    const QByteArray id = "0123456789ABCDEF0123456789ABCDEF";
    // Columns: 1-8 scheduled, 10-17 actual, 19-26 scheduled length, 28-35 played, 37-42 cart,
    // 44-77 title, 79-110 id.
    const auto line = [](const QByteArray &times, const QByteArray &cart, const QByteArray &title, const QByteArray &tail) {
        // The four times and their separators fill columns 1-35. The cart is right-aligned in six
        // columns and the title is padded or cut to 34, so each field lands in the columns listed
        // above.
        return times + ' ' + cart.rightJustified(6, ' ') + ' ' + title.leftJustified(34, ' ', true) + ' ' + tail;
    };
    const QByteArray bytes = Crlf({
        line("00:00:00 14:49:47 00:02:53 00:03:15", "10001", "Lonely Cowboy", id),
        // the older variant: the scheduled length without its leading zero moves the rest one column left
        line("14:50:00 14:53:02 0:00:30 00:00:29", "000042", "\xC2\xE5\xF1\xED\xE0 \x97 \xF1\xEA\xE8\xE4\xEA\xE8", id),
        // added by hand: no id
        line("00:00:00 14:53:31 00:00:30 00:00:30", "7", "Jingle", QByteArray(32, ' ')),
        // the actual start is no time
        line("00:00:00 14:5x:31 00:00:30 00:00:30", "7", "Jingle", QByteArray(32, ' ')),
        // cut off in the title, the last line of a log the player was writing when it stopped
    }) + "00:00:00 14:54:01 00:00:30 00:00:12  10002 Half a tit";

    const TAsRunRead r = ReadAsRun(bytes, QStringLiteral("/logs/KQ20250410.elr"), f);
    EXPECT_EQ(r.FileDate, Day(2025, 4, 10));
    EXPECT_EQ(r.Lines, 5);
    ASSERT_EQ(r.ProblemCount, 1) << Problems(r).toStdString();
    EXPECT_EQ(r.Problems.first().Line, 4);
    EXPECT_TRUE(r.Problems.first().Reason.contains(QLatin1String("14:5x:31")));
    ASSERT_EQ(r.Records.size(), 4);

    struct Want { qint64 line; qint64 start; qint64 played; const char *cart; const char *title; bool withId; };
    const Want want[] = {
        {1, Ms(14, 49, 47), Ms(0, 3, 15), "10001", "Lonely Cowboy", true},
        {2, Ms(14, 53, 2), Ms(0, 0, 29), "000042", "Весна — скидки", true},
        {3, Ms(14, 53, 31), Ms(0, 0, 30), "7", "Jingle", false},
        {5, Ms(14, 54, 1), Ms(0, 0, 12), "10002", "Half a tit", false},
    };
    // All four records take AirDate from the file name, so Start minus AirDate is the time of day.
    // The cut last line still yields a record with the title it had.
    for (qsizetype i = 0; i < 4; ++i) {
        const TAsRunRecord &rec = r.Records.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.Line, want[i].line);
        EXPECT_EQ(rec.AirDate, Day(2025, 4, 10));
        EXPECT_EQ(rec.DateFrom, TAirDateSource::FileName);
        EXPECT_EQ(Ms(rec.Start - rec.AirDate), want[i].start);
        EXPECT_EQ(Ms(rec.PlayedLength), want[i].played);
        EXPECT_EQ(rec.Cart, QLatin1String(want[i].cart));
        EXPECT_EQ(rec.Title, test::U(want[i].title));
        EXPECT_EQ(rec.AiringId, want[i].withId ? QString::fromLatin1(id) : QString());
        EXPECT_EQ(rec.Status, TAsRunStatus::Played);
        EXPECT_EQ(rec.Source, f.Caption);
    }
    // The shifted line still gives its scheduled length of 30 s despite the missing leading zero.
    EXPECT_EQ(Ms(r.Records.at(1).ScheduledLength), Ms(0, 0, 30));
}

TEST(ImportFormats, CsvLogAsTheCsvExportWritesIt)
{
    const TImportFormat f = Shipped("import_csv.xml");
    const QByteArray bytes = Crlf({
        ToCp1251(u"Дата;Время;Длительность, с;Блок;Название;Исполнитель;Файл;Id"),
        ToCp1251(u"10.04.2025;08:00:03;30,0;Утро;\"Весна; скидки\";;D:\\Ads\\vesna.mp3;0A1B2C3D-20250410-080000-1-1"),
        ToCp1251(u"10.04.2025;08:00:33;15,5;Утро;Лето;;D:\\Ads\\leto.mp3"),
        ToCp1251(u"10.04.2025;;15,5;Утро;Лето;;D:\\Ads\\leto.mp3"),
        ToCp1251(u"32.04.2025;08:01:00;15,5;Утро;Лето;;D:\\Ads\\leto.mp3"),
        "",
        // a line in UTF-8 among Windows-1251 ones
        QStringLiteral("10.04.2025;08:01:00;7;Утро;Осень;;D:\\Ads\\осень.mp3").toUtf8(),
    }) + "10.04.2025;08:0";
    const TAsRunRead r = ReadAsRun(bytes, QStringLiteral("2025-04-10.csv"), f);
    EXPECT_EQ(r.Lines, 8);
    EXPECT_EQ(r.Skipped, 2); // the header and the blank line
    ASSERT_EQ(r.ProblemCount, 3) << Problems(r).toStdString();
    EXPECT_EQ(r.Problems.at(0).Line, 4);
    EXPECT_TRUE(r.Problems.at(0).Reason.contains(QLatin1String("Time is empty")));
    EXPECT_EQ(r.Problems.at(1).Line, 5);
    EXPECT_TRUE(r.Problems.at(1).Reason.contains(QLatin1String("32.04.2025")));
    EXPECT_EQ(r.Problems.at(2).Line, 8);
    ASSERT_EQ(r.Records.size(), 3);
    EXPECT_EQ(r.Records.at(0).Title, QStringLiteral("Весна; скидки"));
    EXPECT_EQ(r.Records.at(0).Path, QStringLiteral("D:\\Ads\\vesna.mp3"));
    EXPECT_EQ(r.Records.at(0).AiringId, QStringLiteral("0A1B2C3D-20250410-080000-1-1"));
    // The line's own date wins over the one in the file name, so DateFrom is Line and Start is
    // that date plus the time of day.
    EXPECT_EQ(r.Records.at(0).DateFrom, TAirDateSource::Line);
    EXPECT_EQ(Ms(r.Records.at(0).Start), Ms(Day(2025, 4, 10)) + Ms(8, 0, 3));
    EXPECT_EQ(r.Records.at(1).AiringId, QString());
    // The comma is the decimal separator, so 15,5 gives 15500 ms.
    EXPECT_EQ(Ms(r.Records.at(1).PlayedLength), Ms(0, 0, 15, 500));
    EXPECT_EQ(r.Records.at(2).Path, QStringLiteral("D:\\Ads\\осень.mp3"));
}

TEST(ImportFormats, HugeLinesAndStatusCodesWithoutLosingTheRest)
{
    TImportFormat f;
    QString error;
    // Negative indices count from the end of the line: Length is the next-to-last field and Status
    // the last. Path runs from field 2 through the third from last, so a tab inside a path is
    // rejoined instead of shifting the other fields.
    ASSERT_TRUE(ParseImportFormat(
        "<import delimiter=\"tab\" encoding=\"UTF-8\"><column field=\"DateTime\" index=\"1\" format=\"yyyy-MM-dd HH:mm:ss\"/>"
        "<column field=\"Path\" index=\"2\" through=\"-3\"/><column field=\"Length\" index=\"-2\"/>"
        "<column field=\"Status\" index=\"-1\"/>"
        "<status code=\"PLAYED OK\" as=\"played\"/><status code=\"CLIPPED\" as=\"short\"/>"
        "<status code=\"SKIPPED\" as=\"skipped\"/><ignore pattern=\"^#\"/></import>",
        QStringLiteral("import_t.xml"), &f, &error)) << error.toStdString();
    // The comment line starts with a byte order mark yet is still ignored by "^#". Status codes
    // match without regard to case, since "played ok" maps to played.
    const QByteArray bytes = "\xEF\xBB\xBF# written by the player\n"
                             "2025-04-10 08:00:00\tD:\\a.mp3\t0:30\tplayed ok\n"
                             + QByteArray(1024 * 1024, 'x') + "\n"
                             "2025-04-10 08:00:30\tD:\\b\tc.mp3\t0:10\tCLIPPED\n"
                             "2025-04-10 08:00:40\tD:\\c.mp3\t0:00\tSKIPPED\n"
                             "2025-04-10 08:00:40\tD:\\d.mp3\t0:30\tWEIRD\n";
    const TAsRunRead r = ReadAsRun(bytes, QStringLiteral("log.txt"), f);
    EXPECT_EQ(r.Skipped, 1);
    ASSERT_EQ(r.ProblemCount, 1);
    EXPECT_EQ(r.Problems.first().Line, 3);
    ASSERT_EQ(r.Records.size(), 4);
    EXPECT_EQ(r.Records.at(0).Status, TAsRunStatus::Played);
    EXPECT_EQ(r.Records.at(1).Path, QStringLiteral("D:\\b\tc.mp3")); // the middle fields joined again
    EXPECT_EQ(r.Records.at(1).Status, TAsRunStatus::Short);
    EXPECT_EQ(r.Records.at(2).Status, TAsRunStatus::Skipped);
    EXPECT_EQ(r.Records.at(3).Status, TAsRunStatus::Unknown);
    EXPECT_EQ(r.Records.at(3).RawStatus, QStringLiteral("WEIRD"));
    EXPECT_EQ(r.Records.at(0).Line, 2);
}

TEST(ImportFormats, TimePathLogTakesItsDateFromTheName)
{
    const TImportFormat f = Shipped("import_timepath.xml");
    // The shipped template accepts only names that carry a date; here both a dashed and an
    // undashed date serve.
    EXPECT_TRUE(ImportFormatFitsName(f, QStringLiteral("/logs/played 2025-04-10.log")));
    EXPECT_FALSE(ImportFormatFitsName(f, QStringLiteral("/logs/played.log")));
    const QByteArray bytes = Crlf({"08:00:03 D:\\Ads\\My Spot.mp3", "08:00:33", "garbage"});
    const TAsRunRead r = ReadAsRun(bytes, QStringLiteral("played 20250410.log"), f);
    ASSERT_EQ(r.Records.size(), 2) << Problems(r).toStdString();
    EXPECT_EQ(r.Records.at(0).Path, QStringLiteral("D:\\Ads\\My Spot.mp3"));
    EXPECT_EQ(r.Records.at(0).AirDate, Day(2025, 4, 10));
    EXPECT_TRUE(r.Records.at(1).Path.isEmpty());
    ASSERT_EQ(r.ProblemCount, 1);
    EXPECT_EQ(r.Problems.first().Line, 3);
}

} // namespace
} // namespace spotrel

namespace spotrel {
namespace {

// Compares the counts, each record's line, start, path, title and id, and each problem's line and
// reason; other record fields may differ without failing.
bool SameRead(const TAsRunRead &a, const TAsRunRead &b)
{
    if (a.Lines != b.Lines || a.Skipped != b.Skipped || a.ProblemCount != b.ProblemCount
        || a.Records.size() != b.Records.size() || a.Problems.size() != b.Problems.size())
        return false;
    for (qsizetype i = 0; i < a.Records.size(); ++i) {
        const TAsRunRecord &x = a.Records.at(i), &y = b.Records.at(i);
        if (x.Line != y.Line || x.Start != y.Start || x.Path != y.Path || x.Title != y.Title || x.AiringId != y.AiringId)
            return false;
    }
    for (qsizetype i = 0; i < a.Problems.size(); ++i)
        if (a.Problems.at(i).Line != b.Problems.at(i).Line || a.Problems.at(i).Reason != b.Problems.at(i).Reason)
            return false;
    return true;
}

TEST(ImportFormats, ReadInPiecesAsReadWhole)
{
    const TImportFormat f = Shipped("import_timepath.xml");
    // CR LF, a lone CR, a lone LF, blank lines, a line over the limit, a byte order mark, a cut last line.
    const QByteArray bytes = "\xEF\xBB\xBF" "08:00:00 a.mp3\r\n08:00:30 b.mp3\r08:01:00 c.mp3\n\r\n\n08:02:00 "
                             + QByteArray(kAsRunLineMax + 10, 'x') + "\r\n08:03:00 \xD0\xB4.mp3\r\nnot a time\r\n08:0";
    const TAsRunRead whole = ReadAsRun(bytes, QStringLiteral("2025-04-10.log"), f);
    EXPECT_EQ(whole.Lines, 9);
    EXPECT_EQ(whole.Records.size(), 4);
    EXPECT_EQ(whole.Skipped, 2);
    EXPECT_EQ(whole.ProblemCount, 3) << Problems(whole).toStdString(); // the long line, "not a time", the cut one
    // Pieces of one, two and three bytes split the byte order mark, the CR LF pairs and the
    // two-byte character across Feed calls. The reader must still give exactly what one whole read
    // gives.
    for (const qsizetype piece : {1, 2, 3, 7, 4096, 70000}) {
        TAsRunReader reader(f, QStringLiteral("2025-04-10.log"));
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            reader.Feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        // Finish ends the cut last line, which no line break ever closed.
        EXPECT_TRUE(SameRead(reader.Finish(), whole)) << "pieces of " << piece;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("2025-04-10.log"));
    test::PutBytes(file, bytes);
    TAsRunRead fromFile;
    // Reading from disk gives the same number of records, the fourth with its UTF-8 name decoded.
    ASSERT_TRUE(ReadAsRunFile(file, f, &fromFile));
    EXPECT_EQ(fromFile.Records.size(), whole.Records.size());
    EXPECT_EQ(fromFile.Records.at(3).Path, QStringLiteral("д.mp3"));
    QString error;
    // A missing file fails, and the error names it.
    EXPECT_FALSE(ReadAsRunFile(dir.filePath(QStringLiteral("missing.log")), f, &fromFile, &error));
    EXPECT_TRUE(error.contains(QLatin1String("missing.log")));
}

} // namespace
} // namespace spotrel
