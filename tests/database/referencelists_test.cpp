// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/folders.h"
#include "database/referencelists.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Converts text with ToCp1251, so fixtures written as QString and the byte arrays the savers are
// compared against come out of the same conversion; a round trip then compares bytes rather than
// decoded text.
QByteArray Bytes(const QString &text)
{
    return ToCp1251(text);
}

// Each test of this fixture gets its own QTemporaryDir, which is deleted with the fixture, so
// files written by one test are never seen by the next.
class ReferenceListsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;

    // Creates any missing parent folders first, so names with subfolders work. A failed open is
    // only a non-fatal expectation: the path is still returned and the test goes on to fail on the
    // content it reads back. The file is closed, and its bytes flushed, when f leaves scope.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = tmp.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Text overload: encodes with Bytes before writing, so callers can pass Cyrillic fixtures
    // directly.
    QString Write(const QString &name, const QString &text) { return Write(name, Bytes(text)); }

    // Gives an empty array when the file cannot be opened, so a missing or unreadable file fails a
    // byte comparison instead of stopping the test.
    QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Collects names in list order, so an order produced by SortList can be compared as one
// QStringList.
QStringList GroupNames(const TGroupRecArray &list)
{
    QStringList names;
    for (const TGroupRec &g : list)
        names.append(g.Name);
    return names;
}

} // namespace

// ---- Exact layouts: read as stored, written back byte for byte --------------

TEST_F(ReferenceListsTest, SectionsAndGroupsRoundTrip)
{
    // Stored layout: CR LF line ends and a blank line after every entry; a colour is either a
    // $-prefixed hex value or a name such as clWhite. The round trip below needs the writer to
    // rebuild exactly this, including the blank lines.
    const QString groups = QStringLiteral("[Groups]\r\n"
                                          "GroupName=Автосалоны\r\nGroupColor=$00CCFFCC\r\n\r\n"
                                          "GroupName=банки\r\nGroupColor=clWhite\r\n\r\n");
    const QString file = Write(QStringLiteral("Groups.ini"), groups);
    QStringList problems;
    // Problems are collected through the optional pointer; an empty list after loading means every
    // line was understood.
    const TGroupRecArray list = LoadGroups(file, &problems);
    // Joining all problems into the failure message shows every complaint at once, not only the
    // first.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Name, QStringLiteral("Автосалоны"));
    // "$00CCFFCC" is read as the hex number 0x00CCFFCC.
    EXPECT_EQ(list[0].Color, 0x00CCFFCCu);
    EXPECT_EQ(list[1].Name, QStringLiteral("банки"));
    // The colour name clWhite reads as kWhiteColor.
    EXPECT_EQ(list[1].Color, kWhiteColor);
    // For the bytes to match, the writer must put kWhiteColor back as the name "clWhite" and the
    // other colour as "$00CCFFCC" with eight upper-case hex digits.
    EXPECT_EQ(GroupsToBytes(list), Bytes(groups));

    // Same layout as groups with their own section and key names.
    const QString sections = QStringLiteral("[Sections]\r\n"
                                            "SectionName=Реклама\r\nSectionColor=$00FFE0C0\r\n\r\n");
    // Loading without a problems pointer is allowed.
    const TSectionRecArray s = LoadSections(Write(QStringLiteral("Sections.ini"), sections));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].Color, 0x00FFE0C0u);
    EXPECT_EQ(SectionsToBytes(s), Bytes(sections));

    // The saver writes exactly those bytes, creating the folder.
    const QString target = tmp.filePath(QStringLiteral("new/S/Groups.ini"));
    QString error;
    // The folders "new/S" do not exist yet; SaveGroups has to create them and still report
    // success.
    ASSERT_TRUE(SaveGroups(target, list, &error)) << error.toStdString();
    // The saved file is byte for byte what GroupsToBytes produced from the same list.
    EXPECT_EQ(Read(target), Bytes(groups));
}

TEST_F(ReferenceListsTest, PrioritiesManagersAndClientsRoundTrip)
{
    // The section name "[Prioritys]" is kept as it is stored; changing it would break reading
    // existing files.
    const QString priorities = QStringLiteral("[Prioritys]\r\n"
                                              "ID=Срочно\r\nValue=1\r\n\r\n"
                                              "ID=Обычный\r\nValue=500\r\n\r\n"
                                              "ID=Фон\r\nValue=999999999\r\n\r\n");
    const TPriorityRecArray p = LoadPriorities(Write(QStringLiteral("Priority.ini"), priorities));
    ASSERT_EQ(p.size(), 3);
    // 999999999 is still accepted as a value; the unreadable-number test shows 1000000000 falling
    // back to 0.
    EXPECT_EQ(p[2].Value, 999999999);
    EXPECT_EQ(PrioritiesToBytes(p), Bytes(priorities));

    // Managers: the ID key fills Name; Phone, Email and Address follow in this order, which the
    // writer must keep.
    const QString managers = QStringLiteral("[Managers]\r\n"
                                            "ID=Иванова Анна\r\nPhone=22-33-44\r\nEmail=anna@example.org\r\n"
                                            "Address=ул. Ленина, 1\r\n\r\n");
    const TManagerRecArray m = LoadManagers(Write(QStringLiteral("Managers.ini"), managers));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].Address, QStringLiteral("ул. Ленина, 1"));
    EXPECT_EQ(ManagersToBytes(m), Bytes(managers));

    // Info may repeat: each Info line is one list element, an empty "Info=" gives an empty
    // element, and a value containing "=" keeps everything after the first "=".
    const QString agents = QStringLiteral(
        "[ContrAgents]\r\n"
        "FirmName=ООО \"Ромашка\"\r\nFirmNameFull=Общество с ограниченной ответственностью\r\n"
        "Address=Москва\r\nPhone=123\r\nEmail=a@b.c\r\nDirector=Петров\r\nPerson=Сидоров\r\n"
        "Bank=Сбербанк\r\nINN=7700000000\r\nOKPO=1\r\nOKONH=2\r\nAccount=40702810\r\nBIK=044525225\r\n"
        "C_Account=30101810\r\nInfo=первая строка\r\nInfo=\r\nInfo=третья = строка\r\n\r\n");
    const TContrAgentRecArray a = LoadContrAgents(Write(QStringLiteral("Agents.ini"), agents));
    ASSERT_EQ(a.size(), 1);
    // Quote characters inside a value are kept as part of the text.
    EXPECT_EQ(a[0].FirmName, QStringLiteral("ООО \"Ромашка\""));
    EXPECT_EQ(a[0].C_Account, QStringLiteral("30101810"));
    EXPECT_EQ(a[0].Info, (QStringList{QStringLiteral("первая строка"), QString(),
                                      QStringLiteral("третья = строка")}));
    // The writer repeats Info once per list element, empty one included, to give back the same
    // bytes.
    EXPECT_EQ(ContrAgentsToBytes(a), Bytes(agents));
}

TEST_F(ReferenceListsTest, PricesRoundTripAndReadTheirNumbers)
{
    // Numbers use a decimal comma, e.g. "110,5" reads as 110.5; JinLength and JinPrice lines
    // alternate to form the length table of a tariff.
    const QString prices = QStringLiteral("[Prices]\r\n"
                                          "Description=Базовый\r\nTopPercent=120\r\nBottomPercent=110,5\r\n"
                                          "PriceType=1\r\nPrice1Sec=12,5\r\nPrice1Word=3\r\n"
                                          "JinLength=15\r\nJinPrice=300\r\nJinLength=30\r\nJinPrice=550,25\r\n\r\n"
                                          "Description=Ночной\r\nTopPercent=100\r\nBottomPercent=100\r\n"
                                          "PriceType=0\r\nPrice1Sec=0\r\nPrice1Word=0\r\n\r\n");
    const TPriceRecArray list = LoadPrices(Write(QStringLiteral("Prices.ini"), prices));
    ASSERT_EQ(list.size(), 2);
    const TPriceRec &p = list[0];
    EXPECT_EQ(p.PriceType, 1);
    EXPECT_DOUBLE_EQ(p.TopPercent, 120);
    EXPECT_DOUBLE_EQ(p.BottomPercent, 110.5);
    EXPECT_DOUBLE_EQ(p.Price1Sec, 12.5);
    // Two JinLength lines give two rows, in file order.
    EXPECT_EQ(p.JinLength, (QList<int>{15, 30}));
    EXPECT_EQ(p.JinPrice, (QList<double>{300, 550.25}));
    // The writer turns 110.5 back into "110,5" and 550.25 into "550,25", and writes whole numbers
    // such as 120 without decimals.
    EXPECT_EQ(PricesToBytes(list), Bytes(prices));
}

TEST_F(ReferenceListsTest, PriceLengthTableWithMissingOrExtraPrices)
{
    // Four tariffs with no blank lines between them: A has two lengths and one price, B a price
    // before any length and PriceType "1,0", C both prices before both lengths, D lengths and
    // prices interleaved out of step.
    const QString file = Write(QStringLiteral("Prices.ini"),
                               QStringLiteral("[Prices]\r\nDescription=A\r\n"
                                              "JinLength=10\r\nJinLength=20\r\nJinPrice=5\r\n"
                                              "Description=B\r\nJinPrice=7\r\nPriceType=1,0\r\n"
                                              "Description=C\r\nJinPrice=100\r\nJinPrice=200\r\n"
                                              "JinLength=10\r\nJinLength=20\r\n"
                                              "Description=D\r\nJinLength=10\r\nJinPrice=100\r\n"
                                              "JinPrice=200\r\nJinLength=20\r\n"));
    QStringList problems;
    const TPriceRecArray list = LoadPrices(file, &problems);
    // Each Description line starts a new entry, so four come back even without separating blank
    // lines.
    ASSERT_EQ(list.size(), 4);
    // The n-th length and the n-th price make a row, whichever line comes first.
    for (const qsizetype i : {2, 3}) {
        EXPECT_EQ(list[i].JinLength, (QList<int>{10, 20})) << i;
        EXPECT_EQ(list[i].JinPrice, (QList<double>{100, 200})) << i;
    }
    // The price counter starts again with each tariff.
    EXPECT_EQ(list[0].JinLength, (QList<int>{10, 20}));
    // A has two lengths but one price; the second row gets price 0.
    EXPECT_EQ(list[0].JinPrice, (QList<double>{5, 0}));
    // A price without a length keeps its value on a row of length 0.
    EXPECT_EQ(list[1].JinLength, (QList<int>{0}));
    // B's price has no length, so its row has length 0 and keeps the price 7.
    EXPECT_EQ(list[1].JinPrice, (QList<double>{7}));
    // "1,0" reads as 1 without a problem report.
    EXPECT_EQ(list[1].PriceType, 1);
    // Only one problem: the seventh line of the file, B's lone price ("строка" in the message is
    // the word for line).
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("строка 7"))) << problems[0].toStdString();
}

TEST_F(ReferenceListsTest, TempletsRoundTripAndTempletByName)
{
    // The second template has no Time lines and loads with an empty Times list.
    const QString templets = QStringLiteral("[Templets]\r\n"
                                            "ID=Будни\r\nTime=07:00:00\r\nTime=08:30:00\r\n\r\n"
                                            "ID=Пусто\r\n\r\n");
    const TTempletRecArray list = LoadTemplets(Write(QStringLiteral("GridTemplets.ini"), templets));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Times, (QStringList{QStringLiteral("07:00:00"), QStringLiteral("08:30:00")}));
    EXPECT_TRUE(list[1].Times.isEmpty());
    EXPECT_EQ(TempletsToBytes(list), Bytes(templets));

    // Times handed back when no template has the requested name.
    const QStringList preset{QStringLiteral("06:00:00"), QStringLiteral("12:00:00")};
    // A found template gives its own stored Times, not the preset.
    EXPECT_EQ(TempletByName(list, u"Будни", preset).Times, list[0].Times);
    // Exact comparison: a name in another letter case is not found.
    for (const QString &name : {QStringLiteral("будни"), QStringLiteral("Нет такого"), QString()}) {
        // Not found, whether by case, by absence or by an empty name: an entry with empty
        // Description and the preset Times.
        const TTempletRec t = TempletByName(list, name, preset);
        EXPECT_TRUE(t.Description.isEmpty());
        EXPECT_EQ(t.Times, preset);
    }
}

// ---- Reading rules and damaged files ----------------------------------------

TEST_F(ReferenceListsTest, GroupsDifferingInCaseLoadBothAndStrayLinesAreIgnored)
{
    // Fixture of odd lines: a key before any section, a lower-case key with blanks around "=" and
    // the value, an unknown key, a line without "=", and a second name that differs from the first
    // only in letter case.
    const QString file = Write(QStringLiteral("Groups.ini"),
                               QStringLiteral("GroupColor=clRed\r\n"      // before any entry
                                              "[Groups]\r\n"
                                              "groupname = Банки \r\n"    // keys ignore case
                                              "Comment=unknown key\r\n"
                                              "no separator here\r\n"
                                              "GroupName=БАНКИ\r\n"
                                              "GROUPCOLOR=clRed\r\n"));
    QStringList problems;
    TGroupRecArray list = LoadGroups(file, &problems);
    // None of these odd lines counts as a problem; they are skipped or read without a report.
    EXPECT_TRUE(problems.isEmpty());
    // Two entries: the GroupColor before "[Groups]" belongs to no entry, and the value " Банки "
    // is trimmed.
    ASSERT_EQ(list.size(), 2);
    // IndexByName compares exactly, so the two case variants are found as separate entries.
    const TGroupRec &upper = list[IndexByName(list, u"БАНКИ")];
    const TGroupRec &lower = list[IndexByName(list, u"Банки")];
    // GROUPCOLOR=clRed reads as 0x000000FF even with an upper-case key.
    EXPECT_EQ(upper.Color, 0x000000FFu);
    // The lower-case entry had no colour line and keeps kWhiteColor.
    EXPECT_EQ(lower.Color, kWhiteColor);

    // AddEntry refuses an exact repeat of a stored name and an empty name, leaving the list
    // unchanged.
    EXPECT_FALSE(AddEntry(list, TGroupRec{QStringLiteral("Банки"), 0}));
    EXPECT_FALSE(AddEntry(list, TGroupRec{QString(), 0}));
    EXPECT_EQ(list.size(), 2);
    // A name differing only in case is accepted, matching what the loader allows.
    EXPECT_TRUE(AddEntry(list, TGroupRec{QStringLiteral("бАНКИ"), 0}));
    EXPECT_EQ(list.size(), 3);
}

TEST_F(ReferenceListsTest, DamagedLinesFallBackLineByLine)
{
    // Line 3 an unknown colour, line 4 a name of 300 letters, line 6 a name with
    // control bytes, line 7 a truncated last line.
    const QByteArray bytes =
        Bytes(QStringLiteral("[Groups]\r\nGroupName=Первая\r\nGroupColor=синий\r\nGroupName="))
        + QByteArray(300, '\xC0') + QByteArray("\r\nGroupColor=clLime\r\nGroupName=Bin\x01")
        + QByteArray(1, '\0') + QByteArray("ary\r\n") + Bytes(QStringLiteral("GroupName=Усеч"));
    // In this file: the third line carries an unknown colour name, the fourth 300 bytes of one
    // letter, the sixth control bytes inside a name, and the last line has no line end.
    const QString file = Write(QStringLiteral("Groups.ini"), bytes);
    QStringList problems;
    const TGroupRecArray list = LoadGroups(file, &problems);

    // All four names are kept; they come back in name order, Latin "Binary" first, not in file
    // order.
    ASSERT_EQ(list.size(), 4);
    // The 0x01 and NUL bytes are removed, joining the name to "Binary".
    EXPECT_EQ(list[0].Name, QStringLiteral("Binary"));
    // The 300-byte name is cut to kShortTextWidth characters without a problem report.
    EXPECT_EQ(list[1].Name, QString(kShortTextWidth, QChar(0x0410)));
    // The colour on the line after the long name still belongs to it: clLime reads as 0x0000FF00.
    EXPECT_EQ(list[1].Color, 0x0000FF00u);
    EXPECT_EQ(list[2].Name, QStringLiteral("Первая"));
    // The unknown colour leaves the default kWhiteColor.
    EXPECT_EQ(list[2].Color, kWhiteColor);
    // A last line without a line end is still read.
    EXPECT_EQ(list[3].Name, QStringLiteral("Усеч"));

    // Exactly two reports: the unknown colour and the removed control bytes; truncation and the
    // missing line end are silent.
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    // The message names the file in «» and the line in the file.
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Groups.ini», строка 3")));
    EXPECT_TRUE(problems[0].contains(QStringLiteral("синий")));
    EXPECT_TRUE(problems[1].contains(QStringLiteral("строка 6: управляющие символы удалены")));
}

TEST_F(ReferenceListsTest, UnreadableNumbersKeepTheirDefaults)
{
    // Values: "много" is no number, 1000000000 is past the accepted range, -1 is negative, one
    // value is empty, and "0x10" is hex.
    const QString file = Write(QStringLiteral("Priority.ini"),
                               QStringLiteral("[Prioritys]\r\nID=a\r\nValue=много\r\n"
                                              "ID=b\r\nValue=1000000000\r\nID=c\r\nValue=-1\r\n"
                                              "ID=d\r\nValue=\r\nID=e\r\nValue=0x10\r\n"));
    QStringList problems;
    const TPriorityRecArray list = LoadPriorities(file, &problems);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.back().Name, QStringLiteral("e"));
    // The "0x" prefix is honoured: "0x10" reads as 16.
    EXPECT_EQ(list.back().Value, 16);
    // The first four all keep the default 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].Value, 0) << list[i].Name.toStdString();
    EXPECT_EQ(problems.size(), 3); // the empty value is the default, not damage

    // "abc" is no number, "1e400" overflows a double, "пять" is no whole number for a length.
    const QString prices = Write(QStringLiteral("Prices.ini"),
                                 QStringLiteral("[Prices]\r\nDescription=X\r\nTopPercent=abc\r\n"
                                                "Price1Sec=1e400\r\nJinLength=пять\r\nJinPrice=2\r\n"));
    problems.clear();
    const TPriceRecArray p = LoadPrices(prices, &problems);
    ASSERT_EQ(p.size(), 1);
    // TopPercent keeps its default 100, not 0.
    EXPECT_DOUBLE_EQ(p[0].TopPercent, 100);
    EXPECT_DOUBLE_EQ(p[0].Price1Sec, 0);
    // The unreadable length still makes a row, with length 0, so the price 2 is not lost.
    EXPECT_EQ(p[0].JinLength, (QList<int>{0}));
    EXPECT_EQ(p[0].JinPrice, (QList<double>{2}));
    // One report per unreadable number.
    EXPECT_EQ(problems.size(), 3);
}

TEST_F(ReferenceListsTest, MissingAndUnreadableFiles)
{
    QStringList problems;
    // A missing file is an empty list and no problem: it counts as not yet created.
    EXPECT_TRUE(LoadSections(tmp.filePath(QStringLiteral("none.ini")), &problems).isEmpty());
    EXPECT_TRUE(problems.isEmpty());

    // A folder where the file should be cannot be read, and cannot be replaced.
    QDir().mkpath(tmp.filePath(QStringLiteral("Managers.ini")));
    // A folder in the file's place loads as an empty list.
    EXPECT_TRUE(LoadManagers(tmp.filePath(QStringLiteral("Managers.ini")), &problems).isEmpty());
    QString error;
    // Saving, even an empty list, fails and fills the error text.
    EXPECT_FALSE(SaveManagers(tmp.filePath(QStringLiteral("Managers.ini")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ReferenceListsTest, WritingKeepsValuesOnTheirOwnLine)
{
    // A line break typed into a field must not become a key line of its own.
    TManagerRecArray list{{QStringLiteral("Петров"), QStringLiteral("1\r\nID=Чужой"), {}, {}}};
    // Saves to a path that does not exist yet; the optional error pointer is left out.
    const QString file = tmp.filePath(QStringLiteral("Managers.ini"));
    ASSERT_TRUE(SaveManagers(file, list));
    const TManagerRecArray back = LoadManagers(file);
    ASSERT_EQ(back.size(), 1);
    // The CR and LF each become one blank, hence two blanks between "1" and "ID".
    EXPECT_EQ(back[0].Phone, QStringLiteral("1  ID=Чужой")); // each break a blank, as in every file
}

TEST_F(ReferenceListsTest, StartUpLoadFillsEveryList)
{
    // Only the file names in the table matter; the files are written after it is built.
    // Templets.ini and GridTemplets.ini both use a "[Templets]" section.
    const TSettingsFiles files = SettingsFilesIn(tmp.path() + u'/');
    Write(QStringLiteral("Sections.ini"), QStringLiteral("[Sections]\r\nSectionName=S\r\n"));
    Write(QStringLiteral("Groups.ini"), QStringLiteral("[Groups]\r\nGroupName=G\r\n"));
    Write(QStringLiteral("Agents.ini"), QStringLiteral("[ContrAgents]\r\nFirmName=C\r\n"));
    Write(QStringLiteral("Managers.ini"), QStringLiteral("[Managers]\r\nID=M\r\n"));
    Write(QStringLiteral("Prices.ini"), QStringLiteral("[Prices]\r\nDescription=P\r\n"));
    Write(QStringLiteral("Templets.ini"), QStringLiteral("[Templets]\r\nID=T\r\n"));
    Write(QStringLiteral("GridTemplets.ini"), QStringLiteral("[Templets]\r\nID=GT\r\n"));
    // "Value=x" is the one unreadable value and must give the only problem.
    Write(QStringLiteral("Priority.ini"), QStringLiteral("[Prioritys]\r\nID=Pr\r\nValue=x\r\n"));
    // "12:00" is in short form and must come back as "12:00:00"; the start times are not in order
    // in the file.
    Write(QStringLiteral("TimePreset.ini"), QStringLiteral("12:00\r\n06:00:00\r\n"));
    Write(QStringLiteral("StopTimePreset.ini"), QStringLiteral("12:05:00\r\n06:05:00\r\n"));

    TReferenceLists lists;
    QStringList problems;
    // Both loaders fill the same TReferenceLists and append to one problem list.
    LoadReferenceLists(files, lists, &problems);
    LoadPresetTimeLists(files, lists, &problems);
    // value(0) gives an empty entry for an empty list, so a list left unfilled fails the
    // comparison instead of crashing.
    EXPECT_EQ(lists.Sections.value(0).Name, QStringLiteral("S"));
    EXPECT_EQ(lists.Groups.value(0).Name, QStringLiteral("G"));
    EXPECT_EQ(lists.ContrAgents.value(0).FirmName, QStringLiteral("C"));
    EXPECT_EQ(lists.Managers.value(0).Name, QStringLiteral("M"));
    EXPECT_EQ(lists.Prices.value(0).Description, QStringLiteral("P"));
    EXPECT_EQ(lists.Templets.value(0).Description, QStringLiteral("T"));
    EXPECT_EQ(lists.GridTemplets.value(0).Description, QStringLiteral("GT"));
    EXPECT_EQ(lists.Priorities.value(0).Name, QStringLiteral("Pr"));
    // Start times come back sorted and expanded to hours, minutes and seconds.
    EXPECT_EQ(lists.StartTimes, (QStringList{QStringLiteral("06:00:00"), QStringLiteral("12:00:00")}));
    // Stop times keep the file order.
    EXPECT_EQ(lists.StopTimes, (QStringList{QStringLiteral("12:05:00"), QStringLiteral("06:05:00")}));
    // The only problem comes from Priority.ini.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Priority.ini")));
}

// ---- List operations --------------------------------------------------------

TEST(ReferenceListOps, SortOrders)
{
    TGroupRecArray groups;
    for (const char16_t *n : {u"яблоко", u"Банк", u"авто", u"Zeta", u"alpha", u"Яхты", u"банк"})
        groups.append({QString::fromUtf16(n), kWhiteColor});
    // Group order ignores letter case and puts Latin names before Cyrillic ones.
    SortList(groups);
    const QStringList names = GroupNames(groups);
    // Letter case is ignored; equal names keep no promised order, so check by pairs.
    EXPECT_EQ(names.mid(0, 2), (QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta")}));
    EXPECT_EQ(names[2], QStringLiteral("авто"));
    // The two "банк" names compare equal, so both are lower-cased and joined, letting either order
    // pass.
    EXPECT_EQ(QStringList(names.mid(3, 2)).join(u'|').toLower(), QStringLiteral("банк|банк"));
    EXPECT_EQ(names.mid(5), (QStringList{QStringLiteral("яблоко"), QStringLiteral("Яхты")}));

    TPriorityRecArray priorities{{QStringLiteral("a"), 30}, {QStringLiteral("b"), 2},
                                 {QStringLiteral("c"), 100}, {QStringLiteral("d"), 0}};
    SortList(priorities);
    QList<int> values;
    for (const TPriorityRec &p : priorities)
        values.append(p.Value);
    // Priorities sort by number: as text, "100" would come before "2".
    EXPECT_EQ(values, (QList<int>{0, 2, 30, 100})); // by value, not as text
}

TEST(ReferenceListOps, AddEditDelete)
{
    TManagerRecArray list;
    // AddEntry inserts in sorted position, so lower-case "анна" lands first.
    EXPECT_TRUE(AddEntry(list, TManagerRec{QStringLiteral("Борис"), {}, {}, {}}));
    EXPECT_TRUE(AddEntry(list, TManagerRec{QStringLiteral("анна"), {}, {}, {}}));
    EXPECT_TRUE(AddEntry(list, TManagerRec{QStringLiteral("Вера"), {}, {}, {}}));
    // An exact repeat of a name is refused even when other fields differ.
    EXPECT_FALSE(AddEntry(list, TManagerRec{QStringLiteral("Вера"), QStringLiteral("x"), {}, {}}));
    EXPECT_EQ(list[0].Name, QStringLiteral("анна"));

    // An edit is stored as it is, even with an empty or repeated name, and re-sorted.
    ASSERT_TRUE(ReplaceEntry(list, 0, TManagerRec{QStringLiteral("Вера"), QStringLiteral("1"), {}, {}}));
    // Index 0 is now "Борис"; an empty name is accepted and sorts first.
    ASSERT_TRUE(ReplaceEntry(list, 0, TManagerRec{QString(), {}, {}, {}}));
    // Index 3 is past the end of a three-entry list: refused.
    EXPECT_FALSE(ReplaceEntry(list, 3, TManagerRec{}));
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].Name.isEmpty());
    EXPECT_EQ(list[1].Name, QStringLiteral("Вера"));
    EXPECT_EQ(list[2].Name, QStringLiteral("Вера"));

    // Repeated indices, 7 past the end and -1 are ignored; only entries 0 and 2 go, leaving the
    // middle "Вера".
    DeleteEntries(list, {2, 0, 2, 7, -1});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].Name, QStringLiteral("Вера"));
}

TEST(ReferenceListOps, InitEntryDefaults)
{
    TGroupRec g{QStringLiteral("x"), 5};
    // InitEntry resets every field, Name and Color included, to the defaults a new entry starts
    // with.
    InitEntry(g);
    EXPECT_TRUE(g.Name.isEmpty());
    EXPECT_EQ(g.Color, kWhiteColor);
    TPriceRec p;
    p.TopPercent = 1;
    p.JinLength = {1};
    // For tariffs both percentages go back to 100, the length table is cleared and PriceType
    // becomes 0.
    InitEntry(p);
    EXPECT_DOUBLE_EQ(p.TopPercent, 100);
    EXPECT_DOUBLE_EQ(p.BottomPercent, 100);
    EXPECT_TRUE(p.JinLength.isEmpty());
    EXPECT_EQ(p.PriceType, 0);
}

TEST(ReferenceListOps, CardHeaderAddsMissingGroupsAndSections)
{
    TSectionRecArray sections{{QStringLiteral("Реклама"), 0x123456}};
    // A name already present, or an empty one, adds nothing and returns false.
    EXPECT_FALSE(AddMissingName(sections, QStringLiteral("Реклама")));
    EXPECT_FALSE(AddMissingName(sections, QString()));
    // A new name is added with kWhiteColor and the list is re-sorted, so "Анонсы" comes before
    // "Реклама".
    EXPECT_TRUE(AddMissingName(sections, QStringLiteral("Анонсы")));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].Name, QStringLiteral("Анонсы"));
    EXPECT_EQ(sections[0].Color, kWhiteColor);
    // The existing entry keeps its own colour.
    EXPECT_EQ(sections[1].Color, 0x123456u);
}

TEST(ReferenceListOps, DialogTablesOfTariffsAndTemplates)
{
    TPriceRec p;
    // Rows are kept sorted by length: adding 30, 15, 60 gives 15, 30, 60 with prices moved along.
    EXPECT_TRUE(AddPriceLength(p, 30, 500));
    EXPECT_TRUE(AddPriceLength(p, 15, 300));
    EXPECT_TRUE(AddPriceLength(p, 60, 900));
    // A length that is already in the table, a zero price or a zero length is refused.
    EXPECT_FALSE(AddPriceLength(p, 30, 100)); // that size is there
    EXPECT_FALSE(AddPriceLength(p, 45, 0));   // no price
    EXPECT_FALSE(AddPriceLength(p, 0, 100));  // no size
    EXPECT_EQ(p.JinLength, (QList<int>{15, 30, 60}));
    EXPECT_EQ(p.JinPrice, (QList<double>{300, 500, 900}));
    // Removes row 1, the length 30 with its price 500, from both lists together.
    DeletePriceLength(p, 1);
    EXPECT_EQ(p.JinLength, (QList<int>{15, 60}));
    EXPECT_EQ(p.JinPrice, (QList<double>{300, 900}));

    TTempletRec t;
    // Times are kept sorted and a repeated time is refused.
    EXPECT_TRUE(AddTempletTime(t, QStringLiteral("12:00:00")));
    EXPECT_TRUE(AddTempletTime(t, QStringLiteral("07:00:00")));
    EXPECT_FALSE(AddTempletTime(t, QStringLiteral("12:00:00")));
    EXPECT_EQ(t.Times, (QStringList{QStringLiteral("07:00:00"), QStringLiteral("12:00:00")}));
}

TEST(ReferenceListOps, TariffListTexts)
{
    struct Case
    {
        const char *name;
        TPriceRec price;
        QString time;
        QString word;
    };
    // Type 0 tariff: lengths with prices. 300.99 and 550.5 give "300" and "550" in the texts
    // below, so prices are cut to whole numbers, not rounded.
    TPriceRec table;
    table.JinLength = {15, 30};
    table.JinPrice = {300.99, 550.5};
    table.Price1Word = 12.9;
    // Type 1 uses Price1Sec; its length table is not shown in the time text.
    TPriceRec perSecond;
    perSecond.PriceType = 1;
    perSecond.Price1Sec = 20.75;
    perSecond.JinLength = {15};
    perSecond.JinPrice = {300};
    // 1e20 must print in full digits without an exponent; a negative word price prints as "0".
    TPriceRec huge;
    huge.PriceType = 1;
    huge.Price1Sec = 1e20;
    huge.Price1Word = -0.5;
    // An unknown PriceType gives an empty time text.
    TPriceRec unknownType;
    unknownType.PriceType = 2;
    // Expected texts: type 0 lists "length=price" pairs separated by blanks; type 1 gives the
    // single pair "1=price"; an empty table gives an empty text.
    const Case cases[] = {
        {"lengthTable", table, QStringLiteral("15=300 30=550"), QStringLiteral("12")},
        {"perSecond", perSecond, QStringLiteral("1=20"), QStringLiteral("0")},
        {"hugeAndNegative", huge, QStringLiteral("1=100000000000000000000"), QStringLiteral("0")},
        {"emptyTable", TPriceRec{}, QString(), QStringLiteral("0")},
        {"unknownType", unknownType, QString(), QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PriceTimeText(c.price), c.time) << c.name;
        EXPECT_EQ(PriceWordText(c.price), c.word) << c.name;
    }
}

// ---- Preset block times -----------------------------------------------------

TEST_F(ReferenceListsTest, PresetTimeLines)
{
    struct Case
    {
        const char *name;
        QString line;
        QString read; // empty: skipped
    };
    // Expected readings: "07:00" gains ":00"; a one-digit hour, with or without seconds, is
    // rejected; so are letters, minutes of 75, blanks and a 100000-character line.
    const Case cases[] = {
        {"full", QStringLiteral("07:00:00"), QStringLiteral("07:00:00")},
        {"hoursAndMinutes", QStringLiteral("07:00"), QStringLiteral("07:00:00")},
        {"fourCharacters", QStringLiteral("7:00"), {}},
        {"sevenCharacters", QStringLiteral("7:00:00"), {}},
        {"notATime", QStringLiteral("ab:cd:ef"), {}},
        {"minutesOutOfRange", QStringLiteral("07:75:00"), {}},
        {"blank", QStringLiteral("   "), {}},
        {"hugeLine", QString(100000, u'1'), {}},
    };
    for (const Case &c : cases) {
        // Each case overwrites the same file holding one line, so cases do not mix.
        const QString file = Write(QStringLiteral("TimePreset.ini"), c.line + QStringLiteral("\r\n"));
        const QStringList times = LoadPresetTimes(file, true);
        EXPECT_EQ(times, c.read.isEmpty() ? QStringList() : QStringList{c.read}) << c.name;
    }

    // Repeats are dropped; the stop list keeps the file order.
    const QString file = Write(QStringLiteral("StopTimePreset.ini"),
                               QStringLiteral("18:00\r\n07:00:00\r\n18:00:00\r\n7:00\r\n"));
    QStringList problems;
    const QStringList stops = LoadPresetTimes(file, true, &problems);
    EXPECT_EQ(stops, (QStringList{QStringLiteral("18:00:00"), QStringLiteral("07:00:00")}));
    // The dropped repeat is silent; the only report is the rejected fourth line of the file.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("строка 4")));

    // One time per line with CR LF ends, in list order.
    ASSERT_TRUE(SavePresetTimes(file, stops));
    EXPECT_EQ(Read(file), QByteArray("18:00:00\r\n07:00:00\r\n"));
}

TEST(PresetTimeFill, FromToStep)
{
    // Converts hours and minutes to a fraction of a day, e.g. hm(6, 0) = 360 / 1440 = 0.25.
    const auto hm = [](int h, int m) { return (h * 60 + m) / 1440.0; };
    struct Case
    {
        const char *name;
        double from, to, step;
        QStringList times;
    };
    // 6:00 to 7:10 by 40 minutes gives 6:00 and 6:40; the next, 7:20, is past the end and dropped.
    // A step of zero or less, or a start after the end, gives no times, so no endless loop.
    const Case cases[] = {
        {"bothEndsIncluded", hm(6, 0), hm(7, 0), hm(0, 30),
         {QStringLiteral("06:00:00"), QStringLiteral("06:30:00"), QStringLiteral("07:00:00")}},
        {"lastStepOvershoots", hm(6, 0), hm(7, 10), hm(0, 40),
         {QStringLiteral("06:00:00"), QStringLiteral("06:40:00")}},
        {"zeroStep", hm(6, 0), hm(7, 0), 0, {}},
        {"negativeStep", hm(6, 0), hm(7, 0), -hm(0, 30), {}},
        {"fromAfterTo", hm(8, 0), hm(7, 0), hm(0, 30), {}},
        {"singleTime", hm(23, 59), hm(23, 59), hm(1, 0), {QStringLiteral("23:59:00")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PresetTimeRange(c.from, c.to, c.step), c.times) << c.name;

    // A one-second step over the whole day ends; it does not run past midnight.
    EXPECT_EQ(PresetTimeRange(0, 1.5, FromSeconds(1)).size(), 86400);

    QStringList start{QStringLiteral("06:30:00"), QStringLiteral("12:00:00")};
    // Merging in sorted form: 06:00:00 and 07:00:00 are new, 06:30:00 is already there, so 2 are
    // added.
    EXPECT_EQ(AddPresetTimes(start, PresetTimeRange(hm(6, 0), hm(7, 0), hm(0, 30)), true), 2);
    EXPECT_EQ(start, (QStringList{QStringLiteral("06:00:00"), QStringLiteral("06:30:00"),
                                  QStringLiteral("07:00:00"), QStringLiteral("12:00:00")}));
    QStringList stop{QStringLiteral("12:00:00")};
    // Without sorting, new times are appended after the existing ones; the repeated 12:00:00 is
    // skipped, so 1 is added.
    EXPECT_EQ(AddPresetTimes(stop, {QStringLiteral("06:00:00"), QStringLiteral("12:00:00")}, false), 1);
    EXPECT_EQ(stop, (QStringList{QStringLiteral("12:00:00"), QStringLiteral("06:00:00")}));
}

// ---- Firm data --------------------------------------------------------------

TEST_F(ReferenceListsTest, FirmDataRoundTripAndLooseReading)
{
    // Firm file: section "[Firm Information]", key "Adress" spelled as stored, and a Logo path
    // whose backslashes are kept as plain characters.
    const QString layout = QStringLiteral(
        "[Firm Information]\r\nFirm=ООО \"Радио\"\r\nRadio=Радио 101\r\nAdress=Москва\r\n"
        "Phone=1\r\nEmail=e@x\r\nChief=Иванов\r\nAccountant=Петрова\r\nCashier=Сидорова\r\n"
        "Bank=Банк\r\nINN=1\r\nOKPO=2\r\nOKONH=3\r\nAccount=4\r\nBIK=5\r\nC_Account=6\r\n"
        "Logo=C:\\Logo\\firm.bmp\r\n");
    const TFirmRec firm = LoadFirm(Write(QStringLiteral("MyFirm.ini"), layout));
    EXPECT_EQ(firm.Radio, QStringLiteral("Радио 101"));
    EXPECT_EQ(firm.Logo, QStringLiteral("C:\\Logo\\firm.bmp"));
    // The writer puts the keys back in this same order.
    EXPECT_EQ(FirmToBytes(firm), Bytes(layout));

    // The "S" folder does not exist yet; SaveFirmData must create it and write to files.MyFirm.
    const TSettingsFiles files = SettingsFilesIn(tmp.path() + QStringLiteral("/S/"));
    QString error;
    ASSERT_TRUE(SaveFirmData(files, firm, &error)) << error.toStdString();
    EXPECT_EQ(Read(files.MyFirm), Bytes(layout));

    // Keys count on any line, in any case; values are cut to 255 characters.
    const TFirmRec loose = LoadFirm(Write(QStringLiteral("Loose.ini"),
                                          QStringLiteral("radio = Волна\r\n[Other]\r\nCHIEF=Босс\r\n"
                                                         "Bank=") + QString(400, u'б')));
    EXPECT_EQ(loose.Radio, QStringLiteral("Волна"));
    EXPECT_EQ(loose.Chief, QStringLiteral("Босс"));
    // Values are cut to 255 characters.
    EXPECT_EQ(loose.Bank.size(), 255);
    // A missing settings folder gives firm data with an empty Firm.
    EXPECT_TRUE(LoadFirmData(SettingsFilesIn(tmp.filePath(QStringLiteral("none/")))).Firm.isEmpty());
}
