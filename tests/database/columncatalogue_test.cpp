// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/columncatalogue.h"
#include "database/folders.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Captions come from the program's translation table, set up with its built-in
// texts as at start-up.
class ColumnSetTest : public ::testing::Test
{
protected:
    // Holds the translation setup and every Columns.ini of a test, and is deleted with the
    // fixture, so no test can see another test's file.
    QTemporaryDir tmp;
    void SetUp() override
    {
        InitTranslation(tmp.path(), tmp.filePath(QStringLiteral("SpotrelSet.ini")));
    }
    // Undoing the setup after each test keeps the shared translation state from carrying over into
    // the next test.
    void TearDown() override { ResetTranslation(); }
    QString file() const { return tmp.filePath(QStringLiteral("Columns.ini")); }

    // Stores the text as Windows-1251 bytes, the encoding the loader reads. A failed open ends
    // only this helper, and the test then fails on its own expectations.
    void Write(const QString &text)
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToCp1251(text));
    }
    // Gives an empty string when the file cannot be opened, so a missing file never matches any
    // expected content.
    QString Read() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? FromCp1251(f.readAll()) : QString();
    }
};

// Projects a set onto its ids so that a whole set can be checked in one expectation; Widths below
// does the same for widths.
QList<int> Ids(const TColumnIDRecArray &set)
{
    QList<int> ids;
    for (const TColumnIDRec &c : set)
        ids.append(c.Id);
    return ids;
}

QList<int> Widths(const TColumnIDRecArray &set)
{
    QList<int> widths;
    for (const TColumnIDRec &c : set)
        widths.append(c.Width);
    return widths;
}

} // namespace

TEST_F(ColumnSetTest, CatalogueHasTwentyOneColumnsWithTheirCaptions)
{
    const TColumnIDRecArray catalogue = ColumnCatalogue();
    ASSERT_EQ(catalogue.size(), 21);
    // Each entry's id equals its index, and every catalogue column starts 100 wide.
    for (int id = 0; id < 21; ++id) {
        EXPECT_EQ(catalogue[id].Id, id);
        EXPECT_EQ(catalogue[id].Width, 100);
        EXPECT_FALSE(catalogue[id].Caption.isEmpty()) << id;
    }
    EXPECT_EQ(catalogue[0].Caption, QStringLiteral("Номер"));
    EXPECT_EQ(catalogue[14].Caption, QStringLiteral("Группа"));
    EXPECT_EQ(catalogue[20].Caption, QStringLiteral("Договор"));
    EXPECT_EQ(ColumnKey(16), QStringLiteral("Column_P_Price_Create"));
    // Ids outside 0..20 give an empty caption rather than an error.
    EXPECT_TRUE(ColumnCaption(21).isEmpty());
    EXPECT_TRUE(ColumnCaption(-1).isEmpty());
}

TEST_F(ColumnSetTest, ReadsCountWidthsAndIds)
{
    // Only [Spotrel.Cards] is read, and the Width0 of [File.List] is ignored. Width[1] shows that
    // the bracketed key form is accepted as well.
    Write(QStringLiteral("[File.List]\r\nCount=1\r\nWidth0=5\r\n\r\n"
                         "[Spotrel.Cards]\r\nCount=4\r\nWidth0=250\r\nWidth[1]=60\r\nId1=14\r\n"
                         "Id2=3\r\nWidth3=abc\r\nId3=99\r\n"));
    // Count=4 grows three columns to four. Row 0 takes width 250. Row 1 takes width 60 and id 14.
    // Row 2 takes id 3 but keeps its 72. Row 3 is new at width 100, and its id 99 lies outside the
    // catalogue, so it stays 0.
    TColumnIDRecArray set{{0, 70, {}}, {0, 71, {}}, {0, 72, {}}};
    QStringList problems;
    LoadColumns(file(), CardColumnsSection(), set, &problems);
    EXPECT_EQ(Ids(set), (QList<int>{0, 14, 3, 0}));
    // Missing or unusable widths keep the width the column had (100 for a new one).
    EXPECT_EQ(Widths(set), (QList<int>{250, 60, 72, 100}));
    // The caption follows the loaded id 14, not the id 0 the column had before.
    EXPECT_EQ(set[1].Caption, QStringLiteral("Группа"));
    // Two problems match the two unusable entries of row 3, Width3=abc and Id3=99.
    EXPECT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
}

TEST_F(ColumnSetTest, CountDecidesTheSize)
{
    const TColumnIDRecArray before = ColumnCatalogue();
    struct Case
    {
        const char *name;
        QString section;
        qsizetype size;
    };
    // A missing section, a missing Count or an unreadable Count leave all 21 columns. Zero or a
    // negative Count empties the set, and a huge Count is capped at 1000.
    const Case cases[] = {
        {"noSection", QStringLiteral("[Other]\r\nCount=2\r\n"), 21},
        {"noCount", QStringLiteral("[Spotrel.Cards]\r\nWidth0=5\r\n"), 21},
        {"countZero", QStringLiteral("[Spotrel.Cards]\r\nCount=0\r\n"), 0},
        {"negative", QStringLiteral("[Spotrel.Cards]\r\nCount=-3\r\n"), 0},
        {"unreadable", QStringLiteral("[Spotrel.Cards]\r\nCount=x\r\n"), 21},
        {"huge", QStringLiteral("[Spotrel.Cards]\r\nCount=2000000000\r\n"), 1000},
    };
    for (const Case &c : cases) {
        Write(c.section);
        // Every case starts from the full catalogue, so one case's result cannot feed the next.
        TColumnIDRecArray set = before;
        LoadColumns(file(), CardColumnsSection(), set);
        EXPECT_EQ(set.size(), c.size) << c.name;
    }
}

TEST_F(ColumnSetTest, SavingRewritesOnlyItsSection)
{
    // The old section lists nine columns. Saving replaces it whole, so the stale Width8 and Id8
    // disappear.
    Write(QStringLiteral("[Spotrel.Cards]\r\nCount=9\r\nWidth8=1\r\nId8=4\r\n\r\n"
                         "[File.List]\r\nWidth[0]=33\r\n"));
    const TColumnIDRecArray set{{0, 120, {}}, {15, 80, {}}};
    const TSettingsFiles files = SettingsFilesIn(tmp.path() + u'/');
    QString error;
    ASSERT_TRUE(SaveColumnSet(files, set, &error)) << error.toStdString();
    // [File.List] is kept as written, bracketed key included, and comes first, with the rewritten
    // section after it. No Id line appears for row 0, whose id is 0.
    EXPECT_EQ(Read(), QStringLiteral("[File.List]\r\nWidth[0]=33\r\n\r\n"
                                     "[Spotrel.Cards]\r\nCount=2\r\nWidth0=120\r\nWidth1=80\r\nId1=15\r\n"));

    // Reading back through the same settings files must give the same ids and widths.
    TColumnIDRecArray back;
    LoadColumnSet(files, back);
    EXPECT_EQ(Ids(back), Ids(set));
    EXPECT_EQ(Widths(back), Widths(set));
}

TEST(ColumnSetEditing, AddRemoveMove)
{
    TColumnIDRecArray set;
    // In an empty set the first insert lands at row 0, and the next one is appended at row 1.
    EXPECT_EQ(InsertColumn(set, 5), 0);
    EXPECT_EQ(InsertColumn(set, 7), 1);
    // With row 0 selected, id 2 goes to row 1, which gives {5, 2, 7}.
    EXPECT_EQ(InsertColumn(set, 2, 0), 1); // after the selected row
    EXPECT_EQ(InsertColumn(set, 5), -1);   // already in the set
    EXPECT_EQ(InsertColumn(set, 21), -1);  // not in the catalogue
    EXPECT_EQ(Ids(set), (QList<int>{5, 2, 7}));

    // Moving row 2 up swaps 7 and 2 and returns the new row 1. Row 0 cannot move up, so it stays
    // at 0.
    EXPECT_EQ(MoveColumn(set, 2, -1), 1);
    EXPECT_EQ(MoveColumn(set, 0, -1), 0);
    EXPECT_EQ(Ids(set), (QList<int>{5, 7, 2}));

    // The 18 missing ids are appended in catalogue order, so id 0 lands at index 3, right after
    // the three rows already present.
    EXPECT_EQ(AddAllColumns(set), 18);
    EXPECT_EQ(set.size(), 21);
    EXPECT_EQ(AddAllColumns(set), 0);
    EXPECT_EQ(set[3].Id, 0);

    // Removing row 0 returns 0, while removing row 5 returns 4, the row above it. For a set of one
    // column the call gives -1.
    EXPECT_EQ(RemoveColumn(set, 0), 0);
    EXPECT_EQ(RemoveColumn(set, 5), 4);
    EXPECT_EQ(set.size(), 19);
    TColumnIDRecArray one{{3, 100, {}}};
    EXPECT_EQ(RemoveColumn(one, 0), -1);
}
