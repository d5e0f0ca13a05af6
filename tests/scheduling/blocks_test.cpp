// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/blocks.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "playlists/playlist.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two blocks as a station's file has them: a Sunday morning block started by the
// sample checker, and the any-day any-time fallback stopped by it.
const QString kHandWritten = QStringLiteral(
    u"Version=2\r\n"
    u"[PlayListSettings]\r\n"
    u"Description=Утро\r\nBlockAnyTime=FALSE\r\nBlockTime=08:30:00\r\nBlockDay=1\r\n"
    u"GridColor=clRed\r\nUnused=FALSE\r\nUseStopTime=TRUE\r\nCheckAutoStop=TRUE\r\n"
    u"BlockStopTime=08:35:10\r\nAutoStart=TRUE\r\nStartMode=4\r\nStartSplitSameType=FALSE\r\n"
    u"StopMode=1\r\nAutoDelete=TRUE\r\nAutoDeleteStop=FALSE\r\nDeleteBefore=TRUE\r\n"
    u"DeleteAfter=TRUE\r\nDeleteAfter_Lists=TRUE\r\nUsePreload=TRUE\r\nPreloadTime=30\r\n"
    u"StartLastFileOnStop=FALSE\r\nDeleteListFilesOnStop=TRUE\r\nPlayLockedFilesOnStop=TRUE\r\n"
    u"ListType=Jin\r\nStartJin=FALSE\r\nStartJinDir=\r\nStartJinType=\r\nStartJinBase=TRUE\r\n"
    u"StartJinBaseName=Отбивки\r\nStartJinFile=FALSE\r\nStartJinFileName=\r\nStopJin=FALSE\r\n"
    u"StopJinDir=\r\nStopJinType=*\r\nStopJinBase=FALSE\r\nStopJinBaseName=\r\nStopJinFile=TRUE\r\n"
    u"StopJinFileName=D:\\Jingles\\stop.mp3\r\nMaxSize=03:00\r\nMinSize=02:30\r\nAddSize=00:45\r\n"
    u"Music=TRUE\r\nMusicDir=D:\\Music\\Beds\r\nMusicType=Плавно\r\nMusicBase=FALSE\r\n"
    u"MusicBaseName=\r\nMusicMaxCount=3\r\nMusicUseTime=FALSE\r\nMusicTimeDelta=7\r\n"
    u"CheckerStart=TRUE\r\nChkStartTime=20\r\nStartDelay=60\r\nAutoStartList=TRUE\r\n"
    u"StartWait=1,5\r\nPrice=Прайм\r\nStartSample3=5\r\nStartSample10=-2\r\nCheckerStop=FALSE\r\n"
    u"CheckerStopAfterLast=FALSE\r\nChkStopTime=0\r\nStopDelay=0\r\nAutoStopList=FALSE\r\n"
    u"StopWait=0\r\nNoteStart=0\r\nNoteDelay=0\r\nNoteAutoStart=FALSE\r\nNoteStop=0\r\n"
    u"NoteStopDelay=0\r\nNoteAutoStop=FALSE\r\n"
    u"\r\n"
    u"[PlayListSettings]\r\n"
    u"Description=\r\nBlockAnyTime=TRUE\r\nBlockTime=00:00:00\r\nBlockDay=0\r\n"
    u"GridColor=$00123456\r\nUnused=TRUE\r\nUseStopTime=FALSE\r\nCheckAutoStop=FALSE\r\n"
    u"BlockStopTime=00:00:00\r\nAutoStart=FALSE\r\nStartMode=3\r\nStartSplitSameType=TRUE\r\n"
    u"StopMode=3\r\nAutoDelete=FALSE\r\nAutoDeleteStop=TRUE\r\nDeleteBefore=FALSE\r\n"
    u"DeleteAfter=FALSE\r\nDeleteAfter_Lists=FALSE\r\nUsePreload=FALSE\r\nPreloadTime=0\r\n"
    u"StartLastFileOnStop=TRUE\r\nDeleteListFilesOnStop=FALSE\r\nPlayLockedFilesOnStop=FALSE\r\n"
    u"ListType=Mus\r\nStartJin=TRUE\r\nStartJinDir=D:\\Jingles\r\nStartJinType=\r\nStartJinBase=FALSE\r\n"
    u"StartJinBaseName=\r\nStartJinFile=FALSE\r\nStartJinFileName=\r\nStopJin=FALSE\r\n"
    u"StopJinDir=\r\nStopJinType=\r\nStopJinBase=TRUE\r\nStopJinBaseName=\r\nStopJinFile=FALSE\r\n"
    u"StopJinFileName=\r\nMaxSize=01:02:03\r\nMinSize=00:00\r\nAddSize=00:00\r\n"
    u"Music=FALSE\r\nMusicDir=\r\nMusicType=\r\nMusicBase=TRUE\r\n"
    u"MusicBaseName=Подложки\r\nMusicMaxCount=1\r\nMusicUseTime=TRUE\r\nMusicTimeDelta=5\r\n"
    u"CheckerStart=FALSE\r\nChkStartTime=0\r\nStartDelay=0\r\nAutoStartList=FALSE\r\n"
    u"StartWait=0\r\nPrice=\r\nCheckerStop=TRUE\r\n"
    u"CheckerStopAfterLast=TRUE\r\nChkStopTime=15\r\nStopDelay=40\r\nAutoStopList=TRUE\r\n"
    u"StopWait=0,25\r\nStopSample1=7\r\nNoteStart=10\r\nNoteDelay=5\r\nNoteAutoStart=TRUE\r\nNoteStop=3\r\n"
    u"NoteStopDelay=4\r\nNoteAutoStop=TRUE\r\n"
    u"\r\n");

// Splits on CRLF only, as the station's files are written; the file name is what problem texts
// quote (see the «BlockSettings.Ini», строка 2 check), and problems may stay null when a test does
// not look at them.
TBlockRecArray Parse(const QString &text, QStringList *problems = nullptr)
{
    TBlockRecArray blocks;
    ParseBlocks(text.split(QStringLiteral("\r\n")), blocks, QStringLiteral("BlockSettings.Ini"), problems);
    return blocks;
}

// One block with the keys given and everything else missing.
TBlockRec ParseOne(const QString &keys, QStringList *problems = nullptr)
{
    // The header makes the keys form exactly one block; value(0) hands back a default TBlockRec if
    // parsing gave none, so a failed size check does not also crash the test.
    const TBlockRecArray blocks = Parse(QStringLiteral("[PlayListSettings]\r\n") + keys, problems);
    EXPECT_EQ(blocks.size(), 1);
    return blocks.value(0);
}

// Times are fractions of a day, the unit the tests nudge with x / 86400; for example Hms(8, 30) is
// 30600 seconds turned into that unit.
double Hms(int h, int m, int s = 0)
{
    return FromSeconds(h * 3600 + m * 60 + s);
}

// Only the key fields (day, any-time flag, time) and the name are set; every other field keeps the
// TBlockRec default, so equality checks compare against defaults.
TBlockRec Block(int day, bool anyTime, double time, const QString &name)
{
    TBlockRec b;
    b.BlockDay = day;
    b.BlockAnyTime = anyTime;
    b.BlockTime = time;
    b.Description = name;
    return b;
}

// Descriptions in array order, so a test can check which blocks survived and where they sit.
QStringList Names(const TBlockRecArray &blocks)
{
    QStringList names;
    for (const TBlockRec &b : blocks)
        names.append(b.Description);
    return names;
}

// The built-in Russian texts, as the program has them after start-up.
class BlockTexts : public ::testing::Test
{
protected:
    // The temporary folder holds no translation files and the settings file does not exist, so the
    // built-in texts are the ones in force; the ASSERT stops the test before any text is checked.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        InitTranslation(tmp.path(), tmp.filePath(QStringLiteral("SpotrelSet.ini")));
    }
    // Resetting keeps the translation state from leaking into tests that run later in the same
    // process.
    void TearDown() override { ResetTranslation(); }
    QTemporaryDir tmp;
};

} // namespace

TEST(Blocks, HandWrittenFileReadsAsStoredAndWritesBackTheSameBytes)
{
    QTemporaryDir tmp;
    const QString in = tmp.filePath(QStringLiteral("Ini/BlockSettings.Ini"));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("Ini"))));
    // The file is stored as CP1251, so the Cyrillic names go through the same encoding LoadBlocks
    // has to undo.
    const QByteArray bytes = ToCp1251(kHandWritten);
    test::PutBytes(in, bytes);

    TBlockRecArray blocks;
    QStringList problems;
    ASSERT_TRUE(LoadBlocks(in, blocks, &problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(blocks.size(), 2);

    const TBlockRec &a = blocks.at(0);
    EXPECT_EQ(a.Description, QStringLiteral(u"Утро"));
    EXPECT_EQ(a.BlockDay, 7); // the file's 1 is Sunday
    EXPECT_TRUE(SameTime(a.BlockTime, Hms(8, 30)));
    EXPECT_TRUE(SameTime(a.BlockStopTime, Hms(8, 35, 10)));
    // The colour name clRed reads as the number 0x000000FF; the $00123456 form of the second block
    // is taken as the number itself.
    EXPECT_EQ(a.GridColor, 0x000000FFu);
    EXPECT_EQ(a.StartMode, smChecker);
    EXPECT_TRUE(a.CheckerStart);
    EXPECT_EQ(a.ListType, ltJin);
    EXPECT_EQ(a.StartJinBaseName, QStringLiteral(u"Отбивки"));
    EXPECT_EQ(a.StopJinType, QStringLiteral("*"));
    EXPECT_EQ(a.StopJinFileName, QStringLiteral("D:\\Jingles\\stop.mp3"));
    EXPECT_TRUE(SameTime(a.MaxSize, FromSeconds(180)));
    EXPECT_TRUE(SameTime(a.AddSize, FromSeconds(45)));
    EXPECT_EQ(a.MusicMaxCount, 3);
    EXPECT_FALSE(a.MusicUseTime);
    EXPECT_DOUBLE_EQ(a.StartWait, 1.5);
    EXPECT_EQ(a.Price, QStringLiteral(u"Прайм"));
    // StartSampleN lands at index N-1, so StartSample3 fills index 2 and StartSample10 fills index
    // 9; samples absent from the file stay 0.
    EXPECT_EQ(a.StartSamples, (std::array<qint32, 10>{0, 0, 5, 0, 0, 0, 0, 0, 0, -2}));

    const TBlockRec &b = blocks.at(1);
    EXPECT_EQ(b.BlockDay, 0);
    EXPECT_TRUE(b.BlockAnyTime);
    EXPECT_EQ(b.GridColor, 0x00123456u);
    EXPECT_EQ(b.ListType, ltMus);
    EXPECT_EQ(b.StopMode, stChecker);
    EXPECT_TRUE(SameTime(b.MaxSize, Hms(1, 2, 3)));
    EXPECT_DOUBLE_EQ(b.StopWait, 0.25);
    EXPECT_EQ(b.StopSamples[0], 7);
    EXPECT_TRUE(b.NoteAutoStop);

    // The Out folder is never made here, so SaveBlocks has to create it; the byte comparison then
    // proves key order, CRLF endings, the blank line after each block, colour names and CP1251 all
    // come back unchanged.
    const QString out = tmp.filePath(QStringLiteral("Out/BlockSettings.Ini"));
    QString error;
    ASSERT_TRUE(SaveBlocks(out, blocks, &error)) << error.toStdString();
    EXPECT_EQ(test::FileBytes(out), bytes);
}

TEST(Blocks, MissingOrHeaderlessFileGivesTheSingleDefaultBlock)
{
    const TBlockRec defaults;
    EXPECT_EQ(defaults.BlockDay, 0);
    EXPECT_FALSE(defaults.BlockAnyTime);
    EXPECT_EQ(defaults.ListType, ltJin);
    EXPECT_EQ(defaults.GridColor, 0x00FFFFFFu);
    EXPECT_EQ(defaults.MusicMaxCount, 1);
    EXPECT_EQ(defaults.MusicTimeDelta, 5);
    EXPECT_TRUE(defaults.MusicUseTime);

    // Keys before any [PlayListSettings] header belong to no block and are dropped, so the result
    // is one default block and not one named Lost.
    EXPECT_EQ(Parse(QStringLiteral("Version=2\r\nDescription=Lost\r\nBlockDay=3\r\n")),
              TBlockRecArray{defaults});

    QTemporaryDir tmp;
    // The array starts non-empty to show that LoadBlocks replaces its contents rather than adding
    // to them.
    TBlockRecArray blocks = {Block(1, false, 0, QStringLiteral("old"))};
    QStringList problems;
    // A file that does not exist is not an error: the call succeeds, reports nothing and leaves
    // the single default block.
    EXPECT_TRUE(LoadBlocks(tmp.filePath(QStringLiteral("BlockSettings.Ini")), blocks, &problems));
    EXPECT_EQ(blocks, TBlockRecArray{defaults});
    EXPECT_TRUE(problems.isEmpty());

    // A file that exists but cannot be read is reported, and still gives the default block.
    const QString unreadable = tmp.filePath(QStringLiteral("Dir.Ini"));
    // A folder at the file's path exists but cannot be read as a file, which makes LoadBlocks
    // return false, add exactly one problem, and still leave the default block.
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_FALSE(LoadBlocks(unreadable, blocks, &problems));
    EXPECT_EQ(blocks, TBlockRecArray{defaults});
    EXPECT_EQ(problems.size(), 1);
}

TEST(Blocks, DayNumberingOfTheFileBothWays)
{
    struct Case
    {
        const char16_t *file;
        qint32 memory;
        const char16_t *writtenBack;
    };
    // Traced: the file's 1 becomes 7 (Sunday) and 2..7 become 1..6, so 2 gives 1 and 7 gives 6; 0
    // and the out-of-range 9 and -3 pass through unchanged; a non-number like Mon reads as 0.
    // Writing applies the reverse mapping, so 7 goes back to 1.
    const Case cases[] = {
        {u"0", 0, u"0"},  {u"1", 7, u"1"}, {u"2", 1, u"2"},   {u"7", 6, u"7"},
        {u"9", 9, u"9"},  {u"-3", -3, u"-3"}, {u"Mon", 0, u"0"},
    };
    for (const Case &c : cases) {
        const QString file = QString::fromUtf16(c.file);
        TBlockRecArray blocks = {ParseOne(u"BlockDay="_s + file)};
        EXPECT_EQ(blocks.at(0).BlockDay, c.memory) << file.toStdString();
        // BlockLines gives the key=value lines SaveBlocks would write, which lets the written form
        // be checked without a file.
        EXPECT_TRUE(BlockLines(blocks).contains(u"BlockDay="_s + QString::fromUtf16(c.writtenBack)))
            << file.toStdString();
    }
}

TEST(Blocks, ReadingRulesForKeysAndValues)
{
    // Checker flags and modes pull each other along.
    TBlockRec b = ParseOne(QStringLiteral("CheckerStart=TRUE\r\nStartMode=0\r\nStopMode=3\r\nCheckerStop=FALSE"));
    EXPECT_EQ(b.StartMode, smChecker);
    EXPECT_TRUE(b.CheckerStop);
    EXPECT_EQ(b.StopMode, stChecker);

    // Keys ignore case, the last of two equal keys wins, sample numbers only 1..10.
    b = ParseOne(QStringLiteral("description=first\r\nDESCRIPTION=second\r\nstartsample3=5\r\n"
                                "StartSample0=4\r\nStartSample11=6\r\nStopSample10=8\r\nUnknown=1"));
    EXPECT_EQ(b.Description, QStringLiteral("second"));
    EXPECT_EQ(b.StartSamples, (std::array<qint32, 10>{0, 0, 5}));
    EXPECT_EQ(b.StopSamples[9], 8);
    const QStringList lines = BlockLines({b});
    // Zero samples are not written, so of all ten start samples only StartSample3 appears.
    EXPECT_EQ(lines.filter(QStringLiteral("StartSample")), QStringList{QStringLiteral("StartSample3=5")});

    // List types: names in any case, the older digits, anything else File.
    const std::pair<const char16_t *, quint8> types[] = {
        {u"Jin", ltJin}, {u"jin", ltJin}, {u"2", ltJin},  {u"0", ltFile},
        {u"1", ltMus},   {u"3", ltSrc},   {u"4", ltHot},  {u"News", ltNews},
        {u"7", ltFile},  {u"xyz", ltFile},
    };
    for (const auto &[text, type] : types)
        EXPECT_EQ(ParseOne(u"ListType="_s + QString::fromUtf16(text)).ListType, type)
            << QString::fromUtf16(text).toStdString();

    // A point is accepted as decimal separator; the comma is written.
    b = ParseOne(QStringLiteral("StartWait=2.5\r\nGridColor=clMoneyGreen\r\nBlockAnyTime=true"));
    EXPECT_DOUBLE_EQ(b.StartWait, 2.5);
    EXPECT_TRUE(b.BlockAnyTime);
    EXPECT_TRUE(BlockLines({b}).contains(QStringLiteral("StartWait=2,5")));
    EXPECT_TRUE(BlockLines({b}).contains(QStringLiteral("GridColor=clMoneyGreen")));
}

TEST(Blocks, UnreadableValuesGetTheirDefaultsAndTheRestIsKept)
{
    QStringList problems;
    // Each value is unreadable in its own way: a time with letters, words for numbers, an empty
    // number, StartMode outside its range, an unknown colour name, and a PreloadTime too large for
    // 32 bits.
    const TBlockRec b = ParseOne(QStringLiteral("BlockTime=8h30\r\nMusicMaxCount=many\r\n"
                                                "MusicTimeDelta=\r\nStartMode=300\r\nGridColor=clPink\r\n"
                                                "StopWait=soon\r\nMaxSize=long\r\nStartSample2=x\r\n"
                                                "PreloadTime=99999999999\r\nDescription=kept"),
                                 &problems);
    // Every unreadable field must equal what a fresh TBlockRec holds, so the comparisons below use
    // these defaults.
    const TBlockRec defaults;
    EXPECT_EQ(b.BlockTime, 0);
    EXPECT_EQ(b.MusicMaxCount, 1);
    EXPECT_EQ(b.MusicTimeDelta, 5);
    EXPECT_EQ(b.StartMode, 0);
    EXPECT_EQ(b.GridColor, defaults.GridColor);
    EXPECT_EQ(b.StopWait, 0);
    EXPECT_EQ(b.MaxSize, 0);
    EXPECT_EQ(b.StartSamples[1], 0);
    EXPECT_EQ(b.PreloadTime, 0);
    EXPECT_EQ(b.Description, QStringLiteral("kept"));
    // Every bad line is named with the file and its line number; the empty one is no fault.
    ASSERT_EQ(problems.size(), 8) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.at(0).startsWith(QStringLiteral("«BlockSettings.Ini», строка 2:")));
    // The second problem is MusicMaxCount, and its text quotes the bad value and the key.
    EXPECT_TRUE(problems.at(1).contains(QStringLiteral("«many» ключа «MusicMaxCount»; взято значение по умолчанию")));
}

TEST(Blocks, WritingCutsAndCleansTextAndNeverWritesAnEmptyArray)
{
    // The CRLF in the name is there only to build the block; the description is set again on the
    // next line.
    TBlockRec b = Block(1, false, Hms(9, 0), QString(200, u'x') + QStringLiteral("\r\n"));
    b.Description = QStringLiteral("two\r\nlines");
    b.MusicDir = QString(300, u'd');
    TBlockRecArray blocks = {b};
    NormalizeBlocks(blocks);
    // NormalizeBlocks turns \r and \n each into one blank, so the single CRLF becomes two blanks.
    EXPECT_EQ(blocks.at(0).Description, QStringLiteral("two  lines")); // each break a blank
    // Paths longer than kBlockPathMax are cut to that length; here the 300 characters of MusicDir
    // are cut.
    EXPECT_EQ(blocks.at(0).MusicDir.size(), kBlockPathMax);

    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("New/BlockSettings.Ini"));
    TBlockRecArray none;
    // Saving an empty array first puts one default block into it, so the file always has a block
    // and the caller's array is changed too.
    ASSERT_TRUE(SaveBlocks(file, none));
    EXPECT_EQ(none.size(), 1);
    TBlockRecArray back;
    ASSERT_TRUE(LoadBlocks(file, back));
    // The default block is written and read back with nothing lost.
    EXPECT_EQ(back, TBlockRecArray{TBlockRec()});
    const QByteArray bytes = test::FileBytes(file);
    // The file starts with the Version=2 line, then the header, with Description as the first key.
    EXPECT_TRUE(bytes.startsWith("Version=2\r\n[PlayListSettings]\r\nDescription=\r\n"));
    // Every block, the last one too, ends with NoteAutoStop and then a blank line.
    EXPECT_TRUE(bytes.endsWith("NoteAutoStop=FALSE\r\n\r\n"));
}

TEST(Blocks, FindAddAndDeleteByKey)
{
    TBlockRecArray blocks = {Block(1, false, Hms(8, 0), QStringLiteral("A")),
                             Block(1, false, Hms(8, 0), QStringLiteral("A twin")),
                             Block(1, true, Hms(7, 0), QStringLiteral("Mon any")),
                             Block(0, true, 0, QStringLiteral("fallback"))};
    // Two blocks with the same key are both kept; searches find the first.
    EXPECT_EQ(FindBlock(blocks, 1, false, Hms(8, 0) + 0.0004 / 86400), 0);
    EXPECT_EQ(FindBlock(blocks, 1, false, Hms(8, 0) + 0.002 / 86400), -1);
    // An any-time block matches whatever time is asked for.
    EXPECT_EQ(FindBlock(blocks, 1, true, Hms(23, 0)), 2);
    // FindBlock matches the day exactly; the day-0 fallback is not returned for day 2.
    EXPECT_EQ(FindBlock(blocks, 2, true, 0), -1);

    TBlockRec replaced = Block(1, true, Hms(12, 0), QStringLiteral("Mon any new"));
    // The key matches index 2, so the block is replaced in place and keeps its position.
    AddOrReplaceBlock(blocks, replaced);
    EXPECT_EQ(Names(blocks), (QStringList{QStringLiteral("A"), QStringLiteral("A twin"),
                                          QStringLiteral("Mon any new"), QStringLiteral("fallback")}));
    // Although the replacement came with 12:00, an any-time block is stored with time 0.
    EXPECT_EQ(blocks.at(2).BlockTime, 0); // any-time blocks keep 00:00:00
    // No block has this key, so the block is appended at the end.
    AddOrReplaceBlock(blocks, Block(3, false, Hms(9, 0), QStringLiteral("Wed")));
    EXPECT_EQ(blocks.size(), 5);
    EXPECT_EQ(blocks.last().Description, QStringLiteral("Wed"));

    // The any-day any-time fallback exists but cannot be deleted.
    EXPECT_FALSE(DeleteBlock(blocks, 0, true, 0));
    // No block has this key, so nothing is deleted.
    EXPECT_FALSE(DeleteBlock(blocks, 4, false, Hms(9, 0)));
    // Of the two twins only the first is removed.
    EXPECT_TRUE(DeleteBlock(blocks, 1, false, Hms(8, 0)));
    EXPECT_EQ(Names(blocks), (QStringList{QStringLiteral("A twin"), QStringLiteral("Mon any new"),
                                          QStringLiteral("fallback"), QStringLiteral("Wed")}));
}

TEST(Blocks, BlockForAiringFallsBackInFourSteps)
{
    const TBlockRecArray blocks = {
        Block(0, true, 0, QStringLiteral("any day, any time")),
        Block(0, false, Hms(8, 30), QStringLiteral("any day, 08:30")),
        Block(2, true, Hms(6, 0), QStringLiteral("Tuesday, any time")),
        Block(2, false, Hms(9, 0), QStringLiteral("Tuesday, 09:00")),
        Block(3, false, Hms(8, 30), QStringLiteral("Wednesday, 08:30")),
        Block(7, false, Hms(8, 30), QStringLiteral("Sunday, 08:30")),
    };
    struct Case
    {
        int day; // of May 2024: the 6th is a Monday
        double time;
        const char16_t *expected;
    };
    // The lookup order is weekday at the exact time, then weekday any time, then any day at the
    // exact time, then any day any time; the 7th is a Tuesday, so 08:30 falls to Tuesday's
    // any-time block before any day 08:30.
    const Case cases[] = {
        {7, Hms(9, 0), u"Tuesday, 09:00"},
        {7, Hms(8, 30), u"Tuesday, any time"},   // weekday any-time beats any-day exact time
        {8, Hms(8, 30), u"Wednesday, 08:30"},
        {9, Hms(8, 30), u"any day, 08:30"},
        {9, Hms(10, 0), u"any day, any time"},
        {12, Hms(8, 30), u"Sunday, 08:30"},      // Sunday is 7 in memory
        {13, Hms(8, 30) + 0.0005 / 86400, u"any day, 08:30"},
    };
    for (const Case &c : cases) {
        const TBlockRec b = BlockForAiring(blocks, DateToDays(QDate(2024, 5, c.day)), c.time);
        EXPECT_EQ(b.Description, QString::fromUtf16(c.expected)) << c.day << " " << TimeText(c.time).toStdString();
    }
    // The chosen any-time block keeps its stored time of 0; the time asked for is not copied into
    // it.
    EXPECT_EQ(BlockForAiring(blocks, DateToDays(QDate(2024, 5, 7)), Hms(8, 30)).BlockTime, 0);
    const TBlockRecArray onlySpecific = {Block(2, false, Hms(9, 0), QStringLiteral("Tuesday"))};
    // Without a fallback block, a day that has no match gives a default TBlockRec.
    EXPECT_EQ(BlockForAiring(onlySpecific, DateToDays(QDate(2024, 5, 8)), Hms(9, 0)), TBlockRec());
}

TEST_F(BlockTexts, DescriptionNamesDayAndTime)
{
    // Day 0 prints as the any-day text, and the any-time flag hides the stored 05:00.
    EXPECT_EQ(BlockDescription(Block(0, true, Hms(5, 0), {})), QStringLiteral(u"Любой день Любое время"));
    EXPECT_EQ(BlockDescription(Block(1, false, Hms(8, 30), {})), QStringLiteral(u"Понедельник 08:30:00"));
    EXPECT_EQ(BlockDescription(Block(7, true, 0, {})), QStringLiteral(u"Воскресенье Любое время"));
    // A day outside 1..7 prints as its number, followed by the time.
    EXPECT_EQ(BlockDescription(Block(9, false, 0, {})), QStringLiteral(u"9 00:00:00"));
}

namespace {

// A user interaction that always gives one fixed answer and records each question text and the
// buttons last offered, so tests can check what was asked.
class TAnswer : public TUserInteraction
{
public:
    explicit TAnswer(int answer) : m_answer(answer) {}
    int Ask(const QString &text, TMessageKind, int buttons) override
    {
        Questions.append(text);
        Buttons = buttons;
        return m_answer;
    }
    void Inform(const QString &, TMessageKind) override {}
    // No progress object is returned; the tests here never expect one.
    std::unique_ptr<TProgress> StartProgress(bool, bool) override { return nullptr; }
    QStringList Questions;
    int Buttons = 0;

private:
    int m_answer;
};

} // namespace

TEST_F(BlockTexts, SavingAnEditedBlockWithEachAnswer)
{
    const TBlockRec a = Block(1, false, Hms(8, 0), QStringLiteral("A"));
    const TBlockRec b = Block(1, false, Hms(9, 0), QStringLiteral("B"));
    const TBlockRec d = Block(0, true, 0, QStringLiteral("D"));
    const TBlockRecArray start = {a, b, d};
    const TBlockRec freeKey = Block(2, false, Hms(10, 0), QStringLiteral("N"));
    TBlockRec sameKeyAsA = a;
    sameKeyAsA.Description = QStringLiteral("N");
    TBlockRec keyOfB = b;
    keyOfB.Description = QStringLiteral("N");

    struct Case
    {
        const char *name;
        bool isNew;
        TBlockRec source;
        TBlockRec edited;
        int answer;
        bool accepted;
        QStringList result;
        const char16_t *question; // the question's first line, empty for none
        int buttons;
    };
    const QString exists = QStringLiteral(u"На [Понедельник 09:00:00] уже существуют настройки!");
    const QString copy = QStringLiteral(u"Копировать или переместить");
    const QStringList unchanged = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")};
    // A new block on a free key is appended without a question; a new one over B's key asks yes or
    // no, and yes replaces B in place. Editing with the key unchanged replaces in place without
    // asking. Moving to a free key asks: yes copies (A stays, N is appended), no moves (A is
    // removed), cancel changes nothing. Moving onto B's key: yes replaces B and deletes A, no
    // replaces B and keeps A.
    const Case cases[] = {
        {"new on a free key", true, TBlockRec(), freeKey, mrNo, true, {u"A"_s, u"B"_s, u"D"_s, u"N"_s}, u"", 0},
        {"new over B, yes", true, TBlockRec(), keyOfB, mrYes, true, {u"A"_s, u"N"_s, u"D"_s}, u"На", mbYes | mbNo | mbDestructive},
        {"new over B, no", true, TBlockRec(), keyOfB, mrNo, false, unchanged, u"На", mbYes | mbNo | mbDestructive},
        {"same key", false, a, sameKeyAsA, mrCancel, true, {u"N"_s, u"B"_s, u"D"_s}, u"", 0},
        {"free key, copy", false, a, freeKey, mrYes, true, {u"A"_s, u"B"_s, u"D"_s, u"N"_s}, u"Копировать", mbYes | mbNo | mbCancel | mbDestructive},
        {"free key, move", false, a, freeKey, mrNo, true, {u"B"_s, u"D"_s, u"N"_s}, u"Копировать", mbYes | mbNo | mbCancel | mbDestructive},
        {"free key, cancel", false, a, freeKey, mrCancel, false, unchanged, u"Копировать", mbYes | mbNo | mbCancel | mbDestructive},
        {"B's key, replace and delete", false, a, keyOfB, mrYes, true, {u"N"_s, u"D"_s}, u"На", mbYes | mbNo | mbCancel | mbDestructive},
        {"B's key, replace and keep", false, a, keyOfB, mrNo, true, {u"A"_s, u"N"_s, u"D"_s}, u"На", mbYes | mbNo | mbCancel | mbDestructive},
        {"B's key, cancel", false, a, keyOfB, mrCancel, false, unchanged, u"На", mbYes | mbNo | mbCancel | mbDestructive},
    };
    for (const Case &c : cases) {
        TBlockRecArray blocks = start;
        TAnswer ui(c.answer);
        EXPECT_EQ(SaveEditedBlock(blocks, c.source, c.edited, c.isNew, ui), c.accepted) << c.name;
        EXPECT_EQ(Names(blocks), c.result) << c.name;
        const QString question = QString::fromUtf16(c.question);
        if (question.isEmpty()) {
            EXPECT_TRUE(ui.Questions.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(ui.Questions.size(), 1) << c.name;
        EXPECT_TRUE(ui.Questions.at(0).startsWith(question)) << c.name;
        EXPECT_EQ(ui.Buttons, c.buttons) << c.name;
    }

    // The arguments fill the texts in their order.
    TBlockRecArray blocks = start;
    TAnswer ui(mrCancel);
    SaveEditedBlock(blocks, a, keyOfB, false, ui);
    // The first block placeholder is the target key and the second is the source key, each filled
    // in the order the arguments are given.
    EXPECT_EQ(ui.Questions.value(0),
              exists + QStringLiteral(u"\r\n\r\nДА - Заменить настройки на [Понедельник 09:00:00] и удалить "
                                      u"настройки на [Понедельник 08:00:00]\r\nНЕТ - Заменить настройки "
                                      u"[Понедельник 09:00:00] и НЕ удалять настройки на [Понедельник 08:00:00]"
                                      u"\r\nОТМЕНА - Отмена"));
    ui.Questions.clear();
    SaveEditedBlock(blocks, a, freeKey, false, ui);
    EXPECT_EQ(ui.Questions.value(0),
              copy + QStringLiteral(u"\r\n\r\nДА - Копировать настройки [Понедельник 08:00:00] в "
                                    u"[Вторник 10:00:00]\r\nНЕТ - Переместить настройки [Понедельник 08:00:00] "
                                    u"в [Вторник 10:00:00]\r\nОТМЕНА - Отмена"));
}

TEST(Blocks, EditingABlockThatIsGoneAddsItInsteadOfLosingIt)
{
    TBlockRecArray blocks = {Block(0, true, 0, QStringLiteral("D"))};
    const TBlockRec source = Block(1, false, FromSeconds(3600), QStringLiteral("gone"));
    TAnswer ui(mrCancel);
    // The source is no longer in the array, so the block is appended without a question instead of
    // being dropped.
    EXPECT_TRUE(SaveEditedBlock(blocks, source, source, false, ui));
    EXPECT_EQ(Names(blocks), (QStringList{QStringLiteral("D"), QStringLiteral("gone")}));
    EXPECT_TRUE(ui.Questions.isEmpty());
}

TEST(Blocks, PlaylistCarriesThePlayerSettingsOnly)
{
    // The same text parsed without a file, and without collecting problems.
    TBlockRecArray blocks = Parse(kHandWritten);
    ASSERT_EQ(blocks.size(), 2);
    TPlayListRec list;
    list.StartTime = Hms(7, 0);
    CopyBlockToPlayList(blocks.at(0), list);
    EXPECT_EQ(list.Description, QStringLiteral(u"Утро"));
    EXPECT_EQ(list.ListType, ltJin);
    // BlockStopTime becomes the list's StopTime, together with UseStopTime.
    EXPECT_TRUE(SameTime(list.StopTime, Hms(8, 35, 10)));
    EXPECT_TRUE(list.UseStopTime);
    EXPECT_EQ(list.StartMode, smChecker);
    EXPECT_TRUE(list.CheckerStart);
    EXPECT_EQ(list.StartSamples, blocks.at(0).StartSamples);
    EXPECT_EQ(list.PreloadTime, 30);
    EXPECT_DOUBLE_EQ(list.StartWait, 1.5);
    EXPECT_TRUE(SameTime(list.StartTime, Hms(7, 0))); // the block's own time is not copied
}
