// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/minibase.h"
#include "listenv.h"

#include "foundations/atomicfile.h"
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

// Builds a section of `files` entries named name-i.mp3 in folder, titled name plus its index and
// lasting 10 + i seconds, with Count set to the entry count. For example, Section("S2", audio, 2)
// gives S2-0.mp3 of 10 s and S2-1.mp3 of 11 s.
TProListRec Section(const QString &name, const QString &folder, int files)
{
    TProListRec rec;
    rec.Description = name;
    for (int i = 0; i < files; ++i) {
        TFileItem e;
        InitFileItem(e);
        e.Path = QDir(folder).filePath(QStringLiteral("%1-%2.mp3").arg(name).arg(i));
        e.Title = name + QString::number(i);
        e.Time = FromSeconds(10 + i);
        rec.Files.append(e);
    }
    rec.Count = qint32(rec.Files.size());
    return rec;
}

// Lists the section descriptions in base order, so two bases can be compared by their sections'
// order.
QStringList Names(const TMiniBase &base)
{
    QStringList names;
    for (const TProListRec &s : base)
        names << s.Description;
    return names;
}

// Lists plain files only, hidden ones included, sorted by name. Subfolders never appear, while a
// leftover staging file would.
QStringList FolderFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return names;
}

class MiniBaseTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Base is not created here, so SaveBase must make it. Audio sits beside it, so the stored
    // entry paths point one folder up.
    QString folder = QDir::cleanPath(dir.filePath(QStringLiteral("Base")));
    QString audio = QDir::cleanPath(dir.filePath(QStringLiteral("Audio")));
    // Clears all three fault hooks, so a test that stops midway does not carry a fault into the
    // next test.
    void TearDown() override
    {
        SetAtomicWriteFault(AtomicFault::Write, 0);
        SetAtomicWriteFault(AtomicFault::Sync, 0);
        SetAtomicWriteFault(AtomicFault::Rename, 0);
    }
};

} // namespace

TEST_F(MiniBaseTest, TwelveSectionsKeepTheirOrderAndEntries)
{
    TMiniBase base;
    for (int i = 1; i <= 12; ++i)
        base << Section(QStringLiteral("S%1").arg(i), audio, i % 3);
    // Working state is set on S5 to show below that it is not saved.
    base[4].ItemIndex = 2;
    base[4].Files[0].Selected = true;
    QString error;
    ASSERT_TRUE(SaveBase(folder, base, &error)) << error.toStdString();
    // Section files are numbered by position from 1, so the twelfth section has its own file.
    EXPECT_TRUE(QFileInfo::exists(SectionFileName(folder, 12)));
    // S2 has two entries. Its paths are stored relative to Base with backslashes, so Audio is
    // reached through "..".
    EXPECT_TRUE(FileBytes(SectionFileName(folder, 2))
                    .startsWith("[Header]\r\nDescription=S2\r\nCount=2\r\n[Files]\r\n"
                                "Path=..\\Audio\\S2-0.mp3\r\n"));

    // back starts with a stale section, so a passing load must replace the base's contents, not
    // append to them.
    TMiniBase back = {Section(QStringLiteral("stale"), audio, 1)};
    ASSERT_TRUE(LoadBase(folder, back, PlainFadeTypes(), &error)) << error.toStdString();
    ASSERT_EQ(Names(back), Names(base));
    for (qsizetype i = 0; i < base.size(); ++i) {
        ASSERT_EQ(back[i].Files.size(), base[i].Files.size());
        EXPECT_EQ(back[i].Count, base[i].Count);
        for (qsizetype j = 0; j < base[i].Files.size(); ++j) {
            EXPECT_EQ(back[i].Files[j].Path, base[i].Files[j].Path);
            EXPECT_EQ(back[i].Files[j].Title, base[i].Files[j].Title);
        }
    }
    // The working state lives in memory only.
    EXPECT_EQ(back[4].ItemIndex, 0);
    EXPECT_FALSE(back[4].Files[0].Selected);
}

TEST_F(MiniBaseTest, LoadOrderIsNumericThenByNameAndSkipsOtherFiles)
{
    // Writes a minimal section file with the given description and no entries.
    auto put = [&](const QString &name, const QString &description) {
        PutBytes(QDir(folder).filePath(name),
                 "[Header]\r\nDescription=" + description.toLatin1() + "\r\n[Files]\r\n");
    };
    put(QStringLiteral("10.pro"), QStringLiteral("ten"));
    put(QStringLiteral("2.pro"), QStringLiteral("two"));
    // An upper-case extension still counts as a section file.
    put(QStringLiteral("1.PRO"), QStringLiteral("one"));
    put(QStringLiteral("notes.pro"), QStringLiteral("notes"));
    // None of these may load: a .txt file, a .saving staging file, a file in a subfolder, and
    // below a directory named 6.pro.
    put(QStringLiteral("3.txt"), QStringLiteral("text"));
    put(QStringLiteral("4.pro.saving"), QStringLiteral("staged"));
    put(QStringLiteral("sub/5.pro"), QStringLiteral("nested"));
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("6.pro")));

    TMiniBase base;
    ASSERT_TRUE(LoadBase(folder, base, PlainFadeTypes()));
    // Numbered files come first by number, so 2 comes before 10, and files without a number follow
    // by name.
    EXPECT_EQ(Names(base), QStringList({QStringLiteral("one"), QStringLiteral("two"),
                                        QStringLiteral("ten"), QStringLiteral("notes")}));

    // A missing folder is not an error: the load succeeds and leaves the base empty, dropping what
    // it held before.
    EXPECT_TRUE(LoadBase(QDir(folder).filePath(QStringLiteral("missing")), base, PlainFadeTypes()));
    EXPECT_TRUE(base.isEmpty());
}

TEST_F(MiniBaseTest, SaveRemovesOnlyVanishedSectionsAndCreatesTheFolder)
{
    TMiniBase base;
    for (int i = 1; i <= 5; ++i)
        base << Section(QStringLiteral("S%1").arg(i), audio, 1);
    ASSERT_TRUE(SaveBase(folder, base));
    // readme.txt is not a section file and must survive the save, while old.pro is a stray section
    // file.
    PutBytes(QDir(folder).filePath(QStringLiteral("readme.txt")), "keep me");
    PutBytes(QDir(folder).filePath(QStringLiteral("old.pro")), "[Header]\r\n");

    // Removes S2, S3 and S4, leaving S1 and S5.
    base.remove(1, 3);
    ASSERT_TRUE(SaveBase(folder, base));
    // Sections are renumbered, so S5 now lives in 2.pro. The files 3.pro to 5.pro and old.pro are
    // gone, and readme.txt is kept.
    EXPECT_EQ(FolderFiles(folder), QStringList({QStringLiteral("1.pro"), QStringLiteral("2.pro"),
                                                QStringLiteral("readme.txt")}));
    TMiniBase back;
    ASSERT_TRUE(LoadBase(folder, back, PlainFadeTypes()));
    EXPECT_EQ(Names(back), QStringList({QStringLiteral("S1"), QStringLiteral("S5")}));

    // Saving an empty base removes every section file but keeps the folder's other files.
    ASSERT_TRUE(SaveBase(folder, {}));
    EXPECT_EQ(FolderFiles(folder), QStringList({QStringLiteral("readme.txt")}));
}

TEST_F(MiniBaseTest, FailedSaveLeavesTheOldBaseIntact)
{
    TMiniBase old;
    for (int i = 1; i <= 4; ++i)
        old << Section(QStringLiteral("Old%1").arg(i), audio, 2);
    ASSERT_TRUE(SaveBase(folder, old));
    QList<QByteArray> oldBytes;
    for (int i = 1; i <= 4; ++i)
        oldBytes << FileBytes(SectionFileName(folder, i));

    TMiniBase changed = {Section(QStringLiteral("New1"), audio, 3),
                         Section(QStringLiteral("New2"), audio, 1)};
    struct Case
    {
        const char *name;
        AtomicFault where;
        int nth;
    };
    // nth counts calls of that step. With two new sections, nth = 2 hits the second section after
    // the first has gone through, so a half-written save must still be undone.
    const Case cases[] = {
        {"first write", AtomicFault::Write, 1},
        {"second section's write", AtomicFault::Write, 2},
        {"sync", AtomicFault::Sync, 2},
        {"rename", AtomicFault::Rename, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetAtomicWriteFault(c.where, c.nth);
        QString error;
        EXPECT_FALSE(SaveBase(folder, changed, &error));
        EXPECT_FALSE(error.isEmpty());
        // The fault is cleared before the checks, so they and the next case run without it.
        SetAtomicWriteFault(c.where, 0);
        // No new section and no staging file may remain, and each of the four old files must keep
        // its bytes.
        EXPECT_EQ(FolderFiles(folder), QStringList({QStringLiteral("1.pro"), QStringLiteral("2.pro"),
                                                    QStringLiteral("3.pro"), QStringLiteral("4.pro")}));
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(FileBytes(SectionFileName(folder, i)), oldBytes[i - 1]);
    }

    // With no fault set, the same save now replaces the old base.
    ASSERT_TRUE(SaveBase(folder, changed));
    TMiniBase back;
    ASSERT_TRUE(LoadBase(folder, back, PlainFadeTypes()));
    EXPECT_EQ(Names(back), Names(changed));
}

// Results count from one and ignore case: "beds" finds the second section and gives 2. An empty
// name gives 0, and a name that matches no section gives -1.
TEST(FindSection, ByNameIgnoringCase)
{
    TMiniBase base;
    for (const QString &name : {U("Джинглы"), QStringLiteral("Beds"), U("джинглы")}) {
        TProListRec s;
        s.Description = name;
        base << s;
    }
    struct Case
    {
        const char *name;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"\xD0\x94\xD0\x96\xD0\x98\xD0\x9D\xD0\x93\xD0\x9B\xD0\xAB", 1}, // upper case: first match
        {"beds", 2},
        {"Bed", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindSection(base, U(c.name)), c.expected) << c.name;
    // An empty base gives -1 for any name.
    EXPECT_EQ(FindSection({}, u"x"), -1);
}
