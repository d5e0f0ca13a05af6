// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardfile.h"

#include "database/referencelists.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace spotrel;

namespace {

// Each line, the last one included, gets a CRLF ending, and the text is then encoded to cp1251,
// which is the byte form the card reader and writer work with. For example, {"[Header]", ""} gives
// "[Header]\r\n\r\n", and an empty list gives an empty array.
QByteArray Lines(std::initializer_list<const char *> lines)
{
    QString text;
    for (const char *l : lines)
        text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return ToCp1251(text);
}

// Decodes cp1251 and splits on CRLF, so input that ends in CRLF yields a final empty string. It is
// used only so that a failed byte comparison prints line by line.
std::vector<std::string> TextLines(const QByteArray &bytes)
{
    std::vector<std::string> lines;
    for (const QString &l : FromCp1251(bytes).split(QStringLiteral("\r\n")))
        lines.push_back(l.toStdString());
    return lines;
}

// Byte comparisons that print the differing lines readably when they fail.
#define EXPECT_SAME_BYTES(actual, expected)                                                       \
    EXPECT_EQ(TextLines(actual), TextLines(expected));                                            \
    EXPECT_EQ(actual, expected)

// Converts a calendar day to the day count kept in card date fields through DateToDays. Dates are
// compared with it exactly, never through DOUBLE_EQ.
double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// Turns hours, minutes and seconds into whole seconds before FromSeconds, e.g. Hms(7, 15, 0)
// passes 26100.
double Hms(int h, int m, int s)
{
    return FromSeconds(h * 3600 + m * 60 + s);
}

// Each test gets its own temporary directory, so files written by one test are never seen by
// another. Cards live under "<tmp>/Ads/".
class CardFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The trailing slash lets names be appended directly, and it is the root that relative names
    // such as RelName are measured from.
    QString folder() const { return tmp.path() + QStringLiteral("/Ads/"); }
    // No reference lists are passed, so these parses have no lists to add group or section names
    // to.
    TCardEnv env() const { return {folder(), nullptr}; }

    // Creates any missing subfolders first, so names such as "Trash/old.card" work. The QFile
    // closes when it goes out of scope, so the bytes are on disk before the caller reads them
    // back.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString file = folder() + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }

    QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // A header with a description, plus the given lines.
    TCardRec header(std::initializer_list<const char *> extra)
    {
        // The description line comes first because the header reader refuses a card whose
        // description is blank, as the blank.card check further down shows. The caller's lines
        // follow it, and the true flag parses the header alone.
        QByteArray bytes = Lines({"[Header]", "Description=Card"});
        bytes += Lines(extra);
        TCardRec card;
        EXPECT_TRUE(ParseCard(bytes, folder() + QStringLiteral("x.card"), card, env(), true));
        return card;
    }

    // Parses the whole card, with files and plan, and checks the result against expectOk. The
    // reader's message is printed on a mismatch and is handed back through error when asked for.
    TCardRec full(const QByteArray &bytes, QString *error = nullptr, bool expectOk = true)
    {
        TCardRec card;
        QString why;
        // The x.card name is never created on disk; it only gives the reader a file name to
        // resolve relative paths and to quote in errors.
        const bool ok = ParseCard(bytes, folder() + QStringLiteral("x.card"), card, env(), false, &why);
        EXPECT_EQ(ok, expectOk) << why.toStdString();
        if (error)
            *error = why;
        return card;
    }
};

// The layout exactly as the program writes it, with Cyrillic texts in cp1251.
const std::initializer_list<const char *> kHandWritten = {
    "[Header]",
    "FilesTime=00:00:45",
    "Description=Банк «Доверие» — вклад",
    "StartDate=01.03.2025",
    "StartTime=07:15:00",
    "StopDate=02.03.2025",
    "StopTime=18:00:00",
    "TimesCount=3",
    "FilesCount=2",
    "WordsCount=42",
    "Position=2",
    "Priority=17",
    "Checked=FALSE",
    "PayDate=15.02.2025",
    "CreationDate=10.02.2025",
    "Firm=ООО \"Доверие\"",
    "Manager=Иванова Мария",
    "Contract=Договор № 12",
    "Group=Финансы",
    "Section=Коммерция",
    "GridTemplet=Будни",
    "ExtInfo=Первая строка",
    "ExtInfo=Вторая строка",
    "Price=1500,5",
    "TotalDisc=10",
    "PriceDisc=1350,45",
    "PriceCreate=300",
    "Tax=270,09",
    "Tax2=0",
    "Tax3=0",
    "Total=1620,54",
    "Disc%=TRUE",
    "UseWords=FALSE",
    "UseTax=TRUE",
    "UseTax2=FALSE",
    "UseTax3=FALSE",
    "Price_Payed=1000",
    "PayType=1",
    "PayInfo=Счёт № 7",
    "",
    "[Files]",
    "Path=Audio\\ролик.mp3",
    "Time=00:30,0",
    "UseTime=FALSE",
    "Title=Вклад Надёжный",
    "PlayListType=File",
    "Path=Audio\\джингл.mp3",
    "Time=00:15,5",
    "UseTime=TRUE",
    "Title=Джингл",
    "PlayListType=File",
    "FilePropType=*",
    "Volume=80",
    "InLength=2",
    "#",
    "",
    "[MaskTimes]",
    "Time=07:15:00",
    "Date=01.03.2025",
    "",
    "Time=12:00:00",
    "Date=01.03.2025",
    "Position=0",
    "Priority=3",
    "",
    "Time=18:00:00",
    "Date=02.03.2025",
    "Position=-1",
    "",
};

// The card is read from disk with ReadCard, checked field by field, and then serialised twice:
// once in memory and once through WriteCard. Both must reproduce the original bytes exactly.
TEST_F(CardFileTest, HandWrittenCardReadsFieldByFieldAndWritesBackTheSameBytes)
{
    const QByteArray original = Lines(kHandWritten);
    // A Cyrillic file name checks that RelName is taken relative to the folder without damaging
    // the name.
    const QString file = put(QStringLiteral("Банк.card"), original);
    TCardRec card;
    QString error;
    ASSERT_TRUE(ReadCard(file, card, env(), &error)) << error.toStdString();

    EXPECT_TRUE(card.Loaded);
    EXPECT_EQ(card.FileName, file);
    EXPECT_EQ(card.RelName, QStringLiteral("Банк.card"));
    EXPECT_EQ(card.Description, QStringLiteral("Банк «Доверие» — вклад"));
    EXPECT_DOUBLE_EQ(card.FilesTime, Hms(0, 0, 45));
    EXPECT_EQ(card.StartDate, Day(2025, 3, 1));
    EXPECT_DOUBLE_EQ(card.StartTime, Hms(7, 15, 0));
    EXPECT_EQ(card.StopDate, Day(2025, 3, 2));
    EXPECT_DOUBLE_EQ(card.StopTime, Hms(18, 0, 0));
    EXPECT_EQ(card.TimesCount, 3);
    EXPECT_EQ(card.FilesCount, 2);
    EXPECT_EQ(card.WordsCount, 42);
    EXPECT_EQ(card.Position, 2);
    EXPECT_EQ(card.Priority, 17);
    EXPECT_FALSE(card.Checked);
    EXPECT_EQ(card.PayDate, Day(2025, 2, 15));
    EXPECT_EQ(card.CreationDate, Day(2025, 2, 10));
    EXPECT_EQ(card.Firm, QStringLiteral("ООО \"Доверие\""));
    EXPECT_EQ(card.Manager, QStringLiteral("Иванова Мария"));
    EXPECT_EQ(card.Contract, QStringLiteral("Договор № 12"));
    EXPECT_EQ(card.Group, QStringLiteral("Финансы"));
    EXPECT_EQ(card.Section, QStringLiteral("Коммерция"));
    EXPECT_EQ(card.GridTemplet, QStringLiteral("Будни"));
    // Repeated ExtInfo lines add up into a list in file order instead of replacing each other.
    EXPECT_EQ(card.ExtInfo, (QStringList {QStringLiteral("Первая строка"), QStringLiteral("Вторая строка")}));
    // The file writes "1500,5": a decimal comma is read as the fraction separator.
    EXPECT_DOUBLE_EQ(card.Price, 1500.5);
    EXPECT_DOUBLE_EQ(card.PriceDisc, 1350.45);
    EXPECT_DOUBLE_EQ(card.Tax, 270.09);
    EXPECT_TRUE(card.UseTax);
    EXPECT_FALSE(card.UseTax2);
    EXPECT_DOUBLE_EQ(card.Total, 1620.54);
    EXPECT_DOUBLE_EQ(card.Price_Payed, 1000);
    EXPECT_EQ(card.PayType, 1);
    EXPECT_EQ(card.PayInfo, QStringList {QStringLiteral("Счёт № 7")});

    ASSERT_EQ(card.Files.size(), 2);
    // The stored path is relative and uses a backslash, yet it comes back as a path under the card
    // folder. cleanPath on both sides keeps redundant separators from failing the comparison.
    EXPECT_EQ(QDir::cleanPath(card.Files[0].Path), QDir::cleanPath(folder() + QStringLiteral("Audio/ролик.mp3")));
    EXPECT_EQ(card.Files[0].Title, QStringLiteral("Вклад Надёжный"));
    EXPECT_DOUBLE_EQ(card.Files[0].Time, Hms(0, 0, 30));
    EXPECT_EQ(card.Files[1].FilePropType, QStringLiteral("*"));

    // The first airing has no Position or Priority lines, and its Set flags stay false. The flags
    // are what tell an absent value apart from an explicit 0, as in the second airing.
    ASSERT_EQ(card.MaskTimes.size(), 3);
    EXPECT_FALSE(card.MaskTimes[0].PositionSet);
    EXPECT_FALSE(card.MaskTimes[0].PrioritySet);
    EXPECT_TRUE(card.MaskTimes[1].PositionSet);
    EXPECT_EQ(card.MaskTimes[1].Position, 0);
    EXPECT_TRUE(card.MaskTimes[1].PrioritySet);
    EXPECT_EQ(card.MaskTimes[1].Priority, 3);
    // -1 is accepted as a position; the plan cases below show that -2 and 4 fall outside the
    // accepted range.
    EXPECT_EQ(card.MaskTimes[2].Position, -1);

    // Serialising in memory first isolates formatting differences from file writing. Exact
    // equality covers cp1251, the CRLF endings, the number formats and the blank line after each
    // airing.
    EXPECT_SAME_BYTES(CardToBytes(file, card), original);
    ASSERT_TRUE(WriteCard(file, card, &error)) << error.toStdString();
    EXPECT_SAME_BYTES(bytesOf(file), original);
}

// A card fresh from InitCard already has Position 1 and Checked and Disc% on. Even with no files
// and no airings, the Files and MaskTimes section lines are still written.
TEST_F(CardFileTest, NewCardLayoutAndRoundTripOfEveryField)
{
    TCardRec card;
    InitCard(card);
    card.Description = QStringLiteral("Пустая");
    // A date of 0 goes out as 30.12.1899 and comes back as 0.
    const QByteArray expected = Lines({
        "[Header]", "FilesTime=00:00:00", "Description=Пустая", "StartDate=30.12.1899",
        "StartTime=00:00:00", "StopDate=30.12.1899", "StopTime=00:00:00", "TimesCount=0",
        "FilesCount=0", "WordsCount=0", "Position=1", "Priority=0", "Checked=TRUE",
        "PayDate=30.12.1899", "CreationDate=30.12.1899", "Firm=", "Manager=", "Contract=",
        "Group=", "Section=", "GridTemplet=", "Price=0", "TotalDisc=0", "PriceDisc=0",
        "PriceCreate=0", "Tax=0", "Tax2=0", "Tax3=0", "Total=0", "Disc%=TRUE", "UseWords=FALSE",
        "UseTax=FALSE", "UseTax2=FALSE", "UseTax3=FALSE", "Price_Payed=0", "PayType=0", "",
        "[Files]", "", "[MaskTimes]"});
    // The sub folder does not exist yet, so the write succeeding shows that WriteCard creates
    // missing folders.
    const QString file = folder() + QStringLiteral("sub/new.card");
    ASSERT_TRUE(WriteCard(file, card)); // the folder is created
    EXPECT_SAME_BYTES(bytesOf(file), expected);

    card.FilesTime = Hms(1, 2, 3);
    card.WordsCount = -5;
    card.Position = 3;
    // The largest 32-bit int must survive the round trip unchanged.
    card.Priority = 2147483647;
    card.Checked = false;
    card.PayDate = Day(1999, 12, 31);
    card.Firm = QStringLiteral("Фирма");
    card.ExtInfo = {QString(), QStringLiteral("x")};
    card.Price = 0.1;
    card.Tax3 = -2.5;
    card.UseTax3 = true;
    card.DiscPercent = false;
    card.UseWords = true;
    card.PayType = 3;
    // The two airings fall on the same day but are listed latest first. The read-back gives them
    // in ascending order (stop time 23:59:59). The equality on the next check therefore holds only
    // if the writer also reorders card's own list.
    card.MaskTimes = {{Hms(23, 59, 59), Day(2030, 1, 1), true, 3, false, 0},
                      {Hms(0, 0, 0), Day(2030, 1, 1), false, 0, true, -7}};
    ASSERT_TRUE(WriteCard(file, card));
    TCardRec back;
    ASSERT_TRUE(ReadCard(file, back, env()));
    EXPECT_EQ(back.MaskTimes, card.MaskTimes); // sorted by the writer
    // No start or stop is set by hand: both come from the earliest and latest airing of the plan.
    EXPECT_EQ(back.StartDate, Day(2030, 1, 1));
    EXPECT_DOUBLE_EQ(back.StopTime, Hms(23, 59, 59));
    EXPECT_DOUBLE_EQ(back.FilesTime, card.FilesTime);
    EXPECT_EQ(back.WordsCount, -5);
    EXPECT_EQ(back.Priority, 2147483647);
    EXPECT_EQ(back.Position, 3);
    EXPECT_FALSE(back.Checked);
    EXPECT_EQ(back.PayDate, card.PayDate);
    EXPECT_EQ(back.ExtInfo, card.ExtInfo);
    EXPECT_DOUBLE_EQ(back.Price, 0.1);
    EXPECT_DOUBLE_EQ(back.Tax3, -2.5);
    EXPECT_TRUE(back.UseTax3);
    EXPECT_FALSE(back.DiscPercent);
    EXPECT_TRUE(back.UseWords);
    EXPECT_EQ(back.PayType, 3);
    // Serialising the read-back card gives the file bytes again, so one write and read cycle
    // changes nothing further.
    EXPECT_SAME_BYTES(CardToBytes(file, back), bytesOf(file));
}

// One header case: its line may hold embedded CRLFs to give several lines, and holds checks the
// parsed card.
struct HeaderCase
{
    const char *name;
    const char *line;
    std::function<bool(const TCardRec &)> holds;
};

// Each case parses into a fresh card, so an ignored line shows as the defaults Priority 0 and
// Position 1. The cases fix these reading rules. A whole number that is malformed, has trailing
// text or goes beyond 32 bits becomes 0, while hex is accepted. A bad or empty date or time leaves
// the field as it was. Only "true", in any case, sets a flag. A tax flag whose line is missing
// follows whether its amount is nonzero, while a UseTax line that is present stands.
TEST_F(CardFileTest, HeaderValues)
{
    const HeaderCase cases[] = {
        {"priority", "Priority=7", [](const TCardRec &c) { return c.Priority == 7; }},
        {"older ListPos key", "ListPos=7", [](const TCardRec &c) { return c.Priority == 7; }},
        {"key ignores case", "pRiOrItY=9", [](const TCardRec &c) { return c.Priority == 9; }},
        {"dotted time", "FilesTime=01.30.00", [](const TCardRec &c) { return SameTime(c.FilesTime, Hms(1, 30, 0)); }},
        {"dotted start time", "StartTime=10.15.30", [](const TCardRec &c) { return SameTime(c.StartTime, Hms(10, 15, 30)); }},
        {"blanks around key and value", "  Firm  =  Фирма  ", [](const TCardRec &c) { return c.Firm == QStringLiteral("Фирма"); }},
        {"value keeps later =", "Contract=a=b", [](const TCardRec &c) { return c.Contract == u"a=b"; }},
        {"whole number not a number gives 0", "Position=abc", [](const TCardRec &c) { return c.Position == 0; }},
        {"whole number with tail gives 0", "WordsCount=12x", [](const TCardRec &c) { return c.WordsCount == 0; }},
        {"whole number beyond 32 bits gives 0", "Priority=4294967296", [](const TCardRec &c) { return c.Priority == 0; }},
        {"hexadecimal whole number", "PayType=0x2", [](const TCardRec &c) { return c.PayType == 2; }},
        {"unreadable date left unchanged", "PayDate=31.02.2025", [](const TCardRec &c) { return c.PayDate == 0; }},
        {"empty date left unchanged", "StartDate=", [](const TCardRec &c) { return c.StartDate == 0; }},
        {"zero date", "CreationDate=30.12.1899", [](const TCardRec &c) { return c.CreationDate == 0; }},
        {"one-digit day and month", "StopDate=1.3.2025", [](const TCardRec &c) { return c.StopDate == Day(2025, 3, 1); }},
        {"unreadable time left unchanged", "StopTime=xx:yy", [](const TCardRec &c) { return c.StopTime == 0; }},
        {"decimal point", "Price=12.5", [](const TCardRec &c) { return c.Price == 12.5; }},
        {"decimal comma", "Total=1,25", [](const TCardRec &c) { return c.Total == 1.25; }},
        {"unreadable number left unchanged", "Price_Payed=много", [](const TCardRec &c) { return c.Price_Payed == 0; }},
        {"flag in any case", "Checked=true", [](const TCardRec &c) { return c.Checked; }},
        {"flag other text is false", "Disc%=yes", [](const TCardRec &c) { return !c.DiscPercent; }},
        {"tax flag without its line follows the amount", "Tax2=3", [](const TCardRec &c) { return c.UseTax2 && !c.UseTax; }},
        {"stored tax flag stands with no amount yet", "Tax=0\r\nUseTax=TRUE", [](const TCardRec &c) { return c.UseTax; }},
        {"stored tax flag off stands beside an amount", "Tax3=5\r\nUseTax3=FALSE", [](const TCardRec &c) { return !c.UseTax3; }},
        {"tax flags are read one by one", "UseTax2=true\r\nTax=1", [](const TCardRec &c) { return c.UseTax && c.UseTax2 && !c.UseTax3; }},
        {"dash group is empty", "Group=-", [](const TCardRec &c) { return c.Group.isEmpty(); }},
        {"dash template is empty", "GridTemplet=-", [](const TCardRec &c) { return c.GridTemplet.isEmpty(); }},
        {"unknown key ignored", "Colour=red", [](const TCardRec &c) { return c.Priority == 0 && c.Position == 1; }},
        {"line without = ignored", "Priority", [](const TCardRec &c) { return c.Priority == 0; }},
        {"later line wins", "Priority=1\r\nListPos=2", [](const TCardRec &c) { return c.Priority == 2; }},
    };
    // Every case is checked even after one fails, and its name tells which one broke.
    for (const HeaderCase &hc : cases) {
        const TCardRec card = header({hc.line});
        EXPECT_TRUE(hc.holds(card)) << hc.name;
    }
}

// Values of 300 characters are cut to 128 for Description and Firm, and to 64 for Group and for
// each ExtInfo and PayInfo line.
TEST_F(CardFileTest, TextFieldsAreCutToTheirWidths)
{
    const QByteArray longText(300, 'x');
    QByteArray bytes = Lines({"[Header]"});
    for (const char *key : {"Description=", "Firm=", "Group=", "ExtInfo=", "PayInfo="})
        bytes += key + longText + "\r\n";
    TCardRec card;
    ASSERT_TRUE(ParseCard(bytes, folder() + QStringLiteral("x.card"), card, env(), true));
    EXPECT_EQ(card.Description.size(), 128);
    EXPECT_EQ(card.Firm.size(), 128);
    EXPECT_EQ(card.Group.size(), 64);
    EXPECT_EQ(card.ExtInfo.front().size(), 64);
    EXPECT_EQ(card.PayInfo.front().size(), 64);
}

// One plan case: lines that follow the MaskTimes section line, and a check on the resulting
// airings.
struct PlanCase
{
    const char *name;
    std::initializer_list<const char *> lines;
    std::function<bool(const TCardTimeRecArray &)> holds;
};

TEST_F(CardFileTest, MediaPlanLinesAndNormalising)
{
    const PlanCase cases[] = {
        {"position above range ignored", {"Time=10:00:00", "Date=01.03.2025", "Position=4"},
         [](const TCardTimeRecArray &t) { return !t[0].PositionSet; }},
        {"position below range ignored", {"Time=10:00:00", "Date=01.03.2025", "Position=-2"},
         [](const TCardTimeRecArray &t) { return !t[0].PositionSet; }},
        {"position not a number is 0", {"Time=10:00:00", "Date=01.03.2025", "Position=abc"},
         [](const TCardTimeRecArray &t) { return t[0].PositionSet && t[0].Position == 0; }},
        {"priority not a number is 0", {"Time=10:00:00", "Date=01.03.2025", "priority=x"},
         [](const TCardTimeRecArray &t) { return t[0].PrioritySet && t[0].Priority == 0; }},
        {"five-character time gets seconds", {"Time=10:30", "Date=01.03.2025"},
         [](const TCardTimeRecArray &t) { return SameTime(t[0].Time, Hms(10, 30, 0)); }},
        {"lines before the first time ignored", {"Date=05.05.2025", "Position=2", "Time=10:00:00"},
         [](const TCardTimeRecArray &t) { return t.size() == 1 && t[0].Date == 0 && !t[0].PositionSet; }},
        {"same day and second collapse to the first",
         {"Time=10:00:00", "Date=01.03.2025", "Priority=1", "Time=10:00:00,4", "Date=01.03.2025", "Priority=2"},
         [](const TCardTimeRecArray &t) { return t.size() == 1 && t[0].Priority == 1; }},
        {"same time on two days both kept",
         {"Time=10:00:00", "Date=02.03.2025", "Time=10:00:00", "Date=01.03.2025"},
         [](const TCardTimeRecArray &t) { return t.size() == 2 && t[0].Date == Day(2025, 3, 1); }},
        {"sorted by date and time",
         {"Time=09:00:00", "Date=02.03.2025", "Time=23:00:00", "Date=01.03.2025", "Time=08:00:00", "Date=02.03.2025"},
         [](const TCardTimeRecArray &t) {
             return t.size() == 3 && SameTime(t[0].Time, Hms(23, 0, 0)) && SameTime(t[1].Time, Hms(8, 0, 0));
         }},
    };
    for (const PlanCase &pc : cases) {
        // The header goes into the same byte stream as the plan lines, so each case is parsed as
        // one whole card.
        QByteArray bytes = Lines({"[Header]", "Description=x", "TimesCount=99", "[MaskTimes]"});
        bytes += Lines(pc.lines);
        const TCardRec card = full(bytes);
        ASSERT_FALSE(card.MaskTimes.isEmpty()) << pc.name;
        EXPECT_TRUE(pc.holds(card.MaskTimes)) << pc.name;
        EXPECT_EQ(card.TimesCount, card.MaskTimes.size()) << pc.name;
        // Start and stop are compared as date plus time, which tests the day and the time of day
        // together.
        EXPECT_EQ(card.StartDate + card.StartTime, card.MaskTimes.front().Date + card.MaskTimes.front().Time);
        EXPECT_EQ(card.StopDate + card.StopTime, card.MaskTimes.back().Date + card.MaskTimes.back().Time);
    }
}

// The reader takes its own shortcuts for the common date, time and number forms:
// they must give exactly what the shared readers give.
TEST_F(CardFileTest, ShortcutsAgreeWithTheSharedReaders)
{
    // Plain bytes suffice because every line generated below is ASCII.
    QByteArray bytes = "[Header]\r\nDescription=x\r\n[MaskTimes]\r\n";
    QList<double> dates;
    QList<double> times;
    int second = 0;
    // Steps of 13 days from year 100 up to year 9999 give roughly 278,000 airings. These cover
    // four-digit years with leading zeros, such as "0100", and a spread of days and months.
    for (QDate d(100, 1, 1); d.year() < 10000; d = d.addDays(13)) {
        // The second advances by 7919 modulo 86400, e.g. 7919 gives 02:11:59 and 15838 gives
        // 04:23:58. 7919 shares no factor with 86400, so the times change across the day instead
        // of repeating early.
        second = (second + 7919) % 86400;
        const QString time = TimeText(FromSeconds(second));
        const QString date = d.toString(QStringLiteral("dd.MM.yyyy"));
        bytes += "Time=" + time.toLatin1() + "\r\nDate=" + date.toLatin1() + "\r\n";
        // The expected values come from the shared readers TextToDate and ParseTimeText, whose
        // optional results are taken as present.
        dates.append(*TextToDate(date));
        times.append(*ParseTimeText(time));
    }
    const TCardRec card = full(bytes);
    // The dates strictly increase, so no airings merge and sorting keeps their order, which lets
    // index i be compared directly.
    ASSERT_EQ(card.MaskTimes.size(), dates.size());
    for (qsizetype i = 0; i < dates.size(); ++i) {
        ASSERT_EQ(card.MaskTimes[i].Date, dates[i]) << i;
        ASSERT_EQ(card.MaskTimes[i].Time, times[i]) << i;
    }
    // The numbers include a sign, a trailing or leading comma, an exponent and more digits than a
    // double holds. Each is checked against TextToFloat, with 0 when it gives no value, which
    // matches the reader leaving Price at its default.
    for (const char *number : {"0", "-0", "1500,5", "+2.25", "0,1", "123456789012345678901234567890",
                               "3,14159265358979323846", "7,", "-,5", "1e3", "1,5E-2"}) {
        // The temporary QByteArray lives until the end of the full expression, so the pointer from
        // constData stays valid during the call.
        const TCardRec h = header({QByteArray("Price=").append(number).constData()});
        const auto expected = TextToFloat(QString::fromLatin1(number));
        EXPECT_EQ(h.Price, expected.value_or(0)) << number;
    }
}

// Plans in the exact form the program writes take a quicker way through the
// reader than any other form. The same plans with LF line ends take the general
// way: both must give the same airings, bounds, failures and error lines.
TEST_F(CardFileTest, WrittenFormReadsLikeAnyOtherForm)
{
    // Each case is a MaskTimes body; some are valid and some should fail. The two ways through the
    // reader must agree on all of them.
    const struct
    {
        const char *name;
        std::initializer_list<const char *> lines;
    } cases[] = {
        {"days, months and a leap day in order",
         {"Time=07:00:00", "Date=30.01.2024", "", "Time=23:45:00", "Date=31.01.2024", "",
          "Time=00:00:00", "Date=01.02.2024", "", "Time=12:00:00", "Date=29.02.2024", "",
          "Time=12:00:00", "Date=01.03.2024", ""}},
        {"places and orders, also after the blank line",
         {"Time=07:00:00", "Date=01.03.2025", "Position=-1", "Priority=7", "", "Priority=9",
          "Time=08:00:00", "Date=01.03.2025", "Position=3", "", "Time=09:00:00", "Date=01.03.2025",
          "Position=4", "Priority=-12", ""}},
        {"later airing first", {"Time=09:00:00", "Date=02.03.2025", "", "Time=08:00:00", "Date=02.03.2025", ""}},
        {"earlier day later", {"Time=09:00:00", "Date=03.03.2025", "", "Time=10:00:00", "Date=02.03.2025", ""}},
        {"same airing twice",
         {"Time=09:00:00", "Date=02.03.2025", "Priority=1", "", "Time=09:00:00", "Date=02.03.2025", "Priority=2", ""}},
        {"date line repeated in another form",
         {"Time=09:00:00", "Date=02.03.2025", "Date = 01.03.2025", "", "Time=08:00:00", "Date=02.03.2025", ""}},
        {"time without a date", {"Time=09:00:00", "", "Time=08:00:00", "Date=02.03.2025", ""}},
        {"day past the month's end", {"Time=09:00:00", "Date=28.02.2025", "", "Time=09:00:00", "Date=29.02.2025", ""}},
        {"day 00 in the same month", {"Time=09:00:00", "Date=05.04.2025", "", "Time=09:00:00", "Date=00.04.2025", ""}},
        {"letters for a day", {"Time=09:00:00", "Date=05.04.2025", "", "Time=09:00:00", "Date=x5.04.2025", ""}},
        {"hour 24", {"Time=09:00:00", "Date=05.04.2025", "", "Time=24:00:00", "Date=05.04.2025", ""}},
        {"seconds written", {"Time=09:00:59", "Date=05.04.2025", "", "Time=09:00:07", "Date=05.04.2025", ""}},
        {"huge priority", {"Time=09:00:00", "Date=05.04.2025", "Priority=12345678901", ""}},
    };
    for (const auto &c : cases) {
        // The declared count runs from below the number of airings to far above it, and both forms
        // must agree for every value.
        for (const char *count : {"0", "1", "2", "3", "50"}) {
            const QByteArray written = Lines({"[Header]", "Description=x"})
                                       + "TimesCount=" + count + "\r\n[MaskTimes]\r\n" + Lines(c.lines);
            // Turning CRLF into LF keeps the content but leaves the exact written form, so this
            // copy takes the general way through the reader.
            QByteArray general = written;
            general.replace("\r\n", "\n");
            TCardRec a, b;
            QString errorA, errorB;
            const bool okA = ParseCard(written, folder() + QStringLiteral("x.card"), a, env(), false, &errorA);
            const bool okB = ParseCard(general, folder() + QStringLiteral("x.card"), b, env(), false, &errorB);
            // Success must match, and so must the error text, line number included.
            ASSERT_EQ(okA, okB) << c.name << ": " << errorA.toStdString() << " / " << errorB.toStdString();
            EXPECT_EQ(errorA, errorB) << c.name;
            EXPECT_EQ(a.MaskTimes, b.MaskTimes) << c.name << ", count " << count;
            EXPECT_EQ(a.TimesCount, b.TimesCount) << c.name;
            // CardStart and CardStop are compared as well as the plan, so any bounds derived from
            // it must also agree.
            EXPECT_EQ(CardStart(a), CardStart(b)) << c.name;
            EXPECT_EQ(CardStop(a), CardStop(b)) << c.name;
        }
    }
}

// A Time or Date in the plan that cannot be read fails the whole ReadCard. The error names the
// file, the line and the quoted value, and the caller's card keeps its old contents.
TEST_F(CardFileTest, UnreadableAiringFailsTheWholeReadNamingFileAndLine)
{
    const struct
    {
        const char *bad;
        const char *what;
    } cases[] = {{"Time=25:61:00", "время «25:61:00»"}, {"Time=ab:cd", "время «ab:cd»"},
                 {"Date=32.01.2025", "дата «32.01.2025»"}, {"Date=soon", "дата «soon»"}};
    for (const auto &c : cases) {
        const QString file = put(QStringLiteral("bad.card"),
                                 Lines({"[Header]", "Description=x", "[MaskTimes]", "Time=10:00:00", c.bad}));
        TCardRec card;
        card.Description = QStringLiteral("before");
        QString error;
        EXPECT_FALSE(ReadCard(file, card, env(), &error)) << c.bad;
        EXPECT_TRUE(error.contains(QStringLiteral("bad.card"))) << error.toStdString();
        // The bad line is the fifth counted from 1: [Header], Description, [MaskTimes], Time, then
        // the bad line.
        EXPECT_TRUE(error.contains(QStringLiteral("строка 5"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.what))) << error.toStdString();
        // A failed read must not leave part of the new card in the caller's object.
        EXPECT_EQ(card.Description, u"before"); // untouched
        // The header alone still reads: the base lists the card.
        EXPECT_TRUE(ReadCardHeader(file, card, env()));
    }
}

// A missing file fails with the file named in the error. A description of only blanks fails with
// an empty error, which sets a card that is not listed apart from a read fault.
TEST_F(CardFileTest, HeaderReaderResults)
{
    TCardRec card;
    QString error;
    EXPECT_FALSE(ReadCardHeader(folder() + QStringLiteral("missing.card"), card, env(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.card")));

    const QString blank = put(QStringLiteral("blank.card"), Lines({"[Header]", "Description=   ", "Priority=3"}));
    EXPECT_FALSE(ReadCardHeader(blank, card, env(), &error));
    EXPECT_TRUE(error.isEmpty());

    // ReadCard of a missing file leaves the card as it was.
    card.Description = QStringLiteral("kept");
    EXPECT_FALSE(ReadCard(folder() + QStringLiteral("missing.card"), card, env()));
    EXPECT_EQ(card.Description, u"kept");

    // Header only: nothing of the files or plan, counts as the header says.
    const QString file = put(QStringLiteral("Trash/old.card"), Lines(kHandWritten));
    ASSERT_TRUE(ReadCardHeader(file, card, env()));
    // Loaded stays false after a header-only read, and the later test shows this flag blocks
    // writing such a card over its file.
    EXPECT_FALSE(card.Loaded);
    EXPECT_TRUE(card.Files.isEmpty());
    EXPECT_TRUE(card.MaskTimes.isEmpty());
    // TimesCount comes from the header line, not from counting airings, since none are read.
    EXPECT_EQ(card.TimesCount, 3);
    EXPECT_EQ(card.RelName, QStringLiteral("Trash\\old.card"));
}

// The header reader takes the file in growing chunks and stops at the files
// section: wherever a chunk ends (inside a line, between CR and LF, inside the
// section line) and however long a line is, it sees the same header lines.
TEST_F(CardFileTest, HeaderFileReadEndsAtTheFilesSectionWhereverTheChunksFall)
{
    // The pad grows one byte per run, so the end of the ExtInfo line, its CR and LF, and the
    // [Files] line move by one byte each time, and any chunk boundary in that span lands on each
    // of them.
    std::vector<int> pads;
    for (int n = 4040; n <= 4100; ++n)
        pads.push_back(n);
    // 20 << 20 is 20 MiB in one line.
    pads.push_back(20 << 20); // one line far longer than any chunk
    for (const int pad : pads) {
        SCOPED_TRACE(pad);
        // Firm=late sits inside the files section, so an empty Firm shows that the header reader
        // took nothing after [Files].
        QByteArray bytes = "[Header]\r\nDescription=Spot\r\nExtInfo=" + QByteArray(pad, 'x')
                           + "\r\nPriority=5\r\n[Files]\r\nPath=a.wav\r\nFirm=late\r\n"
                             "[MaskTimes]\r\nTime=10:00:00\r\nDate=02.03.2026\r\n\r\n";
        const QString file = put(QStringLiteral("big.card"), bytes);
        TCardRec card;
        ASSERT_TRUE(ReadCardHeader(file, card, env()));
        EXPECT_EQ(card.Description, u"Spot");
        EXPECT_EQ(card.Priority, 5);
        // The long ExtInfo comes back as one line cut to kCardInfoLineWidth.
        EXPECT_EQ(card.ExtInfo, QStringList {QString(kCardInfoLineWidth, u'x')});
        EXPECT_TRUE(card.Firm.isEmpty());
        // The full read of the same file still finds the one file entry and the one airing past
        // the point where the header reader stopped.
        ASSERT_TRUE(ReadCard(file, card, env()));
        EXPECT_EQ(card.Priority, 5);
        EXPECT_EQ(card.Files.size(), 1);
        EXPECT_EQ(card.MaskTimes.size(), 1);
    }
    // A header without any section line is read to the end of the file.
    const QString file = put(QStringLiteral("open.card"),
                             "[Header]\r\nExtInfo=" + QByteArray(9000, 'y') + "\r\nDescription=End");
    TCardRec card;
    ASSERT_TRUE(ReadCardHeader(file, card, env()));
    EXPECT_EQ(card.Description, u"End");
}

TEST_F(CardFileTest, BrokenFilesNeverCrashAndKeepWhatIsReadable)
{
    // Cut in the middle of a header line.
    TCardRec card = header({"Prior"});
    EXPECT_EQ(card.Priority, 0);

    // Binary bytes, a NUL and the unassigned cp1251 byte in values; bare CR and LF line ends.
    const char raw[] = "[Header]\rDescription=a\0b\x98\xff\nPriority=\x01\x02\r\nFirm=ok\n";
    // sizeof minus 1 drops only the literal's terminating NUL and keeps the inner one, which a
    // plain const char * constructor would stop at.
    card = full(QByteArray(raw, sizeof(raw) - 1));
    // Only the first character is checked, since what the other bytes decode to is not fixed here.
    EXPECT_TRUE(card.Description.startsWith(u'a'));
    EXPECT_EQ(card.Priority, 0);
    EXPECT_EQ(card.Firm, u"ok");

    // A huge line does not hide the lines after it.
    QByteArray huge = "[Header]\r\nDescription=" + QByteArray(8 << 20, '\xE0') + "\r\nPriority=5\r\n";
    card = full(huge);
    EXPECT_EQ(card.Description.size(), 128);
    EXPECT_EQ(card.Priority, 5);

    // Cut in the middle of the media plan: the read fails with the line, no crash.
    QString error;
    QByteArray cut = Lines(kHandWritten);
    // lastIndexOf finds the Date line of the last airing, not StopDate. Keeping 8 bytes from that
    // point leaves "Date=02.", which cannot be read as a date and has no line end.
    cut.chop(cut.size() - cut.lastIndexOf("Date=02.03") - 8);
    full(cut, &error, false);
    // The expected line number is the count of LFs before the cut line plus one, the same counting
    // from 1 as the reader uses.
    const QString line = QStringLiteral("строка %1:").arg(cut.count('\n') + 1);
    EXPECT_TRUE(error.contains(line)) << error.toStdString();

    // A file that is only section lines, or empty.
    card = full(Lines({"[Files]", "[MaskTimes]", "[Files]"}));
    EXPECT_TRUE(card.Description.isEmpty());
    card = full(QByteArray());
    EXPECT_EQ(card.Position, 1);
}

// With lists given, the parsing adds unknown group and section names, even in header-only mode and
// even though the same card object is reused.
TEST_F(CardFileTest, UnknownGroupAndSectionJoinTheListsInMemory)
{
    // The list starts with one group whose colour must survive when a card names it again.
    TReferenceLists lists;
    lists.Groups.append({QStringLiteral("Авто"), 0x00FF00});
    const TCardEnv withLists {folder(), &lists};
    TCardRec card;
    ASSERT_TRUE(ParseCard(Lines({"[Header]", "Description=x", "Group=Еда", "Section=Анонсы"}),
                          folder() + QStringLiteral("a.card"), card, withLists, true));
    ASSERT_TRUE(ParseCard(Lines({"[Header]", "Description=y", "Group=-", "Section=Анонсы"}),
                          folder() + QStringLiteral("b.card"), card, withLists, true));
    ASSERT_TRUE(ParseCard(Lines({"[Header]", "Description=z", "Group=Авто"}),
                          folder() + QStringLiteral("c.card"), card, withLists, true));
    // The two groups are the existing one plus the new one. A new group gets kWhiteColor. A
    // section named by two cards is added once, and "-" means no group, so it is never added.
    ASSERT_EQ(lists.Groups.size(), 2);
    EXPECT_EQ(lists.Groups[IndexByName(lists.Groups, QStringLiteral("Еда"))].Color, kWhiteColor);
    EXPECT_EQ(lists.Groups[IndexByName(lists.Groups, QStringLiteral("Авто"))].Color, 0x00FF00u);
    EXPECT_EQ(lists.Sections.size(), 1);
    EXPECT_EQ(IndexByName(lists.Groups, QStringLiteral("-")), -1);
}

// A card read by header only lacks its files and plan, so WriteCard refuses it with a message, and
// the file keeps its original bytes.
TEST_F(CardFileTest, WritingAHeaderOnlyCardOverItsFileIsRefused)
{
    const QByteArray original = Lines(kHandWritten);
    const QString file = put(QStringLiteral("full.card"), original);
    TCardRec card;
    ASSERT_TRUE(ReadCardHeader(file, card, env()));
    card.Checked = true;
    QString error;
    EXPECT_FALSE(WriteCard(file, card, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(file), original);
}

} // namespace
