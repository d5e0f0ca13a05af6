// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The report data: what each kind collects, how the cursors walk it and what
// the variables and functions answer.
#include "database/firmdata.h"
#include "database/programsettings.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "reports/reportdata.h"
#include "reports/reportdatascope.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

namespace spotrel {
namespace {

using test::ScriptedInteraction;

// Day gives the program's day count for a calendar date through DateToDays, and Hour gives a time
// of day through FromSeconds. For example, Hour(8, 30) passes 8*3600 + 30*60 = 30600 seconds.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
double Hour(int h, int m = 0) { return FromSeconds(h * 3600 + m * 60); }

// Builds a default file item through InitFileItem with a title and an optional CD label. The tests
// below show a labelled entry printed as "[label] title".
TFileItem Entry(const QString &title, const QString &label = QString())
{
    TFileItem f;
    InitFileItem(f);
    f.Title = title;
    f.CDLabel = label;
    // Each entry lasts 30 seconds, so the block timing starts each next entry 30 s later:
    // 08:00:00, then 08:00:30.
    f.Time = FromSeconds(30);
    return f;
}

// Makes a playlist of ListType 1 that starts at start and holds the entries in the given order. An
// empty list gives a block with no entries.
TPlayListRec Block(double start, std::initializer_list<TFileItem> entries)
{
    TPlayListRec b;
    InitPlayListRec(b);
    b.ListType = 1;
    b.StartTime = start;
    b.Files = entries;
    return b;
}

// A selection window that answers as a test tells it.
struct TScriptedSelector : TCardsSelector
{
    // ok set to false acts like a cancelled window: Select returns false and change is not run.
    // calls counts how often the builders opened the selection.
    bool ok = true;
    std::function<void(TCardRecArray &)> change;
    int calls = 0;
    bool Select(TCardRecArray &cards) override
    {
        ++calls;
        // change edits the chosen cards only when the selection is confirmed, so a test can narrow
        // them the way a user would.
        if (ok && change)
            change(cards);
        return ok;
    }
};

// A small base on disk: cards with files, clients, managers, sections.
class ReportDataTest : public ::testing::Test
{
protected:
    // tmp holds the cards folder Ads/ and any stored time table. Sources hands out the addresses
    // of the other members, so a test can change them between Collect calls and the next
    // collection reads the change.
    QTemporaryDir tmp;
    TReferenceLists lists;
    TCardRecArray base;
    TBlockRecArray blocks;
    TTimeTableRecArray timeTables;
    TProgramSettings settings;
    ScriptedInteraction ui;
    TScriptedSelector selector;
    TReportProp prop;
    TReportOptions options;

    QString Ads() const { return tmp.filePath(QStringLiteral("Ads/")); }

    // Two clients, two managers and two sections. Going by the tests' own comments and the
    // SectionItems check, section option 0 is all sections, 1 is no section, 2 is Новости and 3 is
    // Спорт, and client index 0 is Альфа.
    ReportDataTest()
    {
        for (const char *name : {"Альфа", "Бета"}) {
            TContrAgentRec client;
            client.FirmName = QString::fromUtf8(name);
            client.FirmNameFull = QStringLiteral("ООО ") + client.FirmName;
            lists.ContrAgents.append(client);
        }
        for (const char *name : {"Иванов", "Петров"}) {
            TManagerRec manager;
            manager.Name = QString::fromUtf8(name);
            lists.Managers.append(manager);
        }
        lists.Sections = {{QStringLiteral("Новости")}, {QStringLiteral("Спорт")}};
    }

    // Each (date, time) pair becomes one mask time, and NormaliseCard runs after they are all
    // appended. Appending to base can move its elements, so use the returned reference before the
    // next AddCard.
    TCardRec &AddCard(const QString &name, const QString &firm, std::initializer_list<std::pair<double, double>> plan)
    {
        TCardRec c;
        InitCard(c);
        c.Description = name;
        c.Firm = firm;
        c.FilesTime = FromSeconds(30);
        for (const auto &[date, time] : plan)
            c.MaskTimes.append({time, date, false, 0, false, 0});
        NormaliseCard(c);
        // The card file lies in Ads/ under the card's name. Cards stay in memory until WriteAll
        // puts them on disk.
        c.FileName = Ads() + name + QStringLiteral(".card");
        c.Loaded = true;
        base.append(c);
        return base.last();
    }

    // Cards are written as they stand now; the builders read them again.
    void WriteAll()
    {
        for (TCardRec &c : base)
            ASSERT_TRUE(WriteCard(c.FileName, c));
    }

    // Every pointer refers to a fixture member, so the sources stay valid for the whole test. The
    // card environment points at the Ads/ folder.
    TReportSources Sources()
    {
        TReportSources s;
        s.Cards = &base;
        s.CardEnv = TCardEnv{Ads(), nullptr};
        s.Lists = &lists;
        s.Blocks = &blocks;
        s.TimeTables = &timeTables;
        s.Settings = &settings;
        s.Ui = &ui;
        s.Selector = &selector;
        return s;
    }

    // prop and options persist between calls, so a builder's results and its counters stay visible
    // to the next Collect unless that builder overwrites them.
    bool Collect(int code) { return CollectReportData(code, prop, options, Sources()); }

    // A stored time table holding @p day's blocks, chosen as the report's source.
    void UseTimeTable(TPlayListArray day)
    {
        TTimeTableRec t;
        t.Folder = tmp.filePath(QStringLiteral("TimeTable/2025-03-05/"));
        t.Date = Day(2025, 3, 5);
        t.Section = QStringLiteral("?");
        TTimeTableRec written = t;
        ASSERT_TRUE(WriteTimeTable(written, day, false));
        timeTables = {t};
        options.ReportType = 1;
        options.TimeTable = 0;
    }
};

// ---- Variables and functions -----------------------------------------------------

TEST(ReportScope, MoneyFunctionsAndUnknownNames)
{
    // The scope works on an empty prop and firm with no options, because the money functions read
    // only their arguments.
    TReportProp prop;
    const TFirmRec firm;
    TReportDataScope scope(prop, firm, nullptr);
    // The scope passes each argument text through eval. Here eval just turns the text into a
    // number.
    const auto eval = [](const QString &e) { return QVariant(e.toDouble()); };
    struct Case
    {
        const char16_t *function;
        double x;
        int language;
        QVariant expected;
    };
    // Names match in any letter case. _RUB gives whole rubles as an integer and _DEC gives
    // two-digit kopecks without a sign: -12.34 gives -12 and "34". The second argument picks the
    // words' language: 0 gives Russian, 1 English, 2 an empty string. MoneyToStr_DEC 1.21 spells
    // out the 21 kopecks.
    const Case cases[] = {
        {u"Money_RUB", 1234.56, 0, qint64(1234)},
        {u"money_dec", 1234.56, 0, QStringLiteral("56")},
        {u"MONEY_RUB_DEC", 1234.56, 0, QStringLiteral("1234-56")},
        {u"Money_DEC", 12.05, 0, QStringLiteral("05")},
        {u"Money_DEC", -12.34, 0, QStringLiteral("34")},
        {u"Money_RUB", -12.34, 0, qint64(-12)},
        // Rounded to kopecks first: 1.996 prints 2-00, never 1-100.
        {u"Money_RUB", 1.996, 0, qint64(2)},
        {u"Money_DEC", 1.996, 0, QStringLiteral("00")},
        {u"MoneyToStr_RUB", 0, 0, QStringLiteral("Ноль")},
        {u"MoneyToStr_RUB", 0, 1, QStringLiteral("Zero")},
        {u"MoneyToStr_RUB", 21, 0, QStringLiteral("Двадцать один")},
        {u"MoneyToStr_DEC", 1.21, 0, QStringLiteral("Двадцать одна")},
        {u"MoneyToStr_RUB", 5, 2, QString()},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.function);
        SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.x));
        // Both arguments go in as text, the amount first and the language second.
        const auto value = scope.Call(name, {QString::number(c.x), QString::number(c.language)}, eval);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
    // Unknown functions and variables give an empty optional and an unknown cursor gives null.
    // Cursor names also match in any letter case, as the lowercase "detailairdataset2" shows.
    EXPECT_FALSE(scope.Call(QStringLiteral("Money_EUR"), {QStringLiteral("1")}, eval));
    EXPECT_FALSE(scope.Variable(QStringLiteral("No_Such_Variable")));
    EXPECT_EQ(scope.Cursor(QStringLiteral("NoDataSet")), nullptr);
    EXPECT_NE(scope.Cursor(QStringLiteral("detailairdataset2")), nullptr);
}

TEST(ReportScope, VariablesReadTheCurrentRowsAndBlocks)
{
    QTemporaryDir tmp;
    TReportProp prop;
    TFirmRec firm;
    firm.Firm = QStringLiteral("Радио Волна");
    firm.INN = QStringLiteral("7701");
    TReportOptions options;
    // TimeList true and TimeListPage false come back as the TimeList and SecondPage variables.
    options.TimeList = true;
    options.TimeListPage = false;
    TReportDataScope scope(prop, firm, &options);
    const auto var = [&](const char *name) { return scope.Variable(QString::fromUtf8(name)); };

    // The dated row has two air dates, each with its own list of times. DateIndex 0 makes the
    // first date the current one.
    TRolRec dated;
    dated.Card.Description = QStringLiteral("Весна");
    dated.Card.StartDate = Day(2025, 3, 5);
    dated.Card.StartTime = Hour(10);
    dated.Card.ExtInfo = {QStringLiteral("a"), QStringLiteral("b")};
    dated.Card.Total = 1180;
    dated.Client.FirmNameFull = QStringLiteral("ООО \"Альфа\"");
    dated.Dates = {QStringLiteral("05.03.2025"), QStringLiteral("06.03.2025")};
    dated.Times = {{QStringLiteral("10:00"), QStringLiteral("11:00")}, {QStringLiteral("12:00")}};
    dated.DateCount = 2;
    dated.DateIndex = 0;
    TRolRec undated;
    undated.Card.Description = QStringLiteral("Лето");
    prop.Rows = {dated, undated};
    prop.RolCount = 2;
    prop.RolIndex = 0;

    EXPECT_EQ(var("card_name"), QVariant(QStringLiteral("Весна")));
    // Card_StartTime joins StartDate and StartTime as "dd.MM.yyyy [hh:mm:ss]".
    EXPECT_EQ(var("Card_StartTime"), QVariant(QStringLiteral("05.03.2025 [10:00:00]")));
    // Each ExtInfo line ends in CRLF, the last one too.
    EXPECT_EQ(var("Card_Info"), QVariant(QStringLiteral("a\r\nb\r\n")));
    EXPECT_EQ(var("Card_PriceTotal"), QVariant(1180.0));
    // Card_Dates and Card_Times follow DateIndex: the current date, and its times joined with ",
    // ".
    EXPECT_EQ(var("Card_Dates"), QVariant(QStringLiteral("05.03.2025")));
    EXPECT_EQ(var("Card_Times"), QVariant(QStringLiteral("10:00, 11:00")));
    // Firm_Name is the row client's full name. The Radio_ variables come from the station record
    // passed to the scope, and RADIO_INN shows that the name's case does not matter.
    EXPECT_EQ(var("Firm_Name"), QVariant(QStringLiteral("ООО \"Альфа\"")));
    EXPECT_EQ(var("Radio_FirmName"), QVariant(QStringLiteral("Радио Волна")));
    EXPECT_EQ(var("RADIO_INN"), QVariant(QStringLiteral("7701")));
    EXPECT_EQ(var("TimeList"), QVariant(true));
    EXPECT_EQ(var("SecondPage"), QVariant(false));
    // The station's details are read when asked, not when the scope was made.
    firm.INN = QStringLiteral("7702");
    EXPECT_EQ(var("Radio_INN"), QVariant(QStringLiteral("7702")));

    // A row without dates leaves the engine's own value alone.
    prop.RolIndex = 1;
    EXPECT_FALSE(var("Card_Dates"));
    EXPECT_FALSE(var("Card_Times"));
    EXPECT_EQ(var("SecondPageStart"), QVariant(QString()));
    EXPECT_EQ(prop.RolIndex, 0);
    // Out of range: empty values, never a read past the arrays.
    prop.RolIndex = 7;
    EXPECT_EQ(var("Card_Name"), QVariant(QString()));
    EXPECT_EQ(var("Main_Data"), QVariant(QString()));

    // File names: announcer texts, labels.
    const QString text = tmp.filePath(QStringLiteral("read.TXT"));
    // File_Name for each entry in turn. A readable text file gives its text with CRLF turned into
    // CR. A missing file and an .rtf file give only the file name. An entry without a text file
    // but with a label gives "[CD1] Т".
    test::PutText(text, QStringLiteral("Строка 1\r\nСтрока 2\r\n"));
    TFileItem withText = Entry(QStringLiteral("Титул"));
    withText.TxtFile = text;
    TFileItem missingText = withText;
    missingText.TxtFile = tmp.filePath(QStringLiteral("gone.txt"));
    TFileItem rtf = withText;
    rtf.TxtFile = tmp.filePath(QStringLiteral("sub/notes.rtf"));
    prop.PlayLists = {Block(Hour(8), {withText, missingText, rtf, Entry(QStringLiteral("Т"), QStringLiteral("CD1"))})};
    prop.BlockIndex = 0;
    const QStringList expected = {QStringLiteral("Строка 1\rСтрока 2\r"), QStringLiteral("gone.txt"),
                                  QStringLiteral("notes.rtf"), QStringLiteral("[CD1] Т")};
    for (int i = 0; i < expected.size(); ++i) {
        // EntryIndex chooses the entry inside the block at BlockIndex.
        prop.EntryIndex = i;
        EXPECT_EQ(var("File_Name"), QVariant(expected.at(i))) << i;
    }
    // Files_Count counts the entries of the current block, here 4. Block_StartTime prints the
    // block's start as hh:mm:ss.
    EXPECT_EQ(var("Files_Count"), QVariant(4));
    EXPECT_EQ(var("Block_StartTime"), QVariant(QStringLiteral("08:00:00")));
}

// ---- Cursors -----------------------------------------------------------------

// Walks a master cursor and its detail as the engine does, writing what each
// record prints.
QStringList Walk(TReportScope &scope, const QString &master, const QString &detail,
                 const std::function<QString()> &masterText, const std::function<QString()> &detailText)
{
    // Runs a nested loop like the engine's. guard caps the total at 99 records across both
    // cursors, so a cursor that never reaches Eof ends the walk instead of hanging the test.
    QStringList out;
    TReportCursor *m = scope.Cursor(master);
    TReportCursor *d = scope.Cursor(detail);
    int guard = 0;
    for (m->First(); !m->Eof() && ++guard < 100; m->Next()) {
        out.append(masterText());
        for (d->First(); !d->Eof() && ++guard < 100; d->Next())
            out.append(QStringLiteral("  ") + detailText());
    }
    return out;
}

// Four rows: two on 01.02 and one each on 02.02 and 03.02. MasterAirDataSet2 steps once over each
// run of equal CardDate, and DetailAirDataSet2 walks the rows of that run.
TEST(ReportScope, GroupedPairPrintsOneMasterPerAirDate)
{
    TReportProp prop;
    const TFirmRec firm;
    TReportDataScope scope(prop, firm, nullptr);
    for (const auto &[date, time] : {std::pair{"01.02.2025", "08:00"}, {"01.02.2025", "09:00"},
                                     {"02.02.2025", "08:00"}, {"03.02.2025", "10:00"}}) {
        TRolRec row;
        row.CardDate = QString::fromUtf8(date);
        row.CardTime = QString::fromUtf8(time);
        prop.Rows.append(row);
    }
    prop.RolCount = int(prop.Rows.size());
    prop.RolIndex = 0;
    // text returns a function that reads the variable when it is called, so each call prints
    // whatever the cursors point at right then.
    const auto text = [&](const char *name) {
        return [&scope, name] { return scope.Variable(QString::fromUtf8(name))->toString(); };
    };
    EXPECT_EQ(Walk(scope, QStringLiteral("MasterAirDataSet2"), QStringLiteral("DetailAirDataSet2"),
                   text("Card_Date"), text("Card_Time")),
              (QStringList{QStringLiteral("01.02.2025"), QStringLiteral("  08:00"), QStringLiteral("  09:00"),
                           QStringLiteral("02.02.2025"), QStringLiteral("  08:00"), QStringLiteral("03.02.2025"),
                           QStringLiteral("  10:00")}));

    // Blocks and entries; cards and their dates.
    prop.PlayLists = {Block(Hour(8), {Entry(QStringLiteral("a")), Entry(QStringLiteral("b"))}), Block(Hour(9), {})};
    // MasterDataSet walks the blocks and DetailDataSet walks the current block's entries. The
    // empty 09:00 block prints only its start.
    EXPECT_EQ(Walk(scope, QStringLiteral("MasterDataSet"), QStringLiteral("DetailDataSet"),
                   text("Block_StartTime"), text("File_Name")),
              (QStringList{QStringLiteral("08:00:00"), QStringLiteral("  a"), QStringLiteral("  b"),
                           QStringLiteral("09:00:00")}));
    // Row 0 gets one date, and RolCount drops to 2, so only the first two rows remain.
    // MasterAirDataSet walks these rows and DetailAirDataSet walks the current row's dates. Row 1
    // has none, so only its time prints.
    prop.Rows[0].Dates = {QStringLiteral("01.02.2025")};
    prop.Rows[0].Times = {{QStringLiteral("08:00")}};
    prop.Rows[0].DateCount = 1;
    prop.RolCount = 2;
    EXPECT_EQ(Walk(scope, QStringLiteral("MasterAirDataSet"), QStringLiteral("DetailAirDataSet"), text("Card_Time"),
                   text("Card_Dates")),
              (QStringList{QStringLiteral("08:00"), QStringLiteral("  01.02.2025"), QStringLiteral("09:00")}));
}

// ---- Grouping and rows --------------------------------------------------------

TEST(ReportRows, OnlyAdjacentEqualDatesMerge)
{
    // The plan runs days 1, 1, 2, 1 at hours 8, 9, 8, 10.
    TCardTimeRecArray plan;
    for (const auto &[day, hour] : {std::pair{1, 8}, {1, 9}, {2, 8}, {1, 10}})
        plan.append({Hour(hour), Day(2025, 2, day), false, 0, false, 0});
    TDateArray dates;
    TTime2Array times;
    // Only neighbouring equal dates merge, so day 1 returns after day 2 as a new group: 3 groups,
    // each with its own times.
    EXPECT_EQ(GroupMediaPlan(plan, dates, times), 3);
    EXPECT_EQ(dates, (QStringList{QStringLiteral("01.02.2025"), QStringLiteral("02.02.2025"),
                                  QStringLiteral("01.02.2025")}));
    EXPECT_EQ(times, (TTime2Array{{QStringLiteral("08:00"), QStringLiteral("09:00")}, {QStringLiteral("08:00")},
                                  {QStringLiteral("10:00")}}));
}

// ---- Grids --------------------------------------------------------------------

TEST_F(ReportDataTest, DocumentsPrintTheFixedSectionChoicesInRussianWhateverTheWindowsShow)
{
    // The settings file chooses the English language file. SectionItems then shows the fixed
    // choices in English, while the collected section text stays Russian. ResetTranslation puts
    // the translation back for the other tests.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("SpotrelSet.ini"));
    test::PutText(chosen, QStringLiteral("[Language]\r\nLanguage=" SPOTREL_SOURCE_DIR "/data/Language/SpotrelENG.lng\r\n"));
    InitTranslation(dir.path(), chosen);
    EXPECT_EQ(SectionItems(lists).mid(0, 3),
              (QStringList{QStringLiteral("All sections"), QStringLiteral("No section"), QStringLiteral("Новости")}));
    UseTimeTable({Block(Hour(8), {Entry(QStringLiteral("A"))})});
    ASSERT_TRUE(Collect(21));
    EXPECT_EQ(prop.SectionText, QStringLiteral("Все разделы"));
    ResetTranslation();
}

TEST_F(ReportDataTest, EntryTableListsLabelsDownAndBlocksAcross)
{
    // Two blocks: A, B, abc and [CD] Т at 08:00, then B, A and ABC at 09:00.
    UseTimeTable({Block(Hour(8), {Entry(QStringLiteral("A")), Entry(QStringLiteral("B")),
                                  Entry(QStringLiteral("abc")), Entry(QStringLiteral("Т"), QStringLiteral("CD"))}),
                  Block(Hour(9), {Entry(QStringLiteral("B")), Entry(QStringLiteral("A")), Entry(QStringLiteral("ABC"))})});
    ASSERT_TRUE(Collect(21));
    EXPECT_EQ(prop.ReportDate, Day(2025, 3, 5));
    EXPECT_EQ(prop.SectionText, QStringLiteral("Все разделы"));
    // "abc" and "ABC" both stay, next to each other; "[" sorts before letters.
    ASSERT_EQ(prop.LeftData.size(), 5);
    EXPECT_EQ(prop.LeftData.at(0), QStringLiteral("[CD] Т"));
    EXPECT_EQ(prop.LeftData.at(1), QStringLiteral("A"));
    EXPECT_EQ(QSet<QString>(prop.LeftData.begin() + 2, prop.LeftData.begin() + 4),
              (QSet<QString>{QStringLiteral("abc"), QStringLiteral("ABC")}));
    EXPECT_EQ(prop.LeftData.at(4), QStringLiteral("B"));
    // One row per name and one column per block. The header holds the block starts and the footer
    // each block's entry count.
    EXPECT_EQ(prop.RowCount, 5);
    EXPECT_EQ(prop.ColCount, 2);
    EXPECT_EQ(prop.HeaderData, (QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:00:00")}));
    EXPECT_EQ(prop.FooterData, (QStringList{QStringLiteral("4"), QStringLiteral("3")}));
    // Rows [CD] Т, A, …, B: positions 4, 1, 2 in the first block, -, 2, 1 in the second.
    EXPECT_EQ(prop.MainData.at(0).at(0), QStringLiteral("4"));
    EXPECT_EQ(prop.MainData.at(1).at(0), QString());
    EXPECT_EQ(prop.MainData.at(0).at(1), QStringLiteral("1"));
    EXPECT_EQ(prop.MainData.at(1).at(1), QStringLiteral("2"));
    EXPECT_EQ(prop.MainData.at(0).at(4), QStringLiteral("2"));
    EXPECT_EQ(prop.MainData.at(1).at(4), QStringLiteral("1"));
    // The block timing ran: entries follow each other from the block's start.
    EXPECT_EQ(TimeText(prop.PlayLists.at(0).Files.at(1).PlanStart), QStringLiteral("08:00:30"));
}

TEST_F(ReportDataTest, BlockTableHasAColumnPerPosition)
{
    // One row per block and one column per position. ColCount is the longest block's entry count,
    // 3.
    UseTimeTable({Block(Hour(8), {Entry(QStringLiteral("A")), Entry(QStringLiteral("B")), Entry(QStringLiteral("C"))}),
                  Block(Hour(9), {Entry(QStringLiteral("D"), QStringLiteral("L"))})});
    ASSERT_TRUE(Collect(22));
    EXPECT_EQ(prop.ColCount, 3);
    EXPECT_EQ(prop.RowCount, 2);
    EXPECT_EQ(prop.LeftData, (QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:00:00")}));
    // MainData is indexed [position][block]. The shorter 09:00 block leaves its later positions
    // empty.
    EXPECT_EQ(prop.MainData.at(0), (QStringList{QStringLiteral("A"), QStringLiteral("[L] D")}));
    EXPECT_EQ(prop.MainData.at(2), (QStringList{QStringLiteral("C"), QString()}));
    EXPECT_TRUE(prop.HeaderData.isEmpty());

    // A day without blocks builds nothing.
    UseTimeTable({});
    // With no blocks on the day, both codes return false.
    EXPECT_FALSE(Collect(22));
    EXPECT_FALSE(Collect(11));
}

TEST_F(ReportDataTest, BlockGridTakesColumnsAndWrapFromTheOptions)
{
    // options.Columns 2 ends up as ColumnCount 3 for code 13. Code 13 leaves prop.DoNotWrap as it
    // was, while code 12 copies options.DoNotWrap.
    UseTimeTable({Block(Hour(8), {Entry(QStringLiteral("A"))})});
    options.Columns = 2;
    options.DoNotWrap = false;
    prop.DoNotWrap = true;
    ASSERT_TRUE(Collect(13));
    EXPECT_EQ(prop.ColumnCount, 3);
    EXPECT_TRUE(prop.DoNotWrap); // left as it was by the third grid
    ASSERT_TRUE(Collect(12));
    EXPECT_FALSE(prop.DoNotWrap);
    // Code 12 still collects the day's single block.
    EXPECT_EQ(prop.PlayLists.size(), 1);
}

TEST_F(ReportDataTest, CustomDayIsGeneratedFromTheCardsOfItsSection)
{
    // ReportType 0 builds the day from the cards instead of reading a stored table. StartTimes
    // lists the block starts, and the single block has a 120-second size.
    lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
    TBlockRec block;
    block.Description = QStringLiteral("Реклама");
    block.BlockAnyTime = true;
    block.MaxSize = FromSeconds(120);
    blocks = {block};
    const double day = Day(2025, 3, 5);
    // Two cards, one per section. Each airs once on the day at its own hour and carries one
    // 30-second file.
    for (const auto &[name, section, hour] : {std::tuple{"Новостной", "Новости", 8}, {"Спортивный", "Спорт", 9}}) {
        TCardRec &card = AddCard(QString::fromUtf8(name), QString(), {{day, Hour(hour)}});
        card.Section = QString::fromUtf8(section);
        TFileItem file = Entry(card.Description + QStringLiteral(" файл"));
        file.Path = tmp.filePath(card.Description + QStringLiteral(".mp3"));
        card.Files = {file};
    }
    options.ReportType = 0;
    // The date carries 13:00, but ReportDate keeps only the day.
    options.Date = day + Hour(13);
    options.Section = 3; // "Спорт"
    ASSERT_TRUE(Collect(11));
    EXPECT_EQ(prop.ReportDate, day);
    EXPECT_EQ(prop.SectionText, QStringLiteral("Спорт"));
    ASSERT_EQ(prop.PlayLists.size(), 1);
    // Only the sports card is in the section, so one block at 09:00 holds its file and stops 30 s
    // later.
    EXPECT_EQ(TimeText(prop.PlayLists.at(0).StartTime), QStringLiteral("09:00:00"));
    ASSERT_EQ(prop.PlayLists.at(0).Files.size(), 1);
    EXPECT_EQ(prop.PlayLists.at(0).Files.at(0).Title, QStringLiteral("Спортивный файл"));
    EXPECT_EQ(TimeText(prop.PlayLists.at(0).StopTime), QStringLiteral("09:00:30"));

    // Names only: one entry per spot, named after the card; all sections.
    options.NamesOnly = true;
    // NamesOnly titles each entry with the card's description instead of its file title. With all
    // sections, both cards give two blocks.
    options.Section = 0;
    ASSERT_TRUE(Collect(11));
    ASSERT_EQ(prop.PlayLists.size(), 2);
    EXPECT_EQ(prop.PlayLists.at(0).Files.at(0).Title, QStringLiteral("Новостной"));
    options.Section = 1; // cards without a section: none
    EXPECT_FALSE(Collect(12));
}

// ---- Certificates -----------------------------------------------------------------

TEST_F(ReportDataTest, SpotTableMarksDaysPerMonthAndTime)
{
    // One card airs on 5 and 20 March and 5 April, each time at 10:00.
    AddCard(QStringLiteral("Весна"), QStringLiteral("Альфа"),
            {{Day(2025, 3, 5), Hour(10)}, {Day(2025, 3, 20), Hour(10)}, {Day(2025, 4, 5), Hour(10)}});
    WriteAll();
    options.CardIndex = 0;
    ASSERT_TRUE(Collect(36));
    // One column for each distinct month and time, so 2 columns. There are 35 rows: 0 is the time,
    // 1 the month as yyyy.MM, and 2 to 32 hold days 1 to 31, with day d at row d+1. Row 33 counts
    // the airings and row 34 gives their length: 2 × 30 s = 01:00.
    EXPECT_EQ(prop.RowCount, 2);
    EXPECT_EQ(prop.ColCount, 35);
    EXPECT_EQ(prop.MainData.at(0), (QStringList{QStringLiteral("10:00:00"), QStringLiteral("10:00:00")}));
    EXPECT_EQ(prop.MainData.at(1), (QStringList{QStringLiteral("2025.03"), QStringLiteral("2025.04")}));
    EXPECT_EQ(prop.MainData.at(5 + 1).at(0), QStringLiteral("X"));
    EXPECT_EQ(prop.MainData.at(20 + 1).at(0), QStringLiteral("X"));
    EXPECT_EQ(prop.MainData.at(20 + 1).at(1), QString());
    EXPECT_EQ(prop.MainData.at(33), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(prop.MainData.at(34), (QStringList{QStringLiteral("01:00"), QStringLiteral("00:30")}));
    // HeaderData runs along the rows: index 2 (day 1) is "1", and the time row at index 0 stays
    // empty.
    EXPECT_EQ(prop.HeaderData.at(2), QStringLiteral("1"));
    EXPECT_EQ(prop.HeaderData.at(0), QString());
    // FooterData sums each row across the columns: day 5 has 2 marks, 3 airings in all, and 3 × 30
    // s = 01:30.
    EXPECT_EQ(prop.FooterData.at(5 + 1), QStringLiteral("2"));
    EXPECT_EQ(prop.FooterData.at(33), QStringLiteral("3"));
    EXPECT_EQ(prop.FooterData.at(34), QStringLiteral("01:30"));

    // Without a chosen card, codes 36 and 31 both return false.
    options.CardIndex = -1;
    EXPECT_FALSE(Collect(36));
    EXPECT_FALSE(Collect(31));
}

TEST_F(ReportDataTest, ClientTableSortsAiringsOfAllCardsByMoment)
{
    // The client's name matches in any letter case, so "альфа" joins "Альфа". The Бета card is
    // left out.
    AddCard(QStringLiteral("Первый"), QStringLiteral("альфа"), {{Day(2025, 1, 2), Hour(8)}});
    AddCard(QStringLiteral("Второй"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(9)}, {Day(2025, 1, 2), Hour(7)}});
    AddCard(QStringLiteral("Чужой"), QStringLiteral("Бета"), {{Day(2025, 1, 1), Hour(6)}});
    base[0].Tax = 10;
    base[0].Total = 110;
    base[1].Tax = 20;
    base[1].Total = 220;
    WriteAll();
    options.ClientIndex = 0;
    prop.PrintPrice = false;
    options.PrintPrice = true;
    // Code 34 opens the selection once. It then makes one row per airing of every chosen card,
    // sorted by date and then time across cards.
    ASSERT_TRUE(Collect(34));
    EXPECT_EQ(selector.calls, 1);
    QStringList printed;
    for (const TRolRec &row : prop.Rows)
        printed.append(row.CardDate + u' ' + row.CardTime + u' ' + row.Card.Description);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("01.01.2025 09:00 Второй"), QStringLiteral("02.01.2025 07:00 Второй"),
                                    QStringLiteral("02.01.2025 08:00 Первый")}));
    EXPECT_EQ(prop.RolCount, 3);
    // Rows carry the card without its mask times, and the client record the card matched.
    EXPECT_TRUE(prop.Rows.at(0).Card.MaskTimes.isEmpty());
    EXPECT_EQ(prop.Rows.at(0).Client.FirmName, QStringLiteral("Альфа"));
    // Totals add Tax and Total over the chosen cards: 10 + 20 = 30 and 110 + 220 = 330.
    EXPECT_EQ(prop.TotalNDS, 30);
    EXPECT_EQ(prop.TotalPrice, 330);
    EXPECT_FALSE(prop.PrintPrice); // the table kinds leave it alone

    // The card list kind: one row per card with its dates grouped.
    ASSERT_TRUE(Collect(32));
    // Code 32 makes one row per card with its dates grouped. It copies options.PrintPrice into
    // prop, and no message is given.
    ASSERT_EQ(prop.RolCount, 2);
    EXPECT_EQ(prop.Rows.at(1).Dates, (QStringList{QStringLiteral("01.01.2025"), QStringLiteral("02.01.2025")}));
    EXPECT_TRUE(prop.PrintPrice);
    EXPECT_TRUE(ui.told.isEmpty());
}

TEST_F(ReportDataTest, CertificateMessagesWhenNothingIsLeft)
{
    // One card of client Альфа in section Спорт.
    AddCard(QStringLiteral("Спортивный"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}}).Section =
        QStringLiteral("Спорт");
    WriteAll();

    // Client 1 is Бета, which has no cards, so the client message appears.
    options.ClientIndex = 1; // a client without cards
    EXPECT_FALSE(Collect(32));
    EXPECT_EQ(ui.told, QStringList{QStringLiteral("Нет роликов в прокате для данного заказчика")});

    ui.told.clear();
    // Section 2 is Новости, which has no cards. The section message appears, and SectionText is
    // still filled in.
    options.Section = 2; // "Новости": no card
    EXPECT_FALSE(Collect(35));
    EXPECT_EQ(ui.told, QStringList{QStringLiteral("Нет роликов в прокате для данного раздела")});
    EXPECT_EQ(prop.SectionText, QStringLiteral("Новости"));

    ui.told.clear();
    // A cancelled selection fails quietly, with no message.
    options.Section = 3; // "Спорт", but the selection is cancelled: no message
    selector.ok = false;
    EXPECT_FALSE(Collect(33));
    EXPECT_TRUE(ui.told.isEmpty());

    selector.ok = true;
    // The selection cuts the cards to 1–2 February, where the only card does not air, so the
    // period message appears.
    selector.change = [](TCardRecArray &cards) { CutCardsToPeriod(cards, Day(2025, 2, 1), Day(2025, 2, 2)); };
    EXPECT_FALSE(Collect(33));
    EXPECT_EQ(ui.told, QStringList{QStringLiteral("Нет роликов в прокате для выбранного периода")});
}

TEST(ReportRows, PeriodCutKeepsTheAiringsInsideAndMovesTheEnds)
{
    // Card 0 airs only on the 7th, outside 5–6 May, so it is removed. Card 1 keeps its airings on
    // the 5th and 6th, and its start and stop move to them.
    TCardRecArray cards(2);
    cards[0].MaskTimes = {{Hour(8), Day(2025, 5, 7), false, 0, false, 0}};
    cards[1].MaskTimes = {{Hour(8), Day(2025, 5, 4), false, 0, false, 0},
                          {Hour(9), Day(2025, 5, 5), false, 0, false, 0},
                          {Hour(10), Day(2025, 5, 6), false, 0, false, 0}};
    CutCardsToPeriod(cards, Day(2025, 5, 5), Day(2025, 5, 6));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].TimesCount, 2);
    EXPECT_EQ(cards[0].StartDate, Day(2025, 5, 5));
    EXPECT_EQ(cards[0].StartTime, Hour(9));
    EXPECT_EQ(cards[0].StopDate, Day(2025, 5, 6));
}

TEST(ReportRows, SpotSelectionRefusesAPeriodOutsideTheCardsAndDropsUntickedOnes)
{
    // Three cards, airing on 4, 5 and 6 May at 08:00.
    TCardRecArray cards(3);
    for (int i = 0; i < 3; ++i) {
        cards[i].Description = QString::number(i);
        cards[i].MaskTimes = {{Hour(8), Day(2025, 5, 4 + i), false, 0, false, 0}};
        NormaliseCard(cards[i]);
    }
    // The bounds run from the earliest to the latest air date of the cards.
    const auto bounds = CardSelectionBounds(cards, 0);
    EXPECT_EQ(bounds, std::make_pair(Day(2025, 5, 4), Day(2025, 5, 6)));
    // A period that starts before the bounds gives the message quoting them. A period inside the
    // bounds gives an empty string.
    EXPECT_EQ(CardSelectionPeriodError(Day(2025, 5, 3), Day(2025, 5, 6), bounds),
              QStringLiteral("Неверно указан период!\r\nМаксимальный период: 04.05.2025 - 06.05.2025."));
    EXPECT_EQ(CardSelectionPeriodError(Day(2025, 5, 4), Day(2025, 5, 6), bounds), QString());
    // The ticks keep cards 0 and 2, and cutting to 5–6 May then drops card 0, which airs on the
    // 4th, leaving "2".
    ApplyCardSelection(cards, {true, false, true}, true, Day(2025, 5, 5), Day(2025, 5, 6));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].Description, QStringLiteral("2"));
}

// ---- Documents ----------------------------------------------------------------

TEST(ReportRows, PriceBasisSharesTheAmounts)
{
    // 900 for airing plus 100 for production gives 1000; with tax 180 the total is 1180. Half of
    // that, 590, is paid, and there are 12 airings and a fixed discount of 100.
    TCardRec card;
    card.PriceDisc = 900;
    card.PriceCreate = 100;
    card.Tax = 180;
    card.Total = 1180;
    card.TimesCount = 12;
    card.Price_Payed = 590;
    card.DiscPercent = false;
    card.TotalDisc = 100;

    TCardRec airing = card;
    // Airing basis drops production and scales by 900/1000: tax 162, total 900 + 162 = 1062,
    // discount 90.
    ApplyPriceBasis(airing, TPriceBasis::Airing);
    EXPECT_DOUBLE_EQ(airing.PriceCreate, 0);
    EXPECT_DOUBLE_EQ(airing.Tax, 162);
    EXPECT_DOUBLE_EQ(airing.Total, 1062);
    EXPECT_DOUBLE_EQ(airing.TotalDisc, 90);

    TCardRec production = card;
    // Production basis keeps only the 100 as one airing: tax 18, total 118.
    ApplyPriceBasis(production, TPriceBasis::Production);
    EXPECT_DOUBLE_EQ(production.PriceDisc, 100);
    EXPECT_DOUBLE_EQ(production.Tax, 18);
    EXPECT_DOUBLE_EQ(production.Total, 118);
    EXPECT_EQ(production.TimesCount, 1);

    TCardRec paid = card;
    // Payment basis scales by 590/1180 = 0.5: tax 90, total 590, PriceDisc 1000 × 0.5 = 500,
    // discount 50.
    ApplyPriceBasis(paid, TPriceBasis::Payment);
    EXPECT_DOUBLE_EQ(paid.Tax, 90);
    EXPECT_DOUBLE_EQ(paid.Total, 590);
    EXPECT_DOUBLE_EQ(paid.PriceDisc, 500);
    EXPECT_DOUBLE_EQ(paid.TotalDisc, 50);
    EXPECT_DOUBLE_EQ(paid.Price - paid.TotalDisc, paid.PriceDisc);

    TCardRec free = card;
    free.Total = 0;
    // With a zero total there is no share to take, so tax becomes 0 and the total becomes the paid
    // 590.
    ApplyPriceBasis(free, TPriceBasis::Payment);
    EXPECT_DOUBLE_EQ(free.Tax, 0);
    EXPECT_DOUBLE_EQ(free.Total, 590);
}

TEST_F(ReportDataTest, DocumentsNumberAndPriceTheirRows)
{
    // One card with two airings, priced like the ApplyPriceBasis test, and manager Петров from the
    // list.
    AddCard(QStringLiteral("Счетный"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}, {Day(2025, 1, 2), Hour(8)}});
    base[0].PriceDisc = 900;
    base[0].PriceCreate = 100;
    base[0].Tax = 180;
    base[0].Total = 1180;
    base[0].Manager = QStringLiteral("Петров");
    WriteAll();
    options.CardIndex = 0;
    // The number starts at 0 and the first bill prints 1. Number and the Bill counter then stand
    // at 2. The debet text is 200 characters long.
    options.DocDate = Day(2025, 1, 10);
    options.Number = 0;
    options.Debet = QString(200, u'Д');
    ASSERT_TRUE(Collect(41));
    EXPECT_EQ(prop.DocNumber, 1);
    EXPECT_EQ(options.Number, 2);
    EXPECT_EQ(options.Counters[size_t(TCounter::Bill)], 2);
    EXPECT_EQ(prop.ReportDate, Day(2025, 1, 10));
    // The row is priced on the airing basis (1062), and its manager record is found by name.
    ASSERT_EQ(prop.RolCount, 1);
    EXPECT_EQ(prop.Rows.at(0).DateCount, 1);
    EXPECT_DOUBLE_EQ(prop.Rows.at(0).Card.Total, 1062);
    EXPECT_EQ(prop.Rows.at(0).Manager.Name, QStringLiteral("Петров"));

    // The cash order takes the accounts, cut; the per-spot forms keep the price.
    ASSERT_TRUE(Collect(43));
    // Code 43 goes on from Number 2 and moves the BillCash counter to 3. The debet account is cut
    // to 128 characters.
    EXPECT_EQ(prop.DocNumber, 2);
    EXPECT_EQ(options.Counters[size_t(TCounter::BillCash)], 3);
    EXPECT_EQ(prop.AccountDebet.size(), 128);
    // A typed number 7 gives User3 the value 8. This form keeps the card's full 1180.
    options.Number = 7;
    ASSERT_TRUE(Collect(53));
    EXPECT_EQ(options.Counters[size_t(TCounter::User3)], 8);
    EXPECT_DOUBLE_EQ(prop.Rows.at(0).Card.Total, 1180);

    // Without a chosen card, code 42 returns false.
    options.CardIndex = -1;
    EXPECT_FALSE(Collect(42));
}

TEST_F(ReportDataTest, ClientBillCarriesOneNumberForAllItsCards)
{
    // Three cards of the same client, each with a total of 100.
    for (const char *name : {"a", "b", "c"})
        AddCard(QString::fromUtf8(name), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}}).Total = 100;
    WriteAll();
    options.ClientIndex = 0;
    options.Number = 41;
    // The client bill gives all three rows the single number 41, and both the counter and Number
    // move on only once, to 42.
    ASSERT_TRUE(Collect(44));
    EXPECT_EQ(prop.RolCount, 3);
    EXPECT_EQ(prop.TotalPrice, 300);
    EXPECT_EQ(prop.DocNumber, 41);
    EXPECT_EQ(options.Counters[size_t(TCounter::Bill)], 42);
    EXPECT_EQ(options.Number, 42);
}

TEST_F(ReportDataTest, DocumentNumbersRunOutInsteadOfRepeatingTheLargest)
{
    AddCard(QStringLiteral("a"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}});
    WriteAll();
    options.CardIndex = 0;
    options.ClientIndex = 0;
    for (const int code : {41, 45}) {
        SCOPED_TRACE(code);
        // CounterOfCode gives the counter that each code advances.
        const size_t counter = size_t(CounterOfCode(code));
        // The largest number is printed once; the counter then stands past it.
        options.Number = kMaxDocNumber;
        // The largest number still prints, and the counter then stands one past it.
        ASSERT_TRUE(Collect(code));
        EXPECT_EQ(prop.DocNumber, kMaxDocNumber);
        EXPECT_EQ(options.Counters[counter], kMaxDocNumber + 1);
        // The next document is refused with a word, and nothing moves.
        ui.told.clear();
        // DocNumber is cleared first, so the check below shows that the refused call did not set
        // it.
        prop.DocNumber = 0;
        EXPECT_FALSE(Collect(code));
        EXPECT_EQ(ui.told, QStringList{DocNumberTooLargeMessage()});
        EXPECT_EQ(prop.DocNumber, 0);
        EXPECT_EQ(options.Number, kMaxDocNumber + 1);
        EXPECT_EQ(options.Counters[counter], kMaxDocNumber + 1);
        // A number typed anew goes on from there.
        options.Number = 5;
        // A smaller typed number is accepted again and printed as it stands.
        ASSERT_TRUE(Collect(code));
        EXPECT_EQ(prop.DocNumber, 5);
    }
}

TEST_F(ReportDataTest, InvoiceRateIsTheSettingsRateWhereTheCardHasVat)
{
    // The settings rate is 20. Card a uses both tax flags and card b none.
    settings.Tax_NDS_Value = 20;
    TCardRec &taxed = AddCard(QStringLiteral("a"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}});
    taxed.UseTax = true;
    taxed.UseTax2 = true;
    AddCard(QStringLiteral("b"), QStringLiteral("Альфа"), {{Day(2025, 1, 1), Hour(8)}}).UseTax = false;
    WriteAll();
    options.ClientIndex = 0;
    // Code 45 collects the client's cards. The scope then reads the row at RolIndex, and the two
    // checks show row 0 as a and row 1 as b.
    ASSERT_TRUE(Collect(45));
    const TFirmRec firm;
    TReportDataScope scope(prop, firm, &options);
    prop.RolIndex = 0;
    // A card with VAT takes the settings rate, and a card without it gets 0.
    EXPECT_EQ(scope.Variable(QStringLiteral("Card_Tax_NDS_Rate")), QVariant(20.0));
    prop.RolIndex = 1;
    EXPECT_EQ(scope.Variable(QStringLiteral("Card_Tax_NDS_Rate")), QVariant(0.0));
}

TEST_F(ReportDataTest, AirDatesOfADocumentRowAreWalkedWhileItsBandPrintsOnce)
{
    // Two airings on 1 January and one on 3 January.
    AddCard(QStringLiteral("a"), QStringLiteral("Альфа"),
            {{Day(2025, 1, 1), Hour(8)}, {Day(2025, 1, 1), Hour(9)}, {Day(2025, 1, 3), Hour(8)}});
    WriteAll();
    options.CardIndex = 0;
    ASSERT_TRUE(Collect(52));
    const TFirmRec firm;
    TReportDataScope scope(prop, firm, &options);
    // DetailAirDataSet prints the card's band once, and AirDatesDataSet walks its grouped dates,
    // each with its times joined.
    const QStringList printed = Walk(
        scope, QStringLiteral("DetailAirDataSet"), QStringLiteral("AirDatesDataSet"),
        [] { return QStringLiteral("card"); },
        [&] {
            return scope.Variable(QStringLiteral("Card_Dates"))->toString() + u' '
                   + scope.Variable(QStringLiteral("Card_Times"))->toString();
        });
    EXPECT_EQ(printed, (QStringList{QStringLiteral("card"), QStringLiteral("  01.01.2025 08:00, 09:00"),
                                    QStringLiteral("  03.01.2025 08:00")}));
}

// ---- Statements ----------------------------------------------------------------

TEST_F(ReportDataTest, StatementsByDateAndByManager)
{
    // Card a was created on 1 March at 15:00 for 1000 and paid 400 on 3 March with PayType 2. Card
    // b was created on 1 March for 500 and paid that day with PayType 0, by a manager missing from
    // the list.
    TCardRec &a = AddCard(QStringLiteral("a"), QString(), {});
    a.CreationDate = Day(2025, 3, 1) + Hour(15);
    a.Total = 1000;
    a.PayDate = Day(2025, 3, 3);
    a.PayType = 2;
    a.Price_Payed = 400;
    a.Manager = QStringLiteral("Петров");
    TCardRec &b = AddCard(QStringLiteral("b"), QString(), {});
    b.CreationDate = Day(2025, 3, 1);
    b.Total = 500;
    b.PayDate = Day(2025, 3, 1);
    b.PayType = 0;
    b.Price_Payed = 500;
    b.Manager = QStringLiteral("Никто");
    // The period 1–3 March gives one line per day, including the empty 2 March.
    options.Start = Day(2025, 3, 1);
    options.Stop = Day(2025, 3, 3);

    // Code 61 makes one row of daily lines. Day 1 sells 1500, since the creation hour does not
    // matter. b's PayType 0 payment shows in none of day 1's three sums, and a's 400 counts as
    // cash on day 3.
    ASSERT_TRUE(Collect(61));
    ASSERT_EQ(prop.Rows.size(), 1);
    const TRolLineArray &days = prop.Rows.at(0).Lines;
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(prop.Rows.at(0).DateCount, 3);
    EXPECT_EQ(days.at(0).Sales, 1500);
    EXPECT_EQ(days.at(0).Cash + days.at(0).Bank + days.at(0).Barter, 0);
    EXPECT_EQ(days.at(1).Sales, 0);
    EXPECT_EQ(days.at(2).Cash, 400);
    EXPECT_EQ(days.at(2).Date, Day(2025, 3, 3));

    ASSERT_TRUE(Collect(62));
    const TRolLineArray &managers = prop.Rows.at(0).Lines;
    ASSERT_EQ(managers.size(), 3);
    EXPECT_EQ(managers.at(0).Manager, QString());
    EXPECT_EQ(managers.at(0).Sales, 500);
    EXPECT_EQ(managers.at(2).Manager, QStringLiteral("Петров"));
    EXPECT_EQ(managers.at(2).Sales, 1000);
    EXPECT_EQ(managers.at(2).Cash, 400);

    // The scope reads the line under the row's cursor.
    TFirmRec firm;
    TReportDataScope scope(prop, firm, nullptr);
    prop.Rows[0].DateIndex = 2;
    EXPECT_EQ(scope.Variable(QStringLiteral("Line_Price")), QVariant(1000.0));
    EXPECT_EQ(scope.Variable(QStringLiteral("Line_Manager")), QVariant(QStringLiteral("Петров")));
}

TEST_F(ReportDataTest, FreeTimeIsSizeLessUsedPerBlockAndDay)
{
    // The 08:00 block holds 60 seconds and the 09:00 block has no size.
    lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
    TBlockRec sized;
    sized.BlockTime = Hour(8);
    sized.MaxSize = FromSeconds(60);
    TBlockRec unsized;
    unsized.BlockTime = Hour(9);
    blocks = {sized, unsized};
    // Card a is 40 s at 08:00, and card b is 30 s at both 08:00 and 09:00 on 1 March.
    AddCard(QStringLiteral("a"), QString(), {{Day(2025, 3, 1), Hour(8)}}).FilesTime = FromSeconds(40);
    AddCard(QStringLiteral("b"), QString(), {{Day(2025, 3, 1), Hour(8)}, {Day(2025, 3, 1), Hour(9)}}).FilesTime =
        FromSeconds(30);
    options.Start = Day(2025, 3, 1);
    options.Stop = Day(2025, 3, 2);
    // MainData is indexed [day][start]. On 1 March at 08:00, 60 − 40 − 30 = −10. On the empty 2
    // March the block keeps its 60. The unsized 09:00 block shows 0 on both days. The footer sums
    // each day.
    ASSERT_TRUE(Collect(63));
    EXPECT_EQ(prop.ColCount, 2);
    EXPECT_EQ(prop.RowCount, 2);
    EXPECT_EQ(prop.HeaderData, (QStringList{QStringLiteral("01.03.2025"), QStringLiteral("02.03.2025")}));
    EXPECT_EQ(prop.LeftData, (QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:00:00")}));
    EXPECT_EQ(prop.MainData.at(0), (QStringList{QStringLiteral("-10"), QStringLiteral("0")}));
    EXPECT_EQ(prop.MainData.at(1), (QStringList{QStringLiteral("60"), QStringLiteral("0")}));
    EXPECT_EQ(prop.FooterData, (QStringList{QStringLiteral("-10"), QStringLiteral("60")}));
}

} // namespace
} // namespace spotrel
