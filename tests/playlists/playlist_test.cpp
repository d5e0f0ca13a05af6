// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fadetypes.h"
#include "listenv.h"
#include "playlists/playlist.h"

#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <thread>

using namespace spotrel;

namespace {

// Builds a time value from hours, minutes and seconds by summing the seconds and converting once
// with FromSeconds. For example, Hms(1, 2, 3) passes 3723 s. The whole part of such a value counts
// days: the writer shows 1 + Hms(2, 0, 0) as "[1] 02:00:00".
double Hms(int h, int m, int s)
{
    return FromSeconds(h * 3600.0 + m * 60.0 + s);
}

// Decodes this file's UTF-8 literals. Cyrillic expectations can then be compared with the QString
// the reader decodes from cp1251 bytes.
QString Str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Header lines of a written list, without the version line and "[Header]".
QStringList HeaderOf(TPlayListRec rec)
{
    // The empty third argument means no time-table root, so no week-day folder rule is applied.
    QStringList lines = PlayListLines(QStringLiteral("/lists/a.jpl"), rec, QString());
    // The writer always ends its header with a "[Files]" line, even for an empty list, as
    // DefaultHeaderInItsOrder shows. Its index therefore marks where the header stops.
    const qsizetype files = lines.indexOf(QStringLiteral("[Files]"));
    return lines.mid(2, files - 2);
}

// Each test gets its own temporary folder, removed with the fixture. Lists written here never meet
// each other between tests.
class PlayListTest : public ::testing::Test
{
protected:
    // A unique folder per test object. Relative names given to path() and fixture() all land under
    // it.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes @p text (UTF-8 here) as cp1251 with CR LF after every line.
    QString fixture(const QString &name, const QStringList &lines)
    {
        // The name may hold subfolders, such as "sub/04-00-00.jpl" or "TimeTable/Среда/...".
        // Reusing a name inside a loop overwrites the previous fixture.
        const QString p = path(name);
        // The lines are joined with CR LF and encoded to cp1251, the form the player keeps on
        // disk. Reader tests therefore feed the exact bytes a real list would have.
        test::PutBytes(p, ToCp1251(JoinLinesCrLf(lines)));
        return p;
    }
};

} // namespace

// ---------------------------------------------------------------- list types

TEST(ListTypes, NamesExtensionsAndColoursLookAtTheLowSevenBits)
{
    // One row per type code: the expected name and extension, then the colour for the light and
    // the strong variant.
    struct Case
    {
        int code;
        const char *name;
        const char *ext;
        TColor light, strong;
    } cases[] = {
        {0, "File", ".fpl", kButtonFaceColor, kButtonFaceColor},
        {1, "File", ".fpl", 0xFFFFFF, 0xDDDDDD},
        {2, "Mus", ".mpl", 0xEEEEFF, 0xBBBBFF},
        {3, "Prg", ".ppl", 0xEEFFEE, 0xBBFFBB},
        {4, "Jin", ".jpl", 0xFFEEEE, 0xFFBBBB},
        {5, "News", ".npl", 0xFFFFEE, 0xFFFFBB},
        {6, "Hot", ".hpl", 0xFFEEFF, 0xFFBBFF},
        {7, "Src", ".spl", 0xEEFFFF, 0xBBFFFF},
        {8, "File", ".fpl", 0xFFFFFF, 0xDDDDDD},     // unknown code
        {127, "File", ".fpl", 0xFFFFFF, 0xDDDDDD},
        {128 + 4, "Jin", ".jpl", 0xFFEEEE, 0xFFBBBB}, // bit 7 ignored
        {128, "File", ".fpl", kButtonFaceColor, kButtonFaceColor},
    };
    // Code 132 behaves as 4 and code 128 as 0, so only the low seven bits choose the type. Codes 8
    // and 127 are unknown and fall back to the File name, extension and colours. Only the none
    // code (0 or 128) uses the button-face colour for both variants.
    for (const Case &c : cases) {
        // The failing code is printed with any expectation below, since one loop covers all rows.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ListTypeName(quint8(c.code)), QLatin1String(c.name));
        EXPECT_EQ(ListTypeExt(quint8(c.code)), QLatin1String(c.ext));
        EXPECT_EQ(ListTypeColor(quint8(c.code), false), c.light);
        EXPECT_EQ(ListTypeColor(quint8(c.code), true), c.strong);
    }
    // Code 0 and code 128 (0 with bit 7 set) both have an empty caption. This is why
    // PlayListCaption for ltNone begins with a space.
    EXPECT_TRUE(ListTypeCaption(0).isEmpty());
    EXPECT_TRUE(ListTypeCaption(128).isEmpty());
    EXPECT_FALSE(ListTypeCaption(ltJin).isEmpty());
    // 200 masks to 72, an unknown code, and so gets the File caption.
    EXPECT_EQ(ListTypeCaption(200), ListTypeCaption(ltFile));
}

TEST(ListTypes, FromTextIgnoresCaseAndKnowsTheOlderDigits)
{
    // Words match in any case. The digits are older codes mapped to the current ones: "0" to 1,
    // "1" to 2, "2" to 4, "3" to 7, "4" to 6. "5", the empty text, an unknown word and a word with
    // a leading space all give 1 (File). This function does not trim; the header reader trims
    // around '=' before calling it.
    const std::pair<const char *, int> cases[] = {
        {"Src", 7}, {"src", 7}, {"FILE", 1}, {"Mus", 2}, {"prg", 3}, {"jin", 4}, {"News", 5},
        {"HOT", 6}, {"0", 1}, {"1", 2}, {"2", 4}, {"3", 7}, {"4", 6}, {"5", 1}, {"", 1},
        {"Jingle", 1}, {" Jin", 1},
    };
    // The structured binding unpacks each text/code pair. The text is streamed on failure so the
    // row can be told apart.
    for (const auto &[text, code] : cases)
        EXPECT_EQ(ListTypeFromText(QString::fromLatin1(text)), code) << text;
}

TEST(ListTypes, DialogShowsOnlyCodesOneToSix)
{
    // The dialog offers only codes 1 to 6. Code 0, Src (7) and 132 are all shown as a File list,
    // while Hot passes through unchanged.
    EXPECT_EQ(ListTypeForDialog(0), ltFile);
    EXPECT_EQ(ListTypeForDialog(ltHot), ltHot);
    EXPECT_EQ(ListTypeForDialog(ltSrc), ltFile);
    EXPECT_EQ(ListTypeForDialog(132), ltFile);
    // Src has no dialog text, matching its absence from the dialog's choices.
    EXPECT_TRUE(ListTypeDialogText(ltSrc).isEmpty());
    EXPECT_EQ(ListTypeDialogText(ltJin), Str("Рекламный плейлист (высокий приоритет)"));
    // The player's own text carries a Latin "c" in "поcле".
    EXPECT_EQ(StopModeText(0), Str("Остановить по") + u'c' + Str("ле играющего файла"));
    // Start mode 5 is outside the known modes and gets no text.
    EXPECT_TRUE(StartModeText(5).isEmpty());
}

// ---------------------------------------------------------------- record

TEST(PlayListRec, InitialisedRecordAndNormalisedCheckerModes)
{
    // Fields are set before the reset, to show that InitPlayListRec clears existing data rather
    // than only filling a fresh record.
    TPlayListRec rec;
    rec.Description = QStringLiteral("x");
    rec.StartSamples[3] = 4;
    InitPlayListRec(rec);
    // After the reset, the work flags are {1, 1, 0}, the work index is -1 and both days are -1
    // (unknown).
    EXPECT_EQ(rec.WorkFlags, (std::array<quint8, 3>{1, 1, 0}));
    EXPECT_EQ(rec.WorkIndex, -1);
    EXPECT_EQ(rec.StartDay, -1);
    EXPECT_EQ(rec.StopDay, -1);
    EXPECT_TRUE(rec.Description.isEmpty());
    EXPECT_EQ(rec.StartSamples[3], 0);

    // Each row gives the checker flags and modes before NormalizePlayListRec, then what they must
    // be after it.
    struct Case
    {
        const char *what;
        bool checkerStart;
        int startMode;
        bool checkerStop;
        int stopMode;
        bool wantCheckerStart;
        int wantStartMode;
        bool wantCheckerStop;
        int wantStopMode;
    } cases[] = {
        {"checker start wins over mode", true, 1, false, 0, true, 4, false, 0},
        {"start mode 4 sets checker", false, 4, false, 0, true, 4, false, 0},
        {"stop mode 3 sets checker", false, 0, false, 3, false, 0, true, 3},
        {"checker stop wins over mode", false, 0, true, 1, false, 0, true, 3},
        {"nothing to do", false, 2, false, 2, false, 2, false, 2},
    };
    // The rules traced by the rows are as follows. A set CheckerStart forces StartMode 4, and
    // StartMode 4 sets CheckerStart. StopMode 3 and CheckerStop imply each other the same way.
    // Mode 2 with no flags is left alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPlayListRec r;
        r.CheckerStart = c.checkerStart;
        r.StartMode = quint8(c.startMode);
        r.CheckerStop = c.checkerStop;
        r.StopMode = quint8(c.stopMode);
        // The empty root turns the week-day folder rule off, so only the checker modes can change
        // here.
        NormalizePlayListRec(r, {});
        EXPECT_EQ(r.CheckerStart, c.wantCheckerStart);
        EXPECT_EQ(r.StartMode, c.wantStartMode);
        EXPECT_EQ(r.CheckerStop, c.wantCheckerStop);
        EXPECT_EQ(r.StopMode, c.wantStopMode);
    }
}

// A day of 0 means "derive it"; -1 (unknown) and a positive day are kept as given. The derived
// number runs Monday = 1 to Sunday = 7. 3 May 2024 is a Friday and gives 5, "Среда" gives 3 and
// "ВОСКРЕСЕНЬЕ" gives 7, the folder name matched in any case.
TEST(PlayListRec, WeekDayComesFromTheDateOrTheWeekDayFolder)
{
    const QString root = QStringLiteral("/base/TimeTable/");
    struct Case
    {
        const char *what;
        int day;
        double date;
        QString file;
        int want;
    } cases[] = {
        {"known day is kept", 5, 0, root + Str("Среда/a.jpl"), 5},
        {"unknown day is kept", -1, 0, root + Str("Среда/a.jpl"), -1},
        {"from the date (a Friday)", 0, DateToDays(QDate(2024, 5, 3)), root + Str("Среда/a.jpl"), 5},
        {"from the folder", 0, 0, root + Str("Среда/a.jpl"), 3},
        {"folder case ignored", 0, 0, root + Str("ВОСКРЕСЕНЬЕ/a.jpl"), 7},
        {"only directly under the root", 0, 0, root + Str("x/Среда/a.jpl"), 0},
        {"not under the root", 0, 0, Str("/elsewhere/Среда/a.jpl"), 0},
        {"a date folder", 0, 0, root + QStringLiteral("2024-05-03/a.jpl"), 0},
    };
    // Start and stop get the same inputs in every row, so each side is checked to follow the same
    // rule.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPlayListRec r;
        r.FileName = c.file;
        r.StartDay = c.day;
        r.StartDate = c.date;
        r.StopDay = c.day;
        r.StopDate = c.date;
        NormalizePlayListRec(r, root);
        EXPECT_EQ(r.StartDay, c.want);
        EXPECT_EQ(r.StopDay, c.want);
    }
    // The path lies under the root, but the root passed to NormalizePlayListRec is empty. The day
    // stays 0.
    TPlayListRec r;
    r.FileName = root + Str("Среда/a.jpl");
    r.StartDay = 0;
    NormalizePlayListRec(r, {});
    EXPECT_EQ(r.StartDay, 0) << "no root, no folder rule";
}

// ---------------------------------------------------------------- writing

TEST(PlayListWrite, DefaultHeaderInItsOrder)
{
    // A default record, to pin down the exact order and set of lines the writer always emits.
    // Optional lines such as dates, samples, notes, checker flags and the entry count do not
    // appear for it.
    TPlayListRec rec;
    const QStringList all = PlayListLines(QStringLiteral("/lists/a.fpl"), rec, QString());
    // The list type code 0 is written as "File". FilesTime is written as minutes, seconds and one
    // tenth digit with a comma. Times of day use hh:mm:ss.
    const QStringList want = {
        QStringLiteral("Version=2"), QStringLiteral("[Header]"), QStringLiteral("ListType=File"),
        QStringLiteral("Description="), QStringLiteral("AutoStart=FALSE"),
        QStringLiteral("StartTime=00:00:00"), QStringLiteral("StartMode=0"),
        QStringLiteral("StartSplitSameType=FALSE"), QStringLiteral("UseStopTime=FALSE"),
        QStringLiteral("StopTime=00:00:00"), QStringLiteral("StopMode=0"),
        QStringLiteral("AutoDelete=FALSE"), QStringLiteral("AutoDeleteStop=FALSE"),
        QStringLiteral("DeleteBefore=FALSE"), QStringLiteral("DeleteAfter=FALSE"),
        QStringLiteral("UsePreload=FALSE"), QStringLiteral("PreloadTime=0"),
        QStringLiteral("StartLastFileOnStop=FALSE"), QStringLiteral("DeleteListFilesOnStop=FALSE"),
        QStringLiteral("PlayLockedFilesOnStop=FALSE"), QStringLiteral("FilesTime=00:00,0"),
        QStringLiteral("FilesType=Files"), QStringLiteral("FileTimeRead=FALSE"),
        QStringLiteral("FileDefType="), QStringLiteral("FileRepeat=0"), QStringLiteral("SortType=0"),
        QStringLiteral("SortInfo="), QStringLiteral("RandomCount=0"), QStringLiteral("[Files]"),
    };
    // Comparing whole lists also checks that "[Files]" closes the header of an empty list.
    EXPECT_EQ(all, want);
}

TEST(PlayListWrite, ConditionalLines)
{
    // Each row has a setter applied to a fresh record, lines that must appear in the header, and
    // key names whose "name=" prefix must not appear.
    struct Case
    {
        const char *what;
        std::function<void(TPlayListRec &)> set;
        QStringList present;
        QStringList absentNames;
    } cases[] = {
        {"note delay without stop delay", [](TPlayListRec &r) { r.NoteDelay = 10; },
         {QStringLiteral("NoteDelay=10")}, {QStringLiteral("NoteStopDelay"), QStringLiteral("NoteStart")}},
        {"stop delay", [](TPlayListRec &r) { r.NoteStopDelay = 5; }, {QStringLiteral("NoteStopDelay=5")}, {}},
        {"checker start from the flag", [](TPlayListRec &r) { r.CheckerStart = true; r.StartMode = 1; },
         {QStringLiteral("StartMode=4"), QStringLiteral("CheckerStart=TRUE")}, {}},
        {"checker stop from the mode", [](TPlayListRec &r) { r.StopMode = 3; },
         {QStringLiteral("StopMode=3"), QStringLiteral("CheckerStop=TRUE")}, {}},
        {"dates only when set",
         [](TPlayListRec &r) { r.StartDate = DateToDays(QDate(2024, 5, 3)); },
         {QStringLiteral("StartDate=03.05.2024")}, {QStringLiteral("StopDate")}},
        {"samples in order, zeros left out",
         [](TPlayListRec &r) { r.StartSamples[9] = 7; r.StartSamples[2] = 3; r.StopSamples[0] = -1; },
         {QStringLiteral("StartSample3=3"), QStringLiteral("StartSample10=7"), QStringLiteral("StopSample1=-1")},
         {QStringLiteral("StartSample1"), QStringLiteral("StopSample2")}},
        {"fractional waits in the general form",
         [](TPlayListRec &r) { r.StartWait = 2.5; r.StopWait = double(0.1f); },
         {QStringLiteral("StartWait=2,5"), QStringLiteral("StopWait=0,100000001490116")}, {}},
        {"unknown content type writes no line", [](TPlayListRec &r) { r.FilesType = 9; }, {},
         {QStringLiteral("FilesType")}},
        {"relay source", [](TPlayListRec &r) { r.FilesType = ftSource; }, {QStringLiteral("FilesType=Source")}, {}},
        {"flags only when true",
         [](TPlayListRec &r) {
             r.DeleteAfter_Lists = true;
             r.AutoStartList = true;
             r.CheckerStopAfterLast = true;
             r.NoteAutoStop = true;
         },
         {QStringLiteral("DeleteAfter_Lists=TRUE"), QStringLiteral("AutoStartList=TRUE"),
          QStringLiteral("CheckerStopAfterLast=TRUE"), QStringLiteral("NoteAutoStop=TRUE")},
         {QStringLiteral("NoteAutoStart"), QStringLiteral("AutoStopList")}},
        {"times beyond a day and lengths",
         [](TPlayListRec &r) { r.StartTime = 1 + Hms(2, 0, 0); r.FilesTime = Hms(1, 2, 3) + FromSeconds(0.45); },
         {QStringLiteral("StartTime=[1] 02:00:00"), QStringLiteral("FilesTime=01:02:03,4")}, {}},
        {"texts are cut and kept on one line",
         [](TPlayListRec &r) { r.Description = QStringLiteral("a\r\n[Files]\nb") + QString(200, u'x'); },
         {QStringLiteral("Description=a  [Files] b") + QString(128 - 12, u'x')}, {}},
    };
    // Worked examples for the rows follow. StartSamples[2] is written as "StartSample3", because
    // indices are 0-based and keys are 1-based. double(0.1f) is written with 15 significant digits
    // as "0,100000001490116". The description "a\r\n[Files]\nb" + 200 'x' becomes "a  [Files] b",
    // with each CR and LF turned into a space. That prefix is 12 characters, so the cut to 128
    // leaves 116 'x'.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPlayListRec rec;
        c.set(rec);
        // HeaderOf drops the version line and "[Header]", so the checks search header keys only.
        const QStringList header = HeaderOf(rec);
        for (const QString &line : c.present)
            EXPECT_TRUE(header.contains(line)) << line.toStdString() << "\n"
                                               << header.join(u'\n').toStdString();
        // A key counts as absent only if no line starts with "name=". Keys that merely share a
        // prefix, such as "StopDate" against "StopDelay", are not confused.
        for (const QString &name : c.absentNames)
            for (const QString &line : header)
                EXPECT_FALSE(line.startsWith(name + u'=')) << line.toStdString();
    }
}

TEST(PlayListWrite, SamplesAndSourcesKeepTheirOrder)
{
    TPlayListRec rec;
    // One folder lies under the list's own folder "/lists" and one outside it. This shows relative
    // paths with ".." and backslash separators.
    rec.FolderPaths = {{QStringLiteral("/lists/Music/"), true, 3}, {QStringLiteral("/a/Jingles/"), false, 0}};
    rec.PlayListPaths = {{QStringLiteral("/lists/sub/x.mpl"), true, 2}};
    rec.StartSamples[0] = 1;
    rec.StopSamples[1] = 2;
    rec.NoteStart = 30;
    const QStringList header = HeaderOf(rec);
    // Only the part from FilesType onward is checked. That is where the source blocks and the
    // trailing optional lines are placed.
    const QStringList tail = header.mid(header.indexOf(QStringLiteral("FilesType=Files")));
    // Each folder source is written as a Path, Recurse, Count triple, in record order, followed by
    // each play-list source as Path and Count. Samples come after RandomCount, in index order, and
    // the note lines come last. "/lists/Music/" becomes "Music\" and "/a/Jingles/" becomes
    // "..\a\Jingles\".
    const QStringList want = {
        QStringLiteral("FilesType=Files"),  QStringLiteral("FolderPath=Music\\"),
        QStringLiteral("FolderRecurse=TRUE"), QStringLiteral("FolderCount=3"),
        QStringLiteral("FolderPath=..\\a\\Jingles\\"), QStringLiteral("FolderRecurse=FALSE"),
        QStringLiteral("FolderCount=0"), QStringLiteral("PlayListPath=sub\\x.mpl"),
        QStringLiteral("PlayListCount=2"), QStringLiteral("FileTimeRead=FALSE"),
        QStringLiteral("FileDefType="), QStringLiteral("FileRepeat=0"), QStringLiteral("SortType=0"),
        QStringLiteral("SortInfo="), QStringLiteral("RandomCount=0"), QStringLiteral("StartSample1=1"),
        QStringLiteral("StopSample2=2"), QStringLiteral("NoteStart=30"),
    };
    EXPECT_EQ(tail, want);
}

// ---------------------------------------------------------------- reading the header

TEST_F(PlayListTest, HeaderValuesAsTheReaderTakesThem)
{
    // Each row's lines are written as a cp1251 list, closed with "[Files]", and then read with
    // ReadPlayListHeader alone. The check lambda inspects the fields of interest.
    struct Case
    {
        const char *what;
        QStringList lines;
        std::function<void(const TPlayListRec &)> check;
    } cases[] = {
        {"older digit code", {QStringLiteral("ListType=2")}, [](const TPlayListRec &r) { EXPECT_EQ(r.ListType, ltJin); }},
        {"lower case word", {QStringLiteral("listtype = jin")}, [](const TPlayListRec &r) { EXPECT_EQ(r.ListType, ltJin); }},
        {"unknown word", {QStringLiteral("ListType=Jingles")}, [](const TPlayListRec &r) { EXPECT_EQ(r.ListType, ltFile); }},
        {"sample key in lower case is ignored", {QStringLiteral("startsample3=5")},
         [](const TPlayListRec &r) { EXPECT_EQ(r.StartSamples, (std::array<qint32, 10>{})); }},
        {"sample number with a leading zero is ignored", {QStringLiteral("StartSample03=5"), QStringLiteral("StopSample11=5")},
         [](const TPlayListRec &r) {
             EXPECT_EQ(r.StartSamples, (std::array<qint32, 10>{}));
             EXPECT_EQ(r.StopSamples, (std::array<qint32, 10>{}));
         }},
        {"third and tenth sample", {QStringLiteral("StartSample3=5"), QStringLiteral("StopSample10 = 9")},
         [](const TPlayListRec &r) {
             EXPECT_EQ(r.StartSamples[2], 5);
             EXPECT_EQ(r.StopSamples[9], 9);
         }},
        {"content type compared with case", {QStringLiteral("FilesType=folders")},
         [](const TPlayListRec &r) { EXPECT_EQ(r.FilesType, ftFiles); }},
        {"content type", {QStringLiteral("FilesType=PlayLists")}, [](const TPlayListRec &r) { EXPECT_EQ(r.FilesType, ftPlayLists); }},
        {"source details before their path are ignored",
         {QStringLiteral("FolderCount=4"), QStringLiteral("FolderRecurse=TRUE"), QStringLiteral("PlayListCount=3"),
          QStringLiteral("FolderPath=Music"), QStringLiteral("FolderCount=6"), QStringLiteral("PlayListPath=x.mpl"),
          QStringLiteral("FolderRecurse=true")},
         [](const TPlayListRec &r) {
             ASSERT_EQ(r.FolderPaths.size(), 1);
             EXPECT_EQ(r.FolderPaths[0].Count, 6);
             EXPECT_TRUE(r.FolderPaths[0].Recurse);
             ASSERT_EQ(r.PlayListPaths.size(), 1);
             EXPECT_EQ(r.PlayListPaths[0].Count, 0);
         }},
        {"booleans: only TRUE in any case",
         {QStringLiteral("AutoStart=true"), QStringLiteral("UseStopTime=1"), QStringLiteral("UsePreload=yes")},
         [](const TPlayListRec &r) {
             EXPECT_TRUE(r.AutoStart);
             EXPECT_FALSE(r.UseStopTime);
             EXPECT_FALSE(r.UsePreload);
         }},
        {"unreadable and out-of-range integers read as 0",
         {QStringLiteral("PreloadTime=ten"), QStringLiteral("RandomCount=99999999999"), QStringLiteral("StartMode=300"),
          QStringLiteral("FileRepeat=-1"), QStringLiteral("SortType=2")},
         [](const TPlayListRec &r) {
             EXPECT_EQ(r.PreloadTime, 0);
             EXPECT_EQ(r.RandomCount, 0);
             EXPECT_EQ(r.StartMode, 0);
             EXPECT_EQ(r.FileRepeat, -1);
             EXPECT_EQ(r.SortType, 2);
         }},
        {"numbers with either separator",
         {QStringLiteral("StartWait=1.5"), QStringLiteral("StopWait=2,25")},
         [](const TPlayListRec &r) {
             EXPECT_DOUBLE_EQ(r.StartWait, 1.5);
             EXPECT_DOUBLE_EQ(r.StopWait, 2.25);
         }},
        {"texts are cut to their field",
         {QStringLiteral("Description=") + QString(300, u'd'), QStringLiteral("FileDefType=") + QString(300, u'f'),
          QStringLiteral("SortInfo=") + QString(300, u's')},
         [](const TPlayListRec &r) {
             // The cuts are 128 for Description, 64 for FileDefType and 255 for SortInfo. The
             // writer's 128-character cut on Description matches the first of these.
             EXPECT_EQ(r.Description.size(), 128);
             EXPECT_EQ(r.FileDefType.size(), 64);
             EXPECT_EQ(r.SortInfo.size(), 255);
         }},
        {"garbage, lines without = and unknown keys",
         {QStringLiteral("Version=2"), QStringLiteral("[Header]"), QStringLiteral("Description"),
          QStringLiteral("==="), QString(), QStringLiteral("Unknown=1"), Str("Описание=кот"),
          QStringLiteral("  Description  =  Утро  ")},
         [](const TPlayListRec &r) { EXPECT_EQ(r.Description, Str("Утро")); }},
        {"the later of two lines wins",
         {QStringLiteral("NoteStart=5"), QStringLiteral("NoteStart=7")},
         [](const TPlayListRec &r) { EXPECT_EQ(r.NoteStart, 7); }},
    };
    // The same file name is rewritten for every row, so each read sees only that row's lines.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = fixture(QStringLiteral("h.jpl"), c.lines + QStringList{QStringLiteral("[Files]")});
        TPlayListRec rec;
        QString error;
        // The error text is streamed on failure, since a false return is expected to carry a
        // reason.
        EXPECT_TRUE(ReadPlayListHeader(file, rec, ListEnv(), &error)) << error.toStdString();
        EXPECT_EQ(rec.FileName, file);
        // No date is stored and no week-day folder rule applies, so the day stays unknown (-1).
        EXPECT_EQ(rec.StartDay, -1);
        c.check(rec);
    }
}

TEST_F(PlayListTest, UnreadableTimeIsReportedWithItsLineAndTheRestIsStillRead)
{
    const QString file = fixture(QStringLiteral("bad.jpl"),
                                 {QStringLiteral("Version=2"), QStringLiteral("[Header]"),
                                  QStringLiteral("StartTime=25:99"), QStringLiteral("StartDate=31.02.2024"),
                                  QStringLiteral("Description=after"), QStringLiteral("StopTime=10:00:00"),
                                  QStringLiteral("[Files]"), QStringLiteral("Path=a.mp3"), QStringLiteral("Time=x.y"),
                                  QStringLiteral("Path=b.mp3")});
    TPlayListRec rec;
    QString error;
    // The read fails but still fills the record. The report names the native path, the first bad
    // line with its number and text, and the count of further bad lines.
    EXPECT_FALSE(ReadPlayList(file, rec, ListEnv(), &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("строка 3: «StartTime=25:99»: это не время"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("(и еще нечитаемых строк: 2)"))) << error.toStdString();
    // A field whose text cannot be read keeps 0, while the good lines around it are still applied.
    EXPECT_EQ(rec.StartTime, 0);
    EXPECT_EQ(rec.StartDate, 0);
    EXPECT_EQ(rec.Description, u"after");
    EXPECT_TRUE(SameTime(rec.StopTime, Hms(10, 0, 0)));
    // The bad Time line does not drop its entry: both entries and the count of 2 remain.
    EXPECT_EQ(rec.Files.size(), 2);
    EXPECT_EQ(rec.FilesCount, 2);
}

TEST_F(PlayListTest, AnyLineEndReadsTheSame)
{
    // '|' stands in for the line end and is replaced by each kind in turn. This shows CR LF, a
    // lone CR and a lone LF all split lines the same way.
    const QString body = QStringLiteral("Version=2|[Header]|ListType=Mus|Description=d|StartTime=10:00:00|"
                                        "[Files]|Path=a.mp3|Title=A|Path=b.mp3|Title=B|");
    TPlayListRec want;
    for (const char *end : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(end);
        QString text = body;
        text.replace(u'|', QLatin1String(end));
        // The same file name is rewritten for each line-end kind.
        const QString file = path(QStringLiteral("e.mpl"));
        test::PutBytes(file, ToCp1251(text));
        TPlayListRec rec;
        ASSERT_TRUE(ReadPlayList(file, rec, ListEnv()));
        EXPECT_EQ(rec.ListType, ltMus);
        EXPECT_EQ(rec.Description, u"d");
        ASSERT_EQ(rec.Files.size(), 2);
        EXPECT_EQ(rec.Files[1].Title, u"B");
    }
}

TEST_F(PlayListTest, MissingFileReadsAsAnEmptyList)
{
    const QString missing = path(QStringLiteral("none.jpl"));
    TPlayListRec rec;
    rec.Description = QStringLiteral("old");
    // A missing file is not an error for the header reader. It clears the record, FileName
    // included, so the old "old" description goes away.
    EXPECT_TRUE(ReadPlayListHeader(missing, rec, ListEnv()));
    EXPECT_TRUE(rec.FileName.isEmpty());
    EXPECT_TRUE(rec.Description.isEmpty());
    // The full reader also succeeds on a missing file but keeps the path as FileName, unlike the
    // header reader. Neither call creates the file.
    EXPECT_TRUE(ReadPlayList(missing, rec, ListEnv()));
    EXPECT_EQ(rec.FileName, missing);
    EXPECT_TRUE(rec.Files.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// ---------------------------------------------------------------- versions and header rewrite

TEST_F(PlayListTest, VersionOfTheFirstVersionLine)
{
    // The first line whose trimmed key is "Version", in any case, decides the version, and lines
    // before it are skipped. If that value is not a plain integer ("two", "2,0" or an overflow),
    // the result is 0 even when a good version line follows. "Versions" does not match, and a file
    // without a version line gives 0.
    const std::pair<QStringList, int> cases[] = {
        {{QStringLiteral("Version=2")}, 2},
        {{QStringLiteral("version=2")}, 2},
        {{QStringLiteral(" VERSION = 3 ")}, 3},
        {{QStringLiteral("[Header]"), QStringLiteral("Version=2")}, 2},
        {{QStringLiteral("Version=two"), QStringLiteral("Version=2")}, 0},
        {{QStringLiteral("Version=2,0")}, 0},
        {{QStringLiteral("Version=99999999999")}, 0},
        {{QStringLiteral("Versions=2")}, 0},
        {{QStringLiteral("[Header]"), QStringLiteral("ListType=Jin")}, 0},
        {{}, 0},
    };
    for (const auto &[lines, want] : cases)
        EXPECT_EQ(GetPlayListVersion(fixture(QStringLiteral("v.jpl"), lines)), want) << lines.join(u'|').toStdString();
    // A missing path and a folder path both give 0 instead of failing.
    EXPECT_EQ(GetPlayListVersion(path(QStringLiteral("missing.jpl"))), 0);
    EXPECT_EQ(GetPlayListVersion(dir.path()), 0);
}

TEST_F(PlayListTest, HeaderRewriteKeepsTheEntriesAsTheyStand)
{
    // The entry lines are kept byte for byte, even ones this program would not write.
    const QString file = fixture(QStringLiteral("r.jpl"),
                                 {QStringLiteral("Version=1"), QStringLiteral("ListType=Mus"), QStringLiteral("x"),
                                  QStringLiteral("[FILES]"), QStringLiteral("Path=a.mp3"), QStringLiteral("Odd=1"),
                                  QStringLiteral("[Files]")});
    TPlayListRec rec;
    rec.ListType = ltJin;
    rec.Description = QStringLiteral("new");
    // The header is rebuilt from the record and the old header lines are dropped, "Version=1" and
    // "x" included. The list is restamped as version 2.
    ASSERT_TRUE(WritePlayListHeader(file, rec, QString()));
    // The expected file is the fresh header, then every line from the first "[FILES]" on, whose
    // match ignores case. The later "[Files]" line is kept as an ordinary line.
    QStringList want = HeaderOf(rec);
    want.prepend(QStringLiteral("[Header]"));
    want.prepend(QStringLiteral("Version=2"));
    want << QStringLiteral("[FILES]") << QStringLiteral("Path=a.mp3") << QStringLiteral("Odd=1")
         << QStringLiteral("[Files]");
    EXPECT_EQ(test::FileBytes(file), ToCp1251(JoinLinesCrLf(want)));

    // A file without entries keeps none; a missing one is not created.
    const QString bare = fixture(QStringLiteral("bare.jpl"), {QStringLiteral("Version=2"), QStringLiteral("NoteStart=5")});
    ASSERT_TRUE(WritePlayListHeader(bare, rec, QString()));
    EXPECT_FALSE(test::FileBytes(bare).contains("[Files]"));
    EXPECT_FALSE(test::FileBytes(bare).contains("NoteStart"));
    const QString missing = path(QStringLiteral("missing/m.jpl"));
    QString error;
    // Unlike WritePlayList, the header rewrite does not create folders. It fails, names the file
    // in the error, and leaves no folder behind.
    EXPECT_FALSE(WritePlayListHeader(missing, rec, QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("m.jpl")));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

TEST_F(PlayListTest, WriteCreatesTheFolderOrSaysWhyItCannot)
{
    TPlayListRec rec;
    const QString deep = path(QStringLiteral("a/b/c/10-00-00.jpl"));
    // WritePlayList creates the three missing folders on its way.
    ASSERT_TRUE(WritePlayList(deep, rec, QString()));
    EXPECT_EQ(GetPlayListVersion(deep), 2);

    // A failed write says so and leaves the old list whole.
    const QByteArray before = test::FileBytes(deep);
    rec.Description = QStringLiteral("changed");
    // This arms a fault at the sync step of the atomic write. The call with 0 after the write
    // turns it off again, so later writes in this test are not affected.
    SetAtomicWriteFault(AtomicFault::Sync, 1);
    QString why;
    EXPECT_FALSE(WritePlayList(deep, rec, QString(), &why));
    SetAtomicWriteFault(AtomicFault::Sync, 0);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(test::FileBytes(deep), before);

    // A plain file stands where a folder is needed, so folder creation must fail.
    test::PutBytes(path(QStringLiteral("plain")), "not a folder");
    const QString blocked = path(QStringLiteral("plain/x/10-00-00.jpl"));
    QString error;
    // The write fails with a reason, and the blocking file keeps its bytes.
    EXPECT_FALSE(WritePlayList(blocked, rec, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::FileBytes(path(QStringLiteral("plain"))), "not a folder");
}

// ---------------------------------------------------------------- names, captions, collecting

TEST(PlayListNames, FileNameFromTheStartTime)
{
    // The name is the start time of day as HH-MM-SS plus the type's extension. Type 0 and type 200
    // (72 after masking, unknown) both get ".fpl".
    struct Case
    {
        int type;
        double start;
        const char *name;
    } cases[] = {
        {4, Hms(14, 5, 0), "14-05-00.jpl"},
        {7, Hms(6, 30, 0), "06-30-00.spl"},
        {0, 0, "00-00-00.fpl"},
        {200, Hms(23, 59, 59), "23-59-59.fpl"},
        {2, 2 + Hms(1, 2, 3), "01-02-03.mpl"},               // the time of day only
        {3, Hms(9, 59, 59) + FromSeconds(0.9996), "10-00-00.ppl"}, // rounded like time texts
        {3, Hms(9, 59, 59) + FromSeconds(0.9), "09-59-59.ppl"},
    };
    // Each case is run with a folder without and with a trailing slash, and both give one slash
    // before the name.
    for (const Case &c : cases) {
        EXPECT_EQ(MakePlayListFileName(QStringLiteral("/tt/2024-05-03"), quint8(c.type), c.start),
                  QStringLiteral("/tt/2024-05-03/") + QLatin1String(c.name));
        EXPECT_EQ(MakePlayListFileName(QStringLiteral("/tt/"), quint8(c.type), c.start),
                  QStringLiteral("/tt/") + QLatin1String(c.name));
    }
}

TEST(PlayListNames, CaptionWithTimesAndDescription)
{
    TPlayListRec rec;
    rec.ListType = ltJin;
    rec.Description = Str("Утро");
    // With a zero start time the caption is the type caption alone, and even the description is
    // left out.
    EXPECT_EQ(PlayListCaption(rec), ListTypeCaption(ltJin));
    rec.StartTime = Hms(10, 0, 0);
    // Once a start time is set, the caption adds " [ start ] " and the description.
    EXPECT_EQ(PlayListCaption(rec), ListTypeCaption(ltJin) + Str(" [ 10:00:00 ] Утро"));
    rec.UseStopTime = true;
    rec.StopTime = Hms(10, 5, 30);
    // With UseStopTime set, " - stop" is added inside the brackets.
    EXPECT_EQ(PlayListCaption(rec), ListTypeCaption(ltJin) + Str(" [ 10:00:00 - 10:05:30 ] Утро"));
    rec.ListType = ltNone;
    // ltNone has an empty type caption, so the caption begins with the space before the bracket.
    EXPECT_EQ(PlayListCaption(rec), Str(" [ 10:00:00 - 10:05:30 ] Утро"));
}

TEST(PlayListSort, ByStartTimeThenLatestDateFirst)
{
    // Two nonzero dates. A date of 0 means none.
    const double d1 = DateToDays(QDate(2024, 5, 1)), d2 = DateToDays(QDate(2024, 5, 2));
    struct In
    {
        double time;
        double date;
        const char *name;
    } in[] = {
        {Hms(12, 0, 0), 0, "noon"},  {Hms(8, 0, 0), d1, "8 d1"}, {Hms(8, 0, 0), 0, "8 none"},
        {Hms(6, 0, 0), 0, "six"},    {Hms(8, 0, 0), d2, "8 d2"}, {Hms(12, 0, 0), d2, "noon d2"},
    };
    TPlayListArray lists;
    for (const In &i : in) {
        TPlayListRec r;
        r.StartTime = i.time;
        r.StartDate = i.date;
        r.Description = QLatin1String(i.name);
        lists.append(r);
    }
    SortPlayLists(lists);
    QStringList order;
    for (const TPlayListRec &r : lists)
        order << r.Description;
    // The lists are ordered by start time first. Among equal times, the later date comes first and
    // a list without a date comes last. Worked example at 8:00: "8 d2" (2 May), then "8 d1" (1
    // May), then "8 none".
    EXPECT_EQ(order.join(u','), QStringLiteral("six,8 d2,8 d1,8 none,noon d2,noon"));
    TPlayListArray none;
    // Sorting an empty array leaves it empty and must not fail.
    SortPlayLists(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(PlayListTest, CollectByExtensionIgnoringCaseAndOnlyVersionTwo)
{
    // Writes a small list with the given start time and version. The description is the file name,
    // so results can be read back by name.
    auto list = [&](const QString &name, const QString &start, int version = 2) {
        fixture(name, {QStringLiteral("Version=%1").arg(version), QStringLiteral("[Header]"),
                       QStringLiteral("StartTime=") + start, QStringLiteral("Description=") + name,
                       QStringLiteral("[Files]"), QStringLiteral("Path=a.mp3")});
    };
    list(QStringLiteral("10-00-00.jpl"), QStringLiteral("10:00:00"));
    list(QStringLiteral("09-00-00.JPL"), QStringLiteral("09:00:00"));
    // A version 1 list, which collecting must skip.
    list(QStringLiteral("08-00-00.jpl"), QStringLiteral("08:00:00"), 1);
    list(QStringLiteral("11-00-00.hpl"), QStringLiteral("11:00:00"));
    // The mixed-case extensions and the ".spl" list test extension matching and which types are
    // collected. The ".txt" file and the list in "sub" test that other files and subfolders are
    // ignored.
    list(QStringLiteral("07-00-00.Fpl"), QStringLiteral("07:00:00"));
    list(QStringLiteral("05-00-00.spl"), QStringLiteral("05:00:00"));
    list(QStringLiteral("06-00-00.txt"), QStringLiteral("06:00:00"));
    list(QStringLiteral("sub/04-00-00.jpl"), QStringLiteral("04:00:00"));

    // Also checks that collecting reads headers only, so no entry appears in any collected record.
    auto names = [](const TPlayListArray &lists) {
        QStringList out;
        for (const TPlayListRec &r : lists) {
            out << r.Description;
            EXPECT_TRUE(r.Files.isEmpty());
        }
        return out.join(u',');
    };
    // Only Jin lists are taken, ".JPL" included. "08-00-00.jpl" is left out for its version 1, and
    // "sub/04-00-00.jpl" because subfolders are not searched.
    EXPECT_EQ(names(CollectPlayLists(dir.path(), ltJin, false, ListEnv())), QStringLiteral("09-00-00.JPL,10-00-00.jpl"));
    // With ltNone, the Hot, Jin and File lists are taken, but the ".spl" list is not. With sorting
    // off, the order is the one shown.
    EXPECT_EQ(names(CollectPlayLists(dir.path(), ltNone, false, ListEnv())),
              QStringLiteral("11-00-00.hpl,09-00-00.JPL,10-00-00.jpl,07-00-00.Fpl"));
    // With the sort flag on, the same lists come back by start time, 07:00 to 11:00.
    EXPECT_EQ(names(CollectPlayLists(dir.path(), ltNone, true, ListEnv())),
              QStringLiteral("07-00-00.Fpl,09-00-00.JPL,10-00-00.jpl,11-00-00.hpl"));
    // With ltSrc nothing is collected, even though a version 2 ".spl" list is in the folder.
    EXPECT_TRUE(CollectPlayLists(dir.path(), ltSrc, false, ListEnv()).isEmpty());
    EXPECT_TRUE(CollectPlayLists(path(QStringLiteral("missing")), ltNone, false, ListEnv()).isEmpty());
    const TPlayListArray one = CollectPlayLists(dir.path(), ltHot, false, ListEnv());
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].FileName, QDir(dir.path()).filePath(QStringLiteral("11-00-00.hpl")));
    // The fixture stores no FilesCount line, so the header-only count stays 0 even though the file
    // holds one entry.
    EXPECT_EQ(one[0].FilesCount, 0) << "headers only";
}

// ---------------------------------------------------------------- whole lists

namespace {

// Every stored field set away from its default.
TPlayListRec FullRecord(const QString &folder)
{
    // Paths are absolute under the test folder, so the writer stores them relative to the list.
    // "/elsewhere/Jingles" lies outside that folder.
    TPlayListRec r;
    r.ListType = ltNews;
    r.StartDate = DateToDays(QDate(2024, 5, 3));
    r.StopDate = DateToDays(QDate(2024, 5, 4));
    r.Description = Str("Новости: утро = 7 выпусков");
    r.StartTime = Hms(7, 0, 0);
    r.AutoStart = true;
    // Stop time beyond a day, to go through the "[1] " form of time texts.
    r.StopTime = 1 + Hms(0, 30, 15);
    r.UseStopTime = true;
    // Mode 4 with CheckerStart set is already normalised, so reading it back must not change it.
    r.StartMode = 4;
    r.CheckerStart = true;
    r.StartSplitSameType = true;
    r.StopMode = 2;
    r.AutoDelete = r.AutoDeleteStop = r.PlayLockedFilesOnStop = r.DeleteBefore = true;
    r.DeleteAfter = r.DeleteAfter_Lists = r.UsePreload = true;
    r.PreloadTime = 45;
    r.StartLastFileOnStop = r.DeleteListFilesOnStop = true;
    r.FilesTime = Hms(0, 1, 30) + FromSeconds(0.5);
    r.FilesType = ftFolders;
    r.FolderPaths = {{folder + QStringLiteral("/Music/"), true, 5},
                     {QStringLiteral("/elsewhere/Jingles"), false, 0}};
    r.PlayListPaths = {{folder + QStringLiteral("/sub/a.mpl"), false, 3}};
    r.FileTimeRead = true;
    r.FileDefType = Str("Реклама");
    r.FileRepeat = 1;
    r.SortType = 2;
    r.SortInfo = QStringLiteral("opaque;text");
    r.RandomCount = 12;
    r.ChkStartTime = 20;
    r.StartDelay = 30;
    r.StartWait = 1.25;
    r.AutoStartList = true;
    r.StartSamples = {1, 0, 3, 0, 0, 0, 0, 0, 0, 10};
    r.CheckerStop = true; // and stop mode 2 becomes 3
    r.StopMode = 3;
    r.ChkStopTime = 40;
    r.CheckerStopAfterLast = true;
    r.StopDelay = 50;
    // Unlike 0.1f widened to double, 0.35 as a double survives the 15-digit general form of the
    // writer.
    r.StopWait = 0.35; // 15 digits hold it exactly
    r.AutoStopList = true;
    r.StopSamples = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    r.NoteStart = 30;
    r.NoteDelay = 10;
    r.NoteAutoStart = true;
    r.NoteStop = 15;
    r.NoteStopDelay = 5;
    r.NoteAutoStop = true;

    // InitFileItem gives the entry its defaults before the fields under test are set.
    TFileItem a;
    InitFileItem(a);
    a.PlayListType = r.ListType;
    // The Cyrillic names, the text file and the quoted title check that cp1251 encoding and
    // relative paths round-trip.
    a.Path = folder + Str("/Ролики/Магазин.mp3");
    a.TxtFile = folder + Str("/Ролики/Магазин.txt");
    a.Time = FromSeconds(30.5);
    a.UseTime = true;
    a.Title = Str("Магазин \"Ромашка\"");
    a.Mode = fmLock;
    // "*" is kept as written, with the entry's own volume, rather than being replaced by a fade
    // type.
    a.FilePropType = QStringLiteral("*");
    a.Settings.Volume = 80;
    a.Settings.InStart = 1.5f;
    a.Settings.Mix = 0.1f;
    TFileItem b;
    InitFileItem(b);
    b.PlayListType = r.ListType;
    b.Path = QStringLiteral("/far/away/from/here/jingle.wav");
    b.Time = Hms(0, 3, 25);
    b.Title = QStringLiteral("Jingle");
    // This matches the fade type that WholeListTest adds, with the same colour and volume 90, so
    // the entry reads back equal after the reader applies that type.
    b.FilePropType = Str("Реклама");
    b.FilePropColor = 0x00FF00;
    b.Settings.Volume = 90;
    r.Files = {a, b};
    r.FilesCount = 2;
    return r;
}

// Compares every stored field one by one, so a failure names the field, then compares the entries.
void ExpectSameRecord(const TPlayListRec &got, const TPlayListRec &want)
{
// Each comparison streams the field's name, so a failure points at the field that differs.
#define SAME(field) EXPECT_EQ(got.field, want.field) << #field
    SAME(WorkFlags); SAME(FileName); SAME(WorkIndex); SAME(WorkValues); SAME(ListType);
    SAME(StartDay); SAME(StartDate); SAME(StopDay); SAME(StopDate); SAME(Description);
    SAME(AutoStart); SAME(UseStopTime); SAME(StartMode); SAME(StartSplitSameType); SAME(StopMode);
    SAME(AutoDelete); SAME(AutoDeleteStop); SAME(PlayLockedFilesOnStop); SAME(DeleteBefore);
    SAME(DeleteAfter); SAME(DeleteAfter_Lists); SAME(UsePreload); SAME(PreloadTime);
    SAME(StartLastFileOnStop); SAME(DeleteListFilesOnStop); SAME(FilesCount); SAME(FilesType);
    SAME(FolderPaths); SAME(PlayListPaths); SAME(FileTimeRead); SAME(FileDefType); SAME(FileRepeat);
    SAME(SortType); SAME(SortInfo); SAME(RandomCount); SAME(CheckerStart); SAME(ChkStartTime);
    SAME(StartDelay); SAME(StartWait); SAME(AutoStartList); SAME(StartSamples); SAME(CheckerStop);
    SAME(ChkStopTime); SAME(CheckerStopAfterLast); SAME(StopDelay); SAME(StopWait); SAME(AutoStopList);
    SAME(StopSamples); SAME(NoteStart); SAME(NoteDelay); SAME(NoteAutoStart); SAME(NoteStop);
    SAME(NoteStopDelay); SAME(NoteAutoStop);
#undef SAME
    // Times go through clock texts: equal to the millisecond.
    EXPECT_TRUE(SameTime(got.StartTime, want.StartTime));
    EXPECT_TRUE(SameTime(got.StopTime, want.StopTime));
    EXPECT_TRUE(SameTime(got.FilesTime, want.FilesTime));
    ASSERT_EQ(got.Files.size(), want.Files.size());
    for (qsizetype i = 0; i < got.Files.size(); ++i) {
        // A copy, so the entry's time can be overwritten before operator== compares the other
        // fields.
        TFileItem g = got.Files[i];
        // Entry times are written as clock texts too, so they are compared with SameTime first.
        EXPECT_TRUE(SameTime(g.Time, want.Files[i].Time)) << i;
        // Once the time is known to match, copying the expected value lets operator== compare all
        // the other fields exactly.
        g.Time = want.Files[i].Time;
        EXPECT_TRUE(g == want.Files[i]) << "entry " << i << ": " << g.Path.toStdString() << " "
                                        << g.FilePropType.toStdString() << " " << g.Settings.Volume;
    }
}

// Adds one fade type, "Реклама", to the defaults, with colour 0x00FF00 and volume 90. Entries
// naming it, or lists whose FileDefType names it, take those settings.
class WholeListTest : public PlayListTest
{
protected:
    void SetUp() override
    {
        TFileItem type;
        InitFileItem(type);
        type.FilePropType = Str("Реклама");
        type.FilePropColor = 0x00FF00;
        type.Settings.Volume = 90;
        types.append(type);
    }
    // Hands the reader these fade types and an empty root, so no week-day folder rule applies in
    // these tests.
    TPlayListEnv Env() const { return TPlayListEnv{types, QString()}; }
    // Filled with the default fade types when the fixture is built, before SetUp appends the extra
    // one.
    TFileArray types = DefaultFadeTypes();
};

} // namespace

TEST_F(WholeListTest, WrittenListReadsBackEqual)
{
    // The list lies in a date folder that does not exist yet, so the write must also create it.
    const QString file = path(QStringLiteral("TimeTable/2024-05-03/07-00-00.npl"));
    TPlayListRec written = FullRecord(dir.path());
    // The write normalises the record it is given, which is why the expected record is built
    // afresh below.
    ASSERT_TRUE(WritePlayList(file, written, QString()));

    TPlayListRec read;
    QString error;
    ASSERT_TRUE(ReadPlayList(file, read, Env(), &error)) << error.toStdString();
    TPlayListRec want = FullRecord(dir.path());
    want.FileName = file;
    // CheckerStop is set, so the stop mode read back is 3 whatever mode was stored.
    want.StopMode = 3; // the checker decides the stop mode
    ExpectSameRecord(read, want);

    // Header only: the same fields, no entries; the count is the stored one.
    TPlayListRec header;
    // The header reader yields the same fields. FilesCount is the stored 2, even though no entries
    // are read.
    ASSERT_TRUE(ReadPlayListHeader(file, header, Env()));
    // Only the entries differ from the full read, so the same expected record is reused without
    // them.
    want.Files.clear();
    ExpectSameRecord(header, want);

    // An empty list, too.
    TPlayListRec empty;
    // An empty record written over the same file must replace the full list entirely.
    ASSERT_TRUE(WritePlayList(file, empty, QString()));
    // The same record is read into again. Passing the comparison shows that ReadPlayList resets
    // the fields left over from the full list.
    ASSERT_TRUE(ReadPlayList(file, read, Env()));
    TPlayListRec emptyWant;
    emptyWant.FileName = file;
    emptyWant.ListType = ltFile; // none is stored as a file list
    ExpectSameRecord(read, emptyWant);
}

TEST_F(WholeListTest, WriterCountsTheEntriesItWrites)
{
    const QString file = path(QStringLiteral("c.npl"));
    TPlayListRec rec = FullRecord(dir.path());
    // A wrong count is set before writing.
    rec.FilesCount = 7;
    ASSERT_TRUE(WritePlayList(file, rec, QString()));
    // The record is taken by non-const reference: the writer replaces the count with the number of
    // entries it writes, here 2.
    EXPECT_EQ(rec.FilesCount, 2);
    // The count appears as a whole CR LF line with the corrected value, 2, rather than the 7 set
    // before.
    EXPECT_TRUE(test::FileBytes(file).contains("\r\nFilesCount=2\r\n"));
}

TEST_F(WholeListTest, EntriesTakeTheListTypeAndTheDefaultFadeType)
{
    // The list's default fade type is "реклама" in lower case. It must match "Реклама" among the
    // fade types without regard to case.
    const QString file = fixture(QStringLiteral("d.jpl"),
                                 {QStringLiteral("Version=2"), QStringLiteral("[Header]"),
                                  QStringLiteral("ListType=Jin"), Str("FileDefType=реклама"),
                                  QStringLiteral("[Files]"), QStringLiteral("Title=stray"),
                                  QStringLiteral("Path=a.mp3"), QStringLiteral("PlayListType=Mus"),
                                  QStringLiteral("Path=b.mp3"), QStringLiteral("FilePropType=*"),
                                  QStringLiteral("Volume=70"), QStringLiteral("#"), QString(),
                                  QStringLiteral("Path=c.mp3"), QStringLiteral("FilePropType=Unknown")});
    TPlayListRec rec;
    ASSERT_TRUE(ReadPlayList(file, rec, Env()));
    // "#" and the empty line only separate entries, and the "Title=stray" before the first Path
    // belongs to no entry. Three Path lines give three entries.
    ASSERT_EQ(rec.Files.size(), 3);
    EXPECT_EQ(rec.FilesCount, 3);
    // Each entry takes the list's own type, and the "PlayListType=Mus" line in the second entry
    // does not change that.
    for (const TFileItem &f : rec.Files)
        EXPECT_EQ(f.PlayListType, ltJin);
    EXPECT_TRUE(rec.Files[0].Title.isEmpty()) << "a line before the first entry belongs to none";
    EXPECT_EQ(rec.Files[0].FilePropType, Str("Реклама"));
    // The entry names no fade type, so it takes the list's default, with its capitalised name and
    // volume 90.
    EXPECT_EQ(rec.Files[0].Settings.Volume, 90);
    EXPECT_EQ(rec.Files[1].FilePropType, u"*");
    // "*" keeps the entry's own Volume line, 70.
    EXPECT_EQ(rec.Files[1].Settings.Volume, 70);
    EXPECT_TRUE(rec.Files[2].FilePropType.isEmpty()) << "an unknown type falls back to the default";
    // A relative path is resolved against the folder of the list file.
    EXPECT_EQ(rec.Files[0].Path, QDir(dir.path()).filePath(QStringLiteral("a.mp3")));
}

TEST_F(WholeListTest, ReadersSideBySideSeeOnlyTheEnvironmentTheyWereHanded)
{
    // The same list read at once on two threads, each with its own fade types and
    // time-table root.
    TFileItem programSoft;
    // Only this item's name is matched. Its volume of 10 must not reach the entries, since the
    // volume comes from the fade type in the array handed in.
    InitFileItem(programSoft);
    programSoft.FilePropType = QStringLiteral("Soft");
    programSoft.Settings.Volume = 10;

    const QString root = path(QStringLiteral("TimeTable"));
    // Built inside "Среда" directly under "TimeTable", so the thread that is given that root
    // derives day 3.
    const QString file = fixture(Str("TimeTable/Среда/07-00-00.jpl"),
                                 {QStringLiteral("Version=2"), QStringLiteral("[Header]"),
                                  QStringLiteral("ListType=Jin"), QStringLiteral("[Files]"),
                                  QStringLiteral("Path=a.mp3"), QStringLiteral("FilePropType=soft")});
    TFileArray softTypes = DefaultFadeTypes();
    TFileItem soft = programSoft;
    soft.FilePropColor = 0x00FF00;
    soft.Settings.Volume = 60;
    // The thread reading with this array sees "Soft" at volume 60 and colour 0x00FF00. The other
    // thread's array has no such type.
    softTypes.append(soft);
    const TFileArray plainTypes = DefaultFadeTypes();

    // Days to derive (no file stores one): the entries reader keeps the header as it is.
    TPlayListRec withSoft, plain;
    // Day 0 asks for derivation. The files-only reader does not read the header, so this value is
    // the only input to the day rule.
    withSoft.StartDay = plain.StartDay = 0;
    bool okSoft = false, okPlain = false;
    // Both threads read the same file at once. Each writes only its own record and flag, and both
    // are read after the joins.
    std::thread a([&] { okSoft = ReadPlayListFiles(file, withSoft, TPlayListEnv{softTypes, root}); });
    std::thread b([&] { okPlain = ReadPlayListFiles(file, plain, TPlayListEnv{plainTypes, QString()}); });
    a.join();
    b.join();
    ASSERT_TRUE(okSoft);
    ASSERT_TRUE(okPlain);
    ASSERT_EQ(withSoft.Files.size(), 1);
    ASSERT_EQ(plain.Files.size(), 1);

    // "soft" in the file matches "Soft" in any case and takes that spelling and those settings.
    EXPECT_EQ(withSoft.Files[0].FilePropType, u"Soft");
    EXPECT_EQ(withSoft.Files[0].FilePropColor, 0x00FF00u);
    // 60 comes from the "Soft" item in softTypes, not from programSoft's 10.
    EXPECT_EQ(withSoft.Files[0].Settings.Volume, 60.0f);
    EXPECT_EQ(withSoft.StartDay, 3) << "the week-day folder under the root handed in";

    // With only the default types, "soft" is unknown and the entry gets the default type: empty
    // name, colour 0xFFFFFF and volume 100.
    EXPECT_TRUE(plain.Files[0].FilePropType.isEmpty()) << "an unknown type is the default one";
    EXPECT_EQ(plain.Files[0].FilePropColor, 0xFFFFFFu);
    EXPECT_EQ(plain.Files[0].Settings.Volume, 100.0f);
    EXPECT_EQ(plain.StartDay, 0) << "no root, no folder rule";

    // An empty list handed in counts as the default type alone.
    TPlayListRec none;
    // An empty fade-type array still yields the default volume of 100 rather than failing.
    ASSERT_TRUE(ReadPlayList(file, none, TPlayListEnv{TFileArray(), QString()}));
    EXPECT_EQ(none.Files[0].Settings.Volume, 100.0f);
}

TEST_F(WholeListTest, FilesReaderWithoutFilesPartKeepsTheEntries)
{
    // This file has no "[Files]" line, so the "Path=x.mp3" line is not an entry.
    const QString file = fixture(QStringLiteral("n.jpl"), {QStringLiteral("Version=2"), QStringLiteral("Path=x.mp3")});
    TPlayListRec rec = FullRecord(dir.path());
    // Without a "[Files]" part, the files reader leaves the record's two entries and its header
    // fields as they were, and sets only FileName.
    ASSERT_TRUE(ReadPlayListFiles(file, rec, Env()));
    EXPECT_EQ(rec.Files.size(), 2);
    EXPECT_EQ(rec.FilesCount, 2);
    EXPECT_EQ(rec.Description, FullRecord(dir.path()).Description) << "the header is not read";
    EXPECT_EQ(rec.FileName, file);

    // The full reader clears the record before reading, so the two entries are gone and the count
    // is 0.
    ASSERT_TRUE(ReadPlayList(file, rec, Env()));
    EXPECT_TRUE(rec.Files.isEmpty());
    EXPECT_EQ(rec.FilesCount, 0);
}

TEST_F(WholeListTest, HandWrittenListReadsAsStoredAndWritesBackTheSameBytes)
{
    // A list as the player keeps it: cp1251, CR LF, paths relative to the list, one
    // source folder four levels up (stored from the root), one three levels up.
    const QStringList lines = {
        QStringLiteral("Version=2"),
        QStringLiteral("[Header]"),
        QStringLiteral("ListType=Jin"),
        Str("Description=Реклама после новостей"),
        QStringLiteral("AutoStart=TRUE"),
        QStringLiteral("StartTime=14:05:00"),
        QStringLiteral("StartDate=03.05.2024"),
        QStringLiteral("StartMode=2"),
        QStringLiteral("StartSplitSameType=FALSE"),
        QStringLiteral("UseStopTime=TRUE"),
        QStringLiteral("StopTime=14:09:30"),
        QStringLiteral("StopMode=1"),
        QStringLiteral("AutoDelete=FALSE"),
        QStringLiteral("AutoDeleteStop=FALSE"),
        QStringLiteral("DeleteBefore=TRUE"),
        QStringLiteral("DeleteAfter=TRUE"),
        QStringLiteral("DeleteAfter_Lists=TRUE"),
        QStringLiteral("UsePreload=FALSE"),
        QStringLiteral("PreloadTime=0"),
        QStringLiteral("StartLastFileOnStop=FALSE"),
        QStringLiteral("DeleteListFilesOnStop=FALSE"),
        QStringLiteral("PlayLockedFilesOnStop=TRUE"),
        QStringLiteral("FilesCount=3"),
        QStringLiteral("FilesTime=04:00,5"),
        QStringLiteral("FilesType=Files"),
        QStringLiteral("FolderPath=..\\..\\..\\Музыка\\"),
        QStringLiteral("FolderRecurse=TRUE"),
        QStringLiteral("FolderCount=2"),
        QStringLiteral("FolderPath=\\Архив\\Джинглы\\"),
        QStringLiteral("FolderRecurse=FALSE"),
        QStringLiteral("FolderCount=0"),
        QStringLiteral("FileTimeRead=FALSE"),
        QStringLiteral("FileDefType="),
        QStringLiteral("FileRepeat=1"),
        QStringLiteral("SortType=0"),
        QStringLiteral("SortInfo="),
        QStringLiteral("RandomCount=0"),
        QStringLiteral("StartWait=0,5"),
        QStringLiteral("NoteStart=30"),
        QStringLiteral("NoteDelay=10"),
        QStringLiteral("[Files]"),
        QStringLiteral("Path=Ролики\\Магазин.mp3"),
        QStringLiteral("TxtFile=Ролики\\Магазин.txt"),
        QStringLiteral("Time=00:30,5"),
        QStringLiteral("UseTime=TRUE"),
        Str("Title=Магазин «Ромашка»"),
        QStringLiteral("PlayListType=Jin"),
        QStringLiteral("Mode=Lock"),
        QStringLiteral("Artist=Студия"),
        QStringLiteral("FilePropType=*"),
        QStringLiteral("Volume=80"),
        QStringLiteral("InStart=1,5"),
        QStringLiteral("Mix=0,100000001490116"),
        QStringLiteral("#"),
        QStringLiteral("Path=..\\Джинглы\\Заставка.wav"),
        QStringLiteral("Time=03:25,0"),
        QStringLiteral("UseTime=FALSE"),
        QStringLiteral("Title=Заставка"),
        QStringLiteral("PlayListType=Jin"),
        QStringLiteral("Path=Тексты\\Анонс.txt"),
        QStringLiteral("Time=00:05,0"),
        QStringLiteral("UseTime=FALSE"),
        QStringLiteral("Title=Анонс"),
        QStringLiteral("PlayListType=Jin"),
    };
    // The list is placed in a/b/c, so "..\..\..\Музыка\" climbs back to the test folder.
    const QString folder = dir.path() + QStringLiteral("/a/b/c");
    const QString file = folder + QStringLiteral("/14-05-00.jpl");
    const QByteArray bytes = ToCp1251(JoinLinesCrLf(lines));
    test::PutBytes(file, bytes);

    TPlayListRec rec;
    QString error;
    // Everything below is checked first against the stored text and then against the bytes written
    // back.
    ASSERT_TRUE(ReadPlayList(file, rec, Env(), &error)) << error.toStdString();
    EXPECT_EQ(rec.ListType, ltJin);
    EXPECT_EQ(rec.Description, Str("Реклама после новостей"));
    EXPECT_TRUE(SameTime(rec.StartTime, Hms(14, 5, 0)));
    EXPECT_EQ(rec.StartDate, DateToDays(QDate(2024, 5, 3)));
    // A date is stored and no root is given, so the day stays unknown (-1).
    EXPECT_EQ(rec.StartDay, -1);
    EXPECT_TRUE(SameTime(rec.FilesTime, Hms(0, 4, 0) + FromSeconds(0.5)));
    ASSERT_EQ(rec.FolderPaths.size(), 2);
    // Three ".." steps from a/b/c lead to the test folder. A path that starts with a backslash is
    // taken from the root, giving "/Архив/Джинглы/".
    EXPECT_EQ(rec.FolderPaths[0].Path, dir.path() + Str("/Музыка/"));
    EXPECT_EQ(rec.FolderPaths[1].Path, Str("/Архив/Джинглы/"));
    EXPECT_EQ(rec.StartWait, 0.5);
    ASSERT_EQ(rec.Files.size(), 3);
    EXPECT_EQ(rec.Files[0].Path, folder + Str("/Ролики/Магазин.mp3"));
    EXPECT_EQ(rec.Files[0].Title, Str("Магазин «Ромашка»"));
    EXPECT_EQ(rec.Files[0].Settings.Volume, 80);
    // One ".." step from a/b/c gives a/b.
    EXPECT_EQ(rec.Files[1].Path, dir.path() + Str("/a/b/Джинглы/Заставка.wav"));
    // A Path naming a ".txt" file makes a text entry. The path moves to TxtFile, Path is left
    // empty and its length reads as 0.
    EXPECT_TRUE(rec.Files[2].Path.isEmpty()) << "a text entry";
    EXPECT_EQ(rec.Files[2].TxtFile, folder + Str("/Тексты/Анонс.txt"));
    EXPECT_EQ(rec.Files[2].Time, 0);

    // Written back, only the text entry's length differs: it is no audio file.
    ASSERT_TRUE(WritePlayList(file, rec, QString()));
    QStringList want = lines;
    // The stored length of 5 s becomes 0 for the text entry. Every other line must match the
    // original.
    want[want.indexOf(QStringLiteral("Time=00:05,0"))] = QStringLiteral("Time=00:00,0");
    EXPECT_EQ(test::FileBytes(file), ToCp1251(JoinLinesCrLf(want)));
}

TEST_F(PlayListTest, AMillionLinesAreReadWhole)
{
    // A runaway list: a million lines, garbage in the header and entries after it.
    // (How fast it reads is the benchmark's business; here nothing may be lost.)
    QByteArray bytes = "Version=2\r\n[Header]\r\nListType=Jin\r\n";
    // Reserved up front so the loop does not grow the array step by step. The content is about
    // 26.5 MB.
    bytes.reserve(40'000'000);
    for (int i = 0; i < 900'000; ++i)
        bytes += "garbage without equals sign\r";
    bytes += "[Files]\n";
    for (int i = 0; i < 50'000; ++i)
        bytes += "Path=a" + QByteArray::number(i) + ".mp3\r\nTitle=t\r\n";
    const QString file = path(QStringLiteral("big.jpl"));
    test::PutBytes(file, bytes);

    TPlayListRec rec;
    ASSERT_TRUE(ReadPlayList(file, rec, ListEnv()));
    EXPECT_EQ(rec.ListType, ltJin);
    ASSERT_EQ(rec.Files.size(), 50'000);
    // The last entry is resolved against the list folder like any other, showing that nothing was
    // dropped near the end.
    EXPECT_EQ(rec.Files.last().Path, QDir(dir.path()).filePath(QStringLiteral("a49999.mp3")));
    // The version line is still found first, despite the size.
    EXPECT_EQ(GetPlayListVersion(file), 2);
}

TEST_F(PlayListTest, CommandLineShowsHeaderAndPlannedEntries)
{
    const QString p = path(QStringLiteral("P"));
    QDir().mkpath(p);
    // The list sits in a week-day folder under "Data/TimeTable". "Mix=2" and "InStart=1" are
    // timing values on the first entry, and "b.txt" is a text entry.
    const QString file = fixture(QStringLiteral("Data/TimeTable/") + Str("Среда") + QStringLiteral("/10-00-00.jpl"),
                                 {QStringLiteral("Version=2"), QStringLiteral("[Header]"),
                                  QStringLiteral("ListType=Jin"), Str("Description=Утро"),
                                  QStringLiteral("StartTime=10:00:00"), QStringLiteral("NoteDelay=10"),
                                  QStringLiteral("[Files]"), Str("Path=Ролик.mp3"), QStringLiteral("Time=00:30,0"),
                                  Str("Title=Ролик"), QStringLiteral("FilePropType=*"), QStringLiteral("Mix=2"),
                                  QStringLiteral("InStart=1"), QStringLiteral("#"),
                                  QStringLiteral("Path=b.txt"), QStringLiteral("Path=c.mp3"),
                                  QStringLiteral("Time=01:00,0")});
    QProcess run;
    // Starts the built command-line program with a program folder, a "/Data=" argument naming the
    // test's Data folder, and the "playlist show" command.
    run.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
              {QStringLiteral("--program-dir"), p, QStringLiteral("/Data=") + path(QStringLiteral("Data")),
               QStringLiteral("playlist"), QStringLiteral("show"), file});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Empty lines are dropped, so the header lines and the three entry lines can be checked by
    // position and content.
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(out.size(), 4);
    EXPECT_EQ(out.first(), u"Version=2");
    EXPECT_TRUE(out.contains(QStringLiteral("ListType=Jin")));
    EXPECT_TRUE(out.contains(Str("Description=Утро")));
    EXPECT_TRUE(out.contains(QStringLiteral("NoteDelay=10")));
    // Entry paths are printed in native form as full paths in the list's folder.
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator();
    // Each entry line has a 1-based index, the planned start, the length, the title and the path,
    // separated by tabs. The second entry starts at 10:00:27. The text entry "b.txt" has length 0,
    // so "c.mp3" starts at the same 10:00:27.
    EXPECT_EQ(out.mid(out.size() - 3),
              (QStringList{QStringLiteral("1\t10:00:00\t00:30,0\t") + Str("Ролик\t") + folder + Str("Ролик.mp3"),
                           QStringLiteral("2\t10:00:27\t00:00,0\t\t") + folder + QStringLiteral("b.txt"),
                           QStringLiteral("3\t10:00:27\t01:00,0\t\t") + folder + QStringLiteral("c.mp3")}));

    // The same QProcess is reused for a second run once the first has finished.
    run.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
              {QStringLiteral("--program-dir"), p, QStringLiteral("/Data=") + path(QStringLiteral("Data")),
               QStringLiteral("playlist"), QStringLiteral("show"), path(QStringLiteral("none.jpl"))});
    ASSERT_TRUE(run.waitForFinished(30000));
    // For a missing list the program exits with 1 and names the file on standard error. This
    // differs from the library readers, which treat a missing file as an empty list.
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(run.readAllStandardError().contains("none.jpl"));
}
